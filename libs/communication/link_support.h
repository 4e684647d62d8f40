// Small helpers of the link protocols: reading their option strings, check values over a block,
// and the timers that measure the time between their steps and watch a link with heartbeats.
#pragma once

#include "platform/clock.h"

#include <cstddef>
#include <cstdint>

// True when the option string (may be null) contains the word anywhere (case-sensitive).
bool OptionsContain(const char* options, const char* word);
// True when the option string (may be null) begins with the word (case-sensitive).
bool OptionsBeginWith(const char* options, const char* word);
// The decimal number that follows the leading word (blanks between them allowed); false when
// none follows. Values beyond the 32-bit range are clamped.
bool ReadNumberAfter(const char* options, const char* word, std::int32_t& value);
// Reads the option string as a word followed by up to two blank-separated decimal numbers and
// gives the count read (0 to 2); values beyond the 32-bit range are clamped.
int ReadWordAndTwoNumbers(const char* options, std::int32_t& first, std::int32_t& second);

// The check values of a block, as the protocols compute them byte by byte.
std::uint16_t Crc16Over(const std::uint8_t* data, std::size_t length, std::uint16_t crc = 0xFFFF);
std::uint8_t Crc8Over(const std::uint8_t* data, std::size_t length, std::uint8_t crc = 0xFF);

// The milliseconds between successive timer steps of a protocol. The first step after a restart
// counts 0, so time that passed while the timers were idle (a link that was down) is not charged
// to them.
class StepTicker {
public:
    std::int64_t Elapsed(platform::Clock& clock)
    {
        const std::int64_t now = clock.NowMs();
        const std::int64_t elapsed = m_started ? now - m_last : 0;
        m_started = true;
        m_last = now;
        return elapsed > 0 ? elapsed : 0;
    }
    void Restart() { m_started = false; }

private:
    bool m_started = false;
    std::int64_t m_last = 0;
};

// The two timers of a link kept alive by heartbeats: a heartbeat is due when nothing was written
// for the heartbeat interval, and the link is lost when nothing arrived for the receive timeout.
// A time of 0 turns its timer off.
class HeartbeatTimers {
public:
    HeartbeatTimers(std::int32_t interval, std::int32_t timeout) : m_interval(interval), m_timeout(timeout) {}

    void SetTimes(std::int32_t interval, std::int32_t timeout)
    {
        m_interval = interval;
        m_timeout = timeout;
    }
    std::int32_t GetInterval() const { return m_interval; }
    std::int32_t GetTimeout() const { return m_timeout; }

    // The link came up: both timers start afresh, and the time it was down is not counted.
    void Start()
    {
        m_heartbeatCountdown = m_interval;
        m_receiveCountdown = m_timeout;
        m_ticker.Restart();
    }
    void FrameWritten() { m_heartbeatCountdown = m_interval; }
    void FrameReceived() { m_receiveCountdown = m_timeout; }
    // The heartbeat could not be written now: it is due again at the next step.
    void RetryHeartbeat() { m_heartbeatCountdown = 1; }

    struct Due {
        bool heartbeat = false;
        bool linkLost = false;
    };
    // Charges the time since the previous step to both timers.
    Due Step(platform::Clock& clock);

private:
    std::int32_t m_interval;
    std::int32_t m_timeout;
    std::int64_t m_heartbeatCountdown = 0;
    std::int64_t m_receiveCountdown = 0;
    StepTicker m_ticker;
};
