#include "support/stdiofileex.h"

#include "support/syserrx.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace stdiofileex_test {

namespace {

using test_util::read_file;
using test_util::write_file;

constexpr unsigned kReadText = CFile::modeRead | CFile::typeText;
constexpr unsigned kWriteUnicode =
    CFile::modeCreate | CFile::modeWrite | CFile::typeText | CStdioFileEx::modeWriteUnicode;

// UTF-16 little-endian bytes of an ASCII text, with the mark.
std::string le(const std::string& ascii)
{
    std::string bytes = "\xFF\xFE";
    for (char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}

std::string be(const std::string& ascii)
{
    std::string bytes = "\xFE\xFF";
    for (char c : ascii)
        bytes += std::string{'\0', c};
    return bytes;
}

// Every line the file gives, read until ReadString says the file has ended.
std::vector<std::string> read_lines(const std::string& path)
{
    CStdioFileEx file;
    EXPECT_TRUE(file.Open(path, kReadText));
    std::vector<std::string> lines;
    std::string line;
    while (file.ReadString(line) && lines.size() < 100)
        lines.push_back(line);
    EXPECT_FALSE(file.ReadString(line)) << "the end of the file stays the end";
    return lines;
}

std::vector<std::string> read_lines_into_buffer(const std::string& path, std::size_t size)
{
    CStdioFileEx file;
    EXPECT_TRUE(file.Open(path, kReadText));
    std::vector<std::string> lines;
    // One byte beyond what ReadString is given ends the text, should it store nothing.
    std::vector<char> buffer(size + 1, 'Z');
    buffer[size] = '\0';
    while (file.ReadString(buffer.data(), size) && lines.size() < 100)
        lines.emplace_back(buffer.data());
    return lines;
}

class StdioFileEx : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return m_folder / name; }
    test_util::ScratchFolder m_folder;
};

TEST_F(StdioFileEx, WritesLinesAsUtf16WithOneMarkAndCrLf)
{
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(path("out.txt"), kWriteUnicode));
    EXPECT_TRUE(file.WriteString("x"));
    EXPECT_TRUE(file.WriteString("y"));
    file.Close();
    EXPECT_EQ(read_file(path("out.txt")), std::string("\xFF\xFE\x78\x00\x0D\x00\x0A\x00\x79\x00\x0D\x00\x0A\x00", 14));

    // Appending to the file writes no second mark.
    ASSERT_TRUE(file.Open(path("out.txt"), kWriteUnicode | CFile::modeNoTruncate));
    file.SeekToEnd();
    EXPECT_TRUE(file.WriteString("z"));
    file.Close();
    EXPECT_EQ(read_lines(path("out.txt")), (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(StdioFileEx, WritingTurnsEveryLineEndIntoCrLf)
{
    struct Case { std::string text; std::string lines; };
    const Case cases[] = {
        {"a\nb", "a\r\nb\r\n"},
        {"a\rb\r\n", "a\r\nb\r\n"},
        {"a\n\rb", "a\r\n\r\nb\r\n"},  // LF CR is two line ends when written
        {"a\n\n", "a\r\n\r\n"},
        {"", "\r\n"},                  // an empty text is one empty line
    };
    for (const auto& c : cases) {
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(path("w.txt"), kWriteUnicode));
        EXPECT_TRUE(file.WriteString(c.text));
        file.Close();
        EXPECT_EQ(read_file(path("w.txt")), le(c.lines)) << c.text;
    }
}

TEST_F(StdioFileEx, ReadsEveryMarkAndLineEndForm)
{
    using Lines = std::vector<std::string>;
    struct Case { const char* what; std::string bytes; Lines lines; };
    const Case cases[] = {
        {"LE, CR LF", le("A\r\nB\r\n"), {"A", "B"}},
        {"LE, LF only", le("A\nB\n"), {"A", "B"}},
        {"BE, CR LF", be("A\r\nB\r\n"), {"A", "B"}},
        {"BE, CR only", be("A\rB\r"), {"A", "B"}},
        {"8-bit, CR LF", "A\r\nB\r\n", {"A", "B"}},
        {"8-bit, LF only", "A\nB\n", {"A", "B"}},
        {"two LFs", le("A\n\nB"), {"A", "", "B"}},
        {"two CRs", le("A\r\rB"), {"A", "", "B"}},
        {"LF CR is one line end", le("A\n\rB"), {"A", "B"}},
        {"CR LF CR LF", le("A\r\n\r\nB"), {"A", "", "B"}},
        {"last line without line end", le("A\r\nB"), {"A", "B"}},
        {"nothing but the mark", le(""), {""}},
        {"odd last byte dropped", le("A\r\nB") + "C", {"A", "B"}},
        {"odd byte after a line end", le("A\r\n") + "C", {"A"}},
        {"8-bit is Windows-1252", "caf\xE9 \x80\r\n", {"caf\u00E9 \u20AC"}},
        {"8-bit keeps a lone CR", "A\rB\r\n", {"A\rB"}},
        {"empty 8-bit file", "", {}},
        {"surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE\x0A\x00", 8), {"\U0001F600"}},
        {"lone surrogate", std::string("\xFF\xFE\x3D\xD8x\x00", 6), {"\uFFFDx"}},
    };
    for (const auto& c : cases) {
        write_file(path("r.txt"), c.bytes);
        const auto before = syserr_detail::sequence_number();
        EXPECT_EQ(read_lines(path("r.txt")), c.lines) << c.what;
        EXPECT_EQ(syserr_detail::sequence_number(), before) << c.what << ": nothing to log";
        // The buffer form gives the same lines when they fit.
        EXPECT_EQ(read_lines_into_buffer(path("r.txt"), 64), c.lines) << c.what;
    }
}

// A reader that writes its lines back as UTF-16 takes no line break out of an 8-bit line:
// the lone CR goes, the line is logged once; UTF-16 lines never hold one.
TEST_F(StdioFileEx, DroppingLineBreaksInLinesTakesTheLoneCrOutOfAnEightBitLine)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
        std::size_t logged;
    };
    const Case cases[] = {
        {"8-bit lone CR", "Lists\r[END PAGE]\r\nZOOM 60\r\n", {"Lists[END PAGE]", "ZOOM 60"}, 1},
        {"8-bit CRs only", "\r\r\r\nA\r\n", {"", "A"}, 1},
        {"8-bit without", "A\r\nB\n", {"A", "B"}, 0},
        {"UTF-16 lone CR ends the line", le("Lists\r[END PAGE]\r\n"), {"Lists", "[END PAGE]"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(path("d.txt"), c.bytes);
        for (bool buffer : {false, true}) {
            CStdioFileEx file;
            ASSERT_TRUE(file.Open(path("d.txt"), kReadText));
            file.SetDropLineBreaksInLines(true);
            test_util::LogCapture log;
            std::vector<std::string> lines;
            std::string line;
            char text[64];
            while (lines.size() < 10 && (buffer ? file.ReadString(text, sizeof text) != nullptr : file.ReadString(line)))
                lines.push_back(buffer ? std::string(text) : line);
            EXPECT_EQ(lines, c.lines);
            EXPECT_EQ(log.texts().size(), c.logged);
        }
    }
}

TEST_F(StdioFileEx, UnicodeTextRoundTrips)
{
    const std::string text = "Kanal \u00E9\u20AC \u4E2D \U0001F600";
    {
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(path("u.txt"), kWriteUnicode));
        file.WriteString(text);
        file.WriteString("second");
    }
    EXPECT_EQ(read_lines(path("u.txt")), (std::vector<std::string>{text, "second"}));
}

TEST_F(StdioFileEx, BufferFormCutsLongLinesWithoutSplittingACharacter)
{
    // "a" then e-acute (two UTF-8 bytes), "bc" on the next line.
    write_file(path("b.txt"), std::string("\xFF\xFE" "a\x00\xE9\x00\r\x00\n\x00" "b\x00" "c\x00", 14));
    // Room for two bytes: the accented letter does not fit after "a" and waits for the next call;
    // a full buffer stops before the line end, which the next call reads as an empty rest.
    EXPECT_EQ(read_lines_into_buffer(path("b.txt"), 3), (std::vector<std::string>{"a", "\u00E9", "", "bc"}));
    // Room for one byte: a character that can never fit is given as '?' so reading moves on.
    EXPECT_EQ(read_lines_into_buffer(path("b.txt"), 2), (std::vector<std::string>{"a", "?", "", "b", "c"}));

    write_file(path("8.txt"), "a\xE9\nbc");
    EXPECT_EQ(read_lines_into_buffer(path("8.txt"), 3), (std::vector<std::string>{"a", "\u00E9", "", "bc"}));
}

// A buffer with room for no text still moves on by a line per call, so a reading loop ends; a
// size of 0 reads nothing and says so.
TEST_F(StdioFileEx, BufferWithoutRoomForTextPassesOverWholeLines)
{
    const std::pair<const char*, std::string> files[] = {
        {"8-bit", "one\r\ntwo\n\xE9th\xE9 three"},
        {"UTF-16", le("one\r\ntwo\nthree")},
    };
    for (const auto& [what, bytes] : files) {
        write_file(path("three.txt"), bytes);
        EXPECT_EQ(read_lines_into_buffer(path("three.txt"), 1), (std::vector<std::string>{"", "", ""})) << what;

        CStdioFileEx file;
        ASSERT_TRUE(file.Open(path("three.txt"), kReadText));
        char buffer[8] = "Z";
        const auto before = syserr_detail::sequence_number();
        EXPECT_EQ(file.ReadString(buffer, 0), nullptr) << what;
        EXPECT_GT(syserr_detail::sequence_number(), before) << what << ": a size of 0 is logged";
        EXPECT_STREQ(buffer, "Z") << what;
        EXPECT_EQ(file.ReadString(buffer, sizeof buffer), buffer) << what;
        EXPECT_STREQ(buffer, "one") << what << ": nothing was passed over";
    }
}

TEST_F(StdioFileEx, DetectionIsRedoneAtEveryOpen)
{
    write_file(path("wide.txt"), be("W\r\n"));
    write_file(path("narrow.txt"), "N\r\n");
    CStdioFileEx file;
    std::string line;
    ASSERT_TRUE(file.Open(path("wide.txt"), kReadText));
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "W");
    ASSERT_TRUE(file.Open(path("narrow.txt"), kReadText));
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "N");

    // Without text mode the file is not tested and reads as 8-bit bytes.
    ASSERT_TRUE(file.Open(path("wide.txt"), CFile::modeRead | CFile::typeBinary));
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, std::string("\u00FE\u00FF\0W\0\r\0", 9));

    EXPECT_TRUE(file.IsFileUnicode(path("wide.txt")));
    CStdioFileEx other;
    EXPECT_FALSE(other.IsFileUnicode(path("narrow.txt")));
    write_file(path("one.txt"), "\xFF");
    EXPECT_FALSE(other.IsFileUnicode(path("one.txt")));
    EXPECT_FALSE(other.IsFileUnicode(path("missing.txt")));
}

TEST_F(StdioFileEx, OpenFailureIsReportedNotLogged)
{
    CStdioFileEx file;
    int error = 0;
    const auto before = syserr_detail::sequence_number();
    EXPECT_FALSE(file.Open(path("missing.txt"), kReadText, &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(file.Open(m_folder.path().string(), kReadText, &error));
    EXPECT_EQ(error, EISDIR);
    EXPECT_EQ(syserr_detail::sequence_number(), before);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(StdioFileEx, EightBitWritingIsWindows1252)
{
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(path("t.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
    EXPECT_TRUE(file.WriteString("caf\u00E9\n\u20AC"));
    file.Close();
    EXPECT_EQ(read_file(path("t.txt")), "caf\xE9\r\n\x80");

    ASSERT_TRUE(file.Open(path("b.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    const auto before = syserr_detail::sequence_number();
    EXPECT_TRUE(file.WriteString("a\u0100\n"));
    EXPECT_GT(syserr_detail::sequence_number(), before) << "a character without a Windows-1252 byte is logged";
    file.Close();
    EXPECT_EQ(read_file(path("b.txt")), "a?\n");
}

TEST_F(StdioFileEx, ReadWriteSwitchesAndLength)
{
    CStdioFile file;
    ASSERT_TRUE(file.Open(path("rw.txt"), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    ASSERT_TRUE(file.WriteString("one\ntwo\n"));
    EXPECT_EQ(file.GetLength(), 8);
    EXPECT_EQ(file.Seek(0, CFile::begin), 0);
    std::string line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "one");
    ASSERT_TRUE(file.WriteString("TWO\n"));  // lands right after the line just read
    EXPECT_EQ(file.GetPosition(), 8);
    EXPECT_TRUE(file.SetLength(4));
    EXPECT_EQ(file.GetLength(), 4);
    file.Close();
    EXPECT_EQ(read_file(path("rw.txt")), "one\n");
}

// A write the device refuses is only seen when the buffered text is flushed; closing after
// writing still reports it, and a later successful open starts clean.
TEST_F(StdioFileEx, CloseAfterWritingReportsAnyLostWrite)
{
    CStdioFileEx file;
    if (file.Open("/dev/full", CFile::modeWrite | CFile::typeText | CStdioFileEx::modeWriteUnicode)) {
        EXPECT_TRUE(file.WriteString("buffered, not yet refused"));
        test_util::LogCapture log;
        EXPECT_FALSE(file.CloseAfterWriting());
        EXPECT_FALSE(log.texts().empty());
    }
    ASSERT_TRUE(file.Open(path("ok.txt"), kWriteUnicode));
    EXPECT_TRUE(file.WriteString("line"));
    EXPECT_TRUE(file.CloseAfterWriting());
    EXPECT_EQ(read_file(path("ok.txt")), le("line\r\n"));
}

// A file made safely in a folder that others may write (the temporary file of a replacement) is
// written through its own descriptor: a link put under its name meanwhile leads nowhere.
TEST_F(StdioFileEx, AFileOpenedThroughItsDescriptorIsWrittenWhateverItsNameNowStandsFor)
{
    write_file(path("private.txt"), "private\n");
    const int fd = ::open(path("temp.txt").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::unlink(path("temp.txt").c_str()), 0);
    ASSERT_EQ(::symlink(path("private.txt").c_str(), path("temp.txt").c_str()), 0);

    CStdioFileEx file;
    ASSERT_TRUE(file.OpenDescriptor(fd, path("temp.txt"), kWriteUnicode));
    EXPECT_TRUE(file.WriteString("x"));
    EXPECT_TRUE(file.CloseAfterWriting());
    EXPECT_EQ(read_file(path("private.txt")), "private\n");
    char written[16] = {};
    EXPECT_EQ(::pread(fd, written, sizeof written, 0), 8);
    EXPECT_EQ(std::string(written, 8), le("x\r\n"));
    EXPECT_EQ(::close(fd), 0) << "the descriptor stays the caller's";
}

}  // namespace

}  // namespace stdiofileex_test
