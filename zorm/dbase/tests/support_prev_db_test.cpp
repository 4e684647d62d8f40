// The records only older images hold: their bytes per schema, reading them back, the console
// account table in every schema that has one, the single-id list and the patch table built from
// the console numbering.
#include "test_records.h"

#include "testing/log_capture.h"
#include "zorm/dbase/support_prev_db.h"

#include <gtest/gtest.h>

#include <string>

namespace support_prev_db_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// The root's first dword is where an older image keeps its end pointer, so the object's stored
// pointer sits at 4 and the object itself right behind the 8-byte root.
constexpr std::uint32_t kRootSize = 8;

template <class Store>
Bytes StoreBehindRoot(std::uint32_t schema, Store store)
{
    TestRoot root(kRootSize, [&](Buffer& buffer) {
        buffer.WriteDword(0);
        store(buffer);
    });
    return StoredImage(schema, root);
}

// The whole image of a record stored through its pointer.
Bytes StoreRecord(std::uint32_t schema, DbObject& record)
{
    return StoreBehindRoot(schema, [&](Buffer& buffer) { buffer.WriteObjectPtr(record); });
}

// A buffer reading the image with its cursor at the object's stored pointer.
void LoadBehindRoot(Buffer& buffer, std::uint32_t schema, const Bytes& image)
{
    LoadImage(buffer, schema, image);
    buffer.ReadDword();
}

template <class T>
T ReadRecord(std::uint32_t schema, const Bytes& image)
{
    Buffer buffer;
    LoadBehindRoot(buffer, schema, image);
    T record;
    buffer.ReadObjectPtr(record);
    return record;
}

TEST(SupportPrevDb, DefaultsAreThoseOfAnOlderDatabase)
{
    const SupportPrevDbClusterSync sync;
    for (int k = 0; k < SupportPrevDbClusterSync::kNumConsoles; ++k)
        EXPECT_EQ(sync.m_abyConsoleMap[static_cast<std::size_t>(k)], k < 7 ? k : 255) << "console " << k;

    const SupportPrevDbSingleId id;
    EXPECT_EQ(id.m_nPresent, 0);
    EXPECT_EQ(id.m_strFirstName.GetCString(), "        ");
    EXPECT_EQ(id.m_strSecondName.GetWidth(), 8);

    const SupportPrevDbCslAccount account;
    EXPECT_FALSE(account.m_bIsDefined);
    EXPECT_EQ(account.m_strName.GetCString(), std::string(12, ' '));
    EXPECT_EQ(std::string(account.m_achText.begin(), account.m_achText.end()), std::string(32, ' '));

    EXPECT_FALSE(SupportPrevDbPatch().UsingIsDefinedField());
    EXPECT_FALSE(account.UsingIsDefinedField());
}

// Each record's bytes in the schemas of the older console layout, and nothing from schema 5.
TEST(SupportPrevDb, SmallRecordsHaveTheirOlderLayout)
{
    SupportPrevDbSimSelect simSelect;
    SupportPrevDbSimSelect firstSimSelect;
    firstSimSelect.m_bySimSelect = 0;
    SupportPrevDbDA da;
    SupportPrevDbDA usedDA;
    usedDA.m_nDA = 0x1A3;  // kept wider in memory, its low byte stored
    usedDA.m_byDAConsole = 7;
    SupportPrevDbOprFeature feature;
    SupportPrevDbOprFeature allMute;
    allMute.m_byAllMuteTimeOut = 45;
    allMute.m_bSilentAllMute = 0;
    SupportPrevDbPatch patch;
    patch.m_byConsole = 3;
    SupportPrevDbSingleId id;
    id.m_byFirst = 1;
    id.m_nPresent = 1;
    id.m_wFirstId = 0x1234;
    id.m_wSecondId = 0xABCD;
    id.m_byLast = 9;
    id.m_strFirstName = "ALPHA";
    id.m_strSecondName = "BRAVO123";
    SupportPrevDbClusterSync sync;
    sync.m_abyConsoleMap[35] = 0x22;

    Bytes syncBytes{0, 1, 2, 3, 4, 5, 6};
    syncBytes.resize(36, 0xFF);
    syncBytes[35] = 0x22;

    const struct {
        const char* name;
        DbObject& record;
        Bytes bytes;
    } cases[] = {
        {"sim-select", simSelect, {0x01}},
        {"first sim-select", firstSimSelect, {0x00}},
        {"DA", da, {0x00, 0xFF}},
        {"used DA", usedDA, {0xA3, 0x07}},
        {"operator feature", feature, {0x1E, 0x01}},
        {"all-mute 45 s, not silent", allMute, {0x2D, 0x00}},
        {"patch", patch, {0x03, 0x01}},
        {"single id", id, Join({{0x01, 0x01, 0x12, 0x34, 0xAB, 0xCD, 0x09}, {'A', 'L', 'P', 'H', 'A', ' ', ' ', ' '},
                                {'B', 'R', 'A', 'V', 'O', '1', '2', '3'}})},
        {"cluster sync", sync, syncBytes},
    };
    for (const auto& c : cases) {
        for (std::uint32_t schema = 2; schema <= 9; ++schema) {
            SCOPED_TRACE(std::string(c.name) + " in schema " + std::to_string(schema));
            Buffer buffer;
            buffer.SetDbSchema(schema);
            const bool older = schema <= 4;
            EXPECT_EQ(c.record.GetImageSize(buffer), older ? c.bytes.size() : 0u);
            const Bytes image = StoreRecord(schema, c.record);
            if (older) {
                EXPECT_EQ(Slice(image, kRootSize, c.bytes.size()), c.bytes);
                // The allocation mark (the end pointer at 0) stands right behind the record.
                EXPECT_EQ(image[3], kRootSize + c.bytes.size());
            } else {
                EXPECT_EQ(image[kRootSize], 0xFF) << "nothing written";
            }
        }
    }
}

TEST(SupportPrevDb, SmallRecordsReadBackWhatWasWritten)
{
    for (std::uint32_t schema = 2; schema <= 4; ++schema) {
        SCOPED_TRACE(schema);
        SupportPrevDbOprFeature feature;
        feature.m_byAllMuteTimeOut = 200;
        feature.m_bSilentAllMute = 0;
        EXPECT_EQ(ReadRecord<SupportPrevDbOprFeature>(schema, StoreRecord(schema, feature)), feature);

        SupportPrevDbDA da;
        da.m_nDA = 0xF0;  // read back unsigned
        da.m_byDAConsole = 35;
        EXPECT_EQ(ReadRecord<SupportPrevDbDA>(schema, StoreRecord(schema, da)), da);

        SupportPrevDbSimSelect simSelect;
        simSelect.m_bySimSelect = 0;
        EXPECT_EQ(ReadRecord<SupportPrevDbSimSelect>(schema, StoreRecord(schema, simSelect)), simSelect);

        SupportPrevDbPatch patch;
        patch.m_byConsole = 17;
        patch.m_byPatchFlag = 0;
        EXPECT_EQ(ReadRecord<SupportPrevDbPatch>(schema, StoreRecord(schema, patch)), patch);

        SupportPrevDbClusterSync sync;
        sync.m_abyConsoleMap.fill(0x80);
        EXPECT_EQ(ReadRecord<SupportPrevDbClusterSync>(schema, StoreRecord(schema, sync)), sync);
    }
    // A record that a schema does not hold reads nothing.
    SupportPrevDbOprFeature feature;
    feature.m_byAllMuteTimeOut = 45;
    Buffer buffer;
    buffer.SetDbSchema(5);
    feature.Serialize(buffer);
    EXPECT_EQ(feature.m_byAllMuteTimeOut, 45);
}

// The console account's bytes per schema (a defined account named "OPS", value 0x1C5, text "Night").
TEST(SupportPrevDb, ConsoleAccountLayoutPerSchema)
{
    SupportPrevDbCslAccount account;
    account.m_bIsDefined = true;
    account.m_strName = "OPS";
    account.m_nValue = 0x1C5;
    const std::string text = "Night";
    std::copy(text.begin(), text.end(), account.m_achText.begin());

    const Bytes name = Join({{'O', 'P', 'S'}, Blanks(9)});
    Bytes textBytes = Join({{'N', 'i', 'g', 'h', 't'}, Blanks(27)});
    const struct {
        std::uint32_t schema;
        Bytes bytes;
    } cases[] = {
        {2, Join({name, {0xC5}})},
        {4, Join({name, {0xC5}})},
        {5, Join({{0x01}, name, {0xC5}})},
        {7, Join({{0x01}, name, {0xC5}})},
        {8, Join({{0x01}, name, textBytes, {0xC5}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.schema);
        EXPECT_EQ(SupportPrevDbCslAccount::GetSchemaSize(c.schema), c.bytes.size());
        const Bytes image = StoreRecord(c.schema, account);
        EXPECT_EQ(Slice(image, kRootSize, c.bytes.size()), c.bytes);

        // Read back: only schema 8 keeps the text, the value comes back as its byte.
        SupportPrevDbCslAccount read = ReadRecord<SupportPrevDbCslAccount>(c.schema, image);
        EXPECT_TRUE(read.m_bIsDefined);
        EXPECT_EQ(read.m_strName, account.m_strName);
        EXPECT_EQ(read.m_nValue, 0xC5);
        EXPECT_EQ(std::string(read.m_achText.begin(), read.m_achText.end()),
                  c.schema == 8 ? std::string(textBytes.begin(), textBytes.end()) : std::string(32, ' '));
    }
    // The oldest layout stores no flag: an account read there is defined whatever it was.
    SupportPrevDbCslAccount undefined;
    undefined.m_strName = "SPARE";
    const SupportPrevDbCslAccount read = ReadRecord<SupportPrevDbCslAccount>(3, StoreRecord(3, undefined));
    EXPECT_TRUE(read.m_bIsDefined);
    EXPECT_EQ(read.m_strName.GetCString(), "SPARE       ");
    // In schema 5 to 8 the flag travels as stored.
    EXPECT_FALSE(ReadRecord<SupportPrevDbCslAccount>(6, StoreRecord(6, undefined)).m_bIsDefined);
}

TEST(SupportPrevDb, ConsoleAccountsOutsideTheirSchemasAreLoggedAndMoveNothing)
{
    for (std::uint32_t schema : {0u, 1u, 9u}) {
        SCOPED_TRACE(schema);
        SupportPrevDbCslAccount account;
        account.m_nValue = 5;
        account.m_achText.fill('x');
        Buffer reading;
        reading.SetDbSchema(schema);
        test_util::LogCapture log;
        EXPECT_EQ(account.GetImageSize(reading), 0u);
        account.Serialize(reading);
        EXPECT_TRUE(log.contains("No console accounts for this schema version Value=" + std::to_string(schema)));
        EXPECT_EQ(account.m_nValue, 5);
        EXPECT_EQ(account.m_achText[0], ' ') << "a read starts with a blank text";
    }
    // Writing schema 9 writes nothing either.
    SupportPrevDbCslAccount account;
    test_util::LogCapture log;
    const Bytes image = StoreBehindRoot(9, [&](Buffer& buffer) { account.Serialize(buffer); });
    EXPECT_TRUE(log.contains("No console accounts for this schema version Value=9"));
    EXPECT_EQ(image[4], 0xFF);
    EXPECT_EQ(account.m_achText[0], ' ');
}

// The whole account table as an older database is written with it: every entry at its defaults.
TEST(SupportPrevDb, ConsoleAccountTablesOfEverySchema)
{
    const struct {
        std::uint32_t schema;
        std::uint32_t entries;
        std::uint32_t entrySize;
    } cases[] = {{2, 400, 13}, {5, 1200, 14}, {7, 1200, 14}, {8, 400, 46}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.schema);
        DbRArray<SupportPrevDbCslAccount> table;
        table.SetNumOfObjs(c.entries);
        const Bytes image = StoreBehindRoot(c.schema, [&](Buffer& buffer) { buffer.WriteTable(table); });
        const bool older = c.schema <= 4;
        const std::uint32_t entries = kRootSize + c.entries * 4 + (older ? 4 : 0);
        const Bytes blankEntry = c.schema == 8 ? Join({{0x00}, Blanks(12 + 32), {0x00}})
                                 : older       ? Join({Blanks(12), {0x00}})
                                               : Join({{0x00}, Blanks(12), {0x00}});
        ASSERT_EQ(blankEntry.size(), c.entrySize);
        for (std::uint32_t i : {0u, c.entries - 1})
            EXPECT_EQ(Slice(image, entries + i * c.entrySize, c.entrySize), blankEntry) << "entry " << i;
        // The allocation mark stands right behind the last entry (an older image ends there with 'Z').
        EXPECT_EQ(image[entries + c.entries * c.entrySize], older ? 'Z' : 0xFF);

        // Read back: an older table counts its entries from its list and defines each of them.
        Buffer buffer;
        LoadBehindRoot(buffer, c.schema, image);
        DbRArray<SupportPrevDbCslAccount> read;
        if (!older)
            read.SetNumOfObjs(c.entries);
        buffer.ReadTable(read, c.entries);
        ASSERT_EQ(read.GetNumOfObjs(), c.entries);
        EXPECT_EQ(read[c.entries - 1].m_bIsDefined, older);
        EXPECT_EQ(read[0].m_strName, table[0].m_strName);
    }
}

TEST(SupportPrevDb, SingleIdListIsWrittenAsItsTerminatorAndReadUpToIt)
{
    // Written as one default entry, which ends the list.
    DbEArray<SupportPrevDbSingleId> list;
    list.SetNumOfObjs(1);
    const Bytes image = StoreBehindRoot(2, [&](Buffer& buffer) { buffer.WriteTable(list); });
    const Bytes terminator = Join({{0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, Blanks(16)});
    EXPECT_EQ(Slice(image, kRootSize, 23), terminator);

    Buffer buffer;
    LoadBehindRoot(buffer, 2, image);
    DbEArray<SupportPrevDbSingleId> none;
    buffer.ReadSingleIdList(none);
    EXPECT_EQ(none.GetNumOfObjs(), 0u);
    EXPECT_EQ(buffer.CursorOffset(), kRootSize);

    // Two stored entries before the terminator come back whole.
    DbEArray<SupportPrevDbSingleId> three;
    three.SetNumOfObjs(3);
    three[0].m_nPresent = 1;
    three[0].m_wFirstId = 0x0102;
    three[0].m_strFirstName = "ONE";
    three[1].m_nPresent = 2;
    three[1].m_byLast = 0;
    three[1].m_strSecondName = "TWO";
    const Bytes listed = StoreBehindRoot(4, [&](Buffer& b) { b.WriteTable(three); });
    Buffer reading;
    LoadBehindRoot(reading, 4, listed);
    DbEArray<SupportPrevDbSingleId> read;
    reading.ReadSingleIdList(read);
    ASSERT_EQ(read.GetNumOfObjs(), 2u);
    EXPECT_EQ(read[0], three[0]);
    EXPECT_EQ(read[1], three[1]);
}

TEST(SupportPrevDb, PatchTableTakesEachConsolesNumberFromTheConversion)
{
    ConversionState conversion;
    conversion.SetConsoleNumber(2, 0);
    conversion.SetConsoleNumber(5, 1);
    DbRArray<SupportPrevDbPatch> table;
    BuildPatchTable(table, 2, conversion);
    ASSERT_EQ(table.GetNumOfObjs(), 22u);
    for (std::uint32_t i = 0; i < 22; ++i) {
        EXPECT_EQ(table[i].m_byConsole, i < 11 ? 2 : 5) << "entry " << i;
        EXPECT_EQ(table[i].m_byPatchFlag, i == 0 || i == 11 ? 0 : 1) << "entry " << i;
    }

    // Its image: 22 pointers and the list's 0, then the entries of two bytes.
    const Bytes image = StoreBehindRoot(4, [&](Buffer& buffer) { buffer.WriteTable(table); });
    const std::size_t entries = kRootSize + 23 * 4;
    EXPECT_EQ(Slice(image, kRootSize + 22 * 4, 4), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(Slice(image, entries, 4), (Bytes{0x02, 0x00, 0x02, 0x01}));
    EXPECT_EQ(Slice(image, entries + 10 * 2, 6), (Bytes{0x02, 0x01, 0x05, 0x00, 0x05, 0x01}));

    // A rebuild replaces the table; a position the map leaves empty is console 255.
    conversion.ResetConsoleMap();
    conversion.SetConsoleNumber(35, 0);
    BuildPatchTable(table, 2, conversion);
    ASSERT_EQ(table.GetNumOfObjs(), 22u);
    EXPECT_EQ(table[10].m_byConsole, 35);
    EXPECT_EQ(table[11].m_byConsole, 255);
    EXPECT_EQ(table[11].m_byPatchFlag, 0);
    BuildPatchTable(table, 0, conversion);
    EXPECT_EQ(table.GetNumOfObjs(), 0u);
}

TEST(SupportPrevDb, PatchTableForMoreConsolesThanTheMapHoldsIsRefused)
{
    ConversionState conversion;
    for (int k = 0; k < 36; ++k)
        conversion.SetConsoleNumber(35 - k, k);
    DbRArray<SupportPrevDbPatch> table;
    test_util::LogCapture log;
    BuildPatchTable(table, 1000, conversion);
    EXPECT_TRUE(log.contains("verify(numConsoles <= kMaxConsoles) failure"));
    ASSERT_EQ(table.GetNumOfObjs(), 36u * 11);
    EXPECT_EQ(table[35 * 11 + 10].m_byConsole, 0);
}

}  // namespace

}  // namespace support_prev_db_test
