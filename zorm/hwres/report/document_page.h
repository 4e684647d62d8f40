// One page of the configuration manual as a line printer form: 59 rows of 77 columns of 8-bit
// characters (Windows-1252 text, with the box-drawing characters of code page 437 for lines and
// boxes), and the HTML file the pages are written to one after another. Lines and boxes that
// meet get the junction character that keeps the drawing connected. In the file every box
// character becomes its HTML character reference and a blank that a browser would collapse
// becomes "&nbsp;"; every line feed reaches the disk as carriage return and line feed. Texts
// (names from the database among them) stay texts: a character that is markup in HTML is written
// as its character reference, a control character takes its cell as a blank, and a letter whose
// code a box character shares is never drawn as a line.
//
// The file is written beside the report under a temporary name and takes the report's place only
// when it is closed complete, so an existing report stays whole until then, whatever happens to
// the program or the disk meanwhile. Each page is built in memory and written with one call.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AtomicReplacement;
class FileCalls;
class ReportDialogLink;

// One row of the page; columns 0 to 76 are used.
class CharacterRow {
public:
    static constexpr int kColumns = 77;

    CharacterRow() { Clear(); }
    virtual ~CharacterRow() = default;

    // The used columns become blanks.
    void Clear();
    unsigned char* Cell(int column) { return &m_chars[static_cast<std::size_t>(column)]; }
    const unsigned char* Cell(int column) const { return &m_chars[static_cast<std::size_t>(column)]; }
    // Whether the cell holds a character of a text rather than of a line or a box.
    bool IsText(int column) const { return m_text[static_cast<std::size_t>(column)]; }
    void SetText(int column, bool text) { m_text[static_cast<std::size_t>(column)] = text; }

private:
    std::array<unsigned char, 80> m_chars{};
    std::array<bool, 80> m_text{};
};

// A link of a table-of-contents page: the row whose columns 73 to 75 hold the page number's
// placeholder, and the page it leads to.
struct TocLink {
    int row = 0;
    int page = 0;
};

class DocumentPage {
public:
    static constexpr int kRows = 59;
    static constexpr int kColumns = CharacterRow::kColumns;
    static constexpr int kLastRow = kRows - 1;
    static constexpr int kLastColumn = kColumns - 1;
    // The head of the file, written when it is opened and again before the table of contents
    // is written over its first writing.
    static constexpr std::string_view kHead =
        "<html>\n<head>\n  <title>ZORM Configuration Manual</title>\n  <meta http-equiv=\"content-type\"\n"
        " content=\"text/html; charset=ISO-8859-1\">\n</head>\n  <body>\n";
    static constexpr std::string_view kTail = "</body>\n</html>";

    DocumentPage();
    // A file still open is dropped: the report it was to replace stays as it was.
    virtual ~DocumentPage();
    DocumentPage(const DocumentPage&) = delete;
    DocumentPage& operator=(const DocumentPage&) = delete;

    // Starts the report file for `path` and writes its head. An existing report is replaced only
    // when the dialog allows it (the dialog is hidden while it asks); one that cannot be replaced
    // (no file, or read-only) is told to the dialog as a report that cannot be deleted. A refusal,
    // or a file that cannot be replaced or made, answers false and leaves the file closed.
    // Without a dialog the answer to the question is No.
    bool OpenFile(ReportDialogLink* dialog, const std::string& path);
    bool IsOpen() const;
    // Whether the last OpenFile failed because the file could not be made (rather than by the
    // dialog's answer or a report that cannot be replaced).
    bool CreateFailed() const { return m_createFailed; }
    // Why the file could not be made or written (the system's text of the error, "No space left
    // on device"); empty when nothing failed or the cause is not known.
    const std::string& FailureReason() const { return m_failure; }
    // Ends the file with the closing text and puts it in the report's place: false, the old report
    // kept, when a write since OpenFile failed or the replacement does (logged). Closed after.
    bool CloseFile();
    // Drops the file: the old report stays.
    void DiscardFile();
    // The file the pages go to while the page is open, under its temporary name (empty when
    // closed).
    const std::string& WritingPath() const;
    // The calls that change the file (the system's unless a test gives others).
    void SetFileCalls(FileCalls& calls) { m_calls = &calls; }

    // Every cell of the page becomes a blank.
    void Clear();
    // Copies the text (up to a zero character, at most 79 characters examined) into the row
    // from the column on; what falls beyond column 76 is dropped, and a cell outside the page
    // writes nothing.
    void PutText(int column, int row, std::string_view text);
    // The decimal value in a field of `width` characters, right-aligned (leading blanks) or
    // left-aligned (trailing blanks).
    void PutNumber(int width, int column, int row, int value, bool leftAligned);
    // A horizontal (y1 = y2) or vertical (x1 = x2) line, both ends included.
    void DrawLine(int x1, int y1, int x2, int y2);
    // A rectangle whose corners are the four cells given.
    void DrawBox(int bottom, int top, int left, int right);
    // Row 0: "System: ", the system name at column 8 and the title ending in column 75; row 2 a
    // rule.
    void SetHeader(std::string_view systemName, std::string_view title);
    // Row 58: "Page " and the number (at most 4 digits) at column 66; row 57 a rule. The number
    // also names the page's anchor.
    void SetFooter(int pageNumber);
    int PageNumber() const { return m_nPageNumber; }

    // Appends the page to the file; false when the file is not open or a write failed (nothing
    // more is written to it then).
    bool WritePage();
    // Writes a table-of-contents page: the head first when `head` (at the start of the file),
    // a page break before it when `pageBreak`, and the file positioned at its end afterwards
    // when `seekToEnd`. In each link's row, taken in order, columns 73 to 75 become a link to
    // the entry's page. Written twice at the same place, it covers the same bytes.
    bool WriteTocPage(const std::vector<TocLink>& links, bool head, bool pageBreak, bool seekToEnd);
    // The position in the file where the next write goes; -1 when the file is not open.
    long Position() const;
    // For contents pages that, written again, take more bytes than at first (a page number of
    // four digits): keeps what the file holds from `contentsEnd` on and positions at the start
    // of a new temporary file, so the contents are written anew (head flag set, seek-to-end flag
    // clear); EndTocRewrite then copies the kept bytes after them (within the system, the pages
    // never passing through the program) and positions at the end. False when the new file cannot
    // be made or the kept bytes cannot be copied.
    bool BeginTocRewrite(long contentsEnd);
    bool EndTocRewrite();

    // The cell, or null outside the page.
    unsigned char* GetCell(int column, int row);
    const unsigned char* GetCell(int column, int row) const;
    // Whether the cell holds a character that a text put there.
    bool IsTextCell(int column, int row) const;

private:
    enum class BoxConversion { All, HorizontalOnly };

    void AddArms(int column, int row, unsigned arms);
    // A vertical stroke in column `fixed` or a horizontal one in row `fixed`, from `first` to
    // `last`.
    void DrawStroke(bool vertical, int fixed, int first, int last);
    // Adds the text to the page being built, every line feed as CR LF.
    void Put(std::string_view text);
    void PutRow(int row, BoxConversion conversion, const TocLink* link);
    void PutAnchor();
    // Writes the bytes at the write position in one call and moves it past them; false when the
    // file is not open, or a write failed now or before (logged once).
    bool WriteAtPosition(std::string_view bytes);
    bool Failed(const char* call);
    // Keeps the first cause of a failure, from the error number the failing call left.
    void NoteFailure(int error);

    std::array<CharacterRow, kRows> m_rows;
    int m_nPageNumber = 0;
    std::string m_path;  // the report's
    std::unique_ptr<AtomicReplacement> m_file;
    // While the contents are written anew: the file that holds the pages after them, and where.
    std::unique_ptr<AtomicReplacement> m_keptFile;
    std::int64_t m_keptFrom = 0;
    std::int64_t m_keptLength = 0;
    FileCalls* m_calls;
    std::int64_t m_position = 0;  // where the next write goes
    std::int64_t m_end = 0;       // the file's length
    bool m_failed = false;
    bool m_createFailed = false;
    std::string m_failure;
    std::string m_out;  // the page being built
};
