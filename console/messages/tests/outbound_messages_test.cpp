// What the console sends about what it shows and what the operator presses: the placement bit
// sets, the call director's flag, the audio box's configuration, patch commands and the function
// buttons' commands with their event-log lines.
#include "console/messages/outbound_messages.h"
#include "console/resources/list_records.h"
#include "console/services/misc_variables.h"
#include "messages_fixture.h"

namespace outbound_messages_test {

namespace {

// Each test sets up records or variables, sends a message object and compares the frames that
// link.Take() hands over with frames written out by hand. Take() also empties the link, so a
// second comparison in the same test covers just what was sent since the first. The comparison is
// of whole sequences, so the order of the frames counts as well as their bytes. Zeros and Join
// spell out the long runs of a bit set around the few bytes that matter.
class OutboundTest : public MessagesTest {
protected:
    // A view shows the record.
    static void Place(int kindCode, int index) { Record(kindCode, index).AddView(); }
    static Bytes Zeros(std::size_t count) { return Bytes(count, 0); }
    // The head comes by value, so a temporary or another Join can be passed in and grown without
    // touching the caller's bytes.
    static Bytes Join(Bytes head, const Bytes& tail)
    {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    }
};

// The payload is a leading 5 and then 16 bytes with one bit for each channel, lowest bit first:
// byte channel / 8, bit channel % 8. Channel 1 gives 0x02 in byte 0, channel 8 gives 0x01 in byte
// 1, channel 20 gives 0x10 in byte 2 and channel 127 gives 0x80 in byte 15.
TEST_F(OutboundTest, TheChannelSetHoldsPlacedChannelsAndThoseOfAPlacedSummaryList)
{
    for (int channel : {1, 8, 20, 127})
        Channel(channel).SetDefined(true);
    // Channel 20 is left out here on purpose for the check: it has no view of its own, so its bit
    // can come only from the summary list.
    for (int channel : {1, 8, 127})
        Place(KIND_CHANNEL, channel);
    Channel(20).SetEnabled(true);
    // Record() hands out the common record type, and AddChannel belongs to the summary list, hence
    // the cast.
    auto& summary = static_cast<SummaryListObjectDbase&>(Record(KIND_SUMMARY_LIST, 0));
    ASSERT_TRUE(summary.AddChannel(20));
    Place(KIND_SUMMARY_LIST, 0);
    Place(KIND_CHANNEL, 30);  // a view, but not defined

    PcZurChannelBitsetMsg().Send();
    Bytes expected = Join({5, 0x02, 0x01, 0x10}, Zeros(12));
    expected.push_back(0x80);
    EXPECT_EQ(link.Take(), (Frames{Frame(41, expected)}));

    summary.RemoveView();
    PcZurChannelBitsetMsg().Send();
    // Index 3 is byte 2 of the set, because the leading 5 takes index 0. Channel 20 has the only
    // bit there, so the whole byte falls to zero once the list loses its view.
    expected[3] = 0;
    EXPECT_EQ(link.Take(), (Frames{Frame(41, expected)})) << "the list is not placed";
}

TEST_F(OutboundTest, EachKindHasItsSet)
{
    for (int position : {0, 33}) {
        Intercom(position).SetDefined(true);
        Place(KIND_INTERCOM, position);
    }
    Record(KIND_TELEPHONE, 71).SetDefined(true);
    Place(KIND_TELEPHONE, 71);
    Place(KIND_TELEPHONE, 3);  // not defined
    Place(KIND_MSEL, 10);
    Place(KIND_PP_MSEL, 15);
    Place(KIND_ALARM, 31);
    Place(KIND_FIRE_AMP, 12);
    Place(KIND_FIRE_AMP_MSEL, 3);
    // One view of the call director is reported twice below, as a flag behind 0x04 in message 41
    // and as the sole byte of message 201.
    Place(KIND_CALL_DIRECTOR, 0);

    PcZurIntercomBitsetMsg().Send();
    PcZurPhoneBitsetMsg().Send();
    PcZurMultiSelectBitsetMsg().Send();
    PcZurAlarmBitsetMsg().Send();
    PcZurFireAmpBitSetMsg().Send();
    PcZurFireAmpMSELBitSetMsg().Send();
    CallDirMsg().Send();
    CallDirMsgToYem().Send();
    EXPECT_EQ(link.Take(), (Frames{Frame(41, {0x02, 0x01, 0x00, 0x00, 0x00, 0x02}),
                                   Frame(41, Join(Join({0x01}, Zeros(8)), {0x80})),
                                   Frame(41, {0x09, 0x00, 0x04, 0x00, 0x04}), Frame(41, {0x06, 0x00, 0x00, 0x00, 0x80}),
                                   Frame(41, Join({0x0A, 0x00, 0x10}, Zeros(14))), Frame(41, {0x0B, 0x08}),
                                   Frame(41, {0x04, 0x01}), Frame(201, {0x01})}));
    EXPECT_EQ(SysResDb_G.GetShownPhoneLineCount(), 1);

    Record(KIND_CALL_DIRECTOR, 0).RemoveView();
    // Position 35 is bit 3 of byte 4. Position 33 is still placed, so the byte becomes 0x02 + 0x08
    // = 0x0A: a send carries the full set, not the change.
    Intercom(35).SetDefined(true);
    Place(KIND_INTERCOM, 35);
    CallDirMsg().Send();
    PcZurIntercomBitsetMsg().Send();
    EXPECT_EQ(link.Take(), (Frames{Frame(41, {0x04, 0x00}), Frame(41, {0x02, 0x01, 0x00, 0x00, 0x00, 0x0A})}));
}

// The volumes and sensitivities get values that differ from one another, so a swapped pair would
// show in the payload. The first byte numbers the part, and the parts go in the order 3, 0, 1, 2,
// 4; parts 3 and 4 carry nothing else.
TEST_F(OutboundTest, TheAudioBoxConfigurationGoesInFiveMessages)
{
    CMiscVariables::m_byGooseneckMicSensitivity = 10;
    CMiscVariables::m_byDesktopMicSensitivity = 11;
    CMiscVariables::m_byHeadsetMicSensitivity = 12;
    CMiscVariables::m_byIrrPlaybackSensitivity = 13;
    CMiscVariables::m_iCallDirRxVolume = 5;
    CMiscVariables::m_iCallDirTxVolume = 6;
    CMiscVariables::m_iMicAgc = 1;
    CMiscVariables::m_iPagingToneVolume = 7;
    PcYemConfigMsg().SendAll();
    EXPECT_EQ(link.Take(), (Frames{Frame(192, {0x03}), Frame(192, {0x00, 0x0A, 0x0B, 0x0C, 0x0D}),
                                   Frame(192, {0x01, 0x05, 0x06}), Frame(192, {0x02, 0x02, 0x01, 0x07}),
                                   Frame(192, {0x04})}));
}

// Adding and removing a member differ in the third byte alone, 1 against 0. The member's 17 ends
// both as 0x11, while activation carries nothing beyond the patch number 4.
TEST_F(OutboundTest, PatchCommands)
{
    const PcZurPatchMsg patch(4, 1, 17, 1);
    patch.SendAddMember();
    patch.SendRemoveMember();
    patch.SendTransmit();
    patch.SendActivate();
    EXPECT_EQ(link.Take(), (Frames{Frame(54, {0x02, 0x04, 0x01, 0x01, 0x11}), Frame(54, {0x02, 0x04, 0x00, 0x01, 0x11}),
                                   Frame(54, {0x00, 0x04, 0x01}), Frame(54, {0x01, 0x04})}));
}

TEST_F(OutboundTest, FunctionButtonsSendTheirKindsCommandAndLogThePress)
{
    using F = FunctionButtonProcessing;
    // An empty sent or calls list is a check too: that action must send, or log, nothing.
    struct Case {
        int kind, action, index;
        Frames sent;
        Calls calls;
    };
    // Both prefixes stop after the opening quote of the second argument, so each case adds the
    // button's label and the closing quote and bracket.
    const std::string down = R"(WriteEvent("Button Down", ")";
    const std::string up = R"(WriteEvent("Button Up", ")";
    // The number sent and the number logged are derived separately. PP APB index 5 goes out as
    // 0x10, which is 5 + 11, and is logged as 6; alarm 4 goes out as 4 and is logged as 5; MSEL 3
    // is 3 in both. A click that is logged counts as "Button Down". Kinds that act on press and
    // release, such as PP APB, ignore the click, and All Mute ignores the release.
    const Case cases[] = {
        {KIND_PP_APB, F::kPress, 5, {Frame(72, {0x10, 0x01})}, {down + "PpAPB  6\")"}},
        {KIND_PP_APB, F::kRelease, 5, {Frame(72, {0x10, 0x00})}, {up + "PpAPB  6\")"}},
        {KIND_PP_APB, F::kClick, 5, {}, {}},
        {KIND_FIRE_AMP_APB, F::kRelease, 2, {Frame(73, {0x02, 0x02, 0x00})}, {up + "FA APB 3\")"}},
        {KIND_FIRE_AMP_UNSELECT, F::kClick, 0, {Frame(73, {0x00, 0xFF, 0x00})}, {down + "FA Unsel\")"}},
        {KIND_FIRE_AMP_MSEL, F::kClick, 1, {Frame(73, {0x01, 0x01})}, {down + "FA MSEL 2\")"}},
        {KIND_ALERT, F::kPress, 6, {Frame(2, {0x06, 0x01})}, {down + "Alert  7\")"}},
        {KIND_ALL_MUTE, F::kRelease, 0, {}, {}},
        {KIND_ALL_MUTE, F::kClick, 0, {Frame(3, {})}, {down + "All Mute\")"}},
        {KIND_ALARM, F::kClick, 4, {Frame(1, {0x04})}, {down + "Alarm  5\")"}},
        {KIND_MSEL, F::kClick, 3, {Frame(59, {0x03})}, {down + "MSEL  3\")"}},
        {KIND_MSEL_TX, F::kPress, 3, {Frame(60, {0x03, 0x01})}, {down + "APB  3\")"}},
        {KIND_PP_MSEL, F::kClick, 0, {Frame(71, {0x0B})}, {down + "PpMSEL  1\")"}},
        {KIND_HEADSET_SPLIT, F::kPress, 0, {Frame(70, {0x01})}, {down + "Hdset Split\")"}},
        {KIND_HEADSET_SPLIT, F::kRelease, 0, {}, {}},
        {KIND_SUPERVISORY, F::kClick, 0, {}, {down + "Supervisory\")"}},
        {KIND_PAGE_LIST, F::kClick, 0, {}, {"TogglePageListDialog()"}},
        {KIND_MANUAL_PAGE, F::kClick, 0, {}, {"ToggleManualPageDialog()"}},
        {KIND_DIAL_LIST, F::kClick, 0, {}, {"ShowSpeedDialDialog()", down + "Speed Dial\")"}},
        {KIND_PATCH, F::kClick, 3, {}, {"OpenPatchWindow(3)"}},
        {KIND_COMMON_TRANSMIT, F::kPress, 0, {Frame(6, {0x01})}, {down + "Common Tx\")"}},
        {KIND_CALL_DIRECTOR, F::kRelease, 0, {Frame(47, {0x00})}, {up + "Call Dir\")"}},
        {KIND_HOLD, F::kClick, 0, {Frame(8, {})}, {down + "Hold\")"}},
        {KIND_PUBLIC_ADDRESS, F::kPress, 1, {}, {}},  // not defined
        {KIND_TELEPHONE, F::kClick, 0, {}, {}},
    };
    // The link and the log are emptied in each round, so a stray frame fails its own case and not
    // the next one. The kind and action are printed because the cases share these lines.
    for (const auto& c : cases) {
        F(c.kind, c.action, c.index).Execute();
        EXPECT_EQ(link.Take(), c.sent) << c.kind << "/" << c.action;
        EXPECT_EQ(services.log.Take(), c.calls) << c.kind << "/" << c.action;
    }

    // In the table the supervisory button logged its press but sent nothing. Message 12 needs
    // either the supervisor flag or the layout mode, and the two are tried one at a time.
    CMiscVariables::m_bSupervisor = true;
    F(KIND_SUPERVISORY, F::kClick, 0).Execute();
    EXPECT_EQ(link.Take(), (Frames{Frame(12, {})}));
    // With the flag cleared, the second message 12 can come only from the layout mode.
    CMiscVariables::m_bSupervisor = false;
    LayoutReconfigMode_G = true;
    F(KIND_SUPERVISORY, F::kClick, 0).Execute();
    EXPECT_EQ(link.Take(), (Frames{Frame(12, {})}));
    // The layout mode is a global and would otherwise stay on after this test.
    LayoutReconfigMode_G = false;
}

}  // namespace

}  // namespace outbound_messages_test
