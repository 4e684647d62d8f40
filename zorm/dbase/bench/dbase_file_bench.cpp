// Database files of a database that uses every table, in the largest image (schema 7) and the
// current one (schema 9): the file's bytes copied and read as a baseline, the file opened into a
// database, and the opened database saved as a file again.
#include "../tests/dbase_fixture.h"

#include "testing/scratch_folder.h"
#include "zorm/dbase/buffer.h"
#include "zorm/dbase/dbase.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The whole file in one read, as far as the system delivers it.
std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    const OpenFile file(path, O_RDONLY);
    struct stat status {};
    if (::fstat(file.fd(), &status) != 0)
        throw std::system_error(errno, std::generic_category(), path);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.fd(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            throw std::system_error(got < 0 ? errno : EIO, std::generic_category(), path);
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    const OpenFile file(path, O_WRONLY | O_CREAT | O_TRUNC);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(file.fd(), bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            throw std::system_error(errno, std::generic_category(), path);
        done += static_cast<std::size_t>(put);
    }
}

// The database saved as a file of the schema.
void SaveFile(Dbase& dbase, std::uint32_t schema, const std::string& path)
{
    Buffer buffer;
    buffer.SetDbSchema(schema);
    buffer.StoreDbase(dbase);
    const OpenFile file(path, O_WRONLY | O_CREAT | O_TRUNC);
    buffer.WriteDbFile(file.fd());
}

// The file opened into the database; false when it is no database file.
bool OpenDbFile(const std::string& path, Dbase& dbase)
{
    Buffer buffer;
    {
        const OpenFile file(path, O_RDONLY);
        if (!buffer.ReadDbFile(file.fd()))
            return false;
    }
    buffer.LoadDbase(dbase);
    return true;
}

// A scratch folder holding the rich database saved as a file of the schema.
class SavedFile {
public:
    explicit SavedFile(std::uint32_t schema) : m_folder("dbase-file-bench"), m_path(m_folder / "saved.db")
    {
        Dbase rich = RichDbase();
        SaveFile(rich, schema, m_path);
    }

    const std::string& Path() const { return m_path; }
    std::string Other(const std::string& name) const { return m_folder / name; }

private:
    test_util::ScratchFolder m_folder;
    std::string m_path;
};

std::int64_t FileSize(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? static_cast<std::int64_t>(status.st_size) : 0;
}

void BM_CopyFile(benchmark::State& state)
{
    const SavedFile saved(static_cast<std::uint32_t>(state.range(0)));
    const std::string copy = saved.Other("copy.db");
    for (auto _ : state)
        WriteBytes(copy, ReadBytes(saved.Path()));
    state.SetBytesProcessed(state.iterations() * FileSize(saved.Path()));
}
BENCHMARK(BM_CopyFile)->ArgName("schema")->Arg(7)->Arg(9)->Unit(benchmark::kMicrosecond);

void BM_ReadFileBytes(benchmark::State& state)
{
    const SavedFile saved(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        const std::vector<std::uint8_t> bytes = ReadBytes(saved.Path());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * FileSize(saved.Path()));
}
BENCHMARK(BM_ReadFileBytes)->ArgName("schema")->Arg(7)->Arg(9)->Unit(benchmark::kMicrosecond);

// Opening is reading the file into an image and loading a fresh database from it.
void BM_OpenFile(benchmark::State& state)
{
    const SavedFile saved(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        Dbase dbase;
        if (!OpenDbFile(saved.Path(), dbase)) {
            state.SkipWithError("the saved file does not open");
            break;
        }
        benchmark::DoNotOptimize(dbase.m_CslsAr.GetNumDefined());
    }
    state.SetBytesProcessed(state.iterations() * FileSize(saved.Path()));
}
BENCHMARK(BM_OpenFile)->ArgName("schema")->Arg(7)->Arg(9)->Unit(benchmark::kMicrosecond);

// The database opened from a file of the first schema, saved as a file of the second.
void BM_SaveFile(benchmark::State& state)
{
    const SavedFile saved(static_cast<std::uint32_t>(state.range(0)));
    const auto target = static_cast<std::uint32_t>(state.range(1));
    Dbase dbase;
    if (!OpenDbFile(saved.Path(), dbase)) {
        state.SkipWithError("the saved file does not open");
        return;
    }
    const std::string path = saved.Other("again.db");
    for (auto _ : state)
        SaveFile(dbase, target, path);
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}
BENCHMARK(BM_SaveFile)
    ->ArgNames({"from", "as"})
    ->Args({7, 9})
    ->Args({7, 7})
    ->Args({9, 9})
    ->Args({9, 7})
    ->Unit(benchmark::kMicrosecond);

// Schema 4: the database an older central processor can hold, saved as a schema 4 file (its
// conversion included), and that file opened (its lists put back into their slots).
void BM_SaveConvertibleAs4(benchmark::State& state)
{
    const test_util::ScratchFolder folder("dbase-file-bench");
    const std::string path = folder / "older.db";
    Dbase convertible = ConvertibleDbase(true);
    for (auto _ : state)
        SaveFile(convertible, 4, path);
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}
BENCHMARK(BM_SaveConvertibleAs4)->Unit(benchmark::kMicrosecond);

void BM_OpenSchema4File(benchmark::State& state)
{
    const test_util::ScratchFolder folder("dbase-file-bench");
    const std::string path = folder / "older.db";
    Dbase convertible = ConvertibleDbase(true);
    SaveFile(convertible, 4, path);
    for (auto _ : state) {
        Dbase dbase;
        if (!OpenDbFile(path, dbase)) {
            state.SkipWithError("the saved file does not open");
            break;
        }
        benchmark::DoNotOptimize(dbase.m_CslsAr.GetNumDefined());
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}
BENCHMARK(BM_OpenSchema4File)->Unit(benchmark::kMicrosecond);

}  // namespace
