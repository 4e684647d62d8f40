/*
 * Checks the configuration tree's table of entries and the rule that turns a click on a tree item
 * into a command and a new check box state. The table is walked once in index order, so each entry
 * is judged against those before it. The click rule is called directly with plain values, so no
 * tree control is needed.
 */
#include "zorm/shell/core/config_tree.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace config_tree_test {

namespace {

using Kind = ConfigTreeEntry::Kind;

TEST(ConfigTreeTest, EveryParentIsAGroupBuiltBeforeItsChildrenAndIdsAreUnique)
{
    const auto& entries = ConfigTreeEntries();
    ASSERT_EQ(entries[0].kind, Kind::Root);
    EXPECT_EQ(entries[0].parent, -1);
    EXPECT_EQ(entries[0].command, kTreeRootData);
    std::set<int> ids;
    std::vector<std::string> hidden;
    for (int i = 0; i < kConfigTreeSize; ++i) {
        const ConfigTreeEntry& entry = entries[i];
        SCOPED_TRACE(entry.text);
        // The insertion fails on a command already in the set, which is how a duplicate id shows
        // up.
        EXPECT_TRUE(ids.insert(entry.command).second);
        if (entry.hiddenAtStart)
            hidden.push_back(entry.text);
        // The root's parent is -1, which the checks below would reject.
        if (i == 0)
            continue;
        EXPECT_NE(entry.kind, Kind::Root);
        ASSERT_GE(entry.parent, 0);
        // A parent index below the entry's own lets one forward pass create each parent before its
        // children, and rules out cycles. These two checks assert because the next line indexes
        // the table with the value.
        ASSERT_LT(entry.parent, i);
        EXPECT_NE(entries[entry.parent].kind, Kind::Leaf);
    }
    EXPECT_EQ(hidden, std::vector<std::string>{"Fire Amplifier"});
}

TEST(ConfigTreeTest, ClickDecisions)
{
    struct Case {
        const char* name;
        TreeHit hit;
        int state;
        bool hasChildren;
        bool isRoot;
        bool posts;
        int newState;
    };
    // For a childless item other than the root, the check box posts only when closed, turning it
    // open, while label and icon post only when open or disallowed and leave the state alone.
    const Case cases[] = {
        {"check box of a closed leaf opens it", TreeHit::StateImage, kTreeStateClosed, false, false, true,
         kTreeStateOpen},
        {"check box of an open leaf", TreeHit::StateImage, kTreeStateOpen, false, false, false, kTreeStateOpen},
        {"check box of a disallowed leaf", TreeHit::StateImage, kTreeStateNotAllowed, false, false, false,
         kTreeStateNotAllowed},
        {"label of a closed leaf", TreeHit::Label, kTreeStateClosed, false, false, false, kTreeStateClosed},
        {"icon of a closed leaf", TreeHit::Icon, kTreeStateClosed, false, false, false, kTreeStateClosed},
        {"label of an open leaf", TreeHit::Label, kTreeStateOpen, false, false, true, kTreeStateOpen},
        {"icon of an open leaf", TreeHit::Icon, kTreeStateOpen, false, false, true, kTreeStateOpen},
        {"label of a disallowed leaf", TreeHit::Label, kTreeStateNotAllowed, false, false, true,
         kTreeStateNotAllowed},
        {"nothing hit", TreeHit::Nothing, kTreeStateOpen, false, false, false, kTreeStateOpen},
        {"a group", TreeHit::Label, kTreeStateNone, true, false, false, kTreeStateNone},
        {"an item with children and a state image", TreeHit::StateImage, kTreeStateClosed, true, false, false,
         kTreeStateClosed},
        {"the root", TreeHit::Label, kTreeStateOpen, false, true, false, kTreeStateOpen},
        {"a leaf without state image", TreeHit::Label, kTreeStateNone, false, false, false, kTreeStateNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TreeClick click = DecideTreeClick(c.hit, c.state, c.hasChildren, c.isRoot);
        EXPECT_EQ(click.postCommand, c.posts);
        EXPECT_EQ(click.newState, c.newState);
    }
}

}  // namespace

}  // namespace config_tree_test
