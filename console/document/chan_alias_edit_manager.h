// The working copy of every channel's site names and aliases that the alias page of the channel
// configuration sheet edits. The page reads and changes the copy; OK writes back what changed
// and still fits the channel as it is then, Cancel simply drops the copy.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ChanAliasEditManager {
public:
    // Kinds of alias.
    enum AliasType : int {
        kFrequency = 0,
        kControlHeadButton = 1,
        kShortButton = 2,
        kKey = 3,
        kSiteName = 4,  // the channel's, whatever the site
        kTalkgroup = 5,
    };

    // Copies the defined channels' names and aliases.
    ChanAliasEditManager();
    virtual ~ChanAliasEditManager() = default;

    // The text; empty for a channel outside 0 to 127, a site outside 0 and 1, a number outside
    // the list, or an unknown type (logged).
    std::string GetAlias(int channel, int site, int type, int number) const;
    // Replaces the text under the same conditions; otherwise nothing.
    void SetAlias(int channel, int site, int type, int number, const std::string& text);
    // The number of texts; 0 outside the bounds or for an unknown type (logged).
    int GetAliasCount(int channel, int site, int type) const;
    int GetSiteMode(int channel) const;
    // The radio model of a mobile site's copy, the key mask of a conventional digital one; 0
    // otherwise.
    int GetMobileRadioModel(int channel, int site) const;
    int GetDigitalKeyMask(int channel, int site) const;

    // Writes back every copy that differs from its channel and still matches the channel's type,
    // model, key mask, site mode and counts; marks the configuration modified and refreshes the
    // views of each channel changed, and the manual paging dialog's frequencies when a frequency
    // alias changed.
    void ApplyToChannels() const;

private:
    using Texts = std::vector<std::string>;
    struct Entry {
        int interfaceType = 0;
        int radioModel = 0;
        int keyMask = 0;
        int siteMode = 0;  // in the site-0 entry
        Texts frequencies;
        Texts buttons;
        Texts shortButtons;
        Texts keys;
        Texts siteNames;  // in the site-0 entry
        Texts talkgroups;
    };
    static constexpr int kChannels = 128;

    const Entry* Find(int channel, int site) const;
    // The list of that type, or null: outside the bounds, or for an unknown type (logged).
    Texts* List(int channel, int site, int type);
    const Texts* List(int channel, int site, int type) const
    {
        return const_cast<ChanAliasEditManager*>(this)->List(channel, site, type);
    }

    std::array<Entry, kChannels * 2> m_entries;
};
