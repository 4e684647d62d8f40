// The console audio box editor and its relay dialogs on a document under the recording main
// frame: giving up and refusing to give up the audio box, the call director's timeslot offer, the
// relay dialogs' lists and what OK, Delete and the close before a download do, the regions and
// lines of a Send Update, databases of random audio box records, and the view's picture.
#include "consoles_fixture.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/editors/common/testing/relay_dialog.h"
#include "zorm/editors/dlg_yem_relay_config.h"
#include "zorm/editors/editor_registry.h"
#include "zorm/editors/fview_cons_yem.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/exdual_grid_ctrl.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/resource_model.h"
#include "zorm/shell/core/testing/fake_resource_model.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/zorm_dialogs.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <random>

namespace fview_cons_yem_test {

namespace {

// A view whose Send Update a test may run without the button.
class YemView : public FViewConsYEM {
public:
    using FViewConsYEM::SendLiveUpdate;
};

// Add chooses the place in the table. Where a test relies on console c having timeslot c, the
// calls have to come in console order on a table without defined entries.
void DefineTimeslot(Dbase& dbase, int kind, int owner)
{
    DbNetAudioTs slot;
    slot.m_nOwnerKind = kind;
    slot.m_byOwnerIndex = static_cast<std::uint8_t>(owner);
    dbase.m_NetAudioTsAr.Add(slot);
}

int DefinedTimeslots(const Dbase& dbase)
{
    int defined = 0;
    // Counts the defined flags and not the table's size, since an entry can be there without being
    // in use.
    for (std::uint32_t i = 0; i < dbase.m_NetAudioTsAr.GetNumOfObjs(); ++i)
        defined += dbase.m_NetAudioTsAr[i].m_bIsDefined ? 1 : 0;
    return defined;
}

int MarkedCount(const ExDualGridCtrl& grid)
{
    int marked = 0;
    for (int row = 0; row < kRecorderSources; ++row)
        for (int column = 0; column < 2; ++column)
            marked += IsMarked(grid, column, row) ? 1 : 0;
    return marked;
}

// Consoles 0 to 2, each with its audio box and timeslot (0 to 2); console 2's call director Basic.
Dbase ThreeConsoles()
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}, {1, "Ops"}, {2, "Desk"}});
    // A new database gives the first console its timeslot.
    for (std::uint32_t i = 0; i < dbase.m_NetAudioTsAr.GetNumOfObjs(); ++i)
        if (dbase.m_NetAudioTsAr[i].m_bIsDefined)
            dbase.m_NetAudioTsAr.RemoveAt(i);
    // Ascending order on the emptied table gives console c timeslot c, which later checks use as
    // an index.
    for (int c = 0; c < 3; ++c)
        DefineTimeslot(dbase, DbNetAudioTs::OWNER_CONSOLE, c);
    dbase.m_CslsAr[2].m_YEM.m_CallDir.m_eType = DbCallDir::kTypeBasic;
    return dbase;
}

void SetRelay(Dbase& dbase, int console, int relay, int use, int idle)
{
    // Relays count from 0 here and from 1 on screen: relay 2 is port "3" in the dialogs. An idle
    // state of 0 shows as "Open", 1 as "Closed".
    DbYEMRelay& entry = dbase.m_CslsAr[static_cast<std::uint32_t>(console)].m_YEM.m_RelayAr[static_cast<std::uint32_t>(relay)];
    entry.m_nFunction = use;
    entry.m_nIdleState = idle;
}

// Keeps the fake resource tree, the open view and its frame. A test sets the database, then the
// tree if it needs one, then live mode, and opens the view last, because each step reads what the
// one before put in the document.
class ConsYemTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        RegisterEditorViews();
    }
    void TearDown() override
    {
        // A Send Update that nobody answered leaves nothing pending for the next test.
        g_bLiveUpdatePending = 0;
    }
    // The document's tree becomes the fake, with a node per defined console of the document and
    // the audio box relays the console table gives to a function held by one.
    FakeResourceModel& UseFakeResources()
    {
        // Reads the consoles from the document, so UseDbase has to run first. Relays set in the
        // database later are not reflected in the nodes.
        const auto consoles = doc.GetConsoles(1);
        for (std::uint32_t i = 0; i < consoles->GetNumOfObjs(); ++i) {
            const DbConsole& console = (*consoles)[i];
            if (!console.m_bIsDefined)
                continue;
            FakeResourceModel::Console& node = model.AddFakeConsole(static_cast<int>(i));
            for (std::uint32_t k = 0; k < 4; ++k)
                if (console.m_YEM.m_RelayAr[k].m_nFunction != 0)
                    node.yemRelays[static_cast<int>(k)] = kResourceYemFunction;
        }
        // A test that edits `model` after this point hands it to the document again before it
        // opens the view.
        doc.SetResourceInfo(model);
        return model;
    }
    YemView& OpenView()
    {
        view = new YemView;
        child = Open(view);
        return *view;
    }
    FakeResourceModel::Console& ViewNode(int console)
    {
        // Looks in the view's own tree, not in `model`. The cast to a reference throws if that
        // tree is not the fake, and the search result is used unchecked, so the console needs a
        // node there.
        auto& fake = dynamic_cast<FakeResourceModel&>(view->Resources());
        return *std::find_if(fake.consoles.begin(), fake.consoles.end(),
                             [console](const FakeResourceModel::Console& node) { return node.number == console; });
    }
    void SelectConsole(int console)
    {
        ExCMSFlexGrid& grid = view->ConsoleList();
        const int row = grid.FindRowByData(console);
        // A failed ASSERT leaves this helper only, not the test that called it; the test goes on
        // and is reported as failed.
        ASSERT_GE(row, 1);
        // The cell's rectangle counts from the grid widget, but the click goes to the viewport, so
        // the viewport's offset is taken off first.
        const QRect cell = grid.CellRect(row, 0).translated(-grid.viewport()->geometry().topLeft());
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        Pump();
        ASSERT_EQ(view->SelectedConsole(), console);
    }
    void Toggle(QCheckBox& box)
    {
        // Clicks near the left edge at mid height, where the box itself is drawn. A check box can
        // be wider than its clickable part, and a click at its centre might then miss.
        QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box.height() / 2));
        Pump();
    }
    void Press(int id)
    {
        // Clicks without pumping first, so a test whose last change came from code pumps before it
        // calls this, or the button may still be disabled.
        QTest::mouseClick(FindControl<QPushButton>(*view, id), Qt::LeftButton);
        Pump();
    }
    // Runs the Local PTT button's dialog, `inDialog` acting on it.
    void InRelayDialog(QPushButton& button, const std::function<void(DlgYEMLocalPttRelayConfig&)>& inDialog)
    {
        // The click below does not return while the modal dialog is open, so the action is queued
        // beforehand and runs in the dialog's own event loop. `inDialog` has to close the dialog,
        // or the click never comes back. With a disabled button no dialog opens, and the timer
        // then fails on the null pointer.
        QTimer::singleShot(0, [inDialog] {
            auto* dialog = dynamic_cast<DlgYEMLocalPttRelayConfig*>(GetZormDialog(ZormDialog::YemRelay));
            ASSERT_NE(dialog, nullptr);
            inDialog(*dialog);
        });
        QTest::mouseClick(&button, Qt::LeftButton);
        Pump();
    }
    // The view's working copy, which can differ from the document until OK stores it.
    const DbYEM& ViewYem(int console) const { return (*view->Consoles())[static_cast<std::uint32_t>(console)].m_YEM; }

    FakeResourceModel model;
    QPointer<YemView> view;
    QPointer<CChildFrame> child;
};

TEST_F(ConsYemTest, LiveGivingUpTheAudioBoxHoldsItsPortsFreesItsTimeslotAndSendsTheBox)
{
    UseDbase(ThreeConsoles());
    UseFakeResources();
    EnterLiveMode();
    OpenView();
    SelectConsole(2);
    EXPECT_EQ(view->TypeList().currentText(), QStringLiteral("Basic"));

    Toggle(view->NoAudioBox());
    ASSERT_TRUE(view->NoAudioBox().isChecked());
    for (int k = 0; k < 4; ++k) {
        // Ports of an absent audio box are not free: the view's tree marks all four relays and
        // optos as held, so that nothing else can take them.
        EXPECT_EQ(ViewNode(2).yemRelays[k], kResourceNoYem) << k;
        EXPECT_EQ(ViewNode(2).yemOptos[k], kResourceNoYem) << k;
    }
    EXPECT_FALSE(view->TypeList().isEnabled());
    // The list shows no type at all, which differs from showing "None".
    EXPECT_EQ(view->TypeList().currentIndex(), -1);
    EXPECT_FALSE(view->LocalPttButton().isEnabled());
    Press(IDOK);

    // Compared as a whole, so a third region or another order fails.
    EXPECT_EQ(Queued(), (std::vector<Region>{{30, 2, 1, 449162, 3}, {4, 514, 0, 683, 38}}));
    EXPECT_TRUE(Logged("[YEM Presence] removed."));
    const auto timeslots = doc.GetNetAudioTs(1);
    // ThreeConsoles gave console 2 timeslot 2. That one is freed, and its neighbour, console 1's,
    // stays in use.
    EXPECT_FALSE((*timeslots)[2].m_bIsDefined);
    EXPECT_TRUE((*timeslots)[1].m_bIsDefined);
    const auto stored = doc.GetConsole(2);
    EXPECT_TRUE(stored->m_YEM.m_bWithoutYEM);
    // The type was Basic before, so giving up the box resets the stored call director and does not
    // just hide it.
    EXPECT_EQ(stored->m_YEM.m_CallDir.m_eType, DbCallDir::kTypeNone) << "the call director's defaults";
}

TEST_F(ConsYemTest, TakingTheAudioBoxBackReleasesOnlyWhatItsAbsenceHeld)
{
    Dbase dbase = ThreeConsoles();
    dbase.m_CslsAr[1].m_YEM.m_bWithoutYEM = true;
    // The console gives up its timeslot along with its audio box, as in a database where the view
    // had done it.
    dbase.m_NetAudioTsAr.RemoveAt(1);
    UseDbase(dbase);
    UseFakeResources();
    for (int k = 0; k < 4; ++k)
        model.consoles[1].yemOptos[k] = model.consoles[1].yemRelays[k] = kResourceNoYem;
    // Opto 3 belongs to another function. It must come through the release untouched, while the
    // seven ports marked kResourceNoYem go back to 0.
    model.consoles[1].yemOptos[3] = kResourceAuxIO;
    // The marks were set after UseFakeResources gave the tree to the document, so it is handed
    // over again.
    doc.SetResourceInfo(model);
    OpenView();
    SelectConsole(1);
    ASSERT_TRUE(view->NoAudioBox().isChecked());
    EXPECT_FALSE(view->SwitchToSpeaker().isEnabled());

    Toggle(view->NoAudioBox());
    EXPECT_EQ(ViewNode(1).yemRelays, (FakeResourceModel::Ports{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(ViewNode(1).yemOptos, (FakeResourceModel::Ports{{0, 0}, {1, 0}, {2, 0}, {3, kResourceAuxIO}}));
    EXPECT_TRUE(view->TypeList().isEnabled());
    EXPECT_TRUE(view->IsModified());
    Press(IDOK);
    EXPECT_FALSE(doc.GetConsole(1)->m_YEM.m_bWithoutYEM);
    // Timeslots 0 and 2 belong to the other consoles, and the console gets back index 1, the gap
    // it left.
    EXPECT_EQ(doc.FindNetAudioTs(*doc.GetNetAudioTs(1), 1, DbNetAudioTs::OWNER_CONSOLE), 1) << "a timeslot again";
}

TEST_F(ConsYemTest, AnAudioBoxInUseIsKeptWithTheReasons)
{
    // `use` puts the audio box to work in the database, the tree or both, and `message` is the
    // full text of the refusal with one line for each reason.
    struct Case {
        const char* name;
        std::function<void(Dbase&, FakeResourceModel&)> use;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"opto and pager",
         [](Dbase& dbase, FakeResourceModel& fake) {
             fake.consoles[1].yemOptos[1] = kResourceAuxIO;
             dbase.m_CslsAr[1].m_ExtPager.m_bPresent = true;
         },
         "Cannot disable YEM because:\n- Optos on YEM are configured\n- An External Pager is configured"},
        {"relay and ZUR speaker output",
         [](Dbase& dbase, FakeResourceModel& fake) {
             fake.consoles[1].yemRelays[0] = kResourceYemFunction;
             DbSpeaker& speaker = dbase.m_SpeakerAr[0];
             speaker.m_bIsDefined = true;
             DbSpkrUser& user = speaker.m_UserAr[3];
             user.m_bIsDefined = true;
             user.m_byConsole = 1;
             user.m_byPosition = kZurPosition;
             user.m_byPort = 1;
         },
         "Cannot disable YEM because:\n- Relays on YEM are configured\n- Monitor Speaker on ZUR are configured"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dbase dbase = ThreeConsoles();
        // The second case writes to speaker 0, so the table needs entries before `use` runs.
        if (dbase.m_SpeakerAr.GetNumOfObjs() == 0)
            dbase.m_SpeakerAr.SetNumOfObjs(6);
        // Starts from an empty tree, so that ports taken in the former case do not add a reason to
        // this one.
        model = FakeResourceModel();
        for (int i = 0; i < 3; ++i)
            model.AddFakeConsole(i);
        c.use(dbase, model);
        // Comes after `use`, because the view has to open on the changed database and tree.
        UseDbase(dbase);
        doc.SetResourceInfo(model);
        frame.ClearBoxes();
        OpenView();
        SelectConsole(1);
        Toggle(view->NoAudioBox());
        // Guards back(), which must not be called on an empty list.
        ASSERT_FALSE(frame.Boxes().empty());
        EXPECT_EQ(frame.Boxes().back().text, c.message);
        EXPECT_FALSE(view->NoAudioBox().isChecked());
        EXPECT_TRUE(view->TypeList().isEnabled());
        // Neither case uses relay 2, so a kResourceNoYem there would show that the view had begun
        // to hold ports before it refused.
        EXPECT_NE(ViewNode(1).yemRelays[2], kResourceNoYem) << "nothing held";
        // Destroys the frame directly, so the next case opens its own view on a new database.
        delete child;
    }
}

TEST_F(ConsYemTest, ALocalPttRelayGoesLiveWithItsLine)
{
    UseDbase(ThreeConsoles());
    UseFakeResources();
    EnterLiveMode();
    OpenView();
    SelectConsole(1);
    EXPECT_EQ(view->LocalPttButton().text(), QStringLiteral("Add Local PTT Relay"));
    InRelayDialog(view->LocalPttButton(), [](DlgYEMLocalPttRelayConfig& dialog) {
        // The choice is the relay's index from 0: value 1 is m_RelayAr[1], which the log calls
        // "Relay 2".
        Choose(dialog.PortList(), 1);
        dialog.accept();
    });
    // The dialog's OK reaches the view's tree at once; the document gets the relay with Send
    // Update below.
    EXPECT_EQ(ViewNode(1).yemRelays[1], kResourceYemFunction);
    EXPECT_EQ(view->LocalPttButton().text(), QStringLiteral("Edit Local PTT Relay"));
    ASSERT_TRUE(view->IsModified());
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{4, 2561, 0, 540, 2}}));
    EXPECT_TRUE(Logged("[Relay 2 - Local PTT Relay] added."));
    EXPECT_EQ(doc.GetConsole(1)->m_YEM.m_RelayAr[1].m_nFunction, DbYEMRelay::kFunctionLocalPtt);
}

TEST_F(ConsYemTest, ACallDirectorTypeGoesLiveWithItsLine)
{
    UseDbase(ThreeConsoles());
    EnterLiveMode();
    OpenView();
    SelectConsole(2);
    // Console 2 starts as Basic, so None is a real change.
    Choose(view->TypeList(), DbCallDir::kTypeNone);
    ASSERT_TRUE(view->IsModified());
    // The buttons follow the modification once the posted refresh ran.
    Pump();
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{5, 1026, 0, 718, 3}}));
    EXPECT_TRUE(Logged("[Call Director - Type] has changed to \"None\""));
}

TEST_F(ConsYemTest, EnhancedIsOfferedOnlyWhileATimeslotIsFreeOrTheConsoleHasIt)
{
    Dbase dbase = ThreeConsoles();
    // An Enhanced call director has a timeslot of its own besides the console's, which the next
    // line adds for console 0.
    dbase.m_CslsAr[0].m_YEM.m_CallDir.m_eType = DbCallDir::kTypeEnhanced;
    DefineTimeslot(dbase, DbNetAudioTs::OWNER_CALL_DIRECTOR, 0);
    dbase.m_CslsAr[1].m_YEM.m_bWithoutYEM = true;
    dbase.m_NetAudioTsAr.RemoveAt(1);
    UseDbase(dbase);
    OpenView();
    SelectConsole(2);
    EXPECT_EQ(Items(view->TypeList()), (std::vector<QString>{"None", "Basic", "Enhanced"})) << "free timeslots";
    // The first view goes before the document gets the filled database.
    delete child;

    // 168 timeslots in use, the limit without the T3 extension.
    while (DefinedTimeslots(dbase) < 168)
        DefineTimeslot(dbase, DbNetAudioTs::OWNER_CHANNEL, 0);
    UseDbase(dbase);
    OpenView();
    SelectConsole(2);
    EXPECT_EQ(Items(view->TypeList()), (std::vector<QString>{"None", "Basic"}));
    SelectConsole(0);
    // Console 0 already holds a call director timeslot, so it keeps the choice even though none is
    // free.
    EXPECT_EQ(Items(view->TypeList()), (std::vector<QString>{"None", "Basic", "Enhanced"}));
    SelectConsole(1);
    EXPECT_TRUE(view->NoAudioBox().isChecked());
    // Console 1 has neither an audio box nor a timeslot. Clearing the check box would need a
    // timeslot, so the box is locked while none is free.
    EXPECT_FALSE(view->NoAudioBox().isEnabled()) << "no timeslot to take the audio box back";
}

TEST_F(ConsYemTest, TheRelayDialogsListTheirPortsAndChangeOnlyWhatWasChosen)
{
    Dbase dbase = ThreeConsoles();
    SetRelay(dbase, 0, 0, DbYEMRelay::kFunctionSelectedActivity, 0);
    SetRelay(dbase, 0, 2, DbYEMRelay::kFunctionLocalPtt, 0);
    UseDbase(dbase);
    UseFakeResources();
    OpenView();
    {
        // The dialog is never run here: its constructor already fills the lists.
        DlgYEMLocalPttRelayConfig dialog(view);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("YEM Local PTT Relay Configuration"));
        // Port 1 is missing because the selected activity relay has it. The dialog's own port 3 is
        // offered along with the free ones.
        EXPECT_EQ(Items(dialog.PortList()), (std::vector<QString>{"2", "3", "4"}));
        EXPECT_EQ(dialog.PortList().currentText(), QStringLiteral("3"));
        EXPECT_TRUE(dialog.DeleteButton().isEnabled());
        EXPECT_EQ(Items(dialog.IdleStateList()), (std::vector<QString>{"Closed", "Open"}));
        EXPECT_EQ(dialog.IdleStateList().currentText(), QStringLiteral("Open"));
        EXPECT_FALSE(dialog.HasChanges());
    }
    {
        DlgYEMSelActivityRelayConfig dialog(view);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Channel Activity Relay"));
        // The other way round: port 1 is this dialog's own, and port 3 is left out because Local
        // PTT has it.
        EXPECT_EQ(Items(dialog.PortList()), (std::vector<QString>{"1", "2", "4"}));
        EXPECT_EQ(dialog.PortList().currentText(), QStringLiteral("1"));
    }
    // The same port with the other idle state: the tree is left alone (a mark it would lose).
    ViewNode(0).yemRelays[2] = 77;
    {
        DlgYEMLocalPttRelayConfig dialog(view);
        // Index 2 is the port the relay already has, so the idle state is the one difference.
        Choose(dialog.PortList(), 2);
        Choose(dialog.IdleStateList(), 1);
        EXPECT_TRUE(dialog.HasChanges());
        EXPECT_EQ(RunModal(dialog, [&dialog] { dialog.accept(); }), QDialog::Accepted);
    }
    EXPECT_EQ(ViewYem(0).m_RelayAr[2].m_nIdleState, 1);
    EXPECT_EQ(ViewYem(0).m_RelayAr[2].m_nFunction, DbYEMRelay::kFunctionLocalPtt);
    // Had OK freed the port and taken it again, the node would now read kResourceYemFunction and
    // not 77.
    EXPECT_EQ(ViewNode(0).yemRelays[2], 77);
    EXPECT_TRUE(view->IsModified());

    // Delete then OK frees the relay.
    view->DiscardChanges(true);
    // The discard undid the idle state from the dialog before, so the modification checked at the
    // end comes from the deletion alone.
    ASSERT_FALSE(view->IsModified());
    {
        DlgYEMLocalPttRelayConfig dialog(view);
        EXPECT_EQ(RunModal(dialog, [&dialog] {
                      // Delete empties and locks the dialog's lists, and accept then applies it to
                      // the view's copy and tree.
                      QTest::mouseClick(&dialog.DeleteButton(), Qt::LeftButton);
                      EXPECT_FALSE(dialog.PortList().isEnabled());
                      EXPECT_EQ(dialog.IdleStateList().currentIndex(), -1);
                      dialog.accept();
                  }),
                  QDialog::Accepted);
    }
    EXPECT_EQ(ViewYem(0).m_RelayAr[2].m_nFunction, 0);
    EXPECT_EQ(ViewYem(0).m_RelayAr[2].m_nIdleState, 0);
    EXPECT_EQ(ViewNode(0).yemRelays[2], kResourceFree);
    EXPECT_TRUE(view->IsModified());
}

TEST_F(ConsYemTest, ARelayDialogWithChangesAsksBeforeADownloadClosesIt)
{
    Dbase dbase = ThreeConsoles();
    SetRelay(dbase, 0, 2, DbYEMRelay::kFunctionLocalPtt, 0);
    UseDbase(dbase);
    UseFakeResources();
    OpenView();
    // `answer` is the reply to the question, `result` what the dialog returns, and `use` the
    // function the relay has afterwards.
    struct Case {
        int answer;
        int result;
        int use;
    };
    // No comes first because it leaves the relay in place. After Yes there would be no relay left
    // for another case to delete.
    for (const Case& c : {Case{IDNO, QDialog::Rejected, DbYEMRelay::kFunctionLocalPtt},
                          Case{IDYES, QDialog::Accepted, DbYEMRelay::kFunctionNone}}) {
        frame.ClearBoxes();
        // The reply is set up in advance, since the question comes while RunModal is still
        // waiting.
        frame.AnswerBoxes({c.answer});
        DlgYEMLocalPttRelayConfig dialog(view);
        EXPECT_EQ(RunModal(dialog,
                           [&dialog] {
                               // Makes the change that the dialog then asks about; it is called
                               // directly and not through the button.
                               dialog.OnDelete();
                               CloseZormDialogForDownload(ZormDialog::YemRelay);
                           }),
                  c.result);
        // One box exactly: the dialog asks once, and index 0 below is then valid.
        ASSERT_EQ(frame.Boxes().size(), 1U);
        EXPECT_EQ(frame.Boxes()[0].text,
                  "Closing the YEM Local PTT Relay Configuration window. Save changes made in this window?");
        EXPECT_EQ(ViewYem(0).m_RelayAr[2].m_nFunction, c.use);
    }
}

TEST_F(ConsYemTest, SendUpdateWithoutChangesLogsThatItAbandonsAndQueuesNothing)
{
    UseDbase(ThreeConsoles());
    EnterLiveMode();
    OpenView();
    // Taken after live mode began, so the check compares with what was queued at that point and
    // does not assume an empty list.
    const std::vector<Region> before = Queued();
    // Calls the update directly through YemView, so the case is reached whatever state the button
    // has with no changes.
    view->SendLiveUpdate();
    EXPECT_TRUE(Logged(ZormString(kLiveUpdateNotInitialisedId)));
    EXPECT_EQ(Queued(), before) << "nothing queued";
    EXPECT_FALSE(g_bLiveUpdatePending);
}

TEST_F(ConsYemTest, RecorderMarksAndTheSpeakerBoxAreStoredOnOk)
{
    Dbase dbase = ThreeConsoles();
    dbase.m_CslsAr[0].m_YEM.m_RecorderAr[0].m_bCallDirector = 1;
    UseDbase(dbase);
    OpenView();
    ExDualGridCtrl& grid = *view->Grid();
    // The rows follow the kSource constants used below as row numbers, and each column is one
    // recorder.
    EXPECT_EQ(grid.RowLabels(), (QStringList{"Select Radio", "Telephone", "Unselect Spkr", "Call Director", "Monitor Spkrs"}));
    EXPECT_EQ(grid.ColumnLabels(), (QStringList{"Recorder1", "Recorder2"}));
    EXPECT_TRUE(IsMarked(grid, 0, kSourceCallDirector));
    ClickCell(grid, 1, kSourceTelephone);
    // This mark was loaded from the database, so the click clears it. The test thus stores one
    // mark set and one cleared.
    ClickCell(grid, 0, kSourceCallDirector);
    Pump();
    EXPECT_TRUE(view->IsModified());
    Press(IDOK);
    const auto stored = doc.GetConsole(0);
    EXPECT_EQ(stored->m_YEM.m_RecorderAr[1].m_bTelephone, 1);
    EXPECT_EQ(stored->m_YEM.m_RecorderAr[0].m_bCallDirector, 0);
}

// Databases of random bytes ------------------------------------------------------------------

TEST_F(ConsYemTest, RandomAudioBoxRecordsOpenShowAndStoreCleanly)
{
    std::mt19937_64 random(test_util::FuzzSeed(0x5e3a1));
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        // Without a new tree, the nodes and ports of earlier rounds would pile up.
        model = FakeResourceModel();
        Dbase dbase = ThreeConsoles();
        for (std::uint32_t c = 0; c < 3; ++c) {
            DbYEM& yem = dbase.m_CslsAr[c].m_YEM;
            for (std::uint32_t k = 0; k < 4; ++k) {
                // Functions run from 0 to 8 and idle states from 0 to 6, so some lie outside what
                // the dialogs offer.
                yem.m_RelayAr[k].m_nFunction = byte(random) % 9;
                yem.m_RelayAr[k].m_nIdleState = byte(random) % 7;
            }
            for (std::uint32_t r = 0; r < 2; ++r) {
                DbYEMRecorder& recorder = yem.m_RecorderAr[r];
                recorder.m_bSelectRadio = static_cast<std::uint8_t>(byte(random));
                recorder.m_bTelephone = static_cast<std::uint8_t>(byte(random) % 3);
                recorder.m_bUnselectSpkr = static_cast<std::uint8_t>(byte(random) % 2);
                recorder.m_bCallDirector = static_cast<std::uint8_t>(byte(random));
                // Covers -128 to 127, so negative values turn up in a field the grid shows as a
                // mark.
                recorder.m_nMonitorSpkrs = byte(random) - 128;
            }
            yem.m_CallDir.m_eType = byte(random) % 5;
            yem.m_CallDir.m_byInterface = static_cast<std::uint8_t>(byte(random));
            yem.m_CallDir.m_bSwitchRadioToSpeaker = byte(random) % 3;
            // About one console in four starts without its audio box, so both directions of the
            // check box get tried.
            yem.m_bWithoutYEM = byte(random) % 4 == 0;
        }
        UseDbase(dbase);
        UseFakeResources();
        OpenView();
        // Eight rounds visit consoles 0 and 1 three times and console 2 twice.
        SelectConsole(round % 3);
        // A console without an audio box has the button disabled, and waiting for a dialog that
        // never opens would fail the test.
        if (view->LocalPttButton().isEnabled())
            InRelayDialog(view->LocalPttButton(), [](DlgYEMLocalPttRelayConfig& dialog) { dialog.accept(); });
        if (view->NoAudioBox().isEnabled())
            Toggle(view->NoAudioBox());
        // The toggle above may have given up the audio box, so whether the grid can be clicked is
        // checked only now.
        if (view->Grid()->isEnabled())
            ClickCell(*view->Grid(), byte(random) % 2, byte(random) % 5);
        frame.AnswerBoxes({IDOK});
        // Read before OK, which closes the window and destroys the view.
        const bool modified = view->IsModified();
        Press(IDOK);
        ASSERT_TRUE(Gone(child));
        const auto stored = doc.GetConsole(round % 3);
        // An unmodified view stores nothing, so the random values stay in the document and the
        // ranges below do not apply to them.
        if (!modified)
            continue;
        // What the view stored comes from its lists: a value they do not hold reads as the default.
        EXPECT_GE(stored->m_YEM.m_CallDir.m_eType, DbCallDir::kTypeNone);
        EXPECT_LE(stored->m_YEM.m_CallDir.m_eType, DbCallDir::kTypeEnhanced);
        EXPECT_LE(stored->m_YEM.m_CallDir.m_byInterface, DbCallDir::kInterfaceHandset);
    }
}

TEST_F(ConsYemTest, Picture)
{
    Dbase dbase = ThreeConsoles();
    DbYEM& yem = dbase.m_CslsAr[2].m_YEM;
    yem.m_CallDir.m_bSwitchRadioToSpeaker = 1;
    yem.m_RecorderAr[0].m_bSelectRadio = 1;
    yem.m_RecorderAr[0].m_bCallDirector = 1;
    yem.m_RecorderAr[1].m_bTelephone = 1;
    UseDbase(dbase);
    OpenView();
    SelectConsole(2);
    // Two marks for the first recorder and one for the second make 3. The speaker switch is a
    // check box outside the grid and is not counted.
    EXPECT_EQ(MarkedCount(*view->Grid()), 3);
    EXPECT_FALSE(SaveScreenshot(*child, "fview_cons_yem").empty());
}

}  // namespace

}  // namespace fview_cons_yem_test
