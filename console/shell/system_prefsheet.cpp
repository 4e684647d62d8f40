/*
 * Assembles the system settings sheet and passes incoming status on to its pages. The constructor
 * creates the pages and adds them in display order; later reports of sense boxes, frames and links
 * go straight to the tests or links page. The reset on the "Misc." page comes back through a
 * callback to EndAfterReset.
 */
#include "console/shell/system_prefsheet.h"

#include "console/services/misc_variables.h"
#include "console/shell/system_misc_dlg.h"
#include "console/shell/system_sensitivity_dlg.h"
#include "console/shell/system_t1_links_dlg.h"
#include "console/shell/system_tests_dlg.h"
#include "console/shell/system_time_date_dlg.h"
#include "console/shell/system_volume_dlg.h"
#include "support/string_table.h"

SystemPrefsheet* pDlg_SystemPrefsheet_G = nullptr;

SystemPrefsheet::SystemPrefsheet(unsigned captionId, QWidget* parent, int firstPage, const SystemPrefsheetClocks& clocks)
    : PropertySheet(kHelpTopic, parent)
{
    RegisterWhileShown(ProgramDialog::SystemPrefsheet);
    setWindowTitle(QString::fromStdString(StringTable::Program().Get(captionId)));
    // Without this page m_timeDate stays null and the others move up one place: the volume page is
    // then first instead of second, which matters to callers passing `firstPage`.
    if (CMiscVariables::m_bTimeDatePageAllowed) {
        m_timeDate = new SystemTimeDateDlg(clocks.localNow(), *clocks.steady);
        AddPage(m_timeDate);
    }
    m_volume = new SystemVolumeDlg();
    m_tests = new SystemTestsDlg();
    m_links = new SystemT1LinksDlg();
    // The callback holds a plain pointer to the sheet, so the page must not call it once the sheet
    // is gone.
    m_misc = new SystemMiscDlg([this] { EndAfterReset(); });
    m_sensitivity = new SystemSensitivityDlg();
    AddPage(m_volume);
    AddPage(m_tests);
    AddPage(m_links);
    AddPage(m_misc);
    AddPage(m_sensitivity);
    SetActivePage(firstPage);
}

SystemPrefsheet::~SystemPrefsheet()
{
    // Cleared only when it points to this sheet, so destroying one sheet never drops the pointer
    // to another.
    if (pDlg_SystemPrefsheet_G == this)
        pDlg_SystemPrefsheet_G = nullptr;
}

void SystemPrefsheet::SetSenseBox(int controlId, bool checked)
{
    m_tests->SetSenseBox(controlId, checked);
}

void SystemPrefsheet::SetFrameStatus(int frame, int alarm, const std::vector<std::uint16_t>& counters)
{
    m_links->SetFrameStatus(frame, alarm, counters);
}

void SystemPrefsheet::SetLinkStatus(int link, int alarm, const std::vector<std::uint16_t>& counters)
{
    m_links->SetLinkStatus(link, alarm, counters);
}

void SystemPrefsheet::EndAfterReset()
{
    // Straight to the end: the pages' cancel would send the central processor what it has just
    // forgotten.
    QDialog::done(QDialog::Rejected);
}
