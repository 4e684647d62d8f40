// The views as the program has them: made by the configuration reader through the services the
// program installs, refreshed by the central processor's messages through the main frame.
#include "program_views_fixture.h"

#include "console/channel/channel_config_sheet.h"
#include "console/channel/channel_control_provider.h"
#include "console/channel/channel_indicators_page.h"
#include "console/channel/channel_menu_item_page.h"
#include "console/channel/channel_summary_list_page.h"
#include "console/channel/channel_features_dlg.h"
#include "console/channel/custom_keypad_dialog.h"
#include "console/channel/custom_keypad_layouts.h"
#include "console/channel/channel_object_view.h"
#include "console/channel/emf_image_store.h"
#include "console/channel/picture_static.h"
#include "console/code/resources_model.h"
#include "console/document/console_doc.h"
#include "console/link/msg.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/shell/frame_services.h"
#include "console/shell/main_frame.h"
#include "console/shell/resources_views.h"
#include "console/testing/recording_services.h"
#include "console/views/console_object_views.h"
#include "console/views/fire_amp_object_view.h"
#include "console/views/function_button_views.h"
#include "console/views/zoom_preview_sample.h"
#include "console/shell/metafile_button.h"
#include "console/shell/shell_strings.h"
#include "console/shell/user_pref_zoom_dlg.h"
#include "console/shell/user_prefs_sheet.h"
#include "testing/widgets/screenshot.h"
#include "support/stdiofileex.h"
#include "support/widgets/buttonst.h"
#include "support/widgets/gen_cbutton.h"
#include "support/widgets/controlid.h"
#include "support/widgets/windowmessage.h"
#include "testing/eventually.h"
#include "testing/manual_clock.h"
#include "testing/scratch_folder.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTest>

namespace views_in_program_test {

namespace {

// Gives the tests a document whose only page is number 59466. Being the first page read, it is
// also page 0 of the resources dialog's model, so what the paste helper places there turns up in
// FindPage(59466). The pages and their views stay the document's, so a pointer from these helpers
// is good only until the pages are removed.
class ViewsInProgramTest : public ProgramViewsTest<> {
protected:
    ViewsInProgramTest()
    {
        FireAmpEnabled_G = true;
    }

    // A configuration of one empty page "North" read; null when it did not come.
    ResourcePageService* EmptyNorth()
    {
        // The number after PANEID is the key that FindPage looks for below, and the page's name
        // and zoom follow it. The section closes with its own end line.
        auto file = LinesFile({"[BEGIN_PAGE_1 - 1]", "PANEID 59466", "North", "ZOOM 100", "[END PAGE]"});
        document.ReadConfiguration(*file);
        return document.FindPage(59466);
    }

    // The resources dialog's OK after the records were pasted onto the first page.
    void PlaceWithTheResourcesDialog(const std::vector<ResourceKey>& records)
    {
        // The order counts: Load fills the model from the document, SelectPage says where Paste
        // goes, and the page in the document gets its views only when the changes are applied at
        // the end.
        ResourcesModel model;
        model.Load(document, shell.DockedPage(), 0);
        model.SelectPage(0);
        model.Copy(records);
        model.Paste();
        ApplyResourcesChanges(model);
    }

    // The configuration file as text (it is UTF-16).
    static std::string SavedText(const std::string& path)
    {
        // The first two bytes, where UTF-16 text has its byte order mark, are skipped and the rest
        // is counted in two-byte units: 10 bytes give 10 / 2 - 1 = 4 units. A file of fewer than
        // two bytes must return early, because the unsigned subtraction would wrap below zero.
        const std::string bytes = test_util::read_file(path);
        if (bytes.size() < 2)
            return {};
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2), static_cast<qsizetype>(bytes.size() / 2 - 1))
            .toStdString();
    }

    // A configuration with channel 3's control on page "North" read; null when it did not come.
    ChannelObjectView* ConfiguredChannel3()
    {
        // The line under the channel's section holds the channel's index and then x and y in
        // millimetres, so channel 3 stands at 10, 10. Tests set the channel record's fields before
        // they call this, so that the control is made from them.
        auto file = LinesFile({"[BEGIN_PAGE_1 - 1]", "PANEID 59466", "North", "ZOOM 100", "[DB_CHANNEL_0 - 150]", "3 10 10",
                               "[END PAGE]"});
        document.ReadConfiguration(*file);
        ResourcePageService* north = document.FindPage(59466);
        // The count is checked before the first object is taken, so an empty page gives null
        // instead of a read past the end. An object of another type gives null as well, through
        // the cast.
        if (!north || north->PageObjects().size() != 1)
            return nullptr;
        return dynamic_cast<ChannelObjectView*>(north->PageObjects()[0]);
    }
};

// Writes two amplifiers into the configuration but leaves only one of their records defined, so
// the reader has to drop the other. The view that remains is then driven by a dispatched message
// alone, with no click or direct call on it.
TEST_F(ViewsInProgramTest, AConfiguredAmplifierIsShownAndItsStatusMessageLightsItsIndicators)
{
    auto file = LinesFile({"[BEGIN_PAGE_1 - 1]", "PANEID 59466", "North", "ZOOM 100", "[DB_FIRE_AMP_0 - 1100]",
                           "5 10 10", "[DB_FIRE_AMP_0 - 1100]", "9 60 10", "[END PAGE]"});
    // This has to come before the read, since the reader decides then whether a record gets a
    // view.
    SysResDb_G.FindRecord(KIND_FIRE_AMP, 9)->SetDefined(false);
    document.ReadConfiguration(*file);
    ResourcePageService* north = document.FindPage(59466);
    ASSERT_NE(north, nullptr);
    ASSERT_EQ(north->PageObjects().size(), 1u) << "amplifier 9 is not defined";
    auto* view = dynamic_cast<FireAmpObjectView*>(north->PageObjects()[0]);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDbIndex(), 5);
    EXPECT_EQ(view->windowTitle(), QString::fromStdString(SysResDb_G.FindRecord(KIND_FIRE_AMP, 5)->GetName()) +
                                       ", , , , , ,RWnd;");
    // Nothing has reported the amplifier's state yet, so the three indicators stay hidden until
    // the message below.
    for (int which = 0; which < 3; ++which)
        EXPECT_TRUE(view->Indicator(which)->isHidden());

    // Sub-type 1: amplifier 5, second 1, third 1, first 1, selected, available.
    Msg(85, std::vector<std::uint8_t>{1, 5, 1, 1, 1, 1, 1}).Dispatch();
    const EmfImageStore* store = GetEmfImageStore();
    // These are places in the store, listed by indicator: indicator 0 shows picture 1, indicator 1
    // picture 0 and indicator 2 picture 289. Picture 0 is a real entry, so whether an indicator is
    // lit is told by its being hidden or not and never by a zero index.
    const int expected[] = {1, 0, 289};
    for (int which = 0; which < 3; ++which) {
        EXPECT_FALSE(view->Indicator(which)->isHidden()) << which;
        EXPECT_EQ(view->Indicator(which)->Picture(), store->m_hEmf[static_cast<std::size_t>(expected[which])]) << which;
    }
    EXPECT_TRUE(view->IsSelected());
}

// Checks the two ways to make a view. CreateRecordView binds the view to a defined record and
// counts it there, while CreateView makes one from its tag code and leaves a channel control
// unbound. The caller owns what comes back, and destroying it gives the count back.
TEST_F(ViewsInProgramTest, TheResourcesDialogsViewsComeBoundAndCounted)
{
    // The page is declared before the views made for it, so it is destroyed after them.
    ResourcePage north(nullptr, pSizeInfo_G, "North");
    std::unique_ptr<PageObjectView> view = views.CreateRecordView(KIND_FIRE_AMP, 5, north);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDbKind(), KIND_FIRE_AMP);
    EXPECT_EQ(view->GetDbIndex(), 5);
    EXPECT_EQ(SysResDb_G.FindRecord(KIND_FIRE_AMP, 5)->GetViewCount(), 1);
    view.reset();
    EXPECT_EQ(SysResDb_G.FindRecord(KIND_FIRE_AMP, 5)->GetViewCount(), 0);

    SysResDb_G.FindRecord(KIND_FIRE_AMP, 6)->SetDefined(false);
    // The record exists but is marked undefined, and that alone is enough to get null instead of a
    // view.
    EXPECT_EQ(views.CreateRecordView(KIND_FIRE_AMP, 6, north), nullptr) << "not defined";
    EXPECT_EQ(views.CreateRecordView(KIND_CHANNEL, 1, north), nullptr) << "the channel control makes those";
    // 150 is the number that also stands in the channel's section heading in the configuration
    // file. The control has no record yet, which shows as kind 255 below.
    std::unique_ptr<PageObjectView> channel = views.CreateView(150, north, false);
    ASSERT_NE(dynamic_cast<ChannelObjectView*>(channel.get()), nullptr) << "the channel control, unbound";
    EXPECT_EQ(channel->GetDbKind(), 255);
    EXPECT_NE(views.CreateView(FireAmpObjectView::kTagCode, north, false), nullptr);
}

// Follows one page through the reader, the resources dialog and the writer. Channel 3 comes from
// the file and channel 5 from the dialog, and both have to be in the saved text in the form the
// reader takes.
TEST_F(ViewsInProgramTest, AConfiguredChannelGetsItsControlAndTheResourcesDialogPlacesAnother)
{
    auto& three = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(ChannelObjectView::kKindCode, 3));
    three.CurrentInterface().m_layoutVariant = 0;  // the smallest control: 40 x 40 mm
    ChannelObjectView* control = ConfiguredChannel3();
    ASSERT_NE(control, nullptr);
    ResourcePageService* north = document.FindPage(59466);
    EXPECT_EQ(control->GetDbIndex(), 3);
    // The file's 10 mm become 10 x 4 = 40 pixels, and the 40 mm control becomes 40 x 4 = 160
    // pixels on a side.
    EXPECT_EQ(control->geometry(), QRect(40, 40, 160, 160)) << "4 pixels a millimetre";
    EXPECT_EQ(three.GetViewCount(), 1);
    EXPECT_NE(control->TransmitButton(), nullptr);
    EXPECT_NE(control->MuteButton(), nullptr);

    // The resources dialog's OK puts channel 5 on the page, and a save writes its lines.
    ResourcesModel model;
    model.Load(document, shell.DockedPage(), 0);
    model.SelectPage(0);
    model.Copy({{ChannelObjectView::kKindCode, 5}});
    model.Paste();
    ApplyResourcesChanges(model);
    ASSERT_EQ(north->PageObjects().size(), 2u);
    // The pasted view goes behind the one that was read, so channel 5 is at place 1 and channel 3
    // keeps place 0.
    auto* placed = dynamic_cast<ChannelObjectView*>(north->PageObjects()[1]);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetDbIndex(), 5);
    EXPECT_EQ(SysResDb_G.FindRecord(ChannelObjectView::kKindCode, 5)->GetViewCount(), 1);
    EXPECT_GT(placed->height(), 0) << "laid out";

    const std::string path = root / "saved.cfg";
    ASSERT_TRUE(document.WriteConfiguration(path));
    // The configuration file is UTF-16 text.
    const std::string bytes = test_util::read_file(path);
    ASSERT_GE(bytes.size(), 2u);
    const std::string saved =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2), static_cast<qsizetype>(bytes.size() / 2 - 1))
            .toStdString();
    int x = 0;
    int y = 0;
    // GetPosition answers in the file's own units, so its numbers can be put straight into the
    // expected line. The position is asked for because the dialog, not the test, chose where the
    // control went.
    placed->GetPosition(x, y);
    // Channel 3 is written with the 10 10 it was read with, not with its 40 pixels, so a read and
    // a save leave its line unchanged.
    EXPECT_NE(saved.find("[DB_CHANNEL_0 - 150]\r\n3 10 10\r\n"), std::string::npos) << saved;
    const std::string lines = "[DB_CHANNEL_0 - 150]\r\n5 " + std::to_string(x) + " " + std::to_string(y) + "\r\n";
    EXPECT_NE(saved.find(lines), std::string::npos) << saved;
}

// Dispatches one state message and looks at two parts of the control that it changes. The record
// is made controllable first, and that is asserted on its own so that a failure there is not
// mistaken for a failure of the display.
TEST_F(ViewsInProgramTest, AChannelStateMessageLightsTheCallIndicatorAndTheMuteButton)
{
    auto& three = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(ChannelObjectView::kKindCode, 3));
    three.m_accessible = 1;
    three.CurrentInterface().m_interfaceReady = 1;
    ASSERT_TRUE(three.CanControl());
    ChannelObjectView* control = ConfiguredChannel3();
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->Place(0), nullptr) << "the call indicator's place";
    // The place exists from the start and is only hidden, so the test can tell a lit indicator
    // from one that has just been created.
    EXPECT_TRUE(control->Place(0)->isHidden());

    // Sub-type 2 (state) for channel 3: call 1, not selected, muted, no transmit, no patch, no
    // emergency.
    Msg(25, std::vector<std::uint8_t>{2, 3, 1, 0, 1, 0, 0, 0, 0}).Dispatch();
    // The indicator is compared with the store's m_hEmf entries and the button with its
    // m_pRenderer entries. Call 1 in the message gives picture 1, and muted gives picture 265.
    const EmfImageStore* store = GetEmfImageStore();
    EXPECT_FALSE(control->Place(0)->isHidden());
    EXPECT_EQ(control->Place(0)->Picture(), store->m_hEmf[1]);
    EXPECT_EQ(control->MuteButton()->Metafile(), store->m_pRenderer[265]);
}

// Uses the mouse on a channel's control and compares the bytes that go out. In these frames the
// second byte is the number of bytes after it: 0x2A 0x02 is followed by two, 0x2A 0x03 by three.
// Channel 3 is the fourth byte in all of them.
TEST_F(ViewsInProgramTest, AClickOnAChannelSelectsItAndItsTransmitKeysIt)
{
    test_util::ManualClock clock;
    // The press clock is process-wide and only points at this local clock, so it has to be set
    // back to null before the test's scope ends.
    gen_cbutton::SetPressClock(&clock);
    auto& three = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(ChannelObjectView::kKindCode, 3));
    three.m_accessible = 1;
    three.CurrentInterface().m_interfaceReady = 1;
    ChannelObjectView* control = ConfiguredChannel3();
    ASSERT_NE(control, nullptr);
    // Made after the configuration has been read, so that Take returns only what the clicks below
    // send.
    RecordingMsgLink link;  // in place of the frame's link to the electronics

    QTest::mouseClick(control, Qt::LeftButton, {}, control->Rects()[ChannelObjectView::kTextArea].center());
    // Take also empties the record, which is why each later comparison holds a single frame.
    EXPECT_EQ(link.Take(), (std::vector<std::vector<std::uint8_t>>{{0x2A, 0x02, 0x02, 0x03}}));
    QWidget* transmit = control->TransmitButton();
    // The button may have a shape of its own, so the point is taken from the middle of its region
    // and not from its rectangle.
    const QPoint inside = control->TransmitButton()->Region().boundingRect().center();
    // Press and release are sent apart because each has its own frame: the last byte is 1 while
    // the button is held and 0 once it is let go.
    QTest::mousePress(transmit, Qt::LeftButton, {}, inside);
    QCoreApplication::processEvents();
    EXPECT_EQ(link.Take(), (std::vector<std::vector<std::uint8_t>>{{0x2A, 0x03, 0x00, 0x03, 0x01}}));
    QTest::mouseRelease(transmit, Qt::LeftButton, {}, inside);
    QCoreApplication::processEvents();
    EXPECT_EQ(link.Take(), (std::vector<std::vector<std::uint8_t>>{{0x2A, 0x03, 0x00, 0x03, 0x00}}));
    gen_cbutton::SetPressClock(nullptr);
}

// Binds a bare keypad to channel 3 without the dialog that normally carries it, so the key's
// frames are tested apart from how the window opens and closes.
TEST_F(ViewsInProgramTest, AMobilePadBoundToChannel3SendsItsKeysPressAndRelease)
{
    test_util::ManualClock clock;
    gen_cbutton::SetPressClock(&clock);
    auto& three = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(ChannelObjectView::kKindCode, 3));
    three.m_accessible = 1;
    three.CurrentInterface().m_interfaceReady = 1;
    ASSERT_NE(ConfiguredChannel3(), nullptr);
    RecordingMsgLink link;  // in place of the frame's link to the electronics
    QWidget window;
    window.resize(300, 300);
    window.show();
    {
        // The inner block ends the binding object before the link, the host window and the clock,
        // all of which were made earlier.
        auto* keypad = new CustomKeypadCtrl;
        ASSERT_TRUE(keypad->Create(&window, QRect(10, 10, 40, 36), 1000, WS_CHILD | WS_VISIBLE | WS_TABSTOP));
        CustomKeypadCtrlInterfaceMobile mobile;
        mobile.AttachKeypad(CUSTOM_KEYPAD_MEDIUM, CUSTOM_KEYPAD_USING_METAFILEBUTTON, keypad, 3);
        QWidget* key = keypad->GetKey(0, 2);
        clock.Advance(1000);
        QTest::mousePress(key, Qt::LeftButton, {}, key->rect().center());
        QCoreApplication::processEvents();
        // The key at row 0, column 2 gives 0x1E in both frames, with channel 3 in front of it.
        // Only the last byte differs, 1 for the press and 0 for the release.
        EXPECT_EQ(link.Take(), (std::vector<std::vector<std::uint8_t>>{{0x2A, 0x04, 0x0C, 0x03, 0x1E, 0x01}}));
        QTest::mouseRelease(key, Qt::LeftButton, {}, key->rect().center());
        QCoreApplication::processEvents();
        EXPECT_EQ(link.Take(), (std::vector<std::vector<std::uint8_t>>{{0x2A, 0x04, 0x0C, 0x03, 0x1E, 0x00}}));
    }
    gen_cbutton::SetPressClock(nullptr);
}

// Takes a mobile radio's keypad through its whole life: opened by a click, used, closed by losing
// the activation, and opened again at the place it was left. The record's interface type, link,
// service and popup fields are set before the control is made.
TEST_F(ViewsInProgramTest, AClickUnderAMobileRadiosTextOpensItsKeypadWhichSendsItsKeysAndClosesOutside)
{
    test_util::ManualClock clock;
    gen_cbutton::SetPressClock(&clock);
    auto& three = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(ChannelObjectView::kKindCode, 3));
    three.m_accessible = 1;
    auto& site = three.CurrentInterface();
    site.m_interfaceReady = 1;
    site.m_interfaceType = INTERFACE_MOBILE;
    site.m_radioModel = 2;
    site.m_radioLinkState = 1;
    site.m_radioServiceState = 1;
    three.m_popupState = 1;
    ChannelObjectView* control = ConfiguredChannel3();
    ASSERT_NE(control, nullptr);
    // The frame is shown and made active because the keypad's closing depends on window
    // activation.
    frame.show();
    frame.activateWindow();
    QApplication::setActiveWindow(&frame);
    RecordingMsgLink link;  // in place of the frame's link to the electronics

    // A point four pixels below the text area's last row is outside that area. A click there opens
    // the keypad, while a click on the text itself selects the channel and sends a frame. The
    // empty record further down proves that no select went out.
    const QRect text = control->Rects()[ChannelObjectView::kTextArea];
    const QPoint below(text.center().x(), text.bottom() + 4);
    QTest::mouseClick(control, Qt::LeftButton, {}, below);
    QCoreApplication::processEvents();
    auto* keypad = dynamic_cast<CustomKeypadDialogMobile*>(control->KeypadWindow());
    ASSERT_NE(keypad, nullptr);
    EXPECT_EQ(keypad->TitleText(), QString::fromStdString(three.GetName()));
    EXPECT_FALSE(keypad->isHidden());
    EXPECT_EQ(link.Take(), std::vector<std::vector<std::uint8_t>>{}) << "no select";

    // The dialog's main pad sends the same two frames as a pad bound to the channel directly.
    QWidget* key = keypad->MainKeypad()->GetKey(0, 2);
    clock.Advance(1000);
    QTest::mousePress(key, Qt::LeftButton, {}, key->rect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(link.Take(), (std::vector<std::vector<std::uint8_t>>{{0x2A, 0x04, 0x0C, 0x03, 0x1E, 0x01}}));
    QTest::mouseRelease(key, Qt::LeftButton, {}, key->rect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(link.Take(), (std::vector<std::vector<std::uint8_t>>{{0x2A, 0x04, 0x0C, 0x03, 0x1E, 0x00}}));

    // A click elsewhere takes the activation away: the keypad closes where it stood, and the
    // next one opens there.
    keypad->move(300, 200);
    // The event is sent by hand, so the test does not depend on the window system moving the
    // activation.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(keypad, &deactivate);
    // The keypad need not be gone when the event returns, so the condition is tried repeatedly and
    // the event loop runs before each look. KeypadWindow turns null once the control has let go of
    // the window.
    EXPECT_TRUE(test_util::Eventually([&] {
        QCoreApplication::processEvents();
        return control->KeypadWindow() == nullptr;
    }));
    // The control itself keeps the position, since the dialog that was moved no longer exists. The
    // second click proves that a new dialog takes it from there.
    EXPECT_EQ(control->OwnPopupPosition(), QPoint(300, 200));
    QTest::mouseClick(control, Qt::LeftButton, {}, below);
    QCoreApplication::processEvents();
    ASSERT_NE(control->KeypadWindow(), nullptr);
    EXPECT_EQ(control->KeypadWindow()->pos(), QPoint(300, 200));
    gen_cbutton::SetPressClock(nullptr);
}

// Opens the private call window of a digital trunked channel, changes the ID in it and confirms.
// The ID rules are replaced by prepared answers, so the test covers the window, its buttons and
// the frame, and not the checking of real IDs.
TEST_F(ViewsInProgramTest, ATrunkedChannelsPrivateCallWindowCallsANewId)
{
    // The private IDs' rules: three parts for XQNR IDs.
    CallLog log;
    // The rules object is a local that the services only point to, so it is installed before the
    // window can open and taken out again at the end. The complete IDs 12*3*45 and 12*3*46 are
    // given the answer 0, apart from the general answer 6.
    RecordingCallerId rules(log);
    rules.validatePrivateIdTextAnswer = 6;
    rules.validatePrivateIdTextAnswers = {{"12*3*45", 0}, {"12*3*46", 0}};
    rules.getPrivateIdStructAnswer = 1;
    // Three bytes stand for each part of the ID, with the value in the last one: 12, 3 and 46. The
    // same nine bytes come back inside the expected frame.
    rules.getPrivateIdStructPacked = {0, 0, 12, 0, 0, 3, 0, 0, 46};
    ConsoleServices::SetCallerId(&rules);
    auto& three = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(ChannelObjectView::kKindCode, 3));
    three.m_accessible = 1;
    auto& site = three.CurrentInterface();
    site.m_interfaceReady = 1;
    site.m_interfaceType = INTERFACE_TRUNKED_DIGITAL;
    site.m_radioLinkState = 1;
    site.m_radioServiceState = 1;
    site.m_unitIdFormat = 6;
    site.m_privateCallId = "12*3*45";
    // The value 2 asks for the private call window. It is used up by opening, as the check for 0
    // at the end shows, unlike the value 1 in the keypad test above, where a second click opens
    // the keypad again.
    three.m_popupState = 2;
    ChannelObjectView* control = ConfiguredChannel3();
    ASSERT_NE(control, nullptr);
    frame.show();
    frame.activateWindow();
    QApplication::setActiveWindow(&frame);
    RecordingMsgLink link;  // in place of the frame's link to the electronics

    const QRect text = control->Rects()[ChannelObjectView::kTextArea];
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(text.center().x(), text.bottom() + 4));
    QCoreApplication::processEvents();
    // The cast is a check in itself: the same click that gives a mobile radio its own dialog has
    // to give this channel another type.
    auto* vexa = dynamic_cast<CustomKeypadDialogVexa*>(control->KeypadWindow());
    ASSERT_NE(vexa, nullptr);
    EXPECT_EQ(vexa->IdBox()->text(), "12*3*45");
    QTest::mouseClick(FindControl<QPushButton>(*vexa, CustomKeypadDialogVexa::IDC_EDIT_BACK), Qt::LeftButton);
    QTest::mouseClick(FindControl<QPushButton>(*vexa, CustomKeypadDialogVexa::IDC_EDIT_BACK), Qt::LeftButton);
    SendWindowMessage(vexa, WM_USER_KEYPAD_CHAR, '6', 0);  // as the dial pad hands it
    EXPECT_EQ(vexa->IdBox()->text(), "12*3*46");
    QTest::mouseClick(FindControl<QPushButton>(*vexa, CustomKeypadDialogVexa::IDC_OK), Qt::LeftButton);
    // The second byte, 0x12, is 18, the number of bytes that follow: six more of the heading, the
    // nine of the packed ID and three zeros.
    const std::vector<std::vector<std::uint8_t>> expected{
        {0x4B, 0x12, 0x00, 0x04, 0x03, 0x00, 0x00, 0x01, 0, 0, 12, 0, 0, 3, 0, 0, 46, 0, 0, 0}};
    EXPECT_EQ(link.Take(), expected);
    EXPECT_TRUE(test_util::Eventually([&] {
        QCoreApplication::processEvents();
        return control->KeypadWindow() == nullptr;
    }));
    EXPECT_EQ(three.m_popupState, 0) << "the private-ID keypad opens once";
    ConsoleServices::SetCallerId(nullptr);
}

// Opens the features window from the keyboard twice and closes it in two ways, first through lost
// activation and then through a close request during a logout. FeaturesWindow is null whenever no
// window is open, which is what both waits look for.
TEST_F(ViewsInProgramTest, ShiftF10OpensTheChannelsFeaturesWindowAndDeactivationClosesIt)
{
    auto& three = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(ChannelObjectView::kKindCode, 3));
    three.m_accessible = 1;
    three.CurrentInterface().m_interfaceReady = 1;
    ChannelObjectView* control = ConfiguredChannel3();
    ASSERT_NE(control, nullptr);
    frame.show();
    frame.activateWindow();
    QApplication::setActiveWindow(&frame);

    QTest::keyClick(control, Qt::Key_F10, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    ChannelFeaturesDlg* features = control->FeaturesWindow();
    ASSERT_NE(features, nullptr);
    EXPECT_EQ(features->TitleText(), QString::fromStdString(three.GetName()));
    EXPECT_TRUE(features->isVisible());

    // A click elsewhere takes the activation away: the window closes and the control forgets it.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(features, &deactivate);
    EXPECT_TRUE(test_util::Eventually([&] {
        QCoreApplication::processEvents();
        return control->FeaturesWindow() == nullptr;
    }));

    // During a logout a close request of the channel only closes.
    QTest::keyClick(control, Qt::Key_F10, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    ASSERT_NE(control->FeaturesWindow(), nullptr);
    // The mark has to be set before the close request, because it decides what the request leads
    // to. It is cleared at the end so that the frame is not torn down in the middle of a logout.
    frame.SetLogoutMark(true);
    // 59 is the update code by which the channel asks its control to close the window.
    control->Update(59);
    EXPECT_TRUE(test_util::Eventually([&] {
        QCoreApplication::processEvents();
        return control->FeaturesWindow() == nullptr;
    }));
    // One more turn of the event loop gives a queued reopening the chance to run. Without it the
    // next line would only repeat what the wait has just found.
    QCoreApplication::processEvents();
    EXPECT_EQ(control->FeaturesWindow(), nullptr) << "not opened again";
    frame.SetLogoutMark(false);
}

// Tells apart two kinds of row in the features window. Takeover is a request to the electronics,
// and its mark changes only when they report back, whereas the display size is applied at once on
// this console and sends nothing.
TEST_F(ViewsInProgramTest, TheFeaturesWindowsRowsCommandTheChannelAndFollowItsStatus)
{
    auto& three = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(ChannelObjectView::kKindCode, 3));
    three.m_accessible = 1;
    auto& site = three.CurrentInterface();
    site.m_interfaceReady = 1;
    // The mask decides which rows the window offers, so it is set before the window opens.
    site.m_menuItemMask = 0x100 | 0x1;  // takeover, display size
    site.m_takeover = 0;
    site.m_layoutVariant = 0;
    ChannelObjectView* control = ConfiguredChannel3();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->height(), 160);
    RecordingMsgLink link;  // in place of the frame's link to the electronics
    QTest::keyClick(control, Qt::Key_F10, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    ChannelFeaturesDlg* features = control->FeaturesWindow();
    ASSERT_NE(features, nullptr);
    // Takeover is button 9 here, and the same 9 is the third byte of the frame that its click
    // sends.
    CButtonST* takeover = features->FeatureButton(9);
    ASSERT_NE(takeover, nullptr);

    QTest::mouseClick(takeover, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(link.Take(), (std::vector<std::vector<std::uint8_t>>{{0x2A, 0x02, 0x09, 0x03}}));
    EXPECT_EQ(takeover->GetChecked(), 0) << "the mark waits for the electronics";

    // The electronics report takeover 1 for channel 3: the row is checked.
    Msg(25, std::vector<std::uint8_t>{8, 3, 1}).Dispatch();
    // The window is still open, so the report has to travel from the message through the record to
    // a row already on the screen.
    EXPECT_EQ(takeover->GetChecked(), 1);

    // The display size "Medium": every control of the channel lays itself out again.
    features->OnFeatureCommand(32842);
    // The command changes the record's variant from 0 to 1, and the control's height follows from
    // 160 to 48 x 4 = 192 pixels.
    EXPECT_EQ(site.m_layoutVariant, 1);
    EXPECT_EQ(control->height(), 192) << "48 mm at 4 pixels a millimetre";
    EXPECT_TRUE(link.Take().empty()) << "nothing goes to the electronics";
}

// In layout mode the Edit menu's channels configuration opens the sheet; on its Indicators page a
// smaller initial size chosen for channel 3 and OK redraw its control at that size and mark the
// configuration modified.
TEST_F(ViewsInProgramTest, TheChannelsConfigurationFromTheMenuResizesAChannelsControlOnOk)
{
    auto& three = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(ChannelObjectView::kKindCode, 3));
    // The variants used in these tests are 0 for 40 mm, 1 for 48 mm and 2 for 56 mm, so this one
    // starts at 56 x 4 = 224 pixels and has room to shrink.
    three.CurrentInterface().m_layoutVariant = 2;
    ChannelObjectView* control = ConfiguredChannel3();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->height(), 224) << "56 mm";
    LayoutReconfigMode_G = true;
    // Cleared so that the mark found at the end can only come from the sheet's OK.
    document.SetConfigurationModified(false);

    bool shown = false;
    // The menu command returns only when the sheet is closed, so the steps are queued beforehand
    // and run inside the sheet's own event loop. They may use the locals by reference because the
    // command is still on the stack while they run.
    QTimer::singleShot(0, [&] {
        ChannelConfigSheet* sheet = pDlg_ChannelConfigSheet_G;
        if (!sheet)
            return;
        sheet->SetActivePage(2);
        auto* page = qobject_cast<ChannelIndicatorsPage*>(sheet->ActivePage());
        // A way out that left the sheet open would keep the command from ever returning, so the
        // sheet is rejected first. The flag then stays false and the test fails instead of
        // hanging.
        if (!page) {
            sheet->reject();
            return;
        }
        shown = sheet->isVisible() && sheet->windowTitle() == "Channels Configuration - Indicators page";
        QTreeWidget* list = page->ChannelList();
        for (int at = 0; at < list->topLevelItemCount(); ++at) {
            // The item carries its row's number as data, so the lookup does not depend on the
            // order in which the list shows its items. Channel and site are both compared, because
            // a channel can have a row for each of its sites.
            const ChannelListRow& row = page->Rows()[static_cast<std::size_t>(list->topLevelItem(at)->data(0, Qt::UserRole).toInt())];
            if (row.channel == &three && row.site == 0)
                list->setCurrentItem(list->topLevelItem(at));
        }
        // Setting the index from code does not emit activated, which Qt keeps for a choice made by
        // the user. The signal is therefore emitted by hand, or the page would not hear of the new
        // size.
        page->SizeList()->setCurrentIndex(1);
        emit page->SizeList()->activated(1);
        FindControl<QPushButton>(*sheet, IDOK)->click();
    });
    frame.OnCommand(32894);
    EXPECT_TRUE(shown);
    // The global pointer is null again once the command has returned, so the sheet is known to be
    // gone before its effects are checked.
    EXPECT_EQ(pDlg_ChannelConfigSheet_G, nullptr);
    EXPECT_EQ(three.GetSiteChannelSize(0), 1);
    EXPECT_EQ(control->height(), 192) << "48 mm";
    EXPECT_TRUE(document.IsConfigurationModified());
    LayoutReconfigMode_G = false;
}

// The sheet opens on its Controls page: Reconnect on a mobile radio's site reaches the electronics
// and follows the link the electronics report; the Summary List page's OK makes the channel a
// member and marks the configuration modified.
TEST_F(ViewsInProgramTest, TheChannelsConfigurationReconnectsAMobileRadioAndEditsTheSummaryList)
{
    auto& five = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(ChannelObjectView::kKindCode, 5));
    // With an interface per site and two sites, the channel has two rows in the lists. Only the
    // one at site index 1 is made a mobile radio, so the test has to pick the right row and not
    // just the right channel.
    five.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
    five.SetSiteCount(2);
    five.m_accessible = 1;
    ChannelObjectDbase::Interface& mobile = *five.GetSiteInterface(1);
    mobile.m_interfaceType = INTERFACE_MOBILE;
    mobile.m_radioModel = 1;
    mobile.m_interfaceReady = 1;
    mobile.m_radioLinkState = 1;
    auto& summary = static_cast<SummaryListObjectDbase&>(*SysResDb_G.FindRecord(KIND_SUMMARY_LIST, 0));
    // Emptied first, so that the one member counted at the end is the one added on the page.
    summary.RemoveAllChannels();
    LayoutReconfigMode_G = true;
    document.SetConfigurationModified(false);
    RecordingMsgLink link;  // in place of the frame's link to the electronics

    // Finds an item by the number stored in it and gives null when none has it. What the number
    // means depends on the list: a row number on the Controls page, a channel's index on the
    // Summary List page.
    const auto itemOf = [](QTreeWidget& list, int data) -> QTreeWidgetItem* {
        for (int at = 0; at < list.topLevelItemCount(); ++at) {
            if (list.topLevelItem(at)->data(0, Qt::UserRole).toInt() == data)
                return list.topLevelItem(at);
        }
        return nullptr;
    };
    std::string title;
    std::vector<std::vector<std::uint8_t>> frames;
    // Starts as true, the value that fails the test, so that leaving the steps early cannot pass
    // for a lost link.
    bool linkedAfterLoss = true;
    QTimer::singleShot(0, [&] {
        ChannelConfigSheet* sheet = pDlg_ChannelConfigSheet_G;
        auto* controls = sheet ? qobject_cast<ChannelMenuItemPage*>(sheet->ActivePage()) : nullptr;
        if (!controls) {
            if (sheet)
                sheet->reject();
            return;
        }
        title = sheet->windowTitle().toStdString();
        // The rows are built again here to learn the number under which the page lists channel 5's
        // site 1. If there is no such row the number stays -1.
        const std::vector<ChannelListRow> rows = BuildChannelRows();
        int mobileRow = -1;
        for (std::size_t at = 0; at < rows.size(); ++at) {
            if (rows[at].channel == &five && rows[at].site == 1)
                mobileRow = static_cast<int>(at);
        }
        auto* list = FindControl<QTreeWidget>(*controls, ChannelMenuItemPage::IDC_CHANNEL_LIST);
        list->setCurrentItem(itemOf(*list, mobileRow));
        auto* reconnect = FindControl<QPushButton>(*controls, ChannelMenuItemPage::IDC_RECONNECT);
        reconnect->click();
        // The frames are taken before the report is dispatched, so they hold only what the
        // Reconnect click caused. Channel 5 is the fourth byte.
        frames = link.Take();
        // The electronics report the radio's link down: the notice reaches the page.
        Msg(25, std::vector<std::uint8_t>{15, 5, 1, 0}).Dispatch();
        QCoreApplication::processEvents();
        // The button's state is read while the sheet is open, because the button goes with it. It
        // has to be disabled now although the record began with the link up.
        linkedAfterLoss = reconnect->isEnabled();

        sheet->SetActivePage(3);
        auto* members = qobject_cast<ChannelSummaryListPage*>(sheet->ActivePage());
        auto* channels = members ? FindControl<QTreeWidget>(*members, ChannelSummaryListPage::IDC_CHANNEL_LIST) : nullptr;
        if (!channels) {
            sheet->reject();
            return;
        }
        channels->setCurrentItem(itemOf(*channels, 7));
        FindControl<QPushButton>(*members, ChannelSummaryListPage::IDC_ADD)->click();
        // Empties the record of frames once more before OK; what is in it at this point is not
        // part of the test.
        link.Take();
        FindControl<QPushButton>(*sheet, IDOK)->click();
    });
    frame.OnCommand(32894);
    EXPECT_EQ(title, "Channels Configuration - Controls page");
    EXPECT_EQ(frames, (std::vector<std::vector<std::uint8_t>>{{0x2A, 0x03, 0x14, 0x05, 0x01}}));
    EXPECT_FALSE(linkedAfterLoss);
    // The count is asserted before the first member is fetched, so an empty list ends the test
    // here.
    ASSERT_EQ(summary.GetChannelCount(), 1u);
    EXPECT_EQ(summary.GetChannel(0, true)->GetIndex(), 7);
    EXPECT_TRUE(document.IsConfigurationModified());
    LayoutReconfigMode_G = false;
}

// The resources dialog places alert 3 on a page; the alert's status message lights its button; a
// save writes the view's lines and reading them back gives the same view.
TEST_F(ViewsInProgramTest, AnAlertPlacedByTheResourcesDialogFollowsItsStatusAndComesBackFromTheFile)
{
    ResourcePageService* north = EmptyNorth();
    ASSERT_NE(north, nullptr);
    PlaceWithTheResourcesDialog({{KIND_ALERT, 3}});
    ASSERT_EQ(north->PageObjects().size(), 1u);
    auto* alert = dynamic_cast<FBAlertView*>(north->PageObjects()[0]);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->GetDbIndex(), 3);
    EXPECT_EQ(SysResDb_G.FindRecord(KIND_ALERT, 3)->GetViewCount(), 1);
    // Picture 415 belongs to the idle alert and 417 to the transmitting one, so the change below
    // is visible in the picture alone.
    EXPECT_EQ(alert->Button()->Metafile(), StoredPicture(415));

    // Alert 3 transmits.
    Msg(2, std::vector<std::uint8_t>{3, 1}).Dispatch();
    EXPECT_EQ(alert->Button()->Metafile(), StoredPicture(417));

    int x = 0;
    int y = 0;
    // The dialog chose the position, so it is kept here for two comparisons: with the line in the
    // saved file and with the view made from that file.
    alert->GetPosition(x, y);
    const std::string path = root / "saved.cfg";
    ASSERT_TRUE(document.WriteConfiguration(path));
    const std::string saved = SavedText(path);
    const std::string lines = "[DB_ALERT_0 - 275]\r\n3 " + std::to_string(x) + " " + std::to_string(y) + "\r\n";
    EXPECT_NE(saved.find(lines), std::string::npos) << saved;

    // This destroys the page and its views, so the earlier pointers to them must not be used
    // again. The page is looked up afresh after the read, and the count of 0 shows that the old
    // view was really released.
    document.RemoveAllPages();
    EXPECT_EQ(SysResDb_G.FindRecord(KIND_ALERT, 3)->GetViewCount(), 0);
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(path, CFile::modeRead | CFile::typeText));
    document.ReadConfiguration(file);
    north = document.FindPage(59466);
    ASSERT_NE(north, nullptr);
    ASSERT_EQ(north->PageObjects().size(), 1u);
    auto* read = dynamic_cast<FBAlertView*>(north->PageObjects()[0]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetDbIndex(), 3);
    // Begins at -1 so that a position never filled in cannot match by chance a view placed at 0,
    // 0.
    int readX = -1;
    int readY = -1;
    read->GetPosition(readX, readY);
    EXPECT_EQ(QPoint(readX, readY), QPoint(x, y));
    EXPECT_EQ(SysResDb_G.FindRecord(KIND_ALERT, 3)->GetViewCount(), 1);
    EXPECT_EQ(read->Button()->Metafile(), StoredPicture(417)) << "the state the record keeps";
}

// The five kinds the resources dialog once placed without counting them are counted once, and
// taking them off the page gives the counts back.
TEST_F(ViewsInProgramTest, TheResourcesDialogCountsEveryFunctionButtonItPlacesOnce)
{
    ResourcePageService* north = EmptyNorth();
    ASSERT_NE(north, nullptr);
    // These keys are used three times: to place the views, to check the counts and to cut them
    // again. Each names a different record, so a count of 1 means one view of that record and not
    // several kinds added together.
    const std::vector<ResourceKey> records{
        {KIND_COMMON_TRANSMIT, 0}, {KIND_DIAL_LIST, 0}, {KIND_PAGE_LIST, 0}, {KIND_MANUAL_PAGE, 0}, {KIND_PATCH, 6}};
    PlaceWithTheResourcesDialog(records);
    ASSERT_EQ(north->PageObjects().size(), records.size());
    for (const ResourceKey& key : records)
        EXPECT_EQ(SysResDb_G.FindRecord(key.kindCode, key.index)->GetViewCount(), 1) << key.kindCode;

    // A new model is loaded because the helper's own model is gone and the page has changed since
    // then. Cut takes the views out of the model's page, and applying it removes them from the
    // document's page.
    ResourcesModel model;
    model.Load(document, shell.DockedPage(), 0);
    model.SelectPage(0);
    model.Cut(records);
    ApplyResourcesChanges(model);
    EXPECT_TRUE(north->PageObjects().empty());
    for (const ResourceKey& key : records)
        EXPECT_EQ(SysResDb_G.FindRecord(key.kindCode, key.index)->GetViewCount(), 0) << key.kindCode;
}

// The user preferences' Zoom page shows the sample button at the factor typed, centred on its
// place.
TEST_F(ViewsInProgramTest, TheZoomPageOfTheUserPreferencesShowsTheSampleAtTheFactorTyped)
{
    LoadShellStrings();  // the sheet's own texts, as the program has them
    ASSERT_NE(EmptyNorth(), nullptr);
    LayoutReconfigMode_G = true;
    frame.show();
    // A default QSize is invalid, not 96 x 96, so the size check fails if the steps end early or
    // the sample is not found.
    QSize shownSize;
    QPoint shownCentre;
    QPoint placeCentre;
    // Queued before the command for the same reason as with the channels sheet: the preferences
    // sheet holds the command until it is closed, so the steps must already be waiting.
    QTimer::singleShot(0, [&] {
        UserPrefsSheet* sheet = pUserPrefsSheet_G;
        if (!sheet)
            return;
        sheet->SetActivePage(1);
        auto* zoom = qobject_cast<UserPrefZoomDlg*>(sheet->ActivePage());
        auto* factor = zoom ? FindControl<QLineEdit>(*zoom, UserPrefZoomDlg::IDC_FACTOR) : nullptr;
        if (!factor) {
            sheet->reject();
            return;
        }
        // The old factor is selected so that typing replaces it; otherwise the digits would be
        // added to what is there.
        factor->selectAll();
        QTest::keyClicks(factor, "150");
        // The sample is measured only after the typed factor has been applied.
        sheet->ApplyNow();
        if (auto* sample = zoom->findChild<ZoomPreviewSample*>()) {
            shownSize = sample->size();
            shownCentre = sample->geometry().center();
            SaveScreenshot(*sheet, "user_prefs_zoom_sample_150");
        }
        placeCentre = FindControl<QWidget>(*zoom, UserPrefZoomDlg::IDC_PREVIEW_PLACE)->geometry().center();
        // Closes the sheet without OK once the measurements are kept in the locals, which lets the
        // command return.
        sheet->reject();
    });
    frame.OnCommand(32773);
    // 16 mm x 1.5 x 4 pixels = 96 pixels.
    EXPECT_EQ(shownSize, QSize(96, 96)) << "16 mm at 150 %, 4 pixels a millimetre";
    EXPECT_EQ(shownCentre, placeCentre);
    LayoutReconfigMode_G = false;
}

}  // namespace

}  // namespace views_in_program_test
