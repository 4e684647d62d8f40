// The page history window: the docked window "Page History" of the main frame. It lists the last
// 50 pages the console sent, newest first, with the answer each got, and, when the console
// settings ask for day files (SavePageHistToFile when the window is made), hands copies of them
// to the writer of the day files it owns. User-interface thread only, apart from the writer.
#pragma once

#include "console/paging/page_hist_writer.h"
#include "console/services/paging_service.h"
#include "console/shell/docklet.h"

#include <deque>
#include <memory>

class PageHistListCtrl;

class PageHistWnd : public CslCmn::Docklet, public PageHistoryService {
    Q_OBJECT

public:
    static constexpr int kBarId = 59431;
    static constexpr std::size_t kMaxRecords = 50;

    explicit PageHistWnd(QWidget* parent = nullptr);
    // The writer's last pass writes what is queued before the window goes.
    ~PageHistWnd() override;

    // The list and, when the settings ask for day files, the writer (waking every `writerWakeMs`);
    // false (logged) when the writer could not be started.
    bool Create(int writerWakeMs = PageHistWriterThread::kWakeMs);

    // Takes the record and shows it in a new top row (the oldest of 50 goes): stamped with the
    // time, a page waits for its answer (StdBy) and the one before it, still waiting, timed out.
    void AddToList(std::unique_ptr<CPageHistData> record);
    // Queues a copy for the day file (the caller keeps the record); nothing without the writer.
    void AddPageRecord(const CPageHistData& record) override;
    // Row 0 only: its record's status and the status text, its channel and frequency texts.
    void SetNewestStatus(int status) override;
    void SetNewestChannel(const CPageHistData& record) override;
    // Every row and record goes.
    void ClearList();
    // A failure to open the day file is reported again.
    void ResetFileErrorFlags();
    // The time column of every row, last row first, in the 12-hour or the 24-hour form.
    void ShowTimesAs12Hour();
    void ShowTimesAs24Hour();

    // PageHistoryService.
    CPageHistData* NewestRecord() override;
    bool WritesDayFile() const override { return m_writer != nullptr; }
    void InsertRecord(const CPageHistData& record) override;
    void UseTimeFormat(bool twentyFourHour) override;
    // The logout: the list empties and a failure is reported again.
    void Clear() override;

    PageHistListCtrl* List() const { return m_list; }
    PageHistWriterThread* Writer() const { return m_writer.get(); }
    std::size_t RecordCount() const { return m_records.size(); }

protected:
    void LayoutChildren() override;

private:
    void ShowChannel(int row, const CPageHistData& record);
    void ShowStatus(int row, const CPageHistData& record);

    PageHistListCtrl* m_list = nullptr;
    // The shown records, newest first; row i shows record i.
    std::deque<std::unique_ptr<CPageHistData>> m_records;
    const bool m_fileWriting;
    std::unique_ptr<PageHistWriterThread> m_writer;
};
