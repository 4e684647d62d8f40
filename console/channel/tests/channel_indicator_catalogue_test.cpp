// The indicator catalogue of the channel configuration sheet: which indicators a site offers and
// in what order, their names and pictures, a site's stored layout, and what a site keeps of a
// layout pasted from another.
#include "channel_site_shapes.h"
#include "channel_view_fixture.h"

#include "console/channel/channel_indicator_catalogue.h"
#include "console/channel/digital_indicator.h"
#include "console/channel/emf_image_store.h"
#include "console/document/chan_alias_edit_manager.h"
#include "testing/log_capture.h"

#include <QPicture>

#include <functional>
#include <numeric>

namespace channel_indicator_catalogue_test {

namespace {

using namespace channel_indicators;

// Stands both for an indicator that has no place and for a place that shows no indicator.
constexpr int kNone = ChannelIndicatorsData::kNone;

// Appends first to last, both included, behind the given head: a span of 25 to 30 adds six
// numbers. The length is cast to an unsigned size, so last must not lie below first - 1.
std::vector<int> Span(std::vector<int> head, int first, int last)
{
    std::vector<int> tail(static_cast<std::size_t>(last - first + 1));
    std::iota(tail.begin(), tail.end(), first);
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

class IndicatorCatalogueTest : public ChannelViewTest {
protected:
    // Applies the shape to the live record of the channel and its site and returns that same
    // channel, so later changes through Channel(index) or Site(index) act on what was shaped here.
    static ChannelObjectDbase& Shaped(int index, const Shape& shape)
    {
        shape(Channel(index), Site(index));
        return Channel(index);
    }
    // Reads site 0 afresh at each call, and the result points back at the channel. Shape the
    // channel first, then take its layout.
    static ChannelIndicatorsData Layout(int index) { return ChannelIndicatorsData::FromSite(Channel(index), 0); }
};

TEST_F(IndicatorCatalogueTest, EachFamilyOffersItsIndicatorsInListOrderWhenTheirStatesArePresent)
{
    // These five lead each expected list except the DC one, where the missing current site takes
    // out 5.
    const std::vector<int> common{1, 0, 5, 15, 16};
    const struct {
        const char* what;
        Shape shape;
        std::vector<int> offered;
    } cases[] = {
        {"conventional digital, every state", Typed(INTERFACE_CONVENTIONAL_DIGITAL),
         {1, 0, 5, 15, 16, 2, 8, 12, 13, 44, 45, 46, 47, 48, 49, 50, 9, 54}},
        {"Tone + DC, every state", Typed(INTERFACE_TONE_AND_DC),
         {1, 0, 5, 15, 16, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 54}},
        {"trunked without a group call modifier",
         Typed(INTERFACE_TRUNKED_DIGITAL, 0, [](auto&, auto& s) { s.m_groupCallModifier = kStateNone; }),
         {1, 0, 5, 15, 16, 12, 13, 51, 52, 54}},
        {"DC without site, auxiliary I/Os, frequency and marker tone",
         Typed(INTERFACE_DC, 0,
               [](auto& c, auto& s) {
                   // Measured against the Tone + DC row, five indicators drop out: 5 with the
                   // current site, 12 and 13 with the auxiliary I/Os, 2 with the frequency and 54
                   // with the marker tone.
                   c.SetCurrentSite(kStateNone);
                   c.m_aux1State = c.m_aux2State = kStateNone;
                   s.m_frequency = kStateNone;
                   s.m_markerToneAvailable = kStateNone;
               }),
         {1, 0, 15, 16, 6, 7, 8, 9, 10, 11, 14}},
        {"a marker tone of 0 is not enabled",
         Typed(INTERFACE_TRUNKED_DIGITAL, 0, [](auto&, auto& s) { s.m_markerToneAvailable = 0; }),
         {1, 0, 5, 15, 16, 12, 13, 51, 53, 52}},
        {"mobile model 0", Typed(INTERFACE_MOBILE, 0), Span({1, 0, 5, 15, 16, 9, 54, 12, 13, 17}, 25, 30)},
        {"mobile model 1", Typed(INTERFACE_MOBILE, 1), Span({1, 0, 5, 15, 16, 9, 54, 12, 13, 17}, 28, 33)},
        {"mobile model 2", Typed(INTERFACE_MOBILE, 2), Span({1, 0, 5, 15, 16, 9, 54, 12, 13, 17, 18, 19, 20}, 28, 33)},
        {"mobile model 3 without takeover",
         Typed(INTERFACE_MOBILE, 3, [](auto&, auto& s) { s.m_takeover = kStateNone; }),
         {1, 0, 5, 15, 16, 54, 12, 13, 17, 18, 20, 22, 23, 24}},
        {"mobile model 4", Typed(INTERFACE_MOBILE, 4), {1, 0, 5, 15, 16, 9, 54, 12, 13, 17, 20, 18, 22, 19, 43}},
        {"an interface type of no family", Typed(9), common},
    };
    // Vectors are compared, so order counts as much as membership; 53 before 52 in a trunked list
    // is deliberate. All rows reshape channel 4, so Typed has to restore what an earlier row took
    // away: the trunked row after the DC one expects 5, 12 and 13 again.
    for (const auto& c : cases)
        EXPECT_EQ(GetOfferedIndicators(Shaped(4, c.shape), 0), c.offered) << c.what;
}

TEST_F(IndicatorCatalogueTest, AMobileRadioOfUnknownModelOffersNothingOfItsOwnAndLogsAnEmptyEntry)
{
    ChannelObjectDbase& channel = Shaped(4, Typed(INTERFACE_MOBILE, 6));
    // Capturing starts once the channel is shaped, so the exact comparison below holds only what
    // the catalogue itself logs: one entry with an empty text.
    test_util::LogCapture log;
    EXPECT_EQ(GetOfferedIndicators(channel, 0), (std::vector<int>{1, 0, 5, 15, 16, 9, 54, 12, 13}));
    EXPECT_EQ(log.texts(), std::vector<std::string>{""});
}

TEST_F(IndicatorCatalogueTest, TheFamilyOfASiteFollowsItsInterfaceTypeAndMobileModel)
{
    // The model is part of the family for mobile radios only. A Tone site with model 3 and a
    // conventional digital site with model 2 both report 0, while a mobile site with model 3 keeps
    // its 3.
    const struct {
        int type, model;
        SiteFamily family;
    } cases[] = {
        {INTERFACE_TONE, 3, {InterfaceFamily::kAnalog, 0}},
        {INTERFACE_NONE, 0, {InterfaceFamily::kAnalog, 0}},
        {INTERFACE_TONE_AND_DC, 0, {InterfaceFamily::kAnalog, 0}},
        {INTERFACE_MOBILE, 3, {InterfaceFamily::kMobile, 3}},
        {INTERFACE_CONVENTIONAL_DIGITAL, 2, {InterfaceFamily::kConventionalDigital, 0}},
        {INTERFACE_TRUNKED_DIGITAL, 0, {InterfaceFamily::kTrunkedDigital, 0}},
        {7, 0, {InterfaceFamily::kUnknown, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetSiteFamily(Shaped(5, Typed(c.type, c.model)), 0), c.family) << c.type;
    test_util::LogCapture quiet;  // the record logs a site it has no interface for
    EXPECT_EQ(GetSiteFamily(Channel(5), 3).family, InterfaceFamily::kUnknown);
}

TEST_F(IndicatorCatalogueTest, ImageSlotsPointAtStoredPicturesAndAnythingBeyond54AtTheEmptyPlace)
{
    // Has to exist before the store is first asked for. The fixture's destructor deletes it, so
    // the test must not.
    pDigitalIndicator_G = new DigitalIndicator;  // draws the store's number pictures
    const EmfImageStore* store = GetEmfImageStore();
    ASSERT_NE(store, nullptr);
    // Runs through every value a byte can hold, so a slot number without a stored picture is
    // caught even for indicators the table below does not name.
    for (int indicator = 0; indicator <= 255; ++indicator) {
        const int slot = GetIndicatorImageSlot(indicator);
        if (slot != kNoImage)
            EXPECT_NE(store->m_hEmf[static_cast<std::size_t>(slot)], nullptr) << indicator;
    }
    // Gaps inside the range, such as 3, 4 and 21, have no image at all, whereas 55, 57 and 255
    // share slot 304. 54 is the last indicator with a slot of its own.
    const struct {
        int indicator, slot;
    } cases[] = {{0, 1},   {1, 289},  {2, 10},   {3, kNoImage}, {4, kNoImage}, {21, kNoImage}, {25, kNoImage},
                 {42, kNoImage}, {43, 568}, {54, 351}, {55, 304}, {57, 304}, {255, 304}};
    for (const auto& c : cases)
        EXPECT_EQ(GetIndicatorImageSlot(c.indicator), c.slot) << c.indicator;
    EXPECT_STREQ(EmfImageStore::FileName(kEmptyPlaceImage), "idle.emf");
}

TEST_F(IndicatorCatalogueTest, ATextIndicatorShowsTheWorkingCopysIndicatorsAliasWhiteOnLime)
{
    pDigitalIndicator_G = new DigitalIndicator;
    // Under mobile model 1 the short button aliases start at indicator 28, so 28 shows alias 0,
    // "A0", and 30 shows alias 2, "A2".
    Shaped(6, Typed(INTERFACE_MOBILE, 1, [](auto&, auto& s) { s.m_shortButtonAliases = {"A0", "A1", "A2"}; }));
    ChanAliasEditManager aliases;
    const ChannelIndicatorsData layout = Layout(6);
    // Builds the expected picture with the same text, colours and size. The checks compare
    // pointers, so they hold only as long as GetIndicator returns the same picture for the same
    // arguments.
    const auto lime = [](const char* text) {
        return pDigitalIndicator_G->GetIndicator(text, 0xFF32CD32, 0xFFFFFFFF, 0, 34, 30, 1, "");
    };

    EXPECT_EQ(GetTextIndicatorText(layout, 28, aliases), "A0");
    // Without this the next comparison would also pass if both sides were null.
    ASSERT_NE(lime("A0"), nullptr);
    EXPECT_EQ(GetTextIndicatorPicture(layout, 28, aliases), lime("A0"));
    EXPECT_EQ(GetTextIndicatorPicture(layout, 30, aliases), lime("A2"));

    aliases.SetAlias(6, 0, ChanAliasEditManager::kShortButton, 0, "W0");
    EXPECT_EQ(GetTextIndicatorPicture(layout, 28, aliases), lime("W0")) << "an edit not yet applied shows";
    // The edit lives in the working copy alone; the site's record keeps its alias.
    EXPECT_EQ(Site(6).m_shortButtonAliases[0], "A0");
}

TEST_F(IndicatorCatalogueTest, ATextIndicatorWithoutAliasLogsTheFailureAndShowsAnEmptyText)
{
    pDigitalIndicator_G = new DigitalIndicator;
    // The aliases are stored here too, yet model 3 maps no indicator to them. Thus the failure
    // comes from the model and not from an empty alias list.
    Shaped(6, Typed(INTERFACE_MOBILE, 3, [](auto&, auto& s) { s.m_shortButtonAliases = {"A0", "A1", "A2"}; }));
    ChanAliasEditManager aliases;
    const ChannelIndicatorsData layout = Layout(6);
    // 28 does have an alias under model 1, while 34 lies past the 28 to 33 that model offers.
    for (int indicator : {28, 34}) {
        // A new capture for each indicator keeps the exact comparison to one message. The picture
        // is asked for after that comparison, so whatever it logs is not checked.
        test_util::LogCapture log;
        EXPECT_EQ(GetTextIndicatorText(layout, indicator, aliases), "") << indicator;
        EXPECT_EQ(log.texts(),
                  std::vector<std::string>{"Assertion failure: digIndicAliasIndex != INVALID_ALIAS_INDEX"});
        EXPECT_EQ(GetTextIndicatorPicture(layout, indicator, aliases), nullptr) << "an empty text draws nothing";
    }
}

TEST_F(IndicatorCatalogueTest, ListTextsAreTheStringTablesNamesOrTheModelsButtonsAliases)
{
    ChannelObjectDbase::Texts buttons;
    // Each alias carries its own index, so an expected text tells which button was picked.
    for (int n = 0; n < 10; ++n)
        buttons.push_back("B" + std::to_string(n));
    Channel(7).SetSiteButtonAliases(0, buttons);
    ChanAliasEditManager aliases;
    aliases.SetAlias(7, 0, ChanAliasEditManager::kControlHeadButton, 3, "Edited");
    // The offset from indicator to button depends on the model. Model 0 counts from 25, so 30
    // gives "B5". Model 1 subtracts 27, so 28 gives "B1" and 33 gives "B6", but 27 itself is
    // outside its range. Model 2 subtracts 25, so 28 reaches button 3, whose alias was edited
    // above, and 33 gives "B8". Model 3 has no such texts.
    const struct {
        int model, indicator;
        const char* text;
    } cases[] = {
        // Names from the string table; 0 and 1 are listed without one, 3 and 55 never listed.
        {0, 0, ""}, {0, 1, ""}, {0, 3, ""}, {0, 55, ""}, {0, 2, "Frequency"}, {0, 7, "Encryption mode"},
        {0, 44, "Encryption mode"}, {0, 46, "Tovix phone patch inhibit"}, {0, 43, "RSSI"}, {0, 52, "Call Mode"},
        {0, 54, "Marker Tone"},
        // Buttons aliases by model, from the working copy.
        {0, 25, "B0"}, {0, 30, "B5"}, {0, 31, ""}, {1, 28, "B1"}, {1, 33, "B6"}, {1, 27, ""}, {2, 28, "Edited"},
        {2, 33, "B8"}, {3, 28, ""},
    };
    for (const auto& c : cases) {
        // The aliases were set before the loop and have to survive the reshaping; only then does a
        // different text for 28 come from the model alone.
        Shaped(7, Typed(INTERFACE_MOBILE, c.model));
        EXPECT_EQ(GetIndicatorText(Layout(7), c.indicator, aliases), c.text) << c.model << " " << c.indicator;
    }
    Shaped(7, Typed(INTERFACE_TONE));
    EXPECT_EQ(GetIndicatorText(Layout(7), 25, aliases), "") << "only a mobile site has text indicators";
    EXPECT_EQ(GetIndicatorTextId(51), 513u);
}

TEST_F(IndicatorCatalogueTest, ALayoutIsReadFromItsSitesRecordOrIsTheDefault)
{
    const ChannelIndicatorsData fresh;
    EXPECT_EQ(fresh.m_siteIndex, 255);
    EXPECT_EQ(fresh.m_pChannel, nullptr);
    EXPECT_EQ(fresh.m_initialSize, 2);
    EXPECT_EQ(fresh.m_titleBarOption, 0);
    // Indexed by indicator and holding its place: a default layout puts indicator 0 at place 0 and
    // indicator 1 at place 1, and leaves the others unplaced.
    std::array<int, 59> places;
    places.fill(kNone);
    places[0] = 0;
    places[1] = 1;
    EXPECT_EQ(fresh.m_eWhichRectForOptionalIndicator, places);
    // The opposite view, indexed by place and holding the indicator shown there. Reading a site
    // leaves it empty, even with indicator 10 stored at place 7; FillPlaces fills it later.
    std::array<int, 13> shown;
    shown.fill(kNone);
    EXPECT_EQ(fresh.m_eWhichIndicatorForChannelCStatic, shown);

    ChannelObjectDbase& channel = Channel(8);
    channel.SetSiteChannelSize(0, 1);
    channel.SetSiteIndicatorOption(0, 1);
    // Takes away a default place, so the read below must follow the record and cannot pass by
    // falling back to the default.
    channel.SetSiteIndicatorPosition(0, 0, kNone);
    channel.SetSiteIndicatorPosition(0, 10, 7);
    const ChannelIndicatorsData read = ChannelIndicatorsData::FromSite(channel, 0x100);
    EXPECT_EQ(read.m_siteIndex, 0) << "the low 8 bits of the site";
    EXPECT_EQ(read.m_pChannel, &channel);
    EXPECT_EQ(read.m_initialSize, 1);
    EXPECT_EQ(read.m_titleBarOption, 1);
    // Only the two changed entries are adjusted, so the comparison also demands that indicator 1
    // is still at place 1.
    places[0] = kNone;
    places[10] = 7;
    EXPECT_EQ(read.m_eWhichRectForOptionalIndicator, places);
    EXPECT_EQ(read.m_eWhichIndicatorForChannelCStatic, shown);

    // The size, option and places set above belong to site 0 and must not show up here, although
    // the requested site number is still recorded.
    const ChannelIndicatorsData missing = ChannelIndicatorsData::FromSite(channel, 1);
    EXPECT_EQ(missing.m_siteIndex, 1);
    EXPECT_EQ(missing.m_initialSize, 2) << "a site without an interface keeps the default";
    EXPECT_EQ(missing.m_eWhichRectForOptionalIndicator, fresh.m_eWhichRectForOptionalIndicator);
}

TEST_F(IndicatorCatalogueTest, PastingNeedsTheSameFamilyAndForMobileRadiosTheSameModel)
{
    // All analog types count as one family, so Tone may go onto DC. The unknown family is refused
    // even onto itself, as the row with type 7 on both sides shows.
    const struct {
        int toType, toModel, fromType, fromModel;
        bool allowed;
    } cases[] = {
        {INTERFACE_CONVENTIONAL_DIGITAL, 0, INTERFACE_TRUNKED_DIGITAL, 0, false},
        {INTERFACE_TONE, 0, INTERFACE_CONVENTIONAL_DIGITAL, 0, false},
        {INTERFACE_DC, 0, INTERFACE_TONE, 0, true},
        {INTERFACE_NONE, 0, INTERFACE_TONE_AND_DC, 0, true},
        {INTERFACE_MOBILE, 1, INTERFACE_MOBILE, 2, false},
        {INTERFACE_MOBILE, 2, INTERFACE_MOBILE, 2, true},
        {INTERFACE_MOBILE, 0, INTERFACE_TONE, 0, false},
        {INTERFACE_TRUNKED_DIGITAL, 0, INTERFACE_TRUNKED_DIGITAL, 0, true},
        {INTERFACE_CONVENTIONAL_DIGITAL, 0, INTERFACE_CONVENTIONAL_DIGITAL, 0, true},
        {7, 0, 7, 0, false},
    };
    for (const auto& c : cases) {
        Shaped(9, Typed(c.toType, c.toModel));
        Shaped(10, Typed(c.fromType, c.fromModel));
        EXPECT_EQ(FilterPaste(Layout(9), Layout(10)).has_value(), c.allowed)
            << c.fromType << "/" << c.fromModel << " onto " << c.toType << "/" << c.toModel;
    }
    // Created after the loop, so the assertion text it finds can only come from the paste onto a
    // layout without a channel.
    test_util::LogCapture log;
    EXPECT_FALSE(FilterPaste(ChannelIndicatorsData(), Layout(10)).has_value()) << "no destination channel";
    EXPECT_TRUE(log.contains("Assertion failure"));
}

TEST_F(IndicatorCatalogueTest, APasteTakesTheSourcesLayoutOntoTheDestinationSite)
{
    Shaped(9, Typed(INTERFACE_DC));
    Shaped(10, Typed(INTERFACE_TONE));
    ChannelIndicatorsData source = Layout(10);
    source.m_initialSize = 0;
    source.m_titleBarOption = 1;
    // Both views are set by hand and have to agree: indicator 6 at place 3 and indicator 10 at
    // place 2. Layout() fills only the first of them.
    source.m_eWhichRectForOptionalIndicator[6] = 3;
    source.m_eWhichRectForOptionalIndicator[10] = 2;
    source.m_eWhichIndicatorForChannelCStatic[3] = 6;
    source.m_eWhichIndicatorForChannelCStatic[2] = 10;

    const auto pasted = FilterPaste(Layout(9), source);
    ASSERT_TRUE(pasted.has_value());
    EXPECT_FALSE(pasted->incompatible);
    // Channel and site stay those of the destination; size, title bar option and both views come
    // from the source.
    EXPECT_EQ(pasted->layout.m_pChannel, &Channel(9));
    EXPECT_EQ(pasted->layout.m_siteIndex, 0);
    EXPECT_EQ(pasted->layout.m_initialSize, 0);
    EXPECT_EQ(pasted->layout.m_titleBarOption, 1);
    EXPECT_EQ(pasted->layout.m_eWhichRectForOptionalIndicator, source.m_eWhichRectForOptionalIndicator);
    EXPECT_EQ(pasted->layout.m_eWhichIndicatorForChannelCStatic, source.m_eWhichIndicatorForChannelCStatic);

    // Indicator 6 depends on the private line. With that state gone it must leave both views,
    // place 3 included, while indicator 10 keeps place 2. The paste still succeeds and only
    // reports the loss.
    Site(9).m_privateLine = kStateNone;
    const auto withoutPrivateLine = FilterPaste(Layout(9), source);
    ASSERT_TRUE(withoutPrivateLine.has_value());
    EXPECT_TRUE(withoutPrivateLine->incompatible);
    EXPECT_EQ(withoutPrivateLine->layout.m_eWhichRectForOptionalIndicator[6], kNone);
    EXPECT_EQ(withoutPrivateLine->layout.m_eWhichIndicatorForChannelCStatic[3], kNone) << "nor shown at its place";
    EXPECT_EQ(withoutPrivateLine->layout.m_eWhichRectForOptionalIndicator[10], 2) << "the rest stays";
    EXPECT_EQ(withoutPrivateLine->layout.m_eWhichIndicatorForChannelCStatic[2], 10);
}

TEST_F(IndicatorCatalogueTest, APasteClearsOnlyPlacedIndicatorsWhoseStateTheDestinationLacks)
{
    // Each row lists the indicators the source places and those of them the paste must drop. In
    // the first row the destination lacks the private line, but its indicator 6 was never placed,
    // so nothing is lost.
    const struct {
        const char* what;
        Shape destination;
        int sourceType, sourceModel;
        std::vector<int> placed;
        std::vector<int> cleared;
    } cases[] = {
        {"unplaced indicators make no incompatibility",
         Typed(INTERFACE_DC, 0, [](auto&, auto& s) { s.m_privateLine = kStateNone; }), INTERFACE_TONE, 0, {7, 8}, {}},
        {"conventional digital without key index or current site",
         Typed(INTERFACE_CONVENTIONAL_DIGITAL, 0,
               [](auto& c, auto& s) {
                   // The key index carries indicator 50 and the current site carries 5; 44 and 15
                   // need neither and stay.
                   s.m_keyIndex = kStateNone;
                   c.SetCurrentSite(kStateNone);
               }),
         INTERFACE_CONVENTIONAL_DIGITAL, 0, {5, 44, 50, 15}, {5, 50}},
        {"trunked without marker tone or group call modifier",
         Typed(INTERFACE_TRUNKED_DIGITAL, 0,
               [](auto&, auto& s) {
                   // A marker tone of 0 counts as missing, just like an absent state, and drops
                   // 54. The group call modifier drops 53.
                   s.m_markerToneAvailable = 0;
                   s.m_groupCallModifier = kStateNone;
               }),
         INTERFACE_TRUNKED_DIGITAL, 0, {51, 52, 53, 54}, {53, 54}},
        {"mobile keeps the site select with one interface per site",
         Typed(INTERFACE_MOBILE, 3, [](auto& c, auto&) { c.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE); }),
         INTERFACE_MOBILE, 3, {5, 9, 22}, {}},
        {"mobile drops the site select in any other site mode",
         Typed(INTERFACE_MOBILE, 3, [](auto& c, auto&) { c.SetSiteMode(SITE_MODE_MULTI_SITE); }), INTERFACE_MOBILE,
         3, {5, 9, 22}, {5}},
        {"mobile without auxiliary I/O 2 or takeover",
         Typed(INTERFACE_MOBILE, 0,
               [](auto& c, auto& s) {
                   c.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
                   // Indicator 13 goes with the second auxiliary I/O and 9 with the takeover. 12
                   // stays, because the first auxiliary I/O is untouched.
                   c.m_aux2State = kStateNone;
                   s.m_takeover = kStateNone;
               }),
         INTERFACE_MOBILE, 0, {12, 13, 9, 25}, {13, 9}},
    };
    for (const auto& c : cases) {
        Shaped(11, c.destination);
        Shaped(12, Typed(c.sourceType, c.sourceModel));
        ChannelIndicatorsData source = Layout(12);
        // Places 0 and 1 are held by indicators 0 and 1 in the default layout, so numbering starts
        // at 2: 5, 44, 50 and 15 get places 2, 3, 4 and 5.
        int place = 2;
        for (int indicator : c.placed)
            source.m_eWhichRectForOptionalIndicator[static_cast<std::size_t>(indicator)] = place++;
        const auto pasted = FilterPaste(Layout(11), source);
        ASSERT_TRUE(pasted.has_value()) << c.what;
        // Starts from the whole source and blanks only the listed indicators, so a paste that
        // drops or moves anything else fails as well.
        auto expected = source.m_eWhichRectForOptionalIndicator;
        for (int indicator : c.cleared)
            expected[static_cast<std::size_t>(indicator)] = kNone;
        EXPECT_EQ(pasted->layout.m_eWhichRectForOptionalIndicator, expected) << c.what;
        // The flag must be set exactly when something placed was dropped, not merely when the
        // destination lacks a state.
        EXPECT_EQ(pasted->incompatible, !c.cleared.empty()) << c.what;
    }
}

}  // namespace

}  // namespace channel_indicator_catalogue_test
