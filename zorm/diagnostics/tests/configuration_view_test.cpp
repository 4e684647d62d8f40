// The configuration view: its tree of the system's consoles and their YEM, VIKs and I/O modules,
// the panes that name each resource's user, the shelf drawing of a VIK, the console editor's
// copies shown in it, and its closing from a pane.
#include "zorm/diagnostics/fview_configuration_view.h"
#include "zorm/hwres/core/system_resources.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/exc_msflexgrid_shelf.h"
#include "zorm/shell/controls/exctab_ctrl.h"

#include <QTabBar>
#include "zorm/shell/core/zorm_strings.h"

#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace configuration_view_test {

namespace {

// Builds an analog VIK from its dual flag and the kinds of its circuits. Every nonzero flag,
// kNotSet included, also gets an analog second model, so a test can give a VIK both models while
// its flag says something else. Leaving out c3 and c4 keeps the second pair of circuits unset, as
// for a single VIK.
DbPeripheral Vik(int dual, int c1, int c2, int c3 = DbPeripheral::kNotSet, int c4 = DbPeripheral::kNotSet)
{
    DbPeripheral vik;
    vik.m_nType = DbPeripheral::kTypeVik;
    vik.m_bGen2 = 1;
    vik.m_nModel = DbPeripheral::kModelAnalog;
    vik.m_nDualModel = dual ? DbPeripheral::kModelAnalog : DbPeripheral::kModelNone;
    vik.m_bDual = dual;
    vik.m_nCircuit1 = c1;
    vik.m_nCircuit2 = c2;
    vik.m_nCircuit3 = c3;
    vik.m_nCircuit4 = c4;
    return vik;
}

// A blank system name; "Csl1" (console 0) with a single VIK in slot 1 of circuit kinds (5, 1), a
// dual VIK in slot 3 of kinds (3, 1, 1, 5) and an I/O module at 0x3A; "Ops" (console 2) with
// nothing else.
Dbase TwoConsoles()
{
    Dbase dbase;
    dbase.m_SysFeature.m_strSystemName = "";
    // Console 0 is edited in place, and the tests find it in the tree without m_bIsDefined being
    // set here; console 2 has to be defined and stored with SetAt. Index 1 is passed over, so that
    // a lookup by index cannot be mistaken for counting the consoles.
    DbConsole& csl1 = dbase.m_CslsAr[0];
    csl1.m_strName = "Csl1";
    csl1.m_bDualCOLines = false;
    csl1.m_PeripheralAr[1] = Vik(0, 5, 1);
    csl1.m_PeripheralAr[3] = Vik(1, 3, 1, 1, 5);
    csl1.m_OprModuleAr[0].m_bUsed = 1;
    csl1.m_OprModuleAr[0].m_byAddress = 0x3A;
    csl1.m_OprModuleAr[0].m_byForm = DbOprModule::kFormBox;
    DbConsole ops;
    ops.m_bIsDefined = true;
    ops.m_strName = "Ops";
    dbase.m_CslsAr.SetAt(2, ops);
    return dbase;
}

// A test fills a Dbase, hands it to Open, makes a tree item current with Select(Item(...)) and
// reads the pane that comes up through PaneOf and Column. The constructor loads the strings so
// that they are there before a view is made. Open may be called again within a test: it replaces
// the view, and items, panes and grids taken from the earlier one go with it.
class ConfigurationViewTest : public ::testing::Test {
protected:
    ConfigurationViewTest() { LoadZormStrings(); }

    // The view over copies of the database, opened.
    void Open(const Dbase& dbase, const std::function<void(ResourceModel&)>& reserve = {})
    {
        // The view gets copies that it owns, so a Dbase local to the caller or to one pass of a
        // loop may end before the view does.
        ConfigurationViewData data;
        auto tree = std::make_unique<ResourceManagement::SystemResources>();
        tree->Build(dbase);
        // The hook runs after Build, so it can check the bookings made from the database and add
        // others to them. It has to come before the move below, which takes the tree away.
        if (reserve)
            reserve(*tree);
        data.resources = std::move(tree);
        data.sysFeature = std::make_unique<DbSysFeature>(dbase.m_SysFeature);
        data.consoles = std::make_unique<DbRArray<DbConsole>>(dbase.m_CslsAr);
        data.lines = std::make_unique<DbRArray<DbLine>>(dbase.m_PhoneLineAr);
        data.channels = std::make_unique<DbRArray<DbChannel>>(dbase.m_ChnsAr);
        data.speakers = std::make_unique<DbRArray<DbSpeaker>>(dbase.m_SpeakerAr);
        data.pas = std::make_unique<DbRArray<DbPA>>(dbase.m_PAAr);
        data.inputs = std::make_unique<DbRArray<DbInput>>(dbase.m_InputAr);
        data.outputs = std::make_unique<DbRArray<DbOutput>>(dbase.m_OutputAr);
        data.receiverCells = std::make_unique<DbEArray<DbReceiverCell>>(dbase.m_RCellsAr);
        data.fireAmps = std::make_unique<DbEArray<DbFireAmp>>(dbase.m_FireAmpsAr);
        // Captures the speakers by value, since the view may ask for them when the caller's
        // database is gone, and makes a new copy at each call.
        data.currentSpeakers = [speakers = dbase.m_SpeakerAr] { return std::make_unique<DbRArray<DbSpeaker>>(speakers); };
        view = std::make_unique<FViewConfigurationView>();
        // The copies have to be in place before the initial update, as the view is given no other
        // data here.
        view->UseCopies(std::move(data));
        view->OnInitialUpdate();
        view->show();
    }

    // Matches the displayed text exactly. Console names are padded to eight characters, so "Csl1"
    // is looked up with four spaces after it and "Ops" with five. Without a child name the
    // console's own item is returned; nullptr means nothing matched, which Select reports as a
    // failure.
    QTreeWidgetItem* Item(const QString& console, const QString& child = {}) const
    {
        QTreeWidgetItem* root = view->Tree()->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i) {
            QTreeWidgetItem* item = root->child(i);
            if (item->text(0) != console)
                continue;
            if (child.isEmpty())
                return item;
            for (int k = 0; k < item->childCount(); ++k)
                if (item->child(k)->text(0) == child)
                    return item->child(k);
        }
        return nullptr;
    }

    void Select(QTreeWidgetItem* item) const
    {
        // The assertion leaves only this helper: after a missing item the test is marked as failed
        // but runs on, with the earlier selection still in place.
        ASSERT_TRUE(item);
        view->Tree()->setCurrentItem(item);
    }

    // Row 0 holds the headings and is skipped, so element k of the result is grid row k + 1; a
    // grid of 5 rows gives 4 texts.
    static std::vector<std::string> Column(const ExCMSFlexGrid& grid, int column)
    {
        std::vector<std::string> texts;
        for (int row = 1; row < grid.Rows(); ++row)
            texts.push_back(grid.TextMatrix(row, column).toStdString());
        return texts;
    }

    // The cast is unchecked: Pane has to be the class that stands on that page, as
    // DlgConfigurationViewYEM does on kYemPage. The pane stays the view's own.
    template <class Pane>
    Pane& PaneOf(FViewConfigurationView::Page page) const
    {
        return *static_cast<Pane*>(view->Pane(page));
    }

    std::unique_ptr<FViewConfigurationView> view;
};

}  // namespace

TEST_F(ConfigurationViewTest, OpeningSelectsTheSystemAndTheTreeListsEachConsolesHardware)
{
    Open(TwoConsoles());
    EXPECT_EQ(view->Tree()->currentItem(), view->Tree()->topLevelItem(0));
    // The blank name in the database is shown as SYSTEM.
    EXPECT_EQ(view->SystemName()->text(), "System Name: SYSTEM");
    EXPECT_EQ(view->Tabs()->GetCurSel(), FViewConfigurationView::kEmptyPage);
    // The tree picks the pane; the tabs have no titles and show no headers.
    EXPECT_FALSE(view->Tabs()->TabBar()->isVisibleTo(view.get()));
    // isVisibleTo tells whether the pane would show once the view does, so the answer does not
    // hang on the state of the window itself.
    EXPECT_TRUE(view->Pane(FViewConfigurationView::kEmptyPage)->isVisibleTo(view.get()));
    EXPECT_TRUE(view->ConsoleName()->isHidden());
    EXPECT_TRUE(view->ModuleAddress()->isHidden());
    EXPECT_TRUE(view->Shelf()->isHidden());

    QTreeWidgetItem* csl1 = Item("Csl1    ");
    ASSERT_TRUE(csl1);
    std::vector<std::string> children;
    for (int k = 0; k < csl1->childCount(); ++k)
        children.push_back(csl1->child(k)->text(0).toStdString());
    // A module is named by its address in hexadecimal, 0x3A giving "3AH", and a VIK by its slot
    // number. The modules come first and the YEM last.
    EXPECT_EQ(children, (std::vector<std::string>{"IO Module 3AH", "VIK 1", "VIK 3", "YEM"}));
    QTreeWidgetItem* ops = Item("Ops     ");
    ASSERT_TRUE(ops);
    // The YEM is listed even for a console on which no other hardware is set.
    ASSERT_EQ(ops->childCount(), 1);
    EXPECT_EQ(ops->child(0)->text(0), "YEM");
}

TEST_F(ConfigurationViewTest, AVikShowsItsShelfAndItsPortsAndCircuits)
{
    Open(TwoConsoles());
    Select(Item("Csl1    ", "VIK 3"));
    EXPECT_EQ(view->ConsoleName()->text(), "Console Name: Csl1    ");
    EXPECT_FALSE(view->Shelf()->isHidden());
    // The shelf is drawn from the top down: row 0 is the ZUR and slot s stands in row 4 - s. The
    // dual VIK of slot 3 is thus in row 1, the empty slot 2 is a single space in row 2, and the
    // VIK of slot 1 is in row 3.
    EXPECT_EQ(view->Shelf()->TextMatrix(0, 0), "ZUR");
    EXPECT_EQ(view->Shelf()->TextMatrix(1, 0), "DUAL VIK");
    EXPECT_EQ(view->Shelf()->TextMatrix(2, 0), " ");
    EXPECT_EQ(view->Shelf()->TextMatrix(3, 0), "VIK");
    EXPECT_EQ(view->Tabs()->GetCurSel(), FViewConfigurationView::kDualVikPage);
    EXPECT_FALSE(view->Tabs()->TabBar()->isVisibleTo(view.get())) << "no headers for any node";
    auto& dual = PaneOf<DlgConfigurationViewDVIK>(FViewConfigurationView::kDualVikPage);
    // Kinds (3, 1, 1, 5) share twelve ports, three to a circuit. The first is radio circuit 1 and
    // leaves no audio port, the next two give audio ports 4 to 9, and the last is radio circuit
    // 10, which leaves port 12 for audio.
    EXPECT_EQ(Column(*dual.AudioPorts(), 0), (std::vector<std::string>{"4", "5", "6", "7", "8", "9", "12"}));
    EXPECT_EQ(Column(*dual.RadioCircuits(), 0), (std::vector<std::string>{"1", "10"}));
    SaveScreenshot(*view, "zorm-configuration-view-dual-vik");

    Select(Item("Csl1    ", "VIK 1"));
    EXPECT_EQ(view->Tabs()->GetCurSel(), FViewConfigurationView::kSingleVikPage);
    auto& single = PaneOf<DlgConfigurationViewSVIK>(FViewConfigurationView::kSingleVikPage);
    EXPECT_EQ(single.AudioPorts()->Rows(), 5);
    // The height follows the rows at 16 a row plus 6: 5 rows make 86, and the 2 rows of the radio
    // grid below make 38.
    EXPECT_EQ(single.AudioPorts()->height(), 86);
    // With kinds (5, 1) the first circuit is radio circuit 1 and leaves port 3 for audio; the
    // second adds ports 4 to 6.
    EXPECT_EQ(Column(*single.AudioPorts(), 0), (std::vector<std::string>{"3", "4", "5", "6"}));
    EXPECT_EQ(single.RadioCircuits()->Rows(), 2);
    EXPECT_EQ(single.RadioCircuits()->height(), 38);
    EXPECT_EQ(Column(*single.RadioCircuits(), 0), (std::vector<std::string>{"1"}));
    EXPECT_FALSE(single.AudioPorts()->isEnabled());
}

// Whatever dual flag a VIK carries, selecting it after an I/O module never leaves the module's
// pane standing under the VIK's name: 255, as the older schemas store a single VIK, is single.
TEST_F(ConfigurationViewTest, EveryDualFlagShowsTheViksOwnPaneOrTheEmptyOne)
{
    struct Case {
        int dual;
        FViewConfigurationView::Page page;
        const char* shelf;  // the slot's shelf text; the slot is marked when it names a VIK
    };
    // Vik gives the flags 1, kNotSet and 7 the same second model, so the different pages among
    // them come from the flag alone.
    const Case cases[] = {
        {0, FViewConfigurationView::kSingleVikPage, "VIK"},
        {1, FViewConfigurationView::kDualVikPage, "DUAL VIK"},
        {DbPeripheral::kNotSet, FViewConfigurationView::kSingleVikPage, "VIK"},
        {7, FViewConfigurationView::kEmptyPage, " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dual flag " + std::to_string(c.dual));
        Dbase dbase;
        DbConsole& csl = dbase.m_CslsAr[0];
        csl.m_strName = "Csl2";
        csl.m_PeripheralAr[2] = Vik(c.dual, 1, DbPeripheral::kNotSet);
        csl.m_OprModuleAr[0].m_bUsed = 1;
        csl.m_OprModuleAr[0].m_byAddress = 0x30;
        csl.m_OprModuleAr[0].m_byForm = DbOprModule::kFormBox;
        Open(dbase);
        // The module's pane is brought up first, so that it would still be standing if selecting
        // the VIK failed to switch pages.
        Select(Item("Csl2    ", "IO Module 30H"));
        ASSERT_EQ(view->Tabs()->GetCurSel(), FViewConfigurationView::kIoModulePage);

        Select(Item("Csl2    ", "VIK 2"));
        EXPECT_EQ(view->Tabs()->GetCurSel(), c.page);
        EXPECT_TRUE(view->Pane(c.page)->isVisibleTo(view.get()));
        EXPECT_FALSE(view->Pane(FViewConfigurationView::kIoModulePage)->isVisibleTo(view.get()));
        EXPECT_TRUE(view->ModuleAddress()->isHidden());
        EXPECT_FALSE(view->Shelf()->isHidden());
        EXPECT_EQ(view->Shelf()->TextMatrix(2, 0), c.shelf);
        // The text is compared as a std::string because == on two char pointers would compare
        // addresses. Flag 7 leaves the slot blank and nothing marked, hence -1; the other flags
        // mark slot 2.
        EXPECT_EQ(view->Shelf()->GetSelectedSlot(), std::string(c.shelf) == " " ? -1 : 2);
    }
}

TEST_F(ConfigurationViewTest, ThePanesNameTheUsersOfTheResources)
{
    Dbase dbase = TwoConsoles();
    DbChannel tow;
    tow.m_bIsDefined = true;
    tow.m_strName = "Tow 3";
    tow.m_eMode = 1;  // on audio ports
    tow.m_eStandbyMode = DbChannel::kStandbyAltInterface;
    tow.m_MainInterface.m_byConsole = 0;
    tow.m_MainInterface.m_byPosition = 1;
    // Circuits count from 0 here and the grid's ports from 1, so 3 is the row of port 4, and the
    // amplifier's 4 below is the row of port 5.
    tow.m_MainInterface.m_byCircuit = 3;
    tow.m_AltInterface.m_byConsole = 255;
    dbase.m_ChnsAr.SetAt(0, tow);
    DbFireAmp amp;
    amp.m_bIsDefined = true;
    amp.m_strName = "Shore";
    amp.m_byConsole = 0;
    amp.m_byPosition = 1;
    amp.m_byCircuit = 4;
    dbase.m_FireAmpsAr.SetAt(0, amp);
    DbReceiverCell cell;
    cell.m_bIsDefined = true;
    cell.m_strName = "Cell 5";
    cell.m_byConsole = 0;
    // The position is the module's address here, not a slot number. The relay's port 2 counts from
    // 0, so the cell is expected in the third row.
    cell.m_byPosition = 0x3A;
    cell.m_aRelays[0].m_byPort = 2;
    dbase.m_RCellsAr.SetAt(0, cell);
    // Port 5, listed as port 6, has to be free after Build for this booking to succeed. Port 3 is
    // left without a user and reads "None".
    Open(dbase, [](ResourceModel& tree) {
        EXPECT_TRUE(tree.ReserveAudioPort(0, 1, 5, kResourceReceiverCell));  // a kind the VIK grid does not name
    });

    Select(Item("Csl1    ", "VIK 1"));
    auto& single = PaneOf<DlgConfigurationViewSVIK>(FViewConfigurationView::kSingleVikPage);
    EXPECT_EQ(Column(*single.AudioPorts(), 1), (std::vector<std::string>{"None", "Tow 3- Main", "Shore", "Unknown"}));

    Select(Item("Csl1    ", "IO Module 3AH"));
    EXPECT_EQ(view->ModuleAddress()->text(), "IO Module Address: 3AH");
    auto& module = PaneOf<DlgConfigurationViewIOModule>(FViewConfigurationView::kIoModulePage);
    std::vector<std::string> optoNumbers;
    for (int n = 1; n <= 12; ++n)
        optoNumbers.push_back(std::to_string(n));
    EXPECT_EQ(Column(*module.Optos(), 0), optoNumbers);
    EXPECT_EQ(Column(*module.Relays(), 0), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(Column(*module.Relays(), 1)[2], "Cell 5");
    EXPECT_EQ(Column(*module.Relays(), 1)[0], "None");
}

TEST_F(ConfigurationViewTest, TheYemAndConsolePanesShowTheirSpecialUsers)
{
    Dbase dbase = TwoConsoles();
    dbase.m_CslsAr[0].m_YEM.m_RelayAr[0].m_nFunction = DbYEMRelay::kFunctionSelectedActivity;
    dbase.m_CslsAr[0].m_YEM.m_RelayAr[1].m_nFunction = DbYEMRelay::kFunctionLocalPtt;
    dbase.m_CslsAr[2].m_YEM.m_bWithoutYEM = true;
    // Both speakers claim port 0 of the same position on console 0. The console pane is expected
    // to name "Later", so the higher index wins.
    for (const auto& [index, name] : {std::pair<std::uint32_t, const char*>{1, "Early"}, {4, "Later"}}) {
        DbSpeaker speaker = dbase.m_SpeakerAr[index];
        speaker.m_bIsDefined = true;
        speaker.m_strName = name;
        DbSpkrUser user;
        user.m_bIsDefined = true;
        user.m_byConsole = 0;
        user.m_byPosition = 5;
        user.m_byPort = 0;
        speaker.m_UserAr.SetAt(0, user);
        dbase.m_SpeakerAr.SetAt(index, speaker);
    }
    // The tree built from the database already holds the Sel Activity relay and the relays of the
    // console without its audio box; only the opto is booked here.
    Open(dbase, [](ResourceModel& tree) {
        EXPECT_FALSE(tree.ReserveRelay(0, kLocationYem, 0, 0, kResourceYemFunction));
        // Opto 2 counts from 0 and is read back as the third row of the pane's optos.
        EXPECT_TRUE(tree.ReserveOpto(0, kLocationYem, 0, 2, kResourceYemFunction));
        for (int relay = 0; relay < 4; ++relay)
            EXPECT_FALSE(tree.ReserveRelay(2, kLocationYem, 0, relay, kResourceNoYem));
    });

    Select(Item("Csl1    ", "YEM"));
    EXPECT_EQ(view->Tabs()->GetCurSel(), FViewConfigurationView::kYemPage);
    auto& yem = PaneOf<DlgConfigurationViewYEM>(FViewConfigurationView::kYemPage);
    EXPECT_EQ(Column(*yem.Relays(), 1)[0], "Sel Act Relay");
    EXPECT_EQ(Column(*yem.Relays(), 1)[1], "PTT relay");
    EXPECT_EQ(Column(*yem.Optos(), 1)[2], "Csl AudioBox");
    SaveScreenshot(*view, "zorm-configuration-view-yem");

    Select(Item("Ops     ", "YEM"));
    // One pane serves the YEM of both consoles, so the reference taken for Csl1 now reads the rows
    // of Ops.
    EXPECT_EQ(Column(*yem.Relays(), 1), (std::vector<std::string>{"Not Present", "Not Present", "Not Present", "Not Present"}));

    Select(Item("Csl1    "));
    EXPECT_EQ(view->Tabs()->GetCurSel(), FViewConfigurationView::kConsolePage);
    auto& console = PaneOf<DlgConfigurationViewConsole>(FViewConfigurationView::kConsolePage);
    // Csl1 was built with m_bDualCOLines false, and its pane hides the phone lines together with
    // their label.
    EXPECT_TRUE(console.PhoneLines()->isHidden());
    EXPECT_TRUE(console.PhoneLabel()->isHidden());
    EXPECT_EQ(Column(*console.AudioPorts(), 1), (std::vector<std::string>{"Later", "None"}));
}

TEST_F(ConfigurationViewTest, TheEditorsCopiesSelectTheirConsoleOrVik)
{
    const Dbase dbase = TwoConsoles();
    Open(dbase);
    // This tree is separate from the one the view owns, as the console editor hands over copies of
    // its own.
    ResourceManagement::SystemResources tree;
    tree.Build(dbase);
    view->ShowVikOf(dbase.m_CslsAr, tree, 0, 3);
    EXPECT_EQ(view->Tree()->currentItem()->text(0), "VIK 3");
    // Slot 5 holds no VIK, so the selection goes back to the system's item instead of staying on
    // VIK 3.
    view->ShowVikOf(dbase.m_CslsAr, tree, 0, 5);
    EXPECT_EQ(view->Tree()->currentItem(), view->Tree()->topLevelItem(0));
    // The last argument is the console's index in the array, 2 for Ops, not its place in the tree.
    view->ShowConsoleOf(dbase.m_CslsAr, tree, 2);
    EXPECT_EQ(view->Tree()->currentItem()->text(0), "Ops     ");
}

}  // namespace configuration_view_test
