// The alert tone editor on a document under the recording main frame: the phase rules (actions
// offered, Repeat or End emptying the later phases, the phase count), the stored values of a
// Delay phase, the value ranges, the alias in the label name space, the change line and region
// of a live phase change, random tones, and the view's picture.
#include "consoles_fixture.h"

#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/alert_tone_rules.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/fview_alert_tone.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/frame_commands.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

namespace fview_alert_tone_test {

namespace {

using View = FViewAlertTone;
using Phase = DbAlertTone::Phase;

class AlertToneTest : public EditorViewTest<View> {
protected:
    void Select(int tone)
    {
        auto& grid = static_cast<EntryListGrid&>(view->List());
        grid.onLeaveCell();
        ASSERT_GE(SelectEntryRow(grid, 125 + tone), 1);
        grid.onSelChange();
        Pump();
    }
    void Type(QLineEdit& edit, const QString& text)
    {
        edit.selectAll();
        QTest::keyClicks(&edit, text);
    }
};

TEST(AlertToneRules, RepeatOrEndEmptiesTheLaterPhasesAndTheCountStopsThere)
{
    DbAlertTone tone;
    for (int p = 0; p < 8; ++p)
        ApplyPhaseAction(tone, p, Phase::kTone);
    EXPECT_EQ(PhaseCount(tone), 8);
    tone.m_aPhases[4].m_wFrequency = 700;
    ApplyPhaseAction(tone, 4, Phase::kRepeat);
    EXPECT_EQ(PhaseCount(tone), 4);
    EXPECT_EQ(tone.m_byTonePhases, 4);
    EXPECT_EQ(tone.m_aPhases[4].m_wFrequency, 1004) << "a Repeat keeps the default values";
    for (int p = 5; p < 8; ++p) {
        EXPECT_EQ(tone.m_aPhases[static_cast<std::size_t>(p)].m_byKind, Phase::kNotSet) << p;
        EXPECT_FALSE(IsPhaseReachable(tone, p)) << p;
    }
    ApplyPhaseAction(tone, 4, Phase::kDelay);
    EXPECT_EQ(tone.m_aPhases[5].m_byKind, Phase::kRepeat) << "a Delay is followed by a Repeat";
    EXPECT_EQ(PhaseActions(0), (std::vector<int>{Phase::kTone, Phase::kDelay}));
    EXPECT_EQ(PhaseActions(3).size(), 4u);
}

TEST_F(AlertToneTest, ThePhaseListsFollowTheRulesAndADelayIsStoredWithDefaultFrequencyAndGain)
{
    UseDbase(DbaseWithConsoles({{0, "Csl1"}}));
    OpenView();
    EXPECT_EQ(Items(view->ActionList(0)), (std::vector<QString>{"Tone", "Delay"}));
    SaveScreenshot(*child, "alert-tone-view");
    for (int p = 1; p < 4; ++p)
        Choose(view->ActionList(p), Phase::kTone);
    Choose(view->ActionList(4), Phase::kRepeat);
    for (int p = 5; p < 8; ++p) {
        EXPECT_FALSE(view->ActionList(p).isEnabled()) << p;
        EXPECT_EQ(view->ActionList(p).currentIndex(), -1) << p;
    }
    QTest::mouseClick(&view->PhaseRadio(1), Qt::LeftButton);
    Choose(view->ActionList(1), Phase::kDelay);
    EXPECT_FALSE(view->Frequency().isEnabled());
    EXPECT_TRUE(view->Duration().isEnabled());
    Press(IDOK);
    const DbAlertTone tone = (*doc.GetAlertTones(1))[0];
    EXPECT_EQ(tone.m_byTonePhases, 4);
    EXPECT_EQ(tone.m_aPhases[1].m_byKind, Phase::kDelay);
    EXPECT_EQ(tone.m_aPhases[1].m_wFrequency, 1004);
    EXPECT_EQ(tone.m_aPhases[1].m_sGain, 0);
}

TEST_F(AlertToneTest, ValuesOutsideTheirRangesAndAnotherNamesAliasKeepOkDisabled)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    dbase.m_CustomLabelAr[40].m_bUsed = 1;
    dbase.m_CustomLabelAr[40].m_strLabel = "Door";
    UseDbase(dbase);
    OpenView();
    Select(4);
    const struct {
        ExCEditNum* edit;
        QString text;
        bool valid;
    } cases[] = {
        {&view->Gain(), "-33", true}, {&view->Gain(), "15", false},      {&view->Frequency(), "150", false},
        {&view->Frequency(), "3400", true}, {&view->Duration(), "12000", false},
    };
    for (const auto& c : cases) {
        Type(*c.edit, c.text);
        // A value is refused either as it is typed (the edit takes no digit beyond its range) or by
        // OK staying disabled.
        const bool taken = c.edit->text() == c.text && Get<QPushButton>(IDOK).isEnabled();
        EXPECT_EQ(taken, c.valid) << c.text.toStdString();
        Type(*c.edit, QStringLiteral("300"));
    }
    Type(view->Alias(), QStringLiteral("Door"));
    EXPECT_FALSE(view->IsAliasValid());
    EXPECT_FALSE(Get<QPushButton>(IDOK).isEnabled());
    Type(view->Alias(), QStringLiteral("Alert  5"));
    EXPECT_TRUE(view->IsAliasValid()) << "its own alias";
    Type(view->Alias(), QStringLiteral("Alert  2"));
    EXPECT_FALSE(view->IsAliasValid()) << "another tone's alias";
}

TEST_F(AlertToneTest, ALivePhaseChangeLogsItsPhaseAndSendsTheTonesRegion)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    DbAlertTone& tone = dbase.m_AlertToneAr[5];
    ApplyPhaseAction(tone, 1, Phase::kTone);
    UseDbase(dbase);
    EnterLiveMode();
    OpenView();
    Select(5);
    QTest::mouseClick(&view->PhaseRadio(1), Qt::LeftButton);
    Type(view->Frequency(), QStringLiteral("1200"));
    QTest::mouseClick(&view->PhaseRadio(0), Qt::LeftButton);
    Press(IDOK);
    EXPECT_TRUE(Logged("[Phase 2 - Tone Frequency] has changed to \"1200\""));
    EXPECT_EQ(Queued(), (std::vector<Region>{{27, 5, 0, 432786, 70}}));
}

TEST_F(AlertToneTest, RandomTonesOpenShowAndStoreCleanly)
{
    std::mt19937 random(static_cast<std::uint32_t>(test_util::FuzzSeed(0xa7e1)));
    for (int round = 0; round < 5; ++round) {
        Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
        for (std::uint32_t t = 0; t < dbase.m_AlertToneAr.GetNumOfObjs(); ++t) {
            DbAlertTone& tone = dbase.m_AlertToneAr[t];
            tone.m_byVoiceAnnotation = static_cast<std::uint8_t>(random());
            tone.m_byTonePhases = static_cast<std::uint8_t>(random() % 2 ? 0 : random());
            for (Phase& phase : tone.m_aPhases) {
                phase.m_byKind = static_cast<std::uint8_t>(random() % 2 ? 9 : random() % 4);
                phase.m_wFrequency = static_cast<std::uint16_t>(random());
                phase.m_wDuration = static_cast<std::uint16_t>(random());
                phase.m_sGain = static_cast<std::int16_t>(random());
            }
        }
        UseDbase(dbase);
        OpenView();
        for (int t = 0; t < 8; ++t)
            Select(t);
        Choose(view->ActionList(0), Phase::kDelay);
        if (Get<QPushButton>(IDOK).isEnabled())
            Press(IDOK);
        else
            view->close();
        Pump();
        for (std::uint32_t t = 0; t < 8; ++t) {
            const DbAlertTone tone = (*doc.GetAlertTones(1))[t];
            EXPECT_LE(tone.m_byTonePhases, 8) << t;
        }
    }
}

class AlertToneInProgram : public EditorInProgramTest {};

TEST_F(AlertToneInProgram, TheCommandsOpenTheAlertToneAndMultiSelectViews)
{
    for (const auto& [command, name, title] :
         {std::tuple{kCmdAlertTone, "FViewAlertTone", "Alert Tone"},
          std::tuple{kCmdPreprogrammedMsel, "FViewRChanMSel", "Radio Channel Configuration - Preprogrammed MSEL"}}) {
        frame.RunCommand(command);
        Pump();
        QPointer<CChildFrame> child = ViewFrame(name);
        ASSERT_FALSE(child.isNull()) << name;
        EXPECT_EQ(child->windowTitle(), QString::fromLatin1(title));
    }
}

}  // namespace

}  // namespace fview_alert_tone_test
