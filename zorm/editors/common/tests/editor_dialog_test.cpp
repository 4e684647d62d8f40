// An editor's modal dialog: a copy written back on OK only, the question before changes are lost,
// its row among the program's dialogs while it runs, and its close before a system database
// download (the question's box recorded with its 8-second time-out; a box that is not answered
// ends by its automatic result, as the time-out ends it).
#include "probe_view_fixture.h"

#include "support/message_box_codes.h"
#include "zorm/editors/common/editor_dialog.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/editors/common/testing/relay_dialog.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/zorm_dialogs.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace editor_dialog_test {

namespace {

using Relay = TestRelay;
using RelayDialog = TestRelayDialog;
constexpr ZormDialog kRow = TestRelayDialog::kRow;
constexpr int kDialogHelpTopic = TestRelayDialog::kHelpTopic;
// MB_DEFBUTTON2 makes No the default button, so a hasty Enter does not confirm the question.
constexpr unsigned kQuestionType = MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2;

// Opens a view for the dialogs to belong to and gives each test a fresh relay at port 255, so any
// other port seen in the relay afterwards was written back by a dialog.
class EditorDialogTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The area's child window takes the view over, so the fixture keeps a plain pointer and
        // does not delete it.
        view = new ProbeView;
        Open(view);
    }
    static int Run(RelayDialog& dialog, const std::function<void()>& whileOpen) { return RunModal(dialog, whileOpen); }

    ProbeView* view = nullptr;
    Relay relay;
};

// Edits the copy from 255 to 3 while the dialog runs. The relay must still read 255 before OK and
// 3 after it, and OK must ask nothing.
TEST_F(EditorDialogTest, OkWritesTheChangedCopyBackAndTheDialogStandsInItsRowWhileItRuns)
{
    RelayDialog dialog(view, relay);
    QWidget* registered = nullptr;
    const int result = Run(dialog, [&] {
        // Fetched while the dialog runs, since the row is empty again once the modal call has
        // returned.
        registered = GetZormDialog(kRow);
        dialog.copy.Copy().port = 3;
        EXPECT_EQ(relay.port, 255);  // the dialog works on its copy
        dialog.accept();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(registered, &dialog);
    EXPECT_EQ(GetZormDialog(kRow), nullptr);
    EXPECT_EQ(relay.port, 3);
    EXPECT_TRUE(frame.Boxes().empty());
}

// The three ways out must behave alike, so each runs the same script: change, close, answer No,
// close again, answer Yes. The relay stays at 255 throughout, which lets the next round start from
// the same state.
TEST_F(EditorDialogTest, CancelEscapeAndTheCloseBoxAskBeforeChangesAreLost)
{
    using Close = std::function<void(RelayDialog&)>;
    const std::vector<std::pair<const char*, Close>> ways = {
        {"Cancel", [](RelayDialog& dialog) { dialog.reject(); }},
        {"Escape", [](RelayDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
        {"close box", [](RelayDialog& dialog) { dialog.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.first);
        const Close& close = way.second;
        // Boxes gather in the frame across rounds; clearing them keeps the count of two below to
        // this round.
        frame.ClearBoxes();
        RelayDialog dialog(view, relay);
        bool stayedOpen = false;
        const int result = Run(dialog, [&] {
            // Unchanged, nothing is asked; changed, No keeps the dialog and Yes lets it go.
            dialog.copy.Copy().port = 4;
            // The answers are used in order: the first close gets No and the second gets Yes.
            frame.AnswerBoxes({IDNO, IDYES});
            close(dialog);
            // Read between the two closes, as the second one ends the dialog.
            stayedOpen = dialog.isVisible();
            close(dialog);
        });
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(frame.Boxes().size(), 2u);
        EXPECT_EQ(frame.Boxes()[0].stringId, 458u);
        EXPECT_EQ(frame.Boxes()[0].type, kQuestionType);
        EXPECT_EQ(relay.port, 255);
    }
    // An unchanged copy has nothing to lose, so Escape ends the dialog without a box.
    frame.ClearBoxes();
    RelayDialog clean(view, relay);
    EXPECT_EQ(Run(clean, [&] { QTest::keyClick(&clean, Qt::Key_Escape); }), QDialog::Rejected);
    EXPECT_TRUE(frame.Boxes().empty());
}

// Asks twice in one run. The first question gets no answer and ends by its automatic result,
// leaving the dialog open and in its row; the second is answered Yes, which accepts the dialog and
// writes port 6 back.
TEST_F(EditorDialogTest, BeforeADownloadADialogWithChangesAsksAndItsTimeOutLeavesItOpen)
{
    RelayDialog dialog(view, relay);
    bool openAfterTimeOut = false;
    const int result = Run(dialog, [&] {
        dialog.copy.Copy().port = 6;
        // Nobody answers: the box ends by its automatic result after its time-out.
        EXPECT_TRUE(CloseZormDialogForDownload(kRow));
        openAfterTimeOut = dialog.isVisible() && GetZormDialog(kRow) == &dialog;
        // Asked again, Yes runs OK.
        frame.AnswerBoxes({IDYES});
        CloseZormDialogForDownload(kRow);
    });
    EXPECT_TRUE(openAfterTimeOut);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(relay.port, 6);
    // The window's name in the text is the dialog's title, as TestRelayDialog sets it.
    const std::string question = "Closing the Local PTT Relay window. Save changes made in this window?";
    ASSERT_EQ(frame.Boxes().size(), 2u);
    for (const RecordingFrame::Box& box : frame.Boxes()) {
        EXPECT_EQ(box.text, question);
        EXPECT_EQ(box.type, kQuestionType);
        // IDCLOSE is neither Yes nor No, so a time-out can be told from a real answer and neither
        // saves nor discards the changes.
        EXPECT_EQ(box.autoResult, IDCLOSE);
        EXPECT_EQ(box.timeoutSeconds, EditorDialog::kCloseQuestionSeconds);
    }
    // The loop above compares with the constant only; this pins its value.
    EXPECT_EQ(EditorDialog::kCloseQuestionSeconds, 8);
}

// No to the download question already settles that the changes go. The dialog is rejected without
// the question Cancel would ask, and an unchanged dialog ends without any.
TEST_F(EditorDialogTest, BeforeADownloadNoCancelsWithoutTheLossQuestionAndAnUnchangedDialogJustGoes)
{
    RelayDialog changed(view, relay);
    EXPECT_EQ(Run(changed,
                  [&] {
                      changed.copy.Copy().port = 2;
                      // One answer is enough, because only the download question is expected.
                      frame.AnswerBoxes({IDNO});
                      CloseZormDialogForDownload(kRow);
                  }),
              QDialog::Rejected);
    EXPECT_EQ(relay.port, 255);
    // A second box here would mean that the loss question was asked as well.
    EXPECT_EQ(frame.Boxes().size(), 1u);

    frame.ClearBoxes();
    RelayDialog clean(view, relay);
    EXPECT_EQ(Run(clean, [&] { CloseZormDialogForDownload(kRow); }), QDialog::Rejected);
    EXPECT_TRUE(frame.Boxes().empty());
}

// The help request is posted to the main window, not handled in the dialog, so it can still be
// taken after the modal run has ended.
TEST_F(EditorDialogTest, F1PostsTheDialogsHelpTopic)
{
    RelayDialog dialog(view, relay);
    Run(dialog, [&] {
        QTest::keyClick(&dialog, Qt::Key_F1);
        // Nothing was changed, so this ends the run without a question.
        dialog.reject();
    });
    const auto help = frame.Window().Take();
    // ASSERT rather than EXPECT, because the lines below dereference the message.
    ASSERT_TRUE(help);
    EXPECT_EQ(help->id, WM_USER_HELP);
    EXPECT_EQ(help->wparam, static_cast<platform::WPARAM>(kDialogHelpTopic));
}

}  // namespace

}  // namespace editor_dialog_test
