// What the tests against a caller-ID server share: the test program's one Firebird server, and
// for each test a database made afresh from the schema script, with the test user holding the
// caller-ID role.
#pragma once

#include "ibpp/qel_dbms_client.h"
#include "testing/firebird_test_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class CallerIdServerTest : public ::testing::Test {
protected:
    // Fails the test, with the server's log, when the server or the database cannot be made.
    void SetUp() override;

    static test_util::FirebirdTestServer& Server();
    // The next Server() starts a server afresh: for a test that stopped and restarted it, whose
    // restarted server the later tests of the program do not share.
    static void RenewServer();
    // The test user's settings for the test server.
    static QelDbmsConnectionSettings Settings();
    // A client of the test server whose attachment is open (the test fails when it cannot be).
    static std::unique_ptr<QelDbmsClient> ConnectedClient();
    // The server's changes from the start, deletions included, by operation.
    static std::vector<CallerIDChange> AllChanges(QelDbmsClient& client);
};

// The attachment of another console, with its own transaction.
struct OtherConsole {
    explicit OtherConsole(const QelDbmsConnectionSettings& settings);
    IBPP::Database database;
    IBPP::Transaction transaction;
};

// A socket of the test on the loopback address: listening (so connections are made, and never
// answered) or only bound (so connections are refused).
class LoopbackSocket {
public:
    explicit LoopbackSocket(bool listening);
    ~LoopbackSocket();
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;
    std::string Port() const { return std::to_string(m_port); }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A record with the four values a user gives.
CallerIDRecord Record(const std::string& alias, const std::string& type, const std::string& id, int channel);
