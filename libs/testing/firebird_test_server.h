// A Firebird server of the test program's own: started in a scratch folder with its own
// configuration (loopback address, a free port, Super server mode), its own security database
// (made in embedded mode with random passwords), lock, temporary and log folders, and the
// database alias "CallerID_Database"; stopped with SIGTERM when the object goes. It never uses or
// changes the machine's own Firebird service, its configuration or its files.
//
// One server serves a test program; each test makes the database afresh. A server that cannot be
// started or a database that cannot be made is a failure of the test, reported with the server's
// log: never a reason to skip.
#pragma once

#include "testing/scratch_folder.h"

#include <sys/types.h>

#include <memory>
#include <string>

namespace test_util {

class FirebirdTestServer {
public:
    static constexpr const char* kDatabaseAlias = "CallerID_Database";

    // Starts the server and waits (bounded) until it accepts connections on its port. Start it
    // from the thread that outlives it: the server ends with that thread.
    FirebirdTestServer();
    ~FirebirdTestServer();
    FirebirdTestServer(const FirebirdTestServer&) = delete;
    FirebirdTestServer& operator=(const FirebirdTestServer&) = delete;

    bool IsRunning() const { return m_server > 0; }
    // Why the server or the last database could not be made, with the server's log and the
    // programs' output; empty while all went well.
    const std::string& Problem() const { return m_problem; }

    std::string Host() const { return "127.0.0.1"; }
    int Port() const { return m_port; }
    std::string PortText() const { return std::to_string(m_port); }
    // The server's administrator, who manages the security database's users and owns the databases.
    std::string AdminUser() const { return "SYSDBA"; }
    const std::string& AdminPassword() const { return m_adminPassword; }
    // The database user the tests log in as: not the administrator.
    const std::string& User() const { return m_user; }
    const std::string& Password() const { return m_password; }

    // Drops the database (when there is one), creates it again, runs the schema script on it as
    // its owner and grants `role` to User(). False, with Problem(), when any step fails.
    bool RecreateDatabase(const std::string& schemaScript, const std::string& role);

    // Runs the statements on the database as its owner, and commits them (for example to set a
    // generator back). False, with Problem(), when isql fails.
    bool ExecuteAsOwner(const std::string& statements);

    // A server that no longer answers: Freeze stops its process (SIGSTOP), so that connections
    // stay open and every call on them waits; Thaw lets it go on.
    void Freeze();
    void Thaw();
    // Ends the server; its connections are closed and new ones refused until Restart starts it
    // again on the same port with the same databases (false, with Problem(), when it cannot).
    void Stop();
    bool Restart();

    // The server's log as it stands.
    std::string Log() const;

private:
    bool Prepare();
    bool MakeSecurityDatabase();
    bool Start();
    bool StartOnPort(int port, bool& portTaken);
    bool RunIsql(const std::string& script, const std::string& what, bool embedded);
    void Fail(const std::string& what, const std::string& outputFile);

    std::unique_ptr<ScratchFolder> m_folder;
    std::string m_problem;
    std::string m_adminPassword;
    std::string m_user;
    std::string m_password;
    pid_t m_server = -1;
    int m_port = 0;
};

}  // namespace test_util
