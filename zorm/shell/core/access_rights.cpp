/*
 * Builds the ordered steps that open or close the configuration editors for an access level, and
 * plays such a list onto a target. The builders only collect data; ApplyAccessSteps alone touches
 * the target. Order matters because several steps may name the same item and the last one wins.
 */
#include "zorm/shell/core/access_rights.h"

#include "zorm/shell/core/frame_commands.h"

#include <initializer_list>

namespace {

// Tree groups.
constexpr int kSystemGroup = 32791;
// Group ids share one number range with the command ids, so a step can carry either.
constexpr int kPagingGroup = 32794;
constexpr int kAuxIoGroup = 32796;
constexpr int kPhoneLineGroup = 32849;

// Appends in the order given, which becomes the order of execution.
void Add(std::vector<AccessStep>& steps, AccessStep::Kind kind, bool off, std::initializer_list<int> ids)
{
    for (const int id : ids)
        steps.push_back({kind, off, id});
}

constexpr auto kConfig = AccessStep::Kind::ConfigCommand;
constexpr auto kTree = AccessStep::Kind::TreeHidden;
constexpr auto kMenu = AccessStep::Kind::MenuItem;

}  // namespace

// Run after AccessRights(kSupervisor), this list would undo part of it: a ConfigCommand step also
// shows its tree leaf, so a leaf hidden there, such as kCmdPa, would come back greyed.
std::vector<AccessStep> SupervisorRestrictions()
{
    std::vector<AccessStep> steps;
    Add(steps, kConfig, true,
        {kCmdSystemGeneral, kCmdCustomLabel, kCmdConsolePeripheral, kCmdConsoleCrossMuting, kCmdConsoleYem,
         kCmdChannelGeneral, kCmdChannelCrossMuting, kCmdChannelCrossBusies, kCmdToneSignaling, kCmdDcSignaling,
         kCmdPreprogrammedMsel, kCmdPhoneLineGeneral, kPhoneLineGroup, kCmdLinePool});
    // The supervisor branch of AccessRights has no step for this group, so this is where it gets
    // hidden.
    Add(steps, kTree, true, {kPagingGroup});
    Add(steps, kConfig, true,
        {kCmdCustomPage, kCmdPageFormat, kCmdExternalPager, kCmdAuxIoGeneral, kCmdAlarmAlias, kCmdReceiverCell,
         kCmdAlertTone, kCmdPa, kCmdMonitorSpeaker});
    Add(steps, kMenu, true, {kCmdCallEventLogging});
    return steps;
}

// A level that is neither administrator nor supervisor, such as kLoggedOut, gets just the two
// closing steps.
std::vector<AccessStep> AccessRights(int level)
{
    std::vector<AccessStep> steps;
    if (level == kAdministrator) {
        Add(steps, kTree, false, {kSystemGroup});
        Add(steps, kConfig, false,
            {kCmdSystemGeneral, kCmdCustomLabel, kCmdConsoleGeneral, kCmdConsolePeripheral, kCmdConsoleCrossMuting,
             kCmdConsoleYem, kCmdChannelGeneral, kCmdChannelCrossMuting, kCmdChannelCrossBusies});
        // Channel access is off for administrators too: its leaf stays in the tree, but greyed.
        Add(steps, kConfig, true, {kCmdChannelAccess});
        Add(steps, kConfig, false, {kCmdToneSignaling, kCmdDcSignaling, kCmdPreprogrammedMsel});
        Add(steps, kTree, false, {kPagingGroup});
        Add(steps, kConfig, false, {kCmdCustomPage, kCmdPageFormat, kCmdExternalPager});
        Add(steps, kTree, false, {kAuxIoGroup});
        Add(steps, kConfig, false, {kCmdAuxIoGeneral, kCmdAlarmAlias});
        Add(steps, kTree, false, {kPhoneLineGroup});
        Add(steps, kConfig, false,
            {kCmdPhoneLineGeneral, kCmdLinePool, kCmdReceiverCell, kCmdAlertTone, kCmdPa, kCmdMonitorSpeaker});
        Add(steps, kMenu, false, {kCmdCallEventLogging});
    } else if (level == kSupervisor) {
        Add(steps, kTree, true, {kSystemGroup});
        Add(steps, kConfig, false, {kCmdConsoleGeneral});
        Add(steps, kTree, true, {kCmdConsolePeripheral, kCmdConsoleCrossMuting, kCmdConsoleYem});
        Add(steps, kConfig, true, {kCmdChannelAccess});
        // These steps touch the tree alone. The menu items of the same commands keep the state
        // that SupervisorRestrictions gave them.
        Add(steps, kTree, true,
            {kCmdChannelGeneral, kCmdChannelCrossMuting, kCmdChannelCrossBusies, kCmdToneSignaling, kCmdDcSignaling,
             kCmdPreprogrammedMsel, kCmdPhoneLineGeneral, kPhoneLineGroup, kCmdLinePool, kCmdCustomPage,
             kCmdPageFormat, kCmdExternalPager, kAuxIoGroup, kCmdReceiverCell, kCmdAlertTone, kCmdPa,
             kCmdMonitorSpeaker});
        // Shown after the groups have been hidden, so that these two leaves end up visible.
        Add(steps, kTree, false, {kCmdConsoleGeneral, kCmdChannelAccess});
    }
    Add(steps, kMenu, true, {kCmdNetworkStatus, kCmdHardwareStatus});
    return steps;
}

void ApplyAccessSteps(const std::vector<AccessStep>& steps, AccessTarget& target)
{
    for (const AccessStep& step : steps) {
        switch (step.kind) {
        case AccessStep::Kind::ConfigCommand:
            // With off set, the menu item is greyed and the leaf is shown but disabled; hiding a
            // leaf takes a TreeHidden step after this one.
            target.EnableMenuItem(step.id, !step.off);
            target.HideTreeItem(step.id, false);
            target.DisableTreeItem(step.id, step.off);
            break;
        case AccessStep::Kind::TreeHidden:
            target.HideTreeItem(step.id, step.off);
            break;
        case AccessStep::Kind::MenuItem:
            target.EnableMenuItem(step.id, !step.off);
            break;
        }
    }
}
