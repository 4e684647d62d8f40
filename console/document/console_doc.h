// The console's one document: what ties the pages and the settings to a configuration file,
// the file's reading and writing included.
#pragma once

#include <optional>
#include <string>

class CStdioFileEx;

// What the header block of the file read says of the main window.
struct ConfigurationWindowState {
    struct Rectangle {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        bool operator==(const Rectangle&) const = default;
    };
    // Nothing when the file held no SIZE line with four numbers.
    std::optional<Rectangle> rectangle;
    // "MAXIMIZED" or "NORMAL" as written; empty when the file held none.
    std::string state;
};

class CConsoleDoc {
public:
    // The document of the program: pDocument_G while it lives.
    CConsoleDoc();
    ~CConsoleDoc();
    CConsoleDoc(const CConsoleDoc&) = delete;
    CConsoleDoc& operator=(const CConsoleDoc&) = delete;

    // Writes the whole configuration from the current state. The file at the path is replaced
    // only once every line reached the disk, so a failure or a crash half way leaves the old file
    // as it was. False when the main window is not the main frame, when the file is read-only,
    // or when any step of the write failed.
    bool WriteConfiguration(const std::string& path);
    // Reads an open configuration file from its start to its end and sends the console settings
    // to the central processor.
    void ReadConfiguration(CStdioFileEx& file);
    // True when the file's first five lines are a configuration file's header; the file is then
    // positioned after them.
    static bool CheckConfigurationHeader(CStdioFileEx& file);

    // Every setting of the configuration file back to its default.
    void SetDefaultSettings();
    // The captions of the windows that menu commands show name the commands' shortcuts.
    void ApplyShortcutTexts();

    // True while a configuration is read (its settings may not mark it modified).
    bool IsReading() const { return m_bReading; }
    // The main window's rectangle and state as the last file read gave them.
    const ConfigurationWindowState& GetWindowStateRead() const { return m_windowStateRead; }

private:
    bool m_bReading = false;
    ConfigurationWindowState m_windowStateRead;
};

// The document while it exists, else null.
extern CConsoleDoc* pDocument_G;
