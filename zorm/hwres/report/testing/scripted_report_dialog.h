// A progress dialog that answers the report file's questions from a script and records what
// it was sent and whether it is shown.
#pragma once

#include "zorm/hwres/report/report_dialog_link.h"

#include <string>
#include <vector>

class ScriptedReportDialog : public ReportDialogLink {
public:
    struct Sent {
        std::uint32_t message;
        std::string path;
        bool operator==(const Sent&) const = default;
    };

    explicit ScriptedReportDialog(int overwriteAnswer = 7) : m_overwriteAnswer(overwriteAnswer) {}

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

    const std::vector<Sent>& SentMessages() const { return m_sent; }
    // The hide (false) and show (true) calls in order.
    const std::vector<bool>& ShowCalls() const { return m_showCalls; }
    bool IsShown() const { return m_shown; }

private:
    int m_overwriteAnswer;
    std::vector<Sent> m_sent;
    std::vector<bool> m_showCalls;
    bool m_shown = true;
};
