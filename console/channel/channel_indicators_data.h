// The indicator layout of one channel site as the channel configuration sheet's Indicators page
// edits it: the control's initial size, its title-bar option, and which indicator stands at which
// of the control's 13 places. The page keeps one per row of its channel list and writes the
// changed ones back to their channel records on OK.
#pragma once

#include "console/resources/record_ref.h"

#include <array>
#include <cstdint>

class ChannelObjectDbase;

struct ChannelIndicatorsData {
    // The places of the control (three rows: 0, 2, 1; 3 to 7; 8 to 12) and the indicators 0 to 58.
    static constexpr int kPlaceCount = 13;
    static constexpr int kIndicatorCount = 59;
    // No place, no indicator, no site.
    static constexpr int kNone = 255;

    ChannelIndicatorsData();

    // The layout stored for the site in the channel record (the site's low 8 bits); a site without
    // an interface keeps the default layout. The places' indicators stay empty: the page fills
    // them with the indicators the site offers.
    static ChannelIndicatorsData FromSite(ChannelObjectDbase& channel, int site);

    std::uint8_t m_siteIndex = kNone;
    RecordRef<ChannelObjectDbase> m_pChannel;
    int m_initialSize = 2;                     // 0 small (row 1), 1 medium (rows 1 and 2), 2 full
    int m_titleBarOption = 0;                  // 0 or 1
    // The indicator shown at each place.
    std::array<int, kPlaceCount> m_eWhichIndicatorForChannelCStatic;
    // The place of each indicator; by default the call indicator (0) at place 0 and the transmit
    // indicator (1) at place 1.
    std::array<int, kIndicatorCount> m_eWhichRectForOptionalIndicator;
};
