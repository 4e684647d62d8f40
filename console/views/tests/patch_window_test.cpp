// The patch windows: their layout at each zoom, the members that views dropped on the list ask
// for and that the central processor's answers list, greyed or remove, the members dragged out
// or deleted, the activation and transmit buttons with the mouse and the Space key, the order of
// the list, the status texts with their timer, and the buttons' pictures.
#include "views_fixture.h"

#include "console/channel/channel_object_view.h"
#include "console/channel/emf_image_store.h"
#include "console/resources/channel_object_dbase.h"
#include "console/link/msg.h"
#include "console/messages/dispatcher.h"
#include "console/resources/list_records.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/shell/metafile_button.h"
#include "console/shell/page_drop_target.h"
#include "console/shell/page_object.h"
#include "console/testing/recording_services.h"
#include "console/views/console_object_views.h"
#include "console/views/ole_telecom_group_drop_target.h"
#include "console/views/patch_database.h"
#include "console/views/patch_dlg.h"
#include "console/views/summary_list_ctrl.h"
#include "console/views/summary_list_object_view.h"
#include "console/views/view_strings.h"
#include "testing/eventually.h"
#include "testing/log_capture.h"
#include "testing/manual_clock.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSizeGrip>
#include <QTest>
#include <QtEndian>

#include <random>

#include <unistd.h>

namespace patch_window_test {

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

// Delivers posted events, so that a queued effect of a click or a closed window has happened
// before the test looks.
void Pump()
{
    QCoreApplication::processEvents();
}

// Runs the real patch windows between two ends that a test controls: user actions go in as drops,
// keys and clicks and come out as frames on link, and the central processor's answers go in
// through Receive. A request by itself changes no list; the tests check the two halves separately.
class PatchWindowTest : public ViewsTest {
protected:
    PatchWindowTest()
    {
        LoadViewStrings();
        ConsoleServices::SetObjectViews(&views);
        // Far larger than any window here, so the work area does not limit the sizes and positions
        // that the tests expect.
        services.shell.getWorkAreaNearestAnswer = ScreenRect{0, 0, 4000, 3000};
        gen_cbutton::SetPressClock(&clock);
        // Drop events built by hand come from no running Qt drag and so have no source. The lookup
        // reads the member at each call, which lets a test switch it to null midway.
        COlePageDropTarget::SetSourceLookup([this](const QDropEvent&) { return source; });
        // The zoom belongs to the database and not to this fixture, so a value left by an earlier
        // test is replaced before the patches are created with it.
        cPatchDatabase_G.SetPatchZoom(100);
        cPatchDatabase_G.CreateAll();
    }
    ~PatchWindowTest() override
    {
        // The patches go first, while the services, views and clock they use are still there. The
        // hooks after that hold references to this fixture or to a test's locals, and a drag begun
        // by DragOf is still current until it is ended.
        cPatchDatabase_G.DestroyAll();
        CTelecomGroup::SetDragRunner({});
        COlePageDropTarget::SetSourceLookup({});
        PageObjectDragState::End();
        gen_cbutton::SetPressClock(nullptr);
    }

    // Patch 5's window shown, at its minimum size.
    CPatchDlg& Shown(int patch = 5)
    {
        views.OpenPatchWindow(patch);
        CPatchDlg& dialog = *cPatchDatabase_G.FindPatch(patch);
        // The minimum size makes the geometry known beforehand. The returned reference stays good
        // after the window is closed, because the patch lives in the database until DestroyAll.
        dialog.ResizeToMinimum();
        Pump();
        return dialog;
    }
    // The same, active, with the focus on that control.
    CPatchDlg& Focused(QWidget* (*control)(CPatchDlg&))
    {
        CPatchDlg& dialog = Shown();
        dialog.Window()->activateWindow();
        // A window becomes active some time after it is asked to, and focus counts only in an
        // active window, so events are pumped until it is. The checks are EXPECT because an ASSERT
        // cannot be used in a function that returns a value.
        EXPECT_TRUE(test_util::Eventually([&] {
            Pump();
            return QApplication::activeWindow() == dialog.Window();
        }));
        control(dialog)->setFocus();
        Pump();
        EXPECT_TRUE(control(dialog)->hasFocus());
        return dialog;
    }
    // These two give the controls the common type QWidget*, so that Focused can take either as a
    // plain function pointer.
    static QWidget* Transmit(CPatchDlg& dialog) { return dialog.TransmitButton(); }
    static QWidget* List(CPatchDlg& dialog) { return dialog.MemberList(); }

    // The first payload byte picks the kind of change and the second is the patch. With 3, the
    // next two say whether the member is in the patch or greyed, followed by its kind (0 channel,
    // 1 line, 2 call director) and index: {3, 5, 1, 0, 0, 17} lists channel 17 in patch 5. 0 sets
    // the activation, 1 a status text and 2 the transmit flags.
    static void Receive(std::vector<std::uint8_t> payload) { DispatchMessage(Msg(65, std::move(payload))); }

    // The view's drag as the main window runs it: the current drag, and the data it offers.
    static std::unique_ptr<QMimeData> DragOf(PageObject& view)
    {
        // Begin makes this the current drag and so ends the validity of data from an earlier call.
        // A test that needs several drags has to drop each one before it makes the next.
        const PageObjectDrag& drag =
            PageObjectDragState::Begin(view.GetObjectId(), PageWindowIds::IdOf(view.parentWidget()), nullptr);
        auto data = std::make_unique<QMimeData>();
        data->setData(QString::fromLatin1(kPageObjectsMimeType), PageObjectDragState::Token(drag));
        return data;
    }
    // A drag entering the window, moving to the point and dropped there, as the platform delivers
    // it; true when the drop was taken.
    static bool DropOn(QWidget* window, const QMimeData& data, QPoint at)
    {
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        // A target that refuses the enter gets no moves and no drop, so the sequence ends here as
        // a refusal.
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        if (!move.isAccepted()) {
            // After a refused move the pointer leaves without a drop; sending the leave lets the
            // window end its handling of this drag before the next attempt.
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(window, &leave);
            return false;
        }
        QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
        // Acceptance alone is not enough: a drop taken with another action than the move counts as
        // refused too.
        return drop.isAccepted() && drop.dropAction() == Qt::MoveAction;
    }
    // Both points are in the window's coordinates, since geometry() is relative to the parent, and
    // that is what the drop events carry.
    static QPoint InList(CPatchDlg& dialog) { return dialog.MemberList()->geometry().center(); }
    static QPoint OutsideList(CPatchDlg& dialog) { return dialog.StatusLabel()->geometry().center(); }

    static std::vector<QString> Texts(CPatchDlg& dialog)
    {
        std::vector<QString> texts;
        for (int row = 0; row < dialog.MemberList()->count(); ++row)
            texts.push_back(dialog.MemberList()->item(row)->text());
        return texts;
    }
    static QString Name(int kind, int index)
    {
        return QString::fromStdString(SysResDb_G.FindRecord(kind, index)->GetName());
    }
    // The icon of the row as the list would draw it, compared by its pixels.
    static QImage Icon(CPatchDlg& dialog, int row)
    {
        const int side = dialog.ImageSize();
        return dialog.MemberList()->item(row)->icon().pixmap(side, side).toImage();
    }
    static bool IsGreyed(CPatchDlg& dialog, int row)
    {
        return dialog.MemberList()->item(row)->data(Qt::UserRole + 1).toBool();
    }

    std::vector<std::string> CallsOf(const std::string& name)
    {
        // The opening bracket is part of the match, so a longer name with the same beginning is
        // not found. Take empties the whole log, including calls of other names, so a second
        // CallsOf right after this one finds nothing.
        std::vector<std::string> calls;
        for (const std::string& call : services.log.Take())
            if (call.rfind(name + "(", 0) == 0)
                calls.push_back(call);
        return calls;
    }

    RecordingServices services;
    ConsoleObjectViews views;
    test_util::ManualClock clock;
    QObject dragSource;
    // Not null stands for a drag that began in this process, null for one from outside.
    const QObject* source = &dragSource;
};

TEST_F(PatchWindowTest, ControlsKeepTheirPlacesAtEachZoomAndTheWindowItsMinimum)
{
    CPatchDlg& dialog = Shown();
    EXPECT_EQ(dialog.GetButtonSize(), QSize(48, 40)) << "the base cell, 4 pixels a millimetre";
    // The height is the buttons' top at 210, their height of 40 and a margin of 20. Three buttons
    // of 48 with two gaps of 10 and two margins of 20 would need 204 in width, so the lower limit
    // of 240 applies.
    EXPECT_EQ(dialog.GetMinimumSize(), QSize(240, 270));
    ASSERT_EQ(dialog.Window()->size(), QSize(240, 270));
    EXPECT_EQ(dialog.MemberList()->geometry(), Edges(20, 20, 220, 140));
    EXPECT_EQ(dialog.StatusLabel()->geometry(), Edges(20, 153, 220, 190));
    EXPECT_EQ(dialog.ActivationButton()->geometry(), Edges(36, 210, 84, 250));
    EXPECT_EQ(dialog.TransmitButton()->geometry(), Edges(94, 210, 142, 250));
    EXPECT_EQ(dialog.CloseButton()->geometry(), Edges(152, 210, 200, 250));
    EXPECT_EQ(dialog.CloseButton()->text(), "&Close");
    ASSERT_NE(dialog.Gripper(), nullptr);
    // QRect's bottomRight is the last pixel inside, hence 239 and 269 in a window of 240 by 270.
    EXPECT_EQ(dialog.Gripper()->geometry().bottomRight(), QPoint(239, 269)) << "in the bottom-right corner";
    EXPECT_EQ(dialog.Window()->objectName(), "148");

    // The zoom reaches every patch; the windows are laid out again at their new minimum.
    views.SetPatchZoom(200);
    // Setting the zoom changes the sizes that the patches compute; open windows follow with this
    // call. At 200 percent the buttons are 96 by 80, so the width is 3 * 96 + 20 + 40 = 348 and
    // the height 210 + 80 + 20 = 310. Patch 0, which has no window, gives the same figures.
    views.RelayoutPatchWindows();
    Pump();
    EXPECT_EQ(dialog.GetMinimumSize(), QSize(348, 310));
    EXPECT_EQ(dialog.Window()->size(), QSize(348, 310));
    EXPECT_EQ(dialog.CloseButton()->geometry(), Edges(212, 210, 308, 290));
    EXPECT_EQ(cPatchDatabase_G.FindPatch(0)->GetMinimumSize(), QSize(348, 310));
    EXPECT_EQ(views.GetPatchZoom(), 200);

    // However small the buttons, the window keeps room for three of them and the margins.
    views.SetPatchZoom(10);
    EXPECT_EQ(dialog.GetMinimumSize().width(), 240);
    // The height has no such lower limit: 210 + 4 + 20 = 234.
    EXPECT_EQ(TelecomGroupMinimumClient(QSize(5, 4)), QSize(240, 234));
}

TEST_F(PatchWindowTest, ADroppedChannelIsAskedForAndListedOnlyAsTheCentralProcessorAnswers)
{
    CPatchDlg& dialog = Shown();
    ChannelObjectView channel(&page, static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, 17)),
                              &sizeInfo);
    const auto data = DragOf(channel);
    EXPECT_FALSE(DropOn(dialog.Window(), *data, OutsideList(dialog))) << "only the list takes members";
    EXPECT_TRUE(link.Take().empty());
    EXPECT_TRUE(DropOn(dialog.Window(), *data, InList(dialog)));
    // The second byte counts those after it. Then come 2 for a change of members, patch 5, 1 to
    // add (0 removes), the kind 0 for a channel and the index 0x11, which is 17.
    EXPECT_EQ(link.Take(), (Frames{{0x36, 0x05, 0x02, 0x05, 0x01, 0x00, 0x11}}));
    EXPECT_EQ(CallsOf("WriteEvent"), std::vector<std::string>{"WriteEvent(\"" + Name(KIND_CHANNEL, 17).toStdString() +
                                                              " added\", \"Patch  5\")"});
    EXPECT_EQ(dialog.MemberList()->count(), 0) << "nothing listed before the answer";

    Receive({3, 5, 1, 0, 0, 17});
    ASSERT_EQ(Texts(dialog), std::vector<QString>{Name(KIND_CHANNEL, 17)});
    EXPECT_FALSE(IsGreyed(dialog, 0)) << "a member in colour";
    EXPECT_EQ(dialog.Channels(), std::vector<std::uint16_t>{17});
    // Kept for comparison with the greyed picture, as the flag alone would not show that the
    // drawing changed.
    const QImage coloured = Icon(dialog, 0);

    // The answer for a member already listed changes its row in place and adds no second one.
    Receive({3, 5, 0, 1, 0, 17});
    ASSERT_EQ(dialog.MemberList()->count(), 1);
    EXPECT_TRUE(IsGreyed(dialog, 0));
    EXPECT_NE(Icon(dialog, 0), coloured) << "the greyed picture";
    // The greyed state is stored in the number itself, as 0x0100 above the index: 0x0100 + 0x11 =
    // 0x0111. Code that reads Channels() has to mask it off to get the index.
    EXPECT_EQ(dialog.Channels(), std::vector<std::uint16_t>{0x0111});

    // Dropped again while listed: written down, not asked again.
    EXPECT_TRUE(DropOn(dialog.Window(), *DragOf(channel), InList(dialog)));
    EXPECT_TRUE(link.Take().empty());

    // With both flags 0 the member is neither in the patch nor greyed, and its row goes.
    Receive({3, 5, 0, 0, 0, 17});
    EXPECT_EQ(dialog.MemberList()->count(), 0);
    EXPECT_TRUE(dialog.Channels().empty());
}

TEST_F(PatchWindowTest, LinesTheCallDirectorAndSummaryListRowsJoinOtherViewsAndForeignDataDoNot)
{
    CPatchDlg& dialog = Shown();
    std::unique_ptr<PageObjectView> line = views.CreateRecordView(KIND_TELEPHONE, 2, page);
    std::unique_ptr<PageObjectView> director = views.CreateRecordView(KIND_CALL_DIRECTOR, 0, page);
    std::unique_ptr<PageObjectView> summary = views.CreateRecordView(KIND_SUMMARY_LIST, 0, page);
    ASSERT_TRUE(line && director && summary);
    auto& list = *dynamic_cast<SummaryListObjectView*>(summary.get());
    // A summary list stands for the channel of the dragged row and not for itself, so the row's
    // channel has to be set before the drag begins. The third frame therefore carries kind 0 and
    // index 9.
    list.OnListAction(SummaryListCustomListCtrl::kDragAction, 9);
    ASSERT_EQ(list.GetDragChannel(), 9);

    EXPECT_TRUE(DropOn(dialog.Window(), *DragOf(*dynamic_cast<PageObject*>(line.get())), InList(dialog)));
    EXPECT_TRUE(DropOn(dialog.Window(), *DragOf(*dynamic_cast<PageObject*>(director.get())), InList(dialog)));
    EXPECT_TRUE(DropOn(dialog.Window(), *DragOf(list), InList(dialog)));
    EXPECT_EQ(link.Take(), (Frames{{0x36, 0x05, 0x02, 0x05, 0x01, 0x01, 0x02},
                                   {0x36, 0x05, 0x02, 0x05, 0x01, 0x02, 0x00},
                                   {0x36, 0x05, 0x02, 0x05, 0x01, 0x00, 0x09}}));
    // The events come in the order of the drops, so [1] is the second one. The call director is
    // written with a fixed text.
    EXPECT_EQ(CallsOf("WriteEvent")[1], "WriteEvent(\"Call director added\", \"Patch  5\")");

    // A view of a kind that can be no member of a patch.
    std::unique_ptr<PageObjectView> generalIo = views.CreateRecordView(KIND_GENERAL_IO, 3, page);
    ASSERT_TRUE(generalIo);
    // The token is valid and current, so the kind of the view is the one reason left for the
    // refusal.
    const auto genuine = DragOf(*dynamic_cast<PageObject*>(generalIo.get()));
    EXPECT_FALSE(DropOn(dialog.Window(), *genuine, InList(dialog))) << "a general I/O view";

    ChannelObjectView channel(&page, static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, 17)),
                              &sizeInfo);
    // This drag has to begin after the ones above, because the forgeries below are built from its
    // serial and the last check needs it to be still current.
    const auto current = DragOf(channel);
    const std::uint64_t serial = PageObjectDragState::Current()->serial;
    // A token is 4 bytes of process id followed by 8 bytes of serial, both high byte first. This
    // one has the right serial and a different process id, so the id alone must refuse it.
    QByteArray otherProcess(PageObjectDragState::kTokenSize, '\0');
    qToBigEndian(static_cast<std::uint32_t>(::getpid()) + 1, otherProcess.data());
    qToBigEndian(serial, otherProcess.data() + 4);
    QMimeData fromOtherProcess;
    fromOtherProcess.setData(QString::fromLatin1(kPageObjectsMimeType), otherProcess);
    QMimeData forged;
    // The reverse case: this process's id with the serial one lower.
    forged.setData(QString::fromLatin1(kPageObjectsMimeType), PageObjectDragState::Token({serial - 1}));
    QMimeData ownTypeForged;
    // The genuine bytes under the type for member drags. They must be refused, since no member is
    // being dragged, even though the same bytes are good under the other type.
    ownTypeForged.setData(QString::fromLatin1(CTelecomGroup::kMemberMimeType), current->data(kPageObjectsMimeType));
    EXPECT_FALSE(DropOn(dialog.Window(), fromOtherProcess, InList(dialog))) << "another process's data";
    EXPECT_FALSE(DropOn(dialog.Window(), forged, InList(dialog))) << "an older drag's token";
    EXPECT_FALSE(DropOn(dialog.Window(), ownTypeForged, InList(dialog))) << "a member drag that is not running";
    source = nullptr;
    EXPECT_FALSE(DropOn(dialog.Window(), *current, InList(dialog))) << "the genuine token from outside the process";
    EXPECT_TRUE(link.Take().empty());
    source = &dragSource;
    // The same data is taken once the source is back, which also shows that none of the refused
    // attempts ended the current drag.
    EXPECT_TRUE(DropOn(dialog.Window(), *current, InList(dialog))) << "so the refusals were the data's";
}

TEST_F(PatchWindowTest, SeededFuzzOfDropDataIsRefusedAndSendsNothing)
{
    CPatchDlg& dialog = Shown();
    ChannelObjectView channel(&page, static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, 17)),
                              &sizeInfo);
    const QByteArray genuine = DragOf(channel)->data(kPageObjectsMimeType);
    // The fixed seed gives the same payloads in each run, so a failure can be repeated.
    std::mt19937 random(92);
    // Goes from empty to twice the 12 bytes of a real token, so that too short and too long data
    // are tried as well.
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<int> byte(0, 255);
    int refused = 0;
    for (int trial = 0; trial < 500; ++trial) {
        QByteArray payload(length(random), '\0');
        for (char& c : payload)
            c = static_cast<char>(byte(random));
        // Every other payload keeps this process's id, so the serial alone has to tell.
        if (trial % 2 == 0 && payload.size() >= 4)
            qToBigEndian(static_cast<std::uint32_t>(::getpid()), payload.data());
        // The genuine token would rightly be taken. A skipped trial is not counted, so the 500
        // expected below also says that none was skipped.
        if (payload == genuine)
            continue;
        QMimeData data;
        // Every third payload goes under the member type. As the process id is set in every second
        // one, six trials in a row cover both types with and without it.
        data.setData(QString::fromLatin1(trial % 3 == 0 ? CTelecomGroup::kMemberMimeType : kPageObjectsMimeType), payload);
        refused += DropOn(dialog.Window(), data, InList(dialog)) ? 0 : 1;
    }
    EXPECT_EQ(refused, 500);
    EXPECT_TRUE(link.Take().empty());
    EXPECT_TRUE(CallsOf("WriteEvent").empty());
    EXPECT_EQ(dialog.MemberList()->count(), 0);
}

TEST_F(PatchWindowTest, AMemberDraggedOutOrDeletedIsAskedToGoAndOneDroppedInsideStays)
{
    CPatchDlg& dialog = Focused(List);
    Receive({3, 5, 1, 0, 0, 17});
    ASSERT_EQ(dialog.MemberList()->count(), 1);
    QPoint dropAt;
    bool taken = false;
    // Takes the place of the platform's drag loop and owns the data it is given, as that would. It
    // runs inside OnBeginDrag, so the member counts as dragged here and no longer once that call
    // returns.
    CTelecomGroup::SetDragRunner([&](QWidget* window, QMimeData* data) {
        std::unique_ptr<QMimeData> owned(data);
        EXPECT_TRUE(dialog.IsDraggingMember());
        // A member drag offers no page object data, so it cannot be mistaken for a view dragged
        // from the page.
        EXPECT_FALSE(data->hasFormat(QString::fromLatin1(kPageObjectsMimeType)));
        taken = DropOn(window, *data, dropAt);
    });

    // The runner holds this variable by reference, so the point must be set before OnBeginDrag
    // starts the drag.
    dropAt = InList(dialog);
    dialog.OnBeginDrag(0);
    EXPECT_FALSE(taken);
    EXPECT_TRUE(link.Take().empty()) << "dropped inside the list";
    EXPECT_FALSE(dialog.IsDraggingMember());

    dropAt = OutsideList(dialog);
    dialog.OnBeginDrag(0);
    EXPECT_TRUE(taken);
    // The frame is the one for adding with its fifth byte 0 in place of 1.
    EXPECT_EQ(link.Take(), (Frames{{0x36, 0x05, 0x02, 0x05, 0x00, 0x00, 0x11}}));
    EXPECT_EQ(dialog.MemberList()->count(), 1) << "it goes when the central processor says so";

    // A member drag's token is good for that drag only.
    QMimeData stale;
    // The length is right, so the data is refused for its content and because no member drag is
    // running any more.
    stale.setData(QString::fromLatin1(CTelecomGroup::kMemberMimeType), QByteArray(12, '\1'));
    EXPECT_FALSE(DropOn(dialog.Window(), stale, OutsideList(dialog)));

    // Delete acts on the current row. The member is still listed, as no answer has come, so the
    // same request goes out a second time.
    dialog.MemberList()->setCurrentRow(0);
    QTest::keyClick(dialog.MemberList(), Qt::Key_Delete);
    Pump();
    EXPECT_EQ(link.Take(), (Frames{{0x36, 0x05, 0x02, 0x05, 0x00, 0x00, 0x11}}));
    // The drag above has already written such an event, so the last one is checked.
    EXPECT_EQ(CallsOf("WriteEvent").back(), "WriteEvent(\"" + Name(KIND_CHANNEL, 17).toStdString() +
                                                " removed\", \"Patch  5\")");
}

TEST_F(PatchWindowTest, TransmitHeldWithSpaceKeysOnceAndComesUpWithTheKeyOrTheWindowsDeactivation)
{
    CPatchDlg& dialog = Focused(Transmit);
    QWidget* transmit = dialog.TransmitButton();
    // The event is built by hand because the repeat flag is needed, and is sent straight to the
    // button, so that a release still reaches it after the window's deactivation.
    const auto key = [&](QEvent::Type type, bool repeat = false) {
        QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), repeat);
        QApplication::sendEvent(transmit, &event);
        Pump();
    };
    EXPECT_EQ(gen_cbutton::SharedLockTime(), CPatchDlg::kTransmitLockMs);
    EXPECT_EQ(dialog.ActivationButton()->LockTime(), CPatchDlg::kActivationLockMs);

    key(QEvent::KeyPress);
    // A held key keeps sending presses marked as repeats. They must not key the transmitter again,
    // so one frame is expected for both.
    key(QEvent::KeyPress, true);
    EXPECT_EQ(link.Take(), (Frames{{0x36, 0x03, 0x00, 0x05, 0x01}}));
    EXPECT_EQ(dialog.PressedType(), 1);
    // While the key holds the button, a mouse click must neither release it nor start the other
    // button, or the transmission would end with the key still down.
    QTest::mouseClick(transmit, Qt::LeftButton, {}, transmit->rect().center());
    QTest::mouseClick(dialog.ActivationButton(), Qt::LeftButton, {}, QPoint(5, 5));
    Pump();
    EXPECT_TRUE(link.Take().empty()) << "clicks while the key holds the button";
    key(QEvent::KeyRelease);
    EXPECT_EQ(link.Take(), (Frames{{0x36, 0x03, 0x00, 0x05, 0x00}}));
    EXPECT_EQ(dialog.PressedType(), 0);
    EXPECT_EQ(CallsOf("WriteEvent"), (std::vector<std::string>{R"(WriteEvent("TX button down", "Patch  5"))",
                                                                R"(WriteEvent("TX button up", "Patch  5"))"}));

    // The shared lock holds the next press back for 300 ms after the release.
    clock.Advance(299);
    key(QEvent::KeyPress);
    key(QEvent::KeyRelease);
    EXPECT_TRUE(link.Take().empty());
    clock.Advance(1);
    key(QEvent::KeyPress);
    EXPECT_EQ(link.Take(), (Frames{{0x36, 0x03, 0x00, 0x05, 0x01}}));
    // The key's release may go to another window after this, so the deactivation itself has to end
    // the transmission. PressedType is then clear, and the late release finds nothing to end.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(dialog.Window(), &deactivate);
    Pump();
    EXPECT_EQ(link.Take(), (Frames{{0x36, 0x03, 0x00, 0x05, 0x00}})) << "released with the window's deactivation";
    key(QEvent::KeyRelease);
    EXPECT_TRUE(link.Take().empty()) << "and not again with the key";

    // The activation button acts on its release only.
    services.log.Take();
    clock.Advance(1000);
    QWidget* activation = dialog.ActivationButton();
    QTest::mousePress(activation, Qt::LeftButton, {}, activation->rect().center());
    Pump();
    EXPECT_TRUE(link.Take().empty());
    QTest::mouseRelease(activation, Qt::LeftButton, {}, activation->rect().center());
    Pump();
    EXPECT_EQ(link.Take(), (Frames{{0x36, 0x02, 0x01, 0x05}}));
    EXPECT_EQ(CallsOf("WriteEvent"), std::vector<std::string>{R"(WriteEvent("Activation", "Patch  5"))"});
}

TEST_F(PatchWindowTest, MembersAreListedByKindThenNameWithoutCaseThenIndex)
{
    // Records 4 and 2 have the same name apart from case, so their index decides and 2 comes
    // first. "Able" would lead by name, but as a line it follows all the channels.
    SysResDb_G.FindRecord(KIND_CHANNEL, 4)->SetName("Alpha");
    SysResDb_G.FindRecord(KIND_CHANNEL, 2)->SetName("alpha");
    SysResDb_G.FindRecord(KIND_CHANNEL, 7)->SetName("bravo");
    SysResDb_G.FindRecord(KIND_TELEPHONE, 1)->SetName("Able");
    CPatchDlg& dialog = Shown();
    // The answers arrive roughly in the reverse of the expected order, so the list has to sort
    // each member in as it comes.
    Receive({3, 5, 1, 0, 2, 0});
    Receive({3, 5, 1, 0, 1, 1});
    Receive({3, 5, 1, 0, 0, 7});
    Receive({3, 5, 1, 0, 0, 4});
    Receive({3, 5, 1, 0, 0, 2});
    EXPECT_EQ(Texts(dialog), (std::vector<QString>{"alpha", "Alpha", "bravo", "Able", Name(KIND_CALL_DIRECTOR, 0)}));
    // A member is one number with the kind above bit 16 and the index below it. A negative result
    // puts the first one ahead; here the names are equal without case, and 2 is less than 4.
    EXPECT_LT(CTelecomGroup::CompareMembers(0 << 16 | 2, 0 << 16 | 4), 0);
    test_util::LogCapture log;
    EXPECT_EQ(CTelecomGroup::CompareMembers(1 << 16 | 1, 1 << 16 | 1), 0);
    EXPECT_EQ(log.texts().size(), 1u) << "the same member twice is logged";

    // A renamed record renames its member; the list is shown again from the arrays after Close.
    SysResDb_G.FindRecord(KIND_TELEPHONE, 1)->SetName("Abbey");
    // Adding a member that is already listed gives no second row; the text is taken afresh from
    // the record. The list read after reopening still has five entries.
    dialog.AddMemberByKind(13, 1);
    EXPECT_EQ(Texts(dialog)[3], "Abbey");
    dialog.OnCancel();
    Pump();
    views.OpenPatchWindow(5);
    EXPECT_EQ(Texts(dialog), (std::vector<QString>{"alpha", "Alpha", "bravo", "Abbey", Name(KIND_CALL_DIRECTOR, 0)}));
    for (const auto& [menuSize, side] : {std::pair{0, 16}, std::pair{1, 26}, std::pair{2, 36}}) {
        CMiscVariables::m_iMenuItemSize = menuSize;
        // The setting alone changes nothing in an open list; this call rebuilds the pictures at
        // the new size. Sizes 0, 1 and 2 give 16, 26 and 36 pixels.
        views.UpdateImageLists();
        EXPECT_EQ(dialog.ImageSize(), side);
        EXPECT_EQ(dialog.MemberList()->iconSize(), QSize(side, side));
        EXPECT_EQ(Icon(dialog, 0).size(), QSize(side, side));
    }
}

TEST_F(PatchWindowTest, AStatusTextShowsForThreeSecondsAndCloseStopsItsTimer)
{
    Receive({1, 5, 14, 0});
    CPatchDlg& dialog = Shown();
    // Away from where the window opened, so that finding it here again after Close shows that the
    // place was saved.
    dialog.Window()->move(300, 200);
    Pump();
    EXPECT_TRUE(dialog.GetStatus().isEmpty()) << "no text for a window that was not open";
    services.log.Take();

    Receive({1, 5, 14, 0});
    EXPECT_EQ(dialog.StatusLabel()->text(), "Clear and coded resources in patch");
    EXPECT_EQ(dialog.StatusTimer(), 6005u);
    const std::vector<std::string> timers = CallsOf("SetTimer");
    ASSERT_FALSE(timers.empty());
    EXPECT_EQ(timers.back(), "SetTimer(6005, 3000)");
    views.FindPatch(5)->ClearMessageText();  // what the main window does when 6005 fires
    EXPECT_EQ(dialog.StatusLabel()->text(), "");

    // Shows a second text and leaves it standing, so that Close has a running timer to stop.
    Receive({1, 5, 40, 0});
    EXPECT_EQ(dialog.StatusLabel()->text(), " Warning message.");
    const QRect before = dialog.Window()->geometry();
    dialog.CloseButton()->click();
    Pump();
    // The log was last read before ClearMessageText, so the single call also shows that clearing
    // the text leaves the timer alone; stopping it is up to the caller.
    EXPECT_EQ(CallsOf("KillTimer"), std::vector<std::string>{"KillTimer(6005)"});
    EXPECT_FALSE(dialog.HasWindow());
    EXPECT_EQ(dialog.SavedRect(), before);

    views.OpenPatchWindow(5);
    Pump();
    ASSERT_TRUE(dialog.HasWindow());
    // The text ended with the closed window and does not come back in the new one, while position
    // and size do.
    EXPECT_EQ(dialog.StatusLabel()->text(), "");
    EXPECT_EQ(dialog.Window()->geometry(), before);
}

TEST_F(PatchWindowTest, ButtonPicturesFollowTheStatesByPatch)
{
    // Patch, active state and slot. The slots do not run evenly with the patch number: the active
    // pictures of 1 and 4 are at 268 plus the number, those of 5 and 10 at 444 plus the number,
    // and patch 0 has 448. The rows therefore test both ends of each run.
    const std::tuple<int, int, int> activations[] = {{0, 0, 436}, {0, 1, 448}, {5, 0, 442}, {5, 1, 449},
                                                     {1, 1, 269}, {4, 1, 272}, {10, 0, 447}, {10, 1, 454}};
    for (const auto& [patch, active, slot] : activations)
        EXPECT_EQ(CPatchDlg::ActivationImageSlot(patch, active), slot) << patch << " " << active;
    EXPECT_EQ(CPatchDlg::TransmitImageSlot(0), 286);
    EXPECT_EQ(CPatchDlg::TransmitImageSlot(1), 289);
    EXPECT_EQ(CPatchDlg::TransmitImageSlot(2), 288);
    {
        test_util::LogCapture log;
        // A patch or state out of range does not fail: it is logged once and a fixed slot is
        // returned. For an unknown transmit state that is 286, the same as for state 0.
        EXPECT_EQ(CPatchDlg::ActivationImageSlot(11, 1), 268);
        EXPECT_EQ(CPatchDlg::ActivationImageSlot(3, 2), 437);
        EXPECT_EQ(CPatchDlg::TransmitImageSlot(3), 286);
        EXPECT_EQ(log.texts().size(), 3u);
    }

    CPatchDlg& dialog = Shown();
    EXPECT_EQ(dialog.ActivationButton()->Metafile(), StoredPicture(442));
    EXPECT_EQ(dialog.TransmitButton()->Metafile(), StoredPicture(286));
    Receive({0, 5, 1});
    EXPECT_EQ(dialog.ActivationButton()->Metafile(), StoredPicture(449));
    // The two flags are turned into one state: the first alone gives 289, the second alone 288.
    // Both together show 286, the same as neither.
    const std::tuple<int, int, int> transmits[] = {{1, 0, 289}, {0, 1, 288}, {1, 1, 286}, {0, 0, 286}};
    for (const auto& [first, second, slot] : transmits) {
        Receive({2, 5, static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second)});
        EXPECT_EQ(dialog.TransmitButton()->Metafile(), StoredPicture(slot)) << first << " " << second;
    }
    // A missing picture would be null on both sides and the comparisons above would still pass;
    // this shows that a real one was loaded.
    EXPECT_NE(StoredPicture(449), nullptr);
}

// A picture for a person to look at: patch 5 with a channel in colour, a greyed one, a line and
// the call director, a status text, the patch active and transmitting.
TEST_F(PatchWindowTest, Screenshot)
{
    CPatchDlg& dialog = Shown();
    // Larger than the minimum of 240 by 270, to leave more room for the four rows.
    dialog.Window()->resize(300, 300);
    Receive({3, 5, 1, 0, 0, 17});
    // The flags 0 and 1 make this the greyed member; the others have 1 and 0.
    Receive({3, 5, 0, 1, 0, 3});
    Receive({3, 5, 1, 0, 1, 2});
    Receive({3, 5, 1, 0, 2, 0});
    Receive({0, 5, 1});
    Receive({2, 5, 1, 0});
    Receive({1, 5, 14, 0});
    Pump();
    ASSERT_EQ(dialog.MemberList()->count(), 4);
    EXPECT_FALSE(SaveScreenshot(*dialog.Window(), "patch_window_5").empty());
}

}  // namespace

}  // namespace patch_window_test
