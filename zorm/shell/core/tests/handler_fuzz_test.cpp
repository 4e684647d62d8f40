// The handlers of the central processor's frames against what a damaged or hostile link may bring:
// random frames of every type and length through the receive path (the sanitizers watch every
// access and every buffer the receiver must free), and, for each handler, the frame one byte
// shorter than the shortest it acts on, which must change nothing at all.
#include "core_fixture.h"

#include "testing/bytes.h"
#include "testing/fuzz_seed.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/status_monitors.h"
#include "zorm/shell/core/testing/recording_diagnostics.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/zur_tool_handlers.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/core/zur_version_handlers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>

namespace handler_fuzz_test {

namespace {

using core_test::Bytes;
using core_test::Frame;

std::string Hex(std::uint32_t value)
{
    std::ostringstream out;
    out << std::hex << value;
    return out.str();
}

std::string HashOf(const std::uint8_t* bytes, std::size_t length)
{
    return Hex(test_util::Crc32(std::string_view(reinterpret_cast<const char*>(bytes), length)));
}

std::string ImageHash(const Dbase* dbase)
{
    if (!dbase)
        return "none";
    const Bytes image = core_test::ImageOf(*dbase);
    return HashOf(image.data(), image.size());
}

int g_pcClockSets = 0;

int CountPcClockSet(const platform::LocalTime&)
{
    ++g_pcClockSets;
    return 0;
}

// The program's side of the link without the link: a document, the recording main frame, the
// settings and the data folders in the test's own folder. A frame a handler sends cannot go out
// and is logged with its type, which is how the test sees it.
class HandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sZORMSettings.updateBios = false;
        g_pcClockSets = 0;
        CommMsg::SetLink(nullptr);
        frame.State().m_pConsoleTime = core_test::kClock;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.m_versioning.m_bCompatible = 1;
        doc.m_nSysSchema = 9;
    }

    // Hands a heap copy of the block to the main window's receiver as the link posts it (the
    // receiver frees it); the types of the frames the handler sent are kept. What the handlers
    // post to the main window stays in its queue.
    void Deliver(const Bytes& block)
    {
        test_util::LogCapture log;
        core_test::Deliver(block);
        const std::string prefix = "No link to the central processor on this thread: frame of type ";
        for (const std::string& text : log.texts())
            if (text.rfind(prefix, 0) == 0)
                sent.push_back(text.substr(prefix.size(), text.find(' ', prefix.size()) - prefix.size()));
    }

    // The transfer image: an upload's is the upload image, a download's the announced length.
    std::string TransferImageHash() const
    {
        if (!doc.m_pTransferImage)
            return "none";
        const int length = doc.m_nTransferMode == 2 ? doc.m_nImageLength : doc.m_nSysDbaseLength;
        return HashOf(doc.m_pTransferImage.get(), static_cast<std::size_t>(std::max(length, 0)));
    }

    // Everything a frame may change: the databases, the document's title and transfer and
    // version fields, the main frame's state and what it was asked to do, the frames sent, the
    // globals the handlers keep and the files in the Logs folder.
    std::string Dump()
    {
        std::ostringstream out;
        out << "application " << ImageHash(doc.GetDbase(1)) << " schema " << doc.GetAppSchema() << "\n"
            << "system " << ImageHash(doc.GetDbase(0)) << " schema " << doc.m_nSysSchema << "\n"
            << "title " << doc.GetTitle() << " root " << doc.GetTreeRoot() << " path " << doc.GetPathName()
            << " modified " << doc.IsModified() << "\n"
            << "transfer mode " << doc.m_nTransferMode << " length " << doc.m_nSysDbaseLength << " position "
            << doc.m_nPosition << " upload " << doc.m_nImageLength << " image " << TransferImageHash() << "\n"
            << "purpose " << doc.m_nRequestPurpose << " last " << doc.m_nLastCompletedPurpose << " enter live "
            << doc.m_bEnterLive << " retries " << int(doc.m_byRetryCounter) << "\n"
            << "software " << doc.m_nZurSoftwareVersion << " reported " << int(doc.m_byVersionReported)
            << " compatible " << doc.m_versioning.m_bCompatible << " versioned " << doc.m_versioning.m_bReported
            << " invalid " << doc.m_versioning.m_bInvalid << " version " << doc.m_versioning.m_nVersion
            << " capabilities";
        for (int id = 0; id < Versioning::kCapabilities; ++id)
            out << " " << doc.m_versioning.HasCapability(id) << "/" << doc.m_versioning.m_capabilities[id];
        const MainFrameState& state = frame.State();
        out << "\nclock " << state.m_pConsoleTime.value_or(-1) << " link " << state.m_bLinkUp << " live allowed "
            << state.m_bLiveUpdateAllowed << " live before upload " << state.m_bLiveBeforeSwUpload
            << " system record " << (state.m_pSysSystemDb != nullptr) << "\n"
            << "ready " << g_bZurReady << " live " << g_bLiveUpdateMode << " pending " << g_bLiveUpdatePending
            << " twelve hour " << sZORMSettings.timeFormat
            << " bios " << sZORMSettings.updateBios << " pc clock sets " << g_pcClockSets << "\n";
        for (const auto& box : frame.Boxes())
            out << "box " << box.text << "|" << box.stringId << "|" << box.type << "|" << box.timeoutSeconds << "\n";
        for (const std::string& call : frame.Calls())
            out << "call " << call << "\n";
        for (const auto& [id, period] : frame.TimerCalls())
            out << "timer " << id << " " << period << "\n";
        for (int id : {kDownloadWatchdogTimer, kUploadRoundTimer, kLinkRetryTimer})
            out << "timer " << id << " runs " << frame.TimerPeriod(id) << "\n";
        for (const auto& row : frame.LogRows())
            out << "row " << row.date << " " << row.time << " " << row.origin << " " << row.text << "\n";
        out << "progress " << frame.TransferProgress() << " posted " << frame.Window().Size() << "\n";
        for (const std::string& type : sent)
            out << "sent " << type << "\n";
        out << "periods " << sZORMSettings.startingPeriod << " " << sZORMSettings.endingPeriod << " "
            << sZORMSettings.lastStatsPeriod << " master " << g_nMasterConsole << " " << g_nMasterConsoleIndex << "\n";
        const MemoryToolState& memory = state.m_memory;
        out << "memory " << memory.readMode << " " << memory.currentIndex << " " << memory.startAddress << " "
            << memory.endAddress << " " << HashOf(memory.buffer.data(), memory.buffer.size()) << "\n";
        for (const std::string& call : diagnostics.Calls())
            out << "diagnostics " << call << "\n";
        out << "alarm " << doc.GetAlarmManager().GetState() << "\n";
        if (NetworkStatus* network = doc.GetNetworkStatus()) {
            out << "network";
            for (int console = 0; console < 36; ++console) {
                const NetworkStatus::Entry& entry = network->GetEntry(console);
                out << " " << entry.mode << entry.links[0] << entry.links[1] << entry.links[2];
            }
            out << "\n";
        }
        if (HardwareStatus* hardware = doc.GetHardwareStatus()) {
            out << "hardware " << hardware->MasterText() << "|" << hardware->SlaveText() << "|"
                << hardware->ModelText() << "|" << hardware->SerialText() << "\n";
            for (int console = 0; console < 36; ++console) {
                out << "console " << console << " " << hardware->ConsoleFlag(console);
                for (int slot = 0; slot < HardwareStatus::kSlots; ++slot)
                    out << " " << hardware->GetSlot(console, slot).status << hardware->GetSlot(console, slot).text;
                out << "\n";
            }
        }
        const std::string logs = GetDataFolder(kLogsFolder);
        for (const std::string& name : test_util::folder_entries(logs)) {
            const std::string contents = test_util::read_file(logs + name);
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(contents.data());
            out << "file " << name << " " << HashOf(bytes, contents.size()) << "\n";
        }
        return out.str();
    }

    core_test::CoreScratch scratch;
    RecordingFrame frame;
    RecordingDiagnostics diagnostics;
    CZORMWinDoc doc;
    std::vector<std::string> sent;
    core_test::HandlerGlobals globals{&CountPcClockSet};
};

// The types that have a handler.
std::vector<std::uint8_t> HandledTypes()
{
    std::vector<std::uint8_t> types;
    for (int type = 0; type <= kLastZurMsgType; ++type)
        if (g_ZurMsgHandlers[type])
            types.push_back(static_cast<std::uint8_t>(type));
    return types;
}

void PutLong(Bytes& payload, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4 && at + i < payload.size(); ++i)
        payload[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A version report of a supported central processor of the schema: its head only, or with the
// empty capability list that makes it valid.
Bytes VersionReport(int schema, bool withListEnd)
{
    Bytes payload(withListEnd ? 32 : 30, ' ');
    payload[0] = 1;
    payload[1] = 0;
    PutLong(payload, 2, 145);
    PutLong(payload, 6, 145);
    PutLong(payload, 26, static_cast<std::uint32_t>(199 + schema));
    if (withListEnd)
        payload[30] = payload[31] = 0;
    return payload;
}

// Bends half of the payloads towards what the handler acts on, so that the random frames reach
// the deep paths too: chunks, polls and ends at the received offset, announced sizes that the
// schema takes (small ones for the older schemas, which then complete), version reports of the
// schemas 2 to 9.
void Aim(std::mt19937_64& random, const CZORMWinDoc& doc, std::uint8_t type, Bytes& payload)
{
    const auto position = static_cast<std::uint32_t>(doc.m_nPosition);
    switch (type) {
    case 48:
    case 49:
        PutLong(payload, 0, position);
        break;
    case 50:
        PutLong(payload, 4, position);
        break;
    case 55:
        PutLong(payload, 0,
                random() % 2 ? static_cast<std::uint32_t>(ExpectedImageSize(doc.m_nSysSchema))
                             : static_cast<std::uint32_t>(1 + random() % 600));
        break;
    case 34:
        if (payload.size() >= 19) {
            payload[8] = '2';
            payload[9] = '3';
            payload[16] = '2';
            payload[17] = '0';
            payload[18] = static_cast<std::uint8_t>('1' + random() % 8);
        }
        break;
    case 114:
        if (payload.size() >= 30) {
            payload[1] = 0;
            PutLong(payload, 26, static_cast<std::uint32_t>(201 + random() % 8));
        }
        break;
    default:
        break;
    }
}

// The frames of a download: the notice that starts one, and those that bring offsets and sizes.
constexpr std::uint8_t kDownloadTypes[] = {48, 49, 50, 52, 55};

TEST_F(HandlerTest, RandomFramesThroughTheReceivePath)
{
    const std::uint64_t seed = test_util::FuzzSeed(5417);
    SCOPED_TRACE("QVS_FUZZ_SEED=" + std::to_string(seed));
    std::mt19937_64 random(seed);
    const std::vector<std::uint8_t> handled = HandledTypes();
    ASSERT_FALSE(handled.empty());
    int received = 0;

    // QVS_FUZZ_FRAMES runs more frames than the everyday 3,000 (200,000 for a long run).
    const char* frames = std::getenv("QVS_FUZZ_FRAMES");
    const int rounds = frames ? std::max(1, std::atoi(frames)) : 3000;
    for (int round = 0; round < rounds; ++round) {
        // Now and then the central processor reports itself again and the program asks for the
        // system database, as after a reconnection, so that a random report does not leave the
        // central processor incompatible or not ready for the rest of the run.
        if (round % 100 == 0) {
            Deliver(Frame(114, VersionReport(2 + static_cast<int>(random() % 8), true)));
            Deliver(Frame(111, {1}));
            RequestDownload();
        }
        const int length = 1 + static_cast<int>(random() % 200);
        Bytes block(static_cast<std::size_t>(length));
        for (std::uint8_t& byte : block)
            byte = static_cast<std::uint8_t>(random());
        // Most frames are of a handled type with a length byte that fits, so that they get past
        // the receive path's checks; the others test those checks. The download's frames, which
        // write into the transfer image at the offsets they bring, come more often.
        const auto kind = random() % 8;
        if (kind >= 2 && kind < 4) {
            block[0] = handled[random() % handled.size()];
            // A check value costs a serialisation of the application database: it comes a tenth as
            // often as the others, which keeps the run short.
            if (block[0] == 57 && random() % 10 != 0)
                block[0] = handled[random() % handled.size()];
        } else if (kind >= 4) {
            block[0] = kDownloadTypes[random() % std::size(kDownloadTypes)];
        }
        if (length >= 3 && random() % 4 != 0)
            block[2] = static_cast<std::uint8_t>(length - 3);
        if (length >= 3 && random() % 2 == 0) {
            Bytes payload(block.begin() + 3, block.end());
            Aim(random, doc, block[0], payload);
            std::copy(payload.begin(), payload.end(), block.begin() + 3);
        }
        Deliver(block);
        ASSERT_TRUE(!doc.m_pTransferImage || (doc.m_nPosition >= 0 && doc.m_nPosition <= doc.m_nSysDbaseLength))
            << "round " << round << ": the received count ran past the transfer image";
        if (doc.m_nTransferMode == 1)
            received = std::max(received, doc.m_nPosition);
        sent.clear();
        frame.ClearBoxes();
        frame.ClearCalls();
    }
    // The frames reached the download itself: chunks were copied into a transfer image.
    EXPECT_GT(received, 0);
}

// The shortest frame of a type that its handler acts on, and what the document must hold for it
// to act. A new handler gets a row here.
struct ShortestFrame {
    std::uint8_t type;
    Bytes payload;
    std::function<void(CZORMWinDoc& doc, RecordingFrame& frame, RecordingDiagnostics& diagnostics)> prepare = {};
};

void PrintTo(const ShortestFrame& row, std::ostream* out)
{
    *out << "type " << int(row.type) << ", " << row.payload.size() << " payload bytes";
}

Bytes RecordPayload(std::size_t length)
{
    Bytes payload{0x04, 0x07, 0xEF, 0x02, 0x03, 0x0E, 0x05, 0x09};
    payload.resize(length, 'A');
    return payload;
}

void RunningDownload(CZORMWinDoc& doc, int size, int received)
{
    doc.StartDownload(size);
    doc.SetTransferMode(1);
    doc.m_nPosition = received;
}

void RunningUpload(CZORMWinDoc& doc)
{
    doc.SetTransferMode(2);
    doc.BuildUploadImage();
    doc.m_nPosition = 0;
}

// A payload of `length` bytes that starts with `head` and counts on from there.
Bytes Counted(std::size_t length, Bytes head)
{
    const Bytes counting = test_util::Counting(length - head.size(), 1);
    head.insert(head.end(), counting.begin(), counting.end());
    return head;
}

void UploadDialogOpen(CZORMWinDoc&, RecordingFrame&, RecordingDiagnostics& diagnostics)
{
    diagnostics.OpenSoftwareUpload(true);
}

void HardwareViewOpen(CZORMWinDoc&, RecordingFrame& frame, RecordingDiagnostics&)
{
    frame.OpenView("FViewHardwareStatus");
}

// A loaded system database, and statistics that know channel, line and console 0.
void StatisticsReady(CZORMWinDoc& doc, RecordingFrame&, RecordingDiagnostics& diagnostics)
{
    doc.ReallocSysDbase();
    diagnostics.SetStatistics(true);
    diagnostics.DefineChannel(0);
    diagnostics.DefineLine(0);
    diagnostics.DefineConsole(0);
}

std::vector<ShortestFrame> ShortestFrames()
{
    const auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    return {
        {4, {0, 0x07, 0xE9, 6, 15, 10, 30, 0, 0}},
        {16, RecordPayload(56)},
        {17, RecordPayload(23)},
        {34, text("ZUR SW  23 REL A")},
        {48, {0, 0, 0, 0, 0xAB}, [](CZORMWinDoc& doc, RecordingFrame&, RecordingDiagnostics&) { RunningDownload(doc, 16, 0); }},
        {49, {0, 0, 0, 0}},
        {50, {0, 0, 0, 0, 0, 0, 0, 8}, [](CZORMWinDoc& doc, RecordingFrame&, RecordingDiagnostics&) { RunningDownload(doc, 8, 8); }},
        {51, {}, [](CZORMWinDoc& doc, RecordingFrame&, RecordingDiagnostics&) { RunningUpload(doc); }},
        {52, {}},
        {55, {0x00, 0x06, 0xEE, 0x4C}},
        {57, {0, 0, 0, 0, 0, 0, 0},
         [](CZORMWinDoc& doc, RecordingFrame&, RecordingDiagnostics&) { doc.m_nRequestPurpose = kPurposeUserDownload; }},
        // A failed result of a running upload.
        {58, {0, 1}, [](CZORMWinDoc& doc, RecordingFrame&, RecordingDiagnostics&) { RunningUpload(doc); }},
        // Console 0 disabled, channel 0 disabled for console 0, in a system database of defaults.
        {59, {0, 0, 0, 0, 0, 0, 0}, [](CZORMWinDoc& doc, RecordingFrame&, RecordingDiagnostics&) { doc.ReallocSysDbase(); }},
        {60, {0, 0, 0, 0, 0, 0, 0, 0}, [](CZORMWinDoc& doc, RecordingFrame&, RecordingDiagnostics&) { doc.ReallocSysDbase(); }},
        {61, {0, 5, 6}, [](CZORMWinDoc&, RecordingFrame& frame, RecordingDiagnostics&) { frame.OpenView("FViewRChanGen"); }},
        {111, {0}},
        {114, VersionReport(9, false)},
        // Load reports, written to their files in the Logs folder.
        {5, Bytes(22, 1)},
        {6, Bytes(5, 1)},
        // A memory answer of a first-generation VIK while a memory tool reads.
        {19, Counted(21, {0, 0x10}),
         [](CZORMWinDoc&, RecordingFrame& frame, RecordingDiagnostics& diagnostics) {
             frame.State().m_memory.readMode = 2;
             frame.State().m_memory.endAddress = 0x1000;
             diagnostics.OpenMemoryDisplay(true);
             diagnostics.SetVikGeneration(0);
         }},
        // The central processor's module not ready, then ready again.
        {32, {0, 0x50, 0, 0, 1}},
        {33, {0, 0x50, 0, 0, 1}, [](CZORMWinDoc&, RecordingFrame&, RecordingDiagnostics&) { g_bZurReady = 0; }},
        {35, {0, 0x50}, UploadDialogOpen},
        {36, {0, 0x50}, UploadDialogOpen},
        {54, Bytes(32, 'V'), HardwareViewOpen},
        {56, Bytes(49, '7'), HardwareViewOpen},
        {64, {0x37}},
        {80, {0, 5, 0}},
        {92, {}},
        {96, {}},
        {97, {0, 0, 0, 0, 0, 0, 0, 1}, StatisticsReady},
        {98, Counted(21, {0}), StatisticsReady},
        {99, {0, 1, 0}, StatisticsReady},
        {100, {0, 1, 0}, StatisticsReady},
        {101, Counted(31, {0}), StatisticsReady},
        {102, {0, 1, 0, 1, 0, 0}, StatisticsReady},
        {103, {0, 1, 0}, StatisticsReady},
        {104, Counted(53, {0}), StatisticsReady},
        {105, {0, 1, 0}, StatisticsReady},
        {106, {0, 1, 0}, StatisticsReady},
        {107, {0, 1, 0}, StatisticsReady},
        {108, {0, 1, 0}, StatisticsReady},
        {109, {0, 1, 0, 0, 0}, StatisticsReady},
        {110, {0, 1, 0, 0, 0}, StatisticsReady},
        {112, {0, 0x50, 1}, UploadDialogOpen},
        {113, {2, 4}},
    };
}

class ShortestFrameTest : public HandlerTest, public ::testing::WithParamInterface<ShortestFrame> {};

TEST_P(ShortestFrameTest, OneByteLessChangesNothing)
{
    const ShortestFrame& row = GetParam();
    if (row.prepare)
        row.prepare(doc, frame, diagnostics);
    const std::string before = Dump();

    Bytes shorter = Frame(row.type, row.payload);
    shorter.pop_back();
    if (shorter.size() >= 3)
        shorter[2] = static_cast<std::uint8_t>(shorter.size() - 3);
    Deliver(shorter);
    EXPECT_EQ(Dump(), before);

    // The full frame is acted on: the row shows the handler's shortest frame, not a shorter one.
    Deliver(Frame(row.type, row.payload));
    EXPECT_NE(Dump(), before);
}

INSTANTIATE_TEST_SUITE_P(Handlers, ShortestFrameTest, ::testing::ValuesIn(ShortestFrames()),
                         [](const ::testing::TestParamInfo<ShortestFrame>& info) {
                             return "Type" + std::to_string(info.param.type);
                         });

TEST(ShortestFrameTable, EveryHandlerHasARow)
{
    const std::vector<ShortestFrame> rows = ShortestFrames();
    std::vector<int> without;
    for (const std::uint8_t type : HandledTypes())
        if (std::none_of(rows.begin(), rows.end(), [&](const ShortestFrame& row) { return row.type == type; }))
            without.push_back(type);
    EXPECT_EQ(without, std::vector<int>{}) << "handled types without a row";
}

}  // namespace

}  // namespace handler_fuzz_test
