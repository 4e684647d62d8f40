/*
 * Runs a dialog that shows a date, a time and two settings and applies them on OK. The constructor
 * fills the pickers from the frame's clock and decides from the system record which controls are
 * usable; each OnTick then moves the shown time on by a second. OnOK stores the settings and, if
 * SetupSetsClock allows it, logs the change and sets the clocks. The m_showing flag separates the
 * dialog's own picker updates from the user's edits, which HasChanges reports to OnCloseRequest. A
 * file-wide pointer keeps OpenOnce to a single dialog.
 */
#include "zorm/shell/setup_dlg.h"

#include "zorm/shell/zorm_dialogs.h"
#include "platform/clock.h"
#include "platform/message_target.h"
#include "platform/system_time.h"
#include "support/stdstringx.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "zorm/dbase/dbase_prompt.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/zorm_help.h"
#include "zorm/shell/core/log_error.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/core/zur_time.h"
#include "zorm/shell/core/zur_version_handlers.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

#include <iomanip>
#include <locale>
#include <sstream>

namespace {

using Kind = DialogControlKind;

// The clock source of the system record when this PC keeps the system's time, and when an
// external network clock does.
constexpr int kClockSourcePc = 0;
constexpr int kClockSourceExternal = 2;

// The date picker's limits. Both lie within a signed 32-bit time_t, which runs out on 19 January
// 2038.
const QDate kFirstDate(1970, 1, 1);
const QDate kLastDate(2037, 12, 31);

// In Qt's format language AP turns hh into a 12-hour field: 15:04:05 shows as 03:04:05 PM, or as
// 15:04:05 with HH.
const char* TimeDisplayFormat(bool twelveHour)
{
    return twelveHour ? "  hh:mm:ss AP" : "  HH:mm:ss";
}

const DialogTemplate& Template()
{
    // Built on the first call and kept, so the returned reference stays valid for later dialogs.
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = DlgSetup::IDD;
        t.size = QSize(186, 120);
        t.caption = QStringLiteral("Setup - Date and Time");
        const auto date = [](QWidget* parent) -> QWidget* {
            auto* edit = new QDateEdit(parent);
            edit->setDateRange(kFirstDate, kLastDate);
            edit->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
            edit->setCalendarPopup(true);
            return edit;
        };
        const auto time = [](QWidget* parent) -> QWidget* { return new QTimeEdit(parent); };
        t.controls = {
            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Date and Time"), QRect(7, 4, 172, 48)},
            {IDC_STATIC, Kind::LText, QStringLiteral("Date:"), QRect(15, 19, 30, 8)},
            {DlgSetup::IDC_DATE, Kind::Edit, QString(), QRect(50, 16, 120, 13), true, true, date},
            {IDC_STATIC, Kind::LText, QStringLiteral("Time:"), QRect(15, 36, 30, 8)},
            {DlgSetup::IDC_TIME, Kind::Edit, QString(), QRect(50, 33, 120, 13), true, true, time},
            {DlgSetup::IDC_UPDATE_BIOS, Kind::CheckBox, QStringLiteral("Update PC Bios Date and Time"),
             QRect(9, 57, 170, 10)},
            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Time Format"), QRect(7, 71, 172, 26)},
            {DlgSetup::IDC_12_HOURS, Kind::RadioButton, QStringLiteral("12 Hours"), QRect(15, 82, 60, 10)},
            {DlgSetup::IDC_24_HOURS, Kind::RadioButton, QStringLiteral("24 Hours"), QRect(95, 82, 60, 10)},
            {IDOK, Kind::DefPushButton, QStringLiteral("OK"), QRect(38, 102, 50, 14)},
            {IDCANCEL, Kind::PushButton, QStringLiteral("Cancel"), QRect(98, 102, 50, 14)},
        };
        return t;
    }();
    return dialogTemplate;
}

// Does not own the dialog: OpenOnce sets it and the destructor clears it.
DlgSetup* g_pSetupDlg = nullptr;

void SaveSettings()
{
    // A missing parser is logged like a failed save. The caller is not told, so OnOK closes the
    // dialog either way.
    if (!g_pConfigParser || !g_pConfigParser->save_settings(sZORMSettings))
        SYSERR_PRINT(4, "Assertion failure: %s", "g_pConfigParser->save_settings(sZORMSettings)");
}

std::string Format(const std::tm& time, const char* format)
{
    std::ostringstream text;
    // The classic locale keeps log text independent of the user's language: %b gives English month
    // names and %X gives HH:MM:SS.
    text.imbue(std::locale::classic());
    text << std::put_time(&time, format);
    return text.str();
}

}  // namespace

// Without a record, or with source 0, the check box is off and the pickers are on. Source 2
// reverses that, and any other value leaves both on.
SetupEnabling SetupEnablingOf(const DbSysFeature* feature)
{
    SetupEnabling enabling;
    enabling.updateBios = feature && feature->m_nClockSource != kClockSourcePc;
    enabling.dateTime = !feature || feature->m_nClockSource != kClockSourceExternal;
    return enabling;
}

bool SetupSetsClock(const DbSysFeature* feature)
{
    return !feature || feature->m_nClockSource == kClockSourcePc;
}

// For 5 March 2024, 15:04:05, the text ends in "Mar 05, 2024 03:04:05 PM", or in "Mar 05, 2024
// 15:04:05" with the 24-hour format.
std::string SetupChangeLogText(const DbSysFeature* feature, const std::tm& chosen, bool twelveHour)
{
    if (!feature)
        return "Date and time have been changed.";
    return "Date and time have been changed to: " + Format(chosen, "%b %d, %Y") + " " +
           Format(chosen, twelveHour ? "%I:%M:%S %p" : "%X");
}

DlgSetup::DlgSetup(QWidget* parent) : QDialog(parent)
{
    // Must come first, because the FindControl calls below look up the controls it creates.
    BuildDialog(*this, Template());
    const MainFrameState& state = ZormFrame::State();
    // The dialog's own record keeps the enabling and OnOK's later decision consistent, even if the
    // frame's record is replaced while the dialog is open.
    if (state.m_pSysSystemDb)
        m_pSysFeature = std::make_unique<DbSysFeature>(*state.m_pSysSystemDb);

    // The frame's clock, or the PC's while the frame has none.
    const std::time_t clock = state.m_pConsoleTime.value_or(static_cast<std::time_t>(platform::Calendar().NowSeconds()));
    std::tm local{};
    if (::localtime_r(&clock, &local))
        ShowChosen(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                   QTime(local.tm_hour, local.tm_min, local.tm_sec));
    else
        SYSERR_PRINT(3, "The clock %lld has no local time; the dialog shows its first date.",
                     static_cast<long long>(clock));

    const bool twelveHour = sZORMSettings.timeFormat;
    FindControl<QRadioButton>(*this, twelveHour ? IDC_12_HOURS : IDC_24_HOURS)->setChecked(true);
    ShowTimeFormat(twelveHour);
    auto* updateBios = FindControl<QCheckBox>(*this, IDC_UPDATE_BIOS);
    updateBios->setChecked(sZORMSettings.updateBios);

    const SetupEnabling enabling = SetupEnablingOf(m_pSysFeature.get());
    // Disabling leaves the check mark as it is, so HasChanges and OnOK still read the value loaded
    // from the settings.
    updateBios->setEnabled(enabling.updateBios);
    FindControl<QDateEdit>(*this, IDC_DATE)->setEnabled(enabling.dateTime);
    FindControl<QTimeEdit>(*this, IDC_TIME)->setEnabled(enabling.dateTime);

    // Connected after the pickers are filled, so the initial values do not count as edits. Later
    // updates by the dialog are filtered out through m_showing.
    const auto changed = [this] {
        if (!m_showing)
            m_changed = true;
    };
    connect(FindControl<QDateEdit>(*this, IDC_DATE), &QDateEdit::dateChanged, this, changed);
    connect(FindControl<QTimeEdit>(*this, IDC_TIME), &QTimeEdit::timeChanged, this, changed);
    // One connection is enough: the two radio buttons exclude each other, so choosing either one
    // toggles this one.
    connect(FindControl<QRadioButton>(*this, IDC_12_HOURS), &QRadioButton::toggled, this,
            [this] { ShowTimeFormat(TwelveHour()); });
    connect(FindControl<QPushButton>(*this, IDOK), &QPushButton::clicked, this, &DlgSetup::OnOK);
    connect(FindControl<QPushButton>(*this, IDCANCEL), &QPushButton::clicked, this, &QDialog::reject);
}

DlgSetup::~DlgSetup()
{
    // A dialog constructed directly, not through OpenOnce, must not clear the pointer to another
    // one.
    if (g_pSetupDlg == this)
        g_pSetupDlg = nullptr;
}

DlgSetup* DlgSetup::OpenOnce(QWidget* parent)
{
    // The pointer is cleared in the destructor, so a closed dialog still blocks a new one until it
    // has been deleted.
    if (g_pSetupDlg)
        return nullptr;
    g_pSetupDlg = new DlgSetup(parent);
    g_pSetupDlg->setAttribute(Qt::WA_DeleteOnClose);
    SetZormDialog(ZormDialog::DateAndTime, g_pSetupDlg);
    g_pSetupDlg->open();
    return g_pSetupDlg;
}

DlgSetup* DlgSetup::Current()
{
    return g_pSetupDlg;
}

bool DlgSetup::TwelveHour() const
{
    return FindControl<QRadioButton>(*this, IDC_12_HOURS)->isChecked();
}

// Converts to the tm conventions. Sunday 10 March 2024 gives year 124, month 2, weekday 0 (Qt
// counts Sunday as 7) and day of year 69. The -1 in tm_isdst leaves daylight saving undecided.
std::tm DlgSetup::Chosen() const
{
    const QDate date = FindControl<QDateEdit>(*this, IDC_DATE)->date();
    const QTime time = FindControl<QTimeEdit>(*this, IDC_TIME)->time();
    std::tm chosen{};
    chosen.tm_year = date.year() - 1900;
    chosen.tm_mon = date.month() - 1;
    chosen.tm_mday = date.day();
    chosen.tm_wday = date.dayOfWeek() % 7;
    chosen.tm_yday = date.dayOfYear() - 1;
    chosen.tm_hour = time.hour();
    chosen.tm_min = time.minute();
    chosen.tm_sec = time.second();
    chosen.tm_isdst = -1;
    return chosen;
}

void DlgSetup::ShowChosen(const QDate& date, const QTime& time)
{
    // The setters emit their change signals before they return, so the flag has to cover both
    // calls. It is a plain flag, not a counter: a nested use would clear it too early.
    m_showing = true;
    FindControl<QDateEdit>(*this, IDC_DATE)->setDate(date);
    FindControl<QTimeEdit>(*this, IDC_TIME)->setTime(time);
    m_showing = false;
}

void DlgSetup::ShowTimeFormat(bool twelveHour)
{
    m_showing = true;
    FindControl<QTimeEdit>(*this, IDC_TIME)->setDisplayFormat(QString::fromLatin1(TimeDisplayFormat(twelveHour)));
    m_showing = false;
}

void DlgSetup::OnTick()
{
    // Counted as a wall-clock reading, so that a daylight saving change does not skip or repeat.
    const QDateTime shown(FindControl<QDateEdit>(*this, IDC_DATE)->date(), FindControl<QTimeEdit>(*this, IDC_TIME)->time(),
                          Qt::UTC);
    // Counts on from what the pickers show, not from the frame's clock, so a time the user has
    // entered is kept and keeps running. At 23:59:59 the date moves on too.
    const QDateTime next = shown.addSecs(1);
    ShowChosen(next.date(), next.time());
}

bool DlgSetup::HasChanges() const
{
    // m_changed stays set even if a picker is put back to its old value, whereas the format and
    // the check box count just while they differ from the settings.
    return m_changed || TwelveHour() != sZORMSettings.timeFormat ||
           FindControl<QCheckBox>(*this, IDC_UPDATE_BIOS)->isChecked() != sZORMSettings.updateBios;
}

void DlgSetup::OnOK()
{
    const bool updateBios = FindControl<QCheckBox>(*this, IDC_UPDATE_BIOS)->isChecked();
    // Stored before the log line is built, since that takes the time format from the settings.
    sZORMSettings.timeFormat = TwelveHour();

    if (SetupSetsClock(m_pSysFeature.get())) {
        const std::tm chosen = Chosen();
        MainFrameState& state = ZormFrame::State();
        // Written before the frame's clock is replaced below.
        LogToChangeLog(SetupChangeLogText(m_pSysFeature.get(), chosen, sZORMSettings.timeFormat));

        platform::LocalTime time;
        // Undoes the tm offsets: LocalTime takes the full year and months from 1.
        time.year = chosen.tm_year + 1900;
        time.month = chosen.tm_mon + 1;
        time.day = chosen.tm_mday;
        time.hour = chosen.tm_hour;
        time.minute = chosen.tm_min;
        time.second = chosen.tm_sec;
        long long clock = 0;
        // If the conversion fails, neither clock is set and nothing is sent, but the settings are
        // still saved.
        if (platform::ToCalendarTime(time, clock)) {
            state.m_pConsoleTime = static_cast<std::time_t>(clock);
            if (updateBios) {
                // A non-zero result is a negated error code, so its sign is turned for the log.
                // The failure does not undo the new frame clock or stop the sending below.
                const int result = SetPcClock(time);
                if (result != 0)
                    SYSERR_PRINT_WIN32(3, static_cast<std::uint32_t>(-result), "Setting the PC clock failed.");
            }
            // In this branch a record means that the clock source is the PC.
            if (m_pSysFeature)
                SendTimeToZur(1);
        } else {
            SYSERR_PRINT(3, "The date and time %d-%02d-%02d %02d:%02d:%02d cannot be converted; the clock is left.",
                         time.year, time.month, time.day, time.hour, time.minute, time.second);
        }
    }

    sZORMSettings.updateBios = updateBios;
    SaveSettings();
    QDialog::accept();
}

void DlgSetup::OnCloseRequest()
{
    if (!HasChanges()) {
        reject();
        return;
    }
    const std::string question = FormatWithText(kCloseWindowSaveQuestion, windowTitle().toStdString());
    const int answer =
        ZormFrame::Services().ShowMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, IDNO);
    // Any answer other than Yes discards the changes.
    if (answer == IDYES)
        OnOK();
    else
        reject();
}

void DlgSetup::keyPressEvent(QKeyEvent* event)
{
    // F1 is handled here and not passed on. Other keys keep QDialog's handling, so Escape rejects
    // without the question in OnCloseRequest.
    if (event->key() != Qt::Key_F1) {
        QDialog::keyPressEvent(event);
        return;
    }
    PostDialogHelp(IDD);
}
