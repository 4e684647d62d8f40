// The trunked radio's status message (89).
#include "console/messages/channel_messages.h"

#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "support/string_table.h"

#include <iterator>

// Positions 44 and 45, 95 and 98, 102 and 103, 105 and 106 share their texts.
const unsigned kVexaStatusTextIds[109] = {
    543, 546, 562, 780, 778, 781, 782, 783, 784, 785, 786, 787, 788, 789,
    790, 791, 792, 793, 795, 796, 797, 798, 799, 800, 801, 802, 803, 804,
    805, 806, 807, 808, 809, 810, 811, 812, 813, 814, 815, 816, 817, 818,
    819, 820, 821, 821, 833, 834, 835, 836, 837, 838, 839, 840, 841, 842,
    843, 844, 845, 846, 847, 848, 849, 930, 931, 932, 933, 934, 935, 936,
    937, 938, 939, 940, 941, 942, 943, 944, 945, 946, 947, 948, 949, 950,
    951, 952, 953, 954, 955, 956, 957, 958, 959, 960, 961, 962, 963, 987,
    962, 827, 828, 829, 823, 823, 830, 831, 831, 832, 886,
};

namespace {

constexpr unsigned kBadIdText = 589;  // "Bad ID"
// Below this phase values are still stored, but Refresh passes nothing on to the views.
constexpr int kConfigFileLoaded = 3;
// The ID fills offsets 1 to 12 of the private call ID data and offsets 7 to 18 of the whole
// trunking state.
constexpr std::size_t kPrivateIdBytes = 12;

// The values are the message's sub-type byte, so they must keep their numbers. VEXA_SUB_TYPES is
// the count, and Process rejects everything from it upwards.
enum VexaSubType : int {
    VEXA_TALKGROUP = 0,
    VEXA_GROUP_CALL_AREA = 1,
    VEXA_CALL_MODE = 2,
    VEXA_CALL_STATE = 3,
    VEXA_GROUP_CALL_MODIFIER = 4,
    VEXA_PRIVATE_CALL_ID = 5,
    VEXA_PRIVATE_CALL_VALUE = 6,
    VEXA_STATUS_TEXT = 7,
    VEXA_INTERFACE_CONFIGURATION = 8,
    VEXA_RADIO_LINK = 9,
    VEXA_TRUNKING_STATE = 10,
    VEXA_SERVICE_STATE = 11,
    VEXA_SUB_TYPES = 12,
};

// Update kinds of a trunked channel's views.
enum VexaUpdateKind : int {
    UPDATE_GROUP_CALL_AREA = 51,
    UPDATE_CALL_MODE = 52,
    UPDATE_GROUP_CALL_MODIFIER = 53,
    UPDATE_UNIT_ID_FORMAT = 59,
    UPDATE_PRIVATE_CALL = 60,
    UPDATE_TALKGROUP = 61,
};

// The unit ID forms of a trunked radio.
constexpr int kFormatXqnr = 6;
constexpr int kFormatVkts = 7;

}  // namespace

// A single-site channel uses site 0 whatever its current site says. In the other modes the answer
// can be kStateNotReported, as it is right after a configuration with several sites.
int ZurPcVexaMsg::SiteInUse() const
{
    return m_record->GetSiteMode() != SITE_MODE_SINGLE ? m_record->GetCurrentSite() : 0;
}

// Passes an update to the views once the configuration is loaded and the channel is enabled.
// Without force, the message's site must also be in use and controllable; force skips that site
// check but not the first two.
void ZurPcVexaMsg::Refresh(int updateKind, bool force) const
{
    if (CMiscVariables::m_iConfigPhase != kConfigFileLoaded || !m_record->IsEnabled())
        return;
    if (!force && !(SiteInUse() == m_site && m_record->IsSiteControllable(m_site)))
        return;
    // These kinds redraw the text area, so the display text has to be brought up to date before
    // the views are told.
    if (updateKind == ChannelUpdateTextArea || updateKind == ChannelUpdateClosePopupsAndRefresh ||
        updateKind == ChannelUpdateFull)
        m_record->UpdateTalkgroupDisplay(0);
    ConsoleServices::Shell().UpdatePageObjects(m_channel, KIND_CHANNEL, updateKind, -1);
}

// An unchanged format returns early and keeps the private call value. A change replaces that
// value, with not reported for format 7 and none for format 6, so a caller that has a new value
// must store it afterwards.
void ZurPcVexaMsg::SetUnitIdFormat(int format)
{
    if (format == m_record->GetSiteUnitIdFormat(m_site))
        return;
    m_record->SetSiteUnitIdFormat(m_site, format);
    m_record->SetSitePrivateCallValue(m_site, format == kFormatVkts ? kStateNotReported : kStateNone);
    Refresh(UPDATE_UNIT_ID_FORMAT, false);
}

// Takes the format from the flag, then reads twelve ID bytes from idOffset and stores them as
// text. The format comes first because the conversion depends on it and a change resets the
// private call value.
void ZurPcVexaMsg::SetPrivateCallId(int formatFlag, std::size_t idOffset)
{
    const int format = formatFlag != 0 ? kFormatXqnr : kFormatVkts;
    SetUnitIdFormat(format);
    std::array<std::uint8_t, kPrivateIdBytes> id{};
    for (std::size_t i = 0; i < kPrivateIdBytes; ++i)
        id[i] = D(idOffset + i);
    std::string text;
    // When the conversion fails, whatever it left in the text is replaced by the bad-ID string.
    if (!ConsoleServices::CallerId().PrivateIdStructToText(format, id, text))
        text = StringTable::Program().Get(kBadIdText);
    m_record->SetSitePrivateCallId(m_site, text);
    m_record->ValidateSiteSettings(m_site);
    Refresh(UPDATE_PRIVATE_CALL, false);
    Refresh(ChannelUpdateTextArea, false);
}

void ZurPcVexaMsg::Process()
{
    const int subType = m_data[1];
    if (subType >= VEXA_SUB_TYPES)
        return;
    m_channel = m_data[2];
    m_site = m_data[3];
    // A configuration may be what defines the channel, so it looks in the database directly, and
    // ConfigureInterface checks the site after setting the site count. The other sub-types need a
    // defined channel that has the site.
    if (subType == VEXA_INTERFACE_CONFIGURATION) {
        m_record = static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, m_channel));
    } else {
        m_record = static_cast<ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, m_channel));
        if (m_record && !m_record->SiteInterfaceExists(m_site))
            m_record = nullptr;
    }
    // Messages with a non-zero result are dropped whole; nothing in them is stored.
    if (!m_record || m_data[4] != 0)
        return;

    switch (subType) {
    case VEXA_TALKGROUP:
        // Without talkgroups the value is not stored, which keeps the none state set by the
        // configuration; the refreshes still go out.
        if (m_record->GetSiteTalkgroupCount(m_site) != 0)
            m_record->SetSiteTalkgroup(m_site, D(0), D(1) != 0 ? 1 : 0);
        Refresh(UPDATE_TALKGROUP, false);
        Refresh(ChannelUpdateTextArea, false);
        break;
    case VEXA_GROUP_CALL_AREA:
        m_record->SetSiteGroupCallArea(m_site, D(0));
        Refresh(UPDATE_GROUP_CALL_AREA, false);
        break;
    case VEXA_CALL_MODE:
        m_record->SetSiteCallMode(m_site, D(0));
        Refresh(UPDATE_CALL_MODE, false);
        break;
    case VEXA_CALL_STATE:
        m_record->SetSiteCallState(m_site, D(0));
        // The call state has no update kind of its own and shares that of the call mode.
        Refresh(UPDATE_CALL_MODE, false);
        Refresh(ChannelUpdateTextArea, false);
        break;
    case VEXA_GROUP_CALL_MODIFIER:
        m_record->SetSiteGroupCallModifier(m_site, D(0));
        Refresh(UPDATE_GROUP_CALL_MODIFIER, false);
        break;
    case VEXA_PRIVATE_CALL_ID:
        SetPrivateCallId(D(0), 1);
        break;
    case VEXA_PRIVATE_CALL_VALUE:
        m_record->SetSitePrivateCallValue(m_site, D(0));
        break;
    case VEXA_STATUS_TEXT:
        ShowStatusText();
        break;
    case VEXA_INTERFACE_CONFIGURATION:
        ConfigureInterface();
        break;
    case VEXA_RADIO_LINK:
        m_record->SetSiteRadioLinkState(m_site, D(0));
        // Forced, so that the change also shows for a site that is not in use or cannot be
        // controlled at the moment.
        Refresh(ChannelUpdateClosePopupsAndRefresh, true);
        break;
    case VEXA_TRUNKING_STATE:
        SetTrunkingState();
        break;
    case VEXA_SERVICE_STATE:
        m_record->SetSiteServiceState(m_site, D(0));
        Refresh(ChannelUpdateClosePopupsAndRefresh, true);
        break;
    default:
        break;
    }
}

// Shows a text by its position in the table, for the site in use only. Position 13, for example,
// gives string 789. The range check keeps positions from 109 up from reading past the table.
void ZurPcVexaMsg::ShowStatusText()
{
    const std::size_t position = D(0);
    if (SiteInUse() != m_site || position >= std::size(kVexaStatusTextIds))
        return;
    m_record->m_softKeyMenuText = StringTable::Program().Get(kVexaStatusTextIds[position]);
    m_record->StartTemporaryDisplay();
    Refresh(ChannelUpdateTextArea, false);
}

void ZurPcVexaMsg::ConfigureInterface()
{
    const int siteCount = D(0);
    const int flags = D(1);
    const int talkgroupCount = D(2);
    m_record->SetDefined(true);
    // An unchanged count skips this block, so site names and the current site survive a repeated
    // configuration.
    if (siteCount != m_record->GetSiteCount()) {
        m_record->SetSiteMode(siteCount > 1 ? SITE_MODE_INTERFACE_PER_SITE : SITE_MODE_SINGLE);
        m_record->SetSiteCount(siteCount);
        m_record->ResetSiteNames(1);
        m_record->SetCurrentSite(siteCount > 1 ? kStateNotReported : kStateNone);
    }
    // A site the channel does not have (any more) has nothing to configure.
    if (!m_record->SiteInterfaceExists(m_site))
        return;
    // Both old values are read before the reset and the stores below, which would overwrite them.
    const int oldTalkgroupCount = m_record->GetSiteTalkgroupCount(m_site);
    // The call mode the radio was in before this configuration.
    const int oldCallMode = m_record->GetSiteCallMode(m_site);
    // The reset covers the unit-ID format too, so SetUnitIdFormat below sees a change and
    // refreshes it even when the radio reports the same format.
    m_record->ResetSiteStatus(m_site);
    if (m_record->GetSiteInterfaceType(m_site) != INTERFACE_TRUNKED_DIGITAL) {
        m_record->SetSiteInterfaceType(m_site, INTERFACE_TRUNKED_DIGITAL);
        m_record->ResetAliasesToDefaults();
    }
    SetUnitIdFormat(D(3) != 0 ? kFormatXqnr : kFormatVkts);
    // With the mode now not reported, a repeated configuration without talkgroups does not ask for
    // private calls again.
    m_record->SetSiteCallMode(m_site, kStateNotReported);
    m_record->SetSiteCallState(m_site, kStateNotReported);

    m_record->SetSiteTalkgroupCount(m_site, talkgroupCount);
    // Aliases are kept as long as the number of talkgroups stays the same.
    if (talkgroupCount != oldTalkgroupCount)
        m_record->ResetTalkgroupAliases(m_site);
    if (talkgroupCount != 0) {
        m_record->ResetSiteTrunkingState(m_site, kStateNotReported);
    } else {
        m_record->ResetSiteTrunkingState(m_site, kStateNone);
        // Without talkgroups a group call cannot go on: ask for private calls.
        if (oldCallMode == 1)
            m_record->SendCallModeSelect(2, m_site);
    }

    // Bit 0 enables the channel, bits 1 and 3 say that aux1 and aux2 exist, and bits 2 and 4 give
    // their kinds. This must come before the refreshes below, which are dropped for a disabled
    // channel.
    m_record->SetEnabled((flags & 0x01) != 0);
    if (flags & 0x02) {
        m_record->m_aux1State = kStateNotReported;
        m_record->m_aux1Kind = (flags >> 2) & 1;
    } else {
        m_record->m_aux1State = kStateNone;
    }
    if (flags & 0x08) {
        m_record->m_aux2State = kStateNotReported;
        m_record->m_aux2Kind = (flags >> 4) & 1;
    } else {
        m_record->m_aux2State = kStateNone;
    }
    m_record->ValidateSiteSettings(m_site);
    Refresh(ChannelUpdateClosePopupsAndRefresh, false);
    Refresh(ChannelUpdateTextArea, false);
}

void ZurPcVexaMsg::SetTrunkingState()
{
    if (m_record->GetSiteTalkgroupCount(m_site) != 0) {
        m_record->SetSiteGroupCallArea(m_site, D(2));
        m_record->SetSiteGroupCallModifier(m_site, D(5));
        m_record->SetSiteTalkgroup(m_site, D(0), D(1) != 0 ? 1 : 0);
    }
    SetPrivateCallId(D(6), 7);
    m_record->SetSiteCallState(m_site, D(4));
    // Has to follow SetPrivateCallId, which overwrites this value when the format changes.
    m_record->SetSitePrivateCallValue(m_site, D(19));
    m_record->SetSiteCallMode(m_site, D(3));
    // The refreshes sent by SetPrivateCallId went out before the call state and mode were stored,
    // so this full one brings the display text up to date.
    Refresh(ChannelUpdateFull, false);
}
