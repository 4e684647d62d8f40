/*
 * Holds an editable copy of the aliases of 128 channels and merges it back. The constructor fills
 * up to two entries a channel, one per edited site; the getters and SetAlias reach them through
 * Find and List and touch no channel. ApplyToChannels then looks each channel up again and
 * compares it with the copy as it is at that moment, so a channel reconfigured in between keeps
 * its own texts where the two no longer match. Site mode and site names belong to the channel as a
 * whole and sit in its site-0 entry.
 */
#include "console/document/chan_alias_edit_manager.h"

#include "console/document/console_doc.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "support/syserrx.h"

namespace {

constexpr int kUpdateAll = 255;
constexpr int kUpdateTextArea = 58;

// Null for a missing record and for one of another class, since dynamic_cast gives null in both
// cases; both callers skip such an index.
ChannelObjectDbase* DefinedChannel(int index)
{
    return dynamic_cast<ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, index));
}

// The sites whose aliases the page edits: the first, and the second of a channel with one
// interface per site.
int EditedSites(int siteMode)
{
    return siteMode == SITE_MODE_INTERFACE_PER_SITE ? 2 : 1;
}

}  // namespace

ChanAliasEditManager::ChanAliasEditManager()
{
    for (int index = 0; index < kChannels; ++index) {
        const ChannelObjectDbase* channel = DefinedChannel(index);
        if (!channel)
            continue;
        // Entries lie in pairs: channel 5 has index 10 for site 0 and 11 for site 1. The mode must
        // be stored here before the loop, whose bound is taken from it.
        Entry& first = m_entries[static_cast<std::size_t>(index) * 2];
        first.siteMode = channel->GetSiteMode();
        first.siteNames = channel->m_siteNames;
        for (int site = 0; site < EditedSites(first.siteMode); ++site) {
            // Without an interface the entry keeps its defaults, type 0 and empty alias lists, so
            // its alias counts are 0.
            if (!channel->SiteInterfaceExists(site))
                continue;
            Entry& entry = m_entries[static_cast<std::size_t>(index) * 2 + static_cast<std::size_t>(site)];
            entry.interfaceType = channel->GetSiteInterfaceType(site);
            entry.radioModel = channel->GetSiteRadioModel(site);
            entry.keyMask = channel->GetSiteKeyMask(site);
            entry.frequencies = channel->GetSiteFrequencyAliases(site);
            entry.buttons = channel->GetSiteButtonAliases(site);
            entry.shortButtons = channel->GetSiteShortButtonAliases(site);
            entry.keys = channel->GetSiteKeyAliases(site);
            entry.talkgroups = channel->GetSiteTalkgroupAliases(site);
        }
    }
}

const ChanAliasEditManager::Entry* ChanAliasEditManager::Find(int channel, int site) const
{
    if (channel < 0 || channel >= kChannels || site < 0 || site > 1)
        return nullptr;
    return &m_entries[static_cast<std::size_t>(channel) * 2 + static_cast<std::size_t>(site)];
}

ChanAliasEditManager::Texts* ChanAliasEditManager::List(int channel, int site, int type)
{
    // Find serves as the bounds check; the entry is then fetched again because Find returns it
    // const.
    if (!Find(channel, site))
        return nullptr;
    Entry& entry = m_entries[static_cast<std::size_t>(channel) * 2 + static_cast<std::size_t>(site)];
    switch (type) {
    case kFrequency:
        return &entry.frequencies;
    case kControlHeadButton:
        return &entry.buttons;
    case kShortButton:
        return &entry.shortButtons;
    case kKey:
        return &entry.keys;
    case kSiteName:
        // Sites 0 and 1 share this list, so a name changed through one is seen through the other.
        return &m_entries[static_cast<std::size_t>(channel) * 2].siteNames;
    case kTalkgroup:
        return &entry.talkgroups;
    default:
        SYSERR_PRINT(4, "Unknown alias type %d", type);
        return nullptr;
    }
}

std::string ChanAliasEditManager::GetAlias(int channel, int site, int type, int number) const
{
    const Texts* list = List(channel, site, type);
    if (!list || number < 0 || static_cast<std::size_t>(number) >= list->size())
        return {};
    return (*list)[static_cast<std::size_t>(number)];
}

void ChanAliasEditManager::SetAlias(int channel, int site, int type, int number, const std::string& text)
{
    Texts* list = List(channel, site, type);
    // Replaces in place and does not grow the list. The size stays that of the copied list, which
    // ApplyToChannels later compares with the channel's own.
    if (list && number >= 0 && static_cast<std::size_t>(number) < list->size())
        (*list)[static_cast<std::size_t>(number)] = text;
}

int ChanAliasEditManager::GetAliasCount(int channel, int site, int type) const
{
    const Texts* list = List(channel, site, type);
    return list ? static_cast<int>(list->size()) : 0;
}

int ChanAliasEditManager::GetSiteMode(int channel) const
{
    const Entry* entry = Find(channel, 0);
    return entry ? entry->siteMode : 0;
}

int ChanAliasEditManager::GetMobileRadioModel(int channel, int site) const
{
    const Entry* entry = Find(channel, site);
    return entry && entry->interfaceType == INTERFACE_MOBILE ? entry->radioModel : 0;
}

int ChanAliasEditManager::GetDigitalKeyMask(int channel, int site) const
{
    const Entry* entry = Find(channel, site);
    return entry && entry->interfaceType == INTERFACE_CONVENTIONAL_DIGITAL ? entry->keyMask : 0;
}

void ChanAliasEditManager::ApplyToChannels() const
{
    bool frequencyChanged = false;
    for (int index = 0; index < kChannels; ++index) {
        ChannelObjectDbase* channel = DefinedChannel(index);
        if (!channel)
            continue;
        bool changed = false;
        bool shortButtonsChanged = false;
        const Entry& first = *Find(index, 0);
        // Names go back if the channel still has the copied site mode, other than single, and as
        // many sites as names: five copied names are held back from a channel that now has three
        // sites.
        if (channel->GetSiteMode() != SITE_MODE_SINGLE && first.siteNames != channel->m_siteNames &&
            first.siteMode == channel->GetSiteMode() &&
            first.siteNames.size() == static_cast<std::size_t>(channel->GetSiteCount())) {
            channel->m_siteNames = first.siteNames;
            changed = true;
        }
        for (int site = 0; site < EditedSites(channel->GetSiteMode()); ++site) {
            if (!channel->SiteInterfaceExists(site))
                continue;
            const Entry& entry = *Find(index, site);
            const int type = channel->GetSiteInterfaceType(site);
            // A copy taken from an interface that has changed since does not fit it any more.
            if (entry.interfaceType != type)
                continue;
            if (type == INTERFACE_MOBILE) {
                // The same interface type with another radio model is skipped whole, buttons and
                // short buttons alike.
                if (entry.radioModel != channel->GetSiteRadioModel(site))
                    continue;
                const Texts& buttons = channel->GetSiteButtonAliases(site);
                if (entry.buttons != buttons && entry.buttons.size() == buttons.size()) {
                    channel->SetSiteButtonAliases(site, entry.buttons);
                    changed = true;
                }
                const Texts& shortButtons = channel->GetSiteShortButtonAliases(site);
                if (entry.shortButtons != shortButtons && entry.shortButtons.size() == shortButtons.size()) {
                    channel->SetSiteShortButtonAliases(site, entry.shortButtons);
                    // A changed short button also selects kUpdateAll for the views below; other
                    // changes ask for kUpdateTextArea.
                    changed = shortButtonsChanged = true;
                }
            } else if (type == INTERFACE_TRUNKED_DIGITAL) {
                const int count = channel->GetSiteTalkgroupCount(site);
                if (count != 0 && entry.talkgroups != channel->GetSiteTalkgroupAliases(site) &&
                    entry.talkgroups.size() == static_cast<std::size_t>(count)) {
                    channel->SetSiteTalkgroupAliases(site, entry.talkgroups);
                    changed = true;
                }
            } else {
                const int count = channel->GetSiteFrequencyCount(site);
                // Aliases go back for two or more frequencies; with a count of 1 or 0 the copied
                // list is not used.
                if (count > 1 && entry.frequencies != channel->GetSiteFrequencyAliases(site) &&
                    entry.frequencies.size() == static_cast<std::size_t>(count)) {
                    channel->SetSiteFrequencyAliases(site, entry.frequencies);
                    changed = frequencyChanged = true;
                }
                const int keyMask = channel->GetSiteKeyMask(site);
                // For keys, the equal mask takes the place of the length test made on the other
                // lists; with a mask of 0 nothing is written.
                if (type == INTERFACE_CONVENTIONAL_DIGITAL && keyMask != 0 &&
                    entry.keys != channel->GetSiteKeyAliases(site) && entry.keyMask == keyMask) {
                    channel->SetSiteKeyAliases(site, entry.keys);
                    changed = true;
                }
            }
        }
        if (!changed)
            continue;
        // Reached once per changed channel, however many of its lists changed.
        if (pDocument_G)
            pDocument_G->SetConfigurationModified(true);
        ConsoleServices::Shell().UpdatePageObjects(index, KIND_CHANNEL, shortButtonsChanged ? kUpdateAll : kUpdateTextArea,
                                                   -1);
    }
    // Done once after the loop, however many channels changed; ManualPage may give null, and then
    // there is no list to refill.
    if (frequencyChanged) {
        if (ManualPageDialogService* manualPage = ConsoleServices::Paging().ManualPage())
            manualPage->FillFrequencyList();
    }
}
