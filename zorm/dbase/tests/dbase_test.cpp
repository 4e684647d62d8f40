// The database root: the default database, its images in schemas 5 to 9 and where every entry
// lands, reading back with the repairs of each schema and the messages they show, the derived
// timeslots and auxiliary I/O index, and refusals that change nothing.
#include "dbase_fixture.h"
#include "test_records.h"

#include "testing/log_capture.h"
#include "testing/scratch_folder.h"
#include "zorm/dbase/db_file.h"
#include "zorm/dbase/dbase.h"
#include "zorm/dbase/dbase_prompt.h"

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace dbase_test {

namespace {

// Turns a stored pointer back into an offset: four bytes, high byte first, less the address base.
// The arithmetic is unsigned, so a stored value below the base wraps round to a huge offset
// instead of a negative one.
std::uint32_t StoredAt(const Bytes& image, std::uint32_t offset)
{
    return static_cast<std::uint32_t>(image[offset] << 24 | image[offset + 1] << 16 | image[offset + 2] << 8 |
                                      image[offset + 3]) -
           Buffer::kImageBase;
}

TEST(Dbase, TheDefaultDatabase)
{
    const Dbase dbase;
    EXPECT_EQ(dbase.m_CslsAr.GetNumOfObjs(), 36u);
    EXPECT_EQ(dbase.m_CslsAr.GetNumDefined(), 1u);
    EXPECT_EQ(dbase.m_CslsAr[0].m_strName.GetCString(), "Csl1    ");
    EXPECT_TRUE(dbase.m_TonePlanAr[0].m_bIsDefined);
    EXPECT_TRUE(dbase.m_DCPlanAr[0].m_bIsDefined);
    // Both first plans are already known to be defined, so a sum of 2 leaves no other tone or DC
    // plan defined.
    EXPECT_EQ(dbase.m_TonePlanAr.GetNumDefined() + dbase.m_DCPlanAr.GetNumDefined(), 2u);
    for (std::uint32_t tone = 0; tone < 8; ++tone)
        EXPECT_EQ(dbase.m_AlertToneAr[tone].m_strAlias.GetCString(),
                  std::string("Alert ") + (tone < 9 ? " " : "") + std::to_string(tone + 1) + "    ");
    EXPECT_EQ(dbase.m_NetAudioTsAr.GetNumDefined(), 1u);
    EXPECT_EQ(dbase.m_NetAudioTsAr[0].m_nOwnerKind, DbNetAudioTs::OWNER_CONSOLE);
    EXPECT_EQ(dbase.m_NetAudioTsAr[0].m_byOwnerIndex, 0);
    EXPECT_EQ(dbase.m_AuxIOAr.GetNumOfObjs(), 2048u);
    EXPECT_FALSE(dbase.m_bAccountsDropped);
}

TEST(Dbase, DefaultImagesHaveTheirSchemasSizeAndRoot)
{
    Dbase dbase;
    std::int32_t length = 0;
    const Bytes nine = StoreDbase(9, dbase, &length);
    // The last block, 128 fire amplifiers of 26 bytes, begins at 450764, and 450764 + 3328 =
    // 454092.
    EXPECT_EQ(length, 454092);
    // Twenty-five entries of four bytes make a root of 100 bytes, which is why the first block
    // begins at 100. Block sizes follow by subtraction: the eight alert tones take 432996 - 432436
    // = 560 bytes, 70 each.
    const std::uint32_t roots[] = {100,     137,     5645,    126477,  228877,  329997,  331827,
                                   333339,  334599,  374599,  414599,  418311,  419303,  419391,
                                   419400,  424008,  424936,  430291,  430311,  432436,  432996,
                                   434308,  449156,  450236,  450764};
    for (std::uint32_t k = 0; k < std::size(roots); ++k)
        EXPECT_EQ(StoredAt(nine, 4 * k), roots[k]) << k;

    // Schema 7 has one root entry more, so the first blocks move by four bytes: the console table
    // goes from 137 to 141, which is 0x8D in the low byte.
    const Bytes seven = StoreDbase(7, dbase, &length);
    EXPECT_EQ(length, 475220);
    EXPECT_EQ(Slice(seven, 4, 4), (Bytes{6, 0, 0, 0x8D}));
    EXPECT_EQ(Slice(seven, 68, 4), (Bytes{6, 6, 0x8E, 0xFB}));
    // The last root entry, the twenty-sixth. The low three bytes, 0x073354, are 471892, and 3328
    // bytes of fire amplifiers from there give the length of 475220.
    EXPECT_EQ(Slice(seven, 100, 4), (Bytes{6, 7, 0x33, 0x54}));

    // The alternating default tone, and the beeping one's delay.
    const Bytes tone1 = Concat({{5},
                                Text("Alert  2", 12),
                                {0, 5, 0xDC, 0, 0xFA, 0, 0},
                                {0, 3, 0x20, 0, 0xFA, 0, 0},
                                {2, 3, 0xEC, 0, 0xFA, 0, 0}});
    // 432436 + 70 is the second tone. Its 70 bytes are one leading byte, twelve characters of
    // name, eight phases of seven bytes and, at 69, the delay; tone1 covers everything up to the
    // third phase.
    EXPECT_EQ(Slice(nine, 432506, tone1.size()), tone1);
    for (std::size_t phase = 3; phase < 8; ++phase)
        EXPECT_EQ(Slice(nine, 432506 + 13 + 7 * phase, 7), (Bytes{0xFF, 3, 0xEC, 0, 0xFA, 0, 0})) << phase;
    EXPECT_EQ(nine[432506 + 69], 2);
    EXPECT_EQ(Slice(nine, 432576 + 13 + 7, 7), (Bytes{1, 3, 0xEC, 0, 0xFA, 0, 0}));
}

// Where the root's entry of a table names its block, for schemas 5 to 8 (the retired accounts
// behind entry 16) and 9.
std::uint32_t RootEntry(std::uint32_t schema, std::uint32_t nineIndex)
{
    // The accounts take entry 17 up to schema 8 and push the later tables up by one: the alert
    // tones, entry 19 in schema 9, are entry 20 before it. Entries 0 to 16 are the same in both.
    return schema <= 8 && nineIndex >= 17 ? nineIndex + 1 : nineIndex;
}

// Compares the offsets the record classes compute with the pointers a stored image holds, so the
// two cannot drift apart. The offset functions are given no database, so the layout cannot depend
// on which records are defined, and a default database is enough.
TEST(Dbase, EveryOffsetNamesWhereTheImageHoldsTheEntry)
{
    struct Table {
        const char* name;
        std::uint32_t root;    // the entry in a schema 9 root
        bool pointerTable;     // records reached through a table of stored pointers
        std::uint32_t count;   // 0: a single record
        std::uint32_t entrySize;  // of an element block's entries, per schema (filled below)
        std::function<std::uint32_t(std::uint32_t schema, std::uint32_t n)> offset;
    };
    const std::vector<Table> tables = {
        {"system", 0, false, 0, 0, [](auto s, auto) { return DbSysFeature::GetSchemaOffset(s); }},
        {"consoles", 1, true, 36, 0, [](auto s, auto n) { return DbConsole::GetImageOffset(s, static_cast<int>(n)); }},
        {"outputs", 2, true, 2048, 0, [](auto s, auto n) { return DbOutput::GetSchemaOffset(s, n); }},
        {"inputs", 3, true, 4096, 0, [](auto s, auto n) { return DbInput::GetSchemaOffset(s, n); }},
        {"channels", 4, true, 128, 0, [](auto s, auto n) { return DbChannel::GetSchemaOffset(s, n); }},
        {"speakers", 5, true, 6, 0, [](auto s, auto n) { return DbSpeaker::GetSchemaOffset(s, static_cast<int>(n)); }},
        {"lines", 6, true, 72, 0, [](auto s, auto n) { return DbLine::GetSchemaOffset(s, n); }},
        {"console cross-mute", 7, false, 0, 0, [](auto s, auto) { return DbCslXMute::GetSchemaOffset(s); }},
        {"radio cross-mute", 8, false, 0, 0, [](auto s, auto) { return DbRadXMute::GetImageOffset(s); }},
        {"radio cross-busy", 9, false, 0, 0, [](auto s, auto) { return DbRadXBusy::GetImageOffset(s); }},
        {"tone plans", 10, true, 32, 0, [](auto s, auto n) { return DbTonePlan::GetSchemaOffset(s, n); }},
        {"DC plans", 11, true, 32, 0, [](auto s, auto n) { return DbDCPlan::GetSchemaOffset(s, n); }},
        {"public address", 12, true, 4, 0, [](auto s, auto n) { return DbPA::GetSchemaOffset(s, static_cast<int>(n)); }},
        {"clock", 13, false, 0, 0, [](auto s, auto) { return DbClockSync().GetImageOffset(s, 0); }},
        {"channel access", 14, false, 0, 0, [](auto s, auto) { return DbChnAccess::GetSchemaOffset(s); }},
        {"page formats", 15, true, 32, 0, [](auto s, auto n) { return DbPageFormat::GetSchemaOffset(s, n); }},
        {"custom pages", 16, true, 255, 0, [](auto s, auto n) { return DbCusPageFormat::GetSchemaOffset(s, n); }},
        {"call event logging", 17, false, 0, 0, [](auto s, auto) { return DbStatistic::GetSchemaOffset(s); }},
        {"custom labels", 18, true, 125, 0,
         [](auto s, auto n) { return DbCustomLabel::GetSchemaOffset(s) + n * DbCustomLabel::GetSchemaSize(s); }},
        {"alert tones", 19, false, 8, 70, [](auto s, auto n) { return DbAlertTone::GetSchemaOffset(s, static_cast<int>(n)); }},
        {"line pools", 20, false, 16, 82, [](auto s, auto n) { return DbLinePool::GetSchemaOffset(s, n); }},
        {"receiver cells", 21, false, 512, 29,
         [](auto s, auto n) { return DbReceiverCell::GetImageOffset(s, static_cast<int>(n)); }},
        {"timeslots", 22, false, 360, 3, [](auto s, auto n) { return DbNetAudioTs().GetImageOffset(s, n); }},
        {"multi-select groups", 23, false, 16, 33,
         [](auto s, auto n) { return DbRadMSel::GetImageOffset(s, static_cast<int>(n)); }},
        {"fire amplifiers", 24, false, 128, 26, [](auto s, auto n) { return DbFireAmp::GetSchemaOffset(s, static_cast<int>(n)); }},
    };
    Dbase dbase;
    for (std::uint32_t schema = 5; schema <= 9; ++schema) {
        const Bytes image = StoreDbase(schema, dbase);
        for (const Table& table : tables) {
            SCOPED_TRACE(testing::Message() << "schema " << schema << ", " << table.name);
            const std::uint32_t block = StoredAt(image, 4 * RootEntry(schema, table.root));
            if (table.count == 0) {
                EXPECT_EQ(table.offset(schema, 0), block);
                continue;
            }
            // The first record fixes the base, and the last multiplies an error in the record size
            // by count - 1, so these two stand for the table.
            for (const std::uint32_t n : {0u, table.count - 1}) {
                // A pointer table needs one more step, reading the record's address from slot n.
                // An element block is plain arithmetic, such as 432436 + 7 x 70 = 432926 for the
                // last alert tone in schema 9.
                const std::uint32_t expected =
                    table.pointerTable ? StoredAt(image, block + 4 * n) : block + n * table.entrySize;
                EXPECT_EQ(table.offset(schema, n), expected) << n;
            }
        }
    }
}

// Reading an older schema makes repairs, so the second image may differ from the first. From the
// second image on, reading and writing again must change nothing.
TEST(Dbase, ImagesReadBackToTheSameDatabaseAndWriteAgainAlike)
{
    Dbase rich = RichDbase();
    for (std::uint32_t schema = 5; schema <= 9; ++schema) {
        SCOPED_TRACE(schema);
        for (const Dbase& start : {Dbase(), rich}) {
            Dbase dbase = start;
            const Bytes first = StoreDbase(schema, dbase);
            Dbase read = ReadDbase(schema, first);
            EXPECT_EQ(read.m_bAccountsDropped, schema <= 8);
            const Bytes second = StoreDbase(schema, read);
            Dbase again = ReadDbase(schema, second);
            EXPECT_EQ(StoreDbase(schema, again), second);
            // One defined console tells the default database from the rich one, so RichDbase must
            // not define exactly one, or it falls under this stricter check, which wants the very
            // first rewrite to match.
            if (start.m_CslsAr.GetNumDefined() == 1) {
                EXPECT_EQ(second, first) << "the default database";
            }
        }
    }
    // A current image reads back equal to what was written.
    Dbase read = ReadDbase(9, StoreDbase(9, rich));
    EXPECT_EQ(read.m_CslsAr, rich.m_CslsAr);
    EXPECT_EQ(read.m_ChnsAr, rich.m_ChnsAr);
    EXPECT_EQ(read.m_OutputAr, rich.m_OutputAr);
    EXPECT_EQ(read.m_RadXBusy, rich.m_RadXBusy);
}

TEST(Dbase, ADatabaseFileOpensToTheDatabaseSaved)
{
    const test_util::ScratchFolder folder("dbase-file");
    const std::string path = folder / "system.db";
    Dbase rich = RichDbase();
    for (const std::uint32_t schema : {6u, 9u}) {
        SCOPED_TRACE(schema);
        Buffer saved;
        saved.SetDbSchema(schema);
        saved.StoreDbase(rich);
        // Both schemas use the same path. Without O_TRUNC a shorter second file would keep the
        // tail of the first.
        const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(out, 0);
        saved.WriteDbFile(out);
        ::close(out);
        if (schema == 6) {
            EXPECT_EQ(test_util::read_file(path).size(), 489804u);
        }

        const int in = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(in, 0);
        // This buffer is not given a schema here: ReadDbFile has to make it ready for LoadDbase
        // from the file alone.
        Buffer opened;
        EXPECT_TRUE(opened.ReadDbFile(in));
        ::close(in);
        Dbase read;
        opened.LoadDbase(read);
        Buffer again;
        again.SetDbSchema(schema);
        again.StoreDbase(read);
        EXPECT_EQ(again.Image(), saved.Image());
    }
}

TEST(Dbase, ASchema5ReadHandsOutTheTimeslotsAgain)
{
    Dbase dbase;
    dbase.m_ChnsAr.SetAt(1, DefinedChannel(1));
    dbase.m_ChnsAr[1].m_byAccess = 1;  // local
    dbase.m_ChnsAr.SetAt(3, DefinedChannel(0));
    DbLine line;
    line.m_byAccess = 0;
    dbase.m_PhoneLineAr.SetAt(3, DefinedCopy(line));
    DbConsole console;
    console.m_YEM.m_CallDir.m_eType = DbCallDir::kTypeEnhanced;
    dbase.m_CslsAr.SetAt(3, DefinedCopy(console));
    DbFireAmp amp;
    amp.m_byAccess = 0;
    dbase.m_FireAmpsAr.SetAt(3, DefinedCopy(amp));

    Dbase read = ReadDbase(5, StoreDbase(5, dbase));
    // Pairs of owner kind and index, in slot order. Console 0 of the default database comes first.
    // Channel 1, which is local, gets no slot, as no pair has index 1. The four records at index 3
    // take five slots, so one of them has two.
    const std::vector<std::pair<int, int>> expected = {{1, 0}, {4, 3}, {11, 3}, {1, 3}, {9, 3}, {15, 3}};
    ASSERT_EQ(read.m_NetAudioTsAr.GetNumDefined(), expected.size());
    for (std::uint32_t slot = 0; slot < expected.size(); ++slot) {
        EXPECT_EQ(read.m_NetAudioTsAr[slot].m_nOwnerKind, expected[slot].first) << slot;
        EXPECT_EQ(read.m_NetAudioTsAr[slot].m_byOwnerIndex, expected[slot].second) << slot;
    }
    const Bytes nine = StoreDbase(9, read);
    // Slot 4 lies at 449156 + 4 x 3 = 449168 and holds a 1, the owner kind 9 and the index 3, as
    // in the fifth pair above.
    EXPECT_EQ(Slice(nine, 449168, 3), (Bytes{1, 9, 3}));
}

// An output and its inputs are linked by the m_wAuxIndex they share; which input comes first is
// decided by m_byOptoSlot and not by position in the array. Input 12 has slot 0 and becomes the
// first, input 9 has slot 1 and becomes the second, and input 20 with slot 2 is left out.
TEST(Dbase, TheAuxiliaryIndexLinksOutputsAndInputsByTheirNumber)
{
    Dbase dbase;
    DbOutput output;
    output.m_wAuxIndex = 7;
    output.m_byType = 2;
    output.m_strOutputName = "Door";
    dbase.m_OutputAr.SetAt(5, DefinedCopy(output));
    DbInput input;
    input.m_wAuxIndex = 7;
    input.m_byOptoSlot = 1;
    dbase.m_InputAr.SetAt(9, DefinedCopy(input));
    input.m_byOptoSlot = 0;
    dbase.m_InputAr.SetAt(12, DefinedCopy(input));
    input.m_byOptoSlot = 2;
    dbase.m_InputAr.SetAt(20, DefinedCopy(input));
    dbase.RebuildAuxIOInfo();
    const AuxIOInfo& entry = dbase.m_AuxIOAr[7];
    EXPECT_TRUE(entry.m_bIsDefined);
    EXPECT_EQ(entry.m_nOutput, 5);
    EXPECT_EQ(entry.m_nInput1, 12);
    EXPECT_EQ(entry.m_nInput2, 9);
    for (std::uint32_t aux = 0; aux < 2048; ++aux) {
        const AuxIOInfo& other = dbase.m_AuxIOAr[aux];
        if (aux != 7) {
            EXPECT_FALSE(other.m_bIsDefined) << aux;
        }
        EXPECT_NE(other.m_nInput1, 20);
        EXPECT_NE(other.m_nInput2, 20);
    }
}

TEST(Dbase, OlderCurrentSchemasAreRepairedAfterReading)
{
    // Not handed to the reads, yet it collects their messages, so it must be constructed before
    // them and stay alive until the last one.
    RecordingPrompt prompt;
    Dbase dbase;
    dbase.m_CustomLabelAr[48].m_bUsed = 1;
    dbase.m_CustomLabelAr[51].m_bUsed = 1;
    dbase.m_SysFeature.m_nClockSource = 2;  // external
    dbase.m_CslsAr[0].m_bDateTimeSetup = true;
    DbChannel vexa = DefinedChannel(0);
    vexa.m_MainInterface.m_eSignalingMethod = DbChnInterface::kSignalingVexa;
    vexa.m_MainInterface.m_eNumOfWires = DbChnInterface::TwoWire;
    dbase.m_ChnsAr.SetAt(0, vexa);
    DbChannel standby = DefinedChannel(0);
    standby.m_eStandbyMode = 1;
    // Console 40 is outside the 36 a database holds.
    standby.m_Relays.m_byHostCslId = 40;
    dbase.m_ChnsAr.SetAt(1, standby);

    Dbase read = ReadDbase(7, StoreDbase(7, dbase));
    EXPECT_EQ(read.m_CustomLabelAr[48].m_bUsed, 0);
    EXPECT_EQ(read.m_CustomLabelAr[51].m_bUsed, 0);
    EXPECT_EQ(read.m_ChnsAr[0].m_MainInterface.m_eNumOfWires, DbChnInterface::FourWireFullDuplex);
    EXPECT_FALSE(read.m_CslsAr[0].m_bDateTimeSetup);
    EXPECT_EQ(read.m_ChnsAr[1].m_eStandbyMode, 0);
    // The whole list is compared: the standby reset is announced, while the repairs to the labels,
    // the wires and the date flag pass without a message.
    EXPECT_EQ(prompt.messages, (std::vector<std::string>{kMainStandbyRelaysResetText}));
    EXPECT_TRUE(read.m_bAccountsDropped);

    // A current image is read as it is.
    prompt.messages.clear();
    const Dbase current = ReadDbase(9, StoreDbase(9, read));
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_FALSE(current.m_bAccountsDropped);
}

TEST(Dbase, OnlyASchema5ReadClearsUnfitCrossBusyEntries)
{
    Dbase dbase;
    dbase.m_ChnsAr.SetAt(0, DefinedChannel(0));
    // An entry whose partner channel is not defined.
    dbase.m_RadXBusy.m_aEntries[0] = DbRadXEntry{0, 0, 9, 0};
    for (const std::uint32_t schema : {5u, 6u}) {
        SCOPED_TRACE(schema);
        // Made anew for each schema, so that messages of the schema 5 read cannot be taken for
        // those of schema 6.
        RecordingPrompt prompt;
        Dbase read = ReadDbase(schema, StoreDbase(schema, dbase));
        const bool cleared = read.m_RadXBusy.m_aEntries[0] != dbase.m_RadXBusy.m_aEntries[0];
        EXPECT_EQ(cleared, schema == 5);
        if (schema == 5) {
            // Ends the test when no prompt was shown, as front() of an empty vector is undefined.
            ASSERT_FALSE(prompt.timeouts.empty());
            EXPECT_EQ(prompt.messages.front(), kXBusyModifiedText);
            EXPECT_EQ(prompt.timeouts.front(), 5);
        } else {
            EXPECT_TRUE(prompt.messages.empty());
        }
    }
}

TEST(Dbase, ARefusedImageChangesNeitherTheDatabaseNorTheBuffer)
{
    Dbase dbase;
    Bytes image = StoreDbase(9, dbase);
    image[135] = 1;  // the system record's package: another installation's
    Buffer buffer;
    LoadImage(buffer, 9, image);
    // The image holds the default database and the target the rich one, so even a partly applied
    // read would show in the comparison.
    Dbase target = RichDbase();
    Dbase before = target;
    EXPECT_EQ(TypeThrown([&] { buffer.LoadDbase(target); }), DbaseException::INCOMPATIBLE_INSTALLATION);
    EXPECT_EQ(StoreDbase(9, target), StoreDbase(9, before));
    // The refusal comes from a value inside the image, yet afterwards the cursor has to stand at
    // the start again.
    EXPECT_EQ(buffer.CursorOffset(), 0u);
    EXPECT_EQ(buffer.Detach(), image);
}

}  // namespace

}  // namespace dbase_test
