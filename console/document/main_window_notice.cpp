/*
 * Posts message-box requests to the main window, wparam telling a string id (0) from a heap text
 * (1).
 */
#include "console/document/main_window_notice.h"

#include "console/services/console_services.h"
#include "platform/message_target.h"

#include <cstring>

bool PostMessageBox(unsigned stringId)
{
    platform::MessageTarget* window = ConsoleServices::Shell().MainWindow();
    return window && window->Post(WM_USER_MESSAGEBOX, 0, static_cast<platform::LPARAM>(stringId));
}

bool PostMessageBox(const std::string& text)
{
    platform::MessageTarget* window = ConsoleServices::Shell().MainWindow();
    if (!window)
        return false;
    auto* heap = new char[text.size() + 1];
    std::memcpy(heap, text.c_str(), text.size() + 1);
    // Once the post succeeds the array belongs to the window, so nothing here may touch it
    // afterwards.
    if (window->Post(WM_USER_MESSAGEBOX, 1, reinterpret_cast<platform::LPARAM>(heap)))
        return true;
    delete[] heap;
    return false;
}
