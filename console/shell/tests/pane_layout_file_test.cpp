// The layout file of a configuration: its name, the text of a layout, and what a write and a read
// do with good, bad and damaged files.
#include "console/shell/pane_layout_file.h"

#include "support/configparser.h"
#include "support/syserrx.h"
#include "testing/fuzz_seed.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace pane_layout_file_test {

namespace {

// A state with the bytes that base64 and the INI file could trip over: NUL, line ends, '=' and
// bytes above 127.
PaneLayout GoodLayout()
{
    PaneLayout layout;
    // The bad-file test spells these ids out again to find the written Panes line, so the two must
    // be changed together.
    layout.paneIds = {59433, 59435, 59436, 59466, 59467};
    const char bytes[] = {'\0', '\r', '\n', '=', '[', ']', ';', '\x7f', '\x80', '\xff', ' ', 'Q', 'V', 'S'};
    // The length is passed because the first byte is NUL. 40 times 14 bytes make 560, two more
    // than a multiple of three, so the base64 text ends in one '='. The case with bits after the
    // end needs that padding.
    for (int i = 0; i < 40; ++i)
        layout.state.append(bytes, sizeof bytes);
    return layout;
}

class PaneLayoutFile : public ::testing::Test {
protected:
    void SetUp() override { log = std::make_unique<test_util::LogCapture>(); }

    // Starts the log afresh before the call under test.
    std::optional<PaneLayout> Read()
    {
        log = std::make_unique<test_util::LogCapture>();
        return ReadPaneLayout(path);
    }

    bool Write(const PaneLayout& layout)
    {
        log = std::make_unique<test_util::LogCapture>();
        return WritePaneLayout(path, layout);
    }

    // The texts of the records of one level.
    static std::vector<std::string> Logged(int level)
    {
        std::vector<std::string> texts;
        // More records can have been written than are kept, so the smaller number bounds the loop.
        const std::size_t written =
            std::min<std::size_t>(syserr_detail::sequence_number(), syserr_detail::kKeptRecords);
        for (std::size_t i = 0; i < written; ++i) {
            const syserr_detail::KeptRecord record = syserr_detail::kept_record(i);
            if (static_cast<int>(record.flags & 7) == level)
                texts.emplace_back(record.text);
        }
        return texts;
    }

    // Exactly one level-3 record, and it names the file.
    void ExpectOneRecordNamingTheFile(const std::string& why = {}) const
    {
        const auto logged = Logged(3);
        // A wrong count ends this helper before logged[0] is read, but the calling test goes on:
        // ASSERT returns only from the function it stands in.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(path), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find(why), std::string::npos) << logged[0];
    }

    // Leaves a good file at path and returns its raw bytes, line ends included. It starts no new
    // log; the Read or Write that follows in a test does.
    std::string GoodFileText()
    {
        EXPECT_TRUE(WritePaneLayout(path, GoodLayout()));
        return test_util::read_file(path);
    }

    test_util::ScratchFolder folder;
    std::string path = folder / "Dispatch.wsp";
    std::unique_ptr<test_util::LogCapture> log;
};

TEST(LayoutTextOfALayout, EqualLayoutsGiveOneTextAndAnyChangeAnother)
{
    const PaneLayout good = GoodLayout();
    EXPECT_EQ(LayoutText(good), LayoutText(GoodLayout()));

    // Each copy is changed in one place: an id dropped, two ids swapped, a byte replaced, the last
    // byte cut, the version raised. A set drops equal texts, so six entries mean that no two of
    // the six layouts share one.
    std::vector<PaneLayout> changed(5, good);
    changed[0].paneIds.pop_back();
    std::swap(changed[1].paneIds[0], changed[1].paneIds[1]);
    changed[2].state[7] = 'x';
    changed[3].state.chop(1);
    changed[4].version = 2;
    std::set<std::string> texts = {LayoutText(good)};
    for (const PaneLayout& layout : changed)
        texts.insert(LayoutText(layout));
    EXPECT_EQ(texts.size(), changed.size() + 1);
    // One line each, whatever bytes the state holds.
    EXPECT_EQ(std::count(texts.begin()->begin(), texts.begin()->end(), '\n'), 4);
}

TEST_F(PaneLayoutFile, ALayoutReadsBackAsItWasWrittenWithoutARecord)
{
    // An empty pane list is a valid layout and must survive the round trip, whereas a file without
    // the Panes key is refused.
    PaneLayout noPanes = GoodLayout();
    noPanes.paneIds.clear();
    for (const PaneLayout& layout : {GoodLayout(), noPanes}) {
        ASSERT_TRUE(Write(layout));
        const std::optional<PaneLayout> read = Read();
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, layout);
        EXPECT_EQ(LayoutText(*read), LayoutText(layout));
        EXPECT_TRUE(log->texts().empty());
    }
    const std::string text = test_util::read_file(path);
    EXPECT_NE(text.find("[NormalLayout]\r\n"), std::string::npos);
    EXPECT_NE(text.find("Version = 1\r\n"), std::string::npos);
}

TEST_F(PaneLayoutFile, AWriteReplacesTheLayoutAndKeepsTheOtherSections)
{
    // The layout's section is replaced as a whole and not key by key: Stale must go although the
    // new layout has no such key, while the section Other is left as it was.
    test_util::write_file(path, "[Other]\r\nKey = kept\r\n[NormalLayout]\r\nStale = old\r\nVersion = 1\r\n");
    ASSERT_TRUE(Write(GoodLayout()));

    ConfigParser parser;
    ASSERT_TRUE(parser.read(path));
    std::string value;
    EXPECT_TRUE(parser.get("Other", "Key", value));
    EXPECT_EQ(value, "kept");
    EXPECT_FALSE(parser.has_key("NormalLayout", "Stale"));
    EXPECT_EQ(Read(), GoodLayout());
}

TEST_F(PaneLayoutFile, ADamagedFileIsReplacedByTheNewLayout)
{
    // The length is given because the text holds a NUL: 27 characters, the NUL and a line end make
    // 30. Without it the string would stop before the NUL and the damage would be lost.
    test_util::write_file(path, std::string("[NormalLayout]\r\nVersion = 1\0\r\n", 30));
    ASSERT_TRUE(Write(GoodLayout()));
    EXPECT_EQ(Read(), GoodLayout());
}

TEST_F(PaneLayoutFile, ALayoutThatWouldNotReadBackIsNotWrittenAndTheOldFileStays)
{
    const std::string old = GoodFileText();
    // Reading refuses these same things, so the write has to refuse them first; otherwise it would
    // replace a good file with one that gives no layout.
    const std::vector<std::pair<std::string, std::function<void(PaneLayout&)>>> cases = {
        {"version 2", [](PaneLayout& l) { l.version = 2; }},
        {"pane id 0", [](PaneLayout& l) { l.paneIds.push_back(0); }},
        {"pane id -59433", [](PaneLayout& l) { l.paneIds.push_back(-59433); }},
        {"pane id 59435 twice", [](PaneLayout& l) { l.paneIds.push_back(59435); }},
        {"no window state", [](PaneLayout& l) { l.state.clear(); }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        PaneLayout layout = GoodLayout();
        change(layout);
        EXPECT_FALSE(Write(layout));
        ExpectOneRecordNamingTheFile();
        EXPECT_EQ(test_util::read_file(path), old);
    }
}

TEST_F(PaneLayoutFile, AFailedWriteIsReportedAndLogged)
{
    // A plain file stands where the path needs a folder, so the write cannot succeed.
    test_util::write_file(folder / "plain", "not a folder");
    path = folder / "plain/Dispatch.wsp";
    EXPECT_FALSE(Write(GoodLayout()));
    ExpectOneRecordNamingTheFile("cannot be written");
}

TEST_F(PaneLayoutFile, AMissingFileGivesNoLayoutAndNoRecord)
{
    // First only the file is missing, then its folder too. Neither counts as an error, so neither
    // leaves a record.
    EXPECT_FALSE(Read().has_value());
    path = folder / "missing/Dispatch.wsp";
    EXPECT_FALSE(Read().has_value());
    EXPECT_TRUE(log->texts().empty());
}

struct BadFile {
    std::string name;
    std::function<std::string(const std::string& good)> text;  // made from a good file's text
    std::string why;
};

// Replaces the first occurrence only. If there is none the test fails, since the case would
// otherwise run on an undamaged text.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The value of a key in the file's text, up to its line end.
std::size_t ValueStart(const std::string& text, const std::string& key)
{
    // The 3 is the length of " = ". With Version at offset p the result is p + 7 + 3, where its 1
    // stands. The key must be in the text.
    return text.find(key + " = ") + key.size() + 3;
}

TEST_F(PaneLayoutFile, ABadFileGivesNoLayoutAndOneRecordNamingIt)
{
    const std::string ids = "Panes = 59433,59435,59436,59466,59467";
    // The cases pin down how strict a read is. A version must match as a whole, so 1x does not
    // pass for 1. Pane ids are separated by bare commas: a blank, an empty entry, a letter, a 0, a
    // repeat or a number too large for an int costs the whole layout, not just that id.
    const std::vector<BadFile> cases = {
        {"garbage", [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); }, "INI file"},
        {"empty", [](const std::string&) { return std::string(); }, "INI file"},
        {"no layout section", [](const std::string&) { return "[Other]\r\nVersion = 1\r\n"; }, "[NormalLayout]"},
        {"version 2", [](const std::string& g) { return Replace(g, "Version = 1", "Version = 2"); }, "version is 2"},
        {"version 1x", [](const std::string& g) { return Replace(g, "Version = 1", "Version = 1x"); }, "version is 1x"},
        {"cut in half", [](const std::string& g) { return g.substr(0, g.size() / 2); }, "no Version"},
        {"damaged base64",
         [](const std::string& g) {
             std::string t = g;
             // '*' is not in the base64 alphabet. A lenient decoder would skip it and return other
             // bytes, so the decoding has to be strict.
             t[ValueStart(t, "State") + 10] = '*';
             return t;
         },
         "state is damaged"},
        {"base64 short of a character",
         [](const std::string& g) { return std::string(g).erase(ValueStart(g, "State") + 10, 1); },
         "state is damaged"},
        {"base64 with bits after its end",
         [](const std::string& g) {
             // The last character before the padding carries bits that no encoder sets.
             std::string t = g;
             // The search starts at the value, so the '=' after a key is not taken for the
             // padding.
             const std::size_t pad = t.find('=', ValueStart(t, "State"));
             // With one '=' the last character has two spare low bits. B is 000001 and C is
             // 000010, so either sets one of them, and choosing between the two makes sure that
             // the character really changes.
             t[pad - 1] = t[pad - 1] == 'B' ? 'C' : 'B';
             return t;
         },
         "state is damaged"},
        {"empty state", [](const std::string& g) { return g.substr(0, ValueStart(g, "State")) + "\r\nVersion = 1\r\n"; },
         "no window state"},
        {"missing ids", [ids](const std::string& g) { return Replace(g, ids + "\r\n", ""); }, "no Panes"},
        {"id not a number", [ids](const std::string& g) { return Replace(g, ids, "Panes = 59433,x"); }, "x"},
        {"empty id", [ids](const std::string& g) { return Replace(g, ids, "Panes = 59433,,59435"); }, "59433,,59435"},
        {"blank in the ids", [ids](const std::string& g) { return Replace(g, ids, "Panes = 59433, 59435"); }, "59433"},
        {"id too large", [ids](const std::string& g) { return Replace(g, ids, "Panes = 99999999999"); }, "99999999999"},
        {"id 0", [ids](const std::string& g) { return Replace(g, ids, "Panes = 59433,0"); }, "pane id 0"},
        {"id named twice", [ids](const std::string& g) { return Replace(g, ids, "Panes = 59433,59433"); }, "twice"},
    };
    // Taken once before the loop, because each case overwrites the file.
    const std::string good = GoodFileText();
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        test_util::write_file(path, c.text(good));
        EXPECT_FALSE(Read().has_value());
        ExpectOneRecordNamingTheFile(c.why);
    }
}

TEST_F(PaneLayoutFile, AFolderInPlaceOfTheFileGivesNoLayoutAndOneRecord)
{
    // Something does exist under this name, so unlike a missing file it must leave a record.
    std::filesystem::create_directory(path);
    EXPECT_FALSE(Read().has_value());
    ExpectOneRecordNamingTheFile("not a plain file");
}

// Random files, cut files and files with one byte changed: every read ends, and gives either a
// layout that would be written as it is or nothing with its one record.
TEST_F(PaneLayoutFile, AnyFileGivesAValidLayoutOrNothingWithOneRecord)
{
    const std::string good = GoodFileText();
    std::mt19937_64 random(test_util::FuzzSeed(0x5eed9700));
    // Gives a number from 0 to n - 1. n must not be 0, because n - 1 would wrap round to the
    // largest value.
    const auto below = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    for (int i = 0; i < 300; ++i) {
        std::string text;
        switch (i % 3) {
        case 0:
            text.resize(below(300));
            for (char& c : text)
                c = static_cast<char>(below(256));
            break;
        case 1:
            // At least the last byte is cut off, and at the other end the file can come out empty.
            text = good.substr(0, below(good.size()));
            break;
        default:
            text = good;
            // The new byte can equal the old one, which leaves a good file, so a layout is an
            // allowed result too.
            text[below(text.size())] = static_cast<char>(below(256));
            break;
        }
        SCOPED_TRACE(i);
        test_util::write_file(path, text);
        const std::optional<PaneLayout> layout = Read();
        if (layout) {
            EXPECT_TRUE(log->texts().empty());
            // A layout that was read must meet the rules for writing one: the known version, a
            // state that is not empty, and ids above 0 with no repeats, which a set would drop and
            // so come out smaller.
            EXPECT_EQ(layout->version, kPaneLayoutVersion);
            EXPECT_FALSE(layout->state.isEmpty());
            EXPECT_EQ(std::set<int>(layout->paneIds.begin(), layout->paneIds.end()).size(), layout->paneIds.size());
            EXPECT_TRUE(std::all_of(layout->paneIds.begin(), layout->paneIds.end(), [](int id) { return id > 0; }));
        } else {
            ExpectOneRecordNamingTheFile();
        }
    }
}

}  // namespace

}  // namespace pane_layout_file_test
