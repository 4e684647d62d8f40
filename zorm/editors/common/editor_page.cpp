#include "zorm/editors/common/editor_page.h"

#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/fview_generic.h"
#include "zorm/shell/zorm_help.h"

#include <QKeyEvent>

EditorPage::EditorPage(FViewGeneric* view, int helpTopic, QWidget* parent)
    : QWidget(parent), m_view(view), m_helpTopic(helpTopic)
{
}

void EditorPage::SetFocusNeighbours(QWidget* before, QWidget* after)
{
    m_before = before;
    m_after = after;
}

QList<QWidget*> EditorPage::TabStops() const
{
    QList<QWidget*> stops;
    // The focus chain runs through every widget of the window; the page's own are collected in
    // its order.
    for (QWidget* widget = nextInFocusChain(); widget && widget != this; widget = widget->nextInFocusChain()) {
        if (!isAncestorOf(widget))
            continue;
        if ((widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isEnabled() && widget->isVisibleTo(this))
            stops.append(widget);
    }
    return stops;
}

bool EditorPage::FocusEdge(bool first)
{
    const QList<QWidget*> stops = TabStops();
    if (stops.isEmpty())
        return false;
    (first ? stops.front() : stops.back())->setFocus(first ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool EditorPage::focusNextPrevChild(bool next)
{
    const QList<QWidget*> stops = TabStops();
    const QWidget* focus = window()->focusWidget();
    if (!stops.isEmpty() && focus) {
        QWidget* neighbour = next ? m_after.data() : m_before.data();
        const QWidget* edge = next ? stops.back() : stops.front();
        if (neighbour && (focus == edge || edge->isAncestorOf(focus))) {
            neighbour->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

bool EditorPage::IsCtrlF4(const QKeyEvent& event)
{
    return event.key() == Qt::Key_F4 && (event.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

bool EditorPage::event(QEvent* event)
{
    // Every key with a modifier is first offered as a shortcut, from the focused control up
    // through its parents; a drop-down list keeps the Ctrl+F4 key press itself afterwards, so the
    // page takes the key here, for each of its controls.
    if (event->type() == QEvent::ShortcutOverride && m_cancelMessage != 0 &&
        IsCtrlF4(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        if (m_view)
            m_view->Post(m_cancelMessage, 0, 0);
        return true;
    }
    return QWidget::event(event);
}

void EditorPage::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        event->accept();
        if (m_view)
            m_view->Post(WM_APP_VIEW_COMMIT, 0, 0);
        return;
    }
    if (key == Qt::Key_F1 && modifiers == Qt::NoModifier) {
        event->accept();
        PostHelpTopic(m_helpTopic);
        return;
    }
    if (IsCtrlF4(*event) && m_cancelMessage != 0) {
        event->accept(); // posted when the key was offered as a shortcut
        return;
    }
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier && m_cancelMessage != 0) {
        event->accept();
        if (m_view)
            m_view->Post(m_cancelMessage, 0, 0);
        return;
    }
    QWidget::keyPressEvent(event);
}
