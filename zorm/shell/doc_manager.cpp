#include "zorm/shell/doc_manager.h"

#include "support/message_box_codes.h"
#include "support/syserrx.h"
#include "support/widgets/shellservices.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/file_dialog_ex.h"

#include <filesystem>
#include <new>
#include <system_error>

namespace {

// The folder of the database last chosen or opened in this run; empty until then.
std::string& LastDatabaseFolder()
{
    static std::string folder;
    return folder;
}

void RememberDatabaseFolder(const std::string& path)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        LastDatabaseFolder() = parent.string();
}

}  // namespace

MSDITemplate::~MSDITemplate() = default;

CZORMWinDoc* MSDITemplate::OpenDocumentFile(const std::optional<std::string>& path)
{
    FrameServices& frame = ZormFrame::Services();
    m_lastReadFailed = false;
    if (m_pOnlyDoc) {
        if (!m_pOnlyDoc->SaveModified())
            return nullptr;
    } else {
        try {
            m_pOnlyDoc = std::make_unique<CZORMWinDoc>();
        } catch (const std::bad_alloc& e) {
            SYSERR_PRINT(4, "No document could be made for %s: %s", path ? path->c_str() : "a new database", e.what());
            frame.ShowMessageBoxFromId(kFailedToCreateDocId, MB_OK, IDCANCEL);
            return nullptr;
        }
    }
    CZORMWinDoc& doc = *m_pOnlyDoc;
    if (!path) {
        SetDefaultTitle(doc);
        return doc.OnNewDocument() ? &doc : nullptr;
    }
    const bool wasModified = doc.IsModified();
    doc.SetModifiedFlag(false);
    // The document takes the path once the file has been read: a file that cannot be read
    // leaves the database that was open, under its own name.
    if (!doc.OnOpenDocument(*path)) {
        m_lastReadFailed = true;
        if (doc.IsModified()) {
            SetDefaultTitle(doc);
            doc.OnNewDocument();
        } else {
            doc.SetModifiedFlag(wasModified);
        }
        return nullptr;
    }
    return &doc;
}

void MSDITemplate::SetDefaultTitle(CZORMWinDoc& doc) const
{
    doc.SetTitle(kDocumentName);
}

CZORMWinDoc* CDocManagerEx::OpenDocumentFile(const std::string& path)
{
    FrameServices& frame = ZormFrame::Services();
    std::string name = path;
    if (!name.empty() && name.front() == '"') {
        name.erase(0, 1);
        if (const std::size_t quote = name.rfind('"'); quote != std::string::npos)
            name.erase(quote);
    }
    std::error_code error;
    const std::filesystem::path full = name.empty() ? std::filesystem::path() : std::filesystem::absolute(name, error);
    if (name.empty() || error) {
        SYSERR_PRINT(3, "The file name [%s] names no file: %s", path.c_str(),
                     name.empty() ? "it is empty" : error.message().c_str());
        frame.ShowMessageBox(ZormString(kInvalidFileNameId), MB_OK, IDCANCEL);
        return nullptr;
    }
    const std::string fullPath = full.lexically_normal().string();

    if (CZORMWinDoc* doc = m_template.GetDocument(); doc && doc->GetPathName() == fullPath && doc->IsModified()) {
        if (frame.ShowMessageBoxFromId(kReopenOpenDatabaseId, MB_YESNO | MB_ICONQUESTION, IDCANCEL) != IDYES) {
            frame.ActivateFirstView();
            return doc;
        }
        doc->SetModifiedFlag(false);
        // A file that cannot be read again leaves the changes in place, still unsaved.
        CZORMWinDoc* reopened = m_template.OpenDocumentFile(fullPath);
        if (!reopened)
            doc->SetModifiedFlag(true);
        return reopened;
    }
    CZORMWinDoc* opened = m_template.OpenDocumentFile(fullPath);
    if (opened)
        RememberDatabaseFolder(fullPath);
    return opened;
}

std::string CDocManagerEx::StartFolder()
{
    return LastDatabaseFolder().empty() ? GetDataFolder(kConfigFolder) : LastDatabaseFolder();
}

void CDocManagerEx::ForgetLastFolder()
{
    LastDatabaseFolder().clear();
}

bool CDocManagerEx::DoPromptFileName(std::string& fileName, unsigned titleId, bool open)
{
    const std::string title = ZormString(titleId);
    if (title.empty()) {
        SYSERR_PRINT_VALUE(4, titleId, "DoPromptFileName: no title string");
        return false;
    }
    ShellServices* shell = GetShellServices();
    CFileDialogEx dialog(open, shell ? shell->MainWindow() : nullptr);
    dialog.SetTitle(title);
    // The filter's name carries its pattern, as the dialog reads it.
    dialog.SetFilters({MSDITemplate::kFilterName});
    // A name typed without an extension takes the filter's.
    dialog.setDefaultSuffix(QString::fromLatin1(MSDITemplate::kFilterExtension + 1));
    // The dialog starts where the user last took a database from in this run, else in the
    // Config folder; a proposal that carries its own folder starts there.
    dialog.setDirectory(QString::fromStdString(StartFolder()));
    if (!fileName.empty())
        dialog.SetFileName(fileName);
    if (dialog.DoModal() != IDOK)
        return false;
    const std::string chosen = dialog.GetPathName();
    if (chosen.empty())
        return false;
    fileName = chosen;
    RememberDatabaseFolder(chosen);
    return true;
}
