// Uploads and live updates that go wrong at a random round: the central processor falls silent
// (timer 5 then runs out), the link is lost (the main frame then ends the transfer), or the
// central processor answers with a failed update result. Whatever happens, the application
// database is what it was before (after a live update: as before the editor's change) and no
// transfer is left behind.
#include "core_fixture.h"

#include "testing/fuzz_seed.h"
#include "zorm/dbase/buffer.h"
#include "zorm/dbase/db_line.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/live_update.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/testing/zur_peer.h"
#include "zorm/shell/core/upload.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace upload_abort_test {

namespace {

using core_test::Bytes;
using core_test::ImageOf;

enum class Transfer { OlderUpload, FullUpload, LiveUpdate };
enum class Failure { Silence, LinkLoss, FailedResult };

class UploadAbortTest : public ::testing::TestWithParam<std::tuple<Transfer, Failure>>,
                        protected core_test::DocumentOverLink {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.OnNewDocument());
        doc.ReallocSysDbase();
        frame.State().m_bLinkUp = true;
        frame.State().m_pConsoleTime = core_test::kClock;
        ASSERT_TRUE(link.Connect());
    }

    // The central processor of the transfer reports itself: an older one of schema 5, or one of
    // schema 7 or 9 with the new transfer.
    bool Report(Transfer transfer)
    {
        doc.m_byVersionReported = 0;
        if (transfer == Transfer::OlderUpload) {
            const std::string text = "ZURMAIN 42 ABCDE204";
            peer.Send(34, Bytes(text.begin(), text.end()));
        } else {
            peer.SendVersionReport(transfer == Transfer::FullUpload ? 7 : 9, true, true);
        }
        return link.PumpUntil([&] { return doc.m_byVersionReported != 0; });
    }

    // The editor's change: the names of the first ten lines, their regions and `extra` random
    // regions of random kinds queued; the rounds the sequence takes.
    int QueueEdit(std::mt19937_64& random, int extra)
    {
        g_DbLiveUpdate.Begin();
        auto lines = doc.GetLines(1);
        for (std::uint32_t line = 0; line < 10; ++line)
            (*lines)[line].m_strName = "Edit " + std::to_string(line);
        doc.SetLines(*lines);
        std::vector<LiveUpdateRegion> regions;
        for (int line = 0; line < 10; ++line)
            regions.push_back({13, static_cast<std::uint16_t>(line), 1,
                               static_cast<int>(DbLine::GetSchemaOffset(9, static_cast<std::uint32_t>(line))), 17});
        const int length = static_cast<int>(Buffer::ImageSizeOf(9));
        for (int i = 0; i < extra; ++i) {
            const int bytes = std::uniform_int_distribution<int>(1, 400)(random);
            regions.push_back({std::uniform_int_distribution<int>(2, 39)(random),
                               static_cast<std::uint16_t>(random()), static_cast<std::uint16_t>(random()),
                               std::uniform_int_distribution<int>(0, length - bytes)(random), bytes});
        }
        int messages = 0;
        for (const LiveUpdateRegion& region : regions) {
            EXPECT_EQ(QueueLiveUpdate(region), 1);
            messages += (region.length + DbLiveUpdate::kMaxRegionData - 1) / DbLiveUpdate::kMaxRegionData;
        }
        return (messages + DbLiveUpdate::kMessagesPerRound - 1) / DbLiveUpdate::kMessagesPerRound;
    }

    bool Logged(const std::string& text) const { return core_test::Logged(frame, text); }
    bool Called(const std::string& call) const { return core_test::Called(frame, call); }
};

TEST_P(UploadAbortTest, TheApplicationDatabaseStaysAndNoTransferRemains)
{
    const auto [transfer, failure] = GetParam();
    const std::uint64_t seed =
        test_util::FuzzSeed(5505) + 3 * static_cast<std::uint64_t>(transfer) + static_cast<std::uint64_t>(failure);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    ASSERT_TRUE(Report(transfer));
    const Bytes before = ImageOf(*doc.GetAppDbase());

    const bool live = transfer == Transfer::LiveUpdate;
    // 474,456 bytes in rounds of 480; 475,220 in rounds of 25 messages of 177.
    int rounds = transfer == Transfer::OlderUpload ? 989 : 108;
    if (live)
        rounds = QueueEdit(random, std::uniform_int_distribution<int>(0, 80)(random));
    // One time in four the last round, whose end is 52 or the end message rather than 51.
    const int stopRound = random() % 4 == 0 ? rounds - 1 : std::uniform_int_distribution<int>(0, rounds - 1)(random);
    const bool closing = stopRound == rounds - 1;
    SCOPED_TRACE("stopped in round " + std::to_string(stopRound + 1) + " of " + std::to_string(rounds));

    ZurPeer::ReceivedUpload upload;
    upload.image.assign(Buffer::ImageSizeOf(static_cast<std::uint32_t>(doc.m_nSysSchema)), 0xFF);
    upload.stop = failure == Failure::FailedResult ? ZurPeer::Stop::Fail : ZurPeer::Stop::Silent;
    upload.afterRounds = stopRound;
    peer.ReceiveImage(upload);
    if (live) {
        g_bLiveUpdatePending = 1;
        RebuildAndSend();
    } else {
        ASSERT_TRUE(StartUpload());
    }
    ASSERT_TRUE(link.PumpUntil([&] { return peer.RoundEnds() == stopRound + 1; }));
    ASSERT_TRUE(link.Settle());

    if (failure == Failure::LinkLoss) {
        // The main frame's answer to the link going down.
        peer.SetAcking(false);
        frame.State().m_bLinkUp = false;
        doc.EndTransfer();
    }
    // Timer 5 runs out while it runs: five resends of 51, then the upload is abandoned.
    for (int firing = 0; frame.TimerPeriod(kUploadRoundTimer) != -1; ++firing) {
        ASSERT_LT(firing, 6);
        doc.OnUploadRoundTimeout();
    }
    if (live && failure == Failure::FailedResult) {
        EXPECT_TRUE(Called("views 0x8024 0 0"));
    } else if (live) {
        // No result came: the editor's own wait gives up and takes back the snapshot of Begin.
        ASSERT_NE(g_DbLiveUpdate.GetSnapshotDbase(), nullptr);
        doc.SetAppDbase(*g_DbLiveUpdate.GetSnapshotDbase());
    }

    EXPECT_EQ(ImageOf(*doc.GetAppDbase()), before);
    EXPECT_EQ(doc.m_pTransferImage, nullptr);
    EXPECT_EQ(doc.m_nPosition, 0);
    EXPECT_EQ(frame.TimerPeriod(kUploadRoundTimer), -1);
    // After 52 or the end message an upload ends keeping its mode until the result comes.
    const bool modeKept = !live && closing && failure == Failure::Silence;
    EXPECT_EQ(doc.m_nTransferMode, modeKept ? 2 : 0);
    const bool abandoned = failure == Failure::Silence   ? !closing
                           : failure == Failure::LinkLoss ? false
                                                          : !(live && closing);
    EXPECT_EQ(Logged("Error occurred during upload, process aborted"), abandoned);
    EXPECT_EQ(frame.Boxes().size(), abandoned ? 1u : 0u);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Transfer, Failure>>& info)
{
    static const char* const transfers[] = {"OlderUpload", "FullUpload", "LiveUpdate"};
    static const char* const failures[] = {"Silence", "LinkLoss", "FailedResult"};
    return std::string(transfers[static_cast<int>(std::get<0>(info.param))]) +
           failures[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Aborts, UploadAbortTest,
                         ::testing::Combine(::testing::Values(Transfer::OlderUpload, Transfer::FullUpload,
                                                              Transfer::LiveUpdate),
                                            ::testing::Values(Failure::Silence, Failure::LinkLoss,
                                                              Failure::FailedResult)),
                         CaseName);

}  // namespace

}  // namespace upload_abort_test
