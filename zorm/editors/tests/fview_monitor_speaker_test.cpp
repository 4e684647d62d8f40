// The monitor speaker editor on a document under the recording main frame: the default places of
// new speakers (the console's ZUR outputs first, then the first free VIK port), the consoles the
// location grid leaves out, the audio port dialog as the view fills it, the refusal to delete a
// speaker that a channel uses, the regions of live changes and the speakers' holdings of the
// document's tree after OK.
#include "consoles_fixture.h"

#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/editors/channel/dlg_select_audio_port.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/editors/fview_monitor_speaker.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/exc_msflexgrid_shelf.h"
#include "zorm/shell/core/testing/fake_resource_model.h"
#include "zorm/shell/zorm_dialogs.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>

namespace fview_monitor_speaker_test {

namespace {

using View = FViewMonitorSpeaker;

// The port counts from 0, while the location grid and the dialog show it plus one: {0,
// kZurPosition, 0} appears as "ZUR" and "1" in the row of Csl1.
struct Place {
    int console;
    int position;  // kZurPosition or a VIK position
    int port;
};

// The slot is the index in m_SpeakerAr and also the row data of the list, so Select() takes the
// same number. Each place becomes one defined user of the speaker.
struct Speaker {
    int slot;
    std::string name;
    std::vector<Place> places;
};

class SpeakerTest : public EditorViewTest<View> {
protected:
    // Consoles 0 "Csl1", 1 "Mute" (marked "TVQ Without YEM") and 2 "Csl3", each with a single VIK
    // at position 1 whose two groups are of kind 1.
    void UseDatabase(const std::vector<Speaker>& speakers, int unselectSpeaker = 0)
    {
        // The database and the resource model each describe the same three VIKs. A change to one
        // needs the same change in the other, or the view would see consoles and ports that
        // disagree.
        Dbase dbase = DbaseWithConsoles({{0, "Csl1"}, {1, "Mute"}, {2, "Csl3"}});
        FakeResourceModel model;
        for (const std::uint32_t c : {0u, 1u, 2u}) {
            DbPeripheral& vik = dbase.m_CslsAr[c].m_PeripheralAr[1];
            vik.m_nType = DbPeripheral::kTypeVik;
            vik.m_bDual = 0;
            vik.m_nCircuit1 = 1;
            vik.m_nCircuit2 = 1;
            model.AddFakeVik(static_cast<int>(c), 1, {1, 1, 255, 255});
        }
        // The box marked this way is what keeps Mute out of the location grid; its VIK is set up
        // like the others, so the missing row cannot be due to missing hardware.
        dbase.m_CslsAr[1].m_YEM.m_bWithoutYEM = true;
        for (const Speaker& s : speakers) {
            DbSpeaker speaker;
            speaker.m_bIsDefined = true;
            speaker.m_strName = s.name;
            for (const Place& p : s.places) {
                DbSpkrUser user;
                user.m_bIsDefined = true;
                user.m_byConsole = static_cast<std::uint8_t>(p.console);
                user.m_byPosition = static_cast<std::uint8_t>(p.position);
                user.m_byPort = static_cast<std::uint8_t>(p.port);
                speaker.m_UserAr.Add(user);
                // Only VIK ports are reserved in the model. A speaker on a ZUR output therefore
                // never shows up in SpeakerHoldings().
                if (p.position != kZurPosition)
                    model.ReserveAudioPort(p.console, p.position, p.port, kResourceMonitorSpeaker);
            }
            dbase.m_SpeakerAr.SetAt(static_cast<std::uint32_t>(s.slot), speaker);
        }
        // This number counts from 1, and 0 means that no channel is added: 2 names the speaker in
        // slot 1.
        if (unselectSpeaker > 0) {
            DbChannel channel;
            channel.m_bIsDefined = true;
            channel.m_strName = std::string("Fire");
            channel.m_byUnselectSpeaker = static_cast<std::uint8_t>(unselectSpeaker);
            dbase.m_ChnsAr.SetAt(0, channel);
        }
        UseDbase(dbase);
        // Besides the consoles' hardware, the model carries the reservations made in the loop
        // above, so a speaker's VIK port is already held when the view opens.
        doc.SetResourceInfo(model);
    }
    // The cast to a reference throws std::bad_cast if the document holds another kind of model, so
    // a wrong setup ends the test here instead of going on with a null pointer.
    FakeResourceModel& Model() { return dynamic_cast<FakeResourceModel&>(*doc.GetResourceModel()); }
    void Select(int speaker)
    {
        // Row 0 is the heading, so a result below 1 means that the speaker has no row. The ASSERT
        // leaves only this helper; the calling test goes on with the selection it had.
        const int row = view->List().FindRowByData(speaker);
        ASSERT_GE(row, 1) << speaker;
        view->List().SetRow(row);
        // The handler is called directly after SetRow, so the details follow the new row without a
        // simulated click on the list.
        view->OnListSelChange();
        Pump();
    }
    // The location grid's rows: console, peripheral, position, port.
    std::vector<std::vector<QString>> Rows() const
    {
        // Counting starts after the fixed heading rows, so index 0 is the first console listed.
        // With Mute left out, index 1 is Csl3.
        std::vector<std::vector<QString>> rows;
        const ExCMSFlexGrid& grid = view->Locations();
        for (int row = grid.FixedRows(); row < grid.Rows(); ++row)
            rows.push_back({grid.TextMatrix(row, 0), grid.TextMatrix(row, 1), grid.TextMatrix(row, 2),
                            grid.TextMatrix(row, 3)});
        return rows;
    }
    // Clicks the location row of the console; `inDialog` acts on the dialog while it runs.
    void ClickLocation(const QString& console, const std::function<void(DlgSelectAudioPort&)>& inDialog)
    {
        ExCMSFlexGrid& grid = view->Locations();
        int row = -1;
        for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
            if (grid.TextMatrix(r, 0) == console)
                row = r;
        ASSERT_GE(row, 1) << console.toStdString();
        // Set only once the timer has found the dialog. Without the check at the end, a click that
        // opened nothing would pass unnoticed, as the expectations inside inDialog would never
        // run.
        bool ran = false;
        // The timer has to be started before the click, because the dialog runs inside
        // OnLocationClick and the code after that call waits for it to close. The ASSERT in the
        // lambda leaves only the lambda, and ran then stays false.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<DlgSelectAudioPort*>(GetZormDialog(ZormDialog::SelectAudioPort));
            ASSERT_NE(dialog, nullptr);
            ran = true;
            inDialog(*dialog);
            // Closes a dialog that inDialog left open, so that the test does not hang. The result
            // -99 is neither QDialog::Accepted nor QDialog::Rejected.
            if (dialog->isVisible())
                dialog->done(-99);
        });
        grid.SetRow(row);
        view->OnLocationClick();
        Pump();
        EXPECT_TRUE(ran);
    }
    static void Ok(DlgSelectAudioPort& dialog) { QTest::mouseClick(FindControl<QPushButton>(dialog, IDOK), Qt::LeftButton); }
    // Collects the VIK ports held for monitor speakers as "console/position/port", with the port
    // counted from 0: "2/1/0" is the first port of the VIK at position 1 of Csl3. Being a set, it
    // compares without regard to the order of the model's lists.
    std::set<std::string> SpeakerHoldings()
    {
        std::set<std::string> held;
        for (const auto& console : Model().consoles)
            for (const auto& vik : console.viks)
                for (const auto& [port, kind] : vik.audioPorts)
                    if (kind == kResourceMonitorSpeaker)
                        held.insert(std::to_string(console.number) + "/" + std::to_string(vik.position) + "/" +
                                    std::to_string(port));
        return held;
    }
};

TEST_F(SpeakerTest, NewSpeakersTakeTheZurOutputsFirstThenTheFirstFreeVikPort)
{
    UseDatabase({});
    OpenView();
    // Each round adds one speaker and accepts the place that the dialog proposes for Csl3. The
    // first two use up the ZUR outputs 1 and 2, so the third has to fall back to the VIK.
    const std::vector<std::pair<QString, QString>> expected{{"ZUR", "1"}, {"ZUR", "2"}, {"VIK", "1"}};
    for (std::size_t n = 0; n < expected.size(); ++n) {
        Press(View::IDC_ADD);
        EXPECT_EQ(Get<ExCEdit>(View::IDC_NAME).text(), QStringLiteral("Spkr%1").arg(n + 1));
        // A new speaker starts without any location, so both rows are empty until the dialog is
        // accepted. This is also why its Delete button is hidden below.
        EXPECT_EQ(Rows(), (std::vector<std::vector<QString>>{{"Csl1", "", "", ""}, {"Csl3", "", "", ""}}))
            << "no row for the console without an audio box";
        ClickLocation(QStringLiteral("Csl3"), [](DlgSelectAudioPort& dialog) {
            EXPECT_TRUE(dialog.DeleteButton().isHidden());
            Ok(dialog);
        });
        const std::vector<QString> row = Rows().at(1);
        EXPECT_EQ(row[1], expected[n].first) << n;
        // The position column holds a single space for the ZUR and the VIK's position otherwise.
        // An empty string would instead mean a console without a location.
        EXPECT_EQ(row[2], expected[n].first == "ZUR" ? QStringLiteral(" ") : QStringLiteral("1")) << n;
        EXPECT_EQ(row[3], expected[n].second) << n;
    }
    Press(IDOK);
    const auto stored = doc.GetSpeakers(1);
    // The third speaker, in slot 2, is the one on the VIK. It alone appears in the holdings, since
    // ZUR outputs are not counted there.
    EXPECT_EQ((*stored)[2].m_UserAr[0].m_byPosition, 1);
    EXPECT_EQ((*stored)[0].m_UserAr[0].m_byPosition, kZurPosition);
    EXPECT_EQ(SpeakerHoldings(), (std::set<std::string>{"2/1/0"}));
}

TEST_F(SpeakerTest, AFifthSpeakerCannotUseTheVikOfAConsoleWhoseVikCarriesFour)
{
    // Four speakers take ports 0 to 3 of the VIK. The limit is on speakers and not on free ports:
    // other tests here place a speaker on port 4 of the same kind of VIK.
    UseDatabase({{0, "A", {{0, 1, 0}}}, {1, "B", {{0, 1, 1}}}, {2, "C", {{0, 1, 2}}}, {3, "D", {{0, 1, 3}}},
                 {4, "E", {{0, kZurPosition, 0}}}});
    OpenView();
    Select(4);
    ClickLocation(QStringLiteral("Csl1"), [](DlgSelectAudioPort& dialog) {
        EXPECT_FALSE(dialog.DeleteButton().isHidden());
        EXPECT_EQ(Items(dialog.PeripheralList()), (std::vector<QString>{"ZUR"}));
        EXPECT_FALSE(dialog.Shelf().IsSlotEnabled(3)) << "the VIK";
        // E already sits on ZUR output 0, shown as "1". It must stay in the list although it is
        // taken, or the dialog could not show the present choice.
        EXPECT_EQ(Items(dialog.PortList()), (std::vector<QString>{"1", "2"})) << "its own output and the free one";
        SaveScreenshot(dialog, "select-audio-port");
        dialog.reject();
    });
    EXPECT_FALSE(view->IsModified());
}

TEST_F(SpeakerTest, ACancelledDialogLeavesAnEmptyRowEmptyAndTheSpeakerUnchanged)
{
    UseDatabase({{0, "Spkr1", {{0, kZurPosition, 0}}}});
    OpenView();
    SaveScreenshot(*child, "monitor-speaker-view");
    EXPECT_EQ(Rows(), (std::vector<std::vector<QString>>{{"Csl1", "ZUR", " ", "1"}, {"Csl3", "", "", ""}}));
    ClickLocation(QStringLiteral("Csl3"), [](DlgSelectAudioPort& dialog) { dialog.reject(); });
    EXPECT_EQ(Rows().at(1), (std::vector<QString>{"Csl3", "", "", ""}));
    // The count shows that the cancelled dialog left no defined user behind for Csl3, which the
    // empty grid row alone would not prove.
    EXPECT_EQ((*view->Speakers())[0].m_UserAr.GetNumDefined(), 1u);
    EXPECT_FALSE(view->IsModified());
}

TEST_F(SpeakerTest, ASpeakerThatAChannelUsesIsNotDeleted)
{
    // The last argument counts from 1, so 2 makes the channel use Spkr2 in slot 1, the one
    // selected below.
    UseDatabase({{0, "Spkr1", {{0, kZurPosition, 0}}}, {1, "Spkr2", {{2, 1, 4}}}}, 2);
    OpenView();
    Select(1);
    Press(View::IDC_DELETE);
    // The size is asserted first, because the next line reads element 0.
    ASSERT_EQ(frame.Boxes().size(), 1u);
    EXPECT_EQ(frame.Boxes()[0].stringId, View::kInUseRefusalId);
    EXPECT_FALSE(view->IsDeleting());
    EXPECT_TRUE((*view->Speakers())[1].m_bIsDefined);
}

TEST_F(SpeakerTest, ALiveLocationChangeSendsIndexFourWithTheSpeakerAsSub)
{
    UseDatabase({{0, "Spkr1", {{0, kZurPosition, 0}}}, {1, "Spkr2", {{2, 1, 4}}}});
    EnterLiveMode();
    OpenView();
    Select(1);
    ClickLocation(QStringLiteral("Csl3"), [](DlgSelectAudioPort& dialog) {
        // Slot 0 is the ZUR, so the speaker moves from VIK port 4 to a ZUR output and its
        // reservation in the tree has to be released on OK.
        dialog.Shelf().SelectSlot(0, true);
        Ok(dialog);
    });
    Press(IDOK);
    // The third number is the speaker's slot, 1. A name change of the same speaker differs only in
    // the second number, 1 instead of 4.
    EXPECT_EQ(Queued(), (std::vector<Region>{{12, 4, 1, 330322, 301}}));
    EXPECT_TRUE(Logged("[Location - Csl3 - Peripheral] has changed to \"ZUR\""));
    EXPECT_EQ(SpeakerHoldings(), (std::set<std::string>{})) << "the VIK port given back";
}

TEST_F(SpeakerTest, ALiveNameChangeSendsIndexOne)
{
    UseDatabase({{0, "Spkr1", {{0, kZurPosition, 0}}}, {1, "Spkr2", {{2, 1, 4}}}});
    EnterLiveMode();
    OpenView();
    Select(1);
    auto& name = Get<ExCEdit>(View::IDC_NAME);
    // Selecting the text first makes the typed keys replace the old name; otherwise they would be
    // added to "Spkr2".
    name.selectAll();
    QTest::keyClicks(&name, QStringLiteral("Hall"));
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{12, 1, 1, 330322, 301}}));
}

TEST_F(SpeakerTest, RandomSpeakerUsersOpenShowAndStoreCleanly)
{
    std::mt19937 random(static_cast<std::uint32_t>(test_util::FuzzSeed(0x5be4)));
    for (int round = 0; round < 20; ++round) {
        // Loads the consoles and a model without reservations anew each round. The random speakers
        // are then put into a copy of that database, so their places have no matching reservation
        // in the model.
        UseDatabase({});
        Dbase dbase = *doc.GetAppDbase();
        for (std::uint32_t slot = 0; slot < MAX_NUM_SPEAKERS; ++slot) {
            DbSpeaker speaker;
            speaker.m_bIsDefined = random() % 2 == 0;
            // The name is one letter repeated 1 to 8 times, so two speakers can get the same name.
            speaker.m_strName = std::string(1 + random() % 8, static_cast<char>('a' + random() % 26));
            for (std::uint32_t u = 0; u < MAX_NUM_SPKR_USERS; ++u) {
                if (random() % 4 != 0)
                    continue;
                DbSpkrUser user;
                user.m_bIsDefined = true;
                // About half of the values lie outside the fixture: console 99 does not exist. The
                // other half picks consoles 0 to 2, which include the one the grid leaves out.
                user.m_byConsole = static_cast<std::uint8_t>(random() % 2 ? 99 : random() % 3);
                user.m_byPosition = static_cast<std::uint8_t>(random() % 2 ? 7 : random() % 6);
                user.m_byPort = static_cast<std::uint8_t>(random() % 2 ? 30 : random() % 12);
                speaker.m_UserAr.SetAt(u, user);
            }
            dbase.m_SpeakerAr.SetAt(slot, speaker);
        }
        doc.SetAppDbase(dbase);
        OpenView();
        for (int row = 1; row < view->List().Rows(); ++row) {
            view->List().SetRow(row);
            view->OnListSelChange();
        }
        if (Get<QPushButton>(View::IDC_ADD).isEnabled())
            Press(View::IDC_ADD);
        QTest::mouseClick(&Get<QPushButton>(IDOK), Qt::LeftButton);
        Pump();
        // OK may be disabled or refused for such data, and the view then stays open. The answer is
        // queued before Cancel is pressed, because the question comes up during that press.
        if (!Gone(child)) {
            frame.AnswerBoxes({IDYES});
            Press(IDCANCEL);
        }
        // Stops the whole test if a view stays open, so that the next round does not load a
        // database under it.
        ASSERT_TRUE(Gone(child)) << "round " << round;
    }
}

}  // namespace

}  // namespace fview_monitor_speaker_test
