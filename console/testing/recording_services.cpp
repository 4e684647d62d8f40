#include "console/testing/recording_services.h"

#include "support/atomicfile.h"
#include "support/stdiofileex.h"

#include <fstream>
#include <sstream>

RecordingServices::RecordingServices()
{
    ConsoleServices::SetShell(&shell);
    ConsoleServices::SetChannelControl(&channelControl);
    ConsoleServices::SetObjectViews(&objectViews);
    ConsoleServices::SetCallerId(&callerId);
    ConsoleServices::SetPaging(&paging);
}

RecordingServices::~RecordingServices()
{
    ConsoleServices::Clear();
}

void RecordingConsoleShell::LoadPaneLayout(const std::string& path)
{
    m_log.Record("LoadPaneLayout", path);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    loadedLayout = text.str().empty() ? "default" : text.str();
}

void RecordingConsoleShell::SavePaneLayout(const std::string& path)
{
    m_log.Record("SavePaneLayout", path);
    write_file_atomically(path, layoutText);
}

bool RecordingConsoleShell::ReadDockPageHeader(CStdioFileEx& file)
{
    m_log.Record("ReadDockPageHeader", "file");
    std::string line;
    while (file.ReadString(line)) {
        if (line == "[END HEADER]")
            return true;
        const std::size_t blank = line.find(' ');
        const std::string key = blank == std::string::npos ? std::string() : line.substr(0, blank);
        const std::string value = blank == std::string::npos ? line : line.substr(blank + 1);
        if (!dockedPageAnswer)
            continue;
        if (key == "NAME")
            dockedPageAnswer->SetName(value);
        else if (key == "ZOOM")
            dockedPageAnswer->SetZoom(std::atoi(value.c_str()));
    }
    return false;
}

void RecordingConsoleShell::WriteDockPageHeader(CStdioFileEx& file, const std::string& header)
{
    m_log.Record("WriteDockPageHeader", "file", header);
    if (!dockedPageAnswer)
        return;
    std::string text = header;
    text.append("\nNAME ").append(dockedPageAnswer->GetName());
    text.append("\nZOOM ").append(std::to_string(dockedPageAnswer->GetZoom())).append("\n[END HEADER]\n");
    file.WriteString(text);
    for (PageObjectView* view : dockedPageAnswer->PageObjects())
        view->WriteToConfig(file);
    file.WriteString("[END DOCKABLE PAGE]\n\n");
}
