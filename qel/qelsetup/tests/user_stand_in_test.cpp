// The tests' stand-in for the user sees every window the library shows, however short its life:
// the progress dialog that closes as the failure box opens, and a box closed before the event
// loop turns, are seen as surely as a box that waits for an answer.
#include "setup_fixture.h"

#include "testing/widgets/testapplication.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace user_stand_in_test {

namespace {

TEST(UserStandIn, SeesWindowsShownAndClosedWithinOneTurnOfTheEventLoop)
{
    TestApplication();
    UserStandIn user([](const SeenBox& box) {
        return box.buttons & QMessageBox::Retry ? QMessageBox::Cancel : QMessageBox::Ok;
    });
    QDialog progress;
    progress.setObjectName("4012");
    progress.show();
    progress.hide();
    QMessageBox fleeting(QMessageBox::Information, "QEL Setup", "Closed by the program", QMessageBox::Ok);
    fleeting.show();
    fleeting.close();
    EXPECT_EQ(QMessageBox::critical(nullptr, "QEL Setup", "Failed", QMessageBox::Retry | QMessageBox::Cancel),
              QMessageBox::Cancel);
    EXPECT_TRUE(user.progressShown);
    ASSERT_EQ(user.boxes.size(), 2u);
    EXPECT_EQ(user.boxes[0].text, "Closed by the program");
    EXPECT_EQ(user.boxes[1].text, "Failed");
    EXPECT_EQ(user.boxes[1].icon, QMessageBox::Critical);
    EXPECT_EQ(user.boxes[1].buttons, QMessageBox::Retry | QMessageBox::Cancel);
}

}  // namespace

}  // namespace user_stand_in_test
