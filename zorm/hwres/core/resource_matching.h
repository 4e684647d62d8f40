// Whether a database record uses a port, circuit, relay or opto of the tree. The user search of
// a new node and the name lookups of the configuration view share these rules, so that a
// resource marked in use is named by the record that marked it.
#pragma once

#include "zorm/dbase/dbase.h"
#include "zorm/hwres/core/resource_nodes.h"

#include <algorithm>
#include <cstdint>

namespace ResourceManagement {

// Slots below both the table's length and the limit.
template <class Table>
std::uint32_t Slots(const Table& table, std::uint32_t limit)
{
    return std::min(table.GetNumOfObjs(), limit);
}

// The first defined entry of the table's first `limit` slots that answers the question; null
// when none does.
template <class Table, class Question>
auto FirstDefined(const Table& table, std::uint32_t limit, Question question) -> decltype(&table[0])
{
    for (std::uint32_t i = 0; i < Slots(table, limit); ++i)
        if (table[i].m_bIsDefined && question(table[i]))
            return &table[i];
    return nullptr;
}

template <class Table, class Question>
bool AnyDefined(const Table& table, std::uint32_t limit, Question question)
{
    return FirstDefined(table, limit, question) != nullptr;
}

bool SamePort(const Port& port, std::uint8_t console, std::uint8_t position, std::uint8_t number);
// The interface names the port's console, position and number.
bool InterfaceNames(const Port& port, const DbChnInterface& chnInterface);
// The main interface names the port, or the alternate one with the standby mode of alternate
// interfaces.
bool ChannelNames(const Port& port, const DbChannel& channel);

// The relay or opto lies at that location, position and number.
bool SamePlace(const IOPort& io, int location, std::uint8_t position, std::uint8_t number);

// The channel keys the relay on its console: the main interface's relays, the alternate
// interface's with alternate interfaces, the six main/standby relays with standby relays hosted
// by the console.
bool RelayOfChannel(const IOPort& relay, const DbChannel& channel);
// The channel watches the opto on its console: the main interface's optos, and the alternate
// interface's with alternate interfaces.
bool OptoOfChannel(const IOPort& opto, const DbChannel& channel);

// The public address output keys the relay (its relay flag not consulted).
bool PAKeysRelay(const IOPort& relay, const DbPA& pa);
// A used address entry of the output on the relay's console is the relay.
bool OutputKeysRelay(const IOPort& relay, const DbOutput& output);
// The input reads the opto.
bool InputReadsOpto(const IOPort& opto, const DbInput& input);
// The output's audio port is the port.
bool PAOnPort(const Port& port, const DbPA& pa);
bool FireAmpOnPort(const Port& port, const DbFireAmp& amp);
// The speaker has a defined user on the port.
bool SpeakerOnPort(const Port& port, const DbSpeaker& speaker);

// The receiver cell sits on the I/O module of the relay or opto and one of its relays (or
// optos) has its number.
bool CellUsesRelay(const IOPort& relay, const DbReceiverCell& cell);
bool CellUsesOpto(const IOPort& opto, const DbReceiverCell& cell);

}  // namespace ResourceManagement
