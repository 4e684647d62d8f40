// The rules of the radio channel editor's "TX/RX" page that need no window: the range of the
// frequency count, which controls a channel mode and signalling method leave usable, the channels
// and frequencies an "RX Indirect TX" channel may transmit through, and what a difference between
// the working and the stored channel means for the change log and the live update markers.
// Plain C++.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_channel.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

// The channel modes (item data of "Mode:").
inline constexpr int kChannelModeTxRx = 0;
inline constexpr int kChannelModeRx = 1;
inline constexpr int kChannelModeIndirectTx = 2;

// The mobile radio type whose interface offers "Monitor:".
inline constexpr int kMonitorRadioType = 4;

// What the range of "TX/RX Multi-Frequency:" is decided from.
struct FrequencyRangeInputs {
    bool channelSelected = true;
    int method = 0;
    // The method of the channel's other interface, -1 when the channel has none.
    int otherMethod = -1;
    // The interface's number of frequencies.
    int frequencies = 1;
    // The highest frequency an external pager steers to on the channel (0 none).
    int pagerSteering = 0;
    // The frequencies of the channel offered as indirect targets (the view's current count).
    int offeredCount = 0;
    // Entries 1..3 (frequencies 2..4): still free for an indirect transmitter.
    std::array<bool, 4> free{};
};
struct FrequencyRange {
    int min = 1;
    int max = 16;
    bool operator==(const FrequencyRange&) const = default;
};
// At most 4 for DC and Tone & DC, 255 for Conv. Pelmo, 16 otherwise; never below a frequency an
// external pager steers to or another channel transmits through.
FrequencyRange DecideFrequencyRange(const FrequencyRangeInputs& inputs);

// Which of the page's controls are usable.
struct TxRxEnablingInputs {
    int mode = kChannelModeTxRx;
    int method = 0;
    // The talkgroup shown, -1 when its edit is empty.
    int talkgroup = 1;
    bool timeoutChecked = false;
    // "Voice Detect" is the call detection chosen.
    bool voiceDetect = false;
    int mobileType = 0;
};
struct TxRxEnabling {
    bool timeout = false;
    // The timeout edit, spin and "sec" label.
    bool timeoutValue = false;
    bool txLevel = false;
    bool callDetection = false;
    bool highSpeedMute = false;
    bool pelkStrip = false;
    bool deEmphasis = false;
    bool preTone = false;
    bool wildcards = false;
    bool squelchCodes = false;
    bool frequencies = false;
    bool markerTone = false;
    bool talkgroup = false;
    bool monitor = false;
    bool operator==(const TxRxEnabling&) const = default;
};
TxRxEnabling DecideTxRxEnabling(const TxRxEnablingInputs& inputs);

// The channels an "RX Indirect TX" channel may transmit through: every defined channel for which
// `candidate` holds and that has more than one frequency to offer, in index order.
std::vector<int> IndirectCandidates(const DbRArray<DbChannel>& channels, const std::function<bool(int)>& candidate);
// The channel chosen among the candidates: the channel's own when it has one whose main
// interface has more than one frequency (it is then added to the list when missing), else the
// first candidate; -1 when there is none.
int ChooseIndirectChannel(std::vector<int>& candidates, const DbChannel& channel,
                          const DbRArray<DbChannel>& channels);
// The frequencies 2..count of the target that are still free; the channel's own frequency on
// the target (`own`, 0 none) is offered too.
std::vector<int> IndirectFrequencyChoices(int count, const std::array<bool, 4>& free, int own);

// The fields of the page, in the order they are compared and logged.
enum class TxRxField {
    Mode,
    Frequencies,
    Talkgroup,
    IndirectChannel,
    IndirectFrequency,
    MuteReceivers,
    Monitor,
    TxLevel,
    RecorderLevel,
    Wildcards,
    SquelchCodes,
    MarkerTone,
    PreTone,
    Timeout,
    DeEmphasis,
    PelkStrip,
    RxLevel,
    HighSpeedMute,
    AudibleMuting,
    Hangover,
    CallDetection,
    Threshold,
    Impedance,
    UnselectSpeaker,
};
// What a difference of one field raises.
struct TxRxFieldMarkers {
    bool interfaceChanged = false;
    bool channelChanged = false;
    bool routingChanged = false;
    bool levelsChanged = false;
    bool pairChanged = false;
    // Whether it counts as a change of the page (a change of levels or of the monitor alone does
    // not).
    bool pageChange = true;
    // The mode and the indirect channel also name the old and the new indirect target.
    bool indirectTargets = false;
};
// `pairImpedance`: the main and the alternate interface share one impedance ("Different Base
// Station" clear), the main interface is current and the channel has an alternate.
TxRxFieldMarkers MarkersOf(TxRxField field, bool pairImpedance);
// The fields that differ: the interface's fields compared on the alternate interface and, unless
// adding, on the main interface too (each field named once); the channel's fields once.
std::vector<TxRxField> TxRxDifferences(const DbChannel& working, const DbChannel& stored, bool adding);
