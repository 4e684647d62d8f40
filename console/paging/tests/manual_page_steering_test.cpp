// The manual paging dialog's steering rules without a window: which channels a
// tab offers, the frequencies offered, which unit aliases are listed, which
// inbound unit IDs are taken into the code, the request for them, and the
// unit-ID texts.
#include "console/paging/manual_page_steering.h"

#include "paging_test_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace manual_page_steering_test {

namespace {

TEST(ManualPageSteering, ATabOffersTheChannelsOfItsUnitIdFormatAndMode)
{
    // One row: the tab's format type, the channel's unit-ID format, its interface type and mode
    // mask, and whether the tab offers the channel.
    struct Case {
        int formatType;
        int unitIdFormat;
        int interfaceType;
        int modeMask;
        bool listed;
    };
    // Type 10 takes unit-ID formats 2 and 5, type 11 takes 4 and 5, and the other types ignore the
    // format. Interface type 5 also needs a mode bit: 0x02 for type 11, 0x01 for types 10 and 3.
    // With interface type 0 a mask of 0 is no obstacle.
    const Case cases[] = {
        {10, 2, 0, 0, true},     {10, 5, 0, 0, true},     {10, 4, 0, 0, false},   {10, 0, 0, 0, false},
        {10, 2, 5, 0x02, false}, {10, 2, 5, 0x01, true},  {11, 4, 0, 0, true},    {11, 5, 0, 0, true},
        {11, 2, 0, 0, false},    {11, 4, 5, 0x01, false}, {11, 4, 5, 0x02, true}, {0, 0, 0, 0, true},
        {-1, 7, 0, 0, true},     {3, 0, 5, 0x02, false},  {3, 0, 5, 0x01, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsChannelListedForTab(c.formatType, c.unitIdFormat, c.interfaceType, c.modeMask), c.listed)
            << "type " << c.formatType << " format " << c.unitIdFormat << " interface " << c.interfaceType << " mask "
            << c.modeMask;
    }
}

TEST(ManualPageSteering, FrequencyNamesAreOfferedOnlyForSeveralNamedFrequencies)
{
    const std::vector<std::string> names{"F1", "F2", "F3"};
    EXPECT_EQ(OfferedFrequencyNames(0, 3, names), names);
    // The count decides how many names are offered, so the surplus third name is left out.
    EXPECT_EQ(OfferedFrequencyNames(0, 2, names), (std::vector<std::string>{"F1", "F2"}));
    EXPECT_TRUE(OfferedFrequencyNames(0, 1, {"F1"}).empty()) << "one frequency";
    EXPECT_TRUE(OfferedFrequencyNames(1, 3, names).empty()) << "selection flag set";
    // With four frequencies and three names, no names are offered at all rather than a partial
    // list.
    EXPECT_TRUE(OfferedFrequencyNames(0, 4, names).empty()) << "fewer names than frequencies";
}

TEST(ManualPageSteering, AliasesAreListedWithinTheFormatsUnitIdPlan)
{
    struct Case {
        PageFormatSlot slot;
        std::string id;
        // The ID as a number, or 0 when the alias is left out; 0 can serve for this because no
        // unit has ID 0.
        std::uint32_t listed;
    };
    // For type 10 the first parameter is the plan. Plan 0 takes DEED but not E123, plan 1 refuses
    // DEEE, and plan 2 takes E123. For type 11, 70000 is refused only when both parameters are 1,
    // which sets the limit to 65535.
    const Case cases[] = {
        {Slot(10, 0), "E123", 0},  // reserved in plan 0
        {Slot(10, 0), "DEED", 0xDEED},
        {Slot(10, 1), "DEEE", 0},
        {Slot(10, 2), "E123", 0xE123},
        {Slot(10, 2), "123", 0},  // not four digits
        {Slot(10, 2), "0000", 0},
        {Slot(11), "00012345", 12345},
        {Slot(11), "99999999", 0},
        {Slot(11), "16777215", 16777215},
        {Slot(11, 1, 1), "70000", 0},
        {Slot(11, 1, 1), "65535", 65535},
        {Slot(11, 1, 0), "70000", 70000},
        {Slot(11), "x", 0},
        {Slot(3), "12", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListedAliasId(c.slot, c.id), c.listed) << "type " << c.slot.type << " id " << c.id;
}

TEST(ManualPageSteering, AnInboundIdOfTheFormatsKindAndPlanBecomesTheCode)
{
    struct Case {
        PageFormatSlot slot;
        // Must be 1 for a type 11 slot and 0 for type 10; an ID of the other kind is ignored.
        int kind;
        std::uint32_t id;
        std::string code;  // empty: ignored
    };
    // The refused IDs sit just past a limit: 16777216 is one above the largest decimal ID, 0xDEEE
    // one above the last that plan 0 takes here, and 0x1E123 needs five hexadecimal digits.
    const Case cases[] = {
        {Slot(11), 1, 65000, "65000"},    {Slot(11, 1, 1), 1, 70000, ""}, {Slot(11, 1, 1), 1, 65535, "65535"},
        {Slot(11), 1, 16777216, ""},      {Slot(11), 0, 65000, ""},       {Slot(11), 1, 0, ""},
        {Slot(10, 5), 0, 0xE123, "E123"}, {Slot(10, 0), 0, 0xDEEE, ""},   {Slot(10, 0), 0, 0xDEED, "DEED"},
        {Slot(10, 5), 1, 0xE123, ""},     {Slot(10, 5), 0, 0x1E123, ""},  {Slot(8), 0, 12, ""},
    };
    for (const Case& c : cases) {
        // An ignored ID comes back without a value, which value_or turns into the empty text used
        // in the table.
        const std::optional<std::string> code = InboundIdCode(c.slot, c.kind, c.id);
        EXPECT_EQ(code.value_or(""), c.code) << "type " << c.slot.type << " kind " << c.kind << " id " << c.id;
    }
}

TEST(ManualPageSteering, TheInboundIdRequestCarriesChannelKindPlanAndSequence)
{
    // Type 11 has no plan to send, so its parameter 3 goes out as 0.
    EXPECT_EQ(InboundIdRequestPayload(4, Slot(11, 3), 0), (std::vector<std::uint8_t>{4, 1, 0, 0}));
    // The plan is one byte, so 0x105 is sent as its low byte, 5.
    EXPECT_EQ(InboundIdRequestPayload(7, Slot(10, 0x105), 9), (std::vector<std::uint8_t>{7, 0, 5, 9}));
    // 255 is the value before the first request. Running numbers go from 0 to 254 and start over,
    // so they do not return to 255.
    EXPECT_EQ(NextInboundSequence(255), 0) << "after start-up";
    EXPECT_EQ(NextInboundSequence(0), 1);
    EXPECT_EQ(NextInboundSequence(253), 254);
    EXPECT_EQ(NextInboundSequence(254), 0);
}

TEST(ManualPageSteering, UnitIdTextsAndTheCodesTheyStandFor)
{
    EXPECT_EQ(FormatHexCode(0xBEEF), "BEEF");
    EXPECT_EQ(FormatHexCode(0x1A), "001A");
    // Out-of-range IDs and 0 give an empty text, so an invalid ID cannot turn into a code that
    // looks usable.
    EXPECT_EQ(FormatDecimalId(16777216), "");
    EXPECT_EQ(FormatDecimalId(0), "");
    EXPECT_EQ(FormatDecimalId(42), "42");
    EXPECT_EQ(FormatDecimalId(16777215), "16777215");
    EXPECT_EQ(ParseUnsigned("x"), 0u);
    EXPECT_EQ(ParseUnsigned(""), 0u);
    EXPECT_EQ(ParseUnsigned("00012345"), 12345u);
    // Reading stops at the first character that is not a digit; with no digit in front the result
    // is 0.
    EXPECT_EQ(ParseUnsigned("12ab"), 12u);
    EXPECT_EQ(ParseUnsigned("99999999999"), 0u) << "beyond 32 bits reads as none";

    EXPECT_EQ(CodeUnitId(Slot(10), "E123").value_or(0), 0xE123u);
    EXPECT_FALSE(CodeUnitId(Slot(10), "E12")) << "a Zef code names a unit at four characters";
    EXPECT_EQ(CodeUnitId(Slot(11), "12345").value_or(0), 12345u);
    // An empty code has no unit ID, which is reported as no value and not as 0.
    EXPECT_FALSE(CodeUnitId(Slot(11), ""));
    EXPECT_FALSE(CodeUnitId(Slot(8), "12"));
    // UnitIdCode goes the opposite way to CodeUnitId: four hexadecimal characters for type 10,
    // plain decimal for type 11.
    EXPECT_EQ(UnitIdCode(Slot(10), 0xBEEF), "BEEF");
    EXPECT_EQ(UnitIdCode(Slot(11), 12345), "12345");
}

}  // namespace

}  // namespace manual_page_steering_test
