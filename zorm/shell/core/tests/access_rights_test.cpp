// The access levels over the editors' menu items and tree items, checked as the user sees the
// result: for each editor whether its menu item is enabled, whether its tree leaf shows (itself
// and its group) and whether the leaf is enabled.
#include "zorm/shell/core/access_rights.h"
#include "zorm/shell/core/frame_commands.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace access_rights_test {

namespace {

// A menu and a tree that start as a fresh frame's: everything enabled and shown.
class FreshTarget : public AccessTarget {
public:
    void EnableMenuItem(int id, bool enabled) override { menuGreyed[id] = !enabled; }
    void HideTreeItem(int id, bool hide) override { treeHidden[id] = hide; }
    void DisableTreeItem(int id, bool disable) override { treeDisabled[id] = disable; }

    // The tree's groups of the editors' leaves.
    static int GroupOf(int leaf)
    {
        static const std::map<int, int> groups{
            {32800, 32791}, {32845, 32791}, {32802, 32792}, {32803, 32792}, {32804, 32792}, {32805, 32792},
            {32806, 32793}, {32807, 32793}, {32808, 32793}, {32809, 32793}, {32810, 32793}, {32811, 32793},
            {32851, 32793}, {32813, 32794}, {32814, 32794}, {32815, 32794}, {32846, 32796}, {32847, 32796},
            {32812, 32849}, {32848, 32849}};
        const auto found = groups.find(leaf);
        return found == groups.end() ? 0 : found->second;
    }
    bool Shown(int leaf) const { return !Get(treeHidden, leaf) && !Get(treeHidden, GroupOf(leaf)); }
    static bool Get(const std::map<int, bool>& values, int id)
    {
        const auto found = values.find(id);
        return found != values.end() && found->second;
    }

    std::map<int, bool> menuGreyed;
    std::map<int, bool> treeHidden;
    std::map<int, bool> treeDisabled;
};

struct Look {
    bool menuEnabled;
    bool shown;
    bool enabled;
    bool operator==(const Look&) const = default;
};

void PrintTo(const Look& look, std::ostream* out)
{
    *out << (look.menuEnabled ? "menu enabled" : "menu greyed") << ", " << (look.shown ? "shown" : "hidden") << ", "
         << (look.enabled ? "enabled" : "disabled");
}

TEST(AccessRights, EachLevelGivesTheEditorsTheirStates)
{
    FreshTarget administrator;
    ApplyAccessSteps(AccessRights(kAdministrator), administrator);
    FreshTarget supervisor;
    ApplyAccessSteps(SupervisorRestrictions(), supervisor);
    ApplyAccessSteps(AccessRights(kSupervisor), supervisor);

    const auto look = [](const FreshTarget& target, int id) {
        return Look{!FreshTarget::Get(target.menuGreyed, id), target.Shown(id),
                    !FreshTarget::Get(target.treeDisabled, id)};
    };
    constexpr Look kOpen{true, true, true};
    constexpr Look kHiddenDisabled{false, false, false};
    struct Case {
        std::set<int> ids;
        Look administrator;
        Look supervisor;
    } cases[] = {
        // The leaves of a supervisor's hidden groups keep the disabled state the restrictions gave.
        {{32800, 32845}, kOpen, kHiddenDisabled},
        {{32802}, kOpen, kOpen},
        {{32803, 32804, 32805, 32806, 32807, 32808, 32810, 32811, 32851}, kOpen, kHiddenDisabled},
        {{32809}, {false, true, false}, {false, true, false}},
        {{32813, 32814, 32815, 32846, 32847, 32812, 32848}, kOpen, kHiddenDisabled},
        {{32850, 32795, 32797, 32798}, kOpen, kHiddenDisabled},
    };
    for (const Case& c : cases)
        for (const int id : c.ids) {
            EXPECT_EQ(look(administrator, id), c.administrator) << id;
            EXPECT_EQ(look(supervisor, id), c.supervisor) << id;
        }

    // Call event logging follows the level; the status items are greyed at every level.
    EXPECT_FALSE(FreshTarget::Get(administrator.menuGreyed, kCmdCallEventLogging));
    EXPECT_TRUE(FreshTarget::Get(supervisor.menuGreyed, kCmdCallEventLogging));
    for (const FreshTarget* target : {&administrator, &supervisor})
        for (const int id : {kCmdNetworkStatus, kCmdHardwareStatus})
            EXPECT_TRUE(FreshTarget::Get(target->menuGreyed, id)) << id;
}

TEST(AccessRights, LoggedOutOnlyGreysTheStatusItems)
{
    EXPECT_EQ(AccessRights(kLoggedOut),
              (std::vector<AccessStep>{{AccessStep::Kind::MenuItem, true, kCmdNetworkStatus},
                                       {AccessStep::Kind::MenuItem, true, kCmdHardwareStatus}}));
}

}  // namespace

}  // namespace access_rights_test
