// The Add User dialog: what OK accepts, the methods it offers as the server allows them, and the
// limits of its edits.
#include "qel/dbmgr/add_user_dlg.h"
#include "qel/dbmgr/dbmgr_strings.h"
#include "support/widgets/controlid.h"
#include "testing/widgets/screenshot.h"
#include "testing/widgets/testapplication.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace add_user_dlg_test {

namespace {

using namespace dbmgr_strings;
using Dlg = CAddUserDlg;

// As soon as events are handled (in the modal loop of a box that opens), notes the open box's
// text in `seen` and closes it with OK. Nothing is done once `context` is gone.
void CloseNextBox(QObject& context, std::string& seen)
{
    QTimer::singleShot(0, &context, [&seen] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                seen = box->text().toStdString();
                box->button(QMessageBox::Ok)->click();
            }
    });
}

TEST(CheckNewUser, NamesTheFirstProblemInOrder)
{
    std::string longest;
    for (int i = 0; i < Dlg::kPasswordLimit; ++i)
        longest += "\u00e9";
    const std::string tooLong = longest + "\u00e9";
    const char* longestAccented = longest.c_str();
    const char* tooLongAccented = tooLong.c_str();
    struct Case {
        int windows;
        const char* name;
        const char* password;
        const char* confirmation;
        unsigned expected;
    };
    const Case cases[] = {
        {0, "", "", "", kNoUserName},
        {1, "", "", "", kNoUserName},
        {0, "a\\b", "", "", kBackslashInDbmsName},
        {0, "abc", "", "", kNoPassword},
        {0, "abc", "abc", "abd", kPasswordsDiffer},
        // 255 characters of two bytes each are 255 for the server.
        {0, "abc", longestAccented, longestAccented, 0},
        {0, "abc", tooLongAccented, tooLongAccented, kPasswordTooLong},
        {0, "abc", "abc", "ABC", kPasswordsDiffer},
        {0, "abc", "abc", "abc", 0},
        {1, "abc", "", "", kNoBackslashInWindowsName},
        {1, "BASE\\Operator", "", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckNewUser({c.windows, c.name, c.password}, c.confirmation), c.expected)
            << c.windows << " " << c.name << " " << c.password << "/" << c.confirmation;
}

// The dialog shown, with the boxes it raised answered OK and their texts kept.
class AddUserDialogTest : public ::testing::Test {
protected:
    void SetUp() override { TestApplication(); }

    // Runs `act` once the dialog is shown, then gives the dialog's result.
    int Run(Dlg& dialog, const std::function<void()>& act)
    {
        QTimer::singleShot(0, &dialog, [&] {
            act();
            if (dialog.isVisible())
                dialog.reject();
        });
        return dialog.exec();
    }

    // Clicks OK and gives the text of the box it raised (empty when none).
    std::string ClickOk(Dlg& dialog)
    {
        std::string seen;
        QObject during;
        CloseNextBox(during, seen);
        FindControl<QPushButton>(dialog, IDOK)->click();
        return seen;
    }

    static QLineEdit* Edit(Dlg& dialog, int id) { return FindControl<QLineEdit>(dialog, id); }
    static QRadioButton* Radio(Dlg& dialog, int id) { return FindControl<QRadioButton>(dialog, id); }
};

TEST_F(AddUserDialogTest, OffersTheMethodsTheServerAllows)
{
    struct Case {
        bool dbms;
        bool windows;
        bool dbmsEnabled, dbmsChecked, windowsEnabled, windowsChecked, passwordsEnabled;
    };
    const Case cases[] = {
        {true, true, true, true, true, false, true},
        {true, false, true, true, false, false, true},
        {false, true, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        Dlg dialog(c.dbms, c.windows);
        const std::string label = std::to_string(c.dbms) + std::to_string(c.windows);
        EXPECT_EQ(Radio(dialog, Dlg::IDC_DBMS_AUTHENTICATION)->isEnabled(), c.dbmsEnabled) << label;
        EXPECT_EQ(Radio(dialog, Dlg::IDC_DBMS_AUTHENTICATION)->isChecked(), c.dbmsChecked) << label;
        EXPECT_EQ(Radio(dialog, Dlg::IDC_WINDOWS_AUTHENTICATION)->isEnabled(), c.windowsEnabled) << label;
        EXPECT_EQ(Radio(dialog, Dlg::IDC_WINDOWS_AUTHENTICATION)->isChecked(), c.windowsChecked) << label;
        for (int id : {Dlg::IDC_PASSWORD, Dlg::IDC_CONFIRM_PASSWORD, Dlg::IDC_PASSWORD_LABEL,
                       Dlg::IDC_CONFIRM_PASSWORD_LABEL})
            EXPECT_EQ(FindControl(dialog, id)->isEnabled(), c.passwordsEnabled) << label << " " << id;
    }
}

TEST_F(AddUserDialogTest, WithNoMethodAllowedItSays113AndCancels)
{
    Dlg dialog(false, false);
    std::string seen;
    QObject during;
    CloseNextBox(during, seen);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(seen, DbmgrText(kNoAuthenticationMethod));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(AddUserDialogTest, OkShowsWhatIsMissingAndStaysThenClosesWithTheUser)
{
    Dlg dialog(true, true);
    const int result = Run(dialog, [&] {
        EXPECT_EQ(ClickOk(dialog), DbmgrText(kNoUserName));
        EXPECT_TRUE(dialog.isVisible());
        QTest::keyClicks(Edit(dialog, Dlg::IDC_USER_NAME), "abc");
        QTest::keyClicks(Edit(dialog, Dlg::IDC_PASSWORD), "abc");
        QTest::keyClicks(Edit(dialog, Dlg::IDC_CONFIRM_PASSWORD), "abd");
        EXPECT_EQ(ClickOk(dialog), DbmgrText(kPasswordsDiffer));
        // Windows: the passwords go, and the name needs a backslash.
        Radio(dialog, Dlg::IDC_WINDOWS_AUTHENTICATION)->click();
        EXPECT_TRUE(Edit(dialog, Dlg::IDC_PASSWORD)->text().isEmpty());
        EXPECT_TRUE(Edit(dialog, Dlg::IDC_CONFIRM_PASSWORD)->text().isEmpty());
        EXPECT_FALSE(Edit(dialog, Dlg::IDC_PASSWORD)->isEnabled());
        EXPECT_EQ(ClickOk(dialog), DbmgrText(kNoBackslashInWindowsName));
        Radio(dialog, Dlg::IDC_DBMS_AUTHENTICATION)->click();
        EXPECT_TRUE(Edit(dialog, Dlg::IDC_PASSWORD)->isEnabled());
        QTest::keyClicks(Edit(dialog, Dlg::IDC_PASSWORD), "s3cret");
        QTest::keyClicks(Edit(dialog, Dlg::IDC_CONFIRM_PASSWORD), "s3cret");
        SaveScreenshot(dialog, "qeldbmgr-add-user");
        EXPECT_EQ(ClickOk(dialog), "");
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog.UserInfo().WindowsAuthentication, 0);
    EXPECT_EQ(dialog.UserInfo().User, "abc");
    EXPECT_EQ(dialog.UserInfo().Password, "s3cret");
}

// A password longer than the server takes, pasted or typed, stays whole in its edits and is
// refused at OK with a message; nothing cuts it to a password the user never chose. The
// longest the server takes passes.
TEST_F(AddUserDialogTest, TheNameEditTakesThirtyOneCharactersAndALongerPasswordIsRefusedNotCut)
{
    Dlg dialog(true, false);
    std::string longest;
    for (int i = 0; i < Dlg::kPasswordLimit; ++i)
        longest += static_cast<char>('a' + i % 26);
    const std::string tooLong = longest + "XYZ";
    Run(dialog, [&] {
        const std::string name(32, 'n');
        QTest::keyClicks(Edit(dialog, Dlg::IDC_USER_NAME), QString::fromStdString(name));
        QApplication::clipboard()->setText(QString::fromStdString(tooLong));
        for (int id : {Dlg::IDC_PASSWORD, Dlg::IDC_CONFIRM_PASSWORD})
            Edit(dialog, id)->paste();
        EXPECT_EQ(Edit(dialog, Dlg::IDC_USER_NAME)->text().size(), 31);
        EXPECT_EQ(Edit(dialog, Dlg::IDC_PASSWORD)->text().toStdString(), tooLong);
        EXPECT_EQ(Edit(dialog, Dlg::IDC_CONFIRM_PASSWORD)->text().toStdString(), tooLong);
        EXPECT_EQ(ClickOk(dialog), DbmgrText(kPasswordTooLong));
        EXPECT_TRUE(dialog.isVisible());
        // Typed one by one, the same.
        for (int id : {Dlg::IDC_PASSWORD, Dlg::IDC_CONFIRM_PASSWORD}) {
            Edit(dialog, id)->clear();
            QTest::keyClicks(Edit(dialog, id), QString::fromStdString(tooLong));
        }
        EXPECT_EQ(ClickOk(dialog), DbmgrText(kPasswordTooLong));
        for (int id : {Dlg::IDC_PASSWORD, Dlg::IDC_CONFIRM_PASSWORD})
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(Edit(dialog, id), Qt::Key_Backspace);
        EXPECT_EQ(ClickOk(dialog), "");
    });
    EXPECT_EQ(Dlg::kPasswordLimit, 255);
    EXPECT_EQ(dialog.UserInfo().User, std::string(31, 'n'));
    EXPECT_EQ(dialog.UserInfo().Password, longest);
}

TEST_F(AddUserDialogTest, AWindowsUserClosesWithoutAPassword)
{
    Dlg dialog(false, true);
    const int result = Run(dialog, [&] {
        QTest::keyClicks(Edit(dialog, Dlg::IDC_USER_NAME), "BASE\\Operator");
        EXPECT_EQ(ClickOk(dialog), "");
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog.UserInfo().WindowsAuthentication, 1);
    EXPECT_EQ(dialog.UserInfo().User, "BASE\\Operator");
    EXPECT_EQ(dialog.UserInfo().Password, "");
}

}  // namespace

}  // namespace add_user_dlg_test
