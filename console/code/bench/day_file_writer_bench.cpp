// The day-file writer appending a day's worth of lines: 100,000 lines of an activity log's length
// queued and written by one pass, against one plain write of the very bytes the file then holds;
// and the same lines in passes of 1,000 onto the growing file, as a busy day brings them.
#include "console/code/day_file_writer.h"
#include "support/appendfile.h"
#include "testing/scratch_folder.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

constexpr int kLines = 100000;
const std::string kHeader = std::string(115, '*') + "\nActivity Log File for 2027/03/04\n" + std::string(115, '_') + "\n";

std::string LineText(int number)
{
    // The columns of an activity log line: channel, caller ID, type, times, qualifier.
    return "Channel " + std::to_string(number % 128) + "        \tM: " + std::to_string(number) +
           "                         \tPTT ID                  \t09:05:07     \t09:05:31     \tTalkgroup 3";
}

DayFileWriterSettings Settings()
{
    return DayFileWriterSettings{.logName = "activity log",
                                 .openFailedText = 497,
                                 .openAgainText = 498,
                                 .header = [](const DayFileDate&) { return kHeader; },
                                 .pendingName = {}};
}

void QueueLines(DayFileWriterThread& writer, int first, int count)
{
    for (int number = first; number < first + count; ++number)
        writer.Queue(DayFileLine{"20270304.ALG", DayFileDate{2027, 3, 4}, LineText(number)});
}

// The writer lives as long as the program does: one writer for all the runs.
void BM_DayFileOnePassOf100000Lines(benchmark::State& state)
{
    test_util::ScratchFolder scratch{"dayfile-bench"};
    const std::string folder = scratch.path().string();
    DayFileWriterSettings settings = Settings();
    settings.keptLimit = kLines;
    DayFileWriterThread writer(folder, nullptr, settings);
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(scratch / "20270304.ALG");
        QueueLines(writer, 0, kLines);
        state.ResumeTiming();
        writer.WritePass();
        state.PauseTiming();
        if (writer.PendingCount() != 0) {
            state.SkipWithError("lines were not written");
            return;
        }
        bytes = std::filesystem::file_size(scratch / "20270304.ALG");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_DayFileOnePassOf100000Lines)->Unit(benchmark::kMillisecond);

void BM_DayFilePassesOf1000Lines(benchmark::State& state)
{
    test_util::ScratchFolder scratch{"dayfile-bench"};
    const std::string folder = scratch.path().string();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(scratch / "20270304.ALG");
        DayFileWriterThread writer(folder, nullptr, Settings());
        state.ResumeTiming();
        for (int first = 0; first < kLines; first += 1000) {
            state.PauseTiming();
            QueueLines(writer, first, 1000);
            state.ResumeTiming();
            writer.WritePass();
        }
    }
}
BENCHMARK(BM_DayFilePassesOf1000Lines)->Unit(benchmark::kMillisecond);

// The same bytes as the first benchmark's file, made and written with one call.
void BM_PlainWriteOfTheSameBytes(benchmark::State& state)
{
    test_util::ScratchFolder scratch{"dayfile-bench"};
    const std::string path = scratch / "plain.ALG";
    std::string bytes = "\xFF\xFE";
    append_utf16_lines(bytes, kHeader);
    for (int number = 0; number < kLines; ++number)
        append_utf16_lines(bytes, LineText(number));
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(path);
        state.ResumeTiming();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        const bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        if (fd >= 0)
            ::close(fd);
        if (!written) {
            state.SkipWithError("the file was not written");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes.size()) * state.iterations());
}
BENCHMARK(BM_PlainWriteOfTheSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
