// Sending the page stack without a window: the request and the start of a run, the de-key code
// and attribute of every page in both paging modes, the order of the stack's items and of the
// members of its groups, the answers that move the run on or are ignored, abort, the paging
// indicators on the page button or the page list function button, and the page history and
// event log records.
#include "page_list_world.h"

#include "console/code/console_settings.h"
#include "console/paging/manual_page_rules.h"
#include "console/paging/page_list_run.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/record_classes.h"
#include "console/testing/recording_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace page_list_run_test {

namespace {

using Frame = std::vector<std::uint8_t>;
using Pair = std::pair<int, int>;

// The stack as the dialog keeps it: an item that leaves it is no longer marked on the stack.
class StackView : public PageListRunView {
public:
    StackView(PageListModel& model, PageListRun::Stack& stack, const PageFormatTables& tables)
        : m_model(model), m_stack(stack), m_tables(tables)
    {
    }
    void RemoveStackItem(int row) override
    {
        if (CPageData* entry = m_model.EntryOfStackItem(*m_stack[static_cast<std::size_t>(row)]))
            entry->m_bInStack = 0;
        m_stack.erase(m_stack.begin() + row);
    }
    void SelectStackItem(int row) override { selectedRow = row; }
    void ShowPagingIndicator(int pagingState) override { indicatorState = pagingState; }
    void SetStatusLine(const std::string& text) override { statusLine = text; }
    void UpdateControls() override {}
    const PageFormatTables* FormatTables() const override { return &m_tables; }

    int selectedRow = -1;
    int indicatorState = -1;
    std::string statusLine;

private:
    PageListModel& m_model;
    PageListRun::Stack& m_stack;
    const PageFormatTables& m_tables;
};

// The payload byte of a frame ([code][length][payload]).
int Byte(const Frame& frame, std::size_t index)
{
    return frame.at(2 + index);
}

class PageListRunTest : public ::testing::Test {
protected:
    PageListRunTest()
    {
        world.services.paging.pageHistoryAnswer = &history;
        world.services.paging.manualPageAnswer = &manual;
        AddTab(model, "North", 7);
        // Slots 4 to 7: type 8 (two-digit codes), attribute 0 unless a test sets one.
        for (int slot = 4; slot <= 7; ++slot)
            SetSlot(slot, 0);
    }
    ~PageListRunTest() override { sConsoleSettings.SetConsoleEventLog(false); }

    void SetSlot(int slot, int attribute)
    {
        tables.SetPageFormat(slot, "SLOT " + std::to_string(slot) + "  ", 8, 0, 0, attribute);
    }
    // A valid single page of the tab, named "P<id>"; returns its position.
    int AddPage(int format, const std::string& code, int channel, int frequency)
    {
        auto& entries = model.Tabs()[0]->m_PageList;
        const int id = static_cast<int>(entries.size());
        auto page = Page(id, format, code, channel, frequency, "P" + std::to_string(id));
        page->m_bValid = 1;
        entries.push_back(std::move(page));
        return id;
    }
    CPageData& Entry(int position) { return *model.Tabs()[0]->m_PageList.at(static_cast<std::size_t>(position)); }
    int AddGroup(const std::vector<int>& pageIds)
    {
        auto& entries = model.Tabs()[0]->m_PageList;
        auto group = std::make_unique<CPageData>();
        group->m_iPageID = static_cast<int>(entries.size());
        group->m_bSinglePage = 0;
        group->m_csPageName = "Group";
        for (const int id : pageIds) {
            auto member = std::make_unique<CGroupPageData>();
            member->m_iTabID = 7;
            member->m_iPageID = id;
            group->m_GroupMembers.push_back(std::move(member));
        }
        entries.push_back(std::move(group));
        return static_cast<int>(entries.size()) - 1;
    }
    // The entry at that position onto the stack, as a selection in the entry list puts it.
    void Push(int position)
    {
        CPageData& entry = Entry(position);
        entry.m_bInStack = 1;
        auto item = std::make_unique<CPageStackData>();
        item->m_iStatus = 0;
        item->m_iPageIndex = position;
        item->m_bGroup = entry.m_bSinglePage ? 0 : 1;
        for (const auto& member : entry.m_GroupMembers)
            item->m_GroupMembers.push_back(member.get());
        stack.push_back(std::move(item));
    }
    // Send and the central processor's selected channel: the first page's frame.
    Frame Start(int selectedChannel)
    {
        run.OnSend();
        link.Take();
        run.StartPaging(selectedChannel);
        return TakeOne();
    }
    // The one frame sent since the last take, empty when none was.
    Frame TakeOne()
    {
        auto frames = link.Take();
        EXPECT_LE(frames.size(), 1u);
        return frames.empty() ? Frame{} : frames.front();
    }
    // Every page frame of a run, each answered with `result` as the central processor answers.
    std::vector<Frame> RunAnswering(int result, int selectedChannel = 9)
    {
        std::vector<Frame> pages;
        for (Frame page = Start(selectedChannel); !page.empty(); page = TakeOne()) {
            pages.push_back(page);
            run.OnPageAnswer(result, Byte(page, 20), Byte(page, 21), false);
        }
        return pages;
    }
    std::vector<std::string> HistoryTypes() const
    {
        std::vector<std::string> types;
        for (const CPageHistData& record : history.records)
            types.push_back(record.type);
        return types;
    }
    bool Logged(const std::string& call) const
    {
        const auto& calls = world.services.log.Calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    PageListWorld world;
    RecordingMsgLink link;
    RecordingPageHistory history{world.services.log};
    RecordingManualPageDialog manual{world.services.log};
    PageListModel model;
    PageListRun::Stack stack;
    PageFormatTables tables;
    StackView view{model, stack, tables};
    PageListRun run{model, stack, view};
};

struct DekeyCase {
    const char* name;
    unsigned mode;
    std::vector<int> attributes;  // of the slots 4, 5, ... the pages use in turn
    std::vector<Pair> steering;   // each page's channel and frequency
    std::vector<Pair> expected;   // bytes 22 and 23 of each page's message
};

TEST_F(PageListRunTest, DekeyCodesAndAttributesFollowThePagingMode)
{
    const DekeyCase cases[] = {
        {"without de-key, no attributes", kPagingWithoutDekey, {0, 0, 0, 0}, {{2, 1}, {4, 1}, {2, 1}, {2, 3}},
         {{0x02, 0}, {0x01, 0}, {0x01, 0}, {0x81, 0}}},
        {"without de-key, attributes", kPagingWithoutDekey, {6, 0, 0, 4}, {{2, 1}, {2, 1}, {2, 2}, {5, 1}},
         {{0x02, 0}, {0x03, 6}, {0x02, 0}, {0x83, 4}}},
        {"without de-key, one channel changing frequency", kPagingWithoutDekey, {0, 0, 0}, {{1, 1}, {1, 1}, {1, 2}},
         {{0x02, 0}, {0x01, 0}, {0x81, 0}}},
        {"sequential", kPagingSequential, {0, 7, 0}, {{2, 1}, {4, 1}, {2, 1}}, {{0x01, 0}, {0x03, 7}, {0x81, 0}}},
    };
    for (const DekeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        model.Tabs()[0]->m_PageList.clear();
        stack.clear();
        model.SetPagingMode(c.mode);
        for (std::size_t page = 0; page < c.steering.size(); ++page) {
            const int slot = 4 + static_cast<int>(page);
            SetSlot(slot, c.attributes[page]);
            Push(AddPage(slot, std::to_string(11 + page), c.steering[page].first, c.steering[page].second));
        }
        // Every page fails: the items stay, and the stack numbers count 1, 2, ...
        const std::vector<Frame> pages = RunAnswering(0);
        ASSERT_EQ(pages.size(), c.expected.size());
        for (std::size_t page = 0; page < pages.size(); ++page) {
            SCOPED_TRACE(page);
            ASSERT_EQ(pages[page].size(), 26u);
            EXPECT_EQ(pages[page][0], 51);
            EXPECT_EQ(Pair(Byte(pages[page], 0), Byte(pages[page], 1)), c.steering[page]);
            EXPECT_EQ(Pair(Byte(pages[page], 20), Byte(pages[page], 21)), Pair(static_cast<int>(page) + 1, 1));
            EXPECT_EQ(Pair(Byte(pages[page], 22), Byte(pages[page], 23)), c.expected[page]);
        }
        EXPECT_EQ(run.PagingState(), 0);
        EXPECT_EQ(stack.size(), c.expected.size()) << "failed items stay on the stack";
    }
    // The last page of the second case, whole.
    model.Tabs()[0]->m_PageList.clear();
    stack.clear();
    model.SetPagingMode(kPagingWithoutDekey);
    const int attributes[] = {6, 0, 0, 4};
    const Pair steering[] = {{2, 1}, {2, 1}, {2, 2}, {5, 1}};
    for (int page = 0; page < 4; ++page) {
        SetSlot(4 + page, attributes[page]);
        Push(AddPage(4 + page, std::to_string(11 + page), steering[page].first, steering[page].second));
    }
    Frame expected{51, 24, 0x05, 0x01, 0x07, 0x02, 0x31, 0x34};
    expected.insert(expected.end(), 14, 0x20);
    expected.insert(expected.end(), {0x04, 0x01, 0x83, 0x04});
    EXPECT_EQ(RunAnswering(0).back(), expected);
}

TEST_F(PageListRunTest, ASendRunsPageByPageOnTheAnswersAndPassedItemsLeaveTheStack)
{
    // On the selected channel and on a channel without a current frequency; on one at
    // frequency 3.
    for (const auto& [channel, frequency] : {Pair(9, 0xFFFF), Pair(3, 0xFFFF), Pair(6, 3)}) {
        auto& record = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, channel));
        record.SetDefined(true);
        record.CurrentInterface().m_frequency = frequency;
    }
    Push(AddPage(4, "11", 255, 0));
    Push(AddPage(5, "12", 3, 0));
    Push(AddPage(6, "13", 6, 0));
    Entry(2).m_wPageButton = 40;

    run.OnSend();
    EXPECT_EQ(link.Take(), (std::vector<Frame>{{66, 0}}));
    EXPECT_EQ(run.PagingState(), 255);
    EXPECT_TRUE(Logged("SetMessageText(\"Paging\")"));
    EXPECT_TRUE(Logged("UpdateControls()")) << "the manual paging dialog follows";
    run.OnSend();
    EXPECT_TRUE(link.Take().empty()) << "one run at a time";

    run.StartPaging(9);
    Frame page = TakeOne();
    EXPECT_EQ(Pair(Byte(page, 0), Byte(page, 1)), Pair(9, 1)) << "the selected channel, its first frequency";
    EXPECT_EQ(Pair(Byte(page, 20), Byte(page, 21)), Pair(1, 1));

    // Answers for another page change nothing.
    for (const Pair& other : {Pair(2, 1), Pair(1, 2), Pair(0, 0)})
        run.OnPageAnswer(1, other.first, other.second, false);
    EXPECT_TRUE(link.Take().empty());
    EXPECT_EQ(stack.size(), 3u);

    // Passed: the item leaves the stack and the next page is stack item 1 again.
    run.OnPageAnswer(1, 1, 1, false);
    page = TakeOne();
    EXPECT_EQ(stack.size(), 2u);
    EXPECT_EQ(Entry(0).m_bInStack, 0);
    EXPECT_EQ(Pair(Byte(page, 0), Byte(page, 1)), Pair(3, 1)) << "no current frequency: the first";
    EXPECT_EQ(Pair(Byte(page, 20), Byte(page, 21)), Pair(1, 1));

    // Failed: the item stays; the next page is the second item.
    run.OnPageAnswer(0, 1, 1, false);
    page = TakeOne();
    EXPECT_EQ(Pair(Byte(page, 0), Byte(page, 1)), Pair(6, 3)) << "the channel's current frequency";
    EXPECT_EQ(Pair(Byte(page, 20), Byte(page, 21)), Pair(2, 1));
    EXPECT_EQ(view.selectedRow, 1);

    // More answers to come for the page: nothing is sent yet.
    run.OnPageAnswer(1, 2, 1, true);
    EXPECT_TRUE(link.Take().empty());
    EXPECT_EQ(run.PagingState(), 255);
    run.OnPageAnswer(1, 2, 1, false);
    EXPECT_TRUE(link.Take().empty());
    EXPECT_EQ(run.PagingState(), 0);
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack[0]->m_iPageIndex, 1);
    EXPECT_EQ(stack[0]->m_iStatus, 3);

    EXPECT_EQ(HistoryTypes(), (std::vector<std::string>{"P0", "P1", "P2*"}));
    const CPageHistData& first = history.records.front();
    EXPECT_EQ(std::tuple(first.formatIndex, first.format, first.code, first.channel, first.frequency, first.status),
              std::tuple(4, std::string("SLOT 4  "), std::string("11"), 9, 1, int(CPageHistData::kStandby)));
}

TEST_F(PageListRunTest, GroupMembersGoOutOnceInOrderAndAnInvalidMemberIsRecordedAsFailed)
{
    const int first = AddPage(4, "11", 2, 1);
    const int invalid = AddPage(5, "12", 2, 1);
    const int last = AddPage(6, "13", 2, 1);
    Entry(invalid).m_bValid = 0;
    Push(AddGroup({first, invalid, last, 99}));
    // The first member is also on the stack by itself: it is sent once.
    Push(first);

    const std::vector<Frame> pages = RunAnswering(1);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(Byte(pages[0], 2), 4);
    EXPECT_EQ(Pair(Byte(pages[0], 20), Byte(pages[0], 21)), Pair(1, 1));
    EXPECT_EQ(Byte(pages[0], 22), 0x02);
    EXPECT_EQ(Byte(pages[1], 2), 6);
    EXPECT_EQ(Pair(Byte(pages[1], 20), Byte(pages[1], 21)), Pair(1, 3));
    EXPECT_EQ(Byte(pages[1], 22), 0x81);

    // The invalid member stands in the history as failed, before the pages sent.
    ASSERT_EQ(history.records.size(), 3u);
    EXPECT_EQ(history.records[0].type, "P1");
    EXPECT_EQ(history.records[0].status, CPageHistData::kFail);
    EXPECT_EQ(std::pair(history.records[0].channel, history.records[0].frequency), std::pair(2, 1));
    EXPECT_TRUE(Logged("SetNewestStatus(2)"));
    EXPECT_EQ(run.PagingState(), 0);
    // The group failed (a member was not sent, one does not exist) and stays; the single page
    // went out with it and leaves.
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack[0]->m_bGroup, 1);
    EXPECT_EQ(stack[0]->m_iStatus, 3);

    // A voice annotation's answer moves the run on as well.
    Frame page = Start(9);
    EXPECT_EQ(Pair(Byte(page, 20), Byte(page, 21)), Pair(1, 1)) << "the next Send starts the group again";
    run.OnVoiceAnnotationAnswer(1, 2);
    EXPECT_TRUE(link.Take().empty()) << "not the page sent";
    run.OnVoiceAnnotationAnswer(1, 1);
    EXPECT_EQ(Byte(TakeOne(), 21), 3);
}

TEST_F(PageListRunTest, AbortEndsTheRunAndLaterAnswersChangeNothing)
{
    Push(AddPage(4, "11", 2, 1));
    Push(AddPage(5, "12", 2, 1));
    run.OnAbort();
    EXPECT_TRUE(link.Take().empty()) << "nothing to abort while idle";
    EXPECT_TRUE(Logged("SetMessageText(\"Current paging operation aborted.\")"));

    SysResDb_G.SetPageButtonRecord(9, "P0", false);
    run.SetPageButtonIndex(9);
    ASSERT_FALSE(Start(9).empty());
    world.services.log.Clear();
    run.OnAbort();
    EXPECT_EQ(link.Take(), (std::vector<Frame>{{52, 0}}));
    EXPECT_TRUE(Logged("SetMessageText(\"Current paging operation aborted.\")"));
    EXPECT_EQ(run.PagingState(), 0);
    EXPECT_EQ(run.PageButtonIndex(), kNoPageButtonIndex);
    EXPECT_TRUE(Logged("UpdatePageObjects(9, 167, 3, -1)"));

    run.OnPageAnswer(1, 1, 1, false);
    run.OnVoiceAnnotationAnswer(1, 1);
    run.StartPaging(9);
    EXPECT_TRUE(link.Take().empty());
    EXPECT_EQ(run.PagingState(), 0);
    EXPECT_EQ(stack.size(), 2u);

    // The next Send clears the abort.
    EXPECT_FALSE(Start(9).empty());
}

TEST_F(PageListRunTest, TheIndicatorsShowTheStateOnThePageButtonOrTheFunctionButton)
{
    Push(AddPage(4, "11", 2, 1));
    SysResDb_G.SetPageButtonRecord(9, "P0", false);
    auto& button = *static_cast<PageButtonDbase*>(SysResDb_G.FindRecord(KIND_PAGE_BUTTON, 9));
    PageObjectDbase& function = *SysResDb_G.FindRecord(KIND_PAGE_LIST, 0);
    run.SetPageButtonIndex(9);
    ASSERT_FALSE(Start(9).empty());

    const std::pair<int, int> states[] = {{1, 2}, {2, 3}, {3, 3}, {4, 0}, {1, 2}};
    for (const auto& [state, buttonState] : states) {
        run.OnPagingStatus(state, "Status " + std::to_string(state));
        EXPECT_EQ(button.GetButtonState(), buttonState) << state;
        EXPECT_EQ(view.indicatorState, state);
        EXPECT_EQ(view.statusLine, "Status " + std::to_string(state));
    }
    EXPECT_EQ(function.GetState(), 0) << "the page button shows this run";

    world.services.log.Clear();
    run.OnPageAnswer(1, 1, 1, false);
    EXPECT_EQ(run.PagingState(), 0);
    EXPECT_EQ(button.GetButtonState(), 0);
    EXPECT_EQ(run.PageButtonIndex(), kNoPageButtonIndex);
    EXPECT_TRUE(Logged("UpdatePageObjects(9, 167, 3, -1)"));
    EXPECT_TRUE(Logged("SetMessageText(\"Ready.\")"));

    // Without a page button the page list function button shows it.
    Push(AddPage(4, "12", 2, 1));
    ASSERT_FALSE(Start(9).empty());
    for (const auto& [state, functionState] : {Pair(1, 1), Pair(2, 2), Pair(3, 2), Pair(0, 0)}) {
        run.OnPagingStatus(state, "");
        EXPECT_EQ(function.GetState(), functionState) << state;
    }
}

TEST_F(PageListRunTest, ACustomPageBoundToAButtonIsSentWithFormat255AndLogged)
{
    sConsoleSettings.SetConsoleEventLog(true);
    tables.SetCustomPage(3, "201", 5);
    const int custom = AddPage(CPageData::kCustomFormat, "201", 5, 1);
    Entry(custom).m_wPageButton = 12;
    Entry(custom).m_csPageName = "Gate";
    Push(custom);
    Push(AddPage(7, "14", 5, 1));
    model.SetPagingMode(kPagingSequential);

    const std::vector<Frame> pages = RunAnswering(1);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(Byte(pages[0], 2), 255);
    EXPECT_EQ(Pair(Byte(pages[0], 22), Byte(pages[0], 23)), Pair(3, 5)) << "the custom page's attribute";
    const auto& calls = world.services.log.Calls();
    std::vector<std::string> events;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(events),
                 [](const std::string& call) { return call.starts_with("WriteEvent"); });
    EXPECT_EQ(events, (std::vector<std::string>{
                          "WriteEvent(\"Manual Page\", \"Send #201 Custom\")",
                          "WriteEvent(\"Channel: 5\", \"Frequency: 1\")",
                          "WriteEvent(\"Manual Page\", \"Send #14 SLOT 7  \")",
                          "WriteEvent(\"Channel: 5\", \"Frequency: 1\")",
                      }));
    ASSERT_EQ(history.records.size(), 2u);
    EXPECT_EQ(std::tuple(history.records[0].type, history.records[0].format, history.records[0].formatIndex),
              std::tuple(std::string("Gate*"), std::string("Custom"), 254));
}

TEST(PageListPagePayload, ACodeLongerThanSixteenCharactersIsLeftOut)
{
    CPageData page;
    page.m_byFormat = 3;
    page.m_bySendFrequency = 2;
    page.m_csPageCode = std::string(17, '7');
    page.m_iDekeyCode = 0x181;
    page.m_byAttribute = 9;
    std::vector<std::uint8_t> expected{4, 2, 3, 17};
    expected.insert(expected.end(), 16, 0);
    expected.insert(expected.end(), {2, 3, 0x81, 9});
    EXPECT_EQ(PageListPagePayload(page, 4, 1, 2), expected);
    page.m_csPageCode = "\xC3\xA9";  // é: one character, one byte
    EXPECT_EQ(PageListPagePayload(page, 4, 1, 2)[3], 1);
    EXPECT_EQ(PageListPagePayload(page, 4, 1, 2)[4], 0xE9);
}

}  // namespace

}  // namespace page_list_run_test
