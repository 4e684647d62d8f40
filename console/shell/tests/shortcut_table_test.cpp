// The main window's shortcut keys: the table given to the window, the keys posting their commands,
// the names in the menu texts and in the captions of the windows the view commands show.
#include "shell_fixture.h"

#include "console/document/console_doc.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/shell/docking_pane_manager.h"
#include "console/shell/frame_services.h"
#include "console/shell/main_frame.h"
#include "console/shell/shell_strings.h"
#include "console/shell/shortcut_dialogs.h"
#include "console/shell/shortcut_table.h"
#include "console/shell/size_info.h"
#include "support/widgets/qtmessagetarget.h"
#include "testing/widgets/shown_windows.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace shortcut_table_test {

namespace {

// Follows a shortcut table from its entries to the places where it shows: the window's keys, the
// menu texts, the captions of panes and the saved file. A table takes effect on the frame through
// Apply(), while the captions are refreshed from the shortcut file by the document. The last test
// runs the whole path, from the posted command through the modal dialog to the new keys and the
// file. The frame, the document and the shell service are real objects; CommandWatcher stops
// commands at the window where a test wants to see just their ids.
constexpr std::uint16_t kF5 = 0x74;

class ShortcutTableTest : public ShellTest {
protected:
    ShortcutTableTest()
    {
        LoadShellStrings();
        ConsoleServices::SetShell(&shell);
    }
    ~ShortcutTableTest() override
    {
        // Runs before the members are destroyed, so the global pointer never refers to a dead
        // shell. The layout mode is a global as well and would otherwise stay on for the tests
        // that follow.
        ConsoleServices::SetShell(nullptr);
        LayoutReconfigMode_G = false;
    }

    // The order of these members matters: the frame is built on the document and the shell on the
    // frame, and they are destroyed in reverse.
    CConsoleDoc document;
    CMainFrame frame{document, false};
    FrameShellService shell{frame};
};

// Keeps the commands that reach the window.
class CommandWatcher : public QObject {
public:
    // Qt drops the filter when this object is destroyed, so a watcher declared after the window
    // needs no removal.
    explicit CommandWatcher(QObject& window) { window.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (const PostedMessageEvent* message = PostedMessageEvent::From(event); message && message->Id() == WM_COMMAND) {
            commands.push_back(static_cast<unsigned>(message->WParam()));
            // Consuming the event keeps the command from being carried out; a test can press a key
            // without the dialog or action behind it starting.
            return true;
        }
        return false;
    }
    std::vector<unsigned> commands;
};

TEST_F(ShortcutTableTest, AnAppliedTableIsTheWindowsKeys)
{
    EXPECT_EQ(frame.Accelerators(), BuiltInAccelerators());
    SECShortcutTableEx table;
    EXPECT_EQ(table.Entries(), BuiltInAccelerators());

    table.Entries() = {{FVIRTKEY, kF5, 32787}, {FVIRTKEY | FCONTROL | FSHIFT, 'A', 32964}};
    ASSERT_TRUE(table.Apply());
    EXPECT_EQ(frame.Accelerators(), table.Entries());
    frame.show();
    QApplication::setActiveWindow(&frame);
    CommandWatcher watcher(frame);
    QTest::keyClick(&frame, Qt::Key_F5);
    QTest::keyClick(&frame, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    // The built-in Ctrl+L is gone with the old table.
    QTest::keyClick(&frame, Qt::Key_L, Qt::ControlModifier);
    // The keys post their commands instead of sending them, so the watcher has seen nothing until
    // the queue is processed.
    QApplication::processEvents();
    EXPECT_EQ(watcher.commands, (std::vector<unsigned>{32787, 32964}));

    // One shortcut is not a table the window takes.
    SECShortcutTableEx single;
    single.Entries().resize(1);
    EXPECT_FALSE(single.Apply());
    // The refused table leaves the two entries applied before in force; it does not clear the
    // keys.
    EXPECT_EQ(frame.Accelerators().size(), 2u);
}

TEST_F(ShortcutTableTest, MenuItemsShowTheirCommandsShortcuts)
{
    SECShortcutTableEx table;
    table.Entries() = {{FVIRTKEY | FCONTROL, 'L', 57605}, {FVIRTKEY, kF5, 57605}, {FVIRTKEY, 0x70, 32787}};
    QMenu menu;
    QAction* load = menu.addAction("&Load Configuration...\tF9");
    load->setObjectName("57605");
    QMenu* help = menu.addMenu("&Help");
    QAction* topics = help->addAction("&Help Topics...");
    topics->setObjectName("32787");
    QAction* about = help->addAction("&About...");
    about->setObjectName("57664");
    // The command id comes from the action's object name, and submenus are walked too. What
    // follows the tab is replaced, not extended: "\tF9" becomes "\tCtrl+L, F5", in table order. An
    // action whose command has no key keeps its text.
    table.SetMenuTexts(menu);
    EXPECT_EQ(load->text(), "&Load Configuration...\tCtrl+L, F5");
    EXPECT_EQ(topics->text(), "&Help Topics...\tF1");
    EXPECT_EQ(about->text(), "&About...");
}

TEST_F(ShortcutTableTest, TheViewCommandsWindowsNameTheirShortcuts)
{
    pSizeInfo_G = new SizeInfo(frame);
    shell.LoadPaneLayout({});
    ASSERT_TRUE(SaveShortcutFile(ShortcutFilePath(), {{FVIRTKEY, kF5, ID_VIEW_ACTIVITY_LOG}, {FVIRTKEY, 0x70, 32787}}));
    // The test writes just the file and never applies a table, so the names in the captions come
    // from what was saved.
    document.ApplyShortcutTexts();
    EXPECT_EQ(frame.PaneManager().FindPane(CMainFrame::kActivityLogPaneId)->windowTitle(), "Activity Log Window [F5]");
    EXPECT_EQ(frame.PaneManager().FindPane(CMainFrame::kPageHistoryPaneId)->windowTitle(), "Page History");

    // Taken off again, the caption loses the name.
    ASSERT_TRUE(SaveShortcutFile(ShortcutFilePath(), {{FVIRTKEY, 0x70, 32787}, {FVIRTKEY | FSHIFT, 0x70, 57669}}));
    document.ApplyShortcutTexts();
    // The caption is made from its plain text each time; otherwise the old "[F5]" would remain.
    EXPECT_EQ(frame.PaneManager().FindPane(CMainFrame::kActivityLogPaneId)->windowTitle(), "Activity Log Window");
}

// Runs the step on the shortcut keys dialog once it is up.
void WhenDialogShows(QObject& context, const std::function<void(SECShortcutDlgEx*)>& step)
{
    WhenFirstShown<SECShortcutDlgEx>(context, [step](SECShortcutDlgEx& dialog) { step(&dialog); });
}

TEST_F(ShortcutTableTest, TheShortcutKeysCommandSavesAndAppliesAChangedTable)
{
    // The command works in the layout mode only.
    EXPECT_FALSE(FrameCommandRule(ID_SHORTCUT_KEYS, frame.CommandSnapshot()).enabled);
    LayoutReconfigMode_G = true;
    // The operator takes Ctrl+L off "Load Configuration" and confirms.
    WhenDialogShows(frame, [](SECShortcutDlgEx* dialog) {
        const QList<QListWidgetItem*> load = dialog->CommandList().findItems("Load Configuration", Qt::MatchExactly);
        ASSERT_EQ(load.size(), 1);
        dialog->CommandList().setCurrentItem(load[0]);
        // The built-in table gives this command a single key, so row 0 is the one to remove.
        ASSERT_EQ(dialog->AssignedList().count(), 1);
        dialog->AssignedList().setCurrentRow(0);
        dialog->findChild<QPushButton*>("43064")->click();
        dialog->accept();
    });
    // The command is queued, and processEvents() opens the modal dialog and returns after it has
    // closed. The step must therefore be registered before.
    frame.Target().Post(WM_COMMAND, ID_SHORTCUT_KEYS, 0);
    QApplication::processEvents();
    // What is left of the three built-in entries once the first, Ctrl+L, is gone; the order of the
    // others is kept.
    const AccelTable expected = {BuiltInAccelerators()[1], BuiltInAccelerators()[2]};
    EXPECT_EQ(frame.Accelerators(), expected);
    AccelTable saved;
    ASSERT_TRUE(LoadShortcutFile(ShortcutFilePath(), saved, {}));
    EXPECT_EQ(saved, expected);

    // Cancelled, nothing changes.
    WhenDialogShows(frame, [](SECShortcutDlgEx* dialog) { dialog->reject(); });
    frame.Target().Post(WM_COMMAND, ID_SHORTCUT_KEYS, 0);
    QApplication::processEvents();
    EXPECT_EQ(frame.Accelerators(), expected);
}

}  // namespace

}  // namespace shortcut_table_test
