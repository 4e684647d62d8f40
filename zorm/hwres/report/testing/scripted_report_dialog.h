// A progress dialog that answers the report file's questions from a script and records what
// it was posted and sent and whether it is shown.
#pragma once

#include "zorm/hwres/report/report_dialog_link.h"

#include <string>
#include <utility>
#include <vector>

class ScriptedReportDialog : public ReportDialogLink {
public:
    struct Sent {
        std::uint32_t message;
        std::string path;
        bool operator==(const Sent&) const = default;
    };

    explicit ScriptedReportDialog(int overwriteAnswer = 7) : m_overwriteAnswer(overwriteAnswer) {}

    bool PostMessage(std::uint32_t message, std::uintptr_t wparam) override
    {
        m_posted.push_back({message, wparam});
        return true;
    }
    int SendPathMessage(std::uint32_t message, const std::string& path) override
    {
        m_sent.push_back({message, path});
        // The dialog asks only the overwrite question; the other message is a notice (OK).
        return message == WM_APP_REPORT_OVERWRITE ? m_overwriteAnswer : 1;
    }
    void ShowDialog(bool show) override
    {
        m_shown = show;
        m_showCalls.push_back(show);
    }

    void TellWriteFailure(const std::string& path, const std::string& reason) override
    {
        m_failures.push_back({path, reason});
    }

    const std::vector<Sent>& SentMessages() const { return m_sent; }
    // The write failures told, as {path, reason}.
    const std::vector<std::pair<std::string, std::string>>& WriteFailures() const { return m_failures; }
    // The progress messages posted, as {message, wparam}.
    const std::vector<std::pair<std::uint32_t, std::uintptr_t>>& PostedMessages() const { return m_posted; }
    // The hide (false) and show (true) calls in order.
    const std::vector<bool>& ShowCalls() const { return m_showCalls; }
    bool IsShown() const { return m_shown; }

private:
    int m_overwriteAnswer;
    std::vector<Sent> m_sent;
    std::vector<std::pair<std::uint32_t, std::uintptr_t>> m_posted;
    std::vector<bool> m_showCalls;
    std::vector<std::pair<std::string, std::string>> m_failures;
    bool m_shown = true;
};
