// The console's one document: what ties the pages and the settings to a configuration file,
// the file's reading and writing included.
#pragma once

#include "console/document/multiple_page_doc.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

class CStdioFileEx;

// What the header block of the file read says of the main window.
struct ConfigurationWindowState {
    // Nothing when the file held no SIZE line with four numbers.
    std::optional<ScreenRect> rectangle;
    // "MAXIMIZED" or "NORMAL" as written; empty when the file held none.
    std::string state;
};

class CConsoleDoc : public CMultiplePageDoc {
public:
    // The panes of the pages have ids from here upward; the shell's own panes lie below.
    static constexpr std::uint32_t kFirstPaneId = 59466;

    // The document of the program: pDocument_G while it lives.
    CConsoleDoc();
    ~CConsoleDoc() override;

    // Writes the whole configuration from the current state. The file at the path is replaced
    // only once every line reached the disk, so a failure or a crash half way leaves the old file
    // as it was; the docking layout is saved beside it after that. False when the main window is
    // not the main frame, when the file is read-only, or when any step of the write failed.
    bool WriteConfiguration(const std::string& path);
    // Reads an open configuration file from its start to its end into a document without pages,
    // puts the main window where the file says, loads the docking layout beside the file and
    // sends the console settings to the central processor.
    void ReadConfiguration(CStdioFileEx& file);
    // True when the file's first five lines are a configuration file's header; the file is then
    // positioned after them.
    static bool CheckConfigurationHeader(CStdioFileEx& file);

    // Every setting of the configuration file back to its default.
    void SetDefaultSettings();
    // The captions of the windows that menu commands show name the commands' shortcuts.
    void ApplyShortcutTexts();

    // Pages. A new page gets the smallest free pane id from kFirstPaneId upward; null when the
    // shell gives no page.
    ResourcePageService* CreatePage(const std::string& name, int zoom) override;
    // The page under that pane id, or under a new one when the id is in use.
    ResourcePageService* CreatePageWithId(const std::string& name, std::uint32_t paneId, int zoom) override;
    // Removes the page from the pane map and the page list and destroys it; false (logged) when
    // it is not one of the document's pages.
    bool DeletePage(ResourcePageService* page) override;
    // Destroys every page.
    void DeleteAllPages();
    // Every page, the pane map and the docked object bar's views.
    void RemoveAllPages();
    // The view reads its section; read, it joins the page, else it is destroyed.
    void LoadPageObject(std::unique_ptr<PageObjectView> view, ResourcePageService& page, CStdioFileEx& file, int code);
    // The page of a pane id; null when none.
    ResourcePageService* FindPage(std::uint32_t paneId) const;
    // The pane ids and their pages, ascending.
    const std::map<std::uint32_t, ResourcePageService*>& GetPaneMap() const { return m_paneMap; }
    // Whether a pane id read from a file can name a page: a page's id not yet in use.
    bool IsFreePaneId(std::uint32_t paneId) const;

    // True while a configuration is read (its settings may not mark it modified).
    bool IsReading() const { return m_bReading; }
    // The main window's rectangle and state as the last file read gave them.
    const ConfigurationWindowState& GetWindowStateRead() const { return m_windowStateRead; }

private:
    std::uint32_t NewPaneId() const;
    // The end of reading: colours, views, bar, tabs, the window's place and the layout.
    void FinishReading(const std::string& path);
    void PlaceMainWindow() const;

    std::map<std::uint32_t, ResourcePageService*> m_paneMap;
    bool m_bReading = false;
    ConfigurationWindowState m_windowStateRead;
};

// The document while it exists, else null.
extern CConsoleDoc* pDocument_G;

// The docking layout's file beside a configuration file: its path with the extension ".wsp".
std::string WorkspacePath(const std::string& configurationPath);
// The rectangle moved into the work area: a rectangle that reaches below the work area's bottom
// moves up (not above its top) and ends at its bottom; the same with right and left.
ScreenRect MoveIntoWorkArea(ScreenRect rect, const ScreenRect& workArea);
