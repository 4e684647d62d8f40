/*
 * Hands the items of a menu over to drawing by the program when the menu opens and takes them back
 * when the menus close. WindowProc gets the hooked window's messages: WM_INITMENUPOPUP makes
 * ConvertMenu give each suitable item a record, measuring, drawing and shortcut letters work from
 * those records, and the closing WM_MENUSELECT removes them. Image indexes are looked up during
 * conversion, so a toolbar has to be loaded before a menu opens for its images to appear there.
 * Refresh rebuilds images and command map from the list of loaded toolbars.
 */
#include "support/widgets/coolmenu.h"

#include "support/syserrx.h"
#include "support/widgets/bitmapresource.h"
#include "support/widgets/controlid.h"
#include "support/widgets/menuitemsize.h"
#include "support/widgets/ownerdrawmenu.h"
#include "support/widgets/toolbarresource.h"
#include "support/widgets/widgetcolors.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QWidgetAction>

#include <algorithm>

namespace {

constexpr int kFirstMenuToolbar = 108;

QMenu* MenuParam(platform::WPARAM value)
{
    return reinterpret_cast<QMenu*>(value);
}

}  // namespace

// Both the type and the signature must match. The cast turns null into null, so callers can pass
// an item's data without checking it first.
CoolMenuItemData* CoolMenuItemData::Signed(QObject* data)
{
    auto* record = dynamic_cast<CoolMenuItemData*>(data);
    return record && record->magicNum == kSignature ? record : nullptr;
}

CoolMenuManager::CoolMenuManager()
{
    EnsureMenuNotices();
    RadioCheckBitmap();
}

// Converting back does not touch the list, so it can be walked here, and a menu deleted in the
// meantime reads as null. Destroy is virtual, but called from a destructor it runs this class's
// version.
CoolMenuManager::~CoolMenuManager()
{
    // Menus still open when the manager goes get their own look back.
    for (const QPointer<QMenu>& menu : m_menusToConvert)
        if (menu)
            ConvertMenu(menu, false, false);
    m_menusToConvert.clear();
    Destroy();
    HookWindow(nullptr);
}

void CoolMenuManager::Install(QWidget* frame)
{
    m_pFrame = frame;
    HookWindow(frame);
}

void CoolMenuManager::InstallOnWindow(QWidget* window)
{
    m_pFrame = window;
    HookWindow(window);
}

int CoolMenuManager::ImageIndex(int commandId) const
{
    const auto found = m_mapIDtoImage.find(commandId);
    return found == m_mapIDtoImage.end() ? -1 : found->second;
}

// The one id names both the toolbar resource and its bitmap. Each failing path returns before the
// manager's state has changed, so a refused toolbar leaves the earlier ones as they were.
bool CoolMenuManager::LoadToolbar(int id)
{
    ToolbarResource toolbar;
    if (!LoadToolbarResource(id, toolbar)) {
        SYSERR_PRINT_VALUE(4, id, "CoolMenuManager: toolbar resource not found");
        return false;
    }
    SYSERR_ASSERT(toolbar.wVersion == 1);
    const QSize imageSize(toolbar.wWidth, toolbar.wHeight);
    const int count = toolbar.ImageCount();
    QImage strip;
    // Asks for at least one image's width, so a toolbar without images does not request an empty
    // bitmap.
    if (!LoadBitmapResource(id, strip, QSize(imageSize.width() * std::max(count, 1), imageSize.height()))) {
        SYSERR_PRINT_VALUE(4, id, "CoolMenuManager: toolbar bitmap not found");
        return false;
    }
    // The first toolbar fixes the image size for all later ones until Destroy resets it. Images of
    // 16 by 15 give buttons of 20 by 19.
    if (m_szBitmap.isEmpty()) {
        m_szBitmap = imageSize;
        m_szButton = imageSize + QSize(4, 4);
    } else if (imageSize != m_szBitmap) {
        SYSERR_PRINT_VALUE(4, id, "CoolMenuManager: toolbar images of another size");
        return false;
    }

    // The standard greys take the current colours; the button face is the background.
    QImage mapped = MapSystemColors(strip);
    // Compared after the mapping, when the face grey already has its current colour. The loop
    // reads whole QRgb values, so the mapped image must have 32 bits per pixel.
    const QRgb face = ToQColor(SystemColor(QPalette::Button)).rgb();
    for (int y = 0; y < mapped.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(mapped.scanLine(y));
        for (int x = 0; x < mapped.width(); ++x)
            if (line[x] == face)
                line[x] = qRgba(0, 0, 0, 0);
    }
    const int first = ImageCount();
    for (int i = 0; i < count; ++i)
        m_images.push_back(QPixmap::fromImage(mapped.copy(i * imageSize.width(), 0, imageSize.width(), imageSize.height())));

    // Image n is the n-th command's; a command met before keeps the image it has.
    int next = first;
    // Zero entries are separators and use up no image, while a command already known still does.
    // With first at 5, the items 10, 0, 11 give 10 image 5 and 11 image 6, and 11 keeps 6 even if
    // 10 was mapped earlier.
    for (int command : toolbar.items) {
        if (command == 0)
            continue;
        if (ImageIndex(command) < 0)
            m_mapIDtoImage[command] = next;
        ++next;
    }
    m_arToolbarID.push_back(id);
    return true;
}

void CoolMenuManager::Destroy()
{
    m_images.clear();
    m_mapIDtoImage.clear();
    m_szBitmap = QSize(0, 0);
    m_szButton = QSize(0, 0);
    m_arToolbarID.clear();
    // MenuFont keeps the font it fetched; dropping it here makes the next measurement pick up a
    // changed application font.
    m_fontMenu.reset();
}

void CoolMenuManager::Refresh(bool reloadDefault)
{
    if (reloadDefault) {
        Destroy();
        LoadToolbar(kFirstMenuToolbar + CurrentMenuItemSize());
        return;
    }
    // A copy, because Destroy empties the list and LoadToolbar fills it again. A toolbar that
    // fails to load this time drops out of it.
    const std::vector<int> toolbars = m_arToolbarID;
    Destroy();
    for (int id : toolbars)
        LoadToolbar(id);
}

QSize CoolMenuManager::ItemButtonSize() const
{
    if (!m_szButton.isEmpty())
        return m_szButton;
    return QSize(MenuCheckMarkWidth() + 4, MenuCheckMarkWidth() + 4);
}

QFont CoolMenuManager::MenuFont()
{
    if (!m_fontMenu)
        m_fontMenu = QApplication::font("QMenu");
    return *m_fontMenu;
}

bool CoolMenuManager::WindowProc(QEvent* event)
{
    // The images were coloured with the palette in force when they were loaded, so a new palette
    // means loading them again.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ApplicationFontChange) {
        Refresh(false);
        return Default(event);
    }
    if (WindowMessageEvent* message = WindowMessageEvent::From(event))
        return HandleMessage(*message);
    return Default(event);
}

bool CoolMenuManager::HandleMessage(WindowMessageEvent& message)
{
    switch (message.Message()) {
    case WM_DRAWITEM: {
        // The default handling goes first, so what OnDrawItem paints lies on top of it.
        Default(&message);
        if (OnDrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam())))
            message.SetResult(1);
        return true;
    }
    case WM_MEASUREITEM:
        if (OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam()))) {
            message.SetResult(1);
            return true;
        }
        return Default(&message);
    case WM_INITMENUPOPUP: {
        // The default handling goes first, so that changes it makes to the menu's items are in
        // place before they are converted.
        Default(&message);
        const auto lparam = static_cast<std::uint64_t>(message.LParam());
        OnInitMenuPopup(MenuParam(message.WParam()), static_cast<int>(LOWORD(lparam)), HIWORD(lparam) != 0);
        message.SetResult(0);
        return true;
    }
    case WM_MENUSELECT:
        OnMenuSelect(LOWORD(message.WParam()), HIWORD(message.WParam()),
                     reinterpret_cast<QMenu*>(message.LParam()));
        return Default(&message);
    case WM_MENUCHAR: {
        const LRESULT result = OnMenuChar(LOWORD(message.WParam()), HIWORD(message.WParam()),
                                          reinterpret_cast<QMenu*>(message.LParam()));
        // Zero means no item matched, and the key is left to the default handling.
        if (result != 0) {
            message.SetResult(result);
            return true;
        }
        return Default(&message);
    }
    default:
        return Default(&message);
    }
}

void CoolMenuManager::OnInitMenuPopup(QMenu* menu, int /*index*/, bool sysMenu)
{
    ConvertMenu(menu, sysMenu, m_bShowButtons);
}

void CoolMenuManager::ConvertMenu(QMenu* hmenu, bool sysMenu, bool toOwnerDraw)
{
    if (!SYSERR_CHECK(hmenu))
        return;
    for (QAction* action : hmenu->actions()) {
        const int id = ControlId(*action);
        QObject* data = MenuItemData(*action);
        CoolMenuItemData* pmd = CoolMenuItemData::Signed(data);
        // An item drawn by a widget of its own, or carrying someone else's record, is not ours.
        if ((data && !pmd) || qobject_cast<QWidgetAction*>(action)) {
            syserr_print(__FILE__, __LINE__, 4, "CoolMenuManager: ignoring foreign owner-draw item\n");
            continue;
        }
        if (sysMenu && id > 0xEFFF) {
            syserr_print(__FILE__, __LINE__, 4, "CoolMenuManager: ignoring sys menu item\n");
            continue;
        }
        if (toOwnerDraw) {
            // A menu opened again while still converted keeps its records; only items added since
            // get a new one.
            if (pmd)
                continue;  // owner-drawn already, with its text
            pmd = new CoolMenuItemData;
            pmd->fType = (action->isSeparator() ? MFT_SEPARATOR : 0u) | MFT_OWNERDRAW;
            if (QMenu* submenu = action->menu()) {
                // An item with a submenu shows the image of the submenu's first command, and falls
                // back to the image of its own id when there is none.
                const QList<QAction*> items = submenu->actions();
                pmd->iButton = items.isEmpty() ? -1 : ImageIndex(ControlId(*items.first()));
                if (pmd->iButton < 0)
                    pmd->iButton = ImageIndex(id);
            } else {
                pmd->iButton = ImageIndex(id);
            }
            pmd->text = MenuItemText(*action);
            SetMenuItemData(*action, pmd);
        } else if (pmd) {
            // The item kept its text while it was drawn here; only the record goes.
            SetMenuItemData(*action, nullptr);
        }
    }
    SetMenuOwnerDrawn(*hmenu, toOwnerDraw);
    // Each menu is listed once, however often it is opened. Putting it in front means a submenu,
    // opened after its parent, is converted back before it.
    if (toOwnerDraw && std::find(m_menusToConvert.begin(), m_menusToConvert.end(), hmenu) == m_menusToConvert.end())
        m_menusToConvert.insert(m_menusToConvert.begin(), QPointer<QMenu>(hmenu));
}

void CoolMenuManager::OnMenuSelect(unsigned /*item*/, unsigned flags, QMenu* menu)
{
    // Flags of 0xFFFF with no menu announce that menu tracking has ended; any other selection
    // leaves the menus converted.
    if (flags != 0xFFFF || menu)
        return;
    while (!m_menusToConvert.empty()) {
        // Taken off the list before it is converted, so the loop ends even when the menu has
        // already been deleted.
        const QPointer<QMenu> newest = m_menusToConvert.front();
        m_menusToConvert.erase(m_menusToConvert.begin());
        if (newest)
            ConvertMenu(newest, false, false);
    }
}

bool CoolMenuManager::OnMeasureItem(MEASUREITEMSTRUCT* lpms)
{
    if (!SYSERR_VERIFY(lpms))
        return false;
    QObject* pmd = lpms->itemData;
    SYSERR_VERIFY(pmd);
    CoolMenuItemData* record = CoolMenuItemData::Signed(pmd);
    if (lpms->CtlType != ODT_MENU || !record)
        return false;
    // A separator is half as high as the menu bar and has no width, so it never widens the menu.
    if (record->fType & MFT_SEPARATOR) {
        lpms->itemHeight = MenuBarHeight() / 2;
        lpms->itemWidth = 0;
        return true;
    }
    const QFontMetrics metrics(MenuFont());
    const QRect text = metrics.boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::TextExpandTabs,
                                            record->text);
    const QSize button = ItemButtonSize();
    // The tallest of text, menu bar and button decides the height. With a button 20 wide, text 80
    // wide and a check mark 13 wide, the width is 2 * 20 + 80 + 6 - 13 = 113.
    lpms->itemHeight = std::max({text.height(), MenuBarHeight(), button.height()});
    lpms->itemWidth = 2 * button.width() + text.width() + 6 - MenuCheckMarkWidth();
    return true;
}

LRESULT CoolMenuManager::OnMenuChar(unsigned character, unsigned /*flags*/, QMenu* menu)
{
    if (!menu)
        return 0;
    const QChar wanted = QChar(static_cast<char16_t>(character)).toUpper();
    const QList<QAction*> actions = menu->actions();
    // -1 when no item is active, which makes the search below start from the first match.
    const int current = static_cast<int>(actions.indexOf(menu->activeAction()));
    std::vector<int> matches;
    for (int position = 0; position < actions.size(); ++position) {
        CoolMenuItemData* record = CoolMenuItemData::Signed(MenuItemData(*actions.at(position)));
        // Items without a record are left out; if nothing else matches, the default handling gets
        // the key.
        if (!record || !(record->fType & MFT_OWNERDRAW))
            continue;
        const auto ampersand = record->text.indexOf(QLatin1Char('&'));
        if (ampersand >= 0 && ampersand + 1 < record->text.size() && record->text.at(ampersand + 1).toUpper() == wanted)
            matches.push_back(position);
    }
    if (matches.empty())
        return 0;
    // The low word carries the position, the high word the action. The action is not zero, so a
    // match at position 0 still differs from no match.
    if (matches.size() == 1)
        return MAKELONG(static_cast<std::uint32_t>(matches.front()), MNC_EXECUTE);
    // Repeated presses go round the matches: with matches at 1 and 4, current 1 selects 4 and
    // current 4 wraps back to 1. Nothing is executed while the letter is ambiguous.
    const auto after = std::find_if(matches.begin(), matches.end(), [current](int position) { return position > current; });
    return MAKELONG(static_cast<std::uint32_t>(after != matches.end() ? *after : matches.front()), MNC_SELECT);
}
