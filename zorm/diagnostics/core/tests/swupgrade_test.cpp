// What every uploader shares: the block loop over erased and short blocks, the timers and their
// expiry, replies that name another target, Abort, the lost link, the 1 s restart, and the texts
// the dialog shows.
#include "upload_fixture.h"

#include "zorm/diagnostics/core/swu_uploaders.h"
#include "zorm/diagnostics/core/swu_yem.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/frame_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace swupgrade_test {

namespace {

using namespace upload_test;

class SWUpgradeTest : public UploadTest {
protected:
    // A master processor image of the sections after the 28-byte head.
    void WriteMaster(const Bytes& sections = {}) const { Write("VIK152.X", Concat({Bytes(28, 0), sections})); }
};

TEST(SWUpgradeTexts, TimeLeftAndCheckValue)
{
    EXPECT_EQ(TimeLeftText(95000), "1:35");
    EXPECT_EQ(TimeLeftText(600000), "10:00");
    EXPECT_EQ(TimeLeftText(7999), "0:07");
    EXPECT_EQ(TimeLeftText(0), "");
    EXPECT_EQ(TimeLeftTextFromSeconds(61), "1:01");
    EXPECT_EQ(TimeLeftTextFromSeconds(294), "4:54");
    EXPECT_EQ(TimeLeftTextFromSeconds(0), "");
    EXPECT_EQ(CrcText(0x6D0D), "6D0Dh");
    EXPECT_EQ(CrcText(0x00AF), "00AFh");
}

// An image of nothing but 0xFF: the first tick passes over every block, the next ends.
TEST_F(SWUpgradeTest, AnErasedImageSendsOnlyTheEnd)
{
    WriteMaster();
    auto vik = Make<SWUVikM>({1, kBoardVik, kCpuMaster, 1});
    RunToBlocks(*vik);
    EXPECT_EQ(vik->CountDataBlocks(), 0);
    const std::size_t start = vik->sent.size();
    Tick();
    EXPECT_EQ(vik->sent.size(), start);
    EXPECT_EQ(vik->BytesLeft(), 0u);
    Tick();
    EXPECT_EQ(vik->TypesFrom(start), (std::vector<int>{34}));
    EXPECT_EQ(timers().Running(), 1u) << "only the reply timer";
}

// A block of 0xFF and then one with a single 0x00 send the second alone, in the same tick, with
// its own address; the image's last block is shorter.
TEST_F(SWUpgradeTest, ErasedBlocksArePassedOverInTheSameTick)
{
    WriteMaster(Concat({Section(0x2030, {0x00}), Section(0xFEF0 + 15, {0x42})}));
    auto vik = Make<SWUVikM>({1, kBoardVik, kCpuMaster, 1});
    RunToBlocks(*vik);
    EXPECT_EQ(vik->BlocksTotal(), 2);
    const std::size_t start = vik->sent.size();
    Tick();
    ASSERT_EQ(vik->sent.size(), start + 1);
    const Bytes& block = vik->sent.back().payload;
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 6), (Bytes{0x01, 0x10, 0x00, 0x20, 0x30, 0x00}));
    Tick();
    // 57088 = 1189 blocks of 48 and 16 bytes: the last block is short.
    EXPECT_EQ(vik->sent.back().payload.size(), 5u + 16u);
    EXPECT_EQ(Bytes(vik->sent.back().payload.begin(), vik->sent.back().payload.begin() + 5),
              (Bytes{0x01, 0x10, 0x00, 0xFE, 0xF0}));
    EXPECT_EQ(vik->sent.back().payload.back(), 0x42);
}

// A reply about another console or slot is another target's: the handler says so and nothing
// changes, whichever uploader and reply.
TEST_F(SWUpgradeTest, AReplyForAnotherTargetChangesNothing)
{
    using Handler = bool (SWUpgrade::*)(std::uintptr_t, std::intptr_t);
    const Handler handlers[] = {&SWUpgrade::OnStartReply, &SWUpgrade::OnLoadedReply, &SWUpgrade::OnStatusReply,
                                &SWUpgrade::OnGroupReply, &SWUpgrade::OnErrorReply};
    const SWUTarget targets[] = {{4, kBoardZur, kCpuMaster, kZurSlot}, {4, kBoardYem, kCpuMaster, kYemSlot},
                                 {4, kBoardVikII, kCpuMaster, 2},     {4, kBoardVikII, kCpuBoot, 2},
                                 {4, kBoardVik, kCpuMaster, 2},       {4, kBoardVik, kCpuSlave, 2}};
    for (const SWUTarget& target : targets) {
        SCOPED_TRACE(int{target.boardType} * 10 + target.cpu);
        std::unique_ptr<SWUpgrade> uploader = CreateSWUpgrade(target, dialog);
        uploader->Start();
        const unsigned timer = uploader->TimerId();
        dialog.ClearReports();
        const std::uint8_t own = static_cast<std::uint8_t>(target.slot << 4 | target.cpu);
        const Reply others[] = {ReplyFor(5, own), ReplyFor(4, static_cast<std::uint8_t>((target.slot ^ 1) << 4 | target.cpu))};
        for (const Handler handler : handlers)
            for (const Reply& other : others) {
                // The central processor's status reply names the console and CPU alone.
                if (handler == &SWUpgrade::OnStatusReply && target.boardType == kBoardZur && other.wparam == 4u << 16)
                    continue;
                EXPECT_FALSE((uploader.get()->*handler)(other.wparam, other.lparam));
            }
        EXPECT_EQ(dialog.GetState(), kSwuResetting);
        EXPECT_EQ(uploader->TimerId(), timer);
        EXPECT_EQ(timers().Running(), 1u);
        EXPECT_TRUE(dialog.Reports().empty());
    }
}

// The uploaders of CPU 0 take only replies about CPU 0; the others name their module by slot.
TEST_F(SWUpgradeTest, TheMasterUploadersCompareTheCpuToo)
{
    const std::pair<SWUTarget, bool> cases[] = {
        {{2, kBoardZur, kCpuMaster, kZurSlot}, true}, {{2, kBoardVikII, kCpuMaster, 1}, true},
        {{2, kBoardVik, kCpuMaster, 1}, true},        {{2, kBoardYem, kCpuMaster, kYemSlot}, false},
        {{2, kBoardVik, kCpuSlave, 1}, false},        {{2, kBoardVikII, kCpuBoot, 1}, false},
    };
    for (const auto& [target, comparesCpu] : cases) {
        std::unique_ptr<SWUpgrade> uploader = CreateSWUpgrade(target, dialog);
        const Reply otherCpu = ReplyFor(2, static_cast<std::uint8_t>(target.slot << 4 | 0x3));
        EXPECT_EQ(uploader->OnStartReply(otherCpu.wparam, otherCpu.lparam), !comparesCpu)
            << int{target.boardType} << " " << int{target.cpu};
    }
}

TEST_F(SWUpgradeTest, NoReplyInTimeFailsTheTarget)
{
    WriteMaster(Section(0x2000, {1}));
    auto vik = Make<SWUVikM>({1, kBoardVik, kCpuMaster, 1});
    vik->Start();
    timers().Advance(59999);
    EXPECT_EQ(dialog.GetState(), kSwuResetting);
    timers().Advance(1);
    EXPECT_EQ(dialog.GetState(), kSwuFailed);
    EXPECT_EQ(dialog.TargetsDone(), 1);
    EXPECT_EQ(timers().Running(), 0u);

    // The same after the end message.
    auto again = Make<SWUVikM>({1, kBoardVik, kCpuMaster, 1});
    RunToBlocks(*again);
    while (again->Of(34).empty())
        Tick();
    timers().Advance(60000);
    EXPECT_EQ(dialog.GetState(), kSwuFailed);
    EXPECT_EQ(dialog.TargetsDone(), 2);
}

TEST_F(SWUpgradeTest, APresenceRequestWithoutAnswerEndsTheTargetAbsent)
{
    auto yem = Make<SWUYem>({9, kBoardYem, kCpuMaster, kYemSlot});
    yem->RequestPresence();
    EXPECT_EQ(yem->sent, (std::vector<Sent>{{112, {0x01, 0x09, 0x00}}}));
    timers().Advance(9999);
    EXPECT_EQ(dialog.TargetsDone(), 0);
    timers().Advance(1);
    EXPECT_EQ(dialog.GetState(), kSwuAbsent);
    EXPECT_EQ(dialog.TargetsDone(), 1);
    EXPECT_EQ(yem->TimerId(), 0u);
}

// Abort stops the timers and the central processor's countdown and leaves the queue at this
// target; a callback of a timer that is no longer current does nothing.
TEST_F(SWUpgradeTest, AbortStopsEverything)
{
    WriteCentralProcessor();
    auto zur = Make<SWUZur>({0, kBoardZur, kCpuMaster, kZurSlot});
    RunToBlocks(*zur);
    ASSERT_TRUE(frame.State().m_zurCountdown.running);
    const unsigned blockTimer = zur->TimerId();
    const std::size_t sent = zur->sent.size();
    zur->Abort();
    EXPECT_EQ(dialog.GetState(), kSwuAborted);
    EXPECT_FALSE(frame.State().m_zurCountdown.running);
    EXPECT_EQ(timers().Running(), 0u);
    SWUpgrade::BlockTimerProc(blockTimer);
    SWUpgrade::StartDelayTimerProc(blockTimer);
    SWUpgrade::ReplyTimeoutTimerProc(blockTimer);
    timers().Advance(600000);
    EXPECT_EQ(zur->sent.size(), sent);
    EXPECT_EQ(dialog.TargetsDone(), 0);
    EXPECT_EQ(dialog.GetState(), kSwuAborted);
}

// A lost link stops the blocks of a target on another console than 0; the slave processor's
// blocks stop whatever the console.
TEST_F(SWUpgradeTest, ALostLinkAbortsTheBlocks)
{
    WriteMaster(Section(0x2000, {1}));
    Write("VIKTMS.LO", ":0100000001FE\r\n");
    Write("VIKTMS.HI", "");
    struct Case {
        SWUTarget target;
        bool aborts;
    };
    const Case cases[] = {{{1, kBoardVik, kCpuMaster, 1}, true},
                          {{0, kBoardVik, kCpuMaster, 1}, false},
                          {{0, kBoardVik, kCpuSlave, 1}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.target.console} * 10 + c.target.cpu);
        frame.State().m_bLinkUp = true;
        std::unique_ptr<SWUpgrade> uploader =
            c.target.cpu == kCpuSlave ? std::unique_ptr<SWUpgrade>(Make<SWUVikS>(c.target))
                                      : std::unique_ptr<SWUpgrade>(Make<SWUVikM>(c.target));
        RunToBlocks(*uploader);
        frame.State().m_bLinkUp = false;
        Tick();
        EXPECT_EQ(dialog.GetState(), c.aborts ? kSwuAborted : kSwuInProgress);
        EXPECT_EQ(uploader->BlocksSent(), c.aborts ? 0 : 1);
    }
}

// The module's status reply while the uploader starts means it is not ready yet: the start
// message goes again after 1 s, unless the module answered meanwhile.
TEST_F(SWUpgradeTest, AStatusReplyWhileStartingSendsTheStartAgainAfterASecond)
{
    WriteMaster(Section(0x2000, {1}));
    auto vik = Make<SWUVikM>({1, kBoardVik, kCpuMaster, 1});
    vik->Start();
    const Reply reply = Own(*vik);
    ASSERT_TRUE(vik->OnStatusReply(reply.wparam, reply.lparam));
    timers().Advance(999);
    EXPECT_EQ(vik->TypesFrom(0), (std::vector<int>{32}));
    timers().Advance(1);
    EXPECT_EQ(vik->TypesFrom(0), (std::vector<int>{32, 32}));
    EXPECT_EQ(dialog.GetState(), kSwuResetting);

    // Answered within the second: no second start.
    ASSERT_TRUE(vik->OnStatusReply(reply.wparam, reply.lparam));
    ASSERT_TRUE(vik->OnStartReply(reply.wparam, reply.lparam));
    timers().Advance(1000);
    EXPECT_EQ(vik->TypesFrom(0), (std::vector<int>{32, 32}));
    EXPECT_EQ(dialog.GetState(), kSwuInitializing);
}

// A start reply after the end message went means the module restarted without the image.
TEST_F(SWUpgradeTest, AStartReplyAfterTheEndFailsTheTarget)
{
    WriteMaster(Section(0x2000, {1}));
    auto vik = Make<SWUVikM>({1, kBoardVik, kCpuMaster, 1});
    RunToBlocks(*vik);
    while (vik->Of(34).empty())
        Tick();
    ASSERT_EQ(dialog.GetState(), kSwuEnding);
    const Reply reply = Own(*vik);
    ASSERT_TRUE(vik->OnStartReply(reply.wparam, reply.lparam));
    EXPECT_EQ(dialog.GetState(), kSwuFailed);
    EXPECT_EQ(dialog.TargetsDone(), 1);
    EXPECT_EQ(timers().Running(), 0u);
}

// Without a folder of their own the uploaders read their files from the program's folder, never
// from the current one.
TEST_F(SWUpgradeTest, TheFilesAreReadFromTheProgramFolder)
{
    const std::string program = GetDataFolder(kProgramFolder);
    ASSERT_TRUE(std::filesystem::path(program).is_absolute()) << program;
    const std::string file = program + "yEm.iHx";
    const std::string contents = ":020000040002F8\r\n:040010001122334442\r\n";
    struct Restore {
        std::string file;
        std::filesystem::path folder = std::filesystem::current_path();
        ~Restore()
        {
            std::filesystem::current_path(folder);
            std::filesystem::remove(file);
        }
    } restore{file};
    std::filesystem::remove(file);
    std::filesystem::current_path(images.path());
    Write("YEM.IHX", contents);

    Recorded<SWUYem> yem({3, kBoardYem, kCpuMaster, kYemSlot}, dialog);
    EXPECT_FALSE(yem.FilesPresent());
    test_util::write_file(file, contents);
    EXPECT_TRUE(yem.FilesPresent());
    yem.Start();
    const Reply reply = Own(yem);
    ASSERT_TRUE(yem.OnStartReply(reply.wparam, reply.lparam));
    EXPECT_EQ(dialog.GetState(), kSwuInitializing);
    EXPECT_EQ(yem.Image().length, 4u);
}

TEST_F(SWUpgradeTest, TheActiveUploaderIsTheLastMadeUntilItEnds)
{
    EXPECT_EQ(pActiveSWUpgrade_G, nullptr);
    {
        auto first = Make<SWUVikM>({1, kBoardVik, kCpuMaster, 1});
        EXPECT_EQ(pActiveSWUpgrade_G, first.get());
    }
    EXPECT_EQ(pActiveSWUpgrade_G, nullptr);
}

}  // namespace

}  // namespace swupgrade_test
