// The software upload dialog's decisions, apart from its window: the rows of its console, board
// and queue lists, what a presence answer of the central processor means, and which controls
// each target state enables.
#pragma once

#include "zorm/dbase/db_console.h"
#include "zorm/diagnostics/core/swu_target_queue.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One row of the board list. Its item data is CPU << 24 | board type << 16 | slot << 8 | console.
struct BoardRow {
    std::uint8_t console = 0;
    std::uint8_t boardType = kBoardZur;
    std::uint8_t cpu = kCpuMaster;
    std::uint8_t slot = kZurSlot;

    std::uint32_t ItemData() const
    {
        return static_cast<std::uint32_t>(cpu) << 24 | static_cast<std::uint32_t>(boardType) << 16 |
               static_cast<std::uint32_t>(slot) << 8 | console;
    }
    static BoardRow FromItemData(std::uint32_t data);
    bool IsAbsent() const { return boardType == kBoardAbsent; }

    // The Type, Slot and CPU columns: the "ABSENT" row shows its type text alone; the central
    // processor and the audio box have the slot "N/A".
    std::string TypeText() const;
    std::string SlotText() const;
    std::string CpuText() const;
    bool operator==(const BoardRow&) const = default;
};

// The row that stands for a console the central processor reports absent.
BoardRow AbsentBoardRow(std::uint8_t console);

// The boards of a console from the console table: the central processor, the audio box unless the
// console has none, then for each VIK slot 1 to 3 that holds an audio processor module a
// first-generation module's master and slave or a second-generation module's application. With
// `generations`, the central processor's report of slots 1 to 3 decides each module's generation
// (0 first, 1 second, another value: no row), while the table still says whether a slot holds a
// module and whether it is dual.
std::vector<BoardRow> BoardRowsFromTable(const DbConsole& console, std::uint8_t index,
                                         const std::optional<std::array<std::uint8_t, 3>>& generations = std::nullopt);

// The board list after the central processor's board presence answer (status in the low byte of
// `boards`, the generations of slots 1 to 3 in the next three bytes): status 0 the one "ABSENT"
// row, the list disabled; 3 the table's boards with the reported generations; 1, 2 and 4 the
// table's boards; those three enable the list unless a queue run is going. A higher status
// empties the list and leaves it as it is.
struct BoardListPlan {
    std::vector<BoardRow> rows;
    std::optional<bool> enabled;
};
BoardListPlan PlanBoardPresence(const DbConsole& console, std::uint8_t index, std::intptr_t boards, bool running);

// The console list once the master console is known: every defined console of the table in
// index order, when the master console is one of them. Otherwise the table becomes 36 free
// consoles with the master console alone defined and named "Master", which becomes the current
// console. A master console outside the table lists nothing.
struct ConsoleListPlan {
    std::vector<std::pair<int, std::string>> rows;  // index and name
    bool tableReplaced = false;
};
ConsoleListPlan PlanConsoleList(DbRArray<DbConsole>& table, int master);

// A console's name as the lists show it, without the blanks that pad it.
std::string ConsoleName(const DbConsole& console);

// The queue list's Console, Board, Slot, CPU and Status columns of an entry.
std::array<std::string, 5> QueueRowTexts(const TargetBD& entry, const DbRArray<DbConsole>& table);

// What a presence answer about the current target means: start it, or end it absent or as a
// module of the wrong generation; nothing for a slot that is not a target's.
enum class PresenceVerdict { Start, Absent, WrongVik, Nothing };
PresenceVerdict JudgeTargetPresence(const TargetBD& target, int status, int boardInformation);

// The controls a target state leaves enabled (nothing: the control stays as it is).
struct UploadControlFacts {
    int state = kSwuReady;
    bool lastEntry = false;            // the state is the last queue entry's
    bool absentRow = false;            // the board list's first row is the "ABSENT" row
    bool selectedBoardAddable = false;  // a board row is selected, neither queued nor "ABSENT"
    bool queueRowSelected = false;
};
struct UploadControls {
    std::optional<bool> consoleList, boardList, add, remove, start, done, stop;
    bool operator==(const UploadControls&) const = default;
};
UploadControls ControlsForState(const UploadControlFacts& facts);
