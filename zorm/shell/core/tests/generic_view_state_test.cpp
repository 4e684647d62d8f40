// The editors' shared state: the buttons of each state of a view in both modes, the flags, and
// the texts of the change log.
#include "zorm/shell/core/generic_view_state.h"

#include "zorm/shell/core/zorm_strings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace generic_view_state_test {

namespace {

// A view's state in live update mode and the buttons it offers, as the link and the entry allow.
TEST(GenericViewStateTest, LiveButtonsFollowTheViewsState)
{
    struct Case {
        const char* name;
        LiveButtonInputs in;
        LiveViewState state;
        int mask;
    };
    // The initializer is positional, so its values must keep the field order of LiveButtonInputs:
    // a field inserted there would shift the later values and every row below would start from the
    // wrong state.
    const auto with = [](auto change) {
        // Modified, nothing pending, link up, central processor ready and taking live updates,
        // entry valid.
        LiveButtonInputs in{true, false, true, true, true, true, false};
        // The change is made to a fresh copy of a sendable view, so a row shows the effect of just
        // the fields it names and rows cannot influence each other.
        change(in);
        return in;
    };
    // Pending counts only for a modified view: with modified cleared, a set pending flag still
    // gives Clean and Close. An invalid entry loses Send Update but gets it back when it is being
    // deleted.
    const Case cases[] = {
        {"clean: Close only", with([](auto& in) { in.modified = false; }), LiveViewState::Clean, kCloseEnabled},
        {"clean while another view waits", with([](auto& in) { in.modified = false; in.pending = true; }),
         LiveViewState::Clean, kCloseEnabled},
        {"modified and sendable", with([](auto&) {}), LiveViewState::Modified, kDiscardEnabled | kSendUpdateEnabled},
        {"modified, entry invalid", with([](auto& in) { in.valid = false; }), LiveViewState::Modified,
         kDiscardEnabled},
        {"modified, invalid entry being deleted", with([](auto& in) { in.valid = false; in.deleting = true; }),
         LiveViewState::Modified, kDiscardEnabled | kSendUpdateEnabled},
        {"modified, link down", with([](auto& in) { in.linkUp = false; }), LiveViewState::Modified, kDiscardEnabled},
        {"modified, central processor not ready", with([](auto& in) { in.zurReady = false; }),
         LiveViewState::Modified, kDiscardEnabled},
        {"modified, live updates not taken", with([](auto& in) { in.allowed = false; }), LiveViewState::Modified,
         kDiscardEnabled},
        {"pending: nothing", with([](auto& in) { in.pending = true; }), LiveViewState::Pending, 0},
        {"pending delete: nothing", with([](auto& in) { in.pending = true; in.deleting = true; }),
         LiveViewState::Pending, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LiveStateOf(c.in.modified, c.in.pending), c.state);
        // The whole mask is compared, so a button too many fails as surely as a missing one.
        EXPECT_EQ(LiveButtonMask(c.in), c.mask);
    }
}

TEST(GenericViewStateTest, ClassicOkSavesACleanViewOrAValidEntry)
{
    // The arguments are modified and valid, in that order. All four pairs are tried, and only a
    // modified view with an invalid entry is refused.
    EXPECT_TRUE(ClassicOkEnabled(false, false));
    EXPECT_TRUE(ClassicOkEnabled(false, true));
    EXPECT_TRUE(ClassicOkEnabled(true, true));
    EXPECT_FALSE(ClassicOkEnabled(true, false));
}

TEST(GenericViewStateTest, SendUpdateGoesOnlyWithChanges)
{
    // Only 2 sends. The values on both sides are held too: treating everything from 2 up as Send
    // would fail on 3, and everything below 2 as Cancel would fail on -1.
    EXPECT_EQ(DecideSend(0), SendDecision::Cancel);
    EXPECT_EQ(DecideSend(1), SendDecision::Cancel);
    EXPECT_EQ(DecideSend(2), SendDecision::Send);
    EXPECT_EQ(DecideSend(3), SendDecision::Ignore);
    EXPECT_EQ(DecideSend(-1), SendDecision::Ignore);
}

TEST(GenericViewStateTest, FlagsStartCleanAndAPendingDeleteStaysSendable)
{
    GenericViewState state;
    EXPECT_FALSE(state.IsModified());
    EXPECT_TRUE(state.IsEditable());
    EXPECT_FALSE(state.IsDeleting());
    EXPECT_FALSE(state.IsAdding());
    EXPECT_EQ(state.GetCurrentIndex(), -1);
    EXPECT_EQ(state.GetLiveUpdateTimeout(), 10000);

    // The result tells whether the call was accepted, not the new value: switching editing off
    // returns true.
    EXPECT_TRUE(state.SetEditable(false));
    EXPECT_FALSE(state.IsEditable());
    EXPECT_TRUE(state.SetEditable(true));

    // Editing is on again at this point, so the check after the refused call can show that the
    // flag was left alone.
    state.SetDeleting(true);
    EXPECT_FALSE(state.SetEditable(false)) << "ignored while a delete is pending";
    EXPECT_TRUE(state.IsEditable());
    // A pending delete blocks only switching editing off; switching it on is still accepted.
    EXPECT_TRUE(state.SetEditable(true));
    state.SetDeleting(false);
    EXPECT_TRUE(state.SetEditable(false));
    EXPECT_FALSE(state.IsEditable());
}

TEST(GenericViewStateTest, OnlyTheFirstLiveChangeOfACleanViewIsLogged)
{
    LoadZormStrings();
    struct Case {
        const char* name;
        bool live, wasModified, modified;
        std::string title, entity;
        // No value means that nothing is logged, which differs from an empty line: an empty string
        // would fail the comparison.
        std::optional<std::string> line;
    };
    // Trailing blanks go before the texts are built, so "PA 2 " appears as [PA 2], and an entity
    // of three blanks becomes empty and takes the wording without an entity.
    const Case cases[] = {
        {"an entity", true, false, true, "PA  ", "PA 2 ", "Modifying entity [PA 2] of the [PA] window."},
        {"no entity", true, false, true, "System General", "", "Modifying the [System General] window's data"},
        {"blanks only are no entity", true, false, true, "Lines", "   ", "Modifying the [Lines] window's data"},
        {"a later change", true, true, true, "PA", "PA 2", std::nullopt},
        {"clearing", true, true, false, "PA", "PA 2", std::nullopt},
        {"classic mode", false, false, true, "PA", "PA 2", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ModificationLine(c.live, c.wasModified, c.modified, c.title, c.entity), c.line);
    }
}

TEST(GenericViewStateTest, FieldLabelsLoseTrailingColonsThenBlanks)
{
    struct Case {
        const char* text;
        const char* label;
    };
    // Colons go first, then blanks, and the colons are not tried again: "PA Name :" loses both,
    // while "PA Name: " ends in a blank, loses only that and keeps its colon.
    const Case cases[] = {
        {"PA Name:", "PA Name"},  {"PA Name :", "PA Name"}, {"Level::", "Level"},
        {"PA Name: ", "PA Name:"}, {"Relay", "Relay"},       {":", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldLabel(c.text), c.label) << c.text;
    EXPECT_EQ(ChangeLine("PA Name", "Lobby"), "[PA Name] has changed to \"Lobby\"");
}

}  // namespace

}  // namespace generic_view_state_test
