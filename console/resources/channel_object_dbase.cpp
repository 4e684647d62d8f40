#include "console/resources/channel_object_dbase.h"

#include "console/services/misc_variables.h"

#include <algorithm>

namespace {

std::size_t SiteIndex(int site)
{
    return static_cast<std::uint8_t>(site);
}

}  // namespace

ChannelObjectDbase::ChannelDbaseInterfaceSpecificData::ChannelDbaseInterfaceSpecificData()
{
    m_elementPositions.fill(CHAN_ELEMENT_HIDDEN);
    m_elementPositions[0] = static_cast<ChanElementsPosAndSizesEnum>(0);
    m_elementPositions[1] = static_cast<ChanElementsPosAndSizesEnum>(1);
}

ChannelObjectDbase::ChannelObjectDbase(int index, const std::string& name, int kindCode, int category)
    : PageObjectDbase(index, name, kindCode, category)
{
    ChannelObjectDbase::Reset();
}

ChannelObjectDbase::~ChannelObjectDbase() = default;

void ChannelObjectDbase::ClearRuntimeState()
{
    m_recentUnitIds.clear();
    m_radioDisplayActive = 0;
    m_unitIdDisplayActive = 0;
    m_popupState = 0;
}

int ChannelObjectDbase::GetTabAlertLevel(const VisibleRecordMap& /*visible*/) const
{
    return CMiscVariables::m_bChannelEmergOnTab && IsInEmergency() && IsAccessible() ? 2 : 0;
}

void ChannelObjectDbase::Reset()
{
    PageObjectDbase::Reset();
    SetDefined(false);

    m_callIndicatorState = 0;
    m_transmitState = 0;
    m_patchState = 0;
    m_currentSite = kStateNone;
    m_siteMode = SITE_MODE_SINGLE;
    m_siteCount = 0;
    m_aux1State = kStateNone;
    m_aux1Kind = 0;
    m_aux2State = kStateNone;
    m_aux2Kind = 0;
    m_muteState = 0;
    m_selected = 0;
    m_emergency = 0;
    m_markerToneState = 255;
    m_markerToneChannel = 255;

    m_radioDisplay1.clear();
    m_radioDisplay2.clear();
    m_radioDisplay3.clear();
    m_displayText.clear();
    m_softKeyMenuText.clear();
    m_radioDisplay4.clear();
    m_radioDisplay5.clear();
    m_talkgroupFlagShown = 0;

    m_recentUnitIds.clear();
    m_radioDisplayActive = 0;
    m_unitIdDisplayActive = 0;
    m_aux1Value = 0;
    m_aux2Value = 0;
    m_txTimeoutActive = 0;
    m_txTimeoutWarning = 0;
    m_frequencyOption = 0;
    m_talkgroupDisplayShown = 0;
    m_temporaryDisplayActive = 0;
    m_popupState = 0;
    m_volume = 8;
    m_accessible = 0;
    m_transmitterMode = 0;
    m_transmitterChannel = 255;

    m_emergencyEntries.clear();

    m_cAllSitesInterfaces.clear();
    m_cAllSitesInterfaces.push_back(std::make_unique<ChannelDbaseInterfaceSpecificData>());
    m_siteCount = 1;
    PointCurrentAt(0);
}

void ChannelObjectDbase::PointCurrentAt(std::size_t element)
{
    m_currentInterface = m_cAllSitesInterfaces[element].get();
}

void ChannelObjectDbase::SetSiteMode(int mode)
{
    m_siteMode = mode;
    if (mode != SITE_MODE_INTERFACE_PER_SITE)
        PointCurrentAt(0);
}

void ChannelObjectDbase::SetSiteCount(int count)
{
    switch (m_siteMode) {
    case SITE_MODE_MAIN_STANDBY:
    case SITE_MODE_MULTI_SITE:
        m_siteCount = count;
        break;
    case SITE_MODE_INTERFACE_PER_SITE: {
        // The record keeps one interface at least.
        const std::size_t wanted = static_cast<std::size_t>(std::max(count, 1));
        bool currentKept = true;
        while (m_cAllSitesInterfaces.size() > wanted) {
            currentKept = currentKept && m_cAllSitesInterfaces.back().get() != m_currentInterface;
            m_cAllSitesInterfaces.pop_back();
        }
        while (m_cAllSitesInterfaces.size() < wanted)
            m_cAllSitesInterfaces.push_back(std::make_unique<ChannelDbaseInterfaceSpecificData>());
        m_siteCount = static_cast<std::int32_t>(wanted);
        // A current interface that went with the removed sites gives way to the first one.
        if (!currentKept)
            PointCurrentAt(0);
        break;
    }
    default:
        m_siteCount = 1;
        break;
    }
}

void ChannelObjectDbase::SetCurrentSite(int site)
{
    if (m_siteMode == SITE_MODE_INTERFACE_PER_SITE) {
        if (site >= m_siteCount)
            PointCurrentAt(0);
        else if (ChannelDbaseInterfaceSpecificData* data = GetSiteInterface(site))
            m_currentInterface = data;
    }
    m_currentSite = site;
}

bool ChannelObjectDbase::SiteInterfaceExists(int site) const
{
    return GetSiteInterface(site) != nullptr;
}

ChannelObjectDbase::ChannelDbaseInterfaceSpecificData* ChannelObjectDbase::GetSiteInterface(int site)
{
    const std::size_t index = SiteIndex(site);
    return index < m_cAllSitesInterfaces.size() ? m_cAllSitesInterfaces[index].get() : nullptr;
}

const ChannelObjectDbase::ChannelDbaseInterfaceSpecificData* ChannelObjectDbase::GetSiteInterface(int site) const
{
    const std::size_t index = SiteIndex(site);
    return index < m_cAllSitesInterfaces.size() ? m_cAllSitesInterfaces[index].get() : nullptr;
}

ChannelObjectDbase::ChannelDbaseInterfaceSpecificData* ChannelObjectDbase::ReceiverTableOf(int site)
{
    // Sites that share one interface (main and standby, multi-site) have no table of their own.
    if (site < 0 || site >= m_siteCount)
        return nullptr;
    return GetSiteInterface(site);
}

void ChannelObjectDbase::SetSiteReceiverCell(int site, int position, int cell)
{
    ChannelDbaseInterfaceSpecificData* data = ReceiverTableOf(site);
    if (!data || position < 0 || position >= kMostReceiverPositions)
        return;
    auto& table = data->m_receiverCells;
    if (table.size() <= static_cast<std::size_t>(position))
        table.resize(static_cast<std::size_t>(position) + 1, -1);
    table[static_cast<std::size_t>(position)] = cell;
}

void ChannelObjectDbase::RemoveSiteReceiverCell(int site, int position)
{
    ChannelDbaseInterfaceSpecificData* data = ReceiverTableOf(site);
    if (!data || position < 0 || position >= kMostReceiverPositions)
        return;
    auto& table = data->m_receiverCells;
    if (static_cast<std::size_t>(position) < table.size())
        table.erase(table.begin() + position);
}

void ChannelObjectDbase::ClearReceiverTables()
{
    for (int site = 0; site < m_siteCount; ++site) {
        if (ChannelDbaseInterfaceSpecificData* data = ReceiverTableOf(site))
            data->m_receiverCells.clear();
    }
}

int ChannelObjectDbase::GetReceiverCell(int position) const
{
    const auto& table = m_currentInterface->m_receiverCells;
    if (position < 0 || static_cast<std::size_t>(position) >= table.size())
        return -1;
    return table[static_cast<std::size_t>(position)];
}

std::vector<std::int32_t> ChannelObjectDbase::GetSiteReceiverCells(int site) const
{
    const ChannelDbaseInterfaceSpecificData* data = GetSiteInterface(site);
    return data ? data->m_receiverCells : std::vector<std::int32_t>{};
}
