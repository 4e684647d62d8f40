// The server kind of the caller-ID directory against a Firebird server of the test's own, with a
// short poll period: the copy kept of the server and its backup file, other consoles' changes
// (one committed late among them), a server that goes away and comes back, one that is away at
// the start, one that freezes, the login of Windows authentication, and the server's searches.
//
// Nothing here waits a fixed time for an outcome: the tests wait on the statuses and the cycles
// the poll thread reports, and count cycles where a bound is stated in cycles.
#include "callerid_server_fixture.h"

#include "console/callerid/caller_id_check.h"
#include "console/callerid/caller_id_db.h"
#include "console/callerid/caller_id_dialog.h"
#include "console/callerid/caller_id_list_editors.h"
#include "console/callerid/callerid_strings.h"
#include "console/code/console_settings.h"
#include "console/testing/console_folders.h"
#include "console/testing/recording_services.h"
#include "ibpp/caller_id_recordset.h"
#include "support/data_management_tools.h"
#include "support/message_box_codes.h"
#include "support/stdstringx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/end_signals.h"
#include "support/widgets/msflexgrid.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <future>
#include <iostream>

namespace caller_id_server_test {

namespace {

using namespace std::chrono_literals;
using Entries = std::vector<CallerIDRecord>;
using Status = std::pair<bool, std::string>;

constexpr auto kShortPeriod = 150ms;
// Bounds of the waits: generous, a passing run never reaches them.
constexpr auto kWaitLimit = 60s;

std::string Text(unsigned id, const std::string& path = {})
{
    std::string text = CallerIdText(id);
    if (const std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, path);
    return text;
}

// What the poll thread reports: its statuses, and the cycles it has ended. The hook given to
// OnCycle runs on the poll thread as each cycle begins (false) and ends (true); once OnCycle
// returns, the hook it replaced no longer runs.
class PollWatch {
public:
    void Attach(CallerIDDB& directory)
    {
        directory.SetStatusSink([this](bool connected, const std::string& text) {
            {
                const std::lock_guard lock(m_lock);
                m_statuses.emplace_back(connected, text);
            }
            m_changed.notify_all();
        });
        directory.SetCycleHook([this](bool ended) {
            {
                const std::lock_guard hook(m_hookLock);
                if (m_onCycle)
                    m_onCycle(ended);
            }
            if (!ended)
                return;
            {
                const std::lock_guard lock(m_lock);
                ++m_cycles;
            }
            m_changed.notify_all();
        });
    }
    // Waits, up to a generous limit, until the condition holds; it is tried as each report comes.
    bool WaitUntil(const std::function<bool()>& condition)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, kWaitLimit, [&] {
            lock.unlock();
            const bool holds = condition();
            lock.lock();
            return holds;
        });
    }
    bool WaitForStatuses(std::size_t count)
    {
        return WaitUntil([&] { return Statuses().size() >= count; });
    }
    bool WaitForCycles(int count)
    {
        return WaitUntil([&] { return Cycles() >= count; });
    }
    std::vector<Status> Statuses()
    {
        const std::lock_guard lock(m_lock);
        return m_statuses;
    }
    int Cycles()
    {
        const std::lock_guard lock(m_lock);
        return m_cycles;
    }

    void OnCycle(std::function<void(bool ended)> hook)
    {
        const std::lock_guard lock(m_hookLock);
        m_onCycle = std::move(hook);
    }

private:
    // The hook is set by the test while the poll thread runs it.
    std::mutex m_hookLock;
    std::function<void(bool ended)> m_onCycle;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Status> m_statuses;
    int m_cycles = 0;
};

// The alias the directory gives, "(none)" when it finds no entry, or "(Unknown)" without a table.
std::string Alias(CallerIDDB& directory, const std::string& id, int channel = 3)
{
    CallerIDRecord query = Record("(none)", "Mobile", id, channel);
    const int found = directory.FindAlias(query);
    return found || query.alias == "(none)" ? query.alias : "(" + query.alias + ")";
}

// Whether the thread of that kernel id runs in this process.
bool ThreadRuns(int tid)
{
    return tid != 0 && std::filesystem::exists("/proc/self/task/" + std::to_string(tid));
}

// The error log's records of outages of the caller-ID server.
std::size_t OutageRecords(const test_util::LogCapture& log)
{
    std::size_t count = 0;
    for (const std::string& text : log.texts())
        count += text.find("The caller-ID server [") != std::string::npos && text.find("] cannot be used (") != std::string::npos
                     ? 1
                     : 0;
    return count;
}

// The console's folders in a scratch root and settings of the server kind for the test server.
class ServerDirectoryFolders {
public:
    ServerDirectoryFolders()
    {
        std::filesystem::create_directories(root.path() / "Kestrova/QVS 9700/Config/Dispatch_Console");
        std::filesystem::create_directories(root.path() / "Kestrova/QVS 9700/Backup");
        LoadCallerIdStrings();
        sConsoleSettings.SetDefaults();
        sConsoleSettings.SetCallerIdDatabaseType(ConsoleSettings::kCallerIdDatabaseServer);
        sConsoleSettings.SetAuthentication(ConsoleSettings::kAuthenticationDbms);
    }
    ~ServerDirectoryFolders() { sConsoleSettings.SetDefaults(); }

    static void UseServer(const QelDbmsConnectionSettings& server)
    {
        sConsoleSettings.SetQelServer(server.Host);
        sConsoleSettings.SetDbmsTcpPort(server.Port);
        sConsoleSettings.SetUserId(server.User);
        sConsoleSettings.SetPassword(server.Password);
    }
    static std::string BackupPath() { return GetConsoleDataFolder(14) + "/callerIdServerBackup.xml"; }
    static std::optional<CallerIdRecordset> Backup() { return ReadCallerIdRecordset(BackupPath()); }

    // A directory of the settings, reporting to the watch, opened.
    std::unique_ptr<CallerIDDB> Opened(PollWatch& watch)
    {
        auto directory = std::make_unique<CallerIDDB>(kShortPeriod);
        watch.Attach(*directory);
        directory->Open();
        return directory;
    }
    std::vector<std::string> Boxes() const { return services.shell.Boxes(); }
    static std::string Box(unsigned id, const std::string& path)
    {
        return RecordingConsoleShell::Box(Text(id, path), "", 0x201);
    }

    test_util::ScratchFolder root{"qvs-callerid-server"};
    ScopedConsoleFolders folders{root.path()};
    RecordingServices services;
};

class CallerIdServerDirectoryTest : public CallerIdServerTest, public ServerDirectoryFolders {
protected:
    void SetUp() override
    {
        CallerIdServerTest::SetUp();
        UseServer(Settings());
    }
};

// Adds the record in the other console's transaction, committed when the test says.
void InsertUncommitted(OtherConsole& console, const CallerIDRecord& record)
{
    IBPP::Statement insert = IBPP::StatementFactory(console.database, console.transaction,
                                                    "EXECUTE PROCEDURE SPROC_INSERT_CALLERID(?,?,?,?)");
    insert->Set(1, record.alias);
    insert->Set(2, record.type);
    insert->Set(3, record.id);
    insert->Set(4, std::int32_t{record.channel});
    insert->Execute();
}

TEST_F(CallerIdServerDirectoryTest, TheCopyFollowsOtherConsolesChangesAndIsMirroredToTheBackupFile)
{
    auto other = ConnectedClient();
    CallerIDRecord gate = Record("Gate", "Mobile", "0001", 3);
    ASSERT_TRUE(other->InsertCallerID(gate));

    // The first cycle waits until the test has seen the backup file made at the start.
    std::promise<void> looked;
    std::shared_future<void> lookedAt = looked.get_future().share();
    std::atomic<bool> first{true};
    PollWatch watch;
    watch.OnCycle([&](bool ended) {
        if (!ended && first.exchange(false))
            lookedAt.wait_for(kWaitLimit);
    });
    auto directory = Opened(watch);
    const std::optional<CallerIdRecordset> atStart = Backup();
    looked.set_value();
    ASSERT_TRUE(atStart.has_value());
    EXPECT_TRUE(atStart->hasRecordId) << "all five columns";
    EXPECT_TRUE(atStart->rows.empty());
    EXPECT_EQ(Boxes(), std::vector<std::string>{});

    ASSERT_TRUE(watch.WaitForStatuses(1));
    EXPECT_EQ(watch.Statuses().front(), (Status{true, "Connected and synchronized with the QEL server database."}));
    EXPECT_EQ(directory->IsAvailable(), 1);
    CallerIDRecord query = Record("", "mobile", "0001", 3);
    ASSERT_EQ(directory->FindAlias(query), 1);
    EXPECT_EQ(query, gate) << "with the server's RecordId";
    EXPECT_EQ(Backup()->rows, Entries{gate});

    // Another console's update and delete each reach the lookups within two periods.
    const auto reachesWithinTwoCycles = [&](const std::function<void()>& change, const std::string& alias) {
        const int before = watch.Cycles();
        ASSERT_NO_FATAL_FAILURE(change());
        ASSERT_TRUE(watch.WaitUntil([&] { return Alias(*directory, "0001") == alias; })) << alias;
        EXPECT_LE(watch.Cycles(), before + 2) << alias;
    };
    const CallerIDRecord renamed = Record("Gate 2", "Mobile", "0001", 3);
    ASSERT_NO_FATAL_FAILURE(
        reachesWithinTwoCycles([&] { ASSERT_TRUE(other->UpdateCallerID(gate, renamed)); }, "Gate 2"));
    gate.alias = renamed.alias;
    ASSERT_NO_FATAL_FAILURE(reachesWithinTwoCycles([&] { ASSERT_TRUE(other->DeleteCallerID(gate)); }, "(none)"));
    EXPECT_EQ(Backup()->rows, Entries{});

    // This console's own entry goes to the server and comes back with the next cycles.
    CallerIDRecord own = Record("Own", "Mobile", "0002", 3);
    ASSERT_EQ(directory->Add(own), 1);
    EXPECT_GT(own.recordId, gate.recordId);
    ASSERT_TRUE(watch.WaitUntil([&] { return Alias(*directory, "0002") == "Own"; }));

    // An insert whose transaction is committed after a later insert's: committed as the cycle
    // that applied the later one ends, it is in the copy at most two cycles after that one.
    OtherConsole slow(Settings());
    InsertUncommitted(slow, Record("Late", "Mobile", "0003", 3));
    std::atomic<int> committedAt{-1};
    watch.OnCycle([&](bool ended) {
        if (ended && committedAt < 0 && Alias(*directory, "0004") == "Early") {
            slow.transaction->Commit();
            committedAt = watch.Cycles() + 1;  // this cycle, which is counted as the hook returns
        }
    });
    CallerIDRecord early = Record("Early", "Mobile", "0004", 3);
    ASSERT_TRUE(other->InsertCallerID(early));
    ASSERT_TRUE(watch.WaitUntil([&] { return committedAt >= 0 && Alias(*directory, "0003") == "Late"; }));
    EXPECT_LE(watch.Cycles(), committedAt + 2);
    watch.OnCycle({});

    // The generator set back below what was read: the failed check is logged and nothing applied.
    const test_util::LogCapture log;
    ASSERT_TRUE(Server().ExecuteAsOwner("SET GENERATOR OperationId_Sequence TO 0;")) << Server().Problem();
    ASSERT_TRUE(other->InsertCallerID(own = Record("After", "Mobile", "0005", 3)));
    const int now = watch.Cycles();
    ASSERT_TRUE(watch.WaitForCycles(now + 3));
    EXPECT_TRUE(log.contains("Assertion failure: latestOpIdProcessedByClient <= operationId"));
    EXPECT_EQ(Alias(*directory, "0005"), "(none)");
    EXPECT_EQ(directory->IsAvailable(), 1);
}

// A change takes its operation id inside its transaction: a cycle may see the counter move while
// the change is not committed yet, and find nothing of it in the log.
TEST_F(CallerIdServerDirectoryTest, AChangeCommittedAfterACycleSawTheCounterMoveStillArrives)
{
    // What the poll thread's hook uses outlives the directory, which stops the thread.
    PollWatch watch;
    OtherConsole slow(Settings());
    std::atomic<bool> inserted{false};
    std::atomic<bool> sawCounter{false};
    std::atomic<int> committedAt{-1};
    auto directory = Opened(watch);
    ASSERT_TRUE(watch.WaitForStatuses(1));
    ASSERT_EQ(directory->IsAvailable(), 1);

    // The insert is committed as the first cycle that began after it ends: that cycle, or one
    // before it, saw the counter the insert moved.
    watch.OnCycle([&](bool ended) {
        if (!ended) {
            sawCounter = sawCounter || inserted;
        } else if (sawCounter && committedAt < 0) {
            slow.transaction->Commit();
            committedAt = watch.Cycles() + 1;  // this cycle, which is counted as the hook returns
        }
    });
    InsertUncommitted(slow, Record("Late", "Mobile", "0003", 3));
    inserted = true;
    ASSERT_TRUE(watch.WaitUntil([&] { return committedAt >= 0; }));
    watch.OnCycle({});
    ASSERT_TRUE(watch.WaitForCycles(committedAt + 2));
    EXPECT_EQ(Alias(*directory, "0003"), "Late");
}

TEST_F(CallerIdServerDirectoryTest, AServerThatGoesAwayIsLostOnTheThirdFailureAndReloadedWhenBack)
{
    // The restarted server is this test's alone.
    struct Renew {
        ~Renew() { RenewServer(); }
    } renew;
    auto other = ConnectedClient();
    CallerIDRecord gate = Record("Gate", "Mobile", "0001", 3);
    ASSERT_TRUE(other->InsertCallerID(gate));
    other.reset();
    const test_util::LogCapture log;
    PollWatch watch;
    auto directory = Opened(watch);
    ASSERT_TRUE(watch.WaitForStatuses(1));
    ASSERT_EQ(directory->IsAvailable(), 1);

    // What each failed cycle leaves: failures, available, statuses so far.
    struct AfterFailure {
        int failures;
        int available;
        std::size_t statuses;
        bool operator==(const AfterFailure&) const = default;
    };
    std::mutex lock;
    std::vector<AfterFailure> failed;
    watch.OnCycle([&](bool ended) {
        if (ended && directory->PollFailureCount() > 0 && failed.size() < 3) {
            const std::lock_guard guard(lock);
            failed.push_back({directory->PollFailureCount(), directory->IsAvailable(), watch.Statuses().size()});
        }
    });
    Server().Stop();
    ASSERT_TRUE(watch.WaitUntil([&] {
        const std::lock_guard guard(lock);
        return failed.size() >= 3;
    }));
    ASSERT_TRUE(watch.WaitForStatuses(2));
    {
        const std::lock_guard guard(lock);
        EXPECT_EQ(failed, (std::vector<AfterFailure>{{1, 1, 1}, {2, 1, 1}, {3, 0, 2}}));
    }
    EXPECT_EQ(watch.Statuses()[1], (Status{false, Text(callerid_strings::kConnectionLost)}));
    EXPECT_EQ(directory->IsBackupInUse(), 1);
    EXPECT_EQ(Alias(*directory, "0001"), "Gate") << "from the copy";
    CallerIDRecord refused = Record("Refused", "Mobile", "0009", 3);
    EXPECT_EQ(directory->Add(refused), 0);

    // A search needs the server.
    services.log.Clear();
    CallerIDRecord filter = Record("Gate", "", "", CallerIDRecord::kNoChannel);
    Entries found;
    EXPECT_FALSE(directory->Search(&filter, found));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{RecordingConsoleShell::Box(
                           Text(callerid_strings::kCannotOpenDatabase), "", 0x101)}));
    // The outage is logged once, however many reconnections fail.
    const int lostAt = watch.Cycles();
    ASSERT_TRUE(watch.WaitForCycles(lostAt + 3));
    EXPECT_EQ(OutageRecords(log), 1U) << ::testing::PrintToString(log.texts());

    // Back again: reloaded and synchronised.
    ASSERT_TRUE(Server().Restart()) << Server().Problem();
    ASSERT_TRUE(watch.WaitForStatuses(3));
    EXPECT_EQ(watch.Statuses()[2], (Status{true, Text(callerid_strings::kSynchronized)}));
    EXPECT_EQ(directory->IsAvailable(), 1);
    EXPECT_EQ(directory->IsBackupInUse(), 0);
    EXPECT_EQ(Alias(*directory, "0001"), "Gate");
    EXPECT_EQ(Backup()->rows, Entries{gate});
    EXPECT_EQ(OutageRecords(log), 1U);
    EXPECT_EQ(log.count("] can be used again after "), 1U) << ::testing::PrintToString(log.texts());

    // The next outage, after that good connection, has its own record.
    Server().Stop();
    ASSERT_TRUE(watch.WaitForStatuses(4));
    EXPECT_EQ(watch.Statuses()[3], (Status{false, Text(callerid_strings::kConnectionLost)}));
    const int lostAgainAt = watch.Cycles();
    ASSERT_TRUE(watch.WaitForCycles(lostAgainAt + 2));
    EXPECT_EQ(OutageRecords(log), 2U) << ::testing::PrintToString(log.texts());
}

// The database client takes the signals that end a program for its own when it attaches: the
// console keeps them, so that a log-out or a shutdown still ends it in order.
TEST_F(CallerIdServerDirectoryTest, TheSignalsThatEndTheConsoleStayItsOwnOnceTheServerIsAttached)
{
    const EndSignalWatcher endSignals([] {});
    const auto handlers = [] {
        std::vector<void (*)(int)> now;
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            struct sigaction action {};
            ::sigaction(signal, nullptr, &action);
            now.push_back(action.sa_handler);
        }
        return now;
    };
    const std::vector<void (*)(int)> own = handlers();
    PollWatch watch;
    auto directory = Opened(watch);
    ASSERT_TRUE(watch.WaitForStatuses(1));
    ASSERT_EQ(directory->IsAvailable(), 1) << "attached";
    EXPECT_EQ(handlers(), own);
}

TEST_F(CallerIdServerDirectoryTest, ServerSearchesMatchTheirTextsLiterally)
{
    auto other = ConnectedClient();
    for (const char* alias : {"50% off", "50x off", "Kai's van", "Kais car"}) {
        CallerIDRecord entry = Record(alias, "Mobile", alias, 3);
        ASSERT_TRUE(other->InsertCallerID(entry));
    }
    PollWatch watch;
    auto directory = Opened(watch);
    ASSERT_TRUE(watch.WaitForStatuses(1));
    const auto aliases = [&](const std::string& text) {
        CallerIDRecord filter = Record(text, "", "", CallerIDRecord::kNoChannel);
        Entries found;
        EXPECT_TRUE(directory->Search(&filter, found)) << text;
        std::vector<std::string> names;
        for (const CallerIDRecord& entry : found)
            names.push_back(entry.alias);
        return names;
    };
    EXPECT_EQ(aliases("50%"), std::vector<std::string>{"50% off"});
    EXPECT_EQ(aliases("Kai's"), std::vector<std::string>{"Kai's van"});
    EXPECT_EQ(aliases("0_"), std::vector<std::string>{});
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

TEST_F(CallerIdServerDirectoryTest, WindowsAuthenticationTakesOnlyACredentialsFileOfItsOwnerAlone)
{
    const std::string file = (root.path() / "login").string();
    test_util::write_file(file, Server().User() + "\n" + Server().Password() + "\n");
    sConsoleSettings.SetAuthentication(ConsoleSettings::kAuthenticationWindows);
    sConsoleSettings.SetUserId("");
    sConsoleSettings.SetPassword("");
    sConsoleSettings.SetCredentialsFile(file);

    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    {
        const test_util::LogCapture log;
        PollWatch watch;
        auto refused = Opened(watch);
        ASSERT_TRUE(watch.WaitForStatuses(1));
        EXPECT_EQ(watch.Statuses().front(), (Status{false, Text(callerid_strings::kBackupFileUsed, BackupPath())}));
        EXPECT_EQ(refused->IsAvailable(), 0);
        refused.reset();
        std::size_t naming = 0;
        for (const std::string& text : log.texts()) {
            EXPECT_EQ(text.find(Server().Password()), std::string::npos) << text;
            naming += text.find(file) != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(naming, 1U);
    }

    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    const test_util::LogCapture log;
    PollWatch watch;
    auto connected = Opened(watch);
    ASSERT_TRUE(watch.WaitForStatuses(1));
    EXPECT_EQ(watch.Statuses().front(), (Status{true, Text(callerid_strings::kSynchronized)}));
    connected.reset();
    for (const std::string& text : log.texts())
        EXPECT_EQ(text.find(Server().Password()), std::string::npos) << text;

    // A read-only backup file is told at the start and keeps every full load from succeeding.
    ASSERT_EQ(::chmod(BackupPath().c_str(), 0444), 0);
    services.log.Clear();
    PollWatch readOnly;
    auto unsynchronised = Opened(readOnly);
    EXPECT_EQ(Boxes(), std::vector<std::string>{Box(callerid_strings::kReadOnlyFile, BackupPath())});
    ASSERT_TRUE(readOnly.WaitForCycles(2));
    EXPECT_EQ(unsynchronised->IsAvailable(), 0);
    EXPECT_EQ(readOnly.Statuses().front(), (Status{false, Text(callerid_strings::kBackupFileUsed, BackupPath())}));
}

TEST_F(CallerIdServerDirectoryTest, AServerFrozenDuringACycleDoesNotHoldUpTheDirectorysEnd)
{
    PollWatch watch;
    auto directory = Opened(watch);
    ASSERT_TRUE(watch.WaitForStatuses(1));
    ASSERT_EQ(directory->IsAvailable(), 1);
    const int pollThread = directory->PollThreadTid();
    ASSERT_TRUE(ThreadRuns(pollThread));

    // The server freezes as a cycle begins: its call waits on a server that never answers.
    std::promise<void> frozen;
    std::atomic<bool> once{true};
    watch.OnCycle([&](bool ended) {
        if (!ended && once.exchange(false)) {
            Server().Freeze();
            frozen.set_value();
        }
    });
    ASSERT_EQ(frozen.get_future().wait_for(kWaitLimit), std::future_status::ready);
    std::this_thread::sleep_for(300ms);  // lets the call reach the server; the outcome does not hang on it

    // Deleted in a thread of its own, so that a hang fails the test instead of holding it.
    const auto start = std::chrono::steady_clock::now();
    auto deleted = std::async(std::launch::async, [&] { directory.reset(); });
    const bool returned = deleted.wait_for(kWaitLimit) == std::future_status::ready;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    Server().Thaw();
    ASSERT_TRUE(returned) << "the directory's end waited on the frozen server";
    std::cout << "[ measured ] deleting the directory during a call took " << elapsed.count() << " ms\n";
    EXPECT_FALSE(ThreadRuns(pollThread)) << "the thread is joined";

    // A connect to the frozen server in progress ends within its time-out.
    Server().Freeze();
    std::promise<void> connecting;
    PollWatch fresh;
    fresh.OnCycle([&, once = std::make_shared<std::atomic<bool>>(true)](bool ended) {
        if (!ended && once->exchange(false))
            connecting.set_value();
    });
    auto connectingDirectory = Opened(fresh);
    ASSERT_EQ(connecting.get_future().wait_for(kWaitLimit), std::future_status::ready);
    const int connectingThread = connectingDirectory->PollThreadTid();
    std::this_thread::sleep_for(300ms);
    const auto connectStart = std::chrono::steady_clock::now();
    auto ended = std::async(std::launch::async, [&] { connectingDirectory.reset(); });
    const bool endedInTime = ended.wait_for(kWaitLimit) == std::future_status::ready;
    const auto connectElapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - connectStart);
    Server().Thaw();
    ASSERT_TRUE(endedInTime) << "the directory's end waited on the connect";
    std::cout << "[ measured ] deleting the directory during a connect took " << connectElapsed.count() << " ms\n";
    EXPECT_FALSE(ThreadRuns(connectingThread));
}

// Without a server: the backup file or nothing. No server is started.
class CallerIdServerDownTest : public ::testing::Test, public ServerDirectoryFolders {
protected:
    CallerIdServerDownTest()
    {
        QelDbmsConnectionSettings nowhere;
        nowhere.Host = "127.0.0.1";
        nowhere.Port = port.Port();
        nowhere.User = "QEL_OPERATOR";
        nowhere.Password = "unused";
        UseServer(nowhere);
    }
    LoopbackSocket port{false};
};

TEST_F(CallerIdServerDownTest, AServerDownAtTheStartLeavesTheBackupFileOrNothing)
{
    // A backup file of two entries answers the lookups.
    const Entries two = {Record("Gate", "Mobile", "0001", 3), Record("Tower", "Mobile", "0002", -1)};
    ASSERT_TRUE(WriteCallerIdRecordset(BackupPath(), two, CallerIdColumns::withRecordId));
    {
        const test_util::LogCapture log;
        PollWatch watch;
        auto directory = Opened(watch);
        ASSERT_TRUE(watch.WaitForStatuses(1));
        // Every cycle fails to connect; the log has one record, with the server and the reason.
        ASSERT_TRUE(watch.WaitForCycles(3));
        EXPECT_EQ(OutageRecords(log), 1U) << ::testing::PrintToString(log.texts());
        EXPECT_TRUE(log.contains("The caller-ID server [127.0.0.1/" + port.Port() + "] cannot be used ("))
            << ::testing::PrintToString(log.texts());
        EXPECT_EQ(watch.Statuses().front(), (Status{false, Text(callerid_strings::kBackupFileUsed, BackupPath())}));
        EXPECT_EQ(directory->IsAvailable(), 0);
        EXPECT_EQ(directory->IsBackupInUse(), 1);
        EXPECT_EQ(Alias(*directory, "0001"), "Gate");
        EXPECT_EQ(Alias(*directory, "0002", 7), "Tower");
        CallerIDRecord entry = Record("New", "Mobile", "0003", 3);
        EXPECT_EQ(directory->Add(entry), 0);
        EXPECT_EQ(Boxes(), std::vector<std::string>{});
    }
    EXPECT_EQ(Backup()->rows, two) << "kept as it was";

    // A damaged backup file is told at the start, and cannot stand in.
    test_util::write_file(BackupPath(), "not a caller-ID file");
    services.log.Clear();
    {
        PollWatch watch;
        auto directory = Opened(watch);
        EXPECT_EQ(Boxes(), std::vector<std::string>{Box(callerid_strings::kBackupFileCorrupted, BackupPath())});
        ASSERT_TRUE(watch.WaitForStatuses(1));
        EXPECT_EQ(watch.Statuses().front(),
                  (Status{false, Text(callerid_strings::kBackupFileUnreadable, BackupPath())}));
        EXPECT_EQ(Alias(*directory, "0001"), "(Unknown)");
    }

    // No backup file, and none can be made: nothing answers.
    std::filesystem::remove(BackupPath());
    std::filesystem::remove_all(GetConsoleDataFolder(14));
    services.log.Clear();
    PollWatch watch;
    auto directory = Opened(watch);
    EXPECT_EQ(Boxes(), std::vector<std::string>{Box(callerid_strings::kNoBackupFile, BackupPath())});
    ASSERT_TRUE(watch.WaitForStatuses(2));
    for (const Status& status : watch.Statuses())
        EXPECT_EQ(status, (Status{false, Text(callerid_strings::kBackupFileMissing, BackupPath())}));
    EXPECT_EQ(directory->IsAvailable(), 0);
    EXPECT_EQ(directory->IsBackupInUse(), 0);
    EXPECT_EQ(Alias(*directory, "0001"), "(Unknown)");
}

// The check's report as lines: the two texts of a text line, the alias of an entry.
class LinesReport : public CallerIdCheckReport {
public:
    void AddMessageRow(const std::string& first, const std::string& second, bool) override
    {
        lines.push_back(first + " | " + second);
    }
    void AddRecordRow(const CallerIDRecord& record) override { lines.push_back(record.alias); }
    void StepProgress() override {}
    std::vector<std::string> lines;
};

TEST_F(CallerIdServerDirectoryTest, TheCheckReadsTheServersEntriesAndTellsTheUserWhenTheServerIsAway)
{
    struct Renew {
        ~Renew() { RenewServer(); }
    } renew;
    auto other = ConnectedClient();
    CallerIDRecord gate = Record("Gate", "Mobile", "0001", 3);
    CallerIDRecord tower = Record("Tower", "Mobile", "0001", 3);
    ASSERT_TRUE(other->InsertCallerID(gate));
    PollWatch watch;
    // No later cycle: the check alone talks to the server.
    auto directory = std::make_unique<CallerIDDB>(std::chrono::hours(1));
    watch.Attach(*directory);
    directory->Open();
    ASSERT_TRUE(watch.WaitForStatuses(1));
    ASSERT_EQ(directory->IsAvailable(), 1);
    // Added since the copy was made: the check loads everything again.
    ASSERT_TRUE(other->InsertCallerID(tower));
    other.reset();
    LinesReport report;
    EXPECT_EQ(directory->CheckDatabase(report), 1);
    EXPECT_EQ(report.lines, (std::vector<std::string>{"The following records have the same | Type, ID and Channel",
                                                      "Gate", "Tower"}));
    EXPECT_EQ(Backup()->rows.size(), 2u);

    Server().Stop();
    services.log.Clear();
    report.lines.clear();
    EXPECT_EQ(directory->CheckDatabase(report), 0);
    EXPECT_TRUE(report.lines.empty());
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           RecordingConsoleShell::Box(Text(callerid_strings::kCannotOpenDatabase), "", 0x101)}));
}

TEST_F(CallerIdServerDirectoryTest, TheDialogRefusesToDeleteMoreThanTwoHundredServerEntriesAtOnce)
{
    PollWatch watch;
    auto directory = Opened(watch);
    ASSERT_TRUE(watch.WaitForStatuses(1));
    ASSERT_EQ(directory->IsAvailable(), 1);
    pCallerIDDB_G = directory.get();
    auto dialog = std::make_unique<CallerIDDialog>(nullptr, 1033);
    Entries listed;
    for (int i = 0; i < 250; ++i)
        listed.push_back(Record("U" + std::to_string(i), "Mobile", std::to_string(1000 + i), 3));
    dialog->FillList(listed);
    CMSFlexGrid& grid = *dialog->Grid();
    grid.SetRow(1);
    grid.SetRowSel(250);
    services.log.Clear();
    services.shell.messageBoxAnswers = {IDYES};
    FindControl<QPushButton>(*dialog, CallerIDDialog::IDC_DELETE)->click();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{RecordingConsoleShell::Box(
                           FormatWithNumber(CallerIdText(callerid_strings::kTooManyToDelete), 200), "", 0x101)}))
        << "no question asked";
    EXPECT_EQ(grid.Rows(), 252);
    EXPECT_FALSE(dialog->IsBusy());
    dialog.reset();
    pCallerIDDB_G = nullptr;
}

TEST_F(CallerIdServerDirectoryTest, TheDialogDeletesTheRowWhoseHeaderWasClickedAndTypingAfterNewFillsTheNewRow)
{
    auto other = ConnectedClient();
    const std::vector<std::string> aliases = {"Alpha", "Bravo", "Charlie", "Delta", "Echo"};
    for (std::size_t i = 0; i < aliases.size(); ++i) {
        CallerIDRecord record = Record(aliases[i], "Mobile", "100" + std::to_string(i + 1), 3);
        ASSERT_TRUE(other->InsertCallerID(record));
    }
    PollWatch watch;
    auto directory = Opened(watch);
    ASSERT_TRUE(watch.WaitForStatuses(1));
    ASSERT_EQ(directory->IsAvailable(), 1);
    pCallerIDDB_G = directory.get();
    auto dialog = std::make_unique<CallerIDDialog>(nullptr, 1033);
    dialog->show();
    CMSFlexGrid& grid = *dialog->Grid();
    FindControl<QPushButton>(*dialog, CallerIDDialog::IDC_LIST_ALL)->click();
    ASSERT_EQ(grid.Rows(), 7);
    ASSERT_EQ(grid.TextMatrix(3, CallerIDDialog::kAliasColumn), "Charlie");
    ASSERT_EQ(grid.Row(), 1) << "the first row is current after List All";

    // A click on the third row's header makes it the current and selected row.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.CellRect(3, 0).center());
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.RowSel(), 3);
    EXPECT_FALSE(grid.CellPictureAt(3, CallerIDDialog::kMarkerColumn).isNull()) << "the arrow shows it";
    EXPECT_TRUE(grid.CellPictureAt(1, CallerIDDialog::kMarkerColumn).isNull());
    QPushButton* del = FindControl<QPushButton>(*dialog, CallerIDDialog::IDC_DELETE);
    ASSERT_TRUE(del->isEnabled());
    services.shell.messageBoxAnswers = {IDYES};
    del->click();
    EXPECT_EQ(grid.Rows(), 6);

    std::vector<CallerIDRecord> left;
    ASSERT_TRUE(other->ReadRecords("SELECT RecordId, Alias, Type, ID, Channel FROM CallerID ORDER BY ID", {}, left));
    std::vector<std::string> leftAliases;
    for (const CallerIDRecord& record : left)
        leftAliases.push_back(trim_right(record.alias));
    EXPECT_EQ(leftAliases, (std::vector<std::string>{"Alpha", "Bravo", "Delta", "Echo"}))
        << "only the clicked row's entry is gone from the server";

    // New, then typing: the characters go into the new-entry row's Alias cell.
    FindControl<QPushButton>(*dialog, CallerIDDialog::IDC_NEW)->click();
    const int newRow = grid.Rows() - 1;
    QTest::keyClick(&grid, 'M');
    ASSERT_TRUE(dialog->EditEditor()) << "the first character opened the cell's editor";
    EXPECT_EQ(dialog->focusWidget(), static_cast<QWidget*>(dialog->EditEditor())) << "the next characters go there";
    QTest::keyClicks(dialog->EditEditor(), "edic 12");
    QTest::keyClick(dialog->EditEditor(), Qt::Key_Tab);
    EXPECT_EQ(grid.TextMatrix(newRow, CallerIDDialog::kAliasColumn), "Medic 12");
    dialog.reset();
    pCallerIDDB_G = nullptr;
}

}  // namespace

}  // namespace caller_id_server_test
