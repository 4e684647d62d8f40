// Paging as the console program has it: the real paging service that the program installs in the
// console's services at start-up. It makes the page history window for the main frame's "Page
// History" pane; the paging dialogs join it as they come.
#pragma once

#include "console/paging/page_hist_writer.h"
#include "console/services/paging_service.h"

#include <QPointer>

class PageHistWnd;

class PagingSubsystem : public PagingService {
public:
    // Adds the subsystem's texts to the program's string table; the page history's writer wakes
    // every `historyWriterWakeMs`.
    explicit PagingSubsystem(int historyWriterWakeMs = PageHistWriterThread::kWakeMs);
    ~PagingSubsystem() override;

    // The page history window while it exists (the main frame owns it), else null.
    PageHistoryService* PageHistory() override;
    PageHistWnd* PageHistoryWindow() const;
    // Makes the page history window, once, for the main frame's pane; nothing without a main
    // frame or when the window could not be made (logged).
    void CreateToolDialogs() override;

private:
    const int m_historyWriterWakeMs;
    QPointer<PageHistWnd> m_pageHistory;
};
