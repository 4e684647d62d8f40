// The external pager editor on a document under the recording main frame: the consoles listed,
// the channels and frequencies a pager may be steered to, the debounce in steps of 5 ms, the
// region and lines of a Send Update, switching consoles, random pagers, its command in the
// program, and the view's picture.
#include "consoles_fixture.h"

#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/testing/combo_choice.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/editors/ext_pager_rules.h"
#include "zorm/editors/fview_page_external.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/frame_commands.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

namespace fview_page_external_test {

namespace {

using View = FViewPageExternal;

// Builds a defined, shared channel whose main interface carries the given console, signalling and
// frequency count. The mode and the alternate interface keep the defaults of DbChannel, so a test
// that needs them sets them on the returned copy.
DbChannel Channel(const std::string& name, int console, int method, int frequencies)
{
    DbChannel channel;
    channel.m_bIsDefined = true;
    channel.m_strName = name;
    channel.m_byAccess = DbChannel::RCHN_ACCESS_SHARE;
    channel.m_MainInterface.m_byConsole = static_cast<std::uint8_t>(console);
    channel.m_MainInterface.m_eSignalingMethod = method;
    channel.m_MainInterface.m_byNumOfFrequencies = static_cast<std::uint8_t>(frequencies);
    return channel;
}

// Consoles Csl0 to Csl3 with an audio box, Csl4 without; Csl3's pager has a 20 ms debounce.
// Channels: Pair (0, a main DC interface with 2 frequencies and a Mobile alternate with 1),
// Mixed (1, receive with indirect transmit), Local (2, no timeslot, main interface on Csl1),
// Rx (3, receive only), Tone (4, one frequency).
Dbase PagerDb()
{
    Dbase dbase;
    for (int c = 0; c < 5; ++c) {
        DbConsole console;
        console.m_bIsDefined = true;
        console.m_strName = "Csl" + std::to_string(c);
        // True for c == 4 alone, which makes Csl4 the one console the editor has to leave out of
        // its list.
        console.m_YEM.m_bWithoutYEM = c == 4;
        dbase.m_CslsAr.SetAt(static_cast<std::uint32_t>(c), console);
    }
    // A reference into the array, so the writes below land in the database itself; it has to come
    // after the loop has filled entry 3. The debounce is held in units of 5 ms: 4 * 5 = 20 ms.
    DbExtPager& pager = dbase.m_CslsAr[3].m_ExtPager;
    pager.m_bPresent = true;
    pager.m_byDebounce = 4;
    DbChannel pair = Channel("Pair", 0, DbChnInterface::kSignalingDc, 2);
    pair.m_eStandbyMode = DbChannel::kStandbyAltInterface;
    // The main interface is copied when it is complete, then the copy gets its own signalling and
    // count. The two sides so differ in exactly these two fields.
    pair.m_AltInterface = pair.m_MainInterface;
    pair.m_AltInterface.m_eSignalingMethod = DbChnInterface::kSignalingMobile;
    pair.m_AltInterface.m_byNumOfFrequencies = 1;
    dbase.m_ChnsAr.SetAt(0, pair);
    DbChannel mixed = Channel("Mixed", 0, DbChnInterface::kSignalingTone, 1);
    mixed.m_eMode = 2;
    dbase.m_ChnsAr.SetAt(1, mixed);
    DbChannel local = Channel("Local", 1, DbChnInterface::kSignalingTone, 1);
    local.m_byAccess = DbChannel::RCHN_ACCESS_LOCAL;
    dbase.m_ChnsAr.SetAt(2, local);
    DbChannel rx = Channel("Rx", 0, DbChnInterface::kSignalingTone, 1);
    rx.m_eMode = 1;
    dbase.m_ChnsAr.SetAt(3, rx);
    dbase.m_ChnsAr.SetAt(4, Channel("Tone", 0, DbChnInterface::kSignalingTone, 1));
    return dbase;
}

class PageExternalTest : public EditorViewTest<View> {
protected:
    bool Enabled(int id) const { return FindControl(*view, id)->isEnabled(); }
    // Selects by console index, not by row, and calls the selection handler itself. The assertion
    // stops a console without a row here, but it leaves this helper alone and not the calling
    // test.
    void SelectConsole(int console)
    {
        ASSERT_GE(SelectEntryRow(view->List(), console), 1) << console;
        view->OnConsoleSelect();
        Pump();
    }
    // Selecting all first makes the first key replace the old text instead of adding to it. The
    // keys arrive one by one, so the edit also passes through half-typed values: "33" is "3" for a
    // moment.
    static void Type(ExCEditNum& edit, const QString& keys)
    {
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, keys);
    }
};

TEST(ExtPagerRules, SteerableChannelsAndTheirFrequencies)
{
    const Dbase dbase = PagerDb();
    const DbRArray<DbChannel>& channels = dbase.m_ChnsAr;
    // Rx (3) is missing because a receive-only channel cannot be steered to, and Local (2) is
    // there because its main interface is on console 1.
    EXPECT_EQ(SteerableChannels(channels, 1), (std::vector<int>{0, 1, 2, 4}));
    EXPECT_EQ(SteerableChannels(channels, 3), (std::vector<int>{0, 1, 4})) << "Local only on its own console";

    const FrequencySteering pair = FrequencySteeringOf(channels, 0);
    EXPECT_TRUE(pair.available);
    EXPECT_EQ(pair.count, 2) << "one side without frequency signalling: the larger count";
    EXPECT_FALSE(FrequencySteeringOf(channels, 1).available) << "receive with indirect transmit";

    // A second copy, since the cases below change channels. Mixed (1) is made to transmit through
    // Tone (4), which takes the frequency choice away from Tone although Tone itself is unchanged.
    Dbase through = PagerDb();
    through.m_ChnsAr[1].m_byTxIndirectChn = 4;
    through.m_ChnsAr[1].m_byTxIndirectFreq = 1;
    EXPECT_FALSE(FrequencySteeringOf(through.m_ChnsAr, 4).available) << "another channel transmits through it";
    // With the alternate side on tone signalling as well, the counts 2 and 1 both limit the
    // choice, and 1 is left.
    through.m_ChnsAr[0].m_AltInterface.m_eSignalingMethod = DbChnInterface::kSignalingTone;
    EXPECT_EQ(FrequencySteeringOf(through.m_ChnsAr, 0).count, 1) << "both sides signal: the smaller count";
    // An index at which no channel is defined has to answer "not available" like the others, as a
    // stored pager may hold such a number.
    EXPECT_FALSE(FrequencySteeringOf(through.m_ChnsAr, 200).available);
}

TEST_F(PageExternalTest, TheListHoldsConsolesWithAudioBoxesAndTheSteeringFollowsTheChannel)
{
    UseDbase(PagerDb());
    OpenView();
    ASSERT_EQ(EntryListTexts(view->List(), 0), (std::vector<std::string>{"Csl0", "Csl1", "Csl2", "Csl3"}));
    EXPECT_TRUE(Enabled(View::IDC_ADD)) << "Csl0 has no pager";
    EXPECT_FALSE(Enabled(View::IDC_DELETE));
    EXPECT_FALSE(view->InputLevel().isEnabled());

    // Csl1 is the console that is also offered Local, so the channel list below shows the full set
    // of four.
    SelectConsole(1);
    Press(View::IDC_ADD);
    EXPECT_EQ(view->InputLevel().text(), QStringLiteral("0"));
    EXPECT_EQ(view->Debounce().text(), QStringLiteral("10"));
    EXPECT_EQ(Items(view->Channels()), (std::vector<QString>{"Selected", "Pair", "Mixed", "Local", "Tone"}));
    EXPECT_EQ(view->Frequencies().currentText(), QStringLiteral("Selected"));
    // Choose takes the key of an item, not its row: key 0 is Pair, while row 0 is "Selected". The
    // frequency list is then refilled from Pair's count of 2.
    Choose(view->Channels(), 0);
    EXPECT_EQ(Items(view->Frequencies()), (std::vector<QString>{"Selected", "1", "2"}));
    EXPECT_TRUE(view->Frequencies().isEnabled());
    // Frequency 2 is picked first and the channel changed after it, so the check at the end proves
    // that the old choice does not survive a channel without frequencies.
    Choose(view->Frequencies(), 2);
    Choose(view->Channels(), 1);
    EXPECT_FALSE(view->Frequencies().isEnabled()) << "receive with indirect transmit";

    // The debounce goes in steps of 5 ms.
    Type(view->Debounce(), "33");
    // 33 is no multiple of 5, so it has no stored form and OK stays off until the text is valid
    // again.
    EXPECT_FALSE(Enabled(IDOK));
    Type(view->Debounce(), "640");
    EXPECT_TRUE(Enabled(IDOK));
    Press(IDOK);
    const DbExtPager stored = (*doc.GetConsoles(1))[1].m_ExtPager;
    EXPECT_TRUE(stored.m_bPresent);
    // 640 ms / 5 ms = 128 steps, a value above 127, which also shows that the byte is read as
    // unsigned.
    EXPECT_EQ(stored.m_byDebounce, 128);
    EXPECT_TRUE(stored.m_bChnSteering);
    EXPECT_EQ(stored.m_byChannel, 1);
    EXPECT_FALSE(stored.m_bFreqSteering) << "the channel offers no frequency";
    EXPECT_EQ(stored.m_byFrequency, 0);
}

TEST_F(PageExternalTest, SwitchingConsolesKeepsThePreviousConsolesEdits)
{
    UseDbase(PagerDb());
    OpenView();
    SelectConsole(3);
    EXPECT_TRUE(Enabled(View::IDC_DELETE));
    Type(view->InputLevel(), "-12");
    // Leaving Csl3 has to move the typed level into the view's own copy of the consoles. The
    // document gets it later, with OK, which is why both are checked in turn.
    SelectConsole(0);
    EXPECT_FALSE(view->IsModified()) << "switching clears the modified mark";
    EXPECT_EQ((*view->Consoles())[3].m_ExtPager.m_cInputLevel, -12);
    Press(IDOK);
    EXPECT_EQ((*doc.GetConsoles(1))[3].m_ExtPager.m_cInputLevel, -12);
}

TEST_F(PageExternalTest, LiveAChangedDebounceIsSentWithItsLine)
{
    UseDbase(PagerDb());
    EnterLiveMode();
    OpenView();
    SelectConsole(3);
    Type(view->Debounce(), "40");
    Press(IDOK);
    // The line gives the time as the user typed it, 40 ms, and not the 8 steps that 40 / 5 stores.
    EXPECT_TRUE(Logged("[Opto Debounce Time] has changed to \"40\""));
    // One region is queued, and its second number is the index of the edited console.
    EXPECT_EQ(Queued(), (std::vector<Region>{{6, 3, 1, 870, 7}}));
}

TEST_F(PageExternalTest, LiveADeletedPagerIsSentAsRemoved)
{
    UseDbase(PagerDb());
    EnterLiveMode();
    OpenView();
    SelectConsole(3);
    Press(View::IDC_DELETE);
    Press(IDOK);
    EXPECT_TRUE(Logged("Deleting the entity [External Pager on Csl3]"));
    ASSERT_EQ(Queued().size(), 1u);
    // The third number of a region is the operation. Deleting a pager sends it as removed while
    // the console itself stays in the document.
    EXPECT_EQ(std::get<2>(Queued()[0]), View::kOperationRemoved);
    EXPECT_FALSE((*doc.GetConsoles(1))[3].m_ExtPager.m_bPresent);
}

TEST_F(PageExternalTest, RandomPagersOpenShowAndStoreCleanly)
{
    // The seed comes from the test helper, and the draws below depend on their order: adding one
    // in between changes each value after it.
    std::mt19937_64 random(test_util::FuzzSeed(0x3315));
    Dbase dbase = PagerDb();
    for (std::uint32_t c = 0; c < 5; ++c) {
        DbExtPager& pager = dbase.m_CslsAr[c].m_ExtPager;
        pager.m_bPresent = true;
        pager.m_cInputLevel = static_cast<std::int8_t>(random());
        // The cast keeps the low 8 bits, so the whole byte range occurs, up to 255 * 5 = 1275 ms.
        // OK has to accept whatever is stored.
        pager.m_byDebounce = static_cast<std::uint8_t>(random());
        pager.m_bChnSteering = true;
        // Console 0 gets the fixed values 200 and 9 so that the checks at the end do not depend on
        // the seed. The others draw 0 to 5, which includes Rx (3) and the undefined channel 5.
        pager.m_byChannel = c == 0 ? 200 : static_cast<std::uint8_t>(random() % 6);
        pager.m_bFreqSteering = true;
        pager.m_byFrequency = c == 0 ? 9 : static_cast<std::uint8_t>(random());
    }
    UseDbase(dbase);
    OpenView();
    // Csl4 has a pager too but no row, so it is not visited. Console 0 comes last and is still
    // shown when OK stores it.
    for (const int console : {1, 2, 3, 0})
        SelectConsole(console);
    ASSERT_TRUE(Enabled(IDOK));
    Press(IDOK);
    // Steering to a channel that is not offered is dropped once the console was shown.
    const DbExtPager first = (*doc.GetConsoles(1))[0].m_ExtPager;
    EXPECT_FALSE(first.m_bChnSteering);
    // Dropped steering leaves 255 as the channel, not the old 200 and not 0, which would be Pair.
    EXPECT_EQ(first.m_byChannel, 255);
    EXPECT_FALSE(first.m_bFreqSteering);
}

TEST_F(PageExternalTest, Picture)
{
    UseDbase(PagerDb());
    OpenView();
    SelectConsole(3);
    // Csl3 already has a pager, so its controls are live without Add, and choosing Pair fills the
    // frequency list for the picture. No image is compared here.
    Choose(view->Channels(), 0);
    EXPECT_FALSE(SaveScreenshot(*child, "fview_page_external").empty());
}

class PageExternalInProgram : public EditorInProgramTest {};

TEST_F(PageExternalInProgram, ItsCommandOpensTheView)
{
    frame.RunCommand(kCmdExternalPager);
    Pump();
    // A QPointer turns null if the frame is destroyed, so the assertion covers both a view that
    // never opened and one that has closed again.
    QPointer<CChildFrame> child = ViewFrame("FViewPageExternal");
    ASSERT_FALSE(child.isNull());
    EXPECT_EQ(child->windowTitle(), QStringLiteral("Paging - External Pager"));
}

}  // namespace

}  // namespace fview_page_external_test
