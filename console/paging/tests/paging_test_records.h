// Records the paging tests build their cases from: a defined page format slot and a channel that
// can be used for paging.
#pragma once

#include "console/paging/manual_page_rules.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"

#include <string>

inline PageFormatSlot Slot(int type, int parameter1 = 0, int parameter2 = 0)
{
    PageFormatSlot slot;
    slot.defined = true;
    slot.type = type;
    slot.parameter1 = parameter1;
    slot.parameter2 = parameter2;
    return slot;
}

// A usable channel on a tone interface with the unit-ID format code given.
inline ChannelObjectDbase& UsableChannel(int index, const std::string& name, int unitIdFormat)
{
    auto& channel = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, index));
    channel.SetDefined(true);
    channel.SetEnabled(true);
    channel.SetName(name);
    channel.m_accessible = 1;
    channel.CurrentInterface().m_interfaceReady = 1;
    channel.CurrentInterface().m_interfaceType = INTERFACE_TONE;
    channel.CurrentInterface().m_unitIdFormat = unitIdFormat;
    channel.AddView();
    return channel;
}
