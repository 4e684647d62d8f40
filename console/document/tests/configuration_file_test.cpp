// The configuration file as a whole: its header block and check, the settings and the older
// sections, the summary list, the settings message at the end of reading, and the safe
// replacement of the file on disk.
#include "document_fixture.h"

#include "console/document/console_doc.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "console/services/misc_variables.h"
#include "support/stdiofileex.h"
#include "support/unit_id_list.h"
#include "testing/bytes.h"
#include "testing/scratch_folder.h"
#include "console/testing/console_variables.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace configuration_file_test {

namespace {

using Texts = DocumentTest::Texts;
using Misc = CMiscVariables;
using test_util::Crc32;
using test_util::folder_entries;
using test_util::read_file;

using ConfigurationFileTest = ConfigurationTest;

TEST_F(ConfigurationFileTest, HeaderCheckComparesProductVersionAndSizeWord)
{
    struct Case {
        Texts lines;
        bool valid;
    };
    // The valid cases show what may vary: the size line needs no more than its first word, may
    // lack numbers or hold negative ones, and a version of 007 passes like 001. A version of two
    // or four digits fails, as do an unknown product, a missing size line and a different warning
    // line.
    const Case cases[] = {
        {{kWarning, "", "[QVS 5550 CONSOLE]", "VERSION 001", "SIZE 0 0 1024 768", "NORMAL"}, true},
        {{kWarning, "", "[CORVANE TOUCH CONSOLE]", "VERSION 007", "SIZE 5 5 5 5", "NORMAL"}, true},
        {{kWarning, "", "[QVS 9700 CONSOLE]", "VERSION 001", "SIZE", "NORMAL"}, true},
        {{kWarning, "", "[QVS 9700 CONSOLE]", "VERSION 001", "SIZE -40 -8 -1 1050", "NORMAL"}, true},
        {{kWarning, "", "[QVS 9701 CONSOLE]", "VERSION 001", "SIZE 0 0 1024 768"}, false},
        {{kWarning, "", "[QVS 9700 CONSOLE]", "VERSION 01", "SIZE 0 0 1024 768"}, false},
        {{kWarning, "", "[QVS 9700 CONSOLE]", "VERSION 0010", "SIZE 0 0 1024 768"}, false},
        {{kWarning, "", "[QVS 9700 CONSOLE]", "VERSION 001", "NORMAL"}, false},
        {{kWarning, "", "[QVS 9700 CONSOLE]", "VERSION 001"}, false},
        {{";***** Warning *****", "", "[QVS 9700 CONSOLE]", "VERSION 001", "SIZE"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[2] + " / " + c.lines[3] + " / " + (c.lines.size() > 4 ? c.lines[4] : "(none)"));
        const std::string path = scratch / "header.cfg";
        WriteLines(path, c.lines);
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(path, CFile::modeRead | CFile::typeText));
        EXPECT_EQ(CConsoleDoc::CheckConfigurationHeader(file), c.valid);
        std::string next;
        if (c.valid) {
            EXPECT_TRUE(file.ReadString(next) && next == "NORMAL") << "the file stays after the five lines";
        }
    }
}

TEST_F(ConfigurationFileTest, DefaultsAreWrittenByteForByte)
{
    document.SetDefaultSettings();
    const std::string bytes = Written();
    // Size and checksum pin every byte, the mark included; the line checks that follow help to
    // find where a difference lies.
    EXPECT_EQ(bytes.size(), 5294u);
    EXPECT_EQ(Crc32(bytes), 0x7FE4491Cu);
    const Texts lines = Lines(bytes.substr(2));
    ASSERT_EQ(lines.size(), 135u);
    EXPECT_EQ(Texts(lines.begin(), lines.begin() + 9),
              (Texts{kWarning, "", "[QVS 9700 CONSOLE]", "VERSION 001", "SIZE 10 20 810 620", "NORMAL", "", "",
                     "[MENU_ITEMS_SIZE_0 - 1500]"}));
    // Section gives the header line first, so its values stand at index 1, and it gives nothing at
    // all for a section that is not in the file.
    EXPECT_EQ(Section(lines, "[MULTIPLE_TAB_WINDOW_COL_0 - 2000]")[1], "16711680");
    EXPECT_EQ(Section(lines, "[ACTIVITY_LOG_SETTING_1 - 1751]")[1], "207 58 60 46 60 60 60");
    EXPECT_EQ(Texts(lines.end() - 3, lines.end()), (Texts{"[SELECT_CHAN_VOLUME_SETTING_0 - 3125]", "15", ""}));
    EXPECT_TRUE(Section(lines, "[DIAL_LIST_COLUMNS_WIDTH_2 - 2702]").empty()) << "no speed-dial dialog";

    // With the dialog, its widths follow the last colour; they are taken from its list first.
    services.paging.speedDialAnswer = &speedDial;
    // The defaults are set again now that the dialog is there to receive its widths.
    document.SetDefaultSettings();
    Texts withDialog = WrittenLines();
    const auto last = std::find(withDialog.begin(), withDialog.end(), "[FIRE_AMP_BACKGROUND_COL_0 - 5175]");
    ASSERT_NE(last, withDialog.end());
    // Widths are written as two hexadecimal digits each: 19 18 0A 1E 0A is 25, 24, 10, 30 and 10.
    EXPECT_EQ(Texts(last + 2, last + 5), (Texts{"[DIAL_LIST_COLUMNS_WIDTH_2 - 2702]", "19 18 0A 1E 0A", "[TIME_FORMAT_SETTING_0 - 2850]"}));
    // Writing asks the list for its present widths, so these replace the defaults without any
    // other call: 40 is written as 28 and 20 as 14.
    speedDial.listColumnWidths = {40, 20, 5, 30, 5};
    EXPECT_EQ(Section(WrittenLines(), "[DIAL_LIST_COLUMNS_WIDTH_2 - 2702]")[1], "28 14 05 1E 05");
}

TEST_F(ConfigurationFileTest, WritingNeedsTheMainFrame)
{
    services.shell.getMainWindowPlacementAnswer = std::nullopt;
    EXPECT_FALSE(document.WriteConfiguration(Path()));
    // The write must give up before it creates anything, a temporary file included.
    EXPECT_TRUE(folder_entries(scratch.path()).empty());

    services.shell.getMainWindowPlacementAnswer = MainWindowPlacement{{-8, -8, 1288, 1032}, true};
    const Texts lines = WrittenLines();
    EXPECT_EQ(Texts(lines.begin() + 4, lines.begin() + 6), (Texts{"SIZE -8 -8 1288 1032", "MAXIMIZED"}));
}

// Every setting and colour, a summary list and two channels go through a file and back.
TEST_F(ConfigurationFileTest, EverySettingComesBackFromTheFile)
{
    services.paging.speedDialAnswer = &speedDial;
    document.SetDefaultSettings();
    const std::string defaults = Written();

    SetEverySetting();
    EnabledChannel(3).m_volume = 9;
    EnabledChannel(120);
    SummaryListRecord().AddChannel(120);
    SummaryListRecord().AddChannel(3);
    const std::string changed = Written();
    // Without a difference between the two files the comparisons below would hold even if reading
    // did nothing.
    ASSERT_NE(changed, defaults);

    // The settings go back to their defaults, so that afterwards they can only come from the file.
    document.SetDefaultSettings();
    // Compares from the first settings section on, because the channel sections and the summary
    // list, which setting defaults does not undo, stand before it.
    const auto settings = [](const Texts& lines) {
        return Texts(std::find(lines.begin(), lines.end(), "[MENU_ITEMS_SIZE_0 - 1500]"), lines.end());
    };
    EXPECT_EQ(settings(WrittenLines()), settings(Lines(defaults.substr(2)))) << "the defaults cover every setting";
    // The channel and the list are put back by hand, so the volume 9 and the order 120, 3 also
    // have to come from the file.
    EnabledChannel(3).m_volume = 0;
    SummaryListRecord().RemoveAllChannels();
    const std::string path = scratch / "changed.cfg";
    test_util::write_file(path, changed);
    ReadFile(path);
    EXPECT_EQ(Written(), changed);
    EXPECT_FALSE(ConfigNeedsUpgrade_G);
}

TEST_F(ConfigurationFileTest, ReadingSettingsAndOlderSections)
{
    // upgrade is the flag expected after the read. Older section codes set it, and so does the
    // withdrawn code 550, which also uses up the next line: that line is the header of the call
    // LED delay, so the delay stays 0. The unknown code 4242 costs only its own line, and the
    // delay after it is read as 3.
    struct Case {
        Texts lines;
        std::function<void()> expect;
        bool upgrade = false;
    };
    // A header with a name of 81 characters is not recognised, so the grid step keeps its 2.
    // ANY_NAME_3 with the same code is read, because the code and not the name chooses the
    // section.
    const std::string longName(81, 'N');
    // The older grant tone section has its values translated: 2 is read as 0, 0 as 2 and 7 as 1.
    // The older width section runs its hexadecimal digits together, so 1a2B3c4D5e is 26, 43, 60,
    // 77 and 94, and with one digit missing the defaults stay. The newer one puts spaces between
    // the widths, and three of them instead of five also leave the defaults.
    const Case cases[] = {
        {{"[GRANT_TONE_VOLUME_SETTING_0 - 2925]", "2"}, [] { EXPECT_EQ(Misc::m_iGrantToneVolume, 0); }, true},
        {{"[GRANT_TONE_VOLUME_SETTING_0 - 2925]", "7"}, [] { EXPECT_EQ(Misc::m_iGrantToneVolume, 1); }, true},
        {{"[GRANT_TONE_VOLUME_SETTING_0 - 2925]", "0"}, [] { EXPECT_EQ(Misc::m_iGrantToneVolume, 2); }, true},
        {{"[DIAL_LIST_COLUMNS_WIDTH_1 - 2701]", "1a2B3c4D5e"},
         [&] { EXPECT_EQ(speedDial.listColumnWidths, (SpeedDialColumnWidths{26, 43, 60, 77, 94})); }, true},
        {{"[DIAL_LIST_COLUMNS_WIDTH_1 - 2701]", "1a2B3c4D5"},
         [&] { EXPECT_EQ(speedDial.listColumnWidths, (SpeedDialColumnWidths{25, 24, 10, 30, 10})); }, true},
        {{"[DIAL_LIST_COLUMNS_WIDTH_2 - 2702]", "1E 14 0a 0A 28"},
         [&] { EXPECT_EQ(speedDial.listColumnWidths, (SpeedDialColumnWidths{30, 20, 10, 10, 40})); }},
        {{"[DIAL_LIST_COLUMNS_WIDTH_2 - 2702]", "1E 14 0A"},
         [&] { EXPECT_EQ(speedDial.columnWidths, (SpeedDialColumnWidths{25, 24, 10, 30, 10})); }},
        {{"[ACTIVITY_LOG_SETTING_0 - 1750]", "1 2 3 4 5 6"},
         [] {
             // The older section has one number fewer: the tabs and five widths are read, and the
             // sixth width keeps its default of 60.
             EXPECT_EQ(Misc::m_wActLogTabs, 1);
             EXPECT_EQ(Misc::m_wActLogColumnWidths, (std::array<std::uint16_t, 6>{2, 3, 4, 5, 6, 60}));
         },
         true},
        {{"[ACTIVITY_LOG_SETTING_1 - 1751]", "1 2 3 4 5 6"}, [] { EXPECT_EQ(Misc::m_wActLogTabs, 207); }},
        {{"[ACTIVITY_LOG_SETTING_1 - 1751]", "65537 2 3 4 5 6 7"},
         [] {
             // A number too large for its field keeps its low bits: 65537 is 0x10001 and leaves 1
             // in 16 bits, just as the microphone's 261 leaves 5 in a byte.
             EXPECT_EQ(Misc::m_wActLogTabs, 1);
             EXPECT_EQ(Misc::m_wActLogColumnWidths, (std::array<std::uint16_t, 6>{2, 3, 4, 5, 6, 7}));
         }},
        {{"[GOOSENECK_MIC_SENSITIVITY_0 - 3025]", "261"}, [] { EXPECT_EQ(Misc::m_byGooseneckMicSensitivity, 5); }},
        {{"[ANY_NAME_3 - 1525]", "6"}, [&] { EXPECT_EQ(services.shell.getGridStepAnswer, 6); }},
        {{"[" + longName + " - 1525]", "6"}, [&] { EXPECT_EQ(services.shell.getGridStepAnswer, 2); }},
        {{"[UNKNOWN_0 - 4242]", "[CALL_LED_DELAY_0 - 1625]", "3"}, [] { EXPECT_EQ(Misc::m_iCallLedDelay, 3); }},
        {{"[WITHDRAWN_0 - 550]", "[CALL_LED_DELAY_0 - 1625]", "3"}, [] { EXPECT_EQ(Misc::m_iCallLedDelay, 0); }, true},
        {{"[PATCH_ZOOM_0 - 1575]", "abc"}, [&] { EXPECT_EQ(services.objectViews.getPatchZoomAnswer, 100); }},
        {{"[EMERG_CHAN_VOLUME_SETTING_0 - 2975]", "abc"}, [] { EXPECT_EQ(Misc::m_iEmergChanVolume, 15); }},
        {{"[SHOW_TOOLTIPS_0 - 1600]", "0x0"}, [] { EXPECT_FALSE(Misc::m_bShowTooltips); }},
        {{"[LAST_PTT_ID_0 - 1650]", "7"}, [] { EXPECT_EQ(UnitIdListMax_G, 7); }},
        {{"[CHAN_TEXT_SEL_COL_0 - 2150]", "4294967295"}, [] { EXPECT_EQ(Misc::m_crChanTextSel, 0xFFFFFFFFu); }},
        {{"[MENU_ITEMS_SIZE_0 - 1500]", "0"},
         [&] {
             // Zero is taken as a size like any other, and reading it must also reload the menu
             // images.
             EXPECT_EQ(Misc::m_iMenuItemSize, 0);
             EXPECT_TRUE(Called("ReloadMenuImages()"));
         }},
        {{"[RECEIVER_COLUMN_0 - 1825]", "3"},
         [&] {
             EXPECT_EQ(Misc::m_iReceiverColumn, 3);
             EXPECT_TRUE(Called("UpdatePageObjects(0, 135, 3, -1)"));
         }},
    };
    services.paging.speedDialAnswer = &speedDial;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[0] + " " + c.lines[1]);
        // Every case starts from the same values, so no check can be met by what an earlier case
        // left behind.
        ResetConsoleVariables();
        document.SetDefaultSettings();
        // Setting the defaults logs calls too, and these could satisfy the checks with Called.
        services.log.Clear();
        Read(c.lines);
        c.expect();
        EXPECT_EQ(ConfigNeedsUpgrade_G, c.upgrade);
        // Drops the settings message that each read ends with.
        link.Take();
    }

    // Without the speed-dial dialog its widths are not read.
    services.paging.speedDialAnswer = nullptr;
    document.SetDefaultSettings();
    Read({"[DIAL_LIST_COLUMNS_WIDTH_2 - 2702]", "1E 14 0A 0A 28", "[DIAL_LIST_COLUMNS_WIDTH_1 - 2701]", "1a2B3c4D5e"});
    EXPECT_EQ(speedDial.columnWidths, (SpeedDialColumnWidths{25, 24, 10, 30, 10}));
}

TEST_F(ConfigurationFileTest, HeaderBlockGivesTheWindowsRectangleAndState)
{
    // The numbers may be negative or hexadecimal: 0x12C is 300.
    Read({kWarning, "", "[QVS 9700 CONSOLE]", "VERSION 001", "SIZE 1 -2 0x12C 400", "MAXIMIZED"});
    EXPECT_EQ(document.GetWindowStateRead().rectangle, (ScreenRect{1, -2, 300, 400}));
    EXPECT_EQ(document.GetWindowStateRead().state, "MAXIMIZED");

    // Three numbers make no rectangle. The one from the first read must be gone as well, while the
    // state line is still taken.
    Read({kWarning, "", "[CORVANE TOUCH CONSOLE]", "VERSION 001", "SIZE 1 2 3", "NORMAL"});
    EXPECT_FALSE(document.GetWindowStateRead().rectangle.has_value());
    EXPECT_EQ(document.GetWindowStateRead().state, "NORMAL");
}

// The section of a channel that does not exist is passed over up to the end of its first alias
// block; what follows is read again.
TEST_F(ConfigurationFileTest, SectionOfAMissingChannelIsPassedOver)
{
    for (const char* index : {"3", "x"}) {
        SCOPED_TRACE(index);
        // Channel 0 exists, so an index of x taken for 0 would find a record and the section would
        // not be passed over.
        Channel(0);
        ResetConsoleVariables();
        // The end mark of the interface alias block ends the passage that is skipped, so the delay
        // of 4 behind it is read.
        Read({"[CHANNEL_DATABASE_OBJECT_6 - 2731]", index, "1 8", "[BEGIN_CHAN_ALIAS_0 - 5200]",
              "[CALL_LED_DELAY_0 - 1625]", "9", "[END_CHAN_IF_ALIAS_0 - 2775]", "[CALL_LED_DELAY_0 - 1625]", "4"});
        EXPECT_EQ(Misc::m_iCallLedDelay, 4);
        EXPECT_FALSE(ConfigNeedsUpgrade_G);
    }
    Read({"[CHANNEL_DATABASE_OBJECT_5 - 2730]", "3", "[END_CHAN_IF_ALIAS_0 - 2775]"});
    EXPECT_TRUE(ConfigNeedsUpgrade_G) << "an older version asks for a rewrite";
}

TEST_F(ConfigurationFileTest, SummaryListSection)
{
    EnabledChannel(5);
    EnabledChannel(7);
    EnabledChannel(9);
    Channel(8);  // not enabled
    // Channel 9 is on the list beforehand and not in the file; the count of 2 after the first read
    // shows that the section replaces the list.
    SummaryListRecord().AddChannel(9);

    Read({"[SUMMARY_LIST_CHANNELS_0 - 3150]", "5 x 7"});
    EXPECT_EQ(SummaryListRecord().GetChannelCount(), 2u);
    EXPECT_TRUE(SummaryListRecord().ContainsChannel(5) && SummaryListRecord().ContainsChannel(7));
    EXPECT_TRUE(Messages().empty());

    // Channel 8 is disabled, 6 does not exist and the second 5 is already listed. Together they
    // give one message, whereas the x gave none in the read above.
    Read({"[SUMMARY_LIST_CHANNELS_0 - 3150]", "5 7 8 6 5 x"});
    EXPECT_EQ(SummaryListRecord().GetChannelCount(), 2u) << "missing, disabled and listed channels are not added";
    EXPECT_EQ(Messages(), Texts{"294"});

    SummaryListRecord().RemoveAllChannels();
    // The indexes are out of order on purpose of the check below: the list is written in the order
    // of adding, not sorted.
    for (int index : {17, 3, 64})
        SummaryListRecord().AddChannelRecord(&EnabledChannel(index));
    const Texts lines = WrittenLines();
    EXPECT_EQ(Section(lines, "[SUMMARY_LIST_CHANNELS_0 - 3150]")[1], "17 3 64");

    // Without the record the section's line is passed over.
    SummaryListRecord().SetDefined(false);
    // The line passed over is here itself a section header, so its number is never looked for and
    // the delay stays 0.
    Read({"[SUMMARY_LIST_CHANNELS_0 - 3150]", "[CALL_LED_DELAY_0 - 1625]", "3"});
    EXPECT_EQ(Misc::m_iCallLedDelay, 0);
}

TEST_F(ConfigurationFileTest, ReadingEndsWithOneSettingsMessage)
{
    Read({"[TIME_FORMAT_SETTING_0 - 2850]", "0", "[GRANT_TONE_VOLUME_SETTING_1 - 2926]", "2",
          "[PAGING_TONE_VOLUME_SETTING_0 - 2950]", "3", "[EMERG_CHAN_VOLUME_SETTING_0 - 2975]", "255",
          "[SELECT_CHAN_VOLUME_SETTING_0 - 3125]", "300", "[CALL_DIR_RX_VOLUME_SETTING_0 - 2875]", "7",
          "[CALL_DIR_TX_VOLUME_SETTING_0 - 2900]", "9", "[OVERRIDE_TONE_VOLUME_SETTING_0 - 3175]", "0",
          "[PARALLEL_OP_PAGING_TONE_FB_SETTING_0 - 3200]", "1"});
    // After the first two bytes come the nine settings in the order of the lines above, one byte
    // each. 300 does not fit a byte and keeps its low part, 300 - 256 = 44, which is 0x2C.
    EXPECT_EQ(link.Take(), (std::vector<std::vector<std::uint8_t>>{
                               {0x40, 0x09, 0x00, 0x02, 0x03, 0xFF, 0x2C, 0x07, 0x09, 0x00, 0x01}}));
    EXPECT_FALSE(document.IsReading());

    // A file cut inside a section still ends with the message.
    Read({"[TIME_FORMAT_SETTING_0 - 2850]"});
    EXPECT_EQ(link.Take().size(), 1u);
}

TEST_F(ConfigurationFileTest, ShortcutNamesFollowTheCaptions)
{
    // One caption for each thing that can happen to the key in brackets: F9 is replaced by Ctrl+T,
    // F4 is added where there was none, and Ctrl+H is removed because the command has no shortcut
    // name.
    services.shell.captions = {{ID_VIEW_TOOLBAR, "ToolBar [F9]"},
                               {ID_VIEW_ACTIVITY_LOG, "Activity Log"},
                               {ID_VIEW_PAGE_HISTORY, "Page History [Ctrl+H]"}};
    services.shell.shortcutNames = {{ID_VIEW_TOOLBAR, "Ctrl+T"}, {ID_VIEW_ACTIVITY_LOG, "F4"}};
    document.ApplyShortcutTexts();
    EXPECT_EQ(services.shell.captions, (std::map<unsigned, std::string>{{ID_VIEW_TOOLBAR, "ToolBar [Ctrl+T]"},
                                                                        {ID_VIEW_ACTIVITY_LOG, "Activity Log [F4]"},
                                                                        {ID_VIEW_PAGE_HISTORY, "Page History"}}));
    // The table has to be loaded before any caption is touched.
    EXPECT_EQ(services.log.Calls().front(), "LoadShortcutTable()");
}

// --- The file on disk is replaced whole or not at all.

TEST_F(ConfigurationFileTest, ReadOnlyFileIsNotReplaced)
{
    test_util::write_file(Path(), "old");
    // This takes write permission from the file but not from its folder, where a new file could
    // still be renamed over it, so the refusal has to come from a look at the file itself. Root
    // passes ordinary permission checks, which is why the test holds for root too.
    ASSERT_EQ(::chmod(Path().c_str(), 0444), 0);
    EXPECT_FALSE(document.WriteConfiguration(Path()));  // whoever runs the test, root included
    EXPECT_EQ(read_file(Path()), "old");
    EXPECT_EQ(folder_entries(scratch.path()), Texts{"console.cfg"});
}

TEST_F(ConfigurationFileTest, WriteFailingMidwayKeepsTheOldFile)
{
    test_util::write_file(Path(), "old");
    // The size limit below applies to a whole process, so it is set in a child and the test's own
    // process keeps writing freely.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // No file may grow past 4096 bytes, less than the 5294 that the defaults take above, so
        // the write breaks off midway. With SIGXFSZ ignored it fails with an error instead of
        // ending the child, and _exit leaves without the test framework's own clean-up.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(document.WriteConfiguration(Path()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the write answers false";
    EXPECT_EQ(read_file(Path()), "old");
    // The partly written file must be gone as well.
    EXPECT_EQ(folder_entries(scratch.path()), Texts{"console.cfg"});
}

TEST_F(ConfigurationFileTest, KilledWriterLeavesTheOldOrTheNewFile)
{
    // Written before the channels exist, so it differs from the newer file, which gets a section
    // for each of the 128 channels and takes longer to write.
    const std::string older = Written();
    for (int index = 0; index < 128; ++index)
        Channel(index);
    const auto start = std::chrono::steady_clock::now();
    // One complete write is timed here, and its duration is the measure RunKilledRounds gets for
    // its 50 rounds.
    const std::string newer = Written();
    const auto writeTime = std::chrono::steady_clock::now() - start;
    ASSERT_NE(older, newer);

    // The first function puts the older file back, the second is the write that gets killed, and
    // the third accepts the whole older or the whole newer contents and nothing between them.
    RunKilledRounds(
        50, writeTime, [&] { test_util::write_file(Path(), older); }, [&] { document.WriteConfiguration(Path()); },
        [&](int round) {
            const std::string found = read_file(Path());
            ASSERT_TRUE(found == older || found == newer) << "round " << round << ": " << found.size() << " bytes";
        });
}

}  // namespace

}  // namespace configuration_file_test
