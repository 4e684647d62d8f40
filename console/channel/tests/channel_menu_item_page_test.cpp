// The Controls page in the channels configuration sheet: a row's commands and Up/Down modes,
// toggles and choices kept in the row's copy until OK, copy and paste between rows, "Reconnect
// With Radio" and the mobile link notices, and what OK writes.
#include "channel_site_shapes.h"
#include "channel_view_fixture.h"

#include "console/channel/channel_menu_item_page.h"
#include "console/document/console_doc.h"
#include "console/services/misc_variables.h"
#include "console/shell/manual_check_list_box.h"
#include "console/testing/recording_link.h"
#include "console/testing/recording_services.h"
#include "support/widgets/controlid.h"
#include "support/widgets/qtmessagetarget.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace channel_menu_item_page_test {

namespace {

using Page = ChannelMenuItemPage;
using Bytes = std::vector<std::uint8_t>;

// Must match the text of the box to the letter, line breaks included, because the tests compare
// the whole message and not a part of it.
const std::string kPasteAnyway
    = "Some data copied from the source is not compatible with the configuration of the destination.\n\n"
      "Would you like to paste anyway?\nChoose Yes if you want to paste what is compatible, or No to cancel the "
      "paste action.";
const std::string kCopyRefused
    = "Copy unauthorized because of incompatible signaling type or mobile type between the source and the "
      "destination.";

// Shapes channel records, opens the sheet over them and works the page through its controls. The
// sheet is declared after the services, the link and the document, so it never outlives what it
// works on.
class MenuItemPageTest : public ChannelViewTest {
protected:
    MenuItemPageTest()
    {
        // A global that outlives the test, so the destructor puts it back to false for the tests
        // that follow.
        LayoutReconfigMode_G = true;
        // The document's modified mark is read as it is only with a main window.
        services.shell.getMainWindowPlacementAnswer = MainWindowPlacement{};
    }
    ~MenuItemPageTest() override
    {
        // The sheet goes first, so that it is still in layout mode when it closes.
        sheet.reset();
        LayoutReconfigMode_G = false;
    }

    // Applies a shape to the channel and its site in the records. It has to run before Open() for
    // the page to start from these values.
    static ChannelObjectDbase& Shaped(int index, const Shape& shape)
    {
        shape(Channel(index), Site(index));
        return Channel(index);
    }

    // The sheet with the page, opened once the records are shaped (it copies the aliases then).
    void Open()
    {
        // The sheet is not shown here, so the tests ask isHidden() and isEnabled(); isVisible()
        // would be false for each control.
        sheet = std::make_unique<ChannelConfigSheet>(nullptr);
        page = new Page(*sheet);
        sheet->AddPage(page);
        // Empties the log and the link, so that calls and frames from opening the sheet are not
        // counted as results of the test.
        services.log.Clear();
        link.Take();
    }

    // A missing control is reported with its id and then returned as null; the helpers below use
    // the result without checking it.
    template <typename Control> Control* Find(int id) const
    {
        Control* control = FindControl<Control>(*page, id);
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    QTreeWidget* List() const { return Find<QTreeWidget>(Page::IDC_CHANNEL_LIST); }
    ManualCCheckListBox* Commands() const { return Find<ManualCCheckListBox>(Page::IDC_COMMANDS); }
    QComboBox* Modes() const { return Find<QComboBox>(Page::IDC_UP_DOWN_MODE); }
    QPushButton* Button(int id) const { return Find<QPushButton>(id); }

    // Goes from the list item to its stored row number and from there to the row's data, which
    // names the channel and site. Rows without data are passed over.
    int RowOf(int channel, int site = 0) const
    {
        for (int at = 0; at < List()->topLevelItemCount(); ++at) {
            const int row = List()->topLevelItem(at)->data(0, Qt::UserRole).toInt();
            const ChannelMenuItemData* data = page->Data(row);
            if (data && data->m_pChannel->GetIndex() == channel && data->m_siteIndex == site)
                return row;
        }
        ADD_FAILURE() << "no row for channel " << channel << " site " << site;
        return -1;
    }
    // The row number is not the position in the list, so the item is searched for by the number it
    // carries.
    QTreeWidgetItem* ItemOf(int channel, int site = 0) const
    {
        const int row = RowOf(channel, site);
        for (int at = 0; at < List()->topLevelItemCount(); ++at) {
            if (List()->topLevelItem(at)->data(0, Qt::UserRole).toInt() == row)
                return List()->topLevelItem(at);
        }
        return nullptr;
    }
    void Select(int channel, int site = 0) const { List()->setCurrentItem(ItemOf(channel, site)); }

    std::vector<std::string> CommandTexts() const
    {
        std::vector<std::string> texts;
        for (int at = 0; at < Commands()->count(); ++at)
            texts.push_back(Commands()->item(at)->text().toStdString());
        return texts;
    }
    // The bits ticked, in list order.
    std::vector<std::uint32_t> Ticked() const
    {
        // The bits come in the order of the commands shown, not by value: the mask 0x400013 gives
        // 0x1, 0x2, 0x400000, 0x10.
        std::vector<std::uint32_t> bits;
        for (int at = 0; at < Commands()->count(); ++at) {
            if (Commands()->GetCheck(at) != 0)
                bits.push_back(static_cast<std::uint32_t>(Commands()->GetItemData(at)));
        }
        return bits;
    }
    std::vector<std::string> ModeTexts() const
    {
        std::vector<std::string> texts;
        for (int at = 0; at < Modes()->count(); ++at)
            texts.push_back(Modes()->itemText(at).toStdString());
        return texts;
    }
    // The mode's value, not its position: with three modes listed, the last can stand at index 2
    // and carry the value 6.
    int ShownMode() const { return Modes()->currentData().toInt(); }

    // Space on the command with that text: the list asks the page, which decides.
    void Toggle(const std::string& text) const
    {
        // The key acts on the current item, so the command is looked up by its text and made
        // current first. A text that is not listed fails here and sends no key.
        const auto texts = CommandTexts();
        const auto at = std::find(texts.begin(), texts.end(), text);
        ASSERT_NE(at, texts.end()) << text;
        Commands()->setCurrentRow(static_cast<int>(at - texts.begin()));
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(Commands(), &space);
        QCoreApplication::processEvents();
    }
    void ChooseMode(int value) const
    {
        // findData() gives -1 for a mode the row does not offer, which the assertion catches
        // before it is used as an index.
        const int at = Modes()->findData(value);
        ASSERT_GE(at, 0) << value;
        Modes()->setCurrentIndex(at);
        // Setting the index from code does not send activated(), which is the signal for a choice
        // by the user.
        emit Modes()->activated(at);
    }

    // Takes the whole log, message boxes included. Updates() and Boxes() therefore each discard
    // what the other would have found.
    std::vector<std::string> Updates()
    {
        std::vector<std::string> updates;
        for (const std::string& call : services.log.Take()) {
            if (call.rfind("UpdatePageObjects", 0) == 0)
                updates.push_back(call);
        }
        return updates;
    }
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> boxes;
        for (const std::string& call : services.log.Take()) {
            // The 12 is the length of MessageBox(" with its bracket and quote. The text runs from
            // there to the first quote, comma, blank and quote, which end the first argument.
            if (call.rfind("MessageBox(\"", 0) == 0)
                boxes.push_back(call.substr(12, call.find("\", \"") - 12));
        }
        return boxes;
    }

    RecordingServices services;
    RecordingMsgLink link;
    CConsoleDoc document;
    std::unique_ptr<ChannelConfigSheet> sheet;
    Page* page = nullptr;
};

TEST_F(MenuItemPageTest, AMobileRowListsItsCommandsTickedByItsMaskAndTheScrollMode)
{
    // The mask 0x400013 is 0x400000 + 0x10 + 0x2 + 0x1, so exactly four commands must be ticked.
    // With the second auxiliary state at kStateNone the list ends at "Auxiliary I/O 1".
    ChannelObjectDbase& mobile = Shaped(5, Typed(INTERFACE_MOBILE, 1, [](auto& c, auto& s) {
        c.m_aux2State = kStateNone;
        s.m_markerToneAvailable = 0;
        s.m_menuItemMask = 0x400013;
        s.m_upDownMode = 6;
    }));
    mobile.ResetMobileAliases(0);
    Shaped(6, Typed(INTERFACE_MOBILE, 4, [](auto&, auto& s) { s.m_upDownMode = 6; }));
    Open();
    EXPECT_EQ(page->Caption(), "Controls");
    EXPECT_FALSE(Modes()->isEnabled()) << "no row yet";
    EXPECT_FALSE(Button(Page::IDC_COPY)->isEnabled());

    Select(5);
    EXPECT_EQ(sheet->m_selectedRow, RowOf(5));
    EXPECT_TRUE(Modes()->isEnabled());
    EXPECT_TRUE(Commands()->isEnabled());
    EXPECT_EQ(CommandTexts(),
        (std::vector<std::string>{"Display size", "Site select", "Takeover", "Button C", "Button D", "Button E",
            "Button F", "Button G", "Button H", "Button I", "Button K", "Button L", "Button M", "Scroll up",
            "Scroll down", "Select", "Menu/Home", "Auxiliary I/O 1"}));
    EXPECT_EQ(Ticked(), (std::vector<std::uint32_t>{0x1, 0x2, 0x400000, 0x10}));
    EXPECT_EQ(
        ModeTexts(), (std::vector<std::string>{"No up/down buttons", "Volume control", "Scroll up/down control"}));
    EXPECT_EQ(ShownMode(), 6);

    // Both channels store mode 6, but the entry is named after the radio model: scroll control for
    // model 1, channel control for model 4.
    Select(6);
    EXPECT_EQ(ModeTexts().back(), "Channel up/down control");
    EXPECT_EQ(ShownMode(), 6);

    Select(5);
    Button(Page::IDC_COPY)->click();
    // Shown only now, for the window title and the picture; the checks above work on the hidden
    // sheet.
    sheet->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->windowTitle(), "Channels Configuration - Controls page");
    EXPECT_FALSE(SaveScreenshot(*sheet, "channel_controls_page").empty());
}

// Channel 3 stores mode 4 but has no frequency, so its list offers no such entry and 0 is shown.
// Channel 4 stores mode 7, which its family does offer, and serves as the row that must stay as it
// is.
TEST_F(MenuItemPageTest, AModeTheSiteCannotUseShowsAs0AndIsWrittenOnOk)
{
    Shaped(3, Typed(INTERFACE_NONE, 0, [](auto&, auto& s) {
        s.m_frequency = kStateNone;
        s.m_upDownMode = 4;
    }));
    Shaped(4, Typed(INTERFACE_CONVENTIONAL_DIGITAL, 0, [](auto&, auto& s) { s.m_upDownMode = 7; }));
    Open();
    Select(4);
    EXPECT_EQ(ModeTexts(),
        (std::vector<std::string>{
            "No up/down buttons", "Volume control", "Frequency control", "Encryption mode control", "CKR control"}));
    EXPECT_EQ(ShownMode(), 7);

    Select(3);
    const auto texts = CommandTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Frequency"), 0);
    EXPECT_EQ(ModeTexts(), (std::vector<std::string>{"No up/down buttons", "Volume control", "Private line control"}));
    EXPECT_EQ(ShownMode(), 0);
    EXPECT_EQ(Channel(3).GetSiteUpDownMode(0), 4) << "nothing is written before OK";

    // Nothing was edited, yet OK replaces the unusable 4 by the 0 that was shown. This counts as a
    // change: channel 3 is redrawn and the configuration is marked modified, while channel 4 gets
    // no update.
    sheet->accept();
    EXPECT_EQ(Channel(3).GetSiteUpDownMode(0), 0);
    EXPECT_EQ(Channel(4).GetSiteUpDownMode(0), 7);
    EXPECT_EQ(Updates(), std::vector<std::string>{"UpdatePageObjects(3, 100, 255, -1)"});
    EXPECT_TRUE(document.IsConfigurationModified());
}

TEST_F(MenuItemPageTest, TogglesAndModeChoicesStayInTheRowsCopyUntilOk)
{
    Shaped(7, Typed(INTERFACE_TONE, 0, [](auto&, auto& s) { s.m_menuItemMask = 0x21; }));
    Open();
    Select(7);
    // Starting from 0x21, Frequency sets 0x2 and Private line clears 0x20, which leaves 0x3, the
    // first two commands.
    Toggle("Frequency");
    Toggle("Private line");
    EXPECT_EQ(Ticked(), (std::vector<std::uint32_t>{0x1, 0x2}));
    ChooseMode(5);
    // Leaving the row and coming back fills the controls again from the row's copy. Edits held
    // only in the controls would be lost here.
    Select(8);
    Select(7);
    EXPECT_EQ(Ticked(), (std::vector<std::uint32_t>{0x1, 0x2})) << "the row's copy is kept";
    EXPECT_EQ(ShownMode(), 5);
    EXPECT_EQ(Channel(7).GetSiteMenuItemMask(0), 0x21);

    sheet->reject();
    EXPECT_EQ(Channel(7).GetSiteMenuItemMask(0), 0x21) << "Cancel leaves the record";
    EXPECT_EQ(Channel(7).GetSiteUpDownMode(0), 0);
    EXPECT_EQ(Updates(), std::vector<std::string>{});
    EXPECT_FALSE(document.IsConfigurationModified());

    // A new sheet starts from the record again, which Cancel left at 0x21. Switching off Display
    // size, 0x1, therefore has to write 0x20.
    Open();
    Select(7);
    Toggle("Display size");
    ChooseMode(4);
    sheet->accept();
    EXPECT_EQ(Channel(7).GetSiteMenuItemMask(0), 0x20);
    EXPECT_EQ(Channel(7).GetSiteUpDownMode(0), 4);
    EXPECT_EQ(Updates(), std::vector<std::string>{"UpdatePageObjects(7, 100, 255, -1)"});
    EXPECT_TRUE(document.IsConfigurationModified());
}

TEST_F(MenuItemPageTest, OkSkipsASiteWhoseInterfaceChangedMeanwhile)
{
    Shaped(9, Typed(INTERFACE_TONE));
    Shaped(10, Typed(INTERFACE_DC));
    Open();
    Select(9);
    Toggle("Takeover");
    Select(10);
    Toggle("Takeover");
    ChooseMode(1);
    // Changed behind the open sheet, after the page took its copy of a Tone site. Those edits no
    // longer fit the site, so OK must leave its mask at 0 and still write channel 10.
    Channel(9).SetSiteInterfaceType(0, INTERFACE_CONVENTIONAL_DIGITAL);
    // The views are told after the record holds the new values.
    std::vector<int> whenTold;
    // Reads the record at the moment the update is announced. Views redraw from the record, so a
    // value written after the call would be missed; whenTold would then not hold the new mask and
    // mode.
    services.log.onRecord = [&](const std::string& call) {
        if (call.rfind("UpdatePageObjects", 0) == 0)
            whenTold = {Channel(10).GetSiteMenuItemMask(0), Channel(10).GetSiteUpDownMode(0)};
    };
    sheet->accept();
    // The callback refers to a local of this test, while the log lives on in the fixture, so it is
    // taken out before the test ends.
    services.log.onRecord = nullptr;
    EXPECT_EQ(Channel(9).GetSiteMenuItemMask(0), 0);
    EXPECT_EQ(Channel(10).GetSiteMenuItemMask(0), 0x100);
    EXPECT_EQ(Channel(10).GetSiteUpDownMode(0), 1);
    EXPECT_EQ(whenTold, (std::vector<int>{0x100, 1}));
    EXPECT_EQ(Updates(), std::vector<std::string>{"UpdatePageObjects(10, 100, 255, -1)"});
}

TEST_F(MenuItemPageTest, APasteAsksBeforeItLosesSettingsAndIsRefusedBetweenFamilies)
{
    // The source uses Frequency, 0x2, and Private line, 0x20, with mode 5. The DC rows below have
    // no private line, so a paste onto them must lose the second command and the mode.
    Shaped(11, Typed(INTERFACE_TONE, 0, [](auto&, auto& s) {
        s.m_menuItemMask = 0x22;
        s.m_upDownMode = 5;
    }));
    Shaped(12, Typed(INTERFACE_DC, 0, [](auto&, auto& s) {
        s.m_privateLine = kStateNone;
        s.m_menuItemMask = 0x101;
    }));
    Shaped(13, Typed(INTERFACE_DC, 0, [](auto&, auto& s) { s.m_privateLine = kStateNone; }));
    Shaped(14, Typed(INTERFACE_TRUNKED_DIGITAL, 0, [](auto&, auto& s) { s.m_menuItemMask = 0x10; }));
    Open();
    QPushButton* paste = Button(Page::IDC_PASTE);
    auto* copyFrom = Find<QLabel>(Page::IDC_COPY_FROM);
    EXPECT_FALSE(paste->isEnabled());
    EXPECT_TRUE(copyFrom->isHidden());

    Select(11);
    Button(Page::IDC_COPY)->click();
    EXPECT_TRUE(paste->isEnabled());
    EXPECT_FALSE(copyFrom->isHidden());
    EXPECT_EQ(copyFrom->text(), "Copy from: " + ItemOf(11)->text(0));

    Select(12);
    // The answer is queued before each click, because the question is asked and answered while the
    // click is handled.
    services.shell.messageBoxAnswers = {IDNO};
    paste->click();
    EXPECT_EQ(Boxes(), std::vector<std::string>{kPasteAnyway});
    EXPECT_EQ(Ticked(), (std::vector<std::uint32_t>{0x1, 0x100})) << "No keeps the row";

    services.shell.messageBoxAnswers = {IDYES};
    paste->click();
    EXPECT_EQ(Boxes(), std::vector<std::string>{kPasteAnyway});
    // The paste replaces the row's ticks instead of adding to them: the old 0x101 is gone, and of
    // 0x22 only 0x2 remains.
    EXPECT_EQ(Ticked(), (std::vector<std::uint32_t>{0x2}));
    EXPECT_EQ(ShownMode(), 0) << "private line control is not offered";

    Select(13);
    services.shell.messageBoxAnswers = {IDYES};
    paste->click();
    EXPECT_EQ(Boxes(), std::vector<std::string>{kPasteAnyway});
    EXPECT_EQ(Ticked(), (std::vector<std::uint32_t>{0x2})) << "the copy stays for further rows";

    // Trunked onto Tone.
    Select(14);
    Button(Page::IDC_COPY)->click();
    Select(11);
    // No answer is queued, as this box only tells of the refusal. Row 11 must keep its own 0x22
    // and mode 5.
    paste->click();
    EXPECT_EQ(Boxes(), std::vector<std::string>{kCopyRefused});
    EXPECT_EQ(Ticked(), (std::vector<std::uint32_t>{0x2, 0x20}));
    EXPECT_EQ(ShownMode(), 5);

    sheet->accept();
    EXPECT_EQ(Channel(12).GetSiteMenuItemMask(0), 0x2);
    EXPECT_EQ(Channel(12).GetSiteUpDownMode(0), 0);
    EXPECT_EQ(Channel(11).GetSiteMenuItemMask(0), 0x22);
    EXPECT_EQ(Channel(11).GetSiteUpDownMode(0), 5);
}

TEST_F(MenuItemPageTest, ChangingTheCopySourceCancelsTheCopy)
{
    Shaped(11, Typed(INTERFACE_TONE));
    Open();
    QPushButton* paste = Button(Page::IDC_PASTE);
    auto* copyFrom = Find<QLabel>(Page::IDC_COPY_FROM);
    // Both ways of editing a row are tried. Each round makes a fresh copy, since the change in the
    // round before has cancelled the last one.
    for (const auto& change :
        std::vector<std::function<void()>>{[&] { Toggle("Frequency"); }, [&] { ChooseMode(1); }}) {
        Select(11);
        Button(Page::IDC_COPY)->click();
        // Paste is seen enabled on another row first, which shows that the copy was pending and
        // that only the change on the source ended it.
        Select(12);
        EXPECT_TRUE(paste->isEnabled());
        Select(11);
        change();
        EXPECT_FALSE(paste->isEnabled());
        EXPECT_TRUE(copyFrom->isHidden());
        Select(12);
        EXPECT_FALSE(paste->isEnabled()) << "no copy is pending";
    }
}

// Channel 5 gets two sites with their own interfaces, and only site 1 is made a mobile radio that
// is ready and linked. Channels 6 and 7 give rows for which Reconnect must stay off. The sheet is
// already open when a test starts.
class ReconnectTest : public MenuItemPageTest {
protected:
    ReconnectTest()
    {
        ChannelObjectDbase& channel = Channel(5);
        channel.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
        channel.SetSiteCount(2);
        channel.m_accessible = 1;
        ChannelObjectDbase::Interface& site = *channel.GetSiteInterface(1);
        site.m_interfaceType = INTERFACE_MOBILE;
        site.m_radioModel = 1;
        site.m_interfaceReady = 1;
        site.m_radioLinkState = 1;
        Shaped(6, Typed(INTERFACE_MOBILE, 2)); // a mobile radio that cannot be controlled
        Shaped(7, Typed(INTERFACE_TONE));
        Open();
    }

    std::vector<Bytes> Frames() { return link.Take(); }
};

TEST_F(ReconnectTest, ReconnectAsksForTheSelectedMobileSiteAndIsOffForOtherRows)
{
    QPushButton* reconnect = Button(Page::IDC_RECONNECT);
    EXPECT_FALSE(reconnect->isEnabled());
    Select(5, 1);
    ASSERT_TRUE(reconnect->isEnabled());
    reconnect->click();
    // The whole list is compared, so one click must send this single frame and nothing else.
    EXPECT_EQ(Frames(), (std::vector<Bytes>{{0x2A, 0x03, 0x14, 0x05, 0x01}}));
    EXPECT_TRUE(reconnect->isEnabled());

    // These rows fail for different reasons: a Tone site, a mobile radio of another model, and the
    // site of channel 5 that was not set up as mobile.
    for (const auto& row : std::vector<std::pair<int, int>>{{7, 0}, {6, 0}, {5, 0}}) {
        Select(row.first, row.second);
        EXPECT_FALSE(reconnect->isEnabled()) << row.first << "/" << row.second;
    }
    // Selecting rows must not send anything to the radio; only the button does.
    EXPECT_EQ(Frames(), std::vector<Bytes>{});
}

TEST_F(ReconnectTest, ALinkNoticeForTheSelectedSiteTurnsReconnectOffAndOn)
{
    QPushButton* reconnect = Button(Page::IDC_RECONNECT);
    Select(5, 1);
    ASSERT_TRUE(reconnect->isEnabled());

    // Every record the page takes is freed by it: the run's leak check would see one left behind.
    auto* down = new std::int32_t[3]{0, 1, 0};
    // The record travels as a pointer in the message and then belongs to the page, so the test
    // must not delete it. As it is posted, the button changes only once the events are processed.
    ASSERT_TRUE(
        QtMessageTarget::PostTo(sheet.get(), WM_CHANNEL_SITE_LINK, reinterpret_cast<platform::WPARAM>(down), 0));
    QCoreApplication::processEvents();
    EXPECT_FALSE(reconnect->isEnabled());

    // The second number names the site and the third says whether the link is up. Site 0 is not
    // the selected one, so the button stays off, but the page still takes the record and frees it.
    EXPECT_TRUE(page->OnMobileLinkNotice(new std::int32_t[3]{0, 0, 1})) << "taken, though for another site";
    EXPECT_FALSE(reconnect->isEnabled());
    EXPECT_TRUE(page->OnMobileLinkNotice(new std::int32_t[3]{0, 1, 1}));
    EXPECT_TRUE(reconnect->isEnabled());

    // A record that starts with 1 is not for the page, which must neither free nor change it. It
    // lies on the stack here, so a delete would be an error at once.
    std::int32_t other[3] = {1, 1, 0};
    EXPECT_FALSE(page->OnMobileLinkNotice(other)) << "left to the sheet";
    EXPECT_TRUE(reconnect->isEnabled());
    EXPECT_EQ(other[0], 1);

    Select(7);
    // The notice fits site 0, the selected one, and says the link is up. It is taken, but a link
    // alone must not enable the button.
    EXPECT_TRUE(page->OnMobileLinkNotice(new std::int32_t[3]{0, 0, 1}));
    EXPECT_FALSE(reconnect->isEnabled()) << "a Tone row is no mobile site";
}

} // namespace

}  // namespace channel_menu_item_page_test
