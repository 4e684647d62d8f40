// Whether page list entries can be sent: codes by format type, custom pages, names, the
// steering channel and frequency, groups and their format class, and the page buttons' views.
#include "page_list_world.h"

#include "console/paging/manual_page_dlg.h"
#include "console/paging/page_list_validation.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/paging_channels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace page_list_validation_test {

namespace {

ChannelObjectDbase& UsableChannel(int index, int unitIdFormat, int frequencies)
{
    auto& channel = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, index));
    channel.SetDefined(true);
    channel.SetEnabled(true);
    channel.m_accessible = 1;
    channel.CurrentInterface().m_interfaceReady = 1;
    channel.CurrentInterface().m_interfaceType = INTERFACE_TONE;
    channel.CurrentInterface().m_unitIdFormat = unitIdFormat;
    channel.CurrentInterface().m_frequencyCount = frequencies;
    channel.AddView();
    return channel;
}

class PageListValidationTest : public ::testing::Test {
protected:
    PageListValidationTest()
    {
        SysResDb_G.FindRecord(KIND_SUMMARY_LIST, 0)->SetDefined(true);
        tables.SetCustomPage(0, "310", 0);
    }

    // The code test of a page of a slot of that type and parameters; the code as it is kept.
    bool CodeValid(int type, int parameter1, int parameter2, std::string& code)
    {
        tables.SetPageFormat(3, "F", type, parameter1, parameter2, 0);
        auto page = Page(1, 3, code);
        const bool valid = IsPageEntryValid(*page, &tables);
        code = page->m_csPageCode;
        return valid;
    }

    PageListWorld world;
    PageFormatTables tables;
};

TEST_F(PageListValidationTest, CodesByFormatType)
{
    struct Case {
        int type, parameter1, parameter2;
        std::string code;
        bool valid;
        std::string kept;
    };
    const std::vector<Case> cases = {
        {7, 0, 0, "007", true, "007"},        {7, 0, 0, "07", false, "07"},
        {0, 0, 0, "12A", false, "12A"},       {1, 0, 0, "7b3a", true, "7B3A"},
        {1, 0, 0, "7c3a", false, "7C3A"},     {1, 0, 0, "ab1", false, "ab1"},
        {2, 0, 0, "912", false, "912"},       {2, 0, 0, "812", true, "812"},
        {2, 1, 0, "399", true, "399"},        {2, 1, 0, "499", false, "499"},
        {2, 2, 0, "012", true, "012"},        {2, 2, 0, "112", false, "112"},
        {2, 4, 0, "012", false, "012"},       {4, 0, 0, "12345", true, "12345"},
        {10, 5, 0, "DE0A", true, "DE0A"},     {10, 5, 0, "0F00", false, "0F00"},
        {10, 5, 0, "E001", false, "E001"},    {10, 5, 0, "0000", false, "0000"},
        {10, 0, 0, "f100", true, "F100"},     {10, 12, 0, "1234", false, "1234"},
        {11, 0, 0, "09999999", true, "09999999"}, {11, 0, 0, "000000000", false, "000000000"},
        {11, 0, 0, "16777215", true, "16777215"}, {11, 0, 0, "16777216", false, "16777216"},
        {11, 0, 0, "0", false, "0"},          {11, 7, 0, "5", false, "5"},
        {11, 1, 1, "00001", true, "00001"},   {11, 1, 1, "000001", false, "000001"},
        {11, 1, 1, "65536", false, "65536"},  {11, 1, 0, "000001", true, "000001"},
        {12, 0, 0, "beef", true, "BEEF"},     {9, 0, 0, "12ABCD", true, "12ABCD"},
        {9, 0, 0, "12*", false, "12*"},       {9, 0, 0, "", false, ""},
        {8, 0, 0, "12*#d", true, "12*#D"},    {13, 0, 0, "12345678901234567", false, "12345678901234567"},
        {14, 0, 0, "1", false, "1"},
    };
    for (const Case& test : cases) {
        std::string code = test.code;
        EXPECT_EQ(CodeValid(test.type, test.parameter1, test.parameter2, code), test.valid)
            << "type " << test.type << " (" << test.parameter1 << ", " << test.parameter2 << ") " << test.code;
        EXPECT_EQ(code, test.kept) << "type " << test.type << " " << test.code;
    }
}

TEST_F(PageListValidationTest, CustomPagesNamesAndFormats)
{
    tables.SetPageFormat(0, "F", 0, 0, 0, 0);
    EXPECT_TRUE(IsPageEntryValid(*Page(1, 254, "310"), &tables));
    EXPECT_FALSE(IsPageEntryValid(*Page(1, 254, "31"), &tables));
    tables.SetCustomPage(1, "3AB", 0);
    EXPECT_FALSE(IsPageEntryValid(*Page(1, 254, "3ab"), &tables)) << "letter case counts";
    EXPECT_TRUE(IsPageEntryValid(*Page(1, 0, "123", 255, 0, std::string(16, 'N')), &tables));
    EXPECT_FALSE(IsPageEntryValid(*Page(1, 0, "123", 255, 0, std::string(17, 'N')), &tables));
    EXPECT_FALSE(IsPageEntryValid(*Page(1, 0, "123", 255, 0, ""), &tables));
    EXPECT_TRUE(IsPageEntryValid(*Page(1, 0, "123", 255, 0, "\xC3\xA9t\xC3\xA9"), &tables));
    EXPECT_FALSE(IsPageEntryValid(*Page(1, 1, "1234"), &tables)) << "slot 1 is not defined";
    EXPECT_FALSE(IsPageEntryValid(*Page(1, 255, "123"), &tables));
    EXPECT_FALSE(IsPageEntryValid(*Page(1, 0, "123"), nullptr)) << "no manual paging dialog";
}

TEST_F(PageListValidationTest, Steering)
{
    tables.SetPageFormat(0, "Tone", 0, 0, 0, 0);
    tables.SetPageFormat(11, "Unit", 11, 0, 0, 0);
    tables.SetPageFormat(10, "Zef", 10, 0, 0, 0);
    UsableChannel(7, 4, 3);
    UsableChannel(8, 2, 0);
    ChannelObjectDbase& digital = UsableChannel(9, 5, 0);
    digital.CurrentInterface().m_interfaceType = INTERFACE_CONVENTIONAL_DIGITAL;
    digital.CurrentInterface().m_radioLinkState = 1;
    struct Case {
        int format, channel, frequency;
        bool valid;
    };
    const std::vector<Case> cases = {
        {0, 255, 0, true},  {0, 255, 1, false}, {0, 200, 0, false}, {0, 6, 0, false},
        {0, 7, 3, true},    {0, 7, 4, false},   {11, 7, 0, true},   {11, 8, 0, false},
        {10, 8, 0, true},   {10, 7, 0, false},
    };
    for (const Case& test : cases) {
        auto page = Page(1, test.format, test.format == 11 ? "5" : test.format == 10 ? "1234" : "123", test.channel,
                         test.frequency);
        EXPECT_EQ(IsPageEntryValid(*page, &tables), test.valid)
            << "format " << test.format << " channel " << test.channel << " frequency " << test.frequency;
    }
    ASSERT_TRUE(IsChannelUsableForPaging(9));
    digital.CurrentInterface().m_encryptionModeMask = 0x01;
    EXPECT_FALSE(IsPageEntryValid(*Page(1, 11, "5", 9), &tables));
    EXPECT_TRUE(IsPageEntryValid(*Page(1, 0, "123", 9), &tables));
    digital.CurrentInterface().m_encryptionModeMask = 0x02;
    EXPECT_TRUE(IsPageEntryValid(*Page(1, 11, "5", 9), &tables));
    EXPECT_FALSE(IsPageEntryValid(*Page(1, 0, "123", 9), &tables));
}

TEST_F(PageListValidationTest, FormatClasses)
{
    tables.SetPageFormat(0, "Tone", 0, 0, 0, 0);
    tables.SetPageFormat(11, "Unit", 11, 0, 0, 0);
    const int table[4][2] = {{2, 1}, {3, 1}, {2, 3}, {3, 3}};  // by class: other, type 11
    for (int formatClass = 0; formatClass < 4; ++formatClass) {
        EXPECT_EQ(CombinePageFormatClass(&tables, 0, formatClass), table[formatClass][0]) << formatClass;
        EXPECT_EQ(CombinePageFormatClass(&tables, 11, formatClass), table[formatClass][1]) << formatClass;
    }
    EXPECT_EQ(CombinePageFormatClass(&tables, 254, 1), 3) << "a custom page is never of type 11";
    EXPECT_EQ(CombinePageFormatClass(nullptr, 11, 1), 3) << "without the dialog no format is of type 11";
}

// The page list with the manual paging dialog's tables: single pages, groups and the views of
// their page buttons.
class PageListEntriesTest : public PageListValidationTest {
protected:
    PageListEntriesTest()
    {
        manual.SetPageFormat(0, "Tone", 0, 0, 0, 0);
        manual.SetPageFormat(11, "Unit", 11, 0, 0, 0);
        auto tab = std::make_unique<CPageTabData>();
        tab->m_iTabID = 4;
        tab->m_PageList.push_back(Page(1, 11, "5"));
        tab->m_PageList.push_back(Page(2, 11, "6"));
        tab->m_PageList.push_back(Page(3, 0, "123"));
        tab->m_PageList.push_back(Page(4, 0, "12"));
        list.Tabs().push_back(std::move(tab));
    }

    CPageData& Group(std::vector<int> members)
    {
        auto group = std::make_unique<CPageData>();
        group->m_bSinglePage = 0;
        group->m_iPageID = 100 + static_cast<int>(list.Tabs()[0]->m_PageList.size());
        group->m_csPageName = "Group";
        for (int pageId : members) {
            group->m_GroupMembers.push_back(std::make_unique<CGroupPageData>());
            group->m_GroupMembers.back()->m_iTabID = 4;
            group->m_GroupMembers.back()->m_iPageID = pageId;
        }
        list.Tabs()[0]->m_PageList.push_back(std::move(group));
        return *list.Tabs()[0]->m_PageList.back();
    }

    CManualPageDlg manual;
    PageListModel list;
};

TEST_F(PageListEntriesTest, GroupsAreValidWhenAllMembersAreValidAndOfOneClass)
{
    CPageData& units = Group({1, 2});
    CPageData& mixed = Group({1, 3});
    CPageData& withInvalid = Group({3, 4});
    CPageData& empty = Group({});
    CPageData& others = Group({3});
    list.RefreshEntries();
    EXPECT_TRUE(units.m_bValid);
    EXPECT_FALSE(mixed.m_bValid);
    EXPECT_FALSE(withInvalid.m_bValid);
    EXPECT_FALSE(empty.m_bValid);
    EXPECT_TRUE(others.m_bValid);
    EXPECT_EQ(CombinePageFormatClass(11, 2), 3) << "a type-11 page joins pages of other types";
    EXPECT_EQ(CombinePageFormatClass(11, 1), 1);

    list.Tabs()[0]->m_PageList.erase(list.Tabs()[0]->m_PageList.begin() + 1);
    list.RemoveFromGroups(4, 2);
    EXPECT_TRUE(units.m_bValid) << "the member went with its page";
    list.Tabs()[0]->m_PageList.erase(list.Tabs()[0]->m_PageList.begin());
    list.RefreshEntries();
    EXPECT_FALSE(units.m_bValid) << "a member whose page was deleted";
}

TEST_F(PageListEntriesTest, EntriesAreTestedWithTheDialogsTablesAndTheirButtonsRedraw)
{
    CPageData& page = *list.Tabs()[0]->m_PageList[2];
    CPageData& group = Group({3});
    list.BindPageButton(page, 4, 6, 0);
    list.BindPageButton(group, 4, 8, 0);
    world.services.log.Clear();
    list.RefreshEntries();
    EXPECT_TRUE(page.m_bValid);
    EXPECT_TRUE(list.IsPageButtonEntryValid(6));
    EXPECT_TRUE(list.IsPageButtonEntryValid(8));
    EXPECT_FALSE(list.IsPageButtonEntryValid(7));
    EXPECT_FALSE(list.IsPageButtonEntryValid(512));
    const std::vector<std::string> expected = {"UpdatePageObjects(6, 167, 3, -1)", "UpdatePageObjects(8, 167, 3, -1)"};
    EXPECT_EQ(world.services.log.Take(), expected);

    manual.RemovePageFormat(0);
    list.RefreshEntries();
    EXPECT_FALSE(page.m_bValid);
    EXPECT_FALSE(group.m_bValid) << "a group holding a page of a removed format";
    EXPECT_FALSE(list.IsPageButtonEntryValid(6));
    list.ReleaseAllPageButtons();
}

}  // namespace

}  // namespace page_list_validation_test
