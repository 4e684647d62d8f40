/*
 * Turns the place of an audio port, relay or opto into the name of the record that uses it. A
 * lookup packs its integers into an AudioPort, Relay or Opto, FirstDefined walks the caller's
 * table with a rule from resource_matching as the question, and the name found is returned as a
 * string. NameOfFirst carries this path except for FindUserName, which searches twice, and
 * FindOutputName, whose records keep their name in another field. Nothing is kept between calls,
 * so their order is free.
 */
#include "zorm/hwres/core/resource_lookups.h"

#include "zorm/hwres/core/resource_matching.h"
#include "zorm/shell/core/resource_model.h"
#include "zorm/shell/core/zorm_strings.h"

namespace ResourceManagement {

namespace {

constexpr unsigned kUnknownId = 232;

AudioPort PortAt(int console, int position, int port)
{
    return AudioPort(Byte(console), Byte(position), Byte(port));
}

Relay RelayAt(int console, int location, int position, int number)
{
    // A negative location wraps in the cast, -1 becoming 4294967295. SamePlace compares it with
    // record locations from 0 to 2147483647, so such a place matches no record there.
    return Relay(Byte(console), static_cast<std::uint32_t>(location), Byte(position), Byte(number));
}

Opto OptoAt(int console, int location, int position, int number)
{
    return Opto(Byte(console), static_cast<std::uint32_t>(location), Byte(position), Byte(number));
}

// The name of the first defined record of the table that answers the question; "Unknown" for a
// null table or none.
template <class Table, class Question>
std::string NameOfFirst(const Table* table, std::uint32_t limit, Question question)
{
    // The table is dereferenced only after the null test, so a null table and a search without a
    // match both arrive at the next line as a null record.
    const auto* record = table ? FirstDefined(*table, limit, question) : nullptr;
    return record ? record->m_strName.GetCString() : ZormString(kUnknownId);
}

std::string Trimmed(const std::string& name)
{
    // Only blanks at the end go; leading and inner ones stay. "OPS 1  " gives end = 4 and keeps 5
    // characters. An empty or all-blank name has no such position (npos) and becomes an empty
    // string.
    const std::size_t end = name.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

}  // namespace

// Searches the table twice, main interfaces first, so a main match in slot 9 wins over an
// alternate match in slot 2. ChannelNames would not do here: it accepts either interface without
// telling which one matched.
std::string FindUserName(const DbRArray<DbChannel>* channels, int console, int position, int port)
{
    if (!channels)
        return ZormString(kUnknownId);
    const AudioPort place = PortAt(console, position, port);
    if (const DbChannel* main = FirstDefined(*channels, Dbase::kChannels, [&](const DbChannel& channel) {
            return InterfaceNames(place, channel.m_MainInterface);
        })) {
        // The standby mode affects only the suffix, not the match. A channel stored as "OPS 1  "
        // gives "OPS 1- Main" with an alternate interface and "OPS 1" without.
        const bool alternate = main->m_eStandbyMode == DbChannel::kStandbyAltInterface;
        return Trimmed(main->m_strName.GetCString()) + (alternate ? "- Main" : "");
    }
    // Reached only when no defined channel has the place as its main interface. The mode is tested
    // first, so the contents of m_AltInterface count only while the channel uses it.
    if (const DbChannel* alternate = FirstDefined(*channels, Dbase::kChannels, [&](const DbChannel& channel) {
            return channel.m_eStandbyMode == DbChannel::kStandbyAltInterface &&
                   InterfaceNames(place, channel.m_AltInterface);
        }))
        return Trimmed(alternate->m_strName.GetCString()) + "- Alter.";
    return ZormString(kUnknownId);
}

std::string FindFireAmpName(const DbEArray<DbFireAmp>* amps, int console, int position, int port)
{
    const AudioPort place = PortAt(console, position, port);
    return NameOfFirst(amps, Dbase::kFireAmps, [&](const DbFireAmp& amp) { return FireAmpOnPort(place, amp); });
}

// The port is held by the speaker's users and not by the speaker, so each defined speaker tried
// starts an inner search through its own users.
std::string FindSpeakerName(const DbRArray<DbSpeaker>* speakers, int console, int position, int port)
{
    const AudioPort place = PortAt(console, position, port);
    return NameOfFirst(speakers, Dbase::kSpeakers,
                       [&](const DbSpeaker& speaker) { return SpeakerOnPort(place, speaker); });
}

std::string FindPAName(const DbRArray<DbPA>* pas, int console, int position, int port)
{
    const AudioPort place = PortAt(console, position, port);
    return NameOfFirst(pas, Dbase::kPublicAddress, [&](const DbPA& pa) { return PAOnPort(place, pa); });
}

// The name carries no "- Main" or "- Alter." mark, even when the opto belongs to the alternate
// interface.
std::string FindChannelNameByOpto(const DbRArray<DbChannel>* channels, int console, int location, int position,
                                  int number)
{
    const Opto place = OptoAt(console, location, position, number);
    return NameOfFirst(channels, Dbase::kChannels,
                       [&](const DbChannel& channel) { return OptoOfChannel(place, channel); });
}

std::string FindChannelNameByRelay(const DbRArray<DbChannel>* channels, int console, int location, int position,
                                   int number)
{
    const Relay place = RelayAt(console, location, position, number);
    return NameOfFirst(channels, Dbase::kChannels,
                       [&](const DbChannel& channel) { return RelayOfChannel(place, channel); });
}

std::string FindInputName(const DbRArray<DbInput>* inputs, int console, int location, int position, int number)
{
    const Opto place = OptoAt(console, location, position, number);
    return NameOfFirst(inputs, Dbase::kInputs, [&](const DbInput& input) { return InputReadsOpto(place, input); });
}

std::string FindOutputName(const DbRArray<DbOutput>* outputs, int console, int location, int position, int number)
{
    const Relay place = RelayAt(console, location, position, number);
    // NameOfFirst reads m_strName, while an output's name is in m_strOutputName, so the same
    // steps, null table included, are spelled out here.
    const DbOutput* output =
        outputs ? FirstDefined(*outputs, Dbase::kOutputs,
                               [&](const DbOutput& candidate) { return OutputKeysRelay(place, candidate); })
                : nullptr;
    return output ? output->m_strOutputName.GetCString() : ZormString(kUnknownId);
}

std::string FindPANameByRelay(const DbRArray<DbPA>* pas, int console, int location, int position, int number)
{
    const Relay place = RelayAt(console, location, position, number);
    return NameOfFirst(pas, Dbase::kPublicAddress, [&](const DbPA& pa) { return PAKeysRelay(place, pa); });
}

std::string FindReceiverCellNameByOpto(const DbEArray<DbReceiverCell>* cells, int console, int module, int number)
{
    // The location is fixed because CellModuleIs turns down any place that is not on an I/O
    // module.
    const Opto place = OptoAt(console, kLocationIOModule, module, number);
    return NameOfFirst(cells, Dbase::kReceiverCells,
                       [&](const DbReceiverCell& cell) { return CellUsesOpto(place, cell); });
}

// Kept apart from the opto lookup because relays and optos are numbered separately: relay 3 and
// opto 3 of one module can belong to different cells.
std::string FindReceiverCellNameByRelay(const DbEArray<DbReceiverCell>* cells, int console, int module, int number)
{
    const Relay place = RelayAt(console, kLocationIOModule, module, number);
    return NameOfFirst(cells, Dbase::kReceiverCells,
                       [&](const DbReceiverCell& cell) { return CellUsesRelay(place, cell); });
}

}  // namespace ResourceManagement
