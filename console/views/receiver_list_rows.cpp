/*
 * Holds the arithmetic and state rules of the receiver list as free functions without shared
 * state; positions and channels are packed into one integer and unpacked again for selections.
 */
#include "console/views/receiver_list_rows.h"

namespace receiver_list {

int ReceiverColumnCount(int setting)
{
    return setting >= 1 && setting <= kMostReceiversPerRow ? setting : 1;
}

int RowsOfChannel(int receivers, int perRow)
{
    if (receivers <= 0 || perRow <= 0)
        return 0;
    // Rounds up: 7 receivers at 3 a row give 3 rows, 6 give 2.
    return (receivers - 1) / perRow + 1;
}

int RowItemData(int firstPosition, int channel)
{
    // Position 3 of channel 5 becomes 0x00030005.
    return static_cast<int>((static_cast<std::uint32_t>(firstPosition) << 16) | (static_cast<std::uint32_t>(channel) & 0xFFFF));
}

bool IsSelectableColumn(int column, int perRow)
{
    // Name columns are odd: with 2 a row, columns 1 and 3.
    return column >= kReceiverColumn1 && column <= 2 * perRow - 1 && column % 2 == 1;
}

std::uint32_t SelectionOf(int column, int itemData)
{
    // Column 3 in a row starting at position 3 gives 1 + 3 = 4.
    const auto position = static_cast<std::uint32_t>((column - 1) / 2 + FirstPositionOfItemData(itemData)) & 0xFF;
    return position << 16 | static_cast<std::uint32_t>(ChannelOfItemData(itemData));
}

int StateImageSlot(int state)
{
    switch (state) {
    case 0: return 509;  // input/output failure
    case 1: return 283;  // disabled
    case 2: return 284;  // failed
    case 3: return 511;  // force-voted
    case 4: return 510;  // voted
    case kCallIndicationState: return 1;
    default: return kIdleSlot;
    }
}

bool CanForceVote(int state)
{
    return state >= 3 && state <= 6;
}

bool CanEnableDisable(int state)
{
    return state >= 1 && state <= 6;
}

std::vector<std::uint8_t> ReceiverCommandBytes(int cell, Function function, bool released)
{
    // Cell 300 is sent as 1, 44.
    return {static_cast<std::uint8_t>((cell >> 8) & 0xFF), static_cast<std::uint8_t>(cell & 0xFF),
            static_cast<std::uint8_t>(function), static_cast<std::uint8_t>(released ? 1 : 0)};
}

}  // namespace receiver_list
