// The connection tools linked to the central processor played over a pseudo-terminal: the list
// orders and the refused timeslots, the list as it arrives, the wait for it, and the orders of
// the modification dialog.
#include "status_link_fixture.h"

#include "support/widgets/controlid.h"
#include "testing/widgets/screenshot.h"
#include "zorm/diagnostics/dlg_display_conn.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/core/diagnostics_services.h"
#include "zorm/shell/help_info_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

namespace connection_tools_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The 32 bits the link hands the dialog for a 5-byte entry of message 92: destination bus and
// timeslot, source bus and timeslot, gain.
std::uint32_t EntryOf(const Bytes& entry)
{
    // The source goes into the high bits although it comes second in the entry: {7, 22, 13, 0x85,
    // 9} packs as D, 85, 7, 16, 09, which is 0xD8571609. A bus has four bits, so it must stay
    // below 16 or it would run into its neighbour. The casts come before the shifts because a byte
    // would otherwise be promoted to a signed int, too narrow for 13 << 28.
    return static_cast<std::uint32_t>(entry[2]) << 28 | static_cast<std::uint32_t>(entry[3]) << 20 |
           static_cast<std::uint32_t>(entry[0]) << 16 | static_cast<std::uint32_t>(entry[1]) << 8 | entry[4];
}

// Plays the operator of one dialog over a live link: Choose and GetList work the controls, Sent
// shows what reached the central processor, and Arrive feeds entries back through the diagnostics
// services. The dialog runs on the fixture's timers, so time passes for it when a test advances
// them.
class ConnectionTools : public StatusLinkTest {
protected:
    void SetUp() override
    {
        StatusLinkTest::SetUp();
        LoadSystem(DbaseOfConsoles({{1, "Csl2"}, {4, "Ops"}, {7, "Sup"}}));
        ConnectLink();
        dialog = std::make_unique<DlgDisplayConn>(diagnostics.timers);
        dialog->show();
    }
    void TearDown() override
    {
        // The dialog uses the fixture's timers, so it goes before the base class takes its own
        // setup down.
        dialog.reset();
        StatusLinkTest::TearDown();
    }
    template <class Control>
    Control& Get(int id) const
    {
        // The pointer is not checked, so the id has to belong to a control of the type asked for.
        return *FindControl<Control>(*dialog, id);
    }
    // The console is found by the number stored with its row, not by its place in the grid, and
    // the bus by its exact name. An unknown bus name would make findText return -1 and leave the
    // box without a choice.
    void Choose(int console, int direction, int type, const QString& bus, int timeslot)
    {
        ExCMSFlexGrid& consoles = Get<ExCMSFlexGrid>(DlgDisplayConn::IDC_CONSOLE_GRID);
        consoles.SelectRow(consoles.FindRowByData(console));
        Get<QComboBox>(DlgDisplayConn::IDC_DIRECTION).setCurrentIndex(direction);
        Get<QComboBox>(DlgDisplayConn::IDC_CONNECTION_TYPE).setCurrentIndex(type);
        QComboBox& buses = Get<QComboBox>(DlgDisplayConn::IDC_BUS);
        buses.setCurrentIndex(buses.findText(bus));
        Get<QSpinBox>(DlgDisplayConn::IDC_TIMESLOT).setValue(timeslot);
    }
    // A click does nothing on a disabled button, so calling this while a list is awaited sends no
    // second order.
    void GetList() { Get<QPushButton>(DlgDisplayConn::IDC_GET_LIST).click(); }
    // An entry arrives through the program's diagnostics services, as the link hands it on.
    void Arrive(std::uintptr_t kind, std::uint32_t entry = 0)
    {
        // In these tests kind 0 brings an entry and kind 2 ends the list. The message is posted,
        // so the dialog sees it only when the events are processed below.
        ASSERT_TRUE(Diagnostics().PostToLastActivePopup(WM_APP_CONNECTION, kind, static_cast<std::intptr_t>(entry)));
        QApplication::processEvents();
    }

    std::unique_ptr<DlgDisplayConn> dialog;
};

TEST_F(ConnectionTools, GetListSendsTheOrderOfAValidTimeslotAndRefusesTheOthers)
{
    // Both timeslots fall into gaps of the ranges for their bus: 20 lies between 13-15 and 21-23,
    // and 33 between 20-31 and 36-47.
    const std::vector<std::pair<QString, int>> refused = {{"EAST1", 20}, {"WEST2", 33}};
    BoxCloser boxes;
    for (const auto& [bus, timeslot] : refused) {
        Choose(4, 1, 0, bus, timeslot);
        GetList();
    }
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].rfind("Valid EAST1 / WEST1 timeslots are: \n      5-7, 9-11, 13-15, 21-23,", 0), 0u);
    EXPECT_EQ(boxes.boxes[1],
              "Valid EAST2, EAST3, EAST4, WEST2, WEST3, WEST4 timeslots are: \n"
              "      4-15, 20-31, 36-47, 52-63,\n      68-79, 84-95, 100-111, 116-127.");
    // Gives the link time to deliver before looking for orders; without this wait the empty result
    // would prove nothing.
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Sent(22).empty());
    EXPECT_FALSE(dialog->IsWaiting());

    Choose(4, 1, 0, "EAST3", 21);
    GetList();
    ASSERT_TRUE(Settle());
    // The order holds console 4, the code 0x52, direction 1, bus 9 for EAST3, timeslot 21 and
    // connection type 0.
    EXPECT_EQ(Sent(22), (std::vector<Bytes>{{4, 0x52, 1, 9, 21, 0}}));
    EXPECT_TRUE(dialog->IsWaiting());
    EXPECT_FALSE(Get<QPushButton>(DlgDisplayConn::IDC_GET_LIST).isEnabled());
    EXPECT_FALSE(Get<QPushButton>(DlgDisplayConn::IDC_DEBUG_CONNECTION).isEnabled());
}

TEST_F(ConnectionTools, TheListFillsAsItArrivesAndPaintsEveryTwentyTwoRows)
{
    EXPECT_FALSE(Get<QComboBox>(DlgDisplayConn::IDC_BUS).isEnabled());  // List All
    GetList();
    const ExCMSFlexGrid& list = dialog->ListGrid();
    EXPECT_FALSE(list.isEnabled());
    Arrive(0, EntryOf({7, 22, 13, 0x85, 9}));
    EXPECT_EQ(EntryOf({7, 22, 13, 0x85, 9}), 0xD8571609u);
    // The row reads source, destination and gain. The gain falls by 3 dB a step from 0 dB at 4, so
    // 9 gives -15 dB. The PCM source is shown with a dash for its timeslot.
    EXPECT_EQ(RowText(list, 1), "PCM/ - /WEST1/22/-15 dB");
    EXPECT_TRUE(list.isEnabled());
    EXPECT_TRUE(Get<QPushButton>(DlgDisplayConn::IDC_CLEAR_LIST).isEnabled());
    std::vector<bool> painting;
    // Entry n leaves its state at painting[n - 2], so the indexes 19, 20 and 21 checked below are
    // the rows 21, 22 and 23.
    for (int entry = 2; entry <= 23; ++entry) {
        Arrive(0, EntryOf({1, 0, 2, static_cast<std::uint8_t>(entry), 4}));
        painting.push_back(list.Redraw());
    }
    // Painting comes back with the 22nd row and goes with the 23rd, until the list ends.
    EXPECT_FALSE(painting[19]);
    EXPECT_TRUE(painting[20]);
    EXPECT_FALSE(painting[21]);
    EXPECT_EQ(list.Rows(), 24);
    // The end of the list turns painting on again even though 23 rows do not fill a second block
    // of 22.
    Arrive(2);
    EXPECT_TRUE(list.Redraw());
    EXPECT_FALSE(SaveScreenshot(*dialog, "dlg_display_conn").empty());
    EXPECT_FALSE(dialog->IsWaiting());
    EXPECT_TRUE(Get<QPushButton>(DlgDisplayConn::IDC_GET_LIST).isEnabled());
    // Nothing is taken while no list is asked for.
    Arrive(0, EntryOf({1, 0, 2, 0, 4}));
    EXPECT_EQ(list.Rows(), 24);
    Get<QPushButton>(DlgDisplayConn::IDC_CLEAR_LIST).click();
    EXPECT_EQ(list.Rows(), 1);
    EXPECT_FALSE(list.isEnabled());
}

TEST_F(ConnectionTools, AfterTenSecondsWithoutTheEndLaterEntriesAreIgnored)
{
    GetList();
    Arrive(0, EntryOf({1, 0, 2, 0, 4}));
    // One millisecond short of ten seconds the dialog still waits; the next one ends the wait. The
    // entry that came in before stays, so the grid keeps its heading and one row.
    diagnostics.timers.Advance(9999);
    EXPECT_TRUE(dialog->IsWaiting());
    diagnostics.timers.Advance(1);
    EXPECT_FALSE(dialog->IsWaiting());
    EXPECT_TRUE(Get<QPushButton>(DlgDisplayConn::IDC_DEBUG_CONNECTION).isEnabled());
    Arrive(0, EntryOf({1, 0, 2, 1, 4}));
    EXPECT_EQ(dialog->ListGrid().Rows(), 2);
}

// What the modification dialog shows as it opens, with the gain as an index into its box. The
// defaulted comparison lets whole lists of starts be checked at once.
struct ModifyStart {
    std::string sourceBus;
    int sourceTimeslot;
    std::string destinationBus;
    int destinationTimeslot;
    int gain;
    bool operator==(const ModifyStart&) const = default;
};

TEST_F(ConnectionTools, DebugConnectionStartsFromTheSelectedEntryWhereTheTypeCanMakeIt)
{
    std::vector<ModifyStart> starts;
    // Stands in for running the dialog, so the test reads the starting values without anyone
    // having to close it.
    dialog->runModify = [&](QDialog& modify) {
        const auto bus = [&](int id) { return FindControl<QComboBox>(modify, id)->currentText().toStdString(); };
        const auto slot = [&](int id) { return FindControl<QSpinBox>(modify, id)->value(); };
        starts.push_back({bus(DlgModifyConn::IDC_SOURCE_BUS), slot(DlgModifyConn::IDC_SOURCE_TIMESLOT),
                          bus(DlgModifyConn::IDC_DESTINATION_BUS), slot(DlgModifyConn::IDC_DESTINATION_TIMESLOT),
                          FindControl<QComboBox>(modify, DlgModifyConn::IDC_GAIN)->currentIndex()});
    };
    Get<QComboBox>(DlgDisplayConn::IDC_CONNECTION_TYPE).setCurrentIndex(1);
    Get<QPushButton>(DlgDisplayConn::IDC_DEBUG_CONNECTION).click();
    GetList();
    Arrive(0, EntryOf({1, 5, 2, 3, 2}));   // DSP2 3 to DSP1 5 at +6 dB
    Arrive(0, EntryOf({1, 5, 5, 3, 2}));   // from EAST1
    // The list has to end first, since the debug button is disabled while entries are awaited.
    Arrive(2);
    ExCMSFlexGrid& list = dialog->ListGrid();
    list.SelectRow(1);
    Get<QPushButton>(DlgDisplayConn::IDC_DEBUG_CONNECTION).click();
    list.SelectRow(2);
    Get<QPushButton>(DlgDisplayConn::IDC_DEBUG_CONNECTION).click();
    // The first click has no entry to start from and gets the defaults, with gain 4 for 0 dB. Row
    // 1 carries its own values over; row 2 comes from EAST1, which connection type 1 cannot make,
    // and falls back to the defaults.
    EXPECT_EQ(starts, (std::vector<ModifyStart>{{"DSP1", 0, "DSP1", 0, 4}, {"DSP2", 3, "DSP1", 5, 2},
                                                {"DSP1", 0, "DSP1", 0, 4}}));
}

TEST_F(ConnectionTools, ModifySendsTheConnectOrDisconnectOrderOfValidTimeslots)
{
    // The arguments are console, connection type, source bus and timeslot, destination bus and
    // timeslot, and gain.
    DlgModifyConn modify(4, 0, 13, 0, 5, 9, 4);
    modify.show();
    EXPECT_EQ(modify.windowTitle(), "Modify Connection");
    QComboBox& gain = *FindControl<QComboBox>(modify, DlgModifyConn::IDC_GAIN);
    EXPECT_EQ(gain.itemText(4), "0 db");
    EXPECT_EQ(gain.itemText(8), "-12 db");
    EXPECT_FALSE(SaveScreenshot(modify, "dlg_modify_conn").empty());
    // EAST1 timeslot 8 at the destination is refused.
    FindControl<QSpinBox>(modify, DlgModifyConn::IDC_DESTINATION_TIMESLOT)->setValue(8);
    {
        BoxCloser boxes;
        modify.accept();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].rfind("Valid EAST1 / WEST1", 0), 0u);
    }
    // The refusal sends nothing and leaves the dialog unaccepted, so the same dialog can be
    // corrected and accepted below.
    EXPECT_EQ(modify.result(), QDialog::Rejected);
    FindControl<QSpinBox>(modify, DlgModifyConn::IDC_DESTINATION_TIMESLOT)->setValue(9);
    gain.setCurrentIndex(2);
    modify.accept();
    EXPECT_EQ(modify.result(), QDialog::Accepted);

    DlgModifyConn disconnect(4, 1, 2, 7, 1, 3, 4);
    FindControl<QComboBox>(disconnect, DlgModifyConn::IDC_OPERATION)->setCurrentIndex(1);
    EXPECT_FALSE(FindControl<QComboBox>(disconnect, DlgModifyConn::IDC_GAIN)->isEnabled());
    disconnect.accept();
    ASSERT_TRUE(Settle());
    // The connect order carries the changed gain 2 before the type 0. The disconnect order has no
    // gain, so its last byte is the type 1.
    EXPECT_EQ(Sent(22), (std::vector<Bytes>{{4, 0x50, 13, 0, 5, 9, 2, 0}, {4, 0x51, 2, 7, 1, 3, 1}}));
}

TEST_F(ConnectionTools, HelpOpensOnceAndGoesWhenItIsDone)
{
    dialog->ShowHelp();
    HelpInfoDlg* help = dialog->Help();
    ASSERT_NE(help, nullptr);
    dialog->ShowHelp();
    EXPECT_EQ(dialog->Help(), help);
    help->reject();
    // The help window goes only as events are handled, so the test pumps until the dialog has let
    // go of it; the pointer taken above must not be used after that.
    Pump([&] { return dialog->Help() == nullptr; });
    EXPECT_EQ(dialog->Help(), nullptr);
}

}  // namespace

}  // namespace connection_tools_test
