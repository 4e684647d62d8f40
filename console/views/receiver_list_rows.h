// What the receiver list computes without a window: its columns, how many rows a channel takes,
// the row's item data and the selection it reports, the state pictures, which receiver states
// the two buttons act on, and the receiver command sent to the electronics. Plain C++.
#pragma once

#include <cstdint>
#include <vector>

namespace receiver_list {

// The list's columns: the channel, then a receiver's name and its state picture for each of up
// to three receivers, then the three receivers' states as decimal text (hidden).
enum Column {
    kChannelColumn = 0,
    kReceiverColumn1 = 1,
    kStatusColumn1 = 2,
    kReceiverColumn2 = 3,
    kStatusColumn2 = 4,
    kReceiverColumn3 = 5,
    kStatusColumn3 = 6,
    kReceiverStateColumn1 = 7,
    kColumnCount = 10
};
inline constexpr int kVisibleColumns = 7;
inline constexpr int kMostReceiversPerRow = 3;
// The position byte of a selection: a channel has up to 64 receiver positions.
inline constexpr int kMostPositions = 64;
// The selection a list without a selected row reports.
inline constexpr std::uint32_t kNoSelection = 0x00FFFFFF;
inline constexpr int kIdleSlot = 304;
inline constexpr int kCallIndicationState = 5;

// The receivers shown per row for the setting: 1, 2 or 3 (any other value counts as 1).
int ReceiverColumnCount(int setting);
// The rows of a channel with `receivers` registered positions, `perRow` to a row.
int RowsOfChannel(int receivers, int perRow);
// A row's item data: its first receiver position above the channel id.
int RowItemData(int firstPosition, int channel);
inline int ChannelOfItemData(int itemData)
{
    return itemData & 0xFFFF;
}
inline int FirstPositionOfItemData(int itemData)
{
    return static_cast<int>(static_cast<std::uint32_t>(itemData) >> 16);
}
// The receiver name column of the k-th receiver of a row (k from 0), and its state column.
inline int ReceiverColumnOf(int k)
{
    return kReceiverColumn1 + 2 * k;
}
inline int StateColumnOf(int k)
{
    return kReceiverStateColumn1 + k;
}
// Whether a column of the row is a receiver name column that can be selected with `perRow`
// receivers a row.
bool IsSelectableColumn(int column, int perRow);
// What the list reports for a selection of `column` in a row of `itemData`: the receiver's
// position (bits 16 to 23) above the channel id.
std::uint32_t SelectionOf(int column, int itemData);

// The image store slot of a receiver state.
int StateImageSlot(int state);
// Whether a receiver in `state` may be force-voted, and enabled or disabled (each also needs
// its permission flag).
bool CanForceVote(int state);
bool CanEnableDisable(int state);

// The receiver command's functions.
enum Function { kForceVote = 0, kEnableDisable = 1 };
inline constexpr std::uint8_t kReceiverCommand = 69;
// Its four bytes: the cell (high byte first), the function, 0 for a press and 1 for a release.
std::vector<std::uint8_t> ReceiverCommandBytes(int cell, Function function, bool released);

}  // namespace receiver_list
