// The change log and the live update of the auxiliary I/O editor: what changed in the selected
// entry against the document, written to the change log, and the records sent for it.
#include "zorm/editors/fview_aux_io.h"

#include "support/widgets/exccombobox.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/live_region.h"
#include "zorm/editors/cons_gen_rules.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_update.h"

#include <QCheckBox>

namespace {

// Slots are compared with these limits as signed ints because an entry may hold a negative slot,
// which an unsigned comparison would turn into a huge index.
constexpr int kOutputs = static_cast<int>(MAX_NUM_AUX_OUTPUTS);
constexpr int kInputs = static_cast<int>(MAX_NUM_AUX_INPUTS);
// The most console records SendLiveUpdate compares. The arrays may hold fewer, so its loop checks
// both their lengths as well.
constexpr int kConsoles = 36;
// Upper bound for m_nChannelUser before it indexes the channel array; a negative value there is
// taken as no channel using the entry.
constexpr int kChannels = 128;
// The sub of the channel region that follows an auxiliary I/O's type.
constexpr std::uint16_t kChannelAuxSub = 10;

// An entry refers to its output and inputs by slot number. A negative slot, or one at the limit or
// above, counts as no record, so callers ask here before they read a slot or set an action for it.
bool Exists(int index, int limit)
{
    return index >= 0 && index < limit;
}

// Rows count from 0 in the code and from 1 in the log: kind "Relay", row 0 and column "Port" give
// "Relay #1 - Port".
std::string RowLabel(const char* kind, int row, const char* column)
{
    return std::string(kind) + " #" + std::to_string(row + 1) + " - " + column;
}

// The log gets the text the user sees rather than the stored key, so the comparisons rely on the
// lists still showing the selected entry.
std::string Shown(const ExCComboBox& list)
{
    return list.currentText().toStdString();
}

}  // namespace

// The new action replaces the one before it without ranking the two. Callers therefore test what
// needs kAuxActionSettings first and what needs kAuxActionChanged after it, so that the latter
// stands when both apply.
void FViewAuxIO::SetNewOutputAction(int action)
{
    m_actions.newOutput = action;
}

// Row 0 is the entry's first input; any other row is taken as the second.
void FViewAuxIO::SetNewInputAction(int row, int action)
{
    (row == 0 ? m_actions.newInput1 : m_actions.newInput2) = action;
}

// Returns 2 when something differed and was logged, else 1, on the same scale as LogChanges. Both
// records come from the same slot: stored from the document, now from the view's working copy.
int FViewAuxIO::CompareOutput(const DbOutput& stored, const DbOutput& now)
{
    int result = 1;
    // Tested first because it asks only for kAuxActionSettings; a console, relay or mode
    // difference found further down must be able to overwrite that with kAuxActionChanged.
    if (stored.m_bSafetyButton != now.m_bSafetyButton) {
        LogChange("Safety Button", std::to_string(now.m_bSafetyButton));
        SetNewOutputAction(kAuxActionSettings);
        result = 2;
    }
    if (stored.m_byConsole != now.m_byConsole) {
        LogChange("Console", ConsoleName(now.m_byConsole));
        SetNewOutputAction(kAuxActionChanged);
        result = 2;
    }
    for (int r = 0; r < kRelayRows; ++r) {
        const DbOutputAddr& before = stored.m_AddrAr[static_cast<std::uint32_t>(r)];
        const DbOutputAddr& after = now.m_AddrAr[static_cast<std::uint32_t>(r)];
        if (before == after)
            continue;
        SetNewOutputAction(kAuxActionChanged);
        result = 2;
        const std::string label = "Relay #" + std::to_string(r + 1);
        // A flip of m_bUsed is logged as one part added or removed, without its columns. When the
        // flag is the same on both sides, each differing column gets its own line: a relay moved
        // from port 0 to port 1 logs only "Relay #1 - Port" with the newly shown port.
        if (!before.m_bUsed && after.m_bUsed) {
            LogPartAdded(label);
        } else if (before.m_bUsed && !after.m_bUsed) {
            LogPartRemoved(label);
        } else {
            const RelayRow& row = m_relays[static_cast<std::size_t>(r)];
            if (before.m_nPeriphKind != after.m_nPeriphKind)
                LogChange(RowLabel("Relay", r, "Peripheral"), Shown(*row.peripheral));
            if (before.m_byPosition != after.m_byPosition)
                LogChange(RowLabel("Relay", r, "Position"), Shown(*row.position));
            if (before.m_byPort != after.m_byPort)
                LogChange(RowLabel("Relay", r, "Port"), Shown(*row.port));
            if (before.m_nIdleState != after.m_nIdleState)
                LogChange(RowLabel("Relay", r, "Idle State"), Shown(*row.idle));
        }
    }
    if (stored.m_nOutputMode != now.m_nOutputMode) {
        LogChange("Output Mode", Shown(*m_cbOutputMode));
        SetNewOutputAction(kAuxActionChanged);
        result = 2;
    }
    return result;
}

// Works like CompareOutput for one opto row: 1 means equal, 2 means logged, and the last action
// set wins.
int FViewAuxIO::CompareInput(int row, const DbInput& stored, const DbInput& now)
{
    const OptoRow& r = m_optos[static_cast<std::size_t>(row)];
    int result = 1;
    // Captures result by reference, so one call logs the column, sets the row's action and turns
    // the return value to 2.
    const auto changed = [&](const char* column, const std::string& text, int action) {
        LogChange(RowLabel("Opto", row, column), text);
        SetNewInputAction(row, action);
        result = 2;
    };
    // Debounce comes first for the same reason as the safety button above: its kAuxActionSettings
    // must give way to any later kAuxActionChanged.
    if (stored.m_byDebounce != now.m_byDebounce)
        changed("Debounce", r.debounce->text().toStdString(), kAuxActionSettings);
    // The flag and the label number are two fields behind one list, so a change of either or both
    // gives a single log line.
    if (stored.m_bAlarm != now.m_bAlarm || stored.m_byAlarm != now.m_byAlarm)
        changed("Alarm", Shown(*r.alarm), kAuxActionChanged);
    if (stored.m_byConsole != now.m_byConsole)
        changed("Console", Shown(*r.console), kAuxActionChanged);
    if (stored.m_nPeriphKind != now.m_nPeriphKind)
        changed("Peripheral", Shown(*r.peripheral), kAuxActionChanged);
    // The position is a choice of the user only on an I/O module; for the other peripherals
    // StoredPosition fixes it, and a difference would merely repeat the peripheral change.
    if (now.m_nPeriphKind == DbOutputAddr::kPeriphIOModule && stored.m_byPosition != now.m_byPosition)
        changed("Position", Shown(*r.position), kAuxActionChanged);
    if (stored.m_byPort != now.m_byPort)
        changed("Port", Shown(*r.port), kAuxActionChanged);
    if (stored.m_nDetectState != now.m_nDetectState)
        changed("Detect State", Shown(*r.detect), kAuxActionChanged);
    return result;
}

// Returns 0 without a selected entry, 1 when there is nothing to log and 2 when something was
// logged. Besides the log it leaves m_actions filled, from which SendLiveUpdate picks its records.
int FViewAuxIO::LogChanges()
{
    m_actions = {};
    // Moves the controls' values into the working copy first; without this the comparisons below
    // would miss what is still only on screen.
    CommitCurrentEntry();
    const int index = SelectedEntry();
    const AuxIOInfo* entry = Entry(index);
    if (!entry)
        return 0;
    CZORMWinDoc* doc = ZormFrame::Doc();
    const std::unique_ptr<AuxIOInfo> stored = doc ? doc->GetAuxIOInfo(index) : nullptr;
    if (!stored)
        return 1;
    const auto newExists = [&](int row) { return Exists(row == 0 ? entry->m_nInput1 : entry->m_nInput2, kInputs); };
    // A deletion is described by the stored entry, since its slots are the ones to be given up.
    // The entity flag is set only when no channel uses the entry.
    if (IsDeleting()) {
        LogEntityDeleted(stored->m_strName);
        if (Exists(stored->m_nOutput, kOutputs))
            m_actions.oldOutput = kAuxActionRemoved;
        if (Exists(stored->m_nInput1, kInputs))
            m_actions.oldInput1 = kAuxActionRemoved;
        if (Exists(stored->m_nInput2, kInputs))
            m_actions.oldInput2 = kAuxActionRemoved;
        if (m_nChannelUser < 0)
            m_actions.entityFlag = kAuxEntityDeleted;
        return 2;
    }
    // A new entry has nothing to compare with, so each slot it holds is flagged as new and the
    // method ends here.
    if (IsAdding()) {
        LogEntityAdded(entry->m_strName);
        if (Exists(entry->m_nOutput, kOutputs))
            m_actions.newOutput = kAuxActionNew;
        for (int row = 0; row < kOptoRows; ++row)
            if (newExists(row))
                SetNewInputAction(row, kAuxActionNew);
        return 2;
    }
    int result = 1;
    // The output and input records carry the name too (see the commit of the rows), so a rename
    // flags each existing one with kAuxActionSettings. The comparisons below may still replace
    // that action.
    if (entry->m_strName != stored->m_strName) {
        LogChange("I/O Name", entry->m_strName);
        if (Exists(entry->m_nOutput, kOutputs))
            m_actions.newOutput = kAuxActionSettings;
        for (int row = 0; row < kOptoRows; ++row)
            if (newExists(row))
                SetNewInputAction(row, kAuxActionSettings);
        result = 2;
    }
    // A type change decides the actions from the old and new slots together and returns at once,
    // so the single output and input columns are not compared or logged.
    if (entry->m_byType != stored->m_byType) {
        if (m_nChannelUser < 0)
            m_actions.entityFlag = kAuxEntityTypeChanged;
        LogChange("Type", Shown(*m_cbType));
        SetTypeChangeActions({stored->m_nOutput, entry->m_nOutput, stored->m_nInput1, entry->m_nInput1,
                              stored->m_nInput2, entry->m_nInput2},
                             m_actions);
        return 2;
    }
    // With the type unchanged, the stored slot indexes both the document's record and the working
    // copy.
    if (Exists(stored->m_nOutput, kOutputs) && m_pOutputs)
        if (const std::unique_ptr<DbOutput> before = doc->GetOutput(stored->m_nOutput))
            if (CompareOutput(*before, (*m_pOutputs)[static_cast<std::uint32_t>(stored->m_nOutput)]) == 2)
                result = 2;
    for (int row = 0; row < kOptoRows; ++row) {
        const int slot = row == 0 ? stored->m_nInput1 : stored->m_nInput2;
        if (!Exists(slot, kInputs) || !m_pInputs)
            continue;
        if (const std::unique_ptr<DbInput> before = doc->GetInput(slot))
            if (CompareInput(row, *before, (*m_pInputs)[static_cast<std::uint32_t>(slot)]) == 2)
                result = 2;
    }
    return result;
}

// Must run after LogChanges, while m_actions still holds its result, and before the document takes
// over the changes, because places and consoles are compared with what the document has now.
void FViewAuxIO::SendLiveUpdate()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    const int index = SelectedEntry();
    if (!IsModified() || !doc || index < 0)
        return;
    const std::unique_ptr<AuxIOInfo> stored = doc->GetAuxIOInfo(index);
    if (!stored) {
        LogLiveUpdateNotInitialised();
        return;
    }
    const AuxIOInfo& entry = *Entry(index);
    const auto schema = static_cast<std::uint32_t>(doc->m_nSysSchema);
    bool queued = false;
    // Consoles are compared here rather than through m_actions: taking or releasing a YEM relay or
    // opto also writes into the console's own record, which then has to be sent as well.
    if (const std::unique_ptr<DbRArray<DbConsole>> before = doc->GetConsoles(1); before && m_pConsoles) {
        for (std::uint32_t c = 0; c < static_cast<std::uint32_t>(kConsoles) && c < m_pConsoles->GetNumOfObjs() &&
                                  c < before->GetNumOfObjs();
             ++c)
            if ((*m_pConsoles)[c] != (*before)[c])
                queued = QueueLiveUpdate(ConsoleRegion((*m_pConsoles)[c], static_cast<int>(c), 0, schema)) != 0 || queued;
    }
    if (m_nChannelUser >= 0 && m_nChannelUser < kChannels && m_pChannels) {
        const auto channel = static_cast<std::uint32_t>(m_nChannelUser);
        // The call stands left of the || on purpose. With queued first, short-circuiting would
        // skip the queueing of every record after the first success.
        queued = QueueLiveUpdate(RecordRegion(kRegionChannel, static_cast<std::uint16_t>(channel), kChannelAuxSub,
                                              (*m_pChannels)[channel],
                                              [channel](std::uint32_t s) { return DbChannel::GetSchemaOffset(s, channel); })) != 0 ||
                 queued;
    }
    // Old and new slots go in pairs, so that a record the entry gave up can be sent as well as one
    // it took.
    const AuxIOPlaces places{stored->m_nOutput, entry.m_nOutput, stored->m_nInput1,
                             entry.m_nInput1,   stored->m_nInput2, entry.m_nInput2};
    for (const AuxIORegion& region : AuxIOLiveRegions(places, m_actions)) {
        const auto slot = static_cast<std::uint32_t>(region.index);
        const auto sub = static_cast<std::uint16_t>(region.sub);
        if (region.kind == kRegionAuxOutput)
            queued = QueueLiveUpdate(RecordRegion(kRegionAuxOutput, static_cast<std::uint16_t>(slot), sub,
                                                  (*m_pOutputs)[slot],
                                                  [slot](std::uint32_t s) { return DbOutput::GetSchemaOffset(s, slot); })) != 0 ||
                     queued;
        else
            queued = QueueLiveUpdate(RecordRegion(kRegionAuxInput, static_cast<std::uint16_t>(slot), sub,
                                                  (*m_pInputs)[slot],
                                                  [slot](std::uint32_t s) { return DbInput::GetSchemaOffset(s, slot); })) != 0 ||
                     queued;
    }
    // The actions are used up once their regions are queued; clearing them keeps a later update
    // from sending them again.
    m_actions = {};
    SaveData();
    if (queued) {
        RebuildAndSend();
        return;
    }
    // A change with no record to carry it (an entry without output and inputs) cannot be
    // stored; it fails now rather than when the answer it never gets is overdue.
    doc->EndTransfer(true);
    FailLiveUpdate();
}
