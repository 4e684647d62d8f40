// Received frames of any code, length and length byte never harm the console, and a payload cut
// short of what its class needs changes nothing.
#include "console/link/csl_strand.h"
#include "console/services/misc_variables.h"
#include "messages_fixture.h"
#include "testing/fuzz_seed.h"
#include "console/testing/console_variables.h"

#include <random>

namespace fuzz_test {

namespace {

using FuzzTest = MessagesTest;

// Feeds frames through the same entry that the link uses, so the header checks, the dispatcher and
// the classes are exercised together. The state carries over from frame to frame, which lets odd
// combinations build up.
TEST_F(FuzzTest, RandomFramesThroughTheLinkLeaveTheConsoleWhole)
{
    // A new seed for each run unless one is given. The trace shows it, so that a failure can be
    // repeated.
    const std::uint64_t seed = test_util::FuzzSeed(std::random_device{}());
    SCOPED_TRACE("seed " + std::to_string(seed) + " (QVS_FUZZ_SEED repeats it)");
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    // Sizes 0 and 1 are included; they are too short to hold both the code and the length byte.
    std::uniform_int_distribution<int> length(0, 193);
    OpenLoginDialog();
    CslStrand strand;
    for (int frame = 0; frame < 200000; ++frame) {
        const int size = length(random);
        // At least one byte is allocated even for an empty frame. The strand takes the buffer
        // over, so the loop does not delete it.
        auto* buffer = new std::uint8_t[static_cast<std::size_t>(std::max(size, 1))];
        for (int i = 0; i < size; ++i)
            buffer[i] = static_cast<std::uint8_t>(byte(random));
        // Mostly a length byte that fits, so that the classes see their payloads.
        if (size >= 2 && byte(random) < 192)
            buffer[1] = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, size - 2)(random));
        strand.OnReceivedFrame(size, buffer);
        // Empties what the fakes have collected, which would otherwise grow through 200000 frames.
        // The window gives one message at a time, so it is drained in a loop.
        if (frame % 4096 == 0) {
            services.log.Clear();
            link.Take();
            while (mainWindow.Take()) {
            }
        }
    }
    // The database still answers as it should.
    for (int category = 0; category < 8; ++category) {
        // The record is used through its pointer, so the test stops at the first wrong one. A
        // record must still report the category it was found under.
        for (std::size_t position = 0; position < SysResDb_G.GetCategoryCount(category); ++position)
            ASSERT_EQ(SysResDb_G.GetCategoryRecord(category, static_cast<int>(position))->GetCategory(), category);
    }
    // Console numbers run from 0 to 35, and -1 is allowed as well, whatever the random frames have
    // asked for.
    EXPECT_GE(CMiscVariables::m_iConsoleId, -1);
    EXPECT_LE(CMiscVariables::m_iConsoleId, 35);
}

// Checks a payload twice: whole, to prove that it has an effect, and then cut, to prove that it
// has none. The first half matters, since a payload without effect would pass the second half for
// the wrong reason.
TEST_F(FuzzTest, APayloadCutShortChangesNothing)
{
    struct Case {
        std::uint8_t code;
        Bytes valid;  // the shortest payload the class applies (or its exact one)
    };
    // Some codes appear more than once, such as 25 and 85, because the first byte selects forms of
    // different lengths.
    const Case cases[] = {
        {192, {0x01, 0x02, '1', '2', '3', '4', '5', '6', '7', 'A'}},
        {195, {1, 1, 1, 1, 1, 1, 1, 1}},
        {196, Bytes(48, 'x')},
        {87, {0x01, 0x96}},
        {24, {0x00, 0x00}},
        {31, {0x10, 0x02}},
        {28, {0x03, 0x01}},
        {38, Bytes(19, 'v')},
        {15, {0x01, 0x1D, 0x02, 0xE8, 0x07, 0x17, 0x3B, 0x3A, 0x00}},
        {57, {0x00, 0x01, 0x10, 0x01, 0x01, 0x01}},
        {82, {0xFF, 0xFF, 0x00, 0x00, 0x01}},
        {25, {0x00, 0x09, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0xFF, 0x01, 0x04, 0x00, 0x00, 0x04, 0x02, 0x01,
              0x00, 0x01, 0x02, 0x02, 0x00, 0x12, 0x34, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {25, {0x10, 0x09, 0x05}},
        {25, {0x03, 0x09, 0x01}},
        {1, {0x00, 0x02}},
        {2, {0x07, 0x03}},
        {3, {0x01}},
        {8, {0x01}},
        {13, {0x02}},
        {69, {0x0A, 0x01, 0x00}},
        {70, {0x0A, 0x00, 0x01}},
        {83, {0x1A, 0x00, 0x01}},
        {84, {0x1A, 0x00, 0x01}},
        {85, {0x01, 0x02, 0x0A, 0x14, 0x1E, 0x28, 0x32}},
        {85, {0x00, 0x02, 0x00, 0x00, 'A', 'm', 'p', ' ', 'o', 'n', 'e', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}},
        {85, {0x02, 0x01, 0x01}},
        {36, Bytes(18, 0x00)},
        {37, {0x00, 0x04, 0x09, 0x00, 0x00}},
        {46, {0x05, 0x34, 0x12}},
        {88, {0x00, 0x01, 0x02, 0x03, 0x04}},
        {86, {0x0D, 0x04, 0x01}},
        {41, {0x05, 0x00, 'I', 'C', 'O', 'M', ' ', '5', ' ', ' '}},
        {42, {0x05, 'L', 'I', 'N', 'E', ' ', '5', ' ', ' ', 0x01, 0x02, 0x03}},
        {47, {0x01, 0x01, 'Z', 'O', 'N', 'E', ' ', 'O', 'N', 'E'}},
        {49, {0x00, 0x00, 0x05, 0x00, 0x07, 0x02, 'P', 'O', 'I', 'N', 'T', ' ', ' ', ' ', 0x01, 0x01, 0x00, 0x01}},
        {58, {0x02, 'F', 'O', 'R', 'M', 'A', 'T', ' ', ' ', 0x01, 0x01, 0x02, 0x03}},
        {59, {0x01, 'A', 'B', 'C', 0x05, 0x00, 0x01}},
        {73, {0x05, 'X'}},
        {78, {0x00, 0x10, 'R', 'X', ' ', ' ', ' ', ' ', ' ', ' ', 0x01, 0x03, 0x00, 0x01, 0x00}},
        {34, {0x05, 0x04, 0x01, 0x05, 0x01}},
        {55, {0x02, 0x01, 0x04, 0x0A}},
        {65, {0x00, 0x03, 0x01}},
        {30, {0x00, 0x07}},
        {39, {0x00, 0x25, 0x00, 0x09}},
        {44, {0x04}},
        {77, {0x01, 0x03, 'P', 'O', 'O', 'L', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}},
        {91, {0x04}},
    };
    // The dialog is opened so that progress steps appear in the log and can be told from real
    // effects. The objects set below stand ready for messages that work on a dialog.
    OpenLoginDialog();
    RecordingSystemPreferences preferences{services.log};
    services.shell.systemPreferencesAnswer = &preferences;
    RecordingManualPageDialog manualPage{services.log};
    services.paging.manualPageAnswer = &manualPage;
    CMiscVariables::m_iLinkState = 1;
    for (const auto& c : cases) {
        CMiscVariables::m_iConfigPhase = 1;
        // The valid payload does something...
        const std::string before = DumpState();
        Receive(c.code, c.valid);
        Calls applied = services.log.Take();
        // Asking for a dialog or stepping the progress does not show that the payload was applied,
        // so those calls do not count.
        std::erase_if(applied, [](const std::string& call) {
            return call == "LoginDialog()" || call == "StepProgress()" || call.rfind("ManualPage()", 0) == 0;
        });
        const bool changedState = DumpState() != before;
        const Frames sent = link.Take();
        // An effect may show in the state, in a call to a service or in a frame sent; one of them
        // is enough.
        EXPECT_TRUE(changedState || !applied.empty() || !sent.empty()) << int(c.code) << " applies nothing";
        // Undoes the valid payload, so that the cut one meets the default records. The link state
        // and the phase are variables too and are set again after the reset.
        SysResDb_G.BuildDefaultRecords();
        ResetConsoleVariables();
        CMiscVariables::m_iLinkState = 1;
        CMiscVariables::m_iConfigPhase = 1;
        clock.sets.clear();

        // ...and one byte less (one byte where the length is exact) does nothing but the step.
        // Exact lengths: one byte.
        const bool exact = c.code == 31 || c.code == 28 || c.code == 36 || c.code == 78 || c.code == 34;
        // With an exact length one byte is kept: the 18 bytes of code 36 shrink to one. Otherwise
        // the last byte goes, so the one-byte payload of code 3 becomes empty.
        const Bytes cut(c.valid.begin(), c.valid.end() - static_cast<std::ptrdiff_t>(exact ? c.valid.size() - 1 : 1));
        // Taken after the reset, because the state saved earlier belongs to the valid payload's
        // run.
        const std::string reference = DumpState();
        Receive(c.code, cut);
        EXPECT_EQ(DumpState(), reference) << int(c.code);
        const Calls calls = services.log.Take();
        // The progress step does not depend on the payload, so it is the one effect a cut message
        // may have.
        EXPECT_TRUE(calls.empty() || calls == (Calls{"LoginDialog()", "StepProgress()"})) << int(c.code);
        EXPECT_TRUE(link.Take().empty()) << int(c.code);
        EXPECT_FALSE(mainWindow.Take()) << int(c.code);
    }
}

}  // namespace

}  // namespace fuzz_test
