// The Colors page of the user preferences in its sheet: the object types and items offered, the
// colour shown for an item, the system colour dialog's custom colour, Preview repainting the
// pages once, Cancel putting the colours and the modified mark back, and the reset to defaults.
#include "shell_fixture.h"

#include "console/code/user_pref_colors_model.h"
#include "console/document/console_doc.h"
#include "console/services/misc_variables.h"
#include "console/shell/shell_strings.h"
#include "console/shell/user_pref_colors_dlg.h"
#include "console/shell/user_prefs_sheet.h"
#include "console/testing/console_variables.h"
#include "console/testing/painted_pages.h"
#include "support/widgets/colorcombobox.h"
#include "support/widgets/controlid.h"
#include "support/widgets/programdialogs.h"
#include "support/widgets/widgetcolors.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

namespace user_pref_colors_dlg_test {

namespace {

using M = CMiscVariables;
using Dlg = UserPrefColorsDlg;
using Calls = std::vector<std::string>;
using Texts = std::vector<std::string>;

// Tests open the real sheet with one page and act through its controls. They compare three places
// where a colour can be: the page's model, the CMiscVariables settings, and the paint log that
// services.log collects.
class UserPrefColorsDlgTest : public ::testing::Test, public DialogServices {
protected:
    UserPrefColorsDlgTest()
    {
        ResetConsoleVariables();
        // Both sets of strings are loaded before Open builds the sheet and page that show them.
        LoadShellStrings();
        LoadUserPrefColorsStrings();
        // The bar and the two pages created next are what a repaint pass records, so their names
        // must match those in OnePass.
        UsePaintedPages(services, bar);
        document.CreatePage("North", 100);
        document.CreatePage("South", 100);
    }
    ~UserPrefColorsDlgTest() override
    {
        ResetConsoleVariables();
        // These are globals that outlive the fixture; without this a test that turns fire
        // amplifiers on would give the next test an eleventh type.
        FireAmpEnabled_G = false;
        LayoutReconfigMode_G = false;
    }

    // The sheet with the Colors page as its only page, made and initialised as when shown.
    Dlg& Open()
    {
        sheet = std::make_unique<UserPrefsSheet>(nullptr);
        auto* page = new Dlg(*sheet);
        sheet->AddPage(page);
        // Drops whatever opening the page logged, so Paints returns only what the test itself
        // caused.
        services.log.Clear();
        return *page;
    }
    static QComboBox* Types(const Dlg& page) { return FindControl<QComboBox>(page, Dlg::IDC_OBJECT_TYPE); }
    static QListWidget* Items(const Dlg& page) { return FindControl<QListWidget>(page, Dlg::IDC_ITEM_LIST); }
    static ColorComboBox* Colors(const Dlg& page) { return FindControl<ColorComboBox>(page, Dlg::IDC_COLOR); }
    static Texts TypeNames(const Dlg& page)
    {
        Texts names;
        for (int i = 0; i < Types(page)->count(); ++i)
            names.push_back(Types(page)->itemText(i).toStdString());
        return names;
    }
    static Texts ItemNames(const Dlg& page)
    {
        Texts names;
        for (int i = 0; i < Items(page)->count(); ++i)
            names.push_back(Items(page)->item(i)->text().toStdString());
        return names;
    }
    // The type must be chosen first: changing it fills the item list anew and selects row 0, which
    // would undo an earlier item choice.
    static void Choose(const Dlg& page, int type, int item)
    {
        Types(page)->setCurrentIndex(type);
        Items(page)->setCurrentRow(item);
    }
    // The colour of the colour list's selected entry.
    static COLORREF Shown(const Dlg& page) { return Colors(page)->GetColor(Colors(page)->currentIndex()); }
    // The user picks the colour from the list.
    static void Pick(const Dlg& page, COLORREF color)
    {
        ColorComboBox* colors = Colors(page);
        const int index = colors->FindColor(color);
        // A colour missing from the list gives a negative index. The assertion leaves only this
        // helper, so the calling test runs on after recording the failure.
        ASSERT_GE(index, 0);
        colors->setCurrentIndex(index);
        // Setting the index from code does not make a combo box emit activated, which Qt keeps for
        // the user's choice, so it is emitted here by hand.
        emit colors->activated(index);
    }
    Calls Paints() { return TakePaints(services.log); }
    // The expected log of exactly one pass: North, South, then the bar. A second pass would make
    // the recorded list longer and fail the comparison.
    static Calls OnePass(COLORREF pages, COLORREF bar) { return PaintPass({"North", "South"}, pages, "Bar", bar); }

    // The bar writes to the log in the DialogServices base, which is built before it. The sheet is
    // declared last so that it is destroyed first, before the document and the bar.
    PaintedPage bar{services.log};
    CConsoleDoc document;
    std::unique_ptr<UserPrefsSheet> sheet;
};

// The order matters, because tests choose a type by its index here: 2 is Channels, 3 is Lines, and
// the optional Fire Amplifier follows as 10.
const Texts kTenTypes = {"Operation Windows", "Toolbar", "Channels", "Lines", "Buttons & Indicators",
                         "General I/O & Voters", "Page Buttons", "Speed Dial Buttons", "Receiver List", "Summary List"};

TEST_F(UserPrefColorsDlgTest, ControlsAsDesigned)
{
    Dlg& page = Open();
    EXPECT_EQ(page.Caption(), QStringLiteral("Colors"));
    EXPECT_EQ(sheet->InitialisedPages(), 1);
    EXPECT_EQ(TypeNames(page), kTenTypes) << "without fire amplifiers";
    EXPECT_EQ(Types(page)->currentIndex(), 0);
    EXPECT_EQ(ItemNames(page), Texts{"Operation Wnd Background"});
    EXPECT_EQ(Items(page)->currentRow(), 0);
    ASSERT_EQ(Colors(page)->count(), 16);
    EXPECT_GE(Colors(page)->FindColor(RGB(192, 192, 192)), 0);
    EXPECT_EQ(Colors(page)->GetColor(0), RGB(0, 0, 0)) << "the darkest first";
    EXPECT_EQ(Shown(page), RGB(0, 0, 255)) << "the operation windows' colour";
    EXPECT_EQ(FindControl<QPushButton>(page, Dlg::IDC_CUSTOM)->text(), QStringLiteral("C&ustom"));
    EXPECT_EQ(FindControl<QPushButton>(page, Dlg::IDC_RESET_COLORS)->text(), QStringLiteral("&Reset to system defaults"));
}

TEST_F(UserPrefColorsDlgTest, FireAmplifiersAddTheEleventhType)
{
    // Set before Open, so that the type list is filled with the flag already on.
    FireAmpEnabled_G = true;
    Dlg& page = Open();
    Texts eleven = kTenTypes;
    eleven.push_back("Fire Amplifier");
    EXPECT_EQ(TypeNames(page), eleven);

    Choose(page, 10, 1);
    EXPECT_EQ(ItemNames(page), (Texts{"Title Bar (Unselected)", "Title Bar (Selected)", "Text (Unselected)",
                                      "Text (Selected)", "Background"}));
    EXPECT_EQ(Shown(page), M::m_crFireAmpTitleSel);
}

TEST_F(UserPrefColorsDlgTest, ATypeListsItsItemsAndEachItemShowsItsColour)
{
    // A value that none of the list's standard entries has, written before the page opens so that
    // the page picks it up.
    M::m_crLineText = RGB(1, 2, 3);
    Dlg& page = Open();
    Types(page)->setCurrentIndex(3);
    EXPECT_EQ(ItemNames(page), (Texts{"Title Bar", "Text", "Background"}));
    EXPECT_EQ(Items(page)->currentRow(), 0);
    EXPECT_EQ(Shown(page), RGB(0, 128, 128));

    Items(page)->setCurrentRow(1);
    EXPECT_EQ(Colors(page)->currentIndex(), 0) << "a colour the list lacks goes into the custom entry";
    EXPECT_EQ(Shown(page), RGB(1, 2, 3));
    // Still 16, because the custom colour replaces what entry 0 held and adds no entry.
    EXPECT_EQ(Colors(page)->count(), 16);

    Items(page)->setCurrentRow(2);
    EXPECT_EQ(Shown(page), RGB(192, 192, 192));
}

TEST_F(UserPrefColorsDlgTest, ACustomColourTakesEntryZeroAndBecomesTheItemsColour)
{
    Dlg& page = Open();
    Choose(page, 2, 1);
    QColor offered;
    bool registered = false;
    // The click below does not return until the modal dialog closes. The timer is therefore queued
    // first and fires inside the dialog's own event loop, where it can fill in the dialog and
    // accept it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Looked up while the dialog is open, since the registration is gone again once it has
        // closed.
        registered = GetProgramDialog(ProgramDialog::CColorDialog) == dialog;
        offered = dialog->currentColor();
        dialog->setCurrentColor(QColor(10, 20, 30));
        dialog->accept();
    });
    FindControl<QPushButton>(page, Dlg::IDC_CUSTOM)->click();

    EXPECT_TRUE(registered);
    EXPECT_EQ(GetProgramDialog(ProgramDialog::CColorDialog), nullptr);
    EXPECT_EQ(ToColorRef(offered), RGB(0, 128, 0)) << "the dialog starts at the item's colour";
    EXPECT_EQ(Colors(page)->currentIndex(), 0);
    EXPECT_EQ(Colors(page)->GetColor(0), RGB(10, 20, 30));
    // The new colour is held in the model's working copy, while the setting checked next keeps its
    // old value until Preview.
    EXPECT_EQ(page.Model().Working(*page.CurrentRow()), RGB(10, 20, 30));
    EXPECT_EQ(M::m_crChanTitleSel, RGB(0, 128, 0)) << "nothing is written before Preview";
}

TEST_F(UserPrefColorsDlgTest, PreviewWritesAndRepaintsOnceAndCancelPutsAllBack)
{
    Dlg& page = Open();
    // The mark has to start clear, or the check after Cancel could not show that it was put back.
    ASSERT_FALSE(document.IsConfigurationModified());
    Choose(page, 2, 1);
    // Guards the row number: the checks below read m_crChanTitleSel, which belongs to this item
    // only.
    ASSERT_EQ(ItemNames(page)[1], "Title Bar (Selected)");
    Pick(page, RGB(255, 0, 0));

    // Preview writes the setting and repaints. The pages are still painted blue, because the
    // changed colour is a channel's title bar and not the operation window's background.
    sheet->ApplyNow();
    EXPECT_EQ(M::m_crChanTitleSel, RGB(255, 0, 0));
    EXPECT_TRUE(document.IsConfigurationModified());
    EXPECT_EQ(Paints(), OnePass(RGB(0, 0, 255), RGB(0, 0, 255)));
    EXPECT_EQ(sheet->PendingApplies(), 1) << "the pass is over";

    // Cancel has to undo values that Preview already wrote, so the setting goes from red back to
    // green.
    sheet->reject();
    EXPECT_EQ(M::m_crChanTitleSel, RGB(0, 128, 0));
    EXPECT_FALSE(document.IsConfigurationModified());
}

TEST_F(UserPrefColorsDlgTest, ResetWritesTheDefaultsAtOnce)
{
    // Every setting gets the same odd colour first, so a row that the reset skipped would keep
    // RGB(1, 2, 3) and be found.
    for (const ColorItem& item : UserPrefColorsModel::Table())
        *item.setting = RGB(1, 2, 3);
    Dlg& page = Open();
    Choose(page, 2, 1);

    FindControl<QPushButton>(page, Dlg::IDC_RESET_COLORS)->click();
    // The page's results are copied before ResetColors runs, because it writes to the same
    // settings; without the copy the loop would compare each value with itself.
    std::vector<COLORREF> written;
    for (const ColorItem& item : UserPrefColorsModel::Table())
        written.push_back(*item.setting);
    M::ResetColors();
    for (std::size_t row = 0; row < UserPrefColorsModel::kColorCount; ++row)
        EXPECT_EQ(written[row], *UserPrefColorsModel::Table()[row].setting) << "row " << row;
    EXPECT_TRUE(document.IsConfigurationModified());
    // One pass for the whole table, not one for each colour.
    EXPECT_EQ(Paints(), OnePass(RGB(0, 0, 255), RGB(0, 0, 255)));
    EXPECT_EQ(Items(page)->currentRow(), 0) << "the list is filled again";
    // Row 1 was chosen before the reset, so row 0 shows the refill. The grey is not the first
    // type's blue, so the chosen type stayed.
    EXPECT_EQ(Shown(page), RGB(128, 128, 128));
}

TEST_F(UserPrefColorsDlgTest, Screenshot)
{
    FireAmpEnabled_G = true;
    Dlg& page = Open();
    Choose(page, 2, 1);
    sheet->show();
    EXPECT_FALSE(SaveScreenshot(*sheet, "user_pref_colors").empty());
}

}  // namespace

}  // namespace user_pref_colors_dlg_test
