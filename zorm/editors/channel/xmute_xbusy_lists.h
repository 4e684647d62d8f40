// The change lists of the radio cross-mute and cross-busy editors. The pair tables hold up to
// 10000 pairs of (channel, frequency) ends; the editors never edit a table directly but lists
// that index its pairs by their first end (128 channels × 255 frequencies), each pair marked as
// stored, added since the load or removed, and a list of the table's free entries. Storing writes
// the removals first (their entries freed and reused first), then the additions into free entries.
// Every walk of one list stops after 32385 entries. Plain C++; the object owns its entries.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_channel_lists.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// One pair in the list of its first end.
struct XBusyEntry {
    enum State : std::int32_t { kStored = 0, kAdded = 1, kRemoved = 2 };
    static constexpr std::uint16_t kNoIndex = 0xFFFF;

    std::uint8_t secondChannel = 255;
    std::uint8_t secondFrequency = 255;
    std::int32_t state = kStored;
    XBusyEntry* prev = nullptr;
    XBusyEntry* next = nullptr;
    // The pair's table entry; kNoIndex while it has none.
    std::uint16_t tableIndex = kNoIndex;
};

// One free table entry.
struct ChangeNode {
    std::int32_t value = -1;
    ChangeNode* prev = nullptr;
    ChangeNode* next = nullptr;
};

class RChanXMuteXBusy {
public:
    static constexpr int kChannels = 128;
    static constexpr int kFrequencies = 255;
    // The most entries one walk of a list visits.
    static constexpr int kMaxWalk = 127 * 255;
    static constexpr int kMaxPairs = static_cast<int>(DbRadXList::kNumEntries);

    RChanXMuteXBusy();
    virtual ~RChanXMuteXBusy();
    RChanXMuteXBusy(const RChanXMuteXBusy&) = delete;
    RChanXMuteXBusy& operator=(const RChanXMuteXBusy&) = delete;

    // The lists and the free entries of the table; the pair count is the number of used entries.
    // An entry whose first end lies outside the lists counts as used but is listed nowhere.
    void Build(const DbRadXList& table);
    // The entries of all lists that are added or removed.
    int CountChanges() const;
    // Writes the removals and additions into the table; the number of changes written.
    int Store(DbRadXList& table);
    // After a failed live update: the free entries taken again from a fresh copy of the table.
    void RebuildFreeSlots(const DbRadXList& table);
    // Clear All of the cross-busy view: entries without a table entry freed, all others removed.
    void ClearAllCrossBusy();
    // Clear All of the cross-mute view: stored ones removed, added ones freed, removed ones kept.
    void ClearAllCrossMute();

    // The first entry of the list of (channel, frequency); null for an empty list or an end
    // outside the lists.
    XBusyEntry* Head(int channel, int frequency) const;
    // A new pair in state added at the front of its list; null for an end outside the lists.
    XBusyEntry* AddEntry(int channel, int frequency, int secondChannel, int secondFrequency);
    // Takes the entry out of its list and frees it.
    void DeleteEntry(int channel, int frequency, XBusyEntry* entry);

    std::uint16_t PairCount() const { return m_pairCount; }
    void SetPairCount(std::uint16_t count) { m_pairCount = count; }
    // The free entries in list order.
    std::vector<int> FreeSlots() const;
    // Each entry with its first end, lists in the order channel 0 to 127, frequency 0 to 254,
    // each in list order; the walk stops when `visit` answers false.
    void ForEach(const std::function<bool(int channel, int frequency, XBusyEntry& entry)>& visit) const;
    // The channel pairs (first, second) that have at least one pair not removed, first below
    // second: the cells a grid marks.
    std::vector<std::pair<int, int>> MarkedChannelPairs() const;

private:
    XBusyEntry*& HeadRef(int channel, int frequency) { return m_heads[static_cast<std::size_t>(channel * kFrequencies + frequency)]; }
    void FreeLists();
    void FreeSlotsList();
    void AppendFreeSlot(int index);
    void PushFreeSlot(int index);

    std::uint16_t m_pairCount = 0;
    ChangeNode* m_freeHead = nullptr;
    ChangeNode* m_freeTail = nullptr;
    std::vector<XBusyEntry*> m_heads;
};

// The channels of the cross-busy grid, in channel order: defined, not in mode 1, and signalled by
// neither Mobile nor Vexa unless an alternate interface is signalled otherwise.
std::vector<int> CrossBusyChannels(const DbRArray<DbChannel>& channels);
// Whether the cross-busy cell of a channel added to the grid (`later`) and one listed before it
// (`earlier`) is disabled: the two transmit through one another.
bool CrossBusyCellDisabled(const DbRArray<DbChannel>& channels, int later, int earlier);
// The channels of the cross-mute grid: every defined channel, in channel order.
std::vector<int> CrossMuteChannels(const DbRArray<DbChannel>& channels);
