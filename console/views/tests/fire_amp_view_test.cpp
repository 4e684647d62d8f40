// The fire amplifier's view: binding from its configuration lines, its layout, indicators, title,
// selection clicks, and the shared view base it stands on.
#include "views_fixture.h"

#include "console/channel/emf_image_store.h"
#include "console/channel/picture_static.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/misc_variables.h"
#include "console/views/fire_amp_object_view.h"
#include "support/stdiofileex.h"
#include "support/widgets/widgetcolors.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"

#include <QKeyEvent>
#include <QTest>

#include <random>

namespace fire_amp_view_test {

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

// Builds views in the way a page does, from configuration lines, and hands the bound ones to the
// page. The tests then change the amplifier's record directly and ask the view to update.
class FireAmpViewTest : public ViewsTest {
protected:
    // Gives the live database record, so a change made through it is what the view reads next.
    FireAmpObjectDbase& Amplifier(int index)
    {
        return *static_cast<FireAmpObjectDbase*>(SysResDb_G.FindRecord(KIND_FIRE_AMP, index));
    }

    // A view read from the configuration lines; null when the reader would drop it.
    FireAmpObjectView* Read(const std::vector<std::string>& lines)
    {
        auto view = std::make_unique<FireAmpObjectView>(&page, &sizeInfo);
        auto file = LinesFile(lines);
        std::string tag;
        // Takes the tag line off the file, so that the view finds the position line next.
        file->ReadString(tag);
        // A view that refuses its line is destroyed here and never reaches the page.
        if (!view->ReadIfRecordCode(*file, FireAmpObjectView::kTagCode))
            return nullptr;
        // The page takes ownership on the next line. The plain pointer stays valid until the page
        // deletes its objects.
        FireAmpObjectView* shown = view.get();
        page.AddPageObject(std::move(view));
        return shown;
    }

    // Amplifier `index` with its status values: first, third, selected, second, available.
    FireAmpObjectView* Shown(int index, std::array<int, 5> status, const std::string& name = "Pump 3")
    {
        // Name and status are set before the view is read, so it starts out with them.
        Amplifier(index).SetName(name);
        std::copy(status.begin(), status.end(), Amplifier(index).m_status);
        return Read({"[DB_FIRE_AMP_0 - 1100]", std::to_string(index) + " 34 52"});
    }

    static const QPicture* Slot(int slot) { return GetEmfImageStore()->m_hEmf[static_cast<std::size_t>(slot)]; }
};

TEST_F(FireAmpViewTest, APositionLineBindsADefinedAmplifierAndIsWrittenBackInDecimal)
{
    // The numbers follow C prefixes: 0x7 is 7, and 042 is octal for 34.
    FireAmpObjectView* view = Read({"[DB_FIRE_AMP_0 - 1100]", "0x7 042 52"});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDbKind(), KIND_FIRE_AMP);
    EXPECT_EQ(view->GetDbIndex(), 7);
    EXPECT_EQ(Amplifier(7).GetViewCount(), 1);
    EXPECT_EQ(view->GetPosition(), QPoint(34, 52));
    // One position unit is four pixels: 34 becomes 136 and 52 becomes 208.
    EXPECT_EQ(view->geometry(), QRect(136, 208, 160, 80));
    // Writing normalises the line, so the prefixes are gone and the next read gives the same
    // place.
    EXPECT_EQ(Written([&](CStdioFileEx& file) { view->WriteToConfig(file); }),
              (std::vector<std::string>{"[DB_FIRE_AMP_0 - 1100]", "7 34 52"}));

    page.DeleteAllPageObjects();
    EXPECT_EQ(Amplifier(7).GetViewCount(), 0) << "a bound view's end gives the count back";
}

TEST_F(FireAmpViewTest, UndefinedAmplifiersAndShortLinesBindNothing)
{
    Amplifier(8).SetDefined(false);
    // In turn: an undefined amplifier, a missing second coordinate, an empty line, and a word in
    // place of the number.
    for (const std::string& line : {"8 34 52", "7 34", "", "seven 1 2"}) {
        EXPECT_EQ(Read({"[DB_FIRE_AMP_0 - 1100]", line}), nullptr) << line;
    }
    // A refused line must not leave a count behind, even when its amplifier exists.
    EXPECT_EQ(Amplifier(7).GetViewCount(), 0);
    EXPECT_EQ(Amplifier(8).GetViewCount(), 0);
    EXPECT_TRUE(page.PageObjects().empty()) << "nothing to save";

    FireAmpObjectView unbound(&page, &sizeInfo);
    std::string name = "kept";
    EXPECT_EQ(unbound.GetDbKind(), 255);
    EXPECT_EQ(unbound.GetDbIndex(), 0);
    EXPECT_EQ(unbound.GetDbCategory(), 8);
    // Without a record the call fails and leaves the caller's string as it was.
    EXPECT_FALSE(unbound.GetDbName(name));
    EXPECT_EQ(name, "kept");
    // The position line is a good one and no tag line comes before it, so only the tag code can
    // cause the refusal.
    auto file = LinesFile({"7 34 52"});
    EXPECT_FALSE(unbound.ReadIfRecordCode(*file, 1125)) << "another view's tag code";
}

TEST_F(FireAmpViewTest, RandomPositionLinesNeverCrashAndOnlyDefinedRecordsBind)
{
    const std::uint64_t seed = test_util::FuzzSeed(76);
    // The seed is printed with a failure, so that the same lines can be generated again.
    SCOPED_TRACE("QVS_FUZZ_SEED=" + std::to_string(seed));
    std::mt19937_64 random(seed);
    // Chosen to upset number parsing: overflow, signs, bare and full prefixes, a format directive,
    // control and non-ASCII characters. 65543 is 65536 + 7 and would pass for amplifier 7 if cut
    // to 16 bits.
    const char* pieces[] = {"7", "-1", "0x10", "077", "99999999999999999999", "-2147483648", "128", "65543",
                            " ", "  ", "x", "0x", "+3", "5 6 7 8", "\t", "-0", "1e3", "%n", "\x01", "é"};
    for (int round = 0; round < 400; ++round) {
        std::string line;
        // Up to five pieces, joined with or without a space, so that 0x and 7 may meet as 0x7.
        const int count = static_cast<int>(random() % 6);
        for (int i = 0; i < count; ++i)
            line += std::string(pieces[random() % std::size(pieces)]) + (random() % 2 ? " " : "");
        // About one line in four is cut at a random place, possibly in the middle of a character.
        if (random() % 4 == 0)
            line.resize(random() % (line.size() + 1));
        FireAmpObjectView* view = Read({"[DB_FIRE_AMP_0 - 1100]", line});
        // Refusal is a fair outcome for a random line; the checks concern the lines that did bind.
        if (!view)
            continue;
        const PageObjectDbase* record = SysResDb_G.FindRecord(KIND_FIRE_AMP, view->GetDbIndex());
        ASSERT_NE(record, nullptr) << line;
        EXPECT_TRUE(record->IsDefined());
        const auto written = Written([&](CStdioFileEx& file) { view->WriteToConfig(file); });
        ASSERT_EQ(written.size(), 2u);
        int index = -1, x = 0, y = 0;
        char rest = 0;
        // The extra character would raise the count to 4, so 3 means three numbers with nothing
        // after them.
        EXPECT_EQ(std::sscanf(written[1].c_str(), "%d %d %d%c", &index, &x, &y, &rest), 3) << written[1];
        // Rebuilding the line from the parsed numbers also rules out plus signs, leading zeros and
        // doubled spaces.
        EXPECT_EQ(written[1], std::to_string(index) + " " + std::to_string(x) + " " + std::to_string(y));
        page.DeleteAllPageObjects();
    }
}

TEST_F(FireAmpViewTest, LayoutOfTitleAndIndicators)
{
    FireAmpObjectView* view = Shown(7, {1, 1, 1, 1, 1});
    ASSERT_NE(view, nullptr);
    const auto& rects = view->Rects();
    // The view is 160 by 80 pixels, and each frame takes 3 from every side: first 3 to 157, then 6
    // to 154 for the title.
    EXPECT_EQ(rects[FireAmpObjectView::kInner], Edges(3, 3, 157, 77));
    EXPECT_EQ(rects[FireAmpObjectView::kTitle], Edges(6, 6, 154, 34));
    // The width of 148, from 6 to 154, is split into 49, 49 and 50; the last indicator takes the
    // remainder.
    EXPECT_EQ(rects[0], Edges(6, 37, 55, 74));
    EXPECT_EQ(rects[1], Edges(55, 37, 104, 74));
    EXPECT_EQ(rects[2], Edges(104, 37, 154, 74));
    for (int which = 0; which < 3; ++which)
        EXPECT_EQ(view->Indicator(which)->geometry(), rects[static_cast<std::size_t>(which)]);
}

TEST_F(FireAmpViewTest, IndicatorsFollowTheirValuesWhileTheAmplifierIsAvailable)
{
    // Available, with everything else at 0, so all three indicators start hidden.
    FireAmpObjectView* view = Shown(7, {0, 0, 0, 0, 1});
    ASSERT_NE(view, nullptr);
    auto& status = Amplifier(7).m_status;
    struct Step {
        int value;      // the status value changed
        int setTo;
        int indicator;  // the indicator it drives
        int slot;       // the picture shown; -1 hidden, -2 unchanged
    };
    // Value 0 drives indicator 0, value 3 drives indicator 1 and value 1 drives indicator 2. Zero
    // hides, known values choose a picture, and others change nothing: after 2 has shown slot 285,
    // the 7 leaves it there.
    const Step steps[] = {
        {0, 1, 0, 1},   {0, 2, 0, 0},     {0, 3, 0, -2}, {0, 0, 0, -1}, {3, 1, 1, 0},
        {3, 0, 1, -1},  {1, 1, 2, 289},   {1, 2, 2, 285}, {1, 7, 2, -2}, {1, 0, 2, -1},
    };
    const QPicture* shown[3] = {};
    for (const Step& step : steps) {
        status[step.value] = step.setTo;
        // Updates just the indicator that the step names.
        view->Update(step.indicator);
        PictureStatic* indicator = view->Indicator(step.indicator);
        SCOPED_TRACE("value " + std::to_string(step.value) + " = " + std::to_string(step.setTo));
        if (step.slot == -1) {
            EXPECT_TRUE(indicator->isHidden());
        } else if (step.slot == -2) {
            EXPECT_EQ(indicator->Picture(), shown[step.indicator]) << "left as it was";
        } else {
            EXPECT_FALSE(indicator->isHidden());
            EXPECT_EQ(indicator->Picture(), Slot(step.slot));
        }
        // Kept for a later step that expects no change.
        shown[step.indicator] = indicator->Picture();
    }

    // All three are turned on first, so that hiding them below is a real change; 255 updates the
    // whole view.
    status[0] = status[1] = status[3] = 1;
    view->Update(255);
    // Only 1 counts as available. The value 2 is tried to show that the test is not merely for
    // non-zero.
    for (const int available : {0, 2}) {
        status[4] = available;
        view->Update(255);
        for (int which = 0; which < 3; ++which)
            EXPECT_TRUE(view->Indicator(which)->isHidden()) << available;
    }
}

TEST_F(FireAmpViewTest, AClickOrEnterTogglesTheSelectionOnlyWhileAvailable)
{
    FireAmpObjectView* view = Shown(5, {0, 0, 1, 0, 1});
    ASSERT_NE(view, nullptr);
    page.show();
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(80, 60));
    // Three bytes follow the count. The 05 is the amplifier and the last byte is the selection
    // asked for, the opposite of the present one.
    EXPECT_EQ(link.Take(), (Frames{{0x49, 0x03, 0x00, 0x05, 0x00}})) << "selected: unselect";
    // The click only sent a request, so the record is changed by hand to play the answer.
    Amplifier(5).m_status[2] = 0;
    view->OnObjectClicked();
    EXPECT_EQ(link.Take(), (Frames{{0x49, 0x03, 0x00, 0x05, 0x01}})) << "unselected: select";

    // Held Enter: the auto-repeats send nothing more.
    QKeyEvent first(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(view, &first);
    for (int repeat = 0; repeat < 3; ++repeat) {
        // The last argument marks the event as an auto-repeat.
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(view, &again);
    }
    // One frame for four key presses. Without the filter a held key would keep toggling the
    // selection.
    EXPECT_EQ(link.Take().size(), 1u);

    Amplifier(5).m_status[4] = 0;
    view->OnObjectClicked();
    // The first event is no auto-repeat, so its silence is due to the amplifier being unavailable.
    QApplication::sendEvent(view, &first);
    EXPECT_TRUE(link.Take().empty()) << "unavailable: nothing";
}

TEST_F(FireAmpViewTest, TitleColoursAndTheCrossOfAnUnavailableAmplifier)
{
    FireAmpObjectView* view = Shown(7, {1, 1, 1, 1, 1});
    ASSERT_NE(view, nullptr);
    page.show();
    // Grabs the view anew at each call, so the pixel shows its present state.
    const auto pixel = [&](QPoint at) { return QColor(view->grab().toImage().pixel(at)); };
    // Just inside the title's corner, which starts at 6, 6.
    EXPECT_EQ(pixel({8, 8}), ToQColor(CMiscVariables::m_crFireAmpTitleSel));
    EXPECT_FALSE(view->Indicator(0)->isHidden());
    SaveScreenshot(*view, "fire_amp_selected");

    // The selected value stays 1, so the unselected colour below shows that availability takes
    // precedence over it.
    Amplifier(7).m_status[4] = 0;  // a selected amplifier becomes unavailable
    view->Update(255);
    const QImage image = view->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(12, 30)), ToQColor(CMiscVariables::m_crFireAmpTitleUnsel)) << "unselected colours";
    // The middle of the 160 by 80 view, where the strokes of the cross meet.
    EXPECT_EQ(QColor(image.pixel(80, 40)), QColor(255, 0, 0)) << "the red cross at the middle";
    // Counts the exact grey within the title's rectangle. A minimum is asked for instead of fixed
    // points, so the test does not depend on where each pixel of the line falls.
    int grey = 0;
    for (int x = 6; x < 154; ++x)
        for (int y = 6; y < 34; ++y)
            grey += QColor(image.pixel(x, y)) == QColor(192, 192, 192);
    EXPECT_GT(grey, 20) << "the grey cross beside the red one, over the title";
    for (int which = 0; which < 3; ++which)
        EXPECT_TRUE(view->Indicator(which)->isHidden());
    SaveScreenshot(*view, "fire_amp_unavailable");
}

}  // namespace

}  // namespace fire_amp_view_test
