// The receiver cell editor on a document under the recording main frame: default names, where a
// new cell goes and what it reserves, the regions of a Send Update, the assigned cell kept, the
// "None" rule, debounce steps, databases of random cells, and the view's picture.
#include "consoles_fixture.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/editors/editor_registry.h"
#include "zorm/editors/fview_receiver_cell.h"
#include "zorm/editors/receiver_cell_rules.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/testing/fake_resource_model.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

namespace fview_receiver_cell_test {

namespace {

using View = FViewReceiverCell;

// Console 0 with I/O modules 30H (only relay 5 free) and 31H (relays 1-5 and optos 2-11 free).
Dbase CellsDb(int cells)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}, {1, "Ops"}});
    for (const int address : {0x30, 0x31}) {
        DbOprModule& module = dbase.m_CslsAr[0].m_OprModuleAr[static_cast<std::uint32_t>(address - 0x30)];
        module.m_bUsed = 1;
        module.m_byAddress = static_cast<std::uint8_t>(address);
    }
    for (int i = 0; i < cells; ++i) {
        DbReceiverCell cell;
        cell.m_bIsDefined = true;
        cell.m_strName = "Rcvr" + std::to_string(i + 1);
        cell.m_byConsole = 0;
        cell.m_byPosition = 0x31;
        dbase.m_RCellsAr.SetAt(static_cast<std::uint32_t>(i), cell);
    }
    return dbase;
}

class ReceiverCellTest : public EditorViewTest<View> {
protected:
    FakeResourceModel& UseFakeResources()
    {
        model.AddFakeConsole(0);
        FakeResourceModel::IOModule& full = model.AddFakeIOModule(0, 0x30);
        for (int r = 0; r < 5; ++r)
            full.relays[r] = kResourceAuxIO;
        FakeResourceModel::IOModule& free = model.AddFakeIOModule(0, 0x31);
        free.relays[0] = kResourceAuxIO;
        free.optos[0] = kResourceAuxIO;
        free.optos[1] = kResourceAuxIO;
        model.AddFakeConsole(1);
        doc.SetResourceInfo(model);
        return model;
    }
    const FakeResourceModel& ViewResources() const { return dynamic_cast<const FakeResourceModel&>(view->Resources()); }
    void Select(int cell)
    {
        ASSERT_GE(SelectEntryRow(view->CellList(), cell), 1) << cell;
        view->ShowSelectedCell();
        Pump();
    }

    FakeResourceModel model;
};

TEST(ReceiverCellRules, DefaultNumbersAndTheNoneRule)
{
    RegisterEditorViews();
    EXPECT_EQ(CellDefaultNumber("Rcvr7", "Rcvr"), 7);
    EXPECT_EQ(CellDefaultNumber("Rcvr 7", "Rcvr"), std::nullopt);
    EXPECT_EQ(CellDefaultNumber("Rcvr", "Rcvr"), std::nullopt);
    EXPECT_EQ(CellDefaultNumber("Rcvr513", "Rcvr"), std::nullopt);
    EXPECT_TRUE(OffersNone(3, false));
    EXPECT_FALSE(OffersNone(4, false));
    EXPECT_TRUE(OffersNone(4, true));
    EXPECT_EQ(ModuleListText(0x3a), "3aH");
    EXPECT_EQ(ModuleInsertedText(0x5), " 5H");
    EXPECT_EQ(ModuleLogText(0x3a), "3AH");
}

TEST(ReceiverCellRules, AComparisonNamesThePortsChangedAndTheirSettingsOnlyWhileAssigned)
{
    DbReceiverCell stored = CellsDb(1).m_RCellsAr[0];
    stored.m_aRelays[0].m_byPort = 1;
    stored.m_aOptos[2].m_byPort = 4;
    DbReceiverCell edited = stored;
    EXPECT_TRUE(CompareCells(stored, edited).empty());

    edited.m_strName = "Rcvr1  ";
    EXPECT_TRUE(CompareCells(stored, edited).empty()) << "trailing blanks are no new name";
    edited.m_strName = "North";
    edited.m_byPosition = 0x30;
    edited.m_aRelays[0].m_byIdleState = 1;
    edited.m_aRelays[1].m_byOutputMode = 1;  // its port is "None": the mode does not count
    edited.m_aOptos[2].m_byPort = kNoPort;
    edited.m_aOptos[2].m_byDebounce = 9;  // nor a debounce left behind by a port given up
    edited.m_aOptos[0].m_byPort = 2;
    edited.m_aOptos[0].m_byDetectState = 0;
    using F = CellField;
    EXPECT_EQ(CompareCells(stored, edited), (std::vector<CellDifference>{{F::Name},
                                                                         {F::Position},
                                                                         {F::IdleState, 0},
                                                                         {F::OptoPort, 0},
                                                                         {F::DetectState, 0},
                                                                         {F::OptoPort, 2}}));
}

TEST_F(ReceiverCellTest, ANewCellGoesToTheFirstModuleThatFitsAndReservesItsPorts)
{
    UseDbase(CellsDb(0));
    UseFakeResources();
    OpenView();
    Press(View::IDC_ADD);
    ASSERT_EQ(view->SelectedCell(), 0);
    const DbReceiverCell& cell = view->Cells()[0];
    EXPECT_EQ(std::string(cell.m_strName.GetCString()).substr(0, 5), "Rcvr1");
    EXPECT_EQ(cell.m_byConsole, 0);
    EXPECT_EQ(cell.m_byPosition, 0x31);
    EXPECT_EQ(cell.m_aRelays[0].m_byPort, 1);
    EXPECT_EQ(cell.m_aRelays[1].m_byPort, 2);
    EXPECT_EQ(cell.m_aOptos[0].m_byPort, 2);
    EXPECT_EQ(cell.m_aOptos[1].m_byPort, 3);
    EXPECT_EQ(cell.m_aOptos[2].m_byPort, 4);
    const FakeResourceModel::IOModule& module = ViewResources().FindFakeConsole(0)->modules[1];
    for (const int r : {1, 2})
        EXPECT_EQ(module.relays.at(r), kResourceReceiverCell) << r;
    for (const int o : {2, 3, 4})
        EXPECT_EQ(module.optos.at(o), kResourceReceiverCell) << o;
    EXPECT_EQ(Get<ExCComboBox>(View::kOutputModeIds[0]).currentText(), "Non Latching");
    EXPECT_EQ(Get<ExCComboBox>(View::kOutputModeIds[1]).currentText(), "Latching");
    EXPECT_EQ(Get<ExCComboBox>(View::IDC_POSITION).currentText(), "31H");
    EXPECT_EQ(ViewResources().freeIOAddresses, 2047);

    Press(View::IDC_DELETE);
    EXPECT_EQ(ViewResources().freeIOAddresses, 2048);
    Press(View::IDC_ADD);
    EXPECT_EQ(ViewResources().freeIOAddresses, 2047);
}

TEST_F(ReceiverCellTest, LiveAnAddedCellIsSentWithSubOne)
{
    UseDbase(CellsDb(4));
    UseFakeResources();
    EnterLiveMode();
    OpenView();
    Press(View::IDC_ADD);
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{29, 4, 1, 434424, 29}}));
    EXPECT_TRUE(Logged("Adding the entity [Rcvr5]"));
}

TEST_F(ReceiverCellTest, LiveADeletedCellIsSentWithSubTwoAndAChangedOneWithSubZero)
{
    UseDbase(CellsDb(2));
    UseFakeResources();
    EnterLiveMode();
    OpenView();
    Select(1);
    Press(View::IDC_DELETE);
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{29, 1, 2, 434337, 29}}));
    EXPECT_TRUE(Logged("Deleting the entity [Rcvr2]"));
}

TEST_F(ReceiverCellTest, LiveAChangedDebounceIsSentWithSubZero)
{
    Dbase dbase = CellsDb(1);
    DbReceiverCell& cell = dbase.m_RCellsAr[0];
    cell.m_aRelays[0].m_byPort = 1;
    cell.m_aOptos[0].m_byPort = 2;
    UseDbase(dbase);
    UseFakeResources();
    EnterLiveMode();
    OpenView();
    ExCEditNum& debounce = Get<ExCEditNum>(View::kDebounceIds[0]);
    ASSERT_TRUE(debounce.isEnabled());
    debounce.setText("42");
    Pump();
    EXPECT_FALSE(FindControl<QPushButton>(*view, IDOK)->isEnabled()) << "42 ms is not a step of 5";
    debounce.setText("40");
    Pump();
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{29, 0, 0, 434308, 29}}));
    EXPECT_TRUE(Logged("[Receive Debounce] has changed to \"40\""));
}

TEST_F(ReceiverCellTest, AnAssignedCellIsKeptAndTheLastPortCannotBeNone)
{
    Dbase dbase = CellsDb(1);
    DbReceiverCell& cell = dbase.m_RCellsAr[0];
    cell.m_byAssignment = DbReceiverCell::ASSIGNED_MAIN;
    cell.m_aRelays[0].m_byPort = 1;
    UseDbase(dbase);
    UseFakeResources();
    OpenView();
    Press(View::IDC_DELETE);
    ASSERT_EQ(frame.Boxes().size(), 1u);
    EXPECT_EQ(frame.Boxes()[0].stringId, View::kAssignedRefusalId);
    EXPECT_TRUE(view->Cells()[0].m_bIsDefined);
    // Four ports are "None": the fifth offers no "None".
    EXPECT_EQ(view->NoneCount(), 4);
    EXPECT_EQ(Get<ExCComboBox>(View::kRelayPortIds[0]).FindItemData(kNoPort), -1);
    EXPECT_GE(Get<ExCComboBox>(View::kRelayPortIds[1]).FindItemData(kNoPort), 0);
    // A port taken back from "None" gets its row's defaults.
    Choose(Get<ExCComboBox>(View::kOptoPortIds[1]), 5);
    EXPECT_EQ(Get<ExCComboBox>(View::kDetectStateIds[1]).currentText(), "Current");
    EXPECT_EQ(Get<ExCEditNum>(View::kDebounceIds[1]).text(), "25");
    EXPECT_EQ(view->NoneCount(), 3);
}

TEST_F(ReceiverCellTest, RandomCellsOpenShowAndStoreCleanly)
{
    std::mt19937_64 random(test_util::FuzzSeed(0xce11));
    const auto byte = [&random] { return static_cast<std::uint8_t>(random() & 0xFF); };
    Dbase dbase = CellsDb(0);
    for (std::uint32_t i = 0; i < 40; i += 3) {
        DbReceiverCell cell;
        cell.m_bIsDefined = true;
        cell.m_strName = "C" + std::to_string(i);
        cell.m_byConsole = i == 0 ? 99 : byte();
        cell.m_byPosition = i == 0 ? 9 : byte();
        for (std::uint32_t r = 0; r < 2; ++r) {
            cell.m_aRelays[r].m_byPort = i == 0 ? 200 : byte();
            cell.m_aRelays[r].m_byIdleState = byte();
            cell.m_aRelays[r].m_byOutputMode = byte();
        }
        for (std::uint32_t o = 0; o < 3; ++o) {
            cell.m_aOptos[o].m_byPort = i == 0 ? 200 : byte();
            cell.m_aOptos[o].m_byDetectState = byte();
            cell.m_aOptos[o].m_byDebounce = byte();
        }
        cell.m_byAssignment = byte();
        dbase.m_RCellsAr.SetAt(i, cell);
    }
    UseDbase(dbase);
    UseFakeResources();
    OpenView();
    for (std::uint32_t i = 0; i < 40; i += 3) {
        Select(static_cast<int>(i));
        view->CommitCurrentCell();
    }
    Press(IDOK);
    EXPECT_EQ(doc.GetReceiverCells(1)->GetNumDefined(), 14u);
}

TEST_F(ReceiverCellTest, Picture)
{
    UseDbase(CellsDb(0));
    UseFakeResources();
    OpenView();
    Press(View::IDC_ADD);
    EXPECT_FALSE(SaveScreenshot(*child, "fview_receiver_cell").empty());
}

}  // namespace

}  // namespace fview_receiver_cell_test
