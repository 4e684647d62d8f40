/*
 * Holds the decisions behind the alias lists as functions that keep no state between calls: they
 * name, filter, enable, limit and clean from their arguments alone. Default names come from the
 * program's string table or, for buttons and indicators, from the channel record class. The tab
 * number selects the rule throughout.
 */
#include "console/channel/channel_alias_rules.h"

#include "console/resources/channel_object_dbase.h"
#include "support/stdstringx.h"
#include "support/string_table.h"
#include "support/syserrx.h"

namespace channel_aliases {

namespace {

constexpr const char* kLogSource = "ChannelAliasPage";

constexpr unsigned kFrequencyName = 618; // "Frequency %d"
constexpr unsigned kKeyName = 619; // "CKR %d"
constexpr unsigned kMainSite = 629; // "Main Site"
constexpr unsigned kStandbySite = 630; // "Standby Site"
constexpr unsigned kAlternateSite = 631; // "Alternate site"
constexpr unsigned kNumberedStandby = 1248; // "Standby %u"
constexpr unsigned kTalkgroupName = 514; // "Talkgroup %i"

constexpr int kIndicatorEditLimit = 3;

std::string Numbered(unsigned format, long long number)
{
    return FormatWithNumber(StringTable::Program().Get(format), number);
}

// Site 0 is the main site in every mode. The name of another site depends on the mode, and an
// unlisted mode gives an empty name.
std::string SiteName(int index, int siteMode)
{
    if (index == 0)
        return StringTable::Program().Get(kMainSite);
    switch (siteMode) {
    case SITE_MODE_MAIN_STANDBY:
        return StringTable::Program().Get(kStandbySite);
    case SITE_MODE_INTERFACE_PER_SITE:
        return StringTable::Program().Get(kAlternateSite);
    case SITE_MODE_MULTI_SITE:
        return Numbered(kNumberedStandby, index);
    default:
        return {};
    }
}

} // namespace

std::string DefaultAliasName(int tab, int index, int radioModel, int siteMode)
{
    switch (tab) {
    case kFrequencyTab:
        // Entries count from 0 and names from 1, so index 2 is "Frequency 3". Adding 1LL widens
        // the sum, so it cannot overflow an int.
        return Numbered(kFrequencyName, index + 1LL);
    case kButtonsTab:
        return ChannelObjectDbase::GetDefaultButtonAlias(radioModel, index);
    case kIndicatorsTab:
        return ChannelObjectDbase::GetShortButtonName(radioModel, index);
    case kKeyTab:
        return Numbered(kKeyName, index + 1LL);
    case kSiteTab:
        return SiteName(index, siteMode);
    case kTalkgroupTab:
        return Numbered(kTalkgroupName, index + 1LL);
    default:
        syserr_print(kLogSource, __LINE__, 4, "%s", "");
        return {};
    }
}

bool IsAliasListed(int tab, int index, int keyMask)
{
    if (tab != kKeyTab)
        return true;
    // The range test comes first because shifting a 32-bit value by 32 or more, or by a negative
    // count, is undefined.
    return index >= 0 && index < 32 && (static_cast<unsigned>(keyMask) & (1U << index)) != 0;
}

bool IsAliasListEnabled(int tab, int count, int keyMask)
{
    if (count < 1)
        return false;
    // One frequency or one site cannot be edited, while a single talkgroup can.
    if (tab != kTalkgroupTab && count == 1)
        return false;
    return !(tab == kKeyTab && keyMask == 0);
}

int AliasEditLimit(int tab)
{
    return tab == kIndicatorsTab ? kIndicatorEditLimit : kMaxAliasLength;
}

CleanedAlias CleanAlias(const QString& typed, int tab)
{
    static const QString kInvalidEverywhere = QStringLiteral("&");
    static const QString kInvalidOnIndicators = QStringLiteral("&/\\:*?\"<>|");
    // "a/b" becomes "AB" with removed set on the Indicators tab, but stays "a/b" on the others.
    const QString& invalid = tab == kIndicatorsTab ? kInvalidOnIndicators : kInvalidEverywhere;

    CleanedAlias cleaned;
    cleaned.text.reserve(typed.size());
    for (const QChar c : typed) {
        if (invalid.contains(c))
            cleaned.removed = true;
        else
            cleaned.text.append(c);
    }
    // Trimmed after the removal, so that "& " leaves no blank behind.
    cleaned.text = cleaned.text.trimmed();
    if (tab == kIndicatorsTab)
        cleaned.text = cleaned.text.toUpper();
    // Judged last, since trimming shortens the text and upper casing can lengthen it. The limit
    // here is 16 on every tab; the shorter one for indicators is applied by the edit box.
    cleaned.accepted = !cleaned.text.isEmpty() && cleaned.text.size() <= kMaxAliasLength;
    return cleaned;
}

} // namespace channel_aliases
