// What each access level may use of the configuration editors: the ordered steps that set the
// logged-in menu's editor items and the configuration tree's leaves and groups for a supervisor
// (1) or an administrator (2). The steps run in order against whatever shows them.
#pragma once

#include <vector>

// Access levels.
inline constexpr int kLoggedOut = 0;
inline constexpr int kSupervisor = 1;
inline constexpr int kAdministrator = 2;

// The groups whose members may log in, as administrators first.
inline constexpr const char* kAdministratorsGroup = "QVS_9700_ZORM_Admin";
inline constexpr const char* kSupervisorsGroup = "QVS_9700_ZORM_Supervisors";

struct AccessStep {
    enum class Kind {
        // The editor command: menu item enabled unless `off`, tree leaf shown, tree leaf
        // enabled unless `off`.
        ConfigCommand,
        // The tree item (a leaf, or a group with its leaves) hidden when `off`, else shown.
        TreeHidden,
        // The menu item greyed when `off`, else enabled.
        MenuItem,
    };
    Kind kind;
    bool off;
    int id;
    bool operator==(const AccessStep&) const = default;
};

// What shows the steps: the main frame's menu and tree.
class AccessTarget {
public:
    virtual ~AccessTarget() = default;
    virtual void EnableMenuItem(int id, bool enabled) = 0;
    virtual void HideTreeItem(int id, bool hide) = 0;
    virtual void DisableTreeItem(int id, bool disable) = 0;
};

// The restrictions of a supervisor, run before the access rights at level 1.
std::vector<AccessStep> SupervisorRestrictions();
// The access rights of the level; every level ends by greying the network and hardware status
// items, whose own rule decides afterwards.
std::vector<AccessStep> AccessRights(int level);
void ApplyAccessSteps(const std::vector<AccessStep>& steps, AccessTarget& target);
