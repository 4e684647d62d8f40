// The Aliases page of the channels configuration: the aliases of the selected
// row and tab beside their default names, editing them through the cleaning,
// what may be edited, the working copy kept across tabs, rows and pages, and OK
// writing it into the channel records.
#include "channel_view_fixture.h"

#include "console/channel/channel_alias_page.h"
#include "console/channel/channel_config_sheet.h"
#include "console/resources/channel_object_dbase.h"
#include "console/testing/recording_services.h"
#include "support/widgets/controlid.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace channel_alias_page_test {

namespace {

using Lines = std::vector<std::pair<std::string, std::string>>; // default name, alias

// These numbers are positions in the tab bar as well as the kind passed to GetAliasText, so they
// must follow the order of captions that the first test checks.
constexpr int kFrequencyTab = 0;
constexpr int kButtonsTab = 1;
constexpr int kIndicatorsTab = 2;
constexpr int kKeyTab = 3;
constexpr int kSiteTab = 4;
constexpr int kTalkgroupTab = 5;
// RemovedMessages compares whole log entries, so this text has to match the message box's letter
// for letter.
const std::string kRemovedMessage = "Invalid characters were found and removed from the alias!";

// Another page of the sheet, to leave the Aliases page for.
class OtherPage : public ChannelConfigPage {
public:
    OtherPage() : ChannelConfigPage(QStringLiteral("Indicators")) { }
    void OnApply(bool) override { }
    void OnCancel() override { }

protected:
    void OnInitDialog() override { }
};

// The tests share one course: shape the channel records, call Open, pick a row and tab with
// Choose, edit with Type, then read the list with Shown or the working copy with GetAliasText.
// Shaping comes first because the sheet copies the aliases when it is made.
class AliasPageTest : public ChannelViewTest {
protected:
    // Site 0 of the channel as an interface of that type with its default
    // aliases.
    static ChannelObjectDbase::Interface& Shape(int index, int type, int frequencies = 0)
    {
        auto& site = Site(index);
        site.m_interfaceType = type;
        site.m_frequencyCount = frequencies;
        // Comes after the type and the count, so that the reset works on the interface as just
        // shaped. Aliases a test sets by hand must therefore follow the call to Shape.
        Channel(index).ResetSiteAliases(0);
        return site;
    }
    static void Mobile(int index, int model)
    {
        // Set ahead of Shape, whose alias reset then finds the model already in place.
        Site(index).m_radioModel = model;
        Shape(index, INTERFACE_MOBILE);
    }

    // The sheet with the page, shown; the records must be shaped before.
    void Open(bool withOtherPage = false)
    {
        sheet = std::make_unique<ChannelConfigSheet>(nullptr);
        page = new ChannelAliasPage(*sheet);
        sheet->AddPage(page);
        if (withOtherPage)
            sheet->AddPage(new OtherPage);
        sheet->show();
        QCoreApplication::processEvents();
    }
    QTreeWidget& ChannelList() { return *FindControl<QTreeWidget>(*page, ChannelAliasPage::IDC_CHANNEL_LIST); }
    QTabBar& Tabs() { return *FindControl<QTabBar>(*page, ChannelAliasPage::IDC_ALIAS_TABS); }
    QTreeWidget& AliasList() { return *FindControl<QTreeWidget>(*page, ChannelAliasPage::IDC_ALIAS_LIST); }

    // The row of the sheet's lists that stands for the channel's site.
    static int RowOf(int channel, int site)
    {
        // The result is a position in BuildChannelRows, not in the visible list, and is -1 when
        // the channel's site has no row.
        const std::vector<ChannelListRow> rows = BuildChannelRows();
        const auto found = std::find_if(rows.begin(), rows.end(),
            [&](const ChannelListRow& row) { return row.channel->GetIndex() == channel && row.site == site; });
        return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
    }
    // Selects the row in the channel list, as a click does.
    void Choose(int channel, int site, int tab)
    {
        const int row = RowOf(channel, site);
        for (int at = 0; at < ChannelList().topLevelItemCount(); ++at) {
            QTreeWidgetItem* item = ChannelList().topLevelItem(at);
            // Items are matched by the row number they carry in Qt::UserRole, since the list is
            // shown sorted by name and an item's place need not equal its row.
            if (item->data(0, Qt::UserRole).toInt() == row)
                ChannelList().setCurrentItem(item);
        }
        Tabs().setCurrentIndex(tab);
    }
    Lines Shown()
    {
        Lines lines;
        for (int at = 0; at < AliasList().topLevelItemCount(); ++at) {
            const QTreeWidgetItem* item = AliasList().topLevelItem(at);
            // The alias is column 0 and the default name column 1, so the two are swapped here to
            // give the pair the order of Lines.
            lines.emplace_back(item->text(1).toStdString(), item->text(0).toStdString());
        }
        return lines;
    }
    // The edit box of the line, opened with Insert.
    QLineEdit* EditBox(int line)
    {
        AliasList().setCurrentItem(AliasList().topLevelItem(line));
        QTest::keyClick(&AliasList(), Qt::Key_Insert);
        // Null when no edit box was opened on the line, for example because the list is disabled;
        // callers check for it before using the box.
        return qobject_cast<QLineEdit*>(AliasList().indexWidget(AliasList().model()->index(line, 0)));
    }
    // Types the text into the line's edit box and ends the edit with Enter.
    void Type(int line, const QString& text)
    {
        QLineEdit* box = EditBox(line);
        // A failed ASSERT leaves only this helper; the calling test goes on and fails at its own
        // checks.
        ASSERT_NE(box, nullptr);
        // QLineEdit cuts the text to its maxLength, so a text meant to reach the cleaning whole
        // must fit the limit: "x:y" just fits the three characters of an indicator.
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    int RemovedMessages() const
    {
        // The log runs from the start of the test, so the count adds up across edits and is not
        // reset between them.
        const auto& calls = services.log.Calls();
        return static_cast<int>(
            std::count(calls.begin(), calls.end(), "MessageBox(\"" + kRemovedMessage + "\", \"\", 257)"));
    }

    // Declared before the sheet, so it is destroyed after it and can still take calls the sheet
    // makes while closing.
    RecordingServices services;
    std::unique_ptr<ChannelConfigSheet> sheet;
    ChannelAliasPage* page = nullptr;
};

TEST_F(AliasPageTest, EachKindHasItsTabAndEachAliasItsDefaultNameShownFirst)
{
    Shape(3, INTERFACE_TONE, 3);
    Mobile(4, 1);
    Open();
    std::vector<std::string> tabs;
    for (int tab = 0; tab < Tabs().count(); ++tab)
        tabs.push_back(Tabs().tabText(tab).toStdString());
    EXPECT_EQ(tabs, (std::vector<std::string>{"Frequency", "Buttons", "Indicators", "CKR", "Site", "Talkgroup"}));
    EXPECT_EQ(AliasList().headerItem()->text(0), "Alias");
    EXPECT_EQ(AliasList().headerItem()->text(1), "Default Name");
    // The header's visual place 0 shows logical column 1. Only the display is reordered; item
    // texts keep their logical columns.
    EXPECT_EQ(AliasList().header()->logicalIndex(0), 1) << "the default name is the first column shown";
    EXPECT_FALSE(Tabs().isEnabled()) << "no row yet";

    Choose(3, 0, kFrequencyTab);
    EXPECT_EQ(Shown(),
        (Lines{{"Frequency 1", "Frequency 1"}, {"Frequency 2", "Frequency 2"}, {"Frequency 3", "Frequency 3"}}));
    EXPECT_EQ(sheet->m_selectedRow, RowOf(3, 0));

    // Written into the record after Open, so it must not show up: the list still has to give
    // "Button C" from the sheet's copy.
    Channel(4).GetSiteInterface(0)->m_controlHeadButtonAliases[0] = "never copied";
    Choose(4, 0, kButtonsTab);
    const Lines buttons = Shown();
    // ASSERT rather than EXPECT, because the next check indexes the list and would read past its
    // end if it were empty.
    ASSERT_EQ(buttons.size(), 11U);
    EXPECT_EQ(buttons[0], (std::pair<std::string, std::string>{"Button C", "Button C"}))
        << "the page shows the copy taken with the sheet";
    Tabs().setCurrentIndex(kIndicatorsTab);
    const Lines indicators = Shown();
    ASSERT_EQ(indicators.size(), 6U);
    EXPECT_EQ(indicators[0].first, "Button D");
}

TEST_F(AliasPageTest, TypedAliasesAreCleanedAndTheRemovalReported)
{
    Shape(3, INTERFACE_TONE, 3);
    Mobile(4, 0);
    Open();

    Choose(3, 0, kFrequencyTab);
    QLineEdit* box = EditBox(0);
    ASSERT_NE(box, nullptr) << "Insert opens the edit box";
    EXPECT_EQ(box->maxLength(), 16);
    // Drops the box that was opened only to read its limit; Type opens a fresh one.
    QTest::keyClick(box, Qt::Key_Escape);
    Type(0, "R&D 2");
    // Nothing is removed from a text of blanks, so it is refused without a message and the count
    // below stays at 1 from the ampersand alone.
    Type(1, "   ");
    EXPECT_EQ(Shown()[0].second, "RD 2");
    EXPECT_EQ(Shown()[1].second, "Frequency 2") << "blanks are not taken";
    EXPECT_EQ(RemovedMessages(), 1);

    Choose(4, 0, kIndicatorsTab);
    box = EditBox(5);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->maxLength(), 3);
    QTest::keyClick(box, Qt::Key_Escape);
    Type(5, "x:y");
    // The colon is removed and the rest put in capitals, which happens on the indicators' tab
    // only; "R&D 2" above kept its case rules on the frequency tab.
    EXPECT_EQ(Shown()[5], (std::pair<std::string, std::string>{"Button F", "XY"}));
    EXPECT_EQ(RemovedMessages(), 2);

    // Another tab keeps the edits in the working copy, not yet in the records.
    Tabs().setCurrentIndex(kButtonsTab);
    EXPECT_EQ(sheet->GetAliasText(3, 0, kFrequencyTab, 0), "RD 2");
    EXPECT_EQ(sheet->GetAliasText(4, 0, kIndicatorsTab, 5), "XY");
    // The record still has its default "F", while the working copy already holds "XY".
    EXPECT_EQ(Channel(4).GetSiteShortButtonAliases(0)[5], "F");
    Tabs().setCurrentIndex(kIndicatorsTab);
    EXPECT_EQ(Shown()[5].second, "XY");
}

TEST_F(AliasPageTest, WhatMayBeEdited)
{
    Shape(3, INTERFACE_TONE, 1);
    // The talkgroup count is set on the returned reference, after Shape has done its reset, so the
    // talkgroup aliases need a reset of their own on the next line.
    Shape(4, INTERFACE_TRUNKED_DIGITAL).m_talkgroupCount = 1;
    Channel(4).ResetTalkgroupAliases(0);
    Shape(6, INTERFACE_CONVENTIONAL_DIGITAL, 2);
    Open();
    struct Case {
        int channel, tab;
        std::size_t lines;
        bool editable;
    };
    const Case cases[] = {
        {3, kFrequencyTab, 1, false}, // one frequency is shown but fixed
        {4, kTalkgroupTab, 1, true}, // one talkgroup may still be named
        {6, kKeyTab, 0, false}, // no keys
        {6, kFrequencyTab, 2, true},
        {3, kSiteTab, 1, false},
    };
    for (const Case& c : cases) {
        Choose(c.channel, 0, c.tab);
        EXPECT_EQ(Shown().size(), c.lines) << "channel " << c.channel << " tab " << c.tab;
        EXPECT_EQ(AliasList().isEnabled(), c.editable) << "channel " << c.channel << " tab " << c.tab;
        // The tabs stay usable even when the chosen tab's list is empty or fixed, so the user can
        // move on to another tab.
        EXPECT_TRUE(Tabs().isEnabled());
    }
    ChannelList().clearSelection();
    EXPECT_FALSE(Tabs().isEnabled());
    EXPECT_FALSE(AliasList().isEnabled());
    EXPECT_EQ(sheet->m_selectedRow, -1);
}

TEST_F(AliasPageTest, OkKeepsTheAliasesOfKeysTheMaskDoesNotList)
{
    auto& site = Shape(6, INTERFACE_CONVENTIONAL_DIGITAL, 2);
    // Bits 0 and 2 are set, so keys 1 and 3 are listed. The second line of the list is therefore
    // key index 2, not 1.
    site.m_keyMask = 0x0005;
    Channel(6).ResetKeyAliases(0);
    // An unlisted key's alias, set before Open so that it is part of what the sheet starts from.
    // Saving by line number instead of key index would overwrite it with "Gamma".
    site.m_keyAliases[1] = "Old";
    Open();
    Choose(6, 0, kKeyTab);
    EXPECT_EQ(Shown(), (Lines{{"CKR 1", "CKR 1"}, {"CKR 3", "CKR 3"}}));
    Type(0, "Alpha");
    Type(1, "Gamma");
    Tabs().setCurrentIndex(kFrequencyTab); // the CKR tab is saved
    Tabs().setCurrentIndex(kKeyTab);
    // The second save starts from an already saved copy; key index 2 must still hold "Gamma"
    // afterwards although only the first line is typed again.
    Type(0, "Alpha 1"); // and saved again as the sheet closes
    sheet->accept();
    const std::vector<std::string>& keys = Channel(6).GetSiteKeyAliases(0);
    ASSERT_GE(keys.size(), 3U);
    EXPECT_EQ(keys[0], "Alpha 1");
    EXPECT_EQ(keys[1], "Old");
    EXPECT_EQ(keys[2], "Gamma");
}

TEST_F(AliasPageTest, RowAndTabLastAcrossPagesAndSitesShareTheChannelsSiteNames)
{
    auto& five = Channel(5);
    five.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
    five.SetSiteCount(2);
    five.ResetSiteNames(1);
    Shape(5, INTERFACE_TONE, 2);
    // Shape handles site 0 only, so the second site's interface gets its type by hand.
    five.GetSiteInterface(1)->m_interfaceType = INTERFACE_TONE;
    Open(true);
    Choose(5, 0, kSiteTab);
    EXPECT_EQ(Shown(), (Lines{{"Main Site", "Main Site"}, {"Alternate site", "Alternate site"}}));
    Type(1, "North hill");

    // The other site's row of the same channel, where the name typed under site 0 must appear.
    Choose(5, 1, kSiteTab);
    EXPECT_EQ(Shown()[1].second, "North hill") << "the site names are the channel's";
    const int row = sheet->m_selectedRow;
    EXPECT_EQ(row, RowOf(5, 1));

    // Away and back: the same row and tab.
    ASSERT_TRUE(sheet->SetActivePage(1));
    ASSERT_TRUE(sheet->SetActivePage(0));
    EXPECT_EQ(Tabs().currentIndex(), kSiteTab);
    EXPECT_EQ(sheet->m_selectedRow, row);
    EXPECT_EQ(Shown()[1].second, "North hill");
    // Another page chose another row meanwhile: the page follows it.
    ASSERT_TRUE(sheet->SetActivePage(1));
    // Stands for a choice made on the other page: the sheet's m_selectedRow is the state the pages
    // share, and the Aliases page has to read it again when it becomes active.
    sheet->m_selectedRow = RowOf(5, 0);
    ASSERT_TRUE(sheet->SetActivePage(0));
    EXPECT_EQ(ChannelList().selectedItems().front()->data(0, Qt::UserRole).toInt(), RowOf(5, 0));

    sheet->accept();
    EXPECT_EQ(five.m_siteNames, (std::vector<std::string>{"Main Site", "North hill"}));
}

TEST_F(AliasPageTest, CancelLeavesTheRecords)
{
    Shape(3, INTERFACE_TONE, 3);
    Open();
    Choose(3, 0, kFrequencyTab);
    Type(2, "Harbour");
    sheet->reject();
    // Index 2 is the line that was typed over, so "Harbour" here would mean that the edit had gone
    // past the working copy.
    EXPECT_EQ(Channel(3).GetSiteFrequencyAliases(0)[2], "Frequency 3");
}

TEST_F(AliasPageTest, Screenshot)
{
    Mobile(4, 1);
    Open();
    Choose(4, 0, kButtonsTab);
    Type(0, "Scan");
    sheet->resize(sheet->sizeHint());
    // No stored picture is compared; the test asks only that SaveScreenshot returns something that
    // is not empty.
    EXPECT_FALSE(SaveScreenshot(*sheet, "channel_alias_page").empty());
}

} // namespace

}  // namespace channel_alias_page_test
