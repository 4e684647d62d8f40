/*
 * Holds the main window's command table and derives from it the menu, the shortcut dialog's list
 * and the names shown there. BuildFrameMenu() arranges command ids into popups and finds their
 * texts through MenuText(), so an id must be in FrameMenuCommands() to get a caption.
 * OnShortcutKeys() runs the dialog, then saves and applies a changed table. SetAccelerators()
 * turns a table into QShortcut objects that post WM_COMMAND with the command id, and has the menu
 * texts updated to match.
 */
#include "console/shell/frame_commands.h"

#include "console/document/console_doc.h"
#include "console/shell/key_codes.h"
#include "console/shell/main_frame.h"
#include "console/shell/shortcut_dialogs.h"
#include "console/shell/shortcut_table.h"
#include "support/message_box_codes.h"
#include "support/widgets/menuresource.h"

#include <QMenu>
#include <QShortcut>

#include <algorithm>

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
        // These ids follow directly on 32789: window 1 is 32790 and window 10 is 32799.
        // BuildFrameMenu() relies on the unbroken run when it fills the "&Tools" popup.
        for (unsigned window = 1; window <= 10; ++window)
            list.push_back({32789 + window, "Patch Window #" + std::to_string(window) + "..."});
        const std::vector<FrameCommand> rest = {
            {32776, "&Toolbar"},
            {32920, "&Activity Log Window"},
            {32922, "Page &History"},
            {32884, "&Non Visible Resources..."},
        };
        list.insert(list.end(), rest.begin(), rest.end());
        // Both ends are included, which makes 25 commands, from 32969 for window 0 to 32993 for
        // window 24.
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

namespace {

// A popup's items: command ids, 0 for a separator, kFocusPopup for the page focus popup.
constexpr unsigned kFocusPopup = 1;

struct MenuPopup {
    const char* caption;
    std::vector<unsigned> items;
};

// An id that is not in the table yields an empty text, not a failure. The empty string is static
// so that the returned reference stays valid.
const std::string& MenuText(unsigned id)
{
    static const std::string none;
    const std::vector<FrameCommand>& commands = FrameMenuCommands();
    const auto found = std::find_if(commands.begin(), commands.end(), [id](const FrameCommand& c) { return c.id == id; });
    return found == commands.end() ? none : found->text;
}

std::unique_ptr<QMenu> BuildFrameMenu()
{
    std::vector<unsigned> tools;
    // Covers "Patch Without Mem..." (32789) and the ten numbered patch windows, 11 items in all.
    for (unsigned id = 32789; id <= 32799; ++id)
        tools.push_back(id);
    tools.insert(tools.end(), {0, 32779, 32780, 32946, 0, 32915, 32888, 32892});
    const std::vector<MenuPopup> popups = {
        {"&Console", {57605, 57606, 57607, 0, 57611}},
        {"&Edit", {32964, 0, 32968, 32772, 32773, 32887, ID_SHORTCUT_KEYS, 32894}},
        {"&View", {32776, 32920, 32922, 0, 32884, 0, kFocusPopup, 32890, 32921, 32923}},
        {"&Tools", tools},
        {"&Help", {32787, 57669, 0, 57664}},
    };
    auto menu = std::make_unique<QMenu>();
    for (const MenuPopup& popup : popups) {
        QMenu* sub = menu->addMenu(QString::fromUtf8(popup.caption));
        for (const unsigned item : popup.items) {
            if (item == 0) {
                sub->addSeparator();
            } else if (item == kFocusPopup) {
                QMenu* focus = sub->addMenu(QString::fromUtf8(kFocusMenuCaption));
                for (unsigned id = ID_RESOURCE_WINDOW_FIRST; id <= ID_RESOURCE_WINDOW_LAST; ++id)
                    AddMenuCommand(*focus, static_cast<int>(id), QString::fromStdString(MenuText(id)));
            } else {
                QAction* action = AddMenuCommand(*sub, static_cast<int>(item), QString::fromStdString(MenuText(item)));
                if (item == 32773)
                    action->setStatusTip(QStringLiteral("Set the preferences."));
            }
        }
    }
    return menu;
}

}  // namespace

// The builder itself is handed over, not a finished menu; each call of it makes a new menu that
// the caller owns.
void RegisterFrameMenu()
{
    RegisterMenuResource(IDR_MAINFRAME_MENU, BuildFrameMenu);
}

std::vector<FrameCommand> CMainFrame::ShortcutCommandList()
{
    std::vector<FrameCommand> list;
    for (const FrameCommand& command : FrameMenuCommands()) {
        // Both ends belong to the range: 32968 stays in the list, while 32969 and 32993 are left
        // out.
        const bool pageFocus = command.id >= ID_RESOURCE_WINDOW_FIRST && command.id <= ID_RESOURCE_WINDOW_LAST;
        if (command.id != ID_SHORTCUT_KEYS && !pageFocus)
            list.push_back(command);
    }
    return list;
}

// A mark is skipped and the character after it is copied unexamined, so "&&" gives one "&"; a mark
// at the very end is dropped. "S&ystem Settings..." becomes "System Settings".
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
    // The size test keeps a text that is nothing but "..." from becoming an empty name.
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "...") == 0)
        name.resize(name.size() - 3);
    return name;
}

void CMainFrame::SetAccelerators(const AccelTable& table)
{
    // The old shortcuts must go first: Qt treats two enabled shortcuts on the same key in one
    // window as ambiguous and does not emit activated() for them.
    for (QShortcut* key : m_acceleratorKeys)
        delete key;
    m_acceleratorKeys.clear();
    m_accelerators = table;
    for (const AccelEntry& entry : m_accelerators) {
        const QKeyCombination key = QtKeyOf(entry);
        // An entry without a Qt key gets no shortcut, but it stays in m_accelerators and is still
        // passed on for the menu texts below.
        if (key.key() == Qt::Key_unknown)
            continue;
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // Copied because the lambda outlives the loop, and the entry itself is replaced by the
        // next call.
        const unsigned command = entry.command;
        connect(shortcut, &QShortcut::activated, this, [this, command] { m_target.Post(WM_COMMAND, command, 0); });
        m_acceleratorKeys.push_back(shortcut);
    }
    // The menu names each command's keys.
    if (m_menu) {
        // This local table only serves to write the menu texts; its entries are overwritten with
        // the new ones first.
        SECShortcutTableEx names;
        names.Entries() = m_accelerators;
        names.SetMenuTexts(*m_menu);
    }
}

void CMainFrame::OnShortcutKeys()
{
    SECShortcutTableEx table;
    SECShortcutDlgEx dialog(table.Entries(), ShortcutCommandList(), this);
    // After Cancel, or OK without a change, the local table is dropped and nothing is saved or
    // applied.
    if (dialog.DoModal() != IDOK || !dialog.Changed())
        return;
    table.Save();
    table.Apply();
    m_document.ApplyShortcutTexts();
}
