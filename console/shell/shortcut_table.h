// The keyboard shortcuts of the main window as one operation handles them: a copy of the window's
// accelerators, read from and saved to the shortcut file, and given back to the window.
#pragma once

#include "console/code/shortcut_file.h"

#include <string>

class QMenu;

class SECShortcutTableEx {
public:
    // The main window's current accelerators; the built-in ones without a main window.
    SECShortcutTableEx();

    // The shortcut file's full path, whatever the flag.
    void GetFileName(std::string& name, bool forWriting) const;
    // The file's shortcuts. A missing file keeps the table and is no error; a file that cannot be
    // read keeps it and gives false; a damaged one gives the built-in shortcuts and false.
    bool Load();
    // False, with a record, when the file cannot be written; the old file then stays whole.
    bool Save();
    // The table becomes the main window's accelerators; false without a main window or with fewer
    // than two shortcuts.
    bool Apply();
    // Every item of the menu and its submenus whose command has shortcuts shows their names after
    // its caption (the item's control id is its command).
    void SetMenuTexts(QMenu& menu) const;

    AccelTable& Entries() { return m_entries; }
    const AccelTable& Entries() const { return m_entries; }

private:
    AccelTable m_entries;
};
