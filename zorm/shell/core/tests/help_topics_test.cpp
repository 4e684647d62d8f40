/*
 * Checks how GetHelpTopic and GetFormHelpTopic turn help ids into topic numbers. Fixed ids are
 * looked up with no window state, while ids whose topic depends on what is open get a HelpWindows
 * built by small helpers that nest: a dialog helper sets the mode, then Active adds the active
 * form's id. Both lookups must agree on the fixed ids, but for an id without a topic the first
 * gives kNoHelpTopic and the second 255.
 */
#include "zorm/shell/core/help_topics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace help_topics_test {

namespace {

struct TopicCase {
    std::vector<int> ids;
    int topic;
};

// Every id of a fixed topic, grouped by topic; the first group opens the default page.
const TopicCase kFixedTopics[] = {
    {{0, 100, 180, 181, 183, 185, 251, 380, 535, 536, 538, 559, 560, 1001, 1239, 0xE800, 0xE80F, 0xE81F, 0xE8FF}, 0},
    {{334}, 1},
    {{315}, 2},
    {{314}, 3},
    {{310}, 4},
    {{215}, 7},
    {{336}, 8},
    {{335}, 9},
    {{130, 332, 383, 388, 389}, 10},
    {{331}, 11},
    {{333}, 12},
    {{330}, 13},
    {{317}, 14},
    {{327}, 15},
    {{316}, 16},
    {{325}, 17},
    {{212}, 18},
    {{309}, 20},
    {{307}, 21},
    {{326}, 22},
    {{214}, 23},
    {{216}, 24},
    {{213}, 25},
    {{211}, 26},
    {{217, 640, 641, 670}, 27},
    {{381}, 28},
    {{101, 439, 441, 442, 443, 444, 562}, 29},
    {{194}, 30},
    {{346}, 31},
    {{344}, 32},
    {{343}, 33},
    {{342}, 34},
    {{341}, 35},
    {{340}, 36},
    {{339}, 37},
    {{348}, 38},
    {{345}, 39},
    {{347}, 40},
    {{391}, 41},
    {{385}, 44},
    {{384}, 45},
    {{338}, 47},
    {{396}, 48},
    {{382}, 49},
    {{438}, 50},
    {{600}, 51},
    {{597}, 52},
    {{362}, 53},
    {{644}, 54},
    {{103}, 55},
    {{664}, 57},
    {{665}, 58},
    {{318}, 59},
};

// Passing false still counts as an open dialog: the field is then set, which the lookup tells
// apart from a default HelpWindows, where it is left unset.
HelpWindows CircuitDialogOpen(bool secondMode)
{
    HelpWindows windows;
    windows.circuitDialogSecondMode = secondMode;
    return windows;
}

HelpWindows FrequencyDialogOpen(bool crossMuting)
{
    HelpWindows windows;
    windows.frequencyDialogCrossMuting = crossMuting;
    return windows;
}

// Takes the windows by value, so the id is added to a copy and a dialog state passed in is kept
// beside it.
HelpWindows Active(int id, HelpWindows windows = {})
{
    windows.activeHelpId = id;
    return windows;
}

// Ids beside the listed ones and ranges, and ids no form has.
const int kUnlistedIds[] = {-1, 1, 99, 102, 182, 184, 337, 386, 390, 440, 537, 561, 642, 999, 0xE7FF, 0xE820, 0xE8FE, 0xE900, 0x10000};

TEST(HelpTopicsTest, FixedTopicsFollowTheTable)
{
    for (const TopicCase& c : kFixedTopics) {
        for (const int id : c.ids) {
            SCOPED_TRACE("id " + std::to_string(id));
            EXPECT_EQ(GetHelpTopic(id), c.topic);
            EXPECT_EQ(GetFormHelpTopic(id), c.topic);
        }
    }
}

TEST(HelpTopicsTest, UnlistedIdsHaveNoTopicAndEditorsPostTheFallback)
{
    // 182 and 184 lie between listed ids, so treating 181 to 185 as one range would fail here.
    // 0x10000 cut to 16 bits would be 0 and wrongly give topic 0.
    for (const int id : kUnlistedIds) {
        SCOPED_TRACE("id " + std::to_string(id));
        EXPECT_EQ(GetHelpTopic(id), kNoHelpTopic);
        EXPECT_EQ(GetFormHelpTopic(id), 255);
    }
}

TEST(HelpTopicsTest, FrameIdsTakeTheActiveFormsTopic)
{
    struct Case {
        int activeHelpId;
        int topic;
    };
    // An active id that is itself a frame id, 128 or 129, ends at topic 0 instead of being looked
    // up through the active form again.
    const Case cases[] = {
        {0, 0}, {128, 0}, {129, 0}, {644, 54}, {344, 32}, {999, kNoHelpTopic},
    };
    for (const int frameId : {128, 129}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("frame " + std::to_string(frameId) + ", active " + std::to_string(c.activeHelpId));
            EXPECT_EQ(GetHelpTopic(frameId, Active(c.activeHelpId)), c.topic);
        }
    }
    // The active form may itself be a dialog that picks its topic by its mode.
    EXPECT_EQ(GetHelpTopic(128, Active(311, CircuitDialogOpen(true))), 6);
    EXPECT_EQ(GetHelpTopic(129, Active(319, FrequencyDialogOpen(false))), 60);
}

TEST(HelpTopicsTest, DialogsPickTheirTopicByTheirModeWhileOpen)
{
    EXPECT_EQ(GetHelpTopic(311), kNoHelpTopic);
    EXPECT_EQ(GetHelpTopic(311, CircuitDialogOpen(false)), 5);
    EXPECT_EQ(GetHelpTopic(311, CircuitDialogOpen(true)), 6);
    EXPECT_EQ(GetHelpTopic(319), kNoHelpTopic);
    EXPECT_EQ(GetHelpTopic(319, FrequencyDialogOpen(true)), 61);
    EXPECT_EQ(GetHelpTopic(319, FrequencyDialogOpen(false)), 60);
    // One dialog's state does not answer for the other.
    EXPECT_EQ(GetHelpTopic(319, CircuitDialogOpen(true)), kNoHelpTopic);
    // With no dialog state, 311 has no topic, so the form lookup falls back to 255 just as for an
    // unlisted id.
    EXPECT_EQ(GetFormHelpTopic(311), 255);
    EXPECT_EQ(GetFormHelpTopic(319, FrequencyDialogOpen(true)), 61);
}

}  // namespace

}  // namespace help_topics_test
