/*
 * Runs the modal dialog in which consoles and channels are switched on or off by request. Lists
 * are filled from the resource records and checks from pEnableDisableData_G. A click arrives as a
 * posted message, is tested against the rights in CMiscVariables, confirmed in a message box and
 * sent as one request; the check moves later, when a refresh rereads the flags. The box runs its
 * own event loop, so updates and closing can happen beneath it, and m_pConfirmBox is what lets
 * them end it first.
 */
#include "console/views/enable_disable_dlg.h"

#include "console/link/msg.h"
#include "console/messages/enable_disable_data.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/misc_variables.h"
#include "console/services/shell_service.h"
#include "console/shell/manual_check_list_box.h"
#include "console/views/object_dialog_strings.h"
#include "support/message_box_codes.h"
#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/messageboxdlg.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>

EnableDisableDlg* pDlg_EnableDisableDlg_G = nullptr;

namespace {

using Kind = DialogControlKind;
using Dlg = EnableDisableDlg;
using namespace object_dialog_strings;

constexpr int kConsoles = EnableDisableData::kConsoles;
constexpr int kChannels = EnableDisableData::kChannels;
// The second button, Cancel, is the default, so an Enter pressed by reflex sends nothing.
constexpr std::uint32_t kConfirmStyle = MBD_OKCANCEL | MBD_ICONWARNING | MBD_DEFBUTTON2;  // 0x2102
constexpr std::uint32_t kNoticeStyle = MBD_CLOSE | MBD_ICONWARNING | MBD_DEFBUTTON1;      // 0x1110

const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        // Both lists are declared as LText in the template, but this factory supplies the widget
        // that is really created. FindControl in the constructor depends on that type.
        const auto checkList = [](QWidget* parent) -> QWidget* { return new ManualCCheckListBox(parent); };
        DialogTemplate t;
        t.id = Dlg::IDD;
        t.size = QSize(262, 196);
        t.caption = QStringLiteral("Enable/Disable Consoles & Channels");
        t.controls = {
            {IDCANCEL, Kind::DefPushButton, QStringLiteral("Close"), QRect(205, 175, 50, 14)},
            {Dlg::IDC_CONSOLE_LABEL, Kind::LText, QStringLiteral("C&onsole"), QRect(7, 7, 120, 8)},
            {Dlg::IDC_CONSOLES, Kind::LText, QString(), QRect(7, 18, 120, 112), true, true, checkList},
            {Dlg::IDC_CHANNELS_LABEL, Kind::LText, QStringLiteral("C&hannels"), QRect(135, 7, 120, 8)},
            {Dlg::IDC_CHANNELS, Kind::LText, QString(), QRect(135, 18, 120, 112), true, true, checkList},
            {Dlg::IDC_ALL_CONSOLES_GROUP, Kind::GroupBox, QStringLiteral("At all &consoles"), QRect(7, 137, 190, 52)},
            {Dlg::IDC_ALL_CONSOLES_CHANNEL, Kind::ComboBox, QString(), QRect(14, 150, 176, 14)},
            {Dlg::IDC_ACTIVATE, Kind::PushButton, QStringLiteral("&Activate"), QRect(14, 169, 60, 14)},
            {Dlg::IDC_DEACTIVATE, Kind::PushButton, QStringLiteral("&Deactivate"), QRect(80, 169, 60, 14)},
        };
        return t;
    }();
    return dialogTemplate;
}

QString Text(unsigned id)
{
    return QString::fromStdString(StringTable::Program().Get(id));
}

// Until the enable data exists, consoles and channels alike read as disabled.
bool ConsoleEnabled(int console)
{
    return pEnableDisableData_G && pEnableDisableData_G->IsConsoleEnabled(console) != 0;
}

bool ChannelEnabled(int console, int channel)
{
    return pEnableDisableData_G && pEnableDisableData_G->IsChannelEnabled(console, channel) != 0;
}

int CheckOf(bool enabled)
{
    return enabled ? ManualCCheckListBox::kChecked : ManualCCheckListBox::kUnchecked;
}

// The bytes go out in parameter order, each cut to eight bits. Disabling channel 3 on console 2
// sends 0, 2, 3, 0, 0, and enabling console 4 sends 1, 4, 0, 1, 0.
void SendRequest(int target, int console, int channel, int enable, int allConsoles)
{
    Msg(Dlg::kEnableDisableRequest,
        std::vector<std::uint8_t>{static_cast<std::uint8_t>(target), static_cast<std::uint8_t>(console),
                                  static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(enable),
                                  static_cast<std::uint8_t>(allConsoles)})
        .Send();
}

}  // namespace

EnableDisableDlg::EnableDisableDlg(QWidget* parent) : HelpDialog(kHelpTopic, parent)
{
    RegisterWhileShown(ProgramDialog::EnableDisableDlg);
    BuildDialog(*this, Template());
    LinkLabelsToTheirControls(*this);
    // The controls exist once BuildDialog has run, and OnInitDialog works through these pointers,
    // so the lookups must stay between the two.
    m_consoles = FindControl<ManualCCheckListBox>(*this, IDC_CONSOLES);
    m_channels = FindControl<ManualCCheckListBox>(*this, IDC_CHANNELS);
    m_allConsolesChannel = FindControl<QComboBox>(*this, IDC_ALL_CONSOLES_CHANNEL);
    m_activate = FindControl<QPushButton>(*this, IDC_ACTIVATE);
    m_deactivate = FindControl<QPushButton>(*this, IDC_DEACTIVATE);

    connect(FindControl<QPushButton>(*this, IDCANCEL), &QPushButton::clicked, this, &QDialog::reject);
    connect(m_consoles, &QListWidget::currentRowChanged, this, [this] { OnConsoleSelChange(); });
    connect(m_activate, &QPushButton::clicked, this, [this] { SetChannelOnAllConsoles(1); });
    connect(m_deactivate, &QPushButton::clicked, this, [this] { SetChannelOnAllConsoles(0); });
    OnInitDialog();
    // Set last, so that a message handler that finds the dialog through the global also finds its
    // lists filled.
    pDlg_EnableDisableDlg_G = this;
}

EnableDisableDlg::~EnableDisableDlg()
{
    EndConfirmBox();
    // The comparison keeps a dialog from clearing the pointer when another one has taken its
    // place.
    if (pDlg_EnableDisableDlg_G == this)
        pDlg_EnableDisableDlg_G = nullptr;
}

QString EnableDisableDlg::RecordName(int kindCode, int index)
{
    const PageObjectDbase* record = FindResourceRecord(kindCode, index);
    return record ? QString::fromStdString(record->GetName()) : QString();
}

void EnableDisableDlg::OnInitDialog()
{
    m_pConfirmBox = nullptr;
    // Without the blocker, setCurrentRow below would fire currentRowChanged and run
    // OnConsoleSelChange an extra time. The explicit call after it does the work once, and also
    // covers an empty list.
    const QSignalBlocker quietConsoles(m_consoles);
    for (int channel = 0; channel < kChannels; ++channel) {
        // A missing record gets no row, so rows and channel numbers drift apart: with channels 0
        // and 2 defined, channel 2 stands in row 1. The item data carries the real number, and the
        // handlers must read that, not the row.
        if (!FindResourceRecord(KIND_CHANNEL, channel))
            continue;
        const QString name = RecordName(KIND_CHANNEL, channel);
        m_channels->SetItemData(m_channels->AddString(name), static_cast<std::uintptr_t>(channel));
        m_allConsolesChannel->addItem(name, channel);
    }
    m_allConsolesChannel->setCurrentIndex(m_allConsolesChannel->count() > 0 ? 0 : -1);
    for (int console = 0; console < kConsoles; ++console) {
        if (!FindResourceRecord(KIND_INTERCOM, console))
            continue;
        const int item = m_consoles->AddString(RecordName(KIND_INTERCOM, console));
        m_consoles->SetItemData(item, static_cast<std::uintptr_t>(console));
        m_consoles->SetCheck(item, CheckOf(ConsoleEnabled(console)));
    }
    m_consoles->setCurrentRow(m_consoles->count() > 0 ? 0 : -1);
    OnConsoleSelChange();

    // The right is read here once for the look of the controls. The handlers test it again, so a
    // right withdrawn while the dialog is open still stops a request.
    const bool channelsAllowed = CMiscVariables::m_bChannelEnableAllowed && m_allConsolesChannel->count() > 0;
    m_allConsolesChannel->setEnabled(channelsAllowed);
    m_activate->setEnabled(channelsAllowed);
    m_deactivate->setEnabled(channelsAllowed);
}

void EnableDisableDlg::OnConsoleSelChange()
{
    const int selected = m_consoles->currentRow();
    // With no current row the last console stays in force, which is console 0 in a new dialog.
    if (selected >= 0)
        m_nSelectedConsole = static_cast<int>(m_consoles->GetItemData(selected));
    if (m_nSelectedConsole < 0 || m_nSelectedConsole >= kConsoles)
        return;
    for (int item = 0; item < m_channels->count(); ++item) {
        const int channel = static_cast<int>(m_channels->GetItemData(item));
        m_channels->SetCheck(item, CheckOf(ChannelEnabled(m_nSelectedConsole, channel)));
    }
}

void EnableDisableDlg::OnCheckClicked(int control, int item)
{
    const int selected = m_consoles->currentRow();
    // If the current row and m_nSelectedConsole have come apart, the channel column is brought in
    // line first. A channel click is then judged for the console shown as selected.
    if (selected >= 0 && static_cast<int>(m_consoles->GetItemData(selected)) != m_nSelectedConsole)
        OnConsoleSelChange();

    if (control == IDC_CONSOLES && item >= 0 && item < m_consoles->count() && CMiscVariables::m_bConsoleEnableAllowed) {
        const int console = static_cast<int>(m_consoles->GetItemData(item));
        if (console == CMiscVariables::m_iConsoleId) {
            // Neither disabling nor enabling: a console never changes its own state.
            EndConfirmBox();
            MessageBoxDlg* notice = CreateMessageBoxFromId(kNoSelfDisable, QString(), kNoticeStyle);
            // Stored before DoModal so that EndConfirmBox can close the notice while it waits.
            // Afterwards the field is cleared just when it still holds this box, because a newer
            // one may have replaced it.
            m_pConfirmBox = notice;
            notice->DoModal();
            if (m_pConfirmBox == notice)
                m_pConfirmBox = nullptr;
            DeleteMessageBox(notice);
            return;
        }
        // Read before the box opens, so that the text and the request agree even if a refresh
        // changes the check meanwhile. The request is for the opposite of what is shown: a checked
        // row gives the kDisable text and an enable byte of 0.
        const bool on = m_consoles->GetCheck(item) != ManualCCheckListBox::kUnchecked;
        const QString text = Text(kAboutTo) + Text(on ? kDisable : kEnable) + RecordName(KIND_INTERCOM, console);
        if (Confirm(text, this))
            SendRequest(1, console, 0, on ? 0 : 1, 0);
        return;
    }
    if (control == IDC_CHANNELS && item >= 0 && item < m_channels->count() && m_nSelectedConsole >= 0 &&
        m_nSelectedConsole < kConsoles && CMiscVariables::m_bChannelEnableAllowed) {
        // Copied because the selection can change while the box is up, and the request must name
        // the console that the text named.
        const int console = m_nSelectedConsole;
        const int channel = static_cast<int>(m_channels->GetItemData(item));
        const bool on = m_channels->GetCheck(item) != ManualCCheckListBox::kUnchecked;
        const QString text = Text(kAboutTo) + Text(on ? kDisable : kEnable) + RecordName(KIND_CHANNEL, channel) +
                             Text(kOn) + RecordName(KIND_INTERCOM, console);
        if (Confirm(text, nullptr))
            SendRequest(0, console, channel, on ? 0 : 1, 0);
    }
}

void EnableDisableDlg::SetChannelOnAllConsoles(int enable)
{
    const int selected = m_allConsolesChannel->currentIndex();
    if (selected < 0)
        return;
    const int channel = m_allConsolesChannel->itemData(selected).toInt();
    if (channel < 0 || channel >= kChannels || m_nSelectedConsole < 0 || m_nSelectedConsole >= kConsoles ||
        !CMiscVariables::m_bChannelEnableAllowed)
        return;
    const QString text = Text(kAboutTo) + Text(enable ? kEnable : kDisable) + RecordName(KIND_CHANNEL, channel) +
                         Text(kOn) + Text(kAllConsoles);
    // The last byte stands for all consoles and the console byte stays 0: activating channel 5
    // sends 0, 0, 5, 1, 1.
    if (Confirm(text, this))
        SendRequest(0, 0, channel, enable ? 1 : 0, 1);
}

// Waits in a nested event loop for the answer. The box belongs to this method, which deletes it
// after that loop has returned; others may end the box but must not delete it.
bool EnableDisableDlg::Confirm(const QString& text, QWidget* parent)
{
    EndConfirmBox();
    MessageBoxDlg* box = CreateMessageBox(text, Text(kConfirmation), kConfirmStyle, 0, parent);
    m_pConfirmBox = box;
    const int answer = box->DoModal();
    // A box ended from outside (a live update, a newer box, the dialog closing) answers Cancel.
    if (m_pConfirmBox == box)
        m_pConfirmBox = nullptr;
    DeleteMessageBox(box);
    return answer == IDOK;
}

// The field is cleared before done(), so a second call made while the box is closing finds nothing
// to end. done(IDCANCEL) makes the waiting DoModal return, and the box object stays alive until
// its opener deletes it.
void EnableDisableDlg::EndConfirmBox()
{
    MessageBoxDlg* box = m_pConfirmBox;
    m_pConfirmBox = nullptr;
    if (box)
        box->done(IDCANCEL);
}

void EnableDisableDlg::RefreshConsoleCheck(int console)
{
    if (console < 0 || console >= kConsoles)
        return;
    // A console without an intercom record has no row; the search then gives a negative item and
    // the refresh is passed over.
    const int item = m_consoles->FindItemData(static_cast<std::uintptr_t>(console));
    if (item >= 0)
        m_consoles->SetCheck(item, CheckOf(ConsoleEnabled(console)));
}

void EnableDisableDlg::RefreshChannelChecks()
{
    // Rereads the whole channel column for the selected console, so no channel number has to be
    // matched to a row. A change on another console just sets the same checks again.
    OnConsoleSelChange();
}

void EnableDisableDlg::OnLiveUpdate()
{
    // One live-update box at a time, whichever dialog shows it: a notice meanwhile is ignored.
    if (RunLiveUpdateMessageBox(this, false) == 0)
        return;
    // The waiting confirmation is answered with Cancel before the dialog leaves. The done() that
    // reject() leads to then finds no box.
    EndConfirmBox();
    reject();
}

bool EnableDisableDlg::event(QEvent* event)
{
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        switch (message->Id()) {
        // WParam holds the control ID of the clicked list and LParam the row. Returning true ends
        // the handling here; other events go on to the base class.
        case WM_USER_CHECKLIST_CLICK:
            OnCheckClicked(static_cast<int>(message->WParam()), static_cast<int>(message->LParam()));
            return true;
        case WM_USER_LIVE_UPDATE_ADDED:
        case WM_USER_LIVE_UPDATE_DELETED:
        case WM_USER_LIVE_UPDATE_CHANGED:
            OnLiveUpdate();
            return true;
        default:
            break;
        }
    }
    return HelpDialog::event(event);
}

// Qt's accept() and reject() both lead to done(), so this one override covers the Close button,
// Escape and a live update. The box has to end first, because the code waiting for it still
// belongs to this dialog.
void EnableDisableDlg::done(int result)
{
    // A confirmation still open when the dialog ends sends nothing.
    EndConfirmBox();
    HelpDialog::done(result);
}
