// The frame's docking panes: the tool bar pane, the activity log and page history panes, and the
// layout file that keeps their arrangement with each configuration.
#include "console/document/console_doc.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/shell/dock_page.h"
#include "console/shell/docking_pane_manager.h"
#include "console/shell/ini2xtreme_converter.h"
#include "console/shell/main_frame.h"
#include "console/shell/multiple_page_view.h"
#include "console/shell/pane_layout_file.h"
#include "console/shell/pane_tab_icons.h"
#include "console/shell/screen_rect_conversion.h"
#include "support/message_box_codes.h"
#include "support/widgets/messageboxstyle.h"
#include "support/string_table.h"
#include "support/syserrx.h"

#include <QApplication>
#include <QDockWidget>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace {

constexpr unsigned kActivityLogTitle = 434;  // "Activity Log Window"
constexpr unsigned kPageHistoryTitle = 247;  // "Page History"
constexpr unsigned kLayoutLockedText = 255;
constexpr unsigned kReadyText = 173;
constexpr unsigned kPageNotEmptyStart = 9010;    // "Operation Window '"
constexpr unsigned kPageNotEmptyEnd = 9004;      // "' is not empty.\nAre you sure you want to delete it ?"
constexpr unsigned kPageDeletingCaption = 9011;  // "Operation Window deleting - Warning !"

bool IsFixedPane(int id)
{
    return id == CMainFrame::kToolBarPaneId || id == CMainFrame::kActivityLogPaneId ||
           id == CMainFrame::kPageHistoryPaneId;
}

QString Text(unsigned id)
{
    return QString::fromStdString(StringTable::Program().Get(id));
}

// The frame as the old layouts' converter sees it: every pane exists before the conversion.
class FrameConversionHost : public WorkspaceConversionHost {
public:
    explicit FrameConversionHost(CMainFrame& frame) : m_frame(frame) {}
    QMainWindow& Frame() override { return m_frame; }
    xdocking::CDockingPaneManager& Panes() override { return m_frame.PaneManager(); }
    QDockWidget* PaneFor(std::uint32_t id) override { return m_frame.PaneManager().FindPane(static_cast<int>(id)); }
    void GivePagesPanes() override { m_frame.SyncPanesWithPages(); }

private:
    CMainFrame& m_frame;
};

// Where a window's frame, title bar included, goes to lie in the work area of the screen that
// holds most of it, at the window's smallest size or more.
QRect FrameOnScreen(const QWidget& window)
{
    const QRect outer = window.frameGeometry();
    const QRect area = WorkAreaHoldingMost(outer);
    if (area.isEmpty())
        return outer;
    const QSize frame = outer.size() - window.geometry().size();
    const QSize minimum = window.minimumSizeHint().expandedTo(window.minimumSize()) + frame;
    return ToQRect(MoveIntoWorkArea(ToScreenRect(outer), ToScreenRect(area), minimum.width(), minimum.height()));
}

}  // namespace

void CMainFrame::EnsureFixedPanes()
{
    if (!m_pDockToolBar)
        CreateDockToolBar();
    else
        AttachToolBarPane();
    // The log windows' panes: their windows come with the activity log and the page history.
    const struct {
        int id;
        unsigned title;
        int minimumHeight;
    } logPanes[] = {{kPageHistoryPaneId, kPageHistoryTitle, 150}, {kActivityLogPaneId, kActivityLogTitle, 175}};
    for (const auto& pane : logPanes) {
        if (m_paneManager->FindPane(pane.id))
            continue;
        QDockWidget* dock =
            m_paneManager->CreatePane(pane.id, Text(pane.title), Qt::TopDockWidgetArea, xdocking::PaneKindLogWindow);
        if (!dock)
            continue;
        dock->installEventFilter(this);
        FillLogPane(*dock, pane.id);
        m_paneManager->SetPaneSizes(pane.id, {150, pane.minimumHeight, 32000, 32000});
    }
}

void CMainFrame::FillLogPane(QDockWidget& dock, int paneId)
{
    QWidget* window = LogWindow(paneId);
    if (!window) {
        window = new QWidget(&dock);
        window->setFocusPolicy(Qt::StrongFocus);
    }
    dock.setWidget(window);
    window->show();
}

void CMainFrame::SetLogWindow(int paneId, QWidget* window)
{
    QPointer<QWidget>& kept = m_logWindows[paneId];
    if (kept && kept.data() != window) {
        if (QDockWidget* dock = m_paneManager->FindPane(paneId); dock && dock->widget() == kept.data())
            dock->setWidget(nullptr);
        delete kept.data();
    }
    kept = window;
    if (!window)
        return;
    window->hide();
    window->setParent(this);
    if (QDockWidget* dock = m_paneManager->FindPane(paneId)) {
        // The empty window the pane had goes.
        QWidget* previous = dock->widget();
        FillLogPane(*dock, paneId);
        if (previous && previous != window)
            delete previous;
    }
}

QWidget* CMainFrame::LogWindow(int paneId) const
{
    const auto found = m_logWindows.find(paneId);
    return found != m_logWindows.end() ? found->second.data() : nullptr;
}

void CMainFrame::ApplyDefaultPaneLayout()
{
    QDockWidget* history = m_paneManager->FindPane(kPageHistoryPaneId);
    QDockWidget* log = m_paneManager->FindPane(kActivityLogPaneId);
    // The page history at the top, the activity log beside it, the tool bar in a row of its own
    // below them.
    for (QDockWidget* dock : {history, log, m_dockPane}) {
        if (!dock)
            continue;
        dock->setFloating(false);
        addDockWidget(Qt::TopDockWidgetArea, dock, dock == m_dockPane ? Qt::Vertical : Qt::Horizontal);
        dock->show();
    }
    if (history && log)
        splitDockWidget(history, log, Qt::Horizontal);
    if (m_dockPane)
        resizeDocks({m_dockPane}, {50}, Qt::Vertical);
    RefitToolBarPane(true);
    // The window takes its final size only later (the window system maximizes it): the sizes
    // follow it.
    m_fitDefaultPanes = true;
    m_defaultLayoutFile.clear();
    FitDefaultPaneSizes();
}

void CMainFrame::FitDefaultPaneSizes()
{
    constexpr int kHistoryWidth = 300;
    constexpr int kLeastLogRowHeight = 150;
    QDockWidget* history = m_paneManager->FindPane(kPageHistoryPaneId);
    QDockWidget* log = m_paneManager->FindPane(kActivityLogPaneId);
    if (history && log)
        resizeDocks({history, log}, {kHistoryWidth, std::max(width() - kHistoryWidth, 0)}, Qt::Horizontal);
    if (QDockWidget* row = history ? history : log)
        resizeDocks({row}, {std::max(kLeastLogRowHeight, height() / 4)}, Qt::Vertical);
    // Fitted to the window, the layout is still the one loaded: nobody arranged it. The file
    // that the new configuration's default layout went to keeps it as it is fitted.
    if (QLayout* frameLayout = layout())
        frameLayout->activate();
    m_paneManager->TakeLayoutSnapshot();
    if (!m_defaultLayoutFile.empty())
        WritePaneLayout(m_defaultLayoutFile, m_paneManager->CurrentLayout());
}

void CMainFrame::StopFittingDefaultPanes()
{
    m_fitDefaultPanes = false;
    m_defaultLayoutFile.clear();
}

void CMainFrame::QueueDefaultPaneFit()
{
    if (!m_fitDefaultPanes || m_defaultPaneFitQueued)
        return;
    m_defaultPaneFitQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_defaultPaneFitQueued = false;
            if (m_fitDefaultPanes)
                FitDefaultPaneSizes();
        },
        Qt::QueuedConnection);
}

void CMainFrame::CloseAllPanes()
{
    m_paneManager->CloseAllPanes();
}

void CMainFrame::RemovePane(QDockWidget* dock)
{
    // A page belongs to the document: it goes back to the page view before its pane goes.
    if (m_paneManager->PaneKindOf(dock) == xdocking::PaneKindResourcePage) {
        if (QWidget* page = dock->widget()) {
            dock->setWidget(nullptr);
            page->hide();
            page->setParent(m_pageView);
        }
    }
    // A log window is the frame's: it waits hidden for its next pane.
    const int id = xdocking::CDockingPaneManager::PaneId(*dock);
    if (QWidget* window = LogWindow(id); window && dock->widget() == window) {
        dock->setWidget(nullptr);
        window->hide();
        window->setParent(this);
    }
    removeDockWidget(dock);
    delete dock;
}

void CMainFrame::RemoveAllPanes()
{
    StopFittingDefaultPanes();
    m_layoutAtWholeSize.clear();
    // The panes go without the closing notices: their pages stay the document's.
    DetachToolBarPane();
    for (const int id : m_paneManager->PaneIds())
        RemovePane(m_paneManager->FindPane(id));
}

void CMainFrame::SyncPanesWithPages()
{
    const PanePageMap& pages = m_document.GetPaneMap();
    std::vector<QDockWidget*> panes;
    m_paneManager->CollectPanesOfKind(xdocking::PaneKindResourcePage, panes);
    QDockWidget* group = nullptr;
    for (QDockWidget* dock : panes) {
        const int id = xdocking::CDockingPaneManager::PaneId(*dock);
        const auto page = pages.find(static_cast<std::uint32_t>(id));
        if (page == pages.end() || !page->second || !dock->widget())
            RemovePane(dock);
        else if (!group)
            group = dock;
    }
    for (const auto& [id, page] : pages) {
        auto* window = dynamic_cast<QWidget*>(page);
        if (!window)
            continue;
        const QString title = QString::fromStdString(page->GetName());
        if (QDockWidget* dock = m_paneManager->FindPane(static_cast<int>(id))) {
            dock->setWindowTitle(title);
            continue;
        }
        QDockWidget* dock = m_paneManager->CreatePane(static_cast<int>(id), title, Qt::LeftDockWidgetArea,
                                                      xdocking::PaneKindResourcePage);
        if (!dock)
            continue;
        m_paneManager->SetPaneSizes(static_cast<int>(id), {150, 150, 32000, 32000});
        dock->setWidget(window);
        window->show();
        // Shown now, the pane is shown in a layout kept before the window lays it out.
        dock->show();
        if (group)
            tabifyDockWidget(group, dock);
        else
            group = dock;
    }
    // The first page shows in front of the others.
    if (!pages.empty()) {
        if (QDockWidget* first = m_paneManager->FindPane(static_cast<int>(pages.begin()->first)))
            first->raise();
    }
}

void CMainFrame::LoadPaneLayout(const std::string& path)
{
    // Qt keeps a copy of a layout restored into a hidden window that is to be maximized or full
    // screen, to lay it out again once the window has its final size. That copy holds the panes'
    // layout items as they were: a pane removed or added before then leaves it pointing at freed
    // items, which the window's next layout pass takes up. So the hidden window takes its layout
    // as a normal window of the size it is going to have, and gets its state back afterwards.
    m_layoutAtWholeSize.clear();
    const Qt::WindowStates state = windowState();
    const Qt::WindowStates whole = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (isVisible() || !(state & whole)) {
        ApplyPaneLayout(path);
        return;
    }
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    // The window's size to be: its screen, or the screen's work area within the window's frame.
    QRect finalSize = geometry();
    if (const QScreen* screen = this->screen()) {
        const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                             frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
        finalSize = (state & Qt::WindowFullScreen) ? screen->geometry()
                                                   : WorkAreaHoldingMost(frameGeometry()).marginsRemoved(frame);
    }
    m_restoringGeometry = true;
    setWindowState(state & ~whole);
    setGeometry(finalSize);
    m_restoringGeometry = false;
    ApplyPaneLayout(path);
    // Back at its normal rectangle, the window lays the panes out into that at its next layout
    // pass, and the growth to its whole size then goes to the client view alone. So the layout as
    // it is at the whole size is kept, and taken again once the window is shown at its size. The
    // default layout follows the window's size by itself.
    if (!m_fitDefaultPanes)
        m_layoutAtWholeSize = saveState(kPaneLayoutVersion);
    m_restoringGeometry = true;
    setGeometry(normal);
    setWindowState(state);
    m_restoringGeometry = false;
    m_lockedGeometry = geometry();
    m_lockedState = windowState();
}

void CMainFrame::QueueLayoutAtWholeSize()
{
    if (m_layoutAtWholeSize.isEmpty() || m_layoutAtWholeSizeQueued || !isVisible())
        return;
    m_layoutAtWholeSizeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_layoutAtWholeSizeQueued = false;
            ApplyLayoutAtWholeSize();
        },
        Qt::QueuedConnection);
}

void CMainFrame::ApplyLayoutAtWholeSize()
{
    if (m_layoutAtWholeSize.isEmpty() || !isVisible() || isMinimized())
        return;
    // Shown normal, or with panes a supervisor may arrange, the layout is the user's from now on.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) || m_paneManager->PanesUnlocked()) {
        m_layoutAtWholeSize.clear();
        return;
    }
    // Shown, the window lays the layout out at once: Qt keeps no copy of it.
    restoreState(m_layoutAtWholeSize, kPaneLayoutVersion);
    KeepFloatingPanesOwned();
    if (QLayout* frameLayout = layout())
        frameLayout->activate();
    UpdatePaneTabIcons();
    // Still the layout as loaded: no change to save.
    m_paneManager->TakeLayoutSnapshot();
}

void CMainFrame::KeepFloatingPanesOwned()
{
    // A floating pane restored while the window had no window of the window system yet belongs
    // to none: the window system would stack the window, shown after it, over it.
    QWindow* own = windowHandle();
    if (own == nullptr)
        return;
    for (const int id : m_paneManager->PaneIds()) {
        QDockWidget* dock = m_paneManager->FindPane(id);
        if (dock == nullptr || !dock->isFloating())
            continue;
        if (dock->windowHandle() == nullptr)
            dock->winId();
        if (QWindow* window = dock->windowHandle(); window != nullptr && window->transientParent() != own)
            window->setTransientParent(own);
    }
}

void CMainFrame::ShowFloatingPanesAgainOverTheWindow()
{
    // The window shows now, but goes on the screen only once this event is through: the panes on
    // the screen already are shown again after that, in the order the window system gets them.
    std::vector<QPointer<QDockWidget>> shown;
    for (const int id : m_paneManager->PaneIds()) {
        if (QDockWidget* dock = m_paneManager->FindPane(id); dock && dock->isFloating() && dock->isVisible())
            shown.emplace_back(dock);
    }
    if (shown.empty())
        return;
    QMetaObject::invokeMethod(
        this,
        [this, shown] {
            if (!isVisible())
                return;
            for (const QPointer<QDockWidget>& dock : shown) {
                if (dock.isNull() || !dock->isFloating() || !dock->isVisible())
                    continue;
                dock->hide();
                dock->show();
            }
        },
        Qt::QueuedConnection);
}

void CMainFrame::ApplyPaneLayout(const std::string& path)
{
    RemoveAllPanes();
    EnsureFixedPanes();
    SyncPanesWithPages();
    FrameConversionHost host(*this);
    Ini2XtremeConverter converter(host);
    converter.SetPages(m_document.GetPaneMap());
    // The first load of a configuration that has no layout file yet takes its old bar layout, when
    // the workspace file holds one; a conversion that fails half-way leaves nothing behind.
    if (!path.empty()) {
        ApplyDefaultPaneLayout();
        const QByteArray before = saveState(kPaneLayoutVersion);
        if (converter.ConvertWorkspace(path, m_document.GetPaneMap())) {
            KeepWindowsOnScreen();
            KeepFloatingPanesOwned();
            StopFittingDefaultPanes();
            SetPanesUnlocked(LayoutReconfigMode_G);
            UpdatePaneTabIcons();
            m_paneManager->TakeLayoutSnapshot();
            return;
        }
        restoreState(before, kPaneLayoutVersion);
    }
    const std::optional<PaneLayout> layout = path.empty() ? std::nullopt : ReadPaneLayout(path);
    bool applied = false;
    if (layout) {
        StopFittingDefaultPanes();
        applied = restoreState(layout->state, kPaneLayoutVersion);
        if (!applied)
            SYSERR_PRINT(3, "The pane layout of [%s] is not one this window can take; the default layout is used",
                         path.c_str());
    }
    if (!applied) {
        ApplyDefaultPaneLayout();
        converter.FinishConversion();
        // A configuration without a layout file gets one; a damaged one is replaced at the next save.
        std::error_code error;
        if (!path.empty() && !std::filesystem::exists(path, error) &&
            WritePaneLayout(path, m_paneManager->CurrentLayout()))
            m_defaultLayoutFile = path;
    }
    KeepWindowsOnScreen();
    KeepFloatingPanesOwned();
    SetPanesUnlocked(LayoutReconfigMode_G);
    UpdatePaneTabIcons();
    m_paneManager->TakeLayoutSnapshot();
}

void CMainFrame::KeepWindowsOnScreen()
{
    std::vector<QDockWidget*> floating;
    for (const int id : m_paneManager->PaneIds()) {
        if (QDockWidget* dock = m_paneManager->FindPane(id); dock && dock->isFloating())
            floating.push_back(dock);
    }
    for (QDockWidget* dock : floating) {
        const QRect fitted = FrameOnScreen(*dock);
        if (fitted == dock->frameGeometry())
            continue;
        const QSize frame = dock->frameGeometry().size() - dock->geometry().size();
        dock->move(fitted.topLeft());
        dock->resize(fitted.size() - frame);
    }
    KeepTitleBarOnScreen();
}

// The window system's frame around the window may be known only once the window is on the screen,
// after its placement: when that frame leaves the title bar off the screen, the window moves in.
// A placement that counted no frame, as none was known yet, is made good once it is: the whole
// frame, its border included, goes into the work area.
void CMainFrame::KeepTitleBarOnScreen()
{
    if (m_restoringGeometry || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    const QRect outer = frameGeometry();
    const bool wholeFrame = m_placedWithoutFrame && outer != geometry();
    if (wholeFrame)
        m_placedWithoutFrame = false;
    const QRect area = WorkAreaHoldingMost(outer);
    if (area.isEmpty() || (wholeFrame ? area.contains(outer) : area.contains(outer.topLeft())))
        return;
    const QRect fitted = FrameOnScreen(*this);
    const QRect inner = geometry();
    ApplyPlacement(QRect(fitted.topLeft() + (inner.topLeft() - outer.topLeft()), fitted.size() - (outer.size() - inner.size())),
                   false);
}

void CMainFrame::SavePaneLayout(const std::string& path)
{
    StopFittingDefaultPanes();
    if (WritePaneLayout(path, m_paneManager->CurrentLayout()))
        m_paneManager->TakeLayoutSnapshot();
}

bool CMainFrame::IsLayoutChanged() const
{
    return !m_paneManager->IsLayoutUnchanged();
}

void CMainFrame::SetPanesUnlocked(bool unlocked)
{
    // Once the panes may be arranged, their sizes are the user's.
    if (unlocked) {
        StopFittingDefaultPanes();
        m_layoutAtWholeSize.clear();
    }
    m_paneManager->SetPanesUnlocked(unlocked);
}

void CMainFrame::UpdatePaneTabIcons()
{
    const PanePageMap& panes = m_document.GetPaneMap();
    const auto shown = [this](std::uint32_t id) {
        const QDockWidget* dock = m_paneManager->FindPane(static_cast<int>(id));
        return dock && dock->isVisible();
    };
    const std::optional<std::map<std::uint32_t, int>> ids =
        PaneTabIconIds(CMiscVariables::m_iMenuItemSize, panes, BuildVisibleRecordMap(panes, shown));
    if (!ids)
        return;
    // Each icon is drawn once: an alert that stays gives its tab the icon it shows, which then
    // is left alone.
    std::map<int, QIcon> icons;
    for (const auto& [paneId, iconId] : *ids) {
        const auto [drawn, added] = m_tabAlertIcons.try_emplace(iconId);
        if (added)
            drawn->second = TabAlertIcon(iconId);
        icons[static_cast<int>(paneId)] = drawn->second;
    }
    m_paneManager->SetIcons(icons);
}

void CMainFrame::InstallPaneKeys()
{
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this);
    connect(next, &QShortcut::activated, this, [this] { ActivateNextPane(true); });
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this);
    connect(previous, &QShortcut::activated, this, [this] { ActivateNextPane(false); });
}

void CMainFrame::ActivateNextPane(bool forward)
{
    QDockWidget* current = nullptr;
    for (QWidget* widget = QApplication::focusWidget(); widget && !current; widget = widget->parentWidget())
        current = qobject_cast<QDockWidget*>(widget);
    if (!m_paneManager->ActivateNextPane(current, forward))
        SYSERR_PRINT(4, "Assertion failure: %s", "m_paneManager.ActivateNextVisiblePane(pActivePane, bForward)");
}

void CMainFrame::OnPaneAction(xdocking::PaneActionRecord& record)
{
    QDockWidget* pane = record.pane;
    const bool page = pane && m_paneManager->PaneKindOf(pane) == xdocking::PaneKindResourcePage;
    if (record.action == xdocking::PaneActionClosing && page)
        OnPagePaneClosing(record);
    else if (record.action == xdocking::PaneActionClosed && page)
        OnPagePaneClosed(pane);
    // A closed tool bar, activity log or page history pane may uncover a page's alert.
    else if (record.action == xdocking::PaneActionClosed && pane &&
             IsFixedPane(xdocking::CDockingPaneManager::PaneId(*pane)))
        m_target.Post(WM_USER_UPDATE_PANE_TABS, 0, 0);
    else if (record.action == xdocking::PaneActionActivated)
        UpdatePaneTabIcons();
}

void CMainFrame::OnPagePaneClosing(xdocking::PaneActionRecord& record)
{
    std::vector<QDockWidget*> pages;
    m_paneManager->CollectPanesOfKind(xdocking::PaneKindResourcePage, pages);
    const auto open = std::count_if(pages.begin(), pages.end(), [](const QDockWidget* dock) { return !dock->isHidden(); });
    if (open <= 1) {
        record.cancel = true;
        return;
    }
    const ResourcePageService* page = m_document.FindPage(xdocking::CDockingPaneManager::PaneId(*record.pane));
    if (page && !page->PageObjects().empty()) {
        const std::string text = StringTable::Program().Get(kPageNotEmptyStart) + record.pane->windowTitle().toStdString() +
                                 StringTable::Program().Get(kPageNotEmptyEnd);
        if (ConsoleServices::Shell().MessageBox(text, StringTable::Program().Get(kPageDeletingCaption),
                                                MBD_YESNO | MBD_DEFBUTTON2) != IDYES)
            record.cancel = true;
    }
}

void CMainFrame::OnPagePaneClosed(QDockWidget* pane)
{
    const int id = xdocking::CDockingPaneManager::PaneId(*pane);
    ResourcePageService* page = m_document.FindPage(static_cast<std::uint32_t>(id));
    if (page && pane->widget() == dynamic_cast<QWidget*>(page))
        pane->setWidget(nullptr);
    if (!m_document.DeletePage(page))
        SYSERR_PRINT(3, "Assertion failure: %s", "pDocument_G->RemovePage(pDocument_G->m_resourcePaneWindowMap[paneID])");
    pane->deleteLater();
    m_document.SetConfigurationModified(true);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    auto* dock = qobject_cast<QDockWidget*>(watched);
    if (!dock || !IsFixedPane(xdocking::CDockingPaneManager::PaneId(*dock)) || m_paneManager->PanesUnlocked())
        return QMainWindow::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return QMainWindow::eventFilter(watched, event);
    // Only the pane's frame and title: clicks inside its window are the window's.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    if (dock->widget() && dock->widget()->isVisible() && dock->widget()->geometry().contains(at))
        return QMainWindow::eventFilter(watched, event);
    if (type == QEvent::MouseButtonDblClick)
        return true;
    if (mouse->button() == Qt::LeftButton) {
        SetMessageText(Text(type == QEvent::MouseButtonPress ? kLayoutLockedText : kReadyText));
        return type == QEvent::MouseButtonPress;
    }
    return mouse->button() == Qt::RightButton && type == QEvent::MouseButtonPress;
}
