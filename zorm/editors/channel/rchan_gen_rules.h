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

// The items of the TX/RX page's "Mode:" combo: which of "TX/RX", "RX" and "RX Indirect TX" are
// offered.
struct ModeChoices {
    bool txRx = false;
    bool rx = false;
    bool indirectTx = false;
    bool operator==(const ModeChoices&) const = default;
};
// The choices for a channel of `mode` and signalling `method`: `freeCircuit` and `freeAudio` when
// the system has a free radio circuit or audio port, `unused` when no channel transmits through
// this one, `candidate` when another channel may carry its transmissions.
ModeChoices DecideModeChoices(int mode, int method, bool freeCircuit, bool freeAudio, bool unused, bool candidate);

// What a change of the TX/RX mode does to the pages' controls. The pages apply it twice: before the
// signalling choices are refreshed and after, when the locks of an "RX" channel are applied.
struct ModeSteps {
    int mode = 0;
    // Configuration page.
    bool parallelUnitEnabled = true;
    bool parallelUnitReset = false;
    bool channelRelayEnabled = true;
    bool audioPortLabel = false;
    bool wiresEnabled = true;
    // The number of wires selected (item data), -1 no selection.
    int wiresSelection = -1;
    // TX/RX page.
    bool fillIndirectList = false;
    bool muteEnabled = false;
    bool muteChecked = false;
    bool checkDeEmphasis = false;
    // Signal page.
    bool signalingEnabled = true;
    bool plansEnabled = true;
    bool repeaterEnabled = true;
    bool repeaterReset = false;
};
// What the mode change decides from: the mode chosen, the signalling method, whether the main
// interface is current, its connection to the radio, whether the user picked another mode since the
// page was loaded, the interface's number of wires, whether the channel transmits for another
// one, its repeater type and mute-receivers value, and whether the TX/RX page awaits the change.
struct ModeInputs {
    int mode = 0;
    int method = 0;
    bool mainCurrent = true;
    int connection = 0;
    bool modeChanged = false;
    int wires = 0;
    bool txTarget = false;
    int repeaterType = 0;
    int muteValue = 0;
    bool modeChangePending = false;
};
ModeSteps DecideModeSteps(const ModeInputs& inputs);

// What a change of the signalling method does to the pages' controls.
struct SignalingSteps {
    int method = -1;
    bool addRelaysEnabled = false;
    bool tonePlan = false;
    bool dcPlan = false;
    bool repeater = false;
    bool repeaterReset = false;
    bool mobileType = false;
    bool connection = false;
    bool updateRepeatDisable = false;
    bool refreshModes = false;
    bool callerIdSync = false;
    bool operator==(const SignalingSteps&) const = default;
};
// The steps for `method` (-1 none) of a channel of `interfaceMode`; `freeIoRelays` when the system
// has at least two free I/O module relays.
SignalingSteps DecideSignalingSteps(int method, int interfaceMode, bool freeIoRelays);

// What a change of the caller ID format does to the Caller ID and Pelmo pages.
struct CallerIdSteps {
    // Whether the Pelmo page is told (with the Signal page present) and whether it is enabled.
    bool pelmoKnown = false;
    bool pelmoEnabled = false;
    // No format selected: the first item is selected.
    bool selectFirst = false;
    // The inner page shown (0 formats 2 and 5, 1 format 3, 2 formats 6 and 7), -1 none.
    int innerTab = -1;
    bool showStopDelay = false;
    bool enableStopDelay = false;
    bool operator==(const CallerIdSteps&) const = default;
};
// The steps for `format` (-1 none selected); `pelmoKnown` with the Pelmo and the Signal page,
// whose signalling method is `method`.
CallerIdSteps DecideCallerIdSteps(int format, bool pelmoKnown, int method);
// Gives the working channel the defaults of the format group it enters for the first time (the
// stored channel had it on neither interface, the alternate counted with interface mode 2): the
// per-console unit numbers (packed decimal of the channel index + 1) and group numbers for
// formats 2 and 5, the DTMF settings and unit numbers for format 3. True when it did.
bool ApplyCallerIdDefaults(DbChannel& working, const DbChannel& stored, int index, int format);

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
