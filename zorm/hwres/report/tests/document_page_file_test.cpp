// The page's HTML file: its head and closing text, the questions about an existing report,
// pages and table-of-contents pages as the browser gets them, and a written page read back as
// the canvas it came from.
#include "zorm/hwres/report/configuration_manual.h"
#include "zorm/hwres/report/document_page.h"
#include "zorm/hwres/report/testing/report_page_text.h"
#include "zorm/hwres/report/testing/scripted_report_dialog.h"

#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace document_page_file_test {

namespace {

namespace fs = std::filesystem;
using test_util::read_file;

// These are the values of IDYES and IDNO, the answers of a Windows message box.
constexpr int kYes = 6;
constexpr int kNo = 7;
// The head as it stands in the file, with a carriage return before each line feed. Its seven line
// ends account for the 157 bytes here against the 150 of DocumentPage::kHead.
const std::string kHeadOnDisk =
    "<html>\r\n<head>\r\n  <title>ZORM Configuration Manual</title>\r\n  <meta http-equiv=\"content-type\"\r\n"
    " content=\"text/html; charset=ISO-8859-1\">\r\n</head>\r\n  <body>\r\n";

std::string Nbsp(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "&nbsp;";
    return text;
}

// The page's rows as its cells hold them.
std::vector<std::string> CanvasOf(const DocumentPage& page)
{
    // Reads the cells directly, without the HTML, so that a page read back from its file has
    // something independent to be compared with. GetCell takes the column first, then the row.
    std::vector<std::string> canvas;
    for (int row = 0; row < DocumentPage::kRows; ++row) {
        std::string line;
        for (int column = 0; column < DocumentPage::kColumns; ++column)
            line += static_cast<char>(*page.GetCell(column, row));
        canvas.push_back(line);
    }
    return canvas;
}

// The bytes of one written row: 77 cells, "&nbsp;" for each blank.
std::string BlankRow()
{
    // Every blank of an empty row is written as a reference, so the row takes 77 * 6 + 6 = 468
    // bytes.
    return Nbsp(77) + "<br>\r\n";
}

class DocumentPageFile : public ::testing::Test {
protected:
    test_util::ScratchFolder scratch{"report-page"};
    std::string path = scratch / "ZORMConfig.html";
};

// A report closed without any page holds just the head and the tail, which shows that neither
// depends on a page being written.
TEST_F(DocumentPageFile, OpensWithTheHeadAndClosesWithTheTail)
{
    EXPECT_EQ(DocumentPage::kHead.size(), 150u);
    {
        ScriptedReportDialog dialog;
        DocumentPage page;
        ASSERT_TRUE(page.OpenFile(&dialog, path));
        EXPECT_TRUE(dialog.SentMessages().empty()) << "nothing to ask about a new report";
        // With no question to ask, the dialog is never hidden and is shown just once.
        EXPECT_EQ(dialog.ShowCalls(), std::vector<bool>{true});
        EXPECT_TRUE(page.IsOpen());
        EXPECT_TRUE(page.CloseFile());
        EXPECT_FALSE(page.IsOpen());
    }
    const std::string file = read_file(path);
    EXPECT_EQ(kHeadOnDisk.size(), 157u);
    EXPECT_EQ(file, kHeadOnDisk + "</body>\r\n</html>");
}

TEST_F(DocumentPageFile, AnExistingReportIsReplacedOnlyWhenTheDialogAllowsIt)
{
    test_util::write_file(path, "previous report");
    // The page is destroyed before the file is read, so the check covers what its destructor does
    // after a refusal as well as the refusal itself.
    const auto refused = [this](ScriptedReportDialog* dialog) {
        {
            DocumentPage page;
            EXPECT_FALSE(page.OpenFile(dialog, path));
            EXPECT_FALSE(page.IsOpen());
            EXPECT_FALSE(page.WritePage());
        }
        EXPECT_EQ(read_file(path), "previous report") << "a refusal leaves the report alone";
    };
    ScriptedReportDialog no(kNo);
    refused(&no);
    // The question carries the report's path, so the dialog can name the file it asks about.
    const std::vector<ScriptedReportDialog::Sent> asked{{WM_APP_REPORT_OVERWRITE, path}};
    EXPECT_EQ(no.SentMessages(), asked);
    EXPECT_EQ(no.ShowCalls(), std::vector<bool>{false}) << "hidden while asked, and it stays hidden";
    // Without a dialog nobody says Yes.
    refused(nullptr);

    ScriptedReportDialog yes(kYes);
    {
        DocumentPage page;
        EXPECT_TRUE(page.OpenFile(&yes, path));
        EXPECT_TRUE(page.WritePage());
        // Pages go to a separate file, the one WritingPath() names, and only CloseFile puts that
        // file in the place of the old report.
        EXPECT_EQ(read_file(path), "previous report") << "the old report stays whole until the new one is complete";
        EXPECT_TRUE(page.CloseFile());
    }
    // The dialog is hidden for the question and shown again once the answer is Yes.
    EXPECT_EQ(yes.ShowCalls(), (std::vector<bool>{false, true}));
    EXPECT_EQ(read_file(path).substr(0, kHeadOnDisk.size()), kHeadOnDisk);

    // A page dropped before it is closed (a chapter that failed, the program's end) leaves the
    // old report, and no file of its own.
    {
        // The existing report is now the one closed above, and the same dialog says Yes again, so
        // only the missing CloseFile keeps that report in place.
        DocumentPage page;
        EXPECT_TRUE(page.OpenFile(&yes, path));
        EXPECT_TRUE(page.WritePage());
    }
    EXPECT_EQ(read_file(path).substr(0, kHeadOnDisk.size()), kHeadOnDisk);
    // The folder listing would show a working file that the destructor had not removed.
    EXPECT_EQ(test_util::folder_entries(scratch.path()), std::vector<std::string>{"ZORMConfig.html"});
}

TEST_F(DocumentPageFile, AReadOnlyReportIsNotReplaced)
{
    test_util::write_file(path, "previous report");
    // The new permissions replace the old ones, so no write permission is left for anyone.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
    ScriptedReportDialog yes(kYes);
    DocumentPage page;
    EXPECT_FALSE(page.OpenFile(&yes, path));
    // The order counts: the user is asked first, and only after a Yes is the report found to be
    // one that can't be replaced.
    const std::vector<ScriptedReportDialog::Sent> sent{{WM_APP_REPORT_OVERWRITE, path},
                                                       {WM_APP_REPORT_DELETE_FAILED, path}};
    EXPECT_EQ(yes.SentMessages(), sent);
    EXPECT_FALSE(page.CreateFailed()) << "told as a report that cannot be deleted";
    EXPECT_EQ(read_file(path), "previous report");
}

TEST_F(DocumentPageFile, AReportThatCannotBeDeletedIsReportedAndNotWritten)
{
    // A folder with something in it cannot be deleted as a file, whoever runs the test.
    fs::create_directories(fs::path(path) / "inside");
    ScriptedReportDialog dialog(kYes);
    DocumentPage page;
    EXPECT_FALSE(page.OpenFile(&dialog, path));
    const std::vector<ScriptedReportDialog::Sent> sent{{WM_APP_REPORT_OVERWRITE, path},
                                                       {WM_APP_REPORT_DELETE_FAILED, path}};
    EXPECT_EQ(dialog.SentMessages(), sent);
    EXPECT_FALSE(page.IsOpen());
    EXPECT_TRUE(fs::is_directory(fs::path(path) / "inside"));

    // A report that cannot be created leaves the page closed too.
    DocumentPage nowhere;
    // The folder "missing" does not exist, so creating the file fails. No report is there either,
    // so the null dialog is not needed for an answer.
    EXPECT_FALSE(nowhere.OpenFile(nullptr, scratch / "missing/ZORMConfig.html"));
    // This flag tells a failed creation from a failed deletion; for the read-only report above it
    // stays false.
    EXPECT_TRUE(nowhere.CreateFailed());
    // A page without an open file refuses the table of contents just as it refuses WritePage.
    EXPECT_FALSE(nowhere.WriteTocPage({}, true, false, false));
}

TEST_F(DocumentPageFile, APageIsWrittenRowByRowWithBlanksAndBoxesForTheBrowser)
{
    {
        DocumentPage page;
        ASSERT_TRUE(page.OpenFile(nullptr, path));
        page.SetFooter(12);
        page.PutText(0, 5, "X Y");
        page.PutText(10, 6, "A  B");
        // The arguments are the bottom row, the top row, the left column and the right column: the
        // box covers rows 7 to 9 and columns 0 to 2.
        page.DrawBox(9, 7, 0, 2);
        ASSERT_TRUE(page.WritePage());
        ASSERT_TRUE(page.CloseFile());
    }
    const std::string file = read_file(path);
    // The anchor's page number is padded to three digits, while the footer prints plain "Page 12".
    const std::string start = kHeadOnDisk + "<P style=\"page-break-before: always\">\r\n<tt><a name=\"012\"></a>";
    ASSERT_EQ(file.substr(0, start.size()), start);
    std::string rows = file.substr(start.size());
    ASSERT_TRUE(rows.ends_with("</tt></body>\r\n</html>"));

    std::vector<std::string> written;
    // Cuts off one row at a time. The separator is six characters long, hence the + 6, and what
    // remains at the end is the closing text.
    for (std::size_t end = rows.find("<br>\r\n"); end != std::string::npos; end = rows.find("<br>\r\n")) {
        written.push_back(rows.substr(0, end + 6));
        rows.erase(0, end + 6);
    }
    ASSERT_EQ(written.size(), 59u);
    EXPECT_EQ(written[0], BlankRow());
    // A lone blank between two characters stays a plain space, while blanks in a run or at the end
    // of a row become references. The text's three cells and 74 blanks make up the 77 of a row.
    EXPECT_EQ(written[5], "X Y" + Nbsp(74) + "<br>\r\n");
    EXPECT_EQ(written[6], Nbsp(10) + "A&nbsp;&nbsp;B" + Nbsp(63) + "<br>\r\n") << "two blanks side by side";
    EXPECT_EQ(written[7], "&#9484;&#9472;&#9488;" + Nbsp(74) + "<br>\r\n");
    EXPECT_EQ(written[8], "&#9474; &#9474;" + Nbsp(74) + "<br>\r\n") << "a blank between two strokes stays";
    EXPECT_EQ(written[9], "&#9492;&#9472;&#9496;" + Nbsp(74) + "<br>\r\n");
    std::string rule;
    for (int i = 0; i < 77; ++i)
        rule += "&#9472;";
    EXPECT_EQ(written[57], rule + "<br>\r\n");
    // The footer takes the last two rows, the rule on 57 and the page number on 58: 66 + 7 + 4
    // cells make 77.
    EXPECT_EQ(written[58], Nbsp(66) + "Page 12" + Nbsp(4) + "<br>\r\n");
}

TEST_F(DocumentPageFile, AWrittenPageReadsBackAsItsCanvas)
{
    DocumentPage page;
    ASSERT_TRUE(page.OpenFile(nullptr, path));
    page.SetHeader("HARBOR CONTROL          ", "CONSOLE DEFINITION");
    page.SetFooter(3);
    page.PutText(2, 4, "MODULE SUMMARY  \xC9t\xE9");
    page.DrawBox(20, 10, 2, 75);
    // DrawLine takes column and row of the start, then of the end. This line runs from the left
    // side of the box to the right, so its ends must become junctions rather than cover the sides.
    page.DrawLine(2, 14, 75, 14);
    page.DrawLine(40, 10, 40, 20);
    const std::vector<std::string> canvas = CanvasOf(page);
    ASSERT_TRUE(page.WritePage());
    // The page is still open, so its text has to be read from the working file. The 3 is the
    // number given to SetFooter, which also names the page's anchor.
    EXPECT_EQ(ReportPageLines(read_file(page.WritingPath()), 3), canvas);
    EXPECT_EQ(canvas[14].substr(2, 3), CanvasText("├──"));
    EXPECT_EQ(canvas[14].substr(39, 3), CanvasText("─┼─"));
    // A page number that isn't in the file gives no rows; readers that walk through the pages rely
    // on this to stop.
    EXPECT_TRUE(ReportPageLines(read_file(page.WritingPath()), 4).empty());
}

TEST_F(DocumentPageFile, TextsAreWrittenAsTextsWhateverTheyHold)
{
    // Names as a database may hold them: markup, a reference, quotes, a line feed with tags after
    // it, and letters whose codes the box characters share (0xC4 is also the rule, 0xB3 the
    // vertical stroke).
    const std::string bold = "R&D <b>NORTH</b>";
    // The reference is part of the name here and must come out as these six characters, not as a
    // blank.
    const std::string reference = "A&nbsp;B \"Q\" 'q'";
    const std::string broken = "East\n</tt></body>";
    // The literal is split before the d, because a hex escape takes in every hex digit that
    // follows and "\xFCd" would be read as one code.
    const std::string letters = "\xC4rzte \xB3 S\xFC" "d";
    // Declared outside the scope, since the comparison comes after the page has been closed and
    // destroyed.
    std::vector<std::string> canvas;
    {
        DocumentPage page;
        ASSERT_TRUE(page.OpenFile(nullptr, path));
        page.SetHeader(bold, "CONSOLE DEFINITION");
        page.SetFooter(4);
        page.PutText(3, 5, reference);
        page.PutText(3, 6, broken);
        page.PutText(3, 7, letters);
        page.PutText(3, 13, "Csl1  Ops 2' Cable");
        // A rule under the names and a stroke down through them join no letter.
        page.DrawLine(0, 9, DocumentPage::kLastColumn, 9);
        // The stroke covers column 3 from row 7 to row 12, so it passes through the first letter
        // on row 7 and the rule on row 9.
        page.DrawLine(3, 7, 3, 12);
        canvas = CanvasOf(page);
        ASSERT_TRUE(page.WritePage());
        ASSERT_TRUE(page.CloseFile());
    }
    const std::string file = read_file(path);
    const std::vector<std::string> lines = ReportPageLines(file, 4);
    ASSERT_EQ(lines.size(), 59u);
    EXPECT_EQ(lines, canvas);
    // "System: " takes 8 cells and the chapter title starts at column 58; with the name's 16
    // characters that leaves 34 blanks between them.
    EXPECT_EQ(TrimRightCopy(lines[0]), "System: " + bold + std::string(58 - 8 - bold.size(), ' ') + "CONSOLE DEFINITION");
    EXPECT_EQ(TrimRightCopy(lines[5]), "   " + reference);
    EXPECT_EQ(TrimRightCopy(lines[6]), "   East </tt></body>") << "the line feed takes its cell as a blank";
    EXPECT_EQ(lines[7].substr(3, 1), CanvasText("│")) << "the stroke replaced the first letter";
    EXPECT_EQ(TrimRightCopy(lines[7].substr(4)), "rzte \xB3 S\xFC" "d");
    EXPECT_EQ(lines[9].substr(0, 5), CanvasText("───┼─")) << "the stroke crosses the rule, not a letter";

    // Between the page's head and its tail no tag comes from a name, and a plain text is written
    // byte for byte.
    const std::size_t start = file.find("<tt><a name=\"004\"></a>");
    // The name holding "</tt></body>" can't be taken for the tail, because its brackets are
    // written as references.
    const std::size_t end = file.find("</tt></body>\r\n</html>");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const std::string rows = file.substr(start, end - start);
    for (const char* tag : {"<b>", "</b>", "</tt>", "</body>"})
        EXPECT_EQ(rows.find(tag), std::string::npos) << tag;
    EXPECT_NE(rows.find("R&amp;D &lt;b&gt;NORTH&lt;/b&gt;"), std::string::npos);
    EXPECT_NE(rows.find("A&amp;nbsp;B &quot;Q&quot; &#39;q&#39;"), std::string::npos);
    EXPECT_NE(rows.find("East &lt;/tt&gt;&lt;/body&gt;"), std::string::npos);
    EXPECT_NE(rows.find("&nbsp;&nbsp;&nbsp;Csl1&nbsp;&nbsp;Ops 2&#39; Cable&nbsp;"), std::string::npos);
    // The first line end after "East" comes directly behind the row's own "<br>", four characters
    // on, so the line feed inside the name never reaches the file.
    EXPECT_EQ(rows.find("\r\n", rows.find("East")), rows.find("<br>", rows.find("East")) + 4) << "one row, one line";
}

TEST_F(DocumentPageFile, TheTableOfContentsLinksItsRowsAndIsRewrittenInPlace)
{
    const auto composeContents = [](DocumentPage& page) {
        page.Clear();
        page.SetHeader("HARBOR CONTROL", "CONTENTS");
        page.SetFooter(1);
        page.PutText(4, 9, "1.0 SYSTEM SUMMARY");
        page.PutText(73, 9, "???");
        page.PutText(4, 11, "2.0 CONSOLE DEFINITION");
        page.PutText(73, 11, "???");
        page.DrawLine(40, 2, 40, 4);
    };
    DocumentPage page;
    ASSERT_TRUE(page.OpenFile(nullptr, path));
    // The table of contents first goes out before the page numbers are known.
    composeContents(page);
    // Each entry pairs a canvas row with the page it links to; 0 holds the place until the
    // sections have been written.
    ASSERT_TRUE(page.WriteTocPage({{9, 0}, {11, 0}}, false, false, false));
    // Nothing but the head and the contents is in the file yet, so its size is the offset where
    // the next page will start.
    const std::size_t tocEnd = read_file(page.WritingPath()).size();

    page.Clear();
    page.SetFooter(2);
    page.PutText(0, 10, "section text");
    ASSERT_TRUE(page.WritePage());
    const std::string before = read_file(page.WritingPath());

    // Again over the same bytes, with the real numbers, then on at the end.
    composeContents(page);
    // Writing over the same bytes works because 000 and 027 are equally long, in the link's target
    // and in its text. The last flag is set, and the page written next lands behind page 2 rather
    // than over it.
    ASSERT_TRUE(page.WriteTocPage({{9, 27}, {11, 2}}, true, false, true));
    page.Clear();
    page.SetFooter(3);
    ASSERT_TRUE(page.WritePage());
    const std::string after = read_file(page.WritingPath());

    ASSERT_GT(after.size(), before.size());
    EXPECT_EQ(after.substr(tocEnd, before.size() - tocEnd), before.substr(tocEnd)) << "the page after it is intact";
    const std::string toc = after.substr(0, tocEnd);
    EXPECT_EQ(toc.find("<P style"), std::string::npos) << "the first page has no page break";
    // The target is padded like the page anchors, or "#027" would lead nowhere.
    EXPECT_NE(toc.find("&nbsp;<a href=\"#027\">027</a>&nbsp;<br>\r\n"), std::string::npos);
    EXPECT_NE(toc.find("<a href=\"#002\">002</a>"), std::string::npos);
    // Equal offsets of the first link show that nothing before it changed its length.
    EXPECT_EQ(before.substr(0, tocEnd).find("<a href=\"#000\">000</a>&nbsp;<br>"), toc.find("<a href=\"#027\">027</a>&nbsp;<br>"));

    // The header keeps its junction characters as they are; only the rule is converted there.
    const std::vector<std::string> lines = ReportPageLines(after, 1);
    ASSERT_EQ(lines.size(), 59u);
    EXPECT_EQ(lines[9].substr(73, 3), "027");
    EXPECT_EQ(lines[11].substr(73, 3), "002");
    // The stroke starts on the header's rule in row 2 and runs down, so the rule gets a downward
    // junction there.
    EXPECT_EQ(lines[2].substr(39, 3), CanvasText("─┬─"));
    EXPECT_NE(toc.find("&#9472;\xC2&#9472;"), std::string::npos);
    EXPECT_NE(toc.find("&#9474;"), std::string::npos) << "the body's rows convert every box character";
    EXPECT_NE(after.find("<P style=\"page-break-before: always\">\r\n<tt><a name=\"003\"></a>"), std::string::npos);
}

TEST_F(DocumentPageFile, ContentsThatGrowWithFourDigitPageNumbersMoveThePagesAfterThem)
{
    const auto composeContents = [](DocumentPage& page) {
        page.Clear();
        page.SetFooter(1);
        page.PutText(4, 9, "1.0 SYSTEM SUMMARY");
        page.PutText(73, 9, "XXX");
    };
    DocumentPage page;
    ASSERT_TRUE(page.OpenFile(nullptr, path));
    composeContents(page);
    ASSERT_TRUE(page.WriteTocPage({{9, 0}}, false, false, false));
    // Has to be taken before another page is written, as it marks where the contents end and the
    // pages to be moved begin.
    const long contentsEnd = page.Position();
    ASSERT_EQ(static_cast<std::size_t>(contentsEnd), read_file(page.WritingPath()).size());
    for (const int number : {2, 3}) {
        page.Clear();
        page.SetFooter(number);
        page.PutText(0, 10, "section text " + std::to_string(number));
        ASSERT_TRUE(page.WritePage());
    }
    const std::string pagesAfter = read_file(page.WritingPath()).substr(static_cast<std::size_t>(contentsEnd));

    // The rewrite is bracketed: Begin is told where the old contents end, and End puts the pages
    // that followed behind the new contents, whatever their length.
    ASSERT_TRUE(page.BeginTocRewrite(contentsEnd));
    composeContents(page);
    ASSERT_TRUE(page.WriteTocPage({{9, 1234}}, true, false, false));
    // Read before EndTocRewrite, while the writing position is still at the end of the new
    // contents.
    const long newEnd = page.Position();
    ASSERT_TRUE(page.EndTocRewrite());
    page.Clear();
    page.SetFooter(4);
    ASSERT_TRUE(page.WritePage());
    const std::string after = read_file(page.WritingPath());

    // The link changes from 000 to 1234, one character more in the target and one in the text.
    EXPECT_EQ(newEnd, contentsEnd + 2) << "one more digit in both places of the link";
    EXPECT_EQ(after.substr(static_cast<std::size_t>(newEnd), pagesAfter.size()), pagesAfter);
    EXPECT_NE(after.find("<a href=\"#1234\">1234</a>"), std::string::npos);
    EXPECT_EQ(ReportPageLines(after, 3)[10].substr(0, 14), "section text 3");
    // Page 4 must follow the moved pages directly. Its anchor comes after the page-break
    // paragraph, so that line's length is added to the offset.
    EXPECT_EQ(after.find("<tt><a name=\"004\"></a>"), static_cast<std::size_t>(newEnd) + pagesAfter.size() +
                                                           std::string("<P style=\"page-break-before: always\">\r\n").size());
    EXPECT_FALSE(page.BeginTocRewrite(static_cast<long>(after.size()) + 10)) << "beyond the end of the file";
}

}  // namespace

}  // namespace document_page_file_test
