// The keyboard shortcuts: their file, their names in menus, and the keys the shortcut dialogs
// refuse.
#include "console/code/shortcut_file.h"
#include "testing/fuzz_seed.h"
#include "testing/log_capture.h"
#include "testing/needs_root.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <random>

namespace shortcut_file_test {

namespace {

// Virtual key codes of function keys follow one another from 0x70, so Fn is 0x70 + n - 1, which
// gives 0x73 for F4.
constexpr std::uint16_t kVkF1 = 0x70;
constexpr std::uint16_t kVkF4 = 0x73;
constexpr std::uint16_t kVkF5 = 0x74;
constexpr std::uint16_t kVkF6 = 0x75;

// Builds the string byte by byte because the expected files contain zeros, at which a string made
// from a plain literal would end.
std::string Bytes(std::initializer_list<unsigned> values)
{
    std::string bytes;
    for (unsigned value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

// The command numbers lie above 32767, so reading them as signed 16-bit values would show up as a
// difference.
const AccelTable kThreeShortcuts{
    {FVIRTKEY, kVkF1, 32787},
    {FVIRTKEY | FSHIFT, kVkF1, 57669},
    {FVIRTKEY | FSHIFT | FCONTROL, 'A', 32964},
};

// A table of n entries that differ in every field.
AccelTable ManyShortcuts(std::size_t n)
{
    AccelTable table;
    // Flags stay below 32, and keys and commands are cut to 16 bits: entry 65536 gets command 0
    // again. The largest tables therefore repeat values, which does no harm as whole tables are
    // compared in order.
    for (std::size_t i = 0; i < n; ++i)
        table.push_back({static_cast<std::uint8_t>(i % 32), static_cast<std::uint16_t>(i * 7),
                         static_cast<std::uint16_t>(i)});
    return table;
}

// Each test gets a folder of its own, in which the shortcut file does not exist yet. Loading can
// end in three tables, the file's, the defaults or the caller's, and m_current is there to tell
// the last from the other two.
class ShortcutFileTest : public ::testing::Test {
protected:
    test_util::ScratchFolder m_folder{"shortcut-file"};
    const std::string m_path = m_folder / "QVS9700.MAC";
    // What the caller had before loading: distinct from both the file and the defaults.
    const AccelTable m_current{{FVIRTKEY, kVkF5, 1}};
};

TEST_F(ShortcutFileTest, WritesTheDocumentedBytesAndReadsThemBack)
{
    ASSERT_TRUE(SaveShortcutFile(m_path, kThreeShortcuts));
    // Four bytes of magic, a version and a count of two bytes each, then six bytes per entry for
    // flags, key and command, low byte first. The bytes 13 80 are 0x8013, or 32787. Three entries
    // make 8 + 18 = 26 bytes.
    EXPECT_EQ(test_util::read_file(m_path),
              Bytes({0x4D, 0x41, 0x43, 0x52, 0x01, 0x00, 0x03, 0x00, 0x01, 0x00, 0x70, 0x00, 0x13, 0x80,
                     0x05, 0x00, 0x70, 0x00, 0x45, 0xE1, 0x0D, 0x00, 0x41, 0x00, 0xC4, 0x80}));

    AccelTable table = m_current;
    EXPECT_TRUE(LoadShortcutFile(m_path, table, BuiltInAccelerators()));
    EXPECT_EQ(table, kThreeShortcuts);
}

TEST_F(ShortcutFileTest, CountsFrom65535OnTakeTheLongForm)
{
    struct Case {
        std::size_t entries;
        std::string countField;
    };
    // A short count of FF FF is the mark for a four-byte count behind it, so 65534 is the last
    // that fits the short form and 65535 already needs the long one. 70000 is 0x11170, written as
    // 70 11 01 00.
    for (const Case& c : {Case{0, Bytes({0x00, 0x00})}, Case{65534, Bytes({0xFE, 0xFF})},
                          Case{65535, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
                          Case{70000, Bytes({0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})}}) {
        SCOPED_TRACE(c.entries);
        const AccelTable written = ManyShortcuts(c.entries);
        ASSERT_TRUE(SaveShortcutFile(m_path, written));
        const std::string bytes = test_util::read_file(m_path);
        EXPECT_EQ(bytes.substr(6, c.countField.size()), c.countField);
        // Checks that nothing else is written: 70000 entries make 6 + 6 + 420000 = 420012 bytes.
        EXPECT_EQ(bytes.size(), 6 + c.countField.size() + 6 * c.entries);

        AccelTable read = m_current;
        EXPECT_TRUE(LoadShortcutFile(m_path, read, BuiltInAccelerators()));
        EXPECT_EQ(read, written);
    }
}

// A missing file is the normal state before the first save: loading reports success, leaves the
// caller's table alone and logs nothing.
TEST_F(ShortcutFileTest, NoFileKeepsTheTableQuietly)
{
    test_util::LogCapture logged;
    AccelTable table = m_current;
    EXPECT_TRUE(LoadShortcutFile(m_path, table, BuiltInAccelerators()));
    EXPECT_EQ(table, m_current);
    EXPECT_TRUE(logged.texts().empty());
}

// Damaged contents replace the caller's table with the defaults, unlike a missing or unreadable
// file, which keeps it. No entry read before the damage may remain in the result.
TEST_F(ShortcutFileTest, DamagedFileGivesTheDefaultsAndOneRecord)
{
    const std::string good = EncodeShortcutFile(kThreeShortcuts);
    struct Case {
        const char* what;
        std::string bytes;
    };
    for (const Case& c : {
             Case{"other magic", "MACX" + good.substr(4)},
             Case{"version 2", good.substr(0, 4) + Bytes({0x02, 0x00}) + good.substr(6)},
             Case{"empty", ""},
             Case{"cut in the magic", "MAC"},
             Case{"cut in the count", good.substr(0, 7)},
             Case{"cut in the last entry", good.substr(0, good.size() - 1)},
             Case{"cut in the long count", "MACR" + Bytes({0x01, 0x00, 0xFF, 0xFF, 0x70, 0x11})},
             // A count of four billion entries in a file of one: refused without trying to
             // make room for them.
             Case{"huge count", "MACR" + Bytes({0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) + good.substr(8, 6)},
         }) {
        SCOPED_TRACE(c.what);
        test_util::write_file(m_path, c.bytes);
        // A new capture in each round, so that the count of one record belongs to this file alone.
        test_util::LogCapture logged;
        AccelTable table = m_current;
        EXPECT_FALSE(LoadShortcutFile(m_path, table, BuiltInAccelerators()));
        EXPECT_EQ(table, BuiltInAccelerators());
        ASSERT_EQ(logged.texts().size(), 1u);
        EXPECT_TRUE(logged.contains(m_path));
    }
}

TEST_F(ShortcutFileTest, UnreadableFileKeepsTheTable)
{
    // A folder in the file's place opens but cannot be read, for any user.
    ASSERT_EQ(::mkdir(m_path.c_str(), 0755), 0);
    test_util::LogCapture logged;
    AccelTable table = m_current;
    EXPECT_FALSE(LoadShortcutFile(m_path, table, BuiltInAccelerators()));
    EXPECT_EQ(table, m_current);
    ASSERT_EQ(logged.texts().size(), 1u);
    EXPECT_TRUE(logged.contains(m_path));
}

TEST_F(ShortcutFileTest, FailedSaveLeavesTheOldFileAndIsLogged)
{
    const test_util::FileModesHold modes;  // root too is stopped by a folder's modes
    ASSERT_TRUE(SaveShortcutFile(m_path, kThreeShortcuts));
    const std::string before = test_util::read_file(m_path);
    // Only the folder is closed, which forbids making or renaming entries in it but not writing to
    // the existing file. A save that wrote straight into the old file would therefore succeed here
    // and fail the test.
    ASSERT_EQ(::chmod(m_folder.path().c_str(), 0555), 0);

    test_util::LogCapture logged;
    const bool saved = SaveShortcutFile(m_path, ManyShortcuts(10));
    ::chmod(m_folder.path().c_str(), 0755);

    // Looked at once the folder is writable again, so that a failed expectation does not leave a
    // folder that cannot be removed.
    EXPECT_FALSE(saved);
    EXPECT_EQ(test_util::read_file(m_path), before);
    EXPECT_TRUE(logged.contains("Unable to save the shortcut file [" + m_path + "]"));
    // Nothing else may stay behind in the folder after the failed save.
    EXPECT_EQ(test_util::folder_entries(m_folder.path()), std::vector<std::string>{"QVS9700.MAC"});
}

// Random bytes, damaged valid files and valid files cut anywhere: the reader never fails in
// another way than the documented ones.
TEST_F(ShortcutFileTest, ReaderSurvivesDamagedFiles)
{
    test_util::LogCapture quiet;  // each refused file is logged; that is not the point here
    // The seed comes from FuzzSeed, and the trace gives the round, which together lead back to the
    // bytes of a failure.
    std::mt19937_64 random(test_util::FuzzSeed(9700));
    const AccelTable source = ManyShortcuts(20);
    const std::string good = EncodeShortcutFile(source);
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        std::optional<bool> expected;  // known for a cut of a good file
        switch (round % 3) {
        case 0: {
            bytes.resize(random() % 64);
            for (char& byte : bytes)
                byte = static_cast<char>(random());
            // Purely random bytes would nearly always fail at the magic. In every second round of
            // this kind the magic and the version are valid, so the noise begins at the count.
            if (round % 2)  // a valid header before the noise reaches the entries
                bytes = good.substr(0, 6) + bytes;
            break;
        }
        case 1: {
            bytes = good;
            // Overwrites one to four bytes among the first 12: the magic, the version, the count
            // and the first entry's flags and key. A new byte can equal the old one or change only
            // an entry, so the outcome is not known beforehand.
            for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips)
                bytes[random() % 12] = static_cast<char>(random());
            break;
        }
        default: {
            // The length runs from 0 to the whole 128 bytes, that is 8 + 6 * 20. Only the uncut
            // file may load, as a shorter one lacks part of what its count promises.
            const std::size_t length = random() % (good.size() + 1);
            bytes = good.substr(0, length);
            expected = length == good.size();
            break;
        }
        }
        SCOPED_TRACE(round);
        test_util::write_file(m_path, bytes);
        AccelTable table = m_current;
        const bool loaded = LoadShortcutFile(m_path, table, BuiltInAccelerators());
        if (expected) {
            EXPECT_EQ(loaded, *expected);
        }
        if (!loaded) {
            EXPECT_EQ(table, BuiltInAccelerators());
            continue;
        }
        // What was accepted must have held at least the header and a short count, with the right
        // magic and version.
        ASSERT_GE(bytes.size(), 8u);
        EXPECT_EQ(bytes.substr(0, 6), good.substr(0, 6));
        // The table may not hold more entries than the file has bytes for: 20 entries need 128. It
        // is not an equality because the long count takes four bytes more and random bytes may
        // follow the last entry.
        EXPECT_LE(8 + 6 * table.size(), bytes.size());
        if (bytes == good) {
            EXPECT_EQ(table, source);
        }
    }
}

TEST(ShortcutNamesTest, NamesEveryKindOfKey)
{
    // Loaded before any name is asked for, as the names are built from these strings.
    LoadShortcutStrings();
    struct Case {
        AccelEntry entry;
        const char* name;
    };
    // The modifiers come in the order Ctrl, Shift, Alt. Without FVIRTKEY the key is a character
    // and not a key code, so 'x' with Alt is "Alt + x" with spaces, and 0xE9 becomes the two UTF-8
    // bytes C3 A9. A key code without a name of its own is shown in hexadecimal, such as "Key FF".
    for (const Case& c : {
             Case{{FVIRTKEY | FCONTROL, 'L', 1}, "Ctrl+L"},
             Case{{FVIRTKEY | FSHIFT, kVkF1, 1}, "Shift+F1"},
             Case{{FVIRTKEY | FALT | FSHIFT | FCONTROL, 0x2E, 1}, "Ctrl+Shift+Alt+Del"},
             Case{{FVIRTKEY | FALT, kVkF4, 1}, "Alt+F4"},
             Case{{FVIRTKEY, 0x87, 1}, "F24"},
             Case{{FVIRTKEY, '7', 1}, "7"},
             Case{{FVIRTKEY, 0x60, 1}, "Num 0"},
             Case{{FVIRTKEY, 0x6B, 1}, "Num +"},
             Case{{FVIRTKEY, 0x21, 1}, "Page Up"},
             Case{{FVIRTKEY, 0x28, 1}, "Down"},
             Case{{FVIRTKEY, 0x1B, 1}, "Esc"},
             Case{{FVIRTKEY, 0xBA, 1}, ";"},
             Case{{FVIRTKEY | FCONTROL, 0xDC, 1}, "Ctrl+\\"},
             Case{{FVIRTKEY, 0xFF, 1}, "Key FF"},
             Case{{FALT, 'x', 1}, "Alt + x"},
             Case{{FALT | FVIRTKEY, 'X', 1}, "Alt+X"},
             Case{{0, 'x', 1}, "x"},
             Case{{0, 0xE9, 1}, "\xC3\xA9"},
         })
        EXPECT_EQ(ShortcutName(c.entry), c.name);
}

TEST(ShortcutNamesTest, ListsEveryShortcutOfTheCommandInTableOrder)
{
    const AccelTable table{{FVIRTKEY | FCONTROL, 'L', 57605},
                           {FVIRTKEY, kVkF1, 32787},
                           {FVIRTKEY, kVkF5, 57605}};
    // All shortcuts of one command are joined by a comma and a space, even when entries of other
    // commands lie between them. A command without any gives an empty string.
    EXPECT_EQ(ShortcutNames(table, 57605), "Ctrl+L, F5");
    EXPECT_EQ(ShortcutNames(table, 32787), "F1");
    EXPECT_EQ(ShortcutNames(table, 1), "");
    EXPECT_EQ(ShortcutNames(BuiltInAccelerators(), 57605), "Ctrl+L");
    EXPECT_EQ(ShortcutNames(BuiltInAccelerators(), 32787), "F1");
    EXPECT_EQ(ShortcutNames(BuiltInAccelerators(), 57669), "Shift+F1");
}

TEST(ShortcutNamesTest, MenuTextReplacesTheEarlierShortcuts)
{
    // Everything from the tab on is replaced, so the text can be put through again after each
    // change without piling up shortcuts. With no shortcut left the tab goes too.
    EXPECT_EQ(MenuTextWithShortcuts("&Help Topics...", "F1"), "&Help Topics...\tF1");
    EXPECT_EQ(MenuTextWithShortcuts("&Help Topics...\tF1", "F1, Ctrl+H"), "&Help Topics...\tF1, Ctrl+H");
    EXPECT_EQ(MenuTextWithShortcuts("&Lock\tCtrl+L", ""), "&Lock");
}

TEST(ShortcutKeyRulesTest, ReservedCombinationsAreRefused)
{
    struct Case {
        std::uint8_t flags;
        std::uint16_t key;
        bool reserved;
    };
    // F1 is reserved alone and with Ctrl+Alt, while F4 and F6 are free alone but reserved with the
    // modifiers listed. Alt with T, V or C is reserved only without Shift or Ctrl, and FNOINVERT
    // makes no difference. The false rows mark where each rule ends.
    for (const Case& c : {
             Case{0, kVkF1, true},
             Case{FCONTROL | FALT, kVkF1, true},
             Case{FCONTROL, kVkF6, true},
             Case{FSHIFT, kVkF4, true},
             Case{FCONTROL, kVkF4, true},
             Case{FALT, 'T', true},
             Case{FALT, 'V', true},
             Case{FALT | FNOINVERT, 'C', true},
             Case{FALT | FSHIFT, 'T', false},
             Case{FALT | FCONTROL, 'E', false},
             Case{0, kVkF4, false},
             Case{0, kVkF6, false},
             Case{FCONTROL, 'V', false},
             Case{FALT, 'A', false},
             Case{FALT, kVkF5, false},
         }) {
        // FVIRTKEY is added to every row, so the table lists just the modifiers. The cast is
        // needed because the operator | yields an int, which braces would not narrow.
        const AccelEntry entry{static_cast<std::uint8_t>(FVIRTKEY | c.flags), c.key, 1};
        EXPECT_EQ(IsReservedCombination(entry), c.reserved) << ShortcutName(entry);
    }
}

// The entry must be a virtual key and its key must be F1; Shift and a different command do not
// lift the refusal.
TEST(ShortcutKeyRulesTest, OnlyTheF1ShortcutIsKeptFromRemoval)
{
    EXPECT_TRUE(IsRemovalRefused({FVIRTKEY, kVkF1, 32787}));
    EXPECT_TRUE(IsRemovalRefused({FVIRTKEY | FSHIFT, kVkF1, 57669}));
    EXPECT_FALSE(IsRemovalRefused({FVIRTKEY | FCONTROL, 'L', 57605}));
    EXPECT_FALSE(IsRemovalRefused({0, 'p', 1})) << "the character p shares F1's code";
}

TEST(ShortcutKeyRulesTest, NavigationKeysAreTheSeparateBlockWhileNumLockIsOff)
{
    // 31 and 48 lie just outside the range of 32 to 47, whose two ends and a value between them
    // are tested as well. With Num Lock on, none of them is marked as extended.
    for (std::uint16_t vk : std::initializer_list<std::uint16_t>{31, 32, 36, 47, 48}) {
        const bool navigation = vk >= 32 && vk <= 47;
        EXPECT_EQ(WithNavigationBlock({vk}, false).extended, navigation) << vk;
        EXPECT_FALSE(WithNavigationBlock({vk}, true).extended) << vk;
    }
    // The modifiers pass through unchanged; only the fifth field, the extended mark, is set.
    const HotKey pressed{0x24, true, false, true};
    EXPECT_EQ(WithNavigationBlock(pressed, false), (HotKey{0x24, true, false, true, true}));
}

TEST(ShortcutKeyRulesTest, HotKeyBecomesAVirtualKeyEntry)
{
    // The flags add up as FVIRTKEY 1, FSHIFT 4 and FCONTROL 8, which gives 0x0D. The next line
    // shows that the extended mark has no place in an entry and is dropped: Delete with Alt keeps
    // only FVIRTKEY and FALT.
    EXPECT_EQ(AccelEntryFromHotKey({'A', true, true, false}, 32964), (AccelEntry{0x0D, 'A', 32964}));
    EXPECT_EQ(AccelEntryFromHotKey({0x2E, false, false, true, true}, 7), (AccelEntry{FVIRTKEY | FALT, 0x2E, 7}));
    EXPECT_EQ(AccelEntryFromHotKey({kVkF5}, 9), (AccelEntry{FVIRTKEY, kVkF5, 9}));
}

}  // namespace

}  // namespace shortcut_file_test
