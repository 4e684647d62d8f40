/*
 * Gives each custom label index a default name, decides which text a label shows, and checks and
 * stores edits against both. The default names also decide whether an edit counts as custom text,
 * so the formats of LoadLabelStrings must be in the string table before names are checked or
 * stored. An edit goes through CheckLabelName first and StoreLabelText after it; LabelRegions then
 * turns the caller's change flags into update regions.
 */
#include "zorm/editors/common/label_rules.h"

#include "support/string_table.h"
#include "zorm/editors/common/name_rules.h"

#include <cstdio>

namespace {

std::string Text(unsigned id)
{
    return StringTable::Program().Get(id);
}

std::string Numbered(unsigned id, int number)
{
    char text[64];
    // The string serves as the printf format, so it must take exactly one int; a result longer
    // than 63 characters is cut.
    std::snprintf(text, sizeof text, Text(id).c_str(), number);
    return text;
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void LoadLabelStrings()
{
    StringTable::Program().Set({
        {598, "Alarm %2d"},   {599, "Alert %2d"},    {600, "All Mute"},    {601, "APB %2d"},
        {602, "Base Icom"},   {603, "Call Dir"},     {604, "Common Tx"},   {605, "Flash"},
        {606, "Hold"},        {607, "Page List"},    {608, "Keypad"},      {609, "Man Page"},
        {610, "Monitor"},     {611, "Mrk Tone"},     {612, "MSEL %2d"},    {613, "MSEL w/o M"},
        {614, "Patch %2d"},   {615, "Patch w/o M"},  {616, "Phone Ast"},   {617, "Phone/Icom"},
        {618, "Radio Ast"},   {619, "Release"},      {620, "Ring"},        {621, "Safety"},
        {622, "Supervisory"}, {443, "HdsetSplit"},   {626, "PpMSEL %2d"},  {663, "PpAPB %2d"},
        {693, "FA MSEL %d"},  {694, "FA APB %d"},    {695, "FA Unsel"},    {758, "Speed Dial"},
    });
}

std::string DefaultLabelName(int index)
{
    static constexpr unsigned kSingles43[] = {602, 603, 604, 605, 606, 608, 609, 610, 611, 613};
    static constexpr unsigned kSingles75[] = {616, 617, 618, 619, 620, 621, 622, 443};
    if (index < 0 || index >= kNumCustomLabels)
        return {};
    // Each numbered range subtracts one less than its first index, so that its numbers start at 1:
    // index 33 gives number 1 of string 601 and index 42 gives number 10.
    if (index <= 31)
        return Numbered(598, index + 1);
    if (index == 32)
        return Text(600);
    if (index <= 42)
        return Numbered(601, index - 32);
    if (index <= 52)
        return Text(kSingles43[index - 43]);
    if (index <= 62)
        return Numbered(612, index - 52);
    if (index == 63)
        return Text(607);
    if (index == 64)
        return Text(615);
    if (index <= 74)
        return Numbered(614, index - 64);
    if (index <= 82)
        return Text(kSingles75[index - 75]);
    if (index <= 98)
        return Numbered(626, index - 82);
    if (index <= 114)
        return Numbered(663, index - 98);
    if (index <= 118)
        return Numbered(693, index - 114);
    if (index <= 122)
        return Numbered(694, index - 118);
    if (index == 123)
        return Text(695);
    return Text(758);
}

std::string ShownLabelText(const DbCustomLabel& label, int index)
{
    return label.m_bUsed == 1 ? TrimmedName(label.m_strLabel.GetCString()) : DefaultLabelName(index);
}

bool IsListedLabel(int index)
{
    return index >= 0 && index < kNumCustomLabels && index != 48 && index != 51 && index != 82 &&
           !(index >= 115 && index <= 123);
}

int CheckLabelName(const std::string& text, int index, const DbRArray<DbCustomLabel>& labels,
                   const DbEArray<DbAlertTone>& tones)
{
    const std::string name = Trimmed(text);
    if (name.empty())
        return 1;
    // The tones come first, so a text that names a tone is refused even when label `index` already
    // shows it.
    for (std::uint32_t t = 0; t < tones.GetNumOfObjs() && t < MAX_NUM_ALERT_TONES; ++t)
        if (TrimmedName(tones[t].m_strAlias.GetCString()) == name)
            return 1;
    // Labels that IsListedLabel leaves out take part too. The match is exact: the %2d formats pad
    // single digits, so "APB 1" with one blank does not match the default name, which has two.
    for (int i = 0; i < kNumCustomLabels && static_cast<std::uint32_t>(i) < labels.GetNumOfObjs(); ++i)
        if (ShownLabelText(labels[static_cast<std::uint32_t>(i)], i) == name)
            return i == index ? 2 : 1;
    return 0;
}

void StoreLabelText(DbCustomLabel& label, int index, const std::string& text, const DbCustomLabel& stored, bool live)
{
    const std::string name = Trimmed(text);
    if (name != DefaultLabelName(index)) {
        label.m_bUsed = 1;
        label.m_strLabel = name;
        return;
    }
    // With the flag at 0 ShownLabelText ignores m_strLabel, so the branches below only settle
    // which text stays in the record unshown.
    label.m_bUsed = 0;
    if (stored.m_bUsed == 0)
        label.m_strLabel = stored.m_strLabel;
    else if (live)
        label.m_strLabel = name;
    else
        label.SetDefaults();
}

std::vector<LiveUpdateRegion> LabelRegions(std::array<bool, kNumCustomLabels>& changed, std::uint32_t offset,
                                           std::uint32_t entrySize)
{
    std::vector<LiveUpdateRegion> regions;
    LiveUpdateRegion region;
    region.kind = kRegionCustomLabelTable;
    region.offset = static_cast<int>(offset);
    region.length = static_cast<int>(kNumCustomLabels * entrySize);
    for (int i = 0; i < kNumCustomLabels; ++i) {
        if (changed[static_cast<std::size_t>(i)]) {
            changed[static_cast<std::size_t>(i)] = false;
            region.index = static_cast<std::uint16_t>(region.index | (1u << (i % 16)));
        }
        region.sub = static_cast<std::uint16_t>(i / 16);
        // A chunk of 16 labels is closed at its last label, or at label 124, since the final chunk
        // has only 13. With labels 3 and 20 changed, the first region has sub 0, mask 0x0008 and
        // the whole table's length, the second sub 1, mask 0x0010 and length 1. A chunk without a
        // change adds no region.
        if ((i % 16 == 15 || i == kNumCustomLabels - 1) && region.index != 0) {
            regions.push_back(region);
            region.index = 0;
            region.length = 1;
        }
    }
    return regions;
}
