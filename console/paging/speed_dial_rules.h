// The speed-dial dialog's rules that need no window: a row's packed item data and the dial
// message sent to the central processor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A row's item data: button << 16 | circuit type << 8 | circuit selection (low byte). An entry
// without a button is stored with button -1, which sets all of the upper 16 bits.
std::uint32_t PackSpeedDialItemData(int button, int circuitType, int circuitSelection);

struct SpeedDialItemData {
    int button = -1;
    int circuitType = 0;
    int circuitSelection = 0;
    bool operator==(const SpeedDialItemData&) const = default;
};
// The reverse: selection = the low byte; type = the second byte when below 3, else 0; button =
// the upper 16 bits when the data is below 513 * 65536, else -1.
SpeedDialItemData UnpackSpeedDialItemData(std::uint32_t itemData);

// Message 68's body: circuit type, circuit selection, the number's length, then the number two
// characters a byte, the first in the high half ("0"-"9" 0-9, "*" 10, "#" 11, "," 12; an odd
// length leaves 15 in the last low half). Empty when the number holds another character or is
// longer than a byte can count.
std::vector<std::uint8_t> SpeedDialMessageBody(int circuitType, int circuitSelection, const std::string& number);
