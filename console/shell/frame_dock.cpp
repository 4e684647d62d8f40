// The frame's docked object bar: a pane at the top of the window that can be moved to any side or
// floated; the bar lines its objects up along the side it is docked on.
#include "console/shell/dock_bar_geometry.h"
#include "console/shell/dock_page.h"
#include "console/shell/docking_pane_manager.h"
#include "console/shell/resource_page.h"
#include "console/shell/main_frame.h"
#include "console/shell/size_info.h"

#include "support/string_table.h"

#include <QDockWidget>

namespace {

constexpr unsigned kToolBarTitle = 136;  // "ToolBar"

}  // namespace

void CMainFrame::CreateDockToolBar()
{
    DestroyDockToolBar();
    // The bar lives as long as the frame; its pane may be removed and made again around it.
    m_pDockToolBar = new CDockPageObjToolBar(pSizeInfo_G, 0, this);
    m_pDockToolBar->hide();
    m_pDockToolBar->setWindowTitle(QString::fromStdString(StringTable::Program().Get(kToolBarTitle)));
    AttachToolBarPane();
}

void CMainFrame::AttachToolBarPane()
{
    if (!m_pDockToolBar || m_dockPane)
        return;
    m_dockPane = m_paneManager->CreatePane(kToolBarPaneId, m_pDockToolBar->windowTitle(), Qt::TopDockWidgetArea,
                                           xdocking::PaneKindToolBar);
    if (!m_dockPane)
        return;
    m_dockPane->setWidget(m_pDockToolBar);
    m_dockPane->installEventFilter(this);
    m_pDockToolBar->show();
    // Moved to another side, docked or floated: the pane fits the bar again.
    connect(m_dockPane, &QDockWidget::dockLocationChanged, this, [this] { OnDockingWindowSizedOrMoved(); });
    connect(m_dockPane, &QDockWidget::topLevelChanged, this, [this] { OnDockingWindowSizedOrMoved(); });
    RefitToolBarPane(true);
}

void CMainFrame::DetachToolBarPane()
{
    if (!m_dockPane)
        return;
    if (m_pDockToolBar) {
        m_dockPane->setWidget(nullptr);
        m_pDockToolBar->setParent(this);
        m_pDockToolBar->hide();
    }
    removeDockWidget(m_dockPane);
    delete m_dockPane;
    m_dockPane = nullptr;
}

void CMainFrame::DestroyDockToolBar()
{
    DetachToolBarPane();
    delete m_pDockToolBar;
    m_pDockToolBar = nullptr;
}

bool CMainFrame::IsToolBarPaneAcross() const
{
    const Qt::DockWidgetArea area = dockWidgetArea(m_dockPane);
    return m_dockPane->isFloating() || area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
}

void CMainFrame::OnDockingWindowSizedOrMoved()
{
    if (m_dockPane && m_pDockToolBar && !m_dockPane->isHidden())
        RefitToolBarPane(IsToolBarPaneAcross());
}

void CMainFrame::RefitToolBarPane(bool horizontal)
{
    if (!m_dockPane || !m_pDockToolBar)
        return;
    // An empty bar takes the page's grid cell grown to 16 x 16 millimetres.
    QSize emptyCell(SizeInfo::kBaseCellWidth * 16 / 12, SizeInfo::kBaseCellHeight * 16 / 10);
    if (pSizeInfo_G)
        pSizeInfo_G->ToDevice(emptyCell, m_pDockToolBar->GetPage()->GetZoom());
    const bool floating = m_dockPane->isFloating();
    const dock_bar::PaneFit fit = dock_bar::FitPane(m_pDockToolBar->ObjectRects(), emptyCell, horizontal, floating);
    m_pDockToolBar->setMinimumSize(fit.minimum);
    m_pDockToolBar->setMaximumSize(fit.maximum);
    if (floating)
        m_dockPane->adjustSize();
    m_pDockToolBar->SetOrientation(horizontal);
    m_pDockToolBar->update();
}
