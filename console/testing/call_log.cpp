/*
 * Hands over the recorded calls and leaves the log empty.
 */
#include "console/testing/call_log.h"

#include <utility>

std::vector<std::string> CallLog::Take()
{
    return std::exchange(m_calls, {});
}
