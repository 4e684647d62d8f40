/*
 * Lets the user tick the activity log's lists and columns, which are kept together as bits of one
 * tab word. The constructor saves that word and the document's modified mark; OnInitDialog later
 * builds the boxes and ticks them from the word. Each click runs the one-box rule again, which
 * disables the last ticked box of a group. Applying gathers the ticked bits, stores them and tells
 * the activity log, while cancelling writes the saved word and mark back and tells the log as
 * well.
 */
#include "console/shell/user_pref_actlog_dlg.h"

#include "console/code/user_prefs_actlog.h"
#include "console/document/console_doc.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QCheckBox>

#include <array>
#include <span>
#include <vector>

namespace {

using Kind = DialogControlKind;
using Dlg = UserPrefActLogSettingDlg;

// Built on the first call and then shared: the constructor takes the caption from it and
// OnInitDialog the controls. The letter after & is a box's shortcut, and no two boxes have the
// same one, which is why Channel uses h and Caller ID uses c.
const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = Dlg::IDD;
        t.size = QSize(252, 196);
        t.caption = QStringLiteral("Activity Log Setting");
        t.controls = {
            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Lists"), QRect(10, 8, 232, 66)},
            {Dlg::IDC_LIST_ALL, Kind::CheckBox, QStringLiteral("List of &all calls"), QRect(20, 20, 210, 10)},
            {Dlg::IDC_LIST_EMERGENCY, Kind::CheckBox, QStringLiteral("List of &emergency calls"), QRect(20, 33, 210, 10)},
            {Dlg::IDC_LIST_SELECTED, Kind::CheckBox, QStringLiteral("List of calls on &selected channels"),
             QRect(20, 46, 210, 10)},
            {Dlg::IDC_LIST_UNSELECTED, Kind::CheckBox, QStringLiteral("List of calls on &unselected channels"),
             QRect(20, 59, 210, 10)},
            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Columns"), QRect(10, 82, 232, 92)},
            {Dlg::IDC_COLUMN_CHANNEL, Kind::CheckBox, QStringLiteral("C&hannel"), QRect(20, 94, 210, 10)},
            {Dlg::IDC_COLUMN_CALLER_ID, Kind::CheckBox, QStringLiteral("&Caller ID"), QRect(20, 107, 210, 10)},
            {Dlg::IDC_COLUMN_TYPE, Kind::CheckBox, QStringLiteral("T&ype"), QRect(20, 120, 210, 10)},
            {Dlg::IDC_COLUMN_TIME_ON, Kind::CheckBox, QStringLiteral("&Time On"), QRect(20, 133, 210, 10)},
            {Dlg::IDC_COLUMN_TIME_OFF, Kind::CheckBox, QStringLiteral("T&ime Off"), QRect(20, 146, 210, 10)},
            {Dlg::IDC_COLUMN_QUALIFIER, Kind::CheckBox, QStringLiteral("&Qualifier"), QRect(20, 159, 210, 10)},
        };
        return t;
    }();
    return dialogTemplate;
}

bool IsConfigurationModified()
{
    return pDocument_G != nullptr && pDocument_G->IsConfigurationModified();
}

// May be null, so callers test the result before using it.
ActivityLogService* ActivityLog()
{
    return ConsoleServices::CallerId().ActivityLog();
}

// The lists, then the columns; each group keeps one box ticked.
const std::array<std::span<const ActLogCheck>, 2> kGroups{kActLogListChecks, kActLogColumnChecks};

}  // namespace

UserPrefActLogSettingDlg::UserPrefActLogSettingDlg(UserPrefsSheet& sheet)
    : UserPrefsPage(sheet, Template().caption), m_savedTabs(CMiscVariables::m_wActLogTabs),
      m_savedModified(IsConfigurationModified())
{
    if (ActivityLogService* log = ActivityLog())
        log->SaveColumnWidths();
}

void UserPrefActLogSettingDlg::OnInitDialog()
{
    BuildDialog(*this, Template());
    // The sheet makes room for the page as designed.
    setMinimumSize(size());
    for (const std::span<const ActLogCheck> group : kGroups) {
        for (const ActLogCheck& check : group) {
            auto* box = FindControl<QCheckBox>(*this, check.id);
            box->setChecked((CMiscVariables::m_wActLogTabs & check.bit) != 0);
            connect(box, &QCheckBox::clicked, this, &UserPrefActLogSettingDlg::ApplyOneBoxRule);
        }
    }
    m_sheet.OnPageInitialised();
    // Clicks run the rule later, but a group that opens with a single tick needs its box disabled
    // from the start.
    ApplyOneBoxRule();
}

// Disabling the lone ticked box stops the user from emptying the group. If only the first list is
// ticked, lone is 0 and box 0 is disabled; ticking a second one leaves no lone box, and an empty
// optional differs from every index, so all are enabled again.
void UserPrefActLogSettingDlg::ApplyOneBoxRule()
{
    for (const std::span<const ActLogCheck> group : kGroups) {
        std::vector<QCheckBox*> boxes;
        std::vector<bool> ticked;
        for (const ActLogCheck& check : group) {
            boxes.push_back(FindControl<QCheckBox>(*this, check.id));
            ticked.push_back(boxes.back()->isChecked());
        }
        const std::optional<std::size_t> lone = LoneTickedBox(ticked);
        for (std::size_t i = 0; i < boxes.size(); ++i)
            boxes[i]->setEnabled(lone != i);
    }
}

// A disabled box still counts, since only its tick is read. The sum starts at zero, so a bit of
// the tab word that has no box in either group is not in the result.
std::uint16_t UserPrefActLogSettingDlg::TickedBits() const
{
    std::uint16_t bits = 0;
    for (const std::span<const ActLogCheck> group : kGroups) {
        for (const ActLogCheck& check : group) {
            if (FindControl<QCheckBox>(*this, check.id)->isChecked())
                bits |= check.bit;
        }
    }
    return bits;
}

// The new word is stored before the log is told to apply its tabs. The saved word stays untouched,
// so a cancel after several previews still returns to the state at opening.
void UserPrefActLogSettingDlg::OnApply(bool closing)
{
    ApplyActLogTabs(TickedBits());
    m_sheet.OnPageApplied();
    if (ActivityLogService* log = ActivityLog())
        log->ApplyTabSettings(closing ? kApplyClosing : kApplyPreview);
}

void UserPrefActLogSettingDlg::OnCancel()
{
    // The word goes back before the log is called, so the log finds the old tabs in place. A
    // configuration that was already modified at opening stays marked.
    CMiscVariables::m_wActLogTabs = m_savedTabs;
    if (pDocument_G != nullptr)
        pDocument_G->SetConfigurationModified(m_savedModified);
    if (ActivityLogService* log = ActivityLog())
        log->ApplyTabSettings(kApplyCancel);
}
