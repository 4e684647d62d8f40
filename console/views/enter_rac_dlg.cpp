/*
 * Lets the operator pick a channel, asks for its present code and sends a new one of four
 * hexadecimal digits, keyed in or taken from an alias. m_nEntryState and the text of m_code
 * together decide which controls are enabled; handlers change these two first, then call
 * UpdateKeyStates and ShowAliasForCode to bring the display in line. Choosing a channel resets the
 * state to 0 and sends a request, and the answer comes in through SetCurrentRAC. OK sends the code
 * if the state allows it and closes the dialog either way.
 */
#include "console/views/enter_rac_dlg.h"

#include "console/link/msg.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/paging_channels.h"
#include "console/resources/sysresdb.h"
#include "console/services/caller_id_service.h"
#include "console/services/console_services.h"
#include "console/services/shell_service.h"
#include "console/views/rac_entry_rules.h"
#include "support/message_box_codes.h"
#include "support/stdstringx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/messageboxdlg.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <vector>

EnterRACDlg* pDlg_EnterRACDlg_G = nullptr;

namespace {

using Kind = DialogControlKind;
using Dlg = EnterRACDlg;

// The highest channel is 127, so a channel number fits the single byte that both messages give it.
constexpr int kChannels = 128;
constexpr int kKeyCount = 16;
// Unit-ID formats with 16-bit unit IDs.
constexpr int kUnitIdFormat16 = 2;
constexpr int kUnitIdFormat16WithOwn = 5;
constexpr std::size_t kAliasRoom = 20000;
const char* const kZefUnitType = "Zef Unit";

// The keypad's rows as they stand, by digit value.
constexpr int kKeyLayout[4][4] = {{1, 2, 3, 10}, {4, 5, 6, 11}, {7, 8, 9, 12}, {14, 0, 15, 13}};

// The digit must be 0 to 15. Nothing is checked here: the template takes it from kKeyLayout, and
// OnDigit tests the range first.
QString DigitText(int digit)
{
    return QString(QChar(u"0123456789ABCDEF"[digit]));
}

// Zeros fill the text up to four digits, because ParseCode and ShowAliasForCode work with no other
// length: 175 becomes 00AF.
QString FormatHexCode(std::uint16_t code)
{
    return QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
}

const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        const auto channels = [](QWidget* parent) -> QWidget* {
            auto* combo = new ExCComboBox(parent);
            combo->SetSortByData(false);
            return combo;
        };
        const auto aliases = [](QWidget* parent) -> QWidget* { return new QListWidget(parent); };
        DialogTemplate t;
        t.id = Dlg::IDD;
        t.size = QSize(222, 170);
        t.caption = QStringLiteral("Enter RAC");
        t.controls = {
            {Dlg::IDC_CHANNEL_LABEL, Kind::LText, QStringLiteral("C&hannel :"), QRect(7, 9, 40, 8)},
            {Dlg::IDC_CHANNEL, Kind::ComboBox, QString(), QRect(50, 7, 165, 14), true, true, channels},
            {Dlg::IDC_CODE_GROUP, Kind::GroupBox, QStringLiteral("Code"), QRect(7, 26, 110, 46)},
            {Dlg::IDC_CODE, Kind::Edit, QString(), QRect(14, 38, 96, 14)},
            {Dlg::IDC_ALIAS_NAME, Kind::Edit, QString(), QRect(14, 38, 96, 14), false},
            {Dlg::IDC_CLEAR, Kind::PushButton, QStringLiteral("&Clear"), QRect(14, 55, 46, 13)},
            {Dlg::IDC_BACK, Kind::PushButton, QStringLiteral("&Back"), QRect(64, 55, 46, 13)},
        };
        t.controls.emplace_back(Dlg::IDC_KEYPAD_GROUP, Kind::GroupBox, QStringLiteral("Keypad"), QRect(7, 76, 110, 87));
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                // The control ID follows the digit, not the place, so OnDigit gets the digit back
                // by subtraction. Digit 0 in row 3, column 1 lands at x = 15 + 25 = 40 and y = 88
                // + 54 = 142.
                const int digit = kKeyLayout[row][column];
                t.controls.emplace_back(Dlg::IDC_KEY_0 + digit, Kind::PushButton, DigitText(digit),
                                        QRect(15 + column * 25, 88 + row * 18, 20, 14));
            }
        }
        t.controls.emplace_back(Dlg::IDC_ALIAS_GROUP, Kind::GroupBox, QStringLiteral("&Zef Unit Alias"),
                                QRect(123, 26, 92, 119));
        t.controls.emplace_back(Dlg::IDC_ALIASES, Kind::LText, QString(), QRect(130, 38, 78, 84), true, true, aliases);
        t.controls.emplace_back(Dlg::IDC_SELECT_ALIAS, Kind::PushButton, QStringLiteral("&Select Alias"),
                                QRect(130, 126, 78, 14));
        t.controls.emplace_back(IDOK, Kind::DefPushButton, QStringLiteral("OK"), QRect(123, 149, 44, 14));
        t.controls.emplace_back(IDCANCEL, Kind::PushButton, QStringLiteral("Cancel"), QRect(171, 149, 44, 14));
        return t;
    }();
    return dialogTemplate;
}

}  // namespace

EnterRACDlg::EnterRACDlg(QWidget* parent) : HelpDialog(kHelpTopic, parent)
{
    RegisterWhileShown(ProgramDialog::EnterRACDlg);
    BuildDialog(*this, Template());
    LinkLabelsToTheirControls(*this);
    m_channel = FindControl<ExCComboBox>(*this, IDC_CHANNEL);
    m_code = FindControl<QLineEdit>(*this, IDC_CODE);
    m_aliasName = FindControl<QLineEdit>(*this, IDC_ALIAS_NAME);
    m_aliases = FindControl<QListWidget>(*this, IDC_ALIASES);
    m_selectAlias = FindControl<QPushButton>(*this, IDC_SELECT_ALIAS);
    m_ok = FindControl<QPushButton>(*this, IDOK);
    m_cancel = FindControl<QPushButton>(*this, IDCANCEL);
    // Read-only fields keep the keyboard out, so each change of the code goes through a handler
    // that also updates the entry state.
    for (QLineEdit* edit : {m_code, m_aliasName}) {
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    // Qt emits activated when the user picks an entry and not on setCurrentIndex, so refilling the
    // list or restoring its choice sends no request.
    connect(m_channel, &QComboBox::activated, this, [this] { OnChannelSelChange(); });
    connect(m_channel, &ExCComboBox::dropDown, this, &EnterRACDlg::OnChannelDropDown);
    for (int key = IDC_KEY_0; key < IDC_KEY_0 + kKeyCount; ++key)
        connect(FindControl<QPushButton>(*this, key), &QPushButton::clicked, this, [this, key] { OnDigit(key); });
    connect(FindControl<QPushButton>(*this, IDC_BACK), &QPushButton::clicked, this, &EnterRACDlg::OnBack);
    connect(FindControl<QPushButton>(*this, IDC_CLEAR), &QPushButton::clicked, this, &EnterRACDlg::OnClear);
    connect(m_selectAlias, &QPushButton::clicked, this, &EnterRACDlg::OnSelectAlias);
    connect(m_aliases, &QListWidget::itemDoubleClicked, this, [this] { OnSelectAlias(); });
    connect(m_aliases, &QListWidget::itemSelectionChanged, this, &EnterRACDlg::OnAliasSelChange);
    connect(m_ok, &QPushButton::clicked, this, &EnterRACDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The order counts: the aliases depend on the selected channel, the key states on the number
    // of aliases, and the name lookup on the alias rows.
    FillChannels();
    FillAliases();
    UpdateKeyStates();
    ShowAliasForCode();
    m_channel->setFocus();
    // Set at the end, so a code that arrives cannot reach a dialog whose controls are not ready.
    pDlg_EnterRACDlg_G = this;
}

EnterRACDlg::~EnterRACDlg()
{
    if (pDlg_EnterRACDlg_G == this)
        pDlg_EnterRACDlg_G = nullptr;
}

// Each digit multiplies the value so far by 16 and adds its own: 1A2B gives 1, 26, 418 and then
// 6699. The result 0 is ambiguous, as it stands for a text of the wrong length and for 0000.
std::uint16_t EnterRACDlg::ParseCode(const QString& text)
{
    if (text.size() != 4)
        return 0;
    std::uint16_t value = 0;
    for (const QChar digit : text)
        value = static_cast<std::uint16_t>(value * 16 + HexDigitValue(digit.unicode()));
    return value;
}

QString EnterRACDlg::CodeText() const
{
    return m_code->text();
}

void EnterRACDlg::SetCodeText(const QString& text)
{
    m_code->setText(text);
}

int EnterRACDlg::SelectedChannel() const
{
    const int selected = m_channel->currentIndex();
    // The key is the channel number. The row will not do, because channels that do not qualify are
    // left out of the list.
    return selected >= 0 ? static_cast<int>(m_channel->Key(selected)) : -1;
}

// Rebuilds the list and leaves nothing selected. A caller that wants to keep the choice must save
// it before and restore it after, as OnChannelDropDown does.
void EnterRACDlg::FillChannels()
{
    const QSignalBlocker quiet(m_channel);
    m_channel->clear();
    for (int channel = 0; channel < kChannels; ++channel) {
        if (!IsChannelUsableForPaging(channel))
            continue;
        const auto* record = static_cast<const ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, channel));
        if (!record)
            continue;
        const int format = record->CurrentInterface().m_unitIdFormat;
        if (format == kUnitIdFormat16 || format == kUnitIdFormat16WithOwn)
            m_channel->InsertSorted(QString::fromStdString(record->GetName()), static_cast<std::uint32_t>(channel));
    }
    // No channel is chosen until the operator chooses one.
    m_channel->setCurrentIndex(-1);
    if (m_channel->count() == 0)
        m_aliases->setEnabled(false);
}

void EnterRACDlg::FillAliases()
{
    // Cleared before the early return, so that with no channel selected the aliases of the
    // previous one do not stay behind.
    m_aliases->clear();
    const int channel = SelectedChannel();
    CallerIdDirectoryService* directory = ConsoleServices::CallerId().Directory();
    if (channel < 0 || !directory)
        return;
    // The records of the channel, then those kept for any channel. The channel record keeps no
    // alternate channel number, so there is no search by one.
    std::vector<CallerIDRecord> found;
    found.reserve(kAliasRoom);
    CallerIDRecord filter;
    filter.type = kZefUnitType;
    filter.channel = channel;
    directory->FindRecords(filter, found, false);
    filter.channel = CallerIDRecord::kAnyChannel;
    directory->FindRecords(filter, found, false);
    for (const CallerIDRecord& record : found) {
        // An ID that is not four characters long gives 0 and gets no row, and neither does 0000.
        // The rows therefore hold nonzero codes, and ShowAliasForCode finds no name for 0000.
        const std::uint16_t code = ParseCode(QString::fromStdString(record.id));
        if (code == 0)
            continue;
        auto* item = new QListWidgetItem(QString::fromStdString(record.alias), m_aliases);
        item->setData(Qt::UserRole, static_cast<int>(code));
    }
}

// Qt hands the focus of a widget being disabled to the next one in the tab order, which could be
// any key. Moving it to Cancel beforehand gives it a fixed place.
void EnterRACDlg::EnableControl(QWidget* control, bool enabled)
{
    if (!enabled && control->hasFocus())
        m_cancel->setFocus();
    control->setEnabled(enabled);
}

void EnterRACDlg::UpdateKeyStates()
{
    // The corrected state is stored, not just used, so the handlers that run later start from the
    // same value as the enabling below.
    m_nEntryState = rac_entry::ValidState(m_nEntryState);
    const std::uint32_t enabled = rac_entry::EnabledControls(m_nEntryState, CodeText().toStdString());
    EnableControl(FindControl<QWidget>(*this, IDC_CLEAR), (enabled & rac_entry::kClearBit) != 0);
    EnableControl(FindControl<QWidget>(*this, IDC_BACK), (enabled & rac_entry::kBackBit) != 0);
    EnableControl(m_ok, (enabled & rac_entry::kOkBit) != 0);
    for (int digit = 0; digit < kKeyCount; ++digit)
        EnableControl(FindControl<QWidget>(*this, IDC_KEY_0 + digit), (enabled & rac_entry::KeyBit(digit)) != 0);

    // The alias controls follow the list and not the entry state: rows switch the list on, and a
    // selected row is needed as well for the button. This also turns the list on again after
    // FillChannels has disabled it.
    if (m_aliases->count() > 0) {
        m_aliases->setEnabled(true);
        EnableControl(m_selectAlias, !m_aliases->selectedItems().isEmpty());
    } else {
        EnableControl(m_selectAlias, false);
        m_aliases->setEnabled(false);
    }
}

// The two fields share one rectangle, so each path shows one and hides the other. A complete code
// that matches a row is shown by name, anything else as digits; for 00AF the row holding 175
// matches. If several aliases share a code, the first row gives the name, even when another was
// selected. m_code keeps its text while hidden and remains the source of the code.
void EnterRACDlg::ShowAliasForCode()
{
    const QString text = CodeText();
    if (text.size() == 4) {
        const int code = ParseCode(text);
        for (int row = 0; row < m_aliases->count(); ++row) {
            const QListWidgetItem* item = m_aliases->item(row);
            if (item->data(Qt::UserRole).toInt() == code) {
                m_aliasName->setText(item->text());
                m_aliasName->show();
                m_code->hide();
                return;
            }
        }
    }
    m_code->show();
    m_aliasName->hide();
}

// In state 1, a code received or taken from an alias, and in state 2, after Clear, the digit
// begins a new code. With 12AB shown in state 1, pressing 7 leaves 7 and not 12AB7. In other
// states the digit is added to the text.
void EnterRACDlg::AdvanceForDigit()
{
    if (m_nEntryState == 1 || m_nEntryState == 2)
        SetCodeText(QString());
    m_nEntryState = rac_entry::StateAfterDigit(m_nEntryState);
}

void EnterRACDlg::OnChannelSelChange()
{
    m_nEntryState = 0;
    FillAliases();
    UpdateKeyStates();
    ShowAliasForCode();
    const int channel = SelectedChannel();
    // Asks for the channel's present code. With no channel selected the number is -1 and nothing
    // is sent.
    if (channel >= 0 && channel < kChannels)
        Msg(kRacRequest, std::vector<std::uint8_t>{static_cast<std::uint8_t>(channel)}).Send();
}

// The channels are collected afresh each time the list opens, since records can change while the
// dialog is up. A choice that still qualifies is put back with its code and entry state untouched.
// Otherwise nothing is selected, the code is emptied and OnChannelSelChange resets the rest
// without sending a request.
void EnterRACDlg::OnChannelDropDown()
{
    const int chosen = SelectedChannel();
    FillChannels();
    const int again = chosen >= 0 ? m_channel->FindItemData(static_cast<std::uint32_t>(chosen)) : -1;
    if (again >= 0) {
        const QSignalBlocker quiet(m_channel);
        m_channel->setCurrentIndex(again);
        return;
    }
    SetCodeText(QString());
    OnChannelSelChange();
}

void EnterRACDlg::SetCurrentRAC(int channel, std::uint16_t code)
{
    // An answer can come after the operator has moved to another channel, and its code must not
    // appear under the wrong one.
    if (channel < 0 || channel != SelectedChannel())
        return;
    // State 1 marks the code as complete, so the next digit replaces it. The state and the text
    // are both set before the refreshes that read them.
    m_nEntryState = 1;
    m_nCurrentRAC = code;
    SetCodeText(FormatHexCode(code));
    FillAliases();
    UpdateKeyStates();
    ShowAliasForCode();
}

// The length is not tested here. EnabledControls decides from the state and the text which keys
// stay open, so UpdateKeyStates must run after each change.
void EnterRACDlg::OnDigit(int keyId)
{
    const int digit = keyId - IDC_KEY_0;
    if (digit < 0 || digit >= kKeyCount)
        return;
    AdvanceForDigit();
    SetCodeText(CodeText() + DigitText(digit));
    UpdateKeyStates();
    ShowAliasForCode();
}

// Unlike a digit, Back edits a received code in place: 12AB becomes 12A. The state moves on even
// when there was no text to shorten.
void EnterRACDlg::OnBack()
{
    QString text = CodeText();
    if (!text.isEmpty()) {
        text.chop(1);
        SetCodeText(text);
    }
    m_nEntryState = rac_entry::StateAfterBack(m_nEntryState);
    UpdateKeyStates();
    ShowAliasForCode();
}

void EnterRACDlg::OnClear()
{
    // State 0 is left alone, because moving it to 2 would let entry begin before a code has come
    // in for the channel.
    if (m_nEntryState == 0)
        return;
    m_nEntryState = 2;
    SetCodeText(QString());
    UpdateKeyStates();
    ShowAliasForCode();
}

void EnterRACDlg::OnSelectAlias()
{
    const QList<QListWidgetItem*> selected = m_aliases->selectedItems();
    if (selected.isEmpty())
        return;
    m_nEntryState = 1;
    // The row keeps the code as a number, so it is turned back into four digits here. From then on
    // it is treated like a code received for the channel.
    SetCodeText(FormatHexCode(static_cast<std::uint16_t>(selected.front()->data(Qt::UserRole).toInt())));
    ShowAliasForCode();
    UpdateKeyStates();
}

void EnterRACDlg::OnAliasSelChange()
{
    EnableControl(m_selectAlias, !m_aliases->selectedItems().isEmpty());
}

void EnterRACDlg::OnOK()
{
    const int channel = SelectedChannel();
    // The record is looked up again because it may have been deleted since the channel was chosen.
    // If a test fails nothing is sent, yet the dialog still closes.
    if (rac_entry::CanSendCode(m_nEntryState) && channel >= 0 && FindResourceRecord(KIND_CHANNEL, channel)) {
        // The channel record keeps no alternate channel number: the channel goes by its index.
        const std::uint16_t code = ParseCode(CodeText());
        // The code goes low byte first: 1A2B for channel 3 is sent as 3, 2B, 1A, with the last two
        // in hexadecimal.
        Msg(kSetRac, std::vector<std::uint8_t>{static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(code & 0xFF),
                                               static_cast<std::uint8_t>(code >> 8)})
            .Send();
    }
    HelpDialog::accept();
}

// Both the OK button and Qt's own accept reach OnOK through this override. OnOK must go on calling
// HelpDialog::accept by its qualified name, since a plain accept() would come back here without
// end.
void EnterRACDlg::accept()
{
    OnOK();
}

bool EnterRACDlg::event(QEvent* event)
{
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        const std::uint32_t id = message->Id();
        if (id == WM_USER_LIVE_UPDATE_ADDED || id == WM_USER_LIVE_UPDATE_DELETED || id == WM_USER_LIVE_UPDATE_CHANGED) {
            // The three kinds of database change are treated alike, and the question is told
            // whether OK is enabled at that moment.
            AskLiveUpdateQuestion(*this, m_ok->isEnabled());
            return true;
        }
    }
    return HelpDialog::event(event);
}
