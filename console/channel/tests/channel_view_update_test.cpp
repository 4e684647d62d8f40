// What each update kind redraws on the channel control: the indicator pictures, the text
// indicators, the pictures of the buttons, and the text area with its labels, colours and cross.
#include "channel_view_fixture.h"

#include "console/channel/digital_indicator.h"
#include "console/channel/emf_image_store.h"
#include "console/channel/picture_static.h"
#include "console/resources/sysresdb.h"
#include "console/services/misc_variables.h"
#include "support/widgets/widgetcolors.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/event_count.h"
#include "testing/widgets/screenshot.h"

#include <QPicture>
#include <QSvgRenderer>

#include <functional>
#include <random>

namespace channel_view_update_test {

namespace {

// Slot numbers start at 0, so -1 cannot be mistaken for one. After() also gives -2 when the place
// is missing and -3 when a place is shown without a store picture, so a failed row tells these
// outcomes apart.
constexpr int kHidden = -1;
// The update kind of the text area.
constexpr int kTextAreaKind = 58;
// The place the indicators under test are put at (kinds 0 and 1 have their fixed places).
constexpr int kTestPlace = 3;

// A missing picture is reported as a non-fatal failure and null is still returned, so the caller's
// comparison runs as well. The slot indexes the store directly; the caller must keep it in range.
const QPicture* Slot(int slot)
{
    const QPicture* picture = GetEmfImageStore()->m_hEmf[static_cast<std::size_t>(slot)];
    EXPECT_NE(picture, nullptr) << "slot " << slot << " has a drawing";
    return picture;
}

// The button tests compare this pointer with what Metafile() returns, so they check that a button
// uses the store's own renderer and not merely one that looks alike.
QSvgRenderer* Renderer(int slot)
{
    QSvgRenderer* renderer = GetEmfImageStore()->m_pRenderer[static_cast<std::size_t>(slot)];
    EXPECT_NE(renderer, nullptr) << "slot " << slot << " has a drawing";
    return renderer;
}

// Channel 3 and its control are built anew for each test, while a test's own rows share them: a
// value set by one row stays until something sets it again.
class ChannelUpdateTest : public ChannelViewTest {
protected:
    ChannelUpdateTest()
    {
        // The number pictures of the store are drawn by the text indicators, made first.
        pDigitalIndicator_G = new DigitalIndicator;
        Controllable(3);
        view = Shown(3, 2, false);
    }

    // The indicator put at the test place (alone there), the control laid out again.
    PictureStatic* PlaceIndicator(int indicator)
    {
        // Hiding all the indicators first keeps leftovers of an earlier call from sharing the test
        // place. For indicator 16 the result is 0 at place 0, 1 at place 1, 16 at place 3 and the
        // rest hidden.
        auto& positions = Site(3).m_elementPositions;
        positions.fill(CHAN_ELEMENT_HIDDEN);
        positions[0] = static_cast<ChanElementsPosAndSizesEnum>(0);
        positions[1] = static_cast<ChanElementsPosAndSizesEnum>(1);
        if (indicator > 1)
            positions[static_cast<std::size_t>(indicator)] = static_cast<ChanElementsPosAndSizesEnum>(kTestPlace);
        // The changed positions take effect through this full update, so the place is looked up
        // after it and not before.
        view->Update(255);
        return view->Place(indicator == 0 ? 0 : indicator == 1 ? 1 : kTestPlace);
    }

    // The place after the update kind: the slot it shows, kHidden when hidden.
    int After(int kind, int indicator, const std::function<void(ChannelObjectDbase&, ChannelObjectDbase::Interface&)>& set)
    {
        PictureStatic* place = PlaceIndicator(indicator);
        EXPECT_NE(place, nullptr);
        // The null check above is non-fatal, so this return is what prevents the dereferences
        // below.
        if (!place)
            return -2;
        set(Channel(3), Site(3));
        // The full update has already drawn the indicator. Clearing the picture and showing the
        // place makes the outcome the work of the one update kind below: a kind that did nothing
        // would give -3 and not the expected slot.
        place->SetPicture(nullptr);
        place->show();
        view->Update(kind);
        if (place->isHidden())
            return kHidden;
        // The picture is traced back to its slot by address, and the lowest matching slot wins.
        // Testing the picture for null first matters, because a null picture would otherwise match
        // a slot that has no drawing.
        for (int slot = 0; slot < kEmfImageSlotCount; ++slot) {
            if (place->Picture() && GetEmfImageStore()->m_hEmf[static_cast<std::size_t>(slot)] == place->Picture())
                return slot;
        }
        return -3;  // shown without a picture of the store
    }

    // Set by the constructor. A test that calls Shown() again has to point this at the new control
    // itself.
    View* view = nullptr;
};

using Setter = std::function<void(ChannelObjectDbase&, ChannelObjectDbase::Interface&)>;

TEST_F(ChannelUpdateTest, EachKindShowsThePictureOfItsValueOrHides)
{
    const struct {
        // The update kind and the indicator number are equal in every row, but they serve
        // different ends: the kind goes to Update(), the indicator picks the place to look at.
        int kind;
        int indicator;
        // Sets the fields the row is about. The per-site states are stored from indicator 17 on,
        // so kind 19 uses entry 2 and kind 43 uses entry 26. The model matters too: state 1 in
        // entry 2 gives slot 296 on model 2 but hides the place on model 4, where state 2 gives
        // 296.
        Setter set;
        // A store slot or kHidden. Several rows pin an offset: site 0 gives 278 and site 4 gives
        // 282, and key value 15 is the sixteenth key because the stored value counts from 0.
        int expected;
        const char* what;
    } cases[] = {
        {0, 0, [](auto& c, auto&) { c.m_callIndicatorState = 6; }, 354, "call 6"},
        {0, 0, [](auto& c, auto&) { c.m_callIndicatorState = 1; }, 1, "call 1"},
        {0, 0, [](auto& c, auto&) { c.m_callIndicatorState = 2; }, 0, "call 2, busy"},
        {0, 0, [](auto& c, auto&) { c.m_callIndicatorState = 0; }, kHidden, "call 0"},
        {1, 1, [](auto& c, auto&) { c.m_transmitState = 5; }, 321, "transmit 5"},
        {1, 1, [](auto& c, auto&) { c.m_transmitState = 3, c.m_txTimeout = 1; }, 288, "transmit 3, time-out"},
        {1, 1, [](auto& c, auto&) { c.m_transmitState = 0, c.m_txTimeoutIndication = 1; }, 288, "transmit 0, indication"},
        {1, 1, [](auto& c, auto&) { c.m_transmitState = 3; }, kHidden, "transmit 3"},
        {1, 1, [](auto& c, auto&) { c.m_transmitState = 12; }, kHidden, "transmit 12"},
        {2, 2, [](auto&, auto& s) { s.m_frequency = 12; }, 21, "frequency 12"},
        {2, 2, [](auto&, auto& s) { s.m_frequency = 0xFFFE; }, kHidden, "frequency not reported"},
        {2, 2, [](auto&, auto& s) { s.m_frequency = 256; }, kHidden, "frequency 256"},
        {2, 2, [](auto&, auto& s) { s.m_frequency = 0; }, kHidden, "frequency 0"},
        {5, 5, [](auto& c, auto&) { c.SetCurrentSite(0); }, 278, "site 0"},
        {5, 5, [](auto& c, auto&) { c.SetCurrentSite(4); }, 282, "site 4"},
        {6, 6, [](auto&, auto& s) { s.m_privateLine = 8; }, 9, "private line 8"},
        {7, 7, [](auto&, auto& s) { s.m_encryptionMode = 0, s.m_encryptionModeValue = 1; }, 299, "cross-mode, mode 0"},
        {7, 7, [](auto&, auto& s) { s.m_encryptionMode = 1, s.m_encryptionModeValue = 0; }, 296, "clear, mode 1"},
        {12, 12, [](auto& c, auto&) { c.m_aux1State = 1; }, 300, "aux 1 on"},
        {13, 13, [](auto& c, auto&) { c.m_aux2State = 0, c.m_aux2Kind = 1; }, 303, "aux 2 off, indicated"},
        {13, 13, [](auto& c, auto&) { c.m_aux2State = 0, c.m_aux2Kind = 0; }, kHidden, "aux 2 off, not indicated"},
        {13, 13, [](auto& c, auto&) { c.m_aux2State = 0xFFFE, c.m_aux2Kind = 1; }, kHidden, "aux 2 not reported"},
        {13, 13, [](auto& c, auto&) { c.m_aux2State = 1; }, 302, "aux 2 on"},
        {15, 15, [](auto& c, auto&) { c.m_patchState = 9; }, 451, "patch 9"},
        {15, 15, [](auto& c, auto&) { c.m_patchState = 3; }, 269, "patch 3"},
        {16, 16, [](auto& c, auto&) { c.m_volume = 11; }, 316, "volume 11"},
        {19, 19, [](auto&, auto& s) { s.m_radioModel = 2, s.m_digitalIndicatorStates[2] = 1; }, 296, "secure, model 2, 1"},
        {19, 19, [](auto&, auto& s) { s.m_radioModel = 2, s.m_digitalIndicatorStates[2] = 4; }, 298, "secure, model 2, 4"},
        {19, 19, [](auto&, auto& s) { s.m_radioModel = 4, s.m_digitalIndicatorStates[2] = 1; }, kHidden, "secure, model 4, 1"},
        {19, 19, [](auto&, auto& s) { s.m_radioModel = 4, s.m_digitalIndicatorStates[2] = 2; }, 296, "secure, model 4, 2"},
        {43, 43, [](auto&, auto& s) { s.m_digitalIndicatorStates[26] = 5; }, 569, "RSSI 5"},
        {48, 48, [](auto&, auto& s) { s.m_keySelected = 15; }, 385, "key 16"},
        {52, 52, [](auto&, auto& s) { s.m_callState = 0, s.m_callMode = 2; }, 404, "call mode 2"},
        {52, 52, [](auto&, auto& s) { s.m_callState = 3, s.m_callMode = 2; }, 402, "call alert active"},
        {54, 54, [](auto& c, auto&) { c.m_markerToneState = 2; }, 350, "marker tone busy"},
    };
    for (const auto& c : cases) {
        // The time-out fields outlast their row. Without this reset the plain "transmit 3" row
        // would still carry a time-out and show 288 where it expects a hidden place.
        Channel(3).m_txTimeout = Channel(3).m_txTimeoutIndication = 0;
        EXPECT_EQ(After(c.kind, c.indicator, c.set), c.expected) << c.what;
    }
}

TEST_F(ChannelUpdateTest, UnplacedIndicatorsUncontrollableChannelsAndUnboundControlsShowNothing)
{
    // Indicator 16 not placed: the place that happens to be there stays as it is.
    PictureStatic* place = PlaceIndicator(15);
    // A picture put there by hand serves as a marker: if Update(16) touched the place, either the
    // picture or the visibility would differ.
    place->SetPicture(Slot(1));
    place->show();
    Channel(3).m_volume = 3;
    view->Update(16);
    EXPECT_TRUE(!place->isHidden());
    EXPECT_EQ(place->Picture(), Slot(1));
    // The same place does answer to the kind of the indicator it holds: patch state 0 hides it.
    // This shows that the untouched place above was not simply dead.
    Channel(3).m_patchState = 0;
    view->Update(15);
    EXPECT_TRUE(place->isHidden());
    place->show();
    view->Update(16);
    EXPECT_FALSE(place->isHidden()) << "never hidden either";

    // A channel that cannot be controlled hides everything placed.
    Shown(3, 2, false);
    // Call state 1 shows slot 1 on a controllable channel, as the table in the first test has it,
    // so a hidden place here comes from the channel not being accessible.
    Channel(3).m_callIndicatorState = 1;
    Channel(3).m_transmitState = 1;
    Channel(3).m_accessible = 0;
    // From here on the checks use the last object of the page, not the control made by the
    // constructor.
    view = static_cast<View*>(page.PageObjects().back());
    view->Update(255);
    for (int at = 0; at < View::kPlaceCount; ++at) {
        // Hidden and absent are different results: a bound control has all its places, while the
        // unbound one below has none. The fatal check also guards the dereference that follows.
        ASSERT_NE(view->Place(at), nullptr);
        EXPECT_TRUE(view->Place(at)->isHidden()) << at;
    }

    // A control without a channel has to accept any kind, including numbers above 255, without
    // creating places or changing the picture of its transmit button.
    View unbound(&page, &sizeInfo);
    for (int kind = 0; kind < 300; ++kind)
        unbound.Update(kind);
    for (int at = 0; at < View::kPlaceCount; ++at)
        EXPECT_EQ(unbound.Place(at), nullptr);
    EXPECT_EQ(unbound.TransmitButton()->Metafile(), Renderer(286)) << "as made";
}

TEST_F(ChannelUpdateTest, TextIndicatorsShowTheSitesAliasInTheirStatesColours)
{
    Controllable(3, INTERFACE_MOBILE);
    auto& site = Site(3);
    site.m_radioModel = 1;  // indicators 28 to 33 show aliases 0 to 5
    // Indicator 31 maps to alias 31 - 28 = 3, which is "P2". It differs from its neighbours in its
    // first letter, so an index that is off by one would show up.
    site.m_shortButtonAliases = {"A0", "A1", "A2", "P2", "A4", "A5"};
    PictureStatic* place = PlaceIndicator(31);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(Channel(3).GetDigitalIndicatorText(31), "P2");
    // The result is compared by address below, which relies on GetIndicator() handing back the
    // same picture whenever it gets the same arguments.
    const auto picture = [](std::uint32_t back, std::uint32_t text) {
        return pDigitalIndicator_G->GetIndicator("P2", back, text, 0, 34, 30, 1, "");
    };
    // States 2 and 3 share one pair of colours, state 1 has its own, and 0 and 4 hide the place.
    const struct {
        int state;
        const QPicture* shown;
        bool visible;
    } cases[] = {
        {2, picture(0xFFFFFF00, 0xFF000000), true},
        {3, picture(0xFFFFFF00, 0xFF000000), true},
        {1, picture(0xFF32CD32, 0xFFFFFFFF), true},
        {0, nullptr, false},
        {4, nullptr, false},
    };
    for (const auto& c : cases) {
        // The state array begins with indicator 17, so indicator 31 is entry 14. The bounds checks
        // at the end of this test rest on the same offset: 16 lies before the array and 44 beyond
        // it.
        site.m_digitalIndicatorStates[31 - 17] = c.state;
        // Without this, the row for state 4 would pass merely because state 0 had left the place
        // hidden.
        place->show();
        view->Update(31);
        EXPECT_EQ(!place->isHidden(), c.visible) << c.state;
        if (c.visible) {
            // Guards against a comparison of null with null, which would pass although nothing was
            // drawn.
            EXPECT_NE(c.shown, nullptr);
            EXPECT_EQ(place->Picture(), c.shown) << c.state;
        }
    }
    // The last row left the place hidden and nothing shows it by hand here, so it is Update(31)
    // that makes it visible, with no picture in it.
    site.m_shortButtonAliases[3] = "P234";
    site.m_digitalIndicatorStates[31 - 17] = 1;
    view->Update(31);
    EXPECT_TRUE(!place->isHidden()) << "a text it cannot show leaves the place empty";
    EXPECT_EQ(place->Picture(), nullptr);

    site.m_radioModel = 3;
    EXPECT_EQ(Channel(3).GetIndicatorAliasIndex(0, 31), INVALID_ALIAS_INDEX);
    EXPECT_EQ(Channel(3).GetDigitalIndicatorText(31), "");
    // With model 0 the text indicators start at 25 instead of 28, so 25 maps to alias 0 and 31
    // maps to none.
    site.m_radioModel = 0;
    EXPECT_EQ(Channel(3).GetIndicatorAliasIndex(0, 25), 0);
    EXPECT_EQ(Channel(3).GetIndicatorAliasIndex(0, 31), INVALID_ALIAS_INDEX);
    // Two aliases leave indexes 0 and 1. Indicator 27 asks for 27 - 25 = 2, so the lookup has to
    // check the length of the list as well as the model.
    site.m_shortButtonAliases.resize(2);
    EXPECT_EQ(Channel(3).GetIndicatorAliasIndex(0, 27), INVALID_ALIAS_INDEX) << "no alias 2";
    EXPECT_EQ(Channel(3).GetIndicatorStateAt(16), 0xFFFF) << "before the array";
    EXPECT_EQ(Channel(3).GetIndicatorStateAt(44), 0xFFFF) << "beyond it";
}

TEST_F(ChannelUpdateTest, TheButtonPicturesFollowMuteTransmitAndTheUpDownMode)
{
    ChannelObjectDbase& channel = Channel(3);
    PageObjectDbase* allMute = SysResDb_G.FindRecord(KIND_ALL_MUTE, 0);
    // The setters below dereference this record, so the test cannot go on without it.
    ASSERT_NE(allMute, nullptr);
    const struct {
        Setter set;
        int slot;
        const char* what;
    } mute[] = {
        {[](auto& c, auto&) { c.m_accessible = 0; }, 267, "not controllable"},
        {[](auto& c, auto&) { c.m_muteState = 1; }, 265, "muted"},
        {[allMute](auto& c, auto&) { c.m_muteState = 0, c.m_selected = 0, allMute->SetState(1); }, 349, "all-mute"},
        {[allMute](auto& c, auto&) { c.m_muteState = 0, c.m_selected = 1, allMute->SetState(1); }, 266, "selected"},
        {[allMute](auto& c, auto&) { c.m_muteState = 0, allMute->SetState(1), allMute->SetDefined(false); }, 266, "no all-mute"},
        {[](auto& c, auto&) { c.m_muteState = 5; }, 266, "mute state 5 leaves it"},
    };
    // The order of the rows matters. Fields carry over from row to row, and the last one expects
    // picture 266 of the row before it to stay, because mute state 5 selects no picture of its
    // own.
    for (const auto& c : mute) {
        c.set(channel, Site(3));
        view->Update(55);
        EXPECT_EQ(view->MuteButton()->Metafile(), Renderer(c.slot)) << c.what;
        // The first row makes the channel inaccessible. If that lasted, the rows after it would be
        // tested on a channel that cannot be controlled.
        channel.m_accessible = 1;
    }

    view->Update(56);
    EXPECT_EQ(view->TransmitButton()->Metafile(), Renderer(286));
    channel.m_accessible = 0;
    view->Update(56);
    EXPECT_EQ(view->TransmitButton()->Metafile(), Renderer(287));
    channel.m_accessible = 1;

    // Mode 7 has two pairs of pictures: 390 and 391 while the channel can be controlled, 394 and
    // 395 while it cannot.
    Site(3).m_upDownMode = 7;
    view->Update(255);
    EXPECT_EQ(view->UpButton()->Metafile(), Renderer(390));
    EXPECT_EQ(view->DownButton()->Metafile(), Renderer(391));
    channel.m_accessible = 0;
    view->Update(57);
    EXPECT_EQ(view->UpButton()->Metafile(), Renderer(394));
    EXPECT_EQ(view->DownButton()->Metafile(), Renderer(395));
    // The channel is accessible again, yet 394 stays: for mode 3 the update does not pick a
    // picture, so the button keeps the one from the previous call.
    Site(3).m_upDownMode = 3;
    channel.m_accessible = 1;
    view->Update(57);
    EXPECT_EQ(view->UpButton()->Metafile(), Renderer(394)) << "mode 3 leaves them";
}

// The non-empty texts of the text area: rectangle, text, struck out.
std::vector<View::TextPlacement> Texts(const View::TextArea& area)
{
    std::vector<View::TextPlacement> shown;
    for (const View::TextPlacement& placement : area.placements) {
        // Only a text of length zero is dropped. Two blanks count as a text, which the trunked
        // case below depends on. The order of the placements is kept, and the comparisons need it.
        if (!placement.text.isEmpty())
            shown.push_back(placement);
    }
    return shown;
}

TEST_F(ChannelUpdateTest, TheLabelsGoWhereTheirTextsAndTheChannelsKindSay)
{
    using P = View::TextPlacement;
    ChannelObjectDbase& channel = Channel(3);
    const QString name = QString::fromStdString(channel.GetName());
    auto& site = Site(3);

    // Analog, frequency mode, frequency 2.
    site.m_upDownMode = 4;
    site.m_frequencyAliases = {"Alpha", "Bravo", "Charlie"};
    // The frequency counts from 1: value 2 picks the second alias, "Bravo".
    site.m_frequency = 2;
    channel.m_displayText = "D1";
    channel.m_radioDisplay4.clear();
    EXPECT_EQ(Texts(view->BuildTextArea()), (std::vector<P>{{18, name}, {19, "Bravo"}, {20, "D1"}}));
    channel.m_displayText.clear();
    // Without a display text the rows close up: the name moves from rectangle 18 to 17 and the
    // frequency name from 19 to 20, where the display text was.
    EXPECT_EQ(Texts(view->BuildTextArea()), (std::vector<P>{{17, name}, {20, "Bravo"}}));
    // BuildTextArea() is asked for its result directly above; after this update the same texts
    // must also be found in the labels, the window title and the text of the transmit button.
    view->Update(58);
    EXPECT_EQ(view->Labels()[0], name);
    EXPECT_EQ(view->Labels()[2], "Bravo");
    EXPECT_TRUE(view->windowTitle().startsWith(name + ",")) << view->windowTitle().toStdString();
    EXPECT_TRUE(view->TransmitButton()->text().startsWith(name + ",TX_BTN,"));

    // Conventional digital with the option: the third row.
    Controllable(3, INTERFACE_CONVENTIONAL_DIGITAL);
    site.m_upDownMode = 0;
    site.m_indicatorOption = 1;
    channel.m_softKeyMenuText.clear();
    site.m_digitalEncryptionMode = 2;
    // Unlike the frequency, the key counts from 0: value 3 picks the fourth alias, "Fleet".
    site.m_keyStatus = 3;
    site.m_autoKey = 0;
    site.m_keyAliases = {"K0", "K1", "K2", "Fleet"};
    // Rectangles from 23 up make the third row. The text area is built anew on every call, so the
    // lambda sees the fields as they are at that moment.
    const auto row3 = [&] {
        std::vector<P> third;
        for (const P& p : view->BuildTextArea().placements) {
            if (p.rect >= 23)
                third.push_back(p);
        }
        return third;
    };
    EXPECT_EQ(row3(), (std::vector<P>{{24, "NONE"}, {25, "Out: Fleet"}}));
    site.m_autoKey = 1;
    EXPECT_EQ(row3(), (std::vector<P>{{24, "NONE"}, {25, "AUTO KEY"}}));
    site.m_autoKey = 0;
    site.m_keyStatus = 0xFFFF;
    site.m_keyMask = 0x10;
    EXPECT_EQ(row3(), (std::vector<P>{{24, "NONE"}, {25, "Out: K0"}})) << "no key reported: the first key";
    // In mode 1 the right half says "NONE" although key aliases are still set, so the mode decides
    // before the key is looked at.
    site.m_digitalEncryptionMode = 1;
    site.m_encryptionModeMask = 6;
    EXPECT_EQ(row3(), (std::vector<P>{{24, "NONE"}, {25, "NONE"}}));
    channel.m_softKeyMenuText = "Zone 2";
    EXPECT_EQ(row3(), (std::vector<P>{{24, "In: Zone 2"}, {25, "NONE"}}));

    // Trunked: the display text struck out alone, or sharing its row unstruck.
    Controllable(3, INTERFACE_TRUNKED_DIGITAL);
    site.m_indicatorOption = 0;
    channel.m_displayText = "TG 12";
    // The flag strikes out the display text while it has rectangle 20 to itself. Once the radio's
    // text joins it, the two take rectangles 21 and 22 and the strike is gone.
    channel.m_talkgroupFlagShown = 1;
    channel.m_radioDisplay4.clear();
    EXPECT_EQ(Texts(view->BuildTextArea()), (std::vector<P>{{17, name}, {20, "TG 12", true}}));
    channel.m_radioDisplay4 = "Grp";
    EXPECT_EQ(Texts(view->BuildTextArea()), (std::vector<P>{{17, name}, {21, "TG 12"}, {22, "Grp"}}));
    channel.m_radioDisplay4 = "  ";
    EXPECT_EQ(Texts(view->BuildTextArea()), (std::vector<P>{{17, name}, {21, "TG 12"}, {22, "  "}})) << "blanks are a text";

    // Mobile, option off: the radio's first display line is the name.
    Controllable(3, INTERFACE_MOBILE);
    channel.m_radioDisplay1 = "RADIO 1";
    channel.m_displayText = "Ready";
    EXPECT_EQ(Texts(view->BuildTextArea()), (std::vector<P>{{17, "RADIO 1"}, {20, "Ready"}}));
}

TEST_F(ChannelUpdateTest, AnUncontrollableChannelShowsItsNameUnderACrossAndEmergenciesColourTheFrame)
{
    ChannelObjectDbase& channel = Channel(3);
    using P = View::TextPlacement;
    const QString name = QString::fromStdString(channel.GetName());
    // Set so that its absence from the result means something: an uncontrollable channel keeps its
    // name and drops the display text.
    channel.m_displayText = "D1";
    channel.m_accessible = 0;
    View::TextArea area = view->BuildTextArea();
    EXPECT_EQ(Texts(area), (std::vector<P>{{17, name}}));
    ASSERT_TRUE(area.cross.has_value());
    EXPECT_EQ(*area.cross, RGB(255, 255, 0)) << "not accessible: yellow";
    channel.m_accessible = 1;
    // The two conditions are independent and the colour tells them apart: the channel is
    // accessible here but its interface is not ready.
    Site(3).m_interfaceReady = 0;
    area = view->BuildTextArea();
    ASSERT_TRUE(area.cross.has_value());
    EXPECT_EQ(*area.cross, RGB(255, 0, 0)) << "accessible, not ready: red";

    // Drawn: the cross in the middle of the text area, over the title colour.
    view->Update(255);
    const QImage drawn = view->grab().toImage();
    const QRect& text = view->Rects()[View::kTextArea];
    // The lines of the cross meet at the centre, so that pixel has the cross colour. The next
    // check is at mid height near the left edge, away from both lines, where the title colour must
    // show.
    EXPECT_EQ(drawn.pixelColor(text.center()), QColor(255, 0, 0));
    EXPECT_EQ(drawn.pixelColor(text.left() + 2, text.center().y()), ToQColor(CMiscVariables::m_crChanTitleUnsel));

    // Makes the channel ready again, so the cross disappears and the emergency colours can be
    // seen.
    Controllable(3);
    channel.m_emergency = 2;
    area = view->BuildTextArea();
    EXPECT_FALSE(area.cross.has_value());
    EXPECT_EQ(area.colors.frame, CMiscVariables::m_crChanNewEmergency);
    EXPECT_EQ(area.colors.text, CMiscVariables::m_crChanNewEmergency) << "on a Tone channel";
    // This is Qt's own update(), a request to repaint, not the Update() that takes a kind.
    view->update();
    const QImage framed = view->grab().toImage();
    EXPECT_EQ(framed.pixelColor(4, 80), ToQColor(CMiscVariables::m_crChanNewEmergency)) << "the 3-pixel frame";
    channel.m_emergency = 1;
    EXPECT_EQ(view->BuildTextArea().colors.frame, CMiscVariables::m_crChanAckedEmergency);
    Controllable(3, INTERFACE_MOBILE);
    channel.m_emergency = 2;
    EXPECT_EQ(view->BuildTextArea().colors.text, CMiscVariables::m_crChanTextUnsel) << "a mobile radio keeps its text colour";
    channel.m_selected = 1;
    // With the emergency over, the frame returns to the background colour, while the selection
    // still determines the title and the text.
    channel.m_emergency = 0;
    area = view->BuildTextArea();
    EXPECT_EQ(area.colors.title, CMiscVariables::m_crChanTitleSel);
    EXPECT_EQ(area.colors.text, CMiscVariables::m_crChanTextSel);
    EXPECT_EQ(area.colors.frame, CMiscVariables::m_crChanBackground);
}

TEST_F(ChannelUpdateTest, TheTextAreaIsDrawnAgainOnlyWhenWhatItShowsChanged)
{
    QWidget window;
    window.resize(400, 400);
    // Declared after the window, so it is destroyed first, while the window and the page still
    // exist.
    Lent lent(page, window);
    page.show();
    ChannelObjectDbase& channel = Channel(3);
    channel.m_displayText = "D1";
    view->Update(255);
    const QPoint row2 = view->Rects()[View::kTextRow2].center();
    // The control drawn anew (itself a drawing that the counts below see).
    const auto textShown = [&] { return view->grab().toImage().copy(QRect(row2 - QPoint(20, 6), QSize(40, 12))); };
    const QImage d1 = textShown();
    {
        // Until the window is shown, drawn and given the focus, and nothing more reaches the control.
        const test_util::EventCount reached(*view, QEvent::None);
        // Starting at -1 guarantees one pass; the loop ends when a whole pass brings no further
        // event. Paints still pending from showing the window would otherwise be counted as
        // redraws below.
        for (int before = -1; before != reached.count;) {
            before = reached.count;
            QCoreApplication::processEvents();
        }
    }
    const test_util::EventCount viewDrawn(*view, QEvent::Paint);
    const test_util::EventCount pageDrawn(page, QEvent::Paint);
    // Returns the running total of paints, not the increase, which is why the callers compare with
    // a count taken before. Processing the events lets a queued paint happen before the count is
    // read.
    const auto refreshed = [&] {
        view->Update(kTextAreaKind);
        QCoreApplication::processEvents();
        return viewDrawn.count;
    };

    // Reports that leave the texts as they are draw nothing.
    EXPECT_EQ(refreshed(), 0);
    EXPECT_EQ(refreshed(), 0);
    EXPECT_EQ(pageDrawn.count, 0);

    // A text, a colour or the cross that changed is drawn.
    const struct {
        const char* what;
        std::function<void()> set;
    } changes[] = {
        {"display text", [&] { channel.m_displayText = "D2"; }},
        {"selected", [&] { channel.m_selected = 1; }},
        {"emergency", [&] { channel.m_emergency = 2; }},
        {"not ready", [&] { Site(3).m_interfaceReady = 0; }},
        {"ready again, the first text", [&] { Controllable(3), channel.m_displayText = "D1", channel.m_selected = 0, channel.m_emergency = 0; }},
    };
    // A change must cost exactly one paint and the repeated refresh none. The last row restores
    // the first state, so the text must then match the first picture pixel for pixel.
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        const int before = viewDrawn.count;
        change.set();
        EXPECT_EQ(refreshed(), before + 1);
        EXPECT_EQ(refreshed(), before + 1) << "the same again";
    }
    EXPECT_EQ(textShown(), d1);

    // A repaint of another part of the control while the text changed does not show the text:
    // the text area is drawn when it is refreshed.
    channel.m_displayText = "D3";
    // If this partial repaint made the control take "D3" as already shown, the refresh below would
    // find no change and the old text would stay on the screen.
    view->update(view->Rects()[View::kPlace3]);
    QCoreApplication::processEvents();
    // Taken after the partial repaint, so that its paint is not credited to the refresh.
    const int before = viewDrawn.count;
    EXPECT_EQ(refreshed(), before + 1);
    EXPECT_NE(textShown(), d1);
}

TEST_F(ChannelUpdateTest, RandomStatesAndKindsNeverCrashAndAShownPlaceHoldsAPicture)
{
    const std::uint64_t seed = test_util::FuzzSeed(78);
    // Puts the seed into every failure message, so that a failing run can be repeated.
    SCOPED_TRACE("QVS_FUZZ_SEED=" + std::to_string(seed));
    std::mt19937_64 random(seed);
    // Small numbers reach the known states; the others probe the limits: both sides of 255, a
    // negative number, the 0xFFFE and 0xFFFF used for values not reported, and the largest int.
    const int values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 255, 256, -1, 0xFFFE, 0xFFFF, 0x7FFFFFFF};
    const auto any = [&] { return values[random() % std::size(values)]; };
    ChannelObjectDbase& channel = Channel(3);
    auto& site = Site(3);
    for (int round = 0; round < 10000; ++round) {
        // Gives 20 layouts in 10000 rounds, so each one meets many combinations of states.
        if (round % 500 == 0) {
            // New places; the text indicators (which may show an empty place) stay off the grid.
            for (std::size_t indicator = 0; indicator < site.m_elementPositions.size(); ++indicator) {
                const bool text = indicator >= 25 && indicator <= 33;
                // The condition takes in both tests: a text indicator gets 255 at once, any other
                // does so one time in three and otherwise lands on a place from 0 to 12. Two
                // indicators may share a place.
                const int place = text || random() % 3 == 0 ? 255 : static_cast<int>(random() % 13);
                site.m_elementPositions[indicator] = static_cast<ChanElementsPosAndSizesEnum>(place);
            }
        }
        // One group of fields changes per round and the rest keep their values, so odd
        // combinations build up. The default branch stands for the number 11.
        switch (random() % 12) {
        case 0: channel.m_callIndicatorState = any(); break;
        case 1: channel.m_transmitState = any(); break;
        case 2: site.m_frequency = any(); break;
        case 3: channel.m_patchState = any(); break;
        case 4: channel.m_accessible = static_cast<int>(random() % 2); break;
        case 5: site.m_digitalIndicatorStates[random() % site.m_digitalIndicatorStates.size()] = any(); break;
        case 6: site.m_upDownMode = any(); break;
        case 7: site.m_layoutVariant = any(); break;
        case 8: channel.m_aux1State = any(), channel.m_aux1Kind = any(); break;
        case 9: site.m_radioModel = any(), site.m_interfaceType = any(); break;
        // The volume is a single byte, so the cast wraps the large values: 256 becomes 0 and
        // 0xFFFE becomes 254.
        case 10: channel.m_muteState = any(), channel.m_volume = static_cast<std::uint8_t>(any()); break;
        default: site.m_keySelected = any(), site.m_callState = any(), site.m_callMode = any(); break;
        }
        // The full update, kind 255, is drawn more often than the other kinds: 1 in 64 plus its
        // share of the rest, or about 195 of the 10000 rounds.
        const int kind = random() % 64 == 0 ? 255 : static_cast<int>(random() % 256);
        view->Update(kind);
        for (int at = 0; at < View::kPlaceCount; ++at) {
            const PictureStatic* place = view->Place(at);
            // The rule under test: a place may be absent or hidden, but a visible one has a
            // picture. The first breach ends the test, and the message names the round.
            if (place && !place->isHidden())
                ASSERT_NE(place->Picture(), nullptr) << "kind " << kind << ", place " << at << ", round " << round;
        }
    }
}

TEST_F(ChannelUpdateTest, Screenshots)
{
    QWidget window;
    window.resize(400, 400);
    Lent lent(page, window);
    ChannelObjectDbase& channel = Channel(3);
    channel.m_displayText = "TG 12";
    channel.m_radioDisplay4 = "Grp";
    channel.m_callIndicatorState = 1;
    channel.m_transmitState = 1;
    // The shots build on each other, so a setter also takes back what the shot before it set, such
    // as the selection before the emergency.
    const struct {
        const char* name;
        std::function<void()> set;
    } shots[] = {
        {"channel_normal", [] {}},
        {"channel_selected", [&] { channel.m_selected = 1; }},
        {"channel_new_emergency", [&] { channel.m_selected = 0, channel.m_emergency = 2; }},
        {"channel_not_accessible", [&] { channel.m_emergency = 0, channel.m_accessible = 0; }},
        {"channel_option_third_row",
         [&] {
             Controllable(3, INTERFACE_CONVENTIONAL_DIGITAL);
             Site(3).m_indicatorOption = 1;
             Site(3).m_digitalEncryptionMode = 2;
             // Key 1 is "Fleet", so the third row has text in both halves: the soft key text on
             // the left and the key on the right.
             Site(3).m_keyStatus = 1;
             Site(3).m_keyAliases = {"K0", "Fleet"};
             channel.m_softKeyMenuText = "Zone 2";
         }},
    };
    for (const auto& shot : shots) {
        shot.set();
        view->Update(255);
        // Checks that a result came back from saving; the picture itself is not compared with
        // anything here.
        EXPECT_FALSE(SaveScreenshot(*view, shot.name).empty());
    }
}

}  // namespace

}  // namespace channel_view_update_test
