/*
 * Keeps the main frame clock and sends it to the central processor as local calendar time in a
 * nine-byte payload.
 */
#include "zorm/shell/core/zur_time.h"

#include "platform/clock.h"
#include "support/syserrx.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/zorm_settings_parser.h"

std::vector<std::uint8_t> TimePayload(const std::optional<std::time_t>& clock, bool twelveHour, std::uint8_t flag)
{
    // The values for a missing or unconvertible clock are set first and overwritten only on
    // success; 255 cannot be a real hour, minute or second.
    std::vector<std::uint8_t> payload{0, 0, 0, 0, 255, 255, 255, static_cast<std::uint8_t>(twelveHour ? 1 : 0), flag};
    std::tm local{};
    if (clock && ::localtime_r(&*clock, &local)) {
        const int year = local.tm_year + 1900;
        // The year goes high byte first: 2024 is 0x07E8, sent as 7 and 232.
        payload[0] = static_cast<std::uint8_t>(year >> 8);
        payload[1] = static_cast<std::uint8_t>(year);
        // The C library counts months from 0, so January is sent as 1.
        payload[2] = static_cast<std::uint8_t>(local.tm_mon + 1);
        payload[3] = static_cast<std::uint8_t>(local.tm_mday);
        payload[4] = static_cast<std::uint8_t>(local.tm_hour);
        payload[5] = static_cast<std::uint8_t>(local.tm_min);
        payload[6] = static_cast<std::uint8_t>(local.tm_sec);
    }
    return payload;
}

void SetFrameClockFromPc()
{
    ZormFrame::State().m_pConsoleTime = static_cast<std::time_t>(platform::Calendar().NowSeconds());
}

void SendTimeToZur(std::uint8_t flag)
{
    const std::vector<std::uint8_t> payload =
        TimePayload(ZormFrame::State().m_pConsoleTime, sZORMSettings.timeFormat, flag);
    SendZurFrame(4, static_cast<int>(payload.size()), payload.data());
}
