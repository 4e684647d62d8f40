// The console's help: a folder of HTML pages beside the program ("index.html" and one
// "topic<id>.html" per help topic), shown in the desktop's browser. A localized folder in the
// Language folder is taken for a language other than the program's own while it opens.
#pragma once

#include "console/shell/language_library.h"
#include "support/widgets/help_browser.h"

#include <cstdint>
#include <optional>
#include <string>

class QWidget;

// The topic of a window that has none of its own.
inline constexpr unsigned kDefaultHelpTopic = 188;

// Where the help folders lie and which language the program speaks.
struct HelpLocation {
    std::string programFolder;
    std::string languageFolder;
    std::uint16_t language = kDefaultLanguage;
};

// The running program's: its own folder, its Language folder and the language chosen at start.
HelpLocation ProgramHelpLocation();

// The help folder to use: the localized one while it opens (its "index.html" is readable), else
// the one in the program folder. A localized folder that did not open is not tried again in this
// process.
std::string HelpFolder(const HelpLocation& location);

// The topic of a window or control id in the help table; `defaultTopic` for an id not in it.
unsigned HelpTopicOfId(int id, unsigned defaultTopic);

// The topic of a window: its own id in the help table, else that of its first ancestor that is the
// view, the activity log, the docked object bar or the page history list; nothing when none is.
std::optional<unsigned> HelpTopicOfWindow(const QWidget* window);

// The topic F1 asks for over a window: the window's topic, else kDefaultHelpTopic.
unsigned HelpInfoTopic(const QWidget* window);

// What a floating frame holds, for a help request over its border or caption.
enum class FloatingHelpWindow { None, ActivityLog, DockedBar, PageHistory };

// The topic of a help request of the window framework, given its data and command.
unsigned WinHelpTopic(std::uint32_t data, unsigned command, FloatingHelpWindow floating);

// Opens the help at the topic. A topic without a page opens the contents and says so; a help
// folder that does not open is reported. Each warning is shown once until ResetHelpWarnings.
void ShowHelpTopic(unsigned topic, const HelpLocation& location = ProgramHelpLocation());

// Opens the help's contents page; a help folder that does not open is reported once.
void ShowHelpContents(const HelpLocation& location = ProgramHelpLocation());

// "Help Topics": the focused window's topic, else the contents.
void ShowHelpTopics(const QWidget* focused, const HelpLocation& location = ProgramHelpLocation());

// F1 over a window; nothing while Shift is held.
void ShowHelpInfo(const QWidget* window, bool shiftHeld, const HelpLocation& location = ProgramHelpLocation());

// The next session shows the help warnings again (called at logout).
void ResetHelpWarnings();

// Adds the help's texts to the program's string table.
void LoadHelpStrings();

namespace console_help_detail {
// Forgets that a localized folder failed and the warnings shown (for tests).
void reset();
}  // namespace console_help_detail
