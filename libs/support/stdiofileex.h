// The text file of the programs' own files: it reads UTF-16 files that start with a byte-order
// mark (little- or big-endian) as well as 8-bit ones, and writes UTF-16 little-endian with the mark
// and CR LF line ends when opened with modeWriteUnicode. Lines are UTF-8 in the program.
//
// How a file is read is decided at every Open: a text-mode open that neither creates nor writes
// looks for the mark; a file opened with create, write or without typeText is read as 8-bit text.
#pragma once

#include "support/stdiofile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CStdioFileEx : public CStdioFile {
public:
    // Write UTF-16. Passed on to the plain open too, where the same bit is write-through.
    static constexpr unsigned modeWriteUnicode = 0x20000;

    CStdioFileEx() = default;

    bool Open(const std::string& path, unsigned flags, int* os_error = nullptr) override;

    // Whether the file starts with a UTF-16 byte-order mark; sets the Unicode and big-endian
    // flags as it finds them.
    bool IsFileUnicode(const std::string& path);

    // A UTF-16 file: CR, LF, CR LF and LF CR each end a line. A file that holds nothing but the
    // mark reads as one empty line. An odd last byte is dropped.
    bool ReadString(std::string& line) override;
    char* ReadString(char* buffer, std::size_t size) override;
    // In write-Unicode mode every call writes whole lines: each CR, LF or CR LF of the text becomes
    // CR LF, and a line end is added when the text does not end with one (an empty text writes one
    // empty line). The mark goes first when the write starts at position 0.
    bool WriteString(std::string_view text) override;

    // The next UTF-16 code unit (byte order as the mark said); false at the end of the file.
    bool ReadNextChar(char16_t& character);

    // An 8-bit file keeps a lone CR inside a line as a character, where a UTF-16 file (and its
    // writer) end the line there. A reader whose lines go back to a UTF-16 file sets this: every
    // line then comes without CR or LF, and a line that held one is logged.
    void SetDropLineBreaksInLines(bool drop) { m_dropLineBreaks = drop; }

private:
    // Drops the mark when reading starts at position 0; true when one was dropped.
    bool SkipMarkAtStart();
    // Takes the CR and LF out of a line of `length` bytes when asked to (logged); the new length.
    std::size_t DropLineBreaks(char* line, std::size_t length) const;
    // Whether the next write lands at position 0; the position is asked only after it may have
    // moved otherwise than by this writer's own writes.
    bool WritesAtStart();
    // After a CR or LF: takes the other half of a CR LF or LF CR pair, else puts back what it read.
    void FinishLineEnd(char16_t line_end, bool buffer_form);
    // The next code point, a surrogate pair joined; a lone surrogate is U+FFFD.
    bool ReadNextCodePoint(char32_t& code_point);

    bool m_unicodeText = false;  // the file being read is UTF-16 with a mark
    bool m_bigEndian = false;    // ... and the mark was FE FF
    bool m_writeUnicode = false;
    bool m_dropLineBreaks = false;
    // Whether the writer stands at the file's start, known since the position epoch noted.
    bool m_atStart = false;
    std::optional<std::uint64_t> m_atStartEpoch;
    std::string m_encoded;  // the bytes of the line being written, kept for its capacity
};
