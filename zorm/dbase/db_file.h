// Database files: a 28-byte header naming the schema, then the bytes of one database image cut
// into address records of at most 250 data bytes each. Buffer::WriteDbFile and Buffer::ReadDbFile
// (buffer.h) write and read them through FileIO; the save dialog offers one format per schema.
//
// Header: 0x80 0x04, the format number (schema + 199) as three ASCII digits, 13 blanks and ten
// fixed bytes. Record: its length (count + 5) and its count of data bytes, both 16-bit, the load
// address (0x06000000 + image offset of its first data byte), then the data bytes; every field
// big-endian. Schemas up to 4 keep every count even: an odd record gets one 0x00 byte more.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::size_t kDbFileHeaderSize = 28;
inline constexpr std::size_t kDbFileRecordHeaderSize = 8;
// The most data bytes one record carries.
inline constexpr std::uint32_t kDbFileRecordData = 250;
// A schema's format number in headers and format names.
inline constexpr std::uint32_t kDbFormatOffset = 199;

// One format the save dialog offers, in the order it lists them.
struct DbFileFormat {
    std::uint32_t schema;
    std::string_view name;
};

inline constexpr std::array<DbFileFormat, 8> kDbFileFormats{{
    {2, "Db Format 201 : R02.01.00"},
    {3, "Db Format 202 : R02.02.00"},
    {4, "Db Format 203 : R02.02.03"},
    {5, "Db Format 204 : R02.03.00"},
    {6, "Db Format 205 : R02.04.00"},
    {7, "Db Format 206 : R02.05.00"},
    {8, "Db Format 207 : R02.06.00"},
    {9, "Db Format 208 : R02.07.00 (current)"},
}};

// The format name of a schema; empty for a schema no file is written in.
std::string_view DbFormatName(std::uint32_t schema);

// Buffered byte reads or writes over a file the caller opened (a POSIX descriptor it keeps and
// closes), one 8192-byte block at a time. A failed read or write throws std::system_error with
// the error number.
class FileIO {
public:
    static constexpr std::size_t kBlockSize = 8192;

    // Seeks the file to its start and takes its length as the bytes left to read.
    FileIO(int fd, bool readMode);
    FileIO(const FileIO&) = delete;
    FileIO& operator=(const FileIO&) = delete;
    // In write mode writes what the block still holds; a failure there can only be logged, so a
    // writer that must know calls Flush first.
    virtual ~FileIO();

    // The next byte of the file. Reading past its end throws (EIO), as does a file that ends
    // before the length it had when opened.
    std::uint8_t ReadByte();
    // Bytes of the file not yet read.
    std::int64_t Remaining() const { return m_remaining; }

    void WriteByte(std::uint8_t byte);
    // Writes what the block holds and empties it.
    void Flush();

private:
    int m_fd;
    bool m_readMode;
    // Bytes the last read of the file delivered into the block.
    std::size_t m_lastRead = 0;
    std::int64_t m_remaining = 0;
    // The next byte in the block.
    std::size_t m_position = 0;
    std::array<std::uint8_t, kBlockSize> m_buffer{};
};
