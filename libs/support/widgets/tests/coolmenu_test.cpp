/*
 * Checks menus that are drawn and measured through their window, from the hooks that see its
 * messages to the pixels of one item. A message sent with SendWindowMessage passes the hooks from
 * newest to oldest and ends in the window, whose answer returns to the sender. CoolMenuManager is
 * installed on a main window, takes button images from toolbar resources and attaches a drawing
 * record to converted items while their menu is open. The menu tests therefore open the menu
 * before sending a message about it. The trace and the menu item size setting are global, so tests
 * clear or reset them.
 */
#include "button_test_util.h"

#include "support/syserrx.h"
#include "support/widgets/coolmenu.h"
#include "support/widgets/menuitemsize.h"
#include "support/widgets/menuresource.h"
#include "support/widgets/ownerdrawmenu.h"
#include "support/widgets/subclasswnd.h"
#include "testing/widgets/screenshot.h"
#include "support/widgets/toolbarresource.h"
#include "support/widgets/windowmessage.h"

#include <QActionGroup>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QWidgetAction>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coolmenu_test {

namespace {

// --- the hook chain ---

std::vector<std::string> g_trace;

// The end of the hook chain: it notes that a window message arrived and answers 77, a value no
// hook here produces, so the sender can tell that the answer came from the window. Other events
// still go to QWidget, which showing and closing depend on.
class TracingWindow : public QWidget {
protected:
    bool event(QEvent* event) override
    {
        if (auto* message = WindowMessageEvent::From(event)) {
            g_trace.push_back("window");
            message->SetResult(77);
            return true;
        }
        return QWidget::event(event);
    }
};

class TracingHook : public SubclassWnd {
public:
    explicit TracingHook(std::string name) : m_name(std::move(name)) {}

protected:
    bool WindowProc(QEvent* event) override
    {
        if (WindowMessageEvent::From(event)) {
            g_trace.push_back(m_name);
            // While a hook runs, Current() must name the very event it was handed.
            EXPECT_EQ(Current().event, event);
        }
        // Passing the event on is what lets older hooks and finally the window see it; a hook that
        // returned without this call would end the chain.
        return Default(event);
    }

private:
    std::string m_name;
};

TEST(SubclassWnd, HooksSeeMessagesNewestFirstThenTheWindow)
{
    TracingWindow window;
    TracingHook first("first"), second("second");
    first.HookWindow(&window);
    second.HookWindow(&window);
    // The map holds the newest hook of a window, which is where a message starts its way down.
    EXPECT_EQ(SubclassWndMap::GetHookMap().Lookup(&window), &second);

    g_trace.clear();
    EXPECT_EQ(SendWindowMessage(&window, WM_MENUSELECT, 0, 0), 77);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"second", "first", "window"}));
    EXPECT_EQ(SubclassWnd::Current().event, nullptr) << "the record is restored after the call";

    // Taking out the older hook keeps the window hooked by the newer one.
    first.HookWindow(nullptr);
    EXPECT_FALSE(first.IsHooked());
    g_trace.clear();
    SendWindowMessage(&window, WM_MENUSELECT, 0, 0);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"second", "window"}));

    // And taking out the newest leaves the older ones in place.
    first.HookWindow(&window);
    second.HookWindow(nullptr);
    g_trace.clear();
    SendWindowMessage(&window, WM_MENUSELECT, 0, 0);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"first", "window"}));
}

TEST(SubclassWnd, ClosingTheWindowRemovesEveryHook)
{
    TracingWindow window;
    TracingHook first("first"), second("second");
    first.HookWindow(&window);
    second.HookWindow(&window);
    window.show();
    // Closing hides the window but does not delete it, so it can still be sent a message
    // afterwards; only the hooks are gone and the trace holds the window alone.
    window.close();
    EXPECT_EQ(SubclassWndMap::GetHookMap().Lookup(&window), nullptr);
    EXPECT_FALSE(first.IsHooked());
    EXPECT_FALSE(second.IsHooked());
    g_trace.clear();
    SendWindowMessage(&window, WM_MENUSELECT, 0, 0);
    EXPECT_EQ(g_trace, std::vector<std::string>{"window"});

    // A window that goes away takes its hooks along.
    auto* transient = new TracingWindow;
    // Here the hook outlives its window. Deleting the window has to unhook it, or the hook would
    // keep pointing at an object that no longer exists.
    first.HookWindow(transient);
    delete transient;
    EXPECT_FALSE(first.IsHooked());
}

// --- toolbars ---

class FakeMenuItemSize : public MenuItemSizeSetting {
public:
    int MenuItemSize() override { return size; }
    int size = 0;
};

TEST(ToolbarResource, ReadsTheTextForm)
{
    ToolbarResource toolbar;
    ASSERT_TRUE(ParseToolbarResource("# comment\n1 16 15\n100 0 200 # two images\n", toolbar));
    EXPECT_EQ(toolbar.wVersion, 1);
    EXPECT_EQ(toolbar.wWidth, 16);
    EXPECT_EQ(toolbar.wHeight, 15);
    // The 0 keeps its place among the items but has no image, so three items count as two images.
    EXPECT_EQ(toolbar.items, (std::vector<int>{100, 0, 200}));
    EXPECT_EQ(toolbar.ImageCount(), 2);
    // In order: no text, a missing height, a width of zero, an entry that is not a number, and an
    // entry that does not fit into 16 bits.
    for (const char* bad : {"", "1 16", "1 0 15 100", "1 16 15 abc", "1 16 15 70000"})
        EXPECT_FALSE(ParseToolbarResource(bad, toolbar)) << bad;
}

TEST(CoolMenuManager, LoadsToolbarsOfOneImageSizeOnly)
{
    CoolMenuManager manager;
    EXPECT_TRUE(manager.ButtonSize().isEmpty());
    ASSERT_TRUE(manager.LoadToolbar(108));
    EXPECT_EQ(manager.ImageSize(), QSize(16, 15));
    // A button is its image plus 4 pixels each way: 16 + 4 by 15 + 4.
    EXPECT_EQ(manager.ButtonSize(), QSize(20, 19));
    EXPECT_EQ(manager.ImageCount(), 12);
    EXPECT_EQ(manager.ImageIndex(57606), 0);
    EXPECT_EQ(manager.ImageIndex(32946), 7);
    EXPECT_EQ(manager.ImageIndex(57664), 11);
    // An id without an image gives -1, not 0, because 0 is the index of the first image.
    EXPECT_EQ(manager.ImageIndex(1), -1);
    EXPECT_EQ(manager.Image(0).size(), QSize(16, 15));
    // The drawing's background is open: the corner of the save image shows through.
    EXPECT_EQ(manager.Image(0).toImage().pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(manager.Image(0).toImage().pixelColor(8, 8).alpha(), 255);

    // The counter shows that an error was reported: two refused loads raise it by two. The checks
    // that follow make sure that a refused toolbar leaves the images, their size and the list of
    // loaded toolbars as they were.
    const auto before = syserr_detail::sequence_number();
    EXPECT_FALSE(manager.LoadToolbar(109)) << "26 x 24 images next to 16 x 15 ones";
    EXPECT_FALSE(manager.LoadToolbar(4242)) << "no such toolbar";
    EXPECT_EQ(syserr_detail::sequence_number(), before + 2);
    EXPECT_EQ(manager.ImageCount(), 12);
    EXPECT_EQ(manager.ImageSize(), QSize(16, 15));
    EXPECT_EQ(manager.LoadedToolbars(), std::vector<int>{108});

    // After Destroy the manager answers as if nothing had been loaded, and an id that had an image
    // gives -1 again.
    manager.Destroy();
    EXPECT_EQ(manager.ImageCount(), 0);
    EXPECT_TRUE(manager.ImageSize().isEmpty());
    EXPECT_TRUE(manager.LoadedToolbars().empty());
    EXPECT_EQ(manager.ImageIndex(57606), -1);
}

TEST(CoolMenuManager, RefreshLoadsTheImagesOfTheMenuItemSize)
{
    FakeMenuItemSize setting;
    SetMenuItemSizeSetting(&setting);
    CoolMenuManager manager;
    manager.LoadToolbar(108);

    struct Case {
        int setting;
        int toolbar;
        QSize image;
    };
    // Refresh(true) replaces the loaded toolbar instead of adding to it, so images of another size
    // are accepted here although LoadToolbar refuses them next to existing ones. Setting 0 comes
    // last so that toolbar 108 is the loaded one when Refresh(false) is tried below.
    for (const Case& c : {Case{1, 109, {26, 24}}, Case{2, 110, {36, 34}}, Case{0, 108, {16, 15}}}) {
        setting.size = c.setting;
        manager.Refresh(true);
        EXPECT_EQ(manager.LoadedToolbars(), std::vector<int>{c.toolbar}) << c.setting;
        EXPECT_EQ(manager.ImageSize(), c.image);
        EXPECT_EQ(manager.ImageCount(), 12);
    }
    // Without reloading the default the same toolbars come back, whatever the setting says.
    setting.size = 2;
    manager.Refresh(false);
    EXPECT_EQ(manager.LoadedToolbars(), std::vector<int>{108});
    EXPECT_EQ(manager.ImageSize(), QSize(16, 15));
    // The setting is a local object known globally by its address, so it has to be withdrawn
    // before it goes out of scope.
    SetMenuItemSizeSetting(nullptr);
}

// --- menus of a hooked window ---

class CoolMenuTest : public ::testing::Test {
protected:
    // Builds a menu with one item for each way of drawing: with an image, without one, checked and
    // disabled. The order matters to the tests, which rely on Save at position 0, Load at 1 and
    // the separator at 2. Toolbar 108 has images for 57606 and 57664 but none for 32884.
    void SetUp() override
    {
        m_window.resize(400, 300);
        m_menu = m_window.menuBar()->addMenu(QStringLiteral("&Console"));
        m_save = AddMenuCommand(*m_menu, 57606, QStringLiteral("&Save Configuration"));
        m_save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
        m_load = AddMenuCommand(*m_menu, 57605, QStringLiteral("&Load Configuration..."));
        m_menu->addSeparator();
        m_toolbar = AddMenuCommand(*m_menu, 32776, QStringLiteral("&Toolbar"));
        m_toolbar->setCheckable(true);
        m_toolbar->setChecked(true);
        m_plain = AddMenuCommand(*m_menu, 32884, QStringLiteral("&Non Visible Resources..."));
        m_about = AddMenuCommand(*m_menu, 57664, QStringLiteral("&About..."));
        m_about->setEnabled(false);
        m_manager.Install(&m_window);
        ASSERT_TRUE(m_manager.LoadToolbar(108));
    }

    // popup() returns at once, unlike exec(), so the test goes on while the menu is open. Each
    // test that calls this hides the menu and the window itself.
    void Open()
    {
        ShowActive(m_window);
        m_menu->popup(m_window.mapToGlobal(QPoint(10, 30)));
    }

    QMainWindow m_window;
    // Declared after the window, so it is destroyed first, while the window it is installed on
    // still exists.
    CoolMenuManager m_manager;
    QMenu* m_menu = nullptr;
    QAction* m_save = nullptr;
    QAction* m_load = nullptr;
    QAction* m_toolbar = nullptr;
    QAction* m_plain = nullptr;
    QAction* m_about = nullptr;
};

// Follows one menu through opening and hiding: the records exist only in between, and the action's
// own text stays without the shortcut throughout.
TEST_F(CoolMenuTest, OpenMenusAreOwnerDrawnAndClosedOnesAreNot)
{
    EXPECT_EQ(m_manager.Frame(), &m_window);
    Open();
    ASSERT_TRUE(m_menu->isVisible());
    EXPECT_TRUE(IsMenuOwnerDrawn(*m_menu));
    EXPECT_EQ(m_manager.ConvertedMenuCount(), 1u);
    auto* save = CoolMenuItemData::Signed(MenuItemData(*m_save));
    ASSERT_NE(save, nullptr);
    // The record joins name and shortcut with a tab; drawing later splits them there, the name to
    // the left and the shortcut to the right.
    EXPECT_EQ(save->text, QStringLiteral("&Save Configuration\tCtrl+S"));
    EXPECT_EQ(save->iButton, 0);
    EXPECT_TRUE(save->fType & MFT_OWNERDRAW);
    EXPECT_EQ(CoolMenuItemData::Signed(MenuItemData(*m_plain))->iButton, -1);
    // The item is as tall as its button square and wide enough for text, button and shortcut.
    const QRect geometry = m_menu->actionGeometry(m_save);
    EXPECT_GE(geometry.height(), m_manager.ButtonSize().height());
    EXPECT_GT(geometry.width(), QFontMetrics(QApplication::font("QMenu")).horizontalAdvance("Save Configuration") +
                                    2 * m_manager.ButtonSize().width());
    m_menu->setActiveAction(m_load);
    EXPECT_FALSE(SaveScreenshot(*m_menu, "coolmenu_open").empty());

    m_menu->hide();
    EXPECT_FALSE(IsMenuOwnerDrawn(*m_menu));
    EXPECT_EQ(m_manager.ConvertedMenuCount(), 0u);
    EXPECT_EQ(MenuItemData(*m_save), nullptr);
    EXPECT_EQ(m_save->text(), QStringLiteral("&Save Configuration"));
    m_window.hide();
}

TEST_F(CoolMenuTest, ForeignOwnerDrawnItemsAreLeftAlone)
{
    auto* widgetItem = new QWidgetAction(m_menu);
    widgetItem->setDefaultWidget(new QLabel(QStringLiteral("Volume")));
    m_menu->addAction(widgetItem);
    const auto before = syserr_detail::sequence_number();
    Open();
    // Opening the menu reports the foreign item exactly once, and the item gets no record.
    EXPECT_EQ(syserr_detail::sequence_number(), before + 1);
    EXPECT_EQ(MenuItemData(*widgetItem), nullptr);
    m_menu->hide();
    m_window.hide();
}

// Draws one item of the open menu into a picture through the window's WM_DRAWITEM.
QImage DrawItem(QWidget& window, QMenu& menu, QAction& action, unsigned state, const QSize& size = QSize(260, 24))
{
    QImage picture(size, QImage::Format_RGB32);
    // Magenta makes places the drawing leaves out stand out, yet does not count as ink: its grey
    // value is (255 * 11 + 255 * 5) / 32 = 127, above the limit of 100 in HasInk.
    picture.fill(Qt::magenta);
    QPainter painter(&picture);
    DRAWITEMSTRUCT draw;
    draw.itemID = 0;
    draw.itemAction = ODA_DRAWENTIRE | ODA_SELECT;
    draw.itemState = state;
    draw.hwndItem = &menu;
    draw.hDC = &painter;
    draw.rcItem = picture.rect();
    // The record exists only while the menu is open; with a closed menu this would be null.
    draw.itemData = MenuItemData(action);
    draw.action = &action;
    // The message carries the address of a local struct, which works because the call returns only
    // after the item is drawn. A result of 1 means that the message was handled.
    EXPECT_EQ(SendWindowMessage(&window, WM_DRAWITEM, 0, reinterpret_cast<platform::LPARAM>(&draw)), 1);
    // The painter has to let go of the picture before it is returned, as it would otherwise still
    // be active on an image that is being handed out.
    painter.end();
    return picture;
}

// Whether the area holds a pixel darker than mid-grey (ink of text or of a mark).
bool HasInk(const QImage& picture, const QRect& area)
{
    // Both bounds are included, since bottom() and right() of a QRect are its last row and column.
    // The area must lie inside the picture.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(picture.pixel(x, y)) < 100)
                return true;
    return false;
}

TEST_F(CoolMenuTest, TextsSplitAtTheirTabAndCheckMarksStandInForMissingImages)
{
    Open();
    const int button = m_manager.ButtonSize().width();
    // Name at the left, shortcut at the right.
    QImage picture = DrawItem(m_window, *m_menu, *m_save, 0);
    // With a button 20 pixels wide, the name is looked for from x = 23, the shortcut in 210 to
    // 239, and the strip from 241 to the right edge has to stay empty.
    EXPECT_TRUE(HasInk(picture, QRect(button + 3, 0, 40, 24)));
    EXPECT_TRUE(HasInk(picture, QRect(260 - button - 30, 0, 30, 24)));
    EXPECT_FALSE(HasInk(picture, QRect(260 - button + 1, 0, button - 1, 24)));

    // A text that starts with a tab draws nothing at all.
    CoolMenuItemData* plain = CoolMenuItemData::Signed(MenuItemData(*m_plain));
    // This changes the live record that WM_DRAWITEM reads, not the action, so the next drawing
    // uses the new text.
    plain->text = QStringLiteral("\tCtrl+N");
    picture = DrawItem(m_window, *m_menu, *m_plain, 0);
    EXPECT_FALSE(HasInk(picture, picture.rect()));

    // Without an image: a check mark when checked, nothing in the button square otherwise.
    plain->text = QStringLiteral("&Toolbar");
    const QRect square(0, 2, button, 20);
    picture = DrawItem(m_window, *m_menu, *m_toolbar, ODS_CHECKED);
    EXPECT_TRUE(HasInk(picture, square));
    EXPECT_TRUE(HasInk(picture, QRect(button + 3, 0, 40, 24)));
    // The action itself is still checked from SetUp; only the state in the message is 0. The mark
    // thus follows the message and not the action.
    picture = DrawItem(m_window, *m_menu, *m_toolbar, 0);
    EXPECT_FALSE(HasInk(picture, square));
    EXPECT_EQ(picture.pixelColor(2, 12), m_menu->palette().color(QPalette::Window)) << "no button: all background";

    // With an image: the image, also when grayed (embossed).
    EXPECT_TRUE(HasInk(DrawItem(m_window, *m_menu, *m_save, 0), square));
    // Compared with the background instead of searched for ink, since an embossed image can be too
    // pale to count as ink.
    picture = DrawItem(m_window, *m_menu, *m_about, ODS_GRAYED);
    EXPECT_NE(picture.pixelColor(6, 12), m_menu->palette().color(QPalette::Window)) << "inside the disc";
    m_menu->hide();
    m_window.hide();
}

TEST_F(CoolMenuTest, SeparatorsAndItemsAreMeasuredByTheWindow)
{
    Open();
    QAction* separator = m_menu->actions().at(2);
    ASSERT_TRUE(separator->isSeparator());
    MEASUREITEMSTRUCT measure;
    // A separator has a record too, which is how the window recognises it: half the height of a
    // menu bar and no width of its own.
    measure.itemData = MenuItemData(*separator);
    EXPECT_EQ(SendWindowMessage(&m_window, WM_MEASUREITEM, 0, reinterpret_cast<platform::LPARAM>(&measure)), 1);
    EXPECT_EQ(measure.itemHeight, MenuBarHeight() / 2);
    EXPECT_EQ(measure.itemWidth, 0);

    // Starts from a fresh struct so that no result of the separator can pass for one of this item.
    measure = MEASUREITEMSTRUCT();
    measure.itemData = MenuItemData(*m_load);
    SendWindowMessage(&m_window, WM_MEASUREITEM, 0, reinterpret_cast<platform::LPARAM>(&measure));
    const QFontMetrics metrics(QApplication::font("QMenu"));
    const int text = metrics.boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, "&Load Configuration...").width();
    // Two button widths, the text and 6 pixels, less the width of a check mark. With a text of 130
    // and a check mark of 15 pixels that is 40 + 130 + 6 - 15 = 161. The height is the largest of
    // font, menu bar and button, so none of them is cut off.
    EXPECT_EQ(measure.itemWidth, 2 * 20 + text + 6 - MenuCheckMarkWidth());
    EXPECT_EQ(measure.itemHeight, std::max({metrics.height(), MenuBarHeight(), 19}));

    // Someone else's record is not measured here.
    QObject foreign;
    measure = MEASUREITEMSTRUCT();
    measure.itemData = &foreign;
    // A result of 0 leaves the message unhandled: the manager tells its own records from other
    // objects before it uses them.
    EXPECT_EQ(SendWindowMessage(&m_window, WM_MEASUREITEM, 0, reinterpret_cast<platform::LPARAM>(&measure)), 0);
    m_menu->hide();
    m_window.hide();
}

TEST_F(CoolMenuTest, MnemonicsSelectWhenSharedAndExecuteWhenUnique)
{
    // Added before opening so that it is converted with the rest. It shares the S with Save, while
    // L belongs to Load alone.
    QAction* send = AddMenuCommand(*m_menu, 32900, QStringLiteral("&Send Page"));
    Open();
    const auto menuChar = [&](char c) {
        // The character travels in the low word and the menu in the last parameter. The answer
        // packs an item position in the low word and what to do with it in the high word.
        return SendWindowMessage(&m_window, WM_MENUCHAR, MAKELONG(static_cast<unsigned>(c), MF_POPUP),
                                 reinterpret_cast<platform::LPARAM>(m_menu));
    };
    const int savePosition = 0, sendPosition = static_cast<int>(m_menu->actions().indexOf(send));
    EXPECT_EQ(menuChar('s'), MAKELONG(savePosition, MNC_SELECT));
    m_menu->setActiveAction(m_save);
    // Save at 0 is highlighted, so the search starts behind it and finds Send at 6. The capital
    // letter matches as well as the small one.
    EXPECT_EQ(menuChar('S'), MAKELONG(sendPosition, MNC_SELECT)) << "the first one after the highlighted item";
    m_menu->setActiveAction(send);
    EXPECT_EQ(menuChar('s'), MAKELONG(savePosition, MNC_SELECT)) << "none after it: the first";
    EXPECT_EQ(menuChar('l'), MAKELONG(1, MNC_EXECUTE));
    EXPECT_EQ(menuChar('q'), 0);

    // Typed into the open menu: S moves the highlight and runs nothing; L runs its item.
    std::vector<QAction*> triggered;
    QObject::connect(m_menu, &QMenu::triggered, [&](QAction* action) { triggered.push_back(action); });
    m_menu->setActiveAction(m_save);
    QTest::keyClick(m_menu, Qt::Key_S);
    EXPECT_EQ(m_menu->activeAction(), send);
    EXPECT_TRUE(m_menu->isVisible());
    EXPECT_TRUE(triggered.empty());
    QTest::keyClick(m_menu, Qt::Key_L);
    EXPECT_EQ(triggered, std::vector<QAction*>{m_load});
    EXPECT_FALSE(m_menu->isVisible());
    m_window.hide();
}

TEST(CoolMenuManager, RadioItemsUseADotForTheirCheckMark)
{
    // Needs neither a manager nor a window. The centre has to be dark, while the corner and a
    // pixel 3 to the right of the centre stay white, which bounds the size of the dot.
    const QImage& dot = CoolMenuManager::RadioCheckBitmap();
    ASSERT_FALSE(dot.isNull());
    const QPoint centre(dot.width() / 2, dot.height() / 2);
    EXPECT_LT(qGray(dot.pixel(centre)), 100);
    EXPECT_EQ(dot.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(dot.pixelColor(centre + QPoint(3, 0)), QColor(Qt::white)) << "4 pixels across, no more";
}

}  // namespace

}  // namespace coolmenu_test
