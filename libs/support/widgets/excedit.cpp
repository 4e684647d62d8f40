#include "support/widgets/excedit.h"

#include "support/syserrx.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace {

constexpr int kBackspace = 8;

QString& InitialAllowedChars()
{
    static QString characters;
    return characters;
}

bool MatchesLow7Bits(int code, const QString& characters)
{
    for (const QChar character : characters)
        if ((character.unicode() & 0x7F) == code)
            return true;
    return false;
}

}  // namespace

int TypedCharCode(const QKeyEvent& event)
{
    const int key = event.key();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return -1;
    case Qt::Key_Backspace:
        return kBackspace;
    default:
        break;
    }
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return key - Qt::Key_A + 1;
    const QList<uint> text = event.text().toUcs4();
    if (text.isEmpty())
        return -1;
    const auto code = static_cast<int>(text.front());
    // Keys such as Delete report a control character as their text but type nothing.
    return code < 0x20 || code == 0x7F ? -1 : code;
}

bool IsCharAccepted(int code, const QString& allowed, const QString& forbidden)
{
    const bool accepted = allowed.isEmpty() || code == kBackspace || MatchesLow7Bits(code, allowed);
    return accepted && !MatchesLow7Bits(code, forbidden);
}

ExCEdit::ExCEdit(QWidget* parent) : QLineEdit(parent), m_strAllowed(InitialAllowedChars())
{
}

void ExCEdit::SetInitialAllowedChars(const QString& characters)
{
    InitialAllowedChars() = characters;
}

void ExCEdit::SetAllowedCharRange(char16_t first, char16_t last)
{
    m_strAllowed.clear();
    for (char32_t code = first; code <= last; ++code)
        m_strAllowed.append(QChar(static_cast<char16_t>(code)));
}

void ExCEdit::SetDefaultText(const QString& text, bool show)
{
    syserr_detail::check(text.size() <= maxLength(), __FILE__, __LINE__, "Assertion failure: %s",
                         "strDefault.GetLength() <= (int)GetLimitText()");
    if (show)
        setText(text);
    m_strDefault = text;
}

bool ExCEdit::IsValid() const
{
    return !isEnabled() || !text().trimmed().isEmpty();
}

void ExCEdit::keyPressEvent(QKeyEvent* event)
{
    const int code = TypedCharCode(*event);
    if (code >= 0 && !IsCharAccepted(code, m_strAllowed, m_strForbidden)) {
        QApplication::beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ExCEdit::focusOutEvent(QFocusEvent* event)
{
    const QString trimmed = text().trimmed();
    if (trimmed != text())
        setText(trimmed);
    QLineEdit::focusOutEvent(event);
}
