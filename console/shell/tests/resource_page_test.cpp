// Pages: their list of objects and the active object, the header lines of the configuration file,
// the arrow keys that move the focus between objects, the visible part of a page and the cascade
// of new objects; and the view that makes pages.
#include "console/document/testing/fake_pages.h"
#include "console/shell/multiple_page_view.h"
#include "console/shell/resource_page.h"
#include "console/shell/size_info.h"
#include "support/colorref.h"
#include "support/stdiofileex.h"
#include "support/widgets/widgetcolors.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace resource_page_test {

namespace {

// A page object with a window: a record's kind and index, and the logical position it was given
// (taken as pixels, so it lands where it was put).
class WidgetView : public QWidget, public PageObjectView {
public:
    // The defaults serve tests in which the record behind the object does not matter. Strong focus
    // lets the object take the focus by click and by keyboard.
    WidgetView(int width, int height, int kind = 255, int index = 0) : m_kind(kind), m_index(index)
    {
        resize(width, height);
        setFocusPolicy(Qt::StrongFocus);
    }
    int GetDbKind() const override { return m_kind; }
    int GetDbIndex() const override { return m_index; }
    void SetPosition(int x, int y) override
    {
        // Keeps the arguments untouched so that cascade results can be compared as logical points.
        // The show() matters because a widget given a new parent stays hidden, and a hidden one
        // cannot take the focus.
        position = QPoint(x, y);
        move(x, y);
        show();
    }
    void RecalcLayout() override { ++layouts; }

    // (-1, -1) stands for never placed; the cascade tests look for it on objects that must be left
    // alone.
    QPoint position{-1, -1};
    int layouts = 0;

private:
    int m_kind;
    int m_index;
};

// A control inside an object that counts the keys it is given.
class KeyCounter : public QWidget {
public:
    explicit KeyCounter(QWidget* parent) : QWidget(parent)
    {
        setGeometry(2, 2, 10, 10);
        setFocusPolicy(Qt::StrongFocus);
    }
    int keys = 0;

protected:
    // Does not call the base class, so the event stays accepted and goes no further up. A count of
    // 0 therefore means the page took the key before it arrived here.
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

// The main window the pages are made in.
class MainWindow : public QWidget {
public:
    // The 600 by 400 size is what a new page takes over, and the visible-part test subtracts from
    // it.
    MainWindow() { setGeometry(40, 30, 600, 400); }
};

class ResourcePageTest : public ::testing::Test {
protected:

    // Adds a widget object to the page; the page owns it.
    WidgetView& Add(int width, int height, int kind = 255, int index = 0)
    {
        auto view = std::make_unique<WidgetView>(width, height, kind, index);
        // The reference is taken before the pointer is moved away. It stays good for as long as
        // the page, or whoever removes the object from the page, keeps the object alive.
        WidgetView& added = *view;
        page.AddPageObject(std::move(view));
        return added;
    }
    WidgetView& Place(const QRect& rect)
    {
        WidgetView& view = Add(rect.width(), rect.height());
        // Placed after joining the page, because move() works in the parent's coordinates.
        view.SetPosition(rect.x(), rect.y());
        return view;
    }
    void ShowActive()
    {
        page.show();
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // A millimetre is a pixel at zoom 100.
    SizeInfo sizeInfo{QSize(100, 100), QSize(100, 100)};
    MainWindow window;
    // Declared last, so it is destroyed before the window, its parent, and before the size
    // information it was given by address.
    ResourcePage page{&window, &sizeInfo, "Operation Window"};
};

TEST_F(ResourcePageTest, ObjectsJoinInOrderAndTheActiveOneFollowsRemovals)
{
    EXPECT_EQ(page.parentWidget(), &window);
    EXPECT_EQ(page.geometry(), QRect(0, 0, 600, 400));
    EXPECT_FALSE(page.isVisibleTo(&window));
    EXPECT_EQ(page.GetName(), "Operation Window");
    EXPECT_EQ(page.GetZoom(), 100);
    EXPECT_TRUE(page.AcceptsDrops());

    // A view without a window never becomes the active object.
    auto plain = std::make_unique<FakePageView>(150);
    // Kept for the comparisons below, since the owning pointer is empty after the move.
    PageObjectView* plainView = plain.get();
    page.AddPageObject(std::move(plain));
    EXPECT_EQ(page.GetActiveObject(), nullptr);

    auto made = std::make_unique<WidgetView>(10, 10, 102, 4);
    QWidget elsewhere;
    // Starting under another parent shows that joining the page really changes the parent.
    made->setParent(&elsewhere);
    WidgetView& first = *made;
    page.AddPageObject(std::move(made));
    WidgetView& second = Add(10, 10, 102, 5);
    WidgetView& third = Add(10, 10);
    EXPECT_EQ(first.parentWidget(), &page) << "a widget joins the page";
    EXPECT_EQ(page.PageObjects(), (std::vector<PageObjectView*>{plainView, &first, &second, &third}));
    // The first object with a window became active on joining, although the windowless view heads
    // the list; the two added after it did not take its place.
    EXPECT_EQ(page.GetActiveObject(), &first);
    EXPECT_TRUE(page.HasRecordView(102, 5));
    EXPECT_FALSE(page.HasRecordView(102, 6));

    test_util::LogCapture log;
    // A null object is logged and not added. Removing an object that is not in the list just
    // returns null.
    page.AddPageObject(nullptr);
    EXPECT_TRUE(log.contains("pageObj != NULL"));
    WidgetView stranger(10, 10);
    EXPECT_EQ(page.RemovePageObjectFromList(&stranger), nullptr);
    // A refused object does not leave the former active one in place: the active object goes from
    // `first` to none.
    page.SetActiveObject(&stranger);
    EXPECT_EQ(page.GetActiveObject(), nullptr) << "only an object on the page can be active";
    EXPECT_TRUE(log.contains("PageObjectsList->Find(object)"));

    page.SetActiveObject(&third);
    std::unique_ptr<PageObjectView> removed = page.RemovePageObjectFromList(&second);
    EXPECT_EQ(removed.get(), &second);
    // The returned pointer is now the sole owner. Had the page stayed its parent, both would
    // delete it.
    EXPECT_EQ(second.parentWidget(), nullptr) << "handed back, it is no longer the page's child";
    EXPECT_EQ(page.GetActiveObject(), &third) << "another object's removal leaves the active one";

    page.SetActiveObject(&first);
    // The assignment destroys `second`, so its reference is dead from here on. The list is now the
    // windowless view and `third`; the active object would pass to the head, which has no window,
    // and the search does not go on to `third`.
    removed = page.RemovePageObjectFromList(&first);
    EXPECT_EQ(page.GetActiveObject(), nullptr) << "the new head has no window";
    // The returned owner is dropped at once, which destroys the view. `third` is then the only one
    // in the list.
    page.RemovePageObjectFromList(plainView);
    page.SetActiveObject(&third);
    EXPECT_EQ(page.GetActiveObject(), &third);
    // It joins at the end, after `third`, so it becomes the head when `third` is removed below.
    page.AddPageObject(std::move(removed));
    EXPECT_EQ(page.GetActiveObject(), &third) << "an added object leaves the active one";
    page.RemovePageObjectFromList(&third);
    EXPECT_EQ(page.GetActiveObject(), &first) << "the new head";
    page.RemovePageObjectFromList(&first);
    EXPECT_TRUE(page.PageObjects().empty());
    EXPECT_EQ(page.GetActiveObject(), nullptr) << "the last one leaves none";
}

TEST_F(ResourcePageTest, ObjectsGoWithThePage)
{
    // A QPointer turns null when its widget is destroyed, so it can be checked after the page has
    // deleted the object.
    QPointer<WidgetView> kept = &Add(10, 10);
    QPointer<WidgetView> cleared = &Add(10, 10);
    page.DeleteAllPageObjects();
    EXPECT_TRUE(kept.isNull());
    EXPECT_TRUE(cleared.isNull());
    EXPECT_EQ(page.GetActiveObject(), nullptr);

    // Held on the heap so that reset() runs the page's destructor in the middle of the test and
    // its effect can be checked.
    auto other = std::make_unique<ResourcePage>(&window, &sizeInfo, "Second");
    auto view = std::make_unique<WidgetView>(10, 10);
    QPointer<WidgetView> onSecond = view.get();
    other->AddPageObject(std::move(view));
    other->AddPageObject(std::make_unique<FakePageView>(150));
    other.reset();
    EXPECT_TRUE(onSecond.isNull());
}

TEST_F(ResourcePageTest, ObjectsRecalculateOnRequest)
{
    WidgetView& first = Add(10, 10);
    WidgetView& second = Add(10, 10);
    page.SetZoom(150);
    EXPECT_EQ(first.layouts, 0) << "a new zoom lays nothing out by itself";
    // Setting the zoom and laying out are separate steps: a caller that changes the zoom must ask
    // for the new layout, and one request reaches each object once.
    page.RecalcAllObjects();
    EXPECT_EQ(first.layouts, 1);
    EXPECT_EQ(second.layouts, 1);
}

TEST_F(ResourcePageTest, TheHeaderGivesTheNameAndTheZoom)
{
    struct Case {
        std::string text;
        bool read;
        std::string name;
        int zoom;
    };
    // The first line is the name and the second the zoom. The page starts each case at zoom 55, so
    // a result of 100 is a default put in by the read and not a leftover. An empty text fails and
    // keeps the old name, yet the zoom still becomes 100.
    const Case cases[] = {
        {"Night Desk\r\nZOOM 80\r\n", true, "Night Desk", 80},
        {"Night Desk\r\nZOOM x\r\n", true, "Night Desk", 100},
        {"Night Desk\r\nZOOM\r\n", true, "Night Desk", 100},
        {"Night Desk\r\n", true, "Night Desk", 100},
        {"", false, "Before", 100},
    };
    test_util::ScratchFolder scratch;
    for (const Case& c : cases) {
        const std::string path = scratch / "page.cfg";
        test_util::write_file(path, c.text);
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(path, CStdioFile::modeRead | CStdioFile::typeText));
        page.SetName("Before");
        page.SetZoom(55);
        EXPECT_EQ(page.ReadPageHeader(file), c.read) << c.text;
        EXPECT_EQ(page.GetName(), c.name) << c.text;
        EXPECT_EQ(page.windowTitle().toStdString(), c.name) << c.text;
        EXPECT_EQ(page.GetZoom(), c.zoom) << c.text;
    }
}

TEST_F(ResourcePageTest, ArrowKeysMoveTheFocusToTheNearestObjectThatWay)
{
    WidgetView& centre = Place({100, 100, 40, 40});  // centre (120, 120)
    WidgetView& above = Place({160, 20, 40, 40});    // (180, 40): right and up, 100 away
    WidgetView& right = Place({200, 100, 40, 40});   // (220, 120): 100 away
    WidgetView& below = Place({100, 200, 40, 40});   // (120, 220)
    WidgetView& left = Place({20, 100, 40, 40});     // (40, 120)
    auto* panel = new QWidget(&centre);
    panel->setGeometry(0, 0, 20, 20);
    // Sits two levels below the page object, so the page has to climb the parents to find which
    // object holds the focus.
    auto* control = new KeyCounter(panel);
    ShowActive();

    // From a control deep inside an object, the reference is the object's centre.
    struct Case {
        int key;
        WidgetView* next;
    };
    // A candidate only needs its centre on the key's side. `above` is (60, -80) from the centre, a
    // distance of 100, and so qualifies for Right as well as Up, level with `right` at (100, 0).
    // `below` has the same x as the centre and counts for neither Left nor Right.
    const Case cases[] = {
        {Qt::Key_Right, &above},  // at the same distance as `right`, and earlier in the list
        {Qt::Key_Up, &above},
        {Qt::Key_Down, &below},
        {Qt::Key_Left, &left},
    };
    for (const Case& c : cases) {
        // The previous case moved the focus away, so each one begins from the control again.
        control->setFocus();
        QTest::keyClick(control, static_cast<Qt::Key>(c.key));
        EXPECT_EQ(QApplication::focusWidget(), c.next) << c.key;
        EXPECT_EQ(page.GetActiveObject(), c.next) << c.key;
    }
    EXPECT_EQ(control->keys, 0) << "the page takes every arrow key";
    control->setFocus();
    QTest::keyClick(control, Qt::Key_A);
    EXPECT_EQ(control->keys, 1) << "other keys reach the control";

    // Nothing lies further left: nothing changes.
    left.setFocus();
    page.SetActiveObject(&left);
    QTest::keyClick(&left, Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), &left);
    EXPECT_EQ(page.GetActiveObject(), &left);

    // With `right` before `above` in the list, the tie goes the other way.
    std::unique_ptr<PageObjectView> moved = page.RemovePageObjectFromList(&above);
    page.AddPageObject(std::move(moved));
    // Leaving and rejoining the page changed its parent and hid it, so it must be put back and
    // shown to compete for the focus.
    above.SetPosition(160, 20);
    control->setFocus();
    // From the control's own centre, near (107, 107), `above` would be about 99 away and `right`
    // about 114. That `right` wins shows the distance is measured from the object's centre, where
    // the two tie.
    QTest::keyClick(control, Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), &right);
}

TEST_F(ResourcePageTest, WithOneObjectArrowKeysAreTakenAndNothingMoves)
{
    WidgetView& only = Place({10, 10, 40, 40});
    // With no other object to go to, the keys must still stop at the page: the count stays 0 and
    // the focus stays on the control.
    auto* control = new KeyCounter(&only);
    ShowActive();
    control->setFocus();
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down})
        QTest::keyClick(control, key);
    EXPECT_EQ(control->keys, 0);
    EXPECT_EQ(QApplication::focusWidget(), control);
}

TEST_F(ResourcePageTest, TheActiveObjectTakesTheFocusThatReachesThePage)
{
    Place({10, 10, 40, 40});
    WidgetView& second = Place({100, 10, 40, 40});
    // The second object is chosen so that handing the focus to the head of the list would not
    // pass.
    page.SetActiveObject(&second);
    ShowActive();
    // The point lies outside both objects, so the click lands on the bare page, which passes the
    // focus on.
    QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_EQ(QApplication::focusWidget(), &second);
}

TEST_F(ResourcePageTest, ThePagePaintsItsBackgroundColour)
{
    EXPECT_EQ(page.GetBackgroundColor(), SystemColor(QPalette::Base));
    // Blue sits in the high byte of a COLORREF but in the low byte of a QRgb, so swapped channels
    // would show up as red.
    page.SetBackgroundColor(RGB(0, 0, 255));
    const QImage image = page.grab(QRect(50, 50, 10, 10)).toImage();
    EXPECT_EQ(image.pixelColor(5, 5), QColor(0, 0, 255));
}

TEST_F(ResourcePageTest, CascadeIntoARectangle)
{
    struct Case {
        QRect rect;
        int zoom;
        std::vector<QSize> sizes;
        std::vector<QPoint> positions;  // logical
    };
    // With a step of 20 in a height of 110, the third object ends at 40 + 60 = 100 and the fourth
    // would end at 120, so it starts a column at x 120. In the second case a column at 150 would
    // end at 300, past 260. At zoom 200 the corner (10, 40) halves to (5, 20), and the step of 20
    // pixels becomes 10.
    const Case cases[] = {
        // The fourth would pass the bottom: a new column right of the widest so far.
        {{0, 0, 400, 110}, 100, {{80, 60}, {120, 60}, {80, 60}, {80, 60}, {80, 60}},
         {{0, 0}, {0, 20}, {0, 40}, {120, 0}, {120, 20}}},
        // A new column that would pass the right edge starts again at the corner.
        {{0, 0, 260, 100}, 100, {{150, 60}, {150, 60}, {150, 60}, {150, 60}},
         {{0, 0}, {0, 20}, {0, 40}, {0, 0}}},
        // Pixels become millimetres at the page's zoom.
        {{10, 40, 200, 200}, 200, {{50, 50}, {50, 50}}, {{5, 20}, {5, 30}}},
    };
    for (const Case& c : cases) {
        // The page is shared by the cases, so the last case's objects must go first or they would
        // join this cascade.
        page.DeleteAllPageObjects();
        page.SetZoom(c.zoom);
        page.SetCascadeStep(20);
        std::vector<WidgetView*> views;
        for (const QSize& size : c.sizes)
            views.push_back(&Add(size.width(), size.height()));
        ASSERT_TRUE(page.autoLayoutObjectsInRect(page.PageObjects(), c.rect));
        std::vector<QPoint> positions;
        for (const WidgetView* view : views)
            positions.push_back(view->position);
        EXPECT_EQ(positions, c.positions) << c.rect.width() << " x " << c.rect.height();
    }

    // An entry without a window stops the cascade there.
    page.DeleteAllPageObjects();
    WidgetView& first = Add(50, 50);
    page.AddPageObject(std::make_unique<FakePageView>(150));
    WidgetView& third = Add(50, 50);
    test_util::LogCapture log;
    // The cascade is not undone on failure: the object before the windowless entry keeps its new
    // place, and the one after it is never reached.
    EXPECT_FALSE(page.autoLayoutObjectsInRect(page.PageObjects(), QRect(0, 0, 200, 200)));
    EXPECT_EQ(first.position, QPoint(0, 0));
    EXPECT_EQ(third.position, QPoint(-1, -1));
    EXPECT_TRUE(log.contains("IsWindow"));
}

TEST_F(ResourcePageTest, WithoutARectangleTheVisiblePartOfThePageIsUsed)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    page.SetCascadeStep(20);
    WidgetView& first = Add(30, 30);
    WidgetView& second = Add(30, 30);

    // Half off the screen's top-left corner.
    window.move(available.topLeft() - QPoint(50, 30));
    QRect visible;
    // The window is never shown in this test, so the answer comes from its geometry alone. Moved
    // 50 left and 30 up past the corner, it keeps 600 - 50 = 550 by 400 - 30 = 370, given in the
    // page's own coordinates.
    ASSERT_TRUE(page.getPotentialVisibleRect(visible));
    EXPECT_EQ(visible, QRect(50, 30, 550, 370));
    ASSERT_TRUE(page.autoLayoutObjectsInRect(page.PageObjects()));
    // The cascade starts at the corner of the visible part, not at the page's own corner, and the
    // next object lies one step of 20 lower.
    EXPECT_EQ(first.position, QPoint(50, 30));
    EXPECT_EQ(second.position, QPoint(50, 50));

    // On no screen at all.
    window.move(available.bottomRight() + QPoint(1000, 1000));
    EXPECT_FALSE(page.getPotentialVisibleRect(visible));
    test_util::LogCapture log;
    // Puts back the never-placed mark, because the cascade above left (50, 30) here and a failed
    // one must not touch it.
    first.position = QPoint(-1, -1);
    EXPECT_FALSE(page.autoLayoutObjectsInRect(page.PageObjects()));
    EXPECT_EQ(first.position, QPoint(-1, -1));
    EXPECT_TRUE(log.contains("getPotentialVisibleRect(pageRect)"));
}

TEST(MultiplePageViewTest, PagesAreMadeOverTheView)
{
    QWidget frame;
    CMultiplePageView view(&frame);
    view.resize(500, 300);
    SizeInfo sizeInfo(QSize(100, 100), QSize(100, 100));
    // The page is a child of the view but owned by this pointer. Declared after the view, it is
    // destroyed first, so the view does not delete it a second time.
    std::unique_ptr<ResourcePage> page = view.CreatePage("North", &sizeInfo);
    EXPECT_EQ(page->parentWidget(), &view);
    EXPECT_EQ(page->geometry(), QRect(0, 0, 500, 300));
    EXPECT_EQ(page->GetName(), "North");

    // The strip is found by its object name, which is its id written as a decimal number.
    const auto* strip = view.findChild<QWidget*>(QString::number(CMultiplePageView::kStripId));
    ASSERT_NE(strip, nullptr);
    // The view is never shown, and Qt holds back a hidden widget's resize event until it is shown
    // or rendered. The grab therefore comes before the check that the strip spans the full width
    // of 500. The sampled point lies well below the strip's 5 pixels.
    EXPECT_EQ(view.grab().toImage().pixelColor(250, 150), ToQColor(SystemColor(QPalette::Button)));
    EXPECT_EQ(strip->geometry(), QRect(0, 0, 500, 5));

    test_util::LogCapture log;
    // A missing parent is reported in the log, but the view is still constructed.
    CMultiplePageView alone(nullptr);
    EXPECT_TRUE(log.contains("pParentWnd"));
}

}  // namespace

}  // namespace resource_page_test
