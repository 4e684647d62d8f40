// Small helpers of the link protocols: reading their option strings and measuring the time
// between two steps of their timers.
#pragma once

#include "communication/clock.h"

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
    std::int64_t Elapsed(Clock& clock)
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
