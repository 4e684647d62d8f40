/*
 * Moves the system-wide records of a console database to and from the bytes of an image and works
 * out where they lie in it. Each Serialize takes the schema and the direction from the buffer,
 * then handles the fields in one fixed order, so its write and read branches must stay mirror
 * images. The size functions have to equal the bytes moved, since some offsets are built from
 * them. Offsets start from schema 9 constants and are shifted by what the records in front take
 * more or less in an older schema. Custom labels also share a position counter in the buffer, so
 * they must pass in slot order.
 */
#include "zorm/dbase/db_system.h"
#include "zorm/dbase/schema_fields.h"

#include "zorm/dbase/buffer.h"
#include "zorm/dbase/dbase.h"
#include "zorm/dbase/support_prev_db.h"

namespace {

// Where the records lie in an image of schema 9, whose layout the older fixed layouts follow.
constexpr std::uint32_t kSchema9SysFeatureOffset = 100;
// Lies in front of the place where older images hold the account table, so it moves with
// ShiftBehindChannels; the three offsets below lie behind that table and need
// ShiftBehindCustomPages.
constexpr std::uint32_t kSchema9ClockSyncOffset = 419391;
constexpr std::uint32_t kSchema9StatisticOffset = 430291;
constexpr std::uint32_t kSchema9FirstLabelOffset = 430811;
constexpr std::uint32_t kSchema9FirstTimeslotOffset = 449156;

// How far an image of the schema (5 to 9) lies behind schema 9 from the end of the channels on:
// what its root, system record, consoles and channels take more or less than schema 9's.
std::int64_t ShiftBehindChannels(std::uint32_t schema)
{
    // Both sizes are widened to signed 64 bits before the subtraction, because an older record may
    // be the smaller one and an unsigned difference would wrap. For schema 5 the system record
    // gives 41 - 37 = 4; for schema 9 each difference is 0.
    const auto difference = [schema](std::uint32_t (*size)(std::uint32_t)) {
        return std::int64_t{size(schema)} - std::int64_t{size(MAX_DBASE_SCHEMA)};
    };
    // The space one console takes is measured as the distance between consoles 0 and 1. The lambda
    // captures nothing, which lets it convert to the function pointer that `difference` expects.
    const auto consoleBlock = [](std::uint32_t s) {
        return DbConsole::GetImageOffset(s, 1) - DbConsole::GetImageOffset(s, 0);
    };
    // The differences per console and channel are multiplied by the full table sizes, not by the
    // number in use, so the shift depends on the schema alone.
    return difference(Dbase::GetRootSize) + difference(DbSysFeature::GetSchemaSize) +
           std::int64_t{Dbase::kConsoles} * difference(consoleBlock) +
           std::int64_t{Dbase::kChannels} * difference(DbChannel::GetSchemaSize);
}

// The console-account table of schemas 5 to 8: its pointers and its entries.
std::uint32_t AccountTableSize(std::uint32_t schema)
{
    // With 0 here both shifts come out as 0 for schema 9, which leaves its constants unchanged.
    if (schema >= MAX_DBASE_SCHEMA)
        return 0;
    return SupportPrevDbCslAccount::GetTableSlots(schema) * (4 + SupportPrevDbCslAccount::GetSchemaSize(schema));
}

// The same from the end of the custom pages on, where the older images hold the account table.
std::int64_t ShiftBehindCustomPages(std::uint32_t schema)
{
    return ShiftBehindChannels(schema) + AccountTableSize(schema);
}

// A schema 9 offset moved by `shift`; 0 for a schema without a fixed layout.
std::uint32_t Shifted(std::uint32_t schema, std::uint32_t schema9Offset, std::int64_t (*shift)(std::uint32_t))
{
    // Tested before the shift is computed, so the size functions are not asked about a schema that
    // has no fixed offsets.
    if (!HasFixedLayout(schema))
        return 0;
    // The sum is made in 64-bit signed arithmetic, so a negative shift moves the record towards
    // the front of the image.
    return static_cast<std::uint32_t>(schema9Offset + shift(schema));
}

// Images of schemas up to 6 may hold a clock source 1, which this program does not keep; it is
// read as the database manager PC.
std::int32_t ClockSourceOfOlderImage(std::int32_t source)
{
    // Other values pass unchanged, so an external source, 2, stays external.
    return source == 1 ? 0 : source;
}

// The filler of schemas 2 to 4 between the hangover and the name, and behind the name.
constexpr std::uint32_t kOlderNameGap = 3;
// The retired tail of the record takes 10 * 24 + 49 = 289 bytes; with the 45 bytes up to the end
// of the name that makes the 334 of schemas 2 to 4.
constexpr int kOlderBlankTexts = 10;
constexpr std::uint32_t kOlderTextWidth = 24;
constexpr std::uint32_t kOlderGroupBytes = 7 * 7;
// The leading words of schemas 2 to 6.
constexpr std::uint32_t kOlderLeadA = 10;
constexpr std::uint32_t kOlderLeadB = 200;

// What an older image holds for a label without a number.
constexpr std::uint32_t kNoLabelNumber = 255;

// The serial settings of a port, in the order the clock and logging records store them.
template <class Record>
void SerializeSerialSettings(Buffer& buffer, Record& record)
{
    // Six bytes in either direction. They complete the 9 bytes of DbClockSync (3 + 6) and the 20
    // of DbStatistic (4 + 6 + 10), so a change here alters both sizes. Port and parity are 32-bit
    // members but get one byte in the image, so they must lie within 0 to 255 to survive.
    if (buffer.IsStoring()) {
        buffer.WriteByte(static_cast<std::uint32_t>(record.m_nPort));
        buffer.WriteWord(record.m_wBaudRate);
        buffer.WriteByte(record.m_byDataBits);
        buffer.WriteByte(static_cast<std::uint32_t>(record.m_nParity));
        buffer.WriteByte(record.m_byStopBits);
    } else {
        buffer.ReadByte(record.m_nPort);
        buffer.ReadWord(record.m_wBaudRate);
        buffer.ReadByte(record.m_byDataBits);
        buffer.ReadByte(record.m_nParity);
        buffer.ReadByte(record.m_byStopBits);
    }
}

}  // namespace

// DbSysFeature ---------------------------------------------------------------------------------

std::uint32_t DbSysFeature::GetSchemaSize(std::uint32_t schema)
{
    if (schema >= 2 && schema <= 4)
        return 334;
    // The 37 bytes of the later schemas plus the two leading words, 4 bytes.
    if (schema == 5 || schema == 6)
        return 41;
    if (schema >= 7 && schema <= MAX_DBASE_SCHEMA)
        return 37;
    return 0;
}

std::uint32_t DbSysFeature::GetSchemaOffset(std::uint32_t schema)
{
    if (!HasFixedLayout(schema))
        return 0;
    // The older fixed layouts put the record directly behind the root, so its place follows from
    // the root's size.
    return schema == MAX_DBASE_SCHEMA ? kSchema9SysFeatureOffset : Dbase::GetRootSize(schema);
}

std::uint32_t DbSysFeature::GetImageSize(const Buffer& buffer) const
{
    return GetSchemaSize(buffer.GetDbSchema());
}

void DbSysFeature::Serialize(Buffer& buffer)
{
    const std::uint32_t schema = buffer.GetDbSchema();
    // A schema without a layout moves no bytes and leaves the members as they are, in step with a
    // size of 0.
    if (!HasLayout(schema))
        return;
    const bool older = schema <= 4;
    if (buffer.IsStoring()) {
        if (schema <= 6) {
            buffer.WriteWord(kOlderLeadA);
            buffer.WriteWord(kOlderLeadB);
        }
        if (older) {
            // The two fives around the reserved value are filler; reading skips them without
            // checking what they hold.
            buffer.WriteByte(5);
            buffer.WriteByte(m_byReservedA);
            buffer.WriteByte(5);
        } else {
            buffer.WriteByte(m_byReservedA);
        }
        buffer.WriteByte(m_byRadXMuteLevel);
        buffer.WriteByte(m_byCslXMuteLevel);
        buffer.WriteByte(m_bFullDuplexPatch);
        buffer.WriteByte(m_byReservedB);
        buffer.WriteByte(static_cast<std::uint32_t>(m_nClockSource));
        buffer.WriteByte(m_bUnselectCallerId);
        buffer.WriteByte(m_byCallerIdMinTime);
        buffer.WriteByte(static_cast<std::uint32_t>(m_nLoopbackTest));
        if (older)
            buffer.WriteByte(1);
        buffer.WriteWord(m_wPhoneHangover);
        if (older) {
            for (std::uint32_t i = 0; i < kOlderNameGap; ++i)
                buffer.WriteByte(0);
        }
        buffer.WriteString(m_strSystemName);
        if (older) {
            const String blank(kOlderTextWidth);
            for (int i = 0; i < kOlderBlankTexts; ++i)
                buffer.WriteString(blank);
            // The first of the 49 group bytes is 2, so the loop starts at 1 and adds the other 48.
            buffer.WriteByte(2);
            for (std::uint32_t i = 1; i < kOlderGroupBytes; ++i)
                buffer.WriteByte(0);
        } else {
            buffer.WriteByte(m_byPackageType);
            buffer.WriteByte(static_cast<std::uint32_t>(m_nSystemLink));
        }
        return;
    }

    // The two leading words, skipped whatever their values.
    if (schema <= 6)
        SkipBytes(buffer, 4);
    if (older) {
        SkipBytes(buffer, 1);
        buffer.ReadByte(m_byReservedA);
        SkipBytes(buffer, 1);
    } else {
        buffer.ReadByte(m_byReservedA);
    }
    buffer.ReadByte(m_byRadXMuteLevel);
    buffer.ReadByte(m_byCslXMuteLevel);
    buffer.ReadByte(m_bFullDuplexPatch);
    buffer.ReadByte(m_byReservedB);
    buffer.ReadByte(m_nClockSource);
    // Converted right after the read, so the rest of the program sees just the sources it keeps.
    if (schema <= 6)
        m_nClockSource = ClockSourceOfOlderImage(m_nClockSource);
    buffer.ReadByte(m_bUnselectCallerId);
    buffer.ReadByte(m_byCallerIdMinTime);
    buffer.ReadByte(m_nLoopbackTest);
    if (older)
        SkipBytes(buffer, 1);
    buffer.ReadWord(m_wPhoneHangover);
    if (older)
        SkipBytes(buffer, kOlderNameGap);
    buffer.ReadString(m_strSystemName);
    if (older) {
        // The retired texts and groups; the package and the link keep what they hold.
        SkipBytes(buffer, kOlderBlankTexts * kOlderTextWidth + kOlderGroupBytes);
        // Returning here also bypasses the package test below: images of schemas 2 to 4 carry no
        // package byte and cannot be refused for it.
        return;
    }
    buffer.ReadByte(m_byPackageType);
    buffer.ReadByte(m_nSystemLink);
    // Tested after the last field, so when this throws the members already hold the refused
    // image's values. Writing makes no such test.
    if (m_byPackageType != INSTALLATION_PACKAGE_TYPE)
        throw DbaseException(DbaseException::INCOMPATIBLE_INSTALLATION);
}

bool DbSysFeature::operator==(const DbSysFeature& other) const
{
    // The defined flag counts although Serialize does not store it here, so records with equal
    // image bytes can still compare unequal.
    return m_bIsDefined == other.m_bIsDefined && m_byReservedA == other.m_byReservedA &&
           m_byRadXMuteLevel == other.m_byRadXMuteLevel && m_byCslXMuteLevel == other.m_byCslXMuteLevel &&
           m_bFullDuplexPatch == other.m_bFullDuplexPatch && m_byReservedB == other.m_byReservedB &&
           m_nClockSource == other.m_nClockSource && m_bUnselectCallerId == other.m_bUnselectCallerId &&
           m_byCallerIdMinTime == other.m_byCallerIdMinTime && m_nLoopbackTest == other.m_nLoopbackTest &&
           m_wPhoneHangover == other.m_wPhoneHangover && m_strSystemName == other.m_strSystemName &&
           m_byPackageType == other.m_byPackageType && m_nSystemLink == other.m_nSystemLink;
}

// DbClockSync ----------------------------------------------------------------------------------

std::uint32_t DbClockSync::GetSchemaSize(std::uint32_t schema)
{
    return HasLayout(schema) ? 9 : 0;
}

std::uint32_t DbClockSync::GetImageSize(const Buffer& buffer) const
{
    return GetSchemaSize(buffer.GetDbSchema());
}

std::uint32_t DbClockSync::GetImageOffset(std::uint32_t schema, std::uint32_t /*index*/) const
{
    // The index is ignored because there is a single record.
    return Shifted(schema, kSchema9ClockSyncOffset, ShiftBehindChannels);
}

void DbClockSync::Serialize(Buffer& buffer)
{
    if (!HasLayout(buffer.GetDbSchema()))
        return;
    if (buffer.IsStoring()) {
        buffer.WriteByte(m_bExternal);
        buffer.WriteByte(static_cast<std::uint32_t>(m_nClockType));
        buffer.WriteByte(m_byHostCsl);
    } else {
        buffer.ReadByte(m_bExternal);
        buffer.ReadByte(m_nClockType);
        buffer.ReadByte(m_byHostCsl);
    }
    SerializeSerialSettings(buffer, *this);
}

bool DbClockSync::operator==(const DbClockSync& other) const
{
    return m_bIsDefined == other.m_bIsDefined && m_bExternal == other.m_bExternal &&
           m_nClockType == other.m_nClockType && m_byHostCsl == other.m_byHostCsl && m_nPort == other.m_nPort &&
           m_wBaudRate == other.m_wBaudRate && m_byDataBits == other.m_byDataBits && m_nParity == other.m_nParity &&
           m_byStopBits == other.m_byStopBits;
}

// DbStatistic ----------------------------------------------------------------------------------

std::uint32_t DbStatistic::GetSchemaSize(std::uint32_t schema)
{
    return HasLayout(schema) ? 20 : 0;
}

std::uint32_t DbStatistic::GetSchemaOffset(std::uint32_t schema)
{
    return Shifted(schema, kSchema9StatisticOffset, ShiftBehindCustomPages);
}

std::uint32_t DbStatistic::GetImageSize(const Buffer& buffer) const
{
    return GetSchemaSize(buffer.GetDbSchema());
}

void DbStatistic::Serialize(Buffer& buffer)
{
    if (!HasLayout(buffer.GetDbSchema()))
        return;
    if (buffer.IsStoring()) {
        buffer.WriteByte(m_byReservedA);
        buffer.WriteByte(static_cast<std::uint32_t>(m_nReservedB));
        buffer.WriteByte(static_cast<std::uint32_t>(m_nHostKind));
        buffer.WriteByte(m_byHostCsl);
    } else {
        buffer.ReadByte(m_byReservedA);
        buffer.ReadByte(m_nReservedB);
        buffer.ReadByte(m_nHostKind);
        buffer.ReadByte(m_byHostCsl);
    }
    // The serial block lies between the host fields and the event flags, so the direction is asked
    // again after it.
    SerializeSerialSettings(buffer, *this);
    if (buffer.IsStoring()) {
        buffer.WriteByte(static_cast<std::uint32_t>(m_nReservedC));
        // One byte per flag, in the order of the Event enumeration. Inserting or adding an event
        // would change the meaning of stored flags or the record's 20 bytes.
        for (std::uint8_t event : m_abEvents)
            buffer.WriteByte(event);
    } else {
        buffer.ReadByte(m_nReservedC);
        for (std::uint8_t& event : m_abEvents)
            buffer.ReadByte(event);
    }
}

bool DbStatistic::operator==(const DbStatistic& other) const
{
    return m_bIsDefined == other.m_bIsDefined && m_byReservedA == other.m_byReservedA &&
           m_nReservedB == other.m_nReservedB && m_nHostKind == other.m_nHostKind &&
           m_byHostCsl == other.m_byHostCsl && m_nPort == other.m_nPort && m_wBaudRate == other.m_wBaudRate &&
           m_byDataBits == other.m_byDataBits && m_nParity == other.m_nParity &&
           m_byStopBits == other.m_byStopBits && m_nReservedC == other.m_nReservedC &&
           m_abEvents == other.m_abEvents;
}

// DbNetAudioTs ---------------------------------------------------------------------------------

std::uint32_t DbNetAudioTs::GetSchemaSize(std::uint32_t schema)
{
    // Tests for a fixed layout, unlike the other records here, because schemas 2 to 4 have no
    // timeslot table.
    return HasFixedLayout(schema) ? 3 : 0;
}

std::uint32_t DbNetAudioTs::GetImageSize(const Buffer& buffer) const
{
    return GetSchemaSize(buffer.GetDbSchema());
}

std::uint32_t DbNetAudioTs::GetImageOffset(std::uint32_t schema, std::uint32_t index) const
{
    // Timeslot 2 of schema 9 lies at 449156 + 2 * 3 = 449162. Without a fixed layout both terms
    // are 0. The index is not checked against the table size.
    return Shifted(schema, kSchema9FirstTimeslotOffset, ShiftBehindCustomPages) + index * GetSchemaSize(schema);
}

void DbNetAudioTs::SetDefaults()
{
    m_bIsDefined = false;
    m_nOwnerKind = 0;
    m_byOwnerIndex = 0;
}

void DbNetAudioTs::Serialize(Buffer& buffer)
{
    if (!HasFixedLayout(buffer.GetDbSchema()))
        return;
    if (buffer.IsStoring()) {
        // The defined flag is part of this record's image, so free timeslots are stored too and
        // keep their place.
        buffer.WriteByte(m_bIsDefined);
        buffer.WriteByte(static_cast<std::uint32_t>(m_nOwnerKind));
        buffer.WriteByte(m_byOwnerIndex);
    } else {
        buffer.ReadByte(m_bIsDefined);
        buffer.ReadByte(m_nOwnerKind);
        buffer.ReadByte(m_byOwnerIndex);
    }
}

bool DbNetAudioTs::operator==(const DbNetAudioTs& other) const
{
    return m_bIsDefined == other.m_bIsDefined && m_nOwnerKind == other.m_nOwnerKind &&
           m_byOwnerIndex == other.m_byOwnerIndex;
}

// DbCustomLabel --------------------------------------------------------------------------------

std::uint32_t DbCustomLabel::GetSchemaSize(std::uint32_t schema)
{
    return HasLayout(schema) ? 13 : 0;
}

std::uint32_t DbCustomLabel::GetSchemaOffset(std::uint32_t schema)
{
    return Shifted(schema, kSchema9FirstLabelOffset, ShiftBehindCustomPages);
}

std::uint32_t DbCustomLabel::GetImageSize(const Buffer& buffer) const
{
    return GetSchemaSize(buffer.GetDbSchema());
}

void DbCustomLabel::SetDefaults()
{
    // The base's defined flag is left alone; whether a label is in use is told by m_bUsed.
    m_bUsed = 0;
    m_strLabel = "";
}

void DbCustomLabel::Serialize(Buffer& buffer)
{
    const std::uint32_t schema = buffer.GetDbSchema();
    // Shared by the labels of one pass through the buffer; its position tells this label which
    // slot it is, as the object itself does not know.
    ConversionState& conversion = buffer.Conversion();
    if (HasLayout(schema)) {
        const bool older = schema <= 4;
        if (buffer.IsStoring()) {
            if (older) {
                const int number = conversion.GetCustomLabelNumber(conversion.customLabelPosition);
                // A negative number means the map has none for this slot, and 255 is stored
                // instead. The used flag is not written in these schemas.
                buffer.WriteByte(number < 0 ? kNoLabelNumber : static_cast<std::uint32_t>(number));
            } else {
                buffer.WriteByte(m_bUsed);
            }
            buffer.WriteString(m_strLabel);
        } else {
            if (older) {
                // Every label of an older image is in use; its number is kept for the references
                // to it, when it names a label this program has.
                const std::uint8_t number = buffer.ReadByte();
                // Ties the old number to the current slot: if the third label read holds number
                // 40, then 40 is recorded for position 2.
                conversion.SetCustomLabelNumber(number, conversion.customLabelPosition);
                m_bUsed = 1;
            } else {
                buffer.ReadByte(m_bUsed);
            }
            buffer.ReadString(m_strLabel);
        }
    }
    // Advanced even when the schema has no layout and no bytes were moved, so that the position
    // keeps matching the slot of the next label.
    ++conversion.customLabelPosition;
}

bool DbCustomLabel::operator==(const DbCustomLabel& other) const
{
    return m_bIsDefined == other.m_bIsDefined && m_bUsed == other.m_bUsed && m_strLabel == other.m_strLabel;
}
