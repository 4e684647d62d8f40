// A radio channel's section of the console configuration file: its volume, its site names and,
// per site interface, the channel control's layout and the aliases that differ from their
// defaults.
#include "console/document/config_lines.h"
#include "console/document/main_window_notice.h"
#include "console/resources/channel_object_dbase.h"
#include "console/services/misc_variables.h"
#include "console/services/resource_string_ids.h"
#include "support/stdiofileex.h"
#include "support/stdstringx.h"
#include "support/string_table.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

using Interface = ChannelObjectDbase::Interface;
using Texts = ChannelObjectDbase::Texts;

constexpr int kFirstCode = 2725;
constexpr int kCurrentCode = 2731;
constexpr int kSiteNamesBegin = 5200;
constexpr int kSiteNamesEnd = 5225;
constexpr int kAliasesBegin = 2750;
constexpr int kAliasesEnd = 2775;
constexpr std::size_t kAliasCharacters = 16;
// Alias numbers run from 0 to 254: ChangedAliases writes at most 255 frequencies or talkgroups,
// and ReadRecord takes a number of 255 or more as damage.
constexpr int kMostAliasNumber = 255;
constexpr unsigned kCorruptedText = 294;
constexpr unsigned kMismatchText = 295;

// These values are stored in the file as a single digit, and SplitAliasLine reads one character
// for the type, so each must stay within 0 to 9. They are not the values of
// ChanAliasEditManager::AliasType: a frequency is 3 here and 0 there.
enum AliasType : int {
    ALIAS_SHORT_BUTTON = 2,
    ALIAS_FREQUENCY = 3,
    ALIAS_BUTTON = 4,
    ALIAS_KEY = 5,
    ALIAS_SITE_NAME = 6,
    ALIAS_TALKGROUP = 7,
};

// The elements of the number line of the current version, in their order.
constexpr std::array<int, 47> kCurrentElements = {2,  5,  6,  7,  8,  9,  10, 11, 12, 13, 15, 16, 14, 17, 18, 19,
                                                  20, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
                                                  37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 54};
// The elements written on lines of their own.
constexpr std::array<int, 3> kLineElements = {51, 52, 53};
// An element a version dropped in its number line.
constexpr int kIgnored = -1;

// The elements of a version's number line, in their order (kIgnored for a number that is read
// and dropped).
std::vector<int> NumberLineElements(int code)
{
    // The result gives the reader both the order and the number of values to expect: 47 for 2731,
    // 46 for 2729 and 2730, 45 for 2727 and 2728, 28 for 2726 and 30 for 2725. ReadRecord takes a
    // shorter line as damage.
    std::vector<int> elements(kCurrentElements.begin(), kCurrentElements.end());
    const auto without = [&elements](int element) { std::erase(elements, element); };
    switch (code) {
    case 2731:
        return elements;
    case 2729:
    case 2730:
        without(43);
        return elements;
    case 2727:
    case 2728:
        without(43);
        without(54);
        return elements;
    case 2726:
        return {2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 14, 17, 18, 19, 20, kIgnored, 22, 23, 24,
                44, 45, 46, 47, 48, 49, 50};
    default:  // 2725
        // Element 19 appears twice; the values are stored in order, so the second number stays.
        // Element 17 has no number here and therefore ends up hidden. Codes outside the known
        // range land here too, but ReadRecord then reads no site.
        return {2,  kIgnored, kIgnored, 5,  6,  7,  8,  9,        10, 11, 12, 13, 15, 16, 14,
                18, 19,       19,       20, kIgnored, 22, 23, 24, 44, 45, 46, 47, 48, 49, 50};
    }
}

bool HasElementLines(int code)
{
    return code >= 2729;
}

bool HasSiteNameBlock(int code)
{
    return code >= 2728;
}

// The stored elements: 2 to 54 but 3, 4 and 21.
bool IsStoredElement(int element)
{
    // These 50 elements are the 47 of kCurrentElements and the 3 of kLineElements; an element
    // added to either has to be admitted here, or ReadRecord will not hide it when an older
    // version lacks it.
    return element >= 2 && element <= 54 && element != 3 && element != 4 && element != 21;
}

std::string String(unsigned id)
{
    return StringTable::Program().Get(id);
}

void WriteLine(CStdioFileEx& file, const std::string& line)
{
    file.WriteString(line + "\n");
}

std::string AliasLine(int type, int number, const std::string& text)
{
    return std::to_string(type) + " " + std::to_string(number) + " " + text;
}

// A site-name or alias line: its type, its number and its text (cut to 16 characters, without
// blanks at its ends). `twoDigits` reads the number from the two characters after the type, as
// the site-name block does; else every digit that follows.
struct AliasEntry {
    int type = -1;
    long long number = -1;
    std::string text;
};

// With twoDigits off, "3 12 Fire 2" gives type 3, number 12 and "Fire 2". With it on, "6 1 2nd"
// gives number 1 and "2nd", and "6 12Hill" gives 12 and "Hill". Nothing is returned when the line
// does not start with a digit or no number follows the type.
std::optional<AliasEntry> SplitAliasLine(std::string_view line, bool twoDigits)
{
    if (line.empty() || line.front() < '0' || line.front() > '9')
        return std::nullopt;
    AliasEntry entry;
    entry.type = line.front() - '0';
    std::string_view rest = DropLeadingBlanks(line.substr(1));
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9' && (!twoDigits || digits < 2))
        ++digits;
    if (digits == 0)
        return std::nullopt;
    entry.number = 0;
    // The cap keeps a long run of digits from overflowing; it lies far above 254, the highest
    // number the callers accept, so a capped number is still refused.
    for (std::size_t i = 0; i < digits; ++i)
        entry.number = std::min<long long>(entry.number * 10 + (rest[i] - '0'), 1000000);
    // The site-name block's number takes two characters, whatever they hold.
    rest = rest.substr(twoDigits ? std::min<std::size_t>(2, rest.size()) : digits);
    // Trailing blanks go after the cut, since cutting at 16 characters can itself leave a blank at
    // the end.
    entry.text = std::string(DropTrailingBlanks(FirstCharacters(DropLeadingBlanks(rest), kAliasCharacters)));
    return entry;
}

// The default site names: a name equal to one of them is not written.
bool IsDefaultSiteName(const std::string& name, int site)
{
    using namespace resource_strings;
    // The first three names count as defaults at whatever site they stand, while the numbered one
    // has to carry this site's zero-based index: at site 2 the number is 2, not 3.
    return name == String(kMainSite) || name == String(kStandbySite) || name == String(kAlternateSite) ||
           name == FormatWithNumber(String(kNumberedStandby), site);
}

// The aliases of a site that differ from their defaults, as alias lines.
std::vector<std::string> ChangedAliases(const ChannelObjectDbase& channel, int site, const Interface& data)
{
    using namespace resource_strings;
    std::vector<std::string> lines;
    // Compares the first count texts with their defaults, stopping at the end of the list if it is
    // shorter. Each line carries the text's index, so defaults can be left out without shifting
    // the others.
    const auto changed = [&lines](int type, const Texts& aliases, std::size_t count, const auto& defaultOf) {
        for (std::size_t number = 0; number < std::min(count, aliases.size()); ++number) {
            if (aliases[number] != defaultOf(number))
                lines.push_back(AliasLine(type, static_cast<int>(number), aliases[number]));
        }
    };
    const auto frequencies = [&] {
        // The format is fetched once, not for each text. Default numbers start at 1: the text at
        // index 0 is compared with the default for 1. A negative count becomes 0 before the cast,
        // which would otherwise make it huge.
        const std::string format = String(kFrequencyAlias);
        changed(ALIAS_FREQUENCY, data.m_frequencyAliases,
                std::min<std::size_t>(static_cast<std::size_t>(std::max(data.m_frequencyCount, 0)), kMostAliasNumber),
                [&format](std::size_t n) { return FormatWithNumber(format, static_cast<long long>(n) + 1); });
    };
    switch (data.m_interfaceType) {
    case INTERFACE_MOBILE: {
        const int model = data.m_radioModel;
        changed(ALIAS_BUTTON, data.m_controlHeadButtonAliases, static_cast<std::size_t>(channel.GetButtonCount(site)),
                [model](std::size_t n) { return ChannelObjectDbase::GetDefaultButtonAlias(model, static_cast<int>(n)); });
        changed(ALIAS_SHORT_BUTTON, data.m_shortButtonAliases,
                static_cast<std::size_t>(channel.GetShortButtonCount(site)), [model](std::size_t n) {
                    return ChannelObjectDbase::GetDefaultShortButtonAlias(model, static_cast<int>(n));
                });
        break;
    }
    case INTERFACE_CONVENTIONAL_DIGITAL: {
        frequencies();
        const std::string format = String(kKeyAlias);
        for (std::size_t key = 0; key < std::min<std::size_t>(16, data.m_keyAliases.size()); ++key) {
            // A key alias is considered if its bit is set in the mask: with mask 5, keys 0 and 2
            // are compared and key 1 is passed over, whatever its text.
            if ((data.m_keyMask >> key & 1) && data.m_keyAliases[key] != FormatWithNumber(format, static_cast<long long>(key) + 1))
                lines.push_back(AliasLine(ALIAS_KEY, static_cast<int>(key), data.m_keyAliases[key]));
        }
        break;
    }
    case INTERFACE_TRUNKED_DIGITAL: {
        const std::string format = String(kTalkgroupAlias);
        changed(ALIAS_TALKGROUP, data.m_talkgroupAliases, std::min<std::size_t>(data.m_talkgroupCount, kMostAliasNumber),
                [&format](std::size_t n) { return FormatWithNumber(format, static_cast<long long>(n) + 1); });
        break;
    }
    default:
        frequencies();
        break;
    }
    return lines;
}

}  // namespace

// ReadRecord starts at the third line written here, the one with the site count and volume, so the
// header and the index have to be consumed before it is called. It expects the lines in the order
// used below; a change of layout has to be made on both sides.
void ChannelObjectDbase::WriteRecord(CStdioFileEx& file) const
{
    WriteLine(file, SectionHeader("CHANNEL_DATABASE_OBJECT_6", kCurrentCode));
    WriteLine(file, std::to_string(GetIndex()));
    WriteLine(file, std::to_string(m_cAllSitesInterfaces.size()) + " " + std::to_string(m_volume));

    WriteLine(file, SectionHeader("BEGIN_CHAN_ALIAS_0", kSiteNamesBegin));
    for (std::size_t site = 0; site < m_siteNames.size(); ++site) {
        if (!IsDefaultSiteName(m_siteNames[site], static_cast<int>(site)))
            WriteLine(file, AliasLine(ALIAS_SITE_NAME, static_cast<int>(site), m_siteNames[site]));
    }
    WriteLine(file, SectionHeader("END_CHAN_ALIAS_0", kSiteNamesEnd));

    for (std::size_t site = 0; site < m_cAllSitesInterfaces.size(); ++site) {
        const Interface* data = m_cAllSitesInterfaces[site].get();
        if (!data)
            continue;
        // The mask goes out as unsigned: -1 is written as 4294967295, and ReadRecord takes it back
        // through the same 32-bit type to -1.
        WriteLine(file, std::to_string(data->m_upDownMode) + " " + std::to_string(data->m_layoutVariant) + " " +
                            std::to_string(static_cast<std::uint32_t>(data->m_menuItemMask)) + " " +
                            std::to_string(data->m_interfaceType) + " " + std::to_string(data->m_radioModel) + " " +
                            std::to_string(data->m_indicatorOption));
        for (int element : kLineElements)
            WriteLine(file, std::to_string(data->m_elementPositions[static_cast<std::size_t>(element)]));
        std::string numbers;
        for (int element : kCurrentElements) {
            if (!numbers.empty())
                numbers += ' ';
            numbers += std::to_string(data->m_elementPositions[static_cast<std::size_t>(element)]);
        }
        WriteLine(file, numbers);
        // Both markers are written even if no alias differs, because ReadRecord treats a line here
        // that is no section header as damage.
        WriteLine(file, SectionHeader("BEGIN_CHAN_IF_ALIAS_0", kAliasesBegin));
        for (const std::string& line : ChangedAliases(*this, static_cast<int>(site), *data))
            WriteLine(file, line);
        WriteLine(file, SectionHeader("END_CHAN_IF_ALIAS_0", kAliasesEnd));
    }
}

// False is returned for an unknown version alone; a missing or empty block still gives true, and
// the names the record already holds stay.
bool ChannelObjectDbase::ReadSiteNameSection(CStdioFileEx& file, int code, int /*siteCount*/)
{
    if (code < kFirstCode || code > kCurrentCode)
        return false;
    if (!HasSiteNameBlock(code))
        return true;
    std::string line;
    std::string name;
    int header = 0;
    // Without its begin header the block is not there; the line is dropped.
    if (!file.ReadString(line) || !ParseSectionHeader(line, name, header) || header != kSiteNamesBegin)
        return true;
    while (file.ReadString(line)) {
        if (ParseSectionHeader(line, name, header) && header == kSiteNamesEnd)
            break;
        if (line.empty())
            continue;
        const std::optional<AliasEntry> entry = SplitAliasLine(line, true);
        // Unreadable lines and numbers above 254 are passed over without a report, unlike in the
        // alias block of ReadRecord, where they mark the record damaged.
        if (!entry || entry->number > 254)
            continue;
        if (entry->type == ALIAS_SITE_NAME && !entry->text.empty() &&
            static_cast<std::size_t>(entry->number) < m_siteNames.size())
            m_siteNames[static_cast<std::size_t>(entry->number)] = entry->text;
    }
    return true;
}

// Values go into the record as they are read, with no copy to fall back on: when a later site
// turns out damaged, the sites before it keep what the file gave. Two flags track trouble: damaged
// leads to the message at the end and leaves out the final validation, while mismatch is reported
// on the spot and does not stop it.
void ChannelObjectDbase::ReadRecord(CStdioFileEx& file, int code)
{
    bool damaged = false;
    bool mismatch = false;
    std::string line;
    std::vector<long long> head;
    if (file.ReadString(line))
        head = ScanNumbers(line, 2);
    int fileSites = 0;
    if (head.size() < 2) {
        damaged = true;
    } else {
        fileSites = static_cast<int>(std::clamp<long long>(head[0], 0, 255));
        m_volume = static_cast<std::uint8_t>(head[1]);
        if (!ReadSiteNameSection(file, code, fileSites))
            damaged = true;
    }

    const std::vector<int> numberLine = NumberLineElements(code);
    // The smaller count rules: a file with 5 sites read into a channel with 3 gives 3. After
    // damage to the head it is 0, and no site is read.
    const int sites = damaged ? 0 : std::min(m_siteCount, fileSites);
    bool endOfFile = false;
    const auto next = [&file, &line, &endOfFile] {
        // Once a read has failed, endOfFile stays set and next tries no further read, so the loops
        // below can end on it.
        endOfFile = endOfFile || !file.ReadString(line);
        return !endOfFile;
    };
    for (int site = 0; site < sites && !endOfFile; ++site) {
        // The six values, the element lines and the number line.
        std::vector<long long> values;
        if (next())
            values = ScanNumbers(line, 6);
        bool complete = values.size() == 6;
        std::vector<long long> lineElements;
        if (HasElementLines(code)) {
            // All three lines are asked for even after a bad one, so that the number line is still
            // found in its place. The 0 put in for a bad line is not stored, because complete is
            // false by then.
            for (std::size_t i = 0; i < kLineElements.size(); ++i) {
                const std::vector<long long> one = next() ? ScanNumbers(line, 1) : std::vector<long long>{};
                complete = complete && one.size() == 1;
                lineElements.push_back(one.empty() ? 0 : one[0]);
            }
        }
        std::vector<long long> numbers;
        if (next())
            numbers = ScanNumbers(line, numberLine.size());
        if (!complete || numbers.size() < numberLine.size()) {
            // A line that does not give its numbers: the record is damaged; the next site goes on.
            damaged = true;
            continue;
        }

        Interface* data = static_cast<std::size_t>(site) < m_cAllSitesInterfaces.size()
                              ? m_cAllSitesInterfaces[static_cast<std::size_t>(site)].get()
                              : nullptr;
        if (data) {
            if (values[3] == data->m_interfaceType && values[4] == data->m_radioModel) {
                data->m_upDownMode = static_cast<std::int32_t>(values[0]);
                data->m_layoutVariant = static_cast<std::int32_t>(values[1]);
                data->m_menuItemMask = static_cast<std::int32_t>(static_cast<std::uint32_t>(values[2]));
                data->m_indicatorOption = static_cast<std::int32_t>(values[5]);
                // Positions the version does not carry become hidden.
                for (int element = 0; element < kElementCount; ++element) {
                    // A 2726 line, for example, carries no elements 25 to 43 or 51 to 54, so these
                    // stay hidden. Hiding has to come before the values are set, or it would wipe
                    // them.
                    if (IsStoredElement(element))
                        data->m_elementPositions[static_cast<std::size_t>(element)] = CHAN_ELEMENT_HIDDEN;
                }
                const auto set = [data](int element, long long value) {
                    data->m_elementPositions[static_cast<std::size_t>(element)] =
                        static_cast<ChanElementsPosAndSizesEnum>(value);
                };
                for (std::size_t i = 0; i < lineElements.size(); ++i)
                    set(kLineElements[i], lineElements[i]);
                for (std::size_t i = 0; i < numberLine.size(); ++i) {
                    if (numberLine[i] != kIgnored)
                        set(numberLine[i], numbers[i]);
                }
            } else {
                // The file describes another interface: its layout does not fit this one.
                ResetElementLayout(*data);
                mismatch = true;
                PostMessageBox(FormatWithText(String(kMismatchText), GetName()));
            }
        }

        // The alias block.
        std::string name;
        int header = 0;
        if (!next() || !ParseSectionHeader(line, name, header)) {
            damaged = true;
            continue;
        }
        if (header != kAliasesBegin)
            continue;
        while (next()) {
            if (ParseSectionHeader(line, name, header) && header == kAliasesEnd)
                break;
            if (!data || mismatch || DropTrailingBlanks(line).empty())
                continue;
            const std::optional<AliasEntry> entry = SplitAliasLine(line, false);
            if (!entry || entry->number >= kMostAliasNumber) {
                damaged = true;
                continue;
            }
            if (entry->text.empty())
                continue;
            const auto accept = [&entry](Texts& aliases, long long count) {
                // Two limits apply: the count in use and the length of the list. A number past
                // either is dropped without marking damage.
                if (entry->number < count && static_cast<std::size_t>(entry->number) < aliases.size())
                    aliases[static_cast<std::size_t>(entry->number)] = entry->text;
            };
            switch (entry->type) {
            case ALIAS_SHORT_BUTTON:
                // A short button's number may equal their count; the list's size bounds it too.
                accept(data->m_shortButtonAliases, GetShortButtonCount(site) + 1LL);
                break;
            case ALIAS_FREQUENCY:
                accept(data->m_frequencyAliases, data->m_frequencyCount);
                break;
            case ALIAS_BUTTON:
                accept(data->m_controlHeadButtonAliases, GetButtonCount(site));
                break;
            case ALIAS_KEY:
                accept(data->m_keyAliases, GetKeyAliasCount(site));
                break;
            case ALIAS_TALKGROUP:
                accept(data->m_talkgroupAliases, data->m_talkgroupCount);
                break;
            default:
                // A site name, type 6, has no case in this block and counts as damage, as an
                // unknown type does.
                damaged = true;
                break;
            }
        }
    }
    // A section cut short by the end of the file is damaged.
    damaged = damaged || endOfFile;

    // Set before the return below, so an older file raises the flag even when it is damaged.
    if (code < kCurrentCode)
        ConfigNeedsUpgrade_G = true;
    if (damaged) {
        PostMessageBox(kCorruptedText);
        return;
    }
    // Covers all sites of the record, including those the file gave nothing for.
    for (std::size_t site = 0; site < m_cAllSitesInterfaces.size(); ++site)
        ValidateSiteSettings(static_cast<int>(site));
    RefreshTrunkedDisplay();
}
