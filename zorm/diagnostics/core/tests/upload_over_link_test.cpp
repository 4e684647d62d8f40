// An upload over the program's link to the central processor played on a pseudo-terminal: the
// uploader's messages go out through the link, and the replies come back through the link's
// handlers, which post them to the upload dialog, as the dialog hands them to the uploader.
#include "upload_fixture.h"

#include "zorm/diagnostics/core/swu_yem.h"
#include "zorm/shell/core/testing/recording_diagnostics.h"
#include "zorm/shell/core/testing/zur_peer.h"

#include <gtest/gtest.h>

#include <deque>

namespace upload_over_link_test {

namespace {

using namespace upload_test;

// The diagnostics tools with the upload dialog open: what the handlers post to it is recorded
// and queued for the uploader.
class OpenUploadDialog : public RecordingDiagnostics {
public:
    OpenUploadDialog() { OpenSoftwareUpload(true); }
    bool PostToSoftwareUpload(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override
    {
        if (!RecordingDiagnostics::PostToSoftwareUpload(message, wparam, lparam))
            return false;
        m_posted.push_back({message, wparam, lparam});
        return true;
    }
    // Hands the posted replies to the uploader, as the dialog's message loop does.
    void Deliver(SWUpgrade& uploader)
    {
        while (!m_posted.empty()) {
            const Posted posted = m_posted.front();
            m_posted.pop_front();
            uploader.OnReply(posted.message, posted.wparam, posted.lparam);
        }
    }

private:
    struct Posted {
        std::uint32_t message;
        std::uintptr_t wparam;
        std::intptr_t lparam;
    };
    std::deque<Posted> m_posted;
};

class UploadOverLink : public UploadTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.IsValid());
        ASSERT_TRUE(link.Connect());
    }
    // Pumps the link into the handlers and the dialog's replies into the uploader until the
    // dialog shows the state.
    bool PumpUntilState(SWUpgrade& uploader, int state)
    {
        return link.PumpUntil([&] {
            tools.Deliver(uploader);
            return dialog.GetState() == state;
        });
    }

    ZurPeer peer;
    ZurLink link{peer, frame.Window()};
    OpenUploadDialog tools;
};

TEST_F(UploadOverLink, TheAudioBoxIsLoadedThroughTheCentralProcessor)
{
    Write("YEM.IHX", ":020000040002F8\r\n:040010001122334442\r\n:02004000AABB59\r\n:00000001FF\r\n");
    // The central processor answers the start at once, and the end with the module's loaded and
    // status replies (the restart flag in byte 4 clear).
    peer.Answer(32, [](const ZurPeer::Frame& f) {
        return std::vector<ZurPeer::Frame>{{32, {f.payload[0], f.payload[1], 0, 0, 0}}};
    });
    peer.Answer(34, [](const ZurPeer::Frame& f) {
        return std::vector<ZurPeer::Frame>{{35, {f.payload[0], f.payload[1]}},
                                           {33, {f.payload[0], f.payload[1], 0, 0, 0}}};
    });
    SWUYem yem({3, kBoardYem, kCpuMaster, kYemSlot}, dialog);
    yem.SetImageFolder(images.path().string());

    yem.Start();
    ASSERT_TRUE(PumpUntilState(yem, kSwuInitializing));
    timers().Advance(10000);
    ASSERT_EQ(dialog.GetState(), kSwuInProgress);
    timers().Advance(16);
    timers().Advance(16);
    ASSERT_TRUE(PumpUntilState(yem, kSwuDone));
    EXPECT_EQ(dialog.CrcColumn(), "6D0Dh");
    EXPECT_EQ(dialog.TargetsDone(), 1);

    const std::vector<ZurPeer::Frame> expected = {
        {32, {0x03, 0x00, 0x22}},
        {33, {0x03, 0x00, 0x02, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0xAA, 0xBB, 0x6D, 0x0D}},
        {34, {0x03, 0x00, 0x6D, 0x0D, 0x02, 0x00, 0x40}},
    };
    EXPECT_EQ(peer.Received({32, 33, 34}), expected);
    // The handlers posted the three replies to the upload dialog: the console in wparam, the
    // audio box's slot and CPU in lparam.
    EXPECT_EQ(tools.Calls(), (std::vector<std::string>{"upload 0x8004 196608 0", "upload 0x8005 196608 0",
                                                       "upload 0x8006 196608 0"}));
}

}  // namespace

}  // namespace upload_over_link_test
