// Paging as the console program has it: the real paging service that the program installs in the
// console's services at start-up. It makes the manual paging, speed-dial and page list dialogs,
// hidden, and the page history window for the main frame's "Page History" pane.
#pragma once

#include "console/paging/page_hist_writer.h"
#include "console/services/paging_service.h"

#include <QPointer>

class CManualPageDlg;
class PageHistWnd;
class PageListDlg;
class SpdDialDlg;

class PagingSubsystem : public PagingService {
public:
    // Adds the subsystem's texts to the program's string table; the page history's writer wakes
    // every `historyWriterWakeMs`.
    explicit PagingSubsystem(int historyWriterWakeMs = PageHistWriterThread::kWakeMs);
    ~PagingSubsystem() override;

    // The manual paging dialog while it exists, else null.
    ManualPageDialogService* ManualPage() override;
    // The page list dialog while it exists, else null.
    PageListDialogService* PageList() override;
    // The page history window while it exists (the main frame owns it), else null.
    PageHistoryService* PageHistory() override;
    PageHistWnd* PageHistoryWindow() const;
    // The speed-dial dialog while it exists, else null.
    SpeedDialDialogService* SpeedDial() override;
    SpdDialDlg* SpeedDialDialog() const;
    // The dial-list button and the menu's "Speed Dial...": brought into view, or made when it
    // does not exist, then shown centred.
    void ShowSpeedDialDialog() override;
    // Makes the manual paging, page list and speed-dial dialogs, hidden and owned by the main
    // frame (owned here without one), and the page history window for the main frame's pane
    // (nothing without a main frame, or when the window could not be made: logged); each once.
    void CreateToolDialogs() override;
    // The manual paging, page list and speed-dial dialogs go.
    void DestroyToolDialogs() override;
    // As the menu's command: shown centred when hidden, else brought back into view.
    void ToggleManualPageDialog() override;
    // The page list button: a visible page list is moved back into its work area, a hidden one
    // gets its entries refreshed and is shown centred.
    void TogglePageListDialog() override;

private:
    const int m_historyWriterWakeMs;
    QPointer<PageHistWnd> m_pageHistory;
    QPointer<CManualPageDlg> m_manualPage;
    QPointer<PageListDlg> m_pageList;
    QPointer<SpdDialDlg> m_speedDial;
};
