/*
 * Sorts a site into an interface family and, for mobile radios, a radio model, and from these
 * picks fixed lists of candidate indicators. The page is offered the candidates whose state the
 * site or channel has, in list order, and a pasted layout is checked against the same states.
 * Names and pictures come from one table indexed by indicator, except for the text indicators,
 * which go through the channel's aliases. Nothing is kept between calls; each result is worked out
 * from the channel, layout and aliases passed in.
 */
#include "console/channel/channel_indicator_catalogue.h"

#include "console/channel/digital_indicator.h"
#include "console/channel/emf_image_store.h"
#include "console/document/chan_alias_edit_manager.h"
#include "console/resources/channel_object_dbase.h"
#include "support/string_table.h"
#include "support/syserrx.h"

#include <QString>

#include <array>
#include <span>

namespace channel_indicators {

namespace {

// Sets the size of the table below and the range check that guards it, so both grow together.
constexpr int kLastPictureIndicator = 54;

// The candidates of each family, in the order the page lists them; the common ones come first.
constexpr int kCommon[] = {1, 0, 5, 15, 16};
// The lists that can be used together for one site share no indicator. GetOfferedIndicators does
// not look for duplicates, so a number added to two of them would be listed twice.
constexpr int kAnalog[] = {2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 54};
constexpr int kConventionalDigital[] = {2, 8, 12, 13, 44, 45, 46, 47, 48, 49, 50, 9, 54};
constexpr int kTrunkedDigital[] = {12, 13, 51, 53, 52, 54};
constexpr int kMobile[] = {9, 54, 12, 13};
// What each mobile radio model adds; none of these depends on a state.
constexpr int kMobileModel0[] = {17, 25, 26, 27, 28, 29, 30};
// The text indicators named here, 28 to 33, are the ones ButtonAliasIndex gives an alias for this
// model; the two have to change together.
constexpr int kMobileModel1[] = {17, 28, 29, 30, 31, 32, 33};
constexpr int kMobileModel2[] = {17, 18, 19, 20, 28, 29, 30, 31, 32, 33};
// Holds no text indicators, so ButtonAliasIndex has no case for this model, nor for model 4.
constexpr int kMobileModel3[] = {17, 18, 20, 22, 23, 24};
constexpr int kMobileModel4[] = {17, 20, 18, 22, 19, 43};

std::span<const int> FamilyCandidates(InterfaceFamily family)
{
    // The spans point at the constant arrays above and stay valid after the return.
    switch (family) {
    case InterfaceFamily::kAnalog: return kAnalog;
    case InterfaceFamily::kMobile: return kMobile;
    case InterfaceFamily::kConventionalDigital: return kConventionalDigital;
    case InterfaceFamily::kTrunkedDigital: return kTrunkedDigital;
    case InterfaceFamily::kUnknown: break;
    }
    return {};
}

// The model's own indicators; nothing for a model no radio has.
std::span<const int> ModelCandidates(int radioModel)
{
    switch (radioModel) {
    case 0: return kMobileModel0;
    case 1: return kMobileModel1;
    case 2: return kMobileModel2;
    case 3: return kMobileModel3;
    case 4: return kMobileModel4;
    default: return {};
    }
}

bool Present(int state)
{
    return state != kStateNone;
}

// Whether the site (or its channel) has the state the indicator shows; indicators without a
// state always have it.
bool HasState(const ChannelObjectDbase& channel, int site, int indicator)
{
    const ChannelObjectDbase& c = channel;
    switch (indicator) {
    case 2: return Present(c.GetSiteFrequency(site));
    // Asked of the channel as a whole, like 12 and 13; the other cases ask for the given site.
    case 5: return Present(c.GetCurrentSite());
    case 6: return Present(c.GetSitePrivateLine(site));
    case 7: return Present(c.GetSiteEncryptionMode(site));
    case 8: return Present(c.GetSiteRepeatDisable(site));
    case 9: return Present(c.GetSiteTakeover(site));
    case 10: return Present(c.GetSiteWildcard1(site));
    case 11: return Present(c.GetSiteWildcard2(site));
    case 12: return Present(c.m_aux1State);
    case 13: return Present(c.m_aux2State);
    case 14: return Present(c.GetSiteMuteR2(site));
    case 44: return Present(c.GetSiteDigitalEncryptionMode(site));
    case 45: return Present(c.GetSiteCrossMode(site));
    case 46: return Present(c.GetSitePhonePatchInhibit(site));
    case 47: return Present(c.GetSiteScanControl(site));
    case 48: return Present(c.GetSiteKeySelected(site));
    case 49: return Present(c.GetSiteAutoKey(site));
    case 50: return Present(c.GetSiteKeyIndex(site));
    case 51: return Present(c.GetSiteGroupCallArea(site));
    case 52: return Present(c.GetSiteCallMode(site));
    case 53: return Present(c.GetSiteGroupCallModifier(site));
    case 54: {
        // A marker tone counts as missing in two ways, as 0 and as kStateNone.
        const int markerTone = c.GetSiteMarkerTone(site);
        return markerTone != 0 && Present(markerTone);
    }
    // Covers the indicators without a state, among them every one in the radio model lists.
    default: return true;
    }
}

// Whether a pasted layout may keep the indicator at its place on the destination's site. A
// mobile radio shows the site select only with one interface per site.
bool KeepsOnPaste(const ChannelObjectDbase& channel, int site, InterfaceFamily family, int indicator)
{
    // This applies to pasting only; GetOfferedIndicators lists indicator 5 by its state alone,
    // whatever the site mode.
    if (family == InterfaceFamily::kMobile && indicator == 5 && channel.GetSiteMode() != SITE_MODE_INTERFACE_PER_SITE)
        return false;
    return HasState(channel, site, indicator);
}

struct IndicatorEntry {
    // 0 stands for no name, and GetIndicatorText then returns an empty text without a string
    // lookup.
    unsigned textId;
    // kNoImage where the table has no picture for the indicator.
    int imageSlot;
};

// Indicators 0 to 54: string id of the list text, image store slot. The text indicators 25 to 42
// have neither.
constexpr std::array<IndicatorEntry, kLastPictureIndicator + 1> kIndicators{{
    {0, 1}, {0, 289}, {541, 10}, {0, kNoImage}, {0, kNoImage},  // 0-4
    {544, 278}, {545, 2}, {567, 296}, {547, 277}, {548, 275},  // 5-9
    {549, 294}, {550, 295}, {551, 300}, {552, 302}, {566, 336},  // 10-14
    {556, 269}, {557, 305}, {558, 327}, {559, 433}, {560, 296},  // 15-19
    {561, 330}, {0, kNoImage}, {563, 333}, {564, 334}, {565, 335},  // 20-24
    {0, kNoImage}, {0, kNoImage}, {0, kNoImage}, {0, kNoImage}, {0, kNoImage},  // 25-29
    {0, kNoImage}, {0, kNoImage}, {0, kNoImage}, {0, kNoImage}, {0, kNoImage},  // 30-34
    {0, kNoImage}, {0, kNoImage}, {0, kNoImage}, {0, kNoImage}, {0, kNoImage},  // 35-39
    {0, kNoImage}, {0, kNoImage}, {0, kNoImage},  // 40-42
    {1037, 568}, {567, 360}, {574, 363}, {568, 366}, {569, 368},  // 43-47
    {570, 370}, {571, 386}, {572, 388}, {513, 399}, {481, 400},  // 48-52
    {512, 406}, {826, 351},  // 53-54
}};

// Must be true before the table is indexed, since a negative number would turn into a huge index.
// It also accepts 25 to 42, whose entries are empty.
bool IsPictureIndicator(int indicator)
{
    return indicator >= 0 && indicator <= kLastPictureIndicator;
}

// The Buttons alias a mobile model lists its text indicators under, -1 for none.
int ButtonAliasIndex(int radioModel, int indicator)
{
    int first = 0;
    int firstAlias = 0;
    switch (radioModel) {
    case 0: first = 25, firstAlias = 0; break;
    case 1: first = 28, firstAlias = 1; break;
    case 2: first = 28, firstAlias = 3; break;
    default: return -1;
    }
    // Each of the three models has six text indicators in a row. For model 2, indicator 30 gives
    // offset 2 and alias 3 + 2 = 5; for model 0, indicator 31 gives offset 6 and so -1.
    const int offset = indicator - first;
    return offset >= 0 && offset <= 5 ? firstAlias + offset : -1;
}

// The layout must have a channel; both callers return earlier when it is null.
int ChannelIndex(const ChannelIndicatorsData& layout)
{
    return layout.m_pChannel->GetIndex();
}

}  // namespace

SiteFamily GetSiteFamily(const ChannelObjectDbase& channel, int site)
{
    switch (channel.GetSiteInterfaceType(site)) {
    case INTERFACE_TONE:
    case INTERFACE_DC:
    case INTERFACE_NONE:
    case INTERFACE_TONE_AND_DC: return {InterfaceFamily::kAnalog, 0};
    // Only here is the radio model filled in. The 0 elsewhere lets two sites of the same family
    // compare equal.
    case INTERFACE_MOBILE: return {InterfaceFamily::kMobile, channel.GetSiteRadioModel(site)};
    case INTERFACE_CONVENTIONAL_DIGITAL: return {InterfaceFamily::kConventionalDigital, 0};
    case INTERFACE_TRUNKED_DIGITAL: return {InterfaceFamily::kTrunkedDigital, 0};
    default: return {};
    }
}

bool IsTextIndicator(int indicator)
{
    return indicator >= kFirstTextIndicator && indicator <= kLastTextIndicator;
}

unsigned GetIndicatorTextId(int indicator)
{
    return IsPictureIndicator(indicator) ? kIndicators[static_cast<std::size_t>(indicator)].textId : 0;
}

std::string GetIndicatorText(const ChannelIndicatorsData& layout, int indicator, const ChanAliasEditManager& aliases)
{
    // Text indicators are split off first, because the table has no name for them.
    if (!IsTextIndicator(indicator)) {
        const unsigned id = GetIndicatorTextId(indicator);
        return id ? StringTable::Program().Get(id) : std::string();
    }
    if (!layout.m_pChannel)
        return {};
    const SiteFamily site = GetSiteFamily(*layout.m_pChannel, layout.m_siteIndex);
    if (site.family != InterfaceFamily::kMobile)
        return {};
    const int alias = ButtonAliasIndex(site.radioModel, indicator);
    if (alias < 0)
        return {};
    // This is the name in the list. The text drawn in the indicator comes from another set of
    // aliases, kShortButton, in GetTextIndicatorText.
    return aliases.GetAlias(ChannelIndex(layout), layout.m_siteIndex, ChanAliasEditManager::kControlHeadButton, alias);
}

int GetIndicatorImageSlot(int indicator)
{
    if (!IsPictureIndicator(indicator))
        return kEmptyPlaceImage;
    return kIndicators[static_cast<std::size_t>(indicator)].imageSlot;
}

std::string GetTextIndicatorText(const ChannelIndicatorsData& layout, int indicator,
                                 const ChanAliasEditManager& aliases)
{
    const ChannelObjectDbase* channel = layout.m_pChannel;
    // A layout without a channel takes the same way out as an indicator without an alias, so the
    // channel is not used below when it is null.
    const int digIndicAliasIndex =
        channel ? channel->GetIndicatorAliasIndex(layout.m_siteIndex, indicator) : INVALID_ALIAS_INDEX;
    if (digIndicAliasIndex == INVALID_ALIAS_INDEX) {
        SYSERR_PRINT(4, "Assertion failure: %s", "digIndicAliasIndex != INVALID_ALIAS_INDEX");
        return {};
    }
    return aliases.GetAlias(ChannelIndex(layout), layout.m_siteIndex, ChanAliasEditManager::kShortButton,
                            digIndicAliasIndex);
}

const QPicture* GetTextIndicatorPicture(const ChannelIndicatorsData& layout, int indicator,
                                        const ChanAliasEditManager& aliases)
{
    return GetChannelTextIndicator(QString::fromStdString(GetTextIndicatorText(layout, indicator, aliases)), true);
}

const QPicture* GetIndicatorPicture(const ChannelIndicatorsData& layout, int indicator,
                                    const ChanAliasEditManager& aliases)
{
    // Has to come before the table lookup, where the text indicators have only kNoImage.
    if (IsTextIndicator(indicator))
        return GetTextIndicatorPicture(layout, indicator, aliases);
    return StoredPicture(GetIndicatorImageSlot(indicator));
}

std::vector<int> GetOfferedIndicators(const ChannelObjectDbase& channel, int site)
{
    std::vector<int> offered;
    // Appends in candidate order, so the order of the calls below is the order of the list:
    // common, family, then model.
    const auto offer = [&](std::span<const int> candidates) {
        for (int indicator : candidates) {
            if (HasState(channel, site, indicator))
                offered.push_back(indicator);
        }
    };
    const SiteFamily family = GetSiteFamily(channel, site);
    offer(kCommon);
    offer(FamilyCandidates(family.family));
    if (family.family == InterfaceFamily::kMobile) {
        const std::span<const int> model = ModelCandidates(family.radioModel);
        // An unknown model yields an empty span; the fault is logged and the offer that follows
        // adds nothing.
        if (model.empty())
            SYSERR_PRINT(4, "%s", "");
        offer(model);
    }
    return offered;
}

std::optional<PastedLayout> FilterPaste(const ChannelIndicatorsData& destination, const ChannelIndicatorsData& source)
{
    if (!destination.m_pChannel || !source.m_pChannel) {
        SYSERR_PRINT(4, "Assertion failure: %s", "destination.m_pChannel && source.m_pChannel");
        return std::nullopt;
    }
    const ChannelObjectDbase& channel = *destination.m_pChannel;
    const int site = destination.m_siteIndex;
    const SiteFamily family = GetSiteFamily(channel, site);
    // The test for kUnknown is needed on its own, as two unknown sites would compare equal. The
    // comparison covers the radio model too.
    if (family.family == InterfaceFamily::kUnknown || family != GetSiteFamily(*source.m_pChannel, source.m_siteIndex))
        return std::nullopt;

    // Works on a copy, so the source layout stays as it was.
    PastedLayout pasted{source, false};
    pasted.layout.m_pChannel = destination.m_pChannel;
    pasted.layout.m_siteIndex = destination.m_siteIndex;
    const auto check = [&](std::span<const int> candidates) {
        for (int indicator : candidates) {
            // A reference, so that clearing it below changes the pasted layout itself.
            int& place = pasted.layout.m_eWhichRectForOptionalIndicator[static_cast<std::size_t>(indicator)];
            // An indicator the source did not place is passed over and does not make the paste
            // incompatible.
            if (place == ChannelIndicatorsData::kNone || KeepsOnPaste(channel, site, family.family, indicator))
                continue;
            // The preview must not go on showing what the layout no longer places.
            for (int& shown : pasted.layout.m_eWhichIndicatorForChannelCStatic) {
                if (shown == indicator)
                    shown = ChannelIndicatorsData::kNone;
            }
            place = ChannelIndicatorsData::kNone;
            pasted.incompatible = true;
        }
    };
    // The model lists need no check: both sites have the same model by now, and none of its
    // indicators depends on a state.
    check(kCommon);
    check(FamilyCandidates(family.family));
    return pasted;
}

}  // namespace channel_indicators
