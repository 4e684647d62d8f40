// Messages that the configuration file's reader and writer ask the main window to show.
#pragma once

#include <string>

// Posts WM_USER_MESSAGEBOX with a string id (wparam 0); false when there is no main window or the
// post failed.
bool PostMessageBox(unsigned stringId);
// Posts WM_USER_MESSAGEBOX with a text that the main window frees (wparam 1); the text is freed
// here when the post fails.
bool PostMessageBox(const std::string& text);
