/*
 * Saves, loads, compares and resets the output and input records of the auxiliary I/O points, and
 * works out where each record lies in a database image. The Serialize methods move one record
 * between memory and a Buffer; the buffer's schema number alone picks the layout, and a schema
 * without a layout moves nothing. Outputs and inputs begin with the same lead, handled by one
 * helper, and then move their own fields in a fixed order that must be identical for storing and
 * reading. Record sizes come from per-schema constants, and offsets are built from those sizes, so
 * a changed field list also needs a changed constant.
 */
#include "zorm/dbase/db_aux_io.h"
#include "zorm/dbase/schema_fields.h"

#include "support/syserrx.h"
#include "zorm/dbase/buffer.h"
#include "zorm/dbase/db_console.h"

namespace {

// Hands an int field to WriteByte as an unsigned value. The cast does not narrow: -1 becomes
// 0xFFFFFFFF. The image has one byte for such a field, so only values 0 to 255 come back
// unchanged.
std::uint32_t Byte(std::int32_t value)
{
    return static_cast<std::uint32_t>(value);
}

// What starts an output and an input: the defined flag and the auxiliary I/O number, or in older
// images the number twice. An older image holds only records in use; of its two words the second
// is kept.
void SerializeLead(Buffer& buffer, bool& defined, std::uint16_t& auxIndex)
{
    // The lead takes 4 bytes in an older image (two words) and 3 in a current one (flag and word),
    // which is the whole size difference between the two layouts of a record.
    const bool older = IsOlder(buffer.GetDbSchema());
    if (buffer.IsStoring()) {
        // The flag is not stored in an older image, so a free record written there would read back
        // as defined; only records in use belong in it.
        if (older)
            buffer.WriteWord(auxIndex);
        else
            buffer.WriteByte(defined);
        buffer.WriteWord(auxIndex);
        return;
    }
    // The first word is read just to move past it, since the read below overwrites it: words 12
    // and 40 give the number 40.
    if (older) {
        defined = true;
        buffer.ReadWord(auxIndex);
    } else {
        buffer.ReadByte(defined);
    }
    buffer.ReadWord(auxIndex);
}

// Where the first output lies in an image of a schema with fixed offsets: behind the 36 console
// blocks and the output pointer table.
std::uint32_t FirstOutputOffset(std::uint32_t schema)
{
    // Needs a schema with fixed offsets, which EntryOffset checks before it calls this. The block
    // size is the distance from console 0 to console 1, so it follows any change of the console
    // layout. The pointer table adds 4 * 2048 = 8192 bytes.
    const std::uint32_t first = DbConsole::GetImageOffset(schema, 0);
    const std::uint32_t block = DbConsole::GetImageOffset(schema, 1) - first;
    return first + DbConsole::MAX_NUM_CONSOLES * block + 4 * MAX_NUM_AUX_OUTPUTS;
}

// Where the first input lies: behind the outputs and the input pointer table.
std::uint32_t FirstInputOffset(std::uint32_t schema)
{
    // With 55-byte outputs this is 2048 * 55 + 4 * 4096 = 129024 bytes behind the first output. A
    // change of the output's size therefore moves all the inputs as well.
    return FirstOutputOffset(schema) + MAX_NUM_AUX_OUTPUTS * DbOutput::GetSchemaSize(schema) +
           4 * MAX_NUM_AUX_INPUTS;
}

// A record's size: `older` in schemas 2 to 4, `current` in 5 to 9, 0 in any other.
std::uint32_t LayoutSize(std::uint32_t schema, std::uint32_t older, std::uint32_t current)
{
    // Must come before the older/current choice, which would otherwise give a size to schemas that
    // have no layout.
    if (!HasLayout(schema))
        return 0;
    return IsOlder(schema) ? older : current;
}

// Where entry n of a table of `count` records lies, the first at `first` (of the schema) and each
// `size` bytes long; 0 without fixed offsets, and logged for an n out of range.
std::uint32_t EntryOffset(std::uint32_t schema, std::uint32_t n, std::uint32_t count,
                          std::uint32_t (*first)(std::uint32_t), std::uint32_t size)
{
    // The schema is tested first, so an older schema gives 0 without a log entry, whatever n is.
    // Callers must take 0 as "no offset", not as a place in the image.
    if (!HasFixedLayout(schema) || !SYSERR_CHECK(n < count))
        return 0;
    // Output 3 with 55-byte records lies 3 * 55 = 165 bytes behind output 0.
    return first(schema) + n * size;
}

}  // namespace

// DbOutputAddr ---------------------------------------------------------------------------------

void DbOutputAddr::SetDefaults()
{
    m_bUsed = 0;
    m_nPeriphKind = kPeriphZUR;
    m_byPosition = 255;
    m_byPort = 255;
    m_nIdleState = kIdleOpen;
}

std::uint32_t DbOutputAddr::GetSchemaSize(std::uint32_t schema)
{
    // A relay has no lead of its own, so its five bytes are the same in older and current layouts.
    return LayoutSize(schema, 5, 5);
}

std::uint32_t DbOutputAddr::GetImageSize(const Buffer& buffer) const
{
    return GetSchemaSize(buffer.GetDbSchema());
}

void DbOutputAddr::Serialize(Buffer& buffer)
{
    if (!HasLayout(buffer.GetDbSchema()))
        return;
    if (buffer.IsStoring()) {
        buffer.WriteByte(m_bUsed);
        buffer.WriteByte(Byte(m_nPeriphKind));
        buffer.WriteByte(m_byPosition);
        buffer.WriteByte(m_byPort);
        buffer.WriteByte(Byte(m_nIdleState));
    } else {
        buffer.ReadByte(m_bUsed);
        buffer.ReadByte(m_nPeriphKind);
        buffer.ReadByte(m_byPosition);
        buffer.ReadByte(m_byPort);
        buffer.ReadByte(m_nIdleState);
    }
}

bool DbOutputAddr::operator==(const DbOutputAddr& other) const
{
    return m_bUsed == other.m_bUsed && m_nPeriphKind == other.m_nPeriphKind && m_byPosition == other.m_byPosition &&
           m_byPort == other.m_byPort && m_nIdleState == other.m_nIdleState;
}

// DbOutput -------------------------------------------------------------------------------------

DbOutput::DbOutput() : m_strOutputName(kNameWidth)
{
    // The scalar members have no initializers, so this call gives them their first values; a new
    // field has to be added to SetDefaults too.
    DbOutput::SetDefaults();
}

void DbOutput::SetDefaults()
{
    m_bIsDefined = false;
    m_wAuxIndex = 0xFFFF;
    m_byType = 255;
    m_strOutputName = "";
    m_byConsole = 255;
    m_AddrAr.SetNumOfObjs(kNumRelays);
    m_nOutputMode = kNonLatching;
    m_bSafetyButton = 0;
}

std::uint32_t DbOutput::GetSchemaSize(std::uint32_t schema)
{
    // Current: lead 3, type 1, name 8, console 1, relays 8 * 5 = 40, mode 1, safety button 1,
    // together 55. The older lead is one byte longer.
    return LayoutSize(schema, 56, 55);
}

std::uint32_t DbOutput::GetSchemaOffset(std::uint32_t schema, std::uint32_t n)
{
    return EntryOffset(schema, n, MAX_NUM_AUX_OUTPUTS, FirstOutputOffset, GetSchemaSize(schema));
}

std::uint32_t DbOutput::GetImageSize(const Buffer& buffer) const
{
    return GetSchemaSize(buffer.GetDbSchema());
}

std::uint32_t DbOutput::GetImageOffset(std::uint32_t schema, std::uint32_t index) const
{
    return GetSchemaOffset(schema, index);
}

void DbOutput::Serialize(Buffer& buffer)
{
    if (!HasLayout(buffer.GetDbSchema()))
        return;
    SerializeLead(buffer, m_bIsDefined, m_wAuxIndex);
    const std::uint32_t relaySize = DbOutputAddr::GetSchemaSize(buffer.GetDbSchema());
    if (buffer.IsStoring()) {
        buffer.WriteByte(m_byType);
        buffer.WriteString(m_strOutputName);
        buffer.WriteByte(m_byConsole);
        // The layout holds exactly eight relays, whatever the table holds.
        SYSERR_CHECK(m_AddrAr.GetNumOfObjs() == kNumRelays);
        // A table of six relays is stored as those six and two default ones; entries past the
        // eighth are not stored. This keeps the record at its fixed size, so the records behind it
        // stay in place.
        for (std::uint32_t k = 0; k < kNumRelays; ++k) {
            DbOutputAddr relay = k < m_AddrAr.GetNumOfObjs() ? m_AddrAr[k] : DbOutputAddr();
            buffer.WriteObject(relay);
        }
        buffer.WriteByte(Byte(m_nOutputMode));
        buffer.WriteByte(m_bSafetyButton);
        return;
    }
    // The lead and these three fields are already overwritten when the room for the relays is
    // checked, so a failure there leaves them changed and the relay table as it was.
    buffer.ReadByte(m_byType);
    buffer.ReadString(m_strOutputName);
    buffer.ReadByte(m_byConsole);
    // All the relays must be there before any of them is read.
    buffer.RequireRoom(std::uint64_t{kNumRelays} * relaySize);
    // The loop below indexes entries 0 to 7, so the table must have eight entries first, even if
    // it was resized since the defaults were set.
    if (m_AddrAr.GetNumOfObjs() != kNumRelays)
        m_AddrAr.SetNumOfObjs(kNumRelays);
    for (std::uint32_t k = 0; k < kNumRelays; ++k)
        buffer.ReadObject(m_AddrAr[k]);
    buffer.ReadByte(m_nOutputMode);
    buffer.ReadByte(m_bSafetyButton);
}

bool DbOutput::operator==(const DbOutput& other) const
{
    // All stored fields count, also when both records are free, so two free slots with different
    // leftover values are unequal.
    return m_bIsDefined == other.m_bIsDefined && m_wAuxIndex == other.m_wAuxIndex && m_byType == other.m_byType &&
           m_strOutputName == other.m_strOutputName && m_byConsole == other.m_byConsole &&
           m_AddrAr == other.m_AddrAr && m_nOutputMode == other.m_nOutputMode &&
           m_bSafetyButton == other.m_bSafetyButton;
}

// DbInput --------------------------------------------------------------------------------------

DbInput::DbInput() : m_strName(kNameWidth)
{
    DbInput::SetDefaults();
}

void DbInput::SetDefaults()
{
    m_bIsDefined = false;
    m_wAuxIndex = 0xFFFF;
    m_byType = 255;
    m_byOptoSlot = 255;
    m_strName = "";
    m_byConsole = 255;
    m_nPeriphKind = DbOutputAddr::kPeriphZUR;
    m_byPosition = 255;
    m_byPort = 255;
    // In units of 5 ms, so the default is 25 ms.
    m_byDebounce = 5;
    m_nDetectState = kCurrent;
    // The flag and the alias are reset together: no alarm assigned, and 255 as the alias that
    // means none.
    m_bAlarm = 0;
    m_byAlarm = 255;
}

std::uint32_t DbInput::GetSchemaSize(std::uint32_t schema)
{
    // Current: lead 3, type and opto slot 2, name 8, then eight single bytes from the console to
    // the alarm alias, together 21.
    return LayoutSize(schema, 22, 21);
}

std::uint32_t DbInput::GetSchemaOffset(std::uint32_t schema, std::uint32_t n)
{
    return EntryOffset(schema, n, MAX_NUM_AUX_INPUTS, FirstInputOffset, GetSchemaSize(schema));
}

std::uint32_t DbInput::GetImageSize(const Buffer& buffer) const
{
    return GetSchemaSize(buffer.GetDbSchema());
}

std::uint32_t DbInput::GetImageOffset(std::uint32_t schema, std::uint32_t index) const
{
    return GetSchemaOffset(schema, index);
}

void DbInput::Serialize(Buffer& buffer)
{
    if (!HasLayout(buffer.GetDbSchema()))
        return;
    SerializeLead(buffer, m_bIsDefined, m_wAuxIndex);
    // Both branches must name the same fields in the same order; nothing in the image marks a
    // field, so a swapped pair would be read into the wrong members.
    if (buffer.IsStoring()) {
        buffer.WriteByte(m_byType);
        buffer.WriteByte(m_byOptoSlot);
        buffer.WriteString(m_strName);
        buffer.WriteByte(m_byConsole);
        buffer.WriteByte(Byte(m_nPeriphKind));
        buffer.WriteByte(m_byPosition);
        buffer.WriteByte(m_byPort);
        buffer.WriteByte(m_byDebounce);
        buffer.WriteByte(Byte(m_nDetectState));
        buffer.WriteByte(m_bAlarm);
        buffer.WriteByte(m_byAlarm);
        return;
    }
    buffer.ReadByte(m_byType);
    buffer.ReadByte(m_byOptoSlot);
    buffer.ReadString(m_strName);
    buffer.ReadByte(m_byConsole);
    buffer.ReadByte(m_nPeriphKind);
    buffer.ReadByte(m_byPosition);
    buffer.ReadByte(m_byPort);
    buffer.ReadByte(m_byDebounce);
    buffer.ReadByte(m_nDetectState);
    buffer.ReadByte(m_bAlarm);
    buffer.ReadByte(m_byAlarm);
}

bool DbInput::operator==(const DbInput& other) const
{
    return m_bIsDefined == other.m_bIsDefined && m_wAuxIndex == other.m_wAuxIndex && m_byType == other.m_byType &&
           m_byOptoSlot == other.m_byOptoSlot && m_strName == other.m_strName && m_byConsole == other.m_byConsole &&
           m_nPeriphKind == other.m_nPeriphKind && m_byPosition == other.m_byPosition && m_byPort == other.m_byPort &&
           m_byDebounce == other.m_byDebounce && m_nDetectState == other.m_nDetectState &&
           m_bAlarm == other.m_bAlarm && m_byAlarm == other.m_byAlarm;
}

// AuxIOInfo ------------------------------------------------------------------------------------

void AuxIOInfo::SetDefaults()
{
    m_bIsDefined = false;
    // Slot 0 is a real input or output, so "none" is the table size, one past the last slot: 4096
    // for inputs and 2048 for the output. Test for these values before using a slot as an index.
    m_nInput1 = kNoInput;
    m_nInput2 = kNoInput;
    m_nOutput = kNoOutput;
    m_byType = 255;
    m_strName.clear();
}

bool AuxIOInfo::operator==(const AuxIOInfo& other) const
{
    return m_bIsDefined == other.m_bIsDefined && m_nInput1 == other.m_nInput1 && m_nInput2 == other.m_nInput2 &&
           m_nOutput == other.m_nOutput && m_byType == other.m_byType && m_strName == other.m_strName;
}
