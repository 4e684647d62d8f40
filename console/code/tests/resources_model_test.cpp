// The resources dialog's working state without its window: the lists it shows, copy, cut, paste
// and the plan of OK.
#include "console/code/resources_model.h"

#include "console/document/console_doc.h"
#include "console/document/testing/fake_pages.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/document/testing/configured_records.h"
#include "console/testing/console_variables.h"
#include "console/testing/recording_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resources_model_test {

namespace {

using Keys = std::vector<ResourceKey>;

// View tag codes of the fake pages.
constexpr int kChannelTag = 150;
// A tag and an index given to AddView come back from the model as a kind and the same index:
// kLineTag with 4 is listed as {KIND_TELEPHONE, 4}.
constexpr int kLineTag = 175;
constexpr int kIntercomTag = 200;
constexpr int kAllMuteTag = 300;
constexpr int kGeneralIOTag = 900;
constexpr int kSummaryListTag = 1025;

// The model is tested against real records and fake pages. A test first builds its pages, then
// calls Load(), changes the lists through the model, and reads the result from the lists, the
// status or PlanOk().
class ResourcesModelTest : public ::testing::Test {
protected:
    ResourcesModelTest()
    {
        ResetConsoleVariables();
        LoadConsoleStrings();
        LoadResourcesStrings();
        // The central processor configured every record.
        BuildConfiguredRecords();
        services.shell.makePage = [] { return std::make_unique<FakeResourcePage>(); };
        LayoutReconfigMode_G = true;
    }
    // The pages and the bar are emptied before the records go, so that no view is left standing
    // for a record that has been removed.
    ~ResourcesModelTest() override
    {
        document.RemoveAllPages();
        bar.DeleteAllPageObjects();
        SysResDb_G.RemoveAllRecords();
        ResetConsoleVariables();
        LayoutReconfigMode_G = false;
    }

    // The cast holds because the constructor makes the shell's makePage return FakeResourcePage
    // objects; a test that replaces makePage must keep to that type.
    FakeResourcePage& Page(const std::string& name)
    {
        return static_cast<FakeResourcePage&>(*document.CreatePage(name, 100));
    }
    // The number of general I/O points shown is handed in, not counted from the pages, so a test
    // can start close to the limit without making hundreds of views. Without the bar there is no
    // tab for it.
    void Load(int shownGeneralIO = 0, bool withBar = false)
    {
        model.Load(document, withBar ? &bar : nullptr, shownGeneralIO);
    }
    // Tells a status without any text from one whose text is empty.
    static std::string Text(const ResourcesStatus& status) { return status.text.value_or("<none>"); }

    RecordingServices services;
    CConsoleDoc document;
    FakeResourcePage bar;
    ResourcesModel model;
};

TEST_F(ResourcesModelTest, CategoriesListTheDefinedEnabledRecordsAndFireAmplifiersOnlyWhenEnabled)
{
    // One channel is undefined and another disabled, and either is enough to leave it out. Of 128
    // channels 126 remain, and the list goes from 0 straight to 3.
    SysResDb_G.FindRecord(KIND_CHANNEL, 1)->SetDefined(false);
    SysResDb_G.FindRecord(KIND_CHANNEL, 2)->SetEnabled(false);
    Load();
    ASSERT_EQ(model.CategoryTabCount(), 7u);
    EXPECT_EQ(model.CategoryName(0), SysResDb_G.GetCategoryName(CATEGORY_CHANNEL));
    const Keys channels = model.CategoryEntries(CATEGORY_CHANNEL);
    EXPECT_EQ(channels.size(), 126u);
    EXPECT_EQ((Keys{channels.begin(), channels.begin() + 2}), (Keys{{KIND_CHANNEL, 0}, {KIND_CHANNEL, 3}}));
    EXPECT_EQ(model.CategoryEntries(CATEGORY_GENERAL_IO).size(), 2048u);

    FireAmpEnabled_G = true;
    // The category tabs are set up by Load(), so the changed variable needs a new one.
    Load();
    ASSERT_EQ(model.CategoryTabCount(), 8u);
    EXPECT_EQ(model.CategoryEntries(CATEGORY_FIRE_AMP).front(), (ResourceKey{KIND_FIRE_AMP, 0}));
}

TEST_F(ResourcesModelTest, PagesListTheirViewsRecordsThenTheBarsPage)
{
    FakeResourcePage& a = Page("A");
    a.AddView(kLineTag, 4, 0, 0);
    a.AddView(kLineTag, 4, 0, 0);  // a second view of the same line
    a.AddView(kLineTag, 999, 0, 0);  // no such record: no entry
    a.AddView(kIntercomTag, 2, 0, 0);
    Page("B");
    bar.SetName("Bar");
    bar.AddView(kAllMuteTag, 0, 0, 0);
    Load(0, true);

    ASSERT_EQ(model.PageTabCount(), 3u);
    EXPECT_EQ(model.DocumentPageCount(), 2u);
    EXPECT_TRUE(model.CanApply());
    EXPECT_EQ(model.PageName(0), "A");
    EXPECT_EQ(model.PageName(2), "Bar");
    EXPECT_FALSE(model.IsBarPage(1));
    EXPECT_TRUE(model.IsBarPage(2));
    EXPECT_EQ(model.PageEntries(0), (Keys{{KIND_TELEPHONE, 4}, {KIND_TELEPHONE, 4}, {KIND_INTERCOM, 2}}));
    EXPECT_EQ(model.PageEntries(1), Keys{});
    EXPECT_EQ(model.PageEntries(2), (Keys{{KIND_ALL_MUTE, 0}}));
    // The tabs are 0 to 2, so 3 is refused and the current page stays as it was.
    EXPECT_FALSE(model.SelectPage(3));
    EXPECT_EQ(model.CurrentPage(), 0u);
}

TEST_F(ResourcesModelTest, PastingTheSameRecordsTwiceAddsThemOnce)
{
    Page("A");
    Load();
    EXPECT_EQ(Text(model.Copy({{KIND_CHANNEL, 5}, {KIND_TELEPHONE, 1}})), "2 element(s) copied.");
    EXPECT_EQ(Text(model.Paste()), "2 element(s) pasted.");
    // Records already on the page are skipped without counting as an error: the status reports 0
    // and there is no beep. As the buffer holds nothing new for the page, a drop on it is refused
    // as well.
    const ResourcesStatus again = model.Paste();
    EXPECT_EQ(Text(again), "0 element(s) pasted.");
    EXPECT_FALSE(again.beep);
    EXPECT_EQ(model.PageEntries(0), (Keys{{KIND_CHANNEL, 5}, {KIND_TELEPHONE, 1}}));
    EXPECT_FALSE(model.CanDropOn(0));
}

TEST_F(ResourcesModelTest, GeneralIOPointsStopAtTheLimitUnlessAlreadyShown)
{
    Page("A");
    Page("B").AddView(kGeneralIOTag, 300, 0, 0);
    // With 511 points shown there is room for one more before the limit of 512.
    Load(511);

    // Traced in buffer order: 100 takes the last place, 200 finds none and is skipped, and 300
    // costs no place because page B already shows it. That makes two pasted and a count of 512.
    model.Copy({{KIND_GENERAL_IO, 100}, {KIND_GENERAL_IO, 200}, {KIND_GENERAL_IO, 300}});
    EXPECT_EQ(Text(model.Paste()), "2 element(s) pasted.");
    EXPECT_EQ(model.PageEntries(0), (Keys{{KIND_GENERAL_IO, 100}, {KIND_GENERAL_IO, 300}}));
    EXPECT_EQ(model.ShownGeneralIO(), 512);
    // The drop rule ignores the limit.
    EXPECT_TRUE(model.CanDropOn(0));

    // Taking point 300 off A leaves it shown on B; taking 100 off frees its place.
    model.Cut({{KIND_GENERAL_IO, 300}});
    EXPECT_EQ(model.ShownGeneralIO(), 512);
    model.Cut({{KIND_GENERAL_IO, 100}});
    EXPECT_EQ(model.ShownGeneralIO(), 511);
    // The count is down to 511, so the point refused before now takes the free place.
    model.Copy({{KIND_GENERAL_IO, 200}});
    EXPECT_EQ(Text(model.Paste()), "1 element(s) pasted.");
    EXPECT_EQ(model.PageEntries(0), (Keys{{KIND_GENERAL_IO, 200}}));
}

TEST_F(ResourcesModelTest, TheBarsPageTakesOnlyWhatMayStandOnIt)
{
    Page("A");
    Load(0, true);
    const Keys records{{KIND_CHANNEL, 0}, {KIND_TELEPHONE, 0},     {KIND_SUMMARY_LIST, 0},
                       {KIND_FIRE_AMP, 0}, {KIND_CALL_DIRECTOR, 0}, {KIND_ALL_MUTE, 0}};
    // Six kinds are offered and only the all-mute record may stand on the bar's page.
    model.Copy(records);
    ASSERT_TRUE(model.SelectPage(1));
    // One acceptable record in the buffer is enough for a drop to be allowed. Once it has been
    // pasted nothing new is left for the bar, while the empty page 0 could still take all six; tab
    // 2 does not exist.
    EXPECT_TRUE(model.CanDropOn(1));
    EXPECT_EQ(Text(model.Paste()), "1 element(s) pasted.");
    EXPECT_EQ(model.PageEntries(1), (Keys{{KIND_ALL_MUTE, 0}}));
    EXPECT_FALSE(model.CanDropOn(1));
    EXPECT_TRUE(model.CanDropOn(0));
    EXPECT_FALSE(model.CanDropOn(2));

    model.Copy({{KIND_CHANNEL, 0}});
    EXPECT_FALSE(model.CanDropOn(1));
}

TEST_F(ResourcesModelTest, CutTakesTheItemsOwnRecordNotTheFirstOfItsName)
{
    // Two records of different kinds share a name, so a cut that looked records up by name could
    // take the line instead of the intercom.
    SysResDb_G.FindRecord(KIND_TELEPHONE, 4)->SetName("Ops");
    SysResDb_G.FindRecord(KIND_INTERCOM, 2)->SetName("Ops");
    FakeResourcePage& a = Page("A");
    a.AddView(kLineTag, 4, 0, 0);
    a.AddView(kIntercomTag, 2, 0, 0);
    Page("B");
    Load();

    // A cut is a copy followed by a removal and reports both in that order, so the earlier
    // contents of the buffer are replaced.
    const std::vector<ResourcesStatus> statuses = model.Cut({{KIND_INTERCOM, 2}});
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(Text(statuses[0]), "1 element(s) copied.");
    EXPECT_EQ(Text(statuses[1]), "1 element(s) cut.");
    EXPECT_EQ(model.PageEntries(0), (Keys{{KIND_TELEPHONE, 4}}));
    EXPECT_EQ(model.Buffer(), (Keys{{KIND_INTERCOM, 2}}));

    // What was removed can go on another page.
    ASSERT_TRUE(model.SelectPage(1));
    EXPECT_EQ(Text(model.Paste()), "1 element(s) pasted.");
    EXPECT_EQ(model.PageEntries(1), (Keys{{KIND_INTERCOM, 2}}));
}

TEST_F(ResourcesModelTest, PasteNeedsPagesAndBeepsWithAnEmptyBuffer)
{
    Load();
    EXPECT_FALSE(model.CanApply());
    // Copying works without a page. Pasting then does nothing and stays silent, since there is
    // nowhere to paste to.
    model.Copy({{KIND_CHANNEL, 0}});
    const ResourcesStatus withoutPages = model.Paste();
    EXPECT_FALSE(withoutPages.text);
    EXPECT_FALSE(withoutPages.beep);

    Page("A");
    // Loading again also empties the buffer: the channel copied above is gone, and the paste beeps
    // without a text.
    Load();
    const ResourcesStatus emptyBuffer = model.Paste();
    EXPECT_FALSE(emptyBuffer.text);
    EXPECT_TRUE(emptyBuffer.beep);
    EXPECT_FALSE(model.CanDropOn(0));
    EXPECT_EQ(model.PageEntries(0), Keys{});
}

TEST_F(ResourcesModelTest, OkWithoutChangesPlansNothing)
{
    FakeResourcePage& a = Page("A");
    a.AddView(kChannelTag, 1, 0, 0);
    a.AddView(kLineTag, 4, 0, 0);
    a.AddView(kLineTag, 4, 0, 0);
    bar.AddView(kAllMuteTag, 0, 0, 0);
    Load(0, true);
    const ResourcesOkPlan plan = model.PlanOk();
    EXPECT_TRUE(plan.remove.empty());
    EXPECT_TRUE(plan.make.empty());
    EXPECT_EQ(plan.flags, ResourceChangeFlags{});
}

TEST_F(ResourcesModelTest, OkRemovesTheViewsTakenOffAndMakesTheOnesAdded)
{
    FakeResourcePage& a = Page("A");
    FakePageView& firstLine = a.AddView(kLineTag, 4, 0, 0);
    FakePageView& secondLine = a.AddView(kLineTag, 4, 0, 0);
    a.AddView(kChannelTag, 1, 0, 0);
    Page("B");
    Load(0, true);

    model.Cut({{KIND_TELEPHONE, 4}});  // one of the two views goes
    model.Copy({{KIND_ALARM, 3}, {KIND_CHANNEL, 7}});
    model.SelectPage(1);
    model.Paste();
    model.Copy({{KIND_MSEL, 2}});
    model.SelectPage(2);
    model.Paste();

    const ResourcesOkPlan plan = model.PlanOk();
    // The views are matched to the list in page order: the later view is the one left over.
    EXPECT_EQ(plan.remove, (std::vector<ResourceViewRemoval>{{0, &secondLine}}));
    EXPECT_NE(plan.remove.front().view, &firstLine);
    // Creations come page by page and, within a page, in the order of pasting; page 2 is the
    // bar's.
    EXPECT_EQ(plan.make, (std::vector<ResourceViewCreation>{
                             {1, {KIND_ALARM, 3}}, {1, {KIND_CHANNEL, 7}}, {2, {KIND_MSEL, 2}}}));
    // The line keeps a view: no line bit set to send.
    EXPECT_EQ(plan.flags, (ResourceChangeFlags{.channels = true, .alarms = true, .multiSelect = true}));
}

TEST_F(ResourcesModelTest, OkFlagsARecordOnlyWhenItsLastViewGoes)
{
    auto* summary = static_cast<SummaryListObjectDbase*>(SysResDb_G.FindRecord(KIND_SUMMARY_LIST, 0));
    // A channel counts as shown while it has a view of its own or stands in a summary list that
    // has one.
    summary->AddChannel(1);
    FakeResourcePage& a = Page("A");
    a.AddView(kChannelTag, 1, 0, 0);
    a.AddView(kIntercomTag, 3, 0, 0);
    a.AddView(kSummaryListTag, 0, 0, 0);
    Page("B").AddView(kIntercomTag, 3, 0, 0);
    Load();

    // The channel stays in the shown summary list; the intercom stays on B.
    model.Cut({{KIND_CHANNEL, 1}, {KIND_INTERCOM, 3}});
    // Two views are to be removed, yet no flag is set: what matters is whether the record is still
    // shown anywhere, not how many views go.
    EXPECT_EQ(model.PlanOk().flags, ResourceChangeFlags{});

    // Without the summary list the channel is no longer seen.
    model.Cut({{KIND_SUMMARY_LIST, 0}});
    EXPECT_EQ(model.PlanOk().flags, (ResourceChangeFlags{.channels = true}));
    // The channel, the intercom and the summary list each lose their view on A. Planning uses
    // nothing up, so PlanOk() may be called repeatedly and still covers every change since Load().
    EXPECT_EQ(model.PlanOk().remove.size(), 3u);
}

} // namespace

}  // namespace resources_model_test
