/*
 * Lets the user pick the first and last day of the statistics period, which the settings keep as
 * times. Opening the view loads the saved days into the pickers; a day changed by the user sends
 * the pair through a rule that may adjust it, and the result is written back with the pickers'
 * signals blocked. OK or a posted commit message stores the pair, saves the settings and destroys
 * the frame. Cancel and Escape leave the settings alone and post a close to the frame.
 */
#include "zorm/diagnostics/stat_per_def_view.h"

#include "platform/clock.h"
#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/zorm_settings_parser.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>

#include <ctime>

namespace {

using Kind = DialogControlKind;

// The picker of a day in the long date form, with the English names of days and months.
QWidget* NewDatePicker(QWidget* parent)
{
    auto* picker = new QDateEdit(parent);
    picker->setLocale(QLocale::c());
    picker->setDisplayFormat(QStringLiteral("dddd, MMMM dd, yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = FViewStatPerDef::IDD;
        t.size = QSize(217, 66);
        t.controls = {
            {IDC_STATIC, Kind::LText, QStringLiteral("Starting Date:"), QRect(7, 16, 48, 8)},
            {FViewStatPerDef::IDC_START_DATE, Kind::LText, QString(), QRect(56, 14, 110, 14), true, true,
             NewDatePicker},
            {IDC_STATIC, Kind::LText, QStringLiteral("Ending Date:"), QRect(7, 40, 48, 8)},
            {FViewStatPerDef::IDC_END_DATE, Kind::LText, QString(), QRect(56, 38, 110, 14), true, true, NewDatePicker},
            {IDOK, Kind::DefPushButton, QStringLiteral("OK"), QRect(172, 14, 40, 14)},
            {IDCANCEL, Kind::PushButton, QStringLiteral("Cancel"), QRect(172, 38, 40, 14)},
        };
        return t;
    }();
    return dialogTemplate;
}

// Gives the local calendar day and drops the time of day; a time that cannot be converted gives an
// invalid QDate. The tm fields count years from 1900 and months from 0, so 5 March 2024 arrives as
// 124, 2, 5.
QDate DateOf(std::int64_t time)
{
    const auto seconds = static_cast<std::time_t>(time);
    std::tm local{};
    if (!::localtime_r(&seconds, &local))
        return {};
    return QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// 00:00:00 local time of the date.
std::int64_t MidnightOf(const QDate& date)
{
    std::tm local{};
    local.tm_year = date.year() - 1900;
    local.tm_mon = date.month() - 1;
    local.tm_mday = date.day();
    // With -1, mktime finds out itself whether daylight saving time applies on that day. With 0, a
    // day in summer would come out an hour away from its midnight where clocks change.
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

std::int64_t Now()
{
    return platform::Calendar().NowSeconds();
}

}  // namespace

FViewStatPerDef::FViewStatPerDef(QWidget* parent) : QWidget(parent)
{
    LoadStatisticsWindowStrings();
    SetControlId(*this, IDD);
    setProperty(kViewClassProperty, QStringLiteral("FViewStatPerDef"));
    BuildDialog(*this, Template());
    setFixedSize(size());
    m_startDate = FindControl<QDateEdit>(*this, IDC_START_DATE);
    m_endDate = FindControl<QDateEdit>(*this, IDC_END_DATE);
    m_btnOK = FindControl<QPushButton>(*this, IDOK);
    m_btnCancel = FindControl<QPushButton>(*this, IDCANCEL);
    // A day picked by the user, not one the view writes back.
    connect(m_startDate, &QDateEdit::dateChanged, this, [this] { OnStartDateChanged(); });
    connect(m_endDate, &QDateEdit::dateChanged, this, [this] { OnEndDateChanged(); });
    connect(m_btnOK, &QPushButton::clicked, this, [this] { OnCommitRequest(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

FViewStatPerDef::~FViewStatPerDef() = default;

void FViewStatPerDef::OnInitialUpdate()
{
    // No day before 1971 and none after today, the bounds the settings keep the saved days in.
    const QDate lowest = DateOf(stats_time_lower_bound());
    const QDate today = DateOf(stats_time_upper_bound());
    for (QDateEdit* picker : {m_startDate, m_endDate}) {
        // Setting the range can move the picker's current day into it and emit dateChanged, which
        // would run the pick rules before the saved days are loaded.
        const QSignalBlocker quiet(picker);
        picker->setDateRange(lowest, today);
    }
    {
        // Both pickers stay quiet until both days are in place, so loading does not count as a
        // pick and the rules never see a half-loaded pair.
        const QSignalBlocker quietStart(m_startDate);
        const QSignalBlocker quietEnd(m_endDate);
        m_startDate->setDate(DateOf(sZORMSettings.startingPeriod));
        m_endDate->setDate(DateOf(sZORMSettings.endingPeriod));
    }
    if (CChildFrame* frame = ParentFrame()) {
        frame->setWindowTitle(QString::fromStdString(StringTable::Program().Get(kStatsPeriodCaptionId)));
        frame->adjustSize();
    }
}

// Both values are local midnights, so the end is the beginning of the last day, not its last
// second.
StatsPeriodPick FViewStatPerDef::Picked() const
{
    return {MidnightOf(m_startDate->date()), MidnightOf(m_endDate->date())};
}

// Without the blockers, setDate would emit dateChanged and lead back into the handlers that call
// this method.
void FViewStatPerDef::SetPicked(const StatsPeriodPick& pick)
{
    const QSignalBlocker quietStart(m_startDate);
    const QSignalBlocker quietEnd(m_endDate);
    m_startDate->setDate(DateOf(pick.start));
    m_endDate->setDate(DateOf(pick.end));
}

void FViewStatPerDef::OnStartDateChanged()
{
    // Picked() already contains the new start day. The rule gets the whole pair and the present
    // time, and whatever pair it returns replaces both pickers' days.
    SetPicked(AfterStartPicked(Picked(), Now()));
}

void FViewStatPerDef::OnEndDateChanged()
{
    SetPicked(AfterEndPicked(Picked(), Now()));
}

bool FViewStatPerDef::IsModified() const
{
    return OnQueryModified() != 0;
}

int FViewStatPerDef::OnQueryModified() const
{
    // Days are compared, not seconds, because the pickers hold no time of day: a saved start of
    // 15:30 and a picked 00:00 on the same day count as unchanged. Returns 1 when either day
    // differs.
    const StatsPeriodPick picked = Picked();
    return SameLocalDate(picked.start, sZORMSettings.startingPeriod) &&
                   SameLocalDate(picked.end, sZORMSettings.endingPeriod)
               ? 0
               : 1;
}

// The settings in memory change first and keep the new period even if saving fails; a failure is
// logged and the frame is closed all the same. The result is 1 when a frame was found and agreed
// to be destroyed, else 0.
int FViewStatPerDef::OnCommitRequest()
{
    const StatsPeriodPick picked = Picked();
    sZORMSettings.startingPeriod = picked.start;
    sZORMSettings.endingPeriod = picked.end;
    // A missing parser is tested before its use and is logged like a failed save.
    if (!g_pConfigParser || !g_pConfigParser->save_stats_settings(sZORMSettings))
        SYSERR_PRINT(4, "The statistics period could not be saved to the statistics settings file.");
    CChildFrame* frame = ParentFrame();
    return frame && frame->DestroyFrame() ? 1 : 0;
}

void FViewStatPerDef::OnCancel()
{
    PostClose();
}

CChildFrame* FViewStatPerDef::ParentFrame() const
{
    // Climbs through the ancestors, since other widgets may lie between the view and its frame.
    // Callers must allow for null, which is the result when the view has no such ancestor.
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto* frame = qobject_cast<CChildFrame*>(widget))
            return frame;
    return nullptr;
}

void FViewStatPerDef::PostClose()
{
    // The close is posted, not carried out here, so the click or key handler that asked for it
    // returns before the frame acts on it.
    if (CChildFrame* frame = ParentFrame())
        QtMessageTarget::PostTo(frame, WM_CLOSE, 0, 0);
}

bool FViewStatPerDef::Post(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam)
{
    return m_target.Post(message, wparam, lparam);
}

bool FViewStatPerDef::event(QEvent* event)
{
    // Posted messages end here even when they are not acted on; the commit message does the same
    // as the OK button.
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        // The update mode and the buttons' refresh do not concern the period.
        if (message->Id() == WM_APP_VIEW_COMMIT)
            OnCommitRequest();
        return true;
    }
    // Escape closes the view as Cancel does; the key goes no further.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // The keypad flag is masked out, so it makes no difference, while Escape with Shift, Ctrl
        // or Alt goes on to QWidget.
        if (key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            event->accept();
            // Qt sends ShortcutOverride ahead of the key press. Accepting it keeps a shortcut from
            // taking Escape, and the press that follows posts the close, so one keystroke does not
            // post two.
            if (event->type() == QEvent::KeyPress)
                PostClose();
            return true;
        }
    }
    return QWidget::event(event);
}
