#include "console/shell/tab_window.h"

#include <QApplication>
#include <QTabBar>

SEC3DTabWndEx::SEC3DTabWndEx(QWidget* parent) : QTabWidget(parent)
{
    // The window takes the focus itself (by a click or when given it) and passes it on; the tab
    // bar and the pages keep their own places in the focus order.
    setFocusProxy(nullptr);
    setFocusPolicy(Qt::ClickFocus);
    // The focus-in event does not tell which widget lost the focus; the application's signal does.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* lost, QWidget* now) {
        if (now == this)
            PassFocusOn(lost);
    });
}

QWidget* SEC3DTabWndEx::NextSibling() const
{
    const QWidget* parent = parentWidget();
    if (!parent)
        return nullptr;
    bool afterThis = false;
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        if (afterThis)
            return widget;
        afterThis = widget == this;
    }
    return nullptr;
}

void SEC3DTabWndEx::PassFocusOn(QWidget* lost)
{
    QWidget* next = NextSibling();
    const bool backwards = lost && next && (lost == next || next->isAncestorOf(lost));
    QWidget* page = currentWidget();
    if (!backwards || !page) {
        tabBar()->setFocus(Qt::TabFocusReason);
        return;
    }
    page->setFocus(Qt::BacktabFocusReason);
    if (QWidget* last = LastFocusableControl(*page))
        last->setFocus(Qt::BacktabFocusReason);
}

QWidget* LastFocusableControl(QWidget& page)
{
    QWidget* last = nullptr;
    for (QWidget* widget = page.nextInFocusChain(); widget && widget != &page; widget = widget->nextInFocusChain()) {
        const bool takesTab = (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
        if (page.isAncestorOf(widget) && takesTab && widget->isEnabled() && widget->isVisibleTo(&page))
            last = widget;
    }
    return last;
}
