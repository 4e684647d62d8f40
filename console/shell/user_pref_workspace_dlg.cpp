/*
 * Edits the general settings through check boxes and three number fields, each an edit paired with
 * a spin control. The constructor saves the settings and the modified mark for cancelling, while
 * OnInitDialog fills the controls from the settings then in force. Typing keeps the spin's
 * position in step with the text, and the position is what gets read later. Applying builds a full
 * set of settings from the controls and hands it over; cancelling restores the saved set and mark.
 */
#include "console/shell/user_pref_workspace_dlg.h"

#include "console/document/console_doc.h"
#include "support/widgets/up_down_control.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

using Kind = DialogControlKind;
using Dlg = UserPrefWorkspaceDlg;

// Spins step by 1, and by 5 once held for two seconds.
const std::vector<UpDownControl::Acceleration> kAccelerations{{0, 1}, {2000, 5}};

QWidget* MakeUpDown(QWidget* parent)
{
    return new UpDownControl(parent);
}

// The order of the controls matters as well as their places. SetUpField takes the child just
// before an edit as its caption, so a control put between the two would cost the field its
// shortcut.
const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = Dlg::IDD;
        t.size = QSize(252, 196);
        t.caption = QStringLiteral("General Settings");
        t.controls = {
            {Dlg::IDC_SHOW_TOOLTIPS, Kind::CheckBox, QStringLiteral("Show resource &tooltips"), QRect(10, 10, 150, 10)},
            {IDC_STATIC, Kind::LText, QStringLiteral("&Call indicator delay (sec.) :"), QRect(10, 28, 120, 8)},
            {Dlg::IDC_CALL_LED_DELAY, Kind::Edit, QString(), QRect(136, 26, 24, 12)},
            {Dlg::IDC_CALL_LED_DELAY_SPIN, Kind::LText, QString(), QRect(160, 26, 10, 12), true, true, MakeUpDown},
            {IDC_STATIC, Kind::LText, QStringLiteral("&Last received PTT IDs :"), QRect(10, 46, 120, 8)},
            {Dlg::IDC_LAST_PTT_IDS, Kind::Edit, QString(), QRect(136, 44, 24, 12)},
            {Dlg::IDC_LAST_PTT_IDS_SPIN, Kind::LText, QString(), QRect(160, 44, 10, 12), true, true, MakeUpDown},
            {Dlg::IDC_UNIQUE_CHAN_DLG_LOCATION, Kind::CheckBox,
             QStringLiteral("&All command and keypad views share same position"), QRect(10, 64, 232, 10)},
            {Dlg::IDC_UNIQUE_PHONE_DLG_LOCATION, Kind::CheckBox, QStringLiteral("All &keypads share same position"),
             QRect(10, 78, 232, 10)},
            {Dlg::IDC_ENLARGED_PHONE_IND_AREA, Kind::CheckBox, QStringLiteral("Enlarged &indicators area"),
             QRect(10, 92, 232, 10)},
            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Flash the tab on"), QRect(10, 110, 232, 38)},
            {Dlg::IDC_PHONE_RINGING_ON_TAB, Kind::CheckBox, QStringLiteral("Phone &ringing"), QRect(20, 122, 120, 10)},
            {Dlg::IDC_CHANNEL_EMERG_ON_TAB, Kind::CheckBox, QStringLiteral("Channel &emergency"), QRect(20, 134, 120, 10)},
            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Receiver list"), QRect(10, 154, 232, 32)},
            {IDC_STATIC, Kind::LText, QStringLiteral("&Number of columns"), QRect(20, 168, 110, 8)},
            {Dlg::IDC_RECEIVER_COLUMNS, Kind::Edit, QString(), QRect(136, 166, 24, 12)},
            {Dlg::IDC_RECEIVER_COLUMNS_SPIN, Kind::LText, QString(), QRect(160, 166, 10, 12), true, true, MakeUpDown},
        };
        return t;
    }();
    return dialogTemplate;
}

// Without a document the configuration counts as unmodified.
bool IsConfigurationModified()
{
    return pDocument_G != nullptr && pDocument_G->IsConfigurationModified();
}

// Ties a check box to the setting it shows through a pointer to member, so one loop can serve all
// the boxes.
struct CheckSetting {
    int id;
    bool GeneralSettings::*setting;
};

// OnInitDialog reads the settings through this table and Edited writes them through it. A new box
// needs a row here and a control in the template, since both loops look it up by id.
constexpr CheckSetting kChecks[] = {
    {Dlg::IDC_SHOW_TOOLTIPS, &GeneralSettings::showTooltips},
    {Dlg::IDC_UNIQUE_CHAN_DLG_LOCATION, &GeneralSettings::uniqueChanDlgLocation},
    {Dlg::IDC_UNIQUE_PHONE_DLG_LOCATION, &GeneralSettings::uniquePhoneDlgLocation},
    {Dlg::IDC_ENLARGED_PHONE_IND_AREA, &GeneralSettings::enlargedPhoneIndArea},
    {Dlg::IDC_PHONE_RINGING_ON_TAB, &GeneralSettings::phoneRingingOnTab},
    {Dlg::IDC_CHANNEL_EMERG_ON_TAB, &GeneralSettings::channelEmergOnTab},
};

}  // namespace

UserPrefWorkspaceDlg::UserPrefWorkspaceDlg(UserPrefsSheet& sheet)
    : UserPrefsPage(sheet, Template().caption), m_saved(GeneralSettings::Current()),
      m_savedModified(IsConfigurationModified())
{
}

void UserPrefWorkspaceDlg::OnInitDialog()
{
    BuildDialog(*this, Template());
    // The sheet makes room for the page as designed.
    setMinimumSize(size());
    // Read again instead of using m_saved, because a page is initialised when it is first shown,
    // which can be later than its construction.
    const GeneralSettings current = GeneralSettings::Current();
    for (const CheckSetting& check : kChecks)
        FindControl<QCheckBox>(*this, check.id)->setChecked(current.*check.setting);
    SetUpField(m_callLedDelay, IDC_CALL_LED_DELAY, IDC_CALL_LED_DELAY_SPIN, current.callLedDelay);
    SetUpField(m_lastPttIds, IDC_LAST_PTT_IDS, IDC_LAST_PTT_IDS_SPIN, current.lastPttIds);
    SetUpField(m_receiverColumns, IDC_RECEIVER_COLUMNS, IDC_RECEIVER_COLUMNS_SPIN, current.receiverColumns);
    m_sheet.OnPageInitialised();
}

// Joins an edit and a spin into one number field. The field's kind must already be set in number,
// since the range and the acceleration depend on it.
void UserPrefWorkspaceDlg::SetUpField(NumberField& number, int editId, int spinId, int value)
{
    const GeneralNumberRange range = RangeOf(number.field);
    number.edit = FindControl<QLineEdit>(*this, editId);
    number.spin = FindControl<UpDownControl>(*this, spinId);
    number.edit->setMaxLength(range.maxChars);
    // Only digits can be typed, so there is no minus sign, but an empty field is allowed and is
    // dealt with in ValueOf. The edit is the validator's parent and deletes it.
    number.edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), number.edit));
    number.spin->SetBuddy(number.edit);
    // The field's caption comes just before it in the template; its mnemonic goes to the field.
    const QObjectList& controls = children();
    // The test covers both an edit that isn't found, at -1, and one at 0, which has no control
    // before it.
    if (const qsizetype at = controls.indexOf(number.edit); at > 0)
        if (auto* caption = qobject_cast<QLabel*>(controls[at - 1]))
            caption->setBuddy(number.edit);
    // The range goes in before the position, so that the starting value meets the field's own
    // limits. Setting the position also fills the edit, which gets its text nowhere else here.
    number.spin->SetRange(range.low, range.high);
    if (number.field != GeneralNumberField::ReceiverColumns)
        number.spin->SetAccelerations(kAccelerations);
    number.spin->SetPosition(value);
    // textEdited fires for typing but not when the program sets the text, so a correction made by
    // OnTyped doesn't call it again. The lambda keeps a reference to number, which therefore has
    // to be a member of the page and not a local.
    connect(number.edit, &QLineEdit::textEdited, this, [this, &number] { OnTyped(number); });
}

// A replacement overrides what was typed, in the text too. Other text only moves the spin, and
// false leaves the edit alone so that the user can go on typing. An emptied field changes nothing,
// and the spin keeps its last position.
void UserPrefWorkspaceDlg::OnTyped(const NumberField& number)
{
    const std::string text = number.edit->text().toStdString();
    if (const std::optional<int> replacement = TypedReplacement(number.field, text))
        number.spin->SetPosition(*replacement);
    else if (!text.empty())
        number.spin->SetPosition(FieldValueOr(text, number.spin->Position()), false);
}

// An empty field means no change. With 3 in force, typing an accepted 7 and deleting it leaves the
// spin at 7, yet the result is 3. After a preview has applied the 7, the same empty field gives 7.
int UserPrefWorkspaceDlg::ValueOf(const NumberField& number, int current)
{
    if (number.edit->text().isEmpty())
        return current;
    return number.spin->Position();
}

GeneralSettings UserPrefWorkspaceDlg::Edited() const
{
    const GeneralSettings current = GeneralSettings::Current();
    // Starting from a copy of the current settings carries over any setting that has no control on
    // this page.
    GeneralSettings edited = current;
    for (const CheckSetting& check : kChecks)
        edited.*check.setting = FindControl<QCheckBox>(*this, check.id)->isChecked();
    edited.callLedDelay = ValueOf(m_callLedDelay, current.callLedDelay);
    edited.lastPttIds = ValueOf(m_lastPttIds, current.lastPttIds);
    edited.receiverColumns = ValueOf(m_receiverColumns, current.receiverColumns);
    return edited;
}

void UserPrefWorkspaceDlg::OnApply(bool /*closing*/)
{
    // Preview and OK apply the same full set. m_saved isn't updated, so a later cancel also undoes
    // earlier previews.
    ApplyGeneralSettings(Edited());
    m_sheet.OnPageApplied();
}

void UserPrefWorkspaceDlg::OnCancel()
{
    // Puts back the whole saved set, whatever the controls hold, together with the modified mark
    // from when the page was constructed.
    RestoreGeneralSettings(m_saved, m_savedModified);
}
