// The label name space: default names, the name check against labels and alert tones, the
// labels the custom label list leaves out, storing an edited label, and the live update regions
// of changed labels.
#include "zorm/editors/common/label_rules.h"

#include <gtest/gtest.h>

namespace label_rules_test {

namespace {

// Sizes both tables in full and fills the tones, leaving the labels unused so that each one starts
// out showing its default name. Tests then change single labels.
class LabelRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadLabelStrings();
        labels.SetNumOfObjs(kNumCustomLabels);
        tones.SetNumOfObjs(MAX_NUM_ALERT_TONES);
        // The aliases have two blanks before the number, and the name check below uses the same
        // spelling.
        for (std::uint32_t t = 0; t < MAX_NUM_ALERT_TONES; ++t)
            tones[t].m_strAlias = "Alert  " + std::to_string(t + 1);
    }
    DbRArray<DbCustomLabel> labels;
    DbEArray<DbAlertTone> tones;
};

// The cases sit mostly at the ends of the numbered groups. Numbers are right-aligned in two
// places: index 0 gives "Alarm  1" and index 31 "Alarm 32". Indexes outside the table, -1 and 125,
// give an empty name.
TEST_F(LabelRules, DefaultNamesFollowTheTableOfEntries)
{
    const std::pair<int, const char*> cases[] = {
        {0, "Alarm  1"},   {31, "Alarm 32"},     {32, "All Mute"}, {42, "APB 10"},      {48, "Keypad"},
        {52, "MSEL w/o M"}, {63, "Page List"},   {64, "Patch w/o M"}, {82, "HdsetSplit"}, {83, "PpMSEL  1"},
        {98, "PpMSEL 16"}, {114, "PpAPB 16"},    {115, "FA MSEL 1"}, {123, "FA Unsel"},  {124, "Speed Dial"},
        {125, ""},         {-1, ""},
    };
    for (const auto& [index, name] : cases)
        EXPECT_EQ(DefaultLabelName(index), name) << index;
    // Hidden and shown indexes are taken next to each other, such as 47 and 48, 82 and 83, 114 and
    // 115, or 123 and 124, to catch a limit that is off by one.
    for (const int hidden : {48, 51, 82, 115, 119, 123})
        EXPECT_FALSE(IsListedLabel(hidden)) << hidden;
    for (const int shown : {0, 47, 83, 114, 124})
        EXPECT_TRUE(IsListedLabel(shown)) << shown;
}

// The result is 0 for a usable custom text, 1 for a refused one and 2 when the text is the label's
// own default name. "All Mute" therefore gives 2 for label 32 but 1 for label 40, where it belongs
// to another label.
TEST_F(LabelRules, TheNameCheckRefusesAlertTonesOtherLabelsAndEmptyTexts)
{
    EXPECT_EQ(CheckLabelName("Alert  3", 40, labels, tones), 1);
    EXPECT_EQ(CheckLabelName("All Mute", 32, labels, tones), 2);
    EXPECT_EQ(CheckLabelName("All Mute", 40, labels, tones), 1);
    EXPECT_EQ(CheckLabelName("all mute", 40, labels, tones), 0);
    EXPECT_EQ(CheckLabelName("   ", 5, labels, tones), 1);
    EXPECT_EQ(CheckLabelName(" Door ", 40, labels, tones), 0);
    // A used label holds its custom text instead of its default name: "Door" is now taken, and
    // "APB  8", the default of label 40, becomes free for others.
    labels[40].m_bUsed = 1;
    labels[40].m_strLabel = "Door";
    EXPECT_EQ(CheckLabelName("Door", 41, labels, tones), 1);
    EXPECT_EQ(CheckLabelName("APB  8", 41, labels, tones), 0) << "label 40 shows its own text now";
}

// Stored texts are trimmed and then padded with blanks to 12 characters. Entering the default name
// marks the label unused; the last argument decides whether its text becomes blanks or the default
// name itself.
TEST_F(LabelRules, TheDefaultNameClearsTheCustomTextAsTheDocumentAndModeSay)
{
    DbCustomLabel label;
    DbCustomLabel stored;
    StoreLabelText(label, 40, " Door ", stored, false);
    EXPECT_EQ(label.m_bUsed, 1);
    EXPECT_EQ(label.m_strLabel.GetCString(), "Door        ");
    stored = label;
    StoreLabelText(label, 40, "APB  8", stored, false);
    EXPECT_EQ(label.m_bUsed, 0);
    EXPECT_EQ(label.m_strLabel.GetCString(), "            ");
    // Puts the used "Door" label back, so the second mode starts from the same state as the first.
    label = stored;
    StoreLabelText(label, 40, "APB  8", stored, true);
    EXPECT_EQ(label.m_strLabel.GetCString(), "APB  8      ");
}

// Labels go in chunks of 16: sub is the chunk and index a mask of its changed labels. Label 3 is
// bit 3 of chunk 0 (0x0008), label 20 is bit 4 of chunk 1 (0x0010) and label 124 is bit 12 of
// chunk 7 (0x1000).
TEST_F(LabelRules, ChangedLabelsGoInTheirChunksTheFirstRegionCarryingTheTable)
{
    std::array<bool, kNumCustomLabels> changed{};
    for (const int i : {3, 20, 124})
        changed[static_cast<std::size_t>(i)] = true;
    const auto regions = LabelRegions(changed, 430811, 13);
    ASSERT_EQ(regions.size(), 3u);
    const auto as = [](const LiveUpdateRegion& r) { return std::make_tuple(r.kind, r.index, r.sub, r.offset, r.length); };
    // Only the first region has the table's length, 125 labels of 13 bytes, or 1625; the later
    // ones have length 1 at the same offset.
    EXPECT_EQ(as(regions[0]), std::make_tuple(26, 0x0008, 0, 430811, 1625));
    EXPECT_EQ(as(regions[1]), std::make_tuple(26, 0x0010, 1, 430811, 1));
    EXPECT_EQ(as(regions[2]), std::make_tuple(26, 0x1000, 7, 430811, 1));
    EXPECT_EQ(changed, (std::array<bool, kNumCustomLabels>{})) << "the flags are consumed";
}

}  // namespace

}  // namespace label_rules_test
