// The Summary List page of the channels configuration: the channels and the
// members, the two buttons and the keys that move channels between them, and OK
// writing the members into the summary list with the activity log, the channel
// set and the modified mark following.
#include "channel_view_fixture.h"

#include "console/channel/channel_config_sheet.h"
#include "console/channel/channel_summary_list_page.h"
#include "console/channel/channel_summary_members.h"
#include "console/document/console_doc.h"
#include "console/document/testing/configured_records.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "console/services/misc_variables.h"
#include "console/testing/recording_link.h"
#include "console/testing/recording_services.h"
#include "support/widgets/controlid.h"
#include "testing/widgets/screenshot.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace channel_summary_list_page_test {

namespace {

using Calls = std::vector<std::string>;

// Setup shared by the Summary List tests. The services, the activity log and the link write into
// one log, so a test can compare the order of calls across all three as a single list. The records
// and console texts come from the base fixture.
class SummaryListPageTest : public ChannelViewTest {
protected:
    SummaryListPageTest()
    {
        services.shell.getMainWindowPlacementAnswer = MainWindowPlacement{};
        services.callerId.activityLogAnswer = &activityLog;
        // With the link on the services' log, a sent message appears there as "Msg(41)" in its
        // place between the service calls.
        link.log = &services.log;
        LayoutReconfigMode_G = true;
    }
    // The reconfiguration mode is a global, so it must be put back or later tests in the same run
    // would start with it set.
    ~SummaryListPageTest() override { LayoutReconfigMode_G = false; }

    static SummaryListObjectDbase& Summary()
    {
        return static_cast<SummaryListObjectDbase&>(*SysResDb_G.FindRecord(KIND_SUMMARY_LIST, 0));
    }
    // Reads the record, not the page, which lets a test tell what was written from what is merely
    // shown. The set drops the order, so adding 9 and then 2 compares equal to {2, 9}.
    static std::set<int> Members()
    {
        std::set<int> members;
        for (std::size_t at = 0; at < Summary().GetChannelCount(); ++at)
            members.insert(Summary().GetChannel(static_cast<int>(at), true)->GetIndex());
        return members;
    }
    // Every channel of the console is shown by a view of its own.
    static void ShowAllChannels()
    {
        // Gives channels 0 to 127 one view each. A test then takes single views away again to get
        // a channel that is shown nowhere.
        for (int index = 0; index < 128; ++index)
            Channel(index).AddView();
    }

    // May be called again within a test for a later visit: the new sheet replaces the old one, and
    // its page takes its lines from the records anew. The log is cleared last so that calls made
    // while opening don't show up in the expected lists.
    void Open()
    {
        sheet = std::make_unique<ChannelConfigSheet>(nullptr);
        page = new ChannelSummaryListPage;
        sheet->AddPage(page);
        sheet->show();
        QCoreApplication::processEvents();
        services.log.Clear();
    }
    QTreeWidget& ChannelList() { return *FindControl<QTreeWidget>(*page, ChannelSummaryListPage::IDC_CHANNEL_LIST); }
    QTreeWidget& MemberList() { return *FindControl<QTreeWidget>(*page, ChannelSummaryListPage::IDC_MEMBER_LIST); }
    QPushButton& AddButton() { return *FindControl<QPushButton>(*page, ChannelSummaryListPage::IDC_ADD); }
    QPushButton& RemoveButton() { return *FindControl<QPushButton>(*page, ChannelSummaryListPage::IDC_REMOVE); }

    // A line is known by the channel index in the user data of its first column, not by its
    // position or text. The result is null when the channel has no line.
    static QTreeWidgetItem* LineOf(QTreeWidget& list, int channel)
    {
        for (int at = 0; at < list.topLevelItemCount(); ++at) {
            if (list.topLevelItem(at)->data(0, Qt::UserRole).toInt() == channel)
                return list.topLevelItem(at);
        }
        return nullptr;
    }
    // A set hides a channel listed twice, which is why the tests also compare the number of lines.
    static std::set<int> Channels(QTreeWidget& list)
    {
        std::set<int> channels;
        for (int at = 0; at < list.topLevelItemCount(); ++at)
            channels.insert(list.topLevelItem(at)->data(0, Qt::UserRole).toInt());
        return channels;
    }
    // Makes the selection exactly the given channels. Each of them must have a line in the list,
    // because the result of LineOf is used without a check.
    static void Select(QTreeWidget& list, std::initializer_list<int> channels)
    {
        list.clearSelection();
        for (int channel : channels)
            LineOf(list, channel)->setSelected(true);
    }
    // Marks are read from the channel list, also after a copy or cut in the member list: the mark
    // sits on the channel's line there.
    std::set<int> Marked()
    {
        std::set<int> marked;
        for (int at = 0; at < ChannelList().topLevelItemCount(); ++at) {
            if (ChannelSummaryListPage::IsMarked(*ChannelList().topLevelItem(at)))
                marked.insert(ChannelList().topLevelItem(at)->data(0, Qt::UserRole).toInt());
        }
        return marked;
    }

    // The order of these members matters. The activity log is built from the services' log, so the
    // services come first; the sheet is declared after the services, link and document, so it is
    // destroyed before them, and the base fixture clears the records after that.
    RecordingServices services;
    RecordingActivityLog activityLog{services.log};
    RecordingMsgLink link;
    CConsoleDoc document;
    std::unique_ptr<ChannelConfigSheet> sheet;
    ChannelSummaryListPage* page = nullptr;
};

TEST_F(SummaryListPageTest, TheListsShowTheChannelsAndTheMembersOnce)
{
    auto& five = Channel(5);
    // Three sites on channel 5 would add lines if the list went by site. The expected count stays
    // at 127: 128 channels less the disabled channel 6.
    five.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
    five.SetSiteCount(3);
    Channel(6).SetEnabled(false);
    ASSERT_TRUE(Summary().AddChannel(9));
    ASSERT_TRUE(Summary().AddChannel(2));
    Open();
    EXPECT_EQ(ChannelList().topLevelItemCount(), 127) << "one line a channel, the disabled one left out";
    EXPECT_EQ(Channels(MemberList()), (std::set<int>{2, 9}));
    EXPECT_EQ(ChannelList().headerItem()->text(1), "Signaling");
    EXPECT_TRUE(MemberList().selectedItems().isEmpty()) << "the first member has the focus, not the selection";
    EXPECT_EQ(MemberList().currentItem(), MemberList().topLevelItem(0));
    EXPECT_TRUE(AddButton().isEnabled());
    EXPECT_TRUE(RemoveButton().isEnabled());

    // The buttons: a member is added once; removing the last member disables
    // "&<-".
    Select(ChannelList(), {2, 3});
    // Channel 2 is a member already, so of the two selected channels just 3 is added: two lines
    // become three.
    AddButton().click();
    EXPECT_EQ(Channels(MemberList()), (std::set<int>{2, 3, 9}));
    EXPECT_EQ(MemberList().topLevelItemCount(), 3);
    EXPECT_TRUE(LineOf(MemberList(), 3)->isSelected());
    // The second click finds both 2 and 3 among the members and adds nothing. The line count
    // proves it, since a set would not show a double entry.
    AddButton().click();
    EXPECT_EQ(MemberList().topLevelItemCount(), 3);
    MemberList().selectAll();
    RemoveButton().click();
    EXPECT_EQ(MemberList().topLevelItemCount(), 0);
    EXPECT_FALSE(RemoveButton().isEnabled());
    EXPECT_EQ(Members(), (std::set<int>{2, 9})) << "nothing is written before OK";
}

TEST_F(SummaryListPageTest, CopyCutAndPasteMoveMarkedChannels)
{
    ASSERT_TRUE(Summary().AddChannel(2));
    Open();
    // Ctrl+C on the channels marks exactly the selection.
    Select(ChannelList(), {7});
    QTest::keyClick(&ChannelList(), Qt::Key_C, Qt::ControlModifier);
    // A second copy replaces the marks of the first: 7 must no longer be marked afterwards.
    Select(ChannelList(), {2, 4, 5});
    QTest::keyClick(&ChannelList(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Marked(), (std::set<int>{2, 4, 5}));

    // Ctrl+V on the members adds the marked channels that are not members; again,
    // nothing, and the key is passed on.
    QTest::keyClick(&MemberList(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Channels(MemberList()), (std::set<int>{2, 4, 5}));
    // Of the marked channels 2, 4 and 5, the first was a member before, so one line grows to three
    // and not to four.
    EXPECT_EQ(MemberList().topLevelItemCount(), 3);
    // The page is called directly here because its return value tells whether it used the key,
    // which a simulated key press would not show. With all marked channels already members there
    // is nothing to paste, so the key is refused.
    EXPECT_FALSE(page->PreTranslateKey(MemberList(), Qt::Key_V, Qt::ControlModifier));
    EXPECT_EQ(MemberList().topLevelItemCount(), 3);

    // Ctrl+X removes the selected members and marks them; Ctrl+V brings them
    // back.
    Select(MemberList(), {4});
    QTest::keyClick(&MemberList(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Channels(MemberList()), (std::set<int>{2, 5}));
    // The cut replaces the marks {2, 4, 5} with {4}.
    EXPECT_EQ(Marked(), (std::set<int>{4}));
    // Channel 4 has just left the members, so this paste has something to add and the key counts
    // as used.
    EXPECT_TRUE(page->PreTranslateKey(MemberList(), Qt::Key_V, Qt::ControlModifier));
    EXPECT_EQ(Channels(MemberList()), (std::set<int>{2, 4, 5}));

    // Ctrl+C on the members marks their channels; without a selection the keys
    // are not used.
    Select(MemberList(), {2, 5});
    QTest::keyClick(&MemberList(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Marked(), (std::set<int>{2, 5}));
    MemberList().clearSelection();
    EXPECT_FALSE(page->PreTranslateKey(MemberList(), Qt::Key_C, Qt::ControlModifier));
    EXPECT_FALSE(page->PreTranslateKey(MemberList(), Qt::Key_X, Qt::ControlModifier));
    ChannelList().clearSelection();
    EXPECT_FALSE(page->PreTranslateKey(ChannelList(), Qt::Key_C, Qt::ControlModifier));
    // Refused keys must leave the marks as they were; an empty selection does not clear them.
    EXPECT_EQ(Marked(), (std::set<int>{2, 5}));

    // Delete removes the selected members.
    Select(MemberList(), {2, 4});
    QTest::keyClick(&MemberList(), Qt::Key_Delete);
    EXPECT_EQ(Channels(MemberList()), (std::set<int>{5}));
}

TEST_F(SummaryListPageTest, OkOnAShownListFollowsAChannelShownNowhereElse)
{
    ShowAllChannels();
    // Takes back the one view that ShowAllChannels gave channel 7. The next line shows the summary
    // list itself, so once 7 is a member the list is the only place that shows it.
    Channel(7).RemoveView();
    Summary().AddView();
    Open();
    Select(ChannelList(), {7});
    AddButton().click();
    sheet->accept();
    EXPECT_EQ(Members(), (std::set<int>{7}));
    // The log is cleared at the end of Open, so these are the calls made since then: the entries
    // of channel 7 come back before the message goes out, and the views are refreshed last.
    EXPECT_EQ(services.log.Take(),
        (Calls{"ActivityLog()", "RestoreChannelEntries(7)", "Msg(41)", "UpdatePageObjects(0, 134, 3, -1)"}));
    const std::vector<std::vector<std::uint8_t>> frames = link.Take();
    ASSERT_EQ(frames.size(), 1U);
    // Stops the test before bytes 0 and 2 are read from a frame that is too short.
    ASSERT_GE(frames[0].size(), 3U);
    EXPECT_EQ(frames[0][0], 41);
    EXPECT_EQ(frames[0][2], 5) << "the channel set";
    EXPECT_TRUE(document.IsConfigurationModified());

    // A later visit takes it out again.
    Open();
    // The new page has taken channel 7 from the record as its one member, so selecting all selects
    // just that.
    MemberList().selectAll();
    RemoveButton().click();
    sheet->accept();
    EXPECT_TRUE(Members().empty());
    // The same sequence as when 7 joined, except that its entries are removed instead of restored.
    EXPECT_EQ(services.log.Take(),
        (Calls{"ActivityLog()", "RemoveChannelEntries(7)", "Msg(41)", "UpdatePageObjects(0, 134, 3, -1)"}));
}

TEST_F(SummaryListPageTest, OkMarksEveryChangeOfTheMembersButFollowsOnlyChannelsShownOnlyInAShownList)
{
    // One call of ApplySummaryListMembers on a list that holds 2 and 9, with the calls and the
    // modified mark it must lead to.
    struct Case {
        const char* what;
        bool listShown;
        // Gives channel 7 a view of its own, so that its joining the list changes nothing about
        // whether it is shown.
        bool sevenShownElsewhere;
        // False makes the services answer null for the activity log. It is still asked for and the
        // message still goes, but no channel entries are touched.
        bool mainWindow;
        std::vector<int> members; // from {2, 9}
        Calls calls;
        bool modified;
    };
    // Expected in each case, also where the members stay the same.
    const Calls refresh{"UpdatePageObjects(0, 134, 3, -1)"};
    // For {9, 2} the members differ in order alone, and for {2, 9, 200} the undefined 200 is
    // dropped, leaving {2, 9}: neither counts as a change. With the list on no page, 7 joins and
    // the document is marked, but the activity log isn't even asked for.
    const Case cases[] = {
        {"a list on no page", false, false, true, {2, 7, 9}, refresh, true},
        {"a channel shown elsewhere", true, true, true, {2, 7, 9}, {"ActivityLog()", refresh[0]}, true},
        {"the same members", true, false, true, {9, 2}, {"ActivityLog()", refresh[0]}, false},
        {"a member that only the list showed leaves", true, false, true, {9},
            {"ActivityLog()", "RemoveChannelEntries(2)", "Msg(41)", refresh[0]}, true},
        {"no main window", true, false, false, {2, 7, 9}, {"ActivityLog()", "Msg(41)", refresh[0]}, true},
        {"an undefined channel", true, false, true, {2, 9, 200}, {"ActivityLog()", refresh[0]}, false},
    };
    for (const Case& c : cases) {
        // Members and view counts live in the records, so each case builds them anew and does not
        // inherit those of the case before.
        SysResDb_G.RemoveAllRecords();
        BuildConfiguredRecords();
        ShowAllChannels();
        for (int index : {2, 7, 9})
            Channel(index).RemoveView();
        if (c.sevenShownElsewhere)
            Channel(7).AddView();
        Summary().AddChannel(2);
        Summary().AddChannel(9);
        if (c.listShown)
            Summary().AddView();
        services.callerId.activityLogAnswer = c.mainWindow ? &activityLog : nullptr;
        // Reset after the setup, as are the log and the link below, so that whatever is found
        // afterwards comes from the call under test.
        document.SetConfigurationModified(false);
        services.log.Clear();
        link.Take();

        ApplySummaryListMembers(c.members);
        std::set<int> expected(c.members.begin(), c.members.end());
        // 200 is no defined channel and must not reach the record. In the other cases the erase
        // finds nothing and has no effect.
        expected.erase(200);
        EXPECT_EQ(Members(), expected) << c.what;
        EXPECT_EQ(services.log.Take(), c.calls) << c.what;
        // Ties the frames to the log: one frame for each "Msg(41)" expected, so none in the cases
        // without it.
        EXPECT_EQ(link.Take().size(), std::count(c.calls.begin(), c.calls.end(), "Msg(41)")) << c.what;
        EXPECT_EQ(document.IsConfigurationModified(), c.modified) << c.what;
    }
}

TEST_F(SummaryListPageTest, Screenshot)
{
    ASSERT_TRUE(Summary().AddChannel(2));
    ASSERT_TRUE(Summary().AddChannel(9));
    Open();
    // Copying channel 4 puts a marked line into the picture beside the two members.
    Select(ChannelList(), {4});
    QTest::keyClick(&ChannelList(), Qt::Key_C, Qt::ControlModifier);
    sheet->resize(sheet->sizeHint());
    EXPECT_FALSE(SaveScreenshot(*sheet, "channel_summary_list_page").empty());
}

} // namespace

}  // namespace channel_summary_list_page_test
