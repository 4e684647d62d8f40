// The resources dialog's window: its tabs and lists, the keyboard commands with the status texts
// they show, the state without pages, and OK handing the model on.
#include "shell_fixture.h"

#include "console/code/resources_model.h"
#include "console/document/console_doc.h"
#include "console/document/testing/fake_pages.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/shell/main_frame.h"
#include "console/shell/resources_dlg.h"
#include "console/shell/shell_strings.h"
#include "console/document/testing/configured_records.h"
#include "console/testing/console_variables.h"
#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/messageboxdlg.h"
#include "support/widgets/programdialogs.h"
#include "testing/widgets/screenshot.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <algorithm>
#include <string>
#include <vector>

namespace resources_dlg_test {

namespace {

using D = CResourcesManagement;
using Keys = std::vector<ResourceKey>;

// Fixture for the dialog on a document with fake pages, with layout mode on so that the editing
// keys work. The tests act on the real controls and read the results from three places: the
// dialog's model, the call log in dialogServices and the queue of its main window.
class ResourcesDialogTest : public ShellTest {
protected:
    ResourcesDialogTest()
    {
        ResetConsoleVariables();
        LoadConsoleStrings();
        LoadShellStrings();
        LoadResourcesStrings();
        BuildConfiguredRecords();
        dialogServices.services.shell.makePage = [] { return std::make_unique<FakeResourcePage>(); };
        LayoutReconfigMode_G = true;
    }
    ~ResourcesDialogTest() override
    {
        // The pages go before the records, so that no page is left while the records are taken
        // away.
        document.RemoveAllPages();
        SysResDb_G.RemoveAllRecords();
        ResetConsoleVariables();
        // The flag is global and outlives the fixture, so it is put back for the test that runs
        // next.
        LayoutReconfigMode_G = false;
    }

    void Pages(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            document.CreatePage(name, 100);
    }

    // The texts the dialog gave the status bar since the last call.
    std::vector<std::string> StatusTexts()
    {
        // Take() empties the whole log, so calls other than SetMessageText are dropped here too.
        // The prefix and its opening quote are 16 characters, the closing quote and bracket 2
        // more. For "1 element(s) copied.", 20 characters long, the logged call has 38, and 38 -
        // 18 gives the 20 back.
        std::vector<std::string> texts;
        for (const std::string& call : dialogServices.services.log.Take())
            if (call.starts_with("SetMessageText("))
                texts.push_back(call.substr(16, call.size() - 18));
        return texts;
    }
    // The string ids posted to the status bar since the last call.
    std::vector<unsigned> StatusIdsPosted()
    {
        std::vector<unsigned> ids;
        // Runs until the queue is empty; messages with another id are taken out and lost.
        while (const auto posted = dialogServices.mainWindow.Take())
            if (posted->id == WM_SETMESSAGESTRING)
                ids.push_back(static_cast<unsigned>(posted->wparam));
        return ids;
    }

    static QTreeWidget* List(D& dialog, int id) { return FindControl<QTreeWidget>(dialog, id); }
    static QTabBar* Tabs(D& dialog, int id) { return FindControl<QTabBar>(dialog, id); }
    static std::vector<std::string> Texts(const QTreeWidget& list)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < list.topLevelItemCount(); ++row)
            texts.push_back(list.topLevelItem(row)->text(0).toStdString());
        return texts;
    }
    // Replaces the selection instead of adding to it. Every row must exist, since topLevelItem()
    // gives null beyond the end and the result is used unchecked.
    static void Select(QTreeWidget& list, std::initializer_list<int> rows)
    {
        list.clearSelection();
        for (const int row : rows)
            list.topLevelItem(row)->setSelected(true);
    }
    // The key goes straight to the given control, which thereby plays the part of the focused one,
    // and it has been handled when the call returns. Ctrl is the default, so a plain key needs
    // Qt::NoModifier.
    static void Key(QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(control, key, modifiers);
    }

    // Declared before the document, so it is destroyed after it.
    DialogServices dialogServices;
    CConsoleDoc document;
};

TEST_F(ResourcesDialogTest, CategoryTabsNameTheCategoriesAndTheListsShowTheirRecordsSorted)
{
    const std::vector<std::string> base = {"Channel", "I/O & Voter", "Line", "Function", "Paging", "List", "Speed Dial"};
    for (const bool fireAmps : {false, true}) {
        // Set before the dialog is made, because the tabs are read right after its construction.
        FireAmpEnabled_G = fireAmps;
        Pages({"A"});
        D dialog(nullptr);
        std::vector<std::string> expected = base;
        // The optional category comes last, giving eight tabs instead of seven, so the positions
        // of the others do not depend on the flag.
        if (fireAmps)
            expected.push_back("Fire Amplifier");
        QTabBar* tabs = Tabs(dialog, D::IDC_CATEGORY_TABS);
        // A tab shows "&&" as one ampersand.
        std::vector<std::string> names;
        for (int tab = 0; tab < tabs->count(); ++tab)
            names.push_back(tabs->tabText(tab).replace(QStringLiteral("&&"), QStringLiteral("&")).toStdString());
        EXPECT_EQ(names, expected) << fireAmps;
        document.RemoveAllPages();
    }

    Pages({"A", "B"});
    D dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Resources Management");
    QTreeWidget* categories = List(dialog, D::IDC_CATEGORY_LIST);
    EXPECT_EQ(categories->headerItem()->text(0), "Resource");
    const std::vector<std::string> channels = Texts(*categories);
    ASSERT_EQ(channels.size(), dialog.Model().CategoryEntries(0).size());
    // The order checked is the plain character order of std::string, in which "10" comes before
    // "2". An empty list would pass as well; the one selected item expected below rules that out.
    EXPECT_TRUE(std::is_sorted(channels.begin(), channels.end()));
    // The first item is selected; the page list of an empty page leaves Remove disabled.
    EXPECT_EQ(SelectedResources(*categories).size(), 1u);
    QTabBar* pages = Tabs(dialog, D::IDC_PAGE_TABS);
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(1), "B");
    EXPECT_FALSE(FindControl<QPushButton>(dialog, D::IDC_REMOVE)->isEnabled());
    EXPECT_TRUE(FindControl<QPushButton>(dialog, IDOK)->isEnabled());
}

TEST_F(ResourcesDialogTest, WithoutPagesOkIsDisabledAndPasteDoesNothing)
{
    D dialog(nullptr);
    bool applied = false;
    dialog.onApply = [&applied](const ResourcesModel&) { applied = true; };
    dialog.show();
    EXPECT_FALSE(FindControl<QPushButton>(dialog, IDOK)->isEnabled());
    Key(List(dialog, D::IDC_CATEGORY_LIST), Qt::Key_C);
    // Throws away what Ctrl+C reported, so that the next check sees the paste alone.
    StatusTexts();
    Key(List(dialog, D::IDC_PAGE_LIST), Qt::Key_V);
    EXPECT_EQ(StatusTexts(), std::vector<std::string>{});
    EXPECT_EQ(List(dialog, D::IDC_PAGE_LIST)->topLevelItemCount(), 0);
    // A disabled button cannot be clicked, so accept() is called directly. Without pages it has to
    // leave the dialog open and must not call onApply.
    dialog.accept();
    EXPECT_FALSE(applied);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ResourcesDialogTest, KeysCopyPasteAndCutWithTheirStatusTexts)
{
    Pages({"A", "B"});
    D dialog(nullptr);
    dialog.show();
    QTreeWidget* categories = List(dialog, D::IDC_CATEGORY_LIST);
    QTreeWidget* page = List(dialog, D::IDC_PAGE_LIST);
    Select(*categories, {0, 1});
    // Kept before the selection changes, as the contents of both pages are compared with it later
    // on.
    const Keys chosen = SelectedResources(*categories);
    StatusTexts();

    Key(categories, Qt::Key_C);
    Key(page, Qt::Key_V);
    // Pasting the same buffer again adds nothing, because a page holds a record once; hence the "0
    // element(s)" in the third text.
    Key(page, Qt::Key_V);
    EXPECT_EQ(StatusTexts(), (std::vector<std::string>{"2 element(s) copied.", "2 element(s) pasted.",
                                                       "0 element(s) pasted."}));
    EXPECT_EQ(dialog.Model().PageEntries(0), chosen);
    EXPECT_EQ(Texts(*page), (std::vector<std::string>{categories->topLevelItem(0)->text(0).toStdString(),
                                                      categories->topLevelItem(1)->text(0).toStdString()}));
    QPushButton* remove = FindControl<QPushButton>(dialog, D::IDC_REMOVE);
    EXPECT_TRUE(remove->isEnabled());

    // Ctrl+X in the category list only copies.
    Select(*categories, {2});
    // This puts the record of row 2 into the buffer in place of the first two. The cut below must
    // replace it in turn, or the second page would not end up with the chosen records.
    Key(categories, Qt::Key_X);
    EXPECT_EQ(StatusTexts(), std::vector<std::string>{"1 element(s) copied."});
    EXPECT_EQ(categories->topLevelItemCount(), static_cast<int>(dialog.Model().CategoryEntries(0).size()));

    // Remove takes the page's whole selection off and keeps it for another page.
    Key(page, Qt::Key_A);
    // Remove reports twice because a cut first copies the selection into the buffer and then takes
    // it off the page. The page is empty afterwards, which disables the button again.
    remove->click();
    EXPECT_EQ(StatusTexts(), (std::vector<std::string>{"2 element(s) copied.", "2 element(s) cut."}));
    EXPECT_EQ(page->topLevelItemCount(), 0);
    EXPECT_FALSE(remove->isEnabled());
    // The buffer belongs to no single page: what was cut from page 0 is pasted on page 1.
    Key(Tabs(dialog, D::IDC_PAGE_TABS), Qt::Key_Tab);
    EXPECT_EQ(dialog.Model().CurrentPage(), 1u);
    Key(page, Qt::Key_V);
    EXPECT_EQ(StatusTexts(), std::vector<std::string>{"2 element(s) pasted."});
    EXPECT_EQ(dialog.Model().PageEntries(1), chosen);

    // Delete in the page list cuts its selection (the first item after a fill).
    Key(page, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(StatusTexts(), (std::vector<std::string>{"1 element(s) copied.", "1 element(s) cut."}));
    EXPECT_EQ(page->topLevelItemCount(), 1);
}

TEST_F(ResourcesDialogTest, CtrlTabMovesAlongTheFocusedTabBarAndStaysAtItsEnds)
{
    Pages({"A"});
    D dialog(nullptr);
    dialog.show();
    QTabBar* tabs = Tabs(dialog, D::IDC_CATEGORY_TABS);
    QTreeWidget* categories = List(dialog, D::IDC_CATEGORY_LIST);
    const int last = tabs->count() - 1;
    // Starts one before the end, so that the first step moves and the second has nowhere to go.
    // With seven tabs the index runs 5, 6, 6, 5, 4 and then stays at 4.
    tabs->setCurrentIndex(last - 1);

    Key(tabs, Qt::Key_Tab);
    EXPECT_EQ(tabs->currentIndex(), last);
    // A tab's index is also its category's index in the model, and the list is filled again on
    // each change of tab.
    EXPECT_EQ(categories->topLevelItemCount(), static_cast<int>(dialog.Model().CategoryEntries(last).size()));
    Key(tabs, Qt::Key_Tab);
    EXPECT_EQ(tabs->currentIndex(), last);
    // Qt reports Tab with Shift held as Key_Backtab, so that is the key to send for a step back.
    Key(tabs, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabs->currentIndex(), last - 1);
    // Ctrl+PageUp is a second way to step back.
    Key(tabs, Qt::Key_PageUp);
    EXPECT_EQ(tabs->currentIndex(), last - 2);
    // With the focus in a list the tabs stay.
    Key(categories, Qt::Key_Tab);
    EXPECT_EQ(tabs->currentIndex(), last - 2);
    // The page tabs' single tab stays.
    QTabBar* pages = Tabs(dialog, D::IDC_PAGE_TABS);
    Key(pages, Qt::Key_Tab);
    EXPECT_EQ(pages->currentIndex(), 0);
}

TEST_F(ResourcesDialogTest, DeleteInTheCategoryListCannotBeDone)
{
    Pages({"A"});
    D dialog(nullptr);
    dialog.show();
    // The refusal is posted to the main window as a string id and not given as a text, so it is
    // read with StatusIdsPosted().
    Key(List(dialog, D::IDC_CATEGORY_LIST), Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(StatusIdsPosted(), std::vector<unsigned>{169});
    EXPECT_EQ(dialog.Model().CategoryEntries(0).size(),
              static_cast<std::size_t>(List(dialog, D::IDC_CATEGORY_LIST)->topLevelItemCount()));
}

TEST_F(ResourcesDialogTest, OutsideLayoutModeTheEditingKeysDoNothing)
{
    Pages({"A"});
    D dialog(nullptr);
    dialog.show();
    QTreeWidget* categories = List(dialog, D::IDC_CATEGORY_LIST);
    QTreeWidget* page = List(dialog, D::IDC_PAGE_LIST);
    // A buffer filled in layout mode, and one record on the page.
    Key(categories, Qt::Key_C);
    // The dialog opens with the first item selected, so this copies and pastes exactly one record.
    Key(page, Qt::Key_V);
    // Leaves one record on the page but two in the selection and the buffer, so a key that still
    // worked would show: a paste would make the page three long, a cut would empty it and Ctrl+A
    // would widen the selection.
    Select(*categories, {1, 2});
    Key(categories, Qt::Key_C);
    StatusTexts();
    StatusIdsPosted();

    // Switched off while the dialog is open, so the keys have to look at the flag at each press
    // and not just when the dialog is made.
    LayoutReconfigMode_G = false;
    const struct {
        QWidget* control;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {page, Qt::Key_V, Qt::ControlModifier},     {page, Qt::Key_X, Qt::ControlModifier},
        {page, Qt::Key_Delete, Qt::NoModifier},     {categories, Qt::Key_Delete, Qt::NoModifier},
        {categories, Qt::Key_C, Qt::ControlModifier}, {categories, Qt::Key_A, Qt::ControlModifier},
    };
    for (const auto& each : cases) {
        Key(each.control, each.key, each.modifiers);
        // Both channels are checked, as a refused Delete answers with a posted id while copy, cut
        // and paste answer with a text. Reading also empties them, so each key is judged by
        // itself.
        EXPECT_EQ(StatusTexts(), std::vector<std::string>{}) << each.key;
        EXPECT_EQ(StatusIdsPosted(), std::vector<unsigned>{}) << each.key;
    }
    EXPECT_EQ(dialog.Model().PageEntries(0).size(), 1u);
    EXPECT_EQ(page->topLevelItemCount(), 1);
    EXPECT_EQ(SelectedResources(*categories).size(), 2u);
    EXPECT_EQ(dialog.Model().Buffer().size(), 2u);
}

TEST_F(ResourcesDialogTest, OkHandsTheModelOnWhileCancelDoesNot)
{
    Pages({"A"});
    for (const int button : {IDOK, IDCANCEL}) {
        D dialog(nullptr);
        // 99 means that onApply was not called. After OK the plan makes one view, for the one
        // record pasted on a page that had none.
        std::size_t madeViews = 99;
        dialog.onApply = [&madeViews](const ResourcesModel& model) { madeViews = model.PlanOk().make.size(); };
        dialog.show();
        EXPECT_EQ(pDlg_CResourcesManagement_G, &dialog);
        EXPECT_EQ(GetProgramDialog(ProgramDialog::CResourcesManagement), &dialog);
        Key(List(dialog, D::IDC_CATEGORY_LIST), Qt::Key_C);
        Key(List(dialog, D::IDC_PAGE_LIST), Qt::Key_V);
        FindControl<QPushButton>(dialog, button)->click();
        EXPECT_EQ(dialog.result(), button == IDOK ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(madeViews, button == IDOK ? 1u : 99u);
        // Cleared when the dialog closes, not when it is destroyed: the object is still in scope
        // here.
        EXPECT_EQ(pDlg_CResourcesManagement_G, nullptr);
    }
    // Closing posts "Ready.".
    EXPECT_EQ(StatusIdsPosted(), (std::vector<unsigned>{173, 173}));
}

TEST_F(ResourcesDialogTest, ALiveUpdateClosesTheDialogKeepingTheChangesOnlyWhenAsked)
{
    Pages({"A"});
    for (const int answer : {IDYES, IDNO}) {
        D dialog(nullptr);
        bool applied = false;
        dialog.onApply = [&applied](const ResourcesModel&) { applied = true; };
        dialog.show();
        // Kinds that do not concern the dialog, and a notice while a box is up, are ignored.
        dialog.OnLiveUpdate(17);
        // Marks a box as being up. The object behind the pointer is no MessageBoxDlg, so only its
        // being non-null may count. It is cleared again before the real notice, which would
        // otherwise be ignored as well.
        pLiveUpdateMessageBox_G = reinterpret_cast<MessageBoxDlg*>(&dialog);
        dialog.OnLiveUpdate(11);
        pLiveUpdateMessageBox_G = nullptr;
        EXPECT_TRUE(dialog.isVisible());
        // Has to be in place before the events run, because the box waits for its answer inside
        // processEvents().
        BoxAnswerer answerer(answer);
        // The same kind 11 as above, now posted, so the way from the message target to the dialog
        // is covered too.
        dialog.Target().Post(WM_USER_LIVE_UPDATE_CHANGED, 11, -1);
        QCoreApplication::processEvents();
        ASSERT_EQ(answerer.texts.size(), 1u) << answer;
        EXPECT_NE(answerer.texts[0].find("Do you want to keep all valid changes?"), std::string::npos);
        EXPECT_EQ(applied, answer == IDYES);
        EXPECT_EQ(dialog.result(), answer == IDYES ? QDialog::Accepted : QDialog::Rejected);
        // A pointer left behind would make the dialog ignore later notices.
        EXPECT_EQ(pLiveUpdateMessageBox_G, nullptr);
    }
}

TEST_F(ResourcesDialogTest, DropsFromOutsideTheDialogAreRefused)
{
    Pages({"A"});
    D dialog(nullptr);
    dialog.show();
    // Plain text is not enough for a drop, even when it reads like a list entry. The events below
    // are built by hand and so have no source widget, as with a drag from another program.
    QMimeData data;
    data.setText(QStringLiteral("Channel 1"));
    // A scroll area gets its drag and drop events through its viewport, so the list is addressed
    // there, while the tab bar takes them itself.
    for (QWidget* target : {static_cast<QWidget*>(List(dialog, D::IDC_PAGE_LIST)->viewport()),
                            static_cast<QWidget*>(FindControl<QTabBar>(dialog, D::IDC_PAGE_TABS))}) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        EXPECT_FALSE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        EXPECT_FALSE(drop.isAccepted());
    }
    EXPECT_TRUE(dialog.Model().PageEntries(0).empty());
}

TEST_F(ResourcesDialogTest, ScreenshotWithBothListsFilled)
{
    Pages({"Dispatch", "Fire"});
    D dialog(nullptr);
    dialog.show();
    QTreeWidget* categories = List(dialog, D::IDC_CATEGORY_LIST);
    Select(*categories, {0, 1, 2, 3});
    Key(categories, Qt::Key_C);
    Key(List(dialog, D::IDC_PAGE_LIST), Qt::Key_V);
    // Selected after the paste, so these two rows are highlighted in the picture without reaching
    // the page, which keeps its four records. The list needs at least seven entries.
    Select(*categories, {5, 6});
    EXPECT_EQ(List(dialog, D::IDC_PAGE_LIST)->topLevelItemCount(), 4);
    EXPECT_FALSE(SaveScreenshot(dialog, "resources_dialog").empty());
}

}  // namespace

}  // namespace resources_dlg_test
