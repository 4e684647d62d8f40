// The console configuration file as a whole: the header block, the order of its sections, the
// reader's loop over them, and the atomic replacement of the file when it is written.
#include "console/document/config_lines.h"
#include "console/document/console_doc.h"
#include "console/document/settings_sections.h"
#include "console/link/msg.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/document_string_ids.h"
#include "console/services/misc_variables.h"
#include "support/atomicfile.h"
#include "support/stdiofileex.h"
#include "support/stdstringx.h"
#include "support/string_table.h"
#include "support/syserrx.h"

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

constexpr std::string_view kHeaderLine = "[QVS 9700 CONSOLE]";
constexpr std::string_view kOlderHeaderLine = "[CORVANE TOUCH CONSOLE]";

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
                                         {static_cast<long long>(placement.left), static_cast<long long>(placement.top),
                                          static_cast<long long>(placement.right),
                                          static_cast<long long>(placement.bottom),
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

// One pass over the file's lines; every section reads the lines that belong to it.
class ConfigurationReader {
public:
    ConfigurationReader(CStdioFileEx& file, ConfigurationWindowState& window) : m_file(file), m_window(window) {}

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
        }
    }

private:
    static bool IsSectionHeader(std::string_view text, int& code)
    {
        std::string name;
        return ParseSectionHeader(text, name, code, kLongestSectionName);
    }

    void ReadSection(int code)
    {
        if (code >= kFirstChannelCode && code <= kLastChannelCode) {
            ReadChannelSection(code);
        } else if (code == kSummaryListCode) {
            if (SummaryListObjectDbase* list = SummaryList()) {
                list->ReadRecord(m_file, code);
            } else {
                std::string skipped;
                m_file.ReadString(skipped);
            }
        } else {
            ReadSettingsSection(m_file, code);  // any other code names nothing: its lines are read on
        }
    }

    // The version line (its number unused), the window's rectangle and its state.
    void ReadHeaderBlock()
    {
        std::string line;
        if (!m_file.ReadString(line) || !m_file.ReadString(line))
            return;
        m_window.rectangle.reset();
        const std::string_view size = DropLeadingBlanks(line);
        const std::size_t word = size.find_first_of(" \t\r\n\v\f");
        if (!size.empty() && word != std::string_view::npos) {
            const std::vector<long long> numbers = ScanNumbers(size.substr(word), 4);
            if (numbers.size() == 4)
                m_window.rectangle = ConfigurationWindowState::Rectangle{
                    static_cast<int>(numbers[0]), static_cast<int>(numbers[1]), static_cast<int>(numbers[2]),
                    static_cast<int>(numbers[3])};
        }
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

    CStdioFileEx& m_file;
    ConfigurationWindowState& m_window;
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
    const std::optional<MainWindowPlacement> placement = ConsoleServices::Shell().GetMainWindowPlacement();
    if (!placement)
        return false;
    AtomicReplacement replacement(path, AtomicReplacement::ReadOnlyTarget::refuse);
    if (!replacement.IsReady())
        return false;
    CStdioFileEx file;
    int error = 0;
    if (!file.Open(replacement.TemporaryPath(),
                   CFile::modeCreate | CFile::modeWrite | CFile::typeText | CStdioFileEx::modeWriteUnicode, &error)) {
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
    WriteSettingsSections(file);
    file.WriteString("\n");

    if (!file.CloseAfterWriting())
        return false;
    return replacement.Commit();
}

void CConsoleDoc::ReadConfiguration(CStdioFileEx& file)
{
    m_bReading = true;
    ApplyShortcutTexts();
    m_windowStateRead = {};
    file.SeekToBegin();
    ConfigurationReader(file, m_windowStateRead).Run();
    SendConsoleSettings();
    m_bReading = false;
}
