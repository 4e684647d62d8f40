// What the features window's rows do: their commands, held keys, menus built as they open, rows
// following the channel's state, and the rows cut and scrolled when they do not fit.
#include "channel_features_fixture.h"

#include "console/channel/channel_feature_rows.h"
#include "console/testing/recording_services.h"
#include "support/widgets/bitmapresource.h"
#include "support/widgets/buttonst.h"
#include "support/widgets/controlid.h"
#include "support/widgets/menuresource.h"
#include "testing/log_capture.h"
#include "testing/widgets/screenshot.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

namespace channel_features_actions_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The payloads of the messages of that code in the frames.
std::vector<Bytes> Payloads(const std::vector<Bytes>& frames, std::uint8_t code)
{
    // The payload starts at the third byte, so a matching frame needs at least two. The second
    // byte is skipped unread, and the order of the frames is kept. With code 42, the frame 42, x,
    // 9, 9 gives 9, 9.
    std::vector<Bytes> payloads;
    for (const Bytes& frame : frames) {
        if (!frame.empty() && frame[0] == code)
            payloads.emplace_back(frame.begin() + 2, frame.end());
    }
    return payloads;
}

// Adds to the shared fixture a window on channel 9 and a readable form of its menus. The tests
// change the record of channel 9, open the window or refresh a row, and then read the frames taken
// from the link.
class FeatureActionsTest : public FeaturesTest {
protected:
    // Starts on a known site, so that choosing the first site counts as no change and the site
    // menu has its mark there.
    FeatureActionsTest() { Channel(9).SetCurrentSite(0); }

    std::unique_ptr<ChannelFeaturesDlg> OpenNine()
    {
        auto features = std::make_unique<ChannelFeaturesDlg>(&Channel(9), QPoint(100, 100), QPoint(), false, &owner);
        EXPECT_TRUE(features->Create(ChannelFeaturesDlg::IDD, &owner));
        Pump();
        // Throws away what opening the window has sent. The next Take then holds just the messages
        // caused by the step under test.
        link.Take();
        return features;
    }
    // The texts of a feature's menu as it opens, disabled ones marked "-", the marked one "*".
    static std::vector<std::string> MenuOf(ChannelFeaturesDlg& features, int feature)
    {
        std::vector<std::string> texts;
        CButtonST* button = features.FeatureButton(feature);
        EXPECT_NE(button, nullptr) << feature;
        QMenu* menu = button ? button->PopupMenu() : nullptr;
        if (!menu)
            return texts;
        // The items are read after this call, because it fills the menu from the channel's present
        // state.
        features.PrepareFeatureMenu(*menu);
        // The mark comes before the minus sign, so an item that is both marked and disabled would
        // start with "*-".
        for (const QAction* item : menu->actions())
            texts.push_back((item->isChecked() ? "*" : "") + std::string(item->isEnabled() ? "" : "-") +
                            item->text().toStdString());
        return texts;
    }
};

// Passes command ids straight to the window and compares the payloads sent, then repeats two of
// them through a real click and a posted menu event to cover the way there.
TEST_F(FeatureActionsTest, CommandsGoToTheChannel)
{
    const struct {
        int type;
        // Runs after Controllable and before the window opens, so it can replace values that
        // Controllable has set.
        std::function<void()> set;
        int command;
        std::uint8_t code;
        // Compared with the messages of the given code alone. An empty list means that the command
        // must not send one.
        std::vector<Bytes> sent;
    } cases[] = {
        {INTERFACE_TONE, [] {}, 1409, 42, {{9, 9}}},
        {INTERFACE_TONE, [] {}, 32863, 42, {{5, 9, 1}}},
        {INTERFACE_TONE, [] {}, 32862, 42, {}},
        {INTERFACE_TONE, [] {}, 32870, 42, {{6, 9, 4}}},
        {INTERFACE_TONE, [] { Site(9).m_encryptionMode = 1; }, 32844, 42, {{7, 9}}},
        {INTERFACE_TONE, [] { Site(9).m_encryptionMode = 1; }, 32845, 42, {}},
        {INTERFACE_CONVENTIONAL_DIGITAL, [] {}, 32945, 42, {{14, 9, 2}}},
        {INTERFACE_CONVENTIONAL_DIGITAL, [] {}, 32930, 42, {{17, 9, 3}}},
        {INTERFACE_TRUNKED_DIGITAL, [] {}, 32962, 75, {{0, 2, 9, 0, 0, 2}}},
        {INTERFACE_TRUNKED_DIGITAL, [] {}, 32953, 75, {{0, 5, 9, 0, 0, 3}}},
        {INTERFACE_TRUNKED_DIGITAL, [] { Site(9).m_groupCallArea = 2; }, 1693, 75, {{0, 1, 9, 0, 0, 1}}},
        {INTERFACE_TRUNKED_DIGITAL, [] {}, 1696, 75, {{0, 6, 9, 0, 0}}},
    };
    for (const auto& c : cases) {
        Controllable(9, c.type);
        c.set();
        auto features = OpenNine();
        features->OnFeatureCommand(c.command);
        EXPECT_EQ(Payloads(link.Take(), c.code), c.sent) << c.command;
    }

    // A real click on a row and a chosen menu item reach the same commands.
    Controllable(9);
    // Bit 0x100 together with a takeover value gives the channel its takeover row 9.
    Site(9).m_menuItemMask = 0x100;
    Site(9).m_takeover = 0;
    auto features = OpenNine();
    ASSERT_NE(features->FeatureButton(9), nullptr);
    QTest::mouseClick(features->FeatureButton(9), Qt::LeftButton);
    Pump();
    EXPECT_EQ(Payloads(link.Take(), 42), (std::vector<Bytes>{{9, 9}}));
    // The event has to be made with new, because postEvent takes ownership of it. It is delivered
    // when the queue is pumped.
    QCoreApplication::postEvent(features.get(), new MenuCommandEvent(32870));
    Pump();
    EXPECT_EQ(Payloads(link.Take(), 42), (std::vector<Bytes>{{6, 9, 4}}));

    // The private ID closes the window for the keypad.
    features->OnFeatureCommand(1698);
    // Stops here if nothing has closed, since the next line reads the last entry of the list.
    ASSERT_TRUE(Closed());
    // The low part of the flags carries the channel number 9 beside the bit 0x20000.
    EXPECT_EQ(owner.closed.back().flags, 0x20000u | 9u);
}

// A held row sends one message when pressed and another when released, with the last byte 1 and
// then 0. The window must react to both edges, by mouse and by keyboard.
TEST_F(FeatureActionsTest, HeldRowsSendTheirKeyOnPressAndRelease)
{
    Controllable(9, INTERFACE_MOBILE);
    auto& site = Site(9);
    site.m_radioModel = 0;
    site.m_menuItemMask = 0x80 | 0x4000000;  // feature 17 (key 5), auxiliary I/O 1
    // The mask bit alone does not bring up the auxiliary row 51; it needs a state for the input as
    // well.
    Channel(9).m_aux1State = 0;
    auto features = OpenNine();
    CButtonST* key5 = features->FeatureButton(17);
    CButtonST* aux = features->FeatureButton(51);
    ASSERT_NE(key5, nullptr);
    ASSERT_NE(aux, nullptr);
    QTest::mousePress(key5, Qt::LeftButton);
    Pump();
    // Row 17 is the sixth control-head row of model 0, counted from 12, and so sends key 5.
    EXPECT_EQ(Payloads(link.Take(), 42), (std::vector<Bytes>{{12, 9, 5, 1}}));
    QTest::mouseRelease(key5, Qt::LeftButton);
    Pump();
    EXPECT_EQ(Payloads(link.Take(), 42), (std::vector<Bytes>{{12, 9, 5, 0}}));
    clock.Advance(1000);
    // A click is a press followed by a release, so both messages arrive in one Take.
    QTest::mouseClick(aux, Qt::LeftButton);
    Pump();
    EXPECT_EQ(Payloads(link.Take(), 42), (std::vector<Bytes>{{11, 9, 0, 1}, {11, 9, 0, 0}}));

    // The Up key of a model 4 radio with the space bar; Right sends key 43.
    site.m_radioModel = 4;
    // These two bits give rows 39 and 41, which send keys 40 and 43. On this model the key is not
    // a fixed distance from the row.
    site.m_menuItemMask = 0x30;
    window.show();
    auto dravix = OpenNine();
    dravix->activateWindow();
    // A widget has keyboard focus only while its window is the active one, so the window is
    // activated before the row is given the focus.
    QApplication::setActiveWindow(dravix.get());
    CButtonST* up = dravix->FeatureButton(39);
    ASSERT_NE(up, nullptr);
    up->setFocus();
    Pump();
    ASSERT_TRUE(up->hasFocus());
    QTest::keyPress(up, Qt::Key_Space);
    Pump();
    EXPECT_EQ(Payloads(link.Take(), 42), (std::vector<Bytes>{{12, 9, 40, 1}}));
    QTest::keyRelease(up, Qt::Key_Space);
    Pump();
    EXPECT_EQ(Payloads(link.Take(), 42), (std::vector<Bytes>{{12, 9, 40, 0}}));
    clock.Advance(1000);
    QTest::mouseClick(dravix->FeatureButton(41), Qt::LeftButton);
    Pump();
    EXPECT_EQ(Payloads(link.Take(), 42), (std::vector<Bytes>{{12, 9, 43, 1}, {12, 9, 43, 0}}));
}

// The same window is asked for its menus again after the record has changed, which shows that the
// items are made at opening time and not kept from the window's creation.
TEST_F(FeatureActionsTest, MenusAreBuiltFromTheChannelAsTheyOpen)
{
    RecordingServices services;
    Controllable(9, INTERFACE_CONVENTIONAL_DIGITAL);
    auto& site = Site(9);
    site.m_menuItemMask = 0x20000 | 0x4000 | 0x10;
    site.m_keyAliases.clear();
    for (int key = 1; key <= 16; ++key)
        site.m_keyAliases.push_back("CKR " + std::to_string(key));
    // Bits 1 and 4 are set. Bits count from 0 and the names from 1, so the menu offers CKR 2 and
    // CKR 5 and leaves out the other fourteen.
    site.m_keyMask = 0x0012;
    // Counted from 0 like the mask bits: 4 is CKR 5, which therefore carries the mark.
    site.m_keySelected = 4;
    // Bits 0 and 2 keep the first and third of Analog, Clear and Coded. Mode 2 then marks Coded.
    site.m_encryptionModeMask = 0b101;
    site.m_digitalEncryptionMode = 2;
    ChannelObjectDbase& channel = Channel(9);
    channel.SetSiteMode(3);
    channel.SetSiteCount(3);
    channel.m_siteNames = {"Site A", "Site B", "Site C"};
    // The second of the three sites is not available. In site mode 3 it stays in the list, but
    // disabled and with "(FAIL)" after its name.
    site.m_siteAvailable = {1, 0, 1, 0, 0, 0};
    auto features = OpenNine();
    EXPECT_EQ(MenuOf(*features, 7), (std::vector<std::string>{"CKR 2", "*CKR 5"}));
    EXPECT_EQ(MenuOf(*features, 6), (std::vector<std::string>{"Analog", "*Coded"}));
    EXPECT_EQ(MenuOf(*features, 3), (std::vector<std::string>{"*Site A", "-Site B (FAIL)", "Site C"}));
    // Preparing a menu also records whose menu it is, so the latest one, the site menu, is
    // reported.
    EXPECT_EQ(features->OpenMenuFeature(), 3);

    // One interface per site: a site that cannot be controlled is marked but can be chosen.
    channel.SetSiteMode(2);
    const std::vector<std::string> sites = MenuOf(*features, 3);
    // The entries are indexed below, so a list of another length has to stop the test here.
    ASSERT_EQ(sites.size(), 3u);
    EXPECT_NE(sites[1].find("(FAIL)"), std::string::npos);
    EXPECT_NE(sites[1].front(), '-');

    // Call modes without talkgroups, and a call alert status named by the directory.
    Controllable(9, INTERFACE_TRUNKED_DIGITAL);
    site.m_menuItemMask = 0x40000 | 0x20000;
    // Without talkgroups there is nobody to address with a group call, so two of the three call
    // modes remain.
    site.m_talkgroupCount = 0;
    site.m_callMode = 2;
    site.m_privateCallState = 0;
    class StatusDirectory : public RecordingCallerIdDirectory {
    public:
        using RecordingCallerIdDirectory::RecordingCallerIdDirectory;
        // Knows a single alias, for status 4 on channel 9, and refuses other requests. The
        // remaining statuses must then fall back to their built-in texts.
        bool FindAlias(const std::string& type, const std::string& id, int channel, std::string& alias) override
        {
            if (type != "Vexa Status" || id != "4" || channel != 9)
                return false;
            alias = "Gate";
            return true;
        }
    } directory(services.log);
    // Installed before the status menu is prepared, as the names are looked up at that moment.
    services.callerId.directoryAnswer = &directory;
    auto trunked = OpenNine();
    const std::vector<std::string> modes = MenuOf(*trunked, 58);
    EXPECT_EQ(std::find(modes.begin(), modes.end(), "Group Call"), modes.end());
    EXPECT_EQ(modes.size(), 2u);
    const std::vector<std::string> statuses = MenuOf(*trunked, 63);
    // "No Status" comes first and ten statuses follow, so the position in the list equals the
    // status number.
    ASSERT_EQ(statuses.size(), 11u);
    EXPECT_EQ(statuses[4], "Gate");
    EXPECT_EQ(statuses[3], "Status 3");
}

// Choosing a queued unit starts a private call, unless the unit is the current private ID or the
// validation refuses it. Both refusals must send nothing at all.
TEST_F(FeatureActionsTest, AUnitFromTheQueueIsCalledWhenItIsAValidOtherId)
{
    RecordingServices services;
    Controllable(9, INTERFACE_TRUNKED_DIGITAL);
    auto& site = Site(9);
    site.m_unitIdFormat = 6;
    // Equal to the unit queued first, which makes that entry the one that cannot be called.
    site.m_privateCallId = "2002";
    Channel(9).m_recentUnitIds.add("2002", "Current");
    Channel(9).m_recentUnitIds.add("1001", "Car 1");
    // The answer 0 accepts an ID; the 11 set further down stands for a refusal.
    services.callerId.validatePrivateIdTextAnswer = 0;
    services.callerId.getPrivateIdStructAnswer = 1;
    auto features = OpenNine();
    // The unit added last is listed first, so command 32800 means 1001 and 32801 means 2002.
    EXPECT_EQ(MenuOf(*features, 0), (std::vector<std::string>{"Car 1", "Current"}));
    features->OnFeatureCommand(32800);
    const auto sent = Payloads(link.Take(), 75);
    // The size is settled before the first payload is read by index.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][1], 4) << "a private call";
    features->OnFeatureCommand(32801);
    EXPECT_TRUE(link.Take().empty()) << "the current private ID";
    services.callerId.validatePrivateIdTextAnswer = 11;
    features->OnFeatureCommand(32800);
    EXPECT_TRUE(link.Take().empty()) << "an ID the rules refuse";
}

// Changes the record behind an open window and refreshes single rows. For the marker tone, state
// and channel count together: state 0 leaves the row usable when the channel is 255, but not while
// another channel is named.
TEST_F(FeatureActionsTest, RowsFollowTheChannelsState)
{
    Controllable(9);
    auto& site = Site(9);
    site.m_menuItemMask = 0x200000 | 0x100;
    site.m_markerToneAvailable = 1;
    site.m_takeover = 0;
    ChannelObjectDbase& channel = Channel(9);
    channel.m_markerToneState = 0;
    channel.m_markerToneChannel = 255;
    auto features = OpenNine();
    CButtonST* marker = features->FeatureButton(65);
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->isEnabled());
    EXPECT_TRUE(marker->HasNormalBitmap());

    channel.m_markerToneState = 2;
    channel.m_markerToneChannel = 12;
    Channel(12).SetName("North");
    features->RefreshFeature(65);
    EXPECT_FALSE(marker->isEnabled());
    EXPECT_FALSE(marker->HasNormalBitmap()) << "the busy picture alone";
    EXPECT_EQ(marker->text(), "Marker Tone (busy on North)");
    // The state alone goes back to 0 and the channel stays 12, which separates the channel's
    // influence from that of the busy state.
    channel.m_markerToneState = 0;
    features->RefreshFeature(65);
    EXPECT_FALSE(marker->isEnabled()) << "another channel holds the marker tone";
    channel.m_markerToneChannel = 255;
    features->RefreshFeature(65);
    EXPECT_TRUE(marker->isEnabled());
    test_util::LogCapture log;
    channel.m_markerToneState = 7;
    // The row was enabled by the refresh before. Disabling it by hand makes it visible if the
    // refresh with the unknown state 7 touches it.
    marker->setEnabled(false);
    features->RefreshFeature(65);
    EXPECT_FALSE(log.texts().empty()) << "an unknown state is logged";
    EXPECT_FALSE(marker->isEnabled()) << "and the row left as it was";

    site.m_takeover = 1;
    features->RefreshFeature(9);
    EXPECT_EQ(features->FeatureButton(9)->GetChecked(), 1);

    // The lamp of a control-head row follows its indicator.
    Controllable(9, INTERFACE_MOBILE);
    site.m_radioModel = 0;
    // On a mobile interface the control-head row is its bit number plus 10, so row 14 is bit 4.
    site.m_menuItemMask = 1 << (14 - 10);
    auto mobile = OpenNine();
    CButtonST* key = mobile->FeatureButton(14);
    ASSERT_NE(key, nullptr);
    // Both images are brought to the same pixel format first, so that the comparison is about the
    // pixels and not about how they are stored.
    const auto shows = [&](int id) {
        QImage expected;
        EXPECT_TRUE(LoadBitmapResource(id, expected));
        return key->HoverBitmap().convertToFormat(QImage::Format_ARGB32) == expected.convertToFormat(QImage::Format_ARGB32);
    };
    const struct {
        int state;
        int picture;
    } lamps[] = {{0, 304}, {1, 301}, {3, 316}, {2, 316}, {4, 304}};
    for (const auto& lamp : lamps) {
        // The lamps are numbered from 17, which puts lamp 27 at element 10.
        site.m_digitalIndicatorStates[27 - 17] = lamp.state;
        mobile->RefreshFeature(14);
        EXPECT_TRUE(shows(lamp.picture)) << "indicator 27 in state " << lamp.state;
    }
}

// A caption that grows while the window is open must not leave one row wider than the rest: the
// rows share one width, and the window follows it.
TEST_F(FeatureActionsTest, ALongerCaptionWidensEveryRowAndTheWindow)
{
    Controllable(9);
    auto& site = Site(9);
    site.m_menuItemMask = 0x200000 | 0x100 | 0x80;
    site.m_markerToneAvailable = 1;
    site.m_takeover = 0;
    site.m_repeatDisable = 0;
    Channel(9).m_markerToneState = 0;
    Channel(9).m_markerToneChannel = 255;
    auto features = OpenNine();
    features->show();
    const int before = features->FeatureButton(65)->width();
    Channel(9).m_markerToneState = 2;
    Channel(9).m_markerToneChannel = 12;
    Channel(12).SetName("A channel with a rather long name");
    features->RefreshFeature(65);
    const int after = features->FeatureButton(65)->width();
    EXPECT_GT(after, before);
    for (int row : {8, 9, 65, 66})
        EXPECT_EQ(features->FeatureButton(row)->width(), after) << row;
    // The 6 pixels are the margins of 3 on either side of the rows.
    EXPECT_EQ(features->width(), after + 6);
    EXPECT_EQ(features->FeatureButton(67)->x(), features->width() - 3 - 27) << "Close stays 3 px from the edge";
}

TEST(FeatureRowsTest, TheHeightLimitCutsWholeRowsAndSizesTheScrollBar)
{
    std::vector<QRect> rows;
    for (int row = 0; row < 15; ++row)
        rows.emplace_back(3, 100 + 40 * row, 200, 40);
    // Two thirds of the 600 high work area allow a window of 400. The 103 pixels outside the rows
    // leave 297 for them, which holds seven whole rows of 40, or 280. The window becomes 383 high
    // and the row area ends at 100 + 280 = 380.
    const HeightLimit limit = ComputeHeightLimit(703, QRect(3, 100, 200, 600), rows, QRect(0, 0, 800, 600));
    EXPECT_TRUE(limit.scrolled);
    EXPECT_EQ(703 - limit.excess, 383);
    EXPECT_EQ(limit.areaBottom, 380) << "rows 0 to 6 whole";
    EXPECT_EQ(limit.content, 600);
    EXPECT_EQ(limit.page, 130);
    // The bands are, in order, the row above the area, the first and second visible rows, the last
    // whole one and the row below. At the top nothing lies above, so the first is null; row 6 ends
    // at 380 and row 7 begins there.
    const FeatureBands bands = ComputeFeatureBands(rows, QRect(3, 100, 200, 280));
    EXPECT_TRUE(bands[0].isNull());
    EXPECT_EQ(bands[1], rows[0]);
    EXPECT_EQ(bands[2], rows[1]);
    EXPECT_EQ(bands[3], rows[6]);
    EXPECT_EQ(bands[4], rows[7]);

    // A height of 390 stays under the limit of 400, so no scrolling is needed.
    const HeightLimit fits = ComputeHeightLimit(390, QRect(3, 100, 200, 280), rows, QRect(0, 0, 800, 600));
    EXPECT_FALSE(fits.scrolled);
}

TEST_F(FeatureActionsTest, TooManyRowsScrollByWholeRows)
{
    RecordingServices services;
    // A fixed work area makes the height limit, and so the number of visible rows, independent of
    // the screen the test runs on.
    services.shell.getWorkAreaNearestAnswer = ScreenRect{0, 0, 800, 600};
    CMiscVariables::m_iMenuItemSize = 2;
    Controllable(9, INTERFACE_MOBILE);
    auto& site = Site(9);
    site.m_radioModel = 0;
    // Bits 2 to 19 are set, which on a mobile interface are rows 12 to 29.
    site.m_menuItemMask = 0x0FFFFC;  // the 18 control-head rows
    site.m_controlHeadButtonAliases.clear();
    for (int button = 1; button <= 18; ++button)
        site.m_controlHeadButtonAliases.push_back("Key " + std::to_string(button));
    site.m_shortButtonAliases = {"P1", "P2", "P3", "P4", "P5", "P6"};
    auto features = OpenNine();
    ASSERT_TRUE(features->IsScrollMode());
    QScrollBar* bar = FindControl<QScrollBar>(*features, ChannelFeaturesDlg::IDC_ROW_SCROLLBAR);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_LE(features->height(), 400) << "two thirds of the work area";
    const QRect area = features->FeatureArea();
    // QRect::right() is the last column inside the rectangle, so adding 1 gives its edge and the 2
    // is the gap to the scroll bar.
    EXPECT_EQ(bar->x(), area.right() + 1 + 2);
    // The lowest control-head row not hidden, or -1 when the whole block has been scrolled out of
    // sight.
    const auto firstShown = [&] {
        for (int feature = 12; feature <= 29; ++feature) {
            if (!features->FeatureButton(feature)->isHidden())
                return feature;
        }
        return -1;
    };
    const int top = features->FeatureButton(12)->y();
    EXPECT_EQ(top, area.top());
    features->OnVScroll(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(features->FeatureButton(13)->y(), area.top()) << "one whole row up";
    EXPECT_TRUE(features->FeatureButton(12)->isHidden());
    EXPECT_EQ(firstShown(), 13);
    // At the far end no row may remain below the area, and the last whole row is the patch row,
    // which comes after the control-head rows.
    features->OnVScroll(QAbstractSlider::SliderToMaximum);
    EXPECT_TRUE(features->Bands()[4].isNull()) << "the last row is whole";
    EXPECT_EQ(features->Bands()[3], features->FeatureButton(66)->geometry()) << "the patch row closes the list";
    EXPECT_EQ(features->FeatureButton(firstShown())->y(), area.top()) << "never between two row positions";
    QWidget* save = features.get();
    EXPECT_FALSE(SaveScreenshot(*save, "channel_features_scrolled").empty());
    // A page is not necessarily a multiple of the row height, so this checks that the position
    // still lands on a row.
    features->OnVScroll(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(features->FeatureButton(firstShown())->y(), area.top());
    features->OnVScroll(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(firstShown(), 12);
    EXPECT_EQ(features->FeatureButton(12)->y(), top);
    EXPECT_TRUE(features->Bands()[0].isNull());
}

TEST_F(FeatureActionsTest, SiteMenuScreenshot)
{
    Controllable(9);
    Site(9).m_menuItemMask = 0x10;
    ChannelObjectDbase& channel = Channel(9);
    channel.SetSiteMode(3);
    channel.SetSiteCount(3);
    channel.m_siteNames = {"Site A", "Site B", "Site C"};
    Site(9).m_siteAvailable = {1, 0, 1, 0, 0, 0};
    auto features = OpenNine();
    QMenu* menu = features->FeatureButton(3)->PopupMenu();
    ASSERT_NE(menu, nullptr);
    // popup returns at once, unlike exec, which leaves the test free to pump the events and take
    // the picture while the menu is open.
    menu->popup(features->mapToGlobal(QPoint(0, 0)));
    Pump();
    EXPECT_FALSE(SaveScreenshot(*menu, "channel_features_site_menu").empty());
    menu->close();
}

}  // namespace

}  // namespace channel_features_actions_test
