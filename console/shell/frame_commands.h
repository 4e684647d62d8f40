// The main window's commands: the ids and menu texts of its menu, the list the keyboard shortcut
// dialog offers, and the text a command is shown with there.
#pragma once

#include <string>
#include <vector>

// The shortcut keys command and the commands that give the focus to a page's pane, which the
// shortcut dialog leaves out.
inline constexpr unsigned ID_SHORTCUT_KEYS = 32788;
inline constexpr unsigned ID_RESOURCE_WINDOW_FIRST = 32969;
inline constexpr unsigned ID_RESOURCE_WINDOW_LAST = 32993;

struct FrameCommand {
    unsigned id = 0;
    std::string text;  // the menu text, "&" before the mnemonic
};

// Every command of the main window's menu, in menu order.
const std::vector<FrameCommand>& FrameMenuCommands();

// A menu text as a command's name: without the mnemonic marks and a closing "...".
std::string CommandName(const std::string& menuText);

// The main window's menu resource and the caption of its page focus popup.
inline constexpr int IDR_MAINFRAME_MENU = 128;
inline constexpr const char* kFocusMenuCaption = "Focus in Operation Window";
// Registers the builder of the main window's menu (its five popups, the page focus popup inside
// "&View"); the items carry their command ids.
void RegisterFrameMenu();
