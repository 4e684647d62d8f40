// The trunked radios' private IDs: text to bytes and back, the checks with their codes, the
// canonical forms, and the status number.
#include "console/callerid/callerid_strings.h"
#include "console/callerid/vexa_private_id.h"

#include <gtest/gtest.h>

namespace vexa_private_id_test {

namespace {

using Bytes = PrivateIdBytes;

class VexaPrivateIdTest : public ::testing::Test {
protected:
    VexaPrivateIdTest() { LoadCallerIdStrings(); }

    // A buffer no conversion would write, to see that a refused one leaves it alone.
    static constexpr Bytes kUntouched{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
};

TEST_F(VexaPrivateIdTest, XqnrTextsAndBytesConvertBothWays)
{
    struct Case {
        const char* text;
        Bytes bytes;
    };
    const Case cases[] = {
        {"1048575*0*70000", {0x00, 0x0F, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x11, 0x70}},
        {"12*345*6789", {0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x01, 0x59, 0x00, 0x00, 0x1A, 0x85}},
        {"0*0*0", {}},
    };
    for (const Case& c : cases) {
        Bytes packed = kUntouched;
        EXPECT_TRUE(GetPrivateIdStruct(kPrivateIdXqnr, c.text, packed)) << c.text;
        EXPECT_EQ(packed, c.bytes) << c.text;
        std::string text;
        EXPECT_TRUE(PrivateIdStructToText(kPrivateIdXqnr, text, c.bytes)) << c.text;
        EXPECT_EQ(text, c.text);
    }
    // Leading zeros are read and not written back.
    Bytes packed{};
    ASSERT_TRUE(GetXQNRStruct("012*01*1", packed));
    std::string text;
    GetXQNRText(text, packed);
    EXPECT_EQ(text, "12*1*1");
}

TEST_F(VexaPrivateIdTest, VktsTextsAndBytesConvertBothWays)
{
    struct Case {
        const char* text;
        VktsBytes bytes;
    };
    const Case cases[] = {
        {"987654321012", {0xE5, 0xF4, 0xC8, 0xF3, 0x74}},
        {"4294967296", {0x01, 0x00, 0x00, 0x00, 0x00}},
        {"1099511627775", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"12345", {0x00, 0x00, 0x00, 0x30, 0x39}},
        {"0", {}},
    };
    for (const Case& c : cases) {
        VktsBytes bytes{};
        EXPECT_TRUE(GetVKTSStruct(c.text, bytes)) << c.text;
        EXPECT_EQ(bytes, c.bytes) << c.text;
        // Through the kind: the first five bytes of the buffer, the rest left as they were.
        Bytes packed = kUntouched;
        EXPECT_TRUE(GetPrivateIdStruct(kPrivateIdVkts, c.text, packed)) << c.text;
        EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), packed.begin())) << c.text;
        EXPECT_EQ(packed[5], 0xAA);
        std::string text;
        EXPECT_TRUE(PrivateIdStructToText(kPrivateIdVkts, text, packed)) << c.text;
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(VexaPrivateIdTest, XqnrChecksGiveTheirCodesInOrder)
{
    struct Case {
        const char* text;
        std::int32_t strict;
        std::int32_t lenient;
    };
    const Case cases[] = {
        {"", 1, 1},
        {"12a*1*1", 2, 2},
        {"1*2*a", 2, 2},
        {"-1*1*2", 2, 2},
        {"3*4**", 3, 3},
        {"1**2*3", 3, 3},
        {"*1*2*3", 4, 4},
        {"100*200*300*", 5, 5},
        {"1*2*3*", 5, 5},
        {"44*55", 6, 6},
        {"1*2*", 6, 6},
        {"7", 6, 6},
        {"9*9*9*9", 7, 7},
        {"1*2*3*99999999", 7, 7},  // a fourth field is not looked at
        {"2*1048576*3", 9, 9},
        {"1*1*99999999999999999999999", 9, 9},  // beyond 64 bits
        {"00001048576*1*1", 9, 9},  // out of range before leading zeros
        {"5*06*7", 10, 0},
        {"012*1*1", 10, 0},
        {"0*0*0", 0, 0},
        {"1048575*0*70000", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValidateXQNRText(c.text, false), c.strict) << c.text;
        EXPECT_EQ(ValidateXQNRText(c.text, true), c.lenient) << c.text;
    }
    EXPECT_EQ(ValidatePrivateIdText(kPrivateIdXqnr, "5*06*7"), 10) << "the strict form";
}

TEST_F(VexaPrivateIdTest, VktsAndStatusChecksGiveTheirCodes)
{
    struct Case {
        const char* text;
        std::int32_t vkts;
        std::int32_t status;
    };
    const Case cases[] = {
        {"", 1, 1},
        {"1a", 2, 2},
        {"1*2", 2, 2},
        {" 5", 2, 2},
        {"0", 0, 9},
        {"00", 10, 9},
        {"007", 10, 10},
        {"08", 10, 10},
        {"255", 0, 0},
        {"256", 0, 9},
        {"1000", 0, 9},
        {"1099511627775", 0, 9},
        {"1099511627776", 9, 9},
        {"1234567890123", 9, 9},
        {"99999999999999999999999", 9, 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValidateVKTSText(c.text, false), c.vkts) << c.text;
        EXPECT_EQ(ValidateVexaStatusText(c.text, false), c.status) << c.text;
    }
    EXPECT_EQ(ValidateVKTSText("00", true), 0);
    EXPECT_EQ(ValidateVexaStatusText("08", true), 0);
    EXPECT_EQ(ValidatePrivateIdText(kPrivateIdVkts, "00"), 10);
    EXPECT_EQ(ValidatePrivateIdText(kPrivateIdVkts, "1234567890123"), 9);
}

TEST_F(VexaPrivateIdTest, OtherIdKindsAreRefused)
{
    for (const int kind : {0, 5, 8, 12}) {
        EXPECT_EQ(ValidatePrivateIdText(kind, "1*2*3"), 11) << kind;
        EXPECT_EQ(ValidatePrivateIdText(kind, "12345"), 11) << kind;
        Bytes packed = kUntouched;
        EXPECT_FALSE(GetPrivateIdStruct(kind, "12345", packed)) << kind;
        EXPECT_EQ(packed, kUntouched) << kind;
        std::string text = "before";
        EXPECT_FALSE(PrivateIdStructToText(kind, text, Bytes{})) << kind;
        EXPECT_EQ(text, "Bad ID") << kind;
    }
}

TEST_F(VexaPrivateIdTest, TextsThatAreNoIdDoNotConvertAndLeaveTheBufferAlone)
{
    for (const char* text : {"", "12", "1*2*3*", "1*2", "12a*1*1", "1*1048576*1", "1*2*3*4"}) {
        Bytes packed = kUntouched;
        EXPECT_FALSE(GetXQNRStruct(text, packed)) << text;
        EXPECT_FALSE(GetPrivateIdStruct(kPrivateIdXqnr, text, packed)) << text;
        EXPECT_EQ(packed, kUntouched) << text;
    }
    for (const char* text : {"", "12a", "1099511627776", "99999999999999999999999"}) {
        Bytes packed = kUntouched;
        EXPECT_FALSE(GetPrivateIdStruct(kPrivateIdVkts, text, packed)) << text;
        EXPECT_EQ(packed, kUntouched) << text;
    }
}

TEST_F(VexaPrivateIdTest, BytesThatAreNoGoodIdGiveBadId)
{
    struct Case {
        int kind;
        Bytes bytes;
    };
    const Case cases[] = {
        // A field read as signed is negative.
        {kPrivateIdXqnr, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02}},
        // A field of 1048576.
        {kPrivateIdXqnr, {0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01}},
        {kPrivateIdXqnr, {0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x10, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_FALSE(PrivateIdStructToText(c.kind, text, c.bytes));
        EXPECT_EQ(text, "Bad ID");
    }
}

TEST_F(VexaPrivateIdTest, NormalisingDropsLeadingZerosOfGoodTextsOnly)
{
    struct Case {
        std::string (*normalize)(std::string_view);
        const char* text;
        const char* canonical;
    };
    const Case cases[] = {
        {NormalizeXQNRText, "5*06*7", "5*6*7"},
        {NormalizeXQNRText, "012*1*1", "12*1*1"},
        {NormalizeXQNRText, "000*00*0", "0*0*0"},
        {NormalizeXQNRText, "5*06*", "5*06*"},
        {NormalizeXQNRText, "2*1048576*3", "2*1048576*3"},
        {NormalizeVKTSText, "00", "0"},
        {NormalizeVKTSText, "000987654321012", "987654321012"},
        {NormalizeVKTSText, "1099511627776", "1099511627776"},
        {NormalizeVexaStatusText, "08", "8"},
        {NormalizeVexaStatusText, "007", "7"},
        {NormalizeVexaStatusText, "1000", "1000"},
        {NormalizeVexaStatusText, "0", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.normalize(c.text), c.canonical) << c.text;
}

TEST_F(VexaPrivateIdTest, StripLeadingZerosKeepsALastZero)
{
    struct Case {
        const char* text;
        const char* stripped;
        bool shorter;
    };
    const Case cases[] = {
        {"007", "7", true}, {"000", "0", true}, {"0", "0", false}, {"", "", false}, {"70", "70", false}, {"-01", "-01", false},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(StripLeadingZeros(text), c.shorter) << c.text;
        EXPECT_EQ(text, c.stripped);
    }
}

}  // namespace

}  // namespace vexa_private_id_test
