// The console general editor on a document under the recording main frame: adding and deleting
// consoles with what follows them (timeslots, cross-muting, call event logging and clock host,
// the resource tree), the regions a Send Update queues, the name and clock-source rules, the live
// En/Dis Status notice, databases of random console records, and its picture.
#include "consoles_fixture.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "testing/fuzz_seed.h"
#include "testing/log_capture.h"
#include "testing/widgets/screenshot.h"
#include "zorm/dbase/db_call_dir.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/editors/editor_registry.h"
#include "zorm/editors/fview_cons_gen.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/spin_button_ctrl.h"
#include "zorm/shell/core/status_monitors.h"
#include "zorm/shell/core/testing/fake_resource_model.h"
#include "zorm/shell/core/testing/recording_diagnostics.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/zur_tool_handlers.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <random>
#include <tuple>

namespace fview_cons_gen_test {

namespace {

// Drives the console editor as a user would and checks the effects in three places: the view's own
// copies, the document, and what the recording frame caught. A test builds a Dbase, hands it to
// the document, optionally swaps in a fake resource tree and enters live mode, and then opens the
// view; that order matters because the fake tree takes its nodes from the document's consoles.
// Offline, OK closes the view and the test reads the document. In live mode the view stays open,
// and the test reads the queued regions and log lines instead.
struct Timeslot {
    int index;
    int kind;
    int owner;
};

// The consoles given (slot and name) and exactly the timeslots given.
Dbase ConsolesAndTimeslots(const std::vector<std::pair<int, std::string>>& consoles,
                           const std::vector<Timeslot>& timeslots)
{
    Dbase dbase = DbaseWithConsoles(consoles);
    // Going through zero drops whatever timeslots DbaseWithConsoles left in the array; growing it
    // back alone would keep them beside the given ones. After the loop, an index that was not
    // given is a free timeslot.
    dbase.m_NetAudioTsAr.SetNumOfObjs(0);
    dbase.m_NetAudioTsAr.SetNumOfObjs(Dbase::kTimeslots);
    for (const Timeslot& slot : timeslots) {
        DbNetAudioTs entry;
        entry.m_bIsDefined = true;
        entry.m_nOwnerKind = slot.kind;
        entry.m_byOwnerIndex = static_cast<std::uint8_t>(slot.owner);
        dbase.m_NetAudioTsAr.SetAt(static_cast<std::uint32_t>(slot.index), entry);
    }
    return dbase;
}

class ConsGenTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        RegisterEditorViews();
        // The master console is a global that outlives a test, and one test below sets it to 1.
        // Without this reset the console at index 1 could lose its Delete button in whichever test
        // runs next.
        g_nMasterConsole = 0;
    }
    // The document's tree becomes the fake, with a node per defined console of the document.
    void UseFakeResources(bool allowDelete = true)
    {
        // The nodes come from the document's consoles, so UseDbase has to run before this, and
        // OpenView after it for the view to work on the fake.
        FakeResourceModel model;
        const auto consoles = doc.GetConsoles(1);
        for (std::uint32_t i = 0; i < consoles->GetNumOfObjs(); ++i)
            if ((*consoles)[i].m_bIsDefined)
                model.AddFakeConsole(static_cast<int>(i));
        // The fake permits the deletion when no answer is set, so just the refusal needs an entry.
        if (!allowDelete)
            model.answers["CanDeleteConsole"] = false;
        doc.SetResourceInfo(model);
    }
    FViewConsGen& OpenView()
    {
        view = new FViewConsGen;
        child = Open(view);
        return *view;
    }
    ExCMSFlexGrid& Grid() const { return view->ConsoleList(); }
    template <class Control>
    Control& Get(int id) const
    {
        return *FindControl<Control>(*view, id);
    }
    // A click on the console's row of the list.
    void Select(int console)
    {
        // Row 0 is no console row, so a valid result is 1 or more. The lookup goes by console
        // slot, not by position: with consoles 0, 4 and 35, slot 35 is on the third console row.
        const int row = Grid().FindRowByData(console);
        ASSERT_GE(row, 1);
        // The click goes to real coordinates, so a row that is scrolled out of sight has to be
        // brought into the viewport first.
        if (!Grid().RowIsVisible(row))
            Grid().SetTopRow(row);
        // CellRect is used here as relative to the grid, while the click is sent to the viewport;
        // subtracting the viewport's origin converts one to the other.
        const QRect cell = Grid().CellRect(row, 0).translated(-Grid().viewport()->geometry().topLeft());
        QTest::mouseClick(Grid().viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        Pump();
        ASSERT_EQ(view->SelectedConsole(), console);
    }
    // A click on the box's indicator, as the user toggles it.
    void Toggle(int id)
    {
        auto& box = Get<QCheckBox>(id);
        QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box.height() / 2));
        Pump();
    }
    // The first Pump lets pending updates settle the button's enabled state before the click. A
    // disabled button ignores the click, so Press(IDOK) may leave the view open, and tests check
    // Closed() before they read the document.
    void Press(int id)
    {
        Pump();
        QTest::mouseClick(&Get<QPushButton>(id), Qt::LeftButton);
        Pump();
    }
    // The explicit Delete is what makes an empty text work: keyClicks with no characters would
    // leave the selected old text in place.
    void Type(int id, const QString& text)
    {
        auto& edit = Get<QLineEdit>(id);
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
        QTest::keyClicks(&edit, text);
        Pump();
    }
    std::vector<std::string> ListNames() const { return EntryListTexts(Grid(), 0); }
    bool Closed() const { return Gone(child); }
    // Looks at the tree the view is working on, not the document's. The reference cast throws
    // std::bad_cast if that tree is not the fake, so use it after UseFakeResources and while the
    // view is open.
    const FakeResourceModel& ViewResources() const
    {
        return dynamic_cast<const FakeResourceModel&>(*view->Resources());
    }

    // Both pointers turn null when Qt destroys the objects. After an OK that closes the view,
    // nothing may be read through view; the results have to come from doc.
    QPointer<FViewConsGen> view;
    QPointer<CChildFrame> child;
};

// Console 3 with an Enhanced call director: its timeslots 5 (kind 1) and 9 (kind 9).
Dbase FourConsoles()
{
    // Timeslots 3, 4, 6, 7 and 8 stay free, so the two timeslots of console 3 are neither adjacent
    // nor equal to its slot number. Code that mixed up timeslot and console indexes would free the
    // wrong entries.
    Dbase dbase = ConsolesAndTimeslots({{0, "Csl1"}, {1, "Dispatch"}, {2, "Ops"}, {3, "Sup"}},
                                       {{0, 1, 0}, {1, 1, 1}, {2, 1, 2}, {5, 1, 3}, {9, 9, 3}});
    dbase.m_CslsAr[3].m_YEM.m_CallDir.m_eType = DbCallDir::kTypeEnhanced;
    return dbase;
}

// With slots 0 and 1 taken, the new console gets slot 2 and the first free timeslot, also 2. Its
// name does not follow the slot: slot 0 is Csl1, yet slot 2 becomes Csl2, the first name of that
// pattern not in use here.
TEST_F(ConsGenTest, LiveAddQueuesTheTimeslotThenTheConsoleAndResetsItsNetworkStatus)
{
    const Dbase dbase = ConsolesAndTimeslots({{0, "Csl1"}, {1, "Dispatch"}}, {{0, 1, 0}, {1, 1, 1}});
    UseDbase(dbase);
    UseFakeResources();
    EnterLiveMode();
    NetworkStatus& status = doc.EnsureNetworkStatus();
    const std::uint8_t report[] = {64, 0, 3, 0, 0, 0};  // every console failed
    status.OnStatus(report, sizeof report);
    ASSERT_EQ(status.GetEntry(2).mode, 0);
    OpenView();

    Press(FViewConsGen::IDC_ADD);
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"Csl1", "Dispatch", "Csl2"}));
    EXPECT_EQ(view->SelectedConsole(), 2);
    EXPECT_EQ(ViewResources().calls, std::vector<std::string>{"AddConsole 2"});
    Press(IDOK);

    // The timeslot is queued ahead of the console that owns it; the deletion test expects the
    // opposite order. Both entries carry index 2 in their second field.
    EXPECT_EQ(Queued(), (std::vector<Region>{{30, 2, 2, 449162, 3}, {3, 2, 2, 579, 146}}));
    EXPECT_TRUE(Logged("Adding the entity [Csl2]"));
    // The report had put this entry at mode 0. Adding the console resets slot 2 alone, which is
    // why entry 1 must still show the failure two lines down.
    EXPECT_EQ(status.GetEntry(2).mode, 3);
    EXPECT_EQ(status.GetEntry(2).links, (std::array<int, 3>{1, 1, 1}));
    EXPECT_EQ(status.GetEntry(1).mode, 0);
    const auto timeslots = doc.GetNetAudioTs(1);
    EXPECT_TRUE((*timeslots)[2].m_bIsDefined);
    EXPECT_EQ((*timeslots)[2].m_nOwnerKind, 1);
    EXPECT_EQ((*timeslots)[2].m_byOwnerIndex, 2);
}

// The third field of the console's region tells the changes apart: 3 for this disabling, 2 when a
// console is added and 1 when it is deleted. No timeslot region may appear, as the timeslots did
// not change.
TEST_F(ConsGenTest, LiveAnEnDisStatusChangeAloneQueuesTheConsoleWithTheDisabledSub)
{
    UseDbase(ConsolesAndTimeslots({{0, "Csl1"}, {1, "Dispatch"}}, {{0, 1, 0}, {1, 1, 1}}));
    EnterLiveMode();
    OpenView();
    Select(1);
    ASSERT_TRUE(Get<QCheckBox>(FViewConsGen::IDC_EN_DIS_STATUS).isChecked());
    Toggle(FViewConsGen::IDC_EN_DIS_STATUS);
    EXPECT_TRUE(view->IsModified());
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{3, 1, 3, 430, 146}}));
    EXPECT_TRUE(Logged("[En/Dis Status] has changed to \"0\""));
    EXPECT_FALSE(doc.GetConsole(1)->m_bStatusEnDis);
}

// Console 3 occurs in the matrix both as a column, [1][3], and as a row, [3][4], and both entries
// must go. Entry [1][2] does not involve console 3 and proves that the matrix is not simply wiped.
TEST_F(ConsGenTest, LiveDeletingAnEnhancedCallDirectorConsoleFreesBothTimeslotsAndItsCrossMuting)
{
    Dbase dbase = FourConsoles();
    dbase.m_CslXMute.m_abyXMute[1][3] = 1;
    dbase.m_CslXMute.m_abyXMute[3][4] = 1;
    dbase.m_CslXMute.m_abyXMute[1][2] = 1;
    UseDbase(dbase);
    UseFakeResources();
    EnterLiveMode();
    OpenView();
    Select(3);
    ASSERT_TRUE(Get<QPushButton>(FViewConsGen::IDC_DELETE).isEnabled());
    Press(FViewConsGen::IDC_DELETE);
    EXPECT_EQ(ViewResources().calls, std::vector<std::string>{"CanDeleteConsole 3"});
    EXPECT_TRUE(view->IsDeleting());
    Press(IDOK);

    // The console goes first, then its timeslots, then the matrix. The fourth field moves by 3 per
    // timeslot: 449171 for timeslot 5 plus 4 times 3 gives 449183 for timeslot 9, and 449162 in
    // the add test is timeslot 2.
    EXPECT_EQ(Queued(), (std::vector<Region>{{3, 3, 1, 728, 146},
                                             {30, 5, 1, 449171, 3},
                                             {30, 9, 1, 449183, 3},
                                             {14, 0, 0, 333339, 1260}}));
    EXPECT_TRUE(Logged("Deleting the entity [Sup]"));
    const auto matrix = doc.GetCslXMute(1);
    EXPECT_EQ(matrix->m_abyXMute[1][3], 0);
    EXPECT_EQ(matrix->m_abyXMute[3][4], 0);
    EXPECT_EQ(matrix->m_abyXMute[1][2], 1);
    const auto timeslots = doc.GetNetAudioTs(1);
    EXPECT_FALSE((*timeslots)[5].m_bIsDefined);
    EXPECT_FALSE((*timeslots)[9].m_bIsDefined);
    EXPECT_TRUE((*timeslots)[2].m_bIsDefined);
    EXPECT_FALSE(doc.GetConsole(3)->m_bIsDefined);

    // The central processor's confirmation takes the row out and gives the statistics the new
    // consoles.
    RecordingDiagnostics diagnostics;
    // In live mode the deletion stays pending after OK, so IsDeleting() holds until this result
    // message arrives. The diagnostics recorder is created just before it, so it sees the calls
    // caused by the confirmation and not those of the deletion.
    view->Post(WM_APP_LIVE_UPDATE_RESULT, 1, 0);
    Pump();
    EXPECT_EQ(diagnostics.Calls(), std::vector<std::string>{"consoles copied, rebuild"});
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"Csl1", "Dispatch", "Ops"}));
    EXPECT_FALSE(view->IsDeleting());
}

// Slot 35 is the highest one used here and tests the edge of the matrix. Slot numbers and list
// positions differ on purpose: [4][35] must be cleared by slot, while [0][4], which belongs to the
// second listed console, has to survive.
TEST_F(ConsGenTest, DeletingTheLastConsoleSlotClearsItsColumnAndSavesTheRest)
{
    Dbase dbase = ConsolesAndTimeslots({{0, "Csl1"}, {4, "Ops"}, {35, "Last"}}, {{0, 1, 0}, {1, 1, 4}, {2, 1, 35}});
    dbase.m_CslXMute.m_abyXMute[4][35] = 1;
    dbase.m_CslXMute.m_abyXMute[0][4] = 1;
    UseDbase(dbase);
    UseFakeResources();
    OpenView();
    Select(35);
    Press(FViewConsGen::IDC_DELETE);
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"Csl1", "Ops"}));
    Press(IDOK);
    ASSERT_TRUE(Closed());
    const auto matrix = doc.GetCslXMute(1);
    EXPECT_EQ(matrix->m_abyXMute[4][35], 0);
    EXPECT_EQ(matrix->m_abyXMute[0][4], 1);
    EXPECT_FALSE(doc.GetConsole(35)->m_bIsDefined);
    EXPECT_FALSE((*doc.GetNetAudioTs(1))[2].m_bIsDefined);
    // The tree handed back no longer holds the console.
    const auto tree = doc.GetResourceInfo();
    EXPECT_EQ(dynamic_cast<FakeResourceModel&>(*tree).FindFakeConsole(35), nullptr);
}

// Console 2 hosts both call event logging and the external clock, so deleting it raises two
// questions. One No, or a refusal by the tree, must leave the console and both records untouched,
// with no partial reset in the view's copy.
TEST_F(ConsGenTest, ANoOrARefusalKeepsTheConsoleAndWhatNamesIt)
{
    Dbase dbase = FourConsoles();
    dbase.m_Statistic.m_nHostKind = 3;
    dbase.m_Statistic.m_byHostCsl = 2;
    dbase.m_ClockSync.m_bExternal = 1;
    dbase.m_ClockSync.m_byHostCsl = 2;
    dbase.m_SysFeature.m_nClockSource = 2;

    struct Case {
        const char* what;
        std::deque<int> answers;
        bool allowDelete;
        std::size_t boxes;
    };
    // Both questions appear whatever the first answer is: the second case says No to 520 and still
    // expects two boxes. The third case passes both questions and fails at the tree instead.
    for (const Case& c : {Case{"Yes to 520, No to 521", {IDYES, IDNO}, true, 2},
                          Case{"No to 520, Yes to 521", {IDNO, IDYES}, true, 2},
                          Case{"Yes to both, refused", {IDYES, IDYES}, false, 2}}) {
        SCOPED_TRACE(c.what);
        UseDbase(dbase);
        UseFakeResources(c.allowDelete);
        // The frame keeps boxes from one case to the next; without clearing them, the size check
        // and the indexes 0 and 1 would refer to the first case.
        frame.ClearBoxes();
        OpenView();
        Select(2);
        frame.AnswerBoxes(c.answers);
        Press(FViewConsGen::IDC_DELETE);
        ASSERT_EQ(frame.Boxes().size(), c.boxes);
        EXPECT_EQ(frame.Boxes()[0].text,
                  "Call Event Logging will be reset to default value because it is configured on Ops.\nProceed anyway?");
        EXPECT_EQ(frame.Boxes()[1].text,
                  "External Clock Source will be reset to default value because it is configured on Ops.\nProceed "
                  "anyway?");
        EXPECT_EQ(frame.Boxes()[0].type, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        EXPECT_EQ(frame.Boxes()[0].autoResult, IDNO);
        // The tree is asked last, after two Yes answers. In the cases that allow deletion, a No
        // has already stopped the command, so no call may be recorded.
        EXPECT_EQ(ViewResources().calls,
                  c.allowDelete ? std::vector<std::string>{} : std::vector<std::string>{"CanDeleteConsole 2"});

        EXPECT_FALSE(view->IsModified());
        EXPECT_TRUE(view->Consoles()->operator[](2).m_bIsDefined);
        EXPECT_EQ(view->DbaseCopy()->m_Statistic.m_nHostKind, 3);
        EXPECT_EQ(view->DbaseCopy()->m_Statistic.m_byHostCsl, 2);
        EXPECT_EQ(view->DbaseCopy()->m_ClockSync.m_bExternal, 1);
        EXPECT_EQ(view->DbaseCopy()->m_SysFeature.m_nClockSource, 2);
        EXPECT_EQ(ListNames().size(), 4u);
        child->close();
        ASSERT_TRUE(Closed());
    }

    // Yes to both and allowed: both records go back to their defaults with the console.
    UseDbase(dbase);
    UseFakeResources();
    OpenView();
    Select(2);
    frame.AnswerBoxes({IDYES, IDYES});
    Press(FViewConsGen::IDC_DELETE);
    Press(IDOK);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(doc.GetStatistic(1)->m_nHostKind, 0);
    EXPECT_EQ(doc.GetStatistic(1)->m_byHostCsl, 0);
    EXPECT_EQ(doc.GetClockSync()->m_bExternal, 0);
    EXPECT_EQ(doc.GetClockSync()->m_byHostCsl, 0);
    EXPECT_EQ(doc.GetSysFeature(1)->m_nClockSource, 0);
    EXPECT_FALSE(doc.GetConsole(2)->m_bIsDefined);
}

// With no tree in the document, deletion cannot be checked and is refused with a log line, but
// adding goes through. After OK the document must still have no tree, or later code would take the
// view's substitute for a real one.
TEST_F(ConsGenTest, WithoutAResourceTreeAConsoleIsAddedButNeverDeleted)
{
    UseDbase(ConsolesAndTimeslots({{0, "Csl1"}, {1, "Dispatch"}}, {{0, 1, 0}, {1, 1, 1}}));
    OpenView();
    Select(1);
    test_util::LogCapture log;
    Press(FViewConsGen::IDC_DELETE);
    EXPECT_TRUE(log.contains("No hardware resource model"));
    EXPECT_FALSE(view->IsModified());
    EXPECT_EQ(ListNames().size(), 2u);

    Press(FViewConsGen::IDC_ADD);
    Press(IDOK);
    ASSERT_TRUE(Closed());
    EXPECT_TRUE(doc.GetConsole(2)->m_bIsDefined);
    EXPECT_EQ(doc.GetResourceInfo(), nullptr) << "the stand-in is never handed back";
}

// The names are compared trimmed but case-sensitively: "Csl1 " collides with Csl1, while
// "dispatch" may stand beside "Dispatch". An empty name disables OK too.
TEST_F(ConsGenTest, AnotherConsolesNameKeepsOkDisabledWhileTheSameLettersInAnotherCaseDoNot)
{
    UseDbase(ConsolesAndTimeslots({{0, "Csl1"}, {1, "Dispatch"}, {2, "Ops"}}, {{0, 1, 0}, {1, 1, 1}, {2, 1, 2}}));
    OpenView();
    Select(2);
    auto& ok = Get<QPushButton>(IDOK);
    Type(FViewConsGen::IDC_NAME, QStringLiteral("Dispatch"));
    EXPECT_FALSE(ok.isEnabled());
    Type(FViewConsGen::IDC_NAME, QStringLiteral("Csl1 "));
    EXPECT_FALSE(ok.isEnabled()) << "names are compared trimmed";
    Type(FViewConsGen::IDC_NAME, QStringLiteral("dispatch"));
    EXPECT_TRUE(ok.isEnabled());
    EXPECT_EQ(Grid().TextMatrix(Grid().FindRowByData(2), 0), QStringLiteral("dispatch"));
    Type(FViewConsGen::IDC_NAME, QString());
    EXPECT_FALSE(ok.isEnabled());
    Type(FViewConsGen::IDC_NAME, QStringLiteral("Main"));
    Press(IDOK);
    ASSERT_TRUE(Closed());
    // The stored name is padded with spaces to eight characters, so "Main" comes back with four
    // trailing spaces.
    EXPECT_EQ(doc.GetConsole(2)->m_strName.GetCString(), std::string("Main    "));
}

TEST_F(ConsGenTest, DateAndTimeSetupIsDisabledAndKeptWhileAnExternalClockSetsTheTime)
{
    Dbase dbase = ConsolesAndTimeslots({{0, "Csl1"}, {1, "Ops"}}, {{0, 1, 0}, {1, 1, 1}});
    dbase.m_CslsAr[1].m_bDateTimeSetup = true;
    dbase.m_SysFeature.m_nClockSource = 2;
    UseDbase(dbase);
    OpenView();
    Select(1);
    auto& box = Get<QCheckBox>(FViewConsGen::IDC_DATE_TIME_SETUP);
    EXPECT_FALSE(box.isEnabled());
    EXPECT_TRUE(box.isChecked());
    EXPECT_TRUE(Get<QCheckBox>(FViewConsGen::IDC_CHANNEL_ACCESS).isEnabled());
    // Unchecked by the program, the disabled box is not read.
    box.setChecked(false);
    // This second, legitimate change gives OK something to store. If the disabled box were read as
    // well, its programmatic uncheck would reach the document and m_bDateTimeSetup would turn
    // false.
    Toggle(FViewConsGen::IDC_CHANNEL_ACCESS);
    Press(IDOK);
    ASSERT_TRUE(Closed());
    EXPECT_TRUE(doc.GetConsole(1)->m_bDateTimeSetup);
    EXPECT_TRUE(doc.GetConsole(1)->m_bChnAccessEnDis);
}

// The audible box shows the inverse of m_bSilentAllMute: false in the record appears as checked,
// and unchecking it stores true.
TEST_F(ConsGenTest, TheSettingsAreShownAndStoredThroughTheSpinsAndBoxes)
{
    Dbase dbase = ConsolesAndTimeslots({{0, "Csl1"}, {1, "Ops"}}, {{0, 1, 0}, {1, 1, 1}});
    DbConsole& ops = dbase.m_CslsAr[1];
    ops.m_byChimeId = 4;
    ops.m_cCOLineGain = -7;
    ops.m_cPatchedCDGain = 12;
    ops.m_byAllMuteTimeOut = 90;
    ops.m_bSilentAllMute = false;
    UseDbase(dbase);
    OpenView();
    Select(1);
    EXPECT_EQ(Get<QLineEdit>(FViewConsGen::IDC_CHIME).text(), QStringLiteral("4"));
    EXPECT_EQ(Get<QLineEdit>(FViewConsGen::IDC_CO_LINE_GAIN).text(), QStringLiteral("-7"));
    EXPECT_EQ(Get<QLineEdit>(FViewConsGen::IDC_CALL_DIRECTOR_GAIN).text(), QStringLiteral("12"));
    EXPECT_EQ(Get<QLineEdit>(FViewConsGen::IDC_ALL_MUTE_DELAY).text(), QStringLiteral("90"));
    EXPECT_TRUE(Get<QCheckBox>(FViewConsGen::IDC_AUDIBLE_ALL_MUTE).isChecked());
    EXPECT_FALSE(view->IsModified());

    // The line gain goes from -7 to -8. The chime starts at 4 and gets two steps up but is stored
    // as 5, so the second step must stop at the upper limit.
    Get<CSpinButtonCtrl>(FViewConsGen::IDC_CO_LINE_SPIN).Step(-1, 0);
    Get<CSpinButtonCtrl>(FViewConsGen::IDC_CHIME_SPIN).Step(1, 0);
    Get<CSpinButtonCtrl>(FViewConsGen::IDC_CHIME_SPIN).Step(1, 0);
    EXPECT_TRUE(view->IsModified());
    Toggle(FViewConsGen::IDC_AUDIBLE_ALL_MUTE);
    // Leaving the row stores the row's values.
    Select(0);
    EXPECT_EQ((*view->Consoles())[1].m_cCOLineGain, -8);
    EXPECT_EQ((*view->Consoles())[1].m_byChimeId, 5);
    EXPECT_TRUE((*view->Consoles())[1].m_bSilentAllMute);
    Press(IDOK);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(doc.GetConsole(1)->m_cCOLineGain, -8);
    EXPECT_EQ(doc.GetConsole(1)->m_byAllMuteTimeOut, 90);
}

// The report comes from outside the editor, so it must not count as the user's edit: the box and
// the view's copy change and one timed notice appears, but the view stays unmodified and no log
// line is added.
TEST_F(ConsGenTest, ALiveEnableReportForTheSelectedConsoleShowsTheNoticeAndChangesNothingElse)
{
    UseDbase(ConsolesAndTimeslots({{0, "Csl1"}, {1, "Dispatch"}}, {{0, 1, 0}, {1, 1, 1}}));
    EnterLiveMode();
    OpenView();
    Select(1);
    const std::size_t logged = frame.LogTexts().size();
    frame.ClearBoxes();
    view->Post(WM_APP_CONSOLE_ENABLE_STATUS, 1, 0);
    Pump();
    EXPECT_FALSE(Get<QCheckBox>(FViewConsGen::IDC_EN_DIS_STATUS).isChecked());
    EXPECT_FALSE((*view->Consoles())[1].m_bStatusEnDis);
    ASSERT_EQ(frame.Boxes().size(), 1u);
    EXPECT_EQ(frame.Boxes()[0].stringId, 751u);
    EXPECT_EQ(frame.Boxes()[0].timeoutSeconds, 15);
    EXPECT_FALSE(view->IsModified());
    EXPECT_EQ(frame.LogTexts().size(), logged);

    // Another console's report changes the view's copy only.
    view->ApplyLiveEnableStatus(0, 0);
    EXPECT_FALSE((*view->Consoles())[0].m_bStatusEnDis);
    EXPECT_EQ(frame.Boxes().size(), 1u);
    EXPECT_FALSE(view->IsModified());
}

// Console 1 is the master here, so Delete is off for it and on for console 0, which shows that the
// rule follows the global and not slot 0.
TEST_F(ConsGenTest, DeleteIsNeverOfferedForTheMasterOrTheOnlyConsoleAndAddStopsAtTheTimeslotLimit)
{
    UseDbase(ConsolesAndTimeslots({{0, "Csl1"}, {1, "Ops"}}, {{0, 1, 0}, {1, 1, 1}}));
    g_nMasterConsole = 1;
    OpenView();
    Select(1);
    EXPECT_FALSE(Get<QPushButton>(FViewConsGen::IDC_DELETE).isEnabled());
    Select(0);
    EXPECT_TRUE(Get<QPushButton>(FViewConsGen::IDC_DELETE).isEnabled());
    EXPECT_TRUE(Get<QPushButton>(FViewConsGen::IDC_ADD).isEnabled());
    child->close();
    ASSERT_TRUE(Closed());

    std::vector<Timeslot> full;
    // Taking all 168 timeslots blocks Add although just one console exists. The master is still
    // console 1, so Delete is off for Csl1 because it is the only console, not because it is the
    // master.
    for (int i = 0; i < 168; ++i)
        full.push_back({i, 4, i % 128});
    UseDbase(ConsolesAndTimeslots({{0, "Csl1"}}, full));
    OpenView();
    EXPECT_FALSE(Get<QPushButton>(FViewConsGen::IDC_ADD).isEnabled());
    EXPECT_FALSE(Get<QPushButton>(FViewConsGen::IDC_DELETE).isEnabled());
}

// Feeds the editor values its own controls would not produce, then adds and deletes at random. A
// crash, a row count that differs from the defined consoles, or an added console without a
// timeslot fails the round.
TEST_F(ConsGenTest, RandomConsoleRecordsOpenShowAddAndDeleteCleanly)
{
    std::mt19937_64 random(test_util::FuzzSeed(0xc0501e5));
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        Dbase dbase = DbaseWithConsoles({});
        for (int slot = 0; slot < DbConsole::MAX_NUM_CONSOLES; ++slot) {
            // Slot 0 is defined in every round, so the list never starts empty; the other slots
            // are left out about one time in three.
            if (slot != 0 && byte(random) % 3 == 0)
                continue;
            DbConsole console;
            std::string name(static_cast<std::size_t>(byte(random) % 12), ' ');
            for (char& c : name)
                c = static_cast<char>(1 + byte(random) % 255);
            // The name has 0 to 11 characters with codes 1 to 255, so it can be empty, unprintable
            // or longer than eight characters, but it holds no embedded zero.
            console.m_strName = name;
            console.m_bIsDefined = true;
            console.m_byChimeId = static_cast<std::uint8_t>(byte(random));
            console.m_byAllMuteTimeOut = static_cast<std::uint8_t>(byte(random));
            console.m_cCOLineGain = static_cast<std::int8_t>(byte(random));
            console.m_cPatchedCDGain = static_cast<std::int8_t>(byte(random));
            console.m_bStatusEnDis = byte(random) % 2;
            console.m_bSilentAllMute = byte(random) % 2;
            console.m_YEM.m_CallDir.m_eType = byte(random) % 4;
            console.m_YEM.m_bWithoutYEM = byte(random) % 5 == 0;
            dbase.m_CslsAr.SetAt(static_cast<std::uint32_t>(slot), console);
        }
        for (auto& row : dbase.m_CslXMute.m_abyXMute)
            for (std::uint8_t& entry : row)
                entry = static_cast<std::uint8_t>(byte(random) % 2);
        dbase.m_Statistic.m_nHostKind = byte(random) % 4;
        // Values up to 39 reach past the last console slot, 35, so the host may be a console that
        // cannot exist.
        dbase.m_Statistic.m_byHostCsl = static_cast<std::uint8_t>(byte(random) % 40);
        dbase.m_SysFeature.m_nClockSource = byte(random) % 3;
        UseDbase(dbase);
        UseFakeResources(byte(random) % 2 == 0);
        frame.AnswerBoxes({IDYES, IDYES, IDYES, IDYES});

        OpenView();
        const int listed = static_cast<int>(ListNames().size());
        ASSERT_EQ(listed, static_cast<int>(dbase.m_CslsAr.GetNumDefined()));
        for (int step = 0; step < 4; ++step) {
            const int rows = static_cast<int>(ListNames().size());
            if (rows > 0) {
                Select(Grid().RowData(1 + byte(random) % rows));
                if (Get<QPushButton>(FViewConsGen::IDC_DELETE).isEnabled())
                    Press(FViewConsGen::IDC_DELETE);
            }
            if (Get<QPushButton>(FViewConsGen::IDC_ADD).isEnabled())
                Press(FViewConsGen::IDC_ADD);
        }
        Press(IDOK);
        if (!Closed()) {
            // A shown value that is no valid value keeps OK disabled: the user's way is Cancel.
            child->close();
            ASSERT_TRUE(Closed());
        }
        // Whatever was stored is a consistent console set with one console timeslot each.
        const auto consoles = doc.GetConsoles(1);
        const auto timeslots = doc.GetNetAudioTs(1);
        // The check covers consoles the editor added in slots that were undefined before. Consoles
        // from the random database are skipped because they were set up without matching
        // timeslots, and so are consoles without a YEM.
        for (std::uint32_t i = 0; i < consoles->GetNumOfObjs(); ++i)
            if ((*consoles)[i].m_bIsDefined && !(*consoles)[i].m_YEM.m_bWithoutYEM && !dbase.m_CslsAr[i].m_bIsDefined)
                EXPECT_GE(doc.FindNetAudioTs(*timeslots, static_cast<int>(i), 1), 0) << i;
    }
}

// The key goes to the name field, not to the view, so the request has to find its way from a
// focused child control to the main frame as a help message for topic 20.
TEST_F(ConsGenTest, F1AsksForTheViewsHelpTopic)
{
    UseDbase(ConsolesAndTimeslots({{0, "Csl1"}}, {{0, 1, 0}}));
    OpenView();
    QTest::keyClick(&Get<QLineEdit>(FViewConsGen::IDC_NAME), Qt::Key_F1);
    Pump();
    const auto help = frame.Window().Take();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->id, WM_USER_HELP);
    EXPECT_EQ(help->wparam, 20u);
}

// Consoles 0, 1 and 4 leave a gap, so the list shows defined consoles without blank rows. The
// screenshot is merely required to exist; its content is not compared.
TEST_F(ConsGenTest, Picture)
{
    UseDbase(ConsolesAndTimeslots({{0, "Csl1"}, {1, "Dispatch"}, {4, "Ops"}}, {{0, 1, 0}, {1, 1, 1}, {2, 1, 4}}));
    OpenView();
    Select(1);
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"Csl1", "Dispatch", "Ops"}));
    EXPECT_FALSE(SaveScreenshot(*child, "fview_cons_gen").empty());
}

}  // namespace

}  // namespace fview_cons_gen_test
