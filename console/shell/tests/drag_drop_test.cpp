// Dropping page objects: which drags a page takes, where the feedback rectangle is drawn and how
// it follows the grid, what a drop does in and out of layout reconfiguration mode, and how the
// main window starts a drag.
#include "shell_fixture.h"

#include "console/document/console_doc.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/shell/frame_services.h"
#include "console/shell/main_frame.h"
#include "console/shell/page_drop_target.h"
#include "console/shell/page_object.h"
#include "console/shell/resource_page.h"
#include "console/shell/shell_strings.h"
#include "console/shell/size_info.h"
#include "console/testing/recording_services.h"
#include "platform/message_target.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace drag_drop_test {

namespace {

// A page object whose kind and index in the database come from the test, and whose click does
// nothing but add to a count. That count is how the drop tests tell a drop that acted as a click
// (1) from one that moved the object (0).
class RecordObject : public PageObject {
public:
    RecordObject(SizeInfo* sizeInfo, int kind, int index) : PageObject(sizeInfo), m_kind(kind), m_index(index)
    {
        // The feedback test measures against this size: on a page at zoom 50 it expects half of
        // it, so 60 by 40 becomes about 30 by 20.
        resize(60, 40);
    }
    int GetDbKind() const override { return m_kind; }
    int GetDbIndex() const override { return m_index; }
    void OnObjectClicked() override { ++clicks; }
    int clicks = 0;

private:
    int m_kind;
    int m_index;
};

// The caller has to keep the returned data for as long as events use it: Qt's drag events only
// point to their data and don't own it.
std::unique_ptr<QMimeData> DataWith(const QString& format, const QByteArray& bytes)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(format, bytes);
    return data;
}

// Runs drags without a mouse or a running QDrag: a test makes a drag current with StartDrag, then
// sends a page the enter, move, drop and leave events itself. sendEvent returns only after the
// page has handled the event, so the feedback, the drop position and the posted messages can be
// read straight afterwards.
class DragDropTest : public ShellTest {
protected:
    DragDropTest()
    {
        LoadShellStrings();
        SysResDb_G.BuildDefaultRecords();
        // Messages posted to the main window land in this queue, where Posted reads them.
        services.shell.mainWindowAnswer = &mainWindow;
        // The hand-made events have no drag source of their own, so the lookup supplies one. It
        // reads the member at each call, which lets a test change the source between two events.
        COlePageDropTarget::SetSourceLookup([this](const QDropEvent&) { return source; });
        pageA.setGeometry(0, 0, 400, 300);
        // The two pages are windows of their own with 300 pixels between them, so an object on the
        // first is far from any cursor position on the second.
        pageB.setGeometry(700, 0, 400, 300);
        pageA.show();
        pageB.show();
    }
    // Undoes what outlives the fixture, because the lookup, the current drag, the records and the
    // mode flag are shared by the whole process. The lookup has captured this fixture and must not
    // be called once it is gone.
    ~DragDropTest() override
    {
        COlePageDropTarget::SetSourceLookup({});
        PageObjectDragState::End();
        SysResDb_G.RemoveAllRecords();
        LayoutReconfigMode_G = false;
    }

    RecordObject& Add(ResourcePage& page, int kind, int index, QPoint millimetres)
    {
        auto owned = std::make_unique<RecordObject>(&sizeInfo, kind, index);
        // Taken before the move below empties the pointer; tests use this reference after the page
        // has been given the object.
        RecordObject& object = *owned;
        page.AddPageObject(std::move(owned));
        object.SetPosition(millimetres);
        return object;
    }
    // The object's drag becomes the current one; its data carries the drag's token.
    std::unique_ptr<QMimeData> StartDrag(RecordObject& object)
    {
        // The object must already be on a page, since the id of its parent widget is recorded as
        // the page the drag comes from. Starting another drag makes that one current, which the
        // tests that loop over cases rely on.
        const PageObjectDrag& drag = PageObjectDragState::Begin(
            object.GetObjectId(), PageWindowIds::IdOf(object.parentWidget()), &document);
        return DataWith(kPageObjectsMimeType, PageObjectDragState::Token(drag));
    }

    static bool Enter(ResourcePage& page, const QMimeData& data, QPoint at)
    {
        QDragEnterEvent event(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&page, &event);
        // Accepting is not enough: the page must also leave the action at move, so an event
        // accepted as a copy would count as refused.
        return event.isAccepted() && event.dropAction() == Qt::MoveAction;
    }
    static bool Move(ResourcePage& page, const QMimeData& data, QPoint at)
    {
        QDragMoveEvent event(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&page, &event);
        return event.isAccepted() && event.dropAction() == Qt::MoveAction;
    }
    static bool Drop(ResourcePage& page, const QMimeData& data, QPoint at)
    {
        QDropEvent event(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&page, &event);
        return event.isAccepted() && event.dropAction() == Qt::MoveAction;
    }
    static void Leave(ResourcePage& page)
    {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(&page, &event);
    }
    static bool Drawn(const ResourcePage& page)
    {
        // Either sign counts. A test that expects false therefore demands that both the flag and
        // the overlay are off, while one that expects true is content with one of them.
        return page.DropTarget()->IsFeedbackDrawn() || page.DropTarget()->Overlay()->isVisible();
    }
    // Empties the queue as it reads, so a second call returns only what was posted since the
    // first.
    std::vector<std::uint32_t> Posted()
    {
        std::vector<std::uint32_t> ids;
        while (const auto message = mainWindow.Take())
            ids.push_back(message->id);
        return ids;
    }

    RecordingServices services;
    platform::QueueMessageTarget mainWindow;
    QObject dragSource;
    // A null pointer here stands for a drag that started outside the process.
    const QObject* source = &dragSource;
    CConsoleDoc document;
    // Declared before the pages that are given its address, so it is destroyed after them. 344 mm
    // across 1366 pixels is about 3.97 pixels per millimetre at zoom 100, so an object put at 10
    // mm lies near pixel 40.
    SizeInfo sizeInfo{QSize(344, 194), QSize(1366, 768)};
    ResourcePage pageA{nullptr, &sizeInfo, "A"};
    ResourcePage pageB{nullptr, &sizeInfo, "B"};
};

// Each refused case is wrong in one respect only, so each check has to work by itself. The genuine
// drag is tried last, to show that the setup would have let a good one through.
TEST_F(DragDropTest, ForgedOrForeignDragsAreRefusedAndDrawNothing)
{
    RecordObject& channel = Add(pageA, KIND_CHANNEL, 4, QPoint(10, 10));
    const std::unique_ptr<QMimeData> genuine = StartDrag(channel);
    const std::uint64_t serial = PageObjectDragState::Current()->serial;

    // Built by hand to match the token's layout: the process id in the first four bytes, then the
    // serial, both big-endian. The serial is the current one, so only the process id can give this
    // token away.
    QByteArray otherProcess(PageObjectDragState::kTokenSize, '\0');
    qToBigEndian(static_cast<std::uint32_t>(::getpid()) + 1, otherProcess.data());
    qToBigEndian(serial, otherProcess.data() + 4);
    struct Case {
        const char* what;
        std::unique_ptr<QMimeData> data;
        bool hasSource;
    };
    Case cases[] = {
        {"an older drag's token", DataWith(kPageObjectsMimeType, PageObjectDragState::Token({serial - 1})), true},
        {"another process's token", DataWith(kPageObjectsMimeType, otherProcess), true},
        {"a genuine token from outside the process", DataWith(kPageObjectsMimeType, genuine->data(kPageObjectsMimeType)), false},
        {"other data", DataWith("text/plain", "A"), true},
    };
    for (Case& c : cases) {
        source = c.hasSource ? &dragSource : nullptr;
        EXPECT_FALSE(Enter(pageB, *c.data, QPoint(50, 50))) << c.what;
        // The drop is sent although the enter was refused; it must not be taken either, and the
        // channel must stay on its page.
        EXPECT_FALSE(Drop(pageB, *c.data, QPoint(50, 50))) << c.what;
        EXPECT_FALSE(Drawn(pageB)) << c.what;
        EXPECT_EQ(channel.parentWidget(), &pageA) << c.what;
    }
    // These refusals are silent, unlike the one for data that can't be read as a token.
    EXPECT_TRUE(Posted().empty());

    // The genuine drag with its source is taken, so the refusals above were the token's or the source's.
    source = &dragSource;
    EXPECT_TRUE(Enter(pageB, *genuine, QPoint(50, 50)));
    EXPECT_TRUE(Drawn(pageB));
    Leave(pageB);
    EXPECT_FALSE(Drawn(pageB));
}

TEST_F(DragDropTest, UnreadableDataReportsOutOfResources)
{
    RecordObject& channel = Add(pageA, KIND_CHANNEL, 4, QPoint(10, 10));
    // The returned data is thrown away but the drag stays current, so the refusal below can't come
    // from there being no drag.
    StartDrag(channel);
    // Five bytes are too few for a token, which needs four for the process id and eight for the
    // serial.
    const std::unique_ptr<QMimeData> data = DataWith(kPageObjectsMimeType, "short");
    EXPECT_FALSE(Enter(pageB, *data, QPoint(50, 50)));
    EXPECT_FALSE(Drawn(pageB));
    EXPECT_EQ(Posted(), std::vector<std::uint32_t>{WM_USER_OUT_OF_RESOURCES});
}

// Layout mode is off here, and the test asks only whether a page takes the object, not where the
// object ends up.
TEST_F(DragDropTest, TheDocumentsRulesDecideWhichPagesTakeTheObject)
{
    ResourcePage bar{nullptr, &sizeInfo, "Bar"};
    bar.setGeometry(0, 400, 400, 60);
    bar.show();
    // Makes this page the one the console knows as docked. The rules differ for it: it refuses a
    // channel that an ordinary page takes.
    services.shell.dockedPageAnswer = &bar;
    RecordObject& channel = Add(pageA, KIND_CHANNEL, 4, QPoint(10, 10));
    RecordObject& allMute = Add(pageA, KIND_ALL_MUTE, 0, QPoint(40, 10));
    // The same kind and index as the button on the first page, which makes the second page refuse
    // that button as a duplicate.
    Add(pageB, KIND_ALL_MUTE, 0, QPoint(40, 40));

    struct Case {
        const char* what;
        RecordObject* object;
        ResourcePage* target;
        bool taken;
    };
    for (const Case& c : {Case{"a channel onto the bar", &channel, &bar, false},
                          Case{"a function button onto the bar", &allMute, &bar, true},
                          Case{"a function button onto a page that has it", &allMute, &pageB, false},
                          Case{"a channel onto a page without it", &channel, &pageB, true}}) {
        const std::unique_ptr<QMimeData> data = StartDrag(*c.object);
        EXPECT_EQ(Enter(*c.target, *data, QPoint(20, 20)), c.taken) << c.what;
        EXPECT_EQ(Drawn(*c.target), c.taken) << c.what;
        EXPECT_EQ(Drop(*c.target, *data, QPoint(20, 20)), c.taken) << c.what;
        // Sent after refused drags and finished drops as well, so that the next case begins
        // without feedback.
        Leave(*c.target);
    }

    // The bar took this button in the loop; with one of its own it must now refuse the same drag.
    Add(bar, KIND_ALL_MUTE, 0, QPoint(2, 2));
    const std::unique_ptr<QMimeData> data = StartDrag(allMute);
    EXPECT_FALSE(Enter(bar, *data, QPoint(20, 20))) << "the bar already shows the button";
    EXPECT_FALSE(Drawn(bar));
}

// Two starting places: with the cursor over the object's own rectangle the feedback begins there,
// otherwise it is brought to the cursor.
TEST_F(DragDropTest, FeedbackStartsOnTheObjectOrJustUpAndLeftOfTheCursor)
{
    RecordObject& channel = Add(pageA, KIND_CHANNEL, 4, QPoint(10, 10));
    const std::unique_ptr<QMimeData> data = StartDrag(channel);
    const QPoint inside = channel.geometry().center();
    ASSERT_TRUE(Enter(pageA, *data, inside));
    // Expected one pixel to the right of and below the object's own rectangle, not exactly on it.
    EXPECT_EQ(pageA.DropTarget()->FeedbackRect(), channel.geometry().translated(1, 1));
    Leave(pageA);

    // Another page far away, at a smaller zoom: the object's rectangle is nowhere near the cursor.
    pageB.SetZoom(50);
    const QPoint cursor(120, 80);
    ASSERT_TRUE(Enter(pageB, *data, cursor));
    const QRect feedback = pageB.DropTarget()->FeedbackRect();
    // With the cursor at (120, 80) the corner is expected at (111, 71), so the cursor lies just
    // inside the rectangle.
    EXPECT_EQ(feedback.topLeft(), cursor - QPoint(9, 9));
    // The size follows the zoom of the page under the cursor, not of the page the object comes
    // from. One pixel either way is allowed for rounding.
    EXPECT_NEAR(feedback.width(), channel.width() / 2, 1);
    EXPECT_NEAR(feedback.height(), channel.height() / 2, 1);
    EXPECT_TRUE(pageB.DropTarget()->Overlay()->isVisible());
}

// Moves the cursor right one pixel at a time and checks after each step that the rectangle's
// corner is on the grid and agrees with the position a drop would use.
TEST_F(DragDropTest, FeedbackJumpsFromGridLineToGridLine)
{
    sizeInfo.SetGridStep(2);
    RecordObject& channel = Add(pageA, KIND_CHANNEL, 4, QPoint(10, 10));
    const std::unique_ptr<QMimeData> data = StartDrag(channel);
    const QPoint start(100, 100);
    ASSERT_TRUE(Enter(pageB, *data, start));

    std::vector<int> lefts;
    for (int dx = 1; dx <= 40; ++dx) {
        ASSERT_TRUE(Move(pageB, *data, start + QPoint(dx, 0)));
        const QRect feedback = pageB.DropTarget()->FeedbackRect();
        QPoint onLine = feedback.topLeft();
        // The conversions change the point in place. The corner goes from pixels to millimetres,
        // must be a multiple of the 2 mm step, and must come back to the very same pixel; a corner
        // between two lines would fail one of these checks.
        sizeInfo.ToLogical(onLine, 100);
        EXPECT_EQ(onLine.x() % 2, 0) << dx;
        EXPECT_EQ(pageB.DropTarget()->DropPosition(), onLine) << dx;
        sizeInfo.ToDevice(onLine, 100);
        EXPECT_EQ(onLine, feedback.topLeft()) << dx << ": the corner lies on a grid line";
        lefts.push_back(feedback.left());
    }
    // The cursor only moves right, so the rectangle may stand still but never jump back.
    EXPECT_TRUE(std::is_sorted(lefts.begin(), lefts.end()));
    const std::set<int> distinct(lefts.begin(), lefts.end());
    // 40 pixels are about 10 mm here: five jumps of 2 mm, give or take the edges.
    EXPECT_GE(distinct.size(), 5u);
    EXPECT_LE(distinct.size(), 6u);
}

TEST_F(DragDropTest, InLayoutModeADropMovesTheObjectToTheOtherPage)
{
    LayoutReconfigMode_G = true;
    RecordObject& channel = Add(pageA, KIND_CHANNEL, 4, QPoint(10, 10));
    const std::unique_ptr<QMimeData> data = StartDrag(channel);
    ASSERT_TRUE(Enter(pageB, *data, QPoint(150, 120)));
    ASSERT_TRUE(Move(pageB, *data, QPoint(170, 130)));
    // Read before the drop, which ends the feedback. The object must land where the feedback last
    // stood.
    const QPoint landing = pageB.DropTarget()->DropPosition();
    // Throws away the calls logged so far, so the message found below comes from the drop.
    services.log.Take();

    EXPECT_TRUE(Drop(pageB, *data, QPoint(170, 130)));
    EXPECT_FALSE(Drawn(pageB));
    // Compares pointers: the very same object has changed pages, not a copy of it.
    EXPECT_EQ(pageB.PageObjects(), std::vector<PageObjectView*>{&channel});
    EXPECT_TRUE(pageA.PageObjects().empty());
    EXPECT_EQ(channel.parentWidget(), &pageB);
    EXPECT_EQ(channel.GetPosition(), landing);
    EXPECT_EQ(channel.clicks, 0);
    const std::vector<std::string> calls = services.log.Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        "ShowStatusMessage(\"The object has been moved successfully\", false)"),
              calls.end());
    EXPECT_TRUE(document.IsConfigurationModified());
}

// The cursor moves only 3 pixels right and 2 down between press and drop. The page still takes the
// drop, but the object gets one click, keeps its position, and the configuration stays unmodified.
TEST_F(DragDropTest, OutsideLayoutModeAShortDragOnItsOwnPageIsAClick)
{
    RecordObject& channel = Add(pageA, KIND_CHANNEL, 4, QPoint(10, 10));
    const QPoint before = channel.GetPosition();
    const std::unique_ptr<QMimeData> data = StartDrag(channel);
    const QPoint press = channel.geometry().center();
    ASSERT_TRUE(Enter(pageA, *data, press));
    ASSERT_TRUE(Move(pageA, *data, press + QPoint(3, 2)));
    EXPECT_TRUE(Drop(pageA, *data, press + QPoint(3, 2)));
    EXPECT_EQ(channel.clicks, 1);
    EXPECT_EQ(channel.parentWidget(), &pageA);
    EXPECT_EQ(channel.GetPosition(), before);
    EXPECT_FALSE(document.IsConfigurationModified());
}

// The main window starting a drag: the record is always freed (the sanitizer would report it),
// the hint shows only in layout reconfiguration mode, and without a page no drag runs.
class FrameDragTest : public ShellTest {
protected:
    FrameDragTest()
    {
        LoadShellStrings();
        // The members are built before this body runs, so the shell already exists here. The
        // destructor's body likewise runs before they are destroyed, and takes the pointer back in
        // time.
        ConsoleServices::SetShell(&shell);
    }
    ~FrameDragTest() override
    {
        ConsoleServices::SetShell(nullptr);
        LayoutReconfigMode_G = false;
    }
    void PostDrag(platform::WPARAM start, std::uint32_t pageId)
    {
        // The record's address travels as a number in the message, and the receiver frees it. The
        // test must not touch or delete it after posting.
        auto* record = new PageObjectDragRecord{7, pageId, 0};
        ASSERT_TRUE(frame.Target().Post(WM_USER_DRAG_PAGE_OBJECT, start, reinterpret_cast<platform::LPARAM>(record)));
        // Several rounds, because handling one event may post another that has to be handled too.
        for (int round = 0; round < 20; ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    CConsoleDoc document;
    CMainFrame frame{document, false};
    // Needs the frame, which in turn needs the document, so these three members must stay in this
    // order.
    FrameShellService shell{frame};
};

TEST_F(FrameDragTest, HintInLayoutModeAndNoDragWithoutAPage)
{
    const QString hint = "Drop the object to the desired destination.";
    struct Case {
        bool layoutMode;
        platform::WPARAM start;
        bool hinted;
    };
    // The page id is 0 in each case, so no page is found and no drag may begin. The hint needs
    // both the mode and a start value of 1; either one alone leaves the text empty.
    for (const Case& c : {Case{true, 0, false}, Case{false, 1, false}, Case{true, 1, true}}) {
        // Clears the text left by the case before, so a hint seen below was set in this round.
        frame.SetMessageText(QString());
        LayoutReconfigMode_G = c.layoutMode;
        PostDrag(c.start, 0);
        EXPECT_EQ(frame.MessageText() == hint, c.hinted) << c.layoutMode << ", " << c.start;
        EXPECT_FALSE(PageObjectDragState::Current().has_value());
    }
}

}  // namespace

}  // namespace drag_drop_test
