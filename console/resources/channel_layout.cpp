// The channel control's layout settings of each site, checked against what the site's interface
// offers: a feature is present when its state is not 0xFFFF (0xFFFE, not yet reported, counts).
#include "console/resources/channel_object_dbase.h"

#include "support/syserrx.h"

namespace {

constexpr const char* kLogSource = "ChanDb";

bool Present(std::int32_t state)
{
    return state != kStateNone;
}

// Up/down modes.
enum UpDownMode : std::int32_t {
    UPDOWN_OFF = 0,
    UPDOWN_FREQUENCY = 4,
    UPDOWN_PRIVATE_LINE = 5,
    UPDOWN_CONTROL_HEAD_SCROLL = 6,
    UPDOWN_KEY = 7,
    UPDOWN_ENCRYPTION_MODE = 8,
    UPDOWN_TALKGROUP = 9,
};

// n must stay within 0 to 31, since a larger shift of a 32-bit value is undefined.
constexpr std::uint32_t Bit(int n)
{
    return 1u << n;
}

bool OneOf(int value, std::initializer_list<int> values)
{
    for (int v : values) {
        if (v == value)
            return true;
    }
    return false;
}

}  // namespace

// Everything is hidden first and then elements 0 and 1 get positions 0 and 1, the same start the
// interface data's constructor gives.
void ChannelObjectDbase::ResetElementLayout(Interface& data)
{
    data.m_layoutVariant = 2;
    data.m_upDownMode = UPDOWN_OFF;
    data.m_menuItemMask = 0;
    data.m_indicatorOption = 0;
    data.m_elementPositions.fill(CHAN_ELEMENT_HIDDEN);
    data.m_elementPositions[0] = static_cast<ChanElementsPosAndSizesEnum>(0);
    data.m_elementPositions[1] = static_cast<ChanElementsPosAndSizesEnum>(1);
}

// Each check writes its own setting and reads none that another writes, so their order doesn't
// matter. The site's type and states must be up to date first, because settings that no feature
// backs are dropped here.
void ChannelObjectDbase::ValidateSiteSettings(int site)
{
    ValidateIndicatorOption(site);
    ValidateUpDownMode(site);
    ValidateElementLayout(site);
    ValidateMenuItemMask(site);
}

// Digital trunked interfaces always get 1, while mobile and conventional digital ones keep the
// stored option and the remaining types get 0.
void ChannelObjectDbase::ValidateIndicatorOption(int site)
{
    Interface* data = SiteData(site);
    if (!data)
        return;
    const int type = data->m_interfaceType;
    if (type == INTERFACE_TRUNKED_DIGITAL)
        data->m_indicatorOption = 1;
    else if (type != INTERFACE_MOBILE && type != INTERFACE_CONVENTIONAL_DIGITAL)
        data->m_indicatorOption = 0;
}

// Turns the mode off when the feature it steps through is absent: mode 4 with m_frequency at
// 0xFFFF becomes 0. Modes 2 and 3 are always dropped, while 0, 1 and values without a case of
// their own fall to the default and stay.
void ChannelObjectDbase::ValidateUpDownMode(int site)
{
    Interface* data = SiteData(site);
    if (!data)
        return;
    bool keep = true;
    switch (data->m_upDownMode) {
    case 2:
    case 3:
        keep = false;
        break;
    case UPDOWN_FREQUENCY:
        keep = Present(data->m_frequency);
        break;
    case UPDOWN_PRIVATE_LINE:
        keep = Present(data->m_privateLine);
        break;
    case UPDOWN_CONTROL_HEAD_SCROLL:
        keep = data->m_interfaceType == INTERFACE_MOBILE;
        break;
    case UPDOWN_KEY:
        keep = Present(data->m_keySelected);
        break;
    case UPDOWN_ENCRYPTION_MODE:
        keep = Present(data->m_digitalEncryptionMode);
        break;
    case UPDOWN_TALKGROUP:
        // The count decides here instead of m_talkgroup, so an interface with no talkgroups can't
        // keep this mode.
        keep = data->m_interfaceType == INTERFACE_TRUNKED_DIGITAL && data->m_talkgroupCount > 0;
        break;
    default:
        break;
    }
    if (!keep)
        data->m_upDownMode = UPDOWN_OFF;
}

// Answers from the interface type, the radio model and the reported states. Most cases read the
// given interface's data, but 5, 12 and 13 read the channel's own current site and aux states, so
// they come out alike for every site.
bool ChannelObjectDbase::ElementAllowed(int element, const Interface& data) const
{
    const int t = data.m_interfaceType;
    const int m = data.m_radioModel;
    const bool mobile = t == INTERFACE_MOBILE;
    const bool conventionalDigital = t == INTERFACE_CONVENTIONAL_DIGITAL;
    const bool trunked = t == INTERFACE_TRUNKED_DIGITAL;
    // Tone and DC features that no radio interface shows.
    const bool toneOrDc = !mobile && !conventionalDigital && !trunked;
    switch (element) {
    case 2: return Present(data.m_frequency) && !mobile && !trunked;
    case 5: return m_currentSite != kStateNone;
    case 6: return Present(data.m_privateLine) && toneOrDc;
    case 7: return Present(data.m_encryptionMode) && toneOrDc;
    case 8: return Present(data.m_repeatDisable) && !mobile && !trunked;
    case 9: return Present(data.m_takeover) && !trunked;
    case 10: return Present(data.m_wildcard1) && toneOrDc;
    case 11: return Present(data.m_wildcard2) && toneOrDc;
    case 12: return m_aux1State != kStateNone;
    case 13: return m_aux2State != kStateNone;
    case 14: return Present(data.m_muteR2) && toneOrDc;
    case 15:
    case 16: return true;
    case 17: return mobile;
    case 18:
    case 20: return mobile && OneOf(m, {2, 3, 4});
    case 19: return mobile && OneOf(m, {2, 4});
    case 22: return mobile && OneOf(m, {3, 4});
    case 23:
    case 24: return mobile && m == 3;
    case 25:
    case 26:
    case 27: return mobile && m == 0;
    case 28:
    case 29:
    // Any mobile model besides 3 and 4 passes, unknown ones included, unlike the neighbouring
    // cases that list their models.
    case 30: return mobile && !OneOf(m, {3, 4});
    case 31:
    case 32:
    case 33: return mobile && OneOf(m, {1, 2});
    case 43: return mobile && m == 4;
    case 44: return conventionalDigital && Present(data.m_digitalEncryptionMode);
    case 45: return conventionalDigital && Present(data.m_crossMode);
    case 46: return conventionalDigital && Present(data.m_phonePatchInhibit);
    case 47: return conventionalDigital && Present(data.m_scanControl);
    case 48: return conventionalDigital && Present(data.m_keySelected);
    case 49: return conventionalDigital && Present(data.m_autoKey);
    case 50: return conventionalDigital && Present(data.m_keyIndex);
    case 51: return trunked && Present(data.m_groupCallArea);
    case 52: return trunked && Present(data.m_callMode) && Present(data.m_callState);
    case 53: return trunked && Present(data.m_talkgroup);
    case 54: return data.m_markerToneAvailable != 0;
    default: return false;  // 3, 4, 21 and 34 to 42 are never shown
    }
}

// Works one way only: an element that isn't allowed loses its position, and it stays hidden even
// if the feature comes back, until a position is set again.
void ChannelObjectDbase::ValidateElementLayout(int site)
{
    Interface* data = SiteData(site);
    if (!data)
        return;
    // Elements 0, 1 and 55 to 58 are the channel control's own.
    for (int element = 2; element <= 54; ++element) {
        auto& position = data->m_elementPositions[static_cast<std::size_t>(element)];
        if (position != CHAN_ELEMENT_HIDDEN && !ElementAllowed(element, *data))
            position = CHAN_ELEMENT_HIDDEN;
    }
}

// What a bit stands for depends on the interface type, so masks of different types can't be
// compared: 0x4000 means the encryption mode on a conventional digital interface and the talkgroup
// on a trunked one. A site without an interface gives 0.
std::uint32_t ChannelObjectDbase::GetCapabilityMask(int site) const
{
    const Interface* data = SiteData(site);
    if (!data)
        return 0;
    const Interface& d = *data;
    const bool siteKnown = m_currentSite != kStateNone;
    const bool aux1 = m_aux1State != kStateNone;
    const bool aux2 = m_aux2State != kStateNone;
    const bool markerTone = d.m_markerToneAvailable != 0;
    const auto when = [](bool condition, std::uint32_t bits) { return condition ? bits : 0u; };

    const int type = d.m_interfaceType;
    if (type == INTERFACE_MOBILE) {
        const int model = d.m_radioModel;
        // The two constants differ only in bit 1, so a known site adds just that bit: 0x3FFD
        // becomes 0x3FFF.
        if (model == 4)
            return when(siteKnown, 0x3FFF) | 0x3FFD | when(aux1, 0x4000) | when(aux2, 0x8000) |
                   when(markerTone, 0x10000);
        // Apart from bits 0 and 1, this part uses bits 20 to 27. The widest model mask below,
        // 0xFFFFC, covers bits 2 to 19, so the two never overlap.
        std::uint32_t mask = (siteKnown ? 3u : 1u) | when(Present(d.m_takeover), Bit(22)) | when(aux1, Bit(26)) |
                             when(aux2, Bit(27)) | Bit(20) | Bit(21) | Bit(23) | Bit(24) |
                             when(markerTone, Bit(25));
        switch (model) {
        case 0: return mask | 0xFFFFC;
        case 1: return mask | 0x77F0;
        case 2: return mask | 0x7FC;
        case 3: return mask | 0xFC;
        // An unknown model fails the check and gets only the bits that don't depend on the model.
        default:
            syserr_detail::check(false, kLogSource, __LINE__, "%s", "");
            return mask;
        }
    }
    // A type outside this range gets 0, which also empties the site's menu mask in
    // ValidateMenuItemMask.
    if (type < INTERFACE_TONE || type > INTERFACE_TRUNKED_DIGITAL)
        return 0;

    // A known site and a present frequency on a tone interface, with nothing else present, give 1
    // | 0x10 | 0x2, which is 0x13.
    std::uint32_t mask = 1 | when(siteKnown, 0x10) | when(aux1, 0x800) | when(aux2, 0x1000) | when(markerTone, Bit(21));
    switch (type) {
    case INTERFACE_CONVENTIONAL_DIGITAL:
        return mask | when(Present(d.m_frequency), 0x2) | when(Present(d.m_repeatDisable), 0x80) |
               when(Present(d.m_takeover), 0x100) | when(Present(d.m_digitalEncryptionMode), 0x4000) |
               when(Present(d.m_phonePatchInhibit), 0x8000) | when(Present(d.m_scanControl), 0x10000) |
               when(Present(d.m_keySelected), 0x20000) | when(Present(d.m_autoKey), 0x40000) |
               when(Present(d.m_keyIndex), 0x80000);
    case INTERFACE_TRUNKED_DIGITAL:
        return mask | Bit(19) | Bit(20) | when(Present(d.m_talkgroup), 0x4000) |
               when(Present(d.m_groupCallArea), 0x8000) | when(Present(d.m_groupCallModifier), 0x10000) |
               when(Present(d.m_privateCallState), 0x20000) | when(Present(d.m_callMode), 0x40000);
    default:  // tone and DC
        return mask | when(Present(d.m_frequency), 0x2) | when(Present(d.m_privateLine), 0x20) |
               when(Present(d.m_encryptionMode), 0x40) | when(Present(d.m_repeatDisable), 0x80) |
               when(Present(d.m_takeover), 0x100) | when(Present(d.m_wildcard1), 0x200) |
               when(Present(d.m_wildcard2), 0x400) | when(Present(d.m_muteR2), 0x2000);
    }
}

// Bits are only removed, never added: a stored 0x7 against capabilities of 0x13 leaves 0x3.
void ChannelObjectDbase::ValidateMenuItemMask(int site)
{
    const std::uint32_t capabilities = GetCapabilityMask(site);
    // GetCapabilityMask has already run the check for a missing site through SiteData, so the
    // quiet lookup is enough here.
    if (Interface* data = GetSiteInterface(site))
        data->m_menuItemMask = static_cast<std::int32_t>(static_cast<std::uint32_t>(data->m_menuItemMask) & capabilities);
}
