// The console settings file: what each key reads as, the defaults that stay where a key or the
// whole file is missing or bad, and what is logged.
#include "console/code/console_setting_parser.h"

#include "support/syserrx.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace console_setting_parser_test {

namespace {

// One entry of the file to be written. With() and Without() match on the key alone, which is
// enough because no key of FullFile() occurs in two sections.
struct Line {
    std::string section;
    std::string key;
    std::string value;
};

// Every key, each with a value other than its default.
std::vector<Line> FullFile()
{
    return {
        {"FileInfo", "version", "1"},
        {"CallerID", "QEL Server", "cid-host"},
        {"CallerID", "DbmsTcpPort", "3050"},
        {"CallerID", "Local_FileName", "directory.xml"},
        {"CallerID", "UserID", "dispatch"},
        {"CallerID", "Password", "Pw-7731"},
        {"CallerID", "Authentication", "Windows"},
        {"CallerID", "CredentialsFile", "/etc/qvs/login"},
        {"CallerID", "CallerIDDatabaseType", "Server"},
        {"ConsoleOptions", "CsleLog", "False"},
        {"ConsoleOptions", "SaveActLogToFile", "False"},
        {"ConsoleOptions", "SavePageHistToFile", "False"},
        {"ConsoleOptions", "Update Date And Time Bios", "False"},
        {"ConsoleOptions", "Language Locale", "1036"},
    };
}

// The lines come in by value, so calls can be nested and the caller's list stays as it was. A key
// that is not in the list changes nothing and gives no error, so its spelling must match
// FullFile() exactly.
std::vector<Line> With(std::vector<Line> lines, const std::string& key, const std::string& value)
{
    for (Line& line : lines)
        if (line.key == key)
            line.value = value;
    return lines;
}

// Write() makes a header only for sections that still have a line, so taking out the only key of a
// section takes its header out too. Without "version" the file has no [FileInfo] at all.
std::vector<Line> Without(std::vector<Line> lines, const std::string& key)
{
    std::erase_if(lines, [&](const Line& line) { return line.key == key; });
    return lines;
}

// A field of the record as text, so that one table can name any of them.
using Field = std::function<std::string(const ConsoleSettings&)>;

const Field kQelServer = [](const ConsoleSettings& s) { return s.GetQelServer(); };
const Field kDbmsTcpPort = [](const ConsoleSettings& s) { return s.GetDbmsTcpPort(); };
const Field kLocalFileName = [](const ConsoleSettings& s) { return s.GetLocalFileName(); };
const Field kUserId = [](const ConsoleSettings& s) { return s.GetUserId(); };
const Field kPassword = [](const ConsoleSettings& s) { return s.GetPassword(); };
// Numbers are compared by their decimal text. In the tables below, Authentication is "1" for DBMS
// and "0" for Windows.
const Field kAuthentication = [](const ConsoleSettings& s) { return std::to_string(s.GetAuthentication()); };
const Field kDatabaseType = [](const ConsoleSettings& s) { return std::to_string(s.GetCallerIdDatabaseType()); };
const Field kLocale = [](const ConsoleSettings& s) { return std::to_string(s.GetLanguageLocale()); };
// std::to_string turns a flag into "1" or "0", which is how the tables give the expected values of
// the four switches.
const Field kEventLog = [](const ConsoleSettings& s) { return std::to_string(s.GetConsoleEventLog()); };
const Field kActLog = [](const ConsoleSettings& s) { return std::to_string(s.GetSaveActLogToFile()); };
const Field kPageHist = [](const ConsoleSettings& s) { return std::to_string(s.GetSavePageHistToFile()); };
const Field kClock = [](const ConsoleSettings& s) { return std::to_string(s.GetUpdateDateAndTimeBios()); };

// Holds for a record no file has touched and for one read from a file that could not be used. The
// defaults are also spelled out in the table of missing keys, so a changed default must be changed
// in both places.
void ExpectDefaults(const ConsoleSettings& s)
{
    EXPECT_EQ(s.GetQelServer(), "");
    EXPECT_EQ(s.GetDbmsTcpPort(), "52444");
    EXPECT_EQ(s.GetLocalFileName(), "callerIdLocal.xml");
    EXPECT_EQ(s.GetPassword(), "");
    EXPECT_EQ(s.GetUserId(), "QelDefaultDbUser");
    EXPECT_EQ(s.GetAuthentication(), 1);
    EXPECT_EQ(s.GetCredentialsFile(), "");
    EXPECT_EQ(s.GetCallerIdDatabaseType(), 0);
    EXPECT_EQ(s.GetLanguageLocale(), 1033u);
    EXPECT_TRUE(s.GetConsoleEventLog());
    EXPECT_TRUE(s.GetSaveActLogToFile());
    EXPECT_TRUE(s.GetSavePageHistToFile());
    EXPECT_TRUE(s.GetUpdateDateAndTimeBios());
}

// The values of FullFile() but the server's name.
void ExpectFullFileValues(const ConsoleSettings& settings)
{
    EXPECT_EQ(settings.GetDbmsTcpPort(), "3050");
    EXPECT_EQ(settings.GetLocalFileName(), "directory.xml");
    EXPECT_EQ(settings.GetUserId(), "dispatch");
    EXPECT_EQ(settings.GetPassword(), "Pw-7731");
    EXPECT_EQ(settings.GetAuthentication(), ConsoleSettings::kAuthenticationWindows);
    EXPECT_EQ(settings.GetCredentialsFile(), "/etc/qvs/login");
    EXPECT_EQ(settings.GetCallerIdDatabaseType(), ConsoleSettings::kCallerIdDatabaseServer);
    EXPECT_FALSE(settings.GetConsoleEventLog());
    EXPECT_FALSE(settings.GetSaveActLogToFile());
    EXPECT_FALSE(settings.GetSavePageHistToFile());
    EXPECT_FALSE(settings.GetUpdateDateAndTimeBios());
    EXPECT_EQ(settings.GetLanguageLocale(), 1036u);
}

// A record that holds no default anywhere, to show that a read starts from the defaults.
ConsoleSettings Stale()
{
    // The switches are false here because their default is true, and each text and number differs
    // from its default as well. A read that left any field alone therefore fails ExpectDefaults().
    ConsoleSettings s;
    s.SetQelServer("old-host");
    s.SetDbmsTcpPort("1");
    s.SetLocalFileName("old.xml");
    s.SetPassword("old");
    s.SetUserId("old-user");
    s.SetAuthentication(0);
    s.SetCredentialsFile("old-login");
    s.SetCallerIdDatabaseType(2);
    s.SetLanguageLocale(1031);
    s.SetConsoleEventLog(false);
    s.SetSaveActLogToFile(false);
    s.SetSavePageHistToFile(false);
    s.SetUpdateDateAndTimeBios(false);
    return s;
}

// GoogleTest builds a new fixture for each test, so each starts with an empty folder and a stale
// record. Inside a test that loops over cases, the record carries over from one case to the next
// unless the loop sets it back.
class ConsoleSettingsFile : public ::testing::Test {
protected:
    // Writes the lines under their section headers, in the order the sections first appear; the
    // file is its owner's alone unless a mode is given.
    void Write(const std::vector<Line>& lines, mode_t mode = 0600)
    {
        // Each section name is collected once, so a line appended to the end of the list still
        // lands under the header its section already has. A second header of the same name would
        // make the whole file unusable, as the "duplicate section" case shows. Names differing
        // only in case count as two sections.
        std::vector<std::string> sections;
        for (const Line& line : lines)
            if (std::find(sections.begin(), sections.end(), line.section) == sections.end())
                sections.push_back(line.section);
        // The comment line and the CR LF line ends are in every file made here. A port that reads
        // as exactly "3050" thus also shows that the carriage return is not taken into the value.
        std::string text = "; settings of this position\r\n";
        for (const std::string& section : sections) {
            text += "[" + section + "]\r\n";
            for (const Line& line : lines)
                if (line.section == section)
                    text += line.key + " = " + line.value + "\r\n";
        }
        // The file of an earlier case may be read-only: a new one takes its place.
        std::filesystem::remove(path);
        // The text goes in before the mode is set, because a mode such as 0400 would keep even the
        // owner from opening the file for writing. chmod sets the bits exactly, whatever the umask
        // of the process.
        test_util::write_file(path, text);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    }

    bool Read()
    {
        // A new capture for each read, so that the counts checked afterwards belong to that read
        // alone. Logged() and AllLogged() are meant to be called only after this.
        log = std::make_unique<test_util::LogCapture>();
        return read_console_settings(path, settings);
    }

    // The texts of the records of one level.
    std::vector<std::string> Logged(int level) const
    {
        std::vector<std::string> texts;
        // Only a limited number of records is kept while the sequence number counts on, so the
        // smaller of the two bounds the index.
        const std::size_t written =
            std::min<std::size_t>(syserr_detail::sequence_number(), syserr_detail::kKeptRecords);
        for (std::size_t i = 0; i < written; ++i) {
            const syserr_detail::KeptRecord record = syserr_detail::kept_record(i);
            // The low three bits of the flags hold the level. The tests look for level 4 where a
            // value is invalid, and level 3 where the file cannot be used or the password is
            // missing or readable by others.
            if (static_cast<int>(record.flags & 7) == level)
                texts.emplace_back(record.text);
        }
        return texts;
    }

    // Counts records of every level, so a zero here says more than an empty Logged() of one level.
    // It follows the log pointer, which is null until Read() has run.
    std::size_t AllLogged() const { return log->texts().size(); }

    // Declared before the path, since members are initialized in order and the path is built from
    // the folder.
    test_util::ScratchFolder folder;
    std::string path = folder / "QVS9700Settings.INI";
    ConsoleSettings settings = Stale();
    std::unique_ptr<test_util::LogCapture> log;
};

TEST_F(ConsoleSettingsFile, TheProcessRecordStartsWithTheDefaults)
{
    // The tests here read into the fixture's own record and never into this one, so the check does
    // not depend on the order in which they run.
    ExpectDefaults(sConsoleSettings);
}

TEST_F(ConsoleSettingsFile, EveryKeyOfACompleteFileIsReadAndNothingLogged)
{
    Write(With(FullFile(), "QEL Server", "cid-host  "));
    EXPECT_TRUE(Read());
    EXPECT_EQ(settings.GetQelServer(), "cid-host  ");  // trailing blanks belong to the value
    ExpectFullFileValues(settings);
    EXPECT_EQ(AllLogged(), 0u);
}

TEST_F(ConsoleSettingsFile, OddValuesReadAsTheRulesSayAndABadKeywordFailsTheRead)
{
    auto lines = FullFile();
    lines = With(lines, "QEL Server", "cid-host  ");
    lines = With(lines, "Authentication", "windows");
    lines = With(lines, "CsleLog", "offline");
    lines = With(lines, "SaveActLogToFile", "12abc");
    lines = With(lines, "SavePageHistToFile", "0x1");
    lines = With(lines, "Language Locale", "1036fr");
    Write(lines);

    EXPECT_FALSE(Read());
    EXPECT_EQ(settings.GetQelServer(), "cid-host  ");
    // Keywords are case-sensitive: "windows" is not "Windows", so the field falls back to DBMS,
    // its default.
    EXPECT_EQ(settings.GetAuthentication(), ConsoleSettings::kAuthenticationDbms);
    // The whole list is compared, so the other odd values must leave no record at this level. The
    // failed read thus comes from the Authentication keyword alone.
    EXPECT_EQ(Logged(4),
              std::vector<std::string>{
                  "An invalid value for Authentication has been read from the QVS 9700 settings file: windows"});
    EXPECT_FALSE(settings.GetConsoleEventLog());    // "off..." at its start
    EXPECT_TRUE(settings.GetSaveActLogToFile());    // leading number 12
    EXPECT_FALSE(settings.GetSavePageHistToFile());  // leading number 0
    EXPECT_EQ(settings.GetLanguageLocale(), 1036u);  // digits up to the first other character
    EXPECT_EQ(settings.GetCallerIdDatabaseType(), ConsoleSettings::kCallerIdDatabaseServer);
    EXPECT_EQ(settings.GetPassword(), "Pw-7731");
}

// The valid flag decides two checks at once: what the read returns, and whether exactly one record
// or none is logged.
struct ValueCase {
    std::string key;
    std::string value;
    Field field;
    std::string expected;
    bool valid;
};

TEST_F(ConsoleSettingsFile, EachValueReadsAsItsKindSaysAndABadOneKeepsTheDefaultAndIsLogged)
{
    // Where the expected text equals the default, as for "DBMS" or "TRUE", only the valid flag
    // tells an accepted value from a rejected one. A trailing blank spoils a keyword but leading
    // blanks before a number do not. A negative number counts as true for a switch yet is refused
    // as a locale, and 99999999999 is refused because it exceeds 4294967295, the most that 32 bits
    // hold.
    const std::vector<ValueCase> cases = {
        {"Authentication", "DBMS", kAuthentication, "1", true},
        {"Authentication", "Windows", kAuthentication, "0", true},
        {"Authentication", "DBMS ", kAuthentication, "1", false},
        {"Authentication", "", kAuthentication, "1", false},
        {"CallerIDDatabaseType", "None", kDatabaseType, "0", true},
        {"CallerIDDatabaseType", "Local", kDatabaseType, "1", true},
        {"CallerIDDatabaseType", "server", kDatabaseType, "0", false},
        {"CsleLog", "Off", kEventLog, "0", true},
        {"CsleLog", "0", kEventLog, "0", true},
        {"CsleLog", "no", kEventLog, "0", true},
        {"CsleLog", "On", kEventLog, "1", true},
        {"CsleLog", "TRUE", kEventLog, "1", true},
        {"CsleLog", "1", kEventLog, "1", true},
        {"CsleLog", "5", kEventLog, "1", true},
        {"CsleLog", "truest", kEventLog, "1", true},
        {"Update Date And Time Bios", "-3", kClock, "1", true},
        {"Language Locale", "  1031", kLocale, "1031", true},
        {"Language Locale", "fr", kLocale, "1033", false},
        {"Language Locale", "-1036", kLocale, "1033", false},
        {"Language Locale", "99999999999", kLocale, "1033", false},
        {"DbmsTcpPort", "52444 # port", kDbmsTcpPort, "52444 # port", true},
        {"UserID", "", kUserId, "", true},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.key + " = [" + c.value + "]");
        // The record is not set back between cases, which makes some rows stricter: "Windows"
        // leaves Authentication at 0, and the next row, "DBMS " with its blank, must bring it back
        // to 1 rather than keep the last value.
        Write(With(FullFile(), c.key, c.value));
        EXPECT_EQ(Read(), c.valid);
        EXPECT_EQ(c.field(settings), c.expected);
        if (c.valid) {
            EXPECT_EQ(AllLogged(), 0u);
        } else {
            ASSERT_EQ(Logged(4).size(), 1u);
            // The rejected value is quoted as it stands in the file. For an empty one the message
            // ends right after the colon and blank.
            EXPECT_EQ(Logged(4)[0], "An invalid value for " + c.key +
                                        " has been read from the QVS 9700 settings file: " + c.value);
        }
        // The other keys are read all the same.
        EXPECT_EQ(settings.GetQelServer(), "cid-host");
    }
}

struct MissingCase {
    std::string key;
    Field field;
    std::string defaultValue;
};

TEST_F(ConsoleSettingsFile, AMissingKeyKeepsItsDefaultAndFailsTheRead)
{
    // Password, CredentialsFile and version are not in this table because their absence follows
    // other rules, each checked by a test of its own.
    const std::vector<MissingCase> cases = {
        {"QEL Server", kQelServer, ""},
        {"DbmsTcpPort", kDbmsTcpPort, "52444"},
        {"Local_FileName", kLocalFileName, "callerIdLocal.xml"},
        {"UserID", kUserId, "QelDefaultDbUser"},
        {"Authentication", kAuthentication, "1"},
        {"CallerIDDatabaseType", kDatabaseType, "0"},
        {"CsleLog", kEventLog, "1"},
        {"SaveActLogToFile", kActLog, "1"},
        {"SavePageHistToFile", kPageHist, "1"},
        {"Update Date And Time Bios", kClock, "1"},
        {"Language Locale", kLocale, "1033"},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.key);
        Write(Without(FullFile(), c.key));
        EXPECT_FALSE(Read());
        EXPECT_EQ(c.field(settings), c.defaultValue);
        // Unlike a bad value, a missing key leaves no record; the false result is the only sign of
        // it. This holds for a missing Authentication too: the type is then Server with DBMS
        // login, but the password is present.
        EXPECT_EQ(AllLogged(), 0u);
        EXPECT_EQ(settings.GetPassword(), "Pw-7731");
    }
}

TEST_F(ConsoleSettingsFile, AFileWithoutCredentialsFileIsStillCompleteAndNamesNone)
{
    Write(Without(FullFile(), "CredentialsFile"));
    EXPECT_TRUE(Read());
    // The record held "old-login" before the read, so the empty text shows that the field was
    // reset and not merely skipped.
    EXPECT_EQ(settings.GetCredentialsFile(), "");
    EXPECT_EQ(AllLogged(), 0u);
}

TEST_F(ConsoleSettingsFile, KeysAreMatchedExactly)
{
    // The real key is replaced by one that differs in a single letter's case. If case were
    // ignored, the type would read as Local and the locale as 1031; instead the type stays None
    // and the locale keeps the 1036 of the properly named section.
    auto lines = Without(FullFile(), "CallerIDDatabaseType");
    lines.push_back({"CallerID", "CallerIdDatabaseType", "Local"});
    lines.push_back({"consoleoptions", "Language Locale", "1031"});
    Write(lines);
    EXPECT_FALSE(Read());
    EXPECT_EQ(settings.GetCallerIdDatabaseType(), ConsoleSettings::kCallerIdDatabaseNone);
    EXPECT_EQ(settings.GetLanguageLocale(), 1036u);
}

// Only a server's database login uses the password: its absence is logged there alone.
TEST_F(ConsoleSettingsFile, AMissingPasswordLeavesTheUserWithoutOneAndIsLoggedOnlyWhereItIsUsed)
{
    struct Case {
        const char* type;
        const char* authentication;
        bool logged;
    };
    // The password matters only for the pair Server and DBMS. The other three rows each change one
    // or both halves of that pair and must stay silent.
    for (const Case c : {Case{"Server", "DBMS", true}, Case{"Local", "DBMS", false}, Case{"None", "DBMS", false},
                         Case{"Server", "Windows", false}}) {
        SCOPED_TRACE(std::string(c.type) + " " + c.authentication);
        Write(With(With(Without(FullFile(), "Password"), "CallerIDDatabaseType", c.type), "Authentication",
                   c.authentication));
        // The read fails in all four cases, since a missing password counts as a missing key even
        // where nothing would use it and nothing is logged.
        EXPECT_FALSE(Read());
        EXPECT_EQ(settings.GetPassword(), "");
        EXPECT_EQ(settings.GetUserId(), "dispatch");
        const auto logged = Logged(3);
        ASSERT_EQ(logged.size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_NE(logged[0].find(path), std::string::npos);
            EXPECT_NE(logged[0].find("has no [CallerID] Password"), std::string::npos);
        }
        EXPECT_EQ(AllLogged(), logged.size());
    }
}

TEST_F(ConsoleSettingsFile, APasswordThatOthersMayReadIsTakenAndLoggedWithoutItsValue)
{
    struct Case {
        mode_t mode;
        bool logged;
    };
    // One read bit beyond the owner's is enough for the record: 0640 opens the file to the group,
    // 0604 to everyone else. A failure trace prints the mode in decimal, so 0640 appears as 416.
    for (const Case c : {Case{0600, false}, Case{0400, false}, Case{0640, true}, Case{0604, true}}) {
        SCOPED_TRACE(c.mode);
        // FullFile() uses the Windows login, so the record about the file's mode does not depend
        // on whether the password is needed. A missing password, by contrast, is logged only where
        // it is used.
        Write(FullFile(), c.mode);
        EXPECT_TRUE(Read());
        EXPECT_EQ(settings.GetPassword(), "Pw-7731");
        const auto logged = Logged(3);
        ASSERT_EQ(logged.size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_NE(logged[0].find(path), std::string::npos);
            EXPECT_NE(logged[0].find("password"), std::string::npos);
        }
        // The record may name the file and the word "password" but must not repeat the value,
        // because a log can have more readers than the file.
        EXPECT_FALSE(log->contains("Pw-7731"));
    }
}

// The make function gets a path at which nothing exists and puts the bad object there, or leaves
// it empty. The last member is a piece of the message that tells the causes apart.
struct BadFileCase {
    std::string name;
    std::function<void(const std::string& path)> make;
    std::string why;
};

TEST_F(ConsoleSettingsFile, AMissingOrBadFileIsLoggedOnceAndLeavesEveryDefault)
{
    // The binary text is given its length of 26 bytes, 12 for the header line, 11 for "version =
    // 1", then the zero byte and CR LF. Without the length the string would end at the zero byte
    // and hold nothing binary.
    const std::vector<BadFileCase> cases = {
        {"missing", [](const std::string&) {}, "Cannot open"},
        {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }, "not a plain file"},
        {"empty", [](const std::string& p) { test_util::write_file(p, ""); }, "INI file"},
        {"binary",
         [](const std::string& p) { test_util::write_file(p, std::string("[FileInfo]\r\nversion = 1\0\r\n", 26)); },
         "INI file"},
        {"duplicate section", [](const std::string& p) {
             test_util::write_file(p, "[FileInfo]\r\nversion = 1\r\n[FileInfo]\r\nversion = 1\r\n");
         },
         "INI file"},
    };
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all rather than remove, so that whatever the case before left, a folder included,
        // is gone and the "missing" case really finds nothing.
        std::filesystem::remove_all(path);
        c.make(path);
        EXPECT_FALSE(Read());
        ExpectDefaults(settings);
        const auto logged = Logged(3);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(path), std::string::npos);
        EXPECT_NE(logged[0].find(c.why), std::string::npos) << logged[0];
        // After a failed read the record already holds the defaults, so without this the next case
        // would pass even if its read changed nothing.
        settings = Stale();
    }
}

TEST_F(ConsoleSettingsFile, AFileWithoutTheVersionOneIsStillReadKeyByKeyButFailsTheReadSilently)
{
    std::vector<Line> noFileInfo = FullFile();
    std::erase_if(noFileInfo, [](const Line& line) { return line.section == "FileInfo"; });
    // Only a version that reads as 1 lets the read succeed. Every other form gives false, yet all
    // settings are taken and no record is written, so a caller learns of it from the result alone.
    const std::vector<std::pair<std::string, std::vector<Line>>> cases = {
        {"no [FileInfo]", noFileInfo},
        {"no version", Without(FullFile(), "version")},
        {"version 2", With(FullFile(), "version", "2")},
        {"version not a number", With(FullFile(), "version", "one")},
    };
    for (const auto& [name, lines] : cases) {
        SCOPED_TRACE(name);
        Write(lines);
        EXPECT_FALSE(Read());
        EXPECT_EQ(settings.GetQelServer(), "cid-host");
        ExpectFullFileValues(settings);
        EXPECT_EQ(AllLogged(), 0u) << "not reported";
        // The values just read are the ones the next case expects, so the record is made stale
        // again to prove that each read fills it.
        settings = Stale();
    }
}

TEST_F(ConsoleSettingsFile, AMissingFileRecordCarriesTheSystemError)
{
    // Nothing was written to the new folder, so opening the file fails with ENOENT.
    EXPECT_FALSE(Read());
    ASSERT_EQ(AllLogged(), 1u);
    // Exactly one record was asserted before, so the record at index 0 is the one of this read.
    EXPECT_EQ(syserr_detail::kept_record(0).code, static_cast<std::uint32_t>(ENOENT));
}

}  // namespace

}  // namespace console_setting_parser_test
