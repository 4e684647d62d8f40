// The central processor's TDM connections as the connection tools handle them: which buses a
// connection type offers, which timeslots a bus takes, the entries of a connection list, the
// orders of message 22, and what the modification dialog starts from. Plain C++.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Bus codes.
enum ConnectionBusCode : int {
    kBusDsp1 = 1,
    kBusDsp2 = 2,
    kBusEast1 = 5,
    kBusEast2 = 6,
    kBusWest1 = 7,
    kBusWest2 = 8,
    kBusEast3 = 9,
    kBusEast4 = 10,
    kBusWest3 = 11,
    kBusWest4 = 12,
    kBusPcm = 13,
};
// Connection types.
enum ConnectionType : int { kConnectionNormal = 0, kConnectionDspOnly = 1 };
// Directions of a list order: "Destination", "Source", "Both", "List All".
enum ConnectionDirection : int { kDirectionDestination = 0, kDirectionSource = 1, kDirectionBoth = 2,
                                 kDirectionListAll = 3 };

inline constexpr int kMaxTimeslot = 127;
inline constexpr int kDefaultGain = 4;  // 0 dB
inline constexpr int kConnectionOrderType = 22;
inline constexpr std::uint8_t kListOrder = 0x52;
inline constexpr std::uint8_t kConnectOrder = 0x50;
inline constexpr std::uint8_t kDisconnectOrder = 0x51;

// The buses a connection type offers, in the order of the lists.
std::vector<int> OfferedBuses(int connectionType);

// Why a timeslot is refused on its bus.
enum class TimeslotFault { None, East1West1, OtherEastWest };
TimeslotFault CheckTimeslot(int bus, int timeslot);
// The message for a refused EAST1 or WEST1 timeslot.
std::string East1West1TimeslotMessage();
// The message for a timeslot the other EAST and WEST buses refuse, naming them as given.
std::string EastWestTimeslotMessage(const std::string& buses);
// The refusal of a timeslot on its bus, naming the other EAST and WEST buses as given; nothing
// when the timeslot is valid.
std::optional<std::string> TimeslotRefusal(int bus, int timeslot, const std::string& otherBuses);

// One connection of a list: buses 0 to 15, timeslots 0 to 127 or -1 for none, gain code.
struct ConnectionEntry {
    int sourceBus = 0;
    int sourceTimeslot = 0;
    int destinationBus = 0;
    int destinationTimeslot = 0;
    int gain = kDefaultGain;
    bool operator==(const ConnectionEntry&) const = default;
};
// The entry of the 32 bits a list message carries.
ConnectionEntry DecodeConnection(std::uint32_t value);
// Its row: source bus, source timeslot, destination bus, destination timeslot and gain.
std::array<std::string, 5> ConnectionRowTexts(const ConnectionEntry& entry);
// While a list arrives the grid paints again before the append that finds this many rows in it
// (its heading row counted): every 22 rows.
bool RepaintsBeforeAppend(int rowsBefore);

// The payloads of message 22.
std::vector<std::uint8_t> ListOrderPayload(int console, int direction, int bus, int timeslot, int connectionType);
std::vector<std::uint8_t> ConnectOrderPayload(int console, const ConnectionEntry& connection, int connectionType);
std::vector<std::uint8_t> DisconnectOrderPayload(int console, const ConnectionEntry& connection, int connectionType);

// What "Debug Connection..." gives the modification dialog: the selected entry where the
// connection type can make it, else the type's first bus on both ends, timeslots 0, 0 dB.
ConnectionEntry ModifyPrefill(const ConnectionEntry* selected, int connectionType);
