/*
 * Works out one target rectangle and moves a window so its frame's centre lies there; with neither
 * an owner nor a screen the window stays put.
 */
#include "console/shell/dialog_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CentreOnOwner(QWidget& window)
{
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QRect area;
    if (owner)
        area = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    else
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(area.center());
    window.move(frame.topLeft());
}
