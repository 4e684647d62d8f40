// The configuration manual of the configured console system: one HTML file of character pages
// that an installer prints and follows. It opens with a table of contents whose entries link to
// their pages, then the system summary (the equipment with quantities and part numbers, what each
// assembly consists of, the software), and the chapters that follow it. Every section writer
// composes a page on the one canvas and finishes it: the progress dialog hears of the page, the
// page counter moves on and the page is written.
//
// The manual runs on the report's worker thread and works on copies of the document's tables,
// taken on the user-interface thread (TakeReportTables) and handed over with it.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_audio.h"
#include "zorm/dbase/db_aux_io.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_line.h"
#include "zorm/dbase/db_receiver_cell.h"
#include "zorm/dbase/db_system.h"
#include "zorm/hwres/report/document_page.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CZORMWinDoc;
class ReportDialogLink;

// The copies of the application database's tables the manual is written from, and the master
// console of the moment. A copy that could not be had is null.
struct ReportTables {
    std::unique_ptr<DbRArray<DbConsole>> consoles;
    std::unique_ptr<DbSysFeature> sysFeature;
    std::unique_ptr<DbRArray<DbChannel>> channels;
    std::unique_ptr<DbRArray<DbPA>> pas;
    std::unique_ptr<DbStatistic> statistic;
    std::unique_ptr<DbClockSync> clockSync;
    std::unique_ptr<DbRArray<DbLine>> lines;
    std::unique_ptr<DbRArray<DbInput>> inputs;
    std::unique_ptr<DbRArray<DbOutput>> outputs;
    std::unique_ptr<DbRArray<DbSpeaker>> speakers;
    std::unique_ptr<DbEArray<DbReceiverCell>> receiverCells;
    std::unique_ptr<DbEArray<DbFireAmp>> fireAmps;
    std::unique_ptr<DbEArray<AuxIOInfo>> auxIO;
    int masterConsole = -1;
};

// The copies of the document's application database, in the manual's order; null without a
// document. User-interface thread.
std::unique_ptr<ReportTables> TakeReportTables(const CZORMWinDoc* doc);

// The text without its trailing blanks.
std::string TrimRightCopy(std::string_view text);

class ConfigurationManual {
public:
    static constexpr int kLastTextRow = 56;
    static constexpr int kMaxConsoles = DbConsole::MAX_NUM_CONSOLES;

    // The report at `path`, its progress dialog (may be null) and the tables to write it from
    // (null: there was no document).
    ConfigurationManual(std::string path, ReportDialogLink* progress, std::unique_ptr<ReportTables> tables);
    // Closes the file.
    virtual ~ConfigurationManual();
    ConfigurationManual(const ConfigurationManual&) = delete;
    ConfigurationManual& operator=(const ConfigurationManual&) = delete;

    // A set flag makes every later page unfinished: the manual stops between pages (the
    // program's end).
    void SetStopFlag(const std::atomic<bool>* stop) { m_pStop = stop; }

    // Writes the whole manual; true when every step succeeded. Without a document or one of
    // its copies nothing is written and the dialog hears nothing more; otherwise it is told the
    // number of pages expected first and the end last.
    bool Generate();

    // Tells the progress dialog the page being composed.
    void PostPageProgress();
    // The contents pages: in the first pass with the page numbers still 0, in the final pass over
    // the same bytes with the numbers the chapters recorded.
    bool WriteTableOfContents(bool finalPass);
    // The first system summary page, composed and not written.
    void ComposeItemSummary();
    bool WriteSystemSummary();
    bool WriteSoftwareSummary();

    int PageCounter() const { return m_nPageCounter; }
    int SystemSummaryPage() const { return m_nSystemSummaryPage; }

protected:
    // The page protocol of every section writer: clear, header with the chapter title, footer
    // with the page counter; finishing tells the dialog, moves the counter on and writes.
    void StartPage(std::string_view title);
    bool FinishPage();
    const DbRArray<DbConsole>& Consoles() const { return *m_pTables->consoles; }
    const DbRArray<DbChannel>& Channels() const { return *m_pTables->channels; }
    // Writes a part number cell (16 characters) at the column, as the canvas takes it.
    void PutCell(int column, int row, const String& cell);
    std::string SystemName() const;
    int DefinedConsoles() const;

    // The copies of the application database's tables; whole once Generate has checked them.
    std::unique_ptr<ReportTables> m_pTables;

    DocumentPage m_page;
    int m_nItemSummaryEnd = 0;
    int m_nPageCounter = 1;
    int m_nCurrentRow = 0;
    int m_nSpeakerOutputCounter = 2;
    int m_nSystemSummaryPage = 0;
    // The first page of each defined console's chapter, in console order.
    std::vector<int> m_consolePages;
    int m_nPinOutPage = 0;
    int m_nTestsListPage = 0;
    int m_nPowerPage = 0;
    int m_nGlossaryPage = 0;

private:
    // Whether there was a document and every copy could be had; the first that is missing is
    // logged.
    bool CheckTables() const;
    bool WriteTocPage(const std::vector<TocLink>& links, bool finalPass, bool first, bool last, bool rewriting);

    std::string m_strPath;
    ReportDialogLink* m_pProgress;
    const std::atomic<bool>* m_pStop = nullptr;
    // Where the first writing of the contents pages ended.
    long m_nContentsEnd = -1;
};
