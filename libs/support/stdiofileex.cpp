#include "support/stdiofileex.h"

#include "support/appendfile.h"
#include "support/codepage.h"
#include "support/syserrx.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char16_t kCR = u'\r';
constexpr char16_t kLF = u'\n';

bool is_line_end(char32_t c) { return c == kCR || c == kLF; }

}  // namespace

bool CStdioFileEx::Open(const std::string& path, unsigned flags, int* os_error)
{
    m_unicodeText = false;
    m_bigEndian = false;
    m_writeUnicode = false;
    // A Unicode file is read byte pair by byte pair, so the plain text mode must not touch it.
    if ((flags & typeText) && !(flags & (modeCreate | modeWrite))) {
        if (IsFileUnicode(path))
            flags = (flags & ~typeText) | typeBinary;
    }
    if (flags & modeWriteUnicode) {
        m_writeUnicode = true;
        if (flags & typeText)
            flags = (flags & ~typeText) | typeBinary;
    }
    return CStdioFile::Open(path, flags, os_error);
}

bool CStdioFileEx::IsFileUnicode(const std::string& path)
{
    CFile probe;
    unsigned char mark[2] = {};
    if (!probe.Open(path, modeRead | typeBinary) || probe.Read(mark, sizeof mark) != sizeof mark)
        return false;
    if (mark[0] == 0xFF && mark[1] == 0xFE) {
        m_unicodeText = true;
    } else if (mark[0] == 0xFE && mark[1] == 0xFF) {
        m_unicodeText = true;
        m_bigEndian = true;
    }
    return m_unicodeText;
}

bool CStdioFileEx::ReadNextChar(char16_t& character)
{
    unsigned char bytes[2];
    if (Read(bytes, sizeof bytes) != sizeof bytes)
        return false;
    const unsigned high = m_bigEndian ? bytes[0] : bytes[1];
    const unsigned low = m_bigEndian ? bytes[1] : bytes[0];
    character = static_cast<char16_t>(high << 8 | low);
    return true;
}

bool CStdioFileEx::ReadNextCodePoint(char32_t& code_point)
{
    char16_t unit;
    if (!ReadNextChar(unit))
        return false;
    code_point = unit;
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        code_point = 0xFFFD;
    } else if (unit >= 0xD800 && unit <= 0xDBFF) {
        char16_t next;
        if (ReadNextChar(next) && next >= 0xDC00 && next <= 0xDFFF) {
            code_point = 0x10000 + ((static_cast<char32_t>(unit - 0xD800) << 10) | (next - 0xDC00));
        } else {
            if (!EndOfFileReached())
                Seek(-2, current);
            code_point = 0xFFFD;
        }
    }
    return true;
}

bool CStdioFileEx::SkipMarkAtStart()
{
    if (GetPosition() != 0)
        return false;
    char16_t cBomChar;
    return SYSERR_ASSERT(ReadNextChar(cBomChar));
}

void CStdioFileEx::FinishLineEnd(char16_t line_end, bool buffer_form)
{
    char16_t next;
    if (!ReadNextChar(next)) {
        // A file may well end right after its last line end; only a failed read is a fault.
        if (!EndOfFileReached())
            SYSERR_PRINT(4, "Assertion failure: %s", buffer_form ? "ReadNextChar(cNextFileChar)" : "ReadNextChar(cFileChar)");
        return;
    }
    const bool pair = (line_end == kCR && next == kLF) || (line_end == kLF && next == kCR);
    if (!pair)
        Seek(-2, current);
}

std::size_t CStdioFileEx::DropLineBreaks(char* line, std::size_t length) const
{
    if (!m_dropLineBreaks)
        return length;
    char* const end = line + length;
    char* const kept = std::remove_if(line, end, [](char c) { return c == '\r' || c == '\n'; });
    if (kept == end)
        return length;
    const std::size_t left = static_cast<std::size_t>(kept - line);
    SYSERR_PRINT(4, "A line break inside a line of [%s] was dropped: [%.*s]", GetFilePath().c_str(),
                 static_cast<int>(left), line);
    return left;
}

bool CStdioFileEx::ReadString(std::string& line)
{
    if (!m_unicodeText) {
        if (!CStdioFile::ReadString(line))
            return false;
        line.resize(DropLineBreaks(line.data(), line.size()));
        return true;
    }
    const bool mark_dropped = SkipMarkAtStart();
    line.clear();
    std::u16string units;
    char16_t c;
    if (!ReadNextChar(c))
        return mark_dropped;
    for (;;) {
        if (is_line_end(c)) {
            FinishLineEnd(c, false);
            break;
        }
        units += c;
        if (!ReadNextChar(c))
            break;
    }
    line = utf16_to_utf8(units);
    return true;
}

char* CStdioFileEx::ReadString(char* buffer, std::size_t size)
{
    if (!m_unicodeText) {
        char* read = CStdioFile::ReadString(buffer, size);
        if (read)
            read[DropLineBreaks(read, std::strlen(read))] = '\0';
        return read;
    }
    if (!SYSERR_VERIFY(buffer) || !SYSERR_VERIFY(size > 0))
        return nullptr;
    const bool mark_dropped = SkipMarkAtStart();
    const std::size_t capacity = size - 1;
    std::size_t stored = 0;
    bool read_any = false;
    while (stored < capacity || capacity == 0) {
        const std::int64_t start = GetPosition();
        char32_t c;
        if (!ReadNextCodePoint(c))
            break;
        read_any = true;
        if (is_line_end(c)) {
            FinishLineEnd(static_cast<char16_t>(c), true);
            break;
        }
        if (capacity == 0)
            continue;  // no room for any text: the line is passed over
        std::string character;
        utf8_append(character, c);
        if (!AppendToBuffer(buffer, stored, capacity, character)) {
            Seek(start, begin);
            break;
        }
    }
    if (!mark_dropped && !read_any)
        return nullptr;
    buffer[stored] = '\0';
    return buffer;
}

bool CStdioFileEx::WritesAtStart()
{
    if (m_atStartEpoch != PositionEpoch()) {
        m_atStart = GetPosition() == 0;
        m_atStartEpoch = PositionEpoch();
    }
    return m_atStart;
}

bool CStdioFileEx::WriteString(std::string_view text)
{
    if (!m_writeUnicode)
        return CStdioFile::WriteString(text);
    std::string& bytes = m_encoded;
    bytes.clear();
    if (WritesAtStart())
        bytes.assign("\xFF\xFE");
    append_utf16_lines(bytes, text);
    const bool written = Write(bytes.data(), bytes.size());
    // A write that failed may have moved the position by any part of the bytes.
    m_atStart = false;
    if (!written)
        m_atStartEpoch.reset();
    return written;
}
