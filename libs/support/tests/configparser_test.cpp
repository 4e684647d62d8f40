/*
 * Feeds INI text to ConfigParser through real files in a scratch folder, then compares its model,
 * its log and the exact bytes it writes back. The usual path is parse(), which fills in.ini and
 * reads it, followed by get or set calls and a write. The first file read stays the parser's own,
 * so a write with an empty or null name goes there, and so does the destructor's write when
 * changes are pending. Scope therefore matters: log captures and file checks are placed with that
 * last write in mind.
 */
#include "support/configparser.h"

#include "support/syserrx.h"
#include "testing/file_size_limit.h"
#include "testing/log_capture.h"
#include "testing/needs_root.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>


namespace configparser_test {

namespace {

using test_util::LogCapture;
using test_util::read_file;
using test_util::ScratchFolder;
using test_util::write_file;

// 79 characters in all. A written section that has no comment of its own gets this line above its
// header; one with comments gets those instead.
const std::string kSeparator = "# " + std::string(77, '-');

// Reads `text` as a whole INI file.
bool parse(ConfigParser& parser, const ScratchFolder& folder, const std::string& text)
{
    const std::string path = folder / "in.ini";
    write_file(path, text);
    return parser.read(path);
}

std::string value_of(const ConfigParser& parser, const std::string& section, const std::string& key)
{
    // The result of get is dropped because the marker does the reporting: a lookup that stores
    // nothing leaves it in place, which tells a lost key from one stored with an empty value.
    std::string value = "<missing>";
    parser.get(section, key, value);
    return value;
}

TEST(ConfigParser, ReadAndForcedWriteGiveTheFixedLayout)
{
    ScratchFolder folder;
    ConfigParser parser;
    ASSERT_TRUE(parse(parser, folder, "; top comment\n[B]\nz = 1\na: 2\n\n[A]\nk=v\n"));
    const std::string out = folder / "out.ini";
    EXPECT_FALSE(parser.write(out, false));  // nothing changed
    EXPECT_FALSE(std::filesystem::exists(out));
    ASSERT_TRUE(parser.write(out, true));
    // Sections keep the order of the file, B before A, but the keys inside one are sorted, so a
    // comes out before z. Every line ends in CR LF, a colon becomes an equals sign between blanks,
    // and the empty line is dropped.
    EXPECT_EQ(read_file(out), "; top comment\r\n[B]\r\na = 2\r\nz = 1\r\n" + kSeparator + "\r\n[A]\r\nk = v\r\n");
    EXPECT_EQ(parser.section_names(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(parser.section_count(), 2u);
}

TEST(ConfigParser, BoolReads)
{
    // A text is true when it begins with "on" in either case, as "onward" does, when it is "true",
    // or when it reads as a number other than zero, so "007" is 7 and true while "000" is false.
    // Text that is none of these, "yes" included, still counts as a successful read of false.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"On", true},   {"ON1", true},    {"true", true}, {"1", true},   {"007", true},     {"2", true},
        {"onward", true}, {"-1", true},   {"Off", false}, {"FALSE", false}, {"0", false}, {"no", false},
        {"yes", false}, {"", false},      {"000", false}, {"tru", false}, {"offset", false},
    };
    ConfigParser parser;
    for (const auto& [text, expected] : cases)
        ASSERT_TRUE(parser.set("S", "k" + text, text, true));
    for (const auto& [text, expected] : cases) {
        bool value = !expected;
        EXPECT_TRUE(parser.get("S", "k" + text, value)) << text;
        EXPECT_EQ(value, expected) << '"' << text << '"';
    }
    bool untouched = true;
    EXPECT_FALSE(parser.get("S", "missing", untouched));
    EXPECT_TRUE(untouched);
}

TEST(ConfigParser, LinesAreTrimmedAndSplitAtTheFirstSeparator)
{
    ScratchFolder folder;
    ConfigParser parser;
    ASSERT_TRUE(parse(parser, folder,
                      "before = first\n"
                      "[ Main ]\n"
                      "  Key: value  \n"
                      "\tOther=value\r\n"
                      "a=b=c\n"
                      "url: http://x\n"
                      "no separator here\n"
                      "[Second] trailing text\n"
                      "x = 1\n"
                      "[Broken\n"
                      "y = 2\n"));
    EXPECT_EQ(parser.section_names(), (std::vector<std::string>{"Main", "Second"}));
    EXPECT_EQ(value_of(parser, "Main", "before"), "first");  // a key before any header
    EXPECT_EQ(value_of(parser, "Main", "Key"), "value");
    EXPECT_EQ(value_of(parser, "Main", "Other"), "value");
    // Only the first '=' or ':' splits a line, so "a=b=c" gives key a with value b=c, and in the
    // next check the second colon stays in the value.
    EXPECT_EQ(value_of(parser, "Main", "a"), "b=c");
    EXPECT_EQ(value_of(parser, "Main", "url"), "http://x");
    // The five are before, Key, Other, a and url. The line without a separator adds nothing, and
    // it does not fail the read either.
    EXPECT_EQ(parser.sections().at("Main").entries.size(), 5u);
    EXPECT_EQ(value_of(parser, "Second", "x"), "1");
    EXPECT_EQ(value_of(parser, "Second", "y"), "2");  // the "[Broken" line is ignored
}

TEST(ConfigParser, KeepTrailingBlanksKeepsThemInValues)
{
    ScratchFolder folder;
    ConfigParser keeping(true);
    ASSERT_TRUE(parse(keeping, folder, "[S]\nk = v  \n"));
    EXPECT_EQ(value_of(keeping, "S", "k"), "v  ");
    ConfigParser trimming(false);
    ASSERT_TRUE(parse(trimming, folder, "[S]\nk = v  \n"));
    EXPECT_EQ(value_of(trimming, "S", "k"), "v");
}

TEST(ConfigParser, CommentsStayWithWhatFollowsThem)
{
    ScratchFolder folder;
    ConfigParser parser;
    // Comment lines are held until the next header or key and then belong to it. The keys stand as
    // b, a here, so the write below has to move each comment along with its key when it sorts
    // them.
    ASSERT_TRUE(parse(parser, folder,
                      "# about S\n[S]\n; about b\nb = 2\n# about a\n#   more\na = 1\n[T]\nt = 0\n# the end\n"));
    EXPECT_EQ(parser.sections().at("S").comments, (ConfigParser::Comments{"# about S"}));
    EXPECT_EQ(parser.sections().at("S").entries.at("a").comments, (ConfigParser::Comments{"# about a", "#   more"}));
    // No header or key follows this line, so it belongs to none and is kept apart, to be written
    // last.
    EXPECT_EQ(parser.trailing_comments(), (ConfigParser::Comments{"# the end"}));
    const std::string out = folder / "out.ini";
    ASSERT_TRUE(parser.write(out, true));
    EXPECT_EQ(read_file(out), "# about S\r\n[S]\r\n# about a\r\n#   more\r\na = 1\r\n; about b\r\nb = 2\r\n" +
                                  kSeparator + "\r\n[T]\r\nt = 0\r\n# the end\r\n");
}

TEST(ConfigParser, DuplicatesFailTheReadAndKeepTheFirst)
{
    ScratchFolder folder;
    ConfigParser parser;
    // The second [S] is skipped as a whole: its new key n is lost along with the repeated k. The
    // read goes on after the first repeated k, so T is still taken although the result is false.
    EXPECT_FALSE(parse(parser, folder, "[S]\nk = first\nk = second\n[T]\nt = 1\n[S]\nk = third\nn = 4\n"));
    EXPECT_EQ(value_of(parser, "S", "k"), "first");
    EXPECT_FALSE(parser.has_key("S", "n"));
    EXPECT_EQ(value_of(parser, "T", "t"), "1");
    EXPECT_EQ(parser.section_names(), (std::vector<std::string>{"S", "T"}));

    // A second read adds to the same model; a section already there is an error.
    const std::string more = folder / "more.ini";
    write_file(more, "[U]\nu = 1\n");
    EXPECT_TRUE(parser.read(more));
    write_file(more, "[T]\nt = 2\n");
    EXPECT_FALSE(parser.read(more));
    EXPECT_EQ(value_of(parser, "T", "t"), "1");
    EXPECT_EQ(parser.file_name(), folder / "in.ini");  // the first file read stays the parser's own
}

TEST(ConfigParser, TextIsWindows1252InTheFileAndUtf8Inside)
{
    ScratchFolder folder;
    ConfigParser parser;
    // In Windows-1252 the byte E9 is U+00E9 and 80 is U+20AC. The blank after \x80 also ends the
    // escape, since a hex escape takes in all hex digits that follow and would swallow the 5.
    ASSERT_TRUE(parse(parser, folder, "[Caf\xE9]\nname = \x80 5\n"));
    EXPECT_EQ(value_of(parser, "Caf\u00E9", "name"), "\u20AC 5");
    // A value may hold such a character and is written with '?', so it does not survive the file;
    // keys and section names with one are refused instead, as a later test shows.
    ASSERT_TRUE(parser.set("Caf\u00E9", "other", "\u4E2D", false));  // no Windows-1252 byte
    const std::string out = folder / "out.ini";
    LogCapture log;
    ASSERT_TRUE(parser.write(out, true));
    EXPECT_EQ(read_file(out), kSeparator + "\r\n[Caf\xE9]\r\nname = \x80 5\r\nother = ?\r\n");
    EXPECT_TRUE(log.contains("Characters without a Windows-1252 byte written as '?' in ini file [" + out + "]"));
}

// Lines longer than one read of the file, and a CR LF split between two reads, come out whole.
TEST(ConfigParser, LinesAcrossReadsComeOutWhole)
{
    constexpr std::size_t kRead = 65536;
    const std::string head = "[S]\r\na = ";
    // The head is 9 bytes, so a has 65526 characters and both together fill 65535. The CR is then
    // byte 65536, the last of the first read, and the LF opens the second.
    const std::string a(kRead - 1 - head.size(), 'a');  // its CR ends one read, its LF starts the next
    const std::string b(5 * kRead + 17, 'b');
    ScratchFolder folder;
    ConfigParser parser;
    ASSERT_TRUE(parse(parser, folder, head + a + "\r\nb = " + b + "\r\n\r\nc = " + b + "c"));
    EXPECT_EQ(value_of(parser, "S", "a"), a);
    EXPECT_EQ(value_of(parser, "S", "b"), b);
    EXPECT_EQ(value_of(parser, "S", "c"), b + "c");
    EXPECT_EQ(parser.sections().at("S").entries.size(), 3u);
}

TEST(ConfigParser, BadFilesFailWithoutCrashing)
{
    ScratchFolder folder;
    {
        LogCapture log;
        ConfigParser parser;
        EXPECT_FALSE(parser.read(folder / "missing.ini"));
        EXPECT_TRUE(parser.file_name().empty());
        EXPECT_TRUE(log.texts().empty());
        EXPECT_FALSE(parser.read(static_cast<const char*>(nullptr)));
        EXPECT_EQ(log.texts(), (std::vector<std::string>{"verify(filename) failure"}));
    }
    {
        ConfigParser parser;
        EXPECT_FALSE(parse(parser, folder, ""));  // holds no line
    }
    {
        // Cut off in the middle of a header and of an entry: what was whole is kept.
        ConfigParser parser;
        EXPECT_TRUE(parse(parser, folder, "[A]\nk = 1\nlast = par"));
        EXPECT_EQ(value_of(parser, "A", "last"), "par");
        ConfigParser cut;
        // The unfinished header is dropped without failing the read, whereas the unfinished value
        // above is taken as it stands.
        EXPECT_TRUE(parse(cut, folder, "[A]\nk = 1\n[B"));
        EXPECT_EQ(cut.section_names(), (std::vector<std::string>{"A"}));
    }
    {
        // Binary content: the lines before it stay, the read fails and is logged.
        LogCapture log;
        ConfigParser parser;
        std::string binary = "[A]\nk = 1\n";
        // 7919 is odd, so its multiples run through all 256 byte values before repeating; 4096
        // steps give 16 full rounds. The first byte is 0.
        for (int i = 0; i < 4096; ++i)
            binary += static_cast<char>((i * 7919) & 0xFF);
        EXPECT_FALSE(parse(parser, folder, binary));
        EXPECT_EQ(value_of(parser, "A", "k"), "1");
        EXPECT_TRUE(log.contains("exception detected when reading ini file [" + (folder / "in.ini") + "]"));
    }
    {
        // A folder opens but cannot be read as a file.
        LogCapture log;
        ConfigParser parser;
        EXPECT_FALSE(parser.read(folder.path().string()));
        EXPECT_TRUE(log.contains("exception detected when reading ini file [" + folder.path().string() + "]"));
    }
}

TEST(ConfigParser, RenameAndDeleteReportThroughTheErrorText)
{
    ScratchFolder folder;
    ConfigParser parser;
    ASSERT_TRUE(parse(parser, folder, "[A]\na = 1\n[B]\nb = 2\n[C]\nc = 3\n"));

    struct Case {
        bool (*operation)(ConfigParser&);
        const char* error;
    };
    const Case failures[] = {
        {[](ConfigParser& p) { return p.rename_section("X", "Y"); }, "Attempting to rename un-existing section name"},
        {[](ConfigParser& p) { return p.rename_section("A", "C"); },
         "Attempting to rename section to already existing name"},
        {[](ConfigParser& p) { return p.delete_section("X"); }, "Attempting to delete un-existing section name"},
        {[](ConfigParser& p) { return p.delete_key("X", "a"); }, "Attempting to delete key of un-existing section name"},
        {[](ConfigParser& p) { return p.delete_key("A", "x"); }, "Attempting to delete un-existing key name"},
    };
    LogCapture log;
    // All cases run on one parser, so each must replace the error text of the one before and leave
    // A, B and C as they were for the checks below.
    for (const Case& c : failures) {
        EXPECT_FALSE(c.operation(parser)) << c.error;
        EXPECT_TRUE(parser.has_error());
        EXPECT_EQ(parser.last_error(), c.error);
    }
    EXPECT_TRUE(log.texts().empty());  // reported to the caller, not logged

    // A success clears the error left by the last case, and the renamed section keeps its place
    // between A and C.
    EXPECT_TRUE(parser.rename_section("B", "Bee"));
    EXPECT_FALSE(parser.has_error());
    EXPECT_EQ(parser.section_names(), (std::vector<std::string>{"A", "Bee", "C"}));
    EXPECT_EQ(value_of(parser, "Bee", "b"), "2");
    EXPECT_FALSE(parser.has_section("B"));
    EXPECT_TRUE(parser.delete_section("A"));
    EXPECT_TRUE(parser.delete_key("C", "c"));
    EXPECT_EQ(parser.section_names(), (std::vector<std::string>{"Bee", "C"}));

    // Renames and deletes leave the modified flag alone: only a forced write writes.
    EXPECT_FALSE(parser.is_modified());
    EXPECT_FALSE(parser.write(std::string(), false));
    EXPECT_EQ(read_file(folder / "in.ini"), "[A]\na = 1\n[B]\nb = 2\n[C]\nc = 3\n");
    EXPECT_TRUE(parser.write(static_cast<const char*>(nullptr), true));  // the parser's own file
    EXPECT_EQ(read_file(folder / "in.ini"),
              kSeparator + "\r\n[Bee]\r\nb = 2\r\n" + kSeparator + "\r\n[C]\r\n");
}

TEST(ConfigParser, AddSectionAndSetOfTheDatabaseManager)
{
    ScratchFolder folder;
    ConfigParser parser(true);
    ASSERT_TRUE(parse(parser, folder, "[Misc]\n# old comment\nAlarm Type = 2\n"));

    EXPECT_FALSE(parser.add_section("Misc"));
    // A section comment is trimmed and gets "# " in front unless it already starts as a comment;
    // one of blanks only, as for Plain, counts as none, so that section gets the separator line.
    EXPECT_TRUE(parser.add_section("FileInfo", "  file format  \n"));
    EXPECT_TRUE(parser.add_section("Plain", "   "));
    EXPECT_TRUE(parser.add_section("Marked", "; already a comment"));
    EXPECT_TRUE(parser.is_modified());

    EXPECT_FALSE(parser.set("Absent", "k", "v"));  // no section, none created
    EXPECT_FALSE(parser.has_section("Absent"));
    EXPECT_TRUE(parser.set("FileInfo", "version", std::uint32_t{1}));
    EXPECT_TRUE(parser.set("Misc", "Alarm Type", std::int32_t{-3}));  // the old comment goes
    EXPECT_TRUE(parser.set("Misc", "Time Format", true, false, "12-hour clock"));
    EXPECT_TRUE(parser.set("Misc", "Update Bios", false));
    EXPECT_TRUE(parser.set("Stats", "Ending Period", std::int64_t{-8589934592}, true));
    EXPECT_TRUE(parser.set("Stats", "Big", std::uint64_t{18446744073709551615u}, true));

    // No force is needed, since the calls above set the modified flag. The empty name means the
    // file read at the start, and success clears the flag.
    ASSERT_TRUE(parser.write(std::string(), false));
    EXPECT_FALSE(parser.is_modified());
    // Sections follow the order they were added in, with Stats, made by set, last, while keys are
    // sorted: Big stands before Ending Period although it was set after it.
    EXPECT_EQ(read_file(folder / "in.ini"), kSeparator +
                                                "\r\n[Misc]\r\n"
                                                "Alarm Type = -3\r\n"
                                                "# 12-hour clock\r\nTime Format = True\r\n"
                                                "Update Bios = False\r\n"
                                                "# file format\r\n[FileInfo]\r\nversion = 1\r\n" +
                                                kSeparator + "\r\n[Plain]\r\n" +
                                                "; already a comment\r\n[Marked]\r\n" + kSeparator +
                                                "\r\n[Stats]\r\nBig = 18446744073709551615\r\n"
                                                "Ending Period = -8589934592\r\n");
}

TEST(ConfigParser, NumberReads)
{
    ConfigParser parser;
    for (const char* key : {"small", "negative", "huge", "text", "tail", "plus", "empty"})
        ASSERT_TRUE(parser.add_section(key));
    parser.set("small", "k", "42");
    parser.set("negative", "k", "-7");
    parser.set("huge", "k", "9999999999");
    parser.set("text", "k", "abc");
    parser.set("tail", "k", "12 seconds");
    parser.set("plus", "k", "+5");
    parser.set("empty", "k", "");

    std::int32_t i32 = 99;
    std::uint32_t u32 = 99;
    std::int64_t i64 = 99;
    EXPECT_TRUE(parser.get("small", "k", u32));
    EXPECT_EQ(u32, 42u);
    EXPECT_TRUE(parser.get("negative", "k", i32));
    EXPECT_EQ(i32, -7);
    EXPECT_TRUE(parser.get("huge", "k", i64));
    EXPECT_EQ(i64, 9999999999);
    EXPECT_TRUE(parser.get("tail", "k", i32));
    EXPECT_EQ(i32, 12);
    EXPECT_TRUE(parser.get("plus", "k", i32));
    EXPECT_EQ(i32, 5);
    // Not a number of the type: false, and the value stays as it was.
    u32 = 99;
    i32 = 99;
    // A negative text is refused for an unsigned type instead of wrapping round to 4294967289, and
    // the next check shows that a number too large is refused instead of being cut to 32 bits.
    EXPECT_FALSE(parser.get("negative", "k", u32));
    EXPECT_FALSE(parser.get("huge", "k", i32));
    EXPECT_FALSE(parser.get("text", "k", i32));
    EXPECT_FALSE(parser.get("empty", "k", i32));
    EXPECT_FALSE(parser.get("small", "missing", i32));
    EXPECT_EQ(u32, 99u);
    EXPECT_EQ(i32, 99);
}

TEST(ConfigParser, LineBreaksCannotSmuggleInFurtherLines)
{
    ConfigParser parser;
    LogCapture log;
    EXPECT_FALSE(parser.add_section("A]\n[B"));
    // Only a break inside the text is refused. One at the end is trimmed away, as the section
    // comment for FileInfo shows in an earlier test.
    EXPECT_FALSE(parser.add_section("C", "note\n[D]"));
    EXPECT_TRUE(parser.add_section("S"));
    EXPECT_FALSE(parser.set("S", "k", "v\r\n[Evil]\r\nx = 1"));
    EXPECT_FALSE(parser.set("S", "k\nx", "v"));
    EXPECT_FALSE(parser.set("New\n", "k", "v", true));
    EXPECT_EQ(parser.section_names(), (std::vector<std::string>{"S"}));
    EXPECT_FALSE(parser.has_key("S", "k"));
    EXPECT_TRUE(log.contains("verify(add_section(section_name)) failure"));
}

// Every section, key and value of the model, in order.
std::vector<std::string> flatten(const ConfigParser& parser)
{
    std::vector<std::string> out;
    for (const std::string& name : parser.section_names()) {
        out.push_back("[" + name + "]");
        for (const auto& [key, entry] : parser.sections().at(name).entries)
            out.push_back(key + "|" + entry.value);
    }
    return out;
}

// One stored string must never spoil the file for the next read: whatever would not read back
// as written is refused and logged, and what is written after the refusals reads back whole.
TEST(ConfigParser, RefusesWhatWouldNotReadBackAsWritten)
{
    // The length of 3 keeps the NUL and the b; built from the literal alone, the string would end
    // after a.
    const std::string nul("a\0b", 3);
    struct Case {
        const char* what;
        std::string section, key, value;
    };
    // What the refusals prevent: the key a=b with value v would be written as "a=b = v" and read
    // as key a with value "b = v"; #x would turn into a comment, and a]b would end the header
    // after a.
    const Case refused[] = {
        {"NUL in a key", "S", nul, "v"},
        {"NUL in a value", "S", "k", nul},
        {"NUL in a section name", nul, "k", "v"},
        {"control character in a value", "S", "k", "a\x01b"},
        {"tab in a key", "S", "a\tb", "v"},
        {"DEL in a key", "S", "a\x7F", "v"},
        {"'=' in a key", "S", "a=b", "v"},
        {"':' in a key", "S", "a:b", "v"},
        {"key starting with '#'", "S", "#x", "v"},
        {"key starting with ';'", "S", ";x", "v"},
        {"key starting with '['", "S", "[x", "v"},
        {"padded key", "S", " padded ", "v"},
        {"key without a Windows-1252 byte", "S", "\u4E2D", "v"},
        {"padded value", "S", "k", " padded "},
        {"value with a blank in front", "S", "k", " v"},
        {"value with a blank behind", "S", "k", "v "},
        {"']' in a section name", "a]b", "k", "v"},
        {"empty section name", "", "k", "v"},
        {"padded section name", " padded ", "k", "v"},
        {"section name without a Windows-1252 byte", "\u4E2D", "k", "v"},
    };
    ScratchFolder folder;
    ConfigParser parser;
    ASSERT_TRUE(parser.add_section("S"));
    for (const Case& c : refused) {
        const auto before = syserr_detail::sequence_number();
        // The create flag is on so that a bad section name is what fails, not a section that does
        // not exist.
        EXPECT_FALSE(parser.set(c.section, c.key, c.value, true)) << c.what;
        EXPECT_GT(syserr_detail::sequence_number(), before) << c.what << ": a refusal is logged";
        if (c.section != "S") {
            EXPECT_FALSE(parser.add_section(c.section)) << c.what;
            EXPECT_FALSE(parser.rename_section("S", c.section)) << c.what;
            EXPECT_EQ(parser.last_error(), "Attempting to rename section to a name that cannot be written");
        }
    }
    EXPECT_FALSE(parser.add_section("T", "note " + nul));
    EXPECT_FALSE(parser.set("S", "k", "v", false, "note\x01"));
    EXPECT_EQ(parser.section_names(), (std::vector<std::string>{"S"})) << "a refused entry adds no section";
    EXPECT_TRUE(parser.sections().at("S").entries.empty());

    // Their neighbours that do read back are taken.
    ASSERT_TRUE(parser.set("S", "", "the default value"));
    // The marks that start a comment or a header only matter at the front of a key, and the value
    // begins after the first '=', so nothing in it can split the line again.
    ASSERT_TRUE(parser.set("S", "a#b;c[d]", "x = y: z # not a comment ; [nor a header]"));
    ASSERT_TRUE(parser.set("S", "in ner", "in ner"));
    // A section name may start with '[' though a key may not, because its line starts with a
    // bracket anyway.
    ASSERT_TRUE(parser.set("[x", "k", "\u00E9\u20AC", true, "\tspaced comment\r\n"));
    ASSERT_TRUE(parser.rename_section("S", "a=b:c #d"));
    const std::string path = folder / "out.ini";
    ASSERT_TRUE(parser.write(path, true));
    ConfigParser back;
    EXPECT_TRUE(back.read(path)) << read_file(path);
    EXPECT_EQ(flatten(back), flatten(parser));
    // Two headers and four entries. The count also rules out that both lists match by being empty.
    EXPECT_EQ(flatten(back).size(), 6u);

    // A parser that keeps trailing blanks reads them back, so it takes them.
    ConfigParser keeping(true);
    ASSERT_TRUE(keeping.set("S", "k", "v  ", true));
    EXPECT_FALSE(keeping.set("S", "k", " v"));
    ASSERT_TRUE(keeping.write(path, true));
    ConfigParser keptBack(true);
    ASSERT_TRUE(keptBack.read(path));
    EXPECT_EQ(value_of(keptBack, "S", "k"), "v  ");
}

TEST(ConfigParser, DestructorWritesChangesOnce)
{
    ScratchFolder folder;
    const std::string path = folder / "settings.ini";
    write_file(path, "[S]\nk = 1\n");
    {
        // No write is called: leaving the block runs the destructor, which saves the change to the
        // file that was read.
        ConfigParser parser;
        ASSERT_TRUE(parser.read(path));
        ASSERT_TRUE(parser.set("S", "k", "2"));
    }
    EXPECT_EQ(read_file(path), kSeparator + "\r\n[S]\r\nk = 2\r\n");
    {
        // Without a file name of its own there is nothing to write to.
        ConfigParser parser;
        ASSERT_TRUE(parser.set("S", "k", "3", true));
    }
    EXPECT_EQ(read_file(path), kSeparator + "\r\n[S]\r\nk = 2\r\n");

    // Declared outside the block, because the message comes from the destructor and the capture
    // has to outlive the parser.
    LogCapture log;
    {
        ConfigParser parser;
        ASSERT_TRUE(parser.read(path));
        ASSERT_TRUE(parser.set("S", "k", "4"));
        std::filesystem::remove(path);
        std::filesystem::create_directory(path);  // the file's place is taken: the write fails
    }
    EXPECT_TRUE(log.contains("Failed forced writing in file named [" + path + "]"));
}

// A write that fails part way leaves the previous file exactly as it was, and no stray file.
TEST(ConfigParser, FailedWriteLeavesTheOldFileWhole)
{
    ScratchFolder folder;
    const std::string path = folder / "big.ini";
    const std::string old = "[S]\nk = old\n";
    write_file(path, old);
    ConfigParser parser;
    ASSERT_TRUE(parser.read(path));
    ASSERT_TRUE(parser.set("S", "k", std::string(64 * 1024, 'x')));

    bool written = true;
    {
        // The new file grows past this and its write fails (EFBIG).
        const test_util::ScopedFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.Active());
        written = parser.write(path, true);
    }

    EXPECT_FALSE(written);
    EXPECT_TRUE(parser.is_modified());
    EXPECT_EQ(read_file(path), old);
    EXPECT_EQ(test_util::folder_entries(folder.path()), (std::vector<std::string>{"big.ini"}));
    parser.delete_section("S");  // nothing left to write at destruction that could fail again
    // Deleting a section leaves the modified flag set; it is this successful write that clears it,
    // so the destructor has nothing to do.
    parser.write(path, true);
}

TEST(ConfigParser, WriteIntoReadOnlyFolderLeavesTheOldFile)
{
    const test_util::FileModesHold modes;  // root too is stopped by a folder's modes
    ScratchFolder folder;
    const std::string path = folder / "s.ini";
    write_file(path, "[S]\nk = 1\n");
    ConfigParser parser;
    ASSERT_TRUE(parser.read(path));
    ASSERT_TRUE(parser.set("S", "k", "2"));
    ::chmod(folder.path().c_str(), 0555);
    // Only the folder is closed; s.ini keeps its own modes, so writing straight into it would
    // still be possible. The failure shows that a write needs to create something in the folder.
    EXPECT_FALSE(parser.write(path, true));
    ::chmod(folder.path().c_str(), 0755);
    // These checks come before the parser goes: its change is still pending, and the destructor
    // would write to the folder that is open again.
    EXPECT_EQ(read_file(path), "[S]\nk = 1\n");
    EXPECT_EQ(test_util::folder_entries(folder.path()), (std::vector<std::string>{"s.ini"}));
    parser.delete_section("S");
}

}  // namespace

}  // namespace configparser_test
