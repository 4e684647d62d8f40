// The seed of a randomised test: QVS_FUZZ_SEED when it is set, so a failure can be repeated,
// else the test's own.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace test_util {

inline std::uint64_t FuzzSeed(std::uint64_t own)
{
    if (const char* fixed = std::getenv("QVS_FUZZ_SEED"))
        return std::strtoull(fixed, nullptr, 10);
    return own;
}

}  // namespace test_util
