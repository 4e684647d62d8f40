/*
 * Moves one radio interface, with the relays and optos it owns, between memory and a database
 * image, in the byte order its schema version defines. The buffer supplies both the schema and the
 * direction, so one sequence of calls serves reading and writing. Relays and optos serialize
 * themselves inline at their place in the interface's sequence. After a read, fields that an older
 * schema lacks get fixed values, and some that it held more loosely are corrected. The size
 * functions state the byte counts separately, so they have to change together with the sequence.
 */
#include "zorm/dbase/db_chn_interface.h"
#include "zorm/dbase/schema_fields.h"

#include "zorm/dbase/buffer.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace {

// Schema 2 keeps the paging pre-tone delay in units of 50 ms.
constexpr std::uint32_t kPreToneUnitSchema = 2;
constexpr std::uint32_t kPreToneUnitMs = 50;

// The first schema that holds each of the later fields.
constexpr std::uint32_t kFirstPreEmphasisSchema = 3;
constexpr std::uint32_t kFirstMixedModeStopSchema = 4;
// This number guards two fields, the talkgroup and the marker tone delay, and also bounds the
// older impedance range. Serialize tests it once to move the fields and again after a read to
// replace them, so both places follow when it changes.
constexpr std::uint32_t kFirstTalkgroupSchema = 7;
constexpr std::uint32_t kFirstPrivateIdSchema = 8;
constexpr std::uint32_t kFirstMonitorSchema = 9;

// The highest impedance choice images before schema 7 may give.
constexpr std::uint8_t kOlderMaxImpedance = 1;

// The older images hold this byte behind the connection.
constexpr std::uint8_t kOlderFiller = 0;

// Every field of an interface in member order, the relays and optos it owns among them.
auto Fields(const DbChnInterface& in)
{
    // The tuple holds const references into the interface, so nothing is copied and it must not
    // outlive the object. A field left out here would silently drop out of the equality test.
    return std::tie(in.m_byConsole, in.m_eNumOfWires, in.m_eSignalingMethod, in.m_byTonePlan, in.m_byDCPlan,
                    in.m_eMobileRadioType, in.m_eConnection, in.m_byPosition, in.m_byCircuit, in.m_byChannelRelay,
                    in.m_PttRelay, in.m_byCallDetectOpto, in.m_CallDetectOpto, in.m_eRepeaterType,
                    in.m_eRemoteRepeatDisable, in.m_RepeatDisableRelay, in.m_eParallelUnit, in.m_CircuitRelay,
                    in.m_bCircuitOptoUsed, in.m_CircuitOpto, in.m_byNumOfFrequencies, in.m_byNumOfPlDpl,
                    in.m_byNumOfWildcards, in.m_bPlStrip, in.m_eCallerIdFormat, in.m_byDecoderPosition,
                    in.m_byDecoderGroup, in.m_ePttIdType, in.m_eRacType, in.m_wDefaultRac, in.m_wLeadingPretime,
                    in.m_wTrailingPretime, in.m_wRacPretime, in.m_ePretimeType, in.m_bMuteMonitor,
                    in.m_byRetryConstant, in.m_byLimitedPatience, in.m_bBusyTimer, in.m_wDosCoast,
                    in.m_bIgnoreMobileToMobile, in.m_wMixedModeStopDelay, in.m_byMinDigits, in.m_byMaxDigits,
                    in.m_wDigitDuration, in.m_wLastDigitWait, in.m_bDtmfSelectiveCall, in.m_byTalkgroup,
                    in.m_cTxLevel, in.m_cRxLevel, in.m_cRecorderLevel, in.m_cDetectThreshold, in.m_wHangoverDelay,
                    in.m_bHighSpeedMute, in.m_nIfSpare1, in.m_nIfSpare2, in.m_bVoiceEncryption,
                    in.m_wEchoCancelDelay, in.m_bEncryptRelayUsed, in.m_EncryptRelay, in.m_bEncryptOptoUsed,
                    in.m_EncryptOpto, in.m_wVoiceDelay, in.m_byTxTimeout, in.m_bPagingDeEmphasis,
                    in.m_wPagingPreToneDelay, in.m_bTalkPermit, in.m_wTalkPermitFreq, in.m_wTalkPermitMinTone,
                    in.m_wTalkPermitMinPause, in.m_byTalkPermitTones, in.m_wTalkPermitTimeout, in.m_byImpedance,
                    in.m_bZefRxPreEmphasis, in.m_wMarkerToneDelay, in.m_byPrivateIdLoad, in.m_nMonitor);
}

// The paging pre-tone delay: milliseconds, or in schema 2 units of 50 ms (at least 1 unit, so
// that a short delay is not stored as none; a read beyond the 16 bits becomes their largest).
void SerializePreToneDelay(Buffer& buffer, std::uint16_t& delay)
{
    if (buffer.GetDbSchema() != kPreToneUnitSchema) {
        SerializeWord(buffer, delay);
        return;
    }
    // The division drops the remainder: 1020 ms is stored as 20 units and comes back as 1000 ms.
    // Anything below 50 ms, 0 included, is stored as 1 unit and comes back as 50 ms.
    if (buffer.IsStoring()) {
        buffer.WriteWord(std::max<std::uint32_t>(delay / kPreToneUnitMs, 1));
        return;
    }
    // The product is formed in 32 bits so that it cannot wrap before the limit is applied. 1310
    // units give 65500 ms and fit, while 1311 give 65550 and become 65535.
    const std::uint32_t ms = std::uint32_t{buffer.ReadWord()} * kPreToneUnitMs;
    delay = static_cast<std::uint16_t>(std::min<std::uint32_t>(ms, std::numeric_limits<std::uint16_t>::max()));
}

}  // namespace

// --- DbRadioRelay ---

void DbRadioRelay::SetDefaults()
{
    // These are the values of the member initializers in the header, so a reset relay compares
    // equal to a newly made one. The two sets need to stay the same.
    m_eKind = kKindConsole;
    m_byPosition = 255;
    m_byPort = 255;
    m_eIdleState = kIdleOpen;
}

std::uint32_t DbRadioRelay::GetSchemaSize(std::uint32_t schema)
{
    return HasLayout(schema) ? 4 : 0;
}

std::uint32_t DbRadioRelay::GetImageSize(const Buffer& buffer) const
{
    return GetSchemaSize(buffer.GetDbSchema());
}

void DbRadioRelay::Serialize(Buffer& buffer)
{
    // Without a layout nothing is moved and the members keep their values, which agrees with the
    // size of 0 reported for such a schema.
    if (HasLayout(buffer.GetDbSchema()))
        SerializeBytes(buffer, m_eKind, m_byPosition, m_byPort, m_eIdleState);
}

bool DbRadioRelay::operator==(const DbRadioRelay& other) const
{
    return m_eKind == other.m_eKind && m_byPosition == other.m_byPosition && m_byPort == other.m_byPort &&
           m_eIdleState == other.m_eIdleState;
}

// --- DbRadioOpto ---

void DbRadioOpto::SetDefaults()
{
    // As with the relay, these repeat the header's member initializers, and position and port 255
    // mean that no input is assigned.
    m_eKind = DbRadioRelay::kKindConsole;
    m_byPosition = 255;
    m_byPort = 255;
    m_eDetectState = kCurrent;
    // Counted in units of 5 ms, so 5 stands for 25 ms.
    m_byDebounce = 5;
}

std::uint32_t DbRadioOpto::GetSchemaSize(std::uint32_t schema)
{
    return HasLayout(schema) ? 5 : 0;
}

std::uint32_t DbRadioOpto::GetImageSize(const Buffer& buffer) const
{
    return GetSchemaSize(buffer.GetDbSchema());
}

void DbRadioOpto::Serialize(Buffer& buffer)
{
    // The first three bytes follow the relay's order, but detect state and debounce make an opto
    // one byte longer, so the two cannot be read in place of each other.
    if (HasLayout(buffer.GetDbSchema()))
        SerializeBytes(buffer, m_eKind, m_byPosition, m_byPort, m_eDetectState, m_byDebounce);
}

bool DbRadioOpto::operator==(const DbRadioOpto& other) const
{
    return m_eKind == other.m_eKind && m_byPosition == other.m_byPosition && m_byPort == other.m_byPort &&
           m_eDetectState == other.m_eDetectState && m_byDebounce == other.m_byDebounce;
}

// --- DbChnInterface ---

DbChnInterface::DbChnInterface()
{
    // The interface's own plain members have no initializers in the header, so this call is what
    // gives them their first values. A new field must therefore be set in SetDefaults as well.
    DbChnInterface::SetDefaults();
}

void DbChnInterface::SetDefaults()
{
    m_byConsole = 255;
    m_eNumOfWires = FourWireHalfDuplex;
    m_eSignalingMethod = kSignalingTone;
    m_byTonePlan = 0;
    m_byDCPlan = 0;
    m_eMobileRadioType = 0;
    m_eConnection = kConnectionDirect;
    m_byPosition = 255;
    m_byCircuit = 255;
    m_byChannelRelay = RCHN_PTT_ENABLE;
    m_PttRelay.SetDefaults();
    m_byCallDetectOpto = 0;
    m_CallDetectOpto.SetDefaults();
    m_eRepeaterType = 0;
    // With this value and repeater type 0 the repeat disable relay is not in use; it takes type 2
    // together with 0 or 2 here.
    m_eRemoteRepeatDisable = 1;
    m_RepeatDisableRelay.SetDefaults();
    m_eParallelUnit = NoRCU;
    m_CircuitRelay.SetDefaults();
    m_bCircuitOptoUsed = 1;
    m_CircuitOpto.SetDefaults();
    m_byNumOfFrequencies = 1;
    m_byNumOfPlDpl = 0;
    m_byNumOfWildcards = 0;
    m_bPlStrip = 0;
    m_eCallerIdFormat = 0;
    // Decoder position and group are filled only for caller ID format 1, so the default format 0
    // goes with 255 in both.
    m_byDecoderPosition = 255;
    m_byDecoderGroup = 255;
    m_ePttIdType = 1;
    m_eRacType = 0;
    m_wDefaultRac = 1;
    m_wLeadingPretime = 300;
    m_wTrailingPretime = 0;
    m_wRacPretime = 0;
    m_ePretimeType = 0;
    m_bMuteMonitor = 0;
    m_byRetryConstant = 5;
    m_byLimitedPatience = 0;
    m_bBusyTimer = 0;
    m_wDosCoast = 0;
    m_bIgnoreMobileToMobile = 1;
    m_wMixedModeStopDelay = 150;
    m_byMinDigits = 4;
    m_byMaxDigits = 6;
    m_wDigitDuration = 40;
    m_wLastDigitWait = 200;
    m_bDtmfSelectiveCall = 0;
    m_byTalkgroup = 1;
    m_cTxLevel = -10;
    m_cRxLevel = -10;
    m_cRecorderLevel = -10;
    m_cDetectThreshold = -20;
    m_wHangoverDelay = 2000;
    m_bHighSpeedMute = 0;
    m_nIfSpare1 = 1;
    m_nIfSpare2 = 1;
    m_bVoiceEncryption = 0;
    m_wEchoCancelDelay = 0;
    m_bEncryptRelayUsed = 0;
    m_EncryptRelay.SetDefaults();
    m_bEncryptOptoUsed = 0;
    m_EncryptOpto.SetDefaults();
    m_wVoiceDelay = 0;
    m_byTxTimeout = 0;
    m_bPagingDeEmphasis = 1;
    m_wPagingPreToneDelay = 1000;
    m_bTalkPermit = 0;
    // Held in tenths of a hertz, so this is 900 Hz; the talk permit durations below are in
    // milliseconds.
    m_wTalkPermitFreq = 9000;
    m_wTalkPermitMinTone = 25;
    m_wTalkPermitMinPause = 25;
    m_byTalkPermitTones = 3;
    m_wTalkPermitTimeout = 3500;
    m_byImpedance = 0;
    m_bZefRxPreEmphasis = 1;
    m_wMarkerToneDelay = 0;
    m_byPrivateIdLoad = 0;
    m_nMonitor = 0;
}

std::uint32_t DbChnInterface::GetSchemaSize(std::uint32_t schema)
{
    // Each size is the sum of what Serialize moves, with 16 bytes for the four relays and 15 for
    // the three optos. Schema 5 is one byte shorter than schema 4 because the filler goes. Schema
    // 7 adds three bytes: one for the talkgroup and two for the marker tone delay.
    switch (schema) {
    case 2:
        return 110;
    case 3:
        return 111;
    case 4:
        return 113;
    case 5:
    case 6:
        return 112;
    case 7:
        return 115;
    case 8:
        return 116;
    case 9:
        return 117;
    default:
        return 0;
    }
}

std::uint32_t DbChnInterface::GetImageSize(const Buffer& buffer) const
{
    return GetSchemaSize(buffer.GetDbSchema());
}

void DbChnInterface::FixParallelUnit()
{
    // This only ever removes a parallel unit. A mobile radio connected through the other
    // connection type keeps the one it has, and calling it again changes nothing more.
    if (m_eSignalingMethod == kSignalingVexa ||
        (m_eSignalingMethod == kSignalingMobile && m_eConnection == kConnectionDirect))
        m_eParallelUnit = NoRCU;
}

void DbChnInterface::Serialize(Buffer& buffer)
{
    const std::uint32_t schema = buffer.GetDbSchema();
    // Leaving here also skips the replacements at the end, so an unknown schema leaves the whole
    // object as it was.
    if (!HasLayout(schema))
        return;

    // The fields carry no tags or lengths in the image; their place alone identifies them.
    // Swapping, adding or dropping one shifts every field behind it, for reading and writing
    // alike.
    SerializeBytes(buffer, m_byConsole, m_eNumOfWires, m_eSignalingMethod, m_byTonePlan, m_byDCPlan,
                   m_eMobileRadioType, m_eConnection);
    // Both directions must pass this byte, or the position and all that follows would be off by
    // one. Its value is ignored on a read and is written as 0.
    if (IsOlder(schema)) {
        if (buffer.IsStoring())
            buffer.WriteByte(kOlderFiller);
        else
            SkipBytes(buffer, 1);
    }
    SerializeBytes(buffer, m_byPosition, m_byCircuit, m_byChannelRelay);
    m_PttRelay.Serialize(buffer);
    SerializeBytes(buffer, m_byCallDetectOpto);
    m_CallDetectOpto.Serialize(buffer);
    SerializeBytes(buffer, m_eRepeaterType, m_eRemoteRepeatDisable);
    m_RepeatDisableRelay.Serialize(buffer);
    SerializeBytes(buffer, m_eParallelUnit);
    m_CircuitRelay.Serialize(buffer);
    SerializeBytes(buffer, m_bCircuitOptoUsed);
    m_CircuitOpto.Serialize(buffer);
    SerializeBytes(buffer, m_byNumOfFrequencies, m_byNumOfPlDpl, m_byNumOfWildcards, m_bPlStrip, m_eCallerIdFormat,
                   m_byDecoderPosition, m_byDecoderGroup, m_ePttIdType, m_eRacType);
    SerializeWord(buffer, m_wDefaultRac);
    SerializeWord(buffer, m_wLeadingPretime);
    SerializeWord(buffer, m_wTrailingPretime);
    SerializeWord(buffer, m_wRacPretime);
    SerializeBytes(buffer, m_ePretimeType, m_bMuteMonitor, m_byRetryConstant, m_byLimitedPatience, m_bBusyTimer);
    SerializeWord(buffer, m_wDosCoast);
    SerializeBytes(buffer, m_bIgnoreMobileToMobile);
    // A read of schema 2 or 3 leaves this member alone, and nothing below resets it: a new object
    // keeps its default of 150 ms, a reused one whatever it held.
    if (schema >= kFirstMixedModeStopSchema)
        SerializeWord(buffer, m_wMixedModeStopDelay);
    SerializeBytes(buffer, m_byMinDigits, m_byMaxDigits);
    SerializeWord(buffer, m_wDigitDuration);
    SerializeWord(buffer, m_wLastDigitWait);
    SerializeBytes(buffer, m_bDtmfSelectiveCall);
    if (schema >= kFirstTalkgroupSchema)
        SerializeBytes(buffer, m_byTalkgroup);
    SerializeBytes(buffer, m_cTxLevel, m_cRxLevel, m_cRecorderLevel, m_cDetectThreshold);
    SerializeWord(buffer, m_wHangoverDelay);
    SerializeBytes(buffer, m_bHighSpeedMute, m_nIfSpare1, m_nIfSpare2, m_bVoiceEncryption);
    SerializeWord(buffer, m_wEchoCancelDelay);
    SerializeBytes(buffer, m_bEncryptRelayUsed);
    m_EncryptRelay.Serialize(buffer);
    SerializeBytes(buffer, m_bEncryptOptoUsed);
    m_EncryptOpto.Serialize(buffer);
    SerializeWord(buffer, m_wVoiceDelay);
    SerializeBytes(buffer, m_byTxTimeout, m_bPagingDeEmphasis);
    SerializePreToneDelay(buffer, m_wPagingPreToneDelay);
    SerializeBytes(buffer, m_bTalkPermit);
    SerializeWord(buffer, m_wTalkPermitFreq);
    SerializeWord(buffer, m_wTalkPermitMinTone);
    SerializeWord(buffer, m_wTalkPermitMinPause);
    SerializeBytes(buffer, m_byTalkPermitTones);
    SerializeWord(buffer, m_wTalkPermitTimeout);
    SerializeBytes(buffer, m_byImpedance);
    if (schema >= kFirstPreEmphasisSchema)
        SerializeBytes(buffer, m_bZefRxPreEmphasis);
    if (schema >= kFirstTalkgroupSchema)
        SerializeWord(buffer, m_wMarkerToneDelay);
    if (schema >= kFirstPrivateIdSchema)
        SerializeBytes(buffer, m_byPrivateIdLoad);
    if (schema >= kFirstMonitorSchema)
        SerializeBytes(buffer, m_nMonitor);
    // Writing ends here so that saving in an older schema does not alter the object in memory. The
    // replacements below belong to reading only.
    if (buffer.IsStoring())
        return;

    // What the older images do not hold, or held with a wider range.
    if (schema < kFirstPreEmphasisSchema)
        m_bZefRxPreEmphasis = 0;
    if (schema < kFirstTalkgroupSchema) {
        // The byte itself is present in these schemas, so it is limited and not replaced: a 3 read
        // from schema 6 becomes 1, while 0 and 1 stay.
        m_byImpedance = std::min(m_byImpedance, kOlderMaxImpedance);
        m_wMarkerToneDelay = 0;
        m_byTalkgroup = 1;
    }
    if (schema < kFirstPrivateIdSchema) {
        m_byPrivateIdLoad = 0;
        // The rule depends on the signalling method and connection, so it can run only once both
        // have been read. Schemas 8 and 9 keep the parallel unit exactly as the image gives it.
        FixParallelUnit();
    }
    if (schema < kFirstMonitorSchema)
        m_nMonitor = 0;
}

bool DbChnInterface::operator==(const DbChnInterface& other) const
{
    // Tuples compare member by member and stop at the first difference, with relays and optos
    // using their own operators. Carried values such as the two spares count too, while state of
    // the base class does not.
    return Fields(*this) == Fields(other);
}
