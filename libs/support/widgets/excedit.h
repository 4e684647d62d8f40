// A one-line edit control that filters typed characters, trims blanks when it loses the focus
// and can judge whether it holds a value. The desktop's editing keys (select all, cut, copy,
// paste, undo, redo) work as in any edit; text pasted (by key, by the context menu, by the middle
// button) or dropped goes through the same filter as typed text: the characters the control
// refuses are left out.
#pragma once

#include <QLineEdit>
#include <QString>

class QContextMenuEvent;
class QDropEvent;
class QKeyEvent;
class QMouseEvent;

// The character code a key press types, as the edit control sees it: Backspace is 8 and
// Ctrl with a letter the control character of that letter (Ctrl+C is 3, Ctrl+V is 22). -1 for
// keys that type nothing (arrows, Delete, function keys) and for Enter, Escape and Tab, which
// belong to the dialog.
int TypedCharCode(const QKeyEvent& event);

// Whether the control takes the character: with allowed characters only those and Backspace, and
// never a forbidden one. A character matches when its code equals the low seven bits of a
// character of the set.
bool IsCharAccepted(int code, const QString& allowed, const QString& forbidden);

// The characters of pasted `text` that typing could enter: no control characters, and only those
// the sets accept.
QString AcceptedChars(const QString& text, const QString& allowed, const QString& forbidden);

// Whether the key is one of the desktop's editing keys: select all, cut, copy, paste, undo, redo.
bool IsEditingKey(const QKeyEvent& event);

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

    // Puts `text` in place of the selection as if pasted: the characters the control refuses are
    // left out, with a beep.
    virtual void Paste(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The context menu's Paste and the middle button's paste of the selection go through Paste.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Answers a refused key or pasted character.
    virtual void Beep();

private:
    QString m_strAllowed;
    QString m_strDefault;
    QString m_strForbidden;
};
