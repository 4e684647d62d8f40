// The audio resource records: the speaker with its user table in the older list form and the
// current pointer table, the PA, fire amplifier and alert tone layouts of every schema, copies
// and comparison, and the live-update offsets checked against written tables.
#include "test_records.h"

#include "testing/log_capture.h"
#include "zorm/dbase/db_audio.h"
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace db_audio_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Records are written behind a lead of four bytes, which an older image's end pointer takes.
constexpr std::uint32_t kLead = 4;

// Everything the record writes in the schema (what it reaches through stored pointers too), from
// the record on; the record is written inline behind the lead.
template <class R>
Bytes Written(std::uint32_t schema, R record)
{
    TestRoot root(kLead + SizeIn(schema, record), [&](Buffer& buffer) {
        buffer.WriteDword(0);
        buffer.WriteObject(record);
    });
    std::int32_t length = 0;
    const Bytes image = StoredImage(schema, root, &length);
    // An older image ends with a closing byte of its own.
    const std::size_t end = static_cast<std::size_t>(length) - (schema <= 4 ? 1 : 0);
    return Slice(image, kLead, end - kLead);
}

// The bytes read back into `into` (they were written behind the lead); the record must move
// its image size.
template <class R>
R Read(std::uint32_t schema, const Bytes& bytes, R into = R())
{
    Buffer buffer;
    LoadImage(buffer, schema, Concat({Bytes(kLead, 0), bytes}));
    buffer.ReadDword();
    buffer.ReadObject(into);
    EXPECT_EQ(buffer.CursorOffset(), kLead + SizeIn(schema, into));
    return into;
}

DbSpkrUser User(std::uint8_t console, std::uint8_t position, std::uint8_t port)
{
    DbSpkrUser user;
    user.m_bIsDefined = true;
    user.m_byConsole = console;
    user.m_byPosition = position;
    user.m_byPort = port;
    return user;
}

// A speaker heard on the ZUR board of console 1 and on VIK 2, port 7, of console 3. Its table
// holds only those two users, as the conversion to an older schema leaves it.
DbSpeaker Lobby()
{
    DbSpeaker speaker;
    speaker.m_bIsDefined = true;
    speaker.m_strName = "Lobby";
    speaker.m_UserAr.Clear();
    speaker.m_UserAr.AppendDefaults(1, User(1, kZurPosition, 0));
    speaker.m_UserAr.AppendDefaults(1, User(3, 2, 7));
    return speaker;
}

// A speaker with `count` users, each defined.
DbSpeaker SpeakerWithUsers(std::uint32_t count)
{
    DbSpeaker speaker = Lobby();
    speaker.m_UserAr.Clear();
    for (std::uint32_t k = 0; k < count; ++k)
        speaker.m_UserAr.AppendDefaults(1, User(static_cast<std::uint8_t>(k), 1, static_cast<std::uint8_t>(k % 4)));
    return speaker;
}

DbFireAmp HallB()
{
    DbFireAmp amp;
    amp.m_bIsDefined = true;
    amp.m_strName = "Hall B";
    amp.m_byAccess = DbFireAmp::kAccessLocal;
    amp.m_byConsole = 2;
    amp.m_byPosition = 1;
    amp.m_byCircuit = 3;
    amp.m_cRxLevel = -6;
    amp.m_cTxLevel = 4;
    amp.m_cDetectThreshold = -25;
    amp.m_wHangover = 500;
    return amp;
}

DbPA Yard()
{
    DbPA pa;
    pa.m_bIsDefined = true;
    pa.m_strName = "Yard";
    pa.m_byAudioConsole = 4;
    pa.m_byAudioPosition = kZurPosition;
    pa.m_byAudioPort = 1;
    pa.m_bRelay = 1;
    pa.m_nRelayPeriphKind = 1;
    pa.m_byRelayPosition = 2;
    pa.m_byRelayPort = 6;
    pa.m_nRelayIdleState = DbPA::kRelayClosed;
    pa.m_cOutputLevel = -10;
    return pa;
}

TEST(DbSpeaker, OlderImagesListOnlyTheSpeakersUsers)
{
    // Name and stored pointer, the list of two pointers ended by 0, then the two 3-byte users.
    const std::uint32_t list = kLead + 12;
    const Bytes expected = Concat({Text("Lobby", 8), Pointer(list), Pointer(list + 12), Pointer(list + 15),
                                   {0, 0, 0, 0}, {0x01, 0x05, 0x00, 0x03, 0x02, 0x07}});
    ASSERT_EQ(expected.size(), 30u);
    for (std::uint32_t schema = 2; schema <= 4; ++schema) {
        SCOPED_TRACE(schema);
        const Bytes bytes = Written(schema, Lobby());
        EXPECT_EQ(bytes, expected);

        // The speaker read back is in use and has 36 users: the two of the list, in use, and
        // free ones after them.
        const DbSpeaker read = Read<DbSpeaker>(schema, bytes);
        EXPECT_TRUE(read.m_bIsDefined);
        EXPECT_EQ(read.m_strName, Lobby().m_strName);
        ASSERT_EQ(read.m_UserAr.GetNumOfObjs(), MAX_NUM_SPKR_USERS);
        EXPECT_EQ(read.m_UserAr.GetNumDefined(), 2u);
        EXPECT_EQ(read.m_UserAr[0], User(1, kZurPosition, 0));
        EXPECT_EQ(read.m_UserAr[1], User(3, 2, 7));
        for (std::uint32_t k = 2; k < MAX_NUM_SPKR_USERS; ++k)
            EXPECT_EQ(read.m_UserAr[k], DbSpkrUser());
    }
}

TEST(DbSpeaker, AnOlderListLongerThan36UsersIsRefused)
{
    struct Case {
        std::uint32_t users;
        std::int32_t thrown;
    };
    for (const Case c : {Case{1, -1}, Case{10, -1}, Case{36, -1}, Case{37, DbaseException::INVALID_DBASE_SIZE}}) {
        SCOPED_TRACE(c.users);
        const Bytes bytes = Written(3, SpeakerWithUsers(c.users));
        ASSERT_EQ(bytes.size(), 12 + 4 * (c.users + 1) + 3 * c.users);
        DbSpeaker read;
        Buffer buffer;
        LoadImage(buffer, 3, Concat({Bytes(kLead, 0), bytes}));
        buffer.ReadDword();
        EXPECT_EQ(TypeThrown([&] { buffer.ReadObject(read); }), c.thrown);
        EXPECT_EQ(read.m_UserAr.GetNumOfObjs(), MAX_NUM_SPKR_USERS);
        if (c.thrown >= 0) {
            // The user table is left as it was.
            EXPECT_EQ(read.m_UserAr, DbSpeaker().m_UserAr);
            continue;
        }
        EXPECT_EQ(read.m_UserAr.GetNumDefined(), c.users);
        EXPECT_EQ(read.m_UserAr[c.users - 1], SpeakerWithUsers(c.users).m_UserAr[c.users - 1]);
    }
}

TEST(DbSpeaker, CurrentImagesHoldAll36UsersBehindTheirPointers)
{
    DbSpeaker speaker;
    speaker.m_bIsDefined = true;
    speaker.m_strName = "Dispatch";
    speaker.m_UserAr.SetAt(0, User(0, kZurPosition, 1));
    speaker.m_UserAr.SetAt(35, User(35, 3, 2));
    for (std::uint32_t schema = 5; schema <= 9; ++schema) {
        SCOPED_TRACE(schema);
        const Bytes bytes = Written(schema, speaker);
        ASSERT_EQ(bytes.size(), 301u);
        const std::uint32_t table = kLead + 13;
        EXPECT_EQ(Slice(bytes, 0, 13), Concat({{1}, Text("Dispatch", 8), Pointer(table)}));
        const std::uint32_t users = table + 4 * MAX_NUM_SPKR_USERS;
        for (std::uint32_t k = 0; k < MAX_NUM_SPKR_USERS; ++k)
            EXPECT_EQ(Slice(bytes, 13 + 4 * k, 4), Pointer(users + 4 * k)) << k;
        EXPECT_EQ(Slice(bytes, 157, 8), Bytes({1, 0, 5, 1, 0, 255, 255, 255}));
        EXPECT_EQ(Slice(bytes, 297, 4), Bytes({1, 35, 3, 2}));

        // Read back into a speaker whose table held other entries and another count.
        DbSpeaker other = Lobby();
        const DbSpeaker read = Read(schema, bytes, other);
        EXPECT_EQ(read, speaker);
        EXPECT_EQ(read.m_UserAr.GetNumDefined(), 2u);
    }
}

TEST(DbFireAmp, TheRecordOfSchemas5To9AndNothingBefore)
{
    const Bytes hallB = Concat({{0x01}, Text("Hall B", 16), {0x01, 0x02, 0x01, 0x03, 0xFA, 0x04, 0xE7, 0x01, 0xF4}});
    const Bytes defaults =
        Concat({{0x00}, Bytes(16, ' '), {0x00, 0xFF, 0xFF, 0xFF, 0xF6, 0xF6, 0xEC, 0x07, 0xD0}});
    for (std::uint32_t schema = 5; schema <= 9; ++schema) {
        SCOPED_TRACE(schema);
        EXPECT_EQ(Written(schema, HallB()), hallB);
        EXPECT_EQ(Written(schema, DbFireAmp()), defaults);
        EXPECT_EQ(Read<DbFireAmp>(schema, hallB), HallB());
        EXPECT_EQ(Read<DbFireAmp>(schema, defaults), DbFireAmp());
        EXPECT_EQ(DbFireAmp::GetSchemaSize(schema), 26u);
    }
    for (std::uint32_t schema = 2; schema <= 4; ++schema) {
        SCOPED_TRACE(schema);
        EXPECT_EQ(DbFireAmp::GetSchemaSize(schema), 0u);
        EXPECT_EQ(Written(schema, HallB()), Bytes());
        // Nothing is read either: the record keeps what it held.
        EXPECT_EQ(Read(schema, {}, HallB()), HallB());
    }
}

TEST(DbPA, TheFlagFromSchema5OnAndADefinedPAReadFromAnOlderImage)
{
    const Bytes older = Concat({Text("Yard", 8), {0x04, 0x05, 0x01, 0x01, 0x01, 0x02, 0x06, 0x01, 0xF6}});
    ASSERT_EQ(older.size(), 17u);
    for (std::uint32_t schema = 2; schema <= 9; ++schema) {
        SCOPED_TRACE(schema);
        const Bytes bytes = Written(schema, Yard());
        EXPECT_EQ(bytes, schema <= 4 ? older : Concat({{1}, older}));
        EXPECT_EQ(DbPA::GetSchemaSize(schema), bytes.size());
        // A free PA read back takes every field; from an older image it is in use.
        const DbPA read = Read<DbPA>(schema, bytes);
        EXPECT_EQ(read, Yard());
        EXPECT_EQ(read.m_cOutputLevel, -10);
    }
    EXPECT_EQ(Written(9, DbPA()),
              Concat({{0}, Bytes(8, ' '), {0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}}));
    // A free PA stays free in a current image.
    EXPECT_FALSE(Read<DbPA>(9, Written(9, DbPA())).m_bIsDefined);
}

TEST(DbAlertTone, PhasesFromSchema5OnAnnotationAndAliasBefore)
{
    DbAlertTone tone;
    tone.m_strAlias = "Alert  1";
    Bytes phases;
    for (const int kind : {0, 2, 255, 255, 255, 255, 255, 255})
        phases.insert(phases.end(), {static_cast<std::uint8_t>(kind), 0x03, 0xEC, 0x00, 0xFA, 0x00, 0x00});
    const Bytes head = Concat({{5}, Text("Alert  1", 12)});
    const Bytes current = Concat({head, phases, {1}});
    ASSERT_EQ(current.size(), 70u);
    for (std::uint32_t schema = 5; schema <= 9; ++schema) {
        SCOPED_TRACE(schema);
        EXPECT_EQ(Written(schema, tone), current);
        EXPECT_EQ(DbAlertTone::GetSchemaSize(schema), 70u);
    }

    DbAlertTone chime;
    chime.m_byVoiceAnnotation = 60;
    chime.m_strAlias = "Chime";
    chime.m_aPhases[0] = {DbAlertTone::Phase::kTone, 3400, 10000, -33};
    chime.m_aPhases[1] = {DbAlertTone::Phase::kDelay, 200, 0, 12};
    chime.m_aPhases[2] = {DbAlertTone::Phase::kEnd, 1004, 250, 0};
    chime.m_byTonePhases = 2;
    const Bytes chimeBytes = Written(9, chime);
    EXPECT_EQ(Slice(chimeBytes, 13, 14), Bytes({0x00, 0x0D, 0x48, 0x27, 0x10, 0xFF, 0xDF, 0x01, 0x00, 0xC8, 0x00,
                                                0x00, 0x00, 0x0C}));
    EXPECT_EQ(Read<DbAlertTone>(9, chimeBytes), chime);

    // Older images hold the annotation and the alias; a read leaves the phases as they were.
    for (std::uint32_t schema = 2; schema <= 4; ++schema) {
        SCOPED_TRACE(schema);
        const Bytes bytes = Written(schema, chime);
        EXPECT_EQ(bytes, Concat({{60}, Text("Chime", 12)}));
        EXPECT_EQ(DbAlertTone::GetSchemaSize(schema), 13u);
        DbAlertTone read = Read<DbAlertTone>(schema, bytes, tone);
        EXPECT_EQ(read.m_byVoiceAnnotation, 60);
        EXPECT_EQ(read.m_strAlias, chime.m_strAlias);
        EXPECT_EQ(read.m_aPhases, tone.m_aPhases);
        EXPECT_EQ(read.m_byTonePhases, 1);
    }
}

TEST(AudioRecords, DefaultsCopiesAndComparison)
{
    // SetDefaults frees the slot; the speaker gets 36 free users again, the alert tone keeps its
    // alias.
    DbSpeaker speaker = Lobby();
    speaker.SetDefaults();
    EXPECT_EQ(speaker, DbSpeaker());
    EXPECT_EQ(speaker.m_UserAr.GetNumOfObjs(), MAX_NUM_SPKR_USERS);
    DbAlertTone tone;
    tone.m_strAlias = "Alert  3";
    tone.m_byVoiceAnnotation = 9;
    tone.m_aPhases[4].m_wFrequency = 700;
    tone.SetDefaults();
    EXPECT_EQ(tone.m_strAlias.GetCString(), "Alert  3    ");
    tone.m_strAlias = "";
    EXPECT_EQ(tone, DbAlertTone());
    DbPA pa = Yard();
    pa.SetDefaults();
    EXPECT_EQ(pa, DbPA());
    DbFireAmp amp = HallB();
    amp.SetDefaults();
    EXPECT_EQ(amp, DbFireAmp());
    EXPECT_TRUE(DbPA().UsingIsDefinedField() && DbSpeaker().UsingIsDefinedField() &&
                DbSpkrUser().UsingIsDefinedField() && DbFireAmp().UsingIsDefinedField());
    EXPECT_FALSE(DbAlertTone().UsingIsDefinedField());

    ExpectEveryFieldCounts<DbPA>({
        [](DbPA& r) { r.m_bIsDefined = true; },
        [](DbPA& r) { r.m_strName = "A"; },
        [](DbPA& r) { r.m_byAudioConsole = 1; },
        [](DbPA& r) { r.m_byAudioPosition = 1; },
        [](DbPA& r) { r.m_byAudioPort = 1; },
        [](DbPA& r) { r.m_bRelay = 1; },
        [](DbPA& r) { r.m_nRelayPeriphKind = 2; },
        [](DbPA& r) { r.m_byRelayPosition = 1; },
        [](DbPA& r) { r.m_byRelayPort = 1; },
        [](DbPA& r) { r.m_nRelayIdleState = 1; },
        [](DbPA& r) { r.m_cOutputLevel = -1; },
    });
    ExpectEveryFieldCounts<DbSpkrUser>({
        [](DbSpkrUser& r) { r.m_bIsDefined = true; },
        [](DbSpkrUser& r) { r.m_byConsole = 0; },
        [](DbSpkrUser& r) { r.m_byPosition = 0; },
        [](DbSpkrUser& r) { r.m_byPort = 0; },
    });
    ExpectEveryFieldCounts<DbSpeaker>({
        [](DbSpeaker& r) { r.m_bIsDefined = true; },
        [](DbSpeaker& r) { r.m_strName = "A"; },
        [](DbSpeaker& r) { r.m_UserAr.SetAt(20, User(1, 1, 1)); },
        [](DbSpeaker& r) { r.m_UserAr.AppendDefaults(1, DbSpkrUser()); },
    });
    ExpectEveryFieldCounts<DbFireAmp>({
        [](DbFireAmp& r) { r.m_bIsDefined = true; },
        [](DbFireAmp& r) { r.m_strName = "A"; },
        [](DbFireAmp& r) { r.m_byAccess = 1; },
        [](DbFireAmp& r) { r.m_byConsole = 1; },
        [](DbFireAmp& r) { r.m_byPosition = 1; },
        [](DbFireAmp& r) { r.m_byCircuit = 1; },
        [](DbFireAmp& r) { r.m_cRxLevel = 0; },
        [](DbFireAmp& r) { r.m_cTxLevel = 0; },
        [](DbFireAmp& r) { r.m_cDetectThreshold = -5; },
        [](DbFireAmp& r) { r.m_wHangover = 250; },
    });
    ExpectEveryFieldCounts<DbAlertTone>({
        [](DbAlertTone& r) { r.m_bIsDefined = false; },
        [](DbAlertTone& r) { r.m_byVoiceAnnotation = 0; },
        [](DbAlertTone& r) { r.m_strAlias = "A"; },
        [](DbAlertTone& r) { r.m_aPhases[7].m_byKind = DbAlertTone::Phase::kEnd; },
        [](DbAlertTone& r) { r.m_aPhases[7].m_wFrequency = 200; },
        [](DbAlertTone& r) { r.m_aPhases[7].m_wDuration = 0; },
        [](DbAlertTone& r) { r.m_aPhases[7].m_sGain = -1; },
        [](DbAlertTone& r) { r.m_byTonePhases = 2; },
    });
}

TEST(AudioRecords, SchemasWithoutALayoutMoveNothing)
{
    for (std::uint32_t schema : {0u, 1u, 10u}) {
        SCOPED_TRACE(schema);
        // A buffer without an image: any byte moved would throw.
        Buffer buffer;
        buffer.SetDbSchema(schema);
        DbPA pa = Yard();
        DbSpeaker speaker = Lobby();
        DbSpkrUser user = User(1, 2, 3);
        DbFireAmp amp = HallB();
        DbAlertTone tone;
        DbObject* const records[] = {&pa, &speaker, &user, &amp, &tone};
        for (DbObject* record : records) {
            EXPECT_EQ(record->GetImageSize(buffer), 0u);
            EXPECT_EQ(TypeThrown([&] { record->Serialize(buffer); }), -1);
        }
        EXPECT_EQ(speaker, Lobby());
        EXPECT_EQ(DbPA::GetSchemaSize(schema), 0u);
        EXPECT_EQ(DbAlertTone::GetSchemaSize(schema), 0u);
        EXPECT_EQ(DbSpeaker::GetSchemaSize(schema), 0u);
        EXPECT_EQ(DbSpkrUser::GetSchemaSize(schema), 0u);
        EXPECT_EQ(DbPA::GetSchemaOffset(schema, 0), 0u);
        EXPECT_EQ(DbSpeaker::GetSchemaOffset(schema, 0), 0u);
        EXPECT_EQ(DbAlertTone::GetSchemaOffset(schema, 0), 0u);
        EXPECT_EQ(DbFireAmp::GetSchemaOffset(schema, 0), 0u);
    }
}

TEST(AudioRecords, OffsetsOfEveryFixedLayout)
{
    struct Case {
        std::uint32_t schema;
        int n;
        std::uint32_t pa, speaker, tone, amp;
    };
    const Case cases[] = {
        {2, 0, 0, 0, 0, 0},
        {4, 1, 0, 0, 0, 0},
        {5, 0, 418083, 328785, 452800, 471128},
        {6, 2, 418247, 329515, 453068, 471308},
        {7, 3, 418901, 330452, 453774, 471970},
        {8, 1, 419121, 330106, 452290, 470574},
        {9, 0, 419319, 330021, 432436, 450764},
        {9, 3, 419373, 330924, 432646, 450842},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.schema << " " << c.n);
        EXPECT_EQ(DbPA::GetSchemaOffset(c.schema, c.n), c.pa);
        EXPECT_EQ(DbSpeaker::GetSchemaOffset(c.schema, c.n), c.speaker);
        EXPECT_EQ(DbAlertTone::GetSchemaOffset(c.schema, c.n), c.tone);
        EXPECT_EQ(DbFireAmp::GetSchemaOffset(c.schema, c.n), c.amp);
    }
    EXPECT_EQ(DbSpeaker::GetSchemaOffset(9, 5), 331526u);
    EXPECT_EQ(DbAlertTone::GetSchemaOffset(9, 7), 432926u);
    EXPECT_EQ(DbFireAmp::GetSchemaOffset(9, 127), 454066u);

    // An entry out of range is logged and answers 0.
    test_util::LogCapture log;
    EXPECT_EQ(DbPA::GetSchemaOffset(9, 4), 0u);
    EXPECT_EQ(DbSpeaker::GetSchemaOffset(9, 6), 0u);
    EXPECT_EQ(DbAlertTone::GetSchemaOffset(6, 8), 0u);
    EXPECT_EQ(DbFireAmp::GetSchemaOffset(9, 128), 0u);
    EXPECT_EQ(DbFireAmp::GetSchemaOffset(9, -1), 0u);
    EXPECT_EQ(log.texts().size(), 5u);
}

// The tables written where the image holds them: each entry must lie where its offset says, and
// each table must meet the blocks around it.
TEST(AudioRecords, OffsetsNameWhereTheImageHoldsEachEntry)
{
    for (std::uint32_t schema = 5; schema <= 9; ++schema) {
        SCOPED_TRACE(schema);
        const auto name = [](const char* kind, std::uint32_t n) { return kind + std::to_string(n); };

        // The speakers lie behind their pointer table; the lines' pointer table and the 72
        // lines of 17 bytes lie between them and the console cross-mute matrix.
        DbRArray<DbSpeaker> speakers;
        speakers.SetNumOfObjs(MAX_NUM_SPEAKERS);
        for (std::uint32_t n = 0; n < MAX_NUM_SPEAKERS; ++n) {
            speakers[n].m_strName = name("S", n);
            speakers[n].m_UserAr.SetAt(35, User(static_cast<std::uint8_t>(n), 1, 1));
        }
        const std::uint32_t speakerTable = DbSpeaker::GetSchemaOffset(schema, 0) - 4 * MAX_NUM_SPEAKERS;
        TestRoot speakerRoot(speakerTable, [&](Buffer& buffer) { buffer.WriteTable(speakers); });
        std::int32_t length = 0;
        Bytes image = StoredImage(schema, speakerRoot, &length);
        for (std::uint32_t n = 0; n < MAX_NUM_SPEAKERS; ++n) {
            const std::uint32_t at = DbSpeaker::GetSchemaOffset(schema, static_cast<int>(n));
            EXPECT_EQ(Slice(image, speakerTable + 4 * n, 4), Pointer(at)) << n;
            EXPECT_EQ(Slice(image, at + 1, 8), Text(name("S", n), 8)) << n;
            EXPECT_EQ(image[at + 13 + 144 + 4 * 35 + 1], n) << n;
        }
        EXPECT_EQ(static_cast<std::uint32_t>(length) + 4 * 72 + 72 * 17, DbCslXMute::GetSchemaOffset(schema));

        // The PAs, and the clock record right behind them.
        DbRArray<DbPA> pas;
        pas.SetNumOfObjs(MAX_NUM_PA);
        for (std::uint32_t n = 0; n < MAX_NUM_PA; ++n)
            pas[n].m_strName = name("P", n);
        DbClockSync clock;
        clock.m_byHostCsl = 7;
        const std::uint32_t paTable = DbPA::GetSchemaOffset(schema, 0) - 4 * MAX_NUM_PA;
        TestRoot paRoot(paTable, [&](Buffer& buffer) {
            buffer.WriteTable(pas);
            buffer.WriteObjectPtr(clock);
        });
        image = StoredImage(schema, paRoot);
        for (std::uint32_t n = 0; n < MAX_NUM_PA; ++n) {
            const std::uint32_t at = DbPA::GetSchemaOffset(schema, static_cast<int>(n));
            EXPECT_EQ(Slice(image, paTable + 4 * n, 4), Pointer(at)) << n;
            EXPECT_EQ(Slice(image, at + 1, 8), Text(name("P", n), 8)) << n;
        }
        EXPECT_EQ(image[clock.GetImageOffset(schema, 0) + 2], 7);

        // The alert tones follow the custom labels, which follow the call event logging record.
        DbRArray<DbCustomLabel> labels;
        labels.SetNumOfObjs(MAX_NUM_CUSTOM_LABELS);
        DbEArray<DbAlertTone> tones;
        tones.SetNumOfObjs(MAX_NUM_ALERT_TONES);
        for (std::uint32_t n = 0; n < MAX_NUM_ALERT_TONES; ++n)
            tones[n].m_strAlias = name("T", n);
        const std::uint32_t labelTable = DbStatistic::GetSchemaOffset(schema) + DbStatistic::GetSchemaSize(schema);
        TestRoot toneRoot(labelTable, [&](Buffer& buffer) {
            buffer.WriteTable(labels);
            buffer.WriteTable(tones);
        });
        image = StoredImage(schema, toneRoot);
        EXPECT_EQ(Slice(image, 4, 4), Pointer(DbAlertTone::GetSchemaOffset(schema, 0)));
        for (std::uint32_t n = 0; n < MAX_NUM_ALERT_TONES; ++n)
            EXPECT_EQ(Slice(image, DbAlertTone::GetSchemaOffset(schema, static_cast<int>(n)) + 1, 12),
                      Text(name("T", n), 12))
                << n;

        // The fire amplifiers end the image.
        DbEArray<DbFireAmp> amps;
        amps.SetNumOfObjs(MAX_NUM_FIRE_AMPS);
        for (std::uint32_t n = 0; n < MAX_NUM_FIRE_AMPS; ++n)
            amps[n].m_strName = name("F", n);
        TestRoot ampRoot(DbFireAmp::GetSchemaOffset(schema, 0), [&](Buffer& buffer) { buffer.WriteTable(amps); });
        image = StoredImage(schema, ampRoot, &length);
        EXPECT_EQ(static_cast<std::uint32_t>(length), Buffer::ImageSizeOf(schema));
        for (std::uint32_t n = 0; n < MAX_NUM_FIRE_AMPS; ++n)
            EXPECT_EQ(Slice(image, DbFireAmp::GetSchemaOffset(schema, static_cast<int>(n)) + 1, 16),
                      Text(name("F", n), 16))
                << n;
    }
}

}  // namespace

}  // namespace db_audio_test
