// The page's HTML file: opening it (with the dialog's questions about an existing report),
// the pages and the table-of-contents pages, and the closing text.
#include "zorm/hwres/report/document_page.h"

#include "zorm/hwres/report/box_characters.h"
#include "zorm/hwres/report/report_dialog_link.h"

#include <cstdio>
#include <filesystem>

#include <unistd.h>

namespace {

constexpr int kAnswerYes = 6;
constexpr std::string_view kPageBreak = "<P style=\"page-break-before: always\">\n";
// The rows a table-of-contents page writes with its links; the header and footer rows around
// them keep their box characters but the rule.
constexpr int kFirstBodyRow = 3;
constexpr int kLastBodyRow = 56;

bool IsBlank(const unsigned char* cell)
{
    return !cell || *cell == ' ';
}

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

DocumentPage::~DocumentPage()
{
    CloseFile();
}

void DocumentPage::CloseFile()
{
    if (!m_file)
        return;
    Write(kTail);
    std::fclose(m_file);
    m_file = nullptr;
}

bool DocumentPage::OpenFile(ReportDialogLink* dialog, const std::string& path)
{
    CloseFile();
    std::error_code error;
    if (std::filesystem::exists(path, error) || std::filesystem::is_symlink(path, error)) {
        if (dialog)
            dialog->ShowDialog(false);
        const int answer = dialog ? dialog->SendPathMessage(WM_APP_REPORT_OVERWRITE, path) : 0;
        if (answer != kAnswerYes)
            return false;
        if (std::remove(path.c_str()) != 0) {
            if (dialog)
                dialog->SendPathMessage(WM_APP_REPORT_DELETE_FAILED, path);
            return false;
        }
    }
    if (dialog)
        dialog->ShowDialog(true);
    // Read as well as written: the contents pages may have to be written anew before the rest.
    m_file = std::fopen(path.c_str(), "w+b");
    if (!m_file)
        return false;
    std::fseek(m_file, 0, SEEK_SET);
    Write(kHead);
    return true;
}

bool DocumentPage::Write(std::string_view text)
{
    // The file is written as text: a line feed goes to the disk as CR LF.
    bool written = true;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t feed = text.find('\n', start);
        const std::string_view run = text.substr(start, feed == std::string_view::npos ? feed : feed - start);
        if (!run.empty() && std::fwrite(run.data(), 1, run.size(), m_file) != run.size())
            written = false;
        if (feed == std::string_view::npos)
            break;
        if (std::fwrite("\r\n", 1, 2, m_file) != 2)
            written = false;
        start = feed + 1;
    }
    return written;
}

bool DocumentPage::WriteAnchor()
{
    char anchor[40];
    std::snprintf(anchor, sizeof anchor, "<a name=\"%.3d\"></a>", m_nPageNumber);
    return Write("<tt>") && Write(anchor);
}

bool DocumentPage::WriteRow(int row, BoxConversion conversion, const TocLink* link, bool& error)
{
    for (int column = 0; column < kColumns && !error; ++column) {
        const unsigned char character = *GetCell(column, row);
        std::string_view text;
        char linkText[48];
        char plain = static_cast<char>(character);
        if (link && column == 73) {
            std::snprintf(linkText, sizeof linkText, "<a href=\"#%.3d\">%.3d</a>", link->page, link->page);
            text = linkText;
            column += 2;
        } else if (character == ' ') {
            const bool kept = column != 0 && column != kLastColumn && !IsBlank(GetCell(column - 1, row)) &&
                              !IsBlank(GetCell(column + 1, row));
            text = kept ? std::string_view(" ") : std::string_view("&nbsp;");
        } else if (IsTextCell(column, row)) {
            text = EscapedText(*GetCell(column, row));
        } else if (conversion == BoxConversion::All || character == report_boxes::kHorizontal) {
            text = report_boxes::HtmlOf(character);
        }
        if (text.empty())
            text = std::string_view(&plain, 1);
        if (!Write(text))
            error = true;
    }
    return Write("<br>\n");
}

bool DocumentPage::WritePage()
{
    if (!m_file)
        return false;
    bool error = !Write(kPageBreak);
    WriteAnchor();
    for (int row = 0; row < kRows && !error; ++row)
        WriteRow(row, BoxConversion::All, nullptr, error);
    Write("</tt>");
    // What the buffer still holds must reach the file too.
    if (std::fflush(m_file) != 0)
        error = true;
    return !error;
}

bool DocumentPage::WriteTocPage(const std::vector<TocLink>& links, bool head, bool pageBreak, bool seekToEnd)
{
    if (!m_file)
        return false;
    bool error = false;
    if (head) {
        error |= std::fseek(m_file, 0, SEEK_SET) != 0;
        error |= !Write(kHead);
    }
    if (pageBreak)
        error |= !Write(kPageBreak);
    error |= !WriteAnchor();
    std::size_t next = 0;
    for (int row = 0; row < kRows; ++row) {
        const bool body = row >= kFirstBodyRow && row <= kLastBodyRow;
        const TocLink* link = nullptr;
        if (body && next < links.size() && links[next].row == row)
            link = &links[next++];
        bool rowError = false;
        error |= !WriteRow(row, body ? BoxConversion::All : BoxConversion::HorizontalOnly, link, rowError);
        error |= rowError;
    }
    error |= !Write("</tt>");
    if (seekToEnd)
        error |= std::fseek(m_file, 0, SEEK_END) != 0;
    error |= std::fflush(m_file) != 0;
    return !error;
}

long DocumentPage::Position() const
{
    return m_file ? std::ftell(m_file) : -1;
}

bool DocumentPage::BeginTocRewrite(long contentsEnd)
{
    m_keptTail.clear();
    if (!m_file || contentsEnd < 0 || std::fflush(m_file) != 0 || std::fseek(m_file, 0, SEEK_END) != 0)
        return false;
    const long end = std::ftell(m_file);
    if (end < contentsEnd || std::fseek(m_file, contentsEnd, SEEK_SET) != 0)
        return false;
    m_keptTail.resize(static_cast<std::size_t>(end - contentsEnd));
    if (!m_keptTail.empty() && std::fread(m_keptTail.data(), 1, m_keptTail.size(), m_file) != m_keptTail.size()) {
        m_keptTail.clear();
        return false;
    }
    return std::fseek(m_file, 0, SEEK_SET) == 0;
}

bool DocumentPage::EndTocRewrite()
{
    if (!m_file)
        return false;
    // The kept bytes are the file's own: written as they are, without a second CR.
    bool written = m_keptTail.empty() || std::fwrite(m_keptTail.data(), 1, m_keptTail.size(), m_file) == m_keptTail.size();
    m_keptTail.clear();
    written = std::fflush(m_file) == 0 && written;
    const long end = std::ftell(m_file);
    written = end >= 0 && ::ftruncate(::fileno(m_file), end) == 0 && written;
    return std::fseek(m_file, 0, SEEK_END) == 0 && written;
}
