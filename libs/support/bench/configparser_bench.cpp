// Cost of reading an INI file whose one entry is a single long line: the time should grow with
// the length of the line, not with its square.
#include "support/configparser.h"
#include "testing/scratch_folder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

void BM_ReadOneLongLine(benchmark::State& state)
{
    const auto length = static_cast<std::size_t>(state.range(0));
    const test_util::ScratchFolder folder("configparser-bench");
    const std::string path = folder / "long.ini";
    test_util::write_file(path, "[S]\r\nk = " + std::string(length, 'x') + "\r\n");
    for (auto _ : state) {
        ConfigParser parser;
        if (!parser.read(path))
            state.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(parser.sections());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ReadOneLongLine)->Arg(1 << 20)->Arg(16 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
