// Pseudo-terminals standing in for serial ports in the tests and benchmarks of the serial media:
// a single one whose master side the test plays (a fake modem), and a null-modem cable of two,
// whose masters a relay thread joins so that two serial media talk to each other. Each slave is
// made raw at once and held open, so that nothing written before a medium opens its port is
// echoed back.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

namespace test_util {

class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool IsValid() const { return m_master >= 0 && m_slave >= 0; }
    int Master() const { return m_master; }
    // A descriptor of the slave that the helper holds, to look at the line settings a medium set.
    int Slave() const { return m_slave; }
    const std::string& SlavePath() const { return m_slavePath; }

    // Writes the whole text to the master side, waiting while the line is full.
    void WriteMaster(const std::string& text) const;
    // What waits on the master side now.
    std::string ReadMaster() const;

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

// Two pseudo-terminals joined master to master: what a medium writes to one slave arrives at
// the other slave. A cable given a rate carries at most that many bytes a second each way, as a
// serial line does (in bursts of a few bytes); without one it carries what it gets at once.
class NullModem {
public:
    explicit NullModem(std::int64_t bytesPerSecond = 0);
    ~NullModem();
    NullModem(const NullModem&) = delete;
    NullModem& operator=(const NullModem&) = delete;

    bool IsValid() const { return m_ends[0].IsValid() && m_ends[1].IsValid(); }
    const std::string& SlavePath(int end) const { return m_ends[end].SlavePath(); }
    // Bytes carried in each direction so far (0: from end 0 to end 1).
    std::uint64_t Carried(int direction) const { return m_carried[direction]; }

private:
    void Relay();
    void Forward(int to, const char* data, std::size_t length);
    // The bytes each direction may carry now, topped up for the time gone by.
    void TopUp(std::int64_t (&credit)[2], std::int64_t& lastNs) const;

    const std::int64_t m_rate;
    PseudoTerminal m_ends[2];
    std::atomic<bool> m_run{true};
    std::atomic<std::uint64_t> m_carried[2] = {0, 0};
    std::thread m_relay;
};

}  // namespace test_util
