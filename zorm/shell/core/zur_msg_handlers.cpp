/*
 * Builds the table that leads from a frame's type number to the function that handles it. The
 * table is filled once, when the global at the end is initialised, and the handlers themselves
 * live in the other handler files. All of them share one signature, taking the frame with its
 * length and returning an int.
 */
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/upload.h"
#include "zorm/shell/core/zur_enable_handlers.h"
#include "zorm/shell/core/zur_log_handlers.h"
#include "zorm/shell/core/zur_statistics_handlers.h"
#include "zorm/shell/core/zur_status_handlers.h"
#include "zorm/shell/core/zur_tool_handlers.h"
#include "zorm/shell/core/zur_version_handlers.h"

namespace {

std::array<ZurMsgHandler, kLastZurMsgType + 1> HandlerTable()
{
    // The braces leave every type without a line below empty, 53 for example, so an entry has to
    // be tested before it is called. The array has one element more than the last type because the
    // type itself is the index, and a new type above that limit needs the limit raised first, as
    // the index is not checked.
    std::array<ZurMsgHandler, kLastZurMsgType + 1> table{};
    table[4] = OnZurDateTime;
    table[5] = OnZurTaskLoad;
    table[6] = OnZurCallLoad;
    table[16] = OnZurEventRecord;
    table[17] = OnZurDiagnosticRecord;
    table[19] = OnZurMemoryChunk;
    table[32] = OnZurUploadStartReply;
    table[33] = OnZurUploadStatusReply;
    table[34] = OnZurOlderVersion;
    table[35] = OnZurUploadLoadedReply;
    table[36] = OnZurUploadGroupReply;
    table[48] = OnZurDownloadChunk;
    table[49] = OnZurChunkPoll;
    table[50] = OnZurDownloadEnd;
    table[51] = OnZurRoundAcknowledged;
    table[52] = OnZurSystemDbaseChanged;
    table[54] = OnZurBoardVersions;
    table[55] = OnZurDownloadSize;
    table[56] = OnZurHardwareId;
    table[57] = OnZurSystemDbaseCrc;
    table[58] = OnZurUpdateResult;
    table[59] = OnZurConsoleEnabled;
    table[60] = OnZurChannelEnabled;
    table[61] = OnZurChannelNotice;
    table[64] = OnZurNetworkStatus;
    table[80] = OnZurCircuitStatus;
    table[92] = OnZurConnectionList;
    table[96] = OnZurCallEvent;
    table[97] = OnZurStatisticsPeriod;
    table[98] = OnZurChannelCounters;
    table[99] = OnZurChannelCall;
    table[100] = OnZurChannelPttCall;
    table[101] = OnZurLineCounters;
    table[102] = OnZurLineIncomingCall;
    table[103] = OnZurLineOutgoingCall;
    table[104] = OnZurConsoleCounters;
    table[105] = OnZurConsoleSelectedCall;
    table[106] = OnZurConsolePtt;
    table[107] = OnZurConsolePhoneCall;
    table[108] = OnZurConsoleCallDirectorCall;
    table[109] = OnZurConsoleBusyPeriod;
    table[110] = OnZurConsoleIdlePeriod;
    table[111] = OnZurReady;
    table[112] = OnZurUploadErrorReply;
    table[113] = OnZurPresenceReport;
    table[114] = OnZurVersionReport;
    return table;
}

}  // namespace

// The handlers of the frames the central processor sends, by frame type.
std::array<ZurMsgHandler, kLastZurMsgType + 1> g_ZurMsgHandlers = HandlerTable();
