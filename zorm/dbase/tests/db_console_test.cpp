// The console records: the console with its nested blocks in the current and the older layouts,
// the console number map of older images, the live-update offsets checked against a written
// console table, the peripheral, I/O module and external pager elements, and the cross-mute
// matrix.
#include "test_records.h"

#include "testing/log_capture.h"
#include "zorm/dbase/db_console.h"

#include <gtest/gtest.h>

#include <string>

namespace db_console_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The console record is written through a stored pointer at offset 4, behind a root of this size
// (older images keep their end pointer in the first four bytes).
constexpr std::uint32_t kAt = 8;

// The characters alone, without a length or a terminating zero, since a name lies in the image as
// eight plain characters. Names shorter than that have to be passed with their trailing blanks.
Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The image of the console written in the schema; `length` gets the bytes StoreDbase counts.
// `prepare` runs on the buffer before the console is written (the conversion's numbering).
Bytes WrittenImage(std::uint32_t schema, DbConsole& console, std::int32_t* length = nullptr,
                   const std::function<void(Buffer&)>& prepare = {})
{
    // The numbering belongs to the buffer, which is only within reach inside this body, so
    // `prepare` has to run here and before the console is written. The dword and the stored
    // pointer fill the eight bytes of the root, which puts the console record at kAt.
    TestRoot root(kAt, [&](Buffer& buffer) {
        if (prepare)
            prepare(buffer);
        buffer.WriteDword(0);
        buffer.WriteObjectPtr(console);
    });
    return StoredImage(schema, root, length);
}

void ReadBack(Buffer& buffer, std::uint32_t schema, const Bytes& image, DbConsole& console)
{
    // The caller supplies the buffer so that it can look at the conversion state afterwards. The
    // dword stepped over here is the one WrittenImage() puts in front of the stored pointer.
    LoadImage(buffer, schema, image);
    buffer.ReadDword();
    buffer.ReadObjectPtr(console);
}

// The console of the schema 3 layout example.
DbConsole NorthConsole()
{
    // The short name is stored padded to eight characters as "North   ", and the gain -3 as 0xFD.
    DbConsole console;
    console.m_bIsDefined = true;
    console.m_strName = "North";
    console.m_byChimeId = 2;
    console.m_bStatusEnDis = true;
    console.m_bDateTimeSetup = true;
    console.m_cCOLineGain = -3;
    console.m_cPatchedCDGain = 4;
    console.m_bDualCOLines = true;
    console.m_byAllMuteTimeOut = 45;
    console.m_bSilentAllMute = false;
    return console;
}

// Every field and nested entry away from its default.
DbConsole FilledConsole()
{
    // The changes sit at different places of the nested tables, including the last peripheral and
    // the first and last module, so a table that is cut short or shifted does not come back equal.
    DbConsole console = NorthConsole();
    console.m_bChnAccessEnDis = true;
    console.m_bOtherCslsEnDis = true;
    console.m_PeripheralAr[1].m_nType = DbPeripheral::kTypeVik;
    console.m_PeripheralAr[1].m_nDualModel = DbPeripheral::kModelVexa;
    console.m_PeripheralAr[1].m_bDual = 1;
    console.m_PeripheralAr[1].m_nCircuit3 = 12;
    console.m_PeripheralAr[4].m_bGen2 = 0;
    console.m_OprModuleAr[0].m_bUsed = 1;
    console.m_OprModuleAr[0].m_byAddress = 0x30;
    console.m_OprModuleAr[7].m_bUsed = 1;
    console.m_OprModuleAr[7].m_byAddress = 0x3F;
    console.m_OprModuleAr[7].m_byForm = DbOprModule::kFormShelf;
    console.m_YEM.m_CallDir.m_eType = DbCallDir::kTypeEnhanced;
    console.m_YEM.m_RelayAr[2].m_nFunction = DbYEMRelay::kFunctionLocalPtt;
    console.m_YEM.m_bWithoutYEM = true;
    console.m_ExtPager.m_bPresent = true;
    // A negative level checks the sign of the stored byte: -60 is 0xC4.
    console.m_ExtPager.m_cInputLevel = -60;
    console.m_ExtPager.m_byDebounce = 255;
    console.m_ExtPager.m_bChnSteering = true;
    console.m_ExtPager.m_byChannel = 127;
    console.m_ExtPager.m_bFreqSteering = true;
    console.m_ExtPager.m_byFrequency = 9;
    return console;
}

// The I/O module table as the conversion to an older schema leaves it: 32 entries.
void GiveOlderModules(DbConsole& console)
{
    // The entries already present stay as they are and only the rest up to 32 is added. With eight
    // modules at the start, entry 8 gets address 0x38, and entry 31 gets 0x30 + 31 % 16 = 0x3F.
    for (std::uint32_t k = console.m_OprModuleAr.GetNumOfObjs(); k < DbConsole::kNumOlderOprModules; ++k) {
        DbOprModule module;
        module.m_bUsed = 1;
        module.m_byAddress = static_cast<std::uint8_t>(0x30 + k % 16);
        console.m_OprModuleAr.AppendDefaults(1, module);
    }
}

// These 31 bytes follow a four-byte pointer to the call direction block, so that block begins 35
// bytes behind the start of the YEM block.
const Bytes kDefaultYEM = Concat({Bytes(8, 0), {5, 1, 0, 5, 1, 0, 5, 1, 0, 5, 1, 0}, Bytes(10, 0), {0}});
const Bytes kDefaultCallDir{0, 1, 0};
const Bytes kDefaultPeripheral{0, 1, 0, 3, 255, 255, 255, 255, 255};

TEST(DbConsole, OlderRecordCarriesMappedNumberAndTemporaryTables)
{
    struct Case {
        std::uint32_t schema;
        std::uint32_t moduleSize;
        Bytes module;  // the bytes of the last of the 32 modules
        Bytes pager;
    };
    // Schema 2 differs in two elements: its module takes four bytes instead of three, and its
    // pager has a filler byte of 1 in third place. Both shift every block behind them.
    const Case cases[] = {
        {3, 3, {1, 0x3F, 0}, {0, 0, 2, 0, 255, 0, 0}},
        {2, 4, {1, 0x3F, 0, 0}, {0, 0, 1, 2, 0, 255, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        DbConsole console = NorthConsole();
        // The older layouts hold 32 modules, so the table is filled up before the console is
        // written.
        GiveOlderModules(console);
        std::int32_t length = 0;
        const Bytes image = WrittenImage(c.schema, console, &length, [](Buffer& buffer) {
            // Console number 7 is assigned to position 0, and the writing starts at that position.
            // This is where the 7 in the record's first byte comes from.
            buffer.Conversion().SetConsoleNumber(7, 0);
            buffer.Conversion().consolePosition = 0;
        });

        // These 31 bytes, seven pointers and one closing byte make up the 60 bytes of the older
        // record.
        const Bytes record = Concat({{7}, Text("North   "), {2, 1, 1, 0, 0, 0xFD, 4, 1}, {0, 0, 3, 2}, Bytes(10, 0xFF)});
        // The blocks follow each other without gaps in the order of the record's pointers. The
        // modules start at 105, which is the 60 bytes of the record and five peripherals of nine
        // bytes.
        const std::uint32_t modules = kAt + 105;
        const std::uint32_t simSelect = modules + 32 * c.moduleSize;
        // The block before this one is 48 bytes, eleven pointers and four zero bytes, followed by
        // the eleven single bytes those pointers lead to.
        const std::uint32_t allMute = simSelect + 48 + 11;
        const std::uint32_t yem = allMute + 2;
        const std::uint32_t da = yem + 35 + 3;
        const std::uint32_t pager = da + 4;
        EXPECT_EQ(Slice(image, 4, 4), Pointer(kAt));
        EXPECT_EQ(Slice(image, kAt, 60),
                  Concat({record, Pointer(kAt + 60), Pointer(modules), Pointer(simSelect), Pointer(allMute),
                          Pointer(yem), Pointer(da), Pointer(pager), {0}}));
        for (std::uint32_t k = 0; k < 5; ++k)
            EXPECT_EQ(Slice(image, kAt + 60 + 9 * k, 9), kDefaultPeripheral);
        // The first module has no changes and shows the defaults; the last one shows that the
        // table really reaches 32 entries of the schema's size.
        EXPECT_EQ(Slice(image, modules, 3), (Bytes{0, 255, 0}));
        EXPECT_EQ(Slice(image, modules + 31 * c.moduleSize, c.moduleSize), c.module);
        Bytes simSelects;
        for (std::uint32_t k = 0; k < 11; ++k)
            simSelects = Concat({simSelects, Pointer(allMute - 11 + k)});
        EXPECT_EQ(Slice(image, simSelect, 59), Concat({simSelects, {0, 0, 0, 0}, {0}, Bytes(10, 1)}));
        // Older layouts keep the all-mute timeout of 45 and the silent flag in a block of their
        // own behind a pointer, not in the console record.
        EXPECT_EQ(Slice(image, allMute, 2), (Bytes{45, 0}));
        EXPECT_EQ(Slice(image, yem, 38), Concat({Pointer(yem + 35), kDefaultYEM, kDefaultCallDir}));
        EXPECT_EQ(Slice(image, da, 4), (Bytes{0, 0, 0, 0}));
        EXPECT_EQ(Slice(image, pager, c.pager.size()), c.pager);
        // The console ends the image, closed by the older images' end byte.
        EXPECT_EQ(pager + c.pager.size() - kAt, c.schema == 3 ? 311u : 344u);
        EXPECT_EQ(length, static_cast<std::int32_t>(pager + c.pager.size() + 1));

        Buffer buffer;
        DbConsole read;
        // A schema 2 module read on its own keeps the form it had. Inside a console the preset
        // must not survive, since the comparison below expects the default form in entry 0.
        read.m_OprModuleAr[0].m_byForm = DbOprModule::kFormShelf;
        ReadBack(buffer, c.schema, image, read);
        EXPECT_TRUE(read.m_bIsDefined);
        EXPECT_EQ(read.m_byAllMuteTimeOut, 45);
        EXPECT_FALSE(read.m_bSilentAllMute);
        // The read stores the number it found under the current position and then moves on by one,
        // so reading consoles in sequence rebuilds the number map.
        EXPECT_EQ(buffer.Conversion().GetConsoleNumber(0), 7);
        EXPECT_EQ(buffer.Conversion().consolePosition, 1);
        ASSERT_EQ(read.m_OprModuleAr.GetNumOfObjs(), 8u);
        EXPECT_EQ(read.m_OprModuleAr[7], console.m_OprModuleAr[7]);
        // Everything but the modules beyond the eighth comes back.
        DbConsole expected = console;
        // Setting the count returns the entries to their defaults even where they existed before,
        // so the first eight have to be copied back from the original.
        expected.m_OprModuleAr.SetNumOfObjs(8);
        for (std::uint32_t k = 0; k < 8; ++k)
            expected.m_OprModuleAr[k] = console.m_OprModuleAr[k];
        EXPECT_EQ(read, expected);
    }
}

TEST(DbConsole, OlderImagesNumberConsolesByTheirPosition)
{
    // A position the map has no number for, and one beyond the console range, are written 255.
    for (const int position : {3, 36}) {
        SCOPED_TRACE(position);
        DbConsole console;
        const Bytes image = WrittenImage(4, console, nullptr, [&](Buffer& buffer) {
            buffer.Conversion().SetConsoleNumber(7, 0);
            buffer.Conversion().consolePosition = position;
        });
        EXPECT_EQ(image[kAt], 255);
    }

    // A number read beyond the console range is dropped; every console advances the position.
    DbConsole console;
    Bytes image = WrittenImage(4, console);
    struct Case {
        std::uint8_t number;
        int position;
        int mapped;
    };
    // 35 is the highest number accepted. With 36 the number is out of range, with position 36 the
    // place to store it is; in both cases the map answers -1.
    const Case cases[] = {{35, 2, 35}, {36, 2, -1}, {5, 36, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        image[kAt] = c.number;
        Buffer buffer;
        LoadImage(buffer, 4, image);
        // The position has to be set between loading the image and reading the console. ReadBack()
        // does both in one go, so its steps are written out here.
        buffer.Conversion().consolePosition = c.position;
        buffer.ReadDword();
        DbConsole read;
        buffer.ReadObjectPtr(read);
        EXPECT_EQ(buffer.Conversion().GetConsoleNumber(c.position), c.mapped);
        // The position moves on even if the number was dropped, and also from 36 to 37. Otherwise
        // one bad record would shift the numbers of all the consoles after it.
        EXPECT_EQ(buffer.Conversion().consolePosition, c.position + 1);
        // Even a console with a blank name is defined once read.
        EXPECT_TRUE(read.m_bIsDefined);
    }
}

TEST(DbConsole, CurrentRecordAndItsBlock)
{
    struct Case {
        std::uint32_t schema;
        Bytes trailer;
    };
    // Schema 6 has one zero byte behind the record's four pointers and schema 9 has none, which is
    // the whole difference between their sizes of 36 and 35.
    for (const Case& c : {Case{9, {}}, Case{6, {0}}}) {
        SCOPED_TRACE(c.schema);
        DbConsole console;
        std::int32_t length = 0;
        const Bytes image = WrittenImage(c.schema, console, &length);
        const std::uint32_t size = 35 + static_cast<std::uint32_t>(c.trailer.size());
        // Behind the record lie five peripherals of nine bytes and eight modules of three, 45 + 24
        // bytes.
        const std::uint32_t yem = kAt + size + 45 + 24;
        // The all-mute timeout 30 and the silent flag 1 are the last two of the ten bytes after
        // the name; here they are part of the record itself.
        EXPECT_EQ(Slice(image, kAt, size),
                  Concat({{0}, Text("Csl     "), {0, 1, 0, 0, 0, 0, 0, 0, 30, 1}, Pointer(kAt + size),
                          Pointer(kAt + size + 45), Pointer(yem), Pointer(yem + 38), c.trailer}));
        EXPECT_EQ(Slice(image, kAt + size, 9), kDefaultPeripheral);
        EXPECT_EQ(Slice(image, kAt + size + 45, 3), (Bytes{0, 255, 0}));
        EXPECT_EQ(Slice(image, yem, 38), Concat({Pointer(yem + 35), kDefaultYEM, kDefaultCallDir}));
        EXPECT_EQ(Slice(image, yem + 38, 7), (Bytes{0, 0, 2, 0, 255, 0, 0}));
        // 35 + 45 + 24 + 38 + 7 = 149 bytes for schema 9, one more with the trailing byte. The
        // offset functions rely on each console taking exactly this much.
        EXPECT_EQ(static_cast<std::uint32_t>(length) - kAt, c.schema == 9 ? 149u : 150u);

        // Every field comes back, and the numbering position advances here too.
        DbConsole filled = FilledConsole();
        const Bytes filledImage = WrittenImage(c.schema, filled);
        Buffer buffer;
        DbConsole read;
        ReadBack(buffer, c.schema, filledImage, read);
        EXPECT_EQ(read, filled);
        EXPECT_EQ(read.m_cCOLineGain, -3);
        EXPECT_EQ(read.m_ExtPager.m_cInputLevel, -60);
        EXPECT_EQ(buffer.Conversion().consolePosition, 1);
    }
}

TEST(DbConsole, ReadingFaultsThrow)
{
    DbConsole console;
    Bytes image = WrittenImage(9, console);
    // The external pager's stored pointer names a place beyond the image.
    const Bytes beyond = Pointer(Buffer::ImageSizeOf(9) + 1);
    std::copy(beyond.begin(), beyond.end(), image.begin() + kAt + 31);
    Buffer buffer;
    DbConsole read;
    EXPECT_EQ(TypeThrown([&] { ReadBack(buffer, 9, image, read); }), DbaseException::INVALID_DBASE_POINTER);

    // A record that runs past the end of the image.
    const Bytes end = Pointer(Buffer::ImageSizeOf(9) - 20);
    std::copy(end.begin(), end.end(), image.begin() + 4);
    Buffer shortBuffer;
    EXPECT_EQ(TypeThrown([&] { ReadBack(shortBuffer, 9, image, read); }), DbaseException::INVALID_DBASE_SIZE);
}

TEST(DbConsole, NoLayoutMovesNothingAndIsLogged)
{
    for (const std::uint32_t schema : {0u, 1u}) {
        SCOPED_TRACE(schema);
        Buffer buffer;
        buffer.SetDbSchema(schema);
        // The counts below add up over the block: Serialize(), GetImageSize() and GetImageOffset()
        // each add exactly one entry.
        test_util::LogCapture log;
        DbConsole console = FilledConsole();
        const DbConsole before = console;
        console.Serialize(buffer);  // no image: any byte moved would throw
        EXPECT_EQ(console, before);
        EXPECT_EQ(log.texts().size(), 1u);
        EXPECT_EQ(console.GetImageSize(buffer), 0u);
        EXPECT_EQ(log.texts().size(), 2u);
        EXPECT_EQ(DbConsole::GetImageOffset(schema, 0), 0u);
        EXPECT_EQ(log.texts().size(), 3u);
    }
}

TEST(DbConsole, SizesPerSchema)
{
    struct Case {
        std::uint32_t schema;
        std::uint32_t console, peripheral, module, pager, xmute;
    };
    // The console shrinks from 60 bytes to 36 in schema 5, where several blocks leave the record,
    // and to 35 in schema 9 without the trailing byte. The matrix always takes 35 * 36 = 1260
    // bytes where there is a layout.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0},       {1, 0, 0, 0, 0, 0},       {2, 60, 9, 4, 8, 1260}, {3, 60, 9, 3, 7, 1260},
        {4, 60, 9, 3, 7, 1260},   {5, 36, 9, 3, 7, 1260},   {8, 36, 9, 3, 7, 1260}, {9, 35, 9, 3, 7, 1260},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        Buffer buffer;
        buffer.SetDbSchema(c.schema);
        EXPECT_EQ(DbConsole().GetImageSize(buffer), c.console);
        EXPECT_EQ(DbConsole::GetSchemaSize(c.schema), c.console);
        EXPECT_EQ(DbPeripheral().GetImageSize(buffer), c.peripheral);
        EXPECT_EQ(DbOprModule().GetImageSize(buffer), c.module);
        EXPECT_EQ(DbExtPager().GetImageSize(buffer), c.pager);
        EXPECT_EQ(DbExtPager::GetSchemaSize(c.schema), c.pager);
        EXPECT_EQ(DbCslXMute().GetImageSize(buffer), c.xmute);
    }
}

TEST(DbConsole, OffsetsNameWhereTheConsoleTableHoldsEachBlock)
{
    // The console pointer table lies behind the root and the system record.
    struct Layout {
        std::uint32_t schema;
        std::uint32_t tableAt;
    };
    // The table starts at a different place because the data in front of it changes size with the
    // schema. In schema 9 it starts at 137, and 36 pointers of four bytes put the first console at
    // 281.
    for (const Layout& layout : {Layout{5, 145}, Layout{6, 145}, Layout{7, 141}, Layout{8, 141}, Layout{9, 137}}) {
        SCOPED_TRACE(layout.schema);
        DbRArray<DbConsole> table;
        table.SetNumOfObjs(36);
        // Each console gets its own value in each block checked, so an offset that leads to a
        // neighbour's block finds the wrong number. The highest, 200 + 35, still fits into a byte.
        for (std::uint32_t n = 0; n < 36; ++n) {
            DbConsole& console = table[n];
            console.m_bIsDefined = true;
            console.m_strName = "C" + std::to_string(n);
            console.m_PeripheralAr[4].m_nType = static_cast<int>(100 + n);
            console.m_OprModuleAr[7].m_byAddress = static_cast<std::uint8_t>(n);
            console.m_ExtPager.m_byFrequency = static_cast<std::uint8_t>(200 + n);
        }
        TestRoot root(layout.tableAt, [&](Buffer& buffer) { buffer.WriteTable(table); });
        const Bytes image = StoredImage(layout.schema, root);
        for (int n = 0; n < 36; ++n) {
            SCOPED_TRACE(n);
            const auto index = static_cast<std::uint32_t>(n);
            const std::uint32_t at = DbConsole::GetImageOffset(layout.schema, n);
            // The table's own pointers are the reference: the writer put them there independently
            // of the offset functions being tested.
            EXPECT_EQ(Slice(image, layout.tableAt + 4 * index, 4), Pointer(at));
            EXPECT_EQ(Slice(image, at + 1, 8), Text(table[index].m_strName.GetCString()));
            EXPECT_EQ(image[DbConsole::GetPeripheralOffset(layout.schema, n, 4)], 100 + n);
            // The address is the second byte of a module, after the used flag. The peripheral's
            // type above is its first byte, and the pager's frequency below is its seventh.
            EXPECT_EQ(image[DbConsole::GetOprModuleOffset(layout.schema, n, 7) + 1], n);
            const std::uint32_t yem = DbConsole::GetYEMOffset(layout.schema, n);
            // The YEM block is recognised by its leading pointer to the call direction block 35
            // bytes further on.
            EXPECT_EQ(Slice(image, yem, 4), Pointer(yem + 35));
            EXPECT_EQ(image[DbExtPager::GetSchemaOffset(n, layout.schema) + 6], 200 + n);
        }
        // The last console's block ends where the next table begins.
        const std::uint32_t block = layout.schema == 9 ? 149 : 150;
        // In schema 9 console 35 starts at 5496, and 5496 + 149 equals 137 + 144 + 36 * 149 =
        // 5645.
        EXPECT_EQ(DbConsole::GetImageOffset(layout.schema, 35) + block, layout.tableAt + 144 + 36 * block);
    }

    struct Case {
        std::uint32_t schema;
        int n;
        std::uint32_t console, yem, pager;
    };
    // Fixed numbers to check the formula apart from any image. For schema 9, console 20 starts at
    // 281 + 20 * 149 = 3261, its YEM block 104 bytes later at 3365 and its pager another 38 bytes
    // later at 3403.
    const Case cases[] = {
        {9, 20, 3261, 3365, 3403}, {6, 20, 3289, 3394, 3432}, {8, 20, 3285, 3390, 3428},
        {9, 35, 5496, 5600, 5638}, {5, 0, 289, 394, 432},     {7, 0, 285, 390, 428},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.schema << " " << c.n);
        EXPECT_EQ(DbConsole::GetImageOffset(c.schema, c.n), c.console);
        EXPECT_EQ(DbConsole::GetYEMOffset(c.schema, c.n), c.yem);
        EXPECT_EQ(DbExtPager::GetSchemaOffset(c.n, c.schema), c.pager);
    }
    EXPECT_EQ(DbConsole::GetPeripheralOffset(9, 0, 1), 281u + 35 + 9);
    EXPECT_EQ(DbConsole::GetOprModuleOffset(9, 0, 1), 281u + 35 + 45 + 3);
}

TEST(DbConsole, OffsetsWithoutAFixedLayoutOrOutOfRange)
{
    // Before schema 5 no offset can be computed. GetImageOffset() logs this, while the four
    // functions after it return 0 without an entry, so the count stays at 1.
    for (const std::uint32_t schema : {2u, 4u}) {
        SCOPED_TRACE(schema);
        test_util::LogCapture log;
        EXPECT_EQ(DbConsole::GetImageOffset(schema, 0), 0u);
        EXPECT_EQ(log.texts().size(), 1u);
        EXPECT_EQ(DbConsole::GetPeripheralOffset(schema, 0, 0), 0u);
        EXPECT_EQ(DbConsole::GetOprModuleOffset(schema, 0, 0), 0u);
        EXPECT_EQ(DbConsole::GetYEMOffset(schema, 0), 0u);
        EXPECT_EQ(DbExtPager::GetSchemaOffset(0, schema), 0u);
        EXPECT_EQ(log.texts().size(), 1u);
    }
    // With a valid schema an index out of range is logged by each of the five functions, one entry
    // per call. The indexes tried are one past the last, and -1 for the YEM block.
    test_util::LogCapture log;
    EXPECT_EQ(DbConsole::GetImageOffset(9, 36), 0u);
    EXPECT_EQ(DbConsole::GetYEMOffset(9, -1), 0u);
    EXPECT_EQ(DbExtPager::GetSchemaOffset(36, 9), 0u);
    EXPECT_EQ(DbConsole::GetPeripheralOffset(9, 0, 5), 0u);
    EXPECT_EQ(DbConsole::GetOprModuleOffset(9, 0, 8), 0u);
    EXPECT_EQ(log.texts().size(), 5u);
    EXPECT_TRUE(log.contains("Check failed"));
}

TEST(DbConsole, DefaultsCopiesAndComparison)
{
    const DbConsole fresh;
    EXPECT_FALSE(fresh.m_bIsDefined);
    EXPECT_EQ(fresh.m_strName.GetCString(), "Csl     ");
    EXPECT_EQ(fresh.m_byAllMuteTimeOut, 30);
    EXPECT_TRUE(fresh.m_bStatusEnDis);
    EXPECT_TRUE(fresh.m_bSilentAllMute);
    EXPECT_EQ(fresh.m_PeripheralAr.GetNumOfObjs(), 5u);
    EXPECT_EQ(fresh.m_OprModuleAr.GetNumOfObjs(), 8u);

    const DbConsole filled = FilledConsole();
    DbConsole copy(filled);
    EXPECT_EQ(copy, filled);
    // The reference names the same object, so the next line assigns the console to itself; the
    // nested tables have to come through that intact.
    const DbConsole& same = copy;
    copy = same;
    EXPECT_EQ(copy, filled);
    copy.SetDefaults();
    EXPECT_EQ(copy, fresh);

    // Each kind of change is seen.
    const std::function<void(DbConsole&)> changes[] = {
        [](DbConsole& c) { c.m_bIsDefined = false; },
        [](DbConsole& c) { c.m_strName = "North    "; },  // one trailing blank more
        [](DbConsole& c) { c.m_cPatchedCDGain = 5; },
        [](DbConsole& c) { c.m_bSilentAllMute = true; },
        [](DbConsole& c) { c.m_PeripheralAr[3].m_nCircuit4 = 1; },
        [](DbConsole& c) { c.m_OprModuleAr[2].m_byForm = DbOprModule::kFormShelf; },
        [](DbConsole& c) { c.m_OprModuleAr.SetNumOfObjs(8); },
        [](DbConsole& c) { c.m_YEM.m_OptoAr[1].m_nUsage = 1; },
        [](DbConsole& c) { c.m_ExtPager.m_byDebounce = 3; },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        // Each change starts from a fresh copy, so it has to be noticed on its own and cannot lean
        // on an earlier one.
        DbConsole changed = filled;
        changes[i](changed);
        EXPECT_NE(changed, filled);
    }

    // The pager's own defined flag is not compared.
    DbExtPager pager;
    DbExtPager other;
    other.m_bIsDefined = !pager.m_bIsDefined;
    EXPECT_EQ(pager, other);

    DbConsole status;
    // The argument is a number, and any nonzero value such as 7 counts as enabled.
    status.SetStatusEnDis(0);
    EXPECT_FALSE(status.m_bStatusEnDis);
    status.SetStatusEnDis(7);
    EXPECT_TRUE(status.m_bStatusEnDis);
}

TEST(DbConsoleElements, PeripheralModuleAndPagerImages)
{
    // A peripheral's bytes read back zero-extended; a schema 2 module keeps its form; the schema
    // 2 pager's filler byte is skipped.
    DbPeripheral peripheral;
    // 200 has the top bit set, so a sign-extending read would return -56.
    peripheral.m_nType = 200;
    peripheral.m_nCircuit2 = 7;
    DbOprModule module;
    module.m_bUsed = 1;
    module.m_byAddress = 0x3A;
    module.m_byForm = DbOprModule::kFormShelf;
    DbExtPager pager = FilledConsole().m_ExtPager;
    struct Case {
        std::uint32_t schema;
        Bytes module, pager;
    };
    const Case cases[] = {
        {2, {1, 0x3A, 0, 0}, {1, 0xC4, 1, 255, 1, 127, 1, 9}},
        {3, {1, 0x3A, 1}, {1, 0xC4, 255, 1, 127, 1, 9}},
        {9, {1, 0x3A, 1}, {1, 0xC4, 255, 1, 127, 1, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        // Behind four bytes that older images take for their end pointer.
        const auto moduleSize = static_cast<std::uint32_t>(c.module.size());
        // The root holds the filler, the nine bytes of the peripheral, the module and the pager's
        // pointer. The pager itself is placed directly behind it, at 13 + moduleSize + 4.
        TestRoot root(4 + 9 + moduleSize + 4, [&](Buffer& buffer) {
            buffer.WriteDword(0);
            buffer.WriteObject(peripheral);
            buffer.WriteObject(module);
            buffer.WriteObjectPtr(pager);
        });
        const Bytes image = StoredImage(c.schema, root);
        EXPECT_EQ(Slice(image, 4, 9), (Bytes{200, 1, 0, 3, 255, 255, 7, 255, 255}));
        EXPECT_EQ(Slice(image, 13, moduleSize), c.module);
        EXPECT_EQ(Slice(image, 13 + moduleSize + 4, c.pager.size()), c.pager);

        Buffer buffer;
        LoadImage(buffer, c.schema, image);
        buffer.ReadDword();
        DbPeripheral readPeripheral;
        DbOprModule readModule;
        // The schema 2 image has no form in it, so the module compares equal only because the read
        // leaves this preset value alone.
        readModule.m_byForm = DbOprModule::kFormShelf;
        DbExtPager readPager;
        buffer.ReadObject(readPeripheral);
        buffer.ReadObject(readModule);
        buffer.ReadObjectPtr(readPager);
        EXPECT_EQ(readPeripheral, peripheral);
        EXPECT_EQ(readPeripheral.m_bDual, 255);
        EXPECT_EQ(readModule, module);
        EXPECT_EQ(readPager, pager);
    }
}

TEST(DbCslXMute, MatrixImageAndOffset)
{
    DbCslXMute matrix;
    // A cell lies at row * 36 + column. The three chosen are near the start, at the end of a row
    // (2 * 36 + 35 = 107) and at the very last byte (34 * 36 + 35 = 1259), so a wrong row length
    // or a short matrix shows.
    matrix.m_abyXMute[0][1] = 1;
    matrix.m_abyXMute[2][35] = 1;
    matrix.m_abyXMute[34][35] = 1;
    for (const std::uint32_t schema : {2u, 5u, 9u}) {
        SCOPED_TRACE(schema);
        TestRoot root(kAt, [&](Buffer& buffer) {
            buffer.WriteDword(0);
            buffer.WriteObjectPtr(matrix);
        });
        std::int32_t length = 0;
        const Bytes image = StoredImage(schema, root, &length);
        Bytes expected(1260, 0);
        expected[1] = 1;
        expected[2 * 36 + 35] = 1;
        expected[34 * 36 + 35] = 1;
        EXPECT_EQ(Slice(image, kAt, 1260), expected);
        // Up to schema 4 the stored length includes the end byte that closes older images.
        EXPECT_EQ(length, static_cast<std::int32_t>(kAt + 1260 + (schema <= 4 ? 1 : 0)));

        Buffer buffer;
        LoadImage(buffer, schema, image);
        buffer.ReadDword();
        DbCslXMute read;
        buffer.ReadObjectPtr(read);
        EXPECT_EQ(read, matrix);
    }

    struct Case {
        std::uint32_t schema;
        std::uint32_t offset;
    };
    // Schemas without fixed offsets answer 0. From schema 5 on the matrix has one fixed place,
    // which moves with the size of everything stored in front of it.
    const Case cases[] = {{0, 0}, {4, 0}, {5, 332103}, {6, 332231}, {7, 332867}, {8, 333123}, {9, 333339}};
    for (const Case& c : cases)
        EXPECT_EQ(DbCslXMute::GetSchemaOffset(c.schema), c.offset) << c.schema;
}

}  // namespace

}  // namespace db_console_test
