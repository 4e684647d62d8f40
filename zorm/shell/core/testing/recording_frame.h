// A main frame for the core's tests: it keeps the link's posted messages in a queue that the test
// pumps, records the timers and the message boxes, and answers boxes from a script. Made, it
// fills the frame holder with itself and a state of its own; gone, it empties the holder.
#pragma once

#include "platform/message_target.h"
#include "zorm/shell/core/frame_services.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <optional>
#include <utility>
#include <vector>

class RecordingFrame : public FrameServices {
public:
    struct Box {
        std::string text;       // the text, or empty for a box from the string table
        unsigned stringId = 0;  // the string id of a box from the string table
        unsigned type = 0;
        int autoResult = 0;
        int timeoutSeconds = 0;
        std::string caption;
    };

    RecordingFrame();
    ~RecordingFrame() override;
    RecordingFrame(const RecordingFrame&) = delete;
    RecordingFrame& operator=(const RecordingFrame&) = delete;

    platform::MessageTarget* MainWindow() override { return &m_window; }
    void SetTimer(int id, int periodMs) override;
    void KillTimer(int id) override;
    void NotifyUpdateModeChanged(bool includeModified) override
    {
        m_calls.emplace_back(includeModified ? "update mode changed, all views" : "update mode changed");
    }
    void PostToViews(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override
    {
        m_calls.push_back("views " + Hex(message) + " " + std::to_string(wparam) + " " + std::to_string(lparam));
    }
    bool PostToFirstView(const std::string& className, std::uint32_t message, std::uintptr_t wparam,
                         std::intptr_t lparam) override
    {
        if (!IsViewOpen(className))
            return false;
        m_calls.push_back("first " + className + " " + Hex(message) + " " + std::to_string(wparam) + " " +
                          std::to_string(lparam));
        return true;
    }
    bool IsViewOpen(const std::string& className) override
    {
        for (const auto& view : m_openViews)
            if (view == className)
                return true;
        return false;
    }
    bool IsHardwareViewShowing(int console, int boardType) override
    {
        return IsViewOpen("FViewHardwareStatus") && console == m_shownConsole && boardType == m_shownBoard;
    }
    void NotifyConsoleEnabled(int console, bool enabled) override
    {
        m_calls.push_back("console " + std::to_string(console) + (enabled ? " enabled" : " disabled"));
    }
    void ShowTransferDialog(int mode, int size) override
    {
        m_calls.push_back("transfer dialog " + std::to_string(mode) + " " + std::to_string(size));
    }
    void UpdateTransferProgress(int bytesDone) override { m_transferProgress = bytesDone; }
    void CloseTransferDialog() override { m_calls.emplace_back("transfer dialog closed"); }
    bool CloseWindowsForDownload() override
    {
        m_calls.emplace_back("close windows for download");
        return m_windowsClose;
    }
    bool CloseAllViews() override
    {
        m_calls.emplace_back("close all views");
        return m_windowsClose;
    }
    void RefreshTitleAndMenus() override { m_calls.emplace_back("title and menus"); }
    void ShowAlarmState(int state) override { m_calls.push_back("alarm state " + std::to_string(state)); }
    // The Save As dialog answers the path scripted with AnswerSaveAs (once), else it is cancelled.
    std::optional<std::string> PromptSaveFileName(const std::string& proposed) override
    {
        m_calls.push_back("save as " + proposed);
        return std::exchange(m_saveAsAnswer, std::nullopt);
    }
    void AnswerSaveAs(std::optional<std::string> path) { m_saveAsAnswer = std::move(path); }
    void ActivateFirstView() override { m_calls.emplace_back("activate first view"); }
    void SelectTreeItem(int command) override { m_calls.push_back("tree select " + std::to_string(command)); }
    void AddLogRow(const std::string& date, const std::string& time, const std::string& origin,
                   const std::string& text) override
    {
        m_logRows.push_back({date, time, origin, text});
    }
    int ShowMessageBox(const std::string& text, unsigned type, int autoResult, const char* caption,
                       int timeoutSeconds) override;
    int ShowMessageBoxFromId(unsigned stringId, unsigned type, int autoResult, int timeoutSeconds) override;

    // The messages posted to the main window.
    platform::QueueMessageTarget& Window() { return m_window; }
    MainFrameState& State() { return m_state; }

    // The period of a running timer, or -1 when it does not run.
    int TimerPeriod(int id) const;
    // Every SetTimer call so far, in order: {id, period}.
    const std::vector<std::pair<int, int>>& TimerCalls() const { return m_timerCalls; }

    // The window operations called, in order (timers, boxes and log rows apart).
    const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    // The classes of the views that are open, and what the hardware status view shows.
    void OpenView(const std::string& className) { m_openViews.push_back(className); }
    void ShowHardware(int console, int boardType)
    {
        m_shownConsole = console;
        m_shownBoard = boardType;
    }
    // Whether the windows agree to close.
    void SetWindowsClose(bool close) { m_windowsClose = close; }
    // The bytes done that the transfer dialog was last told.
    int TransferProgress() const { return m_transferProgress; }

    // The rows of the logs pane: {date, time, origin, text}.
    struct LogRow {
        std::string date, time, origin, text;
        bool operator==(const LogRow&) const = default;
    };
    const std::vector<LogRow>& LogRows() const { return m_logRows; }
    // Their texts, oldest first.
    std::vector<std::string> LogTexts() const;

    const std::vector<Box>& Boxes() const { return m_boxes; }
    void ClearBoxes() { m_boxes.clear(); }
    // The answers of the next boxes, in order; a box without one answers its automatic result.
    void AnswerBoxes(std::deque<int> answers) { m_answers = std::move(answers); }

private:
    int Answer(int autoResult);
    static std::string Hex(std::uint32_t value)
    {
        static const char digits[] = "0123456789ABCDEF";
        std::string text = "0x";
        for (int shift = 12; shift >= 0; shift -= 4)
            text += digits[(value >> shift) & 0xF];
        return text;
    }

    platform::QueueMessageTarget m_window;
    MainFrameState m_state;
    std::map<int, int> m_timers;
    std::vector<std::pair<int, int>> m_timerCalls;
    std::optional<std::string> m_saveAsAnswer;
    std::vector<Box> m_boxes;
    std::vector<LogRow> m_logRows;
    std::vector<std::string> m_calls;
    bool m_windowsClose = true;
    std::vector<std::string> m_openViews;
    int m_shownConsole = -1;
    int m_shownBoard = -1;
    int m_transferProgress = 0;
    std::deque<int> m_answers;
};
