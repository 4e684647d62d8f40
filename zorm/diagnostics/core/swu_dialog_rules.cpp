/*
 * Turns console table entries and the central processor's presence answers into plain values for
 * the upload dialog: list rows, column texts, verdicts and control states. PlanBoardPresence gets
 * its rows from BoardRowsFromTable, which takes the modules from the table and their generation
 * from the answer when there is one. JudgeTargetPresence reads the same status codes for a single
 * queued target. Beyond the program's string table nothing is kept between calls, but
 * PlanConsoleList may change the table it is given, so callers must expect that.
 */
#include "zorm/diagnostics/core/swu_dialog_rules.h"

#include "support/string_table.h"
#include "support/syserrx.h"

namespace {

// Matches the length of the generations array used below; a larger value would index past its end.
constexpr int kSlotsWithModules = 3;
constexpr const char* kNotApplicable = "N/A";

// The board presence statuses of the central processor's answer.
constexpr int kConsoleAbsent = 0;
constexpr int kBoardsReported = 3;
constexpr int kLastTableStatus = 4;

// The rows of the audio processor module in `slot`, of the generation given (0 or 1).
void AddModuleRows(std::vector<BoardRow>& rows, std::uint8_t index, std::uint8_t slot, bool dual, int generation)
{
    // A generation other than 0 or 1 adds no row: a slot reported as 2 is left out of the list
    // even though the table holds a module there.
    if (generation == 0) {
        const std::uint8_t type = dual ? kBoardDualVik : kBoardVik;
        rows.push_back({index, type, kCpuMaster, slot});
        rows.push_back({index, type, kCpuSlave, slot});
    } else if (generation == 1) {
        rows.push_back({index, static_cast<std::uint8_t>(dual ? kBoardDualVikII : kBoardVikII), kCpuMaster, slot});
    }
}

}  // namespace

BoardRow BoardRow::FromItemData(std::uint32_t data)
{
    // The braces follow the order of the fields, not of the bits. 0x01020305 gives console 5,
    // board type 2, CPU 1 and slot 3.
    return {static_cast<std::uint8_t>(data), static_cast<std::uint8_t>(data >> 16), static_cast<std::uint8_t>(data >> 24),
            static_cast<std::uint8_t>(data >> 8)};
}

std::string BoardRow::TypeText() const
{
    if (IsAbsent()) {
        LoadSoftwareUploadDialogStrings();
        return StringTable::Program().Get(kAbsentTextId);
    }
    return BoardTypeName(boardType);
}

std::string BoardRow::SlotText() const
{
    if (IsAbsent())
        return {};
    if (boardType == kBoardZur || boardType == kBoardYem)
        return kNotApplicable;
    return std::to_string(slot);
}

std::string BoardRow::CpuText() const
{
    return IsAbsent() ? std::string() : CpuName(cpu);
}

BoardRow AbsentBoardRow(std::uint8_t console)
{
    // The CPU and slot are fillers that the column texts hide, but they still enter ItemData and
    // operator==, so they must stay the same for every absent row.
    return {console, kBoardAbsent, kCpuMaster, kZurSlot};
}

std::vector<BoardRow> BoardRowsFromTable(const DbConsole& console, std::uint8_t index,
                                         const std::optional<std::array<std::uint8_t, 3>>& generations)
{
    std::vector<BoardRow> rows{{index, kBoardZur, kCpuMaster, kZurSlot}};
    if (!console.m_YEM.m_bWithoutYEM)
        rows.push_back({index, kBoardYem, kCpuMaster, kYemSlot});
    for (std::uint8_t slot = 1; slot <= kSlotsWithModules; ++slot) {
        // The peripheral array is indexed by the slot number itself and may be shorter than the
        // slots, so its size is tested before each access.
        if (slot >= console.m_PeripheralAr.GetNumOfObjs())
            break;
        const DbPeripheral& module = console.m_PeripheralAr[slot];
        if (module.m_nType != DbPeripheral::kTypeVik)
            continue;
        // Slots count from 1 and the report from 0. Without a report the table's own m_bGen2
        // decides.
        const int generation = generations ? (*generations)[slot - 1u] : module.m_bGen2;
        AddModuleRows(rows, index, slot, module.m_bDual != 0, generation);
    }
    return rows;
}

BoardListPlan PlanBoardPresence(const DbConsole& console, std::uint8_t index, std::intptr_t boards, bool running)
{
    const int status = static_cast<int>(boards & 0xFF);
    BoardListPlan plan;
    if (status == kConsoleAbsent) {
        plan.rows.push_back(AbsentBoardRow(index));
        plan.enabled = false;
    } else if (status == kBoardsReported) {
        // Byte 1 belongs to slot 1, byte 2 to slot 2 and byte 3 to slot 3. 0x01000103 is status 3
        // with generations 1, 0 and 1.
        const std::array<std::uint8_t, 3> generations{static_cast<std::uint8_t>(boards >> 8),
                                                      static_cast<std::uint8_t>(boards >> 16),
                                                      static_cast<std::uint8_t>(boards >> 24)};
        plan.rows = BoardRowsFromTable(console, index, generations);
        plan.enabled = !running;
    } else if (status <= kLastTableStatus) {
        // Statuses 0 and 3 were taken above, so 1, 2 and 4 arrive here. A status such as 7 matches
        // no branch and leaves `enabled` unset.
        plan.rows = BoardRowsFromTable(console, index);
        plan.enabled = !running;
    }
    return plan;
}

ConsoleListPlan PlanConsoleList(DbRArray<DbConsole>& table, int master)
{
    ConsoleListPlan plan;
    // Has to come before the cast below, which would turn -1 into a huge index.
    if (master < 0 || master >= DbConsole::MAX_NUM_CONSOLES) {
        SYSERR_PRINT_VALUE(3, master, "The master console lies outside the console table.");
        return plan;
    }
    const auto masterIndex = static_cast<std::uint32_t>(master);
    if (masterIndex >= table.GetNumOfObjs() || !table[masterIndex].m_bIsDefined) {
        // The system database does not know the master console: it alone is offered.
        table.SetNumOfObjs(DbConsole::MAX_NUM_CONSOLES);
        DbConsole alone;
        alone.m_bIsDefined = true;
        alone.m_strName = "Master";
        // The entry goes to the master's own index, because the loop below uses the position as
        // the console number: master 5 is listed as row 5.
        table.SetAt(masterIndex, alone);
        plan.tableReplaced = true;
    }
    for (std::uint32_t i = 0; i < table.GetNumOfObjs() && i < DbConsole::MAX_NUM_CONSOLES; ++i)
        if (table[i].m_bIsDefined)
            plan.rows.emplace_back(static_cast<int>(i), ConsoleName(table[i]));
    return plan;
}

std::string ConsoleName(const DbConsole& console)
{
    std::string name = console.m_strName.GetCString();
    // For an empty or all-blank name the search gives npos, and npos + 1 wraps to 0, so the whole
    // string is erased.
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

std::array<std::string, 5> QueueRowTexts(const TargetBD& entry, const DbRArray<DbConsole>& table)
{
    LoadSoftwareUploadDialogStrings();
    // An entry whose console number lies past the table gets an empty name instead of an invalid
    // access.
    const std::string console = entry.console < table.GetNumOfObjs() ? ConsoleName(table[entry.console]) : std::string();
    const BoardRow board{entry.console, entry.boardType, entry.cpu, entry.slot};
    return {console, BoardTypeName(entry.boardType), board.SlotText(), CpuName(entry.cpu),
            StringTable::Program().Get(entry.statusText)};
}

PresenceVerdict JudgeTargetPresence(const TargetBD& target, int status, int boardInformation)
{
    const bool reported = status == kBoardsReported;
    if (target.slot == kYemSlot)
        return reported && boardInformation == 1 ? PresenceVerdict::Start : PresenceVerdict::Absent;
    if (target.slot >= 1 && target.slot <= kSlotsWithModules) {
        // The low four bits tell what is in the slot, the next four its generation. 0x11 starts a
        // second-generation target and is WrongVik for a first-generation one; 0x13 is Absent for
        // both.
        const int kind = boardInformation & 0x0F;
        if (!reported || (kind != 1 && kind != 2))
            return PresenceVerdict::Absent;
        const int expected = target.boardType == kBoardVikII || target.boardType == kBoardDualVikII ? 1 : 0;
        return (boardInformation >> 4 & 0x0F) == expected ? PresenceVerdict::Start : PresenceVerdict::WrongVik;
    }
    // Any status but absent is enough for the central processor; the board information is not
    // consulted.
    if (target.slot == kZurSlot)
        return status != kConsoleAbsent ? PresenceVerdict::Start : PresenceVerdict::Absent;
    return PresenceVerdict::Nothing;
}

UploadControls ControlsForState(const UploadControlFacts& facts)
{
    // Each control starts without a value, so a state that matches no case changes nothing.
    UploadControls controls;
    switch (facts.state) {
    case kSwuResetting:
    case kSwuEnding:
    case kSwuPending:
        controls = {false, false, false, false, false, false, false};
        break;
    case kSwuInProgress:
        controls.stop = true;
        break;
    case kSwuDone:
    case kSwuFailed:
    case kSwuAbsent:
    case kSwuWrongVik:
    case kSwuFilesNotFound:
        // While entries remain after this one, no control changes. The last entry's end is treated
        // like an aborted run.
        if (!facts.lastEntry)
            break;
        [[fallthrough]];
    case kSwuAborted:
        controls.consoleList = true;
        controls.start = true;
        controls.done = true;
        controls.boardList = !facts.absentRow;
        controls.add = facts.selectedBoardAddable;
        controls.remove = facts.queueRowSelected;
        controls.stop = false;
        break;
    default:
        break;
    }
    return controls;
}
