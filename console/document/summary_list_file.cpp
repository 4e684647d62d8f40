// The summary list's section of the configuration file: the listed channels' indexes on one line.
#include "console/document/config_lines.h"
#include "console/document/main_window_notice.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "support/stdiofileex.h"

#include <string>
#include <vector>

namespace {

constexpr int kSummaryListCode = 3150;
constexpr unsigned kCorruptedText = 294;

}  // namespace

void SummaryListObjectDbase::WriteRecord(CStdioFileEx& file) const
{
    if (m_channels.Count() == 0)
        return;
    std::string line;
    for (const ChannelObjectDbase* channel : m_channels.Channels())
        line += std::to_string(channel->GetIndex()) + " ";
    line.pop_back();
    file.WriteString(SectionHeader("SUMMARY_LIST_CHANNELS_0", kSummaryListCode) + "\n" + line + "\n");
}

void SummaryListObjectDbase::ReadRecord(CStdioFileEx& file, int code)
{
    if (code != kSummaryListCode)
        return;
    std::string line;
    file.ReadString(line);
    m_channels.Clear();
    // Token by token: a number lists its channel, anything else is passed over. A line that
    // ends in something else than a number was damaged.
    std::string_view rest = line;
    bool lastScanned = true;
    while (!rest.empty()) {
        const std::vector<long long> number = ScanNumbers(rest, 1, 10);
        const std::size_t blank = rest.find(' ');
        rest = blank != std::string_view::npos && blank + 1 < rest.size() ? rest.substr(blank + 1) : std::string_view();
        lastScanned = !number.empty();
        if (lastScanned)
            m_channels.Add(static_cast<int>(static_cast<unsigned>(number[0])));
    }
    if (!lastScanned)
        PostMessageBox(kCorruptedText);
}
