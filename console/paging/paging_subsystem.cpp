/*
 * Creates, shows and destroys the paging dialogs and the page history window, and hands them out
 * to the rest of the console as service pointers, which are null until the object exists. The
 * texts are loaded on construction, ahead of any dialog. The three dialogs are deleted here, while
 * the history window is given to the main frame.
 */
#include "console/paging/paging_subsystem.h"

#include "console/paging/manual_page_dlg.h"
#include "console/paging/page_hist_wnd.h"
#include "console/paging/page_list_dlg.h"
#include "console/paging/paging_strings.h"
#include "console/paging/speed_dial_dlg.h"
#include "console/shell/main_frame.h"
#include "support/syserrx.h"

PagingSubsystem::PagingSubsystem(int historyWriterWakeMs) : m_historyWriterWakeMs(historyWriterWakeMs)
{
    LoadPagingStrings();
}

PagingSubsystem::~PagingSubsystem()
{
    DestroyToolDialogs();
}

ManualPageDialogService* PagingSubsystem::ManualPage()
{
    return m_manualPage.data();
}

PageListDialogService* PagingSubsystem::PageList()
{
    return m_pageList.data();
}

PageHistoryService* PagingSubsystem::PageHistory()
{
    return m_pageHistory.data();
}

PageHistWnd* PagingSubsystem::PageHistoryWindow() const
{
    return m_pageHistory.data();
}

SpeedDialDialogService* PagingSubsystem::SpeedDial()
{
    return m_speedDial.data();
}

SpdDialDlg* PagingSubsystem::SpeedDialDialog() const
{
    return m_speedDial.data();
}

// Creates the dialog on demand, unlike the two toggle methods, which do nothing without one.
void PagingSubsystem::ShowSpeedDialDialog()
{
    if (m_speedDial)
        m_speedDial->BringIntoView();
    else
        m_speedDial = new SpdDialDlg(pMainFrame_G);
    m_speedDial->ShowDialog(true);
}

// May be called again: what already exists is kept. Without a main frame the history window is
// left for a later call.
void PagingSubsystem::CreateToolDialogs()
{
    if (!m_manualPage)
        m_manualPage = new CManualPageDlg(pMainFrame_G);
    if (!m_speedDial)
        m_speedDial = new SpdDialDlg(pMainFrame_G);
    if (!m_pageList)
        m_pageList = new PageListDlg(pMainFrame_G);
    if (m_pageHistory || !pMainFrame_G)
        return;
    auto window = std::make_unique<PageHistWnd>();
    if (!window->Create(m_historyWriterWakeMs)) {
        SYSERR_PRINT(4, "The page history window could not be created.");
        return;
    }
    // The pointer is noted before release() gives up ownership to the main frame, which is why
    // DestroyToolDialogs leaves this window out.
    m_pageHistory = window.get();
    pMainFrame_G->SetLogWindow(CMainFrame::kPageHistoryPaneId, window.release());
}

void PagingSubsystem::DestroyToolDialogs()
{
    delete m_pageList.data();
    delete m_manualPage.data();
    delete m_speedDial.data();
}

void PagingSubsystem::ToggleManualPageDialog()
{
    if (!m_manualPage)
        return;
    // A visible dialog is not hidden but moved back into the work area.
    if (m_manualPage->isVisible())
        m_manualPage->MoveIntoWorkArea();
    else
        m_manualPage->ShowDialog(true);
}

void PagingSubsystem::TogglePageListDialog()
{
    if (!m_pageList)
        return;
    if (m_pageList->isVisible())
        m_pageList->MoveIntoWorkArea();
    else
        m_pageList->ShowDialog();
}
