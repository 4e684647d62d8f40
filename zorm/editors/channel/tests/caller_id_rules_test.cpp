// The windowless rules of the Caller ID and Conventional Pelmo pages: the formats offered, the
// group resets, what a save fixes for each format, the DTMF IDs within their digit bounds, the
// channel-mode rule and the encryption key references.
#include "zorm/editors/channel/caller_id_rules.h"

#include <gtest/gtest.h>

namespace caller_id_rules_test {

namespace {

using namespace caller_id;

TEST(CallerIdRules, FormatsFollowThePeripheralAndTheSignallingMethod)
{
    struct Case {
        int gen2;
        int model;
        int method;
        std::vector<int> formats;
    };
    const Case cases[] = {
        {0, 0, 0, {kNone, kGeStar, kQuorvex}},                  // first generation, analog, Tone
        {0, 1, 0, {kNone, kQuorvex}},                           // first generation, digital
        {0, 0, 6, {kGeStar, kXqnr, kVkts}},                     // analog: GE-STAR for every method
        {1, 0, 0, {kNone, kGeStar, kQuorvex, kDtmf}},           // second generation, Tone
        {1, 0, 3, {kNone, kGeStar, kQuorvex, kDtmf}},           // Tone & DC
        {1, 0, 4, {kNone}},                                     // Mobile
        {1, 0, 5, {kNone, kQuorvex, kPelmo25, kMixedMode}},     // Conv. Pelmo
        {1, 0, 6, {kXqnr, kVkts}},                              // Vexa
        {7, 1, 5, {kNone, kGeStar, kQuorvex, kPelmo25, kMixedMode}},  // unknown generation
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallerIdFormats(c.gen2, c.model, c.method), c.formats)
            << "gen2 " << c.gen2 << " model " << c.model << " method " << c.method;
}

TEST(CallerIdRules, LeavingAGroupResetsItUnlessTheOtherInterfaceKeepsIt)
{
    DbChannel base;
    base.m_adwDtmfUnitId.fill(0x77);
    base.m_awQuorvexUnitId.fill(0x42);
    base.m_bPttId = 0;

    // DTMF to None: reset with one interface, kept while the alternate of a pair uses DTMF.
    DbChannel single = base;
    ResetLeftFormatGroups(single, true, kDtmf, kNone);
    EXPECT_EQ(single.m_adwDtmfUnitId[0], 1u);
    DbChannel pair = base;
    pair.m_eStandbyMode = 2;
    pair.m_AltInterface.m_eCallerIdFormat = kDtmf;
    ResetLeftFormatGroups(pair, true, kDtmf, kNone);
    EXPECT_EQ(pair.m_adwDtmfUnitId[0], 0x77u);
    // The alternate edited: the main interface's format counts, whatever the standby mode.
    DbChannel alt = base;
    alt.m_MainInterface.m_eCallerIdFormat = kQuorvex;
    ResetLeftFormatGroups(alt, false, kMixedMode, kNone);
    EXPECT_EQ(alt.m_awQuorvexUnitId[0], 0x42) << "Quorvex IDs kept by the main interface";
    EXPECT_EQ(alt.m_bPttId, 1) << "Pelmo 25 settings reset";

    // A move inside a group resets nothing.
    DbChannel inside = base;
    ResetLeftFormatGroups(inside, true, kQuorvex, kMixedMode);
    EXPECT_EQ(inside.m_awQuorvexUnitId[0], 0x42);
    EXPECT_EQ(inside.m_bPttId, 0);
}

TEST(CallerIdRules, SaveDefaultsFixWhatTheFormatDoesNotUse)
{
    DbChnInterface face;
    face.m_byPosition = 3;
    face.m_byCircuit = 7;
    face.m_wMixedModeStopDelay = 400;
    face.m_byPrivateIdLoad = 1;
    face.m_ePttIdType = 2;
    face.m_bZefRxPreEmphasis = 1;

    DbChnInterface geStar = face;
    ApplyFormatSaveDefaults(geStar, kGeStar);
    EXPECT_EQ(geStar.m_byDecoderPosition, 3);
    EXPECT_EQ(geStar.m_byDecoderGroup, 2);
    EXPECT_EQ(geStar.m_wMixedModeStopDelay, kDefaultStopDelay);
    EXPECT_EQ(geStar.m_byPrivateIdLoad, 0);
    EXPECT_EQ(geStar.m_ePttIdType, 1) << "Quorvex settings reset";
    EXPECT_EQ(geStar.m_bZefRxPreEmphasis, 1) << "kept by the reset";

    DbChnInterface mixed = face;
    ApplyFormatSaveDefaults(mixed, kMixedMode);
    EXPECT_EQ(mixed.m_byDecoderPosition, 255);
    EXPECT_EQ(mixed.m_byDecoderGroup, 255);
    EXPECT_EQ(mixed.m_wMixedModeStopDelay, 400);
    EXPECT_EQ(mixed.m_ePttIdType, 2);

    DbChnInterface vexa = face;
    ApplyFormatSaveDefaults(vexa, kVkts);
    EXPECT_EQ(vexa.m_byPrivateIdLoad, 1);
}

TEST(CallerIdRules, DtmfIdsKeepWithinTheirDigitBounds)
{
    EXPECT_EQ(DtmfIdText(0x7F0E, 4), "7#0*");
    EXPECT_EQ(DtmfIdText(0x123, 5), "00123");
    EXPECT_EQ(DtmfIdLimit(4), 0xFFFFu);
    EXPECT_EQ(DtmfIdLimit(8), 0xFFFFFFFFu);

    DbChannel channel;
    channel.m_adwDtmfUnitId[0] = 0x123;
    channel.m_abyDtmfUnitIdDigits[0] = 3;
    channel.m_adwDtmfUnitId[1] = 0x123456;
    channel.m_abyDtmfUnitIdDigits[1] = 6;
    // A damaged record: more digits than its count and a count beyond any bound.
    channel.m_adwDtmfUnitId[2] = 0xABCDEF;
    channel.m_abyDtmfUnitIdDigits[2] = 11;
    NormaliseDtmfIds(channel, 5, 8);
    EXPECT_EQ(channel.m_abyDtmfUnitIdDigits[0], 5);
    EXPECT_EQ(channel.m_adwDtmfUnitId[0], 0x123u);
    NormaliseDtmfIds(channel, 3, 4);
    EXPECT_EQ(channel.m_adwDtmfUnitId[1], 0x3456u);
    EXPECT_EQ(channel.m_abyDtmfUnitIdDigits[1], 4);
    EXPECT_EQ(channel.m_adwDtmfUnitId[2], 0xCDEFu);
    EXPECT_EQ(channel.m_abyDtmfUnitIdDigits[2], 4);
}

TEST(CallerIdRules, PelmoModeStepRefillsOnlyForTheFirstMode)
{
    EXPECT_EQ(DecidePelmoModeStep(1, true, true), PelmoModeStep::Refill) << "the first mode checked";
    EXPECT_EQ(DecidePelmoModeStep(2, true, true), PelmoModeStep::Keep) << "a further mode";
    EXPECT_EQ(DecidePelmoModeStep(1, true, false), PelmoModeStep::Keep) << "one of two unchecked";
    EXPECT_EQ(DecidePelmoModeStep(0, true, false), PelmoModeStep::Empty);
    EXPECT_EQ(DecidePelmoModeStep(3, false, false), PelmoModeStep::Refill) << "no click";
    EXPECT_EQ(DecidePelmoModeStep(0, false, false), PelmoModeStep::Empty);
}

TEST(CallerIdRules, KeyReferencesFindFreeSlotsAndValues)
{
    CkrSlots keys{};
    keys[0] = 1;
    keys[1] = 2;
    keys[2] = 3;
    keys[3] = 6;
    EXPECT_EQ(FindFreeCkrSlot(keys), 4);
    EXPECT_EQ(NextFreeCkrValue(keys, 1), 4);
    EXPECT_EQ(NextFreeCkrValue(keys, 6), 7);
    EXPECT_TRUE(IsCkrFree(keys, 3, 6)) << "its own slot";
    EXPECT_FALSE(IsCkrFree(keys, 4, 6));
    EXPECT_EQ(CkrCount(keys), 4);
    keys.fill(9);
    EXPECT_EQ(FindFreeCkrSlot(keys), -1);
}

}  // namespace

}  // namespace caller_id_rules_test
