#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/zur_log_handlers.h"

namespace {

std::array<ZurMsgHandler, kLastZurMsgType + 1> HandlerTable()
{
    std::array<ZurMsgHandler, kLastZurMsgType + 1> table{};
    table[16] = OnZurEventRecord;
    table[17] = OnZurDiagnosticRecord;
    return table;
}

}  // namespace

// The handlers of the frames the central processor sends, by frame type.
std::array<ZurMsgHandler, kLastZurMsgType + 1> g_ZurMsgHandlers = HandlerTable();
