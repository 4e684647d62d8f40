// Damaged configuration files: random bytes, a whole file cut, its lines dropped, doubled and
// swapped, its numbers made extreme and random section headers put in. Reading never fails
// hard, never writes a file, leaves every record's view count equal to the views bound to it,
// keeps what came before a cut and always ends with one settings message. Loaded, such a file
// changes no file unless it was rewritten in the current format, and then its backup copy holds
// the file as it was.
#include "document_fixture.h"

#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/services/misc_variables.h"
#include "console/resources/view_tags.h"
#include "support/codepage.h"
#include "testing/fuzz_seed.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"
#include "console/testing/console_variables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <regex>

namespace configuration_fuzz_test {

namespace {

using Texts = DocumentTest::Texts;

std::string Utf16File(const Texts& lines)
{
    std::string bytes = "\xFF\xFE";
    for (const std::string& line : lines) {
        for (char16_t unit : utf8_to_utf16(line + "\r\n")) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
    }
    return bytes;
}

// Every code the reader knows, with a few that it does not.
std::vector<int> KnownCodes()
{
    std::vector<int> codes = {0,    1,    25,   50,   550,  1500, 1525, 1550, 1575, 1600, 1625, 1650, 1675,
                              1700, 1725, 1750, 1751, 1775, 1825, 1850, 1875, 1900, 2000, 2025, 2675, 2700,
                              2701, 2702, 2725, 2726, 2727, 2728, 2729, 2730, 2731, 2750, 2775, 2776, 2850,
                              2925, 2926, 3025, 3150, 3200, 5000, 5175, 5200, 5225, 4242, -1};
    for (int tag = 150; tag <= 1175; tag += 25) {
        if (FindViewTag(tag))
            codes.push_back(tag);
    }
    codes.insert(codes.end(), {980, 985});
    return codes;
}

class ConfigurationFuzzTest : public ConfigurationTest {
protected:
    ConfigurationFuzzTest() : random(seed)
    {
        BuildFullConfiguration();
        ChannelObjectDbase& sites = Channel(7);
        sites.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
        sites.SetSiteCount(3);
        sites.m_siteNames = {"Main", "Hill", "Port"};
        original = Written();
        lines = Lines(original.substr(2));
    }

    // What the scratch folder holds, name by name.
    std::map<std::string, std::string> Folder() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.path()))
            files[entry.path().filename().string()] = test_util::read_file(entry.path().string());
        return files;
    }

    // Reads the bytes into a document without pages and with the defaults, and checks what every
    // read must keep.
    void ReadDamaged(const std::string& bytes, const std::string& what)
    {
        SCOPED_TRACE(what);
        ClearForReading();
        const std::string path = scratch / "damaged.cfg";
        test_util::write_file(path, bytes);
        const auto before = Folder();
        link.Take();
        ReadFile(path);
        Messages();
        EXPECT_EQ(Folder(), before) << "reading writes nothing";
        const auto frames = link.Take();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0][0], 64);
        EXPECT_EQ(ViewCounts(), ViewsBound());
        EXPECT_FALSE(document.IsReading());
        LoadDamaged(bytes);
    }

    // Loads the bytes as a supervisor's console does, older formats rewritten at once.
    void LoadDamaged(const std::string& bytes)
    {
        const std::string path = scratch / "loaded.cfg";
        test_util::write_file(path, bytes);
        std::filesystem::remove_all(ProgramFolders::BackupFolder());
        const auto before = Folder();
        ResetConsoleVariables();
        document.LoadConfigurationFile(path);
        Messages();
        const Texts copies = ProgramFolders::Backups();
        if (copies.empty()) {
            EXPECT_EQ(Folder(), before) << "loading writes nothing";
        } else {
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(test_util::read_file(ProgramFolders::BackupFolder() + "/" + copies[0]), bytes);
            EXPECT_NE(test_util::read_file(path), bytes) << "a copy is made for a rewrite only";
        }
        EXPECT_EQ(ViewCounts(), ViewsBound());
        EXPECT_FALSE(document.IsLoading());
        EXPECT_LE(document.GetPageCount(), 25u);
    }

    std::string Pick(const std::vector<std::string>& choices)
    {
        return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random)];
    }
    std::size_t Below(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); }

    ProgramFolders folders;
    const std::uint64_t seed = test_util::FuzzSeed(20261214);
    std::mt19937_64 random;
    std::string original;
    Texts lines;
    test_util::LogCapture quiet;  // damaged files are logged; the log is not the point here
};

TEST_F(ConfigurationFuzzTest, RandomBytes)
{
    SCOPED_TRACE("seed " + std::to_string(seed) + " (QVS_FUZZ_SEED repeats it)");
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 60; ++round) {
        std::string bytes = round % 2 ? std::string("\xFF\xFE") : std::string();
        const std::size_t size = Below(3000);
        for (std::size_t i = 0; i < size; ++i)
            bytes += static_cast<char>(byte(random));
        ReadDamaged(bytes, "random bytes, round " + std::to_string(round));
    }
}

// Cut after any line, every section before the cut is read as it was: every page whose header
// was whole, every setting whose value line was there.
TEST_F(ConfigurationFuzzTest, CutAtEveryLineEndKeepsWhatCameBefore)
{
    for (std::size_t cut = 0; cut <= lines.size(); ++cut) {
        const Texts kept(lines.begin(), lines.begin() + static_cast<long>(cut));
        ReadDamaged(Utf16File(kept), "cut after line " + std::to_string(cut));
        std::size_t pages = 0;
        for (std::size_t i = 0; i + 1 < kept.size(); ++i)
            pages += kept[i] == "[BEGIN_PAGE_1 - 1]";
        EXPECT_EQ(document.GetPageCount(), pages) << "cut after line " << cut;
        const Texts written = WrittenLines();
        const auto settings = std::find(kept.begin(), kept.end(), "[MENU_ITEMS_SIZE_0 - 1500]");
        for (auto header = settings; header != kept.end() && header + 1 != kept.end(); header += 2) {
            if (!header->empty() && header->front() == '[') {
                EXPECT_EQ(Section(written, *header), (Texts{*header, *(header + 1)})) << "cut after line " << cut;
            }
        }
    }
}

TEST_F(ConfigurationFuzzTest, CutAtRandomBytes)
{
    SCOPED_TRACE("seed " + std::to_string(seed) + " (QVS_FUZZ_SEED repeats it)");
    for (int round = 0; round < 80; ++round) {
        const std::size_t cut = Below(original.size() + 1);
        ReadDamaged(original.substr(0, cut), "cut at byte " + std::to_string(cut));
    }
}

TEST_F(ConfigurationFuzzTest, LinesDroppedDoubledAndSwapped)
{
    SCOPED_TRACE("seed " + std::to_string(seed) + " (QVS_FUZZ_SEED repeats it)");
    for (int round = 0; round < 120; ++round) {
        Texts changed = lines;
        std::string what;
        for (std::size_t edit = 0, edits = 1 + Below(5); edit < edits && !changed.empty(); ++edit) {
            const std::size_t at = Below(changed.size());
            switch (Below(3)) {
            case 0:
                changed.erase(changed.begin() + static_cast<long>(at));
                what += " drop " + std::to_string(at);
                break;
            case 1:
                changed.insert(changed.begin() + static_cast<long>(at), changed[at]);
                what += " double " + std::to_string(at);
                break;
            default: {
                const std::size_t other = Below(changed.size());
                std::swap(changed[at], changed[other]);
                what += " swap " + std::to_string(at) + " " + std::to_string(other);
            }
            }
        }
        ReadDamaged(Utf16File(changed), what);
    }
}

TEST_F(ConfigurationFuzzTest, NumbersMadeExtreme)
{
    SCOPED_TRACE("seed " + std::to_string(seed) + " (QVS_FUZZ_SEED repeats it)");
    const std::regex number("-?[0-9]+");
    const std::vector<std::string> extremes = {"99999999999999999999", "-99999999999999999999", "4294967296", "-1",
                                               "-2147483648", "2147483647", "0x7FFFFFFF", "0xFFFF", "0777", "08",
                                               "65535", "65536", "0"};
    for (int round = 0; round < 120; ++round) {
        Texts changed = lines;
        std::string what;
        for (int edit = 0; edit < 6; ++edit) {
            const std::size_t at = Below(changed.size());
            std::smatch found;
            std::string& line = changed[at];
            std::vector<std::pair<std::size_t, std::size_t>> spans;
            for (auto it = std::sregex_iterator(line.begin(), line.end(), number); it != std::sregex_iterator(); ++it)
                spans.emplace_back(static_cast<std::size_t>(it->position()), static_cast<std::size_t>(it->length()));
            if (spans.empty())
                continue;
            const auto [position, length] = spans[Below(spans.size())];
            const std::string value = Pick(extremes);
            line.replace(position, length, value);
            what += " line " + std::to_string(at) + ": " + value;
        }
        ReadDamaged(Utf16File(changed), what);
    }
}

TEST_F(ConfigurationFuzzTest, RandomHeadersOfEveryKnownCode)
{
    SCOPED_TRACE("seed " + std::to_string(seed) + " (QVS_FUZZ_SEED repeats it)");
    const std::vector<int> codes = KnownCodes();
    const std::vector<std::string> filler = {"0", "1 2 3", "3 10 20", "120 -5 70000", "x", "", "NAME Bar", "ZOOM 50",
                                             "PANEID 59466", "[END HEADER]", "[END PAGE]", "[END DOCKABLE PAGE]",
                                             "6 1 Hill", "7 300 Talk", "1 8", "0 1 2 3 4 5 6 7 8 9 10 11",
                                             "1a2B3c4D5e", "19 18 0A 1E 0A", "5 x 7"};
    for (std::size_t round = 0; round < 2 * codes.size(); ++round) {
        Texts changed = lines;
        const int code = codes[round % codes.size()];
        Texts inserted{"[FUZZ_" + std::to_string(round) + " - " + std::to_string(code) + "]"};
        for (std::size_t i = 0, count = Below(5); i < count; ++i)
            inserted.push_back(Pick(filler));
        changed.insert(changed.begin() + static_cast<long>(Below(changed.size() + 1)), inserted.begin(), inserted.end());
        ReadDamaged(Utf16File(changed), "code " + std::to_string(code));
    }
}

}  // namespace

}  // namespace configuration_fuzz_test
