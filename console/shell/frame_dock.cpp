// The frame's docked object bar: a pane at the top of the window that can be moved to any side or
// floated; the bar lines its objects up along the side it is docked on.
#include "console/shell/dock_page.h"
#include "console/shell/main_frame.h"
#include "console/shell/size_info.h"

#include <QDockWidget>

namespace {

// The pane's caption while it floats.
constexpr const char* kDockPaneCaption = "Docked Objects";

}  // namespace

void CMainFrame::CreateDockToolBar()
{
    DestroyDockToolBar();
    m_dockPane = new QDockWidget(QString::fromLatin1(kDockPaneCaption), this);
    m_dockPane->setObjectName(QStringLiteral("DockedObjectBar"));
    m_dockPane->setAllowedAreas(Qt::AllDockWidgetAreas);
    m_pDockToolBar = new CDockPageObjToolBar(pSizeInfo_G, 0, m_dockPane);
    m_pDockToolBar->setWindowTitle(QString::fromLatin1(kDockPaneCaption));
    m_dockPane->setWidget(m_pDockToolBar);
    addDockWidget(Qt::TopDockWidgetArea, m_dockPane);
    // Along the top or bottom, or floating, the bar is a row; on the sides a column.
    connect(m_dockPane, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea area) {
        if (m_pDockToolBar && !m_dockPane->isFloating())
            m_pDockToolBar->SetOrientation(area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea);
    });
    connect(m_dockPane, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        if (m_pDockToolBar && floating)
            m_pDockToolBar->SetOrientation(true);
    });
}

void CMainFrame::DestroyDockToolBar()
{
    if (!m_dockPane)
        return;
    removeDockWidget(m_dockPane);
    delete m_dockPane;
    m_dockPane = nullptr;
    m_pDockToolBar = nullptr;
}

void CMainFrame::OnDockingWindowSizedOrMoved()
{
    if (!m_dockPane || !m_pDockToolBar || m_dockPane->isFloating() || m_dockPane->isHidden())
        return;
    // A docked pane's depth across its side follows the size the bar committed; a pane already at
    // that size is left alone, so the resize this causes does not come back here.
    const QSize wanted = m_pDockToolBar->StoredSize(m_pDockToolBar->CurrentState()) + m_pDockToolBar->FrameSize();
    const bool across = dockWidgetArea(m_dockPane) == Qt::TopDockWidgetArea ||
                        dockWidgetArea(m_dockPane) == Qt::BottomDockWidgetArea;
    const int depth = across ? wanted.height() : wanted.width();
    const int current = across ? m_dockPane->height() : m_dockPane->width();
    if (depth > 0 && depth != current)
        resizeDocks({m_dockPane}, {depth}, across ? Qt::Vertical : Qt::Horizontal);
}
