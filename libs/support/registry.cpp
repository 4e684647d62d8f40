#include "support/registry.h"
#include "support/scoped_handle.h"

#include "platform/runtime_folder.h"
#include "support/configparser.h"
#include "support/pathmanagement.h"
#include "support/syserrx.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// Layout of a store file: one section per key, named by the key's path; one entry per value,
// named by the value's name. A 32-bit value is written "dword:" and eight hexadecimal digits;
// any other text is a string. Names and strings are written with %XX escapes for the bytes the
// INI syntax would otherwise eat or misread (line breaks, separators, brackets, blanks at the
// ends, '%' itself, and every byte that is not ASCII, so the 8-bit file keeps UTF-8 text intact).

namespace support {
namespace {

constexpr const char* kDwordPrefix = "dword:";
constexpr mode_t kStoreMode = 0644;

// Every store access of the process goes through this lock: a change is a read, an edit and a
// rewrite of the whole file, which must not interleave with another.
std::mutex& store_lock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}


char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_nocase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

bool starts_with_nocase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && equal_nocase(text.substr(0, prefix.size()), prefix);
}

std::string escape(const std::string& text, bool name)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool edgeBlank = c == ' ' && (i == 0 || i + 1 == text.size());
        const bool special = name && std::strchr("=:[]#;", c) != nullptr;
        // A string that begins like a number value is told apart by its first byte.
        const bool numberLike = !name && i == 0 && starts_with_nocase(text, kDwordPrefix);
        if (c < 0x20 || c >= 0x7F || c == '%' || edgeBlank || special || numberLike) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = lower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// A '%' that does not start an escape (a hand-edited file) is taken as it stands.
std::string unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 && hex_digit(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A key path without empty parts: "\A\\B\" is "A\B".
std::string normalise(const std::string& key)
{
    std::string out;
    std::size_t start = 0;
    while (start <= key.size()) {
        std::size_t end = key.find('\\', start);
        if (end == std::string::npos)
            end = key.size();
        if (end > start) {
            if (!out.empty())
                out += '\\';
            out += key.substr(start, end - start);
        }
        start = end + 1;
    }
    return out;
}

// The key path a section stands for.
std::string key_of_section(const std::string& section)
{
    return normalise(unescape(section));
}

// The stored name of the section of a key, or empty when the key has no section of its own.
std::string find_section(const ConfigParser& parser, const std::string& key)
{
    for (const std::string& section : parser.section_names())
        if (equal_nocase(key_of_section(section), key))
            return section;
    return {};
}

// The stored name of a value, or nullptr when the key has no such value.
const std::string* find_value(const ConfigParser& parser, const std::string& section, const std::string& value)
{
    const auto s = parser.sections().find(section);
    if (s == parser.sections().end())
        return nullptr;
    for (const auto& [name, entry] : s->second.entries)
        if (equal_nocase(unescape(name), value))
            return &name;
    return nullptr;
}

std::optional<std::string> stored_data(const ConfigParser& parser, const std::string& key, const std::string& value)
{
    const std::string section = find_section(parser, normalise(key));
    if (section.empty())
        return std::nullopt;
    const std::string* name = find_value(parser, section, value);
    if (!name)
        return std::nullopt;
    return parser.sections().at(section).entries.at(*name).value;
}

enum class Load { Missing, Loaded, Failed, Untrusted };

// Root, unless a test program has named the user who writes its stand-in store.
std::atomic<uid_t>& trusted_owner()
{
    static std::atomic<uid_t> owner{0};
    return owner;
}

// Why a machine-wide store may not be believed, or null when it may. That store names the role
// groups and where the links go, so it counts only when root alone can have written it.
const char* distrust(const struct stat& facts)
{
    if (!S_ISREG(facts.st_mode))
        return "is not a plain file";
    if (facts.st_uid != trusted_owner().load())
        return "is not owned by root";
    if ((facts.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return "may be changed by others than root";
    return nullptr;
}

// One record for each file met that is not believed, not one for each value read from it.
// Called under the store lock.
void report_distrust(const std::string& path, const struct stat& facts, const char* reason)
{
    static auto* reported = new std::set<std::string>;
    const std::string identity = path + '\n' + std::to_string(facts.st_dev) + ':' + std::to_string(facts.st_ino) +
                                 ':' + std::to_string(facts.st_uid) + ':' + std::to_string(facts.st_mode);
    if (reported->insert(identity).second)
        SYSERR_PRINT(4, "The machine-wide registry store [%s] %s: none of its values is used", path.c_str(), reason);
}

// Reads a store file. A missing or empty file is an empty store; a file that cannot be read
// whole is Failed, with what could be read left in the parser for readers; a machine-wide store
// that is not believed is Untrusted and nothing of it is read. The file is looked at and read
// through one descriptor, so the file checked is the file read.
Load load(RegistryRoot root, const std::string& path, ConfigParser& parser)
{
    if (path.empty()) {
        SYSERR_PRINT(3, "No home folder for the registry store");
        return Load::Failed;
    }
    // Without waiting: a pipe in the store's place cannot hold the program up.
    ScopedHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat facts {};
    if (file.Get() < 0 || ::fstat(file.Get(), &facts) != 0) {
        if (errno == ENOENT)
            return Load::Missing;
        SYSERR_PRINT_WIN32(3, static_cast<std::uint32_t>(errno), "Unable to reach registry store [%s]", path.c_str());
        return Load::Failed;
    }
    if (root == RegistryRoot::LocalMachine) {
        if (const char* reason = distrust(facts)) {
            report_distrust(path, facts, reason);
            return Load::Untrusted;
        }
    }
    if (S_ISREG(facts.st_mode) && facts.st_size == 0)
        return Load::Missing;
    if (!S_ISREG(facts.st_mode) || !parser.read(file.Get(), path)) {
        SYSERR_PRINT(3, "Registry store [%s] could not be read", path.c_str());
        return Load::Failed;
    }
    return Load::Loaded;
}

// Whether the parser holds what a reader may be answered from: a damaged store still answers
// what it holds.
bool answers(Load loaded)
{
    return loaded == Load::Loaded || loaded == Load::Failed;
}

std::optional<std::string> read_data(RegistryRoot root, const std::string& key, const std::string& value)
{
    std::lock_guard lock(store_lock());
    ConfigParser parser;
    if (!answers(load(root, Registry::StorePath(root), parser)))
        return std::nullopt;
    return stored_data(parser, key, value);
}

// Applies a change to a store and writes it back. The change answers false when there is
// nothing to do (the result is then its second value).
bool change_store(RegistryRoot root, const std::function<bool(ConfigParser&, bool&)>& change)
{
    std::lock_guard lock(store_lock());
    const std::string path = Registry::StorePath(root);
    const auto slash = path.rfind('/');
    const mode_t mode = root == RegistryRoot::LocalMachine ? 0755 : 0700;
    std::error_code error;
    if (slash != std::string::npos)
        create_folders(path.substr(0, slash), mode, error);
    if (error) {
        SYSERR_PRINT_WIN32(3, static_cast<std::uint32_t>(error.value()), "Unable to create the folders of [%s]",
                           path.c_str());
        return false;
    }
    // Other processes change the same store (the console and the tools of one user): the whole
    // read, edit and rewrite holds a lock on a file beside the store, so no change is lost.
    ScopedHandle processLock(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (processLock.Get() < 0 || ::flock(processLock.Get(), LOCK_EX) != 0) {
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(errno), "Unable to lock registry store [%s]", path.c_str());
        return false;
    }
    ConfigParser parser;
    // The store always gets the same bits, whatever the umask or an earlier write left: every
    // user may read it, only its owner may change it (a machine-wide store that anyone could
    // write would let anyone retune the links).
    parser.set_file_mode(kStoreMode);
    // A store that could not be read whole is left alone: writing it back would drop the rest.
    // A machine-wide store that is not believed is left alone too: rewritten by root, its
    // values would be believed from then on.
    const Load loaded = load(root, path, parser);
    if (loaded == Load::Failed || loaded == Load::Untrusted)
        return false;
    bool result = false;
    if (!change(parser, result))
        return result;
    if (!parser.write(path, true)) {
        parser.clear_modified();
        return false;
    }
    return true;
}

// The section of a key, with a section for each key above it, added where missing.
std::string ensure_key(ConfigParser& parser, const std::string& key)
{
    std::string section;
    for (std::size_t end = key.find('\\'); ; end = key.find('\\', end + 1)) {
        const std::string part = key.substr(0, end);
        section = find_section(parser, part);
        if (section.empty()) {
            section = escape(part, true);
            if (!parser.add_section(section))
                return {};
        }
        if (end == std::string::npos)
            return section;
    }
}

bool write_data(RegistryRoot root, const std::string& key, const std::string& value, const std::string& data)
{
    const std::string path = normalise(key);
    if (!SYSERR_VERIFY(!path.empty()))
        return false;  // values directly under a root are not kept
    return change_store(root, [&](ConfigParser& parser, bool& result) {
        const std::string section = ensure_key(parser, path);
        if (section.empty())
            return false;
        const std::string* stored = find_value(parser, section, value);
        const std::string name = stored ? *stored : escape(value, true);
        result = parser.set(section, name, data);
        return result;
    });
}

bool key_exists(const ConfigParser& parser, const std::string& key)
{
    for (const std::string& section : parser.section_names()) {
        const std::string stored = key_of_section(section);
        if (equal_nocase(stored, key) || starts_with_nocase(stored, key + '\\'))
            return true;
    }
    return false;
}

}  // namespace

std::string Registry::StorePath(RegistryRoot root)
{
    const std::string moved = environment("QVS_REGISTRY_ROOT");
    if (!moved.empty())
        return moved + (root == RegistryRoot::LocalMachine ? "/HKLM.ini" : "/HKCU.ini");
    if (root == RegistryRoot::LocalMachine)
        return "/etc/qvs9700/registry.ini";
    const std::string config = environment("XDG_CONFIG_HOME");
    if (!config.empty() && config[0] == '/')  // a relative value is to be ignored
        return config + "/qvs9700/registry.ini";
    const std::string home = platform::HomeFolder();
    return home.empty() ? std::string() : home + "/.config/qvs9700/registry.ini";
}

void Registry::TrustMachineStoreOf(uid_t owner)
{
    trusted_owner().store(owner);
}

std::optional<std::string> Registry::ReadString(RegistryRoot root, const std::string& key, const std::string& value)
{
    const auto data = read_data(root, key, value);
    if (!data || starts_with_nocase(*data, kDwordPrefix))
        return std::nullopt;
    return unescape(*data);
}

std::optional<std::uint32_t> Registry::ReadDword(RegistryRoot root, const std::string& key, const std::string& value)
{
    const auto data = read_data(root, key, value);
    if (!data || !starts_with_nocase(*data, kDwordPrefix))
        return std::nullopt;
    const std::string digits = data->substr(std::strlen(kDwordPrefix));
    std::uint32_t number = 0;
    bool valid = !digits.empty() && digits.size() <= 8;
    for (char c : digits) {
        valid = valid && hex_digit(c) >= 0;
        number = number * 16 + static_cast<std::uint32_t>(valid ? hex_digit(c) : 0);
    }
    if (!valid) {
        SYSERR_PRINT(3, "Malformed number %s in registry store [%s]", data->c_str(), StorePath(root).c_str());
        return std::nullopt;
    }
    return number;
}

bool Registry::WriteString(RegistryRoot root, const std::string& key, const std::string& value,
                           const std::string& data)
{
    return write_data(root, key, value, escape(data, false));
}

bool Registry::WriteDword(RegistryRoot root, const std::string& key, const std::string& value, std::uint32_t data)
{
    char text[16];
    std::snprintf(text, sizeof text, "%s%08x", kDwordPrefix, static_cast<unsigned>(data));
    return write_data(root, key, value, text);
}

bool Registry::CreateKey(RegistryRoot root, const std::string& key)
{
    const std::string path = normalise(key);
    if (path.empty())
        return true;  // the root itself always exists
    return change_store(root, [&](ConfigParser& parser, bool& result) {
        result = true;
        if (!find_section(parser, path).empty())
            return false;  // already there: nothing to write
        result = !ensure_key(parser, path).empty();
        return result;
    });
}

bool Registry::KeyExists(RegistryRoot root, const std::string& key)
{
    const std::string path = normalise(key);
    if (path.empty())
        return true;
    std::lock_guard lock(store_lock());
    ConfigParser parser;
    if (!answers(load(root, StorePath(root), parser)))
        return false;
    return key_exists(parser, path);
}

bool Registry::DeleteValue(RegistryRoot root, const std::string& key, const std::string& value)
{
    return change_store(root, [&](ConfigParser& parser, bool& result) {
        const std::string section = find_section(parser, normalise(key));
        const std::string* name = section.empty() ? nullptr : find_value(parser, section, value);
        result = name && parser.delete_key(section, std::string(*name));
        return result;
    });
}

bool Registry::DeleteKey(RegistryRoot root, const std::string& key)
{
    const std::string path = normalise(key);
    if (!SYSERR_VERIFY(!path.empty()))
        return false;  // a root cannot be deleted
    return change_store(root, [&](ConfigParser& parser, bool& result) {
        std::vector<std::string> doomed;
        for (const std::string& section : parser.section_names()) {
            const std::string stored = key_of_section(section);
            if (equal_nocase(stored, path) || starts_with_nocase(stored, path + '\\'))
                doomed.push_back(section);
        }
        for (const std::string& section : doomed)
            parser.delete_section(section);
        result = !doomed.empty();
        return result;
    });
}

}  // namespace support
