/*
 * Drives CUniButton widgets with mouse, focus and paint events, then checks their state, their
 * pixels and the messages that reach the parent. UniButtonTest is the shared fixture: Make builds
 * a button on a RecordingParent, whose Take hands over the messages so far, and PressClock moves
 * the time that the press lock sees. The lock time is shared between buttons, so TearDown sets it
 * back to 0 for the next test. CountingDevice and its engine count drawing calls, which shows
 * whether a picture is painted as one ready image.
 */
#include "button_test_util.h"

#include "testing/widgets/screenshot.h"
#include "support/widgets/unibutton.h"
#include "support/widgets/widgetcolors.h"

#include <QLabel>
#include <QPaintEngine>
#include <QSvgRenderer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace unibutton_test {

namespace {

constexpr unsigned kStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
// The faces all differ, and kNormal less 15 gives the focus face RGB(113, 113, 113), so one
// sampled pixel tells which state was painted.
constexpr COLORREF kNormal = RGB(128, 128, 128);
constexpr COLORREF kPressedColor = RGB(156, 175, 194);
constexpr COLORREF kHoverColor = RGB(200, 200, 120);
constexpr COLORREF kDisabledColor = RGB(90, 60, 60);

// A picture of a red square in the middle of a 40 x 40 field, a quarter of its width.
const char kSquarePicture[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">
  <rect x="10" y="10" width="10" height="10" fill="#ff0000"/></svg>)";

QRegion Oval(int x, int y, int width, int height)
{
    return QRegion(QRect(x, y, width, height), QRegion::Ellipse);
}

class UniButtonTest : public ::testing::Test {
protected:
    void SetUp() override { m_parent.resize(400, 200); }
    void TearDown() override { gen_cbutton::SetSharedLockTime(0); }

    // The caller owns the button and destroys it before the fixture's parent goes, so the parent
    // never deletes it again. The lock tests pass false for ownState, which lets one button hold
    // back another.
    std::unique_ptr<CUniButton> Make(int id, const QString& text = QString(), bool ownState = true, int x = 10)
    {
        auto button = std::make_unique<CUniButton>(ownState);
        // The oval's own position of 500, 500 must have no effect: the button goes to x, 20 and
        // takes only its 80 x 40 size from the shape.
        EXPECT_TRUE(button->Create(text, kStyle, x, 20, Oval(500, 500, 80, 40), &m_parent, id, 2, kNormal,
                                   kPressedColor, kHoverColor, kDisabledColor));
        return button;
    }

    // A pointer move straight to the button, leaving the active window as it is.
    static void MoveTo(QWidget& button, QPoint at, Qt::MouseButtons held = Qt::NoButton)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), button.mapToGlobal(QPointF(at)), Qt::NoButton, held,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&button, &move);
    }

    static QColor Pixel(QWidget& widget, QPoint at)
    {
        // grab runs paintEvent, so stale state images are rebuilt before the pixel is read.
        return widget.grab().toImage().pixelColor(at);
    }

    PressClock m_clock;
    RecordingParent m_parent;
};

TEST(UniButtonColors, FocusFaceIsTheNormalFaceFifteenDarker)
{
    EXPECT_EQ(CUniButton::FocusColor(RGB(128, 128, 128)), RGB(113, 113, 113));
    EXPECT_EQ(CUniButton::FocusColor(RGB(0xF0, 0xF0, 0xF0)), RGB(0xE1, 0xE1, 0xE1));
    // A channel darker than the step stops at 0 rather than wrapping into its neighbour.
    EXPECT_EQ(CUniButton::FocusColor(RGB(5, 200, 15)), RGB(0, 185, 0));

    CUniButton button;
    // The focus face is not passed in; it follows from the first colour, 128 - 15 = 113 in each
    // channel.
    button.SetColors(RGB(128, 128, 128), 1, 2, 3);
    EXPECT_EQ(button.Color(CUniButton::kFocus), RGB(113, 113, 113));
    EXPECT_EQ(button.Color(CUniButton::kPressed), 1u);
}

TEST_F(UniButtonTest, TheShapeDecidesThePlaceAndTheWindow)
{
    auto button = Make(1);
    EXPECT_EQ(button->geometry(), QRect(10, 20, 80, 40));
    EXPECT_EQ(button->Region().boundingRect(), QRect(0, 0, 80, 40));
    EXPECT_EQ(button->CenterPoint(), QPoint(40, 20));
    EXPECT_EQ(button->mask(), button->Region());
    EXPECT_FALSE(button->mask().contains(QPoint(1, 1))) << "the corners are outside the oval";

    // Unlike Create, SetRegion takes the place from the region itself. The stored outline is moved
    // to 0, 0, and the centre of 31 x 21 rounds down to 15, 10.
    button->SetRegion(Oval(100, 50, 31, 21));
    EXPECT_EQ(button->geometry(), QRect(100, 50, 31, 21));
    EXPECT_EQ(button->Region().boundingRect().topLeft(), QPoint(0, 0));
    EXPECT_EQ(button->CenterPoint(), QPoint(15, 10));
    EXPECT_EQ(button->mask(), button->Region());
}

TEST_F(UniButtonTest, ClosedLockSwallowsPressesAndDoubleClicks)
{
    // The click on the first button at time 0 closes the lock for both. At 100 the second is
    // refused; at 100 + 200 = 300 the lock is open again.
    gen_cbutton::SetSharedLockTime(300);
    auto first = Make(1, QString(), false, 10);
    auto second = Make(2, QString(), false, 120);
    QTest::mouseClick(first.get(), Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_EQ(m_parent.Take().size(), 2u);

    m_clock.Advance(100);
    QTest::mousePress(second.get(), Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_FALSE(second->isDown()) << "a refused press does not show the button pressed";
    EXPECT_NE(second->CurrentState(), CUniButton::kPressed);
    QTest::mouseRelease(second.get(), Qt::LeftButton, {}, QPoint(40, 20));
    QTest::mouseDClick(second.get(), Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_TRUE(m_parent.Take().empty());

    // Once the lock is open again a double click counts as a press.
    m_clock.Advance(200);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(40, 20), second->mapToGlobal(QPointF(40, 20)),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(second.get(), &doubleClick);
    EXPECT_TRUE(second->isDown());
    EXPECT_EQ(m_parent.Take(), (std::vector<ButtonMessage>{{WM_USER_CHILDBTNDOWN, 2, 2}}));
}

TEST_F(UniButtonTest, DestroyingAButtonReopensTheLockItUses)
{
    gen_cbutton::SetSharedLockTime(300);
    auto first = Make(1, QString(), false, 10);
    auto second = Make(2, QString(), false, 120);
    QTest::mouseClick(first.get(), Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_FALSE(second->IsReady());
    // The clock has not moved, so only the destructor's ReopenLock can make the second button
    // ready.
    first.reset();
    EXPECT_TRUE(second->IsReady());
}

TEST_F(UniButtonTest, FocusIsReportedToTheParent)
{
    auto first = Make(5, QString(), true, 10);
    auto second = Make(6, QString(), true, 120);
    // Qt delivers focus events only in the active window, so the parent is shown before the focus
    // moves.
    ShowActive(m_parent);
    first->setFocus();
    second->setFocus();
    // The loss is delivered at once, ahead of the gains still queued.
    EXPECT_EQ(m_parent.Take(), (std::vector<ButtonMessage>{{WM_USER_CHILDBTNKILLFOCUS, 5, 0},
                                                           {WM_USER_CHILDBTNSETFOCUS, 5, 0},
                                                           {WM_USER_CHILDBTNSETFOCUS, 6, 0}}));
    m_parent.hide();
}

TEST_F(UniButtonTest, StateImagesAndTheDisabledImageWins)
{
    auto button = Make(1);
    ShowActive(m_parent);
    button->clearFocus();
    const QPoint centre(40, 20);
    EXPECT_EQ(Pixel(*button, centre), ToQColor(kNormal));

    // From here each state is added without taking back the one before, so every new colour shows
    // that it outranks the earlier ones: focus, hover, pressed, disabled.
    button->setFocus();
    EXPECT_EQ(Pixel(*button, centre), ToQColor(RGB(113, 113, 113)));

    QTest::mouseMove(button.get(), centre);
    ASSERT_TRUE(button->IsHovered());
    EXPECT_EQ(Pixel(*button, centre), ToQColor(kHoverColor));

    button->setDown(true);
    EXPECT_EQ(Pixel(*button, centre), ToQColor(kPressedColor));

    button->setEnabled(false);
    EXPECT_EQ(button->CurrentState(), CUniButton::kDisabled);
    EXPECT_TRUE(button->IsHovered());
    EXPECT_EQ(Pixel(*button, centre), ToQColor(kDisabledColor));
    m_parent.hide();
}

TEST_F(UniButtonTest, HoverNeedsAnActiveWindowUnlessTrackedWhenInactive)
{
    auto button = Make(1);
    ShowActive(m_parent);
    // With no active window the first move inside the oval is ignored; SetTrackWhenInactive lifts
    // that condition but not the test against the outline.
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    MoveTo(*button, QPoint(40, 20));
    EXPECT_FALSE(button->IsHovered());
    button->SetTrackWhenInactive(true);
    MoveTo(*button, QPoint(41, 20));
    EXPECT_TRUE(button->IsHovered());
    // The pointer in the bounding box but outside the oval is not over the button.
    MoveTo(*button, QPoint(1, 1));
    EXPECT_FALSE(button->IsHovered());
    m_parent.hide();
}

TEST_F(UniButtonTest, HeldButtonKeepsItsHoverWhileThePointerLeaves)
{
    auto button = Make(1);
    ShowActive(m_parent);
    MoveTo(*button, QPoint(40, 20));
    ASSERT_TRUE(button->IsHovered());
    QTest::mousePress(button.get(), Qt::LeftButton, {}, QPoint(40, 20));
    // The point 2, 2 lies outside the oval, but mouseMoveEvent leaves the hover alone while
    // m_bPressed is set.
    MoveTo(*button, QPoint(2, 2), Qt::LeftButton);
    EXPECT_TRUE(button->IsHovered());
    QTest::mouseRelease(button.get(), Qt::LeftButton, {}, QPoint(40, 20));
    // The release itself does not work out the hover; the next move does.
    MoveTo(*button, QPoint(2, 2));
    EXPECT_FALSE(button->IsHovered());
    m_parent.hide();
}

TEST_F(UniButtonTest, PictureReplacesTheCaptionAndMovesWhenPressed)
{
    // Declared before the buttons, so it is destroyed after them: they hold only a pointer to it.
    QSvgRenderer picture{QByteArray(kSquarePicture)};
    ASSERT_TRUE(picture.isValid());
    auto captioned = Make(1, QStringLiteral("WWWW"), true, 10);
    auto plain = Make(2, QString(), true, 120);
    captioned->grab();
    plain->grab();
    EXPECT_NE(captioned->StateImage(CUniButton::kNormal).toImage(), plain->StateImage(CUniButton::kNormal).toImage());

    captioned->SetMetafile(&picture);
    plain->SetMetafile(&picture);
    captioned->SetColors(kNormal, kPressedColor, kHoverColor, kDisabledColor);  // rebuilt at the next paint
    captioned->grab();
    plain->grab();
    // Equal images in every state mean that no caption is left in them; the picture is not part of
    // them but painted on top.
    for (int state = 0; state < CUniButton::kStateCount; ++state) {
        const auto s = static_cast<CUniButton::State>(state);
        EXPECT_EQ(captioned->StateImage(s).toImage(), plain->StateImage(s).toImage()) << state;
    }

    // The 80 x 40 button stretches the picture: its square covers x 20..39, y 10..19.
    EXPECT_EQ(Pixel(*plain, QPoint(20, 10)), QColor(Qt::red));
    EXPECT_EQ(Pixel(*plain, QPoint(40, 20)), ToQColor(kNormal));
    plain->setDown(true);
    // A pressed button moves the picture by 2, 2, so the square covers x 22..41, y 12..21: 21, 11
    // is just outside, and the next two points are its opposite corners.
    EXPECT_NE(Pixel(*plain, QPoint(21, 11)), QColor(Qt::red));
    EXPECT_EQ(Pixel(*plain, QPoint(22, 12)), QColor(Qt::red));
    EXPECT_EQ(Pixel(*plain, QPoint(41, 21)), QColor(Qt::red));
    plain->SetMetafile(nullptr);
}

// A device that counts what is drawn on it: shapes, and ready images.
class CountingEngine : public QPaintEngine {
public:
    CountingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    int shapes = 0;
    int images = 0;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++images; }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { ++images; }
    void drawPath(const QPainterPath&) override { ++shapes; }
    void drawRects(const QRectF*, int count) override { shapes += count; }
    void drawRects(const QRect*, int count) override { shapes += count; }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++shapes; }
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override { ++shapes; }
};

class CountingDevice : public QPaintDevice {
public:
    // Mutable because paintEngine is const yet must return an engine that can be drawn with.
    mutable CountingEngine engine;
    QPaintEngine* paintEngine() const override { return &engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
            case PdmWidth:
                return 200;
            case PdmHeight:
                return 100;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                // devicePixelRatioF divides this value by the same scale, which gives 1.0, in step
                // with the whole-number ratio above.
                return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
            case PdmDepth:
                return 32;
            case PdmNumColors:
                return INT_MAX;
            default:
                return 96;
        }
    }
};

// A page's buttons are drawn again with everything around them: the picture is drawn from its
// shapes once, and again only when it is loaded anew or the button's size changes.
TEST_F(UniButtonTest, APictureIsDrawnFromItsShapesOnlyWhenItChanges)
{
    QSvgRenderer picture{QByteArray(kSquarePicture)};
    auto plain = Make(1, QString(), true, 10);
    CountingDevice without;
    // The counts for a button without a picture are the base line, so whatever render draws for
    // any button cancels out.
    plain->render(&without);
    auto button = Make(2, QString(), true, 120);
    button->SetMetafile(&picture);
    CountingDevice first;
    // This pass fills the cached picture image; the pass after it is the one compared.
    button->render(&first);
    CountingDevice again;
    button->render(&again);
    EXPECT_EQ(again.engine.shapes, without.engine.shapes) << "the picture's shapes drawn again";
    EXPECT_EQ(again.engine.images, without.engine.images + 1) << "the picture as one image";
    EXPECT_EQ(Pixel(*button, QPoint(20, 10)), QColor(Qt::red));

    // The square turns blue: the button shows the picture as it is now.
    picture.load(QByteArray(kSquarePicture).replace("#ff0000", "#0000ff"));
    // load emits repaintNeeded, and the handler from SetMetafile drops the cached image, so this
    // paint draws the new shapes.
    EXPECT_EQ(Pixel(*button, QPoint(20, 10)), QColor(Qt::blue));
    button->SetMetafile(nullptr);
    EXPECT_EQ(Pixel(*button, QPoint(20, 10)), ToQColor(kNormal));
}

TEST_F(UniButtonTest, ScreenshotOfEveryState)
{
    QSvgRenderer picture{QByteArray(kSquarePicture)};
    QWidget panel;
    panel.resize(470, 130);
    panel.setAutoFillBackground(true);
    const char* names[] = {"normal", "pressed", "hover", "disabled", "focus"};
    // Declared after the panel and so destroyed first; the panel never deletes buttons that the
    // vector owns.
    std::vector<std::unique_ptr<CUniButton>> buttons;
    for (int row = 0; row < 2; ++row) {
        for (int state = 0; state < CUniButton::kStateCount; ++state) {
            auto button = std::make_unique<CUniButton>(true);
            // Even states get an oval; pressed and disabled, states 1 and 3, get the oval joined
            // to a rectangle over its lower half, y 22..43.
            const QRegion shape = state % 2 == 0 ? Oval(0, 0, 80, 44) : QRegion(QRect(0, 0, 80, 44), QRegion::Ellipse)
                                                                            .united(QRegion(0, 22, 80, 22));
            // The upper row has captions and a single border line, the lower row pictures and
            // border style 2. Five columns 92 apart end at 10 + 4 * 92 + 80 = 458, inside the 470
            // wide panel.
            button->Create(row == 0 ? QStringLiteral("Transmit") : QString(), kStyle, 10 + state * 92, 10 + row * 60,
                           shape, &panel, 10 * row + state + 1, 1 + row, kNormal, kPressedColor, kHoverColor,
                           kDisabledColor);
            if (row == 1)
                button->SetMetafile(&picture);
            buttons.push_back(std::move(button));
        }
    }
    ShowActive(panel);
    for (int row = 0; row < 2; ++row) {
        // The vector is filled row by row, so row * 5 + state finds a button: index 6 is the
        // pressed one of the lower row.
        buttons[row * 5 + CUniButton::kPressed]->setDown(true);
        buttons[row * 5 + CUniButton::kDisabled]->setEnabled(false);
        buttons[row * 5 + CUniButton::kHover]->SetTrackWhenInactive(true);
        QTest::mouseMove(buttons[row * 5 + CUniButton::kHover].get(), QPoint(40, 22));
    }
    // Keeps the tab key and clicks from focusing the other buttons, which would give the normal
    // one the focus look.
    for (int row = 0; row < 2; ++row)
        for (int state = 0; state < CUniButton::kStateCount; ++state)
            if (state != CUniButton::kFocus)
                buttons[row * 5 + state]->setFocusPolicy(Qt::NoFocus);
    buttons[CUniButton::kFocus]->setFocus();
    for (int state = 0; state < CUniButton::kStateCount; ++state) {
        EXPECT_EQ(buttons[state]->CurrentState(), state) << names[state];
    }
    EXPECT_TRUE(buttons[CUniButton::kHover]->IsHovered());
    EXPECT_FALSE(SaveScreenshot(panel, "unibutton_states").empty());
    // Only one widget can hold the focus, so each row is captured in turn with its own focus
    // button.
    buttons[CUniButton::kFocus]->clearFocus();
    buttons[5 + CUniButton::kFocus]->setFocus();
    EXPECT_FALSE(SaveScreenshot(panel, "unibutton_states_pictures").empty());
    panel.hide();
}

}  // namespace

}  // namespace unibutton_test
