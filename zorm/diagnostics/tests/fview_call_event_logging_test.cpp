// The call event logging editor on a document under the recording main frame: the Host list
// without the console that serves the clock, the event boxes and the port as the host chosen,
// offline OK writing the record, the regions and change-log lines of a Send Update, and the
// call-event printer following a destination that the central processor took.
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "testing/widgets/screenshot.h"
#include "zorm/diagnostics/fview_call_event_logging.h"
#include "zorm/editors/common/testing/combo_choice.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/core/testing/recording_diagnostics.h"
#include "zorm/shell/core/window_messages.h"

#include <QCheckBox>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace fview_call_event_logging_test {

namespace {

using View = FViewCallEventLogging;

constexpr int IDOK = 1;

// Consoles 0 "Csl1", 2 "Ops" and 5 "Sup"; with `clockFromOps`, the external clock on Ops's port.
Dbase HostsDb(bool clockFromOps)
{
    Dbase dbase;
    dbase.m_CslsAr.SetNumOfObjs(Dbase::kConsoles);
    for (const auto& [slot, name] : {std::pair{0, "Csl1"}, {2, "Ops"}, {5, "Sup"}}) {
        DbConsole console;
        console.m_bIsDefined = true;
        console.m_strName = name;
        dbase.m_CslsAr.SetAt(static_cast<std::uint32_t>(slot), console);
    }
    if (clockFromOps) {
        dbase.m_ClockSync.m_bExternal = 1;
        dbase.m_ClockSync.m_byHostCsl = 2;
    }
    return dbase;
}

Dbase LoggingTo(int destination, int console, bool clockFromOps = true)
{
    Dbase dbase = HostsDb(clockFromOps);
    dbase.m_Statistic.m_nHostKind = destination;
    dbase.m_Statistic.m_byHostCsl = static_cast<std::uint8_t>(console);
    return dbase;
}

class CallEventLoggingTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        View::LoadStrings();
    }
    void OpenView()
    {
        view = new View;
        child = Open(view);
    }
    QCheckBox& Box(DbStatistic::Event event) const { return view->EventBox(event); }
    void Click(DbStatistic::Event event) { QTest::mouseClick(&Box(event), Qt::LeftButton); }
    void Press(int id)
    {
        Pump();
        auto* button = FindControl<QAbstractButton>(*view, id);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        Pump();
    }
    void Answer(bool success)
    {
        view->Post(WM_APP_LIVE_UPDATE_RESULT, success ? 1 : 0, 0);
        Pump();
    }
    // The boxes' states as "checked/enabled" letters, one pair a box in the record's order.
    std::string Boxes() const
    {
        std::string states;
        for (int event = 0; event < DbStatistic::NUM_EVENTS; ++event) {
            const QCheckBox& box = view->EventBox(event);
            states += box.isChecked() ? 'x' : '-';
            states += box.isEnabled() ? 'e' : 'd';
            states += ' ';
        }
        return states;
    }

    RecordingDiagnostics diagnostics;
    QPointer<View> view;
    QPointer<CChildFrame> child;
};

TEST_F(CallEventLoggingTest, TheHostListLeavesOutTheClockHostAndTheHostDecidesTheBoxesAndThePort)
{
    Dbase dbase = LoggingTo(3, 5);
    dbase.m_Statistic.m_abEvents[DbStatistic::PATCHES] = 1;
    UseDbase(dbase);
    OpenView();
    EXPECT_EQ(child->windowTitle(), QStringLiteral("Call Event Logging"));
    EXPECT_EQ(Items(view->Host()), (std::vector<QString>{"None", "ZORM", "Csl1", "Sup"}));
    std::vector<std::uint32_t> keys;
    for (int i = 0; i < view->Host().count(); ++i)
        keys.push_back(view->Host().Key(i));
    EXPECT_EQ(keys, (std::vector<std::uint32_t>{0, 1, 2, 7}));
    EXPECT_EQ(view->Host().currentText(), QStringLiteral("Sup"));
    EXPECT_EQ(view->Port().currentText(), QStringLiteral("COM2"));
    EXPECT_FALSE(view->Port().isEnabled());
    EXPECT_EQ(Boxes(), "-e -e -e -e -e -e xe -e -e ");
    EXPECT_FALSE(view->IsModified());

    Choose(view->Host(), View::kHostNone);
    EXPECT_EQ(Boxes(), "-d -d -d -d -d -d -d -d -d ");
    EXPECT_EQ(view->Port().currentIndex(), -1);
    EXPECT_TRUE(view->IsModified());

    // The stored flags come back with a host that logs.
    Choose(view->Host(), View::kHostZorm);
    EXPECT_EQ(Boxes(), "-e -e -e -e -e -e xe -e -e ");
    EXPECT_EQ(view->Port().currentIndex(), -1);
    Choose(view->Host(), 2);
    EXPECT_EQ(view->Port().currentText(), QStringLiteral("COM2"));
    EXPECT_FALSE(view->Port().isEnabled());

    EXPECT_FALSE(SaveScreenshot(*child, "fview_call_event_logging").empty());
}

TEST_F(CallEventLoggingTest, OfflineOkWritesTheHostAndTheFlagsIntoTheDocument)
{
    UseDbase(LoggingTo(0, 255));
    OpenView();
    EXPECT_EQ(view->Host().currentText(), QStringLiteral("None"));
    Choose(view->Host(), View::kHostZorm);
    Click(DbStatistic::PATCHES);
    Press(IDOK);
    EXPECT_TRUE(Gone(child));
    const auto stored = doc.GetStatistic(1);
    EXPECT_EQ(stored->m_nHostKind, 1);
    EXPECT_EQ(stored->m_byHostCsl, 255);
    EXPECT_EQ(stored->m_abEvents, (std::array<std::uint8_t, 9>{0, 0, 0, 0, 0, 0, 1, 0, 0}));
    EXPECT_TRUE(doc.IsModified());

    // Each change of host sets the destination and the console together.
    const struct {
        int kind, console, choice, kindAfter, consoleAfter;
    } cases[] = {
        {3, 0, 7, 3, 5},    // console to console: the console only
        {1, 255, 2, 3, 0},  // this PC to a console
        {3, 5, 1, 1, 255},  // a console to this PC
        {3, 5, 0, 0, 255},  // a console to none
    };
    for (const auto& c : cases) {
        UseDbase(LoggingTo(c.kind, c.console));
        OpenView();
        Choose(view->Host(), c.choice);
        Press(IDOK);
        const auto after = doc.GetStatistic(1);
        EXPECT_EQ(std::pair(after->m_nHostKind, int{after->m_byHostCsl}), std::pair(c.kindAfter, c.consoleAfter))
            << c.kind << "/" << c.console << " to " << c.choice;
    }
}

TEST_F(CallEventLoggingTest, ASendUpdateOfAFlagQueuesTheRecordAndAFailureRetakesTheCopy)
{
    UseDbase(LoggingTo(1, 255, false));
    EnterLiveMode();
    OpenView();
    Click(DbStatistic::EMERGENCIES);
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{25, 0, 0, 430291, 20}}));
    EXPECT_TRUE(Logged("[Emergencies] has changed to \"Enabled\""));
    EXPECT_FALSE(view->IsDestinationChanged());
    EXPECT_EQ(doc.GetStatistic(1)->m_abEvents[DbStatistic::EMERGENCIES], 1);

    // Refused: the answer's handler has put the database back, and the view takes its record again.
    doc.SetAppDbase(*g_DbLiveUpdate.GetSnapshotDbase());
    diagnostics.ClearCalls();
    Answer(false);
    EXPECT_EQ(view->Statistic()->m_abEvents[DbStatistic::EMERGENCIES], 0);
    EXPECT_TRUE(diagnostics.Calls().empty());
}

TEST_F(CallEventLoggingTest, ANewHostIsSentAsADestinationChangeAndThePrinterFollowsIt)
{
    UseDbase(LoggingTo(1, 255, false));
    EnterLiveMode();
    OpenView();
    EXPECT_EQ(Items(view->Host()), (std::vector<QString>{"None", "ZORM", "Csl1", "Ops", "Sup"}));
    Choose(view->Host(), 4);
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{25, 1, 0, 430291, 20}}));
    EXPECT_TRUE(Logged("[Host] has changed to \"Ops\""));
    EXPECT_TRUE(view->IsDestinationChanged());

    // Taken by the central processor: the system database follows, then the printer.
    doc.SyncSysDbaseWithAppDbase();
    diagnostics.ClearCalls();
    Answer(true);
    EXPECT_EQ(diagnostics.Calls(), std::vector<std::string>{"printer deleted"});
    EXPECT_EQ(doc.GetStatistic(0)->m_nHostKind, 3);

    // Back to this PC: the printer is made again.
    Choose(view->Host(), View::kHostZorm);
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{25, 1, 0, 430291, 20}}));
    doc.SyncSysDbaseWithAppDbase();
    diagnostics.ClearCalls();
    Answer(true);
    EXPECT_EQ(diagnostics.Calls(), std::vector<std::string>{"printer made"});
}

}  // namespace

}  // namespace fview_call_event_logging_test
