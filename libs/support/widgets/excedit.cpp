/*
 * Filters what the user enters into a one-line edit against a set of allowed and a set of
 * forbidden characters. A key press is turned into a character code and judged singly; pasted and
 * dropped text is reduced to its acceptable characters first. The key, menu and middle-button
 * pastes meet in Paste, while a drop is handed to the base class with its text replaced. Text set
 * by the program with setText is not filtered.
 */
#include "support/widgets/excedit.h"

#include "support/syserrx.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace {

constexpr int kBackspace = 8;

// Shared by the edits and copied by each one at construction, so a later change leaves existing
// controls as they are.
QString& InitialAllowedChars()
{
    static QString characters;
    return characters;
}

// Only the set's characters are masked, not the code: U+0141 in a set matches code 0x41 ('A'),
// while a code above 0x7F matches nothing.
bool MatchesLow7Bits(int code, const QString& characters)
{
    for (const QChar character : characters)
        if ((character.unicode() & 0x7F) == code)
            return true;
    return false;
}

// The Paste entry of the edit's standard context menu: named so from Qt 6.5 on, known by its
// (translated) text before.
bool IsPasteAction(const QAction& action)
{
    return action.objectName() == QLatin1String("edit-paste") || action.text().startsWith(QLineEdit::tr("&Paste"));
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
    // Ctrl together with Alt is left to the event's text, because AltGr can arrive as that pair
    // and type a printable character.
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
    // The forbidden set is applied last and so wins over the allowed set, for Backspace too.
    return accepted && !MatchesLow7Bits(code, forbidden);
}

QString AcceptedChars(const QString& text, const QString& allowed, const QString& forbidden)
{
    QString kept;
    // Walking whole code points keeps or drops a surrogate pair as one. With digits allowed, "a1",
    // a line break and "2" become "12".
    for (const char32_t code : text.toUcs4()) {
        if (code < 0x20 || code == 0x7F || !IsCharAccepted(static_cast<int>(code), allowed, forbidden))
            continue;
        kept += QString::fromUcs4(&code, 1);
    }
    return kept;
}

bool IsEditingKey(const QKeyEvent& event)
{
    for (const QKeySequence::StandardKey key : {QKeySequence::SelectAll, QKeySequence::Cut, QKeySequence::Copy,
                                                QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo})
        if (event.matches(key))
            return true;
    return false;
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
    // The counter is wider than the bounds so that the loop ends when last is 0xFFFF. With first
    // above last the set stays empty, which allows every character.
    for (char32_t code = first; code <= last; ++code)
        m_strAllowed.append(QChar(static_cast<char16_t>(code)));
}

void ExCEdit::SetDefaultText(const QString& text, bool show)
{
    syserr_detail::check(text.size() <= maxLength(), __FILE__, __LINE__, "Assertion failure: %s",
                         "strDefault.GetLength() <= (int)GetLimitText()");
    // setText cuts at maxLength, so the control can show less than the default stored below.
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
    // The editing keys come before the filter, which would take Ctrl+V for a control character.
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        if (!isReadOnly())
            Paste(QApplication::clipboard()->text());
        return;
    }
    if (IsEditingKey(*event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const int code = TypedCharCode(*event);
    // Code -1 skips the filter, so arrows, Enter and Tab still reach the base class.
    if (code >= 0 && !IsCharAccepted(code, m_strAllowed, m_strForbidden)) {
        Beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ExCEdit::Paste(const QString& text)
{
    const QString kept = AcceptedChars(text, m_strAllowed, m_strForbidden);
    // AcceptedChars only leaves characters out, so equal lengths mean that nothing was refused.
    if (kept.size() != text.size())
        Beep();
    // As a paste, it replaces the selection and can be undone; a paste left with nothing changes
    // nothing, as a refused key does.
    if (!kept.isEmpty())
        insert(kept);
}

void ExCEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : menu->actions()) {
        if (!IsPasteAction(*action))
            continue;
        // Without this the built-in paste would run as well and insert the unfiltered text.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, [this] { Paste(QApplication::clipboard()->text()); });
    }
    menu->popup(event->globalPos());
}

void ExCEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the selection where the system has one.
    if (event->button() == Qt::MiddleButton && !isReadOnly() && QApplication::clipboard()->supportsSelection()) {
        // Returning before the base class matters: its own handling of the middle button would
        // insert the selection unfiltered.
        Paste(QApplication::clipboard()->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void ExCEdit::dropEvent(QDropEvent* event)
{
    const QString text = event->mimeData()->text();
    const QString kept = AcceptedChars(text, m_strAllowed, m_strForbidden);
    if (kept.size() == text.size()) {
        QLineEdit::dropEvent(event);
        return;
    }
    Beep();
    QMimeData data;
    data.setText(kept);
    // The base class takes the text from the event's data, so a substitute event carries the
    // filtered text. Its outcome is copied back below, because the drag's source learns the result
    // from the original event.
    QDropEvent filtered(event->position(), event->possibleActions(), &data, event->buttons(), event->modifiers());
    filtered.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&filtered);
    event->setDropAction(filtered.dropAction());
    event->setAccepted(filtered.isAccepted());
}

void ExCEdit::Beep()
{
    QApplication::beep();
}

void ExCEdit::focusOutEvent(QFocusEvent* event)
{
    const QString trimmed = text().trimmed();
    // Trimming comes before the base class call, which can emit editingFinished, so that listeners
    // read the trimmed text. setText also clears the undo history, hence only when something
    // changes.
    if (trimmed != text())
        setText(trimmed);
    QLineEdit::focusOutEvent(event);
}
