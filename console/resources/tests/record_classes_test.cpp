// The record classes: what construction, forgetting the run-time state and resetting leave, the
// supervisory button's requests, the keypad lines, the page button's states.
#include "console/resources/list_records.h"
#include "console/resources/record_classes.h"
#include "console/services/misc_variables.h"
#include "resources_fixture.h"

#include <functional>

namespace record_classes_test {

namespace {

using RecordClassesTest = ResourcesTest;

TEST_F(RecordClassesTest, NewRecordsStartDefinedAndEnabledUnlessTheirResourceNeedsAConfiguration)
{
    struct Case {
        int kind;
        bool defined;
        bool enabled;
        int state;
    };
    // There are three groups: neither defined nor enabled, such as the telephone; defined but not
    // enabled, such as the fire amp; and both. The state is a separate matter: the alarm and the
    // two MSEL kinds start at 1, the others at 0.
    const Case cases[] = {
        {KIND_TELEPHONE, false, false, 0},   {KIND_INTERCOM, false, false, 0},  {KIND_PUBLIC_ADDRESS, false, false, 0},
        {KIND_GENERAL_IO, false, false, 0},  {KIND_FIRE_AMP, true, false, 0},   {KIND_HEADSET_SPLIT, true, false, 0},
        {KIND_FIRE_AMP_MSEL, true, false, 1}, {KIND_FIRE_AMP_APB, true, false, 0}, {KIND_ALARM, true, true, 1},
        {KIND_MSEL, true, true, 1},          {KIND_PATCH, true, true, 0},       {KIND_FIRE_AMP_UNSELECT, true, true, 0},
        {KIND_COMMON_TRANSMIT, true, true, 0}, {KIND_SUPERVISORY, true, true, 0}, {KIND_CHANNEL, false, false, 0},
    };
    for (const auto& c : cases) {
        const auto& record = Find<PageObjectDbase>(c.kind, 0);
        EXPECT_EQ(record.IsDefined(), c.defined) << c.kind;
        EXPECT_EQ(record.IsEnabled(), c.enabled) << c.kind;
        EXPECT_EQ(record.GetState(), c.state) << c.kind;
        EXPECT_EQ(record.GetViewCount(), 0) << c.kind;
    }
    EXPECT_EQ(Find<FBSupervisoryDbase>(KIND_SUPERVISORY, 0).GetDisplayValue(), 2);
}

TEST_F(RecordClassesTest, ClearingTheRunTimeStateResetsOnlyTheStatesThatAreRunTime)
{
    // kind, state before, state after
    const std::tuple<int, int, int> cases[] = {
        {KIND_PAGE_LIST, 3, 0}, {KIND_MANUAL_PAGE, 3, 0}, {KIND_PATCH, 3, 0},      {KIND_MSEL_TX, 3, 0},
        {KIND_MSEL, 3, 1},      {KIND_PP_APB, 3, 0},      {KIND_FIRE_AMP_MSEL, 3, 1}, {KIND_FIRE_AMP_APB, 3, 0},
        {KIND_PP_MSEL, 4, 0},   {KIND_INTERCOM, 2, 0},    {KIND_ALERT, 3, 3},      {KIND_RING, 3, 3},
        {KIND_ALARM, 0, 0},     {KIND_HEADSET_SPLIT, 3, 3}, {KIND_PUBLIC_ADDRESS, 3, 3}, {KIND_HOLD, 3, 3},
    };
    for (const auto& [kind, before, after] : cases) {
        auto& record = Find<PageObjectDbase>(kind, kind == KIND_MSEL_TX ? 1 : 0);
        record.SetState(before);
        record.ClearRuntimeState();
        EXPECT_EQ(record.GetState(), after) << kind;
    }
    // Only the state is run-time here: 5 goes back to 0, while the flag survives.
    auto& ppMsel = Find<FBPpMSelDbase>(KIND_PP_MSEL, 1);
    ppMsel.SetState(5);
    ppMsel.SetFlag(1);
    ppMsel.ClearRuntimeState();
    EXPECT_EQ(ppMsel.GetState(), 0);
    EXPECT_EQ(ppMsel.GetFlag(), 1);

    // The call director is the other way round: its state stays and its lamp code is cleared.
    auto& director = Find<CallDirDb>(KIND_CALL_DIRECTOR, 0);
    director.m_state = 2;
    director.m_lampCode = 7;
    director.ClearRuntimeState();
    EXPECT_EQ(director.m_state, 2);
    EXPECT_EQ(director.m_lampCode, 0);
}

TEST_F(RecordClassesTest, ResetsReturnRecordsToTheirConstructedState)
{
    auto& pa = Find<FBPublicAddressDbase>(KIND_PUBLIC_ADDRESS, 1);
    pa.SetDefined(true);
    pa.SetEnabled(true);
    pa.SetState(2);
    pa.AddView();
    // Besides asking once for the page objects to be removed, this resets the record itself,
    // including its view count. The count of defined records follows, since this was the only one
    // of its kind defined.
    pa.RemoveFromPages();
    EXPECT_EQ(services.log.Take(), (std::vector<std::string>{"RemovePageObjects(1, 120)"}));
    EXPECT_FALSE(pa.IsDefined());
    EXPECT_FALSE(pa.IsEnabled());
    EXPECT_EQ(pa.GetState(), 0);
    EXPECT_EQ(pa.GetViewCount(), 0);
    EXPECT_EQ(SysResDb_G.GetDefinedCount(KIND_PUBLIC_ADDRESS), 0);

    auto& io = Find<GeneralIOObjectDbase>(KIND_GENERAL_IO, 2047);
    io.SetDefined(true);
    io.m_type = 4;
    io.m_pointState2 = 1;
    io.m_subPointFlags[1] = 0;
    // The control number is kept in a global array beside the records, at the same index, so the
    // reset has to write there too. Its empty value is 0xFFFF, and the sub-point flags return to
    // 1, not 0.
    GeneralIOControlNumbers_G[2047] = 12;
    io.Reset();
    EXPECT_FALSE(io.IsDefined());
    EXPECT_EQ(io.m_type, 0);
    EXPECT_EQ(io.m_pointState2, 0);
    EXPECT_EQ(io.m_subPointFlags[1], 1);
    EXPECT_EQ(GeneralIOControlNumbers_G[2047], 0xFFFF);

    auto& amp = Find<FireAmpObjectDbase>(KIND_FIRE_AMP, 5);
    amp.SetEnabled(true);
    amp.m_status[3] = 9;
    // The reset goes back to what construction gives a fire amp: defined, but not enabled.
    amp.Reset();
    EXPECT_EQ(amp.m_status[3], 0);
    EXPECT_TRUE(amp.IsDefined());
    EXPECT_FALSE(amp.IsEnabled());

    auto& director = Find<CallDirDb>(KIND_CALL_DIRECTOR, 0);
    director.SetEnabled(false);
    director.m_line = 4;
    director.Reset();
    EXPECT_EQ(director.m_line, 0);
    EXPECT_FALSE(director.IsEnabled()) << "the call director's reset leaves the base alone";

    auto& alert = Find<PageObjectDbase>(KIND_ALERT, 0);
    alert.SetDefined(false);
    alert.Reset();
    EXPECT_TRUE(alert.IsDefined());
    EXPECT_TRUE(alert.IsEnabled());
}

TEST_F(RecordClassesTest, ATelephoneLineRingsOnItsTabAndForgetsItsCall)
{
    auto& line = Find<TelephoneObjectDbase>(KIND_TELEPHONE, 8);
    line.SetDefined(true);
    // A defined line in state 1 raises alert level 1 on its tab, but only while the global setting
    // is on.
    line.m_lineState = 1;
    line.m_callerIdText = "555 0100";
    line.m_dialledDigits = "911";
    line.m_lampCode = 5;
    line.m_otherConsoleValue1 = 2;
    line.m_lineOption = 3;
    line.m_secondOption = 4;
    CMiscVariables::m_bPhoneRingingOnTab = false;
    EXPECT_EQ(line.GetTabAlertLevel({}), 0) << "the setting is off";
    CMiscVariables::m_bPhoneRingingOnTab = true;
    EXPECT_EQ(line.GetTabAlertLevel({}), 1);

    // Clearing forgets the call: caller text, dialled digits, lamp code and second option. The
    // other console's value, the line option and the defined flag stay. The setting is still on,
    // so level 0 shows that the line no longer rings.
    line.ClearRuntimeState();
    EXPECT_EQ(line.GetTabAlertLevel({}), 0);
    EXPECT_EQ(line.m_callerIdText, "");
    EXPECT_EQ(line.m_dialledDigits, "");
    EXPECT_EQ(line.m_lampCode, 0);
    EXPECT_EQ(line.m_secondOption, 0);
    EXPECT_EQ(line.m_otherConsoleValue1, 2);
    EXPECT_EQ(line.m_lineOption, 3);
    EXPECT_TRUE(line.IsDefined());

    // The full reset also takes what clearing spared. The line option goes back to 1 rather than
    // 0.
    line.Reset();
    EXPECT_EQ(line.m_otherConsoleValue1, 0);
    EXPECT_EQ(line.m_lineOption, 1);
    EXPECT_FALSE(line.IsDefined());
}

TEST_F(RecordClassesTest, TheSupervisoryButtonRequestsOnceAndFollowsTheStatus)
{
    auto& button = Find<FBSupervisoryDbase>(KIND_SUPERVISORY, 0);
    struct Step {
        int event;
        int supervisor;
        int state;
        int value;
        std::vector<std::string> calls;
        bool sent;
    };
    // The main window is asked for on each event, even one that changes nothing. The page objects
    // are updated only when the display value changes.
    const std::vector<std::string> refresh = {"MainWindow()", "UpdatePageObjects(0, 155, 3, -1)"};
    const std::vector<std::string> quiet = {"MainWindow()"};
    // Each step starts from the state the one before it left, so the order matters. The display
    // value follows the request state: 0 shows 2, 1 shows 0, and 2 and 3 both show 1. Event 0
    // takes state 1 to 2; event 2 with supervisor 0 then sends the one frame and moves to 3. From
    // there event 0 and a status of 1 are ignored, and event 1 with supervisor 0 ends the request
    // in state 0. The last step shows event 1 taking state 2 back to 1.
    const Step steps[] = {
        {2, 0, 0, 2, quiet, false},  {2, 1, 1, 0, refresh, false}, {2, 0, 0, 2, refresh, false},
        {2, 1, 1, 0, refresh, false}, {0, 7, 2, 1, refresh, false}, {2, 0, 3, 1, quiet, true},
        {0, 0, 3, 1, quiet, false},  {1, 1, 3, 1, quiet, false},   {1, 0, 0, 2, refresh, false},
        {1, 1, 0, 2, quiet, false},  {2, 1, 1, 0, refresh, false}, {0, 1, 2, 1, refresh, false},
        {1, 1, 1, 0, refresh, false},
    };
    int number = 0;
    for (const auto& step : steps) {
        button.HandleEvent(step.event, step.supervisor);
        EXPECT_EQ(button.GetRequestState(), step.state) << "step " << number;
        EXPECT_EQ(button.GetDisplayValue(), step.value) << "step " << number;
        // Taking the log also empties it, so each step is compared with its own calls alone.
        EXPECT_EQ(services.log.Take(), step.calls) << "step " << number;
        const auto frames = link.Take();
        if (step.sent)
            EXPECT_EQ(frames, (std::vector<std::vector<std::uint8_t>>{{12, 0}})) << "step " << number;
        else
            EXPECT_TRUE(frames.empty()) << "step " << number;
        ++number;
    }

    // The steps ended in state 1 with value 0. With a main window, event 2 with supervisor 0 would
    // move to state 0 and event 0 to state 2; without one both events stop after asking for it.
    services.shell.mainWindowAnswer = nullptr;
    button.HandleEvent(2, 0);
    button.HandleEvent(0, 1);
    EXPECT_EQ(button.GetRequestState(), 1) << "without a main window nothing happens";
    EXPECT_EQ(button.GetDisplayValue(), 0);
    EXPECT_EQ(services.log.Take(), (std::vector<std::string>{"MainWindow()", "MainWindow()"}));
}

TEST_F(RecordClassesTest, KeypadLinesAreListedOnceAndOnlyUpToLine71)
{
    // All three kinds are read as the same class. The lookup casts without checking, so a kind
    // added here must have records of that class.
    for (int kind : {KIND_HOLD, KIND_FLASH, KIND_RELEASE}) {
        auto& button = Find<FBHoldDbase>(kind, 0);
        // The result is 0 for a line not listed before, otherwise its place counted from 1: 9
        // gives 1 and 4 gives 2. Lines keep the order in which they were added.
        EXPECT_EQ(button.AddKeypadLine(9), 0);
        EXPECT_EQ(button.AddKeypadLine(4), 0);
        EXPECT_EQ(button.AddKeypadLine(9), 1);
        EXPECT_EQ(button.AddKeypadLine(4), 2);
        EXPECT_EQ(button.AddKeypadLine(72), 0);
        EXPECT_EQ(button.GetKeypadLines(), (std::vector<std::uint8_t>{9, 4}));
        button.RemoveKeypadLine(9);
        EXPECT_EQ(button.GetKeypadLines(), (std::vector<std::uint8_t>{4}));
        // Removing a line that is out of range or not listed changes nothing.
        button.RemoveKeypadLine(80);
        button.RemoveKeypadLine(5);
        EXPECT_EQ(button.GetKeypadLines(), (std::vector<std::uint8_t>{4}));
        EXPECT_EQ(button.AddKeypadLine(71), 0);
    }
}

// The button is built directly, so this test needs neither the database nor the fixture.
TEST(PageButton, AnAssignedButtonIsNeverInState0)
{
    PageButtonDbase button(3, "Fire", KIND_PAGE_BUTTON, CATEGORY_PAGING, false);
    EXPECT_EQ(button.GetButtonState(), 0);
    button.SetAssigned(true);
    EXPECT_EQ(button.GetButtonState(), 1);
    button.SetButtonState(5);
    EXPECT_EQ(button.GetButtonState(), 5);
    // Unassigning keeps a state that was set, here 5. State 0 can be read only from an unassigned
    // button; an assigned one answers 1 instead.
    button.SetAssigned(false);
    EXPECT_EQ(button.GetButtonState(), 5);
    button.SetButtonState(0);
    EXPECT_EQ(button.GetButtonState(), 0);
    button.SetAssigned(true);
    button.SetButtonState(0);
    EXPECT_EQ(button.GetButtonState(), 1);
    button.SetButtonState(3);
    // Clearing takes state 3 away, but the button is still assigned and so reads 1. Unassigning it
    // then gives 0, unlike the 5 above, which outlived the same call.
    button.ClearRuntimeState();
    EXPECT_EQ(button.GetButtonState(), 1);
    button.SetAssigned(false);
    EXPECT_EQ(button.GetButtonState(), 0);
}

}  // namespace

}  // namespace record_classes_test
