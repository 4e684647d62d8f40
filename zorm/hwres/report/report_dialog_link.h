// The report's progress dialog as the writer of the report reaches it from its worker thread:
// progress messages posted to it, two questions sent synchronously with the report's path, and
// the dialog hidden while the first is asked. The dialog answers on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>

// Posted with the number of pages expected.
inline constexpr std::uint32_t WM_APP_REPORT_PAGES = 0x800D;
// Posted with the number of the page just composed.
inline constexpr std::uint32_t WM_APP_REPORT_PAGE = 0x800E;
// Posted when the generation ended, whether or not it succeeded; with kReportNotWritten when the
// report could not be made or written (the dialog says so), else 0.
inline constexpr std::uint32_t WM_APP_REPORT_DONE = 0x800F;
inline constexpr std::uintptr_t kReportNotWritten = 1;
// Sent with the report's full path: the answer 6 (Yes) allows overwriting the existing report.
inline constexpr std::uint32_t WM_APP_REPORT_OVERWRITE = 0x8010;
// Sent with the path of a report that could not be deleted.
inline constexpr std::uint32_t WM_APP_REPORT_DELETE_FAILED = 0x8011;

class ReportDialogLink {
public:
    virtual ~ReportDialogLink() = default;
    // Queues a progress message (lparam 0); false when it was not queued.
    virtual bool PostMessage(std::uint32_t message, std::uintptr_t wparam) = 0;
    // Delivers the message to the dialog and waits for its answer (a button id).
    virtual int SendPathMessage(std::uint32_t message, const std::string& path) = 0;
    // Hides the dialog, or shows it again in its normal state.
    virtual void ShowDialog(bool show) = 0;
    // The report could not be written to `path`, for `reason` (empty when not known); told before
    // the end is posted with kReportNotWritten, so that the dialog's box can say where and why.
    virtual void TellWriteFailure(const std::string& path, const std::string& reason) = 0;
};
