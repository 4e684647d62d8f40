// The console peripherals editor and its VIK circuits dialog on a document under the recording
// main frame: the shelf's menu and what its commands do to the console and the resource tree, the
// I/O module cable rule, the Dual CO Lines box, the regions and lines of a Send Update, the
// shelf's tool tip, the dialog's lists, refusals, result and help, databases of random
// peripheral and module entries, and the pictures of the view and the dialog.
#include "consoles_fixture.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/windowmessage.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"
#include "zorm/dbase/db_line.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/editors/dlg_prphrl_vik_circuits.h"
#include "zorm/editors/editor_registry.h"
#include "zorm/editors/fview_cons_peri.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/exc_msflexgrid_shelf.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/testing/fake_resource_model.h"
#include "zorm/shell/core/testing/recording_diagnostics.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/zorm_dialogs.h"
#include "zorm/shell/zorm_help.h"

#include <QCheckBox>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace fview_cons_peri_test {

namespace {

// A VIK in a slot of a console of the database.
DbPeripheral Vik(bool genII, bool dual, int model1, int model2, std::array<int, 4> circuits)
{
    DbPeripheral vik;
    vik.m_nType = DbPeripheral::kTypeVik;
    vik.m_bGen2 = genII ? 1 : 0;
    vik.m_bDual = dual ? 1 : 0;
    vik.m_nModel = model1;
    // For a single VIK the tests pass 3 here and 255 for circuits 3 and 4. The dialog stores the
    // same values when its second model is None, so whole records can be compared with ==.
    vik.m_nDualModel = model2;
    vik.m_nCircuit1 = circuits[0];
    vik.m_nCircuit2 = circuits[1];
    vik.m_nCircuit3 = circuits[2];
    vik.m_nCircuit4 = circuits[3];
    return vik;
}

// The entry is just a position in the array and is independent of the address. The address selects
// the check box: 0x30 belongs to IoBox(0, ...), 0x34 to IoBox(4, ...) and 0x3C to IoBox(12, ...).
void PlaceModule(DbConsole& console, std::uint32_t entry, int address, int form)
{
    DbOprModule& module = console.m_OprModuleAr[entry];
    module.m_bUsed = 1;
    module.m_byAddress = static_cast<std::uint8_t>(address);
    module.m_byForm = static_cast<std::uint8_t>(form);
}

class ConsPeriTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        RegisterEditorViews();
    }
    // The document's tree becomes the fake, with a node per defined console of the document.
    FakeResourceModel& UseFakeResources()
    {
        // UseDbase has to run first, as the nodes come from the document's consoles. Refusals are
        // set in model.answers before this call; once the view is open, a changed answer has to be
        // set on view->Resources() instead, because the view works on its own copy.
        const auto consoles = doc.GetConsoles(1);
        for (std::uint32_t i = 0; i < consoles->GetNumOfObjs(); ++i)
            if ((*consoles)[i].m_bIsDefined)
                model.AddFakeConsole(static_cast<int>(i));
        doc.SetResourceInfo(model);
        return model;
    }
    FViewConsPeri& OpenView()
    {
        view = new FViewConsPeri;
        child = Open(view);
        return *view;
    }
    // The reference cast throws std::bad_cast if the view's tree is not the fake, so tests that
    // run without a tree must not call this or Calls().
    const FakeResourceModel& ViewResources() const { return dynamic_cast<const FakeResourceModel&>(view->Resources()); }
    // Matches from the start of the recorded text, so "AddVik" does not count a "CanAddVik". A
    // prefix that ends in a number also matches longer numbers: "AddIOModule 0 5" would count
    // "AddIOModule 0 54".
    int Calls(const std::string& prefix) const
    {
        const auto& calls = ViewResources().calls;
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
            return call.rfind(prefix, 0) == 0;
        }));
    }
    // Clicks the row like a user, after converting the cell from grid to viewport coordinates.
    // Unlike a scrolling helper it expects the row to be in view, which holds for the one or two
    // consoles used here.
    void SelectConsole(int console)
    {
        ExCMSFlexGrid& grid = view->ConsoleList();
        const int row = grid.FindRowByData(console);
        ASSERT_GE(row, 1);
        const QRect cell = grid.CellRect(row, 0).translated(-grid.viewport()->geometry().topLeft());
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        Pump();
        ASSERT_EQ(view->SelectedConsole(), console);
    }
    // A click on a shelf row, which highlights it and opens the menu.
    QMenu* ClickShelfRow(int row)
    {
        // Shelf rows run opposite to the peripheral slots: row 3 is slot 1, row 2 is slot 2, row 1
        // is slot 3, and row 0 is the ZUR itself. A test that clicks row 3 therefore checks
        // m_PeripheralAr[1].
        ExCMSFlexGridShelf& shelf = view->Shelf();
        const QRect cell = shelf.CellRect(row, 0).translated(-shelf.viewport()->geometry().topLeft());
        QTest::mouseClick(shelf.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        Pump();
        return view->ShelfMenu();
    }
    static QAction* Action(QMenu& menu, int command)
    {
        for (QAction* action : menu.actions())
            if (action->data().toInt() == command)
                return action;
        // Null means that the menu has no such command; a command that is merely unavailable is
        // still found and has to be checked with isEnabled().
        return nullptr;
    }
    // The command of the row's menu; `inDialog` acts on the VIK dialog that it opens.
    void Command(int row, int command, const std::function<void(DlgPrphrlVIKCircuits&)>& inDialog = {})
    {
        QMenu* menu = ClickShelfRow(row);
        ASSERT_NE(menu, nullptr);
        QAction* action = Action(*menu, command);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        // The action is triggered directly rather than clicked, so the popup does not close by
        // itself and has to be closed first.
        menu->close();
        // The timer is armed before the trigger because the trigger does not return until the
        // dialog is finished; the callback runs from the dialog's event loop and must end the
        // dialog. If no dialog opens, the lookup yields null and the callback is skipped, which
        // the upgrade test relies on.
        if (inDialog)
            QTimer::singleShot(0, [inDialog] {
                auto* dialog = dynamic_cast<DlgPrphrlVIKCircuits*>(GetZormDialog(ZormDialog::VikCircuits));
                if (dialog)
                    inDialog(*dialog);
            });
        action->trigger();
        Pump();
    }
    void Toggle(QCheckBox& box)
    {
        QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box.height() / 2));
        Pump();
    }
    void Press(int id)
    {
        QTest::mouseClick(FindControl<QPushButton>(*view, id), Qt::LeftButton);
        Pump();
    }
    // Reads the view's working copy, so an edit is visible here before OK. The reference must not
    // be kept beyond the view's life.
    const DbPeripheral& ViewSlot(int console, int slot) const
    {
        return (*view->Consoles())[static_cast<std::uint32_t>(console)].m_PeripheralAr[static_cast<std::uint32_t>(slot)];
    }

    FakeResourceModel model;
    QPointer<FViewConsPeri> view;
    QPointer<CChildFrame> child;
};

// Makes three kinds of change to console 2 and expects one Send Update to carry all of them.
// Accepting the untouched dialog is enough to add a VIK with the default settings.
TEST_F(ConsPeriTest, LiveANewVikTheDualCoFlagAndABoxQueueTheirRegionsAfterTheirLines)
{
    UseDbase(DbaseWithConsoles({{0, "Csl1"}, {2, "Ops"}}));
    UseFakeResources();
    EnterLiveMode();
    OpenView();
    SelectConsole(2);

    Command(3, FViewConsPeri::ID_SLOT_VIK_GEN_II, [](DlgPrphrlVIKCircuits& dialog) { dialog.accept(); });
    EXPECT_EQ(view->Shelf().TextMatrix(3, 0), QStringLiteral("V  I  K"));
    Toggle(*FindControl<QCheckBox>(*view, FViewConsPeri::IDC_DUAL_CO_LINES));
    Toggle(view->IoBox(4, kIoBox));
    EXPECT_EQ(Calls("AddVik"), 1);
    // Check box 4 means address 0x30 + 4 = 0x34, which the fake records in decimal as 52 and the
    // log line prints as 34H.
    EXPECT_EQ(Calls("AddIOModule 2 52"), 1);
    Press(IDOK);

    // The low byte of the second field is the console: 1538 is 6 * 256 + 2, 258 is 1 * 256 + 2 and
    // 2306 is 9 * 256 + 2. The queue order is fixed and does not follow the order of the clicks
    // alone, so the comparison covers the whole list.
    EXPECT_EQ(Queued(), (std::vector<Region>{{8, 1538, 0, 623, 9}, {8, 258, 0, 579, 35}, {7, 2306, 0, 659, 3}}));
    EXPECT_TRUE(Logged("[Dual CO Lines Module] added."));
    EXPECT_TRUE(Logged("[VIK  1] added."));
    EXPECT_TRUE(Logged("[I/O Box 34H] added."));
    const auto stored = doc.GetConsole(2);
    EXPECT_TRUE(stored->m_bDualCOLines);
    EXPECT_EQ(stored->m_PeripheralAr[1], Vik(true, false, 0, 3, {5, 5, 255, 255}));
    // No module existed before, so the new one takes the first entry, 0, although its address is
    // the fifth check box.
    EXPECT_EQ(stored->m_OprModuleAr[0].m_byAddress, 0x34);
}

// The I/O toggle also changed the view's tree, so discarding has to replace the tree along with
// the consoles. An empty call list shows that the old copy with its AddIOModule is gone.
TEST_F(ConsPeriTest, DiscardingTakesFreshCopiesAndLeavesTheShownEditsBehind)
{
    UseDbase(DbaseWithConsoles({{0, "Csl1"}}));
    UseFakeResources();
    EnterLiveMode();
    OpenView();
    auto& box = *FindControl<QCheckBox>(*view, FViewConsPeri::IDC_DUAL_CO_LINES);
    Toggle(box);
    Toggle(view->IoBox(0, kIoShelf));
    ASSERT_TRUE(view->IsModified());
    Press(IDC_DISCARD_CHANGES);
    EXPECT_FALSE(view->IsModified());
    EXPECT_FALSE(box.isChecked());
    EXPECT_FALSE(view->IoBox(0, kIoShelf).isChecked());
    EXPECT_FALSE((*view->Consoles())[0].m_bDualCOLines);
    EXPECT_TRUE(ViewResources().calls.empty()) << "the document's tree again";
}

// The shelf at 0x30 takes one connector, and the boxes at 0x34 and 0x35 share a second one because
// they are in the same group of four addresses. That fills the cable, and the boxes also disable
// the shelf column for addresses 4 to 7.
TEST_F(ConsPeriTest, TheCableTakesNoThirdConnectorAndABoxShutsItsGroupsShelfColumn)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    PlaceModule(dbase.m_CslsAr[0], 0, 0x30, DbOprModule::kFormShelf);
    PlaceModule(dbase.m_CslsAr[0], 1, 0x34, DbOprModule::kFormBox);
    PlaceModule(dbase.m_CslsAr[0], 2, 0x35, DbOprModule::kFormBox);
    UseDbase(dbase);
    UseFakeResources();
    OpenView();
    for (int a = 4; a < 8; ++a)
        EXPECT_FALSE(view->IoBox(a, kIoShelf).isEnabled()) << a;
    EXPECT_TRUE(view->IoBox(0, kIoShelf).isChecked());
    EXPECT_TRUE(view->IoBox(5, kIoBox).isChecked());

    // A shelf at address 12 would open a third group and need a third connector, so the check mark
    // is taken back before the tree is asked to add anything.
    Toggle(view->IoBox(12, kIoShelf));
    EXPECT_FALSE(view->IoBox(12, kIoShelf).isChecked()) << "a third connector";
    EXPECT_EQ(Calls("AddIOModule"), 0);
    // Address 6 lies in the group of 4 and 5, whose connector is already counted, so the box is
    // accepted. It reaches the tree as 0x36, which is 54.
    Toggle(view->IoBox(6, kIoBox));
    EXPECT_TRUE(view->IoBox(6, kIoBox).isChecked());
    EXPECT_EQ(ViewResources().calls, std::vector<std::string>{"AddIOModule 0 54"});
    EXPECT_TRUE(view->IsModified());
}

// The module is in entry 3 with address 0x31, so the code has to find it by address and not by
// position. A refusal restores the check mark and leaves the view unmodified.
TEST_F(ConsPeriTest, ARemovalTheTreeRefusesKeepsTheBoxAndAnAllowedOneFreesTheEntry)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    PlaceModule(dbase.m_CslsAr[0], 3, 0x31, DbOprModule::kFormBox);
    UseDbase(dbase);
    model.answers["CanDeleteIOModule"] = false;
    UseFakeResources();
    OpenView();
    EXPECT_FALSE(view->IoBox(0, kIoShelf).isEnabled());
    Toggle(view->IoBox(1, kIoBox));
    EXPECT_TRUE(view->IoBox(1, kIoBox).isChecked());
    EXPECT_FALSE(view->IsModified());

    // The view took its copy of the tree when it opened, so changing the fixture's model now would
    // have no effect on it.
    dynamic_cast<FakeResourceModel&>(view->Resources()).answers["CanDeleteIOModule"] = true;
    Toggle(view->IoBox(1, kIoBox));
    EXPECT_FALSE(view->IoBox(1, kIoBox).isChecked());
    EXPECT_TRUE(view->IoBox(0, kIoShelf).isEnabled()) << "the group is free again";
    // Even in a free group the shelf column stays closed for address 1, while address 0, the first
    // of the group, is open again.
    EXPECT_FALSE(view->IoBox(1, kIoShelf).isEnabled());
    const DbOprModule& entry = (*view->Consoles())[0].m_OprModuleAr[3];
    // A freed entry is marked unused and its address is set to 255, so that the old address 0x31
    // cannot be taken for a module that is still there.
    EXPECT_EQ(entry.m_bUsed, 0);
    EXPECT_EQ(entry.m_byAddress, 255);
}

// Covers the four kinds of row: the ZUR, a Gen I VIK, a dual Gen II VIK and an empty slot.
TEST_F(ConsPeriTest, TheMenuOffersWhatTheRowAllows)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    dbase.m_CslsAr[0].m_PeripheralAr[1] = Vik(false, false, 0, 3, {5, 5, 255, 255});
    dbase.m_CslsAr[0].m_PeripheralAr[2] = Vik(true, true, 1, 2, {1, 5, 1, 5});
    UseDbase(dbase);
    UseFakeResources();
    OpenView();
    EXPECT_EQ(view->Shelf().TextMatrix(0, 0), QStringLiteral("Z  U  R"));
    EXPECT_EQ(view->Shelf().TextMatrix(2, 0), QStringLiteral("D  U  A  L   V  I  K"));
    struct Case {
        int row;
        bool none, genI, genII, viewItem;
        const char* genIIText;
    };
    // Row 0 can only be viewed. The Gen I VIK in row 3 turns the Gen II item into an upgrade, the
    // Gen II VIK in row 2 cannot go back to Gen I, and the empty row 1 has nothing to view but
    // still offers None.
    for (const Case& c : {Case{0, false, false, false, true, "VIK &Gen II..."},
                          Case{3, true, true, true, true, "&Upgrade to VIK Gen II..."},
                          Case{2, true, false, true, true, "VIK &Gen II..."},
                          Case{1, true, true, true, false, "VIK &Gen II..."}}) {
        SCOPED_TRACE(c.row);
        QMenu* menu = ClickShelfRow(c.row);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), QStringLiteral("130"));
        EXPECT_EQ(Action(*menu, FViewConsPeri::ID_SLOT_NONE)->isEnabled(), c.none);
        EXPECT_EQ(Action(*menu, FViewConsPeri::ID_SLOT_VIK_GEN_I)->isEnabled(), c.genI);
        EXPECT_EQ(Action(*menu, FViewConsPeri::ID_SLOT_VIK_GEN_II)->isEnabled(), c.genII);
        EXPECT_EQ(Action(*menu, FViewConsPeri::ID_SLOT_VIK_GEN_II)->text(), QString::fromLatin1(c.genIIText));
        EXPECT_EQ(Action(*menu, FViewConsPeri::ID_SLOT_VIEW)->isEnabled(), c.viewItem);
        menu->close();
        Pump();
    }
    // Enter on the highlighted row opens the menu too.
    view->Shelf().setFocus();
    view->Shelf().SetRow(2);
    QTest::keyClick(&view->Shelf(), Qt::Key_Return);
    Pump();
    ASSERT_NE(view->ShelfMenu(), nullptr);
    EXPECT_EQ(view->SelectedShelfRow(), 2);
    view->ShelfMenu()->close();
}

// None asks the tree before it touches the record. When refused, the VIK, the row's text and the
// unmodified state remain; when allowed, slot 3 goes back to a default DbPeripheral, not just to
// another type.
TEST_F(ConsPeriTest, NoneRemovesAVikOnlyWhenTheTreeLetsIt)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    dbase.m_CslsAr[0].m_PeripheralAr[3] = Vik(true, false, 0, 3, {5, 5, 255, 255});
    UseDbase(dbase);
    model.answers["CanDeleteVik"] = false;
    UseFakeResources();
    OpenView();
    Command(1, FViewConsPeri::ID_SLOT_NONE);
    EXPECT_EQ(ViewSlot(0, 3).m_nType, DbPeripheral::kTypeVik);
    EXPECT_EQ(view->Shelf().TextMatrix(1, 0), QStringLiteral("V  I  K"));
    EXPECT_FALSE(view->IsModified());
    EXPECT_EQ(view->SelectedShelfRow(), -1) << "the command ends the highlight";

    dynamic_cast<FakeResourceModel&>(view->Resources()).answers["CanDeleteVik"] = true;
    Command(1, FViewConsPeri::ID_SLOT_NONE);
    EXPECT_EQ(ViewSlot(0, 3), DbPeripheral());
    EXPECT_TRUE(view->Shelf().TextMatrix(1, 0).isEmpty());
    EXPECT_TRUE(view->IsModified());
}

TEST_F(ConsPeriTest, TheUpgradeQuestionAnsweredNoOpensNoDialogAndYesUpgradesTheVik)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    dbase.m_CslsAr[0].m_PeripheralAr[1] = Vik(false, false, 0, 3, {5, 5, 255, 255});
    UseDbase(dbase);
    UseFakeResources();
    OpenView();
    bool opened = false;
    frame.AnswerBoxes({IDNO});
    // The callback would set opened, but after a No there is no dialog for it to find, so the flag
    // stays false. The slot must remain Gen I.
    Command(3, FViewConsPeri::ID_SLOT_VIK_GEN_II, [&opened](DlgPrphrlVIKCircuits& dialog) {
        opened = true;
        dialog.done(QDialog::Rejected);
    });
    ASSERT_FALSE(frame.Boxes().empty());
    EXPECT_EQ(frame.Boxes().back().stringId, FViewConsPeri::kUpgradeQuestionId);
    EXPECT_FALSE(opened);
    EXPECT_EQ(ViewSlot(0, 1).m_bGen2, 0);
    EXPECT_FALSE(view->IsModified());

    frame.AnswerBoxes({IDYES});
    Command(3, FViewConsPeri::ID_SLOT_VIK_GEN_II, [&opened](DlgPrphrlVIKCircuits& dialog) {
        opened = true;
        EXPECT_FALSE(dialog.IsGenI());
        dialog.accept();
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(ViewSlot(0, 1).m_bGen2, 1);
    EXPECT_TRUE(view->IsModified());
}

// The view hands over through the main frame: it posts the configuration view command and tells
// the diagnostics which item to show, here slot 2 of console 2. The ZUR row asks for the console
// itself instead of a VIK.
TEST_F(ConsPeriTest, ViewOnAVikRowOpensTheConfigurationViewOnThatVik)
{
    RecordingDiagnostics diagnostics;
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}, {2, "Ops"}});
    dbase.m_CslsAr[2].m_PeripheralAr[2] = Vik(true, false, 0, 3, {5, 5, 255, 255});
    UseDbase(dbase);
    UseFakeResources();
    OpenView();
    SelectConsole(2);
    Toggle(*FindControl<QCheckBox>(*view, FViewConsPeri::IDC_DUAL_CO_LINES));
    // Opening and editing may already have posted messages to the frame. They are drained so that
    // the next Take() returns what the View command posted.
    while (frame.Window().Take()) {
    }

    Command(2, FViewConsPeri::ID_SLOT_VIEW);
    const auto posted = frame.Window().Take();
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->id, WM_COMMAND);
    EXPECT_EQ(posted->wparam, static_cast<std::uintptr_t>(kCmdConfigurationView));
    EXPECT_EQ(diagnostics.Calls(), std::vector<std::string>{"show vik 2 2 of 2"});
    EXPECT_TRUE((*view->Consoles())[2].m_bDualCOLines) << "the box is stored first";

    Command(0, FViewConsPeri::ID_SLOT_VIEW);
    EXPECT_EQ(diagnostics.Calls().back(), "show console 2 of 2");
}

// The phone line names console 0, so the box there springs back with a message. Console 1 has the
// same flag but no line, which shows that the check looks at the line's console and not just for
// any phone line.
TEST_F(ConsPeriTest, UncheckingDualCoWhileAPhoneLineUsesTheConsoleIsRefused)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}, {1, "Ops"}});
    dbase.m_CslsAr[0].m_bDualCOLines = true;
    dbase.m_CslsAr[1].m_bDualCOLines = true;
    DbLine line;
    line.m_bIsDefined = true;
    line.m_byConsole = 0;
    dbase.m_PhoneLineAr.SetAt(0, line);
    UseDbase(dbase);
    UseFakeResources();
    OpenView();
    auto& box = *FindControl<QCheckBox>(*view, FViewConsPeri::IDC_DUAL_CO_LINES);
    ASSERT_TRUE(box.isChecked());
    Toggle(box);
    EXPECT_TRUE(box.isChecked());
    ASSERT_EQ(frame.Boxes().size(), 1u);
    EXPECT_EQ(frame.Boxes()[0].stringId, FViewConsPeri::kPhoneLineOnConsoleId);
    EXPECT_FALSE(view->IsModified());

    SelectConsole(1);
    Toggle(box);
    EXPECT_FALSE(box.isChecked()) << "no line on console 1";
    EXPECT_TRUE(view->IsModified());
    EXPECT_EQ(frame.Boxes().size(), 1u);
}

// Shelves at 0x30, 0x34 and 0x38 are in three groups and so need three connectors, one more than
// the cable takes. The editor explains this but still shows the console.
TEST_F(ConsPeriTest, ThreeConnectorsInADatabaseAreExplainedEachTimeTheConsoleIsShown)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}, {1, "Ops"}});
    PlaceModule(dbase.m_CslsAr[0], 0, 0x30, DbOprModule::kFormShelf);
    PlaceModule(dbase.m_CslsAr[0], 1, 0x34, DbOprModule::kFormShelf);
    PlaceModule(dbase.m_CslsAr[0], 2, 0x38, DbOprModule::kFormShelf);
    UseDbase(dbase);
    UseFakeResources();
    OpenView();
    ASSERT_EQ(frame.Boxes().size(), 1u);
    EXPECT_NE(frame.Boxes()[0].text.find("The current configuration of Csl1 exceeds"), std::string::npos);
    SelectConsole(1);
    SelectConsole(0);
    // One box came from opening on console 0 and one from returning to it; showing console 1 in
    // between adds none.
    EXPECT_EQ(frame.Boxes().size(), 2u);
}

TEST_F(ConsPeriTest, TheShelfIsToldTheDescriptionOfAVikSlot)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    dbase.m_CslsAr[0].m_PeripheralAr[2] = Vik(true, true, 4, 1, {5, 1, 5, 5});
    UseDbase(dbase);
    UseFakeResources();
    OpenView();
    QWidget* owner = view->Shelf().parentWidget();
    // The slot query answers 1 for a peripheral slot. Both 4, past the last slot, and 0 are turned
    // down with 0.
    EXPECT_EQ(SendWindowMessage(owner, WM_USER_GET_SLOT_INFO, 4, 0), 0);
    EXPECT_EQ(SendWindowMessage(owner, WM_USER_GET_SLOT_INFO, 0, 0), 0);
    // The shelf builds its tip when the mouse comes over a VIK row.
    QTest::mouseMove(view->Shelf().viewport(), view->Shelf().CellRect(0, 0).center());
    QTest::mouseMove(view->Shelf().viewport(), view->Shelf().CellRect(2, 0).center());
    Pump();
    const ShelfSlotInfo info{1, 4, 1, 1, {5, 1, 5, 5}};
    // The expected text comes from the same BuildShelfTooltip that formats the tip, so this checks
    // the slot data given to the shelf and not the wording.
    const ShelfTooltip expected = BuildShelfTooltip(&info);
    EXPECT_EQ(view->Shelf().TooltipText().toStdString(), expected.text);
    EXPECT_EQ(SendWindowMessage(owner, WM_USER_GET_SLOT_INFO, 2, 0), 1);
}

// With no tree to ask, additions are refused as well as removals. The VIK dialog still opens and
// can be accepted, but its result is dropped: the slot, the row's text and the modified flag stay
// as they were.
TEST_F(ConsPeriTest, WithoutAResourceTreeEveryModuleAndVikChangeIsRefused)
{
    UseDbase(DbaseWithConsoles({{0, "Csl1"}}));
    OpenView();
    Toggle(view->IoBox(0, kIoBox));
    EXPECT_FALSE(view->IoBox(0, kIoBox).isChecked());
    Command(3, FViewConsPeri::ID_SLOT_VIK_GEN_II, [](DlgPrphrlVIKCircuits& dialog) { dialog.accept(); });
    EXPECT_EQ(ViewSlot(0, 1), DbPeripheral());
    EXPECT_TRUE(view->Shelf().TextMatrix(3, 0).isEmpty());
    EXPECT_FALSE(view->IsModified());
}

// The VIK circuits dialog ---------------------------------------------------------------------

TEST_F(ConsPeriTest, AGenIIDialogOnAnEmptySlotOffersItsListsAndAddsASingleVik)
{
    UseDbase(DbaseWithConsoles({{0, "Csl1"}}));
    UseFakeResources();
    OpenView();
    bool checked = false;
    Command(3, FViewConsPeri::ID_SLOT_VIK_GEN_II, [&checked](DlgPrphrlVIKCircuits& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("VIK Gen II Configuration"));
        EXPECT_EQ(Items(dialog.Combo(DlgPrphrlVIKCircuits::IDC_MODEL_1)),
                  (std::vector<QString>{"Analog", "Mobile", "Digital", "Vexa"}));
        EXPECT_EQ(Items(dialog.Combo(DlgPrphrlVIKCircuits::IDC_MODEL_2)),
                  (std::vector<QString>{"None", "Analog", "Mobile", "Digital", "Vexa"}));
        EXPECT_EQ(Items(dialog.Combo(DlgPrphrlVIKCircuits::IDC_CIRCUIT_1)), (std::vector<QString>{"1", "5"}));
        // Circuits 3 and 4 belong to the second half, so they stay disabled while the second model
        // is None.
        EXPECT_FALSE(dialog.Combo(DlgPrphrlVIKCircuits::IDC_CIRCUIT_3).isEnabled());
        EXPECT_FALSE(dialog.HasChanges()) << "an untouched new single VIK";
        checked = true;
        QTest::mouseClick(FindControl<QPushButton>(dialog, IDOK), Qt::LeftButton);
    });
    ASSERT_TRUE(checked);
    // Accepting adds the VIK even though HasChanges() is false, because the slot was empty. The
    // unused circuits are stored as 255, while the tree is given 0 for them, as the AddVik call
    // below shows.
    EXPECT_EQ(ViewSlot(0, 1), Vik(true, false, 0, 3, {5, 5, 255, 255}));
    EXPECT_EQ(Calls("AddVik"), 1);
    EXPECT_EQ(ViewResources().calls.front(), "ChannelsAllowCircuitKind 0 1 0 0 1 0");
    EXPECT_NE(std::find(ViewResources().calls.begin(), ViewResources().calls.end(), "AddVik 0 1 0 5 5 0 0"),
              ViewResources().calls.end());
    EXPECT_EQ(view->Shelf().RowData(3), DbPeripheral::kTypeVik);
}

TEST_F(ConsPeriTest, AGenIDialogOffersTheFirstHalfsModelForTheSecond)
{
    UseDbase(DbaseWithConsoles({{0, "Csl1"}}));
    UseFakeResources();
    OpenView();
    Command(2, FViewConsPeri::ID_SLOT_VIK_GEN_I, [](DlgPrphrlVIKCircuits& dialog) {
        EXPECT_TRUE(dialog.IsGenI());
        EXPECT_EQ(Items(dialog.Combo(DlgPrphrlVIKCircuits::IDC_MODEL_1)), (std::vector<QString>{"Analog", "Digital"}));
        EXPECT_EQ(Items(dialog.Combo(DlgPrphrlVIKCircuits::IDC_MODEL_2)), (std::vector<QString>{"None", "Analog"}));
        Choose(dialog.Combo(DlgPrphrlVIKCircuits::IDC_MODEL_1), DbPeripheral::kModelDigital);
        EXPECT_EQ(Items(dialog.Combo(DlgPrphrlVIKCircuits::IDC_MODEL_2)), (std::vector<QString>{"None", "Digital"}));
        Choose(dialog.Combo(DlgPrphrlVIKCircuits::IDC_MODEL_2), DbPeripheral::kModelDigital);
        EXPECT_TRUE(dialog.Combo(DlgPrphrlVIKCircuits::IDC_CIRCUIT_3).isEnabled());
        Choose(dialog.Combo(DlgPrphrlVIKCircuits::IDC_CIRCUIT_4), 1);
        EXPECT_TRUE(dialog.HasChanges());
        dialog.accept();
    });
    // Just circuit 4 was changed, so the stored circuits are 5, 5, 5, 1. The tree gets them in the
    // same order after console 0, slot 2 and 1 for dual.
    EXPECT_EQ(ViewSlot(0, 2), Vik(false, true, 1, 1, {5, 5, 5, 1}));
    EXPECT_EQ(view->Shelf().TextMatrix(2, 0), QStringLiteral("D  U  A  L   V  I  K"));
    EXPECT_NE(std::find(ViewResources().calls.begin(), ViewResources().calls.end(), "AddVik 0 2 1 5 5 5 1"),
              ViewResources().calls.end());
}

// The dialog asks the tree as soon as a choice is made, not on OK. After a refusal it restores the
// former item, so the second half stays enabled and the dialog counts as unchanged.
TEST_F(ConsPeriTest, ARefusedSingleVikPutsTheSecondModelBackAndARefusedCircuitItsKind)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    dbase.m_CslsAr[0].m_PeripheralAr[1] = Vik(true, true, 0, 2, {5, 5, 1, 5});
    UseDbase(dbase);
    model.answers["CanMakeVikSingle"] = false;
    model.answers["CanChangeVikCircuit"] = false;
    UseFakeResources();
    OpenView();
    Command(3, FViewConsPeri::ID_SLOT_VIK_GEN_II, [this](DlgPrphrlVIKCircuits& dialog) {
        ExCComboBox& second = dialog.Combo(DlgPrphrlVIKCircuits::IDC_MODEL_2);
        Choose(second, DbPeripheral::kModelNone);
        EXPECT_EQ(second.GetSelectedItem(true), DbPeripheral::kModelMobile);
        EXPECT_TRUE(dialog.Combo(DlgPrphrlVIKCircuits::IDC_CIRCUIT_3).isEnabled());
        ExCComboBox& third = dialog.Combo(DlgPrphrlVIKCircuits::IDC_CIRCUIT_3);
        Choose(third, 5);
        EXPECT_EQ(third.GetSelectedItem(true), 1);
        EXPECT_FALSE(dialog.HasChanges());
        // Asked of a fresh copy of the document's tree, which the view's copy does not record.
        EXPECT_EQ(std::count(ViewResources().calls.begin(), ViewResources().calls.end(), "CanMakeVikSingle 0 1 1"), 0);
        // Circuit 3 of slot 1 on console 0 was to go from kind 1 to kind 5. This question goes to
        // the view's own tree, so unlike the one above it shows up in the recorded calls.
        EXPECT_EQ(std::count(ViewResources().calls.begin(), ViewResources().calls.end(), "CanChangeVikCircuit 0 1 3 5 1"),
                  1);
        dialog.reject();
    });
    EXPECT_EQ(ViewSlot(0, 1), Vik(true, true, 0, 2, {5, 5, 1, 5}));
    EXPECT_FALSE(view->IsModified());
}

TEST_F(ConsPeriTest, F1InTheDialogAsksForTheGenerationsTopic)
{
    UseDbase(DbaseWithConsoles({{0, "Csl1"}}));
    UseFakeResources();
    OpenView();
    // Messages left from opening the view are removed, so that the Take() after the dialog returns
    // the help request.
    while (frame.Window().Take()) {
    }
    std::optional<int> whileOpen;
    Command(3, FViewConsPeri::ID_SLOT_VIK_GEN_II, [&whileOpen](DlgPrphrlVIKCircuits& dialog) {
        QTest::keyClick(&dialog, Qt::Key_F1);
        // The topic has to be read while the dialog is open; once it has closed, the same lookup
        // gives kNoHelpTopic, as the last line checks.
        whileOpen = GetHelpTopic(DlgPrphrlVIKCircuits::IDD, OpenHelpWindows(0));
        dialog.reject();
    });
    const auto help = frame.Window().Take();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->id, WM_USER_HELP);
    EXPECT_EQ(help->wparam, 6u);
    EXPECT_EQ(whileOpen, 6);
    EXPECT_EQ(GetHelpTopic(DlgPrphrlVIKCircuits::IDD, OpenHelpWindows(0)), kNoHelpTopic) << "closed";
}

// An untouched dialog closes without a question. With a change pending, a download closes the
// dialog through the same question, and Yes saves: the changed circuit 2 turns up in the slot
// although nothing pressed OK.
TEST_F(ConsPeriTest, CancelAsksOnlyAboutChangesAndADownloadSavesThemOnYes)
{
    UseDbase(DbaseWithConsoles({{0, "Csl1"}}));
    UseFakeResources();
    OpenView();
    Command(3, FViewConsPeri::ID_SLOT_VIK_GEN_I, [](DlgPrphrlVIKCircuits& dialog) { dialog.reject(); });
    EXPECT_TRUE(frame.Boxes().empty()) << "untouched";
    EXPECT_EQ(ViewSlot(0, 1), DbPeripheral());

    frame.AnswerBoxes({IDYES});
    Command(3, FViewConsPeri::ID_SLOT_VIK_GEN_I, [](DlgPrphrlVIKCircuits& dialog) {
        Choose(dialog.Combo(DlgPrphrlVIKCircuits::IDC_CIRCUIT_2), 1);
        EXPECT_TRUE(CloseZormDialogForDownload(ZormDialog::VikCircuits));
    });
    ASSERT_EQ(frame.Boxes().size(), 1u);
    EXPECT_NE(frame.Boxes()[0].text.find("VIK Gen I Configuration"), std::string::npos);
    EXPECT_EQ(ViewSlot(0, 1), Vik(false, false, 0, 3, {5, 1, 255, 255}));
}

TEST_F(ConsPeriTest, AnExistingVikChangesShapeAndCircuitsInTheTree)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    dbase.m_CslsAr[0].m_PeripheralAr[1] = Vik(true, false, 0, 3, {5, 5, 255, 255});
    dbase.m_CslsAr[0].m_PeripheralAr[2] = Vik(true, true, 0, 1, {5, 5, 5, 5});
    UseDbase(dbase);
    // The tree is built by hand here because it must hold VIK nodes that agree with the records;
    // UseFakeResources adds just consoles, and changing a VIK needs one that is already in the
    // tree.
    model.AddFakeConsole(0);
    model.AddFakeVik(0, 1, {5, 5, 255, 255}, true);
    model.AddFakeVik(0, 2, {5, 5, 5, 5}, true).dual = true;
    doc.SetResourceInfo(model);
    OpenView();
    Command(3, FViewConsPeri::ID_SLOT_VIK_GEN_II, [](DlgPrphrlVIKCircuits& dialog) {
        Choose(dialog.Combo(DlgPrphrlVIKCircuits::IDC_CIRCUIT_1), 1);
        // Choosing a second model makes the VIK dual and opens circuits 3 and 4, both starting at
        // 5, so circuit 4 can be set only after this line.
        Choose(dialog.Combo(DlgPrphrlVIKCircuits::IDC_MODEL_2), DbPeripheral::kModelVexa);
        Choose(dialog.Combo(DlgPrphrlVIKCircuits::IDC_CIRCUIT_4), 1);
        dialog.accept();
    });
    EXPECT_EQ(ViewSlot(0, 1), Vik(true, true, 0, 4, {1, 5, 5, 1}));
    EXPECT_EQ(view->Shelf().TextMatrix(3, 0), QStringLiteral("D  U  A  L   V  I  K"));
    // Circuits 3 and 4 travel as 5 and 1 with the step to dual. Just circuit 1 is left to change
    // by itself, which is why exactly one ChangeVikCircuit is expected and not two.
    EXPECT_EQ(Calls("MakeVikDual 0 1 5 1"), 1);
    EXPECT_EQ(Calls("ChangeVikCircuit"), 1);
    EXPECT_EQ(Calls("ChangeVikCircuit 0 1 1 1"), 1);

    Command(2, FViewConsPeri::ID_SLOT_VIK_GEN_II, [](DlgPrphrlVIKCircuits& dialog) {
        Choose(dialog.Combo(DlgPrphrlVIKCircuits::IDC_MODEL_2), DbPeripheral::kModelNone);
        dialog.accept();
    });
    // Back to single, the second half loses its settings: the model becomes 3 and circuits 3 and 4
    // become 255, while circuits 1 and 2 stay.
    EXPECT_EQ(ViewSlot(0, 2), Vik(true, false, 0, 3, {5, 5, 255, 255}));
    EXPECT_EQ(Calls("MakeVikSingle 0 2"), 1);
    EXPECT_EQ(view->Shelf().TextMatrix(2, 0), QStringLiteral("V  I  K"));
    EXPECT_TRUE(view->IsModified());
}

// Databases of random bytes ------------------------------------------------------------------

TEST_F(ConsPeriTest, RandomPeripheralAndModuleEntriesOpenShowAndStoreCleanly)
{
    std::mt19937_64 random(test_util::FuzzSeed(0x9e41f));
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        Dbase dbase = DbaseWithConsoles({{0, "Csl1"}, {1, "Ops"}});
        for (std::uint32_t c = 0; c < 2; ++c) {
            DbConsole& console = dbase.m_CslsAr[c];
            for (std::uint32_t p = 0; p < DbConsole::kNumPeripherals; ++p) {
                DbPeripheral& peripheral = console.m_PeripheralAr[p];
                for (int* field : {&peripheral.m_nType, &peripheral.m_bGen2, &peripheral.m_nModel,
                                   &peripheral.m_nDualModel, &peripheral.m_bDual, &peripheral.m_nCircuit1,
                                   &peripheral.m_nCircuit2, &peripheral.m_nCircuit3, &peripheral.m_nCircuit4})
                    *field = byte(random) % 3 == 0 ? 9 : byte(random) - 8;
            }
            for (std::uint32_t m = 0; m < DbConsole::kNumOprModules; ++m) {
                DbOprModule& module = console.m_OprModuleAr[m];
                module.m_bUsed = byte(random) % 3;
                // About half of the addresses are drawn from 0x30 to 0x3F, the range the check
                // boxes cover; the others can be any byte. Duplicates are possible.
                module.m_byAddress = static_cast<std::uint8_t>(byte(random) % 2 ? 0x30 + byte(random) % 16 : byte(random));
                module.m_byForm = static_cast<std::uint8_t>(byte(random) % 3);
            }
            console.m_bDualCOLines = byte(random) % 2;
        }
        UseDbase(dbase);
        UseFakeResources();
        OpenView();
        // Even rounds work on console 1 and odd ones on console 0, so both the console shown at
        // opening and a newly selected one get edited.
        SelectConsole(1 - round % 2);
        for (int step = 0; step < 6; ++step) {
            const int a = byte(random) % kIoAddresses;
            QCheckBox& box = view->IoBox(a, byte(random) % 2 ? kIoShelf : kIoBox);
            if (box.isEnabled())
                Toggle(box);
        }
        for (int slot = 1; slot <= 3; ++slot) {
            QWidget* owner = view->Shelf().parentWidget();
            // The query has to succeed for slots 1 to 3 whatever the random record holds, even if
            // its type is no VIK.
            EXPECT_EQ(SendWindowMessage(owner, WM_USER_GET_SLOT_INFO, static_cast<platform::WPARAM>(slot), 0), 1);
        }
        Command(1 + byte(random) % 3, FViewConsPeri::ID_SLOT_VIK_GEN_II,
                [](DlgPrphrlVIKCircuits& dialog) { dialog.accept(); });
        frame.AnswerBoxes({IDYES, IDYES});
        Press(IDOK);
        ASSERT_TRUE(Gone(child));
        const auto consoles = doc.GetConsoles(1);
        for (std::uint32_t c = 0; c < 2; ++c) {
            int used = 0;
            for (std::uint32_t m = 0; m < DbConsole::kNumOprModules; ++m)
                used += (*consoles)[c].m_OprModuleAr[m].m_bUsed != 0;
            EXPECT_LE(used, 8);
        }
        // The fixture's model lives as long as the test. Without a fresh one, the next
        // UseFakeResources would add consoles 0 and 1 on top of the nodes already there.
        model = FakeResourceModel();
    }
}

TEST_F(ConsPeriTest, Pictures)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}, {1, "Ops"}});
    DbConsole& console = dbase.m_CslsAr[0];
    console.m_PeripheralAr[1] = Vik(true, false, 0, 3, {5, 5, 255, 255});
    console.m_PeripheralAr[2] = Vik(true, true, 2, 4, {5, 1, 5, 5});
    console.m_bDualCOLines = true;
    PlaceModule(console, 0, 0x34, DbOprModule::kFormBox);
    PlaceModule(console, 1, 0x35, DbOprModule::kFormBox);
    UseDbase(dbase);
    UseFakeResources();
    OpenView();
    EXPECT_FALSE(SaveScreenshot(*child, "fview_cons_peri").empty());
    Command(3, FViewConsPeri::ID_SLOT_VIK_GEN_II, [](DlgPrphrlVIKCircuits& dialog) {
        dialog.show();
        // A second model is chosen so that the picture shows circuits 3 and 4 enabled. The dialog
        // is then ended as rejected, because the change serves the picture alone.
        Choose(dialog.Combo(DlgPrphrlVIKCircuits::IDC_MODEL_2), DbPeripheral::kModelDigital);
        EXPECT_FALSE(SaveScreenshot(dialog, "dlg_prphrl_vik_circuits").empty());
        dialog.done(QDialog::Rejected);
    });
}

}  // namespace

}  // namespace fview_cons_peri_test
