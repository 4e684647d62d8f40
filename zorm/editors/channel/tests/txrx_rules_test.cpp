// The rules of the "TX/RX" page without a window: the range of the frequency count, the controls
// a mode and a signalling method leave usable, the indirect transmitter choices and what a
// difference of one field raises for the live update.
#include "zorm/editors/channel/signal_rules.h"
#include "zorm/editors/channel/txrx_rules.h"

#include <gtest/gtest.h>

namespace txrx_rules_test {

// Checks the page's decisions by filling an input struct, calling one rule function and comparing
// the struct or list it returns. Small lambdas set the few inputs that a test varies and leave the
// others at their defaults. The indirect choices run in sequence, first the candidate channels,
// then the chosen channel, then its frequencies. The last test compares a working channel with the
// stored one and looks up which live update markers a differing field raises.
TEST(TxRxRules, TheFrequencyRangeFollowsTheMethodThePagerAndTheIndirectTransmitters)
{
    // The array says for each of the first four frequencies whether it is free, with index 0 for
    // frequency 1. The other interface's method is -1 unless a case names one.
    const auto range = [](int method, int frequencies, int steering, int offered, std::array<bool, 4> free,
                          int other = -1) {
        FrequencyRangeInputs in;
        in.method = method;
        in.frequencies = frequencies;
        in.pagerSteering = steering;
        in.offeredCount = offered;
        in.free = free;
        in.otherMethod = other;
        return DecideFrequencyRange(in);
    };
    const std::array<bool, 4> allFree{false, true, true, true};
    // The upper limit comes from the method alone: 4 for DC and Tone/DC, 255 for Pelmo and 16 for
    // Tone.
    EXPECT_EQ(range(kMethodDc, 1, 0, 1, allFree), (FrequencyRange{1, 4}));
    EXPECT_EQ(range(kMethodToneDc, 1, 0, 1, allFree), (FrequencyRange{1, 4}));
    EXPECT_EQ(range(kMethodPelmo, 1, 0, 1, allFree), (FrequencyRange{1, 255}));
    EXPECT_EQ(range(kMethodTone, 1, 0, 1, allFree), (FrequencyRange{1, 16}));
    EXPECT_EQ(range(kMethodTone, 3, 3, 1, allFree), (FrequencyRange{3, 16})) << "an external pager steers frequency 3";
    EXPECT_EQ(range(kMethodVexa, 3, 3, 1, allFree), (FrequencyRange{1, 16})) << "Vexa ignores the pager";
    // Another channel transmits through frequency 3 of a channel offering four.
    EXPECT_EQ(range(kMethodTone, 4, 0, 4, {false, true, false, true}), (FrequencyRange{3, 16}));
    // Frequency 3 is taken as in the case before, which gave a minimum of 3. With Mobile on the
    // other interface that use no longer holds the count up, and the minimum is 1 again.
    EXPECT_EQ(range(kMethodTone, 4, 0, 4, {false, true, false, true}, kMethodMobile), (FrequencyRange{1, 16}))
        << "the alternate carries one frequency";
    // The pager's steering would raise the minimum to 3, but it does not count while no channel is
    // selected.
    FrequencyRangeInputs none;
    none.channelSelected = false;
    none.pagerSteering = 3;
    EXPECT_EQ(DecideFrequencyRange(none).min, 1);
}

TEST(TxRxRules, TheModeAndTheMethodDecideWhichControlsApply)
{
    const auto on = [](int mode, int method, int talkgroup = 1, bool voice = false, int mobileType = 0) {
        TxRxEnablingInputs in;
        in.mode = mode;
        in.method = method;
        in.talkgroup = talkgroup;
        in.voiceDetect = voice;
        in.mobileType = mobileType;
        return DecideTxRxEnabling(in);
    };
    // Comparing the whole struct with a default one also catches a control that the lines below do
    // not name.
    EXPECT_EQ(on(kChannelModeRx, kMethodTone), TxRxEnabling{}) << "an RX mode transmits nothing";
    EXPECT_EQ(on(kChannelModeIndirectTx, kMethodVexa), TxRxEnabling{});

    const TxRxEnabling tone = on(kChannelModeTxRx, kMethodTone);
    EXPECT_TRUE(tone.txLevel && tone.timeout && tone.wildcards && tone.squelchCodes && tone.frequencies &&
                tone.pelkStrip && tone.deEmphasis && tone.preTone && tone.callDetection && tone.markerTone);
    // High speed mute follows voice detection for Tone: it is off here and on two lines further
    // down, where the lambda's voice flag is set.
    EXPECT_FALSE(tone.highSpeedMute) << "COR detection";
    EXPECT_FALSE(tone.talkgroup || tone.monitor || tone.timeoutValue);
    EXPECT_TRUE(on(kChannelModeTxRx, kMethodTone, 1, true).highSpeedMute);

    // Talkgroup 0 takes away the marker tone, and talkgroup 3 below brings it back. High speed
    // mute is usable although the voice flag is false, because the method has no call detection to
    // choose.
    const TxRxEnabling vexa0 = on(kChannelModeTxRx, kMethodVexa, 0);
    EXPECT_TRUE(vexa0.talkgroup);
    EXPECT_FALSE(vexa0.markerTone) << "Vexa without a talkgroup";
    EXPECT_TRUE(vexa0.highSpeedMute) << "no call detection reads Voice Detect";
    EXPECT_FALSE(vexa0.frequencies || vexa0.callDetection || vexa0.deEmphasis || vexa0.preTone);
    EXPECT_TRUE(on(kChannelModeTxRx, kMethodVexa, 3).markerTone);

    // Of the two radio types tried for Mobile only kMonitorRadioType allows the monitor control;
    // type 2 does not.
    EXPECT_TRUE(on(kChannelModeTxRx, kMethodMobile, 1, false, kMonitorRadioType).monitor);
    EXPECT_FALSE(on(kChannelModeTxRx, kMethodMobile, 1, false, 2).monitor);
    EXPECT_FALSE(on(kChannelModeTxRx, kMethodMobile).highSpeedMute);
}

TEST(TxRxRules, IndirectChoicesOfferFreeFrequenciesAndKeepTheChannelsOwn)
{
    DbRArray<DbChannel> channels;
    channels.SetNumOfObjs(DbChannel::MAX_NUM_CHANNELS);
    // The pairs are slot and frequency count: channel 1 has three frequencies, channel 4 one,
    // channel 5 four and channel 9 two.
    for (const auto& [slot, count] : {std::pair{1, 3}, std::pair{4, 1}, std::pair{5, 4}, std::pair{9, 2}}) {
        DbChannel channel;
        channel.m_bIsDefined = true;
        channel.m_MainInterface.m_byNumOfFrequencies = static_cast<std::uint8_t>(count);
        channels.SetAt(static_cast<std::uint32_t>(slot), channel);
    }
    // Channel 4 drops out because it has only one frequency to give, and channel 9 because the
    // caller's filter refuses it.
    std::vector<int> candidates = IndirectCandidates(channels, [](int i) { return i != 9; });
    EXPECT_EQ(candidates, (std::vector<int>{1, 5})) << "one frequency, or not a candidate";

    DbChannel receiver;
    EXPECT_EQ(ChooseIndirectChannel(candidates, receiver, channels), 1) << "the first candidate";
    // Channel 9 was refused as a candidate, but it is the target already stored, so it is chosen
    // and added to the caller's list. The call therefore changes the vector passed in.
    receiver.m_byTxIndirectChn = 9;
    receiver.m_byTxIndirectFreq = 2;
    EXPECT_EQ(ChooseIndirectChannel(candidates, receiver, channels), 9);
    EXPECT_EQ(candidates, (std::vector<int>{1, 5, 9})) << "the channel's own target joins the list";
    std::vector<int> none;
    // A stored target counts only with a frequency. Channel 9 is still set, but with frequency 0
    // it does not join the list, and an empty list gives -1.
    receiver.m_byTxIndirectFreq = 0;
    EXPECT_EQ(ChooseIndirectChannel(none, receiver, channels), -1);

    // Frequencies 2 and 4 are free. The channel's own frequency 3 is added in numeric order even
    // though it is taken, and a count of 9 still yields no more than the four that the array
    // covers.
    EXPECT_EQ(IndirectFrequencyChoices(4, {false, true, false, true}, 0), (std::vector<int>{2, 4}));
    EXPECT_EQ(IndirectFrequencyChoices(4, {false, true, false, true}, 3), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(IndirectFrequencyChoices(9, {false, true, true, true}, 0), (std::vector<int>{2, 3, 4}));
}

TEST(TxRxRules, DifferencesNameTheirFieldsAndRaiseTheirMarkers)
{
    DbChannel stored;
    stored.m_eStandbyMode = DbChannel::kStandbyAltInterface;
    // The copy is taken after the standby mode is set, so both sides use the alternate and only
    // the four fields changed below differ.
    DbChannel working = stored;
    working.m_AltInterface.m_cRxLevel = 4;
    working.m_AltInterface.m_wHangoverDelay = 900;
    working.m_MainInterface.m_nMonitor = 2;
    working.m_byUnselectSpeaker = 3;
    // The result is in a fixed field order, not in the order of the assignments above: Monitor
    // comes first although it was set third. With true the main interface's Monitor drops out,
    // while the unselect speaker, a field of the channel itself, stays.
    EXPECT_EQ(TxRxDifferences(working, stored, false),
              (std::vector<TxRxField>{TxRxField::Monitor, TxRxField::RxLevel, TxRxField::Hangover,
                                      TxRxField::UnselectSpeaker}));
    EXPECT_EQ(TxRxDifferences(working, stored, true),
              (std::vector<TxRxField>{TxRxField::RxLevel, TxRxField::Hangover, TxRxField::UnselectSpeaker}))
        << "an added alternate is compared on its own fields";

    const TxRxFieldMarkers levels = MarkersOf(TxRxField::RxLevel, false);
    EXPECT_TRUE(levels.levelsChanged);
    EXPECT_FALSE(levels.pageChange || levels.interfaceChanged);
    const TxRxFieldMarkers monitor = MarkersOf(TxRxField::Monitor, false);
    EXPECT_TRUE(monitor.interfaceChanged);
    EXPECT_FALSE(monitor.pageChange);
    // A changed mode raises the channel, interface, routing, indirect target and page markers
    // together, while the receive level above raises only its own.
    const TxRxFieldMarkers mode = MarkersOf(TxRxField::Mode, false);
    EXPECT_TRUE(mode.channelChanged && mode.interfaceChanged && mode.routingChanged && mode.indirectTargets &&
                mode.pageChange);
    EXPECT_FALSE(MarkersOf(TxRxField::IndirectFrequency, false).indirectTargets);
    // The second argument matters for the impedance: only with true does the change mark the pair
    // as well.
    EXPECT_TRUE(MarkersOf(TxRxField::Impedance, true).pairChanged);
    EXPECT_FALSE(MarkersOf(TxRxField::Impedance, false).pairChanged);
    const TxRxFieldMarkers wildcards = MarkersOf(TxRxField::Wildcards, false);
    EXPECT_TRUE(wildcards.pageChange);
    EXPECT_FALSE(wildcards.interfaceChanged || wildcards.channelChanged || wildcards.levelsChanged);
}

}  // namespace txrx_rules_test
