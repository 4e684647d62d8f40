// The operator's keyboard shortcuts: the accelerator entries, their file, the names shown for
// them in menus and dialogs, and the rules of the shortcut dialogs about which keys may be
// assigned or removed.
//
// The file "QVS9700.MAC" in the configuration folder holds, all numbers little-endian:
//   4 bytes  "MACR"
//   2 bytes  version, 1
//   2 bytes  the number of entries n; from 65535 on this field is 0xFFFF and a 4-byte n follows
//   6 bytes  each entry: flags, a padding byte 0, key, command
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Flags of an accelerator entry.
inline constexpr std::uint8_t FVIRTKEY = 0x01;  // the key is a virtual-key code, else a character
inline constexpr std::uint8_t FNOINVERT = 0x02;
inline constexpr std::uint8_t FSHIFT = 0x04;
inline constexpr std::uint8_t FCONTROL = 0x08;
inline constexpr std::uint8_t FALT = 0x10;

struct AccelEntry {
    std::uint8_t flags = 0;
    std::uint16_t key = 0;
    std::uint16_t command = 0;

    friend bool operator==(const AccelEntry&, const AccelEntry&) = default;
};

using AccelTable = std::vector<AccelEntry>;

// The program's own accelerators, in force until a shortcut file replaces them:
// Ctrl+L (57605), F1 (32787) and Shift+F1 (57669).
const AccelTable& BuiltInAccelerators();

// Adds the texts of the shortcut names and the shortcut dialogs' messages to the program's
// string table: 1046 "Alt + ", 999, 20526, 20527 and 20530.
void LoadShortcutStrings();

// The shortcut file in the console configuration folder.
std::string ShortcutFilePath();

// The file's bytes for a table.
std::string EncodeShortcutFile(const AccelTable& table);
// The table of a file's bytes; nothing, with the reason in `why`, when the magic or the version
// is wrong or the bytes end before the last entry. Bytes after the last entry are ignored.
std::optional<AccelTable> DecodeShortcutFile(std::string_view bytes, std::string& why);

// Reads the shortcut file into `table`:
//   - no file: true, the table unchanged (the program keeps its accelerators);
//   - a file that cannot be opened or read: false, the table unchanged;
//   - a file with another magic or version, or one that ends early: false, the table set to
//     `defaults`.
// Each failure is logged with the path and the reason.
bool LoadShortcutFile(const std::string& path, AccelTable& table, const AccelTable& defaults);
// Replaces the shortcut file with the table, so that a reader sees the old file or the new one,
// never a part; false, logged with the path and the reason, when it cannot be written (the old
// file then stays as it was).
bool SaveShortcutFile(const std::string& path, const AccelTable& table);

// The name of an entry's key combination: "Ctrl+L", "Shift+F1", "Ctrl+Shift+Alt+Del", "Num 0";
// the modifiers always in the order Ctrl, Shift, Alt. An entry with a character instead of a
// virtual key is named by the character, after "Alt + " when it has the Alt flag.
std::string ShortcutName(const AccelEntry& entry);
// The names of every entry of the command, in table order, joined by ", "; empty when none.
std::string ShortcutNames(const AccelTable& table, std::uint16_t command);
// A menu item's text: the caption without any shortcut part it had (from its tab on), followed
// by a tab and the names when there are any.
std::string MenuTextWithShortcuts(const std::string& caption, const std::string& names);

// Assigning a key combination that the program keeps for itself is refused: F1 with or without
// modifiers, F4 or F6 with any modifier, and Alt alone with C, E, H, T or V. The virtual-key and
// no-invert flags do not count.
bool IsReservedCombination(const AccelEntry& entry);
// The F1 shortcut, with any modifiers, may not be removed.
bool IsRemovalRefused(const AccelEntry& entry);

// A key combination as the operator pressed it in the assign dialog.
struct HotKey {
    std::uint16_t vk = 0;
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool extended = false;  // a key of the separate navigation block, not of the keypad

    friend bool operator==(const HotKey&, const HotKey&) = default;
};

// While Num Lock is off, the keys from 32 to 47 (space, the page, end, home and arrow keys,
// select, print, execute, print screen, insert, delete, help) are taken as the keys of the
// navigation block: they get the extended marker.
HotKey WithNavigationBlock(HotKey key, bool numLockOn);
// The virtual-key accelerator entry of a hot key for the command.
AccelEntry AccelEntryFromHotKey(const HotKey& key, std::uint16_t command);
