/*
 * Keeps the list of channels that the records here share, the receiver cells of a voting list and
 * the alert level of a summary list. A receiver is held twice: in its cell, and as a cell number
 * in the tables of its channel, one table per site. Adding, updating and removing a receiver
 * therefore change the cell and then pass the change on through Register or Unregister. Channels
 * are looked up by index each time a cell needs one, while the channel list holds plain pointers
 * to the records.
 */
#include "console/resources/list_records.h"

#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/misc_variables.h"

#include <algorithm>

namespace {

constexpr int kSiteMain = 0;
constexpr int kSiteStandby = 1;
constexpr int kBitsMain = 1;
constexpr int kBitsStandby = 2;
constexpr int kBitsBoth = 3;

ChannelObjectDbase* FindChannel(int index)
{
    return static_cast<ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, index));
}

// The sites that site bits name, in the order they are registered.
std::vector<int> SitesOf(int siteBits)
{
    // The bits combine, so 3 names both sites. With 0 or an unknown value the list is empty, and
    // Register and Unregister then do nothing.
    switch (siteBits) {
    case kBitsMain:
        return {kSiteMain};
    case kBitsStandby:
        return {kSiteStandby};
    case kBitsBoth:
        return {kSiteMain, kSiteStandby};
    default:
        return {};
    }
}

}  // namespace

bool ChannelRecordList::Add(int index)
{
    return AddRecord(FindChannel(index));
}

bool ChannelRecordList::AddRecord(ChannelObjectDbase* channel)
{
    // The null test must come first, because Add passes on whatever the lookup returned. The
    // Contains test is what keeps the list free of duplicates.
    if (!channel || !channel->IsDefined() || !channel->IsEnabled() || Contains(channel->GetIndex()))
        return false;
    m_channels.push_back(channel);
    return true;
}

bool ChannelRecordList::Remove(int index)
{
    const auto found = std::find_if(m_channels.begin(), m_channels.end(),
                                    [index](const ChannelObjectDbase* c) { return c->GetIndex() == index; });
    if (found == m_channels.end())
        return false;
    m_channels.erase(found);
    return true;
}

bool ChannelRecordList::Contains(int index) const
{
    return Get(index, false) != nullptr;
}

ChannelObjectDbase* ChannelRecordList::Get(int key, bool byPosition) const
{
    // The key has two meanings: with byPosition, 5 is the sixth entry of the list; without it, 5
    // is the channel whose index is 5, wherever it stands.
    if (byPosition)
        return key >= 0 && static_cast<std::size_t>(key) < m_channels.size() ? m_channels[static_cast<std::size_t>(key)]
                                                                             : nullptr;
    for (ChannelObjectDbase* channel : m_channels) {
        if (channel->GetIndex() == key)
            return channel;
    }
    return nullptr;
}

ReceiverListObjectDbase::ReceiverListObjectDbase(int index, const std::string& name, int kindCode, int category)
    : PageObjectDbase(index, name, kindCode, category)
{
}

ReceiverListObjectDbase::~ReceiverListObjectDbase()
{
    // The tables of a channel hold cell numbers of this list, which mean nothing once it is gone.
    // A channel with several receivers is simply cleared several times.
    for (const auto& cell : m_cells) {
        if (!cell)
            continue;
        if (ChannelObjectDbase* channel = FindChannel(cell->m_channel))
            channel->ClearReceiverTables();
    }
}

const ReceiverListObjectDbase::ReceiverCellData* ReceiverListObjectDbase::Cell(int cell) const
{
    return cell >= 0 && cell < kCellCount ? m_cells[static_cast<std::size_t>(cell)].get() : nullptr;
}

ReceiverListObjectDbase::ReceiverCellData* ReceiverListObjectDbase::Cell(int cell)
{
    return cell >= 0 && cell < kCellCount ? m_cells[static_cast<std::size_t>(cell)].get() : nullptr;
}

void ReceiverListObjectDbase::Register(const ReceiverCellData& data, int cell)
{
    ChannelObjectDbase* channel = FindChannel(data.m_channel);
    if (!channel)
        return;
    // The channel stores the cell number under the receiver's position, once for each site that
    // the bits name.
    for (int site : SitesOf(data.m_siteBits))
        channel->SetSiteReceiverCell(site, data.m_position, cell);
}

void ReceiverListObjectDbase::Unregister(int channelIndex, int siteBits, int position)
{
    ChannelObjectDbase* channel = FindChannel(channelIndex);
    if (!channel)
        return;
    for (int site : SitesOf(siteBits))
        channel->RemoveSiteReceiverCell(site, position);
}

void ReceiverListObjectDbase::AddReceiver(int cell, int channel, int siteBits, int position, const std::string& name,
                                          int state, int firstFlag, int secondFlag)
{
    // A cell already in use is left as it is; changing it is the task of UpdateReceiver.
    if (cell < 0 || cell >= kCellCount || m_cells[static_cast<std::size_t>(cell)])
        return;
    auto& stored = m_cells[static_cast<std::size_t>(cell)];
    stored = std::make_unique<ReceiverCellData>(channel, siteBits, position, name, state, firstFlag, secondFlag);
    Register(*stored, cell);
}

void ReceiverListObjectDbase::UpdateReceiver(int cell, int channel, int siteBits, int position, const std::string& name,
                                             int state, int firstFlag, int secondFlag)
{
    ReceiverCellData* data = Cell(cell);
    if (!data)
        return;
    // The old values are saved because the assignment below overwrites them, and leaving the
    // standby table needs the channel and position under which the receiver was registered.
    const int oldChannel = data->m_channel;
    const int oldBits = data->m_siteBits;
    const int oldPosition = data->m_position;
    *data = ReceiverCellData(channel, siteBits, position, name, state, firstFlag, secondFlag);
    if (!FindChannel(channel))
        return;
    // A receiver that leaves the standby site leaves its table; the receivers behind it move up.
    if (siteBits == kBitsMain && oldBits == kBitsBoth)
        Unregister(oldChannel, kBitsStandby, oldPosition);
    Register(*data, cell);
}

void ReceiverListObjectDbase::RemoveReceiver(int cell)
{
    ReceiverCellData* data = Cell(cell);
    if (!data || !FindChannel(data->m_channel))
        return;
    // Copied out because the cell is destroyed before Unregister needs these values.
    const int channel = data->m_channel;
    const int siteBits = data->m_siteBits;
    const int position = data->m_position;
    data->m_siteBits = 0;
    // Closes the gap in the positions of the channel's other receivers: with positions 0, 1 and 2,
    // removing 1 turns 2 into 1. Receivers with no site bits keep their position.
    for (const auto& other : m_cells) {
        if (other && other.get() != data && other->m_channel == channel && other->m_siteBits != 0 &&
            other->m_position > position)
            --other->m_position;
    }
    m_cells[static_cast<std::size_t>(cell)].reset();
    // Uses the saved bits, since those in the cell were set to 0 above and would name no site.
    Unregister(channel, siteBits, position);
}

bool ReceiverListObjectDbase::SetReceiverState(int cell, int state)
{
    ReceiverCellData* data = Cell(cell);
    // An unused cell and an unchanged state both answer false, so a caller can tell from the
    // result whether anything needs to be redrawn.
    if (!data || data->m_state == state)
        return false;
    data->m_state = state;
    return true;
}

bool ReceiverListObjectDbase::IsCellUsed(int cell) const
{
    return Cell(cell) != nullptr;
}

std::string ReceiverListObjectDbase::GetReceiverName(int cell) const
{
    const ReceiverCellData* data = Cell(cell);
    return data ? data->m_name : std::string();
}

int ReceiverListObjectDbase::GetReceiverState(int cell) const
{
    const ReceiverCellData* data = Cell(cell);
    return data ? data->m_state : 6;
}

int ReceiverListObjectDbase::GetReceiverChannel(int cell) const
{
    const ReceiverCellData* data = Cell(cell);
    return data ? data->m_channel : -1;
}

int ReceiverListObjectDbase::GetReceiverPosition(int cell) const
{
    const ReceiverCellData* data = Cell(cell);
    return data ? data->m_position : -1;
}

int ReceiverListObjectDbase::GetReceiverFirstFlag(int cell) const
{
    const ReceiverCellData* data = Cell(cell);
    return data ? data->m_firstFlag : 0;
}

int ReceiverListObjectDbase::GetReceiverSecondFlag(int cell) const
{
    const ReceiverCellData* data = Cell(cell);
    return data ? data->m_secondFlag : 0;
}

SummaryListObjectDbase::SummaryListObjectDbase(int index, const std::string& name, int kindCode, int category)
    : PageObjectDbase(index, name, kindCode, category)
{
}

int SummaryListObjectDbase::GetTabAlertLevel(const VisibleRecordMap& visible) const
{
    if (!CMiscVariables::m_bChannelEmergOnTab)
        return 0;
    const auto shown = visible.find(KIND_CHANNEL);
    for (const ChannelObjectDbase* channel : m_channels.Channels()) {
        if (!channel->IsInEmergency() || !channel->IsAccessible())
            continue;
        // A channel counts as unseen when the map has no entry for channels at all or when its
        // index is not in that entry. The first such channel settles the result; emergencies
        // already on view do not raise the level.
        if (shown == visible.end() || !shown->second.count(channel->GetIndex()))
            return 2;
    }
    return 0;
}
