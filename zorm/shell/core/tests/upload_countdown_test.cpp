// The main frame's once-a-second countdown that stands for the central processor's software
// upload.
#include "testing/log_capture.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/testing/recording_diagnostics.h"
#include "zorm/shell/core/testing/recording_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace upload_countdown_test {

namespace {

// The tests call TickZurUploadCountdown directly instead of waiting for a timer. The countdown's
// state lives in the recording frame, where the tests set it, and what the tick posts to the
// dialog is read back as text from the recording diagnostics. The constructor opens the dialog, so
// a test that needs it closed must close it.
class UploadCountdown : public ::testing::Test {
protected:
    UploadCountdown() { tools.OpenSoftwareUpload(true); }
    ZurUploadCountdown& countdown() { return frame.State().m_zurCountdown; }
    void Run(int total, int remaining)
    {
        countdown() = {true, total, remaining};
    }

    RecordingFrame frame;
    RecordingDiagnostics tools;
};

TEST_F(UploadCountdown, EachTickPostsThePercentAndTheSecondsLeftThenCountsDown)
{
    Run(10, 3);
    for (int tick = 0; tick < 5; ++tick)
        TickZurUploadCountdown();
    // The percent is the share of the total already gone: with 3 of 10 seconds left it is 70. The
    // fourth tick posts 100 and stops, so the fifth adds nothing.
    EXPECT_EQ(tools.Calls(), (std::vector<std::string>{"upload 0x801e 70 3", "upload 0x801e 80 2", "upload 0x801e 90 1",
                                                       "upload 0x801e 100 0"}))
        << "the tick that finds no second left stops the countdown";
    EXPECT_FALSE(countdown().running);
    EXPECT_EQ(countdown().remainingSeconds, 0);
}

TEST_F(UploadCountdown, ACountdownOfNoSecondsShowsNothingDone)
{
    Run(0, 0);
    TickZurUploadCountdown();
    // A total of 0 leaves nothing to divide by, and the expected percent is 0.
    EXPECT_EQ(tools.Calls(), (std::vector<std::string>{"upload 0x801e 0 0"}));
    EXPECT_FALSE(countdown().running);
}

TEST_F(UploadCountdown, NothingHappensWhileStoppedOrWithoutTheDialog)
{
    countdown() = {false, 10, 10};
    TickZurUploadCountdown();
    tools.OpenSoftwareUpload(false);
    Run(10, 10);
    TickZurUploadCountdown();
    EXPECT_TRUE(tools.Calls().empty());
    EXPECT_EQ(countdown().remainingSeconds, 10);
}

TEST_F(UploadCountdown, APostThatFailsIsLoggedAndTheCountdownGoesOn)
{
    test_util::LogCapture log;
    tools.RefusePosts(true);
    Run(10, 4);
    TickZurUploadCountdown();
    EXPECT_TRUE(log.contains("upload countdown could not be posted"));
    // The second is used up although its post failed.
    EXPECT_EQ(countdown().remainingSeconds, 3);
}

}  // namespace

}  // namespace upload_countdown_test
