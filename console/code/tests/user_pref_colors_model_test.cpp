// The Colors page's decisions without its window: which setting each listed item edits, which
// colours a write puts into the settings, when the pages are repainted, and what the defaults and
// Cancel bring back.
#include "console/code/user_pref_colors_model.h"

#include "console/document/console_doc.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/testing/console_variables.h"
#include "console/testing/painted_pages.h"
#include "console/testing/recording_services.h"
#include "support/string_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace user_pref_colors_model_test {

namespace {

using M = CMiscVariables;
using Model = UserPrefColorsModel;
using Calls = std::vector<std::string>;

// The colours are static members of CMiscVariables, shared by all tests, so each test starts from
// reset values and leaves reset values behind.
class UserPrefColorsModelTest : public ::testing::Test {
protected:
    UserPrefColorsModelTest()
    {
        ResetConsoleVariables();
        LoadConsoleStrings();
        LoadUserPrefColorsStrings();
        UsePaintedPages(services, bar);
        document.CreatePage("North", 100);
        document.CreatePage("South", 100);
        // Drops whatever the setup has logged, so that a test sees only the paints it causes
        // itself.
        services.log.Clear();
    }
    ~UserPrefColorsModelTest() override
    {
        ResetConsoleVariables();
        LayoutReconfigMode_G = false;
    }

    // Takes the paints out of the log, so a second call returns only what was painted since the
    // first.
    Calls Paints() { return TakePaints(services.log); }
    // The paints expected from a single repaint: both pages in the first colour, then the docked
    // bar in the second.
    static Calls OnePass(COLORREF pages, COLORREF bar) { return PaintPass({"North", "South"}, pages, "Bar", bar); }
    // Turns a type and an item position into a table row. For a pair that is not listed, value()
    // throws and the test fails.
    static std::size_t Row(int type, int item) { return Model::RowOf(type, item).value(); }

    RecordingServices services;
    // Declared after services because it is built from services.log.
    PaintedPage bar{services.log};
    CConsoleDoc document;
};

TEST_F(UserPrefColorsModelTest, EveryColourSettingIsListedOnceUnderItsType)
{
    // Collects addresses, so two items editing the same setting would count once and leave the
    // size short of kColorCount.
    std::set<const COLORREF*> settings;
    for (const ColorItem& item : Model::Table())
        settings.insert(item.setting);
    EXPECT_EQ(settings.size(), Model::kColorCount);

    struct Expected {
        int type;
        std::vector<std::string> names;
        std::vector<const COLORREF*> settings;
    };
    // The order within a type matters as well as the pairing of name and setting, since RowOf
    // finds an item by its position there.
    const std::vector<Expected> expected = {
        {0, {"Operation Wnd Background"}, {&M::m_crMultipleTabWindow}},
        {1, {"Toolbar Background"}, {&M::m_crToolbar}},
        {2,
         {"Title Bar (Unselected)", "Title Bar (Selected)", "Text (Unselected)", "Text (Selected)",
          "Acked Emerg. Indication", "New Emerg. Indication", "Background"},
         {&M::m_crChanTitleUnsel, &M::m_crChanTitleSel, &M::m_crChanTextUnsel, &M::m_crChanTextSel,
          &M::m_crChanAckedEmergency, &M::m_crChanNewEmergency, &M::m_crChanBackground}},
        {3, {"Title Bar", "Text", "Background"}, {&M::m_crLineTitle, &M::m_crLineText, &M::m_crLineBackground}},
        {4, {"Title Bar", "Text", "Background"}, {&M::m_crButtonTitle, &M::m_crButtonText, &M::m_crButtonBackground}},
        {5, {"Title Bar", "Text", "Background"}, {&M::m_crGenioTitle, &M::m_crGenioText, &M::m_crGenioBackground}},
        {6, {"Title Bar", "Text", "Background"}, {&M::m_crPageBtnTitle, &M::m_crPageBtnText, &M::m_crPageBtnBackground}},
        {7, {"Title Bar", "Text", "Background"}, {&M::m_crSpdBtnTitle, &M::m_crSpdBtnText, &M::m_crSpdBtnBackground}},
        {8, {"Title Bar", "Text", "Background"},
         {&M::m_crReceiverListTitle, &M::m_crReceiverListText, &M::m_crReceiverListBackground}},
        {9, {"Title Bar", "Text", "Background"},
         {&M::m_crSummaryListTitle, &M::m_crSummaryListText, &M::m_crSummaryListBackground}},
        {10,
         {"Title Bar (Unselected)", "Title Bar (Selected)", "Text (Unselected)", "Text (Selected)", "Background"},
         {&M::m_crFireAmpTitleUnsel, &M::m_crFireAmpTitleSel, &M::m_crFireAmpTextUnsel, &M::m_crFireAmpTextSel,
          &M::m_crFireAmpBackground}},
    };
    for (const Expected& type : expected) {
        std::vector<std::string> names;
        std::vector<const COLORREF*> listed;
        for (std::size_t row : Model::ItemsOf(type.type)) {
            names.push_back(StringTable::Program().Get(Model::Table()[row].nameId));
            listed.push_back(Model::Table()[row].setting);
        }
        EXPECT_EQ(names, type.names) << "type " << type.type;
        EXPECT_EQ(listed, type.settings) << "type " << type.type;
    }
    EXPECT_EQ(StringTable::Program().Get(Model::kFireAmplifierName), "Fire Amplifier");
    // The Fire Amplifier is type 10, the last one, so leaving it out does not renumber types 0 to
    // 9.
    EXPECT_EQ(Model::ObjectTypeCount(false), 10);
    EXPECT_EQ(Model::ObjectTypeCount(true), 11);
    // Type 2 has items 0 to 6, and 11 is one past the last type, so neither pair has a row.
    EXPECT_FALSE(Model::RowOf(2, 7).has_value());
    EXPECT_FALSE(Model::RowOf(11, 0).has_value());
}

TEST_F(UserPrefColorsModelTest, AWriteWithoutChangesTouchesNothing)
{
    Model model(&document);
    EXPECT_EQ(model.WriteColors(&document), 0u);
    EXPECT_FALSE(document.IsConfigurationModified());
    EXPECT_TRUE(Paints().empty());
}

TEST_F(UserPrefColorsModelTest, AChangedColourIsWrittenAndEveryPageRepaintedOnce)
{
    Model model(&document);
    model.SetWorking(Row(2, 1), RGB(255, 0, 0));
    model.SetWorking(Row(0, 0), RGB(0, 128, 0));

    EXPECT_EQ(model.WriteColors(&document), 2u);
    EXPECT_EQ(M::m_crChanTitleSel, RGB(255, 0, 0));
    EXPECT_EQ(M::m_crMultipleTabWindow, RGB(0, 128, 0));
    EXPECT_EQ(M::m_crChanTitleUnsel, RGB(128, 128, 128)) << "the others keep their values";
    EXPECT_TRUE(document.IsConfigurationModified());
    // Two colours changed but there is a single pass, with the pages in their new colour and the
    // bar in its unchanged one.
    EXPECT_EQ(Paints(), OnePass(RGB(0, 128, 0), M::m_crToolbar));

    // A second write still writes what differs from the saved colours, and repaints again.
    EXPECT_EQ(model.WriteColors(&document), 2u);
    EXPECT_EQ(Paints(), OnePass(RGB(0, 128, 0), M::m_crToolbar));
}

TEST_F(UserPrefColorsModelTest, ASettingChangedElsewhereIsPutBack)
{
    Model model(&document);
    // Changed after the model took its copy. The working colour still equals the saved one, so the
    // item counts because it differs from the setting itself. With the second write in the test
    // above, this shows that either difference is enough.
    M::m_crLineText = RGB(1, 2, 3);
    EXPECT_EQ(model.WriteColors(&document), 1u);
    EXPECT_EQ(M::m_crLineText, RGB(255, 255, 255));
}

TEST_F(UserPrefColorsModelTest, AConfigurationModifiedElsewhereRepaintsWithoutAChange)
{
    // Set before the model is built, because the model remembers the mark as it finds it. With the
    // mark set, a write that changes no colour still repaints.
    document.SetConfigurationModified(true);
    Model model(&document);
    EXPECT_TRUE(model.SavedModified());
    EXPECT_EQ(model.WriteColors(&document), 0u);
    EXPECT_EQ(Paints(), OnePass(M::m_crMultipleTabWindow, M::m_crToolbar));
}

TEST_F(UserPrefColorsModelTest, WithoutADocumentOrADockedBarOnlyWhatThereIsIsPainted)
{
    // With no docked page there is no bar to paint, so the expected pass has an empty bar name and
    // only the two pages.
    services.shell.dockedPageAnswer = nullptr;
    Model model(&document);
    model.SetWorking(Row(1, 0), RGB(9, 9, 9));
    model.WriteColors(&document);
    EXPECT_EQ(Paints(), PaintPass({"North", "South"}, RGB(0, 0, 255), "", 0));

    Model alone(nullptr);
    // Differs from the 9, 9, 9 that the first model wrote and this one started from, so one colour
    // is written. Without a document the setting still changes, but nothing is painted.
    alone.SetWorking(Row(1, 0), RGB(7, 7, 7));
    EXPECT_EQ(alone.WriteColors(nullptr), 1u);
    EXPECT_EQ(M::m_crToolbar, RGB(7, 7, 7));
    EXPECT_TRUE(Paints().empty());
}

TEST_F(UserPrefColorsModelTest, ResetPutsEveryDefaultInPlaceAtOnce)
{
    // Done before the model is built, so the saved colours are 1, 1, 1 too. A setting the reset
    // passed over would keep that value and show up in the comparison below.
    for (const ColorItem& item : Model::Table())
        *item.setting = RGB(1, 1, 1);
    Model model(&document);
    model.SetWorking(Row(3, 0), RGB(2, 2, 2));

    model.ResetToDefaults(&document);
    // Copied out before M::ResetColors runs, because that writes the same settings. Read
    // afterwards, they would only be compared with themselves.
    const std::vector<COLORREF> reset = [] {
        std::vector<COLORREF> colors;
        for (const ColorItem& item : Model::Table())
            colors.push_back(*item.setting);
        return colors;
    }();
    M::ResetColors();
    for (std::size_t row = 0; row < Model::kColorCount; ++row) {
        EXPECT_EQ(reset[row], *Model::Table()[row].setting) << "row " << row;
        // The working colours must follow the reset too, or the edit of the item in type 3 would
        // come back with the next write.
        EXPECT_EQ(model.Working(row), reset[row]) << "row " << row;
    }
    EXPECT_EQ(reset[Row(2, 1)], RGB(0, 128, 0));
    EXPECT_TRUE(document.IsConfigurationModified());
    EXPECT_EQ(Paints(), OnePass(RGB(0, 0, 255), RGB(0, 0, 255)));
}

TEST_F(UserPrefColorsModelTest, CancelUndoesAPreviewAndTheModifiedMark)
{
    Model model(&document);
    model.SetWorking(Row(2, 1), RGB(255, 0, 0));
    model.WriteColors(&document);
    ASSERT_TRUE(document.IsConfigurationModified());
    // Takes the preview's paints away, so that the last check sees only what Cancel paints.
    Paints();

    model.Cancel(&document);
    EXPECT_EQ(M::m_crChanTitleSel, RGB(0, 128, 0));
    // The working colour goes back as well, otherwise the next write would bring the red in again.
    EXPECT_EQ(model.Working(Row(2, 1)), RGB(0, 128, 0));
    // The mark was clear when the model was built, so undoing the preview clears it again.
    EXPECT_FALSE(document.IsConfigurationModified());
    EXPECT_EQ(Paints(), OnePass(M::m_crMultipleTabWindow, M::m_crToolbar)) << "the old colours painted back";
}

}  // namespace

}  // namespace user_pref_colors_model_test
