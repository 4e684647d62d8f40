// The program edits one configuration database at a time. The document template holds that one
// document (made at the first new or open, kept until the program ends) and opens files into
// it; the document manager prompts for file names with the database file dialog and treats the
// opening of the database that is already open apart. User-interface thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

class CZORMWinDoc;

class MSDITemplate {
public:
    // The template's document strings.
    static constexpr const char* kDocumentName = "ZORM";
    static constexpr const char* kFilterName = "ZORM Database Files (*.db)";
    static constexpr const char* kFilterExtension = ".db";

    MSDITemplate() = default;
    ~MSDITemplate();
    MSDITemplate(const MSDITemplate&) = delete;
    MSDITemplate& operator=(const MSDITemplate&) = delete;

    CZORMWinDoc* GetDocument() const { return m_pOnlyDoc.get(); }

    // A new database (no path) or the file at `path` in the one document, made when there is
    // none; an existing document is reused once its changes are saved or given up. Null when the
    // user kept the changes or the database could not be made or read.
    CZORMWinDoc* OpenDocumentFile(const std::optional<std::string>& path);
    // Whether the last OpenDocumentFile failed on reading its file (not on the changes kept).
    bool LastReadFailed() const { return m_lastReadFailed; }
    // The title of a document that has no file yet.
    void SetDefaultTitle(CZORMWinDoc& doc) const;

private:
    std::unique_ptr<CZORMWinDoc> m_pOnlyDoc;
    bool m_lastReadFailed = false;
};

class CDocManagerEx {
public:
    explicit CDocManagerEx(MSDITemplate& docTemplate) : m_template(docTemplate) {}

    // Opens the file at `path` (a quoted path loses its quotes) through the template. Opening the
    // database that is open while it holds changes asks first: No brings its window to the front
    // and keeps the document as it is; Yes reads it again from its file. Null when nothing opened.
    CZORMWinDoc* OpenDocumentFile(const std::string& path);

    // The database file dialog for opening (`open`) or saving, titled by string `titleId`,
    // starting at `fileName`: true, with the chosen path in `fileName`, when it ended with OK. A
    // save dialog also sets the format the next save writes.
    static bool DoPromptFileName(std::string& fileName, unsigned titleId, bool open);
    // Where the database file dialog starts: the folder of the database last chosen in it or
    // opened in this run, else the Config folder.
    static std::string StartFolder();
    // Forgets the folder last used (for tests).
    static void ForgetLastFolder();

private:
    MSDITemplate& m_template;
};
