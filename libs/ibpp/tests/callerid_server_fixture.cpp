#include "callerid_server_fixture.h"

#include <algorithm>

namespace {

std::unique_ptr<test_util::FirebirdTestServer> g_server;

// The server goes before the test program's private root folder, in which it lives.
class ServerEnvironment : public ::testing::Environment {
public:
    void TearDown() override { g_server.reset(); }
};

[[maybe_unused]] const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

}  // namespace

test_util::FirebirdTestServer& CallerIdServerTest::Server()
{
    if (!g_server)
        g_server = std::make_unique<test_util::FirebirdTestServer>();
    return *g_server;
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
