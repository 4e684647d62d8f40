/*
 * Turns each call of an uploader into one text in a common list, so a test can check the order
 * across different kinds of report.
 */
#include "zorm/diagnostics/core/testing/recording_upload_dialog.h"

// The state is also kept in a list of its own, which ClearReports does not empty.
void RecordingUploadDialog::SetState(int state)
{
    m_state = state;
    m_states.push_back(state);
    m_reports.push_back("state " + std::to_string(state));
}

void RecordingUploadDialog::SetProgress(int percent)
{
    m_reports.push_back("progress " + std::to_string(percent));
}

void RecordingUploadDialog::SetTimeLeft(std::uint32_t milliseconds)
{
    m_reports.push_back("time " + TimeLeftText(milliseconds));
}

void RecordingUploadDialog::ShowCrc(const std::string& text)
{
    m_crc = text;
    m_reports.push_back("crc " + text);
}

bool RecordingUploadDialog::PostTargetDone()
{
    ++m_targetsDone;
    m_reports.push_back("target done");
    return true;
}
