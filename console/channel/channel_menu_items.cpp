/*
 * Decides which commands and up/down modes a channel site can offer, and moves those settings
 * between channel records and working copies. Each interface family has a table of candidate
 * commands, and a candidate counts when the site has the state it works on. GetCommandItems turns
 * the table into a list, from which GetUpDownModes derives most of its choices. CheckPaste tests a
 * source's mask against the same table and yields the bits that PasteSettings removes. FromSite
 * reads a record into a copy and WriteMenuItems writes it back, provided the site still has the
 * interface type and radio model noted at the start.
 */
#include "console/channel/channel_menu_items.h"

#include "console/channel/channel_indicator_catalogue.h"
#include "console/document/chan_alias_edit_manager.h"
#include "console/resources/channel_object_dbase.h"
#include "support/string_table.h"
#include "support/syserrx.h"

#include <QString>

#include <span>

ChannelMenuItemData ChannelMenuItemData::FromSite(ChannelObjectDbase& channel, int site)
{
    ChannelMenuItemData data;
    data.m_siteIndex = static_cast<std::uint8_t>(site);
    data.m_pChannel = &channel;
    // A site without an interface keeps the default settings; only its channel and index are
    // filled in. WriteMenuItems skips such a row as long as the interface is missing.
    if (!channel.SiteInterfaceExists(data.m_siteIndex))
        return data;
    data.m_upDownMode = channel.GetSiteUpDownMode(data.m_siteIndex);
    data.m_commandMask = channel.GetSiteMenuItemMask(data.m_siteIndex);
    // The interface type and radio model are not edited. They are kept so that WriteMenuItems can
    // tell whether the site was reconfigured in the meantime.
    data.m_interfaceType = channel.GetSiteInterfaceType(data.m_siteIndex);
    data.m_radioModel = channel.GetSiteRadioModel(data.m_siteIndex);
    return data;
}

namespace channel_menu_items {

namespace {

using channel_indicators::InterfaceFamily;
using channel_indicators::SiteFamily;

// The state of the site (or its channel) that a command works on.
enum class State {
    // For commands that depend on nothing but the site's family.
    kAlways,
    kFrequency,
    kCurrentSite,
    kPrivateLine,
    kEncryptionMode,
    kRepeatDisable,
    kTakeover,
    kWildcard1,
    kWildcard2,
    kAux1,
    kAux2,
    kMuteR2,
    kMarkerTone,
    kDigitalEncryptionMode,
    kKeySelected,
    kPhonePatchInhibit,
    kScanControl,
    kAutoKey,
    kKeyIndex,
    kCallMode,
    kTalkgroup,
    kGroupCallArea,
    kGroupCallModifier,
    kPrivateCallState,
};

bool Present(int state)
{
    // kStateNone marks a state that the site does not have; whatever other value is stored, the
    // command has something to work on.
    return state != kStateNone;
}

// Turns a table entry's requirement into a query of the channel record. The answer reflects the
// record at the time of the call, so the same site can offer different commands later.
bool HasState(const ChannelObjectDbase& c, int site, State state)
{
    switch (state) {
    case State::kAlways:
        return true;
    case State::kFrequency:
        return Present(c.GetSiteFrequency(site));
    case State::kCurrentSite:
        // The current site, like Aux 1 and Aux 2 below, belongs to the whole channel, so the site
        // index plays no part in the answer.
        return Present(c.GetCurrentSite());
    case State::kPrivateLine:
        return Present(c.GetSitePrivateLine(site));
    case State::kEncryptionMode:
        return Present(c.GetSiteEncryptionMode(site));
    case State::kRepeatDisable:
        return Present(c.GetSiteRepeatDisable(site));
    case State::kTakeover:
        return Present(c.GetSiteTakeover(site));
    case State::kWildcard1:
        return Present(c.GetSiteWildcard1(site));
    case State::kWildcard2:
        return Present(c.GetSiteWildcard2(site));
    case State::kAux1:
        return Present(c.m_aux1State);
    case State::kAux2:
        return Present(c.m_aux2State);
    case State::kMuteR2:
        return Present(c.GetSiteMuteR2(site));
    case State::kMarkerTone:
        // Unlike the other states, this one is missing when it is zero, not when it is kStateNone.
        return c.GetSiteMarkerTone(site) != 0;
    case State::kDigitalEncryptionMode:
        return Present(c.GetSiteDigitalEncryptionMode(site));
    case State::kKeySelected:
        return Present(c.GetSiteKeySelected(site));
    case State::kPhonePatchInhibit:
        return Present(c.GetSitePhonePatchInhibit(site));
    case State::kScanControl:
        return Present(c.GetSiteScanControl(site));
    case State::kAutoKey:
        return Present(c.GetSiteAutoKey(site));
    case State::kKeyIndex:
        return Present(c.GetSiteKeyIndex(site));
    case State::kCallMode:
        return Present(c.GetSiteCallMode(site));
    case State::kTalkgroup:
        return Present(c.GetSiteTalkgroup(site));
    case State::kGroupCallArea:
        return Present(c.GetSiteGroupCallArea(site));
    case State::kGroupCallModifier:
        return Present(c.GetSiteGroupCallModifier(site));
    case State::kPrivateCallState:
        return Present(c.GetSitePrivateCallState(site));
    }
    return false;
}

// String ids.
constexpr unsigned kDisplaySize = 540;
constexpr unsigned kFrequencyText = 541;
constexpr unsigned kSiteSelect = 544;
constexpr unsigned kPrivateLineText = 545;
constexpr unsigned kRepeatDisable = 547;
constexpr unsigned kTakeover = 548;
constexpr unsigned kWildcard1 = 549;
constexpr unsigned kWildcard2 = 550;
constexpr unsigned kAux1 = 551;
constexpr unsigned kAux2 = 552;
constexpr unsigned kMuteR2 = 566;
constexpr unsigned kEncryptionModeText = 567;
constexpr unsigned kPhonePatchInhibit = 568;
constexpr unsigned kScanControl = 569;
constexpr unsigned kKeySelected = 570;
constexpr unsigned kAutoKey = 571;
constexpr unsigned kKeyIndex = 572;
constexpr unsigned kMarkerTone = 826;
constexpr unsigned kTalkgroupText = 477;
constexpr unsigned kCallMode = 481;
constexpr unsigned kExitActiveService = 482;
constexpr unsigned kPrivateId = 483;
constexpr unsigned kCallAlertStatus = 493;
constexpr unsigned kGroupCallModifier = 512;
constexpr unsigned kGroupCallArea = 513;
constexpr unsigned kChannelPlusMinus = 1042;
constexpr unsigned kMenuSelectSoftKeys = 1039;
constexpr unsigned kUpAndDown = 1040;
constexpr unsigned kLeftAndRight = 1041;
constexpr unsigned kHome = 1034;
constexpr unsigned kOkSelect = 1035;
constexpr unsigned kCancel = 1036;
constexpr unsigned kScrollUp = 517;
constexpr unsigned kScrollDown = 518;
constexpr unsigned kExitEscape = 138;
constexpr unsigned kSelect = 537;
constexpr unsigned kMenuHome = 538;

// Texts of the up/down modes. The talkgroup mode has none of its own here: it shares
// kTalkgroupText with the command.
constexpr unsigned kNoUpDownText = 202;
constexpr unsigned kVolumeText = 203;
constexpr unsigned kFrequencyControl = 206;
constexpr unsigned kPrivateLineControl = 207;
constexpr unsigned kScrollControl = 231;
constexpr unsigned kChannelUpDownControl = 1038;
constexpr unsigned kEncryptionModeControl = 461;
constexpr unsigned kKeyControl = 462;

// A command of a family's list: its bit, its text, and the state it needs. A text id of 0 stands
// for the site's Buttons aliases, listed at that place (mobile radios only).
struct Candidate {
    // A bit has a meaning only within its family: 0x2 is the frequency on an analog site but site
    // select on a mobile radio. Masks must therefore not be carried from one family to another.
    std::uint32_t bit;
    unsigned textId;
    State state;
};
// Not a string id, so it must be tested for before the text is looked up.
constexpr unsigned kButtonAliases = 0;

// The order of the entries is the order in which the commands are listed. Bit 0x1, the display
// size, is in none of these tables because GetCommandItems puts it first for every site.
constexpr Candidate kAnalog[] = {
    {0x2, kFrequencyText, State::kFrequency},
    {0x10, kSiteSelect, State::kCurrentSite},
    {0x20, kPrivateLineText, State::kPrivateLine},
    {0x40, kEncryptionModeText, State::kEncryptionMode},
    {0x80, kRepeatDisable, State::kRepeatDisable},
    {0x100, kTakeover, State::kTakeover},
    {0x200, kWildcard1, State::kWildcard1},
    {0x400, kWildcard2, State::kWildcard2},
    {0x800, kAux1, State::kAux1},
    {0x1000, kAux2, State::kAux2},
    {0x2000, kMuteR2, State::kMuteR2},
    {0x200000, kMarkerTone, State::kMarkerTone},
};
// Shows the same encryption text as the analog table, but with bit 0x4000 instead of 0x40 and a
// different state behind it.
constexpr Candidate kConventionalDigital[] = {
    {0x2, kFrequencyText, State::kFrequency},
    {0x10, kSiteSelect, State::kCurrentSite},
    {0x4000, kEncryptionModeText, State::kDigitalEncryptionMode},
    {0x20000, kKeySelected, State::kKeySelected},
    {0x80, kRepeatDisable, State::kRepeatDisable},
    {0x100, kTakeover, State::kTakeover},
    {0x800, kAux1, State::kAux1},
    {0x1000, kAux2, State::kAux2},
    {0x8000, kPhonePatchInhibit, State::kPhonePatchInhibit},
    {0x10000, kScanControl, State::kScanControl},
    {0x40000, kAutoKey, State::kAutoKey},
    {0x80000, kKeyIndex, State::kKeyIndex},
    {0x200000, kMarkerTone, State::kMarkerTone},
};
// Reuses bits of the conventional table for other commands: 0x40000 is the call mode here and the
// auto key there.
constexpr Candidate kTrunkedDigital[] = {
    {0x10, kSiteSelect, State::kCurrentSite},
    {0x800, kAux1, State::kAux1},
    {0x1000, kAux2, State::kAux2},
    {0x40000, kCallMode, State::kCallMode},
    {0x4000, kTalkgroupText, State::kTalkgroup},
    {0x8000, kGroupCallArea, State::kGroupCallArea},
    {0x10000, kGroupCallModifier, State::kGroupCallModifier},
    {0x100000, kPrivateId, State::kAlways},
    {0x20000, kCallAlertStatus, State::kPrivateCallState},
    {0x80000, kExitActiveService, State::kAlways},
    {0x200000, kMarkerTone, State::kMarkerTone},
};
// The aliases' entry stands for five bits, 0x80 to 0x800, which is why the next entry starts at
// 0x1000. Its state is kAlways, so a paste never reports the entry's bit as incompatible.
constexpr Candidate kMobileModel4[] = {
    {0x2, kSiteSelect, State::kCurrentSite},
    {0x4, kChannelPlusMinus, State::kAlways},
    {0x8, kMenuSelectSoftKeys, State::kAlways},
    {0x10, kUpAndDown, State::kAlways},
    {0x20, kLeftAndRight, State::kAlways},
    {0x40, kHome, State::kAlways},
    {0x80, kButtonAliases, State::kAlways},
    {0x1000, kOkSelect, State::kAlways},
    {0x2000, kCancel, State::kAlways},
    {0x4000, kAux1, State::kAux1},
    {0x8000, kAux2, State::kAux2},
    {0x10000, kMarkerTone, State::kMarkerTone},
};
// The other models; model 3 has "Exit/Escape" where the others have "Select".
constexpr Candidate kMobile[] = {
    {0x2, kSiteSelect, State::kCurrentSite},
    {0x400000, kTakeover, State::kTakeover},
    {0, kButtonAliases, State::kAlways},
    {0x800000, kScrollUp, State::kAlways},
    {0x1000000, kScrollDown, State::kAlways},
    {0x100000, kSelect, State::kAlways},
    {0x200000, kMenuHome, State::kAlways},
    {0x4000000, kAux1, State::kAux1},
    {0x8000000, kAux2, State::kAux2},
    {0x2000000, kMarkerTone, State::kMarkerTone},
};

std::span<const Candidate> FamilyCandidates(const SiteFamily& family)
{
    switch (family.family) {
    case InterfaceFamily::kAnalog:
        return kAnalog;
    case InterfaceFamily::kConventionalDigital:
        return kConventionalDigital;
    case InterfaceFamily::kTrunkedDigital:
        return kTrunkedDigital;
    case InterfaceFamily::kMobile:
        // The two arrays differ in length, so one side is made a span explicitly to give both
        // branches a common type. The spans refer to constants and stay valid.
        return family.radioModel == 4 ? std::span<const Candidate>(kMobileModel4) : kMobile;
    case InterfaceFamily::kUnknown:
        break;
    }
    // An unknown family has no candidates, which leaves its list with the display size alone.
    return {};
}

// The bits of a mobile model's Buttons aliases 0, 1, ...; empty for a model without them.
std::vector<std::uint32_t> ButtonAliasBits(int radioModel)
{
    // Gives consecutive bits: run(0x4, 6) yields 0x4, 0x8, 0x10, 0x20, 0x40 and 0x80.
    const auto run = [](std::uint32_t first, int count) {
        std::vector<std::uint32_t> bits;
        for (int alias = 0; alias < count; ++alias)
            bits.push_back(first << alias);
        return bits;
    };
    switch (radioModel) {
    case 0:
        // Ends at 0x80000, just below the 0x100000 of the "Select" entry in kMobile.
        return run(0x4, 18);
    case 1:
        // Written out because the sequence skips 0x800: alias 6 has 0x400 and alias 7 has 0x1000.
        return {0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x1000, 0x2000, 0x4000};
    case 2:
        return run(0x4, 9);
    case 3:
        return run(0x4, 6);
    case 4:
        return run(0x80, 5);
    default:
        return {};
    }
}

std::string Text(unsigned id)
{
    return StringTable::Program().Get(id);
}

unsigned CandidateText(const SiteFamily& family, const Candidate& candidate)
{
    // Model 3 changes the wording only; the command keeps the bit 0x100000.
    if (candidate.textId == kSelect && family.radioModel == 3)
        return kExitEscape;
    return candidate.textId;
}

// Looks for a command by its displayed text rather than its bit, as the bits differ between
// families. Both texts come from the same string table, so they match in whatever language it
// holds.
bool HoldsItemStartingWith(const std::vector<CommandItem>& commands, unsigned textId)
{
    const QString prefix = QString::fromStdString(Text(textId));
    for (const CommandItem& command : commands) {
        if (QString::fromStdString(command.text).startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Whether the destination site has what the mode works on.
bool ModeFits(const ChannelObjectDbase& channel, int site, InterfaceFamily family, int mode)
{
    // A mode that belongs to another family passes, for instance the private line on a mobile
    // site. CheckPaste has already made sure that source and destination are of the same family.
    // Modes without a case of their own need no state.
    const bool analog = family == InterfaceFamily::kAnalog;
    const bool conventionalDigital = family == InterfaceFamily::kConventionalDigital;
    switch (mode) {
    case kFrequency:
        return !(analog || conventionalDigital) || HasState(channel, site, State::kFrequency);
    case kPrivateLine:
        return !analog || HasState(channel, site, State::kPrivateLine);
    case kKey:
        return !conventionalDigital || HasState(channel, site, State::kKeySelected);
    case kEncryptionMode:
        return !conventionalDigital || HasState(channel, site, State::kDigitalEncryptionMode);
    case kTalkgroup:
        return family != InterfaceFamily::kTrunkedDigital || HasState(channel, site, State::kTalkgroup);
    default:
        return true;
    }
}

} // namespace

// Lists what the site can offer now, in table order, whether or not the site's mask has it ticked.
// The page compares the returned bits with the mask itself.
std::vector<CommandItem> GetCommandItems(
    const ChannelObjectDbase& channel, int site, const ChanAliasEditManager& aliases)
{
    std::vector<CommandItem> items{{0x1, Text(kDisplaySize)}};
    const SiteFamily family = channel_indicators::GetSiteFamily(channel, site);
    for (const Candidate& candidate : FamilyCandidates(family)) {
        // An ordinary candidate gives at most one item. The aliases' entry falls through and is
        // replaced by one item per button, and its own bit is not used here.
        if (candidate.textId != kButtonAliases) {
            if (HasState(channel, site, candidate.state))
                items.push_back({candidate.bit, Text(CandidateText(family, candidate))});
            continue;
        }
        const std::vector<std::uint32_t> bits = ButtonAliasBits(family.radioModel);
        // A radio model without alias bits is logged and simply adds no items; the rest of the
        // table is still listed.
        if (bits.empty())
            ::syserr_print("ChannelMenuItemPage", __LINE__, 4, "%s", "");
        // The position in the bit list is the alias number, so on model 1 the alias 7 is listed
        // with bit 0x1000.
        for (std::size_t alias = 0; alias < bits.size(); ++alias)
            items.push_back({bits[alias],
                aliases.GetAlias(
                    channel.GetIndex(), site, ChanAliasEditManager::kControlHeadButton, static_cast<int>(alias))});
    }
    return items;
}

// Expects the commands that GetCommandItems returned for the same site. The first entry is
// kNoUpDown for every family, and the page relies on it as the fallback for a mode that is not
// offered.
std::vector<UpDownModeItem> GetUpDownModes(
    const ChannelObjectDbase& channel, int site, const std::vector<CommandItem>& commands)
{
    std::vector<UpDownModeItem> modes{{kNoUpDown, Text(kNoUpDownText)}, {kVolume, Text(kVolumeText)}};
    const auto offer = [&](bool when, int mode, unsigned textId) {
        if (when)
            modes.push_back({mode, Text(textId)});
    };
    const SiteFamily family = channel_indicators::GetSiteFamily(channel, site);
    switch (family.family) {
    case InterfaceFamily::kMobile:
        // Every mobile radio has the scroll mode; model 4 merely shows it under another name.
        offer(true, kScroll, family.radioModel == 4 ? kChannelUpDownControl : kScrollControl);
        break;
    case InterfaceFamily::kConventionalDigital:
        offer(HoldsItemStartingWith(commands, kFrequencyText), kFrequency, kFrequencyControl);
        offer(HoldsItemStartingWith(commands, kEncryptionModeText), kEncryptionMode, kEncryptionModeControl);
        offer(HoldsItemStartingWith(commands, kKeySelected), kKey, kKeyControl);
        break;
    case InterfaceFamily::kTrunkedDigital:
        // Depends on the number of talkgroups configured for the site, not on the listed commands
        // as in the neighbouring families.
        offer(channel.GetSiteTalkgroupCount(site) != 0, kTalkgroup, kTalkgroupText);
        break;
    case InterfaceFamily::kAnalog:
        offer(HoldsItemStartingWith(commands, kFrequencyText), kFrequency, kFrequencyControl);
        offer(HoldsItemStartingWith(commands, kPrivateLineText), kPrivateLine, kPrivateLineControl);
        break;
    case InterfaceFamily::kUnknown:
        break;
    }
    return modes;
}

// Compares without changing anything, so the page can ask the user first. An empty result means
// that the sites can't exchange settings at all, because a channel is missing, the destination's
// family is unknown or the families differ.
std::optional<PasteCheck> CheckPaste(const ChannelMenuItemData& destination, const ChannelMenuItemData& source)
{
    if (!destination.m_pChannel || !source.m_pChannel)
        return std::nullopt;
    const ChannelObjectDbase& channel = *destination.m_pChannel;
    const int site = destination.m_siteIndex;
    const SiteFamily family = channel_indicators::GetSiteFamily(channel, site);
    if (family.family == InterfaceFamily::kUnknown
        || family != channel_indicators::GetSiteFamily(*source.m_pChannel, source.m_siteIndex))
        return std::nullopt;

    PasteCheck check;
    const auto mask = static_cast<std::uint32_t>(source.m_commandMask);
    for (const Candidate& candidate : FamilyCandidates(family)) {
        // Only bits set in the source matter. If its mask is 0x812 and the destination lacks Aux
        // 1, the result is 0x800. Bit 0x1 is in no table and so always passes.
        if ((mask & candidate.bit) != 0 && !HasState(channel, site, candidate.state))
            check.incompatibleBits |= candidate.bit;
    }
    // A mobile radio offers its site select only with one interface per site.
    if (family.family == InterfaceFamily::kMobile && (mask & 0x2) != 0
        && channel.GetSiteMode() != SITE_MODE_INTERFACE_PER_SITE)
        check.incompatibleBits |= 0x2;
    // Reported for the question to the user; PasteSettings copies the mode regardless of it.
    check.modeFits = ModeFits(channel, site, family.family, source.m_upDownMode);
    return check;
}

// Leaves the destination's channel, site, interface type and radio model alone. A source mask of
// 0x812 with incompatible bits 0x800 gives 0x12. The mode is taken over unchecked, and the page
// replaces it when it refills the row.
void PasteSettings(ChannelMenuItemData& destination, const ChannelMenuItemData& source, std::uint32_t incompatibleBits)
{
    destination.m_commandMask = static_cast<int>(static_cast<std::uint32_t>(source.m_commandMask) & ~incompatibleBits);
    destination.m_upDownMode = source.m_upDownMode;
}

// Returns true only if the record was changed, which is the caller's cue to mark the configuration
// modified and redraw the channel.
bool WriteMenuItems(const ChannelMenuItemData& row)
{
    ChannelObjectDbase* channel = row.m_pChannel;
    const int site = row.m_siteIndex;
    // Looks at the record as it is now, since the number of sites and their interfaces may differ
    // from when the copy was made. The site count is tested first, before the index is used in a
    // query.
    if (!channel || site >= channel->GetSiteCount() || !channel->SiteInterfaceExists(site))
        return false;
    // The central processor may have changed the channel while the sheet was open.
    if (channel->GetSiteInterfaceType(site) != row.m_interfaceType
        || channel->GetSiteRadioModel(site) != row.m_radioModel)
        return false;
    // Equal values count as no edit, so pressing OK without changes doesn't touch the record.
    if (channel->GetSiteMenuItemMask(site) == row.m_commandMask && channel->GetSiteUpDownMode(site) == row.m_upDownMode)
        return false;
    channel->SetSiteMenuItemMask(site, row.m_commandMask);
    channel->SetSiteUpDownMode(site, row.m_upDownMode);
    // Called after both setters, so that it works on the new mask and mode together.
    channel->ValidateUpDownMode(site);
    return true;
}

// Asks the channel record rather than the copy's saved interface type, so the answer follows
// changes made while the page is open. A null channel gives false before anything is read from it.
bool CanReconnectWithRadio(const ChannelMenuItemData& row)
{
    const ChannelObjectDbase* channel = row.m_pChannel;
    return channel && channel->SiteInterfaceExists(row.m_siteIndex)
        && channel->GetSiteInterfaceType(row.m_siteIndex) == INTERFACE_MOBILE
        && channel->IsSiteControllable(row.m_siteIndex);
}

} // namespace channel_menu_items
