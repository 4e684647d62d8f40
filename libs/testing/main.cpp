// The start of every test program: the tests run inside a private root folder of their own.
#include "testing/run_root.h"

#include <gtest/gtest.h>

#include <cstdio>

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
