/*
 * Builds the two kinds of in-place editor: a text field for an alias or an ID, and a drop-down
 * list for a type or a channel. Each is filled from the record when it is made and does not write
 * back to it; the dialog fetches the value when the cell is left. The ID field filters its text at
 * every change, so pasted text is treated like typed text.
 */
#include "console/callerid/caller_id_list_editors.h"

#include "console/callerid/caller_id_dialog_rules.h"
#include "console/callerid/caller_id_list_edit_rules.h"
#include "console/callerid/caller_id_types.h"
#include "console/callerid/callerid_strings.h"

namespace {

QFont EditorFont(std::uint16_t languageId)
{
    return QFont(QString::fromStdString(CallerIdEditorFontFamily(languageId)), kCallerIdEditorPointSize);
}

// The Type editor's items: display string and type code, in the order shown.
constexpr struct {
    unsigned text;
    int code;
} kTypeItems[] = {{1217, 2}, {1218, 1},  {1219, 3},  {1220, 5},  {1221, 4},  {1222, 6},
                  {1251, 7}, {1252, 8},  {1253, 9},  {457, 12},  {458, 13},  {368, 14}};

}  // namespace

CallerIDDialog::CallerIDEditControl::CallerIDEditControl(int kind, const CallerIDRecord& record,
                                                         std::uint16_t languageId, QWidget* parent)
    : QLineEdit(parent), m_kind(kind)
{
    setFont(EditorFont(languageId));
    if (m_kind == kId) {
        m_accepted = CallerIdEditorIdCharacters(record.type);
        // A longest length of 0 means no limit, and the field then keeps its default length;
        // setting 0 would let nothing be typed.
        if (const int longest = CallerIdEditorIdLength(record.type); longest > 0)
            setMaxLength(longest);
        // Connected before the text is set, so the stored ID is filtered too; m_accepted has to be
        // filled by then.
        connect(this, &QLineEdit::textChanged, this, &CallerIDEditControl::KeepAccepted);
        setText(QString::fromStdString(record.id));
    } else {
        setMaxLength(kLongestAlias);
        setText(QString::fromStdString(record.alias));
    }
}

void CallerIDDialog::CallerIDEditControl::KeepAccepted(const QString& text)
{
    // The parts before and after the cursor are filtered apart, so the length of the first gives
    // the cursor's new place. If only digits are accepted and the cursor stands after the x in
    // "12x3", the parts become "12" and "3", and the cursor goes to 2.
    const QString before = QString::fromStdString(RemoveCharactersOutside(text.left(cursorPosition()).toStdString(), m_accepted));
    const QString after = QString::fromStdString(RemoveCharactersOutside(text.mid(cursorPosition()).toStdString(), m_accepted));
    if (before + after == text)
        return;
    // Setting the text again comes back here with nothing left to remove.
    setText(before + after);
    setCursorPosition(static_cast<int>(before.size()));
}

CallerIDDialog::CallerIDComboBox::CallerIDComboBox(int kind, const CallerIDRecord& record, std::uint16_t languageId,
                                                   QWidget* parent)
    : ExCComboBox(parent), m_kind(kind)
{
    SetSortByData(false);
    setFont(EditorFont(languageId));
    if (m_kind == kType) {
        for (const auto& item : kTypeItems)
            InsertSorted(item.text, static_cast<std::uint32_t>(item.code));
        SelectItem(static_cast<std::uint32_t>(CallerIDTypeTextToCode(record.type)), true);
        return;
    }
    setMaxVisibleItems(kLeastVisibleItems);
    InsertSorted(callerid_strings::kSearchAllChannels, kAllKey);
    for (const auto& [channel, name] : CallerIdUsableChannels())
        InsertSorted(QString::fromStdString(name), static_cast<std::uint32_t>(channel));
    // The "Label not found" item is added only for a record whose channel is no longer defined, so
    // other entries are not offered it.
    if (record.channel == CallerIDRecord::kNoChannel)
        setCurrentIndex(-1);
    else if (record.channel == CallerIDRecord::kAnyChannel)
        SelectItem(kAllKey, true);
    else if (CallerIdChannelDefined(record.channel))
        SelectItem(static_cast<std::uint32_t>(record.channel), true);
    else
        setCurrentIndex(InsertSorted(callerid_strings::kLabelNotFound, kLabelNotFoundKey));
}

std::string CallerIDDialog::CallerIDComboBox::TypeValue() const
{
    // Goes by the item's code, because the item shows a display string while the record keeps the
    // fixed type text.
    return CallerIDTypeCodeToText(GetSelectedItem(true));
}

int CallerIDDialog::CallerIDComboBox::ChannelValue() const
{
    // Goes by the text shown, not the item's key, so the keys used for "All" and "Label not found"
    // never pass for channel numbers.
    return CallerIdChannelOfEditorText(currentText().toStdString());
}
