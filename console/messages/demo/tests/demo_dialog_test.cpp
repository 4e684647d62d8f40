// The presenter's dialog over a running simulator: its lists, the channel's kinds and unit-ID
// edit, the unit-ID check of a call, the buttons' messages, and nothing without a simulator.
#include "console/messages/demo/demo_dialog.h"

#include "console/messages/demo_simulator.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/misc_variables.h"
#include "console/testing/console_variables.h"
#include "console/testing/recording_services.h"
#include "support/widgets/controlid.h"
#include "support/widgets/excedit.h"
#include "testing/widgets/screenshot.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace demo_dialog_test {

namespace {

namespace demo = QVSDemoZURSimulator;
using Bytes = std::vector<std::uint8_t>;
using D = QVSDemoDialog;

// One message as the simulator's observer received it. The defaulted comparison covers code and
// payload, so a test can compare whole messages in one expectation.
struct Delivered {
    std::uint8_t code;
    Bytes payload;
    bool operator==(const Delivered&) const = default;
};

// GoogleTest uses this operator to print a message when an expectation fails. The bytes are cast
// to int because they would otherwise print as characters: code 66 with two zero bytes reads "66 [
// 0 0 ]".
std::ostream& operator<<(std::ostream& out, const Delivered& message)
{
    out << int(message.code) << " [";
    for (const std::uint8_t byte : message.payload)
        out << ' ' << int(byte);
    return out << " ]";
}

// Channels: 0 tone, 1 trunked with unit-ID format 7 and no talkgroups, 2 a mobile radio of model
// 2, 3 without a record, 4 trunked with format 6. Lines 0 to 2 (1 without a record), intercom
// positions 0 and 1, alarms 0 and 1, general I/O points at positions 0 to 2 (1 without a record).
class DemoDialogTest : public ::testing::Test {
protected:
    DemoDialogTest()
    {
        // Variables and records are global and outlive a test, so each test starts by putting them
        // back to their defaults.
        ResetConsoleVariables();
        SysResDb_G.BuildDefaultRecords();
        SysResDb_G.FindRecord(KIND_SUMMARY_LIST, 0)->SetDefined(true);
        ShownChannel(0).SetSiteInterfaceType(0, INTERFACE_TONE);
        ChannelObjectDbase& trunked7 = ShownChannel(1);
        trunked7.SetSiteInterfaceType(0, INTERFACE_TRUNKED_DIGITAL);
        trunked7.SetSiteUnitIdFormat(0, 7);
        ChannelObjectDbase& mobile = ShownChannel(2);
        mobile.SetSiteInterfaceType(0, INTERFACE_MOBILE);
        mobile.SetSiteRadioModel(0, 2);
        ChannelObjectDbase& trunked6 = ShownChannel(4);
        trunked6.SetSiteInterfaceType(0, INTERFACE_TRUNKED_DIGITAL);
        trunked6.SetSiteUnitIdFormat(0, 6);
        for (int line : {0, 2})
            SysResDb_G.FindRecord(KIND_TELEPHONE, line)->SetDefined(true);
        for (int position : {0, 1})
            SysResDb_G.FindRecord(KIND_INTERCOM, position)->SetDefined(true);
        for (int position : {0, 2})
            SysResDb_G.FindRecord(KIND_GENERAL_IO, position)->SetDefined(true);

        // The setup names every object, including those without a defined record, so a gap in a
        // list must come from the records and not from the simulator.
        demo::SimulatorSetup setup;
        const char* names[] = {"Police", "Sherriff", "State", "FBI", "Fire"};
        for (int i = 0; i < 5; ++i)
            setup.channels.push_back({.index = i, .name = names[i]});
        setup.lines = {{.index = 0}, {.index = 1}, {.index = 2}};
        setup.intercoms = {{.index = 0}, {.index = 1}};
        setup.alarms = {{.index = 0}, {.index = 1}};
        setup.ioPoints = {{0x0102, "Gate"}, {0x0203, "Door"}, {0x0304, "Lamp"}};
        // Silent players: the sounds are not what these tests look at.
        simulator = std::make_unique<demo::Simulator>(
            setup, [](const std::string&) { return std::make_unique<demo::SoundPlayer>(); });
        // The dialog reaches the simulator only through this pointer; the fixture keeps the
        // ownership.
        CMiscVariables::m_pDemoSimulator = simulator.get();
        // The observer is static and captures this fixture, so the destructor has to remove it
        // before the fixture goes.
        demo::MessageSimulator::SetObserver(
            [this](std::uint8_t code, const Bytes& payload) { delivered.push_back({code, payload}); });
        // Calls recorded during the setup are dropped, so the log holds only what the test itself
        // causes.
        services.log.Clear();
    }
    ~DemoDialogTest() override
    {
        // The dialog goes first, while the simulator and the records still exist. If a test has
        // already closed it, the QPointer is null and the delete does nothing.
        delete dialog.data();
        // The global pointer and the observer are cleared before the simulator is destroyed, so
        // neither refers to an object that is gone.
        CMiscVariables::m_pDemoSimulator = nullptr;
        demo::MessageSimulator::SetObserver({});
        simulator.reset();
        SysResDb_G.RemoveAllRecords();
        ResetConsoleVariables();
    }

    // Defines the channel and gives it a view. Channel 3 gets neither and is missing from the
    // channel list the first test expects.
    static ChannelObjectDbase& ShownChannel(int index)
    {
        auto& channel = static_cast<ChannelObjectDbase&>(*SysResDb_G.FindRecord(KIND_CHANNEL, index));
        channel.SetDefined(true);
        channel.AddView();
        return channel;
    }
    QVSDemoDialog& Open()
    {
        // Without a parent the dialog centres itself on the screen. The QPointer follows it and
        // turns null when it is deleted, whoever deletes it.
        dialog = new QVSDemoDialog;
        return *dialog;
    }
    template <typename Control = QWidget>
    Control& Find(int id)
    {
        auto* control = FindControl<Control>(*dialog, id);
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    // click() has no effect on a disabled button, as with a real mouse click.
    void Click(int id) { Find<QAbstractButton>(id).click(); }
    void Choose(int comboId, const QString& text)
    {
        QComboBox& combo = Find<QComboBox>(comboId);
        const int found = combo.findText(text);
        ASSERT_GE(found, 0) << text.toStdString();
        // Choosing the item that is already current emits no signal, so the dialog's channel
        // handler runs only on a real change.
        combo.setCurrentIndex(found);
    }
    // Hands over the messages and leaves the list empty, so each call returns only what arrived
    // since the one before.
    std::vector<Delivered> TakeDelivered() { return std::exchange(delivered, {}); }

    // Declared first and therefore destroyed last, so the services outlive the simulator and the
    // other members.
    RecordingServices services;
    std::unique_ptr<demo::Simulator> simulator;
    std::vector<Delivered> delivered;
    QPointer<QVSDemoDialog> dialog;
};

// Returns text and data together, so a test can tell an item's resource index from its position in
// the list.
std::vector<std::pair<QString, int>> Items(const QComboBox& combo)
{
    std::vector<std::pair<QString, int>> items;
    for (int i = 0; i < combo.count(); ++i)
        items.emplace_back(combo.itemText(i), combo.itemData(i).toInt());
    return items;
}

using ItemList = std::vector<std::pair<QString, int>>;

TEST_F(DemoDialogTest, OpensCentredWithItsControlsAndTheSimulatedObjectsListed)
{
    QVSDemoDialog& opened = Open();
    EXPECT_EQ(pQVSDemoDialog_G, &opened);
    EXPECT_EQ(opened.windowTitle(), QStringLiteral("Demo : Incoming Activities"));
    EXPECT_EQ(ControlId(opened), 386);
    EXPECT_FALSE(opened.isModal());
    // No parent is given, so the expected centre is that of the screen's available area.
    EXPECT_EQ(opened.frameGeometry().center(), opened.screen()->availableGeometry().center());

    EXPECT_EQ(Find<QLabel>(D::IDC_DEMO_HINT).text(),
              QStringLiteral("Drop down menus contain ALL resources.\n"
                             "Select only resources available within the folders/configuration"));
    const std::pair<int, const char*> texts[] = {
        {D::IDC_DEMO_OFF_HOOK, "O&ff Hook"}, {D::IDC_DEMO_ON_HOOK, "On Hoo&k"},
        {D::IDC_DEMO_PHONE_CALL, "Ca&ll"},   {D::IDC_DEMO_PHONE_HANGUP, "Han&gup"},
        {D::IDC_DEMO_IO_ACT, "Act&."},       {D::IDC_DEMO_IO_DEACT, "&Deact."},
        {D::IDC_DEMO_IO_IND1, "IND&1"},      {D::IDC_DEMO_IO_IND2, "IND&2"},
        {D::IDC_DEMO_IO_BTN, "&BTN"},        {D::IDC_DEMO_ALARM_ACT, "A&ct."},
        {D::IDC_DEMO_ALARM_DEACT, "D&eact."}, {D::IDC_DEMO_CHANNEL_CALL, "&Call"},
        {D::IDC_DEMO_CHANNEL_RELEASE, "&Release"}, {D::IDC_DEMO_REGULAR, "Reg&ular Call"},
        {D::IDC_DEMO_EMERGENCY, "Emergenc&y"}, {D::IDC_DEMO_PTT_ID, "&PTT ID"},
        {D::IDC_DEMO_CALL_ALERT, "Call &Alert"}, {D::IDC_DEMO_MESSAGE, "Me&ssage"},
        {D::IDC_DEMO_STATUS, "S&tatus"},
    };
    // The texts are compared with their ampersands, so a changed mnemonic fails the test too.
    for (const auto& [id, text] : texts)
        EXPECT_EQ(Find<QAbstractButton>(id).text(), QString::fromUtf8(text)) << id;
    QStringList titles;
    for (const QGroupBox* group : opened.findChildren<QGroupBox*>())
        titles << group->title();
    // findChildren returns the boxes in the order they were created, so this also checks their
    // order in the template.
    EXPECT_EQ(titles, (QStringList{"Call Dir", "Pho&ne/Intercom", "Alar&m", "Au&x IO", "C&hannel"}));
    // The label's mnemonic leads to the unit-ID edit.
    auto* idEdit = &Find<ExCEdit>(D::IDC_DEMO_ID);
    const auto labels = opened.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [&](QLabel* label) { return label->text() == "&ID" && label->buddy() == idEdit; }));

    EXPECT_TRUE(Find<QAbstractButton>(D::IDC_DEMO_IO_IND1).isChecked());
    EXPECT_FALSE(Find<QAbstractButton>(D::IDC_DEMO_IO_IND2).isChecked());
    EXPECT_TRUE(Find<QAbstractButton>(D::IDC_DEMO_REGULAR).isChecked());

    const QComboBox& phone = Find<QComboBox>(D::IDC_DEMO_PHONE);
    // LINE2 is left out as undefined, yet LINE3 keeps index 2. The intercom indexes start again at
    // 0, so index 0 occurs twice in the list.
    EXPECT_EQ(Items(phone), (ItemList{{"LINE1", 0}, {"LINE3", 2}, {"ICOM1", 0}, {"ICOM2", 1}}));
    EXPECT_EQ(phone.currentIndex(), 0);
    // FBI is channel 3, which has no defined record; Fire keeps index 4 at position 3.
    EXPECT_EQ(Items(Find<QComboBox>(D::IDC_DEMO_CHANNEL)),
              (ItemList{{"Police", 0}, {"Sherriff", 1}, {"State", 2}, {"Fire", 4}}));
    EXPECT_EQ(Items(Find<QComboBox>(D::IDC_DEMO_IO)), (ItemList{{"Gate", 0}, {"Lamp", 2}}));
    const QComboBox& alarms = Find<QComboBox>(D::IDC_DEMO_ALARM);
    // The setup holds two alarms but the list shows all 32, because it does not depend on the
    // simulator.
    ASSERT_EQ(alarms.count(), 32);
    EXPECT_EQ(alarms.itemText(0), QStringLiteral("ALARM1"));
    EXPECT_EQ(alarms.itemText(31), QStringLiteral("ALARM32"));
    // Opening sends nothing.
    EXPECT_EQ(delivered, std::vector<Delivered>{});
    SaveScreenshot(opened, "demo_dialog");
}

TEST_F(DemoDialogTest, TheChosenChannelSetsTheKindsAndTheIdEditAndTheKindFallsBackToRegular)
{
    Open();
    auto& edit = Find<ExCEdit>(D::IDC_DEMO_ID);
    // The order of this array is the order of the flags in the expected vectors below.
    const int kinds[] = {D::IDC_DEMO_REGULAR, D::IDC_DEMO_EMERGENCY, D::IDC_DEMO_PTT_ID,
                         D::IDC_DEMO_CALL_ALERT, D::IDC_DEMO_MESSAGE, D::IDC_DEMO_STATUS};
    const auto enabledKinds = [&] {
        std::vector<bool> enabled;
        for (const int id : kinds)
            enabled.push_back(Find<QAbstractButton>(id).isEnabled());
        return enabled;
    };

    // The tone channel at opening: every kind, hexadecimal IDs.
    EXPECT_EQ(enabledKinds(), (std::vector<bool>{true, true, true, true, true, true}));
    EXPECT_EQ(edit.GetAllowedChars(), QStringLiteral("0123456789abcdefABCDEF"));
    EXPECT_EQ(edit.text(), QStringLiteral("0001"));

    // The message kind is chosen on purpose: the next channel disables it, so the fall-back to the
    // regular call becomes visible.
    Find<QAbstractButton>(D::IDC_DEMO_MESSAGE).click();
    Choose(D::IDC_DEMO_CHANNEL, "Sherriff");
    // Unit-ID format 7 takes away the emergency and message kinds, the second and fifth flags.
    EXPECT_EQ(enabledKinds(), (std::vector<bool>{true, false, true, true, false, true}));
    EXPECT_TRUE(edit.isEnabled());
    EXPECT_EQ(edit.GetAllowedChars(), QStringLiteral("0123456789"));
    EXPECT_EQ(edit.text(), QStringLiteral("1"));
    EXPECT_TRUE(Find<QAbstractButton>(D::IDC_DEMO_REGULAR).isChecked());

    Find<QAbstractButton>(D::IDC_DEMO_PTT_ID).click();
    Choose(D::IDC_DEMO_CHANNEL, "State");
    // The mobile radio leaves only the regular call, and its unit-ID edit is both disabled and
    // emptied.
    EXPECT_EQ(enabledKinds(), (std::vector<bool>{true, false, false, false, false, false}));
    EXPECT_FALSE(edit.isEnabled());
    EXPECT_EQ(edit.text(), QString());
    EXPECT_TRUE(Find<QAbstractButton>(D::IDC_DEMO_REGULAR).isChecked());
    EXPECT_FALSE(Find<QAbstractButton>(D::IDC_DEMO_PTT_ID).isChecked());

    Choose(D::IDC_DEMO_CHANNEL, "Police");
    EXPECT_EQ(enabledKinds(), (std::vector<bool>{true, true, true, true, true, true}));
    EXPECT_TRUE(edit.isEnabled());
    // Returning to the tone channel brings back its default ID, although the edit was empty in
    // between.
    EXPECT_EQ(edit.text(), QStringLiteral("0001"));
}

TEST_F(DemoDialogTest, CallChecksTheIdReleasesAndCallsWithTheCheckedId)
{
    Open();
    auto& edit = Find<ExCEdit>(D::IDC_DEMO_ID);
    // Five characters are too long for this channel, so the call has to replace them with the
    // default.
    edit.setText(QStringLiteral("12345"));
    Click(D::IDC_DEMO_MESSAGE);
    Click(D::IDC_DEMO_CHANNEL_CALL);

    EXPECT_EQ(edit.text(), QStringLiteral("0001"));
    const std::vector<Delivered> messages = TakeDelivered();
    // An assertion rather than an expectation, because size() - 2 below would wrap around with
    // fewer than two messages.
    ASSERT_GE(messages.size(), 2u);
    // The release's end of the call, then the message caller (call type 7) with unit ID 0001.
    EXPECT_EQ(messages[messages.size() - 2], (Delivered{66, {0, 0}}));
    // Bytes 6 and 7 hold the unit ID as packed hexadecimal digits: 0001 gives 0x00, 0x01, and 0abc
    // further down gives 0x0a, 0xbc.
    EXPECT_EQ(messages.back(), (Delivered{67, {0, 7, 0, 3 * 16, 0, 0, 0x00, 0x01, 1, 0, 0, 0, 0, 0, 0, 0, 0}}));

    // A shorter ID goes out as typed.
    edit.setText(QStringLiteral("0abc"));
    Click(D::IDC_DEMO_CHANNEL_CALL);
    EXPECT_EQ(edit.text(), QStringLiteral("0abc"));
    EXPECT_EQ(TakeDelivered().back(), (Delivered{67, {0, 7, 0, 3 * 16, 0, 0, 0x0a, 0xbc, 1, 0, 0, 0, 0, 0, 0, 0, 0}}));
}

TEST_F(DemoDialogTest, OnATrunkedChannelAnIdTheCallerIdServiceRefusesBecomesTheFormatsDefault)
{
    Open();
    Choose(D::IDC_DEMO_CHANNEL, "Fire");
    auto& edit = Find<ExCEdit>(D::IDC_DEMO_ID);
    edit.setText(QStringLiteral("12*"));
    // The answer has to be set before the click, because the check runs inside it.
    services.callerId.validatePrivateIdTextAnswer = 11;
    Click(D::IDC_DEMO_CHANNEL_CALL);

    EXPECT_EQ(edit.text(), QStringLiteral("1*1*1"));
    const std::vector<std::string> calls = services.log.Take();
    // Gives the position of a call in the log, or the size of the log when the call is missing.
    const auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
    // The typed text has to be the one validated and the replacement the one packed, in that
    // order.
    const auto validated = at("ValidatePrivateIdText(6, \"12*\")");
    const auto packed = at("GetPrivateIdStruct(6, \"1*1*1\")");
    EXPECT_LT(validated, packed);
    // Together with the comparison above this proves that both calls took place, since a missing
    // one would have the log's size as its position.
    EXPECT_LT(packed, static_cast<std::ptrdiff_t>(calls.size()));
    EXPECT_NE(TakeDelivered(), std::vector<Delivered>{});
}

TEST_F(DemoDialogTest, EachButtonActsOnTheChosenObject)
{
    Open();
    // The cases run in order on one dialog and build on each other: the hang-up acts on the LINE3
    // chosen by the case before, and the second lamp case on the lamp already selected. In the I/O
    // messages the first two bytes are the point's number, high byte first, then come the
    // sub-point and the on or off state.
    const struct {
        const char* name;
        std::function<void()> act;
        Delivered last;
    } cases[] = {
        {"line 3 rings", [&] { Choose(D::IDC_DEMO_PHONE, "LINE3"); Click(D::IDC_DEMO_PHONE_CALL); },
         {34, {2, 1, 0, 0, 0}}},
        {"line 3 hangs up", [&] { Click(D::IDC_DEMO_PHONE_HANGUP); }, {34, {2, 0, 0, 0, 0}}},
        {"intercom 2 rings", [&] { Choose(D::IDC_DEMO_PHONE, "ICOM2"); Click(D::IDC_DEMO_PHONE_CALL); },
         {33, {1, 1, 0}}},
        {"alarm 2 activated", [&] { Choose(D::IDC_DEMO_ALARM, "ALARM2"); Click(D::IDC_DEMO_ALARM_ACT); },
         {1, {1, 2}}},
        {"alarm 2 deactivated", [&] { Click(D::IDC_DEMO_ALARM_DEACT); }, {1, {1, 0}}},
        {"lamp indicator 1 on", [&] { Choose(D::IDC_DEMO_IO, "Lamp"); Click(D::IDC_DEMO_IO_ACT); },
         {48, {0x03, 0x04, 0, 1, 0}}},
        {"lamp indicator 2 off", [&] { Click(D::IDC_DEMO_IO_IND2); Click(D::IDC_DEMO_IO_DEACT); },
         {48, {0x03, 0x04, 1, 0, 0}}},
        {"gate button on", [&] { Choose(D::IDC_DEMO_IO, "Gate"); Click(D::IDC_DEMO_IO_BTN); Click(D::IDC_DEMO_IO_ACT); },
         {48, {0x01, 0x02, 2, 1, 0}}},
        {"off hook", [&] { Click(D::IDC_DEMO_OFF_HOOK); }, {55, {0, 1, 0, 0}}},
        {"on hook", [&] { Click(D::IDC_DEMO_ON_HOOK); }, {55, {0, 0, 0, 0}}},
        {"release", [&] { Click(D::IDC_DEMO_CHANNEL_RELEASE); }, {66, {0, 0}}},
    };
    for (const auto& c : cases) {
        c.act();
        // Taken after every case, so a button that sends nothing cannot pass on the messages of an
        // earlier one.
        const std::vector<Delivered> messages = TakeDelivered();
        ASSERT_FALSE(messages.empty()) << c.name;
        // One click may deliver several messages, and only the last is compared.
        EXPECT_EQ(messages.back(), c.last) << c.name;
    }
}

TEST_F(DemoDialogTest, WithoutASimulatorNoButtonDoesAnything)
{
    // Opened while the simulator still runs, so the lists have chosen items and it is the missing
    // simulator alone that stops the actions.
    Open();
    auto& edit = Find<ExCEdit>(D::IDC_DEMO_ID);
    edit.setText(QStringLiteral("123456"));
    CMiscVariables::m_pDemoSimulator = nullptr;
    for (const int id : {D::IDC_DEMO_OFF_HOOK, D::IDC_DEMO_ON_HOOK, D::IDC_DEMO_PHONE_CALL, D::IDC_DEMO_PHONE_HANGUP,
                         D::IDC_DEMO_IO_ACT, D::IDC_DEMO_IO_DEACT, D::IDC_DEMO_ALARM_ACT, D::IDC_DEMO_ALARM_DEACT,
                         D::IDC_DEMO_CHANNEL_CALL, D::IDC_DEMO_CHANNEL_RELEASE})
        Click(id);
    EXPECT_EQ(delivered, std::vector<Delivered>{});
    // The overlong ID is untouched, which shows that the call returned before it checked the text.
    EXPECT_EQ(edit.text(), QStringLiteral("123456"));

    // Opened without one, only the alarms are listed.
    delete dialog.data();
    // The first dialog had to be deleted beforehand, because Open overwrites the fixture's only
    // pointer to it.
    Open();
    EXPECT_EQ(Find<QComboBox>(D::IDC_DEMO_PHONE).count(), 0);
    EXPECT_EQ(Find<QComboBox>(D::IDC_DEMO_CHANNEL).count(), 0);
    EXPECT_EQ(Find<QComboBox>(D::IDC_DEMO_IO).count(), 0);
    EXPECT_EQ(Find<QComboBox>(D::IDC_DEMO_ALARM).count(), 32);
    // The regular call is chosen even with an empty channel list, since the dialog sets it whether
    // or not a channel is selected.
    EXPECT_TRUE(Find<QAbstractButton>(D::IDC_DEMO_REGULAR).isChecked());
}

TEST_F(DemoDialogTest, ClosingTheWindowDeletesTheDialogAndClearsTheOpenOne)
{
    Open().show();
    ASSERT_EQ(pQVSDemoDialog_G, dialog.data());
    dialog->close();
    // Closing only posts a deferred delete, and no event loop runs in the test, so the event is
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The QPointer turns null when the object dies, while the global pointer is cleared by the
    // dialog's destructor; the two checks cover both.
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(pQVSDemoDialog_G, nullptr);
}

}  // namespace

}  // namespace demo_dialog_test
