// Downloads that go wrong: the central processor stops, drops the link, sends a chunk at a wrong
// offset, ends with a wrong total or announces a wrong size. The application database stays as it
// was, the watchdog ends what is left of the transfer, and the checks of the announced size and
// of the chunks hold at their limits. The check value's answers that refuse a download or enter
// live update mode close the set.
#include "core_fixture.h"

#include "testing/eventually.h"
#include "testing/fuzz_seed.h"
#include "testing/log_capture.h"
#include "testing/manual_clock.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/testing/zur_peer.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/zorm_settings_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace download_abort_test {

namespace {

using core_test::BigEndian;
using core_test::Bytes;
using core_test::Handle;
using core_test::ImageOf;
using core_test::Named;
using Abort = ZurPeer::Abort;

Bytes Chunk(std::uint32_t offset, std::size_t length, std::uint8_t fill)
{
    Bytes payload = BigEndian(offset);
    payload.resize(4 + length, fill);
    return payload;
}

// The document with an application database of its own, the settings and the data folders in the
// test's folder; the link to the scripted central processor over a pseudo-terminal, with a clock
// the test can jump, for the tests that need it.
class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sZORMSettings.updateBios = false;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.SetAppDbase(Named("Application"));
        doc.SetModifiedFlag(true);
        frame.State().m_bLinkUp = true;
        frame.State().m_pConsoleTime = core_test::kClock;
        doc.m_versioning.m_bCompatible = 1;
        doc.m_nSysSchema = 9;
        application = ImageOf(*doc.GetAppDbase());
    }
    void TearDown() override
    {
        comm.Shutdown();
        CommMsg::SetLink(nullptr);
    }

    bool Connect()
    {
        if (!peer.IsValid() || !peer.MapCom1())
            return false;
        comm.SetClock(clock);
        CommMsg::SetLink(&comm);
        ConnectLinkWhenDue(comm);
        return PumpUntil([&] { return connected; });
    }

    // Pumps the main window's messages into their handlers until the condition holds.
    bool PumpUntil(const std::function<bool()>& condition)
    {
        return test_util::Eventually([&] {
            Pump(2);
            return condition();
        });
    }
    void Pump(int waitMs = 0)
    {
        while (auto message = frame.Window().Take(waitMs)) {
            if (message->id == WM_APP_COMM_CONNECT)
                connected = true;
            if (message->id == WM_APP_COMM_DISCONNECT)
                disconnected = true;
            if (message->id == WM_APP_COMM_DATA) {
                delivered.push_back(reinterpret_cast<const std::uint8_t*>(message->lparam)[0]);
                OnCommData(message->wparam, message->lparam);
            }
        }
    }
    int Delivered(std::uint8_t type) const
    {
        return static_cast<int>(std::count(delivered.begin(), delivered.end(), type));
    }
    bool Called(const std::string& call) const { return core_test::Called(frame, call); }
    bool Logged(const std::string& text) const { return core_test::Logged(frame, text); }

    // The application database, its title and its modified flag are those of the set-up.
    void ExpectApplicationKept() const
    {
        EXPECT_EQ(ImageOf(*doc.GetAppDbase()), application);
        EXPECT_EQ(doc.GetTitle(), kNewDocumentTitle);
        EXPECT_TRUE(doc.IsModified());
    }
    void ExpectNoTransfer() const
    {
        EXPECT_EQ(doc.m_nTransferMode, 0);
        EXPECT_EQ(doc.m_pTransferImage, nullptr);
        EXPECT_EQ(doc.m_nPosition, 0);
        EXPECT_EQ(frame.TimerPeriod(kDownloadWatchdogTimer), -1);
    }

    core_test::CoreScratch scratch;
    test_util::JumpClock clock;
    ZurPeer peer;
    RecordingFrame frame;
    CZORMWinDoc doc;
    Comm comm;
    Bytes application;
    std::vector<std::uint8_t> delivered;
    bool connected = false;
    bool disconnected = false;
    core_test::HandlerGlobals globals;
};

std::string AbortName(Abort abort)
{
    switch (abort) {
    case Abort::Stop:
        return "Stop";
    case Abort::DropLink:
        return "DropLink";
    case Abort::WrongOffset:
        return "WrongOffset";
    case Abort::WrongTotal:
        return "WrongTotal";
    case Abort::WrongSize:
        return "WrongSize";
    default:
        return "None";
    }
}

class DownloadAbortTest : public DownloadTest, public ::testing::WithParamInterface<Abort> {};

// Where the download stalls: the chunks that reach the program and the polls and ends that close
// their stretches (each stretch is up to 16 chunks, closed by a poll, the last one by the end).
struct Stall {
    int chunks;
    int closings;
};

Stall StallOf(Abort abort, int afterChunks, int totalChunks)
{
    const int perPoll = ZurPeer::kChunksPerPoll;
    const auto stretches = [&](int chunks) { return (chunks + perPoll - 1) / perPoll; };
    switch (abort) {
    case Abort::Stop:
    case Abort::DropLink:
        // Nothing after the last chunk before the abort; a stretch it filled was polled.
        return {afterChunks, afterChunks / perPoll};
    case Abort::WrongOffset: {
        // The stretch of the misplaced chunk goes out whole, then the peer waits for an echo.
        const int end = std::min(totalChunks, (afterChunks / perPoll + 1) * perPoll);
        return {end, stretches(end)};
    }
    case Abort::WrongTotal:
        return {totalChunks, stretches(totalChunks)};
    case Abort::WrongSize:
        // The first stretch comes after the refused size; its poll is not echoed.
        return {std::min(totalChunks, perPoll), 1};
    default:
        return {0, 0};
    }
}

TEST_P(DownloadAbortTest, TheApplicationDatabaseStaysAndTheWatchdogEndsTheTransfer)
{
    const Abort abort = GetParam();
    const std::uint64_t seed = test_util::FuzzSeed(5403) + static_cast<std::uint64_t>(abort);
    std::mt19937_64 random(seed);
    const Bytes image = ImageOf(Named("Peer"));
    const int chunks = static_cast<int>((image.size() + ZurPeer::kChunkBytes - 1) / ZurPeer::kChunkBytes);
    ZurPeer::ServedImage served;
    served.image = image;
    served.abort = abort;
    served.afterChunks = static_cast<int>(random() % static_cast<std::uint64_t>(chunks));
    const int reached = served.afterChunks * ZurPeer::kChunkBytes;
    const Stall stall = StallOf(abort, served.afterChunks, chunks);
    SCOPED_TRACE("QVS_FUZZ_SEED=" + std::to_string(seed) + ", after chunk " + std::to_string(served.afterChunks));

    ASSERT_TRUE(Connect());
    peer.ServeImage(std::move(served));
    doc.m_nRequestPurpose = kPurposeSynchronise;
    RequestDownload();
    ASSERT_TRUE(PumpUntil([&] {
        return Delivered(55) == 1 && Delivered(48) == stall.chunks && Delivered(49) + Delivered(50) == stall.closings;
    })) << Delivered(55) << " sizes, " << Delivered(48) << " chunks, " << Delivered(49) + Delivered(50)
        << " polls and ends";

    switch (abort) {
    case Abort::Stop:
    case Abort::WrongOffset:
        EXPECT_EQ(doc.m_nPosition, reached) << "a misplaced chunk and all after it are dropped";
        break;
    case Abort::WrongTotal:
        EXPECT_EQ(doc.m_nPosition, static_cast<int>(image.size()));
        break;
    case Abort::WrongSize:
        EXPECT_EQ(doc.m_nTransferMode, 0) << "a size the schema cannot have ends the transfer at once";
        EXPECT_EQ(doc.m_nPosition, 0);
        break;
    case Abort::DropLink:
        EXPECT_EQ(doc.m_nPosition, reached);
        // The program's next frame is not acknowledged; its resends run out and the link goes.
        ASSERT_TRUE(test_util::Eventually([&] {
            clock.Jump(1000);
            Pump(5);
            return disconnected;
        }));
        break;
    default:
        FAIL() << "no such abort";
    }
    if (abort != Abort::WrongSize) {
        EXPECT_EQ(doc.m_nTransferMode, 1) << "only the watchdog ends a stalled download";
        EXPECT_NE(doc.m_pTransferImage, nullptr);
    }
    ExpectApplicationKept();
    EXPECT_TRUE(frame.Boxes().empty());

    // The central processor cannot serve a transfer any more: timer 2 ends the download.
    g_bZurReady = 0;
    OnDownloadWatchdogTimer();
    ExpectNoTransfer();
    ExpectApplicationKept();
}

INSTANTIATE_TEST_SUITE_P(Aborts, DownloadAbortTest,
                         ::testing::Values(Abort::Stop, Abort::DropLink, Abort::WrongOffset, Abort::WrongTotal,
                                           Abort::WrongSize),
                         [](const ::testing::TestParamInfo<Abort>& info) { return AbortName(info.param); });

TEST_F(DownloadTest, TheAnnouncedSizeMustFitTheSchema)
{
    struct Case {
        int schema;
        std::uint32_t size;
        const char* refusal;  // the log line of a refused size, null when the size is taken
    };
    const Case cases[] = {
        {7, 475221, "Invalid database size for schema 7, stopping transfer."},
        {7, 475220, nullptr},
        {3, 390145, "Invalid database size for schema 3, stopping transfer."},
        {3, 0, "Invalid database size for schema 3, stopping transfer."},
        {3, 390144, nullptr},
        {3, 1, nullptr},
        {9, 454091, "Invalid database size for current schema, stopping transfer."},
        {9, 454092, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("schema " + std::to_string(c.schema) + ", " + std::to_string(c.size) + " bytes");
        doc.EndTransfer();
        doc.m_nSysSchema = c.schema;
        doc.SetTransferMode(1);
        frame.SetTimer(kDownloadWatchdogTimer, kDownloadWatchdogMs);
        frame.ClearCalls();

        test_util::LogCapture log;
        const int answer = Handle(55, BigEndian(c.size));
        if (c.refusal) {
            EXPECT_EQ(answer, 0);
            EXPECT_TRUE(log.contains(c.refusal));
            ExpectNoTransfer();
            EXPECT_FALSE(Called("transfer dialog 1 " + std::to_string(c.size)));
        } else {
            EXPECT_EQ(answer, 1);
            EXPECT_TRUE(log.texts().empty());
            EXPECT_EQ(doc.m_nSysDbaseLength, static_cast<int>(c.size));
            EXPECT_NE(doc.m_pTransferImage, nullptr);
            EXPECT_EQ(doc.m_nPosition, 0);
            EXPECT_TRUE(Called("transfer dialog 1 " + std::to_string(c.size)));
        }
    }
    ExpectApplicationKept();
}

TEST_F(DownloadTest, AChunkPastTheEndIsDroppedAndTheWatchdogStartsAgain)
{
    ASSERT_TRUE(Connect());
    doc.m_nSysSchema = 3;
    doc.m_nLastCompletedPurpose = kPurposeSynchronise;
    doc.SetTransferMode(1);
    ASSERT_EQ(Handle(55, BigEndian(200)), 1);

    EXPECT_EQ(Handle(48, Chunk(0, 184, 0x11)), 1);
    EXPECT_EQ(doc.m_nPosition, 184);
    EXPECT_EQ(Handle(48, Chunk(184, 17, 0x22)), 1);
    EXPECT_EQ(doc.m_nPosition, 184) << "one byte past the announced end";
    EXPECT_TRUE(std::all_of(doc.m_pTransferImage.get() + 184, doc.m_pTransferImage.get() + 200,
                            [](std::uint8_t byte) { return byte == 0xFF; }));
    EXPECT_EQ(Handle(48, Chunk(184, 16, 0x33)), 1);
    EXPECT_EQ(doc.m_nPosition, 200) << "up to the end";
    EXPECT_EQ(frame.TransferProgress(), 200);

    // No end came: timer 2 starts the download again from the request.
    OnDownloadWatchdogTimer();
    EXPECT_TRUE(Logged("Database transfer timeout. Restarting the process..."));
    const auto request = peer.WaitFor(48, [&] { Pump(); });
    ASSERT_TRUE(request);
    EXPECT_EQ(request->payload, (Bytes{0, 1, 0}));
    EXPECT_EQ(doc.m_nRequestPurpose, kPurposeSynchronise);
    EXPECT_EQ(doc.m_nTransferMode, 1);
    EXPECT_EQ(doc.m_pTransferImage, nullptr);
    EXPECT_EQ(doc.m_nPosition, 0);
    EXPECT_EQ(frame.TimerPeriod(kDownloadWatchdogTimer), kDownloadWatchdogMs);
    ExpectApplicationKept();
}

TEST_F(DownloadTest, AnEqualCheckValueEntersLiveUpdateMode)
{
    ASSERT_TRUE(Connect());
    peer.ServeImage(application);
    doc.m_nRequestPurpose = kPurposeLiveEntry;
    RequestLiveModeCheck();
    ASSERT_TRUE(PumpUntil([&] { return Delivered(57) == 1; }));

    EXPECT_EQ(g_bLiveUpdateMode, 1);
    EXPECT_TRUE(Called("update mode changed"));
    EXPECT_TRUE(Logged("Switching to Live Update Mode"));
    EXPECT_EQ(doc.m_nLastCompletedPurpose, kPurposeLiveEntry);
    EXPECT_EQ(doc.m_nRequestPurpose, kPurposePlain);
    EXPECT_TRUE(frame.Boxes().empty());
    EXPECT_EQ(doc.m_nTransferMode, 0) << "no download";
    EXPECT_EQ(frame.TimerPeriod(kDownloadWatchdogTimer), -1);
    ExpectApplicationKept();
}

TEST_F(DownloadTest, AnotherInstallationPackageRefusesTheDownload)
{
    ASSERT_TRUE(Connect());
    doc.ReallocSysDbase();
    doc.SyncSysDbaseWithAppDbase();
    doc.SetModifiedFlag(true);
    const Bytes empty = ImageOf(Dbase{});
    ASSERT_NE(ImageOf(*doc.GetSysDbase()), empty);
    g_bLiveUpdateMode = 1;
    ZurPeer::ServedImage served;
    served.image = ImageOf(Named("Peer"));
    served.package = 1;
    peer.ServeImage(std::move(served));

    doc.m_nRequestPurpose = kPurposeSynchronise;
    RequestDownload();
    ASSERT_TRUE(PumpUntil([&] { return !frame.Boxes().empty(); }));
    const auto answer = peer.WaitFor(54, [&] { Pump(); });
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->payload, (Bytes{0, 0})) << "no send bit";

    EXPECT_EQ(frame.Boxes()[0].text, "The Database is not compatible with the current ZORM installation package");
    EXPECT_EQ(ImageOf(*doc.GetSysDbase()), empty) << "an empty system database";
    EXPECT_EQ(g_bLiveUpdateMode, 0);
    EXPECT_EQ(doc.m_nLastCompletedPurpose, kPurposeSynchronise);
    ExpectNoTransfer();
    ExpectApplicationKept();
}

// A download refused by the check value's package code or by the received image: its box, and
// one record in the error log with what was compared or what failed.
struct Refusal {
    const char* name;
    int purpose;
    std::uint8_t package;  // the check value's package code
    Bytes (*image)();
    const char* box;
    const char* logged;
};

void PrintTo(const Refusal& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class RefusedDownloadTest : public DownloadTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedDownloadTest, TheBoxHasItsCauseInTheErrorLog)
{
    const Refusal& refusal = GetParam();
    ASSERT_TRUE(Connect());
    ZurPeer::ServedImage served;
    served.image = refusal.image();
    served.package = refusal.package;
    peer.ServeImage(std::move(served));
    const test_util::LogCapture log;

    doc.m_nRequestPurpose = refusal.purpose;
    RequestDownload();
    ASSERT_TRUE(PumpUntil([&] { return !frame.Boxes().empty(); }));
    EXPECT_EQ(frame.Boxes()[0].text, refusal.box);
    EXPECT_EQ(log.texts(), std::vector<std::string>{refusal.logged});
    ExpectApplicationKept();
}

constexpr const char* kForeignCheckValue =
    "The central processor's system database is made for installation package 1; this installation takes "
    "package 0";

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedDownloadTest,
    ::testing::Values(
        Refusal{"ForeignCheckValueAtSynchronising", kPurposeSynchronise, 1, [] { return ImageOf(Named("Peer")); },
                kIncompatibleInstallationText, kForeignCheckValue},
        Refusal{"ForeignCheckValueAtUserDownload", kPurposeUserDownload, 1, [] { return ImageOf(Named("Peer")); },
                kIncompatibleInstallationText, kForeignCheckValue},
        Refusal{"ForeignImage", kPurposeSynchronise, 0,
                [] {
                    Dbase foreign = Named("Peer");
                    foreign.m_SysFeature.m_byPackageType = 1;
                    return ImageOf(foreign);
                },
                kIncompatibleInstallationText,
                "The received system database is made for another installation package; this installation takes "
                "package 0"},
        Refusal{"DamagedImage", kPurposeSynchronise, 0,
                [] { return Bytes(ImageOf(Named("Peer")).size(), 0xFF); }, "Invalid Configuration Database!",
                "The received system database (schema 9) cannot be loaded: a pointer leads outside the image"},
        Refusal{"NoConsole", kPurposeSynchronise, 0,
                [] {
                    Dbase none = Named("Peer");
                    for (std::uint32_t console = 0; console < none.m_CslsAr.GetNumOfObjs(); ++console)
                        none.m_CslsAr.RemoveAt(console);
                    return ImageOf(none);
                },
                "Empty Configuration Database!",
                "The received system database defines no console"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace download_abort_test
