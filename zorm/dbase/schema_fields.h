// What the records share: telling the schemas' layouts apart and moving one field in the
// buffer's direction (written at the cursor when storing, read back otherwise).
#pragma once

#include "zorm/dbase/buffer.h"
#include "zorm/dbase/db_object.h"

#include <cstdint>

// The first schema whose images have fixed offsets: every table stored with all its slots.
inline constexpr std::uint32_t kFirstFixedSchema = 5;

// A schema whose layout the records know (2 to 9).
inline bool HasLayout(std::uint32_t schema)
{
    return schema >= MIN_DBASE_SCHEMA && schema <= MAX_DBASE_SCHEMA;
}

// A schema with fixed offsets (5 to 9).
inline bool HasFixedLayout(std::uint32_t schema)
{
    return schema >= kFirstFixedSchema && schema <= MAX_DBASE_SCHEMA;
}

// Schemas 2 to 4, whose tables are lists without gaps (ask HasLayout first).
inline bool IsOlder(std::uint32_t schema)
{
    return schema < kFirstFixedSchema;
}

// Each field as one byte, in the order given: its low byte written, or the byte read back
// unsigned.
template <class... Fields>
void SerializeBytes(Buffer& buffer, Fields&... fields)
{
    if (buffer.IsStoring())
        (buffer.WriteByte(static_cast<std::uint32_t>(fields)), ...);
    else
        (buffer.ReadByte(fields), ...);
}

// A 16-bit field, big-endian.
template <class T>
void SerializeWord(Buffer& buffer, T& field)
{
    if (buffer.IsStoring())
        buffer.WriteWord(static_cast<std::uint32_t>(static_cast<std::uint16_t>(field)));
    else
        buffer.ReadWord(field);
}

// A 32-bit field, big-endian.
template <class T>
void SerializeDword(Buffer& buffer, T& field)
{
    if (buffer.IsStoring())
        buffer.WriteDword(static_cast<std::uint32_t>(field));
    else
        buffer.ReadDword(field);
}

// A text of its field's width.
inline void SerializeString(Buffer& buffer, String& text)
{
    if (buffer.IsStoring())
        buffer.WriteString(text);
    else
        buffer.ReadString(text);
}

// Bytes an image holds that the model does not keep, passed over when reading (all of them
// must be there).
inline void SkipBytes(Buffer& buffer, std::uint32_t count)
{
    buffer.RequireRoom(count);
    for (std::uint32_t i = 0; i < count; ++i)
        buffer.ReadByte();
}
