/*
 * Turns reports into updated statistics records. A full set of counters is unpacked over the old
 * values by a small byte reader, while a single call or period is added to what the record already
 * holds. Both paths end in the RecomputeStats overload for that record, so the averages and totals
 * match the counters again when the function returns. The functions keep no state of their own and
 * take no lock; they work on the record the caller passes in.
 */
#include "zorm/shell/core/statistics_records.h"

#include <algorithm>

namespace {

// Reads the fields of a full set one after the other, least significant byte first.
class Counters {
public:
    // Keeps the caller's pointer and knows no length, so the buffer must hold the whole set and
    // outlive the reader: 20 bytes for a channel, 30 for a line.
    explicit Counters(const std::uint8_t* bytes) : m_bytes(bytes) {}
    // The type of the field selects the overload and with it the bytes consumed. Changing a
    // field's width in a record would shift every later field of its set.
    void Read(std::uint32_t& field)
    {
        // Each byte is widened before its shift, so a high byte of 0x80 or more does not run into
        // the sign bit of an int. Bytes 10 27 00 00 (hexadecimal) give 10000.
        field = static_cast<std::uint32_t>(m_bytes[0]) | static_cast<std::uint32_t>(m_bytes[1]) << 8 |
                static_cast<std::uint32_t>(m_bytes[2]) << 16 | static_cast<std::uint32_t>(m_bytes[3]) << 24;
        m_bytes += 4;
    }
    void Read(std::uint16_t& field)
    {
        field = static_cast<std::uint16_t>(m_bytes[0] | m_bytes[1] << 8);
        m_bytes += 2;
    }

private:
    const std::uint8_t* m_bytes;
};

// Rounds down, so 7 over 2 gives 3. A quotient above 65535 loses its high bits: 200000 over 2 is
// 100000, which is returned as 34464.
std::uint16_t Average(std::uint32_t time, std::uint32_t count)
{
    return count == 0 ? 0 : static_cast<std::uint16_t>(time / count);
}

// The three references must belong to the same kind of call. Count and time share a type, so
// swapping them would still compile.
void AddCall(std::uint32_t& count, std::uint32_t& time, std::uint16_t& longest, std::uint16_t duration)
{
    ++count;
    time += duration;
    longest = std::max(longest, duration);
}

}  // namespace

void RecomputeStats(ChannelStats& stats)
{
    stats.m_wAvgCallTime = Average(stats.m_dwCallsTime, stats.m_dwNumCalls);
    stats.m_wAvgPttCallTime = Average(stats.m_dwPttCallsTime, stats.m_dwNumPttCalls);
}

void RecomputeStats(LineStats& stats)
{
    // Must come before the average ring time, which divides by this total.
    stats.m_dwTotalIncCalls = stats.m_dwAnsweredCalls + stats.m_dwUnansweredCalls;
    stats.m_wAvgIncCallTime = Average(stats.m_dwIncCallsTime, stats.m_dwAnsweredCalls);
    stats.m_wAvgRingTime = Average(stats.m_dwRingTime, stats.m_dwTotalIncCalls);
    stats.m_wAvgOutCallTime = Average(stats.m_dwOutCallsTime, stats.m_dwOutCalls);
}

void RecomputeStats(DispatcherStats& stats)
{
    // The sum is taken as it wraps, so that a sum of 0 never divides.
    const std::uint32_t periods = stats.m_dwBusyPeriod + stats.m_dwIdlePeriod;
    // Busy 30 and idle 90 give 3000 / 120 = 25. Multiplying first keeps the integer division from
    // dropping the fraction; the product fits in 32 bits up to a busy period of 42949672.
    stats.m_dwPercentBusy = periods == 0 ? 0 : stats.m_dwBusyPeriod * 100u / periods;
    stats.m_wAvgSelIncCall = Average(stats.m_dwSelIncCallsTime, stats.m_dwSelIncCalls);
    stats.m_wAvgPttTime = Average(stats.m_dwPttTime, stats.m_dwPtts);
    stats.m_wAvgPhoneIcCall = Average(stats.m_dwPhoneIcCallsTime, stats.m_dwPhoneIcCalls);
    stats.m_wAvgCallDirTime = Average(stats.m_dwCallDirTime, stats.m_dwCallDirCalls);
}

// The order of the reads is the layout of the set, so it must not be rearranged.
void SetChannelCounters(ChannelStats& stats, const std::uint8_t* counters)
{
    Counters in(counters);
    in.Read(stats.m_dwNumCalls);
    in.Read(stats.m_dwCallsTime);
    in.Read(stats.m_wLongestCall);
    in.Read(stats.m_dwNumPttCalls);
    in.Read(stats.m_dwPttCallsTime);
    in.Read(stats.m_wLongestPttCall);
    RecomputeStats(stats);
}

void SetLineCounters(LineStats& stats, const std::uint8_t* counters)
{
    Counters in(counters);
    in.Read(stats.m_dwAnsweredCalls);
    in.Read(stats.m_dwUnansweredCalls);
    in.Read(stats.m_dwIncCallsTime);
    in.Read(stats.m_dwRingTime);
    in.Read(stats.m_wLongestIncCall);
    in.Read(stats.m_wLongestRing);
    in.Read(stats.m_dwOutCalls);
    in.Read(stats.m_dwOutCallsTime);
    in.Read(stats.m_wLongestOutCall);
    RecomputeStats(stats);
}

void SetDispatcherCounters(DispatcherStats& stats, const std::uint8_t* counters)
{
    Counters in(counters);
    in.Read(stats.m_dwSelIncCalls);
    in.Read(stats.m_dwSelIncCallsTime);
    in.Read(stats.m_wLongestSelIncCall);
    in.Read(stats.m_dwPtts);
    in.Read(stats.m_dwPttTime);
    in.Read(stats.m_wLongestPtt);
    in.Read(stats.m_dwPhoneIcCalls);
    in.Read(stats.m_dwPhoneIcCallsTime);
    in.Read(stats.m_wLongestPhoneIcCall);
    in.Read(stats.m_dwCallDirCalls);
    in.Read(stats.m_dwCallDirTime);
    in.Read(stats.m_wLongestCallDir);
    in.Read(stats.m_dwBusyPeriod);
    // The last counter taken: 48 of the set's 52 bytes have been read by now.
    in.Read(stats.m_dwIdlePeriod);
    // The sender's busy percentage is not taken: it is recomputed.
    RecomputeStats(stats);
}

void AddChannelCall(ChannelStats& stats, std::uint16_t duration)
{
    AddCall(stats.m_dwNumCalls, stats.m_dwCallsTime, stats.m_wLongestCall, duration);
    RecomputeStats(stats);
}

void AddChannelPttCall(ChannelStats& stats, std::uint16_t duration)
{
    AddCall(stats.m_dwNumPttCalls, stats.m_dwPttCallsTime, stats.m_wLongestPttCall, duration);
    RecomputeStats(stats);
}

void AddLineIncomingCall(LineStats& stats, std::uint16_t duration, std::uint16_t ring, int outcome)
{
    // Added before the outcome is looked at. With any other outcome the total of calls stays put,
    // so the average ring time rises: one call with ring 10, then such a report with ring 6, gives
    // 16 / 1 = 16.
    stats.m_dwRingTime += ring;
    if (outcome == kIncomingAnswered) {
        AddCall(stats.m_dwAnsweredCalls, stats.m_dwIncCallsTime, stats.m_wLongestIncCall, duration);
        stats.m_wLongestRing = std::max(stats.m_wLongestRing, ring);
    } else if (outcome == kIncomingUnanswered) {
        ++stats.m_dwUnansweredCalls;
        stats.m_wLongestRing = std::max(stats.m_wLongestRing, ring);
    }
    RecomputeStats(stats);
}

void AddLineOutgoingCall(LineStats& stats, std::uint16_t duration)
{
    AddCall(stats.m_dwOutCalls, stats.m_dwOutCallsTime, stats.m_wLongestOutCall, duration);
    RecomputeStats(stats);
}

void AddDispatcherCall(DispatcherStats& stats, DispatcherCall kind, std::uint16_t duration)
{
    // A value outside the four kinds matches no case and leaves the counters as they were.
    switch (kind) {
    case DispatcherCall::SelectedIncoming:
        AddCall(stats.m_dwSelIncCalls, stats.m_dwSelIncCallsTime, stats.m_wLongestSelIncCall, duration);
        break;
    case DispatcherCall::Ptt:
        AddCall(stats.m_dwPtts, stats.m_dwPttTime, stats.m_wLongestPtt, duration);
        break;
    case DispatcherCall::PhoneIntercom:
        AddCall(stats.m_dwPhoneIcCalls, stats.m_dwPhoneIcCallsTime, stats.m_wLongestPhoneIcCall, duration);
        break;
    case DispatcherCall::CallDirector:
        AddCall(stats.m_dwCallDirCalls, stats.m_dwCallDirTime, stats.m_wLongestCallDir, duration);
        break;
    }
    RecomputeStats(stats);
}

void AddDispatcherBusyPeriod(DispatcherStats& stats, std::uint32_t period)
{
    stats.m_dwBusyPeriod += period;
    RecomputeStats(stats);
}

void AddDispatcherIdlePeriod(DispatcherStats& stats, std::uint32_t period)
{
    stats.m_dwIdlePeriod += period;
    RecomputeStats(stats);
}
