// The console's status bar: its panes and their widths, the error pane, the level meter, the
// clock, the caller-ID pane with its balloon, and the "CLEAR" pane telling the central processor.
#include "console/shell/console_status_bar.h"

#include "console/services/console_strings.h"
#include "console/testing/recording_link.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace console_status_bar_test {

namespace {

// The colours a pane can be given. The button face is not among them, because it depends on the
// desktop's palette and is read from the bar.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);
const QColor kWhite(255, 255, 255);

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // The counter watches from outside as an event filter, so the pane needs no subclass to have
    // its paints counted.
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the widget, which still paints as usual.
        return false;
    }
};

class StatusBarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Loaded once for the suite, before any bar is made, since the tests compare texts such as
        // "CLEAR" and the balloon's title.
        LoadConsoleStrings();
        LoadStatusBarStrings();
    }

    StatusBarTest()
    {
        // The frame is the bar's parent and deletes it, so the fixture does not. The bar has no
        // panes yet; they come with Install() in Show().
        bar = new ConsoleStatusBar(&frame);
        frame.setCentralWidget(new QWidget(&frame));
        frame.resize(900, 120);
    }

    // Installs the bar and shows the frame.
    void Show()
    {
        ASSERT_TRUE(bar->Install());
        frame.show();
        // The tests measure geometry and count paints, which mean little before the window is
        // really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }

    QLabel& Pane(int pane)
    {
        QLabel* label = bar->Pane(pane);
        EXPECT_NE(label, nullptr) << "pane " << pane;
        return *label;
    }

    // The colour the pane has been given, read from its palette. Drawn() looks at the pixels
    // instead; the tests compare both, since a palette colour is not necessarily painted.
    QColor Background(int pane) { return Pane(pane).palette().color(QPalette::Window); }

    // The colour drawn in the bottom right corner of the pane's inside, away from its text.
    QColor Drawn(int pane)
    {
        QLabel& label = Pane(pane);
        // The contents rectangle leaves out the pane's border. QRect's right() and bottom() are
        // the last column and row inside it, so the pixel read is still within the pane.
        const QRect inside = label.contentsRect();
        return label.grab().toImage().pixelColor(inside.right(), inside.bottom());
    }

    QColor ButtonFace() const { return bar->palette().color(QPalette::Button); }

    // A mouse event at the middle of a pane, addressed to the pane as the bar sees it.
    QMouseEvent MouseAt(int pane, QEvent::Type type, Qt::MouseButton button = Qt::NoButton)
    {
        QLabel& label = Pane(pane);
        const QPointF local = QRectF(label.rect()).center();
        return QMouseEvent(type, local, label.mapToGlobal(local), button, button, Qt::NoModifier);
    }

    // Sends the event straight to the pane, so the real pointer stays where it is and the effect
    // can be checked as soon as this returns.
    void MoveOver(int pane)
    {
        QMouseEvent move = MouseAt(pane, QEvent::MouseMove);
        QApplication::sendEvent(&Pane(pane), &move);
    }

    CallerIdBalloon* Balloon() { return bar->findChild<CallerIdBalloon*>(); }
    QString BalloonText(const char* label) { return Balloon()->findChild<QLabel*>(label)->text(); }
    QImage BalloonIcon() { return Balloon()->findChild<QLabel*>("icon")->pixmap().toImage(); }
    // Drawn from the balloon's own style and at 16 by 16, so it can be compared with the balloon's
    // icon pixel by pixel.
    QImage StandardIcon(QStyle::StandardPixmap icon)
    {
        return Balloon()->style()->standardIcon(icon, nullptr, Balloon()).pixmap(16, 16).toImage();
    }

    QMainWindow frame;
    ConsoleStatusBar* bar;
};

TEST_F(StatusBarTest, InstallsTwentyTwoPanesWithTheirWidthsInTheFrame)
{
    Show();
    EXPECT_EQ(frame.statusBar(), bar);
    EXPECT_EQ(bar->objectName(), "59393");
    EXPECT_TRUE(bar->isVisible());

    // 0 marks the pane that stretches, whose width is not compared with the table. The fifteen 3s
    // are panes 5 to 19, the level meter.
    const int widths[] = {0, 180, 12, 33, 95, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 60, 65};
    ASSERT_EQ(std::size(widths), static_cast<std::size_t>(ConsoleStatusBar::kPaneCount));
    // The valid panes are 0 to 21; the first number past them and a negative one both answer null.
    EXPECT_EQ(bar->Pane(ConsoleStatusBar::kPaneCount), nullptr);
    EXPECT_EQ(bar->Pane(-1), nullptr);
    // Starts at -1 so that a first pane at position 0 still counts as further right.
    int left = -1;
    for (int pane = 0; pane < ConsoleStatusBar::kPaneCount; ++pane) {
        QLabel& label = Pane(pane);
        // In order from left to right, each visible.
        EXPECT_TRUE(label.isVisible()) << pane;
        const int x = label.mapTo(bar, QPoint(0, 0)).x();
        EXPECT_GT(x, left) << pane;
        left = x;
        if (widths[pane] != 0) {
            EXPECT_EQ(label.contentsRect().width(), widths[pane]) << pane;
        }
        // The level meter's segments have no borders; the other panes have.
        const bool segment = pane >= 5 && pane <= 19;
        EXPECT_EQ(label.frameWidth() == 0, segment) << pane;
    }

    // Pane 0 takes what the others leave.
    const int stretch = Pane(0).width();
    EXPECT_GT(stretch, 100);
    // The frame grows from 900 to 1100, and the whole 200 must go to pane 0.
    frame.resize(1100, 120);
    // The layout follows the resize through the event loop, so the new width has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pane(0).width() == stretch + 200; }));
    EXPECT_EQ(Pane(21).contentsRect().width(), 65);

    EXPECT_EQ(Pane(0).text(), " ");
    EXPECT_EQ(Pane(1).text(), " ");
    EXPECT_EQ(Pane(3).text(), "CLEAR");
    // Whatever the desktop's font, the fixed text is whole within its narrow pane.
    EXPECT_LE(Pane(3).fontMetrics().horizontalAdvance("CLEAR") + Pane(3).indent(), Pane(3).contentsRect().width());
    EXPECT_EQ(Background(3), kWhite);
    EXPECT_EQ(Drawn(3), kWhite);
    EXPECT_EQ(Background(4), ButtonFace());
    EXPECT_EQ(Pane(2).pixmap().isNull(), true);

    // A second install adds nothing.
    EXPECT_TRUE(bar->Install());
    // The pattern keeps out the balloon's labels, which are QLabels under the bar too but are
    // named "title", "text" and "icon".
    EXPECT_EQ(bar->findChildren<QLabel*>(QRegularExpression("^pane\\d+$")).size(), ConsoleStatusBar::kPaneCount);
}

// Without a frame Install() fails and no pane exists. The calls that answer report false, and
// those that answer nothing must simply get through without panes.
TEST_F(StatusBarTest, WithoutAFrameNothingIsDone)
{
    ConsoleStatusBar orphan(nullptr);
    EXPECT_FALSE(orphan.Install());
    EXPECT_EQ(orphan.Pane(0), nullptr);
    EXPECT_FALSE(orphan.SetLevelSegment(0, true));
    EXPECT_FALSE(orphan.SetPaneColor(4, kRed));
    orphan.ShowMessage("text", false);
    orphan.SetErrorText("ERR.");
    orphan.SetClockText("12:00");
    orphan.SetCallerIDStatus(true, "connected");
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_FALSE(orphan.RelayToolTipEvent(&orphan, &move));
}

TEST_F(StatusBarTest, ErrorPaneShowsTheCodesOnRedAndEmptiesOnTheButtonFace)
{
    Show();
    struct Case {
        int network;
        int interface;
        const char* text;
    };
    // A code of 0 is left out, and the IF part brings two spaces of its own, hence "ERR.  IF: 12".
    // The cases run on one bar in this order, so the empty one also shows that the red goes away
    // again, and the last that it comes back.
    const Case cases[] = {
        {3, 0, "ERR. NTK: 3"},
        {3, 12, "ERR. NTK: 3  IF: 12"},
        {0, 12, "ERR.  IF: 12"},
        {0, 0, ""},
        {255, 255, "ERR. NTK: 255  IF: 255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bar->SetErrorText(LinkErrorText(c.network, c.interface));
        EXPECT_EQ(Pane(4).text(), c.text);
        // An empty text counts as no error and gives the button face.
        const QColor expected = *c.text ? kRed : ButtonFace();
        EXPECT_EQ(Background(4), expected);
        EXPECT_EQ(Drawn(4), expected);
        // The text keeps the window text colour whatever the background.
        EXPECT_EQ(Pane(4).palette().color(QPalette::WindowText), bar->palette().color(QPalette::WindowText));
    }
}

TEST_F(StatusBarTest, LevelMeterLightsGreenYellowAndRedSegments)
{
    Show();
    for (int segment = 0; segment < 10; ++segment)
        EXPECT_TRUE(bar->SetLevelSegment(segment, true));
    for (int segment = 0; segment < 15; ++segment) {
        // Segments 0 to 9 are lit at this point: 0 to 8 in green and 9 in yellow. From 10 on they
        // are still dark.
        const QColor expected = segment <= 8 ? kGreen : segment == 9 ? kYellow : ButtonFace();
        // Segment n is pane 5 + n, so the fifteen segments end at pane 19.
        EXPECT_EQ(Background(5 + segment), expected) << segment;
        EXPECT_EQ(Drawn(5 + segment), expected) << segment;
    }

    // The top of the range.
    const std::pair<int, QColor> top[] = {{10, kYellow}, {12, kYellow}, {13, kRed}, {14, kRed}};
    for (const auto& [segment, colour] : top) {
        EXPECT_TRUE(bar->SetLevelSegment(segment, true));
        EXPECT_EQ(Background(5 + segment), colour) << segment;
    }

    // Segments outside the meter are refused and change nothing.
    std::vector<QColor> before;
    // All panes are noted, not just the meter's: an unchecked segment 15 would colour pane 20, and
    // -1 would colour the error pane 4.
    for (int pane = 0; pane < ConsoleStatusBar::kPaneCount; ++pane)
        before.push_back(Background(pane));
    EXPECT_FALSE(bar->SetLevelSegment(15, true));
    EXPECT_FALSE(bar->SetLevelSegment(-1, true));
    for (int pane = 0; pane < ConsoleStatusBar::kPaneCount; ++pane)
        EXPECT_EQ(Background(pane), before[static_cast<std::size_t>(pane)]) << pane;

    // Off again: the button face.
    for (int segment : {0, 9, 14}) {
        EXPECT_TRUE(bar->SetLevelSegment(segment, false));
        EXPECT_EQ(Drawn(5 + segment), ButtonFace()) << segment;
    }
}

TEST_F(StatusBarTest, PictureOfTheBarWithAnErrorAndElevenSegments)
{
    Show();
    bar->ShowMessage("Console ready", false);
    bar->SetCallerIDStatus(true, "Caller ID directory connected");
    bar->SetErrorText(LinkErrorText(3, 12));
    for (int segment = 0; segment <= 10; ++segment)
        bar->SetLevelSegment(segment, true);
    bar->SetClockText("14:05:09");
    // Lets the changes above be laid out and painted before the picture is taken.
    QApplication::processEvents();
    EXPECT_EQ(Drawn(5 + 10), kYellow);
    // Segment 10 is the last one lit, so its right-hand neighbour must still be dark.
    EXPECT_EQ(Drawn(5 + 11), ButtonFace());
    EXPECT_FALSE(SaveScreenshot(*bar, "console_status_bar").empty());
}

TEST_F(StatusBarTest, ClockPaneIsRedrawnOnlyWhenItsTextChanges)
{
    Show();
    PaintCounter counter(Pane(21));
    // Paints still due from showing the window are used up here, so that they are not taken for
    // the clock's.
    QApplication::processEvents();

    bar->SetClockText("09:30:00");
    EXPECT_EQ(Pane(21).text(), "09:30:00");
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }));
    // Any further paint of the first text must be over before the counter goes back to 0, or it
    // would be blamed on the repeated text.
    QApplication::processEvents();

    counter.paints = 0;
    bar->SetClockText("09:30:00");
    // Qt paints later, from the event loop, so an unwanted redraw would show only after the events
    // have been processed.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);

    bar->SetClockText("09:30:01");
    EXPECT_EQ(Pane(21).text(), "09:30:01");
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }));
}

TEST_F(StatusBarTest, CallerIdPaneShowsItsPictureAndRelaysTheMouseToTheBalloon)
{
    Show();
    ASSERT_NE(Balloon(), nullptr);
    // The balloon's timers are found by name. One runs before it appears, the other while it is
    // shown, so the test can tell a balloon that is due from one that is visible.
    const auto* delay = Balloon()->findChild<QTimer*>("initialDelay");
    const auto* autoPop = Balloon()->findChild<QTimer*>("autoPop");
    ASSERT_NE(delay, nullptr);
    ASSERT_NE(autoPop, nullptr);

    // No status yet: no text, so the balloon is not even due.
    MoveOver(2);
    EXPECT_FALSE(delay->isActive());
    EXPECT_FALSE(Balloon()->isVisible());

    // Which mouse events to the bar count, and where.
    struct Case {
        int pane;
        QEvent::Type type;
        Qt::MouseButton button;
        bool relayed;
    };
    // Over pane 2 moves, presses and releases are relayed, and so is a double click of the middle
    // button but not of the left or right. The same kinds of event over panes 4 and 1 are not.
    const Case cases[] = {
        {2, QEvent::MouseMove, Qt::NoButton, true},
        {2, QEvent::MouseButtonPress, Qt::LeftButton, true},
        {2, QEvent::MouseButtonRelease, Qt::RightButton, true},
        {2, QEvent::MouseButtonDblClick, Qt::MiddleButton, true},
        {2, QEvent::MouseButtonDblClick, Qt::LeftButton, false},
        {2, QEvent::MouseButtonDblClick, Qt::RightButton, false},
        {4, QEvent::MouseMove, Qt::NoButton, false},
        {1, QEvent::MouseButtonPress, Qt::LeftButton, false},
    };
    for (const Case& c : cases) {
        QMouseEvent event = MouseAt(c.pane, c.type, c.button);
        EXPECT_EQ(bar->RelayToolTipEvent(&Pane(c.pane), &event), c.relayed) << c.pane << " " << c.type;
    }
    // A mouse move over pane 2 that would be relayed. It is offered again below with other
    // receivers, so the receiver alone decides the refusal.
    QMouseEvent overTool = MouseAt(2, QEvent::MouseMove);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(bar->RelayToolTipEvent(&Pane(2), &key));
    QWidget stranger;
    EXPECT_FALSE(bar->RelayToolTipEvent(&stranger, &overTool));
    EXPECT_FALSE(bar->RelayToolTipEvent(Balloon(), &overTool));

    // Not connected: the crossed-out picture and the warning icon.
    const QString status = "The caller ID directory does not answer; incoming calls are shown without names.";
    // The text is long on purpose: it has to wrap to stay within 200 pixels, which the width and
    // height checks below rely on.
    bar->SetCallerIDStatus(false, status);
    EXPECT_EQ(Pane(2).pixmap().toImage(), ConsoleStatusBar::CallerIdPicture(false).toImage());
    EXPECT_EQ(BalloonText("title"), "Caller ID Status");
    EXPECT_EQ(BalloonText("text"), status);
    EXPECT_EQ(BalloonIcon(), StandardIcon(QStyle::SP_MessageBoxWarning));

    // Over the pane the balloon is due after its delay, then shown for its time, at most 200
    // pixels wide.
    MoveOver(2);
    // The move only starts the delay of 750 ms; the balloon must not appear at once.
    EXPECT_FALSE(Balloon()->isVisible());
    EXPECT_TRUE(delay->isActive());
    EXPECT_EQ(delay->interval(), 750);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Balloon()->isVisible(); }));
    EXPECT_TRUE(autoPop->isActive());
    EXPECT_EQ(autoPop->interval(), 8000);
    EXPECT_LE(Balloon()->width(), 200);
    // More than two lines high, which shows that the long text was wrapped and not cut off.
    EXPECT_GT(Balloon()->height(), 2 * Balloon()->fontMetrics().height());
    // It stands above the bar, not over the pane.
    EXPECT_LE(Balloon()->geometry().bottom(), Pane(2).mapToGlobal(QPoint(0, 0)).y());
    SaveScreenshot(*Balloon(), "caller_id_balloon");

    // Moving within the pane keeps it; another pane hides it.
    MoveOver(2);
    EXPECT_TRUE(Balloon()->isVisible());
    // Moving to another pane hides the balloon at once and stops its 8000 ms timer, so no old
    // timer can end a later show early.
    MoveOver(4);
    EXPECT_FALSE(Balloon()->isVisible());
    EXPECT_FALSE(autoPop->isActive());
    // Leaving before the delay is over forgets the show.
    MoveOver(2);
    // Pane 1 is entered while the delay still runs, so the timer must stop; otherwise the balloon
    // would appear after the mouse had left.
    MoveOver(1);
    EXPECT_FALSE(delay->isActive());

    // Connected: the other picture and the information icon.
    bar->SetCallerIDStatus(true, "Connected");
    EXPECT_EQ(Pane(2).pixmap().toImage(), ConsoleStatusBar::CallerIdPicture(true).toImage());
    // The two pictures must differ, or the comparisons with the pane's picture would pass for
    // either state. The check of the two standard icons below serves the same end.
    EXPECT_NE(ConsoleStatusBar::CallerIdPicture(true).toImage(), ConsoleStatusBar::CallerIdPicture(false).toImage());
    EXPECT_EQ(ConsoleStatusBar::CallerIdPicture(true).size(), QSize(16, 14));
    EXPECT_EQ(BalloonText("title"), "Caller ID Status");
    EXPECT_EQ(BalloonText("text"), "Connected");
    EXPECT_EQ(BalloonIcon(), StandardIcon(QStyle::SP_MessageBoxInformation));
    EXPECT_NE(StandardIcon(QStyle::SP_MessageBoxInformation), StandardIcon(QStyle::SP_MessageBoxWarning));
}

// Both the pane and the button must fit: a left click on pane 4 and a right click on pane 3 leave
// the message, the link and the signal alone.
TEST_F(StatusBarTest, LeftClickOnClearPaneClearsTheAlertAndTellsTheCentralProcessor)
{
    Show();
    RecordingMsgLink link;
    QSignalSpy cleared(bar, &ConsoleStatusBar::AlertCleared);
    struct Case {
        int pane;
        Qt::MouseButton button;
        bool clears;
    };
    // The case that clears comes last, so the message it sends cannot be mistaken for one sent by
    // the clicks that must do nothing.
    const Case cases[] = {{4, Qt::LeftButton, false}, {3, Qt::RightButton, false}, {3, Qt::LeftButton, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pane);
        // The alert is shown anew for each case, so there is always a text that the click could
        // clear.
        bar->ShowMessage("Emergency on channel 7", false);
        // Empties the spy, so that the count below is for this click alone.
        cleared.clear();
        QTest::mouseClick(&Pane(c.pane), c.button);
        if (c.clears) {
            EXPECT_EQ(Pane(1).text(), " ");
            // One click sends exactly one message, of the two bytes 0x3D and 0x00, and the alert's
            // text goes back to a single space, as after installing.
            EXPECT_EQ(link.Take(), (std::vector<std::vector<std::uint8_t>>{{0x3D, 0x00}}));
            EXPECT_EQ(cleared.count(), 1);
        } else {
            EXPECT_EQ(Pane(1).text(), "Emergency on channel 7");
            EXPECT_TRUE(link.Take().empty());
            EXPECT_EQ(cleared.count(), 0);
        }
    }
}

}  // namespace

}  // namespace console_status_bar_test
