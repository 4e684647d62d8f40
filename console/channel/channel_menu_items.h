// What the Controls page knows of a channel site's commands and Up/Down buttons: the commands a
// site can offer in its features window (each a bit of the site's command mask), the modes its
// Up/Down buttons can take, what a site keeps of settings pasted from another, and the write-back
// of a row's settings into its channel record. Button aliases are read from the channel
// configuration sheet's working copy, so alias edits not yet applied show here too.
#pragma once

#include "console/resources/record_ref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ChanAliasEditManager;
class ChannelObjectDbase;

// The settings of one channel site as the Controls page edits them; the interface type and radio
// model are those the site had when the page read it.
struct ChannelMenuItemData {
    static constexpr int kNoSite = 255;

    // The command mask and Up/Down mode stored for the site (the site's low 8 bits).
    static ChannelMenuItemData FromSite(ChannelObjectDbase& channel, int site);

    std::uint8_t m_siteIndex = kNoSite;
    RecordRef<ChannelObjectDbase> m_pChannel;
    int m_upDownMode = 0;
    int m_commandMask = 0;
    int m_interfaceType = 0;
    int m_radioModel = 0;
};

namespace channel_menu_items {

// Up/down modes.
enum UpDownMode : int {
    kNoUpDown = 0,
    kVolume = 1,
    kFrequency = 4,
    kPrivateLine = 5,
    kScroll = 6,
    kKey = 7,
    kEncryptionMode = 8,
    kTalkgroup = 9,
};

// One command of the list: its bit in the command mask and its text.
struct CommandItem {
    std::uint32_t bit = 0;
    std::string text;
    bool operator==(const CommandItem&) const = default;
};
// The commands the site offers, in list order: "Display size" first, then those of the site's
// interface family (and radio model), each only when the site or its channel has the state it
// works on. A mobile radio of an unknown model lists no button aliases, and the fault is logged.
std::vector<CommandItem> GetCommandItems(
    const ChannelObjectDbase& channel, int site, const ChanAliasEditManager& aliases);

// One Up/Down mode of the drop-down list: its value and its text.
struct UpDownModeItem {
    int value = 0;
    std::string text;
    bool operator==(const UpDownModeItem&) const = default;
};
// The modes the site can use, in list order. A mode that works on a command is offered only when
// the site's command list holds an item starting with that command's text (case ignored).
std::vector<UpDownModeItem> GetUpDownModes(
    const ChannelObjectDbase& channel, int site, const std::vector<CommandItem>& commands);

// What pasting the source's settings onto the destination loses: the bits of the source's mask
// whose state the destination lacks, and whether the source's mode fits the destination.
struct PasteCheck {
    std::uint32_t incompatibleBits = 0;
    bool modeFits = true;
    bool LosesSettings() const { return incompatibleBits != 0 || !modeFits; }
};
// Nothing when the paste is refused: the sites' families differ (for mobile sites, also their
// radio models), the destination's family is unknown, or either row has no channel.
std::optional<PasteCheck> CheckPaste(const ChannelMenuItemData& destination, const ChannelMenuItemData& source);
// The destination takes the source's mask without the incompatible bits, and the source's mode.
void PasteSettings(ChannelMenuItemData& destination, const ChannelMenuItemData& source, std::uint32_t incompatibleBits);

// Writes a row's mask and mode into its channel's site and lets the record check the mode; true
// when written. Nothing is written for a site beyond the channel's sites, for a site whose
// interface type or radio model is no longer the row's, or when mask and mode are unchanged.
bool WriteMenuItems(const ChannelMenuItemData& row);

// Whether the electronics can be asked to reconnect to the row's radio: a mobile radio site whose
// interface can be controlled.
bool CanReconnectWithRadio(const ChannelMenuItemData& row);

} // namespace channel_menu_items
