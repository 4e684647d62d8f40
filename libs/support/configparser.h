// The one reader and writer of INI files: a whole file held in memory as named sections of
// key/value entries with their comment lines, answered from memory and written back in a fixed
// layout (sections in file order, keys sorted, " = " between key and value, CR LF line ends).
//
// Text inside is UTF-8; the files themselves are 8-bit Windows-1252 text, converted on the way in
// and out. Section names and keys are case-sensitive. A write replaces the file atomically, so a
// failed write leaves the old file whole.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class ConfigParser {
public:
    using Comments = std::vector<std::string>;
    struct Entry {
        std::string value;
        Comments comments;  // the comment lines that stood before the entry
    };
    struct Section {
        std::map<std::string, Entry> entries;
        Comments comments;  // the comment lines that stood before the header
    };

    // With keepTrailingBlanks, lines and values keep the blanks at their end.
    explicit ConfigParser(bool keepTrailingBlanks = false);
    // Writes the file when it was changed through add_section or set and has a file name.
    virtual ~ConfigParser();
    ConfigParser(const ConfigParser&) = delete;
    ConfigParser& operator=(const ConfigParser&) = delete;

    // Adds the file's sections to the parser. False when the file is missing, unreadable, holds no
    // line, is not text, or has a duplicate section or key; what was read stays in the parser.
    // The first existing file read becomes the parser's own file name.
    bool read(const char* filename);
    bool read(const std::string& filename);
    // The same from a file the caller opened (and checked) itself; `filename` names it in records.
    bool read(int fd, const std::string& filename);

    // False (and the value untouched) when the section or key is missing.
    bool get(const std::string& section, const std::string& key, std::string& value) const;
    // "true"/"on" are true and "false"/"off" false (any case, matched at the start); any other
    // value is true when its leading number is not 0.
    bool get(const std::string& section, const std::string& key, bool& value) const;
    // Decimal numbers; false (value untouched) when the key is missing or its value is not a
    // number of the type.
    bool get(const std::string& section, const std::string& key, std::int32_t& value) const;
    bool get(const std::string& section, const std::string& key, std::uint32_t& value) const;
    bool get(const std::string& section, const std::string& key, std::int64_t& value) const;

    bool has_section(const std::string& section) const;
    bool has_key(const std::string& section, const std::string& key) const;
    const std::vector<std::string>& section_names() const { return m_section_names; }
    std::size_t section_count() const { return m_section_names.size(); }
    // The whole model, for callers that walk the entries.
    const std::map<std::string, Section>& sections() const { return m_sections; }

    // These report through last_error() and leave the modified flag alone: the caller writes
    // with force afterwards. A new name is refused as add_section refuses it.
    bool rename_section(const std::string& oldName, const std::string& newName);
    bool delete_section(const std::string& section);
    bool delete_key(const std::string& section, const std::string& key);

    // Writes the whole file when the parser was modified or force is given. An empty or null
    // name means the parser's own file name.
    bool write(const char* filename, bool force = false);
    bool write(const std::string& filename, bool force = false);
    // The permission bits that every later write gives the file, whatever the umask and the
    // bits it had. Without them an existing file keeps its bits and a new one gets what the umask
    // leaves of 0666.
    void set_file_mode(mode_t mode) { m_file_mode = mode; }
    // Every later write leaves a file or folder that is read-only (no write bit, or not writable
    // by this user) alone and fails, as the saves of a user's own files do. Without it such a
    // file is replaced as a rename would replace it.
    void refuse_read_only_file() { m_refuse_read_only = true; }

    // A comment that is not blank becomes the single comment line, "# " put in front unless it
    // already starts with "#" or ";". False when the section exists.
    //
    // add_section and set refuse (false, logged) what would not read back as written: control
    // characters anywhere (a comment may only have line breaks at its ends, which are trimmed),
    // blanks at the ends of a name or key, a character without a Windows-1252 byte in a name or
    // key, an empty section name or one holding ']', a key holding '=' or ':' or starting with
    // '#', ';' or '[', and blanks in front of a value (or behind it, unless trailing blanks are
    // kept). A value's characters without a Windows-1252 byte are written as '?' (logged then).
    bool add_section(const std::string& section, const std::string& comment = {});
    // Sets a value; a missing section is added when createSection is given, else false. The
    // entry's comment lines are replaced by the comment (none when it is blank).
    bool set(const std::string& section, const std::string& key, const std::string& value, bool createSection = false,
             const std::string& comment = {});
    bool set(const std::string& section, const std::string& key, const char* value, bool createSection = false,
             const std::string& comment = {});
    // "True" or "False".
    bool set(const std::string& section, const std::string& key, bool value, bool createSection = false,
             const std::string& comment = {});
    // Decimal.
    bool set(const std::string& section, const std::string& key, std::int32_t value, bool createSection = false,
             const std::string& comment = {});
    bool set(const std::string& section, const std::string& key, std::uint32_t value, bool createSection = false,
             const std::string& comment = {});
    bool set(const std::string& section, const std::string& key, std::int64_t value, bool createSection = false,
             const std::string& comment = {});
    bool set(const std::string& section, const std::string& key, std::uint64_t value, bool createSection = false,
             const std::string& comment = {});

    // Stores the text as the last error and raises the error flag.
    void set_error_to(const std::string& text);
    const std::string& last_error() const { return m_last_error; }
    bool has_error() const { return m_error; }

    const std::string& file_name() const { return m_file_name; }
    bool is_modified() const { return m_modified; }
    // Forgets that the model was changed, so that the destructor writes nothing (for a caller
    // whose own write failed and who must not have the change written behind its back).
    void clear_modified() { m_modified = false; }
    const Comments& trailing_comments() const { return m_trailing_comments; }

private:
    struct ParseState;

    bool parse_file(int fd, const std::string& filename);
    void parse_line(std::string line, ParseState& state);
    void close_section(ParseState& state);
    std::string compose() const;
    bool write_file(const std::string& filename);

    std::map<std::string, Section> m_sections;
    std::vector<std::string> m_section_names;
    Comments m_trailing_comments;
    std::string m_file_name;
    std::string m_last_error;
    std::optional<mode_t> m_file_mode;
    bool m_refuse_read_only = false;
    bool m_modified = false;
    bool m_keep_trailing_blanks;
    bool m_error = false;
};
