/*
 * Holds the state of one channel: fields shared by the whole channel and a list of interface data
 * blocks, one per site when each site has its own interface. m_currentInterface points into that
 * list without owning it, so code that removes blocks must also repoint it. Site setters find
 * their block by number, while CanControl and GetReceiverCell read the current block. Set the site
 * mode first, then the count, then the current site, since each later step reads what the earlier
 * ones stored. The setters for access, type, readiness and radio link refresh the page list when
 * controllability flips.
 */
#include "console/resources/channel_object_dbase.h"

#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "support/syserrx.h"

#include <algorithm>
#include <cstring>

namespace {

// Where the channel record's checks log from.
constexpr const char* kLogSource = "ChanDb";

// Only the low byte of the site number counts: -1 becomes 255, which finds nothing unless there
// are 256 interfaces, and 256 becomes 0.
std::size_t SiteIndex(int site)
{
    return static_cast<std::uint8_t>(site);
}

// An interface works: ready and, for a radio, its link up; a trunked radio also in service.
bool Controllable(const ChannelObjectDbase::Interface& data)
{
    if (data.m_interfaceReady != 1)
        return false;
    switch (data.m_interfaceType) {
    case INTERFACE_MOBILE:
    case INTERFACE_CONVENTIONAL_DIGITAL:
        return data.m_radioLinkState == 1;
    case INTERFACE_TRUNKED_DIGITAL:
        return data.m_radioLinkState == 1 && data.m_radioServiceState == 1;
    default:
        return true;
    }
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
    // Reset also creates the first interface, so m_currentInterface is valid from here on.
    ChannelObjectDbase::Reset();
}

ChannelObjectDbase::~ChannelObjectDbase() = default;

// Drops only the recent unit ids, the two display flags and the popup state; site, interface and
// emergency data stay.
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
    m_callerIdDisplay = 0;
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
    m_txTimeoutIndication = 0;
    m_txTimeout = 0;
    m_crossBusy = 0;
    m_frequencyOption = 0;
    m_talkgroupDisplayShown = 0;
    m_temporaryDisplayActive = 0;
    m_popupState = 0;
    m_volume = 8;
    m_accessible = 0;
    m_transmitterMode = 0;
    m_transmitterChannel = 255;

    m_emergencyEntries.clear();

    // Clearing frees the block m_currentInterface points to, so the new first block and
    // PointCurrentAt(0) must follow before anything reads the pointer.
    m_cAllSitesInterfaces.clear();
    m_cAllSitesInterfaces.push_back(std::make_unique<ChannelDbaseInterfaceSpecificData>());
    m_siteCount = 1;
    PointCurrentAt(0);

    ResetAliasesToDefaults();
}

// No bounds check is made: element must be below the list's size. The pointer survives later
// growth of the list because each block is a separate allocation.
void ChannelObjectDbase::PointCurrentAt(std::size_t element)
{
    m_currentInterface = m_cAllSitesInterfaces[element].get();
}

// Outside the interface-per-site mode, block 0 is the one in use. Entering that mode keeps the
// current block until SetCurrentSite picks another.
void ChannelObjectDbase::SetSiteMode(int mode)
{
    m_siteMode = mode;
    if (mode != SITE_MODE_INTERFACE_PER_SITE)
        PointCurrentAt(0);
}

// Depends on the mode already set. Main and standby or multi-site channels just record the count,
// interface-per-site channels grow or shrink the list to match it, and any other mode gets 1. With
// one interface per site, going from 3 to 0 removes two blocks and leaves a count of 1.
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
            // Compared before pop_back, because afterwards the block is gone from the list and
            // can't be matched with the current one.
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

// With an interface per site, a number at or past the count, kStateNone included, selects the
// first block; -1 on a two-site channel finds no block and leaves the current one alone. The
// number itself is stored either way: site 5 of 2 uses block 0, but m_currentSite becomes 5.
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

// The range test comes before GetSiteInterface cuts the number to a byte, so site 256 can't reach
// the table of site 0.
ChannelObjectDbase::ChannelDbaseInterfaceSpecificData* ChannelObjectDbase::ReceiverTableOf(int site)
{
    // Sites that share one interface (main and standby, multi-site) have no table of their own.
    if (site < 0 || site >= m_siteCount)
        return nullptr;
    return GetSiteInterface(site);
}

// Fills any gap with -1: cell 9 at position 3 of a table {5} gives {5, -1, -1, 9}. The upper limit
// on the position bounds how far the table can grow.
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

// Later entries move down one: removing position 1 from {5, 7, 9} gives {5, 9}. Remove several
// positions from the highest down, or the remaining numbers no longer match.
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

// A result of -1 means either a position outside the table or a gap that SetSiteReceiverCell
// filled.
int ChannelObjectDbase::GetReceiverCell(int position) const
{
    const auto& table = m_currentInterface->m_receiverCells;
    if (position < 0 || static_cast<std::size_t>(position) >= table.size())
        return -1;
    return table[static_cast<std::size_t>(position)];
}

int ChannelObjectDbase::GetReceiverCount() const
{
    return static_cast<int>(m_currentInterface->m_receiverCells.size());
}

std::vector<std::int32_t> ChannelObjectDbase::GetSiteReceiverCells(int site) const
{
    const ChannelDbaseInterfaceSpecificData* data = GetSiteInterface(site);
    return data ? data->m_receiverCells : std::vector<std::int32_t>{};
}

// Finds the block by address. When sites share one interface this is 0 whatever m_currentSite
// says, and 0 is also the fallback.
int ChannelObjectDbase::GetCurrentInterfaceSite() const
{
    for (std::size_t site = 0; site < m_cAllSitesInterfaces.size(); ++site) {
        if (m_cAllSitesInterfaces[site].get() == m_currentInterface)
            return static_cast<int>(site);
    }
    return 0;
}

ChannelObjectDbase::Interface* ChannelObjectDbase::SiteData(int site)
{
    return const_cast<Interface*>(static_cast<const ChannelObjectDbase*>(this)->SiteData(site));
}

// A missing site fails the check, but the null still comes back, so callers must test for it.
const ChannelObjectDbase::Interface* ChannelObjectDbase::SiteData(int site) const
{
    const Interface* data = GetSiteInterface(site);
    syserr_detail::check(data != nullptr, kLogSource, __LINE__, "Assertion failure: %s",
                         "byIFIndex < m_cAllSitesInterfaces.GetSize()");
    return data;
}

const ChannelObjectDbase::Texts& ChannelObjectDbase::SiteTexts(int site, Texts Interface::*field) const
{
    // A static empty list gives the returned reference something that outlives the call when the
    // site is missing.
    static const Texts kNone;
    const Interface* data = SiteData(site);
    return data ? data->*field : kNone;
}

void ChannelObjectDbase::SetSiteTexts(int site, Texts Interface::*field, const Texts& texts)
{
    if (Interface* data = SiteData(site))
        data->*field = texts;
}

bool ChannelObjectDbase::CanControl() const
{
    return IsDefined() && m_accessible == 1 && Controllable(*m_currentInterface);
}

bool ChannelObjectDbase::IsSiteControllable(int site) const
{
    const Interface* data = GetSiteInterface(site);
    return data && Controllable(*data);
}

// Mode 0 needs only this channel; mode 2 also needs the channel in m_transmitterChannel to exist
// and have a ready interface, though its radio link isn't asked about. Other modes give false.
bool ChannelObjectDbase::IsTransmitAvailable() const
{
    if (!CanControl())
        return false;
    switch (m_transmitterMode) {
    case 0:
        return true;
    case 2: {
        const auto* transmitter =
            static_cast<const ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, m_transmitterChannel));
        return transmitter && transmitter->CurrentInterface().m_interfaceReady == 1;
    }
    default:
        return false;
    }
}

// Runs the test before and after the change and refreshes the page list only when the answer
// differs. Setting a mobile interface ready while its link is down therefore refreshes nothing,
// since it was and stays uncontrollable.
template <typename Change>
void ChannelObjectDbase::ChangingControllability(bool (ChannelObjectDbase::*test)(int) const, int site, Change change)
{
    const bool before = (this->*test)(site);
    change();
    if ((this->*test)(site) == before)
        return;
    if (PageListDialogService* pageList = ConsoleServices::Paging().PageList())
        pageList->RefreshEntries();
}

void ChannelObjectDbase::SetAccessible(int accessible)
{
    ChangingControllability(&ChannelObjectDbase::CanControlSite, 0, [&] { m_accessible = accessible; });
}

void ChannelObjectDbase::SetSiteInterfaceType(int site, int value)
{
    ChangingControllability(&ChannelObjectDbase::IsSiteControllable, site,
                            [&] { SetSiteValue(site, &Interface::m_interfaceType, value); });
}

void ChannelObjectDbase::SetSiteReady(int site, int value)
{
    ChangingControllability(&ChannelObjectDbase::IsSiteControllable, site,
                            [&] { SetSiteValue(site, &Interface::m_interfaceReady, value); });
}

void ChannelObjectDbase::SetSiteRadioLinkState(int site, int value)
{
    ChangingControllability(&ChannelObjectDbase::IsSiteControllable, site,
                            [&] { SetSiteValue(site, &Interface::m_radioLinkState, value); });
}

void ChannelObjectDbase::SetSiteEncryptionMode(int site, int mode, int value)
{
    if (Interface* data = SiteData(site)) {
        data->m_encryptionMode = mode;
        data->m_encryptionModeValue = value;
    }
}

// Indicators are numbered from kFirstDigitalIndicator, which maps to array element 0; a number
// outside the array is logged and reads as kStateNone.
int ChannelObjectDbase::GetIndicatorStateAt(int indicator) const
{
    const int element = indicator - kFirstDigitalIndicator;
    if (element < 0 || element >= kDigitalIndicatorCount) {
        SYSERR_PRINT(3, "A digital indicator state outside the array was asked for: %d", indicator);
        return kStateNone;
    }
    return CurrentInterface().m_digitalIndicatorStates[static_cast<std::size_t>(element)];
}

namespace {

// The Indicators alias a text indicator of the interface shows (see GetIndicatorAliasIndex).
int IndicatorAliasIndex(const ChannelObjectDbase::Interface* data, int site, int indicator)
{
    if (!data || data->m_interfaceType != INTERFACE_MOBILE)
        return INVALID_ALIAS_INDEX;
    int first = 0;
    // The model decides which indicators carry text: 25 to 30 on model 0 and 28 to 33 on models 1
    // and 2, each run mapping to aliases 0 to 5. Indicator 27 is alias 2 on model 0, but on model
    // 1 it gives -1 and is refused.
    switch (data->m_radioModel) {
    case 0:
        first = 25;
        break;
    case 1:
    case 2:
        first = 28;
        break;
    default:
        return INVALID_ALIAS_INDEX;
    }
    const int index = indicator - first;
    if (index < 0 || index > 5)
        return INVALID_ALIAS_INDEX;
    if (index >= static_cast<int>(data->m_shortButtonAliases.size())) {
        SYSERR_PRINT(3, "Text indicator %d of site %d has no Indicators alias %d", indicator, site, index);
        return INVALID_ALIAS_INDEX;
    }
    return index;
}

}  // namespace

int ChannelObjectDbase::GetIndicatorAliasIndex(int site, int indicator) const
{
    return IndicatorAliasIndex(GetSiteInterface(site), site, indicator);
}

std::string ChannelObjectDbase::GetDigitalIndicatorText(int indicator) const
{
    const Interface& data = CurrentInterface();
    const int index = IndicatorAliasIndex(&data, GetCurrentInterfaceSite(), indicator);
    if (index == INVALID_ALIAS_INDEX)
        return {};
    return data.m_shortButtonAliases[static_cast<std::size_t>(index)];
}

int ChannelObjectDbase::GetSiteIndicatorPosition(int site, int element) const
{
    const Interface* data = SiteData(site);
    if (!data || element < 0 || element >= kElementCount)
        return -1;
    return data->m_elementPositions[static_cast<std::size_t>(element)];
}

void ChannelObjectDbase::SetSiteIndicatorPosition(int site, int element, int position)
{
    Interface* data = SiteData(site);
    if (data && element >= 0 && element < kElementCount)
        data->m_elementPositions[static_cast<std::size_t>(element)] = static_cast<ChanElementsPosAndSizesEnum>(position);
}

void ChannelObjectDbase::SetSiteTalkgroup(int site, int talkgroup, int flag)
{
    if (Interface* data = SiteData(site)) {
        data->m_talkgroup = talkgroup;
        data->m_talkgroupFlag = static_cast<std::uint8_t>(flag);
    }
}

// Only unit id format 7 keeps the value, so the site's format must be set before this is called;
// with another format the state becomes kStateNone.
void ChannelObjectDbase::SetSitePrivateCallValue(int site, int value)
{
    if (Interface* data = SiteData(site))
        data->m_privateCallState = data->m_unitIdFormat == 7 ? value : kStateNone;
}

void ChannelObjectDbase::SetSitePrivateCallId(int site, const std::string& text)
{
    if (Interface* data = SiteData(site))
        data->m_privateCallId = text;
}

// Clearing interface 0 resets the whole record, all sites included, while clearing 1 turns the
// channel back into a single-site one. The result is 1 only in that second case.
int ChannelObjectDbase::ClearSiteInterface(int byIFIndex)
{
    if (!SYSERR_VERIFY(SiteInterfaceExists(byIFIndex)))
        return 0;
    switch (SiteIndex(byIFIndex)) {
    case 0:
        Reset();
        return 0;
    case 1:
        m_currentSite = kStateNone;
        m_siteCount = 1;
        // A single site is served by the first interface.
        SetSiteMode(SITE_MODE_SINGLE);
        return 1;
    default:
        return 0;
    }
}

// Puts the reported features back to absent or zero but leaves the interface type, readiness, link
// state and layout as they were. The layout settings are checked against these states, so a later
// ValidateSiteSettings drops what they no longer back.
void ChannelObjectDbase::ResetSiteStatus(int site)
{
    Interface* data = SiteData(site);
    if (!data)
        return;
    data->m_frequency = kStateNone;
    data->m_frequencyCount = 0;
    data->m_privateLine = kStateNone;
    data->m_privateLineCount = 0;
    data->m_repeatDisable = kStateNone;
    data->m_wildcard1 = kStateNone;
    data->m_wildcard2 = kStateNone;
    data->m_wildcardCount = 0;

    data->m_muteR2 = kStateNone;
    data->m_digitalEncryptionMode = kStateNone;
    data->m_phonePatchInhibit = kStateNone;
    data->m_scanControl = kStateNone;
    data->m_keySelected = kStateNone;
    data->m_keyStatus = kStateNone;
    data->m_autoKey = kStateNone;
    data->m_keyIndex = kStateNone;
    data->m_crossMode = kStateNone;
    data->m_encryptionModeMask = 0;
    data->m_keyMask = 0;
    data->m_takeover = kStateNone;
    data->m_encryptionMode = kStateNone;
    data->m_callerIdTimeout = 0xFFFF;
    data->m_unitIdFormat = 0;
    data->m_talkgroupCount = 0;
    data->m_talkgroup = kStateNone;
    data->m_talkgroupFlag = 0;

    // The aux states belong to the channel and not to a site, so only a reset of the first site
    // clears them.
    if (SiteIndex(site) == 0) {
        m_aux1State = kStateNone;
        m_aux2State = kStateNone;
    }
}

// The caller's value becomes the new state of the group call area, talkgroup and modifier;
// kStateNotReported also marks the marker tone as available, and any other value marks it
// unavailable.
void ChannelObjectDbase::ResetSiteTrunkingState(int site, int value)
{
    if (Interface* data = SiteData(site)) {
        data->m_groupCallArea = value;
        data->m_talkgroup = value;
        data->m_talkgroupFlag = 0;
        data->m_groupCallModifier = value;
        data->m_markerToneAvailable = value == kStateNotReported ? 1 : 0;
    }
    // This state is channel-wide, so it is cleared even when the site has no interface.
    m_markerToneState = 0;
}

void ChannelObjectDbase::AddEmergencyEntry(const CallerIdDetectRecord& record,
                                           const std::array<std::uint32_t, 4>& timeStamp)
{
    ChannelDbaseEmergDB entry;
    std::int32_t words[3];
    // Copies 12 bytes of the unit id into three words in the machine's byte order; memcpy avoids
    // reading them through a mismatched pointer type.
    std::memcpy(words, record.unitId.data(), sizeof words);
    entry.m_callType = record.callType;
    entry.m_id1 = static_cast<std::int32_t>(record.unitIdType);
    entry.m_id2 = words[0];
    entry.m_id3 = words[1];
    entry.m_id4 = words[2];
    entry.m_id5 = record.unitIdExtension;
    entry.m_status = record.secondCode;
    entry.m_sequence = record.number;
    entry.m_timeStamp = timeStamp;
    // Newest entries go first, so each insertion moves the older ones up one position.
    m_emergencyEntries.insert(m_emergencyEntries.begin(), entry);
}

bool ChannelObjectDbase::EmergencyEntryMatches(int position, std::int32_t id) const
{
    if (position < 0 || static_cast<std::size_t>(position) >= m_emergencyEntries.size())
        return false;
    // On a trunked interface any existing position matches without comparing ids; elsewhere m_id2,
    // the first four bytes of the unit id, must equal the id.
    return m_currentInterface->m_interfaceType == INTERFACE_TRUNKED_DIGITAL ||
           m_emergencyEntries[static_cast<std::size_t>(position)].m_id2 == id;
}

void ChannelObjectDbase::AddUnitIdAlias(const std::string& alias, const std::array<std::uint8_t, 12>& unitId)
{
    std::string text;
    if (m_currentInterface->m_interfaceType == INTERFACE_TRUNKED_DIGITAL) {
        ConsoleServices::CallerId().PrivateIdStructToText(m_currentInterface->m_unitIdFormat, unitId, text);
    } else {
        std::int32_t number;
        // Only the first four bytes count on other interfaces: 39 30 00 00 in hex is 0x3039 on a
        // little-endian machine, giving the text 12345.
        std::memcpy(&number, unitId.data(), sizeof number);
        text = std::to_string(number);
    }
    m_recentUnitIds.add(text, alias);
}
