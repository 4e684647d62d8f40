// The tests' stand-in for the user keeps every box the program shows, however short its life: a
// box closed before the event loop turns is kept as surely as one that waits for an answer, and
// a dialog over the one under test is handed over once it runs.
#include "dbmgr_fixture.h"

#include "testing/widgets/testapplication.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace modal_stand_in_test {

namespace {

TEST(ModalStandIn, KeepsBoxesShownAndClosedWithinOneTurnOfTheEventLoop)
{
    TestApplication();
    QDialog under;
    under.show();
    ModalStandIn user(&under);
    user.questionAnswer = QMessageBox::No;
    int dialogs = 0;
    user.onDialog = [&](QDialog& dialog) {
        ++dialogs;
        dialog.accept();
    };
    QMessageBox fleeting(QMessageBox::Warning, "Access Manager", "Closed by the program", QMessageBox::Ok);
    fleeting.show();
    fleeting.close();
    EXPECT_EQ(QMessageBox::question(nullptr, "Access Manager", "Remove?"), QMessageBox::No);
    QDialog over(&under);
    EXPECT_EQ(over.exec(), QDialog::Accepted);
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(user.boxes.size(), 2u);
    EXPECT_EQ(user.boxes[0].text, "Closed by the program");
    EXPECT_EQ(user.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(user.boxes[1].text, "Remove?");
}

}  // namespace

}  // namespace modal_stand_in_test
