// The "Building Report" dialog with the report's worker: the pages it shows, the questions about
// an existing report, the watchdog that gives the report up only while the dialog is the active
// window, and the report rendered as a browser shows it.
#include "zorm/hwres/configuration_report_dlg.h"
#include "zorm/hwres/report/configuration_manual.h"
#include "zorm/hwres/report/report_worker.h"
#include "zorm/hwres/report/testing/harbor_control_system.h"
#include "zorm/hwres/report_runner.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/messageboxdlg.h"
#include "testing/filling_disk.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/screenshot.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/window_messages.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include "report_test_support.h"

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace configuration_report_dlg_test {

namespace {

namespace fs = std::filesystem;
using test_util::read_file;

class ConfigurationReportDialog : public ::testing::Test {
protected:
    ConfigurationReportDialog() = default;
    ~ConfigurationReportDialog() override
    {
        runner.Stop();
        QCoreApplication::processEvents();
        CloseAllMessageBoxes();
    }

    std::unique_ptr<ReportWorkerJob> Job(std::unique_ptr<ReportTables> tables)
    {
        auto job = std::make_unique<ReportWorkerJob>();
        job->reportPath = path;
        job->tables = std::move(tables);
        return job;
    }

    // Runs the dialog to its end, then lets the worker end and its report be opened.
    void Run(ConfigurationReportDlg& dialog)
    {
        dialog.RunModal();
        runner.Join();
        QCoreApplication::processEvents();
    }

    test_util::ScratchFolder scratch{"report-dialog"};
    std::string path = scratch / "ZORMConfig.html";
    ReportRunner runner;
    RecordingBrowser browser;
};

TEST_F(ConfigurationReportDialog, ShowsThePageBeingComposedOverTheRangeAnnounced)
{
    ConfigurationReportDlg dialog(nullptr, runner);
    EXPECT_EQ(dialog.windowTitle(), "Building Report");
    auto* text = FindControl<QLabel>(dialog, ConfigurationReportDlg::IDC_PAGE_TEXT);
    auto* bar = FindControl<QProgressBar>(dialog, ConfigurationReportDlg::IDC_PROGRESS);
    ASSERT_TRUE(text && bar);
    dialog.show();
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(text->text(), "Creating Page 0");
    EXPECT_EQ(bar->maximum(), 100);
    dialog.OnSetPageRange(25);
    dialog.OnPageCreated(3);
    EXPECT_EQ(text->text(), "Creating Page 3");
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 25);
    EXPECT_EQ(bar->value(), 3);
    EXPECT_FALSE(SaveScreenshot(dialog, "configuration_report_dlg").empty());
}

TEST_F(ConfigurationReportDialog, AReportWrittenToTheEndClosesTheDialogAndIsOpened)
{
    BoxWatch watch(IDNO);
    ConfigurationReportDlg dialog(Job(ReportTablesOf(HarborControlSystem())), runner);
    Run(dialog);
    EXPECT_TRUE(watch.boxes.empty());
    EXPECT_FALSE(dialog.isVisible());
    auto* bar = FindControl<QProgressBar>(dialog, ConfigurationReportDlg::IDC_PROGRESS);
    EXPECT_EQ(bar->maximum(), 25);
    EXPECT_EQ(FindControl<QLabel>(dialog, ConfigurationReportDlg::IDC_PAGE_TEXT)->text(), "Creating Page 24")
        << "the last page told is the contents page written again";
    EXPECT_EQ(browser.pages, std::vector<std::string>{path}) << "without a user folder the report itself";
    EXPECT_NE(read_file(path).find("</body>\r\n</html>"), std::string::npos);

    // The report as a browser shows it: the contents, and the two summary pages.
    const std::string html = read_file(path);
    QTextBrowser view;
    view.resize(720, 1000);
    view.setHtml(QString::fromLatin1(html.c_str()));
    EXPECT_FALSE(SaveScreenshot(view, "configuration_report_contents").empty());
    for (const char* page : {"002", "003"}) {
        const std::size_t start = html.find(std::string("<tt><a name=\"") + page);
        ASSERT_NE(start, std::string::npos);
        view.setHtml(QString::fromLatin1(html.substr(start, html.find("</tt>", start) + 5 - start).c_str()));
        EXPECT_FALSE(SaveScreenshot(view, std::string("configuration_report_page_") + page).empty());
    }
}

TEST_F(ConfigurationReportDialog, AnExistingReportKeptWritesNothingAndOpensNothing)
{
    test_util::write_file(path, "old report");
    BoxWatch watch(IDNO);
    ConfigurationReportDlg dialog(Job(ReportTablesOf(HarborControlSystem())), runner);
    Run(dialog);
    EXPECT_EQ(watch.boxes, std::vector<std::string>{"Do you want to overwrite the file " + path + "?"});
    EXPECT_EQ(read_file(path), "old report");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(browser.pages.empty());
}

TEST_F(ConfigurationReportDialog, AReportThatCannotBeDeletedIsSaidAndNothingIsWritten)
{
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::string cause;
    };
    const fs::path folder = fs::path(path).parent_path();
    const Case cases[] = {
        // A folder with something in it stands where the report goes.
        {"a folder in the report's place", [&] { fs::create_directories(fs::path(path) / "kept"); },
         "Is a directory"},
        // The Reports folder is read-only and holds an old report.
        {"a read-only folder",
         [&] {
             test_util::write_file(path, "old report");
             fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
         },
         "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        BoxWatch watch(IDYES);
        test_util::LogCapture log;
        ConfigurationReportDlg dialog(Job(ReportTablesOf(HarborControlSystem())), runner);
        Run(dialog);
        EXPECT_EQ(watch.boxes, (std::vector<std::string>{"Do you want to overwrite the file " + path + "?",
                                                         "Could not delete the file " + path}));
        EXPECT_TRUE(log.contains("Could not delete the file " + path + ": " + c.cause)) << c.cause;
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(browser.pages.empty());
        fs::permissions(folder, fs::perms::owner_all);
        fs::remove_all(path);
    }
}

TEST_F(ConfigurationReportDialog, TheWatchdogGivesUpOnlyWhileTheDialogIsTheActiveWindow)
{
    // The worker of a report without a document never says it ended; the ticks come from the
    // test, one a second in the program.
    runner.Start(std::move(*Job(nullptr)), std::make_shared<ReportDialogChannel>());
    runner.Join();
    EXPECT_EQ(read_file(path).find("<tt>"), std::string::npos);

    QWidget other;
    other.resize(200, 100);
    other.show();
    ConfigurationReportDlg dialog(nullptr, runner);
    dialog.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    BoxWatch watch(IDYES);
    for (int tick = 0; tick < 40; ++tick)
        dialog.OnTimer(ConfigurationReportDlg::kWatchdogTimer);
    EXPECT_TRUE(watch.boxes.empty()) << "another window is in front";
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_LE(dialog.WatchdogCount(), ConfigurationReportDlg::kWatchdogTicks + 1);

    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const int before = dialog.WatchdogCount();
    for (int tick = before; tick <= ConfigurationReportDlg::kWatchdogTicks; ++tick)
        dialog.OnTimer(ConfigurationReportDlg::kWatchdogTimer);
    dialog.OnTimer(ConfigurationReportDlg::kWatchdogTimer + 1);
    EXPECT_TRUE(watch.boxes.empty()) << "ten ticks, and another timer's tick, are let pass";
    dialog.OnTimer(ConfigurationReportDlg::kWatchdogTimer);
    EXPECT_EQ(watch.boxes, std::vector<std::string>{"An error occured while creating the report!"});
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ConfigurationReportDialog, TheCaptionsHelpAndF1AskForTheDefaultHelpPageAndNothingElseEndsTheReport)
{
    RecordingFrame frame;
    ConfigurationReportDlg dialog(nullptr, runner);
    dialog.show();
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    constexpr unsigned kClose = 0xF060;
    EXPECT_FALSE(OnSysCommandHelp(kClose)) << "other system commands get the default processing";
    EXPECT_EQ(frame.Window().Take(), std::nullopt);

    QEvent whatsThis(QEvent::EnterWhatsThisMode);
    QApplication::sendEvent(&dialog, &whatsThis);
    QTest::keyClick(&dialog, Qt::Key_F1);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(frame.Window().Take(), (platform::PostedMessage{WM_USER_HELP, 0, 0}));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ConfigurationReportDialog, TheProgramsEndFreesAWorkerWaitingForAnAnswerAndJoinsIt)
{
    test_util::write_file(path, "old report");
    // A dialog whose messages are not handled before the end.
    QObject dialog;
    auto channel = std::make_shared<ReportDialogChannel>();
    channel->Attach(&dialog, [](bool) {});
    runner.Start(std::move(*Job(ReportTablesOf(HarborControlSystem()))), channel);
    while (channel->QuestionPath().empty())
        std::this_thread::yield();
    runner.Stop();
    EXPECT_FALSE(runner.IsRunning());
    QCoreApplication::processEvents();
    EXPECT_EQ(read_file(path), "old report") << "the question answered No";
    EXPECT_TRUE(browser.pages.empty());
}

// The Reports folder fills up while the new report is written over the old one: the user is told
// as the dialog tells a report given up, with the report's path and the reason, the log keeps it,
// and the old report stays whole.
TEST_F(ConfigurationReportDialog, AReportThatCannotBeWrittenIsSaidAndLoggedAndTheOldOneStays)
{
    test_util::write_file(path, "old report");
    test_util::FillingDisk disk;
    disk.SetRoom(64 * 1024);
    auto job = Job(ReportTablesOf(HarborControlSystem()));
    job->fileCalls = &disk;
    BoxWatch watch(IDYES);
    ConfigurationReportDlg dialog(std::move(job), runner);
    test_util::LogCapture log;
    Run(dialog);
    EXPECT_EQ(watch.boxes, (std::vector<std::string>{"Do you want to overwrite the file " + path + "?",
                                                     "An error occured while creating the report!\nIt could not be "
                                                     "written to " + path + " (No space left on device)."}));
    EXPECT_TRUE(log.contains("The configuration report [" + path + "] could not be written"));
    EXPECT_EQ(read_file(path), "old report");
    EXPECT_EQ(test_util::folder_entries(scratch.path()), std::vector<std::string>{"ZORMConfig.html"});
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(browser.pages.empty());
}

}  // namespace

}  // namespace configuration_report_dlg_test
