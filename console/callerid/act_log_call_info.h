// One entry of the activity log: a call or a caller's report on a channel, as the log's lists
// show it and its day file keeps it. Copied by value into the lists' pending entries and into the
// day-file writer's queue.
#pragma once

#include "console/services/caller_id_service.h"

#include <cstdint>
#include <string>

struct ActLogCallInfo {
    std::string m_channelName;      // the channel record's name when the entry was made
    std::string m_channelIndex;     // the channel index 0..127 in decimal: finds a channel's entries
    std::string m_callerId;         // empty while no identity is known
    std::string m_type;             // the type of call
    std::string m_initialType;      // the type the entry had when it was made
    std::string m_serial;           // 0..65535 in decimal, unique among the entries shown
    std::string m_callType;         // the call type code in decimal
    std::string m_emergencyNumber;  // the report's 16-bit emergency number in decimal, 0 for none
    std::string m_qualifier;
    ActivityLogTime m_timeOn;       // local time the call or report began
    ActivityLogTime m_timeOff;      // local time the call ended; year 0 while it has not
    std::int32_t m_selected = 0;    // the channel was selected here: the Select list, else Unselect
    std::int32_t m_closed = 0;      // handed to the day-file writer
    std::uint32_t m_unitId = 0;     // also the item data of the entry's rows
    std::int32_t m_identity2 = 0;
    std::int32_t m_identity3 = 0;
    std::int32_t m_identitySource = 0;  // 0 none, 1 private radio ID, 2 intercom position
    std::int32_t m_leadingId = 0;
    std::int32_t m_trailingId = 0;
    std::int32_t m_callDetect = 0;
    std::int32_t m_leadPhaseOver = 0;

    bool HasTimeOff() const { return m_timeOff.year != 0; }
};
