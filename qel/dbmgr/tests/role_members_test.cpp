// The holders of the caller-ID role added, listed and removed through the client, against the
// test program's own server: database users through the service manager, Windows users by the
// grant alone.
#include "dbmgr_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace role_members_test {

namespace {

using Members = std::vector<std::string>;

// A client that counts the service manager sessions it opens.
class CountingClient : public QelDbmsClient {
public:
    using QelDbmsClient::QelDbmsClient;
    int serviceSessions = 0;

protected:
    IBPP::Service ServiceManager() override
    {
        ++serviceSessions;
        return QelDbmsClient::ServiceManager();
    }
};

class RoleMembersTest : public DbmgrTest {
protected:
    std::unique_ptr<CountingClient> Client()
    {
        auto client = std::make_unique<CountingClient>("", AdminSettings());
        client->Connect();
        return client;
    }

    // Whether the security database knows the user, looked up by the administrator.
    static bool SecurityUserExists(const std::string& name)
    {
        IBPP::Service service = IBPP::ServiceFactory(Server().Host() + "/" + Server().PortText(), Server().AdminUser(),
                                                     Server().AdminPassword());
        service->Connect();
        IBPP::User user;
        user.username = name;
        service->GetUser(user);
        return !user.username.empty();
    }

    // The first name the security database keeps for the user.
    static std::string FirstName(const std::string& user)
    {
        IBPP::Database database = IBPP::DatabaseFactory(Server().Host() + "/" + Server().PortText(),
                                                        QelDbmsClient::kDatabaseAlias, Server().AdminUser(),
                                                        Server().AdminPassword(), "", QelDbmsClient::kCharacterSet);
        database->Connect();
        IBPP::Transaction transaction = IBPP::TransactionFactory(database, IBPP::amRead);
        transaction->Start();
        IBPP::Statement statement = IBPP::StatementFactory(
            database, transaction, "SELECT SEC$FIRST_NAME FROM SEC$USERS WHERE SEC$USER_NAME = ?");
        statement->Set(1, user);
        statement->Execute();
        std::string name;
        if (statement->Fetch())
            statement->Get(1, name);
        return CallerIdTextFromServer(name);
    }

    static DbmsUserInfo DbmsUser(const std::string& name, const std::string& password)
    {
        return {0, name, password};
    }
    static DbmsUserInfo WindowsUser(const std::string& name) { return {1, name, ""}; }
};

TEST(RoleStatement, QuotesTheNameKeepingItsCaseAndDoublingItsQuotes)
{
    EXPECT_EQ(RoleStatement(true, "BASE\\Operator"), "GRANT QelAdminRole TO \"BASE\\Operator\"");
    EXPECT_EQ(RoleStatement(false, "BASE\\Operator"), "REVOKE QelAdminRole FROM \"BASE\\Operator\"");
    EXPECT_EQ(RoleStatement(true, "Ann\"Lee"), "GRANT QelAdminRole TO \"Ann\"\"Lee\"");
    EXPECT_EQ(RoleStatement(false, "\"x\" TO PUBLIC"), "REVOKE QelAdminRole FROM \"\"\"x\"\" TO PUBLIC\"");
}

TEST(IsServerAdministratorName, MatchesTheAdministratorInAnyCaseOnly)
{
    for (const char* name : {"SYSDBA", "sysdba", "SysDba"})
        EXPECT_TRUE(IsServerAdministratorName(name)) << name;
    for (const char* name : {"SYSDBA2", "SYSDB", "BASE\\SYSDBA", " SYSDBA", ""})
        EXPECT_FALSE(IsServerAdministratorName(name)) << name;
}

TEST_F(RoleMembersTest, ADatabaseUserGetsTheRoleAndAnotherAddChangesOnlyThePassword)
{
    auto client = Client();
    ASSERT_TRUE(client->AddDbmsUser(DbmsUser("OpsLead", "s3cret")));
    // The server keeps a database user's name in capitals; the role goes to that account.
    EXPECT_EQ(RoleMembers(), (Members{"OPSLEAD", Server().User()}));
    EXPECT_EQ(RoleOf("OpsLead", "s3cret"), "QELADMINROLE");

    ASSERT_TRUE(Server().ExecuteAsOwner("ALTER USER OpsLead FIRSTNAME 'Shift';"));
    ASSERT_TRUE(client->AddDbmsUser(DbmsUser("OpsLead", "n3w")));
    EXPECT_EQ(RoleOf("OpsLead", "n3w"), "QELADMINROLE");
    EXPECT_EQ(RoleOf("OpsLead", "s3cret").rfind("refused", 0), 0u);
    EXPECT_EQ(RoleMembers(), (Members{"OPSLEAD", Server().User()}));

    // The user was changed, not made again: what it had besides the password stays.
    EXPECT_EQ(FirstName("OPSLEAD"), "Shift");
    // A database user without a password is not made.
    EXPECT_FALSE(client->AddDbmsUser(DbmsUser("OpsLead", "")));
    EXPECT_EQ(RoleOf("OpsLead", "n3w"), "QELADMINROLE");

    ASSERT_TRUE(client->DeleteDbmsUser("OPSLEAD"));
    EXPECT_EQ(RoleMembers(), (Members{Server().User()}));
    EXPECT_FALSE(SecurityUserExists("OPSLEAD"));
}

TEST_F(RoleMembersTest, AWindowsUserIsGrantedAndRevokedWithoutTheServiceManager)
{
    auto client = Client();
    ASSERT_TRUE(client->AddDbmsUser(WindowsUser("BASE\\Operator")));
    EXPECT_EQ(client->serviceSessions, 0);
    EXPECT_EQ(RoleMembers(), (Members{"BASE\\Operator", Server().User()}));
    EXPECT_FALSE(SecurityUserExists("BASE\\Operator"));

    ASSERT_TRUE(client->DeleteDbmsUser("BASE\\Operator"));
    EXPECT_EQ(client->serviceSessions, 0);
    EXPECT_EQ(RoleMembers(), (Members{Server().User()}));
}

TEST_F(RoleMembersTest, ANameWithAQuoteGivesTheRoleToThatAccountAlone)
{
    auto client = Client();
    ASSERT_TRUE(client->AddDbmsUser(DbmsUser("Ann\"Lee", "pw")));
    EXPECT_EQ(RoleMembers(), (Members{"ANN\"LEE", Server().User()}));
    // The server reads a login with a quote as it stands: the account logs in by its kept name.
    EXPECT_EQ(RoleOf("ANN\"LEE", "pw"), "QELADMINROLE");
    ASSERT_TRUE(client->DeleteDbmsUser("ANN\"LEE"));
    EXPECT_EQ(RoleMembers(), (Members{Server().User()}));
}

TEST_F(RoleMembersTest, TheServerAdministratorIsNeverAddedChangedOrRemoved)
{
    auto client = Client();
    // Also in the delimited form, which the server folds to the administrator.
    for (const char* name : {"sysdba", "SYSDBA", "\"sysdba\""}) {
        EXPECT_FALSE(client->AddDbmsUser(DbmsUser(name, "taken"))) << name;
        EXPECT_FALSE(client->DeleteDbmsUser(name)) << name;
    }
    EXPECT_EQ(RoleOf(Server().AdminUser(), "taken").rfind("refused", 0), 0u);
    EXPECT_NE(RoleOf(Server().AdminUser(), Server().AdminPassword()).rfind("refused", 0), 0u);
    EXPECT_TRUE(SecurityUserExists("SYSDBA"));
    EXPECT_EQ(RoleMembers(), (Members{Server().User()}));
}

TEST_F(RoleMembersTest, ATextOutsideWindows1252IsRefusedBeforeAnythingIsSent)
{
    auto client = Client();
    EXPECT_FALSE(client->AddDbmsUser(DbmsUser("\xC5\x81ukasz", "pw")));  // L with stroke
    EXPECT_FALSE(client->AddDbmsUser(DbmsUser("Lukasz", "\xD0\xBF\xD0\xB0")));  // Cyrillic
    EXPECT_FALSE(client->AddDbmsUser(WindowsUser("BASE\\\xC5\x81ukasz")));
    EXPECT_EQ(client->serviceSessions, 0);
    EXPECT_FALSE(SecurityUserExists("UKASZ"));
    EXPECT_FALSE(SecurityUserExists("LUKASZ"));
    EXPECT_EQ(RoleMembers(), (Members{Server().User()}));
}

TEST_F(RoleMembersTest, EveryByteOfTheLongestPasswordCountsAndALongerOneIsRefusedBeforeAnythingIsSent)
{
    auto client = Client();
    std::string longest;
    for (std::size_t i = 0; i < QelDbmsClient::kLongestPassword; ++i)
        longest += static_cast<char>('a' + i % 26);
    ASSERT_TRUE(client->AddDbmsUser(DbmsUser("Console", longest)));
    EXPECT_EQ(RoleOf("Console", longest), "QELADMINROLE");
    // The consoles and the setup library log in through the same client: nothing of it is cut.
    QelDbmsConnectionSettings console = Settings();
    console.User = "Console";
    console.Password = longest;
    QelDbmsClient consoleClient("", console);
    EXPECT_NO_THROW(consoleClient.Connect());
    std::string lastChanged = longest;
    lastChanged.back() = '!';
    EXPECT_EQ(RoleOf("Console", lastChanged).rfind("refused", 0), 0u);

    const int sessions = client->serviceSessions;
    EXPECT_FALSE(client->AddDbmsUser(DbmsUser("Console", longest + "z")));
    EXPECT_EQ(client->serviceSessions, sessions);
    EXPECT_EQ(RoleOf("Console", longest), "QELADMINROLE");
}

TEST_F(RoleMembersTest, AKindThatDisagreesWithTheNameIsRefused)
{
    auto client = Client();
    EXPECT_FALSE(client->AddDbmsUser({1, "Operator", ""}));
    EXPECT_FALSE(client->AddDbmsUser({0, "BASE\\Operator", "pw"}));
    EXPECT_EQ(client->serviceSessions, 0);
    EXPECT_EQ(RoleMembers(), (Members{Server().User()}));
}

TEST_F(RoleMembersTest, WithoutAConnectionNothingIsDoneAndTheListRaises)
{
    CountingClient client("", AdminSettings());
    EXPECT_FALSE(client.AddDbmsUser(DbmsUser("OpsLead", "s3cret")));
    EXPECT_FALSE(client.DeleteDbmsUser(Server().User()));
    EXPECT_EQ(client.serviceSessions, 0);
    Members members{"stale"};
    try {
        client.ListRoleMembers(members);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Not connected to the database.");
    }
    EXPECT_TRUE(members.empty());
    EXPECT_EQ(RoleMembers(), (Members{Server().User()}));
}

TEST_F(RoleMembersTest, AServerErrorOfTheGrantFailsTheAdd)
{
    // The test user holds the role but may not give it, nor manage users.
    QelDbmsClient client("", Settings());
    client.Connect();
    EXPECT_FALSE(client.AddDbmsUser(WindowsUser("BASE\\Operator")));
    EXPECT_FALSE(client.AddDbmsUser(DbmsUser("OpsLead", "s3cret")));
    EXPECT_EQ(RoleMembers(), (Members{Server().User()}));
}

}  // namespace

}  // namespace role_members_test
