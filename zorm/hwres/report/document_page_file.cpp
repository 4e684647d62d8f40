// The page's HTML file: opening it (with the dialog's questions about an existing report),
// the pages and the table-of-contents pages, and the closing text that puts it in the report's
// place.
#include "zorm/hwres/report/document_page.h"

#include "support/appendfile.h"
#include "support/atomicfile.h"
#include "support/syserrx.h"
#include "zorm/hwres/report/box_characters.h"
#include "zorm/hwres/report/report_dialog_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kAnswerYes = 6;
constexpr std::string_view kPageBreak = "<P style=\"page-break-before: always\">\n";
// The rows a table-of-contents page writes with its links; the header and footer rows around
// them keep their box characters but the rule.
constexpr int kFirstBodyRow = 3;
constexpr int kLastBodyRow = 56;
// A page as the browser gets it is about this long: 59 rows of 77 cells, most of them a blank.
constexpr std::size_t kPageBytes = 59 * 77 * 6 + 200;

// A text's character as the page shows it: the characters that are markup in HTML as their
// references, every other one as it stands.
std::string_view EscapedText(const unsigned char& character)
{
    switch (character) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    default: return {reinterpret_cast<const char*>(&character), 1};
    }
}

}  // namespace

DocumentPage::DocumentPage() : m_calls(&SystemFileCalls())
{
    Clear();
    m_out.reserve(kPageBytes);
}

DocumentPage::~DocumentPage()
{
    DiscardFile();
}

bool DocumentPage::IsOpen() const
{
    return m_file != nullptr;
}

const std::string& DocumentPage::WritingPath() const
{
    static const std::string none;
    return m_file ? m_file->TemporaryPath() : none;
}

void DocumentPage::DiscardFile()
{
    m_file.reset();
    m_keptFile.reset();
}

bool DocumentPage::OpenFile(ReportDialogLink* dialog, const std::string& path)
{
    DiscardFile();
    m_createFailed = false;
    m_failure.clear();
    struct stat status {};
    const bool exists = ::lstat(path.c_str(), &status) == 0;
    if (exists) {
        if (dialog)
            dialog->ShowDialog(false);
        const int answer = dialog ? dialog->SendPathMessage(WM_APP_REPORT_OVERWRITE, path) : 0;
        if (answer != kAnswerYes)
            return false;
    }
    // A report that could not be deleted (a folder in its place, a read-only file) is not
    // replaced either.
    auto file = std::make_unique<AtomicReplacement>(path, AtomicReplacement::ReadOnlyTarget::refuse);
    const int createError = file->IsReady() ? 0 : errno;
    if (exists && (!(S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)) || !file->IsReady())) {
        // The box names the file only: the cause goes to the error log.
        const int cause = S_ISDIR(status.st_mode) ? EISDIR : createError;
        SYSERR_PRINT_WIN32(3, static_cast<std::uint32_t>(cause), "Could not delete the file %s: %s", path.c_str(),
                           cause != 0 ? system_error_text(cause).c_str() : "it is not a plain file");
        if (dialog)
            dialog->SendPathMessage(WM_APP_REPORT_DELETE_FAILED, path);
        return false;
    }
    if (dialog)
        dialog->ShowDialog(true);
    if (!file->IsReady()) {
        NoteFailure(createError);
        m_createFailed = true;
        return false;
    }
    m_file = std::move(file);
    m_path = path;
    m_position = 0;
    m_end = 0;
    m_failed = false;
    m_out.clear();
    Put(kHead);
    WriteAtPosition(m_out);  // a failure here leaves the report unfinished, which CloseFile tells
    return true;
}

bool DocumentPage::CloseFile()
{
    if (!m_file)
        return false;
    m_out.clear();
    Put(kTail);
    m_position = m_end;
    bool closed = WriteAtPosition(m_out) && !m_failed;
    if (closed && !m_file->Commit()) {
        NoteFailure(errno);
        closed = false;
    }
    if (!closed)
        SYSERR_PRINT(4, "The report [%s] is not complete; the file in its place stays as it was",
                     m_file->TemporaryPath().c_str());
    DiscardFile();
    return closed;
}

bool DocumentPage::Failed(const char* call)
{
    const int error = errno;
    if (!m_failed) {
        NoteFailure(error);
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(error), "The report [%s] could not be written (%s)",
                           m_file ? m_file->TemporaryPath().c_str() : "", call);
    }
    m_failed = true;
    return false;
}

void DocumentPage::NoteFailure(int error)
{
    if (m_failure.empty() && error != 0)
        m_failure = std::strerror(error);
}

bool DocumentPage::WriteAtPosition(std::string_view bytes)
{
    if (!m_file || m_failed)
        return false;
    const int fd = m_file->Descriptor();
    while (!bytes.empty()) {
        const ssize_t n = m_calls->WriteAt(fd, bytes.data(), bytes.size(), m_position);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return Failed("write");
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        m_position += n;
    }
    m_end = std::max(m_end, m_position);
    return true;
}

void DocumentPage::Put(std::string_view text)
{
    // The file is written as text: a line feed goes to the disk as CR LF.
    for (std::size_t feed = text.find('\n'); feed != std::string_view::npos; feed = text.find('\n')) {
        m_out.append(text.substr(0, feed)).append("\r\n");
        text.remove_prefix(feed + 1);
    }
    m_out.append(text);
}

void DocumentPage::PutAnchor()
{
    char anchor[40];
    std::snprintf(anchor, sizeof anchor, "<a name=\"%.3d\"></a>", m_nPageNumber);
    Put("<tt>");
    Put(anchor);
}

void DocumentPage::PutRow(int row, BoxConversion conversion, const TocLink* link)
{
    const unsigned char* cells = m_rows[static_cast<std::size_t>(row)].Cell(0);
    for (int column = 0; column < kColumns; ++column) {
        const unsigned char character = cells[column];
        if (link && column == 73) {
            char linkText[48];
            std::snprintf(linkText, sizeof linkText, "<a href=\"#%.3d\">%.3d</a>", link->page, link->page);
            Put(linkText);
            column += 2;
        } else if (character == ' ') {
            const bool kept =
                column != 0 && column != kLastColumn && cells[column - 1] != ' ' && cells[column + 1] != ' ';
            m_out.append(kept ? std::string_view(" ") : std::string_view("&nbsp;"));
        } else if (m_rows[static_cast<std::size_t>(row)].IsText(column)) {
            m_out.append(EscapedText(character));
        } else if (const std::string_view html = report_boxes::HtmlOf(character);
                   !html.empty() && (conversion == BoxConversion::All || character == report_boxes::kHorizontal)) {
            m_out.append(html);
        } else if (character == '\n') {
            m_out.append("\r\n");
        } else {
            m_out.push_back(static_cast<char>(character));
        }
    }
    m_out.append("<br>\r\n");
}

bool DocumentPage::WritePage()
{
    if (!m_file)
        return false;
    m_out.clear();
    Put(kPageBreak);
    PutAnchor();
    for (int row = 0; row < kRows; ++row)
        PutRow(row, BoxConversion::All, nullptr);
    Put("</tt>");
    return WriteAtPosition(m_out);
}

bool DocumentPage::WriteTocPage(const std::vector<TocLink>& links, bool head, bool pageBreak, bool seekToEnd)
{
    if (!m_file)
        return false;
    m_out.clear();
    if (head) {
        m_position = 0;
        Put(kHead);
    }
    if (pageBreak)
        Put(kPageBreak);
    PutAnchor();
    std::size_t next = 0;
    for (int row = 0; row < kRows; ++row) {
        const bool body = row >= kFirstBodyRow && row <= kLastBodyRow;
        const TocLink* link = nullptr;
        if (body && next < links.size() && links[next].row == row)
            link = &links[next++];
        PutRow(row, body ? BoxConversion::All : BoxConversion::HorizontalOnly, link);
    }
    Put("</tt>");
    const bool written = WriteAtPosition(m_out);
    if (seekToEnd)
        m_position = m_end;
    return written;
}

long DocumentPage::Position() const
{
    return m_file ? static_cast<long>(m_position) : -1;
}

bool DocumentPage::BeginTocRewrite(long contentsEnd)
{
    m_keptFile.reset();
    if (!m_file || m_failed || contentsEnd < 0 || contentsEnd > m_end)
        return false;
    auto next = std::make_unique<AtomicReplacement>(m_path, AtomicReplacement::ReadOnlyTarget::refuse);
    if (!next->IsReady())
        return Failed("create");
    m_keptFile = std::move(m_file);
    m_keptFrom = contentsEnd;
    m_keptLength = m_end - contentsEnd;
    m_file = std::move(next);
    m_position = 0;
    m_end = 0;
    return true;
}

bool DocumentPage::EndTocRewrite()
{
    if (!m_file || !m_keptFile || m_failed)
        return false;
    // The kept bytes are the file's own: copied as they are, without a second CR.
    std::int64_t copied = 0;
    while (copied < m_keptLength) {
        const ssize_t n =
            m_calls->CopyRange(m_keptFile->Descriptor(), m_keptFrom + copied, m_file->Descriptor(), m_position + copied,
                               static_cast<std::size_t>(m_keptLength - copied));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return Failed("copy");
        }
        copied += n;
    }
    m_keptFile.reset();
    m_position += copied;
    m_end = m_position;
    return true;
}
