// The upload of the application database: the block protocol of an older central processor, the
// full upload and the live updates through the live-update sender, the round time-out, the update
// result, and what the central processor applied live (59, 60, 61). The central processor is played
// over a pseudo-terminal where the bytes on the wire matter; the rest drives the handlers directly.
#include "core_fixture.h"

#include "testing/bytes.h"
#include "testing/log_capture.h"
#include "zorm/dbase/buffer.h"
#include "zorm/dbase/db_line.h"
#include "zorm/dbase/db_plans.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/live_update.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/testing/zur_peer.h"
#include "zorm/shell/core/upload.h"
#include "zorm/shell/core/zur_enable_handlers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace upload_test {

namespace {

using core_test::BigEndian;
using core_test::Bytes;
using core_test::Handle;
using core_test::ImageOf;
using Frames = std::vector<ZurPeer::Frame>;

// An abandoned upload shows up twice: this text in a message box and the next one as a line of the
// change log. The wordings differ, so the tests check them separately.
constexpr const char* kUploadErrorText = "An error was encountered during upload. The process was aborted.";
constexpr const char* kUploadErrorLine = "Error occurred during upload, process aborted";

std::uint32_t Crc32(const Bytes& bytes)
{
    return test_util::Crc32(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Reads four bytes, most significant first: 00 05 11 A8 gives 332200. The index is not checked, so
// `at + 3` must lie inside the vector. The casts come before the shifts so that a high first byte
// is shifted as an unsigned 32-bit value and not as an int.
std::uint32_t BigEndianAt(const Bytes& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// The range from `from` to `from + count` must lie inside the bytes, because the iterators are not
// checked.
Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t count)
{
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// The frame as the program built it: [type][0][payload length], then the payload.
Bytes Wire(const ZurPeer::Frame& frame)
{
    return core_test::Frame(frame.type, frame.payload);
}

Bytes Head(const ZurPeer::Frame& frame, std::size_t count)
{
    Bytes wire = Wire(frame);
    // The min keeps a short frame short. Resizing to a larger count would append zeros, which
    // could then match expected zeros that were not on the wire.
    wire.resize(std::min(count, wire.size()));
    return wire;
}

bool IsEndMessage(const ZurPeer::Frame& frame)
{
    // The payload size alone does not settle it: a region with 5 data bytes after its 10 header
    // bytes is 15 bytes long too. What sets the end message apart is kind 0 in byte 1. The size is
    // tested first, so byte 1 is read only when it exists.
    return frame.type == 55 && frame.payload.size() == 15 && frame.payload[1] == 0;
}

// One round of an upload as it went over the wire: its data messages and what closed it ("51",
// "52" or "end").
struct Round {
    // Data messages counted since the previous closing message. A round that was still open when
    // the frames ran out keeps an empty closedBy.
    int messages = 0;
    std::string closedBy;
    bool operator==(const Round&) const = default;
};

// Walks the frames with one round open at the back of the list. A data message raises its count,
// and another frame closes it and opens the next. Three data messages, a 51, two more and the end
// message give {3, "51"} and {2, "end"}. A frame that is neither 51 nor 52 is taken for the end,
// so callers must pass only the upload's own message types.
std::vector<Round> RoundsOf(const Frames& frames, std::uint8_t dataType)
{
    std::vector<Round> rounds(1);
    for (const auto& f : frames) {
        if (f.type == dataType && !IsEndMessage(f)) {
            ++rounds.back().messages;
            continue;
        }
        rounds.back().closedBy = f.type == 51 ? "51" : f.type == 52 ? "52" : "end";
        rounds.emplace_back();
    }
    // The last closing message has opened one more round. It is dropped if still empty, while an
    // unfinished round with data stays and makes a comparison fail.
    if (rounds.back() == Round{})
        rounds.pop_back();
    return rounds;
}

// Gives count + 1 rounds, because the last one comes on top: 988 rounds of ten and one of five
// stand for 9885 blocks.
std::vector<Round> Repeat(int count, Round round, Round last)
{
    std::vector<Round> rounds(static_cast<std::size_t>(count), round);
    rounds.push_back(last);
    return rounds;
}

// A region message 55 read back.
struct Region {
    int kind = 0;
    int index = 0;
    int sub = 0;
    std::uint32_t offset = 0;
    Bytes data;
};

// The first ten payload bytes are the header: kind in byte 1, index in 2 and 3, sub in 4 and 5,
// offset in 6 to 9. So 00 0D 00 05 00 09 00 05 11 A8 reads as kind 13, index 5, sub 9, offset
// 332200. The payload must hold at least ten bytes, or the data length would wrap around to a huge
// unsigned number.
Region RegionOf(const ZurPeer::Frame& frame)
{
    const Bytes& p = frame.payload;
    return {p[1], p[2] << 8 | p[3], p[4] << 8 | p[5], BigEndianAt(p, 6), Slice(p, 10, p.size() - 10)};
}

// The document with a new application database and a system database, the data folders in the
// test's folder; the link to the scripted central processor over a pseudo-terminal for the tests
// that connect it.
class UploadTest : public ::testing::Test, protected core_test::DocumentOverLink {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.OnNewDocument());
        doc.ReallocSysDbase();
        // Tests that call the handlers without connecting compare images of schema 9, so the
        // schema is set by hand. A version report received later replaces it.
        doc.m_nSysSchema = 9;
        frame.State().m_bLinkUp = true;
        // The change log stamps its lines with the main frame's clock.
        frame.State().m_pConsoleTime = core_test::kClock;
    }

    bool Connect() { return link.Connect(); }
    bool PumpUntil(const std::function<bool()>& condition) { return link.PumpUntil(condition); }
    bool Settle() { return link.Settle(); }

    // An older central processor reports its version as text, here with database format 204
    // (schema 5) and without the new transfer.
    bool ReportOlderVersion()
    {
        const std::string text = "ZURMAIN 42 ABCDE204";
        // Cleared first, so that the wait below ends on this report and not on one handled
        // earlier. The schema and the capability are checked after the wait, when the handler has
        // set them.
        doc.m_byVersionReported = 0;
        peer.Send(34, Bytes(text.begin(), text.end()));
        return PumpUntil([&] { return doc.m_byVersionReported != 0; }) && doc.m_nSysSchema == 5 &&
               doc.m_versioning.GetCapability(Versioning::kCapabilityNewTransfer) == 0;
    }

    // A central processor of the schema with the new transfer and live update.
    bool ReportVersion(int schema)
    {
        // Cleared for the same reason as in ReportOlderVersion: one test reports two versions over
        // the same connection, and the second wait must not end on the first report.
        doc.m_versioning.m_bReported = 0;
        peer.SendVersionReport(schema, true, true);
        return PumpUntil([&] { return doc.m_versioning.m_bReported != 0; }) && doc.m_nSysSchema == schema &&
               doc.m_versioning.GetCapability(Versioning::kCapabilityNewTransfer) == 1;
    }

    // Connected to a central processor of schema 9 that holds the application database, the
    // live-update queue begun: the image before the editor's change.
    Bytes BeginLiveUpdate()
    {
        // An empty result means that the connection, the report or the number of lines was not as
        // needed, so callers assert that the image is not empty. The line count matters because
        // the tests go on to edit lines by index.
        if (!Connect() || !ReportVersion(9) || doc.GetLines(1)->GetNumOfObjs() != Dbase::kLines)
            return {};
        const Bytes before = ImageOf(*doc.GetAppDbase(), 9);
        peer.ReceiveImage(before);
        // Begin has to come before the edit. A failed update puts the application database back to
        // its state at this call, so an edit made earlier would survive the failure.
        g_DbLiveUpdate.Begin();
        return before;
    }
    // The editor's Send Update: the sequence went out and the central processor's answer was
    // handled.
    bool SendUpdate()
    {
        // The result handler keeps or restores the databases only while this flag is set. With it
        // clear, a failure outside a transfer leaves the edit in place, as
        // TheUpdateResultKeepsOrRestoresTheDatabases shows.
        g_bLiveUpdatePending = 1;
        // Counted before sending, because end messages of earlier updates stay in the peer's
        // record. The wait is for one more than that, and Settle then lets the answer be handled.
        const std::size_t ends = CountEndMessages();
        RebuildAndSend();
        return PumpUntil([&] { return CountEndMessages() == ends + 1; }) && Settle();
    }
    // The editor's change of the phone lines in the application database.
    void EditLines(const std::function<void(DbRArray<DbLine>&)>& change)
    {
        auto lines = doc.GetLines(1);
        change(*lines);
        doc.SetLines(*lines);
    }

    Frames Sent(std::initializer_list<std::uint8_t> types) const { return peer.Received(types); }
    std::size_t CountSent(std::uint8_t type) const { return Sent({type}).size(); }
    std::size_t CountEndMessages() const
    {
        const Frames regions = Sent({55});
        return static_cast<std::size_t>(std::count_if(regions.begin(), regions.end(), IsEndMessage));
    }

    // Whether the change log has the line, among its rows from `from` on.
    bool Logged(const std::string& text, std::size_t from = 0) const { return core_test::Logged(frame, text, from); }
    bool Called(const std::string& call) const { return core_test::Called(frame, call); }

    // No transfer is left: no image, position 0, timer 5 stopped.
    void ExpectNoTransferLeft() const
    {
        EXPECT_EQ(doc.m_pTransferImage, nullptr);
        EXPECT_EQ(doc.m_nPosition, 0);
        EXPECT_EQ(frame.TimerPeriod(kUploadRoundTimer), -1);
    }
};

// The 15 values stand for 15 blocks of 2048 bytes, 30,720 in all. A block shorter than 2048 is
// summed over the bytes it has, as the nine-byte case shows. A block with no bytes yields the
// start value 0xFFFF, which is why the values behind a short image are 0xFFFF.
TEST(UploadCrcTest, FifteenValuesCoverTheFirst30720Bytes)
{
    const std::string check = "123456789";
    Bytes wholeCoverage(15 * 2048, 0xFF);
    // The 4096 zeros lie behind the fifteenth block. Were they counted, the last value would no
    // longer equal that of a block of 0xFF.
    wholeCoverage.resize(wholeCoverage.size() + 4096, 0x00);
    struct Case {
        const char* name;
        Bytes image;
        // Passes a null pointer together with the size 100, so the function has to go by the
        // pointer and not by the size.
        bool nullImage;
        std::uint16_t first;
        std::uint16_t others;
    };
    const Case cases[] = {
        {"the standard check", Bytes(check.begin(), check.end()), false, 0x6F91, 0xFFFF},
        {"one block of 0xFF", Bytes(2048, 0xFF), false, 0xEBCC, 0xFFFF},
        {"bytes past 30,720 do not count", wholeCoverage, false, 0xEBCC, 0xEBCC},
        {"no image", Bytes(100, 0), true, 0xFFFF, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto values =
            UploadCrcValues(c.nullImage ? nullptr : c.image.data(), static_cast<int>(c.image.size()));
        EXPECT_EQ(values[0], c.first);
        for (std::size_t i = 1; i < values.size(); ++i)
            EXPECT_EQ(values[i], c.others) << i;
    }
}

// The image goes out in blocks of 48 bytes, each behind a four-byte offset. 474456 bytes make 9884
// full blocks and one of 24, which is 988 rounds of ten closed by 51 and a last round of five
// closed by 52, the message with the CRC values.
TEST_F(UploadTest, AnOlderProcessorTakesRoundsOfTenBlocksAndTheCrcValues)
{
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(ReportOlderVersion());
    const Bytes image = ImageOf(*doc.GetAppDbase(), 5);
    ASSERT_EQ(image.size(), 474456u);
    peer.ReceiveImage(image.size());

    ASSERT_TRUE(StartUpload());
    ASSERT_TRUE(PumpUntil([&] { return CountSent(52) == 1; }));
    ASSERT_TRUE(Settle());

    const Frames upload = Sent({50, 51, 52});
    EXPECT_EQ(RoundsOf(upload, 50), Repeat(988, {10, "51"}, {5, "52"}));
    const Frames blocks = Sent({50});
    ASSERT_EQ(blocks.size(), 9885u);
    EXPECT_EQ(Head(blocks.front(), 7), (Bytes{0x32, 0x00, 0x34, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(blocks.front().payload.size(), 4u + 48u);
    // The length 0x1C is 28, four offset bytes and the remaining 24 data bytes. The offset
    // 0x073D40 is 474432, which is 9884 times 48.
    EXPECT_EQ(Head(blocks.back(), 7), (Bytes{0x32, 0x00, 0x1C, 0x00, 0x07, 0x3D, 0x40}));
    std::uint32_t next = 0;
    for (const auto& block : blocks) {
        // Each offset must be the sum of the data sent so far, so a gap, a repeat or a swapped
        // block fails here at the block concerned.
        ASSERT_EQ(BigEndianAt(block.payload, 0), next);
        next += static_cast<std::uint32_t>(block.payload.size() - 4);
    }
    EXPECT_EQ(peer.UploadedImage(), image);

    const ZurPeer::Frame values = Sent({52}).at(0);
    // Message 52 carries 0x1E, or 30, payload bytes: fifteen values of two bytes, high byte first.
    EXPECT_EQ(Head(values, 3), (Bytes{0x34, 0x00, 0x1E}));
    Bytes expected;
    for (const std::uint16_t crc : ZurPeer::BlockCrcs(image))
        expected.insert(expected.end(), {static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)});
    EXPECT_EQ(values.payload, expected);

    // The central processor answered 0: the transfer stays ended with its mode kept.
    EXPECT_EQ(doc.m_nTransferMode, 2);
    ExpectNoTransferLeft();
    const auto& timers = frame.TimerCalls();
    // The ten-second timer is started once for each round closed by 51, hence 988 times. The last
    // round, closed by 52, does not start it.
    EXPECT_EQ(std::count(timers.begin(), timers.end(), std::pair{kUploadRoundTimer, 10000}), 988);
    EXPECT_TRUE(Called("transfer dialog 2 474456"));
    EXPECT_TRUE(Called("transfer dialog closed"));
    EXPECT_EQ(frame.TransferProgress(), 474456);
    EXPECT_TRUE(frame.Boxes().empty());
    EXPECT_FALSE(Logged(kUploadErrorLine));
}

// The peer answers three rounds and then falls silent, so the fourth round's 51 stays unanswered.
// Each of the next five expiries repeats the 51 without sending data again, and the sixth gives
// the upload up. Both protocols run over one connection, so counts and log rows are compared with
// those taken before each case.
TEST_F(UploadTest, ASilentProcessorGetsFiveMoreRequestsAndTheUploadIsAbandoned)
{
    struct Case {
        const char* name;
        int schema;  // 5: the older processor
        std::size_t dataPerRound;
        std::uint8_t dataType;
    };
    const Case cases[] = {{"blocks", 5, 10, 50}, {"regions", 7, 25, 55}};
    ASSERT_TRUE(Connect());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.schema == 5 ? ReportOlderVersion() : ReportVersion(c.schema));
        ZurPeer::ReceivedUpload silent;
        silent.image.assign(Buffer::ImageSizeOf(static_cast<std::uint32_t>(c.schema)), 0xFF);
        silent.stop = ZurPeer::Stop::Silent;
        silent.afterRounds = 3;
        peer.ReceiveImage(silent);
        const std::size_t dataBefore = CountSent(c.dataType);
        const std::size_t requestsBefore = CountSent(51);
        const std::size_t rows = frame.LogRows().size();
        frame.ClearBoxes();

        ASSERT_TRUE(StartUpload());
        ASSERT_TRUE(PumpUntil([&] { return CountSent(51) == requestsBefore + 4; }));
        ASSERT_TRUE(Settle());
        // Four rounds of data are out by now: 40 blocks for the older processor or 100 regions for
        // the new transfer.
        EXPECT_EQ(CountSent(c.dataType) - dataBefore, 4 * c.dataPerRound);
        for (int firing = 1; firing <= 5; ++firing) {
            SCOPED_TRACE(firing);
            EXPECT_EQ(frame.TimerPeriod(kUploadRoundTimer), 10000);
            // The expiry is called directly, which saves the real ten seconds. The timer period
            // checked just above shows that the timer was still running for this round.
            doc.OnUploadRoundTimeout();
            ASSERT_TRUE(PumpUntil([&] { return CountSent(51) == requestsBefore + 4 + firing; }));
            EXPECT_EQ(doc.m_nTransferMode, 2);
        }
        EXPECT_FALSE(Logged(kUploadErrorLine, rows));
        EXPECT_TRUE(frame.Boxes().empty());

        doc.OnUploadRoundTimeout();
        ASSERT_TRUE(Settle());
        // Nine requests in all: four from the rounds and five repeats.
        EXPECT_EQ(CountSent(51), requestsBefore + 9) << "the sixth expiry sends nothing";
        EXPECT_EQ(CountSent(c.dataType) - dataBefore, 4 * c.dataPerRound);
        EXPECT_TRUE(Logged(kUploadErrorLine, rows));
        ASSERT_EQ(frame.Boxes().size(), 1u);
        EXPECT_EQ(frame.Boxes()[0].text, kUploadErrorText);
        // Giving up sets the mode to 0, whereas an upload that the processor accepts keeps mode 2.
        EXPECT_EQ(doc.m_nTransferMode, 0);
        ExpectNoTransferLeft();
    }
}

// With up to 177 data bytes a message, 475220 bytes make 2684 full messages and one of 152. Those
// 2685 fill 107 rounds of 25 and a last one of ten, which the end message closes in place of a 51.
TEST_F(UploadTest, AProcessorWithTheNewTransferTakesTheWholeImageAsRegions)
{
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(ReportVersion(7));
    const Bytes image = ImageOf(*doc.GetAppDbase(), 7);
    ASSERT_EQ(image.size(), 475220u);
    peer.ReceiveImage(image.size());

    ASSERT_TRUE(StartUpload());
    ASSERT_TRUE(PumpUntil([&] { return CountEndMessages() == 1; }));
    ASSERT_TRUE(Settle());

    EXPECT_EQ(RoundsOf(Sent({55, 51}), 55), Repeat(107, {25, "51"}, {10, "end"}));
    const Frames messages = Sent({55});
    ASSERT_EQ(messages.size(), 2686u);
    std::uint32_t next = 0;
    // The bound leaves out the last message, which is the end message and has no region to read. A
    // full upload goes out as kind 1 with index and sub 0, so the offset alone tells where the
    // data belongs.
    for (std::size_t i = 0; i + 1 < messages.size(); ++i) {
        const Region region = RegionOf(messages[i]);
        ASSERT_EQ(region.kind, 1) << i;
        ASSERT_EQ(region.index, 0) << i;
        ASSERT_EQ(region.sub, 0) << i;
        ASSERT_EQ(region.offset, next) << i;
        next += static_cast<std::uint32_t>(region.data.size());
    }
    EXPECT_EQ(RegionOf(messages[0]).data.size(), 177u);
    EXPECT_EQ(RegionOf(messages[2684]).data.size(), 152u);
    // Three header bytes, eleven zero payload bytes and the CRC-32 make the 18 bytes compared
    // below. The payload length 0x0F is 11 + 4.
    Bytes end{0x37, 0x00, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Bytes crc = BigEndian(Crc32(image));
    end.insert(end.end(), crc.begin(), crc.end());
    EXPECT_EQ(Head(messages.back(), 18), end);
    EXPECT_EQ(peer.UploadedImage(), image);

    EXPECT_EQ(doc.m_nTransferMode, 2);
    ExpectNoTransferLeft();
    EXPECT_TRUE(Called("transfer dialog closed"));
    EXPECT_TRUE(frame.Boxes().empty());
}

TEST_F(UploadTest, ALiveUpdateSendsTheChangedLineAndTheCrc)
{
    ASSERT_EQ(DbLine::GetSchemaOffset(9, 5), 332200u);
    ASSERT_EQ(DbLine::GetSchemaSize(9), 17u);
    const Bytes before = BeginLiveUpdate();
    ASSERT_FALSE(before.empty());
    EditLines([](DbRArray<DbLine>& lines) {
        lines[5].m_strName = "Dispatch";
        lines[5].m_byHookFlash = 42;
    });
    const Bytes after = ImageOf(*doc.GetAppDbase(), 9);
    // Proves that the edit stays within the 17 bytes queued below. A byte changed elsewhere would
    // be logged as unexpected and would blur what this test shows.
    for (std::size_t i = 0; i < after.size(); ++i)
        ASSERT_TRUE(after[i] == before[i] || (i >= 332200 && i < 332217)) << "the edit lies in line 5: " << i;
    ASSERT_NE(Slice(after, 332200, 17), Slice(before, 332200, 17));
    // The arguments are kind, index, sub, offset and length, in the order in which the first four
    // appear in the message header.
    ASSERT_EQ(QueueLiveUpdate({13, 5, 9, 332200, 17}), 1);
    test_util::LogCapture log;
    ASSERT_TRUE(SendUpdate());

    const Frames messages = Sent({55, 51});
    ASSERT_EQ(messages.size(), 2u) << "one data message and the end, no round end";
    // The length 0x1B is 27: ten bytes of region header and the 17 bytes of the line. The offset
    // 0x000511A8 is 332200.
    Bytes expected{0x37, 0x00, 0x1B, 0x00, 0x0D, 0x00, 0x05, 0x00, 0x09, 0x00, 0x05, 0x11, 0xA8};
    const Bytes line = Slice(after, 332200, 17);
    expected.insert(expected.end(), line.begin(), line.end());
    EXPECT_EQ(Wire(messages[0]), expected);
    EXPECT_TRUE(IsEndMessage(messages[1]));
    // The CRC covers the whole image after the edit, not just the bytes sent, so the processor can
    // tell whether its entire database now matches.
    EXPECT_EQ(BigEndianAt(messages[1].payload, 11), Crc32(after));
    EXPECT_EQ(peer.UploadedImage(), after);
    EXPECT_FALSE(log.contains("Unexpected db data modified"));

    // The central processor's database now matches: the system database follows.
    EXPECT_EQ(ImageOf(*doc.GetSysDbase(), 9), after);
    EXPECT_TRUE(Called("views 0x8024 1 0"));
    EXPECT_FALSE(doc.IsModified());
    ExpectNoTransferLeft();
}

TEST_F(UploadTest, ADCPlanWhoseFrequencyCountFellKeepsTheSystemDatabaseEqualToTheProcessor)
{
    const Bytes before = BeginLiveUpdate();
    ASSERT_FALSE(before.empty());
    const auto offset = static_cast<int>(DbDCPlan::GetSchemaOffset(9, 3));
    const auto size = static_cast<int>(DbDCPlan::GetSchemaSize(9));
    // The editor gives plan 3 a fourth frequency, then takes the count back to two: the
    // fourth frequency's bytes stay in the plan and go to the central processor with it.
    auto plans = doc.GetDCPlans(1);
    DbDCPlan& plan = (*plans)[3];
    plan.m_bIsDefined = true;
    plan.m_eDCMode = DbDCPlan::kModeLatch;
    plan.m_byNumOfFreqs = 4;
    plan.m_acTxFreqCurrent[3] = 55;
    plan.m_acLatchCurrent.fill(-9);
    // Stored twice on purpose. The first call puts the fourth frequency's 55 into the database
    // while the count is four, and the second lowers the count to two. The check of byte 8 below
    // confirms that the 55 is still in the image.
    doc.SetDCPlans(*plans);
    plan.m_byNumOfFreqs = 2;
    doc.SetDCPlans(*plans);
    const Bytes after = ImageOf(*doc.GetAppDbase(), 9);
    ASSERT_EQ(after[static_cast<std::size_t>(offset) + 8], 55) << "the fourth frequency's TX current";
    ASSERT_EQ(QueueLiveUpdate({14, 3, 0, offset, size}), 1);
    {
        test_util::LogCapture log;
        ASSERT_TRUE(SendUpdate());
        EXPECT_FALSE(log.contains("Unexpected db data modified"));
    }
    EXPECT_EQ(peer.UploadedImage(), after);
    EXPECT_EQ(ImageOf(*doc.GetSysDbase(), 9), after) << "the system database holds what the processor holds";

    // The next update puts the unchanged plan back, as the processor holds it, beside a change
    // of a line: only the line's bytes differ.
    const Bytes second = ImageOf(*doc.GetAppDbase(), 9);
    // A second update needs its own base: the peer starts from the current image, and Begin takes
    // a new snapshot and empties the queue.
    peer.ReceiveImage(second);
    g_DbLiveUpdate.Begin();
    // Copies the plans of the system database over those of the application database. If the first
    // update had lost the fourth frequency's byte on the system side, this would change plan 3,
    // which is not queued, and the log would report unexpected modified data.
    doc.SetDCPlans(*doc.GetDCPlans(0));
    EditLines([](DbRArray<DbLine>& lines) { lines[5].m_strName = "Dispatch"; });
    ASSERT_EQ(QueueLiveUpdate({13, 5, 1, 332200, 17}), 1);
    test_util::LogCapture log;
    ASSERT_TRUE(SendUpdate());
    EXPECT_FALSE(log.contains("Unexpected db data modified"));
    EXPECT_EQ(Slice(ImageOf(*doc.GetAppDbase(), 9), static_cast<std::size_t>(offset), static_cast<std::size_t>(size)),
              Slice(after, static_cast<std::size_t>(offset), static_cast<std::size_t>(size)));
}

// A region longer than 177 bytes is split, so 400 bytes go as 177, 177 and 46. Regions that touch
// are not joined: 26 regions of ten bytes take 26 messages. A round closes with 51 only if more
// data follows, so exactly 25 messages are closed by the end message alone. No edit is made, which
// shows that queued bytes are sent whether or not they changed.
TEST_F(UploadTest, RegionsAreSentInMessagesOfAtMost177BytesAndRoundsOf25)
{
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(ReportVersion(9));
    const Bytes image = ImageOf(*doc.GetAppDbase(), 9);
    const std::uint32_t o = 200000;
    struct Case {
        const char* name;
        std::vector<int> lengths;  // regions queued back to back from o
        std::vector<Round> rounds;
        std::vector<std::size_t> messageBytes;
    };
    const Case cases[] = {
        {"400 bytes", {400}, {{3, "end"}}, {177, 177, 46}},
        {"178 bytes", {178}, {{2, "end"}}, {177, 1}},
        {"25 regions fill one round", std::vector<int>(25, 177), {{25, "end"}}, std::vector<std::size_t>(25, 177)},
        {"26 regions take two", std::vector<int>(26, 10), {{25, "51"}, {1, "end"}}, std::vector<std::size_t>(26, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.ReceiveImage(image);
        // The peer's record grows over the cases, so only the frames from this index on belong to
        // the current one.
        const std::size_t sentBefore = peer.Received().size();
        g_DbLiveUpdate.Begin();
        std::uint32_t at = o;
        for (const int length : c.lengths) {
            ASSERT_EQ(QueueLiveUpdate({11, 3, 4, static_cast<int>(at), length}), 1);
            // Laying the regions end to end lets the single running offset below check all
            // messages of a case, across region borders too.
            at += static_cast<std::uint32_t>(length);
        }
        const std::size_t endsBefore = CountEndMessages();
        RebuildAndSend();
        ASSERT_TRUE(PumpUntil([&] { return CountEndMessages() == endsBefore + 1; }));

        const Frames all = peer.Received();
        Frames messages;
        for (std::size_t i = sentBefore; i < all.size(); ++i)
            if (all[i].type == 55 || all[i].type == 51)
                messages.push_back(all[i]);
        EXPECT_EQ(RoundsOf(messages, 55), c.rounds);
        std::vector<std::size_t> bytes;
        std::uint32_t next = o;
        for (const auto& m : messages) {
            if (m.type != 55 || IsEndMessage(m))
                continue;
            const Region region = RegionOf(m);
            EXPECT_EQ(region.offset, next);
            EXPECT_EQ(region.data, Slice(image, region.offset, region.data.size()));
            EXPECT_EQ(region.kind, 11);
            bytes.push_back(region.data.size());
            next += static_cast<std::uint32_t>(region.data.size());
        }
        EXPECT_EQ(bytes, c.messageBytes);
        EXPECT_EQ(peer.UploadedImage(), image);
        ExpectNoTransferLeft();
    }
}

// One refused region spoils the sequence until the next Begin: nothing is sent, not even the valid
// regions queued before it. Sending part of a change would leave the processor with a database
// that matches neither side.
TEST_F(UploadTest, ARefusedRegionStopsTheWholeSequence)
{
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(ReportVersion(9));
    const int length = static_cast<int>(ImageOf(*doc.GetAppDbase(), 9).size());
    const LiveUpdateRegion valid{13, 5, 9, 332200, 17};
    struct Case {
        const char* name;
        LiveUpdateRegion refused;
        int queuedBefore;  // valid regions queued before the refused one
        int later;         // what a valid region queued afterwards answers
    };
    const Case cases[] = {
        {"one byte past the image", {13, 71, 0, length - 16, 17}, 1, 1},
        {"no bytes", {9, 0, 0, 1000, 0}, 1, 1},
        {"kind 0", {0, 0, 0, 1000, 10}, 1, 1},
        // A full queue refuses every further region.
        {"the 257th region", {13, 5, 9, 332200, 17}, DbLiveUpdate::kMaxRegions, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_DbLiveUpdate.Begin();
        for (int i = 0; i < c.queuedBefore; ++i)
            ASSERT_EQ(QueueLiveUpdate(valid), 1);
        {
            test_util::LogCapture log;
            EXPECT_EQ(QueueLiveUpdate(c.refused), 0);
            EXPECT_TRUE(log.contains("Db Live Update Error - can't queue cmd: " + std::to_string(c.refused.kind)));
        }
        EXPECT_TRUE(g_DbLiveUpdate.HasError());
        // After a refusal a valid region is still answered with 1 but is not stored, as the
        // unchanged count below shows. A caller therefore cannot tell from this answer that the
        // update will go out and has to ask HasError.
        EXPECT_EQ(QueueLiveUpdate(valid), c.later) << "later regions are dropped";
        EXPECT_EQ(g_DbLiveUpdate.Count(), c.queuedBefore);

        const std::size_t regionsBefore = CountSent(55);
        const std::size_t checksBefore = CountSent(53);
        test_util::LogCapture log;
        RebuildAndSend();
        EXPECT_TRUE(log.contains("Db Live Update Error - can't send cmd sequence to ZUR"));
        // A request sent behind shows that nothing went before it.
        RequestLiveModeCheck();
        ASSERT_TRUE(PumpUntil([&] { return CountSent(53) == checksBefore + 1; }));
        EXPECT_EQ(CountSent(55), regionsBefore);
    }
    EXPECT_EQ(CountSent(51), 0u);
}

TEST_F(UploadTest, ChangesOutsideTheQueuedRegionsAreLoggedAndTheCrcTellsTheProcessor)
{
    const Bytes before = BeginLiveUpdate();
    ASSERT_FALSE(before.empty());
    EditLines([](DbRArray<DbLine>& lines) {
        lines[5].m_strName = "Queued";
        // Line 7 lies at 332,234: its console is byte 1, its hook flash byte 15.
        ++lines[7].m_byConsole;
        ++lines[7].m_byHookFlash;
    });
    ASSERT_EQ(QueueLiveUpdate({13, 5, 1, 332200, 17}), 1);
    test_util::LogCapture log;
    ASSERT_TRUE(SendUpdate());
    EXPECT_TRUE(log.contains("Db Live Update Error - Unexpected db data modified (0x511CB, 0x511D9, 2)"));
    // Only the queued line travelled: the central processor's CRC differs, the update failed and
    // the application database is the snapshot again.
    EXPECT_TRUE(Called("views 0x8024 0 0"));
    EXPECT_EQ(ImageOf(*doc.GetAppDbase(), 9), before);
}

// The result byte means success when its low bits are clear: 0xF8 passes, while 1, 2, 5 and 7
// fail. With an update pending, success copies the application database to the system side and
// failure restores the snapshot, whether or not the link is up. Without one, a failure during a
// transfer aborts the upload, and outside a transfer it does nothing.
TEST_F(UploadTest, TheUpdateResultKeepsOrRestoresTheDatabases)
{
    const Bytes system = ImageOf(*doc.GetSysDbase(), 9);
    const Bytes before = ImageOf(*doc.GetAppDbase(), 9);
    struct Case {
        const char* name;
        std::uint8_t result;
        bool pending;
        bool linkUp;
        int transferMode;
        bool edited;      // the application database keeps the edit
        bool synced;      // the system database became the application database
        const char* call; // posted to the views, or empty
        bool aborted;     // the upload error
    };
    const Case cases[] = {
        {"success, upper bits set", 0xF8, true, true, 0, true, true, "views 0x8024 1 0", false},
        {"success", 0x00, true, true, 0, true, true, "views 0x8024 1 0", false},
        {"failure", 0x05, true, true, 0, false, false, "views 0x8024 0 0", false},
        {"failure, link down", 0x01, true, false, 0, false, false, "views 0x8024 0 0", false},
        {"success, link down", 0x00, true, false, 0, true, false, "views 0x8024 1 0", false},
        {"upload failure", 0x02, false, true, 2, true, false, "", true},
        {"upload success", 0xF8, false, true, 2, true, false, "", false},
        {"failure without a transfer", 0x07, false, true, 0, true, false, "", false},
    };
    const auto edit = [&] {
        auto consoles = doc.GetConsoles(1);
        (*consoles)[0].m_strName = "Edited";
        doc.SetConsoles(*consoles);
    };
    edit();
    const Bytes edited = ImageOf(*doc.GetAppDbase(), 9);
    ASSERT_NE(edited, before);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.ReallocSysDbase();
        doc.SetAppDbase(Dbase{});
        // Both databases are reset first, so the snapshot is the unedited one. The edit follows,
        // which gives a failed update something to undo.
        g_DbLiveUpdate.Begin();
        edit();
        doc.SetTransferMode(c.transferMode);
        g_bLiveUpdatePending = c.pending ? 1 : 0;
        frame.State().m_bLinkUp = c.linkUp;
        frame.ClearCalls();
        frame.ClearBoxes();
        const std::size_t rows = frame.LogRows().size();

        EXPECT_EQ(Handle(58, {0, c.result}), 1);
        EXPECT_EQ(ImageOf(*doc.GetAppDbase(), 9), c.edited ? edited : before);
        EXPECT_EQ(ImageOf(*doc.GetSysDbase(), 9), c.synced ? edited : system);
        // Called must answer as the row says: true for a row that names a call, false for the
        // empty text.
        EXPECT_EQ(Called(c.call), *c.call != '\0');
        EXPECT_EQ(Logged(kUploadErrorLine, rows), c.aborted);
        EXPECT_EQ(frame.Boxes().size(), c.aborted ? 1u : 0u);
        EXPECT_EQ(doc.m_nTransferMode, c.aborted ? 0 : c.transferMode);
        doc.SetTransferMode(0);
    }
}

// What the central processor applied live: the console and channel commands and the channel
// notice.
class AppliedLiveTest : public UploadTest {
protected:
    void SetUp() override
    {
        UploadTest::SetUp();
        // Live update mode is on before each test, so a command that ends the mode can be told
        // from one that leaves it alone.
        g_bLiveUpdateMode = 1;
    }
    // The access table with channel `channel` closed for every console, in both databases.
    void CloseChannel(int channel)
    {
        DbChnAccess access = *doc.GetChnAccess();
        for (int console = 0; console < static_cast<int>(Dbase::kConsoles); ++console)
            access.SetAccess(console, channel, 0);
        doc.SetChnAccess(access, 1);
        doc.SetChnAccess(access, 0);
    }
    // The CRC-32 of the application database's image after the change.
    std::uint32_t CrcAfter(const std::function<void(Dbase&)>& change) const
    {
        std::unique_ptr<Dbase> changed = doc.GetAppDbase();
        change(*changed);
        return Crc32(ImageOf(*changed, 9));
    }
};

TEST_F(AppliedLiveTest, AChannelEnabledForAllConsolesReachesBothDatabases)
{
    CloseChannel(12);
    const std::uint32_t crc = CrcAfter([](Dbase& dbase) {
        for (int console = 0; console < static_cast<int>(Dbase::kConsoles); ++console)
            dbase.m_ChnAccess.SetAccess(console, 12, 1);
    });
    // The byte 0x03 enables the channel for all consoles, 12 is the channel, and the check value
    // fills the last four bytes. It is computed after CloseChannel, because it must describe the
    // database with just this one change on top.
    Bytes payload{0, 0x03, 12, 0};
    const Bytes crcBytes = BigEndian(crc);
    payload.insert(payload.end(), crcBytes.begin(), crcBytes.end());

    EXPECT_EQ(Handle(60, payload), 1);
    for (int console = 0; console < static_cast<int>(Dbase::kConsoles); ++console) {
        EXPECT_EQ(doc.GetDbase(1)->m_ChnAccess.m_abyAccess[console][12], 1) << console;
        EXPECT_EQ(doc.GetDbase(0)->m_ChnAccess.m_abyAccess[console][12], 1) << console;
    }
    EXPECT_TRUE(doc.GetDbase(0)->m_ChnAccess == doc.GetDbase(1)->m_ChnAccess);
    EXPECT_TRUE(Logged("En/Dis channel cmd applied live to the ZORM dbase"));
    EXPECT_EQ(g_bLiveUpdateMode, 1);

    // A check value that does not match: the databases are out of step and live update mode ends.
    CloseChannel(12);
    EXPECT_EQ(Handle(60, {0, 0x03, 12, 0, 0, 0, 0, 0}), 1);
    EXPECT_TRUE(Logged("En/Dis channel cmd problem: dbases out-of-sync"));
    EXPECT_EQ(g_bLiveUpdateMode, 0);
}

// The check values here are zeros, which the test above shows to end live update mode when a
// command gets as far as the comparison. The mode staying 1 therefore means that these commands
// were dropped before it. The handler still answers 1.
TEST_F(AppliedLiveTest, CommandsForNoChannelOrConsoleOrDuringAnUploadChangeNothing)
{
    CloseChannel(12);
    const DbChnAccess application = doc.GetDbase(1)->m_ChnAccess;
    const DbChnAccess system = doc.GetDbase(0)->m_ChnAccess;
    struct Case {
        const char* name;
        Bytes payload;
        int transferMode;
    };
    const Case cases[] = {
        {"channel 200", {0, 0x03, 200, 0, 0, 0, 0, 0}, 0},
        {"console 40 alone", {0, 0x01, 12, 40, 0, 0, 0, 0}, 0},
        {"during an upload", {0, 0x03, 12, 0, 0, 0, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.SetTransferMode(c.transferMode);
        EXPECT_EQ(Handle(60, c.payload), 1);
        EXPECT_TRUE(doc.GetDbase(1)->m_ChnAccess == application);
        EXPECT_TRUE(doc.GetDbase(0)->m_ChnAccess == system);
        EXPECT_FALSE(Logged("En/Dis channel cmd applied live to the ZORM dbase"));
        EXPECT_EQ(g_bLiveUpdateMode, 1);
    }
    doc.SetTransferMode(0);
}

TEST_F(AppliedLiveTest, AConsoleDisabledLiveReachesBothDatabasesAndTheViews)
{
    auto consoles = doc.GetConsoles(1);
    (*consoles)[3].SetStatusEnDis(1);
    doc.SetConsoles(*consoles);
    // SetConsoles may leave the document marked as modified, so the flag is cleared to make the
    // later check depend on the command alone.
    doc.SetModifiedFlag(false);
    const std::uint32_t crc = CrcAfter([](Dbase& dbase) { dbase.m_CslsAr[3].SetStatusEnDis(0); });
    // The console command has no fourth byte before its check value, so it is seven bytes long
    // where the channel command has eight.
    Bytes payload{0, 0x00, 3};
    const Bytes crcBytes = BigEndian(crc);
    payload.insert(payload.end(), crcBytes.begin(), crcBytes.end());
    // The whole list of calls is compared below, so what the preparation recorded must be gone
    // first.
    frame.ClearCalls();

    EXPECT_EQ(Handle(59, payload), 1);
    EXPECT_FALSE(doc.GetDbase(1)->m_CslsAr[3].m_bStatusEnDis);
    EXPECT_FALSE(doc.GetDbase(0)->m_CslsAr[3].m_bStatusEnDis);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(Logged("En/Dis console cmd applied live to the ZORM dbase"));
    EXPECT_EQ(frame.Calls(), std::vector<std::string>{"console 3 disabled"});
    EXPECT_EQ(g_bLiveUpdateMode, 1);
}

// The notice is passed on to a view and is still answered with 1 when none is open. Two matching
// views are opened behind one of another kind, and a single recorded call shows that the other
// view and the second match got nothing. The payload bytes 0x0C and 0x01 arrive as 12 and 1.
TEST_F(AppliedLiveTest, TheChannelNoticeGoesToTheFirstGeneralChannelViewOnly)
{
    EXPECT_EQ(Handle(61, {0x00, 0x0C, 0x01}), 1);
    EXPECT_TRUE(frame.Calls().empty()) << "no such view open";
    frame.OpenView("FViewNetworkStatus");
    frame.OpenView("FViewRChanGen");
    frame.OpenView("FViewRChanGen");
    EXPECT_EQ(Handle(61, {0x00, 0x0C, 0x01}), 1);
    EXPECT_EQ(frame.Calls(), std::vector<std::string>{"first FViewRChanGen 0x8027 12 1"});
}

}  // namespace

}  // namespace upload_test
