// The page history window: 50 rows at most, newest first; an unanswered page times out when the
// next is shown and turns red; voice annotations come answered; a manual page on the selected
// channel learns its channel from the answer; the time column follows the time format; the
// logout empties it; the window's records go to the day file only when the settings ask.
#include "console/code/console_settings.h"
#include "console/paging/page_hist_list.h"
#include "console/paging/page_hist_wnd.h"
#include "console/paging/paging_strings.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/misc_variables.h"
#include "console/testing/console_variables.h"
#include "testing/manual_clock.h"

#include <QColor>

#include <gtest/gtest.h>

#include <ctime>

namespace page_hist_wnd_test {

namespace {

constexpr int kChannel = 17;

// The calendar time of a local date and time.
std::int64_t LocalSeconds(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

CPageHistData ManualPage(const std::string& code, int channel, int frequency)
{
    CPageHistData record;
    record.type = "Manual";
    record.format = "Alpha";
    record.code = code;
    record.channel = channel;
    record.frequency = frequency;
    return record;
}

// The state the window reads when it is made: set before the fixture's window is constructed.
struct PageHistSettings {
    PageHistSettings()
    {
        ResetConsoleVariables();
        LoadPagingStrings();
        // The times in the 24-hour form (the setting's start value is the 12-hour form).
        CMiscVariables::m_iTimeFormat = 0;
        sConsoleSettings.SetSavePageHistToFile(false);
    }
};

class PageHistWndTest : public ::testing::Test, protected PageHistSettings {
protected:
    PageHistWndTest()
    {
        SysResDb_G.BuildDefaultRecords();
        auto& channel = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, kChannel));
        channel.SetDefined(true);
        channel.SetName("Harbor");
        window.Create();
    }
    ~PageHistWndTest() override
    {
        SysResDb_G.RemoveAllRecords();
        ResetConsoleVariables();
    }

    QString Cell(int row, int column) const { return window.List()->GetItemText(row, column); }
    QStringList Row(int row) const
    {
        QStringList texts;
        for (int column = 0; column < PageHistListCtrl::kColumnCount; ++column)
            texts << Cell(row, column);
        return texts;
    }

    test_util::FixedCalendar calendar{LocalSeconds(2027, 3, 4, 14, 3, 9)};
    PageHistWnd window;
};

TEST_F(PageHistWndTest, TheListKeepsTheNewest50AndAnUnansweredPageTimesOut)
{
    PageHistListCtrl& list = *window.List();
    EXPECT_EQ(list.objectName(), "1015");
    ASSERT_EQ(list.GetColumnCount(), 7);
    QStringList titles;
    for (int column = 0; column < 7; ++column)
        titles << list.headerItem()->text(column);
    EXPECT_EQ(titles, (QStringList{"Type", "Format", "Code", "Channel", "Frequency", "Status", "Time"}));
    EXPECT_EQ(list.columnWidth(3), 80);

    for (int page = 1; page <= 51; ++page) {
        window.InsertRecord(ManualPage(std::to_string(page), kChannel, 2));
        if (page < 51)
            window.SetNewestStatus(CPageHistData::kPass);
    }
    EXPECT_EQ(list.GetItemCount(), 50);
    EXPECT_EQ(window.RecordCount(), 50u);
    EXPECT_EQ(Row(0), (QStringList{"Manual", "Alpha", "51", "Harbor", "2", "StdBy", "14:03:09"})) << "row 0 the newest";
    EXPECT_EQ(Cell(49, PageHistListCtrl::kCode), "2") << "the first one is gone";
    EXPECT_EQ(list.RecordAt(0), window.NewestRecord()) << "each row carries its record";
    EXPECT_EQ(window.NewestRecord()->time.year, 2027);
    EXPECT_EQ(window.NewestRecord()->time.dayOfWeek, 4) << "a Thursday";
    EXPECT_EQ(list.RowTextColor(0), QColor(0, 0, 0));

    // The next page comes before row 0 got its answer.
    window.InsertRecord(ManualPage("52", kChannel, 0));
    EXPECT_EQ(Cell(1, PageHistListCtrl::kStatus), "TmOut");
    EXPECT_EQ(list.RecordAt(1)->status, CPageHistData::kTimedOut);
    EXPECT_EQ(list.RowTextColor(1), QColor(255, 0, 0)) << "timed out: red";
    EXPECT_EQ(list.RowTextColor(2), QColor(0, 0, 0)) << "answered: black";
    window.SetNewestStatus(CPageHistData::kFail);
    EXPECT_EQ(Cell(0, PageHistListCtrl::kStatus), "Fail");
    EXPECT_EQ(list.RowTextColor(0), QColor(255, 0, 0)) << "failed: red";

    // The logout empties it.
    window.Clear();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(window.NewestRecord(), nullptr);
}

TEST_F(PageHistWndTest, AVoiceAnnotationComesAnsweredAndASelectedChannelLearnsItsChannel)
{
    CPageHistData voice;
    voice.type = "Voice Ann";
    voice.format = voice.code = "---";
    voice.status = CPageHistData::kPass;
    voice.completed = true;
    window.InsertRecord(voice);
    EXPECT_EQ(Row(0), (QStringList{"Voice Ann", "---", "---", "---", "---", "Pass", "14:03:09"}));
    voice.status = CPageHistData::kFail;
    window.InsertRecord(voice);
    EXPECT_EQ(Cell(0, PageHistListCtrl::kStatus), "Fail");
    EXPECT_EQ(Cell(1, PageHistListCtrl::kStatus), "Pass") << "an answered record does not time out";

    window.InsertRecord(ManualPage("4711", 255, 255));
    EXPECT_EQ(Row(0).mid(3, 3), (QStringList{"Selected", "Selected", "StdBy"}));
    // The answer (message 61) names the channel and frequency the page went out on.
    CPageHistData* newest = window.NewestRecord();
    ASSERT_NE(newest, nullptr);
    newest->channel = kChannel;
    newest->frequency = 3;
    window.SetNewestChannel(*newest);
    window.SetNewestStatus(CPageHistData::kPass);
    EXPECT_EQ(Row(0).mid(3, 3), (QStringList{"Harbor", "3", "Pass"}));

    window.InsertRecord(ManualPage("1", 200, 0));
    EXPECT_EQ(Cell(0, PageHistListCtrl::kChannel), "") << "no such channel record";
}

TEST_F(PageHistWndTest, TheTimeColumnFollowsTheTimeFormat)
{
    window.InsertRecord(ManualPage("1", kChannel, 0));
    calendar.Set(LocalSeconds(2027, 3, 4, 0, 5, 9));
    window.InsertRecord(ManualPage("2", kChannel, 0));
    window.ShowTimesAs12Hour();
    EXPECT_EQ(Cell(1, PageHistListCtrl::kTime), "02:03:09 PM");
    EXPECT_EQ(Cell(0, PageHistListCtrl::kTime), "12:05:09 AM");
    window.UseTimeFormat(false);
    EXPECT_EQ(Cell(1, PageHistListCtrl::kTime), "02:03:09 PM") << "twice 12-hour stays 12-hour";
    window.ShowTimesAs24Hour();
    EXPECT_EQ(Cell(1, PageHistListCtrl::kTime), "14:03:09");
    EXPECT_EQ(Cell(0, PageHistListCtrl::kTime), "00:05:09");

    // A record shown while the setting is 12-hour comes in that form.
    CMiscVariables::m_iTimeFormat = 1;
    window.InsertRecord(ManualPage("3", kChannel, 0));
    EXPECT_EQ(Cell(0, PageHistListCtrl::kTime), "12:05:09 AM");
}

TEST_F(PageHistWndTest, WithoutTheSettingNothingIsQueuedForADayFile)
{
    EXPECT_FALSE(window.WritesDayFile());
    EXPECT_EQ(window.Writer(), nullptr);
    window.InsertRecord(ManualPage("1", kChannel, 0));
    window.AddPageRecord(*window.NewestRecord());  // nothing happens
    EXPECT_EQ(window.RecordCount(), 1u);
}

}  // namespace

}  // namespace page_hist_wnd_test
