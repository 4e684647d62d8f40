/*
 * Polls the condition in the caller's thread, a millisecond apart, with one last try once the
 * deadline on the steady clock has passed.
 */
#include "testing/eventually.h"

#include <thread>

namespace test_util {

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace test_util
