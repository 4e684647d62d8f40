// The console's help: which page opens for a topic, the warnings when it cannot, which topic a
// window has, and the pages that come with the program.
#include "shell_fixture.h"

#include "console/shell/console_help.h"
#include "support/widgets/controlid.h"
#include "testing/scratch_folder.h"

#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <ios>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace console_help_test {

namespace {

// The two warnings as the dialog services record them. This one is for help that opens but has no
// page for the topic, the next for help that does not open at all.
const std::string kContextBox =
    "MessageBox(\"Warning!!\nThe specified context could not be found in the help file. Please contact your system "
    "administrator.\", \"\", 1)";
const std::string kFileBox =
    "MessageBox(\"Warning!!\nError opening help file. Please contact your system administrator.\", \"\", 1)";

// Takes the place of the real browser. A page is recorded even when `answer` is false, so a test
// can see what was tried as well as what was accepted.
class RecordingBrowser : public HelpBrowser {
public:
    bool Open(const QUrl& page) override
    {
        // Kept as a plain path, to compare with the paths the tests build. A URL that is not a
        // local file would give an empty string here.
        opened.push_back(page.toLocalFile().toStdString());
        return answer;
    }
    // Empties the list as it answers, so each call covers the pages asked for since the one
    // before.
    std::vector<std::string> Take() { return std::exchange(opened, {}); }

    std::vector<std::string> opened;
    bool answer = true;
};

class ConsoleHelpTest : public ::testing::Test {
protected:
    ConsoleHelpTest()
    {
        LoadHelpStrings();
        // Warnings already given and a localized help given up are remembered outside the fixture.
        // They are reset before and after each test, so that tests do not depend on their order.
        console_help_detail::reset();
        m_previous = SetHelpBrowser(&browser);
        // Neither folder exists until WriteHelp makes it, so a test that writes nothing has no
        // help to open. 1033 counts as the program's own language.
        location = {folder / "program", folder / "program/Language", 1033};
    }
    ~ConsoleHelpTest() override
    {
        // Done in the destructor's body, while `browser` still exists, so the help code is not
        // left pointing at a destroyed member.
        SetHelpBrowser(m_previous);
        console_help_detail::reset();
    }

    // A help folder with the contents page and the pages of the topics.
    std::string WriteHelp(const std::string& where, std::initializer_list<unsigned> topics = {})
    {
        std::filesystem::create_directories(where);
        // The contents page is what makes a folder count as help: without index.html it is treated
        // as not opening, even if topic pages are there.
        test_util::write_file(where + "/index.html", "<p>contents</p>");
        for (unsigned topic : topics)
            test_util::write_file(where + "/topic" + std::to_string(topic) + ".html", "<p>topic</p>");
        return where;
    }
    std::string ProgramHelp() const { return location.programFolder + "/QVS_9700_Dispatch_Console"; }
    std::string FrenchHelp() const { return location.languageFolder + "/QVS_9700_Dispatch_ConsoleFRA"; }

    test_util::ScratchFolder folder{"qvs-help"};
    // Boxes() answers the boxes shown since it was last called, so each expectation covers one
    // stage of a test.
    DialogServices dialogs;
    RecordingBrowser browser;
    HelpLocation location;

private:
    HelpBrowser* m_previous = nullptr;
};

TEST_F(ConsoleHelpTest, ATopicWithAPageOpensThatPage)
{
    WriteHelp(ProgramHelp(), {47});
    ShowHelpTopic(47, location);
    EXPECT_EQ(browser.Take(), std::vector<std::string>{ProgramHelp() + "/topic47.html"});
    EXPECT_TRUE(dialogs.Boxes().empty());
}

// The folder opens but has no page for 500 or 501. Both requests fall back to the contents, and
// the second does so without a box, although it is for another topic.
TEST_F(ConsoleHelpTest, ATopicWithoutAPageOpensTheContentsAndWarnsOncePerSession)
{
    WriteHelp(ProgramHelp(), {47});
    const std::vector<std::string> contents{ProgramHelp() + "/index.html"};

    ShowHelpTopic(500, location);
    ShowHelpTopic(501, location);
    EXPECT_EQ(browser.Take(), (std::vector<std::string>{contents[0], contents[0]}));
    EXPECT_EQ(dialogs.Boxes(), std::vector<std::string>{kContextBox});

    ResetHelpWarnings();
    ShowHelpTopic(500, location);
    EXPECT_EQ(browser.Take(), contents);
    EXPECT_EQ(dialogs.Boxes(), std::vector<std::string>{kContextBox}) << "the next session is warned again";
}

// One flag serves the three ways of asking, so three failed requests give one box.
TEST_F(ConsoleHelpTest, AHelpFolderThatDoesNotOpenWarnsOncePerSessionWhateverAsked)
{
    ShowHelpTopic(47, location);
    ShowHelpContents(location);
    ShowHelpTopics(nullptr, location);
    EXPECT_TRUE(browser.Take().empty());
    EXPECT_EQ(dialogs.Boxes(), std::vector<std::string>{kFileBox});

    // The other warning has a flag of its own.
    WriteHelp(ProgramHelp());
    // The help now opens but has no page 47, so the other warning appears although the first has
    // been used up.
    ShowHelpTopic(47, location);
    EXPECT_EQ(dialogs.Boxes(), std::vector<std::string>{kContextBox});

    ResetHelpWarnings();
    std::filesystem::remove_all(ProgramHelp());
    ShowHelpContents(location);
    EXPECT_EQ(dialogs.Boxes(), std::vector<std::string>{kFileBox});
}

// The topic's page is tried first and the contents after it. As both are refused, the warning is
// that of a help file that does not open, not that of a missing topic.
TEST_F(ConsoleHelpTest, APageTheBrowserCannotTakeCountsAsNotOpened)
{
    WriteHelp(ProgramHelp(), {47});
    browser.answer = false;
    ShowHelpTopic(47, location);
    EXPECT_EQ(browser.Take(), (std::vector<std::string>{ProgramHelp() + "/topic47.html", ProgramHelp() + "/index.html"}));
    EXPECT_EQ(dialogs.Boxes(), std::vector<std::string>{kFileBox});
}

TEST_F(ConsoleHelpTest, TheLocalizedHelpServesWhileItOpensAndIsNotTriedAgainOnceItFailed)
{
    WriteHelp(ProgramHelp(), {47});
    WriteHelp(FrenchHelp(), {47});
    // The localized folder exists as well, but it is not chosen while the language is 1033.
    EXPECT_EQ(HelpFolder(location), ProgramHelp()) << "the program's own language";

    location.language = 1036;
    ShowHelpTopic(47, location);
    EXPECT_EQ(browser.Take(), std::vector<std::string>{FrenchHelp() + "/topic47.html"});

    // Topic page 47 stays in place; losing the contents page is enough for the localized help to
    // fail.
    std::filesystem::remove(FrenchHelp() + "/index.html");
    EXPECT_EQ(HelpFolder(location), ProgramHelp());
    // The contents page is back and the folder would open again, so the next check shows that the
    // failure was remembered and not found anew.
    WriteHelp(FrenchHelp());
    EXPECT_EQ(HelpFolder(location), ProgramHelp()) << "a failed localized help stays given up";
}

// The second argument, 7, is the answer for ids without a topic, such as 0 and IDC_STATIC. Several
// ids may share a topic: 128 and 59648 both give 16.
TEST(HelpTopicTable, IdsAndRangesMapToTheirTopics)
{
    const struct {
        int id;
        unsigned topic;
    } cases[] = {
        {93, 93},     {128, 16},   {59648, 16}, {140, 105},  {141, 47},   {142, 49},    {148, 71},
        {158, 35},    {196, 80},   {998, 107},  {1005, 108}, {1006, 106}, {1015, 18},   {59431, 18},
        {1303, 7},    {1304, 1},   {1308, 1},   {1309, 7},   {1310, 7},   {1311, 1},    {1313, 1},
        {1314, 7},    {59430, 1},  {59393, 91}, {59428, 89}, {0, 7},      {IDC_STATIC, 7},
    };
    for (const auto& each : cases)
        EXPECT_EQ(HelpTopicOfId(each.id, 7), each.topic) << each.id;
}

// A chain of nested windows under a fresh top window, each with the id given (IDC_STATIC: none);
// answers the innermost.
QWidget* Chain(QWidget& top, std::initializer_list<int> ids)
{
    QWidget* window = &top;
    for (int id : ids) {
        // Each window is the child of the one before, so `top` owns the whole chain and deletes it
        // when it goes out of scope.
        window = new QWidget(window);
        SetControlId(*window, id);
    }
    return window;
}

// In {59648, 59428, 5000} the innermost id 5000 has no topic, so the search goes outwards and
// stops at 59428 with 89, before 59648 and its 16. Ids 140 and 59431 have topics as the window
// itself but lend them to no child, so {140, 5000} finds none and F1 falls back to 188.
TEST(HelpTopicOfWindowTest, OwnIdFirstThenTheFirstAncestorThatOwnsATopic)
{
    const struct {
        std::initializer_list<int> chain;
        std::optional<unsigned> topic;
        unsigned f1Topic;
    } cases[] = {
        {{141}, 47u, 47},
        {{59430, IDC_STATIC}, 1u, 1},
        {{59430, 1200, 1201}, 1u, 1},
        {{59648, 59428, 5000}, 89u, 89},         // the nearest owner
        {{59648, 1015}, 18u, 18},                // own id before the view's
        {{59648, 140}, 105u, 105},
        {{140, 5000}, std::nullopt, 188},        // a dialog's topic does not cover its controls
        {{59431, 5000}, std::nullopt, 188},      // nor does the page history pane's
        {{5000, 5001}, std::nullopt, 188},
    };
    for (const auto& each : cases) {
        QWidget top;
        const QWidget* window = Chain(top, each.chain);
        EXPECT_EQ(HelpTopicOfWindow(window), each.topic) << *each.chain.begin();
        EXPECT_EQ(HelpInfoTopic(window), each.f1Topic) << *each.chain.begin();
    }
    EXPECT_EQ(HelpTopicOfWindow(nullptr), std::nullopt);
    EXPECT_EQ(HelpInfoTopic(nullptr), kDefaultHelpTopic);
}

// Window 1200 takes topic 1 from its parent 59430. Window 5000 finds no topic, and here that leads
// to the contents, where F1 would open the default topic.
TEST_F(ConsoleHelpTest, HelpTopicsOpensTheFocusedWindowsTopicElseTheContents)
{
    WriteHelp(ProgramHelp(), {1});
    QWidget top;
    ShowHelpTopics(Chain(top, {59430, 1200}), location);
    ShowHelpTopics(Chain(top, {5000}), location);
    EXPECT_EQ(browser.Take(), (std::vector<std::string>{ProgramHelp() + "/topic1.html", ProgramHelp() + "/index.html"}));
    EXPECT_TRUE(dialogs.Boxes().empty()) << "showing only the contents is no failure";
}

// The flag is the Shift key. The third window has a topic with a page, so the key alone explains
// why only two pages are opened.
TEST_F(ConsoleHelpTest, F1OpensTheWindowsTopicOrTheDefaultAndNothingWithShift)
{
    WriteHelp(ProgramHelp(), {1, 188});
    QWidget top;
    ShowHelpInfo(Chain(top, {59430, 1200}), false, location);
    ShowHelpInfo(Chain(top, {5000}), false, location);
    ShowHelpInfo(Chain(top, {59430}), true, location);
    EXPECT_EQ(browser.Take(), (std::vector<std::string>{ProgramHelp() + "/topic1.html", ProgramHelp() + "/topic188.html"}));
}

TEST(WinHelpTopicTest, RequestsOfTheFrameworkMapToTopics)
{
    using enum FloatingHelpWindow;
    // With a floating pane, 0x40000 to 0x4FFFF give the pane's own topic: 0x4E800 over PageHistory
    // is 18. Elsewhere the low word is looked up as an id: 0x1008C has 0x8C, which is 140, and
    // gives 105 whatever the pane. An id not in the table, as in 0x12345, gives 188.
    const struct {
        std::uint32_t data;
        unsigned command;
        FloatingHelpWindow floating;
        unsigned topic;
    } cases[] = {
        {0, 0, None, 0},
        {0, 0, ActivityLog, 0},
        {386, 1, None, 0},
        {0x20182, 3, None, 0},          // low word 386
        {386, 0, None, 188},            // only with a command
        {0x40000, 1, ActivityLog, 1},
        {0x4FFFF, 1, DockedBar, 89},
        {0x4E800, 1, PageHistory, 18},
        {0x50000, 1, ActivityLog, 188}, // past the non-client band
        {0x4008D, 1, None, 47},         // non-client without a floating pane: the table
        {0x20080, 1, None, 16},
        {0x1008C, 1, PageHistory, 105},
        {0x12345, 1, None, 188},
    };
    for (const auto& each : cases)
        EXPECT_EQ(WinHelpTopic(each.data, each.command, each.floating), each.topic) << std::hex << each.data;
}

// Every topic the program asks for has a page in the help that is built beside the program.
TEST(ProgramHelpPages, EveryTopicAskedForHasAPage)
{
    const std::filesystem::path help = std::filesystem::path(QVS9700_PROGRAM).parent_path() / "QVS_9700_Dispatch_Console";
    EXPECT_TRUE(std::filesystem::is_regular_file(help / "index.html"));
    // The list is written out by hand, so a topic that the program newly asks for must be added
    // here to have its page checked.
    const unsigned topics[] = {0,  1,  16, 18, 19, 21, 23, 24, 30, 33, 35, 46, 47,  49,  59,  60,  61,  62,  63,  70, 71, 73,
                               74, 75, 76, 77, 79, 80, 83, 88, 89, 91, 93, 95, 97, 99, 101, 103, 105, 106, 107, 108, 188};
    for (unsigned topic : topics)
        EXPECT_TRUE(std::filesystem::is_regular_file(help / ("topic" + std::to_string(topic) + ".html"))) << topic;
}

}  // namespace

}  // namespace console_help_test
