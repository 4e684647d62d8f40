// Cost of one error-log record with no output and with the file output.
#include "support/syserrx.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

void BM_RecordWithoutOutput(benchmark::State& state)
{
    const test_util::ScopedEnv outputs("SYSERRLOG", std::nullopt);
    syserr_detail::reset();
    for (auto _ : state)
        syserr_print(__FILE__, __LINE__, 4, "Unknown value Value=%d", 42);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordWithoutOutput);

void BM_RecordToFile(benchmark::State& state)
{
    const test_util::ScratchFolder folder("syserrx-bench");
    const test_util::ScopedEnv outputs("SYSERRLOG", "2");
    const test_util::ScopedEnv logFolder("DIR_TMP", folder.path().string());
    syserr_detail::reset();
    for (auto _ : state)
        syserr_print(__FILE__, __LINE__, 4, "Unknown value Value=%d", 42);
    state.SetItemsProcessed(state.iterations());
    syserr_detail::reset();
}
BENCHMARK(BM_RecordToFile);

}  // namespace
