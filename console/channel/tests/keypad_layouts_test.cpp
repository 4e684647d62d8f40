// The keypads' key layouts: what each key of the control heads, the mobile pad, the Vexa dial pad
// and the telephone line keypad shows, and what its presses, releases and clicks send.
#include "channel_view_fixture.h"

#include "console/channel/custom_keypad_layouts.h"
#include "console/channel/emf_image_store.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/shell/metafile_button.h"
#include "console/testing/recording_link.h"
#include "support/widgets/bitmapresource.h"
#include "support/widgets/buttonst.h"
#include "support/widgets/gen_cbutton.h"
#include "support/widgets/windowmessage.h"
#include "testing/log_capture.h"
#include "testing/manual_clock.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>


#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace keypad_layouts_test {

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;


// Key ids count from here, so id 17 is key index 0 and id 23 is key index 6. An id never equals
// its index, and a mix-up of the two shows in the tests.
constexpr int kFirstId = 17;
constexpr int kChannel = 9;
// Each pad accepts one kind of key only: the picture pads check for this one, the two soft-key
// menu pads for the text kind below.
constexpr int kPictures = CUSTOM_KEYPAD_USING_METAFILEBUTTON;
constexpr int kTextKeys = CUSTOM_KEYPAD_USING_CBUTTONST;

// The frame of a control-head key.
std::vector<std::uint8_t> HeadKey(int code, int pressed)
{
    // The second byte counts the bytes after it: 12, the channel, the code and the pressed flag
    // make 4. `pressed` is 1 for the press and 0 for the release.
    return {0x2A, 4, 12, kChannel, static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(pressed)};
}

// The frame of a line digit.
std::vector<std::uint8_t> Digit(int line, int digit, int pressed)
{
    // Six bytes follow the length byte here. `digit` is 0 to 9 for the number keys, 10 for the
    // star and 11 for the number sign.
    return {32, 6, 0, 1, static_cast<std::uint8_t>(line), 0, static_cast<std::uint8_t>(digit),
            static_cast<std::uint8_t>(pressed)};
}

// Keeps the characters the Vexa pad hands it.
class DialogWindow : public QWidget {
public:
    std::vector<char> characters;

protected:
    // Only the keypad character message is kept and reported as handled. `From` gives null for
    // other kinds of event, and those go on to QWidget so that the window still works normally.
    bool event(QEvent* event) override
    {
        if (WindowMessageEvent* sent = WindowMessageEvent::From(event); sent && sent->Message() == WM_USER_KEYPAD_CHAR) {
            characters.push_back(static_cast<char>(sent->WParam()));
            return true;
        }
        return QWidget::event(event);
    }
};

// Shared ground for the layout tests: a shown window, one keypad control, the interface bound to
// it and a link that records what is sent. A test calls Attach, drives keys by mouse, by keyboard
// or by direct event, and then compares the frames taken from the link. Attach may be called many
// times in one test, each call replacing the previous keypad and interface.
class KeypadLayoutTest : public ChannelViewTest {
protected:
    KeypadLayoutTest()
    {
        // The buttons take their press time from this manual clock, so a test gets past the
        // lock-out by advancing it and does not have to wait.
        gen_cbutton::SetPressClock(&clock);
        Controllable(kChannel);
        window.resize(600, 600);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
    }
    ~KeypadLayoutTest() override
    {
        // The interface goes first, as it is bound to the control that is deleted next. The
        // capture state and the press clock are globals: they are put back so that the next test
        // starts clean and no button is left with a pointer to this fixture's clock.
        pad.reset();
        delete keypad;
        KeypadCaptureState_G = 0;
        gen_cbutton::SetPressClock(nullptr);
    }

    // A keypad on a 40 x 36 pixel client, its first key id 17, bound to `made` acting on
    // `record` with `attach` (the variant's own AttachKeypad) or the plain one.
    template <typename Pad>
    Pad& Attach(int kind, int size = CUSTOM_KEYPAD_SMALL, int record = kChannel,
                std::function<void(Pad&, CustomKeypadCtrl*)> attach = {})
    {
        // Same order as in the destructor: the old interface is released before its control.
        // References returned by an earlier Attach end here.
        pad.reset();
        delete keypad;
        keypad = new CustomKeypadCtrl;
        keypad->Create(&window, QRect(10, 10, 40, 36), 1000, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
        // Set before the interface is attached, because the tests address the keys by ids counted
        // from it.
        keypad->m_firstKeyId = kFirstId;
        auto made = std::make_unique<Pad>();
        Pad& bound = *made;
        // Moving the pointer leaves the object where it is, so `bound` stays valid. From here the
        // fixture owns the interface, and the caller may use the returned reference until the next
        // Attach.
        pad = std::move(made);
        // A variant with its own AttachKeypad must pass size, kind and record itself, since those
        // arguments of Attach are used only on the plain path. Note that the plain call takes size
        // before kind, the reverse of Attach.
        if (attach)
            attach(bound, keypad);
        else
            bound.AttachKeypad(size, kind, keypad, record);
        return bound;
    }

    // Turns a running index, counted along the rows, into column and row using the keypad's own
    // grid, so one index works for pads of different shapes. With three columns, index 7 is column
    // 1, row 2. The pad must be attached first: a grid without columns would divide by zero.
    QPushButton* Key(unsigned index) const
    {
        unsigned columns = 0;
        unsigned rows = 0;
        keypad->GetGridSize(columns, rows);
        return keypad->GetKey(index % columns, index / columns);
    }
    // Gives null for a key that is not a metafile button, so a comparison fails with a message and
    // does not crash.
    const void* Picture(unsigned index) const
    {
        auto* key = qobject_cast<MetafileButton*>(Key(index));
        return key ? key->Metafile() : nullptr;
    }
    // Pictures are compared by handle: a key must hold the very entry of the image store, not just
    // a similar drawing.
    static const void* Slot(int slot) { return GetEmfImageStore()->m_hEmf[static_cast<std::size_t>(slot)]; }
    QStringList Texts(unsigned count) const
    {
        QStringList texts;
        for (unsigned index = 0; index < count; ++index)
            texts << Key(index)->text();
        return texts;
    }

    static void Pump() { QCoreApplication::processEvents(); }
    // A press and release of a key with the mouse, after its lock-out has passed.
    void PressAndRelease(unsigned index)
    {
        // One second on the manual clock; without it a key pressed shortly after another press
        // could still be locked out.
        clock.Advance(1000);
        QTest::mousePress(Key(index), Qt::LeftButton, {}, Key(index)->rect().center());
        // Pending events are worked off before the button is let go, so the press has had its
        // effect by then; the second Pump does the same for the release and its click.
        Pump();
        QTest::mouseRelease(Key(index), Qt::LeftButton, {}, Key(index)->rect().center());
        // Anything the release left in the queue must be delivered before the caller looks at the
        // link or the dialog.
        Pump();
    }
    // A key event straight to the interface.
    int Event(int id, int code, int action) { return pad->OnKeyEvent(id, code, action); }

    test_util::ManualClock clock;
    QWidget window;
    // A child of `window`, but deleted by hand so that it goes after its interface and before the
    // next one is made.
    CustomKeypadCtrl* keypad = nullptr;
    std::unique_ptr<CustomKeypadCtrlInterface> pad;
    // Take hands over the frames recorded since the last Take, so each check sees only what came
    // after the one before it.
    RecordingMsgLink link;
};

// One keyboard key and the control-head key it sends (0: none, and the key goes on).
struct Typed {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    int code;
};

// The keyboard keys of a keypad, each typed on its first key.
void ExpectTyped(CustomKeypadCtrl& keypad, RecordingMsgLink& link, const std::vector<Typed>& keys,
                 const char* pad)
{
    // Both key events are offered to the control as if its first key had them. The code must come
    // from the keyboard key alone: typing 4 there gives 27, the code of the fourth key, not 24,
    // that of the first.
    for (const Typed& typed : keys) {
        QKeyEvent down(QEvent::KeyPress, typed.key, typed.modifiers);
        const bool consumed = keypad.PreTranslateMessage(keypad.GetKey(0, 0), &down);
        QKeyEvent up(QEvent::KeyRelease, typed.key, typed.modifiers);
        // Sent even for keys the pad did not take, which must stay silent on release too. Only the
        // result of the key's press is checked.
        keypad.PreTranslateMessage(keypad.GetKey(0, 0), &up);
        if (typed.code == 0) {
            EXPECT_FALSE(consumed) << pad << " " << typed.what;
            EXPECT_EQ(link.Take(), Frames{}) << pad << " " << typed.what;
        } else {
            EXPECT_TRUE(consumed) << pad << " " << typed.what;
            EXPECT_EQ(link.Take(), (Frames{HeadKey(typed.code, 1), HeadKey(typed.code, 0)})) << pad << " " << typed.what;
        }
        // After the release no key may be left captured, or the next typed key would start from a
        // wrong state.
        EXPECT_EQ(KeypadCaptureState_G, 0) << pad << " " << typed.what;
    }
}

// On this pad digits 1 to 9 have the codes 24 to 32, 0 has 23, the star 33 and the number sign 34.
TEST_F(KeypadLayoutTest, TheMobilePadSendsItsKeyOnPressAndReleaseAndNothingOnTheClick)
{
    Attach<CustomKeypadCtrlInterfaceMobile>(kPictures);
    EXPECT_TRUE(keypad->m_takesKeyboard);
    for (unsigned index = 0; index < 12; ++index)
        EXPECT_EQ(Picture(index), Slot(kKeypadDigitImages[index / 3][index % 3])) << index;

    // Index 6 is the 7 key, code 30. The mouse release also produces a click, and a third frame
    // would show here if the click sent anything.
    PressAndRelease(6);
    EXPECT_EQ(link.Take(), (Frames{HeadKey(30, 1), HeadKey(30, 0)})) << "the click between them sends nothing";
    EXPECT_EQ(Event(kFirstId + 6, 0, kKeypadKeyClicked), 0);

    // The star arrives as the same Qt key from Shift+8 and from the numeric pad, differing only in
    // its modifier, and both must give 33. Shift+5 is not on the pad, so it must be left alone and
    // not be read as a 5.
    ExpectTyped(*keypad, link,
                {
                    {"4", Qt::Key_4, {}, 27},
                    {"numeric pad 2", Qt::Key_2, Qt::KeypadModifier, 25},
                    {"3", Qt::Key_3, {}, 26},
                    {"8", Qt::Key_8, {}, 31},
                    {"Shift+8", Qt::Key_Asterisk, Qt::ShiftModifier, 33},
                    {"numeric pad multiply", Qt::Key_Asterisk, Qt::KeypadModifier, 33},
                    {"Shift+3", Qt::Key_NumberSign, Qt::ShiftModifier, 34},
                    {"0", Qt::Key_0, {}, 23},
                    {"numeric pad 0", Qt::Key_0, Qt::KeypadModifier, 23},
                    {"1", Qt::Key_1, {}, 24},
                    {"Shift+5", Qt::Key_Percent, Qt::ShiftModifier, 0},
                    {"A", Qt::Key_A, {}, 0},
                    {"Home", Qt::Key_Home, {}, 0},
                },
                "mobile");
}

// Holds the code of each pad's keys in index order and sends press, release and click for every
// key directly. The attach step is stored as a function because each pad is a different type.
TEST_F(KeypadLayoutTest, EachControlHeadKeySendsTheCodeOfItsPlace)
{
    constexpr int n = kNoControlHeadKey;
    const struct {
        const char* pad;
        std::function<void()> attach;
        std::vector<int> codes;  // by key index; n: none
    } cases[] = {
        {"full feature", [&] { Attach<CustomKeypadCtrlInterfaceDravixFullFeat>(kPictures); },
         {19, 40, 48, 42, n, 43, 18, 41, 49, 45, 46, 47}},
        {"full numeric", [&] { Attach<CustomKeypadCtrlInterfaceDravixFullNum>(kPictures); },
         {24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 23, 34}},
        {"mobile", [&] { Attach<CustomKeypadCtrlInterfaceMobile>(kPictures); },
         {24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 23, 34}},
        {"full menu", [&] { Attach<CustomKeypadCtrlInterfaceDravixFullMenu>(kTextKeys); }, {35, 36, 37, 38, 39}},
        {"simple feature", [&] { Attach<CustomKeypadCtrlInterfaceDravixSimpleFeat>(kPictures); }, {19, 45, 46, 47}},
        {"simple menu", [&] { Attach<CustomKeypadCtrlInterfaceDravixSimpleMenu>(kTextKeys); },
         {42, 35, 36, 37, 38, 39, 43}},
    };
    for (const auto& c : cases) {
        c.attach();
        const std::size_t count = c.codes.size();
        // The place without a code still counts as a key: the full feature pad has 12 keys,
        // although index 4 sends nothing.
        EXPECT_EQ(keypad->Keys().size(), count) << c.pad;
        for (std::size_t index = 0; index < count; ++index) {
            const int id = kFirstId + static_cast<int>(index);
            if (c.codes[index] == n) {
                // A key without a code must report the event as not handled, besides sending
                // nothing.
                EXPECT_EQ(Event(id, 2, kKeypadKeyPressed), 0) << c.pad << " " << index;
                EXPECT_EQ(link.Take(), Frames{}) << c.pad << " " << index;
                continue;
            }
            EXPECT_EQ(Event(id, 2, kKeypadKeyPressed), 1) << c.pad << " " << index;
            EXPECT_EQ(Event(id, 0, kKeypadKeyReleased), 1) << c.pad << " " << index;
            // Returning 0 leaves the click unhandled; the two frames checked next are then those
            // of the press and the release alone.
            EXPECT_EQ(Event(id, 0, kKeypadKeyClicked), 0) << c.pad << " " << index;
            EXPECT_EQ(link.Take(), (Frames{HeadKey(c.codes[index], 1), HeadKey(c.codes[index], 0)})) << c.pad << " " << index;
        }
        // Past the last key with no key code there is nothing to send.
        EXPECT_EQ(Event(kFirstId + static_cast<int>(count), 0, kKeypadKeyPressed), 0) << c.pad;
        EXPECT_EQ(link.Take(), Frames{}) << c.pad;
    }
}

// Which keyboard keys a pad takes depends on the keys it shows. Home is 19 on the two feature pads
// and passes through on the others, and Left is 42 on the full feature and simple menu pads but is
// left alone by the full menu.
TEST_F(KeypadLayoutTest, TheControlHeadsTakeTheirKeyboardKeysAndLeaveTheOthers)
{
    Attach<CustomKeypadCtrlInterfaceDravixFullFeat>(kPictures);
    // Shift+Home must pass through although Home is taken: the modifiers are part of the match.
    ExpectTyped(*keypad, link,
                {
                    {"Home", Qt::Key_Home, {}, 19},
                    {"Up", Qt::Key_Up, {}, 40},
                    {"Left", Qt::Key_Left, {}, 42},
                    {"Right", Qt::Key_Right, {}, 43},
                    {"Enter", Qt::Key_Return, {}, 18},
                    {"Down", Qt::Key_Down, {}, 41},
                    {"Backspace", Qt::Key_Backspace, {}, 49},
                    {"5", Qt::Key_5, {}, 0},
                    {"F5", Qt::Key_F5, {}, 0},
                    {"Shift+Home", Qt::Key_Home, Qt::ShiftModifier, 0},
                },
                "full feature");

    Attach<CustomKeypadCtrlInterfaceDravixFullNum>(kPictures);
    ExpectTyped(*keypad, link,
                {{"9", Qt::Key_9, {}, 32}, {"Shift+3", Qt::Key_NumberSign, Qt::ShiftModifier, 34}, {"Home", Qt::Key_Home, {}, 0}},
                "full numeric");

    Attach<CustomKeypadCtrlInterfaceDravixSimpleFeat>(kPictures);
    ExpectTyped(*keypad, link, {{"Home", Qt::Key_Home, {}, 19}, {"Up", Qt::Key_Up, {}, 0}}, "simple feature");

    Attach<CustomKeypadCtrlInterfaceDravixFullMenu>(kTextKeys);
    // F5 to F9 stand for the five soft keys, codes 35 to 39 in order, so F4 lies just outside the
    // range.
    ExpectTyped(*keypad, link,
                {{"F5", Qt::Key_F5, {}, 35}, {"F9", Qt::Key_F9, {}, 39}, {"F4", Qt::Key_F4, {}, 0}, {"Left", Qt::Key_Left, {}, 0}},
                "full menu");

    Attach<CustomKeypadCtrlInterfaceDravixSimpleMenu>(kTextKeys);
    // This pad joins the soft keys with the two arrows, so it takes function keys as well as Left
    // and Right. F7 is the third soft key, 35 + 2 = 37.
    ExpectTyped(*keypad, link,
                {
                    {"F7", Qt::Key_F7, {}, 37},
                    {"Left", Qt::Key_Left, {}, 42},
                    {"Right", Qt::Key_Right, {}, 43},
                    {"F10", Qt::Key_F10, {}, 0},
                    {"Home", Qt::Key_Home, {}, 0},
                },
                "simple menu");
}

TEST_F(KeypadLayoutTest, TheControlHeadsShowTheirPicturesAndTheFullFeaturePadHidesItsMiddleKey)
{
    Attach<CustomKeypadCtrlInterfaceDravixFullFeat>(kPictures);
    // Slots of the image store by key index; 0 marks the middle key, whose picture is not checked
    // because the key is hidden.
    const int feature[] = {563, 553, 555, 564, 0, 565, 556, 554, 557, 558, 559, 560};
    for (unsigned index = 0; index < 12; ++index) {
        if (feature[index] != 0)
            EXPECT_EQ(Picture(index), Slot(feature[index])) << index;
        // isHidden tells whether the key itself was hidden, whatever the state of its parents.
        EXPECT_EQ(Key(index)->isHidden(), index == 4) << index;
    }

    Attach<CustomKeypadCtrlInterfaceDravixFullNum>(kPictures);
    // The last row is star, 0 and number sign, which is why 561, 567 and 562 are not in rising
    // order.
    const int numeric[] = {566, 537, 538, 539, 540, 541, 542, 543, 544, 561, 567, 562};
    for (unsigned index = 0; index < 12; ++index) {
        EXPECT_EQ(Picture(index), Slot(numeric[index])) << index;
        EXPECT_FALSE(Key(index)->isHidden()) << index;
    }

    Attach<CustomKeypadCtrlInterfaceDravixSimpleFeat>(kPictures, CUSTOM_KEYPAD_LARGE);
    const int simple[] = {563, 558, 559, 560};
    for (unsigned index = 0; index < 4; ++index)
        EXPECT_EQ(Picture(index), Slot(simple[index])) << index;
    EXPECT_TRUE(keypad->m_takesKeyboard);
    // The control was created at 40 x 36 pixels, so a key of 64 x 57 shows that the item size sets
    // the key size, not the starting rectangle.
    EXPECT_EQ(Key(0)->size(), QSize(64, 57));

    // A keypad of the wrong kind of key is logged and left without pictures.
    test_util::LogCapture log;
    // The failed check stops the attach before the middle key is hidden, yet the keys themselves
    // exist, so Key(4) can be asked and is still shown.
    Attach<CustomKeypadCtrlInterfaceDravixFullFeat>(kTextKeys);
    EXPECT_TRUE(log.contains("Check failed [buttonsType == CUSTOM_KEYPAD_USING_METAFILEBUTTON]."));
    EXPECT_FALSE(Key(4)->isHidden());
    Attach<CustomKeypadCtrlInterfaceDravixFullMenu>(kPictures);
    EXPECT_TRUE(log.contains("Check failed [buttonsType == CUSTOM_KEYPAD_USING_CBUTTONST]."));
    EXPECT_EQ(Texts(5), QStringList({"", "", "", "", ""}));
}

// The menu text is one string with a '^' before each of its five parts, and the parts fill the
// soft keys in order.
TEST_F(KeypadLayoutTest, TheSoftKeysReadTheChannelsMenuText)
{
    Channel(kChannel).m_softKeyMenuText = "^OK^Back^Up^Dn^Mnu";
    auto& full = Attach<CustomKeypadCtrlInterfaceDravixFullMenu>(kTextKeys);
    EXPECT_EQ(Texts(5), QStringList({"OK", "Back", "Up", "Dn", "Mnu"}));
    EXPECT_FALSE(qobject_cast<CButtonST*>(Key(0))->IsFlat());
    EXPECT_TRUE(keypad->m_takesKeyboard);
    Channel(kChannel).m_softKeyMenuText = "^A^B";
    // The labels are read again on this call. Two parts do not fit five keys, so all the keys are
    // emptied and the old labels do not remain.
    full.UpdateSoftKeyLabels();
    EXPECT_EQ(Texts(5), QStringList({"", "", "", "", ""})) << "not five parts: empty keys";
    // The empty part between two '^' counts, so this text has five parts and only the third key is
    // blank.
    Channel(kChannel).m_softKeyMenuText = "^1^2^^4^5";
    full.UpdateSoftKeyLabels();
    EXPECT_EQ(Texts(5), QStringList({"1", "2", "", "4", "5"}));

    Channel(kChannel).m_softKeyMenuText = "^OK^Back^Up^Dn^Mnu";
    Attach<CustomKeypadCtrlInterfaceDravixSimpleMenu>(kTextKeys, CUSTOM_KEYPAD_LARGE);
    // Keys 0 and 6 are the arrows and carry no text, so the soft keys are moved along by one: the
    // first part is on key 1.
    EXPECT_EQ(Texts(7), QStringList({"", "OK", "Back", "Up", "Dn", "Mnu", ""}));

    // The arrows' bitmaps follow the item size.
    const struct {
        int size;
        int left;
        int right;
        QSize bitmap;
    } arrows[] = {
        {CUSTOM_KEYPAD_SMALL, 1047, 1050, {17, 23}},
        {CUSTOM_KEYPAD_MEDIUM, 1047, 1050, {17, 23}},
        {CUSTOM_KEYPAD_LARGE, 1046, 1049, {26, 28}},
        {CUSTOM_KEYPAD_EXTRALARGE, 1045, 1048, {36, 36}},
    };
    for (const auto& a : arrows) {
        Attach<CustomKeypadCtrlInterfaceDravixSimpleMenu>(kTextKeys, a.size);
        // The left arrow is on key 0 and the right one on key 6.
        for (const auto& [index, id] : {std::pair{0u, a.left}, std::pair{6u, a.right}}) {
            auto* key = qobject_cast<CButtonST*>(Key(index));
            ASSERT_NE(key, nullptr);
            QImage expected;
            ASSERT_TRUE(LoadBitmapResource(id, expected)) << id;
            EXPECT_EQ(expected.size(), a.bitmap) << id;
            // Both images are brought to one pixel format first, so that only size and pixels
            // decide the comparison.
            EXPECT_EQ(key->HoverBitmap().convertToFormat(QImage::Format_ARGB32),
                      expected.convertToFormat(QImage::Format_ARGB32))
                << a.size << " " << id;
        }
    }

    // Without the channel the soft keys are numbered.
    test_util::LogCapture log;
    // There is no channel 300: the failed lookup is logged, and the pad falls back to the numbers
    // 1 to 5 as labels.
    Attach<CustomKeypadCtrlInterfaceDravixFullMenu>(kTextKeys, CUSTOM_KEYPAD_SMALL, 300);
    EXPECT_EQ(Texts(5), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(log.contains("Check failed [chanDb]."));
    // The press counts as handled, but without a channel no frame can be addressed, so the link
    // stays empty.
    EXPECT_EQ(Event(kFirstId + 4, 2, kKeypadKeyPressed), 1) << "handled without its channel";
    EXPECT_EQ(link.Take(), Frames{});
    Attach<CustomKeypadCtrlInterfaceDravixSimpleMenu>(kTextKeys, CUSTOM_KEYPAD_SMALL, 300);
    EXPECT_EQ(Texts(7), QStringList({"", "1", "2", "3", "4", "5", ""}));
}

// This pad sends its characters as window messages to the dialog and nothing to the link. The star
// key can be allowed or not; the number sign key is hidden in both cases.
TEST_F(KeypadLayoutTest, TheVexaPadHandsOneCharacterPerKeyToItsDialog)
{
    DialogWindow dialog;
    auto attach = [&](bool star) {
        // The returned function is called after this lambda has ended, so `star` is copied into
        // it, while the dialog is held by reference.
        return std::function<void(CustomKeypadCtrlInterfaceVexa&, CustomKeypadCtrl*)>(
            [&dialog, star](CustomKeypadCtrlInterfaceVexa& vexa, CustomKeypadCtrl* control) {
                vexa.AttachKeypad(CUSTOM_KEYPAD_SMALL, kPictures, control, kChannel, star, &dialog);
            });
    };
    auto& vexa = Attach<CustomKeypadCtrlInterfaceVexa>(kPictures, CUSTOM_KEYPAD_SMALL, kChannel, attach(false));
    // Keyboard keys are still translated by this pad, as the typed keys below show; it just does
    // not capture the keyboard.
    EXPECT_FALSE(keypad->m_takesKeyboard);
    EXPECT_TRUE(Key(9)->isHidden());
    EXPECT_TRUE(Key(11)->isHidden());
    const int pictures[] = {534, 545, 546, 547, 548, 549, 550, 551, 552};
    for (unsigned index = 0; index < 9; ++index)
        EXPECT_EQ(Picture(index), Slot(pictures[index])) << index;

    // A key's character goes when it is let go.
    clock.Advance(1000);
    // Pressed and released by hand here, not with PressAndRelease, so that the dialog can be
    // checked while the button is still down.
    QTest::mousePress(Key(6), Qt::LeftButton, {}, Key(6)->rect().center());
    Pump();
    EXPECT_TRUE(dialog.characters.empty());
    QTest::mouseRelease(Key(6), Qt::LeftButton, {}, Key(6)->rect().center());
    Pump();
    EXPECT_EQ(dialog.characters, std::vector<char>{'7'});
    PressAndRelease(10);
    EXPECT_EQ(dialog.characters, (std::vector<char>{'7', '0'}));
    dialog.characters.clear();

    // A keyboard key's when it goes down.
    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        char without;  // the character with the star not allowed, and allowed; 0: none
        char with;
    } typed[] = {
        {"7", Qt::Key_7, {}, '7', '7'},
        {"numeric pad 3", Qt::Key_3, Qt::KeypadModifier, '3', '3'},
        {"Shift+8", Qt::Key_Asterisk, Qt::ShiftModifier, '8', '*'},
        {"numeric pad multiply", Qt::Key_Asterisk, Qt::KeypadModifier, 0, '*'},
        {"Shift+3", Qt::Key_NumberSign, Qt::ShiftModifier, 0, 0},
        {"A", Qt::Key_A, {}, 0, 0},
    };
    for (bool star : {false, true}) {
        // Takes effect on the attached pad at once: key 9 is shown or hidden without a new attach.
        vexa.SetStarAllowed(star);
        EXPECT_EQ(Key(9)->isHidden(), !star);
        for (const auto& t : typed) {
            const char expected = star ? t.with : t.without;
            QKeyEvent down(QEvent::KeyPress, t.key, t.modifiers);
            const bool consumed = keypad->PreTranslateMessage(Key(0), &down);
            EXPECT_EQ(dialog.characters, expected ? std::vector<char>{expected} : std::vector<char>{}) << star << " " << t.what;
            // A key is consumed exactly when it gives a character; otherwise it must go on to
            // whoever else wants it.
            EXPECT_EQ(consumed, expected != 0) << star << " " << t.what;
            QKeyEvent up(QEvent::KeyRelease, t.key, t.modifiers);
            keypad->PreTranslateMessage(Key(0), &up);
            EXPECT_EQ(dialog.characters.size(), expected ? 1u : 0u) << "nothing on the key's release: " << t.what;
            EXPECT_EQ(KeypadCaptureState_G, 0) << "the Vexa pad does not take the keyboard";
            dialog.characters.clear();
        }
    }

    // With the star allowed, its key gives '*'.
    Attach<CustomKeypadCtrlInterfaceVexa>(kPictures, CUSTOM_KEYPAD_SMALL, kChannel, attach(true));
    EXPECT_FALSE(Key(9)->isHidden());
    EXPECT_TRUE(Key(11)->isHidden());
    PressAndRelease(9);
    EXPECT_EQ(dialog.characters, std::vector<char>{'*'});
    EXPECT_EQ(Event(kFirstId + 11, 0, kKeypadKeyReleased), 0) << "no character for the '#' key";
    EXPECT_EQ(Event(kFirstId + 3, 0, kKeypadKeyClicked), 0);
    EXPECT_EQ(link.Take(), Frames{});
}

// Adds the line keypad: 15 keys, twelve digits as on the other number pads and a last row of
// flash, release and hold. A restricted line loses the star and the number sign.
class LineKeypadTest : public KeypadLayoutTest {
protected:
    static constexpr int kLine = 4;

    CustomKeypadCtrlInterfaceLine& AttachLine(bool restricted, int size = CUSTOM_KEYPAD_SMALL)
    {
        return Attach<CustomKeypadCtrlInterfaceLine>(
            kPictures, size, kLine,
            [restricted, size](CustomKeypadCtrlInterfaceLine& line, CustomKeypadCtrl* control) {
                // The line pad needs the restricted flag, so it is attached through its own
                // AttachKeypad with the size given again.
                line.AttachKeypad(size, kPictures, control, kLine, restricted);
            });
    }
    // Record 0 of the kind must exist and be an FBHoldDbase, since the result is dereferenced
    // directly. The reference is to the shared record, so SetState here changes what the keypad
    // reads.
    static FBHoldDbase& Record(int kind) { return *dynamic_cast<FBHoldDbase*>(FindResourceRecord(kind, 0)); }
};

// The two groups use different events: digits act on press and release and ignore the click,
// function keys act on the click and ignore the other two. One mouse press therefore never sends a
// key twice.
TEST_F(LineKeypadTest, DigitsGoOnPressAndReleaseAndTheFunctionKeysOnTheirClick)
{
    AttachLine(false);
    EXPECT_TRUE(keypad->m_takesKeyboard);
    EXPECT_EQ(keypad->Keys().size(), 15u);
    PressAndRelease(7);
    // Index 7 is the digit 8, as the first key is 1.
    EXPECT_EQ(link.Take(), (Frames{Digit(kLine, 8, 1), Digit(kLine, 8, 0)}));
    PressAndRelease(9);
    PressAndRelease(11);
    EXPECT_EQ(link.Take(), (Frames{Digit(kLine, 10, 1), Digit(kLine, 10, 0), Digit(kLine, 11, 1), Digit(kLine, 11, 0)}));

    // Release clicked: message 9, empty.
    PressAndRelease(13);
    EXPECT_EQ(link.Take(), (Frames{{9, 0}}));
    PressAndRelease(12);
    PressAndRelease(14);
    // Flash sends message 10 and hold message 8, both with a length byte of 0.
    EXPECT_EQ(link.Take(), (Frames{{10, 0}, {8, 0}}));
    for (int index : {12, 13, 14}) {
        EXPECT_EQ(Event(kFirstId + index, 2, kKeypadKeyPressed), 0) << index;
        EXPECT_EQ(Event(kFirstId + index, 0, kKeypadKeyReleased), 0) << index;
    }
    EXPECT_EQ(Event(kFirstId + 5, 0, kKeypadKeyClicked), 0) << "a digit's click";
    EXPECT_EQ(link.Take(), Frames{});

    Key(0)->setFocus();
    // On a restricted line Shift+3 and Shift+8 fall back to the digits 3 and 8, while the multiply
    // key gives nothing. None is -1 here because 0 is a real digit.
    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        int open;        // the digit on an open line; -1 none
        int restricted;  // on a restricted one
    } typed[] = {
        {"0", Qt::Key_0, {}, 0, 0},
        {"9", Qt::Key_9, {}, 9, 9},
        {"numeric pad 5", Qt::Key_5, Qt::KeypadModifier, 5, 5},
        {"Shift+3", Qt::Key_NumberSign, Qt::ShiftModifier, 11, 3},
        {"Shift+8", Qt::Key_Asterisk, Qt::ShiftModifier, 10, 8},
        {"numeric pad multiply", Qt::Key_Asterisk, Qt::KeypadModifier, 10, -1},
        {"A", Qt::Key_A, {}, -1, -1},
    };
    for (bool restricted : {false, true}) {
        AttachLine(restricted);
        EXPECT_EQ(Key(9)->isHidden(), restricted);
        EXPECT_EQ(Key(11)->isHidden(), restricted);
        for (const auto& t : typed) {
            const int digit = restricted ? t.restricted : t.open;
            QKeyEvent down(QEvent::KeyPress, t.key, t.modifiers);
            EXPECT_EQ(keypad->PreTranslateMessage(Key(0), &down), digit >= 0) << restricted << " " << t.what;
            QKeyEvent up(QEvent::KeyRelease, t.key, t.modifiers);
            keypad->PreTranslateMessage(Key(0), &up);
            const Frames expected = digit < 0 ? Frames{} : Frames{Digit(kLine, digit, 1), Digit(kLine, digit, 0)};
            EXPECT_EQ(link.Take(), expected) << restricted << " " << t.what;
        }
        // The hidden keys give nothing even when their events come.
        const Frames keys = restricted ? Frames{} : Frames{Digit(kLine, 10, 1), Digit(kLine, 11, 1)};
        Event(kFirstId + 9, 2, kKeypadKeyPressed);
        Event(kFirstId + 11, 2, kKeypadKeyPressed);
        EXPECT_EQ(link.Take(), keys) << restricted;
    }
}

TEST_F(LineKeypadTest, TheFunctionKeysShowTheirRecordsAndTheLineIsListedWhileAttached)
{
    // Set before the attach, so the first pictures must already match the states. The values
    // differ between the records, so a key that reads the wrong record can show up.
    Record(KIND_FLASH).SetState(1);
    Record(KIND_RELEASE).SetState(0);
    Record(KIND_HOLD).SetState(1);
    auto& line = AttachLine(false, CUSTOM_KEYPAD_EXTRALARGE);
    for (unsigned index = 0; index < 12; ++index)
        EXPECT_EQ(Picture(index), Slot(kKeypadDigitImages[index / 3][index % 3])) << index;
    EXPECT_EQ(Picture(12), Slot(432));
    EXPECT_EQ(Picture(13), Slot(467));
    EXPECT_EQ(Picture(14), Slot(430));
    // Attaching adds the line number to all three records.
    for (int kind : {KIND_FLASH, KIND_RELEASE, KIND_HOLD})
        EXPECT_EQ(Record(kind).GetKeypadLines(), std::vector<std::uint8_t>{kLine}) << kind;
    // Three columns and five rows of 76 x 68 keys make 228 x 340 pixels: the control grows from
    // its 40 x 36 start to fit its keys.
    EXPECT_EQ(keypad->size(), QSize(3 * 76, 5 * 68));
    EXPECT_FALSE(SaveScreenshot(window, "line_keypad_extra_large").empty());

    Record(KIND_FLASH).SetState(0);
    Record(KIND_RELEASE).SetState(1);
    Record(KIND_HOLD).SetState(0);
    // The states were changed on the records; this call makes the three keys take the picture for
    // the new state, for example 432 to 431 on the flash key.
    line.UpdateLineKeyImages();
    EXPECT_EQ(Picture(12), Slot(431));
    EXPECT_EQ(Picture(13), Slot(468));
    EXPECT_EQ(Picture(14), Slot(429));


    // Only the interface goes; the control is still alive. Releasing the interface alone must take
    // the line off all three records.
    pad.reset();
    for (int kind : {KIND_FLASH, KIND_RELEASE, KIND_HOLD})
        EXPECT_TRUE(Record(kind).GetKeypadLines().empty()) << kind;
}

// Random key events into every keypad: only the tables' control-head keys, line digits and the
// function buttons' messages go out.
TEST_F(LineKeypadTest, RandomKeyEventsSendOnlyWhatTheTablesHold)
{
    // A fixed seed, so a failure can be repeated with the same build.
    std::mt19937 random(20261215);
    // Ids 14 to 37 reach past both ends: even the largest pad, with 15 keys, uses only 17 to 31.
    std::uniform_int_distribution<int> id(kFirstId - 3, kFirstId + 20);
    std::uniform_int_distribution<int> code(0, 0x1FF);
    std::uniform_int_distribution<int> action(-1, 3);
    DialogWindow dialog;
    // The order matters: the restricted line must stay last, as the check below knows it by its
    // position.
    const std::vector<std::function<void()>> pads = {
        [&] { Attach<CustomKeypadCtrlInterfaceDravixFullFeat>(kPictures); },
        [&] { Attach<CustomKeypadCtrlInterfaceDravixFullMenu>(kTextKeys); },
        [&] { Attach<CustomKeypadCtrlInterfaceDravixFullNum>(kPictures); },
        [&] { Attach<CustomKeypadCtrlInterfaceDravixSimpleFeat>(kPictures); },
        [&] { Attach<CustomKeypadCtrlInterfaceDravixSimpleMenu>(kTextKeys); },
        [&] { Attach<CustomKeypadCtrlInterfaceMobile>(kPictures); },
        [&] {
            Attach<CustomKeypadCtrlInterfaceVexa>(
                kPictures, CUSTOM_KEYPAD_SMALL, kChannel, [&](CustomKeypadCtrlInterfaceVexa& vexa, CustomKeypadCtrl* control) {
                    vexa.AttachKeypad(CUSTOM_KEYPAD_SMALL, kPictures, control, kChannel, false, &dialog);
                });
        },
        [&] { AttachLine(false); },
        [&] { AttachLine(true); },
    };
    int sent = 0;
    for (std::size_t which = 0; which < pads.size(); ++which) {
        pads[which]();
        for (int round = 0; round < 400; ++round) {
            // About one event in eight has id -1, so that it names no key and only the random code
            // is left to go by.
            const int keyId = random() % 8 == 0 ? -1 : id(random);
            Event(keyId, code(random), action(random));
        }
        // True for the last pad only, which has no star or number sign.
        const bool restricted = which == pads.size() - 1;
        for (const auto& frame : link.Take()) {
            ++sent;
            // The first byte picks the layout to check, and each branch checks the full length
            // before it reads further.
            ASSERT_GE(frame.size(), 2u);
            if (frame[0] == 0x2A) {
                ASSERT_EQ(frame.size(), 6u);
                EXPECT_EQ(frame[2], 12);
                EXPECT_EQ(frame[3], kChannel);
                // The codes expected by the tests above run from 18 to 49, which this range
                // covers.
                EXPECT_GE(frame[4], 18);
                EXPECT_LE(frame[4], 50);
                EXPECT_LE(frame[5], 1);
            } else if (frame[0] == 32) {
                ASSERT_EQ(frame.size(), 8u);
                EXPECT_EQ(frame[4], kLine);
                // Digits 10 and 11 may come only from the open line.
                EXPECT_LE(frame[6], restricted ? 9 : 11);
                EXPECT_LE(frame[7], 1);
            } else {
                // These are the bare flash, release and hold messages; anything else that reached
                // the link fails here.
                EXPECT_TRUE(frame == (std::vector<std::uint8_t>{10, 0}) || frame == (std::vector<std::uint8_t>{9, 0}) ||
                            frame == (std::vector<std::uint8_t>{8, 0}))
                    << int(frame[0]);
            }
        }
        // The Vexa pad was attached without the star, so even random events may give it digits
        // only. For the other pads the list is empty.
        for (char character : dialog.characters)
            EXPECT_TRUE(character >= '0' && character <= '9') << character;
        dialog.characters.clear();
    }
    // Without a minimum, pads that sent nothing would pass all the checks above. The nine pads get
    // 3600 events together.
    EXPECT_GT(sent, 100);
}

}  // namespace

}  // namespace keypad_layouts_test
