// The console configuration file as a whole: the header block, the order of its sections, the
// reader's loop over them, and the atomic replacement of the file when it is written.
#include "console/document/config_lines.h"
#include "console/document/console_doc.h"
#include "console/document/settings_sections.h"
#include "console/link/msg.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "console/resources/view_tags.h"
#include "console/services/console_services.h"
#include "console/services/document_string_ids.h"
#include "console/services/misc_variables.h"
#include "platform/message_target.h"
#include "support/atomicfile.h"
#include "support/stdiofileex.h"
#include "support/stdstringx.h"
#include "support/string_table.h"
#include "support/syserrx.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kChannelCount = 128;
constexpr int kFirstChannelCode = 2725;
constexpr int kLastChannelCode = 2731;
constexpr int kAliasesEnd = 2775;
constexpr int kSiteAliasesEnd = 2776;
constexpr int kSummaryListCode = 3150;
constexpr std::size_t kLongestSectionName = 80;
constexpr std::uint8_t kConsoleSettingsMessage = 64;

constexpr int kOlderPageCode = 0;
constexpr int kPageCode = 1;
constexpr int kMiscellaneousPageCode = 25;
constexpr int kDockedPageCode = 50;
constexpr int kSummaryListViewCode = 1025;
constexpr int kDefaultZoom = 100;
constexpr unsigned kToolBarText = 136;

constexpr std::string_view kHeaderLine = "[QVS 9700 CONSOLE]";
constexpr std::string_view kOlderHeaderLine = "[CORVANE TOUCH CONSOLE]";
constexpr std::string_view kEndHeader = "[END HEADER]";
constexpr std::string_view kEndPage = "[END PAGE]";
constexpr std::string_view kEndDockedPage = "[END DOCKABLE PAGE]";

// The header block's texts and the file's lines reduced to what the header check compares: the
// product's number keeps only its last digit, and the SIZE line only its word.
std::string ReducedHeaderText(std::string text, std::string_view trailing)
{
    const std::size_t end = text.find_last_not_of(trailing);
    text.erase(end == std::string::npos ? 0 : end + 1);
    const std::size_t digit = text.find_first_of("0123456789");
    if (digit != std::string::npos)
        text.erase(digit, 3);
    return text;
}

std::string ReducedHeaderReference(unsigned stringId)
{
    std::string text = StringTable::Program().Get(stringId);
    const std::size_t end = text.find_last_not_of("%is \n");
    text.erase(end == std::string::npos ? 0 : end + 1);
    std::erase(text, '\n');
    return ReducedHeaderText(std::move(text), "");
}

void WriteHeaderBlock(CStdioFileEx& file, const MainWindowPlacement& placement)
{
    file.WriteString(FormatWithArguments(StringTable::Program().Get(document_strings::kConfigurationHeader),
                                         {static_cast<long long>(placement.restored.left),
                                          static_cast<long long>(placement.restored.top),
                                          static_cast<long long>(placement.restored.right),
                                          static_cast<long long>(placement.restored.bottom),
                                          std::string(placement.maximized ? "MAXIMIZED" : "NORMAL")}));
}

SummaryListObjectDbase* SummaryList()
{
    return static_cast<SummaryListObjectDbase*>(FindResourceRecord(KIND_SUMMARY_LIST, 0));
}

// The console settings that the central processor keeps for this console: one byte each.
void SendConsoleSettings()
{
    using Misc = CMiscVariables;
    const int settings[] = {Misc::m_iTimeFormat,       Misc::m_iGrantToneVolume,  Misc::m_iPagingToneVolume,
                            Misc::m_iEmergChanVolume,  Misc::m_iSelectChanVolume, Misc::m_iCallDirRxVolume,
                            Misc::m_iCallDirTxVolume,  Misc::m_iOverrideToneVolume, Misc::m_iParallelOpPagingToneFb};
    std::vector<std::uint8_t> payload;
    for (int setting : settings)
        payload.push_back(static_cast<std::uint8_t>(setting));
    Msg(kConsoleSettingsMessage, payload).Send();
}

// One pass over the file's lines; every section reads the lines that belong to it. The views
// that follow a page's or the docked bar's header belong to that page until its end line.
class ConfigurationReader {
public:
    ConfigurationReader(CConsoleDoc& document, CStdioFileEx& file, ConfigurationWindowState& window)
        : m_document(document), m_file(file), m_window(window)
    {
    }

    void Run()
    {
        std::string line;
        while (m_file.ReadString(line)) {
            const std::string_view text = DropTrailingBlanks(line);
            if (text.empty() || text.front() == ';')
                continue;
            int code = 0;
            if (IsSectionHeader(text, code))
                ReadSection(code);
            else if (text == kHeaderLine || text == kOlderHeaderLine)
                ReadHeaderBlock();
            else if (text == kEndPage || text == kEndDockedPage)
                m_page = nullptr;
        }
    }

private:
    static bool IsSectionHeader(std::string_view text, int& code)
    {
        std::string name;
        return ParseSectionHeader(text, name, code, kLongestSectionName);
    }

    // Passes over the lines that follow, the last one included; false at the end of the file.
    bool Skip(int lines = 1)
    {
        std::string line;
        for (int i = 0; i < lines; ++i) {
            if (!m_file.ReadString(line))
                return false;
        }
        return true;
    }

    void ReadSection(int code)
    {
        if (code >= kFirstChannelCode && code <= kLastChannelCode)
            ReadChannelSection(code);
        else if (code == kSummaryListCode)
            ReadSummaryList(code);
        else if (code == kPageCode || code == kOlderPageCode || code == kMiscellaneousPageCode)
            ReadPageHeader(code);
        else if (code == kDockedPageCode)
            ReadDockedPageHeader();
        else if (FindViewTag(code))
            ReadView(code);
        else
            ReadSettingsSection(m_file, code);  // any other code names nothing: its lines are read on
    }

    // The version line (its number unused), the window's rectangle and its state.
    void ReadHeaderBlock()
    {
        std::string line;
        if (!Skip() || !m_file.ReadString(line))
            return;
        const std::vector<long long> numbers = ScanNumbersAfterWord(line, 4);
        m_window.rectangle.reset();
        if (numbers.size() == 4)
            m_window.rectangle = ScreenRect{static_cast<int>(numbers[0]), static_cast<int>(numbers[1]),
                                            static_cast<int>(numbers[2]), static_cast<int>(numbers[3])};
        if (m_file.ReadString(line))
            m_window.state = line;
    }

    // The channel's index line, then the channel reads its section; the section of a channel
    // that does not exist (or of an index that does not scan) is passed over up to the end of
    // its first alias block.
    void ReadChannelSection(int code)
    {
        std::string line;
        if (!m_file.ReadString(line))
            return;
        const std::vector<long long> index = ScanNumbers(line, 1);
        auto* channel = index.empty() ? nullptr
                                      : static_cast<ChannelObjectDbase*>(
                                            FindResourceRecord(KIND_CHANNEL, static_cast<int>(index[0])));
        if (channel) {
            channel->ReadRecord(m_file, code);
            return;
        }
        if (code < kLastChannelCode)
            ConfigNeedsUpgrade_G = true;
        while (m_file.ReadString(line)) {
            int header = 0;
            if (IsSectionHeader(DropTrailingBlanks(line), header) && (header == kAliasesEnd || header == kSiteAliasesEnd))
                return;
        }
    }

    void ReadSummaryList(int code)
    {
        if (SummaryListObjectDbase* list = SummaryList())
            list->ReadRecord(m_file, code);
        else
            Skip();
    }

    // A page's header: the current version names its pane; older pages get a new pane id.
    void ReadPageHeader(int code)
    {
        std::uint32_t paneId = 0;  // no page's id: a new one
        if (code == kPageCode) {
            std::string line;
            if (!m_file.ReadString(line))
                return;
            const std::vector<long long> id = ScanNumbersAfterWord(line, 1);
            if (!id.empty() && id[0] >= 0 && id[0] <= std::numeric_limits<std::uint32_t>::max())
                paneId = static_cast<std::uint32_t>(id[0]);
        } else {
            ConfigNeedsUpgrade_G = true;
        }
        m_page = m_document.CreatePageWithId("", paneId, kDefaultZoom);
        if (!m_page) {
            Skip(code == kMiscellaneousPageCode ? 3 : 2);
            return;
        }
        m_page->ReadPageHeader(m_file);
        if (code == kMiscellaneousPageCode) {
            std::string line;
            m_file.ReadString(line);
            syserr_detail::check(line == kEndHeader, __FILE__, __LINE__, "Check failed [%s].",
                                 "csStr.Compare(_T(\"[END HEADER]\")) == 0");
            m_page->SetName(StringTable::Program().Get(document_strings::kMiscellaneousWindow));
        }
    }

    // The docked object bar's page reads its own header; without a bar its lines are passed
    // over and its views belong to no page.
    void ReadDockedPageHeader()
    {
        ConsoleShellService& shell = ConsoleServices::Shell();
        m_page = shell.DockedPage();
        if (!m_page) {
            std::string line;
            while (m_file.ReadString(line) && line != kEndHeader) {
            }
            return;
        }
        shell.ReadDockPageHeader(m_file);
        m_page->SetName(StringTable::Program().Get(kToolBarText));
    }

    void ReadView(int code)
    {
        if (IsFireAmplifierViewTag(code) && !FireAmpEnabled_G) {
            Skip();
            return;
        }
        if (!syserr_detail::check(m_page != nullptr, __FILE__, __LINE__, "Check failed [%s].", "page")) {
            if (code == kSummaryListViewCode)
                Skip();
            return;
        }
        m_document.LoadPageObject(ConsoleServices::ObjectViews().CreateView(code, *m_page, LayoutReconfigMode_G),
                                  *m_page, m_file, code);
    }

    CConsoleDoc& m_document;
    CStdioFileEx& m_file;
    ConfigurationWindowState& m_window;
    ResourcePageService* m_page = nullptr;  // the page the views read now belong to
};

}  // namespace

bool CConsoleDoc::CheckConfigurationHeader(CStdioFileEx& file)
{
    std::string lines[5];
    for (std::string& line : lines) {
        if (!file.ReadString(line))
            return false;
    }
    const std::string text = ReducedHeaderText(lines[0] + lines[2] + lines[3] + lines[4], "0123456789 -");
    return text == ReducedHeaderReference(document_strings::kConfigurationHeader) ||
           text == ReducedHeaderReference(document_strings::kOlderConfigurationHeader);
}

bool CConsoleDoc::WriteConfiguration(const std::string& path)
{
    ConsoleShellService& shell = ConsoleServices::Shell();
    const std::optional<MainWindowPlacement> placement = shell.GetMainWindowPlacement();
    if (!placement)
        return false;
    AtomicReplacement replacement(path, AtomicReplacement::ReadOnlyTarget::refuse);
    if (!replacement.IsReady())
        return false;
    CStdioFileEx file;
    int error = 0;
    // Written through the temporary file's own handle: the folder is shared, and its name could
    // be taken by a link meanwhile.
    if (!file.OpenDescriptor(replacement.Descriptor(), replacement.TemporaryPath(),
                             CFile::modeWrite | CFile::typeText | CStdioFileEx::modeWriteUnicode, &error)) {
        SYSERR_PRINT_WIN32(3, static_cast<std::uint32_t>(error), "Unable to write the configuration file [%s]",
                           path.c_str());
        return false;
    }

    WriteHeaderBlock(file, *placement);
    for (int index = 0; index < kChannelCount; ++index) {
        if (const auto* channel = static_cast<const ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, index)))
            channel->WriteRecord(file);
    }
    file.WriteString("\n");
    if (const SummaryListObjectDbase* list = SummaryList()) {
        list->WriteRecord(file);
        file.WriteString("\n");
    }
    for (const auto& [paneId, page] : m_paneMap) {
        file.WriteString(SectionHeader("BEGIN_PAGE_1", kPageCode) + "\nPANEID " + std::to_string(paneId) + "\n" +
                         page->GetName() + "\nZOOM " + std::to_string(page->GetZoom()) + "\n");
        for (PageObjectView* view : page->PageObjects())
            view->WriteToConfig(file);
        file.WriteString(std::string(kEndPage) + "\n\n");
    }
    if (shell.DockedPage())
        shell.WriteDockPageHeader(file, SectionHeader("BEGIN_TOOLBAR_0", kDockedPageCode));
    WriteSettingsSections(file);
    file.WriteString("\n");

    if (!file.CloseAfterWriting() || !replacement.Commit())
        return false;
    shell.SavePaneLayout(WorkspacePath(path));
    return true;
}

void CConsoleDoc::ReadConfiguration(CStdioFileEx& file)
{
    m_bReading = true;
    ApplyShortcutTexts();
    m_windowStateRead = {};
    file.SeekToBegin();
    // The file goes back as UTF-16, where a CR ends a line: a name read from an 8-bit file with
    // one inside would be cut in two by the next save, and its rest read as the next line.
    file.SetDropLineBreaksInLines(true);
    ConfigurationReader(*this, file, m_windowStateRead).Run();
    FinishReading(file.GetFilePath());
    SendConsoleSettings();
    m_bReading = false;
}

void CConsoleDoc::FinishReading(const std::string& path)
{
    ConsoleShellService& shell = ConsoleServices::Shell();
    for (const auto& [paneId, page] : m_paneMap)
        page->SetBackgroundColor(CMiscVariables::m_crMultipleTabWindow);
    if (ResourcePageService* docked = shell.DockedPage())
        docked->SetBackgroundColor(CMiscVariables::m_crToolbar);
    shell.RepaintMainWindow();
    shell.RemoveDisabledRecordViews();
    shell.RepaintDockedObjects();
    shell.RecalcDockedBarSize();
    shell.ArrangeDockedObjects();
    shell.UpdatePaneTabIcons();
    PlaceMainWindow();
    shell.LoadPaneLayout(WorkspacePath(path));
    if (platform::MessageTarget* window = shell.MainWindow())
        window->Post(WM_ACTIVATE, WA_CLICKACTIVE, 0);
    shell.SetPanesUnlocked(LayoutReconfigMode_G);
}

void CConsoleDoc::PlaceMainWindow() const
{
    if (!m_windowStateRead.rectangle)
        return;
    ConsoleShellService& shell = ConsoleServices::Shell();
    std::optional<MainWindowPlacement> placement = shell.GetMainWindowPlacement();
    if (!placement)
        return;
    const ScreenRect& read = *m_windowStateRead.rectangle;
    const auto workArea = [&shell](const ScreenRect& rect) {
        std::optional<ScreenRect> area = shell.GetWorkAreaNearest(rect);
        syserr_detail::check(area.has_value(), __FILE__, __LINE__, "Check failed [%s].",
                             "GetMonitorInfo(hMonitor, &miMonitorInfo)");
        return area;
    };
    // The window system's frame goes around the rectangle: the frame, title bar included, is what
    // must lie in the work area.
    const MainWindowFrameLimits limits = shell.GetMainWindowFrameLimits();
    const ScreenRect& margin = limits.margins;
    const ScreenRect framed{read.left - margin.left, read.top - margin.top, read.right + margin.right,
                            read.bottom + margin.bottom};
    const std::optional<ScreenRect> area = workArea(framed);
    if (area) {
        const ScreenRect fitted = MoveIntoWorkArea(framed, *area, limits.minimumWidth + margin.left + margin.right,
                                                   limits.minimumHeight + margin.top + margin.bottom);
        placement->restored = {fitted.left + margin.left, fitted.top + margin.top, fitted.right - margin.right,
                               fitted.bottom - margin.bottom};
    } else {
        placement->restored = read;
    }
    placement->maximized = m_windowStateRead.state == "MAXIMIZED";
    if (placement->maximized) {
        placement->maximizedLeft = read.left;
        placement->maximizedTop = read.top;
        if (const std::optional<ScreenRect> whole = workArea(placement->restored))
            shell.MoveMainWindow(*whole);
    }
    shell.SetMainWindowPlacement(*placement);
}

std::string WorkspacePath(const std::string& configurationPath)
{
    std::string base;
    std::string extension;
    split_extension(configurationPath, base, extension);
    return base + ".wsp";
}

ScreenRect MoveIntoWorkArea(ScreenRect rect, const ScreenRect& workArea, int minimumWidth, int minimumHeight)
{
    // One axis: the length the window gets and where it starts.
    const auto fit = [](int start, int length, int areaStart, int areaEnd, int minimum) {
        length = std::max(std::min(length, areaEnd - areaStart), minimum);
        start = std::max(std::min(start, areaEnd - length), areaStart);
        return std::make_pair(start, length);
    };
    const auto [left, width] = fit(rect.left, rect.right - rect.left, workArea.left, workArea.right, minimumWidth);
    const auto [top, height] = fit(rect.top, rect.bottom - rect.top, workArea.top, workArea.bottom, minimumHeight);
    return ScreenRect{left, top, left + width, top + height};
}
