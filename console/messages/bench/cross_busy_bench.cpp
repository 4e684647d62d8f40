// The cross-busy table: its heap with a full list of 10,000 pairs, and the cost of asking
// whether two channel ends are cross-busy.
#include "console/messages/cross_busy_info.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace {

void FillList(CrossBusyInfo& table)
{
    for (int pair = 0; pair < static_cast<int>(CrossBusyInfo::kMostEntries); ++pair)
        table.AddEntry(pair % 128, pair / 128, (pair + 1) % 128, 200 - pair / 128);
    table.RebuildMatrix();
}

void BM_CrossBusyLookup(benchmark::State& state)
{
    const std::size_t before = mallinfo2().uordblks;
    auto table = std::make_unique<CrossBusyInfo>();
    FillList(*table);
    const std::size_t heap = mallinfo2().uordblks - before;
    int pair = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            table->IsCrossBusy(pair % 128, pair / 128 % 255, (pair + 1) % 128, 200 - pair / 128 % 255));
        pair = pair == 19999 ? 0 : pair + 1;
    }
    state.counters["heap_bytes"] = static_cast<double>(heap);
}
BENCHMARK(BM_CrossBusyLookup);

}  // namespace
