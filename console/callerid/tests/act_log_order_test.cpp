// The order of the activity log's shown list under a seeded random flood of calls, caller reports,
// acknowledgements, time-outs and sort changes: after every step it is the order a full sort of
// the list gives, ties included, and every row is found where the window looks for it.
#include "console/callerid/act_log_list.h"
#include "console/callerid/act_log_matcher.h"
#include "console/callerid/act_log_wnd.h"
#include "console/callerid/callerid_strings.h"
#include "console/code/caller_id_display.h"
#include "console/code/console_settings.h"
#include "console/messages/enable_disable_data.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/testing/console_variables.h"
#include "console/testing/recording_services.h"
#include "support/widgets/qtmessagetarget.h"
#include "testing/fuzz_seed.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>

namespace act_log_order_test {

namespace {

using namespace act_log;

// Drives the matcher with random reports through a reference list that passes each row operation
// on to a real window and then repeats it on its own rows, followed by a full stable sort. After
// each step the window's all-calls list must match the reference row for row. Header clicks are
// posted to the window, and the reference then takes over the sort the window has chosen. Posted
// events must be delivered before a comparison, or the window may not have caught up. The seed is
// part of the failure message, so that a failing run can be repeated.
constexpr int kFirstChannel = 20;
// Few channels make reports meet open entries often and give many rows with equal keys.
constexpr int kChannels = 4;
// The columns a sort can order by, as their key columns.
constexpr std::array<int, 6> kKeyColumns{kChannelColumn, kCallerIdColumn, kTypeColumn, kQualifierColumn,
                                         kTimeOnKeyColumn, kTimeOffKeyColumn};

// A row of the reference: its identity and the texts of the key columns.
struct Row {
    // The number is the emergency number as text; it stays empty for a row made by a call on.
    std::string channel, serial, number;
    // Indexed by column number. Only the key columns are filled, and the others stay empty.
    std::array<QString, kColumnCount> texts;
};

// The shown list as the window's row operations leave it when every operation is followed by a
// full stable sort: what the window must show. Every operation goes on to the window too.
class ReferenceList : public ActLogRows {
public:
    // Keeps a reference, so the window must outlive this object.
    explicit ReferenceList(ActLogWnd& window) : m_window(window) {}

    const std::vector<Row>& Rows() const { return m_rows; }
    // The window's sort changed (a header click): the reference sorts by it too.
    void SortLikeTheWindow()
    {
        // Takes the sort from the window instead of working out what a click does, so the test is
        // about the order of the rows and not about the choice of the sort.
        const act_log::Sort sort = m_window.CurrentSort();
        // The column the user sees and the column that holds its sort key can differ, as with the
        // two time columns.
        m_key = SortKeyColumn(sort.column);
        m_descending = sort.descending;
        // Sorts from the present order and not from scratch, so rows with equal keys keep the
        // order the previous sort gave them.
        SortRows();
    }

    // The window gets the operation first and for each list; only the all-calls list is mirrored
    // here.
    void InsertCallOnRow(int list, const ActLogCallInfo& entry) override
    {
        m_window.InsertCallOnRow(list, entry);
        if (list != kAllCalls)
            return;
        Row row{entry.m_channelIndex, entry.m_serial, "", {}};
        row.texts[kChannelColumn] = QString::fromStdString(entry.m_channelName);
        row.texts[kTimeOnKeyColumn] = QString::fromStdString(TimeKey(entry.m_timeOn));
        Insert(row);
    }
    void InsertEntryRow(int list, const ActLogCallInfo& entry) override
    {
        m_window.InsertEntryRow(list, entry);
        if (list != kAllCalls)
            return;
        Row row{entry.m_channelIndex, entry.m_serial, entry.m_emergencyNumber, {}};
        row.texts[kChannelColumn] = QString::fromStdString(entry.m_channelName);
        row.texts[kCallerIdColumn] = QString::fromStdString(entry.m_callerId);
        row.texts[kTypeColumn] = QString::fromStdString(entry.m_type);
        row.texts[kQualifierColumn] = QString::fromStdString(entry.m_qualifier);
        row.texts[kTimeOnKeyColumn] = QString::fromStdString(TimeKey(entry.m_timeOn));
        // Without a time off the key stays empty, and an empty text sorts before any other when
        // ascending.
        if (entry.HasTimeOff())
            row.texts[kTimeOffKeyColumn] = QString::fromStdString(TimeKey(entry.m_timeOff));
        Insert(row);
    }
    void UpdateIdentityRow(int list, const ActLogCallInfo& entry) override
    {
        m_window.UpdateIdentityRow(list, entry);
        // The null means that the emergency number isn't compared; channel and serial are enough
        // here.
        Row* row = list == kAllCalls ? Find(entry.m_channelIndex, entry.m_serial, nullptr) : nullptr;
        if (!row)
            return;
        row->texts[kCallerIdColumn] = QString::fromStdString(entry.m_callerId);
        row->texts[kTypeColumn] = QString::fromStdString(entry.m_type);
        // A report of call type 41 leaves the row its old number, so a later operation on that
        // emergency still finds the row.
        if (entry.m_callType != "41")
            row->number = entry.m_emergencyNumber;
        SortRows();
    }
    void UpdateTypeRow(int list, const ActLogCallInfo& entry) override
    {
        m_window.UpdateTypeRow(list, entry);
        // The row must also carry the entry's emergency number; with a different number it is left
        // as it is.
        Row* row = list == kAllCalls ? Find(entry.m_channelIndex, entry.m_serial, &entry.m_emergencyNumber) : nullptr;
        if (!row)
            return;
        row->texts[kTypeColumn] = QString::fromStdString(entry.m_type);
        SortRows();
    }
    // Called once for all lists, so there is no list to test here.
    void UpdateTimeOffRows(const ActLogCallInfo& entry) override
    {
        m_window.UpdateTimeOffRows(entry);
        Row* row = Find(entry.m_channelIndex, entry.m_serial, nullptr);
        if (!row)
            return;
        row->texts[kTimeOffKeyColumn] = entry.HasTimeOff() ? QString::fromStdString(TimeKey(entry.m_timeOff)) : QString();
        SortRows();
    }
    void DeleteEntryRow(int list, const std::string& channel, const std::string& serial) override
    {
        m_window.DeleteEntryRow(list, channel, serial);
        // Turns the pointer into a position in the vector for the erase. No sort follows, since
        // removing a row leaves the others in order.
        if (Row* row = list == kAllCalls ? Find(channel, serial, nullptr) : nullptr)
            m_rows.erase(m_rows.begin() + (row - m_rows.data()));
    }
    void DeleteChannelRows(int list, const std::string& channel) override
    {
        m_window.DeleteChannelRows(list, channel);
        if (list == kAllCalls)
            std::erase_if(m_rows, [&](const Row& row) { return row.channel == channel; });
    }
    void DeleteEmergencyRows(int list, const std::string& channel, const std::string& number) override
    {
        m_window.DeleteEmergencyRows(list, channel, number);
        if (list == kAllCalls)
            std::erase_if(m_rows, [&](const Row& row) { return row.channel == channel && row.number == number; });
    }
    void SetEmergencyRowsType(int list, const std::string& channel, const std::string& number, const std::string& type,
                              const std::string& callType) override
    {
        m_window.SetEmergencyRowsType(list, channel, number, type, callType);
        if (list != kAllCalls)
            return;
        for (Row& row : m_rows) {
            if (row.channel == channel && row.number == number)
                row.texts[kTypeColumn] = QString::fromStdString(type);
        }
        // Sorts once after the loop; sorting inside it would move rows while they are being
        // visited.
        SortRows();
    }
    void DeleteAllRows() override
    {
        m_window.DeleteAllRows();
        m_rows.clear();
    }
    std::vector<std::string> ShownSerials() const override { return m_window.ShownSerials(); }
    // Passed on only: the reference has already sorted after the operation itself.
    void Resort(ResortWhen when) override { m_window.Resort(when); }
    // The window must reset first, because the reference then reads its sort.
    void ResetSort() override
    {
        m_window.ResetSort();
        SortLikeTheWindow();
    }
    void RefreshDetail() override { m_window.RefreshDetail(); }
    void RefreshDetail(int channel) override { m_window.RefreshDetail(channel); }
    // Says that no file is written; the flood is about the shown rows.
    bool IsFileWriting() const override { return false; }
    void QueueForFile(const ActLogCallInfo&) override {}

private:
    void Insert(const Row& row)
    {
        // A new row enters at the top, and as the sort is stable it ends up above the older rows
        // with an equal key.
        m_rows.insert(m_rows.begin(), row);
        SortRows();
    }
    // The last row (as the window searches, from the bottom) of the channel and serial.
    Row* Find(const std::string& channel, const std::string& serial, const std::string* number)
    {
        for (auto row = m_rows.rbegin(); row != m_rows.rend(); ++row) {
            // A null number matches any row of that channel and serial. The pointer is good only
            // until the rows are sorted or changed, so callers set their texts before they sort.
            if (row->channel == channel && row->serial == serial && (!number || row->number == *number))
                return &*row;
        }
        return nullptr;
    }
    void SortRows()
    {
        std::stable_sort(m_rows.begin(), m_rows.end(), [this](const Row& a, const Row& b) {
            const QString& x = a.texts[static_cast<std::size_t>(m_key)];
            const QString& y = b.texts[static_cast<std::size_t>(m_key)];
            // Descending swaps the operands instead of reversing the result, so rows with equal
            // keys keep their order in both directions. The comparison ignores case, which makes
            // "Harbor" and "harbor" equal.
            return m_descending ? QString::compare(y, x, Qt::CaseInsensitive) < 0
                                : QString::compare(x, y, Qt::CaseInsensitive) < 0;
        });
    }

    ActLogWnd& m_window;
    std::vector<Row> m_rows;
    // The newest time on stands first. The window has to start with the same sort, since the
    // reference doesn't ask for it before the first change.
    int m_key = kTimeOnKeyColumn;
    bool m_descending = true;
};

// Sets up four shown channels, 20 to 23, in the global database and clears the global state again
// afterwards.
class ActLogOrderTest : public ::testing::Test {
protected:
    ActLogOrderTest()
    {
        ResetConsoleVariables();
        LoadConsoleStrings();
        LoadCallerIdStrings();
        LoadCallerIdDisplayStrings();
        // A global setting, switched off so that the flood isn't saved to a file; the destructor
        // switches it on again.
        sConsoleSettings.SetSaveActLogToFile(false);
        SysResDb_G.BuildDefaultRecords();
        for (int channel = kFirstChannel; channel < kFirstChannel + kChannels; ++channel) {
            ChannelObjectDbase& record = Channel(channel);
            record.SetDefined(true);
            // Channels 20 and 22 become "Harbor", 21 and 23 "harbor", so a sort by channel name
            // consists of ties alone.
            record.SetName(channel % 2 == 0 ? "Harbor" : "harbor");  // names equal but for case
            record.AddView();
        }
        CMiscVariables::m_iConsoleId = 3;
        pEnableDisableData_G = &enabled;
    }
    ~ActLogOrderTest() override
    {
        pEnableDisableData_G = nullptr;
        SysResDb_G.RemoveAllRecords();
        sConsoleSettings.SetSaveActLogToFile(true);
        ResetConsoleVariables();
    }

    static ChannelObjectDbase& Channel(int channel)
    {
        return *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, channel));
    }

    RecordingServices services;
    EnableDisableData enabled;
};

// As with the window's channels, the arguments are narrowed to bytes, so they must fit into 0 to
// 255.
CallerIdDetectRecord Report(int channel, int callType, int value, std::uint32_t unit, std::uint16_t number)
{
    CallerIdDetectRecord record;
    record.channel = static_cast<std::uint8_t>(channel);
    std::memcpy(record.unitId.data(), &unit, sizeof unit);
    record.callType = static_cast<std::uint8_t>(callType);
    record.value = static_cast<std::uint8_t>(value);
    record.number = number;
    record.unitIdType = 1;
    return record;
}

TEST_F(ActLogOrderTest, TheShownListIsInTheOrderOfAFullSortAfterEveryStep)
{
    const std::uint64_t seed = test_util::FuzzSeed(1681);
    SCOPED_TRACE("QVS_FUZZ_SEED=" + std::to_string(seed));
    std::mt19937_64 random(seed);
    // Gives 0 to limit - 1; the limit must be above zero.
    const auto below = [&random](int limit) { return static_cast<int>(random() % static_cast<std::uint64_t>(limit)); };

    CMiscVariables::m_wActLogTabs = 0xCF | 0x300;  // every titled column shown, so each can sort
    ActLogWnd window;
    ASSERT_TRUE(window.Create());
    window.resize(500, 300);
    window.show();
    ReferenceList reference(window);
    ActLogMatcher matcher(reference);
    ActLogCustomListCtrl& shown = *window.List(kAllCalls);

    // Seconds since midnight: 36000 is 10:00:00.
    int seconds = 36000;
    int sortChanges = 0;
    for (int step = 0; step < 700; ++step) {
        const int channel = kFirstChannel + below(kChannels);
        // Mostly forward in time, now and then a report of an earlier moment.
        seconds += below(8) == 0 ? -below(40) : below(3);
        // 37325 seconds become 10:22:05. In 700 steps the time can rise by at most 1400 s and fall
        // by at most 27300 s, so it stays within the day.
        const ActivityLogTime time{2026, 3, 14, seconds / 3600, seconds / 60 % 60, seconds % 60};
        // Six units and three emergency numbers are few enough for later reports to hit earlier
        // entries.
        const auto unit = static_cast<std::uint32_t>(below(6));
        const auto number = static_cast<std::uint16_t>(below(3));
        bool stopped = false;
        // Twelve equal chances: two each for call on and call off, three for a caller's report of
        // type 2, one each for the rest.
        switch (below(12)) {
        case 0:
        case 1:
            matcher.OnCallDetect(channel, 1, time, stopped);
            break;
        case 2:
        case 3:
            matcher.OnCallDetect(channel, 0, time, stopped);
            break;
        case 4:
        case 5:
        case 6:
            // Parameters 0 to 3 include 1 and 3, the leading and the trailing ID.
            matcher.OnCallerIDDetect(Report(channel, 2, below(4), unit, 0), time);
            break;
        case 7:
            matcher.OnCallerIDDetect(Report(channel, std::array{5, 12, 38}[static_cast<std::size_t>(below(3))], 0, unit,
                                            number),
                                     time);
            break;
        case 8:
            // Draws from the same three numbers as case 7, so these reports often meet an
            // emergency that is already in the list.
            matcher.OnCallerIDDetect(Report(channel, std::array{4, 11, 14}[static_cast<std::size_t>(below(3))], 0, unit,
                                            number),
                                     time);
            break;
        case 9:
            // Called whether or not a timer was started, so time-outs with nothing waiting are
            // covered too.
            if (below(2) == 0)
                matcher.OnTrailTimeout(channel);
            else
                matcher.OnLeadTimeout(channel);
            break;
        case 10: {
            // A click on a header: that column, or the same one the other way round.
            QtMessageTarget::PostTo(&window, WM_USER_ACTLOG_LIST, ActLogWnd::kFirstListId,
                                    ActLogCustomListCtrl::kSortNotice + below(kTitledColumns));
            // The click is only posted, so it has to be delivered before the reference reads the
            // window's sort.
            QCoreApplication::sendPostedEvents();
            reference.SortLikeTheWindow();
            ++sortChanges;
            break;
        }
        default:
            // The call type for which UpdateIdentityRow keeps the row's old emergency number.
            matcher.OnCallerIDDetect(Report(channel, 41, 0, unit, number), time);
            break;
        }
        // Delivers whatever was posted during the step, so that the comparison sees the window at
        // rest.
        QCoreApplication::sendPostedEvents();

        const std::vector<Row>& expected = reference.Rows();
        // Compared first and with ASSERT, so the loops below can't index past the end of the
        // reference rows.
        ASSERT_EQ(shown.GetItemCount(), static_cast<int>(expected.size())) << "step " << step;
        for (int row = 0; row < shown.GetItemCount(); ++row) {
            const Row& want = expected[static_cast<std::size_t>(row)];
            // Channel and serial tell rows with equal sort keys apart, so two tied rows in the
            // wrong order fail here.
            ASSERT_EQ(shown.GetItemText(row, kChannelIndexColumn).toStdString(), want.channel) << "step " << step << " row " << row;
            ASSERT_EQ(shown.GetItemText(row, kSerialColumn).toStdString(), want.serial) << "step " << step << " row " << row;
            for (const int key : kKeyColumns)
                ASSERT_EQ(shown.GetItemText(row, key), want.texts[static_cast<std::size_t>(key)]) << "step " << step;
        }
        // Each row is found where it stands (channel and serial are unique in the list).
        for (int row = 0; row < shown.GetItemCount(); ++row) {
            // The lookup must give the position where the row now stands, also after rows have
            // moved or gone.
            ASSERT_EQ(shown.FindRow(expected[static_cast<std::size_t>(row)].channel, expected[static_cast<std::size_t>(row)].serial),
                      row)
                << "step " << step;
        }
    }
    // Guards against a flood that tests little: the list must have grown, and the sort must have
    // changed often. With one chance in twelve, 700 steps give about 58 clicks.
    EXPECT_GT(shown.GetItemCount(), 100);
    EXPECT_GT(sortChanges, 20);
}

}  // namespace

}  // namespace act_log_order_test
