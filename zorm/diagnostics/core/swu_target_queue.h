// The upload queue of the software upload dialog: the targets in the order they are loaded, and
// the texts the dialog shows for board types, CPUs and target states.
#pragma once

#include "zorm/diagnostics/core/swupgrade.h"

#include <cstdint>
#include <string>
#include <vector>

// The string ids of the dialog's texts.
inline constexpr unsigned kReadyTextId = 233;
inline constexpr unsigned kAbsentTextId = 492;

// The board type of the board list's "ABSENT" row; it is never queued.
inline constexpr std::uint8_t kBoardAbsent = 6;

// Adds the dialog's texts (board types, CPUs, states) to the program's string table, where they
// are not there yet.
void LoadSoftwareUploadDialogStrings();

// "ZUR", "YEM", "VIK" (single, either generation), "Dual VIK", else "Unknown".
std::string BoardTypeName(int boardType);
// "Master", "Slave", "Boot", else "Unknown".
std::string CpuName(int cpu);
// The string id of a target state's text (Ready, Initializing, Resetting, ...); 0 for a state
// that shows none.
unsigned StateTextId(int state);

// One queued target: the four bytes an uploader is made for, the text of the state it last
// showed, and whether it has ended in the current run.
struct TargetBD {
    std::uint8_t console = 0;
    std::uint8_t boardType = kBoardZur;
    std::uint8_t cpu = kCpuMaster;
    std::uint8_t slot = kZurSlot;
    std::uint16_t statusText = kReadyTextId;
    std::uint32_t done = 0;

    SWUTarget Target() const { return {console, boardType, cpu, slot}; }
    bool Is(std::uint8_t c, std::uint8_t type, std::uint8_t processor, std::uint8_t s) const
    {
        return console == c && boardType == type && cpu == processor && slot == s;
    }
};

class TargetBDList {
public:
    // Queues a target: -1 when it is queued already or no uploader serves its board type and CPU.
    // A first-generation module's master goes right before its slave, and its slave right after
    // its master, when the other is queued; anything else is appended. Answers the new entry's
    // index.
    int AddTarget(std::uint8_t console, std::uint8_t boardType, std::uint8_t cpu, std::uint8_t slot);
    // False for an index out of range.
    bool RemoveTarget(int index);
    // The index of the target, -1 when it is not queued.
    int FindTarget(std::uint8_t console, std::uint8_t boardType, std::uint8_t cpu, std::uint8_t slot) const;
    // The entry at the index; std::out_of_range for an index outside the queue.
    TargetBD& GetAt(int index);
    const TargetBD& GetAt(int index) const;
    int GetSize() const { return static_cast<int>(m_targets.size()); }
    bool IsEmpty() const { return m_targets.empty(); }

private:
    std::vector<TargetBD> m_targets;
};
