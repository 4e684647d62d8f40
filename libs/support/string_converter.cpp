#include "support/string_converter.h"

#include "support/codepage.h"
#include "support/syserrx.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace {

// The 8-bit form of a UTF-8 text; a character that has no byte is logged as a failed conversion.
bool convert_to_cp1252(std::string_view text, std::string& bytes)
{
    if (utf8_to_cp1252(text, bytes))
        return true;
    SYSERR_PRINT_WIN32(4, EILSEQ, "Verify failed [%s].", "utf8_to_cp1252(text, bytes)");
    return false;
}

}  // namespace

string_converter::string_converter(const char* ansi_string)
{
    from_ansi(ansi_string);
}

void string_converter::release()
{
    ansi_str_.reset();
    unicode_str_.reset();
}

void string_converter::from_ansi(const char* ansi_string)
{
    if (!SYSERR_VERIFY(ansi_string))
        return;
    release();
    try {
        ansi_str_ = ansi_string;
        unicode_str_ = cp1252_to_utf8(*ansi_str_);
    } catch (const std::bad_alloc&) {
        SYSERR_PRINT(4, "Failed memory allocation");
        release();
    }
}

void string_converter::from_unicode(const char* unicode_string)
{
    if (!SYSERR_VERIFY(unicode_string))
        return;
    release();
    try {
        unicode_str_ = unicode_string;
        ansi_str_.emplace();
        convert_to_cp1252(*unicode_str_, *ansi_str_);
    } catch (const std::bad_alloc&) {
        SYSERR_PRINT(4, "Failed memory allocation");
        release();
    }
}

void string_converter::assign_ansi(const char* ansi_string)
{
    release();
    from_ansi(ansi_string);
}

void string_converter::assign_unicode(const char* unicode_string)
{
    release();
    from_unicode(unicode_string);
}

bool wide_to_ansi(char* ansi, std::size_t ansi_size, const char* wide, int count)
{
    if (!SYSERR_VERIFY(ansi) || !SYSERR_VERIFY(ansi_size > 0))
        return false;
    ansi[0] = '\0';
    if (!SYSERR_VERIFY(wide))
        return false;
    try {
        const std::string_view text = count < 0 ? std::string_view(wide) : std::string_view(wide, count);
        std::string bytes;
        const bool exact = convert_to_cp1252(text, bytes);
        // Refused rather than cut: the callers pass addresses and names, which a cut would
        // silently turn into other ones.
        if (!SYSERR_CHECK(bytes.size() < ansi_size))
            return false;
        std::memcpy(ansi, bytes.c_str(), bytes.size() + 1);
        return exact;
    } catch (const std::bad_alloc&) {
        SYSERR_PRINT(4, "Failed memory allocation");
        return false;
    }
}
