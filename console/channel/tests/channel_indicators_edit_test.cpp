// The Indicators page's edits of one site's layout: the places filled from what the site offers,
// indicators moved by drag and drop, and a changed layout written back into its record.
#include "channel_view_fixture.h"

#include "console/channel/channel_indicators_edit.h"
#include "console/resources/channel_object_dbase.h"

#include <random>

namespace channel_indicators_edit_test {

namespace {

using namespace channel_indicators;
constexpr int kNone = ChannelIndicatorsData::kNone;

class IndicatorsEditTest : public ChannelViewTest {
protected:
    // Channel 3's site 0 as a Tone site with a frequency and its marker tone, freshly laid out.
    ChannelIndicatorsData ToneLayout()
    {
        auto& site = Site(3);
        site.m_interfaceType = INTERFACE_TONE;
        site.m_frequency = 0;
        site.m_markerToneAvailable = 1;
        return ChannelIndicatorsData::FromSite(Channel(3), 0);
    }
};

TEST_F(IndicatorsEditTest, AFreshSiteListsWhatItOffersButCallAndTransmitWhichStandAtTheirPlaces)
{
    ChannelIndicatorsData layout = ToneLayout();
    const std::vector<int> available = FillPlaces(layout);
    EXPECT_EQ(layout.m_eWhichIndicatorForChannelCStatic[0], 0);
    EXPECT_EQ(layout.m_eWhichIndicatorForChannelCStatic[1], 1);
    EXPECT_EQ(std::count(available.begin(), available.end(), 0), 0);
    EXPECT_EQ(std::count(available.begin(), available.end(), 1), 0);
    EXPECT_EQ(std::count(available.begin(), available.end(), 16), 1) << "Volume level";
    EXPECT_FALSE(CanDropOnPlace(layout, 0));
    EXPECT_FALSE(CanDropOnPlace(layout, 1));

    // Volume level dropped on place 5; then nothing else goes there; back on the page it is listed.
    ASSERT_TRUE(CanDropOnPlace(layout, 5));
    MoveIndicator(layout, 16, 5);
    FillPlaces(layout);
    EXPECT_EQ(layout.m_eWhichIndicatorForChannelCStatic[5], 16);
    EXPECT_FALSE(CanDropOnPlace(layout, 5));
    MoveIndicator(layout, 16, kNone);
    const std::vector<int> again = FillPlaces(layout);
    EXPECT_EQ(layout.m_eWhichIndicatorForChannelCStatic[5], kNone);
    EXPECT_EQ(std::count(again.begin(), again.end(), 16), 1);
}

TEST_F(IndicatorsEditTest, AnIndicatorTheSiteDoesNotOfferKeepsItsPlaceUnseenAndIsWrittenBackUnchanged)
{
    Site(3).m_interfaceType = INTERFACE_TRUNKED_DIGITAL;
    Channel(3).SetSiteIndicatorPosition(0, 10, 4);  // "Wildcard 1", an analog indicator
    ChannelIndicatorsData layout = ChannelIndicatorsData::FromSite(Channel(3), 0);
    const std::vector<int> available = FillPlaces(layout);
    EXPECT_EQ(layout.m_eWhichIndicatorForChannelCStatic[4], kNone);
    EXPECT_EQ(std::count(available.begin(), available.end(), 10), 0);
    WriteLayout(layout);
    EXPECT_EQ(Channel(3).GetSiteIndicatorPosition(0, 10), 4);
}

TEST_F(IndicatorsEditTest, OnlyChangesAreWrittenAndTheOptionIsForcedByTheSitesType)
{
    ChannelIndicatorsData layout = ToneLayout();
    Channel(3).SetSiteIndicatorOption(0, 0);
    EXPECT_FALSE(WriteLayout(layout)) << "nothing changed";
    layout.m_initialSize = 1;
    layout.m_titleBarOption = 1;
    MoveIndicator(layout, 16, 5);
    EXPECT_TRUE(WriteLayout(layout));
    EXPECT_EQ(Channel(3).GetSiteChannelSize(0), 1);
    EXPECT_EQ(Channel(3).GetSiteIndicatorPosition(0, 16), 5);
    EXPECT_EQ(Channel(3).GetSiteIndicatorOption(0), 0) << "an analog site's option is forced off";
}

// Random stored places: a place shows at most one indicator and only places or 255 are written.
TEST_F(IndicatorsEditTest, RandomStoredPlacesShowOneIndicatorAPlaceAndWriteOnlyPlaces)
{
    std::mt19937 random(85);
    for (int round = 0; round < 40; ++round) {
        ChannelIndicatorsData layout = ToneLayout();
        for (int& place : layout.m_eWhichRectForOptionalIndicator)
            place = static_cast<int>(random() % 256);
        const std::vector<int> available = FillPlaces(layout);
        std::vector<int> shown;
        for (int indicator : layout.m_eWhichIndicatorForChannelCStatic) {
            if (indicator != kNone)
                shown.push_back(indicator);
        }
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end()) << round;
        for (int indicator : available)
            EXPECT_EQ(std::count(shown.begin(), shown.end(), indicator), 0) << round;
        // Moving every listed indicator off and back leaves only places 0 to 12 and 255 behind.
        for (int indicator : available)
            MoveIndicator(layout, indicator, kNone);
        MoveIndicator(layout, 16, static_cast<int>(random() % 13));
        MoveIndicator(layout, 16, 300);
        WriteLayout(layout);
        for (int indicator : available) {
            const int place = Channel(3).GetSiteIndicatorPosition(0, indicator);
            EXPECT_TRUE(place == kNone || (place >= 0 && place <= 12)) << round << " " << indicator << " " << place;
        }
    }
}

}  // namespace

}  // namespace channel_indicators_edit_test
