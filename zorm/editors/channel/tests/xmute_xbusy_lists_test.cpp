// The change lists of the radio pair tables: building from a table, storing removals before
// additions (freed entries reused first), the two Clear All forms, the free entries taken again
// after a failed send, entries outside the lists, and which channels the grids list.
#include "zorm/editors/channel/xmute_xbusy_lists.h"

#include <gtest/gtest.h>

#include <map>

namespace xmute_xbusy_lists_test {

namespace {

// Checks the lists that stand between the pair grids and the pair tables. Build spreads a table
// over one linked list for each channel and frequency, edits change only the states of entries or
// add new ones, and Store writes them back, giving each added pair a table entry. After a failed
// send the same lists can be stored into a fresh table, provided the free entries are rebuilt from
// it first. The last test covers which channels the grids list and which cells are disabled.
DbRadXEntry Pair(int firstChannel, int firstFrequency, int secondChannel, int secondFrequency)
{
    DbRadXEntry entry;
    entry.m_byFirstChn = static_cast<std::uint8_t>(firstChannel);
    entry.m_byFirstFreq = static_cast<std::uint8_t>(firstFrequency);
    entry.m_bySecondChn = static_cast<std::uint8_t>(secondChannel);
    entry.m_bySecondFreq = static_cast<std::uint8_t>(secondFrequency);
    return entry;
}

// The entry of the list of (channel, frequency) whose second end is given; null when none.
XBusyEntry* Find(const RChanXMuteXBusy& lists, int channel, int frequency, int secondChannel, int secondFrequency)
{
    // The state is not looked at, so a removed pair is found too. The pointer leads into the lists
    // themselves, which lets the tests mark a pair as removed through it.
    for (XBusyEntry* entry = lists.Head(channel, frequency); entry; entry = entry->next)
        if (entry->secondChannel == secondChannel && entry->secondFrequency == secondFrequency)
            return entry;
    return nullptr;
}

TEST(RChanXMuteXBusy, AnEmptyTableGivesEveryEntryAsFreeInOrder)
{
    DbRadXBusy table;
    RChanXMuteXBusy lists;
    lists.Build(table);
    const std::vector<int> free = lists.FreeSlots();
    // The check has to stop the test on failure, because front and back need a list that is not
    // empty.
    ASSERT_EQ(free.size(), 10000u);
    EXPECT_EQ(free.front(), 0);
    EXPECT_EQ(free.back(), 9999);
    EXPECT_EQ(lists.PairCount(), 0);
    EXPECT_EQ(lists.CountChanges(), 0);
}

TEST(RChanXMuteXBusy, StoringWritesRemovalsFirstAndReusesTheirEntries)
{
    DbRadXBusy table;
    table.m_aEntries[0] = Pair(0, 0, 2, 0);
    table.m_aEntries[1] = Pair(0, 1, 2, 0);
    table.m_aEntries[2] = Pair(1, 0, 3, 0);
    RChanXMuteXBusy lists;
    lists.Build(table);
    EXPECT_EQ(lists.PairCount(), 3);
    // A removal is only a change of state. The pair stays in its list and its table entry is
    // released when the lists are stored.
    Find(lists, 0, 1, 2, 0)->state = XBusyEntry::kRemoved;
    // The pairs are added in reverse on purpose. Store goes through the lists by channel, so the
    // pair of channel 2 is written before that of channel 5.
    lists.AddEntry(5, 0, 6, 1);
    lists.AddEntry(2, 0, 5, 1);
    // One removal and two additions make three changes, and Store returns the same number.
    EXPECT_EQ(lists.CountChanges(), 3);
    EXPECT_EQ(lists.Store(table), 3);
    EXPECT_EQ(table.m_aEntries[1], Pair(2, 0, 5, 1)) << "the first added pair in list order takes the freed entry";
    EXPECT_EQ(table.m_aEntries[3], Pair(5, 0, 6, 1)) << "the second takes the lowest free one";
    EXPECT_EQ(Find(lists, 2, 0, 5, 1)->tableIndex, 1);
    EXPECT_EQ(Find(lists, 0, 1, 2, 0)->state, XBusyEntry::kRemoved) << "a removed pair stays in its list";

    // A failed send: the lists store the same pairs into a fresh copy.
    DbRadXBusy fresh;
    fresh.m_aEntries[0] = Pair(0, 0, 2, 0);
    fresh.m_aEntries[1] = Pair(0, 1, 2, 0);
    fresh.m_aEntries[2] = Pair(1, 0, 3, 0);
    // The fresh table has entries 0 to 2 in use, as at the start. Rebuilding the free entries from
    // it lets the second Store release entry 1 and hand out 1 and 3 again, which gives the same
    // table as the first.
    lists.RebuildFreeSlots(fresh);
    EXPECT_EQ(lists.Store(fresh), 3);
    EXPECT_EQ(fresh.m_aEntries, table.m_aEntries);
}

TEST(RChanXMuteXBusy, TheTwoClearAllFormsTreatEachStateAsTheirViewsSay)
{
    DbRadXMute table;
    table.m_aEntries[0] = Pair(0, 0, 1, 0);
    table.m_aEntries[1] = Pair(0, 0, 1, 1);
    // Cross-busy frees only the pairs without an entry; cross-mute frees every added pair, also
    // one that a failed send already gave an entry.
    const struct {
        bool crossBusy;
        bool storedFirst;
        std::map<int, int> states;  // second channel * 10 + frequency -> state
    } cases[] = {
        {true, false, {{10, XBusyEntry::kRemoved}, {11, XBusyEntry::kRemoved}}},
        {false, false, {{10, XBusyEntry::kRemoved}, {11, XBusyEntry::kRemoved}}},
        {true, true, {{10, XBusyEntry::kRemoved}, {11, XBusyEntry::kRemoved}, {20, XBusyEntry::kRemoved}}},
        {false, true, {{10, XBusyEntry::kRemoved}, {11, XBusyEntry::kRemoved}}},
    };
    for (const auto& c : cases) {
        RChanXMuteXBusy lists;
        lists.Build(table);
        // Together with the untouched pair and the added one, this puts a pair of each state in
        // the lists before they are cleared.
        Find(lists, 0, 0, 1, 1)->state = XBusyEntry::kRemoved;
        lists.AddEntry(0, 0, 2, 0);
        if (c.storedFirst) {
            // The store goes into a copy, so the table shared by all cases stays as it was while
            // the added pair still receives its entry.
            DbRadXMute copy = table;
            lists.Store(copy);
        }
        if (c.crossBusy)
            lists.ClearAllCrossBusy();
        else
            lists.ClearAllCrossMute();
        // The key combines the second channel and frequency, so the added pair 2, 0 becomes 20. A
        // pair that was dropped altogether has no key here, which tells it apart from one that is
        // only marked as removed.
        std::map<int, int> states;
        lists.ForEach([&states](int, int, XBusyEntry& entry) {
            states[entry.secondChannel * 10 + entry.secondFrequency] = entry.state;
            return true;
        });
        EXPECT_EQ(states, c.states) << c.crossBusy << c.storedFirst;
        // Removed pairs remain in the lists but no longer count as pairs.
        EXPECT_EQ(lists.PairCount(), 0);
    }
}

TEST(RChanXMuteXBusy, EntriesOutsideTheListsCountButAreListedNowhere)
{
    DbRadXBusy table;
    // The first pair has a channel beyond the lists and the second a frequency beyond them. Both
    // occupy table entries, so they still belong to the count of 3.
    table.m_aEntries[0] = Pair(200, 0, 1, 0);
    table.m_aEntries[1] = Pair(1, 255, 2, 0);
    table.m_aEntries[2] = Pair(3, 0, 1, 0);
    RChanXMuteXBusy lists;
    lists.Build(table);
    EXPECT_EQ(lists.PairCount(), 3);
    EXPECT_EQ(lists.Head(200, 0), nullptr);
    // No list exists for frequency 255, so nothing is added and the result is null, which a caller
    // has to expect.
    EXPECT_EQ(lists.AddEntry(1, 255, 2, 0), nullptr);
    EXPECT_TRUE(lists.MarkedChannelPairs().empty()) << "a first channel above its second shows no mark";
}

// By default the channel has no standby interface, so the second signalling method matters only to
// calls that also pass a standby mode.
DbChannel Channel(int mode, int mainSignalling, int standby = DbChannel::kStandbyNone, int altSignalling = 0)
{
    DbChannel channel;
    channel.m_bIsDefined = true;
    channel.m_eMode = mode;
    channel.m_MainInterface.m_eSignalingMethod = mainSignalling;
    channel.m_eStandbyMode = standby;
    channel.m_AltInterface.m_eSignalingMethod = altSignalling;
    return channel;
}

TEST(RChanPairGrids, TheCrossBusyGridLeavesOutReceiveOnlyAndMobileOrVexaOnlyChannels)
{
    DbRArray<DbChannel> channels;
    channels.SetNumOfObjs(DbChannel::MAX_NUM_CHANNELS);
    channels.SetAt(0, Channel(DbChannel::kModeAnalog, DbChnInterface::kSignalingTone));
    channels.SetAt(1, Channel(DbChannel::kModeDigital, DbChnInterface::kSignalingTone));
    // Channel 2 has nothing but Mobile and is left out. Channel 3 stays because its alternate uses
    // Tone, while channel 4 goes because Vexa and Mobile are all it has.
    channels.SetAt(2, Channel(DbChannel::kModeAnalog, DbChnInterface::kSignalingMobile));
    channels.SetAt(3, Channel(DbChannel::kModeAnalog, DbChnInterface::kSignalingMobile, DbChannel::kStandbyAltInterface,
                              DbChnInterface::kSignalingTone));
    channels.SetAt(4, Channel(DbChannel::kModeAnalog, DbChnInterface::kSignalingVexa, DbChannel::kStandbyAltInterface,
                              DbChnInterface::kSignalingMobile));
    // One record is stored three times with a different TX channel each time: channel 5 transmits
    // through 0, channel 6 through 3 and channel 7 through 8.
    DbChannel mixed = Channel(DbChannel::kModeMixed, DbChnInterface::kSignalingTone);
    mixed.m_byTxIndirectChn = 0;
    channels.SetAt(5, mixed);
    mixed.m_byTxIndirectChn = 3;
    channels.SetAt(6, mixed);
    // The borrowing is recorded at both ends: channel 8 names 7 among its borrowers, and channel 7
    // names 8 as its TX channel.
    DbChannel lender = Channel(DbChannel::kModeAnalog, DbChnInterface::kSignalingTone);
    lender.m_abyIndirectTxChn[0] = 7;
    channels.SetAt(8, lender);
    mixed.m_byTxIndirectChn = 8;
    channels.SetAt(7, mixed);
    EXPECT_EQ(CrossBusyChannels(channels), (std::vector<int>{0, 3, 5, 6, 7, 8}));
    EXPECT_EQ(CrossMuteChannels(channels), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // Channel 5 transmits through 0, so the two cannot be a pair. Channel 6 uses 3 instead, which
    // leaves its cell with 0 open.
    EXPECT_TRUE(CrossBusyCellDisabled(channels, 5, 0)) << "a mixed-mode channel and its TX channel";
    EXPECT_FALSE(CrossBusyCellDisabled(channels, 6, 0));
    EXPECT_FALSE(CrossBusyCellDisabled(channels, 6, 5)) << "two mixed-mode channels on different TX channels";
    EXPECT_TRUE(CrossBusyCellDisabled(channels, 8, 7)) << "a single-frequency channel and the one borrowing from it";
    // Channel 5 borrows from 0 and not from 8, so this cell stays usable, unlike the one for 8 and
    // 7.
    EXPECT_FALSE(CrossBusyCellDisabled(channels, 8, 5));
}

}  // namespace

}  // namespace xmute_xbusy_lists_test
