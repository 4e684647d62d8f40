// The manual's structure: the tables it is written from, the generation order, the page protocol
// and the table of contents with its section numbers.
#include "zorm/hwres/report/configuration_manual.h"

#include "support/syserrx.h"
#include "zorm/hwres/report/report_dialog_link.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/zur_tool_handlers.h"

#include <algorithm>

namespace {

constexpr int kApplication = 1;
constexpr int kConsolesPerContentsPage = 12;
constexpr int kLinkColumn = 73;
// The last page number the contents write in three digits, as they do at first.
constexpr int kLastThreeDigitPage = 999;

constexpr std::string_view kContentsTitle = "TABLE OF CONTENTS";
constexpr std::string_view kSystemSummaryLine =
    " 1.0  SYSTEM SUMMARY.................................................. XXX";
constexpr std::string_view kConsoleLine =
    "XX.0  CONSOLE DEFINITION  ............................................ XXX";
constexpr std::string_view kModuleSummaryLine =
    "    XX.XX MODULE SUMMARY.............................................. XXX";
constexpr std::string_view kLayoutLine =
    "    XX.XX TVQ LAYOUT.................................................. XXX";
constexpr std::string_view kModuleConfigurationLine =
    "    XX.XX MODULE CONFIGURATION........................................ XXX";
constexpr std::string_view kPinOutLine =
    "XX.0  CONSOLE PIN OUT................................................. XXX";
constexpr std::string_view kPowerLine =
    "XX.0  SYSTEM POWER REQUIREMENTS....................................... XXX";
constexpr std::string_view kGlossaryLine =
    "XX.0  GLOSSARY........................................................ XXX";
constexpr std::string_view kTestsListLine =
    "XX.0  TESTS LIST...................................................... XXX";

}  // namespace

std::unique_ptr<ReportTables> TakeReportTables(const CZORMWinDoc* doc)
{
    if (!doc)
        return nullptr;
    auto tables = std::make_unique<ReportTables>();
    tables->consoles = doc->GetConsoles(kApplication);
    tables->sysFeature = doc->GetSysFeature(kApplication);
    tables->channels = doc->GetChannels(kApplication);
    tables->pas = doc->GetPAs(kApplication);
    tables->statistic = doc->GetStatistic(kApplication);
    tables->clockSync = doc->GetClockSync();
    tables->lines = doc->GetLines(kApplication);
    tables->inputs = doc->GetInputs(kApplication);
    tables->outputs = doc->GetOutputs(kApplication);
    tables->speakers = doc->GetSpeakers(kApplication);
    tables->receiverCells = doc->GetReceiverCells(kApplication);
    tables->fireAmps = doc->GetFireAmps(kApplication);
    tables->auxIO = doc->GetAuxIOInfos(kApplication);
    tables->masterConsole = g_nMasterConsoleIndex;
    return tables;
}

std::string TrimRightCopy(std::string_view text)
{
    const std::size_t end = text.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

ConfigurationManual::ConfigurationManual(std::string path, ReportDialogLink* progress,
                                         std::unique_ptr<ReportTables> tables)
    : m_pTables(std::move(tables)), m_strPath(std::move(path)), m_pProgress(progress)
{
    InitPowerTable();
}

ConfigurationManual::~ConfigurationManual() = default;

bool ConfigurationManual::CheckTables() const
{
    // Logged with the names the copies go by in the manual.
    constexpr const char* kVerifyFailure = "verify(%s) failure";
    if (!syserr_detail::check(m_pTables != nullptr, __FILE__, __LINE__, kVerifyFailure, "pDoc"))
        return false;
    const ReportTables& t = *m_pTables;
    const std::pair<const char*, bool> copies[] = {
        {"m_pCslsArDb", t.consoles != nullptr},
        {"m_pSysDb", t.sysFeature != nullptr},
        {"m_pChnsArDb != NULL", t.channels != nullptr},
        {"m_pPAArDb != NULL", t.pas != nullptr},
        {"m_pStatDb", t.statistic != nullptr},
        {"m_pClockDb", t.clockSync != nullptr},
        {"m_pPhoneLineArrayDb", t.lines != nullptr},
        {"m_pInputDb", t.inputs != nullptr},
        {"m_pOutputDb", t.outputs != nullptr},
        {"m_pSpeakerDb", t.speakers != nullptr},
        {"m_pRCellsArDb", t.receiverCells != nullptr},
        {"m_pFireAmpsArDb", t.fireAmps != nullptr},
        {"m_pAuxIOAr", t.auxIO != nullptr},
    };
    for (const auto& [expression, present] : copies)
        if (!syserr_detail::check(present, __FILE__, __LINE__, kVerifyFailure, expression))
            return false;
    return true;
}

int ConfigurationManual::DefinedConsoles() const
{
    return static_cast<int>(Consoles().GetNumDefined());
}

std::string ConfigurationManual::SystemName() const
{
    return m_pTables->sysFeature->m_strSystemName.ImageBytes();
}

bool ConfigurationManual::Generate()
{
    m_bWriteFailed = false;
    bool result = m_page.OpenFile(m_pProgress, m_strPath);
    m_bWriteFailed = !result && m_page.CreateFailed();
    if (result) {
        if (!CheckTables())
            return false;
        m_nSystemSummaryPage = 0;
        m_consolePages.assign(static_cast<std::size_t>(DefinedConsoles()), 0);
        m_nPinOutPage = m_nTestsListPage = m_nPowerPage = m_nGlossaryPage = 0;
        if (m_pProgress)
            m_pProgress->PostMessage(WM_APP_REPORT_PAGES, static_cast<std::uintptr_t>((DefinedConsoles() + 2) * 5));
        // The chapters in their order. A chapter whose page could not be written ends the manual
        // after it (its later pages are still composed), so a report with a page missing is never
        // finished as complete.
        const auto written = [this](bool lastPageWritten) { return lastPageWritten && !m_bPageLost; };
        m_bPageLost = false;
        result = WriteTableOfContents(false);
        if (result) {
            ComposeItemSummary();
            result = written(WriteSystemSummary()) && written(WriteSoftwareSummary()) &&
                     written(WriteConsoleDefinitions());
        }
        result = result && written(WriteConsolePinOut()) && written(WritePowerRequirements()) &&
                 written(WriteGlossary()) && written(WriteTestsCheckList());
        result = result && WriteTableOfContents(true);
        // Only a complete report takes the old one's place.
        if (result)
            result = m_page.CloseFile();
        else
            m_page.DiscardFile();
        m_bWriteFailed = !result && !(m_pStop && m_pStop->load());
    }
    if (m_pProgress) {
        if (m_bWriteFailed)
            m_pProgress->TellWriteFailure(m_strPath, m_page.FailureReason());
        m_pProgress->PostMessage(WM_APP_REPORT_DONE, m_bWriteFailed ? kReportNotWritten : 0);
    }
    return result;
}

void ConfigurationManual::PostPageProgress()
{
    if (m_pProgress)
        m_pProgress->PostMessage(WM_APP_REPORT_PAGE, static_cast<std::uintptr_t>(m_nPageCounter));
}

void ConfigurationManual::StartPage(std::string_view title)
{
    m_page.Clear();
    m_page.SetHeader(SystemName(), title);
    m_page.SetFooter(m_nPageCounter);
}

bool ConfigurationManual::FinishPage()
{
    if (m_pStop && m_pStop->load())
        return false;
    PostPageProgress();
    ++m_nPageCounter;
    const bool written = m_page.WritePage();
    if (!written)
        m_bPageLost = true;
    return written;
}

void ConfigurationManual::PutCell(int column, int row, const String& cell)
{
    m_page.PutText(column, row, cell.ImageBytes());
}

bool ConfigurationManual::WriteTocPage(const std::vector<TocLink>& links, bool finalPass, bool first, bool last,
                                       bool rewriting)
{
    if (m_pStop && m_pStop->load())
        return false;
    return m_page.WriteTocPage(links, finalPass && first, !first, finalPass && last && !rewriting);
}

bool ConfigurationManual::WriteTableOfContents(bool finalPass)
{
    // The page numbers of the links, as the chapters recorded them.
    const auto consolePage = [this](int i) {
        return static_cast<std::size_t>(i) < m_consolePages.size() ? m_consolePages[static_cast<std::size_t>(i)] : 0;
    };
    // Written again with a page number of four digits, the contents take more bytes than at
    // first: what follows them is kept and written after them.
    int highest = std::max({m_nSystemSummaryPage, m_nPinOutPage, m_nPowerPage, m_nGlossaryPage, m_nTestsListPage});
    for (const int page : m_consolePages)
        highest = std::max(highest, page);
    const bool rewriting = finalPass && highest > kLastThreeDigitPage;
    if (rewriting && !m_page.BeginTocRewrite(m_nContentsEnd))
        return false;

    std::vector<TocLink> links;
    bool first = true;
    StartPage(kContentsTitle);
    m_page.SetFooter(1);
    m_page.PutText(2, 4, kSystemSummaryLine);
    links.push_back({4, m_nSystemSummaryPage});

    int row = 5;
    int section = 2;
    int i = 0;
    for (int index = 0; index < kMaxConsoles; ++index) {
        const DbConsole& console = Consoles()[static_cast<std::uint32_t>(index)];
        if (!console.m_bIsDefined)
            continue;
        if (i > 0 && i % kConsolesPerContentsPage == 0) {
            WriteTocPage(links, finalPass, first, false, rewriting);
            first = false;
            links.clear();
            PostPageProgress();
            ++m_nPageCounter;
            StartPage(kContentsTitle);
            m_page.SetFooter(i / kConsolesPerContentsPage + 1);
            row = 4;
        }
        m_page.PutText(2, row, kConsoleLine);
        m_page.PutNumber(2, 2, row, section, false);
        m_page.PutText(28, row, ":");
        std::string name = console.m_strName.ImageBytes();
        name.resize(DbConsole::kNameWidth, ' ');
        m_page.PutText(29, row, name);
        links.push_back({row, consolePage(i)});
        const std::string_view subsections[] = {kModuleSummaryLine, kLayoutLine, kModuleConfigurationLine};
        for (int sub = 0; sub < 3; ++sub) {
            m_page.PutText(2, row + 1 + sub, subsections[sub]);
            m_page.PutNumber(2, 6, row + 1 + sub, section, false);
            m_page.PutNumber(2, 9, row + 1 + sub, sub + 1, true);
            links.push_back({row + 1 + sub, consolePage(i) + sub});
        }
        row += 4;
        ++section;
        ++i;
    }
    if (i > 0) {
        const std::pair<std::string_view, int> closing[] = {
            {kPinOutLine, m_nPinOutPage},
            {kPowerLine, m_nPowerPage},
            {kGlossaryLine, m_nGlossaryPage},
            {kTestsListLine, m_nTestsListPage},
        };
        for (const auto& [line, page] : closing) {
            m_page.PutText(2, row, line);
            m_page.PutNumber(2, 2, row, section++, false);
            links.push_back({row++, page});
        }
    } else {
        m_page.PutText(2, row, kGlossaryLine);
        m_page.PutNumber(2, 2, row, 2, false);
        links.push_back({row, m_nGlossaryPage});
    }
    static_assert(kLinkColumn == 2 + kConsoleLine.size() - 3, "the placeholder stands where the link goes");

    PostPageProgress();
    bool result = WriteTocPage(links, finalPass, first, true, rewriting);
    ++m_nPageCounter;
    if (!finalPass)
        m_nContentsEnd = m_page.Position();
    if (rewriting)
        result = m_page.EndTocRewrite() && result;
    return result;
}
