// The Tests and T3 Links pages of the system settings on their own: the test mode and test
// messages as the page is shown, used and left, the input boxes the audio box sets, Cancel, and
// the link and frame status requests and answers.
#include "console/code/system_diagnostics.h"
#include "console/services/misc_variables.h"
#include "console/shell/system_t1_links_dlg.h"
#include "console/shell/system_tests_dlg.h"
#include "console/testing/console_variables.h"
#include "console/testing/recording_link.h"
#include "support/widgets/controlid.h"
#include "testing/widgets/screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace system_diagnostics_pages_test {

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;
using Texts = std::vector<std::string>;
using Tests = SystemTestsDlg;
using Links = SystemT1LinksDlg;

// Drives the Tests and T3 Links pages alone and checks the exact frames and their order along with
// the controls. On the Tests page OnSetActive turns the test mode on, the buttons run one test at
// a time, and OnKillActive or OnCancel stops a running test before leaving the mode. The Links
// page requests the status of the selected link and frame, and the tests feed the answers in by
// calling SetLinkStatus and SetFrameStatus directly. The static variables are reset around each
// test, since the pages read and write them.
class SystemDiagnosticsPagesTest : public ::testing::Test {
protected:
    SystemDiagnosticsPagesTest()
    {
        ResetConsoleVariables();
        // The tests find list entries by their text, so the strings must be loaded before a page
        // fills its lists.
        LoadSystemDiagnosticsStrings();
    }
    ~SystemDiagnosticsPagesTest() override { ResetConsoleVariables(); }

    // The page made and shown as the sheet shows it.
    template <typename Page>
    static void Show(Page& page)
    {
        page.Initialise();
        page.OnSetActive();
    }
    static QComboBox* List(const QWidget& page, int id) { return FindControl<QComboBox>(page, id); }
    static QPushButton* Button(const QWidget& page, int id) { return FindControl<QPushButton>(page, id); }
    static QCheckBox* Box(const QWidget& page, int id) { return FindControl<QCheckBox>(page, id); }
    static void Choose(const QWidget& page, int listId, const QString& text)
    {
        QComboBox* list = List(page, listId);
        const int index = list->findText(text);
        // findText gives -1 for a missing text. A fatal assertion returns from this helper only:
        // the calling test runs on, with the list's selection unchanged.
        ASSERT_GE(index, 0) << text.toStdString();
        list->setCurrentIndex(index);
    }
    static Texts ItemTexts(const QComboBox& list)
    {
        Texts texts;
        for (int at = 0; at < list.count(); ++at)
            texts.push_back(list.itemText(at).toStdString());
        return texts;
    }

    // Take empties the record as it returns it, so a bare link.Take() in a test throws away frames
    // that the next expectation should not see.
    RecordingMsgLink link;
};

// The eight input boxes in the order the audio box's sense message lists them.
constexpr int kSenseOrder[] = {
    Tests::IDC_DESKTOP_MIC_SENSE, Tests::IDC_FOOT_SWITCH_MONITOR, Tests::IDC_SUPERVISOR_HEADSET,
    Tests::IDC_OPERATOR_HEADSET,  Tests::IDC_DESKTOP_MIC_MONITOR, Tests::IDC_DESKTOP_MIC_PTT,
    Tests::IDC_SUPERVISOR_PTT,    Tests::IDC_OPERATOR_FOOT_SWITCH_PTT,
};

// Each batch of frames here ends with one 0x12 frame. It carries 1 when the page is shown or a
// test starts, and 0 when a test is stopped by its own button or the page is left. Switching from
// one test to the other sends a single 1 at the end, with no 0 in between.
TEST_F(SystemDiagnosticsPagesTest, TestsRunOneAtATimeAndStopWhenThePageIsLeft)
{
    Tests page;
    page.Initialise();
    EXPECT_EQ(page.windowTitle(), "Tests");
    EXPECT_EQ(page.objectName(), "170");
    page.OnSetActive();
    // 0xC2 with 1 turns the test mode on; leaving the page sends it with 0.
    EXPECT_EQ(link.Take(), (Frames{{0xC2, 1, 1}, {0x12, 1, 1}}));

    QComboBox* tones = List(page, Tests::IDC_TONE_PATH);
    QComboBox* microphones = List(page, Tests::IDC_MICROPHONE);
    QPushButton* tone = Button(page, Tests::IDC_TONE_TEST);
    QPushButton* microphone = Button(page, Tests::IDC_MICROPHONE_TEST);
    Choose(page, Tests::IDC_MICROPHONE, "Gooseneck Microphone");
    microphone->click();
    // 0xC4 carries on or off and then the microphone's number: 0x0A for the gooseneck, as here,
    // and 9 for the desktop microphone.
    EXPECT_EQ(link.Take(), (Frames{{0xC4, 2, 1, 0x0A}, {0x12, 1, 1}}));
    EXPECT_TRUE(microphone->isChecked());
    // The list is locked while its test runs, so the selection cannot drift away from the source
    // that the stop frame has to name.
    EXPECT_FALSE(microphones->isEnabled());

    // The tone test stops the microphone test first.
    Choose(page, Tests::IDC_TONE_PATH, "Monitor 2 Audio");
    tone->click();
    // The stop goes out before the start, so two tests never overlap. In the 0xC3 frame the byte
    // after the on byte is the tone path, 5 for "Monitor 2 Audio".
    EXPECT_EQ(link.Take(), (Frames{{0xC4, 2, 0, 0x0A}, {0xC3, 3, 1, 5, 0}, {0x12, 1, 1}}));
    EXPECT_TRUE(tone->isChecked());
    EXPECT_FALSE(tones->isEnabled());
    EXPECT_FALSE(microphone->isChecked());
    EXPECT_TRUE(microphones->isEnabled());

    // And the microphone test the tone test.
    microphone->click();
    EXPECT_EQ(link.Take(), (Frames{{0xC3, 3, 0, 5, 0}, {0xC4, 2, 1, 0x0A}, {0x12, 1, 1}}));
    // A second click on a running test's button stops it. The page stays in test mode, so no 0xC2
    // frame goes out.
    microphone->click();
    EXPECT_EQ(link.Take(), (Frames{{0xC4, 2, 0, 0x0A}, {0x12, 1, 0}}));
    EXPECT_FALSE(microphone->isChecked());
    // The tone list kept its selection when its test was stopped, hence the same path 5 as before.
    tone->click();
    EXPECT_EQ(link.Take(), (Frames{{0xC3, 3, 1, 5, 0}, {0x12, 1, 1}}));

    EXPECT_TRUE(page.OnKillActive());
    // The running test is stopped first and the test mode left after it; the 0x12 frame comes
    // last.
    EXPECT_EQ(link.Take(), (Frames{{0xC3, 3, 0, 5, 0}, {0xC2, 1, 0}, {0x12, 1, 0}}));
    EXPECT_FALSE(tone->isChecked());
    EXPECT_TRUE(tones->isEnabled());
    // The lists start again from their first items.
    EXPECT_EQ(tones->currentText(), "Headset Radio Audio");
    EXPECT_EQ(microphones->currentText(), "Operator Microphone");
    EXPECT_EQ(ItemTexts(*tones).size(), 7u);
    EXPECT_EQ(ItemTexts(*microphones), (Texts{"Operator Microphone", "Supervisor Microphone", "Desktop Microphone",
                                              "Gooseneck Microphone"}));

    // Left with no test running, the page still leaves test mode.
    page.OnSetActive();
    // Drops the frames of showing the page again, which leaves only those of leaving it.
    link.Take();
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(link.Take(), (Frames{{0xC2, 1, 0}, {0x12, 1, 0}}));
}

TEST_F(SystemDiagnosticsPagesTest, InputBoxesShowWhatTheAudioBoxReports)
{
    Tests page;
    // Before the page is shown there is nothing to set.
    page.SetSenseBox(Tests::IDC_OPERATOR_HEADSET, true);
    page.ResetControls();
    Show(page);
    // The boxes are disabled because reports set them, not the user. setChecked below still works
    // on a disabled box, where click would do nothing.
    for (const int id : kSenseOrder) {
        EXPECT_FALSE(Box(page, id)->isEnabled()) << id;
        EXPECT_FALSE(Box(page, id)->isChecked()) << id;
    }
    // One box that the report will skip and one that it will clear are checked beforehand, so that
    // a box left alone can be told from one set to off.
    Box(page, Tests::IDC_FOOT_SWITCH_MONITOR)->setChecked(true);
    Box(page, Tests::IDC_SUPERVISOR_HEADSET)->setChecked(true);

    // The sense message 01 FF 00 01 00 00 01 00: 255 leaves its box alone.
    const std::uint8_t sense[] = {1, 0xFF, 0, 1, 0, 0, 1, 0};
    for (std::size_t at = 0; at < std::size(sense); ++at) {
        // The 255 is filtered out by this loop; SetSenseBox itself is only given on or off.
        if (sense[at] != 0xFF)
            page.SetSenseBox(kSenseOrder[at], sense[at] == 1);
    }
    std::vector<int> checked;
    for (const int id : kSenseOrder) {
        if (Box(page, id)->isChecked())
            checked.push_back(id);
    }
    // Following the message: the first, fourth and seventh boxes are set by their 1, the second
    // keeps its earlier check because of 255, and the third loses its check to a 0.
    EXPECT_EQ(checked, (std::vector<int>{Tests::IDC_DESKTOP_MIC_SENSE, Tests::IDC_FOOT_SWITCH_MONITOR,
                                         Tests::IDC_OPERATOR_HEADSET, Tests::IDC_SUPERVISOR_PTT}));

    // Only the input boxes are the audio box's to set.
    page.SetSenseBox(Tests::IDC_TONE_TO_INTERFACE, true);
    EXPECT_FALSE(Box(page, Tests::IDC_TONE_TO_INTERFACE)->isChecked());
    EXPECT_FALSE(CMiscVariables::m_bToneToInterface);

    // This clears the foot switch monitor box too, which the report had skipped.
    page.ResetControls();
    for (const int id : kSenseOrder)
        EXPECT_FALSE(Box(page, id)->isChecked()) << id;
    // The audio box's reports send nothing back.
    EXPECT_EQ(link.Take(), (Frames{{0xC2, 1, 1}, {0x12, 1, 1}}));
    EXPECT_EQ(SaveScreenshot(page, "system_tests").empty(), false);
}

TEST_F(SystemDiagnosticsPagesTest, ToneToInterfaceIsAppliedAndCancelPutsItBack)
{
    Tests page;
    Show(page);
    link.Take();
    QCheckBox* toInterface = Box(page, Tests::IDC_TONE_TO_INTERFACE);
    EXPECT_FALSE(toInterface->isChecked());
    // The click stores the setting at once, but the frame waits for Apply.
    toInterface->click();
    EXPECT_TRUE(CMiscVariables::m_bToneToInterface);
    EXPECT_TRUE(link.Take().empty());
    page.OnApply(false);
    EXPECT_EQ(link.Take(), (Frames{{0xC5, 1, 1}}));

    Choose(page, Tests::IDC_MICROPHONE, "Desktop Microphone");
    Button(page, Tests::IDC_MICROPHONE_TEST)->click();
    link.Take();
    page.OnCancel();
    // Cancel stops the desktop microphone's test first, then sends the snapshot's 0 with 0xC5, and
    // only then leaves the test mode.
    EXPECT_EQ(link.Take(), (Frames{{0xC4, 2, 0, 9}, {0xC5, 1, 0}, {0xC2, 1, 0}, {0x12, 1, 0}}));
    EXPECT_FALSE(CMiscVariables::m_bToneToInterface);
    EXPECT_FALSE(toInterface->isChecked());
    EXPECT_FALSE(Button(page, Tests::IDC_MICROPHONE_TEST)->isChecked());

    // The snapshot is the setting as the page was made.
    CMiscVariables::m_bToneToInterface = true;
    Tests second;
    Show(second);
    EXPECT_TRUE(Box(second, Tests::IDC_TONE_TO_INTERFACE)->isChecked());
    // This change is never applied, yet Cancel sends a 0xC5 frame all the same, now with the
    // snapshot's 1.
    Box(second, Tests::IDC_TONE_TO_INTERFACE)->click();
    link.Take();
    second.OnCancel();
    EXPECT_TRUE(CMiscVariables::m_bToneToInterface);
    EXPECT_EQ(link.Take(), (Frames{{0xC5, 1, 1}, {0xC2, 1, 0}, {0x12, 1, 0}}));
}

// Reads a status block's labels into one list of texts, so that a single comparison covers the
// whole block and the order of its values.
class LinksPageTest : public SystemDiagnosticsPagesTest {
protected:
    static Texts Fields(const QWidget& page, const std::vector<int>& ids)
    {
        Texts texts;
        for (const int id : ids)
            texts.push_back(FindControl<QLabel>(page, id)->text().toStdString());
        return texts;
    }
    static Texts LinkFields(const QWidget& page)
    {
        // 1234 is the status word and the other ten are the values in the order of the answer. The
        // ids jump from 1241 to 1245.
        return Fields(page, {1234, 1235, 1236, 1237, 1238, 1239, 1240, 1241, 1245, 1246, 1247});
    }
    static Texts FrameFields(const QWidget& page)
    {
        // 1222 is the status word; the nine values follow it.
        return Fields(page, {1222, 1223, 1224, 1225, 1226, 1227, 1228, 1229, 1230, 1231});
    }
};

TEST_F(LinksPageTest, ShownPageAsksForTheEastLinksFirstFrame)
{
    // With this off the frame list has 8 entries, and with it on 16. It has to be set before the
    // page fills its lists.
    CMiscVariables::m_bSixteenLinkFrames = false;
    Links page;
    page.Initialise();
    EXPECT_EQ(page.windowTitle(), "T3 Links");
    EXPECT_EQ(page.objectName(), "171");
    EXPECT_EQ(ItemTexts(*List(page, Links::IDC_LINK)), (Texts{"East Link", "West Link"}));
    EXPECT_EQ(List(page, Links::IDC_LINK)->currentText(), "East Link");
    QComboBox* frames = List(page, Links::IDC_FRAME);
    ASSERT_EQ(frames->count(), 8);
    EXPECT_EQ(frames->currentText(), "(East Link) Frame 1");
    EXPECT_EQ(frames->itemText(7), "(East Link) Frame 8");
    // Nothing received yet.
    EXPECT_EQ(LinkFields(page), Texts(11, "X"));
    EXPECT_EQ(FrameFields(page), Texts(10, "X"));
    page.OnSetActive();
    // 0x41 asks for the link and 0x1E for the link and frame. Both count from 0: the East link's
    // Frame 1 is 0, 0, and Frame 3 below is sent as 2.
    EXPECT_EQ(link.Take(), (Frames{{0x41, 1, 0}, {0x1E, 2, 0, 0}}));

    Button(page, Links::IDC_REFRESH)->click();
    EXPECT_EQ(link.Take(), (Frames{{0x41, 1, 0}, {0x1E, 2, 0, 0}}));
    Choose(page, Links::IDC_FRAME, "(East Link) Frame 3");
    EXPECT_EQ(link.Take(), (Frames{{0x41, 1, 0}, {0x1E, 2, 0, 2}}));
}

TEST_F(LinksPageTest, AnswersForTheSelectionAreShownAndOthersIgnored)
{
    Links page;
    Show(page);
    Choose(page, Links::IDC_LINK, "West Link");
    // Choosing the other link refills this list with that link's frame names and goes back to its
    // first frame.
    QComboBox* frames = List(page, Links::IDC_FRAME);
    ASSERT_EQ(frames->count(), 16);
    EXPECT_EQ(frames->currentText(), "(West Link) Frame 1");
    EXPECT_EQ(frames->itemText(15), "(West Link) Frame 16");
    EXPECT_EQ(frames->itemData(15).toInt(), 15);
    link.Take();
    frames->setCurrentIndex(15);
    EXPECT_EQ(link.Take(), (Frames{{0x41, 1, 1}, {0x1E, 2, 1, 0x0F}}));

    // A frame answer names the frame, 15 for Frame 16, but not the link. Status 4 reads OPERATION,
    // and 65535 is the largest value 16 bits can hold.
    page.SetFrameStatus(15, 4, {1, 22, 333, 4444, 55555, 6, 7, 8, 65535});
    const Texts shown{"OPERATION", "1", "22", "333", "4444", "55555", "6", "7", "8", "65535"};
    EXPECT_EQ(FrameFields(page), shown);
    // Index 3 is Frame 4, which is not selected, so the labels keep the earlier answer.
    page.SetFrameStatus(3, 0, std::vector<std::uint16_t>(9, 9));
    EXPECT_EQ(FrameFields(page), shown);

    // While the West link is selected, an answer for the East link must leave the X marks
    // standing.
    page.SetLinkStatus(kEastLink, 1, std::vector<std::uint16_t>(10, 1));
    EXPECT_EQ(LinkFields(page), Texts(11, "X"));
    page.SetLinkStatus(kWestLink, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(LinkFields(page), (Texts{"AIS", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    // 40000 is above 32767 and would come out negative if it were treated as a signed 16-bit
    // number.
    page.SetLinkStatus(kWestLink, 0, std::vector<std::uint16_t>(10, 40000));
    EXPECT_EQ(LinkFields(page), (Texts{"RED", "40000", "40000", "40000", "40000", "40000", "40000", "40000", "40000",
                                      "40000", "40000"}));
    // The widest values go in before the picture is taken, and adjustSize then fits the page to
    // them.
    page.SetFrameStatus(15, 3, std::vector<std::uint16_t>(9, 65535));
    EXPECT_TRUE(link.Take().empty());
    page.adjustSize();
    EXPECT_EQ(SaveScreenshot(page, "system_t3_links").empty(), false);
}

TEST_F(LinksPageTest, AnswersBeforeThePageIsShownAreKeptForIt)
{
    Links page;
    // The labels do not exist before Initialise, so neither of these calls may rely on them.
    page.ShowFrameStatus();
    page.ShowLinkStatus();
    // Both links answer early, West with 5s and East with 7s. The page starts on the East link, so
    // Initialise has to show the 7s.
    page.SetLinkStatus(kWestLink, 1, std::vector<std::uint16_t>(10, 5));
    page.SetLinkStatus(kEastLink, 1, std::vector<std::uint16_t>(10, 7));
    // Index 1 is Frame 2 while the page starts on Frame 1, so these 3s are not shown and the frame
    // labels stay at X.
    page.SetFrameStatus(1, 2, std::vector<std::uint16_t>(9, 3));
    // With no lists to read a selection from yet, the request goes out for link 0 and frame 0.
    page.RequestStatus();
    EXPECT_EQ(link.Take(), (Frames{{0x41, 1, 0}, {0x1E, 2, 0, 0}}));
    page.Initialise();
    EXPECT_EQ(LinkFields(page), (Texts{"YELLOW", "7", "7", "7", "7", "7", "7", "7", "7", "7", "7"}));
    EXPECT_EQ(FrameFields(page), Texts(10, "X"));
}

}  // namespace

}  // namespace system_diagnostics_pages_test
