// The application: start-up stopped by a missing folder or a running instance, the database of
// the command line, the recent-file list, opening the open database again, and saving in an
// older format through the Save As dialog. The boxes and dialogs are answered as a user would.
#include "support/registry.h"
#include "support/single_application_instance.h"
#include "support/widgets/controlid.h"
#include "testing/log_capture.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/file_dialog_ex.h"
#include "zorm/shell/main_frame.h"
#include "zorm/shell/sleep_inhibitor.h"
#include "zorm/shell/zorm_app.h"
#include "modal_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

namespace zorm_app_test {

namespace {

namespace fs = std::filesystem;

// Each test gets its own scratch folder as ALLUSERSPROFILE, so the program's data folders lie
// inside it. The order of the members matters: the scratch folder exists before the variable names
// it, and the folder reset follows once the variable is set. Destruction runs the other way round.
class ZormAppTest : public ::testing::Test {
protected:
    // Resets on both sides of a test, so a folder worked out under one ALLUSERSPROFILE is not
    // carried into a test that has another.
    struct Folders {
        Folders() { zorm_folders_detail::reset(); }
        ~Folders() { zorm_folders_detail::reset(); }
    };

    void SetUp() override
    {
        // The settings are global to the process, so values left by an earlier test are replaced
        // with the defaults before the application starts.
        sZORMSettings = ZORMSettings{};
        sZORMSettings.alarmType = 0;
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body at once and skips its own reset of this global, so
        // it is cleared here as well.
        g_bLiveUpdateMode = 0;
        CloseAllMessageBoxes();
    }

    // The program's data folders, but `missing`.
    void MakeFolders(std::initializer_list<int> missing = {})
    {
        // create_directories also makes the parents and accepts a folder that is already there, so
        // the order of the kinds does not matter. It does not take away a folder from an earlier
        // call, even one named in `missing`.
        for (const int kind : {kReportsFolder, kLogsFolder, kStatisticsFolder, kMemoryFolder, kConfigFolder})
            if (std::find(missing.begin(), missing.end(), kind) == missing.end())
                fs::create_directories(GetDataFolder(kind));
    }
    // A database file holding a new database.
    std::string Database(const std::string& name)
    {
        // Saves the program's current document under the new path, so an application must have
        // started before this is called. A document that had a path gets it back afterwards, so
        // making a file does not change which database counts as open.
        const std::string path = scratch / name;
        CZORMWinDoc* doc = ZormFrame::State().m_pDoc;
        EXPECT_TRUE(doc);
        const std::string previous = doc->GetPathName();
        ModalScript script;
        EXPECT_TRUE(doc->OnSaveDocument(path));
        if (!previous.empty())
            doc->SetPathName(previous, false);
        return path;
    }
    static std::vector<std::string> RecentFiles()
    {
        // Reads File1 to File4 in order, the latest file first. A value that is absent is left
        // out, so a shorter list gives a shorter vector and no empty entries.
        std::vector<std::string> paths;
        for (int i = 1; i <= 4; ++i)
            if (const auto path = support::Registry::ReadString(
                    support::RegistryRoot::CurrentUser, "Software\\VRN\\ZORM\\Recent File List", "File" + std::to_string(i)))
                paths.push_back(*path);
        return paths;
    }
    static std::string Header(const std::string& path)
    {
        // Reads five bytes and drops the first two, which leaves the three digits of the format,
        // such as "207". If the file is missing or too short, the zero bytes stay in the buffer
        // and the comparison with a format fails.
        std::ifstream file(path, std::ios::binary);
        std::string bytes(5, '\0');
        file.read(bytes.data(), 5);
        return bytes.substr(2);
    }
    // The File menu's recent-file items, filled as the menu opens.
    static std::vector<QAction*> RecentItems(CMainFrame& frame)
    {
        std::vector<QAction*> items;
        for (QAction* top : frame.menuBar()->actions()) {
            QMenu* menu = top->menu();
            // The text is compared with its mnemonic mark, so "&File" has to match exactly.
            if (!menu || top->text() != "&File")
                continue;
            // The menu is not really opened here, so the signal that has it filled is sent by
            // hand. Without it the items would be those of an earlier filling.
            emit menu->aboutToShow();
            for (QAction* action : menu->actions()) {
                // An action carries its command number as its object name; a name that is not a
                // number gives 0. The command kCmdRecentFile + n stands for entry n of the list,
                // counted from 0.
                const int id = action->objectName().toInt();
                if (id >= kCmdRecentFile && id < kCmdRecentFile + kRecentFileCommands)
                    items.push_back(action);
            }
        }
        return items;
    }

    test_util::ScratchFolder scratch{"zorm-app"};
    test_util::ScopedEnv profile{"ALLUSERSPROFILE", scratch.path().string()};
    Folders folders;
};

TEST_F(ZormAppTest, AMissingFolderEndsTheStartUpBeforeAnyWindow)
{
    struct Case {
        std::initializer_list<int> missing;
        int named;
    } cases[] = {
        {{kConfigFolder}, kConfigFolder},
        // The Config folder is looked at last.
        {{kConfigFolder, kReportsFolder}, kReportsFolder},
    };
    for (const Case& c : cases) {
        // The second case needs the Reports folder to be absent, but the first case has made it,
        // so each case starts from an empty tree.
        fs::remove_all(scratch / "Kestrova");
        MakeFolders(c.missing);
        std::string folder = GetDataFolder(c.named);
        // GetDataFolder answers a path that ends in a separator, while the message names the
        // folder without one.
        folder.pop_back();
        ModalScript script;
        CZORMWinApp app({});
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(app.MainFrame(), nullptr);
        EXPECT_EQ(script.BoxTexts(), std::vector<std::string>{"The directory '" + folder +
                                                              "' could not be found.\n\nThis directory is required "
                                                              "for the ZORM to operate. The application will now close."});
    }
    // Looks for a part of the path, since the scratch folder in front of it is not fixed.
    EXPECT_NE(GetDataFolder(kConfigFolder).find("/Kestrova/QVS 9700/Config/ZORM"), std::string::npos);
}

TEST_F(ZormAppTest, AnotherRunningInstanceEndsTheStartUp)
{
    // With every folder in place, the running instance is the one reason left for the start-up to
    // stop.
    MakeFolders();
    // Takes the name the program itself uses and holds it until the test ends; InitInstance must
    // run while it is held.
    const InstanceMutex other = create_instance_mutex(CZORMWinApp::kInstanceName, true);
    ASSERT_EQ(other.error, 0);
    ModalScript script;
    CZORMWinApp app({});
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.MainFrame(), nullptr);
    EXPECT_EQ(script.BoxTexts(), std::vector<std::string>{CZORMWinApp::kAlreadyRunningText});
}

// The first start finds no settings files: they are made with the defaults, and nothing is
// recorded as a failure.
TEST_F(ZormAppTest, TheFirstStartWithoutSettingsRecordsNoAssertion)
{
    MakeFolders();
    const std::string settings = GetDataFolder(kConfigFolder) + "ZORMSettings.INI";
    // Makes sure this really is a first start; with a settings file already there the test would
    // prove nothing.
    ASSERT_FALSE(fs::exists(settings));
    // Set up before the application, so that what the start-up records is captured too.
    test_util::LogCapture log;
    CZORMWinApp app({});
    ASSERT_TRUE(app.InitInstance());
    for (const std::string& text : log.texts())
        EXPECT_EQ(text.find("Assertion failure"), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(settings));
}

TEST_F(ZormAppTest, OpensTheCommandLinesDatabaseAndKeepsTheFourLatestAsRecentFiles)
{
    MakeFolders();
    std::vector<std::string> paths;
    {
        // The scope ends this application before the next one starts, because a second running
        // instance is refused at start-up.
        CZORMWinApp maker({});
        ASSERT_TRUE(maker.InitInstance());
        // Five files for a list of four, so that the oldest has to drop out.
        for (const char* name : {"A.db", "B.db", "C.db", "D.db", "E.db"})
            paths.push_back(Database(name));
    }
    CZORMWinApp app({QString::fromStdString(paths[0])});
    ASSERT_TRUE(app.InitInstance());
    CZORMWinDoc* doc = ZormFrame::State().m_pDoc;
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetPathName(), paths[0]);
    EXPECT_EQ(app.MainFrame()->windowTitle(), "ZORM - A.db");
    // The program keeps one document object and reads each file into it, so every opening answers
    // the same pointer.
    for (std::size_t i = 1; i < paths.size(); ++i)
        EXPECT_EQ(app.OpenDocumentFile(paths[i]), doc);
    // A.db was opened first, from the command line, then B, C, D and E. The latest stands first
    // and A.db, the fifth, has fallen off.
    EXPECT_EQ(RecentFiles(), (std::vector<std::string>{paths[4], paths[3], paths[2], paths[1]}));

    // The menu lists them while a user is logged in, greyed in live update mode.
    ZormFrame::State().m_nAccessLevel = 2;
    // The access level was set directly in the frame's state, so the menus have to be refreshed to
    // follow it.
    app.MainFrame()->RefreshTitleAndMenus();
    std::vector<QAction*> items = RecentItems(*app.MainFrame());
    ASSERT_EQ(items.size(), 4u);
    EXPECT_TRUE(items[0]->text().endsWith("E.db"));
    EXPECT_TRUE(items[0]->isEnabled());
    g_bLiveUpdateMode = 1;
    // Collected again, because the items are filled and enabled as the menu opens, and the mode
    // has changed since.
    items = RecentItems(*app.MainFrame());
    ASSERT_EQ(items.size(), 4u);
    for (QAction* item : items)
        EXPECT_FALSE(item->isEnabled());
    // Entry 2 is C.db. Running the command directly goes round the greyed item, so this shows that
    // the command itself is refused in live update mode and E.db stays open.
    app.MainFrame()->RunCommand(kCmdRecentFile + 2);
    EXPECT_EQ(doc->GetPathName(), paths[4]);
    g_bLiveUpdateMode = 0;

    // Changes whose Save As is cancelled stop the opening and keep the recent file listed.
    {
        ModalScript cancelled;
        cancelled.AnswerBoxes({IDYES});
        // Without a path, answering Yes to saving leads to the Save As dialog, which is what gets
        // cancelled here.
        doc->SetPathName({}, false);
        doc->SetModifiedFlag(true);
        // Entry 1 is D.db; had the opening gone ahead, it would have moved to the front of the
        // list.
        app.MainFrame()->RunCommand(kCmdRecentFile + 1);
        EXPECT_EQ(RecentFiles(), (std::vector<std::string>{paths[4], paths[3], paths[2], paths[1]}));
        EXPECT_TRUE(doc->IsModified());
        // The flag and the path are put back, so the steps below start from an unchanged E.db and
        // are not met by a question about changes.
        doc->SetModifiedFlag(false);
        doc->SetPathName(paths[4], false);
    }

    // A recent file that was removed leaves the list when chosen; the open database stays.
    fs::remove(paths[2]);
    ModalScript script;
    // The list is E, D, C, B, so entry 2 is C.db, the file just removed.
    app.MainFrame()->RunCommand(kCmdRecentFile + 2);
    EXPECT_EQ(script.BoxTexts(),
              std::vector<std::string>{"Unable to open " + paths[2] + ".\nNo such file or directory"});
    EXPECT_EQ(RecentFiles(), (std::vector<std::string>{paths[4], paths[3], paths[1]}));
    EXPECT_EQ(doc->GetPathName(), paths[4]);
    // One that is there opens.
    app.MainFrame()->RunCommand(kCmdRecentFile + 2);
    // The same command now reaches another file: with C.db gone the list is E, D, B, and entry 2
    // is B.db.
    EXPECT_EQ(doc->GetPathName(), paths[1]);
}

TEST_F(ZormAppTest, NewDatabaseAsksForTheChangesFirst)
{
    MakeFolders();
    CZORMWinApp app({});
    ASSERT_TRUE(app.InitInstance());
    const std::string path = Database("kept.db");
    CZORMWinDoc* doc = app.OpenDocumentFile(path);
    ASSERT_TRUE(doc);
    doc->SetModifiedFlag(true);
    ZormFrame::State().m_nAccessLevel = 2;

    // Yes with a failed save keeps everything; No gives the changes up for a new database.
    ModalScript script;
    fs::remove(path);
    // A folder standing where the file should go makes the save fail whatever rights the test runs
    // with, which a read-only file would not do for an administrator.
    fs::create_directory(path);
    // Yes answers the question about the changes, and OK closes the box that reports the failed
    // save.
    script.AnswerBoxes({IDYES, IDOK});
    app.MainFrame()->RunCommand(kCmdNewDatabase);
    EXPECT_EQ(script.BoxTexts(), (std::vector<std::string>{"Save changes to kept.db?", "Unable to save " + path + "."}));
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_TRUE(doc->IsModified());

    // Forgets the boxes seen so far, so the next check sees those of the second command alone.
    script.Clear();
    script.AnswerBoxes({IDNO});
    app.MainFrame()->RunCommand(kCmdNewDatabase);
    EXPECT_EQ(script.BoxTexts(), std::vector<std::string>{"Save changes to kept.db?"});
    // The new database is made in the same document object, so pointers to the document held
    // elsewhere stay valid.
    EXPECT_EQ(ZormFrame::State().m_pDoc, doc);
    EXPECT_EQ(doc->GetTitle(), "NEW");
    EXPECT_TRUE(doc->GetPathName().empty());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(app.MainFrame()->windowTitle(), "ZORM - NEW");
}

TEST_F(ZormAppTest, ADatabaseDroppedOnTheFrameOpens)
{
    MakeFolders();
    CZORMWinApp app({});
    ASSERT_TRUE(app.InitInstance());
    const std::string path = Database("dropped.db");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    // The event keeps a pointer to the data and does not own it, so `data` has to outlive the
    // event.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the path can be checked at once without running the
    // event loop.
    QApplication::sendEvent(app.MainFrame(), &drop);
    EXPECT_EQ(ZormFrame::State().m_pDoc->GetPathName(), path);
}

TEST_F(ZormAppTest, OpeningTheOpenDatabaseWithChangesAsksFirst)
{
    MakeFolders();
    CZORMWinApp app({});
    ASSERT_TRUE(app.InitInstance());
    const std::string path = Database("open.db");
    CZORMWinDoc* doc = app.OpenDocumentFile(path);
    ASSERT_TRUE(doc);
    // The names before and after the edit are both kept: which of them the document holds later
    // tells whether the file was read again.
    const auto unchanged = doc->GetConsoles(1);
    auto changed = doc->GetConsoles(1);
    (*changed)[0].m_strName = "Changed";
    // Storing the consoles has to mark the document as changed by itself, as the test does not set
    // the flag.
    doc->SetConsoles(*changed);

    ModalScript script;
    script.AnswerBoxes({IDNO});
    // The document is answered even when the user says No, so the result does not tell whether the
    // file was read.
    EXPECT_EQ(app.OpenDocumentFile(path), doc);
    const std::vector<std::string> question{
        "You are attempting to open the currently open database.\nDo you wish to continue and lose all changes?"};
    EXPECT_EQ(script.BoxTexts(), question);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ((*doc->GetConsoles(1))[0].m_strName.GetCString(), (*changed)[0].m_strName.GetCString());

    // Yes reads the file again.
    script.Clear();
    script.AnswerBoxes({IDYES});
    EXPECT_EQ(app.OpenDocumentFile(path), doc);
    EXPECT_EQ(script.BoxTexts(), question);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ((*doc->GetConsoles(1))[0].m_strName.GetCString(), (*unchanged)[0].m_strName.GetCString());

    // Without changes the file is read again without a question.
    script.Clear();
    EXPECT_EQ(app.OpenDocumentFile(path), doc);
    EXPECT_TRUE(script.BoxTexts().empty());
}

TEST_F(ZormAppTest, SaveAsWritesTheFormatChosenAndSaveKeepsIt)
{
    MakeFolders();
    CZORMWinApp app({});
    ASSERT_TRUE(app.InitInstance());
    CZORMWinDoc* doc = ZormFrame::State().m_pDoc;
    ZormFrame::State().m_nAccessLevel = 2;
    app.MainFrame()->RefreshTitleAndMenus();
    const std::string path = scratch / "older.db";

    ModalScript script;
    QString offered;
    QString selected;
    // The handler runs while the command below has the dialog open, so what it sees is handed out
    // through the captured variables and checked after the command returns.
    script.OnFileDialog([&](CFileDialogEx& dialog) {
        auto* formats = FindControl<QComboBox>(dialog, CFileDialogEx::IDC_SAVE_AS_DB);
        if (!formats) {
            ADD_FAILURE() << "no format list";
            // The dialog has to be closed on this path too, or the command would go on waiting for
            // it.
            dialog.reject();
            return;
        }
        // Read before the choice is changed, so it holds the format the dialog offers by itself.
        selected = formats->currentText();
        for (int i = 0; i < formats->count(); ++i)
            offered += formats->itemText(i) + "|";
        formats->setCurrentIndex(formats->findText("Db Format 207 : R02.06.00"));
        dialog.selectFile(QString::fromStdString(path));
        // accept is a protected slot of QFileDialog, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    app.MainFrame()->RunCommand(kCmdSaveDatabaseAs);
    EXPECT_EQ(selected, "Db Format 208 : R02.07.00 (current)");
    EXPECT_EQ(offered, "Db Format 201 : R02.01.00|Db Format 202 : R02.02.00|Db Format 203 : R02.02.03|"
                       "Db Format 204 : R02.03.00|Db Format 205 : R02.04.00|Db Format 206 : R02.05.00|"
                       "Db Format 207 : R02.06.00|Db Format 208 : R02.07.00 (current)|");
    EXPECT_EQ(Header(path), "207");
    EXPECT_EQ(doc->GetPathName(), path);

    // The next Save writes the same format without a dialog.
    fs::remove(path);
    // The file was removed first, so a header of "207" can come from this second save alone. The
    // flag gives the save something to write and lets the last check see it cleared.
    doc->SetModifiedFlag(true);
    app.MainFrame()->RunCommand(kCmdSaveDatabase);
    EXPECT_EQ(Header(path), "207");
    EXPECT_FALSE(doc->IsModified());
}

// On a machine without a system bus the sleep inhibitor says so and starts nothing: the bus
// library's thread, which would otherwise outlive everything of the program's own, is not made.
TEST(SleepInhibitorTest, WithoutASystemBusNothingIsStartedAndTheReasonIsKept)
{
    // With a bus present the inhibitor could really connect, and the case tested here would not
    // arise.
    for (const char* socket : {"/run/dbus/system_bus_socket", "/var/run/dbus/system_bus_socket"}) {
        if (fs::exists(socket))
            GTEST_SKIP() << "this machine has a system bus";
    }
    // An address in the environment would be used in place of the standard socket, so it must not
    // be set while the test runs.
    test_util::ScopedEnv noAddress("DBUS_SYSTEM_BUS_ADDRESS", std::nullopt);
    // Linux lists one entry for each thread of the process in this folder, so the number of
    // entries is the number of threads.
    const auto threads = [] {
        return std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator());
    };
    const auto before = threads();
    SleepInhibitor inhibitor;
    inhibitor.Acquire(QStringLiteral("ZORM"), QStringLiteral("test"));
    EXPECT_FALSE(inhibitor.IsHeld());
    EXPECT_TRUE(inhibitor.Error().startsWith(QStringLiteral("no system bus"))) << inhibitor.Error().toStdString();
    // The inhibitor is still alive here, so a thread it had started and kept would be counted.
    EXPECT_EQ(threads(), before);
}

}  // namespace

}  // namespace zorm_app_test
