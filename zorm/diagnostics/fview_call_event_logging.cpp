/*
 * Edits where call events go and which kinds are reported, working on copies taken from the
 * document. To show a record, LoadData() selects its host, OnHostSelChange() shows its flags and
 * EnableDetails() frees or locks the controls to match. Offline, SaveData() reads the controls
 * into the copy and stores it. For a live update LogChanges() brings the copy up to date while
 * logging each difference, so it has to run before SendLiveUpdate(), which stores and queues that
 * copy; HandleLiveUpdateResult() finishes the job when the answer arrives.
 */
#include "zorm/diagnostics/fview_call_event_logging.h"

#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "zorm/dbase/buffer.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/live_region.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/live_update.h"

#include <QCheckBox>

namespace {

using View = FViewCallEventLogging;

// The record's kinds are not the list's host keys. None and this PC agree (0 and 1), but a console
// is kind 3 here, while key 3 in the list means console 1.
constexpr int kDestinationNone = 0;
constexpr int kDestinationZorm = 1;
constexpr int kDestinationConsole = 3;
// Stored as the console number when the destination is not a console.
constexpr std::uint8_t kNoConsole = 255;
// The image beyond which no region is ever queued.
constexpr std::uint32_t kImageLimit = 0x7E0000;

// Ties an event number to its caption and place. The number also picks the control id from
// kEventBoxes, so moving a box on the form leaves its id and its flag alone.
struct EventBox {
    int event;
    const char* text;
    QRect rect;
};

// The boxes in screen order: four a row, two rows, then Site Switches alone.
constexpr int kColumns[] = {14, 84, 154, 224};
const EventBox kBoxLayout[] = {
    {DbStatistic::INCOMING_CALLS, "Incoming Calls", QRect(kColumns[0], 18, 66, 10)},
    {DbStatistic::OUTGOING_CALLS, "Outgoing Calls", QRect(kColumns[1], 18, 66, 10)},
    {DbStatistic::INTERCOM_CALLS, "Intercom Calls", QRect(kColumns[2], 18, 66, 10)},
    {DbStatistic::RCU_CALLS, "RCU Calls", QRect(kColumns[3], 18, 66, 10)},
    {DbStatistic::PTT_IDS, "PTT IDs", QRect(kColumns[0], 34, 66, 10)},
    {DbStatistic::EMERGENCIES, "Emergencies", QRect(kColumns[1], 34, 66, 10)},
    {DbStatistic::PATCHES, "Patches", QRect(kColumns[2], 34, 66, 10)},
    {DbStatistic::CALL_PROGRESS, "Call Progress", QRect(kColumns[3], 34, 66, 10)},
    {DbStatistic::SITE_SWITCHES, "Site Switches", QRect(kColumns[0], 50, 66, 10)},
};

// The order in which Send Update compares the boxes with the record.
constexpr DbStatistic::Event kLogOrder[] = {
    DbStatistic::INCOMING_CALLS, DbStatistic::CALL_PROGRESS, DbStatistic::EMERGENCIES,
    DbStatistic::INTERCOM_CALLS, DbStatistic::SITE_SWITCHES, DbStatistic::OUTGOING_CALLS,
    DbStatistic::PATCHES,        DbStatistic::PTT_IDS,       DbStatistic::RCU_CALLS,
};

DialogTemplate Form391()
{
    DialogTemplate form;
    form.id = View::IDD;
    form.size = QSize(298, 112);
    std::vector<DialogControl>& c = form.controls;
    c.push_back({View::IDC_EVENTS_GROUP, DialogControlKind::GroupBox, QStringLiteral("Events"), QRect(7, 5, 284, 62)});
    for (const EventBox& box : kBoxLayout)
        c.push_back({View::kEventBoxes[static_cast<std::size_t>(box.event)], DialogControlKind::CheckBox,
                     QString::fromLatin1(box.text), box.rect});
    c.push_back({View::IDC_PORT_GROUP, DialogControlKind::GroupBox, QStringLiteral("Logging Port"), QRect(7, 72, 284, 34)});
    c.push_back({View::IDC_HOST_LABEL, DialogControlKind::LText, QStringLiteral("Host:"), QRect(14, 88, 24, 8)});
    c.push_back(ComboControl(View::IDC_HOST, QRect(40, 86, 100, 12)));
    c.push_back({View::IDC_PORT_LABEL, DialogControlKind::LText, QStringLiteral("Port:"), QRect(154, 88, 24, 8)});
    c.push_back(ComboControl(View::IDC_PORT, QRect(180, 86, 60, 12)));
    return form;
}

std::string Text(unsigned id)
{
    return StringTable::Program().Get(id);
}

}  // namespace

// Text() looks these up at the moment a caption or log line is needed, so they must be set before
// a view opens.
void FViewCallEventLogging::LoadStrings()
{
    StringTable::Program().Set({
        {kCom2TextId, "COM2"},
        {kCaptionId, "Call Event Logging"},
        {kChangeTextId, "[%s] has changed to \"%s\""},
        {kDisabledTextId, "Disabled"},
        {kEnabledTextId, "Enabled"},
    });
}

FViewCallEventLogging::FViewCallEventLogging() : FViewGeneric("FViewCallEventLogging", IDD)
{
    BuildForm();
}

FViewCallEventLogging::~FViewCallEventLogging() = default;

void FViewCallEventLogging::BuildForm()
{
    QWidget& content = *ContentArea();
    const DialogTemplate form = Form391();
    const DialogUnits units = BuildDialog(content, form);
    content.setFixedSize(units.Size(form.size));
    for (std::size_t event = 0; event < m_events.size(); ++event) {
        m_events[event] = FindControl<QCheckBox>(content, kEventBoxes[event]);
        // clicked fires for the user's clicks and not for setChecked(), so showing a record does
        // not mark the view modified.
        connect(m_events[event], &QCheckBox::clicked, this, [this] { MarkModified(true, std::string()); });
    }
    m_cbHost = FindControl<ExCComboBox>(content, IDC_HOST);
    m_cbPort = FindControl<ExCComboBox>(content, IDC_PORT);
    // activated fires only for a user's choice, so code that selects a host has to call
    // OnHostSelChange() itself, as LoadData() does.
    connect(m_cbHost, &QComboBox::activated, this, [this] { OnHostSelChange(); });
    connect(m_cbPort, &QComboBox::activated, this, [this] { MarkModified(true, std::string()); });
}

// Without a document the earlier copies stay in place.
void FViewCallEventLogging::TakeCopies()
{
    const CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc)
        return;
    m_pConsoles = doc->GetConsoles(1);
    m_pStatistic = doc->GetStatistic(1);
    m_pClock = doc->GetClockSync();
}

void FViewCallEventLogging::OnInitialUpdate()
{
    FViewGeneric::OnInitialUpdate();
    // FillHostList() reads the consoles and the clock record, so the copies must be there first.
    TakeCopies();
    FillHostList();
    SetCaption(Text(kCaptionId));
    if (CChildFrame* frame = ParentFrame())
        frame->adjustSize();
}

// Console 4 gives key 6. A kind that is neither a console nor this PC is shown as None.
int FViewCallEventLogging::HostKeyOf(const DbStatistic& record)
{
    if (record.m_nHostKind == kDestinationConsole)
        return record.m_byHostCsl + kFirstConsoleHost;
    return record.m_nHostKind == kDestinationZorm ? kHostZorm : kHostNone;
}

int FViewCallEventLogging::SelectedHost() const
{
    return m_cbHost->GetSelectedItem(true);
}

void FViewCallEventLogging::FillHostList()
{
    m_cbHost->clear();
    m_cbHost->InsertSorted(QStringLiteral("None"), kHostNone);
    m_cbHost->InsertSorted(QStringLiteral("ZORM"), kHostZorm);
    // A console whose serial port serves the clock cannot take the call events.
    const int clockHost = m_pClock && m_pClock->m_bExternal == 1 ? m_pClock->m_byHostCsl : -1;
    // Undefined consoles are skipped, not renumbered: console 0 has key 2 and console 5 key 7
    // whatever lies between. Without a console table only None and ZORM are listed.
    for (std::uint32_t i = 0; m_pConsoles && i < m_pConsoles->GetNumOfObjs() &&
                              i < static_cast<std::uint32_t>(DbConsole::MAX_NUM_CONSOLES);
         ++i) {
        const DbConsole& console = (*m_pConsoles)[i];
        // clockHost is -1 when the clock is not external, which matches no console.
        if (console.m_bIsDefined && static_cast<int>(i) != clockHost)
            m_cbHost->InsertSorted(QString::fromStdString(TrimmedName(console.m_strName.GetCString())),
                                   i + kFirstConsoleHost);
    }
    m_cbHost->SelectItem(kHostNone, true);
    m_cbPort->clear();
    m_cbPort->InsertSorted(QString::fromStdString(Text(kCom2TextId)), kPortCom2);
    LoadData(true);
}

// With reload the document's record replaces the copy and any unsaved edits in it; without it the
// controls are set again from the copy as it stands.
void FViewCallEventLogging::LoadData(bool reload)
{
    if (reload) {
        if (ZormFrame::Doc())
            TakeCopies();
        if (m_pStatistic)
            m_cbHost->SelectItem(static_cast<std::uint32_t>(HostKeyOf(*m_pStatistic)), true);
    }
    OnHostSelChange();
    // Must come last, because OnHostSelChange() marks the view modified when the host shown
    // differs from the record.
    MarkModified(false, std::string());
}

// Needs m_pStatistic; OnHostSelChange() checks it before calling.
void FViewCallEventLogging::ShowFlags()
{
    for (std::size_t event = 0; event < m_events.size(); ++event)
        m_events[event]->setChecked(m_pStatistic->m_abEvents[event] != 0);
}

// Only sets the modified mark, and never takes it back. For ZORM or a console the boxes return to
// the copy's flags: None clears them, and going back to ZORM ticks them again as the copy has
// them.
void FViewCallEventLogging::OnHostSelChange()
{
    const int host = SelectedHost();
    if (host < 0 || !m_pStatistic)
        return;
    const DbStatistic& record = *m_pStatistic;
    if (host == kHostNone) {
        if (record.m_nHostKind != kDestinationNone)
            MarkModified(true, std::string());
    } else if (host == kHostZorm) {
        if (record.m_nHostKind != kDestinationZorm)
            MarkModified(true, std::string());
        ShowFlags();
    } else {
        if (record.m_nHostKind != kDestinationConsole || record.m_byHostCsl != host - kFirstConsoleHost)
            MarkModified(true, std::string());
        ShowFlags();
        m_cbPort->SelectItem(static_cast<std::uint32_t>(record.m_nPort), true);
    }
    EnableDetails(true, false);
}

// With enable set, clear has no effect. The port list is locked either way, since its one entry
// follows from the host: COM2 for a console, no choice otherwise.
void FViewCallEventLogging::EnableDetails(bool enable, bool clear)
{
    const int host = SelectedHost();
    if (enable) {
        m_cbHost->setEnabled(true);
        m_cbPort->setEnabled(false);
        if (host >= kFirstConsoleHost)
            m_cbPort->SelectItem(kPortCom2, true);
        else
            m_cbPort->setCurrentIndex(-1);
        // Without a destination the boxes are cleared and locked, so a save then stores every flag
        // as 0.
        for (QCheckBox* box : m_events) {
            if (host == kHostNone)
                box->setChecked(false);
            box->setEnabled(host != kHostNone);
        }
        return;
    }
    m_cbHost->setEnabled(false);
    m_cbPort->setEnabled(false);
    for (QCheckBox* box : m_events) {
        box->setEnabled(false);
        if (clear)
            box->setChecked(false);
    }
    if (clear) {
        m_cbHost->setCurrentIndex(-1);
        m_cbPort->setCurrentIndex(-1);
    }
}

// Save, log and send ------------------------------------------------------------------------------

void FViewCallEventLogging::ReadControls()
{
    if (!m_pStatistic)
        return;
    DbStatistic& record = *m_pStatistic;
    for (std::size_t event = 0; event < m_events.size(); ++event)
        record.m_abEvents[event] = m_events[event]->isChecked() ? 1 : 0;
    const int host = SelectedHost();
    // Key 6 is stored as kind 3 with console 4.
    if (host >= kFirstConsoleHost) {
        record.m_nHostKind = kDestinationConsole;
        record.m_byHostCsl = static_cast<std::uint8_t>(host - kFirstConsoleHost);
    } else {
        record.m_nHostKind = host == kHostZorm ? kDestinationZorm : kDestinationNone;
        record.m_byHostCsl = kNoConsole;
    }
    // With no port chosen the result is negative and the record keeps its stored port.
    if (const int port = m_cbPort->GetSelectedItem(true); port >= 0 && port != record.m_nPort)
        record.m_nPort = port;
}

void FViewCallEventLogging::SaveData()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc || !m_pStatistic || !IsModified())
        return;
    // The controls must be read before the copy is stored, or the document would get the old
    // values.
    ReadControls();
    doc->SetStatistic(*m_pStatistic);
}

// Takes the new value from the control, not from the record, so it can run before the copy is
// updated. Ticking PTT IDs logs: [PTT IDs] has changed to "Enabled".
void FViewCallEventLogging::LogControlChange(int id)
{
    if (!g_bLiveUpdateMode || !Log())
        return;
    std::string label;
    std::string value;
    if (id == IDC_HOST || id == IDC_PORT) {
        // A list has no caption of its own, so the name comes from the label beside it.
        label = GetDlgItemLabel(id == IDC_HOST ? IDC_HOST_LABEL : IDC_PORT_LABEL);
        value = FindControl<ExCComboBox>(*this, id)->currentText().toStdString();
    } else {
        const auto* box = FindControl<QCheckBox>(*this, id);
        if (!box)
            return;
        label = GetDlgItemLabel(id);
        value = Text(box->isChecked() ? kEnabledTextId : kDisabledTextId);
    }
    LogFormatted(kChangeTextId, label, value);
}

// Returns 0 without a record, 1 when nothing differs and 2 when something changed. Each difference
// goes into the copy as it is logged, so a second call finds none.
int FViewCallEventLogging::LogChanges()
{
    if (!m_pStatistic)
        return 0;
    DbStatistic& record = *m_pStatistic;
    bool changed = false;
    for (const DbStatistic::Event event : kLogOrder) {
        const std::uint8_t checked = m_events[event]->isChecked() ? 1 : 0;
        if (checked != record.m_abEvents[event]) {
            LogControlChange(kEventBoxes[event]);
            record.m_abEvents[event] = checked;
            changed = true;
        }
    }
    const int host = SelectedHost();
    if (host >= kFirstConsoleHost) {
        // Comparing the number alone relies on 255 being stored for the other destinations: going
        // from ZORM to console 0 is seen as 0 against 255.
        if (host - kFirstConsoleHost != record.m_byHostCsl) {
            LogControlChange(IDC_HOST);
            record.m_nHostKind = kDestinationConsole;
            record.m_byHostCsl = static_cast<std::uint8_t>(host - kFirstConsoleHost);
            changed = true;
        }
    } else if (host >= 0 && host != record.m_nHostKind) {
        // Keys 0 and 1 equal the record's kinds for none and this PC, so the key is stored as the
        // kind. Coming from a console, kind 3, either one differs.
        LogControlChange(IDC_HOST);
        record.m_nHostKind = host;
        record.m_byHostCsl = kNoConsole;
        changed = true;
    }
    if (const int port = m_cbPort->GetSelectedItem(true); port >= 0 && port != record.m_nPort) {
        LogControlChange(IDC_PORT);
        record.m_nPort = port;
        changed = true;
    }
    return changed ? 2 : 1;
}

void FViewCallEventLogging::SendLiveUpdate()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc || !m_pStatistic)
        return;
    // Read before SetStatistic(), after which the document would already hold the new destination.
    const int hostBefore = HostKeyOf(*doc->GetStatistic(1));
    doc->SetStatistic(*m_pStatistic);
    // A record offset at or past the limit queues no region, but the document is still updated and
    // RebuildAndSend() still runs.
    if (DbStatistic::GetSchemaOffset(static_cast<std::uint32_t>(doc->m_nSysSchema)) < kImageLimit) {
        // Set before queuing, since the region takes it as an argument; HandleLiveUpdateResult()
        // reads it later.
        m_bDestinationChanged = SelectedHost() != hostBefore;
        QueueLiveUpdate(RecordRegion(kRegionCallEventLogging, m_bDestinationChanged ? 1 : 0, 0, *m_pStatistic,
                                     [](std::uint32_t schema) { return DbStatistic::GetSchemaOffset(schema); }));
    }
    RebuildAndSend();
}

int FViewCallEventLogging::HandleLiveUpdateResult(std::uintptr_t success)
{
    // With no update pending, the result is only passed on.
    if (g_bLiveUpdatePending) {
        CZORMWinDoc* doc = ZormFrame::Doc();
        if (success != 1) {
            if (doc)
                m_pStatistic = doc->GetStatistic(1);
        } else if (m_bDestinationChanged && doc) {
            // Reached only after a success that moved the destination; a change of the boxes alone
            // leaves the printer as it is.
            doc->UpdateCallEventPrinter();
        }
        // Cleared on success and failure alike, so a later result does not update the printer for
        // an old change.
        m_bDestinationChanged = false;
    }
    return OnLiveUpdateResult(success);
}
