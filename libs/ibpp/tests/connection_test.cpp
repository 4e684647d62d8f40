// Connecting to the caller-ID server: what is refused and how, what never shows in a failure,
// and stopping a call that waits on the server.
#include "callerid_server_fixture.h"

#include "testing/eventually.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace connection_test {

namespace {

QelDbmsConnectionSettings LoopbackSettings(const std::string& port)
{
    QelDbmsConnectionSettings settings;
    // ExpectRefusedQuietly searches the failure texts for these exact values, so they must not be
    // words a message could hold by itself.
    settings.User = "QEL_OPERATOR";
    settings.Password = "Cl0udy-Secret-77";
    settings.Host = "127.0.0.1";
    settings.Port = port;
    return settings;
}

TEST(QelDbmsClientOffline, EveryOperationIsFalseAtOnceWhileNotConnected)
{
    // The socket stays bound for the whole test, which keeps the port from being taken by a server
    // that would answer.
    const LoopbackSocket refusing(false);
    QelDbmsClient client("", LoopbackSettings(refusing.Port()));
    // A value other than zero shows that a failed call leaves the caller's variable untouched.
    std::int64_t operationId = 42;
    EXPECT_FALSE(client.GetOperationId(operationId));
    EXPECT_EQ(operationId, 42);
    CallerIDRecord record;
    record.alias = "Ops 4";
    EXPECT_FALSE(client.InsertCallerID(record));
    EXPECT_EQ(record.recordId, 0);
    EXPECT_FALSE(client.UpdateCallerID(record, record));
    EXPECT_FALSE(client.DeleteCallerID(record));
    // One element is put in beforehand, so a call that cleared the vector before failing would be
    // noticed.
    std::vector<CallerIDRecord> records(1);
    EXPECT_FALSE(client.ReadRecords("SELECT RecordId, Alias, Type, ID, Channel FROM CallerID", {}, records));
    EXPECT_EQ(records.size(), 1U) << "the caller's vector is left alone";
    std::vector<CallerIDChange> changes(1);
    EXPECT_FALSE(client.ReadChanges(0, true, changes));
    EXPECT_EQ(changes.size(), 1U);
    // Cancelling with no attachment has no result to check; an exception would fail the test.
    client.CancelOperation();
}

// A refused connection says why without the user or the password, in its exception and in the log.
void ExpectRefusedQuietly(QelDbmsClient& client, const QelDbmsConnectionSettings& settings,
                          const std::function<void(const std::exception&)>& check)
{
    // The capture must begin before Connect, or records written during the attempt would be
    // missed.
    const test_util::LogCapture log;
    bool thrown = false;
    try {
        client.Connect();
    } catch (const std::exception& error) {
        thrown = true;
        check(error);
        const std::string text = error.what();
        // An empty text is found at position 0 of every string, so the cases that clear the user
        // or password would fail without the empty() test.
        for (const std::string& secret : {settings.User, settings.Password})
            EXPECT_TRUE(secret.empty() || text.find(secret) == std::string::npos) << text;
    }
    EXPECT_TRUE(thrown);
    for (const std::string& secret : {settings.User, settings.Password})
        EXPECT_TRUE(secret.empty() || !log.contains(secret)) << secret;
}

TEST(QelDbmsClientOffline, ConnectRefusesWhatCannotBeAConnection)
{
    struct Case {
        const char* what;
        std::function<void(QelDbmsConnectionSettings&)> change;
        std::function<void(const std::exception&)> check;
    };
    const LoopbackSocket refusing(false);
    // The two checks tell apart where the refusal arises: an IBPP exception comes from the
    // database layer, while a missing user gives an exception of another type with a fixed text.
    const auto isIbppError = [](const std::exception& error) {
        EXPECT_NE(dynamic_cast<const IBPP::Exception*>(&error), nullptr) << error.what();
    };
    const auto saysNoUser = [](const std::exception& error) {
        EXPECT_EQ(dynamic_cast<const IBPP::Exception*>(&error), nullptr);
        EXPECT_STREQ(error.what(), "No user for the caller-ID database");
    };
    const Case cases[] = {
        {"no server on the port", [](QelDbmsConnectionSettings&) {}, isIbppError},
        {"no user (no trusted login)", [](QelDbmsConnectionSettings& s) { s.User.clear(); }, saysNoUser},
        {"no user with Windows authentication",
         [](QelDbmsConnectionSettings& s) {
             s.WindowsAuthentication = 1;
             s.User.clear();
             s.Password.clear();
         },
         saysNoUser},
        {"a port that names a database", [](QelDbmsConnectionSettings& s) { s.Port += ":/var/lib/other.fdb"; }, isIbppError},
        {"a host that names a port", [](QelDbmsConnectionSettings& s) { s.Host += "/3050"; }, isIbppError},
        {"a user the server's character set lacks", [](QelDbmsConnectionSettings& s) { s.User = "Ωmega"; }, isIbppError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from fresh settings, so one case's change cannot carry over into the
        // next.
        QelDbmsConnectionSettings settings = LoopbackSettings(refusing.Port());
        c.change(settings);
        QelDbmsClient client("", settings);
        ExpectRefusedQuietly(client, settings, c.check);
        std::int64_t operationId = 0;
        // A refused Connect must leave the client as unconnected as one that never tried.
        EXPECT_FALSE(client.GetOperationId(operationId));
    }
}

// A server that takes the connection and never answers is given up after the connect time-out.
TEST(QelDbmsClientOffline, ConnectGivesUpOnAServerThatNeverAnswers)
{
    // The kernel completes the handshake for a listening socket even though nobody accepts, so the
    // client gets past connecting and waits for a reply.
    const LoopbackSocket silent(true);
    QelDbmsConnectionSettings settings = LoopbackSettings(silent.Port());
    QelDbmsClient client("", settings);
    ExpectRefusedQuietly(client, settings, [](const std::exception& error) {
        EXPECT_NE(dynamic_cast<const IBPP::Exception*>(&error), nullptr) << error.what();
    });
}

TEST_F(CallerIdServerTest, AWrongPasswordIsRefusedWithoutNamingTheLogin)
{
    QelDbmsConnectionSettings settings = Settings();
    // The prefix makes the password wrong whatever the server's real one is, and the whole changed
    // text is what the failure must not show.
    settings.Password = "Wr0ng-" + settings.Password;
    QelDbmsClient client("", settings);
    ExpectRefusedQuietly(client, settings, [](const std::exception& error) {
        const auto* refused = dynamic_cast<const IBPP::SQLException*>(&error);
        ASSERT_NE(refused, nullptr) << error.what();
        EXPECT_EQ(refused->EngineCode(), 335544472) << error.what();
    });

    // The right login on the same object connects: every Connect makes a new attachment.
    QelDbmsClient right("", Settings());
    right.Connect();
    std::int64_t operationId = -1;
    EXPECT_TRUE(right.GetOperationId(operationId));
    right.Connect();
    EXPECT_TRUE(right.GetOperationId(operationId));
}


// The number of statements of the user's other attachments that the server is running now.
int RunningElsewhere(IBPP::Database database)
{
    // Firebird fixes what the monitoring tables show at their first use in a transaction, so each
    // poll needs a new one to see the current state.
    IBPP::Transaction look = IBPP::TransactionFactory(database, IBPP::amRead, IBPP::ilConcurrency);
    look->Start();
    // Without the CURRENT_CONNECTION condition this query would count itself, and the result would
    // never be 0.
    IBPP::Statement statement = IBPP::StatementFactory(database, look,
                                                       "SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 "
                                                       "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
    statement->Execute();
    std::int32_t running = 0;
    if (statement->Fetch())
        statement->Get(1, running);
    return running;
}

TEST_F(CallerIdServerTest, ACallWaitingOnTheServerIsCancelledAndTheClientGoesOn)
{
    auto client = ConnectedClient();
    CallerIDRecord record = Record("Unit 9", "Mobile", "9", 2);
    // The insert fills in record.recordId, which the other console's update needs. It must come
    // before that console's transaction starts, so that the record is visible there.
    ASSERT_TRUE(client->InsertCallerID(record));

    // Another console has changed the record and not committed: an update of it waits.
    OtherConsole other(Settings());
    IBPP::Statement change = IBPP::StatementFactory(other.database, other.transaction,
                                                    "EXECUTE PROCEDURE SPROC_UPDATE_CALLERID(?,?,?,?,?,?,?,?,?)");
    // The order is the record's id, the four new values, then the four old ones; only the alias
    // differs, "Unit 10" against "Unit 9".
    const std::vector<QelSqlValue> values = {record.recordId, std::string("Unit 10"), record.type, record.id,
                                             record.channel, record.alias, record.type, record.id, record.channel};
    // Parameters count from 1 and the vector from 0, hence i + 1. The visit picks the Set overload
    // for the type each value holds.
    for (std::size_t i = 0; i < values.size(); ++i)
        std::visit([&](const auto& value) { change->Set(static_cast<int>(i + 1), value); }, values[i]);
    change->Execute();

    // Both threads use this flag while they run, so it is atomic. The plain bool below is read
    // only after join, and starts true so that false can come only from the call.
    std::atomic<bool> done{false};
    bool updated = true;
    std::thread caller([&] {
        updated = client->UpdateCallerID(record, Record("Unit 11", "Mobile", "9", 2));
        done = true;
    });
    // An update that returns without waiting also ends the poll, and the check of done below then
    // reports it. The count goes through the other console's attachment, since the client's own is
    // busy.
    const bool waiting = test_util::Eventually([&] { return done || RunningElsewhere(other.database) > 0; });
    EXPECT_TRUE(waiting);
    EXPECT_FALSE(done) << "the update should have waited for the other console";
    // The cancel comes from this thread while the caller's thread is still inside UpdateCallerID.
    client->CancelOperation();
    EXPECT_TRUE(test_util::Eventually([&] { return done.load(); }));
    caller.join();
    EXPECT_FALSE(updated);
    // Until this rollback the other console holds the record, and the last update of this test
    // would wait again.
    other.transaction->Rollback();

    std::vector<CallerIDChange> changes;
    ASSERT_TRUE(client->ReadChanges(0, true, changes));
    // Only the insert may have left a change: one update was cancelled and the other rolled back.
    ASSERT_EQ(changes.size(), 1U);
    EXPECT_EQ(changes[0].Record.alias, "Unit 9");
    // The same update now succeeds on the same client, so the cancel cost neither its attachment
    // nor its later calls.
    EXPECT_TRUE(client->UpdateCallerID(record, Record("Unit 11", "Mobile", "9", 2)));
}

TEST_F(CallerIdServerTest, StatementsRefuseMisuseBeforeAnythingIsSent)
{
    QelDbmsConnectionSettings settings = Settings();
    OtherConsole console(settings);
    IBPP::Statement statement = IBPP::StatementFactory(
        console.database, console.transaction, "SELECT Alias, Channel FROM CallerID WHERE Channel = ?");
    EXPECT_EQ(statement->Parameters(), 1);
    EXPECT_EQ(statement->Columns(), 2);
    EXPECT_THROW(statement->Execute(), IBPP::LogicException) << "a parameter is not set";
    EXPECT_THROW(statement->Set(2, std::int32_t{1}), IBPP::LogicException);
    // With its one parameter set, the statement that was refused above can run.
    statement->Set(1, std::int32_t{-1});
    statement->Execute();
    EXPECT_THROW(statement->IsNull(1), IBPP::LogicException) << "no row fetched yet";
    EXPECT_FALSE(statement->Fetch());

    // The three columns each set a trap for a 32-bit read: a text, a NULL, and 5000000000, which
    // is above the limit of 2147483647.
    IBPP::Statement row = IBPP::StatementFactory(console.database, console.transaction,
                                                 "SELECT 'x', CAST(NULL AS INTEGER), 5000000000 FROM RDB$DATABASE");
    row->Execute();
    ASSERT_TRUE(row->Fetch());
    std::int32_t number = 7;
    EXPECT_THROW(row->Get(1, number), IBPP::LogicException) << "a text is not a number";
    // Get returns true for NULL and leaves the variable alone, so number keeps its 7.
    EXPECT_TRUE(row->Get(2, number)) << "NULL";
    EXPECT_EQ(number, 7);
    EXPECT_THROW(row->Get(3, number), IBPP::LogicException) << "does not fit 32 bits";
    std::int64_t wide = 0;
    EXPECT_FALSE(row->Get(3, wide));
    EXPECT_EQ(wide, 5000000000);
    // The row has three columns, so index 4 is out of range.
    EXPECT_THROW(row->Get(4, wide), IBPP::LogicException);
    // The factory itself throws on a text the server cannot parse, with no Execute needed, and as
    // an SQLException rather than the LogicException of the misuses above.
    EXPECT_THROW(IBPP::StatementFactory(console.database, console.transaction, "SELEKT 1"), IBPP::SQLException);
}

}  // namespace

}  // namespace connection_test
