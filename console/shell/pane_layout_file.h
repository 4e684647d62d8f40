// The layout file of a configuration: the configuration file's name with the extension .wsp,
// holding the arrangement of the docking panes under the section "NormalLayout". The section
// carries the layout's version, the ids of the panes it arranges and the main window's saved
// state in base64; whether the window takes that state is for the window to say.
#pragma once

#include <QByteArray>

#include <optional>
#include <string>
#include <vector>

// The one version of the layout section this console reads and writes.
inline constexpr int kPaneLayoutVersion = 1;

struct PaneLayout {
    int version = kPaneLayoutVersion;
    std::vector<int> paneIds;  // in the order the panes were created, each above 0 and named once
    QByteArray state;          // the main window's saved state, never empty in a valid layout

    bool operator==(const PaneLayout&) const = default;
};

// The layout as the text of its section, the same for equal layouts: what the pane manager hands
// out as its current layout and compares with the snapshot it took at the last load or save.
std::string LayoutText(const PaneLayout& layout);

// Stores the layout as the section "NormalLayout" of the file, keeping the file's other sections.
// A file that cannot be read as an INI file is replaced whole. False, with a record, for a layout
// that would not read back (another version, a pane id that is not above 0 or is named twice, an
// empty state) and for a failed write, which leaves the old file as it was.
bool WritePaneLayout(const std::string& path, const PaneLayout& layout);

// The layout of the file. Nothing, and no record, when the file does not exist; nothing, and one
// level-3 record naming the file, when it cannot be read, holds no layout section, or its section
// is of another version, lacks a key or holds a bad pane id or a damaged state.
std::optional<PaneLayout> ReadPaneLayout(const std::string& path);
