// The tests' stand-in for the user at the console's boxes sees every box the program shows,
// however short its life: a box the program closes before the event loop turns again is kept as
// surely as one that waits for an answer, and is never pressed after the program has closed it.
#include "console/shell/testing/box_answerer.h"
#include "support/message_box_codes.h"
#include "support/widgets/messageboxdlg.h"
#include "testing/widgets/testapplication.h"

#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace box_answerer_test {

namespace {

using Texts = std::vector<std::string>;

TEST(BoxAnswerer, KeepsEveryBoxShownAndAnswersTheOnesThatWait)
{
    TestApplication();
    BoxAnswerer user(IDNO);
    {
        MessageBoxDlgGuard fleeting(CreateMessageBox("Closed by the program", "Notice"));
        MessageBoxDlg* box = fleeting.Get();
        QTimer::singleShot(0, box, [box] { box->done(IDOK); });
        EXPECT_EQ(box->DoModal(), IDOK) << "the program's own answer stands";
    }
    {
        MessageBoxDlgGuard question(CreateMessageBox("Delete it?", "Confirmation", MBD_YESNO));
        EXPECT_EQ(question.Get()->DoModal(), IDNO);
    }
    QDialog other;
    other.setWindowTitle("Settings");
    EXPECT_EQ(other.exec(), QDialog::Rejected);
    EXPECT_EQ(user.texts, (Texts{"Closed by the program", "Delete it?", "dialog: Settings"}));
    EXPECT_EQ(user.captions, (Texts{"Notice", "Confirmation"}));
    EXPECT_EQ(user.styles, (std::vector<std::uint32_t>{MBD_OK, MBD_YESNO}));
}

// A box the answer leaves alone (0) stays for the program to end, and a box opened inside its
// loop is answered all the same.
TEST(BoxAnswerer, LeavesTheBoxesItIsToldToLeave)
{
    TestApplication();
    BoxAnswerer user([](MessageBoxDlg& box) { return box.Caption() == "Progress" ? 0 : IDOK; });
    MessageBoxDlgGuard left(CreateMessageBox("Working", "Progress", MBD_OK));
    MessageBoxDlg* outer = left.Get();
    int innerAnswer = 0;
    QTimer::singleShot(0, outer, [outer, &innerAnswer] {
        MessageBoxDlgGuard inner(CreateMessageBox("Done", "Notice", MBD_YESNO));
        innerAnswer = inner.Get()->DoModal();
        outer->done(IDCANCEL);
    });
    EXPECT_EQ(outer->DoModal(), IDCANCEL);
    EXPECT_EQ(innerAnswer, IDOK);
    EXPECT_EQ(user.texts, Texts{"Done"});
}

}  // namespace

}  // namespace box_answerer_test
