/*
 * Pastes into a control by sending it a context menu event and working the popup that is then
 * open.
 */
#include "testing/widgets/context_menu.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>

bool PasteFromContextMenu(QWidget& control)
{
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), control.mapToGlobal(QPoint(2, 2)));
    // The control must show its menu without blocking: with exec() this call would not return
    // until the menu closed.
    QCoreApplication::sendEvent(&control, &menuEvent);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QLineEdit::tr("&Paste")))
            paste = action;
    if (paste)
        paste->trigger();
    menu->close();
    return paste != nullptr;
}
