// The system settings: a sheet whose pages set the console electronics' clock, volumes and
// microphone sensitivities, run the audio box's tests, show the T3 links' status and reset the
// central processor. "Preview" applies every page shown so far without closing, OK applies and
// closes, Cancel sends again what was in force when the sheet was opened.
#pragma once

#include "console/services/shell_service.h"
#include "console/shell/property_sheet.h"
#include "platform/clock.h"
#include "support/timeinfo.h"

#include <functional>

class SystemTimeDateDlg;
class SystemVolumeDlg;
class SystemTestsDlg;
class SystemT1LinksDlg;
class SystemMiscDlg;
class SystemSensitivityDlg;

// Where the sheet reads the time: the local time when it is opened, and a steady clock for how
// long it has been open.
struct SystemPrefsheetClocks {
    std::function<SystemTime()> localNow = local_time_now;
    platform::Clock* steady = &platform::DefaultClock();
};

class SystemPrefsheet : public PropertySheet, public SystemPreferencesService {
    Q_OBJECT

public:
    static constexpr unsigned kHelpTopic = 62;
    static constexpr unsigned kCaption = 1208;  // "System Settings"

    // The pages in their order, "Date and Time" only while the central processor lets the console
    // set its clock; each takes its snapshot now. `firstPage` is the page shown first.
    SystemPrefsheet(unsigned captionId, QWidget* parent, int firstPage = 0,
                    const SystemPrefsheetClocks& clocks = SystemPrefsheetClocks());
    ~SystemPrefsheet() override;

    // Null for a page the sheet does not have.
    SystemTimeDateDlg* TimeDatePage() const { return m_timeDate; }
    SystemVolumeDlg* VolumePage() const { return m_volume; }
    SystemTestsDlg* TestsPage() const { return m_tests; }
    SystemT1LinksDlg* LinksPage() const { return m_links; }
    SystemMiscDlg* MiscPage() const { return m_misc; }
    SystemSensitivityDlg* SensitivityPage() const { return m_sensitivity; }

    // What the audio box and the central processor report while the sheet is open.
    void SetSenseBox(int controlId, bool checked) override;
    void SetFrameStatus(int frame, int alarm, const std::vector<std::uint16_t>& counters) override;
    void SetLinkStatus(int link, int alarm, const std::vector<std::uint16_t>& counters) override;

    // Ends the sheet as cancelled without the pages' cancel (after the central processor's
    // reset, nothing is sent back to it).
    void EndAfterReset();

private:
    SystemTimeDateDlg* m_timeDate = nullptr;
    SystemVolumeDlg* m_volume = nullptr;
    SystemTestsDlg* m_tests = nullptr;
    SystemT1LinksDlg* m_links = nullptr;
    SystemMiscDlg* m_misc = nullptr;
    SystemSensitivityDlg* m_sensitivity = nullptr;
};

// The sheet while it runs, else null.
extern SystemPrefsheet* pDlg_SystemPrefsheet_G;
