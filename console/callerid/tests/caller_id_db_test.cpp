// The local caller-ID directory: opening its file (renamed, missing, damaged, older), looking up
// aliases, changes that reach the file or are undone when it cannot be written, and the
// searches.
#include "console/callerid/caller_id_db.h"
#include "console/callerid/caller_id_subsystem.h"
#include "console/callerid/callerid_strings.h"
#include "console/code/console_settings.h"
#include "console/document/console_doc.h"
#include "console/testing/console_folders.h"
#include "console/testing/recording_services.h"
#include "ibpp/caller_id_recordset.h"
#include "support/data_management_tools.h"
#include "support/message_box_codes.h"
#include "support/user_credentials.h"
#include "testing/fuzz_seed.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

namespace caller_id_db_test {

namespace {

using Texts = std::vector<std::string>;
using Entries = std::vector<CallerIDRecord>;
using test_util::read_file;

using Entry = CallerIDRecord;

// The name of the process's effective group, or an empty text when the group database has no entry
// for it. Naming this group as the supervisors' group is how the tests turn the running user into
// a supervisor.
std::string OwnGroup()
{
    const group* own = ::getgrgid(::getegid());
    return own ? own->gr_name : "";
}

// Takes any password.
class AnyPassword : public Authenticator {
public:
    bool Authenticate(const char*, const char*) override { return true; }
};

// A local directory over a file in the console's configuration folder of a scratch root; the
// user who runs the test is a supervisor unless a test says otherwise.
class CallerIdDirectoryTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the console folders already point into the
    // scratch root. The defaults are set first, so that only the database type and the file name
    // differ from them.
    CallerIdDirectoryTest()
    {
        std::filesystem::create_directories(root.path() / "Kestrova/QVS 9700/Config/Dispatch_Console");
        std::filesystem::create_directories(root.path() / "Kestrova/QVS 9700/Backup");
        LoadCallerIdStrings();
        sConsoleSettings.SetDefaults();
        sConsoleSettings.SetCallerIdDatabaseType(ConsoleSettings::kCallerIdDatabaseLocal);
        sConsoleSettings.SetLocalFileName("callers.xml");
        set_supervisor_group_name(OwnGroup());
    }
    // The settings and the supervisors' group name are shared by the whole process. Both are put
    // back, because tests here replace the group name with their own group or with one that does
    // not exist.
    ~CallerIdDirectoryTest() override
    {
        sConsoleSettings.SetDefaults();
        set_supervisor_group_name("QVS_9700_Supervisors");
    }

    static std::string Folder() { return GetConsoleDataFolder(5); }
    static std::string Path(const std::string& name = "callers.xml") { return Folder() + "/" + name; }
    // Returns void because ASSERT_TRUE needs it. A failed write ends only this helper, not the
    // test that called it. The entries may leave their record numbers at 0: once loaded they carry
    // 1, 2 and so on in the order given.
    static void Write(const Entries& entries, const std::string& name = "callers.xml")
    {
        ASSERT_TRUE(WriteCallerIdRecordset(Path(name), entries, CallerIdColumns::withRecordId));
    }
    // A file that cannot be read gives no entries here, the same as an empty one; tests that must
    // tell the two apart read the file themselves.
    static Entries InFile() { return ReadCallerIdRecordset(Path()).value_or(CallerIdRecordset{}).rows; }
    // The directory over the file, opened; the calls it made to the shell start afresh.
    std::unique_ptr<CallerIDDB> Opened()
    {
        services.log.Clear();
        auto directory = std::make_unique<CallerIDDB>();
        // The result of opening is not checked here, since several tests open a directory that
        // must stay unavailable; they ask IsAvailable() afterwards.
        directory->Open();
        return directory;
    }
    Texts Boxes() const { return services.shell.Boxes(); }
    // The box of a string whose "%s" the argument fills.
    static std::string Box(unsigned id, std::uint32_t style, const std::string& argument = {})
    {
        // Only the first "%s" is replaced. A string without one is taken as it is, so the argument
        // can be left out for it.
        std::string text = CallerIdText(id);
        if (const std::size_t at = text.find("%s"); at != std::string::npos)
            text.replace(at, 2, argument);
        return RecordingConsoleShell::Box(text, "", style);
    }
    // Shows in one text whether the look-up succeeded and what it left in the query. A hit gives
    // the plain alias. A miss gives the query's alias in brackets: "(kept)" when the directory
    // left it alone, "(Unknown)" when an unavailable directory wrote that into it.
    static std::string Alias(CallerIDDB& directory, const std::string& type, const std::string& id, int channel)
    {
        CallerIDRecord query = Entry{"kept", type, id, channel};
        return directory.FindAlias(query) ? query.alias : "(" + query.alias + ")";
    }
    static Texts Aliases(const Entries& entries)
    {
        Texts aliases;
        for (const CallerIDRecord& entry : entries)
            aliases.push_back(entry.alias);
        return aliases;
    }

    // The order of these members matters: the folders take the root's path, so the root is built
    // first and removed last.
    test_util::ScratchFolder root{"qvs-callerid-db"};
    ScopedConsoleFolders folders{root.path()};
    RecordingServices services;
    test_util::LogCapture logged;
};

// Both entries have the same type and ID, so a query on channel 3 matches the two of them and the
// table's order decides. On channel 4 only Tower, which is for any channel (-1), can match.
const Entries kGateAndTower = {Entry{"Gate", "Zef Unit", "00A1", 3}, Entry{"Tower", "Zef Unit", "00A1", -1}};

TEST_F(CallerIdDirectoryTest, TheLocalFileIsFoundUnderItsOlderNameAndNeverMadeWhenMissing)
{
    // One row sets the file name, puts at most one file in the folder and tells what opening must
    // do. An empty box text means that no message box is expected.
    struct Case {
        const char* setting;
        const char* present;  // the file that exists, with the entries
        std::string box;
        bool available;
        Texts files;  // the folder afterwards
    };
    const std::string damaged = "the folder's callers.xml holds no caller-ID file";
    // The older name is the setting without its ".xml": "units" is renamed to "units.xml" and then
    // opened. For ".xml" that would leave no name at all, so the setting is refused and the file
    // "units" stays. A "units.txt" is not taken for an older file, and a missing file is reported
    // but not created.
    const std::vector<Case> cases = {
        {"units.xml", "units", {}, true, {"units.xml"}},
        {"units.xml", "units.xml", {}, true, {"units.xml"}},
        {".xml", "units", Box(callerid_strings::kInvalidLocalFileName, 0x101), false, {"units"}},
        {"", "units.xml", Box(callerid_strings::kInvalidLocalFileName, 0x101), false, {"units.xml"}},
        {"units.xml", nullptr, Box(callerid_strings::kLocalFileMissing, 0x404, "units.xml"), false, {}},
        {"units.xml", "units.txt", Box(callerid_strings::kLocalFileMissing, 0x404, "units.xml"), false, {"units.txt"}},
        {"callers.xml", "damaged", Box(callerid_strings::kFileCorrupted, 0x201, Path()), false, {"callers.xml"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " with " + (c.present ? c.present : "no file"));
        // The expected files are the whole content of the folder, so nothing of the previous case
        // may remain in it.
        std::filesystem::remove_all(Folder());
        std::filesystem::create_directories(Folder());
        // "damaged" is a mark and not a file name: the text goes to callers.xml, which is also the
        // setting of that case.
        if (c.present && std::string_view(c.present) == "damaged")
            test_util::write_file(Path(), damaged);
        else if (c.present)
            Write(kGateAndTower, c.present);
        sConsoleSettings.SetLocalFileName(c.setting);
        auto directory = Opened();
        EXPECT_EQ(directory->IsAvailable(), c.available ? 1 : 0);
        EXPECT_EQ(Boxes(), (c.box.empty() ? Texts{} : Texts{c.box}));
        EXPECT_EQ(test_util::folder_entries(Folder()), c.files);
        EXPECT_EQ(Alias(*directory, "Zef Unit", "00A1", 3), c.available ? "Gate" : "(Unknown)");
        // The cases with a file present also list one in their expected files, which front()
        // needs; the case without a file has an empty list.
        if (!c.available && c.present) {
            // A directory that loaded nothing never writes its nothing over a file.
            const std::string before = read_file(Folder() + "/" + c.files.front());
            EXPECT_EQ(directory->SaveAs(Folder() + "/" + c.files.front()), 0);
            EXPECT_EQ(read_file(Folder() + "/" + c.files.front()), before);
        }
    }
}

// Every file and folder below `folder`, with the contents of the files.
std::map<std::string, std::string> Tree(const std::filesystem::path& folder)
{
    // The key is the full path, so two equal maps mean that nothing was added, removed, renamed or
    // given other contents. Times and permissions are not compared.
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        tree[entry.path().string()] = entry.is_regular_file() ? read_file(entry.path()) : "(folder)";
    return tree;
}

// The settings file is shared by the position's users, so a local file name from it that would
// reach out of the configuration folder is not used: the default name serves, one record says
// why, and nothing anywhere is renamed or written. An empty name keeps its box.
TEST_F(CallerIdDirectoryTest, ALocalFileNameThatLeavesTheFolderGivesWayToTheDefault)
{
    // What the names would reach through the older-name rename: a private file beside the
    // folder ("../notes.xml") and one in a folder below it ("a/b.xml").
    const std::filesystem::path above = std::filesystem::path(Folder()).parent_path();
    test_util::write_file(above / "notes", "a supervisor's notes");
    std::filesystem::create_directories(Folder() + "/a");
    test_util::write_file(Folder() + "/a/b", "kept");
    // The entries are in the default file alone, so finding Gate later proves which file was
    // opened.
    Write(kGateAndTower, ConsoleSettings::kDefaultLocalFileName);
    // Taken after the last file is set up; any difference found later comes from opening a
    // directory.
    const auto before = Tree(root.path());
    // Counts the log texts that contain the fragment, so that a message written twice fails as
    // well as one that is absent.
    const auto records = [](const test_util::LogCapture& log, const std::string& fragment) {
        const Texts texts = log.texts();
        return std::count_if(texts.begin(), texts.end(),
                             [&](const std::string& text) { return text.find(fragment) != std::string::npos; });
    };

    // The names cover both kinds of slash, the parent folder by itself, a name without the
    // extension and an absolute path. They share one outcome: the default file is opened and no
    // box is shown.
    for (const std::string name : {"../notes.xml", "a/b.xml", "a\\b.xml", "..", "../notes", "/srv/notes.xml"}) {
        SCOPED_TRACE(name);
        sConsoleSettings.SetLocalFileName(name);
        // A capture for each name, made before the directory opens, so the count of 1 belongs to
        // this opening alone.
        test_util::LogCapture log;
        auto directory = Opened();
        EXPECT_EQ(directory->IsAvailable(), 1);
        EXPECT_EQ(Alias(*directory, "Zef Unit", "00A1", 3), "Gate") << "the default file's entries";
        EXPECT_EQ(Boxes(), Texts{});
        EXPECT_EQ(records(log, "The caller ID local file name [" + name +
                                   "] of the settings is not a plain file name; [callerIdLocal.xml] is used"),
                  1);
        EXPECT_EQ(Tree(root.path()), before);
    }

    // An empty name is handled differently from one that leaves the folder: the default file
    // exists and could be opened, yet the directory stays unavailable and the user gets a box.
    sConsoleSettings.SetLocalFileName("");
    test_util::LogCapture log;
    auto directory = Opened();
    EXPECT_EQ(directory->IsAvailable(), 0);
    EXPECT_EQ(Boxes(), Texts{Box(callerid_strings::kInvalidLocalFileName, 0x101)});
    EXPECT_EQ(records(log, "The caller ID local file name of the settings is empty"), 1);
    EXPECT_EQ(Tree(root.path()), before);
}

TEST_F(CallerIdDirectoryTest, AnOlderFileIsUpgradedForASupervisorAndOthersAreAsked)
{
    // An older release's file: IDs 10 characters wide, DTMF digits E and F, the Pelmo types in
    // capitals.
    const Entries older = {Entry{"Door", "DTMF", "9ef0", 2}, Entry{"Pager", "PELMO Message", "17", -1},
                           Entry{"Car", "Mobile", "00ef", 1}};
    std::string text = FormatCallerIdRecordset(older, CallerIdColumns::withoutRecordId);
    const std::string idWidth = "dt:maxLength='25'";
    // The formatter writes today's width of 25, so the older file is made by changing that text to
    // 10. Should the formatter stop writing the attribute this way, find() gives npos and
    // replace() throws, so the test cannot go on with a file that is not old.
    text.replace(text.find(idWidth), idWidth.size(), "dt:maxLength='10'");
    // In a DTMF ID the letters e and f become * and #, so "9ef0" turns into "9*#0". The Mobile ID
    // "00ef" has the same letters and must stay. The entries are also numbered 1 to 3 in their
    // order.
    const Entries upgraded = {Entry{"Door", "DTMF", "9*#0", 2, 1}, Entry{"Pager", "Pelmo Message", "17", -1, 2},
                              Entry{"Car", "Mobile", "00ef", 1, 3}};

    // Not a supervisor: asked, and No leaves the directory unavailable and the file as it was.
    set_supervisor_group_name("qvs-test-no-such-group");
    test_util::write_file(Path(), text);
    services.shell.messageBoxAnswers = {IDNO};
    auto refused = Opened();
    EXPECT_EQ(Boxes(), (Texts{Box(callerid_strings::kOldFormat, MBD_YESNO)}));
    EXPECT_EQ(refused->IsAvailable(), 0);
    EXPECT_EQ(read_file(Path()), text);
    EXPECT_EQ(Alias(*refused, "DTMF", "9*#0", 2), "(Unknown)");

    // Yes asks for a supervisor's logon; given up, nothing changes.
    CConsoleDoc document;
    AnyPassword anyPassword;
    // The logon further down gives the password "secret", which is no real password of the
    // account; this authenticator accepts it.
    document.SetAuthenticator(&anyPassword);
    // The question is answered with Yes but no credentials are queued, so the logon that follows
    // counts as given up.
    services.shell.messageBoxAnswers = {IDYES};
    auto givenUp = Opened();
    // The 14 characters are the length of "AskCredential(", so the call is recognised whatever its
    // arguments are. Being the last call, it also shows that no box followed.
    EXPECT_EQ(services.log.Calls().back().substr(0, 14), "AskCredential(");
    EXPECT_EQ(givenUp->IsAvailable(), 0);
    EXPECT_EQ(read_file(Path()), text);

    // A supervisor who logs on gets the file rewritten.
    const passwd* user = ::getpwuid(::geteuid());
    // The account name is read from this pointer just below, so the test stops here if the user
    // has no entry.
    ASSERT_NE(user, nullptr);
    services.shell.messageBoxAnswers = {IDYES};
    services.shell.credentialAnswers = {{0, user->pw_name, "", "secret"}};
    // The user must not be a supervisor when the directory opens, or the question would not be
    // asked, but must be one once logged on. Changing the group at the moment the logon is
    // requested gives both within a single Open().
    services.log.onRecord = [](const std::string& call) {
        if (call.starts_with("AskCredential("))
            set_supervisor_group_name(OwnGroup());
    };
    auto loggedOn = Opened();
    // Removes the hook but not its effect: the group stays the user's own, and the remaining
    // openings rely on that to run as a supervisor.
    services.log.onRecord = {};
    EXPECT_EQ(loggedOn->IsAvailable(), 1);
    EXPECT_EQ(InFile(), upgraded);
    // The rewritten file has the present width, so the next opening does not take it for an older
    // one.
    EXPECT_EQ(ReadCallerIdRecordset(Path())->idWidth, 25);

    // A supervisor's start rewrites it without asking.
    test_util::write_file(Path(), text);
    auto upgradedAtStart = Opened();
    EXPECT_EQ(Boxes(), (Texts{}));
    EXPECT_EQ(upgradedAtStart->IsAvailable(), 1);
    EXPECT_EQ(Alias(*upgradedAtStart, "dtmf", "9*#0", 2), "Door");
    EXPECT_EQ(InFile(), upgraded);
    EXPECT_EQ(ReadCallerIdRecordset(Path())->idWidth, 25);

    // A supervisor whose file cannot be written is told, and the directory stays unavailable.
    test_util::write_file(Path(), text);
    // The upgrade has to be written before the directory may be used. When the write fails, the
    // directory does not go on with entries upgraded only in memory.
    ASSERT_EQ(::chmod(Path().c_str(), 0444), 0);
    auto unwritable = Opened();
    EXPECT_EQ(Boxes(), (Texts{Box(callerid_strings::kCannotWriteFile, 0x201, Path())}));
    EXPECT_EQ(unwritable->IsAvailable(), 0);
    EXPECT_EQ(read_file(Path()), text);
}

TEST_F(CallerIdDirectoryTest, AnAliasIsFoundForItsTypeAndIdOnItsChannelOrAnyInTheTablesOrder)
{
    // The apostrophes in "O'Neil" and "7'1" check that a quote in an alias or an ID does not
    // disturb the look-up. Five is on channel 5 with no entry for any channel beside it.
    Write({Entry{"Gate", "Zef Unit", "00A1", 3}, Entry{"Tower", "Zef Unit", "00A1", -1},
           Entry{"O'Neil", "Mobile", "7'1", 5}, Entry{"Five", "DTMF", "12", 5}});
    auto directory = Opened();
    ASSERT_EQ(directory->IsAvailable(), 1);
    EXPECT_EQ(Alias(*directory, "ZEF UNIT", "00a1", 3), "Gate") << "loaded first";
    EXPECT_EQ(Alias(*directory, "Zef Unit", "00A1", 4), "Tower") << "any channel";
    EXPECT_EQ(Alias(*directory, "Mobile", "7'1", 5), "O'Neil");
    EXPECT_EQ(Alias(*directory, "DTMF", "12", 6), "(kept)") << "another channel's entry";
    // A query without a channel finds nothing, not even Tower, which is for any channel. An empty
    // type or ID finds nothing either; neither acts as a wildcard.
    EXPECT_EQ(Alias(*directory, "Zef Unit", "00A1", CallerIDRecord::kNoChannel), "(kept)");
    EXPECT_EQ(Alias(*directory, "", "00A1", 3), "(kept)");
    EXPECT_EQ(Alias(*directory, "Zef Unit", "", 3), "(kept)");

    // A hit replaces the whole query, including the letter case of its type and ID and its record
    // number. A caller that still needs what it asked for must keep a copy.
    CallerIDRecord query = Entry{"", "zef unit", "00a1", 3};
    ASSERT_EQ(directory->FindAlias(query), 1);
    EXPECT_EQ(query, (Entry{"Gate", "Zef Unit", "00A1", 3, 1})) << "the whole entry as stored";

    // The list sorts the table by channel: the entry for any channel now comes first.
    Entries all;
    // Listing the directory has a lasting effect: it reorders the table itself. By channel, then
    // type, the order is Tower (-1), Gate (3), Five (5, DTMF), O'Neil (5, Mobile).
    ASSERT_TRUE(directory->Search(nullptr, all));
    EXPECT_EQ(Aliases(all), (Texts{"Tower", "Gate", "Five", "O'Neil"}));
    // The same query gave Gate before the list was made. Both entries match, and the look-up takes
    // the first one in the table's present order.
    EXPECT_EQ(Alias(*directory, "ZEF UNIT", "00a1", 3), "Tower");
}

// A seeded random directory and random look-ups: the answer is the entry a pass over the file's
// entries in their order finds (letter case ignored, on the query's channel or any), else none.
TEST_F(CallerIdDirectoryTest, ALookUpFindsTheEntryAPassOverTheDirectoryFinds)
{
    const std::uint64_t seed = test_util::FuzzSeed(1680);
    // Puts the seed into every failure message, so that a failing run can be repeated with the
    // same data.
    SCOPED_TRACE("QVS_FUZZ_SEED=" + std::to_string(seed));
    std::mt19937_64 random(seed);
    // Takes the remainder of the engine's own output. The standard fixes that sequence for a seed,
    // which it does not do for the library's distributions, so the data is the same on every
    // platform.
    const auto below = [&random](int limit) { return static_cast<int>(random() % static_cast<std::uint64_t>(limit)); };
    const std::vector<std::string> types{"Zef Unit", "ZEF UNIT", "Mobile", "mobile", "DTMF"};
    // The last two pieces are the capital and the small e with acute accent in UTF-8, so ignoring
    // letter case is tested beyond ASCII too.
    const std::vector<std::string> pieces{"a", "A", "1", "\xC3\x89", "\xC3\xA9"};
    // One to three pieces. With letter case ignored there are three different pieces, so 3 + 9 +
    // 27 = 39 IDs and, with three types, 117 pairs. Among 2000 entries many share a pair, which
    // makes the order of the table count.
    const auto id = [&] {
        std::string text;
        for (int i = 0, length = 1 + below(3); i < length; ++i)
            text += pieces[static_cast<std::size_t>(below(5))];
        return text;
    };
    // Entries on channels 0 to 3, a few on any; look-ups on channels 0 to 7.
    const auto entryChannel = [&] { return below(40) == 0 ? CallerIDRecord::kAnyChannel : below(4); };
    // Look-ups on channels 4 to 7 can match only the entries for any channel, about one in forty,
    // so these give most of the misses.
    const auto channel = [&] { return below(8); };
    Entries entries;
    // The values within the braces are computed from left to right, so each entry draws type, ID
    // and channel in a fixed order and a seed gives the same directory again.
    for (int i = 0; i < 2000; ++i)
        entries.push_back(Entry{"E" + std::to_string(i), types[static_cast<std::size_t>(below(5))], id(), entryChannel(), i + 1});
    Write(entries);
    auto directory = Opened();
    ASSERT_EQ(directory->IsAvailable(), 1);
    // The expected answers come from the file and not from the directory, so an error in its table
    // cannot hide itself. No search is made here, as that would change the table's order.
    const Entries stored = InFile();

    int hits = 0;
    for (int lookup = 0; lookup < 3000; ++lookup) {
        CallerIDRecord query = Entry{"kept", types[static_cast<std::size_t>(below(5))], id(), channel()};
        const std::string lowerId = CallerIdLowerCase(query.id);
        const std::string lowerType = CallerIdLowerCase(query.type);
        const auto found = std::find_if(stored.begin(), stored.end(), [&](const CallerIDRecord& row) {
            return CallerIdLowerCase(row.id) == lowerId && CallerIdLowerCase(row.type) == lowerType &&
                   (row.channel == query.channel || row.channel == CallerIDRecord::kAnyChannel);
        });
        // The look-up may overwrite the query, so the copy serves both the failure message and the
        // proof that a miss leaves the query unchanged.
        const CallerIDRecord asked = query;
        ASSERT_EQ(directory->FindAlias(query), found != stored.end() ? 1 : 0) << asked.type << " " << asked.id;
        EXPECT_EQ(query, found != stored.end() ? *found : asked);
        hits += found != stored.end();
    }
    // Between a tenth and nine tenths of the 3000 look-ups must hit. Otherwise the data would
    // hardly test one of the two outcomes.
    EXPECT_GT(hits, 300);
    EXPECT_LT(hits, 2700);
}

TEST_F(CallerIdDirectoryTest, ChangesReachTheFileAndAFailedWriteLeavesMemoryAsTheFile)
{
    Write(kGateAndTower);
    auto directory = Opened();
    CallerIDRecord barge = Entry{"Barge", "Mobile", "0007", 9};
    ASSERT_EQ(directory->Add(barge), 1);
    // The new number follows the 1 and 2 of the loaded entries and is written into the caller's
    // record, which the update below uses to name the entry.
    EXPECT_EQ(barge.recordId, 3);
    EXPECT_EQ(InFile().back(), (Entry{"Barge", "Mobile", "0007", 9, 3}));

    CallerIDRecord changed = Entry{"Barge 2", "Mobile", "0008", 9};
    // The entry is chosen by the record number of the first argument. The second supplies the new
    // texts and channel; its own number is 0, yet the stored entry keeps 3.
    ASSERT_EQ(directory->Update(barge, changed), 1);
    EXPECT_EQ(InFile().back(), (Entry{"Barge 2", "Mobile", "0008", 9, 3}));
    EXPECT_EQ(directory->Update(Entry{"x", "Mobile", "1", 1, 99}, changed), 0) << "no such entry";

    // A file that may not be written: nothing changes, in memory or in the file.
    const std::string before = read_file(Path());
    // The file stays read-only until the second chmod. Whatever is tried in between must leave it
    // equal to the text read just before.
    ASSERT_EQ(::chmod(Path().c_str(), 0444), 0);
    CallerIDRecord tug = Entry{"Tug", "Mobile", "0009", 9};
    EXPECT_EQ(directory->Add(tug), 0);
    // A refused entry gets no number, so the caller's record does not look like a stored one.
    EXPECT_EQ(tug.recordId, 0);
    EXPECT_EQ(Alias(*directory, "Mobile", "0009", 9), "(kept)");
    EXPECT_EQ(directory->Update(Entry{"", "", "", 0, 3}, Entry{"Renamed", "Mobile", "0008", 9}), 0);
    EXPECT_EQ(Alias(*directory, "Mobile", "0008", 9), "Barge 2");
    // With this flag true the removal is written at once; as the write fails, Gate must be back in
    // memory.
    bool save = true;
    EXPECT_EQ(directory->Delete(Entry{"", "", "", 0, 1}, save), 0);
    EXPECT_EQ(Alias(*directory, "Zef Unit", "00A1", 3), "Gate");
    EXPECT_EQ(read_file(Path()), before);

    // Two removals left for a later save, then a save that fails: both are back.
    save = false;
    // With the flag false the removals happen in memory only, so they succeed although the file is
    // read-only. They count as pending until Save().
    ASSERT_EQ(directory->Delete(Entry{"", "", "", 0, 1}, save), 1);
    ASSERT_EQ(directory->Delete(Entry{"", "", "", 0, 3}, save), 1);
    EXPECT_EQ(Alias(*directory, "Mobile", "0008", 9), "(kept)");
    EXPECT_EQ(directory->Save(), 0);
    EXPECT_TRUE(logged.contains("Couldn't save the caller ID database to file."));
    Entries found;
    // The ID part "0" is in 00A1 and in 0008, so this returns every entry the directory should
    // hold, in the table's order. Tug is not among them, and the restored entries are in their old
    // places, not at the end.
    ASSERT_EQ(directory->FindRecords(Entry{"", "", "0", CallerIDRecord::kNoChannel}, found, false), 1);
    EXPECT_EQ(Aliases(found), (Texts{"Gate", "Tower", "Barge 2"})) << "back where they were";
    EXPECT_EQ(read_file(Path()), before);

    // Written at last: the file is what memory holds.
    ASSERT_EQ(::chmod(Path().c_str(), 0644), 0);
    // The flag is still false, so the file changes only with the Save() that follows. The
    // remaining entries keep the numbers 2 and 3; they are not renumbered.
    ASSERT_EQ(directory->Delete(Entry{"", "", "", 0, 1}, save), 1);
    ASSERT_EQ(directory->Save(), 1);
    EXPECT_EQ(InFile(), (Entries{Entry{"Tower", "Zef Unit", "00A1", -1, 2}, Entry{"Barge 2", "Mobile", "0008", 9, 3}}));
}

TEST_F(CallerIdDirectoryTest, EntriesWiderThanTheirColumnsAreRefused)
{
    Write({});
    auto directory = Opened();
    struct Case {
        CallerIDRecord entry;
        int added;
    };
    // The limits are 16 characters for the alias and the type and 25 for the ID. The first case
    // fills all three exactly, and the last three exceed one limit each by a single character.
    const std::vector<Case> cases = {
        {Entry{std::string(16, 'a'), std::string(16, 't'), std::string(25, '1'), 1}, 1},
        {Entry{"ÄÖÜäöüßéèêëïîôûç", "Mobile", "1", 1}, 1},  // sixteen characters, more bytes
        {Entry{std::string(17, 'a'), "Mobile", "1", 1}, 0},
        {Entry{"a", std::string(17, 't'), "1", 1}, 0},
        {Entry{"a", "Mobile", std::string(26, '1'), 1}, 0},
    };
    for (const Case& c : cases) {
        CallerIDRecord entry = c.entry;
        EXPECT_EQ(directory->Add(entry), c.added) << entry.alias << "/" << entry.type << "/" << entry.id;
        // A fresh copy, because Add() may have written a number into the other one. Record 1
        // exists from the first case on, so a refused update is due to the width and not to a
        // missing entry.
        CallerIDRecord wider = c.entry;
        EXPECT_EQ(directory->Update(Entry{"", "", "", 0, 1}, wider), c.added);
    }
    // Two additions were accepted, and the updates replaced record 1 without adding anything.
    EXPECT_EQ(InFile().size(), 2U);
}

TEST_F(CallerIdDirectoryTest, SearchesFindPartsOfTextsWithoutRegardToCase)
{
    Write({Entry{"Tower", "Zef Unit", "00A1", 3}, Entry{"Bowman", "Mobile", "1000", -1}, Entry{"OWL 7", "mobile", "12", 5},
           Entry{"Gate", "Mobile", "123", 5}, Entry{"Quay", "MOBILE", "5123", 5}});
    auto directory = Opened();

    // Without a channel in the filter, entries on every channel count. "ow" is found inside Bowman
    // and Tower and at the start of OWL 7.
    CallerIDRecord filter = Entry{"ow", "", "", CallerIDRecord::kNoChannel};
    // The old entry must disappear: Search() replaces the contents of the list, whereas
    // FindRecords() below appends to it.
    Entries found = {Entry{"old", "", "", 0}};
    ASSERT_TRUE(directory->Search(&filter, found));
    EXPECT_EQ(Aliases(found), (Texts{"Bowman", "Tower", "OWL 7"})) << "by channel, type and ID";

    // Here the channel must be equal, so Bowman on any channel is left out. A look-up by
    // FindAlias() would have accepted it.
    filter = Entry{"", "MOB", "", 5};
    ASSERT_TRUE(directory->Search(&filter, found));
    EXPECT_EQ(filter.type, "mob") << "the texts come back in lower case";
    // Types equal but for case keep a fixed order: the bytes decide.
    EXPECT_EQ(Aliases(found), (Texts{"Quay", "Gate", "OWL 7"})) << "not the entry for any channel";

    // A filter with nothing in it is refused and the list emptied. To list the whole directory the
    // caller passes a null pointer.
    filter = Entry{"", "", "", CallerIDRecord::kNoChannel};
    EXPECT_FALSE(directory->Search(&filter, found));
    EXPECT_TRUE(found.empty());

    // The order this leaves in the table is also the order in which the look-ups below return
    // their entries.
    ASSERT_TRUE(directory->Search(nullptr, found));
    EXPECT_EQ(Aliases(found), (Texts{"Bowman", "Tower", "Quay", "Gate", "OWL 7"}));

    // The keypads' look-up appends, and with the prefix flag looks at the start of the ID.
    Entries looked = {Entry{"earlier", "", "", 0}};
    // Tower's 00A1 starts with "00". Bowman's 1000 only contains it, so it appears when the same
    // search runs without the prefix flag.
    EXPECT_EQ(directory->FindRecords(Entry{"", "", "00", CallerIDRecord::kNoChannel}, looked, true), 1);
    EXPECT_EQ(Aliases(looked), (Texts{"earlier", "Tower"}));
    looked.clear();
    EXPECT_EQ(directory->FindRecords(Entry{"", "", "00", CallerIDRecord::kNoChannel}, looked, false), 1);
    EXPECT_EQ(Aliases(looked), (Texts{"Bowman", "Tower"})) << "the table's order of the last list";
    looked.clear();
    // All criteria apply together: Gate (123) and OWL 7 (12) start with "12" on channel 5, while
    // Quay (5123) has it further inside.
    EXPECT_EQ(directory->FindRecords(Entry{"", "mobile", "12", 5}, looked, true), 1);
    EXPECT_EQ(Aliases(looked), (Texts{"Gate", "OWL 7"}));
    looked.clear();
    EXPECT_EQ(directory->FindRecords(Entry{"", "", "", CallerIDRecord::kNoChannel}, looked, false), 0);
    EXPECT_EQ(directory->FindRecords(Entry{"nobody", "", "", CallerIDRecord::kNoChannel}, looked, false), 0);
    EXPECT_TRUE(looked.empty());

    // Nothing is found in a directory that is not available.
    std::filesystem::remove(Path());
    auto missing = Opened();
    EXPECT_EQ(missing->FindRecords(Entry{"", "", "00", CallerIDRecord::kNoChannel}, looked, false), 0);
}

TEST_F(CallerIdDirectoryTest, TheServerSearchBindsItsValuesAndEscapesThePatterns)
{
    CallerIDDB directory;
    // The slash is the escape character named in the query, so it must be doubled itself; "_" and
    // "%" each get one in front and lose their meaning as wildcards.
    EXPECT_EQ(directory.EscapeLikePattern("5/10_%"), "5//10/_/%");
    EXPECT_EQ(directory.EscapeLikePattern("O'Neil"), "O'Neil") << "the value is bound, not quoted";

    const std::string select = "SELECT CallerID.RecordId, CallerID.Alias, CallerID.Type, CallerID.ID, CallerID.Channel\n"
                               "FROM CallerID\n";
    const CallerIdSearchSql all = directory.BuildSearchSql(nullptr);
    EXPECT_EQ(all.text, select + "ORDER BY CallerID.Channel, CallerID.Type, CallerID.ID");
    EXPECT_TRUE(all.values.empty());

    // "50%" is escaped to "50/%" and then put between wildcards, giving "%50/%%". The empty type
    // adds neither a condition nor a value, so the values stay in step with the question marks:
    // alias, ID, channel.
    const CallerIDRecord filter = Entry{"50%", "", "x/y", 5};
    const CallerIdSearchSql some = directory.BuildSearchSql(&filter);
    EXPECT_EQ(some.text, select + "WHERE (((CallerID.Alias) Like ? ESCAPE '/') AND ((CallerID.ID) Like ? ESCAPE '/') "
                                  "AND ((CallerID.Channel)=?))\nORDER BY CallerID.Channel, CallerID.Type, CallerID.ID;");
    EXPECT_EQ(some.values, (std::vector<QelSqlValue>{std::string("%50/%%"), std::string("%x//y%"), std::int32_t{5}}));

    // A filter without a channel adds no channel condition, and the single remaining value is the
    // pattern for the type.
    const CallerIDRecord typeOnly = Entry{"", "a_b", "", CallerIDRecord::kNoChannel};
    const CallerIdSearchSql typed = directory.BuildSearchSql(&typeOnly);
    EXPECT_EQ(typed.text, select + "WHERE (((CallerID.Type) Like ? ESCAPE '/'))\n"
                                   "ORDER BY CallerID.Channel, CallerID.Type, CallerID.ID;");
    EXPECT_EQ(typed.values, (std::vector<QelSqlValue>{std::string("%a/_b%")}));

    const CallerIDRecord empty = Entry{"", "", "", CallerIDRecord::kNoChannel};
    EXPECT_EQ(directory.BuildSearchSql(&empty).text,
              select + "WHERE ()\nORDER BY CallerID.Channel, CallerID.Type, CallerID.ID;");
}

TEST_F(CallerIdDirectoryTest, TheServiceMakesOpensAndDeletesTheDirectory)
{
    Write(kGateAndTower);
    CallerIdSubsystem subsystem;
    EXPECT_EQ(subsystem.Directory(), nullptr);
    EXPECT_FALSE(subsystem.IsDirectoryUsable());

    subsystem.OpenDirectory(ConsoleSettings::kCallerIdDatabaseLocal);
    ASSERT_NE(pCallerIDDB_G, nullptr);
    EXPECT_TRUE(pCallerIDDB_G->IsLocal());
    EXPECT_TRUE(subsystem.IsDirectoryUsable());
    CallerIdDirectoryService* directory = subsystem.Directory();
    ASSERT_NE(directory, nullptr);
    std::string alias = "none";
    // As with the directory itself, a query without a channel finds nothing, and the caller's
    // alias is left as it was.
    EXPECT_FALSE(directory->FindAlias("Zef Unit", "00A1", CallerIDRecord::kNoChannel, alias));
    EXPECT_EQ(alias, "none");
    EXPECT_TRUE(directory->FindAlias("zef unit", "00a1", 4, alias));
    EXPECT_EQ(alias, "Tower");
    Entries found;
    // Channel 3 is compared exactly in this search, so Tower, although it is for any channel, is
    // not returned.
    EXPECT_EQ(directory->FindRecords(Entry{"", "", "00", 3}, found, true), 1);
    EXPECT_EQ(Aliases(found), (Texts{"Gate"}));
    // The copy holds the record numbers 1 and 2 as well, so it can stand in for the original file.
    EXPECT_TRUE(directory->SaveAs(Path("copy.xml")));
    EXPECT_EQ(ReadCallerIdRecordset(Path("copy.xml"))->rows,
              (Entries{Entry{"Gate", "Zef Unit", "00A1", 3, 1}, Entry{"Tower", "Zef Unit", "00A1", -1, 2}}));
    EXPECT_TRUE(directory->SaveLocal());

    // A second opening replaces the first; closing deletes it.
    subsystem.OpenDirectory(ConsoleSettings::kCallerIdDatabaseLocal);
    EXPECT_NE(pCallerIDDB_G, nullptr);
    subsystem.CloseDirectory();
    EXPECT_EQ(pCallerIDDB_G, nullptr);
    EXPECT_EQ(subsystem.Directory(), nullptr);
    EXPECT_FALSE(subsystem.IsDirectoryUsable());

    // The server kind exists but is not usable yet: every caller shows without an alias.
    sConsoleSettings.SetCallerIdDatabaseType(ConsoleSettings::kCallerIdDatabaseServer);
    subsystem.OpenDirectory(ConsoleSettings::kCallerIdDatabaseServer);
    ASSERT_NE(pCallerIDDB_G, nullptr);
    EXPECT_FALSE(pCallerIDDB_G->IsLocal());
    EXPECT_FALSE(subsystem.IsDirectoryUsable());
    // A directory object is present even though it cannot be used. Callers therefore have to ask
    // IsDirectoryUsable(); a pointer that is not null does not tell them.
    ASSERT_NE(subsystem.Directory(), nullptr);
    EXPECT_FALSE(subsystem.Directory()->FindAlias("Zef Unit", "00A1", 3, alias));
    CallerIDRecord entry = Entry{"Barge", "Mobile", "0007", 9};
    EXPECT_EQ(pCallerIDDB_G->Add(entry), 0);
}

}  // namespace

}  // namespace caller_id_db_test
