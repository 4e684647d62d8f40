/*
 * Carries a private copy of the accelerators through one operation: the constructor fills it, Load
 * and Save exchange it with the shortcut file, and Apply hands it to the main window. Until Apply
 * is called the window keeps its own shortcuts, so a loaded or edited table can be dropped without
 * effect.
 */
#include "console/shell/shortcut_table.h"

#include "console/shell/main_frame.h"
#include "support/widgets/controlid.h"

#include <QAction>
#include <QMenu>

SECShortcutTableEx::SECShortcutTableEx()
    : m_entries(pMainFrame_G != nullptr ? pMainFrame_G->Accelerators() : BuiltInAccelerators())
{
}

void SECShortcutTableEx::GetFileName(std::string& name, bool /*forWriting*/) const
{
    name = ShortcutFilePath();
}

bool SECShortcutTableEx::Load()
{
    std::string path;
    GetFileName(path, false);
    return LoadShortcutFile(path, m_entries, BuiltInAccelerators());
}

bool SECShortcutTableEx::Save()
{
    std::string path;
    GetFileName(path, true);
    return SaveShortcutFile(path, m_entries);
}

bool SECShortcutTableEx::Apply()
{
    // A refused table leaves the window's shortcuts as they were.
    if (pMainFrame_G == nullptr || m_entries.size() < 2)
        return false;
    pMainFrame_G->SetAccelerators(m_entries);
    return true;
}

void SECShortcutTableEx::SetMenuTexts(QMenu& menu) const
{
    for (QAction* action : menu.actions()) {
        if (QMenu* submenu = action->menu()) {
            SetMenuTexts(*submenu);
            continue;
        }
        const int command = ControlId(*action);
        // Tested before the cast below, which would turn a negative id into some other command's
        // number.
        if (command <= 0 || action->isSeparator())
            continue;
        const std::string names = ShortcutNames(m_entries, static_cast<std::uint16_t>(command));
        action->setText(QString::fromStdString(MenuTextWithShortcuts(action->text().toStdString(), names)));
    }
}
