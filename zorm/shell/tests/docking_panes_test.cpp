// The configuration tree pane (its items, what a mouse click on a leaf's check box or label does,
// and the calls that mark leaves open, not allowed, hidden or current) and the logs pane (its
// columns and the rows it keeps).
#include "support/widgets/controlid.h"
#include "testing/log_capture.h"
#include "testing/widgets/screenshot.h"
#include "zorm/shell/core/config_tree.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/docking_logs_wnd.h"
#include "zorm/shell/docking_tree_wnd.h"

#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace docking_panes_test {

namespace {

// What a test knows of the leaf icons' layout: the state image comes first, 16 pixels wide.
constexpr int kStateImageCentre = 9;

class TreePaneTest : public ::testing::Test {
protected:
    TreePaneTest() { Show(); }

    // A new pane, shown with every group open.
    void Show()
    {
        pane = std::make_unique<DockingTreeWnd>();
        pane->resize(320, 720);
        pane->show();
        tree = FindControl<QTreeWidget>(*pane, DockingTreeWnd::kTreeControlId);
        ASSERT_NE(tree, nullptr);
        tree->expandAll();
    }

    // Where a click lands on an item: its check box, the middle of its label, or the empty row
    // space right of the label.
    enum class Spot { StateImage, Label, BeyondLabel };
    QPoint At(int id, Spot spot) const
    {
        const QTreeWidgetItem* item = pane->FindItem(id);
        const QRect row = tree->visualItemRect(item);
        const int iconWidth = item->icon(0).isNull() ? 0 : tree->iconSize().width();
        const int textWidth = tree->fontMetrics().horizontalAdvance(item->text(0));
        const int labelLeft = row.left() + iconWidth + 6;
        switch (spot) {
        case Spot::StateImage:
            return {row.left() + kStateImageCentre, row.center().y()};
        case Spot::Label:
            return {labelLeft + textWidth / 2, row.center().y()};
        case Spot::BeyondLabel:
            return {labelLeft + textWidth + 30, row.center().y()};
        }
        return {};
    }

    void Click(int id, Spot spot) { QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, At(id, spot)); }

    std::optional<platform::PostedMessage> Posted() { return frame.Window().Take(); }

    RecordingFrame frame;
    std::unique_ptr<DockingTreeWnd> pane;
    QTreeWidget* tree = nullptr;
};

struct Child {
    std::string text;
    int id;
    std::vector<Child> children;
};

// The items under `item` as the tree shows them, and their count.
std::vector<Child> Children(const QTreeWidgetItem& item, int& count)
{
    std::vector<Child> children;
    for (int i = 0; i < item.childCount(); ++i) {
        const QTreeWidgetItem& child = *item.child(i);
        ++count;
        children.push_back({child.text(0).toStdString(), child.data(0, Qt::UserRole).toInt(), Children(child, count)});
    }
    return children;
}

bool operator==(const Child& a, const Child& b)
{
    return a.text == b.text && a.id == b.id && a.children == b.children;
}

void PrintTo(const Child& child, std::ostream* out)
{
    *out << child.text << " " << child.id << " (" << child.children.size() << " children)";
}

TEST_F(TreePaneTest, HoldsTheEditorsInOrderWithFireAmplifierHidden)
{
    EXPECT_EQ(pane->windowTitle(), "Docking Configuration Tree Window");
    EXPECT_EQ(pane->objectName(), "Docking Configuration Tree Window");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    const QTreeWidgetItem& root = *tree->topLevelItem(0);
    EXPECT_EQ(pane->FindItem(1), &root);
    EXPECT_EQ(pane->GetRootText(), " ");

    int count = 1;
    const std::vector<Child> expected = {
        {"System Configuration", 32791, {{"General", 32800, {}}, {"Custom Label", 32845, {}}}},
        {"Console Configuration",
         32792,
         {{"General", 32802, {}}, {"Peripheral", 32803, {}}, {"Cross-Muting", 32804, {}}, {"YEM", 32805, {}}}},
        {"Radio Channel Configuration",
         32793,
         {{"General", 32806, {}},
          {"Cross-Muting", 32807, {}},
          {"Cross-Busies", 32808, {}},
          {"Access", 32809, {}},
          {"Tone Signaling", 32810, {}},
          {"DC Signaling", 32811, {}},
          {"Preprogrammed MSEL", 32851, {}}}},
        {"Paging", 32794, {{"Custom Page", 32813, {}}, {"Page Format", 32814, {}}, {"External Pager", 32815, {}}}},
        {"Auxiliary I/O", 32796, {{"General", 32846, {}}, {"Alarm Alias", 32847, {}}}},
        {"Phone Line Configuration", 32849, {{"General", 32812, {}}, {"Line Pool", 32848, {}}}},
        {"Receiver Cell", 32850, {}},
        {"Alert Tone", 32795, {}},
        {"PA", 32797, {}},
        {"Monitor Speaker", 32798, {}},
        {"Fire Amplifier", 32854, {}},
    };
    EXPECT_EQ(Children(root, count), expected);
    EXPECT_EQ(count, 32);

    for (const ConfigTreeEntry& entry : ConfigTreeEntries()) {
        SCOPED_TRACE(entry.command);
        const bool leaf = entry.kind == ConfigTreeEntry::Kind::Leaf;
        EXPECT_EQ(pane->ItemState(entry.command), leaf ? kTreeStateClosed : kTreeStateNone);
        EXPECT_EQ(pane->FindItem(entry.command)->icon(0).isNull(), !leaf);
        EXPECT_EQ(pane->IsItemHidden(entry.command), entry.command == 32854);
        EXPECT_FALSE(pane->IsItemDisabled(entry.command));
    }
    EXPECT_TRUE(tree->visualItemRect(pane->FindItem(32854)).isEmpty());
    EXPECT_EQ(pane->FindItem(4242), nullptr);
}

TEST_F(TreePaneTest, ClicksOnLeavesPostTheirCommandAsTheirStateSays)
{
    struct Case {
        const char* name;
        int id;
        std::function<void(DockingTreeWnd&)> before;
        Spot spot;
        std::optional<platform::WPARAM> posted;
        int state;
    };
    const auto open = [](DockingTreeWnd& pane) { pane.SetItemOpen(32800, true); };
    const auto closed = [](DockingTreeWnd&) {};
    const auto noAccess = [](DockingTreeWnd& pane) { pane.DisableItem(true, 32809); };
    const Case cases[] = {
        {"check box of a closed leaf", 32800, closed, Spot::StateImage, 32800, kTreeStateOpen},
        {"label of a closed leaf", 32800, closed, Spot::Label, std::nullopt, kTreeStateClosed},
        {"check box of an open leaf", 32800, open, Spot::StateImage, std::nullopt, kTreeStateOpen},
        {"label of an open leaf", 32800, open, Spot::Label, 32800, kTreeStateOpen},
        {"empty space beside an open leaf's label", 32800, open, Spot::BeyondLabel, std::nullopt, kTreeStateOpen},
        {"a leaf of the root", 32797, closed, Spot::StateImage, 32797, kTreeStateOpen},
        {"a group", 32791, closed, Spot::Label, std::nullopt, kTreeStateNone},
        {"the root", 1, [](DockingTreeWnd& pane) { pane.SetRootText("CENTRAL.ZDB"); }, Spot::Label, std::nullopt,
         kTreeStateNone},
        {"label of the disallowed Access leaf", 32809, noAccess, Spot::Label, 32809, kTreeStateNotAllowed},
        {"check box of the disallowed Access leaf", 32809, noAccess, Spot::StateImage, std::nullopt,
         kTreeStateNotAllowed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Show();
        c.before(*pane);
        Click(c.id, c.spot);
        if (c.posted) {
            EXPECT_EQ(Posted(), (platform::PostedMessage{WM_COMMAND, *c.posted, 0}));
        }
        EXPECT_EQ(Posted(), std::nullopt);
        EXPECT_EQ(pane->ItemState(c.id), c.state);
    }
}

TEST_F(TreePaneTest, AFailedPostIsLogged)
{
    frame.Window().Close();
    const test_util::LogCapture log;
    Click(32806, Spot::StateImage);
    EXPECT_TRUE(log.contains("Assertion failure: AfxGetMainWnd()->PostMessage(WM_COMMAND, nParam)"));
}

TEST_F(TreePaneTest, OpenAndClosedLeavesFollowTheirEditors)
{
    pane->SetItemOpen(32806, true);
    EXPECT_EQ(pane->ItemState(32806), kTreeStateOpen);
    EXPECT_EQ(tree->currentItem(), pane->FindItem(32806));
    EXPECT_TRUE(pane->FindItem(32806)->isSelected());
    pane->SetItemOpen(32806, false);
    EXPECT_EQ(pane->ItemState(32806), kTreeStateClosed);
    EXPECT_FALSE(pane->FindItem(32806)->isSelected());

    // The root, a group, a missing id and a disallowed leaf keep their state and the selection.
    pane->DisableItem(true, 32809);
    for (const int id : {1, 32793, 4242, 32809}) {
        SCOPED_TRACE(id);
        const int before = pane->ItemState(id);
        pane->SetItemOpen(id, true);
        EXPECT_EQ(pane->ItemState(id), before);
        EXPECT_EQ(tree->currentItem(), pane->FindItem(32806));
    }
}

TEST_F(TreePaneTest, DisabledLeavesAreNotAllowedUntilEnabledAgain)
{
    pane->SetItemOpen(32802, true);
    pane->DisableItem(true, 32802);
    EXPECT_EQ(pane->ItemState(32802), kTreeStateNotAllowed);
    EXPECT_TRUE(pane->IsItemDisabled(32802));
    EXPECT_TRUE(pane->FindItem(32802)->isDisabled());
    // Allowed again, the leaf is closed whatever it was before.
    pane->DisableItem(false, 32802);
    EXPECT_EQ(pane->ItemState(32802), kTreeStateClosed);
    EXPECT_FALSE(pane->IsItemDisabled(32802));

    for (const int id : {1, 32792, 4242}) {
        SCOPED_TRACE(id);
        pane->DisableItem(true, id);
        EXPECT_FALSE(pane->IsItemDisabled(id));
        EXPECT_EQ(pane->ItemState(id), kTreeStateNone);
    }
    // A group stays enabled, so its leaves do too.
    EXPECT_FALSE(pane->IsItemDisabled(32803));
}

TEST_F(TreePaneTest, HiddenGroupsHideTheirLeaves)
{
    pane->HideItem(32794, true);
    EXPECT_TRUE(pane->IsItemHidden(32794));
    EXPECT_TRUE(tree->visualItemRect(pane->FindItem(32813)).isEmpty());
    EXPECT_FALSE(tree->visualItemRect(pane->FindItem(32846)).isEmpty());
    pane->HideItem(32794, false);
    EXPECT_FALSE(tree->visualItemRect(pane->FindItem(32813)).isEmpty());

    pane->HideItem(32854, false);
    EXPECT_FALSE(pane->IsItemHidden(32854));
    pane->HideItem(1, true);
    EXPECT_FALSE(pane->IsItemHidden(1));
    pane->HideItem(4242, true);
    EXPECT_FALSE(pane->IsItemHidden(4242));
}

TEST_F(TreePaneTest, SelectItemMakesAnyItemCurrentAndTheRootTakesTheDatabaseName)
{
    for (const int id : {32851, 32793, 1}) {
        pane->SelectItem(id);
        EXPECT_EQ(tree->currentItem(), pane->FindItem(id));
    }
    pane->SelectItem(4242);
    EXPECT_EQ(tree->currentItem(), pane->FindItem(1));

    pane->SetRootText("CENTRAL.ZDB");
    EXPECT_EQ(pane->GetRootText(), "CENTRAL.ZDB");
    EXPECT_EQ(pane->FindItem(1)->text(0), "CENTRAL.ZDB");
}

TEST_F(TreePaneTest, Screenshot)
{
    pane->SetRootText("CENTRAL.ZDB");
    pane->SetItemOpen(32806, true);
    pane->DisableItem(true, 32809);
    SaveScreenshot(*pane, "docking_tree_wnd");
}

class LogsPaneTest : public ::testing::Test {
protected:
    LogsPaneTest()
    {
        pane.resize(900, 260);
        pane.show();
        list = FindControl<QTreeWidget>(pane, DockingLogsWnd::kListControlId);
    }

    DockingLogsWnd pane;
    QTreeWidget* list = nullptr;
};

TEST_F(LogsPaneTest, FourLeftAlignedColumnsSizedByTheirTitles)
{
    EXPECT_EQ(pane.windowTitle(), "Docking Logs Window");
    EXPECT_EQ(pane.objectName(), "Docking Logs Window");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_FALSE(list->isSortingEnabled());
    EXPECT_FALSE(list->header()->sectionsClickable());
    const std::pair<const char*, int> columns[] = {{"DATE", 4}, {"TIME", 4}, {"ORIGIN", 3}, {"LOG STRING", 6}};
    ASSERT_EQ(list->columnCount(), 4);
    const QFontMetrics metrics(list->header()->font());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->headerItem()->text(i), columns[i].first);
        EXPECT_EQ(list->columnWidth(i), columns[i].second * metrics.horizontalAdvance(columns[i].first));
    }
}

TEST_F(LogsPaneTest, KeepsTheNewestRowsOnTop)
{
    for (int i = 1; i <= 120; ++i)
        pane.AddLogRow("12/15/26", "02:00:" + std::to_string(i % 60), "ZORM", "line " + std::to_string(i));
    ASSERT_EQ(list->topLevelItemCount(), DockingLogsWnd::kMaxRows);
    EXPECT_EQ(list->topLevelItem(0)->text(3), "line 120");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "02:00:0");
    EXPECT_EQ(list->topLevelItem(98)->text(3), "line 22");
    for (int row = 0; row < DockingLogsWnd::kMaxRows; ++row)
        ASSERT_EQ(list->topLevelItem(row)->text(3), QString("line %1").arg(120 - row));
}

TEST_F(LogsPaneTest, Screenshot)
{
    pane.AddLogRow("12/15/26", "01:58:12", "ZORM", "Database CENTRAL.ZDB opened.");
    pane.AddLogRow("12/15/26", "01:59:40", "CPU", "Link to the central processor is up.");
    pane.AddLogRow("12/15/26", "02:00:03", "ZORM", "Radio channel 4 general settings changed.");
    SaveScreenshot(pane, "docking_logs_wnd");
}

}  // namespace

}  // namespace docking_panes_test
