// The six uploaders over their files, from the start message to Done, with the messages as they
// go to the link and the reports as the dialog gets them.
#include "upload_fixture.h"

#include "zorm/diagnostics/core/swu_uploaders.h"
#include "zorm/shell/core/frame_services.h"

#include <gtest/gtest.h>

namespace uploaders_test {

namespace {

using namespace upload_test;

// Adds nothing to the fixture but the suite's name. Each test gets a new object, and with it a new
// image folder, main frame and dialog, whose timers move only when the test moves them.
class UploadersTest : public UploadTest {};

// The audio box's image of the example records: word addresses, contiguous data, base and last
// address from the records, and the running check value in each block.
TEST_F(UploadersTest, TheAudioBoxSendsItsRecordsWithTheRunningCheckValue)
{
    // The type 04 record supplies the upper address half 0x0002, so the two data records lie at
    // word addresses 0x20010 and 0x20040.
    Write("YEM.IHX", ":020000040002F8\r\n:040010001122334442\r\n:02004000AABB59\r\n:00000001FF\r\n");
    auto yem = Make<SWUYem>({3, kBoardYem, kCpuMaster, kYemSlot});
    ASSERT_TRUE(yem->FilesPresent());
    yem->Start();
    // The first two payload bytes are the console and the target byte (slot << 4 | CPU); the
    // block, confirmation and end messages begin with them too.
    EXPECT_EQ(yem->sent, (std::vector<Sent>{{32, {0x03, 0x00, 0x22}}}));
    EXPECT_EQ(dialog.GetState(), kSwuResetting);

    // One reply serves the start, loaded and status calls alike, since it holds only the console
    // and the target. Which message it stands for is decided by the method it is passed to.
    const Reply reply = Own(*yem);
    ASSERT_TRUE(yem->OnStartReply(reply.wparam, reply.lparam));
    EXPECT_EQ(dialog.GetState(), kSwuInitializing);
    // The gap between the records is not kept: AA BB follows 44 directly, and the bytes checked
    // after the 6 data bytes are 0xFF. The base is 0x20000, not the first record's 0x20010, and
    // the last address is 0x20040 because the last record holds a single word.
    const Bytes placed(yem->Image().bytes.begin(), yem->Image().bytes.begin() + 8);
    EXPECT_EQ(placed, (Bytes{0x11, 0x22, 0x33, 0x44, 0xAA, 0xBB, 0xFF, 0xFF}));
    EXPECT_EQ(yem->Image().length, 6u);
    EXPECT_EQ(yem->BaseAddress(), 0x20000u);
    EXPECT_EQ(yem->LastAddress(), 0x20040u);

    // Nothing before the start delay of 10 s has passed.
    timers().Advance(9999);
    EXPECT_EQ(yem->sent.size(), 1u);
    timers().Advance(1);
    EXPECT_EQ(dialog.GetState(), kSwuInProgress);
    Tick();
    // After console and target come the base address 02 00 00, the six data bytes and the check
    // value 6D0D. The end message repeats that value in front of the last address 02 00 40.
    ASSERT_EQ(yem->Of(33), (std::vector<Bytes>{{0x03, 0x00, 0x02, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0xAA, 0xBB,
                                               0x6D, 0x0D}}));
    Tick();
    EXPECT_EQ(yem->Of(34), (std::vector<Bytes>{{0x03, 0x00, 0x6D, 0x0D, 0x02, 0x00, 0x40}}));

    // The loaded reply only moves the dialog to the ending state. The target counts as done with
    // the status reply, after which no timer may be left running.
    ASSERT_TRUE(yem->OnLoadedReply(reply.wparam, reply.lparam));
    EXPECT_EQ(dialog.GetState(), kSwuEnding);
    EXPECT_EQ(dialog.TargetsDone(), 0);
    ASSERT_TRUE(yem->OnStatusReply(reply.wparam, reply.lparam));
    EXPECT_EQ(dialog.GetState(), kSwuDone);
    EXPECT_EQ(dialog.CrcColumn(), "6D0Dh");
    EXPECT_EQ(dialog.TargetsDone(), 1);
    EXPECT_EQ(timers().Running(), 0u);
}

// A record that fails its checksum or holds a character that is no hexadecimal digit refuses the
// file with box 251 before any block.
TEST_F(UploadersTest, AMalformedAudioBoxFileStopsBeforeAnyBlock)
{
    // The first record ends in 43 where 42 is the right checksum, the second has a G among its
    // digits, and the third stops after its data without a checksum.
    for (const char* record : {":040010001122334443", ":04001000112G334442", ":0400100011223344"}) {
        SCOPED_TRACE(record);
        // One main frame serves all three passes, so a box kept from the pass before would upset
        // the count below.
        frame.ClearBoxes();
        Write("YEM.IHX", std::string(":020000040002F8\r\n") + record + "\r\n:00000001FF\r\n");
        auto yem = Make<SWUYem>({3, kBoardYem, kCpuMaster, kYemSlot});
        yem->Start();
        const Reply reply = Own(*yem);
        ASSERT_TRUE(yem->OnStartReply(reply.wparam, reply.lparam));
        EXPECT_EQ(dialog.GetState(), kSwuAborted);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].stringId, kFileErrorBoxId);
        EXPECT_EQ(timers().Running(), 0u);
        // A minute is far beyond the 10 s start delay, so a transfer that was still due would show
        // up as a message 33.
        timers().Advance(60000);
        EXPECT_TRUE(yem->Of(33).empty());
        EXPECT_EQ(dialog.TargetsDone(), 0);
    }
}

// The image folder is left empty. Start is called although FilesPresent has said no, and the start
// reply is still accepted as the uploader's own: its return value does not tell whether the image
// could be loaded, only the dialog state and the box do.
TEST_F(UploadersTest, AFileThatCannotBeOpenedStopsWithBox250)
{
    auto yem = Make<SWUYem>({3, kBoardYem, kCpuMaster, kYemSlot});
    EXPECT_FALSE(yem->FilesPresent());
    yem->Start();
    const Reply reply = Own(*yem);
    ASSERT_TRUE(yem->OnStartReply(reply.wparam, reply.lparam));
    EXPECT_EQ(dialog.GetState(), kSwuAborted);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].stringId, kFilesNotFoundBoxId);
    EXPECT_EQ(timers().Running(), 0u);
}

// Every 30 block messages the audio box is asked to confirm the group; the blocks go on only when
// it has.
TEST_F(UploadersTest, TheAudioBoxConfirmsEveryThirtyBlocks)
{
    // At 24 bytes a block this makes two full groups of 30 and a rest of 2, so the transfer also
    // ends in the middle of a group.
    Write("YEM.IHX", HexRecords(DataBytes(62 * 24), 24) + ":00000001FF\r\n");
    auto yem = Make<SWUYem>({0x0C, kBoardYem, kCpuMaster, kYemSlot});
    RunToBlocks(*yem);
    ASSERT_EQ(yem->BlocksTotal(), 62);
    const std::size_t start = yem->sent.size();

    // Thirty blocks and the request for confirmation take 31 ticks of 16 ms.
    std::vector<int> expected(30, 33);
    expected.push_back(36);
    timers().Advance(16 * 31);
    EXPECT_EQ(yem->TypesFrom(start), expected);
    EXPECT_EQ(yem->sent.back().payload, (Bytes{0x0C, 0x00}));
    timers().Advance(5000);
    EXPECT_EQ(yem->TypesFrom(start), expected) << "nothing goes until the group is confirmed";

    const Reply reply = Own(*yem);
    ASSERT_TRUE(yem->OnGroupReply(reply.wparam, reply.lparam));
    // An early confirmation holds the next block for 1000 ms, so the time for the 31 messages is
    // added to the hold.
    timers().Advance(1000 + 16 * 31);
    expected.insert(expected.end(), 30, 33);
    expected.push_back(36);
    EXPECT_EQ(yem->TypesFrom(start), expected);

    ASSERT_TRUE(yem->OnGroupReply(reply.wparam, reply.lparam));
    // Two blocks and the end message need three ticks. The time for ten shows that the short last
    // group is not followed by another message 36.
    timers().Advance(1000 + 16 * 10);
    expected.insert(expected.end(), {33, 33, 34});
    EXPECT_EQ(yem->TypesFrom(start), expected);
    EXPECT_EQ(dialog.Reports().back(), "time ");
}

TEST_F(UploadersTest, TheFirstFiveGroupConfirmationsHoldTheNextBlockASecond)
{
    // Seven groups leave blocks to send after the sixth confirmation. The file has no end record
    // and is accepted all the same.
    Write("YEM.IHX", HexRecords(DataBytes(7 * 30 * 24), 24));
    auto yem = Make<SWUYem>({1, kBoardYem, kCpuMaster, kYemSlot});
    RunToBlocks(*yem);
    const Reply reply = Own(*yem);
    for (int group = 1; group <= 6; ++group) {
        SCOPED_TRACE(group);
        // From the second pass on, the end of the pass before has already begun this group, so its
        // request goes out before the 31 intervals are over. The uploader then waits, which keeps
        // message 36 the last one.
        timers().Advance(16 * 31);
        ASSERT_EQ(yem->sent.back().type, 36);
        const std::size_t before = yem->sent.size();
        ASSERT_TRUE(yem->OnGroupReply(reply.wparam, reply.lparam));
        timers().Advance(999);
        if (group <= 5) {
            EXPECT_EQ(yem->sent.size(), before);
            timers().Advance(1);
        } else {
            // From the sixth confirmation on there is no hold of a second: blocks already go
            // within the 999 ms.
            EXPECT_GT(yem->sent.size(), before);
        }
        // The hold over, the blocks go on at the block interval.
        timers().Advance(16);
        EXPECT_GT(yem->sent.size(), before);
    }
}

// A first-generation module's master: erased blocks are skipped within one tick, and the check
// value covers the whole image.
TEST_F(UploadersTest, TheMasterProcessorSendsOnlyItsDataBlocks)
{
    // The sections follow 28 leading bytes. The first has an odd count and so ends in a pad byte,
    // which must be passed over for the second to be found.
    Write("VIK152.X", Concat({Bytes(28, 0x11), Section(0x2040, {0xA1, 0xB2, 0xC3}), Section(0x2100, {0xD4, 0xE5})}));
    auto vik = Make<SWUVikM>({4, kBoardVik, kCpuMaster, 2});
    RunToBlocks(*vik);
    EXPECT_EQ(vik->BlocksTotal(), 2);
    const std::size_t start = vik->sent.size();
    dialog.ClearReports();

    Tick();
    ASSERT_EQ(vik->sent.size(), start + 1);
    const Bytes first = vik->sent.back().payload;
    // The 53 bytes are a head of 5 (console, target, three address bytes) and 48 of data. The
    // block starts at 0x2030, so the data for 0x2040 lies 16 bytes in.
    ASSERT_EQ(first.size(), 53u);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 5), (Bytes{0x04, 0x20, 0x00, 0x20, 0x30}));
    EXPECT_EQ(Bytes(first.begin() + 5 + 16, first.begin() + 5 + 19), (Bytes{0xA1, 0xB2, 0xC3}));
    EXPECT_EQ(dialog.Reports(), (std::vector<std::string>{"progress 50", "time 0:00"}));

    // The blocks at 0x2060, 0x2090 and 0x20C0 are erased and passed over in this one tick. The
    // next one sent starts at 0x20F0, which puts 0x2100 at offset 16 again.
    Tick();
    ASSERT_EQ(vik->sent.size(), start + 2);
    const Bytes second = vik->sent.back().payload;
    EXPECT_EQ(Bytes(second.begin(), second.begin() + 5), (Bytes{0x04, 0x20, 0x00, 0x20, 0xF0}));
    EXPECT_EQ(Bytes(second.begin() + 5 + 16, second.begin() + 5 + 18), (Bytes{0xD4, 0xE5}));
    EXPECT_EQ(dialog.Reports(), (std::vector<std::string>{"progress 50", "time 0:00", "progress 100", "time "}));

    // This tick runs through the erased rest without sending anything; the end message waits for
    // the tick after it.
    Tick();
    EXPECT_EQ(vik->sent.size(), start + 2) << "the rest is erased";
    EXPECT_EQ(vik->BytesLeft(), 0u);
    Tick();
    EXPECT_EQ(vik->sent.back(), (Sent{34, {0x04, 0x20, 0x8D, 0x53}}));
    EXPECT_EQ(dialog.GetState(), kSwuEnding);
    EXPECT_TRUE(vik->EndSent());

    const Reply reply = Own(*vik);
    ASSERT_TRUE(vik->OnStatusReply(reply.wparam, reply.lparam));
    EXPECT_EQ(dialog.CrcColumn(), "8D53h");
}

// A first-generation module's slave: the second half goes to CPU 3 from address 0 again, the end
// message carries both halves' values and Done shows them combined.
TEST_F(UploadersTest, TheSlaveProcessorSendsItsTwoHalves)
{
    // The record addresses count bytes here: 0x1234 lies 4 bytes into the block at 0x1230, and
    // 0x0100 of the other file lies 16 bytes into the block at 0x00F0.
    Write("VIKTMS.LO", ":02123400C0DE1A\r\n:00000001FF\r\n");
    Write("vikTms.hi", ":010100007787\r\n");
    auto vik = Make<SWUVikS>({5, kBoardVik, kCpuSlave, 1});
    ASSERT_TRUE(vik->FilesPresent()) << "names are matched without case";
    RunToBlocks(*vik);
    const std::size_t start = vik->sent.size();
    Tick();
    Tick();
    ASSERT_EQ(vik->sent.size(), start + 2);
    const Bytes first = vik->sent[start].payload;
    const Bytes second = vik->sent[start + 1].payload;
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 5), (Bytes{0x05, 0x11, 0x00, 0x12, 0x30}));
    EXPECT_EQ(Bytes(first.begin() + 9, first.begin() + 11), (Bytes{0xC0, 0xDE}));
    EXPECT_EQ(Bytes(second.begin(), second.begin() + 5), (Bytes{0x05, 0x13, 0x00, 0x00, 0xF0}));
    EXPECT_EQ(second[5 + 16], 0x77);
    Tick();
    Tick();
    EXPECT_EQ(vik->sent.back(), (Sent{34, {0x05, 0x11, 0x37, 0xC1, 0xF4, 0x5D}}));

    const Reply reply = Own(*vik);
    ASSERT_TRUE(vik->OnStatusReply(reply.wparam, reply.lparam));
    EXPECT_EQ(dialog.GetState(), kSwuDone);
    // The column shows the exclusive or of the two values in the end message: 0x37C1 ^ 0xF45D =
    // 0xC39C.
    EXPECT_EQ(dialog.CrcColumn(), "C39Ch");
}

// The slave's status reply while it transfers restarts the whole target a second later with a
// fresh image.
TEST_F(UploadersTest, TheSlavesStatusReplyDuringTheTransferStartsItAgain)
{
    Write("VIKTMS.LO", ":02123400C0DE1A\r\n");
    Write("VIKTMS.HI", ":010100007787\r\n");
    auto vik = Make<SWUVikS>({5, kBoardVik, kCpuSlave, 1});
    RunToBlocks(*vik);
    const Reply reply = Own(*vik);
    // The same reply that completes the target once the end message is out means a restart here,
    // so the uploader has to tell the two apart by how far it has come.
    ASSERT_TRUE(vik->OnStatusReply(reply.wparam, reply.lparam));
    EXPECT_TRUE(vik->Image().bytes.empty());
    EXPECT_EQ(vik->TimerId(), 0u) << "the block timer stopped";
    const std::size_t before = vik->sent.size();
    timers().Advance(999);
    EXPECT_EQ(vik->sent.size(), before);
    timers().Advance(1);
    EXPECT_EQ(vik->sent.back(), (Sent{32, {0x05, 0x11, 0x22}}));
    EXPECT_EQ(dialog.GetState(), kSwuResetting);

    // It runs as the first time.
    ASSERT_TRUE(vik->OnStartReply(reply.wparam, reply.lparam));
    // The start reply has loaded the files again: the image was empty after the restart and now
    // holds the record's first byte at its address.
    EXPECT_EQ(vik->Image().bytes[0x1234], 0xC0);
}

// The central processor: its binary and DSP part in one image, 148-byte blocks with 4-byte
// addresses, two check values and the DSP end in the end message, and its countdown.
TEST_F(UploadersTest, TheCentralProcessorSendsItsMainAndDspParts)
{
    Bytes binary(0x2080, 0x00);
    // Stores a value as four big-endian bytes in the binary, the form in which the uploader reads
    // its addresses from there.
    const auto put = [&](std::size_t at, std::uint32_t value) {
        const Bytes bytes = BigEndian(value, 4);
        std::copy(bytes.begin(), bytes.end(), binary.begin() + static_cast<std::ptrdiff_t>(at));
    };
    // The base is 0x100000, the main part ends at 0x10207F, which matches the 0x2080 bytes of the
    // file, and the DSP part starts at 0x103000, offset 0x3000 of the image.
    put(0x2060, 0x100000);
    put(0x2064, 0x10207F);
    put(0x206C, 0x103000);
    Write("ZUR.BIN", binary);
    // The literal is split after \x02 because A and B are hexadecimal digits and would otherwise
    // be read as part of the escape.
    Write("ZURDSP.AHX", std::string("\x02" "AB$A1F2E,$A0040,7F\x03"));
    dialog.SetMasterConsole(0);
    auto zur = Make<SWUZur>({0, kBoardZur, kCpuMaster, kZurSlot});
    ASSERT_TRUE(zur->FilesPresent());
    zur->Start();
    const Reply reply = Own(*zur);
    ASSERT_TRUE(zur->OnStartReply(reply.wparam, reply.lparam));

    const SoftwareImage& image = zur->Image();
    // Characters before the first $A are kept as they are, and so is each $A itself. The digits
    // after it are packed in pairs and the commas dropped, so 1F2E becomes 1F 2E. That makes 11
    // bytes, the last at 0x10300A.
    const Bytes dsp(image.bytes.begin() + 0x3000, image.bytes.begin() + 0x300C);
    EXPECT_EQ(dsp, (Bytes{'A', 'B', '$', 'A', 0x1F, 0x2E, '$', 'A', 0x00, 0x40, 0x7F, 0xFF}));
    EXPECT_EQ(image.dspEnd, 0x10300Au);
    // The 11 DSP bytes end at offset 0x300B, and the length is one more, 0x300C = 12300. Of the 84
    // blocks in that range the first 57 cover the 8320 bytes of the main part and the last holds
    // the DSP part; the 26 between are erased, which leaves 58 to send.
    EXPECT_EQ(zur->BytesLeft(), 12300u);
    EXPECT_EQ(zur->BlocksTotal(), 58);
    EXPECT_EQ(frame.State().m_zurCountdown.totalSeconds, 1);
    EXPECT_EQ(frame.State().m_zurCountdown.remainingSeconds, 1);
    EXPECT_FALSE(frame.State().m_zurCountdown.running);

    // The countdown is set up with the start reply but runs only once the start delay has passed.
    ASSERT_TRUE(timers().FireNext());
    EXPECT_TRUE(frame.State().m_zurCountdown.running);
    dialog.ClearReports();
    while (zur->Of(34).empty())
        Tick();
    const std::vector<Bytes> blocks = zur->Of(33);
    ASSERT_EQ(blocks.size(), 58u);
    // The head has 6 bytes here, with four for the address, so a full block is 6 + 148 = 154 bytes
    // long.
    EXPECT_EQ(blocks.front().size(), 154u);
    EXPECT_EQ(Bytes(blocks.front().begin(), blocks.front().begin() + 6), (Bytes{0x00, 0x50, 0x00, 0x10, 0x00, 0x00}));
    // The last of the 84 blocks holds the 16 bytes left from offset 83 * 148.
    EXPECT_EQ(blocks.back().size(), 6u + 16u);
    // Offset 83 * 148 = 12284 is 0x2FFC, so the block begins 4 bytes before the DSP part.
    EXPECT_EQ(Bytes(blocks.back().begin(), blocks.back().begin() + 6), (Bytes{0x00, 0x50, 0x00, 0x10, 0x2F, 0xFC}));
    // The end message holds the two check values 01EE and D77C and then the DSP end 0x0010300A.
    // Done shows only the first value, not a combination as for the slave.
    EXPECT_EQ(zur->Of(34), (std::vector<Bytes>{{0x00, 0x50, 0x01, 0xEE, 0xD7, 0x7C, 0x00, 0x10, 0x30, 0x0A}}));
    EXPECT_TRUE(dialog.Reports().empty()) << "the countdown shows the progress";

    ASSERT_TRUE(zur->OnLoadedReply(reply.wparam, reply.lparam));
    ASSERT_TRUE(zur->OnStatusReply(reply.wparam, reply.lparam));
    EXPECT_EQ(dialog.GetState(), kSwuDone);
    EXPECT_EQ(dialog.CrcColumn(), "01EEh");
}

TEST_F(UploadersTest, TheCentralProcessorsCountdownIsShorterOffTheMasterConsole)
{
    WriteCentralProcessor();
    dialog.SetMasterConsole(1);
    auto zur = Make<SWUZur>({0, kBoardZur, kCpuMaster, kZurSlot});
    zur->Start();
    const Reply reply = Own(*zur);
    ASSERT_TRUE(zur->OnStartReply(reply.wparam, reply.lparam));
    EXPECT_EQ(zur->BlocksTotal(), 58);
    // Integer division makes this 986 / 1000 = 0 seconds, against 1 second for the same 58 blocks
    // on the master console.
    EXPECT_EQ(frame.State().m_zurCountdown.totalSeconds, 17 * 58 / 1000);
}

// A DSP part whose check value happens to be 0xFFFF is sent; one that holds no byte is refused.
TEST_F(UploadersTest, TheCentralProcessorRefusesOnlyARangeWithoutBytes)
{
    struct Case {
        std::string dsp;
        int state;
    };
    // The first text gives the four bytes $, A, 47 and 14, so the DSP part runs from 0x3000 to
    // 0x3003. The second has nothing between its start and end marks.
    for (const Case& c : {Case{"\x02$A4714\x03", kSwuInitializing}, Case{"\x02\x03", kSwuAborted}}) {
        SCOPED_TRACE(c.dsp);
        frame.ClearBoxes();
        WriteCentralProcessor(c.dsp);
        auto zur = Make<SWUZur>({0, kBoardZur, kCpuMaster, kZurSlot});
        zur->Start();
        const Reply reply = Own(*zur);
        ASSERT_TRUE(zur->OnStartReply(reply.wparam, reply.lparam));
        EXPECT_EQ(dialog.GetState(), c.state);
        if (c.state == kSwuInitializing) {
            EXPECT_EQ(zur->Image().dspEnd, 0x3003u);
            EXPECT_TRUE(Boxes().empty());
        } else {
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0].stringId, kFileErrorBoxId);
        }
    }
}

// The boot code: one block a tick, its last two bytes to word address 0x7FFF, the end message
// with the last address of the blocks, and Done on the module's start reply.
TEST_F(UploadersTest, TheBootCodeSendsItsLastTwoBytesApart)
{
    // The bytes run from 1 to 100, each different, so a payload shows exactly which part of the
    // file it was taken from.
    const Bytes data = DataBytes(100, 1);
    Write("VIKIIBoot.IHX", HexRecords(data, 20));
    auto boot = Make<SWUBootVikII>({2, kBoardVikII, kCpuBoot, 1});
    boot->Start();
    EXPECT_EQ(boot->sent.back(), (Sent{32, {0x02, 0x12, 0x11}}));
    // RunToBlocks calls Start again, so a second start message is recorded. The messages are
    // therefore counted from the size taken after it.
    RunToBlocks(*boot);
    EXPECT_EQ(boot->BlocksTotal(), 4);
    const std::size_t start = boot->sent.size();
    dialog.ClearReports();
    // Without the last two bytes, 98 are left: blocks of 48, 48 and 2 at word addresses 0x00, 0x18
    // and 0x30. The pair for 0x7FFF is the fourth block, and the end message takes the fifth tick.
    for (int tick = 0; tick < 5; ++tick)
        Tick();
    ASSERT_EQ(boot->sent.size(), start + 5);
    const auto head = [&](std::size_t i) {
        const Bytes& p = boot->sent[start + i].payload;
        return Bytes(p.begin(), p.begin() + 5);
    };
    EXPECT_EQ(head(0), (Bytes{0x02, 0x12, 0x00, 0x00, 0x00}));
    EXPECT_EQ(head(1), (Bytes{0x02, 0x12, 0x00, 0x00, 0x18}));
    EXPECT_EQ(boot->sent[start + 2].payload, Concat({{0x02, 0x12, 0x00, 0x00, 0x30}, {data[96], data[97]}}));
    EXPECT_EQ(boot->sent[start + 3].payload, Concat({{0x02, 0x12, 0x00, 0x7F, 0xFF}, {data[98], data[99]}}));
    EXPECT_EQ(boot->sent[start + 4].type, 34);
    // The address in the end message is 0x000030, the last word of the blocks before the pair, and
    // not 0x7FFF.
    EXPECT_EQ(boot->sent[start + 4].payload,
              Concat({{0x02, 0x12}, BigEndian(boot->Crc(), 2), {0x00, 0x00, 0x30}}));
    EXPECT_EQ(dialog.Reports(),
              (std::vector<std::string>{"progress 25", "time 0:00", "progress 50", "time 0:00", "progress 75",
                                        "time 0:00", "progress 100", "time ", "state 3"}));

    const Reply reply = Own(*boot);
    ASSERT_TRUE(boot->OnStartReply(reply.wparam, reply.lparam));
    EXPECT_EQ(dialog.GetState(), kSwuDone);
    EXPECT_EQ(dialog.CrcColumn(), CrcText(boot->Crc()));
}

// The application of a second-generation module: from word address 0x10000 whatever the file's
// addresses; its module's start answer may be 36; its error reply fails it.
TEST_F(UploadersTest, TheSecondGenerationApplicationRunsFromItsOwnBase)
{
    // The file places 16 bytes, which are 8 words, at 0x50100, so its last address is 0x50107. The
    // blocks are sent from 0x010000 instead, while the end message still carries the file's 05 01
    // 07.
    Write("VIKIIAPP.IHX", ":020000040005F5\r\n" + HexRecord(0, 0x0100, DataBytes(16)));
    auto vik = Make<SWUVikII>({7, kBoardDualVikII, kCpuMaster, 3});
    vik->Start();
    const Reply reply = Own(*vik);
    // The answer arrives as a group reply before any block has gone, and must then be taken as the
    // start reply.
    ASSERT_TRUE(vik->OnGroupReply(reply.wparam, reply.lparam));
    ASSERT_EQ(dialog.GetState(), kSwuInitializing);
    EXPECT_EQ(vik->BaseAddress(), 0x10000u);
    EXPECT_EQ(vik->LastAddress(), 0x50107u);
    ASSERT_TRUE(timers().FireNext());
    Tick();
    EXPECT_EQ(Bytes(vik->sent.back().payload.begin(), vik->sent.back().payload.begin() + 5),
              (Bytes{0x07, 0x30, 0x01, 0x00, 0x00}));
    Tick();
    EXPECT_EQ(vik->sent.back(), (Sent{34, Concat({{0x07, 0x30}, BigEndian(vik->Crc(), 2), {0x05, 0x01, 0x07}})}));

    // The console sits in the upper half of wparam, so the 9 in the low bits must not keep the
    // reply from matching its target. A failed target is counted as done too.
    ASSERT_TRUE(vik->OnErrorReply(reply.wparam | 9, reply.lparam));
    EXPECT_EQ(dialog.GetState(), kSwuFailed);
    EXPECT_EQ(dialog.TargetsDone(), 1);
}

// An error reply while the blocks go fails a second-generation application; the central
// processor's uploader does not take it.
TEST_F(UploadersTest, AnErrorReplyFailsOnlyTheSecondGenerationModules)
{
    // The 200 bytes need several blocks, so the transfer is still going on when the error reply
    // comes.
    Write("VIKIIAPP.IHX", HexRecord(0, 0, DataBytes(200)));
    auto vik = Make<SWUVikII>({1, kBoardVikII, kCpuMaster, 2});
    RunToBlocks(*vik);
    Reply reply = Own(*vik);
    EXPECT_TRUE(vik->OnErrorReply(reply.wparam, reply.lparam));
    EXPECT_EQ(dialog.GetState(), kSwuFailed);
    EXPECT_EQ(dialog.TargetsDone(), 1);
    // Both uploaders use the one dialog and its timers, so the first is destroyed before the
    // second starts. The count of finished targets stays in the dialog: the 1 at the end still
    // comes from the failed application.
    vik.reset();

    WriteCentralProcessor();
    auto zur = Make<SWUZur>({0, kBoardZur, kCpuMaster, kZurSlot});
    RunToBlocks(*zur);
    reply = Own(*zur);
    EXPECT_FALSE(zur->OnErrorReply(reply.wparam, reply.lparam));
    EXPECT_EQ(dialog.GetState(), kSwuInProgress);
    EXPECT_EQ(dialog.TargetsDone(), 1);
}

// The uploader of each board type and CPU; no other pair has one.
TEST_F(UploadersTest, EachBoardAndCpuHasItsUploader)
{
    struct Case {
        std::uint8_t board;
        std::uint8_t cpu;
        const char* uploader;
    };
    const Case cases[] = {
        {kBoardZur, 0, "SWUZur"},       {kBoardZur, 2, "SWUZur"},        {kBoardYem, 1, "SWUYem"},
        {kBoardVikII, 0, "SWUVikII"},   {kBoardDualVikII, 2, "SWUBootVikII"}, {kBoardVikII, 1, nullptr},
        {kBoardVik, 0, "SWUVikM"},      {kBoardDualVik, 1, "SWUVikS"},   {kBoardVik, 2, nullptr},
        {6, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.board) + " " + std::to_string(c.cpu));
        const std::unique_ptr<SWUpgrade> uploader = CreateSWUpgrade({0, c.board, c.cpu, 1}, dialog);
        // A dynamic_cast to a base class succeeds as well, so a class derived from another in this
        // chain has to be asked for before its base.
        const char* made = !uploader                                            ? nullptr
                           : dynamic_cast<SWUBootVikII*>(uploader.get())       ? "SWUBootVikII"
                           : dynamic_cast<SWUVikII*>(uploader.get())           ? "SWUVikII"
                           : dynamic_cast<SWUZur*>(uploader.get())             ? "SWUZur"
                           : dynamic_cast<SWUYem*>(uploader.get())             ? "SWUYem"
                           : dynamic_cast<SWUVikM*>(uploader.get())            ? "SWUVikM"
                           : dynamic_cast<SWUVikS*>(uploader.get())            ? "SWUVikS"
                                                                               : "other";
        // EXPECT_STREQ takes two null pointers as equal, which covers the pairs without an
        // uploader.
        EXPECT_STREQ(made, c.uploader);
        if (uploader)
            EXPECT_EQ(pActiveSWUpgrade_G, uploader.get());
    }
    // Each uploader is destroyed at the end of its pass, and the global pointer must not go on
    // pointing to it.
    EXPECT_EQ(pActiveSWUpgrade_G, nullptr);
}

}  // namespace

}  // namespace uploaders_test
