// The system settings' Volume and Sensitivity decisions without their windows: what stored values
// out of range show as and become, what the radio sets and sliders read as, and what apply and
// cancel store, send and mark.
#include "console/code/system_audio_prefs.h"

#include "console/document/console_doc.h"
#include "console/services/misc_variables.h"
#include "console/testing/console_variables.h"
#include "console/testing/recording_link.h"
#include "console/testing/recording_services.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace system_audio_prefs_test {

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

// The settings under test are console-wide variables that outlive a test, so they are reset both
// before and after it. Members are built before the constructor body and destroyed after the
// destructor body, so both resets run while services, link and document exist.
class SystemAudioPrefsTest : public ::testing::Test {
protected:
    SystemAudioPrefsTest()
    {
        ResetConsoleVariables();
        services.shell.getMainWindowPlacementAnswer = MainWindowPlacement{};
        LayoutReconfigMode_G = true;
    }
    ~SystemAudioPrefsTest() override
    {
        ResetConsoleVariables();
        LayoutReconfigMode_G = false;
    }

    // Fixes the order of the eight numbers for the tests below. All are int, so two swapped ones
    // still compile and only show up as wrong bytes in a frame.
    static VolumeSettings Volumes(int rx, int tx, int grant, int paging, int parallel, int override, int emerg,
                                  int select)
    {
        return VolumeSettings{rx, tx, grant, paging, parallel, override, emerg, select};
    }

    RecordingServices services;
    // Take hands over the frames sent since the previous Take. A frame is the message code, the
    // payload length and then the payload.
    RecordingMsgLink link;
    CConsoleDoc document;
};

TEST_F(SystemAudioPrefsTest, VolumeApplyStoresAndSendsBothMessagesMarkingOnlyAChange)
{
    const VolumeSettings snapshot = VolumeSettings::Current();
    const VolumeSettings chosen = Volumes(3, 6, kToneLoud, kToneSoft, 1, kToneNone, 12, kNoChannelVolumeEffect);
    ApplyVolumes(chosen, snapshot);
    // Message 17 carries grant, paging, emerg, select, rx, tx, override and parallel, which is not
    // the order of Volumes. Message 199 repeats rx and tx and adds the paging tone: 3, 6, 1.
    EXPECT_EQ(link.Take(), (Frames{{17, 8, 2, 1, 12, 255, 3, 6, 0, 1}, {199, 3, 3, 6, 1}}));
    EXPECT_EQ(VolumeSettings::Current(), chosen);
    EXPECT_TRUE(document.IsConfigurationModified());

    // Unchanged values are sent all the same, without a mark.
    document.SetConfigurationModified(false);
    // The chosen values are still stored here, so this call does change them. No mark follows
    // because a change is judged between the two arguments, not against what is stored.
    ApplyVolumes(snapshot, snapshot);
    EXPECT_EQ(link.Take(), (Frames{{17, 8, 0, 1, 15, 15, 2, 5, 1, 0}, {199, 3, 2, 5, 1}}));
    EXPECT_FALSE(document.IsConfigurationModified());
}

TEST_F(SystemAudioPrefsTest, VolumeCancelStoresAndSendsTheSnapshotChangedOrNot)
{
    // Paging is 2 and parallel is 1, unlike in the apply test where both are 1. This shows which
    // of them ends message 17 and which ends message 199.
    const VolumeSettings snapshot = Volumes(7, 0, kToneSoft, kToneLoud, 1, kToneLoud, 8, 9);
    RestoreVolumes(snapshot);
    EXPECT_EQ(VolumeSettings::Current(), snapshot);
    EXPECT_EQ(link.Take(), (Frames{{17, 8, 1, 2, 8, 9, 7, 0, 2, 1}, {199, 3, 7, 0, 2}}));
    RestoreVolumes(snapshot);
    EXPECT_EQ(link.Take().size(), 2U);
    EXPECT_FALSE(document.IsConfigurationModified());
}

TEST_F(SystemAudioPrefsTest, StoredValuesOutOfRangeShowAndBecomeTheirDefaults)
{
    // The fallback depends on the field: a grant tone of 3 or a paging tone of -1 becomes NONE,
    // but an override tone of 9 becomes SOFT. A paging tone out of range also clears the stored
    // feedback from 1 to 0.
    const struct {
        const char* what;
        VolumeSettings stored;
        VolumeSettings shown;
        VolumeSettings storedAfter;
    } cases[] = {
        {"in range", Volumes(1, 2, kToneLoud, kToneSoft, 1, kToneNone, 8, 15),
         Volumes(1, 2, kToneLoud, kToneSoft, 1, kToneNone, 8, 15), Volumes(1, 2, kToneLoud, kToneSoft, 1, kToneNone, 8, 15)},
        {"grant tone", Volumes(1, 2, 3, kToneSoft, 1, kToneLoud, 8, 8),
         Volumes(1, 2, kToneNone, kToneSoft, 1, kToneLoud, 8, 8), Volumes(1, 2, kToneNone, kToneSoft, 1, kToneLoud, 8, 8)},
        {"paging tone", Volumes(1, 2, kToneSoft, -1, 1, kToneLoud, 8, 8),
         Volumes(1, 2, kToneSoft, kToneNone, 0, kToneLoud, 8, 8), Volumes(1, 2, kToneSoft, kToneNone, 0, kToneLoud, 8, 8)},
        // Paging NONE shows the box clear but keeps the stored feedback.
        {"paging none", Volumes(1, 2, kToneSoft, kToneNone, 1, kToneLoud, 8, 8),
         Volumes(1, 2, kToneSoft, kToneNone, 0, kToneLoud, 8, 8), Volumes(1, 2, kToneSoft, kToneNone, 1, kToneLoud, 8, 8)},
        {"override tone", Volumes(1, 2, kToneSoft, kToneSoft, 0, 9, 8, 8),
         Volumes(1, 2, kToneSoft, kToneSoft, 0, kToneSoft, 8, 8), Volumes(1, 2, kToneSoft, kToneSoft, 0, kToneSoft, 8, 8)},
        // A channel volume out of the lists shows as "No Effect" and stays stored as it is.
        {"channel volumes", Volumes(1, 2, kToneSoft, kToneSoft, 0, kToneNone, 7, 16),
         Volumes(1, 2, kToneSoft, kToneSoft, 0, kToneNone, 255, 255), Volumes(1, 2, kToneSoft, kToneSoft, 0, kToneNone, 7, 16)},
    };
    for (const auto& c : cases) {
        // Everything is stored first because the last check reads all eight values back, including
        // those StoreFixedTones leaves alone, such as the channel volumes 7 and 16.
        c.stored.Store();
        EXPECT_EQ(ShownVolumes(c.stored), c.shown) << c.what;
        StoreFixedTones(c.stored);
        EXPECT_EQ(VolumeSettings::Current(), c.storedAfter) << c.what;
    }
}

TEST(SystemAudioControls, RadioSetsReadAsTheirTone)
{
    // Rows with several radios checked reveal the order of precedence: NONE wins in all three
    // functions, and between the other two, paging and override take SOFT. With nothing checked,
    // override reads as 1 and the others as 0, the same defaults as for stored tones out of range.
    const struct {
        ToneRadios radios;
        int grant;
        int paging;
        int override;
    } cases[] = {
        {{true, false, false}, 0, 0, 0},  {{false, true, false}, 1, 1, 1}, {{false, false, true}, 2, 2, 2},
        {{false, false, false}, 0, 0, 1},  // none checked
        {{false, true, true}, 2, 1, 1},    // grant looks at LOUD before SOFT
        {{true, true, true}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto& [none, soft, loud] = c.radios;
        EXPECT_EQ(GrantToneOf(c.radios), c.grant) << none << soft << loud;
        EXPECT_EQ(PagingToneOf(c.radios), c.paging) << none << soft << loud;
        EXPECT_EQ(OverrideToneOf(c.radios), c.override) << none << soft << loud;
    }
}

TEST(SystemAudioControls, ListRowsAndSliderLevels)
{
    // Volumes 8 to 15 sit in rows 1 to 8, so the row is the volume less 7: 12 gives 5. Row 0
    // stands for 255 and takes in values the list lacks, such as 7 and 16.
    for (const auto& [volume, row] : {std::pair{255, 0}, {8, 1}, {12, 5}, {15, 8}, {7, 0}, {16, 0}, {0, 0}})
        EXPECT_EQ(ChannelVolumeRow(volume), row) << volume;
    for (const auto& [row, volume] : {std::pair{0, 255}, {1, 8}, {8, 15}, {9, 255}, {-1, 255}})
        EXPECT_EQ(ChannelVolumeOfRow(row), volume) << row;
    // Positions are clamped to 0..7 at both ends, so 300 gives 7 and -1 gives 0.
    for (const auto& [position, level] : {std::pair{0, 0}, {7, 7}, {8, 7}, {300, 7}, {-1, 0}})
        EXPECT_EQ(AudioLevelOf(position), level) << position;
}

TEST_F(SystemAudioPrefsTest, SensitivityApplySendsLevelsAndModeAndCancelOnlyWhatDiffers)
{
    // Set before the snapshot is taken, so that cancel has this mode to go back to.
    CMiscVariables::m_iMicAgc = kAgcInHeadset;
    const SensitivitySettings snapshot = SensitivitySettings::Current();
    ApplySensitivities({5, 6, 7, 2}, kAgcInHeadset, snapshot);
    EXPECT_EQ(link.Take(), (Frames{{198, 4, 5, 6, 7, 2}, {200, 2, 1, 2}}));
    EXPECT_TRUE(document.IsConfigurationModified());

    // A second change after the first apply; cancel goes back to what was there at the start.
    ApplySensitivities({1, 1, 1, 1}, kAgcOff, snapshot);
    link.Take();
    // Restoring compares the snapshot with what is stored now. Levels of 1 against 4 and a changed
    // mode both differ, so both messages go out.
    RestoreSensitivities(snapshot);
    EXPECT_EQ(link.Take(), (Frames{{198, 4, 4, 4, 4, 4}, {200, 2, 1, 2}}));
    EXPECT_EQ(SensitivitySettings::Current(), snapshot);

    // Nothing differs: nothing is sent.
    RestoreSensitivities(snapshot);
    EXPECT_EQ(link.Take(), Frames{});
}

TEST_F(SystemAudioPrefsTest, SensitivityApplyKeepsTheStoredModeWithoutAListMode)
{
    CMiscVariables::m_iMicAgc = 5;
    const SensitivitySettings snapshot = SensitivitySettings::Current();
    // The -1 says that no mode is chosen. The stored 5 then stays, message 200 still carries it,
    // and nothing counts as changed.
    ApplySensitivities(snapshot.levels, -1, snapshot);
    EXPECT_EQ(link.Take(), (Frames{{198, 4, 4, 4, 4, 4}, {200, 2, 5, 2}}));
    EXPECT_EQ(CMiscVariables::m_iMicAgc, 5);
    EXPECT_FALSE(document.IsConfigurationModified());

    // Only the mode differs: only message 200 goes back on cancel.
    ApplySensitivities(snapshot.levels, kAgcOn, snapshot);
    EXPECT_TRUE(document.IsConfigurationModified());
    link.Take();
    RestoreSensitivities(snapshot);
    EXPECT_EQ(link.Take(), (Frames{{200, 2, 5, 2}}));
}

}  // namespace

}  // namespace system_audio_prefs_test
