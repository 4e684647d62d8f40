// The start of every benchmark program: the benchmarks run inside a private root folder of their
// own, as the tests do.
#include "testing/run_root.h"

#include <benchmark/benchmark.h>

#include <cstdio>

int main(int argc, char** argv)
{
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const test_util::RunRoot root;
    if (!root.IsReady()) {
        std::fprintf(stderr, "%s\n", root.Problem().c_str());
        return 1;
    }
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
