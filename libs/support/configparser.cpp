#include "support/configparser.h"

#include "support/scoped_handle.h"

#include "support/atomicfile.h"
#include "support/codepage.h"
#include "support/syserrx.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <stdexcept>
#include <string_view>

namespace {

constexpr const char* kBlanks = " \t\r\n";
constexpr const char* kSeparatorLine =
    "# -----------------------------------------------------------------------------";

std::string trim(std::string text, bool atEnd)
{
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return {};
    if (atEnd)
        text.erase(text.find_last_not_of(kBlanks) + 1);
    text.erase(0, first);
    return text;
}

bool is_comment(const std::string& line)
{
    return !line.empty() && (line[0] == '#' || line[0] == ';');
}

// A control character in a line: NUL makes the reader refuse the whole file as not being text,
// CR and LF end the line, and the others have no business in a settings file.
bool has_control(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

bool has_edge_blank(const std::string& text)
{
    return !text.empty() && (text.front() == ' ' || text.back() == ' ');
}

// A name the file can hold: a character without a Windows-1252 byte is written as '?', so two
// such names could come back as one, a duplicate that fails the whole read.
bool writable_name(const std::string& name)
{
    std::string bytes;
    return !has_control(name) && !has_edge_blank(name) && utf8_to_cp1252(name, bytes);
}

// What reads back from "[name]": the reader takes the text up to the first ']' with the blanks
// around it trimmed, and drops what stands under a header without a name.
bool is_section_name(const std::string& name)
{
    return !name.empty() && name.find(']') == std::string::npos && writable_name(name);
}

// What reads back from "key = value": the reader splits the line at its first '=' or ':' and
// trims the key; a line that starts with '#' or ';' is a comment and one with '[' a header.
// An empty key reads back (the registry store keeps a key's default value under it).
bool is_key(const std::string& key)
{
    if (!key.empty() && std::string_view("#;[").find(key.front()) != std::string_view::npos)
        return false;
    return key.find_first_of("=:") == std::string::npos && writable_name(key);
}

// The reader drops the blanks in front of a value, and those behind it unless it keeps them.
bool is_value(const std::string& value, bool keepTrailingBlanks)
{
    if (has_control(value) || (!value.empty() && value.front() == ' '))
        return false;
    return keepTrailingBlanks || value.empty() || value.back() != ' ';
}

// A comment becomes one line of its own; only its ends are trimmed.
bool is_comment_text(const std::string& comment)
{
    return !has_control(trim(comment, true));
}

bool starts_with_nocase(const std::string& text, const char* word)
{
    std::size_t i = 0;
    for (; word[i]; ++i) {
        if (i >= text.size())
            return false;
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != word[i])
            return false;
    }
    return true;
}

bool text_to_bool(const std::string& text)
{
    if (starts_with_nocase(text, "true") || starts_with_nocase(text, "on"))
        return true;
    if (starts_with_nocase(text, "false") || starts_with_nocase(text, "off"))
        return false;
    // Like atoi: an optional sign, then the leading digits; only whether they are all 0 matters.
    std::size_t i = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (text[i] != '0')
            return true;
    return false;
}

template <typename T>
bool text_to_number(const std::string& text, T& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && (*first == ' ' || *first == '\t'))
        ++first;
    if (first < last && *first == '+')
        ++first;
    T parsed{};
    const auto [end, error] = std::from_chars(first, last, parsed);
    if (error != std::errc())
        return false;
    value = parsed;
    return true;
}

// The comment line made of a caller's comment text; empty when there is none.
std::string prepare_comment(const std::string& comment)
{
    std::string line = trim(comment, true);
    if (line.empty() || is_comment(line))
        return line;
    return "# " + line;
}

template <typename T>
bool to_bool(T value)
{
    return value != 0;
}


}  // namespace

struct ConfigParser::ParseState {
    std::string sectionName;
    std::map<std::string, Entry> entries;
    Comments sectionComments;
    Comments pending;
    int errors = 0;
};

ConfigParser::ConfigParser(bool keepTrailingBlanks) : m_keep_trailing_blanks(keepTrailingBlanks) {}

ConfigParser::~ConfigParser()
{
    try {
        if (m_modified && !m_file_name.empty() && !write(m_file_name, true))
            SYSERR_PRINT(4, "Failed forced writing in file named [%s]", m_file_name.c_str());
    } catch (...) {
        SYSERR_PRINT(4, "Failed forced writing in file named [%s]", m_file_name.c_str());
    }
}

bool ConfigParser::read(const char* filename)
{
    if (!SYSERR_VERIFY(filename))
        return false;
    return read(std::string(filename));
}

bool ConfigParser::read(const std::string& filename)
{
    try {
        ScopedHandle file(::open(filename.c_str(), O_RDONLY | O_CLOEXEC));
        if (file.Get() < 0) {
            if (errno != ENOENT && errno != ENOTDIR)
                SYSERR_PRINT_WIN32(3, static_cast<std::uint32_t>(errno), "Unable to open ini file [%s]",
                                   filename.c_str());
            return false;
        }
        if (m_file_name.empty())
            m_file_name = filename;
        return parse_file(file.Get(), filename);
    } catch (...) {
        SYSERR_PRINT(4, "exception detected when reading ini file [%s]", filename.c_str());
        return false;
    }
}

bool ConfigParser::read(int fd, const std::string& filename)
{
    if (m_file_name.empty())
        m_file_name = filename;
    return parse_file(fd, filename);
}

// Reads the file line by line as the text-mode stream of the original files did: a line ends at a
// line feed, and a carriage return just before it is part of the line end. Lines are
// Windows-1252; a NUL byte means the file is not text at all.
bool ConfigParser::parse_file(int fd, const std::string& filename)
{
    try {
        ParseState state;
        bool anyLine = false;
        bool failed = false;
        std::string bytes;         // the line not finished yet
        std::size_t searched = 0;  // how much of it is known to hold no line feed
        char buffer[65536];
        for (bool atEnd = false; !atEnd && !failed;) {
            try {
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0) {
                    SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(errno),
                                       "exception detected when reading ini file [%s]", filename.c_str());
                    failed = true;
                    break;
                }
                atEnd = n == 0;
                bytes.append(buffer, static_cast<std::size_t>(n));
                // A long line arrives over many reads: the search goes on where the last one
                // stopped, so each byte is looked at once.
                std::size_t start = 0;
                for (;;) {
                    std::size_t end = bytes.find('\n', std::max(start, searched));
                    if (end == std::string::npos) {
                        if (!atEnd || start == bytes.size())
                            break;
                        end = bytes.size();  // the last line has no line feed
                    }
                    std::string line = bytes.substr(start, end - start);
                    start = std::min(end + 1, bytes.size());
                    if (!line.empty() && line.back() == '\r')
                        line.pop_back();
                    if (line.find('\0') != std::string::npos)
                        throw std::runtime_error("not a text file");
                    anyLine = true;
                    parse_line(cp1252_to_utf8(line), state);
                }
                bytes.erase(0, start);
                searched = bytes.size();
            } catch (...) {
                SYSERR_PRINT(4, "exception detected when reading ini file [%s]", filename.c_str());
                failed = true;
            }
        }
        close_section(state);
        m_trailing_comments = std::move(state.pending);
        return anyLine && !failed && state.errors == 0;
    } catch (...) {
        SYSERR_PRINT(4, "exception detected when reading ini file %s", filename.c_str());
        return false;
    }
}

void ConfigParser::parse_line(std::string line, ParseState& state)
{
    line = trim(std::move(line), !m_keep_trailing_blanks);
    if (line.empty())
        return;
    if (is_comment(line)) {
        state.pending.push_back(std::move(line));
        return;
    }
    if (line[0] == '[') {
        const auto close = line.find(']');
        if (close == std::string::npos)
            return;  // not a header; the pending comments wait for what follows
        close_section(state);
        state.sectionName = trim(line.substr(1, close - 1), true);
        state.sectionComments = std::move(state.pending);
        state.pending.clear();
        return;
    }
    const auto separator = line.find_first_of("=:");
    if (separator != std::string::npos) {
        std::string key = trim(line.substr(0, separator), true);
        std::string value = trim(line.substr(separator + 1), !m_keep_trailing_blanks);
        if (!state.entries.emplace(std::move(key), Entry{std::move(value), state.pending}).second)
            ++state.errors;  // the first value stays
    }
    state.pending.clear();
}

// Entries collected under an empty section name stay and go to the next named section.
void ConfigParser::close_section(ParseState& state)
{
    if (state.sectionName.empty())
        return;
    if (m_sections.count(state.sectionName)) {
        ++state.errors;  // a second header of the same name: its content is dropped
    } else {
        m_sections.emplace(state.sectionName, Section{std::move(state.entries), std::move(state.sectionComments)});
        m_section_names.push_back(state.sectionName);
    }
    state.entries.clear();
    state.sectionComments.clear();
}

bool ConfigParser::get(const std::string& section, const std::string& key, std::string& value) const
{
    try {
        const auto s = m_sections.find(section);
        if (s == m_sections.end())
            return false;
        const auto e = s->second.entries.find(key);
        if (e == s->second.entries.end())
            return false;
        value = e->second.value;
        return true;
    } catch (...) {
        SYSERR_PRINT(4, "exception detected");
        return false;
    }
}

bool ConfigParser::get(const std::string& section, const std::string& key, bool& value) const
{
    std::string text;
    if (!get(section, key, text))
        return false;
    value = text_to_bool(text);
    return true;
}

bool ConfigParser::get(const std::string& section, const std::string& key, std::int32_t& value) const
{
    std::string text;
    return get(section, key, text) && text_to_number(text, value);
}

bool ConfigParser::get(const std::string& section, const std::string& key, std::uint32_t& value) const
{
    std::string text;
    return get(section, key, text) && text_to_number(text, value);
}

bool ConfigParser::get(const std::string& section, const std::string& key, std::int64_t& value) const
{
    std::string text;
    return get(section, key, text) && text_to_number(text, value);
}

bool ConfigParser::has_section(const std::string& section_name) const
{
    bool has_a_section = false;
    SYSERR_CATCH(has_a_section = to_bool(m_sections.count(section_name)));
    return has_a_section;
}

bool ConfigParser::has_key(const std::string& section, const std::string& key) const
{
    try {
        const auto s = m_sections.find(section);
        return s != m_sections.end() && s->second.entries.count(key) != 0;
    } catch (...) {
        SYSERR_PRINT(4, "exception detected");
        return false;
    }
}

bool ConfigParser::rename_section(const std::string& oldName, const std::string& newName)
{
    if (!m_sections.count(oldName)) {
        set_error_to("Attempting to rename un-existing section name");
        return false;
    }
    if (m_sections.count(newName)) {
        set_error_to("Attempting to rename section to already existing name");
        return false;
    }
    if (!is_section_name(newName)) {
        set_error_to("Attempting to rename section to a name that cannot be written");
        return false;
    }
    try {
        const auto name = std::find(m_section_names.begin(), m_section_names.end(), oldName);
        if (name == m_section_names.end()) {
            set_error_to("Could not find section name while attempting to rename section in m_section_names");
            return false;
        }
        *name = newName;
    } catch (...) {
        set_error_to("Exception caught while attempting to rename section in m_section_names");
        return false;
    }
    try {
        auto node = m_sections.extract(oldName);
        node.key() = newName;
        m_sections.insert(std::move(node));
    } catch (...) {
        set_error_to("Failed renaming section names");
        return false;
    }
    m_error = false;
    return true;
}

bool ConfigParser::delete_section(const std::string& section)
{
    if (!m_sections.count(section)) {
        set_error_to("Attempting to delete un-existing section name");
        return false;
    }
    try {
        m_sections.erase(section);
        std::erase(m_section_names, section);
    } catch (...) {
        set_error_to("Failed removing section");
        return false;
    }
    m_error = false;
    return true;
}

bool ConfigParser::delete_key(const std::string& section, const std::string& key)
{
    const auto s = m_sections.find(section);
    if (s == m_sections.end()) {
        set_error_to("Attempting to delete key of un-existing section name");
        return false;
    }
    if (!s->second.entries.erase(key)) {
        set_error_to("Attempting to delete un-existing key name");
        return false;
    }
    m_error = false;
    return true;
}

bool ConfigParser::write(const char* filename, bool force)
{
    return write(std::string(filename ? filename : ""), force);
}

bool ConfigParser::write(const std::string& filename, bool force)
{
    if (!m_modified && !force)
        return false;
    const std::string& name = filename.empty() ? m_file_name : filename;
    if (name.empty())
        return false;
    try {
        if (!write_file(name))
            return false;
        m_modified = false;
        return true;
    } catch (...) {
        SYSERR_PRINT(4, "exception detected");
        return false;
    }
}

std::string ConfigParser::compose() const
{
    std::string text;
    const auto line = [&text](const std::string& content) {
        text += content;
        text += "\r\n";
    };
    for (const std::string& name : m_section_names) {
        const auto s = m_sections.find(name);
        if (s == m_sections.end())
            continue;
        const Section& section = s->second;
        if (section.comments.empty())
            line(kSeparatorLine);
        for (const std::string& comment : section.comments)
            line(comment);
        line("[" + name + "]");
        for (const auto& [key, entry] : section.entries) {
            for (const std::string& comment : entry.comments)
                line(comment);
            line(key + " = " + entry.value);
        }
    }
    for (const std::string& comment : m_trailing_comments)
        line(comment);
    return text;
}

bool ConfigParser::write_file(const std::string& filename)
{
    std::string bytes;
    if (!utf8_to_cp1252(compose(), bytes))
        SYSERR_PRINT(3, "Characters without a Windows-1252 byte written as '?' in ini file [%s]", filename.c_str());
    return write_file_atomically(filename, bytes, m_file_mode,
                                 m_refuse_read_only ? AtomicReplacement::ReadOnlyTarget::refuse
                                                    : AtomicReplacement::ReadOnlyTarget::replace);
}

bool ConfigParser::add_section(const std::string& section, const std::string& comment)
{
    try {
        if (m_sections.count(section))
            return false;
        // What would not read back as written could turn into further sections or entries on
        // the next read, or make the whole file unreadable.
        if (!SYSERR_VERIFY(is_section_name(section)) || !SYSERR_VERIFY(is_comment_text(comment)))
            return false;
        Section added;
        if (std::string line = prepare_comment(comment); !line.empty())
            added.comments.push_back(std::move(line));
        m_sections.emplace(section, std::move(added));
        m_section_names.push_back(section);
        m_modified = true;
        return true;
    } catch (...) {
        SYSERR_PRINT(4, "Unspecified exception detected in ConfigParser::add_section");
        return false;
    }
}

bool ConfigParser::set(const std::string& section_name, const std::string& key, const std::string& value,
                       bool createSection, const std::string& comment)
{
    try {
        if (!m_sections.count(section_name) && !createSection)
            return false;
        // Refused before a section is added for it, so a refused entry leaves no trace.
        if (!SYSERR_VERIFY(is_key(key)) || !SYSERR_VERIFY(is_value(value, m_keep_trailing_blanks)) ||
            !SYSERR_VERIFY(is_comment_text(comment)))
            return false;
        if (!m_sections.count(section_name) && !SYSERR_VERIFY(add_section(section_name)))
            return false;
        Entry& entry = m_sections[section_name].entries[key];
        entry.value = value;
        entry.comments.clear();
        if (std::string line = prepare_comment(comment); !line.empty())
            entry.comments.push_back(std::move(line));
        m_modified = true;
        return true;
    } catch (...) {
        SYSERR_PRINT(4, "exception detected");
        return false;
    }
}

bool ConfigParser::set(const std::string& section, const std::string& key, const char* value, bool createSection,
                       const std::string& comment)
{
    if (!SYSERR_VERIFY(value))
        return false;
    return set(section, key, std::string(value), createSection, comment);
}

bool ConfigParser::set(const std::string& section, const std::string& key, bool value, bool createSection,
                       const std::string& comment)
{
    return set(section, key, std::string(value ? "True" : "False"), createSection, comment);
}

bool ConfigParser::set(const std::string& section, const std::string& key, std::int32_t value, bool createSection,
                       const std::string& comment)
{
    return set(section, key, std::to_string(value), createSection, comment);
}

bool ConfigParser::set(const std::string& section, const std::string& key, std::uint32_t value, bool createSection,
                       const std::string& comment)
{
    return set(section, key, std::to_string(value), createSection, comment);
}

bool ConfigParser::set(const std::string& section, const std::string& key, std::int64_t value, bool createSection,
                       const std::string& comment)
{
    return set(section, key, std::to_string(value), createSection, comment);
}

bool ConfigParser::set(const std::string& section, const std::string& key, std::uint64_t value, bool createSection,
                       const std::string& comment)
{
    return set(section, key, std::to_string(value), createSection, comment);
}

void ConfigParser::set_error_to(const std::string& text)
{
    m_error = true;
    try {
        m_last_error = text;
    } catch (...) {
        SYSERR_PRINT(4, "Failed set_error_to(%s)", text.c_str());
    }
}
