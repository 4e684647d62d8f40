/*
 * Builds the relay selection form and keeps three things in step while the user works on it: the
 * combo boxes of the rows, the working record m_pRelayDb and the bookings in the cloned
 * m_resources. Init fetches the copies and enters a steering mode, which makes a mode object and
 * lets it react to the chosen host console. That object gives rows their relays through AssignRow;
 * later picks of position or port swap one booking for another. ReleaseRow frees a relay under the
 * host in m_byHostCslId, so releases must come before that field changes. WriteBack hands the
 * result to the view.
 */
#include "zorm/editors/channel/dlg_rchan_gen_config_add_relay.h"

#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/editors/channel/rchan_gen_rules.h"
#include "zorm/editors/channel/rchan_page.h"
#include "zorm/editors/channel/signal_rules.h"
#include "zorm/editors/common/console_list.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/resource_model.h"
#include "zorm/shell/core/zorm_strings.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Console indexes run from 0 to 35. A stored host of 36 or more, such as 255, counts as no host.
constexpr int MAX_NUM_CONSOLES = 36;
// Marks an empty position or port in a relay and the "no console" entry of a row's console list.
// Ports count from 0, so 0 could not serve as the empty value.
constexpr std::uint8_t kNone = 255;

// The columns start at x = 55 + 55 * i, that is 55, 110, 165, 220 and 275, for headings and combo
// boxes alike. Rows lie 16 apart from y = 44, so the fifth spans 108 to 120 and a sixth, at 124 to
// 136, would run into the buttons at 130.
DialogTemplate Dialog215()
{
    using D = DlgRChanGenConfigAddRelay;
    DialogTemplate form;
    form.id = D::IDD;
    form.size = QSize(340, 150);
    form.caption = QStringLiteral("Main/Standby Relay Selection");
    auto& c = form.controls;
    c.push_back({1443, DialogControlKind::GroupBox, QStringLiteral("StandBy Mode"), QRect(7, 4, 326, 24)});
    c.push_back({D::IDC_AUDIO, DialogControlKind::RadioButton, QStringLiteral("Audio Steering"),
                 QRect(20, 14, 80, 10)});
    c.push_back({D::IDC_CONTROL, DialogControlKind::RadioButton, QStringLiteral("Control Steering"),
                 QRect(120, 14, 80, 10)});
    const QStringList heads{QStringLiteral("Console"), QStringLiteral("Peripheral"), QStringLiteral("Position"),
                            QStringLiteral("Port"), QStringLiteral("Idle State")};
    for (int i = 0; i < 5; ++i)
        c.push_back({IDC_STATIC, DialogControlKind::LText, heads[i], QRect(55 + 55 * i, 33, 50, 8)});
    for (int r = 0; r < D::kRows; ++r) {
        const auto k = static_cast<std::size_t>(r);
        const int y = 44 + 16 * r;
        c.push_back({D::kLabelIds[k], DialogControlKind::LText, QString(), QRect(7, y + 2, 45, 8)});
        c.push_back(ComboControl(D::kConsoleIds[k], QRect(55, y, 50, 12)));
        c.push_back(ComboControl(D::kPeripheralIds[k], QRect(110, y, 50, 12)));
        c.push_back(ComboControl(D::kPositionIds[k], QRect(165, y, 50, 12)));
        c.push_back(ComboControl(D::kPortIds[k], QRect(220, y, 50, 12)));
        c.push_back(ComboControl(D::kIdleIds[k], QRect(275, y, 50, 12)));
    }
    c.push_back({D::IDC_DELETE_ALL, DialogControlKind::PushButton, QStringLiteral("Delete All Settings"),
                 QRect(7, 130, 80, 14)});
    c.push_back({IDOK, DialogControlKind::DefPushButton, QStringLiteral("OK"), QRect(226, 130, 50, 14)});
    c.push_back({IDCANCEL, DialogControlKind::PushButton, QStringLiteral("Cancel"), QRect(283, 130, 50, 14)});
    return form;
}

// A relay counts as booked only when both halves of its address are set. A row whose module has no
// free port keeps a position without a port; it is not held, so there is no booking to give back
// for it.
bool RelayHeld(const DbRadioRelay& relay)
{
    return relay.m_byPosition != kNone && relay.m_byPort != kNone;
}

// Both address halves are empty, so RelayHeld is false for the result and releasing the same row
// twice frees nothing the second time.
DbRadioRelay DefaultRelay()
{
    DbRadioRelay relay;
    relay.m_eKind = DbRadioRelay::kKindIoModule;
    relay.m_byPosition = kNone;
    relay.m_byPort = kNone;
    relay.m_eIdleState = DbRadioRelay::kIdleOpen;
    return relay;
}

}  // namespace

// Row labels and combo box entries refer to these texts by number. OnControlSteering replaces the
// %i in 771 with the row number, so a translation has to keep that marker.
void DlgRChanGenConfigAddRelay::LoadStrings()
{
    StringTable::Program().Set({
        {257, "Main"},
        {265, "I/O Module"},
        {308, "Main/Standby Relays"},
        {322, "RX+/TX+"},
        {323, "RX-/TX-"},
        {350, "Closed"},
        {645, "Open"},
        {771, "Standby%i"},
        {772, "RX -"},
        {773, "RX +"},
        {774, "TX -"},
        {775, "TX +"},
    });
}

// Init comes last because it fills and selects in the boxes that are found here. The combo boxes
// are followed through activated, which Qt sends for a choice made by the user but not for
// setCurrentIndex, so filling a list does not set off its handler.
DlgRChanGenConfigAddRelay::DlgRChanGenConfigAddRelay(FViewRChanGen& view, QWidget* parent)
    : EditorDialog(&view, ZormDialog::AddRelay, kHelpTopic, parent), m_view(view)
{
    const DialogTemplate form = Dialog215();
    BuildFixedForm(*this, form);
    for (int r = 0; r < kRows; ++r) {
        const auto k = static_cast<std::size_t>(r);
        Row& row = m_rows[k];
        row.label = FindControl<QLabel>(*this, kLabelIds[k]);
        row.console = FindControl<ExCComboBox>(*this, kConsoleIds[k]);
        row.peripheral = FindControl<ExCComboBox>(*this, kPeripheralIds[k]);
        row.position = FindControl<ExCComboBox>(*this, kPositionIds[k]);
        row.port = FindControl<ExCComboBox>(*this, kPortIds[k]);
        row.idle = FindControl<ExCComboBox>(*this, kIdleIds[k]);
        // There is one kind of peripheral to choose, so the box gets a single entry and stays
        // disabled; ShowRow keeps it disabled as well.
        row.peripheral->InsertSorted(265, DbRadioRelay::kKindIoModule);
        row.peripheral->setEnabled(false);
        // Row 0 picks the host for the whole set, so its change goes to the mode object, which is
        // null after Delete All Settings. The other rows make a choice of their own in control
        // steering; in audio steering they repeat the host.
        if (r == 0)
            connect(row.console, &QComboBox::activated, this, [this] {
                if (m_modeObject)
                    m_modeObject->OnHostConsoleChange();
            });
        else
            connect(row.console, &QComboBox::activated, this, [this, r] {
                if (m_mode == kModeControl)
                    OnRowConsoleChange(r);
            });
        connect(row.position, &QComboBox::activated, this, [this, r] { OnRowPositionChange(r); });
        connect(row.port, &QComboBox::activated, this, [this, r] { OnRowPortChange(r); });
        connect(row.idle, &QComboBox::activated, this, [this, r] {
            // The idle state takes part in no booking, so it goes straight into the relay. A
            // negative result means that no entry is selected.
            const int idle = m_rows[static_cast<std::size_t>(r)].idle->GetSelectedItem(true);
            if (idle >= 0)
                RowRelay(r).m_eIdleState = idle;
        });
        // What these lists may offer depends on the relays the other rows hold at the moment, so
        // eventFilter refills them when they get the focus.
        for (QWidget* watched : {static_cast<QWidget*>(row.position), static_cast<QWidget*>(row.port)})
            watched->installEventFilter(this);
        // Row 0 is left out because FillHostConsoles builds its list when a steering mode is
        // entered.
        if (r > 0)
            row.console->installEventFilter(this);
    }
    m_rbAudio = FindControl<QRadioButton>(*this, IDC_AUDIO);
    m_rbControl = FindControl<QRadioButton>(*this, IDC_CONTROL);
    m_btnDeleteAll = FindControl<QPushButton>(*this, IDC_DELETE_ALL);
    connect(m_rbAudio, &QRadioButton::clicked, this, [this] { OnAudioSteering(); });
    connect(m_rbControl, &QRadioButton::clicked, this, [this] { OnControlSteering(); });
    connect(m_btnDeleteAll, &QPushButton::clicked, this, [this] { OnDeleteAllSettings(); });
    connect(FindControl<QPushButton>(*this, IDOK), &QPushButton::clicked, this, [this] { accept(); });
    connect(FindControl<QPushButton>(*this, IDCANCEL), &QPushButton::clicked, this, [this] { reject(); });
    Init();
}

DlgRChanGenConfigAddRelay::~DlgRChanGenConfigAddRelay() = default;

// Refills the focused list before the event goes on to the base class, so the box already shows
// the current free relays when the user opens it. Each fill method selects the row's present value
// again, so a mere visit changes nothing in the relay.
bool DlgRChanGenConfigAddRelay::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        for (int r = 0; r < kRows; ++r) {
            const Row& row = m_rows[static_cast<std::size_t>(r)];
            if (watched == row.console)
                FillRowConsole(r);
            else if (watched == row.position)
                FillRowPositions(r);
            else if (watched == row.port)
                FillRowPorts(r);
        }
    return EditorDialog::eventFilter(watched, event);
}

int DlgRChanGenConfigAddRelay::GetSwitchedWiring() const
{
    const DbChannel* channel = m_view.CurrentChannel();
    if (!channel)
        return 0;
    // A channel in mode 1 has no transmit side to switch, which 0 tells the callers: they then
    // plan two relays instead of four.
    if (channel->m_eMode == 1)
        return 0;
    int chosen = channel->m_MainInterface.m_eNumOfWires;
    // The Configuration page may hold a newer choice than the stored channel, so its value wins
    // unless it is negative.
    if (const RChanPage* config = m_view.Page(RChanPageRole::Config)) {
        const int wires = config->Choice(RChanChoice::Wires);
        if (wires >= 0)
            chosen = wires;
    }
    if (channel->m_eMode != 2)
        return chosen;
    // In mode 2 the wiring comes from the channel that m_byTxIndirectChn refers to. If that
    // channel can't be copied, the wiring of this one is used.
    const auto target = m_view.CopyChannel(channel->m_byTxIndirectChn);
    if (!target)
        return chosen;
    int wires = target->m_MainInterface.m_eNumOfWires;
    const int second = target->m_AltInterface.m_eNumOfWires;
    // The alternate interface counts when the target uses it for standby and it may need more than
    // the main one. Main 0 with alternate 4 gives 4, main 1 with alternate 2 gives 2, but main 2
    // with alternate 0 stays 2.
    if (target->m_eStandbyMode == DbChannel::kStandbyAltInterface &&
        (wires == 0 || ((wires == 1 || wires == 2) && second != 0)))
        wires = second;
    // Zero would read as receive only, so a target without wires is reported as 1.
    return wires == 0 ? 1 : wires;
}

int DlgRChanGenConfigAddRelay::RelaysNeeded() const
{
    if (m_mode == kModeControl)
        return 2;
    return GetSwitchedWiring() == 0 ? 2 : 4;
}

// A console without a name is shown by its number counted from 1, so index 4 reads "5".
std::string DlgRChanGenConfigAddRelay::ConsoleText(int console) const
{
    std::string name = ConsoleName(m_consoles.get(), console);
    return name.empty() ? std::to_string(console + 1) : name;
}

// Loads the working copies, decides whether audio steering can be offered and enters the channel's
// mode or a proposed one. While m_bExisting is set the steering methods keep and show the stored
// relays; with it cleared they release them and book new ones.
void DlgRChanGenConfigAddRelay::Init()
{
    const CZORMWinDoc* doc = ZormFrame::Doc();
    m_consoles = doc ? doc->GetConsoles(1) : nullptr;
    m_pRelayDb = m_view.GetChannelRelays();
    // A channel without a relay record starts from an empty one, and the array is brought up to
    // kNumRelays before any row indexes it.
    if (!m_pRelayDb)
        m_pRelayDb = std::make_unique<DbChnRelay>();
    if (m_pRelayDb->m_aRelays.GetNumOfObjs() < DbChnRelay::kNumRelays)
        m_pRelayDb->m_aRelays.SetNumOfObjs(DbChnRelay::kNumRelays);
    m_resources = m_view.Resources() ? m_view.Resources()->Clone() : nullptr;
    for (Row& row : m_rows) {
        row.idle->InsertSorted(645, DbRadioRelay::kIdleOpen);
        row.idle->InsertSorted(350, DbRadioRelay::kIdleClosed);
    }
    const DbChannel* channel = m_view.CurrentChannel();
    const int wiring = GetSwitchedWiring();
    const int audioNeed = wiring == 0 ? 2 : 4;
    const int host = m_pRelayDb->m_byHostCslId;
    // Relays this channel already holds at its host count as available to it, because a change of
    // mode gives them back first.
    const int held = host < MAX_NUM_CONSOLES ? m_pRelayDb->m_byNumOfRelays : 0;
    const int hostFree = host < MAX_NUM_CONSOLES && m_resources ? m_resources->CountFreeIOModuleRelays(host) : 0;
    // Wirings 3 and 4 rule out audio steering. Otherwise enough relays must be free, or the host
    // must reach the number with its own: for wiring 2 four are needed, so 2 held and 2 free at
    // the host are enough.
    const bool audioAllowed = wiring != 3 && wiring != 4 &&
                              ((m_resources && m_resources->HasFreeIORelays(audioNeed)) || held + hostFree >= audioNeed);
    m_rbAudio->setEnabled(audioAllowed);
    int mode = channel ? channel->m_eStandbyMode : kModeNone;
    if (mode != kModeNone) {
        m_bExisting = true;
        // Stored relays can't be shown without a valid host, so the channel is then treated as one
        // that has no standby mode yet.
        if (!SYSERR_CHECK(m_pRelayDb->m_byHostCslId < MAX_NUM_CONSOLES)) {
            m_bExisting = false;
            mode = kModeNone;
        }
    }
    // With no mode to restore, audio steering is proposed if it is possible and control steering
    // if not.
    if (mode == kModeNone)
        mode = audioAllowed ? kModeAudio : kModeControl;
    // Setting a radio button from code does not send clicked, so the handler is called directly.
    if (mode == kModeControl) {
        m_rbControl->setChecked(true);
        OnControlSteering();
    } else {
        m_rbAudio->setChecked(true);
        OnAudioSteering();
    }
    // Cleared only after the first fill: from here on a new host or mode releases the old relays
    // and takes free ones.
    m_bExisting = false;
}

// Lists the defined consoles with at least `need` free relays, with the console index as item
// data. Without consoles or resources the loop adds nothing.
void DlgRChanGenConfigAddRelay::FillHostConsoles(int need)
{
    ExCComboBox& list = *m_rows[0].console;
    list.clear();
    for (std::uint32_t i = 0; m_consoles && m_resources && i < m_consoles->GetNumOfObjs() && i < MAX_NUM_CONSOLES;
         ++i)
        if ((*m_consoles)[i].m_bIsDefined && m_resources->CountFreeIOModuleRelays(static_cast<int>(i)) >= need)
            list.InsertSorted(QString::fromStdString(ConsoleText(static_cast<int>(i))), i);
    const int host = m_pRelayDb->m_byHostCslId;
    // The present host may fail the test above just because this channel uses its relays. With 0
    // free and 2 held it still qualifies for a need of 2.
    if (host < MAX_NUM_CONSOLES && list.FindItemData(static_cast<std::uint32_t>(host)) < 0 && m_resources &&
        m_resources->CountFreeIOModuleRelays(host) + m_pRelayDb->m_byNumOfRelays >= need)
        list.InsertSorted(QString::fromStdString(ConsoleText(host)), static_cast<std::uint32_t>(host));
}

void DlgRChanGenConfigAddRelay::SelectHostConsole()
{
    ExCComboBox& list = *m_rows[0].console;
    const int host = m_pRelayDb->m_byHostCslId;
    // A stored host is inserted if the fill left it out, so an existing setting can be seen.
    // Otherwise the first console is proposed, or none if the list is empty.
    if (m_bExisting && host < MAX_NUM_CONSOLES) {
        list.FindOrInsert(QString::fromStdString(ConsoleText(host)), static_cast<std::uint32_t>(host));
        list.SelectItem(static_cast<std::uint32_t>(host), true);
    } else {
        list.setCurrentIndex(list.count() > 0 ? 0 : -1);
    }
}

void DlgRChanGenConfigAddRelay::ShowRow(int row, bool show, bool enable)
{
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    for (QWidget* control : std::initializer_list<QWidget*>{r.label, r.console, r.peripheral, r.position, r.port,
                                                            r.idle}) {
        control->setVisible(show);
        control->setEnabled(enable && control != r.peripheral);
    }
}

void DlgRChanGenConfigAddRelay::OnAudioSteering()
{
    m_mode = kModeAudio;
    // Forgets the host so that the mode object does not take the same console for no change and
    // return early.
    m_host = -1;
    const int wiring = GetSwitchedWiring();
    // Has to run before m_byNumOfRelays is overwritten below, since it counts the relays the host
    // holds so far.
    FillHostConsoles(wiring == 0 ? 2 : 4);
    m_modeObject = std::make_unique<DlgRChanGenConfigAddRelayAudio>(this);
    const int used = wiring == 0 ? 2 : 4;
    m_pRelayDb->m_byNumOfRelays = static_cast<std::uint8_t>(used);
    const DbChannel* channel = m_view.CurrentChannel();
    std::vector<unsigned> labels;
    // The four labels read RX +, RX -, TX +, TX -. With two relays a channel in mode 1 shows RX +
    // and RX -, while another one shows the shared pairs RX+/TX+ and RX-/TX-. Each list is as long
    // as `used`, which the loop relies on.
    if (wiring != 0)
        labels = {773, 772, 775, 774};
    else if (channel && channel->m_eMode == 1)
        labels = {773, 772};
    else
        labels = {322, 323};
    for (int r = 0; r < kRows; ++r) {
        const bool shown = r < used;
        ShowRow(r, shown, shown);
        if (shown) {
            m_rows[static_cast<std::size_t>(r)].label->setText(
                QString::fromStdString(ZormString(labels[static_cast<std::size_t>(r)])));
            // All audio relays sit on the host console, so just the first row lets the user choose
            // it.
            m_rows[static_cast<std::size_t>(r)].console->setEnabled(r == 0);
        }
    }
    SelectHostConsole();
    m_modeObject->OnHostConsoleChange();
}

// Shows all rows with Main first and Standby1 to Standby4 after it; the mode object then empties
// the rows beyond the used ones. Two relays, Main and Standby1, are the least this mode works
// with.
void DlgRChanGenConfigAddRelay::OnControlSteering()
{
    m_mode = kModeControl;
    m_host = -1;
    FillHostConsoles(2);
    m_modeObject = std::make_unique<DlgRChanGenConfigAddRelayControl>(this);
    m_rows[0].label->setText(QString::fromStdString(ZormString(257)));
    const QString standby = QString::fromStdString(ZormString(771));
    for (int r = 0; r < kRows; ++r) {
        ShowRow(r, true, true);
        if (r > 0)
            m_rows[static_cast<std::size_t>(r)].label->setText(QString(standby).replace(QStringLiteral("%i"),
                                                                                       QString::number(r)));
    }
    SelectHostConsole();
    m_modeObject->OnHostConsoleChange();
}

void DlgRChanGenConfigAddRelayAudio::OnHostConsoleChange()
{
    DlgRChanGenConfigAddRelay& d = *m_pDlg;
    const int selected = d.m_rows[0].console->GetSelectedItem(true);
    if (selected < 0 || selected >= MAX_NUM_CONSOLES || selected == d.m_host)
        return;
    // The old relays must go back while m_byHostCslId still names the console they belong to.
    if (!d.m_bExisting)
        d.ReleaseAllRows();
    d.m_host = selected;
    d.m_pRelayDb->m_byHostCslId = static_cast<std::uint8_t>(selected);
    d.AssignRow(0);
    for (int r = 1; r < d.m_pRelayDb->m_byNumOfRelays && r < DlgRChanGenConfigAddRelay::kRows; ++r) {
        // Selects the host in the row first, because AssignRow compares the row's selected console
        // with m_host.
        d.FillRowConsole(r);
        d.AssignRow(r);
    }
}

// Gives the used rows their relays, offers one further row if the host still has a free relay and
// clears the rest. With 3 stored relays, rows 0 to 2 show them, row 3 is the offer and row 4 stays
// empty. Unlike in audio steering, picking the same host again also starts afresh, with two
// relays.
void DlgRChanGenConfigAddRelayControl::OnHostConsoleChange()
{
    DlgRChanGenConfigAddRelay& d = *m_pDlg;
    const int selected = d.m_rows[0].console->GetSelectedItem(true);
    if (selected < 0 || selected >= MAX_NUM_CONSOLES)
        return;
    if (!d.m_bExisting) {
        d.ReleaseAllRows();
        d.m_pRelayDb->m_byNumOfRelays = 2;
    }
    d.m_host = selected;
    d.m_pRelayDb->m_byHostCslId = static_cast<std::uint8_t>(selected);
    d.AssignRow(0);
    // Fixed before the loop, because AssignRow lowers m_byNumOfRelays when a row ends up without
    // the host.
    const int used = std::min<int>(d.m_pRelayDb->m_byNumOfRelays, DlgRChanGenConfigAddRelay::kRows);
    for (int r = 1; r < used; ++r) {
        d.FillRowConsole(r);
        d.OnRowConsoleChange(r);
    }
    const int next = d.m_pRelayDb->m_byNumOfRelays;
    if (next < DlgRChanGenConfigAddRelay::kRows) {
        if (d.HostHasFreeRelay()) {
            // FillRowConsole selects the empty entry in the row after the last used one, so the
            // next call books nothing and leaves the row enabled as an offer.
            d.FillRowConsole(next);
            d.OnRowConsoleChange(next);
        } else {
            d.ClearRow(next);
        }
    }
    for (int r = d.m_pRelayDb->m_byNumOfRelays + 1; r < DlgRChanGenConfigAddRelay::kRows; ++r)
        d.ClearRow(r);
}

bool DlgRChanGenConfigAddRelay::HostHasFreeRelay() const
{
    return m_host >= 0 && m_resources && m_resources->CountFreeIOModuleRelays(m_host) > 0;
}

int DlgRChanGenConfigAddRelay::RowConsoleChoice(int row) const
{
    return m_rows[static_cast<std::size_t>(row)].console->GetSelectedItem(true);
}

// A row may name the host or, in control steering, nothing at all. Row 0 is refused here since it
// chooses the host itself.
void DlgRChanGenConfigAddRelay::FillRowConsole(int row)
{
    if (row < 1 || row >= kRows || m_host < 0)
        return;
    ExCComboBox& list = *m_rows[static_cast<std::size_t>(row)].console;
    const int used = m_pRelayDb->m_byNumOfRelays;
    list.clear();
    list.InsertSorted(QString::fromStdString(ConsoleText(m_host)), static_cast<std::uint32_t>(m_host));
    // The empty entry is offered in the last used row and those after it, so no gap can arise
    // between used rows. With 4 relays in use, row 3 can be emptied but row 2 can't. Row 1 never
    // gets the entry, which keeps the minimum of two.
    if (m_mode == kModeControl && row >= used - 1 && row >= 2)
        list.InsertSorted(193, kNone);
    if (row < used)
        list.SelectItem(static_cast<std::uint32_t>(m_host), true);
    else if (m_mode == kModeControl && row == used)
        list.SelectItem(kNone, true);
    else
        list.setCurrentIndex(-1);
}

void DlgRChanGenConfigAddRelay::OnRowConsoleChange(int row)
{
    // During the first fill a held relay stays. Later even a new pick of the same host gives the
    // row's relay back, and AssignRow then takes the first free one.
    if (RowConsoleChoice(row) == kNone || !m_bExisting)
        ReleaseRow(row);
    AssignRow(row);
}

void DlgRChanGenConfigAddRelay::ShowRowRelay(int row)
{
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    const DbRadioRelay& relay = RowRelay(row);
    r.peripheral->SelectItem(DbRadioRelay::kKindIoModule, true);
    // The row's own relay is booked and may be missing from the lists, so its entries are inserted
    // where needed. Ports are shown counted from 1: stored 0 reads "1".
    r.position->FindOrInsert(QString::fromStdString(ModulePositionText(relay.m_byPosition)), relay.m_byPosition);
    r.position->SelectItem(relay.m_byPosition, true);
    r.port->FindOrInsert(QString::number(relay.m_byPort + 1), relay.m_byPort);
    r.port->SelectItem(relay.m_byPort, true);
    r.idle->SelectItem(static_cast<std::uint32_t>(relay.m_eIdleState), true);
}

// Gives the row a relay at the host, or empties the row if its console is not the host. Returns
// true when the row shows a relay at the end, false for a bad row, an emptied one or a host
// without a free relay.
bool DlgRChanGenConfigAddRelay::AssignRow(int row)
{
    if (row < 0 || row >= kRows)
        return false;
    const int choice = row == 0 ? m_host : RowConsoleChoice(row);
    if (m_host >= 0 && choice == m_host) {
        DbRadioRelay& relay = RowRelay(row);
        if (!RelayHeld(relay) || !m_bExisting) {
            if (RelayHeld(relay))
                ReleaseRow(row);
            int module = 0;
            int number = 0;
            if (!m_resources || !m_resources->FirstFreeIOModuleRelay(m_host, module, number))
                return false;
            relay.m_eKind = DbRadioRelay::kKindIoModule;
            relay.m_byPosition = static_cast<std::uint8_t>(module);
            relay.m_byPort = static_cast<std::uint8_t>(number);
            relay.m_eIdleState = DbRadioRelay::kIdleOpen;
            // Booked at once, so that the next row's search for a free relay can't return the same
            // one.
            m_resources->ReserveIOModuleRelay(m_host, module, number, kUserKind);
            // Taking the offered row adds it to the set and opens the next offer. With 2 in use,
            // picking the host in row 2 raises the count to 3 and offers row 3. The nested call
            // ends there, because FillRowConsole has selected the empty entry in row 3.
            if (m_mode == kModeControl && row == m_pRelayDb->m_byNumOfRelays) {
                m_pRelayDb->m_byNumOfRelays = static_cast<std::uint8_t>(row + 1);
                ShowRow(row, true, true);
                if (row + 1 < kRows && HostHasFreeRelay()) {
                    FillRowConsole(row + 1);
                    OnRowConsoleChange(row + 1);
                }
            }
        }
        ShowRowRelay(row);
        return true;
    }
    // Emptying a used row ends the set just before it: with 4 relays, emptying row 3 leaves 3.
    if (m_mode == kModeControl && row < m_pRelayDb->m_byNumOfRelays)
        m_pRelayDb->m_byNumOfRelays = static_cast<std::uint8_t>(row);
    ReleaseRow(row);
    ClearRow(row);
    // The row after this one was the offer until now. It is cleared, since this row becomes the
    // offer and is enabled again below.
    if (row + 1 < kRows)
        ClearRow(row + 1);
    ExCComboBox& list = *m_rows[static_cast<std::size_t>(row)].console;
    list.setEnabled(true);
    if (row > 0) {
        list.FindOrInsert(QString::fromStdString(ZormString(193)), kNone);
        list.SelectItem(kNone, true);
    }
    return false;
}

void DlgRChanGenConfigAddRelay::ReleaseRow(int row)
{
    if (row < 0 || static_cast<std::uint32_t>(row) >= m_pRelayDb->m_aRelays.GetNumOfObjs())
        return;
    DbRadioRelay& relay = RowRelay(row);
    const int host = m_pRelayDb->m_byHostCslId;
    // Just a complete address at a valid host is given back to the resources; in the other cases
    // the record is merely reset.
    if (RelayHeld(relay) && relay.m_eKind == DbRadioRelay::kKindIoModule && host < MAX_NUM_CONSOLES && m_resources)
        m_resources->ReleaseIOModuleRelay(host, relay.m_byPosition, relay.m_byPort);
    relay = DefaultRelay();
}

void DlgRChanGenConfigAddRelay::ReleaseAllRows()
{
    // Goes through the whole array, not just m_byNumOfRelays, since the count may already have
    // been lowered for the new mode.
    for (std::uint32_t r = 0; r < m_pRelayDb->m_aRelays.GetNumOfObjs(); ++r)
        ReleaseRow(static_cast<int>(r));
}

// Touches the boxes alone. A relay the row still holds stays booked, so callers release it
// separately.
void DlgRChanGenConfigAddRelay::ClearRow(int row)
{
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    for (ExCComboBox* list : {r.console, r.peripheral, r.position, r.port, r.idle}) {
        list->setCurrentIndex(-1);
        list->setEnabled(false);
    }
}

void DlgRChanGenConfigAddRelay::FillRowPositions(int row)
{
    if (m_host < 0 || !m_consoles || !m_resources || static_cast<std::uint32_t>(m_host) >= m_consoles->GetNumOfObjs())
        return;
    ExCComboBox& list = *m_rows[static_cast<std::size_t>(row)].position;
    const DbRadioRelay& relay = RowRelay(row);
    list.clear();
    const DbConsole& console = (*m_consoles)[static_cast<std::uint32_t>(m_host)];
    for (std::uint32_t i = 0; i < console.m_OprModuleAr.GetNumOfObjs(); ++i) {
        const DbOprModule& module = console.m_OprModuleAr[i];
        if (module.m_bUsed == 1 && m_resources->HasFreeRelayOnIOModule(m_host, module.m_byAddress))
            list.FindOrInsert(QString::fromStdString(ModulePositionText(module.m_byAddress)), module.m_byAddress);
    }
    // The row's own module is put back if it has dropped out, as happens when this row holds its
    // last free relay.
    if (relay.m_byPosition != kNone) {
        list.FindOrInsert(QString::fromStdString(ModulePositionText(relay.m_byPosition)), relay.m_byPosition);
        list.SelectItem(relay.m_byPosition, true);
    } else {
        list.setCurrentIndex(list.count() > 0 ? 0 : -1);
    }
}

void DlgRChanGenConfigAddRelay::FillRowPorts(int row)
{
    const DbRadioRelay& relay = RowRelay(row);
    ExCComboBox& list = *m_rows[static_cast<std::size_t>(row)].port;
    list.clear();
    if (m_host < 0 || !m_resources || relay.m_byPosition == kNone)
        return;
    // A module has the relays 0 to 5, shown as 1 to 6. Those in use are left out, so the row's own
    // is added again below.
    for (int number = 0; number < 6; ++number)
        if (m_resources->IsIOModuleRelayAvailable(m_host, relay.m_byPosition, number, 0))
            list.InsertSorted(QString::number(number + 1), static_cast<std::uint32_t>(number));
    if (relay.m_byPort != kNone) {
        list.FindOrInsert(QString::number(relay.m_byPort + 1), relay.m_byPort);
        list.SelectItem(relay.m_byPort, true);
    } else {
        list.setCurrentIndex(list.count() > 0 ? 0 : -1);
    }
}

void DlgRChanGenConfigAddRelay::OnRowPositionChange(int row)
{
    const int module = m_rows[static_cast<std::size_t>(row)].position->GetSelectedItem(true);
    DbRadioRelay& relay = RowRelay(row);
    if (module < 0 || module == relay.m_byPosition || m_host < 0 || !m_resources)
        return;
    // ReleaseRow resets the whole record, so the idle state is saved first and put back. `relay`
    // refers to the same array element throughout.
    const int idle = relay.m_eIdleState;
    ReleaseRow(row);
    relay.m_byPosition = static_cast<std::uint8_t>(module);
    relay.m_eIdleState = idle;
    // Reads the new position from the relay and, as the port is empty now, selects the first free
    // port, which is then taken and booked. If there is none the row keeps the position without a
    // port.
    FillRowPorts(row);
    const int port = m_rows[static_cast<std::size_t>(row)].port->GetSelectedItem(true);
    if (port < 0)
        return;
    relay.m_byPort = static_cast<std::uint8_t>(port);
    m_resources->ReserveIOModuleRelay(m_host, module, port, kUserKind);
}

void DlgRChanGenConfigAddRelay::OnRowPortChange(int row)
{
    const int port = m_rows[static_cast<std::size_t>(row)].port->GetSelectedItem(true);
    DbRadioRelay& relay = RowRelay(row);
    if (port < 0 || port == relay.m_byPort || m_host < 0 || !m_resources || relay.m_byPosition == kNone)
        return;
    // The old port goes back before the new one is booked; position and idle state stay as they
    // are.
    if (relay.m_byPort != kNone)
        m_resources->ReleaseIOModuleRelay(m_host, relay.m_byPosition, relay.m_byPort);
    relay.m_byPort = static_cast<std::uint8_t>(port);
    m_resources->ReserveIOModuleRelay(m_host, relay.m_byPosition, port, kUserKind);
}

// Frees the bookings first, while the record still holds the host and addresses, then resets it.
// Mode 0 remains, which removes the standby setting from the channel on OK.
void DlgRChanGenConfigAddRelay::OnDeleteAllSettings()
{
    ReleaseAllRows();
    for (int r = 0; r < kRows; ++r)
        ClearRow(r);
    m_pRelayDb->SetDefaults();
    m_mode = kModeNone;
    m_host = -1;
    m_modeObject.reset();
    for (QRadioButton* button : {m_rbAudio, m_rbControl}) {
        // Qt keeps one button of an exclusive group checked, so the rule is lifted for a moment to
        // clear them both.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
        button->setEnabled(false);
    }
}

// A channel without standby mode counts as changed as soon as the dialog opens, because Init has
// already proposed a mode that differs from the stored 0.
bool DlgRChanGenConfigAddRelay::HasChanges() const
{
    const DbChannel* channel = m_view.CurrentChannel();
    if (!channel)
        return false;
    if (m_mode != channel->m_eStandbyMode)
        return true;
    const auto relays = m_view.GetChannelRelays();
    return !relays || *m_pRelayDb != *relays;
}

void DlgRChanGenConfigAddRelay::WriteBack()
{
    DbChannel* channel = m_view.CurrentChannel();
    if (!channel)
        return;
    channel->m_eStandbyMode = m_mode;
    m_view.SetChannelRelays(*m_pRelayDb);
    // A clone is handed over, so the dialog keeps its own copy for as long as it exists.
    if (m_resources)
        m_view.ReplaceResources(m_resources->Clone());
}

int RunMainStandbyRelayDialog(FViewRChanGen& view, QWidget* parent)
{
    DlgRChanGenConfigAddRelay dialog(view, parent);
    const int result = dialog.DoModal();
    // DoModal has returned by now, so the channel name is read from the view after the dialog is
    // done. Any other result leaves the modified mark alone.
    if (result == QDialog::Accepted) {
        const DbChannel* channel = view.CurrentChannel();
        view.MarkModified(true, channel ? ChannelName(*channel) : std::string());
    }
    return result;
}
