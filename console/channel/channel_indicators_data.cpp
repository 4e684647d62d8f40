/*
 * Builds the layout of a channel's indicators, either with default places or as read from one
 * site.
 */
#include "console/channel/channel_indicators_data.h"

#include "console/resources/channel_object_dbase.h"

ChannelIndicatorsData::ChannelIndicatorsData()
{
    m_eWhichIndicatorForChannelCStatic.fill(kNone);
    m_eWhichRectForOptionalIndicator.fill(kNone);
    // Unlike the rest, indicators 0 and 1 start out placed, on 0 and 1.
    m_eWhichRectForOptionalIndicator[0] = 0;
    m_eWhichRectForOptionalIndicator[1] = 1;
}

ChannelIndicatorsData ChannelIndicatorsData::FromSite(ChannelObjectDbase& channel, int site)
{
    ChannelIndicatorsData data;
    data.m_siteIndex = static_cast<std::uint8_t>(site);
    data.m_pChannel = &channel;
    // A site without an interface keeps the default places, but its channel and site are already
    // set.
    if (!channel.SiteInterfaceExists(data.m_siteIndex))
        return data;
    data.m_initialSize = channel.GetSiteChannelSize(data.m_siteIndex);
    data.m_titleBarOption = channel.GetSiteIndicatorOption(data.m_siteIndex);
    for (int indicator = 0; indicator < kIndicatorCount; ++indicator)
        data.m_eWhichRectForOptionalIndicator[static_cast<std::size_t>(indicator)] =
            channel.GetSiteIndicatorPosition(data.m_siteIndex, indicator);
    return data;
}
