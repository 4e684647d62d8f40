#include "zorm/diagnostics/core/status_view_rules.h"

#include "support/string_table.h"

#include <cstdio>
#include <utility>

namespace {

// Result codes the hardware holder keeps for a test.
enum ResultCode { kPassed = 0, kFailed = 1, kIfFailed = 2, kAnalogFailed = 3, kDigitalFailed = 4,
                  kNotApplicable = 5, kNotTested = 6 };

// Network states of a console.
enum NetworkState { kStateFailed = 0, kStateBootstrap = 1, kStateStandalone = 2, kStateNetwork = 3 };

constexpr const char* kNotApplicableText = "N/A";

// The central processor tests that a console without an audio box does not have.
constexpr int kFirstAudioBoxTest = 2;
constexpr int kLastAudioBoxTest = 7;
constexpr int kFirstCoLineTest = 0;
constexpr int kLastCoLineTest = 1;
constexpr int kCallDirectorTest = 2;
constexpr int kFirstSpeakerTest = 6;
constexpr int kLastSpeakerTest = 7;

std::string Text(unsigned id)
{
    LoadStatusViewStrings();
    return StringTable::Program().Get(id);
}

bool SpeakerOutputUsed(int console, int output, const DbRArray<DbSpeaker>& speakers)
{
    for (std::uint32_t s = 0; s < speakers.GetNumOfObjs(); ++s) {
        const DbSpeaker& speaker = speakers[s];
        if (!speaker.m_bIsDefined)
            continue;
        for (std::uint32_t u = 0; u < speaker.m_UserAr.GetNumOfObjs(); ++u) {
            const DbSpkrUser& user = speaker.m_UserAr[u];
            if (user.m_bIsDefined && user.m_byConsole == console && user.m_byPosition == kZurPosition &&
                user.m_byPort == output)
                return true;
        }
    }
    return false;
}

}  // namespace

void LoadStatusViewStrings()
{
    static constexpr std::pair<unsigned, const char*> kTexts[] = {
        {kBootstrapTextId, "Bootstrap"},
        {kNetworkTextId, "Network"},
        {kLinkOkTextId, "OK"},
        {kFailedTextId, "Failed"},
        {kPassedTextId, "Passed"},
        {kStandaloneTextId, "Standalone"},
        {kDiagnosticsTextId, "Diagnostics"},
        {kNetworkStatusTextId, "Network Status"},
        {kInvalidConfigurationId, "Invalid Configuration Database!"},
        {kHardwareStatusTextId, "Hardware Status"},
        {kNetworkDownTextId, "Network Down"},
        {kIfFailedTextId, "IF Failed"},
        {kAnalogFailedTextId, "Analog Failed"},
        {kDigitalFailedTextId, "Digital Failed"},
        {kNotTestedTextId, "Not Tested"},
        {kToolsTextId, "Tools"},
    };
    StringTable& table = StringTable::Program();
    for (const auto& [id, text] : kTexts)
        if (!table.Contains(id))
            table.Set(id, text);
}

std::string StatusText(unsigned id)
{
    return Text(id);
}

std::string WithoutTrailingBlanks(const std::string& text)
{
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

ConsoleStatusLook ConsoleStatusOf(int networkState, int overallResult)
{
    switch (networkState) {
    case kStateNetwork:
        if (overallResult == 1)
            return {Text(kPassedTextId), kStatusPassed, CellColour::Black};
        if (overallResult == 0)
            return {Text(kFailedTextId), kStatusFailed, CellColour::Red};
        return {};
    case kStateFailed:
        return {Text(kNetworkDownTextId), kStatusNetworkDown, CellColour::Red};
    case kStateBootstrap:
        return {Text(kBootstrapTextId), kStatusBootstrap, CellColour::Red};
    case kStateStandalone:
        return {Text(kStandaloneTextId), kStatusStandalone, CellColour::Blue};
    default:
        return {};
    }
}

bool ClearsOverallResult(int networkState)
{
    return networkState == kStateFailed || networkState == kStateBootstrap || networkState == kStateStandalone;
}

ResultLook TestResultOf(SourceKind kind, int code)
{
    switch (code) {
    case kPassed:
        return {Text(kPassedTextId), CellColour::Black};
    case kFailed:
        return {Text(kFailedTextId), CellColour::Red};
    case kIfFailed:
        // The audio box has no IF circuit: it shows nothing.
        if (kind == SourceKind::Yem)
            return {};
        return {Text(kIfFailedTextId), CellColour::Red};
    case kAnalogFailed:
        return {Text(kAnalogFailedTextId), CellColour::Red};
    case kDigitalFailed:
        return {Text(kDigitalFailedTextId), CellColour::Red};
    case kNotApplicable:
        if (kind == SourceKind::Vik)
            return {};
        return {kNotApplicableText, CellColour::Black};
    case kNotTested:
        return {Text(kNotTestedTextId), CellColour::Black};
    default:
        return {};
    }
}

ResultLook OfflineResultOf(SourceKind kind, int test, bool withoutYem)
{
    const bool absent = withoutYem && (kind == SourceKind::Yem ||
                                       (kind == SourceKind::Zur && test >= kFirstAudioBoxTest && test <= kLastAudioBoxTest));
    if (absent)
        return {kNotApplicableText, CellColour::Black};
    return {Text(kFailedTextId), CellColour::Red};
}

std::string ZurTestName(int test)
{
    static constexpr const char* kNames[kZurTests] = {
        "CO Line 0",     "CO Line 1",         "Call Director", "Sel Radio/MIC Audio", "Sel Telephone", "Unselect Audio",
        "Monitor Speaker 1", "Monitor Speaker 2", "Digital Switch", "DSP",           "Fan Detect",
    };
    return test >= 0 && test < kZurTests ? kNames[test] : std::string();
}

std::string YemPortName(int port)
{
    static constexpr const char* kNames[kYemPorts] = {
        "Supv Headset Radio", "Oper Headset Radio", "Internal Mic",     "Select Audio",     "Unsel Audio Speaker",
        "Recorder 2 Output",  "Call Director",      "Monitor 1",        "Select Radio / Mic", "Monitor 2",
        "Recoder 1 Output",   "Supv Headset Tel",   "Oper Headset Tel", "Call Director (ZUR)",
    };
    return port >= 0 && port < kYemPorts ? kNames[port] : std::string();
}

std::string VikPortName(int port)
{
    if (port < 1 || port > 12)
        return {};
    char name[32];
    std::snprintf(name, sizeof name, port <= 9 ? "VIK PORT #0%i" : "VIK PORT #%i", port);
    return name;
}

int VikPortsShown(int dualFlag)
{
    switch (dualFlag) {
    case 1:
        return 12;
    case 0:
        return 6;
    default:
        return 0;
    }
}

bool IsZurTestNotApplicable(int test, int console, const DbConsole& record, const DbRArray<DbSpeaker>* speakers)
{
    if (test >= kFirstCoLineTest && test <= kLastCoLineTest)
        return !record.m_bDualCOLines;
    if (test == kCallDirectorTest)
        return record.m_YEM.m_CallDir.m_eType == DbCallDir::kTypeNone;
    if (test >= kFirstSpeakerTest && test <= kLastSpeakerTest && speakers)
        return !SpeakerOutputUsed(console, test - kFirstSpeakerTest, *speakers);
    return false;
}

bool IsShowing(int selectedConsole, int shownSource, int console, int source)
{
    const auto isBoard = [](int s) { return (s >= kSourceYem && s <= 3) || s == kSourceZur; };
    return selectedConsole >= 0 && selectedConsole < DbConsole::MAX_NUM_CONSOLES && isBoard(shownSource) &&
           console >= 0 && console < DbConsole::MAX_NUM_CONSOLES && isBoard(source) && console == selectedConsole &&
           source == shownSource;
}

NetworkRowLook NetworkRowOf(const NetworkStatus::Entry& entry, bool alone)
{
    const auto link = [](int state) {
        if (state == 1)
            return Text(kLinkOkTextId);
        if (state == 0)
            return Text(kFailedTextId);
        return std::string();
    };
    // The holder keeps the west, east and Pp links in that order.
    const int west = entry.links[0];
    const int east = entry.links[1];
    const int pp = entry.links[2];
    NetworkRowLook row;
    if (alone) {
        // A console alone has no neighbours: only its Pp link tells anything.
        row.cells = {Text(kStandaloneTextId), Text(kLinkOkTextId), Text(kLinkOkTextId), link(pp)};
        return row;
    }
    switch (entry.mode) {
    case kStateFailed:
        row.cells[0] = Text(kFailedTextId);
        row.colour = CellColour::Red;
        break;
    case kStateBootstrap:
        row.cells[0] = Text(kBootstrapTextId);
        row.colour = CellColour::Red;
        break;
    case kStateStandalone:
        row.cells[0] = Text(kStandaloneTextId);
        row.colour = CellColour::Blue;
        break;
    case kStateNetwork:
        row.cells[0] = Text(kNetworkTextId);
        break;
    default:
        break;
    }
    row.cells[1] = link(east);
    row.cells[2] = link(west);
    row.cells[3] = link(pp);
    return row;
}
