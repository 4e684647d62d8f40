/*
 * Adjusts tables already in memory, in place, so that settings which depend on each other agree.
 * The functions share no state and don't call one another; each takes the tables it needs from its
 * caller. The channel functions leave a table with too many channels entirely alone, while the
 * label and console steps just stay within the table's end. Only the relay check reports whether
 * it changed a mode.
 */
#include "zorm/dbase/schema_upgrade.h"

#include "zorm/dbase/db_chn_interface.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// The custom labels the system keeps for itself.
constexpr std::array<std::uint32_t, 2> kReservedCustomLabels = {51, 48};

// The highest console number.
constexpr std::uint8_t kLastConsole = DbConsole::MAX_NUM_CONSOLES - 1;

// The slots of a table to walk: at most `limit`, never beyond its end.
template <class Table>
std::uint32_t SlotsUpTo(const Table& table, std::uint32_t limit)
{
    return std::min(table.GetNumOfObjs(), limit);
}

bool HasRelays(const DbChannel& channel)
{
    return channel.m_eStandbyMode == DbChannel::kStandbyAudioRelays ||
           channel.m_eStandbyMode == DbChannel::kStandbyControlRelays;
}

// The relays that are placed on a module.
std::uint8_t CountPlacedRelays(const DbChnRelay& relays)
{
    // Position 255 marks a relay without a place, so positions 0, 4 and 255 count as 2.
    std::uint8_t count = 0;
    const std::uint32_t slots = SlotsUpTo(relays.m_aRelays, DbChnRelay::kNumRelays);
    for (std::uint32_t k = 0; k < slots; ++k)
        count += relays.m_aRelays[k].m_byPosition != 255 ? 1 : 0;
    return count;
}

} // namespace

void ResetReservedCustomLabels(DbRArray<DbCustomLabel>& labels)
{
    for (const std::uint32_t number : kReservedCustomLabels) {
        if (number < labels.GetNumOfObjs() && labels[number].m_bUsed != 0)
            labels[number].SetDefaults();
    }
}

void UpgradeSchema7Channels(DbRArray<DbChannel>& channels)
{
    if (channels.GetNumOfObjs() > DbChannel::MAX_NUM_CHANNELS)
        return;
    for (std::uint32_t n = 0; n < channels.GetNumOfObjs(); ++n) {
        DbChannel& channel = channels[n];
        // The main interface's signalling method alone decides; the alternate one's is not looked
        // at.
        if (!channel.m_bIsDefined || channel.m_MainInterface.m_eSignalingMethod != DbChnInterface::kSignalingVexa)
            continue;
        channel.m_MainInterface.m_eNumOfWires = DbChnInterface::FourWireFullDuplex;
        if (channel.m_eStandbyMode == DbChannel::kStandbyAltInterface) {
            channel.m_AltInterface.m_eNumOfWires = DbChnInterface::FourWireFullDuplex;
            channel.m_bDiffBaseStation = 1;
        }
    }
}

void ApplyExternalClockSource(const DbSysFeature& system, DbRArray<DbConsole>& consoles)
{
    // Clock source 2: an external receiver.
    if (system.m_nClockSource != 2)
        return;
    const std::uint32_t slots = SlotsUpTo(consoles, DbConsole::MAX_NUM_CONSOLES);
    for (std::uint32_t n = 0; n < slots; ++n) {
        if (consoles[n].m_bIsDefined)
            consoles[n].m_bDateTimeSetup = false;
    }
}

bool CheckMainStandbyRelays(DbRArray<DbChannel>& channels)
{
    if (channels.GetNumOfObjs() > DbChannel::MAX_NUM_CHANNELS)
        return false;
    bool reset = false;
    for (std::uint32_t n = 0; n < channels.GetNumOfObjs(); ++n) {
        DbChannel& channel = channels[n];
        if (!channel.m_bIsDefined || !HasRelays(channel))
            continue;
        // A host beyond the last console number can't carry the relays, so the channel loses its
        // standby mode and the caller is told.
        if (channel.m_Relays.m_byHostCslId > kLastConsole) {
            channel.m_eStandbyMode = DbChannel::kStandbyNone;
            reset = true;
        } else if (channel.m_Relays.m_byNumOfRelays == 0) {
            // Zero is taken as a count still to be worked out; any other count is kept as it
            // stands. Filling it in does not make the answer true.
            channel.m_Relays.m_byNumOfRelays = CountPlacedRelays(channel.m_Relays);
        }
    }
    return reset;
}
