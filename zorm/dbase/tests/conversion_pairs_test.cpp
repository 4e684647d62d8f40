// The conversion pairs: database files of older and current schemas (kept compressed beside the
// tests, each folder a case with its target schema) opened and saved in the target schema, the
// image compared with the one expected. The expected files change only when the test runs with
// QVS_UPDATE_CONVERSION_PAIRS=1, which writes every case's files afresh for review as a diff.
#include "dbase_fixture.h"
#include "test_records.h"

#include "testing/scratch_folder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace conversion_pairs_test {

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty result, which the test reports as missing.
Bytes ReadCompressed(const fs::path& path)
{
    Bytes bytes;
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr)
        return bytes;
    std::uint8_t block[65536];
    // gzread gives the number of unpacked bytes, 0 at the end and a negative value on an error, so
    // both end the loop. The last block is usually partial, hence the insert up to got.
    for (int got; (got = gzread(file, block, sizeof block)) > 0;)
        bytes.insert(bytes.end(), block, block + got);
    gzclose(file);
    return bytes;
}

// The function returns void because the ASSERT macros need it. A failed one leaves this function
// only; the caller goes on.
void WriteCompressed(const fs::path& path, const Bytes& bytes)
{
    gzFile file = gzopen(path.c_str(), "wb9");
    ASSERT_NE(file, nullptr) << path;
    // gzwrite returns the count of uncompressed bytes taken, so a short or failed write shows as a
    // different size.
    ASSERT_EQ(gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
    gzclose(file);
}

// The database a file opens to.
Dbase Opened(const Bytes& file)
{
    // ReadDbFile takes a descriptor, so the bytes go through a real file in a scratch folder.
    const test_util::ScratchFolder folder("conversion-pairs");
    const std::string path = folder / "file.db";
    test_util::write_file(path, std::string(file.begin(), file.end()));
    const int in = ::open(path.c_str(), O_RDONLY);
    Buffer buffer;
    const bool read = buffer.ReadDbFile(in);
    ::close(in);
    // An EXPECT, since an ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(read);
    Dbase dbase;
    buffer.LoadDbase(dbase);
    return dbase;
}

// The cases below fill this by position, so the order of the members matters.
struct PairCase {
    std::uint32_t target;
    const char* shows;
    // The input file (used when the files are written afresh).
    std::function<Bytes()> input;
    // What the opened database must hold.
    std::function<void(const Dbase&)> facts;
};

Bytes RichFile(std::uint32_t schema)
{
    Dbase rich = RichDbase();
    return DbFileOf(schema, CountedImage(schema, rich));
}

// Built once, on the first call, and shared by reference afterwards. The key is also the name of
// the case's folder, so renaming a case means renaming its folder.
const std::map<std::string, PairCase>& Cases()
{
    static const std::map<std::string, PairCase> cases = [] {
        std::map<std::string, PairCase> all = {
            {"rich-schema-5-to-9",
             {9, "a database of every table saved by a schema 5 central processor opens and saves as schema 9",
              [] { return RichFile(5); },
              [](const Dbase& dbase) {
                  EXPECT_EQ(dbase.m_CslsAr[2].m_strName.GetCString(), "Csl3    ");
                  EXPECT_EQ(dbase.m_ChnsAr[3].m_eStandbyMode, 3);
                  // True for the inputs of schemas 5 and 7, whose console accounts the current
                  // model does not keep; the schema 9 inputs below expect false.
                  EXPECT_TRUE(dbase.m_bAccountsDropped);
              }}},
            {"rich-schema-7-to-9",
             {9, "a database of every table saved by a schema 7 central processor opens and saves as schema 9",
              [] { return RichFile(7); },
              [](const Dbase& dbase) {
                  EXPECT_EQ(dbase.m_AuxIOAr[7].m_nOutput, 5);
                  EXPECT_EQ(dbase.m_FireAmpsAr[127].m_strName.GetCString(), "Hall B          ");
                  EXPECT_TRUE(dbase.m_bAccountsDropped);
              }}},
        };
        // Four cases, with targets 5 to 8. The input is schema 9 in all of them and the target
        // alone differs, so the lambdas need no capture.
        for (std::uint32_t schema = 5; schema <= 8; ++schema)
            all.emplace("rich-schema-9-to-" + std::to_string(schema),
                        PairCase{schema, "a database of every table saved for an older central processor of fixed layouts",
                                 [] { return RichFile(9); },
                                 [](const Dbase& dbase) {
                                     EXPECT_EQ(dbase.m_ChnsAr[3].m_eStandbyMode, 3);
                                     EXPECT_FALSE(dbase.m_bAccountsDropped);
                                 }});
        // Targets 2 to 4 start from a different database than the rich one, chosen to fit the list
        // layouts.
        for (std::uint32_t schema = 2; schema <= 4; ++schema)
            all.emplace("convertible-schema-9-to-" + std::to_string(schema),
                        PairCase{schema, "a database an older list layout can hold saved for its central processor",
                                 [] {
                                     Dbase convertible = ConvertibleDbase(true);
                                     return DbFileOf(9, CountedImage(9, convertible));
                                 },
                                 [](const Dbase& dbase) {
                                     EXPECT_EQ(dbase.m_CslsAr[5].m_strName.GetCString(), "South   ");
                                     EXPECT_EQ(dbase.m_ChnsAr[10].m_wAuxIO1Index, 9);
                                 }});
        // emplace leaves an existing entry in place, so a name already used above would drop the
        // new case without a word.
        for (auto& [name, pair] : OlderPairCases())
            all.emplace(name, PairCase{pair.target, pair.shows, pair.input, pair.facts});
        return all;
    }();
    return cases;
}

// The root entry of a schema 9 image whose block holds the offset.
int RootEntryOf(const Bytes& image, std::size_t offset)
{
    // Stays -1 when no block starts at or before the offset, as for an offset inside the root
    // itself.
    int entry = -1;
    std::uint32_t best = 0;
    // The second condition keeps all four bytes of an entry inside a short image.
    for (int k = 0; k < 25 && 4 * k + 3 < static_cast<int>(image.size()); ++k) {
        // Stored pointers are big-endian and count from kImageBase: 06 00 00 64 is offset 100. A
        // value below the base wraps round to a huge unsigned number and so fails the comparison
        // with the offset.
        const std::uint32_t at = static_cast<std::uint32_t>(image[4 * k] << 24 | image[4 * k + 1] << 16 |
                                                            image[4 * k + 2] << 8 | image[4 * k + 3]) -
                                 Buffer::kImageBase;
        // The nearest start at or before the offset wins: with starts 100, 400 and 900, offset 500
        // falls to entry 1. Of entries with the same start the later one is taken.
        if (at <= offset && at >= best) {
            best = at;
            entry = k;
        }
    }
    return entry;
}

TEST(ConversionPairs, EveryCaseSavesAsExpected)
{
    const fs::path folder = QVS_CONVERSION_PAIRS;
    // The null test comes first because a std::string cannot be built from a null pointer. A value
    // other than 1 leaves the files alone.
    const bool update = std::getenv("QVS_UPDATE_CONVERSION_PAIRS") != nullptr &&
                        std::string(std::getenv("QVS_UPDATE_CONVERSION_PAIRS")) == "1";
    for (const auto& [name, pair] : Cases()) {
        SCOPED_TRACE(name);
        const fs::path dir = folder / name;
        // An update does not skip the check: the files just written are read back and compared
        // below like any others.
        if (update) {
            fs::create_directories(dir);
            const Bytes input = pair.input();
            WriteCompressed(dir / "input.db.gz", input);
            // The expected image comes from the input as opened again, the same path the
            // comparison takes.
            Dbase opened = Opened(input);
            WriteCompressed(dir / "expected.db.gz", CountedImage(pair.target, opened));
            std::ofstream(dir / "case.txt") << "target: " << pair.target << "\nshows: " << pair.shows << "\n";
        }
        const Bytes input = ReadCompressed(dir / "input.db.gz");
        const Bytes expected = ReadCompressed(dir / "expected.db.gz");
        // A missing file ends the whole test, so the cases after it do not run.
        ASSERT_FALSE(input.empty()) << "missing " << (dir / "input.db.gz");
        ASSERT_FALSE(expected.empty()) << "missing " << (dir / "expected.db.gz");
        std::ifstream caseFile(dir / "case.txt");
        std::string targetLine;
        std::getline(caseFile, targetLine);
        // Catches a case whose target was changed in the code while its folder still holds files
        // for the old one.
        EXPECT_EQ(targetLine, "target: " + std::to_string(pair.target));

        Dbase opened = Opened(input);
        // Checked before saving, so a failure here points at the opening and not at the conversion
        // to the target.
        pair.facts(opened);
        const Bytes saved = CountedImage(pair.target, opened);
        // The sizes must match before std::mismatch, which reads as many bytes from expected as
        // saved has.
        ASSERT_EQ(saved.size(), expected.size());
        const auto differ = std::mismatch(saved.begin(), saved.end(), expected.begin());
        if (differ.first != saved.end()) {
            const auto offset = static_cast<std::size_t>(differ.first - saved.begin());
            // Reports the first difference alone and does not stop the loop, so the remaining
            // cases are still compared.
            ADD_FAILURE() << "first difference at offset " << offset << ", in the block of root entry "
                          << RootEntryOf(expected, offset);
        }
    }
    // Every folder is a known case.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_TRUE(Cases().count(entry.path().filename().string())) << entry.path().filename();
}

}  // namespace

}  // namespace conversion_pairs_test
