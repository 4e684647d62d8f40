// The configuration report reached as the program reaches it: ZORMWin running in the test's
// process writes the report of its document through its Configuration Report command, copies it
// into the user's data folder (made when missing) and opens the copy in the help browser; a copy
// that cannot be made or a browser that does not take the page is told with the report's path.
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/editor_registry.h"
#include "zorm/hwres/core/system_resources.h"
#include "zorm/hwres/report/testing/harbor_control_system.h"
#include "zorm/hwres/report/testing/pin_out_probe.h"
#include "zorm/hwres/report/testing/report_page_text.h"
#include "zorm/hwres/report_runner.h"
#include "zorm/hwres/zorm_report.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/main_frame.h"
#include "zorm/shell/zorm_app.h"

#include "support/message_box_codes.h"
#include "support/widgets/messageboxdlg.h"

#include <QApplication>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include "report_test_support.h"

#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

namespace report_command_in_program_test {

namespace {

namespace fs = std::filesystem;
using test_util::read_file;

class ReportCommandInProgram : public ::testing::Test {
protected:
    ReportCommandInProgram()
    {
        fs::create_directories(userData);
        RegisterEditorViews();
        RegisterReportCommands();
        SetResourceModelFactory(ResourceManagement::SystemResourcesFactory());
    }
    ~ReportCommandInProgram() override
    {
        StopReports();
        QCoreApplication::processEvents();
        CloseAllMessageBoxes();
        SetResourceModelFactory(nullptr);
    }

    // The command as the menu runs it; the worker is let end and its report opened.
    void RunReportCommand(CZORMWinApp& app)
    {
        app.MainFrame()->RunCommand(kCmdConfigurationReport);
        ProgramReportRunner().Join();
        QCoreApplication::processEvents();
    }

    ScratchProgramFolders folders{"zorm-report-command"};
    test_util::ScratchFolder& scratch = folders.scratch;
    std::string userData = scratch / "user-data";
    RecordingBrowser browser;
    BoxWatch watch{IDYES};
};

TEST_F(ReportCommandInProgram, TheCommandWritesTheReportAndOpensItsCopyInTheUsersFolder)
{
    CZORMWinApp app({});
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(ZormFrame::Doc());
    ZormFrame::Doc()->SetAppDbase(HarborControlSystem());
    const std::string report = GetDataFolder(kReportsFolder) + "ZORMConfig.html";

    {
        test_util::ScopedEnv data{"XDG_DATA_HOME", userData};
        RunReportCommand(app);
    }
    EXPECT_TRUE(watch.boxes.empty()) << watch.boxes.front();
    const std::string written = read_file(report);
    ASSERT_FALSE(written.empty());
    ASSERT_EQ(ReportPageLines(written, 2).size(), 59u);
    EXPECT_EQ(ReportPageLines(written, 2)[0].substr(0, 22), "System: HARBOR CONTROL");
    // The pin-out chapter: the contents' line links its first page, which lists the call
    // directors of the consoles with an audio box first (the system has no channels, lines or
    // cells).
    const std::vector<std::string> contents = ReportPageLines(written, 1);
    ASSERT_EQ(contents.size(), 59u);
    EXPECT_EQ(contents[17].substr(0, 27), "   5.0  CONSOLE PIN OUT....");
    const std::string link = contents[17].substr(73, 3);
    const std::vector<std::string> pinOut = ReportPageLines(written, std::stoi(link));
    ASSERT_EQ(pinOut.size(), 59u);
    EXPECT_EQ(pinOut[0].find("CONSOLE PIN OUT"), 61u);
    EXPECT_EQ(TrimRightCopy(pinOut[4]), "  PIN OUT by circuit");
    EXPECT_EQ(TrimRightCopy(pinOut[6]), "  CALL DIRECTOR (None)");
    EXPECT_EQ(TrimRightCopy(pinOut[7]), "    Console: Csl1");
    // The console definition chapters 2.0 to 4.0 stand between the system summary and the
    // pin-out chapter, each with its module summary, TVQ layout and module configuration.
    int previous = 2;
    for (const std::size_t row : {5u, 9u, 13u}) {
        const int page = std::stoi(contents[row].substr(73, 3));
        EXPECT_GT(page, previous + 1) << row;
        for (int sub = 0; sub < 3; ++sub) {
            const std::vector<std::string> lines = ReportPageLines(written, page + sub);
            ASSERT_EQ(lines.size(), 59u) << row;
            EXPECT_EQ(TrimRightCopy(lines[0]).substr(58), "CONSOLE DEFINITION") << row;
            EXPECT_EQ(TrimRightCopy(lines[4]), sub == 0 ? "  MODULE SUMMARY" : sub == 1 ? "  TVQ LAYOUT" : "  MODULE CONFIGURATION");
            EXPECT_EQ(std::stoi(contents[row + 1 + static_cast<std::size_t>(sub)].substr(73, 3)), page + sub);
        }
        previous = page;
    }
    EXPECT_LT(previous, std::stoi(link));

    // The chapters after it, each linked from its contents line: power, glossary, tests list.
    const std::pair<std::size_t, std::string> closing[] = {
        {18, "SYSTEM POWER REQUIREMENT"}, {19, "GLOSSARY"}, {20, "TESTS CHECK LIST"}};
    for (const auto& [row, title] : closing) {
        const int page = std::stoi(contents[row].substr(73, 3));
        ASSERT_GT(page, std::stoi(link)) << title;
        const std::vector<std::string> lines = ReportPageLines(written, page);
        ASSERT_EQ(lines.size(), 59u) << title;
        EXPECT_EQ(TrimRightCopy(lines[0]).substr(76 - title.size()), title);
    }
    {
        QTextBrowser view;
        view.setHtml(QString::fromLatin1(written.data(), static_cast<qsizetype>(written.size())));
        view.resize(760, 980);
        view.show();
        const std::pair<std::size_t, const char*> shots[] = {
            {6, "zorm-report-module-summary"}, {7, "zorm-report-tvq-layout"}, {8, "zorm-report-module-configuration"},
            {17, "zorm-report-pin-out"}, {18, "zorm-report-power"}, {19, "zorm-report-glossary"}, {20, "zorm-report-tests"}};
        for (const auto& [row, name] : shots) {
            view.scrollToAnchor(QString::fromStdString(contents[row].substr(73, 3)));
            SaveScreenshot(view, name);
        }
    }

    const std::string copy = userData + "/ZORMConfig.html";
    EXPECT_EQ(read_file(copy), written);
    EXPECT_EQ(browser.pages, std::vector<std::string>{copy});

    // A user without a data folder yet: the folders are made and the copy opened from there.
    browser.pages.clear();
    ZormFrame::Doc()->GetDbase(1)->m_SysFeature.m_strSystemName = "HARBOR WEST";
    const std::string home = scratch / "new-home";
    {
        test_util::ScopedEnv data{"XDG_DATA_HOME", std::nullopt};
        test_util::ScopedEnv user{"HOME", home};
        RunReportCommand(app);
    }
    EXPECT_EQ(watch.boxes, std::vector<std::string>{"Do you want to overwrite the file " + report + "?"});
    const std::string newCopy = home + "/.local/share/ZORMConfig.html";
    EXPECT_EQ(browser.pages, std::vector<std::string>{newCopy});
    ASSERT_EQ(ReportPageLines(read_file(newCopy), 2).size(), 59u);
    EXPECT_EQ(ReportPageLines(read_file(newCopy), 2)[0].substr(0, 19), "System: HARBOR WEST");
}

TEST_F(ReportCommandInProgram, ACopyRefusedOrABrowserThatFailsIsToldWithTheReportsPath)
{
    CZORMWinApp app({});
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(ZormFrame::Doc());
    ZormFrame::Doc()->SetAppDbase(HarborControlSystem());
    const std::string report = GetDataFolder(kReportsFolder) + "ZORMConfig.html";
    // The user's folder refuses the copy: read-only for an ordinary user; for the superuser, whom
    // no mode stops, a folder stands where the copy would go.
    const std::string refusing = scratch / "refusing";
    fs::create_directories(refusing);
    if (::geteuid() == 0)
        fs::create_directories(refusing + "/ZORMConfig.html");
    else
        fs::permissions(refusing, fs::perms::owner_read | fs::perms::owner_exec);
    {
        test_util::ScopedEnv data{"XDG_DATA_HOME", refusing};
        RunReportCommand(app);
    }
    fs::permissions(refusing, fs::perms::owner_all);
    ASSERT_EQ(watch.boxes.size(), 1u);
    const std::string& told = watch.boxes.front();
    EXPECT_EQ(told.substr(0, told.find('\n')), "The browser may not be able to show the configuration report.");
    EXPECT_NE(told.find("It could not be copied to " + refusing + "/ZORMConfig.html"), std::string::npos) << told;
    EXPECT_EQ(told.substr(told.rfind('\n') + 1), report) << told;
    // The report itself goes to the browser, and is whole.
    EXPECT_EQ(browser.pages, std::vector<std::string>{report});
    EXPECT_EQ(ReportPageLines(read_file(report), 2).size(), 59u);

    // A browser that does not take the page: the user is told where the report is.
    browser.refuse = true;
    watch.boxes.clear();
    {
        test_util::ScopedEnv data{"XDG_DATA_HOME", userData};
        RunReportCommand(app);
    }
    EXPECT_EQ(watch.boxes, (std::vector<std::string>{"Do you want to overwrite the file " + report + "?",
                                                     "The configuration report could not be opened in the browser.\n"
                                                     "The report is at:\n" + report}));
}

TEST_F(ReportCommandInProgram, TheCircuitsOfTheDatabaseAreListedAfterTheirChannels)
{
    CZORMWinApp app({});
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(ZormFrame::Doc());
    Dbase dbase = HarborWithIoModules();
    AddDoorOne(dbase);
    DbChannel tow = TowThree();
    tow.m_bAuxIO1Used = 1;
    tow.m_wAuxIO1Index = 10;
    dbase.m_ChnsAr.SetAt(3, tow);
    DbPA pa;
    pa.m_bIsDefined = true;
    pa.m_strName = "Lobby PA";
    pa.m_byAudioConsole = 1;
    pa.m_byAudioPosition = 1;
    pa.m_byAudioPort = 0;
    pa.m_bRelay = 0;
    dbase.m_PAAr.SetAt(0, pa);
    ZormFrame::Doc()->SetAppDbase(dbase);
    const std::string report = GetDataFolder(kReportsFolder) + "ZORMConfig.html";
    {
        test_util::ScopedEnv data{"XDG_DATA_HOME", userData};
        RunReportCommand(app);
    }
    const std::string written = read_file(report);
    const std::vector<std::string> contents = ReportPageLines(written, 1);
    ASSERT_EQ(contents.size(), 59u);
    const int first = std::stoi(contents[21].substr(73, 3));  // "6.0  CONSOLE PIN OUT", four consoles
    ASSERT_EQ(contents[21].substr(0, 27), "   6.0  CONSOLE PIN OUT....");

    // The section titles of the chapter's first page, in their order.
    std::vector<std::string> titles;
    for (const std::string& line : ReportPageLines(written, first))
        if (line.size() > 3 && line.substr(0, 2) == "  " && line[2] != ' ')
            titles.push_back(TrimRightCopy(line.substr(2)));
    const std::vector<std::string> expected = {"PIN OUT by circuit", "MAIN RADIO CHANNEL    (Shareable)", "RADIO CHANNEL AUX1",
                                               "PA", "AUXILIARY IO GND REFERENCE"};
    ASSERT_GE(titles.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(titles.begin(), titles.begin() + 5), expected);
    {
        QTextBrowser view;
        view.setHtml(QString::fromLatin1(written.data(), static_cast<qsizetype>(written.size())));
        view.resize(760, 980);
        view.show();
        view.scrollToAnchor(QString::fromStdString(contents[21].substr(73, 3)));
        SaveScreenshot(view, "zorm-report-pin-out-circuits");
    }
}

}  // namespace

}  // namespace report_command_in_program_test
