/*
 * Decides whether one database record uses a given port, relay or opto. The public tests take a
 * place and a record, and reduce to SamePort for audio ports and circuits or to SamePlace for
 * relays and optos, except receiver cells, which go through CellUses. SamePlace leaves out the
 * console, so its callers must compare that themselves. The tests read their arguments only and do
 * not check that a record is defined; callers such as FirstDefined do that first.
 */
#include "zorm/hwres/core/resource_matching.h"

#include "zorm/shell/core/resource_model.h"

namespace ResourceManagement {

namespace {

// A radio relay is compared by location, position and port alone. The console comes from the
// interface or relay set that owns it, and RelayOfChannel compares it beforehand.
bool RadioRelayIs(const IOPort& io, const DbRadioRelay& relay)
{
    return SamePlace(io, relay.m_eKind, relay.m_byPosition, relay.m_byPort);
}

bool RadioOptoIs(const IOPort& io, const DbRadioOpto& opto)
{
    return SamePlace(io, opto.m_eKind, opto.m_byPosition, opto.m_byPort);
}

// The relays the interface keys: the channel relay while it enables PTT, the repeat-disable
// relay of a remote repeater disabled by relay, the voice encryption relay in use.
bool InterfaceUsesRelay(const IOPort& relay, const DbChnInterface& chnInterface)
{
    if (chnInterface.m_byChannelRelay == DbChnInterface::RCHN_PTT_ENABLE && RadioRelayIs(relay, chnInterface.m_PttRelay))
        return true;
    // Both settings must agree: repeater type 2 with disable value 0 or 2 brings the relay in,
    // while type 2 with value 1, or another type with value 0, leaves it out whatever place it
    // stores.
    const bool remoteRelay = chnInterface.m_eRepeaterType == 2 &&
                             (chnInterface.m_eRemoteRepeatDisable == 0 || chnInterface.m_eRemoteRepeatDisable == 2);
    if (remoteRelay && RadioRelayIs(relay, chnInterface.m_RepeatDisableRelay))
        return true;
    return chnInterface.m_bEncryptRelayUsed && RadioRelayIs(relay, chnInterface.m_EncryptRelay);
}

// The optos the interface watches: the call detect opto, the circuit's second opto and the voice
// encryption opto, each while in use.
bool InterfaceUsesOpto(const IOPort& opto, const DbChnInterface& chnInterface)
{
    if (chnInterface.m_byCallDetectOpto == 1 && RadioOptoIs(opto, chnInterface.m_CallDetectOpto))
        return true;
    if (chnInterface.m_bCircuitOptoUsed && RadioOptoIs(opto, chnInterface.m_CircuitOpto))
        return true;
    return chnInterface.m_bEncryptOptoUsed && RadioOptoIs(opto, chnInterface.m_EncryptOpto);
}

// A receiver cell on the console whose I/O module is the place of the relay or opto.
bool CellModuleIs(const IOPort& io, const DbReceiverCell& cell)
{
    // The cell stores one console and one position for all its ports, so this single test settles
    // everything but the number.
    return cell.m_byConsole == io.m_byConsole && io.m_dwLocation == kLocationIOModule &&
           io.m_byPosition == cell.m_byPosition;
}

// Shared by the relay and opto tests; the caller's choice of array is what tells a relay from an
// opto. For a cell on console 1, position 3 with ports 4 and 7, the I/O module place 1/3/7 matches
// at the second slot.
template <class CellPorts>
bool CellUses(const IOPort& io, const DbReceiverCell& cell, const CellPorts& ports, std::uint32_t count)
{
    if (!CellModuleIs(io, cell))
        return false;
    // Slots stops at the shorter of the array's length and count, so a short or empty array is not
    // read past its end and an empty one gives false.
    for (std::uint32_t i = 0; i < Slots(ports, count); ++i)
        if (ports[i].m_byPort == io.m_byNumber)
            return true;
    return false;
}

}  // namespace

bool SamePort(const Port& port, std::uint8_t console, std::uint8_t position, std::uint8_t number)
{
    return port.m_byConsole == console && port.m_byPosition == position && port.m_byNumber == number;
}

bool InterfaceNames(const Port& port, const DbChnInterface& chnInterface)
{
    // The circuit is compared with the port's number, so one test serves audio ports and radio
    // circuits.
    return SamePort(port, chnInterface.m_byConsole, chnInterface.m_byPosition, chnInterface.m_byCircuit);
}

bool ChannelNames(const Port& port, const DbChannel& channel)
{
    return InterfaceNames(port, channel.m_MainInterface) ||
           (channel.m_eStandbyMode == DbChannel::kStandbyAltInterface && InterfaceNames(port, channel.m_AltInterface));
}

bool SamePlace(const IOPort& io, int location, std::uint8_t position, std::uint8_t number)
{
    // The sign is tested before the cast: a record location of -1 would otherwise become
    // 4294967295 and could equal a place built from -1.
    return location >= 0 && io.m_dwLocation == static_cast<std::uint32_t>(location) && io.m_byPosition == position &&
           io.m_byNumber == number;
}

// Tries the main interface in every standby mode, then the one further source the mode selects.
// Each source has its own console, so a channel with its main interface on console 1 can still
// match a relay of console 2.
bool RelayOfChannel(const IOPort& relay, const DbChannel& channel)
{
    const std::uint8_t console = relay.m_byConsole;
    if (channel.m_MainInterface.m_byConsole == console && InterfaceUsesRelay(relay, channel.m_MainInterface))
        return true;
    if (channel.m_eStandbyMode == DbChannel::kStandbyAltInterface) {
        // Returns either way: with an alternate interface, the relays in m_Relays are not looked
        // at.
        return channel.m_AltInterface.m_byConsole == console && InterfaceUsesRelay(relay, channel.m_AltInterface);
    }
    if ((channel.m_eStandbyMode == DbChannel::kStandbyAudioRelays ||
         channel.m_eStandbyMode == DbChannel::kStandbyControlRelays) &&
        channel.m_Relays.m_byHostCslId == console) {
        // These relays are compared against the host console tested above, which need not be the
        // main interface's.
        const DbFArray<DbRadioRelay>& relays = channel.m_Relays.m_aRelays;
        for (std::uint32_t i = 0; i < Slots(relays, DbChnRelay::kNumRelays); ++i)
            if (RadioRelayIs(relay, relays[i]))
                return true;
    }
    return false;
}

// Unlike RelayOfChannel, the audio and control relay standby modes add nothing here; only the two
// interfaces hold optos.
bool OptoOfChannel(const IOPort& opto, const DbChannel& channel)
{
    const std::uint8_t console = opto.m_byConsole;
    if (channel.m_MainInterface.m_byConsole == console && InterfaceUsesOpto(opto, channel.m_MainInterface))
        return true;
    return channel.m_eStandbyMode == DbChannel::kStandbyAltInterface &&
           channel.m_AltInterface.m_byConsole == console && InterfaceUsesOpto(opto, channel.m_AltInterface);
}

bool PAKeysRelay(const IOPort& relay, const DbPA& pa)
{
    // The record's audio console serves as the relay's console too, so port and relay are matched
    // on the same one.
    return pa.m_byAudioConsole == relay.m_byConsole &&
           SamePlace(relay, pa.m_nRelayPeriphKind, pa.m_byRelayPosition, pa.m_byRelayPort);
}

bool OutputKeysRelay(const IOPort& relay, const DbOutput& output)
{
    if (output.m_byConsole != relay.m_byConsole)
        return false;
    // The entries share the output's console, already compared. They are marked by m_bUsed, not
    // the m_bIsDefined that FirstDefined tests, hence the plain loop. An unused entry is skipped
    // even if its address equals the relay's.
    for (std::uint32_t a = 0; a < Slots(output.m_AddrAr, DbOutput::kNumRelays); ++a) {
        const DbOutputAddr& address = output.m_AddrAr[a];
        if (address.m_bUsed && SamePlace(relay, address.m_nPeriphKind, address.m_byPosition, address.m_byPort))
            return true;
    }
    return false;
}

bool InputReadsOpto(const IOPort& opto, const DbInput& input)
{
    return input.m_byConsole == opto.m_byConsole &&
           SamePlace(opto, input.m_nPeriphKind, input.m_byPosition, input.m_byPort);
}

bool PAOnPort(const Port& port, const DbPA& pa)
{
    return SamePort(port, pa.m_byAudioConsole, pa.m_byAudioPosition, pa.m_byAudioPort);
}

bool FireAmpOnPort(const Port& port, const DbFireAmp& amp)
{
    return SamePort(port, amp.m_byConsole, amp.m_byPosition, amp.m_byCircuit);
}

bool SpeakerOnPort(const Port& port, const DbSpeaker& speaker)
{
    // Each user carries its own console, which is compared with the port's; the slot index is not
    // taken for a console number. A speaker with no defined user matches nothing.
    return AnyDefined(speaker.m_UserAr, Dbase::kConsoles, [&](const DbSpkrUser& user) {
        return SamePort(port, user.m_byConsole, user.m_byPosition, user.m_byPort);
    });
}

bool CellUsesRelay(const IOPort& relay, const DbReceiverCell& cell)
{
    return CellUses(relay, cell, cell.m_aRelays, DbReceiverCell::kNumRelays);
}

bool CellUsesOpto(const IOPort& opto, const DbReceiverCell& cell)
{
    return CellUses(opto, cell, cell.m_aOptos, DbReceiverCell::kNumOptos);
}

}  // namespace ResourceManagement
