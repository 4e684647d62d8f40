// The channel control under the operator's hands: selecting with a click or Enter, the commands of
// Transmit, Mute, Up and Down, the step rules behind Up and Down, the keyboard while a button is
// held, and the press lock-out.
#include "channel_view_fixture.h"

#include "console/channel/channel_steps.h"
#include "console/shell/main_frame.h"
#include "console/testing/recording_link.h"
#include "console/testing/recording_services.h"
#include "support/widgets/qtmessagetarget.h"
#include "testing/manual_clock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <functional>

namespace channel_view_input_test {

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace channel_steps;

// The state of something the site does not have. Stepping from it gives no value, and Up and Down
// then send nothing.
constexpr int kNone = 0xFFFF;
// The state of something whose value isn't known yet. Stepping from it gives the first value on
// offer in both directions: index 1, or the lowest bit set in a mask.
constexpr int kNotReported = 0xFFFE;

// Frequencies, private lines and talkgroups count from 1 and wrap at the count. Keys and
// encryption modes are bit numbers in a mask of what is available, and a step goes to the next set
// bit, wrapping as well: 0x0109 has bits 0, 3 and 8, so Up from 3 gives 8 and Up from 8 gives 0.
TEST(ChannelStepsTest, UpAndDownStepThroughWhatTheSiteOffers)
{
    const Direction up = Direction::kUp;
    const Direction down = Direction::kDown;
    const struct {
        const char* what;
        // Empty when there is no step to make, which differs from a step to 0, a valid key and
        // mode.
        std::optional<int> got;
        std::optional<int> expected;
    } cases[] = {
        {"frequency 1 of 3, up", StepIndex(1, 3, up), 2},
        {"frequency 1 of 3, down", StepIndex(1, 3, down), 3},
        {"frequency 5 of 5, up", StepIndex(5, 5, up), 1},
        {"frequency 5 of 5, down", StepIndex(5, 5, down), 4},
        {"frequency not reported, up", StepIndex(kNotReported, 3, up), 1},
        {"frequency not reported, down", StepIndex(kNotReported, 3, down), 1},
        {"no frequency", StepIndex(kNone, 3, up), std::nullopt},
        {"frequency beyond the count, down", StepIndex(7, 3, down), 3},
        {"private line 4 of 4, up", StepIndex(4, 4, up), 1},
        {"private line 4 of 4, down", StepIndex(4, 4, down), 3},
        {"talkgroup 6 of 6, up", StepTalkgroup(6, 6, up), 1},
        {"talkgroup 6 of 6, down", StepTalkgroup(6, 6, down), 5},
        {"talkgroup 1 of 6, down", StepTalkgroup(1, 6, down), 6},
        {"talkgroup 0, up", StepTalkgroup(0, 6, up), 1},
        {"talkgroup 0, down", StepTalkgroup(0, 6, down), 1},
        {"talkgroup not reported", StepTalkgroup(kNotReported, 6, down), 1},
        {"no talkgroups", StepTalkgroup(2, 0, up), std::nullopt},
        {"no talkgroup", StepTalkgroup(kNone, 6, up), std::nullopt},
        {"key 3 of 0x0109, up", StepKey(3, 0x0109, up), 8},
        {"key 3 of 0x0109, down", StepKey(3, 0x0109, down), 0},
        {"key 8 of 0x0109, up", StepKey(8, 0x0109, up), 0},
        {"key 0 of 0x0109, down", StepKey(0, 0x0109, down), 8},
        {"key not reported", StepKey(kNotReported, 0x0109, down), 0},
        {"key 4 of 0x0014, up", StepKey(4, 0x0014, up), 2},
        {"key 4 of 0x0014, down", StepKey(4, 0x0014, down), 2},
        {"no key", StepKey(kNone, 0x0109, up), std::nullopt},
        {"no key available, up", StepKey(3, 0, up), std::nullopt},
        {"no key available, not reported", StepKey(kNotReported, 0, down), std::nullopt},
        {"Analog of all, up", StepEncryptionMode(0, 7, up), 1},
        {"Analog of all, down", StepEncryptionMode(0, 7, down), 2},
        {"Coded of all, up", StepEncryptionMode(2, 7, up), 0},
        {"not reported, Clear and Coded", StepEncryptionMode(kNotReported, 6, up), 1},
        {"Clear alone", StepEncryptionMode(1, 2, up), 1},
        {"Clear alone, down", StepEncryptionMode(1, 2, down), 1},
        {"Clear of Clear and Coded, up", StepEncryptionMode(1, 6, up), 2},
        {"Clear of Clear and Coded, down", StepEncryptionMode(1, 6, down), 2},
        {"a mode above Coded", StepEncryptionMode(5, 6, up), 0},
        {"no mode offered", StepEncryptionMode(kNotReported, 0, up), std::nullopt},
        {"no mode", StepEncryptionMode(kNone, 7, up), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
    // Volume does not wrap: it stays at 15 going up and at 0 going down.
    EXPECT_EQ(StepVolume(7, up), 8);
    EXPECT_EQ(StepVolume(15, up), 15);
    EXPECT_EQ(StepVolume(0, down), 0);
    EXPECT_EQ(StepVolume(7, down), 6);
}

// Channel 9, controllable and shown in an active window, with the press clock in the test's hands.
// Messages are read back through Sent, and the button helpers process pending events, so a check
// can directly follow a press or release.
class ChannelInputTest : public ChannelViewTest {
protected:
    ChannelInputTest()
    {
        // The lock times are measured on this clock, so a test moves time forward without waiting.
        // It is a global pointer to a member and is taken back in the destructor.
        gen_cbutton::SetPressClock(&clock);
        window.resize(400, 400);
        Controllable(9);
        view = Shown(9, 0, false);
        // Qt gives a widget the keyboard focus only in an active window, and the focus tests below
        // depend on that.
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        // Drops whatever was sent during the setup.
        link.Take();
    }
    ~ChannelInputTest() override
    {
        // A test that ends early can leave a button held or the shortage set. Both are globals and
        // would change how the next test's presses are treated.
        HeldButtonType_G = 0;
        OutOfResources_G = 0;
        page.DeleteAllPageObjects();
        gen_cbutton::SetPressClock(nullptr);
    }

    // Messages posted to the control arrive when events are processed, not at the call that posts
    // them.
    static void Pump() { QCoreApplication::processEvents(); }

    // The payloads of the messages of that code sent since the last look.
    std::vector<Bytes> Sent(std::uint8_t code = 42)
    {
        // Each call empties the link, including frames of other codes, so a message can be seen
        // once. The payload starts at the third byte.
        std::vector<Bytes> payloads;
        for (const Bytes& frame : link.Take()) {
            if (!frame.empty() && frame[0] == code)
                payloads.emplace_back(frame.begin() + 2, frame.end());
        }
        return payloads;
    }

    // The point is in the button's coordinates. The widget must be one of the control's buttons,
    // because the cast is not checked.
    static QPoint Inside(const QWidget& button)
    {
        return static_cast<const View::ChannelUniButton&>(button).Region().boundingRect().center();
    }
    static void Press(QWidget* button)
    {
        QTest::mousePress(button, Qt::LeftButton, {}, Inside(*button));
        Pump();
    }
    static void Release(QWidget* button)
    {
        QTest::mouseRelease(button, Qt::LeftButton, {}, Inside(*button));
        Pump();
    }
    // A click after every lock has opened.
    void Click(QWidget* button)
    {
        // Longer than the lock times tested below, so a click is never refused because of an
        // earlier one. Press alone does not move the clock.
        clock.Advance(1000);
        Press(button);
        Release(button);
    }
    // Sends the event straight to the given widget, whichever has the focus. Of the keys, just
    // Space carries a text.
    static void Key(QWidget* to, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = {}, bool repeat = false)
    {
        QKeyEvent event(type, key, modifiers, key == Qt::Key_Space ? QStringLiteral(" ") : QString(), repeat);
        QApplication::sendEvent(to, &event);
        Pump();
    }

    // The window is declared before the loan, so the loan ends first and the page is taken back
    // before the window is destroyed.
    QWidget window;
    Lent lent{page, window};
    test_util::ManualClock clock;
    RecordingMsgLink link;
    View* view = nullptr;
};

TEST_F(ChannelInputTest, AClickOnTheTextAreaOrEnterSelectsAndAClickBelowItDoesNot)
{
    // This point lies in the text area; the one at a height of 75 further on lies below it.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(60, 20));
    // The second byte of the payload is the channel, here 9.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{2, 9}}));
    EXPECT_FALSE(view->PopupRequest());
    Key(view, QEvent::KeyPress, Qt::Key_Return);
    Key(view, QEvent::KeyPress, Qt::Key_Return, {}, true);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{2, 9}})) << "an auto-repeated Enter does nothing";
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(60, 75));
    EXPECT_TRUE(view->PopupRequest()) << "below the text area the popup is asked for";
    EXPECT_EQ(Sent(), std::vector<Bytes>{});
    Key(view, QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(view->PopupRequest());
    EXPECT_EQ(Sent(), std::vector<Bytes>{});

    // Without access the channel can't be controlled: neither the click nor Enter selects, and
    // Transmit stays silent as well.
    Channel(9).m_accessible = 0;
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(60, 20));
    Key(view, QEvent::KeyPress, Qt::Key_Return);
    Click(view->TransmitButton());
    EXPECT_EQ(Sent(), std::vector<Bytes>{}) << "a channel that cannot be controlled";
}

TEST_F(ChannelInputTest, UpAndDownSendTheStepOfTheChannelsMode)
{
    using Set = std::function<void(ChannelObjectDbase::Interface&)>;
    const struct {
        const char* what;
        int mode;
        // Sets just the fields it names; the others keep what an earlier row left. "key 8 of
        // 0x0109" takes its mask from the row above, and "talkgroup 0" its count of 6. Moving a
        // row can therefore change what it tests.
        Set set;
        // Talkgroup steps travel under code 75, the other commands in this table under 42.
        std::uint8_t code;
        std::vector<Bytes> up;
        std::vector<Bytes> down;
    } cases[] = {
        {"frequency 1 of 3", 4, [](auto& s) { s.m_frequencyCount = 3, s.m_frequency = 1; }, 42, {{4, 9, 2, 2}}, {{4, 9, 2, 3}}},
        {"frequency not reported", 4, [](auto& s) { s.m_frequency = kNotReported; }, 42, {{4, 9, 2, 1}}, {{4, 9, 2, 1}}},
        {"no frequency", 4, [](auto& s) { s.m_frequency = kNone; }, 42, {}, {}},
        {"private line 4 of 4", 5, [](auto& s) { s.m_privateLineCount = 4, s.m_privateLine = 4; }, 42, {{6, 9, 1}}, {{6, 9, 3}}},
        {"talkgroup 6 of 6", 9, [](auto& s) { s.m_talkgroupCount = 6, s.m_talkgroup = 6; }, 75, {{0, 0, 9, 0, 0, 1}},
         {{0, 0, 9, 0, 0, 5}}},
        {"talkgroup 0", 9, [](auto& s) { s.m_talkgroup = 0; }, 75, {{0, 0, 9, 0, 0, 1}}, {{0, 0, 9, 0, 0, 1}}},
        {"no talkgroups", 9, [](auto& s) { s.m_talkgroupCount = 0, s.m_talkgroup = 3; }, 75, {}, {}},
        {"key 3 of 0x0109", 7, [](auto& s) { s.m_keyMask = 0x0109, s.m_keySelected = 3; }, 42, {{17, 9, 8}}, {{17, 9, 0}}},
        {"key 8 of 0x0109", 7, [](auto& s) { s.m_keySelected = 8; }, 42, {{17, 9, 0}}, {{17, 9, 3}}},
        {"key not reported", 7, [](auto& s) { s.m_keySelected = kNotReported; }, 42, {{17, 9, 0}}, {{17, 9, 0}}},
        {"no key available", 7, [](auto& s) { s.m_keyMask = 0, s.m_keySelected = 3; }, 42, {}, {}},
        {"Analog of all", 8, [](auto& s) { s.m_encryptionModeMask = 7, s.m_digitalEncryptionMode = 0; }, 42, {{14, 9, 1}},
         {{14, 9, 2}}},
        {"not reported, Clear and Coded", 8, [](auto& s) { s.m_encryptionModeMask = 6, s.m_digitalEncryptionMode = kNotReported; },
         42, {{14, 9, 1}}, {{14, 9, 1}}},
        {"Clear alone", 8, [](auto& s) { s.m_encryptionModeMask = 2, s.m_digitalEncryptionMode = 1; }, 42, {{14, 9, 1}},
         {{14, 9, 1}}},
        {"no mode offered", 8, [](auto& s) { s.m_encryptionModeMask = 0, s.m_digitalEncryptionMode = kNotReported; }, 42, {},
         {}},
        {"scroll keys", 6, [](auto&) {}, 42, {{12, 9, 20, 1}, {12, 9, 20, 0}}, {{12, 9, 21, 1}, {12, 9, 21, 0}}},
        {"no step in mode 2", 2, [](auto&) {}, 42, {}, {}},
    };
    for (const auto& c : cases) {
        Site(9).m_upDownMode = c.mode;
        c.set(Site(9));
        // The control follows the changed record after an update, so this comes before its buttons
        // are fetched.
        view->Update(255);
        // The buttons exist in each mode of the table, also in mode 2, where pressing them sends
        // nothing.
        ASSERT_NE(view->UpButton(), nullptr) << c.what;
        link.Take();
        Click(view->UpButton());
        EXPECT_EQ(Sent(c.code), c.up) << c.what << ", Up";
        // Down starts from the same state as Up did, since sending a request does not change the
        // site's record. From frequency 1 of 3, Up asks for 2 and Down for 3, the wrapped value,
        // not for 1.
        Click(view->DownButton());
        EXPECT_EQ(Sent(c.code), c.down) << c.what << ", Down";
    }

    // The scroll key goes down with the press and up with the release.
    Site(9).m_upDownMode = 6;
    view->Update(255);
    clock.Advance(1000);
    Press(view->UpButton());
    // Pressing and releasing separately shows which half of the click sends which message; the
    // table sees both at once.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{12, 9, 20, 1}}));
    Release(view->UpButton());
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{12, 9, 20, 0}}));
}

TEST_F(ChannelInputTest, VolumeStepsStopAtTheEndsAndTellTheViews)
{
    RecordingServices services;
    Site(9).m_upDownMode = 1;
    view->Update(255);
    Channel(9).m_volume = 7;
    // Cleared after the update, so a refresh found in the log comes from the click.
    services.log.Clear();
    link.Take();
    Click(view->UpButton());
    EXPECT_EQ(Channel(9).m_volume, 8);
    const auto& calls = services.log.Calls();
    // Searched for and not compared as a whole list, so other calls may stand beside it.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "UpdatePageObjects(9, 100, 16, -1)"), calls.end());
    EXPECT_FALSE(link.Take().empty()) << "the volume request went";
    // At the upper end the click leaves 15 in place; 0 is tried with Down in the same way.
    Channel(9).m_volume = 15;
    Click(view->UpButton());
    EXPECT_EQ(Channel(9).m_volume, 15);
    Channel(9).m_volume = 0;
    Click(view->DownButton());
    EXPECT_EQ(Channel(9).m_volume, 0);
}

TEST_F(ChannelInputTest, TransmitAndMuteSendTheirCommands)
{
    Press(view->TransmitButton());
    // The last byte is 1 for the press and 0 for the release, so a transmission lasts as long as
    // the button is held.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0, 9, 1}}));
    EXPECT_EQ(view->PressedButton(), View::kTransmitId);
    EXPECT_EQ(HeldButtonType_G, kPressKindMouse);
    Release(view->TransmitButton());
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0, 9, 0}}));
    EXPECT_EQ(view->PressedButton(), 0);
    EXPECT_EQ(HeldButtonType_G, 0);

    Click(view->MuteButton());
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{1, 9}})) << "Mute toggles on the release";

    // A release the control did not see pressed sends nothing.
    QtMessageTarget::PostTo(view, WM_USER_CHILDBTNUP, View::kMuteId, 0);
    QtMessageTarget::PostTo(view, WM_USER_CHILDBTNUP, View::kTransmitId, 0);
    Pump();
    EXPECT_EQ(Sent(), std::vector<Bytes>{});

    Controllable(9, INTERFACE_MOBILE);
    // Transmit was released earlier in this test and is locked for a time; without the advance
    // this press could be refused.
    clock.Advance(1000);
    Press(view->TransmitButton());
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{12, 9, 22, 1}})) << "a mobile radio keys with its control-head key";
    Release(view->TransmitButton());
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{12, 9, 22, 0}}));
}

TEST_F(ChannelInputTest, AHeldTransmitKeepsOtherKeysAwayAndLetsGoWhenItLosesTheFocus)
{
    View::ChannelUniButton* transmit = view->TransmitButton();
    // Held with the mouse: Enter is swallowed.
    Press(transmit);
    Key(view, QEvent::KeyPress, Qt::Key_Return);
    Key(transmit, QEvent::KeyPress, Qt::Key_Return);
    // Enter went to the control and to the button, and neither added a message to the one from the
    // press.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0, 9, 1}})) << "no select while held";
    Release(transmit);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0, 9, 0}}));

    // Held with Space on the focused button: once through auto-repeat, a mouse release swallowed.
    clock.Advance(1000);
    transmit->setFocus();
    Pump();
    ASSERT_TRUE(transmit->hasFocus());
    Key(transmit, QEvent::KeyPress, Qt::Key_Space);
    for (int repeat = 0; repeat < 3; ++repeat)
        Key(transmit, QEvent::KeyPress, Qt::Key_Space, {}, true);
    // Three auto-repeated presses follow the first, yet a single start is sent.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0, 9, 1}}));
    EXPECT_EQ(HeldButtonType_G, kPressKindKeyboard);
    EXPECT_TRUE(transmit->isDown()) << "looks pressed";
    // The button is held by the keyboard, so a mouse release must not end the transmission.
    // Neither must an auto-repeated key release; the real one below does.
    Release(transmit);
    Key(transmit, QEvent::KeyRelease, Qt::Key_Space, {}, true);
    EXPECT_EQ(Sent(), std::vector<Bytes>{}) << "the mouse's release and Space's auto-repeat are swallowed";
    Key(transmit, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0, 9, 0}}));
    EXPECT_FALSE(transmit->isDown());
    EXPECT_EQ(HeldButtonType_G, 0);

    // The focus taken from a held Transmit ends the transmission.
    clock.Advance(1000);
    Key(transmit, QEvent::KeyPress, Qt::Key_Space);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0, 9, 1}}));
    // Moving the focus is all that happens here. No key release is sent, yet the end of the
    // transmission must go out, or the channel would keep transmitting.
    view->MuteButton()->setFocus();
    Pump();
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0, 9, 0}}));
    EXPECT_EQ(view->PressedButton(), 0);
    EXPECT_EQ(HeldButtonType_G, 0);

    // Space where no button has the focus is left alone.
    view->setFocus();
    Pump();
    Key(view, QEvent::KeyPress, Qt::Key_Space);
    EXPECT_EQ(Sent(), std::vector<Bytes>{});
}

TEST_F(ChannelInputTest, ReleasedButtonsAreLockedForTheirTimes)
{
    View* other = Shown(10, 0, false);
    Controllable(10);
    // Tells whether a press was accepted: either it sent something or a button now counts as held.
    // The messages of the release are dropped too, so the next call starts with an empty link.
    const auto pressed = [this](QWidget* button, int after) {
        clock.Advance(after);
        Press(button);
        const bool taken = !Sent().empty() || HeldButtonType_G != 0;
        Release(button);
        Sent();
        return taken;
    };
    Click(view->TransmitButton());
    Sent();
    EXPECT_FALSE(pressed(view->TransmitButton(), 250)) << "Transmit 250 ms after its release";
    // 250 ms and another 100 ms make 350 ms since the accepted release. The refused press in
    // between must not start the lock again, or this one would come just 100 ms into it.
    EXPECT_TRUE(pressed(view->TransmitButton(), 100)) << "and at 350 ms";
    // The press accepted at 350 ms was released again, which starts a new lock. 100 ms later it
    // also holds for channel 10's control.
    EXPECT_FALSE(pressed(other->TransmitButton(), 100)) << "another control's Transmit shares the lock";

    Click(view->MuteButton());
    Sent();
    // Mute sends on its release, so the check comes after both halves of the click. 150 ms is
    // refused; 100 ms more make 250 ms, and the click is taken.
    clock.Advance(150);
    Press(view->MuteButton());
    Release(view->MuteButton());
    EXPECT_EQ(Sent(), std::vector<Bytes>{}) << "Mute 150 ms after its release";
    clock.Advance(100);
    Press(view->MuteButton());
    Release(view->MuteButton());
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{1, 9}})) << "and at 250 ms";
}

TEST_F(ChannelInputTest, ShortOfResourcesAClickActsOnItsReleaseWithoutDragging)
{
    OutOfResources_G = 1;
    // With no widget focused beforehand, the focus found at the end must come from the press.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(60, 20));
    // A move with the left button held, 30 pixels right and down from the press.
    QMouseEvent move(QEvent::MouseMove, QPointF(90, 50), view->mapToGlobal(QPointF(90, 50)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    // Neither the press nor the move has selected the channel so far.
    EXPECT_EQ(Sent(), std::vector<Bytes>{});
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(90, 50));
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{2, 9}})) << "once, at the release";
    EXPECT_TRUE(view->isAncestorOf(QApplication::focusWidget())) << "the press took the focus, which goes on to Transmit";
}

}  // namespace

}  // namespace channel_view_input_test
