// The base of the resource views: window texts, the label font, the focus frame and the input
// filter of views with a held button.
#include "shell_fixture.h"

#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/shell/quv_page_object.h"
#include "console/shell/size_info.h"
#include "support/widgets/gen_cbutton.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMainWindow>
#include <QPushButton>
#include <QToolTip>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quv_page_object_test {

namespace {

// Exercises the base class of the resource views through a subclass that opens its protected parts
// to the tests: it sets a label, paints the focus frame into an image, answers tooltip queries and
// counts the Space key hooks. The subclass installs the input filter on construction, so events
// sent to the view pass the filter first. What the filter lets through depends on the global
// held-button kind, which tests set by hand and the fixture clears afterwards. Focus checks also
// need a shown, active window.
class TestView : public QuvPageObject {
public:
    explicit TestView(QWidget* parent = nullptr) : QuvPageObject(nullptr, parent) { InstallButtonInputFilter(); }
    void SetLabel(const QString& label) { m_csLabels[0] = label; }
    QImage Painted()
    {
        QImage image(size(), QImage::Format_RGB32);
        // The white ground tells painted pixels from untouched ones; the check of the view that is
        // too thin for a frame relies on it.
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawFocusFrame(painter);
        return image;
    }

    using QuvPageObject::eventFilter;
    QString ToolAt(const QPoint& point, QRect& rect) const override
    {
        // The element's rectangle is filled in even when the point misses it. It covers 0 to 19
        // each way, so (5, 5) hits and (40, 40) gives an empty text.
        rect = QRect(0, 0, 20, 20);
        return rect.contains(point) ? tooltip : QString();
    }

    QString tooltip;

    int spaceDowns = 0;
    int spaceUps = 0;

protected:
    void OnMainButtonSpaceDown() override { ++spaceDowns; }
    void OnMainButtonSpaceUp() override { ++spaceUps; }
};

// Forces the alpha byte to opaque, because QColor::rgb() returns an opaque value and the
// comparison covers the whole pixel.
QRgb Rgb(QRgb pixel)
{
    return pixel | 0xFF000000u;
}

class QuvPageObjectTest : public ShellTest {
protected:
    QuvPageObjectTest() { LoadConsoleStrings(); }
    // The held kind is global; left set, it would make the filter swallow input in the next test.
    ~QuvPageObjectTest() override { HeldButtonType_G = 0; }
};

TEST_F(QuvPageObjectTest, WindowTextsNameTheLabelsAndThePageKind)
{
    TestView view;
    view.SetLabel("Pump 3");
    // The title is the first label, five blank fields for the labels not set, and a word for the
    // page kind. A page without a name gets a blank in place of that word.
    const struct {
        std::string page;
        QString text;
    } cases[] = {
        {"North", "Pump 3, , , , , ,RWnd;"},
        {"ToolBar", "Pump 3, , , , , ,TBar;"},
        {"", "Pump 3, , , , , , ;"},
    };
    for (const auto& c : cases) {
        view.SetPageName(c.page);
        EXPECT_EQ(view.windowTitle(), c.text) << c.page;
        EXPECT_EQ(view.accessibleName(), c.text);
    }
    view.SetPageName("North");
    QWidget child(&view);
    // The kind indexes the word, and kind 5 shares its word with kind 0.
    const QString words[] = {"BUTTON,", "TX_BTN,", "MT_BTN,", "UP_BTN,", "DN_BTN,", "BUTTON,"};
    for (int kind = 0; kind < 6; ++kind) {
        view.SetChildWindowText(&child, kind);
        EXPECT_EQ(child.windowTitle(), "Pump 3," + words[kind] + "RWnd;");
    }
    // SetLabel only writes the field, so the new title shows that the label is read at the time of
    // the call. An empty label becomes one blank, which keeps the field in place.
    view.SetLabel("");
    view.SetChildWindowText(&child, 1);
    EXPECT_EQ(child.windowTitle(), " ,TX_BTN,RWnd;");
}

TEST_F(QuvPageObjectTest, TheLabelFontFitsItsRectangleAndGoesNormalWhenItMustBeNarrow)
{
    TestView view;
    const QFont& empty = view.CreateLabelFont(QRect(0, 0, 100, 20), QString());
    EXPECT_TRUE(empty.bold());
    EXPECT_EQ(empty.pixelSize(), 20);
    EXPECT_EQ(QFontMetrics(empty).averageCharWidth(), 12);

    const QString name = "Amplifier of the north stairway";
    const QFont& roomy = view.CreateLabelFont(QRect(0, 0, 2000, 20), name);
    EXPECT_TRUE(roomy.bold());
    EXPECT_EQ(QFontMetrics(roomy).averageCharWidth(), 12) << "it fits at once";

    // The name has 31 characters, which at the average width of 12 would take roughly 372 pixels.
    // In 120 pixels fewer than 4 remain for a character, so the font must be squeezed and loses
    // its bold weight.
    const QFont& narrow = view.CreateLabelFont(QRect(0, 0, 120, 20), name);
    EXPECT_FALSE(narrow.bold()) << "it fits only at an average width of 6 or less";
    EXPECT_LE(QFontMetrics(narrow).averageCharWidth(), 6);
    EXPECT_LE(QFontMetrics(narrow).horizontalAdvance(name), 120);

    // A view draws its labels at every change of what it shows: a label of the same size and text
    // takes the font fitted before, wherever the rectangle is.
    const QFont* fitted = &view.CreateLabelFont(QRect(0, 0, 120, 20), name);
    // Comparing addresses shows that the font was reused and not fitted again: the position may
    // differ, but one more pixel of width gives another font object.
    EXPECT_EQ(&view.CreateLabelFont(QRect(40, 30, 120, 20), name), fitted);
    EXPECT_NE(&view.CreateLabelFont(QRect(0, 0, 121, 20), name), fitted);
    EXPECT_EQ(view.CreateLabelFont(QRect(0, 0, 120, 20), name).stretch(), fitted->stretch());
}

TEST_F(QuvPageObjectTest, TheFocusFrameNeedsSevenPixelsEachWay)
{
    TestView view;
    view.resize(6, 40);
    // Six pixels is one too few for a frame of three on both sides, so the width stays whole while
    // the height still loses 3 + 3, from 40 to 34. The frame is then left out entirely, also at
    // the top and bottom of column 0.
    EXPECT_EQ(view.GetInnerClientRect(), QRect(0, 3, 6, 34));
    const QImage thin = view.Painted();
    for (int y = 0; y < thin.height(); ++y)
        EXPECT_EQ(QColor(thin.pixel(0, y)), QColor(Qt::white)) << y;

    view.resize(7, 7);
    // At seven pixels, 7 - 3 - 3 leaves a single inner pixel.
    EXPECT_EQ(view.GetInnerClientRect(), QRect(3, 3, 1, 1));
    const QImage small = view.Painted();
    const QPalette& colours = view.palette();
    // Without the focus the three rings differ, which gives a raised edge: row 3 crosses them from
    // the left at x 0, 1 and 2 and from the right at 6 and 5.
    EXPECT_EQ(Rgb(small.pixel(0, 3)), colours.color(QPalette::Midlight).rgb()) << "outer left";
    EXPECT_EQ(Rgb(small.pixel(6, 3)), colours.color(QPalette::Shadow).rgb()) << "outer right";
    EXPECT_EQ(Rgb(small.pixel(1, 3)), colours.color(QPalette::Light).rgb());
    EXPECT_EQ(Rgb(small.pixel(5, 3)), colours.color(QPalette::Dark).rgb());
    EXPECT_EQ(Rgb(small.pixel(2, 3)), colours.color(QPalette::Midlight).rgb());

    view.resize(40, 40);
    view.show();
    // A widget has the focus only while its window is the active one, so the view is shown and
    // activated before the focused frame is painted.
    QApplication::setActiveWindow(&view);
    view.setFocus();
    ASSERT_TRUE(view.hasFocus());
    const QImage focused = view.Painted();
    for (const int inset : {0, 1, 2}) {
        EXPECT_EQ(Rgb(focused.pixel(inset, 20)), colours.color(QPalette::Shadow).rgb()) << inset;
        EXPECT_EQ(Rgb(focused.pixel(39 - inset, 20)), colours.color(QPalette::Shadow).rgb()) << inset;
        EXPECT_EQ(Rgb(focused.pixel(20, inset)), colours.color(QPalette::Shadow).rgb()) << inset;
    }
}

TEST_F(QuvPageObjectTest, AHeldButtonKeepsOtherKeysAndClicksAway)
{
    TestView view;
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    // The last argument marks the event as an auto-repeat, the kind a key held down sends.
    QKeyEvent spaceRepeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QString(), true);
    QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    const QPointF at(5, 5);
    QMouseEvent leftDown(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent leftUp(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QMouseEvent rightDown(QEvent::MouseButtonPress, at, at, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);

    QApplication::sendEvent(&view, &space);
    QApplication::sendEvent(&view, &spaceRepeat);
    EXPECT_EQ(view.spaceDowns, 1) << "an auto-repeat presses nothing";
    HeldButtonType_G = kPressKindKeyboard;  // the button reported its press
    QApplication::sendEvent(&view, &space);
    EXPECT_EQ(view.spaceDowns, 1) << "keys are swallowed while a button is held";

    struct Case {
        int held;
        QEvent* event;
        bool swallowed;
    };
    // Calling the filter directly exposes its result, true meaning swallowed. With 1 held the left
    // button's release is kept away, but with 2 it passes, so the release can still reach its
    // target; a double click passes even with 1 held.
    const Case cases[] = {
        {0, &other, false},       {1, &other, true},       {0, &leftDown, false},  {1, &leftDown, true},
        {2, &rightDown, true},    {1, &leftUp, true},      {2, &leftUp, false},    {0, &leftUp, false},
        {1, &doubleClick, false}, {2, &spaceUp, true},
    };
    for (const Case& c : cases) {
        HeldButtonType_G = c.held;
        SCOPED_TRACE(std::to_string(c.held) + " " + std::to_string(c.event->type()));
        EXPECT_EQ(view.eventFilter(&view, c.event), c.swallowed);
    }

    HeldButtonType_G = kPressKindKeyboard;
    // The table above already sent a Space release through the filter, so the count starts again
    // from zero.
    view.spaceUps = 0;
    EXPECT_TRUE(view.eventFilter(&view, &spaceUp));
    EXPECT_EQ(view.spaceUps, 1) << "the Space key's release lets the button go";
}

TEST_F(QuvPageObjectTest, FocusLeavesAChildForTheNextOneOrTheMainWindow)
{
    QMainWindow main;
    // Declared after the main window, so it is destroyed first and leaves its parent before the
    // parent deletes its remaining children.
    QWidget page(&main);
    main.setCentralWidget(&page);
    auto* view = new TestView(&page);
    auto* first = new QPushButton("1", view);
    auto* second = new QPushButton("2", view);
    main.show();
    QApplication::setActiveWindow(&main);
    first->setFocus();
    ASSERT_TRUE(first->hasFocus());
    view->MoveFocusFromChild(first);
    EXPECT_TRUE(second->hasFocus()) << "the next child that takes the focus";

    // A disabled button cannot take the focus, which leaves the second button with no sibling to
    // pass it to.
    first->setEnabled(false);
    view->MoveFocusFromChild(second);
    EXPECT_TRUE(main.hasFocus()) << "no other child: the main window";
}

TEST_F(QuvPageObjectTest, TheTooltipShowsOverItsElementWhileTooltipsAreOn)
{
    TestView view;
    view.resize(60, 60);
    view.show();
    view.tooltip = "Pump 3";
    CMiscVariables::m_bShowTooltips = true;
    EXPECT_EQ(view.ShownTooltipAt(QPoint(5, 5)), "Pump 3");
    EXPECT_EQ(view.ShownTooltipAt(QPoint(40, 40)), "") << "outside the element";
    // The help event carries the same point in view and in screen coordinates; sending it checks
    // that the view itself puts the tooltip up, beyond merely returning the text.
    QHelpEvent inside(QEvent::ToolTip, QPoint(5, 5), view.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&view, &inside);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Pump 3");
    QToolTip::hideText();
    CMiscVariables::m_bShowTooltips = false;
    EXPECT_EQ(view.ShownTooltipAt(QPoint(5, 5)), "") << "tooltips off";
    // The switch is static and outlives the view, so it is left on for later tests.
    CMiscVariables::m_bShowTooltips = true;
}

}  // namespace

}  // namespace quv_page_object_test
