// The speed-dial dialog as the operator and the central processor drive it: the lists loaded from
// and saved to the speed-dial file, the entries' circuits and their buttons' records, dialling
// and its result, the editing that only the layout mode offers, and the entry and tab editors.
#include "console/channel/custom_keypad_dialog.h"
#include "console/channel/popup_frame.h"
#include "console/messages/caller_id_messages.h"
#include "console/paging/paging_strings.h"
#include "console/paging/speed_dial_dlg.h"
#include "console/paging/speed_dial_edit_dlgs.h"
#include "console/paging/speed_dial_rules.h"
#include "console/paging/tests/speed_dial_editing.h"
#include "console/paging/tests/speed_dial_entries.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/shell/dialog_strings.h"
#include "console/testing/console_folders.h"
#include "console/testing/console_variables.h"
#include "console/testing/recording_link.h"
#include "console/testing/recording_services.h"
#include "support/data_management_tools.h"
#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exclistctrl.h"
#include "support/widgets/messageboxdlg.h"
#include "support/widgets/programdialogs.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QValidator>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace speed_dial_dlg_test {

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

// The texts, records and folders the dialog reads when it is made: set before the fixture's
// dialog is.
struct SpeedDialWorld {
    explicit SpeedDialWorld(bool layoutMode)
    {
        ResetConsoleVariables();
        data_folders_detail::reset();
        std::filesystem::create_directories(root.path() / "Kestrova/QVS 9700/Config/Dispatch_Console");
        LoadConsoleStrings();
        LoadDialogStrings();
        LoadPagingStrings();
        SysResDb_G.BuildDefaultRecords();
        LayoutReconfigMode_G = layoutMode;
    }
    ~SpeedDialWorld()
    {
        SysResDb_G.RemoveAllRecords();
        data_folders_detail::reset();
        ResetConsoleVariables();
    }
    test_util::ScratchFolder root{"qvs-speed-dial"};
    ScopedConsoleFolders folders{root.path()};
};

class SpeedDialDlgTest : public ::testing::Test {
protected:
    explicit SpeedDialDlgTest(bool layoutMode = true) : world(layoutMode)
    {
        services.paging.speedDialAnswer = &dialog;
    }

    std::string Path() const { return SpeedDialFilePath(); }
    bool Enabled(int id) { return FindControl(dialog, id)->isEnabled(); }
    // Line `line` defined, named, and shown on a page or not.
    void DefineLine(int line, bool shown)
    {
        PageObjectDbase* record = SysResDb_G.FindRecord(KIND_TELEPHONE, line);
        record->SetDefined(true);
        record->SetName("Line " + std::to_string(line));
        if (shown)
            record->AddView();
    }
    void Load(const std::string& text)
    {
        test_util::write_file(Path(), text);
        dialog.LoadSpeedDialList();
    }
    QStringList Row(int tab, int row)
    {
        QStringList texts;
        for (int column = 0; column < 5; ++column)
            texts << dialog.TabList(tab)->GetItemText(row, column);
        return texts;
    }

    SpeedDialWorld world;
    RecordingServices services;
    RecordingMsgLink link;
    SpdDialDlg dialog;
};

const std::string kWaterWorksFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SPD_LIST><TAB>Utilities<SPD_ENTRY name=\"Water Works\">"
    "<SPD_ALIAS btn=\"7\">Water</SPD_ALIAS><SPD_NUMBER>5551234</SPD_NUMBER><SPD_ADDRESS></SPD_ADDRESS>"
    "<SPD_CIRCUIT type=\"1\">3</SPD_CIRCUIT></SPD_ENTRY></TAB></SPD_LIST>";

TEST_F(SpeedDialDlgTest, SaveWritesTheListsAndALoadBringsThemBack)
{
    DefineLine(3, true);
    dialog.InsertTab("Utilities");
    dialog.AddEntry(MakeEntry("Water Works", "5551234", 1, 3, 7, "Water"));
    ASSERT_TRUE(dialog.SaveSpeedDialFile());
    EXPECT_EQ(test_util::read_file(Path()), kWaterWorksFile);
    EXPECT_NE(SysResDb_G.FindRecord(KIND_SPEED_DIAL, 7), nullptr) << "the button's record";

    // A second tab, sorted rows, and the load of what was saved.
    dialog.InsertTab("Doctors");
    dialog.AddEntry(MakeEntry("Zed", "9", 0, 255));
    dialog.AddEntry(MakeEntry("Abe", "1,2", 0, 255));
    ASSERT_TRUE(dialog.SaveSpeedDialFile());
    dialog.LoadSpeedDialList();
    EXPECT_EQ(dialog.LoadResult(), 0);
    EXPECT_TRUE(dialog.IsLoaded());
    ASSERT_EQ(dialog.TabCount(), 2);
    EXPECT_EQ(dialog.CurrentTab(), 0);
    EXPECT_EQ(Row(0, 0), (QStringList{"Water Works", "5551234", "Line 3", "", "Water"}));
    EXPECT_EQ(dialog.EntryAt(0, 0), [] {
        SpeedDialEntry entry = MakeEntry("Water Works", "5551234", 1, 3, 7, "Water");
        entry.used = 1;
        return entry;
    }());
    EXPECT_EQ(Row(1, 0)[0], "Abe");
    EXPECT_EQ(Row(1, 1)[0], "Zed");
    EXPECT_EQ(dialog.EntryCount(), 3);
    EXPECT_EQ(SysResDb_G.FindRecord(KIND_SPEED_DIAL, 7)->GetName(), "Water");
    EXPECT_TRUE(dialog.IsButtonUsed(7));
    EXPECT_EQ(dialog.FindFreeButton(), 0);
    int tab = -1;
    EXPECT_EQ(dialog.FindEntryByButton(7, tab), 0);
    EXPECT_EQ(tab, 0);
    EXPECT_EQ(dialog.FindEntryByButton(8, tab), -1);
    EXPECT_EQ(tab, -1);
}

// What the editors take, a save and a load give back: each text pasted as a tab's title and as
// an entry's name, address and alias comes back in its tab and in its row, with the tabs around
// it whole. A title, a name or an alias must not be empty, and a text with "&" cannot be pasted:
// the editor keeps OK disabled.
TEST_F(SpeedDialDlgTest, WhatTheEditorsTakeASaveAndALoadGiveBack)
{
    const struct {
        const char* what;
        QString text;
        bool taken;
    } cases[] = {
        {"a blank", " ", true},
        {"blanks only", "    ", true},
        {"blanks at either end", "  Fire 2  ", true},
        {"a carriage return", "Dock\rSide", true},
        {"a line feed", "Dock\nSide", true},
        {"CR LF only", "\r\n", true},
        {"a tab", "\t", true},
        {"a tab between words", "Gate\t4", true},
        {"blanks and line ends", " \r\n\t ", true},
        {"non-ASCII", QString::fromUtf8("Z\xC3\xBCrich \xE2\x98\x8E"), true},
        {"empty", "", false},
        {"an ampersand", "A&B", false},
    };
    const QString police = "Police";
    ASSERT_TRUE(InsertTabInEditor(dialog, police));
    ASSERT_TRUE(InsertEntryInEditor(dialog, "Desk", "1", "Main St", police));
    std::vector<ShownTab> expected{{"Police", {MakeEntry("Desk", "1", 0, 255, 0, "Police")}}};
    expected.back().entries.back().address = "Main St";
    int button = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = c.text.toStdString();
        if (!c.taken) {
            EXPECT_FALSE(InsertTabInEditor(dialog, c.text)) << "OK stays disabled";
            EXPECT_FALSE(InsertEntryInEditor(dialog, c.text, "9", c.text, c.text)) << "OK stays disabled";
            continue;
        }
        ASSERT_TRUE(InsertTabInEditor(dialog, c.text));
        // The entry named by the text, and one that sorts after it.
        ASSERT_TRUE(InsertEntryInEditor(dialog, c.text, "2", c.text, c.text));
        ASSERT_TRUE(InsertEntryInEditor(dialog, "zzz", "3", c.text));
        SpeedDialEntry named = MakeEntry(text, "2", 0, 255, button++, text);
        named.address = text;
        SpeedDialEntry last = MakeEntry("zzz", "3", 0, 255);
        last.address = text;
        expected.push_back({text, {named, last}});
    }
    ASSERT_TRUE(InsertTabInEditor(dialog, "Fire"));
    ASSERT_TRUE(InsertEntryInEditor(dialog, "Station", "4", ""));
    expected.push_back({"Fire", {MakeEntry("Station", "4", 0, 255)}});
    for (ShownTab& tab : expected)
        for (SpeedDialEntry& entry : tab.entries)
            entry.used = 1;
    ASSERT_EQ(Shown(dialog), expected) << "the editors took every text as it was pasted";

    ASSERT_TRUE(dialog.SaveSpeedDialFile());
    dialog.LoadSpeedDialList();
    EXPECT_EQ(dialog.LoadResult(), 0);
    EXPECT_EQ(Shown(dialog), expected);
}

TEST_F(SpeedDialDlgTest, ALoadStoppedByAnInvalidEntryKeepsWhatCameBefore)
{
    const std::string good = "<SPD_ENTRY name=\"Good\"><SPD_NUMBER>1</SPD_NUMBER><SPD_ADDRESS/>"
                             "<SPD_CIRCUIT type=\"0\">255</SPD_CIRCUIT></SPD_ENTRY>";
    const auto entry = [](const std::string& inner) { return "<SPD_ENTRY name=\"Bad\">" + inner + "</SPD_ENTRY>"; };
    const std::string address51(51, 'a');
    const struct {
        const char* what;
        std::string bad;
    } cases[] = {
        {"a letter in the number",
         entry("<SPD_NUMBER>55a1</SPD_NUMBER><SPD_ADDRESS/><SPD_CIRCUIT type=\"0\">255</SPD_CIRCUIT>")},
        {"pool 16", entry("<SPD_NUMBER>1</SPD_NUMBER><SPD_ADDRESS/><SPD_CIRCUIT type=\"2\">16</SPD_CIRCUIT>")},
        {"an address of 51", entry("<SPD_NUMBER>1</SPD_NUMBER><SPD_ADDRESS>" + address51 +
                                   "</SPD_ADDRESS><SPD_CIRCUIT type=\"0\">255</SPD_CIRCUIT>")},
        {"an alias without btn", entry("<SPD_ALIAS>X</SPD_ALIAS><SPD_NUMBER>1</SPD_NUMBER><SPD_ADDRESS/>"
                                       "<SPD_CIRCUIT type=\"0\">255</SPD_CIRCUIT>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Load("<SPD_LIST><TAB>One" + good + c.bad + good + "</TAB><TAB>Two</TAB></SPD_LIST>");
        EXPECT_EQ(dialog.LoadResult(), 2);
        EXPECT_FALSE(dialog.IsLoaded());
        ASSERT_EQ(dialog.TabCount(), 1) << "nothing after the stop";
        EXPECT_EQ(dialog.TabList(0)->GetItemCount(), 1);
        EXPECT_EQ(dialog.EntryCount(), 1);
    }

    // The 513th entry with a button stops the load; the 512 before it keep their records.
    std::string many = "<SPD_LIST><TAB>Buttons";
    for (int button = 0; button <= 512; ++button) {
        many += "<SPD_ENTRY name=\"E" + std::to_string(button) + "\"><SPD_ALIAS btn=\"" +
                std::to_string(button % 512) + "\">A</SPD_ALIAS><SPD_NUMBER>1</SPD_NUMBER><SPD_ADDRESS/>"
                "<SPD_CIRCUIT type=\"0\">255</SPD_CIRCUIT></SPD_ENTRY>";
    }
    Load(many + "</TAB></SPD_LIST>");
    EXPECT_EQ(dialog.LoadResult(), 2);
    EXPECT_EQ(dialog.EntryCount(), 512);
    EXPECT_EQ(dialog.FindFreeButton(), -1);
    EXPECT_NE(SysResDb_G.FindRecord(KIND_SPEED_DIAL, 511), nullptr);

    // A missing file: nothing, and an empty dialog.
    std::filesystem::remove(Path());
    dialog.LoadSpeedDialList();
    EXPECT_EQ(dialog.LoadResult(), 1);
    EXPECT_EQ(dialog.TabCount(), 0);
    EXPECT_EQ(SysResDb_G.FindRecord(KIND_SPEED_DIAL, 0), nullptr) << "the old records went with the load";
}

TEST_F(SpeedDialDlgTest, TheLoadRunsBehindTheLoadingDialog)
{
    QString shownText;
    struct Watch : QObject {
        QString* text;
        bool eventFilter(QObject* object, QEvent* event) override
        {
            if (event->type() == QEvent::Show && object->inherits("LoadingConfig"))
                *text = FindControl<QLabel>(*static_cast<QWidget*>(object), 1686)->text();
            return false;
        }
    } watch;
    watch.text = &shownText;
    qApp->installEventFilter(&watch);
    Load(kWaterWorksFile);
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(shownText, "Currently loading the Speed Dial Configuration file.");
    EXPECT_EQ(dialog.LoadResult(), 0);
    EXPECT_EQ(dialog.TabList(0)->GetItemCount(), 1);
    EXPECT_EQ(dialog.TabList(0)->currentIndex().row(), 0) << "the first row of every tab is selected";
}

TEST_F(SpeedDialDlgTest, DialSendsTheNumberAndWaitsForTheResult)
{
    DefineLine(3, true);
    SysResDb_G.SetLinePool(4, "Pool 4", 1);
    dialog.InsertTab("Calls");
    dialog.AddEntry(MakeEntry("Pool", "9#*0,7", 2, 4));
    dialog.AddEntry(MakeEntry("Line", "123", 1, 3));
    link.Take();

    // "Line" sorts first.
    ExCListCtrl& list = *dialog.TabList(0);
    list.setCurrentItem(list.Row(1));
    ASSERT_TRUE(Enabled(SpdDialDlg::IDC_DIAL));
    FindControl<QPushButton>(dialog, SpdDialDlg::IDC_DIAL)->click();
    EXPECT_EQ(link.Take(), (Frames{{68, 6, 0x02, 0x04, 0x06, 0x9B, 0xA0, 0xC7}}));
    EXPECT_TRUE(dialog.IsDialling());
    EXPECT_FALSE(Enabled(SpdDialDlg::IDC_DIAL)) << "while dialling";

    // The central processor's answer 77 (0, 4): the failure shown, dialling over.
    const Msg fail(77, std::vector<std::uint8_t>{0, 4});
    ZurPcSpeedDialMsg(fail).Process();
    EXPECT_FALSE(dialog.IsDialling());
    EXPECT_EQ(dialog.StatusText(), "Speed Dial Fail - Unable to complete call");
    EXPECT_TRUE(Enabled(SpdDialDlg::IDC_DIAL));

    // A speed-dial button's dial: the entry bound to it.
    dialog.DialEntry(0, 0);
    EXPECT_EQ(link.Take(), (Frames{{68, 5, 0x01, 0x03, 0x03, 0x12, 0x3F}}));
    EXPECT_EQ(dialog.StatusText(), "");
    const Msg unknown(77, std::vector<std::uint8_t>{0, 7});
    ZurPcSpeedDialMsg(unknown).Process();
    EXPECT_FALSE(dialog.IsDialling());
    EXPECT_EQ(dialog.StatusText(), "") << "result 7 shows nothing";
}

TEST_F(SpeedDialDlgTest, AnEntryFollowsWhetherItsCircuitCanBeDialled)
{
    DefineLine(3, true);
    dialog.InsertTab("Lines");
    dialog.AddEntry(MakeEntry("Three", "1", 1, 3, 7, "Three"));
    ExCListCtrl& list = *dialog.TabList(0);
    RowColors colors;
    ASSERT_TRUE(list.GetItemColors(0, colors));
    EXPECT_EQ(colors.background, SystemRowColors().background);
    EXPECT_EQ(list.GetItemText(0, SpdDialDlg::kCircuit), "Line 3");
    EXPECT_TRUE(Enabled(SpdDialDlg::IDC_DIAL));
    PageObjectDbase* button = SysResDb_G.FindRecord(KIND_SPEED_DIAL, 7);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetState(), 0);

    // The line leaves its page: grey, not dialable, the button's record unavailable and redrawn.
    SysResDb_G.FindRecord(KIND_TELEPHONE, 3)->RemoveView();
    services.log.Clear();
    dialog.RefreshAllEntries();
    ASSERT_TRUE(list.GetItemColors(0, colors));
    EXPECT_NE(colors.background, SystemRowColors().background);
    EXPECT_NE(colors.text, SystemRowColors().text);
    EXPECT_FALSE(Enabled(SpdDialDlg::IDC_DIAL));
    EXPECT_EQ(button->GetState(), 1);
    const auto calls = services.log.Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "UpdatePageObjects(7, 168, 3, -1)"), calls.end());

    // Back on a page: normal again, state 0.
    SysResDb_G.FindRecord(KIND_TELEPHONE, 3)->AddView();
    dialog.RefreshAllEntries();
    EXPECT_EQ(button->GetState(), 0);
    EXPECT_TRUE(Enabled(SpdDialDlg::IDC_DIAL));

    // A line without a record, a pool not defined, the selected line with no line shown.
    for (const auto& [type, selection] : {std::pair{1, 5}, std::pair{2, 3}}) {
        dialog.AddEntry(MakeEntry("Missing", "1", type, selection));
        EXPECT_EQ(list.GetItemText(list.currentIndex().row(), SpdDialDlg::kCircuit), "Not in DB");
        EXPECT_FALSE(Enabled(SpdDialDlg::IDC_DIAL));
        dialog.DeleteEntry();
    }
    EXPECT_TRUE(IsSpeedDialCircuitAvailable(0, 255));
    SysResDb_G.FindRecord(KIND_TELEPHONE, 3)->RemoveView();
    EXPECT_FALSE(IsSpeedDialCircuitAvailable(0, 255));
}

TEST_F(SpeedDialDlgTest, ALoadWhileAnotherLoadingDialogIsUpStillReadsTheFile)
{
    // Reading nothing here would leave the lists empty, and the next save would write them over
    // the file.
    QWidget otherLoad;
    SetProgramDialog(ProgramDialog::LoadingConfig, &otherLoad);
    Load(kWaterWorksFile);
    SetProgramDialog(ProgramDialog::LoadingConfig, nullptr);
    EXPECT_EQ(dialog.LoadResult(), 0);
    ASSERT_EQ(dialog.TabCount(), 1);
    EXPECT_EQ(dialog.TabList(0)->GetItemCount(), 1);
    ASSERT_TRUE(dialog.SaveSpeedDialFile());
    EXPECT_EQ(test_util::read_file(Path()), kWaterWorksFile);
}

TEST_F(SpeedDialDlgTest, TheKeypadOpensOnTheLineActiveAtThisConsole)
{
    DefineLine(2, true);
    DefineLine(5, true);
    dialog.ValidateSelectedLine();
    EXPECT_FALSE(Enabled(SpdDialDlg::IDC_KEYPAD)) << "no line active here";
    static_cast<TelephoneObjectDbase*>(SysResDb_G.FindRecord(KIND_TELEPHONE, 5))->m_lineState = 3;
    dialog.ValidateSelectedLine();
    EXPECT_EQ(dialog.KeypadLine(), 5);
    ASSERT_TRUE(Enabled(SpdDialDlg::IDC_KEYPAD));
    dialog.show();
    FindControl<QPushButton>(dialog, SpdDialDlg::IDC_KEYPAD)->click();
    ASSERT_NE(dialog.Keypad(), nullptr);

    // A second active line does not take the remembered one's place.
    static_cast<TelephoneObjectDbase*>(SysResDb_G.FindRecord(KIND_TELEPHONE, 2))->m_lineState = 3;
    dialog.ValidateSelectedLine();
    EXPECT_EQ(dialog.KeypadLine(), 5);

    // The keypad's close is reported: it is forgotten, and Keypad opens a new one.
    PostedMessageEvent closed(WM_USER_POPUP_CLOSED, 0, (40 << 16) | 30);
    QCoreApplication::sendEvent(&dialog, &closed);
    EXPECT_EQ(dialog.Keypad(), nullptr);
    FindControl<QPushButton>(dialog, SpdDialDlg::IDC_KEYPAD)->click();
    ASSERT_NE(dialog.Keypad(), nullptr);
}

TEST_F(SpeedDialDlgTest, TheEntryEditorProposesTheAliasAndKeepsTheButtonsRecords)
{
    DefineLine(3, true);
    dialog.InsertTab("Fire");
    // Insert: a name and a number; ticking the box proposes the alias.
    OnNextDialog(ProgramDialog::SpdDialEntryDlg, [](QDialog& editor) {
        EXPECT_EQ(editor.windowTitle(), "Insert Entry");
        FindControl<QLineEdit>(editor, SpdDialEntryDlg::IDC_NAME)->setText("Fire Hall 2 East");
        FindControl<QLineEdit>(editor, SpdDialEntryDlg::IDC_NUMBER)->setText("911");
        FindControl<QCheckBox>(editor, SpdDialEntryDlg::IDC_BUTTON)->setChecked(true);
        EXPECT_EQ(FindControl<QLineEdit>(editor, SpdDialEntryDlg::IDC_ALIAS)->text(), "Fire Hall 2");
        FindControl<QPushButton>(editor, IDOK)->click();
    });
    FindControl<QPushButton>(dialog, SpdDialDlg::IDC_ENTRY_INSERT)->click();
    ASSERT_EQ(dialog.TabList(0)->GetItemCount(), 1);
    EXPECT_EQ(dialog.EntryAt(0, 0).button, 0);
    ASSERT_NE(SysResDb_G.FindRecord(KIND_SPEED_DIAL, 0), nullptr);
    EXPECT_EQ(SysResDb_G.FindRecord(KIND_SPEED_DIAL, 0)->GetName(), "Fire Hall 2");

    // Edit: unticking removes the record.
    OnNextDialog(ProgramDialog::SpdDialEntryDlg, [](QDialog& editor) {
        EXPECT_EQ(editor.windowTitle(), "Edit Entry");
        FindControl<QCheckBox>(editor, SpdDialEntryDlg::IDC_BUTTON)->setChecked(false);
        EXPECT_FALSE(FindControl<QLineEdit>(editor, SpdDialEntryDlg::IDC_ALIAS)->isEnabled());
        FindControl<QPushButton>(editor, IDOK)->click();
    });
    FindControl<QPushButton>(dialog, SpdDialDlg::IDC_ENTRY_EDIT)->click();
    EXPECT_EQ(SysResDb_G.FindRecord(KIND_SPEED_DIAL, 0), nullptr);
    EXPECT_EQ(dialog.EntryAt(0, 0).button, -1);
    EXPECT_EQ(dialog.EntryAt(0, 0).alias, "");
    EXPECT_EQ(dialog.EntryCount(), 1);
}

TEST(SpeedDialEntryDlg, TheCircuitAndButtonChoicesFollowWhatExists)
{
    SpeedDialWorld world(true);
    RecordingServices services;
    const auto types = [](QDialog& editor) {
        QStringList texts;
        auto* combo = FindControl<QComboBox>(editor, SpdDialEntryDlg::IDC_TYPE);
        for (int item = 0; item < combo->count(); ++item)
            texts << combo->itemText(item);
        return texts;
    };
    SpeedDialEntry entry = MakeEntry("Dispatch", "1", 1, 3);
    {
        // No line shown: only "Selected"; the entry's line is not offered, so it falls back.
        SpdDialEntryDlg editor(false, entry, [] { return -1; });
        EXPECT_EQ(types(editor), QStringList{"Selected"});
        EXPECT_EQ(editor.Entry().circuitType, 0);
        EXPECT_EQ(editor.Entry().circuitSelection, 255);
        EXPECT_FALSE(FindControl<QCheckBox>(editor, SpdDialEntryDlg::IDC_BUTTON)->isEnabled()) << "no button free";
        EXPECT_TRUE(editor.OkButton()->isEnabled());
    }
    PageObjectDbase* line = SysResDb_G.FindRecord(KIND_TELEPHONE, 3);
    line->SetDefined(true);
    line->SetName("Line 3");
    line->AddView();
    {
        SpdDialEntryDlg editor(false, entry, [] { return 0; });
        EXPECT_EQ(types(editor), (QStringList{"Selected", "Specific"}));
        EXPECT_EQ(editor.Entry().circuitType, 1);
        EXPECT_EQ(editor.Entry().circuitSelection, 3);
        EXPECT_TRUE(FindControl<QCheckBox>(editor, SpdDialEntryDlg::IDC_BUTTON)->isEnabled());
    }
    {
        // A new entry on "Specific" waits for a line to be chosen (no line 0 is offered).
        SpdDialEntryDlg editor(true, MakeEntry("New", "1", 0, 255), [] { return 0; });
        auto* type = FindControl<QComboBox>(editor, SpdDialEntryDlg::IDC_TYPE);
        auto* selection = FindControl<QComboBox>(editor, SpdDialEntryDlg::IDC_SELECTION);
        EXPECT_FALSE(selection->isEnabled());
        type->setCurrentIndex(1);
        EXPECT_EQ(selection->count(), 1);
        EXPECT_FALSE(editor.OkButton()->isEnabled());
        selection->setCurrentIndex(0);
        EXPECT_TRUE(editor.OkButton()->isEnabled());
        // A ticked box without an alias holds OK back.
        FindControl<QCheckBox>(editor, SpdDialEntryDlg::IDC_BUTTON)->setChecked(true);
        FindControl<QLineEdit>(editor, SpdDialEntryDlg::IDC_ALIAS)->clear();
        EXPECT_FALSE(editor.OkButton()->isEnabled());
    }
    EXPECT_EQ(ProposeSpeedDialAlias("Main Office Switchboard"), "Main Office");
    EXPECT_EQ(ProposeSpeedDialAlias("Short"), "Short");
}

TEST(SpeedDialTabDlg, OkNeedsATitleWithoutAmpersands)
{
    SpeedDialWorld world(true);
    SpdDialTabDlg editor(true, {});
    EXPECT_EQ(editor.windowTitle(), "Insert Tab");
    EXPECT_FALSE(editor.OkButton()->isEnabled());
    auto* title = FindControl<QLineEdit>(editor, SpdDialTabDlg::IDC_TITLE);
    title->setText("Police");
    EXPECT_TRUE(editor.OkButton()->isEnabled());
    EXPECT_EQ(title->maxLength(), 32);
    int position = 0;
    QString typed = "A&B";
    EXPECT_EQ(title->validator()->validate(typed, position), QValidator::Invalid);
    EXPECT_EQ(editor.Title(), "Police");
}

TEST_F(SpeedDialDlgTest, TabsAreEditedInTheLayoutModeOnly)
{
    dialog.InsertTab("One");
    dialog.AddEntry(MakeEntry("A", "1", 0, 255));
    dialog.InsertTab("Two");
    EXPECT_EQ(dialog.CurrentTab(), 1);
    EXPECT_TRUE(Enabled(SpdDialDlg::IDC_TAB_DELETE)) << "an empty tab";
    QKeyEvent next(QEvent::KeyPress, Qt::Key_PageDown, Qt::ControlModifier);
    QApplication::sendEvent(&dialog, &next);
    EXPECT_EQ(dialog.CurrentTab(), 1) << "the last tab stays";
    QKeyEvent previous(QEvent::KeyPress, Qt::Key_PageUp, Qt::ControlModifier);
    QApplication::sendEvent(&dialog, &previous);
    EXPECT_EQ(dialog.CurrentTab(), 0);
    EXPECT_FALSE(Enabled(SpdDialDlg::IDC_TAB_DELETE)) << "a tab with entries";
    dialog.DeleteTab();
    EXPECT_EQ(dialog.TabCount(), 2);

    // Rename through the tab editor.
    OnNextDialog(ProgramDialog::SpdDialTabDlg, [](QDialog& editor) {
        auto* title = FindControl<QLineEdit>(editor, SpdDialTabDlg::IDC_TITLE);
        EXPECT_EQ(title->text(), "One");
        title->setText("Uno");
        FindControl<QPushButton>(editor, IDOK)->click();
    });
    FindControl<QPushButton>(dialog, SpdDialDlg::IDC_TAB_EDIT)->click();
    EXPECT_EQ(FindControl<QTabBar>(dialog, SpdDialDlg::IDC_TABS)->tabText(0), "Uno");

    // The last row deleted: the tab can go, and the one before it becomes current.
    dialog.DeleteEntry();
    dialog.ShowTab(1);
    dialog.DeleteTab();
    EXPECT_EQ(dialog.TabCount(), 1);
    EXPECT_EQ(dialog.CurrentTab(), 0);

    dialog.show();
    EXPECT_FALSE(SaveScreenshot(dialog, "speed_dial_layout_mode").empty());
    const int wide = dialog.width();
    LayoutReconfigMode_G = false;
    dialog.AdjustForLayoutMode();
    EXPECT_EQ(dialog.width(), wide - SpdDialDlg::kEditingWidth);
    EXPECT_TRUE(dialog.IsNarrow());
    for (const int id : {SpdDialDlg::IDC_TAB_INSERT, SpdDialDlg::IDC_TAB_EDIT, SpdDialDlg::IDC_TAB_DELETE,
                         SpdDialDlg::IDC_ENTRY_INSERT, SpdDialDlg::IDC_SAVE})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(SaveScreenshot(dialog, "speed_dial_operator").empty(), false);
}

class SpeedDialOperatorTest : public SpeedDialDlgTest {
protected:
    SpeedDialOperatorTest() : SpeedDialDlgTest(false) {}
};

TEST_F(SpeedDialOperatorTest, OutsideTheLayoutModeNothingIsWrittenAndAFailedFileStays)
{
    EXPECT_TRUE(dialog.IsNarrow());
    dialog.InsertTab("Utilities");
    dialog.AddEntry(MakeEntry("Water Works", "5551234", 0, 255));
    EXPECT_FALSE(dialog.SaveSpeedDialFile());
    EXPECT_FALSE(std::filesystem::exists(Path()));

    // A file that failed to load is left as it is by the logout, even in the layout mode.
    const std::string malformed = "<SPD_LIST><TAB>Broken</SPD_LIST";
    Load(malformed);
    EXPECT_EQ(dialog.LoadResult(), 1);
    LayoutReconfigMode_G = true;
    dialog.AdjustForLayoutMode();
    EXPECT_FALSE(dialog.IsNarrow());
    dialog.ClearAll();
    EXPECT_EQ(test_util::read_file(Path()), malformed);
    EXPECT_EQ(dialog.GetColumnWidths(), SpdDialDlg::kDefaultWidths);

    // A loaded list is saved by the logout in the layout mode.
    Load(kWaterWorksFile);
    dialog.ClearAll();
    EXPECT_EQ(test_util::read_file(Path()), kWaterWorksFile);
    EXPECT_EQ(dialog.TabCount(), 0);
}

TEST(SpeedDialWrite, AFailedSaveShowsTheErrorAndKeepsTheOldFile)
{
    SpeedDialWorld world(true);
    RecordingServices services;
    SpdDialDlg dialog;
    dialog.InsertTab("Tab");
    // The file's place is taken by a folder: the save cannot replace it.
    std::filesystem::create_directories(SpeedDialFilePath());
    std::string shown;
    QTimer::singleShot(0, [&shown] {
        ASSERT_FALSE(OpenMessageBoxes_G.empty());
        shown = OpenMessageBoxes_G.front()->windowTitle().toStdString();
        OpenMessageBoxes_G.front()->done(IDOK);
    });
    EXPECT_FALSE(dialog.SaveSpeedDialFile());
    EXPECT_EQ(shown, "Error!!");
    EXPECT_TRUE(std::filesystem::is_directory(SpeedDialFilePath()));
}

}  // namespace

}  // namespace speed_dial_dlg_test
