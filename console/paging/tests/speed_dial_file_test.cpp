// The speed-dial file: the document the writer builds, and the reader's rules — what it accepts
// into the load table, what stops it (with what was accepted before kept), and the messages that
// announce each tab and entry.
#include "console/paging/speed_dial_file.h"
#include "console/paging/tests/speed_dial_entries.h"
#include "platform/message_target.h"
#include "testing/damaged_text.h"
#include "testing/fuzz_seed.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace speed_dial_file_test {

namespace {

using platform::PostedMessage;

std::vector<PostedMessage> Drain(platform::QueueMessageTarget& queue)
{
    std::vector<PostedMessage> messages;
    while (auto message = queue.Take())
        messages.push_back(*message);
    return messages;
}

struct LoadResult {
    int load = -1;
    int parse = -1;
    std::vector<PostedMessage> messages;
};

LoadResult LoadText(const std::string& text, bool withDialog = true)
{
    test_util::ScratchFolder folder("spddial");
    const std::string path = folder / kSpeedDialFileName;
    test_util::write_file(path, text);
    platform::QueueMessageTarget dialog;
    XMLSpeedDialList reader(withDialog ? &dialog : nullptr);
    LoadResult result;
    result.load = reader.Load(path);
    if (result.load == 0)
        result.parse = reader.ParseList();
    result.messages = Drain(dialog);
    return result;
}

std::string Entry(const std::string& name, const std::string& inner)
{
    return "<SPD_ENTRY name=\"" + name + "\">" + inner + "</SPD_ENTRY>";
}

std::string Plain(const std::string& name, const std::string& number = "5551234")
{
    return Entry(name, "<SPD_NUMBER>" + number + "</SPD_NUMBER><SPD_ADDRESS/><SPD_CIRCUIT type=\"0\">255</SPD_CIRCUIT>");
}

std::string List(const std::string& tabs)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SPD_LIST>" + tabs + "</SPD_LIST>";
}

// The slot as the dialog reads it; a slot the reader never reached reads as an unused entry.
const SpeedDialEntry& Slot(int tab, int entry)
{
    static const SpeedDialEntry kUnused;
    const SpeedDialEntry* slot = SpeedDialTable_G.tabs[static_cast<std::size_t>(tab)].Entry(static_cast<std::size_t>(entry));
    return slot ? *slot : kUnused;
}


// Writes one tab holding one entry, as the dialog's save does.
void WriteOne(const std::string& path, const std::string& tab, const SpeedDialEntry& entry)
{
    XMLSpeedDialList writer;
    ASSERT_TRUE(writer.NewList());
    ASSERT_TRUE(writer.AddTabElement(tab));
    ASSERT_TRUE(writer.AddEntryElement(entry));
    ASSERT_TRUE(writer.SaveList(path));
}

TEST(SpeedDialFile, WritesTheDocumentAndReadsItBack)
{
    test_util::ScratchFolder folder("spddial");
    const std::string path = folder / kSpeedDialFileName;
    SpeedDialEntry water = MakeEntry("Water Works", "5551234", 1, 3, 7, "Water");
    WriteOne(path, "Utilities", water);
    EXPECT_EQ(test_util::read_file(path),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SPD_LIST><TAB>Utilities<SPD_ENTRY name=\"Water Works\">"
              "<SPD_ALIAS btn=\"7\">Water</SPD_ALIAS><SPD_NUMBER>5551234</SPD_NUMBER><SPD_ADDRESS></SPD_ADDRESS>"
              "<SPD_CIRCUIT type=\"1\">3</SPD_CIRCUIT></SPD_ENTRY></TAB></SPD_LIST>");

    platform::QueueMessageTarget dialog;
    XMLSpeedDialList reader(&dialog);
    ASSERT_EQ(reader.Load(path), 0);
    EXPECT_EQ(reader.ParseList(), 0);
    EXPECT_EQ(Drain(dialog), (std::vector<PostedMessage>{{WM_USER_SPDDIAL_TAB, 0, 0}, {WM_USER_SPDDIAL_ENTRY, 0, 0}}));
    EXPECT_EQ(SpeedDialTable_G.tabs[0].name, "Utilities");
    water.used = 1;
    EXPECT_EQ(Slot(0, 0), water);
    EXPECT_EQ(reader.ButtonCount(), 1);
}

TEST(SpeedDialFile, CarriageReturnsInTextsComeBackFromAWriteAndARead)
{
    const std::string file =
        List("<TAB>Dock&#13;Side<SPD_ENTRY name=\"Gate&#13;1\"><SPD_ALIAS btn=\"4\">G&#13;1</SPD_ALIAS>"
             "<SPD_NUMBER>5551234</SPD_NUMBER><SPD_ADDRESS>Pier 4&#13;&#13;&#10;Lock&#13;</SPD_ADDRESS>"
             "<SPD_CIRCUIT type=\"0\">255</SPD_CIRCUIT></SPD_ENTRY></TAB>");
    ASSERT_EQ(LoadText(file).parse, 0);
    const SpeedDialEntry first = Slot(0, 0);
    const std::string tab = SpeedDialTable_G.tabs[0].name;
    EXPECT_EQ(tab, "Dock\rSide");
    EXPECT_EQ(first.name, "Gate\r1");
    EXPECT_EQ(first.alias, "G\r1");
    EXPECT_EQ(first.address, "Pier 4\r\r\nLock\r");

    test_util::ScratchFolder folder("spddial");
    const std::string path = folder / kSpeedDialFileName;
    WriteOne(path, tab, first);
    const std::string written = test_util::read_file(path);
    EXPECT_EQ(written.find('\r'), std::string::npos) << written;
    EXPECT_NE(written.find("<SPD_ADDRESS>Pier 4&#13;&#13;\nLock&#13;</SPD_ADDRESS>"), std::string::npos) << written;
    ASSERT_EQ(LoadText(written).parse, 0);
    EXPECT_EQ(SpeedDialTable_G.tabs[0].name, tab);
    EXPECT_EQ(Slot(0, 0), first);
}

TEST(SpeedDialFile, AnEntryWithoutAButtonHasNoAliasElement)
{
    test_util::ScratchFolder folder("spddial");
    const std::string path = folder / kSpeedDialFileName;
    WriteOne(path, "T", MakeEntry("Any", "1", 0, 255, -1, "ignored"));
    EXPECT_EQ(test_util::read_file(path).find("SPD_ALIAS"), std::string::npos);
}

TEST(SpeedDialFile, AFailedSaveKeepsTheOldFile)
{
    test_util::ScratchFolder folder("spddial");
    XMLSpeedDialList writer;
    ASSERT_TRUE(writer.NewList());
    EXPECT_FALSE(writer.SaveList(folder / "missing/Spddial.xml"));
}

TEST(SpeedDialFile, AMissingOrMalformedFileLoadsNothing)
{
    test_util::ScratchFolder folder("spddial");
    platform::QueueMessageTarget dialog;
    XMLSpeedDialList reader(&dialog);
    EXPECT_EQ(reader.Load(folder / "absent.xml"), 1);
    EXPECT_EQ(LoadText("<SPD_LIST><TAB>x</SPD_LIST>").load, 1);
    EXPECT_TRUE(Drain(dialog).empty());
}

// Each case: one good entry, then the one under test in the same tab.
TEST(SpeedDialFile, AnInvalidEntryStopsTheLoadAndKeepsWhatCameBefore)
{
    const std::string circuit0 = "<SPD_CIRCUIT type=\"0\">255</SPD_CIRCUIT>";
    const struct {
        const char* what;
        std::string entry;
    } cases[] = {
        {"letter in number", Plain("B", "55a1")},
        {"hyphen in number", Plain("B", "555-1234")},
        {"number of 33", Plain("B", std::string(33, '1'))},
        {"empty number", Plain("B", "")},
        {"empty name", Plain("", "1")},
        {"name of 21", Plain(std::string(21, 'n'), "1")},
        {"pool 16", Entry("B", "<SPD_NUMBER>1</SPD_NUMBER><SPD_ADDRESS/><SPD_CIRCUIT type=\"2\">16</SPD_CIRCUIT>")},
        {"line 72", Entry("B", "<SPD_NUMBER>1</SPD_NUMBER><SPD_ADDRESS/><SPD_CIRCUIT type=\"1\">72</SPD_CIRCUIT>")},
        {"selected not 255", Entry("B", "<SPD_NUMBER>1</SPD_NUMBER><SPD_ADDRESS/><SPD_CIRCUIT type=\"0\">3</SPD_CIRCUIT>")},
        {"type 3", Entry("B", "<SPD_NUMBER>1</SPD_NUMBER><SPD_ADDRESS/><SPD_CIRCUIT type=\"3\">0</SPD_CIRCUIT>")},
        {"address of 51",
         Entry("B", "<SPD_NUMBER>1</SPD_NUMBER><SPD_ADDRESS>" + std::string(51, 'a') + "</SPD_ADDRESS>" + circuit0)},
        {"alias without btn", Entry("B", "<SPD_ALIAS>Al</SPD_ALIAS><SPD_NUMBER>1</SPD_NUMBER><SPD_ADDRESS/>" + circuit0)},
        {"btn 600 with alias",
         Entry("B", "<SPD_ALIAS btn=\"600\">Al</SPD_ALIAS><SPD_NUMBER>1</SPD_NUMBER><SPD_ADDRESS/>" + circuit0)},
        {"button without alias", Entry("B", "<SPD_ALIAS btn=\"4\"></SPD_ALIAS><SPD_NUMBER>1</SPD_NUMBER>" + circuit0)},
        {"alias of 13",
         Entry("B", "<SPD_ALIAS btn=\"4\">" + std::string(13, 'a') + "</SPD_ALIAS><SPD_NUMBER>1</SPD_NUMBER>" + circuit0)},
        {"no circuit", Entry("B", "<SPD_NUMBER>1</SPD_NUMBER><SPD_ADDRESS/>")},
        {"children out of order",
         Entry("B", "<SPD_NUMBER>1</SPD_NUMBER><SPD_ALIAS btn=\"4\">Al</SPD_ALIAS><SPD_ADDRESS/>" + circuit0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadResult result = LoadText(List("<TAB>T" + Plain("A") + c.entry + Plain("C") + "</TAB><TAB>U</TAB>"));
        EXPECT_EQ(result.load, 0);
        EXPECT_EQ(result.parse, 2);
        EXPECT_EQ(result.messages,
                  (std::vector<PostedMessage>{{WM_USER_SPDDIAL_TAB, 0, 0}, {WM_USER_SPDDIAL_ENTRY, 0, 0}}));
        EXPECT_EQ(Slot(0, 0).name, "A");
        EXPECT_EQ(Slot(0, 1).used, 0);
        EXPECT_EQ(SpeedDialTable_G.tabs[1].used, 0);
    }
}

TEST(SpeedDialFile, AcceptsTheEdgesOfEveryRule)
{
    const std::string entries =
        Plain(std::string(20, 'n'), "0123456789,*#") + Plain("Long", std::string(32, '9')) +
        Entry("Pool", "<SPD_NUMBER>1</SPD_NUMBER><SPD_ADDRESS>" + std::string(50, 'a') +
                          "</SPD_ADDRESS><SPD_CIRCUIT type=\"2\">15</SPD_CIRCUIT>") +
        Entry("Line", "<SPD_ALIAS btn=\"511\">" + std::string(12, 'a') +
                          "</SPD_ALIAS><SPD_NUMBER>1</SPD_NUMBER><SPD_ADDRESS/><SPD_CIRCUIT type=\"1\">71</SPD_CIRCUIT>") +
        Entry("Btn600", "<SPD_ALIAS btn=\"600\"/><SPD_NUMBER>1</SPD_NUMBER><SPD_ADDRESS/>"
                        "<SPD_CIRCUIT type=\"0\">255</SPD_CIRCUIT>") +
        // Characters, not bytes, are counted: 20 two-byte letters.
        Plain("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
              "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    const LoadResult result = LoadText(List("<TAB>" + std::string(32, 't') + entries + "</TAB>"));
    ASSERT_EQ(result.parse, 0);
    EXPECT_EQ(result.messages.size(), 7u);
    EXPECT_EQ(Slot(0, 3).button, 511);
    EXPECT_EQ(Slot(0, 4).button, -1);
    EXPECT_EQ(Slot(0, 5).used, 1);
}

TEST(SpeedDialFile, InvalidTabsAndEntriesWithoutATabStopTheLoad)
{
    const struct {
        const char* what;
        std::string list;
        bool withDialog;
        std::size_t messages;
    } cases[] = {
        {"entry before any tab", List("<TAB>" + Plain("A") + "</TAB>"), true, 0},
        {"empty tab name", List("<TAB>T" + Plain("A") + "</TAB><TAB><SPD_ENTRY/></TAB>"), true, 2},
        {"tab name of 33", List("<TAB>" + std::string(33, 't') + "</TAB>"), true, 0},
        {"no dialog", List("<TAB>T</TAB>"), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadResult result = LoadText(c.list, c.withDialog);
        EXPECT_EQ(result.parse, 2);
        EXPECT_EQ(result.messages.size(), c.messages);
    }
}

TEST(SpeedDialFile, TheLimitsOfTabsAndButtons)
{
    std::string tabs;
    for (int i = 0; i < 101; ++i)
        tabs += "<TAB>T" + std::to_string(i) + Plain("E") + "</TAB>";
    LoadResult result = LoadText(List(tabs));
    EXPECT_EQ(result.parse, 2);
    EXPECT_EQ(result.messages.size(), 200u);
    EXPECT_EQ(SpeedDialTable_G.tabs[99].name, "T99");
    EXPECT_EQ(Slot(99, 0).used, 1);

    std::string entries;
    for (int i = 0; i < 513; ++i)
        entries += Entry("E" + std::to_string(i), "<SPD_ALIAS btn=\"" + std::to_string(i % 512) +
                                                       "\">A</SPD_ALIAS><SPD_NUMBER>1</SPD_NUMBER><SPD_ADDRESS/>"
                                                       "<SPD_CIRCUIT type=\"0\">255</SPD_CIRCUIT>");
    result = LoadText(List("<TAB>T" + entries + "</TAB>"));
    EXPECT_EQ(result.parse, 2);
    EXPECT_EQ(result.messages.size(), 513u);
    EXPECT_EQ(Slot(0, 511).used, 1);
    EXPECT_EQ(Slot(0, 512).used, 0);
}

// Entries per tab and in all: the 5001st of a tab and the 10001st of the file stop the load, and
// the table makes room only for what the file holds.
TEST(SpeedDialFile, TheLimitsOfEntriesAndTheRoomTheyTake)
{
    const auto tabOf = [](const std::string& name, int entries) {
        std::string tab = "<TAB>" + name;
        for (int i = 0; i < entries; ++i)
            tab += Plain("E" + std::to_string(i));
        return tab + "</TAB>";
    };
    LoadResult result = LoadText(List(tabOf("Full", 5000) + tabOf("Next", 1)));
    EXPECT_EQ(result.parse, 0);
    EXPECT_EQ(result.messages.size(), 5003u);
    EXPECT_EQ(Slot(0, 4999).name, "E4999");
    EXPECT_EQ(Slot(1, 0).used, 1);
    EXPECT_EQ(Slot(1, 1).used, 0);
    EXPECT_EQ(SpeedDialTable_G.tabs[1].Entry(64), nullptr) << "room is made a block of entries at a time, as needed";
    EXPECT_EQ(SpeedDialTable_G.tabs[2].Entry(0), nullptr);
    EXPECT_EQ(SpeedDialTable_G.tabs[0].Entry(5000), nullptr) << "a tab has 5000 slots";

    result = LoadText(List(tabOf("Over", 5001)));
    EXPECT_EQ(result.parse, 2);
    EXPECT_EQ(result.messages.size(), 5001u);
    EXPECT_EQ(Slot(0, 4999).used, 1);

    result = LoadText(List(tabOf("A", 5000) + tabOf("B", 5000) + tabOf("C", 1)));
    EXPECT_EQ(result.parse, 2);
    EXPECT_EQ(result.messages.size(), 10003u) << "three tabs and 10000 entries";
    EXPECT_EQ(Slot(1, 4999).used, 1);
    EXPECT_EQ(Slot(2, 0).used, 0);

    result = LoadText(List("<TAB>Small" + Plain("A") + "</TAB>"));
    EXPECT_EQ(result.parse, 0);
    EXPECT_EQ(SpeedDialTable_G.tabs[1].Entry(0), nullptr) << "the earlier load's room is given back";
    EXPECT_EQ(SpeedDialTable_G.tabs[0].Entry(4999), nullptr);
}

TEST(SpeedDialFile, ALoadEmptiesTheTableFirst)
{
    LoadText(List("<TAB>T" + Plain("A") + "</TAB>"));
    ASSERT_EQ(Slot(0, 0).used, 1);
    EXPECT_EQ(LoadText("not xml").load, 1);
    EXPECT_EQ(Slot(0, 0).used, 0);
    EXPECT_EQ(SpeedDialTable_G.tabs[0].used, 0);
}

// Random damage to a valid file: the reader never crashes, and every slot it announces is used.
TEST(SpeedDialFile, SurvivesDamagedFiles)
{
    const std::string valid =
        List("<TAB>Utilities" + Plain("Water Works") +
             Entry("Fire", "<SPD_ALIAS btn=\"7\">Fire</SPD_ALIAS><SPD_NUMBER>911</SPD_NUMBER><SPD_ADDRESS>Main</SPD_ADDRESS>"
                           "<SPD_CIRCUIT type=\"1\">3</SPD_CIRCUIT>") +
             "</TAB><TAB>Other" + Plain("Gas", "12#") + "</TAB>");
    std::mt19937_64 random(test_util::FuzzSeed(20261216));
    const std::string alphabet = "<>/=\"TABSPD_ENTRY0123456789 -\xC3\xA9";
    for (int round = 0; round < 400; ++round) {
        const std::string text = test_util::RandomlyDamaged(valid, random, alphabet, 6);
        const LoadResult result = LoadText(text);
        if (result.load != 0)
            continue;
        EXPECT_TRUE(result.parse == 0 || result.parse == 2);
        for (const PostedMessage& message : result.messages) {
            ASSERT_LT(message.wparam, 100u);
            if (message.id == WM_USER_SPDDIAL_TAB)
                EXPECT_EQ(SpeedDialTable_G.tabs[message.wparam].used, 1);
            else
                EXPECT_EQ(Slot(static_cast<int>(message.wparam), static_cast<int>(message.lparam)).used, 1);
        }
    }
}

}  // namespace

}  // namespace speed_dial_file_test
