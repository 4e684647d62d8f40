#include "console/shell/docking_pane_manager.h"

#include "support/syserrx.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>

#include <algorithm>
#include <array>
#include <exception>
#include <utility>

namespace xdocking {

namespace {

constexpr std::array kAreaOrder{Qt::TopDockWidgetArea, Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea,
                                Qt::BottomDockWidgetArea};

int AreaRank(Qt::DockWidgetArea area)
{
    const auto* found = std::find(kAreaOrder.begin(), kAreaOrder.end(), area);
    return static_cast<int>(found - kAreaOrder.begin());
}

bool IsOpen(const QDockWidget& dock) { return !CDockingPaneManager::IsClosed(dock); }

// The style's tab, then the pane's own colour over its face; the selected tab keeps the default.
class TabColourStyle : public QProxyStyle {
public:
    explicit TabColourStyle(const CDockingPaneManager& manager) : m_manager(manager) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (element != CE_TabBarTabShape || tab == nullptr || (tab->state & State_Selected))
            return;
        const QColor colour = m_manager.OwnTabColor(tab->text);
        if (colour.isValid())
            painter->fillRect(tab->rect.adjusted(2, 2, -2, -2), colour);
    }

private:
    const CDockingPaneManager& m_manager;
};

}  // namespace

// A closed pane is hidden and says so through its view action; a pane behind another tab only
// looks hidden.
bool CDockingPaneManager::IsClosed(const QDockWidget& pane)
{
    return pane.isHidden() && !pane.toggleViewAction()->isChecked();
}

CDockingPaneManager::CDockingPaneManager(QMainWindow& frame)
    : m_frame(frame), m_tabStyle(std::make_unique<TabColourStyle>(*this))
{
    m_frame.installEventFilter(this);
}

CDockingPaneManager::~CDockingPaneManager() = default;

std::vector<int> CDockingPaneManager::PaneIds() const
{
    std::vector<int> ids;
    for (const auto& [id, pane] : m_panes) {
        if (pane.dock)
            ids.push_back(id);
    }
    return ids;
}

PaneLayout CDockingPaneManager::CurrentLayout() const
{
    return PaneLayout{kPaneLayoutVersion, PaneIds(), m_frame.saveState(kPaneLayoutVersion)};
}

QDockWidget* CDockingPaneManager::CreatePane(int id, const QString& title, Qt::DockWidgetArea area, int kind)
{
    if (id <= 0 || m_panes.count(id) != 0 || AreaRank(area) >= static_cast<int>(kAreaOrder.size())) {
        SYSERR_PRINT(4, "Cannot create docking pane %d", id);
        return nullptr;
    }
    auto* dock = new QDockWidget(title, &m_frame);
    dock->setObjectName(QString::number(id));
    m_panes[id] = Pane{dock, kind, PaneSizes{}, QColor()};
    if (const auto icon = m_icons.find(id); icon != m_icons.end())
        dock->setWindowIcon(icon->second);
    ApplyLock(*dock);
    m_frame.addDockWidget(area, dock);
    dock->installEventFilter(this);
    connect(dock, &QObject::destroyed, this, [this, id] { m_panes.erase(id); });
    connect(dock, &QDockWidget::topLevelChanged, this, [this, dock](bool floating) {
        if (floating)
            Notify(PaneActionFloated, dock);
    });
    connect(dock, &QDockWidget::dockLocationChanged, this, [this, dock] {
        if (!dock->isFloating())
            Notify(PaneActionDocked, dock);
    });
    // Whatever forms the tab groups anew, or renames a tab, leaves the tabs to be dressed again.
    connect(dock, &QDockWidget::dockLocationChanged, this, &CDockingPaneManager::QueueTabIcons);
    connect(dock, &QDockWidget::topLevelChanged, this, &CDockingPaneManager::QueueTabIcons);
    connect(dock, &QDockWidget::visibilityChanged, this, &CDockingPaneManager::QueueTabIcons);
    connect(dock, &QWidget::windowTitleChanged, this, &CDockingPaneManager::QueueTabIcons);
    QueueTabIcons();
    return dock;
}

QDockWidget* CDockingPaneManager::FindPane(int id) const
{
    const auto found = m_panes.find(id);
    return found == m_panes.end() ? nullptr : found->second.dock.data();
}

int CDockingPaneManager::PaneId(const QDockWidget& pane)
{
    bool ok = false;
    const int id = pane.objectName().toInt(&ok);
    return ok ? id : 0;
}

CDockingPaneManager::Pane* CDockingPaneManager::Find(int id)
{
    const auto found = m_panes.find(id);
    return found == m_panes.end() || found->second.dock.isNull() ? nullptr : &found->second;
}

const CDockingPaneManager::Pane* CDockingPaneManager::Find(const QDockWidget* dock) const
{
    if (dock == nullptr)
        return nullptr;
    const auto found = m_panes.find(PaneId(*dock));
    return found == m_panes.end() || found->second.dock != dock ? nullptr : &found->second;
}

int CDockingPaneManager::PaneKindOf(const QDockWidget* pane) const
{
    const Pane* found = Find(pane);
    return found == nullptr ? -1 : found->kind;
}

bool CDockingPaneManager::SetPaneKind(int id, int kind)
{
    Pane* pane = Find(id);
    if (!SYSERR_VERIFY(pane != nullptr))
        return false;
    pane->kind = kind;
    return true;
}

bool CDockingPaneManager::SetPaneSizes(int id, const PaneSizes& sizes)
{
    Pane* pane = Find(id);
    if (!SYSERR_VERIFY(pane != nullptr))
        return false;
    const bool ordered = sizes.minWidth >= 0 && sizes.minHeight >= 0 && sizes.minWidth <= sizes.maxWidth &&
                         sizes.minHeight <= sizes.maxHeight && sizes.maxWidth <= QWIDGETSIZE_MAX &&
                         sizes.maxHeight <= QWIDGETSIZE_MAX;
    if (!SYSERR_VERIFY(ordered))
        return false;
    pane->sizes = sizes;
    ApplySizes(*pane);
    return true;
}

PaneSizes CDockingPaneManager::PaneSizesOf(int id) const
{
    const auto found = m_panes.find(id);
    return found == m_panes.end() ? PaneSizes{} : found->second.sizes;
}

// The limits include the title bar, as the dock widget's own size does, so the content gets the
// minimum less the title height whenever a title shows and all of it when none does.
void CDockingPaneManager::ApplySizes(const Pane& pane) const
{
    if (pane.dock.isNull())
        return;
    pane.dock->setMinimumSize(pane.sizes.minWidth, pane.sizes.minHeight);
    pane.dock->setMaximumSize(pane.sizes.maxWidth, pane.sizes.maxHeight);
}

void CDockingPaneManager::RecalcLayout()
{
    for (const auto& [id, pane] : m_panes)
        ApplySizes(pane);
}

void CDockingPaneManager::SetPanesUnlocked(bool unlocked)
{
    // The lock changes the panes' frames, not the arrangement the user made: a layout that was
    // as last loaded or saved stays so.
    const bool unchanged = IsLayoutUnchanged();
    m_unlocked = unlocked;
    for (const auto& [id, pane] : m_panes)
        if (!pane.dock.isNull())
            ApplyLock(*pane.dock);
    if (unchanged) {
        if (QLayout* layout = m_frame.layout())
            layout->activate();
        TakeLayoutSnapshot();
    }
}

void CDockingPaneManager::ApplyLock(QDockWidget& dock) const
{
    dock.setFeatures(m_unlocked ? QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                                      QDockWidget::DockWidgetFloatable
                                : QDockWidget::NoDockWidgetFeatures);
}

int CDockingPaneManager::DispatchPaneAction(PaneActionRecord& record, bool unlocked)
{
    switch (record.action) {
    case PaneActionFloated:
        RecalcLayout();
        return 0;
    case PaneActionDocked:
    case PaneActionSplitterResized:
        RecalcLayout();
        return 1;
    case PaneActionAttached:
    case PaneActionActivated:
        return 1;
    case PaneActionSplitterResizing:
        if (!unlocked && record.splitterHoldsClient)
            record.cancel = true;
        return 0;
    default:
        // Docking and tabbing are never refused: every pane here allows both.
        return 0;
    }
}

int CDockingPaneManager::Notify(PaneActionRecord& record)
{
    if (m_handler) {
        try {
            m_handler(record);
        } catch (const std::exception& error) {
            SYSERR_PRINT(4, "Exception caught in the pane action %d handler: %s", record.action, error.what());
        } catch (...) {
            SYSERR_PRINT(4, "Exception caught in the pane action %d handler", record.action);
        }
    }
    return DispatchPaneAction(record, m_unlocked);
}

void CDockingPaneManager::Notify(int action, QDockWidget* dock)
{
    PaneActionRecord record;
    record.action = action;
    record.pane = dock;
    Notify(record);
}

bool CDockingPaneManager::AllowClose(QDockWidget* dock)
{
    if (!dock->features().testFlag(QDockWidget::DockWidgetClosable))
        return false;
    PaneActionRecord record;
    record.action = PaneActionClosing;
    record.pane = dock;
    Notify(record);
    return !record.cancel;
}

void CDockingPaneManager::CloseAllPanes()
{
    std::vector<QPointer<QDockWidget>> open;
    for (const auto& [id, pane] : m_panes)
        if (!pane.dock.isNull() && IsOpen(*pane.dock))
            open.push_back(pane.dock);
    // The closed handler may destroy panes, so each is checked again.
    for (const QPointer<QDockWidget>& dock : open) {
        if (dock.isNull())
            continue;
        dock->hide();
        Notify(PaneActionClosed, dock.data());
    }
}

std::vector<QDockWidget*> CDockingPaneManager::PanesInActivationOrder() const
{
    struct Docked {
        int area;
        QPoint at;
        QDockWidget* dock;
    };
    std::vector<Docked> docked;
    std::map<long long, QDockWidget*> floating;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const long long screenHeight = screen == nullptr ? 0 : screen->virtualGeometry().height();
    for (const auto& [id, pane] : m_panes) {
        QDockWidget* dock = pane.dock.data();
        if (dock == nullptr)
            continue;
        if (!dock->isFloating()) {
            docked.push_back({AreaRank(m_frame.dockWidgetArea(dock)), dock->geometry().topLeft(), dock});
            continue;
        }
        long long key = dock->x() * screenHeight + dock->y();
        while (floating.count(key) != 0)
            ++key;
        floating[key] = dock;
    }
    // Within an area, along it; tabs of one group share their place and keep their id order.
    std::stable_sort(docked.begin(), docked.end(), [](const Docked& a, const Docked& b) {
        if (a.area != b.area)
            return a.area < b.area;
        if (a.at.y() != b.at.y())
            return a.at.y() < b.at.y();
        return a.at.x() < b.at.x();
    });
    std::vector<QDockWidget*> order;
    for (const Docked& entry : docked)
        order.push_back(entry.dock);
    for (const auto& [key, dock] : floating)
        order.push_back(dock);
    return order;
}

QDockWidget* CDockingPaneManager::ActivateNextPane(QDockWidget* current, bool forward)
{
    const std::vector<QDockWidget*> order = PanesInActivationOrder();
    const int count = static_cast<int>(order.size());
    if (count == 0)
        return nullptr;
    const auto found = std::find(order.begin(), order.end(), current);
    // Without a current pane the walk starts at the first pane forward and at the last backward.
    int index = found == order.end() ? (forward ? -1 : count) : static_cast<int>(found - order.begin());
    for (int step = 0; step < count; ++step) {
        index = ((forward ? index + 1 : index - 1) % count + count) % count;
        QDockWidget* dock = order[static_cast<std::size_t>(index)];
        if (!IsOpen(*dock) || !dock->isEnabled())
            continue;
        return ActivatePane(*dock);
    }
    return nullptr;
}

QDockWidget* CDockingPaneManager::ActivatePane(QDockWidget& pane)
{
    pane.show();
    pane.raise();
    if (pane.isFloating())
        pane.activateWindow();
    if (pane.widget() != nullptr)
        pane.widget()->setFocus(Qt::OtherFocusReason);
    QPointer<QDockWidget> activated(&pane);
    Notify(PaneActionActivated, &pane);
    return activated.data();
}

void CDockingPaneManager::CollectPanesOfKind(int kind, std::vector<QDockWidget*>& panes) const
{
    for (const auto& [id, pane] : m_panes)
        if (!pane.dock.isNull() && pane.kind == kind)
            panes.push_back(pane.dock.data());
}

void CDockingPaneManager::SetIcons(const std::map<int, QIcon>& icons)
{
    for (const auto& [id, icon] : icons) {
        if (id <= 0)
            continue;
        m_icons[id] = icon;
        if (QDockWidget* dock = FindPane(id))
            dock->setWindowIcon(icon);
    }
    UpdateTabIcons();
    // Tabs that a pending layout forms are dressed once it has run.
    QueueTabIcons();
}

bool CDockingPaneManager::SetPaneColor(int id, const QColor& colour)
{
    Pane* pane = Find(id);
    if (pane == nullptr)
        return false;
    pane->colour = colour;
    m_tabFacesChanged = true;
    UpdateTabIcons();
    QueueTabIcons();
    return true;
}

QColor CDockingPaneManager::PaneTabColor(int id) const
{
    const auto pane = m_panes.find(id);
    if (pane != m_panes.end() && pane->second.colour.isValid())
        return pane->second.colour;
    return m_frame.palette().color(QPalette::Button);
}

QColor CDockingPaneManager::OwnTabColor(const QString& tabText) const
{
    for (const auto& [id, pane] : m_panes) {
        if (!pane.dock.isNull() && pane.dock->windowTitle() == tabText)
            return pane.colour;
    }
    return {};
}

// The tab bars are formed by the frame's layout, which runs when the event loop comes to it; the
// tabs are dressed after it. Nothing here is driven by a layout pass: dressing a tab changes the
// bar's size hint and so asks for a layout, which must not ask for dressing again.
void CDockingPaneManager::QueueTabIcons()
{
    if (m_tabIconsQueued)
        return;
    m_tabIconsQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_tabIconsQueued = false;
            if (QLayout* layout = m_frame.layout())
                layout->activate();
            UpdateTabIcons();
        },
        Qt::QueuedConnection);
}

// The frame's tab bars of tabbed panes know their panes only by title. Only what differs from what
// a tab shows is set, so that dressing tabs that are as they should be changes nothing.
void CDockingPaneManager::UpdateTabIcons()
{
    const bool repaint = std::exchange(m_tabFacesChanged, false);
    for (QTabBar* bar : m_frame.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
        if (bar->style() != m_tabStyle.get())
            bar->setStyle(m_tabStyle.get());
        // A change of the selected tab moves the alert icon with it.
        connect(bar, &QTabBar::currentChanged, this, &CDockingPaneManager::QueueTabIcons, Qt::UniqueConnection);
        for (int tab = 0; tab < bar->count(); ++tab) {
            for (const auto& [id, pane] : m_panes) {
                if (pane.dock.isNull() || pane.dock->windowTitle() != bar->tabText(tab))
                    continue;
                // The selected tab shows no alert: what it alerts for is in view. Its text is
                // black or white, whichever reads on the tab's face.
                const bool selected = tab == bar->currentIndex();
                const auto icon = m_icons.find(id);
                const QIcon wanted = selected || icon == m_icons.end() ? QIcon() : icon->second;
                if (bar->tabIcon(tab).cacheKey() != wanted.cacheKey())
                    bar->setTabIcon(tab, wanted);
                const QColor face = bar->palette().color(QPalette::Button);
                const QColor text = selected ? (face.lightnessF() > 0.5 ? QColor(Qt::black) : QColor(Qt::white))
                                             : bar->palette().color(QPalette::ButtonText);
                if (bar->tabTextColor(tab) != text)
                    bar->setTabTextColor(tab, text);
                break;
            }
        }
        // The panes' own colours are painted by the bar's style; a new colour needs a new paint.
        if (repaint)
            bar->update();
    }
}

// The client area: the central widget where the frame shows it, and the docked pages' panes,
// which may fill it and leave the central widget no room (the frame then lays it out of sight).
QRect CDockingPaneManager::ClientArea() const
{
    QRect area;
    if (const QWidget* central = m_frame.centralWidget(); central != nullptr && central->isVisible() &&
                                                          m_frame.rect().intersects(central->geometry()))
        area = central->geometry();
    for (const auto& [id, pane] : m_panes) {
        const QDockWidget* dock = pane.dock.data();
        if (dock != nullptr && pane.kind == PaneKindResourcePage && dock->isVisible() && !dock->isFloating())
            area |= dock->geometry();
    }
    return area;
}

// A press that no child of the frame takes lands on a separator or the frame's margin; it
// borders the client area when it lies within a separator's width of it.
bool CDockingPaneManager::SwallowSeparatorPress(const QPoint& position)
{
    if (m_unlocked || m_frame.childAt(position) != nullptr)
        return false;
    PaneActionRecord record;
    record.action = PaneActionSplitterResizing;
    if (const QRect area = ClientArea(); area.isValid()) {
        const int reach = m_frame.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, &m_frame) + 1;
        record.splitterHoldsClient = area.adjusted(-reach, -reach, reach, reach).contains(position);
    }
    Notify(record);
    return record.cancel;
}

bool CDockingPaneManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_frame) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            return press->button() == Qt::LeftButton && SwallowSeparatorPress(press->position().toPoint());
        }
        return false;
    }
    auto* dock = qobject_cast<QDockWidget*>(watched);
    if (dock == nullptr || event->type() != QEvent::Close || Find(dock) == nullptr)
        return false;
    event->ignore();
    if (!AllowClose(dock))
        return true;
    QPointer<QDockWidget> closing(dock);
    event->accept();
    dock->hide();
    if (!closing.isNull())
        Notify(PaneActionClosed, dock);
    return true;
}

}  // namespace xdocking
