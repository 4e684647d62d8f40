// Cost of one error-log record with no output and with the file output.
#include "support/syserrx.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void BM_RecordWithoutOutput(benchmark::State& state)
{
    ::unsetenv("SYSERRLOG");
    syserr_detail::reset();
    for (auto _ : state)
        syserr_print(__FILE__, __LINE__, 4, "Unknown value Value=%d", 42);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordWithoutOutput);

void BM_RecordToFile(benchmark::State& state)
{
    char pattern[] = "/tmp/syserrx-bench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    ::setenv("SYSERRLOG", "2", 1);
    ::setenv("DIR_TMP", pattern, 1);
    syserr_detail::reset();
    for (auto _ : state)
        syserr_print(__FILE__, __LINE__, 4, "Unknown value Value=%d", 42);
    state.SetItemsProcessed(state.iterations());
    ::unsetenv("SYSERRLOG");
    syserr_detail::reset();
    std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_RecordToFile);

}  // namespace
