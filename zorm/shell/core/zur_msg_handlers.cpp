#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/upload.h"
#include "zorm/shell/core/zur_enable_handlers.h"
#include "zorm/shell/core/zur_log_handlers.h"
#include "zorm/shell/core/zur_version_handlers.h"

namespace {

std::array<ZurMsgHandler, kLastZurMsgType + 1> HandlerTable()
{
    std::array<ZurMsgHandler, kLastZurMsgType + 1> table{};
    table[4] = OnZurDateTime;
    table[16] = OnZurEventRecord;
    table[17] = OnZurDiagnosticRecord;
    table[34] = OnZurOlderVersion;
    table[48] = OnZurDownloadChunk;
    table[49] = OnZurChunkPoll;
    table[50] = OnZurDownloadEnd;
    table[51] = OnZurRoundAcknowledged;
    table[52] = OnZurSystemDbaseChanged;
    table[55] = OnZurDownloadSize;
    table[57] = OnZurSystemDbaseCrc;
    table[58] = OnZurUpdateResult;
    table[59] = OnZurConsoleEnabled;
    table[60] = OnZurChannelEnabled;
    table[61] = OnZurChannelNotice;
    table[111] = OnZurReady;
    table[114] = OnZurVersionReport;
    return table;
}

}  // namespace

// The handlers of the frames the central processor sends, by frame type.
std::array<ZurMsgHandler, kLastZurMsgType + 1> g_ZurMsgHandlers = HandlerTable();
