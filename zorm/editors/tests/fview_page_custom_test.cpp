// The custom page editor on a document under the recording main frame: the next free code, the
// code and field validity, frequencies in tenths of a hertz, the region and lines of a Send
// Update, deleting the only page, databases of random pages, its command in the program, and
// the view's picture.
#include "consoles_fixture.h"

#include "support/widgets/controlid.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/editors/fview_page_custom.h"
#include "zorm/editors/page_custom_rules.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/frame_commands.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

namespace fview_page_custom_test {

namespace {

using View = FViewPageCustom;

// The defaults are set first so that they cannot overwrite the flag and the code. The other fields
// keep default values, which the tests rely on, such as 3000 for the second tone's duration.
void AddPage(Dbase& dbase, int slot, const std::string& code)
{
    DbCusPageFormat page;
    page.SetDefaults();
    page.m_bIsDefined = true;
    page.m_strCode = code;
    dbase.m_CusPFormatsAr.SetAt(static_cast<std::uint32_t>(slot), page);
}

// The position of a code in the list becomes its slot, so {"000", "002", "042"} fills slots 0 to 2
// and leaves 3 as the next free one.
Dbase PagesDb(const std::vector<std::string>& codes)
{
    Dbase dbase;
    for (std::size_t i = 0; i < codes.size(); ++i)
        AddPage(dbase, static_cast<int>(i), codes[i]);
    return dbase;
}

class PageCustomTest : public EditorViewTest<View> {
protected:
    bool Enabled(int id) const { return FindControl(*view, id)->isEnabled(); }
    void Select(int page)
    {
        // Fails when the page has no row, but leaves only this helper. The view is then told to
        // show the entry, as the row change is made from code.
        ASSERT_GE(SelectEntryRow(view->List(), page), 1) << page;
        view->ShowSelectedEntry();
        Pump();
    }
    // The old text is selected so that the keys replace it. Typing "42" over "001" gives "42" and
    // not a mixture of both.
    static void Type(ExCEditNum& edit, const QString& keys)
    {
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, keys);
    }
};

TEST(PageCustomRules, TheNextFreeCodeAndDuplicates)
{
    EXPECT_EQ(NextFreeCode({}), 0);
    // Returns the lowest gap and not the highest code plus one: with 0, 1 and 3 in use the answer
    // is 2.
    EXPECT_EQ(NextFreeCode({"000", "001", "003"}), 2);
    EXPECT_EQ(NextFreeCode({"001", "000", "   "}), 2) << "blanks read as no code";
    EXPECT_EQ(CodeText(7), "007");
    EXPECT_EQ(StoredCodeValue("   "), 0);
    EXPECT_EQ(StoredCodeValue("042"), 42);

    DbRArray<DbCusPageFormat> pages = PagesDb({"042", "100"}).m_CusPFormatsAr;
    // The number is the slot being edited, which is left out of the comparison. From slot 1, "042"
    // collides with slot 0; from slot 0 it is the page's own code and is allowed.
    EXPECT_TRUE(IsCodeDuplicate(pages, 1, "042"));
    EXPECT_TRUE(IsCodeDuplicate(pages, 1, "42")) << "padded on the left with zeros";
    EXPECT_FALSE(IsCodeDuplicate(pages, 0, "042")) << "its own code";
    EXPECT_FALSE(IsCodeDuplicate(pages, 1, "043"));
}

TEST_F(PageCustomTest, AddProposesTheFirstFreeCodeAndACodeNeedsThreeDigitsOfItsOwn)
{
    UseDbase(PagesDb({"000", "002", "042"}));
    OpenView();
    Select(1);
    // The selected page does not matter for the proposal: 000 and 002 are used, so the gap 001 is
    // offered. The new page itself goes into slot 3.
    Press(View::IDC_ADD);
    EXPECT_EQ(view->Code().text(), QStringLiteral("001"));
    EXPECT_EQ(view->List().TextMatrix(view->List().Row(), 0), QStringLiteral("001"));
    EXPECT_TRUE(Enabled(IDOK));

    Type(view->Code(), "42");
    EXPECT_FALSE(view->IsCodeValid()) << "three digits while the list has pages";
    EXPECT_FALSE(Enabled(IDOK));
    Type(view->Code(), "042");
    EXPECT_FALSE(view->IsCodeValid()) << "another page has it";
    Type(view->Code(), "043");
    EXPECT_TRUE(view->IsCodeValid());

    // A first tone of 2125.5 Hz is stored in tenths of a hertz.
    Type(view->Field(View::IDC_FIRST_FREQUENCY), "2125.5");
    // The field is emptied without key presses, and OK must be disabled all the same. A valid
    // number is typed afterwards, as the page could not be stored otherwise.
    view->Field(View::IDC_INHIBIT).clear();
    EXPECT_FALSE(Enabled(IDOK)) << "an empty inhibit delay";
    Type(view->Field(View::IDC_INHIBIT), "2000");
    Press(IDOK);
    const auto pages = doc.GetCusPageFormats(1);
    EXPECT_TRUE((*pages)[3].m_bIsDefined);
    EXPECT_EQ(std::string((*pages)[3].m_strCode.GetCString()), "043");
    // 2125.5 times 10 gives 21255, so one decimal place is kept without a floating point value in
    // the database.
    EXPECT_EQ((*pages)[3].m_wFirstToneFreq, 21255);
    EXPECT_EQ((*pages)[3].m_wInhibitDelay, 2000);
    EXPECT_EQ((*pages)[3].m_wSecondToneDuration, 3000) << "the defaults";
}

TEST_F(PageCustomTest, LiveAnAddedPageIsSentAsChangedWithItsLines)
{
    UseDbase(PagesDb({"000", "001", "002"}));
    EnterLiveMode();
    OpenView();
    Press(View::IDC_ADD);
    EXPECT_EQ(view->Code().text(), QStringLiteral("003"));
    Press(IDOK);
    // The second number is the slot of the new page, 3. The fourth follows from it: 425956, the
    // value for slot 0 in the next test, plus 3 times 17 is 426007. The third number is 2 both for
    // an added and for a changed page.
    EXPECT_EQ(Queued(), (std::vector<Region>{{23, 3, 2, 426007, 17}}));
    EXPECT_TRUE(Logged("Adding the entity [003]"));
}

TEST_F(PageCustomTest, LiveAChangedFrequencyIsLoggedAsTyped)
{
    UseDbase(PagesDb({"500"}));
    EnterLiveMode();
    OpenView();
    Type(view->Field(View::IDC_SECOND_FREQUENCY), "1500.0");
    Type(view->Field(View::IDC_INTERTONE), "250");
    Press(IDOK);
    // The log keeps the decimal text "1500.0", while the database holds 15000 tenths of a hertz.
    EXPECT_TRUE(Logged("[Second Tone Frequency] has changed to \"1500.0\""));
    EXPECT_TRUE(Logged("[Intertone Delay] has changed to \"250\""));
    EXPECT_EQ(Queued(), (std::vector<Region>{{23, 0, 2, 425956, 17}}));
    EXPECT_EQ((*doc.GetCusPageFormats(1))[0].m_wSecondToneFreq, 15000);
}

TEST_F(PageCustomTest, DeletingTheOnlyPageEmptiesTheListAndTheDetails)
{
    Dbase dbase;
    AddPage(dbase, 0, "   ");
    UseDbase(dbase);
    OpenView();
    EXPECT_EQ(view->Code().text(), QStringLiteral("000")) << "a blank code shows as 000";
    Press(View::IDC_DELETE);
    Press(IDOK);
    EXPECT_EQ(doc.GetCusPageFormats(1)->GetNumDefined(), 0u);

    // Opened again to see how the view starts with an empty table: no rows, nothing to delete, and
    // a code field that is both empty and disabled.
    OpenView();
    EXPECT_FALSE(HasEntryRows(view->List()));
    EXPECT_FALSE(Enabled(View::IDC_DELETE));
    EXPECT_FALSE(view->Code().isEnabled());
    EXPECT_TRUE(view->Code().text().isEmpty());
    Press(View::IDC_ADD);
    EXPECT_EQ(view->Code().text(), QStringLiteral("000")) << "the first page of an empty table";
}

TEST_F(PageCustomTest, RandomPagesOpenShowAndStoreCleanly)
{
    std::mt19937_64 random(test_util::FuzzSeed(0x3313));
    Dbase dbase;
    // Every third slot is filled, which leaves gaps between the pages, so slots and list rows do
    // not run in step.
    for (std::uint32_t p = 0; p < DbCusPageFormat::MAX_NUM_CUS_PAGE_FORMATS; p += 3) {
        DbCusPageFormat page;
        page.m_bIsDefined = true;
        // Pages in even slots get a code that is not a number. Those in odd slots get one to three
        // digits without leading zeros, and duplicates are possible.
        page.m_strCode = p % 2 == 0 ? std::string("9x1") : std::to_string(random() % 1000);
        page.m_byVoiceAnnotation = static_cast<std::uint8_t>(random());
        // The pointers let one loop fill all six fields with any value from 0 to 65535, whether or
        // not the view would accept it as input.
        for (std::uint16_t* field : {&page.m_wFirstToneFreq, &page.m_wSecondToneFreq, &page.m_wFirstToneDuration,
                                     &page.m_wSecondToneDuration, &page.m_wIntertoneDelay, &page.m_wInhibitDelay})
            *field = static_cast<std::uint16_t>(random());
        dbase.m_CusPFormatsAr.SetAt(p, page);
    }
    UseDbase(dbase);
    OpenView();
    for (std::uint32_t p = 0; p < DbCusPageFormat::MAX_NUM_CUS_PAGE_FORMATS; p += 3) {
        Select(static_cast<int>(p));
        // Writes the controls back for each page, so the random values make the full way into the
        // view and out again.
        view->StoreControls();
    }
    Press(View::IDC_DELETE);
    Press(IDOK);
    // 85 pages were filled in and the one selected last was deleted, so 84 must remain. Storing
    // may neither drop nor add a page because of its odd values.
    EXPECT_EQ(doc.GetCusPageFormats(1)->GetNumDefined(), 84u);
}

TEST_F(PageCustomTest, Picture)
{
    UseDbase(PagesDb({"000", "017", "120"}));
    OpenView();
    Select(1);
    EXPECT_FALSE(SaveScreenshot(*child, "fview_page_custom").empty());
}

class PageCustomInProgram : public EditorInProgramTest {};

TEST_F(PageCustomInProgram, ItsCommandOpensTheViewAndOkStoresANewPage)
{
    frame.RunCommand(kCmdCustomPage);
    Pump();
    // The guarded pointer becomes null when the frame is destroyed, which is how the test later
    // sees that OK closed the view.
    QPointer<CChildFrame> child = ViewFrame("FViewPageCustom");
    ASSERT_FALSE(child.isNull());
    auto* view = dynamic_cast<View*>(child->View());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(child->windowTitle(), QStringLiteral("Paging - Custom Page"));
    EXPECT_FALSE(HasEntryRows(view->List()));
    QTest::mouseClick(FindControl<QPushButton>(*view, View::IDC_ADD), Qt::LeftButton);
    Pump();
    QTest::mouseClick(FindControl<QPushButton>(*view, IDOK), Qt::LeftButton);
    Pump();
    // Widgets closed with deleteLater are destroyed only when their deferred delete event is
    // handled. Sending these events here makes the frame disappear before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(child.isNull());
    const auto pages = doc->GetCusPageFormats(1);
    // Asserted before slot 0 is read. The page was stored with nothing typed, so the proposed
    // values alone must be valid.
    ASSERT_EQ(pages->GetNumDefined(), 1u);
    EXPECT_EQ(std::string((*pages)[0].m_strCode.GetCString()), "000");
}

}  // namespace

}  // namespace fview_page_custom_test
