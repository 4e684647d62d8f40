// The features window of a channel: where it opens, how its rows stack, its volume slider, how it
// closes and tells its owner, and the channel control that opens it, forgets it and reopens it.
#include "channel_features_fixture.h"

#include "console/channel/channel_control_provider.h"
#include "console/channel/channel_features_dlg.h"
#include "console/channel/popup_placement.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/shell/help_request.h"
#include "console/testing/recording_link.h"
#include "console/testing/recording_services.h"
#include "support/widgets/buttonst.h"
#include "support/widgets/qtmessagetarget.h"
#include "testing/eventually.h"
#include "testing/log_capture.h"
#include "testing/manual_clock.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QSlider>
#include <QTest>

namespace channel_features_dlg_test {

namespace {

// Each case gives a position to place the popup at, the place of the owning control and the
// first-opening flag. FitToMonitor() takes the flag by reference and may clear it. With a popup
// 200 wide on a 1920 wide work area, x 1860 would end at 2060, so the first case goes to the
// control's left, 1700 - 200 = 1500, and clears the flag. In the second case even 1950 - 200 =
// 1750 would end at 1950, so the popup is pushed back to 1920 - 200 = 1720 and the flag stays set.
TEST(FitToMonitorTest, APopupStaysInsideTheWorkAreaAndFirstOpensBesideItsControl)
{
    const QRect work(0, 0, 1920, 1040);
    const QRect popup(0, 0, 200, 300);
    const struct {
        const char* what;
        QPoint remembered;
        QPoint owner;
        bool first;
        QPoint expected;
        bool firstAfter;
    } cases[] = {
        {"first, beside a control near the right edge", {1860, 100}, {1700, 100}, true, {1500, 100}, false},
        {"first, beside a control off the right edge", {2110, 100}, {1950, 100}, true, {1720, 100}, true},
        {"remembered low and right", {1800, 900}, {}, false, {1720, 740}, false},
        {"remembered above and left", {-50, -20}, {}, false, {0, 0}, false},
        {"remembered inside", {300, 200}, {}, false, {300, 200}, false},
    };
    for (const auto& c : cases) {
        // A copy, because the call may change the flag and the table is const.
        bool first = c.first;
        const QRect placed = FitToMonitor(popup, c.remembered, c.owner, first, work);
        EXPECT_EQ(placed.topLeft(), c.expected) << c.what;
        // The popup is moved but never resized to make it fit.
        EXPECT_EQ(placed.size(), popup.size()) << c.what;
        EXPECT_EQ(first, c.firstAfter) << c.what;
    }
}

// Positions are computed from the slider's lower edge rather than written as fixed numbers, so the
// test holds whatever height the part above the rows has.
TEST_F(FeaturesTest, TheRowsStackUnderTheSliderWithTheirSeparators)
{
    ChannelObjectDbase& channel = Channel(12);
    channel.m_recentUnitIds.add("1001", "Car 1");
    auto& site = Site(12);
    // Two mask bits are set but four rows are expected below, so rows and mask bits do not match
    // one to one.
    site.m_menuItemMask = 0x81;  // display size, repeat disable
    site.m_repeatDisable = 0;
    site.m_frequency = 0xFFFF;
    auto features = Open();
    // The channel's name comes from TitleText(), while Qt's own window title stays empty.
    EXPECT_EQ(features->windowTitle(), QString());
    EXPECT_EQ(features->TitleText(), QString::fromStdString(channel.GetName()));
    // QRect::bottom() is the last pixel inside the rectangle, so + 1 gives the first one below the
    // slider, and 6 is the gap to the first row.
    const int y0 = features->VolumeSlider()->geometry().bottom() + 1 + 6;
    const int rows[] = {0, 1, 8, 66};
    // Rows are 38 apart: a medium row's height of 32 and a gap of 6.
    const int tops[] = {y0, y0 + 38, y0 + 76, y0 + 114};
    for (std::size_t at = 0; at < std::size(rows); ++at) {
        CButtonST* button = features->FeatureButton(rows[at]);
        ASSERT_NE(button, nullptr) << rows[at];
        EXPECT_EQ(button->y(), tops[at]) << rows[at];
        EXPECT_EQ(button->height(), 32) << "medium rows";
    }
    for (int absent : {2, 3, 9, 69})
        EXPECT_EQ(features->FeatureButton(absent), nullptr) << absent;
    std::vector<ChannelFeaturesDlg::SeparatorData> rowSeparators;
    for (const auto& separator : features->Separators()) {
        // Separators above the first row's own line belong to the upper part of the window and are
        // left out of the comparison.
        if (separator.y >= y0 - 4)
            rowSeparators.push_back(separator);
    }
    // Each line lies 4 pixels above its row, for example y0 + 38 - 4 = y0 + 34. The first has 0 as
    // its second value and those between rows have 1.
    EXPECT_EQ(rowSeparators, (std::vector<ChannelFeaturesDlg::SeparatorData>{
                                 {y0 - 4, 0}, {y0 + 34, 1}, {y0 + 72, 1}, {y0 + 110, 1}}));
    // The window ends 3 pixels beyond the last row, and its title buttons sit at its top right.
    const CButtonST* patch = features->FeatureButton(66);
    EXPECT_EQ(features->height(), patch->geometry().bottom() + 1 + 3);
    EXPECT_EQ(features->width(), patch->geometry().right() + 1 + 3);
    ASSERT_NE(features->FeatureButton(67), nullptr);
    // The button is 27 pixels square and ends 3 pixels before the window's right edge. Button 68
    // touches it on the left.
    EXPECT_EQ(features->FeatureButton(67)->geometry(), QRect(features->width() - 3 - 27, 0, 27, 27));
    EXPECT_EQ(features->FeatureButton(68)->geometry().right() + 1, features->FeatureButton(67)->x());
    EXPECT_EQ(features->VolumeSlider()->geometry().right() + 1, features->width() - 8);
    EXPECT_TRUE(features->VolumeSlider()->hasFocus());
}

TEST_F(FeaturesTest, TheSliderSendsOneLevelPerDragOrKeyAndFollowsTheChannel)
{
    // Set before the window opens, so that the slider has to take its starting value from the
    // channel.
    Channel(12).m_volume = 3;
    auto features = Open();
    QSlider* slider = features->VolumeSlider();
    EXPECT_EQ(slider->value(), 3);
    EXPECT_EQ(features->VolumeText(), "3");
    // Drops whatever opening the window sent. VolumeRequests() counts every non-empty frame since
    // the last Take(), not volume messages alone, so leftovers would spoil the counts below.
    link.Take();

    slider->setSliderDown(true);
    // Seven positions are passed while the thumb is down. Sending on each change would give seven
    // messages instead of the one expected at release.
    for (int level = 4; level <= 10; ++level)
        slider->setSliderPosition(level);
    EXPECT_EQ(features->VolumeText(), "10") << "the number follows the thumb";
    EXPECT_EQ(VolumeRequests(), 0) << "nothing while the thumb moves";
    slider->setSliderDown(false);
    EXPECT_EQ(Channel(12).m_volume, 10);
    EXPECT_EQ(VolumeRequests(), 1) << "one level at the thumb's release";

    // No thumb is held during a key press, so the step from 10 to 11 goes out at once.
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(Channel(12).m_volume, 11);
    EXPECT_EQ(VolumeRequests(), 1);

    Channel(12).m_volume = 5;
    // QSlider emits valueChanged for a value set by code as well, so the window must tell its own
    // update from the operator's or it would echo the level to the channel.
    features->UpdateVolume();
    EXPECT_EQ(slider->value(), 5);
    EXPECT_EQ(features->VolumeText(), "5");
    EXPECT_EQ(VolumeRequests(), 0) << "the channel's own level is not sent back";
}

TEST_F(FeaturesTest, ClosingTellsTheOwnerItsFlagsAndPlace)
{
    // The keypad button, 69, needs this interface type; the fixture's default channel has no such
    // button in the row test above.
    Controllable(12, INTERFACE_TRUNKED_DIGITAL);
    auto features = Open();
    CButtonST* keypad = features->FeatureButton(69);
    ASSERT_NE(keypad, nullptr);
    features->move(1500, 100);
    QTest::mouseClick(keypad, Qt::LeftButton);
    ASSERT_TRUE(Closed());
    // The low part is channel 12, and 0x10000 is added because the keypad button did the closing.
    // Escape further down reports the plain 12.
    EXPECT_EQ(owner.closed[0].flags, 0x1000Cu);
    // The top is in the high 16 bits and the left in the low 16 bits: 0x0064 is 100 and 0x05DC is
    // 1500.
    EXPECT_EQ(owner.closed[0].position, 0x006405DC);
    EXPECT_EQ(features->CloseFlags(), 0);
    EXPECT_TRUE(features->isHidden());

    auto second = Open();
    second->move(-8, 40);
    QTest::keyClick(second.get(), Qt::Key_Return);
    // The close report is a posted message, so events must run before its absence proves anything.
    Pump();
    EXPECT_EQ(owner.closed.size(), 1u) << "Enter does nothing";
    QTest::keyClick(second.get(), Qt::Key_Escape);
    // The owner's list still holds the first window's report, hence the wait for two.
    ASSERT_TRUE(Closed(2));
    EXPECT_EQ(owner.closed[1].flags, 12u);
    EXPECT_EQ(owner.closed[1].position, 0x0028FFF8) << "left -8 and top 40 as signed 16-bit values";
}

TEST_F(FeaturesTest, DeactivatedWhileARowIsHeldItClosesWhenThatRowLetsGo)
{
    window.show();
    auto& site = Site(12);
    site.m_menuItemMask = 0x800;  // auxiliary I/O 1
    Channel(12).m_aux1State = 0;
    auto features = Open();
    features->activateWindow();
    // Qt delivers focus changes only in its active window, and activateWindow() is just a request
    // to the window system.
    QApplication::setActiveWindow(features.get());
    CButtonST* aux = features->FeatureButton(51);
    ASSERT_NE(aux, nullptr);
    // Pressed without a release, so the row stays held through the deactivation below.
    QTest::mousePress(aux, Qt::LeftButton);
    Pump();
    // HeldButton() does not return the row number 51 used to look the button up; 0 means that
    // nothing is held.
    EXPECT_EQ(features->HeldButton(), 1412);
    EXPECT_EQ(features->PressSource(), kPressKindMouse);

    QEvent deactivate(QEvent::WindowDeactivate);
    // Sent directly, so the test does not depend on the window system taking the activation away.
    QApplication::sendEvent(features.get(), &deactivate);
    Pump();
    EXPECT_TRUE(features->IsClosePending());
    EXPECT_TRUE(owner.closed.empty()) << "not while the row is held";

    // The row must have the focus before it can lose it. The mouse button is never released, so
    // the loss of focus alone ends the hold and lets the pending close go on.
    aux->setFocus();
    features->VolumeSlider()->setFocus();  // the held row loses the focus
    ASSERT_TRUE(Closed());
    EXPECT_EQ(features->HeldButton(), 0);
}

TEST_F(FeaturesTest, HelpUnknownSignallingAndAMissingChannel)
{
    RecordingServices services;
    CallLog targetLog;
    class Target : public platform::MessageTarget {
    public:
        explicit Target(CallLog& log) : m_log(log) {}
        bool Post(std::uint32_t id, platform::WPARAM wparam, platform::LPARAM lparam) override
        {
            m_log.Record("Post", id, wparam, lparam);
            return true;
        }

    private:
        CallLog& m_log;
    } mainWindow(targetLog);
    // Locals are destroyed in reverse order, so the windows opened below go before this target and
    // can still post to it while they close.
    services.shell.mainWindowAnswer = &mainWindow;

    auto features = Open();
    QTest::keyClick(features.get(), Qt::Key_F1);
    EXPECT_EQ(targetLog.Take(), (std::vector<std::string>{"Post(" + std::to_string(WM_USER_SHOW_HELP) + ", 95, 0)"}));

    // The type is changed before the second window is opened, as the message is expected from the
    // opening itself. The log was emptied by the Take() above, so exactly one post must follow.
    Site(12).m_interfaceType = 7;
    auto unknown = Open();
    EXPECT_EQ(targetLog.Take(), (std::vector<std::string>{"Post(" + std::to_string(WM_USER_MESSAGEBOX) + ", 0, 392)"}));
    EXPECT_NE(unknown->FeatureButton(67), nullptr) << "the common features remain";

    test_util::LogCapture log;
    // The capture has to exist first, because the constructor already logs the null channel.
    // Create() then fails without making any controls.
    ChannelFeaturesDlg none(nullptr, QPoint(), QPoint(), false, &owner);
    EXPECT_TRUE(log.contains("pChanDb"));
    EXPECT_FALSE(none.Create(ChannelFeaturesDlg::IDD, &owner));
    EXPECT_EQ(none.VolumeSlider(), nullptr) << "nothing made";
}

TEST_F(ControlPopupTest, TheFirstPopupOpensBesideTheControlAndTheNextWhereItWasLeft)
{
    ChannelFeaturesDlg* features = OpenFrom(three);
    ASSERT_NE(features, nullptr);
    EXPECT_TRUE(features->isVisible());
    EXPECT_EQ(features->TitleText(), QString::fromStdString(Channel(3).GetName()));
    EXPECT_EQ(features->pos(), three->mapToGlobal(QPoint(three->width(), 0))) << "at the control's top right";
    EXPECT_TRUE(features->IsFirstPlacement());

    ASSERT_TRUE(CloseAt(three, QPoint(-8, 40)));
    EXPECT_EQ(three->FeaturesWindow(), nullptr);
    // The control keeps the place as reported, even off the screen. Only the next opening corrects
    // it, from -8 to 0.
    EXPECT_EQ(three->OwnPopupPosition(), QPoint(-8, 40));
    features = OpenFrom(three);
    ASSERT_NE(features, nullptr);
    EXPECT_EQ(features->pos(), QPoint(0, 40)) << "kept inside the screen";
    ASSERT_TRUE(CloseAt(three, QPoint(30, 40)));

    // One place for every channel's popup.
    CMiscVariables::m_bUniqueChanDlgLocation = true;
    ASSERT_NE(OpenFrom(three), nullptr);
    ASSERT_TRUE(CloseAt(three, QPoint(400, 300)));
    // Channel 5 has not had a popup yet, so (400, 300) can only come from the place shared with
    // channel 3.
    features = OpenFrom(five);
    ASSERT_NE(features, nullptr);
    EXPECT_EQ(features->pos(), QPoint(400, 300));
    ASSERT_TRUE(CloseAt(five, QPoint(400, 300)));
    ChannelControlProvider provider;
    provider.ForgetPopupPosition();  // a configuration load
    // The popup was last left at (400, 300), yet it opens beside its control again, because the
    // shared place was forgotten.
    features = OpenFrom(five);
    ASSERT_NE(features, nullptr);
    EXPECT_EQ(features->pos(), five->mapToGlobal(QPoint(five->width(), 0)));
}

TEST_F(ControlPopupTest, ClosingFlagsAndUpdatesReachTheControlAndItsPopup)
{
    ChannelFeaturesDlg* features = OpenFrom(three);
    ASSERT_NE(features, nullptr);
    Channel(3).m_volume = 6;
    three->Update(16);
    EXPECT_EQ(features->VolumeSlider()->value(), 6) << "the control hands the volume on";

    // Update kind 59 closes the popup and opens it again.
    QObject::connect(features, &QObject::destroyed, [&features] { features = nullptr; });
    three->Update(59);
    // Waits for the old window's destruction, which clears the local pointer through the
    // connection above. Comparing addresses would prove less, since a new window may reuse a freed
    // one.
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return features == nullptr;
    }));
    ASSERT_NE(three->FeaturesWindow(), nullptr) << "reopened";
    EXPECT_TRUE(three->FeaturesWindow()->isVisible());

    // A private-call request asks for that keypad next.
    Channel(3).m_accessible = 0;  // so that nothing reopens and the kind can be seen
    QtMessageTarget::PostTo(three, WM_USER_POPUP_CLOSED, kPopupPrivateCall | 3, 0);
    Pump();
    EXPECT_EQ(three->FeaturesWindow(), nullptr);
    // The kind asked for stays recorded although no popup could open.
    EXPECT_EQ(Channel(3).m_popupState, 2);
}

TEST_F(ControlPopupTest, Screenshots)
{
    auto& site = Site(3);
    // All 32 bits are set to show every row the mask can enable; the cast is needed because the
    // mask is signed.
    site.m_menuItemMask = static_cast<std::int32_t>(0xFFFFFFFF);
    site.m_frequency = 2;
    site.m_frequencyAliases = {"Dispatch", "Tactical 2"};
    site.m_repeatDisable = 0;
    site.m_takeover = 1;
    site.m_privateLine = 1;
    site.m_encryptionMode = 0;
    ChannelFeaturesDlg* features = OpenFrom(three);
    ASSERT_NE(features, nullptr);
    // Only a non-empty result is checked; the picture itself is not compared with anything.
    EXPECT_FALSE(SaveScreenshot(*features, "channel_features_conventional").empty());
    ASSERT_TRUE(CloseAt(three, QPoint(10, 10)));

    Controllable(5, INTERFACE_MOBILE);
    Site(5).m_radioModel = 4;
    Site(5).m_menuItemMask = static_cast<std::int32_t>(0xFFFFFFFF);
    Site(5).m_controlHeadButtonAliases = {"Zone", "Scan", "Mon", "Pwr", "Talk"};
    Channel(5).m_softKeyMenuText = "^ZN^SCN^MON^PWR^TA";
    features = OpenFrom(five);
    ASSERT_NE(features, nullptr);
    EXPECT_FALSE(SaveScreenshot(*features, "channel_features_mobile_model4").empty());
}

}  // namespace

}  // namespace channel_features_dlg_test
