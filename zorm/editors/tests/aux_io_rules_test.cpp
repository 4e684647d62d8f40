// The auxiliary I/O editor's plain rules: the types offered for the free relays and optos, the
// default numbers of "IO %i" names and the search for a new one, the change codes of a type
// change, the regions of a Send Update with the entity flag, and the Alarm list's items.
#include "zorm/editors/aux_io_rules.h"

#include <gtest/gtest.h>

namespace aux_io_rules_test {

namespace {

std::string Letters(const std::vector<int>& types)
{
    std::string letters;
    for (int type : types)
        letters += AuxTypeLetter(type);
    return letters;
}

TEST(AuxIORules, TypesFollowTheFreeRelaysAndOptos)
{
    const struct {
        bool relay;
        int optos;
        const char* letters;
    } cases[] = {
        {true, 0, "AB"},    {true, 1, "ABCDEFJ"}, {true, 2, "ABCDEFGHIJ"}, {true, 5, "ABCDEFGHIJ"},
        {false, 0, ""},     {false, 1, "EF"},     {false, 2, "EFG"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Letters(OfferedAuxTypes(c.relay, c.optos)), c.letters) << c.relay << " " << c.optos;
}

TEST(AuxIORules, EachTypeOwnsItsRelaysOptosAndAlarm)
{
    const std::string relays = "ABCDHIJ";
    const int optos[] = {0, 0, 1, 1, 1, 1, 2, 2, 2, 1};
    for (int type = 0; type < kAuxIOTypes; ++type) {
        const std::string letter = AuxTypeLetter(type);
        EXPECT_EQ(AuxTypeHasRelays(type), relays.find(letter) != std::string::npos) << letter;
        EXPECT_EQ(AuxTypeOptoCount(type), optos[type]) << letter;
        EXPECT_EQ(AuxTypeHasAlarm(type), type >= 2 && type <= 7) << letter;
    }
    EXPECT_FALSE(AuxTypeHasRelays(kAuxIONoType));
    EXPECT_EQ(AuxTypeOptoCount(14), 0);
}

TEST(AuxIORules, DefaultNamesHoldTheirNumberOnlyWhenTheRestIsDigits)
{
    const std::string prefix = AuxDefaultPrefix("IO %i");
    EXPECT_EQ(prefix, "IO");
    const struct {
        const char* name;
        int number;  // 0: none
    } cases[] = {
        {"IO7", 7},   {"IO 7", 7}, {"IO  5 ", 5}, {"IO 2048", 2048}, {"IO 0", 0},
        {"IO 2049", 0}, {"IO 7b", 0}, {"IO", 0},   {"io 7", 0},     {"Door", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AuxDefaultNumber(c.name, prefix).value_or(0), c.number) << c.name;
}

TEST(AuxIORules, ANewNumberIsSearchedFromTheIndexOnAndWraps)
{
    AuxDefaultNumbers numbers;
    EXPECT_EQ(numbers.Next(9), 10);
    numbers.Use("IO 10", "IO");
    EXPECT_EQ(numbers.Next(9), 11);
    numbers.Use("IO 2048", "IO");
    EXPECT_EQ(numbers.Next(2047), 1);
    EXPECT_EQ(AuxDefaultName("IO %i", 11), "IO 11");
    numbers.Free("IO 10", "IO");
    EXPECT_EQ(numbers.Next(9), 10);
    numbers.Use("Gate", "IO");
    for (int n = 1; n <= kAuxIODefaultNumbers; ++n)
        numbers.Use("IO " + std::to_string(n), "IO");
    EXPECT_FALSE(numbers.Next(0).has_value());
}

TEST(AuxIORules, ATypeChangeSendsMovedRecordsAsRemovedAndNew)
{
    // E with input 5 becomes A with the new output 0.
    AuxIOActions actions;
    actions.entityFlag = kAuxEntityTypeChanged;
    const AuxIOPlaces places{2048, 0, 5, 4096, 4096, 4096};
    SetTypeChangeActions(places, actions);
    EXPECT_EQ(actions.newOutput, kAuxActionNew);
    EXPECT_EQ(actions.oldOutput, kAuxActionNone);
    EXPECT_EQ(actions.oldInput1, kAuxActionRemoved);
    EXPECT_EQ(actions.newInput1, kAuxActionNone);
    EXPECT_EQ(actions.oldInput2 + actions.newInput2, 0);
    const auto regions = AuxIOLiveRegions(places, actions);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].kind, 9);
    EXPECT_EQ(regions[0].index, 0);
    EXPECT_EQ(regions[0].sub, 515);
    EXPECT_EQ(regions[1].kind, 10);
    EXPECT_EQ(regions[1].index, 5);
    EXPECT_EQ(regions[1].sub, 2);

    // A record that kept its index is changed in place.
    AuxIOActions kept;
    SetTypeChangeActions({3, 3, 7, 9, 4096, 4096}, kept);
    EXPECT_EQ(kept.newOutput, kAuxActionChanged);
    EXPECT_EQ(kept.oldOutput, kAuxActionNone);
    EXPECT_EQ(kept.oldInput1, kAuxActionRemoved);
    EXPECT_EQ(kept.newInput1, kAuxActionNew);
}

TEST(AuxIORules, TheEntityFlagRidesOnOneRegionOnly)
{
    AuxIOActions deleted;
    deleted.oldOutput = deleted.oldInput1 = deleted.oldInput2 = kAuxActionRemoved;
    deleted.entityFlag = kAuxEntityDeleted;
    const auto regions = AuxIOLiveRegions({12, 2048, 30, 4096, 31, 4096}, deleted);
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(regions[0].sub, 258);
    EXPECT_EQ(regions[1].sub, 2);
    EXPECT_EQ(regions[2].sub, 2);

    // Removed records go first with their plain sub; the first other one carries the flag.
    AuxIOActions changed;
    changed.oldOutput = kAuxActionRemoved;
    changed.newOutput = kAuxActionNew;
    changed.newInput1 = kAuxActionNew;
    changed.entityFlag = kAuxEntityTypeChanged;
    const auto subs = AuxIOLiveRegions({4, 6, 4096, 8, 4096, 4096}, changed);
    ASSERT_EQ(subs.size(), 3u);
    EXPECT_EQ(subs[0].sub, 2);
    EXPECT_EQ(subs[1].sub, 515);
    EXPECT_EQ(subs[2].sub, 3);

    // Out of range or without an action, nothing is sent.
    AuxIOActions none;
    none.newOutput = kAuxActionChanged;
    EXPECT_TRUE(AuxIOLiveRegions({2048, 2048, 4096, 4096, 4096, 4096}, none).empty());
}

TEST(AuxIORules, AlarmItemsAreTheLabelsOwnTextsOrTheirDefaults)
{
    DbRArray<DbCustomLabel> labels;
    labels.SetNumOfObjs(32);
    labels[0].m_strLabel = std::string("Fire  ");
    labels[4].m_strLabel = std::string("    ");
    const auto items = AlarmLabelItems(&labels);
    ASSERT_EQ(items.size(), 32u);
    EXPECT_EQ(items[0], (std::pair<std::string, std::uint32_t>{"Fire", 0}));
    EXPECT_EQ(items[4].first, "Alarm  5");
    EXPECT_EQ(items[31], (std::pair<std::string, std::uint32_t>{"Alarm 32", 31}));
    EXPECT_EQ(AlarmLabelItems(nullptr)[9].first, "Alarm 10");
}

}  // namespace

}  // namespace aux_io_rules_test
