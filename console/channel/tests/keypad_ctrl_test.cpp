// The keypad control: its grid and key ids, the key events its keys and the keyboard give the
// interface, the capture that keeps other keys and clicks away while a key is down, Tab through
// the keys, the keys' colours, and the interface base's digit pad.
#include "channel_fixture.h"

#include "console/channel/custom_keypad_ctrl.h"
#include "console/channel/custom_keypad_interface.h"
#include "console/channel/emf_image_store.h"
#include "console/shell/metafile_button.h"
#include "support/widgets/buttonst.h"
#include "support/widgets/controlid.h"
#include "support/widgets/qtmessagetarget.h"
#include "testing/log_capture.h"
#include "testing/manual_clock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <tuple>
#include <vector>

namespace keypad_ctrl_test {

namespace {

// (key id, key code, action)
using KeyEvent = std::tuple<int, int, int>;
using KeyEvents = std::vector<KeyEvent>;

// Key ids run row by row from this one: key (column, row) has id 17 + 3 * row + column. Key (2, 1)
// is therefore 22, key (1, 2) is 24 and key (1, 3) is 27, the numbers the expectations below use.
constexpr int kFirstId = 17;
constexpr int kPressed = kKeypadKeyPressed;
constexpr int kReleased = kKeypadKeyReleased;
constexpr int kClicked = kKeypadKeyClicked;

// Records every key event and reports it handled unless told otherwise.
class RecordingInterface : public CustomKeypadCtrlInterface {
public:
    // The return value decides whether the keypad consumes and holds a keyboard key, so a test
    // sets handled to 0 to play an interface that refuses it. The event is stored either way.
    int OnKeyEvent(int keyId, int keyCode, int action) override
    {
        events.emplace_back(keyId, keyCode, action);
        return handled;
    }
    KeyEvents Take() { return std::exchange(events, {}); }

    KeyEvents events;
    int handled = 1;
};

// The keypad's parent: keeps the child-button messages handed on to it, as they arrive.
class ParentWindow : public QWidget {
public:
    struct Message {
        std::uint32_t id;
        int wparam;
        int lparam;
        friend bool operator==(const Message&, const Message&) = default;
    };
    // Picks out the messages with this id in order of arrival but clears the whole list, those
    // with other ids included. A test that needs both the down and the up message must take the
    // first before it causes the second.
    std::vector<Message> Take(std::uint32_t id)
    {
        std::vector<Message> taken;
        for (const Message& message : messages) {
            if (message.id == id)
                taken.push_back(message);
        }
        messages.clear();
        return taken;
    }
    std::vector<Message> messages;

protected:
    bool event(QEvent* event) override
    {
        if (const PostedMessageEvent* posted = PostedMessageEvent::From(event)) {
            messages.push_back({posted->Id(), static_cast<int>(static_cast<unsigned>(posted->WParam())),
                                static_cast<int>(posted->LParam())});
            return true;
        }
        return QWidget::event(event);
    }
};

class KeypadTest : public ChannelTest {
protected:
    // The window must be shown and active before a key can hold the focus:
    // QApplication::focusWidget() gives a widget of the active window, and Keyboard() sends its
    // events there. The buttons' press clock is replaced by one that stands still until a test
    // advances it.
    KeypadTest()
    {
        gen_cbutton::SetPressClock(&clock);
        window.resize(600, 600);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
    }
    // The keypad is deleted here, while pad and clock still exist: members go in reverse order,
    // pad before window, so a keypad left to its parent window would outlive its interface. The
    // pointer is null when a test has already removed the keypad.
    ~KeypadTest() override
    {
        delete keypad;
        // The capture state is global to the process, so a test that stopped with a key down must
        // not leave it set for the next one.
        KeypadCaptureState_G = 0;
        gen_cbutton::SetPressClock(nullptr);
    }

    // A keypad on a 40 x 36 pixel client at (10, 10) of the window, its first key id 17, laid
    // out by the interface.
    CustomKeypadCtrl* Make(int kind, int size = CUSTOM_KEYPAD_SMALL,
                           CustomKeypadCtrl::Frame frame = CustomKeypadCtrl::Frame::kNone)
    {
        keypad = new CustomKeypadCtrl;
        keypad->Create(&window, QRect(10, 10, 40, 36), 1000, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
        keypad->SetFrame(frame);
        // The first id and the frame are set before AttachKeypad, which lays out the keys: the
        // frame takes part in their size, and the id is what they are numbered from.
        keypad->m_firstKeyId = kFirstId;
        pad.AttachKeypad(size, kind, keypad, 9);
        return keypad;
    }

    QPushButton* Key(unsigned column, unsigned row) const { return keypad->GetKey(column, row); }

    static void Pump() { QCoreApplication::processEvents(); }
    // Sends the press straight to the key and so passes by the mouse capture; WindowMouse is for
    // the cases that put the capture to the test. Pump then delivers the messages that the press
    // posted.
    static void Press(QWidget* key)
    {
        QTest::mousePress(key, Qt::LeftButton, {}, key->rect().center());
        Pump();
    }
    static void Release(QWidget* key)
    {
        QTest::mouseRelease(key, Qt::LeftButton, {}, key->rect().center());
        Pump();
    }
    // A mouse button as the window system hands it on: to the widget under the pointer, or to
    // the one that has captured the mouse.
    void WindowMouse(QTest::MouseAction action, QWidget* over)
    {
        // The event goes to the native window, so the point has to be in window coordinates; Qt
        // then picks the receiver, which is the grabbing widget if there is one.
        const QPoint at = over->mapTo(&window, over->rect().center());
        QTest::mouseEvent(action, window.windowHandle(), Qt::LeftButton, {}, at);
        Pump();
    }
    // A key from the keyboard, to the widget with the focus.
    static void Keyboard(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = {}, bool repeat = false)
    {
        QWidget* to = QApplication::focusWidget();
        ASSERT_NE(to, nullptr);
        QKeyEvent event(type, key, modifiers, key == Qt::Key_Space ? QStringLiteral(" ") : QString(), repeat);
        QApplication::sendEvent(to, &event);
        Pump();
    }

    test_util::ManualClock clock;
    ParentWindow window;
    RecordingInterface pad;
    CustomKeypadCtrl* keypad = nullptr;
};

TEST_F(KeypadTest, TheKeysAreTheClientCellTimesTheItemSizeAndTheControlGrowsToHoldThem)
{
    // The sizes fit factors of 1, 1.3, 1.6 and 1.9 with fractions dropped: medium gives 40 * 1.3 =
    // 52 and 36 * 1.3 = 46.8, so 46. Three columns and four rows of that make the control 156 x
    // 184.
    const struct {
        int size;
        QSize key;
        QSize control;
    } cases[] = {
        {CUSTOM_KEYPAD_SMALL, {40, 36}, {120, 144}},
        {CUSTOM_KEYPAD_MEDIUM, {52, 46}, {156, 184}},
        {CUSTOM_KEYPAD_LARGE, {64, 57}, {192, 228}},
        {CUSTOM_KEYPAD_EXTRALARGE, {76, 68}, {228, 272}},
    };
    for (const auto& c : cases) {
        Make(CUSTOM_KEYPAD_USING_CBUTTON, c.size);
        EXPECT_EQ(Key(0, 0)->size(), c.key) << c.size;
        EXPECT_EQ(keypad->geometry(), QRect(QPoint(10, 10), c.control)) << c.size;
        EXPECT_EQ(Key(2, 1)->pos(), QPoint(2 * c.key.width(), c.key.height())) << c.size;
        EXPECT_EQ(ControlId(*Key(2, 1)), 22) << c.size;
        delete std::exchange(keypad, nullptr);
    }

    // A frame adds its allowance around the keys, the control starting where its client began.
    Make(CUSTOM_KEYPAD_USING_CBUTTON, CUSTOM_KEYPAD_EXTRALARGE, CustomKeypadCtrl::Frame::kBorder);
    // The client left inside the frame is 34 x 30, and 1.9 times that is 64.6 x 57, so the key is
    // 64 x 57. The control's origin moves by the 3 pixels on one side, from 10 to 13.
    EXPECT_EQ(Key(0, 0)->geometry(), QRect(3, 3, 64, 57)) << "the frame's 6 pixels come off the 40 x 36 client";
    EXPECT_EQ(keypad->geometry(), QRect(13, 13, 3 * 64 + 6, 4 * 57 + 6));
}

TEST_F(KeypadTest, TheDigitPadOfEachKindOfKey)
{
    Make(CUSTOM_KEYPAD_USING_CBUTTON);
    QStringList texts;
    for (unsigned row = 0; row < 4; ++row) {
        for (unsigned column = 0; column < 3; ++column) {
            ASSERT_NE(Key(column, row), nullptr);
            EXPECT_TRUE(Key(column, row)->isVisible());
            texts << Key(column, row)->text();
        }
    }
    EXPECT_EQ(texts, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"}));
    EXPECT_FALSE(keypad->m_takesKeyboard);
    EXPECT_EQ(keypad->m_keypadInterface, &pad);
    EXPECT_EQ(pad.m_recordIndex, 9);
    delete std::exchange(keypad, nullptr);

    Make(CUSTOM_KEYPAD_USING_METAFILEBUTTON);
    EXPECT_TRUE(keypad->m_takesKeyboard);
    const EmfImageStore* store = GetEmfImageStore();
    ASSERT_NE(store, nullptr);
    // Indexed by 3 * row + column: index 10 is key (1, 3), the 0 of the digit pad, with slot 533.
    // The slots do not follow the layout, hence the table.
    const int pictureSlots[] = {534, 537, 538, 539, 540, 541, 542, 543, 544, 535, 533, 536};
    for (unsigned at = 0; at < 12; ++at) {
        auto* key = qobject_cast<MetafileButton*>(Key(at % 3, at / 3));
        ASSERT_NE(key, nullptr) << at;
        // Checked before the comparison, since a key without a picture and an empty slot would
        // both be null and compare equal.
        ASSERT_NE(store->m_hEmf[pictureSlots[at]], nullptr) << pictureSlots[at];
        EXPECT_EQ(key->Metafile(), store->m_hEmf[pictureSlots[at]]) << at;
        EXPECT_EQ(key->LockTime(), 200);
    }
    delete std::exchange(keypad, nullptr);

    Make(CUSTOM_KEYPAD_USING_CBUTTONST);
    EXPECT_TRUE(keypad->m_takesKeyboard);
    auto* key = qobject_cast<CButtonST*>(Key(1, 3));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->text(), QString());
    EXPECT_EQ(key->LockTime(), 200);
    keypad->SetKeyBitmaps(1, 3, 1046, RGB(255, 0, 255), 0, 0);
    EXPECT_TRUE(key->HasHoverBitmap());
}

TEST_F(KeypadTest, MisuseIsLoggedAndChangesNothing)
{
    Make(CUSTOM_KEYPAD_USING_CBUTTONST);
    test_util::LogCapture log;
    // 4 lies beyond CUSTOM_KEYPAD_EXTRALARGE, so the size stays as it was. The grid call after it
    // fails on its zero column count, although 3 rows would do.
    keypad->SetItemSize(4);
    EXPECT_EQ(keypad->ItemSize(), CUSTOM_KEYPAD_SMALL);
    keypad->SetGridSize(0, 3);
    unsigned columns = 0;
    unsigned rows = 0;
    keypad->GetGridSize(columns, rows);
    EXPECT_EQ(columns, 3u);
    EXPECT_EQ(rows, 4u);
    EXPECT_EQ(keypad->GetKey(3, 0), nullptr);
    EXPECT_FALSE(keypad->SetKeyText(3, 0, "x"));
    keypad->SetKeyMetafile(0, 0, 534);
    EXPECT_TRUE(log.contains("Check failed [((itemSize >= CUSTOM_KEYPAD_SMALL) && (itemSize <= CUSTOM_KEYPAD_EXTRALARGE))]."));
    EXPECT_TRUE(log.contains("Check failed [numColumns && numRows]."));
    EXPECT_TRUE(log.contains("Assertion failure: (xPos < m_numColumns) && (yPos < m_numRows)"));
    EXPECT_TRUE(log.contains("Assertion failure: m_buttonsType == CUSTOM_KEYPAD_USING_METAFILEBUTTON"));
    EXPECT_TRUE(log.contains("Assertion failure: buttonToRetrieve->IsKindOf(RUNTIME_CLASS(MetafileButton))"));

    RecordingInterface unbound;
    unbound.InitKeypad(CUSTOM_KEYPAD_SMALL, CUSTOM_KEYPAD_USING_CBUTTON);
    EXPECT_TRUE(log.contains("Check failed [m_keypadToInterfaceWith && ((CustomKeypadItemSizeEnum)keypadItemSize"));
    EXPECT_EQ(unbound.CreateKeypad(nullptr, QRect(0, 0, 40, 36), 1, 0, 0), 0);
    EXPECT_TRUE(log.contains("Check failed [pParentWnd]."));
    EXPECT_TRUE(unbound.m_keypadToInterfaceWith.isNull());

    ASSERT_EQ(unbound.CreateKeypad(&window, QRect(0, 0, 40, 36), 1, CUSTOM_KEYPAD_MEDIUM, 0), 1);
    CustomKeypadCtrl* made = unbound.m_keypadToInterfaceWith;
    EXPECT_TRUE(unbound.m_ownsKeypad);
    EXPECT_TRUE(made->isVisible());
    EXPECT_EQ(made->size(), QSize(156, 184));
    EXPECT_EQ(unbound.CreateKeypad(&window, QRect(0, 0, 40, 36), 2, 0, 0), 0) << "a second control";
    EXPECT_TRUE(log.contains("Assertion failure: !m_keypadToInterfaceWith"));
    EXPECT_EQ(unbound.m_keypadToInterfaceWith.data(), made);
}

TEST_F(KeypadTest, PressReleaseAndClickReachTheInterfaceAndThePressAndReleaseTheParent)
{
    Make(CUSTOM_KEYPAD_USING_METAFILEBUTTON);
    QPushButton* key = Key(2, 1);
    Press(key);
    EXPECT_EQ(pad.Take(), (KeyEvents{{22, 2, kPressed}}));
    EXPECT_EQ(window.Take(WM_USER_CHILDBTNDOWN), (std::vector<ParentWindow::Message>{{WM_USER_CHILDBTNDOWN, 22, 2}}));
    // The tests see three states: 0 with no key held, 1 while one is held from the keyboard, the
    // space bar included, and 2 while one is held with the mouse.
    EXPECT_EQ(KeypadCaptureState_G, 2);
    EXPECT_EQ(keypad->HeldKeyId(), 22);

    // The release of another key is not the held key's.
    QtMessageTarget::PostTo(keypad, WM_USER_CHILDBTNUP, 23, 0);
    Pump();
    // Id 23 is key (0, 2). Its up message is dropped whole: no event, nothing for the parent, and
    // key 22 stays held.
    EXPECT_EQ(pad.Take(), KeyEvents{});
    EXPECT_EQ(window.Take(WM_USER_CHILDBTNUP), std::vector<ParentWindow::Message>{});
    EXPECT_EQ(KeypadCaptureState_G, 2);

    Release(key);
    // With the mouse the click comes before the release, the other way round from the space bar.
    // Both carry 0 where the press had 2.
    EXPECT_EQ(pad.Take(), (KeyEvents{{22, 0, kClicked}, {22, 0, kReleased}}));
    EXPECT_EQ(window.Take(WM_USER_CHILDBTNUP), (std::vector<ParentWindow::Message>{{WM_USER_CHILDBTNUP, 22, 0}}));
    EXPECT_EQ(KeypadCaptureState_G, 0);
    EXPECT_EQ(keypad->HeldKeyId(), -1);

    // A plain key only clicks.
    delete std::exchange(keypad, nullptr);
    Make(CUSTOM_KEYPAD_USING_CBUTTON);
    QTest::mouseClick(Key(1, 3), Qt::LeftButton, {}, Key(1, 3)->rect().center());
    Pump();
    EXPECT_EQ(pad.Take(), (KeyEvents{{27, 0, kClicked}}));
    EXPECT_EQ(KeypadCaptureState_G, 0);
}

TEST_F(KeypadTest, KeyboardKeysGiveTheirVirtualKeyCodeWithShiftAndOthersGoOn)
{
    Make(CUSTOM_KEYPAD_USING_METAFILEBUTTON);
    Key(0, 0)->setFocus();
    // The code is the virtual key code, plus 0x100 with Shift. Shift+8 reaches Qt as an asterisk
    // and must come out as the 8 key, 0x38 + 0x100 = 0x138, while the asterisk of the numeric pad
    // is a key of its own, 0x6A. The keypad modifier separates the two, as it does for minus: 0x6D
    // from the pad, no keypad key from the main block.
    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        int code;  // 0: not a keypad key
    } cases[] = {
        {"5", Qt::Key_5, {}, 0x35},
        {"Shift+8", Qt::Key_Asterisk, Qt::ShiftModifier, 0x138},
        {"numeric pad 2", Qt::Key_2, Qt::KeypadModifier, 0x62},
        {"numeric pad multiply", Qt::Key_Asterisk, Qt::KeypadModifier, 0x6A},
        {"numeric pad subtract", Qt::Key_Minus, Qt::KeypadModifier, 0x6D},
        {"Enter", Qt::Key_Return, {}, 0x0D},
        {"Home", Qt::Key_Home, {}, 0x24},
        {"Shift+A", Qt::Key_A, Qt::ShiftModifier, 0x141},
        {"F12", Qt::Key_F12, {}, 0x7B},
        {"F1", Qt::Key_F1, {}, 0},
        {"Escape", Qt::Key_Escape, {}, 0},
        {"minus", Qt::Key_Minus, {}, 0},
        {"numeric pad divide", Qt::Key_Slash, Qt::KeypadModifier, 0},
    };
    for (const auto& c : cases) {
        QKeyEvent down(QEvent::KeyPress, c.key, c.modifiers);
        const bool consumed = keypad->PreTranslateMessage(Key(0, 0), &down);
        QKeyEvent up(QEvent::KeyRelease, c.key, c.modifiers);
        const bool upConsumed = keypad->PreTranslateMessage(Key(0, 0), &up);
        if (c.code == 0) {
            EXPECT_FALSE(consumed) << c.what;
            EXPECT_FALSE(upConsumed) << c.what;
            EXPECT_EQ(pad.Take(), KeyEvents{}) << c.what;
        } else {
            EXPECT_TRUE(consumed) << c.what;
            EXPECT_TRUE(upConsumed) << c.what;
            // A keyboard key has no button of its own here and reports -1 as its key id; the code
            // tells which key it was.
            EXPECT_EQ(pad.Take(), (KeyEvents{{-1, c.code, kPressed}, {-1, c.code, kReleased}})) << c.what;
        }
        EXPECT_EQ(KeypadCaptureState_G, 0) << c.what;
    }

    // A key the interface does not handle goes on, and holds nothing.
    pad.handled = 0;
    EXPECT_FALSE(keypad->OnKeyboardKey(true, '5', false));
    EXPECT_EQ(KeypadCaptureState_G, 0);
    Press(Key(1, 1));
    EXPECT_EQ(pad.Take(), (KeyEvents{{-1, 0x35, kPressed}, {21, 2, kPressed}})) << "the mouse is not kept away";
}

TEST_F(KeypadTest, AKeyHeldWithTheMouseKeepsTheKeyboardAwayAndTheReverse)
{
    Make(CUSTOM_KEYPAD_USING_METAFILEBUTTON);
    Press(Key(0, 0));
    EXPECT_EQ(KeypadCaptureState_G, 2);
    // While the mouse holds a key, keyboard keys are swallowed, the space bar too, which would
    // otherwise press the focused button. The expected list below holds just the three events of
    // key 17.
    Keyboard(QEvent::KeyPress, Qt::Key_5);
    Keyboard(QEvent::KeyRelease, Qt::Key_5);
    Keyboard(QEvent::KeyPress, Qt::Key_Space);
    Keyboard(QEvent::KeyRelease, Qt::Key_Space);
    Release(Key(0, 0));
    EXPECT_EQ(pad.Take(), (KeyEvents{{17, 2, kPressed}, {17, 0, kClicked}, {17, 0, kReleased}}));
    EXPECT_EQ(KeypadCaptureState_G, 0);

    Keyboard(QEvent::KeyPress, Qt::Key_5);
    EXPECT_EQ(KeypadCaptureState_G, 1);
    EXPECT_EQ(QWidget::mouseGrabber(), Key(0, 0)) << "the mouse is captured to the key";
    // Takes the press clock far beyond the keys' lock time of 200, so that the capture alone must
    // account for the clicks having no effect.
    clock.Advance(1000);
    WindowMouse(QTest::MousePress, Key(2, 2));
    WindowMouse(QTest::MouseRelease, Key(2, 2));
    WindowMouse(QTest::MouseDClick, Key(2, 2));
    EXPECT_EQ(QApplication::focusWidget(), Key(0, 0));
    Keyboard(QEvent::KeyPress, Qt::Key_6);
    Keyboard(QEvent::KeyRelease, Qt::Key_6);
    EXPECT_EQ(KeypadCaptureState_G, 1);
    Keyboard(QEvent::KeyRelease, Qt::Key_5);
    EXPECT_EQ(pad.Take(), (KeyEvents{{-1, 0x35, kPressed}, {-1, 0x35, kReleased}}));
    EXPECT_EQ(KeypadCaptureState_G, 0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // An auto-repeating key is pressed once and released once.
    Keyboard(QEvent::KeyPress, Qt::Key_7);
    // Qt reports auto-repeat as release and press pairs with the repeat flag set. Passing them on
    // would give the interface three false releases and let the capture go in between.
    for (int repeat = 0; repeat < 3; ++repeat) {
        Keyboard(QEvent::KeyRelease, Qt::Key_7, {}, true);
        Keyboard(QEvent::KeyPress, Qt::Key_7, {}, true);
    }
    EXPECT_EQ(pad.events, (KeyEvents{{-1, 0x37, kPressed}})) << "still held";
    EXPECT_EQ(KeypadCaptureState_G, 1);
    Keyboard(QEvent::KeyRelease, Qt::Key_7);
    EXPECT_EQ(pad.Take(), (KeyEvents{{-1, 0x37, kPressed}, {-1, 0x37, kReleased}}));
    EXPECT_EQ(KeypadCaptureState_G, 0);
}

TEST_F(KeypadTest, TheSpaceBarPressesAndReleasesTheFocusedKey)
{
    Make(CUSTOM_KEYPAD_USING_CBUTTONST);
    Key(1, 0)->setFocus();
    Keyboard(QEvent::KeyPress, Qt::Key_Space);
    // The space bar holds the focused key itself, so the events carry its id, 17 + 1 = 18, with
    // code 0, where other keyboard keys give -1 and their own code.
    EXPECT_EQ(KeypadCaptureState_G, 1);
    Keyboard(QEvent::KeyPress, Qt::Key_Space, {}, true);
    Keyboard(QEvent::KeyRelease, Qt::Key_Space, {}, true);
    clock.Advance(1000);
    WindowMouse(QTest::MousePress, Key(2, 0));
    WindowMouse(QTest::MouseRelease, Key(2, 0));
    EXPECT_EQ(QApplication::focusWidget(), Key(1, 0));
    Keyboard(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(pad.Take(), (KeyEvents{{18, 0, kPressed}, {18, 0, kReleased}, {18, 0, kClicked}}))
        << "the key clicks as the space bar comes up";
    EXPECT_EQ(KeypadCaptureState_G, 0);

    // The focus going away lets a key held with the space bar go.
    Keyboard(QEvent::KeyPress, Qt::Key_Space);
    // The space bar is still down at this point. Losing the focus ends the hold with a release but
    // no click, so moving away does not count as using the key.
    Key(0, 1)->setFocus();
    EXPECT_EQ(pad.Take(), (KeyEvents{{18, 0, kPressed}, {18, 0, kReleased}}));
    EXPECT_EQ(KeypadCaptureState_G, 0);
}

TEST_F(KeypadTest, AKeyHeldWithTheMouseIsLetGoWhenItLosesTheFocus)
{
    QLineEdit elsewhere(&window);
    elsewhere.setGeometry(400, 10, 80, 20);
    elsewhere.show();
    Make(CUSTOM_KEYPAD_USING_CBUTTONST);
    Press(Key(1, 2));
    EXPECT_EQ(KeypadCaptureState_G, 2);
    // Called for its clearing alone: it drops the messages gathered by the press, so that the
    // kill-focus message is looked for among later ones.
    window.Take(0);
    elsewhere.setFocus();
    Pump();
    EXPECT_EQ(pad.Take(), (KeyEvents{{24, 2, kPressed}, {24, 0, kReleased}}));
    EXPECT_EQ(KeypadCaptureState_G, 0);
    const std::vector<ParentWindow::Message> killFocus{{WM_USER_CHILDBTNKILLFOCUS, 24, 0}};
    EXPECT_EQ(window.Take(WM_USER_CHILDBTNKILLFOCUS), killFocus);
}

TEST_F(KeypadTest, DestroyingTheControlWhileAKeyIsHeldFreesTheCapture)
{
    Make(CUSTOM_KEYPAD_USING_METAFILEBUTTON);
    Press(Key(0, 0));
    EXPECT_EQ(KeypadCaptureState_G, 2);
    // The capture state lies outside the control, so destroying the control has to reset it; a 2
    // left behind would keep keyboard keys away from the next keypad.
    delete std::exchange(keypad, nullptr);
    EXPECT_EQ(KeypadCaptureState_G, 0);
    EXPECT_TRUE(pad.m_keypadToInterfaceWith.isNull()) << "the interface forgets the control";
    pad.Take();

    Make(CUSTOM_KEYPAD_USING_METAFILEBUTTON);
    Key(0, 0)->setFocus();
    Keyboard(QEvent::KeyPress, Qt::Key_9);
    EXPECT_EQ(KeypadCaptureState_G, 1);
    delete std::exchange(keypad, nullptr);
    EXPECT_EQ(pad.Take(), (KeyEvents{{-1, 0x39, kPressed}, {-1, 0x39, kReleased}})) << "the held key is released first";
    EXPECT_EQ(KeypadCaptureState_G, 0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // An interface that made its control takes it along; the control does not call it back.
    auto owner = std::make_unique<RecordingInterface>();
    ASSERT_EQ(owner->CreateKeypad(&window, QRect(10, 10, 40, 36), 1001, 0, CUSTOM_KEYPAD_USING_METAFILEBUTTON), 1);
    QPointer<CustomKeypadCtrl> made = owner->m_keypadToInterfaceWith.data();
    made->GetKey(0, 0)->setFocus();
    Keyboard(QEvent::KeyPress, Qt::Key_9);
    EXPECT_EQ(KeypadCaptureState_G, 1);
    // When the interface base's destructor runs, the RecordingInterface part is gone already, so a
    // release reported then could not reach OnKeyEvent here. The capture must be freed without
    // that call.
    owner.reset();
    EXPECT_TRUE(made.isNull());
    EXPECT_EQ(KeypadCaptureState_G, 0);
}

TEST_F(KeypadTest, TabLeavesAfterTheLastVisibleEnabledKeyAndShiftTabBeforeTheFirst)
{
    // Qt's tab chain follows the order of creation: before, the keypad, after. The keys come later
    // still, so by default they would stand behind after, and the keypad has to bring them into
    // its own place in the chain.
    QLineEdit before(&window);
    before.setGeometry(400, 10, 80, 20);
    keypad = new CustomKeypadCtrl;
    keypad->Create(&window, QRect(10, 10, 40, 36), 1000, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    keypad->m_firstKeyId = kFirstId;
    QLineEdit after(&window);
    after.setGeometry(400, 40, 80, 20);
    before.show();
    after.show();
    // The keys are made after the control that follows the keypad.
    pad.AttachKeypad(CUSTOM_KEYPAD_SMALL, CUSTOM_KEYPAD_USING_CBUTTON, keypad, 9);
    // With the # hidden and the 0 disabled, the * at (0, 3) is the last key that can take the
    // focus, index 9 in the loop below.
    keypad->ShowKey(2, 3, false);
    Key(1, 3)->setEnabled(false);

    before.setFocus();
    Keyboard(QEvent::KeyPress, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Key(0, 0));
    EXPECT_TRUE(Key(0, 0)->isDefault()) << "the focused key looks like the default button";
    for (int at = 1; at <= 9; ++at) {
        Keyboard(QEvent::KeyPress, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), Key(at % 3, at / 3)) << at;
    }
    Keyboard(QEvent::KeyPress, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &after) << "past the disabled and the hidden key";
    EXPECT_FALSE(Key(0, 3)->isDefault());

    Keyboard(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Key(0, 3));
    Key(0, 0)->setFocus();
    Keyboard(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), &before);
    EXPECT_EQ(pad.Take(), KeyEvents{}) << "Tab is no key of the keypad";
}

TEST_F(KeypadTest, TheKeypadColoursLightenAndDarkenTheButtonFacePerChannel)
{
    const QPalette saved = QApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Button, QColor(250, 245, 240));
    QApplication::setPalette(palette);
    Make(CUSTOM_KEYPAD_USING_CBUTTONST);
    keypad->SetKeyColors(true, true);
    for (const auto& [position, key] : keypad->Keys()) {
        auto* button = qobject_cast<CButtonST*>(key);
        ASSERT_NE(button, nullptr);
        // The lighter hover colour is cut off at 255 in each channel, while the darker focus
        // colour loses 15 in each: 250 becomes 235, 245 becomes 230 and 240 becomes 225.
        EXPECT_EQ(button->GetColor(CButtonST::kColorHoverBackground), RGB(255, 255, 255));
        EXPECT_EQ(button->GetColor(CButtonST::kColorFocusBackground), RGB(235, 230, 225));
        // A COLORREF keeps red in its low byte, so 0xFF0000 is pure blue.
        EXPECT_EQ(button->GetColor(CButtonST::kColorFocusText), COLORREF{0xFF0000});
        EXPECT_EQ(button->GetColor(CButtonST::kColorNormalBackground), RGB(250, 245, 240));
    }
    keypad->SetKeyColors(true, false);
    EXPECT_EQ(qobject_cast<CButtonST*>(Key(0, 0))->GetColor(CButtonST::kColorHoverBackground), RGB(250, 245, 240));
    QApplication::setPalette(saved);

    keypad->SetKeysFlat(false);
    EXPECT_FALSE(qobject_cast<CButtonST*>(Key(2, 3))->IsFlat());
    keypad->SetKeysFont(QFont(QStringLiteral("Sans"), 8), true);
    // The pixel size comes from the key's height and replaces the font's 8 points, and bold is
    // added to a font that was passed in without it.
    EXPECT_EQ(Key(2, 3)->font().pixelSize(), 18) << "half of the 36-pixel key";
    EXPECT_TRUE(Key(2, 3)->font().bold());
}

}  // namespace

}  // namespace keypad_ctrl_test
