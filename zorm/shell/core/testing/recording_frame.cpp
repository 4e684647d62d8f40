#include "zorm/shell/core/testing/recording_frame.h"

#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/zorm_settings_parser.h"

#include <cstdint>

RecordingFrame::RecordingFrame()
{
    // The program's settings at their defaults, but with a silent alarm: a test never sounds the
    // PC's speaker unless it asks for an alarm type itself.
    sZORMSettings = ZORMSettings{};
    sZORMSettings.alarmType = 0;
    ZormFrame::SetServices(this);
    ZormFrame::SetState(&m_state);
}

RecordingFrame::~RecordingFrame()
{
    ZormFrame::Clear();
    // Buffers still queued belong to the receiver that never came.
    while (auto message = m_window.Take())
        if (message->id == WM_APP_COMM_DATA)
            delete[] reinterpret_cast<std::uint8_t*>(message->lparam);
}

void RecordingFrame::SetTimer(int id, int periodMs)
{
    m_timers[id] = periodMs;
    m_timerCalls.emplace_back(id, periodMs);
}

void RecordingFrame::KillTimer(int id)
{
    m_timers.erase(id);
}

int RecordingFrame::TimerPeriod(int id) const
{
    const auto found = m_timers.find(id);
    return found == m_timers.end() ? -1 : found->second;
}

int RecordingFrame::ShowMessageBox(const std::string& text, unsigned type, int autoResult, const char* caption,
                                   int timeoutSeconds)
{
    m_boxes.push_back({text, 0, type, autoResult, timeoutSeconds, caption ? caption : ""});
    return Answer(autoResult);
}

int RecordingFrame::ShowMessageBoxFromId(unsigned stringId, unsigned type, int autoResult, int timeoutSeconds)
{
    m_boxes.push_back({{}, stringId, type, autoResult, timeoutSeconds, {}});
    return Answer(autoResult);
}

int RecordingFrame::Answer(int autoResult)
{
    if (m_answers.empty())
        return autoResult;
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

std::vector<std::string> RecordingFrame::LogTexts() const
{
    std::vector<std::string> texts;
    for (const LogRow& row : m_logRows)
        texts.push_back(row.text);
    return texts;
}
