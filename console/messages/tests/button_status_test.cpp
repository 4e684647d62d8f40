// The function buttons' status messages: the state they store, the views they redraw and what
// they refuse; and the fire amplifiers.
#include "console/resources/record_classes.h"
#include "console/services/misc_variables.h"
#include "messages_fixture.h"

namespace button_status_test {

namespace {

using ButtonStatusTest = MessagesTest;

// Builds the log line expected for one UpdatePageObjects call, with -1 as its last argument.
std::string Redraw(int index, int kind, int update)
{
    return "UpdatePageObjects(" + std::to_string(index) + ", " + std::to_string(kind) + ", " + std::to_string(update) +
           ", -1)";
}

// Runs one message per row and checks both the stored state and the redraw, so a refused message
// must leave no trace in either.
TEST_F(ButtonStatusTest, ButtonsStoreStatesWithinTheirRange)
{
    struct Case {
        std::uint8_t code;
        Bytes payload;
        int kind, index, state;  // state -1: refused
    };
    // The rows probe the edges of each range. For code 84 the button byte is offset by 11: 0x0B is
    // button 0 and 0x1A button 15, while 0x0A and 0x1B are refused. For code 69 the two flag bytes
    // 0 0, 0 1, 1 0 and 1 1 give states 1, 0, 3 and 2.
    const Case cases[] = {
        {1, {0x00, 0x02}, KIND_ALARM, 0, 2},       {1, {0x1F, 0x03}, KIND_ALARM, 31, 3},
        {1, {0x20, 0x00}, KIND_ALARM, 0, -1},      {1, {0x05, 0x04}, KIND_ALARM, 5, -1},
        {2, {0x07, 0x03}, KIND_ALERT, 7, 3},       {2, {0x07, 0x02}, KIND_ALERT, 7, -1},
        {2, {0x08, 0x01}, KIND_ALERT, 0, -1},      {4, {0x01}, KIND_BASE_INTERCOM, 0, 1},
        {5, {0x01, 0x09}, KIND_RING, 0, 1},        {5, {0x02}, KIND_RING, 0, -1},
        {7, {0x01}, KIND_MONITOR, 0, 1},           {11, {0x01}, KIND_SAFETY, 0, 1},
        {13, {0x02}, KIND_PHONE_ICOM, 0, 2},       {13, {0x03}, KIND_PHONE_ICOM, 0, -1},
        {14, {0x03, 0x02}, KIND_PUBLIC_ADDRESS, 3, -1},  // not defined yet
        {53, {0x02}, KIND_RADIO_ASSIST, 0, 2},     {54, {0x02}, KIND_PHONE_ASSIST, 0, 2},
        {69, {0x0A, 0x01, 0x00}, KIND_MSEL, 10, 3}, {69, {0x00, 0x00, 0x00}, KIND_MSEL, 0, 1},
        {69, {0x00, 0x00, 0x01}, KIND_MSEL, 0, 0}, {69, {0x00, 0x01, 0x01}, KIND_MSEL, 0, 2},
        {69, {0x0B, 0x01, 0x01}, KIND_MSEL, 0, -1}, {70, {0x0A, 0x00, 0x01}, KIND_MSEL_TX, 10, 2},
        {70, {0x01, 0x01, 0x00}, KIND_MSEL_TX, 1, 1}, {70, {0x00, 0x01, 0x00}, KIND_MSEL_TX, 1, -1},
        {84, {0x0B, 0x01, 0x00}, KIND_PP_APB, 0, 1}, {84, {0x1A, 0x01, 0x01}, KIND_PP_APB, 15, 2},
        {84, {0x1B, 0x01, 0x01}, KIND_PP_APB, 15, -1}, {84, {0x0A, 0x01, 0x01}, KIND_PP_APB, 0, -1},
        {85, {0x02, 0x03, 0x01}, KIND_FIRE_AMP_MSEL, 3, 1}, {85, {0x03, 0x01, 0x01}, KIND_FIRE_AMP_APB, 1, 1},
        {85, {0x04, 0x01, 0x01}, KIND_FIRE_AMP_APB, 1, -1},
    };
    for (const auto& c : cases) {
        // 77 is a state that no row expects, so a refused message shows as an unchanged 77 and an
        // accepted one must overwrite it.
        Record(c.kind, c.index).SetState(77);
        // Drops whatever the preparation logged, so the comparison sees the message's own calls.
        services.log.Clear();
        Receive(c.code, c.payload);
        const Calls calls = Refreshes();
        if (c.state < 0) {
            EXPECT_EQ(Record(c.kind, c.index).GetState(), 77) << int(c.code);
            EXPECT_TRUE(calls.empty()) << int(c.code);
        } else {
            EXPECT_EQ(Record(c.kind, c.index).GetState(), c.state) << int(c.code);
            EXPECT_EQ(calls, (Calls{Redraw(c.index, c.kind, 3)})) << int(c.code);
        }
    }
}

TEST_F(ButtonStatusTest, AllMuteRedrawsEveryChannelsTransmitImage)
{
    Receive(3, {0x01});
    EXPECT_EQ(Record(KIND_ALL_MUTE, 0).GetState(), 1);
    // The mute button's own image comes first, then the 128 channels in ascending order with
    // update 55; the comparison checks the order as well.
    Calls expected{Redraw(0, 105, 3)};
    for (int channel = 0; channel < 128; ++channel)
        expected.push_back(Redraw(channel, 100, 55));
    EXPECT_EQ(Refreshes(), expected);
    // 2 is out of range for this button, so neither it nor the channels are redrawn.
    Receive(3, {0x02});
    EXPECT_TRUE(Refreshes().empty());
}

TEST_F(ButtonStatusTest, HoldReleaseAndFlashRedrawTheLinesWithAnOpenKeypad)
{
    auto& hold = static_cast<FBHoldDbase&>(Record(KIND_HOLD, 0));
    hold.AddKeypadLine(5);
    hold.AddKeypadLine(70);
    RecordingSpeedDialDialog speedDial{services.log};
    services.paging.speedDialAnswer = &speedDial;
    // A visible speed dial dialog must also have its line keypad refreshed; further down it is
    // hidden, and the flash stops after asking IsVisible.
    speedDial.isVisibleAnswer = true;
    services.log.Clear();
    Receive(8, {0x01});
    EXPECT_EQ(services.log.Take(), (Calls{Redraw(0, 115, 3), Redraw(5, 102, 7), Redraw(70, 102, 7), "SpeedDial()",
                                          "IsVisible()", "RefreshLineKeypad()"}));
    Receive(8, {0x00, 0x00});
    Receive(9, {0x01, 0x00});
    EXPECT_TRUE(services.log.Take().empty()) << "hold and release take exactly one byte";
    speedDial.isVisibleAnswer = false;
    // The flash accepts the two-byte payload that hold and release refuse.
    Receive(10, {0x01, 0x00});
    EXPECT_EQ(Record(KIND_FLASH, 0).GetState(), 1);
    EXPECT_EQ(services.log.Take(), (Calls{Redraw(0, 152, 3), "SpeedDial()", "IsVisible()"}));
}

// Each row sets the flag beforehand, because the resulting state depends on it as well as on the
// two received bytes.
TEST_F(ButtonStatusTest, PreprogrammedMultiSelectKeepsItsFlagWhileTransmitting)
{
    auto& button = static_cast<FBPpMSelDbase&>(Record(KIND_PP_MSEL, 15));
    struct Case {
        Bytes flags;  // selected, transmit
        int flagBefore, state, flagAfter;
    };
    // The state is the selected byte plus 0 without transmit, 2 with transmit and a clear flag, or
    // 4 with transmit and a set flag: selected 1, transmit 1 and flag 1 give 5. Without transmit
    // the flag is cleared.
    const Case cases[] = {
        {{0, 0}, 1, 0, 0}, {{0, 1}, 0, 2, 0}, {{0, 1}, 1, 4, 1}, {{1, 0}, 1, 1, 0}, {{1, 1}, 0, 3, 0}, {{1, 1}, 1, 5, 1},
    };
    for (const auto& c : cases) {
        button.SetFlag(c.flagBefore);
        Receive(83, {0x1A, c.flags[0], c.flags[1]});
        EXPECT_EQ(button.GetState(), c.state) << int(c.flags[0]) << int(c.flags[1]) << c.flagBefore;
        EXPECT_EQ(button.GetFlag(), c.flagAfter) << int(c.flags[0]) << int(c.flags[1]) << c.flagBefore;
    }
    auto& first = static_cast<FBPpMSelDbase&>(Record(KIND_PP_MSEL, 0));
    first.SetFlag(1);
    Receive(83, {0x0B, 0x01, 0x00});
    EXPECT_EQ(first.GetState(), 1);
    EXPECT_EQ(first.GetFlag(), 0);
    // Button bytes 0x1B and 0x0A lie just outside 0x0B to 0x1A, so they add nothing to the seven
    // redraws expected: six for button 15 and one for button 0.
    Receive(83, {0x1B, 0x01, 0x00});
    Receive(83, {0x0A, 0x01, 0x00});
    EXPECT_EQ(Refreshes(), (Calls{Redraw(15, 171, 3), Redraw(15, 171, 3), Redraw(15, 171, 3), Redraw(15, 171, 3),
                                  Redraw(15, 171, 3), Redraw(15, 171, 3), Redraw(0, 171, 3)}));
}

// The same state is sent twice and a single redraw is expected, so the second message must be
// recognised as no change.
TEST_F(ButtonStatusTest, TheHeadsetSplitRedrawsOnlyOnAChange)
{
    Receive(81, {0x07});
    Receive(81, {0x07});
    EXPECT_EQ(Record(KIND_HEADSET_SPLIT, 0).GetState(), 7);
    EXPECT_EQ(Refreshes(), (Calls{Redraw(0, 169, 255)}));
}

// Walks the request state through both directions: a request made as supervisor goes from 1 to 2
// on status byte 1, and one made otherwise goes from 3 to 0 on status byte 0.
TEST_F(ButtonStatusTest, TheSupervisoryStatusDrivesTheRequests)
{
    auto& button = static_cast<FBSupervisoryDbase&>(Record(KIND_SUPERVISORY, 0));
    CMiscVariables::m_bSupervisor = true;
    button.HandleEvent(2, 1);
    ASSERT_EQ(button.GetRequestState(), 1);
    Receive(12, {0x01});  // event 0
    EXPECT_EQ(button.GetRequestState(), 2);
    CMiscVariables::m_bSupervisor = false;
    button.HandleEvent(2, 0);
    ASSERT_EQ(button.GetRequestState(), 3);
    Receive(12, {0x02});
    EXPECT_EQ(button.GetRequestState(), 3) << "other bytes are ignored";
    Receive(12, {0x00});  // event 1
    EXPECT_EQ(button.GetRequestState(), 0);
    EXPECT_EQ(button.GetDisplayValue(), 2);
}

// This console is number 5 and shows amplifiers 3 and 12. A configuration saying that console 3
// uses amplifier 12 must disable it here, remove its views and send the new placement set.
TEST_F(ButtonStatusTest, AnAmplifierTakenByAnotherConsoleLeavesThisOne)
{
    UseRemovingShell();
    CMiscVariables::m_iConsoleId = 5;
    auto& amplifier = static_cast<FireAmpObjectDbase&>(Record(KIND_FIRE_AMP, 12));
    amplifier.SetEnabled(true);
    amplifier.AddView();
    Record(KIND_FIRE_AMP, 3).SetEnabled(true);
    Record(KIND_FIRE_AMP, 3).AddView();

    // Sub-type 0, amplifier 12, in use, by console 3; the name follows from byte 4.
    Bytes configuration{0x00, 0x0C, 0x01, 0x03};
    for (char c : std::string("North hall  \t  "))
        configuration.push_back(static_cast<std::uint8_t>(c));
    // The 0xE9 after the spaces and tab keeps them inside the name, and the final space must be
    // trimmed. The byte itself is expected back as the character U+00E9.
    configuration.push_back(0xE9);
    configuration.push_back(' ');
    ASSERT_GE(configuration.size(), 20u);
    Receive(85, configuration);
    EXPECT_FALSE(amplifier.IsEnabled());
    EXPECT_EQ(amplifier.GetViewCount(), 0);
    EXPECT_EQ(amplifier.GetName(), "North hall  \t  \u00E9");
    // One sub-type byte and 16 bytes for 128 amplifiers. Bit 3 of the first set byte is 0x08;
    // amplifier 12 is missing because it has no view left.
    Bytes set(17, 0);
    set[0] = 10;
    set[1] = 0x08;  // amplifier 3 only
    EXPECT_EQ(link.Take(), (Frames{Frame(41, set)}));
    EXPECT_EQ(services.log.Take(), (Calls{"RemovePageObjects(12, 172)", "RepaintPageObjects(12, 172)",
                                          Redraw(12, 172, 255)}));

    // Use by console 5, this one, enables the amplifier again, and no placement set is sent.
    configuration[3] = 5;
    Receive(85, configuration);
    EXPECT_TRUE(amplifier.IsEnabled());
    EXPECT_TRUE(link.Take().empty());
    configuration[2] = 0;
    configuration[3] = 3;
    Receive(85, configuration);
    EXPECT_TRUE(amplifier.IsEnabled()) << "not in use elsewhere";

    // A 19-byte configuration is ignored; 20 bytes name the amplifier with 16 characters.
    const std::string before = DumpState();
    Receive(85, Bytes(configuration.begin(), configuration.begin() + 19));
    EXPECT_EQ(DumpState(), before);
    // Four leading bytes and 16 characters make exactly the 20 bytes required.
    Bytes twenty{0x00, 0x0D, 0x00, 0x05};
    for (char c : std::string("ABCDEFGHIJKLMNOP"))
        twenty.push_back(static_cast<std::uint8_t>(c));
    Receive(85, twenty);
    EXPECT_EQ(Record(KIND_FIRE_AMP, 13).GetName(), "ABCDEFGHIJKLMNOP");
}

TEST_F(ButtonStatusTest, AnAmplifiersStatusValuesComeInTheirOrder)
{
    // The five values 10, 20, 30, 40 and 50 are stored in another order than they arrive: the
    // third comes first and the first goes to index 3.
    Receive(85, {0x01, 0x02, 0x0A, 0x14, 0x1E, 0x28, 0x32});
    const auto& amplifier = static_cast<const FireAmpObjectDbase&>(Record(KIND_FIRE_AMP, 2));
    EXPECT_EQ(std::vector<int>(std::begin(amplifier.m_status), std::end(amplifier.m_status)),
              (std::vector<int>{30, 20, 40, 10, 50}));
    EXPECT_EQ(Refreshes(), (Calls{Redraw(2, 172, 255)}));
    // One value short, and then an empty payload: both must be dropped without a redraw.
    Receive(85, {0x01, 0x02, 0x0A, 0x14, 0x1E, 0x28});
    Receive(85, {});
    EXPECT_TRUE(Refreshes().empty());
}

}  // namespace

}  // namespace button_status_test
