/*
 * Lets the user edit one radio channel's name, access, auxiliary outputs and wiring, and the
 * console, VIK slot and circuit that carry it. A load or a console choice cascades: the console
 * list leads to the shelf, the shelf to the circuit list, and that to the six-wire entries and the
 * Signaling page's methods. m_bMain picks the main or the alternate interface record and must be
 * set before a load, while m_bFilling mutes handlers as code fills the controls. Name, access and
 * wires wait in the controls until SaveData, but a console change frees the old place at once.
 * LogChanges then compares the edited and saved channels and raises the view's change markers.
 */
#include "zorm/editors/channel/dlg_rchan_gen_config.h"

#include "support/message_box_codes.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "support/widgets/windowmessage.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/channel/dlg_rchan_gen_config_add_encrypt.h"
#include "zorm/editors/channel/dlg_rchan_gen_config_add_relay.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/editors/channel/rchan_config_rules.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/exc_msflexgrid_shelf.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/resource_model.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kConsoles = DbConsole::MAX_NUM_CONSOLES;
constexpr int kModeAnalog = DbChannel::kModeAnalog;
constexpr int kModeMixed = DbChannel::kModeMixed;
// In this standby mode the alternate interface has a console of its own, so the code below
// compares both consoles and asks before the main interface moves to a place with no circuit for
// the mode.
constexpr int kPair = DbChannel::kStandbyAltInterface;
constexpr int kMobile = DbChnInterface::kSignalingMobile;
constexpr int kPelmo = DbChnInterface::kSignalingConventionalPelmo;
constexpr int kVexa = DbChnInterface::kSignalingVexa;
// SaveData keeps repeater type 1 only with wires value 2 or 4, and type 3 only with wires value 3
// or 4.
constexpr int kRepeaterLocal = 1;
constexpr int kRepeaterContinuous = 3;
// Highest key of the auxiliary lists. A key is the output index plus one, so keys 1 to 2048 stand
// for indexes 0 to 2047 and key 0 is left for None.
constexpr int kOutputs = 2048;
const char* const kVikText = "V  I  K";
const char* const kDualVikText = "D  U  A  L   V  I  K";
const char* const kMainStandbyText = "Main/Standby Relays";
const char* const kVoiceEncryptionText = "Voice Encryption I/O";

// A label needs an id of its own only when code looks it up later, as ApplyModeSteps does with the
// wires and circuit labels; the rest share IDC_STATIC.
DialogControl Label(const QString& text, const QRect& rect, int id = IDC_STATIC)
{
    return {id, DialogControlKind::LText, text, rect};
}

DialogTemplate Form216()
{
    using Dlg = DlgRChanGenConfig;
    DialogTemplate form;
    form.id = Dlg::IDD;
    form.size = QSize(310, 200);
    // The ids and widget classes must agree with the FindControl calls in BuildForm. The name box
    // and the shelf need their own widget classes, so their entries carry a function that creates
    // them.
    form.controls = {
        Label(QStringLiteral("Name:"), QRect(7, 9, 60, 8)),
        {Dlg::IDC_NAME, DialogControlKind::Edit, QString(), QRect(72, 7, 80, 12), true, true,
         [](QWidget* parent) { return new ExCEdit(parent); }},
        Label(QStringLiteral("Access:"), QRect(7, 25, 60, 8)),
        ComboControl(Dlg::IDC_ACCESS, QRect(72, 23, 80, 12)),
        Label(QStringLiteral("First Auxiliary:"), QRect(7, 41, 62, 8)),
        ComboControl(Dlg::IDC_AUX1, QRect(72, 39, 80, 12)),
        Label(QStringLiteral("Second Auxiliary:"), QRect(7, 57, 62, 8)),
        ComboControl(Dlg::IDC_AUX2, QRect(72, 55, 80, 12)),
        {Dlg::IDC_DIFF_BASE_STATION, DialogControlKind::CheckBox, QStringLiteral("Different Base Station"),
         QRect(7, 72, 110, 10)},
        Label(QStringLiteral("Number of Wires:"), QRect(7, 92, 62, 8), Dlg::IDC_WIRES_LABEL),
        ComboControl(Dlg::IDC_WIRES, QRect(72, 90, 80, 12)),
        Label(QStringLiteral("Parallel Unit:"), QRect(7, 108, 62, 8)),
        ComboControl(Dlg::IDC_PARALLEL_UNIT, QRect(72, 106, 80, 12)),
        {Dlg::IDC_PARALLEL_STATUS, DialogControlKind::CheckBox, QStringLiteral("Parallel Status"),
         QRect(160, 108, 80, 10)},
        Label(QStringLiteral("Channel Relay:"), QRect(7, 124, 62, 8)),
        ComboControl(Dlg::IDC_CHANNEL_RELAY, QRect(72, 122, 80, 12)),
        Label(QStringLiteral("Console:"), QRect(160, 9, 40, 8)),
        ComboControl(Dlg::IDC_CONSOLE, QRect(205, 7, 98, 12)),
        Label(QStringLiteral("Select a peripheral:"), QRect(160, 25, 80, 8)),
        {Dlg::IDC_SHELF, DialogControlKind::LText, QString(), QRect(160, 35, 76, 62), true, true,
         [](QWidget* parent) { return new ExCMSFlexGridShelf(parent); }},
        Label(QStringLiteral("Radio Circuit:"), QRect(243, 37, 60, 8), Dlg::IDC_CIRCUIT_LABEL),
        ComboControl(Dlg::IDC_CIRCUIT, QRect(243, 47, 60, 12)),
        {Dlg::IDC_VOICE_ENCRYPTION, DialogControlKind::PushButton, QStringLiteral("Add Voice Encryption I/O"),
         QRect(7, 144, 110, 14)},
        {Dlg::IDC_MAIN_STANDBY, DialogControlKind::PushButton, QStringLiteral("Add Main/Standby Relays"),
         QRect(125, 144, 110, 14)},
    };
    return form;
}

// Strips spaces only, not tabs, at both ends. For "  A B  " the first kept index is 2 and the last
// is 4, so three characters, "A B", remain; a string of spaces gives an empty one.
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Keeps leading spaces and drops trailing ones, so "VIK 1  " becomes "VIK 1". Console, output and
// channel names pass through here before they are shown.
std::string RightTrimmed(const std::string& text)
{
    const auto last = text.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// Gives the number stored with the selected entry, not its row in the list. Callers treat a
// negative result as no selection.
int Key(const ExCComboBox& combo)
{
    return combo.GetSelectedItem(true);
}

// A negative key clears the selection. It has to be caught here, because the cast to unsigned
// would turn -1 into a huge key.
void SelectKey(ExCComboBox& combo, int key)
{
    if (key < 0)
        combo.setCurrentIndex(-1);
    else
        combo.SelectItem(static_cast<std::uint32_t>(key), true);
}

// Looks before it acts, so repeated calls neither insert an entry twice nor delete one that is
// absent.
void EnsureItem(ExCComboBox& combo, const QString& text, int key, bool present)
{
    const bool there = combo.FindItemData(static_cast<std::uint32_t>(key)) >= 0;
    if (present && !there)
        combo.InsertSorted(text, static_cast<std::uint32_t>(key));
    else if (!present && there)
        combo.DeleteItem(static_cast<std::uint32_t>(key), true);
}

// Fields hold 255 while unset, and 255 fails the position and circuit tests, so a place such as
// console 0, position 255, circuit 255 is rejected before anything is released. Positions run from
// 1 to 3, circuits from 0 to 11.
bool ValidPlace(int console, int position, int circuit)
{
    return console >= 0 && console < kConsoles && position >= 1 && position <= 3 && circuit >= 0 && circuit < 12;
}

// Leaves the opto flag out of the comparison when withOptoFlag is false; LogChanges asks for that
// on the main interface of a channel that is being added.
bool SameEncryption(const DbChnInterface& a, const DbChnInterface& b, bool withOptoFlag)
{
    return a.m_bVoiceEncryption == b.m_bVoiceEncryption && (!withOptoFlag || a.m_bEncryptOptoUsed == b.m_bEncryptOptoUsed) &&
           a.m_bEncryptRelayUsed == b.m_bEncryptRelayUsed && a.m_EncryptOpto == b.m_EncryptOpto &&
           a.m_EncryptRelay == b.m_EncryptRelay && a.m_wEchoCancelDelay == b.m_wEchoCancelDelay;
}

}  // namespace

// The order matters: BuildForm sets the control pointers, InitControls fills the fixed lists,
// SelectInterface picks the record, and only then can LoadInterface show it. A missing table is
// just logged here, so the methods that use one test it again.
DlgRChanGenConfig::DlgRChanGenConfig(FViewRChanGen& view) : EditorPage(&view, kHelpTopic), m_view(view)
{
    SetCancelMessage(WM_USER_CHANNEL_PAGE_CANCEL);
    BuildForm();
    if (CZORMWinDoc* doc = ZormFrame::Doc()) {
        m_pCslsArDb = doc->GetConsoles(1);
        m_pOutputArDb = doc->GetOutputs(1);
        m_pTonePlanArDb = doc->GetTonePlans(1);
    }
    if (!m_pCslsArDb)
        Verify("m_pCslsArDb");
    if (!m_pOutputArDb)
        Verify("m_pOutputArDb");
    if (!m_pTonePlanArDb)
        Verify("m_pTonePlanArDb");
    InitControls();
    SelectInterface(true);
    LoadInterface(true);
}

DlgRChanGenConfig::~DlgRChanGenConfig() = default;

void DlgRChanGenConfig::BuildForm()
{
    // FindControl looks among the widgets that BuildFixedForm has created, so the form must be
    // built first.
    const DialogTemplate form = Form216();
    BuildFixedForm(*this, form);
    m_cDiffBaseStationChk = FindControl<QCheckBox>(*this, IDC_DIFF_BASE_STATION);
    m_cParallelStatusChk = FindControl<QCheckBox>(*this, IDC_PARALLEL_STATUS);
    m_cAddMainStandbyBtn = FindControl<QPushButton>(*this, IDC_MAIN_STANDBY);
    m_cAddVoiceEncryptBtn = FindControl<QPushButton>(*this, IDC_VOICE_ENCRYPTION);
    m_cRadioCircuitCbx = FindControl<ExCComboBox>(*this, IDC_CIRCUIT);
    m_cIOChanRelayCbx = FindControl<ExCComboBox>(*this, IDC_CHANNEL_RELAY);
    m_cIOAux2Cbx = FindControl<ExCComboBox>(*this, IDC_AUX2);
    m_cIOAux1Cbx = FindControl<ExCComboBox>(*this, IDC_AUX1);
    m_cNumOfWiresCbx = FindControl<ExCComboBox>(*this, IDC_WIRES);
    m_cConsoleCbx = FindControl<ExCComboBox>(*this, IDC_CONSOLE);
    m_cParallelUnitCbx = FindControl<ExCComboBox>(*this, IDC_PARALLEL_UNIT);
    m_cAccessCbx = FindControl<ExCComboBox>(*this, IDC_ACCESS);
    m_cNameEdit = FindControl<ExCEdit>(*this, IDC_NAME);
    m_cPeripheralGrid = FindControl<ExCMSFlexGridShelf>(*this, IDC_SHELF);
    m_circuitLabel = FindControl<QLabel>(*this, IDC_CIRCUIT_LABEL);
    m_wiresLabel = FindControl<QLabel>(*this, IDC_WIRES_LABEL);

    // A handler wired this way is skipped while m_bFilling is set, so selections made by the page
    // itself do not count as the user's choice.
    const auto onSelect = [this](ExCComboBox* combo, void (DlgRChanGenConfig::*handler)()) {
        connect(combo, &QComboBox::activated, this, [this, handler] {
            if (!m_bFilling)
                (this->*handler)();
        });
    };
    onSelect(m_cConsoleCbx, &DlgRChanGenConfig::OnConsoleChanged);
    onSelect(m_cRadioCircuitCbx, &DlgRChanGenConfig::OnCircuitChanged);
    onSelect(m_cAccessCbx, &DlgRChanGenConfig::OnAccessChanged);
    onSelect(m_cIOAux1Cbx, &DlgRChanGenConfig::OnAux1Changed);
    onSelect(m_cIOAux2Cbx, &DlgRChanGenConfig::OnAux2Changed);
    onSelect(m_cNumOfWiresCbx, &DlgRChanGenConfig::OnWiresChanged);
    // These boxes affect no other control, so a change only marks the channel; SaveData reads
    // their state later.
    for (ExCComboBox* combo : {m_cParallelUnitCbx, m_cIOChanRelayCbx})
        connect(combo, &QComboBox::activated, this, [this] { MarkModified(); });
    for (QCheckBox* box : {m_cParallelStatusChk, m_cDiffBaseStationChk})
        connect(box, &QCheckBox::clicked, this, [this] { MarkModified(); });
    // Qt emits textEdited for typing but not for setText, which is why LoadInterface calls
    // OnNameChanged itself after it fills the box.
    connect(m_cNameEdit, &QLineEdit::textEdited, this, [this] { OnNameChanged(); });
    connect(m_cAddVoiceEncryptBtn, &QPushButton::clicked, this, [this] { OnAddVoiceEncryption(); });
    connect(m_cAddMainStandbyBtn, &QPushButton::clicked, this, [this] { OnAddMainStandbyRelays(); });
    connect(m_cNameEdit, &QLineEdit::editingFinished, this, [this] { OnNameEditDone(); });
}

// Fills the lists whose entries do not depend on a console. The six-wire entries are missing on
// purpose: UpdateSixWire adds and removes them according to the chosen circuit.
void DlgRChanGenConfig::InitControls()
{
    m_bFilling = true;
    m_cNameEdit->SetAllowedChars(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 _-"));
    m_cNameEdit->setMaxLength(DbChannel::kNameWidth);
    m_cAccessCbx->InsertSorted(QStringLiteral("Shareable"), DbChannel::RCHN_ACCESS_SHARE);
    m_cAccessCbx->InsertSorted(QStringLiteral("Local"), DbChannel::RCHN_ACCESS_LOCAL);
    const DbChannel* channel = Channel();
    // Without a channel the method is -1, which matches none of the special methods, so the full
    // set of entries is offered.
    const int method = channel ? channel->m_MainInterface.m_eSignalingMethod : -1;
    m_cParallelUnitCbx->InsertSorted(QString::fromLatin1(ParallelUnitText(1)), 1);
    m_cParallelUnitCbx->InsertSorted(QString::fromLatin1(ParallelUnitText(0)), 0);
    if (method != kMobile && method != kVexa)
        m_cParallelUnitCbx->InsertSorted(QString::fromLatin1(ParallelUnitText(2)), 2);
    m_cPeripheralGrid->PreSubclassWindow();
    m_cPeripheralGrid->ShowZurShelf(false);
    // Two-wire operation is not offered for these three methods. LoadInterface adds the entry
    // later if a channel with another method is shown.
    if (method != kMobile && method != kPelmo && method != kVexa)
        m_cNumOfWiresCbx->InsertSorted(QString::fromLatin1(WiresText(0)), 0);
    m_cNumOfWiresCbx->InsertSorted(QString::fromLatin1(WiresText(1)), 1);
    m_cNumOfWiresCbx->InsertSorted(QString::fromLatin1(WiresText(2)), 2);
    m_cIOChanRelayCbx->InsertSorted(QStringLiteral("PTT Disable"), DbChnInterface::RCHN_PTT_DISABLE);
    m_cIOChanRelayCbx->InsertSorted(QStringLiteral("PTT Enable"), DbChnInterface::RCHN_PTT_ENABLE);
    m_bFilling = false;
}

// Logs and returns without stopping anything, so the caller must still leave or cope with the
// missing object itself.
void DlgRChanGenConfig::Verify(const char* what) const
{
    syserr_print(__FILE__, __LINE__, 4, "DlgRChanGenConfig: verify(%s) failure", what);
}

DbChannel* DlgRChanGenConfig::Channel() const
{
    return m_view.CurrentChannel();
}

ResourceModel* DlgRChanGenConfig::Resources() const
{
    return m_view.EditResources();
}

namespace {

// Returns a pointer into the channel record, not a copy, so writes through it change the channel.
// It is null only when the channel is null.
DbChnInterface* InterfaceOf(DbChannel* channel, bool main)
{
    if (!channel)
        return nullptr;
    return main ? &channel->m_MainInterface : &channel->m_AltInterface;
}

}  // namespace

// The TX/RX page comes first because its choice may not have been stored yet. A negative answer or
// a missing page falls back to the channel's own mode, and without a channel to analog.
int DlgRChanGenConfig::Mode() const
{
    if (const RChanPage* txRx = m_view.Page(RChanPageRole::TxRx)) {
        const int mode = txRx->Choice(RChanChoice::Mode);
        if (mode >= 0)
            return mode;
    }
    const DbChannel* channel = Channel();
    return channel ? channel->m_eMode : kModeAnalog;
}

// While the alternate interface is edited the page's choice is passed over and the main
// interface's stored method is used. Without a channel the result is 0.
int DlgRChanGenConfig::MainMethod() const
{
    // The main row's method may still wait on the Signaling page.
    if (const RChanPage* signal = m_view.Page(RChanPageRole::Signal); signal && m_bMain) {
        const int method = signal->Choice(RChanChoice::SignalingMethod);
        if (method >= 0)
            return method;
    }
    const DbChannel* channel = Channel();
    return channel ? channel->m_MainInterface.m_eSignalingMethod : 0;
}

// Reads the box rather than the record, so an access choice that is not yet saved already counts
// in the console and pager checks.
bool DlgRChanGenConfig::LocalShown() const
{
    return Key(*m_cAccessCbx) == DbChannel::RCHN_ACCESS_LOCAL;
}

// Adding counts as loading here, so MarkModified stays quiet for a new channel as well as while a
// stored one is being shown.
bool DlgRChanGenConfig::Loading() const
{
    return m_view.IsLoadingChannel() || m_view.IsAdding();
}

// The load path runs through the same handlers as the user's clicks, and they end here; the test
// keeps merely showing a channel from marking it as changed.
void DlgRChanGenConfig::MarkModified()
{
    if (Loading())
        return;
    const DbChannel* channel = Channel();
    m_view.MarkModified(true, channel ? ChannelName(*channel) : std::string());
}

int DlgRChanGenConfig::Ask(unsigned id, bool question) const
{
    // No icon and no time-out; a box that the program closes counts as No.
    return ZormFrame::Services().ShowMessageBoxFromId(id, question ? MB_YESNO : MB_OK, IDCANCEL);
}

int DlgRChanGenConfig::SelectedShelfRow() const
{
    return m_cPeripheralGrid->GetSelectedSlot();
}

// Clears the whole shelf before selecting, so at most one slot stays selected. A row outside 1 to
// 3, such as 0, leaves none. The previous m_bFilling value is put back because a caller may
// already be filling.
void DlgRChanGenConfig::SelectShelfRow(int row)
{
    const bool filling = m_bFilling;
    m_bFilling = true;
    for (int each = 0; each < m_cPeripheralGrid->Rows(); ++each)
        m_cPeripheralGrid->SelectSlot(each, false);
    if (row >= 1 && row <= 3)
        m_cPeripheralGrid->SelectSlot(row, true);
    m_bFilling = filling;
}

bool DlgRChanGenConfig::event(QEvent* event)
{
    // The shelf tells its parent of every selection: the user's click runs the slot handler, the
    // page's own selections do not.
    if (const WindowMessageEvent* message = WindowMessageEvent::From(event);
        message && message->Message() == WM_USER_SLOT_SELECTED) {
        if (!m_bFilling)
            OnShelfClick();
        return true;
    }
    return EditorPage::event(event);
}

// Without a current channel the earlier choice is kept. Nothing is shown until LoadInterface runs.
void DlgRChanGenConfig::SelectInterface(bool main)
{
    if (!Channel())
        return;
    m_bMain = main;
}

// The caller owns the copy, and edits to it reach the channel only through SetInterface. The
// result is null when there is no channel.
std::unique_ptr<DbChnInterface> DlgRChanGenConfig::GetInterfaceCopy() const
{
    const DbChnInterface* face = InterfaceOf(Channel(), m_bMain);
    if (!face) {
        Verify("m_pDbChnInt != NULL");
        return nullptr;
    }
    return std::make_unique<DbChnInterface>(*face);
}

// Overwrites the whole record of the interface chosen by m_bMain, so the argument should start
// from GetInterfaceCopy or the fields it does not set are lost.
void DlgRChanGenConfig::SetInterface(const DbChnInterface& face)
{
    if (DbChnInterface* own = InterfaceOf(Channel(), m_bMain))
        *own = face;
}

void DlgRChanGenConfig::SetMainStandbyButton(bool edit, bool enabled)
{
    m_cAddMainStandbyBtn->setText(QString::fromLatin1(edit ? "Edit " : "Add ") + QString::fromLatin1(kMainStandbyText));
    m_cAddMainStandbyBtn->setEnabled(enabled);
}

// Console list -----------------------------------------------------------------------------------

void DlgRChanGenConfig::BuildConsoleList()
{
    // Refills the console box by the rules in rchan_config_rules and picks an entry, without
    // running OnConsoleChanged. RefreshConsole calls this and then carries the choice on to the
    // shelf.
    DbChannel* channel = Channel();
    if (!channel) {
        Verify("m_pFVRChanGen->m_pCurRChan != NULL");
        return;
    }
    ResourceModel* resources = Resources();
    if (!m_pCslsArDb) {
        Verify("m_pCslsArDb != NULL");
        return;
    }
    if (!resources)
        return;
    const DbChnInterface& face = *InterfaceOf(channel, m_bMain);
    // The rules get access twice: localShown is what the box says now, channelLocal is what the
    // record holds.
    ConsoleListInputs in;
    in.mode = Mode();
    in.mainEdited = m_bMain;
    in.mainMethod = MainMethod();
    in.currentConsole = face.m_byConsole;
    in.mainConsole = channel->m_MainInterface.m_byConsole;
    in.localShown = LocalShown();
    in.channelLocal = channel->m_byAccess == DbChannel::RCHN_ACCESS_LOCAL;
    in.singleFrequency = channel->IsSingleFrequency();
    // The leading :: is needed because the member function of the same name would otherwise hide
    // the free one.
    const ConsoleListResult result = ::BuildConsoleList(in, *m_pCslsArDb, *resources);
    m_bFilling = true;
    m_cConsoleCbx->clear();
    // Each entry carries the console index as its key, so the sorted order of the names does not
    // matter to code that reads the box.
    for (const int console : result.consoles)
        if (m_cConsoleCbx->InsertSorted(
                QString::fromStdString(RightTrimmed((*m_pCslsArDb)[static_cast<std::uint32_t>(console)].m_strName.GetCString())),
                static_cast<std::uint32_t>(console)) == -1)
            syserr_print(__FILE__, __LINE__, 4, "DlgRChanGenConfig: Assertion failure: %s",
                         "m_cConsoleCbx.InsertItem(strName, iCsleIndex) != -1");
    m_bFilling = false;
    // The record and the TX/RX page are both set before the view is told, since Mode() reads one
    // or the other.
    if (result.switchToDigital) {
        channel->m_eMode = DbChannel::kModeDigital;
        if (RChanPage* txRx = m_view.Page(RChanPageRole::TxRx)) {
            txRx->Select(RChanChoice::Mode, DbChannel::kModeDigital);
            m_view.OnTxRxModeChanged();
        }
    }
    // A negative selected means the rules named no console, so the first entry is taken; with an
    // empty list the box stays without a choice.
    m_bFilling = true;
    if (result.selected >= 0)
        SelectKey(*m_cConsoleCbx, result.selected);
    else if (m_cConsoleCbx->count() > 0)
        m_cConsoleCbx->setCurrentIndex(0);
    m_bFilling = false;
    m_iPrevConsole = Key(*m_cConsoleCbx);
}

void DlgRChanGenConfig::RefreshConsole()
{
    // Rebuilds the console list, shows the interface's console and, if that worked, runs
    // OnConsoleChanged to refresh the shelf, circuits and buttons below it.
    DbChnInterface* face = InterfaceOf(Channel(), m_bMain);
    if (!face) {
        Verify("m_pDbChnInt != NULL");
        return;
    }
    BuildConsoleList();
    int show = face->m_byConsole;
    // An interface without a place (console 255) takes the console that BuildConsoleList picked.
    // If that is 3, OnConsoleChanged sees 3 differ from 255 and, unless it refuses, writes 3 to
    // the record.
    if (show == 255)
        show = Key(*m_cConsoleCbx);
    m_bFilling = true;
    // The rules may have left the interface's present console out of the list. It is added back so
    // that the current place can still be shown, provided the index exists in the console table.
    if (show >= 0 && show < kConsoles && m_cConsoleCbx->FindItemData(static_cast<std::uint32_t>(show)) < 0 &&
        m_pCslsArDb && static_cast<std::uint32_t>(show) < m_pCslsArDb->GetNumOfObjs())
        m_cConsoleCbx->InsertSorted(
            QString::fromStdString(RightTrimmed((*m_pCslsArDb)[static_cast<std::uint32_t>(show)].m_strName.GetCString())),
            static_cast<std::uint32_t>(show));
    SelectKey(*m_cConsoleCbx, show);
    m_bFilling = false;
    // If the console could not be selected, the console, shelf and circuit controls are switched
    // off together, as the lower two depend on the first.
    const bool shown = show >= 0 && Key(*m_cConsoleCbx) == show;
    for (QWidget* control : std::initializer_list<QWidget*>{m_cConsoleCbx, m_cPeripheralGrid, m_cRadioCircuitCbx})
        control->setEnabled(shown);
    if (shown)
        OnConsoleChanged();
    m_iPrevConsole = Key(*m_cConsoleCbx);
}

// Undoes a declined console choice. The question comes before any release, so the record still
// holds the old place and only the controls need to go back; OnShelfClick then refills the
// circuits.
void DlgRChanGenConfig::RestoreConsole()
{
    m_bFilling = true;
    SelectKey(*m_cConsoleCbx, m_iPrevConsole);
    m_bFilling = false;
    OnShelfClick();
}

// Runs for a user's choice and for each refresh. On the stored console it only brings flags and
// buttons up to date; on another it asks or refuses first, then releases the old place, writes the
// new console and rebuilds the shelf.
void DlgRChanGenConfig::OnConsoleChanged()
{
    DbChannel* channel = Channel();
    DbChnInterface* face = InterfaceOf(channel, m_bMain);
    const int console = Key(*m_cConsoleCbx);
    if (console < 0 || console >= kConsoles || !face)
        return;
    ResourceModel* resources = Resources();
    const int method = MainMethod();
    const bool pair = channel->m_eStandbyMode == kPair;
    // Only a move of the main interface of a pair is questioned, and only when the new console has
    // no circuit for the current method.
    if (console != face->m_byConsole && m_bMain && pair && resources && !resources->HasCircuitForMode(console, method)) {
        if (Ask(kConsolePairQuestionId, true) != IDYES) {
            RestoreConsole();
            return;
        }
        // The deletion of the alternate interface is only requested here. The shelf and circuit
        // handlers look at this marker and do not ask again.
        m_view.Markers().deleteAltRequested = true;
    }
    // The Signaling page's repeat disable relay button: "Edit " while the interface keeps its
    // relay on this console, "Add " once a move released it.
    bool relayEdit = false;
    // A port of 255 means that no input or relay is assigned. Each refresh sets the two used flags
    // for ports that are assigned, and SaveData derives the voice encryption flag from them.
    if (console == face->m_byConsole) {
        if (face->m_EncryptOpto.m_byPort != 255)
            face->m_bEncryptOptoUsed = 1;
        if (face->m_EncryptRelay.m_byPort != 255)
            face->m_bEncryptRelayUsed = 1;
        relayEdit = face->m_RepeatDisableRelay.m_byPort != 255;
    } else {
        // Shows the reason and puts the previous console back in the box. The record has not been
        // touched at this point, so the shelf still fits it.
        const auto refuse = [this](unsigned id) {
            Ask(id, false);
            if (m_iPrevConsole < 0) {
                Verify("m_iPrevConsole >= 0");
                return;
            }
            m_bFilling = true;
            SelectKey(*m_cConsoleCbx, m_iPrevConsole);
            m_bFilling = false;
        };
        // A local channel keeps both interfaces on one console. With the main interface edited,
        // any move is therefore refused; with the alternate edited, a move onto the main
        // interface's console passes.
        if (LocalShown() && pair && console != channel->m_MainInterface.m_byConsole) {
            refuse(kLocalPairRefusalId);
            return;
        }
        // A local channel may not go to a console for which SteeringPagerConsole finds a match.
        // The console table is fetched anew here rather than taken from the copy made in the
        // constructor.
        if (LocalShown()) {
            const CZORMWinDoc* doc = ZormFrame::Doc();
            const std::unique_ptr<DbRArray<DbConsole>> consoles = doc ? doc->GetConsoles(1) : nullptr;
            if (consoles && SteeringPagerConsole(*consoles, m_view.SelectedChannel(), console) >= 0) {
                refuse(kPagerSteeringRefusalId);
                return;
            }
        }
        m_iPrevConsole = console;
        // What the interface holds must be given back while the record still names the old
        // console, because the circuit release below reads its place from that record.
        m_view.ReleaseVoiceEncryptionIO();
        m_view.ReleaseChannelRelay();
        if (resources && ValidPlace(face->m_byConsole, face->m_byPosition, face->m_byCircuit)) {
            // Analog mode books a radio circuit and the other modes an audio port, so the release
            // has to match the mode.
            if (Mode() == kModeAnalog)
                resources->ReleaseRadioCircuit(face->m_byConsole, face->m_byPosition, face->m_byCircuit);
            else
                resources->ReleaseAudioPort(face->m_byConsole, face->m_byPosition, face->m_byCircuit);
        }
        // Position and circuit belong to the old console, so they become unset (255) until
        // SaveData stores the new choice from the shelf and the circuit box.
        face->m_byPosition = face->m_byCircuit = 255;
        face->m_byConsole = static_cast<std::uint8_t>(console);
        m_view.SetConsoleChanged();
        // Must follow the write above, as it compares the consoles of the main and alternate
        // interfaces.
        UpdateAccessEnabling();
    }
    UpdateVoiceEncryptionButton(method, console, true);
    if (RChanPage* signal = m_view.Page(RChanPageRole::Signal))
        signal->Select(RChanChoice::RelayButtonEdit, relayEdit ? 1 : 0);
    RebuildShelf(console);
}

// Draws the three peripheral slots of a console, chooses one and passes it to OnShelfClick, which
// fills the circuits. The record is read but not changed.
void DlgRChanGenConfig::RebuildShelf(int console)
{
    DbChannel* channel = Channel();
    if (!channel) {
        Verify("uninitialized variable (iValue)");
        return;
    }
    const DbChnInterface& face = *InterfaceOf(channel, m_bMain);
    ResourceModel* resources = Resources();
    if (!m_pCslsArDb || !resources || console < 0 || static_cast<std::uint32_t>(console) >= m_pCslsArDb->GetNumOfObjs())
        return;
    ShelfInputs in;
    in.console = console;
    in.mode = Mode();
    in.mainEdited = m_bMain;
    in.mainMethod = MainMethod();
    in.interfacePosition = face.m_byPosition;
    in.standbyMode = channel->m_eStandbyMode;
    in.altDeletionConfirmed = m_view.Markers().deleteAltRequested;
    const ShelfDecision decision = DecideShelf(in, (*m_pCslsArDb)[static_cast<std::uint32_t>(console)], *resources);
    m_bFilling = true;
    for (int position = 1; position <= 3; ++position) {
        // Rows run opposite to positions: position 1 is row 3, position 2 is row 2 and position 3
        // is row 1. The same 4 - x converts in both directions.
        const int row = 4 - position;
        const ShelfSlot& slot = decision.vikSlots[static_cast<std::size_t>(position - 1)];
        m_cPeripheralGrid->SelectSlot(row, false);
        m_cPeripheralGrid->SetSlotEnabled(row, true);
        const QString text = slot.vik ? QString::fromLatin1(slot.dual ? kDualVikText : kVikText) : QString();
        m_cPeripheralGrid->SetSlot(row, text, slot.vik ? DbPeripheral::kTypeVik : DbPeripheral::kTypeEmpty,
                                   slot.vik && slot.usable);
    }
    m_bFilling = false;
    // The interface keeps its own slot if a usable VIK is there; otherwise the default position is
    // taken. With own position 255 and default 2 the row is 2, and with no default it stays 0,
    // which selects nothing.
    const int own = face.m_byPosition;
    int row = 0;
    if (own >= 1 && own <= 3 && decision.vikSlots[static_cast<std::size_t>(own - 1)].vik &&
        decision.vikSlots[static_cast<std::size_t>(own - 1)].usable)
        row = 4 - own;
    else if (decision.defaultPosition != 0)
        row = 4 - decision.defaultPosition;
    SelectShelfRow(row);
    // Remembered before OnShelfClick runs, since that method returns to this row if the user
    // declines its question.
    m_iPrevPeripheralRow = row;
    m_cPeripheralGrid->update();
    MarkModified();
    OnShelfClick();
}

// Handles a slot selection from the user and from RebuildShelf alike: it may ask about the pair,
// then refills the circuit list and brings the wires box up to date.
void DlgRChanGenConfig::OnShelfClick()
{
    const int row = SelectedShelfRow();
    if (row >= 1 && row <= 3 && m_cPeripheralGrid->IsSlotUsed(row)) {
        const int console = Key(*m_cConsoleCbx);
        const int position = 4 - row;
        if (console < 0 || console >= kConsoles) {
            m_cPeripheralGrid->SelectSlot(row, false);
            m_bFilling = true;
            m_cRadioCircuitCbx->clear();
            m_bFilling = false;
        } else {
            DbChannel* channel = Channel();
            DbChnInterface* face = InterfaceOf(channel, m_bMain);
            ResourceModel* resources = Resources();
            if (!face) {
                Verify("m_pDbChnInt != NULL");
                return;
            }
            bool passed = true;
            // Asks when the main interface of a pair goes to another slot whose VIK has no circuit
            // for the method, unless the removal of the alternate was already agreed to.
            if (!m_view.Markers().deleteAltRequested && position != face->m_byPosition && m_bMain &&
                channel->m_eStandbyMode == kPair && resources &&
                !resources->HasCircuitForModeOnVik(console, position, MainMethod())) {
                if (Ask(kPeripheralPairQuestionId, true) != IDYES) {
                    // On No the earlier row is selected again and FillCircuits is skipped, so the
                    // circuit list still belongs to that row.
                    SelectShelfRow(m_iPrevPeripheralRow);
                    passed = false;
                } else {
                    m_view.Markers().deleteAltRequested = true;
                }
            }
            if (passed)
                FillCircuits(console, position);
        }
        // Read back from the shelf rather than taken from row, because a declined question has
        // moved the selection.
        m_iPrevPeripheralRow = SelectedShelfRow();
        MarkModified();
    } else if (row < 0) {
        // No usable slot: no circuit of another place stays on offer.
        m_bFilling = true;
        m_cRadioCircuitCbx->clear();
        m_bFilling = false;
    }
    // The six-wire entries depend on the circuit just filled in, so this follows FillCircuits. If
    // the wires box has no choice afterwards, four-wire half duplex is selected, also outside
    // analog mode, which is why callers set their own wires value later.
    UpdateSixWire();
    if (Key(*m_cNumOfWiresCbx) < 0) {
        m_bFilling = true;
        SelectKey(*m_cNumOfWiresCbx, DbChnInterface::FourWireHalfDuplex);
        m_bFilling = false;
    }
}

// Offers the circuits that the rules allow at this place and selects their pick, or nothing if
// that is negative. The signaling methods are refilled at the end because the Signaling page can
// ask for the new circuit through Choice.
void DlgRChanGenConfig::FillCircuits(int console, int position)
{
    DbChannel* channel = Channel();
    const DbChnInterface* face = InterfaceOf(channel, m_bMain);
    ResourceModel* resources = Resources();
    if (!face || !resources)
        return;
    CircuitInputs in;
    in.console = console;
    in.position = position;
    in.mode = Mode();
    in.mainEdited = m_bMain;
    in.mainMethod = MainMethod();
    in.standbyMode = channel->m_eStandbyMode;
    in.interfaceConsole = face->m_byConsole;
    in.interfacePosition = face->m_byPosition;
    in.interfaceCircuit = face->m_byCircuit;
    const CircuitChoices choices = DecideCircuits(in, *resources);
    m_bFilling = true;
    m_cRadioCircuitCbx->clear();
    // Circuits count from 0 in the records and from 1 on screen, so key 0 is shown as "1" and key
    // 11 as "12".
    for (const int n : choices.numbers)
        m_cRadioCircuitCbx->InsertSorted(QString::number(n + 1), static_cast<std::uint32_t>(n));
    SelectKey(*m_cRadioCircuitCbx, choices.selected);
    m_bFilling = false;
    m_iPrevRadioCircuit = Key(*m_cRadioCircuitCbx);
    RefillSignalingMethods();
}

// Lets other pages read choices that are not stored yet. A result of -1 means nothing is selected
// or the choice is not kept on this page.
int DlgRChanGenConfig::Choice(RChanChoice which) const
{
    switch (which) {
    case RChanChoice::Console:
        return Key(*m_cConsoleCbx);
    case RChanChoice::VikPosition: {
        const int row = SelectedShelfRow();
        return row >= 1 && row <= 3 ? 4 - row : -1;
    }
    case RChanChoice::RadioCircuit:
        return Key(*m_cRadioCircuitCbx);
    case RChanChoice::Wires:
        return Key(*m_cNumOfWiresCbx);
    default:
        return -1;
    }
}

void DlgRChanGenConfig::RefillSignalingMethods()
{
    if (RChanPage* signal = m_view.Page(RChanPageRole::Signal))
        signal->RefillMethods();
}

void DlgRChanGenConfig::UpdateSixWire()
{
    if (!m_pCslsArDb) {
        Verify("m_pCslsArDb != NULL");
        return;
    }
    // With no slot selected the row is below 1, so the position becomes 4 or more (row 0 gives 4,
    // row -1 gives 5) and the range test below rejects it.
    const int position = 4 - SelectedShelfRow();
    const int console = Key(*m_cConsoleCbx);
    const DbChannel* channel = Channel();
    if (console < 0 || console >= kConsoles || position < 1 || position > 3 || !channel ||
        static_cast<std::uint32_t>(console) >= m_pCslsArDb->GetNumOfObjs())
        return;
    const DbConsole& entry = (*m_pCslsArDb)[static_cast<std::uint32_t>(console)];
    if (static_cast<std::uint32_t>(position) >= entry.m_PeripheralAr.GetNumOfObjs())
        return;
    // No circuit chosen (none is free on the VIK): no six-wire service to offer.
    const int circuit = Key(*m_cRadioCircuitCbx);
    bool six = false;
    if (circuit >= 0) {
        const std::unique_ptr<DbRArray<DbChannel>> channels = m_view.CopyChannelTable();
        bool unhandled = false;
        six = OffersSixWire(entry.m_PeripheralAr[static_cast<std::uint32_t>(position)], circuit, *channel,
                            channels.get(), &unhandled);
        // Leaves the wires list as it is when the rules cannot place the circuit. The logged value
        // counts groups of three circuits: circuit 7 gives 7 / 3 + 1 = 3.
        if (unhandled) {
            syserr_print(__FILE__, __LINE__, 4, "DlgRChanGenConfig: Unhandled case Value=%d", circuit / 3 + 1);
            return;
        }
    }
    m_bFilling = true;
    for (const int wires : {DbChnInterface::SixWireHalfDuplex, DbChnInterface::SixWireFullDuplex})
        EnsureItem(*m_cNumOfWiresCbx, QString::fromLatin1(WiresText(wires)), wires, six);
    m_bFilling = false;
}

// The circuit is not written to the record here; SaveData does that. This method asks about the
// pair if needed and refreshes what depends on the circuit.
void DlgRChanGenConfig::OnCircuitChanged()
{
    DbChannel* channel = Channel();
    DbChnInterface* face = InterfaceOf(channel, m_bMain);
    ResourceModel* resources = Resources();
    if (!channel || !resources || !face) {
        Verify(!channel ? "m_pFVRChanGen->m_pCurRChan != NULL"
                        : !resources ? "m_pFVRChanGen->m_pResourceManagement != NULL" : "m_pDbChnInt != NULL");
        return;
    }
    const int row = SelectedShelfRow();
    const int console = Key(*m_cConsoleCbx);
    if (row < 1 || row > 3 || !m_cPeripheralGrid->IsSlotUsed(row) || console < 0 || console >= kConsoles)
        return;
    const int circuit = Key(*m_cRadioCircuitCbx);
    // A circuit that cannot serve the method on this VIK would leave the pair without a valid main
    // place, so the user has to agree to give up the alternate interface first.
    if (!m_view.Markers().deleteAltRequested && circuit != face->m_byCircuit && m_bMain &&
        channel->m_eStandbyMode == kPair && !resources->IsCircuitUsableForMode(console, 4 - row, circuit, MainMethod())) {
        if (Ask(kCircuitPairQuestionId, true) != IDYES) {
            // The signaling methods are refilled after the old circuit is back in the box, so that
            // they match it.
            m_bFilling = true;
            SelectKey(*m_cRadioCircuitCbx, m_iPrevRadioCircuit);
            m_bFilling = false;
            RefillSignalingMethods();
            return;
        }
        m_view.Markers().deleteAltRequested = true;
    }
    UpdateSixWire();
    // While a channel is loading or being added, neither the methods nor the modified mark are
    // touched from here.
    if (!Loading()) {
        RefillSignalingMethods();
        MarkModified();
    }
    // Kept as the circuit to return to if the next choice is declined.
    m_iPrevRadioCircuit = Key(*m_cRadioCircuitCbx);
}

// Access, outputs, wires, name --------------------------------------------------------------------

void DlgRChanGenConfig::OnAccessChanged()
{
    // The new access stays in the box until SaveData. Local is refused and set back to Shareable
    // when SteeringPagerConsole finds a match for this channel and console.
    const int index = m_view.SelectedChannel();
    if (index < 0 || index >= static_cast<int>(DbChannel::MAX_NUM_CHANNELS)) {
        Verify("(iChnIndex >= 0) && (iChnIndex < MAX_NUM_CHANNELS)");
        return;
    }
    if (LocalShown()) {
        const CZORMWinDoc* doc = ZormFrame::Doc();
        const std::unique_ptr<DbRArray<DbConsole>> consoles = doc ? doc->GetConsoles(1) : nullptr;
        if (consoles && SteeringPagerConsole(*consoles, index, Key(*m_cConsoleCbx)) >= 0) {
            Ask(kPagerSteeringRefusalId, false);
            m_bFilling = true;
            SelectKey(*m_cAccessCbx, DbChannel::RCHN_ACCESS_SHARE);
            m_bFilling = false;
            UpdateAccessEnabling();
            return;
        }
    }
    MarkModified();
    UpdateAccessEnabling();
}

// Decides whether access may be changed: never from the alternate interface, and not for a
// single-frequency channel or in mixed mode. It may also put the box back to Shareable.
void DlgRChanGenConfig::UpdateAccessEnabling()
{
    const DbChannel* channel = Channel();
    if (!m_bMain || !channel) {
        m_cAccessCbx->setEnabled(false);
        return;
    }
    const bool blocked = channel->IsSingleFrequency() || Mode() == kModeMixed;
    // A pair on two consoles, say main on 2 and alternate on 5, cannot be local, so Shareable is
    // kept and the box is locked.
    const bool apart = channel->m_eStandbyMode == kPair &&
                       channel->m_MainInterface.m_byConsole != channel->m_AltInterface.m_byConsole;
    if (!LocalShown()) {
        m_cAccessCbx->setEnabled(!blocked && !apart);
        return;
    }
    const CZORMWinDoc* doc = ZormFrame::Doc();
    const DbEArray<DbNetAudioTs>* timeslots = m_view.Timeslots();
    // Going from Local to Shareable makes SaveData add a network audio timeslot. With the table
    // full there is none to add, so the box stays locked on Local.
    if (doc && timeslots && doc->IsNetAudioTsFull(*timeslots)) {
        m_cAccessCbx->setEnabled(false);
    } else if (apart) {
        m_bFilling = true;
        SelectKey(*m_cAccessCbx, DbChannel::RCHN_ACCESS_SHARE);
        m_bFilling = false;
        m_cAccessCbx->setEnabled(false);
    } else {
        m_cAccessCbx->setEnabled(!blocked);
    }
}

// Fills both auxiliary lists with the outputs the rules allow. Keys are the output index plus one,
// so output 0 has key 1 and does not clash with None.
void DlgRChanGenConfig::FillAuxLists()
{
    m_bFilling = true;
    for (ExCComboBox* list : {m_cIOAux1Cbx, m_cIOAux2Cbx}) {
        list->clear();
        list->InsertSorted(QStringLiteral("None"), 0);
    }
    // The remembered choices refer to the old lists, so they are cleared together with them.
    m_wIndexSelectedAuxIO1 = m_wIndexSelectedAuxIO2 = 0;
    const DbChannel* channel = Channel();
    const std::unique_ptr<DbRArray<DbChannel>> channels = m_view.CopyChannelTable();
    if (channel && channels && m_pOutputArDb) {
        const AuxOutputLists lists = BuildAuxOutputLists(*m_pOutputArDb, *channels, *channel);
        const auto fill = [this](ExCComboBox& list, const std::vector<int>& outputs) {
            for (const int i : outputs)
                list.InsertSorted(QString::fromStdString(RightTrimmed(
                                      (*m_pOutputArDb)[static_cast<std::uint32_t>(i)].m_strOutputName.GetCString())),
                                  static_cast<std::uint32_t>(i + 1));
        };
        fill(*m_cIOAux1Cbx, lists.first);
        fill(*m_cIOAux2Cbx, lists.second);
    }
    m_bFilling = false;
}

void DlgRChanGenConfig::OnAux1Changed()
{
    OnAuxChanged(true);
}

void DlgRChanGenConfig::OnAux2Changed()
{
    OnAuxChanged(false);
}

// Keeps an output from being chosen in both lists. If the first list goes from key 5 to key 9, key
// 5 returns to the second list, key 9 is taken out of it, and 9 is remembered.
void DlgRChanGenConfig::OnAuxChanged(bool first)
{
    ExCComboBox& mine = first ? *m_cIOAux1Cbx : *m_cIOAux2Cbx;
    ExCComboBox& other = first ? *m_cIOAux2Cbx : *m_cIOAux1Cbx;
    std::uint16_t& memory = first ? m_wIndexSelectedAuxIO1 : m_wIndexSelectedAuxIO2;
    const int chosen = Key(mine);
    const int previous = memory;
    m_bFilling = true;
    // The search prevents a double entry. It matters after None was chosen, because the memory
    // then still names an output that has already been handed back.
    if (previous >= 1 && previous <= kOutputs && other.FindItemData(static_cast<std::uint32_t>(previous)) < 0) {
        if (!m_pOutputArDb || static_cast<std::uint32_t>(previous - 1) >= m_pOutputArDb->GetNumOfObjs())
            Verify("m_pOutputArDb != NULL");
        else
            other.InsertSorted(QString::fromStdString(RightTrimmed(
                                   (*m_pOutputArDb)[static_cast<std::uint32_t>(previous - 1)].m_strOutputName.GetCString())),
                               static_cast<std::uint32_t>(previous));
    }
    // None (key 0) has to stay in both lists, so it is never removed from the other one.
    if (chosen > 0) {
        other.DeleteItem(static_cast<std::uint32_t>(chosen), true);
        memory = static_cast<std::uint16_t>(chosen);
    }
    m_bFilling = false;
    MarkModified();
}

// Another wiring gives up the main/standby relays at once, before any save, and the button returns
// to "Add". The wires value itself is stored by SaveData.
void DlgRChanGenConfig::OnWiresChanged()
{
    const DbChnInterface* face = InterfaceOf(Channel(), m_bMain);
    const int wires = Key(*m_cNumOfWiresCbx);
    // Choosing the stored wiring again does nothing, unless the page already has changes pending;
    // then the relays are released all the same.
    if (!face || wires < 0 || (wires == face->m_eNumOfWires && !m_bChanged))
        return;
    m_view.ReleaseMainStandbyRelays();
    m_cAddMainStandbyBtn->setText(QStringLiteral("Add ") + QString::fromLatin1(kMainStandbyText));
    RefillSignalingMethods();
    MarkModified();
}

// Copies the name into the channel list while the user types and tells the view whether the page
// is valid. The record keeps its old name until SaveData.
void DlgRChanGenConfig::OnNameChanged()
{
    const DbChannel* channel = Channel();
    ExCMSFlexGrid& grid = m_view.ChannelList();
    const int row = grid.Row();
    // The box is disabled while the alternate interface is shown, so in that case the list is left
    // alone.
    if (m_cNameEdit->isEnabled() && channel && row >= grid.FixedRows() && row < grid.Rows()) {
        const QString name = QString::fromStdString(RightTrimmed(m_cNameEdit->text().toStdString()));
        grid.SetTextMatrix(row, 0, name);
        // A paired channel has two neighbouring rows with the same row data, one for each
        // interface, and both show the name.
        if (channel->m_eStandbyMode == kPair && row + 1 < grid.Rows() && grid.RowData(row + 1) == grid.RowData(row))
            grid.SetTextMatrix(row + 1, 0, name);
        grid.update();
        MarkModified();
    }
    m_view.SetPageEditable(*this, IsValid());
}

void DlgRChanGenConfig::OnNameEditDone()
{
    const DbChannel* channel = Channel();
    ExCMSFlexGrid& grid = m_view.ChannelList();
    const int row = grid.Row();
    if (!channel || channel->m_eStandbyMode != kPair || row < grid.FixedRows() || row + 1 >= grid.Rows() ||
        grid.RowData(row + 1) != grid.RowData(row))
        return;
    grid.SetTextMatrix(row + 1, 0, m_cNameEdit->text());
    grid.update();
}

// The name has to pass the edit box's own check and must not belong to another channel.
// InvalidReason makes the same two tests in the same order, so keep the two methods in step.
bool DlgRChanGenConfig::IsValid() const
{
    return m_cNameEdit->IsValid() && !m_view.IsNameDuplicate(m_cNameEdit->text().toStdString());
}

std::string DlgRChanGenConfig::InvalidReason() const
{
    if (!m_cNameEdit->IsValid())
        return "The radio channel needs a name.";
    const std::string name = m_cNameEdit->text().toStdString();
    if (m_view.IsNameDuplicate(name))
        return "Another radio channel is already named \"" + name + "\": give this one a name of its own.";
    return {};
}

QLineEdit* DlgRChanGenConfig::NameEdit()
{
    return m_cNameEdit;
}

// The name box is disabled for the alternate interface, so entry then goes to the console list
// instead.
QWidget* DlgRChanGenConfig::EntryControl()
{
    return m_cNameEdit->isEnabled() ? static_cast<QWidget*>(m_cNameEdit) : m_cConsoleCbx;
}

// Load, enabling, cascades -------------------------------------------------------------------------

void DlgRChanGenConfig::Load(const DbChannel& /*channel*/, int /*channelIndex*/)
{
    // The arguments are not needed: LoadInterface reads the view's current channel, which must be
    // set before this call.
    LoadInterface(m_bMain);
}

// The argument only steers which controls are enabled; the record shown is picked by m_bMain.
// Callers therefore run SelectInterface first or pass m_bMain.
void DlgRChanGenConfig::LoadInterface(bool main)
{
    DbChannel* channel = Channel();
    DbChnInterface* face = InterfaceOf(channel, m_bMain);
    if (!channel || !face)
        return;
    const int method = face->m_eSignalingMethod;
    const int standby = channel->m_eStandbyMode;
    const bool relayStandby = standby == DbChannel::kStandbyAudioRelays || standby == DbChannel::kStandbyControlRelays;
    ResourceModel* resources = Resources();
    if (main) {
        m_cDiffBaseStationChk->setEnabled(standby == kPair && method != kVexa);
        for (QWidget* control : std::initializer_list<QWidget*>{m_cNameEdit, m_cAccessCbx, m_cIOAux1Cbx, m_cIOAux2Cbx})
            control->setEnabled(true);
        // The button says "Edit" only when relays are already in use for standby. Otherwise adding
        // needs a pair or at least two free relays, and it is not offered for this method.
        if (method == kMobile)
            SetMainStandbyButton(false, false);
        else if (relayStandby)
            SetMainStandbyButton(true, true);
        else
            SetMainStandbyButton(false, standby == kPair || (resources && resources->HasFreeIORelays(2)));
    } else {
        m_cDiffBaseStationChk->setEnabled(method != kVexa);
        for (QWidget* control : std::initializer_list<QWidget*>{m_cNameEdit, m_cAccessCbx, m_cIOAux1Cbx, m_cIOAux2Cbx})
            control->setEnabled(false);
        SetMainStandbyButton(false, false);
    }
    m_bFilling = true;
    m_cNameEdit->setText(QString::fromStdString(ChannelName(*channel)));
    m_bFilling = false;
    // Called outside the filling section because setText does not emit textEdited. It brings the
    // channel list and the page's validity up to date.
    OnNameChanged();
    m_bFilling = true;
    SelectKey(*m_cAccessCbx, channel->m_byAccess == DbChannel::RCHN_ACCESS_LOCAL ? 1 : 0);
    m_bFilling = false;
    UpdateAccessEnabling();

    // The sequence is fixed: fill both lists, select the first auxiliary, let OnAuxChanged take it
    // out of the second list, then select the second. An output missing from its list is shown as
    // None.
    FillAuxLists();
    m_bFilling = true;
    const int aux1 = channel->m_bAuxIO1Used ? channel->m_wAuxIO1Index + 1 : 0;
    SelectKey(*m_cIOAux1Cbx, m_cIOAux1Cbx->FindItemData(static_cast<std::uint32_t>(aux1)) >= 0 ? aux1 : 0);
    m_bFilling = false;
    OnAuxChanged(true);
    m_bFilling = true;
    const int aux2 = channel->m_bAuxIO2Used ? channel->m_wAuxIO2Index + 1 : 0;
    SelectKey(*m_cIOAux2Cbx, m_cIOAux2Cbx->FindItemData(static_cast<std::uint32_t>(aux2)) >= 0 ? aux2 : 0);
    m_bFilling = false;
    OnAuxChanged(false);

    m_bFilling = true;
    // The cross-muted entry comes and goes with the method, and this must be settled before the
    // stored value can be selected.
    EnsureItem(*m_cParallelUnitCbx, QString::fromLatin1(ParallelUnitText(2)), DbChnInterface::CrossMutedRCU,
               method != kMobile && method != kVexa);
    SelectKey(*m_cParallelUnitCbx, face->m_eParallelUnit);
    m_bFilling = false;
    // The console list follows the mode of the TX/RX page, or of the channel while there is none.
    RefreshConsole();

    // The wires are selected after RefreshConsole for two reasons: UpdateSixWire has by then added
    // the six-wire entries a stored value may need, and OnShelfClick may have put a default into
    // an empty box, which has to be overridden.
    m_bFilling = true;
    // A two-wire interface shows its wiring whenever its method allows two wires.
    if (method != kMobile && method != kPelmo && method != kVexa)
        EnsureItem(*m_cNumOfWiresCbx, QString::fromLatin1(WiresText(0)), DbChnInterface::TwoWire, true);
    SelectKey(*m_cNumOfWiresCbx, Mode() != kModeAnalog ? -1 : face->m_eNumOfWires);
    SelectKey(*m_cIOChanRelayCbx, face->m_byChannelRelay ? 1 : 0);
    m_bFilling = false;
    UpdateVoiceEncryptionButton(method, Key(*m_cConsoleCbx), true);
    // Within a pair this method always counts as a different base station, whatever the record
    // says; outside a pair the box is never ticked.
    m_cDiffBaseStationChk->setChecked(standby == kPair && (channel->m_bDiffBaseStation || method == kVexa));
}

// Switches the page on or off and, with clear set, also empties it. Without a selected channel the
// detail controls stay off even when enable is true.
void DlgRChanGenConfig::EnableDetails(bool enable, bool clear)
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_cConsoleCbx, m_cRadioCircuitCbx, m_cPeripheralGrid})
        control->setEnabled(enable);
    DbChannel* channel = Channel();
    DbChnInterface* face = InterfaceOf(channel, m_bMain);
    const std::initializer_list<QWidget*> details{m_cNameEdit,          m_cIOAux1Cbx,      m_cIOAux2Cbx,
                                                  m_cAccessCbx,         m_cDiffBaseStationChk, m_cIOChanRelayCbx,
                                                  m_cNumOfWiresCbx,     m_cParallelUnitCbx};
    bool edit = false;
    bool buttonEnabled = false;
    if (channel && face && m_view.SelectedChannel() >= 0) {
        const int method = face->m_eSignalingMethod;
        const int standby = channel->m_eStandbyMode;
        if (enable) {
            // Channel relay, wires and parallel unit apply to analog mode only, so the other modes
            // lock them.
            if (Mode() != kModeAnalog) {
                for (QWidget* control : std::initializer_list<QWidget*>{m_cIOChanRelayCbx, m_cNumOfWiresCbx, m_cParallelUnitCbx})
                    control->setEnabled(false);
            } else {
                m_cIOChanRelayCbx->setEnabled(true);
                m_cNumOfWiresCbx->setEnabled(method != kVexa);
                m_cParallelUnitCbx->setEnabled(
                    method != kVexa && !(method == kMobile && face->m_eConnection == DbChnInterface::kConnectionDirect));
            }
            if (m_bMain) {
                for (QWidget* control : std::initializer_list<QWidget*>{m_cNameEdit, m_cIOAux1Cbx, m_cIOAux2Cbx})
                    control->setEnabled(true);
                // Same conditions as in UpdateAccessEnabling, except that the access is taken from
                // the record here and not from the box.
                const bool apart = standby == kPair &&
                                   channel->m_MainInterface.m_byConsole != channel->m_AltInterface.m_byConsole;
                const CZORMWinDoc* doc = ZormFrame::Doc();
                const bool full = channel->m_byAccess == DbChannel::RCHN_ACCESS_LOCAL && doc && m_view.Timeslots() &&
                                  doc->IsNetAudioTsFull(*m_view.Timeslots());
                m_cAccessCbx->setEnabled(!apart && !full && !channel->IsSingleFrequency() && Mode() != kModeMixed);
                m_cDiffBaseStationChk->setEnabled(standby == kPair && method != kVexa);
            } else {
                m_cDiffBaseStationChk->setEnabled(method != kVexa);
                for (QWidget* control : std::initializer_list<QWidget*>{m_cNameEdit, m_cIOAux1Cbx, m_cIOAux2Cbx, m_cAccessCbx})
                    control->setEnabled(false);
            }
        } else {
            for (QWidget* control : details)
                control->setEnabled(false);
        }
        UpdateVoiceEncryptionButton(method, face->m_byConsole, enable);
        // Only the main interface outside a pair can get an active button here. Existing standby
        // relays can be edited, while new ones need two free relays.
        if (m_bMain && standby != kPair) {
            if (method == kMobile || method == kPelmo || method == kVexa) {
                buttonEnabled = false;
            } else if (standby == DbChannel::kStandbyAudioRelays || standby == DbChannel::kStandbyControlRelays) {
                edit = true;
                buttonEnabled = enable;
            } else {
                const ResourceModel* resources = Resources();
                buttonEnabled = enable && resources && resources->HasFreeIORelays(2);
            }
        }
    } else {
        for (QWidget* control : details)
            control->setEnabled(false);
        m_cAddVoiceEncryptBtn->setEnabled(false);
    }
    // Empties the controls under m_bFilling. Clearing the name does not emit textEdited, so the
    // name in the channel list is not wiped with it.
    if (clear) {
        m_bFilling = true;
        m_cNameEdit->clear();
        m_cDiffBaseStationChk->setChecked(false);
        m_cAddVoiceEncryptBtn->setText(QStringLiteral("Add ") + QString::fromLatin1(kVoiceEncryptionText));
        m_cPeripheralGrid->ShowZurShelf(false);
        // Only the entries common to all methods are put back. LoadInterface adds two-wire and
        // cross-muted when the method allows them, and UpdateSixWire adds the six-wire entries.
        m_cNumOfWiresCbx->clear();
        m_cNumOfWiresCbx->InsertSorted(QString::fromLatin1(WiresText(1)), 1);
        m_cNumOfWiresCbx->InsertSorted(QString::fromLatin1(WiresText(2)), 2);
        m_cNumOfWiresCbx->setCurrentIndex(-1);
        m_cParallelUnitCbx->clear();
        m_cParallelUnitCbx->InsertSorted(QString::fromLatin1(ParallelUnitText(1)), 1);
        m_cParallelUnitCbx->InsertSorted(QString::fromLatin1(ParallelUnitText(0)), 0);
        m_cAccessCbx->setCurrentIndex(-1);
        m_cIOChanRelayCbx->setCurrentIndex(-1);
        for (ExCComboBox* list : {m_cConsoleCbx, m_cRadioCircuitCbx, m_cIOAux1Cbx, m_cIOAux2Cbx})
            list->clear();
        m_bFilling = false;
    }
    SetMainStandbyButton(edit, buttonEnabled);
}

// The rules decide the text and whether encryption is possible at this console; enable can only
// switch the button off, never on against the rules.
void DlgRChanGenConfig::UpdateVoiceEncryptionButton(int method, int console, bool enable)
{
    EncryptButton button;
    DbChannel* channel = Channel();
    if (channel)
        button = DecideEncryptButton(Mode(), method, InterfaceOf(channel, m_bMain), m_pTonePlanArDb.get(), console,
                                     Resources());
    m_cAddVoiceEncryptBtn->setText(QString::fromLatin1(button.edit ? "Edit " : "Add ") +
                                   QString::fromLatin1(kVoiceEncryptionText));
    m_cAddVoiceEncryptBtn->setEnabled(button.available && enable);
}

// Applies the result of a mode change to this page. The parallel unit is reset under m_bFilling,
// and the console list is rebuilt because its content depends on the mode.
void DlgRChanGenConfig::ApplyModeSteps(const ModeSteps& steps)
{
    m_cParallelUnitCbx->setEnabled(steps.parallelUnitEnabled);
    m_bFilling = true;
    if (steps.parallelUnitReset)
        SelectKey(*m_cParallelUnitCbx, DbChnInterface::NoRCU);
    m_bFilling = false;
    m_cIOChanRelayCbx->setEnabled(steps.channelRelayEnabled);
    m_circuitLabel->setText(steps.audioPortLabel ? QStringLiteral("Audio Port:") : QStringLiteral("Radio Circuit:"));
    if (Channel())
        RefreshConsole();
    // The wires come last because RefreshConsole runs OnShelfClick, which puts four-wire half
    // duplex into an empty box and would replace the selection meant for this mode.
    m_wiresLabel->setEnabled(steps.mode == kModeAnalog);
    m_cNumOfWiresCbx->setEnabled(steps.wiresEnabled);
    m_bFilling = true;
    SelectKey(*m_cNumOfWiresCbx, steps.wiresSelection);
    m_bFilling = false;
}

void DlgRChanGenConfig::ApplySignalingSteps(const SignalingSteps& steps)
{
    // The method is an input to the console, shelf and circuit rules, so a known method rebuilds
    // that whole chain; a negative one leaves it alone.
    if (steps.method >= 0 && Channel())
        RefreshConsole();
    m_cAddMainStandbyBtn->setEnabled(steps.addRelaysEnabled);
}

// Voice encryption ---------------------------------------------------------------------------------

void DlgRChanGenConfig::OnAddVoiceEncryption()
{
    // Nothing changes unless the dialog is accepted. The channel is looked up after it closes, so
    // the button reflects the new state.
    DlgRChanGenConfigAddEncrypt dialog(*this);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    MarkModified();
    DbChannel* channel = Channel();
    const DbChnInterface* face = InterfaceOf(channel, m_bMain);
    if (!face)
        return;
    UpdateVoiceEncryptionButton(face->m_eSignalingMethod, face->m_byConsole, true);
    const ResourceModel* resources = Resources();
    if (m_bMain && resources && m_view.IsMainInterfaceCurrent()) {
        const int standby = channel->m_eStandbyMode;
        // Encryption uses a relay of its own, so the number of free ones may have changed. Two
        // must be left to add standby relays, but relays already in use can still be edited.
        m_cAddMainStandbyBtn->setEnabled(resources->HasFreeIORelays(2) || standby == DbChannel::kStandbyAudioRelays ||
                                         standby == DbChannel::kStandbyControlRelays);
    }
}

void DlgRChanGenConfig::OnAddMainStandbyRelays()
{
    if (RunMainStandbyRelayDialog(m_view, this) != QDialog::Accepted)
        return;
    // The standby mode is read after the dialog, because its result decides between "Edit" and
    // "Add".
    const DbChannel* channel = Channel();
    const int standby = channel ? channel->m_eStandbyMode : DbChannel::kStandbyNone;
    const bool edit = standby == DbChannel::kStandbyAudioRelays || standby == DbChannel::kStandbyControlRelays;
    m_cAddMainStandbyBtn->setText(QString::fromLatin1(edit ? "Edit " : "Add ") + QString::fromLatin1(kMainStandbyText));
    if (RChanPage* signal = m_view.Page(RChanPageRole::Signal))
        signal->Reload();
}

// Save and log -------------------------------------------------------------------------------------

namespace {

// Stores one auxiliary choice and returns true only if the fields changed. Key 5 becomes index 4,
// and key 0 marks the output as unused.
bool StoreAux(int key, std::uint8_t& used, std::uint16_t& index, std::uint8_t& typed, const DbRArray<DbOutput>* outputs)
{
    if (key == 0) {
        if (index == DbChannel::kNoAuxIO)
            return false;
        used = 0;
        index = DbChannel::kNoAuxIO;
        return true;
    }
    // Skips a box without a choice (negative key), keys past the last output, and the output that
    // is already stored.
    if (key < 1 || key > kOutputs || key == index + 1)
        return false;
    used = 1;
    index = static_cast<std::uint16_t>(key - 1);
    // Ends up 0 only for an output of type 0 that is found in the table; a missing table or an
    // index beyond its end gives 1.
    const bool typeA = outputs && outputs->GetNumOfObjs() > 0 && static_cast<std::uint32_t>(index) < outputs->GetNumOfObjs() &&
                       (*outputs)[index].m_byType == 0;
    typed = typeA ? 0 : 1;
    return true;
}

}  // namespace

int DlgRChanGenConfig::SaveData()
{
    // Moves the choices from the controls into the view's current channel. m_bChanged is set for
    // differences and not cleared here, so the result also covers changes noted earlier.
    DbChannel* channel = Channel();
    if (!channel) {
        Verify("m_pFVRChanGen->m_pCurRChan != NULL");
        return m_bChanged;
    }
    const std::string name = Trimmed(m_cNameEdit->text().toStdString());
    // An empty name is not stored; the old one stays.
    if (!name.empty() && name != ChannelName(*channel)) {
        channel->m_strName = name;
        m_bChanged = 1;
    }
    const bool different = m_cDiffBaseStationChk->isChecked();
    if (different != (channel->m_bDiffBaseStation != 0)) {
        channel->m_bDiffBaseStation = different ? 1 : 0;
        m_bChanged = 1;
        // Once both interfaces belong to the same base station, the alternate takes over the main
        // interface's impedance.
        if (!different && channel->m_eStandbyMode == kPair)
            channel->m_AltInterface.m_byImpedance = channel->m_MainInterface.m_byImpedance;
    }
    const int access = Key(*m_cAccessCbx);
    const int index = m_view.SelectedChannel();
    CZORMWinDoc* doc = ZormFrame::Doc();
    DbEArray<DbNetAudioTs>* timeslots = m_view.EditTimeslots();
    const bool owner = doc && timeslots && index >= 0 && index < static_cast<int>(DbChannel::MAX_NUM_CHANNELS);
    // A shareable channel owns a network audio timeslot and a local one does not. The table is
    // touched only on a real change of access, so saving twice does not add a second entry.
    if (access == DbChannel::RCHN_ACCESS_LOCAL && channel->m_byAccess == DbChannel::RCHN_ACCESS_SHARE) {
        if (owner)
            doc->RemoveNetAudioTs(*timeslots, index, DbNetAudioTs::OWNER_CHANNEL);
        channel->m_byAccess = DbChannel::RCHN_ACCESS_LOCAL;
        m_bChanged = 1;
    } else if (access == DbChannel::RCHN_ACCESS_SHARE && channel->m_byAccess == DbChannel::RCHN_ACCESS_LOCAL) {
        if (owner)
            doc->AddNetAudioTs(*timeslots, index, DbNetAudioTs::OWNER_CHANNEL);
        channel->m_byAccess = DbChannel::RCHN_ACCESS_SHARE;
        m_bChanged = 1;
    }
    if (DbChnInterface* face = InterfaceOf(channel, m_bMain)) {
        const int unit = Key(*m_cParallelUnitCbx);
        if (unit >= 0 && unit != face->m_eParallelUnit) {
            face->m_eParallelUnit = unit;
            m_bChanged = 1;
        }
        // Taken before the fields are overwritten, as MoveInterfaceLocation needs the old place as
        // well as the new. After OnConsoleChanged the old position and circuit already read 255,
        // their booking having been released there.
        const int oldConsole = face->m_byConsole;
        const int oldPosition = face->m_byPosition;
        const int oldCircuit = face->m_byCircuit;
        bool moved = false;
        // Writes only on a difference and notes it in moved, so three possible changes lead to a
        // single move in the resource model.
        const auto store = [&moved, this](std::uint8_t& field, int value) {
            if (value == field)
                return;
            field = static_cast<std::uint8_t>(value);
            moved = true;
            m_bChanged = 1;
        };
        const int console = Key(*m_cConsoleCbx);
        if (console >= 0 && console < kConsoles && console != face->m_byConsole) {
            // A relay the Signaling page does not offer for editing stays on the old console.
            const RChanPage* signal = m_view.Page(RChanPageRole::Signal);
            if (signal && signal->Choice(RChanChoice::RelayButtonEdit) == 0)
                m_view.ReleaseChannelRelay();
            store(face->m_byConsole, console);
        }
        const int row = SelectedShelfRow();
        if (row >= 1 && row <= 3)
            store(face->m_byPosition, 4 - row);
        const int circuit = Key(*m_cRadioCircuitCbx);
        if (circuit >= 0 && circuit < 12)
            store(face->m_byCircuit, circuit);
        // Runs after all three fields are final, so the resource model never sees a half-changed
        // place such as the new console with the old circuit.
        if (moved && Resources())
            MoveInterfaceLocation(*face, oldConsole, oldPosition, oldCircuit, Mode() == kModeAnalog, Resources());

        const int wires = Key(*m_cNumOfWiresCbx);
        if (wires >= 0 && wires != face->m_eNumOfWires) {
            face->m_eNumOfWires = wires;
            m_bChanged = 1;
            RChanPage* signal = m_view.Page(RChanPageRole::Signal);
            // The Signaling page may hold a repeater type that is not stored yet, so its choice is
            // preferred to the record.
            const int repeater = signal ? signal->Choice(RChanChoice::RepeaterType) : face->m_eRepeaterType;
            // A repeater type that does not fit the new wiring is dropped: type 1 with wires 3 is
            // neither 2 nor 4, so it becomes 0. The Signaling page is set too, so that it does not
            // go on showing the old type.
            if ((repeater == kRepeaterLocal && wires != 2 && wires != 4) ||
                (repeater == kRepeaterContinuous && wires != 3 && wires != 4)) {
                face->m_eRepeaterType = 0;
                if (signal)
                    signal->Select(RChanChoice::RepeaterType, 0);
            }
        }
        // LoadInterface leaves the wires box without a choice outside analog mode, so the value is
        // fixed here instead of being read from the box.
        if (Mode() != kModeAnalog)
            face->m_eNumOfWires = DbChnInterface::FourWireFullDuplex;
        const int relay = Key(*m_cIOChanRelayCbx);
        if (relay == 1 && !face->m_byChannelRelay) {
            face->m_byChannelRelay = 1;
            m_bChanged = 1;
        } else if (relay == 0 && face->m_byChannelRelay) {
            face->m_byChannelRelay = 0;
            m_bChanged = 1;
        }
        // Voice encryption is on only while both its input and its relay are in use. If the relay
        // is no longer used but the input is, the flag goes to 0 and only the relay is released.
        if (face->m_bEncryptOptoUsed && face->m_bEncryptRelayUsed) {
            if (!face->m_bVoiceEncryption) {
                face->m_bVoiceEncryption = 1;
                m_bChanged = 1;
            }
        } else if (face->m_bVoiceEncryption) {
            face->m_bVoiceEncryption = 0;
            if (!face->m_bEncryptOptoUsed)
                m_view.ReleaseVoiceEncryptionOpto();
            if (!face->m_bEncryptRelayUsed)
                m_view.ReleaseVoiceEncryptionRelay();
            m_bChanged = 1;
        }
    }
    // Auxiliary outputs belong to the channel and not to one interface, so they are handled
    // outside the block above.
    if (StoreAux(Key(*m_cIOAux1Cbx), channel->m_bAuxIO1Used, channel->m_wAuxIO1Index, channel->m_bAuxIO1Typed,
                 m_pOutputArDb.get()))
        m_bChanged = 1;
    if (StoreAux(Key(*m_cIOAux2Cbx), channel->m_bAuxIO2Used, channel->m_wAuxIO2Index, channel->m_bAuxIO2Typed,
                 m_pOutputArDb.get()))
        m_bChanged = 1;
    return m_bChanged;
}

// The argument is not used: SaveData writes to the view's current channel.
bool DlgRChanGenConfig::Store(DbChannel& /*channel*/)
{
    return SaveData() != 0;
}

bool DlgRChanGenConfig::Compare(const DbChannel& working, const DbChannel& stored)
{
    return LogChanges(working, stored) != 0;
}

// Compares the channel field by field, logs each difference with its on-screen label and raises
// the view's markers. The return value is 1 if a field checked here differs; equal channels leave
// at once with no marker touched.
int DlgRChanGenConfig::LogChanges(const DbChannel& edited, const DbChannel& saved)
{
    if (edited == saved)
        return 0;
    const bool adding = m_view.IsAdding();
    bool result = false;
    // These flags feed the markers at the end: channelFlag sets interfaceChanged, record sets
    // channelChanged, and path or location sets routingChanged.
    bool channelFlag = false;
    bool record = false;
    bool path = false;
    bool location = false;
    // A channel being added writes no change lines, but its markers are still raised below.
    const auto log = [this, adding](const std::string& label, const std::string& value) {
        if (!adding)
            m_view.LogChange(label, value);
    };
    const auto text = [](const ExCComboBox& combo) { return combo.currentText().toStdString(); };
    const bool pair = edited.m_eStandbyMode == kPair;
    // A new place counts as a routing change by itself only if the channel was shareable before
    // and still is. A change of access sets path on its own.
    const bool shareable = edited.m_byAccess == DbChannel::RCHN_ACCESS_SHARE &&
                           saved.m_byAccess == DbChannel::RCHN_ACCESS_SHARE;
    const DbChnInterface& face = m_bMain ? edited.m_MainInterface : edited.m_AltInterface;
    // True if the field differs on either interface, whichever one is on screen.
    const auto either = [&edited, &saved](auto field) {
        return edited.m_MainInterface.*field != saved.m_MainInterface.*field ||
               edited.m_AltInterface.*field != saved.m_AltInterface.*field;
    };
    // While adding, differences on the main interface are ignored and only the alternate counts.
    const auto placed = [&edited, &saved, adding](auto field) {
        return (!adding && edited.m_MainInterface.*field != saved.m_MainInterface.*field) ||
               edited.m_AltInterface.*field != saved.m_AltInterface.*field;
    };

    if (edited.m_strName != saved.m_strName) {
        result = record = true;
        log("Name", Trimmed(edited.m_strName.GetCString()));
    }
    if (edited.m_byAccess != saved.m_byAccess) {
        result = channelFlag = record = path = true;
        log("Access", edited.m_byAccess == DbChannel::RCHN_ACCESS_LOCAL ? "Local" : "Shareable");
    }
    if (either(&DbChnInterface::m_eParallelUnit)) {
        result = channelFlag = true;
        record = record || !pair;
        path = path || !pair;
        log("Parallel Unit", text(*m_cParallelUnitCbx));
    }
    // For a shareable pair, a move from console 2 to 4 sets channelFlag and location but not
    // record or path, so interfaceChanged and routingChanged rise and this difference leaves
    // channelChanged alone. Without a pair all three rise.
    if (either(&DbChnInterface::m_byConsole)) {
        result = channelFlag = true;
        location = location || shareable;
        record = record || !pair;
        path = path || !pair;
        log("Console", text(*m_cConsoleCbx));
    }
    if (placed(&DbChnInterface::m_byPosition)) {
        result = channelFlag = true;
        location = location || shareable;
        log("Select a peripheral", std::to_string(face.m_byPosition));
    }
    if (placed(&DbChnInterface::m_byCircuit)) {
        result = channelFlag = true;
        location = location || shareable;
        // Logged counting from 1, as in the circuit box.
        log("Radio Circuit", std::to_string(face.m_byCircuit + 1));
    }
    if (edited.m_bDiffBaseStation != saved.m_bDiffBaseStation) {
        result = channelFlag = record = path = true;
        // Clearing the box on the main interface of a pair also makes SaveData change the
        // alternate's impedance, so the pair as a whole is marked.
        if (!edited.m_bDiffBaseStation && m_bMain && pair)
            m_view.Markers().pairChanged = true;
        log("Different Base Station", std::to_string(edited.m_bDiffBaseStation));
    }
    if (either(&DbChnInterface::m_eNumOfWires)) {
        result = channelFlag = true;
        record = record || !pair;
        path = path || !pair;
        log("Number of Wires", text(*m_cNumOfWiresCbx));
    }
    if (edited.m_bAuxIO1Used != saved.m_bAuxIO1Used || edited.m_wAuxIO1Index != saved.m_wAuxIO1Index ||
        edited.m_bAuxIO1Typed != saved.m_bAuxIO1Typed) {
        result = channelFlag = record = path = true;
        // An unused side is reported as kNoAuxIO instead of its stored index, so the view sees
        // only outputs really in use before and after.
        m_view.NoteAuxOutput(true, edited.m_bAuxIO1Used ? edited.m_wAuxIO1Index : DbChannel::kNoAuxIO,
                             saved.m_bAuxIO1Used ? saved.m_wAuxIO1Index : DbChannel::kNoAuxIO);
        log("First Auxiliary", text(*m_cIOAux1Cbx));
    }
    if (edited.m_bAuxIO2Used != saved.m_bAuxIO2Used || edited.m_wAuxIO2Index != saved.m_wAuxIO2Index ||
        edited.m_bAuxIO2Typed != saved.m_bAuxIO2Typed) {
        result = channelFlag = record = path = true;
        m_view.NoteAuxOutput(false, edited.m_bAuxIO2Used ? edited.m_wAuxIO2Index : DbChannel::kNoAuxIO,
                             saved.m_bAuxIO2Used ? saved.m_wAuxIO2Index : DbChannel::kNoAuxIO);
        log("Second Auxiliary", text(*m_cIOAux2Cbx));
    }
    if (placed(&DbChnInterface::m_byChannelRelay)) {
        result = channelFlag = true;
        log("Channel Relay", text(*m_cIOChanRelayCbx));
    }
    const bool mainEncryption = !SameEncryption(edited.m_MainInterface, saved.m_MainInterface, !adding);
    const bool altEncryption = !SameEncryption(edited.m_AltInterface, saved.m_AltInterface, true);
    if (mainEncryption || altEncryption) {
        result = channelFlag = true;
        const DbChnInterface& before = m_bMain ? saved.m_MainInterface : saved.m_AltInterface;
        // Looks only at the interface on screen. If the difference lies in the other one, or only
        // in ports or the echo delay, the entry reads as modified.
        const bool flags = face.m_bVoiceEncryption != before.m_bVoiceEncryption ||
                           face.m_bEncryptOptoUsed != before.m_bEncryptOptoUsed ||
                           face.m_bEncryptRelayUsed != before.m_bEncryptRelayUsed;
        if (!adding) {
            // Counts as added only if a flag changed and all three are now set; any other flag
            // change is logged as removed.
            if (flags && face.m_bVoiceEncryption && face.m_bEncryptOptoUsed && face.m_bEncryptRelayUsed)
                LogPartAdded(kVoiceEncryptionText);
            else if (flags)
                LogPartRemoved(kVoiceEncryptionText);
            else
                LogPartModified(kVoiceEncryptionText);
        }
    }
    const auto relayMode = [](int mode) {
        return mode == DbChannel::kStandbyAudioRelays || mode == DbChannel::kStandbyControlRelays;
    };
    // Relay modes are handled here. From mode 0 to a relay mode is an addition, the reverse a
    // removal, and a switch between the two relay modes, or between a relay mode and a pair, a
    // modification.
    const bool relaySides = relayMode(edited.m_eStandbyMode) || relayMode(saved.m_eStandbyMode);
    if (relaySides && edited.m_eStandbyMode != saved.m_eStandbyMode) {
        result = channelFlag = record = path = true;
        if (!adding) {
            if (relayMode(edited.m_eStandbyMode) && saved.m_eStandbyMode == 0)
                LogPartAdded(kMainStandbyText);
            else if (edited.m_eStandbyMode == 0 && relayMode(saved.m_eStandbyMode))
                LogPartRemoved(kMainStandbyText);
            else
                LogPartModified(kMainStandbyText);
        }
    } else if (edited.m_Relays != saved.m_Relays) {
        // Reached when the branch above does not apply, for example when the mode stayed the same
        // but other relays were chosen.
        result = channelFlag = record = path = true;
        if (!adding)
            LogPartModified(kMainStandbyText);
    }
    // The markers are only ever raised, never lowered, so what was noted before this call is kept.
    ChannelChangeMarkers& markers = m_view.Markers();
    markers.interfaceChanged = markers.interfaceChanged || channelFlag;
    markers.channelChanged = markers.channelChanged || record;
    markers.routingChanged = markers.routingChanged || path || location;
    return result ? 1 : 0;
}
