/*
 * Opens the real credential prompt and checks the result code of ask_user_credential (0 accepted,
 * 1 cancelled, 2 error) together with the three buffers it fills or zeroes. The call blocks while
 * the dialog is open, so Ask starts a timer beforehand and the timer's callback, running inside
 * the dialog's event loop, hands the dialog to the test's own function. That function types,
 * clicks and must end the dialog. What is visible only while the prompt is open is checked or
 * copied there; results and buffers are checked after Ask returns.
 */
#include "support/widgets/askusercredential.h"

#include "support/widgets/controlid.h"
#include "testing/log_capture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace askusercredential_test {

namespace {

// The three buffers, holding stale text so a test sees whether the prompt zeroed them.
struct Credentials {
    Credentials()
    {
        set_credential_buffer(user, "old user");
        set_credential_buffer(domain, "OLDDOMAIN");
        set_credential_buffer(password, "old password");
    }
    // Looks at the whole array, not just up to the terminator: a buffer with only its first byte
    // cleared reads as an empty string but would still hold "ld user" behind it.
    bool AllZero() const
    {
        for (const CredentialBuffer* buffer : {&user, &domain, &password})
            if (std::any_of(std::begin(buffer->data), std::end(buffer->data), [](char c) { return c != 0; }))
                return false;
        return true;
    }
    CredentialBuffer user;
    CredentialBuffer domain;
    CredentialBuffer password;
};

// Finds a line edit by its control id. A missing field throws instead of giving null; Ask catches
// the exception, reports it as a test failure and closes the prompt.
QLineEdit& Field(QDialog& dialog, int id)
{
    auto* field = FindControl<QLineEdit>(dialog, id);
    if (!field)
        throw std::runtime_error("no field " + std::to_string(id));
    return *field;
}

// Types the text key by key, as a keyboard would (the test library's own helper takes ASCII only).
void Type(QLineEdit& field, const QString& text)
{
    // A QChar is one UTF-16 unit, so a character that needs a surrogate pair would arrive as two
    // key events. The texts typed in these tests have none.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void Click(QDialog& dialog, int id)
{
    QTest::mouseClick(FindControl<QPushButton>(dialog, id), Qt::LeftButton);
}

// Whether the text and the spare room after it (where a backspaced character stays) are all zero.
bool ZeroToTheEndOfItsStorage(const QString& text)
{
    // constData does not detach. A detach would copy the text to new storage, and the check would
    // then look at the copy instead of the memory shared with the field.
    const QChar* end = text.constData() + text.size() + text.data_ptr().freeSpaceAtEnd();
    return std::all_of(text.constData(), end, [](QChar ch) { return ch.isNull(); });
}

// Shows the prompt and hands the open dialog to `whileOpen`, which must end it. A prompt left
// open is ended so a fault fails the test instead of hanging it.
int Ask(Credentials& credentials, const std::function<void(QDialog&)>& whileOpen, const char* message = "Log on",
        const char* caption = "Supervisor", QWidget* parent = nullptr)
{
    // Set by the callback once it has found the dialog. It stays false when the call returns
    // without showing one, which the check at the end reports.
    bool shown = false;
    QTimer drive;
    drive.setSingleShot(true);
    QObject::connect(&drive, &QTimer::timeout, [&] {
        // A guarded pointer, because whileOpen may destroy the dialog, for example by deleting its
        // parent. The check after it then sees null instead of a dangling pointer.
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = true;
        // Exceptions must not travel through Qt's event loop, so they end here as a test failure
        // with their text.
        try {
            whileOpen(*dialog);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
        if (dialog && dialog->isVisible()) {
            ADD_FAILURE() << "the prompt was left open";
            dialog->reject();
        }
    });
    // Second line of defence for a modal window that is still up after 20 seconds. Both timers are
    // locals, so they stop when Ask returns and cannot fire into a later test.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    // Both timers must be started before the blocking call. Even with an interval of 0 the
    // callback waits until an event loop runs, and that is the loop of the open prompt.
    drive.start(0);
    watchdog.start(20000);
    const int result =
        ask_user_credential(credentials.user, credentials.domain, credentials.password, message, caption, parent);
    EXPECT_TRUE(shown) << "the prompt was not shown as a modal dialog";
    return result;
}

TEST(AskUserCredential, EnteredNameAndPasswordComeBackWithTheDomainSplitOff)
{
    struct Case {
        const char* typed;
        const char* user;
        const char* domain;
    };
    const Case cases[] = {
        {"jsmith", "jsmith", ""},
        {"DISPATCH\\jsmith", "jsmith", "DISPATCH"},
        {"jsmith@dispatch.local", "jsmith", "dispatch.local"},
        {"Jürgen", "Jürgen", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Credentials credentials;
        const int result = Ask(credentials, [&](QDialog& dialog) {
            Type(Field(dialog, IDC_CREDENTIAL_USER), QString::fromUtf8(c.typed));
            // ä and ö take two bytes each in UTF-8 and € takes three, so the byte comparison below
            // also shows that the password comes back as UTF-8.
            Type(Field(dialog, IDC_CREDENTIAL_PASSWORD), QString::fromUtf8("pä55 wörd€"));
            Click(dialog, IDOK);
        });
        EXPECT_EQ(result, 0);
        EXPECT_STREQ(credentials.user.data, c.user);
        EXPECT_STREQ(credentials.domain.data, c.domain);
        EXPECT_STREQ(credentials.password.data, "pä55 wörd€");
    }
}

// The limits count characters, not bytes: a full-length entry of multi-byte characters fits.
TEST(AskUserCredential, AnEntryOverItsLimitIsAnErrorWithZeroBuffers)
{
    struct Case {
        qsizetype userChars;
        qsizetype passwordChars;
        int result;
    };
    // The first case sits exactly on both limits, 513 and 256 characters. The other two exceed one
    // limit by a single character and keep the other entry at 1, so it is clear which of them
    // caused the error.
    const Case cases[] = {
        {513, 256, 0},
        {514, 1, 2},
        {1, 257, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.userChars << " and " << c.passwordChars << " characters");
        // A new capture per case, so a message logged for an earlier case cannot satisfy the check
        // of a later one.
        const test_util::LogCapture log;
        Credentials credentials;
        const int result = Ask(credentials, [&](QDialog& dialog) {
            // é is two bytes and € three, so the accepted case needs room for 1026 and 768 bytes.
            // QLineEdit cuts text set by setText to its maximum length, so result 2 for 514
            // characters also shows that the field does not shorten the entry by itself.
            Field(dialog, IDC_CREDENTIAL_USER).setText(QString(c.userChars, QChar(0x00e9)));
            Field(dialog, IDC_CREDENTIAL_PASSWORD).setText(QString(c.passwordChars, QChar(0x20ac)));
            Click(dialog, IDOK);
        });
        EXPECT_EQ(result, c.result);
        if (c.result == 0) {
            EXPECT_EQ(QByteArray(credentials.user.data), QString(c.userChars, QChar(0x00e9)).toUtf8());
            EXPECT_EQ(QByteArray(credentials.password.data), QString(c.passwordChars, QChar(0x20ac)).toUtf8());
        } else {
            EXPECT_TRUE(credentials.AllZero());
            EXPECT_TRUE(log.contains("verify(")) << "the failure was not logged";
        }
    }
}

// The button, the Escape key and closing the window must be indistinguishable to the caller. Both
// fields are filled first, so the check covers the typed text as well as the stale text the
// buffers came with.
TEST(AskUserCredential, CancellingGivesOneAndZeroBuffers)
{
    const std::pair<const char*, std::function<void(QDialog&)>> endings[] = {
        {"Cancel", [](QDialog& dialog) { Click(dialog, IDCANCEL); }},
        {"Escape", [](QDialog& dialog) { QTest::keyClick(&Field(dialog, IDC_CREDENTIAL_PASSWORD), Qt::Key_Escape); }},
        {"close", [](QDialog& dialog) { dialog.close(); }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        Credentials credentials;
        // C++17 does not let a lambda capture a structured binding by name; the init-capture makes
        // an ordinary reference of it.
        const int result = Ask(credentials, [&end = end](QDialog& dialog) {
            Type(Field(dialog, IDC_CREDENTIAL_USER), QStringLiteral("DISPATCH\\jsmith"));
            Type(Field(dialog, IDC_CREDENTIAL_PASSWORD), QStringLiteral("secret"));
            end(dialog);
        });
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(credentials.AllZero());
    }
}

// The buffers go in holding "old user" and "old password", so empty fields show that the prompt
// does not offer the caller's old content as a preset. The checks run inside the callback because
// the fields exist only while the prompt does.
TEST(AskUserCredential, FieldsStartEmptyAndThePasswordIsMasked)
{
    Credentials credentials;
    Ask(credentials, [](QDialog& dialog) {
        EXPECT_TRUE(Field(dialog, IDC_CREDENTIAL_USER).text().isEmpty());
        EXPECT_EQ(Field(dialog, IDC_CREDENTIAL_USER).echoMode(), QLineEdit::Normal);
        EXPECT_TRUE(Field(dialog, IDC_CREDENTIAL_PASSWORD).text().isEmpty());
        EXPECT_EQ(Field(dialog, IDC_CREDENTIAL_PASSWORD).echoMode(), QLineEdit::Password);
        EXPECT_TRUE(dialog.findChildren<QCheckBox*>().isEmpty()) << "nothing offers to keep the credentials";
        Click(dialog, IDCANCEL);
    });
}

// The longest accepted message has 32767 bytes and the longest caption 128; one byte more brings
// the default text. The two fall back independently: a blank caption is replaced while the message
// beside it stays.
TEST(AskUserCredential, MessageAndCaptionFallBackWhenMissingTooLongOrBlank)
{
    const QString defaultMessage = QStringLiteral("Please enter your user name and password");
    const QString defaultCaption = QStringLiteral("User Credentials");
    const std::string longestMessage(32767, 'm');
    const std::string tooLongMessage(32768, 'm');
    const std::string longestCaption(128, 'c');
    const std::string tooLongCaption(129, 'c');
    struct Case {
        const char* message;
        const char* caption;
        QString shownMessage;
        QString shownCaption;
    };
    // The cases hold plain pointers into the strings above, which must therefore outlive this
    // array.
    const Case cases[] = {
        {"Log on as a supervisor", "Supervisor", QStringLiteral("Log on as a supervisor"),
         QStringLiteral("Supervisor")},
        {nullptr, nullptr, defaultMessage, defaultCaption},
        {tooLongMessage.c_str(), tooLongCaption.c_str(), defaultMessage, defaultCaption},
        {"Log on as a supervisor", " ", QStringLiteral("Log on as a supervisor"), defaultCaption},
        {"Log on as a supervisor", "", QStringLiteral("Log on as a supervisor"), defaultCaption},
        {longestMessage.c_str(), longestCaption.c_str(), QString::fromStdString(longestMessage),
         QString::fromStdString(longestCaption)},
    };
    for (const Case& c : cases) {
        // One case passes a null message, which strlen must not be given.
        SCOPED_TRACE(testing::Message() << (c.message ? std::strlen(c.message) : 0) << "-byte message");
        Credentials credentials;
        QString message;
        QString caption;
        Ask(
            credentials,
            [&](QDialog& dialog) {
                // Copied while the dialog is open; the label is gone by the time the texts are
                // compared.
                message = FindControl<QLabel>(dialog, IDC_CREDENTIAL_MESSAGE)->text();
                caption = dialog.windowTitle();
                Click(dialog, IDCANCEL);
            },
            c.message, c.caption);
        EXPECT_EQ(message, c.shownMessage);
        EXPECT_EQ(caption, c.shownCaption);
    }
}

// The texts are read while the prompt is open; those copies share the fields' storage, so they
// show whether the storage was overwritten before the prompt let it go.
TEST(AskUserCredential, TypedTextIsWipedWhicheverWayThePromptEnds)
{
    struct Case {
        const char* ending;
        int button;
        qsizetype userChars;
        int result;
    };
    // 600 characters exceed the limit of 513, which gives the third way out: an error after OK
    // rather than a cancel.
    const Case cases[] = {
        {"OK", IDOK, 12, 0},
        {"Cancel", IDCANCEL, 12, 1},
        {"over-long name", IDOK, 600, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        Credentials credentials;
        // Declared out here so that they outlive the dialog. A prompt that merely cleared its
        // fields would leave these copies holding the readable text, and the test would fail.
        QString heldUser;
        QString heldPassword;
        QPointer<QDialog> prompt;
        const int result = Ask(credentials, [&](QDialog& dialog) {
            prompt = &dialog;
            QLineEdit& user = Field(dialog, IDC_CREDENTIAL_USER);
            QLineEdit& password = Field(dialog, IDC_CREDENTIAL_PASSWORD);
            // The last character is typed, so the name has also been through the field's keyboard
            // editing: for 12 characters, 11 are set and one is typed.
            user.setText(QString(c.userChars - 1, QLatin1Char('u')));
            Type(user, QStringLiteral("u"));
            Type(password, QStringLiteral("secret!"));
            // Seven characters were typed, so "secret" with its six remains, the size expected
            // below. The removed one may still lie in the spare room, which is why the password is
            // checked beyond its end.
            QTest::keyClick(&password, Qt::Key_Backspace);
            heldUser = user.text();
            heldPassword = password.text();
            Click(dialog, c.button);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(prompt.isNull()) << "the prompt outlived the call";
        // The length must survive: a wiped name of 12 characters is 12 null characters, not an
        // empty string.
        EXPECT_EQ(heldUser, QString(c.userChars, QChar(0)));
        EXPECT_EQ(heldPassword.size(), 6);
        EXPECT_TRUE(ZeroToTheEndOfItsStorage(heldPassword));
    }
}

// The prompt is a child of the window passed in, so deleting that window destroys the dialog while
// its event loop is still running. The call has to notice this, return an error and zero the
// buffers without touching the dialog again.
TEST(AskUserCredential, APromptThatGoesWithItsParentIsAnError)
{
    const test_util::LogCapture log;
    // A plain pointer, since the callback below deletes the window; an owner here would delete it
    // a second time.
    auto* parent = new QWidget;
    Credentials credentials;
    const int result = Ask(
        credentials,
        [&](QDialog& dialog) {
            EXPECT_EQ(dialog.parentWidget(), parent);
            Type(Field(dialog, IDC_CREDENTIAL_USER), QStringLiteral("jsmith"));
            // The dialog reference dangles from here on, so this has to be the last statement of
            // the callback.
            delete parent;
        },
        "Log on", "Supervisor", parent);
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(credentials.AllZero());
    EXPECT_TRUE(log.contains("destroyed while it was open"));
}

TEST(AskUserCredential, OutsideTheUserInterfaceThreadItFailsWithZeroBuffers)
{
    const test_util::LogCapture log;
    Credentials credentials;
    // Not one of the result codes, so a value the thread never wrote cannot pass for one.
    int result = -1;
    // Called directly and not through Ask, since no dialog may appear here. The join comes before
    // the results are read, so the two threads do not race for them.
    std::thread([&] {
        result = ask_user_credential(credentials.user, credentials.domain, credentials.password, "Log on", "", nullptr);
    }).join();
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(credentials.AllZero());
    EXPECT_TRUE(log.contains("user-interface thread"));
}

}  // namespace

}  // namespace askusercredential_test
