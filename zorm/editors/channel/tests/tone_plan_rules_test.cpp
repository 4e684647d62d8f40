// The tone plan rules: plan names, frequency texts, which channels use a plan or hold encryption
// I/O on it, and the field-by-field difference of two plans with its change mask.
#include "zorm/editors/channel/radio_channel_views.h"
#include "zorm/editors/channel/tone_plan_rules.h"

#include <gtest/gtest.h>

#include <functional>

namespace tone_plan_rules_test {

namespace {

// Checks the tone plan rules on plans and channels built in memory. Names and frequency texts come
// straight from a number, the use of a plan is looked up across the channel table, and two plans
// are compared in two steps. CompareTonePlans lists the differing fields with an index and mask
// bits, and ChangeMask then combines the bits of that list into one mask.
TEST(TonePlanRules, NamesAndTenths)
{
    RegisterRadioChannelViews();
    EXPECT_EQ(TonePlanName(0), "Default");
    // The plan number is padded to two columns, which explains the double blank before 3. Plan 0
    // has a name of its own instead of a number.
    EXPECT_EQ(TonePlanName(3), "Tone  3");
    EXPECT_EQ(TonePlanName(12), "Tone 12");
    EXPECT_EQ(TonePlanName(31), "Tone 31");
    // The value counts tenths, so the last digit goes behind the point: 14505 gives 1450.5. A zero
    // tenth is still written.
    EXPECT_EQ(TenthsText(14505), "1450.5");
    EXPECT_EQ(TenthsText(14500), "1450.0");
    EXPECT_EQ(TenthsText(2000), "200.0");
    EXPECT_EQ(TenthsText(34000), "3400.0");
}

TEST(TonePlanRules, AChannelUsesThePlanOfItsSecondInterfaceOnlyWithTwoInterfaces)
{
    DbRArray<DbChannel> channels;
    channels.SetNumOfObjs(DbChannel::MAX_NUM_CHANNELS);
    DbChannel channel;
    channel.m_bIsDefined = true;
    channel.m_MainInterface.m_byTonePlan = 1;
    // The second interface gets plan 7 and encryption while the standby mode says that it is not
    // used. Both have to be ignored until that mode changes.
    channel.m_AltInterface.m_byTonePlan = 7;
    channel.m_AltInterface.m_bVoiceEncryption = 1;
    channel.m_eStandbyMode = DbChannel::kStandbyNone;
    channels.SetAt(4, channel);
    EXPECT_TRUE(IsTonePlanInUse(channels, 1));
    EXPECT_FALSE(IsTonePlanInUse(channels, 7));
    EXPECT_FALSE(TonePlanHasEncryptionIo(channels, 7));

    // Only the standby mode changes here; the plan and the encryption flag were stored all along
    // and now count.
    channels[4].m_eStandbyMode = DbChannel::kStandbyAltInterface;
    EXPECT_TRUE(IsTonePlanInUse(channels, 7));
    EXPECT_TRUE(TonePlanHasEncryptionIo(channels, 7));
    EXPECT_FALSE(TonePlanHasEncryptionIo(channels, 1)) << "no encryption I/O on the first interface";

    // An undefined channel uses no plan, although its old plan numbers are still in the record.
    channels[4].m_bIsDefined = false;
    EXPECT_FALSE(IsTonePlanInUse(channels, 1));
    EXPECT_FALSE(TonePlanHasEncryptionIo(channels, 7));
}

TEST(TonePlanRules, EachChangedFieldIsListedInLogOrderWithItsMaskBits)
{
    using F = TonePlanField;
    // The change is applied to a copy of a default plan. The expected differences stand in log
    // order, which need not be the order in which the change sets the fields.
    struct Case {
        const char* what;
        std::function<void(DbTonePlan&)> change;
        std::vector<TonePlanDifference> expected;
        std::uint16_t mask;
    };
    // Fields may share a bit: gain and delay both give 0x0004, so the mask stays 0x0004. The
    // wildcard count carries 0x0180, which is the on bit 0x0100 together with the off bit 0x0080.
    // A talk permit change is listed with no bits at all, so a mask of 0 does not prove that two
    // plans are equal. Indexes start at 0, which makes frequency 3 index 2.
    const std::vector<Case> cases{
        {"gain and delay",
         [](DbTonePlan& p) {
             p.m_cFunctionToneGain = 3;
             p.m_wInterFunctionDelay = 250;
         },
         {{F::FunctionToneGain, 0, 0x0004}, {F::InterFunctionDelay, 0, 0x0004}},
         0x0004},
        {"guard tone", [](DbTonePlan& p) { p.m_wGuardToneFreq = 23000; }, {{F::GuardTone, 0, 0x0004}}, 0x0004},
        {"repeater", [](DbTonePlan& p) { p.m_wRemoteDisableFreq = 15000; }, {{F::RemoteDisable, 0, 0x1000}}, 0x1000},
        {"encryption alone", [](DbTonePlan& p) { p.m_bEncryptionSupported = 1; }, {{F::Encryption, 0, 0x0020}}, 0x0020},
        {"mute R2", [](DbTonePlan& p) { p.m_wMuteR2EnableFreq = 16000; }, {{F::MuteR2Enable, 0, 0x0040}}, 0x0040},
        {"strip", [](DbTonePlan& p) { p.m_bPlStripSupported = 1; }, {{F::PelkStrip, 0, 0x0010}}, 0x0010},
        {"wildcard count", [](DbTonePlan& p) { p.m_byNumOfWildcardFreqs = 1; }, {{F::WildcardCount, 0, 0x0180}}, 0x0180},
        {"monitoring", [](DbTonePlan& p) { p.m_eMonitoringType = 2; }, {{F::MonitoringType, 0, 0x0800}}, 0x0800},
        {"talk permit only", [](DbTonePlan& p) { p.m_abTalkPermit[2] = 1; }, {{F::TalkPermit, 2, 0}}, 0},
        {"TX/RX frequency 3 with its count",
         [](DbTonePlan& p) {
             p.m_awTxRxFreq[2] = 14505;
             p.m_byNumOfTxRxFreqs = 6;
         },
         {{F::TxRxCount, 0, 0x0400}, {F::TxRxFrequency, 2, 0x0400}},
         0x0400},
        {"Pelk/Drune H", [](DbTonePlan& p) { p.m_awPlDplFreq[7] = 3000; }, {{F::PelkDruneFrequency, 7, 0x0200}}, 0x0200},
        {"wildcard 2 off and 1 on",
         [](DbTonePlan& p) {
             p.m_awWildcardOffFreq[1] = 9000;
             p.m_awWildcardOnFreq[0] = 9500;
         },
         {{F::WildcardOn, 0, 0x0100}, {F::WildcardOff, 1, 0x0080}},
         0x0180},
        {"continuous tone unseen", [](DbTonePlan& p) { p.m_wContinuousToneFreq = 3000; }, {}, 0},
    };
    for (const Case& c : cases) {
        const DbTonePlan stored;
        DbTonePlan edited = stored;
        c.change(edited);
        // With false as the last argument a changed continuous tone is not reported, as the last
        // row expects.
        const std::vector<TonePlanDifference> differences = CompareTonePlans(stored, edited, false);
        EXPECT_EQ(differences, c.expected) << c.what;
        EXPECT_EQ(ChangeMask(differences), c.mask) << c.what;
    }
    DbTonePlan edited;
    edited.m_wContinuousToneFreq = 3000;
    // The same change with true is reported, under 0x1000, the bit that the remote disable
    // frequency also uses.
    EXPECT_EQ(CompareTonePlans(DbTonePlan(), edited, true),
              (std::vector<TonePlanDifference>{{F::ContinuousTone, 0, 0x1000}}));
}

}  // namespace

}  // namespace tone_plan_rules_test
