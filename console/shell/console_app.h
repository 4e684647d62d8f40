// The console program's application object: the order in which the program comes up (the user's
// role, the data folders, the one instance, the document and its main frame, the first login) and
// goes down, and the one-slot mailbox by which the caller-ID poll thread hands its status to the
// user-interface thread.
#pragma once

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CConsoleDoc;
class CMainFrame;
class QApplication;
class QSocketNotifier;
class UserConfigLoginManager;

// What the command line asks of the program.
class CConsoleCommandLine {
public:
    // Every argument after the program's name: "simulator" after "/" or "-", exactly, sets the
    // simulator flag (the link then uses the simulator's pipe); anything else is logged.
    void Parse(const QStringList& arguments);
    bool m_bSimulator = false;
};

// One folder the program needs, and whether it must be writable.
struct DataFolderRow {
    std::string path;
    bool write = false;
};
// The five folders, in the order they are checked: configuration and picture folders read, the
// backup, metafile and output folders written.
std::vector<DataFolderRow> DataFolderRows();
// The first row that fails, with the access check's answer (0 the folder is missing, 1 access
// is denied); nothing when every row passes.
struct DataFolderFailure {
    std::string path;
    int result = 0;
};
std::optional<DataFolderFailure> CheckDataFolders(const std::vector<DataFolderRow>& rows);

// The last caller-ID status, kept for the user-interface thread: a worker stores it from any
// thread and the user-interface thread hands the newest one on once.
class CallerIdStatusMailbox : public QObject {
public:
    using Sink = std::function<void(bool connected, const std::string& text)>;
    explicit CallerIdStatusMailbox(Sink sink) : m_sink(std::move(sink)) {}
    // Any thread.
    void Store(bool connected, const std::string& text);

protected:
    bool event(QEvent* event) override;

private:
    std::mutex m_mutex;
    Sink m_sink;
    bool m_connected = false;
    std::string m_text;
    bool m_pending = false;
};

class CConsoleApp {
public:
    // The name of the one-instance guard.
    static constexpr const char* kInstanceName = "Global\\QVS 9700 Console Application 7f5089af-dd58-491c-ad4f-1da9ea16a805";

    explicit CConsoleApp(const QStringList& arguments);
    ~CConsoleApp();
    CConsoleApp(const CConsoleApp&) = delete;
    CConsoleApp& operator=(const CConsoleApp&) = delete;

    // True to run; false (after one box saying why) to end the program.
    bool InitInstance();
    void ExitInstance();
    static CConsoleApp* Instance();

    bool IsSimulator() const { return m_simulator; }
    CMainFrame* MainFrame() const { return m_frame.get(); }
    CConsoleDoc* Document() const { return m_document.get(); }

    // The caller-ID poll thread's status (any thread); the main frame shows the newest one.
    void SetCallerIDStatus(bool connected, const std::string& text);
    void SetCallerIDStatusId(bool connected, unsigned stringId);

    // How start-up shows its boxes (tests replace it): text, style.
    using BoxShower = std::function<void(const std::string& text, std::uint32_t style)>;
    void SetBoxShower(BoxShower shower) { m_showBox = std::move(shower); }

private:
    void ShowBox(unsigned stringId, std::uint32_t style, const std::string& argument = {});
    void ReadRoleGroups() const;

    QStringList m_arguments;
    bool m_simulator = false;
    BoxShower m_showBox;
    std::unique_ptr<CallerIdStatusMailbox> m_callerIdStatus;
    std::unique_ptr<UserConfigLoginManager> m_loginManager;
    std::unique_ptr<CConsoleDoc> m_document;
    std::unique_ptr<CMainFrame> m_frame;
    struct Services;
    std::unique_ptr<Services> m_services;
};

// Ends the program as Exit does after its confirmation: boxes and dialogs ended, this position's
// leave told to the electronics, then the orderly close. For the requests from outside to end
// the program (signals, the end of the desktop session); nothing once the close has begun.
void EndProgramAtSignal();
// Whether the orderly close has begun, so that its own quit goes on.
bool IsConsoleClosingByItself();

// The whole program: the application object, start-up, the event loop, exit. SIGTERM, SIGINT,
// SIGHUP and the session's end end it in order with 0.
int RunConsoleProgram(QApplication& application);
