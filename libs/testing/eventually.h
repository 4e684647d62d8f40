// The one wait of the tests for something another thread or process brings about: the condition
// is tried again and again until it holds or the deadline passes. The limit is generous, since a
// loaded machine may be slow; a passing test never waits for it.
#pragma once

#include <chrono>
#include <functional>

namespace test_util {

inline constexpr std::chrono::milliseconds kEventuallyLimit{20000};

// True as soon as the condition holds; false when it still does not after `limit`.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = kEventuallyLimit);

}  // namespace test_util
