// The activity log's matching: turns the call reports (a call on a channel began or ended) and the
// caller's reports of the console electronics into call entries. It decides whether a report opens
// an entry, completes the channel's open one or closes it, waits for the missing half with the
// channel's lead timer (7000 + channel) and trailing timer (1000 + channel), numbers the entries,
// keeps the channels' emergency histories and hands every finished entry to the day-file writer.
// It reaches the window's lists only through ActLogRows. User-interface thread only.
#pragma once

#include "console/callerid/act_log_call_info.h"
#include "console/services/caller_id_service.h"

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

class ChannelObjectDbase;

// What the matching does to the window's four lists (act_log::List) and its day-file queue.
class ActLogRows {
public:
    virtual ~ActLogRows() = default;
    // A call-on's row (channel, time on, keys) at the top of the list.
    virtual void InsertCallOnRow(int list, const ActLogCallInfo& entry) = 0;
    // A full row at the top of the list.
    virtual void InsertEntryRow(int list, const ActLogCallInfo& entry) = 0;
    // The entry's row: caller ID, type, call type, unit ID, private ID and emergency number.
    virtual void UpdateIdentityRow(int list, const ActLogCallInfo& entry) = 0;
    // The entry's row (found with its emergency number too): type and call type.
    virtual void UpdateTypeRow(int list, const ActLogCallInfo& entry) = 0;
    // The time off in the entry's rows of every list that holds it.
    virtual void UpdateTimeOffRows(const ActLogCallInfo& entry) = 0;
    virtual void DeleteEntryRow(int list, const std::string& channel, const std::string& serial) = 0;
    virtual void DeleteChannelRows(int list, const std::string& channel) = 0;
    // Every row of the list with the channel and emergency number: deleted, or given the type.
    virtual void DeleteEmergencyRows(int list, const std::string& channel, const std::string& number) = 0;
    virtual void SetEmergencyRowsType(int list, const std::string& channel, const std::string& number,
                                      const std::string& type, const std::string& callType) = 0;
    virtual void DeleteAllRows() = 0;
    // The serials the All Calls list shows.
    virtual std::vector<std::string> ShownSerials() const = 0;
    // The lists sorted again: after an entry was added (unless in the default order), or when
    // sorted by the time off, by the type, or by the caller ID or the type.
    enum ResortWhen : int { kResortUnlessDefault, kResortByTimeOff, kResortByType, kResortByCallerIdOrType };
    virtual void Resort(ResortWhen when) = 0;
    // The sort back to the default order.
    virtual void ResetSort() = 0;
    virtual void RefreshDetail() = 0;
    // The detail area of the channel again when it shows it.
    virtual void RefreshDetail(int channel) = 0;
    virtual bool IsFileWriting() const = 0;
    virtual void QueueForFile(const ActLogCallInfo& entry) = 0;
};

class ActLogMatcher {
public:
    static constexpr unsigned kTrailTimerBase = 1000;
    static constexpr unsigned kLeadTimerBase = 7000;
    static constexpr unsigned kPttIdWaitMs = 2500;
    static constexpr unsigned kTrailExtraMs = 1500;
    static constexpr std::size_t kMostPending = 1000;

    explicit ActLogMatcher(ActLogRows& rows) : m_rows(rows) {}

    // A call-on (`on` non-zero) or call-off on the channel; `bound` becomes true when the call-on
    // joined the entry a leading PTT ID had opened.
    void OnCallDetect(int channel, int on, const ActivityLogTime& time, bool& bound);
    // A caller's report; true when the channel control is to show the caller.
    bool OnCallerIDDetect(const CallerIdDetectRecord& record, const ActivityLogTime& time);
    void OnLeadTimeout(int channel);
    void OnTrailTimeout(int channel);
    void RemoveChannelEntries(int channel);
    // The channel's emergency history, oldest first, replayed as closed entries.
    void RestoreChannelEntries(int channel);
    // Open entries go to the day file; the entries and the rows go.
    void ClearAll();

    // Entry operations.
    void AddEntry(const CallerIdDetectRecord& record, const ActivityLogTime& time, bool pttId);
    void UpdateEntry(const CallerIdDetectRecord& record, const ActivityLogTime& time, const ActLogCallInfo& entry);
    void CloseEntry(ActLogCallInfo& entry);
    void TrimEntries();
    std::uint16_t NextSerialNumber();
    void UpdateEmergencyHistory(const CallerIdDetectRecord& record, const ActivityLogTime& time);
    // True when the entry's time off + `ms` lies strictly before the time.
    static bool IsGapElapsed(unsigned ms, const ActivityLogTime& time, const ActLogCallInfo& entry);

    // The pending entries, newest first.
    const std::list<ActLogCallInfo>& Pending() const { return m_pending; }
    // The serial counter and whether it has wrapped (tests start near the wrap).
    void SetSerialCounter(std::uint16_t counter, bool wrapped)
    {
        m_serial = counter;
        m_wrapped = wrapped;
    }

    // The emergency history's time stamp of a local time (the SYSTEMTIME words) and back.
    static std::array<std::uint32_t, 4> PackTime(const ActivityLogTime& time);
    static ActivityLogTime UnpackTime(const std::array<std::uint32_t, 4>& stamp);

private:
    using Node = std::list<ActLogCallInfo>::iterator;
    // The channel's latest entry; end() when none.
    Node LatestEntry(int channel);
    // The first entry of the channel with a serial; end() when none.
    Node FirstWithSerial(int channel);
    // The channel's first entry with a serial when it is open and the channel usable, traced with
    // the event; null otherwise.
    ActLogCallInfo* OpenEntryAtTimeout(int channel, const char* event);
    // The entry's copy for the day file, closed at the time, with the type and qualifier given.
    void QueueStatusCopy(const ActLogCallInfo& entry, const std::string& type, const std::string& qualifier,
                         const ActivityLogTime& time);
    void Trace(const std::string& event, const std::string& a, const std::string& b) const;
    static void KillTimer(unsigned base, int channel);
    bool IsEnabled(int channel) const;

    ActLogRows& m_rows;
    std::list<ActLogCallInfo> m_pending;
    std::uint16_t m_serial = 0;
    bool m_wrapped = false;
};
