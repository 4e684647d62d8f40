// What the Indicators page knows of the channel control's indicators 0 to 58: the interface
// family of a site, which indicators a site offers and in what order the page lists them, their
// names in that list, their pictures, and what a site keeps of a layout pasted from another.
// Aliases are read from the channel configuration sheet's working copy, so alias edits not yet
// applied show here too.
#pragma once

#include "console/channel/channel_indicators_data.h"

#include <optional>
#include <string>
#include <vector>

class ChanAliasEditManager;
class ChannelObjectDbase;
class QPicture;

namespace channel_indicators {

enum class InterfaceFamily {
    kAnalog,               // Tone, DC, None, Tone + DC
    kMobile,               // a mobile radio, with its radio model
    kConventionalDigital,
    kTrunkedDigital,
    kUnknown,              // any other interface type, or a site without an interface
};

struct SiteFamily {
    InterfaceFamily family = InterfaceFamily::kUnknown;
    int radioModel = 0;  // mobile sites only, else 0
    bool operator==(const SiteFamily&) const = default;
};
SiteFamily GetSiteFamily(const ChannelObjectDbase& channel, int site);

// The text indicators, whose pictures are drawn from the site's Indicators aliases.
inline constexpr int kFirstTextIndicator = 25;
inline constexpr int kLastTextIndicator = 42;
bool IsTextIndicator(int indicator);

// The string id of an indicator's name in the list of available indicators; 0 for the indicators
// listed with an empty name (0 and 1), the text indicators and those never listed.
unsigned GetIndicatorTextId(int indicator);
// The name the layout's site lists an indicator under: the text of its string id, or for a text
// indicator the Buttons alias of the mobile site's model (model 0: 25 to 30 are aliases 0 to 5;
// model 1: 28 to 33 are 1 to 6; model 2: 28 to 33 are 3 to 8); empty otherwise.
std::string GetIndicatorText(const ChannelIndicatorsData& layout, int indicator, const ChanAliasEditManager& aliases);

// Image store slots.
inline constexpr int kNoImage = -1;
inline constexpr int kEmptyPlaceImage = 304;  // "idle.emf"
// The image store slot of an indicator's picture: kNoImage for 3, 4, 21 and the text indicators,
// kEmptyPlaceImage for any value outside 0 to 54 (255, no indicator, included).
int GetIndicatorImageSlot(int indicator);

// The text a text indicator shows: the Indicators alias of the layout's site that the channel
// maps the indicator onto. Without such an alias the failure is logged and the text is empty.
std::string GetTextIndicatorText(const ChannelIndicatorsData& layout, int indicator,
                                 const ChanAliasEditManager& aliases);
// The picture of a text indicator, drawn as the channel control draws an active one (white on
// lime); null without the text-indicator cache or for a text it cannot draw (an empty one too).
const QPicture* GetTextIndicatorPicture(const ChannelIndicatorsData& layout, int indicator,
                                        const ChanAliasEditManager& aliases);
// The picture of any indicator, 255 (none) included: a text indicator's drawn text, else the image
// store's picture of its slot; null where there is none.
const QPicture* GetIndicatorPicture(const ChannelIndicatorsData& layout, int indicator,
                                    const ChanAliasEditManager& aliases);

// The indicators the site offers, in the order the page lists them; each only when the site or
// its channel has the state it shows. A mobile site of an unknown radio model offers only the
// indicators common to every model, and the fault is logged.
std::vector<int> GetOfferedIndicators(const ChannelObjectDbase& channel, int site);

// A layout pasted onto the destination's site: the source's size, title-bar option and places,
// with the destination's channel and site. Every indicator placed by the source whose state the
// destination lacks is taken off its place, and `incompatible` says so.
struct PastedLayout {
    ChannelIndicatorsData layout;
    bool incompatible = false;
};
// Nothing when the sites' families differ (for mobile sites, also their radio models), or when
// either layout has no channel.
std::optional<PastedLayout> FilterPaste(const ChannelIndicatorsData& destination, const ChannelIndicatorsData& source);

}  // namespace channel_indicators
