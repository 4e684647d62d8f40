#include "console/paging/speed_dial_rules.h"

namespace {

int digit_code(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    switch (c) {
    case '*':
        return 10;
    case '#':
        return 11;
    case ',':
        return 12;
    default:
        return -1;
    }
}

}  // namespace

std::uint32_t PackSpeedDialItemData(int button, int circuitType, int circuitSelection)
{
    return (static_cast<std::uint32_t>(button) << 16) | ((static_cast<std::uint32_t>(circuitType) & 0xFF) << 8) |
           (static_cast<std::uint32_t>(circuitSelection) & 0xFF);
}

SpeedDialItemData UnpackSpeedDialItemData(std::uint32_t itemData)
{
    SpeedDialItemData data;
    data.circuitSelection = static_cast<int>(itemData & 0xFF);
    const int type = static_cast<int>((itemData >> 8) & 0xFF);
    data.circuitType = type < 3 ? type : 0;
    data.button = itemData < 513u * 65536u ? static_cast<int>(itemData >> 16) : -1;
    return data;
}

std::vector<std::uint8_t> SpeedDialMessageBody(int circuitType, int circuitSelection, const std::string& number)
{
    if (number.size() > 255)
        return {};
    std::vector<std::uint8_t> body{static_cast<std::uint8_t>(circuitType), static_cast<std::uint8_t>(circuitSelection),
                                   static_cast<std::uint8_t>(number.size())};
    for (std::size_t i = 0; i < number.size(); i += 2) {
        const int high = digit_code(number[i]);
        const int low = i + 1 < number.size() ? digit_code(number[i + 1]) : 15;
        if (high < 0 || low < 0)
            return {};
        body.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return body;
}
