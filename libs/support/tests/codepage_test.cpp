/*
 * Checks conversions between Windows-1252, UTF-8 and UTF-16 on fixed inputs; the tests share no
 * state. Text that is malformed or has no counterpart must become a replacement, `?` in
 * Windows-1252 and U+FFFD in Unicode, while its neighbours survive.
 */
#include "support/codepage.h"

#include <gtest/gtest.h>

namespace codepage_test {

namespace {

TEST(Codepage, EveryWindows1252ByteRoundTrips)
{
    // The counter is an int because a char cannot reach 256, so the loop would not end.
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = cp1252_to_utf8(byte);
        std::string back;
        EXPECT_TRUE(utf8_to_cp1252(utf8, back)) << b;
        EXPECT_EQ(back, byte) << b;
    }
}

TEST(Codepage, HighBytesMapAsWindowsDoes)
{
    EXPECT_EQ(cp1252_to_utf8("\x80"), "\u20AC");
    EXPECT_EQ(cp1252_to_utf8("\x9F"), "\u0178");
    // Five bytes without a printable character become the control code points of the same number,
    // which lets them round-trip too.
    EXPECT_EQ(cp1252_to_utf8("\x81\x8D\x8F\x90\x9D"), "\u0081\u008D\u008F\u0090\u009D");
    EXPECT_EQ(cp1252_to_utf8("\xE9t\xE9"), "\u00E9t\u00E9");
    EXPECT_EQ(cp1252_from_code_point(0x2122), 0x99);
    EXPECT_EQ(cp1252_from_code_point(0x0080), -1);  // its byte 0x80 is the euro sign
}

TEST(Codepage, Utf8WithoutAWindows1252ByteFails)
{
    struct Case { std::string utf8; std::string expected; };
    const Case cases[] = {
        {"a\u0100b", "a?b"},            // no Windows-1252 byte
        {"a\xC3", "a?"},                // truncated
        {"\xC0\xAFx", "??x"},           // overlong: each byte is its own malformed sequence
        {"\xED\xA0\x80", "???"},        // an encoded surrogate
        {"\xE2\x82z", "?z"},            // truncated three-byte sequence, one replacement
        {"\xF0\x9F\x98\x80", "?"},      // a valid character beyond the code page
    };
    for (const auto& c : cases) {
        std::string out;
        // False reports the loss, yet `out` still holds the whole converted text.
        EXPECT_FALSE(utf8_to_cp1252(c.utf8, out)) << c.utf8;
        EXPECT_EQ(out, c.expected) << c.utf8;
    }
}

TEST(Codepage, Utf16SurrogatesAndReplacement)
{
    // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give 0xD83D, its lower ten, 0x200,
    // give 0xDE00.
    EXPECT_EQ(utf8_to_utf16("A\u00E9\u20AC\U0001F600"), (std::u16string{u'A', 0x00E9, 0x20AC, 0xD83D, 0xDE00}));
    EXPECT_EQ(utf16_to_utf8(std::u16string{u'A', 0xD83D, 0xDE00}), "A\U0001F600");
    EXPECT_EQ(utf16_to_utf8(std::u16string{0xD83D, u'x', 0xDE00}), "\uFFFDx\uFFFD");
    // The literal is split because `b` is a hex digit and would join the `\xFF` escape.
    EXPECT_EQ(utf8_to_utf16("a\xFF" "b\xE2\x82"), (std::u16string{u'a', 0xFFFD, u'b', 0xFFFD}));
    EXPECT_EQ(utf8_to_utf16("\xF4\x90\x80\x80"), (std::u16string(4, 0xFFFD)));  // above U+10FFFF
    EXPECT_TRUE(utf8_is_valid("\U0010FFFF"));
    EXPECT_FALSE(utf8_is_valid("\xF4\x90\x80\x80"));
}

}  // namespace

}  // namespace codepage_test
