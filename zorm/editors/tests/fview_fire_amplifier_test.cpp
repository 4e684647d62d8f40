// The fire amplifier editor on a document under the recording main frame: default names, a new
// amplifier's port and timeslot, the regions of a Send Update (a shareable amplifier moved), the
// hangover's range, the kept name, databases of random amplifiers, and the view's picture.
#include "consoles_fixture.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/editors/editor_registry.h"
#include "zorm/editors/fview_fire_amplifier.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/testing/fake_resource_model.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

namespace fview_fire_amplifier_test {

namespace {

using View = FViewFireAmplifier;

// One amplifier to put in the database. The slot is its index in m_FireAmpsAr, so a test can leave
// gaps; the defaults make a shareable amplifier on circuit 0 at position 1 of console 0.
struct Amp {
    int slot;
    std::string name;
    int console = 0;
    int position = 1;
    int circuit = 0;
    bool local = false;
};

// Consoles 0 and 1, each with a VIK Gen II at position 1; the amplifiers given and exactly the
// timeslots given as {kind, owner}.
Dbase AmpsDb(const std::vector<Amp>& amps, const std::vector<std::pair<int, int>>& timeslots)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}, {1, "Ops"}});
    for (std::uint32_t c = 0; c < 2; ++c) {
        // Index 1 is the position that Amp defaults to and that UseFakeResources gives the model,
        // so these three places have to change together.
        DbPeripheral& vik = dbase.m_CslsAr[c].m_PeripheralAr[1];
        vik.m_nType = DbPeripheral::kTypeVik;
        vik.m_bGen2 = 1;
    }
    for (const Amp& a : amps) {
        DbFireAmp amp;
        amp.m_bIsDefined = true;
        amp.m_strName = a.name;
        amp.m_byConsole = static_cast<std::uint8_t>(a.console);
        amp.m_byPosition = static_cast<std::uint8_t>(a.position);
        amp.m_byCircuit = static_cast<std::uint8_t>(a.circuit);
        amp.m_byAccess = a.local ? DbFireAmp::kAccessLocal : DbFireAmp::kAccessShareable;
        dbase.m_FireAmpsAr.SetAt(static_cast<std::uint32_t>(a.slot), amp);
    }
    // A pair's place in the list is the timeslot index the tests expect back: the thirteenth pair
    // is timeslot 12.
    SetTimeslots(dbase, timeslots);
    return dbase;
}

class FireAmpTest : public EditorViewTest<View> {
protected:
    // Builds the resource model the document answers from. Tests call it after UseDbase and before
    // OpenView, with the same amplifiers they gave AmpsDb, so that the model and the database
    // agree on which ports are taken.
    void UseFakeResources(const std::vector<Amp>& amps = {})
    {
        for (const int console : {0, 1})
            model.AddFakeVik(console, 1, {1, 1, 255, 255}, true);
        // Without these reservations the ports of the existing amplifiers would still count as
        // free, and a new amplifier could be given one of them.
        for (const Amp& a : amps)
            model.ReserveAudioPort(a.console, a.position, a.circuit, kResourceFireAmplifier);
        doc.SetResourceInfo(model);
    }
    void Select(int amp)
    {
        // A result below 1 means the slot has no entry row. The assertion leaves just this helper,
        // so the calling test runs on after a failure.
        ASSERT_GE(SelectEntryRow(view->List(), amp), 1) << amp;
        view->ShowEntry();
        Pump();
    }
    std::string Name(int index) const
    {
        // Trimmed, so that comparisons do not depend on padding in the stored name.
        return TrimmedName(view->Amplifiers()[static_cast<std::uint32_t>(index)].m_strName.GetCString());
    }

    FakeResourceModel model;
};

// The number search starts at the new slot's index plus one, not at 1. Slots 0 and 1 are taken, so
// the new amplifier lands in slot 2 and tries 3 first: it becomes FireAmp3 although FireAmp2 is
// unused.
TEST_F(FireAmpTest, DefaultNamesSearchFromTheNewIndexAndANumberComesFree)
{
    const std::vector<Amp> amps{{0, "FireAmp1"}, {1, "Alpha", 0, 1, 1}};
    UseDbase(AmpsDb(amps, {{15, 0}, {15, 1}}));
    UseFakeResources(amps);
    OpenView();
    Press(View::IDC_ADD);
    EXPECT_EQ(Name(2), "FireAmp3");
    const DbFireAmp& added = view->Amplifiers()[2];
    EXPECT_EQ(added.m_byConsole, 0);
    EXPECT_EQ(added.m_byCircuit, 2) << "the first free port";
    EXPECT_EQ(added.m_byAccess, DbFireAmp::kAccessShareable);
    // Timeslots 0 and 1 belong to the two existing amplifiers, so the new shareable one takes
    // entry 2.
    EXPECT_EQ(doc.FindNetAudioTs(view->Timeslots(), 2, DbNetAudioTs::OWNER_FIRE_AMP), 2);
    Press(IDOK);

    OpenView();
    Select(0);
    // Deleting slot 0 frees both the slot and its number, so the next Add starts its search at 1
    // and finds FireAmp1 unused again.
    Press(View::IDC_DELETE);
    Press(View::IDC_ADD);
    EXPECT_EQ(view->SelectedAmplifier(), 0);
    EXPECT_EQ(Name(0), "FireAmp1");
}

// A shareable amplifier needs a timeslot of its own. With 168 entries in use none is left, so Add
// falls back to local access and the access box is disabled, which keeps the user from choosing
// shareable.
TEST_F(FireAmpTest, WithTheTimeslotTableFullANewAmplifierIsLocal)
{
    UseDbase(AmpsDb({}, std::vector<std::pair<int, int>>(168, {1, 0})));
    UseFakeResources();
    OpenView();
    Press(View::IDC_ADD);
    EXPECT_EQ(view->Amplifiers()[0].m_byAccess, DbFireAmp::kAccessLocal);
    EXPECT_FALSE(Get<ExCComboBox>(View::IDC_ACCESS).isEnabled());
    // Ten thresholds, from -32 up to -5 in steps of 3.
    EXPECT_EQ(Items(Get<ExCComboBox>(View::IDC_THRESHOLD)),
              (std::vector<QString>{"-32", "-29", "-26", "-23", "-20", "-17", "-14", "-11", "-8", "-5"}));
}

TEST_F(FireAmpTest, LiveAShareableAmplifierMovedToAnotherConsoleSendsItsTimeslotAroundIt)
{
    // Twelve entries of another kind fill timeslots 0 to 11, so the amplifier's own entry is
    // number 12. That differs from its slot, 3, and the expected regions show which index each one
    // carries.
    std::vector<std::pair<int, int>> timeslots(12, {1, 0});
    timeslots.push_back({15, 3});
    const std::vector<Amp> amps{{3, "FireAmp4", 0, 1, 0}};
    UseDbase(AmpsDb(amps, timeslots));
    UseFakeResources(amps);
    EnterLiveMode();
    OpenView();
    Select(3);
    Choose(Get<ExCComboBox>(View::IDC_CONSOLE), 1);
    Press(IDOK);
    // The order matters: the amplifier's region, with slot 3, has to sit between the two regions
    // for timeslot 12.
    EXPECT_EQ(Queued(), (std::vector<Region>{{30, 12, 1, 449192, 3}, {32, 3, 5, 450842, 26}, {30, 12, 2, 449192, 3}}));
    EXPECT_TRUE(Logged("[Console] has changed to \"Ops\""));
    EXPECT_EQ(doc.GetFireAmp(3)->m_byConsole, 1);
}

// OK follows the validity of the controls, while StoreControls can be called at any time and has
// to skip a value that is not valid.
TEST_F(FireAmpTest, TheHangoverRangeAndAnEmptiedNameIsNotStored)
{
    const std::vector<Amp> amps{{0, "FireAmp1"}};
    UseDbase(AmpsDb(amps, {{15, 0}}));
    UseFakeResources(amps);
    OpenView();
    ExCEditNum& hangover = Get<ExCEditNum>(View::IDC_HANGOVER);
    // 249 is just below the lowest accepted hangover and 250 is the limit itself. Leaving 250 in
    // place makes the name the sole reason OK is disabled further down.
    hangover.setText("249");
    Pump();
    EXPECT_FALSE(FindControl<QPushButton>(*view, IDOK)->isEnabled());
    hangover.setText("250");
    Pump();
    EXPECT_TRUE(FindControl<QPushButton>(*view, IDOK)->isEnabled());
    Get<ExCEdit>(View::IDC_NAME).setText("");
    Pump();
    // Called directly because OK is disabled. The hangover is stored in the same call that leaves
    // the old name alone.
    view->StoreControls();
    EXPECT_EQ(Name(0), "FireAmp1") << "an empty name is not stored";
    EXPECT_FALSE(FindControl<QPushButton>(*view, IDOK)->isEnabled());
    EXPECT_EQ(view->Amplifiers()[0].m_wHangover, 250);
}

TEST_F(FireAmpTest, RandomAmplifiersOpenShowAndStoreCleanly)
{
    std::mt19937_64 random(test_util::FuzzSeed(0xf1a3));
    const auto byte = [&random] { return static_cast<std::uint8_t>(random() & 0xFF); };
    Dbase dbase = AmpsDb({}, {});
    // Every third slot from 0 to 27 gives ten amplifiers with gaps between them.
    for (std::uint32_t i = 0; i < 30; i += 3) {
        DbFireAmp amp;
        amp.m_bIsDefined = true;
        amp.m_strName = "A" + std::to_string(i);
        amp.m_byConsole = byte();
        // Slot 0 has fixed odd values, so they are covered whatever the seed: position 7, where
        // the model has no VIK, circuit 30, and a threshold of 0, which the list of -32 to -5 does
        // not hold.
        amp.m_byPosition = i == 0 ? 7 : byte();
        amp.m_byCircuit = i == 0 ? 30 : byte();
        amp.m_byAccess = byte();
        amp.m_cRxLevel = static_cast<std::int8_t>(byte());
        amp.m_cTxLevel = static_cast<std::int8_t>(byte());
        amp.m_cDetectThreshold = i == 0 ? 0 : static_cast<std::int8_t>(byte());
        amp.m_wHangover = static_cast<std::uint16_t>(random());
        dbase.m_FireAmpsAr.SetAt(i, amp);
    }
    UseDbase(dbase);
    UseFakeResources();
    OpenView();
    for (std::uint32_t i = 0; i < 30; i += 3) {
        Select(static_cast<int>(i));
        view->StoreControls();
    }
    Press(IDOK);
    // Showing and storing each amplifier must neither drop nor add one, however odd its fields.
    EXPECT_EQ(doc.GetFireAmps(1)->GetNumDefined(), 10u);
}

TEST_F(FireAmpTest, Picture)
{
    const std::vector<Amp> amps{{0, "FireAmp1"}};
    UseDbase(AmpsDb(amps, {{15, 0}}));
    UseFakeResources(amps);
    OpenView();
    // Checks just that a screenshot was produced; the image is not compared with anything.
    EXPECT_FALSE(SaveScreenshot(*child, "fview_fire_amplifier").empty());
}

}  // namespace

}  // namespace fview_fire_amplifier_test
