// Whole record tables through the image: 4096 records (the size of the largest table of the
// database) written behind their pointer table and read back, in a current and an older schema.
#include "../tests/test_records.h"

#include <benchmark/benchmark.h>

namespace {

DbRArray<TestRecord> FullTable()
{
    DbRArray<TestRecord> table;
    table.SetNumOfObjs(4096);
    for (std::uint32_t slot = 0; slot < 4096; slot += 2)
        table.SetAt(slot, TestRecord(slot));
    return table;
}

void BM_WriteRecordTable(benchmark::State& state)
{
    const auto schema = static_cast<std::uint32_t>(state.range(0));
    DbRArray<TestRecord> table = FullTable();
    TestRoot root(4, [&](Buffer& buffer) { buffer.WriteTable(table); });
    for (auto _ : state) {
        Buffer buffer;
        buffer.SetDbSchema(schema);
        buffer.StoreDbase(root);
        benchmark::DoNotOptimize(buffer.GetNumOfBytes());
    }
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_WriteRecordTable)->Arg(9)->Arg(3);

void BM_ReadRecordTable(benchmark::State& state)
{
    const auto schema = static_cast<std::uint32_t>(state.range(0));
    DbRArray<TestRecord> table = FullTable();
    // A leading word, as an older image's root has, then the table's pointer.
    TestRoot root(8, [&](Buffer& buffer) {
        buffer.WriteDword(0);
        buffer.WriteTable(table);
    });
    Buffer stored;
    stored.SetDbSchema(schema);
    stored.StoreDbase(root);
    const std::int32_t length = stored.GetNumOfBytes();
    const std::vector<std::uint8_t> image = stored.Detach();
    for (auto _ : state) {
        Buffer buffer;
        buffer.SetDbSchema(schema);
        buffer.SetImage(length, image.data());
        buffer.ReadDword();
        DbRArray<TestRecord> read;
        read.SetNumOfObjs(4096);
        buffer.ReadTable(read, 4096);
        benchmark::DoNotOptimize(read.GetNumDefined());
    }
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_ReadRecordTable)->Arg(9)->Arg(3);

}  // namespace
