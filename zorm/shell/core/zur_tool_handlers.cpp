#include "zorm/shell/core/zur_tool_handlers.h"

#include "platform/clock.h"
#include "support/kept_records.h"
#include "support/shared_file.h"
#include "support/stdiofile.h"
#include "support/syserrx.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/diagnostics_services.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/log_error.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <optional>
#include <string>
#include <vector>

int g_nMasterConsole = 0;
int g_nMasterConsoleIndex = -1;

namespace {

constexpr int kTaskLoadFrameLength = 25;
constexpr int kCallLoadFrameLength = 8;

// A module byte: the module type (its slot) in the high nibble, the processor in the low one.
constexpr int kZurModule = 5;
constexpr int kFirstVikSlot = 1;
constexpr int kLastVikSlot = 3;
// Slot 4, like the central processor and the slots above it, holds byte-addressed processors; the
// peripheral (type 0) addresses 16-bit words.
constexpr int kSlot4 = 4;

// The memory answers: 16 bytes of data, the chunk's address before them.
constexpr int kChunkBytes = 16;
constexpr int kChunkAddressOffset = 2;
// The shortest answer: a first-generation VIK's, with a 16-bit address and the data from byte 5.
constexpr int kShortestMemoryAnswer = 5 + kChunkBytes;

// A connection of message 92: destination bus and timeslot, source bus and timeslot, gain.
constexpr int kConnectionLength = 5;

// Message 113's sub-commands.
constexpr int kBoardPresence = 0;
constexpr int kTargetPresence = 1;
constexpr int kMasterConsole = 2;

constexpr const char* kCallEventLostText = "Call event log was lost.";

bool HasMainWindow()
{
    const platform::MessageTarget* window = ZormFrame::Services().MainWindow();
    return SYSERR_VERIFY(window);
}

std::uint32_t LittleEndian(const std::uint8_t* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

// The load report files.

// "02:05:09 PM Feb 03 ": the main frame clock, or the PC's calendar clock while it has none.
std::string ReportStamp()
{
    const std::optional<std::time_t>& clock = ZormFrame::State().m_pConsoleTime;
    const std::time_t now = clock ? *clock : static_cast<std::time_t>(platform::Calendar().NowSeconds());
    std::tm local{};
    if (!SYSERR_VERIFY(::localtime_r(&now, &local)))
        return {};
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, "%I:%M:%S %p %b %d ", &local);
    return std::string(text, length);
}

std::string Printf(const char* format, const std::uint8_t* values, int count)
{
    int numbers[8] = {};
    std::copy_n(values, count, numbers);
    char text[256];
    const int length = std::snprintf(text, sizeof text, format, numbers[0], numbers[1], numbers[2], numbers[3],
                                     numbers[4], numbers[5], numbers[6], numbers[7]);
    return std::string(text, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof text) - 1)));
}

KeptRecords& LoadReports()
{
    static KeptRecords reports("load report", "zorm-load-reports");
    return reports;
}

FileCalls* g_loadReportCalls = nullptr;

FileCalls& LoadReportCalls()
{
    return g_loadReportCalls ? *g_loadReportCalls : SystemFileCalls();
}

// Writes the reports kept for one file, in text mode, each whole: a file begun here starts with
// its own name and a blank line. The folder is shared by the database managers of every user of
// the machine: the reports go in at the end of the file's whole lines, under its lock, waiting
// for another program's pass no longer than `patience`, and a link or a file with a second name
// under its name is refused. The number of reports that went in.
std::size_t WriteReports(const std::string& path, const std::deque<std::string>& reports,
                         std::chrono::milliseconds patience, int& error)
{
    const SharedFile file = open_shared_file(path, {.lock = true, .lockPatience = patience});
    if (!file.IsOpen()) {
        error = file.error;
        return 0;
    }
    FileCalls& calls = LoadReportCalls();
    const std::int64_t end = LoadReports().AppendStart(file.Descriptor(), path, file.length, LineUnits::Bytes, 0,
                                                       "load report [" + path + "]", calls);
    if (end < 0) {
        error = EIO;
        return 0;
    }
    const std::string name = path.substr(path.find_last_of('/') + 1);
    std::vector<std::string> bytes;
    for (const std::string& report : reports)
        bytes.push_back(cp1252_text_bytes(report));
    return LoadReports().AppendRecords(file.Descriptor(), path, end, end == 0 ? cp1252_text_bytes(name + "\n\n") : "",
                                       bytes, calls, error);
}

// The reports kept go in while their files take them, the whole pass waiting for other programs'
// locks no longer than a window may.
KeptRecords::Write ReportWriter()
{
    return [budget = LockWaitBudget()](const std::string& path, const std::deque<std::string>& reports, int& error) {
        return WriteReports(path, reports, budget.Left(), error);
    };
}

// Appends the report to the file of that name in the Logs folder, after the reports kept for it;
// while the file cannot be written the reports are kept, in order.
void AppendReport(const char* fileName, const std::string& text)
{
    const std::string folder = GetDataFolder(kLogsFolder);
    if (folder.empty())
        return;
    LoadReports().Add(folder + fileName, text, ReportWriter());
}

// A load report of exactly `frameLength` bytes; another length is logged.
bool IsLoadReport(int length, int frameLength, const char* what)
{
    if (length == frameLength)
        return true;
    SYSERR_PRINT(4, "%s of %d bytes instead of %d; ignored.", what, length, frameLength);
    return false;
}

// The memory answers.

struct MemoryLayout {
    int dataOffset = 7;
    int addressBytes = 4;
    int chunkUnits = 8;  // the addresses a chunk covers: 16 on byte processors, 8 on word processors
};

// How the answer of the module is laid out; false when the frame is to be dropped.
bool LayoutOf(std::uint8_t module, MemoryLayout& layout)
{
    const int type = module >> 4;
    const int processor = module & 0x0F;
    if (type >= kFirstVikSlot && type <= kLastVikSlot) {
        DiagnosticsServices& tools = Diagnostics();
        if (!tools.IsMemoryDisplayOpen()) {
            SYSERR_PRINT(4, "Memory answer of the VIK in slot %d without the memory display; dropped.", type);
            return false;
        }
        const std::intptr_t generation = tools.SendToMemoryDisplay(WM_APP_GET_VIK_GENERATION, type, 0);
        if (generation == 0) {
            // The first generation: a 16-bit address; its master processor addresses bytes.
            layout = {5, 2, processor == 0 ? 16 : 8};
        } else if (generation == 1) {
            layout = {7, 4, 8};
        } else {
            SYSERR_PRINT(4, "Memory answer of the VIK in slot %d, whose generation is unknown (%ld); dropped.", type,
                         static_cast<long>(generation));
            return false;
        }
    } else if (type == kZurModule) {
        layout = {processor == 0 ? 6 : 7, 4, 16};
    } else if (type == kSlot4 || type > kZurModule) {
        layout = {7, 4, 16};
    } else {
        layout = {7, 4, 8};
    }
    return true;
}

// The software upload answers.

// wParam of an answer: its first byte in the high half.
std::uintptr_t ReplyWord(const std::uint8_t* payload)
{
    return static_cast<std::uintptr_t>(payload[0]) << 16;
}

// lParam of an answer: the module byte's low nibble << 20 plus its type.
std::intptr_t ModuleParam(std::uint8_t module)
{
    return static_cast<std::intptr_t>((module & 0x0F) << 20 | module >> 4);
}

// The answer concerns the central processor's own module with byte 4 at 1: its software restarts.
bool IsZurRestart(const std::uint8_t* payload)
{
    return payload[1] >> 4 == kZurModule && payload[4] == 1;
}

// Posts to the software upload dialog while it is open: 1 when it is not open or the post was
// queued.
int PostToUpload(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam)
{
    DiagnosticsServices& tools = Diagnostics();
    if (!tools.IsSoftwareUploadOpen())
        return 1;
    return tools.PostToSoftwareUpload(message, wparam, lparam) ? 1 : 0;
}

// The payload of an answer of at least `needed` bytes for a window of the main frame; null (logged)
// when it is shorter or there is no main window.
const std::uint8_t* ReplyPayload(const std::uint8_t* frame, int length, int needed, const char* what)
{
    if (!ZurPayloadHas(length - kZurFrameHeaderLength, needed, what) || !HasMainWindow())
        return nullptr;
    return frame + kZurFrameHeaderLength;
}

// Posts an answer with the module of its byte 1.
int PostUploadReply(std::uint32_t message, const std::uint8_t* payload)
{
    return PostToUpload(message, ReplyWord(payload), ModuleParam(payload[1]));
}

}  // namespace

void WriteLoadReportsOfLastStop()
{
    LoadReports().TakeFromLastStop();
    LoadReports().WriteKept(ReportWriter());
}

void KeepLoadReportsForNextStart()
{
    LoadReports().KeepForNextStart();
}

std::size_t KeptLoadReportCount()
{
    return LoadReports().Count();
}

void SetLoadReportFileCalls(FileCalls* calls)
{
    g_loadReportCalls = calls;
}

int OnZurTaskLoad(const std::uint8_t* frame, int length)
{
    if (!IsLoadReport(length, kTaskLoadFrameLength, "Task load report"))
        return 0;
    const std::uint8_t* payload = frame + kZurFrameHeaderLength;
    std::string text = ReportStamp() + Printf("CslId: %i\n\n", payload, 1);
    text += Printf("\tIdle: %i TxPp: %i RxSmart: %i TxSmart: %i\n", payload + 1, 4);
    text += Printf("\tTxOm: %i Process: %i Hardware: %i DistL2: %i\n", payload + 5, 4);
    text += Printf("\tL3_SMH: %i L3_SNM: %i Hdlc: %i Dog: %i\n", payload + 9, 4);
    text += Printf("\tRxTsm: %i TxTsm: %i RxYEM: %i TxSlave: %i\n", payload + 13, 4);
    text += Printf("\tFlash: %i COM2: %i CPM: %i INT: %i", payload + 17, 4);
    text += Printf("CPUPeaks: %i\n\n", payload + 21, 1);
    AppendReport("TaskInfo.txt", text);
    return 1;
}

int OnZurCallLoad(const std::uint8_t* frame, int length)
{
    if (!IsLoadReport(length, kCallLoadFrameLength, "Call load report"))
        return 0;
    AppendReport("InOutCall.txt",
                 ReportStamp() + Printf("RX: %i.%i\tTX: %i.%i (Channel\\Minute)\tMaster Csl CPU: %i\n",
                                        frame + kZurFrameHeaderLength, 5));
    return 1;
}

int OnZurMemoryChunk(const std::uint8_t* frame, int length)
{
    const int size = length - kZurFrameHeaderLength;
    if (!ZurPayloadHas(size, kShortestMemoryAnswer, "Memory answer") || !HasMainWindow())
        return 0;
    MemoryToolState& memory = ZormFrame::State().m_memory;
    if (memory.readMode != 1 && memory.readMode != 2)
        return 1;
    const std::uint8_t* payload = frame + kZurFrameHeaderLength;
    MemoryLayout layout;
    if (!LayoutOf(payload[1], layout))
        return 1;
    if (!ZurPayloadHas(size, layout.dataOffset + kChunkBytes, "Memory answer"))
        return 0;

    const std::uint32_t address = LittleEndian(payload + kChunkAddressOffset, layout.addressBytes);
    std::copy_n(payload + layout.dataOffset, kChunkBytes, memory.buffer.begin());
    DiagnosticsServices& tools = Diagnostics();
    bool posted = memory.readMode == 2
                      ? tools.PostToLastActivePopup(WM_APP_MEM_DATA, static_cast<std::uintptr_t>(memory.currentIndex),
                                                    static_cast<std::intptr_t>(address))
                      : tools.PostToLastActivePopup(WM_APP_MEM_DATA, address, 0);
    // The next chunk is due while the one after it still begins before the end.
    const bool more = static_cast<std::int64_t>(memory.startAddress) + memory.currentIndex <
                      static_cast<std::int64_t>(memory.endAddress) - layout.chunkUnits;
    posted = (more ? tools.PostToLastActivePopup(WM_APP_MEM_NEXT, address, 0)
                   : tools.PostToLastActivePopup(WM_APP_MEM_END, 0, 0)) &&
             posted;
    return posted ? 1 : 0;
}

int OnZurUploadStartReply(const std::uint8_t* frame, int length)
{
    const std::uint8_t* payload = ReplyPayload(frame, length, 5, "Upload start answer");
    if (!payload)
        return 0;
    if (IsZurRestart(payload))
        g_bZurReady = 0;
    return PostUploadReply(WM_APP_SWU_START_REPLY, payload);
}

int OnZurUploadStatusReply(const std::uint8_t* frame, int length)
{
    const std::uint8_t* payload = ReplyPayload(frame, length, 5, "Upload status answer");
    if (!payload)
        return 0;
    if (IsZurRestart(payload)) {
        g_bZurReady = 1;
        if (!Diagnostics().IsSoftwareUploadOpen())
            StartSystemDatabaseDownload();
    }
    return PostUploadReply(WM_APP_SWU_STATUS_REPLY, payload);
}

int OnZurUploadLoadedReply(const std::uint8_t* frame, int length)
{
    const std::uint8_t* payload = ReplyPayload(frame, length, 2, "Upload loaded answer");
    return payload ? PostUploadReply(WM_APP_SWU_LOADED_REPLY, payload) : 0;
}

int OnZurUploadGroupReply(const std::uint8_t* frame, int length)
{
    const std::uint8_t* payload = ReplyPayload(frame, length, 2, "Upload group answer");
    return payload ? PostUploadReply(WM_APP_SWU_GROUP_REPLY, payload) : 0;
}

int OnZurUploadErrorReply(const std::uint8_t* frame, int length)
{
    const std::uint8_t* payload = ReplyPayload(frame, length, 3, "Upload error answer");
    if (!payload)
        return 0;
    return PostToUpload(WM_APP_SWU_ERROR_REPLY, ReplyWord(payload) | payload[2], ModuleParam(payload[1]));
}

int OnZurPresenceReport(const std::uint8_t* frame, int length)
{
    const std::uint8_t* payload = frame + kZurFrameHeaderLength;
    if (!ZurPayloadHas(length - kZurFrameHeaderLength, 1, "Presence report"))
        return 0;
    switch (payload[0]) {
    case kBoardPresence: {
        if (!ReplyPayload(frame, length, 6, "Board presence report"))
            return 0;
        const auto boards = static_cast<std::intptr_t>(LittleEndian(payload + 2, 4));
        DiagnosticsServices& tools = Diagnostics();
        if (tools.IsSoftwareUploadOpen())
            return tools.PostToSoftwareUpload(WM_APP_BOARD_PRESENCE, payload[1], boards) ? 1 : 0;
        if (tools.IsMemoryDisplayOpen())
            return tools.PostToMemoryDisplay(WM_APP_BOARD_PRESENCE, payload[1], boards) ? 1 : 0;
        return 1;
    }
    case kTargetPresence:
        if (!ReplyPayload(frame, length, 5, "Target presence report"))
            return 0;
        return PostToUpload(WM_APP_TARGET_PRESENCE, static_cast<std::uintptr_t>(payload[2]) << 16 | payload[1],
                            static_cast<std::intptr_t>(payload[4]) << 16 | payload[3]);
    case kMasterConsole:
        if (!ReplyPayload(frame, length, 2, "Master console report"))
            return 0;
        g_nMasterConsole = payload[1];
        g_nMasterConsoleIndex = payload[1];
        return PostToUpload(WM_APP_MASTER_CONSOLE, payload[1], 0);
    default:
        return 1;
    }
}

int OnZurConnectionList(const std::uint8_t* frame, int length)
{
    if (!HasMainWindow())
        return 0;
    const int size = length - kZurFrameHeaderLength;
    const std::uint8_t* payload = frame + kZurFrameHeaderLength;
    DiagnosticsServices& tools = Diagnostics();
    if (size == 0)
        return tools.PostToLastActivePopup(WM_APP_CONNECTION, 2, 0) ? 1 : 0;
    bool posted = true;
    for (int at = 0; at + kConnectionLength <= size; at += kConnectionLength) {
        const std::uint8_t* c = payload + at;
        // Source bus, source timeslot and destination bus above the destination timeslot and the
        // gain, as the 32 bits of the window message's parameter.
        const std::uint32_t value = ((c[0] + c[2] * 4096u + c[3] * 16u) * 256u + c[1]) * 256u + c[4];
        posted = tools.PostToLastActivePopup(WM_APP_CONNECTION, 0, static_cast<std::intptr_t>(value)) && posted;
    }
    if (size % kConnectionLength != 0)
        posted = tools.PostToLastActivePopup(WM_APP_CONNECTION, 1, 0) && posted;
    return posted ? 1 : 0;
}

int OnZurCallEvent(const std::uint8_t* frame, int length)
{
    DiagnosticsServices& tools = Diagnostics();
    if (tools.HasCallEventPrinter())
        return tools.QueueCallEvent(frame, length) ? 1 : 0;
    LogToChangeLog(kCallEventLostText);
    return 0;
}
