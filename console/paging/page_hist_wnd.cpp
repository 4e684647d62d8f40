/*
 * Keeps the recent pages in a list, newest first, and passes pages on to a writer thread when
 * saving to file is on. Row n of the list always stands for m_records[n], so rows and records are
 * added and removed together. A page enters through AddToList as standby, and SetNewestStatus
 * later gives it its answer; if the next page comes first, it is marked timed out. The file path
 * is separate: AddPageRecord only queues to m_writer and leaves the list alone. Create must run
 * first, since it makes both the list and the writer.
 */
#include "console/paging/page_hist_wnd.h"

#include "console/code/clock_text.h"
#include "console/code/console_settings.h"
#include "console/paging/page_hist_file.h"
#include "console/paging/page_hist_list.h"
#include "console/paging/paging_strings.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "platform/clock.h"
#include "support/data_management_tools.h"
#include "support/string_table.h"
#include "support/syserrx.h"

#include <ctime>

namespace {

constexpr int kOutputFolder = 8;
// In a record's channel or frequency this means "Selected", not a number; page_hist_file.cpp has
// its own copy, which must stay equal.
constexpr int kSelectedIndex = 255;

QString QText(unsigned id)
{
    return QString::fromStdString(StringTable::Program().Get(id));
}

bool TwelveHour()
{
    return CMiscVariables::m_iTimeFormat == 1;
}

PageHistTime Now()
{
    PageHistTime time;
    const auto seconds = static_cast<std::time_t>(platform::Calendar().NowSeconds());
    std::tm local{};
    // On failure the caller gets the default-constructed time, and the page is still listed.
    if (!localtime_r(&seconds, &local)) {
        SYSERR_PRINT(4, "Assertion failure: %s", "localtime_r(&seconds, &local)");
        return time;
    }
    // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 become year 2000, month 1.
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.dayOfWeek = local.tm_wday;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    return time;
}

// The name of the channel record; empty when there is none.
std::string ChannelName(int channel)
{
    const PageObjectDbase* record = SysResDb_G.FindRecord(KIND_CHANNEL, channel);
    return record ? record->GetName() : std::string();
}

}  // namespace

// The setting is read once, here; changing it later does not start or stop this window's file
// writing.
PageHistWnd::PageHistWnd(QWidget* parent)
    : CslCmn::Docklet(kBarId, parent), m_fileWriting(sConsoleSettings.GetSavePageHistToFile())
{
}

PageHistWnd::~PageHistWnd()
{
    try {
        // The writer goes before the other members and the base class. An exception leaving a
        // destructor would end the program, so one caught here is logged instead.
        m_writer.reset();
    } catch (...) {
        SYSERR_PRINT(4, "Exception in ~PageHistWnd destructor.");
    }
}

bool PageHistWnd::Create(int writerWakeMs)
{
    m_list = new PageHistListCtrl(this);
    SetTitleText(QText(paging_strings::kPaneTitle));
    SetMinimumSizes(120, 90, 120, 90);
    if (m_fileWriting) {
        m_writer = std::make_unique<PageHistWriterThread>(GetConsoleDataFolder(kOutputFolder),
                                                          ConsoleServices::Shell().MainWindow(), writerWakeMs);
        // The flag is set before Start so that the thread begins with the right value.
        m_writer->SetConfigurationLoaded(CMiscVariables::m_iConfigPhase == 3);
        if (!m_writer->Start()) {
            // A null m_writer is how the other methods know that nothing is written to file.
            m_writer.reset();
            return false;
        }
    }
    LayoutChildren();
    return true;
}

void PageHistWnd::AddToList(std::unique_ptr<CPageHistData> record)
{
    if (!record || !m_list)
        return;
    // Any time the record came with is replaced by the moment it is listed.
    record->time = Now();
    if (m_records.size() >= kMaxRecords) {
        // The row goes before its record, because its item data points to that record. The last
        // row is the oldest page.
        m_list->DeleteItem(static_cast<int>(m_records.size()) - 1);
        m_records.pop_back();
    }
    CPageHistData& shown = *record;
    // Moving the unique_ptr leaves the record at the same address, so `shown` and the pointer in
    // the item data hold until the record is removed.
    m_records.push_front(std::move(record));
    const int row = m_list->InsertItem(0, QString::fromStdString(shown.type));
    m_list->SetItemData(row, reinterpret_cast<std::uintptr_t>(&shown));
    m_list->SetItemText(row, PageHistListCtrl::kFormat, QString::fromStdString(shown.format));
    m_list->SetItemText(row, PageHistListCtrl::kCode, QString::fromStdString(shown.code));
    // A voice annotation comes answered; any other page waits for its answer.
    if (!shown.completed)
        shown.status = CPageHistData::kStandby;
    ShowChannel(row, shown);
    ShowStatus(row, shown);
    // The page before it was not answered in time.
    if (m_records.size() > 1 && m_records[1]->status == CPageHistData::kStandby) {
        // Index 1 is the page that was newest until now. Older ones need no look, as each went
        // through this test when it stood there. A voice annotation also ends the wait of the page
        // before it.
        m_records[1]->status = CPageHistData::kTimedOut;
        ShowStatus(1, *m_records[1]);
    }
    m_list->SetItemText(row, PageHistListCtrl::kTime, QString::fromStdString(PageHistTimeText(shown.time, TwelveHour())));
    m_list->viewport()->update();
}

void PageHistWnd::InsertRecord(const CPageHistData& record)
{
    auto copy = std::make_unique<CPageHistData>();
    copy->CopyFrom(record);
    AddToList(std::move(copy));
}

void PageHistWnd::ShowChannel(int row, const CPageHistData& record)
{
    QString channel;
    QString frequency;
    if (record.completed) {
        channel = frequency = QText(paging_strings::kNoValue);
    } else {
        // The name is looked up when the cell is filled, so a later rename does not change rows
        // already shown. A channel without a record gives an empty cell.
        channel = record.channel == kSelectedIndex ? QText(paging_strings::kSelected)
                                                   : QString::fromStdString(ChannelName(record.channel));
        frequency = record.frequency == kSelectedIndex ? QText(paging_strings::kSelected) : QString::number(record.frequency);
    }
    m_list->SetItemText(row, PageHistListCtrl::kChannel, channel);
    m_list->SetItemText(row, PageHistListCtrl::kFrequency, frequency);
}

void PageHistWnd::ShowStatus(int row, const CPageHistData& record)
{
    // Fail is the fallback for an unknown status. A completed record shows only Pass or Fail,
    // whatever else its status says.
    unsigned text = paging_strings::kFail;
    if (record.completed)
        text = record.status == CPageHistData::kPass ? paging_strings::kPass : paging_strings::kFail;
    else if (record.status == CPageHistData::kStandby)
        text = paging_strings::kStandby;
    else if (record.status == CPageHistData::kPass)
        text = paging_strings::kPass;
    else if (record.status == CPageHistData::kTimedOut)
        text = paging_strings::kTimedOut;
    m_list->SetItemText(row, PageHistListCtrl::kStatus, QText(text));
}

CPageHistData* PageHistWnd::NewestRecord()
{
    // The window keeps ownership; the pointer is good until the record drops off the end or the
    // list is cleared.
    return m_records.empty() ? nullptr : m_records.front().get();
}

void PageHistWnd::SetNewestStatus(int status)
{
    if (m_records.empty())
        return;
    m_records.front()->status = status;
    ShowStatus(0, *m_records.front());
    // The row's colour is worked out from the record while painting, so the whole view is
    // repainted, not just the changed cell.
    m_list->viewport()->update();
}

void PageHistWnd::SetNewestChannel(const CPageHistData& record)
{
    if (m_records.empty())
        return;
    // Only channel and frequency are taken over; the newest page keeps its code, time and status.
    CPageHistData& newest = *m_records.front();
    newest.channel = record.channel;
    newest.frequency = record.frequency;
    ShowChannel(0, newest);
}

void PageHistWnd::AddPageRecord(const CPageHistData& record)
{
    if (!m_writer)
        return;
    // A failure is worth a message only once the configuration is loaded.
    m_writer->SetConfigurationLoaded(CMiscVariables::m_iConfigPhase == 3);
    // Channel name and time format are settled here, so the queued page carries the values of this
    // moment. The name stays empty where the file line would not use it.
    const std::string channelName =
        record.completed || record.channel == kSelectedIndex ? std::string() : ChannelName(record.channel);
    m_writer->Queue(record, channelName, TwelveHour());
}

void PageHistWnd::ClearList()
{
    // Rows go first, since their item data points into the records freed below.
    if (m_list)
        m_list->DeleteAllItems();
    m_records.clear();
}

void PageHistWnd::ResetFileErrorFlags()
{
    if (m_writer)
        m_writer->ResetFileFailureReport();
}

void PageHistWnd::Clear()
{
    ClearList();
    // The configuration goes with the session.
    if (m_writer)
        m_writer->SetConfigurationLoaded(false);
    ResetFileErrorFlags();
}

void PageHistWnd::ShowTimesAs12Hour()
{
    // Without a list the loop starts at -1 and does nothing.
    for (int row = m_list ? m_list->GetItemCount() - 1 : -1; row >= 0; --row) {
        std::string time = m_list->GetItemText(row, PageHistListCtrl::kTime).toStdString();
        // A time already in the 12-hour form goes back first, so it is not converted twice.
        ConvertTimeTo24Hour(time);
        ConvertTimeTo12Hour(time);
        m_list->SetItemText(row, PageHistListCtrl::kTime, QString::fromStdString(time));
    }
}

void PageHistWnd::ShowTimesAs24Hour()
{
    for (int row = m_list ? m_list->GetItemCount() - 1 : -1; row >= 0; --row) {
        std::string time = m_list->GetItemText(row, PageHistListCtrl::kTime).toStdString();
        // The cell may hold either form, so this conversion has to leave a 24-hour time as it is.
        ConvertTimeTo24Hour(time);
        m_list->SetItemText(row, PageHistListCtrl::kTime, QString::fromStdString(time));
    }
}

void PageHistWnd::UseTimeFormat(bool twentyFourHour)
{
    if (twentyFourHour)
        ShowTimesAs24Hour();
    else
        ShowTimesAs12Hour();
}

void PageHistWnd::LayoutChildren()
{
    CslCmn::Docklet::LayoutChildren();
    if (!m_list)
        return;
    const int top = IsFloating() ? 0 : GetTitleBarHeight();
    // Docked, the list starts below the title bar: a height of 90 with a bar of 20 leaves 70. The
    // max keeps the height from going negative when the pane is smaller than its bar.
    m_list->setGeometry(0, top, width(), std::max(0, height() - top));
}
