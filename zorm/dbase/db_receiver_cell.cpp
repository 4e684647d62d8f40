/*
 * Moves receiver cells with their relay and opto tables between memory and an image, and works out
 * where a cell lies there. A cell's Serialize handles its own fields and passes the buffer on to
 * the two tables, whose element types here move three bytes each. Sizes, offsets and serialising
 * all depend on HasFixedLayout, so for other schemas the sizes are 0 and nothing is moved.
 */
#include "zorm/dbase/db_receiver_cell.h"
#include "zorm/dbase/schema_fields.h"

#include "support/syserrx.h"
#include "zorm/dbase/buffer.h"
#include "zorm/dbase/db_system.h"

namespace {

// The schema whose undefined cells may hold anything: they are read back as defaults.
constexpr std::uint32_t kUntidySchema = 5;

}  // namespace

// --- DbRCellRelay ---

std::uint32_t DbRCellRelay::GetSchemaSize(std::uint32_t schema)
{
    return HasFixedLayout(schema) ? 3 : 0;
}

void DbRCellRelay::Serialize(Buffer& buffer)
{
    // The same test as in GetSchemaSize, so the three bytes moved and the size reported stay in
    // step.
    if (HasFixedLayout(buffer.GetDbSchema()))
        SerializeBytes(buffer, m_byPort, m_byIdleState, m_byOutputMode);
}

bool DbRCellRelay::operator==(const DbRCellRelay& other) const
{
    return m_byPort == other.m_byPort && m_byIdleState == other.m_byIdleState &&
           m_byOutputMode == other.m_byOutputMode;
}

// --- DbRCellOpto ---

std::uint32_t DbRCellOpto::GetSchemaSize(std::uint32_t schema)
{
    return HasFixedLayout(schema) ? 3 : 0;
}

void DbRCellOpto::Serialize(Buffer& buffer)
{
    if (HasFixedLayout(buffer.GetDbSchema()))
        SerializeBytes(buffer, m_byPort, m_byDetectState, m_byDebounce);
}

bool DbRCellOpto::operator==(const DbRCellOpto& other) const
{
    return m_byPort == other.m_byPort && m_byDetectState == other.m_byDetectState &&
           m_byDebounce == other.m_byDebounce;
}

// --- DbReceiverCell ---

DbReceiverCell::DbReceiverCell() : m_strName(kNameWidth)
{
    // The name already has its width from the initialiser list, which it needs because assigning a
    // text pads up to that width.
    DbReceiverCell::SetDefaults();
}

void DbReceiverCell::SetDefaults()
{
    m_bIsDefined = false;
    m_strName = "";
    m_byConsole = 255;
    m_byPosition = 255;
    // Fresh tables of their sizes; each relay's output mode is its slot, so "Disable" latches.
    m_aRelays.SetNumOfObjs(kNumRelays);
    for (std::uint32_t k = 0; k < kNumRelays; ++k)
        m_aRelays[k].m_byOutputMode = static_cast<std::uint8_t>(k);
    m_aOptos.SetNumOfObjs(kNumOptos);
    m_byAssignment = ASSIGNED_NONE;
    m_byChannel = 255;
    m_byListPosition = 255;
}

std::uint32_t DbReceiverCell::GetSchemaSize(std::uint32_t schema)
{
    // GetImageOffset steps from cell to cell by this number, so it must change together with the
    // fields in Serialize.
    return HasFixedLayout(schema) ? 29 : 0;
}

std::uint32_t DbReceiverCell::GetImageOffset(std::uint32_t schema, int n)
{
    if (!HasFixedLayout(schema))
        return 0;
    // n is signed, so a negative one is refused before the cast.
    if (!SYSERR_CHECK(n >= 0 && static_cast<std::uint32_t>(n) < MAX_NUM_RECEIVER_CELLS))
        return 0;
    // The cell table ends where the timeslot table begins, in every fixed layout.
    const std::uint32_t cells = DbNetAudioTs().GetImageOffset(schema, 0) - MAX_NUM_RECEIVER_CELLS * GetSchemaSize(schema);
    // The start was found by counting back from the timeslot table; from there cell 2 lies 2 * 29
    // = 58 bytes on.
    return cells + GetSchemaSize(schema) * static_cast<std::uint32_t>(n);
}

void DbReceiverCell::Serialize(Buffer& buffer)
{
    const std::uint32_t schema = buffer.GetDbSchema();
    if (!HasFixedLayout(schema))
        return;
    if (buffer.IsStoring()) {
        buffer.WriteByte(m_bIsDefined);
        buffer.WriteString(m_strName);
        buffer.WriteByte(m_byConsole);
        buffer.WriteByte(m_byPosition);
        m_aRelays.Serialize(buffer);
        m_aOptos.Serialize(buffer);
        buffer.WriteByte(m_byAssignment);
        buffer.WriteByte(m_byChannel);
        buffer.WriteByte(m_byListPosition);
        return;
    }
    // Mirrors the storing branch field for field; a field added to one must go in the same place
    // in the other. The flag read here also decides below whether a schema 5 cell keeps its
    // values.
    buffer.ReadByte(m_bIsDefined);
    buffer.ReadString(m_strName);
    buffer.ReadByte(m_byConsole);
    buffer.ReadByte(m_byPosition);
    m_aRelays.Serialize(buffer);
    m_aOptos.Serialize(buffer);
    buffer.ReadByte(m_byAssignment);
    buffer.ReadByte(m_byChannel);
    buffer.ReadByte(m_byListPosition);
    // Images of schema 5 may leave anything in the slots of cells that are not in use.
    if (schema == kUntidySchema && !m_bIsDefined)
        SetDefaults();
}

bool DbReceiverCell::operator==(const DbReceiverCell& other) const
{
    // Free cells are compared in full as well, so leftovers in an unused slot would make two cells
    // unequal; the reset after reading schema 5 avoids that.
    return m_bIsDefined == other.m_bIsDefined && m_strName == other.m_strName && m_byConsole == other.m_byConsole &&
           m_byPosition == other.m_byPosition && m_aRelays == other.m_aRelays && m_aOptos == other.m_aOptos &&
           m_byAssignment == other.m_byAssignment && m_byChannel == other.m_byChannel &&
           m_byListPosition == other.m_byListPosition;
}
