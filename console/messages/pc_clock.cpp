/*
 * Reads and sets the PC's clock through the platform's functions, which return 0 or a negated
 * error number, and keeps the pointer that lets another clock stand in for the system one.
 */
#include "console/messages/pc_clock.h"

#include "support/syserrx.h"

#include <cerrno>
#include <utility>

namespace {

PcClock* g_installed = nullptr;

}  // namespace

bool SystemPcClock::Read(platform::LocalTime& time)
{
    const int result = platform::ReadLocalTime(time);
    if (result != 0)
        SYSERR_PRINT_WIN32(3, static_cast<std::uint32_t>(-result), "%s", "The PC clock cannot be read.");
    return result == 0;
}

void SystemPcClock::Set(const platform::LocalTime& time)
{
    const int result = m_set(time);
    if (result == 0) {
        m_refusalLogged = false;
        return;
    }
    if (result == -EPERM) {
        // The exchange returns the old flag while setting it, so the first refusal is logged and
        // repeated ones stay silent until a set succeeds.
        if (!std::exchange(m_refusalLogged, true))
            SYSERR_PRINT_WIN32(3, static_cast<std::uint32_t>(EPERM),
                               "The PC clock is not set from the central processor's time: this program may not set "
                               "it. The console goes on with the PC's own time.");
        return;
    }
    SYSERR_PRINT_WIN32(3, static_cast<std::uint32_t>(-result), "The PC clock was not set to %04d-%02d-%02d %02d:%02d:%02d.",
                       time.year, time.month, time.day, time.hour, time.minute, time.second);
}

PcClock& CurrentPcClock()
{
    static SystemPcClock system;
    return g_installed ? *g_installed : system;
}

void SetPcClock(PcClock* clock)
{
    // The pointer is not owned: the installed clock must outlive its use or be replaced first.
    g_installed = clock;
}
