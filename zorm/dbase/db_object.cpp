/*
 * Reports an image size of zero for objects that bring no layout of their own, and handles the
 * text of the fixed-width String. A String counts characters rather than UTF-8 bytes. Assignment
 * pads but does not cut; the cut and the change to Windows-1252 happen in ImageBytes, and
 * SetFromImageBytes converts back.
 */
#include "zorm/dbase/db_object.h"

#include "support/codepage.h"

#include <algorithm>

std::uint32_t DbObject::GetImageSize(const Buffer& /*buffer*/) const
{
    return 0;
}

std::uint32_t DbSObject::GetImageSize(const Buffer& /*buffer*/) const
{
    return 0;
}

namespace {

// The number of characters of a UTF-8 text (a malformed sequence counts as one).
int CharacterCount(const std::string& text)
{
    int count = 0;
    std::size_t pos = 0;
    char32_t code_point = 0;
    while (pos < text.size()) {
        utf8_decode(text, pos, code_point);
        ++count;
    }
    return count;
}

}  // namespace

String::String(int width) : m_width(width), m_text(static_cast<std::size_t>(std::max(width, 0)), ' ')
{
}

int String::GetLength() const
{
    return CharacterCount(m_text);
}

void String::PadToWidth()
{
    const int missing = m_width - GetLength();
    if (missing > 0)
        m_text.append(static_cast<std::size_t>(missing), ' ');
}

String& String::operator=(const char* text)
{
    m_text = text != nullptr ? text : "";
    PadToWidth();
    return *this;
}

String& String::operator=(const std::string& text)
{
    m_text = text;
    PadToWidth();
    return *this;
}

String& String::operator=(const String& other)
{
    if (this == &other)
        return *this;
    m_text = other.m_text;
    if (other.m_width < m_width)
        m_text.append(static_cast<std::size_t>(m_width - other.m_width), ' ');
    return *this;
}

std::string String::ImageBytes() const
{
    const auto width = static_cast<std::size_t>(std::max(m_width, 0));
    std::string bytes;
    bytes.reserve(width);
    std::size_t pos = 0;
    char32_t code_point = 0;
    // One character gives one byte, so the cut falls between characters. With width 4, "abcdef"
    // gives "abcd", while "ab" leaves two blanks for the resize below to add.
    while (bytes.size() < width && pos < m_text.size()) {
        const int byte = utf8_decode(m_text, pos, code_point) ? cp1252_from_code_point(code_point) : -1;
        bytes.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
    bytes.resize(width, ' ');
    return bytes;
}

void String::SetFromImageBytes(const std::string& bytes)
{
    // Nothing is padded or cut here: the text gets its length from the bytes handed in.
    m_text = cp1252_to_utf8(bytes);
}
