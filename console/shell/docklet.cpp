/*
 * Implements a bar that sits directly inside a QDockWidget and remembers one size for each docking
 * state. The state is not stored: CurrentState() reads it from the pane when needed, and the
 * layout, the size hint and the choice of stored size follow from it. A resize runs through
 * LayoutChildren() and then CommitSize(), which raises the size to the minimums, stores it and
 * posts to the main window. AttachToPane() runs at construction and on a parent change, and m_pane
 * is null while the parent is not a dock pane.
 */
#include "console/shell/docklet.h"

#include "console/services/console_services.h"
#include "console/shell/main_frame.h"
#include "platform/message_target.h"
#include "support/syserrx.h"

#include <QContextMenuEvent>
#include <QDockWidget>
#include <QFontMetrics>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace CslCmn {

DockletTitleBar::DockletTitleBar(Docklet* bar) : QWidget(bar)
{
    setObjectName(QString::number(bar->BarId()));
}

void DockletTitleBar::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, palette().color(QPalette::Button));
    // One row past the strip, since QRect::bottom() would give y + height - 1. With a height of 20
    // the dark line falls on row 18 and the light one on row 19, the last.
    const int bottom = area.y() + area.height();
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(area.left(), bottom - 2, area.right(), bottom - 2);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(area.left(), bottom - 1, area.right(), bottom - 1);
    if (QWidget* bar = parentWidget()) {
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(4, 2 + fontMetrics().ascent(), bar->windowTitle());
    }
}

Docklet::Docklet(int barId, QWidget* parent) : QWidget(parent), m_titleBar(nullptr), m_barId(barId)
{
    m_titleBar = new DockletTitleBar(this);
    m_titleBar->setGeometry(-1, -1, 1, 1);
    m_titleBar->hide();
    // Needed for a parent passed to the constructor: this class's event() override is not yet in
    // effect while QWidget's constructor runs, so it sees no ParentChange then.
    AttachToPane();
}

Docklet::~Docklet() = default;

void Docklet::SetMinimumSizes(int dockedWidth, int dockedHeight, int floatingWidth, int floatingHeight)
{
    m_minDockedWidth = dockedWidth;
    m_minDockedHeight = dockedHeight;
    m_minFloatingWidth = floatingWidth;
    m_minFloatingHeight = floatingHeight;
}

void Docklet::ShowTitleBar(bool show)
{
    m_showTitleBar = show;
    LayoutChildren();
}

void Docklet::SetTitleText(const QString& text)
{
    m_titleBar->SetText(text);
}

int Docklet::GetTitleBarHeight() const
{
    if (!m_showTitleBar)
        return 0;
    // The 5 extra rows match paintEvent(): the text starts 2 rows down and the edge lines take the
    // bottom 2, which leaves 1 between them. A font height of 15 gives a strip of 20.
    return QFontMetrics(m_titleBar->font()).height() + 5;
}

QDockWidget* Docklet::Pane() const
{
    return m_pane;
}

Docklet::DockState Docklet::CurrentState() const
{
    // Without a pane the bar counts as docked horizontally, so a true IsFloating() implies that
    // m_pane is set; UpdateTitle() relies on this.
    if (!m_pane)
        return DockState::Horizontal;
    if (m_pane->isFloating())
        return DockState::Floating;
    if (auto* frame = qobject_cast<QMainWindow*>(m_pane->parentWidget())) {
        const Qt::DockWidgetArea area = frame->dockWidgetArea(m_pane);
        if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea)
            return DockState::Vertical;
    }
    return DockState::Horizontal;
}

QSize Docklet::FrameSize() const
{
    if (!m_pane)
        return {0, 0};
    return {std::max(m_pane->width() - width(), 0), std::max(m_pane->height() - height(), 0)};
}

QSize Docklet::StoredSize(DockState state) const
{
    switch (state) {
    case DockState::Horizontal:
        return m_horizontalSize;
    case DockState::Vertical:
        return m_verticalSize;
    case DockState::Floating:
        break;
    }
    return m_floatingSize;
}

// The size is stored as given; the minimums are applied in CommitSize().
void Docklet::SetStoredSize(DockState state, QSize size)
{
    switch (state) {
    case DockState::Horizontal:
        m_horizontalSize = size;
        break;
    case DockState::Vertical:
        m_verticalSize = size;
        break;
    case DockState::Floating:
        m_floatingSize = size;
        break;
    }
    // sizeHint() returns the stored size of the current state, so the layout has to ask for it
    // again.
    updateGeometry();
}

bool Docklet::ToggleVisibility()
{
    if (!m_pane)
        return false;
    m_pane->setVisible(!m_pane->isVisible());
    NotifyDocklet(2);
    return true;
}

void Docklet::LayoutChildren()
{
    // A floating pane shows the title itself (see UpdateTitle()), so the strip is hidden and
    // parked outside the bar's area.
    if (IsFloating()) {
        m_titleBar->hide();
        m_titleBar->setGeometry(-1, -1, 1, 1);
        return;
    }
    m_titleBar->setGeometry(0, 0, width(), GetTitleBarHeight());
    m_titleBar->setVisible(m_showTitleBar);
}

bool Docklet::OnCommand(unsigned command)
{
    if (command == ID_DOCKLET_ALLOW_DOCKING) {
        NotifyDocklet(1);
        if (m_pane) {
            // One allowed area is enough to count as docking. The toggle goes from there to none,
            // and from none to all areas, so a pane allowed only on the left is allowed everywhere
            // after two toggles.
            const bool docks = m_pane->allowedAreas() != Qt::NoDockWidgetArea;
            m_pane->setAllowedAreas(docks ? Qt::NoDockWidgetArea : Qt::AllDockWidgetAreas);
        }
        return true;
    }
    if (command == ID_DOCKLET_HIDE) {
        NotifyDocklet(2);
        if (m_pane)
            m_pane->hide();
        return true;
    }
    return false;
}

void Docklet::CommitSize(DockState state, QSize size)
{
    const bool floating = state == DockState::Floating;
    const int minWidth = floating ? m_minFloatingWidth : m_minDockedWidth;
    const int minHeight = floating ? m_minFloatingHeight : m_minDockedHeight;
    // Each dimension is raised on its own: with the default minimum of 70, a size of 200 by 40 is
    // stored as 200 by 70.
    SetStoredSize(state, {std::max(size.width(), minWidth), std::max(size.height(), minHeight)});
    NotifySizedOrMoved();
}

void Docklet::NotifySizedOrMoved() const
{
    platform::MessageTarget* mainWindow = ConsoleServices::Shell().MainWindow();
    if (!mainWindow)
        return;
    syserr_detail::check(mainWindow->Post(WM_USER_DOCKING_WINDOW_SIZEDORMOVED, 0, 0), __FILE__, __LINE__,
                         "Assertion failure: %s", "AfxGetMainWnd()->PostMessage(WM_USER_DOCKING_WINDOW_SIZEDORMOVED,0,0)");
}

void Docklet::NotifyDocklet(int what) const
{
    if (platform::MessageTarget* mainWindow = ConsoleServices::Shell().MainWindow())
        mainWindow->Post(WM_USER_DOCKLET_NOTIFY, static_cast<platform::WPARAM>(what), 0);
}

void Docklet::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutChildren();
    if (event->size() != event->oldSize())
        CommitSize(CurrentState(), event->size());
}

void Docklet::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* allow = menu.addAction(tr("Allow Docking"));
    // The object name carries the command id as text, which toUInt() below turns back into a
    // number for OnCommand(). When the menu is dismissed exec() returns null and no command runs.
    allow->setObjectName(QString::number(ID_DOCKLET_ALLOW_DOCKING));
    allow->setCheckable(true);
    allow->setChecked(m_pane && m_pane->allowedAreas() != Qt::NoDockWidgetArea);
    QAction* hide = menu.addAction(tr("Hide"));
    hide->setObjectName(QString::number(ID_DOCKLET_HIDE));
    if (QAction* chosen = menu.exec(event->globalPos()))
        OnCommand(chosen->objectName().toUInt());
}

bool Docklet::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        AttachToPane();
    return QWidget::event(event);
}

void Docklet::AttachToPane()
{
    auto* pane = qobject_cast<QDockWidget*>(parentWidget());
    // Connecting the same pane a second time would run its handlers twice for one signal.
    if (pane == m_pane)
        return;
    // Otherwise the former pane's signals would go on changing a bar it no longer hosts.
    if (m_pane)
        disconnect(m_pane, nullptr, this, nullptr);
    m_pane = pane;
    if (m_pane) {
        connect(m_pane, &QDockWidget::topLevelChanged, this, [this] {
            UpdateTitle();
            LayoutChildren();
        });
        // Another edge can mean another state, and so another stored size behind sizeHint().
        connect(m_pane, &QDockWidget::dockLocationChanged, this, [this] { updateGeometry(); });
    }
}

void Docklet::UpdateTitle()
{
    if (IsFloating()) {
        m_pane->setWindowTitle(windowTitle());
        m_pane->update();
    } else if (m_showTitleBar) {
        m_titleBar->update();
    }
}

}  // namespace CslCmn
