/*
 * Runs a Firebird server of the test's own in a scratch folder, on a loopback port, with passwords
 * drawn anew for each object. The constructor checks the installation and lays out the folder, has
 * isql make the security database while no server runs, then starts the server; each step needs
 * the one before it. Server and isql are both started by Spawn from a ChildSetup made before the
 * fork. A positive m_server is a child not yet reaped, and m_port keeps the port of the last good
 * start for Restart. Fail gathers a program's output and the server's log into m_problem.
 */
#include "testing/firebird_test_server.h"

#include "testing/child_program.h"
#include "testing/eventually.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

extern char** environ;

// Where the machine's Firebird installation keeps what the server needs; the build finds them.
#ifndef QVS_FIREBIRD_SERVER
#define QVS_FIREBIRD_SERVER ""
#endif
#ifndef QVS_FIREBIRD_ISQL
#define QVS_FIREBIRD_ISQL ""
#endif
#ifndef QVS_FIREBIRD_INTL_DIR
#define QVS_FIREBIRD_INTL_DIR ""
#endif
#ifndef QVS_FIREBIRD_MSG_DIR
#define QVS_FIREBIRD_MSG_DIR ""
#endif
#ifndef QVS_FIREBIRD_LOG_DIR
#define QVS_FIREBIRD_LOG_DIR ""
#endif

namespace test_util {

namespace {

namespace fs = std::filesystem;

// Bounds of the waits: generous, since a loaded machine is slow; a passing run never reaches them.
constexpr std::chrono::seconds kStartLimit{60};
// For one run of isql, from its start to its exit.
constexpr std::chrono::seconds kProgramLimit{180};
constexpr std::chrono::seconds kStopLimit{20};
// Only a port taken by another program leads to another attempt; any other failure ends the start
// at once.
constexpr int kStartAttempts = 3;
constexpr const char* kTestUser = "QEL_TEST_USER";

std::string RandomSecret()
{
    // Letters and digits only, so the secret can stand in an SQL literal without going through
    // Quoted.
    static const char letters[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    std::random_device device;
    // sizeof also counts the closing zero, so the last letter's index is sizeof letters - 2.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string secret;
    for (int i = 0; i < 20; ++i)
        secret += letters[pick(device)];
    return secret;
}

// An SQL string literal's inside: apostrophes doubled.
std::string Quoted(const std::string& text)
{
    // For example, a'b becomes a''b.
    std::string quoted;
    for (char c : text) {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    return quoted;
}

sockaddr_in LoopbackAddress(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port below the range the system hands out to outgoing connections, so that no client socket
// holds it, and free when it is tried.
int FreePort()
{
    // Stays in force when the range file cannot be opened, since a failed stream leaves the
    // variable alone.
    int low = 32768;
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    range >> low;
    // A low end of 32768 gives ports 20768 to 32767. A low end of 1024 would turn the range
    // around, so the two bounds are clamped to 1024 and 1025.
    const int first = std::max(1024, low - 12000);
    const int last = std::max(first + 1, low - 1);
    std::random_device device;
    std::uniform_int_distribution<int> pick(first, last);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int port = pick(device);
        const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (probe < 0)
            continue;
        sockaddr_in address = LoopbackAddress(port);
        // The probe is closed before the server binds, so another program can still take the port
        // in between; StartOnPort finds that out afterwards.
        const bool free = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(probe);
        if (free)
            return port;
    }
    // Zero is no port to listen on and tells Start that 200 tries found none.
    return 0;
}

bool Accepts(int port)
{
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client < 0)
        return false;
    sockaddr_in address = LoopbackAddress(port);
    // A connection that goes through shows that some process listens on the port, not which one.
    const bool connected = ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(client);
    return connected;
}

// The inode of the socket listening on 127.0.0.1:port, or 0.
unsigned long ListeningSocket(int port)
{
    std::ifstream table("/proc/net/tcp");
    std::string line;
    // The first line holds the column headings.
    std::getline(table, line);
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
        unsigned long inode = 0;
        // The two queue sizes are joined by a colon and read as one field, as are the timer and
        // its expiry; the inode is therefore the tenth field.
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
        // State 0A is listening. Connections accepted on the port show the same local address, but
        // in another state and with an inode of their own.
        if (local == wanted && state == "0A")
            return inode;
    }
    return 0;
}

// Whether the process holds the socket; true when its descriptors cannot be looked at.
bool HoldsSocket(pid_t process, unsigned long inode)
{
    std::error_code error;
    fs::directory_iterator descriptors("/proc/" + std::to_string(process) + "/fd", error);
    // Not being able to look must not read as a lost port, which would stop a working server and
    // send Start to another port.
    if (error)
        return true;
    const std::string wanted = "socket:[" + std::to_string(inode) + "]";
    for (const auto& entry : descriptors) {
        const fs::path target = fs::read_symlink(entry.path(), error);
        // A descriptor closed since the folder was listed gives an error here and is passed over.
        if (!error && target.string() == wanted)
            return true;
    }
    return false;
}

// A child process of the server's installation, with all it needs made before the fork: after it
// the child makes only async-signal-safe calls.
struct ChildSetup {
    // The first one is the path that execve runs; there is no search through PATH.
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    // The file that takes both standard output and standard error, emptied at each start.
    std::string output;
    std::string folder;
    // The installation's fixed log folder, covered in the child by the folder of its own.
    std::string systemLogFolder;
    std::string ownLogFolder;
    // Inside id, outside id and count, as the kernel reads them: user 1000 gives "1000 1000 1".
    std::string uidMap;
    std::string gidMap;
};

// A program of the installation run on the scratch folder: its configuration, lock, temporary
// and log folders; the caller's own Firebird settings are not passed on.
ChildSetup InstallationChild(const fs::path& root, std::vector<std::string> arguments, const std::string& output)
{
    ChildSetup setup;
    setup.arguments = std::move(arguments);
    for (char** variable = environ; *variable; ++variable) {
        const std::string text = *variable;
        // Leaving these out also keeps the names added below from standing in the environment
        // twice.
        if (text.rfind("FIREBIRD", 0) != 0 && text.rfind("ISC_", 0) != 0)
            setup.environment.push_back(text);
    }
    setup.environment.push_back("FIREBIRD=" + root.string());
    setup.environment.push_back("FIREBIRD_LOCK=" + (root / "lock").string());
    setup.environment.push_back("FIREBIRD_TMP=" + (root / "tmp").string());
    if (!std::string(QVS_FIREBIRD_MSG_DIR).empty())
        setup.environment.push_back(std::string("FIREBIRD_MSG=") + QVS_FIREBIRD_MSG_DIR);
    setup.output = output;
    setup.folder = root.string();
    setup.systemLogFolder = QVS_FIREBIRD_LOG_DIR;
    setup.ownLogFolder = (root / "log").string();
    // The ids are read here because in a new user namespace getuid and getgid give the overflow id
    // until the maps are written.
    setup.uidMap = std::to_string(::getuid()) + " " + std::to_string(::getuid()) + " 1";
    setup.gidMap = std::to_string(::getgid()) + " " + std::to_string(::getgid()) + " 1";
    return setup;
}

void WriteText(int fd, const char* text)
{
    const ssize_t ignored = ::write(fd, text, std::strlen(text));
    (void)ignored;
}

bool WriteProcFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The kernel wants an id map whole in a single write, so a short write is a failure and is not
    // continued.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

// The installation writes its log into a folder fixed at its build; the child gets a mount
// namespace of its own in which the scratch folder's log folder covers it. Without the right to
// make one (as root) the child tries a user namespace that maps only its own user.
bool EnterPrivateLog(const ChildSetup& setup)
{
    // With no log folder known, or none on this machine, there is nothing to cover, and that
    // counts as success.
    if (setup.systemLogFolder.empty())
        return true;
    struct stat info {};
    if (::stat(setup.systemLogFolder.c_str(), &info) != 0)
        return true;
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        // An unprivileged process may write its gid_map only after setgroups is denied. The result
        // is not checked here, since a refusal that matters makes the gid_map write fail.
        WriteProcFile("/proc/self/setgroups", "deny");
        if (!WriteProcFile("/proc/self/uid_map", setup.uidMap) || !WriteProcFile("/proc/self/gid_map", setup.gidMap))
            return false;
    }
    // Where the root mount is shared, the bind mount below would spread to the rest of the
    // machine; making everything private first keeps it in this namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    return ::mount(setup.ownLogFolder.c_str(), setup.systemLogFolder.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

// Starts the child and gives its pid, or -1 when a file could not be opened or the fork failed.
// The kernel ties the parent-death signal to the thread that forked, so the server ends when that
// thread does, even if the process goes on.
pid_t Spawn(const ChildSetup& setup)
{
    // The pointers refer to strings in setup and are collected before the fork, because allocating
    // memory in the child is not async-signal-safe.
    std::vector<char*> arguments;
    for (const std::string& argument : setup.arguments)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    std::vector<char*> environment;
    for (const std::string& variable : setup.environment)
        environment.push_back(const_cast<char*>(variable.c_str()));
    environment.push_back(nullptr);
    // The close-on-exec flag applies to these descriptors but not to the copies dup2 makes, so the
    // program keeps just 0, 1 and 2 of them.
    const int output = ::open(setup.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (output < 0 || input < 0) {
        if (output >= 0)
            ::close(output);
        if (input >= 0)
            ::close(input);
        return -1;
    }
    // Taken before the fork, so that the child can tell whether its parent is still the same.
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(input, 0);
        ::dup2(output, 1);
        ::dup2(output, 2);
        // Statuses 125 to 127 come from the child's own steps before the program runs.
        if (::chdir(setup.folder.c_str()) != 0)
            ::_exit(126);
        if (!EnterPrivateLog(setup))
            WriteText(2, "No mount namespace could be made: the log went to the installation's own log folder.\n");
        // A test program that dies takes its server with it.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal is not sent for a parent that died before prctl was called; such a
        // child has another parent by now and ends itself.
        if (::getppid() != parent)
            ::_exit(125);
        ::execve(arguments[0], arguments.data(), environment.data());
        WriteText(2, "The program could not be started.\n");
        ::_exit(127);
    }
    ::close(output);
    ::close(input);
    return child;
}

// The exit status of the child, waited for up to the limit; it is killed after that.
std::optional<int> WaitForExit(pid_t child, std::chrono::milliseconds limit)
{
    int status = 0;
    if (Eventually([&] { return ::waitpid(child, &status, WNOHANG) == child; }, limit))
        return status;
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return std::nullopt;
}

// Takes a status as waitpid gives it, not an exit code: on Linux 256 reads "exit code 1" and 9
// reads "signal 9".
std::string StatusText(int status)
{
    if (WIFEXITED(status))
        return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

bool CopyInto(const fs::path& file, const fs::path& folder)
{
    std::error_code error;
    fs::copy_file(file, folder / file.filename(), fs::copy_options::overwrite_existing, error);
    return !error;
}

}  // namespace

FirebirdTestServer::FirebirdTestServer()
    : m_adminPassword(RandomSecret()), m_user(kTestUser), m_password(RandomSecret())
{
    try {
        m_folder = std::make_unique<ScratchFolder>("firebird");
    } catch (const std::exception& error) {
        // The object stays without a folder and without a server; Log allows for the null
        // m_folder.
        m_problem = std::string("No scratch folder for the Firebird server: ") + error.what();
        return;
    }
    if (Prepare() && MakeSecurityDatabase())
        Start();
}

FirebirdTestServer::~FirebirdTestServer()
{
    // The body runs before the members are destroyed, so the server has ended by the time m_folder
    // goes.
    Stop();
}

bool FirebirdTestServer::Prepare()
{
    const std::string server = QVS_FIREBIRD_SERVER;
    const std::string isql = QVS_FIREBIRD_ISQL;
    if (server.empty() || isql.empty() || ::access(server.c_str(), X_OK) != 0 || ::access(isql.c_str(), X_OK) != 0) {
        m_problem = "The Firebird server or isql is not installed (server \"" + server + "\", isql \"" + isql +
                    "\"); scripts/install-deps.sh installs them";
        return false;
    }
    const fs::path root = m_folder->path();
    for (const char* name : {"lock", "tmp", "log", "db", "intl"})
        fs::create_directories(root / name);
    // The character sets are found through the root folder, in a module that must lie in it.
    const fs::path intl = QVS_FIREBIRD_INTL_DIR;
    if (!CopyInto(intl / "libfbintl.so", root / "intl")) {
        m_problem = "The Firebird character set module is missing from " + intl.string();
        return false;
    }
    // Unlike the module, this file may be absent without stopping the preparation.
    CopyInto(intl / "fbintl.conf", root / "intl");
    // The alias lets connection strings name the database without its path. The file itself comes
    // only with RecreateDatabase.
    write_file((root / "databases.conf").string(),
               std::string(kDatabaseAlias) + " = " + (root / "db" / "callerid.fdb").string() + "\n");
    return true;
}

// Leaves the script in what.sql and the output in what.out, so `what` must be fit for a file name,
// and a later run of the same name replaces both. Unless embedded is set, the script must connect
// and log in by itself.
bool FirebirdTestServer::RunIsql(const std::string& script, const std::string& what, bool embedded)
{
    const fs::path root = m_folder->path();
    const std::string scriptFile = (root / (what + ".sql")).string();
    const std::string outputFile = (root / (what + ".out")).string();
    // The script holds passwords: only this user reads it.
    write_file(scriptFile, "");
    ::chmod(scriptFile.c_str(), 0600);
    write_file(scriptFile, script);

    // With -b isql stops at the first failing statement and exits with an error, which the status
    // check below relies on.
    std::vector<std::string> arguments = {QVS_FIREBIRD_ISQL, "-q", "-b"};
    // No password is given, since the security database that would hold it is only being made.
    if (embedded)
        arguments.insert(arguments.end(), {"-user", "SYSDBA"});
    arguments.insert(arguments.end(), {"-i", scriptFile});
    const ChildSetup setup = InstallationChild(root, std::move(arguments), outputFile);

    const pid_t child = Spawn(setup);
    if (child < 0) {
        Fail("isql could not be started (" + what + ")", outputFile);
        return false;
    }
    const std::optional<int> status = WaitForExit(child, kProgramLimit);
    if (!status) {
        Fail("isql did not finish (" + what + ")", outputFile);
        return false;
    }
    // A child killed by a signal has no exit code, so WIFEXITED is asked first.
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
        Fail("isql failed (" + what + ", " + StatusText(*status) + ")", outputFile);
        return false;
    }
    return true;
}

bool FirebirdTestServer::MakeSecurityDatabase()
{
    const std::string file = (m_folder->path() / "security.fdb").string();
    // The server's own configuration must name the security database before it is made.
    write_file((m_folder->path() / "firebird.conf").string(), "SecurityDatabase = " + file + "\n");
    // Both users are made with the Srp plugin, the one StartOnPort later names for logins and for
    // managing users.
    return RunIsql("CREATE DATABASE '" + Quoted(file) + "';\n"
                   "CREATE USER SYSDBA PASSWORD '" + m_adminPassword + "' USING PLUGIN Srp;\n"
                   "CREATE USER " + m_user + " PASSWORD '" + m_password + "' USING PLUGIN Srp;\n"
                   "COMMIT;\n",
                   "security", true);
}

bool FirebirdTestServer::Start()
{
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        const int port = FreePort();
        if (port == 0) {
            m_problem = "No free port for the Firebird server";
            return false;
        }
        bool portTaken = false;
        if (StartOnPort(port, portTaken))
            return true;
        // StartOnPort has already put the reason into m_problem.
        if (!portTaken)
            return false;
    }
    m_problem = "Another program took the Firebird server's port at each of its starts";
    return false;
}

// Rewrites firebird.conf for the port, starts the server and waits until it answers. When another
// program holds the port it sets portTaken and leaves m_problem alone, so that Start and Restart
// can each word that failure themselves.
bool FirebirdTestServer::StartOnPort(int port, bool& portTaken)
{
    const fs::path root = m_folder->path();
    write_file((root / "firebird.conf").string(),
               "RemoteServicePort = " + std::to_string(port) + "\n"
               "RemoteBindAddress = 127.0.0.1\n"
               "ServerMode = Super\n"
               "SecurityDatabase = " + (root / "security.fdb").string() + "\n"
               "AuthServer = Srp\n"
               "UserManager = Srp\n"
               "UdfAccess = None\n"
               "TempDirectories = " + (root / "tmp").string() + "\n");

    const ChildSetup setup = InstallationChild(root, {QVS_FIREBIRD_SERVER}, (root / "server.out").string());
    m_server = Spawn(setup);
    if (m_server < 0) {
        Fail("The Firebird server could not be started", setup.output);
        return false;
    }
    int status = 0;
    bool ended = false;
    bool accepted = false;
    Eventually(
        [&] {
            // Watching for the child's end as well lets a failed start come back at once instead
            // of using up the limit.
            ended = ::waitpid(m_server, &status, WNOHANG) == m_server;
            accepted = !ended && Accepts(port);
            return ended || accepted;
        },
        kStartLimit);
    if (ended) {
        // The poll has reaped the child, so its pid is forgotten before Stop could signal a
        // process that has since been given it.
        m_server = -1;
        Fail("The Firebird server ended as it started (" + StatusText(status) + ")", setup.output);
        return false;
    }
    if (!accepted) {
        // Stopped before Fail reads the files, so that they also hold what the server wrote as it
        // ended.
        Stop();
        Fail("The Firebird server did not accept connections on port " + std::to_string(port) + " within " +
                 std::to_string(kStartLimit.count()) + " s",
             setup.output);
        return false;
    }
    const unsigned long listener = ListeningSocket(port);
    // The connection may have reached a program that took the port after FreePort tried it, so the
    // listening socket must be among the descriptors of m_server.
    if (listener == 0 || !HoldsSocket(m_server, listener)) {
        Stop();
        portTaken = true;
        return false;
    }
    // Set only after a good start, so 0 means that no server has run yet.
    m_port = port;
    return true;
}

// A second call does nothing, so the destructor may follow a test that stopped the server itself.
// The port is kept for Restart.
void FirebirdTestServer::Stop()
{
    if (m_server <= 0)
        return;
    // A frozen server would take SIGTERM only once it goes on.
    ::kill(m_server, SIGCONT);
    // EndProgram kills a server that outlasts the limit and reaps it.
    EndProgram(m_server, kStopLimit);
    m_server = -1;
}

void FirebirdTestServer::Freeze()
{
    // SIGSTOP cannot be caught. Open connections stay open without an answer, and the kernel can
    // still complete new ones on the listening socket.
    if (m_server > 0)
        ::kill(m_server, SIGSTOP);
}

void FirebirdTestServer::Thaw()
{
    if (m_server > 0)
        ::kill(m_server, SIGCONT);
}

bool FirebirdTestServer::Restart()
{
    if (IsRunning())
        return true;
    if (m_port == 0)
        return false;
    bool portTaken = false;
    // The old port is used again, so clients find the server where it was; no other port is tried.
    if (StartOnPort(m_port, portTaken))
        return true;
    if (portTaken)
        m_problem = "Another program took the Firebird server's port while it was stopped";
    return false;
}

// The statements go into the script as they are, so each needs its closing semicolon. They run as
// SYSDBA in one isql session.
bool FirebirdTestServer::ExecuteAsOwner(const std::string& statements)
{
    if (!IsRunning())
        return false;
    const std::string target = Host() + "/" + PortText() + ":" + kDatabaseAlias;
    // The line break before COMMIT keeps it from becoming part of a comment that ends the
    // statements.
    return RunIsql("CONNECT '" + target + "' USER 'SYSDBA' PASSWORD '" + m_adminPassword + "';\n" + statements +
                       "\nCOMMIT;\n",
                   "statements", false);
}

// The schema is read by isql from the path given, and it must make the role, unless the server
// already has it, before the grant. The role's name goes in unquoted.
bool FirebirdTestServer::RecreateDatabase(const std::string& schemaScript, const std::string& role)
{
    if (!IsRunning())
        return false;
    const std::string target = Host() + "/" + PortText() + ":" + kDatabaseAlias;
    const std::string login = " USER 'SYSDBA' PASSWORD '" + m_adminPassword + "'";
    std::string script;
    // Connecting to a database that does not exist would end the script at its first statement, so
    // the drop is left out the first time.
    if (fs::exists(m_folder->path() / "db" / "callerid.fdb"))
        script += "CONNECT '" + target + "'" + login + ";\nDROP DATABASE;\n";
    script += "CREATE DATABASE '" + target + "'" + login + ";\n"
              "INPUT '" + Quoted(schemaScript) + "';\n"
              "GRANT " + role + " TO " + m_user + ";\n"
              "COMMIT;\n";
    if (!RunIsql(script, "database", false))
        return false;
    // An earlier failure's text would otherwise outlive the database it was about.
    m_problem.clear();
    return true;
}

std::string FirebirdTestServer::Log() const
{
    if (!m_folder)
        return {};
    std::string log;
    std::error_code error;
    // The error code form gives false for a missing folder instead of throwing.
    if (fs::is_directory(m_folder->path() / "log", error))
        for (const std::string& name : folder_entries(m_folder->path() / "log"))
            log += read_file((m_folder->path() / "log" / name).string());
    // An installation that keeps its log in its root folder writes it here.
    log += read_file((m_folder->path() / "firebird.log").string());
    return log;
}

void FirebirdTestServer::Fail(const std::string& what, const std::string& outputFile)
{
    // The files are read at the time of the call, and the text replaces any earlier problem.
    m_problem = what + "\n--- output ---\n" + read_file(outputFile) + "\n--- firebird.log ---\n" + Log();
}

}  // namespace test_util
