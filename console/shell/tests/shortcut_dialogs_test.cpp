// The shortcut dialogs: the keys the assign dialog takes and refuses, the keys the shortcut
// dialog adds to and removes from the table, their warnings and their help.
#include "shell_fixture.h"

#include "console/shell/shortcut_dialogs.h"

#include "console/services/console_strings.h"
#include "console/shell/shell_strings.h"
#include "console/testing/recording_services.h"
#include "platform/message_target.h"
#include "support/widgets/controlid.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace shortcut_dialogs_test {

namespace {

// Checks the dialogs that edit an accelerator table, from the bare table function up to modal
// runs. AssignShortcut is tried on plain tables first, then the assign dialog is driven through
// its capture control, and last the shortcut dialog, whose Create button opens the assign dialog
// in a nested event loop. The fixtures stack in the same way and share the recorders Boxes() and
// HelpTopicsPosted(), so that a warning or a help request becomes a value to compare. Tests of the
// shortcut dialog start from a new copy of Table(), which the dialog changes in place. An answer
// to a modal dialog must be queued before the click that opens it.
constexpr std::uint16_t kLoad = 57605;
constexpr std::uint16_t kHelpTopics = 32787;
constexpr std::uint16_t kWhatsThis = 57669;
constexpr std::uint16_t kResources = 32772;
constexpr std::uint16_t kVkF1 = 0x70;

class ShortcutDialogTest : public ::testing::Test, public DialogServices {
protected:
    ShortcutDialogTest()
    {
        LoadShellStrings();
    }

    // Builds the text the recorder is expected to hold for a warning box: the string of the given
    // id, an empty caption and the style flags as a decimal number. A changed caption or button
    // set therefore fails the comparison just as a changed message does.
    static std::string Warning(unsigned stringId)
    {
        return "MessageBox(\"" + ConsoleString(stringId) + "\", \"\", " + std::to_string(MBD_OK | MBD_ICONWARNING) + ")";
    }


};

// ---------------------------------------------------------------------------------------------

TEST(AssignShortcut, GivesAKeyToOneCommandOnly)
{
    const AccelEntry ctrlL{FVIRTKEY | FCONTROL, 'L', kLoad};
    const AccelEntry f1{FVIRTKEY, kVkF1, kHelpTopics};
    struct Case {
        const char* what;
        AccelEntry assigned;
        AccelTable expected;
    };
    // Two entries hold the same key when code and flags agree, FNOINVERT left aside. The old
    // holder is erased and the new entry goes to the end: {Ctrl+L to 57605, F1} given Ctrl+L for
    // 32772 becomes {F1, Ctrl+L to 32772}. Assigning a command its own key again therefore moves
    // the entry from first to last but leaves the table at two entries.
    const Case cases[] = {
        {"a new key is appended", {FVIRTKEY | FCONTROL, 'K', kResources},
         {ctrlL, f1, {FVIRTKEY | FCONTROL, 'K', kResources}}},
        {"a key of another command moves", {FVIRTKEY | FCONTROL, 'L', kResources},
         {f1, {FVIRTKEY | FCONTROL, 'L', kResources}}},
        {"a key the command has stays once", ctrlL, {f1, ctrlL}},
        {"the no-invert flag is no part of the key", {FVIRTKEY | FNOINVERT | FCONTROL, 'L', kResources},
         {f1, {FVIRTKEY | FNOINVERT | FCONTROL, 'L', kResources}}},
        {"other modifiers are another key", {FVIRTKEY | FCONTROL | FSHIFT, 'L', kResources},
         {ctrlL, f1, {FVIRTKEY | FCONTROL | FSHIFT, 'L', kResources}}},
        {"a character is not the virtual key of its code", {FCONTROL, 'L', kResources},
         {ctrlL, f1, {FCONTROL, 'L', kResources}}},
    };
    // The table is built anew for each case, since AssignShortcut changes it in place and the
    // expected orders count from {Ctrl+L, F1}.
    for (const Case& c : cases) {
        AccelTable table{ctrlL, f1};
        AssignShortcut(table, c.assigned);
        EXPECT_EQ(table, c.expected) << c.what;
    }
}

// ---------------------------------------------------------------------------------------------

class AssignKeyDialogTest : public ShortcutDialogTest {
protected:
    // Presses the key in the capture control and OK; true when the dialog ended with OK.
    bool PressAndOk(SECAssignKeyDlgEx& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(&dialog.Capture(), key, modifiers);
        auto* ok = FindControl<QPushButton>(dialog, IDOK);
        // click() does not move the focus by itself. Without this the focus could still be in the
        // capture control, and the check that a refusal brings it back there would prove nothing.
        ok->setFocus();
        ok->click();
        return dialog.result() == QDialog::Accepted && !dialog.isVisible();
    }
};

// The refusal goes by the exact combination, not by the key alone: Alt+T is refused but
// Alt+Shift+T is taken, and F4 is refused with Ctrl or with Shift but taken alone. For refused
// cases the entry stays empty and is not compared.
TEST_F(AssignKeyDialogTest, RefusesTheReservedCombinationsAndStaysOpen)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool refused;
        AccelEntry entry;
    };
    const Case cases[] = {
        {Qt::Key_F6, Qt::ControlModifier, true, {}},
        {Qt::Key_F4, Qt::ShiftModifier, true, {}},
        {Qt::Key_F4, Qt::ControlModifier, true, {}},
        {Qt::Key_T, Qt::AltModifier, true, {}},
        {Qt::Key_V, Qt::AltModifier, true, {}},
        {Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier, true, {}},
        {Qt::Key_T, Qt::AltModifier | Qt::ShiftModifier, false, {FVIRTKEY | FSHIFT | FALT, 'T', kResources}},
        {Qt::Key_F4, {}, false, {FVIRTKEY, 0x73, kResources}},
        {Qt::Key_V, Qt::ControlModifier, false, {FVIRTKEY | FCONTROL, 'V', kResources}},
    };
    for (const Case& c : cases) {
        const std::string what = QKeySequence(QKeyCombination(c.modifiers, c.key)).toString().toStdString();
        // A new dialog for each case, so that neither a captured key nor an accepted result
        // carries over from the case before.
        SECAssignKeyDlgEx dialog(kResources);
        dialog.show();
        const bool ended = PressAndOk(dialog, c.key, c.modifiers);
        EXPECT_EQ(ended, !c.refused) << what;
        if (c.refused) {
            // The comparison needs Boxes() to give just the boxes since the last call: each
            // refused case expects one warning, and the accepted cases after them expect none.
            EXPECT_EQ(Boxes(), std::vector{Warning(20530)}) << what;
            // The dialog's own focusWidget() names its focus child even while the window is not
            // active, so this needs no wait for activation.
            EXPECT_EQ(dialog.focusWidget(), &dialog.Capture()) << what << ": back to the key";
        } else {
            EXPECT_TRUE(Boxes().empty()) << what;
            // The entry joins the captured key with the command id given to the constructor.
            // FVIRTKEY is set in each expected entry, as the code is a virtual key (0x73 for F4)
            // and not a character.
            EXPECT_EQ(dialog.Entry(), c.entry) << what;
        }
    }
}

TEST_F(AssignKeyDialogTest, OkWithoutAKeyStaysOpen)
{
    SECAssignKeyDlgEx dialog(kResources);
    dialog.show();
    // With no key captured OK does nothing at all: no warning box and no end of the dialog, unlike
    // a reserved key, which is answered with a box.
    FindControl<QPushButton>(dialog, IDOK)->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(Boxes().empty());
    // A modifier pressed alone is no key either.
    QTest::keyClick(&dialog.Capture(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_FALSE(dialog.Capture().Key());
    FindControl<QPushButton>(dialog, IDOK)->click();
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(AssignKeyDialogTest, TheCaptureTakesEnterAndEscapeButLeavesTabAndHelp)
{
    SECAssignKeyDlgEx dialog(kResources);
    dialog.show();
    dialog.activateWindow();
    // QApplication::focusWidget() is null as long as no window of the program is active, so the
    // focus checks here need the activation to have arrived.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    HotKeyCapture& capture = dialog.Capture();
    ASSERT_EQ(QApplication::focusWidget(), &capture);

    // QDialog itself presses the default button on Enter and rejects on Escape when a child lets
    // the key through. The dialog staying visible shows that the capture control consumes both.
    QTest::keyClick(&capture, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()) << "Enter is a key, not the default button";
    EXPECT_EQ(capture.text(), QStringLiteral("Enter"));
    QTest::keyClick(&capture, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_TRUE(dialog.isVisible()) << "Escape is a key, not Cancel";
    EXPECT_EQ(capture.text(), QStringLiteral("Ctrl+Esc"));
    QTest::keyClick(&capture, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(capture.text(), QStringLiteral("Alt+O"));
    // With Ctrl held, Tab is a key to capture; plain Tab further down stays the way out of the
    // control for the keyboard.
    QTest::keyClick(&capture, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(capture.text(), QStringLiteral("Ctrl+Tab"));

    // F1 asks for help and keeps the key taken.
    QTest::keyClick(&capture, Qt::Key_F1);
    EXPECT_EQ(capture.text(), QStringLiteral("Ctrl+Tab"));
    EXPECT_EQ(HelpTopicsPosted(), std::vector<unsigned>{19});

    // Tab moves on to OK.
    QTest::keyClick(&capture, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), FindControl(dialog, IDOK));
    EXPECT_EQ(capture.text(), QStringLiteral("Ctrl+Tab"));
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(AssignKeyDialogTest, NavigationKeysAreTheSeparateBlocksUnlessFromTheKeypad)
{
    SECAssignKeyDlgEx dialog(kResources);
    HotKeyCapture& capture = dialog.Capture();
    int changes = 0;
    // Counts the signal to show that it reports a new value and not each press.
    QObject::connect(&capture, &HotKeyCapture::keyChanged, [&changes] { ++changes; });

    QTest::keyClick(&capture, Qt::Key_Home, Qt::ShiftModifier);
    ASSERT_TRUE(capture.Key());
    // 0x24 is the virtual key of Home, which the separate block and the keypad share. The first
    // flag is Shift and the last one marks the separate block, so the same Shift+Home with
    // KeypadModifier differs in that last flag alone.
    EXPECT_EQ(*capture.Key(), (HotKey{0x24, true, false, false, true}));
    QTest::keyClick(&capture, Qt::Key_Home, Qt::ShiftModifier | Qt::KeypadModifier);
    EXPECT_EQ(*capture.Key(), (HotKey{0x24, true, false, false, false}));
    // Keys outside the navigation range never get the marker.
    QTest::keyClick(&capture, Qt::Key_F5);
    EXPECT_EQ(*capture.Key(), (HotKey{0x74, false, false, false, false}));
    // Three changes: Shift+Home, the same from the keypad, and F5. The second counts because the
    // marker is part of the compared value.
    EXPECT_EQ(changes, 3);
    QTest::keyClick(&capture, Qt::Key_F5);
    EXPECT_EQ(changes, 3) << "the same key again is no change";
}

// ---------------------------------------------------------------------------------------------

std::vector<FrameCommand> Commands()
{
    // The names are in menu form, with the mnemonic sign and the dots, which the dialog must
    // strip: "&Resources..." is listed as "Resources". The order matters too, as the list keeps it
    // and selects the first command.
    return {{kLoad, "&Load Configuration..."},
            {kResources, "&Resources..."},
            {kHelpTopics, "&Help Topics..."},
            {kWhatsThis, "&What's This?"}};
}

// The tests rely on this order and content: the load command has two keys that are not neighbours
// (entries 0 and 3), each F1 key belongs to a help command, and the resources command has none.
AccelTable Table()
{
    return {{FVIRTKEY | FCONTROL, 'L', kLoad},
            {FVIRTKEY, kVkF1, kHelpTopics},
            {FVIRTKEY | FSHIFT, kVkF1, kWhatsThis},
            {FVIRTKEY | FCONTROL | FSHIFT, 'L', kLoad}};
}

QStringList Texts(const QListWidget& list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.item(row)->text();
    return texts;
}

class ShortcutKeysDialogTest : public ShortcutDialogTest {
protected:
    // Finds the row by the command id kept under Qt::UserRole, so the tests do not depend on the
    // names shown. When no row has the id, the current row stays as it was.
    void Select(SECShortcutDlgEx& dialog, std::uint16_t command)
    {
        QListWidget& list = dialog.CommandList();
        for (int row = 0; row < list.count(); ++row) {
            if (list.item(row)->data(Qt::UserRole).toUInt() == command)
                list.setCurrentRow(row);
        }
    }
    static void Click(SECShortcutDlgEx& dialog, int id) { FindControl<QPushButton>(dialog, id)->click(); }

    // Answers the assign dialog the next click opens: presses the key and OK, or Cancel when
    // there is no key. Returns whether a dialog was answered.
    void AnswerAssignDialog(std::optional<QKeyCombination> key)
    {
        // Must be queued before the click, because the click returns only when the assign dialog
        // has closed; the timer then fires in that dialog's own loop. The key is captured by value
        // since this method has long returned by then. When no assign dialog is up, the timer does
        // nothing and assignDialogs stays as it was, which is how a test tells the two apart.
        QTimer::singleShot(0, [this, key] {
            auto* assign = qobject_cast<SECAssignKeyDlgEx*>(QApplication::activeModalWidget());
            if (!assign)
                return;
            ++assignDialogs;
            if (key) {
                QTest::keyClick(&assign->Capture(), key->key(), key->keyboardModifiers());
                FindControl<QPushButton>(*assign, IDOK)->click();
            } else {
                FindControl<QPushButton>(*assign, IDCANCEL)->click();
            }
        });
    }

    // The dialog works on this object itself: the tests see a removed or added key here right
    // after the click, without OK.
    AccelTable table = Table();
    int assignDialogs = 0;
};

TEST_F(ShortcutKeysDialogTest, ListsTheCommandsByNameAndTheKeysOfTheSelectedOne)
{
    SECShortcutDlgEx dialog(table, Commands());
    EXPECT_EQ(dialog.objectName(), QStringLiteral("20507"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Shortcut Keys"));
    EXPECT_EQ(Texts(dialog.CommandList()),
              (QStringList{"Load Configuration", "Resources", "Help Topics", "What's This?"}));
    EXPECT_EQ(Texts(dialog.AssignedList()), (QStringList{"Ctrl+L", "Ctrl+Shift+L"})) << "the first command";
    Select(dialog, kWhatsThis);
    EXPECT_EQ(Texts(dialog.AssignedList()), QStringList{"Shift+F1"});
    Select(dialog, kResources);
    EXPECT_TRUE(Texts(dialog.AssignedList()).isEmpty());
    EXPECT_FALSE(dialog.Changed());
}

TEST_F(ShortcutKeysDialogTest, RemovesTheSelectedKeyButNeverAnF1Key)
{
    SECShortcutDlgEx dialog(table, Commands());

    // A command is selected from the start but none of its keys is, and that is what Remove warns
    // about.
    Click(dialog, SECShortcutDlgEx::IDC_REMOVE_SHORTCUT);
    EXPECT_EQ(Boxes(), std::vector{Warning(20526)}) << "no key selected";

    Select(dialog, kWhatsThis);
    dialog.AssignedList().setCurrentRow(0);
    Click(dialog, SECShortcutDlgEx::IDC_REMOVE_SHORTCUT);
    EXPECT_EQ(Boxes(), std::vector{Warning(999)}) << "Shift+F1";
    EXPECT_EQ(table, Table());
    EXPECT_FALSE(dialog.Changed());

    Select(dialog, kLoad);
    // Row 1 of the list is Ctrl+Shift+L, which is entry 3 of the table. The dialog has to map the
    // row back to the entry; erasing by row number would take the F1 key of the help topics.
    dialog.AssignedList().setCurrentRow(1);
    Click(dialog, SECShortcutDlgEx::IDC_REMOVE_SHORTCUT);
    EXPECT_TRUE(Boxes().empty());
    AccelTable expected = Table();
    expected.erase(expected.begin() + 3);
    EXPECT_EQ(table, expected);
    EXPECT_TRUE(dialog.Changed());
    EXPECT_EQ(Texts(dialog.AssignedList()), QStringList{"Ctrl+L"});
}

TEST_F(ShortcutKeysDialogTest, CreateAssignsTheKeyPressedToTheSelectedCommand)
{
    SECShortcutDlgEx dialog(table, Commands(), nullptr);
    dialog.show();

    // clearSelection() leaves the current row where it was, so the warning shows that Create goes
    // by the selection and not by the current row.
    dialog.CommandList().clearSelection();
    AnswerAssignDialog(QKeyCombination(Qt::ControlModifier, Qt::Key_K));
    Click(dialog, SECShortcutDlgEx::IDC_CREATE_SHORTCUT);
    // Lets the queued answer run out now, while no assign dialog is open. Left pending, it would
    // press Ctrl+K in the dialog that is to be cancelled below.
    QCoreApplication::processEvents();
    EXPECT_EQ(Boxes(), std::vector{Warning(20527)});
    EXPECT_EQ(assignDialogs, 0);

    Select(dialog, kResources);
    AnswerAssignDialog(std::nullopt);
    Click(dialog, SECShortcutDlgEx::IDC_CREATE_SHORTCUT);
    EXPECT_EQ(assignDialogs, 1);
    EXPECT_EQ(table, Table()) << "cancelled";
    EXPECT_FALSE(dialog.Changed());

    AnswerAssignDialog(QKeyCombination(Qt::ControlModifier, Qt::Key_K));
    Click(dialog, SECShortcutDlgEx::IDC_CREATE_SHORTCUT);
    EXPECT_EQ(assignDialogs, 2);
    AccelTable expected = Table();
    expected.push_back({FVIRTKEY | FCONTROL, 'K', kResources});
    EXPECT_EQ(table, expected);
    EXPECT_TRUE(dialog.Changed());
    EXPECT_EQ(Texts(dialog.AssignedList()), QStringList{"Ctrl+K"});
    EXPECT_EQ(dialog.AssignedList().currentRow(), 0) << "the new key is selected";

    // Ctrl+L leaves the command that had it.
    AnswerAssignDialog(QKeyCombination(Qt::ControlModifier, Qt::Key_L));
    Click(dialog, SECShortcutDlgEx::IDC_CREATE_SHORTCUT);
    // Both keys appear in table order: Ctrl+L was erased from its old place and appended behind
    // Ctrl+K.
    EXPECT_EQ(Texts(dialog.AssignedList()), (QStringList{"Ctrl+K", "Ctrl+L"}));
    Select(dialog, kLoad);
    EXPECT_EQ(Texts(dialog.AssignedList()), QStringList{"Ctrl+Shift+L"});
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ShortcutKeysDialogTest, HelpGoesToTheMainWindowAtEachDialogsTopic)
{
    SECShortcutDlgEx shortcuts(table, Commands());
    SECAssignKeyDlgEx assign(kResources);
    // The list type is spelled out because the two pointers have different classes, from which no
    // common element type could be deduced.
    for (QDialog* dialog : std::initializer_list<QDialog*>{&shortcuts, &assign}) {
        EXPECT_TRUE(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);
        dialog->show();
        QTest::keyClick(dialog, Qt::Key_F1);
        // The event Qt sends when the question mark button of a title bar is pressed; it must lead
        // to the same topic as F1. Two requests for each dialog give 61, 61, 19, 19.
        QEvent helpButton(QEvent::EnterWhatsThisMode);
        QCoreApplication::sendEvent(dialog, &helpButton);
        dialog->hide();
    }
    EXPECT_EQ(HelpTopicsPosted(), (std::vector<unsigned>{61, 61, 19, 19}));
}

TEST_F(ShortcutKeysDialogTest, EndsWithOkOrCancelAndComesUpCentred)
{
    QWidget owner;
    owner.setGeometry(100, 100, 900, 700);
    owner.show();
    for (const int button : {IDOK, IDCANCEL}) {
        SECShortcutDlgEx dialog(table, Commands(), &owner);
        // Fires in the loop of DoModal(), when the dialog has been placed. The distance may be 2,
        // one pixel of rounding on each axis.
        QTimer::singleShot(0, &dialog, [&dialog, &owner, button] {
            EXPECT_LE((dialog.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
            FindControl<QPushButton>(dialog, button)->click();
        });
        EXPECT_EQ(dialog.DoModal(), button);
    }
}

TEST_F(ShortcutKeysDialogTest, Screenshots)
{
    // Added before the dialog is built, so that the first command is listed with three keys; 0x2E
    // is the virtual key of Delete.
    table.push_back({FVIRTKEY | FALT, 0x2E, kLoad});
    SECShortcutDlgEx dialog(table, Commands());
    dialog.show();
    dialog.AssignedList().setCurrentRow(1);
    SaveScreenshot(dialog, "shortcut_keys_dialog");

    SECAssignKeyDlgEx assign(kResources);
    assign.show();
    QTest::keyClick(&assign.Capture(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(assign.Capture().text(), QStringLiteral("Ctrl+Shift+K"));
    SaveScreenshot(assign, "assign_shortcut_dialog");
}

}  // namespace

}  // namespace shortcut_dialogs_test
