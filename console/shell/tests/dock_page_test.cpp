// The dockable bars: the sizes a docklet keeps for each state of its pane and its notices to the
// main window; the docked object bar's arrangement of its objects, its sizes, and its page's
// header in the configuration file.
#include "console/shell/dock_bar_geometry.h"
#include "console/shell/dock_page.h"
#include "console/shell/docklet.h"
#include "console/shell/main_frame.h"
#include "console/shell/metafile_button.h"
#include "console/shell/page_object.h"
#include "console/shell/resource_page.h"
#include "console/shell/size_info.h"
#include "console/testing/recording_services.h"
#include "platform/message_target.h"
#include "support/stdiofileex.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/screenshot.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dock_page_test {

namespace {

// A page object of a fixed size in pixels that writes one line naming its size.
class Block : public PageObject {
public:
    Block(SizeInfo* sizeInfo, int width, int height) : PageObject(sizeInfo) { resize(width, height); }
    void RecalcLayout() override { ++layouts; }
    void WriteToConfig(CStdioFileEx& file) override
    {
        file.WriteString("BLOCK " + std::to_string(width()) + " " + std::to_string(height()) + "\n");
    }
    int layouts = 0;
};

class DockTest : public ::testing::Test {
protected:
    DockTest()
    {
        LoadDockPageStrings();
        services.shell.mainWindowAnswer = &mainWindow;
    }

    // The message numbers and wparams posted to the main window so far.
    std::vector<std::pair<std::uint32_t, platform::WPARAM>> TakePosts()
    {
        std::vector<std::pair<std::uint32_t, platform::WPARAM>> posts;
        while (const auto message = mainWindow.Take())
            posts.emplace_back(message->id, message->wparam);
        return posts;
    }

    RecordingServices services;
    platform::QueueMessageTarget mainWindow;
    // A millimetre is a pixel at zoom 100.
    SizeInfo sizeInfo{QSize(100, 100), QSize(100, 100)};
};

class DockBarTest : public DockTest {
protected:
    DockBarTest() { pane.setWidget(bar); }

    // Objects of these sizes put on the bar one after another, then packed.
    std::vector<Block*> Fill(bool horizontal, const std::vector<QSize>& sizes)
    {
        bar->SetOrientation(horizontal);
        std::vector<Block*> blocks;
        int far = 1000;
        for (const QSize& size : sizes) {
            blocks.push_back(Add(size, {far, far}));
            far += 100;
        }
        bar->ArrangeObjects();
        return blocks;
    }
    Block* Add(QSize size, QPoint at)
    {
        auto block = std::make_unique<Block>(&sizeInfo, size.width(), size.height());
        Block* added = block.get();
        bar->AddObject(std::move(block), at);
        return added;
    }
    // The coordinate along the bar of every object, in list order.
    std::vector<int> Along() const
    {
        std::vector<int> along;
        for (PageObjectView* view : bar->GetPage()->PageObjects()) {
            int x = 0;
            int y = 0;
            view->GetPosition(x, y);
            along.push_back(bar->IsHorizontal() ? x : y);
            EXPECT_EQ(bar->IsHorizontal() ? y : x, 0);
        }
        return along;
    }
    std::vector<PageObjectView*> Order(const std::vector<Block*>& blocks) const
    {
        return {blocks.begin(), blocks.end()};
    }

    QDockWidget pane;
    CDockPageObjToolBar* bar = new CDockPageObjToolBar(&sizeInfo, 7);
};

TEST_F(DockBarTest, ADroppedObjectGoesBetweenTheObjectsItCovers)
{
    // A vertical bar of 20, 40 and 20 high; an object 30 high dropped at 50 lands over the second
    // and goes after it, and the third moves along by the part that covered the second.
    std::vector<Block*> blocks = Fill(false, {{32, 20}, {32, 40}, {32, 20}});
    EXPECT_EQ(Along(), (std::vector<int>{0, 20, 60}));
    Block* dropped = Add({32, 30}, {7, 50});
    EXPECT_EQ(bar->GetPage()->PageObjects(), Order({blocks[0], blocks[1], dropped, blocks[2]}));
    EXPECT_EQ(Along(), (std::vector<int>{0, 20, 60, 70}));
    bar->ArrangeObjects();
    EXPECT_EQ(Along(), (std::vector<int>{0, 20, 60, 90}));

    // Moving an object already on the bar: the last one dropped over the first two goes between
    // them, and everything from there on moves by the first one's height.
    bar->InsertAt(blocks[2], 0, 10);
    EXPECT_EQ(bar->GetPage()->PageObjects(), Order({blocks[0], blocks[2], blocks[1], dropped}));
    bar->ArrangeObjects();
    EXPECT_EQ(Along(), (std::vector<int>{0, 20, 40, 80}));
}

TEST_F(DockBarTest, DropsOnAHorizontalBar)
{
    // Halfway over the second of three buttons 32 wide: after the second, the third moves on by
    // the second's width.
    std::vector<Block*> blocks = Fill(true, {{32, 30}, {32, 30}, {32, 30}});
    Block* dropped = Add({32, 30}, {48, 12});
    EXPECT_EQ(bar->GetPage()->PageObjects(), Order({blocks[0], blocks[1], dropped, blocks[2]}));
    EXPECT_EQ(Along(), (std::vector<int>{0, 32, 64, 96}));

    // Beyond the last one it stays where it was put, after the one before it; negative
    // coordinates and anything across the bar are dropped.
    bar->InsertAt(blocks[0], 200, -5);
    EXPECT_EQ(bar->GetPage()->PageObjects(), Order({blocks[1], dropped, blocks[2], blocks[0]}));
    EXPECT_EQ(Along(), (std::vector<int>{32, 64, 96, 200}));
    bar->InsertAt(blocks[0], -40, 3);
    EXPECT_EQ(bar->GetPage()->PageObjects(), Order({blocks[0], blocks[1], dropped, blocks[2]}));
    EXPECT_EQ(Along(), (std::vector<int>{0, 32, 64, 96}));
}

TEST_F(DockBarTest, RemovingAnObjectClosesTheGapButNeverShrinksTheBar)
{
    std::vector<Block*> blocks = Fill(false, {{32, 20}, {50, 40}, {32, 20}});
    const QSize frame = bar->FrameSize();
    EXPECT_EQ(bar->WidestObject(), 50);
    EXPECT_EQ(bar->StoredSize(CslCmn::Docklet::DockState::Vertical).width(), 50 + frame.width());
    TakePosts();

    std::unique_ptr<PageObjectView> removed = bar->RemoveObject(blocks[1]);
    EXPECT_EQ(removed.get(), blocks[1]);
    EXPECT_EQ(Along(), (std::vector<int>{0, 20}));
    EXPECT_EQ(bar->WidestObject(), 50);
    EXPECT_EQ(bar->StoredSize(CslCmn::Docklet::DockState::Vertical).width(), 50 + frame.width());
    EXPECT_EQ(TakePosts(), (std::vector<std::pair<std::uint32_t, platform::WPARAM>>{
                               {WM_USER_DOCKING_WINDOW_SIZEDORMOVED, 0}}));

    // An object that is not on the bar is refused.
    test_util::LogCapture log;
    EXPECT_EQ(bar->RemoveObject(removed.get()), nullptr);
    EXPECT_TRUE(log.contains("GetPage()->RemovePageObjectFromList(pPageObj)"));
    EXPECT_EQ(Along(), (std::vector<int>{0, 20}));
}

TEST_F(DockBarTest, TurningTheBarKeepsTheGapsBetweenObjects)
{
    // A row at 0, 50 and 74 turned vertical; a column at 0, 20 and 70 turned horizontal.
    struct Case {
        bool from;
        std::vector<QSize> sizes;
        std::vector<int> at;
        std::vector<int> turned;
    };
    const Case cases[] = {
        {true, {{40, 30}, {24, 30}, {32, 30}}, {0, 50, 74}, {0, 40, 70}},
        {false, {{32, 20}, {32, 40}, {32, 20}}, {0, 20, 70}, {0, 32, 74}},
    };
    for (const Case& c : cases) {
        bar->GetPage()->DeleteAllPageObjects();
        bar->SetOrientation(c.from);
        for (std::size_t i = 0; i < c.sizes.size(); ++i)
            Add(c.sizes[i], c.from ? QPoint(c.at[i], 0) : QPoint(0, c.at[i]));
        EXPECT_EQ(Along(), c.at);
        bar->SetOrientation(!c.from);
        EXPECT_EQ(Along(), c.turned) << c.from;
        // Objects already on the axis stay.
        bar->OnObjectsChanged();
        EXPECT_EQ(Along(), c.turned) << c.from;
    }
}

TEST_F(DockBarTest, TheBarIsAsThickAsItsLargestObject)
{
    using State = CslCmn::Docklet::DockState;
    EXPECT_EQ(bar->StoredSize(State::Horizontal), QSize(300, 35));
    EXPECT_EQ(bar->StoredSize(State::Vertical), QSize(35, 300));
    EXPECT_EQ(bar->StoredSize(State::Floating), QSize(300, 35));
    const QSize frame = bar->FrameSize();

    // A taller object grows the heights across a horizontal bar; a smaller one changes nothing.
    Block* tall = Add({20, 48}, {0, 0});
    Add({30, 10}, {100, 0});
    EXPECT_EQ(bar->TallestObject(), 48);
    EXPECT_EQ(bar->WidestObject(), 35);
    EXPECT_EQ(bar->StoredSize(State::Horizontal), QSize(300, 48 + frame.height()));
    EXPECT_EQ(bar->StoredSize(State::Floating), QSize(300, 49));
    EXPECT_EQ(bar->StoredSize(State::Vertical), QSize(35, 300));
    bar->RemoveObject(tall);
    EXPECT_EQ(bar->TallestObject(), 48);

    // Recomputed from the objects left (at least 5), or from the base cell at the page's zoom
    // when there is none.
    TakePosts();
    bar->RecalcSize();
    EXPECT_EQ(bar->TallestObject(), 10);
    EXPECT_EQ(bar->WidestObject(), 30);
    EXPECT_EQ(bar->StoredSize(State::Vertical), QSize(30 + frame.width(), 300));
    EXPECT_EQ(bar->StoredSize(State::Horizontal), QSize(300, 10 + frame.height()));
    EXPECT_EQ(TakePosts(), (std::vector<std::pair<std::uint32_t, platform::WPARAM>>{
                               {WM_USER_DOCKING_WINDOW_SIZEDORMOVED, 0}}));
    bar->GetPage()->DeleteAllPageObjects();
    bar->GetPage()->SetZoom(200);
    bar->RecalcSize();
    EXPECT_EQ(bar->WidestObject(), 2 * SizeInfo::kBaseCellWidth);
    EXPECT_EQ(bar->TallestObject(), 2 * SizeInfo::kBaseCellHeight);
    EXPECT_EQ(bar->StoredSize(State::Floating), QSize(300, 2 * SizeInfo::kBaseCellHeight + 1));
}

TEST_F(DockBarTest, HeaderLines)
{
    Block* block = Add({32, 30}, {0, 0});
    struct Case {
        std::string text;
        bool ended;
        std::string name;
        int zoom;
        int layouts;
        std::string next;  // the line the caller reads next
        bool box;
    };
    const Case cases[] = {
        {"NAME Desk\nZOOM 120\n[END HEADER]\nBLOCK\n", true, "Desk", 120, 1, "BLOCK", false},
        {"NAME Night Desk\nZOOM x\n[END HEADER]\n", true, "Night Desk", 100, 1, "", false},
        {"NAME Desk\nCOLOR 5\nZOOM 120\n", false, "Desk", 100, 0, "ZOOM 120", true},
        {"Desk\n", false, "Old", 100, 0, "", true},
        {"NAME Desk\n", false, "Desk", 100, 0, "", false},
    };
    test_util::ScratchFolder scratch;
    for (const Case& c : cases) {
        const std::string path = scratch / "bar.cfg";
        test_util::write_file(path, c.text);
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(path, CStdioFile::modeRead | CStdioFile::typeText));
        bar->GetPage()->SetName("Old");
        bar->GetPage()->SetZoom(100);
        block->layouts = 0;
        services.log.Clear();
        test_util::LogCapture log;

        EXPECT_EQ(bar->ReadPageHeader(file), c.ended) << c.text;
        EXPECT_EQ(bar->GetPage()->GetName(), c.name) << c.text;
        EXPECT_EQ(bar->GetPage()->GetZoom(), c.zoom) << c.text;
        EXPECT_EQ(block->layouts, c.layouts) << c.text;
        EXPECT_EQ(log.contains("field_extracted > 0"), c.text.find("ZOOM x") != std::string::npos) << c.text;
        const std::vector<std::string> boxes = {
            "MessageBox(\"Invalid Operation Window Header !\", \"\", " + std::to_string(MBD_OK) + ")"};
        EXPECT_EQ(services.log.Calls(), c.box ? boxes : std::vector<std::string>{}) << c.text;
        std::string next;
        file.ReadString(next);
        EXPECT_EQ(next, c.next) << c.text;
    }
}

TEST_F(DockBarTest, TheBarsSectionIsWrittenWithItsObjects)
{
    Add({32, 30}, {0, 0});
    Add({40, 30}, {32, 0});
    bar->GetPage()->SetName("Desk");
    bar->GetPage()->SetZoom(120);
    test_util::ScratchFolder scratch;
    const std::string path = scratch / "bar.cfg";
    for (const bool objects : {true, false}) {
        bar->SetWriteObjects(objects);
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(path, CStdioFile::modeCreate | CStdioFile::modeWrite | CStdioFile::typeText));
        bar->WritePageHeader(file, *bar->GetPage(), "[BEGIN_TOOLBAR_0 - 50]");
        file.Close();
        // A text file ends its lines with a carriage return and a line feed.
        const std::string lines = objects ? "BLOCK 32 30\r\nBLOCK 40 30\r\n" : "";
        EXPECT_EQ(test_util::read_file(path), "[BEGIN_TOOLBAR_0 - 50]\r\nNAME Desk\r\nZOOM 120\r\n[END HEADER]\r\n" +
                                                  lines + "[END DOCKABLE PAGE]\r\n\r\n");
    }
}

class DockletTest : public DockTest {
protected:
    DockletTest()
    {
        frame.setCentralWidget(new QWidget);
        pane.setWidget(docklet);
        frame.addDockWidget(Qt::TopDockWidgetArea, &pane);
        frame.resize(600, 400);
        frame.show();
    }
    // The docklet is given a size, as its pane gives it.
    void ResizeTo(QSize size)
    {
        docklet->resize(size);
    }

    QMainWindow frame;
    QDockWidget pane;
    CslCmn::Docklet* docklet = new CslCmn::Docklet(9);
};

TEST_F(DockletTest, EachStateKeepsItsCommittedSizeAtLeastItsMinimum)
{
    using State = CslCmn::Docklet::DockState;
    docklet->SetMinimumSizes(100, 80, 120, 90);
    struct Case {
        State state;
        QSize given;
        QSize kept;
    };
    const Case cases[] = {
        {State::Horizontal, {300, 40}, {300, 80}},
        {State::Vertical, {60, 250}, {100, 250}},
        {State::Floating, {110, 200}, {120, 200}},
    };
    for (const Case& c : cases) {
        if (c.state == State::Vertical)
            frame.addDockWidget(Qt::LeftDockWidgetArea, &pane);
        pane.setFloating(c.state == State::Floating);
        QCoreApplication::processEvents();
        ASSERT_EQ(docklet->CurrentState(), c.state);
        TakePosts();
        ResizeTo(c.given);
        EXPECT_EQ(docklet->StoredSize(c.state), c.kept) << static_cast<int>(c.state);
        EXPECT_EQ(docklet->sizeHint(), c.kept);
        const auto posts = TakePosts();
        ASSERT_FALSE(posts.empty());
        EXPECT_EQ(posts.back(), std::make_pair(WM_USER_DOCKING_WINDOW_SIZEDORMOVED, platform::WPARAM{0}));
    }
}

TEST_F(DockletTest, MenuCommandsTellTheMainWindowFirst)
{
    using Posts = std::vector<std::pair<std::uint32_t, platform::WPARAM>>;
    TakePosts();
    EXPECT_TRUE(docklet->OnCommand(ID_DOCKLET_ALLOW_DOCKING));
    EXPECT_EQ(TakePosts(), (Posts{{WM_USER_DOCKLET_NOTIFY, 1}}));
    EXPECT_EQ(pane.allowedAreas(), Qt::NoDockWidgetArea);
    EXPECT_TRUE(docklet->OnCommand(ID_DOCKLET_ALLOW_DOCKING));
    EXPECT_EQ(pane.allowedAreas(), Qt::AllDockWidgetAreas);
    TakePosts();

    EXPECT_TRUE(docklet->OnCommand(ID_DOCKLET_HIDE));
    EXPECT_TRUE(pane.isHidden());
    EXPECT_TRUE(docklet->ToggleVisibility());
    EXPECT_FALSE(pane.isHidden());
    EXPECT_EQ(TakePosts(), (Posts{{WM_USER_DOCKLET_NOTIFY, 2}, {WM_USER_DOCKLET_NOTIFY, 2}}));
    EXPECT_FALSE(docklet->OnCommand(1));
}

TEST_F(DockletTest, TheTitleBarShowsOnlyWhileDocked)
{
    CDockPage* page = new CDockPage(&sizeInfo, 7);
    pane.setWidget(page);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->TitleBar()->Text(), "Close");
    EXPECT_EQ(page->GetTitleBarHeight(), 0);
    EXPECT_EQ(page->GetPage()->geometry(), page->rect());

    page->ShowTitleBar(true);
    const int height = page->GetTitleBarHeight();
    EXPECT_GT(height, 5);
    EXPECT_EQ(page->TitleBar()->geometry(), QRect(0, 0, page->width(), height));
    EXPECT_TRUE(page->TitleBar()->isVisible());
    page->LayoutChildren();
    EXPECT_EQ(page->GetPage()->geometry(), page->rect().adjusted(0, height, 0, 0));

    pane.setFloating(true);
    QCoreApplication::processEvents();
    page->LayoutChildren();
    EXPECT_FALSE(page->TitleBar()->isVisible());
    EXPECT_EQ(page->GetPage()->geometry(), page->rect());
}

}  // namespace

namespace {

TEST(DockBarGeometryTest, ADropOverOnlyItsRightNeighbourOrOverNeitherSide)
{
    // Objects 32 wide at 0 and 40 on a horizontal bar (positions and windows alike).
    const std::vector<dock_bar::Item> others = {
        {{0, 0}, {32, 30}, {0, 0, 32, 30}},
        {{40, 0}, {32, 30}, {40, 0, 32, 30}},
    };
    // Dropped at 34, 20 wide: it reaches 14 into the second object, which moves on by that.
    const dock_bar::InsertPlan right = dock_bar::PlanInsert(others, {{34, 0}, {20, 30}, {34, 0, 20, 30}}, true);
    EXPECT_FALSE(right.left);
    EXPECT_EQ(right.right, 1u);
    EXPECT_EQ(right.target, QPoint(34, 0));
    EXPECT_EQ(right.shift, 14);
    EXPECT_EQ(dock_bar::ShiftedPositions(others, right, true), (std::vector<QPoint>{{0, 0}, {54, 0}}));
    EXPECT_EQ(dock_bar::ListIndexFor(others, right, true), 1u);

    // Dropped at 36, 40 wide: it covers the second object wholly, which is neither neighbour.
    test_util::LogCapture log;
    const dock_bar::InsertPlan neither = dock_bar::PlanInsert(others, {{36, 0}, {40, 30}, {36, 0, 40, 30}}, true);
    EXPECT_TRUE(neither.overlap);
    EXPECT_EQ(neither.shift, 0);
    EXPECT_TRUE(log.contains("pPageObjRight"));
    EXPECT_EQ(dock_bar::ListIndexFor(others, neither, true), 1u);
}

TEST(DockBarGeometryTest, ThePaneFitsTheBarsObjects)
{
    const std::vector<QRect> three = {QRect(0, 0, 48, 40), QRect(48, 0, 48, 40), QRect(96, 0, 48, 40)};
    const std::vector<QRect> offset = {QRect(6, 0, 30, 20), QRect(36, 0, 40, 50)};
    const QSize cell(61, 61);
    struct Case {
        const char* name;
        std::vector<QRect> objects;
        bool horizontal;
        bool floating;
        QSize minimum;
        QSize maximum;
    };
    const Case cases[] = {
        {"across", three, true, false, {0, 40}, {3200, 40}},
        {"along", three, false, false, {48, 0}, {48, 3200}},
        {"floating", three, true, true, {144, 40}, {144, 40}},
        {"floating from an offset", offset, true, true, {76, 20}, {76, 20}},
        {"empty across", {}, true, false, {0, 61}, {3200, 61}},
        {"empty floating", {}, true, true, cell, cell},
    };
    for (const Case& c : cases) {
        const dock_bar::PaneFit fit = dock_bar::FitPane(c.objects, cell, c.horizontal, c.floating);
        EXPECT_EQ(fit.minimum, c.minimum) << c.name;
        EXPECT_EQ(fit.maximum, c.maximum) << c.name;
    }
}

TEST_F(DockBarTest, ScreenshotOfTheBarWithThreeButtons)
{
    // Three function buttons, each a picture on a button face filling its object.
    const QColor inks[] = {QColor("#2a6fd6"), QColor("#d62a2a"), QColor("#2ad65a")};
    std::vector<QPicture> pictures(3);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        QPainter painter(&pictures[i]);
        painter.setBrush(inks[i]);
        painter.drawEllipse(QRect(2, 2, 20, 20));
        painter.end();
        pictures[i].setBoundingRect(QRect(0, 0, 24, 24));
    }
    const std::vector<Block*> blocks = Fill(true, {{48, 34}, {48, 34}, {48, 34}});
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        auto* button = new MetafileButton(true, blocks[i]);
        button->setGeometry(blocks[i]->rect());
        button->SetMetafile(&pictures[i]);
        button->show();
    }
    pane.resize(300, 60);
    pane.show();
    bar->RecalcSize();
    bar->ArrangeObjects();
    EXPECT_EQ(Along(), (std::vector<int>{0, 48, 96}));
    EXPECT_FALSE(SaveScreenshot(pane, "docked_bar_three_buttons").empty());
    // The middle button's picture lies on the bar where the second object starts.
    const QImage shot = bar->GetPage()->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(blocks[1]->geometry().center())).name(), inks[1].name());
}

}  // namespace

}  // namespace dock_page_test
