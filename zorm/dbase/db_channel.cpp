/*
 * Keeps radio channels with their main/standby relays and moves them to and from the images of
 * several schemas. Serialize walks the record in one fixed order for both directions; helpers each
 * take a stretch of it and leave out the fields a schema does not hold. The size functions work
 * out the same layout without a buffer, so a change to a serialized field must also be made there,
 * or the offsets of later channels no longer match. Reading ends with corrections that depend on
 * fields loaded before.
 */
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_aux_io.h"
#include "zorm/dbase/schema_fields.h"

#include "support/syserrx.h"
#include "zorm/dbase/buffer.h"
#include "zorm/dbase/db_console.h"

#include <algorithm>

namespace {

// The per-console ID tables are indexed by console number, so a changed console limit must stop
// the build until they match again.
static_assert(DbChannel::kNumConsoleIds == DbConsole::MAX_NUM_CONSOLES);

// The last schema whose channel holds a filler byte 0 behind the TX indirect frequency.
constexpr std::uint32_t kLastFillerSchema = 6;
// The first schema with "Mute Receivers on Transmit" in the image.
constexpr std::uint32_t kFirstMuteRxSchema = 6;
// The DTMF unit ID digits of a default channel.
constexpr std::uint8_t kDefaultDtmfDigits = 4;

// The bytes of a channel in front of its main interface: 546 in schemas 2 to 4; schemas 5 to 9
// add the defined flag, the indirect TX channels and the shared receiver cell, schemas 6 to 9
// the receiver muting option, and schemas 7 to 9 drop the filler byte.
std::uint32_t LeadSize(std::uint32_t schema)
{
    constexpr std::uint32_t older = 546;
    if (IsOlder(schema))
        return older;
    // The defined flag, one byte per indirect frequency and the shared receiver cell: 546 + 1 + 3
    // + 1 = 551 for schema 5.
    std::uint32_t size = older + 1 + DbChannel::kNumIndirectFrequencies + 1;
    if (schema >= kFirstMuteRxSchema)
        ++size;
    // The 546 bytes already count the filler, so it is taken off again: schema 6 has 552 bytes
    // here, schema 7 has 551.
    if (schema > kLastFillerSchema)
        --size;
    return size;
}

// Where channel 0 lies: behind the inputs and the channel pointer table.
std::uint32_t FirstChannelOffset(std::uint32_t schema)
{
    return DbInput::GetSchemaOffset(schema, 0) + MAX_NUM_AUX_INPUTS * DbInput::GetSchemaSize(schema) +
           4 * DbChannel::MAX_NUM_CHANNELS;
}

// A relay of the main/standby relays as the defaults have it: on an I/O module, without a
// position or port.
DbRadioRelay StandbyRelayDefault()
{
    DbRadioRelay relay;
    relay.SetDefaults();
    // Set after SetDefaults, so that it wins over the kind the relay's own defaults give.
    relay.m_eKind = DbRadioRelay::kKindIoModule;
    return relay;
}

// The DTMF settings a channel's defaults give an interface.
void ResetDtmfSettings(DbChnInterface& radio)
{
    radio.m_byMinDigits = 4;
    radio.m_byMaxDigits = 6;
    radio.m_wDigitDuration = 40;
    radio.m_wLastDigitWait = 200;
    radio.m_bDtmfSelectiveCall = 0;
}

}  // namespace

// --- DbChnRelay ---

DbChnRelay::DbChnRelay()
{
    DbChnRelay::SetDefaults();
}

void DbChnRelay::SetDefaults()
{
    m_byHostCslId = 255;
    m_aRelays.Clear();
    m_aRelays.AppendDefaults(kNumRelays, StandbyRelayDefault());
    m_byNumOfRelays = 0;
}

std::uint32_t DbChnRelay::GetSchemaSize(std::uint32_t schema)
{
    if (!HasLayout(schema))
        return 0;
    const std::uint32_t size = 1 + kNumRelays * DbRadioRelay::GetSchemaSize(schema);
    return IsOlder(schema) ? size : size + 1;
}

void DbChnRelay::Serialize(Buffer& buffer)
{
    const std::uint32_t schema = buffer.GetDbSchema();
    if (!HasLayout(schema))
        return;
    if (buffer.IsStoring()) {
        buffer.WriteByte(m_byHostCslId);
        // The layout holds exactly six relays, whatever the table holds.
        SYSERR_CHECK(m_aRelays.GetNumOfObjs() == kNumRelays);
        // The loop follows the layout and not the table: with four relays in the table, places 4
        // and 5 are written as defaults, and with eight the last two are left out. The byte count
        // thus stays what GetSchemaSize gives.
        for (std::uint32_t k = 0; k < kNumRelays; ++k) {
            DbRadioRelay relay = k < m_aRelays.GetNumOfObjs() ? m_aRelays[k] : StandbyRelayDefault();
            buffer.WriteObject(relay);
        }
        if (!IsOlder(schema))
            buffer.WriteByte(m_byNumOfRelays);
        return;
    }
    buffer.ReadByte(m_byHostCslId);
    // The image holds six relays and no count in front of them, so the table is brought back to
    // six before it reads.
    if (m_aRelays.GetNumOfObjs() != kNumRelays) {
        m_aRelays.Clear();
        m_aRelays.AppendDefaults(kNumRelays, StandbyRelayDefault());
    }
    // The table checks that all six relays are there before it reads any of them.
    m_aRelays.Serialize(buffer);
    if (!IsOlder(schema))
        buffer.ReadByte(m_byNumOfRelays);
}

bool DbChnRelay::operator==(const DbChnRelay& other) const
{
    return m_byHostCslId == other.m_byHostCslId && m_aRelays == other.m_aRelays &&
           m_byNumOfRelays == other.m_byNumOfRelays;
}

// --- DbChannel ---

DbChannel::DbChannel() : m_strName(kNameWidth)
{
    // The numeric members have no initial values of their own, so SetDefaults has to reach every
    // one of them; a new member needs a line in one of its steps.
    DbChannel::SetDefaults();
}

void DbChannel::ResetLeadingFields()
{
    m_byUnselectSpeaker = 0;
    m_byAccess = RCHN_ACCESS_SHARE;
    m_eMode = kModeAnalog;
    // The mark is 255 and not 0, because 0 is a valid channel number. With all three at 255,
    // IsSingleFrequency returns false.
    m_abyIndirectTxChn.fill(kNoChannel);
    m_byTxIndirectChn = 0;
    m_byTxIndirectFreq = 0;
    m_bAudibleMutingLevel = 1;
    m_bAuxIO1Used = 0;
    m_wAuxIO1Index = kNoAuxIO;
    m_bAuxIO1Typed = 0;
    m_bAuxIO2Used = 0;
    m_wAuxIO2Index = kNoAuxIO;
    m_bAuxIO2Typed = 0;
    m_bDiffBaseStation = 0;
    m_nChnSpare = 0;
}

void DbChannel::ResetConsoleFlags()
{
    m_byPelmoSpare = 0;
    m_bScanSupported = 0;
    m_bTovixPhonePatch = 0;
    m_bModeAnalog = 0;
    m_bModeDigitalClear = 0;
    m_bModeDigitalCoded = 0;
    m_adwPelmoUnitId.fill(1);
    m_awEncryptionKeyRef.fill(0);
}

void DbChannel::ResetOptionFlags()
{
    m_bPttId = 1;
    m_bIgnoreMobileToMobile = 1;
    m_bBusyTimer = 0;
    m_wAckPretimeDelay = 0;
    m_byRetryConstant = 5;
    m_byLimitedPatience = 0;
}

void DbChannel::ResetConsoleWordTables()
{
    m_awQuorvexUnitId.fill(1);
    m_awQuorvexGroupId.fill(1);
}

void DbChannel::ResetInterfaceDefaults()
{
    m_adwDtmfUnitId.fill(1);
    m_abyDtmfUnitIdDigits.fill(kDefaultDtmfDigits);
    ResetDtmfSettings(m_MainInterface);
    ResetDtmfSettings(m_AltInterface);
}

void DbChannel::SetDefaults()
{
    m_bIsDefined = false;
    m_strName = "";
    ResetLeadingFields();
    ResetConsoleFlags();
    ResetOptionFlags();
    ResetConsoleWordTables();
    ResetInterfaceDefaults();
    m_bShareReceiverCell = 0;
    m_bMuteRxOnTx = 0;
    m_MainInterface.SetDefaults();
    // The alternate interface and the relays are reset although this mode uses neither, because
    // operator== compares them in every mode.
    m_eStandbyMode = kStandbyNone;
    m_AltInterface.SetDefaults();
    m_Relays.SetDefaults();
}

bool DbChannel::IsSingleFrequency() const
{
    // One borrowed frequency is enough: entries 255, 12, 255 give true, as channel 12 borrows
    // frequency 3.
    return std::any_of(m_abyIndirectTxChn.begin(), m_abyIndirectTxChn.end(),
                       [](std::uint8_t channel) { return channel != kNoChannel; });
}

// The alternate interface counts only in standby mode 2. With 2 frequencies on the main and 4 on
// the alternate interface the result is 4, and GetMinNumOfFrequencies gives 2; in another mode
// both give 2.
std::uint8_t DbChannel::GetNumOfFrequencies() const
{
    const std::uint8_t main = m_MainInterface.m_byNumOfFrequencies;
    if (m_eStandbyMode != kStandbyAltInterface)
        return main;
    return std::max(main, m_AltInterface.m_byNumOfFrequencies);
}

std::uint8_t DbChannel::GetMinNumOfFrequencies() const
{
    const std::uint8_t main = m_MainInterface.m_byNumOfFrequencies;
    if (m_eStandbyMode != kStandbyAltInterface)
        return main;
    return std::min(main, m_AltInterface.m_byNumOfFrequencies);
}

// The size does not depend on the channel's standby mode, which lets GetSchemaOffset reach a slot
// by multiplication.
std::uint32_t DbChannel::GetSchemaSize(std::uint32_t schema)
{
    if (!HasLayout(schema))
        return 0;
    // The lead, the main interface, the standby mode and the alternate interface.
    return LeadSize(schema) + 2 * DbChnInterface::GetSchemaSize(schema) + 1;
}

// In schema 5, slot 3 lies 3 * 776 = 2328 bytes behind slot 0. A result of 0 stands for no place,
// so a caller must test for it before using it as a position.
std::uint32_t DbChannel::GetSchemaOffset(std::uint32_t schema, std::uint32_t n)
{
    if (!HasFixedLayout(schema))
        return 0;
    if (!SYSERR_CHECK(n < MAX_NUM_CHANNELS))
        return 0;
    return FirstChannelOffset(schema) + n * GetSchemaSize(schema);
}

std::uint32_t DbChannel::GetImageOffset(std::uint32_t schema, std::uint32_t index) const
{
    return GetSchemaOffset(schema, index);
}

void DbChannel::SerializeName(Buffer& buffer)
{
    // Older schemas hold the name as two texts of 8 characters, its first and its last eight of
    // the 16; one after the other they are the 16 bytes the newer schemas hold.
    SerializeString(buffer, m_strName);
}

// Each field here takes one byte, apart from the two output numbers and the ACK pretime delay,
// which take two. The mode and the channel spare are ints in memory, but only one byte of each
// goes into the image.
void DbChannel::SerializeSettings(Buffer& buffer)
{
    const std::uint32_t schema = buffer.GetDbSchema();
    SerializeBytes(buffer, m_byUnselectSpeaker, m_byAccess, m_eMode);
    // Reading an older image leaves the three entries as they were, so IsSingleFrequency then
    // answers from the earlier contents.
    if (!IsOlder(schema)) {
        for (std::uint8_t& channel : m_abyIndirectTxChn)
            SerializeBytes(buffer, channel);
    }
    SerializeBytes(buffer, m_byTxIndirectChn, m_byTxIndirectFreq);
    // The filler's value is ignored on reading, but the byte must still be passed over, or every
    // later field would be read one byte too early.
    if (schema <= kLastFillerSchema) {
        if (buffer.IsStoring())
            buffer.WriteByte(0);
        else
            SkipBytes(buffer, 1);
    }
    SerializeBytes(buffer, m_bAudibleMutingLevel, m_bAuxIO1Used);
    SerializeWord(buffer, m_wAuxIO1Index);
    SerializeBytes(buffer, m_bAuxIO1Typed, m_bAuxIO2Used);
    SerializeWord(buffer, m_wAuxIO2Index);
    SerializeBytes(buffer, m_bAuxIO2Typed, m_bDiffBaseStation, m_nChnSpare, m_byPelmoSpare, m_bScanSupported,
                   m_bTovixPhonePatch, m_bModeAnalog, m_bModeDigitalClear, m_bModeDigitalCoded, m_bPttId,
                   m_bIgnoreMobileToMobile, m_bBusyTimer);
    SerializeWord(buffer, m_wAckPretimeDelay);
    SerializeBytes(buffer, m_byRetryConstant, m_byLimitedPatience);
}

// Each table is moved whole before the next one starts, not console by console: 144 + 32 + 72 + 72
// + 144 + 36 = 500 of the 546 bytes LeadSize starts from.
void DbChannel::SerializeConsoleTables(Buffer& buffer)
{
    for (std::uint32_t& id : m_adwPelmoUnitId)
        SerializeDword(buffer, id);
    for (std::uint16_t& key : m_awEncryptionKeyRef)
        SerializeWord(buffer, key);
    for (std::uint16_t& id : m_awQuorvexUnitId)
        SerializeWord(buffer, id);
    for (std::uint16_t& id : m_awQuorvexGroupId)
        SerializeWord(buffer, id);
    for (std::uint32_t& id : m_adwDtmfUnitId)
        SerializeDword(buffer, id);
    for (std::uint8_t& digits : m_abyDtmfUnitIdDigits)
        SerializeBytes(buffer, digits);
}

// Must run after the standby mode has been moved, since on reading the mode just loaded decides
// what follows. With no standby mode nothing is moved, and a part that is not moved keeps its
// contents in memory.
void DbChannel::SerializeStandby(Buffer& buffer)
{
    // Older schemas hold no relays with control steering.
    const bool relays = m_eStandbyMode == kStandbyAudioRelays ||
                        (m_eStandbyMode == kStandbyControlRelays && !IsOlder(buffer.GetDbSchema()));
    if (m_eStandbyMode == kStandbyAltInterface) {
        if (buffer.IsStoring())
            buffer.WriteObject(m_AltInterface);
        else
            buffer.ReadObject(m_AltInterface);
    } else if (relays) {
        if (buffer.IsStoring())
            buffer.WriteObject(m_Relays);
        else
            buffer.ReadObject(m_Relays);
    }
}

void DbChannel::Serialize(Buffer& buffer)
{
    const std::uint32_t schema = buffer.GetDbSchema();
    if (!HasLayout(schema))
        return;
    const bool storing = buffer.IsStoring();
    if (!IsOlder(schema))
        SerializeBytes(buffer, m_bIsDefined);
    else if (!storing)
        m_bIsDefined = true;
    SerializeName(buffer);
    SerializeSettings(buffer);
    SerializeConsoleTables(buffer);
    if (!IsOlder(schema))
        SerializeBytes(buffer, m_bShareReceiverCell);
    if (schema >= kFirstMuteRxSchema)
        SerializeBytes(buffer, m_bMuteRxOnTx);
    if (storing)
        buffer.WriteObject(m_MainInterface);
    else
        buffer.ReadObject(m_MainInterface);
    SerializeBytes(buffer, m_eStandbyMode);
    SerializeStandby(buffer);
    // The corrections come last because they look at the channel mode, the standby mode and the
    // repeater type, which are all loaded only now. Storing writes the fields as they stand.
    if (!storing)
        FixAfterRead(schema);
}

// At most one branch applies, and schemas 8 and 9 pass unchanged. The first leaves m_bMuteRxOnTx
// alone, as images up to schema 5 do not hold it.
void DbChannel::FixAfterRead(std::uint32_t schema)
{
    if (schema <= kFirstFixedSchema) {
        // Digital and mixed-mode channels of these schemas run four-wire full duplex.
        if (m_eMode == kModeDigital || m_eMode == kModeMixed) {
            m_MainInterface.m_eNumOfWires = DbChnInterface::FourWireFullDuplex;
            if (m_eStandbyMode == kStandbyAltInterface)
                m_AltInterface.m_eNumOfWires = DbChnInterface::FourWireFullDuplex;
        }
    } else if (schema <= 7) {
        // A main interface of repeater type 1 does not mute the receivers on transmit.
        if (m_MainInterface.m_eRepeaterType == 1)
            m_bMuteRxOnTx = 0;
    }
}

bool DbChannel::operator==(const DbChannel& other) const
{
    // Spares and the parts the standby mode leaves idle are compared too, so two channels can
    // differ here and still write the same bytes. A new member must be added to the chain, or a
    // change to it passes as equal.
    return m_bIsDefined == other.m_bIsDefined && m_strName == other.m_strName &&
           m_byUnselectSpeaker == other.m_byUnselectSpeaker && m_byAccess == other.m_byAccess &&
           m_eMode == other.m_eMode && m_abyIndirectTxChn == other.m_abyIndirectTxChn &&
           m_byTxIndirectChn == other.m_byTxIndirectChn && m_byTxIndirectFreq == other.m_byTxIndirectFreq &&
           m_bAudibleMutingLevel == other.m_bAudibleMutingLevel && m_bAuxIO1Used == other.m_bAuxIO1Used &&
           m_wAuxIO1Index == other.m_wAuxIO1Index && m_bAuxIO1Typed == other.m_bAuxIO1Typed &&
           m_bAuxIO2Used == other.m_bAuxIO2Used && m_wAuxIO2Index == other.m_wAuxIO2Index &&
           m_bAuxIO2Typed == other.m_bAuxIO2Typed && m_bDiffBaseStation == other.m_bDiffBaseStation &&
           m_nChnSpare == other.m_nChnSpare && m_byPelmoSpare == other.m_byPelmoSpare &&
           m_bScanSupported == other.m_bScanSupported && m_bTovixPhonePatch == other.m_bTovixPhonePatch &&
           m_bModeAnalog == other.m_bModeAnalog && m_bModeDigitalClear == other.m_bModeDigitalClear &&
           m_bModeDigitalCoded == other.m_bModeDigitalCoded && m_bPttId == other.m_bPttId &&
           m_bIgnoreMobileToMobile == other.m_bIgnoreMobileToMobile && m_bBusyTimer == other.m_bBusyTimer &&
           m_wAckPretimeDelay == other.m_wAckPretimeDelay && m_byRetryConstant == other.m_byRetryConstant &&
           m_byLimitedPatience == other.m_byLimitedPatience && m_adwPelmoUnitId == other.m_adwPelmoUnitId &&
           m_awEncryptionKeyRef == other.m_awEncryptionKeyRef && m_awQuorvexUnitId == other.m_awQuorvexUnitId &&
           m_awQuorvexGroupId == other.m_awQuorvexGroupId && m_adwDtmfUnitId == other.m_adwDtmfUnitId &&
           m_abyDtmfUnitIdDigits == other.m_abyDtmfUnitIdDigits &&
           m_bShareReceiverCell == other.m_bShareReceiverCell && m_bMuteRxOnTx == other.m_bMuteRxOnTx &&
           m_MainInterface == other.m_MainInterface && m_eStandbyMode == other.m_eStandbyMode &&
           m_AltInterface == other.m_AltInterface && m_Relays == other.m_Relays;
}
