// The PA editor on a document under the recording main frame: the ports a PA is offered (the
// kind 5 group, another PA's port, its own port), the default name and level, a console change
// that drops the relay and takes the highest VIK with a free port, the shelf picker over the
// position, the relay kinds, the region of a live change, the 0-based numbers of the change log,
// the PA holdings of the document's tree after OK, and databases of random PAs.
#include "consoles_fixture.h"

#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/editors/dlg_csl_electronic_shelf.h"
#include "zorm/editors/fview_pa.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/exc_msflexgrid_shelf.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/testing/fake_resource_model.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace fview_pa_test {

namespace {

using View = FViewPA;

// The defaults describe a PA on the first port it may use on Csl1: ports 0 and 1 belong to the
// kind 5 group, so port 2, shown as "3", is the lowest one offered. The relay fields count only
// when relayKind is 0 or more.
struct Pa {
    int slot;
    std::string name;
    int console = 0;
    int position = 1;
    int port = 2;
    int relayKind = -1;  // none
    int relayPosition = 255;
    int relay = 0;
};

// The kinds go into the four circuit fields in the order in which AddFakeVik takes them, so the
// same list can be given to both descriptions of a VIK.
DbPeripheral Vik(std::array<int, 4> kinds, int dual = 0)
{
    DbPeripheral vik;
    vik.m_nType = DbPeripheral::kTypeVik;
    vik.m_bDual = dual;
    vik.m_nCircuit1 = kinds[0];
    vik.m_nCircuit2 = kinds[1];
    vik.m_nCircuit3 = kinds[2];
    vik.m_nCircuit4 = kinds[3];
    return vik;
}

class PaTest : public EditorViewTest<View> {
protected:
    // Console 0 "Csl1": a single VIK at position 1 (groups of kinds 5 and 1) and I/O module 31H;
    // console 1 "Ops": single VIKs at positions 1 and 2 (kind 1 groups). The PAs given, their
    // ports and relays held in the document's tree as PA outputs.
    void UseDatabase(const std::vector<Pa>& pas)
    {
        // The hardware is described twice, here for the database and below for the resource model.
        // Both must name the same positions, kinds and module address.
        Dbase dbase = DbaseWithConsoles({{0, "Csl1"}, {1, "Ops"}});
        dbase.m_CslsAr[0].m_PeripheralAr[1] = Vik({5, 1, 255, 255});
        dbase.m_CslsAr[0].m_OprModuleAr[0].m_bUsed = 1;
        // The address doubles as the relay position of a PA. The view shows it as "31H", while
        // PaHoldings() prints it in decimal as 49.
        dbase.m_CslsAr[0].m_OprModuleAr[0].m_byAddress = 0x31;
        dbase.m_CslsAr[1].m_PeripheralAr[1] = Vik({1, 1, 255, 255});
        dbase.m_CslsAr[1].m_PeripheralAr[2] = Vik({1, 1, 255, 255});
        FakeResourceModel model;
        model.AddFakeVik(0, 1, {5, 1, 255, 255});
        model.AddFakeIOModule(0, 0x31);
        model.AddFakeVik(1, 1, {1, 1, 255, 255});
        model.AddFakeVik(1, 2, {1, 1, 255, 255});
        for (const Pa& p : pas) {
            DbPA pa;
            pa.m_bIsDefined = true;
            pa.m_strName = p.name;
            pa.m_byAudioConsole = static_cast<std::uint8_t>(p.console);
            pa.m_byAudioPosition = static_cast<std::uint8_t>(p.position);
            pa.m_byAudioPort = static_cast<std::uint8_t>(p.port);
            // Every PA given here gets its port reserved, which is how another PA's port
            // disappears from the list that the view offers.
            model.ReserveAudioPort(p.console, p.position, p.port, kResourcePA);
            if (p.relayKind >= 0) {
                pa.m_bRelay = 1;
                pa.m_nRelayPeriphKind = p.relayKind;
                pa.m_byRelayPosition = static_cast<std::uint8_t>(p.relayPosition);
                pa.m_byRelayPort = static_cast<std::uint8_t>(p.relay);
                pa.m_nRelayIdleState = DbPA::kRelayClosed;
                // The relay is reserved on the PA's audio console, as a PA has no console of its
                // own for the relay. This is why a change of the audio console has to drop it.
                model.ReserveRelay(p.console, p.relayKind, p.relayPosition, p.relay, kResourcePA);
            }
            dbase.m_PAAr.SetAt(static_cast<std::uint32_t>(p.slot), pa);
        }
        UseDbase(dbase);
        doc.SetResourceInfo(model);
    }
    // The cast to a reference throws std::bad_cast when the document's model is of another type,
    // so the helper cannot return an unusable model.
    FakeResourceModel& Model() { return dynamic_cast<FakeResourceModel&>(*doc.GetResourceModel()); }
    void Select(int pa)
    {
        // The row data is the PA's slot and row 0 is the heading. A failed ASSERT returns from
        // this helper only, not from the test that called it.
        const int row = view->List().FindRowByData(pa);
        ASSERT_GE(row, 1) << pa;
        view->List().SetRow(row);
        view->OnListSelChange();
        Pump();
    }
    ExCComboBox& Combo(int id) { return Get<ExCComboBox>(id); }
    // Replaces the name key by key, so the view checks each partial text as it would for a user.
    // The tests look only at the state after the last key.
    void Type(const QString& name)
    {
        auto& edit = Get<ExCEdit>(View::IDC_NAME);
        edit.selectAll();
        QTest::keyClicks(&edit, name);
    }
    // The places the tree holds for PAs, as "audio c/p/port" and "relay c/location/position/n".
    std::set<std::string> PaHoldings()
    {
        // Ports and relays are printed as the model numbers them, from 0. One set holds both kinds
        // of reservation, so a single comparison finds a leftover as well as a missing one.
        std::set<std::string> held;
        for (const auto& console : Model().consoles) {
            const std::string c = std::to_string(console.number);
            for (const auto& vik : console.viks)
                for (const auto& [port, kind] : vik.audioPorts)
                    if (kind == kResourcePA)
                        held.insert("audio " + c + "/" + std::to_string(vik.position) + "/" + std::to_string(port));
            // The relays of the ZUR lie directly under the console in the model, without a
            // position of their own. The fixed "0/5" matches the relay kind and position that the
            // tests give for a ZUR relay.
            for (const auto& [relay, kind] : console.zurRelays)
                if (kind == kResourcePA)
                    held.insert("relay " + c + "/0/5/" + std::to_string(relay));
            for (const auto& module : console.modules)
                for (const auto& [relay, kind] : module.relays)
                    if (kind == kResourcePA)
                        held.insert("relay " + c + "/1/" + std::to_string(module.position) + "/" + std::to_string(relay));
        }
        return held;
    }
};

TEST_F(PaTest, PortsFollowTheCircuitKindsAndOtherPasAndAddProposesTheLowestFreeName)
{
    UseDatabase({{0, "Lobby", 0, 1, 2}});
    OpenView();
    // The VIK has six ports. The kind 5 group takes the first two, which leaves "3" to "6"; the
    // PA's own port 2 is the "3" and stays in the list although it is reserved.
    EXPECT_EQ(Items(Combo(View::IDC_AUDIO_PORT)), (std::vector<QString>{"3", "4", "5", "6"}));
    EXPECT_EQ(Combo(View::IDC_AUDIO_PORT).currentText(), QStringLiteral("3"));
    EXPECT_EQ(Items(Combo(View::IDC_AUDIO_CONSOLE)), (std::vector<QString>{"Csl1", "Ops"}));
    EXPECT_EQ(Items(Combo(View::IDC_RELAY_PERIPHERAL)), (std::vector<QString>{"ZUR", "I/O Module"}));
    SaveScreenshot(*child, "pa-view");
    // Closes the first view before another database is loaded into the same document.
    Press(IDCANCEL);

    UseDatabase({{0, "Lobby", 0, 1, 2}, {1, "PA2", 0, 1, 4}});
    OpenView();
    Select(0);
    // PA2 holds port 4, so "5" is missing from the list.
    EXPECT_EQ(Items(Combo(View::IDC_AUDIO_PORT)), (std::vector<QString>{"3", "4", "6"}))
        << "PA2's port is not offered, the entry's own stays";
    Press(View::IDC_ADD);
    // "Lobby" does not count as a number and PA2 is taken, so the lowest free name is PA1, even
    // though the new entry goes into slot 2.
    EXPECT_EQ(Get<ExCEdit>(View::IDC_NAME).text(), QStringLiteral("PA1"));
    EXPECT_EQ(Get<ExCEditNum>(View::IDC_LEVEL).text(), QStringLiteral("0"));
    EXPECT_EQ(view->List().TextMatrix(view->List().Row(), 0), QStringLiteral("PA1"));
    EXPECT_EQ(Items(Combo(View::IDC_AUDIO_CONSOLE)), (std::vector<QString>{"Csl1", "Ops"}));
    // The new PA loses "3" to Lobby and "5" to PA2. It takes the first one left, "4", which is
    // stored as 3 below.
    EXPECT_EQ(Items(Combo(View::IDC_AUDIO_PORT)), (std::vector<QString>{"4", "6"}));
    Press(IDOK);
    const auto stored = doc.GetPAs(1);
    EXPECT_EQ(TrimmedName((*stored)[2].m_strName.GetCString()), "PA1");
    EXPECT_EQ((*stored)[2].m_byAudioPort, 3);
    EXPECT_EQ((*stored)[2].m_cOutputLevel, 0);
}

TEST_F(PaTest, AnotherConsoleDropsTheRelayAndTakesTheHighestVikWithAFreePort)
{
    // Relay 4 of module 31H appears as "5" in the port list. The relay has to be there at first,
    // or its removal below would prove nothing.
    UseDatabase({{0, "Lobby", 0, 1, 2, View::kRelayIOModule, 0x31, 4}});
    OpenView();
    EXPECT_EQ(Combo(View::IDC_RELAY_PERIPHERAL).currentText(), QStringLiteral("I/O Module"));
    EXPECT_EQ(Combo(View::IDC_RELAY_POSITION).currentText(), QStringLiteral("31H"));
    EXPECT_EQ(Combo(View::IDC_RELAY_PORT).currentText(), QStringLiteral("5"));
    EXPECT_TRUE(Get<QPushButton>(View::IDC_REMOVE_RELAY).isEnabled());
    Choose(Combo(View::IDC_AUDIO_CONSOLE), 1);
    // Both VIKs of Ops are free, so position 2 shows that the higher one wins. The combo box lists
    // only the position in use, because other positions are chosen in the shelf picker.
    EXPECT_EQ(Items(Combo(View::IDC_AUDIO_POSITION)), (std::vector<QString>{"2"}));
    EXPECT_EQ(Combo(View::IDC_AUDIO_PORT).currentText(), QStringLiteral("1"));
    EXPECT_EQ(Combo(View::IDC_RELAY_PERIPHERAL).currentIndex(), -1);
    EXPECT_FALSE(Get<QPushButton>(View::IDC_REMOVE_RELAY).isEnabled());
    Press(IDOK);
    // Copies the PA, so the checks below do not depend on how long the result of GetPAs lives.
    const DbPA pa = (*doc.GetPAs(1))[0];
    EXPECT_EQ(pa.m_byAudioConsole, 1);
    EXPECT_EQ(pa.m_byAudioPosition, 2);
    EXPECT_EQ(pa.m_byAudioPort, 0);
    EXPECT_EQ(pa.m_bRelay, 0);
    // The old audio port 0/1/2 must be gone too: OK releases both old places and reserves only the
    // new one.
    EXPECT_EQ(PaHoldings(), (std::set<std::string>{"audio 1/2/0"})) << "the module relay given back";
}

TEST_F(PaTest, AfterOkThePaHoldingsOfTheTreeAreExactlyThoseOfTheDefinedPas)
{
    UseDatabase({{0, "Lobby", 0, 1, 2}, {3, "Hall", 1, 1, 0, View::kRelayZur, 5, 0}});
    // This extra reservation has to vanish on OK. It shows that the holdings are rebuilt from the
    // defined PAs and not just adjusted for the one that was edited.
    Model().ReserveAudioPort(1, 2, 5, kResourcePA);  // held by no PA
    OpenView();
    Select(0);
    Choose(Combo(View::IDC_RELAY_PERIPHERAL), View::kRelayIOModule);
    EXPECT_EQ(Items(Combo(View::IDC_RELAY_POSITION)), (std::vector<QString>{"31H"}));
    EXPECT_EQ(Items(Combo(View::IDC_RELAY_PORT)), (std::vector<QString>{"1", "2", "3", "4", "5", "6"}));
    // Choosing a peripheral for a PA without a relay also fills in the idle state, so the relay is
    // complete without further input.
    EXPECT_EQ(Combo(View::IDC_RELAY_IDLE).currentText(), QStringLiteral("Closed"));
    Choose(Combo(View::IDC_RELAY_PORT), 3);
    Press(IDOK);
    // Hall was never selected, yet both its port and its ZUR relay must still be held. The module
    // position 49 is 0x31, and relay 3 is the entry shown as "4".
    EXPECT_EQ(PaHoldings(),
              (std::set<std::string>{"audio 0/1/2", "relay 0/1/49/3", "audio 1/1/0", "relay 1/0/5/0"}));
    const DbPA pa = (*doc.GetPAs(1))[0];
    EXPECT_EQ(pa.m_nRelayPeriphKind, 1);
    EXPECT_EQ(pa.m_byRelayPosition, 0x31);
    EXPECT_EQ(pa.m_byRelayPort, 3);
    EXPECT_EQ(pa.m_nRelayIdleState, DbPA::kRelayClosed);
}

TEST_F(PaTest, ThePositionOpensTheShelfPickerAndAnotherVikRefillsThePorts)
{
    UseDatabase({{0, "Lobby", 1, 1, 2}});
    OpenView();
    std::vector<QString> shelfRows;
    // Starts at a value that the picker is not expected to return, so the check below fails if the
    // timer never reached it.
    int initial = -2;
    // The timer is set before the click, as the picker has to be handled while it is open. No
    // button is pressed after SelectSlot; the selection alone must bring the new position back to
    // the view.
    QTimer::singleShot(0, [&] {
        DlgCslElectronicShelf* picker = DlgCslElectronicShelf::Current();
        ASSERT_NE(picker, nullptr);
        for (int row = 0; row < 4; ++row)
            shelfRows.push_back(picker->Shelf().TextMatrix(row, 0));
        initial = picker->Shelf().GetSelectedSlot(true);
        picker->Shelf().SelectSlot(2, true);
    });
    QTest::mouseClick(&Combo(View::IDC_AUDIO_POSITION), Qt::LeftButton);
    Pump();
    EXPECT_EQ(shelfRows, (std::vector<QString>{"ZUR", " ", "VIK", "VIK"}));
    // The VIK at position 1 is in row 2 of the shelf, yet the selected slot is 1. Slot numbers
    // asked for with true thus follow the position and not the grid row.
    EXPECT_EQ(initial, 1);
    EXPECT_EQ(Items(Combo(View::IDC_AUDIO_POSITION)), (std::vector<QString>{"2"}));
    // Both groups of this VIK are of kind 1 and no PA uses it, so all six ports are offered.
    EXPECT_EQ(Items(Combo(View::IDC_AUDIO_PORT)), (std::vector<QString>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_TRUE(view->IsModified());
}

TEST_F(PaTest, ALiveLocationChangeSendsSubTwoAndLogsThePortZeroBased)
{
    UseDatabase({{3, "Hall", 0, 1, 2}});
    EnterLiveMode();
    OpenView();
    // The list has just the four entries "3" to "6", so 5 cannot be an index in it. It is the port
    // counted from 0, the entry shown as "6", and the log line gives the same 5.
    Choose(Combo(View::IDC_AUDIO_PORT), 5);
    Press(IDOK);
    // The second number is the PA's slot, 3, and the third tells which part changed: 2 for the
    // location here, 3 for the name in the next test.
    EXPECT_EQ(Queued(), (std::vector<Region>{{19, 3, 2, 419373, 18}}));
    EXPECT_TRUE(Logged("[Audio Port] has changed to \"5\""));
}

TEST_F(PaTest, ALiveNameChangeSendsSubThree)
{
    UseDatabase({{3, "Hall", 0, 1, 2}});
    EnterLiveMode();
    OpenView();
    Type(QStringLiteral("Foyer"));
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{19, 3, 3, 419373, 18}}));
    EXPECT_TRUE(Logged("[Name] has changed to \"Foyer\""));
}

TEST_F(PaTest, ANameUsedByAnotherPaIsNotStoredAndKeepsOkDisabled)
{
    UseDatabase({{0, "Lobby", 0, 1, 2}, {1, "PA2", 0, 1, 4}});
    OpenView();
    // The duplicate is made on the second PA, so the name must be compared with the other entries
    // and not only with the one being edited.
    Select(1);
    Type(QStringLiteral("Lobby"));
    EXPECT_FALSE(Get<QPushButton>(IDOK).isEnabled());
    // A free name has to enable OK again, so the refusal must not outlast the bad text.
    Type(QStringLiteral("Yard"));
    EXPECT_TRUE(Get<QPushButton>(IDOK).isEnabled());
    Press(IDOK);
    EXPECT_EQ(TrimmedName((*doc.GetPAs(1))[1].m_strName.GetCString()), "Yard");
}

TEST_F(PaTest, RandomPasOpenShowAndStoreCleanly)
{
    std::mt19937 random(static_cast<std::uint32_t>(test_util::FuzzSeed(0x9a35)));
    for (int round = 0; round < 20; ++round) {
        // Resets the consoles and the model each round. The random PAs are added to the copied
        // database only, so nothing is reserved for them in the model.
        UseDatabase({});
        Dbase dbase = *doc.GetAppDbase();
        for (std::uint32_t slot = 0; slot < MAX_NUM_PA; ++slot) {
            DbPA pa;
            pa.m_bIsDefined = random() % 2 == 0;
            pa.m_strName = std::string(1 + random() % 8, static_cast<char>('A' + random() % 26));
            // Half of the values cannot match the fixture, such as console 99, position 7 or port
            // 30. The rest fall in or near the valid range, so ordinary and broken entries stand
            // side by side in one list.
            pa.m_byAudioConsole = static_cast<std::uint8_t>(random() % 2 ? 99 : random() % 3);
            pa.m_byAudioPosition = static_cast<std::uint8_t>(random() % 2 ? 7 : random() % 4);
            pa.m_byAudioPort = static_cast<std::uint8_t>(random() % 2 ? 30 : random() % 12);
            pa.m_bRelay = static_cast<std::uint8_t>(random() % 2);
            pa.m_nRelayPeriphKind = static_cast<std::int32_t>(random() % 2 ? 5 : random() % 2);
            // These take any byte from 0 to 255, so a relay position rarely matches the module at
            // 0x31.
            pa.m_byRelayPosition = static_cast<std::uint8_t>(random());
            pa.m_byRelayPort = static_cast<std::uint8_t>(random());
            pa.m_nRelayIdleState = static_cast<std::int32_t>(random() % 3);
            // The cast spreads the level over the whole signed byte, -128 to 127, whatever range
            // the level field accepts.
            pa.m_cOutputLevel = static_cast<std::int8_t>(random());
            dbase.m_PAAr.SetAt(slot, pa);
        }
        doc.SetAppDbase(dbase);
        OpenView();
        // Visits each row, so the details of each defined PA are filled from its random values
        // before anything is stored.
        for (int row = 1; row < view->List().Rows(); ++row) {
            view->List().SetRow(row);
            view->OnListSelChange();
        }
        if (Get<QPushButton>(View::IDC_ADD).isEnabled())
            Press(View::IDC_ADD);
        QTest::mouseClick(&Get<QPushButton>(IDOK), Qt::LeftButton);
        Pump();
        // A view still open after the click means that OK was disabled or refused. Cancel then
        // needs its answer queued beforehand, since the question appears while the button is
        // handled.
        if (!Gone(child)) {
            frame.AnswerBoxes({IDYES});
            Press(IDCANCEL);
        }
        ASSERT_TRUE(Gone(child)) << "round " << round;
    }
}

}  // namespace

}  // namespace fview_pa_test
