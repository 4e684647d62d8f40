/*
 * Plays complete downloads against a scripted central processor, from the request to the replaced
 * databases, and the case where equal databases end the exchange early. SetUp opens the link and
 * has the peer report itself, because the tests rely on a compatible peer with schema 9. Each test
 * gives the peer an image, sets the purpose, calls RequestDownload and pumps the window messages
 * by hand until the outcome shows. What the program sent is read back from the frames the peer
 * recorded.
 */
#include "core_fixture.h"

#include "testing/eventually.h"
#include "testing/scratch_folder.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/log_error.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/testing/zur_peer.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/zorm_settings_parser.h"

#include <gtest/gtest.h>

namespace download_test {

namespace {

using core_test::Bytes;
using core_test::ImageOf;

// The program's end of the link, the document and the settings, with the central processor played
// over a pseudo-terminal.
class DownloadOverTerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.IsValid());
        ASSERT_TRUE(peer.MapCom1());
        // Starts as false, so that a true value after the download shows that the download set it.
        sZORMSettings.updateBios = false;
        CommMsg::SetLink(&comm);
        ASSERT_TRUE(doc.OnNewDocument());
        frame.State().m_bLinkUp = true;
        ConnectLinkWhenDue(comm);
        ASSERT_TRUE(PumpUntil([&] { return frame.State().m_bLinkUp && connected; }));
        // The central processor reports itself: software 138, version 93, format 208 (schema 9),
        // the new transfer and live update.
        Bytes report{0, 0, 0, 0, 0, 138, 0, 0, 0, 93};
        // The text is padded to 16 characters, so the report has 10 + 16 + 16 = 42 bytes.
        const std::string text = "ZURMAIN 138     ";
        report.insert(report.end(), text.begin(), text.end());
        report.insert(report.end(), {0, 0, 0, 208, 0, 1, 0, 1, 0, 2, 0, 1, 0, 0, 0, 0});
        peer.Send(114, report);
        ASSERT_TRUE(PumpUntil([&] { return doc.m_versioning.m_bReported != 0; }));
        ASSERT_EQ(doc.m_versioning.m_bCompatible, 1);
        ASSERT_EQ(doc.m_nSysSchema, 9);
    }
    void TearDown() override
    {
        // The link stops while the document and the frame still exist; the global pointer is then
        // cleared because comm is destroyed with the fixture.
        comm.Shutdown();
        CommMsg::SetLink(nullptr);
    }

    // Pumps the main window's messages into their handlers until the condition holds.
    bool PumpUntil(const std::function<bool()>& condition)
    {
        // Each round empties the queue before it tests the condition, so the condition sees the
        // effect of every message taken so far.
        return test_util::Eventually([&] {
            while (auto message = frame.Window().Take(2)) {
                if (message->id == WM_APP_COMM_CONNECT)
                    connected = true;
                if (message->id == WM_APP_COMM_DATA)
                    OnCommData(message->wparam, message->lparam);
            }
            return condition();
        });
    }

    std::vector<ZurPeer::Frame> FramesOfType(std::uint8_t type) const
    {
        // Keeps the order of arrival. With no such frame the result is empty, and at(0) in the
        // tests throws instead of reading past the end.
        std::vector<ZurPeer::Frame> frames;
        for (const auto& f : peer.Received())
            if (f.type == type)
                frames.push_back(f);
        return frames;
    }

    core_test::CoreScratch scratch;
    ZurPeer peer;
    RecordingFrame frame;
    CZORMWinDoc doc;
    Comm comm;
    bool connected = false;
};

TEST_F(DownloadOverTerminal, ADifferentSystemDatabaseReplacesTheApplicationDatabase)
{
    const Bytes image = ImageOf(core_test::Named("Peer"));
    peer.ServeImage(image);
    frame.State().m_pConsoleTime = core_test::kClock;

    doc.m_nRequestPurpose = kPurposeSynchronise;
    RequestDownload();
    ASSERT_TRUE(PumpUntil([&] { return doc.GetTitle() == kSystemDbaseTitle; }));

    EXPECT_EQ(FramesOfType(48).at(0).payload, (Bytes{0, 1, 0}));
    EXPECT_EQ(FramesOfType(54).at(0).payload, (Bytes{0, 1}));
    const auto echoes = FramesOfType(49);
    // Both divisions round down because a last, partly filled stretch is closed by the end and not
    // by a poll: 454092 bytes would give 2467 whole chunks and 154 echoes.
    ASSERT_EQ(echoes.size(), (image.size() / ZurPeer::kChunkBytes) / ZurPeer::kChunksPerPoll);
    // The echo holds the position reached as four big-endian bytes: 16 * 184 = 2944 = 0x0B80.
    EXPECT_EQ(echoes[0].payload, (Bytes{0, 0, 0x0B, 0x80})) << "the first poll after 16 chunks of 184 bytes";
    // The title changes on the program's side, so this frame may still be on its way to the peer.
    ASSERT_TRUE(PumpUntil([&] { return !FramesOfType(66).empty(); }));
    EXPECT_TRUE(FramesOfType(66)[0].payload.empty());

    EXPECT_EQ(ImageOf(*doc.GetAppDbase()), image);
    EXPECT_EQ(ImageOf(*doc.GetSysDbase()), image);
    EXPECT_EQ(doc.GetTreeRoot(), kSystemDbaseTitle);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.m_nTransferMode, 0);
    EXPECT_EQ(doc.m_pTransferImage, nullptr);
    EXPECT_EQ(frame.TimerPeriod(kDownloadWatchdogTimer), -1);
    EXPECT_TRUE(core_test::Logged(frame, "System Database Loaded."));
    EXPECT_TRUE(frame.Boxes().empty()) << "nobody logged in: no question";

    // The system database names this PC as the clock source: the central processor gets the time
    // of the PC with the flag of the clock source, and the PC clock follows from now on.
    const auto times = FramesOfType(4);
    ASSERT_GE(times.size(), 2u) << "the link's own time frame, then the download's";
    // The first seven bytes are kClock: 0x07EF is 2031, then month 2, day 3 and 14:05:09.
    EXPECT_EQ(times.back().payload, (Bytes{0x07, 0xEF, 0x02, 0x03, 0x0E, 0x05, 0x09, 0x01, 0x01}));
    EXPECT_TRUE(sZORMSettings.updateBios);
    EXPECT_NE(test_util::read_file(scratch / "ZORMSettings.INI").find("Update Bios = True"), std::string::npos);
}

TEST_F(DownloadOverTerminal, EqualDatabasesTravelNoBytes)
{
    doc.SetModifiedFlag(true);
    // Serving the document's own image makes the two databases equal by construction.
    peer.ServeImage(ImageOf(*doc.GetAppDbase()));
    doc.m_nRequestPurpose = kPurposeUserDownload;
    RequestDownload();
    ASSERT_TRUE(PumpUntil([&] { return !frame.Boxes().empty(); }));
    EXPECT_EQ(frame.Boxes()[0].text, "System and application databases are identical.\nNo database download required.");
    EXPECT_EQ(frame.Boxes()[0].timeoutSeconds, 4);
    EXPECT_EQ(doc.m_nTransferMode, 0);
    // The program sends no answer to the check value when the databases are equal.
    EXPECT_TRUE(FramesOfType(54).empty());
    EXPECT_EQ(doc.m_nLastCompletedPurpose, kPurposeUserDownload);
}

}  // namespace

}  // namespace download_test
