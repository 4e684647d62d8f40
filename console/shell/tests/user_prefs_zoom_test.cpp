// The preferences sheet's protocol and its Zoom page: factors per target, the precision and the
// menu size with their previews and cancels, and leaving the page with a bad factor.
#include "shell_fixture.h"

#include "console/document/console_doc.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/shell/dock_page.h"
#include "console/shell/frame_services.h"
#include "console/shell/main_frame.h"
#include "console/shell/shell_strings.h"
#include "console/shell/resource_page.h"
#include "console/shell/size_info.h"
#include "console/shell/user_pref_zoom_dlg.h"
#include "console/shell/user_prefs_sheet.h"
#include "support/widgets/controlid.h"
#include "support/widgets/coolmenu.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace user_prefs_zoom_test {

namespace {

// A page that only counts what the sheet asks of it.
class CountingPage : public UserPrefsPage {
public:
    // The watched widget is held by reference and must outlive the page. The protocol test passes
    // the same frame it gives to the sheet.
    CountingPage(UserPrefsSheet& sheet, const QWidget& held)
        : UserPrefsPage(sheet, QStringLiteral("Counting")), m_held(held)
    {
    }
    void OnApply(bool closing) override
    {
        applies.push_back(closing);
        // The page reports to the sheet before it samples the widget. The last page's report ends
        // the hold, so sampling earlier would find the updates held on that page too.
        m_sheet.OnPageApplied();
        // Held from the first page's apply until the last page's.
        heldAfterApplying.push_back(!m_held.updatesEnabled());
    }
    void OnCancel() override { ++cancels; }
    std::vector<bool> applies;
    std::vector<bool> heldAfterApplying;
    int cancels = 0;

protected:
    void OnInitDialog() override { m_sheet.OnPageInitialised(); }

private:
    const QWidget& m_held;
};

// Sets up a document with two pages, a frame and a sheet holding the Zoom page. The real shell
// serves while the pages are made and the layout loaded; the recording shell then takes over.
class UserPrefsZoomTest : public ShellTest {
protected:
    UserPrefsZoomTest()
    {
        LoadShellStrings();
        ConsoleServices::SetShell(&shell);
        others.shell.getMainWindowPlacementAnswer = MainWindowPlacement{};
        LayoutReconfigMode_G = true;
        // The menu size is static and outlasts the fixture, so it starts from a known 2, the value
        // the cancel test expects back.
        CMiscVariables::m_iMenuItemSize = 2;
        pSizeInfo_G = new SizeInfo(frame);
        // The two zooms differ so that a test can tell South's 150 from the docked bar's 100.
        // South, created second, is target index 3.
        document.CreatePage("North", 100);
        document.CreatePage("South", 150);
        shell.LoadPaneLayout({});
        // From here the boxes and refreshes are recorded.
        ConsoleServices::SetShell(&others.shell);
        // The pages' snapshot is taken now, with the pages there.
        sheetOwner = std::make_unique<UserPrefsSheet>(&frame, &frame);
        zoom = new UserPrefZoomDlg(*sheetOwner);
        sheetOwner->AddPage(zoom);
    }
    // This body runs before the members are destroyed, so the services let go of the recording
    // shell while it still exists. The layout mode and menu size are put back because they would
    // carry over into the next test.
    ~UserPrefsZoomTest() override
    {
        ConsoleServices::SetShell(nullptr);
        LayoutReconfigMode_G = false;
        CMiscVariables::m_iMenuItemSize = 2;
    }
    // Selecting everything first makes the first key replace the old factor. The keys arrive one
    // by one, so the page sees each partial text: 9, 99 and then 999.
    void Type(const QString& text)
    {
        QLineEdit* field = FindControl<QLineEdit>(*zoom, UserPrefZoomDlg::IDC_FACTOR);
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    QComboBox* Combo(int id) { return FindControl<QComboBox>(*zoom, id); }
    // Keeps only the message boxes from the log, so that recorded refreshes and other calls don't
    // upset an exact comparison.
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> boxes;
        for (const std::string& call : others.log.Calls())
            if (call.starts_with("MessageBox"))
                boxes.push_back(call);
        return boxes;
    }

    // The order of these members matters: the frame refers to the document and the shell to the
    // frame. Destruction runs in reverse, so the sheet goes first and the recorder last.
    RecordingServices others;
    CConsoleDoc document;
    CMainFrame frame{document, false};
    FrameShellService shell{frame};
    std::unique_ptr<UserPrefsSheet> sheetOwner;
    UserPrefZoomDlg* zoom = nullptr;
};

TEST_F(UserPrefsZoomTest, FactorsAreKeptPerTargetAndClampedAboveTheRange)
{
    ASSERT_TRUE(zoom->IsInitialised());
    QLineEdit* field = FindControl<QLineEdit>(*zoom, UserPrefZoomDlg::IDC_FACTOR);
    EXPECT_EQ(field->text(), "100");  // the docked bar's zoom
    // 999 lies above the limit of 300, so both the text and the working zoom become 300 while
    // typing.
    Type("999");
    EXPECT_EQ(field->text(), "300");
    EXPECT_EQ(zoom->Working().barZoom, 300);

    // South's zoom shows when South is chosen; the patch windows' zoom for "Patch interface".
    Combo(UserPrefZoomDlg::IDC_ZOOM_TARGET)->setCurrentIndex(3);
    EXPECT_EQ(field->text(), "150") << zoom->Working().pageZooms.size() << " " << Combo(UserPrefZoomDlg::IDC_ZOOM_TARGET)->currentData().toInt() << " " << Combo(UserPrefZoomDlg::IDC_ZOOM_TARGET)->count();
    // The answer is set before a second sheet and page are made, because a page takes its snapshot
    // when it is constructed and the first one already has its own.
    others.objectViews.getPatchZoomAnswer = 80;
    UserPrefsSheet other(&frame, &frame);
    auto* second = new UserPrefZoomDlg(other);
    other.AddPage(second);
    FindControl<QComboBox>(*second, UserPrefZoomDlg::IDC_ZOOM_TARGET)->setCurrentIndex(1);
    EXPECT_EQ(FindControl<QLineEdit>(*second, UserPrefZoomDlg::IDC_FACTOR)->text(), "80");
}

// A factor below 30 can't be corrected while typing, since 2 may be the start of 200. It stays in
// the field, the working zoom keeps its last good value, and the check comes on leaving or
// applying.
TEST_F(UserPrefsZoomTest, ATooSmallFactorIsNotStoredAndKeepsTheUserOnThePage)
{
    Type("20");
    EXPECT_EQ(FindControl<QLineEdit>(*zoom, UserPrefZoomDlg::IDC_FACTOR)->text(), "20");
    EXPECT_EQ(zoom->Working().barZoom, 100);
    EXPECT_FALSE(zoom->OnKillActive());
    // Comparing the whole list also proves that there was exactly one box. It is read before
    // ApplyNow, which makes its own attempt with the bad factor.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"MessageBox(\"Please enter an integer between 30 and 300.\", \"\", " +
                                                std::to_string(MBD_OK | MBD_ICONWARNING) + ")"});
    EXPECT_FALSE(sheetOwner->ApplyNow());
    Type("60");
    EXPECT_TRUE(sheetOwner->ApplyNow());
    EXPECT_EQ(frame.DockToolBar()->GetPage()->GetZoom(), 60);
}

TEST_F(UserPrefsZoomTest, PrecisionAndMenuSizeApplyAndCancelBack)
{
    Combo(UserPrefZoomDlg::IDC_PRECISION)->setCurrentIndex(2);  // Fine
    Combo(UserPrefZoomDlg::IDC_MENU_SIZE)->setCurrentIndex(2);  // Small
    // The menu size previews as soon as it is chosen, with index 2 stored as 0. The document is
    // marked modified only by the apply that follows.
    EXPECT_EQ(CMiscVariables::m_iMenuItemSize, 0);
    EXPECT_FALSE(document.IsConfigurationModified());
    ASSERT_TRUE(sheetOwner->ApplyNow());
    EXPECT_EQ(pSizeInfo_G->GetGridStep(), 1);
    EXPECT_TRUE(document.IsConfigurationModified());
    EXPECT_EQ(frame.MenuManager()->LoadedToolbars(), std::vector<int>{108});

    // Cancelling after an apply still goes back to the state at opening: menu size 2, grid step 2
    // and an unmodified document.
    sheetOwner->reject();
    EXPECT_EQ(CMiscVariables::m_iMenuItemSize, 2);
    EXPECT_EQ(pSizeInfo_G->GetGridStep(), 2);
    EXPECT_EQ(frame.MenuManager()->LoadedToolbars(), std::vector<int>{110});
    EXPECT_FALSE(document.IsConfigurationModified());
}

TEST(UserPrefsSheetProtocol, OneApplyPassHoldsTheWindowsUpdatesFromTheFirstPageToTheLast)
{
    LoadShellStrings();
    QWidget frame;
    UserPrefsSheet sheet(nullptr, &frame);
    auto* first = new CountingPage(sheet, frame);
    auto* second = new CountingPage(sheet, frame);
    auto* never = new CountingPage(sheet, frame);
    sheet.AddPage(first);
    sheet.AddPage(second);
    sheet.AddPage(never);
    // Adding the first page initialises it; the second waits until it is made active, and the
    // third is never shown. The apply and cancel counts below therefore cover two pages, not
    // three.
    EXPECT_EQ(sheet.InitialisedPages(), 1);
    ASSERT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(sheet.InitialisedPages(), 2);
    EXPECT_EQ(sheet.windowTitle(), "User Preferences - Counting page");
    ASSERT_TRUE(sheet.ApplyNow());
    EXPECT_EQ(first->applies, std::vector<bool>{false});
    EXPECT_EQ(second->applies, std::vector<bool>{false});
    EXPECT_TRUE(never->applies.empty());
    // The first page still finds the updates held after its report, while the second, being the
    // last to apply, finds them released.
    EXPECT_EQ(first->heldAfterApplying, std::vector<bool>{true});
    EXPECT_EQ(second->heldAfterApplying, std::vector<bool>{false});
    EXPECT_TRUE(frame.updatesEnabled());
    EXPECT_EQ(sheet.PendingApplies(), 2);
    // Only the pages shown cancel.
    sheet.reject();
    EXPECT_EQ(first->cancels + second->cancels + never->cancels, 2);
}

TEST_F(UserPrefsZoomTest, Screenshot)
{
    sheetOwner->show();
    // Pending events are handled first so that the sheet is laid out and painted before the
    // picture is taken.
    QApplication::processEvents();
    SaveScreenshot(*sheetOwner, "user_preferences_zoom");
}

}  // namespace

}  // namespace user_prefs_zoom_test
