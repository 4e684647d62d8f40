// The fixed-width text: its padding and assignment rules, and its image form in Windows-1252.
#include "test_records.h"

#include <gtest/gtest.h>

#include <string>

namespace string_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Written(const String& text)
{
    TestRoot root(0, [&](Buffer& buffer) { buffer.WriteString(text); });
    const Bytes image = StoredImage(9, root);
    return Bytes(image.begin(), image.begin() + text.GetWidth());
}

Bytes Ascii(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

TEST(String, AssignmentsPadToTheWidthAndKeepLongerTexts)
{
    String defaulted;
    EXPECT_EQ(defaulted.GetWidth(), 24);
    EXPECT_EQ(defaulted.GetCString(), std::string(24, ' '));

    String csl(8);
    csl = "Csl1";
    EXPECT_EQ(csl.GetCString(), "Csl1    ");
    EXPECT_EQ(Written(csl), Ascii("Csl1    "));

    String narrow(3);
    narrow = "1234";
    EXPECT_EQ(narrow.GetLength(), 4);
    EXPECT_EQ(Written(narrow), Ascii("123"));

    // From another String: its text, with the difference in width as blanks; the width stays.
    String ab(3);
    ab = "ab";
    String wide(8);
    wide = ab;
    EXPECT_EQ(wide.GetCString(), "ab      ");
    EXPECT_EQ(wide.GetWidth(), 8);
    String twelve(12);
    twelve = "twelve chars";
    String eight(8);
    eight = twelve;
    EXPECT_EQ(eight.GetCString(), "twelve chars");
    const String& itself = eight;
    eight = itself;
    EXPECT_EQ(eight.GetCString(), "twelve chars");

    // Padding counts: texts that differ only in blanks differ.
    String a(4);
    String b(6);
    a = "x";
    b = "x";
    EXPECT_TRUE(a != b);
}

TEST(String, TheImageIsWindows1252ByteForByte)
{
    String cafe(8);
    cafe = "Café";
    EXPECT_EQ(cafe.GetLength(), 8);  // characters, not bytes
    EXPECT_EQ(Written(cafe), (Bytes{0x43, 0x61, 0x66, 0xE9, 0x20, 0x20, 0x20, 0x20}));
    // A character the code page lacks is written as '?'; the width is kept.
    String omega(3);
    omega = "Ω€";
    EXPECT_EQ(Written(omega), (Bytes{'?', 0x80, ' '}));

    // Every byte read is written back unchanged.
    Bytes all(256);
    for (int value = 0; value < 256; ++value)
        all[static_cast<std::size_t>(value)] = static_cast<std::uint8_t>(value);
    Buffer buffer;
    LoadImage(buffer, 9, all);
    String text(256);
    buffer.ReadString(text);
    EXPECT_EQ(buffer.CursorOffset(), 256u);
    EXPECT_EQ(Written(text), all);

    String read(8);
    Buffer cafeBuffer;
    LoadImage(cafeBuffer, 9, Written(cafe));
    cafeBuffer.ReadString(read);
    EXPECT_EQ(read.GetCString(), "Café    ");
}

}  // namespace

}  // namespace string_test
