// The caller-ID dialog over a local directory: the empty list, List All, the search dialog, Delete
// (with an entry already gone, and more entries than the server kind takes at once), Check
// Database and its report, the grid of a right-to-left language, and help; the list edited in
// place: the editors, the keys, and the adds and changes that leaving a row makes.
#include "console/callerid/caller_id_db.h"
#include "console/callerid/caller_id_dialog.h"
#include "console/callerid/caller_id_dialog_rules.h"
#include "console/callerid/callerid_strings.h"
#include "console/callerid/caller_id_list_editors.h"
#include "console/callerid/edit_caller_id_dlg.h"
#include "console/code/console_settings.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/shell/help_request.h"
#include "console/testing/console_folders.h"
#include "console/testing/recording_services.h"
#include "ibpp/caller_id_recordset.h"
#include "platform/message_target.h"
#include "support/data_management_tools.h"
#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/msflexgrid.h"
#include "support/widgets/programdialogs.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace caller_id_dialog_test {

namespace {

using Entries = std::vector<CallerIDRecord>;
using Texts = std::vector<std::string>;

// The limit of 10 ms keeps a steady stream of events from holding the test. Deferred deletes are
// not delivered by this call when no event loop is running, so tests that wait for a widget to go
// send those events themselves.
void Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The main window as help requests see it.
class MainWindowTarget : public platform::MessageTarget {
public:
    // Keeps the topic, carried in wparam, of each help request in the order they arrive. Other
    // messages are accepted and dropped, and the sender is told in both cases that the post
    // worked.
    bool Post(std::uint32_t id, platform::WPARAM wparam, platform::LPARAM /*lparam*/) override
    {
        if (id == WM_USER_SHOW_HELP)
            topics.push_back(static_cast<unsigned>(wparam));
        return true;
    }
    std::vector<unsigned> topics;
};

// The fields are alias, type, ID and channel; the RecordId is left out because writing the file
// numbers the entries. The channels are picked for the text they give in the list: 3 has a usable
// record, -1 is shown as "All" and 12 has no usable record, which gives "Label not found".
const CallerIDRecord kFerry{"Ferry", "Mobile", "0011", 12};
const CallerIDRecord kPort{"Port", "Portable", "0042", -1};
const CallerIDRecord kDock{"Dock", "DTMF", "12*#", 3};
const CallerIDRecord kQuay{"Quay", "Zef Unit", "00B2", 3};

// A local directory over a file of the scratch root, channel 3 defined and enabled as "Harbor"
// and channel 12 without a usable record.
class CallerIdDialogTest : public ::testing::Test {
protected:
    CallerIdDialogTest()
    {
        std::filesystem::create_directories(root.path() / "Kestrova/QVS 9700/Config/Dispatch_Console");
        LoadCallerIdStrings();
        sConsoleSettings.SetDefaults();
        sConsoleSettings.SetCallerIdDatabaseType(ConsoleSettings::kCallerIdDatabaseLocal);
        sConsoleSettings.SetLocalFileName("callers.xml");
        SysResDb_G.BuildDefaultRecords();
        // Default records may come up defined, so channels 0 to 127 are all cleared first. The
        // channel lists that the tests compare then hold just the channels a test defines itself.
        for (int channel = 0; channel < 128; ++channel) {
            if (PageObjectDbase* record = SysResDb_G.FindRecord(KIND_CHANNEL, channel))
                record->SetDefined(false);
        }
        // Channel 3 must be among the default records, since the result is used without a null
        // check. This has to follow the loop above, which would otherwise undefine the channel
        // again.
        PageObjectDbase* harbor = SysResDb_G.FindRecord(KIND_CHANNEL, 3);
        harbor->SetDefined(true);
        harbor->SetEnabled(true);
        harbor->SetName("Harbor");
        // Help requests reach the test through this pointer; without it F1 would leave nothing in
        // mainWindow.topics to compare.
        services.shell.mainWindowAnswer = &mainWindow;
    }
    ~CallerIdDialogTest() override
    {
        // The dialog goes before the directory because it works on it through pCallerIDDB_G and
        // may still have a row to write. When a test has already closed the dialog the global is
        // null, and deleting null does nothing.
        delete pCallerIDDialog_G;
        directory.reset();
        SysResDb_G.RemoveAllRecords();
        sConsoleSettings.SetDefaults();
    }

    // The directory over the entries, opened, and the dialog over it.
    void Open(const Entries& entries, std::uint16_t language = 1033)
    {
        // The file must exist before the directory is opened over it. A failing ASSERT in this
        // helper leaves the helper and not the test, so the test would go on without a dialog.
        ASSERT_TRUE(WriteCallerIdRecordset(GetConsoleDataFolder(5) + "/callers.xml", entries,
                                           CallerIdColumns::withRecordId));
        // The order matters: the directory is made, opened and found available, then published in
        // pCallerIDDB_G, and then the dialog is built, which finds its directory through that
        // global.
        directory = std::make_unique<CallerIDDB>();
        directory->Open();
        ASSERT_EQ(directory->IsAvailable(), 1);
        pCallerIDDB_G = directory.get();
        dialog = new CallerIDDialog(nullptr, language);
        dialog->show();
        Pump();
    }
    // Valid while the dialog lives; once it has closed and its deferred delete has run, `dialog`
    // is null and this must not be called.
    CMSFlexGrid& Grid() { return *dialog->Grid(); }
    QPushButton* Button(int id) { return FindControl<QPushButton>(*dialog, id); }
    QString Status() { return FindControl<QLabel>(*dialog, CallerIDDialog::IDC_STATUS)->text(); }
    // Columns 1 to 4 of a row, joined by "|".
    std::string RowText(int row)
    {
        // The hidden RecordId in column 5 is left out, so expected rows do not depend on
        // numbering. An empty row gives "|||", four empty cells with three separators.
        QStringList cells;
        for (int col = 1; col <= 4; ++col)
            cells << Grid().TextMatrix(row, col);
        return cells.join('|').toStdString();
    }
    Texts Rows()
    {
        // Row 0 is the header and the last row is the new-entry row, so both are passed over. An
        // empty list has two rows and gives no texts.
        Texts rows;
        for (int row = 1; row < Grid().Rows() - 1; ++row)
            rows.push_back(RowText(row));
        return rows;
    }
    // A click on a cell, as the mouse gives it to the list.
    void ClickCell(int row, int col)
    {
        // CellRect counts from the grid's own corner while the mouse event goes to the viewport,
        // which lies inside the grid's frame and headers. Without subtracting the viewport's
        // origin the click would land too far right and down.
        const QPoint point = Grid().CellRect(row, col).center() - Grid().viewport()->geometry().topLeft();
        QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, point);
    }
    // The cell clicked and Enter pressed on it: its editor opens.
    void OpenEditor(int row, int col)
    {
        ClickCell(row, col);
        // The key goes to the grid and not to its viewport, as keyboard input does when the list
        // has the focus.
        QTest::keyClick(&Grid(), Qt::Key_Return);
    }
    CallerIDDialog::CallerIDEditControl* EditEditor() { return dialog->EditEditor(); }
    CallerIDDialog::CallerIDComboBox* ComboEditor() { return dialog->ComboEditor(); }
    void Choose(const QString& item)
    {
        // The two ASSERTs name the cause, no open drop-down or no such item, where a null pointer
        // would crash and index -1 would quietly clear the selection.
        ASSERT_TRUE(ComboEditor());
        const int index = ComboEditor()->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        ComboEditor()->setCurrentIndex(index);
    }
    // The drop-down editor's items as "text=key".
    QStringList ComboItems()
    {
        QStringList items;
        for (int i = 0; i < ComboEditor()->count(); ++i)
            items << ComboEditor()->itemText(i) + "=" + QString::number(ComboEditor()->Key(i));
        return items;
    }
    // Alias, Type, ID and Channel typed and chosen into a row, from its first cell by Tab; the
    // channel editor stays open.
    void FillRow(int row, const char* alias, const QString& type, const char* id, const QString& channel)
    {
        // Type is filled before ID because the ID editor takes the characters of the row's type
        // and takes nothing while the row has none. The alias editor opens by Enter and the three
        // others by Tab, so this also walks the path a user takes through a row.
        OpenEditor(row, 1);
        ASSERT_TRUE(EditEditor());
        QTest::keyClicks(EditEditor(), alias);
        QTest::keyClick(EditEditor(), Qt::Key_Tab);
        Choose(type);
        QTest::keyClick(ComboEditor(), Qt::Key_Tab);
        ASSERT_TRUE(EditEditor());
        QTest::keyClicks(EditEditor(), id);
        QTest::keyClick(EditEditor(), Qt::Key_Tab);
        // An empty channel text leaves the drop-down without a choice, which is how a test makes
        // an incomplete entry.
        if (!channel.isEmpty())
            Choose(channel);
    }
    // Enter in the open editor.
    void EnterInEditor()
    {
        // At most one of the two editors is expected to be open, and the text editor is looked at
        // first. With neither open the ASSERT fails before a key is sent to a null widget.
        QWidget* editor = EditEditor() ? static_cast<QWidget*>(EditEditor()) : ComboEditor();
        ASSERT_TRUE(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        // No event loop runs between test steps, so deferred deletes would stay queued. Sending
        // them here lets a test ask right afterwards whether the editor is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Entries Directory()
    {
        // A null criterion finds all entries. The check is an EXPECT because ASSERT needs a
        // function returning void, and this one returns the entries.
        Entries found;
        EXPECT_TRUE(directory->Search(nullptr, found));
        return found;
    }
    void Select(int first, int last)
    {
        // The starting cell is set first and the opposite corner after it, which gives a block
        // over columns 1 to 4 from `first` to `last`.
        Grid().SetRow(first);
        Grid().SetCol(1);
        Grid().SetRowSel(last);
        Grid().SetColSel(4);
    }
    // Runs the command with `atBox` called as each message box comes up.
    std::vector<std::string> Boxes() { return services.shell.Boxes(); }
    static std::string Box(unsigned id, std::uint32_t style)
    {
        // The expected text is built by the recorder's own formatter, so it can be compared as a
        // plain string with what Boxes() returns.
        return RecordingConsoleShell::Box(CallerIdText(id), "", style);
    }

    // Members are built in this order and destroyed in reverse: `folders` takes its path from
    // `root`, so the scratch folder must come first and is the last to go.
    test_util::ScratchFolder root{"qvs-callerid-dialog"};
    ScopedConsoleFolders folders{root.path()};
    RecordingServices services;
    MainWindowTarget mainWindow;
    std::unique_ptr<CallerIDDB> directory;
    // Turns null by itself when the dialog is deleted, which is how the tests see that closing it
    // really destroyed it.
    QPointer<CallerIDDialog> dialog;
};

TEST_F(CallerIdDialogTest, OpenedEmptyItShowsTheStarredNewEntryRowAndF1AsksForItsHelp)
{
    Open({});
    EXPECT_EQ(pCallerIDDialog_G, dialog.data());
    EXPECT_EQ(dialog->windowTitle(), "Caller ID");
    // Two rows are the header and the new-entry row, the least this list ever shows in these
    // tests.
    EXPECT_EQ(Grid().Rows(), 2);
    // The grid's object name is its control ID as text. Language 1033 has no grid of its own and
    // gets 1464, so the three grids of other languages, looked for below, must be missing.
    EXPECT_EQ(Grid().objectName(), "1464");
    EXPECT_EQ(Grid().RowData(1), kCallerIdNewEntryRow);
    EXPECT_FALSE(Grid().CellPictureAt(1, 0).isNull()) << "the star";
    EXPECT_EQ(Status(), "0 Records");
    EXPECT_FALSE(Button(CallerIDDialog::IDC_CLEAR_LIST)->isEnabled());
    EXPECT_FALSE(Button(CallerIDDialog::IDC_DELETE)->isEnabled());
    EXPECT_FALSE(FindControl<QProgressBar>(*dialog, CallerIDDialog::IDC_PROGRESS)->isVisible());
    for (int id : {1466, 1468, 1469})
        EXPECT_EQ(FindControl(*dialog, id), nullptr) << id << " is not made";
    Grid().setFocus();
    QTest::keyClick(&Grid(), Qt::Key_F1);
    // Comparing the whole vector also proves that one key press asks for help once.
    EXPECT_EQ(mainWindow.topics, std::vector<unsigned>{80});
}

TEST_F(CallerIdDialogTest, ListAllShowsEveryEntryWithItsChannelTextAndHiddenRecordId)
{
    Open({kFerry, kPort, kDock, kQuay});
    Button(CallerIDDialog::IDC_LIST_ALL)->click();
    // The list is in order of channel number and not of the file: -1, 3, 3, 12 gives Port, Dock,
    // Quay, Ferry, although Ferry was written first.
    EXPECT_EQ(Rows(), (Texts{"Port|Portable|0042|All", "Dock|DTMF|12*#|Harbor", "Quay|Zef Unit|00B2|Harbor",
                             "Ferry|Mobile|0011|Label not found"}));
    // Six rows are the header, four entries and the new-entry row.
    EXPECT_EQ(Grid().Rows(), 6);
    EXPECT_EQ(Status(), "4 Records");
    // The width is asked twice, once as the grid reports it and once from the underlying view, so
    // the column is hidden on screen and not just by its own account.
    EXPECT_EQ(Grid().ColWidth(CallerIDDialog::kRecIdColumn), 0);
    EXPECT_EQ(Grid().columnWidth(CallerIDDialog::kRecIdColumn), 0);
    // The file's order gave the RecordIds.
    EXPECT_EQ(Grid().TextMatrix(1, 5), "2");
    EXPECT_EQ(Grid().TextMatrix(4, 5), "1");
    EXPECT_EQ(dialog->ReadRow(2).recordId, 3);
    EXPECT_EQ(dialog->ReadRow(2).type, "DTMF");
    // The cell of this row reads "Label not found", yet the number 12 comes back, so an entry
    // whose channel is missing keeps that channel when it is read from the list.
    EXPECT_EQ(dialog->ReadRow(4).channel, 12);
    EXPECT_EQ(Grid().RowData(5), kCallerIdNewEntryRow);
    EXPECT_FALSE(Grid().CellPictureAt(5, 0).isNull()) << "the star moved to the new-entry row";
    EXPECT_TRUE(Button(CallerIDDialog::IDC_CLEAR_LIST)->isEnabled());
    EXPECT_TRUE(Button(CallerIDDialog::IDC_DELETE)->isEnabled());
    // Grows the dialog to its size hint and never shrinks it, so the picture is not cut off.
    dialog->resize(dialog->sizeHint().expandedTo(dialog->size()));
    EXPECT_FALSE(SaveScreenshot(*dialog, "callerid_dialog_list").empty());

    Button(CallerIDDialog::IDC_CLEAR_LIST)->click();
    EXPECT_EQ(Grid().Rows(), 2);
    EXPECT_EQ(Status(), "0 Records");
    EXPECT_EQ(RowText(1), "|||");
}

TEST_F(CallerIdDialogTest, TheSearchDialogTakesItsCriteriaAndTheListShowsWhatTheyFind)
{
    Open({kFerry, kPort, kDock, kQuay});
    QString caption;
    // Each flag starts at the value that makes its check fail, so the test cannot pass if the
    // lambda below never ran or found no search dialog.
    bool okAtFirst = true;
    bool okWithType = false;
    bool okWithAlias = false;
    bool registered = false;
    QStringList types;
    QStringList channels;
    CallerIDRecord allChannels;
    // Queued before the click because the click does not return until the search dialog has
    // closed. The timer fires inside the dialog's own event loop, works the controls there and
    // ends it through OK. Results are kept in locals and checked after the click.
    QTimer::singleShot(0, [&] {
        EditCallerIDDlg* search = pEditCallerIDDlg_G;
        if (!search)
            return;
        registered = GetProgramDialog(ProgramDialog::EditCallerIDDlg) == search;
        caption = search->windowTitle();
        auto* ok = FindControl<QPushButton>(*search, IDOK);
        okAtFirst = ok->isEnabled();
        auto* alias = FindControl<QLineEdit>(*search, EditCallerIDDlg::IDC_ALIAS);
        alias->setText("Q");
        okWithAlias = ok->isEnabled();
        alias->clear();
        // The OR folds two moments into one flag: OK must be disabled on opening and again after
        // the alias was typed and cleared. If either is enabled the flag stays true and the check
        // fails.
        okAtFirst = okAtFirst || ok->isEnabled();
        auto* type = FindControl<ExCComboBox>(*search, EditCallerIDDlg::IDC_TYPE);
        auto* channel = FindControl<QComboBox>(*search, EditCallerIDDlg::IDC_CHANNEL);
        for (int i = 0; i < type->count(); ++i)
            types << type->itemText(i);
        for (int i = 0; i < channel->count(); ++i)
            channels << channel->itemText(i);
        // Item 0 is "All"; reading the criteria here shows that it becomes kAnyChannel and not a
        // channel number.
        channel->setCurrentIndex(0);
        allChannels = search->Criteria();
        // Back to no channel, so the type is the one criterion left when OK is tested and clicked.
        channel->setCurrentIndex(-1);
        type->setCurrentIndex(type->findText("Zef Unit"));
        okWithType = ok->isEnabled();
        SaveScreenshot(*search, "callerid_search_dialog");
        ok->click();
    });
    Button(CallerIDDialog::IDC_SEARCH)->click();
    EXPECT_TRUE(registered);
    EXPECT_EQ(caption, "Search Alias");
    EXPECT_FALSE(okAtFirst) << "without a criterion, at first and once the alias is emptied again";
    EXPECT_TRUE(okWithAlias);
    EXPECT_EQ(types, (QStringList{"Portable", "Mobile", "Zef Unit", "Message", "Status", "DTMF", "Pelmo Unit",
                                  "Pelmo Status", "Pelmo Message", "Vexa XQNR", "Vexa VKTS", "Vexa Status"}));
    // Channel 12 is missing although Ferry uses it: the choices come from the usable channel
    // records and not from the entries.
    EXPECT_EQ(channels, (QStringList{"All", "Harbor"}));
    EXPECT_EQ(allChannels.channel, CallerIDRecord::kAnyChannel);
    EXPECT_TRUE(okWithType);
    EXPECT_EQ(Rows(), Texts{"Quay|Zef Unit|00B2|Harbor"});
    EXPECT_EQ(Status(), "1 Records");
    EXPECT_EQ(pEditCallerIDDlg_G, nullptr) << "gone once the search ran";
}

TEST_F(CallerIdDialogTest, DeleteRemovesTheSelectedEntriesAndKeepsOneThatCannotBeDeleted)
{
    Open({kFerry, kPort, kDock, kQuay});
    Button(CallerIDDialog::IDC_LIST_ALL)->click();
    // Dock goes behind the dialog's back.
    bool save = true;
    // Row 2 is Dock. It leaves the directory while the list still shows it, so the delete below
    // meets an entry that no longer exists.
    ASSERT_EQ(directory->Delete(dialog->ReadRow(2), save), 1);
    Select(1, 3);
    services.shell.messageBoxAnswers = {IDYES};
    bool busyAtQuestion = false;
    bool openAfterEscape = false;
    // The hook runs while the question is being shown, before its answer goes back to the dialog,
    // and so looks at the dialog in the middle of the command. The text is compared by its start
    // so that the failure box later on does not run these checks again.
    services.log.onRecord = [&](const std::string& call) {
        if (!call.starts_with("MessageBox(\"Do you want"))
            return;
        busyAtQuestion = dialog->IsBusy() && !Button(IDOK)->isEnabled() && !Grid().isEnabled();
        QTest::keyClick(dialog, Qt::Key_Escape);
        Pump();
        openAfterEscape = dialog && dialog->isVisible() && pCallerIDDialog_G == dialog;
    };
    Button(CallerIDDialog::IDC_DELETE)->click();
    // The lambda refers to locals of this test by reference, so it is taken out before anything
    // else is recorded.
    services.log.onRecord = {};
    EXPECT_TRUE(busyAtQuestion);
    EXPECT_TRUE(openAfterEscape) << "Escape while busy does nothing";
    ASSERT_TRUE(dialog);
    // One failure box follows the question, for Dock; Port and Quay were deleted without a word.
    EXPECT_EQ(Boxes(), (Texts{Box(callerid_strings::kConfirmDelete, MBD_YESNO | MBD_ICONQUESTION),
                              Box(callerid_strings::kDeleteFailed, MBD_ICONWARNING | MBD_OK)}));
    // Dock stays because its delete failed and Ferry because it was not selected.
    EXPECT_EQ(Rows(), (Texts{"Dock|DTMF|12*#|Harbor", "Ferry|Mobile|0011|Label not found"}));
    EXPECT_EQ(Status(), "2 Records");
    EXPECT_FALSE(dialog->IsBusy());
    EXPECT_TRUE(Button(IDOK)->isEnabled());
    EXPECT_FALSE(Button(CallerIDDialog::IDC_DELETE)->isEnabled()) << "no cell tracked after a delete";
    std::vector<CallerIDRecord> left;
    ASSERT_TRUE(directory->Search(nullptr, left));
    // The list still has two rows but the directory has one entry: of four, Dock went first and
    // Port and Quay went with the command. The file, read again below, agrees.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].alias, "Ferry");
    EXPECT_EQ(ReadCallerIdRecordset(GetConsoleDataFolder(5) + "/callers.xml")->rows.size(), 1u) << "saved";

    // Escape once idle closes the dialog.
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Closing clears the global at once, while the object itself lives on until its deferred
    // delete is delivered. The check on `dialog` must therefore follow sendPostedEvents.
    EXPECT_EQ(pCallerIDDialog_G, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog);
}

TEST_F(CallerIdDialogTest, ALocalDeleteOfManyEntriesPassesOverTheNewEntryRowAndAnsweringNoKeepsThem)
{
    Entries entries;
    // 250 entries are more than the 200 that a directory of the server kind takes in one delete,
    // so this shows that the limit does not hold for a local one.
    for (int i = 0; i < 250; ++i)
        entries.push_back({"U" + std::to_string(i), "Mobile", std::to_string(1000 + i), 3});
    Open(entries);
    Button(CallerIDDialog::IDC_LIST_ALL)->click();
    ASSERT_EQ(Grid().Rows(), 252);
    // Row 251 is the new-entry row: the header is row 0 and the entries fill rows 1 to 250. It is
    // selected on purpose, since it has no entry to delete and must not count as a failure.
    Select(1, 251);
    services.shell.messageBoxAnswers = {IDNO};
    Button(CallerIDDialog::IDC_DELETE)->click();
    EXPECT_EQ(Grid().Rows(), 252) << "No deletes nothing";
    services.shell.messageBoxAnswers = {IDYES};
    Select(1, 251);
    Button(CallerIDDialog::IDC_DELETE)->click();
    EXPECT_EQ(Boxes().size(), 2u) << "two questions, no failure";
    EXPECT_EQ(Grid().Rows(), 2);
    EXPECT_EQ(Grid().RowData(1), kCallerIdNewEntryRow);
    EXPECT_EQ(Status(), "0 Records");
    // The file must still be readable here, with no rows in it; the result is used without a
    // check.
    EXPECT_TRUE(ReadCallerIdRecordset(GetConsoleDataFolder(5) + "/callers.xml")->rows.empty());
}

TEST_F(CallerIdDialogTest, ADirectoryThatCannotBeSavedIsNotDeletedFrom)
{
    Open({kFerry});
    Button(CallerIDDialog::IDC_LIST_ALL)->click();
    // The folder goes after the list was filled, so the rows can be selected but the directory has
    // nowhere to save to.
    std::filesystem::remove_all(GetConsoleDataFolder(5));
    Select(1, 1);
    Button(CallerIDDialog::IDC_DELETE)->click();
    // The refusal is the only box: the dialog finds out that it cannot save before it asks for
    // confirmation, so no answer had to be prepared.
    EXPECT_EQ(Boxes(), Texts{Box(callerid_strings::kCannotRemove, MBD_ICONWARNING | MBD_OK)});
    EXPECT_EQ(Grid().Rows(), 3);
}

TEST_F(CallerIdDialogTest, CheckDatabaseReportsErrorsInRedRowsAndACleanDirectoryInOneGreenRow)
{
    // The entries carry one fault each or share one: no alias, an unknown type, an ID that does
    // not suit its type, three with the same Type, ID and Channel, and two with the same Type and
    // ID where one is for all channels and the other for channel 5.
    Open({{"", "Mobile", "0042", 3},
          {"Bus", "Mobil", "0042", 3},
          {"Car", "Mobile", "0042", 3},
          {"Van", "Mobile", "0042", 3},
          {"Cab", "Portable", "0077", -1},
          {"Taxi", "Portable", "0077", 5},
          {"Gate", "Zef Unit", "E000", 2}});
    Button(CallerIDDialog::IDC_CHECK_DATABASE)->click();
    // A message is split over columns 1 and 2 and leaves 3 and 4 empty, hence the "|" in the
    // middle and the "||" at the end of the expected rows.
    const std::string errors = "The following records have errors|in the ";
    // An entry can appear under more than one message. The one without an alias also counts among
    // the duplicates, and Bus is listed under Type and ID, since "Mobil" is no type that its ID
    // could suit; its Type cell is left empty. Bus is not counted as a duplicate of Car and Van.
    EXPECT_EQ(Rows(), (Texts{errors + "Alias field||", "|Mobile|0042|Harbor", errors + "Type field||",
                             "Bus||0042|Harbor", errors + "ID field||", "Bus||0042|Harbor",
                             "Gate|Zef Unit|E000|Label not found",
                             "The following records have the same|Type, ID and Channel||", "|Mobile|0042|Harbor",
                             "Car|Mobile|0042|Harbor", "Van|Mobile|0042|Harbor", errors + "Channel field||",
                             "Cab|Portable|0077|All", "Taxi|Portable|0077|Label not found"}));
    const QColor red = QColor::fromRgb(210, 4, 0);
    // The message rows in the expected list above; the rows between them are entries: 2, 4, 6 and
    // 7, 9 to 11, 13 and 14.
    for (int row : {1, 3, 5, 8, 12}) {
        EXPECT_EQ(Grid().RowData(row), kCallerIdMessageRow) << row;
        for (int col = 1; col <= 5; ++col)
            EXPECT_EQ(Grid().CellBackColorAt(row, col), red) << row << "," << col;
    }
    EXPECT_FALSE(Grid().CellBackColorAt(2, 1).isValid()) << "entry rows keep the list's colours";
    EXPECT_EQ(Status(), "Database has been verified.");
    EXPECT_FALSE(FindControl<QProgressBar>(*dialog, CallerIDDialog::IDC_PROGRESS)->isVisible());
    dialog->resize(dialog->sizeHint().expandedTo(dialog->size()));
    EXPECT_FALSE(SaveScreenshot(*dialog, "callerid_dialog_check").empty());

    // Cleared, the message rows leave no colour behind on the new-entry row.
    Button(CallerIDDialog::IDC_CLEAR_LIST)->click();
    EXPECT_FALSE(Grid().CellBackColorAt(1, 1).isValid());

    // Corrected, the directory is clean.
    directory.reset();
    // Set to null so that the global does not point to the deleted directory while the dialog is
    // destroyed. Open() then makes a new pair over a rewritten file.
    pCallerIDDB_G = nullptr;
    delete dialog.data();
    Open({kFerry, kPort});
    Button(CallerIDDialog::IDC_CHECK_DATABASE)->click();
    EXPECT_EQ(Rows(), Texts{"Database is OK.|||"});
    for (int col = 1; col <= 5; ++col)
        EXPECT_EQ(Grid().CellBackColorAt(1, col), QColor::fromRgb(60, 115, 0));
    EXPECT_EQ(Status(), "Database has been verified.");
}

TEST_F(CallerIdDialogTest, TheGridIsTheLanguagesAndRightToLeftForArabicAndHebrew)
{
    struct Case {
        std::uint16_t language;
        int grid;
        bool rightToLeft;
    };
    // These are Windows language identifiers: Arabic, Persian, Hebrew, Japanese and German.
    // Persian shares the Arabic grid, Japanese has its own grid but reads left to right, and
    // German falls to the common grid 1464.
    for (const Case& c : {Case{0x0401, 1466, true}, Case{0x0429, 1466, true}, Case{0x040D, 1468, true},
                          Case{0x0411, 1469, false}, Case{0x0407, 1464, false}}) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(CallerIdGridId(c.language), c.grid);
        EXPECT_EQ(IsRightToLeftGrid(c.grid), c.rightToLeft);
    }
    Open({kPort}, 0x0401);
    ASSERT_NE(FindControl<CMSFlexGrid>(*dialog, 1466), nullptr);
    EXPECT_EQ(FindControl(*dialog, 1464), nullptr);
    EXPECT_EQ(Grid().layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(dialog->GridId(), 1466);
}

TEST_F(CallerIdDialogTest, ADirectoryThatCannotBeListedLeavesOnlyDone)
{
    Open({kPort});
    directory.reset();
    sConsoleSettings.SetCallerIdDatabaseType(ConsoleSettings::kCallerIdDatabaseServer);
    // The setting is changed before this object is made, so that it is of the server kind. The
    // dialog stays open over the change, and the pointer must follow because the old directory is
    // gone.
    directory = std::make_unique<CallerIDDB>();  // a server directory with no server
    pCallerIDDB_G = directory.get();
    Button(CallerIDDialog::IDC_LIST_ALL)->setFocus();
    Button(CallerIDDialog::IDC_LIST_ALL)->click();
    for (int id : {CallerIDDialog::IDC_SEARCH, CallerIDDialog::IDC_LIST_ALL, CallerIDDialog::IDC_CHECK_DATABASE,
                   CallerIDDialog::IDC_NEW, CallerIDDialog::IDC_CLEAR_LIST, CallerIDDialog::IDC_DELETE})
        EXPECT_FALSE(Button(id)->isEnabled()) << id;
    EXPECT_FALSE(Grid().isEnabled());
    // Done must stay usable, or the dialog could not be closed by its button.
    EXPECT_TRUE(Button(IDOK)->isEnabled());
}

TEST_F(CallerIdDialogTest, TheIdEditorKeepsOnlyTheCharactersAndLengthOfItsType)
{
    Open({kPort, {"Pel", "Pelmo Status", "005", 3}});
    Button(CallerIDDialog::IDC_LIST_ALL)->click();
    ASSERT_EQ(Rows(), (Texts{"Port|Portable|0042|All", "Pel|Pelmo Status|005|Harbor"}));

    OpenEditor(1, 3);
    ASSERT_TRUE(EditEditor());
    EXPECT_EQ(EditEditor()->text(), "0042");
    EXPECT_EQ(EditEditor()->selectedText(), "0042") << "the whole text is selected";
    EXPECT_EQ(EditEditor()->font().pointSize(), 9);
    EXPECT_EQ(EditEditor()->font().family(), "Arial");
    // The first character replaces the selected text, the "x" is refused and "42" is left.
    QTest::keyClicks(EditEditor(), "4x2");
    EXPECT_EQ(EditEditor()->text(), "42");
    // Pasted text: the editor's length first, then the characters it takes.
    EditEditor()->clear();
    // "1x2y3z4" is cut to the four places of a Portable ID, "1x2y", and then loses its letters.
    // Filtering first would have given "1234".
    EditEditor()->insert("1x2y3z4");
    EXPECT_EQ(EditEditor()->text(), "12");
    EditEditor()->clear();
    QTest::keyClicks(EditEditor(), "7");
    EnterInEditor();
    // Committing pads the ID with zeros to the length of its type, so "7" becomes "0007".
    EXPECT_EQ(RowText(1), "Port|Portable|0007|All");

    OpenEditor(2, 3);
    ASSERT_TRUE(EditEditor());
    // A Pelmo Status has three places, so the "4" is refused.
    QTest::keyClicks(EditEditor(), "1234");
    EXPECT_EQ(EditEditor()->text(), "123");
    EnterInEditor();
    // Row 1 was written when row 2 was opened; this click leaves row 2 and writes that one, so
    // both changes are in the directory below.
    ClickCell(1, 1);
    EXPECT_EQ(Rows(), (Texts{"Port|Portable|0007|All", "Pel|Pelmo Status|123|Harbor"}));
    EXPECT_TRUE(Boxes().empty());
    const Entries stored = Directory();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].id, "0007");
    EXPECT_EQ(stored[1].id, "123");

    // A value that is no ID of the type is dropped; the cell keeps its text.
    OpenEditor(2, 3);
    ASSERT_TRUE(EditEditor());
    // Three digits pass the editor's limits on characters and length, so the value itself is
    // tested when it is committed.
    QTest::keyClicks(EditEditor(), "300");
    EnterInEditor();
    EXPECT_EQ(RowText(2), "Pel|Pelmo Status|123|Harbor");

    // The new-entry row has no Type yet: its ID editor takes nothing.
    OpenEditor(3, 3);
    ASSERT_TRUE(EditEditor());
    QTest::keyClicks(EditEditor(), "42");
    EXPECT_EQ(EditEditor()->text(), "");
}

TEST_F(CallerIdDialogTest, ATypeChangeRetestsTheIdAndAnEmptiedIdGivesBackTheStoredValues)
{
    Open({kPort, {"Gate", "Zef Unit", "00A1", 3}});
    Button(CallerIDDialog::IDC_LIST_ALL)->click();
    OpenEditor(1, 2);
    ASSERT_TRUE(ComboEditor());
    // The key beside each text is the type's number. The order of the list is not that of the
    // numbers, so an index must not be taken for a type.
    EXPECT_EQ(ComboItems(), (QStringList{"Portable=2", "Mobile=1", "Zef Unit=3", "Message=5", "Status=4", "DTMF=6",
                                  "Pelmo Unit=7", "Pelmo Status=8", "Pelmo Message=9", "Vexa XQNR=12",
                                  "Vexa VKTS=13", "Vexa Status=14"}));
    EXPECT_EQ(ComboEditor()->currentText(), "Portable");
    Choose("Zef Unit");
    EnterInEditor();
    // 0042 is a valid ID of the new type as well, so the type change keeps it.
    EXPECT_EQ(RowText(1), "Port|Zef Unit|0042|All");

    OpenEditor(2, 2);
    Choose("Status");
    EnterInEditor();
    // The ID is emptied as soon as the new type is committed, which leaves the row incomplete.
    // Nothing is written in that state.
    EXPECT_EQ(RowText(2), "Gate|Status||Harbor") << "00A1 is no Status";
    ClickCell(1, 1);
    EXPECT_EQ(RowText(2), "Gate|Zef Unit|00A1|Harbor") << "left without an ID: the stored values";
    EXPECT_TRUE(Boxes().empty());
    const Entries stored = Directory();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].type, "Zef Unit") << "the first row was written when it was left";
    EXPECT_EQ(stored[0].id, "0042");
    EXPECT_EQ(stored[1].type, "Zef Unit");
    EXPECT_EQ(stored[1].id, "00A1");
}

TEST_F(CallerIdDialogTest, ANewEntryIsAddedWhenItsRowIsLeftCompleteAndRemovedWhenIncomplete)
{
    Open({kPort});
    Button(CallerIDDialog::IDC_LIST_ALL)->click();
    ASSERT_EQ(Grid().Rows(), 3);
    OpenEditor(2, 1);
    ASSERT_TRUE(EditEditor());
    // Opening an editor in the new-entry row turns that row into an entry, so the list adds
    // another new-entry row: header, Port, the new entry and the starred row make four.
    EXPECT_EQ(Grid().Rows(), 4) << "a new-entry row below the new entry";
    EXPECT_EQ(Grid().RowData(3), kCallerIdNewEntryRow);
    EXPECT_FALSE(Grid().CellPictureAt(3, 0).isNull()) << "the star";
    // Closing the editor does not leave the row, so the unfinished entry stays. FillRow then opens
    // it again and no second row is added, as the count of four further down shows.
    EnterInEditor();
    FillRow(2, "Relay", "Mobile", "9", "All");
    ClickCell(1, 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Rows(), (Texts{"Port|Portable|0042|All", "Relay|Mobile|0009|All"}));
    Entries stored = Directory();
    ASSERT_EQ(stored.size(), 2u) << "one add";
    // Found by alias because the order in which the directory returns the two entries is not what
    // is tested here.
    const auto relay = std::find_if(stored.begin(), stored.end(), [](const auto& r) { return r.alias == "Relay"; });
    ASSERT_NE(relay, stored.end());
    EXPECT_EQ(relay->type, "Mobile");
    EXPECT_EQ(relay->id, "0009");
    EXPECT_EQ(relay->channel, CallerIDRecord::kAnyChannel);
    // After the add the hidden column holds the RecordId the directory gave. Later changes and
    // deletes of the row need it to name the entry.
    EXPECT_EQ(Grid().TextMatrix(2, 5).toLongLong(), relay->recordId);
    EXPECT_EQ(Grid().Rows(), 4);
    EXPECT_EQ(Grid().RowData(3), kCallerIdNewEntryRow);
    EXPECT_FALSE(Grid().CellPictureAt(3, 0).isNull()) << "the star";
    EXPECT_EQ(Status(), "2 Records");

    // The same without a channel goes again, without a word.
    FillRow(3, "Tug", "Mobile", "5", {});
    // Enter with no channel chosen commits an empty Channel cell, and the row stays until the
    // click below leaves it.
    EnterInEditor();
    EXPECT_EQ(Grid().Rows(), 5);
    ClickCell(1, 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Grid().Rows(), 4);
    EXPECT_EQ(RowText(3), "|||");
    EXPECT_EQ(Grid().RowData(3), kCallerIdNewEntryRow);
    EXPECT_FALSE(Grid().CellPictureAt(3, 0).isNull()) << "the star is back";
    EXPECT_EQ(Directory().size(), 2u);
    EXPECT_EQ(Status(), "2 Records");
}

TEST_F(CallerIdDialogTest, AChangeOrAddTheDirectoryRefusesIsToldAndTheRowGoesBack)
{
    Open({kPort});
    Button(CallerIDDialog::IDC_LIST_ALL)->click();
    const std::string file = GetConsoleDataFolder(5) + "/callers.xml";
    // The file stays readable, so the list works, but changes cannot be saved. The folder is still
    // there, unlike in the test that removes it.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    OpenEditor(1, 1);
    EditEditor()->setText("Pier");
    EnterInEditor();
    // Enter puts the value in the list and nothing more; the directory is asked when the row is
    // left, which is why the failure comes with the next click.
    EXPECT_EQ(RowText(1), "Pier|Portable|0042|All");
    ClickCell(2, 2);
    EXPECT_EQ(Boxes(), Texts{Box(callerid_strings::kModifyFailed, MBD_ICONWARNING | MBD_OK)});
    EXPECT_EQ(RowText(1), "Port|Portable|0042|All");
    // The entry in memory is unchanged too, so the list and the directory agree again after a
    // refused change.
    EXPECT_EQ(Directory().front().alias, "Port");

    FillRow(2, "Relay", "Mobile", "9", "All");
    ClickCell(1, 1);
    EXPECT_EQ(Boxes().back(), Box(callerid_strings::kAddFailed, MBD_ICONWARNING | MBD_OK));
    EXPECT_EQ(Grid().Rows(), 3) << "the entry's row is the new-entry row again";
    EXPECT_EQ(RowText(2), "|||");
    EXPECT_EQ(Directory().size(), 1u);
    ::chmod(file.c_str(), 0644);
}

TEST_F(CallerIdDialogTest, TheChannelEditorListsTheUsableChannelsAndMarksAMissingOne)
{
    PageObjectDbase* beacon = SysResDb_G.FindRecord(KIND_CHANNEL, 5);
    beacon->SetDefined(true);
    beacon->SetEnabled(true);
    beacon->SetName("Beacon");
    PageObjectDbase* off = SysResDb_G.FindRecord(KIND_CHANNEL, 7);
    off->SetDefined(true);
    off->SetEnabled(false);
    off->SetName("Off");
    // The channels are set up before the dialog opens. Beacon is usable, while channel 7 is
    // defined but not enabled and so is no choice in the editor.
    Open({kFerry, {"Mute", "Mobile", "0012", 7}});
    Button(CallerIDDialog::IDC_LIST_ALL)->click();
    ASSERT_EQ(Rows(), (Texts{"Mute|Mobile|0012|Label not found", "Ferry|Mobile|0011|Label not found"}));
    OpenEditor(2, 4);
    ASSERT_TRUE(ComboEditor());
    // 128 and 129 lie just past the channel numbers 0 to 127, so "All" and the marker cannot clash
    // with a channel. The marker is there because Ferry's channel 12 has no record.
    EXPECT_EQ(ComboItems(), (QStringList{"All=128", "Harbor=3", "Beacon=5", "Label not found=129"}));
    EXPECT_EQ(ComboEditor()->currentText(), "Label not found");
    EXPECT_GE(ComboEditor()->maxVisibleItems(), 15);
    EnterInEditor();
    // The marker is no channel that can be committed, so taking it empties the cell. The row is
    // then incomplete, and leaving it brings back the stored entry.
    EXPECT_EQ(RowText(2), "Ferry|Mobile|0011|") << "no channel";
    ClickCell(1, 1);
    EXPECT_EQ(RowText(2), "Ferry|Mobile|0011|Label not found");
    EXPECT_TRUE(Boxes().empty());
    // Index 1 is Ferry, since channel 7 comes before 12. The number survived even though no
    // channel could be chosen for it.
    EXPECT_EQ(Directory()[1].channel, 12);

    // A channel that is defined but not enabled selects nothing.
    OpenEditor(1, 4);
    ASSERT_TRUE(ComboEditor());
    // Channel 7 has a defined record, so it is not marked as missing, but as it is not enabled
    // there is no item to select either.
    EXPECT_EQ(ComboEditor()->currentIndex(), -1);
    EXPECT_EQ(ComboEditor()->findText("Label not found"), -1);
}

TEST_F(CallerIdDialogTest, TheListsKeysOpenCommitAndMoveBetweenTheEditors)
{
    Open({kPort, kDock, kQuay});
    Button(CallerIDDialog::IDC_LIST_ALL)->click();
    ClickCell(1, 1);
    QTest::keyClick(&Grid(), Qt::Key_Return);
    ASSERT_TRUE(EditEditor()) << "Enter opens the cell's editor";
    // The editor is a child of the dialog and not of the grid, so its place is in dialog
    // coordinates. That is why the cell's rectangle is moved by the grid's position two lines
    // below.
    EXPECT_EQ(EditEditor()->geometry(), dialog->GetCellRect(true));
    EXPECT_TRUE(dialog->GetCellRect(false).contains(EditEditor()->geometry().center()));
    EXPECT_TRUE(Grid().CellRect(1, 1).translated(Grid().pos()).contains(EditEditor()->geometry().center()))
        << "over its cell";
    EXPECT_FALSE(Grid().CellPictureAt(1, 0).isNull()) << "the pencil";
    QTest::keyClicks(EditEditor(), "Pier");
    EnterInEditor();
    EXPECT_FALSE(EditEditor());
    EXPECT_EQ(dialog->focusWidget(), &Grid()) << "Enter gives the list the focus again";
    EXPECT_EQ(RowText(1), "Pier|Portable|0042|All");
    // Enter commits without moving: the current cell is still the one that was edited.
    EXPECT_EQ(std::make_pair(Grid().Row(), Grid().Col()), std::make_pair(1, 1));

    // Tab from the last column: the first of the next row, with its editor when one was open.
    ClickCell(1, 4);
    QTest::keyClick(&Grid(), Qt::Key_Return);
    ASSERT_TRUE(ComboEditor());
    QTest::keyClick(ComboEditor(), Qt::Key_Tab);
    EXPECT_EQ(std::make_pair(Grid().Row(), Grid().Col()), std::make_pair(2, 1));
    ASSERT_TRUE(EditEditor());
    EXPECT_EQ(EditEditor()->text(), "Dock");
    EXPECT_EQ(Directory().front().alias, "Pier") << "the row left was written";
    EnterInEditor();
    // Without an editor, Tab only moves; from the last column of the last row it does nothing.
    QTest::keyClick(&Grid(), Qt::Key_Tab);
    EXPECT_EQ(Grid().Col(), 2);
    EXPECT_FALSE(EditEditor() || ComboEditor());
    // Row 4 is the new-entry row, after the header and three entries. A click alone opens no
    // editor there, so it does not become an entry.
    ClickCell(4, 4);
    QTest::keyClick(&Grid(), Qt::Key_Tab);
    EXPECT_EQ(std::make_pair(Grid().Row(), Grid().Col()), std::make_pair(4, 4));

    // The arrows move one cell within columns 1 to 4.
    ClickCell(2, 4);
    QTest::keyClick(&Grid(), Qt::Key_Right);
    // Column 4 is the last one the keys reach; column 5 holds the hidden RecordId.
    EXPECT_EQ(Grid().Col(), 4);
    QTest::keyClick(&Grid(), Qt::Key_Up);
    QTest::keyClick(&Grid(), Qt::Key_Left);
    // From (2,4), Up gives (1,4) and Left gives (1,3). The tracked row must follow the keys as it
    // follows the mouse, because the Delete button depends on it.
    EXPECT_EQ(std::make_pair(Grid().Row(), Grid().Col()), std::make_pair(1, 3));
    EXPECT_EQ(dialog->TrackedRow(), 1);

    // Ctrl+A selects every entry's columns 1 to 4; A alone selects nothing.
    ClickCell(2, 2);
    QTest::keyClick(&Grid(), Qt::Key_A);
    EXPECT_EQ(std::make_pair(Grid().RowSel(), Grid().ColSel()), std::make_pair(2, 2));
    QTest::keyClick(&Grid(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(std::make_pair(Grid().Row(), Grid().Col()), std::make_pair(1, 1));
    // The block ends at row 3, so the new-entry row in row 4 is not part of it.
    EXPECT_EQ(std::make_pair(Grid().RowSel(), Grid().ColSel()), std::make_pair(3, 4));
    // With more than one cell selected no editor opens.
    QTest::keyClick(&Grid(), Qt::Key_Return);
    EXPECT_FALSE(EditEditor() || ComboEditor());
}

TEST_F(CallerIdDialogTest, AClickOnAnOpenEditorIsItsAndScrollingTheListTakesItsValue)
{
    Entries entries;
    // Forty rows are enough for the list to scroll, which the second half of the test needs.
    for (int i = 0; i < 40; ++i)
        entries.push_back({"U" + std::to_string(i), "Mobile", std::to_string(1000 + i), 3});
    Open(entries);
    Button(CallerIDDialog::IDC_LIST_ALL)->click();
    OpenEditor(1, 1);
    ASSERT_TRUE(EditEditor());
    EditEditor()->setText("Pier");
    // The caret starts at 0 so that its move to 4, the end of "Pier", can be seen after the click
    // near the editor's right edge.
    EditEditor()->setCursorPosition(0);
    // A click in the list where the editor lies goes to the editor: the cell stays and the caret moves.
    const QPoint atEditor =
        Grid().viewport()->mapFrom(dialog, EditEditor()->geometry().topLeft() + QPoint(EditEditor()->width() - 2, 5));
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, atEditor);
    ASSERT_TRUE(EditEditor());
    EXPECT_EQ(EditEditor()->cursorPosition(), 4);
    Grid().verticalScrollBar()->setValue(5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(EditEditor()) << "scrolling closes the editor";
    // Scrolling commits the value to the cell but does not leave the row, so the change is still
    // to be written when the dialog closes below.
    EXPECT_EQ(Grid().TextMatrix(1, 1), "Pier");
    EXPECT_EQ(dialog->focusWidget(), &Grid());
    // Closing the dialog writes the row.
    Button(IDOK)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog);
    EXPECT_EQ(Directory().front().alias, "Pier");
}

TEST(CallerIdDialogRulesTest, DeleteAndClearFollowTheRows)
{
    struct Case {
        const char* what;
        CallerIdListState state;
        bool deleteAllowed;
        bool clearAllowed;
    };
    // The figures begin with the row count, which includes the header and the new-entry row, and
    // the tracked row. Clear needs more than two rows. Delete needs a tracked row that is neither
    // 0 nor the last: with four rows, row 3 is the new-entry row and is refused. A message row
    // prevents the delete when it is the whole selection.
    for (const Case& c : {
             Case{"empty list", {2, 1, 1, false, true}, false, false},
             Case{"an entry tracked", {4, 1, 2, false, true}, true, true},
             Case{"no cell tracked", {4, 0, 0, false, true}, false, true},
             Case{"the new-entry row tracked", {4, 3, 1, false, true}, false, true},
             Case{"a message row alone", {4, 1, 1, true, true}, false, true},
             Case{"a message row among others", {4, 1, 1, true, false}, true, true},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CallerIdDeleteAllowed(c.state), c.deleteAllowed);
        EXPECT_EQ(CallerIdClearAllowed(c.state), c.clearAllowed);
    }
    // 200 entries are the most that one delete may take when the directory is not local; 201 is
    // the first count refused.
    EXPECT_FALSE(CallerIdDeleteTooLarge(false, 200));
    EXPECT_TRUE(CallerIdDeleteTooLarge(false, 201));
    EXPECT_FALSE(CallerIdDeleteTooLarge(true, 250));
}

}  // namespace

}  // namespace caller_id_dialog_test
