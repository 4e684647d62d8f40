// An upload dialog for the uploaders' tests: it keeps the state, records every report in order
// and runs the uploader on timers the test moves on by hand.
#pragma once

#include "zorm/diagnostics/core/swupgrade.h"
#include "zorm/diagnostics/core/testing/manual_upload_timers.h"

#include <string>
#include <vector>

class RecordingUploadDialog : public SWUpgradeDialog {
public:
    int GetState() const override { return m_state; }
    void SetState(int state) override;
    void SetProgress(int percent) override;
    // Recorded as the dialog shows it.
    void SetTimeLeft(std::uint32_t milliseconds) override;
    void ShowCrc(const std::string& text) override;
    bool PostTargetDone() override;
    int MasterConsole() const override { return m_masterConsole; }
    UploadTimers& Timers() override { return m_timers; }

    ManualUploadTimers& ManualTimers() { return m_timers; }
    void SetMasterConsole(int console) { m_masterConsole = console; }

    // What the uploader reported, in order: "state 2", "progress 50", "time 0:00", "time ",
    // "crc 6D0Dh", "target done".
    const std::vector<std::string>& Reports() const { return m_reports; }
    void ClearReports() { m_reports.clear(); }
    // The states set, in order.
    const std::vector<int>& States() const { return m_states; }
    const std::string& CrcColumn() const { return m_crc; }
    int TargetsDone() const { return m_targetsDone; }

private:
    int m_state = kSwuReady;
    int m_masterConsole = 0;
    std::vector<std::string> m_reports;
    std::vector<int> m_states;
    std::string m_crc;
    int m_targetsDone = 0;
    ManualUploadTimers m_timers;
};
