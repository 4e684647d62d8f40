// A configuration read, written, read again and written again: page names holding CR, LF,
// tabs, brackets and text beyond Latin-1, in 8-bit and UTF-16 files. The second reading gives the
// document the first gave, and the second writing the bytes of the first: no name carries a line
// into the file, however the file it came from broke its lines.
#include "document_fixture.h"

#include "console/resources/list_records.h"
#include "console/testing/console_variables.h"
#include "support/codepage.h"
#include "support/stdiofileex.h"
#include "testing/fuzz_seed.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace configuration_round_trip_test {

namespace {

using Texts = DocumentTest::Texts;
using PageState = std::vector<std::pair<std::string, int>>;

class ConfigurationRoundTripTest : public ConfigurationTest {
protected:
    ConfigurationRoundTripTest() : random(seed)
    {
        BuildFullConfiguration();
        lines = WrittenLines();
    }

    // A name of up to 12 pieces; the 8-bit file's names hold only what Windows-1252 can.
    std::string RandomName(bool eightBit)
    {
        static const std::vector<std::string> common = {"a", "Z", " ", "\t", "[", "]", "-", "7", "\r", "\n",
                                                        "\r\n", "\u00E9", "\u20AC", "[END PAGE]", "ZOOM 60"};
        static const std::vector<std::string> wide = {"\u4E2D", "\u0416", "\U0001F600"};
        std::string name;
        for (std::size_t i = 0, n = Below(13); i < n; ++i) {
            const bool useWide = !eightBit && Below(5) == 0;
            const auto& from = useWide ? wide : common;
            name += from[Below(from.size())];
        }
        return name;
    }
    std::size_t Below(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); }

    // The written lines with every page's name replaced by a random one.
    Texts WithRandomNames(bool eightBit)
    {
        Texts changed = lines;
        for (std::size_t i = 0; i + 2 < changed.size(); ++i) {
            if (changed[i].rfind("PANEID ", 0) == 0)
                changed[i + 1] = RandomName(eightBit);
        }
        return changed;
    }

    // The lines as a file of that kind, each ended by CR LF (a name's own CR and LF stay).
    static std::string FileBytes(const Texts& texts, bool eightBit)
    {
        std::string text;
        for (const std::string& line : texts)
            text += line + "\r\n";
        if (eightBit) {
            std::string bytes;
            EXPECT_TRUE(utf8_to_cp1252(text, bytes));
            return bytes;
        }
        std::string bytes = "\xFF\xFE";
        for (char16_t unit : utf8_to_utf16(text)) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        return bytes;
    }

    void ReadBytes(const std::string& bytes)
    {
        ClearForReading();
        const std::string path = scratch / "read.cfg";
        test_util::write_file(path, bytes);
        ReadFile(path);
    }

    PageState Pages() const
    {
        PageState pages;
        for (const auto& [id, page] : document.GetPaneMap())
            pages.emplace_back(page->GetName(), page->GetZoom());
        return pages;
    }

    const std::uint64_t seed = test_util::FuzzSeed(20261215);
    std::mt19937_64 random;
    Texts lines;
    test_util::LogCapture quiet;  // names cleaned on reading are logged; the log is not the point
};

TEST_F(ConfigurationRoundTripTest, ReadWriteReadGivesTheSameDocumentAndTheSameBytes)
{
    SCOPED_TRACE("seed " + std::to_string(seed) + " (QVS_FUZZ_SEED repeats it)");
    for (int round = 0; round < 40; ++round) {
        const bool eightBit = round % 2 == 0;
        SCOPED_TRACE((eightBit ? "8-bit, round " : "UTF-16, round ") + std::to_string(round));
        ReadBytes(FileBytes(WithRandomNames(eightBit), eightBit));
        const PageState first = Pages();
        for (const auto& [name, zoom] : first)
            EXPECT_EQ(name.find_first_of("\r\n"), std::string::npos) << "a name read carries no line break";
        const std::string written = Written();

        ReadBytes(written);
        EXPECT_EQ(Pages(), first);
        EXPECT_EQ(Written(), written);
    }
}

// The case that showed the fault: a page name with a lone CR before "[END PAGE]" in an 8-bit file
// stays one name with its zoom, before and after a save.
TEST_F(ConfigurationRoundTripTest, ALoneCrInsideAnEightBitNameIsDroppedAndLogged)
{
    Texts changed = lines;
    for (std::size_t i = 0; i + 2 < changed.size(); ++i) {
        if (changed[i + 1] == "Lists")
            changed[i + 1] = "Lists\r[END PAGE]";
    }
    test_util::LogCapture log;
    ReadBytes(FileBytes(changed, true));
    EXPECT_TRUE(log.contains("A line break inside a line of"));
    const PageState read = Pages();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_NE(std::find(read.begin(), read.end(), std::pair<std::string, int>{"Lists[END PAGE]", 60}), read.end());
    ReadBytes(Written());
    EXPECT_EQ(Pages(), read);
}

}  // namespace

}  // namespace configuration_round_trip_test
