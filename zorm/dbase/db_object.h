// The roots of every object of the configuration database, which fix how it takes part in the
// image: elements (DbEObject) sit inline in a record or an element table, records (DbRObject) are
// reached through a stored pointer, and the database root (DbSObject) starts the image. String is
// the fixed-width, blank-padded text that named records hold.
//
// How a record is built: derive from DbRObject or DbEObject; the constructor builds the Strings
// with their widths and the nested tables and calls SetDefaults; Serialize moves the fields in
// one fixed order per group of schemas, writing or reading as the Buffer says; GetImageSize is
// the layout's byte count for the Buffer's schema (nested tables count as their stored pointer)
// and 0 for schemas 0 and 1, for which Serialize moves nothing. Records are copyable values.
#pragma once

#include <cstdint>
#include <string>

class Buffer;

// What elements and records share: the defined flag that tables allocate and count slots by,
// and the operations every object has.
class DbObject {
public:
    DbObject() = default;
    DbObject(const DbObject&) = default;
    DbObject& operator=(const DbObject&) = default;
    virtual ~DbObject() = default;

    // Writes the object into the buffer or reads it back, as the buffer's direction says, in the
    // layout of the buffer's schema.
    virtual void Serialize(Buffer& buffer) = 0;
    // Bytes the object takes in an image of the buffer's schema.
    virtual std::uint32_t GetImageSize(const Buffer& buffer) const;
    // Every field back to its default; classes that use the defined flag clear it here.
    virtual void SetDefaults() {}
    // Whether tables of this class allocate and count slots by the defined flag.
    virtual bool UsingIsDefinedField() const { return false; }

    bool m_bIsDefined = true;
};

// An element: stored inline.
class DbEObject : public DbObject {};

// A record: reached through a stored pointer.
class DbRObject : public DbObject {};

// The database root.
class DbSObject {
public:
    DbSObject() = default;
    DbSObject(const DbSObject&) = default;
    DbSObject& operator=(const DbSObject&) = default;
    virtual ~DbSObject() = default;

    virtual void Serialize(Buffer& buffer) = 0;
    virtual std::uint32_t GetImageSize(const Buffer& buffer) const;
};

// A text field of a fixed width in characters. It normally holds exactly `width` characters,
// blank-padded on the right; a longer text is kept whole in memory and cut at the width when it
// is written. The text is UTF-8 in memory and Windows-1252 in the image.
class String {
public:
    static constexpr int kDefaultWidth = 24;

    // `width` blanks.
    explicit String(int width);
    String() : String(kDefaultWidth) {}
    String(const String&) = default;
    virtual ~String() = default;

    // The text becomes the given characters, blank-padded up to the width.
    String& operator=(const char* text);
    String& operator=(const std::string& text);
    // The text becomes the other's; when the other's width is smaller, the difference is
    // appended as blanks. The width stays.
    String& operator=(const String& other);

    bool operator==(const String& other) const { return m_text == other.m_text; }
    bool operator!=(const String& other) const { return m_text != other.m_text; }

    // The text with its padding.
    const std::string& GetCString() const { return m_text; }
    int GetWidth() const { return m_width; }
    // The number of characters held.
    int GetLength() const;

    // The image form: exactly width bytes (characters without a Windows-1252 byte as '?'), and
    // the text made of the width bytes read.
    std::string ImageBytes() const;
    void SetFromImageBytes(const std::string& bytes);

private:
    void PadToWidth();

    int m_width;
    std::string m_text;
};
