#include "console/document/main_window_notice.h"

#include "console/services/console_services.h"
#include "platform/message_target.h"

#include <cstring>

void PostMessageBox(unsigned stringId)
{
    if (platform::MessageTarget* window = ConsoleServices::Shell().MainWindow())
        window->Post(WM_USER_MESSAGEBOX, 0, static_cast<platform::LPARAM>(stringId));
}

void PostMessageBox(const std::string& text)
{
    platform::MessageTarget* window = ConsoleServices::Shell().MainWindow();
    if (!window)
        return;
    auto* heap = new char[text.size() + 1];
    std::memcpy(heap, text.c_str(), text.size() + 1);
    if (!window->Post(WM_USER_MESSAGEBOX, 1, reinterpret_cast<platform::LPARAM>(heap)))
        delete[] heap;
}
