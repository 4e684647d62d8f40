/*
 * Drives a main frame and its document against a peer standing in for the central processor, and
 * builds the report frames and grid readings that status tests compare. Waiting goes through Pump,
 * which runs the event loop until a condition holds or the time limit ends. Settle uses it to wait
 * for the peer to receive a marker frame. Global transfer state and settings are shared between
 * tests, so they are reset before the document is made.
 */
#include "status_link_fixture.h"

#include "testing/eventually.h"
#include "zorm/diagnostics/zorm_diagnostics.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/zorm_settings_parser.h"

#include <QApplication>
#include <QLabel>

#include <algorithm>
#include <iterator>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The statistics request, which only the statistics timer sends.
constexpr std::uint8_t kMarkerType = 65;

}  // namespace

void StatusLinkTest::SetUp()
{
    ResetTransferGlobals();
    g_bZurReady = 0;
    // Overwrites all settings, so it has to come before the alarm type is set.
    sZORMSettings = ZORMSettings{};
    // The consoles' alarms stay silent.
    sZORMSettings.alarmType = 0;
    ASSERT_TRUE(peer.IsValid());
    ASSERT_TRUE(peer.MapCom1());
    doc = std::make_unique<CZORMWinDoc>();
    ASSERT_TRUE(doc->OnNewDocument());
    RegisterDiagnosticsViews();
    RegisterDiagnosticsCommands();
}

void StatusLinkTest::TearDown()
{
    CloseAllMessageBoxes();
    // An entry is null once its window has been destroyed elsewhere.
    for (const QPointer<CChildFrame>& window : frame.ViewFrames())
        if (window)
            delete window.data();
    // The condition holds at once; the call is made for one round of events and deferred deletions
    // while the document still exists.
    Pump([] { return true; });
    doc.reset();
    ResetTransferGlobals();
}

void StatusLinkTest::LoadSystem(const Dbase& dbase)
{
    doc->SetAppDbase(dbase);
    doc->m_nSysSchema = 9;
    doc->ReallocSysDbase();
    doc->SyncSysDbaseWithAppDbase();
    doc->ReinitialiseState(false);
}

void StatusLinkTest::ConnectLink()
{
    frame.ConnectLink();
    ASSERT_TRUE(Pump([&] { return frame.LinkPane()->text() == "   LINK UP"; }));
}

bool StatusLinkTest::Pump(const std::function<bool()>& condition)
{
    return test_util::Eventually([&] {
        // The 5 ms bound lets the condition be checked even while a zero-interval timer such as
        // BoxCloser's keeps events coming.
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        // Closed windows go at once, as they would back in the program's own loop.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return condition();
    });
}

bool StatusLinkTest::Settle()
{
    // A marker frame of a type these tests never send otherwise, tagged so that only this one
    // counts: the link keeps the program's frames in order, so all before it have arrived.
    static std::uint8_t tag = 0;
    // The tag runs on across tests and wraps after 255, so a marker repeats only after 256 calls.
    const std::uint8_t marker[] = {0xA5, ++tag};
    SendZurFrame(kMarkerType, sizeof marker, marker);
    const Bytes expected(std::begin(marker), std::end(marker));
    return Pump([&] {
        const std::vector<ZurPeer::Frame> markers = peer.Received({kMarkerType});
        return std::any_of(markers.begin(), markers.end(),
                           [&](const ZurPeer::Frame& frame) { return frame.payload == expected; });
    });
}

std::string RowText(const ExCMSFlexGrid& grid, int row)
{
    std::string text;
    // Empty cells keep their separators: "a", "" and "b" give "a//b".
    for (int column = 0; column < grid.Cols(); ++column)
        text += (column ? "/" : "") + grid.TextMatrix(row, column).toStdString();
    return text;
}

bool RowIs(const ExCMSFlexGrid& grid, int row, const QColor& color)
{
    for (int column = 0; column < grid.Cols(); ++column)
        if (grid.CellForeColorAt(row, column) != color)
            return false;
    return true;
}

std::vector<std::uint8_t> NetworkFrame(const std::vector<std::uint8_t>& statuses)
{
    // The length sits in one byte, so at most 255 statuses fit; two give {64, 0, 2, s0, s1}.
    std::vector<std::uint8_t> frame{64, 0, static_cast<std::uint8_t>(statuses.size())};
    frame.insert(frame.end(), statuses.begin(), statuses.end());
    return frame;
}

std::vector<std::uint8_t> CircuitFrame(int console, int board, const std::vector<std::pair<int, int>>& results)
{
    std::vector<std::uint8_t> frame{80, 0, 0, static_cast<std::uint8_t>(console), static_cast<std::uint8_t>(board),
                                    static_cast<std::uint8_t>(results.size())};
    // Circuit and status share a byte and must each fit in four bits: circuit 9 with status 1
    // gives 0x91. The time follows seconds first.
    for (const auto& [circuit, status] : results)
        frame.insert(frame.end(), {static_cast<std::uint8_t>(circuit << 4 | status), 56, 34, 12});
    // Filled in last, when the size is known: two results make 3 + 2 * 4 = 11 payload bytes.
    frame[2] = static_cast<std::uint8_t>(frame.size() - kZurFrameHeaderLength);
    return frame;
}

BoxCloser::BoxCloser()
{
    // The timer also fires inside a modal box's own event loop, so a blocking box gets closed; the
    // text is copied before that.
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        MessageBoxDlg* box = GetTopMessageBox();
        if (!box || !box->isVisible())
            return;
        boxes.push_back(box->Message().toStdString());
        CloseAllMessageBoxes();
    });
    m_timer.start(0);
}
