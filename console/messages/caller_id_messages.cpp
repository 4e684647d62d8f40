/*
 * Decodes caller identification, call detection and telephone dialling reports, and passes them to
 * the activity log, the channel display, the telephone records and the speed dial dialog. The two
 * caller reports have different layouts but fill the same record and end in ReportCaller, where
 * the log decides whether the channel shows the caller. Times come from the message when it
 * carries a usable one, otherwise from the PC's clock. The log and the speed dial dialog are
 * optional, so both are tested for null before use.
 */
#include "console/messages/caller_id_messages.h"

#include "console/messages/enable_disable_data.h"
#include "console/messages/message_text.h"
#include "console/messages/pc_clock.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kChannels = 128;
constexpr int kUpdateLineCallerId = 5;
constexpr int kUpdateLineDigits = 8;
constexpr std::size_t kMostDigits = 32;
// Call types whose report carries a number (and may carry its own time).
constexpr bool CarriesNumber(int callType)
{
    return callType == 4 || callType == 5 || (callType >= 10 && callType <= 14);
}

ConsoleShellService& Shell()
{
    return ConsoleServices::Shell();
}

// The PC's local time, or nothing when it cannot be read.
ActivityLogTime LocalTime()
{
    platform::LocalTime now;
    ActivityLogTime time;
    if (CurrentPcClock().Read(now))
        time = {now.year, now.month, now.day, now.hour, now.minute, now.second};
    return time;
}

// A time the message gives: months and days count from 0 on the link.
bool MessageTime(int yearFrom2000, int month, int day, int hour, int minute, int second, ActivityLogTime& time)
{
    // The given time is left unchanged on failure, so a caller can fill in another. Year 24, month
    // 0, day 14 becomes 15 January 2024.
    if (hour >= 24 || minute >= 60 || second >= 60 || month > 11 || day > 30)
        return false;
    time = {2000 + yearFrom2000, month + 1, day + 1, hour, minute, second};
    return true;
}

// The activity log takes the report; a caller it wants shown goes to the channel.
void ReportCaller(const CallerIdDetectRecord& record, const ActivityLogTime& time)
{
    ActivityLogService* activityLog = ConsoleServices::CallerId().ActivityLog();
    // The log is asked first, and its answer decides on the display; without a log nothing is
    // shown.
    if (activityLog && activityLog->OnCallerIDDetect(record, time))
        Shell().ShowChannelCallerID(record);
}

}  // namespace

void ZurPcCallerId::Process()
{
    if (Size() < 1)
        return;
    if (auto* line = static_cast<TelephoneObjectDbase*>(FindResourceRecord(KIND_TELEPHONE, Byte(0))))
        line->m_callerIdText = LinkText(Payload(), 1, Size() - 1);
    Shell().UpdatePageObjects(Byte(0), KIND_TELEPHONE, kUpdateLineCallerId, -1);
}

void ZurPcActLogCallDetect::Process()
{
    if (Size() < 2 || Byte(0) >= kChannels || !Shell().MainWindow())
        return;
    const int channel = Byte(0);
    const int event = Byte(1);
    const ActivityLogTime time = LocalTime();
    // A channel not enabled for this console is neither logged nor shown, and a missing table
    // counts as not enabled.
    if (!pEnableDisableData_G || !pEnableDisableData_G->IsChannelEnabled(CMiscVariables::m_iConsoleId, channel))
        return;
    // Handed to the log and then to the shell, so the log has to come first; it stays false when
    // there is no log.
    bool stopped = false;
    if (ActivityLogService* activityLog = ConsoleServices::CallerId().ActivityLog())
        activityLog->OnCallDetect(channel, event, time, stopped);
    // Events other than 0 and 1 reach the log but leave the display alone.
    if (event == 0)
        Shell().ClearCallOnChannel(channel);
    else if (event == 1)
        Shell().ShowCallOnChannel(channel, std::string(), std::string(), stopped);
}

void ZurPcActLogCallerIDDetect::Process()
{
    if (Size() < 9 || !Shell().MainWindow())
        return;
    CallerIdDetectRecord record;
    record.channel = Byte(0);
    // The top bit is the flag for a time in the message, not part of the type: 0x8A is call type
    // 10 with a time.
    record.callType = Byte(1) & 0x7F;
    record.value = Byte(2);
    // Two values share this byte: 0x52 gives type 5 and qualifier 2.
    record.unitIdType = Byte(3) >> 4;
    record.qualifier = Byte(3) & 0x0F;
    const std::uint32_t unitId = static_cast<std::uint32_t>(Byte(4) << 24 | Byte(5) << 16 | Byte(6) << 8 | Byte(7));
    // The number is copied as an integer, so its bytes lie in the machine's own order; on a
    // little-endian PC Byte(7) comes first.
    std::memcpy(record.unitId.data(), &unitId, sizeof unitId);
    record.secondCode = Byte(8);
    if (record.channel >= kChannels || record.callType > 27 || record.unitIdType > 11 || record.qualifier > 8)
        return;
    const bool numbered = CarriesNumber(record.callType);
    if (numbered) {
        // The number lies in bytes 9 and 10, beyond the nine bytes every report must have.
        if (Size() < 11)
            return;
        record.number = static_cast<std::uint16_t>(Byte(9) << 8 | Byte(10));
    }
    ActivityLogTime time;
    // The time fills bytes 11 to 16, hour first and date last. A message flagged but too short
    // gets the PC's time, while one with a time out of range is dropped.
    if (numbered && (Byte(1) & 0x80) && Size() >= 17) {
        if (!MessageTime(Byte(14), Byte(15), Byte(16), Byte(11), Byte(12), Byte(13), time))
            return;
        record.timeGiven = 1;
    } else {
        time = LocalTime();
    }
    ReportCaller(record, time);
}

void ZurPcActivityLogMsg::Process()
{
    const int subType = m_data[0];
    if (subType > 1 || m_data[1] != 0 || m_data[2] >= kChannels || !Shell().MainWindow())
        return;
    CallerIdDetectRecord record;
    record.channel = m_data[2];
    record.callType = m_data[3];
    std::copy(m_data.begin() + 11, m_data.begin() + 23, record.unitId.begin());
    record.unitIdExtension = m_data[23];
    // Types 12 and 13 lie outside the 0 to 11 that ZurPcActLogCallerIDDetect accepts from the
    // link.
    record.unitIdType = m_data[24] != 0 ? 12 : 13;
    record.code = m_data[25];
    if (subType == 1)
        record.number = static_cast<std::uint16_t>(m_data[26] << 8 | m_data[27]);
    // Byte 10 sets at most one of the two flags: 1 the first, 2 the second, other values neither.
    record.timeGiven = m_data[10] == 1 ? 1 : 0;
    record.secondFlag = m_data[10] == 2 ? 1 : 0;
    ActivityLogTime time;
    // Unlike in ZurPcActLogCallerIDDetect, a time out of range does not lose the report.
    if (!MessageTime(m_data[4], m_data[5], m_data[6], m_data[7], m_data[8], m_data[9], time))
        time = LocalTime();
    ReportCaller(record, time);
    // The same call is also reported with call type 14.
    if (subType == 1 && record.callType == 40) {
        record.callType = 14;
        ReportCaller(record, time);
    }
}

void ZurPcSpeedDialMsg::Process()
{
    if (Size() < 2)
        return;
    switch (Byte(0)) {
    case 0: {
        static constexpr unsigned kResults[] = {280, 285, 293, 297, 298, 300, 302};
        SpeedDialDialogService* speedDial = ConsoleServices::Paging().SpeedDial();
        if (!speedDial)
            return;
        // Dialling ends with any result, even one outside the table that has no text to show.
        speedDial->SetDialling(false);
        // The result byte indexes the table, so 2 shows 293 and 7 or more shows nothing.
        if (Byte(1) < std::size(kResults))
            speedDial->ShowResult(kResults[Byte(1)]);
        return;
    }
    case 1: {
        // Two leading bytes and a name of 16.
        if (Size() < 18)
            return;
        std::string name = LinkText(Payload(), 2, 16);
        TrimTrailingSpace(name);
        SysResDb_G.SetLinePool(Byte(1), name, 1);
        return;
    }
    default:
        return;
    }
}

void ZurPcPhoneDialedDigits::Process()
{
    if (Size() < 1)
        return;
    auto* line = static_cast<TelephoneObjectDbase*>(SysResDb_G.FindRecord(KIND_TELEPHONE, Byte(0)));
    if (!line)
        return;
    // The digits end at a zero byte, at the end of the message or after 32, whichever comes first.
    // For 9, 1, 1 and a zero, end stops at 4 and the length is 3.
    std::size_t end = 1;
    while (end < Size() && Byte(end) != 0 && end - 1 < kMostDigits)
        ++end;
    line->m_dialledDigits = LinkText(Payload(), 1, end - 1);
    Shell().UpdatePageObjects(Byte(0), KIND_TELEPHONE, kUpdateLineDigits, -1);
    SpeedDialDialogService* speedDial = ConsoleServices::Paging().SpeedDial();
    if (speedDial && speedDial->IsVisible())
        speedDial->RefreshLineKeypadName();
}
