// Text that must exist both as 8-bit Windows-1252 bytes (files, sockets, link messages) and as
// the programs' own UTF-8 text. Windows-1252 has one byte per character, so the 8-bit form holds
// exactly one byte for each character of the text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

class string_converter {
public:
    string_converter() = default;
    explicit string_converter(const char* ansi_string);
    virtual ~string_converter() = default;

    // Keep a copy of the Windows-1252 text and its UTF-8 form. A null text is logged and changes
    // nothing.
    void from_ansi(const char* ansi_string);
    // Keep a copy of the UTF-8 text and its Windows-1252 form. A character that Windows-1252
    // cannot hold (or malformed UTF-8) is logged and held as '?' in the 8-bit form.
    void from_unicode(const char* unicode_string);
    // The same after forgetting the text held before.
    void assign_ansi(const char* ansi_string);
    void assign_unicode(const char* unicode_string);

    // The held forms, terminated; null until a text is set.
    const char* ansi() const { return ansi_str_ ? ansi_str_->c_str() : nullptr; }
    const char* unicode() const { return unicode_str_ ? unicode_str_->c_str() : nullptr; }

private:
    void release();

    std::optional<std::string> ansi_str_;
    std::optional<std::string> unicode_str_;
};

// Converts `count` bytes of UTF-8 text (or, with -1, the whole terminated text) to Windows-1252
// in `ansi`, a buffer of `ansi_size` bytes, terminated. A result that does not fit with its
// terminator is refused: the buffer is left holding an empty text. A character without a
// Windows-1252 byte is written as '?'. Every failure is logged and gives false.
bool wide_to_ansi(char* ansi, std::size_t ansi_size, const char* wide, int count = -1);
