/*
 * Line edits that take numbers only: each typed key is turned into a complete new text and
 * selection by the rules in numeric_edit, and then shown. NumericEdit holds the common path, from
 * keyPressEvent through the derived class's TypeChar to Show, which also asks a validator.
 * RunUserChange wraps what the user does and keeps the undo list, while a text set by the program
 * clears that list. The signed and unsigned controls add their settings, parsing and formatting.
 * Modes that alter how numbers are written belong before SetRange, because the length limit is
 * computed from the formatted bounds.
 */
#include "zorm/shell/controls/excedit_num.h"

#include "support/syserrx.h"
#include "support/widgets/windowmessage.h"
#include "zorm/shell/core/window_messages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QValidator>

#include <algorithm>
#include <functional>

using numeric_edit::EditState;
using numeric_edit::KeyResult;

namespace {

const QString kDigits = QStringLiteral("0123456789");

EditState StateOf(const QLineEdit& edit)
{
    EditState state{edit.text().toStdU16String()};
    if (edit.hasSelectedText()) {
        state.selStart = edit.selectionStart();
        state.selEnd = edit.selectionEnd();
    } else {
        // Without a selection QLineEdit gives -1 as its start, so the cursor position stands for
        // both ends.
        state.selStart = state.selEnd = edit.cursorPosition();
    }
    return state;
}

// Puts the state on the screen; a change of text made by the user's key is an edit.
void ShowEditState(QLineEdit& edit, const EditState& state, bool byUser)
{
    // An unchanged state is left alone, so no signal is sent for a key that had no effect.
    if (state == StateOf(edit))
        return;
    const QString text = QString::fromStdU16String(state.text);
    const bool changed = text != edit.text();
    if (changed)
        edit.setText(text);
    // The cursor is placed after setText, which moves it to the end.
    if (state.selStart == state.selEnd)
        edit.setCursorPosition(state.selStart);
    else
        edit.setSelection(state.selStart, state.selEnd - state.selStart);
    // setText does not emit textEdited, so it is sent here for user changes, last of all, when
    // listeners find both text and cursor in place.
    if (changed && byUser)
        emit edit.textEdited(edit.text());
}

bool TextFits(const QLineEdit& edit, const std::u16string& text)
{
    return syserr_detail::check(static_cast<int>(text.size()) <= edit.maxLength(), __FILE__, __LINE__,
                                "Assertion failure: %s", "strValue.GetLength() <= static_cast<long>(GetLimitText())");
}

}  // namespace

// --- NumericEdit ---

NumericEdit::NumericEdit(QWidget* parent) : ExCEdit(parent)
{
    SetAllowedChars(kDigits);
    // Dropped text and text composed by an input method would not pass the typing rules.
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // A text the program sets starts the undo list afresh.
    connect(this, &QLineEdit::textChanged, this, [this] {
        // The signal comes for the user's changes too. The count is above zero while RunUserChange
        // is at work, and without this test every key would wipe the undo list.
        if (m_userChanges == 0)
            m_undo.clear();
    });
}

void NumericEdit::RunUserChange(const std::function<void()>& change, bool undoable)
{
    const EditState before = StateOf(*this);
    // A counter and not a flag, because changes nest: a paste key enters here, and the base class
    // calls Paste, which enters again. The count goes 1, 2, 1, 0, and only the outermost call
    // records, so the paste is one undo step.
    ++m_userChanges;
    change();
    --m_userChanges;
    // Only a change of text makes a step; moving the cursor does not. The saved state still holds
    // the selection, so undo brings that back too.
    if (undoable && m_userChanges == 0 && StateOf(*this).text != before.text)
        m_undo.push_back(before);
}

void NumericEdit::Undo()
{
    if (m_undo.empty())
        return;
    const EditState state = m_undo.back();
    m_undo.pop_back();
    // Running as a user change keeps the textChanged handler from clearing the remaining steps. It
    // is not undoable, or the next undo would only bring back what this one removed.
    RunUserChange([&] { ShowEditState(*this, state, true); }, false);
}

bool NumericEdit::Filters(int code) const
{
    return IsCharAccepted(code, GetAllowedChars(), GetForbiddenChars());
}

void NumericEdit::ShowState(const EditState& state)
{
    // Outside a user change, a new text shown this way clears the undo list and sends no
    // textEdited.
    ShowEditState(*this, state, false);
}

void NumericEdit::Show(const KeyResult& result)
{
    KeyResult shown = result;
    // A validator set on the control sees the typed text as it would in any line edit: it may
    // change it (to upper case, say), and a text it calls invalid leaves the control as it was.
    if (const QValidator* check = validator(); check && result.accepted) {
        QString text = QString::fromStdU16String(result.state.text);
        int position = result.state.selEnd;
        // The validator may rewrite its arguments, so it works on copies. An intermediate text
        // passes, as it does in QLineEdit.
        if (check->validate(text, position) == QValidator::Invalid) {
            // The present state is shown again, which ShowEditState sees as no change.
            shown = {StateOf(*this), false, true};
        } else if (text.size() == static_cast<qsizetype>(result.state.text.size())) {
            // Only a rewrite of equal length is taken over, such as "1a" to "1A", because the
            // selection offsets were worked out for the typed text.
            shown.state.text = text.toStdU16String();
        }
    }
    ShowEditState(*this, shown.state, true);
    if (shown.beep)
        Beep();
}

void NumericEdit::Paste(const QString& text)
{
    RunUserChange(
        [&] {
            // The pasted text goes through TypeChar like typed keys, each result being the start
            // for the next, so it cannot get round the typing rules.
            Show(numeric_edit::PasteTyped(StateOf(*this), text.toStdU16String(),
                                          [this](const EditState& state, int code) { return TypeChar(state, code); }));
        },
        true);
}

void NumericEdit::keyPressEvent(QKeyEvent* event)
{
    if (isReadOnly()) {
        ExCEdit::keyPressEvent(event);
        return;
    }
    // Taken before QLineEdit sees it: setText clears the line edit's own undo history, so only
    // m_undo knows the earlier texts.
    if (event->matches(QKeySequence::Undo)) {
        event->accept();
        Undo();
        return;
    }
    // Select all, copy, cut and paste as in any edit (paste comes back through Paste); what a cut
    // leaves is what the Delete key would leave.
    if (IsEditingKey(*event)) {
        RunUserChange(
            [&] {
                ExCEdit::keyPressEvent(event);
                // The cut and the tidying after it share one user change, so a single undo brings
                // the whole text back.
                if (event->matches(QKeySequence::Cut))
                    ShowEditState(*this, AfterDelete(StateOf(*this)), true);
            },
            true);
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const int code = enter ? TakeEnter() : TypedCharCode(*event);
    // This call stays outside RunUserChange, so a text the program sets in answer to Enter starts
    // the undo list afresh.
    if (code < 0 && enter) {
        // The dialog's Enter: what it does to the text is the program's.
        ExCEdit::keyPressEvent(event);
        return;
    }
    if (code < 0) {
        // Keys that give no character, such as Backspace and the arrows, are left to the line
        // edit; they make an undo step only if the text changes.
        RunUserChange([&] { ExCEdit::keyPressEvent(event); }, true);
        return;
    }
    event->accept();
    RunUserChange([&] { Show(TypeChar(StateOf(*this), code)); }, true);
}

// Delete works in two halves: the press lets the line edit remove the text, and the release puts
// what is left in order.
void NumericEdit::keyReleaseEvent(QKeyEvent* event)
{
    // The Delete key's press is undone as one with what its rule makes of the text.
    if (event->key() == Qt::Key_Delete && !isReadOnly())
        RunUserChange([&] { ShowEditState(*this, AfterDelete(StateOf(*this)), true); }, false);
    ExCEdit::keyReleaseEvent(event);
}

void NumericEdit::Beep()
{
    QApplication::beep();
}

// --- ExCEditNum ---

ExCEditNum::ExCEditNum(QWidget* parent) : NumericEdit(parent)
{
}

numeric_edit::SignedSettings ExCEditNum::Settings() const
{
    numeric_edit::SignedSettings settings = m_settings;
    // The limit is read from the control at each call, so it also follows a setMaxLength made
    // outside SetRange.
    settings.textLimit = maxLength();
    return settings;
}

void ExCEditNum::SetRange(int min, int max)
{
    m_settings.min = min;
    m_settings.max = max;
    const auto minLength = static_cast<int>(numeric_edit::FormatNumber(min, m_settings.hex).size());
    const auto maxLength = static_cast<int>(numeric_edit::FormatNumber(max, m_settings.hex).size());
    m_settings.minTextLength = minLength;
    // Either bound can be the longer text: for -100 to 5 the lengths are 4 and 1, so the limit is
    // 4, or 5 with decimals, which need one more place.
    setMaxLength(std::max(minLength, maxLength) + (HasDecimals() ? 1 : 0));
    m_settings.allowNegative = min < 0;
    // A range with negative numbers turns leading zeros off, and a later range does not turn them
    // on again.
    if (min < 0)
        m_settings.leadingZeros = false;
}

void ExCEditNum::GetRange(int& min, int& max) const
{
    min = m_settings.min;
    max = m_settings.max;
}

void ExCEditNum::SetLeadingZeros(bool on)
{
    // The request is dropped without notice for a negative range or with decimals, so the range
    // has to be set first.
    m_settings.leadingZeros = on && !m_settings.allowNegative && !HasDecimals();
}

void ExCEditNum::SetHexMode(bool on)
{
    m_settings.hex = on;
    // Switching on adds the letters to whatever is allowed now; switching off goes back to plain
    // digits and loses any other characters that were added.
    SetAllowedChars(on ? GetAllowedChars() + QStringLiteral("ABCDEFabcdef") : kDigits);
}

void ExCEditNum::SetHexDigitsAtoE(bool on)
{
    m_settings.hex = on;
    // The number is still read as hexadecimal, but F cannot be typed. Unlike SetHexMode, this
    // replaces the allowed characters.
    SetAllowedChars(on ? kDigits + QStringLiteral("ABCDEabcde") : kDigits);
}

void ExCEditNum::SetDefaultValue(int value, bool show)
{
    // In a range of 1 to 99, 150 becomes 99 and 0 becomes 1.
    const int clamped = std::max(m_settings.min, std::min(value, m_settings.max));
    SetDefaultText(QString::fromStdU16String(numeric_edit::SignedValueText(clamped, Settings())), show);
}

int ExCEditNum::GetDefaultValue() const
{
    return numeric_edit::ParseSigned(GetDefaultText().toStdU16String(), m_settings);
}

void ExCEditNum::SetValue(int value)
{
    const EditState state = numeric_edit::SignedValueState(value, Settings());
    TextFits(*this, state.text);
    ShowState(state);
}

int ExCEditNum::GetValue() const
{
    return numeric_edit::ParseSigned(text().toStdU16String(), m_settings);
}

bool ExCEditNum::IsValid() const
{
    return numeric_edit::SignedIsValid(text().toStdU16String(), isEnabled(), m_settings);
}

KeyResult ExCEditNum::TypeChar(const EditState& state, int code) const
{
    // Works on the state it is given and leaves the control alone, which lets Paste run it over
    // states that are never shown.
    return numeric_edit::TypeSigned(state, code, Settings(), [this](int c) { return Filters(c); });
}

EditState ExCEditNum::AfterDelete(const EditState& state) const
{
    return numeric_edit::SignedAfterDelete(state, Settings());
}

// --- ExCEditNumUnsigned ---

ExCEditNumUnsigned::ExCEditNumUnsigned(QWidget* parent) : NumericEdit(parent)
{
}

numeric_edit::UnsignedSettings ExCEditNumUnsigned::Settings() const
{
    numeric_edit::UnsignedSettings settings = m_settings;
    settings.textLimit = maxLength();
    return settings;
}

void ExCEditNumUnsigned::SetRange(std::uint32_t min, std::uint32_t max, std::uint32_t minChars)
{
    m_settings.min = min;
    m_settings.max = max;
    // The bounds are formatted with the current settings, so the hex or DTMF mode has to be chosen
    // before: 255 takes three characters in decimal and two in hexadecimal.
    const auto minLength = static_cast<std::uint32_t>(numeric_edit::FormatUnsigned(min, m_settings).size());
    const auto maxLength = static_cast<std::uint32_t>(numeric_edit::FormatUnsigned(max, m_settings).size());
    const std::uint32_t limit = std::max(minLength, maxLength);
    setMaxLength(static_cast<int>(limit));
    // A minimum outside the possible lengths falls back to that of the lower bound. If the bounds
    // take one and three characters, 2 is kept, while 0 and 5 both become 1.
    m_settings.minChars = minChars >= minLength && minChars <= limit ? minChars : minLength;
}

void ExCEditNumUnsigned::GetRange(std::uint32_t& min, std::uint32_t& max) const
{
    min = m_settings.min;
    max = m_settings.max;
}

void ExCEditNumUnsigned::EnableHexMode()
{
    m_settings.hex = true;
    SetAllowedChars(GetAllowedChars() + QStringLiteral("ABCDEFabcdef"));
}

void ExCEditNumUnsigned::SetHexDigitsAtoE()
{
    m_settings.hex = true;
    SetAllowedChars(kDigits + QStringLiteral("ABCDEabcde"));
}

void ExCEditNumUnsigned::EnableDtmfMode()
{
    m_settings.dtmf = true;
    // In a dial string "012" and "12" are different, so leading zeros count.
    m_settings.leadingZeros = true;
    m_settings.hex = false;
    // Replaces the whole set, so the E and F of an earlier hex mode are no longer accepted.
    SetAllowedChars(QStringLiteral("*#") + kDigits + QStringLiteral("ABCDabcd"));
}

std::uint32_t ExCEditNumUnsigned::Clamped(std::uint32_t value) const
{
    return std::max(m_settings.min, std::min(value, m_settings.max));
}

void ExCEditNumUnsigned::SetDefaultValue(std::uint32_t value)
{
    SetDefaultText(QString::fromStdU16String(numeric_edit::UnsignedValueText(Clamped(value), Settings())), true);
}

void ExCEditNumUnsigned::SetDtmfDefaultValue(std::uint32_t value, std::uint8_t digits)
{
    // The value is brought into the range before it is turned into DTMF characters.
    SetDefaultText(QString::fromStdU16String(numeric_edit::DtmfText(Clamped(value), digits)), true);
}

void ExCEditNumUnsigned::SetValue(std::uint32_t value)
{
    ShowState(numeric_edit::UnsignedValueState(value, Settings()));
}

std::uint32_t ExCEditNumUnsigned::GetValue() const
{
    return numeric_edit::ParseUnsigned(text().toStdU16String(), m_settings);
}

bool ExCEditNumUnsigned::IsValid() const
{
    return numeric_edit::UnsignedIsValid(text().toStdU16String(), isEnabled(), m_settings);
}

KeyResult ExCEditNumUnsigned::TypeChar(const EditState& state, int code) const
{
    return numeric_edit::TypeUnsigned(state, code, Settings(), [this](int c) { return Filters(c); });
}

EditState ExCEditNumUnsigned::AfterDelete(const EditState& state) const
{
    return numeric_edit::UnsignedAfterDelete(state, Settings());
}

int ExCEditNumUnsigned::TakeEnter()
{
    // The parent hears of Enter at once, before the key itself is refused.
    if (QWidget* parent = parentWidget()) {
        // The message is sent, not posted, so the parent has dealt with it before keyPressEvent
        // goes on.
        SendWindowMessage(parent, WM_APP_EDIT_RETURN, 0, 0);
    }
    return numeric_edit::kEnter;
}
