// The system settings' Volume and Sensitivity pages on their own: what their controls show for
// the stored values, what the controls change at once, and what Apply and Cancel send.
#include "shell_fixture.h"

#include "console/document/console_doc.h"
#include "console/services/misc_variables.h"
#include "console/shell/system_sensitivity_dlg.h"
#include "console/shell/system_volume_dlg.h"
#include "console/testing/console_variables.h"
#include "console/testing/recording_link.h"
#include "support/widgets/controlid.h"
#include "testing/widgets/screenshot.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace system_audio_pages_test {

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;
using Volume = SystemVolumeDlg;
using Sensitivity = SystemSensitivityDlg;

// Drives one settings page at a time, without the sheet around it, and checks the controls, the
// static values in CMiscVariables and the byte frames caught by the recording link against each
// other. A test puts the stored values in place, then makes the page, which takes its snapshot at
// that moment, then shows it, works its controls and calls OnApply or OnCancel. The stored values
// outlive both page and test, so the fixture resets them at both ends. In the frames the first
// byte is a code and the second counts the bytes after it.
class SystemAudioPagesTest : public ::testing::Test, public DialogServices {
protected:
    SystemAudioPagesTest()
    {
        // An earlier test may have left its own values behind. The defaults the tests count on
        // (receive 2, transmit 5, both channels 15, each sensitivity 4) hold only after this
        // reset.
        ResetConsoleVariables();
        services.shell.getMainWindowPlacementAnswer = MainWindowPlacement{};
        // This is a global, so the destructor has to switch it off again; otherwise later fixtures
        // in the same program would start with it on.
        LayoutReconfigMode_G = true;
    }
    ~SystemAudioPagesTest() override
    {
        ResetConsoleVariables();
        LayoutReconfigMode_G = false;
    }

    // The page as the sheet shows it the first time.
    template <typename Page>
    static void Show(Page& page)
    {
        // Initialise has to come before OnSetActive. Stored values must be set earlier still,
        // before the page is constructed, because Cancel goes back to what was stored then and not
        // to what was stored at this call.
        page.Initialise();
        page.OnSetActive();
    }
    static QSlider* Slider(const QWidget& page, int id) { return FindControl<QSlider>(page, id); }
    static QString Label(const QWidget& page, int id) { return FindControl<QLabel>(page, id)->text(); }
    static QAbstractButton* Button(const QWidget& page, int id) { return FindControl<QAbstractButton>(page, id); }
    static bool Checked(const QWidget& page, int id) { return Button(page, id)->isChecked(); }
    static QComboBox* List(const QWidget& page, int id) { return FindControl<QComboBox>(page, id); }
    // Each label with a mnemonic and the id of the control it leads to.
    static std::vector<QString> Mnemonics(const QWidget& page)
    {
        std::vector<QString> found;
        // The labels come in child order, so the tests' comparisons fix that order too. The value
        // labels lead to no control and drop out at the buddy check. The buddy's object name is
        // its control id as text, such as 1027.
        for (const QLabel* label : page.findChildren<QLabel*>()) {
            if (label->buddy() != nullptr)
                found.push_back(label->text() + " " + label->buddy()->objectName());
        }
        return found;
    }
    bool Modified() const { return document.IsConfigurationModified(); }

    // No page is handed this link, yet what the pages send arrives here. Take returns the frames
    // since the last call and empties the record, so each expectation covers only the steps just
    // before it. As it is declared first, it is made before the document and destroyed after it.
    RecordingMsgLink link;
    CConsoleDoc document;
};

TEST_F(SystemAudioPagesTest, VolumeShowsTheStoredValues)
{
    CMiscVariables::m_iCallDirRxVolume = 3;
    CMiscVariables::m_iCallDirTxVolume = 6;
    // The tones count none as 0, soft as 1 and loud as 2, so the grant and paging tones are loud
    // here and the override tone below is none.
    CMiscVariables::m_iGrantToneVolume = 2;
    CMiscVariables::m_iPagingToneVolume = 2;
    CMiscVariables::m_iParallelOpPagingToneFb = 1;
    CMiscVariables::m_iOverrideToneVolume = 0;
    CMiscVariables::m_iEmergChanVolume = 12;
    // 255 is not a level: it is the value behind the list's first entry, "No Effect".
    CMiscVariables::m_iSelectChanVolume = 255;
    Volume page;
    Show(page);
    EXPECT_EQ(page.Caption(), "Volume");
    EXPECT_EQ(page.objectName(), "231");
    EXPECT_EQ(Slider(page, Volume::IDC_CALLDIR_RX)->value(), 3);
    EXPECT_EQ(Label(page, Volume::IDC_CALLDIR_RX_VALUE), "3");
    EXPECT_EQ(Slider(page, Volume::IDC_CALLDIR_TX)->maximum(), 7);
    EXPECT_EQ(Label(page, Volume::IDC_CALLDIR_TX_VALUE), "6");
    EXPECT_TRUE(Checked(page, Volume::IDC_GRANT_LOUD));
    EXPECT_TRUE(Checked(page, Volume::IDC_PAGING_LOUD));
    EXPECT_TRUE(Checked(page, Volume::IDC_OVERRIDE_NONE));
    // Each set of radios is its own: one checked in each.
    EXPECT_FALSE(Checked(page, Volume::IDC_GRANT_NONE) || Checked(page, Volume::IDC_PAGING_NONE) ||
                 Checked(page, Volume::IDC_OVERRIDE_SOFT));
    EXPECT_TRUE(Checked(page, Volume::IDC_PARALLEL_OP));
    // The box can be used only because the paging tone is not none.
    EXPECT_TRUE(Button(page, Volume::IDC_PARALLEL_OP)->isEnabled());
    EXPECT_EQ(List(page, Volume::IDC_EMERG_VOLUME)->currentText(), "12");
    EXPECT_EQ(List(page, Volume::IDC_SELECT_VOLUME)->currentText(), "No Effect");
    EXPECT_EQ(List(page, Volume::IDC_SELECT_VOLUME)->count(), 9);
    EXPECT_EQ(Mnemonics(page), (std::vector<QString>{"Call Director &Receive : 1027", "C&all Director Transmit : 1025",
                                                     "E&mergency : 1447", "Sele&ct : 1448"}));
    EXPECT_FALSE(SaveScreenshot(page, "system_volume_page").empty());
    // Showing a page with valid stored values sends nothing; frames go out with Apply and Cancel.
    EXPECT_EQ(link.Take(), Frames{});
}

TEST_F(SystemAudioPagesTest, VolumeApplySendsTheChosenValuesAndCancelTheSnapshot)
{
    Volume page;
    Show(page);
    Slider(page, Volume::IDC_CALLDIR_RX)->setValue(3);
    Slider(page, Volume::IDC_CALLDIR_TX)->setValue(6);
    EXPECT_EQ(Label(page, Volume::IDC_CALLDIR_RX_VALUE), "3");
    Button(page, Volume::IDC_GRANT_LOUD)->click();
    Button(page, Volume::IDC_PAGING_SOFT)->click();
    // The box starts unchecked, and enabled because the default paging tone is soft, so one click
    // is enough to store 1.
    Button(page, Volume::IDC_PARALLEL_OP)->click();
    Button(page, Volume::IDC_OVERRIDE_NONE)->click();
    List(page, Volume::IDC_EMERG_VOLUME)->setCurrentIndex(List(page, Volume::IDC_EMERG_VOLUME)->findText("12"));
    List(page, Volume::IDC_SELECT_VOLUME)->setCurrentIndex(0);
    // The lists and the parallel operator box are stored as they change.
    EXPECT_EQ(CMiscVariables::m_iEmergChanVolume, 12);
    EXPECT_EQ(CMiscVariables::m_iSelectChanVolume, 255);
    EXPECT_EQ(CMiscVariables::m_iParallelOpPagingToneFb, 1);
    EXPECT_EQ(link.Take(), Frames{});

    page.OnApply(false);
    // After code 0x11 and count 8 come grant 2, paging 1, emergency 0x0C (12), select 0xFF (255),
    // receive 3, transmit 6, override 0 and parallel operator 1. The second frame, 0xC7, repeats
    // receive 3, transmit 6 and paging 1.
    EXPECT_EQ(link.Take(), (Frames{{0x11, 0x08, 0x02, 0x01, 0x0C, 0xFF, 0x03, 0x06, 0x00, 0x01}, {0xC7, 0x03, 0x03, 0x06, 0x01}}));
    EXPECT_TRUE(Modified());
    EXPECT_EQ(CMiscVariables::m_iGrantToneVolume, 2);
    EXPECT_EQ(CMiscVariables::m_iOverrideToneVolume, 0);

    // Back to the values when the page was made: rx 2, tx 5, grant 0, paging 1, override 1,
    // parallel 0, both channels 15.
    page.OnCancel();
    EXPECT_EQ(link.Take(), (Frames{{17, 8, 0, 1, 15, 15, 2, 5, 1, 0}, {199, 3, 2, 5, 1}}));
    // Cancel must put the stored values back as well as send them, or the console would keep
    // settings that the frames have just taken back.
    EXPECT_EQ(VolumeSettings::Current(), page.Snapshot());
}

// Volume sends both frames without comparing, whereas the Sensitivity page's Cancel skips what did
// not change. Only the modified mark depends on a real difference.
TEST_F(SystemAudioPagesTest, VolumeSendsOnApplyAndCancelWithNothingChanged)
{
    Volume page;
    Show(page);
    page.OnApply(false);
    EXPECT_EQ(link.Take(), (Frames{{17, 8, 0, 1, 15, 15, 2, 5, 1, 0}, {199, 3, 2, 5, 1}}));
    EXPECT_FALSE(Modified());
    page.OnCancel();
    EXPECT_EQ(link.Take(), (Frames{{17, 8, 0, 1, 15, 15, 2, 5, 1, 0}, {199, 3, 2, 5, 1}}));
}

TEST_F(SystemAudioPagesTest, VolumeShowsStoredValuesOutOfRangeAsTheirDefaults)
{
    CMiscVariables::m_iGrantToneVolume = 5;
    CMiscVariables::m_iPagingToneVolume = 7;
    CMiscVariables::m_iParallelOpPagingToneFb = 1;
    CMiscVariables::m_iOverrideToneVolume = -2;
    CMiscVariables::m_iEmergChanVolume = 3;
    CMiscVariables::m_iSelectChanVolume = 16;
    Volume page;
    Show(page);
    EXPECT_TRUE(Checked(page, Volume::IDC_GRANT_NONE));
    EXPECT_TRUE(Checked(page, Volume::IDC_PAGING_NONE));
    EXPECT_TRUE(Checked(page, Volume::IDC_OVERRIDE_SOFT));
    EXPECT_FALSE(Checked(page, Volume::IDC_PARALLEL_OP));
    EXPECT_FALSE(Button(page, Volume::IDC_PARALLEL_OP)->isEnabled());
    // Neither 3 nor 16 is offered by its list, so each list falls back to its first entry for
    // display only.
    EXPECT_EQ(List(page, Volume::IDC_EMERG_VOLUME)->currentIndex(), 0);
    EXPECT_EQ(List(page, Volume::IDC_SELECT_VOLUME)->currentIndex(), 0);
    // The tones are stored as shown at once; the channel volumes stay until a list is chosen.
    EXPECT_EQ(CMiscVariables::m_iGrantToneVolume, 0);
    EXPECT_EQ(CMiscVariables::m_iPagingToneVolume, 0);
    EXPECT_EQ(CMiscVariables::m_iParallelOpPagingToneFb, 0);
    EXPECT_EQ(CMiscVariables::m_iOverrideToneVolume, 1);
    page.OnApply(false);
    // The tones go out as corrected: grant 0, paging 0, override 1. The emergency 3 and select 16
    // go out as stored, although the lists show something else.
    EXPECT_EQ(link.Take(), (Frames{{17, 8, 0, 0, 3, 16, 2, 5, 1, 0}, {199, 3, 2, 5, 0}}));
    // Cancel sends what was stored when the page was made, out of range or not.
    page.OnCancel();
    // Override -2 is sent as one byte and becomes 256 - 2 = 254. Grant 5, paging 7 and parallel
    // operator 1 survive in the snapshot because it was taken before showing the page corrected
    // them.
    EXPECT_EQ(link.Take(), (Frames{{17, 8, 5, 7, 3, 16, 2, 5, 254, 1}, {199, 3, 2, 5, 7}}));
}

// Choosing no paging tone unchecks and disables the box and stores 0 at once. Going back to loud
// or soft only enables it: the earlier check is lost and has to be made again. Moving between loud
// and soft leaves the check alone.
TEST_F(SystemAudioPagesTest, PagingToneDecidesTheParallelOperatorBox)
{
    CMiscVariables::m_iParallelOpPagingToneFb = 1;
    Volume page;
    Show(page);
    QAbstractButton* box = Button(page, Volume::IDC_PARALLEL_OP);
    ASSERT_TRUE(box->isChecked() && box->isEnabled());

    Button(page, Volume::IDC_PAGING_NONE)->click();
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(CMiscVariables::m_iParallelOpPagingToneFb, 0);

    Button(page, Volume::IDC_PAGING_LOUD)->click();
    EXPECT_TRUE(box->isEnabled());
    EXPECT_FALSE(box->isChecked());
    box->click();
    EXPECT_EQ(CMiscVariables::m_iParallelOpPagingToneFb, 1);
    Button(page, Volume::IDC_PAGING_SOFT)->click();
    EXPECT_TRUE(box->isChecked());
    page.OnApply(false);
    // Only the first frame matters here: its fourth byte is the soft paging tone, 1, and its last
    // byte is the box, also 1.
    EXPECT_EQ(link.Take()[0], (std::vector<std::uint8_t>{17, 8, 0, 1, 15, 15, 2, 5, 1, 1}));
}

TEST_F(SystemAudioPagesTest, ALevelLabelFollowsTheThumbWhileItIsDragged)
{
    Sensitivity page;
    Show(page);
    QSlider* slider = Slider(page, Sensitivity::IDC_DESKTOP);
    // Without tracking, Qt holds the slider's value back until the thumb is let go. The label can
    // then follow the drag only if it is updated from the thumb's movement and not just from value
    // changes.
    slider->setTracking(false);
    slider->setSliderDown(true);
    slider->setSliderPosition(6);
    // The value is still the default 4 while the thumb and the label are already at 6.
    EXPECT_EQ(slider->value(), 4);
    EXPECT_EQ(Label(page, Sensitivity::IDC_DESKTOP_VALUE), "6");
    slider->setSliderPosition(1);
    EXPECT_EQ(Label(page, Sensitivity::IDC_DESKTOP_VALUE), "1");
    // Letting go commits the last position, so the value goes from 4 straight to 1 and never
    // becomes 6.
    slider->setSliderDown(false);
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(Label(page, Sensitivity::IDC_DESKTOP_VALUE), "1");
}

TEST_F(SystemAudioPagesTest, SensitivityApplySendsBothAndCancelOnlyWhatChanged)
{
    // Set before the page is made, mode 1 is part of the snapshot, which leaves Cancel no mode
    // change to undo.
    CMiscVariables::m_iMicAgc = 1;
    Sensitivity page;
    Show(page);
    EXPECT_EQ(page.Caption(), "Sensitivity");
    EXPECT_EQ(page.objectName(), "363");
    EXPECT_EQ(List(page, Sensitivity::IDC_MIC_AGC)->currentText(), "AGC IN HEADSET");
    EXPECT_EQ(Label(page, Sensitivity::IDC_IRR_PLAYBACK_VALUE), "4");
    EXPECT_EQ(Mnemonics(page),
              (std::vector<QString>{"&Gooseneck microphone sensitivity 1476", "&Desktop microphone sensitivity 1477",
                                    "&Headset microphone sensitivity 1026", "&IRR playback sensitivity 1028",
                                    "Microphone &AGC : 1219"}));
    Slider(page, Sensitivity::IDC_GOOSENECK)->setValue(5);
    Slider(page, Sensitivity::IDC_DESKTOP)->setValue(6);
    Slider(page, Sensitivity::IDC_HEADSET)->setValue(7);
    Slider(page, Sensitivity::IDC_IRR_PLAYBACK)->setValue(2);
    EXPECT_EQ(Label(page, Sensitivity::IDC_HEADSET_VALUE), "7");
    EXPECT_FALSE(SaveScreenshot(page, "system_sensitivity_page").empty());

    page.OnApply(false);
    // Code 0xC6 carries gooseneck 5, desktop 6, headset 7 and playback 2. In the 0xC8 frame the
    // byte after the count is the mode, 1, sent by Apply although nobody touched the list.
    EXPECT_EQ(link.Take(), (Frames{{0xC6, 0x04, 0x05, 0x06, 0x07, 0x02}, {0xC8, 0x02, 0x01, 0x02}}));
    EXPECT_TRUE(Modified());
    page.OnCancel();
    // Only the levels differ from the snapshot, so only their frame goes back, with the default 4
    // four times.
    EXPECT_EQ(link.Take(), (Frames{{0xC6, 0x04, 0x04, 0x04, 0x04, 0x04}}));
    EXPECT_EQ(SensitivitySettings::Current(), page.Snapshot());
}

TEST_F(SystemAudioPagesTest, SensitivityModeChangeAloneIsUndoneAlone)
{
    Sensitivity page;
    Show(page);
    // The list's index is the mode number itself: index 2 is stored and sent as 2.
    List(page, Sensitivity::IDC_MIC_AGC)->setCurrentIndex(2);
    page.OnApply(false);
    EXPECT_EQ(link.Take(), (Frames{{198, 4, 4, 4, 4, 4}, {200, 2, 2, 2}}));
    EXPECT_EQ(CMiscVariables::m_iMicAgc, 2);
    page.OnCancel();
    // The level frame stays away although Apply sent one: Cancel compares with the snapshot, not
    // with what has been sent.
    EXPECT_EQ(link.Take(), (Frames{{200, 2, 0, 2}}));
    EXPECT_EQ(CMiscVariables::m_iMicAgc, 0);
}

TEST_F(SystemAudioPagesTest, SensitivityKeepsAnUnknownModeWithTheListDisabled)
{
    // No list entry stands for mode 3. Falling back to one would replace the mode on Apply, so the
    // page selects nothing (-1), disables the list and passes the 3 through unchanged.
    CMiscVariables::m_iMicAgc = 3;
    Sensitivity page;
    Show(page);
    EXPECT_FALSE(List(page, Sensitivity::IDC_MIC_AGC)->isEnabled());
    EXPECT_EQ(List(page, Sensitivity::IDC_MIC_AGC)->currentIndex(), -1);
    page.OnApply(false);
    EXPECT_EQ(link.Take(), (Frames{{198, 4, 4, 4, 4, 4}, {200, 2, 3, 2}}));
    EXPECT_EQ(CMiscVariables::m_iMicAgc, 3);
    EXPECT_FALSE(Modified());
    page.OnCancel();
    EXPECT_EQ(link.Take(), Frames{});
}

}  // namespace

}  // namespace system_audio_pages_test
