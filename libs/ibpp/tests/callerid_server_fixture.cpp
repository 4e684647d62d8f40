/*
 * Starts a Firebird server on the first Server() call and holds it in one global pointer that the
 * fixture's helpers go through. SetUp recreates the database before a test body runs, so
 * Settings() and ConnectedClient() find it ready. The pointer is emptied by RenewServer() or after
 * the last test, and the next Server() call then builds a new server. OtherConsole and
 * LoopbackSocket are independent of the fixture and release what they hold with their own
 * lifetime.
 */
#include "callerid_server_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace {

std::unique_ptr<test_util::FirebirdTestServer> g_server;

// The server goes before the test program's private root folder, in which it lives.
class ServerEnvironment : public ::testing::Environment {
public:
    void TearDown() override { g_server.reset(); }
};

// GoogleTest takes ownership of the environment, so nothing here deletes it. Registration runs
// during static initialisation, ahead of the tests.
[[maybe_unused]] const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

}  // namespace

test_util::FirebirdTestServer& CallerIdServerTest::Server()
{
    if (!g_server)
        g_server = std::make_unique<test_util::FirebirdTestServer>();
    return *g_server;
}

void CallerIdServerTest::RenewServer()
{
    // References got earlier from Server() dangle after this.
    g_server.reset();
}

void CallerIdServerTest::SetUp()
{
    ASSERT_TRUE(Server().IsRunning()) << Server().Problem();
    ASSERT_TRUE(Server().RecreateDatabase(QVS_CALLERID_SCHEMA, QelDbmsClient::kRole)) << Server().Problem();
}

QelDbmsConnectionSettings CallerIdServerTest::Settings()
{
    QelDbmsConnectionSettings settings;
    settings.User = Server().User();
    settings.Password = Server().Password();
    settings.Host = Server().Host();
    settings.Port = Server().PortText();
    return settings;
}

std::unique_ptr<QelDbmsClient> CallerIdServerTest::ConnectedClient()
{
    auto client = std::make_unique<QelDbmsClient>("", Settings());
    try {
        client->Connect();
    } catch (const std::exception& error) {
        // ADD_FAILURE does not stop the test, so the caller still gets a client, only without an
        // attachment.
        ADD_FAILURE() << "Connect: " << error.what() << "\n" << Server().Log();
    }
    return client;
}

std::vector<CallerIDChange> CallerIdServerTest::AllChanges(QelDbmsClient& client)
{
    std::vector<CallerIDChange> changes;
    EXPECT_TRUE(client.ReadChanges(0, false, changes));
    std::sort(changes.begin(), changes.end(),
              [](const CallerIDChange& a, const CallerIDChange& b) { return a.LastOperationId < b.LastOperationId; });
    return changes;
}

CallerIDRecord Record(const std::string& alias, const std::string& type, const std::string& id, int channel)
{
    CallerIDRecord record;
    record.alias = alias;
    record.type = type;
    record.id = id;
    record.channel = channel;
    return record;
}

OtherConsole::OtherConsole(const QelDbmsConnectionSettings& settings)
    : database(IBPP::DatabaseFactory(settings.Host + "/" + settings.Port, QelDbmsClient::kDatabaseAlias, settings.User,
                                     settings.Password, QelDbmsClient::kRole, QelDbmsClient::kCharacterSet))
{
    database->Connect();
    transaction = IBPP::TransactionFactory(database);
    transaction->Start();
}

LoopbackSocket::LoopbackSocket(bool listening)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed port makes bind choose a free one, which getsockname then reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    if (listening)
        EXPECT_EQ(::listen(m_fd, 4), 0);
}

LoopbackSocket::~LoopbackSocket()
{
    ::close(m_fd);
}
