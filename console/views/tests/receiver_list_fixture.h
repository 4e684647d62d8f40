// What the receiver list's tests share: the record, and channels with voting receivers.
#pragma once

#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"

#include <string>

namespace receiver_list_test {

inline ReceiverListObjectDbase& Receivers()
{
    return *static_cast<ReceiverListObjectDbase*>(SysResDb_G.FindRecord(KIND_RECEIVER_LIST, 0));
}

inline ChannelObjectDbase& Channel(int index)
{
    return *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, index));
}

// The name of a channel's receiver at a position: "<channel>-<position>".
inline std::string ReceiverName(int channel, int position)
{
    return std::to_string(channel) + "-" + std::to_string(position);
}

// The channel named, with `count` receivers of the main site in cells `firstCell` onward (in
// position order), each in `state` with the permission flags of `flags` (1 force vote, 2 enable
// and disable); selected at this console unless `selected` is false.
inline void Voting(int channel, const std::string& name, int count, int firstCell, int state = 4, int flags = 3,
                   bool selected = true)
{
    Channel(channel).SetName(name);
    for (int position = 0; position < count; ++position)
        Receivers().AddReceiver(firstCell + position, channel, 1, position, ReceiverName(channel, position), state,
                                flags & 1, flags & 2);
    if (selected)
        Receivers().AddChannel(channel);
}

}  // namespace receiver_list_test
