// The call statistics of the running statistics period as the central processor reports them: one
// record per radio channel, telephone line and dispatcher (console), and the rules by which each
// report changes a record. Counters are unsigned and kept in the unit the central processor
// reports them in; the derived fields (averages, totals, the busy percentage) are recomputed after
// every change. Each record ends with its key, the resource's name padded with blanks to 16
// characters. The live tables of records and their finders belong to the statistics object.
#pragma once

#include <cstdint>
#include <string>

struct ChannelStats {
    std::uint32_t m_dwNumCalls = 0;
    std::uint32_t m_dwCallsTime = 0;
    std::uint16_t m_wLongestCall = 0;
    std::uint32_t m_dwNumPttCalls = 0;
    std::uint32_t m_dwPttCallsTime = 0;
    std::uint16_t m_wLongestPttCall = 0;
    std::uint16_t m_wAvgCallTime = 0;     // derived: calls time / calls
    std::uint16_t m_wAvgPttCallTime = 0;  // derived: PTT calls time / PTT calls
    std::string m_strName;
};

struct LineStats {
    std::uint32_t m_dwAnsweredCalls = 0;
    std::uint32_t m_dwUnansweredCalls = 0;
    std::uint32_t m_dwIncCallsTime = 0;
    std::uint32_t m_dwRingTime = 0;
    std::uint16_t m_wLongestIncCall = 0;
    std::uint16_t m_wLongestRing = 0;
    std::uint32_t m_dwOutCalls = 0;
    std::uint32_t m_dwOutCallsTime = 0;
    std::uint16_t m_wLongestOutCall = 0;
    std::uint16_t m_wAvgIncCallTime = 0;  // derived: incoming calls time / answered calls
    std::uint32_t m_dwTotalIncCalls = 0;  // derived: answered + unanswered calls
    std::uint16_t m_wAvgRingTime = 0;     // derived: ring time / total incoming calls
    std::uint16_t m_wAvgOutCallTime = 0;  // derived: outgoing calls time / outgoing calls
    std::string m_strName;
};

struct DispatcherStats {
    std::uint32_t m_dwSelIncCalls = 0;
    std::uint32_t m_dwSelIncCallsTime = 0;
    std::uint16_t m_wLongestSelIncCall = 0;
    std::uint32_t m_dwPtts = 0;
    std::uint32_t m_dwPttTime = 0;
    std::uint16_t m_wLongestPtt = 0;
    std::uint32_t m_dwPhoneIcCalls = 0;
    std::uint32_t m_dwPhoneIcCallsTime = 0;
    std::uint16_t m_wLongestPhoneIcCall = 0;
    std::uint32_t m_dwCallDirCalls = 0;
    std::uint32_t m_dwCallDirTime = 0;
    std::uint16_t m_wLongestCallDir = 0;
    std::uint32_t m_dwBusyPeriod = 0;
    std::uint32_t m_dwIdlePeriod = 0;
    std::uint32_t m_dwPercentBusy = 0;     // derived: busy × 100 / (busy + idle), 0 when both are 0
    std::uint16_t m_wAvgSelIncCall = 0;    // derived: selected incoming calls time / calls
    std::uint16_t m_wAvgPttTime = 0;       // derived: PTT time / PTTs
    std::uint16_t m_wAvgPhoneIcCall = 0;   // derived: phone and intercom calls time / calls
    std::uint16_t m_wAvgCallDirTime = 0;   // derived: call director time / calls
    std::string m_strName;
};

// The full sets of counters as the central processor sends them: the fields in the order of the
// records above up to the last counter (for the dispatcher also the busy percentage, which is
// recomputed instead of taken), back to back, least significant byte first.
inline constexpr int kChannelCountersSize = 20;
inline constexpr int kLineCountersSize = 30;
inline constexpr int kDispatcherCountersSize = 52;

// Recompute the derived fields from the counters. An average is the 32-bit quotient cut to 16
// bits, 0 for a count of 0; sums and the busy percentage's product wrap in 32 bits.
void RecomputeStats(ChannelStats& stats);
void RecomputeStats(LineStats& stats);
void RecomputeStats(DispatcherStats& stats);

// The changes of the reports. Each recomputes the derived fields; the name stays.
// A full set of counters replaces the record's.
void SetChannelCounters(ChannelStats& stats, const std::uint8_t* counters);
void SetLineCounters(LineStats& stats, const std::uint8_t* counters);
void SetDispatcherCounters(DispatcherStats& stats, const std::uint8_t* counters);

// A channel's call or PTT call of `duration`: count + 1, time + duration, longest the maximum.
void AddChannelCall(ChannelStats& stats, std::uint16_t duration);
void AddChannelPttCall(ChannelStats& stats, std::uint16_t duration);

// The outcomes of a line's incoming call.
inline constexpr int kIncomingAnswered = 0;
inline constexpr int kIncomingUnanswered = 1;
// A line's incoming call: the ring time always grows by `ring`; an answered call counts with its
// duration and both maxima, an unanswered one with the longest ring; any other outcome adds
// nothing more.
void AddLineIncomingCall(LineStats& stats, std::uint16_t duration, std::uint16_t ring, int outcome);
void AddLineOutgoingCall(LineStats& stats, std::uint16_t duration);

// The dispatcher's four kinds of call, each with a count, a time and a longest call.
enum class DispatcherCall { SelectedIncoming, Ptt, PhoneIntercom, CallDirector };
void AddDispatcherCall(DispatcherStats& stats, DispatcherCall kind, std::uint16_t duration);
void AddDispatcherBusyPeriod(DispatcherStats& stats, std::uint32_t period);
void AddDispatcherIdlePeriod(DispatcherStats& stats, std::uint32_t period);
