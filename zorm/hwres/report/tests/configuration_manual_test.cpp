// The configuration manual's structure and system summary, read back from the written file: the
// progress the dialog hears, the table of contents before and after its final pass, the item
// summary with what the assemblies consist of, the software summary, and what is written (and
// told) when the report may not be written or there is nothing to write it from.
#include "zorm/hwres/report/configuration_manual.h"
#include "zorm/hwres/report/box_characters.h"
#include "zorm/hwres/report/report_worker.h"
#include "zorm/hwres/report/testing/harbor_control_system.h"
#include "zorm/hwres/report/testing/report_page_text.h"
#include "zorm/hwres/report/testing/scripted_report_dialog.h"

#include "support/syserrx.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

namespace configuration_manual_test {

namespace {

using test_util::read_file;

// A row beyond the page yields a marker text instead of an out-of-range access. It also keeps a
// missing row distinct from a blank one, which yields an empty string.
std::string Trimmed(const std::vector<std::string>& lines, std::size_t row)
{
    return row < lines.size() ? TrimRightCopy(lines[row]) : std::string("<no row>");
}

// Both columns are included: a rule from 2 to 71 is 70 characters long.
std::string Rule(int from, int to)
{
    return PageRow({{from, std::string(static_cast<std::size_t>(to - from + 1), static_cast<char>(report_boxes::kHorizontal))}});
}

// The dialog is a member, so its recorded messages pile up over the manuals written in one test. A
// test that writes several either replaces it or brings its own dialog.
class ConfigurationManualTest : public ::testing::Test {
protected:
    // Writes the manual of `dbase`; the file's bytes.
    std::string Generate(const Dbase& dbase, bool expected = true)
    {
        // Nothing here clears the path, so a report already there leads to a refusal. The refusal
        // test relies on that; a test writing twice has to remove the file in between.
        ConfigurationManual manual(path, &dialog, ReportTablesOf(dbase));
        EXPECT_EQ(manual.Generate(), expected);
        // The bytes are read while the manual object still exists, so the file must be complete
        // when its Generate returns, not only once the object is gone.
        return read_file(path);
    }

    test_util::ScratchFolder scratch{"report-manual"};
    std::string path = scratch / "ZORMConfig.html";
    ScriptedReportDialog dialog;
};

TEST_F(ConfigurationManualTest, ContentsNumberTheConsoleChaptersAndLinkTheirPages)
{
    const std::string file = Generate(HarborControlSystem());

    const auto& posted = dialog.PostedMessages();
    // The first message announces an estimated page count and the last one tells the end. The
    // estimate of 25 need not match: this report counts 24 pages.
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.front(), std::make_pair(WM_APP_REPORT_PAGES, std::uintptr_t{25})) << "(3 consoles + 2) x 5";
    EXPECT_EQ(posted.back(), std::make_pair(WM_APP_REPORT_DONE, std::uintptr_t{0}));
    std::vector<std::uintptr_t> pages;
    for (const auto& [message, wparam] : posted)
        if (message == WM_APP_REPORT_PAGE)
            pages.push_back(wparam);
    // Contents, system summary, software summary and its continuation, the chapters of the
    // three consoles (Csl1's module configuration takes two pages), five pages of pin-out,
    // power, glossary, two pages of tests, the contents again.
    std::vector<std::uintptr_t> expected(24);
    // Page messages must run from 1 to 24 without gap or repeat. The final pass over the contents
    // is counted as page 24, although it writes over page 1 and adds no page to the file.
    std::iota(expected.begin(), expected.end(), std::uintptr_t{1});
    EXPECT_EQ(pages, expected);

    const std::vector<std::string> contents = ReportPageLines(file, 1);
    ASSERT_EQ(contents.size(), 59u);
    EXPECT_EQ(Trimmed(contents, 0), PageRow({{0, "System: HARBOR CONTROL"}, {59, "TABLE OF CONTENTS"}}));
    const std::string dots(30, '.');
    // The start is compared as a prefix, and the link with the last three characters of the row.
    // The run of dots between them is checked only through the row's length.
    struct Row {
        std::size_t row;
        std::string start;
        std::string link;
    };
    // A console's sub-sections link its first page and the two after it.
    for (const Row& r : std::vector<Row>{
             {4, "   1.0  SYSTEM SUMMARY....", "002"},
             {5, "   2.0  CONSOLE DEFINITION  :Csl1    ....", "005"},
             {6, "       2.1  MODULE SUMMARY....", "005"},
             {7, "       2.2  TVQ LAYOUT....", "006"},
             {8, "       2.3  MODULE CONFIGURATION....", "007"},
             {9, "   3.0  CONSOLE DEFINITION  :Ops     ....", "009"},
             {12, "       3.3  MODULE CONFIGURATION....", "011"},
             {13, "   4.0  CONSOLE DEFINITION  :Sup     ....", "012"},
             {17, "   5.0  CONSOLE PIN OUT....", "015"},
             {18, "   6.0  SYSTEM POWER REQUIREMENTS....", "020"},
             {19, "   7.0  GLOSSARY....", "021"},
             {20, "   8.0  TESTS LIST....", "022"},
         }) {
        // Links occupy columns 73 to 75. Csl1's chapter covers pages 5 to 8, so Ops starts at 9;
        // Ops and Sup take three pages each, which puts the pin-out at 15.
        const std::string line = Trimmed(contents, r.row);
        EXPECT_EQ(line.substr(0, r.start.size()), r.start) << "row " << r.row;
        EXPECT_EQ(line.size(), 76u) << "row " << r.row << ": 74 characters from column 2";
        EXPECT_EQ(line.substr(73), r.link) << "row " << r.row;
    }
    EXPECT_EQ(Trimmed(contents, 21), "");
    EXPECT_EQ(Trimmed(contents, 58), PageRow({{66, "Page 1"}}));

    // Every link carries its page in both places; the contents kept the bytes of their first
    // writing, so the system summary page follows them directly.
    EXPECT_NE(file.find("<a href=\"#002\">002</a>"), std::string::npos);
    // None of these marks may be left in the file once the contents have had their final pass.
    EXPECT_EQ(file.find("XXX"), std::string::npos);
    // Finds the end of page 1 by searching from its anchor; the 5 is the length of the closing
    // tag. Had the final pass written more or fewer bytes than the first, the text at this
    // position would not be the next page's opening.
    const std::size_t contentsEnd = file.find("</tt>", file.find("<a name=\"001\">")) + 5;
    const std::string nextPage = "<P style=\"page-break-before: always\">\r\n<tt><a name=\"002\">";
    EXPECT_EQ(file.substr(contentsEnd, nextPage.size()), nextPage);
    EXPECT_EQ(file.substr(0, 6), "<html>");
    EXPECT_EQ(file.find("<html>", 1), std::string::npos) << "the head is written over, not added";
}

TEST_F(ConfigurationManualTest, TwelveConsolesFillAContentsPageAndAThirteenthStartsTheNext)
{
    for (const int consoles : {12, 13}) {
        SCOPED_TRACE(consoles);
        Dbase dbase;
        // Adds one console fewer than the count: C1 to C11 for twelve. Chapter 1.0 is the system
        // summary, so C11 at 13.0 means that a console the fresh database already has stands
        // before them at 2.0. The consoles go into slots 4 and up; the unset slots before them
        // leave no gap in the chapter numbers.
        for (int index = 1; index < consoles; ++index) {
            DbConsole console;
            console.m_bIsDefined = true;
            console.m_strName = "C" + std::to_string(index);
            dbase.m_CslsAr.SetAt(static_cast<std::uint32_t>(index + 3), console);
        }
        // The second round needs a dialog without the first round's messages and a path without
        // its report, since an existing file would be refused.
        dialog = ScriptedReportDialog();
        std::filesystem::remove(path);
        const std::string file = Generate(dbase);
        const std::vector<std::string> first = ReportPageLines(file, 1);
        ASSERT_EQ(first.size(), 59u);
        // A console takes four rows of the contents, a title and three sub-sections, starting at
        // row 5. The twelfth is therefore at 5 + 4 x 11 = 49.
        EXPECT_EQ(Trimmed(first, 49).substr(0, 41), "  13.0  CONSOLE DEFINITION  :C11     ....");
        if (consoles == 12) {
            // The twelfth console ends in row 52, and the four closing chapters take rows 53 to
            // 56.
            EXPECT_EQ(Trimmed(first, 53).substr(0, 27), "  14.0  CONSOLE PIN OUT....");
            EXPECT_EQ(Trimmed(first, 56).substr(0, 22), "  17.0  TESTS LIST....");
            EXPECT_EQ(Trimmed(first, 4).substr(73), "002");
            EXPECT_TRUE(ReportPageLines(file, 2)[0].find("SYSTEM SUMMARY") != std::string::npos);
            continue;
        }
        // The thirteenth console's entry is not begun here. It opens the second contents page at
        // row 4, and the closing chapters follow its four rows from row 8.
        EXPECT_EQ(Trimmed(first, 53), "");
        // The second contents page moves every later page on by one, so even a link on the first
        // contents page depends on how long the whole contents are.
        EXPECT_EQ(Trimmed(first, 4).substr(73), "003") << "the system summary follows two contents pages";
        const std::vector<std::string> second = ReportPageLines(file, 2);
        ASSERT_EQ(second.size(), 59u);
        EXPECT_EQ(second[0].find("TABLE OF CONTENTS"), 59u);
        EXPECT_EQ(Trimmed(second, 4).substr(0, 41), "  14.0  CONSOLE DEFINITION  :C12     ....");
        EXPECT_EQ(Trimmed(second, 8).substr(0, 27), "  15.0  CONSOLE PIN OUT....");
        EXPECT_EQ(Trimmed(second, 58), PageRow({{66, "Page 2"}}));
        // Both contents pages kept their bytes: the summary's page break follows them directly.
        const std::size_t contentsEnd = file.find("</tt>", file.find("<a name=\"002\">")) + 5;
        EXPECT_EQ(file.substr(contentsEnd, 60).find("<P style=\"page-break-before: always\">\r\n<tt><a name=\"003\">"), 0u);
    }
}

TEST_F(ConfigurationManualTest, WithoutConsolesTheContentsListTheSummaryAndTheGlossaryAndNothingIsCounted)
{
    Dbase dbase = HarborControlSystem();
    // Only the consoles are removed and the rest of the database stays as it was. The summaries
    // must still read None, so what they count has to depend on a console being there.
    for (const std::uint32_t index : {0u, 2u, 5u})
        dbase.m_CslsAr.RemoveAt(index);
    const std::string file = Generate(dbase);
    // With no consoles the estimate is (0 + 2) x 5 = 10 pages.
    EXPECT_EQ(dialog.PostedMessages().front(), std::make_pair(WM_APP_REPORT_PAGES, std::uintptr_t{10}));

    const std::vector<std::string> contents = ReportPageLines(file, 1);
    EXPECT_EQ(Trimmed(contents, 4).substr(0, 24), "   1.0  SYSTEM SUMMARY..");
    // The glossary becomes chapter 2.0 because pin-out, power and tests get no entry. Their
    // absence from the contents does not free page numbers: the pin-out and power pages are still
    // written ahead of the glossary, hence link 006.
    EXPECT_EQ(Trimmed(contents, 5).substr(0, 18), "   2.0  GLOSSARY..");
    EXPECT_EQ(Trimmed(contents, 5).substr(73), "006") << "summary, software, pin-out and power come first";
    EXPECT_EQ(Trimmed(contents, 6), "");

    const std::vector<std::string> summary = ReportPageLines(file, 2);
    EXPECT_EQ(Trimmed(summary, 4), "  ITEM SUMMARY");
    EXPECT_EQ(Trimmed(summary, 6), "    None");
    for (std::size_t row = 7; row <= 56; ++row)
        EXPECT_EQ(Trimmed(summary, row), "") << "row " << row;
    const std::vector<std::string> software = ReportPageLines(file, 3);
    EXPECT_EQ(Trimmed(software, 4), "  SOFTWARE SUMMARY");
    EXPECT_EQ(Trimmed(software, 6), "    None");
    EXPECT_EQ(Trimmed(software, 8), "");
}

TEST_F(ConfigurationManualTest, ItemSummaryCountsTheEquipmentAndListsWhatTheAssembliesConsistOf)
{
    const std::vector<std::string> page = ReportPageLines(Generate(HarborControlSystem()), 2);
    ASSERT_EQ(page.size(), 59u);
    EXPECT_EQ(Trimmed(page, 0), PageRow({{0, "System: HARBOR CONTROL"}, {62, "SYSTEM SUMMARY"}}));
    EXPECT_EQ(Trimmed(page, 4), "  ITEM SUMMARY");
    EXPECT_EQ(Trimmed(page, 6), "    Description                      Qty    MANUF Part No.   Kestrova No.");
    EXPECT_EQ(Trimmed(page, 7), Rule(2, 71));
    // Each item is given by column: description at 4, quantity at 37 in three characters, part
    // number at 44. The single VIK has no part number, and its row ends after the quantity.
    const std::vector<std::vector<std::pair<int, std::string>>> items = {
        {{4, "TVQ(TVQ II)"}, {37, "  3"}, {44, "9700-KT-100"}},
        {{4, "QVS9200 Operator Position(YEM II)"}, {37, "  2"}, {44, "9700-KT-200"}},
        {{4, "Two Telephone Lines Module"}, {37, "  1"}, {44, "9700-MD-310"}},
        {{4, "VIK II"}, {37, "  1"}, {44, "9700-MD-220"}},
        {{4, "iButton(Mobile)"}, {37, "  1"}, {44, "9700-IB-020"}},
        {{4, "iButton(Digital)"}, {37, "  1"}, {44, "9700-IB-030"}},
        {{4, "Single VIK"}, {37, "  1"}},
        {{4, "I/O Box"}, {37, "  1"}, {44, "9700-IO-100"}},
        {{4, "2' T3 Cable"}, {37, "  3"}, {44, "9700-CB-302"}},
        {{4, "5' T3 Cable"}, {37, "  3"}, {44, "9700-CB-305"}},
        {{4, "10' T3 Cable"}, {37, "  3"}, {44, "9700-CB-310"}},
        {{4, "25' T3 Cable"}, {37, "  3"}, {44, "9700-CB-325"}},
        {{4, "ZORM Cable(25ft) DB9 Connector"}, {37, "  1"}, {44, "9700-CB-409"}},
    };
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(Trimmed(page, 8 + i), PageRow(items[i])) << "row " << 8 + i;
    // The thirteen items fill rows 8 to 20, so the closing rule falls on row 21. One item more or
    // less would shift it and everything below.
    EXPECT_EQ(Trimmed(page, 21), Rule(2, 71));
    EXPECT_EQ(Trimmed(page, 22), "");

    // Only chosen rows are checked, each with its row number, so entries between them are not
    // covered. Quantities are for one assembly: the summary above counts three TVQs, yet their
    // parts are listed with 1. A heading repeats the assembly's part number when it has one, which
    // the single VIK does not.
    const std::vector<std::pair<std::size_t, std::vector<std::pair<int, std::string>>>> lists = {
        {23, {{2, "A TVQ(TVQ II)(9700-KT-100) consists of these items"}}},
        {24, {{4, "TVQ(TVQ II)"}}},
        {25, {{4, "Assembly with PSM/Fan"}, {37, "  1"}, {44, "9700-AS-110"}}},
        {27, {{4, "ZUR II Module"}, {37, "  1"}, {44, "9700-MD-100"}}},
        {29, {{2, "A QVS9700 Operator Position(YEM II)(9700-KT-200) consists of these items"}}},
        {30, {{4, "YEM(Gen 2)"}, {37, "  1"}, {44, "9700-MD-400"}}},
        {34, {{4, "YEM II/PC USB Cable(10ft)"}, {37, "  1"}, {44, "9700-CB-810"}}},
        {36, {{2, "A Single VIK consists of these items"}}},
        {37, {{4, "VIK Carrier"}, {37, "  1"}, {44, "9700-MD-200"}}},
        {38, {{4, "VIK Module"}, {37, "  1"}, {44, "9700-MD-201"}}},
        {39, {}},
    };
    // The last entry has no texts and stands for a blank row, showing that nothing follows the
    // VIK's modules.
    for (const auto& [row, texts] : lists)
        EXPECT_EQ(Trimmed(page, row), PageRow(texts)) << "row " << row;
    EXPECT_EQ(Trimmed(page, 58), PageRow({{66, "Page 2"}}));
}

TEST_F(ConfigurationManualTest, SoftwareSummaryContinuesOnAPageOfItsOwnWhenTheProgramsDoNotFit)
{
    const std::string file = Generate(HarborControlSystem());
    const std::vector<std::string> first = ReportPageLines(file, 3);
    const std::vector<std::string> next = ReportPageLines(file, 4);
    ASSERT_EQ(first.size(), 59u);
    ASSERT_EQ(next.size(), 59u);
    EXPECT_EQ(Trimmed(first, 4), "  SOFTWARE SUMMARY");
    EXPECT_EQ(Trimmed(first, 6), "    Software Package: 9700-SW-200");
    // The order matters as well as the content, because a program's place in this list decides the
    // row it is looked for in.
    const std::vector<std::pair<std::string, std::string>> blocks = {
        {"ZUR II bootstrap", "FLASH"},     {"ZUR II program", "Upload"},   {"ZUR II slave program", "Upload"},
        {"YEM II bootstrap", "FLASH"},     {"YEM II program", "CD-ROM"},   {"VIK II bootstrap", "FLASH"},
        {"VIK II program", "Upload"},      {"VIK bootstrap", "FLASH"},     {"VIK program", "Upload"},
        {"VIK slave program", "Upload"},   {"Operator module program", "PROM"},
    };
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // A program takes three rows of text and a blank one. The eleventh, at index 10, starts at
        // row 8 + 40 = 48 and ends with the blank row 51.
        const std::size_t row = 8 + 4 * i;
        EXPECT_EQ(Trimmed(first, row), "    Software         :      " + blocks[i].first) << "row " << row;
        // The prefix stops after the first digit of the last group, so the rest of each program's
        // part number is not checked here.
        EXPECT_EQ(Trimmed(first, row + 1).substr(0, 37), "    Software part No.:      9700-SW-1") << "row " << row + 1;
        EXPECT_EQ(Trimmed(first, row + 2), "    Media            :      " + blocks[i].second) << "row " << row + 2;
        EXPECT_EQ(Trimmed(first, row + 3), "");
    }
    EXPECT_EQ(Trimmed(first, 50), "    Media            :      PROM");
    EXPECT_EQ(Trimmed(first, 51), "");
    EXPECT_EQ(Trimmed(first, 52), "") << "no IO Shelf program without an I/O shelf";

    EXPECT_EQ(Trimmed(next, 0), PageRow({{0, "System: HARBOR CONTROL"}, {62, "SYSTEM SUMMARY"}}));
    // The programs that did not fit go on here under a repeated heading and package line. This
    // extra page is also the reason why the first console's chapter begins on page 5.
    EXPECT_EQ(Trimmed(next, 4), "  SOFTWARE SUMMARY   (continued)");
    EXPECT_EQ(Trimmed(next, 6), "    Software Package: 9700-SW-200");
    // The first program has an additional part number line and so takes five rows where the others
    // take four: 5 + 4 + 4 = 13 rows in all.
    const std::vector<std::string> rest = {
        "    Software         :      ZORM Windows",
        "    Software part No.:      9700-SW-201",
        "    Kestrova part No.:",
        "    Media            :      CD-ROM",
        "",
        "    Software         :      PC Console",
        "    Software part No.:      9700-SW-202",
        "    Media            :      CD-ROM",
        "",
        "    Software         :      QEL",
        "    Software part No.:      9700-SW-203",
        "    Media            :      CD-ROM",
        "",
    };
    for (std::size_t i = 0; i < rest.size(); ++i)
        EXPECT_EQ(Trimmed(next, 8 + i), rest[i]) << "row " << 8 + i;
    EXPECT_EQ(Trimmed(next, 58), PageRow({{66, "Page 4"}}));
}

TEST_F(ConfigurationManualTest, DigitalFirstGenerationViksListTheirOwnModulesAndNoVikPrograms)
{
    Dbase dbase = HarborControlSystem();
    // Changes the first console's first-generation VIK from the single analog one of the other
    // tests into a dual digital one.
    dbase.m_CslsAr[0].m_PeripheralAr[1].m_nModel = DbPeripheral::kModelDigital;
    dbase.m_CslsAr[0].m_PeripheralAr[1].m_bDual = 1;
    const std::string file = Generate(dbase);
    const std::vector<std::string> summary = ReportPageLines(file, 2);
    EXPECT_EQ(Trimmed(summary, 36), "  A Dual Digital VIK consists of these items");
    // Dual shows as a quantity of 2 for the module, where the single VIK's list has 1.
    EXPECT_EQ(Trimmed(summary, 38), PageRow({{4, "VIK Digital Module"}, {37, "  2"}, {44, "9700-MD-202"}}));
    // Row 36 is the eighth program's place, 8 + 4 x 7, and normally holds the VIK bootstrap. With
    // the three VIK programs gone, the operator module's program moves up to it from row 48.
    const std::vector<std::string> software = ReportPageLines(file, 3);
    EXPECT_EQ(Trimmed(software, 36), "    Software         :      Operator module program")
        << "the VIK programs are those of analog first-generation VIKs only";
}

TEST_F(ConfigurationManualTest, RefusalsAndMissingTablesEndTheReportAsTheDialogExpects)
{
    // An existing report kept: nothing written, the end told.
    test_util::write_file(path, "old report");
    // The helper's second argument says that Generate is to return false. The file's old content
    // must come back unchanged, so not even the report's head may have been written over it.
    EXPECT_EQ(Generate(HarborControlSystem(), false), "old report");
    EXPECT_EQ(dialog.PostedMessages(), (std::vector<std::pair<std::uint32_t, std::uintptr_t>>{{WM_APP_REPORT_DONE, 0}}));
    // One message is sent to the dialog, apart from the posted ones. The test scripts no answer to
    // it, and the manual then leaves the existing file alone.
    EXPECT_EQ(dialog.SentMessages().size(), 1u);
    // Clears the way for the next case, which would otherwise end in the same refusal and never
    // reach the check for a document.
    std::filesystem::remove(path);

    // No document: no page and no end told, so that the dialog's watchdog reports it.
    ScriptedReportDialog silent;
    // Restarts the numbering of the error records, so that the record this case produces can be
    // read back as number 0. The next case does the same.
    syserr_detail::set_sequence_number(0);
    {
        ConfigurationManual manual(path, &silent, nullptr);
        EXPECT_FALSE(manual.Generate());
    }
    EXPECT_TRUE(silent.PostedMessages().empty());
    EXPECT_STREQ(syserr_detail::kept_record(0).text, "verify(pDoc) failure");
    // Pages open with this tag, so its absence shows that none was begun, whatever else the file
    // may hold.
    EXPECT_EQ(read_file(path).find("<tt>"), std::string::npos);

    // A copy missing: the same.
    std::filesystem::remove(path);
    ScriptedReportDialog missing;
    auto tables = ReportTablesOf(HarborControlSystem());
    // Takes away a single table from an otherwise complete set. The kept record has to name
    // exactly this table, which shows that it was the check for it that ended the report.
    tables->fireAmps.reset();
    syserr_detail::set_sequence_number(0);
    {
        ConfigurationManual manual(path, &missing, std::move(tables));
        EXPECT_FALSE(manual.Generate());
    }
    // A separate dialog is needed for this expectation, since the fixture's own one already holds
    // the end message of the refused report.
    EXPECT_TRUE(missing.PostedMessages().empty());
    EXPECT_STREQ(syserr_detail::kept_record(0).text, "verify(m_pFireAmpsArDb) failure");
}

TEST_F(ConfigurationManualTest, AStopBetweenPagesEndsTheManualWithoutAnotherPage)
{
    // Already set when the manual starts, so the report has to end before its first page. Declared
    // before the manual because the manual is given only its address, and the flag has to outlive
    // it.
    std::atomic<bool> stop{true};
    ConfigurationManual manual(path, &dialog, ReportTablesOf(HarborControlSystem()));
    manual.SetStopFlag(&stop);
    EXPECT_FALSE(manual.Generate());
    // Unlike a missing table, a stop does tell the dialog that the report has ended, although
    // Generate returns false in both cases.
    EXPECT_EQ(dialog.PostedMessages().back(), std::make_pair(WM_APP_REPORT_DONE, std::uintptr_t{0}));
    EXPECT_EQ(read_file(path).find("<tt>"), std::string::npos);
}

}  // namespace

namespace {

TEST(ReportCopyForBrowser, TheCopyReplacesAnOlderOneInAFolderMadeWhenMissing)
{
    test_util::ScratchFolder scratch{"report-copy"};
    const std::string report = scratch / "ZORMConfig.html";
    test_util::write_file(report, "new report");
    const std::string folder = scratch / "user";
    std::filesystem::create_directories(folder);
    // An older copy is put in place, so the later content check can tell a replaced copy from one
    // left as it was.
    test_util::write_file(folder + "/ZORMConfig.html", "older report");
    // None of the three folder levels exists yet, so the copy has to create each of them.
    const std::string missing = scratch / "home/.local/share";

    // Pairs the folder handed to the copy with the path the browser is then to open.
    struct Case {
        std::string folder;
        std::string opened;
    };
    // A trailing slash must not be doubled in the resulting path. An empty folder means that no
    // copy is made: the report itself is opened, and that does not count as a failure. The second
    // case runs over the copy made by the first, so a replacement is tried twice.
    for (const Case& c : std::vector<Case>{{folder, folder + "/ZORMConfig.html"},
                                           {folder + "/", folder + "/ZORMConfig.html"},
                                           {"", report},
                                           {missing, missing + "/ZORMConfig.html"}}) {
        const ReportCopy copy = CopyReportForBrowser(report, c.folder);
        EXPECT_EQ(copy.path, c.opened) << "folder " << c.folder;
        EXPECT_EQ(copy.reportPath, report);
        EXPECT_EQ(copy.failure, "") << "folder " << c.folder;
        EXPECT_EQ(read_file(c.opened), "new report") << "folder " << c.folder;
    }
    // The folders made for the copy are the user's alone.
    for (const std::string& made : {scratch / "home", scratch / "home/.local", missing})
        EXPECT_EQ(std::filesystem::status(made).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all)
            << made;
    // With a copy made and the page taken by the browser there is nothing to tell, which an empty
    // text expresses.
    EXPECT_EQ(ReportShowingProblem(CopyReportForBrowser(report, folder), true), "");
}

TEST(ReportCopyForBrowser, ACopyThatCannotBeMadeOpensTheReportItselfAndSaysWhereItIs)
{
    test_util::ScratchFolder scratch{"report-copy-refused"};
    const std::string report = scratch / "ZORMConfig.html";
    test_util::write_file(report, "new report");
    // A folder where the copy would go, and a file where the user's folder would be: the copy is
    // refused whoever runs the test.
    const std::string blocked = scratch / "blocked";
    // A folder with the report's own name stands where the copied file would go, so the target
    // folder exists but the file cannot be written.
    std::filesystem::create_directories(blocked + "/ZORMConfig.html");
    const std::string notAFolder = scratch / "file";
    test_util::write_file(notAFolder, "");
    // Set up before the copies are tried, so that it catches what they log.
    test_util::LogCapture log;
    for (const std::string& folder : {blocked, notAFolder + "/share"}) {
        const ReportCopy copy = CopyReportForBrowser(report, folder);
        // A failed copy falls back to the original report as the page to open, while the failure
        // text keeps the reason for the user.
        EXPECT_EQ(copy.path, report) << folder;
        // Compared only up to the opening bracket, as the reason that follows is not fixed by this
        // test.
        EXPECT_NE(copy.failure.find("It could not be copied to " + folder + "/ZORMConfig.html ("), std::string::npos)
            << copy.failure;
        // Even though the browser took the page, the user is told: opening the original instead of
        // a copy may leave the browser unable to show it. The text starts with that warning,
        // contains the failure and ends with the report's path.
        const std::string told = ReportShowingProblem(copy, true);
        EXPECT_EQ(told.substr(0, told.find('\n')), "The browser may not be able to show the configuration report.");
        EXPECT_NE(told.find(copy.failure), std::string::npos) << told;
        // The 19 is the length of the closing sentence with its two line breaks, 17 characters and
        // 2. Together with the path's length it cuts out exactly the end of the message.
        EXPECT_EQ(told.substr(told.size() - report.size() - 19), "\nThe report is at:\n" + report) << told;
    }
    EXPECT_TRUE(log.contains("Could not copy the report to " + blocked + "/ZORMConfig.html"));
    // Neither failed attempt may have moved or altered the original, since it is now the only
    // report there is.
    EXPECT_EQ(read_file(report), "new report");

    // A browser that does not take the page: the report's path is told, with or without a copy.
    EXPECT_EQ(ReportShowingProblem(ReportCopy{blocked, report, ""}, false),
              "The configuration report could not be opened in the browser.\nThe report is at:\n" + report);
}

}  // namespace

}  // namespace configuration_manual_test
