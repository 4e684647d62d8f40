// The rules of the "Signaling" page: the methods offered by the VIK half, the wiring and the
// channel's use; the reset of a method no longer offered; the external pager's refusals; what
// choosing and storing a method does; the repeat disable relay button; module position texts.
#include "zorm/editors/channel/signal_rules.h"

#include <gtest/gtest.h>

namespace signal_rules_test {

namespace {

// Checks the signalling rules mostly as tables of inputs and expected results. The deciding
// functions return a list or a struct, while ResetUnofferedMethod and StoreSignalingMethod write
// to the interface they are given. The offer computed from the VIK, the wiring and the channel's
// use is what the reset compares the stored method with. Vik builds the peripheral; the offer
// inputs hold a pointer to it, so it has to outlive the call.
DbPeripheral Vik(bool dual, int first, int second)
{
    DbPeripheral vik;
    vik.m_nType = DbPeripheral::kTypeVik;
    vik.m_bDual = dual ? 1 : 0;
    vik.m_nModel = first;
    vik.m_nDualModel = second;
    return vik;
}

TEST(SignalRules, TheOfferFollowsTheVikTheChannelsUseAndTheInterface)
{
    const DbPeripheral singleDigital = Vik(false, DbPeripheral::kModelDigital, DbPeripheral::kModelNone);
    const DbPeripheral singleAnalog = Vik(false, DbPeripheral::kModelAnalog, DbPeripheral::kModelNone);
    const DbPeripheral dualMobile = Vik(true, DbPeripheral::kModelMobile, DbPeripheral::kModelVexa);
    using M = std::vector<int>;
    // The inputs are the wiring, the channel's use, the single-frequency flag, whether this is the
    // main interface, the main's method, the VIK and the position on it. Method 6 appears only for
    // an alternate whose main already uses 6. Indirect TX, a single frequency and a missing VIK
    // all shrink the offer to 0, 1 and 3, and six-wire leaves only 0 even on the VIK position that
    // offers the most.
    const struct {
        const char* name;
        MethodOfferInputs in;
        M methods;
    } cases[] = {
        {"single Digital offers Pelmo", {kWiresFourFull, 0, false, true, 0, &singleDigital, 0}, {0, 1, 2, 3, 5}},
        {"single Analog", {kWiresFourFull, 0, false, true, 0, &singleAnalog, 0}, {0, 1, 2, 3}},
        {"Mobile half", {kWiresFourFull, 0, false, true, 0, &dualMobile, 3}, {0, 1, 2, 3, 4}},
        {"indirect TX restricts", {kWiresFourFull, 2, false, true, 0, &dualMobile, 6}, {0, 1, 3}},
        {"single frequency restricts", {kWiresFourFull, 0, true, true, 0, &dualMobile, 9}, {0, 1, 3}},
        {"RX offers no Vexa", {kWiresFourFull, 1, false, true, 0, &dualMobile, 9}, {0, 1, 2, 3, 4, 5}},
        {"alternate without a Vexa main", {kWiresFourFull, 0, false, false, 0, &dualMobile, 9}, {0, 1, 2, 3, 4, 5}},
        {"alternate of a Vexa main", {kWiresFourFull, 0, false, false, 6, &dualMobile, 9}, {0, 1, 2, 3, 4, 5, 6}},
        {"no VIK", {kWiresFourFull, 0, false, true, 0, nullptr, 0}, {0, 1, 3}},
        {"six-wire", {3, 0, false, true, 0, &dualMobile, 9}, {0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OfferedSignalingMethods(c.in).methods, c.methods) << c.name;
}

TEST(SignalRules, OnlyACheckedOfferResetsAMethodItNoLongerHolds)
{
    const DbPeripheral analog = Vik(false, DbPeripheral::kModelAnalog, DbPeripheral::kModelNone);
    DbChnInterface face;
    // The other fields get non-zero values so that the reset below is visible in each of them.
    face.m_eSignalingMethod = kMethodVexa;
    face.m_byTonePlan = 3;
    face.m_byDCPlan = 2;
    face.m_eMobileRadioType = 4;
    face.m_eConnection = DbChnInterface::kConnectionThroughKtx;
    // Without a VIK the offer is 0, 1 and 3, which lacks Vexa, yet the stored method stays: such
    // an offer is not a checked one and must not overwrite the setting.
    EXPECT_FALSE(ResetUnofferedMethod(face, OfferedSignalingMethods({kWiresFourFull, 0, false, true, 0, nullptr, 0})));
    EXPECT_EQ(face.m_eSignalingMethod, kMethodVexa);
    // The same inputs with an analog VIK give a checked offer of 0 to 3. Vexa is not in it, so the
    // method falls back to Tone and both plans, the radio type and the connection return to their
    // defaults.
    EXPECT_TRUE(ResetUnofferedMethod(face, OfferedSignalingMethods({kWiresFourFull, 0, false, true, 0, &analog, 0})));
    EXPECT_EQ(face.m_eSignalingMethod, kMethodTone);
    EXPECT_EQ(face.m_byTonePlan, 0);
    EXPECT_EQ(face.m_byDCPlan, 0);
    EXPECT_EQ(face.m_eMobileRadioType, 0);
    EXPECT_EQ(face.m_eConnection, DbChnInterface::kConnectionDirect);

    // Indirect TX, the 2 in the inputs, takes None out of the offer. The method becomes Tone
    // again, but the tone plan 3 survives, unlike in the reset from Vexa above.
    face.m_eSignalingMethod = kMethodNone;
    face.m_byTonePlan = 3;
    EXPECT_TRUE(ResetUnofferedMethod(face, OfferedSignalingMethods({kWiresFourFull, 2, false, true, 0, &analog, 0})));
    EXPECT_EQ(face.m_eSignalingMethod, kMethodTone);
    EXPECT_EQ(face.m_byTonePlan, 3);
}

TEST(SignalRules, AnExternalPagersSteeringRefusesWhatCannotCarryIt)
{
    // Steering 0 refuses nothing, not even for Vexa. None is refused only while the other
    // interface cannot carry the tones, whereas Vexa is refused even when it can. Tone takes
    // steering up to 16 and refuses 17; DC takes 4 and Tone/DC refuses 5, whatever the other
    // interface does.
    const struct {
        int steering, method;
        bool otherCarries, refused;
    } cases[] = {
        {0, kMethodVexa, false, false}, {2, kMethodNone, false, true},  {2, kMethodNone, true, false},
        {2, kMethodMobile, false, true}, {2, kMethodVexa, true, true},   {4, kMethodDc, false, false},
        {5, kMethodToneDc, true, true},  {16, kMethodTone, false, false}, {17, kMethodTone, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PagerSteeringRefuses(c.steering, c.method, c.otherCarries), c.refused)
            << c.steering << " " << c.method << " " << c.otherCarries;
}

TEST(SignalRules, ChoosingAMethodSetsTheFrequencyCountAndTheWiringList)
{
    // The count is raised to the pager's steering and then cut to the method's limit, so the limit
    // wins: DC with count 3 and steering 6 gives 4, not 6. Tone cuts 20 to 16, Mobile, Vexa and
    // None cut 4 to 1, and Pelmo keeps its 3.
    const struct {
        int method, count, steering, expected;
        bool twoWire;
    } cases[] = {
        {kMethodTone, 20, 0, 16, true}, {kMethodDc, 3, 6, 4, true},     {kMethodToneDc, 2, 0, 2, true},
        {kMethodMobile, 4, 0, 1, false}, {kMethodVexa, 4, 0, 1, false},  {kMethodNone, 4, 0, 1, true},
        {kMethodPelmo, 3, 0, 3, false},
    };
    for (const auto& c : cases) {
        const MethodChoiceEffects e = DecideMethodChoice(c.method, c.count, c.steering);
        EXPECT_EQ(e.frequencyCount, c.expected) << c.method;
        EXPECT_EQ(e.twoWireOffered, c.twoWire) << c.method;
    }
    EXPECT_EQ(DecideMethodChoice(kMethodVexa, 1, 0).wiresSelection, kWiresFourFull);
    EXPECT_TRUE(DecideMethodChoice(kMethodPelmo, 1, 0).checkPelmoOptions);
    EXPECT_TRUE(DecideMethodChoice(kMethodPelmo, 1, 0).localRepeaterWithdrawn);
}

TEST(SignalRules, StoringAMethodWritesWhatGoesWithIt)
{
    DbChannel channel;
    // The interface is a reference into the channel, so both arguments of each store call below
    // refer to the same data. Each call also starts from what the one before it left behind.
    DbChnInterface& face = channel.m_MainInterface;
    face.m_eSignalingMethod = kMethodPelmo;
    face.m_eCallerIdFormat = 2;
    face.m_byCallDetectOpto = 1;
    face.m_eNumOfWires = kWiresFourHalf;
    face.m_byNumOfWildcards = 2;
    channel.m_bMuteRxOnTx = 1;
    // Going from Pelmo to Vexa changes the caller ID format from 2 to 6, forces the full four-wire
    // setting and clears the opto, the wildcards and the channel's mute. What is not written here
    // comes back as flags in the steps.
    MethodStoreSteps steps = StoreSignalingMethod(channel, face, kMethodVexa, false);
    EXPECT_EQ(face.m_eSignalingMethod, kMethodVexa);
    EXPECT_EQ(face.m_eCallerIdFormat, 6);
    EXPECT_EQ(face.m_eNumOfWires, kWiresFourFull);
    EXPECT_EQ(face.m_byCallDetectOpto, 0);
    EXPECT_EQ(face.m_byNumOfWildcards, 0);
    EXPECT_EQ(channel.m_bMuteRxOnTx, 0);
    EXPECT_TRUE(steps.releaseMainStandby && steps.releaseEncryptionIo && steps.clearReceiverCells);
    EXPECT_TRUE(steps.clearPelmoSettings && steps.resetPelmoFlags && steps.withdrawIndirect);

    // Leaving Vexa takes the caller ID format from 6 to 0, turns paging de-emphasis on and sets
    // talkgroup 1. None of the releases that Vexa asked for is requested again.
    steps = StoreSignalingMethod(channel, face, kMethodToneDc, false);
    EXPECT_EQ(face.m_eCallerIdFormat, 0);
    EXPECT_EQ(face.m_bPagingDeEmphasis, 1);
    EXPECT_EQ(face.m_byTalkgroup, 1);
    EXPECT_FALSE(steps.releaseMainStandby || steps.releaseEncryptionIo || steps.offerIndirect);

    // Format 2 is put back by hand to show that storing Pelmo leaves it alone.
    face.m_eCallerIdFormat = 2;
    steps = StoreSignalingMethod(channel, face, kMethodPelmo, false);
    EXPECT_EQ(face.m_eCallerIdFormat, 2);
    // Like the first call this one leaves Pelmo, and the Pelmo settings are cleared again. The
    // Pelmo flags are not reset this time, and the indirect choice is offered instead of
    // withdrawn.
    steps = StoreSignalingMethod(channel, face, kMethodDc, true);
    EXPECT_TRUE(steps.clearPelmoSettings);
    EXPECT_FALSE(steps.resetPelmoFlags);
    EXPECT_TRUE(steps.offerIndirect);
    EXPECT_FALSE(StoreSignalingMethod(channel, face, kMethodDc, false).releaseEncryptionIo);
}

TEST(SignalRules, TheRepeatDisableButtonFollowsTheRepeaterTheMethodAndTheRelays)
{
    // The last two inputs say whether a relay is configured and whether one is free. Either
    // enables the button for Relay Only, and only a configured one turns it into an edit. Signal
    // Only never enables the button outside method None, but a free relay makes the list usable.
    // Relay Only with neither falls back to 1, Signal Only, with the list disabled.
    const struct {
        const char* name;
        RepeatDisableInputs in;
        RepeatDisableState out;
    } cases[] = {
        {"no remote repeater", {kRepeaterLocal, 0, 0, 0, true, true}, {false, false, false, kRepeatDisableSignalOnly}},
        {"Mobile", {kRepeaterRemote, kMethodMobile, 0, 0, true, true}, {false, false, false, 1}},
        {"RX channel", {kRepeaterRemote, 0, 1, 0, true, true}, {false, false, false, 1}},
        {"method None", {kRepeaterRemote, kMethodNone, 0, 1, true, false}, {true, true, false, 0}},
        {"Signal Only with a free relay", {kRepeaterRemote, 0, 0, 1, false, true}, {false, false, true, -1}},
        {"Signal Only without", {kRepeaterRemote, 0, 0, 1, false, false}, {false, false, false, -1}},
        {"Relay Only configured", {kRepeaterRemote, 0, 0, 0, true, false}, {true, true, true, -1}},
        {"Relay Only free relay", {kRepeaterRemote, 0, 0, 2, false, true}, {true, false, true, -1}},
        {"Relay Only nothing", {kRepeaterRemote, 0, 0, 0, false, false}, {false, false, false, 1}},
    };
    // Each field is compared separately so that a failure names both the row and the field.
    for (const auto& c : cases) {
        const RepeatDisableState s = DecideRepeatDisable(c.in);
        EXPECT_EQ(s.buttonEnabled, c.out.buttonEnabled) << c.name;
        EXPECT_EQ(s.edit, c.out.edit) << c.name;
        EXPECT_EQ(s.listEnabled, c.out.listEnabled) << c.name;
        EXPECT_EQ(s.listValue, c.out.listValue) << c.name;
    }
}

TEST(SignalRules, ModulePositionsReadInLowerCaseHexadecimal)
{
    // The number takes two columns, padded with a blank instead of a zero: 5 reads " 5H", while
    // 0x30 keeps its own zero.
    EXPECT_EQ(ModulePositionText(0x3A), "3aH");
    EXPECT_EQ(ModulePositionText(0x30), "30H");
    EXPECT_EQ(ModulePositionText(5), " 5H");
}

}  // namespace

}  // namespace signal_rules_test
