/*
 * Parses the option strings of link protocols, folds check values over blocks of bytes and runs
 * the heartbeat and receive countdowns. The option readers accept a null string and report it as
 * no match or as no numbers read. The Crc functions take the running value as an argument, so a
 * block can be checked in pieces by passing one result into the next call.
 */
#include "communication/link_support.h"

#include "communication/checksum.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// One decimal number at text (leading blanks skipped); advances text past it.
bool ReadNumber(const char*& text, std::int32_t& value)
{
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(text, &end, 10);
    // strtoll leaves end at the start when it finds no digits; value then keeps what the caller
    // put there.
    if (end == text)
        return false;
    text = end;
    // Clamps instead of wrapping: 3000000000 becomes 2147483647.
    if (number > INT_MAX || (errno == ERANGE && number > 0))
        value = INT_MAX;
    else if (number < INT_MIN || (errno == ERANGE && number < 0))
        value = INT_MIN;
    else
        value = static_cast<std::int32_t>(number);
    return true;
}

}  // namespace

bool OptionsContain(const char* options, const char* word)
{
    return options && word && std::strstr(options, word) != nullptr;
}

bool OptionsBeginWith(const char* options, const char* word)
{
    return options && word && std::strncmp(options, word, std::strlen(word)) == 0;
}

bool ReadNumberAfter(const char* options, const char* word, std::int32_t& value)
{
    if (!OptionsBeginWith(options, word))
        return false;
    const char* text = options + std::strlen(word);
    return ReadNumber(text, value);
}

int ReadWordAndTwoNumbers(const char* options, std::int32_t& first, std::int32_t& second)
{
    if (!options)
        return 0;
    const char* text = options;
    while (*text && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    if (!*text)
        return 0;
    // Skips the whole first word, digits included, so "AB12 5 7" gives 5 and 7, and "AB12 5"
    // returns 1 with second untouched.
    while (*text && !std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    if (!ReadNumber(text, first))
        return 0;
    return ReadNumber(text, second) ? 2 : 1;
}

std::uint16_t Crc16Over(const std::uint8_t* data, std::size_t length, std::uint16_t crc)
{
    for (std::size_t i = 0; i < length; ++i)
        crc = crc16_update(crc, data[i]);
    return crc;
}

std::uint8_t Crc8Over(const std::uint8_t* data, std::size_t length, std::uint8_t crc)
{
    for (std::size_t i = 0; i < length; ++i)
        crc = crc8_update(crc, data[i]);
    return crc;
}

HeartbeatTimers::Due HeartbeatTimers::Step(platform::Clock& clock)
{
    const std::int64_t elapsed = m_ticker.Elapsed(clock);
    Due due;
    // Zero means the timer is off, which is why RetryHeartbeat arms it with 1. The countdown is
    // not rearmed here; FrameWritten does that.
    if (m_heartbeatCountdown != 0) {
        m_heartbeatCountdown -= elapsed;
        due.heartbeat = m_heartbeatCountdown <= 0;
    }
    if (m_receiveCountdown != 0) {
        m_receiveCountdown -= elapsed;
        if (m_receiveCountdown <= 0) {
            // Turning the countdown off reports a lost link once, until FrameReceived or Start
            // arms it again.
            m_receiveCountdown = 0;
            due.linkLost = true;
        }
    }
    return due;
}
