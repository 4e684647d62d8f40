// The hardware and network status views on the program's main frame, linked to the central
// processor played over a pseudo-terminal: what they ask, what they paint from the status holders
// and when they close.
#include "status_link_fixture.h"

#include "support/widgets/controlid.h"
#include "testing/widgets/screenshot.h"
#include "zorm/diagnostics/fview_hardware_status.h"
#include "zorm/diagnostics/fview_network_status.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid_shelf.h"
#include "zorm/shell/core/status_monitors.h"

#include <QApplication>
#include <QLineEdit>

#include <algorithm>

namespace status_views_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The status bytes played here give the state in the high digit (3 network, 2 standalone, 1
// bootstrap, 0 down) and the links in the low three bits. So 0x11 is expected as bootstrap with
// one link OK, and 0x27 as standalone with three.
constexpr std::uint8_t kUp = 0x37;       // on the network, every link up
constexpr std::uint8_t kDown = 0x00;     // failed

// Consoles 1 "Csl2" (no CO line module), 4 "Ops" (CO line module, a single VIK in slot 1 and a
// dual one in slot 2, no audio box) and 7 "Sup".
Dbase ThreeConsoles()
{
    // The index is the console number, while the views list defined consoles from row 1 on.
    // Console 4 is therefore row 2 and console 7 row 3 in the checks below.
    Dbase dbase = DbaseOfConsoles({{1, "Csl2"}, {4, "Ops"}, {7, "Sup"}});
    DbConsole& ops = dbase.m_CslsAr[4];
    ops.m_bDualCOLines = true;
    ops.m_YEM.m_bWithoutYEM = true;
    for (const std::uint32_t slot : {1u, 2u}) {
        ops.m_PeripheralAr[slot].m_nType = DbPeripheral::kTypeVik;
        // The dual flag decides how many ports the hardware view lists: twelve for slot 2, six for
        // slot 1.
        ops.m_PeripheralAr[slot].m_bDual = slot == 2 ? 1 : 0;
    }
    return dbase;
}

// Opens the views in the real main frame and compares what their grids show. Reports are handed
// straight to the document's status holders, so tests that look at painting alone need no
// connected link.
class StatusViews : public StatusLinkTest {
protected:
    // View must be the class that className opens, because the result of the cast is dereferenced
    // at once.
    template <class View>
    View& Open(const char* className)
    {
        CChildFrame* window = frame.OpenView(className);
        EXPECT_NE(window, nullptr);
        Pump([] { return true; });
        return *dynamic_cast<View*>(window->View());
    }
    // The parameter hides the main frame member of the same name. The bytes skip the link and go
    // to the holder that the flag picks; the queued events then run, so the view has caught up
    // before the caller checks it.
    void Report(const Bytes& frame, bool network)
    {
        if (network)
            doc->GetNetworkStatus()->OnStatus(frame.data(), static_cast<int>(frame.size()));
        else
            doc->GetHardwareStatus()->OnCircuitStatus(frame.data(), static_cast<int>(frame.size()), false);
        QApplication::processEvents();
    }
    // Setting the row in code is followed by a direct call of the selection handler, so the test
    // does not depend on the grid announcing the change. The row is a grid row, not a console
    // number.
    static void ChooseConsole(FViewHardwareStatus& view, int row)
    {
        view.ConsoleGrid().SetRow(row);
        view.OnConsoleSelChange();
    }
    // Both ends are included: 1 to 3 gives three rows.
    std::vector<std::string> Rows(const ExCMSFlexGrid& grid, int first, int last) const
    {
        std::vector<std::string> rows;
        for (int row = first; row <= last; ++row)
            rows.push_back(RowText(grid, row));
        return rows;
    }
};

// Frame 64 asks for the network state, frame 80 for the circuits of a {console, slot} pair, and
// frame 81 ends the reports. Slot 5 is the central processor and slot 0 the audio box.
TEST_F(StatusViews, TheHardwareViewAsksForWhatTheUserPicksAndSaysGoodbyeWhenItCloses)
{
    LoadSystem(ThreeConsoles());
    ConnectLink();
    auto& view = Open<FViewHardwareStatus>(kHardwareStatusView);
    ASSERT_TRUE(Settle());
    // The network request first, then the central processor of the first console.
    const std::vector<ZurPeer::Frame> asked = peer.Received({64, 80});
    const auto first80 = std::find_if(asked.begin(), asked.end(), [](const ZurPeer::Frame& f) { return f.type == 80; });
    ASSERT_NE(first80, asked.end());
    EXPECT_EQ(*first80, (ZurPeer::Frame{80, {1, 5}}));
    // The search stops at the first frame 80 and returns that position when it finds nothing, so
    // this fails unless a frame 64 came earlier.
    EXPECT_NE(std::find(asked.begin(), first80, ZurPeer::Frame{64, {}}), first80);
    EXPECT_EQ(view.ParentFrame()->windowTitle(), "Tools - Diagnostics - Hardware Status");
    EXPECT_EQ(RowText(view.ConsoleGrid(), 2).substr(0, 4), "Ops/");

    ChooseConsole(view, 2);
    // Shelf rows run against the slot numbers: row 3 holds slot 1 and row 2 holds slot 2.
    // SelectSlot takes the shelf row too, which is why SelectSlot(3) further down picks the module
    // of slot 1.
    EXPECT_EQ(view.Shelf().TextMatrix(3, 0), "V  I  K");
    EXPECT_EQ(view.Shelf().TextMatrix(2, 0), "D  U  A  L   V  I  K");
    EXPECT_EQ(view.Shelf().TextMatrix(1, 0), "");
    view.Shelf().SelectSlot(2, true);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Sent(80).back(), (Bytes{4, 2}));
    const ExCMSFlexGrid& tests = view.DiagnosticsGrid();
    // A dual module fills rows 1 to 12 and leaves row 13 blank. Ports 9 and 10 are both checked
    // because the number is padded to two digits.
    EXPECT_EQ(tests.TextMatrix(1, 0), "VIK PORT #01");
    EXPECT_EQ(tests.TextMatrix(9, 0), "VIK PORT #09");
    EXPECT_EQ(tests.TextMatrix(10, 0), "VIK PORT #10");
    EXPECT_EQ(tests.TextMatrix(12, 0), "VIK PORT #12");
    EXPECT_EQ(tests.TextMatrix(13, 0), "");
    // The argument orders differ: the view takes slot then console, the frame console then slot.
    // Both calls mean slot 2 of console 4.
    EXPECT_TRUE(view.IsShowing(2, 4));
    EXPECT_TRUE(frame.IsHardwareViewShowing(4, 2));
    EXPECT_FALSE(frame.IsHardwareViewShowing(1, 2));
    EXPECT_FALSE(frame.IsHardwareViewShowing(4, 5));
    // The single module of slot 1 shows six ports.
    view.Shelf().SelectSlot(3, true);
    EXPECT_EQ(tests.TextMatrix(6, 0), "VIK PORT #06");
    EXPECT_EQ(tests.TextMatrix(7, 0), "");
    // The audio box takes the highlight from the processor shelf.
    view.YemShelf().SelectSlot(0, true);
    EXPECT_EQ(view.Shelf().GetSelectedSlot(), -1);
    EXPECT_TRUE(frame.IsHardwareViewShowing(4, 0));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Sent(80).back(), (Bytes{4, 0}));

    view.ParentFrame()->close();
    // Closing takes effect through the event loop, so the test waits until the frame has dropped
    // the view and then lets the link settle before it looks for the goodbye.
    Pump([&] { return !frame.IsViewOpen(kHardwareStatusView); });
    ASSERT_TRUE(Settle());
    // Exactly one goodbye goes out, and its payload is {0, 5}, not the console and slot shown
    // last.
    EXPECT_EQ(Sent(81), (std::vector<Bytes>{{0, 5}}));
    EXPECT_FALSE(frame.IsHardwareViewShowing(4, 0));
}

// The row's text combines two sources: the console's network state, and the overall circuit result
// once the console is on the network.
TEST_F(StatusViews, AConsoleRowFollowsTheNetworkStateAndTheOverallResult)
{
    LoadSystem(ThreeConsoles());
    auto& view = Open<FViewHardwareStatus>(kHardwareStatusView);
    const ExCMSFlexGrid& consoles = view.ConsoleGrid();
    // Before a report arrives the row already reads Passed.
    EXPECT_EQ(RowText(consoles, 2), "Ops/Passed");

    // Console 4 standalone; a failed circuit, then on the network again: failed until its
    // circuits pass.
    Report(NetworkFrame({kUp, kUp, kUp, kUp, 0x20}), true);
    EXPECT_EQ(RowText(consoles, 2), "Ops/Standalone");
    EXPECT_TRUE(RowIs(consoles, 2, kBlue));
    // Circuit 8 of slot 5 on console 4 gets result 1, a failure, while the console is still
    // standalone.
    Report(CircuitFrame(4, 5, {{8, 1}}), false);
    Report(NetworkFrame({kUp, kUp, kUp, kUp, kUp}), true);
    // The holder's flag is 0 here although the row reads Failed, so a flag of 0 does not mean that
    // the circuits passed.
    EXPECT_EQ(doc->GetHardwareStatus()->ConsoleFlag(4), 0);
    EXPECT_EQ(RowText(consoles, 2), "Ops/Failed");
    EXPECT_TRUE(RowIs(consoles, 2, kRed));
    Report(CircuitFrame(4, 5, {{8, 0}}), false);
    Report(NetworkFrame({kUp, kUp, kUp, kUp, kUp}), true);
    EXPECT_EQ(RowText(consoles, 2), "Ops/Passed");
    EXPECT_TRUE(RowIs(consoles, 2, kBlack));
    // Down and bootstrap are red; the third defined console has the third row.
    Report(NetworkFrame({kUp, 0x00, kUp, kUp, kUp, kUp, kUp, 0x10}), true);
    // The byte's position is the console number: index 1 (0x00) is Csl2 and index 7 (0x10) is Sup,
    // which is in row 3.
    EXPECT_EQ(RowText(consoles, 1), "Csl2/Network Down");
    EXPECT_TRUE(RowIs(consoles, 1, kRed));
    EXPECT_EQ(RowText(consoles, 3), "Sup/Bootstrap");
    EXPECT_TRUE(RowIs(consoles, 3, kRed));
}

// A test's row is its circuit number plus one. The results used are 0 passed, 1 failed, 3 analog
// failed and 6 not tested, so {9, 3} shows as Analog Failed in row 10.
TEST_F(StatusViews, TheCentralProcessorTestsShowTheirResultsOrNotApplicable)
{
    LoadSystem(ThreeConsoles());
    auto& view = Open<FViewHardwareStatus>(kHardwareStatusView);
    const ExCMSFlexGrid& tests = view.DiagnosticsGrid();
    // Csl2 has no CO line module, no call director and no monitor speaker on its central
    // processor.
    Report(CircuitFrame(1, 5, {{3, 0}, {8, 1}, {9, 3}, {10, 6}}), false);
    EXPECT_EQ(Rows(tests, 1, 3), (std::vector<std::string>{"CO Line 0/N/A/N/A", "CO Line 1/N/A/N/A",
                                                            "Call Director/N/A/N/A"}));
    EXPECT_TRUE(RowIs(tests, 1, kBlack));
    // The two blanks after the time belong to the cell's text and must stay in the comparison.
    EXPECT_EQ(RowText(tests, 4), "Sel Radio/MIC Audio/Passed/12:34:56  ");
    EXPECT_EQ(Rows(tests, 7, 8), (std::vector<std::string>{"Monitor Speaker 1/N/A/N/A", "Monitor Speaker 2/N/A/N/A"}));
    EXPECT_EQ(RowText(tests, 9), "Digital Switch/Failed/12:34:56  ");
    EXPECT_TRUE(RowIs(tests, 9, kRed));
    EXPECT_EQ(RowText(tests, 10), "DSP/Analog Failed/12:34:56  ");
    EXPECT_TRUE(RowIs(tests, 10, kRed));
    EXPECT_EQ(RowText(tests, 11), "Fan Detect/Not Tested/12:34:56  ");
    // Not Tested stays black; the two kinds of failure above are red.
    EXPECT_TRUE(RowIs(tests, 11, kBlack));
    // The processor has eleven tests, so row 12 is three empty cells joined by slashes.
    EXPECT_EQ(RowText(tests, 12), "//");
}

TEST_F(StatusViews, AConsoleWithoutAudioBoxOffTheNetworkShowsItsMissingTestsAsNotApplicable)
{
    LoadSystem(ThreeConsoles());
    auto& view = Open<FViewHardwareStatus>(kHardwareStatusView);
    // No circuit result is sent in this test: the down state alone makes the tests that exist read
    // Failed.
    Report(NetworkFrame({kUp, kUp, kUp, kUp, kDown}), true);
    ChooseConsole(view, 2);
    const ExCMSFlexGrid& tests = view.DiagnosticsGrid();
    for (int test = 0; test < 11; ++test) {
        // Tests 2 to 7 are missing on Ops. Tests 0 and 1 are its CO lines, which it has, so they
        // fail like the rest.
        const bool absent = test >= 2 && test <= 7;
        SCOPED_TRACE(test);
        EXPECT_EQ(tests.TextMatrix(test + 1, 1), absent ? "N/A" : "Failed");
        EXPECT_TRUE(RowIs(tests, test + 1, absent ? kBlack : kRed));
    }
    EXPECT_EQ(FindControl<QLineEdit>(view, FViewHardwareStatus::IDC_MASTER)->text(), "N/A");
    view.YemShelf().SelectSlot(0, true);
    // The audio box list uses the 14 rows below the header. Ops is marked as having no box, so N/A
    // in black wins over the red of a console that is down.
    for (int port = 1; port <= 14; ++port) {
        EXPECT_EQ(tests.TextMatrix(port, 1), "N/A");
        EXPECT_TRUE(RowIs(tests, port, kBlack));
    }
    EXPECT_EQ(tests.TextMatrix(14, 0), "Call Director (ZUR)");
    EXPECT_EQ(FindControl<QLineEdit>(view, FViewHardwareStatus::IDC_SERIAL)->text(), "N/A");
}

TEST_F(StatusViews, WithoutASystemDatabaseTheViewsShowEmptyRowsAndSayWhy)
{
    ConnectLink();
    // Must exist before the first view opens, as opening without a database brings up a message
    // box. One is expected from each view.
    BoxCloser boxes;
    auto& hardware = Open<FViewHardwareStatus>(kHardwareStatusView);
    // A header row plus 36 consoles; the test grid below has a header plus 14 rows. The sizes hold
    // without a database too.
    EXPECT_EQ(hardware.ConsoleGrid().Rows(), 37);
    EXPECT_EQ(hardware.DiagnosticsGrid().Rows(), 15);
    auto& network = Open<FViewNetworkStatus>(kNetworkStatusView);
    EXPECT_EQ(network.Grid().Rows(), 37);
    EXPECT_EQ(boxes.boxes, (std::vector<std::string>{"Invalid Configuration Database!",
                                                     "Invalid Configuration Database!"}));
    frame.CloseStatusViews(true);
    Pump([&] { return !frame.IsViewOpen(kHardwareStatusView) && !frame.IsViewOpen(kNetworkStatusView); });
    ASSERT_TRUE(Settle());
    // With no console to ask about, no circuit request went out, and so no goodbye is due either.
    EXPECT_TRUE(Sent(80).empty());
    EXPECT_TRUE(Sent(81).empty());
}

TEST_F(StatusViews, TheNetworkViewPaintsEachConsolesStateAndLinks)
{
    LoadSystem(ThreeConsoles());
    auto& view = Open<FViewNetworkStatus>(kNetworkStatusView);
    EXPECT_EQ(view.ParentFrame()->windowTitle(), "Tools - Diagnostics - Network Status");
    const ExCMSFlexGrid& grid = view.Grid();
    // Before the first report the name stands alone and the four state and link cells are empty.
    EXPECT_EQ(RowText(grid, 2), "Ops////");
    // Console 4 in bootstrap with its west link up, console 7 standalone.
    Report(NetworkFrame({kUp, kUp, kUp, kUp, 0x11, kUp, kUp, 0x27}), true);
    EXPECT_EQ(RowText(grid, 1), "Csl2/Network/OK/OK/OK");
    EXPECT_TRUE(RowIs(grid, 1, kBlack));
    // 0x11 sets just the lowest link bit, which is the middle of the three link columns; the other
    // two read Failed.
    EXPECT_EQ(RowText(grid, 2), "Ops/Bootstrap/Failed/OK/Failed");
    EXPECT_TRUE(RowIs(grid, 2, kRed));
    EXPECT_EQ(RowText(grid, 3), "Sup/Standalone/OK/OK/OK");
    EXPECT_TRUE(RowIs(grid, 3, kBlue));
}

TEST_F(StatusViews, AReportThatChangesNothingKeepsTheScrollPosition)
{
    std::vector<std::pair<int, std::string>> consoles;
    // Fills the 36 console rows, so that the grid has something to scroll.
    for (int console = 0; console < 36; ++console)
        consoles.push_back({console, "Csl" + std::to_string(console)});
    LoadSystem(DbaseOfConsoles(consoles));
    frame.show();
    auto& view = Open<FViewNetworkStatus>(kNetworkStatusView);
    const Bytes report = NetworkFrame(Bytes(36, kUp));
    Report(report, true);
    view.Grid().SetTopRow(20);
    // The grid may not stop exactly at row 20, so the position it reached is read back. It must be
    // beyond row 1, or a jump to the top would go unnoticed.
    const int top = view.Grid().TopRow();
    ASSERT_GT(top, 1);
    Report(report, true);
    EXPECT_EQ(view.Grid().TopRow(), top);
    EXPECT_EQ(RowText(view.Grid(), 36), "Csl35/Network/OK/OK/OK");
}

// With one defined console the state and the first two links do not come from the report: 0x04
// would otherwise be a console that is down. Only the third link follows its bit, and the row is
// black, not the blue of a standalone console among others.
TEST_F(StatusViews, AConsoleAloneIsStandaloneWhateverTheHolderSays)
{
    LoadSystem(DbaseOfConsoles({{3, "Solo"}}));
    auto& view = Open<FViewNetworkStatus>(kNetworkStatusView);
    Report(NetworkFrame({kUp, kUp, kUp, 0x04}), true);
    EXPECT_EQ(RowText(view.Grid(), 1), "Solo/Standalone/OK/OK/OK");
    EXPECT_TRUE(RowIs(view.Grid(), 1, kBlack));
    Report(NetworkFrame({kUp, kUp, kUp, 0x00}), true);
    EXPECT_EQ(RowText(view.Grid(), 1), "Solo/Standalone/OK/OK/Failed");
}

TEST_F(StatusViews, PicturesOfBothViewsWithThreeConsoles)
{
    LoadSystem(ThreeConsoles());
    auto& network = Open<FViewNetworkStatus>(kNetworkStatusView);
    Report(NetworkFrame({kUp, kUp, kUp, kUp, 0x11, kUp, kUp, 0x27}), true);
    EXPECT_FALSE(SaveScreenshot(*network.ParentFrame(), "fview_network_status").empty());
    auto& hardware = Open<FViewHardwareStatus>(kHardwareStatusView);
    ChooseConsole(hardware, 2);
    hardware.Shelf().SelectSlot(2, true);
    // The report is for console 4, slot 2, the pair just selected, so its results appear in the
    // picture.
    Report(CircuitFrame(4, 2, {{0, 0}, {1, 1}, {2, 2}, {3, 6}}), false);
    EXPECT_FALSE(SaveScreenshot(*hardware.ParentFrame(), "fview_hardware_status").empty());
}

}  // namespace

}  // namespace status_views_test
