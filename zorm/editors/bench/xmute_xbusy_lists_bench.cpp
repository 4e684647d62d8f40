// The change lists of a full radio pair table: building them from 10000 pairs, and storing 10000
// changes (5000 removals and 5000 additions into the entries the removals free).
#include "zorm/editors/channel/xmute_xbusy_lists.h"

#include <benchmark/benchmark.h>

namespace {

// The first channel, first frequency and second frequency are mixed-radix digits of i, so no two
// of the 10000 pairs are equal. Entry 1234 gets channels 34 and 102 and frequencies 0 and 3.
// Second channels start at 100, above the first ones, so no channel is paired with itself.
DbRadXBusy FullTable()
{
    DbRadXBusy table;
    for (int i = 0; i < static_cast<int>(DbRadXList::kNumEntries); ++i) {
        DbRadXEntry& entry = table.m_aEntries[static_cast<std::size_t>(i)];
        entry.m_byFirstChn = static_cast<std::uint8_t>(i % 100);
        entry.m_byFirstFreq = static_cast<std::uint8_t>(i / 100 % 4);
        entry.m_bySecondChn = static_cast<std::uint8_t>(100 + i % 28);
        entry.m_bySecondFreq = static_cast<std::uint8_t>(i / 400 % 25);
    }
    return table;
}

void BuildFromAFullTable(benchmark::State& state)
{
    const DbRadXBusy table = FullTable();
    for (auto _ : state) {
        RChanXMuteXBusy lists;
        lists.Build(table);
        benchmark::DoNotOptimize(lists.PairCount());
    }
}
BENCHMARK(BuildFromAFullTable)->Unit(benchmark::kMillisecond);

void StoreTenThousandChanges(benchmark::State& state)
{
    const DbRadXBusy full = FullTable();
    for (auto _ : state) {
        state.PauseTiming();
        // Every pass stores into a new copy of the full table; otherwise later passes would start
        // from an already changed one.
        DbRadXBusy table = full;
        RChanXMuteXBusy lists;
        lists.Build(table);
        int removed = 0;
        // The count is tested before marking as well as in the return value, so no more than 5000
        // entries are marked.
        lists.ForEach([&removed](int, int, XBusyEntry& entry) {
            if (removed < 5000) {
                entry.state = XBusyEntry::kRemoved;
                ++removed;
            }
            return removed < 5000;
        });
        for (int i = 0; i < 5000; ++i)
            lists.AddEntry(i % 128, 200 + i % 50, i % 128, i / 128);
        // Copying, building and marking stay outside the timing; Store is what is measured.
        state.ResumeTiming();
        benchmark::DoNotOptimize(lists.Store(table));
    }
}
BENCHMARK(StoreTenThousandChanges)->Unit(benchmark::kMillisecond);

}  // namespace
