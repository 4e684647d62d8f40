/*
 * Keeps the list of modules waiting for an upload and supplies the words shown for them. A target
 * enters through AddTarget, which turns away duplicates and pairs without an uploader and keeps
 * the two processors of a first-generation module side by side; its position then serves GetAt and
 * RemoveTarget. The name functions load their texts into the program's string table before each
 * lookup, while StateTextId hands out a bare id and leaves loading and lookup to its caller.
 */
#include "zorm/diagnostics/core/swu_target_queue.h"

#include "support/string_table.h"
#include "zorm/diagnostics/core/swu_uploaders.h"

#include <stdexcept>
#include <utility>

namespace {

constexpr unsigned kZurTextId = 227;
constexpr unsigned kVikTextId = 228;
constexpr unsigned kDualVikTextId = 229;
constexpr unsigned kMasterTextId = 230;
constexpr unsigned kSlaveTextId = 231;
constexpr unsigned kUnknownTextId = 232;
constexpr unsigned kBootTextId = 530;
constexpr unsigned kYemTextId = 558;

// Loading before every lookup frees the name functions from any start-up order; repeating it
// changes nothing, as ids already present are skipped.
std::string Text(unsigned id)
{
    LoadSoftwareUploadDialogStrings();
    return StringTable::Program().Get(id);
}

}  // namespace

void LoadSoftwareUploadDialogStrings()
{
    static constexpr std::pair<unsigned, const char*> kTexts[] = {
        {kZurTextId, "ZUR"},
        {kVikTextId, "VIK"},
        {kDualVikTextId, "Dual VIK"},
        {kMasterTextId, "Master"},
        {kSlaveTextId, "Slave"},
        {kUnknownTextId, "Unknown"},
        {kReadyTextId, "Ready"},
        {234, "Initializing"},
        {235, "Resetting"},
        {236, "In Progress"},
        {237, "Done"},
        {238, "Failed"},
        {239, "Pending"},
        {246, "Aborted"},
        {kAbsentTextId, "ABSENT"},
        {493, "Wrong VIK"},
        {kBootTextId, "Boot"},
        {kYemTextId, "YEM"},
        {759, "Files Not Found"},
    };
    StringTable& table = StringTable::Program();
    // An id already in the table keeps its text, so one set earlier wins over the one listed here.
    for (const auto& [id, text] : kTexts)
        if (!table.Contains(id))
            table.Set(id, text);
}

std::string BoardTypeName(int boardType)
{
    switch (boardType) {
    case kBoardZur:
        return Text(kZurTextId);
    case kBoardYem:
        return Text(kYemTextId);
    case kBoardVik:
    case kBoardVikII:
        return Text(kVikTextId);
    case kBoardDualVik:
    case kBoardDualVikII:
        return Text(kDualVikTextId);
    default:
        return Text(kUnknownTextId);
    }
}

std::string CpuName(int cpu)
{
    switch (cpu) {
    case kCpuMaster:
        return Text(kMasterTextId);
    case kCpuSlave:
        return Text(kSlaveTextId);
    case kCpuBoot:
        return Text(kBootTextId);
    default:
        return Text(kUnknownTextId);
    }
}

unsigned StateTextId(int state)
{
    switch (state) {
    case kSwuReady:
        return kReadyTextId;
    case kSwuInitializing:
        return 234;
    case kSwuResetting:
    // Ending shares the text of resetting, so the text id alone does not tell the two states
    // apart.
    case kSwuEnding:
        return 235;
    case kSwuInProgress:
        return 236;
    case kSwuAborted:
        return 246;
    case kSwuDone:
        return 237;
    case kSwuFailed:
        return 238;
    case kSwuPending:
        return 239;
    case kSwuAbsent:
        return kAbsentTextId;
    case kSwuWrongVik:
        return 493;
    case kSwuFilesNotFound:
        return 759;
    default:
        return 0;
    }
}

int TargetBDList::AddTarget(std::uint8_t console, std::uint8_t boardType, std::uint8_t cpu, std::uint8_t slot)
{
    if (FindTarget(console, boardType, cpu, slot) >= 0 || !HasSWUpgrade(boardType, cpu))
        return -1;
    TargetBD entry;
    entry.console = console;
    entry.boardType = boardType;
    entry.cpu = cpu;
    entry.slot = slot;
    // The two processors of a first-generation module are loaded one right after the other,
    // the master first.
    if (boardType == kBoardVik || boardType == kBoardDualVik) {
        // The uploader check above lets only master and slave through for these boards, so the
        // partner of anything but the master is the master.
        const std::uint8_t other = cpu == kCpuMaster ? kCpuSlave : kCpuMaster;
        if (const int partner = FindTarget(console, boardType, other, slot); partner >= 0) {
            // With the slave at 3, a new master goes in at 3 and pushes the slave to 4; with the
            // master at 3, a new slave goes in at 4.
            const int at = cpu == kCpuMaster ? partner : partner + 1;
            // Entries from this position on move up by one, so indices and references taken before
            // the call may no longer hold.
            m_targets.insert(m_targets.begin() + at, entry);
            return at;
        }
    }
    m_targets.push_back(entry);
    return GetSize() - 1;
}

bool TargetBDList::RemoveTarget(int index)
{
    if (index < 0 || index >= GetSize())
        return false;
    // Later entries move down by one; a caller removing several by index should go from the
    // highest to the lowest.
    m_targets.erase(m_targets.begin() + index);
    return true;
}

// Compares only the four identifying bytes, so a target is found whatever its status text or done
// mark.
int TargetBDList::FindTarget(std::uint8_t console, std::uint8_t boardType, std::uint8_t cpu, std::uint8_t slot) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (m_targets[static_cast<std::size_t>(i)].Is(console, boardType, cpu, slot))
            return i;
    return -1;
}

TargetBD& TargetBDList::GetAt(int index)
{
    if (index < 0 || index >= GetSize())
        throw std::out_of_range("upload queue index " + std::to_string(index));
    return m_targets[static_cast<std::size_t>(index)];
}

const TargetBD& TargetBDList::GetAt(int index) const
{
    // The cast is sound only as long as the other overload changes nothing in the queue itself.
    return const_cast<TargetBDList&>(*this).GetAt(index);
}
