// Caller ID and the activity log as the console program has them: the real caller-ID service
// that the program installs in the console's services at start-up. It keeps the caller-ID
// directory (pCallerIDDB_G), converts and checks the trunked radios' private IDs, builds the
// texts of a caller's report, makes the activity log window for the main frame's "Activity Log
// Window" pane and opens the caller-ID dialog.
#pragma once

#include "console/services/caller_id_service.h"

#include <QPointer>

#include <memory>

class ActLogWnd;
class CallerIDDB;
class CallerIDDBDirectory;

class CallerIdSubsystem : public CallerIdService {
public:
    // Adds the subsystem's texts to the program's string table.
    CallerIdSubsystem();
    ~CallerIdSubsystem() override;

    // The directory of the settings' kind (1 local, 2 server; the kind the settings give, which
    // the program passes) takes the place of any earlier one, becomes pCallerIDDB_G and opens.
    void OpenDirectory(int kind) override;
    void CloseDirectory() override;
    // The activity log window while it exists (the main frame owns it), else null.
    ActivityLogService* ActivityLog() override;
    // Made once, for the main frame's activity log pane; nothing without a main frame or when
    // the window could not be made (logged).
    void CreateActivityLogWindow() override;

    // Raises the open caller-ID dialog into its work area, else makes one over the main window.
    void ShowCallerIdDialog() override;
    void CloseCallerIdDialog() override;

    // The directory exists and is available.
    bool IsDirectoryUsable() const override;
    // The directory's look-ups and writes while one exists; null without one.
    CallerIdDirectoryService* Directory() override;

    // The caller-ID text, the type-of-call text and a unit's status text of a report.
    std::string FormatPrimaryText(const CallerIdDetectRecord& record) override;
    std::string FormatDetailText(const CallerIdDetectRecord& record) override;
    std::string FormatPrivateCallText(const CallerIdDetectRecord& record) override;

    int GetPrivateIdStruct(int idType, const std::string& text, std::array<std::uint8_t, 12>& packed) override;
    int PrivateIdStructToText(int idType, const std::array<std::uint8_t, 12>& packed, std::string& text) override;
    int ValidatePrivateIdText(int idType, const std::string& text) override;

private:
    std::unique_ptr<CallerIDDB> m_directory;
    std::unique_ptr<CallerIDDBDirectory> m_directoryService;
    QPointer<ActLogWnd> m_activityLog;
};
