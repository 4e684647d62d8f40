// The text file of the programs' own files: it reads UTF-16 files that start with a byte-order
// mark (little- or big-endian) as well as 8-bit ones, and writes UTF-16 little-endian with the mark
// and CR LF line ends when opened with modeWriteUnicode. Lines are UTF-8 in the program.
//
// How a file is read is decided at every Open: a text-mode open that neither creates nor writes
// looks for the mark; a file opened with create, write or without typeText is read as 8-bit text.
#pragma once

#include "support/stdiofile.h"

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

private:
    // Drops the mark when reading starts at position 0; true when one was dropped.
    bool SkipMarkAtStart();
    // After a CR or LF: takes the other half of a CR LF or LF CR pair, else puts back what it read.
    void FinishLineEnd(char16_t line_end, bool buffer_form);
    // The next code point, a surrogate pair joined; a lone surrogate is U+FFFD.
    bool ReadNextCodePoint(char32_t& code_point);

    bool m_unicodeText = false;  // the file being read is UTF-16 with a mark
    bool m_bigEndian = false;    // ... and the mark was FE FF
    bool m_writeUnicode = false;
};
