/*
 * Lets the user pick the output relay that disables remote repeat, and keeps the resource
 * reservations in step with that pick. Init takes a copy of the page's interface, decides between
 * adding and editing, and fills the lists. From there the choice narrows from left to right: the
 * peripheral determines the positions, and the position determines the ports. HasChanges compares
 * the selections with the copy. WriteBack swaps the reservations, updates the copy and hands it to
 * the page, so the page's interface is untouched until then.
 */
#include "zorm/editors/channel/dlg_rchan_gen_signal_repeat.h"

#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "zorm/dbase/db_chn_interface.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/channel/dlg_rchan_gen_signal.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/editors/channel/signal_rules.h"
#include "zorm/editors/common/console_list.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/zorm_strings.h"

#include <QPushButton>

namespace {

// Exclusive upper bound of the console index: 0 to 35 are accepted.
constexpr int kMaxConsoles = 36;
// The sixteen positions from 0x30 to 0x3F count as I/O modules, both ends included.
constexpr int kFirstModule = 0x30;
constexpr int kLastModule = 0x3F;
constexpr int kRelaysPerModule = 6;
// Position stored with a console relay. It lies outside the module range, so IsModule rejects it.
constexpr std::uint8_t kShelfPosition = 5;

// Builds the form in code: one row of five lists under their headings, then the two buttons.
DialogTemplate Dialog212()
{
    using D = DlgRChanGenSignalRepeat;
    DialogTemplate form;
    form.id = D::IDD;
    form.size = QSize(330, 62);
    form.caption = QStringLiteral("Relay Port Selection");
    auto& c = form.controls;
    const QStringList heads{QStringLiteral("Console"), QStringLiteral("Peripheral"), QStringLiteral("Position"),
                            QStringLiteral("Port"), QStringLiteral("Idle State")};
    // Must stay in the same order as the headings above, because the loop pairs them by index.
    const int ids[] = {D::IDC_CONSOLE, D::IDC_PERIPHERAL, D::IDC_POSITION, D::IDC_PORT, D::IDC_IDLE_STATE};
    c.push_back({IDC_STATIC, DialogControlKind::LText, QStringLiteral("Relay (out)"), QRect(7, 22, 40, 8)});
    for (int i = 0; i < 5; ++i) {
        // Columns are 55 units apart and 50 wide: the first starts at 50, the fifth at 270 and
        // ends at 320, inside the form's width of 330.
        const int x = 50 + 55 * i;
        c.push_back({IDC_STATIC, DialogControlKind::LText, heads[i], QRect(x, 7, 50, 8)});
        c.push_back(ComboControl(ids[i], QRect(x, 20, 50, 12)));
    }
    c.push_back({IDOK, DialogControlKind::DefPushButton, QStringLiteral("OK"), QRect(216, 42, 50, 14)});
    c.push_back({IDCANCEL, DialogControlKind::PushButton, QStringLiteral("Cancel"), QRect(273, 42, 50, 14)});
    return form;
}

// Also rejects the negative value of an empty selection and the 255 of a cleared relay.
bool IsModule(int position)
{
    return position >= kFirstModule && position <= kLastModule;
}

}  // namespace

void DlgRChanGenSignalRepeat::LoadStrings()
{
    // These are the ids that Init passes when it fills the peripheral and idle state lists.
    StringTable::Program().Set({{227, "ZUR"}, {265, "I/O Module"}, {645, "Open"}, {350, "Closed"}});
}

DlgRChanGenSignalRepeat::DlgRChanGenSignalRepeat(DlgRChanGenSignal& page)
    : EditorDialog(&page.View(), ZormDialog::SignalRepeat, kHelpTopic, &page), m_page(page)
{
    const DialogTemplate form = Dialog212();
    // The controls must exist before the lookups below, and Init needs all five list pointers, so
    // it runs last.
    BuildFixedForm(*this, form);
    m_cbConsole = FindControl<ExCComboBox>(*this, IDC_CONSOLE);
    m_cbPeripheral = FindControl<ExCComboBox>(*this, IDC_PERIPHERAL);
    m_cbPosition = FindControl<ExCComboBox>(*this, IDC_POSITION);
    m_cbPort = FindControl<ExCComboBox>(*this, IDC_PORT);
    m_cbIdle = FindControl<ExCComboBox>(*this, IDC_IDLE_STATE);
    connect(FindControl<QPushButton>(*this, IDOK), &QPushButton::clicked, this, [this] { accept(); });
    connect(FindControl<QPushButton>(*this, IDCANCEL), &QPushButton::clicked, this, [this] { reject(); });
    // The activated signal fires only on a user's choice, not on a selection made in code. That is
    // why Init and OnPeripheralChange call the next handler themselves.
    connect(m_cbPeripheral, &QComboBox::activated, this, [this] { OnPeripheralChange(); });
    connect(m_cbPosition, &QComboBox::activated, this, [this] { OnPositionChange(); });
    Init();
}

DlgRChanGenSignalRepeat::~DlgRChanGenSignalRepeat() = default;

bool DlgRChanGenSignalRepeat::ConsoleValid() const
{
    return m_console >= 0 && m_console < kMaxConsoles;
}

void DlgRChanGenSignalRepeat::Init()
{
    m_copy = m_page.GetInterfaceCopy();
    // The other methods dereference the copy without a check, so it must never be null.
    if (!m_copy)
        m_copy = std::make_unique<DbChnInterface>();
    FViewRChanGen& view = m_page.View();
    m_console = m_page.ConsoleIndex();
    if (ConsoleValid()) {
        const CZORMWinDoc* doc = ZormFrame::Doc();
        const auto consoles = doc ? doc->GetConsoles(1) : nullptr;
        std::string name = ConsoleName(consoles.get(), m_console);
        // Without a name the one-based number is shown: index 4 appears as "5".
        if (name.empty())
            name = std::to_string(m_console + 1);
        m_cbConsole->InsertSorted(QString::fromStdString(name), static_cast<std::uint32_t>(m_console));
        m_cbConsole->setCurrentIndex(0);
    }
    // The console is fixed by the page's choice and is shown for information only.
    m_cbConsole->setEnabled(false);

    DbRadioRelay& relay = m_copy->m_RepeatDisableRelay;
    ResourceModel* resources = view.EditResources();
    // The mode is read from the caption of the page's relay button, so that caption must be up to
    // date before the dialog is built.
    m_bEditing = m_page.RelayButton().text() == DlgRChanGenSignal::RelayButtonText(true);
    if (!m_bEditing) {
        if (resources && RelayConfigured(relay)) {
            if (relay.m_eKind == DbRadioRelay::kKindIoModule)
                resources->ReleaseIOModuleRelay(m_copy->m_byConsole, relay.m_byPosition, relay.m_byPort);
            else
                resources->ReleaseConsoleRelay(m_copy->m_byConsole, relay.m_byPort);
        }
        relay = DbRadioRelay();
        relay.m_eKind = DbRadioRelay::kKindConsole;
        // No offered port equals 255, so WriteBack sees even an accepted default as a change: port
        // 0 differs from 255 and gets reserved.
        relay.m_byPosition = 255;
        relay.m_byPort = 255;
        relay.m_eIdleState = DbRadioRelay::kIdleOpen;
    }
    const bool has = RelayConfigured(relay);
    if (ConsoleValid() && resources) {
        // When editing, the relay's own kind is offered even if nothing else is free, since its
        // present relay may be the last one and would otherwise vanish from the list.
        if (resources->HasFreeConsoleRelay(m_console) || (m_bEditing && has && relay.m_eKind == kZur))
            m_cbPeripheral->InsertSorted(227, kZur);
        if (resources->HasFreeIOModuleRelay(m_console) || (m_bEditing && has && relay.m_eKind == kIoModule))
            m_cbPeripheral->InsertSorted(265, kIoModule);
    }
    if (has)
        m_cbPeripheral->SelectItem(static_cast<std::uint32_t>(relay.m_eKind), true);
    else
        m_cbPeripheral->setCurrentIndex(m_cbPeripheral->count() > 0 ? 0 : -1);
    m_cbIdle->InsertSorted(645, DbRadioRelay::kIdleOpen);
    m_cbIdle->InsertSorted(350, DbRadioRelay::kIdleClosed);
    m_cbIdle->SelectItem(static_cast<std::uint32_t>(relay.m_eIdleState), true);
    // Fills the position and port lists for the peripheral just selected.
    OnPeripheralChange();
}

// Rebuilds the position and port lists for the selected peripheral. The configured relay is
// preferred, then the first free entry.
void DlgRChanGenSignalRepeat::OnPeripheralChange()
{
    const ResourceModel* resources = m_page.View().Resources();
    if (!ConsoleValid() || !resources)
        return;
    const DbRadioRelay& relay = m_copy->m_RepeatDisableRelay;
    const int peripheral = m_cbPeripheral->GetSelectedItem(true);
    if (peripheral == kIoModule) {
        m_cbPosition->setEnabled(true);
        m_cbPosition->clear();
        for (int position = kFirstModule; position <= kLastModule; ++position)
            if (resources->HasFreeRelayOnIOModule(m_console, position))
                m_cbPosition->InsertSorted(QString::fromStdString(ModulePositionText(position)),
                                           static_cast<std::uint32_t>(position));
        int preferred = -1;
        if (relay.m_eKind == kIoModule && RelayConfigured(relay) && IsModule(relay.m_byPosition))
            preferred = relay.m_byPosition;
        else if (m_cbPosition->count() > 0)
            preferred = static_cast<int>(m_cbPosition->Key(0));
        if (preferred >= 0) {
            // A module whose relays are all taken is absent from the free list, yet the configured
            // relay may sit on it, so its position is put back before being selected.
            m_cbPosition->FindOrInsert(QString::fromStdString(ModulePositionText(preferred)),
                                       static_cast<std::uint32_t>(preferred));
            m_cbPosition->SelectItem(static_cast<std::uint32_t>(preferred), true);
        } else {
            m_cbPosition->setCurrentIndex(m_cbPosition->count() > 0 ? 0 : -1);
        }
        OnPositionChange();
        return;
    }
    m_cbPosition->clear();
    m_cbPosition->setEnabled(false);
    m_cbPort->clear();
    if (peripheral != kZur)
        return;
    // Port 1, with key 0, is the only console relay offered here; a configured relay on another
    // port is added below.
    if (resources->IsConsoleRelayAvailable(m_console, 0, 0))
        m_cbPort->InsertSorted(QStringLiteral("1"), 0);
    if (relay.m_eKind == kZur && RelayConfigured(relay)) {
        m_cbPort->FindOrInsert(QString::number(relay.m_byPort + 1), relay.m_byPort);
        m_cbPort->SelectItem(relay.m_byPort, true);
    } else if (m_cbPort->FindItemData(0) >= 0) {
        m_cbPort->SelectItem(0, true);
    } else {
        m_cbPort->setCurrentIndex(m_cbPort->count() > 0 ? 0 : -1);
    }
}

void DlgRChanGenSignalRepeat::OnPositionChange()
{
    const ResourceModel* resources = m_page.View().Resources();
    const int position = m_cbPosition->GetSelectedItem(true);
    // Cleared before the checks, so that no port of the previous module stays selectable when they
    // fail.
    m_cbPort->clear();
    if (!ConsoleValid() || !resources || m_cbPeripheral->GetSelectedItem(true) != kIoModule || !IsModule(position))
        return;
    for (int number = 0; number < kRelaysPerModule; ++number)
        if (resources->IsIOModuleRelayAvailable(m_console, position, number, 0))
            m_cbPort->InsertSorted(QString::number(number + 1), static_cast<std::uint32_t>(number));
    const DbRadioRelay& relay = m_copy->m_RepeatDisableRelay;
    // The configured port is reserved and may be missing from the free ones. It is restored only
    // on its own module: port 2 there reappears as "3", while another module starts at its first
    // free port.
    if (relay.m_eKind == kIoModule && RelayConfigured(relay) && relay.m_byPosition == position) {
        m_cbPort->FindOrInsert(QString::number(relay.m_byPort + 1), relay.m_byPort);
        m_cbPort->SelectItem(relay.m_byPort, true);
    } else {
        m_cbPort->setCurrentIndex(m_cbPort->count() > 0 ? 0 : -1);
    }
}

bool DlgRChanGenSignalRepeat::HasChanges() const
{
    const DbRadioRelay& relay = m_copy->m_RepeatDisableRelay;
    const int peripheral = m_cbPeripheral->GetSelectedItem(true);
    // With no peripheral selected there is no relay to compare, so only the idle state can count
    // as a change.
    if (peripheral < 0)
        return m_cbIdle->GetSelectedItem(true) >= 0 && m_cbIdle->GetSelectedItem(true) != relay.m_eIdleState;
    if (peripheral != relay.m_eKind || m_cbIdle->GetSelectedItem(true) != relay.m_eIdleState)
        return true;
    if (peripheral == kIoModule) {
        const int position = m_cbPosition->GetSelectedItem(true);
        // Catches a move to another module with the same port number, which the port comparison
        // below would miss.
        if (IsModule(position) && position != relay.m_byPosition)
            return true;
    }
    const int port = m_cbPort->GetSelectedItem(true);
    return port >= 0 && port != relay.m_byPort;
}

void DlgRChanGenSignalRepeat::WriteBack()
{
    DbRadioRelay& relay = m_copy->m_RepeatDisableRelay;
    const int peripheral = m_cbPeripheral->GetSelectedItem(true);
    const int position = m_cbPosition->GetSelectedItem(true);
    const int port = m_cbPort->GetSelectedItem(true);
    bool changed = false;
    const int idle = m_cbIdle->GetSelectedItem(true);
    // The idle state needs no reservation, so it is saved even when no usable relay is selected.
    if (idle >= 0 && idle != relay.m_eIdleState) {
        relay.m_eIdleState = idle;
        changed = true;
    }
    // An incomplete selection, such as an I/O module without a port, leaves the stored relay and
    // its reservation alone.
    const bool usable = ConsoleValid() && port >= 0 && (peripheral == kZur || (peripheral == kIoModule && IsModule(position)));
    const bool relayChanged = usable && (peripheral != relay.m_eKind ||
                                         (peripheral == kIoModule && position != relay.m_byPosition) ||
                                         port != relay.m_byPort);
    ResourceModel* resources = m_page.View().EditResources();
    if (relayChanged && resources) {
        // The old relay must be released before its kind, position and port are overwritten, as
        // they identify the reservation. When adding, Init has already cleared the relay.
        if (m_bEditing && RelayConfigured(relay)) {
            if (relay.m_eKind == kIoModule)
                resources->ReleaseIOModuleRelay(m_console, relay.m_byPosition, relay.m_byPort);
            else
                resources->ReleaseConsoleRelay(m_console, relay.m_byPort);
        }
        relay.m_eKind = peripheral;
        relay.m_byPort = static_cast<std::uint8_t>(port);
        if (peripheral == kIoModule) {
            relay.m_byPosition = static_cast<std::uint8_t>(position);
            resources->ReserveIOModuleRelay(m_console, position, port, kUserKind);
        } else {
            relay.m_byPosition = kShelfPosition;
            resources->ReserveConsoleRelay(m_console, port, kUserKind);
        }
        changed = true;
    }
    // An unchanged selection leaves the page's interface and its changed flag as they were.
    if (!changed)
        return;
    m_page.SetInterface(*m_copy);
    m_page.SetChanged();
}
