/*
 * Runs a dialog with two tabbed lists, resources by category on the left and by page on the right,
 * and moves records between them. The lists are only views: each row carries a kind and an index,
 * while the pages' contents and the copy buffer live in the ResourcesModel. Keys, the Remove
 * button and drags all end in the model's Copy, Cut or Paste, after which the page list is filled
 * again from the model. The model must hear of a page tab change before the next Cut or Paste,
 * since those calls name no page. On OK the model is handed to onApply.
 */
#include "console/shell/resources_dlg.h"

#include "console/code/resources_apply.h"
#include "console/code/resources_model.h"
#include "console/document/console_doc.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/shell/main_frame.h"
#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/messageboxdlg.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

#include <algorithm>

// The dialog now on screen, or null. It does not own the dialog: showEvent sets it, and hiding or
// destroying that same dialog clears it.
CResourcesManagement* pDlg_CResourcesManagement_G = nullptr;

namespace {

using Kind = DialogControlKind;

// String ids posted to the main window's status line: the first when the dialog is destroyed, the
// second when Delete is pressed in the category list.
constexpr unsigned kReadyText = 173;
constexpr unsigned kCannotDoThat = 169;
// The private format of a drag between the dialog's lists: it carries nothing, the copy buffer
// holds what is dragged.
const QString kDragFormat = QStringLiteral("application/x-console-resources");

// A report list whose drags the dialog starts itself.
class ResourceList : public QTreeWidget {
public:
    explicit ResourceList(QWidget* parent) : QTreeWidget(parent)
    {
        setColumnCount(1);
        setHeaderLabels({QStringLiteral("Resource")});
        header()->setSectionsClickable(false);
        header()->setStretchLastSection(true);
        setRootIsDecorated(false);
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setDragEnabled(true);
        // The selection shows as strongly when the list has no focus.
        QPalette shown = palette();
        for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            shown.setColor(QPalette::Inactive, role, shown.color(QPalette::Active, role));
        setPalette(shown);
    }

    std::function<void()> onStartDrag;

protected:
    void startDrag(Qt::DropActions /*supportedActions*/) override
    {
        // The base class is not called on purpose of the design here: its own drag would carry the
        // rows as data and remove them from the list after a move, while this dialog changes its
        // lists only through the model.
        if (onStartDrag)
            onStartDrag();
    }
};

QWidget* MakeTabBar(QWidget* parent)
{
    auto* tabs = new QTabBar(parent);
    tabs->setExpanding(false);
    tabs->setUsesScrollButtons(true);
    tabs->setDrawBase(true);
    return tabs;
}

QWidget* MakeList(QWidget* parent)
{
    return new ResourceList(parent);
}

const DialogTemplate& Template()
{
    // Built on the first call and shared by every later dialog, so it must hold nothing that
    // belongs to one dialog.
    static const DialogTemplate dialogTemplate = [] {
        using D = CResourcesManagement;
        DialogTemplate t;
        t.id = D::IDD;
        t.size = QSize(367, 239);
        t.caption = QStringLiteral("Resources Management");
        t.controls = {
            {D::IDC_GLOBAL_LABEL, Kind::LText, QStringLiteral("&Global resources"), QRect(7, 7, 172, 8)},
            {D::IDC_CATEGORY_TABS, Kind::LText, QString(), QRect(7, 18, 172, 14), true, true, MakeTabBar},
            {D::IDC_CATEGORY_LIST, Kind::LText, QString(), QRect(7, 32, 172, 180), true, true, MakeList},
            {D::IDC_ASSIGNED_LABEL, Kind::LText, QStringLiteral("&Assigned resources"), QRect(188, 7, 172, 8)},
            {D::IDC_PAGE_TABS, Kind::LText, QString(), QRect(188, 18, 172, 14), true, true, MakeTabBar},
            {D::IDC_PAGE_LIST, Kind::LText, QString(), QRect(188, 32, 172, 180), true, true, MakeList},
            {D::IDC_REMOVE, Kind::PushButton, QStringLiteral("&Remove"), QRect(188, 218, 50, 14)},
            {IDOK, Kind::DefPushButton, QStringLiteral("&OK"), QRect(253, 218, 50, 14)},
            {IDCANCEL, Kind::PushButton, QStringLiteral("&Cancel"), QRect(310, 218, 50, 14)},
        };
        return t;
    }();
    return dialogTemplate;
}

void PostStatus(unsigned stringId)
{
    // Without a main window the text is dropped silently.
    if (platform::MessageTarget* mainWindow = ConsoleServices::Shell().MainWindow())
        mainWindow->Post(WM_SETMESSAGESTRING, stringId, 0);
}

void Fill(QTreeWidget& list, const std::vector<ResourceKey>& records)
{
    list.clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(records.size()));
    for (const ResourceKey& key : records) {
        const PageObjectDbase* record = SysResDb_G.FindRecord(key.kindCode, key.index);
        // A key whose record is no longer found still gets a row, with empty text, so it can be
        // selected and removed like the others.
        auto* item = new QTreeWidgetItem({record ? QString::fromStdString(record->GetName()) : QString()});
        // Sorting separates the row order from the order of `records`; the key stored on the item
        // is the way back from a row to its record.
        item->setData(0, CResourcesManagement::kKindRole, key.kindCode);
        item->setData(0, CResourcesManagement::kIndexRole, key.index);
        items.push_back(item);
    }
    list.addTopLevelItems(items);
    list.sortItems(0, Qt::AscendingOrder);
}

bool IsCtrl(const QKeyEvent& key)
{
    return key.modifiers().testFlag(Qt::ControlModifier);
}

}  // namespace

std::vector<ResourceKey> SelectedResources(const QTreeWidget& list)
{
    std::vector<ResourceKey> keys;
    // Keys come out in the order of the rows, not in the order in which the user selected them.
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list.topLevelItem(row);
        if (item->isSelected())
            keys.push_back({item->data(0, CResourcesManagement::kKindRole).toInt(),
                            item->data(0, CResourcesManagement::kIndexRole).toInt()});
    }
    return keys;
}

CResourcesManagement::CResourcesManagement(QWidget* parent)
    : HelpDialog(kHelpTopic, parent), m_model(std::make_unique<ResourcesModel>())
{
    BuildDialog(*this, Template());
    LinkLabelsToTheirControls(*this);
    m_categoryTabs = FindControl<QTabBar>(*this, IDC_CATEGORY_TABS);
    m_pageTabs = FindControl<QTabBar>(*this, IDC_PAGE_TABS);
    m_categoryList = FindControl<QTreeWidget>(*this, IDC_CATEGORY_LIST);
    m_pageList = FindControl<QTreeWidget>(*this, IDC_PAGE_LIST);
    m_remove = FindControl<QPushButton>(*this, IDC_REMOVE);
    m_ok = FindControl<QPushButton>(*this, IDOK);
    RegisterWhileShown(ProgramDialog::CResourcesManagement);

    // With no document open the model stays as constructed, and tabs and lists show whatever that
    // holds.
    if (pDocument_G != nullptr)
        m_model->Load(*pDocument_G, ConsoleServices::Shell().DockedPage(), ShownGeneralIOCount());
    // Adding the first tab already makes it current, but the tab signals are connected further
    // down, so the two fills after the loops are done by hand.
    for (std::size_t tab = 0; tab < m_model->CategoryTabCount(); ++tab)
        m_categoryTabs->addTab(QString::fromStdString(m_model->CategoryName(tab)));
    for (std::size_t tab = 0; tab < m_model->PageTabCount(); ++tab)
        m_pageTabs->addTab(QString::fromStdString(m_model->PageName(tab)));
    FillCategoryList(0);
    FillPageList(0);

    // These filters bring the key presses of all four controls to OnKey.
    for (QWidget* control : {static_cast<QWidget*>(m_categoryTabs), static_cast<QWidget*>(m_pageTabs),
                             static_cast<QWidget*>(m_categoryList), static_cast<QWidget*>(m_pageList)})
        control->installEventFilter(this);
    if (m_model->CanApply()) {
        m_pageTabs->setAcceptDrops(true);
        m_pageList->setAcceptDrops(true);
        // An item view receives its drops on the viewport, not on the outer widget, so the
        // viewport must accept them and carry the filter.
        m_pageList->viewport()->setAcceptDrops(true);
        // Drops reach the page list and the page tabs through their targets.
        for (QWidget* target : {static_cast<QWidget*>(m_pageTabs), m_pageList->viewport()})
            target->installEventFilter(new CResManDropTarget(*this));
    } else {
        // A model that cannot be applied gets neither drop targets nor an OK button, but its
        // contents can still be looked at.
        m_ok->setEnabled(false);
    }
    // The cast holds because MakeList created both controls. Each handler keeps its own list, so
    // StartDrag knows which selection is being dragged.
    for (QTreeWidget* list : {m_categoryList, m_pageList})
        static_cast<ResourceList*>(list)->onStartDrag = [this, list] { StartDrag(*list); };

    connect(m_categoryTabs, &QTabBar::currentChanged, this, &CResourcesManagement::FillCategoryList);
    connect(m_pageTabs, &QTabBar::currentChanged, this, &CResourcesManagement::OnPageTabChanged);
    connect(m_pageList, &QTreeWidget::itemSelectionChanged, this, &CResourcesManagement::UpdateRemoveButton);
    connect(m_remove, &QPushButton::clicked, this, &CResourcesManagement::OnRemove);
    connect(m_ok, &QPushButton::clicked, this, &CResourcesManagement::accept);
    connect(FindControl<QPushButton>(*this, IDCANCEL), &QPushButton::clicked, this, &CResourcesManagement::reject);
    UpdateRemoveButton();
}

CResourcesManagement::~CResourcesManagement()
{
    // Needed although hideEvent does the same: once this destructor has run, a hide from a base
    // destructor no longer reaches this class's override, and the global would be left dangling.
    ForgetWhileShown();
    PostStatus(kReadyText);
}

void CResourcesManagement::accept()
{
    // Repeats the condition of the disabled OK button, for calls of accept that do not come from
    // that button.
    if (!m_model->CanApply())
        return;
    // Runs before the base class closes the dialog, while the model is still there to be read.
    if (onApply)
        onApply(*m_model);
    HelpDialog::accept();
}

void CResourcesManagement::ForgetRecords()
{
    // The model is replaced before closing, so anything that runs during the close meets an empty
    // model instead of the old records. The rows that remain hold only numbers and text.
    m_model = std::make_unique<ResourcesModel>();
    reject();
}

void CResourcesManagement::showEvent(QShowEvent* event)
{
    HelpDialog::showEvent(event);
    pDlg_CResourcesManagement_G = this;
}

void CResourcesManagement::hideEvent(QHideEvent* event)
{
    ForgetWhileShown();
    HelpDialog::hideEvent(event);
}

void CResourcesManagement::ForgetWhileShown()
{
    // The comparison matters when another dialog has been shown since: the global is then that
    // dialog's and must stay.
    if (pDlg_CResourcesManagement_G == this)
        pDlg_CResourcesManagement_G = nullptr;
}

void CResourcesManagement::FillCategoryList(int tab)
{
    // A tab bar without tabs reports -1. The negative test comes first because the cast would turn
    // -1 into a huge index.
    if (tab < 0 || static_cast<std::size_t>(tab) >= m_model->CategoryTabCount()) {
        m_categoryList->clear();
        return;
    }
    Fill(*m_categoryList, m_model->CategoryEntries(static_cast<std::size_t>(tab)));
    SelectFirst(*m_categoryList);
}

void CResourcesManagement::FillPageList(int tab)
{
    if (tab < 0 || static_cast<std::size_t>(tab) >= m_model->PageTabCount())
        m_pageList->clear();
    else
        Fill(*m_pageList, m_model->PageEntries(static_cast<std::size_t>(tab)));
    SelectFirst(*m_pageList);
    UpdateRemoveButton();
}

void CResourcesManagement::OnPageTabChanged(int tab)
{
    // The model changes page before the list is filled, so that a later Cut or Paste acts on the
    // page the user sees.
    if (tab >= 0)
        m_model->SelectPage(static_cast<std::size_t>(tab));
    FillPageList(tab);
}

void CResourcesManagement::SelectFirst(QTreeWidget& list)
{
    // Making a row current also selects it, so Remove is enabled as soon as a page has at least
    // one entry.
    if (QTreeWidgetItem* first = list.topLevelItem(0))
        list.setCurrentItem(first);
}

void CResourcesManagement::UpdateRemoveButton()
{
    m_remove->setEnabled(!m_pageList->selectedItems().isEmpty());
}

void CResourcesManagement::Show(const ResourcesStatus& status)
{
    if (status.text)
        ConsoleServices::Shell().SetMessageText(*status.text);
    if (status.beep)
        QApplication::beep();
}

void CResourcesManagement::CopyFrom(QTreeWidget& list)
{
    Show(m_model->Copy(SelectedResources(list)));
}

void CResourcesManagement::CutPageSelection()
{
    // The selection is read once, before the cut; refilling the list afterwards destroys the
    // selected items. One cut can report several results, and each is shown.
    for (const ResourcesStatus& status : m_model->Cut(SelectedResources(*m_pageList)))
        Show(status);
    FillPageList(m_pageTabs->currentIndex());
}

void CResourcesManagement::Paste()
{
    Show(m_model->Paste());
    // The list is filled again whatever the result, which puts the selection back on the first
    // row.
    FillPageList(m_pageTabs->currentIndex());
}

void CResourcesManagement::OnRemove()
{
    CutPageSelection();
    // Clicking the button took the focus; giving it back lets the next key act on the remaining
    // entries.
    m_pageList->setFocus();
    SelectFirst(*m_pageList);
    UpdateRemoveButton();
}

bool CResourcesManagement::event(QEvent* event)
{
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        const std::uint32_t id = message->Id();
        // Every posted message is consumed here, but only these three lead on; their WParam
        // carries the kind of what changed.
        if (id == WM_USER_LIVE_UPDATE_ADDED || id == WM_USER_LIVE_UPDATE_DELETED || id == WM_USER_LIVE_UPDATE_CHANGED)
            OnLiveUpdate(static_cast<int>(message->WParam()));
        return true;
    }
    return HelpDialog::event(event);
}

void CResourcesManagement::OnLiveUpdate(int liveUpdateKind)
{
    static constexpr int kKinds[] = {3, 4, 5, 9, 10, 11, 13, 19, 26, 32};
    // Changes of kinds outside the table are ignored without asking the user.
    if (std::find(std::begin(kKinds), std::end(kKinds), liveUpdateKind) == std::end(kKinds))
        return;
    AskLiveUpdateQuestion(*this, m_ok->isEnabled());
}

bool CResourcesManagement::eventFilter(QObject* watched, QEvent* event)
{
    // OnKey goes first, and the base class sees only the keys it did not consume.
    if (event->type() == QEvent::KeyPress)
        return OnKey(watched, static_cast<const QKeyEvent&>(*event)) || HelpDialog::eventFilter(watched, event);
    return HelpDialog::eventFilter(watched, event);
}

bool CResourcesManagement::OnKey(QObject* watched, const QKeyEvent& key)
{
    // Returning true keeps the key from the control. The editing keys act only in layout mode but
    // are consumed in either mode, so the list's own handling, such as its select-all, never runs
    // for them.
    const bool ctrl = IsCtrl(key);
    const bool layout = LayoutReconfigMode_G;
    auto* list = watched == m_categoryList || watched == m_pageList ? static_cast<QTreeWidget*>(watched) : nullptr;
    // Shift+Tab may arrive as Backtab or as Tab with the shift modifier, and both mean a step
    // back.
    const bool backTab = key.key() == Qt::Key_Backtab || (key.key() == Qt::Key_Tab && key.modifiers().testFlag(Qt::ShiftModifier));
    if (ctrl && (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)) {
        SwitchTab(watched, backTab ? -1 : 1);
        return true;
    }
    if (ctrl && (key.key() == Qt::Key_PageUp || key.key() == Qt::Key_PageDown)) {
        SwitchTab(watched, key.key() == Qt::Key_PageUp ? -1 : 1);
        // Unlike Ctrl+Tab, this key is passed on after the switch, so the control still does its
        // own paging.
        UpdateRemoveButton();
        return false;
    }
    if (key.key() == Qt::Key_Delete) {
        // Records cannot be deleted from the category list, so the user gets a message and a beep
        // instead.
        if (layout && watched == m_categoryList) {
            PostStatus(kCannotDoThat);
            QApplication::beep();
        } else if (layout && watched == m_pageList) {
            CutPageSelection();
        }
        return true;
    }
    if (ctrl && key.key() == Qt::Key_A) {
        if (layout && list != nullptr)
            list->selectAll();
        return true;
    }
    if (ctrl && key.key() == Qt::Key_C) {
        if (layout && list != nullptr)
            CopyFrom(*list);
        return true;
    }
    if (ctrl && key.key() == Qt::Key_V) {
        if (layout && watched == m_pageList)
            Paste();
        return true;
    }
    if (ctrl && key.key() == Qt::Key_X) {
        // Cutting from the category list only copies, because its entries are not removed from
        // here.
        if (layout && watched == m_categoryList)
            CopyFrom(*m_categoryList);
        else if (layout && watched == m_pageList)
            CutPageSelection();
        return true;
    }
    // The list has not handled the key yet; if the selection changes afterwards,
    // itemSelectionChanged updates the button again.
    UpdateRemoveButton();
    return false;
}

void CResourcesManagement::SwitchTab(QObject* watched, int step)
{
    QTabBar* tabs = watched == m_categoryTabs ? m_categoryTabs : watched == m_pageTabs ? m_pageTabs : nullptr;
    if (tabs == nullptr || tabs->count() == 0)
        return;
    // The step stops at either end instead of wrapping: with three tabs and the last one current,
    // clamp(3, 0, 2) gives 2 and nothing changes. When a list is the watched control, there is no
    // tab bar to switch and the call returns earlier.
    const int next = std::clamp(tabs->currentIndex() + step, 0, tabs->count() - 1);
    if (next != tabs->currentIndex())
        tabs->setCurrentIndex(next);  // the tab's list fills on the change
}

void CResourcesManagement::StartDrag(QTreeWidget& source)
{
    if (!LayoutReconfigMode_G)
        return;
    // The copy has to precede the drag, since the drop pastes from the model's buffer and reads
    // nothing from the drag's data.
    CopyFrom(source);
    // The dialog is given as the source, which is how OnDragEvent recognises its own drags.
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setData(kDragFormat, QByteArray());
    drag->setMimeData(data);
    // Blocks until the drag ends. The result is not used: nothing is removed from the source list,
    // even though the action is a move.
    drag->exec(Qt::MoveAction);
}

std::optional<std::size_t> CResourcesManagement::DropPage(QObject* watched, const QPoint& point) const
{
    if (watched == m_pageTabs) {
        // Over the tab bar the page is the tab under the pointer, and the space beside the tabs
        // gives none. Over the list it is the page being shown.
        const int tab = m_pageTabs->tabAt(point);
        if (tab < 0)
            return std::nullopt;
        return static_cast<std::size_t>(tab);
    }
    if (m_pageTabs->currentIndex() < 0)
        return std::nullopt;
    return static_cast<std::size_t>(m_pageTabs->currentIndex());
}

// As a child of the dialog, the target is deleted with it, so the reference does not outlive the
// dialog.
CResManDropTarget::CResManDropTarget(CResourcesManagement& dialog) : QObject(&dialog), m_dialog(dialog) {}

bool CResManDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    // Only the drags are the dialog's to judge (its other events may come while it goes).
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    return m_dialog.OnDragEvent(watched, event);
}

bool CResourcesManagement::OnDragEvent(QObject* watched, QEvent* event)
{
    if (watched != m_pageTabs && watched != m_pageList->viewport())
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto& drop = static_cast<QDropEvent&>(*event);
    // Drags from elsewhere are ignored yet reported as handled, so that the list or tab bar does
    // not try to take them itself.
    if (drop.source() != this || !m_model->CanApply()) {
        drop.ignore();
        return true;
    }
    const QPoint point = drop.position().toPoint();
    const std::optional<std::size_t> page = DropPage(watched, point);
    // Accepted without asking about the page: Qt sends no move events to a widget that refused the
    // enter, and the pointer may still reach a tab that can take the drop.
    if (type == QEvent::DragEnter) {
        drop.setDropAction(Qt::MoveAction);
        drop.accept();
        return true;
    }
    const bool canDrop = page && m_model->CanDropOn(*page);
    if (type == QEvent::DragMove) {
        drop.setDropAction(Qt::MoveAction);
        drop.setAccepted(canDrop);
        return true;
    }
    if (!page) {
        drop.ignore();
        return true;
    }
    // Changing the tab runs OnPageTabChanged at once, so the model has switched page before Paste.
    // Dropping on tab 2 while tab 0 is shown thus pastes into page 2 and leaves it in view.
    if (watched == m_pageTabs && static_cast<int>(*page) != m_pageTabs->currentIndex())
        m_pageTabs->setCurrentIndex(static_cast<int>(*page));
    Paste();
    drop.setDropAction(Qt::MoveAction);
    drop.accept();
    return true;
}
