// The upgrade of the workspace file at start: the new section names, the backup of the file as it
// was, and the files it must leave alone.
#include "console/code/workspace_manager.h"

#include "support/configparser.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace workspace_manager_test {

namespace {

using namespace std::string_literals;

constexpr const char* kMarker = ".V2";

using Keys = std::map<std::string, std::string>;
using Sections = std::vector<std::pair<std::string, Keys>>;

// The file as its writers of earlier versions left it.
std::string IniText(const Sections& sections)
{
    std::string text;
    for (const auto& [name, keys] : sections) {
        text += "[" + name + "]\r\n";
        for (const auto& [key, value] : keys)
            text += key + "=" + value + "\r\n";
    }
    return text;
}

// The sections in file order with their keys, as the file reads back.
Sections ReadBack(const std::string& path)
{
    ConfigParser parser;
    EXPECT_TRUE(parser.read(path)) << path;
    Sections result;
    for (const std::string& name : parser.section_names()) {
        Keys keys;
        for (const auto& [key, entry] : parser.sections().at(name).entries)
            keys[key] = entry.value;
        result.emplace_back(name, keys);
    }
    return result;
}

// The configuration a section stands for: its name after the last folder, ".V2" taken off where
// it follows the last ".cfg" (else the last ".dmo").
std::string WithoutFolderAndMarker(const std::string& name)
{
    std::string part = name.substr(name.find_last_of("\\/") + 1);
    std::size_t at = part.rfind(".cfg");
    if (at == std::string::npos)
        at = part.rfind(".dmo");
    if (at != std::string::npos && part.compare(at + 4, 3, ".V2") == 0)
        part.erase(at + 4, 3);
    return part;
}

std::vector<std::string> NamesOf(const Sections& sections)
{
    std::vector<std::string> names;
    for (const auto& section : sections)
        names.push_back(section.first);
    return names;
}

class WorkspaceUpgrade : public ::testing::Test {
protected:
    void Write(const std::string& text) { test_util::write_file(path, text); }
    std::string Contents() const { return test_util::read_file(path); }
    bool HasBackup() const { return std::filesystem::exists(backup); }
    std::string Backup() const { return test_util::read_file(backup); }
    void Upgrade() { UpgradeWorkspaceFile(path, kMarker); }

    test_util::LogCapture log;
    test_util::ScratchFolder folder{"workspace-upgrade"};
    std::string path = folder / "QVS9700Workspace.INI";
    std::string backup = path + ".bak";
};

TEST_F(WorkspaceUpgrade, KeepsTheLastSectionOfEachConfigurationUnderItsMarkedName)
{
    const std::string original = IniText({
        {"C:\\A\\Day.cfg-Summary", {{"Bars", "2"}}},
        {"C:\\A\\Day.cfg-Bar0", {{"BarID", "59428"}}},
        {"C:\\B\\Day.cfg-Summary", {{"Bars", "1"}}},
        {"Settings", {{"Mode", "3"}}},
        {"x\\Night.dmo-Bar0", {{"BarID", "59430"}}},
    });
    Write(original);

    Upgrade();

    const Sections expected = {
        {"Day.cfg.V2-Bar0", {{"BarID", "59428"}}},
        {"Day.cfg.V2-Summary", {{"Bars", "1"}}},
        {"Settings", {{"Mode", "3"}}},
        {"Night.dmo.V2-Bar0", {{"BarID", "59430"}}},
    };
    EXPECT_EQ(ReadBack(path), expected);
    EXPECT_EQ(Backup(), original);
    EXPECT_TRUE(log.texts().empty()) << log.texts().front();
}

TEST_F(WorkspaceUpgrade, NewNames)
{
    struct Case {
        std::string name;
        std::string upgraded;
    };
    const std::vector<Case> cases = {
        {"/home/op/Day.cfg-Bar1", "Day.cfg.V2-Bar1"},     // a '/' ends a folder as well
        {"C:\\A/b\\Eve.dmo-Bar0", "Eve.dmo.V2-Bar0"},    // the last separator of either kind
        {"a.cfg.b.cfg-Bar0", "a.cfg.b.cfg.V2-Bar0"},    // the last ".cfg"
        {"c.cfg.dmo-Bar0", "c.cfg.V2.dmo-Bar0"},        // ".cfg" before ".dmo" wherever it is
        {"d.dmo.x.dmo", "d.dmo.x.dmo.V2"},              // the marker may end the name
        {"C:\\Old\\Layout", "C:\\Old\\Layout"},         // neither: the whole name stays
        {"E:\\Q\\Day.cfg.V2-Bar2", "E:\\Q\\Day.cfg.V2-Bar2"},  // marked already: never again
        {"F.CFG-Bar0", "F.CFG-Bar0"},                   // the extensions as written, not any case
    };
    Sections input = {{"Settings", {{"Mode", "1"}}}};
    Sections expected = input;
    for (const Case& c : cases) {
        input.push_back({c.name, {{"Key", c.name}}});
        expected.push_back({c.upgraded, {{"Key", c.name}}});
    }
    Write(IniText(input));

    Upgrade();

    EXPECT_EQ(ReadBack(path), expected);
}

TEST_F(WorkspaceUpgrade, FileWhoseFirstSectionIsMarkedStaysAsItIs)
{
    const std::string original = IniText({
        {"Day.cfg.V2-Summary", {{"Bars", "1"}}},
        {"C:\\A\\Day.cfg-Summary", {{"Bars", "2"}}},
        {"C:\\A\\Night.dmo-Bar0", {{"BarID", "59428"}}},
    });
    Write(original);

    Upgrade();

    EXPECT_EQ(Contents(), original);
    EXPECT_FALSE(HasBackup());
}

// A file whose first section can never get the marker goes through the upgrade at every start.
TEST_F(WorkspaceUpgrade, SecondUpgradeKeepsTheNamesAndTheFirstBackup)
{
    const std::string original = IniText({
        {"Settings", {{"Mode", "1"}}},
        {"C:\\A\\Day.cfg-Bar0", {{"BarID", "59428"}}},
        {"x\\Night.dmo-Summary", {{"Bars", "1"}}},
    });
    Write(original);
    Upgrade();
    const std::string upgraded = Contents();
    ASSERT_EQ(NamesOf(ReadBack(path)),
              (std::vector<std::string>{"Settings", "Day.cfg.V2-Bar0", "Night.dmo.V2-Summary"}));

    Upgrade();

    EXPECT_EQ(Contents(), upgraded);
    EXPECT_EQ(Backup(), original);
    EXPECT_TRUE(log.contains("rename(tempWorkspaceFile.c_str(), newWorkspaceFile.c_str()) == 0"));
}

TEST_F(WorkspaceUpgrade, ExistingBackupIsKeptAndTheUpgradeGoesOn)
{
    test_util::write_file(backup, "older backup");
    Write(IniText({{"Settings", {}}, {"C:\\A\\Day.cfg-Bar0", {{"BarID", "59428"}}}}));

    Upgrade();

    EXPECT_EQ(Backup(), "older backup");
    EXPECT_EQ(NamesOf(ReadBack(path)), (std::vector<std::string>{"Settings", "Day.cfg.V2-Bar0"}));
    EXPECT_TRUE(log.contains("rename(tempWorkspaceFile.c_str(), newWorkspaceFile.c_str()) == 0"));
}

// A section upgraded at an earlier start and one that was not belong to one configuration: the
// last of them stays, under the marked name, and a second start changes nothing.
TEST_F(WorkspaceUpgrade, SectionsWithAndWithoutTheMarkerAreOneConfiguration)
{
    struct Case {
        const char* what;
        Sections original;
        Sections upgraded;
    };
    const Case cases[] = {
        {"marked first",
         {{"Settings", {}}, {"Day.cfg.V2-Bar0", {{"BarID", "1"}}}, {"C:\\A\\Day.cfg-Bar0", {{"BarID", "2"}}}},
         {{"Settings", {}}, {"Day.cfg.V2-Bar0", {{"BarID", "2"}}}}},
        {"marked with a folder, then unmarked",
         {{":", {}}, {"\\o.dmo.V2", {}}, {"o.dmo", {{"Bars", "1"}}}},
         {{":", {}}, {"o.dmo.V2", {{"Bars", "1"}}}}},
        {"unmarked, then marked with a folder",
         {{":", {}}, {"o.dmo", {{"Bars", "1"}}}, {"\\o.dmo.V2", {{"Bars", "2"}}}},
         {{":", {}}, {"\\o.dmo.V2", {{"Bars", "2"}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(backup);
        Write(IniText(c.original));
        Upgrade();
        EXPECT_EQ(ReadBack(path), c.upgraded);
        const std::string first = Contents();
        Upgrade();
        EXPECT_EQ(Contents(), first) << "a second start changes nothing";
    }
}

TEST_F(WorkspaceUpgrade, FilesWithoutSectionsAreLeftAlone)
{
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"comments only", "; layout\r\n# none\r\n"},
        {"keys before any section", "Bars=1\r\n"},
        {"not text", "[C:\\A\\Day.cfg-Bar0]\r\nBarID=5\0x\r\n"s},
        {"duplicate section", "[C:\\A\\Day.cfg-Bar0]\r\n[C:\\A\\Day.cfg-Bar0]\r\n"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        Write(text);
        Upgrade();
        EXPECT_EQ(Contents(), text);
        EXPECT_FALSE(HasBackup());
    }
}

TEST_F(WorkspaceUpgrade, MissingOrUnreadableFileIsLeftAlone)
{
    Upgrade();
    EXPECT_FALSE(std::filesystem::exists(path));

    std::filesystem::create_directory(path);
    Upgrade();
    EXPECT_TRUE(std::filesystem::is_directory(path));

    EXPECT_FALSE(HasBackup());
}

// Random and cut files: whatever the upgrade makes of them, the file as it was survives, either
// in its place or as the backup, and a marked name never gets a second marker.
TEST_F(WorkspaceUpgrade, RandomFilesNeverLoseTheOriginal)
{
    const std::vector<std::string> folders = {"", "C:\\A\\", "C:\\B\\", "x/", "\\"};
    const std::vector<std::string> stems = {"Day", "Night", "Settings", "a.dmo"};
    const std::vector<std::string> extensions = {".cfg", ".dmo", ".cfg.V2", ".dmo.V2", ".V2", ""};
    const std::vector<std::string> suffixes = {"-Summary", "-Bar0", "-Bar1", ""};
    const std::vector<std::string> lines = {"Bars=2", "BarID = 59428 ", "; note", "", "junk", "[", "[]", "=x"};
    std::mt19937 random(20240611);
    const auto pick = [&random](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    const auto chance = [&random](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };

    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int count = std::uniform_int_distribution<int>(0, 8)(random);
        for (int i = 0; i < count; ++i) {
            text += "[" + pick(folders) + pick(stems) + pick(extensions) + pick(suffixes) + "]\r\n";
            while (chance(50))
                text += pick(lines) + (chance(80) ? "\r\n" : "\n");
        }
        if (chance(10))
            text += static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
        if (chance(30) && !text.empty())
            text.resize(std::uniform_int_distribution<std::size_t>(0, text.size())(random));
        SCOPED_TRACE(::testing::Message() << "round " << round << ":\n" << text);
        std::filesystem::remove(backup);
        Write(text);

        Upgrade();

        if (!HasBackup()) {
            EXPECT_EQ(Contents(), text);
            continue;
        }
        EXPECT_EQ(Backup(), text);
        if (text.find(".V2.V2") == std::string::npos) {
            EXPECT_EQ(Contents().find(".V2.V2"), std::string::npos) << Contents();
        }
        // One section per configuration, and nothing left for the next start to do.
        std::map<std::string, int> perConfiguration;
        for (const auto& [name, keys] : ReadBack(path))
            ++perConfiguration[WithoutFolderAndMarker(name)];
        for (const auto& [configuration, sections] : perConfiguration)
            EXPECT_EQ(sections, 1) << configuration;
        const std::string first = Contents();
        Upgrade();
        EXPECT_EQ(Contents(), first) << "a second start changes nothing";
    }
}

}  // namespace

}  // namespace workspace_manager_test
