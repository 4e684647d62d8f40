/*
 * Edits a date and time in six read-only fields moved by up-down controls, in a 12-hour or 24-hour
 * form. Each change of a field's text runs OnFieldChanged, which passes all six values through
 * Corrected and writes back those that differ; m_correcting keeps these writes from starting
 * another round. The constructor keeps the time and format it found together with a steady clock
 * reading. OnApply sends the shown values once something differs from that snapshot, and OnCancel
 * uses the clock reading to send the old time moved on by the time passed since.
 */
#include "console/shell/system_time_date_dlg.h"

#include "console/document/console_doc.h"
#include "console/link/msg.h"
#include "console/services/misc_variables.h"
#include "support/widgets/up_down_control.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <utility>

namespace {

using Kind = DialogControlKind;
using Dlg = SystemTimeDateDlg;

// The first steps of a held arrow: 1 at once, 5 after two seconds.
const std::vector<UpDownControl::Acceleration> kAccelerations = {{0, 1}, {2000, 5}};

// A number field: its edit, the up-down control beside it (the edit's id + 1), the up-down's
// range and the characters the edit takes. The ranges reach one past the fields' own, which
// the corrections bring back.
struct NumberField {
    int id;
    int low;
    int high;
    int length;
};
constexpr NumberField kFields[] = {
    {Dlg::IDC_HOUR, 0, 24, 2},  {Dlg::IDC_MINUTE, 0, 60, 2}, {Dlg::IDC_SECOND, 0, 60, 2},
    {Dlg::IDC_DAY, 1, 32, 2},   {Dlg::IDC_MONTH, 1, 13, 2},  {Dlg::IDC_YEAR, 1980, 2100, 4},
};

const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = Dlg::IDD;
        t.size = QSize(250, 118);
        t.caption = QStringLiteral("Date and Time");
        // The up-downs and the AM and PM buttons carry a plain kind in the table below; the maker
        // function given last creates the real widget, which FindControl later looks up by its
        // type.
        const auto spin = [](QWidget* parent) -> QWidget* { return new UpDownControl(parent); };
        // A check box that looks like a button and stays pressed while checked.
        const auto pushLike = [](QWidget* parent) -> QWidget* {
            auto* button = new QPushButton(parent);
            button->setCheckable(true);
            return button;
        };
        t.controls = {
            {Dlg::IDC_FORMAT_GROUP, Kind::GroupBox, QStringLiteral("Time format"), QRect(7, 7, 236, 32)},
            {Dlg::IDC_12H, Kind::RadioButton, QStringLiteral("&12H"), QRect(20, 20, 40, 10)},
            {Dlg::IDC_24H, Kind::RadioButton, QStringLiteral("&24H"), QRect(80, 20, 40, 10)},
            {Dlg::IDC_DATE_TIME_GROUP, Kind::GroupBox, QStringLiteral("Date and Time"), QRect(7, 46, 236, 64)},
            {Dlg::IDC_TIME_LABEL, Kind::LText, QStringLiteral("&Time (h:m:s) :"), QRect(15, 63, 62, 8)},
            {Dlg::IDC_HOUR, Kind::Edit, QString(), QRect(80, 61, 20, 12)},
            {Dlg::IDC_HOUR_SPIN, Kind::LText, QString(), QRect(100, 61, 10, 12), true, true, spin},
            {Dlg::IDC_MINUTE, Kind::Edit, QString(), QRect(114, 61, 20, 12)},
            {Dlg::IDC_MINUTE_SPIN, Kind::LText, QString(), QRect(134, 61, 10, 12), true, true, spin},
            {Dlg::IDC_SECOND, Kind::Edit, QString(), QRect(148, 61, 20, 12)},
            {Dlg::IDC_SECOND_SPIN, Kind::LText, QString(), QRect(168, 61, 10, 12), true, true, spin},
            {Dlg::IDC_AM, Kind::CheckBox, QStringLiteral("&AM"), QRect(184, 61, 24, 12), true, true, pushLike},
            {Dlg::IDC_PM, Kind::CheckBox, QStringLiteral("&PM"), QRect(212, 61, 24, 12), true, true, pushLike},
            {Dlg::IDC_DATE_LABEL, Kind::LText, QStringLiteral("&Date (d:m:y) :"), QRect(15, 87, 62, 8)},
            {Dlg::IDC_DAY, Kind::Edit, QString(), QRect(80, 85, 20, 12)},
            {Dlg::IDC_DAY_SPIN, Kind::LText, QString(), QRect(100, 85, 10, 12), true, true, spin},
            {Dlg::IDC_MONTH, Kind::Edit, QString(), QRect(114, 85, 20, 12)},
            {Dlg::IDC_MONTH_SPIN, Kind::LText, QString(), QRect(134, 85, 10, 12), true, true, spin},
            {Dlg::IDC_YEAR, Kind::Edit, QString(), QRect(148, 85, 26, 12)},
            {Dlg::IDC_YEAR_SPIN, Kind::LText, QString(), QRect(174, 85, 10, 12), true, true, spin},
        };
        return t;
    }();
    return dialogTemplate;
}

// Treats anything but the 12-hour value as 24-hour, so the comparison in OnApply and the radio
// buttons deal with two values only.
int NormalisedFormat(int timeFormat)
{
    return timeFormat == kTimeFormat12Hour ? kTimeFormat12Hour : kTimeFormat24Hour;
}

}  // namespace

// The steady clock is read along with the snapshot, so that OnCancel can tell how old the snapshot
// is. m_timeFormat starts from m_snapshotFormat, which therefore has to be declared before it in
// the class.
SystemTimeDateDlg::SystemTimeDateDlg(const SystemTime& snapshot, platform::Clock& steady)
    : PropertyPage(QStringLiteral("Date and Time")),
      m_snapshot(DateTimeValuesOf(snapshot)),
      m_snapshotMilliseconds(snapshot.milliseconds),
      m_snapshotFormat(NormalisedFormat(CMiscVariables::m_iTimeFormat)),
      m_steady(steady),
      m_snapshotAtMs(steady.NowMs()),
      m_timeFormat(m_snapshotFormat)
{
}

SystemTimeDateDlg::~SystemTimeDateDlg() = default;

void SystemTimeDateDlg::OnInitDialog()
{
    BuildDialog(*this, Template());
    LinkLabelsToTheirControls(*this);
    m_twelveHour = FindControl<QRadioButton>(*this, IDC_12H);
    m_twentyFourHour = FindControl<QRadioButton>(*this, IDC_24H);
    m_am = FindControl<QPushButton>(*this, IDC_AM);
    m_pm = FindControl<QPushButton>(*this, IDC_PM);

    for (const NumberField& field : kFields) {
        auto* edit = FindControl<QLineEdit>(*this, field.id);
        auto* spin = FindControl<UpDownControl>(*this, field.id + 1);
        // No typing: a field changes through its up-down or from code, so half-typed numbers never
        // reach the correction.
        edit->setReadOnly(true);
        edit->setMaxLength(field.length);
        // The up-down writes plain digits, so the year shows no thousands separator.
        spin->SetBuddy(edit);
        spin->SetRange(field.low, field.high);
        spin->SetAccelerations(kAccelerations);
        connect(edit, &QLineEdit::textChanged, this, &SystemTimeDateDlg::OnFieldChanged);
    }

    m_twelveHour->setChecked(IsTwelveHour());
    m_twentyFourHour->setChecked(!IsTwelveHour());
    // Each field written would otherwise run the correction on a half-filled date, for instance
    // with day 31 in place but month and year not yet set. The call after the flag is cleared
    // corrects the complete set once.
    m_correcting = true;
    ShowValues(m_snapshot);
    m_correcting = false;
    OnFieldChanged();

    // clicked comes from the user's press and not from setChecked, so OnCancel can set the radio
    // buttons without changing the format a second time.
    connect(m_twelveHour, &QRadioButton::clicked, this, [this] { SetTimeFormat(kTimeFormat12Hour); });
    connect(m_twentyFourHour, &QRadioButton::clicked, this, [this] { SetTimeFormat(kTimeFormat24Hour); });
    // Keeps exactly one of the two pressed. Clicking AM while it is pressed releases it, checked
    // arrives as false, and PM is pressed instead.
    connect(m_am, &QPushButton::clicked, this, [this](bool checked) { m_pm->setChecked(!checked); });
    connect(m_pm, &QPushButton::clicked, this, [this](bool checked) { m_am->setChecked(!checked); });
}

// Gives 0 for a missing edit and for text that is not a number, an empty one included.
int SystemTimeDateDlg::Field(int id) const
{
    const auto* edit = FindControl<QLineEdit>(*this, id);
    return edit != nullptr ? edit->text().toInt() : 0;
}

// Goes through the up-down, whose id is the edit's plus one, so that its position and the text
// stay together and the next arrow press counts on from this value.
void SystemTimeDateDlg::SetField(int id, int value)
{
    if (auto* spin = FindControl<UpDownControl>(*this, id + 1))
        spin->SetPosition(value);
}

// Takes the hour of the day, 0 to 23, whatever form is shown: 15 appears as 3 with PM pressed, or
// as 15 with both buttons hidden. The form comes from IsTwelveHour, so a new format must be set
// before the call.
void SystemTimeDateDlg::ShowHour(int hour)
{
    m_am->setVisible(IsTwelveHour());
    m_pm->setVisible(IsTwelveHour());
    if (!IsTwelveHour()) {
        SetField(IDC_HOUR, hour);
        return;
    }
    const TwelveHourForm form = ToTwelveHourForm(hour);
    m_am->setChecked(!form.pm);
    m_pm->setChecked(form.pm);
    SetField(IDC_HOUR, form.hour);
}

// Writes the fields one by one, so a caller that must not have the values corrected in between
// sets m_correcting around it.
void SystemTimeDateDlg::ShowValues(const DateTimeValues& values)
{
    ShowHour(values.hour);
    SetField(IDC_MINUTE, values.minute);
    SetField(IDC_SECOND, values.second);
    SetField(IDC_DAY, values.day);
    SetField(IDC_MONTH, values.month);
    SetField(IDC_YEAR, values.year);
}

// Returns the hour of the day, with the 12-hour form already resolved: 3 with PM pressed gives 15.
// OnFieldChanged does not use this, because it needs the hour as it stands in the field.
DateTimeValues SystemTimeDateDlg::ShownValues() const
{
    const int hour = Field(IDC_HOUR);
    return {IsTwelveHour() && m_pm != nullptr ? FromTwelveHourForm(hour, m_pm->isChecked()) : hour,
            Field(IDC_MINUTE),
            Field(IDC_SECOND),
            Field(IDC_DAY),
            Field(IDC_MONTH),
            Field(IDC_YEAR)};
}

void SystemTimeDateDlg::OnFieldChanged()
{
    // The writes below change the edits' text and so call this method again; the flag ends those
    // nested calls.
    if (m_correcting)
        return;
    // The hour is taken as shown, since Corrected is told which form it is in. With 3 PM on the
    // page it gets 3, not 15, and its result goes straight back into the field.
    const DateTimeValues shown{Field(IDC_HOUR), Field(IDC_MINUTE), Field(IDC_SECOND),
                               Field(IDC_DAY),  Field(IDC_MONTH),  Field(IDC_YEAR)};
    const DateTimeValues corrected = Corrected(shown, IsTwelveHour());
    m_correcting = true;
    const std::pair<int, int> fields[] = {
        {IDC_HOUR, corrected.hour}, {IDC_MINUTE, corrected.minute}, {IDC_SECOND, corrected.second},
        {IDC_DAY, corrected.day},   {IDC_MONTH, corrected.month},   {IDC_YEAR, corrected.year},
    };
    for (const auto& [id, value] : fields) {
        if (Field(id) != value)
            SetField(id, value);
    }
    m_correcting = false;
}

void SystemTimeDateDlg::SetTimeFormat(int timeFormat)
{
    if (timeFormat == m_timeFormat)
        return;
    // The hour of the day, read in the form shown, is shown again in the new one.
    const int hour = ShownValues().hour;
    // Changed only after the hour is read: with 3 PM shown, ShownValues gives 15 in the old format
    // but would give 3 in the new one.
    m_timeFormat = timeFormat;
    ShowHour(hour);
}

void SystemTimeDateDlg::SendTimeDate(const DateTimeValues& values, int timeFormat) const
{
    Msg(kSetTimeDateMessage, TimeDatePayload(values, timeFormat)).Send();
}

void SystemTimeDateDlg::OnApply(bool /*closing*/)
{
    // A page that was never built has no fields to read, and Field would return 0 for each of
    // them.
    if (!IsInitialised())
        return;
    const DateTimeValues values = ShownValues();
    const bool formatChanged = m_timeFormat != m_snapshotFormat;
    // Stays set once a change has been applied. If 10:00 was found, 11:00 applied and 10:00 then
    // chosen again, the values equal the snapshot, yet they still have to be sent. Without a
    // change nothing goes out, so the standing time on the page does not set the clock back.
    if (values != m_snapshot || formatChanged)
        m_sent = true;
    // The format counts as configuration, the date and time do not, so a new time alone leaves the
    // document unmarked.
    if (formatChanged && pDocument_G != nullptr)
        pDocument_G->SetConfigurationModified(true);
    CMiscVariables::m_iTimeFormat = m_timeFormat;
    if (m_sent)
        SendTimeDate(values, m_timeFormat);
}

void SystemTimeDateDlg::OnCancel()
{
    // If nothing was sent, the clock and the format are still as found and there is nothing to
    // undo.
    if (!IsInitialised() || !m_sent)
        return;
    // The format found comes back, the shown hour converted to it.
    SetTimeFormat(m_snapshotFormat);
    m_twelveHour->setChecked(IsTwelveHour());
    m_twentyFourHour->setChecked(!IsTwelveHour());
    CMiscVariables::m_iTimeFormat = m_snapshotFormat;
    // The clock found goes back, as it has run on since.
    const std::int64_t elapsedMs = std::max<std::int64_t>(0, m_steady.NowMs() - m_snapshotAtMs);
    // The snapshot's milliseconds are added before dividing, so they are not lost. A snapshot of
    // 10:00:00 and 600 ms, cancelled 2500 ms later, gives 3100 / 1000 = 3 and sends 10:00:03; the
    // elapsed time alone would give 2.
    SendTimeDate(Advanced(m_snapshot, (m_snapshotMilliseconds + elapsedMs) / 1000), m_snapshotFormat);
}
