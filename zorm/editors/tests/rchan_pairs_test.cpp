// The radio cross-mute and cross-busy editors on a document under the recording main frame, and
// reached from the program's commands: the grids' channels and disabled cells, the frequency pair
// dialog from a cell, Clear All, the regions of live changes (pairs, the attenuation alone, the
// whole table), how long large updates wait for their answer, a failed answer followed by a second
// Send Update, random pair tables, an end of the program asked for while the pair dialog is open,
// and the views' pictures.
#include "consoles_fixture.h"

#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/channel/dlg_rchan_freq.h"
#include "zorm/editors/channel/fview_rchan_xbusies.h"
#include "zorm/editors/channel/fview_rchan_xmute.h"
#include "zorm/shell/controls/dual_grid_layout.h"
#include "zorm/shell/controls/exdual_grid_ctrl.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/generic_view_state.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/testing/manual_window_timers.h"
#include "zorm/shell/core/window_messages.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace rchan_pairs_test {

namespace {

DbChannel Channel(const char* name, int frequencies, int mode = DbChannel::kModeAnalog,
                  int signalling = DbChnInterface::kSignalingTone)
{
    DbChannel channel;
    channel.m_bIsDefined = true;
    channel.m_strName = std::string(name);
    channel.m_eMode = mode;
    channel.m_MainInterface.m_byNumOfFrequencies = static_cast<std::uint8_t>(frequencies);
    channel.m_MainInterface.m_eSignalingMethod = signalling;
    return channel;
}

// Channels "Fire" (0), "Police" (2) and "EMS" (5), two frequencies each, and the pairs given.
Dbase PairsDb(const std::vector<std::pair<int, DbRadXEntry>>& busies = {},
              const std::vector<std::pair<int, DbRadXEntry>>& mutes = {})
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    dbase.m_ChnsAr.SetAt(0, Channel("Fire", 2));
    dbase.m_ChnsAr.SetAt(2, Channel("Police", 2));
    dbase.m_ChnsAr.SetAt(5, Channel("EMS", 2));
    for (const auto& [index, entry] : busies)
        dbase.m_RadXBusy.m_aEntries[static_cast<std::size_t>(index)] = entry;
    for (const auto& [index, entry] : mutes)
        dbase.m_RadXMute.m_aEntries[static_cast<std::size_t>(index)] = entry;
    return dbase;
}

// Channels "Fire" (0), "Police" (2) and "EMS" (5) of 16 frequencies each, and the first `count`
// pairs of their frequencies in both pair tables, from entry 0 on.
Dbase ManyPairsDb(int count)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    dbase.m_ChnsAr.SetAt(0, Channel("Fire", 16));
    dbase.m_ChnsAr.SetAt(2, Channel("Police", 16));
    dbase.m_ChnsAr.SetAt(5, Channel("EMS", 16));
    std::size_t index = 0;
    for (const auto& [first, second] : {std::pair{0, 2}, std::pair{0, 5}, std::pair{2, 5}})
        for (int f1 = 0; f1 < 16; ++f1)
            for (int f2 = 0; f2 < 16 && index < static_cast<std::size_t>(count); ++f2, ++index) {
                const DbRadXEntry entry{static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(f1),
                                        static_cast<std::uint8_t>(second), static_cast<std::uint8_t>(f2)};
                dbase.m_RadXBusy.m_aEntries[index] = entry;
                dbase.m_RadXMute.m_aEntries[index] = entry;
            }
    return dbase;
}

std::size_t StoredPairs(const DbRadXBusy& table)
{
    return static_cast<std::size_t>(std::count_if(table.m_aEntries.begin(), table.m_aEntries.end(),
                                                  [](const DbRadXEntry& entry) { return !entry.IsEmpty(); }));
}

// Runs the frequency dialog that a click on the cell opens, `inDialog` acting on it.
void ClickPair(ExDualGridCtrl& grid, int column, int row, const std::function<void(DlgRChanFreq&)>& inDialog)
{
    bool opened = false;
    QTimer::singleShot(0, [&] {
        DlgRChanFreq* dialog = DlgRChanFreq::Current();
        ASSERT_NE(dialog, nullptr);
        opened = true;
        inDialog(*dialog);
        if (dialog->isVisible())
            dialog->done(-99);
    });
    ClickCell(grid, column, row);
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened);
}

// The views under window timers that the test moves on.
template <class View>
class PairsViewTest : public EditorViewTest<View> {
protected:
    // Every stored pair of the table removed by Clear All and sent, in a view opened anew.
    void SendAllRemoved(const Dbase& dbase)
    {
        this->UseDbase(dbase);
        this->EnterLiveMode();
        this->OpenView();
        this->Press(View::IDC_CLEAR_ALL);
        this->Press(IDOK);
    }
    // The Send Update just pressed waits `timeoutMs` for its answer: the 10 s that every view
    // waits at first pass without a failure, and the success answered at 25 s is taken.
    void ExpectTheAnswerAt25sTaken(int timeoutMs)
    {
        ASSERT_EQ(g_bLiveUpdatePending, 1);
        EXPECT_TRUE(this->view->LiveUpdateTimer().IsActive());
        EXPECT_EQ(this->view->LiveUpdateTimer().Period(), timeoutMs);
        timers.Advance(10000);
        EXPECT_EQ(g_bLiveUpdatePending, 1) << "still waiting at 10 s";
        timers.Advance(15000);
        ASSERT_EQ(g_bLiveUpdatePending, 1) << "still waiting at 25 s";
        EXPECT_TRUE(this->frame.Boxes().empty()) << "no failure shown";
        const auto successes = [this] {
            const std::vector<std::string> texts = this->frame.LogTexts();
            return std::count(texts.begin(), texts.end(), "The Send Update operation has succeeded.");
        };
        const auto before = successes();
        this->view->Post(WM_APP_LIVE_UPDATE_RESULT, 1, 0);
        this->Pump();
        EXPECT_EQ(g_bLiveUpdatePending, 0);
        EXPECT_EQ(successes(), before + 1);
        EXPECT_FALSE(this->view->LiveUpdateTimer().IsActive());
        EXPECT_TRUE(this->frame.Boxes().empty());
    }
    // The Send Update just pressed, left unanswered, fails when `timeoutMs` has passed and not
    // before: the box, the database as it was before it.
    void ExpectFailureAfter(int timeoutMs)
    {
        ASSERT_EQ(g_bLiveUpdatePending, 1);
        EXPECT_EQ(this->view->LiveUpdateTimer().Period(), timeoutMs);
        timers.Advance(timeoutMs - 1);
        EXPECT_EQ(g_bLiveUpdatePending, 1);
        timers.Advance(1);
        EXPECT_EQ(g_bLiveUpdatePending, 0);
        ASSERT_EQ(this->frame.Boxes().size(), 1u);
        EXPECT_EQ(this->frame.Boxes()[0].stringId, kSendUpdateFailedId);
    }
    // The view's window gone, the log and boxes emptied, for the next case.
    void CloseView()
    {
        this->child->DestroyFrame();
        EXPECT_TRUE(this->Gone(this->child));
        this->frame.ClearBoxes();
    }

    struct LargeUpdate {
        int pairs;
        std::size_t regions;  // queued by the Send Update
        int timeoutMs;        // its answer's time-out
    };
    // For each update, in a view opened anew: the table of that many pairs emptied by Clear All
    // and sent, its answer awaited as its size needs and taken at 25 s. Then `later` sends a small
    // update of the same view and answers the time-out it must have, which it runs out.
    void CheckLargeUpdates(const std::vector<LargeUpdate>& updates, const std::function<int(const LargeUpdate&)>& later)
    {
        for (const LargeUpdate& update : updates) {
            SCOPED_TRACE(update.pairs);
            SendAllRemoved(ManyPairsDb(update.pairs));
            EXPECT_EQ(this->Queued().size(), update.regions);
            ExpectTheAnswerAt25sTaken(update.timeoutMs);
            ExpectFailureAfter(later(update));
            CloseView();
        }
    }

    ManualWindowTimers timers;
};

class XMuteTest : public PairsViewTest<FViewRChanXMute> {};
class XBusyTest : public PairsViewTest<FViewRChanXBusies> {};

// Removing every stored pair at once: up to 254 changes go pair by pair and wait 30 s for the
// answer, more go as the whole table and wait 60 s, from that very Send Update on, and the table
// stays as sent. A later small update waits the 30 s of a pair update again.
TEST_F(XBusyTest, ALargeUpdateWaitsForItsAnswerAsLongAsItsSizeNeeds)
{
    CheckLargeUpdates({{254, 256, 30000}, {255, 1, 60000}}, [this](const LargeUpdate&) {
        EXPECT_EQ(StoredPairs(*doc.GetRadXBusy(1)), 0u) << "the table as the central processor applied it";
        ClickPair(*view->Grid(), 0, 1, [](DlgRChanFreq& dialog) {
            dialog.OnCellClick(0, 0);
            dialog.accept();
        });
        Press(IDOK);
        EXPECT_EQ(Queued().size(), 3u) << "one pair between the markers";
        return 30000;
    });
}

// The same for the cross-mute table (no markers: 256 changes pair by pair, 257 the whole table);
// a later update of the attenuation level alone sets no time-out and waits as long as the last
// update with pairs did.
TEST_F(XMuteTest, ALargeUpdateWaitsForItsAnswerAsLongAsItsSizeNeeds)
{
    CheckLargeUpdates({{256, 256, 30000}, {257, 1, 60000}}, [this](const LargeUpdate& large) {
        Choose(view->AttenuationList(), 0);
        Press(IDOK);
        EXPECT_EQ(Queued(), (std::vector<Region>{{2, 0, 0, 100, 37}}));
        return large.timeoutMs;
    });
}

TEST_F(XMuteTest, ALivePairAddedAtAFreeEntrySendsItsRegion)
{
    std::vector<std::pair<int, DbRadXEntry>> mutes;
    for (int i = 0; i < 7; ++i)
        mutes.push_back({i, {0, 0, 2, 1}});
    UseDbase(PairsDb({}, mutes));
    EnterLiveMode();
    OpenView();
    ASSERT_NE(view->Grid(), nullptr);
    EXPECT_EQ(view->GridChannels(), (std::vector<int>{0, 2, 5}));
    EXPECT_EQ(MarkedCells(*view->Grid()), (std::vector<std::pair<int, int>>{{0, 1}}));
    SaveScreenshot(*child, "rchan-xmute-view");
    ClickPair(*view->Grid(), 1, 2, [](DlgRChanFreq& dialog) {
        dialog.OnCellClick(0, 1);
        SaveScreenshot(dialog, "rchan-freq-dialog");
        dialog.accept();
    });
    EXPECT_TRUE(IsMarked(*view->Grid(), 1, 2));
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{38, 2, 261, 334627, 4}}));
    EXPECT_TRUE(Logged("Number of XMute changes: 1"));
}

TEST_F(XMuteTest, TheAttenuationAloneSendsTheSystemFeaturesRegionAndItsLineOnly)
{
    UseDbase(PairsDb());
    EnterLiveMode();
    OpenView();
    Choose(view->AttenuationList(), 0);
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{2, 0, 0, 100, 37}}));
    EXPECT_TRUE(Logged("[Attenuation Level] has changed to \"Audible\""));
    EXPECT_FALSE(Logged("Number of XMute changes: 0"));
}

TEST_F(XMuteTest, EscAsksTheWindowToCloseInEveryMode)
{
    UseDbase(PairsDb({}, {{0, {0, 0, 2, 1}}}));
    EnterLiveMode();
    OpenView();
    Press(FViewRChanXMute::IDC_CLEAR_ALL);
    ASSERT_TRUE(view->IsModified());
    CloseCounter counter;
    child->installEventFilter(&counter);
    QTest::keyClick(view->Grid(), Qt::Key_Escape);
    Pump();
    // Live changes are sent or discarded, never dropped with the window.
    EXPECT_EQ(counter.closes, 1);
    EXPECT_FALSE(Gone(child));
    Press(IDC_DISCARD_CHANGES);
    EXPECT_EQ(MarkedCells(*view->Grid()), (std::vector<std::pair<int, int>>{{0, 1}}));
    QTest::keyClick(&view->AttenuationList(), Qt::Key_Escape);
    EXPECT_TRUE(Gone(child));
}

TEST_F(XMuteTest, ClearAllRemovesStoredPairsAndOkLeavesNone)
{
    UseDbase(PairsDb({}, {{0, {0, 0, 2, 1}}, {1, {2, 0, 5, 0}}}));
    OpenView();
    Press(FViewRChanXMute::IDC_CLEAR_ALL);
    EXPECT_TRUE(MarkedCells(*view->Grid()).empty());
    EXPECT_TRUE(view->IsModified());
    Press(IDOK);
    const auto table = doc.GetRadXMute(1);
    EXPECT_TRUE(std::all_of(table->m_aEntries.begin(), table->m_aEntries.end(),
                            [](const DbRadXEntry& entry) { return entry.IsEmpty(); }));
}

TEST_F(XBusyTest, AStoredPairRemovedAndAnotherAddedGoBetweenTheMarkersAndAgainAfterAFailure)
{
    DbRadXEntry removed{0, 1, 2, 0};
    std::vector<std::pair<int, DbRadXEntry>> busies{{0, {0, 0, 5, 0}}, {1, {0, 0, 5, 1}}, {2, {0, 1, 5, 1}},
                                                    {3, removed}};
    UseDbase(PairsDb(busies));
    EnterLiveMode();
    OpenView();
    SaveScreenshot(*child, "rchan-xbusies-view");
    ClickPair(*view->Grid(), 0, 1, [](DlgRChanFreq& dialog) {
        dialog.OnCellClick(1, 0);
        dialog.accept();
    });
    EXPECT_FALSE(IsMarked(*view->Grid(), 0, 1));
    ClickPair(*view->Grid(), 1, 2, [](DlgRChanFreq& dialog) {
        dialog.OnCellClick(0, 1);
        dialog.accept();
    });
    Press(IDOK);
    const std::vector<Region> expected{
        {34, 0, 0, 374599, 1}, {37, 512, 1, 374611, 4}, {36, 1282, 256, 374611, 4}, {35, 0, 0, 374599, 1}};
    EXPECT_EQ(Queued(), expected);

    view->Post(WM_APP_LIVE_UPDATE_RESULT, 0, 0);
    Pump();
    g_DbLiveUpdate.Begin();
    ASSERT_TRUE(Queued().empty());
    Press(IDOK);
    EXPECT_EQ(Queued(), expected) << "the same pairs stored into the fresh copy";
}

TEST_F(XBusyTest, TheGridLeavesOutReceiveOnlyAndMobileOnlyChannelsAndDisablesSharedTransmitters)
{
    Dbase dbase = PairsDb({}, {});
    dbase.m_ChnsAr.SetAt(1, Channel("Rx", 1, DbChannel::kModeDigital));
    dbase.m_ChnsAr.SetAt(3, Channel("Mob", 1, DbChannel::kModeAnalog, DbChnInterface::kSignalingMobile));
    DbChannel withAlternate = Channel("MobAlt", 1, DbChannel::kModeAnalog, DbChnInterface::kSignalingMobile);
    withAlternate.m_eStandbyMode = DbChannel::kStandbyAltInterface;
    withAlternate.m_AltInterface.m_eSignalingMethod = DbChnInterface::kSignalingTone;
    dbase.m_ChnsAr.SetAt(4, withAlternate);
    DbChannel mixed = Channel("Ind", 1, DbChannel::kModeMixed);
    mixed.m_byTxIndirectChn = 2;
    mixed.m_byTxIndirectFreq = 2;
    dbase.m_ChnsAr.SetAt(6, mixed);
    UseDbase(dbase);
    OpenView();
    EXPECT_EQ(view->GridChannels(), (std::vector<int>{0, 2, 4, 5, 6}));
    EXPECT_TRUE(view->Grid()->IsCellDisabled(1, 4)) << "the mixed-mode channel and its TX channel";
    ClickCell(*view->Grid(), 1, 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(DlgRChanFreq::Current(), nullptr);
    EXPECT_FALSE(view->IsModified());
}

TEST_F(XBusyTest, ClearAllFreesAddedPairsAndRemovesStoredOnes)
{
    UseDbase(PairsDb({{0, {0, 0, 2, 0}}}));
    OpenView();
    ClickPair(*view->Grid(), 0, 2, [](DlgRChanFreq& dialog) {
        dialog.OnCellClick(0, 0);
        dialog.accept();
    });
    Press(FViewRChanXBusies::IDC_CLEAR_ALL);
    int states[3] = {};
    int count = 0;
    view->Lists()->ForEach([&](int, int, XBusyEntry& entry) {
        ++states[entry.state];
        ++count;
        return true;
    });
    EXPECT_EQ(count, 1) << "the added pair freed";
    EXPECT_EQ(states[XBusyEntry::kRemoved], 1);
    Press(IDOK);
    EXPECT_TRUE(doc.GetRadXBusy(1)->m_aEntries[0].IsEmpty());
}

TEST_F(XBusyTest, RandomPairTablesBuildShowStoreAndSendCleanly)
{
    std::mt19937 random(static_cast<std::uint32_t>(test_util::FuzzSeed(0x7b31)));
    for (int round = 0; round < 6; ++round) {
        Dbase dbase = PairsDb();
        for (DbRadXEntry& entry : dbase.m_RadXBusy.m_aEntries) {
            if (random() % 3 != 0)
                continue;
            const auto byte = [&random](int special) {
                return static_cast<std::uint8_t>(random() % 2 ? special : random() % 8);
            };
            entry = {byte(200), byte(255), byte(200), byte(255)};
        }
        UseDbase(dbase);
        EnterLiveMode();
        OpenView();
        ClickPair(*view->Grid(), 0, 1, [](DlgRChanFreq& dialog) {
            dialog.OnCheckAll();
            dialog.accept();
        });
        Press(IDOK);
        view->Post(WM_APP_LIVE_UPDATE_RESULT, 1, 0);
        Pump();
        view->close();
        Pump();
    }
}

class PairsInProgram : public EditorInProgramTest {
protected:
    // "Fire" (0) and "EMS" (5) of two frequencies each, and the view that the command opens, in
    // `child`; null when it did not open.
    template <class View>
    View* OpenByCommand(int command, const char* className)
    {
        Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
        dbase.m_ChnsAr.SetAt(0, Channel("Fire", 2));
        dbase.m_ChnsAr.SetAt(5, Channel("EMS", 2));
        doc->SetAppDbase(dbase);
        frame.RunCommand(command);
        Pump();
        child = ViewFrame(className);
        return child ? dynamic_cast<View*>(child->View()) : nullptr;
    }

    QPointer<CChildFrame> child;
};

TEST_F(PairsInProgram, TheCommandsOpenTheViewsAndACheckedPairReachesTheTable)
{
    auto* view = OpenByCommand<FViewRChanXMute>(kCmdChannelCrossMuting, "FViewRChanXMute");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(child->windowTitle(), QStringLiteral("Radio Channel Configuration - Cross-Muting"));
    ClickPair(*view->Grid(), 0, 1, [](DlgRChanFreq& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Radio Frequency Configuration - Cross Muting - Channel EMS vs Fire"));
        EXPECT_EQ(dialog.Columns(), 2);
        EXPECT_EQ(dialog.Rows(), 2);
        QTest::mouseClick(FindControl<QPushButton>(dialog, DlgRChanFreq::IDC_CHECK_ALL), Qt::LeftButton);
        QTest::mouseClick(FindControl<QPushButton>(dialog, IDOK), Qt::LeftButton);
    });
    EXPECT_TRUE(IsMarked(*view->Grid(), 0, 1));
    QTest::mouseClick(FindControl<QPushButton>(*view, IDOK), Qt::LeftButton);
    Pump();
    const auto table = doc->GetRadXMute(1);
    EXPECT_EQ(std::count_if(table->m_aEntries.begin(), table->m_aEntries.end(),
                            [](const DbRadXEntry& entry) { return !entry.IsEmpty(); }),
              4);

    frame.RunCommand(kCmdChannelCrossBusies);
    Pump();
    QPointer<CChildFrame> busies = ViewFrame("FViewRChanXBusies");
    ASSERT_FALSE(busies.isNull());
    EXPECT_EQ(busies->windowTitle(), QStringLiteral("Radio Channel Configuration - Cross-Busies"));
}

// Asked to end while the frequency pair dialog of a cell is open, the program's event loop ends
// with 0: the dialog ends as cancelled and the frame closes without its questions.
TEST_F(PairsInProgram, AnEndRequestedWhileThePairDialogIsOpenEndsTheProgram)
{
    auto* view = OpenByCommand<FViewRChanXBusies>(kCmdChannelCrossBusies, "FViewRChanXBusies");
    ASSERT_NE(view, nullptr);

    bool dialogSeen = false;
    QTimer click;
    click.setSingleShot(true);
    QObject::connect(&click, &QTimer::timeout, [&] { ClickCell(*view->Grid(), 0, 1); });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (DlgRChanFreq::Current() && !dialogSeen) {
            dialogSeen = true;
            frame.EndAtRequest();
        }
    });
    // Only limits a hang.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    click.start(0);
    watch.start(5);
    limit.start(60000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(DlgRChanFreq::Current(), nullptr);
    EXPECT_TRUE(frame.IsClosed());
}

}  // namespace

}  // namespace rchan_pairs_test
