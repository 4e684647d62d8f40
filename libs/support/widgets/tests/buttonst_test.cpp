/*
 * Drives CButtonST with simulated mouse, focus and paint events and checks what can be seen from
 * outside: the messages its parent records, its own state and the pixels it paints. The fixture
 * supplies the recording parent and a press-lock clock that moves only when a test advances it, so
 * lock times are exact. Take delivers the queued messages and empties the record, so each
 * expectation covers what happened since the previous Take. The shared lock time is global state
 * and is reset after each test.
 */
#include "button_test_util.h"

#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/widgets/buttonst.h"
#include "support/widgets/controlid.h"
#include "support/widgets/menuresource.h"
#include "testing/widgets/screenshot.h"
#include "support/widgets/widgetcolors.h"

#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace buttonst_test {

namespace {

constexpr unsigned kVisible = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// Buttons are held by unique_ptr in the test bodies and so are destroyed before m_parent. In the
// other order the parent would delete its child buttons and the pointers would delete them again.
class ButtonSTTest : public ::testing::Test {
protected:
    void SetUp() override { m_parent.resize(300, 200); }
    // The shared time belongs to gen_cbutton, not to a button, so a value of 300 left behind would
    // lock shared buttons in a later test.
    void TearDown() override { gen_cbutton::SetSharedLockTime(0); }

    // A button of the parent at the given place.
    std::unique_ptr<CButtonST> Make(int id, bool ownState = true, unsigned type = BS_PUSHBUTTON, int x = 10)
    {
        // With ownState false the button takes part in the shared lock. Buttons are 60 wide, so
        // the x values 10, 80 and 150 used by the tests keep them from overlapping in the 300 wide
        // parent.
        auto button = std::make_unique<CButtonST>(ownState);
        EXPECT_TRUE(button->Create(QStringLiteral("Key"), kVisible | type, QRect(x, 10, 60, 30), &m_parent, id));
        return button;
    }

    // The clock stands still in between, so press and release fall on the same instant.
    static void Click(QWidget& button)
    {
        QTest::mousePress(&button, Qt::LeftButton);
        QTest::mouseRelease(&button, Qt::LeftButton);
    }

    PressClock m_clock;
    RecordingParent m_parent;
};

// An expected entry is the message, the button's id and the LPARAM, which is 2 for a press and 0
// for a release. The second click follows with no time passed, so any lock at all would swallow
// it.
TEST_F(ButtonSTTest, WithoutLockEveryPressAndReleaseIsReported)
{
    auto button = Make(1201);
    Click(*button);
    Click(*button);
    const std::vector<ButtonMessage> expected{{WM_USER_CHILDBTNDOWN, 1201, 2},
                                              {WM_USER_CHILDBTNUP, 1201, 0},
                                              {WM_USER_CHILDBTNDOWN, 1201, 2},
                                              {WM_USER_CHILDBTNUP, 1201, 0}};
    EXPECT_EQ(m_parent.Take(), expected);
}

TEST_F(ButtonSTTest, ReleaseWithoutAcceptedPressPostsNothing)
{
    auto button = Make(1202);
    button->SetLockTime(200);
    // A release with no press before it must neither be reported nor start the lock; if it did,
    // the click that follows would be refused.
    QTest::mouseRelease(button.get(), Qt::LeftButton);
    EXPECT_TRUE(m_parent.Take().empty());

    // The release of an accepted press locks the button; the release of a refused press after
    // it is not reported either.
    Click(*button);
    EXPECT_EQ(m_parent.Take().size(), 2u);
    Click(*button);
    EXPECT_TRUE(m_parent.Take().empty());
}

TEST_F(ButtonSTTest, SharedButtonsShareTheLockAndOwnStateButtonsAreNeverLocked)
{
    gen_cbutton::SetSharedLockTime(300);
    auto first = Make(1, false, BS_PUSHBUTTON, 10);
    auto second = Make(2, false, BS_PUSHBUTTON, 80);
    auto own = Make(3, true, BS_PUSHBUTTON, 150);
    EXPECT_EQ(second->LockTime(), 300);
    EXPECT_EQ(own->LockTime(), 0);
    // Counts Qt's own clicked signal, which is separate from the messages to the parent: a refused
    // press must show up in neither.
    int secondClicks = 0;
    QObject::connect(second.get(), &QAbstractButton::clicked, [&] { ++secondClicks; });

    Click(*first);
    EXPECT_EQ(m_parent.Take(), (std::vector<ButtonMessage>{{WM_USER_CHILDBTNDOWN, 1, 2}, {WM_USER_CHILDBTNUP, 1, 0}}));

    // Within 300 ms of the release the other shared button takes no press at all: nothing
    // reaches the parent and the button neither goes down nor clicks.
    for (int elapsed : {0, 150, 299}) {
        // Turns the target times into steps: 0, then 150, then 149 more to reach 299. The single
        // millisecond added further down makes 300, the first moment at which a press is accepted
        // again.
        m_clock.Advance(elapsed == 0 ? 0 : (elapsed == 150 ? 150 : 149));
        QTest::mousePress(second.get(), Qt::LeftButton);
        EXPECT_FALSE(second->isDown()) << elapsed;
        QTest::mouseRelease(second.get(), Qt::LeftButton);
        EXPECT_TRUE(m_parent.Take().empty()) << elapsed;
    }
    EXPECT_EQ(secondClicks, 0);

    // A button with its own state is not held by the shared lock.
    Click(*own);
    EXPECT_EQ(m_parent.Take().size(), 2u);

    m_clock.Advance(1);  // 300 ms after the release
    Click(*second);
    EXPECT_EQ(m_parent.Take(), (std::vector<ButtonMessage>{{WM_USER_CHILDBTNDOWN, 2, 2}, {WM_USER_CHILDBTNUP, 2, 0}}));
    EXPECT_EQ(secondClicks, 1);
}

// A refused release still has to bring the button up. If it were dropped altogether, the button
// would stay painted as pressed after the finger has left.
TEST_F(ButtonSTTest, ARefusedReleaseLeavesNoButtonStuckDown)
{
    gen_cbutton::SetSharedLockTime(300);
    auto first = Make(1, false, BS_PUSHBUTTON, 10);
    auto second = Make(2, false, BS_PUSHBUTTON, 80);
    // Both held at once (two fingers); the first release locks the family, so the second
    // release is refused: it is not reported and does not click, but the button comes up.
    QTest::mousePress(first.get(), Qt::LeftButton);
    QTest::mousePress(second.get(), Qt::LeftButton);
    QTest::mouseRelease(first.get(), Qt::LeftButton);
    // Connected after both presses; the release below is the one event left that could click the
    // second button.
    int secondClicks = 0;
    QObject::connect(second.get(), &QAbstractButton::clicked, [&] { ++secondClicks; });
    QTest::mouseRelease(second.get(), Qt::LeftButton);
    EXPECT_FALSE(second->isDown());
    EXPECT_EQ(secondClicks, 0);
    const auto messages = m_parent.Take();
    // Press of 1, press of 2 and release of 1; the release of 2 is missing. The test has to stop
    // here on a wrong count, because back() on an empty vector is undefined.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages.back(), (ButtonMessage{WM_USER_CHILDBTNUP, 1, 0}));
}

// There are six colour slots, 0 to 5. An index outside them gives 3 and changes nothing: slot 5
// still reads RGB(10, 20, 5) after the refused calls.
TEST_F(ButtonSTTest, ColorsByIndex)
{
    auto button = Make(1);
    for (int index = 0; index <= 5; ++index) {
        EXPECT_EQ(button->SetColor(index, RGB(10, 20, index), false), 0);
        EXPECT_EQ(button->GetColor(index), RGB(10, 20, index));
    }
    EXPECT_EQ(button->SetColor(6, RGB(1, 2, 3), false), 3);
    EXPECT_EQ(button->SetColor(-1, RGB(1, 2, 3), false), 3);
    EXPECT_EQ(button->GetColor(5), RGB(10, 20, 5));

    button->SetDefaultColors(false);
    // Even slots are backgrounds and odd ones text, so 0, 2 and 4 go back to the system's button
    // colour and 1, 3 and 5 to its button text colour.
    for (int index = 0; index <= 5; ++index)
        EXPECT_EQ(button->GetColor(index), SystemColor(index % 2 == 0 ? QPalette::Button : QPalette::ButtonText));
}

// The type given at creation is taken apart: BS_DEFPUSHBUTTON becomes the default flag plus the
// plain type BS_PUSHBUTTON, while the two check box types are kept as they are.
TEST_F(ButtonSTTest, TypeStyleDecidesCheckBoxAndDefaultButton)
{
    struct Case {
        unsigned type;
        bool checkBox;
        bool defaultButton;
        unsigned typeStyle;
    };
    for (const Case& c : {Case{BS_PUSHBUTTON, false, false, BS_PUSHBUTTON},
                          Case{BS_DEFPUSHBUTTON, false, true, BS_PUSHBUTTON},
                          Case{BS_CHECKBOX, true, false, BS_CHECKBOX},
                          Case{BS_AUTOCHECKBOX, true, false, BS_AUTOCHECKBOX}}) {
        auto button = Make(1, true, c.type);
        EXPECT_EQ(button->IsCheckBox(), c.checkBox) << c.type;
        EXPECT_EQ(button->IsDefaultButton(), c.defaultButton) << c.type;
        EXPECT_EQ(button->TypeStyle(), c.typeStyle) << c.type;
    }

    // Read before the button is made, so the difference counts only what this creation logs.
    const auto before = syserr_detail::sequence_number();
    Make(1, true, BS_OWNERDRAW);
    EXPECT_EQ(syserr_detail::sequence_number(), before + 1) << "an owner-drawn type is logged";

    auto button = Make(1, true, BS_PUSHBUTTON);
    // The default flag follows the push types only: BS_DEFPUSHBUTTON sets it, BS_CHECKBOX leaves
    // it and BS_PUSHBUTTON clears it.
    button->SetButtonStyle(BS_DEFPUSHBUTTON);
    EXPECT_TRUE(button->IsDefaultButton());
    button->SetButtonStyle(BS_CHECKBOX);  // not a push type: the flag stays
    EXPECT_TRUE(button->IsDefaultButton());
    button->SetButtonStyle(BS_PUSHBUTTON);
    EXPECT_FALSE(button->IsDefaultButton());
}

TEST_F(ButtonSTTest, CheckBoxModes)
{
    // An automatic check box changes its own state on a click, here from 0 to 1 and back to 0.
    auto automatic = Make(1, true, BS_AUTOCHECKBOX);
    int clicks = 0;
    QObject::connect(automatic.get(), &QAbstractButton::clicked, [&] { ++clicks; });
    Click(*automatic);
    EXPECT_EQ(automatic->GetChecked(), 1);
    Click(*automatic);
    EXPECT_EQ(automatic->GetChecked(), 0);
    EXPECT_EQ(clicks, 2) << "the parent still gets every click";

    // A plain check box is checked by the program only.
    auto manual = Make(2, true, BS_CHECKBOX);
    Click(*manual);
    EXPECT_EQ(manual->GetChecked(), 0);
    // Any value but 0 means checked and is stored as 1, so 5 reads back as 1.
    manual->SetChecked(5);
    EXPECT_EQ(manual->GetChecked(), 1);
    manual->SetChecked(0);
    EXPECT_EQ(manual->GetChecked(), 0);

    auto push = Make(3, true, BS_PUSHBUTTON);
    // A push button has no check state, so the call leaves it at 0.
    push->SetChecked(1);
    EXPECT_EQ(push->GetChecked(), 0);
}

TEST_F(ButtonSTTest, FocusIsReportedAndItsLossDeliveredAtOnce)
{
    auto first = Make(11, true, BS_PUSHBUTTON, 10);
    auto second = Make(12, true, BS_PUSHBUTTON, 80);
    // Widgets get focus events only in the active window, so the parent has to be shown and
    // activated before the first setFocus.
    ShowActive(m_parent);
    first->setFocus();
    EXPECT_EQ(m_parent.Take(), (std::vector<ButtonMessage>{{WM_USER_CHILDBTNSETFOCUS, 11, 0}}));
    second->setFocus();
    // The loss arrives without the queue being pumped, ahead of the gain that was posted.
    EXPECT_EQ(m_parent.messages, (std::vector<ButtonMessage>{{WM_USER_CHILDBTNKILLFOCUS, 11, 0}}));
    // Reading the member above did not empty it, so the loss is still there, and Take now delivers
    // the queued gain behind it.
    EXPECT_EQ(m_parent.Take(), (std::vector<ButtonMessage>{{WM_USER_CHILDBTNKILLFOCUS, 11, 0},
                                                           {WM_USER_CHILDBTNSETFOCUS, 12, 0}}));
    m_parent.hide();
}

TEST_F(ButtonSTTest, TooltipTexts)
{
    // The table is shared by the whole program. 4711 gets a text here, while 4712 is left without
    // one for the last check.
    StringTable::Program().Set(4711, "Mute the channel");
    auto button = Make(1);
    button->SetTooltipText(QString(), true);
    EXPECT_TRUE(button->TooltipText().isNull());
    button->SetTooltipText(QStringLiteral("Transmit"), false);
    // An inactive tooltip keeps its text in the button but hides it from Qt, so toolTip stays
    // empty until a text is set as active.
    EXPECT_EQ(button->TooltipText(), QStringLiteral("Transmit"));
    EXPECT_TRUE(button->toolTip().isEmpty()) << "inactive";
    button->SetTooltipTextId(4711, true);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Mute the channel"));
    button->SetTooltipTextId(4712, true);  // no text: nothing changes
    EXPECT_EQ(button->toolTip(), QStringLiteral("Mute the channel"));
}

// --- painting ---

QImage Picture(QWidget& widget)
{
    // grab paints the widget even while it is not shown. RGB32 has no alpha, so pixels compare
    // equal to opaque colours. Fixed pixel positions in the tests match widget coordinates at a
    // device pixel ratio of 1.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(ButtonSTTest, FlatButtonShowsNoBorderUntilThePointerIsOverIt)
{
    auto button = Make(1);
    // Without a caption no letter can cover a pixel that is checked.
    button->setText(QString());
    const COLORREF face = RGB(40, 160, 90);
    // The same face for the normal and the hovered state, so a pixel that changes under the
    // pointer comes from the border and not from a different fill.
    button->SetColor(CButtonST::kColorNormalBackground, face, false);
    button->SetColor(CButtonST::kColorHoverBackground, face, false);
    ShowActive(m_parent);
    // Showing the window may have given the button the focus, which could add a frame of its own.
    button->clearFocus();
    QImage flat = Picture(*button);
    EXPECT_EQ(flat.pixelColor(0, 0), ToQColor(face));
    EXPECT_EQ(flat.pixelColor(flat.width() - 1, flat.height() - 1), ToQColor(face));

    QTest::mouseMove(button.get(), QPoint(20, 10));
    // The picture proves nothing unless the button has noticed the pointer, so the test stops here
    // if it has not.
    ASSERT_TRUE(button->IsHovered());
    QImage hovered = Picture(*button);
    EXPECT_EQ(hovered.pixelColor(0, 0), ToQColor(SystemColor(QPalette::Light)));
    EXPECT_EQ(hovered.pixelColor(hovered.width() - 1, hovered.height() - 1), ToQColor(SystemColor(QPalette::Dark)));

    // A raised button draws its edges all the time.
    button->SetFlat(false);
    // The button covers x 10 to 69 and y 10 to 39 of the parent, so this point is well outside and
    // the hover ends.
    QTest::mouseMove(&m_parent, QPoint(250, 150));
    QImage raised = Picture(*button);
    // Row 5 keeps clear of the corners, where two edges meet. The right edge of a raised button
    // has the Shadow colour, not the Dark one of a flat button under the pointer.
    EXPECT_EQ(raised.pixelColor(0, 5), ToQColor(SystemColor(QPalette::Light)));
    EXPECT_EQ(raised.pixelColor(raised.width() - 1, 5), ToQColor(SystemColor(QPalette::Shadow)));
    // Focused, it gets a black frame and its edges move one pixel in.
    button->setFocus();
    raised = Picture(*button);
    EXPECT_EQ(raised.pixelColor(0, 5), QColor(Qt::black));
    EXPECT_EQ(raised.pixelColor(1, 5), ToQColor(SystemColor(QPalette::Light)));
    m_parent.hide();
}

TEST_F(ButtonSTTest, BitmapsShowTheBackgroundThroughTheirTransparentColour)
{
    auto button = Make(1);
    button->setText(QString());
    const COLORREF face = RGB(200, 200, 40);
    // All three background slots get one colour, so the face is the same in whichever state the
    // button is painted.
    for (int i : {0, 2, 4})
        button->SetColor(i, face, false);

    QImage hover(10, 10, QImage::Format_RGB32);
    hover.fill(QColor(255, 0, 255));  // the transparent colour
    // One blue pixel marks the image, so its exact place on the button can be checked.
    hover.setPixelColor(5, 5, Qt::blue);
    QImage normal(10, 10, QImage::Format_RGB32);
    normal.fill(Qt::red);

    // The hover image is required: without it the call gives 1 and the normal image is not taken
    // either.
    EXPECT_EQ(button->SetBitmaps(QImage(), 0, normal, 0), 1);
    EXPECT_FALSE(button->HasHoverBitmap());
    EXPECT_FALSE(button->HasNormalBitmap());
    // The normal image is solid red and has no black pixel, so its transparent colour removes
    // nothing.
    EXPECT_EQ(button->SetBitmaps(hover, RGB(255, 0, 255), normal, RGB(0, 0, 0)), 0);
    EXPECT_TRUE(button->HasNormalBitmap());

    // Centred without a caption: the normal image while the pointer is away.
    const QPoint topLeft((60 - 10) / 2, (30 - 10) / 2);
    QImage shown = Picture(*button);
    EXPECT_EQ(shown.pixelColor(topLeft + QPoint(1, 1)), QColor(Qt::red));

    // Pressed: the hover image, one pixel right and down, its transparent part showing the face.
    button->setDown(true);
    shown = Picture(*button);
    // Shifted by one, the image starts at (26, 11), which is topLeft + (1, 1) and lies in the
    // transparent part. The blue pixel at (5, 5) of the image therefore lands on topLeft + (6, 6).
    EXPECT_EQ(shown.pixelColor(topLeft + QPoint(1, 1)), ToQColor(face));
    EXPECT_EQ(shown.pixelColor(topLeft + QPoint(6, 6)), QColor(Qt::blue));

    // The normal image is optional, and leaving it out drops the one set before.
    EXPECT_EQ(button->SetBitmaps(hover, RGB(255, 0, 255), QImage(), 0), 0);
    EXPECT_FALSE(button->HasNormalBitmap());
    // A failed load also clears the images already there, so the hover image set just above is
    // gone.
    EXPECT_EQ(button->LoadBitmaps(99999, 0, 0, 0), 1) << "an id without a drawing";
    EXPECT_FALSE(button->HasHoverBitmap());
}

// Checks only that a picture was saved; how the states look is for a person to judge. The buttons
// are declared after the panel and so are destroyed before it, which keeps the panel from deleting
// objects on the stack.
TEST_F(ButtonSTTest, ScreenshotOfTheStates)
{
    QWidget panel;
    panel.resize(280, 50);
    CButtonST normal(true), hovered(true), checked(true), disabled(true);
    normal.Create(QStringLiteral("Normal"), kVisible, QRect(5, 10, 60, 30), &panel, 1);
    normal.SetFlat(false);
    hovered.Create(QStringLiteral("Menu"), kVisible, QRect(75, 10, 60, 30), &panel, 2);
    hovered.SetDropArrow(true);
    hovered.SetColor(CButtonST::kColorHoverBackground, RGB(255, 230, 150));
    checked.Create(QStringLiteral("Check"), kVisible | BS_CHECKBOX, QRect(145, 10, 60, 30), &panel, 3);
    checked.SetChecked(1);
    disabled.Create(QStringLiteral("Off"), kVisible, QRect(215, 10, 60, 30), &panel, 4);
    disabled.SetFlat(false);
    disabled.setEnabled(false);
    ShowActive(panel);
    QTest::mouseMove(&hovered, QPoint(20, 10));
    EXPECT_FALSE(SaveScreenshot(panel, "buttonst_states").empty());
}

// --- menu ---

TEST_F(ButtonSTTest, MenuDropsDownAndSendsItsCommandToTheOwner)
{
    // Stands in for the window that receives the menu's commands and keeps their ids in order of
    // arrival.
    struct Owner : QWidget {
        std::vector<int> commands;
        bool event(QEvent* event) override
        {
            if (event->type() == MenuCommandEvent::EventType()) {
                commands.push_back(static_cast<MenuCommandEvent*>(event)->CommandId());
                return true;
            }
            return QWidget::event(event);
        }
    } owner;

    // The menu comes as a bar whose first popup is the one that drops down; its entry at index 1
    // carries the command 32802.
    RegisterMenuResource(130, [] {
        auto bar = std::make_unique<QMenu>();
        QMenu* popup = bar->addMenu(QStringLiteral("Popup"));
        AddMenuCommand(*popup, 32801, QStringLiteral("&First"));
        AddMenuCommand(*popup, 32802, QStringLiteral("&Second"));
        return bar;
    });
    auto button = Make(1);
    // No menu is registered under 999, so the call gives 1 and the button stays without one.
    EXPECT_EQ(button->SetButtonMenu(999, &owner), 1);
    EXPECT_FALSE(button->HasMenu());
    EXPECT_EQ(button->SetButtonMenu(130, &owner), 0);
    EXPECT_TRUE(button->HasMenu());
    ShowActive(m_parent);

    bool shownPressed = false;
    QPoint shownAt;
    // The click below does not return while the menu is open, so this callback has to be queued
    // first; it runs in the menu's own event loop. Without a popup it returns early, shownPressed
    // stays false and the check after the click fails.
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        shownPressed = button->IsMenuShown();
        shownAt = popup->pos();
        popup->setActiveAction(popup->actions().at(1));
        QTest::keyClick(popup, Qt::Key_Return);
    });
    Click(*button);
    EXPECT_TRUE(shownPressed);
    EXPECT_FALSE(button->IsMenuShown());
    // The menu opens with its top left corner at the button's bottom left corner, 30 pixels below
    // its top.
    EXPECT_EQ(shownAt, button->mapToGlobal(QPoint(0, button->height())));
    // The command is posted to the owner rather than sent, so it has to be delivered before the
    // list is compared.
    QCoreApplication::sendPostedEvents(&owner);
    EXPECT_EQ(owner.commands, std::vector<int>{32802});

    // Menu id 0 takes the menu off the button and counts as success, unlike the unknown id 999.
    EXPECT_EQ(button->SetButtonMenu(0, &owner), 0);
    EXPECT_FALSE(button->HasMenu());
    RegisterMenuResource(130, nullptr);
    m_parent.hide();
}

}  // namespace

}  // namespace buttonst_test
