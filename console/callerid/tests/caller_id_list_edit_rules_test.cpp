// The caller-ID list's editing decisions: the IDs a cell gives for each type, what a Type change
// leaves of the ID, what the ID editor takes, the channel editor's texts and what leaving a row
// does.
#include "console/callerid/caller_id_list_edit_rules.h"
#include "console/callerid/callerid_strings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace caller_id_list_edit_rules_test {

namespace {

// Checks the editing decisions as plain calls, with no list, editor or directory behind them: each
// test passes type names, typed text, a language number or flags and compares what comes back. The
// fixture loads the caller-ID strings before each test body, since GoogleTest builds a new fixture
// object per test, so a test run on its own has them too.
class CallerIdListEditRulesTest : public ::testing::Test {
protected:
    CallerIdListEditRulesTest() { LoadCallerIdStrings(); }
};

TEST_F(CallerIdListEditRulesTest, ACommittedIdIsCanonicalPaddedAndUpperCaseOrDropped)
{
    struct Case {
        const char* type;
        const char* typed;
        std::optional<std::string> committed;
    };
    // Fixed-width types gain leading zeros, while Vexa numbers lose them, in XQNR part by part:
    // "007*01*5" gives "7*1*5". A part that is only "0" stays, but an empty part, as in "7**5",
    // drops the whole ID. Zero alone is no ID for a Zef Unit.
    const Case cases[] = {
        {"Portable", "42", "0042"},
        {"Mobile", "7", "0007"},
        {"Zef Unit", "b", "000B"},
        {"Zef Unit", "a1", "00A1"},
        {"Pelmo Unit", "123", "00000123"},
        {"Pelmo Status", "5", "005"},
        {"Status", "300", std::nullopt},
        {"Zef Unit", "0", std::nullopt},
        {"Portable", "", std::nullopt},
        {"DTMF", "ab*", "AB*"},
        {"DTMF", "12*#", "12*#"},
        {"Vexa VKTS", "0042", "42"},
        {"Vexa XQNR", "0*010*3", "0*10*3"},
        {"Vexa XQNR", "007*01*5", "7*1*5"},
        {"Vexa XQNR", "7**5", std::nullopt},
        {"Vexa Status", "007", "7"},
        {"", "42", std::nullopt},
        {"Pager", "42", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallerIdCommittedId(c.type, c.typed), c.committed) << c.type << " " << c.typed;
}

TEST_F(CallerIdListEditRulesTest, PaddingLeavesDtmfVexaAndUnknownTypesAlone)
{
    // The ID comes first here and the type second, the reverse of CallerIdCommittedId.
    EXPECT_EQ(PadCallerID("9", "Mobile"), "0009");
    EXPECT_EQ(PadCallerID("1234", "Mobile"), "1234");
    EXPECT_EQ(PadCallerID("12", "DTMF"), "12");
    EXPECT_EQ(PadCallerID("5", "Vexa Status"), "5");
    EXPECT_EQ(PadCallerID("5", "Vexa VKTS"), "5");
    EXPECT_EQ(PadCallerID("5", "Pager"), "5");
}

TEST_F(CallerIdListEditRulesTest, ATypeChangeKeepsAValidIdPaddedAndEmptiesAnInvalidOne)
{
    EXPECT_EQ(CallerIdIdForNewType("Zef Unit", "0042"), "0042");
    EXPECT_EQ(CallerIdIdForNewType("Status", "00A1"), "");
    EXPECT_EQ(CallerIdIdForNewType("DTMF", "1234"), "1234");
    EXPECT_EQ(CallerIdIdForNewType("Status", "12*#"), "");
    // Only padding is applied here; committing the same "a1" gives "00A1".
    EXPECT_EQ(CallerIdIdForNewType("Zef Unit", "a1"), "00a1") << "the letter case stays";
    EXPECT_EQ(CallerIdIdForNewType("Portable", ""), "");
}

TEST_F(CallerIdListEditRulesTest, TheIdEditorTakesTheCharactersAndLengthOfItsType)
{
    EXPECT_EQ(CallerIdEditorIdCharacters("Portable"), "0123456789");
    EXPECT_EQ(CallerIdEditorIdCharacters("Zef Unit"), "0123456789abcdeABCDE");
    EXPECT_EQ(CallerIdEditorIdCharacters("DTMF"), "0123456789abcdABCD*#");
    EXPECT_EQ(CallerIdEditorIdCharacters("Vexa XQNR"), "0123456789*");
    EXPECT_EQ(CallerIdEditorIdCharacters("Vexa VKTS"), "0123456789");
    // An unknown or empty type allows no characters, so nothing can be typed until a type is
    // chosen.
    EXPECT_EQ(CallerIdEditorIdCharacters("Pager"), "");
    EXPECT_EQ(CallerIdEditorIdCharacters(""), "");
    EXPECT_EQ(CallerIdEditorIdLength("Pelmo Status"), 3);
    EXPECT_EQ(CallerIdEditorIdLength("Vexa XQNR"), 23);
    EXPECT_EQ(CallerIdEditorIdLength("Pager"), 0);
    // The last two bytes are one UTF-8 character; both must go, or half a character would be left
    // in the ID.
    EXPECT_EQ(RemoveCharactersOutside("4x2\xC3\xA9", "0123456789"), "42");
}

TEST_F(CallerIdListEditRulesTest, TheEditorFontFollowsTheLanguageFamily)
{
    EXPECT_EQ(CallerIdEditorFontFamily(0x0401), "Arabic Transparent");
    EXPECT_EQ(CallerIdEditorFontFamily(0x0429), "Arabic Transparent");
    EXPECT_EQ(CallerIdEditorFontFamily(0x0411), "MS UI Gothic");
    EXPECT_EQ(CallerIdEditorFontFamily(0x040D), "Arial");
    EXPECT_EQ(CallerIdEditorFontFamily(0x0409), "Arial");
}

TEST_F(CallerIdListEditRulesTest, LeavingARowAddsChangesDiscardsOrRestoresIt)
{
    // Channel -1 counts as a channel, so this record is complete; only kNoChannel marks the
    // channel as missing.
    const CallerIDRecord complete{"Relay", "Mobile", "0009", -1};
    CallerIDRecord noChannel = complete;
    noChannel.channel = CallerIDRecord::kNoChannel;
    CallerIDRecord noId = complete;
    noId.id.clear();
    using R = CallerIdRowCommit;
    EXPECT_EQ(CallerIdRowCommitAction(true, true, complete), R::kAdd);
    EXPECT_EQ(CallerIdRowCommitAction(true, true, noChannel), R::kDiscard);
    // The first flag tells whether the row was edited, the second whether it is the new-entry row.
    // An unedited new row is dropped even when its record is complete.
    EXPECT_EQ(CallerIdRowCommitAction(false, true, complete), R::kDiscard);
    EXPECT_EQ(CallerIdRowCommitAction(true, false, complete), R::kUpdate);
    // An incomplete edit of an existing entry brings the old values back, where an incomplete new
    // row is discarded.
    EXPECT_EQ(CallerIdRowCommitAction(true, false, noId), R::kRestore);
    EXPECT_EQ(CallerIdRowCommitAction(true, false, noChannel), R::kRestore);
    // Without an edit the missing ID does not matter: there is nothing to restore.
    EXPECT_EQ(CallerIdRowCommitAction(false, false, noId), R::kNothing);
}

}  // namespace

}  // namespace caller_id_list_edit_rules_test
