/*
 * Translates between the connection tools' values and the bytes of the central processor's
 * messages, and judges which timeslots a bus accepts. Received words pass through DecodeConnection
 * to ConnectionRowTexts for display; an entry chosen there can seed ModifyPrefill and go out again
 * through the order payloads. Inside the program a missing timeslot is -1, on the wire it is the
 * top bit, and the small helpers convert at that border. The functions keep no state.
 */
#include "zorm/diagnostics/core/connection_rules.h"

#include "zorm/shell/core/bus_tables.h"

#include <cstdio>

namespace {

constexpr const char* kNoTimeslot = " - ";
// A timeslot byte with its top bit set names no timeslot.
constexpr int kNoTimeslotBit = 0x80;

bool IsEastWest1(int bus)
{
    return bus == kBusEast1 || bus == kBusWest1;
}

bool IsOtherEastWest(int bus)
{
    return bus == kBusEast2 || bus == kBusWest2 || bus == kBusEast3 || bus == kBusEast4 || bus == kBusWest3 ||
           bus == kBusWest4;
}

int TimeslotOf(int byte)
{
    // Only the top bit counts: 0x80 and 0x85 both become -1, and TimeslotByte later sends either
    // as plain 0x80.
    return (byte & kNoTimeslotBit) ? -1 : byte;
}

std::string TimeslotText(int timeslot)
{
    return timeslot < 0 ? kNoTimeslot : std::to_string(timeslot);
}

std::uint8_t Byte(int value)
{
    return static_cast<std::uint8_t>(value);
}

// A timeslot the order carries: none travels as the top bit.
std::uint8_t TimeslotByte(int timeslot)
{
    return timeslot < 0 ? Byte(kNoTimeslotBit) : Byte(timeslot);
}

}  // namespace

std::vector<int> OfferedBuses(int connectionType)
{
    if (connectionType == kConnectionDspOnly)
        return {kBusDsp1, kBusDsp2};
    return {kBusPcm, kBusEast1, kBusEast2, kBusEast3, kBusEast4, kBusWest1, kBusWest2, kBusWest3, kBusWest4,
            kBusDsp1, kBusDsp2};
}

TimeslotFault CheckTimeslot(int bus, int timeslot)
{
    // EAST1 and WEST1 lose every fourth timeslot besides the first four of each block of 16.
    // Timeslot 20 fails here because 20 % 4 is 0, yet passes on EAST2, where only 20 % 16 = 4
    // matters; 35 fails on both since 35 % 16 is 3. DSP and PCM buses have no such limit.
    if (IsEastWest1(bus) && (timeslot % 4 == 0 || timeslot % 16 < 4))
        return TimeslotFault::East1West1;
    if (IsOtherEastWest(bus) && timeslot % 16 < 4)
        return TimeslotFault::OtherEastWest;
    return TimeslotFault::None;
}

std::string East1West1TimeslotMessage()
{
    return "Valid EAST1 / WEST1 timeslots are: \n"
           "      5-7, 9-11, 13-15, 21-23, 25-27, 29-31, 37-39, 41-43, 45-47,\n"
           "      53-55, 57-59, 61-63, 69-71, 73-75, 77-79, 85-87, 89-91, 93-95,\n"
           "      101-103, 105-107, 109-111, 117-119, 121-123, 125-127.";
}

std::string EastWestTimeslotMessage(const std::string& buses)
{
    // Every block of 16 timeslots gives its first four to the frame.
    std::string ranges;
    // Runs over 4, 20, 36 up to 116, giving "4-15" to "116-127". The line break before 68, the
    // fifth range, leaves four ranges on each line.
    for (int first = 4; first <= kMaxTimeslot; first += 16) {
        char range[16];
        std::snprintf(range, sizeof range, "%i-%i", first, first + 11);
        if (!ranges.empty())
            ranges += first == 68 ? ",\n      " : ", ";
        ranges += range;
    }
    return "Valid " + buses + " timeslots are: \n      " + ranges + ".";
}

std::optional<std::string> TimeslotRefusal(int bus, int timeslot, const std::string& otherBuses)
{
    switch (CheckTimeslot(bus, timeslot)) {
    case TimeslotFault::East1West1:
        return East1West1TimeslotMessage();
    case TimeslotFault::OtherEastWest:
        return EastWestTimeslotMessage(otherBuses);
    case TimeslotFault::None:
        break;
    }
    return std::nullopt;
}

ConnectionEntry DecodeConnection(std::uint32_t value)
{
    ConnectionEntry entry;
    // From the top: 4 bits source bus, 8 bits timeslot, 4 bits destination bus, 8 bits timeslot, 8
    // bits gain. 0x52568004 gives bus 5 timeslot 37, bus 6 without a timeslot (0x80), gain 4.
    entry.sourceBus = static_cast<int>(value >> 28);
    entry.sourceTimeslot = TimeslotOf(static_cast<int>((value >> 20) & 0xFF));
    entry.destinationBus = static_cast<int>((value >> 16) & 0x0F);
    entry.destinationTimeslot = TimeslotOf(static_cast<int>((value >> 8) & 0xFF));
    entry.gain = static_cast<int>(value & 0xFF);
    return entry;
}

std::array<std::string, 5> ConnectionRowTexts(const ConnectionEntry& entry)
{
    // A bus code without a name leaves its cell empty, whereas an unknown gain shows the same dash
    // as a missing timeslot.
    const auto bus = [](int code) { return std::string(BusName(code).value_or("")); };
    return {bus(entry.sourceBus), TimeslotText(entry.sourceTimeslot), bus(entry.destinationBus),
            TimeslotText(entry.destinationTimeslot), std::string(GainText(entry.gain).value_or(kNoTimeslot))};
}

bool RepaintsBeforeAppend(int rowsBefore)
{
    // True at 22, 44 and so on; zero needs its own test because 0 % 22 is also 0.
    return rowsBefore > 0 && rowsBefore % 22 == 0;
}

std::vector<std::uint8_t> ListOrderPayload(int console, int direction, int bus, int timeslot, int connectionType)
{
    return {Byte(console), kListOrder, Byte(direction), Byte(bus), Byte(timeslot), Byte(connectionType)};
}

std::vector<std::uint8_t> ConnectOrderPayload(int console, const ConnectionEntry& c, int connectionType)
{
    return {Byte(console),          kConnectOrder,   Byte(c.sourceBus),
            TimeslotByte(c.sourceTimeslot), Byte(c.destinationBus), TimeslotByte(c.destinationTimeslot),
            Byte(c.gain),           Byte(connectionType)};
}

std::vector<std::uint8_t> DisconnectOrderPayload(int console, const ConnectionEntry& c, int connectionType)
{
    // Same layout as the connect order but without the gain byte, so the connection type moves
    // from the eighth byte to the seventh.
    return {Byte(console),          kDisconnectOrder, Byte(c.sourceBus),
            TimeslotByte(c.sourceTimeslot), Byte(c.destinationBus), TimeslotByte(c.destinationTimeslot),
            Byte(connectionType)};
}

ConnectionEntry ModifyPrefill(const ConnectionEntry* selected, int connectionType)
{
    const int firstBus = connectionType == kConnectionDspOnly ? kBusDsp1 : kBusPcm;
    if (!selected)
        return {firstBus, 0, firstBus, 0, kDefaultGain};
    // A DSP-only connection can only be made between the DSP buses.
    if (connectionType == kConnectionNormal || (selected->sourceBus < 3 && selected->destinationBus <= 2)) {
        // Works on a copy, so the caller's selected entry keeps its -1.
        ConnectionEntry prefill = *selected;
        // The timeslot edits take 0 to 127: an end without a timeslot starts at 0.
        if (prefill.sourceTimeslot < 0)
            prefill.sourceTimeslot = 0;
        if (prefill.destinationTimeslot < 0)
            prefill.destinationTimeslot = 0;
        return prefill;
    }
    // Reached when a DSP-only tool has a selection with an end on a bus code above 2.
    return {kBusDsp1, 0, kBusDsp1, 0, kDefaultGain};
}
