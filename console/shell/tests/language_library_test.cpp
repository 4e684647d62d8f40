// The language library: taken only with the program's own build and an installed language.
#include "console/shell/language_library.h"
#include "console/shell/shell_strings.h"
#include "support/string_table.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <vector>

namespace language_library_test {

namespace {

// These tests drive LoadLanguageResources inside a scratch folder that takes the place of the
// program's folder, with its own build written as B7. The fixture's environment replaces the
// system's answers with lambdas that record each question and box, so a test can check what was
// asked as well as which language came back. The chosen texts land in the program-wide string
// table, which the fixture loads afresh before and after each test. The last test covers the
// conversion between locale names and language numbers and needs no fixture.
class LanguageLibraryTest : public ::testing::Test {
protected:
    LanguageLibraryTest()
    {
        LoadShellStrings();
        test_util::write_file(folder / "QVS9700.version", "[StringFileInfo]\r\nSpecialBuild = B7\r\n");
        environment.programPath = folder / "QVS9700";
        environment.languageFolder = folder / "Language";
        environment.isInstalled = [this](std::uint16_t language) {
            asked.push_back("installed " + std::to_string(language));
            return installed;
        };
        environment.userDefault = [] { return std::nullopt; };
        environment.systemDefault = [] { return std::nullopt; };
        environment.showBox = [this](unsigned id) { boxes.push_back(std::to_string(id)); };
        environment.showPlainBox = [this](const std::string&, const std::string& caption) { boxes.push_back(caption); };
    }
    ~LanguageLibraryTest() override { LoadShellStrings(); }

    void WriteFrench(const std::string& build)
    {
        std::filesystem::create_directories(folder / "Language");
        test_util::write_file(folder / "Language/QVS9700FRA.lng", "[Strings]\r\n173 = Pr\xC3\xAAt.\r\n");
        test_util::write_file(folder / "Language/QVS9700FRA.lng.version", "[StringFileInfo]\r\nSpecialBuild = " + build + "\r\n");
    }

    test_util::ScratchFolder folder;
    LanguageEnvironment environment;
    // Read through the captured this at the moment of the question, so a test may change it
    // between two loads.
    bool installed = true;
    std::vector<std::string> asked;
    std::vector<std::string> boxes;
};

TEST_F(LanguageLibraryTest, TheProgramsOwnLanguageLooksForNothing)
{
    environment.languageFolder = folder / "no such folder";
    EXPECT_EQ(LoadLanguageResources(1033, environment), 1033);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LanguageLibraryTest, MatchingLibraryOfAnInstalledLanguageReplacesTheTexts)
{
    WriteFrench("B7");
    EXPECT_EQ(LoadLanguageResources(1036, environment), 1036);
    EXPECT_EQ(StringTable::Program().Get(173), "Pr\xC3\xAAt.");
    EXPECT_EQ(ChosenLanguage(), 1036);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LanguageLibraryTest, OtherBuildMissingLibraryOrLanguageNotInstalled)
{
    struct Case {
        const char* what;
        const char* build;  // null: no library
        bool installed;
        std::string box;
    };
    for (const Case& c : {Case{"another build", "B6", true, "507"}, Case{"no library", nullptr, true, "507"},
                          Case{"not installed", "B7", false, "511"}}) {
        SCOPED_TRACE(c.what);
        // Clears what the previous round wrote; without this the "no library" round would still
        // find the B6 library.
        std::filesystem::remove_all(folder / "Language");
        if (c.build)
            WriteFrench(c.build);
        installed = c.installed;
        boxes.clear();
        EXPECT_EQ(LoadLanguageResources(1036, environment), 1033);
        // Comparing the whole list also proves that exactly one box was shown.
        EXPECT_EQ(boxes, std::vector<std::string>{c.box});
        EXPECT_EQ(StringTable::Program().Get(173), "Ready.");
    }
}

TEST(LanguageNames, PosixNamesBothWays)
{
    EXPECT_EQ(PosixLocaleName(1036), "fr_FR");
    EXPECT_EQ(LanguageOfLocaleName("fr_FR.UTF-8"), std::optional<std::uint16_t>(1036));
    // The number is the sublanguage times 1024 plus the primary language: 3 * 1024 + 7 = 3079 =
    // 0x0C07. The "@euro" suffix plays no part in it, just like ".UTF-8" above.
    EXPECT_EQ(LanguageOfLocaleName("de_AT@euro"), std::optional<std::uint16_t>(0x0C07));
    EXPECT_EQ(LanguageOfLocaleName("C.UTF-8"), std::nullopt);
}

}  // namespace

}  // namespace language_library_test
