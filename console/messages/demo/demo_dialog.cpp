/*
 * Builds the modeless dialog from a template, fills its lists and turns button clicks into calls
 * on the demonstration simulator. List items carry resource indexes as their data and radio
 * buttons carry values as group ids, so the handlers read numbers from the controls rather than
 * keeping a state of their own. The chosen channel decides which call kinds and which unit IDs can
 * be entered. The simulator pointer is read anew at every action, so the dialog can stay open
 * after the simulator has gone. Controls have to exist before the lists are filled, and the lists
 * are filled before the channel signal is connected.
 */
#include "console/messages/demo/demo_dialog.h"

#include "console/messages/demo_dialog_rules.h"
#include "console/messages/demo_simulator.h"
#include "console/services/misc_variables.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/excedit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QScreen>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

using namespace QVSDemoZURSimulator;

QVSDemoDialog* pQVSDemoDialog_G = nullptr;

namespace {

using Kind = DialogControlKind;

// The template is built on the first call and shared by every dialog opened later.
const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = QVSDemoDialog::IDD;
        t.size = QSize(270, 182);
        t.caption = QStringLiteral("Demo : Incoming Activities");
        // The factory makes the unit-ID field an ExCEdit, the type BuildControls looks it up as
        // and OnChannelSelected needs for the allowed characters.
        const auto edit = [](QWidget* parent) -> QWidget* { return new ExCEdit(parent); };
        t.controls = {
            {QVSDemoDialog::IDC_DEMO_HINT, Kind::LText,
             QStringLiteral("Drop down menus contain ALL resources.\n"
                            "Select only resources available within the folders/configuration"),
             QRect(7, 6, 256, 18)},

            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Call Dir"), QRect(7, 27, 56, 48)},
            {QVSDemoDialog::IDC_DEMO_OFF_HOOK, Kind::PushButton, QStringLiteral("O&ff Hook"), QRect(13, 39, 44, 14)},
            {QVSDemoDialog::IDC_DEMO_ON_HOOK, Kind::PushButton, QStringLiteral("On Hoo&k"), QRect(13, 56, 44, 14)},

            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Pho&ne/Intercom"), QRect(67, 27, 96, 48)},
            {QVSDemoDialog::IDC_DEMO_PHONE, Kind::ComboBox, QString(), QRect(73, 40, 84, 12)},
            {QVSDemoDialog::IDC_DEMO_PHONE_CALL, Kind::PushButton, QStringLiteral("Ca&ll"), QRect(73, 56, 41, 14)},
            {QVSDemoDialog::IDC_DEMO_PHONE_HANGUP, Kind::PushButton, QStringLiteral("Han&gup"), QRect(116, 56, 41, 14)},

            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Alar&m"), QRect(167, 27, 96, 48)},
            {QVSDemoDialog::IDC_DEMO_ALARM, Kind::ComboBox, QString(), QRect(173, 40, 84, 12)},
            {QVSDemoDialog::IDC_DEMO_ALARM_ACT, Kind::PushButton, QStringLiteral("A&ct."), QRect(173, 56, 41, 14)},
            {QVSDemoDialog::IDC_DEMO_ALARM_DEACT, Kind::PushButton, QStringLiteral("D&eact."), QRect(216, 56, 41, 14)},

            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Au&x IO"), QRect(7, 79, 256, 32)},
            {QVSDemoDialog::IDC_DEMO_IO, Kind::ComboBox, QString(), QRect(13, 92, 76, 12)},
            {QVSDemoDialog::IDC_DEMO_IO_ACT, Kind::PushButton, QStringLiteral("Act&."), QRect(93, 91, 34, 14)},
            {QVSDemoDialog::IDC_DEMO_IO_DEACT, Kind::PushButton, QStringLiteral("&Deact."), QRect(130, 91, 34, 14)},
            {QVSDemoDialog::IDC_DEMO_IO_IND1, Kind::RadioButton, QStringLiteral("IND&1"), QRect(170, 93, 30, 10)},
            {QVSDemoDialog::IDC_DEMO_IO_IND2, Kind::RadioButton, QStringLiteral("IND&2"), QRect(201, 93, 30, 10)},
            {QVSDemoDialog::IDC_DEMO_IO_BTN, Kind::RadioButton, QStringLiteral("&BTN"), QRect(232, 93, 28, 10)},

            {IDC_STATIC, Kind::GroupBox, QStringLiteral("C&hannel"), QRect(7, 115, 256, 61)},
            {QVSDemoDialog::IDC_DEMO_CHANNEL, Kind::ComboBox, QString(), QRect(13, 128, 80, 12)},
            {IDC_STATIC, Kind::LText, QStringLiteral("&ID"), QRect(97, 130, 12, 8)},
            {QVSDemoDialog::IDC_DEMO_ID, Kind::Edit, QString(), QRect(111, 128, 60, 12), true, true, edit},
            {QVSDemoDialog::IDC_DEMO_CHANNEL_CALL, Kind::PushButton, QStringLiteral("&Call"), QRect(175, 127, 41, 14)},
            {QVSDemoDialog::IDC_DEMO_CHANNEL_RELEASE, Kind::PushButton, QStringLiteral("&Release"),
             QRect(218, 127, 41, 14)},
            {QVSDemoDialog::IDC_DEMO_REGULAR, Kind::RadioButton, QStringLiteral("Reg&ular Call"), QRect(13, 146, 70, 10)},
            {QVSDemoDialog::IDC_DEMO_EMERGENCY, Kind::RadioButton, QStringLiteral("Emergenc&y"), QRect(100, 146, 70, 10)},
            {QVSDemoDialog::IDC_DEMO_PTT_ID, Kind::RadioButton, QStringLiteral("&PTT ID"), QRect(187, 146, 70, 10)},
            {QVSDemoDialog::IDC_DEMO_CALL_ALERT, Kind::RadioButton, QStringLiteral("Call &Alert"), QRect(13, 159, 70, 10)},
            {QVSDemoDialog::IDC_DEMO_MESSAGE, Kind::RadioButton, QStringLiteral("Me&ssage"), QRect(100, 159, 70, 10)},
            {QVSDemoDialog::IDC_DEMO_STATUS, Kind::RadioButton, QStringLiteral("S&tatus"), QRect(187, 159, 70, 10)},
        };
        return t;
    }();
    return dialogTemplate;
}

// Each radio button set is a group of its own (they all share the dialog as parent); the ids are
// the values they stand for.
QButtonGroup* MakeGroup(QDialog& dialog, std::initializer_list<int> controlIds)
{
    auto* group = new QButtonGroup(&dialog);
    // Ids follow the order of the list, so the three sub-point buttons become 0, 1 and 2.
    // Reordering a caller's list changes the values sent to the simulator.
    int value = 0;
    for (const int id : controlIds)
        group->addButton(FindControl<QAbstractButton>(dialog, id), value++);
    return group;
}

void Fill(QComboBox& combo, const std::vector<DemoListItem>& items)
{
    for (const DemoListItem& item : items)
        combo.addItem(QString::fromStdString(item.text), item.index);
}

// The index the combo's chosen item stands for; -1 when none is chosen.
int ChosenIndex(const QComboBox& combo)
{
    // The check is needed because the data of an empty selection converts to 0, which would pass
    // for the first resource.
    return combo.currentIndex() < 0 ? -1 : combo.currentData().toInt();
}

}  // namespace

QVSDemoDialog::QVSDemoDialog(QWidget* parent) : QDialog(parent)
{
    // Closing deletes the object, so a dialog that may be closed has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    BuildControls();
    m_subPoint->button(0)->setChecked(true);
    FillLists();
    // Adding the first item already selects it, but the signal is not connected yet. This one call
    // sets up the kinds and the ID edit for it, and also runs when the list is empty.
    OnChannelSelected();
    connect(m_channel, &QComboBox::currentIndexChanged, this, &QVSDemoDialog::OnChannelSelected);
    CentreWindow();
    pQVSDemoDialog_G = this;
}

QVSDemoDialog::~QVSDemoDialog()
{
    // A dialog opened later may have taken over the pointer, and then it must stay as it is.
    if (pQVSDemoDialog_G == this)
        pQVSDemoDialog_G = nullptr;
}

void QVSDemoDialog::BuildControls()
{
    BuildDialog(*this, Template());
    m_phone = FindControl<QComboBox>(*this, IDC_DEMO_PHONE);
    m_ioPoint = FindControl<QComboBox>(*this, IDC_DEMO_IO);
    m_alarm = FindControl<QComboBox>(*this, IDC_DEMO_ALARM);
    m_channel = FindControl<QComboBox>(*this, IDC_DEMO_CHANNEL);
    m_id = FindControl<ExCEdit>(*this, IDC_DEMO_ID);
    // The label's mnemonic moves to the edit that follows it.
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->text() == QLatin1String("&ID"))
            label->setBuddy(m_id);
    m_subPoint = MakeGroup(*this, {IDC_DEMO_IO_IND1, IDC_DEMO_IO_IND2, IDC_DEMO_IO_BTN});
    // The order has to match the kCall constants, since OnChannelSelected looks the buttons up by
    // them and ChosenKind passes the id on as the call kind.
    m_kind = MakeGroup(*this, {IDC_DEMO_REGULAR, IDC_DEMO_EMERGENCY, IDC_DEMO_PTT_ID, IDC_DEMO_CALL_ALERT,
                               IDC_DEMO_MESSAGE, IDC_DEMO_STATUS});

    // Passing this as the context object ends the connections together with the dialog.
    const auto clicked = [this](int id, auto handler) {
        connect(FindControl<QAbstractButton>(*this, id), &QAbstractButton::clicked, this, handler);
    };
    clicked(IDC_DEMO_OFF_HOOK, [this] { OnOffHook(); });
    clicked(IDC_DEMO_ON_HOOK, [this] { OnOnHook(); });
    clicked(IDC_DEMO_PHONE_CALL, [this] { OnPhone(true); });
    clicked(IDC_DEMO_PHONE_HANGUP, [this] { OnPhone(false); });
    clicked(IDC_DEMO_IO_ACT, [this] { OnIoPoint(true); });
    clicked(IDC_DEMO_IO_DEACT, [this] { OnIoPoint(false); });
    clicked(IDC_DEMO_ALARM_ACT, [this] { OnAlarm(true); });
    clicked(IDC_DEMO_ALARM_DEACT, [this] { OnAlarm(false); });
    clicked(IDC_DEMO_CHANNEL_CALL, [this] { OnChannelCall(); });
    clicked(IDC_DEMO_CHANNEL_RELEASE, [this] { OnChannelRelease(); });
}

void QVSDemoDialog::FillLists()
{
    // Alarms need no simulator, so they are listed before the check and appear even when none
    // runs.
    Fill(*m_alarm, AlarmItems());
    const Simulator* simulator = CMiscVariables::m_pDemoSimulator;
    if (!simulator)
        return;
    // A combo box selects its first item as it gets it.
    Fill(*m_phone, PhoneItems(*simulator));
    Fill(*m_channel, ChannelItems(*simulator));
    Fill(*m_ioPoint, IoPointItems(*simulator));
}

void QVSDemoDialog::CentreWindow()
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = owner ? owner->frameGeometry() : screen()->availableGeometry();
    QRect frame = frameGeometry();
    // Only the copy of the rectangle is centred; move then places the real frame by its corner. A
    // 300 by 200 frame over a 1000 by 800 area at the origin lands at (350, 300).
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

void QVSDemoDialog::OnChannelSelected()
{
    // With no selection for the channel, the buttons and the edit keep their state and only the
    // kind is reset below.
    if (const std::optional<ChannelSelection> selection = ChannelSelectionFor(ChosenChannel())) {
        m_kind->button(kCallEmergency)->setEnabled(selection->emergency);
        m_kind->button(kCallPttId)->setEnabled(selection->pttId);
        m_kind->button(kCallAlert)->setEnabled(selection->callAlert);
        m_kind->button(kCallMessage)->setEnabled(selection->message);
        m_kind->button(kCallStatus)->setEnabled(selection->status);
        m_id->setEnabled(selection->idEnabled);
        if (selection->idEnabled) {
            // The allowed characters are set before the default text, so the text is entered under
            // the new channel's rules.
            m_id->SetAllowedChars(QString::fromStdString(selection->idChars));
            m_id->SetDefaultText(QString::fromStdString(selection->idText), true);
        } else {
            // The emptied edit makes a later call pass an empty ID instead of one left from the
            // previous channel.
            m_id->clear();
        }
    }
    // Reset on every change, because the kind chosen before may just have been disabled. The
    // regular call is the one kind that is never disabled here.
    m_kind->button(kCallRegular)->setChecked(true);
}

void QVSDemoDialog::OnOffHook()
{
    if (Simulator* simulator = CMiscVariables::m_pDemoSimulator)
        simulator->GetCallDirector().OffHook();
}

void QVSDemoDialog::OnOnHook()
{
    if (Simulator* simulator = CMiscVariables::m_pDemoSimulator)
        simulator->GetCallDirector().OnHook();
}

void QVSDemoDialog::OnPhone(bool call)
{
    Simulator* simulator = CMiscVariables::m_pDemoSimulator;
    if (!simulator || m_phone->currentIndex() < 0)
        return;
    // Lines and intercom positions share one list and their indexes overlap: LINE1 and ICOM1 both
    // carry 0. Only the text tells them apart.
    const PhoneTarget target = PhoneTargetOf(m_phone->currentText().toStdString());
    if (target == PhoneTarget::none)
        return;
    const bool intercom = target == PhoneTarget::intercom;
    const int index = ChosenIndex(*m_phone);
    if (call)
        simulator->PhoneCall(intercom, index);
    else
        simulator->PhoneHangup(intercom, index);
}

void QVSDemoDialog::OnIoPoint(bool on)
{
    Simulator* simulator = CMiscVariables::m_pDemoSimulator;
    const int position = ChosenIndex(*m_ioPoint);
    // checkedId is -1 when no button is checked, and this makes it sub-point 0.
    if (simulator && position >= 0)
        simulator->SwitchIoPoint(position, std::max(m_subPoint->checkedId(), 0), on);
}

void QVSDemoDialog::OnAlarm(bool activate)
{
    Simulator* simulator = CMiscVariables::m_pDemoSimulator;
    // The position itself serves as the alarm index, since the alarm list leaves no alarm out:
    // ALARM2 is at position 1.
    const int alarm = m_alarm->currentIndex();
    if (!simulator || alarm < 0)
        return;
    if (activate)
        simulator->ActivateAlarm(alarm);
    else
        simulator->DeactivateAlarm(alarm);
}

void QVSDemoDialog::OnChannelCall()
{
    Simulator* simulator = CMiscVariables::m_pDemoSimulator;
    const int channel = ChosenChannel();
    if (!simulator || channel < 0)
        return;
    // The checked text is written back to the edit, so the presenter sees the ID that is really
    // used. On a tone channel 12345 turns into 0001. A disabled edit is skipped and stays empty.
    if (m_id->isEnabled())
        m_id->setText(QString::fromStdString(CheckedIdText(channel, m_id->text().toStdString())));
    const int kind = ChosenKind();
    const std::string idText = m_id->text().toStdString();
    // The release comes first, so a call still running on the channel ends before the new one
    // starts. Both use the kind and ID read once above.
    simulator->ChannelCall(channel, false, kind, idText);
    simulator->ChannelCall(channel, true, kind, idText);
}

void QVSDemoDialog::OnChannelRelease()
{
    Simulator* simulator = CMiscVariables::m_pDemoSimulator;
    const int channel = ChosenChannel();
    // The ID is passed as it stands in the edit, without the check a call makes.
    if (simulator && channel >= 0)
        simulator->ChannelCall(channel, false, ChosenKind(), m_id->text().toStdString());
}

int QVSDemoDialog::ChosenChannel() const
{
    return ChosenIndex(*m_channel);
}

int QVSDemoDialog::ChosenKind() const
{
    // Without a checked button the id is -1, which becomes the regular call.
    return std::max(m_kind->checkedId(), static_cast<int>(kCallRegular));
}
