/*
 * Puts list entries back into the slots their numbers name, then turns the channels' plan
 * references from list positions into those numbers. An entry's number comes from the conversion
 * state, looked up by list position, so those numbers must be noted there before these steps run.
 * The two plan steps also fill reference maps that the channel step reads, which is why the plans
 * go first. Consoles and labels take the same route into their slots but record no references.
 * Linking the standby channels is separate and uses only the channel table.
 */
#include "zorm/dbase/schema_remap.h"

#include "support/syserrx.h"

#include <vector>

namespace {

constexpr std::uint32_t kPlanSlots = 32;
constexpr std::uint32_t kConsoleSlots = 36;
constexpr std::uint32_t kLabelSlots = 125;

// A list put back into a table of `slots` slots: the entry at each position that counts goes to
// the slot its number names. Refused (logged, the table as read) for a list longer than the
// slots, a number out of range or a slot named twice. `record` notes position and number.
template <class T, class Counts, class NumberOf, class Record>
void PutBackInSlots(DbRArray<T>& table, std::uint32_t slots, Counts counts, NumberOf numberOf, Record record)
{
    const auto refuse = [] {
        SYSERR_PRINT(4, "%s", "");
        throw DbaseException(DbaseException::INVALID_DBASE_SIZE);
    };
    if (table.GetNumOfObjs() > slots)
        refuse();
    // Filled beside the original, so a refusal halfway through leaves the table untouched. Entries
    // that don't count are dropped, and the result has `slots` entries however short the list was.
    DbRArray<T> numbered;
    numbered.SetNumOfObjs(slots);
    std::vector<bool> taken(slots, false);
    for (std::uint32_t position = 0; position < table.GetNumOfObjs(); ++position) {
        const T& entry = table[position];
        if (!counts(entry))
            continue;
        const int number = numberOf(position);
        // The sign is tested before the cast and the range before the lookup, because `taken`
        // holds exactly `slots` flags.
        if (number < 0 || static_cast<std::uint32_t>(number) >= slots || taken[static_cast<std::size_t>(number)])
            refuse();
        taken[static_cast<std::size_t>(number)] = true;
        const auto slot = static_cast<std::uint32_t>(number);
        if (entry.UsingIsDefinedField())
            numbered.SetAt(slot, entry);
        else
            numbered[slot] = entry;
        record(position, number);
    }
    table = numbered;
}

// A plan reference (below 32) through a reference map; 255 when the map holds none.
std::uint8_t Remapped(std::uint8_t reference, const NumberMap<32>& map)
{
    // A value from 32 up, such as 255, is no list position and passes through unchanged.
    if (reference >= kPlanSlots)
        return reference;
    return static_cast<std::uint8_t>(map.Get(reference));
}

}  // namespace

void SupportPrevDb::RemapSignalingPlans(DbChnInterface& chnInterface) const
{
    chnInterface.m_byDCPlan = Remapped(chnInterface.m_byDCPlan, m_maps.dcPlanReferences);
    chnInterface.m_byTonePlan = Remapped(chnInterface.m_byTonePlan, m_maps.tonePlanReferences);
}

int ReorderDCPlans(DbRArray<DbDCPlan>& plans, ConversionState& maps)
{
    // Emptied first, so that no reference from an earlier run can answer for a position this list
    // doesn't fill.
    maps.dcPlanReferences.Reset();
    PutBackInSlots(
        plans, kPlanSlots, [](const DbDCPlan& plan) { return plan.m_bIsDefined; },
        [&maps](std::uint32_t position) { return maps.GetDCPlanNumber(static_cast<int>(position)); },
        [&maps](std::uint32_t position, int number) {
            // If position 0 holds plan number 5, a channel's reference 0 later becomes 5.
            maps.dcPlanReferences.Set(number, static_cast<int>(position), static_cast<int>(kPlanSlots) - 1);
        });
    return 0;
}

int ReorderTonePlans(DbRArray<DbTonePlan>& plans, ConversionState& maps)
{
    maps.tonePlanReferences.Reset();
    PutBackInSlots(
        plans, kPlanSlots, [](const DbTonePlan& plan) { return plan.m_bIsDefined; },
        [&maps](std::uint32_t position) { return maps.GetTonePlanNumber(static_cast<int>(position)); },
        [&maps](std::uint32_t position, int number) {
            maps.tonePlanReferences.Set(number, static_cast<int>(position), static_cast<int>(kPlanSlots) - 1);
        });
    return 0;
}

int UpgradeSignallingPlans(DbRArray<DbDCPlan>& dcPlans, DbRArray<DbChannel>& channels, SupportPrevDb& converter,
                           DbRArray<DbTonePlan>& tonePlans, ConversionState& maps)
{
    // Both maps must be complete before the first channel is touched, and `converter` must have
    // been built on this same `maps`, since it looks references up in its own. A refused list
    // throws out of here with the channels unchanged. Run this once per image: a second pass would
    // take plan numbers for positions.
    if (const int result = ReorderDCPlans(dcPlans, maps); result != 0)
        return result;
    if (const int result = ReorderTonePlans(tonePlans, maps); result != 0)
        return result;
    for (std::uint32_t n = 0; n < channels.GetNumOfObjs(); ++n) {
        DbChannel& channel = channels[n];
        if (!channel.m_bIsDefined)
            continue;
        converter.RemapSignalingPlans(channel.m_MainInterface);
        if (channel.m_eStandbyMode == 2)
            converter.RemapSignalingPlans(channel.m_AltInterface);
    }
    return 0;
}

int RemapConsoles(DbRArray<DbConsole>& consoles, const ConversionState& maps)
{
    PutBackInSlots(
        consoles, kConsoleSlots, [](const DbConsole& console) { return console.m_bIsDefined; },
        [&maps](std::uint32_t position) { return maps.GetConsoleNumber(static_cast<int>(position)); },
        [](std::uint32_t, int) {});
    return 0;
}

int RemapCustomLabels(DbRArray<DbCustomLabel>& labels, const ConversionState& maps)
{
    PutBackInSlots(
        labels, kLabelSlots, [](const DbCustomLabel& label) { return label.m_bUsed != 0; },
        [&maps](std::uint32_t position) { return maps.GetCustomLabelNumber(static_cast<int>(position)); },
        [](std::uint32_t, int) {});
    return 0;
}

int LinkStandbyChannels(DbRArray<DbChannel>& channels)
{
    constexpr std::uint32_t kChannels = 128;
    // With at most 128 channels, the index stored below always fits its byte.
    if (channels.GetNumOfObjs() > kChannels)
        return 0;
    int result = 0;
    for (std::uint32_t i = 0; i < channels.GetNumOfObjs(); ++i) {
        const DbChannel& channel = channels[i];
        if (!channel.m_bIsDefined || channel.m_eMode != DbChannel::kModeMixed)
            continue;
        const std::uint8_t target = channel.m_byTxIndirectChn;
        const std::uint8_t frequency = channel.m_byTxIndirectFreq;
        // The target's range is tested before it is used as an index.
        if (target >= channels.GetNumOfObjs() || frequency < 2 || frequency > 4 || !channels[target].m_bIsDefined) {
            result = 2;
            continue;
        }
        // If channel 7 names target 3 and frequency 2, entry 0 of channel 3 becomes 7. When two
        // channels name the same target and frequency, the later one replaces the earlier.
        channels[target].m_abyIndirectTxChn[frequency - 2u] = static_cast<std::uint8_t>(i);
    }
    return result;
}
