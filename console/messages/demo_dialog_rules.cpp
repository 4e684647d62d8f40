/*
 * Works out what the demonstration dialog may offer from the console's resource records and the
 * simulator's lists. The channel functions look up a record by index and hand its current
 * interface to the overload that decides, so the same rules serve a bare interface and a channel
 * number. The list functions walk the simulated objects in their own order and drop those without
 * a resource record. Nothing is stored between calls, so a changed record shows at the next call.
 */
#include "console/messages/demo_dialog_rules.h"

#include "console/messages/demo_simulator.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"

#include <cstdio>

namespace QVSDemoZURSimulator {

namespace {

constexpr int kAlarmCount = 32;
constexpr int kUnitIdFormatDigitsOnly = 7;
// Four hex digits fill the 16-bit word that the simulator makes of a conventional unit ID.
constexpr std::size_t kLongestConventionalId = 4;
const char* const kHexDigits = "0123456789abcdefABCDEF";
const char* const kConventionalDefaultId = "0001";

// Null when no record has that index or the record is of another type; callers must test it.
const ChannelObjectDbase* ChannelRecord(int channel)
{
    return dynamic_cast<const ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, channel));
}

bool MobileWithIdEntry(const ChannelObjectDbase::Interface& data)
{
    return data.m_radioModel == 0 || data.m_radioModel == 4;
}

// Characters, not bytes: the edit may hold more than ASCII when text is pasted into it.
std::size_t CharacterCount(const std::string& text)
{
    // Counts the bytes that begin a UTF-8 character. A pasted e with an acute accent is C3 A9; A9
    // & C0 is 80, so only C3 counts and the result is 1.
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

std::string Numbered(const char* prefix, int number)
{
    // The longest prefix used here has five letters and an int at most eleven characters, so 32
    // bytes hold the text and its end.
    char text[32];
    std::snprintf(text, sizeof text, "%s%d", prefix, number);
    return text;
}

}  // namespace

ChannelSelection SelectionForInterface(const ChannelObjectDbase::Interface& data)
{
    // The defaults allow everything, so each case states only what it takes away, and a new
    // interface type gets the full selection.
    ChannelSelection selection;
    switch (data.m_interfaceType) {
    case INTERFACE_MOBILE:
        if (MobileWithIdEntry(data)) {
            selection.callAlert = selection.message = selection.status = false;
            selection.idChars = kHexDigits;
            selection.idText = kConventionalDefaultId;
        } else {
            // Other mobile models get an empty selection: even the ID edit is off, and its two
            // texts are empty.
            selection = ChannelSelection{false, false, false, false, false, false, {}, {}};
        }
        break;
    case INTERFACE_TRUNKED_DIGITAL: {
        const bool digitsOnly = data.m_unitIdFormat == kUnitIdFormatDigitsOnly;
        // Without talkgroups the emergency kind is withheld.
        selection.emergency = data.m_talkgroupCount != 0;
        selection.message = false;
        selection.status = digitsOnly;
        selection.idChars = digitsOnly ? "0123456789" : "0123456789*";
        selection.idText = digitsOnly ? "1" : "1*1*1";
        break;
    }
    default:
        selection.idChars = kHexDigits;
        selection.idText = kConventionalDefaultId;
        break;
    }
    return selection;
}

std::optional<ChannelSelection> ChannelSelectionFor(int channel)
{
    const ChannelObjectDbase* record = ChannelRecord(channel);
    if (!record)
        return std::nullopt;
    return SelectionForInterface(record->CurrentInterface());
}

std::string CheckedIdText(const ChannelObjectDbase::Interface& data, const std::string& text)
{
    if (data.m_interfaceType == INTERFACE_TRUNKED_DIGITAL) {
        // Any result but 0 counts as a refusal. The replacement follows the same format test as
        // the starting text in SelectionForInterface, so change the two together.
        if (ConsoleServices::CallerId().ValidatePrivateIdText(data.m_unitIdFormat, text) != 0)
            return data.m_unitIdFormat == kUnitIdFormatDigitsOnly ? "1" : "1*1*1";
        return text;
    }
    // Only the length is tested: "12AB" stays, "12AB5" becomes "0001", and an empty text passes.
    return CharacterCount(text) > kLongestConventionalId ? kConventionalDefaultId : text;
}

std::string CheckedIdText(int channel, const std::string& text)
{
    const ChannelObjectDbase* record = ChannelRecord(channel);
    return record ? CheckedIdText(record->CurrentInterface(), text) : text;
}

std::vector<DemoListItem> PhoneItems(const Simulator& simulator)
{
    std::vector<DemoListItem> items;
    for (const auto& line : simulator.GetLines())
        if (FindResourceRecord(KIND_TELEPHONE, line->GetIndex()))
            items.push_back({Numbered("LINE", line->GetIndex() + 1), line->GetIndex()});
    for (const auto& intercom : simulator.GetIntercoms())
        if (FindResourceRecord(KIND_INTERCOM, intercom->GetIndex()))
            items.push_back({Numbered("ICOM", intercom->GetIndex() + 1), intercom->GetIndex()});
    return items;
}

std::vector<DemoListItem> ChannelItems(const Simulator& simulator)
{
    std::vector<DemoListItem> items;
    for (const auto& channel : simulator.GetChannels())
        if (FindResourceRecord(KIND_CHANNEL, channel->GetIndex()))
            items.push_back({channel->GetName(), channel->GetIndex()});
    return items;
}

std::vector<DemoListItem> AlarmItems()
{
    std::vector<DemoListItem> items;
    for (int alarm = 0; alarm < kAlarmCount; ++alarm)
        items.push_back({Numbered("ALARM", alarm + 1), alarm});
    return items;
}

std::vector<DemoListItem> IoPointItems(const Simulator& simulator)
{
    std::vector<DemoListItem> items;
    const std::vector<IoPoint>& points = simulator.GetIoPoints();
    // The index is the place in the simulator's list, counted over skipped points too, because
    // SwitchIoPoint takes that place and not the point number.
    for (std::size_t position = 0; position < points.size(); ++position)
        if (FindResourceRecord(KIND_GENERAL_IO, static_cast<int>(position)))
            items.push_back({points[position].name, static_cast<int>(position)});
    return items;
}

PhoneTarget PhoneTargetOf(const std::string& text)
{
    if (text.starts_with("ICOM"))
        return PhoneTarget::intercom;
    if (text.starts_with("LINE"))
        return PhoneTarget::line;
    return PhoneTarget::none;
}

}  // namespace QVSDemoZURSimulator
