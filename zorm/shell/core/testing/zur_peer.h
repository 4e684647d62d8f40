// The central processor at the far end of the configuration manager's link, as the tests play
// it: it sits on the master side of a pseudo-terminal whose slave stands in for COM1 and speaks
// the link protocol's peer side itself: it acknowledges the program's frames, numbers its own,
// adds their check byte and sends each only after the one before was acknowledged (resending a
// frame that is not, at most five times). It records what the program sends and answers by
// script. Unlike a second program-side endpoint, it never sends the opening and time frames that
// only the program sends. Given a rate, the peer sits at the far end of a null-modem cable of two
// pseudo-terminals that carries at most that many bytes a second each way, as a serial line does.
//
// It can serve a system database image as the central processor does: the check value (57) on
// each request (48, 53); on a download answer with the send bit (54): the size (55), chunks of
// 184 image bytes (48), after every 16 chunks a poll (49) whose echo it awaits, and the end (50).
#pragma once

#include "testing/pseudo_terminal.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class ZurPeer {
public:
    using Bytes = std::vector<std::uint8_t>;
    struct Frame {
        std::uint8_t type = 0;
        Bytes payload;
        bool operator==(const Frame&) const = default;
    };
    // The frames that answer one received frame.
    using Script = std::function<std::vector<Frame>(const Frame&)>;

    explicit ZurPeer(std::int64_t bytesPerSecond = 0);
    ~ZurPeer();
    ZurPeer(const ZurPeer&) = delete;
    ZurPeer& operator=(const ZurPeer&) = delete;

    bool IsValid() const { return m_fd >= 0; }
    // The device that stands for COM1.
    const std::string& DevicePath() const { return m_devicePath; }
    // Points COM1 of the registry store (which the test has moved to a scratch folder) at the
    // peer's device.
    bool MapCom1() const;

    // Whether the program's frames are acknowledged (they are unless a test stops it).
    void SetAcking(bool acking) { m_acking = acking; }
    // Frames of this type are answered by the script's frames.
    void Answer(std::uint8_t type, Script script);
    // Queues one frame for sending.
    void Send(std::uint8_t type, const Bytes& payload);

    // Every frame the program sent, in order, but acknowledgements, keep-alives and repeats.
    std::vector<Frame> Received() const;
    // Waits until the program has sent a frame of the type (calling `pump` between looks, for a
    // receiver that must run its own events); the frame, or nothing when none came in time.
    std::optional<Frame> WaitFor(std::uint8_t type, const std::function<void()>& pump = {});
    // Waits until every queued frame was sent and acknowledged.
    bool WaitSent(const std::function<void()>& pump = {});
    // The program's acknowledgements of the peer's frames so far.
    int AcksReceived() const { return m_acksReceived; }

    // Where a served download goes wrong: after `afterChunks` chunks the peer stops answering,
    // drops the link (stops acknowledging), sends the next chunk at a wrong offset, ends with a
    // wrong total, or (at the start) announces a wrong size.
    enum class Abort { None, Stop, DropLink, WrongOffset, WrongTotal, WrongSize };
    struct ServedImage {
        Bytes image;
        std::uint8_t package = 0;
        // The check value; the image's CRC-32 unless given.
        std::optional<std::uint32_t> crc;
        Abort abort = Abort::None;
        int afterChunks = 0;
    };
    static constexpr int kChunkBytes = 184;
    static constexpr int kChunksPerPoll = 16;
    void ServeImage(ServedImage served);
    void ServeImage(Bytes image)
    {
        ServedImage served;
        served.image = std::move(image);
        ServeImage(std::move(served));
    }
    // Chunks sent in the served downloads so far.
    int ChunksSent() const { return m_chunksSent; }

private:
    // The frames of the next stretch of a served download: chunks up to the next poll, or the end.
    std::vector<Frame> NextStretch();
    void WriteAll(const std::string& wire);
    void Run();
    void ParseByte(std::uint8_t byte);
    void HandleFrame(std::uint8_t type, std::uint8_t sequence, const Bytes& payload);
    void SendStep(std::int64_t now);
    void WriteFrame(std::uint8_t type, std::uint8_t sequence, const Bytes& payload);

    std::unique_ptr<test_util::PseudoTerminal> m_terminal;
    std::unique_ptr<test_util::NullModem> m_cable;
    int m_fd = -1;
    bool m_ownsFd = false;
    std::string m_devicePath;

    std::mutex m_serveLock;
    ServedImage m_served;
    int m_servedOffset = 0;
    std::atomic<int> m_chunksSent{0};
    std::atomic<bool> m_run{true};
    std::atomic<bool> m_acking{true};
    std::atomic<int> m_acksReceived{0};

    mutable std::mutex m_lock;
    std::map<std::uint8_t, Script> m_scripts;
    std::deque<Frame> m_outgoing;
    std::vector<Frame> m_received;

    // Owned by the peer's thread.
    int m_state = 0;
    std::uint8_t m_header[3] = {};
    Bytes m_data;
    std::uint8_t m_check = 0;
    int m_lastReceived = -1;
    std::uint8_t m_sequence = 0;
    bool m_awaiting = false;
    Frame m_inFlight;
    std::int64_t m_sentAt = 0;
    int m_resends = 0;

    std::thread m_thread;
};
