/*
 * Lets a menu's owner window measure and draw its items, and tells that owner what happens in the
 * menu. SetMenuOwnerDrawn gives a menu a shared style, which asks the owner about each item that
 * carries data and leaves the rest, or what the owner declines, to the ordinary style.
 * EnsureMenuNotices installs one application-wide event filter that reports opening, typed
 * characters and the closing of the last menu. State lives in dynamic properties of the menus and
 * actions, so plain QMenu and QAction objects serve. Both paths talk to the owner through
 * SendWindowMessage and act on its answer.
 */
#include "support/widgets/ownerdrawmenu.h"

#include "support/widgets/controlid.h"
#include "support/widgets/menuresource.h"
#include "support/widgets/windowmessage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace {

constexpr const char* kItemDataProperty = "qvsMenuItemData";
constexpr const char* kOwnerDrawnProperty = "qvsMenuOwnerDrawn";
constexpr const char* kPreviousStyleProperty = "qvsMenuPreviousStyle";
constexpr const char* kWatchedProperty = "qvsMenuWatched";

// The structures passed this way are locals of the sender, so a handler must not keep the pointer
// after it answers.
platform::LPARAM AsParam(const void* pointer)
{
    return reinterpret_cast<platform::LPARAM>(pointer);
}

// The item an option of a menu stands for. Qt measures items without naming them, but an
// item's measure depends only on its text and on being a separator, so any item that matches
// both measures the same.
QAction* ActionForOption(const QMenu& menu, const QStyleOptionMenuItem& option)
{
    const bool separator = option.menuItemType == QStyleOptionMenuItem::Separator;
    for (QAction* action : menu.actions()) {
        if (!action->isVisible() || action->isSeparator() != separator)
            continue;
        // The option's text includes the shortcut column, so the comparison needs MenuItemText,
        // not the action's bare text: "Open" with Ctrl+O is compared as "Open", a tab and
        // "Ctrl+O".
        if (separator || MenuItemText(*action) == option.text)
            return action;
    }
    return nullptr;
}

// The look of owner-drawn menus: the items are the owner's to measure and paint; the panel is
// plain menu colour for the owner's drawing to sit on.
class OwnerDrawMenuStyle : public QProxyStyle {
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        const auto* menu = qobject_cast<const QMenu*>(widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type == CT_MenuItem && menu && item) {
            // An item without data is measured by the ordinary style, so one menu can mix both
            // kinds.
            if (QAction* action = ActionForOption(*menu, *item); action && MenuItemData(*action)) {
                MEASUREITEMSTRUCT measure;
                measure.itemID = ControlId(*action);
                measure.itemData = MenuItemData(*action);
                measure.menu = menu;
                // The menu adds room for a check mark to what its owner asks for.
                if (SendWindowMessage(MenuOwner(*menu), WM_MEASUREITEM, 0, AsParam(&measure)))
                    return QSize(measure.itemWidth + MenuCheckMarkWidth(), measure.itemHeight);
            }
        }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    void DrawSubmenuArrow(QPainter& painter, const QStyleOptionMenuItem& item, const QWidget* widget) const
    {
        // A third of the item's height, but at least 6 pixels: an item 24 high gets an arrow of 8,
        // starting 12 pixels left of the item's right edge.
        const int size = std::max(item.rect.height() / 3, 6);
        QStyleOption arrow(item);
        arrow.rect = QRect(item.rect.right() - size - 4, item.rect.center().y() - size / 2, size, size);
        // Qt's common style draws arrows in the ButtonText colour, so the menu's text colour is
        // put there, in a copy of the option.
        arrow.palette.setColor(QPalette::ButtonText, (item.state & State_Selected)
                                                         ? item.palette.color(QPalette::HighlightedText)
                                                         : item.palette.color(QPalette::Text));
        QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, &painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* menu = qobject_cast<const QMenu*>(widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element == CE_MenuItem && menu && item) {
            // When painting, the items already have their places, so the action is found by
            // position; measuring has to match by text instead.
            QAction* action = menu->actionAt(option->rect.center());
            if (action && MenuItemData(*action)) {
                DRAWITEMSTRUCT draw;
                draw.itemID = ControlId(*action);
                // Qt paints whole items every time, so each paint also shows the selection.
                draw.itemAction = ODA_DRAWENTIRE | ODA_SELECT;
                // The flags combine: a selected, disabled and checked item gives 0x1 | 0x2 | 0x8 =
                // 0xB.
                draw.itemState = ((item->state & State_Selected) ? ODS_SELECTED : 0u) |
                                 ((item->state & State_Enabled) ? 0u : ODS_GRAYED) |
                                 (item->checked ? ODS_CHECKED : 0u);
                draw.hwndItem = menu;
                draw.hDC = painter;
                draw.rcItem = option->rect;
                draw.itemData = MenuItemData(*action);
                draw.action = action;
                if (SendWindowMessage(MenuOwner(*menu), WM_DRAWITEM, 0, AsParam(&draw))) {
                    // The item of a submenu keeps the arrow the system draws beside its owner's drawing.
                    if (action->menu())
                        DrawSubmenuArrow(*painter, *item, widget);
                    return;
                }
            }
        }
        if (element == CE_MenuEmptyArea) {
            painter->fillRect(option->rect, option->palette.color(QPalette::Window));
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_PanelMenu) {
            painter->fillRect(option->rect, option->palette.color(QPalette::Window));
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

// A widget does not take ownership of the style set on it, so one instance can serve every
// owner-drawn menu.
OwnerDrawMenuStyle& OwnerDrawStyle()
{
    static auto* style = new OwnerDrawMenuStyle;  // menus may use it up to the end of the process
    return *style;
}

// The position counts all actions of the parent, separators and hidden ones too. A menu whose
// parent is neither a menu nor a menu bar reports 0.
int IndexInParent(const QMenu& menu)
{
    QWidget* parent = menu.parentWidget();
    if (!parent || !(qobject_cast<QMenu*>(parent) || qobject_cast<QMenuBar*>(parent)))
        return 0;
    const int index = static_cast<int>(parent->actions().indexOf(menu.menuAction()));
    return index < 0 ? 0 : index;
}

bool AnyOtherMenuOpen(const QMenu& closing)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != &closing && qobject_cast<QMenu*>(widget) && widget->isVisible())
            return true;
    return false;
}

// Follows a menu's answer to a typed character.
bool ApplyMenuChar(QMenu& menu, LRESULT answer)
{
    const unsigned command = HIWORD(static_cast<std::uint64_t>(answer));
    const int position = static_cast<int>(LOWORD(static_cast<std::uint64_t>(answer)));
    const QList<QAction*> actions = menu.actions();
    if (command == MNC_CLOSE) {
        menu.close();
        return true;
    }
    if ((command != MNC_EXECUTE && command != MNC_SELECT) || position >= actions.size())
        return false;
    menu.setActiveAction(actions.at(position));
    if (command == MNC_EXECUTE) {
        // Return triggers the active item, so the item is made active first. This event passes
        // through the event filter too, but carries no text and so is not reported as a typed
        // character.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(&menu, &enter);
    }
    return true;
}

class MenuNotices : public QObject {
public:
    void Watch(QMenu* menu)
    {
        // A menu can come here from EnsureMenuNotices and again from its Polish event; the mark
        // keeps it from being connected twice and announcing each opening twice.
        if (menu->property(kWatchedProperty).toBool())
            return;
        menu->setProperty(kWatchedProperty, true);
        connect(menu, &QMenu::aboutToShow, this, [menu] {
            SendWindowMessage(MenuOwner(*menu), WM_INITMENUPOPUP, reinterpret_cast<platform::WPARAM>(menu),
                              MAKELONG(static_cast<std::uint32_t>(IndexInParent(*menu)), 0));
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu)
            return false;
        switch (event->type()) {
        // Qt polishes a widget before it is first shown, which catches menus created after the
        // filter was installed.
        case QEvent::Polish:
            Watch(menu);
            break;
        case QEvent::Hide:
            // Closing a submenu while its parent stays open is not the end of the menus, so only
            // the last one to hide sends the notice.
            if (!AnyOtherMenuOpen(*menu))
                SendWindowMessage(MenuOwner(*menu), WM_MENUSELECT, MAKELONG(0, 0xFFFF), 0);
            break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            // Arrows, Enter and Escape give no printable text and go on to Qt, as do Ctrl and Meta
            // combinations.
            if (text.size() != 1 || !text.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
                break;
            const LRESULT answer = SendWindowMessage(MenuOwner(*menu), WM_MENUCHAR,
                                                     MAKELONG(text.at(0).unicode(), MF_POPUP), AsParam(menu));
            // True consumes the key, so Qt's own handling of it runs only when the owner answers 0
            // or its answer cannot be applied.
            return answer != 0 && ApplyMenuChar(*menu, answer);
        }
        default:
            break;
        }
        return false;
    }
};

}  // namespace

void SetMenuItemData(QAction& action, QObject* data)
{
    delete MenuItemData(action);
    if (data)
        data->setParent(&action);
    // The QPointer reads as null once the object is destroyed elsewhere, and the item then counts
    // as having no data. Storing an invalid QVariant removes the property.
    action.setProperty(kItemDataProperty, data ? QVariant::fromValue(QPointer<QObject>(data)) : QVariant());
}

QObject* MenuItemData(const QAction& action)
{
    return action.property(kItemDataProperty).value<QPointer<QObject>>();
}

void SetMenuOwnerDrawn(QMenu& menu, bool ownerDrawn)
{
    // Without this check, turning owner drawing on twice would save the owner-draw style itself as
    // the look to give back.
    if (ownerDrawn == IsMenuOwnerDrawn(menu))
        return;
    if (ownerDrawn) {
        // A style set on the menu itself is given back afterwards; otherwise it follows the
        // application's style again.
        QStyle* own = menu.testAttribute(Qt::WA_SetStyle) ? menu.style() : nullptr;
        menu.setProperty(kPreviousStyleProperty, QVariant::fromValue(QPointer<QStyle>(own)));
        menu.setStyle(&OwnerDrawStyle());
    } else {
        // A null style, whether none was saved or the saved one has since been destroyed, returns
        // the menu to the application's style.
        menu.setStyle(menu.property(kPreviousStyleProperty).value<QPointer<QStyle>>());
        menu.setProperty(kPreviousStyleProperty, QVariant());
    }
    menu.setProperty(kOwnerDrawnProperty, ownerDrawn);
}

bool IsMenuOwnerDrawn(const QMenu& menu)
{
    return menu.property(kOwnerDrawnProperty).toBool();
}

QString MenuItemText(const QAction& action)
{
    QString text = action.text();
    // A tab in the text means the item already brings its own shortcut column, so none is added.
    if (!text.contains(QLatin1Char('\t')) && !action.shortcut().isEmpty())
        text += QLatin1Char('\t') + action.shortcut().toString(QKeySequence::NativeText);
    return text;
}

void EnsureMenuNotices()
{
    static QPointer<MenuNotices> notices;  // goes with the application
    // Before the application object exists nothing is installed, and a later call can still do it.
    if (notices || !QCoreApplication::instance())
        return;
    notices = new MenuNotices;
    notices->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(notices);
    // Menus that are already polished may not send that event again, so existing ones are
    // connected here.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget))
            notices->Watch(menu);
}

int MenuCheckMarkWidth()
{
    return QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
}

int MenuBarHeight()
{
    // The height of the menu font plus 4 pixels: a font 16 high gives 20.
    return QFontMetrics(QApplication::font("QMenu")).height() + 4;
}
