// The page editing dialog's decisions without its window: which buttons may be pressed, what
// adding, renaming and deleting do to the list and the pairs, and what OK does to the document.
#include "console/code/edit_pages_model.h"

#include "console/document/console_doc.h"
#include "console/document/testing/fake_pages.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/testing/console_variables.h"
#include "console/testing/recording_link.h"
#include "console/testing/recording_services.h"
#include "support/message_box_codes.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace edit_pages_model_test {

namespace {

using Names = std::vector<std::string>;
using Variant = EditPagesModel::Variant;

// Gives each test a document, a console model and recorders for what they send and ask. The
// strings, records, variables and reconfiguration mode are global, so the constructor sets them up
// and the destructor clears what could leak into the next test.
class EditPagesModelTest : public ::testing::Test {
protected:
    EditPagesModelTest()
    {
        ResetConsoleVariables();
        LoadConsoleStrings();
        LoadEditPagesStrings();
        SysResDb_G.BuildDefaultRecords();
        // Every page the shell makes is a FakeResourcePage, which is what lets Page() cast down
        // without a check.
        services.shell.makePage = [] { return std::make_unique<FakeResourcePage>(); };
        services.shell.getMainWindowPlacementAnswer = MainWindowPlacement{};
        LayoutReconfigMode_G = true;
    }
    ~EditPagesModelTest() override
    {
        SysResDb_G.RemoveAllRecords();
        ResetConsoleVariables();
        LayoutReconfigMode_G = false;
    }

    // The document holds these pages, and the model lists them.
    void Pages(const Names& names)
    {
        for (const std::string& name : names)
            document.CreatePage(name, 100);
        // Load comes after the pages exist because the model works on its own list; later changes
        // to the document do not reach it.
        model.Load(document);
    }
    // The index must be below the number of pages, because the page found by the walk is
    // dereferenced at the end.
    FakeResourcePage& Page(std::size_t index) const
    {
        CMultiplePageDoc::PagePosition position = 0;
        ResourcePageService* page = document.GetFirstPage(position);
        for (std::size_t at = 0; at < index && page; ++at)
            page = document.GetNextPage(position);
        return static_cast<FakeResourcePage&>(*page);
    }
    // Maps each pane id to the name of the page it shows, so a test can compare the whole
    // assignment at once.
    std::map<std::uint32_t, std::string> Panes() const
    {
        std::map<std::uint32_t, std::string> panes;
        for (const auto& [id, page] : document.GetPaneMap())
            panes[id] = page->GetName();
        return panes;
    }
    // Selects the entry, types the name and renames.
    void RenameEntry(std::size_t entry, const std::string& name)
    {
        model.Select(entry);
        model.SetEditText(name);
        // A fatal assertion leaves only this helper; the calling test goes on with its next
        // statement.
        ASSERT_TRUE(model.Rename()) << name;
    }
    void DeleteEntry(std::size_t entry)
    {
        model.Select(entry);
        ASSERT_TRUE(model.Delete(document, askedAndAnswer));
    }
    // The frames a single send of the placement bit sets gives in this state.
    std::vector<std::vector<std::uint8_t>> OneBitsetSend()
    {
        // Drops the frames recorded so far, so that the result holds those of this send alone. A
        // test that still needs the earlier frames must take them first.
        link.Take();
        document.SendConfigurationBitsets();
        return link.Take();
    }

    // The services and the link are declared before the document, so they are constructed before
    // it and destroyed after it.
    RecordingServices services;
    RecordingMsgLink link;
    CConsoleDoc document;
    EditPagesModel model{Variant::Console};
    std::vector<DeletePageQuestion> questions;
    bool answer = true;
    // Records the question even when the answer is no, and reads the answer at the time of the
    // call, so a test can change it between two deletions.
    EditPagesModel::Confirm askedAndAnswer = [this](const DeletePageQuestion& question) {
        questions.push_back(question);
        return answer;
    };
};

TEST_F(EditPagesModelTest, ButtonsFollowTheTypedNameAndTheSelection)
{
    Pages({"North", "South"});
    // Names are compared without regard to case and with outer blanks trimmed, while an inner
    // blank counts: "Sou th" is a new name. Without a selection only adding is possible. With one,
    // a listed or blank name rules out adding and renaming but not removing.
    const struct {
        std::optional<std::size_t> selection;
        const char* typed;
        EditPagesButtons buttons;
    } cases[] = {
        {std::nullopt, "", {}},
        {std::nullopt, "south", {}},
        {std::nullopt, "NORTH", {}},
        {std::nullopt, "East", {.add = true}},
        {std::nullopt, " East ", {.add = true}},
        {std::nullopt, "   ", {}},
        {0, "south", {.remove = true}},
        {0, "   ", {.remove = true}},
        {0, "East", {.add = true, .remove = true, .rename = true}},
        {1, "Sou th", {.add = true, .remove = true, .rename = true}},
    };
    for (const auto& each : cases) {
        model.Select(each.selection);
        model.SetEditText(each.typed);
        // The 99 only marks "no selection" in the failure message.
        EXPECT_EQ(model.Buttons(), each.buttons) << "'" << each.typed << "' selection " << each.selection.value_or(99);
    }
}

TEST_F(EditPagesModelTest, OnlyTheConsoleStopsAtTwentyFivePages)
{
    Names names;
    // Starts one page short of the limit, so the first Add reaches 25 and the second is the one
    // refused.
    for (int at = 0; at < 24; ++at)
        names.push_back("Page " + std::to_string(at));
    Pages(names);
    model.SetEditText("East");
    EXPECT_TRUE(model.Add()) << "the 25th page";
    model.SetEditText("West");
    EXPECT_FALSE(model.Buttons().add);
    EXPECT_FALSE(model.Add());
    EXPECT_EQ(model.Entries().size(), 25u);

    EditPagesModel general(Variant::General);
    general.Load(document);
    general.SetEditText("West");
    EXPECT_TRUE(general.Add());
    EXPECT_EQ(general.Entries().size(), 25u);
}

TEST_F(EditPagesModelTest, TheLastPageCannotBeDeleted)
{
    Pages({"North"});
    model.Select(0);
    EXPECT_FALSE(model.Buttons().remove);
    // Delete enforces the rule itself and does not depend on the button being disabled.
    EXPECT_FALSE(model.Delete(document, askedAndAnswer));
    EXPECT_EQ(model.Entries(), Names{"North"});
}

TEST_F(EditPagesModelTest, TypedTextKeepsSixteenCharactersAsTheEditFieldCountsThem)
{
    // Seventeen letters are cut to sixteen and sixteen stay whole. Seventeen two-byte characters
    // also keep sixteen, which is 32 bytes, so the limit does not count bytes.
    const struct {
        std::string typed;
        std::string kept;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOP"},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9"},
        // A character outside the basic plane takes two units and does not fit in the last one.
        {"ABCDEFGHIJKLMNO\xF0\x9F\x94\xA5", "ABCDEFGHIJKLMNO"},
    };
    for (const auto& each : cases) {
        model.SetEditText(each.typed);
        EXPECT_EQ(model.EditText(), each.kept) << each.typed;
    }
}

TEST_F(EditPagesModelTest, AddTrimsTheNameSelectsItAndRecordsANewPair)
{
    Pages({"North", "South"});
    model.SetEditText(" East ");
    ASSERT_TRUE(model.Add());
    EXPECT_EQ(model.Entries(), (Names{"North", "South", "East"}));
    EXPECT_EQ(model.Selection(), 2u);
    EXPECT_EQ(model.EditText(), "East");
    // A pair holds the page's name in the document and the name it is to get. An empty first half
    // means a page to create, an empty second half a page to remove.
    EXPECT_EQ(model.Pairs().back(), (PageNamePair{"", "East"}));
    EXPECT_TRUE(model.Changed());
    EXPECT_FALSE(model.Buttons().add) << "the name is listed now";
}

TEST_F(EditPagesModelTest, DeletionSelectsTheEntryAtTheSamePlaceOrTheLast)
{
    Pages({"A", "B", "C"});
    // Removing entry 1 moves C up into its place, so C becomes the selection.
    DeleteEntry(1);
    EXPECT_EQ(model.Entries(), (Names{"A", "C"}));
    EXPECT_EQ(model.Selection(), 1u);
    EXPECT_EQ(model.EditText(), "C");
    // Deletes C through the selection the first deletion left. No entry 1 remains, so the
    // selection falls back to the last one, 0.
    ASSERT_TRUE(model.Delete(document, askedAndAnswer));
    EXPECT_EQ(model.Selection(), 0u);
    EXPECT_EQ(model.EditText(), "A");
    // Deleted pages stay in the pairs with an empty second half, because applying needs their old
    // names to find them.
    EXPECT_EQ(model.Pairs(), (std::vector<PageNamePair>{{"A", "A"}, {"B", ""}, {"C", ""}}));
}

TEST_F(EditPagesModelTest, APageAddedAndDeletedAgainLeavesTheDocumentAsItWas)
{
    Pages({"North", "South"});
    model.SetEditText("East");
    ASSERT_TRUE(model.Add());
    ASSERT_TRUE(model.Delete(document, askedAndAnswer));
    EXPECT_TRUE(questions.empty());
    // The pair of the added page is gone altogether; with both halves empty it would neither
    // create nor remove anything.
    EXPECT_EQ(model.Pairs(), (std::vector<PageNamePair>{{"North", "North"}, {"South", "South"}}));

    const EditPagesOutcome outcome = model.ApplyToConsole(document);
    EXPECT_FALSE(outcome.modified);
    EXPECT_EQ(PageNames(document), (Names{"North", "South"}));
    EXPECT_EQ(Panes(), (std::map<std::uint32_t, std::string>{{59466, "North"}, {59467, "South"}}));
    EXPECT_FALSE(document.IsConfigurationModified());
    // Nothing has been taken from the link before this, so creating the pages sent no frames
    // either.
    EXPECT_TRUE(link.Take().empty());
}

TEST_F(EditPagesModelTest, APageRenamedAndDeletedIsTheOldPageRemovedWithOneBitsetSend)
{
    Pages({"North", "South"});
    RenameEntry(0, "Fire");
    EXPECT_EQ(model.Pairs().front(), (PageNamePair{"North", "Fire"}));
    // The rename kept "North" as the first half of the pair, so the deletion still leads to the
    // document's page although no page there is called "Fire".
    DeleteEntry(0);

    const EditPagesOutcome outcome = model.ApplyToConsole(document);
    EXPECT_EQ(outcome.pagesRemoved, 1u);
    EXPECT_EQ(PageNames(document), Names{"South"});
    EXPECT_EQ(Panes(), (std::map<std::uint32_t, std::string>{{59467, "South"}}));
    EXPECT_TRUE(document.IsConfigurationModified());
    // Taken before OneBitsetSend, which empties the link. The reference send runs after the
    // removal, so both describe the same state of the document.
    const auto sent = link.Take();
    const auto once = OneBitsetSend();
    // With an empty reference the comparison below would also pass if nothing had been sent.
    ASSERT_FALSE(once.empty());
    EXPECT_EQ(sent, once);
}

TEST_F(EditPagesModelTest, DeletingAPageThatHoldsObjectsAsksFirst)
{
    Pages({"North", "South", "West"});
    Page(0).AddPageObject(std::make_unique<FakePageView>(150));

    // A refusal must leave the list and the pairs untouched, so the same selection can be deleted
    // again below with the other answer.
    answer = false;
    model.Select(0);
    EXPECT_FALSE(model.Delete(document, askedAndAnswer));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "Operation Window 'North' is not empty.\nAre you sure you want to delete it ?");
    EXPECT_EQ(questions[0].caption, "Operation Window deleting - Warning !");
    EXPECT_EQ(questions[0].style, MBD_YESNO);
    EXPECT_EQ(model.Entries(), (Names{"North", "South", "West"}));
    EXPECT_FALSE(model.Changed());

    answer = true;
    EXPECT_TRUE(model.Delete(document, askedAndAnswer));
    EXPECT_EQ(model.Entries(), (Names{"South", "West"}));
    // The questions pile up over the whole test, so the list is emptied before the deletion that
    // must not ask. Entry 0 is now South, which holds no objects.
    questions.clear();
    DeleteEntry(0);
    EXPECT_TRUE(questions.empty()) << "an empty page goes without a question";
}

TEST_F(EditPagesModelTest, EachVariantAsksAboutItsOwnPageWithItsOwnTexts)
{
    Pages({"North", "South"});
    Page(0).AddPageObject(std::make_unique<FakePageView>(150));
    const struct {
        Variant variant;
        std::vector<std::string> texts;  // of the questions asked
    } cases[] = {
        // The console's dialog finds the page the entry was made from...
        {Variant::Console, {"Operation Window 'Fire' is not empty.\nAre you sure you want to delete it ?"}},
        // ...the general one looks for a page of the entry's new name, which no page has yet.
        {Variant::General, {}},
    };
    for (const auto& each : cases) {
        // Each round loads a fresh model. Renaming and deleting in a model do not touch the
        // document until it is applied, so North still holds its object the next time.
        EditPagesModel edited(each.variant);
        edited.Load(document);
        edited.Select(0);
        edited.SetEditText("Fire");
        ASSERT_TRUE(edited.Rename());
        questions.clear();
        EXPECT_TRUE(edited.Delete(document, askedAndAnswer));
        std::vector<std::string> texts;
        for (const DeletePageQuestion& question : questions)
            texts.push_back(question.text);
        EXPECT_EQ(texts, each.texts);
    }

    // Without a rename the entry's name and the page's name are the same, so the general dialog
    // finds the page and asks too.
    EditPagesModel general(Variant::General);
    general.Load(document);
    general.Select(0);
    answer = false;
    questions.clear();
    EXPECT_FALSE(general.Delete(document, askedAndAnswer));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "Operation Window'North' is not empty.\nAre you sure you want to delete it ?");
    EXPECT_EQ(questions[0].caption, "Operation Window Deleting - Warning !");
    EXPECT_EQ(questions[0].style, MBD_YESNO | MBD_ICONWARNING);
}

TEST_F(EditPagesModelTest, RemovalsComeFirstAndANewPageTakesTheFirstFreePane)
{
    Pages({"North", "South", "West"});
    RenameEntry(1, "Fire");
    DeleteEntry(0);
    model.SetEditText("East");
    ASSERT_TRUE(model.Add());

    // Removing North frees pane 59466, and East takes it. Fire keeps South's pane 59467 and West
    // keeps 59468. If the new page came first, 59466 would still be taken. The page order follows
    // the list instead, so East comes last there.
    model.ApplyToConsole(document);
    EXPECT_EQ(PageNames(document), (Names{"Fire", "West", "East"}));
    EXPECT_EQ(Panes(), (std::map<std::uint32_t, std::string>{{59466, "East"}, {59467, "Fire"}, {59468, "West"}}));
    EXPECT_EQ(Page(2).GetZoom(), 100);
}

TEST_F(EditPagesModelTest, NamesPassedRoundReachTheRightPages)
{
    Pages({"North", "South", "West"});
    // The references and object lists are taken before applying, so that the pages can be told
    // apart afterwards by identity and not by name.
    FakeResourcePage& north = Page(0);
    FakeResourcePage& south = Page(1);
    north.AddPageObject(std::make_unique<FakePageView>(150));
    south.AddPageObject(std::make_unique<FakePageView>(175));
    const std::vector<PageObjectView*> northObjects = north.PageObjects();
    const std::vector<PageObjectView*> southObjects = south.PageObjects();

    // The swap needs a third name, because an entry cannot take a name that is already listed.
    RenameEntry(0, "Swap");
    RenameEntry(1, "North");
    RenameEntry(0, "South");
    EXPECT_EQ(model.Pairs(), (std::vector<PageNamePair>{{"North", "South"}, {"South", "North"}, {"West", "West"}}));

    // Simply renaming by name, pair after pair, would leave two pages called "South" after the
    // first step, and the second pair could then reach the wrong one.
    model.ApplyToConsole(document);
    EXPECT_EQ(PageNames(document), (Names{"South", "North", "West"}));
    EXPECT_EQ(&Page(0), &north) << "the pages keep their places";
    EXPECT_EQ(north.PageObjects(), northObjects);
    EXPECT_EQ(south.PageObjects(), southObjects);
    EXPECT_EQ(north.GetName(), "South");
    EXPECT_EQ(south.GetName(), "North");
}

TEST_F(EditPagesModelTest, APairWithoutItsPageIsLoggedAndTheRestApplied)
{
    Pages({"North", "South"});
    RenameEntry(1, "Fire");
    DeleteEntry(0);
    // The model still holds the pairs North to nothing and South to Fire, but the document now has
    // Gone and South, so only the second pair finds its page.
    Page(0).SetName("Gone");  // the document changed under the dialog

    // The capture has to exist before the pairs are applied, since that is when the missing page
    // is logged.
    test_util::LogCapture log;
    const EditPagesOutcome outcome = model.ApplyToConsole(document);
    EXPECT_TRUE(log.contains("North"));
    EXPECT_EQ(outcome.pagesRemoved, 0u);
    // Gone is not in the model's list, so it ends up behind the listed Fire.
    EXPECT_EQ(PageNames(document), (Names{"Fire", "Gone"})) << "renamed, and moved to its place";
    EXPECT_TRUE(link.Take().empty()) << "no page was removed";
}

TEST_F(EditPagesModelTest, CancelForgetsThePairsOfTheGeneralDialogOnly)
{
    Pages({"North", "South"});
    // Both rounds can start from the same document, because an added page stays in the model until
    // it is applied.
    for (const Variant variant : {Variant::General, Variant::Console}) {
        EditPagesModel edited(variant);
        edited.Load(document);
        edited.SetEditText("East");
        ASSERT_TRUE(edited.Add());
        edited.Cancel();
        const bool general = variant == Variant::General;
        // The general model drops its pairs and so counts as unchanged, while the console model
        // keeps them and still reports a change after Cancel.
        EXPECT_EQ(edited.Pairs().empty(), general);
        EXPECT_EQ(edited.Changed(), !general);
    }
    EXPECT_EQ(PageNames(document), (Names{"North", "South"}));
}

}  // namespace

}  // namespace edit_pages_model_test
