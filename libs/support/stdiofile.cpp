#include "support/stdiofile.h"

#include "support/codepage.h"
#include "support/syserrx.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---------------------------------------------------------------------------------------------
// CFile

CFile::~CFile()
{
    Close();
}

bool CFile::OpenDescriptor(int fd, const std::string& path, unsigned flags, int* os_error)
{
    m_openFrom = fd;
    const bool opened = Open(path, flags & ~(modeCreate | modeNoTruncate), os_error);
    m_openFrom = -1;
    return opened;
}

bool CFile::Open(const std::string& path, unsigned flags, int* os_error)
{
    const int from = std::exchange(m_openFrom, -1);
    Close();
    if (os_error)
        *os_error = 0;
    SetFilePath(path);

    int oflags = O_CLOEXEC;
    const char* mode = "rb";
    switch (flags & 3u) {
    case modeWrite:
        oflags |= O_WRONLY;
        mode = "wb";  // fdopen never truncates: that is decided by open below
        break;
    case modeReadWrite:
        oflags |= O_RDWR;
        mode = "r+b";
        break;
    default:
        oflags |= O_RDONLY;
        break;
    }
    if (flags & modeCreate) {
        oflags |= O_CREAT;
        if (!(flags & modeNoTruncate))
            oflags |= O_TRUNC;
    }
    if (flags & osWriteThrough)
        oflags |= O_DSYNC;

    const auto fail = [&](int error) {
        if (os_error)
            *os_error = error;
        return false;
    };
    const int fd = from >= 0 ? ::fcntl(from, F_DUPFD_CLOEXEC, 0) : ::open(path.c_str(), oflags, 0666);
    if (fd < 0)
        return fail(errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
        ::close(fd);
        return fail(error);
    }
    m_file = ::fdopen(fd, mode);
    if (!m_file) {
        const int error = errno;
        ::close(fd);
        return fail(error);
    }
    m_last = Direction::none;
    m_writeFailed = false;
    ++m_positionEpoch;
    return true;
}

void CFile::Close()
{
    if (!m_file)
        return;
    std::FILE* file = m_file;
    m_file = nullptr;
    SYSERR_CHECK_ERR(std::fclose(file) == 0);
}

bool CFile::CloseAfterWriting()
{
    if (!SYSERR_ASSERT(IsOpen()))
        return false;
    bool ok = Flush() && !m_writeFailed;
    std::FILE* file = m_file;
    m_file = nullptr;
    ok = SYSERR_CHECK_ERR(std::fclose(file) == 0) && ok;
    return ok;
}

bool CFile::PrepareFor(Direction direction)
{
    if (!SYSERR_ASSERT(IsOpen()))
        return false;
    if (m_last != Direction::none && m_last != direction) {
        // Flushes pending output, or drops read-ahead so the next write lands at the position.
        if (!SYSERR_CHECK_ERR(::fseeko(m_file, 0, SEEK_CUR) == 0))
            return false;
    }
    m_last = direction;
    if (direction == Direction::reading)
        ++m_positionEpoch;
    return true;
}

std::size_t CFile::Read(void* buffer, std::size_t count)
{
    if (count == 0 || !PrepareFor(Direction::reading))
        return 0;
    const std::size_t read = std::fread(buffer, 1, count, m_file);
    if (read < count && std::ferror(m_file))
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(errno), "Failed reading file [%s]", m_path.c_str());
    return read;
}

int CFile::ReadByte()
{
    if (!PrepareFor(Direction::reading))
        return EOF;
    const int byte = std::getc(m_file);
    if (byte == EOF && std::ferror(m_file))
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(errno), "Failed reading file [%s]", m_path.c_str());
    return byte;
}

void CFile::UnreadByte(int byte)
{
    if (m_file && byte != EOF)
        std::ungetc(byte, m_file);
}

bool CFile::EndOfFileReached() const
{
    return m_file && std::feof(m_file) && !std::ferror(m_file);
}

bool CFile::Write(const void* buffer, std::size_t count)
{
    if (!PrepareFor(Direction::writing)) {
        m_writeFailed = true;
        return false;
    }
    if (count == 0)
        return true;
    if (SYSERR_CHECK_ERR(std::fwrite(buffer, 1, count, m_file) == count))
        return true;
    m_writeFailed = true;
    return false;
}

std::int64_t CFile::Seek(std::int64_t offset, SeekPosition from)
{
    if (!SYSERR_ASSERT(IsOpen()))
        return -1;
    if (!SYSERR_CHECK_ERR(::fseeko(m_file, static_cast<off_t>(offset), from) == 0))
        return -1;
    m_last = Direction::none;
    ++m_positionEpoch;
    return ::ftello(m_file);
}

std::int64_t CFile::GetPosition() const
{
    if (!m_file)
        return -1;
    return ::ftello(m_file);
}

std::int64_t CFile::GetLength() const
{
    if (!SYSERR_ASSERT(IsOpen()))
        return -1;
    if (m_last == Direction::writing)
        std::fflush(m_file);
    struct stat status {};
    if (!SYSERR_CHECK_ERR(::fstat(::fileno(m_file), &status) == 0))
        return -1;
    return status.st_size;
}

bool CFile::SetLength(std::int64_t length)
{
    if (!Flush())
        return false;
    return SYSERR_CHECK_ERR(::ftruncate(::fileno(m_file), static_cast<off_t>(length)) == 0);
}

bool CFile::Flush()
{
    if (!SYSERR_ASSERT(IsOpen()))
        return false;
    if (m_last != Direction::writing)
        return true;
    if (SYSERR_CHECK_ERR(std::fflush(m_file) == 0))
        return true;
    m_writeFailed = true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// CStdioFile

bool CStdioFile::Open(const std::string& path, unsigned flags, int* os_error)
{
    m_text = !(flags & typeBinary);
    return CFile::Open(path, flags, os_error);
}

int CStdioFile::ReadTextByte()
{
    const int byte = ReadByte();
    if (byte != '\r' || !m_text)
        return byte;
    const int next = ReadByte();
    if (next == '\n')
        return '\n';
    UnreadByte(next);
    return byte;
}

bool CStdioFile::AppendToBuffer(char* buffer, std::size_t& stored, std::size_t capacity, std::string_view character)
{
    if (stored + character.size() > capacity) {
        if (stored != 0)
            return false;
        character = "?";
    }
    std::memcpy(buffer + stored, character.data(), character.size());
    stored += character.size();
    return true;
}

bool CStdioFile::ReadString(std::string& line)
{
    line.clear();
    std::string bytes;
    int byte = ReadTextByte();
    if (byte == EOF)
        return false;
    for (; byte != EOF && byte != '\n'; byte = ReadTextByte())
        bytes += static_cast<char>(byte);
    line = cp1252_to_utf8(bytes);
    return true;
}

char* CStdioFile::ReadString(char* buffer, std::size_t size)
{
    if (!SYSERR_VERIFY(buffer) || !SYSERR_VERIFY(size > 0))
        return nullptr;
    const std::size_t capacity = size - 1;
    std::size_t stored = 0;
    bool read_any = false;
    while (stored < capacity || capacity == 0) {
        const int byte = ReadTextByte();
        if (byte == EOF)
            break;
        read_any = true;
        if (byte == '\n')
            break;
        if (capacity == 0)
            continue;  // no room for any text: the line is passed over
        const std::string character = cp1252_to_utf8(std::string(1, static_cast<char>(byte)));
        if (!AppendToBuffer(buffer, stored, capacity, character)) {
            UnreadByte(byte);
            break;
        }
    }
    if (!read_any)
        return nullptr;
    buffer[stored] = '\0';
    return buffer;
}

std::string cp1252_text_bytes(std::string_view text)
{
    std::string bytes;
    SYSERR_CHECK(utf8_to_cp1252(text, bytes));
    std::string translated;
    translated.reserve(bytes.size() + bytes.size() / 16);
    for (char c : bytes) {
        if (c == '\n')
            translated += '\r';
        translated += c;
    }
    return translated;
}

bool CStdioFile::WriteString(std::string_view text)
{
    if (m_text) {
        const std::string bytes = cp1252_text_bytes(text);
        return Write(bytes.data(), bytes.size());
    }
    std::string bytes;
    SYSERR_CHECK(utf8_to_cp1252(text, bytes));
    return Write(bytes.data(), bytes.size());
}
