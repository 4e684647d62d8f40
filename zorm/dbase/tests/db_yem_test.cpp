// The position audio box record and its call director: the image in every schema, the relay
// function that is never kept, reading faults, copies and equality, and the live-update offsets.
#include "test_records.h"

#include "testing/log_capture.h"
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_yem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace db_yem_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The record is written behind a root of this size; its call director follows it.
constexpr std::uint32_t kAt = 100;
constexpr std::uint32_t kCallDirAt = kAt + 35;

DbYEMRelay Relay(std::int32_t idle, std::int32_t function)
{
    DbYEMRelay relay;
    relay.m_nIdleState = idle;
    relay.m_nFunction = function;
    return relay;
}

// Every field away from its default, each with its own value.
DbYEM FilledYEM()
{
    DbYEM yem;
    yem.m_CallDir.m_eType = DbCallDir::kTypeEnhanced;
    yem.m_CallDir.m_byInterface = DbCallDir::kInterface600Ohms;
    yem.m_CallDir.m_bSwitchRadioToSpeaker = 1;
    yem.m_RelayAr[0] = Relay(1, DbYEMRelay::kFunctionLocalPtt);
    yem.m_RelayAr[1] = Relay(0, DbYEMRelay::kFunctionSelectedActivity);
    yem.m_RelayAr[2] = Relay(1, DbYEMRelay::kFunctionAuxOutput);
    yem.m_OptoAr[0].m_byDebounce = 10;
    yem.m_OptoAr[0].m_nDetectState = 0;
    yem.m_OptoAr[0].m_nUsage = 1;
    yem.m_OptoAr[2].m_byDebounce = 200;
    yem.m_OptoAr[2].m_nUsage = 1;
    yem.m_OptoAr[3].m_byDebounce = 1;
    yem.m_OptoAr[3].m_nDetectState = 0;
    yem.m_RecorderAr[0].m_bSelectRadio = 1;
    yem.m_RecorderAr[0].m_bUnselectSpkr = 1;
    yem.m_RecorderAr[0].m_nMonitorSpkrs = 1;
    yem.m_RecorderAr[1].m_bTelephone = 1;
    yem.m_RecorderAr[1].m_bCallDirector = 1;
    yem.m_bWithoutYEM = true;
    return yem;
}

const Bytes kDefaultBody = Concat({Bytes(8, 0), {5, 1, 0, 5, 1, 0, 5, 1, 0, 5, 1, 0}, Bytes(10, 0), {0}});
const Bytes kDefaultCallDir{0, 1, 0};
const Bytes kFilledBody{1, 1, 0, 4, 1, 3, 0, 0,                    // relays
                        10, 0, 1, 5, 1, 0, 200, 1, 1, 1, 0, 0,      // optos
                        1, 0, 1, 0, 1, 0, 1, 0, 1, 0,               // recorder outputs
                        1};
const Bytes kFilledCallDir{2, 0, 1};

// The image of the record written through a stored pointer at 0 behind a root of kAt bytes,
// with the stored pointer at 0 naming the record (older schemas keep their end pointer there).
Bytes WrittenImage(std::uint32_t schema, DbYEM& yem, std::uint32_t* mark = nullptr)
{
    TestRoot root(kAt, [&](Buffer& buffer) {
        buffer.WriteObjectPtr(yem);
        if (mark != nullptr)
            *mark = buffer.AllocOffset();
    });
    Bytes image = StoredImage(schema, root);
    const Bytes owner{6, 0, 0, kAt};
    std::copy(owner.begin(), owner.end(), image.begin());
    return image;
}

// The record read back from such an image into `into`.
void ReadBack(std::uint32_t schema, const Bytes& image, DbYEM& into)
{
    Buffer buffer;
    LoadImage(buffer, schema, image);
    buffer.ReadObjectPtr(into);
    EXPECT_EQ(buffer.CursorOffset(), 4u);
}

TEST(DbYEM, ImageIsTheSameInEverySchemaWithTheCallDirectorBehindIt)
{
    for (std::uint32_t schema = 2; schema <= 9; ++schema) {
        SCOPED_TRACE(schema);
        Buffer sizes;
        sizes.SetDbSchema(schema);
        EXPECT_EQ(DbYEM().GetImageSize(sizes), 35u);
        EXPECT_EQ(DbCallDir().GetImageSize(sizes), 3u);

        struct Case {
            const char* name;
            DbYEM yem;
            Bytes body;
            Bytes callDir;
        };
        Case cases[] = {
            {"defaults", DbYEM(), kDefaultBody, kDefaultCallDir},
            {"filled", FilledYEM(), kFilledBody, kFilledCallDir},
        };
        for (Case& c : cases) {
            SCOPED_TRACE(c.name);
            const DbYEM written = c.yem;
            std::uint32_t mark = 0;
            const Bytes image = WrittenImage(schema, c.yem, &mark);
            EXPECT_EQ(mark, kCallDirAt + 3);
            EXPECT_EQ(Slice(image, kAt, 4), (Bytes{6, 0, 0, kCallDirAt}));
            EXPECT_EQ(Slice(image, kAt + 4, 31), c.body);
            EXPECT_EQ(Slice(image, kCallDirAt, 3), c.callDir);

            // Read into a record holding the other values, so every field must be read.
            DbYEM read = c.body == kDefaultBody ? FilledYEM() : DbYEM();
            ReadBack(schema, image, read);
            EXPECT_EQ(read, written);
        }
    }
}

TEST(DbYEM, RelayFunctionTwoIsNeverKept)
{
    DbYEM yem;
    yem.m_RelayAr[1] = Relay(1, 4);
    yem.m_RelayAr[1].m_nFunction = 2;  // set in place, past the copy
    const Bytes image = WrittenImage(9, yem);
    EXPECT_EQ(Slice(image, kAt + 4 + 2, 2), (Bytes{1, 0}));
    EXPECT_EQ(yem.m_RelayAr[1].m_nFunction, 0);

    // Read: a function byte 2 arrives as 0; other bytes come back unsigned.
    Bytes stored = image;
    stored[kAt + 4 + 1] = 2;
    stored[kAt + 4 + 4] = 0xFF;
    stored[kAt + 4 + 5] = 3;
    DbYEM read;
    ReadBack(9, stored, read);
    EXPECT_EQ(read.m_RelayAr[0].m_nFunction, 0);
    EXPECT_EQ(read.m_RelayAr[2].m_nIdleState, 255);
    EXPECT_EQ(read.m_RelayAr[2].m_nFunction, 3);

    // Copies, alone or with the whole record.
    DbYEMRelay two = Relay(1, 0);
    two.m_nFunction = 2;
    EXPECT_EQ(DbYEMRelay(two).m_nFunction, 0);
    DbYEMRelay assigned = Relay(0, 4);
    assigned = two;
    EXPECT_EQ(assigned, Relay(1, 0));
    DbYEM source;
    source.m_RelayAr[3].m_nFunction = 2;
    DbYEM target = FilledYEM();
    target = source;
    EXPECT_EQ(target.m_RelayAr[3].m_nFunction, 0);
    EXPECT_EQ(DbYEM(source).m_RelayAr[3].m_nFunction, 0);
}

TEST(DbYEM, ReadingFaultsThrowAndOlderSchemasHaveNoRecord)
{
    DbYEM yem = FilledYEM();
    const Bytes image = WrittenImage(9, yem);

    // A call director pointer that names no place in the image.
    Bytes badPointer = image;
    badPointer[kAt] = 0x01;
    Buffer pointerBuffer;
    LoadImage(pointerBuffer, 9, badPointer);
    DbYEM read;
    EXPECT_EQ(TypeThrown([&] { pointerBuffer.ReadObjectPtr(read); }), DbaseException::INVALID_DBASE_POINTER);

    // The record's tables run past the end of the image.
    Bytes atEnd = image;
    const std::uint32_t last = Buffer::kImageBase + Buffer::ImageSizeOf(9) - 20;
    atEnd[0] = static_cast<std::uint8_t>(last >> 24);
    atEnd[1] = static_cast<std::uint8_t>(last >> 16);
    atEnd[2] = static_cast<std::uint8_t>(last >> 8);
    atEnd[3] = static_cast<std::uint8_t>(last);
    Buffer shortBuffer;
    LoadImage(shortBuffer, 9, atEnd);
    EXPECT_EQ(TypeThrown([&] { shortBuffer.ReadObjectPtr(read); }), DbaseException::INVALID_DBASE_SIZE);

    // Below schema 2 there is no layout: no size and nothing moved.
    for (std::uint32_t schema : {0u, 1u}) {
        Buffer none;
        test_util::LogCapture log;
        none.SetDbSchema(schema);
        EXPECT_EQ(yem.GetImageSize(none), 0u);
        EXPECT_EQ(DbYEMOpto().GetImageSize(none), 0u);
        EXPECT_EQ(DbCallDir().GetImageSize(none), 0u);
        DbYEM untouched = yem;
        untouched.Serialize(none);
        EXPECT_EQ(untouched, yem);
        EXPECT_EQ(none.CursorOffset(), 0u);
    }
}

TEST(DbYEM, EqualityAndDefaultsCoverEveryField)
{
    const std::function<void(DbYEM&)> changes[] = {
        [](DbYEM& y) { y.m_CallDir.m_eType = 1; },
        [](DbYEM& y) { y.m_CallDir.m_byInterface = 0; },
        [](DbYEM& y) { y.m_CallDir.m_bSwitchRadioToSpeaker = 1; },
        [](DbYEM& y) { y.m_RelayAr[3].m_nIdleState = 1; },
        [](DbYEM& y) { y.m_RelayAr[0].m_nFunction = 1; },
        [](DbYEM& y) { y.m_OptoAr[1].m_byDebounce = 6; },
        [](DbYEM& y) { y.m_OptoAr[2].m_nDetectState = 0; },
        [](DbYEM& y) { y.m_OptoAr[3].m_nUsage = 1; },
        [](DbYEM& y) { y.m_RecorderAr[0].m_bSelectRadio = 1; },
        [](DbYEM& y) { y.m_RecorderAr[1].m_bTelephone = 1; },
        [](DbYEM& y) { y.m_RecorderAr[0].m_bUnselectSpkr = 1; },
        [](DbYEM& y) { y.m_RecorderAr[1].m_bCallDirector = 1; },
        [](DbYEM& y) { y.m_RecorderAr[0].m_nMonitorSpkrs = 1; },
        [](DbYEM& y) { y.m_bWithoutYEM = true; },
        [](DbYEM& y) { y.m_OptoAr.AppendDefaults(1, DbYEMOpto()); },
    };
    const DbYEM defaults;
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        DbYEM changed;
        changes[i](changed);
        EXPECT_NE(changed, defaults);
        EXPECT_FALSE(changed == defaults);
        DbYEM copy;
        copy = changed;
        EXPECT_EQ(copy, changed);
        changed.SetDefaults();
        EXPECT_EQ(changed, defaults);
    }
    EXPECT_EQ(defaults.m_RelayAr.GetNumOfObjs(), 4u);
    EXPECT_EQ(defaults.m_OptoAr.GetNumOfObjs(), 4u);
    EXPECT_EQ(defaults.m_RecorderAr.GetNumOfObjs(), 2u);
}

TEST(DbYEM, OffsetsNameTheEntriesOfEachConsolesRecord)
{
    struct Case {
        std::uint32_t schema;
        int console;
        int entry;
        std::uint32_t relay;
        std::uint32_t recorder;
        std::uint32_t callDir;
    };
    // A console's audio box record lies 104 bytes after its console record in schema 9 (at
    // 281 + 149 n), 105 in schemas 5 and 6 (at 289 + 150 n) and 7 and 8 (at 285 + 150 n).
    const Case cases[] = {
        {9, 0, 3, 395, 414, 420},
        {9, 0, 0, 389, 409, 420},
        {9, 20, 3, 3375, 3394, 3400},
        {9, 35, 0, 5604, 5624, 5635},
        {5, 0, 3, 404, 423, 429},
        {6, 1, 2, 552, 573, 579},
        {7, 0, 0, 394, 414, 425},
        {8, 35, 3, 5650, 5669, 5675},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "schema " << c.schema << " console " << c.console);
        const int output = std::min(c.entry, 1);
        EXPECT_EQ(DbYEM::GetRelayOffset(c.schema, c.console, c.entry), c.relay);
        EXPECT_EQ(DbYEM::GetRecorderOffset(c.schema, c.console, output), c.recorder);
        EXPECT_EQ(DbConsole::GetCallDirOffset(c.schema, c.console), c.callDir);
    }
    EXPECT_EQ(DbConsole::GetYEMOffset(9, 20), 3365u);
    EXPECT_EQ(DbYEM::GetRecorderOffset(9, 0, 1), 414u);

    // Older images have no fixed offsets.
    for (std::uint32_t schema : {2u, 3u, 4u}) {
        EXPECT_EQ(DbYEM::GetRelayOffset(schema, 1, 1), 0u);
        EXPECT_EQ(DbYEM::GetRecorderOffset(schema, 1, 1), 0u);
        EXPECT_EQ(DbYEM::GetCallDirOffset(schema, 1), 0u);
    }

    // Entries outside the record answer 0 and are logged.
    test_util::LogCapture log;
    EXPECT_EQ(DbYEM::GetRelayOffset(9, 0, 4), 0u);
    EXPECT_EQ(DbYEM::GetRelayOffset(9, 0, -1), 0u);
    EXPECT_EQ(DbYEM::GetRecorderOffset(9, 0, 2), 0u);
    EXPECT_EQ(DbYEM::GetRelayOffset(9, DbConsole::MAX_NUM_CONSOLES, 0), 0u);
    EXPECT_EQ(DbYEM::GetCallDirOffset(9, -1), 0u);
    EXPECT_TRUE(log.contains("relay 4 out of range"));
    EXPECT_TRUE(log.contains("recorder output 2 out of range"));
}

TEST(DbYEM, OffsetsAgreeWithWhereTheImageHoldsTheEntries)
{
    // Each entry written with its own value, found again at its offset from the record's start.
    DbYEM yem;
    for (std::uint32_t k = 0; k < DbYEM::kNumRelays; ++k)
        yem.m_RelayAr[k] = Relay(static_cast<std::int32_t>(0x10 + k), 1);
    for (std::uint32_t k = 0; k < DbYEM::kNumRecorders; ++k)
        yem.m_RecorderAr[k].m_bSelectRadio = static_cast<std::uint8_t>(0x20 + k);
    for (std::uint32_t schema = 5; schema <= 9; ++schema) {
        SCOPED_TRACE(schema);
        const Bytes image = WrittenImage(schema, yem);
        const std::uint32_t record = DbConsole::GetYEMOffset(schema, 7);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(image[kAt + DbYEM::GetRelayOffset(schema, 7, k) - record], 0x10 + k);
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(image[kAt + DbYEM::GetRecorderOffset(schema, 7, k) - record], 0x20 + k);
        EXPECT_EQ(kAt + DbYEM::GetCallDirOffset(schema, 7) - record, kCallDirAt);
    }
}

}  // namespace

}  // namespace db_yem_test
