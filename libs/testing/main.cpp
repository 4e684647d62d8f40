// The start of every test program: the tests run inside a private root folder of their own.
#include "testing/run_root.h"

#include <gtest/gtest.h>

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#define QVS_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QVS_TEST_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef QVS_TEST_ADDRESS_SANITIZER
#include "testing/sanitizer_options.h"

extern "C" __attribute__((weak)) const char* QvsTestSanitizerOptions()
{
    return QVS_TEST_SANITIZER_OPTIONS;
}

extern "C" const char* __asan_default_options()
{
    return QvsTestSanitizerOptions();
}
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const test_util::RunRoot root;
    if (!root.IsReady()) {
        std::fprintf(stderr, "%s\n", root.Problem().c_str());
        return 1;
    }
    return RUN_ALL_TESTS();
}
