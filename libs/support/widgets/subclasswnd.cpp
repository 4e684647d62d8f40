/*
 * Lets hooks handle a widget's events before the widget does. One shared map serves as event
 * filter and holds each window's newest hook, which links to older ones through m_pNext. An event
 * enters at eventFilter, goes to the newest hook's WindowProc and passes to the next older one
 * when a hook calls Default; a true result stops Qt's ordinary delivery.
 */
#include "support/widgets/subclasswnd.h"

#include "support/widgets/windowmessage.h"

#include <QEvent>
#include <QWidget>

namespace {

SubclassWnd::CurrentMessage g_current;

}  // namespace

SubclassWnd::~SubclassWnd()
{
    if (m_pWndHooked)
        HookWindow(nullptr);
}

bool SubclassWnd::HookWindow(QWidget* window)
{
    if (window) {
        // A hook has a single window and a single m_pNext, so it must leave its old chain before
        // joining another.
        if (m_pWndHooked)
            SubclassWndMap::GetHookMap().Remove(this);
        SubclassWndMap::GetHookMap().Add(window, this);
    } else if (m_pWndHooked) {
        SubclassWndMap::GetHookMap().Remove(this);
    }
    return true;
}

const SubclassWnd::CurrentMessage& SubclassWnd::Current()
{
    return g_current;
}

bool SubclassWnd::WindowProc(QEvent* event)
{
    return Default(event);
}

bool SubclassWnd::Default(QEvent* event)
{
    if (m_pNext)
        return m_pNext->WindowProc(event);
    // At the end of the chain a window message is handed to the window at once, so the calling
    // hook can act after it; true then prevents a second delivery. Other events return false and
    // Qt delivers them.
    if (m_pWndHooked && WindowMessageEvent::From(event)) {
        // QWidget::event is protected, while QObject::event is public, hence the cast.
        static_cast<QObject*>(m_pWndHooked)->event(event);
        return true;
    }
    return false;
}

SubclassWndMap& SubclassWndMap::GetHookMap()
{
    static SubclassWndMap* map = new SubclassWndMap;  // lives to the end of the process
    return *map;
}

SubclassWnd* SubclassWndMap::Lookup(const QWidget* window) const
{
    const auto found = m_hooks.find(window);
    return found == m_hooks.end() ? nullptr : found->second;
}

void SubclassWndMap::Add(QWidget* window, SubclassWnd* hook)
{
    SubclassWnd* newest = Lookup(window);
    hook->m_pNext = newest;
    hook->m_pWndHooked = window;
    m_hooks[window] = hook;
    // One filter and one destroyed connection serve the whole chain, so only the first hook sets
    // them up.
    if (!newest) {
        window->installEventFilter(this);
        // The window going away takes its hooks with it.
        m_destroyed[window] = connect(window, &QObject::destroyed, this, [this, window] { RemoveAll(window); });
    }
}

void SubclassWndMap::Remove(SubclassWnd* hook)
{
    QWidget* window = hook->m_pWndHooked;
    const auto found = m_hooks.find(window);
    if (found != m_hooks.end()) {
        if (found->second == hook) {
            if (hook->m_pNext) {
                found->second = hook->m_pNext;
            } else {
                m_hooks.erase(found);
                window->removeEventFilter(this);
                disconnect(m_destroyed[window]);
                m_destroyed.erase(window);
            }
        } else {
            // An older hook is unlinked by pointing its newer neighbour past it.
            for (SubclassWnd* older = found->second; older; older = older->m_pNext)
                if (older->m_pNext == hook) {
                    older->m_pNext = hook->m_pNext;
                    break;
                }
        }
    }
    hook->m_pWndHooked = nullptr;
    hook->m_pNext = nullptr;
}

void SubclassWndMap::RemoveAll(QWidget* window)
{
    while (SubclassWnd* newest = Lookup(window))
        Remove(newest);
}

bool SubclassWndMap::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = static_cast<QWidget*>(watched);
    SubclassWnd* newest = Lookup(window);
    if (!newest)
        return false;
    // A handler may cause another event to be filtered before it returns; restoring the previous
    // value keeps Current right for the outer one.
    const SubclassWnd::CurrentMessage previous = g_current;
    g_current = {window, event};
    bool handled = false;
    if (event->type() == QEvent::Close)
        RemoveAll(window);  // the window closes with its own handling only
    else
        handled = newest->WindowProc(event);
    g_current = previous;
    return handled;
}
