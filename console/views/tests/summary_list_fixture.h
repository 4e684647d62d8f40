// What the summary list's tests share: the records of its channels, made controllable and named.
#pragma once

#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"

#include <gtest/gtest.h>

#include <string>

namespace summary_list_test {

inline ChannelObjectDbase& Channel(int index)
{
    return *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, index));
}

inline SummaryListObjectDbase& Summary()
{
    return *static_cast<SummaryListObjectDbase*>(SysResDb_G.FindRecord(KIND_SUMMARY_LIST, 0));
}

// The channel named and controllable on an interface of that type: accessible, its interface
// ready, its radio link up and in service.
inline void Controllable(int index, const std::string& name, int interfaceType = INTERFACE_TONE)
{
    ChannelObjectDbase& channel = Channel(index);
    channel.SetName(name);
    channel.m_accessible = 1;
    auto& site = channel.CurrentInterface();
    site.m_interfaceType = interfaceType;
    site.m_interfaceReady = 1;
    site.m_radioLinkState = 1;
    site.m_radioServiceState = 1;
    EXPECT_TRUE(channel.CanControl()) << index;
}

}  // namespace summary_list_test
