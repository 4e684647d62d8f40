// The tables that tie channels to consoles and to each other: the channel access matrix, the
// cross-mute list with the older matrix each list keeps, the cross-busy list, the multi-select
// groups, their layouts and offsets, and the clean-up of cross lists against the channels.
#include "test_records.h"

#include "testing/log_capture.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_channel_lists.h"
#include "zorm/dbase/schema_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace db_channel_lists_test {

namespace {

// The bytes with `values` put in from `at` on.
Bytes With(Bytes bytes, std::size_t at, const Bytes& values)
{
    std::copy(values.begin(), values.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

// Where the tests put a record: behind a 4-byte lead, so that offset 0 is never the record.
constexpr std::uint32_t kAt = 8;

// The record written through a stored pointer; the root's pointer must name it at kAt and the
// record must fill exactly its image size. Answers the record's bytes.
Bytes Written(std::uint32_t schema, DbObject& record)
{
    const std::uint32_t size = SizeIn(schema, record);
    TestRoot root(kAt, [&](Buffer& buffer) {
        buffer.WriteDword(0);
        buffer.WriteObjectPtr(record);
    });
    std::int32_t length = 0;
    const Bytes image = StoredImage(schema, root, &length);
    EXPECT_EQ(Slice(image, 4, 4), Pointer(kAt));
    EXPECT_EQ(length, static_cast<std::int32_t>(kAt + size + (schema < 5 ? 1 : 0)));
    return Slice(image, kAt, size);
}

// The record's bytes read into `into` through a stored pointer; the read must leave the cursor
// behind the pointer.
void Read(std::uint32_t schema, const Bytes& bytes, DbObject& into)
{
    const Bytes image = Concat({{0, 0, 0, 0}, Pointer(kAt), bytes, {'Z'}});
    Buffer buffer;
    LoadImage(buffer, schema, image);
    buffer.ReadDword();
    buffer.ReadObjectPtr(into);
    EXPECT_EQ(buffer.CursorOffset(), kAt);
}

struct Offsets {
    std::uint32_t schema;
    std::uint32_t access;
    std::uint32_t xmute;
    std::uint32_t xbusy;
    std::uint32_t msel;
};

// Computed from the layout of each schema: the channel access matrix follows the 9-byte clock
// record, the cross lists follow the 1260-byte console cross-mute matrix, the groups follow the
// 360 timeslots; schemas 5 to 8 hold the retired console-account table in front of the groups.
constexpr Offsets kOffsets[] = {
    {4, 0, 0, 0, 0},
    {5, 418164, 333363, 373363, 470600},
    {6, 418292, 333491, 373491, 470728},
    {7, 418928, 334127, 374127, 471364},
    {8, 419184, 334383, 374383, 470020},
    {9, 419400, 334599, 374599, 450236},
};

TEST(DbChannelLists, SizesAndOffsetsPerSchema)
{
    struct Sizes {
        std::uint32_t schema;
        std::uint32_t access;
        std::uint32_t xmute;
        std::uint32_t xbusy;
        std::uint32_t msel;
    };
    for (const Sizes& c : {Sizes{0, 0, 0, 0, 0}, Sizes{1, 0, 0, 0, 0}, Sizes{2, 4608, 16256, 0, 0},
                           Sizes{4, 4608, 16256, 0, 0}, Sizes{5, 4608, 40000, 40000, 33},
                           Sizes{9, 4608, 40000, 40000, 33}, Sizes{10, 0, 0, 0, 0}}) {
        SCOPED_TRACE(c.schema);
        EXPECT_EQ(SizeIn(c.schema, DbChnAccess()), c.access);
        EXPECT_EQ(SizeIn(c.schema, *std::make_unique<DbRadXMute>()), c.xmute);
        EXPECT_EQ(SizeIn(c.schema, *std::make_unique<DbRadXBusy>()), c.xbusy);
        EXPECT_EQ(SizeIn(c.schema, DbRadMSel()), c.msel);
        EXPECT_EQ(DbRadMSel::GetSchemaSize(c.schema), c.msel);
    }
    for (const Offsets& c : kOffsets) {
        SCOPED_TRACE(c.schema);
        EXPECT_EQ(DbChnAccess::GetSchemaOffset(c.schema), c.access);
        EXPECT_EQ(DbRadXMute::GetImageOffset(c.schema), c.xmute);
        EXPECT_EQ(DbRadXBusy::GetImageOffset(c.schema), c.xbusy);
        EXPECT_EQ(DbRadMSel::GetImageOffset(c.schema, 0), c.msel);
        EXPECT_EQ(DbRadMSel::GetImageOffset(c.schema, 15), c.msel == 0 ? 0 : c.msel + 15 * 33);
    }
    // The last group and the fire amplifiers behind the groups end each image exactly.
    for (const std::uint32_t schema : {5u, 6u, 7u, 8u, 9u})
        EXPECT_EQ(DbRadMSel::GetImageOffset(schema, 15) + 33 + 128 * 26, Buffer::ImageSizeOf(schema)) << schema;

    test_util::LogCapture log;
    EXPECT_EQ(DbRadMSel::GetImageOffset(9, 16), 0u);
    EXPECT_EQ(DbRadMSel::GetImageOffset(9, -1), 0u);
    EXPECT_EQ(log.texts().size(), 2u);
    EXPECT_TRUE(log.contains("Check failed"));
}

// --- channel access ---

TEST(DbChnAccess, EveryConsoleRowInOrderAndBack)
{
    DbChnAccess access;
    EXPECT_EQ(Written(9, access), Bytes(4608, 1));

    access.SetAccess(0, 1, 0);
    access.SetAccess(2, 3, 0);
    access.SetAccess(35, 127, 0);
    Bytes expected(4608, 1);
    expected[1] = 0;
    expected[2 * 128 + 3] = 0;
    expected[4607] = 0;
    for (const std::uint32_t schema : {2u, 5u, 9u}) {
        SCOPED_TRACE(schema);
        const Bytes bytes = Written(schema, access);
        EXPECT_EQ(bytes, expected);
        DbChnAccess read;
        Read(schema, bytes, read);
        EXPECT_EQ(read, access);
    }
}

TEST(DbChnAccess, SetAccessStoresOneOrZeroAndRefusesPlacesOutOfRange)
{
    DbChnAccess access;
    access.SetAccess(35, 127, 0);
    EXPECT_EQ(access.m_abyAccess[35][127], 0);
    EXPECT_NE(access, DbChnAccess());
    access.SetAccess(35, 127, 7);
    EXPECT_EQ(access.m_abyAccess[35][127], 1);
    EXPECT_EQ(access, DbChnAccess());

    test_util::LogCapture log;
    access.SetAccess(36, 0, 0);
    access.SetAccess(-1, 0, 0);
    access.SetAccess(0, 128, 0);
    access.SetAccess(0, -1, 0);
    EXPECT_EQ(access, DbChnAccess());
    EXPECT_EQ(log.texts().size(), 4u);
}

TEST(DbChnAccess, SchemasWithoutLayoutMoveNothing)
{
    DbChnAccess access;
    access.SetAccess(0, 0, 0);
    for (const std::uint32_t schema : {0u, 1u}) {
        Buffer buffer;
        buffer.SetDbSchema(schema);
        access.Serialize(buffer);
        EXPECT_EQ(buffer.CursorOffset(), 0u);
    }
}

// --- cross-mute and cross-busy lists ---

TEST(DbRadXList, EntriesInOrderAndBack)
{
    auto mute = std::make_unique<DbRadXMute>();
    auto busy = std::make_unique<DbRadXBusy>();
    mute->m_aEntries[0] = {1, 2, 3, 0};
    mute->m_aEntries[9999] = {126, 0, 127, 4};
    busy->m_aEntries = mute->m_aEntries;
    const Bytes expected = With(With(Bytes(40000, 255), 0, {1, 2, 3, 0}), 39996, {126, 0, 127, 4});
    for (const std::uint32_t schema : {5u, 9u}) {
        SCOPED_TRACE(schema);
        EXPECT_EQ(Written(schema, *mute), expected);
        EXPECT_EQ(Written(schema, *busy), expected);
        auto readMute = std::make_unique<DbRadXMute>();
        auto readBusy = std::make_unique<DbRadXBusy>();
        Read(schema, expected, *readMute);
        Read(schema, expected, *readBusy);
        EXPECT_EQ(*readMute, *mute);
        EXPECT_EQ(*readBusy, *busy);
    }
    EXPECT_NE(*busy, *std::make_unique<DbRadXBusy>());

    // Older images have no cross-busy list.
    Buffer buffer;
    buffer.SetDbSchema(4);
    busy->Serialize(buffer);
    EXPECT_EQ(buffer.CursorOffset(), 0u);
}

TEST(DbRadXList, ReadNeedsTheWholeListBeforeChangingIt)
{
    auto busy = std::make_unique<DbRadXBusy>();
    Buffer buffer;
    LoadImage(buffer, 9, Bytes(Buffer::ImageSizeOf(9), 0));
    SkipBytes(buffer, Buffer::ImageSizeOf(9) - 39999);
    EXPECT_EQ(TypeThrown([&] { busy->Serialize(buffer); }), DbaseException::INVALID_DBASE_SIZE);
    EXPECT_EQ(*busy, *std::make_unique<DbRadXBusy>());
}

TEST(DbRadXMute, OlderImagesCarryTheMatrixAndLeaveTheEntries)
{
    auto mute = std::make_unique<DbRadXMute>();
    mute->m_aEntries[7] = {1, 0, 2, 0};
    EXPECT_EQ(mute->SetLegacyXMute(0, 5, 1), 0);
    EXPECT_EQ(mute->SetLegacyXMute(126, 9, 127), 0);
    const Bytes expected = With(With(Bytes(16256, 0), 1, {5}), 16255, {9});
    const Bytes bytes = Written(3, *mute);
    EXPECT_EQ(bytes, expected);

    // Reading gives the matrix to this list only; the entries stay as they were.
    auto read = std::make_unique<DbRadXMute>();
    auto other = std::make_unique<DbRadXMute>();
    other->SetLegacyXMute(3, 4, 5);
    read->m_aEntries[9] = {6, 0, 7, 0};
    const auto entries = read->m_aEntries;
    Read(3, bytes, *read);
    EXPECT_EQ(read->m_aEntries, entries);
    EXPECT_EQ(read->GetLegacyXMute(0, 1), 5);
    EXPECT_EQ(read->GetLegacyXMute(126, 127), 9);
    EXPECT_EQ(other->GetLegacyXMute(3, 5), 4);
    EXPECT_EQ(other->GetLegacyXMute(0, 1), 0);
    EXPECT_EQ(Written(3, *read), expected);

    // A list read from a current image keeps no older matrix.
    Read(9, Bytes(40000, 255), *read);
    EXPECT_EQ(read->GetLegacyXMute(0, 1), 0);
    EXPECT_EQ(Written(3, *read), Bytes(16256, 0));
}

TEST(DbRadXMute, EachListKeepsItsOwnMatrix)
{
    auto first = std::make_unique<DbRadXMute>();
    auto second = std::make_unique<DbRadXMute>();
    first->SetLegacyXMute(10, 1, 20);
    EXPECT_EQ(second->GetLegacyXMute(10, 20), 0);

    // Copies carry the matrix; comparison looks at the entries only.
    const auto copy = std::make_unique<DbRadXMute>(*first);
    EXPECT_EQ(copy->GetLegacyXMute(10, 20), 1);
    *second = *first;
    EXPECT_EQ(second->GetLegacyXMute(10, 20), 1);
    EXPECT_EQ(*first, *std::make_unique<DbRadXMute>());
    first->ClearLegacyXMute();
    EXPECT_EQ(first->GetLegacyXMute(10, 20), 0);
    EXPECT_EQ(copy->GetLegacyXMute(10, 20), 1);
    first->m_aEntries[0].m_bySecondFreq = 0;
    EXPECT_NE(*first, *std::make_unique<DbRadXMute>());
}

TEST(DbRadXMute, MatrixPlacesOutOfRange)
{
    auto mute = std::make_unique<DbRadXMute>();
    struct Place {
        int row;
        int column;
        int answer;
    };
    for (const Place& p : {Place{126, 127, 0}, Place{127, 0, 1}, Place{0, 128, 1}, Place{-1, 0, 1}, Place{0, -1, 1}}) {
        SCOPED_TRACE(testing::Message() << p.row << "," << p.column);
        EXPECT_EQ(mute->SetLegacyXMute(p.row, 3, p.column), p.answer);
        EXPECT_EQ(mute->GetLegacyXMute(p.row, p.column), p.answer == 0 ? 3 : 0);
    }
}

// --- clean-up against the channels ---

// Channel numbers of the fixture.
enum : std::uint8_t {
    kMixed = 1,       // mixed mode, transmitting on frequency 3 of kBorrowed
    kAnalog2 = 2,     // analog, 2 frequencies
    kBorrowed = 3,    // analog, 4 frequencies, frequencies 3 and 4 borrowed by the mixed channels
    kMixedToo = 4,    // mixed mode, transmitting on frequency 4 of kBorrowed
    kDigital = 5,     // digital
    kVexa = 6,        // Vexa, no alternate interface
    kVexaAltTone = 7, // Vexa with a Tone alternate interface
    kVexaAltMob = 8,  // Vexa with a Mobile alternate interface
    kMobileRelays = 9,// Mobile with main/standby relays
    kOther = 10,      // a mode of no known kind
    kUndefined = 20,
};

DbChannel Channel(int mode, std::uint8_t frequencies)
{
    DbChannel channel;
    channel.m_bIsDefined = true;
    channel.m_eMode = mode;
    channel.m_MainInterface.m_byNumOfFrequencies = frequencies;
    return channel;
}

DbChannel Signalled(int method, int standbyMode, int altMethod)
{
    DbChannel channel = Channel(DbChannel::kModeAnalog, 1);
    channel.m_MainInterface.m_eSignalingMethod = method;
    channel.m_eStandbyMode = standbyMode;
    channel.m_AltInterface.m_eSignalingMethod = altMethod;
    channel.m_AltInterface.m_byNumOfFrequencies = 1;
    return channel;
}

DbRArray<DbChannel> Channels()
{
    DbRArray<DbChannel> channels;
    channels.SetNumOfObjs(DbChannel::MAX_NUM_CHANNELS);
    channels[kMixed] = Channel(DbChannel::kModeMixed, 1);
    channels[kMixed].m_byTxIndirectChn = kBorrowed;
    channels[kMixed].m_byTxIndirectFreq = 3;
    channels[kMixedToo] = Channel(DbChannel::kModeMixed, 1);
    channels[kMixedToo].m_byTxIndirectChn = kBorrowed;
    channels[kMixedToo].m_byTxIndirectFreq = 4;
    channels[kAnalog2] = Channel(DbChannel::kModeAnalog, 2);
    channels[kBorrowed] = Channel(DbChannel::kModeAnalog, 4);
    channels[kBorrowed].m_abyIndirectTxChn = {DbChannel::kNoChannel, kMixed, kMixedToo};
    channels[kDigital] = Channel(DbChannel::kModeDigital, 1);
    channels[kVexa] = Signalled(DbChnInterface::kSignalingVexa, DbChannel::kStandbyNone, DbChnInterface::kSignalingTone);
    channels[kVexaAltTone] =
        Signalled(DbChnInterface::kSignalingVexa, DbChannel::kStandbyAltInterface, DbChnInterface::kSignalingTone);
    channels[kVexaAltMob] =
        Signalled(DbChnInterface::kSignalingVexa, DbChannel::kStandbyAltInterface, DbChnInterface::kSignalingMobile);
    channels[kMobileRelays] =
        Signalled(DbChnInterface::kSignalingMobile, DbChannel::kStandbyAudioRelays, DbChnInterface::kSignalingTone);
    channels[kOther] = Channel(7, 1);
    return channels;
}

struct Fit {
    const char* what;
    DbRadXEntry entry;
    bool keptByMute;
    bool keptByBusy;
};

const Fit kFits[] = {
    {"mixed on its TX frequency, analog within its count", {kMixed, 2, kAnalog2, 1}, true, true},
    {"mixed on another frequency", {kMixed, 0, kAnalog2, 1}, false, false},
    {"analog past its count", {kAnalog2, 2, kMixed, 2}, false, false},
    {"mixed with the channel it transmits on", {kMixed, 2, kBorrowed, 0}, true, false},
    {"single-frequency channel with a mixed one transmitting on it", {kBorrowed, 0, kMixed, 2}, true, false},
    {"single-frequency channel on frequency 2", {kBorrowed, 1, kAnalog2, 0}, false, false},
    {"two mixed channels transmitting on one channel", {kMixed, 2, kMixedToo, 3}, true, false},
    {"digital on frequency 1", {kDigital, 0, kAnalog2, 0}, true, false},
    {"digital on frequency 2", {kDigital, 1, kAnalog2, 0}, false, false},
    {"Vexa without alternate first", {kVexa, 0, kAnalog2, 0}, true, false},
    {"Vexa without alternate second", {kAnalog2, 0, kVexa, 0}, true, false},
    {"Vexa with a Tone alternate", {kVexaAltTone, 0, kAnalog2, 0}, true, true},
    {"Vexa with a Mobile alternate", {kVexaAltMob, 0, kAnalog2, 0}, true, false},
    {"Mobile with relays", {kMobileRelays, 0, kAnalog2, 1}, true, false},
    {"a mode of no known kind on any frequency", {kOther, 200, kAnalog2, 0}, true, true},
    {"undefined first", {kUndefined, 0, kAnalog2, 0}, false, false},
    {"undefined second", {kAnalog2, 0, kUndefined, 0}, false, false},
    {"first byte 130", {130, 0, kUndefined, 9}, true, true},
    {"second byte 200", {kUndefined, 0, 200, 0}, true, true},
};

// Each entry alone in a list: kept unchanged with the answer false, or cleared to four bytes 255
// with the answer true.
template <class List>
void ExpectEachFit(bool crossBusy)
{
    const DbRArray<DbChannel> channels = Channels();
    const DbRadXEntry cleared;
    for (const Fit& fit : kFits) {
        SCOPED_TRACE(fit.what);
        const bool kept = crossBusy ? fit.keptByBusy : fit.keptByMute;
        auto list = std::make_unique<List>();
        list->m_aEntries[3] = fit.entry;
        EXPECT_EQ(list->ClearUnfitEntries(channels), !kept);
        EXPECT_EQ(list->m_aEntries[3], kept ? fit.entry : cleared);
        EXPECT_FALSE(list->ClearUnfitEntries(channels));
    }
}

TEST(DbRadXList, CrossMuteCleanUpKeepsWhatFitsTheChannels)
{
    ExpectEachFit<DbRadXMute>(false);
}

TEST(DbRadXList, CrossBusyCleanUpAlsoRefusesSharedTransmittersAndSignalling)
{
    ExpectEachFit<DbRadXBusy>(true);
}

TEST(DbRadXList, CleanUpOfAWholeListTouchesOnlyTheUnfitEntries)
{
    const DbRArray<DbChannel> channels = Channels();
    auto list = std::make_unique<DbRadXBusy>();
    std::size_t i = 0;
    for (const Fit& fit : kFits)
        list->m_aEntries[i++] = fit.entry;
    list->m_aEntries[9999] = {kMixed, 2, kAnalog2, 1};
    EXPECT_TRUE(list->ClearUnfitEntries(channels));
    i = 0;
    for (const Fit& fit : kFits) {
        SCOPED_TRACE(fit.what);
        EXPECT_EQ(list->m_aEntries[i++], fit.keptByBusy ? fit.entry : DbRadXEntry());
    }
    EXPECT_EQ(list->m_aEntries[9999], (DbRadXEntry{kMixed, 2, kAnalog2, 1}));

    // A channel table shorter than the channel numbers names no channel beyond it.
    DbRArray<DbChannel> few;
    few.SetNumOfObjs(2);
    few[0] = Channel(DbChannel::kModeAnalog, 1);
    few[1] = Channel(DbChannel::kModeAnalog, 1);
    list = std::make_unique<DbRadXBusy>();
    list->m_aEntries[0] = {0, 0, 1, 0};
    list->m_aEntries[1] = {0, 0, 2, 0};
    EXPECT_TRUE(list->ClearUnfitEntries(few));
    EXPECT_EQ(list->m_aEntries[0], (DbRadXEntry{0, 0, 1, 0}));
    EXPECT_EQ(list->m_aEntries[1], DbRadXEntry());
}

// --- multi-select groups ---

TEST(DbRadMSel, FlagThenChannelsAndBack)
{
    DbRadMSel group;
    group.m_bHighPriority = 1;
    group.m_abyChannels[0] = 4;
    group.m_abyChannels[1] = 127;
    const Bytes expected = With(Bytes(33, 255), 0, {1, 4, 127});
    for (const std::uint32_t schema : {5u, 9u}) {
        SCOPED_TRACE(schema);
        EXPECT_EQ(Written(schema, group), expected);
        DbRadMSel read;
        Buffer buffer;
        LoadImage(buffer, schema, expected);
        buffer.ReadObject(read);
        EXPECT_EQ(read, group);
        EXPECT_EQ(read.m_abyIsMember[4], 1);
        EXPECT_EQ(read.m_abyIsMember[127], 1);
    }
    Buffer older;
    older.SetDbSchema(4);
    group.Serialize(older);
    EXPECT_EQ(older.CursorOffset(), 0u);
}

TEST(DbRadMSel, ReadKeepsEveryByteAndMarksOnlyChannelNumbers)
{
    const Bytes bytes = With(Bytes(33, 255), 0, {0, 9, 9, 200, 128});
    DbRadMSel group;
    group.m_abyIsMember[5] = 1;  // left from before the read
    Buffer buffer;
    LoadImage(buffer, 9, bytes);
    buffer.ReadObject(group);

    std::array<std::uint8_t, DbRadMSel::kNumChannels> members{};
    members[9] = 1;
    EXPECT_EQ(group.m_abyIsMember, members);
    EXPECT_EQ(Bytes(group.m_abyChannels.begin(), group.m_abyChannels.end()), Slice(bytes, 1, 32));
}

TEST(DbRadMSel, ComparesTheFlagAndTheChannels)
{
    ExpectEveryFieldCounts<DbRadMSel>(
        {
            [](DbRadMSel& g) { g.m_bHighPriority = 1; },
            [](DbRadMSel& g) { g.m_abyChannels[0] = 0; },
            [](DbRadMSel& g) { g.m_abyChannels[31] = 3; },
        },
        true);
    DbRadMSel member;
    member.m_abyIsMember[3] = 1;
    EXPECT_EQ(member, DbRadMSel());
    const DbRadMSel copy(member);
    EXPECT_EQ(copy.m_abyIsMember[3], 1);
}

}  // namespace

}  // namespace db_channel_lists_test
