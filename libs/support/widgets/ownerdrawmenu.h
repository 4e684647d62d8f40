// Menus whose items their owner window draws. While a menu is owner-drawn its items are
// measured and painted by asking the menu's owner window (menuresource.h) with WM_MEASUREITEM
// and WM_DRAWITEM; and every menu tells its owner when it is about to open (WM_INITMENUPOPUP),
// when a character key is typed in it (WM_MENUCHAR, whose answer can choose an item) and when
// the menus have closed (WM_MENUSELECT with flags 0xFFFF and no menu).
#pragma once

#include <QRect>

#include <cstdint>

class QAction;
class QMenu;
class QObject;
class QPainter;
class QStyleOptionMenuItem;

inline constexpr unsigned ODT_MENU = 1;
inline constexpr unsigned ODA_DRAWENTIRE = 0x1;
inline constexpr unsigned ODA_SELECT = 0x2;
inline constexpr unsigned ODA_FOCUS = 0x4;
inline constexpr unsigned ODS_SELECTED = 0x1;
inline constexpr unsigned ODS_GRAYED = 0x2;
inline constexpr unsigned ODS_CHECKED = 0x8;
inline constexpr unsigned MFT_OWNERDRAW = 0x100;
inline constexpr unsigned MFT_SEPARATOR = 0x800;
inline constexpr unsigned MF_POPUP = 0x10;
inline constexpr unsigned MNC_IGNORE = 0;
inline constexpr unsigned MNC_CLOSE = 1;
inline constexpr unsigned MNC_EXECUTE = 2;
inline constexpr unsigned MNC_SELECT = 3;

// What WM_MEASUREITEM carries (lparam points to it); the handler fills in the size.
struct MEASUREITEMSTRUCT {
    unsigned CtlType = ODT_MENU;
    int itemID = 0;
    int itemWidth = 0;
    int itemHeight = 0;
    QObject* itemData = nullptr;
    const QMenu* menu = nullptr;
};

// What WM_DRAWITEM carries (lparam points to it).
struct DRAWITEMSTRUCT {
    unsigned CtlType = ODT_MENU;
    int itemID = 0;
    unsigned itemAction = ODA_DRAWENTIRE;
    unsigned itemState = 0;
    const QMenu* hwndItem = nullptr;
    QPainter* hDC = nullptr;
    QRect rcItem;
    QObject* itemData = nullptr;
    const QAction* action = nullptr;
};

// Item data: an object the owner attaches to an item while it draws the item (null removes it;
// the item takes ownership of the object).
void SetMenuItemData(QAction& action, QObject* data);
QObject* MenuItemData(const QAction& action);

// Turns owner drawing of the menu on or off; off gives the menu back the look it had.
void SetMenuOwnerDrawn(QMenu& menu, bool ownerDrawn);
bool IsMenuOwnerDrawn(const QMenu& menu);

// An item's text as the menu shows it: its text and, after a tab, its shortcut.
QString MenuItemText(const QAction& action);

// Makes every menu of the program give its owner the notices above (idempotent).
void EnsureMenuNotices();

// Measures of the menus that the owners' drawing uses.
int MenuCheckMarkWidth();
int MenuBarHeight();
