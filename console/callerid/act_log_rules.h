// The activity log window's decisions, apart from the window: which tabs and columns its settings
// show, the columns' widths and order, the sort order, the colours of a row, which buttons an
// entry enables, the pictures of the Instant Tx button and the channel icon, and the message that
// acknowledges or clears an emergency.
#pragma once

#include "console/callerid/act_log_call_info.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ChannelObjectDbase;

namespace act_log {

// The four lists, in tab order.
enum List : int { kAllCalls = 0, kEmergency = 1, kSelect = 2, kUnselect = 3 };
inline constexpr int kListCount = 4;
// Columns: six titled ones, then eight key columns that are never shown.
inline constexpr int kColumnCount = 14;
inline constexpr int kTitledColumns = 6;
enum Column : int {
    kChannelColumn = 0,
    kCallerIdColumn = 1,
    kTypeColumn = 2,
    kTimeOnColumn = 3,
    kTimeOffColumn = 4,
    kQualifierColumn = 5,
    kChannelIndexColumn = 6,
    kSerialColumn = 7,
    kCallTypeColumn = 8,
    kEmergencyNumberColumn = 9,
    kTimeOnKeyColumn = 11,
    kTimeOffKeyColumn = 12,
    kPrivateIdColumn = 13,
};
inline constexpr int kLeastColumnWidth = 25;

// The tab bit of each list and the column bit of each titled column.
inline constexpr std::array<std::uint16_t, kListCount> kListBits{0x80, 0x40, 0x20, 0x10};
inline constexpr std::array<std::uint16_t, kTitledColumns> kColumnBits{0x08, 0x04, 0x02, 0x01, 0x100, 0x200};

// The lists the tab bits show, in tab order.
std::vector<int> TabLists(std::uint16_t bits);
// A titled column whose bit is set; never a key column.
bool IsColumnVisible(std::uint16_t bits, int column);
// Every column's width: the setting's for a visible column, 0 for the others.
std::array<int, kColumnCount> ColumnWidths(std::uint16_t bits, const std::array<std::uint16_t, kTitledColumns>& widths);
// The columns' order: the visible ones in index order, then the hidden ones from the last.
std::array<int, kColumnCount> ColumnOrder(std::uint16_t bits);

// The sort: a titled column and its direction.
struct Sort {
    int column = kTimeOnColumn;
    bool descending = true;
    bool operator==(const Sort&) const = default;
};
// The default: newest first.
inline constexpr Sort kDefaultSort{};
// The sort kept while its column shows; else the first visible of Time On, Channel, Caller ID,
// Type, Time Off, Qualifier, descending.
Sort VisibleSort(std::uint16_t bits, Sort sort);
// A click on a column's header: the same column turns round, another starts descending.
Sort ClickedSort(Sort sort, int column);
// The column whose texts the rows are sorted by: the times by their keys.
int SortKeyColumn(int column);

// "YYYYMMDDhhmmss", the times' sort key.
std::string TimeKey(const ActivityLogTime& time);

// An RGB colour, 0xRRGGBB.
using Rgb = std::uint32_t;
struct RowColors {
    Rgb text;
    Rgb background;
    bool operator==(const RowColors&) const = default;
};
// A row's colours by its call type (column 8's number): unacknowledged emergencies black on red,
// acknowledged ones red on white, the rest black on white; a selected row on RGB(0, 128, 255).
RowColors ColorsOf(int callType, bool selected);

// ACO acknowledges call types 5, 12 and 38; CLR clears 4 and 11.
bool IsAcoEnabled(int callType);
bool IsClrEnabled(int callType);
// Message 58's payload: channel, emergency number high and low byte, 0 acknowledge or 1 clear.
std::vector<std::uint8_t> EmergencyPayload(int channel, std::uint16_t number, bool clear);

// The image store slots the window shows.
inline constexpr int kTxButtonSlot = 286;          // tx_but.emf
inline constexpr int kTxButtonDisabledSlot = 287;  // tx_but_dis.emf
inline constexpr int kTxErrorSlot = 288;           // txerr.emf
// The Instant Tx button's picture for the selected channel (null: there is none).
int InstantTxSlot(const ChannelObjectDbase* channel, bool controllable, bool pressed);
// The channel icon for a transmit indicator state: a slot, -1 hidden, nothing for no change.
std::optional<int> ChannelIconSlot(int transmitState);

// A channel the operator has at this console: its record exists and it is on a page, or on the
// summary list that is shown.
bool IsChannelControllable(int channel);
// The channel record by index, null when none.
ChannelObjectDbase* FindChannelRecord(int channel);

// Column 13 of an entry on its channel: for a trunked digital channel the private ID's text when
// the entry has one and it is valid (else empty), for the others the unit ID.
std::string PrivateIdColumnText(const ActLogCallInfo& entry, const ChannelObjectDbase* channel);

}  // namespace act_log
