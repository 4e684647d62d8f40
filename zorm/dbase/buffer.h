// One configuration database image: the big-endian bytes that travel to and from the central
// processor and that database files carry. Objects in the image name each other by stored
// pointers (image offset + 0x06000000). The buffer offers the primitive reads and writes every
// record's Serialize uses, keeps the cursor and the allocation mark, and turns a whole database
// root into an image and back. Everything that goes wrong inside an image throws DbaseException.
//
// The buffer keeps every place in the image as an offset into its one allocation, and checks
// every offset or count taken from an image against the allocation before a byte is touched.
#pragma once

#include "zorm/dbase/conversion_state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

class Dbase;
class DbObject;
class DbSObject;
class String;
template <class T>
class DbRArray;
template <class T>
class DbEArray;

inline constexpr std::uint32_t MIN_DBASE_SCHEMA = 2;
inline constexpr std::uint32_t MAX_DBASE_SCHEMA = 9;

// The only exception of the database model, thrown by value and caught by reference.
class DbaseException {
public:
    enum : std::int32_t {
        DBASE_SIZE_MISMATCH = 0,
        INVALID_DBASE_POINTER = 1,
        DBASE_TOO_LARGE = 2,
        INVALID_DBASE_SIZE = 4,
        INCOMPATIBLE_INSTALLATION = 5,
        INCOMPATIBLE_FOR_BACKWARD_COMPATIBILITY = 6,
    };

    explicit DbaseException(std::int32_t type) : m_eEType(type) {}
    DbaseException(const DbaseException&) = default;
    DbaseException& operator=(const DbaseException&) = default;
    virtual ~DbaseException() = default;

    std::int32_t m_eEType;
};

class Buffer {
public:
    // A stored pointer names image offset 0 as this value.
    static constexpr std::uint32_t kImageBase = 0x06000000;
    // The furthest offset a stored pointer of schemas 2 to 4 may name.
    static constexpr std::uint32_t kOldSchemaAddressSpace = 0x7E0000;

    Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    virtual ~Buffer();

    // The allocated image size of a schema (0 for a schema without one); the end of an image of
    // schemas 5 to 9, which fill it exactly (any schema above 8 is laid out as 9).
    static std::uint32_t ImageSizeOf(std::uint32_t schema);

    // A schema outside 2 to 9 is logged and set all the same; Allocate then fails for it.
    void SetDbSchema(std::uint32_t schema);
    std::uint32_t GetDbSchema() const { return m_nDbSchema; }
    // Bytes of image produced by StoreDbase or copied in by SetImage.
    std::int32_t GetNumOfBytes() const { return m_nNumOfBytes; }
    bool HasImage() const { return !m_image.empty(); }
    // True while objects write themselves, false while they read themselves.
    bool IsStoring() const { return m_storing; }

    // A fresh image of the schema's size, filled with 0xFF; cursor and allocation mark at its
    // start. For a schema without a size the buffer is left without an image (logged).
    void Allocate();
    // The bytes as the image of the current schema (2 to 9): true. Another schema becomes 9 and
    // the answer is false; a length of 0 or above the schema's image size is refused (logged).
    // Neither refusal touches the image.
    bool SetImage(std::int32_t length, const std::uint8_t* bytes);
    // Hands over the whole allocation (the image is its first GetNumOfBytes bytes); the buffer is
    // left without an image.
    std::vector<std::uint8_t> Detach();
    // The whole allocation, read-only (the image is its first GetNumOfBytes bytes; empty without
    // an image).
    const std::vector<std::uint8_t>& Image() const { return m_image; }

    // The image as a database file into a file the caller opened for writing (a POSIX
    // descriptor): the header and the first GetNumOfBytes image bytes in records, the file cut
    // where they end. Nothing without an image; a failed write throws std::system_error.
    void WriteDbFile(int fd);
    // A database file from a file the caller opened for reading: true, and the buffer holds the
    // file's schema and a fresh image of its data. False, and the buffer as it was, for a file that
    // is not a database file of schema 2 to 9 (a bad format number also sets the schema to 9),
    // whose data pass the schema's image, or that ends inside a record; `refusal`, when given,
    // then says which check the file failed, for the caller's record. A failed read throws
    // std::system_error, the buffer as it was.
    bool ReadDbFile(int fd, std::string* refusal = nullptr);

    // A complete image of the root and everything it holds, in the current schema.
    void StoreDbase(DbSObject& root);
    // The root read back from the image that is present.
    void LoadDbase(DbSObject& root);
    // A database read back from the image that is present, with the repairs its schema needs;
    // the database is replaced only when all of that went through.
    void LoadDbase(Dbase& dbase);

    // Primitives at the cursor, big-endian; each advances the cursor by the bytes it moved and
    // throws INVALID_DBASE_SIZE when they do not fit before the end. A value kept wider in
    // memory is written as its low bytes and read back unsigned.
    void WriteByte(std::uint32_t value);
    std::uint8_t ReadByte();
    template <class T>
    void ReadByte(T& value)
    {
        value = static_cast<T>(ReadByte());
    }
    void WriteWord(std::uint32_t value);
    std::uint16_t ReadWord();
    template <class T>
    void ReadWord(T& value)
    {
        value = static_cast<T>(ReadWord());
    }
    void WriteDword(std::uint32_t value);
    std::uint32_t ReadDword();
    template <class T>
    void ReadDword(T& value)
    {
        value = static_cast<T>(ReadDword());
    }
    // Exactly the text's width in bytes (Windows-1252).
    void WriteString(const String& text);
    void ReadString(String& text);
    // An element inline at the cursor: its image size for the schema must fit.
    void WriteObject(DbObject& object);
    void ReadObject(DbObject& object);

    // The stored pointer of the allocation mark (0 without an image); DBASE_TOO_LARGE when a
    // stored pointer may not name it.
    std::uint32_t GetAllocPointer() const;
    // Reads a stored pointer at the cursor and answers the image offset it names; nothing (and
    // nothing read) without an image. A value outside what the schema's pointers may name throws
    // INVALID_DBASE_POINTER.
    std::optional<std::uint32_t> ReadPointer();
    // The object goes to the allocation mark, its stored pointer to the cursor.
    void WriteObjectPtr(DbObject& object);
    // The object is read from where the stored pointer at the cursor names.
    void ReadObjectPtr(DbObject& object);

    // Tables reached through stored pointers (their forms are in db_array.h). A pointer table of
    // schemas 2 to 4 ends with 0 and holds as many entries as the list; `limit` is the most the
    // table may hold, and a longer list throws INVALID_DBASE_SIZE before the table changes.
    template <class T>
    void WriteTable(DbRArray<T>& table);
    template <class T>
    void WriteTable(DbEArray<T>& table);
    template <class T>
    void ReadTable(DbRArray<T>& table, std::uint32_t limit = UINT32_MAX);
    template <class T>
    void ReadTable(DbEArray<T>& table);
    // The list of schemas 2 to 4 whose entries follow one another up to an entry whose second
    // byte is 0.
    template <class T>
    void ReadSingleIdList(DbEArray<T>& list);

    // The cursor saved and restored; a pop without a push is logged and leaves the cursor.
    void PushPosition();
    void PopPosition();

    // Throws INVALID_DBASE_SIZE unless `bytes` fit between the cursor and the end.
    void RequireRoom(std::uint64_t bytes) const;

    // The numbering of consoles, plans and labels that older schemas need, for this buffer's
    // serialisations only.
    ConversionState& Conversion() { return m_conversion; }
    const ConversionState& Conversion() const { return m_conversion; }

    // Where the cursor and the allocation mark stand, as image offsets.
    std::uint32_t CursorOffset() const { return m_cursor; }
    std::uint32_t AllocOffset() const { return m_mark; }

private:
    // Pops the position pushed before it, on every way out (exceptions included).
    class PositionGuard {
    public:
        explicit PositionGuard(Buffer& buffer) : m_buffer(buffer) {}
        PositionGuard(const PositionGuard&) = delete;
        PositionGuard& operator=(const PositionGuard&) = delete;
        ~PositionGuard() { m_buffer.PopPosition(); }

    private:
        Buffer& m_buffer;
    };

    // Throws INVALID_DBASE_SIZE unless `bytes` fit between the allocation mark and the end.
    void RequireAtMark(std::uint64_t bytes) const;
    // Throws INVALID_DBASE_SIZE unless `bytes` fit between the offset and the end.
    void RequireAt(std::uint64_t offset, std::uint64_t bytes) const;
    // A stored pointer read at the cursor, to be followed: the offset, or a throw when there is
    // none to follow.
    std::uint32_t ReadTarget();
    // The same for a list, which may not start at the end of the image.
    std::uint32_t ReadListTarget();
    void Release();

    // The table forms' shared steps.
    void WritePointerTable(DbObject& table, std::uint32_t tableSize);
    void WriteElementTable(DbObject& table, std::uint32_t tableSize);
    // Counts the pointers of a schema 2 to 4 list up to its 0 (the cursor at the list).
    std::uint32_t CountListPointers();
    void ReadElementTable(DbObject& table, std::uint32_t tableSize);
    std::uint32_t CountSingleIds(std::uint32_t entrySize);

    std::vector<std::uint8_t> m_image;
    std::uint32_t m_cursor = 0;
    std::uint32_t m_mark = 0;
    std::uint32_t m_end = 0;
    std::uint32_t m_nDbSchema = 0;
    std::int32_t m_nNumOfBytes = 0;
    bool m_storing = false;
    std::vector<std::uint32_t> m_dwStack;
    ConversionState m_conversion;
};
