// The patch windows as the program has them: opened from the View menu and by a patch button,
// changed by the central processor's messages through the main frame and its timer, and made
// anew, empty, at logout.
#include "program_views_fixture.h"

#include "console/link/msg.h"
#include "console/messages/outbound_messages.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/views/patch_database.h"
#include "console/views/patch_dlg.h"
#include "console/views/view_strings.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>

namespace patch_window_in_program_test {

namespace {

class PatchWindowInProgramTest : public ProgramViewsTest<> {
protected:
    PatchWindowInProgramTest()
    {
        // What the program does once its frame is up.
        for (int patch = 0; patch < CPatchDlg::kPatchCount; ++patch)
            ConsoleServices::ObjectViews().GetOrCreatePatch(patch);
    }
    ~PatchWindowInProgramTest() override { views.RemoveAllPatches(); }
};

TEST_F(PatchWindowInProgramTest, TheMenuAndThePatchButtonShowTheWindowThatTheCentralProcessorChanges)
{
    ASSERT_EQ(cPatchDatabase_G.Count(), 11);
    frame.OnCommand(32794);
    QCoreApplication::processEvents();
    CPatchDlg* patch = cPatchDatabase_G.FindPatch(5);
    ASSERT_NE(patch, nullptr);
    ASSERT_TRUE(patch->HasWindow());
    EXPECT_FALSE(patch->Window()->isHidden());
    EXPECT_EQ(patch->Window()->windowTitle(),
              QString::fromStdString(SysResDb_G.FindRecord(KIND_PATCH, 5)->GetName()));
    EXPECT_EQ(patch->Window()->parentWidget(), &frame) << "owned by the main window";
    EXPECT_FALSE(cPatchDatabase_G.FindPatch(4)->HasWindow());

    patch->OnCancel();
    QCoreApplication::processEvents();
    EXPECT_FALSE(patch->HasWindow());
    FunctionButtonProcessing(KIND_PATCH, FunctionButtonProcessing::kClick, 5).Execute();
    QCoreApplication::processEvents();
    EXPECT_EQ(cPatchDatabase_G.FindPatch(5), patch) << "the same patch";
    ASSERT_TRUE(patch->HasWindow());
    EXPECT_FALSE(patch->Window()->isHidden());

    Msg(65, std::vector<std::uint8_t>{3, 5, 1, 0, 0, 17}).Dispatch();
    ASSERT_EQ(patch->MemberList()->count(), 1);
    EXPECT_EQ(patch->MemberList()->item(0)->text(),
              QString::fromStdString(SysResDb_G.FindRecord(KIND_CHANNEL, 17)->GetName()));

    Msg(65, std::vector<std::uint8_t>{1, 5, 14, 0}).Dispatch();
    EXPECT_EQ(patch->StatusLabel()->text(), "Clear and coded resources in patch");
    EXPECT_TRUE(frame.IsTimerRunning(6005));
    frame.OnTimer(6005);
    EXPECT_EQ(patch->StatusLabel()->text(), "");
    EXPECT_FALSE(frame.IsTimerRunning(6005));

    // Logout leaves eleven new, empty patches at the zoom they had.
    views.SetPatchZoom(150);
    document.Logout(false, false, false);
    QCoreApplication::processEvents();
    ASSERT_EQ(cPatchDatabase_G.Count(), 11);
    for (int number = 0; number < CPatchDlg::kPatchCount; ++number) {
        CPatchDlg* fresh = cPatchDatabase_G.FindPatch(number);
        ASSERT_NE(fresh, nullptr) << number;
        EXPECT_FALSE(fresh->HasWindow()) << number;
        EXPECT_TRUE(fresh->Channels().empty()) << number;
        EXPECT_EQ(fresh->GetZoom(), 150) << number;
    }
}

}  // namespace

}  // namespace patch_window_in_program_test
