#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace platform {

std::int64_t SteadyClock::NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::SleepMs(std::int32_t milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

Clock& DefaultClock()
{
    static SteadyClock clock;
    return clock;
}

}  // namespace platform
