// The caller-ID types: which IDs each type takes, its codes and texts, and DTMF digits.
#include "console/callerid/caller_id_types.h"
#include "console/callerid/callerid_strings.h"
#include "support/string_table.h"

#include <gtest/gtest.h>

namespace caller_id_types_test {

namespace {

// The string table is shared by the whole program and one test changes it, so the texts are loaded
// before each test and again afterwards, which keeps a changed text from reaching later tests.
class CallerIdTypesTest : public ::testing::Test {
protected:
    CallerIdTypesTest() { LoadCallerIdStrings(); }
    ~CallerIdTypesTest() override { LoadCallerIdStrings(); }
};

TEST_F(CallerIdTypesTest, AnIdIsValidByTheRulesOfItsType)
{
    struct Case {
        const char* type;
        const char* id;
        bool valid;
    };
    // Zef Unit takes exactly four hex digits in either case, from 0001 to DEEE, and no digit may
    // be F: "00f1" is refused although it lies below DEEE. The Pelmo Unit rows accept eight digits
    // with a leading 0. Status values stop at 255, and plain Status takes "000" while Vexa Status
    // refuses "0". Blanks or tabs around a type are ignored but its letter case counts, and blanks
    // in an ID are never dropped, so "Mobile" with " 42" fails.
    const Case cases[] = {
        {"Zef Unit", "0dee", true},
        {"Zef Unit", "DEEE", true},
        {"Zef Unit", "0001", true},
        {"Zef Unit", "E000", false},
        {"Zef Unit", "DEEF", false},
        {"Zef Unit", "0000", false},
        {"Zef Unit", "12f", false},
        {"Zef Unit", "00f1", false},
        {"Zef Unit", "0DEEE", false},
        {"Pelmo Unit", "01234567", true},
        {"Pelmo Unit", "09999999", true},
        {"Pelmo Unit", "12345678", false},
        {"Pelmo Unit", "10000000", false},
        {"Pelmo Message", "300", false},
        {"Pelmo Status", "255", true},
        {"Status", "256", false},
        {"Status", "000", true},
        {"Message", "0255", false},
        {"DTMF", "12AB*#cd", true},
        {"DTMF", "1e", false},
        {"DTMF", "123456789", false},
        {"Mobile", "12345", false},
        {"Mobile", "0042", true},
        {"Portable", "12345", false},
        {"mobile", "0042", false},
        {" Portable ", "0042", true},
        {"\tMobile ", "7", true},
        {"Mobile", " 42", false},
        {"Mobile", "4 2", false},
        {"Vexa XQNR", "1048575*0*70000", true},
        {"Vexa XQNR", "5*06*7", false},
        {"Vexa VKTS", "987654321012", true},
        {"Vexa VKTS", "0987654321012", false},
        {"Vexa Status", "255", true},
        {"Vexa Status", "0", false},
        {"", "0042", false},
        {"Radio", "0042", false},
    };
    for (const Case& c : cases) {
        CallerIDRecord entry;
        entry.alias = "Truck 7";
        entry.type = c.type;
        entry.id = c.id;
        // The type and ID are printed in quotes because some rows differ only by blanks.
        EXPECT_EQ(ValidateCallerIDRecord(entry), c.valid) << '"' << c.type << "\" \"" << c.id << '"';
    }
    // An empty ID is valid for no type.
    for (int code = 1; code <= 14; ++code)
        EXPECT_FALSE(ValidateCallerIDRecord(CallerIDTypeCodeToText(code), "")) << code;
}

TEST_F(CallerIdTypesTest, CodesFixedTextsDisplayTextsAndLongestIds)
{
    struct Case {
        int code;
        const char* text;
        int longest;
    };
    // Codes 10 and 11 are left out because they have no text; 11 is what the text look-up returns
    // for a type it does not know.
    const Case cases[] = {
        {1, "Mobile", 4},      {2, "Portable", 4},      {3, "Zef Unit", 4},       {4, "Status", 3},
        {5, "Message", 3},     {6, "DTMF", 8},          {7, "Pelmo Unit", 8},     {8, "Pelmo Status", 3},
        {9, "Pelmo Message", 3}, {12, "Vexa XQNR", 23}, {13, "Vexa VKTS", 13},    {14, "Vexa Status", 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CallerIDTypeCodeToText(c.code), c.text);
        // Together with the line above this checks the round trip, so a code and its fixed text
        // must be changed as a pair.
        EXPECT_EQ(CallerIDTypeTextToCode(c.text), c.code);
        // The English display texts are the fixed texts.
        EXPECT_EQ(CallerIDTypeCodeToDisplayText(c.code), c.text);
        EXPECT_EQ(CallerIDTypeToDisplayText(c.text), c.text);
        EXPECT_EQ(CallerIDTypeFromDisplayText(c.text), c.text);
        EXPECT_EQ(CallerIDMaxIdLengthOfCode(c.code), c.longest);
        EXPECT_EQ(CallerIDMaxIdLength(c.text), c.longest);
    }
    // 10 and 11 are gaps inside the range, the others lie outside it; all give an empty text and
    // length 0 instead of failing.
    for (const int code : {0, 10, 11, 15, -1}) {
        EXPECT_EQ(CallerIDTypeCodeToText(code), "") << code;
        EXPECT_EQ(CallerIDTypeCodeToDisplayText(code), "") << code;
        EXPECT_EQ(CallerIDMaxIdLengthOfCode(code), 0) << code;
    }
    // These look-ups need the exact text. " Mobile" is unknown here, although validation accepts a
    // type with blanks around it, so a caller holding an untrimmed type must trim it first.
    for (const char* text : {"mobile", " Mobile", "", "Unknown"}) {
        EXPECT_EQ(CallerIDTypeTextToCode(text), 11) << text;
        EXPECT_EQ(CallerIDTypeToDisplayText(text), "") << text;
        EXPECT_EQ(CallerIDMaxIdLength(text), 0) << text;
        EXPECT_EQ(CallerIDTypeFromDisplayText(text), "") << text;
    }
}

TEST_F(CallerIdTypesTest, DisplayTextsComeFromTheStringTableFirstMatchWinning)
{
    // A language whose Status reads "Statut" and whose Portable and Mobile both read "Radio".
    StringTable::Program().Set({{1221, "Statut"}, {1217, "Radio"}, {1218, "Radio"}});
    // Only the display text follows the table; the fixed text "Status" remains the key passed in
    // and the result handed back.
    EXPECT_EQ(CallerIDTypeToDisplayText("Status"), "Statut");
    EXPECT_EQ(CallerIDTypeFromDisplayText("Statut"), "Status");
    // Once the table reads "Statut", the English word is no longer a display text and matches
    // nothing.
    EXPECT_EQ(CallerIDTypeFromDisplayText("Status"), "");
    // Both types read "Radio" and Portable wins although its code, 2, comes after Mobile's 1, so
    // the search does not run in code order. Reordering it would change which type a shared text
    // selects.
    EXPECT_EQ(CallerIDTypeFromDisplayText("Radio"), "Portable");
    // A type the table has no text for is matched by nothing.
    StringTable::Program().Remove(1222);
    // A type without a text has an empty display text, so a bare comparison would match it to
    // empty input; the result must stay empty instead.
    EXPECT_EQ(CallerIDTypeFromDisplayText(""), "");
}

TEST_F(CallerIdTypesTest, DtmfHexDigitsBecomeStarAndHash)
{
    // The text is changed in place: "Ee" becomes "**" and "Ff" becomes "##", while existing * and
    // #, the decimal digits and A to D in either case stay as they are.
    std::string text = "12EeFf*#AbCd09";
    ConvertDtmfHexDigits(text);
    EXPECT_EQ(text, "12**##*#AbCd09");
}

}  // namespace

}  // namespace caller_id_types_test
