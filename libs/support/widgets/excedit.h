// A one-line edit control that filters typed characters, trims blanks when it loses the focus
// and can judge whether it holds a value.
#pragma once

#include <QLineEdit>
#include <QString>

class QKeyEvent;

// The character code a key press types, as the edit control sees it: Backspace is 8 and
// Ctrl with a letter the control character of that letter (Ctrl+C is 3, Ctrl+V is 22). -1 for
// keys that type nothing (arrows, Delete, function keys) and for Enter, Escape and Tab, which
// belong to the dialog.
int TypedCharCode(const QKeyEvent& event);

// Whether the control takes the character: with allowed characters only those and Backspace, and
// never a forbidden one. A character matches when its code equals the low seven bits of a
// character of the set.
bool IsCharAccepted(int code, const QString& allowed, const QString& forbidden);

class ExCEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit ExCEdit(QWidget* parent = nullptr);

    void SetAllowedChars(const QString& characters) { m_strAllowed = characters; }
    // Allows exactly the character codes first to last.
    void SetAllowedCharRange(char16_t first, char16_t last);
    void SetForbiddenChars(const QString& characters) { m_strForbidden = characters; }
    const QString& GetAllowedChars() const { return m_strAllowed; }
    const QString& GetForbiddenChars() const { return m_strForbidden; }

    // Stores the default text and, with `show`, puts it into the control. A text longer than
    // the control's limit is logged and kept.
    void SetDefaultText(const QString& text, bool show);
    const QString& GetDefaultText() const { return m_strDefault; }

    // True when the control is disabled or holds more than blanks.
    virtual bool IsValid() const;

    // The allowed characters that new controls start with (none: every character). A program
    // whose edit controls take printable ASCII only sets that here once at start-up.
    static void SetInitialAllowedChars(const QString& characters);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_strAllowed;
    QString m_strDefault;
    QString m_strForbidden;
};
