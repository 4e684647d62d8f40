// The page editing dialog's window: its controls, the buttons following what is typed and
// selected, the console's question before a page with objects goes, OK and Cancel, its help topic
// and its entry among the program's open dialogs.
#include "shell_fixture.h"

#include "console/code/edit_pages_model.h"
#include "console/document/console_doc.h"
#include "console/document/testing/fake_pages.h"
#include "console/shell/edit_pages_dlg.h"
#include "console/shell/shell_strings.h"
#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/programdialogs.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>
#include <string>
#include <vector>

namespace edit_pages_dialog_test {

namespace {

using Names = std::vector<std::string>;

// Drives the dialog through its controls, as an operator would, and compares three things: the
// rows shown, the buttons enabled and the document's pages. The dialog works on its own list and
// changes the document only on OK, so tests check the list and the document separately.
class EditPagesDialogTest : public ::testing::Test, public DialogServices {
protected:
    EditPagesDialogTest()
    {
        LoadShellStrings();
        LoadEditPagesStrings();
        // Gives the document fake pages to create, so no real page windows are needed. It has to
        // be set before the first page is created.
        services.shell.makePage = [] { return std::make_unique<FakeResourcePage>(); };
    }

    // Call this before building the dialog, which fills its list from the document when it is
    // constructed.
    void Pages(const Names& names)
    {
        for (const std::string& name : names)
            document.CreatePage(name, 100);
    }
    static Names ListNames(const CEditPagesDlg& dialog)
    {
        Names names;
        const auto* list = List(dialog);
        for (int row = 0; row < list->count(); ++row)
            names.push_back(list->item(row)->text().toStdString());
        return names;
    }
    static QListWidget* List(const CEditPagesDlg& dialog) { return FindControl<QListWidget>(dialog, CEditPagesDlg::IDC_PAGES_LIST); }
    static QLineEdit* Name(const CEditPagesDlg& dialog) { return FindControl<QLineEdit>(dialog, CEditPagesDlg::IDC_PAGE_NAME); }
    static QPushButton* Button(const CEditPagesDlg& dialog, int id) { return FindControl<QPushButton>(dialog, id); }
    // Add, delete and rename, enabled or not.
    static std::vector<bool> Enabled(const CEditPagesDlg& dialog)
    {
        return {Button(dialog, CEditPagesDlg::IDC_ADD_PAGE)->isEnabled(), Button(dialog, CEditPagesDlg::IDC_DELETE_PAGE)->isEnabled(),
                Button(dialog, CEditPagesDlg::IDC_RENAME_PAGE)->isEnabled()};
    }
    static void Type(const CEditPagesDlg& dialog, const QString& text)
    {
        // Starts from an empty field and then sends key presses one by one, so the dialog reacts
        // to each character as it does to real typing. A button's state read afterwards is the one
        // for the complete text.
        Name(dialog)->clear();
        QTest::keyClicks(Name(dialog), text);
    }
    static void SelectRow(const CEditPagesDlg& dialog, int row)
    {
        QListWidget* list = List(dialog);
        // Item rectangles are in the viewport's coordinates, so the click goes to the viewport and
        // not to the list itself. The row must exist, and the dialog is shown first so that the
        // list is laid out.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    // Runs the dialog, doing the steps once it shows; the dialog's result.
    static int Run(EditMultipleTabDlg& dialog, const std::function<void(EditMultipleTabDlg&)>& steps)
    {
        // DoModal blocks until the dialog closes, so the steps are queued beforehand and run from
        // its event loop. They must end by closing the dialog, or this call never returns.
        QTimer::singleShot(0, &dialog, [&dialog, steps] { steps(dialog); });
        return dialog.DoModal();
    }

    CConsoleDoc document;
};

TEST_F(EditPagesDialogTest, ControlsAsDesigned)
{
    Pages({"North", "South"});
    EditMultipleTabDlg dialog(&document, nullptr, 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Operation Windows"));
    EXPECT_EQ(FindControl<QLabel>(dialog, CEditPagesDlg::IDC_PAGES_TITLE)->text(), QStringLiteral("Operation Windows"));
    EXPECT_EQ(Button(dialog, CEditPagesDlg::IDC_ADD_PAGE)->text(), QStringLiteral("&Add"));
    EXPECT_EQ(Button(dialog, CEditPagesDlg::IDC_DELETE_PAGE)->text(), QStringLiteral("D&elete"));
    EXPECT_EQ(Button(dialog, CEditPagesDlg::IDC_RENAME_PAGE)->text(), QStringLiteral("&Rename"));
    EXPECT_TRUE(Button(dialog, IDOK)->isDefault());
    EXPECT_EQ(Button(dialog, IDCANCEL)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(ListNames(dialog), (Names{"North", "South"}));
    // Checked directly because the sample names are in alphabetical order already, and a sorted
    // list would look the same. The list has to keep the document's order.
    EXPECT_FALSE(List(dialog)->isSortingEnabled());
    // Nothing is typed or selected yet, so there is nothing to add, delete or rename.
    EXPECT_EQ(Enabled(dialog), (std::vector<bool>{false, false, false}));
}

// Add needs a name that isn't in the list, Delete needs a selected row, and Rename needs both.
TEST_F(EditPagesDialogTest, ButtonsFollowTypingAndSelecting)
{
    Pages({"North", "South"});
    EditMultipleTabDlg dialog(&document, nullptr, 0);
    dialog.show();

    // Differs from an existing page only in its capital letter and still counts as taken, so Add
    // stays off.
    Type(dialog, "south");
    EXPECT_EQ(Enabled(dialog), (std::vector<bool>{false, false, false}));
    Type(dialog, "East");
    EXPECT_EQ(Enabled(dialog), (std::vector<bool>{true, false, false}));

    // The selected page's name now fills the field. As that name is taken, Add and Rename are off
    // and only Delete is possible.
    SelectRow(dialog, 1);
    EXPECT_EQ(Name(dialog)->text(), QStringLiteral("South")) << "the entry's text is typed for it";
    EXPECT_EQ(Enabled(dialog), (std::vector<bool>{false, true, false}));
    // Typing doesn't clear the selection, so a new name now allows all three.
    Type(dialog, "East");
    EXPECT_EQ(Enabled(dialog), (std::vector<bool>{true, true, true}));

    // Seventeen letters are typed and sixteen are kept: the field drops the final Q.
    Type(dialog, "ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(Name(dialog)->text(), QStringLiteral("ABCDEFGHIJKLMNOP"));
}

TEST_F(EditPagesDialogTest, AddPutsTheTrimmedNameLastAndSelectsIt)
{
    Pages({"North", "South"});
    EditMultipleTabDlg dialog(&document, nullptr, 0);
    dialog.show();
    // The blanks around the name must not reach the list.
    Type(dialog, " East ");
    QTest::mouseClick(Button(dialog, CEditPagesDlg::IDC_ADD_PAGE), Qt::LeftButton);
    EXPECT_EQ(ListNames(dialog), (Names{"North", "South", "East"}));
    EXPECT_EQ(List(dialog)->currentRow(), 2);
    EXPECT_EQ(Name(dialog)->text(), QStringLiteral("East"));
    // The whole name is left selected, so typing the next one replaces it.
    EXPECT_EQ(Name(dialog)->selectedText(), QStringLiteral("East"));
    EXPECT_TRUE(dialog.Changed());
    // The added page is selected and its name is now taken, which leaves only Delete.
    EXPECT_EQ(Enabled(dialog), (std::vector<bool>{false, true, false}));
}

TEST_F(EditPagesDialogTest, LimitsOfTheList)
{
    Names many;
    // Makes Page 0 to Page 24. The name typed afterwards is not among them, so only the number of
    // pages can be keeping Add off.
    for (int at = 0; at < 25; ++at)
        many.push_back("Page " + std::to_string(at));
    Pages(many);
    EditMultipleTabDlg full(&document, nullptr, 0);
    full.show();
    Type(full, "East");
    EXPECT_FALSE(Button(full, CEditPagesDlg::IDC_ADD_PAGE)->isEnabled()) << "25 pages";

    // A separate document, because the fixture's own already holds 25 pages.
    CConsoleDoc single;
    single.CreatePage("North", 100);
    EditMultipleTabDlg one(&single, nullptr, 0);
    one.show();
    // With the row selected, Delete could only be off because this is the last page left.
    SelectRow(one, 0);
    EXPECT_FALSE(Button(one, CEditPagesDlg::IDC_DELETE_PAGE)->isEnabled()) << "the last page";
}

TEST_F(EditPagesDialogTest, APageWithObjectsGoesOnlyWhenTheOperatorAgrees)
{
    Pages({"North", "South", "West"});
    // Puts an object on West, the page created last; North and South stay empty. The cast holds
    // because the fixture's factory makes only this type of page.
    static_cast<FakeResourcePage*>(document.GetLastPage())->AddPageObject(std::make_unique<FakePageView>(150));
    EditMultipleTabDlg dialog(&document, nullptr, 0);
    dialog.show();
    const std::string box = "MessageBox(\"Operation Window 'West' is not empty.\nAre you sure you want to delete it ?\", "
                            "\"Operation Window deleting - Warning !\", " + std::to_string(MBD_YESNO) + ")";

    // The answers are used in order: the first click on Delete gets No, the second Yes.
    services.shell.messageBoxAnswers = {IDNO, IDYES};
    SelectRow(dialog, 2);
    QTest::mouseClick(Button(dialog, CEditPagesDlg::IDC_DELETE_PAGE), Qt::LeftButton);
    EXPECT_EQ(ListNames(dialog), (Names{"North", "South", "West"}));
    // The row isn't selected again, so this also shows that a No leaves the selection on West.
    QTest::mouseClick(Button(dialog, CEditPagesDlg::IDC_DELETE_PAGE), Qt::LeftButton);
    EXPECT_EQ(ListNames(dialog), (Names{"North", "South"}));
    // One question for each click. Reading the boxes also clears them, which is why the later
    // check can expect none.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{box, box}));
    // With the last row gone the selection moves up to the new last one, so the next click deletes
    // South without a row being picked first.
    EXPECT_EQ(List(dialog)->currentRow(), 1);
    EXPECT_EQ(Name(dialog)->text(), QStringLiteral("South"));

    QTest::mouseClick(Button(dialog, CEditPagesDlg::IDC_DELETE_PAGE), Qt::LeftButton);
    EXPECT_EQ(ListNames(dialog), Names{"North"});
    EXPECT_TRUE(Boxes().empty()) << "an empty page goes without a question";
    // The list is down to one name by now while the document still has all three pages.
    EXPECT_EQ(PageNames(document), (Names{"North", "South", "West"})) << "nothing before OK";
}

// The same rename is made twice, first cancelled and then confirmed, so only the way the dialog
// closes can explain the different results.
TEST_F(EditPagesDialogTest, OkAppliesCancelLeavesAlone)
{
    Pages({"North", "South"});
    const auto renameSouth = [](EditMultipleTabDlg& dialog) {
        // Holds while the dialog is running, as these steps are called from inside its modal loop.
        EXPECT_EQ(GetProgramDialog(ProgramDialog::EditMultipleTabDlg), &dialog);
        SelectRow(dialog, 1);
        Type(dialog, "Fire");
        QTest::mouseClick(Button(dialog, CEditPagesDlg::IDC_RENAME_PAGE), Qt::LeftButton);
        EXPECT_EQ(ListNames(dialog), (Names{"North", "Fire"}));
    };
    {
        EditMultipleTabDlg dialog(&document, nullptr, 0);
        EXPECT_EQ(Run(dialog, [&](EditMultipleTabDlg& d) { renameSouth(d); d.reject(); }), IDCANCEL);
        EXPECT_EQ(PageNames(document), (Names{"North", "South"}));
        // The entry goes when the modal run ends, not when the dialog is destroyed: the object
        // still exists here.
        EXPECT_EQ(GetProgramDialog(ProgramDialog::EditMultipleTabDlg), nullptr);
    }
    {
        // A new dialog starts from the document again, so the cancelled rename has left no trace
        // and row 1 is South once more.
        EditMultipleTabDlg dialog(&document, nullptr, 0);
        EXPECT_EQ(Run(dialog, [&](EditMultipleTabDlg& d) { renameSouth(d); Button(d, IDOK)->click(); }), IDOK);
        EXPECT_TRUE(dialog.Changed());
        EXPECT_EQ(PageNames(document), (Names{"North", "Fire"}));
    }
    {
        // Shown without a modal run, because a dialog that refuses to close would keep DoModal
        // from returning.
        EditMultipleTabDlg orphan(nullptr, nullptr, 0);
        orphan.show();
        Button(orphan, IDOK)->click();
        EXPECT_TRUE(orphan.isVisible()) << "OK without the document stays open";
    }
}

TEST_F(EditPagesDialogTest, F1AsksForTheDialogsHelpTopic)
{
    Pages({"North"});
    EditMultipleTabDlg dialog(&document, nullptr, 0);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_F1);
    // The topic must be posted exactly once; a second post would make the vector longer.
    EXPECT_EQ(HelpTopicsPosted(), std::vector<unsigned>{23});
}

TEST_F(EditPagesDialogTest, Screenshot)
{
    Pages({"Dispatch", "Fire Ground", "Police", "Mutual Aid"});
    EditMultipleTabDlg dialog(&document, nullptr, 0);
    dialog.show();
    // Row 1 is Fire Ground. With it selected and an unused name typed, the picture shows all three
    // buttons enabled.
    SelectRow(dialog, 1);
    Type(dialog, "EMS");
    EXPECT_EQ(Enabled(dialog), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(SaveScreenshot(dialog, "edit_operation_windows_dialog").empty());
}

}  // namespace

}  // namespace edit_pages_dialog_test
