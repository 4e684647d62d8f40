/*
 * Builds and runs the editor for one page list entry. The three lists depend on each other in
 * order: the format decides which channels are listed, and the channel decides which frequencies
 * are. User changes end in UpdateKeypad, which copies the controls into m_PageData, validates it
 * and from the result enables the keys and OK. While m_initialising is set, CollectFields and
 * UpdateKeypad return at once, so the constructor can load the controls without changing the
 * entry.
 */
#include "console/paging/page_list_edit_dlgs.h"

#include "console/paging/manual_page_dlg.h"
#include "console/paging/page_list_edit_rules.h"
#include "console/paging/page_list_model.h"
#include "console/paging/page_list_validation.h"
#include "console/paging/paging_strings.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/paging_channels.h"
#include "console/resources/sysresdb.h"
#include "console/services/shell_service.h"
#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "support/widgets/messageboxdlg.h"
#include "support/widgets/qtmessagetarget.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

PageListEditEntryDlg* pDlg_PageListEditEntryDlg_G = nullptr;

namespace {

using Kind = DialogControlKind;
using Dlg = PageListEditEntryDlg;

constexpr unsigned kInsertHelp = 75;
constexpr unsigned kEditHelp = 73;
constexpr int kChannelRecords = 128;
constexpr int kLongestName = 12;
// The keypad's rows as they stand, by key index (the manual paging dialog's order).
constexpr int kKeyLayout[4][4] = {{1, 2, 3, 10}, {4, 5, 6, 11}, {7, 8, 9, 12}, {14, 0, 15, 13}};

QString QText(unsigned id)
{
    return QString::fromStdString(StringTable::Program().Get(id));
}

const DialogTemplate& Template()
{
    // Built on first use and then shared by later dialogs, so nothing specific to one entry may go
    // in here.
    static const DialogTemplate dialogTemplate = [] {
        const auto edit = [](QWidget* parent) -> QWidget* { return new ExCEdit(parent); };
        const auto combo = [](QWidget* parent) -> QWidget* { return new ExCComboBox(parent); };
        DialogTemplate t;
        t.id = Dlg::IDD;
        t.size = QSize(272, 170);
        t.caption = QStringLiteral("Edit Page List Entry");
        t.controls = {
            {IDC_STATIC, Kind::LText, QStringLiteral("&Name:"), QRect(7, 9, 36, 8)},
            {Dlg::IDC_NAME, Kind::Edit, QString(), QRect(46, 7, 80, 13), true, true, edit},
            {IDC_STATIC, Kind::LText, QStringLiteral("&Format:"), QRect(7, 26, 36, 8)},
            {Dlg::IDC_FORMAT, Kind::ComboBox, QString(), QRect(46, 24, 80, 14), true, true, combo},
            {Dlg::IDC_BUTTON_GROUP, Kind::GroupBox, QString(), QRect(7, 40, 119, 36), true, false},
            {Dlg::IDC_ASSIGN, Kind::CheckBox, QStringLiteral("&Assign Page Button"), QRect(13, 50, 108, 10)},
            {Dlg::IDC_SAFETY, Kind::CheckBox, QStringLiteral("&Safety Button Required"), QRect(13, 62, 108, 10)},
            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Steering"), QRect(7, 80, 119, 48)},
            {IDC_STATIC, Kind::LText, QStringLiteral("C&hannel:"), QRect(13, 93, 36, 8)},
            {Dlg::IDC_CHANNEL, Kind::ComboBox, QString(), QRect(50, 91, 70, 14), true, true, combo},
            {IDC_STATIC, Kind::LText, QStringLiteral("F&requency:"), QRect(13, 110, 36, 8)},
            {Dlg::IDC_FREQUENCY, Kind::ComboBox, QString(), QRect(50, 108, 70, 14), true, true, combo},
            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Page Code"), QRect(133, 4, 132, 142)},
            {Dlg::IDC_CODE, Kind::Edit, QString(), QRect(140, 16, 118, 13)},
        };
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                // The control ID carries the key index, not the grid position: the bottom left
                // button is IDC_KEY_0 + 14. The constructor's connections and OnKey count on this,
                // so keys can be moved in kKeyLayout alone.
                const int key = kKeyLayout[row][column];
                t.controls.emplace_back(Dlg::IDC_KEY_0 + key, Kind::PushButton, QStringLiteral(" "),
                                        QRect(140 + column * 30, 34 + row * 19, 26, 15));
            }
        }
        const std::vector<DialogControl> rest = {
            {Dlg::IDC_CLEAR, Kind::PushButton, QStringLiteral("C&lear"), QRect(140, 112, 56, 14)},
            {Dlg::IDC_BACK, Kind::PushButton, QStringLiteral("&Back"), QRect(202, 112, 56, 14)},
            {IDOK, Kind::DefPushButton, QStringLiteral("OK"), QRect(160, 151, 50, 14)},
            {IDCANCEL, Kind::PushButton, QStringLiteral("Cancel"), QRect(215, 151, 50, 14)},
        };
        t.controls.insert(t.controls.end(), rest.begin(), rest.end());
        return t;
    }();
    return dialogTemplate;
}

// Returns null for a number outside 0 to 127, for an absent record and for one of another type, so
// callers need a single check.
const ChannelObjectDbase* ChannelRecord(int channel)
{
    if (channel < 0 || channel >= kChannelRecords)
        return nullptr;
    return dynamic_cast<const ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, channel));
}

// The type of the format slot, -1 for Custom, none and an undefined slot.
int FormatType(int format)
{
    const PageFormatTables* tables = CurrentPageFormatTables();
    const PageFormatSlot* slot = tables ? tables->Slot(format) : nullptr;
    return slot && slot->defined ? slot->type : -1;
}

// The item whose value is `value`, else the first.
void SelectValue(ExCComboBox& combo, int value)
{
    // The lower bound of 0 turns a negative "not found" index into the first row. On an empty list
    // Qt still leaves nothing selected, and SelectedValue then returns its fallback.
    combo.setCurrentIndex(std::max(0, combo.FindItemData(static_cast<std::uint32_t>(value))));
}

int SelectedValue(const ExCComboBox& combo, int none)
{
    return combo.currentIndex() < 0 ? none : static_cast<int>(combo.Key(combo.currentIndex()));
}

}  // namespace

PageListEditEntryDlg::PageListEditEntryDlg(QWidget* parent, bool insert, const CPageData& entry, bool pageButton,
                                           const PageListModel* list)
    : HelpDialog(insert ? kInsertHelp : kEditHelp, parent), m_PageData(entry), m_bPageButton(pageButton ? 1 : 0)
{
    pDlg_PageListEditEntryDlg_G = this;
    BuildDialog(*this, Template());
    LinkLabelsToTheirControls(*this);
    RegisterWhileShown(ProgramDialog::PageListEditEntryDlg);
    m_name = FindControl<ExCEdit>(*this, IDC_NAME);
    m_format = FindControl<ExCComboBox>(*this, IDC_FORMAT);
    m_channel = FindControl<ExCComboBox>(*this, IDC_CHANNEL);
    m_frequency = FindControl<ExCComboBox>(*this, IDC_FREQUENCY);
    m_code = FindControl<QLineEdit>(*this, IDC_CODE);
    m_assign = FindControl<QCheckBox>(*this, IDC_ASSIGN);
    m_safety = FindControl<QCheckBox>(*this, IDC_SAFETY);
    m_ok = FindControl<QPushButton>(*this, IDOK);
    m_cancel = FindControl<QPushButton>(*this, IDCANCEL);
    // The code changes only through SetCode, called by the keys, Back, Clear and a format change.
    // Typing straight into the field would get round the limits that UpdateKeypad puts on the
    // keys.
    m_code->setReadOnly(true);

    // Step 1: the lists keep the order items are added in; the name refuses the characters the
    // file cannot hold.
    for (ExCComboBox* combo : {m_format, m_channel, m_frequency})
        combo->SetSortByData(false);
    RefuseCharacters(*m_name, QString::fromLatin1(kEntryNameForbidden), kLongestName);
    // Step 2.
    if (insert)
        setWindowTitle(QText(paging_strings::kInsertPageListEntry));
    // Step 3.
    const bool slotFree = list && list->FindFreePageButton() != CPageData::kNoPageButton;
    // An entry that already has a button keeps a usable box even when no other button is free, so
    // the assignment can still be given up. Without a list, no button counts as free.
    if (slotFree || m_bPageButton) {
        m_assign->setChecked(m_bPageButton != 0);
        // Qt does not emit clicked for setChecked, so the safety box has to be brought into line
        // by a direct call.
        OnAssign();
    } else {
        m_assign->setEnabled(false);
        m_safety->setEnabled(false);
    }
    // Step 4.
    FillFormatCombo();
    // Step 5.
    if (!insert) {
        m_name->setText(QString::fromStdString(m_PageData.m_csPageName));
        // The code of an entry marked invalid is dropped, and the user starts with an empty one.
        if (!m_PageData.m_bValid)
            m_PageData.m_csPageCode.clear();
        // The signals are connected further down, so choosing the stored format below cannot run
        // OnFormatChange, which would empty this code.
        SetCode(QString::fromStdString(m_PageData.m_csPageCode));
        {
            const QSignalBlocker quiet(m_format);
            SelectValue(*m_format, m_PageData.m_byFormat);
        }
        // Each list must be filled before its stored value is selected, and each filling needs the
        // choice above it. Selecting the channel before the format's channels are listed would
        // fall back to the first item.
        FillChannelCombo();
        {
            const QSignalBlocker quiet(m_channel);
            SelectValue(*m_channel, m_PageData.m_byChannel);
        }
        FillFrequencyCombo();
        SelectValue(*m_frequency, m_PageData.m_byFrequency);
    }

    for (int key = 0; key < kKeypadKeys; ++key)
        connect(FindControl<QPushButton>(*this, IDC_KEY_0 + key), &QPushButton::clicked, this,
                [this, key] { OnKey(key); });
    connect(FindControl<QPushButton>(*this, IDC_BACK), &QPushButton::clicked, this, &Dlg::OnBack);
    connect(FindControl<QPushButton>(*this, IDC_CLEAR), &QPushButton::clicked, this, &Dlg::OnClear);
    connect(m_name, &QLineEdit::textChanged, this, &Dlg::UpdateKeypad);
    connect(m_format, &QComboBox::currentIndexChanged, this, &Dlg::OnFormatChange);
    connect(m_channel, &QComboBox::currentIndexChanged, this, &Dlg::OnChannelChange);
    // Refilling as the list opens picks up channels that were added, removed or renamed since it
    // was last built.
    connect(m_channel, &ExCComboBox::dropDown, this, &Dlg::FillChannelCombo);
    connect(m_frequency, &QComboBox::currentIndexChanged, this, &Dlg::UpdateKeypad);
    // The clicked signal comes from the user only, so the setChecked calls inside OnAssign do not
    // start these handlers again.
    connect(m_assign, &QCheckBox::clicked, this, &Dlg::OnAssign);
    connect(m_safety, &QCheckBox::clicked, this, &Dlg::UpdateKeypad);
    connect(m_ok, &QPushButton::clicked, this, &Dlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &Dlg::reject);

    // Step 6.
    m_initialising = false;
    CManualPageDlg::SetKeypadLabels(*this, SelectedFormat());
    UpdateKeypad();
    m_name->setFocus();
}

PageListEditEntryDlg::~PageListEditEntryDlg()
{
    if (pDlg_PageListEditEntryDlg_G == this)
        pDlg_PageListEditEntryDlg_G = nullptr;
}

// Gives kNoFormat when the list is empty, which UpdateKeypad treats as a reason to keep OK
// disabled.
int PageListEditEntryDlg::SelectedFormat() const
{
    return SelectedValue(*m_format, CPageData::kNoFormat);
}

QString PageListEditEntryDlg::Code() const
{
    return m_code->text();
}

void PageListEditEntryDlg::SetCode(const QString& code)
{
    m_code->setText(code);
}

void PageListEditEntryDlg::OnAssign()
{
    if (m_assign->isChecked()) {
        m_safety->setEnabled(true);
        // The safety mark comes from m_PageData. Once the dialog is set up, the UpdateKeypad call
        // below stores the cleared box as well, so taking the assignment away also clears the
        // stored mark.
        m_safety->setChecked(m_PageData.m_bSafetyButton != 0);
    } else {
        m_safety->setChecked(false);
        EnableControl(m_safety, false);
    }
    UpdateKeypad();
}

void PageListEditEntryDlg::FillFormatCombo()
{
    // The choice is read before the list is cleared and looked up again afterwards. A format that
    // is no longer offered gives way to the first item, which is also where a new entry starts.
    const int chosen = SelectedFormat();
    {
        // Clearing and refilling would otherwise signal index changes and run OnFormatChange,
        // which empties the code.
        const QSignalBlocker quiet(m_format);
        m_format->clear();
        if (const PageFormatTables* tables = CurrentPageFormatTables()) {
            // Custom is offered only when at least one custom page exists, and it then stands
            // ahead of the numbered slots.
            if (tables->CustomPageCount() > 0)
                m_format->InsertSorted(QText(paging_strings::kCustomTab), CPageData::kCustomFormat);
            for (int slot = 0; slot < kPageFormatSlots; ++slot) {
                if (tables->IsPageFormatDefined(slot))
                    m_format->InsertSorted(QString::fromStdString(tables->Slot(slot)->name),
                                           static_cast<std::uint32_t>(slot));
            }
        }
        SelectValue(*m_format, chosen);
    }
    FillChannelCombo();
    // During construction the labels wait for the last step, when the stored format has been
    // selected.
    if (!m_initialising)
        CManualPageDlg::SetKeypadLabels(*this, SelectedFormat());
    UpdateKeypad();
}

void PageListEditEntryDlg::FillChannelCombo()
{
    const int chosen = SelectedValue(*m_channel, CPageData::kSelectedChannel);
    // Custom, no format and an undefined slot all give -1, which is passed on to the channel
    // filter as it is.
    const int formatType = FormatType(SelectedFormat());
    {
        const QSignalBlocker quiet(m_channel);
        m_channel->clear();
        // This item is added first so that SelectValue lands on it when the earlier channel is not
        // listed for the new format.
        m_channel->InsertSorted(QText(paging_strings::kSelected), CPageData::kSelectedChannel);
        for (int channel = 0; channel < kChannelRecords; ++channel) {
            const ChannelObjectDbase* record = ChannelRecord(channel);
            if (!record || !IsChannelUsableForPaging(channel))
                continue;
            const auto& current = record->CurrentInterface();
            if (IsChannelListedForTab(formatType, current.m_unitIdFormat, current.m_interfaceType,
                                      current.m_encryptionModeMask))
                m_channel->InsertSorted(QString::fromStdString(record->GetName()), static_cast<std::uint32_t>(channel));
        }
        SelectValue(*m_channel, chosen);
    }
    // The blocker above kept OnChannelChange from running, so the frequencies must be refilled
    // here even if the channel stayed the same.
    FillFrequencyCombo();
}

void PageListEditEntryDlg::FillFrequencyCombo()
{
    const int chosen = SelectedValue(*m_frequency, 0);
    const QSignalBlocker quiet(m_frequency);
    m_frequency->clear();
    m_frequency->InsertSorted(QText(paging_strings::kDefaultFrequency), 0);
    // A choice with no channel record behind it leaves "Default" as the only frequency.
    if (const ChannelObjectDbase* record = ChannelRecord(SelectedValue(*m_channel, CPageData::kSelectedChannel))) {
        const auto& current = record->CurrentInterface();
        const std::vector<std::string> names = EntryFrequencyNames(
            record->m_frequencyOption, record->m_transmitterMode, current.m_frequencyCount, current.m_frequencyAliases);
        // Values are one above the name's index because 0 is "Default": the names A and B are
        // stored as 1 and 2.
        for (std::size_t i = 0; i < names.size(); ++i)
            m_frequency->InsertSorted(QString::fromStdString(names[i]), static_cast<std::uint32_t>(i + 1));
    }
    SelectValue(*m_frequency, chosen);
}

// Copies the controls into m_PageData and m_bPageButton. Format, channel and frequency are cut to
// one byte, so the values kept in the lists must fit in 0 to 255.
void PageListEditEntryDlg::CollectFields()
{
    if (m_initialising)
        return;
    m_PageData.m_csPageName = m_name->text().toStdString();
    m_PageData.m_byFormat = static_cast<std::uint8_t>(SelectedFormat());
    m_PageData.m_bSafetyButton = m_safety->isChecked() ? 1 : 0;
    m_PageData.m_csPageCode = Code().toStdString();
    m_PageData.m_byChannel = static_cast<std::uint8_t>(SelectedValue(*m_channel, CPageData::kSelectedChannel));
    m_PageData.m_byFrequency = static_cast<std::uint8_t>(SelectedValue(*m_frequency, 0));
    m_bPageButton = m_assign->isChecked() ? 1 : 0;
}

// The common end of the change handlers. The order matters: the fields are collected first,
// ValidatePageEntry then judges that fresh data, and OK finally depends on the m_bValid it leaves.
void PageListEditEntryDlg::UpdateKeypad()
{
    if (m_initialising)
        return;
    CollectFields();
    ValidatePageEntry(m_PageData);
    const bool hasCode = !Code().isEmpty();
    EnableControl(FindControl(*this, IDC_CLEAR), hasCode);
    EnableControl(FindControl(*this, IDC_BACK), hasCode);

    const int format = SelectedFormat();
    // Custom codes follow their own key rules instead of a slot's. With no format chosen, neither
    // branch runs and the keys stay as they were, but OK is off.
    if (format == CPageData::kCustomFormat) {
        CManualPageDlg::EnableCustomKeys(*this, Code());
    } else if (format != CPageData::kNoFormat) {
        const PageFormatTables* tables = CurrentPageFormatTables();
        const PageFormatSlot* slot = tables ? tables->Slot(format) : nullptr;
        // A format whose slot cannot be found switches all keys off instead of guessing a range.
        const EntryKeypad keypad = slot ? DecideEntryKeypad(*slot, Code().toStdString()) : EntryKeypad{false, false, 0};
        CManualPageDlg::EnableKeypadRange(*this, keypad.moreAllowed, keypad.noZero ? 1 : 0, keypad.highest);
    }
    EnableControl(m_ok, m_PageData.m_bValid != 0 && format != CPageData::kNoFormat);
    FocusCancelWhenLost();
}

void PageListEditEntryDlg::EnableControl(QWidget* control, bool enabled)
{
    if (!control)
        return;
    // The focus moves to Cancel before the control goes off. Otherwise Qt would pass it to the
    // next control in the tab order, and a following key press could act on something the user did
    // not choose.
    if (!enabled && control->hasFocus())
        m_cancel->setFocus();
    control->setEnabled(enabled);
}

void PageListEditEntryDlg::FocusCancelWhenLost()
{
    // Catches controls that were disabled without EnableControl and so left the dialog with no
    // usable focus.
    const QWidget* focus = focusWidget();
    if (!focus || !focus->isEnabled())
        m_cancel->setFocus();
}

void PageListEditEntryDlg::OnKey(int key)
{
    const auto* button = FindControl<QPushButton>(*this, IDC_KEY_0 + key);
    // Looks at the button again, so a call for a missing or disabled key adds nothing to the code.
    if (!button || !button->isEnabled())
        return;
    // The caption itself is appended, so the labels set by SetKeypadLabels are also the characters
    // stored in the code.
    SetCode(Code() + button->text());
    UpdateKeypad();
}

void PageListEditEntryDlg::OnBack()
{
    const QString code = Code();
    if (!code.isEmpty())
        SetCode(code.left(code.size() - 1));
    // The limits depend on what is typed so far, so a shorter code can open keys that the longer
    // one had closed.
    UpdateKeypad();
}

void PageListEditEntryDlg::OnClear()
{
    SetCode(QString());
    UpdateKeypad();
}

void PageListEditEntryDlg::OnFormatChange()
{
    // A code typed for one format need not fit another, so it goes first. The channels and labels
    // then follow the new format, and UpdateKeypad comes last because it reads all of them.
    SetCode(QString());
    FillChannelCombo();
    CManualPageDlg::SetKeypadLabels(*this, SelectedFormat());
    UpdateKeypad();
}

void PageListEditEntryDlg::OnChannelChange()
{
    // The frequency list is refilled with its signals blocked, so UpdateKeypad has to be called
    // here to store the new channel and frequency.
    FillFrequencyCombo();
    UpdateKeypad();
}

void PageListEditEntryDlg::accept()
{
    // Collects once more so that m_PageData holds the final state of the controls. Validation is
    // not repeated: m_bValid stays as the last UpdateKeypad left it.
    CollectFields();
    HelpDialog::accept();
}

bool PageListEditEntryDlg::event(QEvent* event)
{
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        const std::uint32_t id = message->Id();
        if (id == WM_USER_LIVE_UPDATE_ADDED || id == WM_USER_LIVE_UPDATE_DELETED || id == WM_USER_LIVE_UPDATE_CHANGED) {
            // A live update leads to a question, which is told whether OK is usable at the moment.
            // Returning true ends the message here, while other events go on to HelpDialog.
            AskLiveUpdateQuestion(*this, m_ok->isEnabled());
            return true;
        }
    }
    return HelpDialog::event(event);
}
