/*
 * Checks a button that reports presses, releases and focus changes to its parent as messages, and
 * that paints a bevelled face with a picture stretched over it. The message tests put buttons
 * under a RecordingParent, send mouse events or call the owner's push methods, and compare the
 * exact list that Take() returns. Lock times run on a manual clock, so time passes only when a
 * test advances it. The press clock and the shared lock time are common to the buttons, so both
 * are put back after use. The drawing tests compare single pixels of small images.
 */
#include "console/shell/metafile_button.h"

#include "support/widgets/testing/recording_parent.h"

#include "support/widgets/controlid.h"
#include "support/widgets/qtmessagetarget.h"
#include "testing/manual_clock.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <QSvgRenderer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace metafile_button_test {

namespace {

// The press-lock clock of every button, moved by the test while it lives.
class LockClock : public test_util::ManualClock {
public:
    // The clock registers its own address and clears the registration when it dies. A nested
    // LockClock therefore leaves no clock set afterwards, not the outer one, so a test that makes
    // one must not count on m_clock after that. Copying is ruled out because the end of a copy
    // would unregister the original.
    LockClock() { gen_cbutton::SetPressClock(this); }
    ~LockClock() override { gen_cbutton::SetPressClock(nullptr); }
    LockClock(const LockClock&) = delete;
    LockClock& operator=(const LockClock&) = delete;
};

// The last field tells how the button was pressed, with the mouse as the default.
constexpr RecordedMessage Down(int id, int kind = kPressKindMouse)
{
    return {WM_USER_CHILDBTNDOWN, static_cast<platform::WPARAM>(id), kind};
}
// A release carries 0 in the last field, also after a keyboard press.
constexpr RecordedMessage Up(int id)
{
    return {WM_USER_CHILDBTNUP, static_cast<platform::WPARAM>(id), 0};
}

// The buttons are locals of the tests and so die before m_parent. The clock is declared ahead of
// the parent and so outlives it.
class MetafileButtonTest : public ::testing::Test {
protected:
    void SetUp() override { m_parent.resize(300, 200); }
    // The shared lock time is not part of a button, so a value left behind would lock buttons in
    // later tests.
    void TearDown() override { gen_cbutton::SetSharedLockTime(0); }

    // Each button is 60 x 40. At x 10 it ends at 70, so a second one at x 80 stands beside it
    // without overlap. The caller owns the button although m_parent is its parent, and must let it
    // go before the parent dies.
    std::unique_ptr<MetafileButton> Make(int id, bool ownState, int x = 10)
    {
        auto button = std::make_unique<MetafileButton>(ownState);
        EXPECT_TRUE(button->CreateButton(QString(), WS_CHILD | WS_VISIBLE | WS_TABSTOP, QRect(x, 10, 60, 40),
                                         &m_parent, id));
        return button;
    }

    static void Click(QWidget& button)
    {
        QTest::mousePress(&button, Qt::LeftButton);
        QTest::mouseRelease(&button, Qt::LeftButton);
    }

    // Focus changes reach the buttons only in an active window, so the window is made active by
    // hand rather than left to the window system.
    void ShowActive()
    {
        m_parent.show();
        m_parent.activateWindow();
        QApplication::setActiveWindow(&m_parent);
    }

    LockClock m_clock;
    RecordingParent m_parent;
};

TEST_F(MetafileButtonTest, SharedLockRefusesPressesUntilItsTimeHasPassed)
{
    struct Case {
        int afterRelease;
        bool taken;
    };
    // The cases close in on the limit from both sides: with a lock of 300 ms a press after 299 ms
    // is refused and one after exactly 300 ms is taken.
    for (const Case c : {Case{250, false}, Case{299, false}, Case{300, true}, Case{350, true}}) {
        LockClock clock;  // a clock of its own opens the shared lock for each case
        gen_cbutton::SetSharedLockTime(300);
        auto a = Make(1, false, 10);
        auto b = Make(2, false, 80);
        // The click on one button starts the lock that the other button then meets.
        Click(*a);
        EXPECT_EQ(m_parent.Take(), (std::vector<RecordedMessage>{Down(1), Up(1)}));

        clock.Advance(c.afterRelease);
        QTest::mousePress(b.get(), Qt::LeftButton);
        EXPECT_EQ(b->isDown(), c.taken) << c.afterRelease;
        EXPECT_EQ(m_parent.Take(), c.taken ? std::vector<RecordedMessage>{Down(2)} : std::vector<RecordedMessage>{}) << c.afterRelease;
        QTest::mouseRelease(b.get(), Qt::LeftButton);
        // A refused press leaves nothing to let go, so its release must not be reported either.
        EXPECT_EQ(m_parent.Take(), c.taken ? std::vector<RecordedMessage>{Up(2)} : std::vector<RecordedMessage>{}) << c.afterRelease;
    }
}

TEST_F(MetafileButtonTest, TheOwnersPressAndReleaseGoThroughTheLock)
{
    auto button = Make(3, true);
    button->SetLockTime(200);
    EXPECT_TRUE(button->push_button_down(kPressKindKeyboard));
    EXPECT_TRUE(button->push_button_up());
    EXPECT_EQ(m_parent.Take(), (std::vector<RecordedMessage>{Down(3, kPressKindKeyboard), Up(3)}));
    EXPECT_FALSE(button->push_button_up()) << "no press to let go";
    // The clock has not moved since the release, so none of the 200 ms has passed.
    EXPECT_FALSE(button->push_button_down(kPressKindKeyboard)) << "locked for 200 ms";
    m_clock.Advance(200);
    EXPECT_TRUE(button->push_button_down(kPressKindMouse));
    EXPECT_EQ(m_parent.Take(), (std::vector<RecordedMessage>{Down(3, kPressKindMouse)}));
    // The press was accepted and reported, yet the button's own down state stays untouched on this
    // route, unlike after a mouse press.
    EXPECT_FALSE(button->isDown()) << "the owner draws the button pushed when it wants to";
}

TEST_F(MetafileButtonTest, ADestroyedButtonReopensTheSharedLock)
{
    gen_cbutton::SetSharedLockTime(300);
    auto a = Make(1, false, 10);
    auto b = Make(2, false, 80);
    Click(*a);
    m_parent.Take();
    a.reset();
    // The clock still stands where it stood at the first click, so only the end of the first
    // button can have opened the lock.
    Click(*b);
    EXPECT_EQ(m_parent.Take(), (std::vector<RecordedMessage>{Down(2), Up(2)}));
}

TEST_F(MetafileButtonTest, WithoutLockTimeEveryPressAndReleaseIsReportedAndNothingLocks)
{
    auto button = Make(7, true);
    // The test means something only while the default lock time is 0, so it stops here if that
    // changes.
    ASSERT_EQ(button->LockTime(), 0);
    for (int i = 0; i < 3; ++i) {
        QTest::mousePress(button.get(), Qt::LeftButton);
        EXPECT_TRUE(button->isDown());
        EXPECT_FALSE(button->IsPressPending());
        QTest::mouseRelease(button.get(), Qt::LeftButton);
        EXPECT_TRUE(button->IsReady()) << "no lock runs after a release, the clock standing still";
    }
    EXPECT_EQ(m_parent.Take(), (std::vector<RecordedMessage>{Down(7), Up(7), Down(7), Up(7), Down(7), Up(7)}));
}

TEST_F(MetafileButtonTest, ADoubleClickIsASecondPressUnlessLocked)
{
    struct Case {
        const char* name;
        bool pressBeforeDoubleClick;  // whether the second click's press comes ahead of the double click
        int lockTime;
        std::vector<RecordedMessage> expected;
    };
    // Without a lock both event orders must give two presses and two releases. With 300 ms and a
    // clock that stands still, the second press falls into the lock and only the first pair is
    // left.
    const std::vector<Case> cases{
        {"press then double click", true, 0, {Down(5), Up(5), Down(5), Up(5)}},
        {"double click alone", false, 0, {Down(5), Up(5), Down(5), Up(5)}},
        {"press then double click, locked", true, 300, {Down(5), Up(5)}},
        {"double click alone, locked", false, 300, {Down(5), Up(5)}},
    };
    for (const Case& c : cases) {
        LockClock clock;
        auto button = Make(5, true);
        button->SetLockTime(c.lockTime);
        const QPointF at(20, 20);
        const QPointF global = button->mapToGlobal(at);
        auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
            QMouseEvent event(type, at, at, global, Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(button.get(), &event);
        };
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        // When the press comes first, the double click finds the button already down and must not
        // report a third press.
        if (c.pressBeforeDoubleClick)
            send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        // Whatever was posted to the button is delivered before the release, as it would be while
        // a user still holds the mouse button.
        QCoreApplication::sendPostedEvents(button.get());
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        EXPECT_EQ(m_parent.Take(), c.expected) << c.name;
        EXPECT_FALSE(button->isDown()) << c.name;
    }
}

TEST_F(MetafileButtonTest, FocusLossIsDeliveredBeforeTheNextButtonsFocusGain)
{
    auto a = Make(11, true, 10);
    auto b = Make(12, true, 80);
    ShowActive();
    a->setFocus();
    EXPECT_EQ(m_parent.Take(), (std::vector<RecordedMessage>{{WM_USER_CHILDBTNSETFOCUS, 11, 0}}));
    b->setFocus();
    // The loss is there without the queue being pumped; the gain is posted behind it.
    EXPECT_EQ(m_parent.messages, (std::vector<RecordedMessage>{{WM_USER_CHILDBTNKILLFOCUS, 11, 0}}));
    // Take() returns both messages, the loss first, because the first look did not remove it.
    EXPECT_EQ(m_parent.Take(),
              (std::vector<RecordedMessage>{{WM_USER_CHILDBTNKILLFOCUS, 11, 0}, {WM_USER_CHILDBTNSETFOCUS, 12, 0}}));
    m_parent.hide();
}

TEST_F(MetafileButtonTest, AButtonWithoutParentReportsNothing)
{
    MetafileButton button(true);
    button.resize(60, 40);
    Click(button);
    // With no parent to tell, a click must simply pass, and the button must come up again.
    EXPECT_TRUE(m_parent.Take().empty());
    EXPECT_FALSE(button.isDown());
}

// --- drawing ---

constexpr QRgb kFace = qRgb(192, 192, 192);
// Each palette role has a colour of its own, so a single pixel shows which line of the bevel was
// drawn there.
constexpr QRgb kLight = qRgb(255, 255, 255);
constexpr QRgb kMidlight = qRgb(224, 224, 224);
constexpr QRgb kDark = qRgb(128, 128, 128);
constexpr QRgb kShadow = qRgb(0, 0, 0);
constexpr QRgb kInk = qRgb(200, 30, 30);

QPalette FacePalette()
{
    QPalette palette;
    palette.setColor(QPalette::Button, kFace);
    palette.setColor(QPalette::Light, kLight);
    palette.setColor(QPalette::Midlight, kMidlight);
    palette.setColor(QPalette::Dark, kDark);
    palette.setColor(QPalette::Shadow, kShadow);
    return palette;
}

// A picture filling its 10 x 10 bounds with one colour.
QPicture Square()
{
    QPicture picture;
    QPainter painter(&picture);
    painter.fillRect(QRect(0, 0, 10, 10), QColor(kInk));
    // The recording has to be ended before the picture is returned, while the painter still refers
    // to it.
    painter.end();
    return picture;
}

QImage Draw(const MetafileButton& button, bool pressed, bool focused)
{
    QImage image(60, 40, QImage::Format_RGB32);
    // No expected colour is green, so a tested pixel that DrawItem() leaves unpainted shows up as
    // a failure.
    image.fill(Qt::green);
    QPainter painter(&image);
    button.DrawItem(painter, image.rect(), pressed, focused);
    return image;
}

TEST_F(MetafileButtonTest, FaceBevelFocusRectangleAndPicture)
{
    MetafileButton button(true);
    button.setPalette(FacePalette());
    const QPicture square = Square();
    // Each channel of the face is 192, and 192 with all bits flipped is 63, so the mark is a dark
    // grey. The alpha byte is left as it is.
    const QRgb focusDot = kFace ^ 0x00ffffff;  // the focus rectangle inverts the face
    struct Case {
        const char* name;
        bool pressed;
        bool focused;
        bool picture;
        QRgb outerTopLeft, innerTopLeft, outerBottomRight, innerBottomRight;
        QRgb focusCorner;  // (3, 3), where the focus rectangle starts
        QRgb at4, at5;     // (4, 4) and (5, 5): the picture's corner, moved by one when pressed
    };
    // Pressing swaps the light and dark lines of the bevel. It also brings the focus rectangle
    // without focus, and moves the picture by one pixel, so (4, 4) shows the face and (5, 5) the
    // ink.
    const std::vector<Case> cases{
        {"released", false, false, true, kLight, kMidlight, kShadow, kDark, kFace, kInk, kInk},
        {"released, focused", false, true, true, kLight, kMidlight, kShadow, kDark, focusDot, kInk, kInk},
        {"pressed", true, false, true, kShadow, kDark, kLight, kMidlight, focusDot, kFace, kInk},
        {"pressed, no picture", true, false, false, kShadow, kDark, kLight, kMidlight, focusDot, kFace, kFace},
    };
    for (const Case& c : cases) {
        button.SetMetafile(c.picture ? &square : nullptr);
        const QImage image = Draw(button, c.pressed, c.focused);
        auto at = [&](int x, int y) { return image.pixel(x, y) & 0x00ffffff; };
        // The alpha byte is masked on both sides so that only the colours are compared.
        const auto rgb = [](QRgb v) { return v & 0x00ffffff; };
        EXPECT_EQ(at(0, 0), rgb(c.outerTopLeft)) << c.name;
        // The two corners where the lines meet are fixed as well: the bottom left belongs to the
        // top-left line, and the top right to the bottom-right line.
        EXPECT_EQ(at(0, 39), rgb(c.outerTopLeft)) << c.name;
        EXPECT_EQ(at(30, 0), rgb(c.outerTopLeft)) << c.name;
        EXPECT_EQ(at(1, 20), rgb(c.innerTopLeft)) << c.name;
        EXPECT_EQ(at(59, 0), rgb(c.outerBottomRight)) << c.name;
        EXPECT_EQ(at(59, 39), rgb(c.outerBottomRight)) << c.name;
        EXPECT_EQ(at(30, 39), rgb(c.outerBottomRight)) << c.name;
        EXPECT_EQ(at(58, 20), rgb(c.innerBottomRight)) << c.name;
        // From the edge inwards, pixels 0 and 1 are the bevel, 2 is bare face, 3 the focus
        // rectangle, and the picture starts at 4.
        EXPECT_EQ(at(2, 20), rgb(kFace)) << c.name;
        EXPECT_EQ(at(3, 3), rgb(c.focusCorner)) << c.name;
        EXPECT_EQ(at(4, 4), rgb(c.at4)) << c.name;
        EXPECT_EQ(at(5, 5), rgb(c.at5)) << c.name;
        // The picture fills the face inside 4 pixels, stretched to it (over the focus rectangle).
        const QRgb inside = c.picture ? kInk : kFace;
        EXPECT_EQ(at(30, 20), rgb(inside)) << c.name;
        // On 60 x 40 the picture ends at 60 - 4 - 1 = 55 and 40 - 4 - 1 = 35. When pressed it is
        // moved by one, so its last pixel is (56, 36).
        const int last = c.pressed && c.picture ? 1 : 0;
        EXPECT_EQ(at(55 + last, 35 + last), rgb(inside)) << c.name;
    }
}

TEST_F(MetafileButtonTest, APressedButtonShowsItsSunkenFace)
{
    auto button = Make(3, true);
    button->setPalette(FacePalette());
    const QPicture square = Square();
    button->SetMetafile(&square);
    // The widget renders itself here, so this covers the way from a real mouse press to the
    // painted state, where Draw() passes the state in by hand.
    auto grabbed = [&] { return button->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    EXPECT_EQ(grabbed().pixel(0, 0), kLight);
    QTest::mousePress(button.get(), Qt::LeftButton);
    const QImage pressed = grabbed();
    EXPECT_EQ(pressed.pixel(0, 0), kShadow);
    EXPECT_EQ(pressed.pixel(4, 4), kFace);
    EXPECT_EQ(pressed.pixel(5, 5), kInk);
    QTest::mouseRelease(button.get(), Qt::LeftButton);
    EXPECT_EQ(grabbed().pixel(0, 0), kLight);
}

TEST_F(MetafileButtonTest, Screenshots)
{
    // A picture as the image store will hold them: a drawing recorded once and played at any size.
    const QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="32" viewBox="0 0 48 32">
        <rect x="2" y="6" width="14" height="20" fill="#2a6fd6"/>
        <polygon points="16,6 30,0 30,32 16,26" fill="#2a6fd6"/>
        <path d="M35 9 Q40 16 35 23 M40 5 Q47 16 40 27" stroke="#1b3d73" stroke-width="3" fill="none"/>
        </svg>)";
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    QPicture picture;
    QPainter recorder(&picture);
    renderer.render(&recorder, QRectF(0, 0, 48, 32));
    recorder.end();
    picture.setBoundingRect(QRect(0, 0, 48, 32));  // the drawing's frame, not only what is inked

    auto button = std::make_unique<MetafileButton>(true);
    button->CreateButton(QString(), WS_CHILD | WS_VISIBLE, QRect(10, 10, 96, 64), &m_parent, 9);
    button->SetMetafile(&picture);
    EXPECT_FALSE(SaveScreenshot(*button, "metafile_button_released").empty());
    const QImage released = button->grab().toImage();
    // The pushed look is set directly, without a mouse press.
    button->setDown(true);
    EXPECT_FALSE(SaveScreenshot(*button, "metafile_button_pressed").empty());
    const QImage pressed = button->grab().toImage();
    EXPECT_NE(released, pressed);
    // The picture's blue square lies on the face, inside the bevel.
    EXPECT_EQ(QColor(released.pixel(14, 32)).name(), QStringLiteral("#2a6fd6"));
}

}  // namespace

}  // namespace metafile_button_test
