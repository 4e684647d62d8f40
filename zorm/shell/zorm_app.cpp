/*
 * Starts the database manager, connects its file commands to their handlers and takes everything
 * down in order at the end. The constructor loads the strings and takes the instance guard;
 * InitInstance must then run before the handlers have a frame and template to work with, and it
 * stops at the first step that fails. The Open dialog, the recent list, a dropped file and the
 * command line's path all meet in OpenDocumentFile, which closes the views before the document is
 * replaced. The two free functions at the end reach the application through one static pointer,
 * and so cope with its absence.
 */
#include "zorm/shell/zorm_app.h"

#include "support/message_box_codes.h"
#include "support/single_application_instance.h"
#include "support/syserrx.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/revert_scope.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/main_frame.h"
#include "zorm/shell/splash_wnd.h"
#include "zorm/shell/wait_cursor.h"

#include <QApplication>
#include <QCursor>

namespace {

// Set by the constructor and cleared by the destructor; it owns nothing.
CZORMWinApp* g_application = nullptr;

}  // namespace

CZORMWinApp::CZORMWinApp(QStringList arguments) : m_arguments(std::move(arguments))
{
    g_application = this;
    LoadZormStrings();
    // The result is kept so that the destructor releases the guard only if this object took it.
    // Whether another instance was first is not asked until InitInstance, which can show a box and
    // refuse to start.
    m_ownsInstanceGuard = single_instance_create(kInstanceName, true);
}

CZORMWinApp::~CZORMWinApp()
{
    // The openers capture `this`, so they are emptied before the objects they work on go.
    for (const int command : {kCmdNewDatabase, kCmdOpenDatabase, kCmdSaveDatabase, kCmdSaveDatabaseAs})
        SetCommandOpener(command, {});
    for (int i = 0; i < kRecentFileCommands; ++i)
        SetCommandOpener(kCmdRecentFile + i, {});
    // The order matters: the manager was built on the template, so it goes first, and the frame
    // goes last because the document reaches it to its end.
    m_docManager.reset();
    m_pTemplate.reset();
    m_frame.reset();
    // The global is a plain pointer to the parser that m_settings still owns until after this
    // body. The comparison leaves a parser set by someone else in place.
    if (g_pConfigParser == m_settings.get())
        g_pConfigParser = nullptr;
    if (m_ownsInstanceGuard)
        single_instance_release();
    if (g_application == this)
        g_application = nullptr;
}

CZORMWinApp* CZORMWinApp::Instance()
{
    return g_application;
}

bool CZORMWinApp::InitInstance()
{
    // The folders first: without them nothing of the program can work.
    std::string message;
    // 2 is the one result that lets the start-up go on; with any other, `message` holds the text
    // for the box.
    if (CheckDataFolders(message) != 2) {
        ShowStartupMessageBox(QString::fromStdString(message), MB_OK | MB_ICONERROR);
        return false;
    }

    m_settings = std::make_unique<ZORMSettingsParser>(GetDataFolder(kConfigFolder) + "ZORMSettings.INI",
                                                      GetDataFolder(kStatisticsFolder) + "ZORMStats.INI");
    g_pConfigParser = m_settings.get();
    SYSERR_ASSERT(g_pConfigParser->read_settings_in(sZORMSettings));

    // The splash always shows; its end makes the first connection of the link.
    SplashWnd::EnableSplashScreen(true, true);

    if (!single_instance_is_first()) {
        ShowStartupMessageBox(QString::fromLatin1(kAlreadyRunningText), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    // The machine stays awake while the program runs; without the lock it still runs.
    m_sleepInhibitor.Acquire(QStringLiteral("ZORM"), QStringLiteral("The configuration database manager is running."));

    m_pTemplate = std::make_unique<MSDITemplate>();
    m_docManager = std::make_unique<CDocManagerEx>(*m_pTemplate);

    m_frame = std::make_unique<CMainFrame>();
    m_frame->SetFileDropOpener([this](const std::string& path) { OpenDocumentFile(path); });
    RegisterCommands();

    // The command line: a database to open, else a new one.
    if (m_arguments.isEmpty()) {
        // With no argument the template itself is asked for a new database, as in OnFileNew.
        // Otherwise only the first argument is used, and a failure ends the start-up before the
        // frame is shown.
        if (!m_pTemplate->OpenDocumentFile(std::nullopt))
            return false;
    } else if (!OpenDocumentFile(m_arguments.front().toStdString())) {
        return false;
    }
    m_frame->RefreshTitleAndMenus();
    m_frame->show();
    // Done after the command line's database was opened, so that this change of directory cannot
    // alter what a relative path there refers to.
    SetCurrentDirectoryToProgramFolder();
    return true;
}

void CZORMWinApp::RegisterCommands()
{
    SetCommandOpener(kCmdNewDatabase, [this] { OnFileNew(); });
    SetCommandOpener(kCmdOpenDatabase, [this] { OnFileOpen(); });
    SetCommandOpener(kCmdSaveDatabase, [this] { OnFileSave(); });
    SetCommandOpener(kCmdSaveDatabaseAs, [this] { OnFileSaveAs(); });
    // `i` is captured by value, so each opener keeps the id of its own list entry after the loop
    // has ended.
    for (int i = 0; i < kRecentFileCommands; ++i)
        SetCommandOpener(kCmdRecentFile + i, [this, i] { OnOpenRecentFile(kCmdRecentFile + i); });
}

void CZORMWinApp::OnFileNew()
{
    if (!m_frame)
        return;
    // Runs before anything is replaced, so a refusal leaves the present database as it was.
    if (m_pTemplate->GetDocument() && !m_frame->CloseAllViews())
        return;
    {
        RevertScope scope;
        m_pTemplate->OpenDocumentFile(std::nullopt);
    }
    // Success is judged by whether the frame has a document now, not by the template's answer.
    if (!ZormFrame::Doc()) {
        m_frame->ShowMessageBoxFromId(kFailedToCreateDocId, MB_OK, IDCANCEL, 0);
        m_frame->setWindowTitle(QStringLiteral("ZORM"));
        return;
    }
    m_frame->RefreshTitleAndMenus();
}

void CZORMWinApp::OnFileOpen()
{
    std::string path;
    if (!CDocManagerEx::DoPromptFileName(path, kOpenFileTitleId, true))
        return;
    OpenDocumentFile(path);
}

// A non-null answer does not prove that `path` was opened: when a view refuses to close, the
// present document is returned. Callers that need to know of a failed read ask the template's
// LastReadFailed.
CZORMWinDoc* CZORMWinApp::OpenDocumentFile(const std::string& path)
{
    if (!m_frame)
        return nullptr;
    // A view that keeps its changes keeps the database as it is.
    CZORMWinDoc* doc = m_pTemplate->GetDocument();
    if (doc && !m_frame->CloseAllViews())
        return doc;
    CZORMWinDoc* opened = nullptr;
    {
        RevertScope scope;
        const WaitCursor wait;
        opened = m_docManager->OpenDocumentFile(path);
    }
    // Refreshed before the result is tested, so the title and menus follow a failed opening too.
    // The wait cursor has ended with its block by then.
    m_frame->RefreshTitleAndMenus();
    if (!opened)
        return nullptr;
    m_frame->AfterDocumentOpened();
    return ZormFrame::Doc();
}

void CZORMWinApp::OnOpenRecentFile(int id)
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc) {
        SYSERR_PRINT(4, "verify(%s) failure", "m_pRecentFileList");
        return;
    }
    // A copy of the list, so the path passed on below stays valid if opening the file reorders or
    // shortens the list.
    const std::vector<std::string> paths = doc->RecentFiles().Paths();
    // Counted from the first recent-file command: with 57616 as the first, id 57618 gives index 2,
    // which needs at least three paths.
    const int index = id - kCmdRecentFile;
    if (index < 0 || index >= static_cast<int>(paths.size())) {
        SYSERR_PRINT(4, "verify(%s) failure",
                     "nID >= ID_FILE_MRU_FILE1 && nID < ID_FILE_MRU_FILE1 + (UINT)m_pRecentFileList->GetSize()");
        return;
    }
    if (paths[index].empty()) {
        SYSERR_PRINT(4, "verify(%s) failure", "(*m_pRecentFileList)[nIndex].GetLength() != 0");
        return;
    }
    RevertScope scope;
    // Only a file that could not be read leaves the list, not one whose opening the current
    // changes stopped.
    if (!OpenDocumentFile(paths[index]) && m_pTemplate->LastReadFailed())
        doc->RecentFiles().Remove(paths[index]);
    m_frame->RefreshTitleAndMenus();
}

void CZORMWinApp::OnFileSave()
{
    if (CZORMWinDoc* doc = ZormFrame::Doc()) {
        RevertScope scope;
        doc->DoFileSave();
    }
    m_frame->RefreshTitleAndMenus();
}

void CZORMWinApp::OnFileSaveAs()
{
    if (CZORMWinDoc* doc = ZormFrame::Doc()) {
        RevertScope scope;
        doc->DoSaveAs();
    }
    m_frame->RefreshTitleAndMenus();
}

void EndZormAtRequest()
{
    const CZORMWinApp* app = CZORMWinApp::Instance();
    // A missing application and a missing frame take the same branch: there is no frame to close,
    // so only the open message boxes are ended.
    if (CMainFrame* frame = app ? app->MainFrame() : nullptr)
        frame->EndAtRequest();
    else
        CloseAllMessageBoxes();
}

// False as well while there is no application or no frame yet.
bool IsZormClosingByItself()
{
    const CZORMWinApp* app = CZORMWinApp::Instance();
    const CMainFrame* frame = app ? app->MainFrame() : nullptr;
    return frame && frame->IsClosed();
}
