/*
 * Keeps the table of channel pairs as editable linked lists, one for each first channel and
 * frequency, and writes the edits back into the table. Build fills the lists and the queue of free
 * table slots; edits then add entries or mark stored ones as removed, and Store carries both into
 * the table. An entry's state and table index link list and table, so Build has to run before
 * edits are stored. The object owns all list nodes, and pointers to entries last only until the
 * entry is deleted or the lists are rebuilt.
 */
#include "zorm/editors/channel/xmute_xbusy_lists.h"

namespace {

// Guards the index channel * kFrequencies + frequency, where a frequency out of range would
// otherwise land in a neighbouring channel's list.
bool InLists(int channel, int frequency)
{
    return channel >= 0 && channel < RChanXMuteXBusy::kChannels && frequency >= 0 &&
           frequency < RChanXMuteXBusy::kFrequencies;
}

}  // namespace

RChanXMuteXBusy::RChanXMuteXBusy() : m_heads(static_cast<std::size_t>(kChannels * kFrequencies), nullptr) {}

RChanXMuteXBusy::~RChanXMuteXBusy()
{
    FreeLists();
    FreeSlotsList();
}

void RChanXMuteXBusy::FreeLists()
{
    // Taken by reference so that the reset below reaches m_heads itself and no list keeps a
    // pointer to a deleted entry.
    for (XBusyEntry*& head : m_heads) {
        XBusyEntry* entry = head;
        while (entry) {
            XBusyEntry* next = entry->next;
            delete entry;
            entry = next;
        }
        head = nullptr;
    }
}

void RChanXMuteXBusy::FreeSlotsList()
{
    ChangeNode* node = m_freeHead;
    while (node) {
        ChangeNode* next = node->next;
        delete node;
        node = next;
    }
    // Both ends must be reset: AppendFreeSlot looks at the tail and PushFreeSlot at the head to
    // see whether the queue is empty.
    m_freeHead = nullptr;
    m_freeTail = nullptr;
}

// Adds at the tail, so a scan of the table in index order leaves the lowest free slot in front.
void RChanXMuteXBusy::AppendFreeSlot(int index)
{
    auto* node = new ChangeNode{index, m_freeTail, nullptr};
    if (m_freeTail)
        m_freeTail->next = node;
    else
        m_freeHead = node;
    m_freeTail = node;
}

// Adds at the front, so a slot just released is the next one that Store hands out.
void RChanXMuteXBusy::PushFreeSlot(int index)
{
    auto* node = new ChangeNode{index, nullptr, m_freeHead};
    if (m_freeHead)
        m_freeHead->prev = node;
    else
        m_freeTail = node;
    m_freeHead = node;
}

void RChanXMuteXBusy::Build(const DbRadXList& table)
{
    // Discards unsaved edits along with the old lists, which makes a repeated Build start from the
    // table alone.
    FreeLists();
    FreeSlotsList();
    m_pairCount = 0;
    for (int i = 0; i < kMaxPairs; ++i) {
        const DbRadXEntry& pair = table.m_aEntries[static_cast<std::size_t>(i)];
        if (pair.m_byFirstChn == DbRadXEntry::kEmpty) {
            AppendFreeSlot(i);
            continue;
        }
        // Counted before the range check, so m_pairCount includes pairs that get no list entry.
        // Such a pair is not in the free queue either, and Store leaves its slot alone.
        ++m_pairCount;
        if (!InLists(pair.m_byFirstChn, pair.m_byFirstFreq))
            continue;
        XBusyEntry*& head = HeadRef(pair.m_byFirstChn, pair.m_byFirstFreq);
        auto* entry = new XBusyEntry;
        entry->secondChannel = pair.m_bySecondChn;
        entry->secondFrequency = pair.m_bySecondFreq;
        entry->tableIndex = static_cast<std::uint16_t>(i);
        // Each entry goes in front, so a list holds its pairs in reverse table order: slots 3 and
        // 8 of one list are walked as 8, then 3.
        entry->next = head;
        if (head)
            head->prev = entry;
        head = entry;
    }
}

void RChanXMuteXBusy::ForEach(const std::function<bool(int, int, XBusyEntry&)>& visit) const
{
    for (int channel = 0; channel < kChannels; ++channel)
        for (int frequency = 0; frequency < kFrequencies; ++frequency) {
            int walked = 0;
            // kMaxWalk bounds the steps in each list, so the walk ends even if the links formed a
            // ring.
            for (XBusyEntry* entry = m_heads[static_cast<std::size_t>(channel * kFrequencies + frequency)];
                 entry && walked < kMaxWalk; ++walked) {
                // The successor is read before the visit because the callback may delete the entry
                // it is given; the clearing methods depend on this. Returning false ends the whole
                // walk, not just the current list.
                XBusyEntry* next = entry->next;
                if (!visit(channel, frequency, *entry))
                    return;
                entry = next;
            }
        }
}

int RChanXMuteXBusy::CountChanges() const
{
    int count = 0;
    ForEach([&count](int, int, XBusyEntry& entry) {
        if (entry.state == XBusyEntry::kAdded || entry.state == XBusyEntry::kRemoved)
            ++count;
        return true;
    });
    return count;
}

// Releases slots in a first walk and fills them in a second, so an added pair can use a slot whose
// removal comes later in list order. Entry states stay as they are, and CountChanges gives the
// same number afterwards; Build derives fresh lists from the table.
int RChanXMuteXBusy::Store(DbRadXList& table)
{
    int changes = 0;
    ForEach([&](int, int, XBusyEntry& entry) {
        if (entry.state == XBusyEntry::kRemoved && entry.tableIndex < kMaxPairs) {
            table.m_aEntries[entry.tableIndex].Clear();
            // Released slots are reused last in, first out: after removals at 4 and then 9, the
            // first added pair goes into 9.
            PushFreeSlot(entry.tableIndex);
            ++changes;
        }
        return true;
    });
    ForEach([&](int channel, int frequency, XBusyEntry& entry) {
        if (entry.state != XBusyEntry::kAdded)
            return true;
        // With no slot left the walk stops. The remaining added pairs are not written or counted,
        // so the result can be lower than CountChanges.
        if (!m_freeHead)
            return false;
        ChangeNode* node = m_freeHead;
        const int index = node->value;
        m_freeHead = node->next;
        if (m_freeHead)
            m_freeHead->prev = nullptr;
        else
            m_freeTail = nullptr;
        delete node;
        DbRadXEntry& pair = table.m_aEntries[static_cast<std::size_t>(index)];
        pair.m_byFirstChn = static_cast<std::uint8_t>(channel);
        pair.m_byFirstFreq = static_cast<std::uint8_t>(frequency);
        pair.m_bySecondChn = entry.secondChannel;
        pair.m_bySecondFreq = entry.secondFrequency;
        // Records the slot taken, which ties the entry to its place in the table from here on.
        entry.tableIndex = static_cast<std::uint16_t>(index);
        ++changes;
        return true;
    });
    return changes;
}

// Puts the queue back into ascending order from the table's present content; the pair lists and
// their states are not touched.
void RChanXMuteXBusy::RebuildFreeSlots(const DbRadXList& table)
{
    FreeSlotsList();
    for (int i = 0; i < kMaxPairs; ++i)
        if (table.m_aEntries[static_cast<std::size_t>(i)].m_byFirstChn == DbRadXEntry::kEmpty)
            AppendFreeSlot(i);
}

void RChanXMuteXBusy::ClearAllCrossBusy()
{
    ForEach([this](int channel, int frequency, XBusyEntry& entry) {
        // Without a table slot there is nothing to undo, so the entry can go at once. One with a
        // slot must stay, marked as removed, because Store learns from it which slot to clear.
        if (entry.tableIndex == XBusyEntry::kNoIndex)
            DeleteEntry(channel, frequency, &entry);
        else
            entry.state = XBusyEntry::kRemoved;
        return true;
    });
    m_pairCount = 0;
}

void RChanXMuteXBusy::ClearAllCrossMute()
{
    ForEach([this](int channel, int frequency, XBusyEntry& entry) {
        // Decides by state, where ClearAllCrossBusy goes by table slot. Entries already marked as
        // removed are left as they are.
        if (entry.state == XBusyEntry::kStored)
            entry.state = XBusyEntry::kRemoved;
        else if (entry.state == XBusyEntry::kAdded)
            DeleteEntry(channel, frequency, &entry);
        return true;
    });
    m_pairCount = 0;
}

XBusyEntry* RChanXMuteXBusy::Head(int channel, int frequency) const
{
    return InLists(channel, frequency) ? m_heads[static_cast<std::size_t>(channel * kFrequencies + frequency)] : nullptr;
}

// Puts the new entry in front of its list without looking for an equal one, and leaves m_pairCount
// alone. The second channel and frequency are narrowed to 8 bits and not range-checked. The lists
// own the returned entry; null means that the first channel or frequency is out of range.
XBusyEntry* RChanXMuteXBusy::AddEntry(int channel, int frequency, int secondChannel, int secondFrequency)
{
    if (!InLists(channel, frequency))
        return nullptr;
    XBusyEntry*& head = HeadRef(channel, frequency);
    auto* entry = new XBusyEntry;
    entry->secondChannel = static_cast<std::uint8_t>(secondChannel);
    entry->secondFrequency = static_cast<std::uint8_t>(secondFrequency);
    entry->state = XBusyEntry::kAdded;
    entry->next = head;
    if (head)
        head->prev = entry;
    head = entry;
    return entry;
}

// The entry must belong to the list of the given channel and frequency: when it has no
// predecessor, that list's head is overwritten with its successor.
void RChanXMuteXBusy::DeleteEntry(int channel, int frequency, XBusyEntry* entry)
{
    if (!entry || !InLists(channel, frequency))
        return;
    if (entry->prev)
        entry->prev->next = entry->next;
    else
        HeadRef(channel, frequency) = entry->next;
    if (entry->next)
        entry->next->prev = entry->prev;
    delete entry;
}

// A copy in the order in which Store would use the slots, front first.
std::vector<int> RChanXMuteXBusy::FreeSlots() const
{
    std::vector<int> slots;
    for (const ChangeNode* node = m_freeHead; node; node = node->next)
        slots.push_back(node->value);
    return slots;
}

std::vector<std::pair<int, int>> RChanXMuteXBusy::MarkedChannelPairs() const
{
    std::vector<std::pair<int, int>> pairs;
    std::vector<bool> seen(static_cast<std::size_t>(kChannels * 256), false);
    ForEach([&](int channel, int, XBusyEntry& entry) {
        // Taking only pairs with the lower channel first leaves out mirrored entries and a channel
        // paired with itself.
        if (entry.state != XBusyEntry::kRemoved && channel < entry.secondChannel) {
            // The second channel is an 8-bit number, so a factor of 256 gives every pair its own
            // key: channels 2 and 5 give 517. Pairs that differ only in frequency share a key and
            // are reported once.
            const std::size_t key = static_cast<std::size_t>(channel * 256 + entry.secondChannel);
            if (!seen[key]) {
                seen[key] = true;
                pairs.emplace_back(channel, entry.secondChannel);
            }
        }
        return true;
    });
    return pairs;
}

namespace {

bool UnfitForCrossBusy(const DbChnInterface& face)
{
    return face.m_eSignalingMethod == DbChnInterface::kSignalingMobile ||
           face.m_eSignalingMethod == DbChnInterface::kSignalingVexa;
}

const DbChannel* DefinedChannel(const DbRArray<DbChannel>& channels, int number)
{
    // The negative test comes before the cast, which would turn -1 into a huge unsigned number.
    if (number < 0 || static_cast<std::uint32_t>(number) >= channels.GetNumOfObjs() ||
        number >= RChanXMuteXBusy::kChannels)
        return nullptr;
    const DbChannel& channel = channels[static_cast<std::uint32_t>(number)];
    return channel.m_bIsDefined ? &channel : nullptr;
}

}  // namespace

std::vector<int> CrossBusyChannels(const DbRArray<DbChannel>& channels)
{
    std::vector<int> listed;
    for (int number = 0; number < RChanXMuteXBusy::kChannels; ++number) {
        const DbChannel* channel = DefinedChannel(channels, number);
        if (!channel || channel->m_eMode == DbChannel::kModeDigital)
            continue;
        // One fit interface is enough to list the channel, but the alternate one is considered
        // only in the standby mode that uses it.
        if (UnfitForCrossBusy(channel->m_MainInterface) &&
            (channel->m_eStandbyMode != DbChannel::kStandbyAltInterface || UnfitForCrossBusy(channel->m_AltInterface)))
            continue;
        listed.push_back(number);
    }
    return listed;
}

// A cell is disabled when the two channels are tied through an indirect transmitter. If 7 and 9
// are both mixed and transmit through 3, then cells (7, 3) and (9, 7) are disabled. If the later
// channel is not mixed, it must be single-frequency and be the target of a mixed earlier one. An
// undefined channel leaves the cell enabled.
bool CrossBusyCellDisabled(const DbRArray<DbChannel>& channels, int later, int earlier)
{
    const DbChannel* x = DefinedChannel(channels, later);
    const DbChannel* y = DefinedChannel(channels, earlier);
    if (!x || !y)
        return false;
    const bool yMixed = y->m_eMode == DbChannel::kModeMixed;
    if (x->m_eMode == DbChannel::kModeMixed)
        return x->m_byTxIndirectChn == earlier || (yMixed && y->m_byTxIndirectChn == x->m_byTxIndirectChn);
    return x->IsSingleFrequency() && yMixed && y->m_byTxIndirectChn == later;
}

// Unlike CrossBusyChannels, this applies no test of mode or signalling, so digital channels are
// listed too.
std::vector<int> CrossMuteChannels(const DbRArray<DbChannel>& channels)
{
    std::vector<int> listed;
    for (int number = 0; number < RChanXMuteXBusy::kChannels; ++number)
        if (DefinedChannel(channels, number))
            listed.push_back(number);
    return listed;
}
