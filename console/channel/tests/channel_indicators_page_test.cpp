// The Indicators page of the channels configuration: the controls that follow the selected row,
// indicators dragged between the list and the sample control, the preview of size and title bar,
// copy and paste between rows, and what OK writes; the sheet around it as the program runs it.
#include "channel_view_fixture.h"

#include "console/channel/channel_control_provider.h"
#include "console/channel/channel_indicator_catalogue.h"
#include "console/channel/channel_indicators_page.h"
#include "console/channel/emf_image_store.h"
#include "console/channel/picture_static.h"
#include "console/document/console_doc.h"
#include "console/resources/channel_object_dbase.h"
#include "console/services/misc_variables.h"
#include "console/shell/help_request.h"
#include "console/shell/testing/box_answerer.h"
#include "console/testing/recording_services.h"
#include "platform/message_target.h"
#include "support/message_box_codes.h"
#include "support/widgets/qtmessagetarget.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <random>

namespace channel_indicators_page_test {

namespace {

using Page = ChannelIndicatorsPage;
using Interface = ChannelObjectDbase::Interface;
// Stands for "nowhere" in both directions: the place of an indicator that is only listed, and the
// indicator of a place that is empty.
constexpr int kNone = ChannelIndicatorsData::kNone;
// An indicator number, as the list items carry it under Qt::UserRole and as it indexes
// m_eWhichRectForOptionalIndicator. The tests need one that a fresh Tone site lists and has at no
// place.
constexpr int kVolumeLevel = 16;

// Opens the sheet with this one page over recorded services and drives it through its controls.
// The sheet is declared after the services and the main window target, so it is destroyed before
// them. The page pointer is only borrowed and dangles once the sheet is reset or opened again.
class IndicatorsPageTest : public ChannelViewTest {
protected:
    IndicatorsPageTest()
    {
        // Whatever the sheet posts to the main window lands in this queue, where a test can take
        // it out and look at it.
        services.shell.mainWindowAnswer = &mainWindow;
        // Every channel a Tone site with a frequency and its marker tone.
        for (int index = 0; index < 128; ++index) {
            // One family for all channels makes any two rows compatible for a paste. A test that
            // needs another family changes its sites before Open().
            Site(index).m_interfaceType = INTERFACE_TONE;
            Site(index).m_frequency = 0;
            Site(index).m_markerToneAvailable = 1;
        }
    }

    // The sheet with the page, shown, on channel 3 unless told otherwise.
    Page& Open()
    {
        // The new sheet is built before the assignment destroys the one from an earlier Open(), so
        // for a moment both exist.
        sheet = std::make_unique<ChannelConfigSheet>(nullptr);
        page = new Page(*sheet);
        sheet->AddPage(page);
        sheet->show();
        // Events still pending from showing and filling the page are run before the test goes on,
        // so that it reads settled geometry and control states.
        page->Initialise();
        QCoreApplication::processEvents();
        return *page;
    }

    // Gives the index into page->Rows(), which is what the list items store, not the position in
    // the list on screen. A miss is recorded as a failure and gives -1.
    int Row(int channel, int site = 0) const
    {
        const auto& rows = page->Rows();
        for (std::size_t at = 0; at < rows.size(); ++at) {
            if (rows[at].channel->GetIndex() == channel && rows[at].site == site)
                return static_cast<int>(at);
        }
        ADD_FAILURE() << "no row for channel " << channel << " site " << site;
        return -1;
    }

    // Looks for the item by its stored row number, so the order in which the list shows its rows
    // does not matter. The assertion at the end leaves only this helper; the test that called it
    // goes on.
    void Select(int row)
    {
        QTreeWidget* list = page->ChannelList();
        for (int at = 0; at < list->topLevelItemCount(); ++at) {
            if (list->topLevelItem(at)->data(0, Qt::UserRole).toInt() == row)
                list->setCurrentItem(list->topLevelItem(at));
        }
        ASSERT_EQ(page->SelectedRow(), row);
    }

    // The indicators listed as available, in list order.
    std::vector<int> Listed() const
    {
        std::vector<int> listed;
        for (int at = 0; at < page->IndicatorsList()->count(); ++at)
            listed.push_back(page->IndicatorsList()->item(at)->data(Qt::UserRole).toInt());
        return listed;
    }

    // Makes the indicator the list's current item, because a later Drop() with the list as source
    // moves the current one. If the indicator is not listed, the current item stays as it was.
    void ChooseListed(int indicator)
    {
        for (int at = 0; at < page->IndicatorsList()->count(); ++at) {
            if (page->IndicatorsList()->item(at)->data(Qt::UserRole).toInt() == indicator)
                page->IndicatorsList()->setCurrentRow(at);
        }
    }

    // The user choosing a size or clicking the title-bar box.
    void ChooseSize(int size)
    {
        // Qt sends activated() only for a choice by the user, so setting the index from code is
        // not enough and the signal is emitted by hand.
        page->SizeList()->setCurrentIndex(size);
        emit page->SizeList()->activated(size);
    }
    // A click on a disabled box does nothing in Qt, so the selected row must be of a family that
    // enables it.
    void ClickTitleOption() { page->TitleOption()->click(); }

    // The tests compare pointers, not drawings: a place shows an indicator when it holds the very
    // picture the catalogue gives for that row's data.
    const QPicture* PictureOf(int row, int indicator) const
    {
        return channel_indicators::GetIndicatorPicture(*page->Data(row), indicator, sheet->Aliases());
    }

    // Taking the log empties it, so each call returns the boxes since the last take, and any other
    // recorded calls are dropped with them.
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> boxes;
        for (const std::string& call : services.log.Take()) {
            if (call.starts_with("MessageBox("))
                boxes.push_back(call);
        }
        return boxes;
    }

    RecordingServices services;
    platform::QueueMessageTarget mainWindow;
    std::unique_ptr<ChannelConfigSheet> sheet;
    Page* page = nullptr;
};

// The provider is made before the sheet and must still find it, which shows that it looks for the
// open sheet when asked. After the sheet is gone it must give null, or callers would post to a
// dead target.
TEST_F(IndicatorsPageTest, TheSheetIsTheProgramsTargetWhileOpenAndAsksForItsHelpTopic)
{
    ChannelControlProvider provider;
    Open();
    EXPECT_EQ(sheet->windowTitle(), "Channels Configuration - Indicators page");
    EXPECT_EQ(provider.ChannelConfigSheet(), &sheet->MessageTarget());
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // sendEvent() handles the key before it returns, so the help request is already in the queue
    // when it is taken.
    QCoreApplication::sendEvent(sheet.get(), &f1);
    const auto posted = mainWindow.Take();
    ASSERT_TRUE(posted.has_value());
    EXPECT_EQ(posted->id, WM_USER_SHOW_HELP);
    EXPECT_EQ(posted->wparam, 21u);
    sheet.reset();
    EXPECT_EQ(provider.ChannelConfigSheet(), nullptr);
}

// Live update while the sheet is open: Yes closes it applying the pages, No closes it dropping them.
TEST_F(IndicatorsPageTest, ALiveUpdateAnsweredYesAppliesTheEditsAndNoDropsThem)
{
    // Both rounds start from a stored size of 2 and edit it to 1, so Yes must leave 1 in the
    // record and No must leave 2. The size is stored anew each time because the Yes round has
    // overwritten it.
    for (const int answer : {IDYES, IDNO}) {
        Channel(3).SetSiteChannelSize(0, 2);
        Open();
        Select(Row(3));
        ChooseSize(1);
        // Has to exist before the message is posted: the question comes up while the wait below
        // runs the event loop, and nobody else would answer it.
        BoxAnswerer answerer(answer);
        ASSERT_TRUE(sheet->MessageTarget().Post(WM_USER_LIVE_UPDATE_CHANGED, 17, -1));
        // The message is posted, not sent, so nothing has happened yet when Post() returns. The
        // wait runs the event loop until the answered question has closed the sheet.
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->isHidden(); }));
        ASSERT_EQ(answerer.texts.size(), 1u);
        EXPECT_NE(answerer.texts[0].find("Do you want to keep all valid changes?"), std::string::npos);
        EXPECT_EQ(sheet->result(), answer == IDYES ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(Channel(3).GetSiteChannelSize(0), answer == IDYES ? 1 : 2) << answer;
    }
}

TEST_F(IndicatorsPageTest, WithoutARowOnlyTheChannelListWorksAndTheCheckBoxFollowsTheSitesFamily)
{
    // Channels 4 to 6 get three other families, while channel 3 stays the Tone site of the
    // fixture. Together they cover the four cases in the table below.
    Site(4).m_interfaceType = INTERFACE_CONVENTIONAL_DIGITAL;
    Site(5).m_interfaceType = INTERFACE_MOBILE;
    Site(5).m_radioModel = 1;
    Site(6).m_interfaceType = INTERFACE_TRUNKED_DIGITAL;
    Open();
    ASSERT_EQ(page->SelectedRow(), -1);
    for (QWidget* control : std::initializer_list<QWidget*>{page->CopyButton(), page->PasteButton(), page->SizeList(),
                                                            page->TitleOption(), page->IndicatorsList()})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(page->ChannelList()->isEnabled());
    EXPECT_TRUE(page->CopyFrom()->isHidden());
    EXPECT_EQ(page->IndicatorsList()->count(), 0);
    // Checked first, because if the stored picture were missing, a place without a picture would
    // compare equal to it and the loop would prove nothing.
    ASSERT_NE(StoredPicture(channel_indicators::kEmptyPlaceImage), nullptr);
    for (int place = 0; place < ChannelIndicatorsData::kPlaceCount; ++place)
        EXPECT_EQ(page->Place(place)->Picture(), StoredPicture(channel_indicators::kEmptyPlaceImage)) << place;

    // Of these four, only the conventional digital site and the mobile site can use the box, and
    // the mobile one gives it another caption. Tone and trunked digital show the usual caption,
    // disabled.
    const struct {
        int channel;
        const char* text;
        bool enabled;
    } cases[] = {
        {3, "Thir&d Row Title Bar", false},
        {4, "Thir&d Row Title Bar", true},
        {5, "&Display Channel Name", true},
        {6, "Thir&d Row Title Bar", false},
    };
    // The order matters after the loop: channel 6 comes last, and its row is the one the sheet
    // must then remember as selected.
    for (const auto& expected : cases) {
        Select(Row(expected.channel));
        EXPECT_EQ(page->TitleOption()->text(), expected.text) << expected.channel;
        EXPECT_EQ(page->TitleOption()->isEnabled(), expected.enabled) << expected.channel;
        EXPECT_TRUE(page->SizeList()->isEnabled());
        EXPECT_TRUE(page->IndicatorsList()->isEnabled());
        EXPECT_TRUE(page->CopyButton()->isEnabled());
        // Selecting a row enables Copy but never Paste by itself; that needs a copy made earlier.
        EXPECT_FALSE(page->PasteButton()->isEnabled()) << "no copy pending";
    }
    // The selection is the sheet's: the page opens on it again.
    EXPECT_EQ(sheet->m_selectedRow, Row(6));
    page->ChannelList()->clearSelection();
    EXPECT_EQ(sheet->m_selectedRow, -1);
}

// Follows one indicator from the list to place 5, on to place 9 and back to the list. CanDropOn(),
// DragEnter() and Drop() take the target first and the source second. After each move the row's
// data, the pictures and the list must agree.
TEST_F(IndicatorsPageTest, IndicatorsMoveBetweenTheListAndThePlacesByDragAndDrop)
{
    Open();
    const int row = Row(3);
    Select(row);
    // A fresh site: call and transmit fixed at the wide places of row 1, everything else listed.
    EXPECT_EQ(page->Place(0)->Picture(), PictureOf(row, 0));
    // Indicators 0 and 1 sit at places 0 and 1 from the start. They must be missing from the list,
    // and their places must refuse drops, so the user cannot cover them.
    EXPECT_EQ(page->Place(1)->Picture(), PictureOf(row, 1));
    std::vector<int> listed = Listed();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), 0), 0);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), 1), 0);
    ASSERT_EQ(std::count(listed.begin(), listed.end(), kVolumeLevel), 1);
    EXPECT_EQ(page->IndicatorsList()->visualItemRect(page->IndicatorsList()->item(0)).height(), Page::kItemHeight);
    EXPECT_FALSE(page->Place(0)->acceptDrops());
    EXPECT_FALSE(page->Place(1)->acceptDrops());
    EXPECT_FALSE(page->CanDropOn(page->Place(0), page->IndicatorsList()));

    // "Volume level" from the list onto place 5.
    ChooseListed(kVolumeLevel);
    // Entering only starts the blinking and changes no data; the drop that follows both moves the
    // indicator and stops the blinking.
    EXPECT_TRUE(page->DragEnter(page->Place(5), page->IndicatorsList()));
    EXPECT_TRUE(page->IsBlinking());
    ASSERT_TRUE(page->Drop(page->Place(5), page->IndicatorsList()));
    EXPECT_FALSE(page->IsBlinking());
    EXPECT_EQ(page->Data(row)->m_eWhichRectForOptionalIndicator[kVolumeLevel], 5);
    EXPECT_EQ(page->Place(5)->Picture(), PictureOf(row, kVolumeLevel));
    listed = Listed();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), kVolumeLevel), 0);

    // An occupied place takes nothing; the list is no target for the page itself.
    ChooseListed(listed.front());
    // A listed indicator is current here, so the refusal comes from the target being occupied and
    // not from having nothing to drag.
    EXPECT_FALSE(page->CanDropOn(page->Place(5), page->IndicatorsList()));
    EXPECT_FALSE(page->Drop(page->Place(5), page->IndicatorsList()));
    // The page itself means "take it off the control", which makes no sense for an indicator that
    // is already in the list.
    EXPECT_FALSE(page->CanDropOn(page, page->IndicatorsList()));
    EXPECT_EQ(page->Data(row)->m_eWhichRectForOptionalIndicator[kVolumeLevel], 5);

    // From place 5 onto place 9, then off the control onto the page: listed again.
    ASSERT_TRUE(page->Drop(page->Place(9), page->Place(5)));
    EXPECT_EQ(page->Data(row)->m_eWhichRectForOptionalIndicator[kVolumeLevel], 9);
    EXPECT_EQ(page->Place(5)->Picture(), StoredPicture(channel_indicators::kEmptyPlaceImage));
    // With a place as source the page is a valid target: the indicator's place goes from 9 to
    // kNone, and the list gets it back exactly once.
    ASSERT_TRUE(page->Drop(page, page->Place(9)));
    EXPECT_EQ(page->Data(row)->m_eWhichRectForOptionalIndicator[kVolumeLevel], kNone);
    listed = Listed();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), kVolumeLevel), 1);
    EXPECT_EQ(Channel(3).GetSiteIndicatorPosition(0, kVolumeLevel), kNone) << "only OK writes";
}

// The second sheet has a page of the same class with the same controls, so a check by type or
// object name would let its drags in. The page must recognise its own widgets.
TEST_F(IndicatorsPageTest, DragsFromAnotherPageOrProcessAreRefused)
{
    Open();
    Select(Row(3));
    ChooseListed(kVolumeLevel);
    ChannelConfigSheet other(nullptr);
    auto* otherPage = new Page(other);
    other.AddPage(otherPage);
    otherPage->Initialise();
    // Besides the other page's widgets this tries the page's own channel list, which is no source
    // of indicators, and null, which is what a drag without a source object gives.
    for (const QObject* source : std::initializer_list<const QObject*>{
             otherPage->IndicatorsList(), otherPage->Place(5), otherPage, page->ChannelList(), nullptr}) {
        EXPECT_FALSE(page->CanDropOn(page->Place(6), source));
        EXPECT_FALSE(page->CanDropOn(page, source));
    }
    // A drag from outside reports no source of ours: the targets turn it down.
    QMimeData data;
    // Both kinds of target are tried, a free place and the page, as each could otherwise accept
    // some drag.
    for (QWidget* target : std::initializer_list<QWidget*>{page->Place(6), page}) {
        QDragEnterEvent enter(QPoint(2, 2), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        EXPECT_FALSE(enter.isAccepted());
        // The drop is sent although the enter was refused, so the drop handler has to turn it down
        // by itself instead of relying on the enter.
        QDropEvent drop(QPointF(2, 2), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        EXPECT_FALSE(drop.isAccepted());
    }
    EXPECT_FALSE(page->IsBlinking());
    EXPECT_EQ(page->Data(Row(3))->m_eWhichRectForOptionalIndicator[kVolumeLevel], kNone);
}

TEST_F(IndicatorsPageTest, AnAcceptingTargetBlinksUntilTheDragLeaves)
{
    Open();
    Select(Row(3));
    ASSERT_TRUE(page->DragEnter(page->Place(6), page->IndicatorsList()));
    // Two waits are needed to show blinking: the frame must first appear and then go away while
    // the drag is still over the place. A frame that just stayed on would pass the first wait and
    // fail the second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->BlinkFrame()->isHidden(); }));
    EXPECT_EQ(page->BlinkFrame()->geometry(), page->Place(6)->geometry());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->BlinkFrame()->isHidden(); })) << "it blinks";
    page->DragLeave();
    EXPECT_FALSE(page->IsBlinking());
    EXPECT_TRUE(page->BlinkFrame()->isHidden());
}

// Measures the full preview once and expects each later state as a shift of those rectangles by
// whole row heights, so the test does not depend on pixel sizes.
TEST_F(IndicatorsPageTest, ThePreviewShowsTheChosenSizeAndTitleBarByWholeRows)
{
    // A conventional digital site, because the third-row box is disabled for the fixture's Tone
    // sites. Size 2 and option 0 make the measured start the largest size without the extra title
    // row.
    Site(3).m_interfaceType = INTERFACE_CONVENTIONAL_DIGITAL;
    Channel(3).SetSiteChannelSize(0, 2);
    Channel(3).SetSiteIndicatorOption(0, 0);
    Open();
    const int row = Row(3);
    Select(row);
    const int r = page->RowHeight();
    // With a row height of 0 all the shifts below would be zero, and the comparisons could hold
    // without anything moving.
    ASSERT_GT(r, 0);
    const QRect top = page->PreviewTop()->geometry();
    const QRect bottom = page->PreviewBottom()->geometry();
    const QRect frame = page->PreviewFrame()->geometry();
    const QRect place0 = page->Place(0)->geometry();
    const QRect place12 = page->Place(12)->geometry();
    EXPECT_EQ(place12.height(), r);
    EXPECT_FALSE(page->Place(12)->isHidden());

    ChooseSize(0);  // small: row 1 only, the buttons two rows up
    EXPECT_EQ(page->Data(row)->m_initialSize, 0);
    // With a row height of 20, for example, the buttons move up by 40 and the frame loses 40 at
    // its lower edge, while its upper edge and the title part stay.
    EXPECT_EQ(page->PreviewBottom()->geometry(), bottom.translated(0, -2 * r));
    EXPECT_EQ(page->PreviewFrame()->geometry(), frame.adjusted(0, 0, 0, -2 * r));
    EXPECT_EQ(page->PreviewTop()->geometry(), top);
    for (int place = 0; place < ChannelIndicatorsData::kPlaceCount; ++place)
        EXPECT_EQ(page->Place(place)->isHidden(), place > 2) << place;

    ChooseSize(1);
    // The places fill the rows in order: 0 to 2 in row 1, 3 to 7 in row 2 and 8 to 12 in row 3.
    // Size 0 therefore hides places above 2, size 1 those above 7, and size 2 none.
    for (int place = 0; place < ChannelIndicatorsData::kPlaceCount; ++place)
        EXPECT_EQ(page->Place(place)->isHidden(), place > 7) << place;

    // Back to the size that was measured, so that the title row is the only difference from the
    // start.
    ChooseSize(2);
    ClickTitleOption();  // the title bar's third row: row 1 and the buttons one row down
    EXPECT_EQ(page->Data(row)->m_titleBarOption, 1);
    EXPECT_EQ(page->PreviewTop()->geometry(), top.adjusted(0, 0, 0, r));
    EXPECT_EQ(page->Place(0)->geometry(), place0.translated(0, r));
    EXPECT_EQ(page->Place(12)->geometry(), place12.translated(0, r));
    EXPECT_EQ(page->PreviewBottom()->geometry(), bottom.translated(0, r));
    EXPECT_EQ(page->PreviewFrame()->geometry(), frame.adjusted(0, 0, 0, r));
}

// All three rows are Tone sites, so the pastes need no question. The source first gets an
// indicator at place 4 and another size, otherwise a paste that did nothing could look right.
TEST_F(IndicatorsPageTest, OneCopyPastesOntoSeveralRowsUntilTheSourceChanges)
{
    Open();
    const int source = Row(3);
    Select(source);
    ChooseListed(kVolumeLevel);
    ASSERT_TRUE(page->Drop(page->Place(4), page->IndicatorsList()));
    ChooseSize(1);
    page->CopyButton()->click();
    EXPECT_TRUE(page->PasteButton()->isEnabled());
    EXPECT_FALSE(page->CopyFrom()->isHidden());
    EXPECT_EQ(page->CopyFrom()->text().toStdString(), "Copy from: " + Channel(3).GetName());

    for (int channel : {7, 8}) {
        const int row = Row(channel);
        Select(row);
        EXPECT_TRUE(page->PasteButton()->isEnabled()) << "the copy stays pending";
        page->PasteButton()->click();
        // The whole array is compared, so indicators the test did not move must match as well.
        EXPECT_EQ(page->Data(row)->m_eWhichRectForOptionalIndicator, page->Data(source)->m_eWhichRectForOptionalIndicator);
        EXPECT_EQ(page->Data(row)->m_initialSize, 1);
        // A paste copies the layout only. If the channel pointer came along, this row would refer
        // to channel 3 from then on.
        EXPECT_EQ(page->Data(row)->m_pChannel, &Channel(channel)) << "the row keeps its own channel";
        EXPECT_EQ(page->SizeList()->currentIndex(), 1);
        EXPECT_EQ(page->Place(4)->Picture(), PictureOf(row, kVolumeLevel));
    }
    EXPECT_TRUE(Boxes().empty());

    // A change of the source's size cancels the copy.
    Select(source);
    ChooseSize(2);
    EXPECT_FALSE(page->IsCopyPending());
    EXPECT_FALSE(page->PasteButton()->isEnabled());
    EXPECT_TRUE(page->CopyFrom()->isHidden());
    // So does a drop on the source.
    page->CopyButton()->click();
    // The drop takes the indicator off place 4 and so really changes the source's layout. It is
    // asserted, since a refused drop would be no reason to cancel the copy.
    ASSERT_TRUE(page->Drop(page, page->Place(4)));
    EXPECT_FALSE(page->IsCopyPending());
}

TEST_F(IndicatorsPageTest, IncompatiblePastesAreRefusedOrAskedAbout)
{
    Site(3).m_interfaceType = INTERFACE_TRUNKED_DIGITAL;
    Site(4).m_interfaceType = INTERFACE_CONVENTIONAL_DIGITAL;
    Site(5).m_interfaceType = INTERFACE_DC;
    Site(5).m_privateLine = kStateNone;
    Site(6).m_interfaceType = INTERFACE_TONE;
    Site(6).m_privateLine = 0;
    // Gives the source something the DC row cannot hold, indicator 6 at place 3. Size 0 fits any
    // row and differs from the 2 of the target, which shows whether the rest was pasted.
    Channel(6).SetSiteIndicatorPosition(0, 6, 3);
    Channel(6).SetSiteChannelSize(0, 0);
    Open();

    // Trunked onto conventional digital: refused.
    Select(Row(3));
    page->CopyButton()->click();
    Select(Row(4));
    // Taken by value, because the row's data is the page's live copy and a reference would follow
    // the paste.
    const ChannelIndicatorsData before = *page->Data(Row(4));
    page->PasteButton()->click();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(page->Data(Row(4))->m_eWhichRectForOptionalIndicator, before.m_eWhichRectForOptionalIndicator);

    // Tone with a private line indicator at place 3 onto DC without private line: asked; No keeps
    // the row, Yes pastes what fits.
    Select(Row(6));
    page->CopyButton()->click();
    Select(Row(5));
    // The answers are used in order: the first paste gets No, the second Yes. The copy stays
    // pending after the No, so Copy need not be pressed again.
    services.shell.messageBoxAnswers = {IDNO, IDYES};
    page->PasteButton()->click();
    std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Would you like to paste anyway?"), std::string::npos);
    EXPECT_EQ(page->Data(Row(5))->m_initialSize, 2);
    page->PasteButton()->click();
    EXPECT_EQ(Boxes().size(), 1u);
    // After Yes the indicator that does not fit is left out, while the size still goes from 2 to
    // 0.
    EXPECT_EQ(page->Data(Row(5))->m_eWhichRectForOptionalIndicator[6], kNone);
    EXPECT_EQ(page->Data(Row(5))->m_initialSize, 0);
    EXPECT_EQ(page->SizeList()->currentIndex(), 0);
}

// Channel 3 is edited and channel 9 only has an option its family may not keep. OK must write
// both, but only the edit may redraw a control and mark the configuration modified.
TEST_F(IndicatorsPageTest, OkWritesTheChangedLayoutsForcesTheOptionAndRedrawsTheirControls)
{
    // The sheet runs in layout mode, where changes mark the configuration modified.
    LayoutReconfigMode_G = true;
    services.shell.getMainWindowPlacementAnswer = MainWindowPlacement{};
    CConsoleDoc document;
    View* control = Shown(3, 2, false);
    Site(3).m_interfaceType = INTERFACE_TONE;
    Channel(9).SetSiteIndicatorOption(0, 1);  // an analog site with the option set: forced off
    Open();
    Select(Row(3));
    ChooseSize(1);
    // Drops what opening and editing recorded, so that the counts below cover OK alone.
    services.log.Take();
    sheet->accept();
    EXPECT_EQ(Channel(3).GetSiteChannelSize(0), 1);
    EXPECT_EQ(Channel(9).GetSiteIndicatorOption(0), 0);
    EXPECT_TRUE(document.IsConfigurationModified());
    const std::vector<std::string> calls = services.log.Take();
    // The exact call is counted first, then all calls of that name. Both being 1 means channel 3
    // is redrawn once and channel 9 not at all.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "UpdatePageObjects(3, 100, 255, -1)"), 1);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call) { return call.starts_with("UpdatePageObjects("); }),
              1)
        << "only the changed channel redraws";
    // Its control, redrawn as the pages do on that update, is 48 mm high.
    control->Update(255);
    // The 48 mm are converted to device units for this control, so the check holds at any
    // resolution. The width of 10 is a filler, as only the height is compared.
    QSize expected(10, 48);
    sizeInfo.ToDeviceSize(control, expected);
    EXPECT_EQ(control->height(), expected.height());

    // OK without changes writes only the forced option.
    document.SetConfigurationModified(false);
    // The option is set again to give OK something to force; it must come out as 0 without a
    // modified mark or a redraw.
    Channel(9).SetSiteIndicatorOption(0, 1);
    Open();
    sheet->accept();
    EXPECT_FALSE(document.IsConfigurationModified());
    EXPECT_EQ(Channel(9).GetSiteIndicatorOption(0), 0);
    const std::vector<std::string> after = services.log.Take();
    EXPECT_EQ(std::count_if(after.begin(), after.end(),
                            [](const std::string& call) { return call.starts_with("UpdatePageObjects("); }),
              0);
}

// Random stored places: the page shows at most one indicator a place, survives random drags, and
// OK leaves only places 0 to 12 and 255 where it writes.
TEST_F(IndicatorsPageTest, RandomStoredPlacesAndDragsWriteOnlyPlaces)
{
    // A fixed seed repeats the same places and drags on each run, so a failure can be reproduced.
    std::mt19937 random(8585);
    for (int round = 0; round < 8; ++round) {
        // Values from 0 to 255 include numbers that are no place at all and several indicators at
        // the same place.
        for (int indicator = 0; indicator < ChannelIndicatorsData::kIndicatorCount; ++indicator)
            Channel(3).SetSiteIndicatorPosition(0, indicator, static_cast<int>(random() % 256));
        std::vector<int> stored;
        for (int indicator = 0; indicator < ChannelIndicatorsData::kIndicatorCount; ++indicator)
            stored.push_back(Channel(3).GetSiteIndicatorPosition(0, indicator));
        Open();
        const int row = Row(3);
        Select(row);
        for (int step = 0; step < 30; ++step) {
            const std::vector<int> shown(page->Data(row)->m_eWhichIndicatorForChannelCStatic.begin(),
                                         page->Data(row)->m_eWhichIndicatorForChannelCStatic.end());
            // Several places may be empty and hold kNone, but an indicator at two places at once
            // would be an error.
            for (int indicator : shown) {
                if (indicator != kNone)
                    EXPECT_EQ(std::count(shown.begin(), shown.end(), indicator), 1) << round;
            }
            const int target = static_cast<int>(random() % 14);  // 13: the page
            QWidget* to = target == 13 ? static_cast<QWidget*>(page) : page->Place(target);
            // About half the steps drag from the list. An empty list falls through to the other
            // branch, which also keeps the remainder below from dividing by zero.
            if (random() % 2 == 0 && page->IndicatorsList()->count() > 0) {
                page->IndicatorsList()->setCurrentRow(static_cast<int>(random() % page->IndicatorsList()->count()));
                page->Drop(to, page->IndicatorsList());
            } else {
                // The source may be empty, fixed or the target itself. The result is not looked
                // at, since a refusal is fine as long as the data stays consistent.
                page->Drop(to, page->Place(static_cast<int>(random() % 13)));
            }
        }
        sheet->accept();
        for (int indicator = 0; indicator < ChannelIndicatorsData::kIndicatorCount; ++indicator) {
            const int place = Channel(3).GetSiteIndicatorPosition(0, indicator);
            // Only values that OK changed are checked. A stored 200 that is still 200 passes, but
            // once rewritten it must be 0 to 12 or 255.
            if (place != stored[static_cast<std::size_t>(indicator)])
                EXPECT_TRUE(place == kNone || (place >= 0 && place <= 12)) << round << " " << indicator << " " << place;
        }
    }
}

TEST_F(IndicatorsPageTest, Screenshot)
{
    Site(4).m_interfaceType = INTERFACE_CONVENTIONAL_DIGITAL;
    Open();
    // Gives the sheet the size its layout asks for, so the picture does not depend on how the
    // window was shown.
    sheet->resize(sheet->sizeHint());
    Select(Row(4));
    ChooseListed(kVolumeLevel);
    ASSERT_TRUE(page->Drop(page->Place(5), page->IndicatorsList()));
    page->IndicatorsList()->setCurrentRow(1);
    page->CopyButton()->click();
    QCoreApplication::processEvents();
    // The picture is saved for a person to look at; the test itself checks only that the result is
    // not empty.
    EXPECT_FALSE(SaveScreenshot(*sheet, "channel_config_indicators").empty());
}

}  // namespace

}  // namespace channel_indicators_page_test
