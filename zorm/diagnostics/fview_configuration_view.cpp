/*
 * Builds the form by hand and lets the selected tree item decide everything else on it.
 * OnInitialUpdate completes m_data, then makes the panes, then the tree, and selects the root;
 * from then on OnSelChangedTree sets the labels, the shelf and the page and tells the page's pane
 * what to show. The link between tree and tables is one integer stored on each item below the
 * root, whose meaning depends on the item's level and text. When the tables are replaced, the tree
 * is rebuilt and the selection must be made again.
 */
#include "zorm/diagnostics/fview_configuration_view.h"

#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid_shelf.h"
#include "zorm/shell/controls/exctab_ctrl.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/zorm_strings.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kApplication = 1;
// The integer under this role is the console index on a console item, the slot number on a VIK,
// the index into m_OprModuleAr on an I/O module and 0 on the YEM. It can only be read together
// with the item's level and text.
constexpr int kConsoleRole = Qt::UserRole;
constexpr int kShelfRows = 3;

// The string of the id serves as the printf format, so it must take exactly one string argument.
// The result is cut to 127 characters plus the terminator.
std::string Formatted(unsigned id, const std::string& text)
{
    char line[128];
    std::snprintf(line, sizeof line, ZormString(id).c_str(), text.c_str());
    return line;
}

bool IsVik(const DbPeripheral& slot)
{
    return slot.m_nType == DbPeripheral::kTypeVik;
}

// The module kind of a VIK by its dual flag: 1 is dual, 0 single, and so is 255, the value the
// older schemas leave in a VIK that was never made dual. Any other value names no kind.
enum class VikKind { single, dual, unknown };

// The answer means something only for a slot that passes IsVik: ShowShelf tests that first, and
// OnSelChangedTree gets here only for items that BuildTree made from such slots.
VikKind KindOf(const DbPeripheral& vik)
{
    switch (vik.m_bDual) {
    case 0:
    case DbPeripheral::kNotSet: return VikKind::single;
    case 1: return VikKind::dual;
    default: return VikKind::unknown;
    }
}

}  // namespace

// The widgets and the panes' tab control are children of this view, so Qt deletes them with it and
// the destructor has nothing to release.
FViewConfigurationView::FViewConfigurationView() : StatusViewBase(kClassName)
{
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName("1279");
    m_tree->setHeaderHidden(true);
    m_tree->setGeometry(8, 8, 200, 330);
    m_systemName = new QLabel("System Name: WWWWWWWWWWWWWWWWWWWWWWWW", this);
    m_systemName->setObjectName("1282");
    m_systemName->setGeometry(220, 8, 520, 18);
    m_consoleName = new QLabel("Console Name: 12345678", this);
    m_consoleName->setObjectName("1280");
    m_consoleName->setGeometry(220, 28, 520, 18);
    m_moduleAddress = new QLabel("IO Module Address: XXH", this);
    m_moduleAddress->setObjectName("1281");
    m_moduleAddress->setGeometry(220, 48, 520, 18);
    m_tabs = new ExCTabCtrl(this);
    m_tabs->setObjectName("1283");
    m_tabs->setGeometry(216, 70, 420, 268);
    m_shelfFrame = new QLabel(this);
    m_shelfFrame->setObjectName("1297");
    m_shelfFrame->setFrameShape(QFrame::Box);
    m_shelfFrame->setGeometry(646, 70, 96, 120);
    m_shelf = new ExCMSFlexGridShelf(this);
    m_shelf->setObjectName("1286");
    m_shelf->setGeometry(654, 78, 80, 104);
    m_shelf->PreSubclassWindow();
    auto* done = new QPushButton("Done", this);
    done->setObjectName("1288");
    done->setGeometry(660, 310, 80, 26);
    connect(done, &QPushButton::clicked, this, [this] { CloseFrame(); });
    // The current item becomes null when BuildTree clears the tree; OnSelChangedTree ignores that
    // call, so the old page stays until a new item is selected.
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnSelChangedTree(current); });
    // The child window takes the form's size from it.
    setFixedSize(752, 346);
}

FViewConfigurationView::~FViewConfigurationView() = default;

void FViewConfigurationView::OnInitialUpdate()
{
    // The copies still missing come from the document.
    if (const CZORMWinDoc* doc = ZormFrame::Doc()) {
        if (!m_data.resources)
            m_data.resources = doc->GetResourceInfo();
        if (!m_data.sysFeature)
            m_data.sysFeature = doc->GetSysFeature(kApplication);
        if (!m_data.consoles)
            m_data.consoles = doc->GetConsoles(kApplication);
        if (!m_data.lines)
            m_data.lines = doc->GetLines(kApplication);
        if (!m_data.channels)
            m_data.channels = doc->GetChannels(kApplication);
        if (!m_data.speakers)
            m_data.speakers = doc->GetSpeakers(kApplication);
        if (!m_data.pas)
            m_data.pas = doc->GetPAs(kApplication);
        if (!m_data.inputs)
            m_data.inputs = doc->GetInputs(kApplication);
        if (!m_data.outputs)
            m_data.outputs = doc->GetOutputs(kApplication);
        if (!m_data.receiverCells)
            m_data.receiverCells = doc->GetReceiverCells(kApplication);
        if (!m_data.fireAmps)
            m_data.fireAmps = doc->GetFireAmps(kApplication);
    }
    // Unlike the tables above, this is a function that asks the document again at each call, so
    // its result can be newer than m_data.speakers. It gives null when there is no document.
    if (!m_data.currentSpeakers)
        m_data.currentSpeakers = [] {
            const CZORMWinDoc* doc = ZormFrame::Doc();
            return doc ? doc->GetSpeakers(kApplication) : nullptr;
        };
    // BuildTree dereferences the console table without a test. An empty table keeps that valid and
    // leaves a tree with just the system.
    if (!m_data.consoles)
        m_data.consoles = std::make_unique<DbRArray<DbConsole>>();
    if (!m_data.resources)
        m_data.resources = MakeResourceModel();
    // The panes must exist before an item is selected: OnSelChangedTree switches pages and calls
    // into the panes, whose pointers are null until now.
    CreatePanes();
    BuildTree();
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    // The signal comes only when the current item changes. The direct call fills the labels and
    // page in either case, and repeating it does no more than show the same item again.
    OnSelChangedTree(m_tree->topLevelItem(0));
    m_tree->setFocus();
    setWindowTitle("Configuration View");
    if (CChildFrame* frame = ParentFrame())
        frame->setWindowTitle(windowTitle());
}

void FViewConfigurationView::CreatePanes()
{
    // A second run would add another six pages behind the first ones and leave m_panes pointing at
    // pages that no Page index selects.
    if (m_bBuilt)
        return;
    m_bBuilt = true;
    const auto toView = [this](std::uint32_t message) { Post(message, 0, 0); };
    // The order must be that of the Page enum, because the same number indexes m_panes in Pane and
    // the tab in ShowPage. The panes report back through toView, whose messages end in OnMessage.
    m_panes = {
        new DlgConfigurationViewSVIK(m_data, toView),    new DlgConfigurationViewDVIK(m_data, toView),
        new DlgConfigurationViewIOModule(m_data, toView), new DlgConfigurationViewConsole(m_data, toView),
        new DlgConfigurationViewYEM(m_data, toView),      new DlgConfigurationViewEmpty(m_data, toView),
    };
    for (ConfigurationPane* pane : m_panes)
        m_tabs->AddTab(pane, QString());
    // The tree chooses the pane: the tabs carry no title and are not for the user, so their bar
    // is not shown at all (a row of blank headers would invite clicks that lead nowhere).
    m_tabs->TabBar()->hide();
    m_tabs->SelectTab(0);
}

// Rebuilds the tree from m_data.consoles alone. Every earlier item pointer is invalid afterwards
// and nothing is selected, so the caller has to choose an item.
void FViewConfigurationView::BuildTree()
{
    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree, QStringList{"System"});
    const DbRArray<DbConsole>& consoles = *m_data.consoles;
    for (std::uint32_t c = 0; c < consoles.GetNumOfObjs() && c < DbConsole::MAX_NUM_CONSOLES; ++c) {
        const DbConsole& console = consoles[c];
        if (!console.m_bIsDefined)
            continue;
        auto* item = new QTreeWidgetItem(root, QStringList{QString::fromStdString(console.m_strName.GetCString())});
        // The table index is stored because undefined consoles are skipped and the position in the
        // tree can differ from it: with consoles 0 and 2 defined, the second child stands for
        // console 2.
        item->setData(0, kConsoleRole, static_cast<int>(c));
        std::vector<std::pair<QString, int>> children{{"YEM", 0}};
        for (std::uint32_t slot = 1; slot <= 3 && slot < console.m_PeripheralAr.GetNumOfObjs(); ++slot)
            if (IsVik(console.m_PeripheralAr[slot]))
                children.emplace_back(QString("VIK %1").arg(slot), static_cast<int>(slot));
        // A module counts as used only when the flag is exactly 1. Its address is written in
        // upper-case hex without padding, so 26 gives "IO Module 1AH" and 5 gives "IO Module 5H".
        for (std::uint32_t m = 0; m < 8 && m < console.m_OprModuleAr.GetNumOfObjs(); ++m)
            if (console.m_OprModuleAr[m].m_bUsed == 1)
                children.emplace_back(
                    QString("IO Module %1H").arg(QString::number(console.m_OprModuleAr[m].m_byAddress, 16).toUpper()),
                    static_cast<int>(m));
        // The pairs sort by text, which puts I/O modules first, then the VIKs by slot, then the
        // YEM. Each number moves with its text, so the stored index stays right whatever the
        // order.
        std::sort(children.begin(), children.end());
        for (const auto& [text, data] : children) {
            auto* child = new QTreeWidgetItem(item, QStringList{text});
            child->setData(0, kConsoleRole, data);
        }
        item->setExpanded(true);
    }
    root->setExpanded(true);
}

void FViewConfigurationView::ShowPage(Page page)
{
    m_tabs->SelectTab(page);
}

void FViewConfigurationView::HideShelf()
{
    m_shelf->hide();
    m_shelfFrame->hide();
}

// Row 0 is the ZUR and the slots are drawn from the bottom up: slot 1 goes to row 4 - 1 = 3 and
// slot 3 to row 1. The drawing is disabled because the tree alone makes the choice.
void FViewConfigurationView::ShowShelf(int console, int slot)
{
    m_shelf->show();
    m_shelfFrame->show();
    m_shelf->SetEnabled(false);
    m_shelf->SetSlot(0, "ZUR", 0, true);
    const DbConsole& record = (*m_data.consoles)[static_cast<std::uint32_t>(console)];
    for (int s = 1; s <= kShelfRows; ++s) {
        const int row = kShelfRows + 1 - s;
        const DbPeripheral& peripheral = record.m_PeripheralAr[static_cast<std::uint32_t>(s)];
        QString text = " ";
        if (IsVik(peripheral))
            text = KindOf(peripheral) == VikKind::single ? "VIK" : KindOf(peripheral) == VikKind::dual ? "DUAL VIK" : " ";
        m_shelf->SetSlot(row, text, s, true);
        // A slot without a VIK, or with one of unknown kind, keeps the single blank as its text
        // and is never highlighted, even when it is the slot asked for.
        m_shelf->SelectSlot(row, s == slot && text != " ");
    }
}

// The depth tells what the item is: no parent means the system, a parent without a parent means a
// console, and anything deeper is a part of a console. Each branch also hides the labels and shelf
// it does not use, since they may still show the item before.
void FViewConfigurationView::OnSelChangedTree(QTreeWidgetItem* item)
{
    if (!item)
        return;
    std::string systemName = m_data.sysFeature ? m_data.sysFeature->m_strSystemName.GetCString() : std::string();
    // An empty name and one made only of blanks both count as missing.
    if (systemName.find_first_not_of(' ') == std::string::npos)
        systemName = "SYSTEM";
    m_systemName->setText(QString::fromStdString(Formatted(446, systemName)));

    QTreeWidgetItem* parent = item->parent();
    if (!parent) {
        m_consoleName->hide();
        m_moduleAddress->hide();
        HideShelf();
        ShowPage(kEmptyPage);
        return;
    }
    const bool consoleItem = parent->parent() == nullptr;
    // A part of a console stores its own number, so the console index has to come from its parent.
    const int console = (consoleItem ? item : parent)->data(0, kConsoleRole).toInt();
    const DbConsole& record = (*m_data.consoles)[static_cast<std::uint32_t>(console)];
    m_consoleName->setText(QString::fromStdString(Formatted(447, record.m_strName.GetCString())));
    m_consoleName->show();
    if (consoleItem) {
        m_moduleAddress->hide();
        HideShelf();
        ShowPage(kConsolePage);
        static_cast<DlgConfigurationViewConsole*>(Pane(kConsolePage))->ShowConsole(console);
        return;
    }
    const QString text = item->text(0);
    const int data = item->data(0, kConsoleRole).toInt();
    // The kind of part is read from the text that BuildTree gave the item; a change of wording
    // there must be repeated here and in ShowVikOf.
    if (text.contains("IO Module")) {
        // The item holds the index of the module, while the label and the pane work with its
        // address, so the address is looked up first.
        const int address = record.m_OprModuleAr[static_cast<std::uint32_t>(data)].m_byAddress;
        char line[64];
        std::snprintf(line, sizeof line, ZormString(448).c_str(), static_cast<unsigned>(address));
        m_moduleAddress->setText(line);
        m_moduleAddress->show();
        HideShelf();
        ShowPage(kIoModulePage);
        static_cast<DlgConfigurationViewIOModule*>(Pane(kIoModulePage))->ShowIoModule(console, address);
    } else if (text.contains("VIK")) {
        m_moduleAddress->hide();
        ShowShelf(console, data);
        // A VIK of no known kind gets the empty pane: the pane of the item shown before would
        // claim its resources for this VIK.
        switch (KindOf(record.m_PeripheralAr[static_cast<std::uint32_t>(data)])) {
        case VikKind::single:
            ShowPage(kSingleVikPage);
            static_cast<DlgConfigurationViewSVIK*>(Pane(kSingleVikPage))->ShowVik(console, data);
            break;
        case VikKind::dual:
            ShowPage(kDualVikPage);
            static_cast<DlgConfigurationViewDVIK*>(Pane(kDualVikPage))->ShowVik(console, data);
            break;
        case VikKind::unknown:
            ShowPage(kEmptyPage);
            break;
        }
    } else if (text.contains("YEM")) {
        m_moduleAddress->hide();
        HideShelf();
        ShowPage(kYemPage);
        static_cast<DlgConfigurationViewYEM*>(Pane(kYemPage))->ShowYem(console);
    }
}

// Replaces just the consoles and the resources; the other tables in m_data stay as they were. The
// caller keeps its own objects, because the view stores copies. The tree must be rebuilt at once,
// as its items hold indices into the former console table.
void FViewConfigurationView::TakeCopies(const DbRArray<DbConsole>& consoles, const ResourceModel& resources)
{
    m_data.consoles = std::make_unique<DbRArray<DbConsole>>(consoles);
    m_data.resources = resources.Clone();
    BuildTree();
}

// Needs the panes, so OnInitialUpdate must have run. The console is matched by its stored index,
// not its position, and one that is not defined has no item, which leaves the system selected.
void FViewConfigurationView::ShowConsoleOf(const DbRArray<DbConsole>& consoles, const ResourceModel& resources,
                                           int console)
{
    TakeCopies(consoles, resources);
    QTreeWidgetItem* root = m_tree->topLevelItem(0);
    QTreeWidgetItem* chosen = root;
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->data(0, kConsoleRole).toInt() == console) {
            chosen = root->child(i);
            break;
        }
    m_tree->setCurrentItem(chosen);
    OnSelChangedTree(chosen);
    m_tree->setFocus();
}

void FViewConfigurationView::ShowVikOf(const DbRArray<DbConsole>& consoles, const ResourceModel& resources,
                                       int console, int slot)
{
    TakeCopies(consoles, resources);
    QTreeWidgetItem* root = m_tree->topLevelItem(0);
    QTreeWidgetItem* chosen = root;
    for (int i = 0; i < root->childCount() && chosen == root; ++i) {
        QTreeWidgetItem* item = root->child(i);
        if (item->data(0, kConsoleRole).toInt() != console)
            continue;
        // The text has to be tested along with the number, because an I/O module with index 2
        // stores the same 2 as the VIK of slot 2.
        for (int k = 0; k < item->childCount(); ++k)
            if (item->child(k)->text(0).contains("VIK") && item->child(k)->data(0, kConsoleRole).toInt() == slot) {
                chosen = item->child(k);
                break;
            }
        // A console has one item, so once its children have been searched the others need no look;
        // without a match the root stays chosen.
        break;
    }
    m_tree->setCurrentItem(chosen);
    OnSelChangedTree(chosen);
    m_tree->setFocus();
}

bool FViewConfigurationView::OnMessage(std::uint32_t message, std::uintptr_t, std::intptr_t)
{
    // OK and Cancel do the same here, since the view has no changes to keep or drop.
    if (message == WM_USER_PANE_OK || message == WM_USER_PANE_CANCEL) {
        CloseFrame();
        return true;
    }
    return false;
}
