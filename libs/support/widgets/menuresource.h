// Menus stand in for the program's menu resources: each is built in code by a builder
// registered under its resource id, and a new copy is made every time the id is loaded.
// A menu knows the window that owns it: the window that receives its commands and the
// notices of its opening and closing.
#pragma once

#include <QEvent>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QString;
class QWidget;

using MenuBuilder = std::function<std::unique_ptr<QMenu>()>;

// Registers (or, with a null builder, removes) the menu of a resource id.
void RegisterMenuResource(int id, MenuBuilder builder);
// A new copy of the menu, or null when no menu has that id.
std::unique_ptr<QMenu> LoadMenuResource(int id);

// Makes `owner` the window of the menu and of its submenus; null restores the default owner.
void SetMenuOwner(QMenu& menu, QWidget* owner);
// The menu's owner: the window set for it or for a menu above it, else the first window up its
// chain of parents that is not itself a menu (the frame of a menu bar); null when none.
QWidget* MenuOwner(const QMenu& menu);

// A menu command reaching its owner window; the id is the chosen item's control id.
class MenuCommandEvent : public QEvent {
public:
    explicit MenuCommandEvent(int commandId);
    static QEvent::Type EventType();
    int CommandId() const { return m_commandId; }

private:
    int m_commandId;
};

// Adds an item with its command id (the action's control id) and text.
QAction* AddMenuCommand(QMenu& menu, int commandId, const QString& text);

// Posts the command of a chosen item to the owner window; false when there is none to take it.
bool PostMenuCommand(QWidget* owner, const QAction& action);
