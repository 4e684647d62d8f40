#include "support/xmlparser.h"

#include "testing/log_capture.h"
#include "testing/scratch_folder.h"

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace xmlparser_test {

using test_util::LogCapture;
using test_util::ScratchFolder;
using test_util::read_file;
using test_util::write_file;

namespace {

struct Visit {
    int kind;
    std::string name;
    std::string value;
    std::string path;
    std::vector<std::string> attributeNames;
    std::vector<std::string> attributeValues;

    bool operator==(const Visit&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Visit& v)
{
    out << "{" << v.kind << " " << v.name << " '" << v.value << "' " << v.path;
    for (std::size_t i = 0; i < v.attributeNames.size(); ++i)
        out << " " << v.attributeNames[i] << "=" << v.attributeValues[i];
    return out << "}";
}

// Records what the cursor shows at every node; a hook decides the node's result.
class Recorder : public XMLParser {
public:
    int OnNode(pugi::xml_node node) override
    {
        visits.push_back({GetNodeKind(node), GetName(), GetValue(), GetPath(), GetAttributeNames(),
                          GetAttributeValues()});
        return hook ? hook(*this) : 1;
    }

    std::vector<Visit> visits;
    std::function<int(Recorder&)> hook;
};

constexpr const char* kDeclaration = "version=\"1.0\" encoding=\"UTF-8\"";

TEST(XMLParser, BuildSaveLoadAndWalkRoundTrip)
{
    ScratchFolder folder;
    const std::string file = folder / "speed.xml";

    XMLParser writer;
    ASSERT_TRUE(writer.CreateDomDocument());
    ASSERT_TRUE(writer.NewDocument(kDeclaration));
    ASSERT_EQ(writer.AddElement("SpeedDial"), 1);
    ASSERT_TRUE(writer.SetAttribute("Version", "2"));
    ASSERT_EQ(writer.AddElement("Entry"), 1);
    ASSERT_TRUE(writer.SetAttribute("Name", "Fire <Station> & \"Co\""));
    ASSERT_TRUE(writer.SetAttribute("Digits", "911"));
    ASSERT_TRUE(writer.SetText("Zürich 1 <main>"));
    ASSERT_TRUE(writer.GoToParent());
    ASSERT_EQ(writer.AddElement("Empty"), 1);
    ASSERT_TRUE(writer.Save(file));

    const std::string saved = read_file(file);
    EXPECT_EQ(saved.substr(0, saved.find('\n')), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

    Recorder reader;
    ASSERT_FALSE(reader.Load(file)) << "Load gives false for success";
    EXPECT_TRUE(reader.Parse());
    const std::vector<Visit> expected = {
        {1, "SpeedDial", "", "", {"Version"}, {"2"}},
        {1, "Entry", "", "<SpeedDial>", {"Name", "Digits"}, {"Fire <Station> & \"Co\"", "911"}},
        {3, "#TEXT#", "Zürich 1 <main>", "<SpeedDial><Entry>", {}, {}},
        {1, "Empty", "", "<SpeedDial>", {}, {}},
    };
    EXPECT_EQ(reader.visits, expected);
    EXPECT_EQ(reader.GetPath(), "") << "the walk leaves the path as it found it";

    // What was loaded saves to the same text again.
    const std::string again = folder / "again.xml";
    ASSERT_TRUE(reader.Save(again));
    EXPECT_EQ(read_file(again), saved);
}

// Every text and attribute value comes back from a save and a load as it was given: CR, LF, tab,
// blanks at either end, texts of blanks only, non-ASCII. The layout the save adds between
// elements reads back as nothing, and none goes into an element that holds text.
TEST(XMLParser, TextsComeBackFromASaveAsTheyWere)
{
    ScratchFolder folder;
    const std::vector<std::string> texts = {
        " ",         "   ",       "\t",       "\n",           "\r",       "\r\n",           " \t\r\n ",
        "  Pier 4 ", "Dock\rSide", "a\tb\nc", "Pier\r\r\nLock\r", "Z\xC3\xBCrich \xE2\x98\x8E", "<&>\"'",
    };
    XMLParser writer;
    ASSERT_TRUE(writer.CreateDomDocument());
    ASSERT_TRUE(writer.NewDocument(kDeclaration));
    ASSERT_EQ(writer.AddElement("List"), 1);
    for (const std::string& text : texts) {
        ASSERT_EQ(writer.AddElement("Item"), 1);
        ASSERT_TRUE(writer.SetAttribute("value", text));
        ASSERT_TRUE(writer.SetText(text));
        ASSERT_EQ(writer.AddElement("Child"), 1);
        ASSERT_TRUE(writer.GoToParent());
        ASSERT_TRUE(writer.GoToParent());
    }
    const std::string file = folder / "texts.xml";
    ASSERT_TRUE(writer.Save(file));
    const std::string saved = read_file(file);
    EXPECT_EQ(saved.find('\r'), std::string::npos) << saved;

    Recorder reader;
    ASSERT_FALSE(reader.Load(file));
    EXPECT_TRUE(reader.Parse());
    std::vector<std::string> read;
    std::vector<std::string> attributes;
    for (const Visit& visit : reader.visits) {
        if (visit.kind == 3)
            read.push_back(visit.value);
        if (visit.name == "Item")
            attributes.push_back(visit.attributeValues.at(0));
    }
    EXPECT_EQ(read, texts);
    EXPECT_EQ(attributes, texts);

    // Loaded and saved again, the file stays as it was.
    const std::string again = folder / "again.xml";
    ASSERT_TRUE(reader.Save(again));
    EXPECT_EQ(read_file(again), saved);
}

TEST(XMLParser, WalkVisitsNodesInDocumentOrder)
{
    struct Case {
        const char* what;
        const char* xml;
        std::vector<Visit> visits;
    };
    const Case cases[] = {
        {"a root holding only text is visited twice",
         "<Name>Dispatch</Name>",
         {{1, "Name", "", "", {}, {}}, {3, "#TEXT#", "Dispatch", "<Name>", {}, {}}}},
        {"every node kind; nothing outside the root",
         "<?xml version=\"1.0\"?>\n<!-- outside -->\n"
         "<r a=\"1\"><!-- note --><![CDATA[raw <b>]]><?app do?>tail</r>",
         {{1, "r", "", "", {"a"}, {"1"}},
          {1, "#comment", "", "<r>", {}, {}},
          {4, "#CDATA#", "raw <b>", "<r>", {}, {}},
          // A processing instruction leaves the cursor's texts as the node before set them.
          {7, "#CDATA#", "raw <b>", "<r>", {}, {}},
          {3, "#TEXT#", "tail", "<r>", {}, {}}}},
        {"depth first, the path holding the ancestors below the start",
         "<x><y><x><z/></x></y><w/></x>",
         {{1, "x", "", "", {}, {}},
          {1, "y", "", "<x>", {}, {}},
          {1, "x", "", "<x><y>", {}, {}},
          {1, "z", "", "<x><y><x>", {}, {}},
          {1, "w", "", "<x>", {}, {}}}},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = folder / "walk.xml";
        write_file(file, c.xml);
        Recorder reader;
        ASSERT_FALSE(reader.Load(file));
        EXPECT_TRUE(reader.Parse());
        EXPECT_EQ(reader.visits, c.visits);
    }
}

TEST(XMLParser, StopAndFailureResults)
{
    ScratchFolder folder;
    const std::string file = folder / "w.xml";
    write_file(file, "<a><b>x</b><c/><d/></a>");

    Recorder stopper;
    ASSERT_FALSE(stopper.Load(file));
    stopper.hook = [](Recorder& r) { r.StopParsing(); return 1; };
    EXPECT_FALSE(stopper.Parse());
    EXPECT_EQ(stopper.visits.size(), 1u);

    Recorder failer;
    ASSERT_FALSE(failer.Load(file));
    failer.hook = [](Recorder& r) { return r.NameIs("b") ? 0 : 1; };
    EXPECT_FALSE(failer.Parse());
    std::vector<std::string> names;
    for (const Visit& v : failer.visits)
        names.push_back(v.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "#TEXT#", "c", "d"}));

    // A new walk starts afresh: the continue flag and the results of the last one are gone.
    failer.hook = nullptr;
    EXPECT_TRUE(failer.Parse());
}

TEST(XMLParser, CursorQueriesAndMoves)
{
    ScratchFolder folder;
    const std::string file = folder / "c.xml";
    write_file(file, "<a><b Key=\"v1\" key=\"v2\"><a><b/></a></b><c/></a>");
    XMLParser cursor;
    ASSERT_FALSE(cursor.Load(file));
    EXPECT_FALSE(cursor.GoToParent()) << "no current node before a walk";
    ASSERT_TRUE(cursor.Parse());
    ASSERT_TRUE(cursor.NameIs("c")) << "a walk leaves the cursor on the last node";
    ASSERT_TRUE(cursor.GoToParent());
    EXPECT_TRUE(cursor.NameIs("a"));
    EXPECT_FALSE(cursor.GoToParent()) << "the cursor never leaves the start element";
    EXPECT_EQ(cursor.GetPath(), "");

    ASSERT_TRUE(cursor.GoToFirstChild());
    EXPECT_EQ(cursor.GetPath(), "<a>");
    EXPECT_TRUE(cursor.FindAttribute("key"));
    EXPECT_EQ(cursor.GetAttributeValue(), "v2") << "attribute names match case-sensitively";
    EXPECT_FALSE(cursor.FindAttribute("KEY"));
    EXPECT_EQ(cursor.GetAttributeValue(), "");
    ASSERT_TRUE(cursor.FindAttribute("Key"));
    ASSERT_TRUE(cursor.GoToFirstChild());
    EXPECT_EQ(cursor.GetAttributeValue(), "") << "a move forgets the found attribute";
    ASSERT_TRUE(cursor.GoToFirstChild());
    EXPECT_EQ(cursor.GetPath(), "<a><b><a>");
    EXPECT_FALSE(cursor.PathEndsWith("<a>")) << "the first occurrence of <a> does not end the path";
    EXPECT_TRUE(cursor.PathEndsWith("<b><a>"));
    EXPECT_FALSE(cursor.GoToFirstChild()) << "<b/> has no child";
    EXPECT_FALSE(cursor.GoToNextSibling());

    ASSERT_TRUE(cursor.GoToParent());
    ASSERT_TRUE(cursor.GoToParent());
    EXPECT_EQ(cursor.GetPath(), "<a>");
    ASSERT_TRUE(cursor.GoToNextSibling());
    EXPECT_TRUE(cursor.NameIs("c"));
    EXPECT_EQ(cursor.GetPath(), "<a>");
    EXPECT_FALSE(cursor.PathEndsWith("<b>"));

    EXPECT_EQ(cursor.PopPath(3), 3);
    EXPECT_EQ(cursor.GetPath(), "") << "popping past the start leaves an empty path";
}

TEST(XMLParser, BuildingRefusesWhatCannotBeBuilt)
{
    XMLParser none;
    EXPECT_EQ(none.AddElement("a"), 0) << "no document";
    EXPECT_FALSE(none.NewDocument(kDeclaration));
    EXPECT_FALSE(none.SetAttribute("a", "1"));
    EXPECT_FALSE(none.Parse());

    LogCapture log;
    XMLParser p;
    ASSERT_TRUE(p.CreateDomDocument());
    EXPECT_FALSE(p.NewDocument("version=1.0")) << "unquoted value is not a declaration";
    EXPECT_TRUE(log.contains("Invalid XML declaration [version=1.0]"));
    EXPECT_EQ(p.AddElement("1st"), 0);
    EXPECT_EQ(p.AddElement("has space"), 0);
    ASSERT_EQ(p.AddElement("root"), 1);
    EXPECT_FALSE(p.SetAttribute("bad name", "x"));
    ASSERT_TRUE(p.SetText("hello"));
    ASSERT_TRUE(p.GoToFirstChild());
    ASSERT_TRUE(p.IsTextNode());
    EXPECT_EQ(p.AddElement("child"), 0) << "a text node takes no children";
    EXPECT_FALSE(p.SetAttribute("a", "1")) << "a text node has no attributes";
    EXPECT_FALSE(p.SetText("again")) << "a text node is neither an element nor holds text children";
    EXPECT_EQ(log.texts().size(), 6u);
}

TEST(XMLParser, SetTextReplacesEveryTextChildAndCdata)
{
    ScratchFolder folder;
    const std::string file = folder / "s.xml";
    write_file(file, "<r>one<e/>two<![CDATA[c]]></r>");
    Recorder p;
    ASSERT_FALSE(p.Load(file));
    p.Parse();
    ASSERT_TRUE(p.GoToParent());
    ASSERT_TRUE(p.SetText("same"));
    // The CDATA section is not a text child: it keeps its value until it is the target.
    p.visits.clear();
    EXPECT_TRUE(p.Parse());
    std::vector<std::string> values;
    for (const Visit& v : p.visits)
        values.push_back(v.value);
    EXPECT_EQ(values, (std::vector<std::string>{"", "same", "", "same", "c"}));

    p.Parse();  // the cursor ends on the CDATA section
    ASSERT_EQ(XMLParser::GetNodeKind(p.GetCurrentNode()), 4);
    ASSERT_TRUE(p.SetText("new <cdata>"));
    const std::string out = folder / "out.xml";
    ASSERT_TRUE(p.Save(out));
    EXPECT_NE(read_file(out).find("<![CDATA[new <cdata>]]>"), std::string::npos);
}

TEST(XMLParser, BadInputFailsWithALogRecord)
{
    ScratchFolder folder;
    const std::string cases[][2] = {
        {"truncated", "<?xml version=\"1.0\"?><a><b>text"},
        {"mismatched", "<a></b>"},
        {"binary", std::string("\x00\xff\xfe\x01<a\x00>", 8)},
        {"empty", ""},
        {"two roots", "<a/><b/>"},
        {"nested too deep", [] {
             std::string deep;
             for (int i = 0; i < 100000; ++i)
                 deep += "<a>";
             for (int i = 0; i < 100000; ++i)
                 deep += "</a>";
             return deep;
         }()},
    };
    for (const auto& [name, contents] : cases) {
        SCOPED_TRACE(name);
        const std::string file = folder / (name + ".xml");
        write_file(file, contents);
        LogCapture log;
        Recorder p;
        EXPECT_TRUE(p.Load(file));
        EXPECT_TRUE(log.contains("XML load of " + file + " failed")) << ::testing::PrintToString(log.texts());
        EXPECT_FALSE(p.Parse()) << "nothing to walk";
        EXPECT_TRUE(p.visits.empty());
    }

    // The deepest nesting the programs accept still loads and walks.
    std::string deepest;
    for (int i = 0; i < 256; ++i)
        deepest += "<a>";
    for (int i = 0; i < 256; ++i)
        deepest += "</a>";
    write_file(folder / "deepest.xml", deepest);
    Recorder accepted;
    EXPECT_FALSE(accepted.Load(folder / "deepest.xml"));
    EXPECT_TRUE(accepted.Parse());
    EXPECT_EQ(accepted.visits.size(), 256u);

    for (const std::string& path : {folder / "missing.xml", folder / std::string(5000, 'n')}) {
        LogCapture log;
        XMLParser p;
        EXPECT_TRUE(p.Load(path));
        EXPECT_EQ(log.texts().size(), 1u);
    }
}

TEST(XMLParser, SaveIntoAFolderThatCannotBeWrittenFails)
{
    ScratchFolder folder;
    const std::string notAFolder = folder / "plain";
    write_file(notAFolder, "keep");
    XMLParser p;
    ASSERT_TRUE(p.CreateDomDocument());
    ASSERT_EQ(p.AddElement("r"), 1);
    LogCapture log;
    EXPECT_FALSE(p.Save(notAFolder + "/out.xml"));
    EXPECT_EQ(log.texts().size(), 1u);
    EXPECT_EQ(read_file(notAFolder), "keep");
    EXPECT_EQ(test_util::folder_entries(folder.path()), std::vector<std::string>{"plain"});

    XMLParser empty;
    EXPECT_FALSE(empty.Save(folder / "none.xml")) << "no document";
    EXPECT_FALSE(std::filesystem::exists(folder / "none.xml"));
}

// The write of the new file fails half way (the file size limit stops it even for root); the
// previous file must stay whole and no temporary file may be left behind.
TEST(XMLParserDeathTest, FailedWriteLeavesThePreviousFileWhole)
{
    ScratchFolder folder;
    const std::string file = folder / "speed.xml";
    const std::string previous = "<?xml version=\"1.0\"?>\n<SpeedDial><Entry/></SpeedDial>\n";
    write_file(file, previous);

    // Runs in the child of the death test, so the limit never touches the test process.
    auto saveUnderLimit = [&] {
        XMLParser p;
        p.CreateDomDocument();
        p.AddElement("SpeedDial");
        for (int i = 0; i < 50; ++i) {
            p.AddElement("Entry");
            p.SetAttribute("Name", std::string(40, 'n'));
            p.GoToParent();
        }
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 64;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            std::_Exit(2);
        std::_Exit(p.Save(file) ? 1 : 0);
    };
    EXPECT_EXIT(saveUnderLimit(),
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file(file), previous);
    EXPECT_EQ(test_util::folder_entries(folder.path()), std::vector<std::string>{"speed.xml"});
}

}  // namespace

}  // namespace xmlparser_test
