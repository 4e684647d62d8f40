#include "support/language_support.h"

#include "support/syserrx.h"

#include "testing/log_capture.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace language_support_test {

using test_util::LogCapture;

namespace {

std::string repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(LanguageSupport, LanguageFileNames)
{
    struct Case {
        std::string fileName;
        std::uint16_t language;
        const char* extension;
        std::string expected;
    };
    const Case cases[] = {
        {"QVS9700.exe", 1036, "dll", "QVS9700FRA.dll"},
        {"QVS9700", 1031, "dll", "QVS9700DEU.dll"},
        {"QVS9700", 1031, ".dll", "QVS9700DEU.dll"},
        {"a.b.exe", 1033, "dll", "aENU.dll"},
        {"QVS9700.exe", 2057, "so", "QVS9700ENG.so"},
        {"/opt/my.app/bin/QVS9700.exe", 1036, "dll", "/opt/my.app/bin/QVS9700FRA.dll"},
        // The length limit counts characters, not the bytes of their UTF-8 form.
        {repeat("é", 200) + ".exe", 1036, "dll", repeat("é", 200) + "FRA.dll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        LogCapture log;
        char out[600];
        const int written = make_language_file_name(c.language, c.fileName.c_str(), out, sizeof out, c.extension);
        EXPECT_EQ(written, static_cast<int>(c.expected.size() + 1));
        EXPECT_EQ(std::string(out), c.expected);
        EXPECT_TRUE(log.texts().empty());
    }
}

TEST(LanguageSupport, LanguageFileNameBufferSizes)
{
    const std::string name23(23, 'n');  // with "ENU.dll" a 30-character result
    char out[40];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(make_language_file_name(1033, name23.c_str(), out, 10, "dll"), -31);
    EXPECT_EQ(out[0], '#') << "nothing is written when the result does not fit";
    EXPECT_EQ(make_language_file_name(1033, name23.c_str(), out, 31, "dll"), 31) << "an exact fit";
    EXPECT_EQ(std::string(out), name23 + "ENU.dll");

    LogCapture log;
    EXPECT_EQ(make_language_file_name(1033, "QVS9700.exe", nullptr, 40, "dll"), 0);
    EXPECT_EQ(make_language_file_name(1033, "QVS9700.exe", out, 0, "dll"), 0);
    EXPECT_TRUE(log.texts().empty());
}

TEST(LanguageSupport, LanguageFileNameFailuresAreLogged)
{
    struct Case {
        const char* what;
        std::string fileName;
        std::uint16_t language;
        const char* record;
    };
    const Case cases[] = {
        {"unknown language", "QVS9700.exe", 0x7F7F, "Verify failed [get_language_abbreviation(languageId, code)]."},
        {"file name too long", std::string(256, 'n'), 1036, "Assertion failure: fileName && fits_name_limit(name)"},
        {"result too long", std::string(250, 'n'), 1036, "Assertion failure: fits_name_limit(result)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        char out[600] = "untouched";
        EXPECT_EQ(make_language_file_name(c.language, c.fileName.c_str(), out, sizeof out, "dll"), 0);
        EXPECT_STREQ(out, "untouched");
        EXPECT_EQ(log.texts(), std::vector<std::string>{c.record});
    }
    LogCapture log;
    char out[16];
    make_language_file_name(0x7F7F, "QVS9700.exe", out, sizeof out, "dll");
    EXPECT_EQ(syserr_detail::kept_record(0).code, static_cast<std::uint32_t>(EINVAL));
}

TEST(LanguageSupport, VersionValuesComeFromTheVersionFileBesideTheLibrary)
{
    test_util::ScratchFolder folder;
    const std::string library = folder / "QVS9700FRA.dll";
    test_util::write_file(library, "library");
    test_util::write_file(library + ".version",
                          "[StringFileInfo]\r\nFileVersion = 7.2.0.14\r\nSpecialBuild = 7.2 build 14\r\n");

    char out[64];
    EXPECT_EQ(get_version_string(library.c_str(), "SpecialBuild", out, sizeof out), 13);
    EXPECT_STREQ(out, "7.2 build 14");

    std::memset(out, '#', sizeof out);
    EXPECT_EQ(get_version_string(library.c_str(), "SpecialBuild", out, 12), -13);
    EXPECT_EQ(out[0], '#');

    LogCapture log;
    EXPECT_EQ(get_version_string(library.c_str(), "ProductName", out, sizeof out), 0);
    const std::string bare = folder / "QVS9700.exe";
    test_util::write_file(bare, "program without version information");
    EXPECT_EQ(get_version_string(bare.c_str(), "SpecialBuild", out, sizeof out), 0);
    EXPECT_TRUE(log.texts().empty()) << "missing version information is no failure";
}

TEST(LanguageSupport, CopyWideText)
{
    constexpr const char* kMissing =
        "verify(lpUnicodeString && (nUnicodeBufSizeInChar > 0) && lpAnsiString && (nAnsiStrNumOfBytes != 0)) failure";
    constexpr const char* kTooSmall = "verify(nUnicodeBufSizeInChar >= srcSize) failure";
    char dest[8];
    struct Case {
        const char* what;
        char* destination;
        int destinationSize;
        const char* source;
        int sourceSize;
        int result;
        const char* record;  // null when nothing is logged
    };
    const Case cases[] = {
        {"terminated source", dest, 4, "abc", -1, 4, nullptr},
        {"terminated source too long", dest, 3, "abc", -1, 0, kTooSmall},
        {"sized source with its terminator", dest, 4, "abc", 4, 4, nullptr},
        {"sized source gets a terminator", dest, 4, "abcdef", 3, 4, nullptr},
        {"no room for the added terminator", dest, 3, "abcdef", 3, 0, kTooSmall},
        {"no destination", nullptr, 4, "abc", -1, 0, kMissing},
        {"destination size 0", dest, 0, "abc", -1, 0, kMissing},
        {"no source", dest, 4, nullptr, -1, 0, kMissing},
        {"source size 0", dest, 4, "abc", 0, 0, kMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memcpy(dest, "*******", sizeof dest);
        LogCapture log;
        EXPECT_EQ(copy_wide_text(c.destination, c.destinationSize, c.source, c.sourceSize), c.result);
        if (c.result > 0)
            EXPECT_STREQ(dest, "abc");
        else
            EXPECT_STREQ(dest, "*******") << "nothing is copied";
        EXPECT_EQ(log.texts(), c.record ? std::vector<std::string>{c.record} : std::vector<std::string>{});
    }
}

}  // namespace

}  // namespace language_support_test
