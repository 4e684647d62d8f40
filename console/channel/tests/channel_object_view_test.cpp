// The channel control on its page: its configuration lines, the geometry of its parts at each
// layout size, the shapes, order and tooltips of its buttons, their borders and pictures, and
// the indicator places it makes.
#include "channel_view_fixture.h"

#include "console/channel/channel_colors.h"
#include "console/channel/picture_static.h"
#include "console/resources/sysresdb.h"
#include "console/services/misc_variables.h"
#include "support/stdiofileex.h"
#include "support/widgets/controlid.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QPainter>

#include <random>
#include <sstream>

namespace channel_object_view_test {

namespace {

// Right and bottom are exclusive: Edges(6, 63, 65, 93) is 59 wide and 30 high. QRect::right() of
// that rectangle would return 64, one less than the edge given here.
QRect Edges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

// Adds the width to the left edge instead of calling QRect::right(), which is one less, so the
// printed numbers match the arguments of Edges. Comparing these strings makes a failure readable
// as four edges.
std::string Show(const QRect& rect)
{
    std::ostringstream text;
    text << "(" << rect.left() << "," << rect.top() << "," << rect.left() + rect.width() << "," << rect.top() + rect.height()
         << ")";
    return text.str();
}

TEST_F(ChannelViewTest, TheSmallestLayoutHasTwoTextRowsOneGridRowAndTheButtonRow)
{
    View* view = Shown(3, 0, false);
    EXPECT_EQ(view->size(), QSize(160, 160));
    const auto& r = view->Rects();
    // The frame R26 lies 3 pixels inside the control and R16 lies 6 inside, which leaves a width
    // of 148. The text lines overlap by two pixels, R18 ending at 21 and R19 starting at 19. In
    // the grid row, place 2 sits between places 0 and 1.
    const std::pair<int, QRect> expected[] = {
        {26, Edges(3, 3, 157, 157)},   {16, Edges(6, 6, 154, 154)},  {15, Edges(6, 6, 154, 62)},
        {17, Edges(6, 6, 154, 34)},    {18, Edges(6, 6, 154, 21)},   {19, Edges(6, 19, 154, 34)},
        {20, Edges(6, 34, 154, 62)},   {21, Edges(6, 34, 154, 49)},  {22, Edges(6, 47, 154, 62)},
        {0, Edges(6, 63, 65, 93)},     {2, Edges(65, 63, 95, 93)},   {1, Edges(95, 63, 154, 93)},
        {13, Edges(6, 94, 80, 154)},   {14, Edges(80, 94, 154, 154)},
    };
    for (const auto& [index, rect] : expected)
        EXPECT_EQ(Show(r[static_cast<std::size_t>(index)]), Show(rect)) << "R" << index;

    for (int place = 0; place < View::kPlaceCount; ++place) {
        PictureStatic* picture = view->Place(place);
        if (place > 2) {
            EXPECT_EQ(picture, nullptr) << "place " << place << " lies outside the smallest grid";
            continue;
        }
        // Inside the smallest grid the pointer is used on the next lines, so a missing place has
        // to end the test here.
        ASSERT_NE(picture, nullptr) << place;
        EXPECT_EQ(picture->geometry(), r[static_cast<std::size_t>(place)]);
        // isHidden tells the picture's own state; isVisible would also be false merely because a
        // parent is not shown.
        EXPECT_TRUE(picture->isHidden()) << "hidden until an indicator has a picture";
        EXPECT_TRUE(picture->IsSunken());
        EXPECT_EQ(ControlId(*picture), 0xFFFF);
    }
}

TEST_F(ChannelViewTest, TheLargestLayoutWithTheOptionHasThreeTextRowsAndThreeGridRows)
{
    View* view = Shown(3, 2, true);
    EXPECT_EQ(view->size(), QSize(160, 240));
    const auto& r = view->Rects();
    // The grid rows start at 87, 118 and 149, one every 31 pixels. The second runs from place 3 to
    // 7 and the third from place 8 to 12, each between the edges 6 and 154. R13 and R14, the two
    // halves of the button row, then begin at 180.
    const std::pair<int, QRect> expected[] = {
        {15, Edges(6, 6, 154, 86)},   {17, Edges(6, 6, 154, 32)},   {20, Edges(6, 32, 154, 58)},
        {23, Edges(6, 58, 154, 86)},  {24, Edges(6, 58, 154, 73)},  {25, Edges(6, 71, 154, 86)},
        {0, Edges(6, 87, 65, 117)},   {3, Edges(6, 118, 36, 148)},  {7, Edges(124, 118, 154, 148)},
        {8, Edges(6, 149, 36, 179)},  {12, Edges(124, 149, 154, 179)}, {13, Edges(6, 180, 80, 234)},
        {14, Edges(80, 180, 154, 234)},
    };
    for (const auto& [index, rect] : expected)
        EXPECT_EQ(Show(r[static_cast<std::size_t>(index)]), Show(rect)) << "R" << index;
    // At this size no place may be missing, and a place's number is also the index of its
    // rectangle.
    for (int place = 0; place < View::kPlaceCount; ++place) {
        ASSERT_NE(view->Place(place), nullptr) << place;
        EXPECT_EQ(view->Place(place)->geometry(), r[static_cast<std::size_t>(place)]);
    }
}

TEST_F(ChannelViewTest, AtZoom120TheGridCellsAreRoundedAndTheLastColumnEndsAtTheEdge)
{
    page.SetZoom(120);
    View* view = Shown(3, 1, false);
    EXPECT_EQ(view->size(), QSize(192, 230));
    const auto& r = view->Rects();
    // The width is 192 - 2 * 6 = 180: the control grows with the zoom from 160 to 192, but the
    // margin stays at 6 pixels.
    EXPECT_EQ(r[16].width(), 180) << "q = 36.0";
    const int lefts[] = {6, 42, 77, 113, 148};
    // Each cell reaches to the left edge of the next, so the widths vary with the rounding: 42 - 6
    // = 36 and 77 - 42 = 35. The last cell takes what is left up to the edge, 186 - 148 = 38, and
    // the row has no gaps.
    const int widths[] = {36, 35, 36, 35, 38};
    for (int column = 0; column < 5; ++column) {
        const QRect& cell = r[static_cast<std::size_t>(3 + column)];
        EXPECT_EQ(cell.left(), lefts[column]) << column;
        EXPECT_EQ(cell.width(), widths[column]) << column;
        EXPECT_EQ(cell.height(), 36);
    }
    EXPECT_EQ(r[7].left() + r[7].width(), 186);
    EXPECT_EQ(view->Place(8), nullptr) << "the middle size has two grid rows";
    EXPECT_NE(view->Place(7), nullptr);

    // A zoom change lays out again and keeps the indicator pictures.
    PictureStatic* kept = view->Place(0);
    // The new zoom is applied to the view by the RecalcLayout that follows. The picture must
    // remain the same object, so that whatever holds a pointer to it can go on using it, and only
    // its geometry moves.
    page.SetZoom(100);
    view->RecalcLayout();
    EXPECT_EQ(view->size(), QSize(160, 192));
    EXPECT_EQ(view->Place(0), kept);
    EXPECT_EQ(kept->geometry(), view->Rects()[0]);
}

TEST_F(ChannelViewTest, TheButtonsAreTheHalvesOfAnEllipseOrAnHourglassBetweenThem)
{
    View* view = Shown(3, 0, false);
    // The two halves meet at x = 80, so 78 and 82 fall on either side of the line, at mid-height
    // of the button row from 94 to 154. The point (8, 96) lies inside the rectangle of the left
    // half but in the corner that the ellipse cuts off, so no button is hit.
    EXPECT_EQ(ButtonAt(*view, {78, 124}), View::kMuteId);
    EXPECT_EQ(ButtonAt(*view, {82, 124}), View::kTransmitId);
    EXPECT_EQ(ButtonAt(*view, {8, 96}), 0) << "outside the ellipse";
    EXPECT_EQ(view->UpButton(), nullptr);

    // Only the record is changed here; the Up and Down buttons appear when Update makes the view
    // take up the new mode. Their pointers are checked next because the geometry is read through
    // them below.
    Site(3).m_upDownMode = 4;
    view->Update(255);
    ASSERT_NE(view->UpButton(), nullptr);
    ASSERT_NE(view->DownButton(), nullptr);
    // The point (40, 97) lies within the span of the hourglass, 24 to 129 across and 94 to 154
    // down, and still hits nothing. The hits follow the real shapes and not their bounding
    // rectangles.
    const std::pair<QPoint, int> hits[] = {
        {{76, 100}, View::kUpId},  {{76, 148}, View::kDownId},      {{20, 124}, View::kMuteId},
        {{140, 124}, View::kTransmitId}, {{40, 97}, 0},
    };
    for (const auto& [point, id] : hits)
        EXPECT_EQ(ButtonAt(*view, point), id) << point.x() << "," << point.y();
    // The hourglass between (24, 94) and (129, 154).
    const QRect middle = view->UpButton()->geometry().united(view->DownButton()->geometry());
    EXPECT_GE(middle.left(), 24);
    EXPECT_LE(middle.left() + middle.width(), 129);

    // Tab order: Transmit, Down, Mute, Up.
    const QWidget* order[] = {view->TransmitButton(), view->DownButton(), view->MuteButton(), view->UpButton()};
    // nextInFocusChain returns the direct neighbour, so no other widget may stand between two of
    // these buttons. The loop stops one short because it reads order[i + 1].
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        EXPECT_EQ(order[i]->nextInFocusChain(), order[i + 1]) << i;
    EXPECT_EQ(ControlId(*view->UpButton()), 3);

    // Returning to mode 0 must leave neither a pointer in the view nor a child control that can be
    // found by its id. The last check shows that Mute and Transmit have taken back the middle.
    Site(3).m_upDownMode = 0;
    view->Update(255);
    EXPECT_EQ(view->UpButton(), nullptr);
    EXPECT_EQ(view->DownButton(), nullptr);
    EXPECT_EQ(FindControl(*view, View::kUpId), nullptr);
    EXPECT_EQ(FindControl(*view, View::kDownId), nullptr);
    EXPECT_EQ(ButtonAt(*view, {78, 124}), View::kMuteId) << "the halves of the ellipse again";
}

// Mode 1 is passed so that the Up button exists and its text and lock time can be read as well.
// The control ids count from 1, Transmit being 1 and Mute 2.
TEST_F(ChannelViewTest, TheButtonsAreMadeWithTheirTextsPicturesLocksAndColours)
{
    View* view = Shown(3, 0, false, 1);
    View::ChannelUniButton* transmit = view->TransmitButton();
    View::ChannelUniButton* mute = view->MuteButton();
    ASSERT_NE(transmit, nullptr);
    ASSERT_NE(mute, nullptr);
    // Made with their captions; the text area then gives them their window texts.
    View unbound(&page, &sizeInfo);
    EXPECT_EQ(unbound.TransmitButton()->text(), "Transmit");
    EXPECT_EQ(unbound.MuteButton()->text(), "Mute");
    // The name is read from the record, so the expected window texts follow whatever the channel
    // is called. Each text is the channel's name, a code for the button and a fixed ending.
    const QString name = QString::fromStdString(Channel(3).GetName());
    EXPECT_EQ(transmit->text(), name + ",TX_BTN,RWnd;");
    EXPECT_EQ(mute->text(), name + ",MT_BTN,RWnd;");
    EXPECT_EQ(view->UpButton()->text(), name + ",UP_BTN,RWnd;");
    EXPECT_EQ(ControlId(*transmit), 1);
    EXPECT_EQ(ControlId(*mute), 2);
    EXPECT_EQ(transmit->LockTime(), 300);
    EXPECT_EQ(gen_cbutton::SharedLockTime(), 300) << "Transmit's lock is the shared one";
    EXPECT_EQ(mute->LockTime(), 200);
    EXPECT_EQ(view->UpButton()->LockTime(), 200);
    EXPECT_EQ(transmit->BorderStyle(), 2);
    EXPECT_EQ(transmit->Color(CUniButton::kPressed), RGB(156, 175, 194));
    EXPECT_TRUE(transmit->focusPolicy() & Qt::TabFocus);
}

TEST_F(ChannelViewTest, TheHoverFaceIsTheButtonFaceLighterInEachChannelStoppingAtWhite)
{
    // Each channel is raised by 15: 10 becomes 25 and 0 becomes 15. For 250 the sum is 265, which
    // is held at 255; a plain addition on the packed colour would carry into the neighbouring
    // channel.
    EXPECT_EQ(ChannelHoverFace(RGB(250, 245, 240)), RGB(255, 255, 255));
    EXPECT_EQ(ChannelHoverFace(RGB(240, 10, 0)), RGB(255, 25, 15)) << "no channel carries into the next";
    EXPECT_EQ(AddPerChannel(RGB(1, 2, 3), RGB(4, 5, 6)), RGB(5, 7, 9));

    View* view = Shown(3, 0, false);
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Button, QColor(250, 245, 240));
    QApplication::setPalette(palette);
    // Pending events are delivered before the colours are read, as the buttons learn of the new
    // palette through change events.
    QCoreApplication::processEvents();
    ASSERT_NE(view->TransmitButton(), nullptr);
    EXPECT_EQ(view->TransmitButton()->Color(CUniButton::kHover), RGB(255, 255, 255)) << "a palette change recolours";
    EXPECT_EQ(view->MuteButton()->Color(CUniButton::kNormal), RGB(250, 245, 240));
    // The entry at index 2 of the shared colours is the hover face, so it has to agree with what
    // the Transmit button reports for kHover.
    EXPECT_EQ(View::ButtonColors()[2], RGB(255, 255, 255));
}

TEST_F(ChannelViewTest, TheTooltipsFollowTheUpDownModeAndTheTooltipSetting)
{
    CMiscVariables::m_bShowTooltips = true;
    // Mode 6 is the only one listed twice, because its wording also depends on the radio model:
    // model 4 speaks of channels, model 0 of scrolling. For the other modes the model stays 0.
    const struct {
        int mode;
        int model;
        QString up;
        QString down;
    } cases[] = {
        {6, 4, "CH+", "CH-"},
        {6, 0, "Scroll up", "Scroll down"},
        {9, 0, "Next Talkgroup", "Previous Talkgroup"},
        {1, 0, "Increase volume", "Decrease volume"},
        {4, 0, "Next frequency", "Previous frequency"},
        {5, 0, "Next private line", "Previous private line"},
        {7, 0, "Next CKR", "Previous CKR"},
        {8, 0, "Next Encryption mode", "Previous Encryption mode"},
    };
    View* view = Shown(3, 0, false);
    for (const auto& c : cases) {
        // One view serves all the cases, so the tooltips must be replaced on existing buttons.
        // None of the modes is 0, and so Up and Down exist throughout.
        Site(3).m_upDownMode = c.mode;
        Site(3).m_radioModel = c.model;
        view->Update(255);
        ASSERT_NE(view->UpButton(), nullptr);
        EXPECT_EQ(view->UpButton()->TooltipText(), c.up) << c.mode << "/" << c.model;
        EXPECT_EQ(view->DownButton()->TooltipText(), c.down) << c.mode << "/" << c.model;
    }
    EXPECT_EQ(view->MuteButton()->TooltipText(), "Mute / Unmute");
    EXPECT_EQ(view->TransmitButton()->TooltipText(), "Instant transmit");
    // The point is in the control's own coordinates. At this layout size the text area ends at y =
    // 62, so y = 20 is inside it and y = 70 below it, while (1, 1) lies outside the frame that
    // starts at 3.
    EXPECT_EQ(view->ShownTooltipAt({60, 20}), "Click to select/deselect (Enter)") << "over the text area";
    EXPECT_EQ(view->ShownTooltipAt({60, 70}), "Click to open channel view (Shift+F10)") << "below it";
    EXPECT_EQ(view->ShownTooltipAt({1, 1}), "") << "the focus frame";

    CMiscVariables::m_bShowTooltips = false;
    view->Update(255);
    EXPECT_EQ(view->ShownTooltipAt({60, 20}), "");
    EXPECT_EQ(view->ShownTooltipAt({60, 70}), "");
    // The four ids follow one another, so the loop covers every button. Up and Down are still
    // there because the last case left the site in mode 8.
    for (int id = View::kTransmitId; id <= View::kDownId; ++id) {
        EXPECT_FALSE(view->Button(id)->TooltipActive()) << id;
        EXPECT_TRUE(view->Button(id)->toolTip().isEmpty()) << id;
    }
}

// AdjustPictureRect narrows a button's client rectangle to the place of its picture. The result
// depends on which button it is and on whether the control has Up and Down, so one view of each
// kind is kept on the page.
TEST_F(ChannelViewTest, ThePicturePlaceFollowsTheButtonAndTheShape)
{
    View* without = Shown(3, 0, false);
    View* with = Shown(4, 0, false, 4);
    // This is the size of a button half in the smallest layout: 80 - 6 = 74 by 154 - 94 = 60. The
    // 105 by 30 used for Up and Down is the hourglass from 24 to 129, with half of its height for
    // each button.
    const QRect client(0, 0, 74, 60);
    const struct {
        View* view;
        int id;
        QRect client;
        QRect picture;
    } cases[] = {
        {without, View::kTransmitId, client, Edges(7, 12, 62, 40)},
        {with, View::kTransmitId, client, Edges(14, 20, 60, 45)},
        {without, View::kMuteId, client, Edges(9, 8, 74, 52)},
        {with, View::kMuteId, client, Edges(0, 10, 56, 50)},
        {with, View::kUpId, QRect(0, 0, 105, 30), Edges(35, 0, 67, 23)},
        {with, View::kDownId, QRect(0, 0, 105, 30), Edges(35, 7, 67, 30)},
    };
    for (const auto& c : cases) {
        // The call changes the rectangle in place, so it works on a copy and the case's own client
        // stays as given.
        QRect rect = c.client;
        c.view->Button(c.id)->AdjustPictureRect(rect);
        EXPECT_EQ(Show(rect), Show(c.picture)) << "button " << c.id << (c.view == with ? " with Up/Down" : "");
    }
    // A button of a control without a channel has the Up and Down look.
    View unbound(&page, &sizeInfo);
    QRect rect = client;
    unbound.TransmitButton()->AdjustPictureRect(rect);
    EXPECT_EQ(Show(rect), Show(Edges(14, 20, 60, 45)));
}

TEST_F(ChannelViewTest, TheBorderStepsDependOnTheShape)
{
    QPalette palette = QApplication::palette();
    // Every palette role gets a colour of its own, so each pixel read below names the role that
    // painted it and a swapped step cannot pass unnoticed.
    const QColor face(200, 200, 200), highlight(250, 0, 0), light(0, 250, 0), shadow(0, 0, 250), dark(250, 250, 0);
    palette.setColor(QPalette::Button, face);
    palette.setColor(QPalette::Light, highlight);
    palette.setColor(QPalette::Midlight, light);
    palette.setColor(QPalette::Dark, shadow);
    palette.setColor(QPalette::Shadow, dark);
    QApplication::setPalette(palette);
    QCoreApplication::processEvents();

    // Colours from the outer edge inwards, on a rectangle 30 wide and 20 high: the top rows, the
    // left columns, the bottom rows and the right columns.
    struct Edge {
        QColor top[2], left[2], bottom[2], right[2];
    };
    // The pressed face is a fixed colour and does not come from the palette set above.
    const QColor pressedFace(156, 175, 194);
    // With Up and Down the left and right edges have a single step, and the second pixel already
    // shows the face; without them all four edges have two steps. Pressing puts the shadow colours
    // at the top and left and the light ones at the bottom and right.
    const struct {
        int upDownMode;
        bool pressed;
        Edge edge;
    } cases[] = {
        {4, false, {{light, highlight}, {light, face}, {dark, shadow}, {shadow, face}}},
        {4, true, {{shadow, dark}, {shadow, pressedFace}, {highlight, light}, {light, pressedFace}}},
        {0, false, {{light, highlight}, {light, highlight}, {dark, shadow}, {dark, shadow}}},
        {0, true, {{shadow, dark}, {shadow, dark}, {highlight, light}, {highlight, light}}},
    };
    for (const auto& c : cases) {
        View* view = Shown(3, 0, false, c.upDownMode);
        View::ChannelUniButton* button = view->TransmitButton();
        // A plain rectangle replaces the button's curved region, so the edges are straight and can
        // be read at fixed pixels. The region starts at (10, 10), but the image covers only its 30
        // by 20 pixels and counts from 0.
        button->SetRegion(QRegion(10, 10, 30, 20));
        button->grab();  // builds the state images
        const QImage image = button->StateImage(c.pressed ? CUniButton::kPressed : CUniButton::kNormal).toImage();
        // The pixels below are read at fixed positions up to (29, 10) and (15, 19), so an image of
        // another size has to end the test.
        ASSERT_EQ(image.size(), QSize(30, 20));
        const std::string what = std::string(c.upDownMode ? "with" : "without") + (c.pressed ? ", pressed" : "");
        for (int depth = 0; depth < 2; ++depth) {
            // The samples are taken in the middle of each side, away from the corners where two
            // edges meet. Depth 0 is the outermost pixel; bottom and right count back from 19 and
            // 29.
            EXPECT_EQ(image.pixelColor(15, depth), c.edge.top[depth]) << what << " top " << depth;
            EXPECT_EQ(image.pixelColor(depth, 10), c.edge.left[depth]) << what << " left " << depth;
            EXPECT_EQ(image.pixelColor(15, 19 - depth), c.edge.bottom[depth]) << what << " bottom " << depth;
            EXPECT_EQ(image.pixelColor(29 - depth, 10), c.edge.right[depth]) << what << " right " << depth;
        }
        EXPECT_EQ(image.pixelColor(15, 10), c.pressed ? pressedFace : face) << what;
        // Ends the view of this case, so the next one builds its buttons afresh in its own mode.
        // The view and button pointers must not be used after this.
        page.DeleteAllPageObjects();
    }
}

TEST_F(ChannelViewTest, TheRecordLineIsWrittenAndReadBackOnAFreshPage)
{
    View* view = Shown(7, 0, false);
    view->SetPosition(12, 30);
    EXPECT_EQ(Channel(7).GetViewCount(), 1);
    const std::string path = root / "written.txt";
    {
        // The inner block closes the file before it is read back, so the whole text is on disk by
        // then.
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText));
        view->WriteToConfig(file);
    }
    // The line under the section heading holds the channel index and then the position: 7, 12 and
    // 30.
    EXPECT_EQ(test_util::read_file(path), "[DB_CHANNEL_0 - 150]\r\n7 12 30\r\n") << "text lines, as the file keeps them";

    ResourcePage fresh(nullptr, &sizeInfo, "South");
    View* read = Read(fresh, "7 12 30");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetDbKind(), 100);
    EXPECT_EQ(read->GetDbIndex(), 7);
    EXPECT_EQ(read->GetPosition(), QPoint(12, 30));
    // The position is not in pixels: 12 becomes 48 and 30 becomes 120, four pixels for each unit
    // here. The size is that of the smallest layout.
    EXPECT_EQ(read->geometry(), QRect(48, 120, 160, 160)) << "laid out when bound";
    EXPECT_EQ(read->PageName(), "South");
    // The first control is still bound to channel 7 on its own page, so the second one brings the
    // count to 2.
    EXPECT_EQ(Channel(7).GetViewCount(), 2);

    View other(&fresh, &sizeInfo);
    auto file = LinesFile({"7 12 30"});
    // The line itself is valid, but it is offered under code 151 while the record is written under
    // 150. The refusal must leave the control without a record and the channel's count unchanged.
    EXPECT_FALSE(other.ReadIfRecordCode(*file, 151));
    EXPECT_EQ(other.GetDbase(), nullptr);
    EXPECT_EQ(Channel(7).GetViewCount(), 2);

    fresh.DeleteAllPageObjects();
    EXPECT_EQ(Channel(7).GetViewCount(), 1) << "the control's end gives its count back";
}

// Builds lines from awkward pieces and checks that a control is bound only to a defined channel,
// whatever the line says. Rejected lines are fine; what counts is that they leave nothing behind.
TEST_F(ChannelViewTest, RandomRecordLinesNeverBindAMissingChannel)
{
    Channel(9).SetDefined(false);
    // The seed is put into the trace, so a failing run prints the value needed to repeat the same
    // lines.
    const std::uint64_t seed = test_util::FuzzSeed(77);
    SCOPED_TRACE("QVS_FUZZ_SEED=" + std::to_string(seed));
    std::mt19937_64 random(seed);
    // The pieces include channel 9, which has just been made undefined, the last index 127 and the
    // first one past it, a number too large for any integer type, other number notations and
    // characters that are no digits.
    const char* pieces[] = {"9", "7", "-1", "0x10", "077", "127", "128", "99999999999999999999", "-2147483648",
                            " ", "x", "+3", "5 6 7 8", "\t", "%n", "\x01", "1e3", "0"};
    for (int round = 0; round < 300; ++round) {
        std::string line;
        // Between none and five pieces are joined, so empty lines occur too. The space after a
        // piece is left to chance, so neighbours can run together: 7 followed by 127 may become
        // 7127.
        const int count = static_cast<int>(random() % 6);
        for (int i = 0; i < count; ++i)
            line += std::string(pieces[random() % std::size(pieces)]) + (random() % 2 ? " " : "");
        View* view = Read(page, line);
        // No view means that the line was refused, which is a valid outcome for most of what can
        // be built here.
        if (!view)
            continue;
        const PageObjectDbase* record = SysResDb_G.FindRecord(View::kKindCode, view->GetDbIndex());
        ASSERT_NE(record, nullptr) << line;
        EXPECT_TRUE(record->IsDefined()) << line;
        EXPECT_NE(view->GetDbIndex(), 9) << line;
    }
    EXPECT_EQ(Channel(9).GetViewCount(), 0);
    // The view counts of all 128 records together must equal the number of objects on the page. A
    // refused line that still raised a count, or a bound control counted twice, would upset the
    // sum.
    int counted = 0;
    for (int index = 0; index < 128; ++index) {
        if (const PageObjectDbase* record = SysResDb_G.FindRecord(View::kKindCode, index))
            counted += record->GetViewCount();
    }
    EXPECT_EQ(counted, static_cast<int>(page.PageObjects().size())) << "every bound control counted once";
}

TEST_F(ChannelViewTest, TheFocusGoesToTransmitOnlyFromTheControlItself)
{
    QWidget window;
    // Declared after the window, so it ends first and the window is still alive at that moment.
    // The window is activated below because hasFocus is true only within the active window.
    Lent lent(page, window);
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    View* view = Shown(3, 0, false);
    view->setFocusPolicy(Qt::StrongFocus);
    view->setFocus();
    QCoreApplication::processEvents();
    view->FocusMainButton();
    EXPECT_TRUE(view->TransmitButton()->hasFocus());
    // The second half starts with Mute holding the focus, so that FocusMainButton has something it
    // must leave alone.
    view->MuteButton()->setFocus();
    view->FocusMainButton();
    EXPECT_TRUE(view->MuteButton()->hasFocus()) << "a button with the focus keeps it";
}

TEST_F(ChannelViewTest, Screenshots)
{
    QWidget window;
    window.resize(400, 300);
    Lent lent(page, window);
    View* small = Shown(3, 0, false);
    // At four pixels for each unit the small control starts at x = 20 and ends at 180, and the
    // large one starts at 200 and ends at 360. Both fit side by side into the window of 400 by
    // 300. RecalcLayout applies the new position.
    small->SetPosition(5, 5);
    small->RecalcLayout();
    View* large = Shown(4, 2, true, 4);
    large->SetPosition(50, 5);
    large->RecalcLayout();
    for (int place = 0; place < View::kPlaceCount; ++place) {
        // Only every third place is shown, so the picture has both filled and empty cells.
        if (PictureStatic* picture = large->Place(place); picture && place % 3 == 0)
            picture->show();
    }
    // These checks only require that a screenshot was saved; the image is not compared with
    // anything.
    EXPECT_FALSE(SaveScreenshot(*small, "channel_control_small").empty());
    EXPECT_FALSE(SaveScreenshot(*large, "channel_control_large_updown").empty());
}

}  // namespace

}  // namespace channel_object_view_test
