#include "console/shell/frame_commands.h"

#include "console/document/console_doc.h"
#include "console/shell/key_codes.h"
#include "console/shell/main_frame.h"
#include "console/shell/shortcut_dialogs.h"
#include "console/shell/shortcut_table.h"
#include "support/message_box_codes.h"

#include <QShortcut>

const std::vector<FrameCommand>& FrameMenuCommands()
{
    static const std::vector<FrameCommand> commands = [] {
        std::vector<FrameCommand> list = {
            {57605, "&Load Configuration..."},
            {57606, "&Save Configuration"},
            {57607, "Save Configuration &As..."},
            {57611, "&Exit"},
            {32964, "&Allow Layout Reconfiguration"},
            {32968, "Operation &Windows..."},
            {32772, "&Resources..."},
            {32773, "&User Preferences..."},
            {32887, "S&ystem Settings..."},
            {ID_SHORTCUT_KEYS, "&Shortcuts..."},
            {32894, "&Channels Configuration..."},
            {32789, "Patch Without Mem..."},
        };
        for (unsigned window = 1; window <= 10; ++window)
            list.push_back({32789 + window, "Patch Window #" + std::to_string(window) + "..."});
        const std::vector<FrameCommand> rest = {
            {32776, "&Toolbar"},
            {32920, "&Activity Log Window"},
            {32922, "Page &History"},
            {32884, "&Non Visible Resources..."},
        };
        list.insert(list.end(), rest.begin(), rest.end());
        for (unsigned window = 0; window <= ID_RESOURCE_WINDOW_LAST - ID_RESOURCE_WINDOW_FIRST; ++window)
            list.push_back({ID_RESOURCE_WINDOW_FIRST + window, "Resource Window " + std::to_string(window)});
        const std::vector<FrameCommand> last = {
            {32890, "Focus in T&oolbar"},
            {32921, "Fo&cus in Activity Log Window"},
            {32923, "Focus in Page Histor&y"},
            {32779, "&Manual Page..."},
            {32780, "&Page List..."},
            {32915, "&Caller ID..."},
            {32888, "E&nable\\Disable..."},
            {32892, "&Enter RAC..."},
            {32946, "Speed Dial..."},
            {57669, "&What's This?"},
            {32787, "&Help Topics..."},
            {57664, "&About..."},
        };
        list.insert(list.end(), last.begin(), last.end());
        return list;
    }();
    return commands;
}

std::vector<FrameCommand> CMainFrame::ShortcutCommandList()
{
    std::vector<FrameCommand> list;
    for (const FrameCommand& command : FrameMenuCommands()) {
        const bool pageFocus = command.id >= ID_RESOURCE_WINDOW_FIRST && command.id <= ID_RESOURCE_WINDOW_LAST;
        if (command.id != ID_SHORTCUT_KEYS && !pageFocus)
            list.push_back(command);
    }
    return list;
}

std::string CommandName(const std::string& menuText)
{
    std::string name;
    for (std::size_t at = 0; at < menuText.size(); ++at) {
        // "&&" is a shown ampersand; a single one marks the mnemonic.
        if (menuText[at] == '&' && at + 1 < menuText.size())
            ++at;
        else if (menuText[at] == '&')
            continue;
        name += menuText[at];
    }
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "...") == 0)
        name.resize(name.size() - 3);
    return name;
}

void CMainFrame::SetAccelerators(const AccelTable& table)
{
    for (QShortcut* key : m_acceleratorKeys)
        delete key;
    m_acceleratorKeys.clear();
    m_accelerators = table;
    for (const AccelEntry& entry : m_accelerators) {
        const QKeyCombination key = QtKeyOf(entry);
        if (key.key() == Qt::Key_unknown)
            continue;
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        const unsigned command = entry.command;
        connect(shortcut, &QShortcut::activated, this, [this, command] { m_target.Post(WM_COMMAND, command, 0); });
        m_acceleratorKeys.push_back(shortcut);
    }
}

void CMainFrame::OnShortcutKeys()
{
    SECShortcutTableEx table;
    SECShortcutDlgEx dialog(table.Entries(), ShortcutCommandList(), this);
    if (dialog.DoModal() != IDOK || !dialog.Changed())
        return;
    table.Save();
    table.Apply();
    m_document.ApplyShortcutTexts();
}
