// The keypad windows: which one a channel control opens and how the switches go round, the title
// row and the size, the place on the monitor, the report to the owner, the keypads' places, the
// keys each window hands to its keypads, and the line keypad's field.
#include "channel_features_fixture.h"

#include "console/channel/custom_keypad_dialog.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/shell/help_request.h"
#include "console/testing/recording_services.h"
#include "support/widgets/buttonst.h"
#include "support/widgets/controlid.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace keypad_dialogs_test {

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

// The first three bytes are fixed; only the channel, the key code and the pressed flag vary. A
// down and up of code 28 on channel 9 is {0x2A, 4, 12, 9, 28, 1} followed by the same frame ending
// in 0.
std::vector<std::uint8_t> HeadKey(int channel, int code, int pressed)
{
    return {0x2A, 4, 12, static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(code),
            static_cast<std::uint8_t>(pressed)};
}

// One past the last pixel, unlike QRect::right(), which gives x + width - 1. A widget at x 10 with
// width 40 yields 50, so a neighbour without a gap begins exactly there.
int Right(const QWidget& widget)
{
    return widget.x() + widget.width();
}
int Bottom(const QWidget& widget)
{
    return widget.y() + widget.height();
}

// The main window as the help requests see it.
class MainWindowTarget : public platform::MessageTarget {
public:
    bool Post(std::uint32_t id, platform::WPARAM wparam, platform::LPARAM /*lparam*/) override
    {
        if (id == WM_USER_SHOW_HELP)
            topics.push_back(static_cast<unsigned>(wparam));
        return true;
    }
    std::vector<unsigned> topics;
};

class KeypadPopupTest : public ControlPopupTest {
protected:
    // Makes channel `index` a mobile radio of that model in popup kind `kind`.
    static void Mobile(int index, int model, int kind)
    {
        Controllable(index, INTERFACE_MOBILE);
        Site(index).m_radioModel = model;
        // The popup state picks the window that opens: 0 the features window, 1 the radio's
        // keypad. On the Dravix radio the simple keypad goes with 3 when the switch leads to it
        // and with 2 when the private-ID request does.
        Channel(index).m_popupState = kind;
    }
    // Waits until the control's popup is no longer `before` and something else stands open. A
    // popup made after `before` was deleted may take its address: a deleted `before` is replaced
    // by whatever stands open.
    static bool Replaced(View* view, const QPointer<QWidget>& before)
    {
        // Polls, because the old popup may be gone for a while before the next one opens.
        // Requiring that some popup is open keeps the moment between the two from passing as done.
        return test_util::Eventually([&] {
            Pump();
            QWidget* now = PopupOf(view);
            return now && (before.isNull() || now != before.data());
        });
    }
    static bool Gone(View* view, QWidget* before)
    {
        return test_util::Eventually([&] {
            Pump();
            return PopupOf(view) != before;
        });
    }
};

TEST_F(KeypadPopupTest, EachRadioOpensItsKeypadAndTheSwitchesGoRound)
{
    // A Dravix radio: features window, full keypad, simple keypad, features window.
    Mobile(3, 4, 0);
    ChannelFeaturesDlg* features = OpenFrom(three);
    ASSERT_NE(features, nullptr);
    CButtonST* toKeypad = features->FeatureButton(channel_features::kKeypadViewButton);
    ASSERT_NE(toKeypad, nullptr);
    // Remembered before the click, since afterwards the features window may already be deleted;
    // Replaced needs the old popup to tell it from the new one.
    QPointer<QWidget> was = PopupOf(three);
    QTest::mouseClick(toKeypad, Qt::LeftButton);
    ASSERT_TRUE(Replaced(three, was));
    auto* full = dynamic_cast<CustomKeypadDialogDravixFull*>(three->KeypadWindow());
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(Channel(3).m_popupState, 1);
    EXPECT_EQ(three->FeaturesWindow(), nullptr);
    ASSERT_NE(full->SwitchButton(), nullptr);
    was = PopupOf(three);
    QTest::mouseClick(full->SwitchButton(), Qt::LeftButton);
    ASSERT_TRUE(Replaced(three, was));
    auto* simple = dynamic_cast<CustomKeypadDialogDravixSimple*>(three->KeypadWindow());
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(Channel(3).m_popupState, 3);
    was = PopupOf(three);
    QTest::mouseClick(simple->SwitchButton(), Qt::LeftButton);
    ASSERT_TRUE(Replaced(three, was));
    EXPECT_NE(three->FeaturesWindow(), nullptr);
    EXPECT_EQ(three->KeypadWindow(), nullptr);
    EXPECT_EQ(Channel(3).m_popupState, 0);

    // The private-ID request opens the simple keypad once.
    was = PopupOf(three);
    // The flag and the channel's index 3 travel in one word. The message takes the place of the
    // report a closing popup makes to its control, which then opens the next window.
    QtMessageTarget::PostTo(three, WM_USER_POPUP_CLOSED, kPopupPrivateCall | 3, 0);
    ASSERT_TRUE(Replaced(three, was));
    EXPECT_NE(dynamic_cast<CustomKeypadDialogDravixSimple*>(three->KeypadWindow()), nullptr);
    EXPECT_EQ(Channel(3).m_popupState, 2);
    ASSERT_TRUE(CloseAt(three, QPoint(100, 100)));
    EXPECT_EQ(PopupOf(three), nullptr) << "closed without a flag: nothing reopens";
    EXPECT_EQ(Channel(3).m_popupState, 0);

    // Another mobile radio: its keypad, and its switch back to the features window.
    Mobile(5, 2, 1);
    QTest::keyClick(five, Qt::Key_F10, Qt::ShiftModifier);
    Pump();
    auto* mobile = dynamic_cast<CustomKeypadDialogMobile*>(five->KeypadWindow());
    ASSERT_NE(mobile, nullptr);
    EXPECT_EQ(mobile->TitleText(), QString::fromStdString(Channel(5).GetName()));
    was = PopupOf(five);
    QTest::mouseClick(mobile->SwitchButton(), Qt::LeftButton);
    ASSERT_TRUE(Replaced(five, was));
    EXPECT_NE(five->FeaturesWindow(), nullptr);
    EXPECT_EQ(Channel(5).m_popupState, 0);
    ASSERT_TRUE(CloseAt(five, QPoint(100, 100)));

    // A radio without a keypad opens its features window.
    Controllable(5, INTERFACE_CONVENTIONAL_DIGITAL);
    Channel(5).m_popupState = 1;
    // State 1 asks for a keypad that this kind of radio does not have. Opening falls back to the
    // features window and sets the state to 0, so that the state again names the window that is
    // open.
    ASSERT_NE(OpenFrom(five), nullptr);
    EXPECT_EQ(five->KeypadWindow(), nullptr);
    EXPECT_EQ(Channel(5).m_popupState, 0);
}

TEST_F(KeypadPopupTest, SoftKeyTextsRelabelTheOpenKeypadAndClosingThePopupsReopensIt)
{
    Mobile(3, 4, 1);
    // Each ^ starts a new text, so the third one, C, belongs to key (2, 0), as columns count from
    // 0.
    Channel(3).m_softKeyMenuText = "^A^B^C^D^E";
    QTest::keyClick(three, Qt::Key_F10, Qt::ShiftModifier);
    Pump();
    auto* full = dynamic_cast<CustomKeypadDialogDravixFull*>(three->KeypadWindow());
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->MainKeypad()->GetKey(2, 0)->text(), "C");
    Channel(3).m_softKeyMenuText = "^ZN^SCN^MON^PWR^TA";
    // Update(58) changes the texts of the window that is already open, so full stays valid here.
    // After Update(59) below it must not be used, as that window is replaced.
    three->Update(58);
    EXPECT_EQ(full->MainKeypad()->GetKey(2, 0)->text(), "MON");

    // Kind 59 closes it, and it comes back while the channel can be controlled.
    const QPointer<QWidget> was = PopupOf(three);
    three->Update(59);
    ASSERT_TRUE(Replaced(three, was));
    EXPECT_NE(dynamic_cast<CustomKeypadDialogDravixFull*>(three->KeypadWindow()), nullptr);
}

class KeypadDialogTest : public FeaturesTest {
protected:
    KeypadDialogTest()
    {
        services.shell.getWorkAreaNearestAnswer = ScreenRect{0, 0, 1920, 1040};
        services.shell.mainWindowAnswer = &mainWindow;
        // The setting is static and outlives a test, and the screenshots change it to medium, so
        // each test starts by putting it back to small.
        CMiscVariables::m_iCustomKeypadItemsSize = CUSTOM_KEYPAD_SMALL;
    }

    static void Mobile(int index, int model = 2)
    {
        Controllable(index, INTERFACE_MOBILE);
        Site(index).m_radioModel = model;
    }
    static TelephoneObjectDbase& Line(int index)
    {
        return *dynamic_cast<TelephoneObjectDbase*>(SysResDb_G.FindRecord(KIND_TELEPHONE, index));
    }
    template <typename Dialog, typename Record>
    std::unique_ptr<Dialog> Open(Record& record, QPoint position = QPoint(460, 500),
                                 QRect ownerRect = QRect(QPoint(300, 500), QPoint(459, 659)), bool first = true,
                                 QSize fixedSize = QSize())
    {
        // The default position and owner rectangle belong together: the owner covers x 300 to 459,
        // so 460 is the first pixel to its right, at the same top of 500.
        auto dialog = std::make_unique<Dialog>(&record, position, ownerRect, first, &owner);
        // A fixed size must be in force before Create, because the window's place depends on its
        // size. The default QSize() is invalid and leaves the size to the dialog.
        if (fixedSize.isValid())
            dialog->setFixedSize(fixedSize);
        EXPECT_TRUE(dialog->Create(&owner));
        // Type sends its keys to the focused widget of the active window, so it could find none if
        // the test went on before the activation.
        EXPECT_TRUE(Active(dialog.get()));
        return dialog;
    }
    // Waits until the window system made the window the active one, as the window asks.
    static bool Active(QWidget* window)
    {
        return test_util::Eventually([&] {
            Pump();
            return QApplication::activeWindow() == window;
        });
    }
    // A key down and up to the widget with the focus.
    static void Type(int key, Qt::KeyboardModifiers modifiers = {})
    {
        // Looked up once, so that the up goes to the same widget as the down even if the focus
        // moves in between.
        QWidget* to = QApplication::focusWidget();
        ASSERT_NE(to, nullptr);
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(to, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(to, &up);
        Pump();
    }

    RecordingServices services;
    MainWindowTarget mainWindow;
};

TEST_F(KeypadDialogTest, TheTitleRowSetsTheWidthAndHoldsItsButtons)
{
    Mobile(9);
    Channel(9).SetName("A channel with quite a long name");
    auto mobile = Open<CustomKeypadDialogMobile>(Channel(9));
    const auto* title = FindControl<QLabel>(*mobile, CustomKeypadDialogBase::IDC_TITLE);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "A channel with quite a long name");
    const int titleRight = Right(*title);
    // The buttons follow the title, and 3 pixels are left after the last one. With a title ending
    // at 203, the width is 200 + 81 + 6 = 287 and the buttons begin at 203, 230 and 257, the last
    // ending at 284.
    EXPECT_EQ(mobile->width(), titleRight - 3 + 3 * 27 + 6) << "three title buttons";
    ASSERT_NE(mobile->CloseButton(), nullptr);
    EXPECT_EQ(mobile->CloseButton()->geometry(), QRect(mobile->width() - 3 - 27, 0, 27, 27));
    EXPECT_EQ(mobile->DefaultPositionButton()->pos(), QPoint(mobile->width() - 3 - 2 * 27, 0));
    EXPECT_EQ(mobile->SwitchButton()->pos(), QPoint(titleRight, 0));

    TelephoneObjectDbase& line = Line(4);
    line.SetName("A telephone line with a long name");
    auto dialog = Open<CustomKeypadDialogLine>(line);
    const int lineTitleRight = Right(*FindControl<QLabel>(*dialog, CustomKeypadDialogBase::IDC_TITLE));
    EXPECT_EQ(dialog->width(), lineTitleRight - 3 + 2 * 27 + 6) << "two title buttons";
    EXPECT_EQ(dialog->SwitchButton(), nullptr);

    // A short title leaves the window as wide as its keypad.
    Channel(9).SetName("9");
    auto narrow = Open<CustomKeypadDialogMobile>(Channel(9));
    EXPECT_EQ(narrow->width(), Right(*narrow->MainKeypad()) + 5);
    EXPECT_GE(narrow->width(), Right(*FindControl<QLabel>(*narrow, CustomKeypadDialogBase::IDC_TITLE)) - 3 + 81 + 6);
}

TEST_F(KeypadDialogTest, TheWindowOpensBesideItsOwnerInsideTheWorkAreaAndReportsWhereItClosed)
{
    TelephoneObjectDbase& line = Line(4);
    // The work area is 1920 x 1040. From y 900 the window would reach down to 1150, so it moves up
    // to 1040 - 250 = 790. At x 1960 it has no room on the right of its owner and goes to the
    // left: 1800 - 180 = 1620.
    const struct {
        QPoint position;
        QRect owner;
        bool first;
        QPoint placed;
    } cases[] = {
        {{460, 500}, QRect(QPoint(300, 500), QPoint(459, 659)), true, {460, 500}},
        {{460, 900}, QRect(QPoint(300, 500), QPoint(459, 659)), false, {460, 790}},
        {{1960, 100}, QRect(QPoint(1800, 100), QPoint(1959, 259)), true, {1620, 100}},
    };
    for (const auto& c : cases) {
        // A window of 180 x 250 pixels.
        auto dialog = Open<CustomKeypadDialogLine>(line, c.position, c.owner, c.first, QSize(180, 250));
        EXPECT_EQ(dialog->pos(), c.placed) << c.position.x() << "," << c.position.y();
    }

    auto dialog = Open<CustomKeypadDialogLine>(line);
    QtMessageTarget::PostTo(dialog.get(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(owner.closed[0].flags, 4u);
    // The position is packed with y in the high half and x in the low: 0x01F4 is 500 and 0x01CC is
    // 460, where the window opened.
    EXPECT_EQ(owner.closed[0].position, 0x01F401CC);
    // Closing hides the window but does not delete it, so the unique_ptr here remains its owner.
    EXPECT_TRUE(dialog->isHidden());

    // The default position is beside the owner as it stands.
    dialog = Open<CustomKeypadDialogLine>(line, QPoint(100, 100), QRect(), false);
    owner.move(200, 300);
    QTest::mouseClick(dialog->DefaultPositionButton(), Qt::LeftButton);
    // The dialog was opened with an empty owner rectangle and the owner has moved since, so the
    // expected corner, its top right, can only come from the owner's present geometry.
    EXPECT_EQ(dialog->pos(), owner.mapToGlobal(QPoint(owner.width(), 0)));
    EXPECT_TRUE(dialog->IsFirstPlacement());
}

TEST_F(KeypadDialogTest, TheDravixKeypadsStandInTheirPlaces)
{
    Mobile(9, 4);
    auto full = Open<CustomKeypadDialogDravixFull>(Channel(9));
    CustomKeypadCtrl* menu = full->MainKeypad();
    auto* feature = FindControl<CustomKeypadCtrl>(*full, CustomKeypadDialogDravixFull::IDC_FEATURE_KEYPAD);
    auto* numeric = FindControl<CustomKeypadCtrl>(*full, CustomKeypadDialogDravixFull::IDC_NUMERIC_KEYPAD);
    ASSERT_TRUE(menu && feature && numeric);
    EXPECT_EQ(feature->y(), Bottom(*menu) + 4);
    EXPECT_EQ(numeric->pos(), QPoint(Right(*feature) + 4, feature->y()));
    // The menu's middle lies over the middle of the 4-pixel gap between the two lower keypads,
    // hence the 2.
    EXPECT_EQ(menu->x() + menu->width() / 2, Right(*feature) + 2);
    EXPECT_EQ(feature->m_firstKeyId, 5);
    // The ids from 5 to 16 leave room for twelve feature keys before the digits start at 17. The
    // ranges must stay apart, since a key event names its button by id.
    EXPECT_EQ(numeric->m_firstKeyId, 17);
    EXPECT_EQ(menu->Keys().size(), 5u);
    EXPECT_TRUE(menu->GetKey(0, 0)->font().bold());
    EXPECT_EQ(QApplication::focusWidget(), menu->GetKey(0, 0)) << "the soft keys take the focus";

    auto simple = Open<CustomKeypadDialogDravixSimple>(Channel(9));
    menu = simple->MainKeypad();
    feature = FindControl<CustomKeypadCtrl>(*simple, CustomKeypadDialogDravixSimple::IDC_FEATURE_KEYPAD);
    ASSERT_TRUE(menu && feature);
    EXPECT_EQ(feature->y(), Bottom(*menu) + 4);
    // Each halving drops a fraction, so the two centres may differ by one pixel.
    EXPECT_LE(std::abs((feature->x() + feature->width() / 2) - (menu->x() + menu->width() / 2)), 1) << "centred under it";
    EXPECT_EQ(menu->Keys().size(), 7u);
}

TEST_F(KeypadDialogTest, EachWindowHandsItsKeysToTheRightKeypad)
{
    Mobile(9, 4);
    auto full = Open<CustomKeypadDialogDravixFull>(Channel(9));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    link.Take();
    // The codes follow a pattern: a digit gives 23 plus itself, 5 giving 28 and 7 giving 30
    // further down, and F6 and F9 give 30 plus their number. A head code is thus neither the Qt
    // key nor the virtual key code.
    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        int code;
    } fullKeys[] = {
        {"5", Qt::Key_5, {}, 28},
        {"Left", Qt::Key_Left, {}, 42},
        {"F6", Qt::Key_F6, {}, 36},
        {"Enter", Qt::Key_Return, {}, 18},
        {"numeric pad multiply", Qt::Key_Asterisk, Qt::KeypadModifier, 33},
    };
    for (const auto& k : fullKeys) {
        Type(k.key, k.modifiers);
        EXPECT_EQ(link.Take(), (Frames{HeadKey(9, k.code, 1), HeadKey(9, k.code, 0)})) << k.what;
    }
    full.reset();

    auto simple = Open<CustomKeypadDialogDravixSimple>(Channel(9));
    for (const auto& [key, code] : {std::pair{Qt::Key_Left, 42}, std::pair{Qt::Key_Home, 19}, std::pair{Qt::Key_F9, 39}}) {
        Type(key);
        EXPECT_EQ(link.Take(), (Frames{HeadKey(9, code, 1), HeadKey(9, code, 0)})) << key;
    }
    Type(Qt::Key_5);
    EXPECT_EQ(link.Take(), Frames{}) << "no digits on the simple head";
    simple.reset();

    Mobile(9, 2);
    auto mobile = Open<CustomKeypadDialogMobile>(Channel(9));
    Type(Qt::Key_7);
    EXPECT_EQ(link.Take(), (Frames{HeadKey(9, 30, 1), HeadKey(9, 30, 0)}));

    // F1 asks for each window's help.
    Type(Qt::Key_F1);
    mobile.reset();
    auto line = Open<CustomKeypadDialogLine>(Line(4));
    Type(Qt::Key_F1);
    // The topics stand in the order of the requests: 107 from the mobile keypad, then 106 from the
    // line keypad.
    EXPECT_EQ(mainWindow.topics, (std::vector<unsigned>{107, 106}));
}

TEST_F(KeypadDialogTest, TheLineWindowShowsItsDigitsAndDialsFromItsField)
{
    TelephoneObjectDbase& line = Line(4);
    line.SetName("Line Four");
    line.m_dialledDigits = "5551234";
    auto dialog = Open<CustomKeypadDialogLine>(line);
    EXPECT_EQ(dialog->TitleText(), "Line Four");
    CustomKeypadDialogBase::CustomKeypadEditBox* digits = dialog->DigitsBox();
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->text(), "5551234");
    EXPECT_TRUE(digits->isReadOnly());
    EXPECT_TRUE(digits->m_whiteBackground);
    EXPECT_TRUE(digits->font().bold());
    EXPECT_EQ(Right(*digits), Right(*dialog->MainKeypad())) << "as wide as the keys";
    EXPECT_EQ(digits->cursorPosition(), 7);
    line.m_dialledDigits = "55512345";
    // The record is changed from outside the window; this call is what brings its digits into the
    // field.
    dialog->ShowDialedDigits();
    EXPECT_EQ(digits->text(), "55512345");
    EXPECT_FALSE(dialog->MainKeypad()->GetKey(0, 3)->isHidden());

    // Digits typed in the field dial on the line.
    digits->setFocus();
    link.Take();
    Type(Qt::Key_3);
    // The field is read-only, so the 3 is not typed into it but sent as a key down and up; the two
    // frames differ only in their last byte, 1 and then 0.
    EXPECT_EQ(link.Take(), (Frames{{32, 6, 0, 1, 4, 0, 3, 1}, {32, 6, 0, 1, 4, 0, 3, 0}}));

    // A restricted line hides '*' and '#'.
    line.m_secondOption = 1;
    auto restricted = Open<CustomKeypadDialogLine>(line);
    EXPECT_TRUE(restricted->MainKeypad()->GetKey(0, 3)->isHidden());
    EXPECT_TRUE(restricted->MainKeypad()->GetKey(2, 3)->isHidden());
}

TEST_F(KeypadDialogTest, Screenshots)
{
    CMiscVariables::m_iCustomKeypadItemsSize = CUSTOM_KEYPAD_MEDIUM;
    Mobile(9, 4);
    Channel(9).m_softKeyMenuText = "^ZN^SCN^MON^PWR^TA";
    auto full = Open<CustomKeypadDialogDravixFull>(Channel(9));
    // The picture itself is not compared; the test only requires a non-empty result for each
    // window, so a changed look does not fail it.
    EXPECT_FALSE(SaveScreenshot(*full, "keypad_dravix_full").empty());
    auto simple = Open<CustomKeypadDialogDravixSimple>(Channel(9));
    EXPECT_FALSE(SaveScreenshot(*simple, "keypad_dravix_simple").empty());
    Mobile(9, 2);
    auto mobile = Open<CustomKeypadDialogMobile>(Channel(9));
    EXPECT_FALSE(SaveScreenshot(*mobile, "keypad_mobile").empty());
    TelephoneObjectDbase& line = Line(4);
    line.m_dialledDigits = "5551234";
    auto dialog = Open<CustomKeypadDialogLine>(line);
    EXPECT_FALSE(SaveScreenshot(*dialog, "keypad_line").empty());
}

}  // namespace

}  // namespace keypad_dialogs_test
