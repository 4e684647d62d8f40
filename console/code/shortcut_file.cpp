/*
 * Converts accelerator tables to and from a small binary file, builds the text names of their key
 * combinations and decides which combinations are fixed. LoadShortcutFile reads little more than
 * the header announces and hands the bytes to DecodeShortcutFile, which checks the same header
 * again and reports the reason for a refusal; SaveShortcutFile sends the bytes of
 * EncodeShortcutFile through an atomic replace. Encoder and decoder share the size and marker
 * constants, so a change to the layout has to reach both. The naming and rule functions work on
 * entries in memory and need no file.
 */
#include "console/code/shortcut_file.h"

#include "console/services/console_strings.h"
#include "support/atomicfile.h"
#include "support/data_management_tools.h"
#include "support/string_table.h"
#include "support/syserrx.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

namespace {

constexpr int kConfigurationFolder = 11;
constexpr const char* kShortcutFileName = "/QVS9700.MAC";

constexpr std::string_view kMagic = "MACR";
constexpr std::uint16_t kVersion = 1;
// Serves as a marker in the 2-byte count field, so the largest count stored there directly is
// 65534.
constexpr std::uint16_t kLongCount = 0xFFFF;
constexpr std::size_t kEntrySize = 6;
// Magic, version and the short count; the long count adds four bytes.
constexpr std::size_t kShortHeaderSize = 8;
constexpr std::size_t kLongHeaderSize = 12;

constexpr unsigned kAltText = 1046;

// Virtual-key codes the rules below name.
constexpr std::uint16_t kVkF1 = 0x70;
constexpr std::uint16_t kVkF4 = 0x73;
constexpr std::uint16_t kVkF6 = 0x75;
constexpr std::uint16_t kVkSpace = 0x20;
constexpr std::uint16_t kVkHelp = 0x2F;

constexpr std::uint8_t kModifierFlags = FSHIFT | FCONTROL | FALT;

// Writes the lowest byte first: 57605 is 0xE105 and becomes 05 E1.
void PutLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// Does no bounds check, so callers must know that the requested bytes are there. The unsigned char
// cast keeps a byte such as 0xE1 from being sign-extended where char is signed.
std::uint32_t GetLittleEndian(std::string_view bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// What the header says: the entry count and where the entries start.
struct Header {
    std::uint32_t count = 0;
    std::size_t size = 0;
};

// The header at the start of the bytes; nothing, with the reason, when it is not one.
std::optional<Header> ReadHeader(std::string_view bytes, std::string& why)
{
    if (!bytes.starts_with(kMagic)) {
        why = bytes.size() < kMagic.size() ? "the file ends in its header" : "the file does not start with MACR";
        return std::nullopt;
    }
    if (bytes.size() < kShortHeaderSize) {
        why = "the file ends in its header";
        return std::nullopt;
    }
    const std::uint32_t version = GetLittleEndian(bytes, 4, 2);
    if (version != kVersion) {
        why = "the file has version " + std::to_string(version) + ", not 1";
        return std::nullopt;
    }
    const std::uint32_t shortCount = GetLittleEndian(bytes, 6, 2);
    // Any other value is the count itself and the entries start at byte 8; with the marker, bytes
    // 8 to 11 hold the count and the entries start at 12.
    if (shortCount != kLongCount)
        return Header{shortCount, kShortHeaderSize};
    if (bytes.size() < kLongHeaderSize) {
        why = "the file ends in its header";
        return std::nullopt;
    }
    return Header{GetLittleEndian(bytes, 8, 4), kLongHeaderSize};
}

enum class ReadResult { ok, missing, failed };

// Appends to `bytes` until it holds `wanted` bytes or the file ends; false with the error when a
// read fails.
bool ReadUpTo(int fd, std::string& bytes, std::size_t wanted, int& error)
{
    std::array<char, 65536> buffer;
    while (bytes.size() < wanted) {
        const ssize_t n = ::read(fd, buffer.data(), std::min(buffer.size(), wanted - bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            return false;
        }
        if (n == 0)
            return true;  // an early end is the decoder's to report
        bytes.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return true;
}

// Reads the header and then at most the entries it announces, so that a count larger than the
// file never makes the buffer grow beyond the bytes that are really there.
ReadResult ReadShortcutBytes(const std::string& path, std::string& bytes, int& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        // Only a file that does not exist counts as missing; a path that may not be opened, for
        // instance, is a failure.
        return error == ENOENT ? ReadResult::missing : ReadResult::failed;
    }
    // Twelve bytes are asked for before the kind of header is known. After a short header the last
    // four already belong to the entries and stay in the buffer: with 3 entries the second call
    // wants 8 + 18 = 26 bytes and reads the other 14.
    bool ok = ReadUpTo(fd, bytes, kLongHeaderSize, error);
    // The reason is dropped because the decoder finds it again. A bad header therefore still ends
    // as ok, with at most 12 bytes for the decoder to refuse.
    std::string ignored;
    if (const std::optional<Header> header = ok ? ReadHeader(bytes, ignored) : std::nullopt)
        ok = ReadUpTo(fd, bytes, header->size + std::size_t{header->count} * kEntrySize, error);
    ::close(fd);
    return ok ? ReadResult::ok : ReadResult::failed;
}

// The names of the virtual keys that have one beyond the letters, digits, F keys and keypad
// digits, which are named by rule.
std::string_view VirtualKeyName(std::uint16_t vk)
{
    switch (vk) {
    case 0x03: return "Break";
    case 0x08: return "Backspace";
    case 0x09: return "Tab";
    case 0x0C: return "Clear";
    case 0x0D: return "Enter";
    case 0x10: return "Shift";
    case 0x11: return "Ctrl";
    case 0x12: return "Alt";
    case 0x13: return "Pause";
    case 0x14: return "Caps Lock";
    case 0x1B: return "Esc";
    case 0x20: return "Space";
    case 0x21: return "Page Up";
    case 0x22: return "Page Down";
    case 0x23: return "End";
    case 0x24: return "Home";
    case 0x25: return "Left";
    case 0x26: return "Up";
    case 0x27: return "Right";
    case 0x28: return "Down";
    case 0x29: return "Select";
    case 0x2A: return "Print";
    case 0x2B: return "Execute";
    case 0x2C: return "Print Screen";
    case 0x2D: return "Ins";
    case 0x2E: return "Del";
    case 0x2F: return "Help";
    case 0x5B: return "Left Windows";
    case 0x5C: return "Right Windows";
    case 0x5D: return "Menu";
    case 0x5F: return "Sleep";
    case 0x6A: return "Num *";
    case 0x6B: return "Num +";
    case 0x6C: return "Separator";
    case 0x6D: return "Num -";
    case 0x6E: return "Num .";
    case 0x6F: return "Num /";
    case 0x90: return "Num Lock";
    case 0x91: return "Scroll Lock";
    case 0xA0: return "Left Shift";
    case 0xA1: return "Right Shift";
    case 0xA2: return "Left Ctrl";
    case 0xA3: return "Right Ctrl";
    case 0xA4: return "Left Alt";
    case 0xA5: return "Right Alt";
    case 0xAD: return "Volume Mute";
    case 0xAE: return "Volume Down";
    case 0xAF: return "Volume Up";
    case 0xB0: return "Next Track";
    case 0xB1: return "Previous Track";
    case 0xB2: return "Stop";
    case 0xB3: return "Play/Pause";
    case 0xBA: return ";";
    case 0xBB: return "=";
    case 0xBC: return ",";
    case 0xBD: return "-";
    case 0xBE: return ".";
    case 0xBF: return "/";
    case 0xC0: return "`";
    case 0xDB: return "[";
    case 0xDC: return "\\";
    case 0xDD: return "]";
    case 0xDE: return "'";
    case 0xE2: return "< >";
    default: return {};
    }
}

// Named ranges come first, then the table, then the code itself: 0x65 gives Num 5, 0x87 gives F24,
// the last F key, and 0x07 gives Key 07.
std::string KeyName(std::uint16_t vk)
{
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return std::string(1, static_cast<char>(vk));
    if (vk >= 0x60 && vk <= 0x69)
        return std::string("Num ").append(std::to_string(vk - 0x60));
    if (vk >= kVkF1 && vk <= kVkF1 + 23)
        return std::string("F").append(std::to_string(vk - kVkF1 + 1));
    const std::string_view name = VirtualKeyName(vk);
    if (!name.empty())
        return std::string(name);
    char text[16];
    std::snprintf(text, sizeof text, "Key %02X", static_cast<unsigned>(vk));
    return text;
}

// A character code as UTF-8; a lone surrogate or nul as the replacement character.
std::string CharacterText(std::uint16_t code)
{
    // Surrogates are halves of a UTF-16 pair and have no UTF-8 form of their own.
    if (code == 0 || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    std::string text;
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | code >> 6);
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        // Three bytes suffice for any 16-bit code: 0x20AC becomes E2 82 AC.
        text += static_cast<char>(0xE0 | code >> 12);
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

}  // namespace

const AccelTable& BuiltInAccelerators()
{
    static const AccelTable table{
        {FVIRTKEY | FCONTROL, 'L', 57605},
        {FVIRTKEY, kVkF1, 32787},
        {FVIRTKEY | FSHIFT, kVkF1, 57669},
    };
    return table;
}

void LoadShortcutStrings()
{
    StringTable::Program().Set({
        {kAltText, "Alt + "},
        {999, "Shortcut is reserved; it can't be deleted."},
        {20526, "You must select a shortcut before clicking Remove."},
        {20527, "You must select a macro before clicking Create."},
        {20530, "That key combination is reserved and may not be reassigned."},
    });
}

std::string ShortcutFilePath()
{
    return GetConsoleDataFolder(kConfigurationFolder) + kShortcutFileName;
}

std::string EncodeShortcutFile(const AccelTable& table)
{
    std::string out(kMagic);
    PutLittleEndian(out, kVersion, 2);
    const std::uint32_t count = static_cast<std::uint32_t>(table.size());
    // Strictly less, since a count of exactly 65535 in the short field would read as the marker.
    if (count < kLongCount) {
        PutLittleEndian(out, count, 2);
    } else {
        PutLittleEndian(out, kLongCount, 2);
        PutLittleEndian(out, count, 4);
    }
    out.reserve(out.size() + table.size() * kEntrySize);
    // The built-in Ctrl+L entry becomes 09 00 4C 00 05 E1; the three built-in entries make a file
    // of 8 + 18 = 26 bytes.
    for (const AccelEntry& entry : table) {
        PutLittleEndian(out, entry.flags, 1);
        PutLittleEndian(out, 0, 1);
        PutLittleEndian(out, entry.key, 2);
        PutLittleEndian(out, entry.command, 2);
    }
    return out;
}

std::optional<AccelTable> DecodeShortcutFile(std::string_view bytes, std::string& why)
{
    const std::optional<Header> header = ReadHeader(bytes, why);
    if (!header)
        return std::nullopt;
    // The subtraction cannot wrap, because ReadHeader has checked that the whole header is there.
    // The division drops a partial entry: 25 bytes with a count of 3 give 17 / 6 = 2, and the file
    // is refused.
    const std::size_t available = (bytes.size() - header->size) / kEntrySize;
    if (available < header->count) {
        why = "the file ends after " + std::to_string(available) + " of its " + std::to_string(header->count) +
              " entries";
        return std::nullopt;
    }
    AccelTable table;
    // Reserved only after the check above, so a huge count in a short file allocates nothing here.
    table.reserve(header->count);
    for (std::size_t at = header->size; table.size() < header->count; at += kEntrySize)
        table.push_back(AccelEntry{static_cast<std::uint8_t>(bytes[at]),
                                   static_cast<std::uint16_t>(GetLittleEndian(bytes, at + 2, 2)),
                                   static_cast<std::uint16_t>(GetLittleEndian(bytes, at + 4, 2))});
    return table;
}

bool LoadShortcutFile(const std::string& path, AccelTable& table, const AccelTable& defaults)
{
    std::string bytes;
    int error = 0;
    switch (ReadShortcutBytes(path, bytes, error)) {
    case ReadResult::missing:
        return true;
    case ReadResult::failed:
        SYSERR_PRINT(3, "Unable to read the shortcut file [%s]: %s", path.c_str(), system_error_text(error).c_str());
        return false;
    case ReadResult::ok:
        break;
    }
    std::string why;
    std::optional<AccelTable> loaded = DecodeShortcutFile(bytes, why);
    if (!loaded) {
        SYSERR_PRINT(3, "The shortcut file [%s] is not used, the default shortcuts are: %s", path.c_str(), why.c_str());
        // Bytes that cannot be decoded replace the table by the defaults, unlike a failed read,
        // which leaves it alone.
        table = defaults;
        return false;
    }
    table = std::move(*loaded);
    return true;
}

bool SaveShortcutFile(const std::string& path, const AccelTable& table)
{
    if (write_file_atomically(path, EncodeShortcutFile(table)))
        return true;
    // Copied at once, since building the message below may change errno.
    const int error = errno;
    SYSERR_PRINT(3, "Unable to save the shortcut file [%s]: %s", path.c_str(), system_error_text(error).c_str());
    return false;
}

std::string ShortcutName(const AccelEntry& entry)
{
    // For a character entry only the Alt flag shows; Shift and Ctrl flags do not reach the name.
    // Alt with the character x gives "Alt + x", with the prefix taken from text 1046.
    if (!(entry.flags & FVIRTKEY))
        return (entry.flags & FALT ? ConsoleString(kAltText) : std::string()) + CharacterText(entry.key);
    std::string name;
    if (entry.flags & FCONTROL)
        name += "Ctrl+";
    if (entry.flags & FSHIFT)
        name += "Shift+";
    if (entry.flags & FALT)
        name += "Alt+";
    return name + KeyName(entry.key);
}

std::string ShortcutNames(const AccelTable& table, std::uint16_t command)
{
    std::string names;
    for (const AccelEntry& entry : table) {
        if (entry.command != command)
            continue;
        if (!names.empty())
            names += ", ";
        names += ShortcutName(entry);
    }
    return names;
}

std::string MenuTextWithShortcuts(const std::string& caption, const std::string& names)
{
    // Without a tab, find returns npos and substr keeps the whole caption. Cutting at the tab lets
    // the function be applied again to its own result without piling up names.
    std::string text = caption.substr(0, caption.find('\t'));
    if (!names.empty())
        text += "\t" + names;
    return text;
}

bool IsReservedCombination(const AccelEntry& entry)
{
    const std::uint8_t flags = entry.flags & ~(FVIRTKEY | FNOINVERT);
    const std::uint16_t key = entry.key;
    if (key == kVkF1)
        return true;
    if ((key == kVkF4 || key == kVkF6) && (flags & kModifierFlags) != 0)
        return true;
    // The comparison is with exactly Alt: Alt+C is reserved, Ctrl+Alt+C is not. F4 and F6 above
    // need just one modifier of any kind, so plain F4 can be assigned.
    return (flags & kModifierFlags) == FALT && (key == 'C' || key == 'E' || key == 'H' || key == 'T' || key == 'V');
}

bool IsRemovalRefused(const AccelEntry& entry)
{
    // Here the virtual-key flag does count: without it, 0x70 is the character p, and that entry
    // may be removed.
    return (entry.flags & FVIRTKEY) && entry.key == kVkF1;
}

HotKey WithNavigationBlock(HotKey key, bool numLockOn)
{
    // The marker is only ever set here: a key outside the range, or pressed with Num Lock on,
    // keeps the value it came with.
    if (!numLockOn && key.vk >= kVkSpace && key.vk <= kVkHelp)
        key.extended = true;
    return key;
}

// The extended marker has no place in an entry and is dropped, so keys that differ only in it give
// the same entry; Ctrl+Del becomes flags 0x09 and key 0x2E.
AccelEntry AccelEntryFromHotKey(const HotKey& key, std::uint16_t command)
{
    std::uint8_t flags = FVIRTKEY;
    if (key.shift)
        flags |= FSHIFT;
    if (key.control)
        flags |= FCONTROL;
    if (key.alt)
        flags |= FALT;
    return AccelEntry{flags, key.vk, command};
}
