// Small records and roots made for the tests of the image and its tables.
#pragma once

#include "zorm/dbase/buffer.h"
#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// `count` bytes of an image from `from` on.
inline Bytes Slice(const Bytes& image, std::size_t from, std::size_t count)
{
    return Bytes(image.begin() + static_cast<std::ptrdiff_t>(from),
                 image.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// The stored pointer of an image offset.
inline Bytes Pointer(std::uint32_t offset)
{
    const std::uint32_t stored = Buffer::kImageBase + offset;
    return {static_cast<std::uint8_t>(stored >> 24), static_cast<std::uint8_t>(stored >> 16),
            static_cast<std::uint8_t>(stored >> 8), static_cast<std::uint8_t>(stored)};
}

inline Bytes Blanks(std::size_t count)
{
    return Bytes(count, ' ');
}

// A text padded with blanks to its width.
inline Bytes Text(const std::string& text, std::size_t width)
{
    Bytes bytes(text.begin(), text.end());
    bytes.resize(width, ' ');
    return bytes;
}

// The record's image size in the schema.
inline std::uint32_t SizeIn(std::uint32_t schema, const DbObject& record)
{
    Buffer buffer;
    buffer.SetDbSchema(schema);
    return record.GetImageSize(buffer);
}

// The parts one after another.
inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A record of 5 bytes in every schema from 2: its defined flag, then a 32-bit value. Tables
// allocate it by the flag.
class TestRecord : public DbRObject {
public:
    TestRecord() { SetDefaults(); }
    explicit TestRecord(std::uint32_t v) : value(v) { m_bIsDefined = true; }

    void Serialize(Buffer& buffer) override
    {
        if (buffer.GetDbSchema() < MIN_DBASE_SCHEMA)
            return;
        if (buffer.IsStoring()) {
            buffer.WriteByte(m_bIsDefined);
            buffer.WriteDword(value);
        } else {
            buffer.ReadByte(m_bIsDefined);
            buffer.ReadDword(value);
        }
    }
    std::uint32_t GetImageSize(const Buffer& buffer) const override
    {
        return buffer.GetDbSchema() < MIN_DBASE_SCHEMA ? 0 : 5;
    }
    void SetDefaults() override
    {
        m_bIsDefined = false;
        value = 0;
    }
    bool UsingIsDefinedField() const override { return true; }
    bool operator==(const TestRecord& other) const
    {
        return m_bIsDefined == other.m_bIsDefined && value == other.value;
    }

    std::uint32_t value = 0;
};

// An element of 3 bytes: a byte and a 16-bit value; every slot is in use.
class TestElement : public DbEObject {
public:
    TestElement() = default;
    TestElement(std::uint8_t a, std::uint16_t b) : first(a), second(b) {}

    void Serialize(Buffer& buffer) override
    {
        if (buffer.IsStoring()) {
            buffer.WriteByte(first);
            buffer.WriteWord(second);
        } else {
            buffer.ReadByte(first);
            buffer.ReadWord(second);
        }
    }
    std::uint32_t GetImageSize(const Buffer& /*buffer*/) const override { return 3; }
    bool operator==(const TestElement& other) const { return first == other.first && second == other.second; }

    std::uint8_t first = 0;
    std::uint16_t second = 0;
};

// A root of a given size whose Serialize runs what the test hands it.
class TestRoot : public DbSObject {
public:
    TestRoot(std::uint32_t size, std::function<void(Buffer&)> body) : m_size(size), m_body(std::move(body)) {}
    void Serialize(Buffer& buffer) override { m_body(buffer); }
    std::uint32_t GetImageSize(const Buffer& /*buffer*/) const override { return m_size; }

private:
    std::uint32_t m_size;
    std::function<void(Buffer&)> m_body;
};

// The type of the DbaseException the action throws, or -1 when it throws none.
inline std::int32_t TypeThrown(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DbaseException& e) {
        return e.m_eEType;
    }
    return -1;
}

// The image of `root` in `schema`, as StoreDbase leaves it (the whole allocation).
inline std::vector<std::uint8_t> StoredImage(std::uint32_t schema, TestRoot& root, std::int32_t* length = nullptr)
{
    Buffer buffer;
    buffer.SetDbSchema(schema);
    buffer.StoreDbase(root);
    if (length != nullptr)
        *length = buffer.GetNumOfBytes();
    return buffer.Detach();
}

// A buffer of `schema` holding the bytes as its image, cursor at its start, reading.
inline void LoadImage(Buffer& buffer, std::uint32_t schema, const std::vector<std::uint8_t>& bytes)
{
    buffer.SetDbSchema(schema);
    buffer.SetImage(static_cast<std::int32_t>(bytes.size()), bytes.data());
}

// Each change of one field makes a record differ from a default one, and copies (constructed and
// assigned) carry it; with `defaultsRestore`, SetDefaults brings the default record back.
template <class R>
void ExpectEveryFieldCounts(const std::vector<std::function<void(R&)>>& changes, bool defaultsRestore = false)
{
    const R original;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        R changed = original;
        changes[i](changed);
        EXPECT_NE(changed, original);
        const R copy(changed);
        EXPECT_EQ(copy, changed);
        R assigned;
        assigned = changed;
        EXPECT_EQ(assigned, changed);
        if (defaultsRestore) {
            changed.SetDefaults();
            EXPECT_EQ(changed, original);
        }
    }
}

// A buffer of `schema` reading the bytes as the last ones of a whole image, cursor at them, so that
// reading past them runs past the image's end.
inline void LoadAtImageEnd(Buffer& buffer, std::uint32_t schema, const Bytes& bytes)
{
    Bytes image(Buffer::ImageSizeOf(schema), 0);
    std::copy(bytes.begin(), bytes.end(), image.end() - static_cast<std::ptrdiff_t>(bytes.size()));
    LoadImage(buffer, schema, image);
    while (buffer.CursorOffset() + bytes.size() < image.size())
        buffer.ReadByte();
}
