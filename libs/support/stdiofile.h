// The programs' plain files: `CFile` reads and writes bytes, `CStdioFile` adds lines of 8-bit
// text. Both sit on a buffered stdio stream.
//
// 8-bit text on disk is Windows-1252 and becomes UTF-8 in the program (and back when written).
// In text mode (the default, unless typeBinary is given) a CR LF pair on disk is one LF in the
// program, and every LF written becomes CR LF; binary mode keeps the line ends as they are.
// Read and Write always move raw bytes, whatever the mode.
//
// Failures of reading, writing and seeking are logged and reported by the result; nothing throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class CFile {
public:
    // The open flags. The share flags are accepted and have no effect: Linux has no mandatory
    // sharing locks. modeNoInherit is the rule here anyway: no file is passed on to a child.
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        osWriteThrough = 0x20000,  // every write reaches the disk before it returns
    };
    enum SeekPosition { begin = SEEK_SET, current = SEEK_CUR, end = SEEK_END };

    CFile() = default;
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens the file; a file already open is closed first. modeCreate creates the file, and
    // empties it unless modeNoTruncate is given; without modeCreate the file must exist. A folder
    // is not a file. On failure the result is false and *os_error (when given) the errno value.
    virtual bool Open(const std::string& path, unsigned flags, int* os_error = nullptr);
    // Opens, as Open does, the file that `fd` holds open (the descriptor stays the caller's),
    // without looking its path up again: for a file made safely in a folder that other users may
    // write, such as the temporary file of an atomic replacement, whose name could meanwhile be
    // taken by a link. `path` names it in messages; modeCreate and modeNoTruncate do nothing.
    bool OpenDescriptor(int fd, const std::string& path, unsigned flags, int* os_error = nullptr);
    virtual void Close();
    // Closes a file that was written: false when a write since Open failed, or the last flush or
    // the close itself did, so a caller knows whether everything reached the file.
    bool CloseAfterWriting();
    bool IsOpen() const { return m_file != nullptr; }

    // The number of bytes read; short only at the end of the file or on a (logged) error.
    std::size_t Read(void* buffer, std::size_t count);
    bool Write(const void* buffer, std::size_t count);
    // The new position, or -1 when the seek failed.
    std::int64_t Seek(std::int64_t offset, SeekPosition from);
    void SeekToBegin() { Seek(0, begin); }
    std::int64_t SeekToEnd() { return Seek(0, end); }
    // -1 when no file is open.
    std::int64_t GetPosition() const;
    std::int64_t GetLength() const;
    bool SetLength(std::int64_t length);
    bool Flush();

    virtual void SetFilePath(const std::string& path) { m_path = path; }
    const std::string& GetFilePath() const { return m_path; }

protected:
    // One byte, or EOF at the end of the file (an error is logged).
    int ReadByte();
    // Gives back the byte just read by ReadByte.
    void UnreadByte(int byte);
    // True when the last read stopped at the end of the file rather than on an error.
    bool EndOfFileReached() const;
    // Changes whenever the position may have moved other than by a write: an open, a seek or a
    // read. A writer that knows where it stands keeps that knowledge while this stays the same.
    std::uint64_t PositionEpoch() const { return m_positionEpoch; }

private:
    enum class Direction { none, reading, writing };
    // A stdio stream must be flushed or positioned between writing and reading.
    bool PrepareFor(Direction direction);

    std::FILE* m_file = nullptr;
    // The descriptor that the next Open takes a copy of instead of opening the path (-1: none).
    int m_openFrom = -1;
    std::string m_path;
    Direction m_last = Direction::none;
    bool m_writeFailed = false;  // a write since Open did not reach the stream
    std::uint64_t m_positionEpoch = 0;
};

// The bytes of 8-bit text as a text-mode file holds them: Windows-1252, each LF written as CR LF
// (a character that Windows-1252 cannot hold becomes '?', logged).
std::string cp1252_text_bytes(std::string_view text);

class CStdioFile : public CFile {
public:
    // Opens in text mode unless typeBinary is given.
    bool Open(const std::string& path, unsigned flags, int* os_error = nullptr) override;

    // The next line without its line end; false at the end of the file when nothing was read.
    // A last line without a line end is a line.
    virtual bool ReadString(std::string& line);
    // The same into a buffer of size bytes: at most size - 1 bytes of text, always terminated and
    // never a part of a character. A line longer than that is cut before its line end and the
    // next call goes on with the rest. Returns the buffer, or null when nothing was read (the
    // buffer is then untouched). A buffer of one byte has room for no text: each call passes
    // over a whole line and stores an empty string, so a loop over the lines still ends at the
    // end of the file. A size of 0 is a fault of the caller (logged, null).
    virtual char* ReadString(char* buffer, std::size_t size);
    // Writes the text as it is (no line end added). A character that Windows-1252 cannot hold is
    // written as '?' and logged.
    virtual bool WriteString(std::string_view text);

protected:
    bool IsTextMode() const { return m_text; }
    // Adds the UTF-8 character to a line being read into a buffer of `capacity` bytes. False when
    // it does not fit; a character that could never fit an empty buffer is stored as '?' instead,
    // so that reading always moves on.
    static bool AppendToBuffer(char* buffer, std::size_t& stored, std::size_t capacity, std::string_view character);

private:
    // The next byte with a text-mode CR LF folded into LF; EOF at the end.
    int ReadTextByte();

    bool m_text = true;
};
