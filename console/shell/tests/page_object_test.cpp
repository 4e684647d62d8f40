// The page object base: a press tells a click from a drag, a drag hands the main window the ids of
// the object and its page, a position is kept in millimetres and shown at the page's zoom, the
// face is painted, and a label's font shrinks until its text fits.
#include "console/shell/page_object.h"

#include "console/shell/resource_page.h"
#include "console/shell/size_info.h"
#include "console/testing/recording_services.h"
#include "platform/message_target.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace page_object_test {

namespace {

class CountingObject : public PageObject {
public:
    using PageObject::PageObject;
    void OnObjectClicked() override { ++clicks; }
    int clicks = 0;
};

class PageObjectTest : public ::testing::Test {
protected:
    PageObjectTest()
    {
        services.shell.mainWindowAnswer = &mainWindow;
        object.resize(60, 40);
        object.show();
        page.resize(400, 300);
        page.show();
    }

    // The drag records posted so far, taken off the main window's queue.
    std::vector<PageObjectDragRecord> TakeDrags()
    {
        std::vector<PageObjectDragRecord> drags;
        while (const auto message = mainWindow.Take()) {
            EXPECT_EQ(message->id, WM_USER_DRAG_PAGE_OBJECT);
            EXPECT_EQ(message->wparam, 1u);
            const std::unique_ptr<PageObjectDragRecord> record(
                reinterpret_cast<PageObjectDragRecord*>(message->lparam));
            drags.push_back(*record);
        }
        return drags;
    }

    RecordingServices services;
    platform::QueueMessageTarget mainWindow;
    SizeInfo sizeInfo{QSize(344, 194), QSize(1366, 768)};
    ResourcePage page{nullptr, &sizeInfo, "Page 1"};
    CountingObject object{&sizeInfo, &page};
};

TEST_F(PageObjectTest, AMoveOfMoreThanFourPixelsIsADragElseAClick)
{
    struct Gesture {
        QPoint moved;
        int clicks;
        int drags;
    };
    const QPoint press(20, 20);
    for (const Gesture& g : {Gesture{{-4, 4}, 1, 0}, Gesture{{4, -4}, 1, 0}, Gesture{{0, 0}, 1, 0},
                             Gesture{{5, 0}, 0, 1}, Gesture{{0, -5}, 0, 1}, Gesture{{-5, 5}, 0, 1}}) {
        object.clicks = 0;
        QTest::mousePress(&object, Qt::LeftButton, Qt::NoModifier, press);
        QTest::mouseMove(&object, press + g.moved);
        QTest::mouseRelease(&object, Qt::LeftButton, Qt::NoModifier, press + g.moved);
        EXPECT_EQ(object.clicks, g.clicks) << g.moved.x() << ", " << g.moved.y();
        EXPECT_EQ(TakeDrags().size(), static_cast<std::size_t>(g.drags)) << g.moved.x() << ", " << g.moved.y();
    }

    // Once the drag has started, further moves start no other.
    QTest::mousePress(&object, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(&object, press + QPoint(6, 0));
    QTest::mouseMove(&object, press + QPoint(12, 0));
    QTest::mouseRelease(&object, Qt::LeftButton, Qt::NoModifier, press + QPoint(12, 0));
    EXPECT_EQ(TakeDrags().size(), 1u);
    EXPECT_EQ(object.clicks, 0);

    // The right button is neither.
    QTest::mousePress(&object, Qt::RightButton, Qt::NoModifier, press);
    QTest::mouseRelease(&object, Qt::RightButton, Qt::NoModifier, press);
    EXPECT_EQ(object.clicks, 0);
    EXPECT_TRUE(TakeDrags().empty());

    // A press pending when the object is hidden is dropped.
    QTest::mousePress(&object, Qt::LeftButton, Qt::NoModifier, press);
    object.hide();
    object.show();
    QTest::mouseRelease(&object, Qt::LeftButton, Qt::NoModifier, press);
    EXPECT_EQ(object.clicks, 0);
}

TEST_F(PageObjectTest, TheDragRecordNamesTheObjectAndItsPageById)
{
    object.StartDrag();
    const std::vector<PageObjectDragRecord> drags = TakeDrags();
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_NE(drags[0].objectId, 0u);
    EXPECT_NE(drags[0].pageId, 0u);
    EXPECT_EQ(drags[0].objectId, object.GetObjectId());
    EXPECT_EQ(PageObject::FromId(drags[0].objectId), &object);
    EXPECT_EQ(PageWindowIds::Find(drags[0].pageId), &page);
    // The page keeps its id.
    EXPECT_EQ(PageWindowIds::IdOf(&page), drags[0].pageId);

    // Every object has its own id; a destroyed one is not found again.
    auto other = std::make_unique<CountingObject>(&sizeInfo, &page);
    const std::uint32_t otherId = other->GetObjectId();
    EXPECT_NE(otherId, object.GetObjectId());
    EXPECT_EQ(PageObject::FromId(otherId), other.get());
    other.reset();
    EXPECT_EQ(PageObject::FromId(otherId), nullptr);
    EXPECT_EQ(PageWindowIds::Find(otherId), nullptr);
    EXPECT_EQ(PageObject::FromId(0), nullptr);
    // A window that is no page object is not taken for one.
    EXPECT_EQ(PageObject::FromId(drags[0].pageId), nullptr);

    // An object on no window names no page.
    CountingObject loose(&sizeInfo);
    loose.StartDrag();
    const std::vector<PageObjectDragRecord> looseDrags = TakeDrags();
    ASSERT_EQ(looseDrags.size(), 1u);
    EXPECT_EQ(looseDrags[0].pageId, 0u);
    EXPECT_EQ(PageWindowIds::IdOf(nullptr), 0u);
}

TEST_F(PageObjectTest, ADragWithoutAMainWindowPostsNothing)
{
    // The queue refuses the message: the record stays with the sender, which frees it.
    mainWindow.Close();
    object.StartDrag();
    EXPECT_EQ(mainWindow.Size(), 0u);

    services.shell.mainWindowAnswer = nullptr;
    QTest::mousePress(&object, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseMove(&object, QPoint(30, 20));
    QTest::mouseRelease(&object, Qt::LeftButton, Qt::NoModifier, QPoint(30, 20));
    EXPECT_EQ(object.clicks, 0);
}

TEST_F(PageObjectTest, SetPositionKeepsMillimetresAndShowsAtThePagesZoom)
{
    ResourcePage zoomed(nullptr, &sizeInfo, "Page 2");
    zoomed.SetZoom(150);
    zoomed.resize(400, 300);
    zoomed.show();
    CountingObject onZoomed(&sizeInfo, &zoomed);
    CountingObject sibling(&sizeInfo, &zoomed);
    ASSERT_FALSE(onZoomed.isVisible());

    onZoomed.SetPosition(QPoint(25, 10));
    EXPECT_TRUE(onZoomed.isVisible());
    EXPECT_EQ(onZoomed.GetPosition(), QPoint(25, 10));
    EXPECT_EQ(onZoomed.pos(), QPoint(149, 59));
    // Placed above its siblings.
    EXPECT_EQ(zoomed.children().last(), &onZoomed);

    sibling.SetPosition(12, 10);
    int x = 0;
    int y = 0;
    sibling.GetPosition(x, y);
    EXPECT_EQ(QPoint(x, y), QPoint(12, 10));
    EXPECT_EQ(sibling.pos(), QPoint(71, 59));
    EXPECT_EQ(zoomed.children().last(), &sibling);

    // On a plain window the zoom is 100.
    QWidget plain;
    plain.show();
    CountingObject onPlain(&sizeInfo, &plain);
    onPlain.SetPosition(QPoint(-10, 10));
    EXPECT_EQ(onPlain.pos(), QPoint(-39, 40));
}

TEST_F(PageObjectTest, PaintsItsFaceColour)
{
    const COLORREF face = object.GetFaceColor();
    const QColor button = QGuiApplication::palette().color(QPalette::Button);
    EXPECT_EQ(face, RGB(button.red(), button.green(), button.blue()));
    EXPECT_EQ(object.GetAltFaceColor(), face);

    const QImage picture = object.grab().toImage();
    for (const QPoint at : {QPoint(0, 0), QPoint(30, 20), QPoint(59, 39)})
        EXPECT_EQ(picture.pixelColor(at), button) << at.x() << ", " << at.y();
}

TEST_F(PageObjectTest, TakingTheFocusRaisesItAboveItsSiblings)
{
    CountingObject sibling(&sizeInfo, &page);
    ASSERT_EQ(page.children().last(), &sibling);
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(&object, &focusIn);
    EXPECT_EQ(page.children().last(), &object);
}

TEST_F(PageObjectTest, TheBaseIsNoRecordAndDoesNothing)
{
    EXPECT_EQ(object.PageObject::GetDbKind(), 255);
    EXPECT_EQ(object.PageObject::GetDbIndex(), 0);
    object.PageObject::OnObjectClicked();
    EXPECT_EQ(object.clicks, 0);
    EXPECT_EQ(object.GetPosition(), QPoint(0, 0));
}

class ShrinkFontTest : public PageObjectTest {
protected:
    ShrinkFontTest() { font.setPixelSize(40); }

    QFont font{QStringLiteral("DejaVu Sans")};
    const QString text = QStringLiteral("Channel 12");
};

TEST_F(ShrinkFontTest, TextThatFitsKeepsTheFont)
{
    const QFontMetrics metrics(font, &object);
    QSize out(-1, -1);
    EXPECT_TRUE(object.ShrinkFontToFit(font, text, false, QSize(0, metrics.height()), out));
    EXPECT_TRUE(object.ShrinkFontToFit(font, text, true, QSize(metrics.horizontalAdvance(text), 0), out));
    EXPECT_EQ(out, QSize(-1, -1));
}

TEST_F(ShrinkFontTest, ByHeightReachesTheLargestPixelSizeThatFits)
{
    const int available = QFontMetrics(font, &object).height() / 2;
    QSize out;
    EXPECT_FALSE(object.ShrinkFontToFit(font, text, false, QSize(1000, available), out));
    EXPECT_LT(out.height(), 40);

    QFont reached(font);
    reached.setPixelSize(out.height());
    EXPECT_LE(QFontMetrics(reached, &object).height(), available);
    EXPECT_EQ(out.width(), QFontMetrics(reached, &object).averageCharWidth());
    QFont larger(font);
    larger.setPixelSize(out.height() + 1);
    EXPECT_GT(QFontMetrics(larger, &object).height(), available);

    // Nothing fits: it stops at a pixel size of 1.
    EXPECT_FALSE(object.ShrinkFontToFit(font, text, false, QSize(1000, 0), out));
    EXPECT_EQ(out.height(), 1);
}

TEST_F(ShrinkFontTest, ByWidthNarrowsTheFontUntilTheTextFits)
{
    const QFontMetrics metrics(font, &object);
    const int available = metrics.horizontalAdvance(text) * 3 / 4;
    QSize out;
    EXPECT_FALSE(object.ShrinkFontToFit(font, text, true, QSize(available, 1000), out));
    // The height stays; the characters come out narrower.
    EXPECT_EQ(out.height(), 40);
    EXPECT_LT(out.width(), metrics.averageCharWidth());

    // The narrowest stretch still wider than the space does not fit, the one reached does.
    int reachedStretch = 0;
    for (int stretch = 99; stretch >= 1 && reachedStretch == 0; --stretch) {
        QFont narrower(font);
        narrower.setStretch(stretch);
        if (QFontMetrics(narrower, &object).horizontalAdvance(text) <= available)
            reachedStretch = stretch;
    }
    ASSERT_GT(reachedStretch, 1);
    QFont reached(font);
    reached.setStretch(reachedStretch);
    EXPECT_EQ(out.width(), QFontMetrics(reached, &object).averageCharWidth());
}

}  // namespace

}  // namespace page_object_test
