#include "support/bitarray.h"
#include "support/stdstringx.h"
#include "support/string_converter.h"

#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace strings_test {

namespace {

using test_util::LogCapture;

TEST(StringConverter, HoldsBothFormsOfTheSameText)
{
    string_converter empty;
    EXPECT_EQ(empty.ansi(), nullptr);
    EXPECT_EQ(empty.unicode(), nullptr);

    string_converter text("abc");
    EXPECT_STREQ(text.unicode(), "abc");
    EXPECT_STREQ(text.ansi(), "abc");

    text.from_ansi("caf\xE9 \x80");
    EXPECT_STREQ(text.unicode(), "caf\u00E9 \u20AC");
    text.assign_unicode("\u00E9t\u00E9");
    EXPECT_STREQ(text.ansi(), "\xE9t\xE9");
    EXPECT_STREQ(text.unicode(), "\u00E9t\u00E9");

    string_converter blank("");
    ASSERT_NE(blank.ansi(), nullptr);
    EXPECT_STREQ(blank.unicode(), "");
}

TEST(StringConverter, FailuresAreLogged)
{
    LogCapture log;
    string_converter text("kept");
    text.from_ansi(nullptr);
    text.from_unicode(nullptr);
    EXPECT_STREQ(text.unicode(), "kept") << "a null text changes nothing";
    EXPECT_TRUE(log.contains("verify(ansi_string) failure"));
    EXPECT_TRUE(log.contains("verify(unicode_string) failure"));

    text.from_unicode("A\u0100\U0001F600");
    EXPECT_STREQ(text.ansi(), "A??");
    EXPECT_TRUE(log.contains("Verify failed [utf8_to_cp1252"));

    text.assign_ansi(nullptr);
    EXPECT_EQ(text.ansi(), nullptr) << "assigning releases the earlier text first";
    EXPECT_EQ(text.unicode(), nullptr);
}

TEST(WideToAnsi, ConvertsIntoTheBufferAndNeverPastIt)
{
    std::array<char, 8> buffer;
    buffer.fill('Z');
    EXPECT_TRUE(wide_to_ansi(buffer.data(), buffer.size(), "caf\u00E9"));
    EXPECT_STREQ(buffer.data(), "caf\xE9");
    EXPECT_TRUE(wide_to_ansi(buffer.data(), buffer.size(), "abcdefgh", 3));
    EXPECT_STREQ(buffer.data(), "abc");
    EXPECT_TRUE(wide_to_ansi(buffer.data(), buffer.size(), "1234567"));  // exactly fills it
    EXPECT_STREQ(buffer.data(), "1234567");

    LogCapture log;
    buffer.fill('Z');
    EXPECT_FALSE(wide_to_ansi(buffer.data(), buffer.size() - 1, "1234567"));
    EXPECT_STREQ(buffer.data(), "") << "a result too long is refused, not cut";
    EXPECT_EQ(buffer.back(), 'Z');
    EXPECT_FALSE(wide_to_ansi(buffer.data(), buffer.size(), "a\u0100"));
    EXPECT_STREQ(buffer.data(), "a?");
    EXPECT_FALSE(wide_to_ansi(buffer.data(), buffer.size(), nullptr));
    EXPECT_STREQ(buffer.data(), "");
    EXPECT_FALSE(wide_to_ansi(nullptr, 4, "a"));
    EXPECT_EQ(log.texts().size(), 4u);
}

TEST(SplitExtension, SplitsAtTheLastDotOfTheName)
{
    struct Case { const char* path; const char* base; const char* extension; };
    const Case cases[] = {
        {"file.tar.gz", "file.tar", "gz"},
        {"C:\\dir.old\\file", "C:\\dir.old\\file", ""},
        {"/var/dir.old/file", "/var/dir.old/file", ""},
        {"name", "name", ""},
        {"name.", "name", ""},
        {".ini", "", "ini"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        std::string base = "stale", extension = "stale";
        split_extension(c.path, base, extension);
        EXPECT_EQ(base, c.base) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
    }
}

TEST(ToLower, ChangesOnlyAsciiLetters)
{
    EXPECT_EQ(to_lower("ABC xyz 09 \u00C9\u00C0"), "abc xyz 09 \u00C9\u00C0");
    EXPECT_EQ(to_lower(""), "");
}

TEST(TrimRight, TakesOnlyTheTrailingCharactersAskedFor)
{
    EXPECT_EQ(trim_right("PA 2   "), "PA 2");
    EXPECT_EQ(trim_right("   "), "");
    EXPECT_EQ(trim_right("Lobby \t\r\n", " \t\r\n"), "Lobby");
    EXPECT_EQ(trim_right(" x\t"), " x\t") << "only the characters asked for go";
}

TEST(HexStringToWord, FourCharactersOrNothing)
{
    struct Case { const char* text; std::uint16_t value; };
    const Case cases[] = {
        {"12ab", 0x12AB}, {"FFFF", 0xFFFF}, {"0000", 0}, {"0g01", 0x0001}, {"123", 0}, {"12345", 0}, {"", 0},
        {"\u00E912f", 0x012F},  // four characters, the first not a digit
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexStringToWord(c.text), c.value) << c.text;
    EXPECT_EQ(HexDigitValue('0'), 0);
    EXPECT_EQ(HexDigitValue('9'), 9);
    EXPECT_EQ(HexDigitValue('f'), 15);
    EXPECT_EQ(HexDigitValue('G'), 0);
}

TEST(FormatWithNumber, FillsOneIntegerConversionAndKeepsAnythingElseLiteral)
{
    struct Case { const char* format; long long value; const char* text; };
    const Case cases[] = {
        {"Channel   %3i", 8, "Channel     8"},
        {"Gen IO %3d", 2048, "Gen IO 2048"},
        {"Alarm %-3d|", 5, "Alarm 5  |"},
        {"%03d", 7, "007"},
        {"%+d", 7, "+7"},
        {"All Mute", 1, "All Mute"},
        {"100%% %d", 4, "100% 4"},
        {"%s crashes", 1, "%s crashes"},  // a translation with a text conversion
        {"%d and %d", 1, "1 and %d"},
        {"%9999d", 1, "%9999d"},  // a width that would not fit
        {"%n", 1, "%n"},
        {"ends in %", 1, "ends in %"},
        {"%ld", 1, "%ld"},
        {"Standby %u", 3, "Standby 3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatWithNumber(c.format, c.value), c.text) << c.format;
}

TEST(FormatWithInserts, FillsNumberedInsertsWithTheirValues)
{
    struct Case { const char* format; std::vector<long long> values; const char* text; };
    const Case cases[] = {
        {"Mic %1!d!-Dot", {2}, "Mic 2-Dot"},
        {"%2 of %1", {3, 7}, "7 of 3"},
        {"%1!03u!%%", {5}, "005%"},
        {"%3 stays", {1}, "%3 stays"},
        {"%1!s! stays", {1}, "%1!s! stays"},
        {"%1!d unclosed", {1}, "%1!d unclosed"},
        {"%0 and %x and 5%", {1}, "%0 and %x and 5%"},
        {"%10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatWithInserts(c.format, c.values), c.text) << c.format;
}

TEST(FormatWithText, FillsOneTextConversion)
{
    struct Case { const char* format; const char* text; const char* result; };
    const Case cases[] = {
        {"%s  uses same transmitter.", "Channel 5", "Channel 5  uses same transmitter."},
        {"[%5s]", "ab", "[   ab]"},
        {"[%-5s]", "ab", "[ab   ]"},
        {"%s and %s", "a", "a and %s"},
        {"%d left", "a", "%d left"},
        {"100%% %s", "x", "100% x"},
        {"no conversion", "x", "no conversion"},
        {"ends in %", "x", "ends in %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatWithText(c.format, c.text), c.result) << c.format;
}

// Conversions take the arguments in order, each only when it suits the next one.
TEST(FormatWithArguments, FillsConversionsInOrderWhenTheySuit)
{
    using Arguments = std::vector<FormatArgument>;
    struct Case { const char* format; Arguments arguments; const char* result; };
    const Case cases[] = {
        {"SIZE %i %i %i %i\n%s\n", {10LL, -20LL, 810LL, 620LL, std::string("NORMAL")}, "SIZE 10 -20 810 620\nNORMAL\n"},
        {"%s then %u", {std::string("a"), -1LL}, "a then 18446744073709551615"},
        {"%i and %i", {1LL}, "1 and %i"},
        {"%s %i", {5LL, std::string("x")}, "%s 5"},  // the text waits for a conversion that takes it
        {"%5d|%-3s|", {42LL, std::string("ab")}, "   42|ab |"},
        {"%%i %i", {7LL}, "%i 7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatWithArguments(c.format, c.arguments), c.result) << c.format;
}

TEST(BitArray, BitNIsBitNMod8OfByteNDiv8)
{
    std::array<std::uint8_t, 2> bits{};
    bit_set(9, bits);
    EXPECT_EQ(bits[0], 0);
    EXPECT_EQ(bits[1], 0x02);
    EXPECT_TRUE(bit_is_set(9, bits));
    EXPECT_FALSE(bit_is_set(8, bits));
    bit_set(7, bits);
    EXPECT_EQ(bits[0], 0x80);
    bit_clear(9, bits);
    EXPECT_EQ(bits[1], 0);
    EXPECT_TRUE(bit_is_set(7, bits));

    LogCapture log;
    bit_set(16, bits);
    EXPECT_FALSE(bit_is_set(16, bits));
    EXPECT_EQ(bits[0], 0x80);
    EXPECT_EQ(bits[1], 0);
    EXPECT_EQ(log.texts().size(), 2u);
}

}  // namespace

}  // namespace strings_test
