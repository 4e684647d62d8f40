// The enabling and check rules of the main window's commands.
#include "console/code/frame_command_rules.h"

#include <gtest/gtest.h>

#include <functional>

namespace frame_command_rules_test {

namespace {

// Each row pairs a command number and a state with the enabling and the check mark that
// FrameCommandRule must give for them. Several rows differ from a neighbour by one flag, so a
// failure points to the flag whose rule moved.
TEST(FrameCommandRules, EachCommandFollowsItsState)
{
    // Starts from a default snapshot and lets the lambda change it, so every state below names
    // just the fields it departs in. A new snapshot field therefore needs no edit here unless its
    // default changes a result.
    const auto with = [](const std::function<void(FrameCommandSnapshot&)>& change) {
        FrameCommandSnapshot state;
        change(state);
        return state;
    };
    // Left at the defaults. Of the commands checked against it, only 32795 and 57664 are expected
    // to be enabled.
    const FrameCommandSnapshot locked;
    const FrameCommandSnapshot mode = with([](auto& s) { s.layoutMode = true; });
    const FrameCommandSnapshot modeWithFile = with([](auto& s) { s.layoutMode = s.hasConfigurationFile = true; });
    const FrameCommandSnapshot pagingIdle = with([](auto& s) {
        s.layoutMode = s.manualPagingExists = s.pageListExists = true;
    });
    // Differs from pagingIdle in pageListPagingState alone: with 1 there, command 32887 goes from
    // enabled to disabled.
    const FrameCommandSnapshot pageListPaging = with([](auto& s) {
        s.layoutMode = s.manualPagingExists = s.pageListExists = true;
        s.pageListPagingState = 1;
    });
    const FrameCommandSnapshot callerIdOperator = with([](auto& s) { s.callerIdUsable = true; });
    const FrameCommandSnapshot callerIdSupervisor = with([](auto& s) { s.callerIdUsable = s.supervisor = true; });
    const FrameCommandSnapshot supervisorNoDatabase = with([](auto& s) { s.supervisor = s.layoutMode = true; });
    const FrameCommandSnapshot toolBarShown = with([](auto& s) { s.layoutMode = s.toolBarShown = s.toolBarOpen = true; });
    const FrameCommandSnapshot channelsAllowed = with([](auto& s) { s.layoutMode = s.enableDisableChannels = true; });
    // The rows refer to the snapshots above instead of copying them, so those must stay in scope
    // until the loop has ended. In the expected pair the first value is the enabling and the
    // second the check mark: command 32890 with the tool bar open is {true, false}, enabled but
    // never checked.
    const struct {
        const char* what;
        unsigned command;
        const FrameCommandSnapshot& state;
        FrameCommandState expected;
    } cases[] = {
        {"operation windows, locked", 32968, locked, {false, false}},
        {"operation windows, mode without a file", 32968, mode, {false, false}},
        {"operation windows, mode with a file", 32968, modeWithFile, {true, false}},
        {"resources, mode without a file", 32772, mode, {false, false}},
        {"resources, mode with a file", 32772, modeWithFile, {true, false}},
        {"save follows the document", 57606, modeWithFile, {false, false}},
        {"save as, locked", 57607, locked, {false, false}},
        {"system settings, paging idle", 32887, pagingIdle, {true, false}},
        {"system settings, page list paging", 32887, pageListPaging, {false, false}},
        {"system settings, no paging dialogs", 32887, mode, {false, false}},
        {"caller ID, operator outside the mode", 32915, callerIdOperator, {false, false}},
        {"caller ID, supervisor", 32915, callerIdSupervisor, {true, false}},
        {"caller ID, no database", 32915, supervisorNoDatabase, {false, false}},
        {"enable/disable, no permission", 32888, mode, {false, false}},
        {"enable/disable, channels allowed", 32888, channelsAllowed, {true, false}},
        {"tool bar shown", 32776, toolBarShown, {true, true}},
        {"tool bar outside the mode", 32776, locked, {false, false}},
        {"focus in the tool bar while open", 32890, toolBarShown, {true, false}},
        {"focus in the activity log while closed", 32921, locked, {false, false}},
        {"the mode checks itself", 32964, mode, {true, true}},
        {"patch windows always", 32795, locked, {true, false}},
        {"about always", 57664, locked, {true, false}},
    };
    // A mismatch does not stop the loop, so one run reports each failing row by its text.
    for (const auto& each : cases)
        EXPECT_EQ(FrameCommandRule(each.command, each.state), each.expected) << each.what;
}

}  // namespace

}  // namespace frame_command_rules_test
