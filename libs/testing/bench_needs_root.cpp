/*
 * Asks IsRoot once and ends an ordinary user's process through std::exit, so the callers' local
 * objects are not destroyed.
 */
#include "testing/bench_needs_root.h"

#include "testing/needs_root.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace test_util {

void ExitUnlessRoot(const char* what)
{
    if (IsRoot())
        return;
    std::fprintf(stderr, "%s: needs root, run it through sudo (%s)\n", program_invocation_short_name, what);
    std::exit(1);
}

}  // namespace test_util
