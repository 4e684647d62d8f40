/*
 * Matches call-on and call-off notices, caller ID reports and time-outs to the entries of an
 * activity log, and carries each change into the list rows and the day file through m_rows. New
 * entries go to the front of m_pending, so a search from the front finds a channel's newest entry,
 * and that entry decides whether a report completes a call, closes it or starts another. An entry
 * is open until CloseEntry marks it and queues its file record; the lead and trail timers, one of
 * each per channel, bound the wait for IDs still to come. Rows are found again by channel and
 * serial text, so these must stay unchanged while an entry lives. Emergencies are also kept in the
 * channel's own history, from which RestoreChannelEntries can replay them.
 */
#include "console/callerid/act_log_matcher.h"

#include "console/callerid/act_log_rules.h"
#include "console/callerid/act_log_texts.h"
#include "console/callerid/callerid_strings.h"
#include "console/messages/enable_disable_data.h"
#include "console/resources/channel_object_dbase.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

bool IsOneOf(int value, std::initializer_list<int> values)
{
    for (const int v : values)
        if (v == value)
            return true;
    return false;
}

// The call type is kept as text. An entry made by a call-on has none until its caller ID report
// comes; empty text gives 0, which is in none of the type lists used here.
int CallTypeOf(const ActLogCallInfo& entry)
{
    return std::atoi(entry.m_callType.c_str());
}

// The types whose report adds a row to the emergency list. Types 4, 11 and 14 are absent because
// they normally change the row of an earlier emergency instead of adding one.
bool IsEmergencyListType(int callType)
{
    return IsOneOf(callType, {5, 10, 12, 13, 38, 39, 40});
}

// Takes the first four bytes in the machine's byte order; memcpy avoids reading the byte array
// through a pointer of another type.
std::int32_t UnitIdOf(const CallerIdDetectRecord& record)
{
    std::int32_t id;
    std::memcpy(&id, record.unitId.data(), sizeof id);
    return id;
}

// Reads the first twelve bytes of the record's unit ID as three words. RestoreChannelEntries fills
// the same bytes from its history in this layout, so the two must change together.
void CopyIdentity(ActLogCallInfo& entry, const CallerIdDetectRecord& record)
{
    std::int32_t words[3];
    std::memcpy(words, record.unitId.data(), sizeof words);
    entry.m_unitId = static_cast<std::uint32_t>(words[0]);
    entry.m_identity2 = words[1];
    entry.m_identity3 = words[2];
    entry.m_identitySource = record.unitIdExtension;
}

std::string QualifierOf(const CallerIdDetectRecord& record)
{
    std::string text;
    BuildQualifierText(record, text);
    return text;
}

// Both 0 and 0xFFFF mean that the channel has no time-out: a call that ends without a caller ID is
// then closed at once, unless PTT IDs are awaited.
bool IsValidTimeout(unsigned timeout)
{
    return timeout != 0 && timeout != 0xFFFF;
}

// A conventional digital channel whose unit IDs come in format 4 or 5: its PTT IDs are awaited.
bool AwaitsPttIds(const ChannelObjectDbase& channel)
{
    const auto& site = channel.CurrentInterface();
    return site.m_interfaceType == INTERFACE_CONVENTIONAL_DIGITAL && (site.m_unitIdFormat == 4 || site.m_unitIdFormat == 5);
}

// Days since 1601-01-01 of a civil date.
std::int64_t DaysSince1601(int year, int month, int day)
{
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end. For 1970-01-01: y is 1969, era 4, yoe 369, m 10, doy 306 and
    // doe 135080, so fromEpoch is 584388 + 135080 - 719468 = 0 and the result is 134774.
    const int y = month <= 2 ? year - 1 : year;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int m = month + (month > 2 ? -3 : 9);
    const int doy = (153 * m + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t fromEpoch = static_cast<std::int64_t>(era) * 146097 + doe - 719468;  // days since 1970
    return fromEpoch + 134774;  // 1601-01-01 .. 1970-01-01
}

// Counts whole seconds only, in units of 100 ns, so two times within the same second compare as
// equal.
std::int64_t HundredNanoseconds(const ActivityLogTime& time)
{
    const std::int64_t seconds = DaysSince1601(time.year, time.month, time.day) * 86400 + time.hour * 3600 +
                                 time.minute * 60 + time.second;
    return seconds * 10'000'000;
}

}  // namespace

// --- Common terms

bool ActLogMatcher::IsEnabled(int channel) const
{
    return pEnableDisableData_G && pEnableDisableData_G->IsChannelEnabled(CMiscVariables::m_iConsoleId, channel);
}

void ActLogMatcher::Trace(const std::string& event, const std::string& a, const std::string& b) const
{
    if (ActivityLogTrace_G)
        ConsoleServices::Shell().WriteEvent(event, a + "-" + b);
}

// A timer's id is its base plus the channel, so a channel has one timer of each kind, shared by
// its entries. A timer left running for an old entry would act on the newer one.
void ActLogMatcher::KillTimer(unsigned base, int channel)
{
    ConsoleServices::Shell().KillTimer(base + static_cast<unsigned>(channel));
}

// Gives the end of m_pending when the channel has no entry; callers must test for that before they
// use the result.
ActLogMatcher::Node ActLogMatcher::LatestEntry(int channel)
{
    const std::string key = std::to_string(channel);
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
        if (it->m_channelIndex == key)
            return it;
    return m_pending.end();
}

ActLogMatcher::Node ActLogMatcher::FirstWithSerial(int channel)
{
    const std::string key = std::to_string(channel);
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
        if (it->m_channelIndex == key && !it->m_serial.empty())
            return it;
    return m_pending.end();
}

// The entry must have a time off. The comparison is strict and in whole seconds: with ms 2000 and
// a time off of 10:00:05, a time of 10:00:07 is still within the gap and 10:00:08 is past it.
bool ActLogMatcher::IsGapElapsed(unsigned ms, const ActivityLogTime& time, const ActLogCallInfo& entry)
{
    return HundredNanoseconds(entry.m_timeOff) + static_cast<std::int64_t>(ms) * 10'000 < HundredNanoseconds(time);
}

// The first of each pair goes to the low half: year 2024 (0x7E8) and month 5 give 0x000507E8. The
// day of week and the milliseconds are written as 0.
std::array<std::uint32_t, 4> ActLogMatcher::PackTime(const ActivityLogTime& time)
{
    // The words of a SYSTEMTIME: year, month, day of week (unused), day, hour, minute, second, ms.
    const auto pair = [](int low, int high) {
        return static_cast<std::uint32_t>(low & 0xFFFF) | (static_cast<std::uint32_t>(high & 0xFFFF) << 16);
    };
    return {pair(time.year, time.month), pair(0, time.day), pair(time.hour, time.minute), pair(time.second, 0)};
}

// The reverse of PackTime: the low half of the second word, the day of week, is skipped, and so is
// the high half of the last, the milliseconds.
ActivityLogTime ActLogMatcher::UnpackTime(const std::array<std::uint32_t, 4>& stamp)
{
    const auto low = [](std::uint32_t word) { return static_cast<int>(word & 0xFFFF); };
    const auto high = [](std::uint32_t word) { return static_cast<int>(word >> 16); };
    return {low(stamp[0]), high(stamp[0]), high(stamp[1]), low(stamp[2]), high(stamp[2]), low(stamp[3])};
}

// --- Entry operations

std::uint16_t ActLogMatcher::NextSerialNumber()
{
    // Until the counter has reached 0xFFFF each number is new, so no search is needed. The call
    // that finds 0xFFFE still returns 0xFFFF and sets m_wrapped; calls after it search for a free
    // number.
    if (!m_wrapped) {
        if (m_serial == 0xFFFE)
            m_wrapped = true;
        return ++m_serial;
    }
    // The serials on show are marked once, so each candidate below costs one lookup. Empty texts
    // are left out because strtol turns them into 0, which would mark 0 as taken.
    std::vector<bool> isShown(0x10000, false);
    for (const std::string& text : m_rows.ShownSerials()) {
        const long value = std::strtol(text.c_str(), nullptr, 10);
        if (!text.empty() && value >= 0 && value <= 0xFFFF)
            isShown[static_cast<std::size_t>(value)] = true;
    }
    const std::uint16_t start = m_serial;
    // Every value shown: the counter's next value all the same, rather than searching for ever.
    for (unsigned step = 1; step <= 0x10000; ++step) {
        // The cast wraps the sum to 16 bits: after 0xFFFF the first candidate is 0. The 0x10000
        // steps try each value once, the last of them being start itself.
        const auto candidate = static_cast<std::uint16_t>(start + step);
        if (!isShown[candidate]) {
            m_serial = candidate;
            return m_serial;
        }
    }
    m_serial = static_cast<std::uint16_t>(start + 1);
    return m_serial;
}

// Makes a new entry from a report when no open entry can take it. Callers close the channel's
// previous open entry first, since later reports and time-outs look at the newest one.
void ActLogMatcher::AddEntry(const CallerIdDetectRecord& record, const ActivityLogTime& time, bool pttId)
{
    const ChannelObjectDbase* channel = act_log::FindChannelRecord(record.channel);
    if (!channel)
        return;
    const int callType = record.callType;
    ActLogCallInfo entry;
    entry.m_serial = std::to_string(NextSerialNumber());
    entry.m_callerId = BuildCallerIDText(record);
    entry.m_type = BuildCallTypeText(record);
    entry.m_qualifier = QualifierOf(record);
    entry.m_initialType = entry.m_type;
    entry.m_channelName = channel->GetName();
    CopyIdentity(entry, record);
    entry.m_timeOn = time;
    entry.m_callType = std::to_string(callType);
    entry.m_emergencyNumber = std::to_string(record.number);
    entry.m_channelIndex = std::to_string(record.channel);
    // The value tells leading from trailing only for a report the caller has found to carry a PTT
    // ID; in others 1 and 2 must not set these marks.
    if (pttId) {
        entry.m_leadingId = record.value == 1;
        entry.m_trailingId = record.value == 2;
    }
    entry.m_selected = channel->m_selected == 1;
    m_pending.push_front(entry);
    ActLogCallInfo& node = m_pending.front();

    m_rows.InsertEntryRow(act_log::kAllCalls, node);
    if (IsEmergencyListType(callType)) {
        m_rows.InsertEntryRow(act_log::kEmergency, node);
        UpdateEmergencyHistory(record, time);
    }
    // The selection is taken from the channel when the entry is made, and later updates and
    // deletions pick the list by the entry's m_selected, not by the channel's present state.
    m_rows.InsertEntryRow(node.m_selected ? act_log::kSelect : act_log::kUnselect, node);
    // These types have no call end to wait for, so the time on serves as the time off. It is set
    // before CloseEntry because the file record is copied there.
    if (IsOneOf(callType, {28, 30, 31, 33, 34, 35, 36, 37, 38, 40})) {
        node.m_timeOff = node.m_timeOn;
        m_rows.UpdateTimeOffRows(node);
        CloseEntry(node);
    } else if (IsOneOf(callType, {3, 5, 10, 15, 16})) {
        // These types are closed at once but without a time off; a later call-off can still fill
        // it in, as OnCallDetect looks for a missing time off and not for an open entry.
        CloseEntry(node);
    }
    // Trimming may erase the entry just added when the older ones are all of kinds it keeps, so
    // node must not be used from here on.
    TrimEntries();
    m_rows.Resort(ActLogRows::kResortUnlessDefault);
}

// Completes an entry that came from a call-on. The caller passes either a changed copy, which is
// written back to the entry of the same channel and serial, or the entry in m_pending itself, for
// which the write changes nothing.
void ActLogMatcher::UpdateEntry(const CallerIdDetectRecord& record, const ActivityLogTime& time, const ActLogCallInfo& entry)
{
    for (ActLogCallInfo& node : m_pending) {
        if (node.m_channelIndex == entry.m_channelIndex && node.m_serial == entry.m_serial) {
            node = entry;
            break;
        }
    }
    const int callType = CallTypeOf(entry);
    m_rows.UpdateIdentityRow(act_log::kAllCalls, entry);
    if (IsEmergencyListType(callType)) {
        // A call-on makes no row in the emergency list, so an entry that turns out to be an
        // emergency gets its first one here.
        m_rows.InsertEntryRow(act_log::kEmergency, entry);
        UpdateEmergencyHistory(record, time);
    } else if (callType == 41) {
        m_rows.UpdateIdentityRow(act_log::kEmergency, entry);
    }
    m_rows.UpdateIdentityRow(entry.m_selected ? act_log::kSelect : act_log::kUnselect, entry);
    m_rows.Resort(ActLogRows::kResortByCallerIdOrType);
    m_rows.RefreshDetail();
}

// Marks the entry closed, even when no file is being written, and queues its file record. It does
// not look at m_closed itself: callers must pass only open entries, or the file gets the same call
// twice.
void ActLogMatcher::CloseEntry(ActLogCallInfo& entry)
{
    entry.m_closed = 1;
    if (!m_rows.IsFileWriting())
        return;
    ActLogCallInfo copy = entry;
    // An acknowledgement or clearing has replaced the entry's type by now and was queued as a
    // record of its own, so the call's record goes out with the type it came in with.
    if (IsOneOf(CallTypeOf(entry), {4, 11, 14}))
        copy.m_type = entry.m_initialType;
    m_rows.QueueForFile(copy);
    // When only one of the two PTT IDs came, a second record follows, equal to the first but for
    // its type text, to note that the pair is incomplete.
    if (entry.m_leadingId && !entry.m_trailingId) {
        copy.m_type = CallerIdText(132);
        m_rows.QueueForFile(copy);
    } else if (entry.m_trailingId && !entry.m_leadingId) {
        copy.m_type = CallerIdText(133);
        m_rows.QueueForFile(copy);
    }
}

// Brings m_pending back to kMostPending entries by removing the oldest that may go. Types 4, 5,
// 10, 11, 12 and 13 are passed over, however old, so a recent plain call can go before an old
// emergency.
void ActLogMatcher::TrimEntries()
{
    while (m_pending.size() > kMostPending) {
        auto oldest = m_pending.end();
        for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it) {
            if (!IsOneOf(CallTypeOf(*it), {4, 5, 10, 11, 12, 13})) {
                // A reverse iterator's base() is one element further on, so the step by std::next
                // is needed to get the forward iterator of this same entry.
                oldest = std::next(it).base();
                break;
            }
        }
        // With nothing but kept types left, the list stays over its limit and a status message is
        // shown; returning also keeps the loop from running for ever.
        if (oldest == m_pending.end()) {
            ConsoleServices::Shell().ShowStatusMessage(CallerIdText(605), false);
            return;
        }
        if (!oldest->m_closed && m_rows.IsFileWriting())
            m_rows.QueueForFile(*oldest);
        // The copy is needed because erase destroys the entry, whose channel, serial and selection
        // still have to address its rows.
        const ActLogCallInfo removed = *oldest;
        m_pending.erase(oldest);
        m_rows.DeleteEntryRow(act_log::kAllCalls, removed.m_channelIndex, removed.m_serial);
        m_rows.DeleteEntryRow(removed.m_selected ? act_log::kSelect : act_log::kUnselect, removed.m_channelIndex,
                              removed.m_serial);
    }
}

// Keeps the channel's emergency history in step with the reports. A report with its own time stamp
// or of type 5, 12 or 38 adds an entry, 4 and 11 change the call type of the entry with the same
// number and unit ID, and 14 removes it. Other types leave the history alone.
void ActLogMatcher::UpdateEmergencyHistory(const CallerIdDetectRecord& record, const ActivityLogTime& time)
{
    ChannelObjectDbase* channel = act_log::FindChannelRecord(record.channel);
    if (!channel)
        return;
    const int callType = record.callType;
    if (record.timeGiven || IsOneOf(callType, {5, 12, 38})) {
        channel->AddEmergencyEntry(record, PackTime(time));
        return;
    }
    if (!IsOneOf(callType, {4, 11, 14}))
        return;
    auto& history = channel->m_emergencyEntries;
    for (std::size_t i = 0; i < history.size(); ++i) {
        if (history[i].m_sequence != record.number || !channel->EmergencyEntryMatches(static_cast<int>(i), UnitIdOf(record)))
            continue;
        if (callType == 14)
            history.erase(history.begin() + static_cast<std::ptrdiff_t>(i));
        else
            history[i].m_callType = record.callType;
        // Only the first match is changed, and leaving here means that the loop does not go on
        // with an index shifted by the erase.
        return;
    }
}

// --- Call reports

void ActLogMatcher::OnCallDetect(int channel, int on, const ActivityLogTime& time, bool& bound)
{
    ChannelObjectDbase* record = act_log::FindChannelRecord(channel);
    if (!record || !act_log::IsChannelControllable(channel))
        return;
    const std::string& name = record->GetName();
    const unsigned timeout = record->CurrentInterface().m_callerIdTimeout;
    const bool awaitsPttIds = AwaitsPttIds(*record);

    if (on) {
        Trace("Call ON", name, "");
        bool insertNew = true;
        const Node latest = LatestEntry(channel);
        if (latest != m_pending.end()) {
            // The first call-on after an entry's start ends its lead phase. If a leading ID had
            // opened the entry and no trailing one has come, this is the call that ID announced:
            // the entry is kept and bound tells the caller so. In other cases bound is left as it
            // was.
            if (!latest->m_closed && !latest->m_leadPhaseOver) {
                latest->m_leadPhaseOver = 1;
                if (latest->m_leadingId && !latest->m_trailingId) {
                    KillTimer(kLeadTimerBase, channel);
                    insertNew = false;
                    bound = true;
                }
            }
            // Within the time-out of the previous call's end the call goes on.
            if (IsValidTimeout(timeout) && latest->HasTimeOff() && !IsGapElapsed(timeout, time, *latest))
                return;
            if (!insertNew)
                return;
        }
        Trace("Insert Call", name, "");
        if (latest != m_pending.end() && !latest->m_closed) {
            Trace("Close Opened Call", name, "");
            // The trail timer must stop before the new entry is put in front: OnTrailTimeout
            // closes the channel's newest open entry, which would then be the new call.
            if (awaitsPttIds || IsValidTimeout(timeout))
                KillTimer(kTrailTimerBase, channel);
            CloseEntry(*latest);
        }
        ActLogCallInfo entry;
        entry.m_serial = std::to_string(NextSerialNumber());
        entry.m_channelName = name;
        entry.m_channelIndex = std::to_string(channel);
        entry.m_timeOn = time;
        // Marks an entry begun by a call-on, for which a call-off is expected. OnCallerIDDetect
        // uses it to leave such an entry open when its trailing ID comes before the call's end.
        entry.m_callDetect = 1;
        entry.m_selected = record->m_selected == 1;
        m_pending.push_front(entry);
        m_rows.InsertCallOnRow(act_log::kAllCalls, entry);
        m_rows.InsertCallOnRow(entry.m_selected ? act_log::kSelect : act_log::kUnselect, entry);
        TrimEntries();
        m_rows.Resort(ActLogRows::kResortUnlessDefault);
        return;
    }

    Trace("Call OFF", name, "");
    // Takes the newest entry that has a serial but no time off, which need not be the channel's
    // latest entry.
    const std::string key = std::to_string(channel);
    auto it = m_pending.begin();
    while (it != m_pending.end() && !(it->m_channelIndex == key && !it->HasTimeOff() && !it->m_serial.empty()))
        ++it;
    if (it == m_pending.end())
        return;
    // Set before any CloseEntry below, so that the file record carries it. An entry closed
    // earlier, such as one of type 5, gets its time off too but is not queued again.
    it->m_timeOff = time;
    if (!it->m_closed) {
        // No caller ID has come yet, so the entry stays open for a late one: for kPttIdWaitMs
        // where a trailing ID may follow, otherwise for a little more than the channel's time-out.
        // With neither to wait for, it is closed now.
        if (it->m_callerId.empty()) {
            Trace("No TimeOff No CallerID", name, "");
            if (awaitsPttIds) {
                if (it->m_trailingId)
                    CloseEntry(*it);
                else
                    record->RestartTimer(kTrailTimerBase, kPttIdWaitMs);
            } else if (IsValidTimeout(timeout)) {
                record->RestartTimer(kTrailTimerBase, timeout + kTrailExtraMs);
            } else {
                CloseEntry(*it);
            }
        } else {
            Trace("With CallerID No TimeOff", name, "");
            // With the caller known, only a leading ID without its trailing one is worth waiting
            // for.
            if (awaitsPttIds && it->m_leadingId && !it->m_trailingId)
                record->RestartTimer(kTrailTimerBase, kPttIdWaitMs);
            else
                CloseEntry(*it);
        }
    }
    m_rows.UpdateTimeOffRows(*it);
    m_rows.Resort(ActLogRows::kResortByTimeOff);
}

// Gives the channel's newest entry with a serial if it is still open, otherwise null, so a timer
// that fires after its entry was closed does nothing. The pointer is into m_pending and holds only
// while the entry stays there.
ActLogCallInfo* ActLogMatcher::OpenEntryAtTimeout(int channel, const char* event)
{
    const ChannelObjectDbase* record = act_log::FindChannelRecord(channel);
    if (!record || !act_log::IsChannelControllable(channel) || !IsEnabled(channel))
        return nullptr;
    const Node entry = FirstWithSerial(channel);
    if (entry == m_pending.end() || entry->m_closed)
        return nullptr;
    Trace(event, record->GetName(), "");
    return &*entry;
}

// The entry stays open; only the tie to the next call-on ends. A call-on after this no longer
// counts as the call announced by the leading ID.
void ActLogMatcher::OnLeadTimeout(int channel)
{
    if (ActLogCallInfo* entry = OpenEntryAtTimeout(channel, "Lead TO"))
        entry->m_leadPhaseOver = 1;
}

// The awaited ID did not come in time, so the entry is closed with what it has and goes to the
// file.
void ActLogMatcher::OnTrailTimeout(int channel)
{
    if (ActLogCallInfo* entry = OpenEntryAtTimeout(channel, "Trail TO"))
        CloseEntry(*entry);
}

// --- Caller's reports

void ActLogMatcher::QueueStatusCopy(const ActLogCallInfo& entry, const std::string& type, const std::string& qualifier,
                                    const ActivityLogTime& time)
{
    // Builds a file record of its own for a change of an emergency's state: caller and number come
    // from the entry, while type, qualifier and time are those of the change. It takes the entry's
    // m_callType, so callers set that first.
    if (!m_rows.IsFileWriting())
        return;
    ActLogCallInfo copy;
    copy.m_channelName = entry.m_channelName;
    copy.m_channelIndex = entry.m_channelIndex;
    copy.m_callerId = entry.m_callerId;
    copy.m_type = type;
    copy.m_initialType = type;
    copy.m_qualifier = qualifier;
    copy.m_serial = entry.m_serial;
    copy.m_callType = entry.m_callType;
    copy.m_emergencyNumber = entry.m_emergencyNumber;
    copy.m_unitId = entry.m_unitId;
    copy.m_identity2 = entry.m_identity2;
    copy.m_identity3 = entry.m_identity3;
    copy.m_identitySource = entry.m_identitySource;
    copy.m_timeOn = time;
    copy.m_closed = 1;
    m_rows.QueueForFile(copy);
}

// Sorts a report by kind: stamped or replayed ones, acknowledgements, clearings and cancellations
// are finished in their own branches, and the rest are matched against the channel's newest entry.
// Returns false for some call types and for a trailing ID that only repeats the leading one, true
// otherwise, also for an unknown channel.
bool ActLogMatcher::OnCallerIDDetect(const CallerIdDetectRecord& record, const ActivityLogTime& time)
{
    bool show = true;
    ChannelObjectDbase* channel = act_log::FindChannelRecord(record.channel);
    if (!channel)
        return true;
    const int index = record.channel;
    const bool usable = act_log::IsChannelControllable(index) && IsEnabled(index);
    const std::string key = std::to_string(index);
    const int callType = record.callType;
    const std::string& name = channel->GetName();
    const unsigned timeout = channel->CurrentInterface().m_callerIdTimeout;
    const std::string number = std::to_string(record.number);
    const auto ownList = [](const ActLogCallInfo& e) { return e.m_selected ? act_log::kSelect : act_log::kUnselect; };

    // A report with its own time stamp, or one replayed from the history.
    if (record.timeGiven)
        UpdateEmergencyHistory(record, time);
    // A replay has secondFlag set and timeGiven 0, so it passes the history update above;
    // otherwise entries read from the history would be put into it again. Entries made here are
    // closed at once, as no call-off is awaited for them.
    if (record.timeGiven || record.secondFlag) {
        if (usable && IsOneOf(callType, {4, 5, 11, 12, 38, 39, 40})) {
            ActLogCallInfo entry;
            entry.m_serial = std::to_string(NextSerialNumber());
            entry.m_callerId = BuildCallerIDText(record);
            entry.m_type = BuildCallTypeText(record);
            entry.m_qualifier = QualifierOf(record);
            entry.m_initialType = entry.m_type;
            entry.m_channelName = name;
            CopyIdentity(entry, record);
            entry.m_timeOn = time;
            entry.m_emergencyNumber = number;
            entry.m_callType = std::to_string(callType);
            entry.m_channelIndex = key;
            m_pending.push_front(entry);
            CloseEntry(m_pending.front());
            m_rows.InsertEntryRow(act_log::kAllCalls, m_pending.front());
            m_rows.InsertEntryRow(act_log::kEmergency, m_pending.front());
            m_rows.InsertEntryRow(act_log::kUnselect, m_pending.front());
            TrimEntries();
            m_rows.Resort(ActLogRows::kResortUnlessDefault);
        }
        return true;
    }

    // The acknowledgement of an emergency.
    if (callType == 4 || callType == 11) {
        UpdateEmergencyHistory(record, time);
        if (!usable)
            return true;
        // The newest entry with this number that is still unacknowledged takes the new state, and
        // the search ends there. Its m_initialType is left alone, so that CloseEntry can still
        // write the type it came in with.
        for (ActLogCallInfo& entry : m_pending) {
            if (entry.m_channelIndex != key || entry.m_serial.empty() || entry.m_emergencyNumber != number ||
                !IsOneOf(CallTypeOf(entry), {5, 12, 38}))
                continue;
            entry.m_type = BuildCallTypeText(record);
            entry.m_callType = std::to_string(callType);
            QueueStatusCopy(entry, entry.m_type, QualifierOf(record), time);
            m_rows.UpdateTypeRow(act_log::kAllCalls, entry);
            m_rows.UpdateTypeRow(act_log::kEmergency, entry);
            m_rows.UpdateTypeRow(ownList(entry), entry);
            m_rows.Resort(ActLogRows::kResortByType);
            m_rows.RefreshDetail();
            break;
        }
        return true;
    }

    // The clearing of an emergency, or the withdrawal of its acknowledgement.
    if (callType == 14) {
        UpdateEmergencyHistory(record, time);
        if (!usable)
            return true;
        auto found = m_pending.begin();
        while (found != m_pending.end() &&
               !(found->m_channelIndex == key && found->m_emergencyNumber == number &&
                 IsOneOf(CallTypeOf(*found), {4, 5, 11, 12, 38, 39, 40})))
            ++found;
        if (found == m_pending.end())
            return true;
        ActLogCallInfo shown = *found;
        const int entryType = CallTypeOf(*found);
        // A value other than 0 withdraws an acknowledgement: in the copy given to the rows, type 4
        // becomes 10, and 11 and 12 become 13. In the other case the entry itself becomes type 14
        // and the change is queued for the file.
        if (record.value != 0 && IsOneOf(entryType, {4, 11, 12})) {
            shown.m_callType = entryType == 4 ? "10" : "13";
        } else if (!found->m_serial.empty()) {
            found->m_type = BuildCallTypeText(record);
            found->m_callType = "14";
            shown = *found;
            QueueStatusCopy(*found, found->m_type, QualifierOf(record), time);
        }
        m_rows.UpdateTypeRow(act_log::kAllCalls, shown);
        m_rows.UpdateTypeRow(act_log::kEmergency, shown);
        m_rows.UpdateTypeRow(ownList(shown), shown);
        // Value 0 clears the emergency. Several entries may carry its number, so the emergency
        // list loses all its rows for it, while the pending entries and the rows in the other
        // three lists stay and take the cleared type.
        if (record.value == 0) {
            m_rows.DeleteEmergencyRows(act_log::kEmergency, key, number);
            for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it) {
                if (it->m_channelIndex == key && it->m_emergencyNumber == number) {
                    it->m_type = shown.m_type;
                    it->m_callType = shown.m_callType;
                }
            }
            for (const int list : {act_log::kAllCalls, act_log::kSelect, act_log::kUnselect})
                m_rows.SetEmergencyRowsType(list, key, number, shown.m_type, shown.m_callType);
        }
        m_rows.RefreshDetail();
        TrimEntries();
        m_rows.Resort(ActLogRows::kResortByType);
        return true;
    }

    // An emergency's cancellation: the day file only.
    if (callType == 27) {
        // No entry or row is touched: the record is built from the report alone, without a serial.
        if (m_rows.IsFileWriting()) {
            ActLogCallInfo copy;
            copy.m_channelName = name;
            copy.m_channelIndex = key;
            copy.m_callerId = BuildCallerIDText(record);
            copy.m_type = BuildCallTypeText(record);
            copy.m_initialType = copy.m_type;
            copy.m_qualifier = QualifierOf(record);
            CopyIdentity(copy, record);
            copy.m_callType = std::to_string(callType);
            copy.m_emergencyNumber = number;
            copy.m_timeOn = time;
            copy.m_closed = 1;
            m_rows.QueueForFile(copy);
        }
        return true;
    }

    const std::string callerId = BuildCallerIDText(record);
    if (IsOneOf(callType, {29, 30, 33, 35, 37, 39, 40}))
        show = false;
    bool pttId = false;
    bool trailingSameLeading = false;
    // Only for these types is the value read as a PTT ID mark: 1 leading, 2 trailing, 3 a trailing
    // ID equal to the leading one.
    if (IsOneOf(callType, {2, 12, 13})) {
        switch (record.value) {
        case 1: Trace("Leading", name, callerId); pttId = true; break;
        case 2: Trace("Trailing", name, callerId); pttId = true; break;
        case 3: Trace("Trailing Same Leading", name, callerId); trailingSameLeading = true; break;
        default: Trace("CallerID", name, callerId); break;
        }
    } else if (callType == 5 || callType == 10) {
        Trace("Alarm", name, callerId);
    }
    const bool leading = pttId && record.value == 1;
    const bool trailing = pttId && record.value == 2;

    // A channel that cannot be controlled or is not enabled gets no entry, but its emergencies
    // still enter the history, from which they can be replayed later.
    if (!usable) {
        if (((callType == 5 || callType == 12) && !trailingSameLeading) || IsOneOf(callType, {38, 39, 40}))
            UpdateEmergencyHistory(record, time);
        return show;
    }

    // From here the newest entry decides. With none, or a closed one, the report starts an entry;
    // an open one without a caller is completed or replaced; an open one with a caller is matched
    // as leading and trailing, or closed to make way for a new one.
    const Node latest = LatestEntry(index);
    if (latest == m_pending.end()) {
        if (trailingSameLeading)
            return show;
        Trace("First Call", name, callerId);
        if (leading)
            channel->RestartTimer(kLeadTimerBase, kPttIdWaitMs);
        AddEntry(record, time, pttId);
        return show;
    }

    if (trailingSameLeading) {
        show = false;
        // Without an open entry that has a leading ID of the same caller text, the report is
        // dropped.
        if (!latest->m_closed && latest->m_leadingId && latest->m_callerId == callerId) {
            Trace("Trailing Match Call", name, callerId);
            latest->m_trailingId = 1;
            KillTimer(kTrailTimerBase, index);
            KillTimer(kLeadTimerBase, index);
            // While a detected call is still running the entry is left open: both IDs are now
            // present, so the call-off will close it without a further wait.
            if (latest->HasTimeOff() || !latest->m_callDetect) {
                Trace("Close Call", name, callerId);
                CloseEntry(*latest);
            }
        }
        return show;
    }

    if (latest->m_closed) {
        Trace("New Call", name, callerId);
        if (record.value == 1)
            channel->RestartTimer(kLeadTimerBase, kPttIdWaitMs);
        AddEntry(record, time, pttId);
        return show;
    }

    // Completes the open entry with the report.
    const auto complete = [&](ActLogCallInfo& entry) {
        entry.m_callerId = callerId;
        // Type 41 keeps the type text the entry already has, though its call type number is still
        // stored below.
        if (callType != 41)
            entry.m_type = BuildCallTypeText(record);
        entry.m_qualifier = QualifierOf(record);
        entry.m_initialType = entry.m_type;
        CopyIdentity(entry, record);
        entry.m_callType = std::to_string(callType);
        entry.m_emergencyNumber = number;
        if (leading)
            entry.m_leadingId = 1;
        if (trailing)
            entry.m_trailingId = 1;
    };

    if (latest->m_callerId.empty()) {
        Trace("No CallerID", name, callerId);
        if (!latest->HasTimeOff()) {
            Trace("No TimeOff", name, callerId);
            // The call is still running, so the report names its caller. The copy keeps channel
            // and serial, by which UpdateEntry finds the entry to overwrite, and the entry stays
            // open for the call-off.
            ActLogCallInfo entry = *latest;
            complete(entry);
            UpdateEntry(record, time, entry);
            return show;
        }
        Trace("With TimeOff", name, callerId);
        bool closeOld = false;
        // The call has ended and waited for its ID. A trailing ID belongs to it and completes it;
        // a leading ID belongs to the next call, so the old entry is closed without a caller and a
        // new one begins. A plain ID counts for the ended call only within the channel's time-out.
        if (pttId) {
            if (trailing) {
                latest->m_trailingId = 1;
                KillTimer(kTrailTimerBase, index);
                // The entry is filled in before CloseEntry, which copies it for the file; the rows
                // follow with UpdateEntry.
                complete(*latest);
                CloseEntry(*latest);
                UpdateEntry(record, time, *latest);
            } else {
                KillTimer(kTrailTimerBase, index);
                channel->RestartTimer(kLeadTimerBase, kPttIdWaitMs);
                closeOld = true;
            }
        } else if (IsValidTimeout(timeout) && !IsGapElapsed(timeout, time, *latest)) {
            complete(*latest);
            CloseEntry(*latest);
            UpdateEntry(record, time, *latest);
        } else {
            closeOld = true;
        }
        if (closeOld) {
            Trace("Close Old Call", name, callerId);
            CloseEntry(*latest);
            AddEntry(record, time, pttId);
        }
        return show;
    }

    // A type 41 report that names the same caller during a running call brings nothing new.
    if (callType == 41 && latest->m_callerId == callerId && !latest->HasTimeOff())
        return show;
    Trace("With CallerID", name, callerId);
    bool addNew = true;
    if (trailing) {
        KillTimer(kTrailTimerBase, index);
        if (latest->m_leadingId && !latest->m_trailingId) {
            KillTimer(kLeadTimerBase, index);
            // The trailing ID of the same caller completes the pair, so no entry is added. From
            // another caller it leaves addNew set: the old entry is closed and the ID gets its
            // own.
            if (latest->m_callerId == callerId) {
                latest->m_trailingId = 1;
                addNew = false;
                show = false;
            }
        }
    } else if (leading && latest->m_leadingId && !latest->m_trailingId) {
        KillTimer(kTrailTimerBase, index);
        KillTimer(kLeadTimerBase, index);
    }
    // The entry is closed here unless its pair was just completed while its detected call is still
    // running; in that case the call-off closes it.
    if (!latest->m_serial.empty() && !(!addNew && !latest->HasTimeOff() && latest->m_callDetect)) {
        Trace("Closing Call", name, callerId);
        CloseEntry(*latest);
    }
    if (addNew)
        AddEntry(record, time, pttId);
    return show;
}

// --- Channels joining and leaving, logout

void ActLogMatcher::RemoveChannelEntries(int channel)
{
    const std::string key = std::to_string(channel);
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->m_channelIndex != key) {
            ++it;
            continue;
        }
        // Open entries are queued before they are erased, or their calls would be missing from the
        // file; those already closed were dealt with when they closed.
        if (!it->m_closed) {
            it->m_closed = 1;
            if (m_rows.IsFileWriting())
                m_rows.QueueForFile(*it);
        }
        it = m_pending.erase(it);
    }
    m_rows.RefreshDetail(channel);
    // The rows go from all lists, the emergency list included. The channel's emergency history is
    // not touched, so RestoreChannelEntries can bring the emergencies back.
    for (int list = 0; list < act_log::kListCount; ++list)
        m_rows.DeleteChannelRows(list, key);
}

// Replays the channel's emergency history as reports. The channel must already be controllable and
// enabled, since OnCallerIDDetect makes no entries for it otherwise.
void ActLogMatcher::RestoreChannelEntries(int channel)
{
    const ChannelObjectDbase* record = act_log::FindChannelRecord(channel);
    if (!record)
        return;
    // The loop walks a copy, so its iterators do not depend on what the handling of the reports
    // does to the channel's own list.
    const auto history = record->m_emergencyEntries;
    // Goes from the last history entry to the first: each report is put at the front of m_pending,
    // so the first history entry ends up foremost.
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        CallerIdDetectRecord report;
        report.channel = static_cast<std::uint8_t>(channel);
        const std::int32_t words[3] = {it->m_id2, it->m_id3, it->m_id4};
        std::memcpy(report.unitId.data(), words, sizeof words);
        report.unitIdExtension = static_cast<std::uint8_t>(it->m_id5);
        report.qualifier = 0;
        report.callType = it->m_callType;
        report.unitIdType = static_cast<std::uint32_t>(it->m_id1);
        report.value = 0;
        report.number = it->m_sequence;
        // This pair of values sends the report into the replay branch of OnCallerIDDetect, which
        // adds rows without writing to the history.
        report.timeGiven = 0;
        report.secondFlag = 1;
        report.code = 0;
        report.secondCode = it->m_status;
        OnCallerIDDetect(report, UnpackTime(it->m_timeStamp));
    }
}

// Empties the log. Calls still open are queued for the file first, as clearing m_pending would
// lose them. The serial counter is not reset, so numbering goes on from where it was.
void ActLogMatcher::ClearAll()
{
    if (m_rows.IsFileWriting()) {
        for (ActLogCallInfo& entry : m_pending) {
            if (!entry.m_closed) {
                entry.m_closed = 1;
                m_rows.QueueForFile(entry);
            }
        }
    }
    m_rows.ResetSort();
    m_pending.clear();
    m_rows.DeleteAllRows();
}
