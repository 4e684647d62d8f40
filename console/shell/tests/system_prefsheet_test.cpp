// The system settings sheet: its pages and their order, which pages apply and cancel, the
// central processor's reset ending it, what the audio box and the central processor report
// reaching its pages, and its help.
#include "shell_fixture.h"

#include "console/services/misc_variables.h"
#include "console/shell/help_request.h"
#include "console/shell/shell_strings.h"
#include "console/shell/system_misc_dlg.h"
#include "console/shell/system_prefsheet.h"
#include "console/shell/system_sensitivity_dlg.h"
#include "console/shell/system_t1_links_dlg.h"
#include "console/shell/system_tests_dlg.h"
#include "console/testing/console_variables.h"
#include "console/testing/recording_link.h"
#include "support/widgets/controlid.h"
#include "testing/widgets/screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

namespace system_prefsheet_test {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Frames = std::vector<Bytes>;
using Calls = std::vector<std::string>;

// Puts the pages together in the sheet and checks what the sheet adds: which pages exist, which of
// them get Apply and Cancel, and how reports are passed on to them. Pages are addressed by
// position, and the Date and Time page shifts the others by one, so the tests look an index up
// from the page pointer. A page takes part only once it has been shown, so a test first activates
// the page it needs and then reads the frames from the recording link.
struct ShellStringsLoaded {
    ShellStringsLoaded() { LoadShellStrings(); }
};

// Base classes are constructed before members and before the constructor's body, so the strings
// are loaded before the link, or a sheet that takes its captions from them, exists.
class SystemPrefsheetTest : public ::testing::Test, public DialogServices, private ShellStringsLoaded {
protected:
    SystemPrefsheetTest() { ResetConsoleVariables(); }
    ~SystemPrefsheetTest() override { ResetConsoleVariables(); }

    static QStringList Captions(const SystemPrefsheet& sheet)
    {
        QStringList captions;
        for (int page = 0; page < sheet.PageCount(); ++page)
            captions << sheet.Page(page)->Caption();
        return captions;
    }
    // Gives -1 for a page the sheet does not hold, such as the null TimeDatePage while that page
    // is not allowed.
    static int IndexOf(const SystemPrefsheet& sheet, const PropertyPage* page)
    {
        for (int index = 0; index < sheet.PageCount(); ++index)
            if (sheet.Page(index) == page)
                return index;
        return -1;
    }

    RecordingMsgLink link;
};

TEST_F(SystemPrefsheetTest, TheDateAndTimePageIsThereOnlyWhileTheClockMayBeSet)
{
    for (const bool allowed : {false, true}) {
        // The sheet chooses its pages as it is constructed, so the setting has to come first and
        // each round needs a new sheet.
        CMiscVariables::m_bTimeDatePageAllowed = allowed;
        SystemPrefsheet sheet(SystemPrefsheet::kCaption, nullptr);
        QStringList expected{"Volume", "Tests", "T3 Links", "Misc.", "Sensitivity"};
        if (allowed)
            expected.prepend("Date and Time");
        EXPECT_EQ(Captions(sheet), expected) << allowed;
        EXPECT_EQ(sheet.ActivePage(), sheet.Page(0));
        EXPECT_EQ(sheet.TimeDatePage() != nullptr, allowed);
        EXPECT_EQ(sheet.windowTitle(), "System Settings");
        EXPECT_EQ(sheet.PreviewButton()->text(), "Preview");
        EXPECT_EQ(ControlId(*sheet.PreviewButton()), SystemPrefsheet::ID_APPLY_NOW);
        // Only the sheet with six pages is walked through. The first round's sheet is never shown
        // and adds nothing to the frames counted at the end.
        if (!allowed)
            continue;
        // Each page makes its controls as it is first shown.
        sheet.show();
        for (int page = 0; page < sheet.PageCount(); ++page) {
            // Before the step below only page 0 has its controls; SetActivePage makes those of
            // each later page in turn.
            EXPECT_EQ(sheet.Page(page)->IsInitialised(), page == 0);
            sheet.SetActivePage(page);
            // Lets the pending show and layout events run before the controls' visibility is
            // checked.
            QApplication::processEvents();
            EXPECT_TRUE(sheet.Page(page)->IsInitialised());
            // Controls made while the sheet is on the screen show too.
            const QList<QWidget*> controls = sheet.Page(page)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            EXPECT_TRUE(std::any_of(controls.begin(), controls.end(), [](const QWidget* c) { return c->isVisible(); }))
                << page;
            SaveScreenshot(sheet, "system-settings-" + std::to_string(page + 1));
        }
        // Back on a page left earlier; nothing more is made.
        sheet.SetActivePage(0);
        sheet.hide();
    }
    // Only the tests page's and the links page's showing sent anything.
    std::vector<int> codes;
    for (const Bytes& frame : link.Take())
        codes.push_back(frame[0]);
    // 194 (0xC2) and 18 (0x12) come from showing the tests page, the same pair again from leaving
    // it, and 65 (0x41) and 30 (0x1E) from showing the links page. Going back to page 0 adds
    // nothing.
    EXPECT_EQ(codes, (std::vector<int>{194, 18, 194, 18, 65, 30}));
}

TEST_F(SystemPrefsheetTest, OnlyThePagesShownApplyAndCancel)
{
    SystemPrefsheet sheet(SystemPrefsheet::kCaption, nullptr);
    // No page has been chosen yet, so Apply reaches only the Volume page, which is first and
    // active from the start. 17 and 199 are the codes of its two frames.
    sheet.ApplyNow();
    const Frames volumeOnly = link.Take();
    ASSERT_EQ(volumeOnly.size(), 2u);
    EXPECT_EQ(volumeOnly[0][0], 17);
    EXPECT_EQ(volumeOnly[1][0], 199);

    // The tests run while their page is shown, and stop as it is left.
    ASSERT_TRUE(sheet.SetActivePage(IndexOf(sheet, sheet.TestsPage())));
    EXPECT_EQ(link.Take(), (Frames{{0xC2, 1, 1}, {0x12, 1, 1}}));
    ASSERT_TRUE(sheet.SetActivePage(IndexOf(sheet, sheet.SensitivityPage())));
    EXPECT_EQ(link.Take(), (Frames{{0xC2, 1, 0}, {0x12, 1, 0}}));

    // Cancel: the volumes go back, the tests page sends its snapshot and leaves the test mode,
    // the sensitivities unchanged send nothing; the T3 page, never shown, nothing.
    sheet.reject();
    const Frames cancelled = link.Take();
    std::vector<int> codes;
    for (const Bytes& frame : cancelled)
        codes.push_back(frame[0]);
    // The codes follow the page order: 17 and 199 from Volume, then 197, 194 and 18 from Tests.
    // The last two go out again although the tests page already left the test mode when the
    // Sensitivity page was shown.
    EXPECT_EQ(codes, (std::vector<int>{17, 199, 197, 194, 18}));
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
}

TEST_F(SystemPrefsheetTest, TheCentralProcessorsResetEndsTheSheetWithoutThePagesCancel)
{
    SystemPrefsheet sheet(SystemPrefsheet::kCaption, nullptr);
    int result = -1;
    // DoModal does not return until the sheet ends, so the steps are queued beforehand and run
    // inside its event loop. The reset click is what ends the sheet; without it the test would
    // wait for ever.
    QTimer::singleShot(0, &sheet, [&] {
        ASSERT_TRUE(sheet.SetActivePage(IndexOf(sheet, sheet.MiscPage())));
        FindControl<QPushButton>(*sheet.MiscPage(), SystemMiscDlg::IDC_ZUR_RESET)->click();
    });
    result = sheet.DoModal();
    EXPECT_EQ(result, IDCANCEL);
    // The Volume page was active first and would have sent 17 and 199 on Cancel. A lone 0x18
    // frame, with no bytes after its count, shows that it was not asked to.
    EXPECT_EQ(link.Take(), (Frames{{0x18, 0}}));
    const Calls calls = services.log.Take();
    // Searches the log instead of comparing all of it, since other service calls may be recorded
    // there too.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "WriteEvent(\"System has been Reset\", \"\")"), calls.end());
}

TEST_F(SystemPrefsheetTest, ReportsReachTheTestsAndLinksPages)
{
    CMiscVariables::m_bSixteenLinkFrames = false;
    SystemPrefsheet sheet(SystemPrefsheet::kCaption, nullptr);
    sheet.SetActivePage(IndexOf(sheet, sheet.TestsPage()));
    // The sheet passes the control id on to the tests page. That page must have been activated
    // first, because it has no boxes to set before that.
    sheet.SetSenseBox(1210, true);
    EXPECT_TRUE(FindControl<QAbstractButton>(*sheet.TestsPage(), 1210)->isChecked());
    sheet.SetActivePage(IndexOf(sheet, sheet.LinksPage()));
    link.Take();
    // Link 0 and frame 0 are what the links page selects at first, so both answers are shown.
    // Status 1 reads YELLOW, and the last of the ten values, 10, lands in label 1247.
    sheet.SetLinkStatus(0, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // For the frame, status 2 reads AIS and the ninth value, 19, lands in label 1231.
    sheet.SetFrameStatus(0, 2, {11, 12, 13, 14, 15, 16, 17, 18, 19});
    EXPECT_EQ(FindControl<QLabel>(*sheet.LinksPage(), 1234)->text(), "YELLOW");
    EXPECT_EQ(FindControl<QLabel>(*sheet.LinksPage(), 1247)->text(), "10");
    EXPECT_EQ(FindControl<QLabel>(*sheet.LinksPage(), 1222)->text(), "AIS");
    EXPECT_EQ(FindControl<QLabel>(*sheet.LinksPage(), 1231)->text(), "19");
}

TEST_F(SystemPrefsheetTest, HelpAsksForItsTopic)
{
    SystemPrefsheet sheet(SystemPrefsheet::kCaption, nullptr);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the topic has been posted by the time the
    // next line reads it.
    QApplication::sendEvent(&sheet, &f1);
    EXPECT_EQ(HelpTopicsPosted(), (std::vector<unsigned>{SystemPrefsheet::kHelpTopic}));
}

}  // namespace

}  // namespace system_prefsheet_test
