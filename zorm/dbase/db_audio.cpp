#include "zorm/dbase/db_audio.h"
#include "zorm/dbase/schema_fields.h"

#include "support/syserrx.h"
#include "zorm/dbase/buffer.h"
#include "zorm/dbase/db_system.h"

namespace {

// Where the first speaker lies in an image of schema 9.
constexpr std::uint32_t kSchema9FirstSpeakerOffset = 330021;

// The defined flag of an entry: stored from schema 5 on; an entry read from an older image is in
// use.
void SerializeDefined(Buffer& buffer, DbObject& entry)
{
    if (!IsOlder(buffer.GetDbSchema()))
        SerializeBytes(buffer, entry.m_bIsDefined);
    else if (!buffer.IsStoring())
        entry.m_bIsDefined = true;
}

// Entry n of a table of `count` entries of `size` bytes that starts at `first`; 0 for a schema
// without fixed offsets and, logged, for an entry out of range.
std::uint32_t EntryOffset(int n, std::uint32_t count, std::uint32_t schema, std::uint32_t first, std::uint32_t size)
{
    if (!HasFixedLayout(schema))
        return 0;
    if (!SYSERR_CHECK(n >= 0 && static_cast<std::uint32_t>(n) < count))
        return 0;
    return first + size * static_cast<std::uint32_t>(n);
}

// The clock record's place in an image of the schema; the speakers and the PAs lie a fixed
// distance in front of it in every fixed layout.
std::uint32_t ClockOffset(std::uint32_t schema)
{
    return DbClockSync().GetImageOffset(schema, 0);
}

}  // namespace

// DbPA -----------------------------------------------------------------------------------------

DbPA::DbPA() : m_strName(kNameWidth)
{
    DbPA::SetDefaults();
}

void DbPA::SetDefaults()
{
    m_bIsDefined = false;
    m_strName = "";
    m_byAudioConsole = 255;
    m_byAudioPosition = 255;
    m_byAudioPort = 0;
    m_bRelay = 0;
    m_nRelayPeriphKind = 0;
    m_byRelayPosition = 255;
    m_byRelayPort = 0;
    m_nRelayIdleState = kRelayOpen;
    m_cOutputLevel = 0;
}

std::uint32_t DbPA::GetSchemaSize(std::uint32_t schema)
{
    if (!HasLayout(schema))
        return 0;
    return IsOlder(schema) ? 17 : 18;
}

std::uint32_t DbPA::GetSchemaOffset(std::uint32_t schema, int n)
{
    // The PAs end where the clock record begins.
    const std::uint32_t first = ClockOffset(schema) - MAX_NUM_PA * GetSchemaSize(schema);
    return EntryOffset(n, MAX_NUM_PA, schema, first, GetSchemaSize(schema));
}

void DbPA::Serialize(Buffer& buffer)
{
    if (!HasLayout(buffer.GetDbSchema()))
        return;
    SerializeDefined(buffer, *this);
    SerializeString(buffer, m_strName);
    SerializeBytes(buffer, m_byAudioConsole);
    SerializeBytes(buffer, m_byAudioPosition);
    SerializeBytes(buffer, m_byAudioPort);
    SerializeBytes(buffer, m_bRelay);
    SerializeBytes(buffer, m_nRelayPeriphKind);
    SerializeBytes(buffer, m_byRelayPosition);
    SerializeBytes(buffer, m_byRelayPort);
    SerializeBytes(buffer, m_nRelayIdleState);
    SerializeBytes(buffer, m_cOutputLevel);
}

bool DbPA::operator==(const DbPA& other) const
{
    return m_bIsDefined == other.m_bIsDefined && m_strName == other.m_strName &&
           m_byAudioConsole == other.m_byAudioConsole && m_byAudioPosition == other.m_byAudioPosition &&
           m_byAudioPort == other.m_byAudioPort && m_bRelay == other.m_bRelay &&
           m_nRelayPeriphKind == other.m_nRelayPeriphKind && m_byRelayPosition == other.m_byRelayPosition &&
           m_byRelayPort == other.m_byRelayPort && m_nRelayIdleState == other.m_nRelayIdleState &&
           m_cOutputLevel == other.m_cOutputLevel;
}

// DbSpkrUser -----------------------------------------------------------------------------------

void DbSpkrUser::SetDefaults()
{
    m_bIsDefined = false;
    m_byConsole = 255;
    m_byPosition = 255;
    m_byPort = 255;
}

std::uint32_t DbSpkrUser::GetSchemaSize(std::uint32_t schema)
{
    if (!HasLayout(schema))
        return 0;
    return IsOlder(schema) ? 3 : 4;
}

void DbSpkrUser::Serialize(Buffer& buffer)
{
    if (!HasLayout(buffer.GetDbSchema()))
        return;
    SerializeDefined(buffer, *this);
    SerializeBytes(buffer, m_byConsole);
    SerializeBytes(buffer, m_byPosition);
    SerializeBytes(buffer, m_byPort);
}

bool DbSpkrUser::operator==(const DbSpkrUser& other) const
{
    return m_bIsDefined == other.m_bIsDefined && m_byConsole == other.m_byConsole &&
           m_byPosition == other.m_byPosition && m_byPort == other.m_byPort;
}

// DbSpeaker ------------------------------------------------------------------------------------

DbSpeaker::DbSpeaker() : m_strName(kNameWidth)
{
    DbSpeaker::SetDefaults();
}

void DbSpeaker::SetDefaults()
{
    m_bIsDefined = false;
    m_strName = "";
    m_UserAr.SetNumOfObjs(MAX_NUM_SPKR_USERS);
}

std::uint32_t DbSpeaker::GetSchemaSize(std::uint32_t schema)
{
    if (!HasLayout(schema))
        return 0;
    return IsOlder(schema) ? 12 : 13;
}

std::uint32_t DbSpeaker::GetSchemaOffset(std::uint32_t schema, int n)
{
    // Each speaker's block is its record, the user pointers and the users. Between the channels
    // and the custom pages every fixed layout holds the same blocks, so the speakers lie as far
    // from where schema 9 holds them as the clock record does.
    const std::uint32_t block =
        GetSchemaSize(schema) + MAX_NUM_SPKR_USERS * (4 + DbSpkrUser::GetSchemaSize(schema));
    const std::uint32_t first = kSchema9FirstSpeakerOffset + ClockOffset(schema) - ClockOffset(MAX_DBASE_SCHEMA);
    return EntryOffset(n, MAX_NUM_SPEAKERS, schema, first, block);
}

void DbSpeaker::Serialize(Buffer& buffer)
{
    const std::uint32_t schema = buffer.GetDbSchema();
    if (!HasLayout(schema))
        return;
    SerializeDefined(buffer, *this);
    SerializeString(buffer, m_strName);
    if (buffer.IsStoring()) {
        buffer.WriteTable(m_UserAr);
        return;
    }
    if (!IsOlder(schema)) {
        // The image holds all 36 users, whatever the table held before.
        m_UserAr.SetNumOfObjs(MAX_NUM_SPKR_USERS);
        buffer.ReadTable(m_UserAr);
        return;
    }
    // An older list holds only the speaker's users; the table takes them and free users after.
    buffer.ReadTable(m_UserAr, MAX_NUM_SPKR_USERS);
    m_UserAr.AppendDefaults(MAX_NUM_SPKR_USERS - m_UserAr.GetNumOfObjs(), DbSpkrUser());
}

bool DbSpeaker::operator==(const DbSpeaker& other) const
{
    return m_bIsDefined == other.m_bIsDefined && m_strName == other.m_strName && m_UserAr == other.m_UserAr;
}

// DbFireAmp ------------------------------------------------------------------------------------

DbFireAmp::DbFireAmp() : m_strName(kNameWidth)
{
    DbFireAmp::SetDefaults();
}

void DbFireAmp::SetDefaults()
{
    m_bIsDefined = false;
    m_strName = "";
    m_byAccess = kAccessShareable;
    m_byConsole = 255;
    m_byPosition = 255;
    m_byCircuit = 255;
    m_cRxLevel = -10;
    m_cTxLevel = -10;
    m_cDetectThreshold = -20;
    m_wHangover = 2000;
}

std::uint32_t DbFireAmp::GetSchemaSize(std::uint32_t schema)
{
    return HasFixedLayout(schema) ? 26 : 0;
}

std::uint32_t DbFireAmp::GetSchemaOffset(std::uint32_t schema, int n)
{
    // The fire amplifiers end the image.
    const std::uint32_t first = Buffer::ImageSizeOf(schema) - MAX_NUM_FIRE_AMPS * GetSchemaSize(schema);
    return EntryOffset(n, MAX_NUM_FIRE_AMPS, schema, first, GetSchemaSize(schema));
}

void DbFireAmp::Serialize(Buffer& buffer)
{
    if (!HasFixedLayout(buffer.GetDbSchema()))
        return;
    SerializeBytes(buffer, m_bIsDefined);
    SerializeString(buffer, m_strName);
    SerializeBytes(buffer, m_byAccess);
    SerializeBytes(buffer, m_byConsole);
    SerializeBytes(buffer, m_byPosition);
    SerializeBytes(buffer, m_byCircuit);
    SerializeBytes(buffer, m_cRxLevel);
    SerializeBytes(buffer, m_cTxLevel);
    SerializeBytes(buffer, m_cDetectThreshold);
    SerializeWord(buffer, m_wHangover);
}

bool DbFireAmp::operator==(const DbFireAmp& other) const
{
    return m_bIsDefined == other.m_bIsDefined && m_strName == other.m_strName && m_byAccess == other.m_byAccess &&
           m_byConsole == other.m_byConsole && m_byPosition == other.m_byPosition &&
           m_byCircuit == other.m_byCircuit && m_cRxLevel == other.m_cRxLevel && m_cTxLevel == other.m_cTxLevel &&
           m_cDetectThreshold == other.m_cDetectThreshold && m_wHangover == other.m_wHangover;
}

// DbAlertTone ----------------------------------------------------------------------------------

DbAlertTone::DbAlertTone() : m_strAlias(kAliasWidth)
{
    DbAlertTone::SetDefaults();
}

void DbAlertTone::SetDefaults()
{
    m_byVoiceAnnotation = 5;
    m_aPhases.fill(Phase{});
    m_aPhases[0].m_byKind = Phase::kTone;
    m_aPhases[1].m_byKind = Phase::kRepeat;
    m_byTonePhases = 1;
}

std::uint32_t DbAlertTone::GetSchemaSize(std::uint32_t schema)
{
    if (!HasLayout(schema))
        return 0;
    return IsOlder(schema) ? 13 : 70;
}

std::uint32_t DbAlertTone::GetSchemaOffset(std::uint32_t schema, int n)
{
    // The alert tones follow the custom labels.
    const std::uint32_t first =
        DbCustomLabel::GetSchemaOffset(schema) + MAX_NUM_CUSTOM_LABELS * DbCustomLabel::GetSchemaSize(schema);
    return EntryOffset(n, MAX_NUM_ALERT_TONES, schema, first, GetSchemaSize(schema));
}

void DbAlertTone::Serialize(Buffer& buffer)
{
    const std::uint32_t schema = buffer.GetDbSchema();
    if (!HasLayout(schema))
        return;
    SerializeBytes(buffer, m_byVoiceAnnotation);
    SerializeString(buffer, m_strAlias);
    if (IsOlder(schema))
        return;
    for (Phase& phase : m_aPhases) {
        SerializeBytes(buffer, phase.m_byKind);
        SerializeWord(buffer, phase.m_wFrequency);
        SerializeWord(buffer, phase.m_wDuration);
        SerializeWord(buffer, phase.m_sGain);
    }
    SerializeBytes(buffer, m_byTonePhases);
}

bool DbAlertTone::operator==(const DbAlertTone& other) const
{
    return m_bIsDefined == other.m_bIsDefined && m_byVoiceAnnotation == other.m_byVoiceAnnotation &&
           m_strAlias == other.m_strAlias && m_aPhases == other.m_aPhases && m_byTonePhases == other.m_byTonePhases;
}
