/*
 * Holds the fakes' longer operations, those that work on real files or take queued answers. The
 * service calls log themselves first, so the calls they make in turn on the docked page and its
 * views come later in the shared log. Layouts go through files on disk, page headers through the
 * file the caller has open, and message boxes and credential prompts take the front of a queue
 * that the test filled. RecordingServices puts the fakes in place and takes them out again.
 */
#include "console/testing/recording_services.h"

#include "support/atomicfile.h"
#include "support/stdiofileex.h"
#include "support/user_credentials.h"

#include <algorithm>
#include <fstream>
#include <iterator>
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
    // Runs before the members are destroyed, so ConsoleServices lets go of the fakes while they
    // still exist.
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
        // Splits at the first blank only: "NAME Main Page" gives the key NAME and the value "Main
        // Page", while a line with no blank has an empty key and so matches neither name.
        const std::string key = blank == std::string::npos ? std::string() : line.substr(0, blank);
        const std::string value = blank == std::string::npos ? line : line.substr(blank + 1);
        // Without a docked page the lines are still read, so the file ends up past the header and
        // the result still tells whether its end was found.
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

int RecordingConsoleShell::MessageBox(const std::string& text, const std::string& caption, std::uint32_t style)
{
    m_log.Record("MessageBox", text, caption, style);
    if (messageBoxAnswers.empty())
        return IDOK;
    const int answer = messageBoxAnswers.front();
    messageBoxAnswers.pop_front();
    return answer;
}

std::vector<std::string> RecordingConsoleShell::Boxes() const
{
    std::vector<std::string> boxes;
    for (const std::string& call : m_log.Calls()) {
        if (call.starts_with("MessageBox("))
            boxes.push_back(call);
    }
    return boxes;
}

std::string RecordingConsoleShell::Box(const std::string& text, const std::string& caption, std::uint32_t style)
{
    return "MessageBox(\"" + text + "\", \"" + caption + "\", " + std::to_string(style) + ")";
}

int RecordingConsoleShell::AskCredential(CredentialBuffer& user, CredentialBuffer& domain, CredentialBuffer& password,
                                         const std::string& message, const std::string& caption)
{
    const auto zero = [](const CredentialBuffer& buffer) {
        return std::all_of(std::begin(buffer.data), std::end(buffer.data), [](char c) { return c == 0; });
    };
    // The check must come before the buffers are filled; one nonzero byte in any of the three logs
    // "not zeroed".
    m_log.Record("AskCredential", message, caption, zero(user) && zero(domain) && zero(password) ? "zeroed" : "not zeroed");
    if (credentialAnswers.empty())
        return 1;
    // Copied, since pop_front destroys the entry.
    const Credential answer = credentialAnswers.front();
    credentialAnswers.pop_front();
    set_credential_buffer(user, answer.user.c_str());
    set_credential_buffer(domain, answer.domain.c_str());
    set_credential_buffer(password, answer.password.c_str());
    return answer.result;
}
