// Opening a database file through the document (the file read, checked, loaded into a fresh
// database and taken over, the change log and title updated) against reading the file's bytes:
// the database that uses every table, saved in the largest image (schema 7).
#include "dbase_fixture.h"

#include "testing/scratch_folder.h"
#include "zorm/dbase/buffer.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/testing/recording_frame.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

constexpr std::uint32_t kSchema = 7;

class SavedFile {
public:
    SavedFile() : m_folder("document-bench"), m_path(m_folder / "rich.db")
    {
        Dbase rich = RichDbase();
        Buffer buffer;
        buffer.SetDbSchema(kSchema);
        buffer.StoreDbase(rich);
        const OpenFile file(m_path, O_WRONLY | O_CREAT | O_TRUNC);
        buffer.WriteDbFile(file.fd());
    }
    const std::string& Path() const { return m_path; }
    std::int64_t Size() const
    {
        struct stat status {};
        return ::stat(m_path.c_str(), &status) == 0 ? static_cast<std::int64_t>(status.st_size) : 0;
    }

private:
    test_util::ScratchFolder m_folder;
    std::string m_path;
};

void BM_ReadFileBytes(benchmark::State& state)
{
    const SavedFile saved;
    std::string bytes;
    for (auto _ : state) {
        bytes = test_util::read_file(saved.Path());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * saved.Size());
    state.counters["file bytes"] = static_cast<double>(saved.Size());
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMicrosecond);

void BM_OpenDocument(benchmark::State& state)
{
    const SavedFile saved;
    RecordingFrame frame;
    CZORMWinDoc doc;
    doc.OnNewDocument();
    for (auto _ : state) {
        if (!doc.OnOpenDocument(saved.Path())) {
            state.SkipWithError("the saved file does not open");
            break;
        }
        frame.ClearBoxes();
    }
    state.SetBytesProcessed(state.iterations() * saved.Size());
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMicrosecond);

}  // namespace
