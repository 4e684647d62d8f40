// The report's progress dialog as the writer of the report file reaches it from its worker
// thread: two questions sent synchronously, with the report's path, and the dialog hidden while
// the first is asked. The dialog answers on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>

// Sent with the report's full path: the answer 6 (Yes) allows overwriting the existing report.
inline constexpr std::uint32_t WM_APP_REPORT_OVERWRITE = 0x8010;
// Sent with the path of a report that could not be deleted.
inline constexpr std::uint32_t WM_APP_REPORT_DELETE_FAILED = 0x8011;

class ReportDialogLink {
public:
    virtual ~ReportDialogLink() = default;
    // Delivers the message to the dialog and waits for its answer (a button id).
    virtual int SendPathMessage(std::uint32_t message, const std::string& path) = 0;
    // Hides the dialog, or shows it again in its normal state.
    virtual void ShowDialog(bool show) = 0;
};
