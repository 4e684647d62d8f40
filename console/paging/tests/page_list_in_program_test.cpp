// The page list in the program: the paging service makes its dialog hidden beside the manual
// paging dialog, and loading a console configuration reads "pagelist.pag", converts an older
// file to the current format and binds the page buttons it names. The menu's "Page List..."
// shows the dialog, the page list function button brings it back into view, and edit mode in
// the layout reconfiguration mode writes the file when it ends. The entry editors of the page list
// and of the speed-dial list hear the program's live updates while they are open.
#include "console/document/console_doc.h"
#include "console/messages/notices.h"
#include "console/messages/outbound_messages.h"
#include "console/paging/manual_page_dlg.h"
#include "console/paging/page_list_box.h"
#include "console/paging/page_list_dlg.h"
#include "console/paging/page_list_edit_dlgs.h"
#include "console/paging/paging_subsystem.h"
#include "console/paging/speed_dial_dlg.h"
#include "console/paging/speed_dial_edit_dlgs.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/shell/frame_services.h"
#include "console/shell/main_frame.h"
#include "console/shell/shell_strings.h"
#include "console/shell/size_info.h"
#include "console/testing/console_folders.h"
#include "console/testing/console_variables.h"
#include "console/services/misc_variables.h"
#include "support/data_management_tools.h"
#include "support/message_box_codes.h"
#include "support/widgets/excedit.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/messageboxdlg.h"
#include "support/widgets/controlid.h"
#include "support/widgets/programdialogs.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/screenshot.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace page_list_in_program_test {

namespace {

// Builds the program's main parts around a scratch folder: the paging service, the document, the
// frame and the shell service. The constructor body runs once the members exist and registers two
// of them with ConsoleServices; the destructor takes everything down in turn. Tool dialogs are not
// made here: each test calls CreateToolDialogs before it loads a configuration, so that the page
// list dialog is there to read the file.
class PageListInProgramTest : public ::testing::Test {
protected:
    PageListInProgramTest()
    {
        std::filesystem::create_directories(root.path() / "Kestrova/QVS 9700/Config/Dispatch_Console");
        // These values are global, so they are reset both here and in the destructor; no test then
        // starts from what another one left.
        data_folders_detail::reset();
        ResetConsoleVariables();
        LoadShellStrings();
        pSizeInfo_G = new SizeInfo(QSize(400, 300), QSize(1600, 1200));  // the frame deletes it
        // ConsoleServices is given pointers to members of this fixture, so they have to be cleared
        // before those members are destroyed.
        ConsoleServices::SetShell(&shell);
        ConsoleServices::SetPaging(&paging);
        SysResDb_G.BuildDefaultRecords();
    }
    ~PageListInProgramTest() override
    {
        // Pages and tool dialogs go while the shell and paging services are still registered, so
        // that code run by their removal can reach them. Clear follows, before the members
        // themselves are destroyed.
        document.RemoveAllPages();
        paging.DestroyToolDialogs();
        ConsoleServices::Clear();
        SysResDb_G.RemoveAllRecords();
        data_folders_detail::reset();
        ResetConsoleVariables();
    }

    // The default configuration and that page list file, loaded as the program loads them.
    void LoadWithPageList(const std::string& pageList)
    {
        // Both files go into the same data folder, and the page list must be there before the
        // load, which reads it along with the configuration. A failed assertion leaves this helper
        // alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
        document.BuildDefaultConfiguration();
        const std::string configuration = GetConsoleDataFolder(4) + "/console.cfg";
        ASSERT_TRUE(document.WriteConfiguration(configuration));
        test_util::write_file(GetConsoleDataFolder(4) + "/pagelist.pag", pageList);
        ASSERT_TRUE(document.LoadConfigurationFile(configuration));
    }

    // The order of the members matters: the folders are built from the root's path, the frame from
    // the document and the shell service from the frame. They are destroyed the other way round.
    test_util::ScratchFolder root{"qvs-page-list-program"};
    ScopedConsoleFolders folders{root.path()};
    PagingSubsystem paging{20};
    CConsoleDoc document;
    CMainFrame frame{document, true};
    FrameShellService shell{frame};
};

TEST_F(PageListInProgramTest, AConfigurationLoadConvertsThePageListAndBindsItsPageButtons)
{
    paging.CreateToolDialogs();
    ASSERT_NE(paging.PageList(), nullptr);
    // The service hands out the dialog through its PageListDialogService base. The cast makes both
    // sides pointers to that base, so this checks that the two ways lead to one object.
    EXPECT_EQ(paging.PageList(), static_cast<PageListDialogService*>(pDlg_PageListDlg_G));
    EXPECT_FALSE(pDlg_PageListDlg_G->isVisible());

    document.BuildDefaultConfiguration();
    const std::string configuration = GetConsoleDataFolder(4) + "/console.cfg";
    ASSERT_TRUE(document.WriteConfiguration(configuration));
    const std::string pageList = GetConsoleDataFolder(4) + "/pagelist.pag";
    // A 2801 tab and a 2803 tab in one 8-bit file. The load rewrites the file as a whole, so both
    // come out in UTF-16 under the 2803 tag.
    test_util::write_file(pageList, "[PAGE_LIST_BEGIN_TAB_1 - 2801]\nOld\n1\n\"5\"\"Gate\"\"2\"\"812\"\"3\"\"2\"\n[END TAB]\n"
                                    "[PAGE_LIST_BEGIN_TAB_3 - 2803]\nNew\n2\n"
                                    "\"7\"\"Pier\"\"0\"\"123\"\"255\"\"0\"\"9\"\"1\"\n[END TAB]\n");

    ASSERT_TRUE(document.LoadConfigurationFile(configuration));

    // Slot 9 is the seventh field of Pier's line. Gate's older line has no such field and binds
    // nothing.
    const PageObjectDbase* button = SysResDb_G.FindRecord(KIND_PAGE_BUTTON, 9);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetName(), "Pier");
    const std::string bytes = test_util::read_file(pageList);
    // The first two bytes are the mark FF FE, checked below. The rest are 16-bit units, so their
    // number is half the remaining bytes.
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2), static_cast<qsizetype>(bytes.size() - 2) / 2);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    // Gate gains 65535 and 0 for the two fields its format lacked, and Pier's line is unchanged.
    // The mode section is written although the file read had none, with the value 0.
    EXPECT_EQ(text,
              "[PAGE_LIST_BEGIN_TAB_3 - 2803]\r\nOld\r\n1\r\n\"5\"\"Gate\"\"2\"\"812\"\"3\"\"2\"\"65535\"\"0\"\r\n[END TAB]\r\n"
              "[PAGE_LIST_BEGIN_TAB_3 - 2803]\r\nNew\r\n2\r\n\"7\"\"Pier\"\"0\"\"123\"\"255\"\"0\"\"9\"\"1\"\r\n[END TAB]\r\n"
              "[PAGE_LIST_PAGING_MODE_0 - 3225]\r\n0\r\n");
    // Binding does not wait for validity: the entry holds slot 9 and has its record, and still
    // does not count as valid.
    EXPECT_FALSE(paging.PageList()->IsPageButtonEntryValid(9)) << "no page format is defined";
}

TEST_F(PageListInProgramTest, TheMenuAndTheFunctionButtonShowItAndEditModeWritesTheFile)
{
    paging.CreateToolDialogs();
    ASSERT_NO_FATAL_FAILURE(LoadWithPageList("[PAGE_LIST_BEGIN_TAB_3 - 2803]\nNorth\n1\n"
                                             "\"1\"\"Fire\"\"0\"\"123\"\"255\"\"0\"\"65535\"\"0\"\n"
                                             "\"2\"\"Flood\"\"0\"\"456\"\"255\"\"0\"\"65535\"\"0\"\n[END TAB]\n"
                                             "[PAGE_LIST_BEGIN_TAB_3 - 2803]\nSouth\n2\n[END TAB]\n"));
    PageListDlg* dialog = pDlg_PageListDlg_G;
    ASSERT_NE(dialog, nullptr);
    frame.setGeometry(100, 80, 1200, 900);
    frame.show();
    // Stale validity, which the refresh before showing corrects: no page format is defined.
    dialog->Tabs()[0]->m_PageList[0]->m_bValid = 1;

    // The menu command for the page list, sent straight to the frame.
    frame.OnCommand(32780);
    // Lets the events caused by showing the dialog run before its state and place are checked.
    QCoreApplication::processEvents();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Paging Facility");
    EXPECT_EQ(dialog->Tabs()[0]->m_PageList[0]->m_bValid, 0) << "entries refreshed first";
    const auto* tabs = FindControl<QTabBar>(*dialog, PageListDlg::IDC_TABS);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "North");
    EXPECT_EQ(tabs->tabText(1), "South");
    // The two rows are the entries of North; South has none, so the first tab is the one shown.
    EXPECT_EQ(dialog->EntryList()->count(), 2);
    // The sum of the distances on both axes. Centres are whole pixels, so halving an odd size can
    // put each axis out by one.
    const QPoint offset = dialog->frameGeometry().center() - frame.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << "centred on the main window";
    EXPECT_FALSE(SaveScreenshot(*dialog, "page_list_page_mode").empty());

    // The page list function button on the visible dialog brings it back into its work area.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Puts the corner 150 pixels left of and 90 above the available screen area, so that the click
    // has something to correct. The dialog stays visible, which makes this the case of a click
    // that moves it and does not open it.
    dialog->move(area.left() - 150, area.top() - 90);
    QCoreApplication::processEvents();
    FunctionButtonProcessing(KIND_PAGE_LIST, FunctionButtonProcessing::kClick, 0).Execute();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->frameGeometry().topLeft(), area.topLeft());

    // Edit mode and back writes the file, though nothing changed.
    const std::string pageList = GetConsoleDataFolder(4) + "/pagelist.pag";
    // With the file gone, its presence at the end shows that leaving edit mode wrote it, and not
    // the load before.
    std::filesystem::remove(pageList);
    // The mode is a global the dialog is told about by AdjustForLayoutMode, after which the edit
    // mode button is visible. It is put back at the end of the test.
    LayoutReconfigMode_G = true;
    dialog->AdjustForLayoutMode(true);
    auto* editMode = FindControl<QPushButton>(*dialog, PageListDlg::IDC_EDIT_MODE);
    ASSERT_TRUE(editMode->isVisible());
    editMode->click();
    ASSERT_TRUE(dialog->IsEditMode());
    QCoreApplication::processEvents();
    EXPECT_FALSE(SaveScreenshot(*dialog, "page_list_edit_mode").empty());
    // The first click entered edit mode; this one leaves it, and the file is written on the way
    // out.
    editMode->click();
    EXPECT_FALSE(dialog->IsEditMode());
    EXPECT_TRUE(std::filesystem::exists(pageList));
    LayoutReconfigMode_G = false;
}

// Edit mode's "Insert Single" opens the entry editor over the page list; the entry made there is
// listed and written to the file when edit mode ends. The other editors open from their commands,
// and a live update reaches the open entry editor through the program's notices.
TEST_F(PageListInProgramTest, TheEditorsMakeEntriesThatLeavingEditModeWrites)
{
    paging.CreateToolDialogs();
    ASSERT_NO_FATAL_FAILURE(LoadWithPageList("[PAGE_LIST_BEGIN_TAB_3 - 2803]\nNorth\n1\n"
                                             "\"1\"\"Fire\"\"1\"\"123\"\"255\"\"0\"\"65535\"\"0\"\n[END TAB]\n"));
    PageListDlg* dialog = pDlg_PageListDlg_G;
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(pDlg_CManualPageDlg_G, nullptr);
    // Defines format 1, the one Fire's third field names. Gate is written with the same number
    // further down.
    pDlg_CManualPageDlg_G->SetPageFormat(1, "TONE", 0, 0, 0, 0);
    frame.setGeometry(100, 80, 1200, 900);
    frame.show();
    frame.OnCommand(32780);
    QCoreApplication::processEvents();
    ASSERT_TRUE(dialog->isVisible());
    LayoutReconfigMode_G = true;
    dialog->AdjustForLayoutMode(true);
    FindControl<QPushButton>(*dialog, PageListDlg::IDC_EDIT_MODE)->click();
    ASSERT_TRUE(dialog->IsEditMode());

    // The click that opens the editor does not return until the editor closes. The timer is
    // therefore set before the click and fires in the editor's own event loop, where it fills in
    // the fields. The other editors below are driven in the same way.
    QTimer::singleShot(0, [] {
        PageListEditEntryDlg* editor = pDlg_PageListEditEntryDlg_G;
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->windowTitle(), "Insert Page List Entry");
        QTest::keyClicks(FindControl<ExCEdit>(*editor, PageListEditEntryDlg::IDC_NAME), "Gate");
        // The key buttons have consecutive ids from IDC_KEY_0, so this enters the code 456.
        for (const int key : {4, 5, 6})
            FindControl<QPushButton>(*editor, PageListEditEntryDlg::IDC_KEY_0 + key)->click();
        // Asks for a page button for the new entry, which takes slot 0 because the loaded file
        // binds none.
        FindControl<QCheckBox>(*editor, PageListEditEntryDlg::IDC_ASSIGN)->click();
        EXPECT_FALSE(SaveScreenshot(*editor, "page_list_entry_editor").empty());
        editor->OkButton()->click();
        // If OK was refused, the editor is closed here, so that the click that opened it returns
        // and the checks after it fail instead of the test hanging.
        if (editor->isVisible())
            editor->reject();
    });
    FindControl<QPushButton>(*dialog, PageListDlg::IDC_INSERT_SINGLE)->click();
    QStringList rows;
    for (int row = 0; row < dialog->EntryList()->count(); ++row)
        rows << dialog->EntryList()->item(row)->text();
    // Gate holds a page button and its row ends in a star; Fire holds none and its row is the bare
    // name.
    EXPECT_EQ(rows, (QStringList{"Fire", "Gate*"}));
    EXPECT_NE(SysResDb_G.FindRecord(KIND_PAGE_BUTTON, 0), nullptr) << "the page button bound";

    // A live update while the editor is open asks whether to keep the edit; Yes keeps it.
    QTimer::singleShot(0, [] {
        PageListEditEntryDlg* editor = pDlg_PageListEditEntryDlg_G;
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), "Edit Page List Entry");
        FindControl<ExCEdit>(*editor, PageListEditEntryDlg::IDC_NAME)->setText("Flames");
        NotifyTopDialog(WM_USER_LIVE_UPDATE_CHANGED, 22, 0);
        // NotifyTopDialog returns before the question is answered, so a second zero timer gives
        // the answer. If no box is open by then, the editor is closed to let the test go on.
        QTimer::singleShot(0, [editor] {
            if (OpenMessageBoxes_G.empty()) {
                ADD_FAILURE() << "no question";
                editor->reject();
                return;
            }
            EXPECT_EQ(OpenMessageBoxes_G.front()->Caption(), "Live Update Message Received");
            // Nothing else here closes the editor: Yes ends it and stores "Flames", which is
            // checked once the click returns.
            OpenMessageBoxes_G.front()->done(IDYES);
        });
    });
    dialog->EntryList()->setCurrentRow(rows.indexOf("Fire"));
    FindControl<QPushButton>(*dialog, PageListDlg::IDC_ENTRY_EDIT)->click();
    EXPECT_EQ(dialog->Tabs()[0]->m_PageList[0]->m_csPageName, "Flames");

    QTimer::singleShot(0, [] {
        ASSERT_NE(pDlg_PageListEditGroupDlg_G, nullptr);
        FindControl<ExCEdit>(*pDlg_PageListEditGroupDlg_G, PageListEditGroupDlg::IDC_LABEL)->setText("Both");
        FindControl<QPushButton>(*pDlg_PageListEditGroupDlg_G, PageListEditGroupDlg::IDC_ADD)->click();
        EXPECT_FALSE(SaveScreenshot(*pDlg_PageListEditGroupDlg_G, "page_list_group_editor").empty());
        // The label and the added member are thrown away with the editor, so the tab keeps its two
        // entries.
        pDlg_PageListEditGroupDlg_G->reject();
    });
    FindControl<QPushButton>(*dialog, PageListDlg::IDC_INSERT_GROUP)->click();
    QTimer::singleShot(0, [] {
        ASSERT_NE(pDlg_PageListEditTabDlg_G, nullptr);
        EXPECT_EQ(pDlg_PageListEditTabDlg_G->windowTitle(), "Insert Page List Tab");
        QTest::keyClicks(FindControl<ExCEdit>(*pDlg_PageListEditTabDlg_G, PageListEditTabDlg::IDC_TITLE), "South");
        EXPECT_FALSE(SaveScreenshot(*pDlg_PageListEditTabDlg_G, "page_list_tab_editor").empty());
        pDlg_PageListEditTabDlg_G->reject();
    });
    FindControl<QPushButton>(*dialog, PageListDlg::IDC_TAB_INSERT)->click();
    EXPECT_EQ(dialog->Tabs().size(), 1u) << "cancelled";
    EXPECT_EQ(dialog->Tabs()[0]->m_PageList.size(), 2u) << "the group was cancelled";
    EXPECT_FALSE(SaveScreenshot(*dialog, "page_list_edited").empty());

    FindControl<QPushButton>(*dialog, PageListDlg::IDC_EDIT_MODE)->click();
    EXPECT_FALSE(dialog->IsEditMode());
    const std::string bytes = test_util::read_file(GetConsoleDataFolder(4) + "/pagelist.pag");
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2),
                                            static_cast<qsizetype>(bytes.size() - 2) / 2);
    // The id was chosen by the program when the entry was made, so it is read from the list and
    // not assumed.
    const int gateId = dialog->Tabs()[0]->m_PageList[1]->m_iPageID;
    // Gate's line as entered: format 1, code 456, then channel 255, frequency 0, page button slot
    // 0 and safety flag 0. Slot 0 is a bound button; an entry without one would have 65535 there.
    EXPECT_TRUE(text.contains(QStringLiteral("\"%1\"\"Gate\"\"1\"\"456\"\"255\"\"0\"\"0\"\"0\"\r\n").arg(gateId)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"1\"\"Flames\"\"1\"\"123\"")));
    LayoutReconfigMode_G = false;
}

TEST_F(PageListInProgramTest, ALiveUpdateReachesTheOpenSpeedDialEntryEditor)
{
    paging.CreateToolDialogs();
    // An empty page list is enough, as this test is about the speed-dial list alone.
    ASSERT_NO_FATAL_FAILURE(LoadWithPageList(""));
    SpdDialDlg* dialog = paging.SpeedDialDialog();
    ASSERT_NE(dialog, nullptr);
    LayoutReconfigMode_G = true;
    // Gives the new entry a tab to go into.
    dialog->InsertTab("Fire");

    // A line added while the editor is open: the editor asks whether to keep the edit.
    std::string caption;
    // The caption is taken by reference, which holds because the click below returns only after
    // the editor has closed. If no question comes up it stays empty, and the check at the end
    // fails.
    QTimer::singleShot(0, [&caption] {
        // The cast gives null when the program dialog is missing or of another class, and the
        // assertion then ends this step.
        auto* editor = qobject_cast<SpdDialEntryDlg*>(GetProgramDialog(ProgramDialog::SpdDialEntryDlg));
        ASSERT_NE(editor, nullptr);
        NotifyTopDialog(WM_USER_LIVE_UPDATE_ADDED, 13, 0);
        QTimer::singleShot(0, [editor, &caption] {
            if (!OpenMessageBoxes_G.empty()) {
                caption = OpenMessageBoxes_G.front()->Caption().toStdString();
                OpenMessageBoxes_G.front()->done(IDNO);
            }
            // Runs whether or not the question was asked, so that the click which opened the
            // editor can return.
            editor->reject();
        });
    });
    FindControl<QPushButton>(*dialog, SpdDialDlg::IDC_ENTRY_INSERT)->click();
    LayoutReconfigMode_G = false;
    EXPECT_EQ(caption, "Live Update Message Received");
}

}  // namespace

}  // namespace page_list_in_program_test
