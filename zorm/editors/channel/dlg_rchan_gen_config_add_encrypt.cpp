/*
 * Builds the voice encryption I/O form and keeps its lists in step with a private interface copy
 * and a private resource model. Control runs downwards: Fill loads both copies and selects the
 * kind, the peripheral handlers rebuild the positions, and the position handlers rebuild the
 * ports. The handlers release the stored point when its kind or module is left and mark it 255,
 * meaning unassigned, while the stored kind stays until saving. On OK, SaveOpto and SaveRelay move
 * the selections into the copy and reserve the points, and WriteBack passes both copies on if
 * something changed.
 */
#include "zorm/editors/channel/dlg_rchan_gen_config_add_encrypt.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/channel/dlg_rchan_gen_config.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/resource_model.h"

#include <QPushButton>

namespace {

constexpr int kConsoles = DbConsole::MAX_NUM_CONSOLES;
// The kind codes come from DbRadioRelay but are also compared with and stored in
// DbRadioOpto::m_eKind, so both records must use the same values.
constexpr int kZur = DbRadioRelay::kKindConsole;
constexpr int kIoModule = DbRadioRelay::kKindIoModule;
// Module positions run from 30H to 3FH inclusive. The range checks also keep out 255 and the ZUR
// position 5.
constexpr int kFirstModule = 0x30;
constexpr int kLastModule = 0x3F;
// Stored as the position when the kind is ZUR. It lies outside 30H to 3FH, so it cannot match a
// module in the list.
constexpr int kZurModule = 5;
// The debounce is stored in one byte as a count of 5 ms steps, so the highest value is 255 * 5 =
// 1275.
constexpr int kMaxDebounce = 1275;
// Must stay within 65535, because Save casts the delay to 16 bits.
constexpr int kMaxEchoDelay = 60000;
// The user passed with every reservation here and with the relay availability checks.
constexpr int kUser = kResourceRadioChannel;

DialogControl Label(const QString& text, const QRect& rect)
{
    return {IDC_STATIC, DialogControlKind::LText, text, rect};
}

DialogTemplate Dialog214()
{
    using Dlg = DlgRChanGenConfigAddEncrypt;
    DialogTemplate dialog;
    dialog.id = Dlg::IDD;
    dialog.size = QSize(250, 170);
    dialog.caption = QStringLiteral("Voice Encryption I/O Selection");
    std::vector<DialogControl>& c = dialog.controls;
    c.push_back({IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Encryption Sense (Opto)"), QRect(7, 7, 115, 110)});
    c.push_back({IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Encryption Control (Relay)"),
                 QRect(128, 7, 115, 110)});
    // The labels and the two id arrays are read with the same row index, so their order must
    // match.
    const char* const labels[] = {"Console:", "Peripheral:", "Position:", "Port:"};
    const int optoIds[] = {Dlg::IDC_OPTO_CONSOLE, Dlg::IDC_OPTO_PERIPHERAL, Dlg::IDC_OPTO_POSITION, Dlg::IDC_OPTO_PORT};
    const int relayIds[] = {Dlg::IDC_RELAY_CONSOLE, Dlg::IDC_RELAY_PERIPHERAL, Dlg::IDC_RELAY_POSITION,
                            Dlg::IDC_RELAY_PORT};
    for (int row = 0; row < 4; ++row) {
        // Rows are 16 apart, at y = 20, 36, 52 and 68. The detection and idle row at 84 and the
        // debounce at 100 carry on the same spacing.
        const int y = 20 + 16 * row;
        c.push_back(Label(QString::fromLatin1(labels[row]), QRect(13, y + 2, 42, 8)));
        c.push_back(ComboControl(optoIds[row], QRect(58, y, 58, 12)));
        c.push_back(Label(QString::fromLatin1(labels[row]), QRect(134, y + 2, 42, 8)));
        c.push_back(ComboControl(relayIds[row], QRect(179, y, 58, 12)));
    }
    c.push_back(Label(QStringLiteral("Detection:"), QRect(13, 86, 42, 8)));
    c.push_back(ComboControl(Dlg::IDC_OPTO_DETECTION, QRect(58, 84, 58, 12)));
    c.push_back(Label(QStringLiteral("Debounce (ms):"), QRect(13, 102, 57, 8)));
    c.push_back(NumberEditControl(Dlg::IDC_DEBOUNCE, QRect(72, 100, 44, 12)));
    c.push_back(Label(QStringLiteral("Idle State:"), QRect(134, 86, 42, 8)));
    c.push_back(ComboControl(Dlg::IDC_RELAY_IDLE, QRect(179, 84, 58, 12)));
    c.push_back(Label(QStringLiteral("Echo Cancellation Delay (ms):"), QRect(7, 126, 110, 8)));
    c.push_back(NumberEditControl(Dlg::IDC_ECHO_DELAY, QRect(120, 124, 50, 12)));
    c.push_back({Dlg::IDC_DELETE_IO, DialogControlKind::PushButton, QStringLiteral("Delete I/O"), QRect(7, 149, 50, 14)});
    c.push_back({IDOK, DialogControlKind::DefPushButton, QStringLiteral("OK"), QRect(135, 149, 50, 14)});
    c.push_back({IDCANCEL, DialogControlKind::PushButton, QStringLiteral("Cancel"), QRect(193, 149, 50, 14)});
    return dialog;
}

// Callers check the range of the result before using it as a console, module or port number.
int Key(const ExCComboBox& combo)
{
    return combo.GetSelectedItem(true);
}

// Needed for a point the channel already holds: it is reserved, so the lists of free points leave
// it out, yet it must still be shown and selected.
void SelectOrAdd(ExCComboBox& combo, int key, const QString& text)
{
    combo.FindOrInsert(text, static_cast<std::uint32_t>(key));
    combo.SelectItem(static_cast<std::uint32_t>(key), true);
}

// Port numbers are stored from 0 and shown from 1, so key 2 appears as "3".
QString PortText(int number)
{
    return QString::number(number + 1);
}

// Shows the number in hexadecimal with an H suffix, so 0x3F becomes "3FH".
QString ModuleText(int module)
{
    return QString::number(module, 16).toUpper() + QStringLiteral("H");
}

// A disabled or empty edit is left out of both saving and comparing, so the stored value then
// stays as it is.
bool Counts(const ExCEditNum& edit)
{
    return edit.isEnabled() && !edit.text().isEmpty();
}

// Sets the unassigned state: 255 for position and port. The debounce of 5 steps stands for 25 ms.
// Nothing is released here, so a reserved point must be released first, while its numbers are
// still known.
void ResetOpto(DbRadioOpto& opto)
{
    opto.m_eKind = kZur;
    opto.m_byPosition = 255;
    opto.m_byPort = 255;
    opto.m_eDetectState = DbRadioOpto::kCurrent;
    opto.m_byDebounce = 5;
}

// The relay counterpart of ResetOpto, with the same 255 marks and the same need to release
// beforehand.
void ResetRelay(DbRadioRelay& relay)
{
    relay.m_eKind = kZur;
    relay.m_byPosition = 255;
    relay.m_byPort = 255;
    relay.m_eIdleState = DbRadioRelay::kIdleOpen;
}

}  // namespace

DlgRChanGenConfigAddEncrypt::DlgRChanGenConfigAddEncrypt(DlgRChanGenConfig& page)
    : EditorDialog(&page.View(), ZormDialog::AddEncryption, kHelpTopic, &page), m_page(page)
{
    const DialogTemplate form = Dialog214();
    // The controls must exist before the lookups below, since List dereferences what it finds and
    // the edits are used at once.
    BuildFixedForm(*this, form);
    m_cRelayPortCbx = &List(IDC_RELAY_PORT);
    m_cOptoPortCbx = &List(IDC_OPTO_PORT);
    m_cRelayPositionCbx = &List(IDC_RELAY_POSITION);
    m_cOptoPositionCbx = &List(IDC_OPTO_POSITION);
    m_cOptoDebounceEdit = FindControl<ExCEditNum>(*this, IDC_DEBOUNCE);
    m_cEchoDelayEdit = FindControl<ExCEditNum>(*this, IDC_ECHO_DELAY);
    m_cRelayIdleStateCbx = &List(IDC_RELAY_IDLE);
    m_cOptoIdleStateCbx = &List(IDC_OPTO_DETECTION);
    m_cRelayPeripheralCbx = &List(IDC_RELAY_PERIPHERAL);
    m_cOptoPeripheralCbx = &List(IDC_OPTO_PERIPHERAL);
    m_cRelayConsoleCbx = &List(IDC_RELAY_CONSOLE);
    m_cOptoConsoleCbx = &List(IDC_OPTO_CONSOLE);
    m_btnOk = FindControl<QPushButton>(*this, IDOK);
    m_btnCancel = FindControl<QPushButton>(*this, IDCANCEL);
    m_cOptoDebounceEdit->SetRange(0, kMaxDebounce);
    m_cOptoDebounceEdit->SetStep(5);
    m_cEchoDelayEdit->SetRange(0, kMaxEchoDelay);
    connect(m_btnOk, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(FindControl<QPushButton>(*this, IDC_DELETE_IO), &QPushButton::clicked, this, [this] { OnDeleteIo(); });
    // QComboBox::activated fires only on a choice by the user. Selections made in code do not run
    // these handlers, which is why Fill and the peripheral handlers call the next step themselves.
    connect(m_cOptoPeripheralCbx, &QComboBox::activated, this, [this] { OnOptoPeripheral(); });
    connect(m_cRelayPeripheralCbx, &QComboBox::activated, this, [this] { OnRelayPeripheral(); });
    connect(m_cOptoPositionCbx, &QComboBox::activated, this, [this] { OnOptoPosition(); });
    connect(m_cRelayPositionCbx, &QComboBox::activated, this, [this] { OnRelayPosition(); });
    // Runs before textChanged is connected, so loading the initial values does not go through
    // OnEditChanged.
    Fill();
    for (ExCEditNum* edit : {m_cOptoDebounceEdit, m_cEchoDelayEdit})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { OnEditChanged(*edit); });
}

// Defined here because the header only forward-declares ResourceModel, and unique_ptr needs the
// complete type to delete it.
DlgRChanGenConfigAddEncrypt::~DlgRChanGenConfigAddEncrypt() = default;

// The id must belong to a combo box of the form, as the pointer found is dereferenced directly.
ExCComboBox& DlgRChanGenConfigAddEncrypt::List(int id) const
{
    return *FindControl<ExCComboBox>(*this, id);
}

// The release methods use this key, while the handlers read it from their console lists. Fill puts
// the same key in both places when it is in range.
int DlgRChanGenConfigAddEncrypt::Console() const
{
    return m_console;
}

void DlgRChanGenConfigAddEncrypt::Fill()
{
    const ResourceModel* viewResources = m_page.Resources();
    m_resources = viewResources ? viewResources->Clone() : std::make_unique<NoResourceModel>();
    m_pChnIntCopy = m_page.GetInterfaceCopy();
    if (!m_pChnIntCopy)
        m_pChnIntCopy = std::make_unique<DbChnInterface>();
    DbChnInterface& copy = *m_pChnIntCopy;

    const ExCComboBox& pageConsoles = m_page.ConsoleList();
    m_console = Key(pageConsoles);
    // Each console list gets just the page's console, and only if its key is in range. The lists
    // are then disabled, as the console is chosen on the page and not here.
    if (m_console >= 0 && m_console < kConsoles) {
        for (ExCComboBox* list : {m_cOptoConsoleCbx, m_cRelayConsoleCbx}) {
            list->InsertSorted(pageConsoles.currentText(), static_cast<std::uint32_t>(m_console));
            list->setCurrentIndex(0);
        }
    }
    for (ExCComboBox* list : {m_cOptoConsoleCbx, m_cRelayConsoleCbx})
        list->setEnabled(false);

    // Opto and relay count as a pair: if only one is in use, both are released and reset.
    // Releasing comes first because it reads the kind, position and port that the reset
    // overwrites.
    if (!(copy.m_bEncryptOptoUsed && copy.m_bEncryptRelayUsed)) {
        ReleaseOpto();
        ReleaseRelay();
        ResetOpto(copy.m_EncryptOpto);
        ResetRelay(copy.m_EncryptRelay);
    }
    const int console = Console();
    // A kind is offered if a point of it is free, or if the channel already uses that kind, whose
    // last point may be its own. With a port assigned the stored kind is selected, otherwise the
    // first entry.
    const auto fillPeripherals = [](ExCComboBox& list, bool zur, bool module, int kind, bool numbered) {
        if (zur)
            list.InsertSorted(QStringLiteral("ZUR"), kZur);
        if (module)
            list.InsertSorted(QStringLiteral("I/O Module"), kIoModule);
        if (numbered)
            list.SelectItem(static_cast<std::uint32_t>(kind), true);
        else if (list.count() > 0)
            list.setCurrentIndex(0);
    };
    const DbRadioOpto& opto = copy.m_EncryptOpto;
    fillPeripherals(*m_cOptoPeripheralCbx,
                    m_resources->HasFreeConsoleOpto(console) || (copy.m_bEncryptOptoUsed && opto.m_eKind == kZur),
                    m_resources->HasFreeIOModuleOpto(console) || (copy.m_bEncryptOptoUsed && opto.m_eKind == kIoModule),
                    opto.m_eKind, opto.m_byPort != 255);
    // Fills the position and port lists for the kind just selected. It must follow
    // fillPeripherals, whose selection it reads.
    OnOptoPeripheral();
    const DbRadioRelay& relay = copy.m_EncryptRelay;
    fillPeripherals(*m_cRelayPeripheralCbx,
                    m_resources->HasFreeConsoleRelay(console) || (copy.m_bEncryptRelayUsed && relay.m_eKind == kZur),
                    m_resources->HasFreeIOModuleRelay(console) ||
                        (copy.m_bEncryptRelayUsed && relay.m_eKind == kIoModule),
                    relay.m_eKind, relay.m_byPort != 255);
    OnRelayPeripheral();

    m_cOptoIdleStateCbx->InsertSorted(QStringLiteral("No Current"), DbRadioOpto::kNoCurrent);
    m_cOptoIdleStateCbx->InsertSorted(QStringLiteral("Current"), DbRadioOpto::kCurrent);
    m_cOptoIdleStateCbx->SelectItem(static_cast<std::uint32_t>(opto.m_eDetectState), true);
    m_cRelayIdleStateCbx->InsertSorted(QStringLiteral("Open"), DbRadioRelay::kIdleOpen);
    m_cRelayIdleStateCbx->InsertSorted(QStringLiteral("Closed"), DbRadioRelay::kIdleClosed);
    m_cRelayIdleStateCbx->SelectItem(static_cast<std::uint32_t>(relay.m_eIdleState), true);
    m_cEchoDelayEdit->SetValue(copy.m_wEchoCancelDelay);
    // Turns the stored 5 ms steps back into milliseconds: a stored 5 shows as 25.
    m_cOptoDebounceEdit->SetValue(opto.m_byDebounce * 5);
}

// Frees the point recorded in the copy, not the one selected in the lists, and does nothing while
// its port is 255. The record itself is left alone, so each caller must set the port to 255 or
// reset the record afterwards, or the same port would be released again later.
void DlgRChanGenConfigAddEncrypt::ReleaseOpto()
{
    DbRadioOpto& opto = m_pChnIntCopy->m_EncryptOpto;
    if (opto.m_eKind == kZur && opto.m_byPort != 255)
        m_resources->ReleaseConsoleOpto(Console(), opto.m_byPort);
    else if (opto.m_eKind == kIoModule && opto.m_byPosition != 255 && opto.m_byPort != 255)
        m_resources->ReleaseIOModuleOpto(Console(), opto.m_byPosition, opto.m_byPort);
}

// Follows the same rule as ReleaseOpto: it acts on the recorded relay, and the caller clears the
// record.
void DlgRChanGenConfigAddEncrypt::ReleaseRelay()
{
    DbRadioRelay& relay = m_pChnIntCopy->m_EncryptRelay;
    if (relay.m_eKind == kZur && relay.m_byPort != 255)
        m_resources->ReleaseConsoleRelay(Console(), relay.m_byPort);
    else if (relay.m_eKind == kIoModule && relay.m_byPosition != 255 && relay.m_byPort != 255)
        m_resources->ReleaseIOModuleRelay(Console(), relay.m_byPosition, relay.m_byPort);
}

void DlgRChanGenConfigAddEncrypt::OnOptoPeripheral()
{
    const int console = Key(*m_cOptoConsoleCbx);
    const int kind = Key(*m_cOptoPeripheralCbx);
    if (console < 0 || console >= kConsoles)
        return;
    m_cOptoPositionCbx->clear();
    DbRadioOpto& opto = m_pChnIntCopy->m_EncryptOpto;
    // Leaving the stored kind frees its point at once, so the lists below can offer it again.
    // m_eKind keeps the old value until SaveOpto, which lets Differs see the change. From module
    // 31H port 4 to ZUR, position and port become 255, so SaveOpto finds nothing left to release.
    if (kind != opto.m_eKind) {
        ReleaseOpto();
        if (opto.m_eKind == kIoModule)
            opto.m_byPosition = 255;
        opto.m_byPort = 255;
    }
    if (kind == kZur) {
        m_cOptoPositionCbx->setEnabled(false);
        m_cOptoPortCbx->clear();
        // Only optos 2 and 3 of the console are offered, shown as "3" and "4".
        for (const int number : {2, 3})
            if (m_resources->IsConsoleOptoFree(console, number))
                m_cOptoPortCbx->InsertSorted(PortText(number), static_cast<std::uint32_t>(number));
        // The port still held by this channel is not free in the model, so it is added back and
        // selected. Otherwise the first free port is preselected.
        if (opto.m_byPort == 2 || opto.m_byPort == 3)
            SelectOrAdd(*m_cOptoPortCbx, opto.m_byPort, PortText(opto.m_byPort));
        else if (m_cOptoPortCbx->count() > 0)
            m_cOptoPortCbx->setCurrentIndex(0);
    } else if (kind == kIoModule) {
        m_cOptoPositionCbx->setEnabled(true);
        for (int module = kFirstModule; module <= kLastModule; ++module)
            if (m_resources->HasFreeOptoOnIOModule(console, module))
                m_cOptoPositionCbx->InsertSorted(ModuleText(module), static_cast<std::uint32_t>(module));
        // The stored module is shown even if it has no free opto left, since one of its occupied
        // ones belongs to this channel.
        if (opto.m_byPosition >= kFirstModule && opto.m_byPosition <= kLastModule)
            SelectOrAdd(*m_cOptoPositionCbx, opto.m_byPosition, ModuleText(opto.m_byPosition));
        else if (m_cOptoPositionCbx->count() > 0)
            m_cOptoPositionCbx->setCurrentIndex(0);
        // Called directly, because selecting in code does not fire activated. It reads the module
        // selected just above.
        OnOptoPosition();
    }
}

void DlgRChanGenConfigAddEncrypt::OnOptoPosition()
{
    const int console = Key(*m_cOptoConsoleCbx);
    const int module = Key(*m_cOptoPositionCbx);
    if (Key(*m_cOptoPeripheralCbx) != kIoModule || module < kFirstModule || module > kLastModule || console < 0 ||
        console >= kConsoles)
        return;
    DbRadioOpto& opto = m_pChnIntCopy->m_EncryptOpto;
    // Another module frees the stored port, but the stored position stays until SaveOpto. Going
    // from 31H to 32H and back therefore finds port 255 and preselects the first free port, not
    // the former one. If the stored kind is still ZUR, OnOptoPeripheral has already released the
    // port.
    if (module != opto.m_byPosition && opto.m_eKind == kIoModule) {
        ReleaseOpto();
        opto.m_byPort = 255;
    }
    m_cOptoPortCbx->clear();
    // A module has optos 0 to 11 here, shown as "1" to "12".
    for (int number = 0; number < 12; ++number)
        if (m_resources->IsIOModuleOptoFree(console, module, number))
            m_cOptoPortCbx->InsertSorted(PortText(number), static_cast<std::uint32_t>(number));
    // The test for less than 12 also excludes 255. The stored port belongs to the stored module,
    // so it is not added for another one.
    if (opto.m_byPort < 12 && module == opto.m_byPosition)
        SelectOrAdd(*m_cOptoPortCbx, opto.m_byPort, PortText(opto.m_byPort));
    else if (m_cOptoPortCbx->count() > 0)
        m_cOptoPortCbx->setCurrentIndex(0);
}

// Works like OnOptoPeripheral, including the early release and the stored kind left unchanged, but
// asks the model about relays on behalf of kUser.
void DlgRChanGenConfigAddEncrypt::OnRelayPeripheral()
{
    const int console = Key(*m_cRelayConsoleCbx);
    const int kind = Key(*m_cRelayPeripheralCbx);
    if (console < 0 || console >= kConsoles)
        return;
    m_cRelayPositionCbx->clear();
    DbRadioRelay& relay = m_pChnIntCopy->m_EncryptRelay;
    if (kind != relay.m_eKind) {
        ReleaseRelay();
        if (relay.m_eKind == kIoModule)
            relay.m_byPosition = 255;
        relay.m_byPort = 255;
    }
    if (kind == kZur) {
        m_cRelayPositionCbx->setEnabled(false);
        m_cRelayPortCbx->clear();
        // The console offers a single relay, number 0, shown as "1".
        const bool listed = m_resources->IsConsoleRelayAvailable(console, 0, kUser);
        if (listed)
            m_cRelayPortCbx->InsertSorted(PortText(0), 0);
        if (relay.m_byPort == 0 || listed)
            SelectOrAdd(*m_cRelayPortCbx, 0, PortText(0));
    } else if (kind == kIoModule) {
        m_cRelayPositionCbx->setEnabled(true);
        for (int module = kFirstModule; module <= kLastModule; ++module)
            if (m_resources->HasFreeRelayOnIOModule(console, module))
                m_cRelayPositionCbx->InsertSorted(ModuleText(module), static_cast<std::uint32_t>(module));
        // Keeps the stored module in the list even when it has no relay left to offer.
        if (relay.m_byPosition >= kFirstModule && relay.m_byPosition <= kLastModule)
            SelectOrAdd(*m_cRelayPositionCbx, relay.m_byPosition, ModuleText(relay.m_byPosition));
        else if (m_cRelayPositionCbx->count() > 0)
            m_cRelayPositionCbx->setCurrentIndex(0);
        OnRelayPosition();
    }
}

// Rebuilds the relay ports for the selected module. As with the opto, a different module frees the
// stored port first and leaves the stored position for SaveRelay to replace.
void DlgRChanGenConfigAddEncrypt::OnRelayPosition()
{
    const int console = Key(*m_cRelayConsoleCbx);
    const int module = Key(*m_cRelayPositionCbx);
    if (Key(*m_cRelayPeripheralCbx) != kIoModule || module < kFirstModule || module > kLastModule || console < 0 ||
        console >= kConsoles)
        return;
    DbRadioRelay& relay = m_pChnIntCopy->m_EncryptRelay;
    if (module != relay.m_byPosition && relay.m_eKind == kIoModule) {
        ReleaseRelay();
        relay.m_byPort = 255;
    }
    m_cRelayPortCbx->clear();
    // A module has relays 0 to 5 here. The lower limit must match the checks in SaveRelay and
    // Differs.
    for (int number = 0; number < 6; ++number)
        if (m_resources->IsIOModuleRelayAvailable(console, module, number, kUser))
            m_cRelayPortCbx->InsertSorted(PortText(number), static_cast<std::uint32_t>(number));
    if (relay.m_byPort < 6 && module == relay.m_byPosition)
        SelectOrAdd(*m_cRelayPortCbx, relay.m_byPort, PortText(relay.m_byPort));
    else if (m_cRelayPortCbx->count() > 0)
        m_cRelayPortCbx->setCurrentIndex(0);
}

// Changes only the controls. The disabled lists are the mark by which SaveOpto, SaveRelay and
// Differs recognise a deletion, and the points are released only on saving. The echo delay stays
// editable.
void DlgRChanGenConfigAddEncrypt::OnDeleteIo()
{
    for (ExCComboBox* list : {m_cOptoConsoleCbx, m_cRelayConsoleCbx, m_cOptoPeripheralCbx, m_cRelayPeripheralCbx,
                              m_cOptoPositionCbx, m_cRelayPositionCbx, m_cOptoPortCbx, m_cRelayPortCbx,
                              m_cOptoIdleStateCbx, m_cRelayIdleStateCbx}) {
        list->clear();
        list->setEnabled(false);
    }
    // Disabled before it is cleared, because clear() fires textChanged and OnEditChanged accepts a
    // disabled edit whatever its text. The other way round, the empty text would be checked as
    // input.
    m_cOptoDebounceEdit->setEnabled(false);
    m_cOptoDebounceEdit->clear();
}

// Moves the opto selections into the copy and its reservation into the resource model, and returns
// whether the copy is to be written back. A deletion always returns true.
bool DlgRChanGenConfigAddEncrypt::SaveOpto()
{
    DbChnInterface& copy = *m_pChnIntCopy;
    DbRadioOpto& opto = copy.m_EncryptOpto;
    // A disabled port list means Delete I/O was pressed. The point is released before the reset
    // wipes its numbers.
    if (!m_cOptoPortCbx->isEnabled()) {
        if (copy.m_bEncryptOptoUsed)
            ReleaseOpto();
        copy.m_bEncryptOptoUsed = 0;
        ResetOpto(opto);
        return true;
    }
    bool changed = false;
    const int console = Key(*m_cOptoConsoleCbx);
    if (console >= 0 && console < kConsoles) {
        const int kind = Key(*m_cOptoPeripheralCbx);
        bool typeChanged = false;
        if ((kind == kZur || kind == kIoModule) && kind != opto.m_eKind) {
            typeChanged = true;
            changed = true;
        }
        const int port = Key(*m_cOptoPortCbx);
        if (kind == kZur) {
            // The old point is released before the new one is reserved, so keeping the same port
            // works. After a change of kind the recorded numbers belong to the other kind, hence
            // the crossed release calls. Where a handler has already released the point, the port
            // is 255 and nothing happens here.
            if (copy.m_bEncryptOptoUsed) {
                if (typeChanged && opto.m_byPosition != 255 && opto.m_byPort != 255)
                    m_resources->ReleaseIOModuleOpto(console, opto.m_byPosition, opto.m_byPort);
                else if (!typeChanged && opto.m_byPort != 255)
                    m_resources->ReleaseConsoleOpto(console, opto.m_byPort);
            }
            opto.m_eKind = kZur;
            opto.m_byPosition = kZurModule;
            if (port == 2 || port == 3)
                opto.m_byPort = static_cast<std::uint8_t>(port);
            m_resources->ReserveConsoleOpto(console, opto.m_byPort, kUser);
            // Saving with ZUR always counts as a change, even if the port is the same as before.
            changed = true;
        } else if (kind == kIoModule) {
            if (copy.m_bEncryptOptoUsed) {
                if (typeChanged && opto.m_byPort != 255)
                    m_resources->ReleaseConsoleOpto(console, opto.m_byPort);
                else if (!typeChanged && opto.m_byPosition != 255 && opto.m_byPort != 255)
                    m_resources->ReleaseIOModuleOpto(console, opto.m_byPosition, opto.m_byPort);
            }
            opto.m_eKind = kIoModule;
            const int module = Key(*m_cOptoPositionCbx);
            // Position and port are taken over only when in range and different, so an unchanged
            // module choice does not by itself cause a write back.
            if (module >= kFirstModule && module <= kLastModule && module != opto.m_byPosition) {
                opto.m_byPosition = static_cast<std::uint8_t>(module);
                changed = true;
            }
            if (port >= 0 && port < 12 && port != opto.m_byPort) {
                opto.m_byPort = static_cast<std::uint8_t>(port);
                changed = true;
            }
            m_resources->ReserveIOModuleOpto(console, opto.m_byPosition, opto.m_byPort, kUser);
        }
    }
    const int detect = Key(*m_cOptoIdleStateCbx);
    if ((detect == 0 || detect == 1) && detect != opto.m_eDetectState) {
        opto.m_eDetectState = detect;
        changed = true;
    }
    if (Counts(*m_cOptoDebounceEdit)) {
        const int value = m_cOptoDebounceEdit->GetValue();
        // Compared in 5 ms steps, rounded down: 27 / 5 gives 5, which equals a stored 25 ms and is
        // no change. The upper limit gives 255, the most a byte can hold.
        if (value >= 0 && value <= kMaxDebounce && value / 5 != opto.m_byDebounce) {
            opto.m_byDebounce = static_cast<std::uint8_t>(value / 5);
            changed = true;
        }
    }
    if (!copy.m_bEncryptOptoUsed) {
        copy.m_bEncryptOptoUsed = 1;
        changed = true;
    }
    return changed;
}

// Works like SaveOpto, but recognises a deletion by the disabled peripheral list and then releases
// whenever a port is recorded, whatever the used flag says.
bool DlgRChanGenConfigAddEncrypt::SaveRelay()
{
    DbChnInterface& copy = *m_pChnIntCopy;
    DbRadioRelay& relay = copy.m_EncryptRelay;
    if (!m_cRelayPeripheralCbx->isEnabled()) {
        if (relay.m_byPort != 255)
            ReleaseRelay();
        copy.m_bEncryptRelayUsed = 0;
        ResetRelay(relay);
        return true;
    }
    bool changed = false;
    const int console = Key(*m_cRelayConsoleCbx);
    if (console >= 0 && console < kConsoles) {
        const int kind = Key(*m_cRelayPeripheralCbx);
        bool typeChanged = false;
        if ((kind == kZur || kind == kIoModule) && kind != relay.m_eKind) {
            typeChanged = true;
            changed = true;
        }
        const int port = Key(*m_cRelayPortCbx);
        if (kind == kZur) {
            // Same order as for the opto: release the recorded relay first, by its old kind, then
            // record and reserve the selected one.
            if (copy.m_bEncryptRelayUsed) {
                if (typeChanged && relay.m_byPosition != 255 && relay.m_byPort != 255)
                    m_resources->ReleaseIOModuleRelay(console, relay.m_byPosition, relay.m_byPort);
                else if (!typeChanged && relay.m_byPort != 255)
                    m_resources->ReleaseConsoleRelay(console, relay.m_byPort);
            }
            relay.m_eKind = kZur;
            relay.m_byPosition = kZurModule;
            if (port == 0)
                relay.m_byPort = 0;
            m_resources->ReserveConsoleRelay(console, relay.m_byPort, kUser);
            changed = true;
        } else if (kind == kIoModule) {
            if (copy.m_bEncryptRelayUsed) {
                if (typeChanged && relay.m_byPort != 255)
                    m_resources->ReleaseConsoleRelay(console, relay.m_byPort);
                else if (!typeChanged && relay.m_byPosition != 255 && relay.m_byPort != 255)
                    m_resources->ReleaseIOModuleRelay(console, relay.m_byPosition, relay.m_byPort);
            }
            relay.m_eKind = kIoModule;
            const int module = Key(*m_cRelayPositionCbx);
            if (module >= kFirstModule && module <= kLastModule && module != relay.m_byPosition) {
                relay.m_byPosition = static_cast<std::uint8_t>(module);
                changed = true;
            }
            if (port >= 0 && port < 6 && port != relay.m_byPort) {
                relay.m_byPort = static_cast<std::uint8_t>(port);
                changed = true;
            }
            m_resources->ReserveIOModuleRelay(console, relay.m_byPosition, relay.m_byPort, kUser);
        }
    }
    const int idle = Key(*m_cRelayIdleStateCbx);
    if ((idle == 0 || idle == 1) && idle != relay.m_eIdleState) {
        relay.m_eIdleState = idle;
        changed = true;
    }
    if (!copy.m_bEncryptRelayUsed) {
        copy.m_bEncryptRelayUsed = 1;
        changed = true;
    }
    return changed;
}

bool DlgRChanGenConfigAddEncrypt::Save()
{
    // Both saves run into variables first. Joined directly with ||, a changed opto would skip
    // SaveRelay.
    const bool opto = SaveOpto();
    const bool relay = SaveRelay();
    bool delay = false;
    if (Counts(*m_cEchoDelayEdit) && m_cEchoDelayEdit->GetValue() != m_pChnIntCopy->m_wEchoCancelDelay) {
        m_pChnIntCopy->m_wEchoCancelDelay = static_cast<std::uint16_t>(m_cEchoDelayEdit->GetValue());
        delay = true;
    }
    return opto || relay || delay;
}

// Compares without changing anything, using largely the same ranges and rounding as the save
// methods. A new field or limit there needs its counterpart here.
bool DlgRChanGenConfigAddEncrypt::Differs() const
{
    const DbChnInterface& copy = *m_pChnIntCopy;
    const DbRadioOpto& opto = copy.m_EncryptOpto;
    const DbRadioRelay& relay = copy.m_EncryptRelay;
    if (m_cOptoPeripheralCbx->isEnabled()) {
        // With neither point in use, enabled controls already describe a new pair that OK would
        // add.
        if (!copy.m_bEncryptOptoUsed && !copy.m_bEncryptRelayUsed)
            return true;
        if (Key(*m_cOptoPeripheralCbx) != opto.m_eKind)
            return true;
        const int position = Key(*m_cOptoPositionCbx);
        const int port = Key(*m_cOptoPortCbx);
        // The selected kind equals the stored one from here on, so m_eKind also tells which lists
        // apply.
        if (opto.m_eKind == kIoModule &&
            ((position >= kFirstModule && position <= kLastModule && position != opto.m_byPosition) ||
             (port >= 0 && port < 12 && port != opto.m_byPort)))
            return true;
        if (opto.m_eKind == kZur) {
            // With no port recorded, the first entry is merely the preselection and does not count
            // as a difference.
            if (opto.m_byPort == 255 && m_cOptoPortCbx->currentIndex() != 0)
                return true;
            if (opto.m_byPort != 255 && (port == 2 || port == 3) && port != opto.m_byPort)
                return true;
        }
        if (Key(*m_cOptoIdleStateCbx) != opto.m_eDetectState)
            return true;
        if (Counts(*m_cOptoDebounceEdit)) {
            const int value = m_cOptoDebounceEdit->GetValue();
            if (value >= 0 && value <= kMaxDebounce && value / 5 != opto.m_byDebounce)
                return true;
        }
    } else if (copy.m_bEncryptOptoUsed) {
        return true;
    }
    const int relayConsole = Key(*m_cRelayConsoleCbx);
    if (m_cRelayPeripheralCbx->isEnabled() && relayConsole >= 0 && relayConsole < kConsoles) {
        if (Key(*m_cRelayPeripheralCbx) != relay.m_eKind)
            return true;
        const int position = Key(*m_cRelayPositionCbx);
        const int port = Key(*m_cRelayPortCbx);
        if (relay.m_eKind == kZur) {
            if (relay.m_byPort == 255 && m_cRelayPortCbx->currentIndex() != 0)
                return true;
            if (relay.m_byPort != 255 && port == 0 && port != relay.m_byPort)
                return true;
        }
        if (relay.m_eKind == kIoModule &&
            ((position >= kFirstModule && position <= kLastModule && position != relay.m_byPosition) ||
             (port >= 0 && port < 6 && port != relay.m_byPort)))
            return true;
        const int idle = Key(*m_cRelayIdleStateCbx);
        if ((idle == 0 || idle == 1) && idle != relay.m_eIdleState)
            return true;
    } else if (!m_cRelayPeripheralCbx->isEnabled() && (relay.m_eKind == kZur || relay.m_eKind == kIoModule) &&
               relay.m_byPort != 255) {
        return true;
    }
    return Counts(*m_cEchoDelayEdit) && m_cEchoDelayEdit->GetValue() != copy.m_wEchoCancelDelay;
}

void DlgRChanGenConfigAddEncrypt::accept()
{
    // Without a change nothing is passed on, and the private copies go away with the dialog.
    if (Save())
        WriteBack();
    QDialog::accept();
}

void DlgRChanGenConfigAddEncrypt::WriteBack()
{
    m_page.SetInterface(*m_pChnIntCopy);
    m_page.SetChanged();
    // The move leaves m_resources empty, so a new clone is taken at once. The handlers and
    // Resources() dereference it without a check.
    m_page.View().ReplaceResources(std::move(m_resources));
    m_resources = m_page.View().EditResources() ? m_page.View().EditResources()->Clone()
                                                : std::make_unique<NoResourceModel>();
}

// One invalid edit is enough to disable OK, but both must be usable to enable it again. Correcting
// the debounce while the echo delay is still invalid leaves OK disabled.
void DlgRChanGenConfigAddEncrypt::OnEditChanged(ExCEditNum& changed)
{
    // A disabled edit ("Delete I/O" empties the debounce) holds nothing to save.
    const auto usable = [](const ExCEditNum& edit) { return !edit.isEnabled() || edit.IsValid(); };
    const bool valid = usable(*m_cOptoDebounceEdit) && usable(*m_cEchoDelayEdit);
    if (m_btnOk->isEnabled() && !usable(changed)) {
        // A disabled widget cannot keep the focus, so it is moved to Cancel first instead of
        // leaving Qt to choose the next control.
        if (m_btnOk->hasFocus())
            m_btnCancel->setFocus();
        m_btnOk->setEnabled(false);
    } else if (!m_btnOk->isEnabled() && valid) {
        m_btnOk->setEnabled(true);
    }
}
