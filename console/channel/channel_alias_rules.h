// What the Aliases page decides apart from showing the lists: the default name
// beside each alias, which entries a tab lists and whether it may be edited,
// how long a typed alias may be, and how a typed alias is cleaned before it is
// taken.
#pragma once

#include <QString>

#include <string>

namespace channel_aliases {

// The kinds of alias, in the order of the page's tabs (the alias kinds of
// ChanAliasEditManager).
enum AliasTab : int {
    kFrequencyTab = 0,
    kButtonsTab = 1,
    kIndicatorsTab = 2,
    kKeyTab = 3,
    kSiteTab = 4,
    kTalkgroupTab = 5,
};
inline constexpr int kTabCount = 6;

// The longest alias taken.
inline constexpr int kMaxAliasLength = 16;

// The name an entry has when nobody named it: "Frequency 3", "Button C", "CKR
// 4", "Main Site", "Standby 2", "Talkgroup 2"... The radio model counts for
// buttons and indicators, the channel's site mode for sites. An unknown kind is
// logged and has no name.
std::string DefaultAliasName(int tab, int index, int radioModel, int siteMode);

// Whether the entry has a line in the list: on the CKR tab only the keys of the
// key mask.
bool IsAliasListed(int tab, int index, int keyMask);

// Whether the entries may be edited: a single entry is fixed except for a
// talkgroup, and the CKR tab of a site without keys is closed.
bool IsAliasListEnabled(int tab, int count, int keyMask);

// How many characters the edit box takes: the indicators' texts are short.
int AliasEditLimit(int tab);

// A typed alias after cleaning: no spaces at its ends and no "&"; on the
// Indicators tab none of / \ : * ? " < > | either, and upper case.
struct CleanedAlias {
    QString text;
    // Some invalid character was taken out (the user is told).
    bool removed = false;
    // The text may become the alias: 1 to 16 characters are left.
    bool accepted = false;
};
CleanedAlias CleanAlias(const QString& typed, int tab);

} // namespace channel_aliases
