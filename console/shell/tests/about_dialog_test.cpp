// The About box: what it shows of the console, the user and the reported versions, the audio
// box's product number, the hidden gesture that switches the activity log's trace, and help.
#include "console/shell/about_dlg.h"

#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/shell/dialog_strings.h"
#include "console/testing/console_variables.h"
#include "console/testing/recording_services.h"
#include "platform/message_target.h"
#include "support/stdiofileex.h"
#include "support/widgets/controlid.h"
#include "support/widgets/programdialogs.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/screenshot.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace about_dialog_test {

namespace {

using D = CAboutDlg;

class AboutDialogTest : public ::testing::Test {
protected:
    AboutDialogTest()
    {
        ResetConsoleVariables();
        LoadConsoleStrings();
        LoadDialogStrings();
        services.shell.mainWindowAnswer = &mainWindow;
    }
    ~AboutDialogTest() override { ResetConsoleVariables(); }

    static QString Text(const QWidget& dialog, int id)
    {
        const auto* label = FindControl<QLabel>(dialog, id);
        return label ? label->text() : QStringLiteral("<no control %1>").arg(id);
    }

    RecordingServices services;
    platform::QueueMessageTarget mainWindow;
};

TEST(YemHardwareVersionText, WritesTheVersionIntoTheProductNumber)
{
    LoadDialogStrings();
    struct Case {
        std::uint16_t version;
        std::string reported;
        std::string shown;
    };
    const Case cases[] = {
        // Three digits: the first at 9; the last two at 13 and 14, or the last alone at 13 after
        // a 0.
        {0x1A3, "", "YEM9700-01-HWA30"},
        {0x105, "", "YEM9700-01-HW500"},
        {0xFFF, "", "YEM9700-0F-HWFF0"},
        // Four digits: the first two at 8 and 9, the others the same way.
        {0x2405, "", "YEM9700-24-HW500"},
        {0x21C4, "", "YEM9700-21-HWC40"},
        {0x3000, "", "YEM9700-30-HW000"},
        // Above 0x3000 the box's own text.
        {0x3001, "Rev B board", "Rev B board"},
        {0xFFFF, "", "Unknown"},
        // Too few digits to place.
        {0x0, "", "Unknown"},
        {0xA, "", "Unknown"},
        {0x99, "ignored", "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YemHardwareVersionText(c.version, c.reported), c.shown) << std::hex << c.version;
}

TEST(AboutGesture, CompletesOnlyInItsOrder)
{
    struct Case {
        const char* clicks;
        int completions;
        int countAfter;
    };
    const Case cases[] = {
        {"LRRRLRL", 1, 0},
        {"LRRRLRLLRRRLRL", 2, 0},
        {"LRRLRRRLRL", 0, 0},  // the L at 3 resets, and does not start a new gesture
        {"LRRRLRR", 0, 0},     // an R at 6 resets
        {"RLRRRLRL", 1, 0},
        {"LRRRLR", 0, 6},
        {"LLRRRLRL", 0, 0},
    };
    for (const Case& c : cases) {
        AboutGesture gesture;
        int completions = 0;
        for (const char* click = c.clicks; *click; ++click) {
            const auto button = *click == 'L' ? AboutGesture::Click::Left : AboutGesture::Click::Right;
            completions += gesture.OnDoubleClick(button);
        }
        EXPECT_EQ(completions, c.completions) << c.clicks;
        EXPECT_EQ(gesture.Count(), c.countAfter) << c.clicks;
    }
}

TEST_F(AboutDialogTest, ShowsUnknownForAConsoleNotNamedYetAndForWhatWasNotReported)
{
    CMiscVariables::m_iConsoleId = -1;
    CMiscVariables::m_bMasterConsole = true;
    CMiscVariables::m_csUserName = "ops";
    CMiscVariables::m_wYemHardwareVersion = 0;
    CAboutDlg about;
    EXPECT_EQ(about.objectName(), QStringLiteral("100"));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About QVS 9700 Dispatch Console"));
    for (const int id : {D::IDC_ABOUT_CONSOLE_ID, D::IDC_ABOUT_CONSOLE_ROLE, D::IDC_ABOUT_DATABASE_REVISION,
                         D::IDC_ABOUT_ZUR_VERSION, D::IDC_ABOUT_YEM_SOFTWARE, D::IDC_ABOUT_YEM_HARDWARE})
        EXPECT_EQ(Text(about, id), QStringLiteral("Unknown")) << id;
    EXPECT_EQ(Text(about, D::IDC_ABOUT_USER_NAME), QStringLiteral("ops"));
    EXPECT_FALSE(Text(about, D::IDC_ABOUT_PRODUCT).isEmpty());
    EXPECT_FALSE(Text(about, D::IDC_ABOUT_VERSION).isEmpty());
}

TEST_F(AboutDialogTest, ShowsTheConsoleTheUserAndTheReportedVersions)
{
    CMiscVariables::m_iConsoleId = 7;
    CMiscVariables::m_bMasterConsole = false;
    CMiscVariables::m_csUserName = "Łódź-ops";
    CMiscVariables::m_csDatabaseRevision = "R 12.4";
    CMiscVariables::m_csZurSoftwareVersion = "ZUR 3.1.7";
    CMiscVariables::m_csYemSoftwareNumber = "YEM0042-2.05";
    CMiscVariables::m_wYemHardwareVersion = 0x1A3;
    CAboutDlg about;
    EXPECT_EQ(Text(about, D::IDC_ABOUT_CONSOLE_ID), QStringLiteral("7"));
    EXPECT_EQ(Text(about, D::IDC_ABOUT_CONSOLE_ROLE), QStringLiteral("Slave console"));
    EXPECT_EQ(Text(about, D::IDC_ABOUT_USER_NAME), QStringLiteral("Łódź-ops"));
    EXPECT_TRUE(FindControl(about, D::IDC_ABOUT_USER_NAME)->toolTip().isEmpty()) << "the name fits";
    EXPECT_EQ(Text(about, D::IDC_ABOUT_DATABASE_REVISION), QStringLiteral("R 12.4"));
    EXPECT_EQ(Text(about, D::IDC_ABOUT_ZUR_VERSION), QStringLiteral("ZUR 3.1.7"));
    EXPECT_EQ(Text(about, D::IDC_ABOUT_YEM_SOFTWARE), QStringLiteral("YEM0042-2.05"));
    EXPECT_EQ(Text(about, D::IDC_ABOUT_YEM_HARDWARE), QStringLiteral("YEM9700-01-HWA30"));
    about.show();
    SaveScreenshot(about, "about_dialog");

    CMiscVariables::m_bMasterConsole = true;
    const std::string longName(120, 'w');
    CMiscVariables::m_csUserName = longName;
    CAboutDlg master;
    EXPECT_EQ(Text(master, D::IDC_ABOUT_CONSOLE_ROLE), QStringLiteral("Master console"));
    // The whole name, which its line cannot show, is in the tooltip.
    EXPECT_EQ(FindControl(master, D::IDC_ABOUT_USER_NAME)->toolTip(), QString::fromStdString(longName));
}

TEST_F(AboutDialogTest, IsKnownWhileShownAndEndsWithOk)
{
    CAboutDlg about;
    EXPECT_EQ(pDlg_CAboutDlg_G, nullptr);
    int result = -1;
    QTimer::singleShot(0, &about, [&] {
        EXPECT_EQ(pDlg_CAboutDlg_G, &about);
        EXPECT_EQ(GetProgramDialog(ProgramDialog::CAboutDlg), &about);
        FindControl<QPushButton>(about, IDOK)->click();
    });
    result = about.exec();
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(pDlg_CAboutDlg_G, nullptr);
    EXPECT_EQ(GetProgramDialog(ProgramDialog::CAboutDlg), nullptr);
}

TEST_F(AboutDialogTest, HelpGoesToTheMainWindowAtItsTopic)
{
    CAboutDlg about;
    about.show();
    QTest::keyClick(&about, Qt::Key_F1);
    const auto posted = mainWindow.Take();
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->id, 0x847Au);
    EXPECT_EQ(posted->wparam, 77u);
    EXPECT_EQ(posted->lparam, 0);
    EXPECT_FALSE(mainWindow.Take());
}

// The gesture on the dialog itself reads the state file in the current folder.
class AboutGestureFileTest : public AboutDialogTest {
protected:
    AboutGestureFileTest() : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder.path());
        ActivityLogTrace_G = 0;
    }
    ~AboutGestureFileTest() override
    {
        std::filesystem::current_path(m_previous);
        ActivityLogTrace_G = 0;
    }

    // Double-clicks the dialog's background; returns the trace flag after each click.
    std::string Gesture(CAboutDlg& about, const std::string& clicks)
    {
        std::string flags;
        for (const char click : clicks) {
            QTest::mouseDClick(&about, click == 'L' ? Qt::LeftButton : Qt::RightButton, {}, QPoint(3, 3));
            flags += static_cast<char>('0' + ActivityLogTrace_G);
        }
        return flags;
    }

    test_util::ScratchFolder folder;

private:
    std::filesystem::path m_previous;
};

TEST_F(AboutGestureFileTest, TogglesTheTraceOnceForEachCompletedGesture)
{
    test_util::write_file("log_state.txt", "log=active\r\nanything\r\n");
    CAboutDlg about;
    about.show();
    EXPECT_EQ(Gesture(about, "LRRRLRLLRRRLRL"), "00000011111110");
    EXPECT_EQ(Gesture(about, "LRRLRRRLRL"), "0000000000");
    EXPECT_EQ(Gesture(about, "LRRRLRL"), "0000001");
    // Other buttons and single clicks are no part of the gesture.
    EXPECT_EQ(Gesture(about, "LRRR"), "1111");
    QTest::mouseDClick(&about, Qt::MiddleButton, {}, QPoint(3, 3));
    QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(Gesture(about, "LRL"), "110");
}

TEST_F(AboutGestureFileTest, NeedsTheFileWithExactlyThatFirstLine)
{
    CAboutDlg about;
    about.show();
    EXPECT_EQ(Gesture(about, "LRRRLRL"), "0000000") << "no file";
    for (const char* contents : {"log=active \n", "Log=active\n", "\nlog=active\n", "log=inactive\n", ""}) {
        test_util::write_file("log_state.txt", contents);
        EXPECT_EQ(Gesture(about, "LRRRLRL"), "0000000") << contents;
    }

    // A file written as UTF-16 with its mark reads the same as an 8-bit one.
    {
        CStdioFileEx file;
        ASSERT_TRUE(file.Open("log_state.txt", CFile::modeCreate | CFile::modeWrite | CFile::typeText |
                                                   CStdioFileEx::modeWriteUnicode));
        file.WriteString("log=active\n");
    }
    EXPECT_EQ(Gesture(about, "LRRRLRL"), "0000001");
    // A last line without its line end is a line.
    test_util::write_file("log_state.txt", "log=active");
    EXPECT_EQ(Gesture(about, "LRRRLRL"), "1111110");
}

}  // namespace

}  // namespace about_dialog_test
