// The bookkeeping of the radio channel general editor that needs no window: the change kind a
// Send Update reports for a channel, whether it first asks the central processor to prepare a
// main/alternate pair (message 56), the frequencies that may still carry an "RX Indirect TX"
// channel, the cleaning of the preprogrammed multi-select groups, the packed decimal unit numbers
// and the default channel names. Plain C++.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_channel_lists.h"
#include "zorm/dbase/db_console.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The change markers the pages raise while the view logs its changes.
struct ChannelChangeMarkers {
    bool interfaceChanged = false;
    bool channelChanged = false;
    bool routingChanged = false;
    bool levelsChanged = false;
    bool pairChanged = false;
    bool noPageChange = false;
    bool deleteAltRequested = false;
};

// Nothing to send for the channel.
inline constexpr std::uint16_t kNoChannelChange = 0xFFFF;

// The interface modes of a channel.
inline constexpr int kInterfaceMainOnly = 0;
inline constexpr int kInterfaceMainAlt = 2;

// The change kind of the channel whose main (or alternate) interface is current.
std::uint16_t ComputeChangeKind(const ChannelChangeMarkers& markers, bool adding, bool deleting, bool mainCurrent,
                                int interfaceMode);
// The flag of the preparation request (message 56) that a change of `kind` needs, -1 when the
// regions go out at once.
int PrepareRequestFlag(std::uint16_t kind, const ChannelChangeMarkers& markers, bool mainCurrent, int interfaceMode);

// 0..999 as three packed decimal digits (hundreds in bits 8-11).
std::uint16_t ToBcd(int value);

// The frequencies of a channel that may serve as an indirect target: the main interface's count,
// with an alternate the smaller of both; at most 4.
int IndirectFrequencyCount(const DbChannel& channel);
// Whether an interface's signalling method rules the channel out as an indirect target
// ("Conv. Pelmo", "Mobile", "None").
bool BarsIndirectTarget(const DbChannel& channel);

// Per channel: the frequencies (entries 1..3 for frequencies 2..4) that may still carry an
// "RX Indirect TX" channel, and the highest frequency an external pager steers to (0 none).
struct IndirectFrequencies {
    std::array<std::array<bool, 4>, DbChannel::MAX_NUM_CHANNELS> free{};
    std::array<std::uint8_t, DbChannel::MAX_NUM_CHANNELS> pagerSteering{};
};
// Computes both from the channel table and the consoles' external pagers (none without consoles).
IndirectFrequencies ComputeIndirectFrequencies(const DbRArray<DbChannel>& channels,
                                               const DbRArray<DbConsole>* consoles);

// Removes from the groups the channels that are not defined or that would transmit together with
// a later member through the same radio; a defined group that this leaves empty becomes undefined. True when
// something changed.
bool CleanMultiSelectGroups(DbEArray<DbRadMSel>& groups, const DbRArray<DbChannel>& channels);

// The name of a new channel: "RChn" and the smallest number no listed name uses.
std::string MakeDefaultChannelName(const std::vector<std::string>& listedNames, const std::string& prefix);

// The text of the channel's name without its trailing blanks.
std::string ChannelName(const DbChannel& channel);
