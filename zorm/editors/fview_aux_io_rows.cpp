// The relay and opto rows of the auxiliary I/O editor: which consoles, peripherals, positions and
// ports they offer, how a row takes, moves and gives back its relay or opto in the view's copy of
// the hardware resource tree, and how a row is shown and stored.
#include "zorm/editors/fview_aux_io.h"

#include "support/widgets/exccombobox.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/zorm_strings.h"

#include <QCheckBox>

#include <cstdio>
#include <functional>

namespace {

constexpr int kConsoles = 36;
constexpr int kShelf = DbOutputAddr::kPeriphZUR;
constexpr int kModule = DbOutputAddr::kPeriphIOModule;
constexpr int kYem = DbOutputAddr::kPeriphYEM;
// Counts of ports on one I/O module. FillPorts offers 0 to count - 1, shown to the user as 1 to
// count.
constexpr int kIOModuleRelays = 6;
constexpr int kIOModuleOptos = 12;
constexpr int kYemPorts = 4;
// Debounce times are edited in milliseconds but stored in steps of 5 in one byte. The maximum is
// 255 * 5 = 1275, and the default of 25 is stored as 5.
constexpr int kDefaultDebounceMs = 25;
constexpr int kDebounceStepMs = 5;
constexpr int kDebounceMaxMs = 1275;
// An entry of a console's module table that holds an I/O module.
constexpr int kModuleEntryIO = 1;

// Only the low byte is printed, in hex and padded with a blank to two places: 32 gives "20H" and 5
// gives " 5H".
QString PositionText(int address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%2xH", address & 0xFF);
    return QString::fromLatin1(text);
}

// Ports are stored from 0 and shown from 1, so key 0 reads "1".
QString PortText(int port)
{
    return QString::number(port + 1);
}

// Any value other than the shelf and the I/O module gets the YEM text.
QString PeripheralText(int peripheral)
{
    const unsigned id = peripheral == kShelf    ? FViewAuxIO::kZurTextId
                        : peripheral == kModule ? FViewAuxIO::kIOModuleTextId
                                                : FViewAuxIO::kYemTextId;
    return QString::fromStdString(ZormString(id));
}

// Selects the item with the key, inserting it with the text when the list lacks it.
void SelectOrInsert(ExCComboBox& list, const QString& text, int key)
{
    // A negative key means there is nothing to show, and the list stays as it is. Inserting a
    // missing key matters because the Fill methods offer free resources only, while a row's own
    // relay or opto is reserved and so absent from them.
    if (key < 0)
        return;
    const auto data = static_cast<std::uint32_t>(key);
    if (list.FindItemData(data) < 0)
        list.InsertSorted(text, data);
    list.SelectItem(data, true);
}

// A position or port: none (255) leaves the list without a selection.
void ShowUnlessNone(ExCComboBox& list, const QString& text, int key)
{
    if (key == static_cast<int>(FViewAuxIO::kNoneKey)) {
        list.setCurrentIndex(-1);
        return;
    }
    SelectOrInsert(list, text, key);
}

void Empty(ExCComboBox& list)
{
    list.clear();
    list.setCurrentIndex(-1);
}

// The item's data, not its index. Callers take a negative result as no selection.
int Key(const ExCComboBox& list)
{
    return list.GetSelectedItem(true);
}

// Only an I/O module has a position to choose. The shelf gets its fixed one and the YEM 0,
// whatever the caller passes, so that equal places are stored equally.
int StoredPosition(int peripheral, int position)
{
    return peripheral == kShelf ? kShelfCentralPosition : peripheral == kYem ? 0 : position;
}

}  // namespace

// Qt emits activated only for a choice by the user, but also when the same item is picked again,
// so the handlers compare the key with the record before they act.
void FViewAuxIO::ConnectRows()
{
    for (int r = 0; r < kRelayRows; ++r) {
        const RelayRow& row = m_relays[static_cast<std::size_t>(r)];
        connect(row.console, &QComboBox::activated, this, [this, r] { OnRelayConsoleChange(r); });
        connect(row.peripheral, &QComboBox::activated, this, [this, r] { OnRelayPeripheralChange(r); });
        connect(row.position, &QComboBox::activated, this, [this, r] { OnRelayPositionChange(r); });
        connect(row.port, &QComboBox::activated, this, [this, r] { OnRelayPortChange(r); });
        connect(row.idle, &QComboBox::activated, this, [this, r] { OnRelayIdleChange(r); });
        // These four lists are refilled as they open, because what is free changes with each relay
        // or opto taken in this view. The idle list is fixed and needs no refresh.
        for (ExCComboBox* list : {row.console, row.peripheral, row.position, row.port})
            connect(list, &ExCComboBox::dropDown, this, [this, r, list] { RefreshRelayList(r, list); });
    }
    for (int r = 0; r < kOptoRows; ++r) {
        const OptoRow& row = m_optos[static_cast<std::size_t>(r)];
        connect(row.console, &QComboBox::activated, this, [this, r] { OnOptoConsoleChange(r); });
        connect(row.peripheral, &QComboBox::activated, this, [this, r] { OnOptoPeripheralChange(r); });
        connect(row.position, &QComboBox::activated, this, [this, r] { OnOptoPositionChange(r); });
        connect(row.port, &QComboBox::activated, this, [this, r] { OnOptoPortChange(r); });
        connect(row.detect, &QComboBox::activated, this, [this, r] { OnOptoDetectChange(r); });
        connect(row.alarm, &QComboBox::activated, this, [this, r] { OnOptoAlarmChange(r); });
        // Unlike activated, textChanged also fires when code sets the text, so OnDebounceChange
        // has to check m_bBusy.
        connect(row.debounce, &QLineEdit::textChanged, this, [this, r] { OnDebounceChange(r); });
        for (ExCComboBox* list : {row.console, row.peripheral, row.position, row.port})
            connect(list, &ExCComboBox::dropDown, this, [this, r, list] { RefreshOptoList(r, list); });
    }
}

void FViewAuxIO::InitRows()
{
    // The idle and detect lists are filled once here; clearing a row later only drops their
    // selection and keeps their items.
    for (RelayRow& row : m_relays) {
        row.idle->clear();
        row.idle->InsertSorted(kOpenTextId, DbOutputAddr::kIdleOpen);
        row.idle->InsertSorted(kClosedTextId, DbOutputAddr::kIdleClosed);
    }
    CZORMWinDoc* doc = ZormFrame::Doc();
    // The alarm labels are read once, when the rows are set up. A label number missing from them
    // is added by ShowOptoRow when an input uses it.
    const std::unique_ptr<DbRArray<DbCustomLabel>> labels = doc ? doc->GetCustomLabels(1) : nullptr;
    const auto alarms = AlarmLabelItems(labels.get());
    for (OptoRow& row : m_optos) {
        row.detect->clear();
        row.detect->InsertSorted(kNoCurrentTextId, DbInput::kNoCurrent);
        row.detect->InsertSorted(kCurrentTextId, DbInput::kCurrent);
        row.debounce->SetStep(kDebounceStepMs);
        row.debounce->SetRange(0, kDebounceMaxMs);
        row.alarm->SetSortByData(false);
        row.alarm->clear();
        row.alarm->InsertSorted(kNoneTextId, kAuxAlarmNone);
        for (const auto& [text, key] : alarms)
            row.alarm->InsertSorted(QString::fromStdString(text), key);
    }
}

std::string FViewAuxIO::ConsoleName(int console) const
{
    if (m_pConsoles && console >= 0 && static_cast<std::uint32_t>(console) < m_pConsoles->GetNumOfObjs()) {
        std::string name = (*m_pConsoles)[static_cast<std::uint32_t>(console)].m_strName.GetCString();
        // Cuts trailing blanks. For a name of blanks only, find_last_not_of returns npos, npos + 1
        // wraps to 0 and the result is an empty string.
        name.erase(name.find_last_not_of(' ') + 1);
        return name;
    }
    // Without a console record the bare index stands in for the name, counted from 0.
    return std::to_string(console);
}

int FViewAuxIO::DefinedRelayCount() const
{
    // No output gives 0, which FillRelayConsoles treats like an output that has no relay yet.
    const DbOutput* output = CurrentOutput();
    int count = 0;
    for (std::uint32_t r = 0; output && r < DbOutput::kNumRelays; ++r)
        count += output->m_AddrAr[r].m_bUsed ? 1 : 0;
    return count;
}

bool FViewAuxIO::OnlyDefinedRelay(int row) const
{
    // True only if this very row holds the output's last relay. That row may still change the
    // console, as no other relay is tied to it.
    const DbOutput* output = CurrentOutput();
    return output && output->m_AddrAr[static_cast<std::uint32_t>(row)].m_bUsed && DefinedRelayCount() == 1;
}

// Enabling ---------------------------------------------------------------------------------------

void FViewAuxIO::EnableRelayRow(int row, bool enable, bool clear)
{
    // Callers that pass enable without clear show the place afterwards: the peripheral read here
    // may still be the one shown before, and ShowPlace then sets the position list anew.
    const RelayRow& r = m_relays[static_cast<std::size_t>(row)];
    for (ExCComboBox* list : {r.console, r.peripheral, r.port, r.idle})
        list->setEnabled(enable);
    const bool module = Key(*r.peripheral) == kModule;
    // The position list is usable only for an I/O module and is emptied otherwise, so a leftover
    // address cannot be read as the row's position.
    r.position->setEnabled(enable && module);
    if (!(enable && module))
        Empty(*r.position);
    if (clear) {
        for (ExCComboBox* list : {r.console, r.peripheral, r.position, r.port})
            Empty(*list);
        // Only the selection goes; Empty would also remove the two idle states, which are inserted
        // once in InitRows.
        r.idle->setCurrentIndex(-1);
    }
}

void FViewAuxIO::EnableOptoRow(int row, bool enable, bool clear)
{
    const DbInput* input = CurrentInput(row);
    // A row without an input has nothing to edit, so a request to enable it becomes one to disable
    // and clear it.
    if (enable && !input) {
        enable = false;
        clear = true;
    }
    const OptoRow& r = m_optos[static_cast<std::size_t>(row)];
    for (QWidget* control : std::initializer_list<QWidget*>{r.console, r.peripheral, r.port, r.detect, r.debounce})
        control->setEnabled(enable);
    const bool module = Key(*r.peripheral) == kModule;
    r.position->setEnabled(enable && module);
    if (!(enable && module))
        Empty(*r.position);
    // The alarm list depends on the type in the input record, in addition to the row being
    // enabled.
    r.alarm->setEnabled(enable && input && AuxTypeHasAlarm(input->m_byType));
    if (clear) {
        for (ExCComboBox* list : {r.console, r.peripheral, r.position, r.port})
            Empty(*list);
        r.detect->setCurrentIndex(-1);
        r.debounce->setText(QString());
        r.alarm->setCurrentIndex(-1);
    }
}

void FViewAuxIO::EnableRelayRows(int index, int console)
{
    const AuxIOInfo* entry = Entry(index);
    const DbOutput* output = entry ? OutputOf(*entry) : nullptr;
    // The number of unused rows that may still get a relay. A console outside 0 to 35, such as the
    // none key 255, gives 0 and thereby turns off each unused row.
    int further = console >= 0 && console < kConsoles ? m_pResources->CountFreeRelays(console) : 0;
    for (int r = 0; r < kRelayRows; ++r) {
        const RelayRow& row = m_relays[static_cast<std::size_t>(r)];
        // Used rows do not count against the free relays, as theirs are already taken. With one
        // relay used and one free, the used row and the first unused one keep their console list,
        // and the remaining rows are disabled and cleared.
        if (output && output->m_AddrAr[static_cast<std::uint32_t>(r)].m_bUsed) {
            row.console->setEnabled(true);
        } else if (further > 0) {
            row.console->setEnabled(true);
            --further;
        } else {
            EnableRelayRow(r, false, true);
        }
    }
}

// Lists ------------------------------------------------------------------------------------------

void FViewAuxIO::FillRelayConsoles(int row)
{
    // An output has one console for all its relays, which decides what a row may offer. Example:
    // with relays 1 and 2 both on console 4, row 1 offers "None" and console 4 only.
    ExCComboBox& list = *m_relays[static_cast<std::size_t>(row)].console;
    Empty(list);
    list.setEnabled(true);
    const DbOutput* output = CurrentOutput();
    const bool only = OnlyDefinedRelay(row);
    const bool none = DefinedRelayCount() == 0;
    // The last relay of an output cannot be set to "None" here, so this list cannot leave the
    // output without a relay.
    if (!only)
        list.InsertSorted(kNoneTextId, kNoneKey);
    // With no relay, or only this row's, the console is still open to choice, and each defined
    // console with a free relay is offered.
    if (only || none) {
        for (int c = 0; m_pConsoles && c < kConsoles && static_cast<std::uint32_t>(c) < m_pConsoles->GetNumOfObjs(); ++c)
            if ((*m_pConsoles)[static_cast<std::uint32_t>(c)].m_bIsDefined && m_pResources->HasFreeRelay(c))
                list.InsertSorted(QString::fromStdString(ConsoleName(c)), static_cast<std::uint32_t>(c));
    } else if (output && output->m_byConsole < kConsoles) {
        list.InsertSorted(QString::fromStdString(ConsoleName(output->m_byConsole)), output->m_byConsole);
    }
}

// Offers only kinds of peripheral that still have something free on the console, and selects none
// of them; the caller does that. The row's own kind may be missing when it holds the last free
// place.
void FViewAuxIO::FillPeripherals(ExCComboBox& list, int console, bool relays)
{
    Empty(list);
    list.setEnabled(true);
    const ResourceModel& model = *m_pResources;
    if (relays ? model.HasFreeIOModuleRelay(console) : model.HasFreeIOModuleOpto(console))
        list.InsertSorted(PeripheralText(kModule), kModule);
    if (relays ? model.HasFreeConsoleRelay(console) : model.HasFreeConsoleOpto(console))
        list.InsertSorted(PeripheralText(kShelf), kShelf);
    if (relays ? model.HasFreeYemRelay(console) : model.HasFreeYemOpto(console))
        list.InsertSorted(PeripheralText(kYem), kYem);
}

// Lists the I/O modules of the console with at least one free relay or opto. The item data is the
// module's address, not its index in the module table.
void FViewAuxIO::FillPositions(ExCComboBox& list, int console, bool relays)
{
    Empty(list);
    list.setEnabled(true);
    if (!m_pConsoles || console < 0 || static_cast<std::uint32_t>(console) >= m_pConsoles->GetNumOfObjs())
        return;
    const DbConsole& record = (*m_pConsoles)[static_cast<std::uint32_t>(console)];
    for (std::uint32_t m = 0; m < record.m_OprModuleAr.GetNumOfObjs(); ++m) {
        const DbOprModule& module = record.m_OprModuleAr[m];
        if (module.m_bUsed != kModuleEntryIO)
            continue;
        const bool free = relays ? m_pResources->HasFreeRelayOnIOModule(console, module.m_byAddress)
                                 : m_pResources->HasFreeOptoOnIOModule(console, module.m_byAddress);
        if (free)
            list.InsertSorted(PositionText(module.m_byAddress), module.m_byAddress);
    }
}

// The position matters only for an I/O module. Ports already taken are left out, including the
// row's own once it is reserved, and the item data keeps the number from 0.
void FViewAuxIO::FillPorts(ExCComboBox& list, int console, int peripheral, int position, bool relays)
{
    Empty(list);
    list.setEnabled(true);
    const ResourceModel& model = *m_pResources;
    const auto offer = [&list](int first, int last, const auto& isFree) {
        for (int n = first; n <= last; ++n)
            if (isFree(n))
                list.InsertSorted(PortText(n), static_cast<std::uint32_t>(n));
    };
    // The console itself has a single relay for this, number 0, which is shown as "1".
    if (peripheral == kShelf && relays)
        offer(0, 0, [&](int n) { return model.IsConsoleRelayAvailable(console, n, kResourceFree); });
    else if (peripheral == kShelf)
        // The console's own optos are its numbers 2 and 3, shown from 1 as "3" and "4".
        offer(2, 3, [&](int n) { return model.IsConsoleOptoFree(console, n); });
    else if (peripheral == kModule && relays)
        offer(0, kIOModuleRelays - 1,
              [&](int n) { return model.IsIOModuleRelayAvailable(console, position, n, kResourceFree); });
    else if (peripheral == kModule)
        offer(0, kIOModuleOptos - 1, [&](int n) { return model.IsIOModuleOptoFree(console, position, n); });
    else if (peripheral == kYem && relays)
        offer(0, kYemPorts - 1, [&](int n) { return model.IsYemRelayFree(console, n); });
    else if (peripheral == kYem)
        offer(0, kYemPorts - 1, [&](int n) { return model.IsYemOptoFree(console, n); });
}

// There is no "None" here and no tie to the other row, as every input record has its own console.
void FViewAuxIO::FillOptoConsoles(int row)
{
    ExCComboBox& list = *m_optos[static_cast<std::size_t>(row)].console;
    Empty(list);
    list.setEnabled(true);
    for (int c = 0; m_pConsoles && c < kConsoles && static_cast<std::uint32_t>(c) < m_pConsoles->GetNumOfObjs(); ++c)
        if ((*m_pConsoles)[static_cast<std::uint32_t>(c)].m_bIsDefined && m_pResources->HasFreeOpto(c))
            list.InsertSorted(QString::fromStdString(ConsoleName(c)), static_cast<std::uint32_t>(c));
}

void FViewAuxIO::ShowPlace(const PlaceLists& lists, int console, int peripheral, int position, int port)
{
    // A place that is none (255) shows as "None" for the console and empty for the rest.
    SelectOrInsert(*lists.console,
                   QString::fromStdString(console == static_cast<int>(kNoneKey) ? ZormString(kNoneTextId)
                                                                                 : ConsoleName(console)),
                   console);
    // The peripheral decides whether the position applies: for an I/O module the list is enabled
    // and shows the address, for the others it is emptied and disabled so that no old address
    // stays visible.
    SelectOrInsert(*lists.peripheral, PeripheralText(peripheral), peripheral);
    if (peripheral == kModule) {
        lists.position->setEnabled(true);
        ShowUnlessNone(*lists.position, PositionText(position), position);
    } else {
        Empty(*lists.position);
        lists.position->setEnabled(false);
    }
    ShowUnlessNone(*lists.port, PortText(port), port);
}

FViewAuxIO::PlaceLists FViewAuxIO::RelayPlace(int row) const
{
    const RelayRow& r = m_relays[static_cast<std::size_t>(row)];
    return {r.console, r.peripheral, r.position, r.port};
}

FViewAuxIO::PlaceLists FViewAuxIO::OptoPlace(int row) const
{
    const OptoRow& r = m_optos[static_cast<std::size_t>(row)];
    return {r.console, r.peripheral, r.position, r.port};
}

// Showing ----------------------------------------------------------------------------------------

void FViewAuxIO::ShowRelayRow(int row, const AuxIOInfo& entry)
{
    // An entry without an output gets a disabled, empty row. An unused relay is offered for choice
    // only if its console list is still enabled, so EnableRelayRows has to decide that before this
    // runs.
    const DbOutput* output = OutputOf(entry);
    if (!output) {
        EnableRelayRow(row, false, true);
        return;
    }
    const RelayRow& r = m_relays[static_cast<std::size_t>(row)];
    const DbOutputAddr& relay = output->m_AddrAr[static_cast<std::uint32_t>(row)];
    if (relay.m_bUsed) {
        EnableRelayRow(row, true, false);
        ShowPlace(RelayPlace(row), output->m_byConsole, relay.m_nPeriphKind, relay.m_byPosition, relay.m_byPort);
        // The number serves as text only for a state that is not in the list; a known state keeps
        // its own text.
        SelectOrInsert(*r.idle, QString::number(relay.m_nIdleState), relay.m_nIdleState);
    } else if (r.console->isEnabled()) {
        // The order matters: this disables and empties the whole row, and FillRelayConsoles then
        // turns only the console list on again, so the other lists wait until a console is chosen.
        EnableRelayRow(row, false, true);
        FillRelayConsoles(row);
        r.console->SelectItem(kNoneKey, true);
    }
}

void FViewAuxIO::ShowOptoRow(int row, const AuxIOInfo& entry)
{
    const DbInput* input = InputOf(entry, row);
    // The input must be defined and must point back to the selected entry. Otherwise the row stays
    // off, and CommitOptoRow, which skips disabled rows, leaves that record alone.
    if (!input || !input->m_bIsDefined || input->m_wAuxIndex != SelectedEntry()) {
        EnableOptoRow(row, false, true);
        return;
    }
    const OptoRow& r = m_optos[static_cast<std::size_t>(row)];
    EnableOptoRow(row, true, false);
    FillOptoConsoles(row);
    ShowPlace(OptoPlace(row), input->m_byConsole, input->m_nPeriphKind, input->m_byPosition, input->m_byPort);
    SelectOrInsert(*r.detect, QString::number(input->m_nDetectState), input->m_nDetectState);
    // Converts steps to milliseconds: a stored 5 is shown as 25.
    r.debounce->SetValue(input->m_byDebounce * kDebounceStepMs);
    if (AuxTypeHasAlarm(input->m_byType)) {
        r.alarm->setEnabled(true);
        // The label number counts only while m_bAlarm is set; without the flag the row shows no
        // alarm, whatever number the record holds.
        const std::uint32_t label = input->m_bAlarm ? input->m_byAlarm : kAuxAlarmNone;
        if (r.alarm->FindItemData(label) < 0)
            r.alarm->InsertSorted(QString::number(label), label);
        r.alarm->SelectItem(label, true);
    } else {
        r.alarm->setCurrentIndex(-1);
        r.alarm->setEnabled(false);
    }
}

// Reserving --------------------------------------------------------------------------------------

void FViewAuxIO::ReserveRelay(const DbOutput& output, int row)
{
    // A relay is entered in two places, the resource tree and, for a YEM, the console's own
    // record. Both are written from the address in the output, so that must be complete before the
    // call.
    const DbOutputAddr& relay = output.m_AddrAr[static_cast<std::uint32_t>(row)];
    m_pResources->ReserveRelay(output.m_byConsole, relay.m_nPeriphKind, relay.m_byPosition, relay.m_byPort,
                               kResourceAuxIO);
    MarkYemRelay(output, row);
}

// Copies the relay's use and idle state into the YEM's relay table. Other peripherals, an unknown
// console and a port beyond the table are ignored. It is separate from ReserveRelay so that a
// commit can repeat it without reserving again.
void FViewAuxIO::MarkYemRelay(const DbOutput& output, int row)
{
    const DbOutputAddr& relay = output.m_AddrAr[static_cast<std::uint32_t>(row)];
    if (relay.m_nPeriphKind == kYem && m_pConsoles && output.m_byConsole < m_pConsoles->GetNumOfObjs()) {
        DbYEM& yem = (*m_pConsoles)[output.m_byConsole].m_YEM;
        if (relay.m_byPort < yem.m_RelayAr.GetNumOfObjs()) {
            yem.m_RelayAr[relay.m_byPort].m_nFunction = DbYEMRelay::kFunctionAuxOutput;
            yem.m_RelayAr[relay.m_byPort].m_nIdleState = relay.m_nIdleState;
        }
    }
}

// Reads the address still held in the record, so it has to run before the caller overwrites the
// address or clears m_bUsed; otherwise the old relay would stay taken.
void FViewAuxIO::ReleaseRelay(const DbOutput& output, int row)
{
    const DbOutputAddr& relay = output.m_AddrAr[static_cast<std::uint32_t>(row)];
    if (!relay.m_bUsed)
        return;
    if (relay.m_nPeriphKind == kYem && m_pConsoles && output.m_byConsole < m_pConsoles->GetNumOfObjs()) {
        DbYEM& yem = (*m_pConsoles)[output.m_byConsole].m_YEM;
        if (relay.m_byPort < yem.m_RelayAr.GetNumOfObjs())
            yem.m_RelayAr[relay.m_byPort].m_nFunction = DbYEMRelay::kFunctionNone;
    }
    m_pResources->ReleaseRelay(output.m_byConsole, relay.m_nPeriphKind, relay.m_byPosition, relay.m_byPort);
}

// The counterpart of ReserveRelay for an input: the tree first, then the console's YEM record if
// the opto lies there.
void FViewAuxIO::ReserveOpto(const DbInput& input)
{
    m_pResources->ReserveOpto(input.m_byConsole, input.m_nPeriphKind, input.m_byPosition, input.m_byPort,
                              kResourceAuxIO);
    MarkYemOpto(input);
}

void FViewAuxIO::MarkYemOpto(const DbInput& input)
{
    if (input.m_nPeriphKind == kYem && m_pConsoles && input.m_byConsole < m_pConsoles->GetNumOfObjs()) {
        DbYEM& yem = (*m_pConsoles)[input.m_byConsole].m_YEM;
        if (input.m_byPort < yem.m_OptoAr.GetNumOfObjs()) {
            // The YEM table repeats the input's debounce, in steps and not milliseconds, and its
            // detect state, so both must be copied again when the input changes.
            DbYEMOpto& opto = yem.m_OptoAr[input.m_byPort];
            opto.m_nUsage = 1;
            opto.m_byDebounce = input.m_byDebounce;
            opto.m_nDetectState = input.m_nDetectState;
        }
    }
}

// As with ReleaseRelay, the input must still hold the old address. An undefined input has nothing
// reserved and is skipped.
void FViewAuxIO::ReleaseOpto(const DbInput& input)
{
    if (!input.m_bIsDefined)
        return;
    if (input.m_nPeriphKind == kYem && m_pConsoles && input.m_byConsole < m_pConsoles->GetNumOfObjs()) {
        DbYEM& yem = (*m_pConsoles)[input.m_byConsole].m_YEM;
        if (input.m_byPort < yem.m_OptoAr.GetNumOfObjs())
            yem.m_OptoAr[input.m_byPort].m_nUsage = 0;
    }
    m_pResources->ReleaseOpto(input.m_byConsole, input.m_nPeriphKind, input.m_byPosition, input.m_byPort);
}

// Setting up -------------------------------------------------------------------------------------

bool FViewAuxIO::SetUpRelay(int index, int console, int row)
{
    // Gives the row the first free relay. A negative console asks for a new output and a search
    // through the whole system; otherwise the existing output is kept and only the given console
    // is searched. A failed search returns false before any record is changed.
    AuxIOInfo* entry = Entry(index);
    if (!entry || !m_pOutputs)
        return false;
    const bool newOutput = console < 0;
    int location = 0;
    int position = 0;
    int number = 0;
    if (newOutput) {
        if (!m_pResources->FirstFreeRelayInSystem(console, location, position, number))
            return false;
        DbOutput output;
        const int slot = m_pOutputs->Add(output);
        if (slot < 0)
            return false;
        entry->m_nOutput = slot;
    } else if (!m_pResources->FirstFreeRelay(console, number, location, position)) {
        return false;
    }
    DbOutput* output = OutputOf(*entry);
    if (!output)
        return false;
    // The output is tied back to the entry, and its console is set for all its relays at once.
    // That holds because a row can pick another console only while no other relay is defined.
    output->m_wAuxIndex = static_cast<std::uint16_t>(index);
    output->m_byConsole = static_cast<std::uint8_t>(console);
    output->m_byType = entry->m_byType;
    DbOutputAddr& relay = output->m_AddrAr[static_cast<std::uint32_t>(row)];
    relay.m_bUsed = 1;
    relay.m_nPeriphKind = location;
    relay.m_byPosition = static_cast<std::uint8_t>(position);
    relay.m_byPort = static_cast<std::uint8_t>(number);

    const RelayRow& r = m_relays[static_cast<std::size_t>(row)];
    // For an existing output the console list already shows the user's choice. It is filled here
    // only for a new output, after m_bUsed was set, so "None" is not offered for its only relay.
    if (newOutput) {
        FillRelayConsoles(row);
        SelectOrInsert(*r.console, QString::fromStdString(ConsoleName(console)), console);
    }
    FillPeripherals(*m_relays[static_cast<std::size_t>(row)].peripheral, console, true);
    if (location == kModule)
        FillPositions(*m_relays[static_cast<std::size_t>(row)].position, console, true);
    // The lists are filled before the relay is reserved below, so the port just found still counts
    // as free and appears among the others.
    FillPorts(*m_relays[static_cast<std::size_t>(row)].port, console, location, position, true);
    ShowPlace(RelayPlace(row), console, location, position, number);
    r.idle->setEnabled(true);
    r.idle->SelectItem(DbOutputAddr::kIdleOpen, true);
    ReserveRelay(*output, row);
    return true;
}

bool FViewAuxIO::SetUpOpto(int index, int console, int row, bool alarm)
{
    // Follows SetUpRelay for an opto: a negative console adds a new input and stores its slot in
    // the entry, any other console reuses the row's present input. If nothing is free, the input
    // keeps its old address, which OnOptoConsoleChange relies on to undo its release.
    AuxIOInfo* entry = Entry(index);
    if (!entry || !m_pInputs)
        return false;
    int location = 0;
    int position = 0;
    int number = 0;
    if (console < 0) {
        if (!m_pResources->FirstFreeOptoInSystem(console, location, position, number))
            return false;
        DbInput input;
        const int slot = m_pInputs->Add(input);
        if (slot < 0)
            return false;
        InputSlot(*entry, row) = slot;
    } else if (!m_pResources->FirstFreeOpto(console, number, location, position)) {
        return false;
    }
    DbInput* input = InputOf(*entry, row);
    if (!input)
        return false;
    input->m_wAuxIndex = static_cast<std::uint16_t>(index);
    input->m_byPosition = static_cast<std::uint8_t>(position);
    input->m_byConsole = static_cast<std::uint8_t>(console);
    // Records which of the entry's two inputs this is, counted from 0.
    input->m_byOptoSlot = static_cast<std::uint8_t>(row);
    input->m_nPeriphKind = location;
    input->m_byPort = static_cast<std::uint8_t>(number);
    input->m_byType = entry->m_byType;

    const OptoRow& r = m_optos[static_cast<std::size_t>(row)];
    FillOptoConsoles(row);
    FillPeripherals(*m_optos[static_cast<std::size_t>(row)].peripheral, console, false);
    if (location == kModule)
        FillPositions(*m_optos[static_cast<std::size_t>(row)].position, console, false);
    FillPorts(*m_optos[static_cast<std::size_t>(row)].port, console, location, position, false);
    ShowPlace(OptoPlace(row), console, location, position, number);
    r.detect->setEnabled(true);
    r.detect->SelectItem(DbInput::kCurrent, true);
    r.debounce->setEnabled(true);
    // The default goes into the control only; CommitOptoRow later stores it as 25 / 5 = 5.
    r.debounce->SetDefaultValue(kDefaultDebounceMs, true);
    r.alarm->setEnabled(alarm);
    if (alarm)
        r.alarm->SelectItem(kAuxAlarmNone, true);
    else
        r.alarm->setCurrentIndex(-1);
    ReserveOpto(*input);
    return true;
}

// Changes of a relay row -------------------------------------------------------------------------

void FViewAuxIO::OnRelayConsoleChange(int row)
{
    const int index = SelectedEntry();
    DbOutput* output = CurrentOutput();
    const int key = Key(*m_relays[static_cast<std::size_t>(row)].console);
    if (m_bBusy || index < 0 || !output || key < 0)
        return;
    DbOutputAddr& relay = output->m_AddrAr[static_cast<std::uint32_t>(row)];
    // An unused row shows "None" even though the output has a console, so it is compared with the
    // none key; picking "None" again then does nothing.
    const int stored = relay.m_bUsed ? output->m_byConsole : static_cast<int>(kNoneKey);
    if (key == stored)
        return;
    // Keeps the other handlers from reacting while this one refills and selects in the lists.
    FlagGuard busy(m_bBusy);
    // Release comes before the flag is cleared, because ReleaseRelay ignores a relay that is not
    // in use.
    ReleaseRelay(*output, row);
    relay.m_bUsed = 0;
    const RelayRow& r = m_relays[static_cast<std::size_t>(row)];
    if (key == static_cast<int>(kNoneKey)) {
        relay.SetDefaults();
        EnableRelayRow(row, false, true);
        FillRelayConsoles(row);
        r.console->SelectItem(kNoneKey, true);
        r.console->setFocus();
    } else if (SetUpRelay(index, key, row)) {
        EnableRelayRow(row, true, false);
        // If this is now the only relay, the console of the whole output was set by it. The free
        // rows are worked out anew for that console, and each one left enabled is refilled and set
        // to "None".
        if (OnlyDefinedRelay(row)) {
            EnableRelayRows(index, key);
            for (int other = 0; other < kRelayRows; ++other) {
                const RelayRow& o = m_relays[static_cast<std::size_t>(other)];
                if (other == row || !o.console->isEnabled())
                    continue;
                FillRelayConsoles(other);
                o.console->SelectItem(kNoneKey, true);
            }
        }
    } else {
        // Nothing free on that console: the row is left without a relay.
        relay.SetDefaults();
        EnableRelayRow(row, false, true);
        FillRelayConsoles(row);
        r.console->SelectItem(kNoneKey, true);
    }
    MarkEntryModified();
}

bool FViewAuxIO::MovesRelay(int row, int peripheral, int position, int port)
{
    // Moves a relay within its console. With no output or no free port (-1) it returns false with
    // nothing changed. Otherwise the order is fixed: release by the old address, write the new
    // one, reserve by it.
    DbOutput* output = CurrentOutput();
    if (!output || port < 0)
        return false;
    DbOutputAddr& relay = output->m_AddrAr[static_cast<std::uint32_t>(row)];
    ReleaseRelay(*output, row);
    relay.m_nPeriphKind = peripheral;
    relay.m_byPosition = static_cast<std::uint8_t>(StoredPosition(peripheral, position));
    relay.m_byPort = static_cast<std::uint8_t>(port);
    ReserveRelay(*output, row);
    return true;
}

bool FViewAuxIO::MoveToPeripheral(int row, bool relays, int console, int peripheral)
{
    const ResourceModel& model = *m_pResources;
    // The search for a free place runs before the old one is released, so it cannot return the
    // place the row already has. For an I/O module it also fills in the position.
    int position = StoredPosition(peripheral, 0);
    int port = -1;
    if (peripheral == kShelf)
        port = relays ? model.FirstFreeConsoleRelay(console) : model.FirstFreeConsoleOpto(console);
    else if (peripheral == kYem)
        port = relays ? model.FirstFreeYemRelay(console) : model.FirstFreeYemOpto(console);
    else if (!(relays ? model.FirstFreeIOModuleRelay(console, position, port)
                      : model.FirstFreeIOModuleOpto(console, position, port)))
        port = -1;
    if (!(relays ? MovesRelay(row, peripheral, position, port) : MovesOpto(row, peripheral, position, port)))
        return false;
    const PlaceLists lists = relays ? RelayPlace(row) : OptoPlace(row);
    if (peripheral == kModule)
        FillPositions(*lists.position, console, relays);
    // By now the new place is reserved and so no longer listed as free; ShowPlace below inserts it
    // and selects it.
    FillPorts(*lists.port, console, peripheral, position, relays);
    ShowPlace(lists, console, peripheral, position, port);
    return true;
}

void FViewAuxIO::OnRelayPeripheralChange(int row)
{
    DbOutput* output = CurrentOutput();
    const RelayRow& r = m_relays[static_cast<std::size_t>(row)];
    const int key = Key(*r.peripheral);
    if (m_bBusy || !output || key < 0)
        return;
    const DbOutputAddr& relay = output->m_AddrAr[static_cast<std::uint32_t>(row)];
    if (!relay.m_bUsed || key == relay.m_nPeriphKind)
        return;
    FlagGuard busy(m_bBusy);
    // Nothing free on the chosen peripheral: the record is unchanged, so the list goes back to the
    // kind it still holds.
    if (!MoveToPeripheral(row, true, output->m_byConsole, key)) {
        r.peripheral->SelectItem(static_cast<std::uint32_t>(relay.m_nPeriphKind), true);
        return;
    }
    MarkEntryModified();
}

void FViewAuxIO::OnRelayPositionChange(int row)
{
    DbOutput* output = CurrentOutput();
    const RelayRow& r = m_relays[static_cast<std::size_t>(row)];
    const int key = Key(*r.position);
    if (m_bBusy || !output || key < 0)
        return;
    const DbOutputAddr& relay = output->m_AddrAr[static_cast<std::uint32_t>(row)];
    if (!relay.m_bUsed || relay.m_nPeriphKind != kModule || key == relay.m_byPosition)
        return;
    // Port numbers belong to one module, so the old port is not carried over; the first free relay
    // on the new module is taken, or the list is set back if there is none.
    const int port = m_pResources->FirstFreeRelayOnIOModule(output->m_byConsole, key);
    FlagGuard busy(m_bBusy);
    if (!MovesRelay(row, kModule, key, port)) {
        r.position->SelectItem(relay.m_byPosition, true);
        return;
    }
    FillPorts(*m_relays[static_cast<std::size_t>(row)].port, output->m_byConsole, kModule, key, true);
    SelectOrInsert(*r.port, PortText(port), port);
    MarkEntryModified();
}

void FViewAuxIO::OnRelayPortChange(int row)
{
    DbOutput* output = CurrentOutput();
    const int key = Key(*m_relays[static_cast<std::size_t>(row)].port);
    if (m_bBusy || !output || key < 0)
        return;
    const DbOutputAddr& relay = output->m_AddrAr[static_cast<std::uint32_t>(row)];
    if (!relay.m_bUsed || key == relay.m_byPort)
        return;
    FlagGuard busy(m_bBusy);
    // Kind and position are passed by value, so overwriting the record inside does not disturb
    // them. The result can be ignored, because the output exists and key is not negative.
    MovesRelay(row, relay.m_nPeriphKind, relay.m_byPosition, key);
    MarkEntryModified();
}

void FViewAuxIO::OnRelayIdleChange(int row)
{
    const DbOutput* output = CurrentOutput();
    const int key = Key(*m_relays[static_cast<std::size_t>(row)].idle);
    if (m_bBusy || !output || key < 0)
        return;
    // Only marks the entry. The new idle state stays in the list until CommitRelayRow stores it.
    if (key != output->m_AddrAr[static_cast<std::uint32_t>(row)].m_nIdleState)
        MarkEntryModified();
}

// Changes of an opto row -------------------------------------------------------------------------

void FViewAuxIO::OnOptoConsoleChange(int row)
{
    const int index = SelectedEntry();
    DbInput* input = CurrentInput(row);
    const OptoRow& r = m_optos[static_cast<std::size_t>(row)];
    const int key = Key(*r.console);
    // Picking the console already in use is ignored; otherwise the opto would be released and set
    // up again on its first free place, with debounce and alarm back at their defaults.
    if (m_bBusy || index < 0 || !input || !input->m_bIsDefined || key < 0 || key == input->m_byConsole)
        return;
    const int type = SelectedType();
    FlagGuard busy(m_bBusy);
    // Released before the search so that the row's old opto is free again for the model; the
    // failure branch must then reserve it again.
    ReleaseOpto(*input);
    if (!SetUpOpto(index, key, row, AuxTypeHasAlarm(type) && type >= 0)) {
        // Nothing free there: the input keeps its opto.
        ReserveOpto(*input);
        r.console->SelectItem(input->m_byConsole, true);
        return;
    }
    MarkEntryModified();
}

bool FViewAuxIO::MovesOpto(int row, int peripheral, int position, int port)
{
    // The same order as in MovesRelay: refuse without a port, release by the old address, write,
    // reserve by the new one.
    DbInput* input = CurrentInput(row);
    if (!input || port < 0)
        return false;
    ReleaseOpto(*input);
    input->m_nPeriphKind = peripheral;
    input->m_byPosition = static_cast<std::uint8_t>(StoredPosition(peripheral, position));
    input->m_byPort = static_cast<std::uint8_t>(port);
    ReserveOpto(*input);
    return true;
}

void FViewAuxIO::OnOptoPeripheralChange(int row)
{
    DbInput* input = CurrentInput(row);
    const OptoRow& r = m_optos[static_cast<std::size_t>(row)];
    const int key = Key(*r.peripheral);
    if (m_bBusy || !input || !input->m_bIsDefined || key < 0 || key == input->m_nPeriphKind)
        return;
    FlagGuard busy(m_bBusy);
    // On failure the input has not been touched, and the list returns to its stored kind.
    if (!MoveToPeripheral(row, false, input->m_byConsole, key)) {
        r.peripheral->SelectItem(static_cast<std::uint32_t>(input->m_nPeriphKind), true);
        return;
    }
    MarkEntryModified();
}

void FViewAuxIO::OnOptoPositionChange(int row)
{
    DbInput* input = CurrentInput(row);
    const OptoRow& r = m_optos[static_cast<std::size_t>(row)];
    const int key = Key(*r.position);
    if (m_bBusy || !input || !input->m_bIsDefined || key < 0 || input->m_nPeriphKind != kModule ||
        key == input->m_byPosition)
        return;
    // As for relays, changing the module takes the first free opto there instead of keeping the
    // port number.
    const int port = m_pResources->FirstFreeOptoOnIOModule(input->m_byConsole, key);
    FlagGuard busy(m_bBusy);
    if (!MovesOpto(row, kModule, key, port)) {
        r.position->SelectItem(input->m_byPosition, true);
        return;
    }
    FillPorts(*m_optos[static_cast<std::size_t>(row)].port, input->m_byConsole, kModule, key, false);
    SelectOrInsert(*r.port, PortText(port), port);
    MarkEntryModified();
}

void FViewAuxIO::OnOptoPortChange(int row)
{
    DbInput* input = CurrentInput(row);
    const int key = Key(*m_optos[static_cast<std::size_t>(row)].port);
    if (m_bBusy || !input || !input->m_bIsDefined || key < 0 || key == input->m_byPort)
        return;
    FlagGuard busy(m_bBusy);
    // Cannot fail here, since the input exists and key is not negative; the arguments are copies,
    // so the record may be overwritten.
    MovesOpto(row, input->m_nPeriphKind, input->m_byPosition, key);
    MarkEntryModified();
}

void FViewAuxIO::OnOptoDetectChange(int row)
{
    const DbInput* input = CurrentInput(row);
    const int key = Key(*m_optos[static_cast<std::size_t>(row)].detect);
    // Nothing is written yet; CommitOptoRow stores the state and, for a YEM, copies it to the
    // console record.
    if (!m_bBusy && input && key >= 0 && key != input->m_nDetectState)
        MarkEntryModified();
}

void FViewAuxIO::OnOptoAlarmChange(int row)
{
    const DbInput* input = CurrentInput(row);
    const int key = Key(*m_optos[static_cast<std::size_t>(row)].alarm);
    if (m_bBusy || !input || key < 0)
        return;
    // An input without an alarm is compared as kAuxAlarmNone, so choosing "None" for it is no
    // change.
    const int stored = input->m_bAlarm ? input->m_byAlarm : static_cast<int>(kAuxAlarmNone);
    if (key != stored)
        MarkEntryModified();
}

void FViewAuxIO::OnDebounceChange(int row)
{
    if (m_bBusy)
        return;
    const ExCEditNum& edit = *m_optos[static_cast<std::size_t>(row)].debounce;
    const DbInput* input = CurrentInput(row);
    // The control holds milliseconds and the record steps, so the stored value is multiplied
    // first: 25 equals a stored 5. An entry that is already modified need not be marked again.
    if (!IsModified() && input && input->m_bIsDefined && edit.GetValue() != input->m_byDebounce * kDebounceStepMs)
        MarkEntryModified();
    // While the view is editable, only the field just typed in can have become invalid. If it was
    // not editable, another field may still be wrong, so all of them are checked before it is
    // released.
    SetEditable(IsEditable() ? edit.IsValid() : AreEditsValid());
}

// Refreshing on drop-down ------------------------------------------------------------------------

void FViewAuxIO::RefreshRelayList(int row, ExCComboBox* list)
{
    RefreshList(RelayPlace(row), list, true, [this, row] { FillRelayConsoles(row); });
}

void FViewAuxIO::RefreshOptoList(int row, ExCComboBox* list)
{
    RefreshList(OptoPlace(row), list, false, [this, row] { FillOptoConsoles(row); });
}

void FViewAuxIO::RefreshList(const PlaceLists& lists, ExCComboBox* list, bool relays,
                             const std::function<void()>& fillConsoles)
{
    if (m_bBusy || SelectedEntry() < 0)
        return;
    FlagGuard busy(m_bBusy);
    // The selection is remembered before the refill empties the list. It has to be put back by
    // hand because the row's own place is reserved and the Fill methods leave it out.
    const int remembered = Key(*list);
    const QString text = list->currentText();
    const int console = Key(*lists.console);
    const int peripheral = Key(*lists.peripheral);
    const int position = Key(*lists.position);
    // The none key 255 lies above the console count, so a row set to "None" has no console to fill
    // the other lists from.
    const bool hasConsole = console >= 0 && console < kConsoles;
    // Without a selection only the console list is refilled. A list that could not be filled, for
    // want of a console, peripheral or module position, keeps its items and selects the first one,
    // if it has any.
    bool missing = remembered < 0;
    if (list == lists.console)
        fillConsoles();
    else if (list == lists.peripheral && hasConsole && !missing)
        FillPeripherals(*list, console, relays);
    else if (list == lists.position && hasConsole && !missing)
        FillPositions(*list, console, relays);
    else if (list == lists.port && hasConsole && peripheral >= 0 && (peripheral != kModule || position >= 0) && !missing)
        FillPorts(*list, console, peripheral, position, relays);
    else
        missing = true;
    if (!missing)
        SelectOrInsert(*list, text, remembered);
    else if (list->count() > 0)
        list->setCurrentIndex(0);
}

// Storing ----------------------------------------------------------------------------------------

void FViewAuxIO::CommitRelayRow(int row)
{
    // Stores the controls in the working copy only; relays were already taken and released in the
    // resource tree by the change handlers.
    const int index = SelectedEntry();
    const AuxIOInfo* entry = Entry(index);
    DbOutput* output = entry ? OutputOf(*entry) : nullptr;
    if (!output || !output->m_bIsDefined)
        return;
    const RelayRow& r = m_relays[static_cast<std::size_t>(row)];
    DbOutputAddr& relay = output->m_AddrAr[static_cast<std::uint32_t>(row)];
    const int console = Key(*r.console);
    const int peripheral = Key(*r.peripheral);
    const int position = Key(*r.position);
    const int port = Key(*r.port);
    const int idle = Key(*r.idle);
    const int type = SelectedType();
    const int mode = Key(*m_cbOutputMode);
    // A row counts only when everything is chosen, with a position needed just for an I/O module.
    // Console "None" is 255 and not negative, so it needs its own test.
    const bool complete = console >= 0 && console != static_cast<int>(kNoneKey) && peripheral >= 0 && port >= 0 &&
                          idle >= 0 && type >= 0 && mode >= 0 && (peripheral != kModule || position >= 0);
    // An incomplete row means no relay, but the rest of its address and the output's common fields
    // stay as they are.
    if (!complete) {
        relay.m_bUsed = 0;
        return;
    }
    relay.m_bUsed = 1;
    // Name, type, mode, console and safety button belong to the output as a whole. Each complete
    // row writes them, so they are stored no matter which row holds a relay.
    output->m_wAuxIndex = static_cast<std::uint16_t>(index);
    output->m_strOutputName = entry->m_strName;
    output->m_byType = static_cast<std::uint8_t>(type);
    output->m_nOutputMode = mode;
    output->m_byConsole = static_cast<std::uint8_t>(console);
    output->m_bSafetyButton = m_chkSafety->isChecked() ? 1 : 0;
    relay.m_nPeriphKind = peripheral;
    relay.m_byPosition = static_cast<std::uint8_t>(StoredPosition(peripheral, position));
    relay.m_byPort = static_cast<std::uint8_t>(port);
    relay.m_nIdleState = idle;
    // Repeated after the idle state is stored, so that the YEM's relay table gets the value just
    // chosen.
    if (peripheral == kYem)
        MarkYemRelay(*output, row);
}

void FViewAuxIO::CommitOptoRow(int row)
{
    const int index = SelectedEntry();
    const AuxIOInfo* entry = Entry(index);
    DbInput* input = entry ? InputOf(*entry, row) : nullptr;
    const OptoRow& r = m_optos[static_cast<std::size_t>(row)];
    // A disabled console list marks a row that ShowOptoRow turned off, whose input may belong to
    // another entry and must not be written.
    if (!r.console->isEnabled() || !input || !input->m_bIsDefined)
        return;
    const int console = Key(*r.console);
    const int peripheral = Key(*r.peripheral);
    const int position = Key(*r.position);
    const int port = Key(*r.port);
    const int detect = Key(*r.detect);
    const int type = SelectedType();
    // Unlike a relay row, an incomplete opto row leaves the input entirely unchanged instead of
    // marking it unused.
    if (console < 0 || peripheral < 0 || port < 0 || type < 0 || detect < 0 || (peripheral == kModule && position < 0))
        return;
    input->m_byOptoSlot = static_cast<std::uint8_t>(row);
    input->m_wAuxIndex = static_cast<std::uint16_t>(index);
    input->m_strName = entry->m_strName;
    input->m_byType = static_cast<std::uint8_t>(type);
    input->m_byConsole = static_cast<std::uint8_t>(console);
    input->m_nPeriphKind = peripheral;
    input->m_byPort = static_cast<std::uint8_t>(port);
    input->m_nDetectState = detect;
    // An empty or invalid debounce keeps the stored one. Otherwise milliseconds become steps: 25
    // gives 5, and the maximum of 1275 gives 255, which just fits the byte.
    if (r.debounce->IsValid() && !r.debounce->text().isEmpty())
        input->m_byDebounce = static_cast<std::uint8_t>(r.debounce->GetValue() / kDebounceStepMs);
    input->m_byPosition = static_cast<std::uint8_t>(StoredPosition(peripheral, position));
    const int alarm = Key(*r.alarm);
    // A disabled list, no selection and "None" all mean no alarm; flag and label number are then
    // reset together so that no old number stays in the record.
    if (r.alarm->isEnabled() && alarm >= 0 && alarm != static_cast<int>(kAuxAlarmNone)) {
        input->m_bAlarm = 1;
        input->m_byAlarm = static_cast<std::uint8_t>(alarm);
    } else {
        input->m_bAlarm = 0;
        input->m_byAlarm = kAuxAlarmNone;
    }
    // Comes last, because it copies the debounce and detect state stored above into the YEM's opto
    // table.
    if (peripheral == kYem)
        MarkYemOpto(*input);
}
