/*
 * Exercises the registry store, which keeps keys and typed values in one INI file for each root,
 * through the static functions of Registry. The fixture points QVS_REGISTRY_ROOT at a scratch
 * folder, so each test starts without a store and can also read, damage or replace the files
 * directly. The cases go from round trips and key handling to hand-written and damaged files, then
 * to modes and ownership, where the two roots follow different rules. The last ones write from
 * several threads and processes at once and read every value back.
 */
#include "support/registry.h"

#include "scoped_umask.h"
#include "testing/log_capture.h"
#include "testing/needs_root.h"
#include "testing/planted_link.h"
#include "testing/run_root.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace registry_test {

namespace {

using support::Registry;
using support::RegistryRoot;
using test_util::ScopedEnv;
using test_util::LogCapture;
using test_util::read_file;
using test_util::ScratchFolder;
using test_util::write_file;

constexpr RegistryRoot LM = RegistryRoot::LocalMachine;
constexpr RegistryRoot CU = RegistryRoot::CurrentUser;

class RegistryTest : public ::testing::Test {
protected:
    std::string root() const { return m_folder / "store"; }
    std::string file(RegistryRoot r) const { return root() + (r == LM ? "/HKLM.ini" : "/HKCU.ini"); }

    ScratchFolder m_folder;
    // Must be declared after m_folder: members are initialised in order of declaration, and this
    // one takes its path from the folder. It is also destroyed first, while the folder is still
    // there.
    ScopedEnv m_env{"QVS_REGISTRY_ROOT", m_folder / "store"};
};

// Gives the permission, setuid, setgid and sticky bits without the file type. A path that cannot
// be examined gives 0, which matches none of the modes expected below.
mode_t mode_of(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(RegistryTest, StringsAndNumbersRoundTripAndKeepTheirType)
{
    const std::string key = "Software\\VRN\\Strand";
    EXPECT_FALSE(Registry::ReadString(LM, key, "Name").has_value());  // no store yet
    ASSERT_TRUE(Registry::WriteString(LM, key, "Name", "console 1"));
    ASSERT_TRUE(Registry::WriteDword(LM, key, "Timeout", 30));
    // The largest 32-bit number must not come back negative or cut short.
    ASSERT_TRUE(Registry::WriteDword(LM, key, "Max", 0xFFFFFFFFu));

    EXPECT_EQ(Registry::ReadString(LM, key, "Name"), "console 1");
    EXPECT_EQ(Registry::ReadDword(LM, key, "Timeout"), 30u);
    EXPECT_EQ(Registry::ReadDword(LM, key, "Max"), 0xFFFFFFFFu);
    // The type belongs to the value: reading it as the other type gives nothing rather than a
    // converted value.
    EXPECT_FALSE(Registry::ReadDword(LM, key, "Name").has_value());
    EXPECT_FALSE(Registry::ReadString(LM, key, "Timeout").has_value());
    EXPECT_FALSE(Registry::ReadString(LM, key, "Absent").has_value());
    EXPECT_FALSE(Registry::ReadString(CU, key, "Name").has_value());  // the roots are separate files

    // Numbers are stored as eight lower-case hex digits, so 30 becomes 0000001e, and lines end in
    // CR LF.
    EXPECT_NE(read_file(file(LM)).find("Timeout = dword:0000001e\r\n"), std::string::npos);
    // The failed read from the other root above must not have created its file.
    EXPECT_FALSE(std::filesystem::exists(file(CU)));

    // Writing under an existing name replaces the type as well as the data, so the number is gone
    // afterwards.
    ASSERT_TRUE(Registry::WriteString(LM, key, "Timeout", "now a string"));
    EXPECT_EQ(Registry::ReadString(LM, key, "Timeout"), "now a string");
    EXPECT_FALSE(Registry::ReadDword(LM, key, "Timeout").has_value());
}

// Texts that the INI syntax would cut, split or misread come back exactly as written.
TEST_F(RegistryTest, AwkwardTextsSurviveInNamesAndData)
{
    const std::vector<std::string> texts = {
        "",
        "  padded  ",
        "a = b : c",
        "two\nlines\r\n[Evil]\r\nx = 1",
        "50% off %41",
        "dword:00000001",
        "DWORD:2",
        "# not a comment",
        "; nor this",
        "[not a section]",
        "\u00DCn\u00EFc\u00F8d\u00E9 \u4E2D\u6587 \u20AC",
        "tab\there",
    };
    // Each text is tried in three places: as data, as a value name and as part of a key. All are
    // written before the first is read back, so a text that spoils a neighbour's entry shows up
    // too.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        ASSERT_TRUE(Registry::WriteString(CU, "Data", "v" + std::to_string(i), text)) << text;
        ASSERT_TRUE(Registry::WriteString(CU, "Names", text, "n" + std::to_string(i))) << text;
        // An empty text is allowed as data and as a value name, but as a key part it would only
        // name "Keys" itself.
        if (!text.empty()) {
            ASSERT_TRUE(Registry::WriteDword(CU, "Keys\\" + text, "x", static_cast<std::uint32_t>(i))) << text;
        }
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        EXPECT_EQ(Registry::ReadString(CU, "Data", "v" + std::to_string(i)), text);
        // A string that looks like a number, such as dword:00000001, must still be a string after
        // the round trip.
        EXPECT_FALSE(Registry::ReadDword(CU, "Data", "v" + std::to_string(i)).has_value()) << text;
        EXPECT_EQ(Registry::ReadString(CU, "Names", text), "n" + std::to_string(i));
        if (!text.empty()) {
            EXPECT_EQ(Registry::ReadDword(CU, "Keys\\" + text, "x"), i) << text;
        }
    }
    // One of the texts holds a line "[Evil]"; written out raw, it would have opened a section of
    // its own.
    EXPECT_FALSE(Registry::KeyExists(CU, "Evil"));
    const std::string stored = read_file(file(CU));
    // The only line breaks are the file's own CR LF line ends.
    std::size_t lineEnds = 0;
    // Counts CR LF pairs, stepping over both characters each time. If the single counts of CR and
    // LF below equal this number, neither occurs outside a pair.
    for (std::size_t at = stored.find("\r\n"); at != std::string::npos; at = stored.find("\r\n", at + 2))
        ++lineEnds;
    EXPECT_EQ(std::count(stored.begin(), stored.end(), '\n'), static_cast<std::ptrdiff_t>(lineEnds));
    EXPECT_EQ(std::count(stored.begin(), stored.end(), '\r'), static_cast<std::ptrdiff_t>(lineEnds));
    // The loop variable has to be unsigned: where char is signed, bytes from 0x80 up would be
    // negative and pass the comparison.
    for (unsigned char c : stored)
        EXPECT_LT(c, 0x80);  // UTF-8 is kept as escapes, never squeezed into the 8-bit file
}

TEST_F(RegistryTest, KeysAndValueNamesIgnoreCase)
{
    ASSERT_TRUE(Registry::WriteString(CU, "SOFTWARE\\VRN\\QVS9700\\", "ConfigFile", "site.cfg"));
    EXPECT_EQ(Registry::ReadString(CU, "Software\\vrn\\qvs9700", "configfile"), "site.cfg");
    // Leading and doubled backslashes are ignored, as is the trailing one in the key written
    // above.
    EXPECT_EQ(Registry::ReadString(CU, "\\software\\\\VRN\\QVS9700", "CONFIGFILE"), "site.cfg");
    ASSERT_TRUE(Registry::WriteString(CU, "software\\vrn\\qvs9700", "CONFIGFILE", "other.cfg"));
    EXPECT_EQ(Registry::ReadString(CU, "SOFTWARE\\VRN\\QVS9700", "ConfigFile"), "other.cfg");
    // One key and one value, under the names first given.
    const std::string stored = read_file(file(CU));
    EXPECT_NE(stored.find("[SOFTWARE\\VRN\\QVS9700]\r\nConfigFile = other.cfg\r\n"), std::string::npos);
    EXPECT_EQ(stored.find("CONFIGFILE"), std::string::npos);
    EXPECT_EQ(stored.find("[software"), std::string::npos);
    // Only the longer key was written; the keys above it exist through it.
    EXPECT_TRUE(Registry::KeyExists(CU, "software\\VRN"));
}

TEST_F(RegistryTest, CreateKeyAndDeleteKeyWithEverythingBelowIt)
{
    ASSERT_TRUE(Registry::CreateKey(LM, "A\\B\\C"));
    ASSERT_TRUE(Registry::WriteDword(LM, "A\\B\\C\\D", "n", 1));
    ASSERT_TRUE(Registry::WriteDword(LM, "A\\B", "n", 2));
    // A\BC shares its first characters with A\B, so a deletion that compared bare prefixes would
    // take it along.
    ASSERT_TRUE(Registry::WriteDword(LM, "A\\BC", "n", 3));
    ASSERT_TRUE(Registry::WriteDword(LM, "A", "n", 4));
    EXPECT_TRUE(Registry::KeyExists(LM, "a\\b\\c"));
    EXPECT_TRUE(Registry::CreateKey(LM, "A\\B"));  // already there
    EXPECT_FALSE(Registry::KeyExists(LM, "A\\X"));

    ASSERT_TRUE(Registry::DeleteKey(LM, "a\\B"));
    for (const char* gone : {"A\\B", "A\\B\\C", "A\\B\\C\\D"})
        EXPECT_FALSE(Registry::KeyExists(LM, gone)) << gone;
    EXPECT_FALSE(Registry::ReadDword(LM, "A\\B\\C\\D", "n").has_value());
    EXPECT_EQ(Registry::ReadDword(LM, "A\\BC", "n"), 3u);  // a longer name is not below A\B
    EXPECT_EQ(Registry::ReadDword(LM, "A", "n"), 4u);
    // Deleting a key that is no longer there reports false.
    EXPECT_FALSE(Registry::DeleteKey(LM, "A\\B"));

    // Deleting a key leaves the keys above it.
    ASSERT_TRUE(Registry::CreateKey(LM, "P\\Q\\R"));
    ASSERT_TRUE(Registry::DeleteKey(LM, "P\\Q\\R"));
    EXPECT_TRUE(Registry::KeyExists(LM, "P\\Q"));

    // The value was written as "n" and is found as "N"; the second call then has nothing left to
    // delete.
    EXPECT_TRUE(Registry::DeleteValue(LM, "A", "N"));
    EXPECT_FALSE(Registry::DeleteValue(LM, "A", "n"));
    EXPECT_TRUE(Registry::KeyExists(LM, "A"));  // a key stays without values
    EXPECT_FALSE(Registry::DeleteValue(LM, "Nowhere", "n"));
}

TEST_F(RegistryTest, HandWrittenStoresAreRead)
{
    std::filesystem::create_directories(root());
    // Looser than what the store writes itself: bare LF line ends, no spaces around one equals
    // sign, a short upper-case number (1E is 30) and a percent sign that starts no escape.
    write_file(file(LM),
               "[Software\\VRN\\Strand\\Ports]\n"
               "COM1 = /dev/ttyUSB0\n"
               "Timeout=dword:1E\n"
               "Broken = dword:xyz\n"
               "Share = 100%\n");
    EXPECT_TRUE(Registry::KeyExists(LM, "Software\\VRN"));  // implied by the key below it
    EXPECT_EQ(Registry::ReadString(LM, "Software\\VRN\\Strand\\Ports", "COM1"), "/dev/ttyUSB0");
    EXPECT_EQ(Registry::ReadDword(LM, "Software\\VRN\\Strand\\Ports", "Timeout"), 30u);
    EXPECT_EQ(Registry::ReadString(LM, "Software\\VRN\\Strand\\Ports", "Share"), "100%");
    // Capturing starts just before the malformed number is read, as that read is what has to
    // report it.
    LogCapture log;
    EXPECT_FALSE(Registry::ReadDword(LM, "Software\\VRN\\Strand\\Ports", "Broken").has_value());
    EXPECT_TRUE(log.contains("Malformed number dword:xyz in registry store [" + file(LM) + "]"));

    write_file(file(CU), "");  // an empty store is a store
    EXPECT_TRUE(Registry::WriteDword(CU, "K", "v", 7));
    EXPECT_EQ(Registry::ReadDword(CU, "K", "v"), 7u);
}

TEST_F(RegistryTest, DamagedStoreIsReadButNeverRewritten)
{
    std::filesystem::create_directories(root());
    std::string damaged = "[K]\nv = kept\n";
    // The length is passed because the text begins with a NUL, at which a plain C string would
    // end.
    damaged += std::string("\0\x01\x02[L]\nw = lost\n", 15);
    write_file(file(CU), damaged);

    LogCapture log;
    EXPECT_EQ(Registry::ReadString(CU, "K", "v"), "kept");
    // Rewriting the file would lose whatever could not be read from it, so changes are refused and
    // the bytes must stay exactly as they were.
    EXPECT_FALSE(Registry::WriteString(CU, "K", "v", "changed"));
    EXPECT_FALSE(Registry::DeleteKey(CU, "K"));
    EXPECT_EQ(read_file(file(CU)), damaged);
    EXPECT_TRUE(log.contains("Registry store [" + file(CU) + "] could not be read"));
}

// Folders and store files get their modes whatever the umask, which could otherwise leave the
// machine-wide store writable by every user or unreadable by them.
TEST_F(RegistryTest, FoldersAndStoreFilesGetTheirModesWhateverTheUmask)
{
    // The two masks err in opposite directions: 0 takes no bits away from a new file or folder,
    // while 077 takes all those of group and others.
    for (const mode_t mask : {mode_t{0}, mode_t{077}}) {
        ScratchFolder folder;
        const ScopedUmask umask(mask);
        {
            // Neither "lm" nor "deeper" exists yet, so the modes checked below cover each folder
            // the write had to make, not just the last one.
            ScopedEnv env("QVS_REGISTRY_ROOT", folder / "lm/deeper");
            ASSERT_TRUE(Registry::WriteDword(LM, "K", "v", 1));
        }
        {
            ScopedEnv env("QVS_REGISTRY_ROOT", folder / "cu/deeper");
            ASSERT_TRUE(Registry::WriteDword(CU, "K", "v", 1));
        }
        EXPECT_EQ(mode_of(folder / "lm"), 0755u) << "umask " << mask;
        EXPECT_EQ(mode_of(folder / "lm/deeper"), 0755u) << "umask " << mask;
        EXPECT_EQ(mode_of(folder / "lm/deeper/HKLM.ini"), 0644u) << "umask " << mask;
        // The per-user folders are closed to other users with 0700, while the machine-wide ones
        // above stay readable with 0755. The store files get 0644 in both.
        EXPECT_EQ(mode_of(folder / "cu"), 0700u) << "umask " << mask;
        EXPECT_EQ(mode_of(folder / "cu/deeper"), 0700u) << "umask " << mask;
        EXPECT_EQ(mode_of(folder / "cu/deeper/HKCU.ini"), 0644u) << "umask " << mask;
    }
    // A per-user store that an earlier write left open to every user is closed again by the
    // next one. (A machine-wide store in that state is not believed at all: see below.)
    ASSERT_TRUE(Registry::WriteDword(CU, "K", "v", 1));
    ASSERT_EQ(::chmod(file(CU).c_str(), 0666), 0);
    ASSERT_TRUE(Registry::WriteDword(CU, "K", "v", 2));
    EXPECT_EQ(mode_of(file(CU)), 0644u);
}

// The machine-wide store names the role groups and where the links go, so only a file that root
// alone can have written counts, wherever the store is moved: any other reads as empty (the
// defaults hold), takes no change (rewritten by root it would be believed from then on) and is
// reported once.
TEST_F(RegistryTest, OnlyAMachineWideStoreThatRootAloneMayWriteIsBelieved)
{
    const std::string key = "Software\\VRN\\QVS9700";
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string reason;
    };
    // Lives outside the cases because the first one fills it through a reference, and the foreign
    // store has to last until the checks of that pass are done.
    std::optional<test_util::ForeignMachineStore> foreign;
    const std::vector<Case> cases = {
        {"a store of another user",
         [&] {
             foreign.emplace(file(LM));
             ASSERT_TRUE(foreign->IsMade());
         },
         "is not owned by root"},
        {"a store others may write", [&] { ASSERT_EQ(::chmod(file(LM).c_str(), 0646), 0); },
         "may be changed by others than root"},
        {"a store its group may write", [&] { ASSERT_EQ(::chmod(file(LM).c_str(), 0664), 0); },
         "may be changed by others than root"},
        {"a folder in the store's place",
         [&] {
             std::filesystem::remove(file(LM));
             std::filesystem::create_directory(file(LM));
         },
         "is not a plain file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last pass may have left a foreign store or a folder in the file's place. Both are
        // cleared away so that each case starts from a newly written store.
        foreign.reset();
        std::filesystem::remove_all(root());
        ASSERT_TRUE(Registry::WriteString(LM, key, "SupervisorsGroup", "QVS_9700_Operators"));
        // Shows that the store is believed before it is altered, so that the empty reads below can
        // only come from the alteration.
        ASSERT_EQ(Registry::ReadString(LM, key, "SupervisorsGroup"), "QVS_9700_Operators") << "the store counts";
        c.arrange();
        // In the last case the store is a folder, which cannot be read as a file; a fixed text
        // stands for it in the comparison.
        const auto contents = [this] {
            return std::filesystem::is_regular_file(file(LM)) ? read_file(file(LM)) : std::string("(folder)");
        };
        const std::string before = contents();

        LogCapture log;
        EXPECT_FALSE(Registry::ReadString(LM, key, "SupervisorsGroup").has_value());
        EXPECT_FALSE(Registry::ReadString(LM, key, "OperatorsGroup").has_value());
        EXPECT_FALSE(Registry::KeyExists(LM, key));
        EXPECT_FALSE(Registry::WriteString(LM, key, "SupervisorsGroup", "QVS_9700_Supervisors"));
        EXPECT_EQ(contents(), before);
        // Compares the whole log: three reads and one refused write together leave exactly one
        // line.
        EXPECT_EQ(log.texts(), std::vector<std::string>{"The machine-wide registry store [" + file(LM) + "] " +
                                                        c.reason + ": none of its values is used"});
    }
}

// The per-user store is read whoever owns it: it only ever speaks for its user.
TEST_F(RegistryTest, ThePerUserStoreIsReadWhoeverOwnsIt)
{
    QVS_SKIP_UNLESS_ROOT("hand the per-user store to another user");
    const std::string key = "Software\\VRN\\QVS9700";
    ASSERT_TRUE(Registry::WriteString(CU, key, "Mine", "kept"));
    ASSERT_EQ(::chown(file(CU).c_str(), test_util::kOtherUser, 0), 0);
    // With another owner and mode 0666 this file has two of the faults that rule out a
    // machine-wide store.
    ASSERT_EQ(::chmod(file(CU).c_str(), 0666), 0);
    EXPECT_EQ(Registry::ReadString(CU, key, "Mine"), "kept");
}

TEST(RegistryPaths, StoreFilesWithoutTheTestRoot)
{
    ScopedEnv root("QVS_REGISTRY_ROOT", std::nullopt);
    ScopedEnv home("HOME", "/home/op");
    EXPECT_EQ(Registry::StorePath(LM), "/etc/qvs9700/registry.ini");
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/srv/conf");
        EXPECT_EQ(Registry::StorePath(CU), "/srv/conf/qvs9700/registry.ini");
    }
    // Unset, empty and relative values of XDG_CONFIG_HOME are all passed over in favour of .config
    // below HOME.
    for (const std::optional<std::string>& ignored : {std::optional<std::string>(), std::optional<std::string>(""),
                                                      std::optional<std::string>("relative/conf")}) {
        ScopedEnv config("XDG_CONFIG_HOME", ignored);
        EXPECT_EQ(Registry::StorePath(CU), "/home/op/.config/qvs9700/registry.ini");
    }
}

// Changes from many threads are serialised: none overwrites another's.
TEST_F(RegistryTest, ConcurrentWritersLoseNothing)
{
    constexpr int kThreads = 6;
    constexpr int kWrites = 15;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            // Every thread writes to its own key, but all the keys share one file. Each number is
            // unique, as i stays below 100: thread 2, write 5 stores 205. A lost update shows up
            // as a missing value when reading back.
            for (int i = 0; i < kWrites; ++i)
                Registry::WriteDword(CU, "Load\\T" + std::to_string(t), "v" + std::to_string(i),
                                     static_cast<std::uint32_t>(t * 100 + i));
        });
    // Reading starts only once all the writers are done.
    for (auto& thread : threads)
        thread.join();
    // The names differ in case from those written (t for T, V for v) and must still match.
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(Registry::ReadDword(CU, "Load\\t" + std::to_string(t), "V" + std::to_string(i)),
                      static_cast<std::uint32_t>(t * 100 + i));
}

// The console and the tools of one user share a store: processes do not overwrite each other.
TEST_F(RegistryTest, ConcurrentProcessesLoseNothing)
{
    constexpr int kProcesses = 3;
    constexpr int kWrites = 15;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The write stands to the left of "&& ok", so it is still made after an earlier one
            // has failed. The child leaves through _exit, which runs no destructors or exit
            // handlers; otherwise it could remove the scratch folder the others are using.
            bool ok = true;
            for (int i = 0; i < kWrites; ++i)
                ok = Registry::WriteDword(CU, "Shared\\P" + std::to_string(p), "v" + std::to_string(i),
                                          static_cast<std::uint32_t>(p * 100 + i)) && ok;
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t child : children) {
        int status = 0;
        // Every child is waited for before the store is read, and its exit status tells whether
        // all its writes succeeded.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int p = 0; p < kProcesses; ++p)
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(Registry::ReadDword(CU, "Shared\\P" + std::to_string(p), "v" + std::to_string(i)),
                      static_cast<std::uint32_t>(p * 100 + i));
}

}  // namespace

}  // namespace registry_test
