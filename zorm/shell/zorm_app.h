// The configuration database manager's application: its start-up (the data folders, the two
// settings files, one instance per user, the machine kept awake, the document template, the main
// frame and the command line) and the commands that make, open and save the one database.
// User-interface thread only.
#pragma once

#include "zorm/shell/doc_manager.h"
#include "zorm/shell/sleep_inhibitor.h"

#include <QStringList>

#include <memory>
#include <string>

class CMainFrame;
class CZORMWinDoc;
class ZORMSettingsParser;

class CZORMWinApp {
public:
    static constexpr const char* kInstanceName =
        "Global\\ZORM Windows Application 3664799E-F909-4baf-8049-EA2431F70D2C";
    static constexpr const char* kAlreadyRunningText =
        "The ZORM program is already running.  Multiple instances of this program are not supported.";

    // `arguments` are the command line's, after the program's name: at most the path of a
    // database to open.
    explicit CZORMWinApp(QStringList arguments);
    ~CZORMWinApp();
    CZORMWinApp(const CZORMWinApp&) = delete;
    CZORMWinApp& operator=(const CZORMWinApp&) = delete;

    // The application while it exists.
    static CZORMWinApp* Instance();

    // False ends the program: a data folder missing or out of reach, another instance running,
    // no main frame, or the database of the command line not opened. Boxes of a start-up that
    // ends before the main frame exists have no owner.
    bool InitInstance();

    CMainFrame* MainFrame() const { return m_frame.get(); }
    MSDITemplate* Template() const { return m_pTemplate.get(); }

    // File New: every view closes first (a view that keeps its changes ends the command), then
    // the document starts a new database.
    void OnFileNew();
    // File Open: the Open dialog, then OpenDocumentFile.
    void OnFileOpen();
    // Opens the database file after every view closed: the document, or null when it was not
    // opened (the document then stays as it was). A view that keeps its changes keeps the
    // database open as it is, and the document is answered.
    CZORMWinDoc* OpenDocumentFile(const std::string& path);
    // The recent-file list's item `id` (57616 for the first): opens its file; a file that does
    // not open leaves the list.
    void OnOpenRecentFile(int id);
    // File Save and File Save As.
    void OnFileSave();
    void OnFileSaveAs();

private:
    void RegisterCommands();

    QStringList m_arguments;
    bool m_ownsInstanceGuard = false;
    std::unique_ptr<ZORMSettingsParser> m_settings;
    SleepInhibitor m_sleepInhibitor;
    // The frame outlives the document: the document reaches the frame's state to its end.
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<MSDITemplate> m_pTemplate;
    std::unique_ptr<CDocManagerEx> m_docManager;
};

// A request from outside to end the program (a signal, the end of the desktop session): the main
// frame closes without its questions whatever box, dialog or login is open; before the main frame
// exists, the start-up's box ends by its answer.
void EndZormAtRequest();
// Whether the program is closing by itself already (its main frame closed).
bool IsZormClosingByItself();
