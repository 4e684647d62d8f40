/*
 * Offers a single button that resets the central processor. The template describes the page,
 * OnInitDialog builds it and connects the button, and OnZurReset sends the message, logs the event
 * and has the sheet ended.
 */
#include "console/shell/system_misc_dlg.h"

#include "console/link/msg.h"
#include "console/services/console_services.h"
#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QPushButton>

namespace {

using Kind = DialogControlKind;

constexpr std::uint8_t kZurResetMsg = 24;
constexpr unsigned kSystemResetEvent = 490;  // "System has been Reset"

const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = SystemMiscDlg::IDD;
        t.size = QSize(250, 160);
        t.caption = QStringLiteral("Misc.");
        t.controls = {
            {SystemMiscDlg::IDC_RESET_GROUP, Kind::GroupBox, QString(), QRect(7, 7, 236, 40)},
            {SystemMiscDlg::IDC_ZUR_RESET, Kind::PushButton, QStringLiteral("ZUR Reset"), QRect(20, 20, 70, 16)},
        };
        return t;
    }();
    return dialogTemplate;
}

}  // namespace

SystemMiscDlg::SystemMiscDlg(std::function<void()> endSheet)
    : PropertyPage(QStringLiteral("Misc.")), m_endSheet(std::move(endSheet))
{
}

void SystemMiscDlg::OnInitDialog()
{
    BuildDialog(*this, Template());
    // The button exists only after BuildDialog, so the order of these two lines matters.
    connect(FindControl<QPushButton>(*this, IDC_ZUR_RESET), &QPushButton::clicked, this, &SystemMiscDlg::OnZurReset);
}

// The button acts at once and the page holds no settings, so there is nothing to apply, nor
// anything for OnCancel to restore.
void SystemMiscDlg::OnApply(bool /*closing*/)
{
}

void SystemMiscDlg::OnCancel()
{
}

void SystemMiscDlg::OnZurReset()
{
    Msg(kZurResetMsg, std::vector<std::uint8_t>{}).Send();
    ConsoleServices::Shell().WriteEvent(StringTable::Program().Get(kSystemResetEvent), std::string());
    // Last, because the callback ends the sheet this page belongs to. An empty function is
    // skipped, since calling one would throw.
    if (m_endSheet)
        m_endSheet();
}
