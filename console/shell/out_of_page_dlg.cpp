/*
 * Finds, pane by pane, the page objects the user cannot see, lists their labels under one tab per
 * pane, and can bring them back. The rules read only a scene, a snapshot of monitors, panes and
 * object rectangles taken by CaptureScene, so a scene is stale as soon as a window moves and must
 * then be taken again. CollectHiddenObjects is the central test: FillTabs uses it to build the
 * tabs and MakeAllResourcesVisible uses it to choose what to move. The tab bar and m_labels run in
 * parallel, and ShowTab copies the chosen entry into the list.
 */
#include "console/shell/out_of_page_dlg.h"

#include "console/document/console_doc.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/shell/dock_page.h"
#include "console/shell/docking_pane_manager.h"
#include "console/shell/main_frame.h"
#include "console/shell/resource_page.h"
#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QGuiApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>

#include <algorithm>

// Set by the constructor, and cleared both on closing and in the destructor, each time only if it
// still points to the dialog concerned.
OutOfPageDlg* pDlg_OutOfPageDlg_G = nullptr;

namespace {

using Kind = DialogControlKind;

constexpr unsigned kHiddenMark = 858;  // "[Hidden]"

const DialogTemplate& Template()
{
    // Built on the first call and shared by later dialogs, so nothing that depends on one dialog
    // or on the current mode belongs in it.
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = OutOfPageDlg::IDD;
        t.size = QSize(244, 164);
        t.caption = QStringLiteral("Non visible resources");
        const auto tabs = [](QWidget* parent) -> QWidget* {
            auto* bar = new QTabBar(parent);
            bar->setExpanding(false);
            bar->setUsesScrollButtons(true);
            return bar;
        };
        const auto list = [](QWidget* parent) -> QWidget* {
            auto* box = new QListWidget(parent);
            // The list sorts by text, so the labels do not appear in the order in which the hidden
            // objects were found.
            box->setSortingEnabled(true);
            box->setSelectionMode(QAbstractItemView::NoSelection);
            return box;
        };
        t.controls = {
            {OutOfPageDlg::IDC_OUT_OF_PAGE_TAB, Kind::LText, QStringLiteral("Tab1"), QRect(7, 7, 230, 14), true, true,
             tabs},
            {OutOfPageDlg::IDC_OUT_OF_PAGE_LIST, Kind::LText, QString(), QRect(7, 21, 230, 116), true, true, list},
            {OutOfPageDlg::IDC_MAKE_VISIBLE, Kind::PushButton, QStringLiteral("&Make all resources visible"),
             QRect(7, 143, 110, 14)},
            {OutOfPageDlg::IDC_REFRESH, Kind::PushButton, QStringLiteral("&Refresh"), QRect(125, 143, 52, 14)},
            {IDCANCEL, Kind::DefPushButton, QStringLiteral("&Close"), QRect(185, 143, 52, 14)},
        };
        return t;
    }();
    return dialogTemplate;
}

// Accepts the tool bar's id 59433 and the page range 59466 to 59491, both ends included. A pane
// with any other id is refused by GetPageForPane.
bool IsPagePane(int paneId)
{
    return paneId == OutOfPageDlg::kToolBarPaneId ||
           (paneId >= OutOfPageDlg::kFirstPagePaneId && paneId <= OutOfPageDlg::kLastPagePaneId);
}

// The widget's own area in screen coordinates, without a window frame; the floating panes use
// frameGeometry instead, which includes it.
QRect ScreenRectOf(const QWidget& widget)
{
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

// The pane's own part of the scene: its state and its page's window and objects.
OutOfPagePane CapturePane(CMainFrame& frame, const QDockWidget& dock, ResourcePageService* page)
{
    OutOfPagePane pane;
    const int id = xdocking::CDockingPaneManager::PaneId(dock);
    pane.closed = xdocking::CDockingPaneManager::IsClosed(dock);
    pane.floating = dock.isFloating();
    pane.floatingFrame = dock.frameGeometry();
    pane.shownPaneId = id;
    // Of a tab group only one pane shows; the others are open but not visible.
    if (!pane.closed && !pane.floating && !dock.isVisible()) {
        // If pane A lies behind B in a tab group, A gets selected = false and B's id as
        // shownPaneId. When no other pane of the group is visible, A keeps the defaults and counts
        // as its own shown pane. The const_cast is there because Qt's query takes a non-const
        // pointer.
        for (const QDockWidget* other : frame.tabifiedDockWidgets(const_cast<QDockWidget*>(&dock))) {
            if (other->isVisible()) {
                pane.selected = false;
                pane.shownPaneId = xdocking::CDockingPaneManager::PaneId(*other);
                break;
            }
        }
    }
    pane.page = page;
    if (page != nullptr) {
        pane.pageName = page->GetName();
        // The page is known by its service interface, so the cast looks for the widget behind it.
        // Without one, pageWindow stays a null rectangle, which IsRectOnScreen reports as off the
        // screens.
        if (const auto* window = dynamic_cast<const QWidget*>(page))
            pane.pageWindow = ScreenRectOf(*window);
        for (PageObjectView* view : page->PageObjects()) {
            // geometry() is relative to the object's parent widget; CollectHiddenObjects later
            // moves it to the screen. A view that is no widget gets a null rectangle, which
            // intersects nothing, and so counts as hidden.
            const auto* widget = dynamic_cast<const QWidget*>(view);
            pane.objects.push_back({view, widget ? widget->geometry() : QRect()});
        }
    }
    return pane;
}

}  // namespace

// The dialog deletes itself when closed, so it must be created with new. The controls exist only
// after BuildDialog, and m_tabs and m_list must be set before Refresh, which uses both without a
// check.
OutOfPageDlg::OutOfPageDlg(CMainFrame& frame, QWidget* parent) : HelpDialog(kHelpTopic, parent), m_frame(frame)
{
    setAttribute(Qt::WA_DeleteOnClose);
    BuildDialog(*this, Template());
    m_tabs = FindControl<QTabBar>(*this, IDC_OUT_OF_PAGE_TAB);
    m_list = FindControl<QListWidget>(*this, IDC_OUT_OF_PAGE_LIST);
    connect(m_tabs, &QTabBar::currentChanged, this, &OutOfPageDlg::ShowTab);
    connect(FindControl<QPushButton>(*this, IDC_MAKE_VISIBLE), &QPushButton::clicked, this, &OutOfPageDlg::OnMakeVisible);
    connect(FindControl<QPushButton>(*this, IDC_REFRESH), &QPushButton::clicked, this, &OutOfPageDlg::Refresh);
    connect(FindControl<QPushButton>(*this, IDCANCEL), &QPushButton::clicked, this, &OutOfPageDlg::close);
    pDlg_OutOfPageDlg_G = this;
    Refresh();
    EnableMakeVisible();
}

OutOfPageDlg::~OutOfPageDlg()
{
    // Qt deletes a closed dialog later, from the event loop. A new dialog may have registered
    // itself by then, and its pointer must not be wiped by the old one.
    if (pDlg_OutOfPageDlg_G == this)
        pDlg_OutOfPageDlg_G = nullptr;
}

void OutOfPageDlg::closeEvent(QCloseEvent* event)
{
    // Cleared here already, because the object lives on until its deferred deletion and must no
    // longer be found through the pointer.
    if (pDlg_OutOfPageDlg_G == this)
        pDlg_OutOfPageDlg_G = nullptr;
    // The window goes, whoever asked. A dialog's own close handling would call reject() and,
    // since that closes again while the first close runs, refuse the close.
    event->accept();
}

void OutOfPageDlg::reject()
{
    // Escape closes the modeless dialog as "&Close" does.
    close();
}

void OutOfPageDlg::EnableMakeVisible()
{
    // Reads the mode once and does not follow it, so this has to be called again whenever the mode
    // changes while the dialog is open.
    FindControl<QPushButton>(*this, IDC_MAKE_VISIBLE)->setEnabled(LayoutReconfigMode_G);
}

// ---------------------------------------------------------------------------------------------
// The rules over a scene.

OutOfPageScene OutOfPageDlg::CaptureScene(CMainFrame& frame)
{
    OutOfPageScene scene;
    for (const QScreen* screen : QGuiApplication::screens())
        scene.monitors.push_back({screen->geometry(), screen->availableGeometry()});
    xdocking::CDockingPaneManager& panes = frame.PaneManager();
    // The tool bar's pane is added even when it has no page; its entry then holds the window's
    // state and no objects.
    if (const QDockWidget* bar = panes.FindPane(kToolBarPaneId)) {
        ResourcePageService* page = frame.DockToolBar() ? frame.DockToolBar()->GetPage() : nullptr;
        scene.panes[kToolBarPaneId] = CapturePane(frame, *bar, page);
    }
    if (pDocument_G == nullptr)
        return scene;
    for (const auto& [id, page] : pDocument_G->GetPaneMap()) {
        // The id is recorded even when the pane manager has no dock for it. Code that walks
        // pagePaneIds must therefore check scene.panes before looking an id up.
        scene.pagePaneIds.push_back(static_cast<int>(id));
        if (const QDockWidget* dock = panes.FindPane(static_cast<int>(id)))
            scene.panes[static_cast<int>(id)] = CapturePane(frame, *dock, page);
    }
    return scene;
}

// The result points into the scene's map, so it is good only until that scene is destroyed or
// assigned anew.
const OutOfPagePane* OutOfPageDlg::GetPageForPane(int paneId, const OutOfPageScene& scene)
{
    if (!IsPagePane(paneId)) {
        SYSERR_PRINT(4, "verify(%s) failure",
                     "(hostPaneID == ID_TOOLBAR_PANE) ||((hostPaneID >= ID_RESOURCE_PANE_FIRST) && (hostPaneID <= "
                     "ID_RESOURCE_PANE_LAST))");
        return nullptr;
    }
    const auto pane = scene.panes.find(paneId);
    if (pane == scene.panes.end()) {
        SYSERR_PRINT(4, "verify(%s) failure", "pPane");
        return nullptr;
    }
    return &pane->second;
}

const OutOfPagePane* OutOfPageDlg::GetShownPageForPane(int paneId, const OutOfPageScene& scene)
{
    // A pane behind another tab is replaced by the one in front of it. The result is null if that
    // one is not a page pane or is not in the scene, even though the pane asked for is.
    const OutOfPagePane* pane = GetPageForPane(paneId, scene);
    if (pane != nullptr && !pane->selected && pane->shownPaneId != paneId)
        return GetPageForPane(pane->shownPaneId, scene);
    return pane;
}

// A corner counts when it lies on some monitor and the rectangle also meets that monitor's work
// area, so a window wholly inside a task bar strip is off screen. The corners may lie on different
// monitors. On one 1920x1080 monitor, a 200x50 rectangle at (1800,100) has its two left corners on
// screen and its right ones at x = 1999: true for any corner, false for all four.
bool OutOfPageDlg::IsRectOnScreen(const QRect& rect, bool allCorners, const std::vector<OutOfPageMonitor>& monitors)
{
    const QRect area = rect.normalized();
    const QPoint corners[] = {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()};
    int counting = 0;
    for (const QPoint& corner : corners) {
        const bool counts = std::any_of(monitors.begin(), monitors.end(), [&](const OutOfPageMonitor& monitor) {
            return monitor.geometry.contains(corner) && area.intersects(monitor.workArea.normalized());
        });
        if (counts && !allCorners)
            return true;
        counting += counts ? 1 : 0;
    }
    return allCorners && counting == 4;
}

bool OutOfPageDlg::IsCoveredByFloatingPane(const QRect& rect, const OutOfPageScene& scene)
{
    if (rect.isEmpty()) {
        SYSERR_PRINT(4, "verify(%s) failure", "pMainFrame && rectToCheck.Width() && rectToCheck.Height()");
        return false;
    }
    return std::any_of(scene.panes.begin(), scene.panes.end(), [&rect](const auto& entry) {
        const OutOfPagePane& pane = entry.second;
        // A floating pane behind another tab covers nothing, hence the test of selected. Any
        // overlap is enough, so a partly covered rectangle counts as covered.
        return pane.floating && pane.selected && !pane.closed && rect.intersects(pane.floatingFrame);
    });
}

// Appends to `hidden` without clearing it, and the result tells whether the vector holds anything
// at the end, so callers pass an empty one. A pane that is hidden but has no objects gives false
// with paneHidden set.
bool OutOfPageDlg::CollectHiddenObjects(int paneId, const OutOfPageScene& scene, std::vector<PageObjectView*>& hidden,
                                        bool& paneHidden)
{
    const OutOfPagePane* pane = GetPageForPane(paneId, scene);
    const OutOfPagePane* shown = GetShownPageForPane(paneId, scene);
    paneHidden = false;
    if (pane == nullptr)
        return false;
    if (shown == nullptr) {
        SYSERR_PRINT(4, "Check failed [%s].", "visibleTabbedResPage");
        return false;
    }
    // Where the pane's page would be if it were the one shown: in the place of the shown page.
    const QRect area = shown->pageWindow;
    paneHidden = pane->closed || !IsRectOnScreen(area, false, scene.monitors);
    for (const OutOfPageObject& object : pane->objects) {
        // From page to screen coordinates. With the page window at (100,100), 400 wide and 300
        // high, an object at (450,20) lands at (550,120), beyond the right edge at 499, and is
        // hidden. One that still overlaps the window passes this test.
        const QRect rect = object.rect.translated(area.topLeft());
        // A hidden pane hides each of its objects. The cover test is left out for a floating pane,
        // because its own frame is in the scene too and would cover its objects.
        const bool isHidden = paneHidden || !rect.intersects(area) || !IsRectOnScreen(rect, false, scene.monitors) ||
                              (!pane->floating && IsCoveredByFloatingPane(rect, scene));
        if (isHidden)
            hidden.push_back(object.view);
    }
    return !hidden.empty();
}

// ---------------------------------------------------------------------------------------------
// The dialog.

void OutOfPageDlg::FillTabs()
{
    const OutOfPageScene scene = CaptureScene(m_frame);
    std::vector<int> ids;
    if (scene.panes.count(kToolBarPaneId) != 0)
        ids.push_back(kToolBarPaneId);
    ids.insert(ids.end(), scene.pagePaneIds.begin(), scene.pagePaneIds.end());
    for (const int id : ids) {
        // Skips mapped pages without a dock; the at() further down relies on this.
        if (scene.panes.count(id) == 0)
            continue;
        std::vector<PageObjectView*> hidden;
        bool paneHidden = false;
        if (!CollectHiddenObjects(id, scene, hidden, paneHidden))
            continue;
        const OutOfPagePane& pane = scene.panes.at(id);
        QString text = QString::fromStdString(pane.pageName);
        if (paneHidden)
            text += QString::fromStdString(StringTable::Program().Get(kHiddenMark));
        QStringList labels;
        for (const PageObjectView* view : hidden) {
            std::string label;
            if (view == nullptr || !view->GetLabel(label)) {
                SYSERR_PRINT(4, "verify(%s) failure", "*itr && ((QuvPageObject*)(*itr))->GetLabel(csName)");
                break;
            }
            labels << QString::fromStdString(label);
        }
        // Pushed together with addTab, so that tab number i has its labels in m_labels[i]. A pane
        // skipped above adds to neither.
        m_labels.push_back(labels);
        m_tabs->addTab(text);
    }
}

void OutOfPageDlg::Refresh()
{
    // Removing tabs and adding the first one change the current tab. Without the blocker, ShowTab
    // would run in between, while tabs and labels do not match. That is also why ShowTab(0) is
    // called by hand below.
    const QSignalBlocker quiet(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    m_list->clear();
    m_labels.clear();
    FillTabs();
    if (m_tabs->count() > 0) {
        m_tabs->setCurrentIndex(0);
        ShowTab(0);
    }
}

void OutOfPageDlg::ShowTab(int index)
{
    m_list->clear();
    // The tab bar reports -1 when it has no current tab; the list is then just left empty.
    if (index >= 0 && index < static_cast<int>(m_labels.size()))
        m_list->addItems(m_labels[static_cast<std::size_t>(index)]);
}

QStringList OutOfPageDlg::TabTexts() const
{
    QStringList texts;
    for (int tab = 0; tab < m_tabs->count(); ++tab)
        texts << m_tabs->tabText(tab);
    return texts;
}

QStringList OutOfPageDlg::ListedLabels() const
{
    QStringList labels;
    for (int row = 0; row < m_list->count(); ++row)
        labels << m_list->item(row)->text();
    return labels;
}

void OutOfPageDlg::OnMakeVisible()
{
    // Brings the tabs up to date first, so that `before` counts the panes with hidden objects as
    // they are now and not as they were at the last refresh.
    Refresh();
    const int before = m_tabs->count();
    const bool moved = MakeAllResourcesVisible();
    Refresh();
    if (m_tabs->count() > 0)
        m_tabs->setCurrentIndex(0);
    // Whatever moved is part of the layout the configuration keeps.
    if ((moved || m_tabs->count() != before) && pDocument_G != nullptr)
        pDocument_G->SetConfigurationModified(true);
}

bool OutOfPageDlg::MakeAllResourcesVisible()
{
    const int border = 1;
    // Each moved window goes one pixel right and a title bar plus one pixel down from the last,
    // leaving the earlier title bars in reach. With a title bar of 24 pixels the places are (0,0),
    // (1,25), (2,50).
    const QPoint step(border, border + style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    QPoint cascade(0, 0);
    bool moved = false;
    xdocking::CDockingPaneManager& panes = m_frame.PaneManager();
    OutOfPageScene scene = CaptureScene(m_frame);

    // Holds the scene by reference and so judges by whatever snapshot it contains; during the
    // first loop that is the state before any window was moved.
    const auto hasHidden = [&scene](int id) {
        std::vector<PageObjectView*> hidden;
        bool paneHidden = false;
        return CollectHiddenObjects(id, scene, hidden, paneHidden);
    };
    QDockWidget* bar = panes.FindPane(kToolBarPaneId);
    if (bar == nullptr) {
        SYSERR_PRINT(4, "Check failed [%s].", "pPane");
        return false;
    }
    if (bar->isFloating() && hasHidden(kToolBarPaneId)) {
        bar->move(0, 0);
        // The tool bar has taken the corner (0,0), so the first page pane starts one step further.
        cascade = step;
        moved = true;
    }
    for (const int id : scene.pagePaneIds) {
        QDockWidget* dock = panes.FindPane(id);
        if (dock == nullptr || scene.panes.count(id) == 0 || scene.panes.at(id).page == nullptr) {
            SYSERR_PRINT(4, "Check failed [%s].", "resPane && pPage");
            continue;
        }
        const OutOfPagePane* shown = GetShownPageForPane(id, scene);
        if (shown == nullptr)
            return moved;
        // Stricter than the test for hidden objects: one page corner off the screens is enough to
        // move the window, but only if the page also has something hidden. Docked panes are left
        // where they are.
        if (dock->isFloating() && !IsRectOnScreen(shown->pageWindow, true, scene.monitors) && hasHidden(id)) {
            dock->move(cascade);
            cascade += step;
            moved = true;
        }
    }

    // The pages' visible parts as the panes now stand.
    scene = CaptureScene(m_frame);
    for (const int id : scene.pagePaneIds) {
        std::vector<PageObjectView*> hidden;
        bool paneHidden = false;
        if (scene.panes.count(id) == 0 || !CollectHiddenObjects(id, scene, hidden, paneHidden))
            continue;
        const OutOfPagePane* shown = GetShownPageForPane(id, scene);
        auto* shownPage = shown ? dynamic_cast<ResourcePage*>(shown->page) : nullptr;
        auto* page = dynamic_cast<ResourcePage*>(scene.panes.at(id).page);
        QRect visible;
        // The usable area is asked of the page that shows, since a page behind another tab takes
        // the same place, while the objects are laid out on their own page.
        if (shownPage == nullptr || page == nullptr || !shownPage->getPotentialVisibleRect(visible) || visible.isEmpty()) {
            SYSERR_PRINT(4, "Check failed [%s].", "resPageVisibleArea.IsRectEmpty()");
            continue;
        }
        if (!page->autoLayoutObjectsInRect(hidden, visible))
            SYSERR_PRINT(4, "Assertion failure: %s", "pPage->autoLayoutObjectsInRect(pageObjLst,&resPageVisibleArea)");
        moved = true;
    }
    return moved;
}
