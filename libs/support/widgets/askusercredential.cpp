#include "support/widgets/askusercredential.h"

#include "support/syserrx.h"
#include "support/widgets/controlid.h"

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QThread>
#include <QVBoxLayout>

#include <cstddef>
#include <cstring>
#include <utility>

namespace {

constexpr int kEntered = 0;
constexpr int kCancelled = 1;
constexpr int kFailed = 2;

constexpr qsizetype kMaxMessageChars = 32767;
constexpr qsizetype kMaxCaptionChars = 128;

// Overwrites the text's whole storage, the spare room before and after it included, then lets it
// go. Storage shared with the field the text came from is overwritten in place, so the field's
// own copy is wiped with it. Text in static data (no header) was never typed and is left alone.
template <typename Text>
void WipeText(Text& text)
{
    auto& storage = text.data_ptr();
    if (storage.isMutable()) {
        auto* first = storage.data() - storage.freeSpaceAtBegin();
        const qsizetype units = storage.freeSpaceAtBegin() + storage.size + storage.freeSpaceAtEnd();
        ::explicit_bzero(first, static_cast<std::size_t>(units) * sizeof *first);
    }
    text.clear();
}

// A copy of typed text that is wiped when it goes, whatever way the scope ends.
template <typename Text>
struct WipedText {
    explicit WipedText(Text text) : value(std::move(text)) {}
    ~WipedText() { WipeText(value); }
    WipedText(const WipedText&) = delete;
    WipedText& operator=(const WipedText&) = delete;
    Text value;
};

// Copies the text into the buffer as UTF-8; false (logged, buffer zero) when it cannot be kept
// whole.
bool CopyText(const QString& text, CredentialBuffer& buffer)
{
    const WipedText<QByteArray> utf8(text.toUtf8());
    // A NUL inside would end the text early in the buffer.
    if (!SYSERR_VERIFY(!utf8.value.contains('\0')))
        return false;
    return SYSERR_VERIFY(set_credential_buffer(buffer, utf8.value.constData()));
}

class CredentialPromptDlg : public QDialog {
public:
    CredentialPromptDlg(const QString& message, const QString& caption, QWidget* parent);
    ~CredentialPromptDlg() override { WipeFields(); }
    CredentialPromptDlg(const CredentialPromptDlg&) = delete;
    CredentialPromptDlg& operator=(const CredentialPromptDlg&) = delete;

    // Copies the typed texts into the buffers; false (logged, both buffers zero) when one is
    // longer than its limit or cannot be kept whole.
    bool TakeCredentials(CredentialBuffer& user, CredentialBuffer& password) const;

private:
    void WipeFields();
    static void WipeField(QLineEdit& field);

    QLineEdit* m_editUser = nullptr;
    QLineEdit* m_editPassword = nullptr;
};

CredentialPromptDlg::CredentialPromptDlg(const QString& message, const QString& caption, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    setModal(true);

    auto* text = new QLabel(message, this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    SetControlId(*text, IDC_CREDENTIAL_MESSAGE);

    m_editUser = new QLineEdit(this);
    SetControlId(*m_editUser, IDC_CREDENTIAL_USER);
    m_editPassword = new QLineEdit(this);
    m_editPassword->setEchoMode(QLineEdit::Password);
    SetControlId(*m_editPassword, IDC_CREDENTIAL_PASSWORD);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&User name:"), m_editUser);
    fields->addRow(QStringLiteral("&Password:"), m_editPassword);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(*ok, IDOK);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(*cancel, IDCANCEL);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    m_editUser->setFocus();
}

bool CredentialPromptDlg::TakeCredentials(CredentialBuffer& user, CredentialBuffer& password) const
{
    WipedText<QString> userName(m_editUser->text());
    WipedText<QString> typedPassword(m_editPassword->text());
    const bool ok = SYSERR_VERIFY(userName.value.size() <= kMaxCredentialUserNameChars) &&
                    SYSERR_VERIFY(typedPassword.value.size() <= kMaxCredentialPasswordChars) &&
                    CopyText(userName.value, user) && CopyText(typedPassword.value, password);
    if (!ok) {
        clear_credential_buffer(user);
        clear_credential_buffer(password);
    }
    return ok;
}

void CredentialPromptDlg::WipeFields()
{
    WipeField(*m_editUser);
    WipeField(*m_editPassword);
}

void CredentialPromptDlg::WipeField(QLineEdit& field)
{
    // The copy shares the field's storage, so wiping it wipes the field's text in place.
    QString held = field.text();
    WipeText(held);
    // Setting the text (unlike clear()) also drops the field's undo history.
    field.setText(QString());
}

QString MessageText(const char* message)
{
    if (message) {
        QString text = QString::fromUtf8(message);
        if (text.size() <= kMaxMessageChars)
            return text;
    }
    return QStringLiteral("Please enter your user name and password");
}

QString CaptionText(const char* caption)
{
    if (caption) {
        QString text = QString::fromUtf8(caption);
        if (text.size() <= kMaxCaptionChars && !text.trimmed().isEmpty())
            return text;
    }
    // A prompt's window always says what it is, whatever its caller gave.
    return QStringLiteral("User Credentials");
}

int Prompt(CredentialBuffer& user, CredentialBuffer& domain, CredentialBuffer& password, const char* message,
           const char* caption, QWidget* parent)
{
    const auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application) {
        SYSERR_PRINT(4, "No application to show the credential prompt in");
        return kFailed;
    }
    if (QThread::currentThread() != application->thread()) {
        SYSERR_PRINT(4, "The credential prompt can only be shown from the user-interface thread");
        return kFailed;
    }

    QPointer<CredentialPromptDlg> dialog = new CredentialPromptDlg(MessageText(message), CaptionText(caption), parent);
    // The parent may take the dialog with it while it is open; otherwise it goes here.
    struct Owner {
        QPointer<CredentialPromptDlg>& dialog;
        ~Owner() { delete dialog.data(); }
    } owner{dialog};

    const int answer = dialog->exec();
    if (!dialog) {
        SYSERR_PRINT(4, "The credential prompt was destroyed while it was open");
        return kFailed;
    }
    if (answer != QDialog::Accepted)
        return kCancelled;
    if (!dialog->TakeCredentials(user, password))
        return kFailed;
    split_user_name(user, domain);
    return kEntered;
}

}  // namespace

int ask_user_credential(CredentialBuffer& user, CredentialBuffer& domain, CredentialBuffer& password,
                        const char* message, const char* caption, QWidget* parent)
{
    clear_credential_buffer(user);
    clear_credential_buffer(domain);
    clear_credential_buffer(password);
    try {
        return Prompt(user, domain, password, message, caption, parent);
    } catch (...) {
        clear_credential_buffer(user);
        clear_credential_buffer(domain);
        clear_credential_buffer(password);
        SYSERR_PRINT(4, "Exception caught showing the credential prompt");
        return kFailed;
    }
}
