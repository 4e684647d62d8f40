// The old bar layouts of the workspace file turned into the window's panes: docked rows, floating
// and hidden bars, the renamed miscellaneous page, and the files that are not converted.
#include "console/services/console_services.h"
#include "console/shell/docking_pane_manager.h"
#include "console/shell/ini2xtreme_converter.h"
#include "console/shell/pane_layout_file.h"
#include "console/shell/shell_strings.h"
#include "console/testing/recording_services.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace ini2xtreme_converter_test {

namespace {

// Writes old workspace text into a scratch folder, runs the converter on it and checks where the
// panes ended up, how pages were renamed and which layout file was left. The fixture is also the
// converter's host: through it the converter reaches the window, the pane manager and the panes by
// id. A test calls WriteWorkspace, then Convert, which also captures the window's state for
// comparison with the saved file. Pages are small objects that hold a name, owned by the fixture
// and passed to the converter as a map from id to page. KeepOnWorkArea is tested apart, with plain
// rectangles.
class NamedPage : public ResourcePageService {
public:
    explicit NamedPage(std::string name) : m_name(std::move(name)) {}
    void SetName(const std::string& name) override { m_name = name; }
    std::string GetName() const override { return m_name; }

private:
    std::string m_name;
};

class ConverterTest : public ::testing::Test, public WorkspaceConversionHost {
protected:
    ConverterTest()
    {
        LoadShellStrings();
        // Message boxes go to the recording shell, where Boxes can find them, instead of waiting
        // on the screen.
        ConsoleServices::SetShell(&shell);
        frame.setCentralWidget(new QWidget);
        frame.resize(900, 700);
        for (const int id : {59433, 59435, 59436})
            Add(id, xdocking::PaneKindLogWindow);
        AddPage(59466, "Miscellaneous Window");
        // This name and the next are taken on purpose, so a page renamed to the short form has to
        // go on to the first free number, 01.
        AddPage(59467, "Misc. Window");
        AddPage(59468, "Misc. Window00");
        // The window is shown and its events are run so that the docks have real geometry to
        // compare.
        frame.show();
        QApplication::processEvents();
    }
    // Runs before the members are destroyed, so ConsoleServices is not left with a pointer to a
    // shell that is gone.
    ~ConverterTest() override { ConsoleServices::SetShell(nullptr); }

    QMainWindow& Frame() override { return frame; }
    xdocking::CDockingPaneManager& Panes() override { return manager; }
    QDockWidget* PaneFor(std::uint32_t id) override { return manager.FindPane(static_cast<int>(id)); }
    // Just counts the calls, as the fixture's pages got their panes in AddPage.
    void GivePagesPanes() override { ++pagesGivenPanes; }

    void Add(int id, int kind)
    {
        // Panes start in the top area, so one found at the left or floating afterwards was moved
        // by the conversion.
        QDockWidget* dock = manager.CreatePane(id, QString("Pane %1").arg(id), Qt::TopDockWidgetArea, kind);
        dock->setWidget(new QWidget);
    }
    void AddPage(std::uint32_t id, const std::string& name)
    {
        // The store owns the page and the map holds a plain pointer to it. Since each page is
        // allocated by itself, growth of the vector leaves these pointers valid.
        pageStore.push_back(std::make_unique<NamedPage>(name));
        pages[id] = pageStore.back().get();
        Add(static_cast<int>(id), xdocking::PaneKindResourcePage);
    }

    std::string Layout() const { return folder / "Day.wsp"; }
    void WriteWorkspace(const std::string& text) { test_util::write_file(folder / "QVS9700Workspace.INI", text); }
    bool Convert()
    {
        // A new converter for each call, so a second Convert can learn of the first only through
        // the files and the window.
        Ini2XtremeConverter converter(*this);
        const bool converted = converter.ConvertWorkspace(Layout(), pages);
        // Captured before events run, because later layout work or a pane shown by the test may
        // alter the state that the saved file is compared with.
        stateAtConversion = frame.saveState(kPaneLayoutVersion);
        QApplication::processEvents();
        return converted;
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> boxes;
        for (const std::string& call : calls.Calls())
            if (call.rfind("MessageBox(", 0) == 0)
                boxes.push_back(call);
        return boxes;
    }

    CallLog calls;
    RecordingConsoleShell shell{calls};
    test_util::ScratchFolder folder;
    QMainWindow frame;
    // Built after the window it manages and destroyed before it; the shell likewise follows the
    // call log it writes to.
    xdocking::CDockingPaneManager manager{frame};
    std::vector<std::unique_ptr<NamedPage>> pageStore;
    PanePageMap pages;
    int pagesGivenPanes = 0;
    QByteArray stateAtConversion;
};

// A bar section with every key the converter needs.
std::string Bar(int index, unsigned id, unsigned style, bool visible, const std::string& extra = {})
{
    // The style is written in decimal, so 0x2000 becomes "Style = 8192". The extra text lands in
    // the same section, and has to end with a line break because the next section follows
    // directly.
    return "[Day.cfg.V2-Bar" + std::to_string(index) + "]\nBarID = " + std::to_string(id) +
           "\nStyle = " + std::to_string(style) + "\nVisible = " + (visible ? "1" : "0") +
           "\nMRUHorzDockCX = 400\nMRUHorzDockCY = 120\nMRUVertDockCX = 220\nMRUVertDockCY = 300\nWindowName = W" +
           std::to_string(id) + "\n" + extra;
}

// The top dock bar lists the tool bar, then a row of the activity log and the page history
// (hidden); the left dock bar lists the miscellaneous page; a floating frame lists page 59467,
// saved far off the screen.
std::string OldLayout()
{
    // Bars in the summary counts the sections Bar0 to Bar6, while in a dock bar's own section it
    // counts the Bar#n entries. An entry of 0 ends a row, so the first dock bar holds two rows.
    // 125003 is 59467 + 65536, a bar id with the floating mark.
    return "[Day.cfg.V2-Summary]\nBars = 7\n" +
           Bar(0, 59419, 0x2000, true, "Bars = 4\nBar#0 = 59428\nBar#1 = 0\nBar#2 = 59430\nBar#3 = 59431\n") +
           Bar(1, 59420, 0x1000, true, "Bars = 1\nBar#0 = 59429\n") +
           Bar(2, 59428, 0x2000, true) + Bar(3, 59430, 0x2000, true) + Bar(4, 59431, 0x2000, false) +
           Bar(5, 59429, 0x1000, true) +
           Bar(6, 59467, 0x2001, true,
               "Bars = 1\nBar#0 = 125003\nFloating = 1\nMRUFloatXPos = 9000\nMRUFloatYPos = -50\n"
               "MRUFloatCX = 200\nMRUFloatCY = 150\n");
}

TEST_F(ConverterTest, OldBarLayoutBecomesThePanesAndTheLayoutFile)
{
    WriteWorkspace(OldLayout());
    ASSERT_TRUE(Convert());

    EXPECT_EQ(frame.dockWidgetArea(manager.FindPane(59433)), Qt::TopDockWidgetArea);
    EXPECT_EQ(frame.dockWidgetArea(manager.FindPane(59435)), Qt::TopDockWidgetArea);
    // The page history continues the activity log's row: to its right.
    QDockWidget* log = manager.FindPane(59435);
    QDockWidget* history = manager.FindPane(59436);
    EXPECT_TRUE(xdocking::CDockingPaneManager::IsClosed(*history));
    // A closed dock has no useful geometry, so the history is shown before its place is compared
    // with the log's.
    history->show();
    QApplication::processEvents();
    EXPECT_EQ(history->geometry().top(), log->geometry().top());
    EXPECT_GT(history->geometry().left(), log->geometry().left());
    // The miscellaneous page (bar 59429) is docked at the left and renamed.
    EXPECT_EQ(frame.dockWidgetArea(manager.FindPane(59466)), Qt::LeftDockWidgetArea);
    // "Misc. Window" and "Misc. Window00" are held by the other two pages, so the number goes on
    // to 01.
    EXPECT_EQ(pages[59466]->GetName(), "Misc. Window01");
    EXPECT_EQ(pages[59467]->GetName(), "Misc. Window");
    // The floating page comes back at the right of the work area less an icon, an icon below its top.
    QDockWidget* floating = manager.FindPane(59467);
    EXPECT_TRUE(floating->isFloating());
    const int icon = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The saved point (9000, -50) is out on two sides. On a work area of 1920 by 1040 at the
    // origin, with icons of 32, it would come back as (1888, 32); the size is kept.
    EXPECT_EQ(floating->geometry().topLeft(), QPoint(area.left() + area.width() - icon, area.top() + icon));
    EXPECT_EQ(floating->geometry().size(), QSize(200, 150));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("Screen size has changed"), std::string::npos);
    EXPECT_GE(pagesGivenPanes, 1);

    // The arrangement is now the configuration's layout file, and the next load is not converted.
    const std::optional<PaneLayout> saved = ReadPaneLayout(Layout());
    ASSERT_TRUE(saved.has_value());
    // Compared with the captured state, not the present one, since showing the history has changed
    // the window in the meantime.
    EXPECT_EQ(saved->state, stateAtConversion);
    EXPECT_FALSE(Convert());
}

TEST_F(ConverterTest, BarIdsBecomeTheWindowsPaneIdsAndStylesTheirSides)
{
    // The miscellaneous window listed as floating is the page of that name, the mark kept.
    WriteWorkspace("[Day.cfg.V2-Summary]\nBars = 3\n" +
                   Bar(0, 59419, 0x2000, true,
                       "Bars = 6\nBar#0 = 59428\nBar#1 = 124965\nBar#2 = 59430\nBar#3 = 59431\nBar#4 = 0\nBar#5 = 59500\n") +
                   Bar(1, 59500, 0xC000, true) + Bar(2, 59429, 0x5000, true));
    // Built directly instead of through Convert, so that the bars it parsed can be looked at
    // afterwards.
    Ini2XtremeConverter converter(*this);
    converter.ConvertWorkspace(Layout(), pages);
    ASSERT_EQ(converter.Bars().size(), 3u);
    // 124965 is 59429 + 65536: the id becomes 59466 and the mark stays. The 0 that ends a row and
    // the id 59500, which has no counterpart, pass through as they are.
    EXPECT_EQ(converter.Bars()[0].row, (std::vector<std::uint32_t>{59433, 59466 | kFloatingBarMarker, 59435, 59436, 0, 59500}));
    EXPECT_EQ(converter.Bars()[1].side, 3) << "0xC000 docks at the bottom";
    EXPECT_EQ(converter.Bars()[2].id, 59466u);
    // The old layout above docks at the left with 0x1000 alone, so the added 0x4000 does not
    // change the side.
    EXPECT_EQ(converter.Bars()[2].side, 2) << "0x5000 docks at the left";
}

TEST_F(ConverterTest, BadOrMissingOldLayoutsAreNotConverted)
{
    // Each row breaks one rule and names the log record it must cause. The section without a
    // window name is spelled out because Bar writes that key itself. The missing row entry comes
    // from a count of 2 with Bar#0 alone given.
    const struct {
        const char* name;
        std::string workspace;
        const char* record;
    } cases[] = {
        {"no summary", Bar(0, 59428, 0x2000, true), "Invalid file, absent <Bars> value!"},
        {"no bar section", "[Day.cfg.V2-Summary]\nBars = 1\n", "Invalid file, absent <BarID> value!"},
        {"no window name", "[Day.cfg.V2-Summary]\nBars = 1\n[Day.cfg.V2-Bar0]\nBarID = 59428\nStyle = 8192\n"
                           "MRUHorzDockCX = 1\nMRUHorzDockCY = 1\nMRUVertDockCX = 1\nMRUVertDockCY = 1\n",
         "Invalid file, absent <WindowName> value!"},
        {"row entry missing", "[Day.cfg.V2-Summary]\nBars = 1\n" + Bar(0, 59419, 0x2000, true, "Bars = 2\nBar#0 = 59428\n"),
         "Invalid file, absent <Bar#1> value!"},
        {"row names no bar", "[Day.cfg.V2-Summary]\nBars = 1\n" + Bar(0, 59419, 0x2000, true, "Bars = 1\nBar#0 = 59430\n"),
         "which it does not hold"},
        {"too many bars", "[Day.cfg.V2-Summary]\nBars = 10000\n", "10000"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        WriteWorkspace(each.workspace);
        // Made anew for each case, so a record logged for an earlier one cannot pass for this
        // one's.
        test_util::LogCapture log;
        EXPECT_FALSE(Convert());
        EXPECT_TRUE(log.contains(each.record));
        EXPECT_FALSE(std::filesystem::exists(Layout()));
    }
}

TEST_F(ConverterTest, AConfigurationWithItsOwnLayoutFileOrNoWorkspaceIsNotConverted)
{
    EXPECT_FALSE(Convert());
    WriteWorkspace(OldLayout());
    // The text is no pane arrangement, yet the file's presence is enough to stop the conversion,
    // and its bytes must stay as they are.
    test_util::write_file(Layout(), "its own");
    const QByteArray before = frame.saveState();
    EXPECT_FALSE(Convert());
    EXPECT_EQ(frame.saveState(), before);
    EXPECT_EQ(test_util::read_file(Layout()), "its own");
    EXPECT_EQ(pages[59466]->GetName(), "Miscellaneous Window");
}

TEST_F(ConverterTest, StatusBarEndsARowAndSidesOutOfOrderAreNotPlaced)
{
    // The status bar ends the tool bar's row, so the activity log starts a row of its own below
    // it; a left bar then follows and a top bar after it is refused.
    WriteWorkspace("[Day.cfg.V2-Summary]\nBars = 7\n" +
                   Bar(0, 59419, 0x2000, true, "Bars = 3\nBar#0 = 59428\nBar#1 = 59393\nBar#2 = 59430\n") +
                   Bar(1, 59420, 0x1000, true, "Bars = 1\nBar#0 = 59466\n") +
                   Bar(2, 59423, 0x2000, true, "Bars = 1\nBar#0 = 59431\n") + Bar(3, 59428, 0x2000, true) +
                   Bar(4, 59430, 0x2000, true) + Bar(5, 59466, 0x1000, true) + Bar(6, 59431, 0x2000, true));
    test_util::LogCapture log;
    // The refused bar is logged and left out, but the conversion as a whole still succeeds.
    ASSERT_TRUE(Convert());
    EXPECT_TRUE(log.contains("Invalid previous docking direction for top docking"));
    QDockWidget* bar = manager.FindPane(59433);
    QDockWidget* log59435 = manager.FindPane(59435);
    EXPECT_EQ(frame.dockWidgetArea(log59435), Qt::TopDockWidgetArea);
    EXPECT_GT(log59435->geometry().top(), bar->geometry().top());
    EXPECT_EQ(frame.dockWidgetArea(manager.FindPane(59466)), Qt::LeftDockWidgetArea);
    // The refused page history stays in the row it had, above the rows the conversion made.
    EXPECT_LT(manager.FindPane(59436)->geometry().top(), bar->geometry().top());
}

TEST(KeepOnWorkArea, PointsStayAnIconInsideTheWorkArea)
{
    const QRect area(0, 0, 1920, 1040);
    const QSize icon(32, 32);
    // With this area and icon, x is held to 0 through 1888 and y to 32 through 1008, so the top
    // keeps an icon's distance and the left edge does not. The last two rows test the corner
    // itself and one step beyond it.
    const struct {
        QPoint in;
        QPoint out;
    } cases[] = {
        {{100, 100}, {100, 100}},  {{9000, -50}, {1888, 32}}, {{-400, 5000}, {0, 1008}},
        {{1888, 32}, {1888, 32}},  {{1889, 31}, {1888, 32}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(KeepOnWorkArea(each.in, area, icon), each.out) << each.in.x() << "," << each.in.y();
}

TEST_F(ConverterTest, AnyWorkspaceFileConvertsOrLeavesTheLayoutFileAlone)
{
    // A fixed seed gives the same texts on each run, so a failing round can be repeated.
    std::mt19937 random(38);
    const std::string whole = OldLayout();
    for (int round = 0; round < 150; ++round) {
        // The added 1 lets the cut fall after the last character, so the text can also stay whole.
        std::string text = whole.substr(0, random() % (whole.size() + 1));
        // Up to three bytes are overwritten. An empty text is skipped, since the remainder by its
        // size would divide by zero.
        for (int flips = static_cast<int>(random() % 4); flips > 0 && !text.empty(); --flips)
            text[random() % text.size()] = static_cast<char>(random() % 256);
        // Every tenth round drops the layout and uses up to 199 random bytes instead.
        if (round % 10 == 0) {
            text.resize(random() % 200);
            for (char& c : text)
                c = static_cast<char>(random() % 256);
        }
        WriteWorkspace(text);
        // A layout file left by an earlier round would stop the next conversion before the new
        // text was tried.
        std::filesystem::remove(Layout());
        // The result and the file have to agree: true leaves a layout that can be read back, false
        // leaves no file.
        if (Convert())
            EXPECT_TRUE(ReadPaneLayout(Layout()).has_value());
        else
            EXPECT_FALSE(std::filesystem::exists(Layout()));
    }
}

}  // namespace

}  // namespace ini2xtreme_converter_test
