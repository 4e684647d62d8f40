/*
 * Chooses a help topic for a window, a control id or a framework help request, and shows its page
 * from a folder of HTML help. Ids are looked up in one table; a window without a row of its own
 * may take the topic of an enclosing window. The folder is the localized one if its index can be
 * read, otherwise the one beside the program. Flags shared through State() remember a failed
 * localized folder and keep each warning to one showing.
 */
#include "console/shell/console_help.h"

#include "console/services/console_services.h"
#include "console/services/console_strings.h"
#include "support/data_management_tools.h"
#include "support/language_support.h"
#include "support/message_box_codes.h"
#include "support/string_table.h"
#include "support/widgets/controlid.h"

#include <QWidget>

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace {

constexpr unsigned kHelpFileName = 61204;
constexpr unsigned kHelpFileError = 61206;
constexpr unsigned kHelpContextError = 61207;
constexpr int kProgramFolder = 10;
constexpr int kLanguageFolder = 13;

// The id of the help request of the framework's own "help on help" and its non-client band.
constexpr std::uint32_t kHelpOnHelpRequest = 386;
constexpr std::uint32_t kNonClientFirst = 0x40000;
constexpr std::uint32_t kNonClientLast = 0x4FFFF;

// These ids have rows in kTopics, and the lookups below count on that: an owner without a row
// would end the ancestor search with no topic.
constexpr int kViewId = 59648;
constexpr int kActivityLogId = 59430;
constexpr int kDockedBarId = 59428;
constexpr int kPageHistoryWindowId = 59431;
constexpr int kPageHistoryListId = 1015;

struct TopicRange {
    int first;
    int last;
    unsigned topic;
};
// Both ends of a range belong to it: 1304 to 1308 give topic 1, while 1309 and 1310 fall between
// two rows and have none.
constexpr TopicRange kTopics[] = {
    {93, 93, 93},         {128, 128, 16},       {59648, 59648, 16},   {140, 140, 105},      {141, 141, 47},
    {142, 142, 49},       {148, 148, 71},       {158, 158, 35},       {196, 196, 80},       {998, 998, 107},
    {1005, 1005, 108},    {1006, 1006, 106},    {1015, 1015, 18},     {59431, 59431, 18},   {1304, 1308, 1},
    {1311, 1313, 1},      {59430, 59430, 1},    {59393, 59393, 91},   {59428, 59428, 89},
};

// Windows whose topic covers the controls inside them.
constexpr std::array kTopicOwners = {kViewId, kActivityLogId, kDockedBarId, kPageHistoryListId};

// localizedFailed lasts until the full reset; the other two flags are also cleared by
// ResetHelpWarnings.
struct HelpState {
    bool localizedFailed = false;
    bool fileErrorShown = false;
    bool contextErrorShown = false;
};

HelpState& State()
{
    static HelpState state;
    return state;
}

std::string IndexOf(const std::string& folder)
{
    return folder + "/index.html";
}

// The folder's name: the help file's name without its extension.
std::string WithoutExtension(const std::string& name)
{
    // Cuts at the last dot only: "a.b.chm" becomes "a.b", and a name without a dot stays whole.
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The localized folder's name follows the language libraries' naming: the language's
// abbreviation goes where the extension began.
std::string LocalizedFolder(const HelpLocation& location, const std::string& fileName)
{
    const std::size_t dot = fileName.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : fileName.substr(dot + 1);
    char name[512] = {};
    // No usable name gives an empty string, which HelpFolder treats like a localized folder that
    // cannot be read.
    if (make_language_file_name(location.language, fileName.c_str(), name, sizeof name, extension.c_str()) <= 0)
        return {};
    return location.languageFolder + "/" + WithoutExtension(name);
}

void WarnOnce(bool& shown, unsigned stringId)
{
    if (shown)
        return;
    // Set before the box opens, so a further help request made while it is up does not bring a
    // second one.
    shown = true;
    ConsoleServices::Shell().MessageBox(ConsoleString(stringId), "", MBD_OK);
}

std::optional<unsigned> TableTopic(int id)
{
    const auto found = std::ranges::find_if(kTopics, [id](const TopicRange& each) { return id >= each.first && id <= each.last; });
    return found == std::end(kTopics) ? std::nullopt : std::optional<unsigned>(found->topic);
}

bool IsTopicOwner(const QWidget& window)
{
    return std::ranges::find(kTopicOwners, ControlId(window)) != kTopicOwners.end();
}

}  // namespace

HelpLocation ProgramHelpLocation()
{
    return {GetConsoleDataFolder(kProgramFolder), GetConsoleDataFolder(kLanguageFolder), ChosenLanguage()};
}

// The localized folder gets one chance: after a failure, later calls go straight to the program's
// folder, even for another language or location. That folder is not checked here; a missing page
// shows up in the result of ShowHelpFolderPage.
std::string HelpFolder(const HelpLocation& location)
{
    const std::string fileName = ConsoleString(kHelpFileName);
    HelpState& state = State();
    if (location.language != kDefaultLanguage && !state.localizedFailed) {
        const std::string localized = LocalizedFolder(location, fileName);
        if (!localized.empty() && IsReadableHelpFile(IndexOf(localized)))
            return localized;
        state.localizedFailed = true;
    }
    return location.programFolder + "/" + WithoutExtension(fileName);
}

unsigned HelpTopicOfId(int id, unsigned defaultTopic)
{
    return TableTopic(id).value_or(defaultTopic);
}

std::optional<unsigned> HelpTopicOfWindow(const QWidget* window)
{
    if (!window)
        return std::nullopt;
    if (const std::optional<unsigned> own = TableTopic(ControlId(*window)))
        return own;
    // Passes over ancestors that are not topic owners, even if they have a row. An unlisted
    // control inside the list 1015 gets topic 18, but one inside window 148 does not get 71.
    for (const QWidget* ancestor = window->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (IsTopicOwner(*ancestor))
            return TableTopic(ControlId(*ancestor));
    }
    return std::nullopt;
}

// Falls back to the default topic, whereas ShowHelpTopics opens the contents when a window has
// none.
unsigned HelpInfoTopic(const QWidget* window)
{
    return HelpTopicOfWindow(window).value_or(kDefaultHelpTopic);
}

unsigned WinHelpTopic(std::uint32_t data, unsigned command, FloatingHelpWindow floating)
{
    // Gives 0, which no row of the table holds, for a request that carries nothing and for "help
    // on help". The latter is known by its low word, so it is caught before the non-client band is
    // looked at.
    if ((data == 0 && command == 0) || ((data & 0xFFFF) == kHelpOnHelpRequest && command != 0))
        return 0;
    // In this band the floating window decides, not the low word: 0x40001 over the activity log
    // gives topic 1. With None the switch is left and the low word counts, as for 0x2E900, whose
    // low word 59648 gives topic 16.
    if (data >= kNonClientFirst && data <= kNonClientLast) {
        switch (floating) {
        case FloatingHelpWindow::ActivityLog:
            return HelpTopicOfId(kActivityLogId, kDefaultHelpTopic);
        case FloatingHelpWindow::DockedBar:
            return HelpTopicOfId(kDockedBarId, kDefaultHelpTopic);
        case FloatingHelpWindow::PageHistory:
            return HelpTopicOfId(kPageHistoryWindowId, kDefaultHelpTopic);
        case FloatingHelpWindow::None:
            break;
        }
    }
    // The framework's help ids carry the window or command id in their low word.
    return HelpTopicOfId(static_cast<int>(data & 0xFFFF), kDefaultHelpTopic);
}

void ShowHelpTopic(unsigned topic, const HelpLocation& location)
{
    // Contents means that a page did open, though not the one asked for, so its warning has a flag
    // of its own. The file error shares its flag with ShowHelpContents and appears once for both.
    switch (ShowHelpFolderPage(HelpFolder(location), topic)) {
    case HelpPageShown::Topic:
        break;
    case HelpPageShown::Contents:
        WarnOnce(State().contextErrorShown, kHelpContextError);
        break;
    case HelpPageShown::None:
        WarnOnce(State().fileErrorShown, kHelpFileError);
        break;
    }
}

void ShowHelpContents(const HelpLocation& location)
{
    if (ShowHelpFolderPage(HelpFolder(location), std::nullopt) == HelpPageShown::None)
        WarnOnce(State().fileErrorShown, kHelpFileError);
}

void ShowHelpTopics(const QWidget* focused, const HelpLocation& location)
{
    if (const std::optional<unsigned> topic = HelpTopicOfWindow(focused))
        ShowHelpTopic(*topic, location);
    else
        ShowHelpContents(location);
}

void ShowHelpInfo(const QWidget* window, bool shiftHeld, const HelpLocation& location)
{
    // With Shift held the request is dropped without a page or a warning.
    if (!shiftHeld)
        ShowHelpTopic(HelpInfoTopic(window), location);
}

// Leaves localizedFailed alone, so the warnings can appear again but the localized folder is not
// tried again.
void ResetHelpWarnings()
{
    State().fileErrorShown = false;
    State().contextErrorShown = false;
}

void LoadHelpStrings()
{
    // The .chm name serves as a pattern: HelpFolder drops the extension and uses the rest as a
    // folder name.
    StringTable::Program().Set({
        {kHelpFileName, "QVS_9700_Dispatch_Console.chm"},
        {kHelpFileError, "Warning!!\nError opening help file. Please contact your system administrator."},
        {kHelpContextError,
         "Warning!!\nThe specified context could not be found in the help file. Please contact your system administrator."},
    });
}

namespace console_help_detail {
// Also forgets the failed localized folder, so the next HelpFolder call looks for it afresh.
void reset()
{
    HelpState& state = State();
    state.localizedFailed = false;
    ResetHelpWarnings();
}
}  // namespace console_help_detail
