// The dispatcher: which codes have a class, and which messages advance the login dialog's
// progress bar, always or only while the configuration downloads.
#include "console/link/csl_strand.h"
#include "console/services/misc_variables.h"
#include "messages_fixture.h"

#include <algorithm>
#include <set>

namespace dispatch_test {

namespace {

using DispatchTest = MessagesTest;

// Counts the steps alone, so that other calls a message makes do not matter.
int Steps(const Calls& calls)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), "StepProgress()"));
}

TEST_F(DispatchTest, ConfigurationMessagesStepTheLoginProgressAlwaysOrWhileDownloading)
{
    const std::set<int> always = {15, 28, 30, 31, 36, 41, 42, 47, 49, 57, 58, 59, 73};
    // These codes step in phase 1, the download, and in neither of the other phases tried.
    const std::set<int> whileDownloading = {1, 2, 3, 5, 8, 9, 12, 25, 38, 55, 67, 77, 78, 82, 85, 88, 89};
    OpenLoginDialog();
    for (int code = 0; code < 256; ++code) {
        for (int phase : {0, 1, 2}) {
            CMiscVariables::m_iConfigPhase = phase;
            CMiscVariables::m_iLinkState = 0;
            // The payload is empty, so the step cannot depend on a payload the class accepts.
            Receive(static_cast<std::uint8_t>(code), {});
            const bool expected = always.count(code) || (phase == 1 && whileDownloading.count(code));
            // Take also empties the log, so the count belongs to this one message.
            EXPECT_EQ(Steps(services.log.Take()), expected ? 1 : 0) << "code " << code << ", phase " << phase;
        }
    }
}

TEST_F(DispatchTest, AStepNeedsTheLoginDialogAndUnknownCodesDoNothing)
{
    CMiscVariables::m_iConfigPhase = 1;
    // Code 41 steps in every phase, so the absent dialog is the one thing that can hold the step
    // back.
    Receive(41, {1, 2, 3});
    EXPECT_EQ(services.log.Take(), (Calls{"LoginDialog()"})) << "no dialog, no step";

    OpenLoginDialog();
    // Codes without a class do not even ask for the login dialog: the log stays empty.
    for (std::uint8_t code : {0, 16, 63, 92, 197, 250}) {
        const std::string before = DumpState();
        Receive(code, {1, 2, 3, 4});
        EXPECT_TRUE(services.log.Take().empty()) << int(code);
        EXPECT_EQ(DumpState(), before) << int(code);
    }
    Receive(81, {1});
    EXPECT_EQ(Steps(services.log.Take()), 0);
    EXPECT_TRUE(link.Take().empty());
}

TEST_F(DispatchTest, TheTwoRecordMessagesTakeAtMost28Bytes)
{
    OpenLoginDialog();
    CMiscVariables::m_iConfigPhase = 1;
    const Bytes long30(30, 0x55);
    Receive(89, long30);
    EXPECT_EQ(services.log.Take(), (Calls{"LoginDialog()", "StepProgress()"})) << "no object, but the step";
    Receive(90, Bytes(29, 0x55));
    EXPECT_TRUE(services.log.Take().empty()) << "dropped altogether";
    // Outside the download, code 89 does not ask for the dialog either, so the phase is checked
    // before the dialog.
    CMiscVariables::m_iConfigPhase = 2;
    Receive(89, long30);
    EXPECT_TRUE(services.log.Take().empty());
}

TEST_F(DispatchTest, AReceivedFrameReachesItsClassThroughTheLink)
{
    CslStrand strand;
    const Bytes frame = Frame(28, {7, 1});
    auto* buffer = new std::uint8_t[frame.size()];
    std::copy(frame.begin(), frame.end(), buffer);
    // The strand takes over the buffer, which is why it comes from new and is not deleted here.
    strand.OnReceivedFrame(static_cast<std::int32_t>(frame.size()), buffer);
    EXPECT_EQ(CMiscVariables::m_iConsoleId, 7);
    EXPECT_TRUE(CMiscVariables::m_bMasterConsole);
}

}  // namespace

}  // namespace dispatch_test
