// The receiver cells as their editor names, offers and compares them: the default names "Rcvr"
// with a number from 1 to 512, the rule that keeps at least one of a cell's five ports assigned,
// the texts of ports and I/O modules, and the field-by-field difference of two copies of a cell.
// Plain C++.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_receiver_cell.h"

#include <optional>
#include <string>
#include <vector>

inline constexpr int kReceiverCells = static_cast<int>(MAX_NUM_RECEIVER_CELLS);
inline constexpr std::uint8_t kNoPort = 255;
inline constexpr int kCellPorts = 5;

// The default number a cell name holds: the prefix followed at once by digits only (trailing
// blanks cut), 1 to 512; none for any other name.
std::optional<int> CellDefaultNumber(const std::string& name, const std::string& prefix);
// The name of a new cell: the prefix and the lowest number the defined cells' names do not hold;
// empty when all 512 are held.
std::string DefaultCellName(const DbEArray<DbReceiverCell>& cells, const std::string& prefix);
// Whether a port list offers "None": while fewer than four of the cell's ports are "None", or for
// a port that is "None" itself.
bool OffersNone(int noneCount, bool portIsNone);
// A port as shown: "%d" of port + 1, or `none` for 255.
std::string PortText(std::uint8_t port, const std::string& none);
// An I/O module address as the list shows it ("%xH"), as a missing one is put back ("%2xH") and
// as the change log names it ("%XH").
std::string ModuleListText(int address);
std::string ModuleInsertedText(int address);
std::string ModuleLogText(int address);

enum class CellField { Name, Console, Position, RelayPort, IdleState, OutputMode, OptoPort, DetectState, Debounce };

struct CellDifference {
    CellField field;
    int item = 0;  // the relay (0 Force Vote, 1 Disable) or opto (0 Receive, 1 Vote, 2 Fail)
    bool operator==(const CellDifference&) const = default;
};

// Where two defined cells differ, in log order. A relay's idle state and output mode and an
// opto's detect state and debounce count only while the edited port is assigned.
std::vector<CellDifference> CompareCells(const DbReceiverCell& stored, const DbReceiverCell& edited);
