// Converting the database into the form of an older schema: what each schema refuses (with its
// code, the list the user is shown and the database left alone), and the compaction and
// renumbering of a conversion into the list layout.
#include "dbase_fixture.h"
#include "test_records.h"

#include "testing/log_capture.h"
#include "zorm/dbase/schema_conversion.h"

#include <gtest/gtest.h>

#include <functional>

namespace schema_conversion_test {

namespace {

// One change to a new database, the schemas that must refuse it and what the user and the log then
// get.
struct RefusalCase {
    const char* what;
    std::function<void(Dbase&)> setUp;
    // Each schema here is tried twice, once with a prompt and once as a silent comparison.
    std::vector<std::uint32_t> refusedBy;
    int code;
    const char* text;
    // A schema that must accept the same change, or 0 where there is none to try.
    std::uint32_t convertsTo;
    const char* logged;  // the refused areas as the error log's record names them
};

std::vector<RefusalCase> RefusalCases()
{
    return {
        {"a used label numbered 100 and a line pool",
         [](Dbase& db) {
             // Two areas are touched at once, so the texts must list both while Sanitize still
             // returns a single code, 24.
             db.m_CustomLabelAr[100].m_bUsed = 1;
             db.m_LinePoolAr.SetAt(3, DefinedCopy(DbLinePool()));
         },
         {4},
         24,
         "- Custom Label database\n- Line Pool database\n",
         5,
         "incompatible: Custom Label database, Line Pool database"},
        {"a Vexa VIK",
         [](Dbase& db) {
             // Changed in place, since the console of a new database already has its peripheral
             // entries; the channel cases put a whole channel into slot 4 instead.
             DbPeripheral& vik = db.m_CslsAr[0].m_PeripheralAr[1];
             vik.m_nType = DbPeripheral::kTypeVik;
             vik.m_nModel = DbPeripheral::kModelVexa;
         },
         {5, 6},
         4,
         "- Peripheral configuration\n",
         7,
         "incompatible: Peripheral configuration"},
        {"a private ID load",
         [](Dbase& db) {
             DbChannel channel = DefinedChannel(0);
             channel.m_MainInterface.m_byPrivateIdLoad = 1;
             db.m_ChnsAr.SetAt(4, channel);
         },
         {7},
         8,
         "- Channel database\n",
         8,
         "incompatible: Channel database"},
        {"a monitor on the alternate interface",
         [](Dbase& db) {
             // Schema 8 is the newest with a converter, so this case has no later schema to
             // convert to and leaves convertsTo at 0.
             DbChannel channel = DefinedChannel(2);
             channel.m_AltInterface.m_nMonitor = 1;
             db.m_ChnsAr.SetAt(4, channel);
         },
         {8},
         8,
         "- Channel database\n",
         0,
         "incompatible: Channel database"},
    };
}

TEST(SchemaConversion, RefusalsListTheAreasAndLeaveTheDatabase)
{
    for (const RefusalCase& c : RefusalCases()) {
        for (const std::uint32_t schema : c.refusedBy) {
            for (const bool comparing : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + ", schema " + std::to_string(schema) +
                             (comparing ? ", comparing" : ""));
                // A new prompt for each run, so that the message count starts from zero.
                RecordingPrompt prompt;
                prompt.comparing = comparing;
                Dbase db;
                c.setUp(db);
                // The database is compared through its schema 9 image, taken before the conversion
                // and again after it.
                const std::vector<std::uint8_t> before = StoreDbase(9, db);
                ConversionState maps;
                const test_util::LogCapture log;
                // Sanitize returns the code of the refusal, or 0 when the database was converted.
                EXPECT_EQ(MakeSchemaConverter(schema, maps)->Sanitize(db), c.code);
                EXPECT_EQ(StoreDbase(9, db), before);
                // A comparison gives the same code and leaves the database alike, but must show no
                // box and write no log record.
                if (comparing) {
                    EXPECT_TRUE(prompt.messages.empty());
                    EXPECT_TRUE(log.texts().empty()) << "a comparison refuses silently";
                    continue;
                }
                // The box and its one record with the refused areas.
                EXPECT_EQ(log.texts(), std::vector<std::string>{
                                           "The database is not converted to the older schema; " +
                                           std::string(c.logged)});
                ASSERT_EQ(prompt.messages.size(), 1u);
                EXPECT_EQ(prompt.messages[0], std::string(kSanitizeRefusedText) + c.text);
                EXPECT_EQ(prompt.types[0], 0x130u);
                EXPECT_EQ(prompt.timeouts[0], 0);
            }
        }
        // The change is made to a new database here, so the acceptance does not depend on the
        // refused runs before it.
        if (c.convertsTo != 0) {
            SCOPED_TRACE(std::string(c.what) + " converts to " + std::to_string(c.convertsTo));
            RecordingPrompt prompt;
            Dbase db;
            c.setUp(db);
            ConversionState maps;
            EXPECT_EQ(MakeSchemaConverter(c.convertsTo, maps)->Sanitize(db), 0);
            EXPECT_TRUE(prompt.messages.empty());
        }
    }
}

TEST(SchemaConversion, ConvertersExistForSchemasTwoToEight)
{
    ConversionState maps;
    // Both sides of the range are tried: schemas 0 and 1 lie below it, 9 and 10 above. The caller
    // gets null for them, so the result needs a check before use.
    for (std::uint32_t schema : {0u, 1u, 9u, 10u})
        EXPECT_EQ(MakeSchemaConverter(schema, maps), nullptr) << schema;
    // Schema 2's own rule over those of 3 and newer: a second-generation VIK.
    for (std::uint32_t schema = 2; schema <= 8; ++schema) {
        SCOPED_TRACE(schema);
        RecordingPrompt prompt;
        Dbase db;
        // Both models are set to none, which leaves the second generation as the only thing a
        // schema could object to.
        DbPeripheral& vik = db.m_CslsAr[0].m_PeripheralAr[0];
        vik.m_nType = DbPeripheral::kTypeVik;
        vik.m_bGen2 = 1;
        vik.m_nModel = DbPeripheral::kModelNone;
        vik.m_nDualModel = DbPeripheral::kModelNone;
        auto converter = MakeSchemaConverter(schema, maps);
        ASSERT_NE(converter, nullptr);
        // 4 is the code that the peripheral case above gets too; schemas 3 to 8 take the same
        // database without complaint.
        EXPECT_EQ(converter->Sanitize(db), schema == 2 ? 4 : 0);
    }
}

// The convertible database, with console 5's pager steered to channel 20, which refers to
// channel 10, an output that is not defined and a speaker past the map.
Dbase ListLayoutSource()
{
    Dbase db = ConvertibleDbase();
    db.m_CslsAr[5].m_ExtPager.m_bChnSteering = true;
    // Channel 20 will be second in the compacted list, so this reference has to become 1.
    db.m_CslsAr[5].m_ExtPager.m_byChannel = 20;
    DbChannel other = DefinedChannel(0);
    other.m_MainInterface.m_byConsole = 5;
    // Channel 10 is kept and moves to place 0, so this number has to change as well.
    other.m_byTxIndirectChn = 10;
    // One channel that is kept, one that does not exist and one empty entry: after the conversion
    // they must read 0, 255 and 255.
    other.m_abyIndirectTxChn = {10, 30, DbChannel::kNoChannel};
    // Both flags are set although output 5 is not defined, so the conversion has to clear them
    // along with the index.
    other.m_bAuxIO2Used = 1;
    other.m_bAuxIO2Typed = 1;
    other.m_wAuxIO2Index = 5;
    // The field holds the speaker number plus one, so 7 means speaker 6, which is past the map.
    other.m_byUnselectSpeaker = 7;
    db.m_ChnsAr.SetAt(20, other);
    return db;
}

TEST(SchemaConversion, ListLayoutCompactsTablesAndRenumbersReferences)
{
    RecordingPrompt prompt;
    Dbase db = ListLayoutSource();
    ConversionState maps;
    ASSERT_EQ(MakeSchemaConverter(4, maps)->Sanitize(db), 0);
    EXPECT_TRUE(prompt.messages.empty());

    // Consoles 2 and 5 move to places 0 and 1 in the order of their numbers, and the maps keep the
    // way back.
    ASSERT_EQ(db.m_CslsAr.GetNumOfObjs(), 2u);
    EXPECT_EQ(db.m_CslsAr[0].m_strName.GetCString(), "North   ");
    EXPECT_EQ(db.m_CslsAr[1].m_strName.GetCString(), "South   ");
    EXPECT_EQ(db.m_CslsAr[0].m_OprModuleAr.GetNumOfObjs(), DbConsole::kNumOlderOprModules);
    EXPECT_EQ(maps.GetConsoleNumber(0), 2);
    EXPECT_EQ(maps.GetConsoleNumber(1), 5);
    // A place behind the end of the list answers -1.
    EXPECT_EQ(maps.GetConsoleNumber(2), -1);

    ASSERT_EQ(db.m_TonePlanAr.GetNumOfObjs(), 2u);
    EXPECT_EQ(db.m_TonePlanAr.GetNumDefined(), 2u);
    // The two maps run in opposite directions: this one leads from place 1 to number 6, while
    // tonePlanReferences leads from number 6 to place 1.
    EXPECT_EQ(maps.GetTonePlanNumber(1), 6);
    EXPECT_EQ(maps.tonePlanReferences.Get(6), 1);
    ASSERT_EQ(db.m_DCPlanAr.GetNumOfObjs(), 2u);
    EXPECT_EQ(maps.GetDCPlanNumber(1), 3);
    EXPECT_EQ(maps.dcPlanReferences.Get(3), 1);

    ASSERT_EQ(db.m_OutputAr.GetNumOfObjs(), 2u);
    // The outputs name places among the compacted auxiliary entries: the first output has the
    // later entry, so the two lists are numbered independently of each other.
    EXPECT_EQ(db.m_OutputAr[0].m_wAuxIndex, 1);  // 40
    EXPECT_EQ(db.m_OutputAr[1].m_wAuxIndex, 0);  // 12
    EXPECT_EQ(maps.outputs.Get(9), 1);
    EXPECT_EQ(db.m_InputAr.GetNumOfObjs(), 0u);

    ASSERT_EQ(db.m_ChnsAr.GetNumOfObjs(), 2u);
    EXPECT_EQ(maps.channels.Get(10), 0);
    EXPECT_EQ(maps.channels.Get(20), 1);
    const DbChannel& tac = db.m_ChnsAr[0];
    EXPECT_EQ(tac.m_strName.GetCString(), "Tac 1           ");
    EXPECT_EQ(tac.m_MainInterface.m_byTonePlan, 1);
    EXPECT_EQ(tac.m_MainInterface.m_byDCPlan, 1);
    // Place 1 is where output 9 went. The reference is kept, and so its used flag stays set.
    EXPECT_EQ(tac.m_wAuxIO1Index, 1);
    EXPECT_EQ(tac.m_bAuxIO1Used, 1);

    const DbChannel& other = db.m_ChnsAr[1];
    EXPECT_EQ(other.m_byTxIndirectChn, 0);
    EXPECT_EQ(other.m_abyIndirectTxChn[0], 0);
    EXPECT_EQ(other.m_abyIndirectTxChn[1], 255);  // channel 30 was not kept
    EXPECT_EQ(other.m_abyIndirectTxChn[2], 255);
    // Index and flags are cleared together; a flag left behind would claim an output that the list
    // does not hold.
    EXPECT_EQ(other.m_wAuxIO2Index, DbChannel::kNoAuxIO);
    EXPECT_EQ(other.m_bAuxIO2Used, 0);
    EXPECT_EQ(other.m_bAuxIO2Typed, 0);
    EXPECT_EQ(other.m_byUnselectSpeaker, 0);
    // The pager of console 5, now at place 1, follows its channel from 20 to 1.
    EXPECT_EQ(db.m_CslsAr[1].m_ExtPager.m_byChannel, 1);
    EXPECT_EQ(db.m_AlertToneAr.GetNumOfObjs(), 3u);
}

// A channel's unselect speaker in the list layout: the speaker's place in the compacted list
// plus one, or none (0) for every speaker the list does not hold, never a number past the list.
TEST(SchemaConversion, ListLayoutUnselectSpeakerNamesAListedSpeakerOrNone)
{
    struct Case {
        const char* what;
        // For example 4 names speaker 3, which is at place 0 of the list and is therefore written
        // as 1.
        std::uint8_t unselect;  // speaker number + 1, 0 for none
        std::uint8_t written;
    };
    // The convertible database holds speaker 3 only, first in the list.
    const Case cases[] = {
        {"no speaker", 0, 0},
        {"speaker 3, the only one defined", 4, 1},
        {"speaker 1, not defined", 2, 0},
        {"speaker 5, not defined", 6, 0},
        {"a number past the map", 7, 0},
        {"the largest number", 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingPrompt prompt;
        Dbase db = ConvertibleDbase(true);
        // Channel 10 is the only channel of this source, so its result is found at place 0.
        db.m_ChnsAr[10].m_byUnselectSpeaker = c.unselect;
        ConversionState maps;
        ASSERT_EQ(MakeSchemaConverter(4, maps)->Sanitize(db), 0);
        ASSERT_EQ(db.m_ChnsAr.GetNumOfObjs(), 1u);
        // Without a lookup in the list a value such as 255 would go through unchanged and name a
        // speaker that is not there.
        EXPECT_EQ(db.m_ChnsAr[0].m_byUnselectSpeaker, c.written);
    }
}

TEST(SchemaConversion, ListLayoutRefusesWhatItCannotNumber)
{
    // Each case starts from a new database, so the one change it makes is what gets refused.
    struct Case {
        const char* what;
        std::function<void(Dbase&)> setUp;
        int code;
    };
    // The two RemoveAt cases take away entry 0 and expect the refusal for an empty list, so a new
    // database has just that one console and that one tone plan defined.
    const Case cases[] = {
        {"no console", [](Dbase& db) { db.m_CslsAr.RemoveAt(0); }, 3},
        {"an audio box relay on selected activity",
         [](Dbase& db) { db.m_CslsAr[0].m_YEM.m_RelayAr[2].m_nFunction = DbYEMRelay::kFunctionSelectedActivity; }, 5},
        {"an output on no console",
         [](Dbase& db) {
             // The output is defined and has an auxiliary index, but nothing gives it a console.
             DbOutput output = DefinedCopy(DbOutput());
             output.m_wAuxIndex = 0;
             db.m_OutputAr.SetAt(0, output);
         },
         7},
        {"no tone plan", [](Dbase& db) { db.m_TonePlanAr.RemoveAt(0); }, 14},
        {"a radio cross-mute entry", [](Dbase& db) { db.m_RadXMute.m_aEntries[7] = DbRadXEntry{0, 0, 1, 0}; }, 12},
        {"a speaker with 35 users",
         [](Dbase& db) {
             DbSpeaker speaker = DefinedCopy(DbSpeaker());
             // All 35 users sit on console 0, which exists, so it is their count that is refused
             // and not the console they name.
             for (std::uint32_t n = 0; n < 35; ++n) {
                 speaker.m_UserAr[n].m_bIsDefined = true;
                 speaker.m_UserAr[n].m_byConsole = 0;
             }
             db.m_SpeakerAr.SetAt(1, speaker);
         },
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingPrompt prompt;
        Dbase db;
        c.setUp(db);
        ConversionState maps;
        EXPECT_EQ(MakeSchemaConverter(4, maps)->Sanitize(db), c.code);
        ASSERT_EQ(prompt.messages.size(), 1u);
        // The text is looked up by code here, which works because each case is refused for a
        // single area.
        EXPECT_EQ(prompt.messages[0], std::string(kSanitizeRefusedText) + SanitizeText(c.code));
        // A refused console list leaves no console numbering behind.
        if (c.code == 5) {
            // This is the same answer as for a place behind the list, so a caller cannot take the
            // refused numbering for a valid one.
            EXPECT_EQ(maps.GetConsoleNumber(0), -1);
        }
    }
}

TEST(SchemaConversion, RemoveAtMovesLaterEntriesDown)
{
    DbRArray<DbOutput> table;
    // Slot 0 stays undefined, which shows below that entries before the removed one are not moved.
    table.SetNumOfObjs(4);
    for (std::uint32_t n : {1u, 2u, 3u}) {
        DbOutput output = DefinedCopy(DbOutput());
        // Each entry carries its first slot number, so a move can be read from the value.
        output.m_wAuxIndex = static_cast<std::uint16_t>(n);
        table.SetAt(n, output);
    }
    RemoveAt(1, table);
    // The table itself gets shorter, from 4 to 3; the freed slot is not kept as an undefined entry
    // at the end.
    ASSERT_EQ(table.GetNumOfObjs(), 3u);
    EXPECT_EQ(table.GetNumDefined(), 2u);
    EXPECT_FALSE(table[0].m_bIsDefined);
    // Entry 1 was removed, so the one from slot 2 is now in slot 1 and the one from slot 3 in slot
    // 2.
    EXPECT_EQ(table[1].m_wAuxIndex, 2);
    EXPECT_EQ(table[2].m_wAuxIndex, 3);
    // The table has 3 entries left, so index 3 is just past its end and the call changes nothing.
    RemoveAt(3, table);
    EXPECT_EQ(table.GetNumOfObjs(), 3u);

    DbEArray<DbOprModule> modules;
    modules.SetNumOfObjs(8);
    // The mark is on the last of the 8 modules, the first that would be lost if growing dropped an
    // entry.
    modules[7].m_bUsed = 1;
    ResizeOprModules(modules, 32);
    ASSERT_EQ(modules.GetNumOfObjs(), 32u);
    EXPECT_EQ(modules[7].m_bUsed, 1);
    // Shrinking cuts from the end, down to places 0 to 6, so the module marked at place 7 is gone.
    ResizeOprModules(modules, 7);
    EXPECT_EQ(modules.GetNumOfObjs(), 7u);
}

}  // namespace

}  // namespace schema_conversion_test
