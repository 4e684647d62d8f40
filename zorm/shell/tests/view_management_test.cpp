// The main frame's views: one window per view class, an editor command closing the other editors
// with their questions, status views kept, the program's dialogs before a download, the parent of
// new boxes, and the views told of a change of the update mode.
#include "modal_fixture.h"
#include "pa_editor_fixture.h"
#include "test_view_fixture.h"
#include "support/widgets/controlid.h"
#include "testing/manual_clock.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/docking_logs_wnd.h"
#include "zorm/shell/docking_tree_wnd.h"
#include "zorm/shell/main_frame.h"
#include "zorm/shell/setup_dlg.h"
#include "zorm/shell/view_registry.h"
#include "zorm/shell/zorm_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace view_management_test {

namespace {

// Runs a main frame and a document against registered view factories, opening windows by class
// name or by command and checking which stay open, what the boxes ask and what the tree shows.
// SetUp fills the process-wide view registry, and a factory records the view it makes in the views
// map, through which a test sets the answers the frame will get. A ModalScript must exist, with
// its answers queued, before the call that raises a box. Closed windows are deleted later, so
// tests deliver the deferred deletes themselves before they look at what is left.
class ViewManagementTest : public ::testing::Test {
protected:
    // Drops the folder state on both sides of a test. As a member declared after the environment
    // override, it resets once the variable points at the scratch folder, and again before the
    // variable is put back.
    struct Folders {
        Folders() { zorm_folders_detail::reset(); }
        ~Folders() { zorm_folders_detail::reset(); }
    };
    void SetUp() override
    {
        LoadZormStrings();
        // The settings are global, so they start from defaults here and nothing a previous test
        // set carries over.
        sZORMSettings = ZORMSettings{};
        sZORMSettings.alarmType = 0;
        doc = std::make_unique<CZORMWinDoc>();
        // A failure here skips the test body, but TearDown still runs, so TearDown must cope with
        // a half-finished SetUp.
        ASSERT_TRUE(doc->OnNewDocument());
        // Each class the tests open makes a test view titled as the program's.
        const std::map<std::string, QString> titles{{"FViewPA", "PA"},
                                                    {"FViewSysGen", "System General"},
                                                    {"FViewNetworkStatus", "Network Status"},
                                                    {"FViewStatPerDef", "Period Definition"}};
        for (const auto& [className, title] : titles) {
            // The name and title are copied into the factory, because it runs when a test opens
            // the view, after the loop and the titles map are gone.
            RegisterView(className, [this, className = className, title = title]() -> ChildView* {
                // PA and System General are made generic and the two other classes not. That flag
                // sets the editors apart from the views an editor command leaves open.
                auto* view = new TestView(className, className != "FViewNetworkStatus" && className != "FViewStatPerDef",
                                          title);
                // The window owns the view. The map holds a QPointer, which turns null when the
                // view is deleted and is replaced when the class is opened again.
                views[className] = view;
                return view;
            });
        }
    }
    void TearDown() override
    {
        CloseAllMessageBoxes();
        // The factories capture the fixture, or a local of the test where a test registers its
        // own, and the registry outlives both. An entry left behind would call into a dead object.
        for (const char* className : {"FViewPA", "FViewSysGen", "FViewNetworkStatus", "FViewStatPerDef"})
            RegisterView(className, {});
        g_bLiveUpdateMode = 0;
        doc.reset();
    }
    static void Pump() { QApplication::processEvents(QEventLoop::AllEvents, 5); }
    // Gives the classes in the order of ViewFrames, which the tests expect to be the order of
    // opening: activating an older window again does not move it. A frame in that list must have a
    // view.
    std::vector<std::string> OpenClasses() const
    {
        std::vector<std::string> classes;
        for (CChildFrame* child : frame.ViewFrames())
            classes.push_back(child->View()->ClassName());
        return classes;
    }

    // The order of these members matters: the scratch folder exists before the variable names it,
    // and the variable is set before the folder state is reset and the frame built. Destruction
    // runs the other way round.
    test_util::ScratchFolder scratch{"zorm-views"};
    test_util::ScopedEnv profile{"ALLUSERSPROFILE", scratch.path().string()};
    Folders folders;
    test_util::JumpClock clock;
    CMainFrame frame;
    std::unique_ptr<CZORMWinDoc> doc;
    std::map<std::string, QPointer<TestView>> views;
};

TEST_F(ViewManagementTest, AViewClassHasOneWindow)
{
    CChildFrame* first = frame.OpenView("FViewPA");
    ASSERT_TRUE(first);
    frame.OpenView("FViewNetworkStatus");
    // The second request gives back the same frame and brings it to the front, though Network
    // Status was opened in between.
    EXPECT_EQ(frame.OpenView("FViewPA"), first);
    EXPECT_EQ(OpenClasses(), (std::vector<std::string>{"FViewPA", "FViewNetworkStatus"}));
    EXPECT_EQ(first->mdiArea()->activeSubWindow(), first);
    // A class nobody registered opens nothing.
    EXPECT_EQ(frame.OpenView("FViewAuxIO"), nullptr);
}

TEST_F(ViewManagementTest, AnEditorCommandClosesTheOtherEditorWithItsQuestion)
{
    frame.OpenView("FViewNetworkStatus");
    frame.RunCommand(kCmdPa);
    ASSERT_EQ(OpenClasses(), (std::vector<std::string>{"FViewNetworkStatus", "FViewPA"}));
    // The tree shows 2 for a leaf whose window is open and 1 for one whose window is not, as the
    // later checks on System General show.
    EXPECT_EQ(frame.TreePane()->ItemState(kCmdPa), 2);
    // The reference holds for the whole test because the PA window is never closed in it. The
    // assertion above makes sure that the map has a view to refer to.
    TestView& pa = *views["FViewPA"];
    pa.modified = true;

    // Closing the box keeps the editor with its changes; the new editor's leaf stays closed.
    ModalScript script;
    frame.RunCommand(kCmdSystemGeneral);
    const std::string question = "Closing the PA window. Save changes made in this window?";
    EXPECT_EQ(script.BoxTexts(), std::vector<std::string>{question});
    EXPECT_EQ(OpenClasses(), (std::vector<std::string>{"FViewNetworkStatus", "FViewPA"}));
    EXPECT_EQ(frame.TreePane()->ItemState(kCmdSystemGeneral), 1);

    // Invalid data cannot be saved.
    script.Clear();
    pa.editable = false;
    frame.RunCommand(kCmdSystemGeneral);
    EXPECT_EQ(script.BoxTexts(),
              std::vector<std::string>{"Invalid data found in PA!\nYour current operation has been cancelled."});
    // The check for valid data comes before the question, so the changes are neither offered for
    // saving nor committed.
    EXPECT_EQ(pa.commits, 0);

    // Yes commits the editor's changes (the editor then closes itself).
    script.Clear();
    pa.editable = true;
    pa.commitAnswer = 1;
    script.AnswerBoxes({IDYES});
    frame.RunCommand(kCmdSystemGeneral);
    EXPECT_EQ(script.BoxTexts(), std::vector<std::string>{question});
    EXPECT_EQ(pa.commits, 1);
    // PA is still listed because the test view's Commit just counts and returns its answer, while
    // a real editor would close itself. The new editor opens on the strength of that answer.
    EXPECT_EQ(OpenClasses(), (std::vector<std::string>{"FViewNetworkStatus", "FViewPA", "FViewSysGen"}));
    EXPECT_EQ(frame.TreePane()->ItemState(kCmdSystemGeneral), 2);

    // No gives the changes up; the status view stays.
    script.Clear();
    views["FViewSysGen"]->modified = true;
    // The test view's Commit leaves the modified flag set, so it is cleared by hand. The one
    // question expected next is then about System General.
    pa.modified = false;
    script.AnswerBoxes({IDNO});
    frame.RunCommand(kCmdPa);
    EXPECT_EQ(script.BoxTexts(), std::vector<std::string>{"Closing the System General window. Save changes made in this window?"});
    // No event loop runs between the steps of a test, so the deletion of the closed window has to
    // be delivered here before the windows are listed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenClasses(), (std::vector<std::string>{"FViewNetworkStatus", "FViewPA"}));
    EXPECT_EQ(frame.TreePane()->ItemState(kCmdSystemGeneral), 1);
}

// File > Exit, Yes, meets an editor of live update mode with changes neither sent nor discarded:
// OK to the box keeps the program and the editor with its changes, which can still be sent; the
// change log says nothing was discarded, since nothing was.
TEST_F(ViewManagementTest, ExitRefusedByAnUnsentEditorDiscardsNothing)
{
    doc->EnsureChangeLog();
    g_bLiveUpdateMode = 1;
    QPointer<PaEditor> pa;
    RegisterView("FViewPA", [&pa]() -> ChildView* { return pa = new PaEditor; });
    frame.RunCommand(kCmdPa);
    ASSERT_TRUE(pa);
    pa->List().setCurrentRow(1);
    pa->Name().setText(QStringLiteral("Gate9"));
    // QLineEdit sends textEdited for typing but not for setText, so the signal is sent by hand to
    // make the editor take the text as the user's edit.
    emit pa->Name().textEdited(pa->Name().text());
    ASSERT_TRUE(pa->IsModified());
    // The frame must be visible beforehand, or the later check that a refused exit leaves it
    // visible would prove nothing.
    frame.show();

    ModalScript script;
    // The answers are used in turn: Yes to the exit question, then OK to the box about sending or
    // discarding.
    script.AnswerBoxes({IDYES, IDOK});
    EXPECT_FALSE(frame.close());
    ASSERT_EQ(script.BoxTexts().size(), 2u);
    EXPECT_EQ(script.BoxTexts()[1], CChildFrame::kSendOrDiscardText);
    EXPECT_TRUE(frame.isVisible());
    // Had the editor been closed after all, this would delete it and turn pa null, so the checks
    // below cannot pass on a window merely waiting for deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenClasses(), std::vector<std::string>{"FViewPA"});
    ASSERT_TRUE(pa);
    EXPECT_TRUE(pa->IsModified()) << "the edit is still there to be sent";
    auto* logs = FindControl<QTreeWidget>(*frame.LogsPane(), DockingLogsWnd::kListControlId);
    ASSERT_TRUE(logs);
    for (int row = 0; row < logs->topLevelItemCount(); ++row)
        EXPECT_EQ(logs->topLevelItem(row)->text(3).toStdString().find("Discarding"), std::string::npos)
            << logs->topLevelItem(row)->text(3).toStdString();

    // The editor keeps the edit in its field and its Send Update button for it.
    EXPECT_EQ(pa->Name().text(), QStringLiteral("Gate9"));
    EXPECT_EQ(pa->Button(IDOK).text(), QStringLiteral("Send Update"));
}

TEST_F(ViewManagementTest, YesCommitsTheEditorsChangesThroughItsCommitRequest)
{
    QPointer<PaEditor> pa;
    // Replaces the fixture's factory with one making a real editor, which unlike the test view
    // writes to the document on commit and closes itself.
    RegisterView("FViewPA", [&pa]() -> ChildView* { return pa = new PaEditor; });
    frame.RunCommand(kCmdPa);
    ASSERT_TRUE(pa);
    frame.RunCommand(kCmdPa);
    EXPECT_EQ(OpenClasses(), std::vector<std::string>{"FViewPA"}) << "opened twice: one window";
    pa->List().setCurrentRow(1);
    pa->Name().setText(QStringLiteral("Yard"));
    emit pa->Name().textEdited(pa->Name().text());
    ASSERT_TRUE(pa->IsModified());

    ModalScript script;
    script.AnswerBoxes({IDYES});
    frame.RunCommand(kCmdSystemGeneral);
    EXPECT_EQ(script.BoxTexts(), std::vector<std::string>{"Closing the PA window. Save changes made in this window?"});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The commit closed the editor and the deferred delete removed it, so the QPointer is null and
    // must not be used from here on.
    EXPECT_FALSE(pa);
    EXPECT_EQ(OpenClasses(), std::vector<std::string>{"FViewSysGen"});
    // Row 1 of the list is element 1 of the document's array. Four characters are compared, the
    // length of Yard, so whatever follows them in the stored name does not matter.
    EXPECT_EQ(std::string((*doc->GetPAs(1))[1].m_strName.GetCString()).substr(0, 4), "Yard");
    EXPECT_EQ(frame.TreePane()->ItemState(kCmdPa), 1);
}

TEST_F(ViewManagementTest, AWindowThatGoesWhileAnotherAsksIsPassedOver)
{
    frame.OpenView("FViewPA");
    CChildFrame* statPerDef = frame.OpenView("FViewStatPerDef");
    views["FViewPA"]->modified = true;
    // The link goes while the first question is up: a window later in the walk is closed.
    QTimer::singleShot(0, statPerDef, [statPerDef] {
        statPerDef->DestroyFrame();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    ModalScript script;
    script.AnswerBoxes({IDNO});
    EXPECT_TRUE(frame.CloseAllViews(false, {}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(OpenClasses().empty());
}

TEST_F(ViewManagementTest, ADownloadClosesOnlyTheFirstOpenDialogOfItsOrder)
{
    DlgSetup* setup = DlgSetup::OpenOnce(&frame);
    ASSERT_TRUE(setup);
    QDialog relay(&frame);
    int closedForDownload = 0;
    // The callback is how the frame closes this dialog. It also empties the dialog's slot, and its
    // counter shows that it ran once.
    SetZormDialog(ZormDialog::AddRelay, &relay, [&] {
        ++closedForDownload;
        SetZormDialog(ZormDialog::AddRelay, nullptr);
    });
    ModalScript script;
    frame.CloseWindowsForDownload();
    EXPECT_EQ(script.BoxTexts(), std::vector<std::string>{
                                     "The system database is about to be downloaded.\nAll affected windows will be closed."});
    EXPECT_EQ(closedForDownload, 1);
    // Setup is open too but comes after the relay dialog in the order, so one download leaves it
    // alone.
    EXPECT_EQ(DlgSetup::Current(), setup);
    setup->reject();
    // The relay dialog is a local, so its slot must be empty before it is destroyed, even if the
    // callback never ran.
    SetZormDialog(ZormDialog::AddRelay, nullptr);
}

TEST_F(ViewManagementTest, BoxesSitOverTheTopDialogElseTheActiveViewElseTheFrame)
{
    EXPECT_EQ(frame.GetDialogParent(), &frame);
    frame.OpenView("FViewPA");
    EXPECT_EQ(frame.GetDialogParent(), views["FViewPA"]);
    QDialog about(&frame);
    SetZormDialog(ZormDialog::About, &about);
    EXPECT_EQ(frame.GetDialogParent(), &about);
    // The slot is emptied while the dialog still exists, or the registry would keep a pointer to a
    // destroyed local.
    SetZormDialog(ZormDialog::About, nullptr);
}

TEST_F(ViewManagementTest, TheModeCommandClosesChangedEditorsAndEnteringLiveModeTellsTheCleanOnes)
{
    frame.OpenView("FViewNetworkStatus");
    frame.OpenView("FViewStatPerDef");
    frame.RunCommand(kCmdPa);
    views["FViewPA"]->modified = true;
    // While a download of the user's runs, the command closes the editors (the changed one
    // without its changes) and no more.
    doc->m_nRequestPurpose = kPurposeUserDownload;
    ModalScript script;
    script.AnswerBoxes({IDNO});
    ZormFrame::State().m_nAccessLevel = 2;
    frame.OnToggleLiveUpdateMode();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Network Status alone survives: PA went after the answer No, and Period Definition went
    // without a question, being unchanged.
    EXPECT_EQ(OpenClasses(), std::vector<std::string>{"FViewNetworkStatus"});
    EXPECT_EQ(doc->m_nRequestPurpose, kPurposeUserDownload);
    frame.OpenView("FViewStatPerDef");

    frame.RunCommand(kCmdPa);
    frame.RunCommand(kCmdSystemGeneral);
    views["FViewSysGen"]->modified = true;
    // OpenView, unlike the command, does not close the other editors, so the changed System
    // General and a clean PA are open together for the next step.
    frame.OpenView("FViewPA");
    views["FViewPA"]->modified = false;
    EnterLiveUpdateMode();
    // Four windows are open, so no entry may be null. PA alone is told: System General has
    // changes, and the other two are not generic.
    for (const auto& [className, view] : views) {
        ASSERT_TRUE(view) << className;
        const bool told = !view->posted.empty() && view->posted.back().id == WM_APP_UPDATE_MODE_CHANGED;
        EXPECT_EQ(told, className == "FViewPA") << className;
    }
}

}  // namespace

}  // namespace view_management_test
