// The pages of the configuration file: page and docked-bar sections with their views, the pane
// ids, the pages' places, the end of reading with the main window's place and the docking layout,
// and a whole file read back to the same bytes.
#include "document_fixture.h"

#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "console/services/misc_variables.h"
#include "console/document/testing/fake_pages.h"
#include "support/codepage.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"
#include "console/testing/console_variables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace configuration_pages_test {

namespace {

using Texts = DocumentTest::Texts;
using test_util::read_file;

// A main window that writes what is posted to it among the fakes' calls.
class LoggedWindow : public platform::MessageTarget {
public:
    explicit LoggedWindow(CallLog& log) : m_log(log) {}
    bool Post(std::uint32_t id, platform::WPARAM wparam, platform::LPARAM) override
    {
        m_log.Record("Post", id, static_cast<long long>(wparam));
        return true;
    }

private:
    CallLog& m_log;
};

class ConfigurationPagesTest : public ConfigurationTest {
protected:
    FakeResourcePage& Page(std::uint32_t paneId) { return static_cast<FakeResourcePage&>(*document.FindPage(paneId)); }

    // The pane ids with their pages' names.
    std::map<std::uint32_t, std::string> Panes() const
    {
        std::map<std::uint32_t, std::string> panes;
        for (const auto& [id, page] : document.GetPaneMap())
            panes[id] = page->GetName();
        return panes;
    }

    // The lines of a page section.
    static Texts PageSection(std::uint32_t paneId, const std::string& name, int zoom, const Texts& views)
    {
        Texts lines{"[BEGIN_PAGE_1 - 1]", "PANEID " + std::to_string(paneId), name, "ZOOM " + std::to_string(zoom)};
        lines.insert(lines.end(), views.begin(), views.end());
        lines.push_back("[END PAGE]");
        return lines;
    }
};

TEST_F(ConfigurationPagesTest, PagesAreWrittenInPaneOrderWithTheirViews)
{
    Channel(4);
    Defined(KIND_TELEPHONE, 2);
    FakeResourcePage& north = static_cast<FakeResourcePage&>(*document.CreatePageWithId("North", 59468, 80));
    north.AddView(150, 4, 120, 36);
    north.AddView(175, 2, 10, 200);
    document.CreatePageWithId("South", 59466, 100);

    const Texts lines = WrittenLines();
    const auto south = std::find(lines.begin(), lines.end(), "PANEID 59466");
    ASSERT_NE(south, lines.end());
    const Texts expected = [] {
        Texts both = PageSection(59466, "South", 100, {});
        both.push_back("");
        for (const std::string& line : PageSection(59468, "North", 80, {"[DB_CHANNEL_0 - 150]", "4 120 36", "[DB_PHONE_LINE_0 - 175]", "2 10 200"}))
            both.push_back(line);
        both.push_back("");
        return both;
    }();
    EXPECT_EQ(Texts(south - 1, south - 1 + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(*(south - 2), "") << "after the summary list's step";
    EXPECT_EQ(read_file(scratch / "console.wsp"), "layout") << "the docking layout is saved beside the file";
}

TEST_F(ConfigurationPagesTest, PagesAreMadeAndDeletedWithTheirPanes)
{
    const auto names = [this] {
        Texts order;
        CMultiplePageDoc::PagePosition position = 0;
        for (ResourcePageService* page = document.GetFirstPage(position); page; page = document.GetNextPage(position))
            order.push_back(page->GetName());
        return order;
    };
    ResourcePageService* first = document.CreatePage("First", 100);
    document.CreatePage("Second", 90);

    test_util::LogCapture log;
    EXPECT_FALSE(document.DeletePage(nullptr));
    EXPECT_TRUE(log.contains("pPage != NULL"));
    FakeResourcePage stranger;
    EXPECT_FALSE(document.DeletePage(&stranger));
    EXPECT_TRUE(log.contains("pos != NULL"));
    EXPECT_EQ(names(), (Texts{"First", "Second"}));

    EXPECT_TRUE(document.DeletePage(first));
    EXPECT_EQ(Panes(), (std::map<std::uint32_t, std::string>{{59467, "Second"}}));
    document.CreatePage("Third", 100);
    EXPECT_EQ(Panes(), (std::map<std::uint32_t, std::string>{{59466, "Third"}, {59467, "Second"}}))
        << "the freed id first";
    EXPECT_EQ(names(), (Texts{"Second", "Third"})) << "a new page goes last";

    // Without a main window the shell makes no page, and nothing is added.
    services.shell.makePage = nullptr;
    EXPECT_EQ(document.CreatePage("Fourth", 100), nullptr);
    EXPECT_TRUE(log.contains("PagesList"));
    EXPECT_EQ(names(), (Texts{"Second", "Third"}));
    EXPECT_EQ(document.GetPaneMap().size(), 2u);
}

TEST_F(ConfigurationPagesTest, PaneIdsReadAreKeptWhenFree)
{
    Read({"[BEGIN_PAGE_1 - 1]", "PANEID 59470", "A", "ZOOM 90", "[END PAGE]",
          "[BEGIN_PAGE_1 - 1]", "PANEID 59466", "B", "ZOOM 100", "[END PAGE]",
          "[BEGIN_PAGE_1 - 1]", "PANEID 59470", "C", "ZOOM 100", "[END PAGE]",
          "[BEGIN_PAGE_1 - 1]", "PANEID x", "D", "ZOOM 100", "[END PAGE]"});
    EXPECT_EQ(Panes(), (std::map<std::uint32_t, std::string>{{59466, "B"}, {59467, "C"}, {59468, "D"}, {59470, "A"}}));
    EXPECT_EQ(Page(59470).GetZoom(), 90);
    EXPECT_FALSE(ConfigNeedsUpgrade_G);

    document.RemoveAllPages();
    Read({"[BEGIN_PAGE_1 - 1]", "PANEID 59433", "Shell's id", "ZOOM 100", "[END PAGE]"});
    EXPECT_EQ(Panes(), (std::map<std::uint32_t, std::string>{{59466, "Shell's id"}}));
    EXPECT_FALSE(document.FindPage(59433));
}

TEST_F(ConfigurationPagesTest, OlderPageHeadersAndTheDockedBar)
{
    Read({"[OLD_PAGE - 0]", "First", "ZOOM 75", "[END PAGE]"});
    EXPECT_EQ(Panes(), (std::map<std::uint32_t, std::string>{{59466, "First"}}));
    EXPECT_EQ(Page(59466).GetZoom(), 75);
    EXPECT_TRUE(ConfigNeedsUpgrade_G);

    document.RemoveAllPages();
    ConfigNeedsUpgrade_G = false;
    test_util::LogCapture log;
    Read({"[MISC_WINDOW - 25]", "Anything", "ZOOM 100", "[END HEADER]", "[END PAGE]",
          "[MISC_WINDOW - 25]", "Other", "ZOOM 100", "[NOT THE END]", "[END PAGE]"});
    EXPECT_EQ(Panes(), (std::map<std::uint32_t, std::string>{{59466, "Miscellaneous Window"}, {59467, "Miscellaneous Window"}}));
    EXPECT_TRUE(ConfigNeedsUpgrade_G);
    EXPECT_EQ(log.texts().size(), 1u);
    EXPECT_TRUE(log.contains("END HEADER")) << "the third line that is not the header's end";

    // With the bar its page reads the header and takes the views; without it the header is
    // passed over and the views belong to no page.
    Defined(KIND_ALARM, 3);
    const Texts withBar{"[BEGIN_TOOLBAR_0 - 50]", "NAME Bar", "ZOOM 60", "[END HEADER]", "[DB_ALARM_0 - 250]", "3 7 0",
                        "[END DOCKABLE PAGE]"};
    services.shell.dockedPageAnswer = &bar;
    Read(withBar);
    EXPECT_EQ(bar.GetName(), "ToolBar");
    EXPECT_EQ(bar.GetZoom(), 60);
    ASSERT_EQ(bar.PageObjects().size(), 1u);
    EXPECT_EQ(bar.PageObjects()[0]->GetDbIndex(), 3);

    document.RemoveAllPages();
    EXPECT_TRUE(bar.PageObjects().empty());
    services.shell.dockedPageAnswer = nullptr;
    test_util::LogCapture outside;
    Read(withBar);
    EXPECT_TRUE(outside.contains("[page]"));
    EXPECT_EQ(SysResDb_G.FindRecord(KIND_ALARM, 3)->GetViewCount(), 0);
}

TEST_F(ConfigurationPagesTest, ViewsOutsideAPageOrOfMissingRecordsLeaveNothing)
{
    Channel(1);
    Defined(KIND_FIRE_AMP_MSEL, 0);
    const Texts page = {"[BEGIN_PAGE_1 - 1]", "PANEID 59466", "P", "ZOOM 100"};
    Texts lines = page;
    for (const std::string& line : Texts{"[DB_FIRE_AMP_MSEL_0 - 1125]", "0 1 2", "[DB_CHANNEL_0 - 150]", "1 5 6",
                                         "[DB_CHANNEL_0 - 150]", "2 5 6", "[DB_CHANNEL_0 - 150]", "1 5", "[END PAGE]"})
        lines.push_back(line);
    Read(lines);
    ASSERT_EQ(Page(59466).PageObjects().size(), 1u) << "no fire amplifiers configured, channel 2 undefined, a short line";
    EXPECT_EQ(Page(59466).PageObjects()[0]->GetDbKind(), KIND_CHANNEL);
    EXPECT_EQ(SysResDb_G.FindRecord(KIND_CHANNEL, 1)->GetViewCount(), 1);
    EXPECT_EQ(SysResDb_G.FindRecord(KIND_CHANNEL, 2)->GetViewCount(), 0);

    document.RemoveAllPages();
    FireAmpEnabled_G = true;
    Read(lines);
    EXPECT_EQ(Page(59466).PageObjects().size(), 2u);
    EXPECT_EQ(SysResDb_G.FindRecord(KIND_FIRE_AMP_MSEL, 0)->GetViewCount(), 1);

    // Outside a page a view's header is logged and passed over; the summary list's line too.
    test_util::LogCapture log;
    Read({"[DB_CHANNEL_0 - 150]", "[CALL_LED_DELAY_0 - 1625]", "3"});
    EXPECT_EQ(CMiscVariables::m_iCallLedDelay, 3);
    Read({"[DB_SUMMARY_LIST_0 - 1025]", "[CALL_LED_DELAY_0 - 1625]", "4"});
    EXPECT_EQ(CMiscVariables::m_iCallLedDelay, 3);
    EXPECT_EQ(log.texts().size(), 2u);
}

TEST_F(ConfigurationPagesTest, MovingIntoTheWorkArea)
{
    const ScreenRect area{0, 40, 1920, 1080};
    struct Case {
        ScreenRect rect;
        int minimumWidth;
        int minimumHeight;
        ScreenRect moved;
    };
    const Case cases[] = {
        {{1000, 600, 1800, 1200}, 0, 0, {1000, 480, 1800, 1080}},
        {{50, -20, 2500, 1500}, 0, 0, {0, 40, 1920, 1080}},
        {{-50, -20, 300, 200}, 0, 0, {0, 40, 350, 260}},
        {{-3000, -2000, -2200, -1400}, 0, 0, {0, 40, 800, 640}},
        {{100, 100, 200, 200}, 0, 0, {100, 100, 200, 200}},
        // Never smaller than the window can be; where even that does not fit, from the top left.
        {{100, 100, 200, 200}, 600, 612, {100, 100, 700, 712}},
        {{1800, 1000, 2600, 1600}, 800, 1100, {1120, 40, 1920, 1140}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoveIntoWorkArea(c.rect, area, c.minimumWidth, c.minimumHeight), c.moved)
            << c.rect.left << " " << c.rect.top;

    EXPECT_EQ(WorkspacePath("Ops.cfg"), "Ops.wsp");
    EXPECT_EQ(WorkspacePath("dir.v2/Ops"), "dir.v2/Ops.wsp");
    EXPECT_EQ(WorkspacePath("dir/Ops.room.dmo"), "dir/Ops.room.wsp");
}

TEST_F(ConfigurationPagesTest, TheWindowGoesWhereTheFileSays)
{
    services.shell.getWorkAreaNearestAnswer = ScreenRect{0, 0, 1920, 1040};
    const auto placement = [this](const std::string& size, const std::string& state) {
        services.log.Clear();
        Read({kWarning, "", "[QVS 9700 CONSOLE]", "VERSION 001", size, state});
        Texts moves;
        for (const std::string& call : services.log.Calls()) {
            if (call.starts_with("SetMainWindowPlacement") || call.starts_with("MoveMainWindow"))
                moves.push_back(call);
        }
        return moves;
    };
    EXPECT_EQ(placement("SIZE 1000 600 1800 1200", "NORMAL"),
              Texts{"SetMainWindowPlacement(1000, 440, 1800, 1040, false, 0, 0)"});
    EXPECT_EQ(placement("SIZE 50 -20 2500 1500", "MAXIMIZED"),
              (Texts{"MoveMainWindow(0, 0, 1920, 1040)", "SetMainWindowPlacement(0, 0, 1920, 1040, true, 50, -20)"}));
    EXPECT_EQ(placement("SIZE", "NORMAL"), Texts{}) << "no rectangle read: the window stays";

    services.shell.getWorkAreaNearestAnswer = std::nullopt;
    services.shell.getMainWindowPlacementAnswer = MainWindowPlacement{};
    test_util::LogCapture log;
    EXPECT_EQ(placement("SIZE 1000 600 1800 1200", "NORMAL"),
              Texts{"SetMainWindowPlacement(1000, 600, 1800, 1200, false, 0, 0)"});
    EXPECT_TRUE(log.contains("GetMonitorInfo"));
}

TEST_F(ConfigurationPagesTest, ReadingEndsInOrder)
{
    LoggedWindow window(services.log);
    services.shell.mainWindowAnswer = &window;
    services.shell.getWorkAreaNearestAnswer = ScreenRect{0, 0, 1920, 1040};
    RecordingResourcePage recordingBar(services.log);
    services.shell.dockedPageAnswer = &recordingBar;
    link.log = &services.log;
    const std::string path = scratch / "Ops.cfg";
    WriteLines(path, {kWarning, "", "[QVS 9700 CONSOLE]", "VERSION 001", "SIZE 0 0 800 600", "NORMAL",
                      "[BEGIN_PAGE_1 - 1]", "PANEID 59466", "P", "ZOOM 100", "[END PAGE]"});
    test_util::write_file(scratch / "Ops.wsp", "saved layout");
    LayoutReconfigMode_G = true;
    services.log.Clear();
    ReadFile(path);

    Texts ending;
    for (const std::string& call : services.log.Calls()) {
        if (call != "DockedPage()" && call != "MainWindow()" && !call.starts_with("Get"))
            ending.push_back(call);
    }
    EXPECT_EQ(Texts(ending.end() - 12, ending.end()),
              (Texts{"SetBackgroundColor(16711680)", "RepaintMainWindow()", "RemoveDisabledRecordViews()",
                     "RepaintDockedObjects()", "RecalcDockedBarSize()", "ArrangeDockedObjects()", "UpdatePaneTabIcons()",
                     "SetMainWindowPlacement(0, 0, 800, 600, false, 0, 0)", "LoadPaneLayout(\"" + scratch / "Ops.wsp" + "\")",
                     "Post(6, 2)", "SetPanesUnlocked(true)", "Msg(64)"}));
    EXPECT_EQ(Page(59466).backgroundColour, 16711680u);
    EXPECT_EQ(services.shell.loadedLayout, "saved layout");

    document.RemoveAllPages();
    std::filesystem::remove(scratch / "Ops.wsp");
    ReadFile(path);
    EXPECT_EQ(services.shell.loadedLayout, "default");
}

// A file with channels, a summary list, pages with every form of view line, the bar and every
// setting comes back to the same bytes, whatever encoding its lines were read in.
TEST_F(ConfigurationPagesTest, AWholeFileReadsBackToTheSameBytes)
{
    BuildFullConfiguration();
    const std::string original = Written();
    const Texts lines = Lines(original.substr(2));
    ASSERT_GT(lines.size(), 150u);

    const auto readBack = [&](const std::string& bytes) {
        document.RemoveAllPages();
        ResetConsoleVariables();
        document.SetDefaultSettings();
        SummaryListRecord().RemoveAllChannels();
        EnabledChannel(3).m_volume = 0;
        const std::string path = scratch / "input.cfg";
        test_util::write_file(path, bytes);
        ReadFile(path);
        return Written();
    };
    EXPECT_EQ(readBack(original), original);

    std::string eightBit;
    std::string bigEndian = "\xFE\xFF";
    for (const std::string& line : lines) {
        std::string cp1252;
        ASSERT_TRUE(utf8_to_cp1252(line, cp1252));
        eightBit += cp1252 + "\r\n";
        for (char16_t unit : utf8_to_utf16(line + "\r\n")) {
            bigEndian += static_cast<char>(unit >> 8);
            bigEndian += static_cast<char>(unit & 0xFF);
        }
    }
    EXPECT_EQ(readBack(eightBit), original);
    EXPECT_EQ(readBack(bigEndian), original);
    EXPECT_EQ(ViewCounts(), ViewsBound());
    EXPECT_EQ(ViewsBound(), (std::map<std::pair<int, int>, int>{{{KIND_CHANNEL, 3}, 1},
                                                                {{KIND_CHANNEL, 120}, 1},
                                                                {{KIND_TELEPHONE, 71}, 1},
                                                                {{KIND_SUMMARY_LIST, 0}, 1},
                                                                {{KIND_RECEIVER_LIST, 0}, 1},
                                                                {{KIND_ALARM, 0}, 1}}));
}

}  // namespace

TEST_F(ConfigurationPagesTest, PagesChangePlacesAndKeepTheirPanes)
{
    ResourcePageService* a = document.CreatePage("A", 100);
    ResourcePageService* b = document.CreatePage("B", 100);
    ResourcePageService* c = document.CreatePage("C", 100);
    using Names = std::vector<std::string>;
    const auto order = [this] { return PageNames(document); };

    EXPECT_TRUE(document.SwapPages(0, 2));
    EXPECT_EQ(order(), (Names{"C", "B", "A"}));
    EXPECT_EQ(document.PageIndex(a), 2u);
    EXPECT_FALSE(document.SwapPages(1, 3));
    EXPECT_TRUE(document.MovePage(a, 0));
    EXPECT_EQ(order(), (Names{"A", "C", "B"}));
    EXPECT_TRUE(document.MovePage(c, 99));
    EXPECT_EQ(order(), (Names{"A", "B", "C"}));

    FakeResourcePage foreign;
    EXPECT_EQ(document.PageIndex(&foreign), std::nullopt);
    EXPECT_FALSE(document.MovePage(&foreign, 0));
    EXPECT_EQ(order(), (Names{"A", "B", "C"}));
    EXPECT_EQ(Panes(), (std::map<std::uint32_t, std::string>{{59466, "A"}, {59467, "B"}, {59468, "C"}}));
    EXPECT_EQ(document.FindPage(59467), b);
}

}  // namespace configuration_pages_test
