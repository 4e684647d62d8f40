/*
 * Turns a layout's stored places into what the page shows, and takes the page's moves back into
 * the layout and its channel record. The array of places by indicator is the master: FillPlaces
 * derives the array of indicators by place from it, and MoveIndicator changes the master alone.
 * After a move the caller therefore has to run FillPlaces again before CanDropOnPlace answers for
 * the new state. WriteLayout compares the master, the size and the title-bar option with the
 * record.
 */
#include "console/channel/channel_indicators_edit.h"

#include "console/channel/channel_indicator_catalogue.h"
#include "console/resources/channel_object_dbase.h"

namespace channel_indicators {

namespace {

constexpr int kNone = ChannelIndicatorsData::kNone;

bool IsPlace(int place)
{
    return place >= 0 && place < ChannelIndicatorsData::kPlaceCount;
}

bool IsIndicator(int indicator)
{
    return indicator >= 0 && indicator < ChannelIndicatorsData::kIndicatorCount;
}

}  // namespace

std::vector<int> FillPlaces(ChannelIndicatorsData& layout)
{
    layout.m_eWhichIndicatorForChannelCStatic.fill(kNone);
    std::vector<int> available;
    if (!layout.m_pChannel)
        return available;
    for (int indicator : GetOfferedIndicators(*layout.m_pChannel, layout.m_siteIndex)) {
        if (!IsIndicator(indicator))
            continue;
        const int place = layout.m_eWhichRectForOptionalIndicator[static_cast<std::size_t>(indicator)];
        // A place that two offered indicators claim shows the first; the second is listed.
        if (IsPlace(place) && layout.m_eWhichIndicatorForChannelCStatic[static_cast<std::size_t>(place)] == kNone)
            layout.m_eWhichIndicatorForChannelCStatic[static_cast<std::size_t>(place)] = indicator;
        else
            available.push_back(indicator);
    }
    return available;
}

bool CanDropOnPlace(const ChannelIndicatorsData& layout, int place)
{
    return IsPlace(place) && layout.m_eWhichIndicatorForChannelCStatic[static_cast<std::size_t>(place)] == kNone;
}

void MoveIndicator(ChannelIndicatorsData& layout, int indicator, int place)
{
    if (!IsIndicator(indicator) || (!IsPlace(place) && place != kNone))
        return;
    if (IsPlace(place)) {
        // The claim is taken from indicators the site does not offer as well. Say indicator 40 is
        // not offered but holds place 5: FillPlaces leaves the place empty, so 7 may be dropped
        // there, and 40 then gets 255.
        for (int& stored : layout.m_eWhichRectForOptionalIndicator) {
            if (stored == place)
                stored = kNone;
        }
    }
    layout.m_eWhichRectForOptionalIndicator[static_cast<std::size_t>(indicator)] = place;
}

bool WriteLayout(const ChannelIndicatorsData& layout)
{
    ChannelObjectDbase* channel = layout.m_pChannel;
    const int site = layout.m_siteIndex;
    if (!channel || site >= channel->GetSiteCount())
        return false;
    bool written = false;
    if (layout.m_initialSize != channel->GetSiteChannelSize(site)) {
        channel->SetSiteChannelSize(site, layout.m_initialSize);
        written = true;
    }
    if (layout.m_titleBarOption != channel->GetSiteIndicatorOption(site)) {
        channel->SetSiteIndicatorOption(site, layout.m_titleBarOption);
        written = true;
    }
    // Runs over all 59 indicators, offered or not, so that places MoveIndicator took from others
    // reach the record too.
    for (int indicator = 0; indicator < ChannelIndicatorsData::kIndicatorCount; ++indicator) {
        const int place = layout.m_eWhichRectForOptionalIndicator[static_cast<std::size_t>(indicator)];
        if (place != channel->GetSiteIndicatorPosition(site, indicator)) {
            channel->SetSiteIndicatorPosition(site, indicator, place);
            written = true;
        }
    }
    channel->ValidateIndicatorOption(site);
    return written;
}

}  // namespace channel_indicators
