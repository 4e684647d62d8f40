// The decisions of the presenter's dialog of the demonstration simulator, apart from its window:
// what its drop-down lists hold, which call kinds and which unit-ID text a channel allows, and
// what becomes of a unit ID that the channel would not take.
#pragma once

#include "console/resources/channel_object_dbase.h"

#include <optional>
#include <string>
#include <vector>

namespace QVSDemoZURSimulator {

class Simulator;

// The call kinds of the dialog, in the order of its radio buttons; the simulator's channel call
// takes the same numbers.
enum DemoCallKind : int {
    kCallRegular = 0,
    kCallEmergency = 1,
    kCallPttId = 2,
    kCallAlert = 3,
    kCallMessage = 4,
    kCallStatus = 5,
};

// What a channel's current interface allows: the call kinds besides the regular call, and the
// unit-ID edit (the characters it takes and the text it starts with; both empty when disabled).
struct ChannelSelection {
    bool emergency = true;
    bool pttId = true;
    bool callAlert = true;
    bool message = true;
    bool status = true;
    bool idEnabled = true;
    std::string idChars;
    std::string idText;

    bool operator==(const ChannelSelection&) const = default;
};

ChannelSelection SelectionForInterface(const ChannelObjectDbase::Interface& data);
// The selection of the channel with that record index; none when its record does not exist.
std::optional<ChannelSelection> ChannelSelectionFor(int channel);

// The unit ID a call goes out with: on a trunked interface a text the caller-ID service refuses
// becomes "1" (unit-ID format 7) or "1*1*1"; on any other a text of five or more characters
// becomes "0001". Otherwise the text stays.
std::string CheckedIdText(const ChannelObjectDbase::Interface& data, const std::string& text);
// The same for the channel with that record index; the text stays when its record does not exist.
std::string CheckedIdText(int channel, const std::string& text);

// One entry of a drop-down list: its text and the index it stands for.
struct DemoListItem {
    std::string text;
    int index = 0;

    bool operator==(const DemoListItem&) const = default;
};

// "LINE<n>" for every simulated line whose record exists, then "ICOM<n>" for every intercom
// position with a record; n is the index + 1, the item carries the index.
std::vector<DemoListItem> PhoneItems(const Simulator& simulator);
// The names of the simulated channels whose records exist, with their indexes.
std::vector<DemoListItem> ChannelItems(const Simulator& simulator);
// "ALARM1" to "ALARM32"; the position in the list is the alarm index.
std::vector<DemoListItem> AlarmItems();
// The names of the simulated general I/O points whose records exist, with their positions.
std::vector<DemoListItem> IoPointItems(const Simulator& simulator);

// What an entry of the telephone list names: an intercom position ("ICOM..."), a line
// ("LINE...") or nothing.
enum class PhoneTarget { none, line, intercom };
PhoneTarget PhoneTargetOf(const std::string& text);

}  // namespace QVSDemoZURSimulator
