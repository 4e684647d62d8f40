/*
 * Draws the leaf icons, creates the tree control and fills it from the table of entries, in that
 * order, because filling already assigns icons. Each item carries its command and its state as
 * item data; the methods that take an id find the item by walking down from the root. A release of
 * the left button is matched against the style's geometry to see which part of the item was hit.
 * DecideTreeClick turns that part and the item's state into a new state and, where wanted, a
 * command posted to the main window.
 */
#include "zorm/shell/docking_tree_wnd.h"

#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "zorm/shell/core/config_tree.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/window_messages.h"
#include "platform/message_target.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <functional>
#include <vector>

namespace {

// Both values live on column 0 of the item: the command doubles as the id that FindFrom searches
// for, and the state mirrors the icon shown.
constexpr int kCommandRole = Qt::UserRole;
constexpr int kStateRole = Qt::UserRole + 1;

// A leaf's icon: the 16 by 16 state image, a gap, then the 16 by 16 leaf image.
constexpr int kImageSize = 16;
constexpr int kImageGap = 2;
// Two images of 16 and a gap of 2 make an icon 34 pixels wide and 16 high.
constexpr QSize kLeafIconSize{2 * kImageSize + kImageGap, kImageSize};

// The leaf image: a page with a folded corner and lines of text.
void DrawLeafImage(QPainter& painter)
{
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(9.5, 1.5);
    page.lineTo(13.5, 5.5);
    page.lineTo(13.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    painter.setPen(QPen(QColor(64, 64, 64), 1));
    painter.setBrush(Qt::white);
    painter.drawPath(page);
    painter.setBrush(QColor(208, 208, 208));
    painter.drawPolygon(QPolygonF({QPointF(9.5, 1.5), QPointF(9.5, 5.5), QPointF(13.5, 5.5)}));
    painter.setPen(QPen(QColor(40, 80, 160), 1));
    for (int y = 7; y <= 12; y += 2)
        painter.drawLine(QPointF(5.5, y + 0.5), QPointF(11.5, y + 0.5));
}

// The "not allowed" mark drawn over the leaf image: a red ring with a bar across.
void DrawNotAllowedMark(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 0, 0), 2));
    painter.setBrush(Qt::NoBrush);
    const QRectF ring(1.5, 6.5, 8.0, 8.0);
    painter.drawEllipse(ring);
    painter.drawLine(QPointF(3.0, 8.0), QPointF(8.0, 13.0));
}

// The state images: an empty check box (closed), a checked one (open), a greyed one (not allowed).
void DrawStateImage(QPainter& painter, int state)
{
    const QRectF box(2.5, 2.5, 11.0, 11.0);
    const bool greyed = state == kTreeStateNotAllowed;
    painter.setPen(QPen(greyed ? QColor(160, 160, 160) : QColor(64, 64, 64), 1));
    painter.setBrush(greyed ? QColor(224, 224, 224) : QColor(Qt::white));
    painter.drawRect(box);
    if (state == kTreeStateOpen) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 0, 0), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(4.5, 8.0), QPointF(7.0, 10.5), QPointF(11.5, 5.0)}));
    }
}

QIcon LeafIcon(int state)
{
    QPixmap pixmap(kLeafIconSize);
    pixmap.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the pixmap before the
        // icon takes it.
        QPainter painter(&pixmap);
        DrawStateImage(painter, state);
        // Moves the origin to x = 18, past the state image and the gap. The leaf image and the
        // mark over it can then both be drawn in coordinates that start at 0.
        painter.translate(kImageSize + kImageGap, 0);
        DrawLeafImage(painter);
        if (state == kTreeStateNotAllowed)
            DrawNotAllowedMark(painter);
    }
    // The images are drawn as they should look in every mode: a not allowed leaf is greyed by its
    // own state image, not by the style.
    QIcon icon;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
        icon.addPixmap(pixmap, mode);
    return icon;
}

// Paints items as usual and tells which part of an item a point is on.
class TreeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // `option` is the view's option for the item with its rectangle set.
    TreeHit HitTest(QStyleOptionViewItem option, const QModelIndex& index, const QPoint& point,
                    const QWidget* view) const
    {
        // Fills in the text, icon and feature flags of this index. Without it the decoration test
        // below would fail and the label would have no text to measure.
        initStyleOption(&option, index);
        const QStyle* style = view->style();
        if (option.features & QStyleOptionViewItem::HasDecoration) {
            const QRect decoration = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, view);
            if (decoration.contains(point)) {
                // The gap is split down the middle. With the decoration starting at x = 40, points
                // 40 to 56 belong to the state image and 57 onwards to the leaf image. An item
                // without a state never reports a state image.
                const bool onState = point.x() < decoration.left() + kImageSize + kImageGap / 2;
                return onState && index.data(kStateRole).toInt() != kTreeStateNone ? TreeHit::StateImage
                                                                                   : TreeHit::Icon;
            }
        }
        // The label is the text itself, not the row's empty space beyond it.
        QRect label = style->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
        // Qt's styles inset item text by this margin on both sides. With a margin of 3 and text 50
        // pixels wide the label is 56 wide, or less where the column leaves less room.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        label.setWidth(std::min(label.width(), option.fontMetrics.horizontalAdvance(option.text) + 2 * margin));
        return label.contains(point) ? TreeHit::Label : TreeHit::Nothing;
    }
};

// The tree control: a click of the left button reports where it landed.
class ConfigTreeWidget : public QTreeWidget {
public:
    // The delegate is a child of the tree, which therefore deletes it; setItemDelegate takes no
    // ownership.
    ConfigTreeWidget(QWidget* parent, std::function<void(const QPoint&)> onClick)
        : QTreeWidget(parent), m_delegate(new TreeDelegate(this)), m_onClick(std::move(onClick))
    {
        setItemDelegate(m_delegate);
    }

    // The part of the item under a point of the viewport, and the item.
    TreeHit HitTest(const QPoint& point, QTreeWidgetItem*& item) const
    {
        // A point below the last row gives an invalid index, which itemFromIndex turns into null,
        // so the caller's item is always set.
        const QModelIndex index = indexAt(point);
        item = itemFromIndex(index);
        if (!item)
            return TreeHit::Nothing;
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        // initViewItemOption fills in only what holds for the whole view, so the rectangle of this
        // row has to be added for the delegate.
        option.rect = visualRect(index);
        return m_delegate->HitTest(option, index, point, this);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The base class finishes its own handling before the click is reported. The position is
        // in viewport coordinates, which is what indexAt expects.
        QTreeWidget::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton)
            m_onClick(event->position().toPoint());
    }

private:
    TreeDelegate* m_delegate;
    std::function<void(const QPoint&)> m_onClick;
};

// Tests the item before its children, so if an id occurs twice the first one in tree order wins. A
// null item yields null.
QTreeWidgetItem* FindFrom(QTreeWidgetItem* item, int id)
{
    if (!item)
        return nullptr;
    if (item->data(0, kCommandRole).toInt() == id)
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* found = FindFrom(item->child(i), id))
            return found;
    return nullptr;
}

}  // namespace

DockingTreeWnd::DockingTreeWnd(QWidget* parent) : QDockWidget(parent)
{
    setWindowTitle(tr("Docking Configuration Tree Window"));
    setObjectName(QStringLiteral("Docking Configuration Tree Window"));

    // Slot 0 keeps its empty icon, as items without a state show none. The icons must exist before
    // Build, which gives every leaf its closed icon.
    for (int state = kTreeStateClosed; state <= kTreeStateNotAllowed; ++state)
        m_leafIcons[static_cast<std::size_t>(state)] = LeafIcon(state);

    // OnClick casts m_tree back to this class, so the control created here must remain a
    // ConfigTreeWidget.
    m_tree = new ConfigTreeWidget(this, [this](const QPoint& position) { OnClick(position); });
    SetControlId(*m_tree, kTreeControlId);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setRootIsDecorated(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_tree->setFrameShape(QFrame::StyledPanel);
    // Must equal the size the icons are drawn at: the view would shrink them to a smaller size,
    // and the hit test counts in unscaled pixels.
    m_tree->setIconSize(kLeafIconSize);
    m_tree->setUniformRowHeights(true);
    setWidget(m_tree);
    Build();
}

// Turns the flat table into a tree. A negative parent makes a top-level item; otherwise the parent
// is an index into the same table. That entry must come earlier, because items still holds null
// for entries not yet reached. The table must not be empty, since its first entry becomes the
// root.
void DockingTreeWnd::Build()
{
    const auto& entries = ConfigTreeEntries();
    std::vector<QTreeWidgetItem*> items(entries.size(), nullptr);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ConfigTreeEntry& entry = entries[i];
        QTreeWidgetItem* item = entry.parent < 0
                                    ? new QTreeWidgetItem(m_tree)
                                    : new QTreeWidgetItem(items[static_cast<std::size_t>(entry.parent)]);
        item->setText(0, QString::fromUtf8(entry.text));
        item->setData(0, kCommandRole, entry.command);
        item->setData(0, kStateRole, kTreeStateNone);
        if (entry.kind == ConfigTreeEntry::Kind::Leaf)
            SetState(*item, kTreeStateClosed);
        item->setHidden(entry.hiddenAtStart);
        items[i] = item;
    }
    m_root = items.front();
}

// Writes the state and its icon together so they cannot drift apart. The state indexes m_leafIcons
// directly, so it must lie between 0 and 3.
void DockingTreeWnd::SetState(QTreeWidgetItem& item, int state)
{
    item.setData(0, kStateRole, state);
    item.setIcon(0, m_leafIcons[static_cast<std::size_t>(state)]);
}

void DockingTreeWnd::SetRootText(const std::string& text)
{
    m_root->setText(0, QString::fromStdString(text));
}

std::string DockingTreeWnd::GetRootText() const
{
    return m_root->text(0).toStdString();
}

QTreeWidgetItem* DockingTreeWnd::FindItem(int id) const
{
    return FindFrom(m_root, id);
}

void DockingTreeWnd::SetItemOpen(int id, bool open)
{
    QTreeWidgetItem* item = FindItem(id);
    if (!item || item == m_root)
        return;
    const int state = item->data(0, kStateRole).toInt();
    // A leaf that is not allowed has to be allowed again through DisableItem before it can be
    // marked open.
    if (state == kTreeStateNone || state == kTreeStateNotAllowed)
        return;
    if (open) {
        // Moves the selection to this leaf but leaves the state of others alone, so several leaves
        // can be marked open at once.
        m_tree->setCurrentItem(item);
        SetState(*item, kTreeStateOpen);
    } else {
        item->setSelected(false);
        SetState(*item, kTreeStateClosed);
    }
}

// Allowing a leaf sets it to closed whatever it was before, so a leaf whose editor is open needs
// SetItemOpen afterwards.
void DockingTreeWnd::DisableItem(bool disable, int id)
{
    QTreeWidgetItem* item = FindItem(id);
    if (!item || item == m_root || item->data(0, kStateRole).toInt() == kTreeStateNone)
        return;
    // Clicks on a disabled item still reach OnClick; what they do is settled by DecideTreeClick
    // from the state set on the next line.
    item->setDisabled(disable);
    SetState(*item, disable ? kTreeStateNotAllowed : kTreeStateClosed);
}

void DockingTreeWnd::HideItem(int id, bool hide)
{
    QTreeWidgetItem* item = FindItem(id);
    if (!item || item == m_root)
        return;
    // Changes this item's flag alone. Children of a group keep their own flags, so showing the
    // group again brings back just those that were not hidden themselves.
    item->setHidden(hide);
}

void DockingTreeWnd::SelectItem(int id)
{
    // Moves the selection without changing the state image or posting a command.
    if (QTreeWidgetItem* item = FindItem(id))
        m_tree->setCurrentItem(item);
}

int DockingTreeWnd::ItemState(int id) const
{
    const QTreeWidgetItem* item = FindItem(id);
    return item ? item->data(0, kStateRole).toInt() : kTreeStateNone;
}

bool DockingTreeWnd::IsItemHidden(int id) const
{
    const QTreeWidgetItem* item = FindItem(id);
    return item && item->isHidden();
}

bool DockingTreeWnd::IsItemDisabled(int id) const
{
    const QTreeWidgetItem* item = FindItem(id);
    return item && item->isDisabled();
}

// Handles a click in three steps: find the part hit, let DecideTreeClick judge it, then apply the
// result. A click on empty space ends at the null item.
void DockingTreeWnd::OnClick(const QPoint& position)
{
    QTreeWidgetItem* item = nullptr;
    const TreeHit hit = static_cast<ConfigTreeWidget*>(m_tree)->HitTest(position, item);
    if (!item)
        return;
    const TreeClick click =
        DecideTreeClick(hit, item->data(0, kStateRole).toInt(), item->childCount() > 0, item == m_root);
    // An unchanged state is not written again, so the item and its icon are left untouched.
    if (click.newState != item->data(0, kStateRole).toInt())
        SetState(*item, click.newState);
    if (!click.postCommand)
        return;
    const auto command = static_cast<platform::WPARAM>(item->data(0, kCommandRole).toInt());
    platform::MessageTarget* mainWindow = ZormFrame::Services().MainWindow();
    // A missing main window or a refused post is only logged; a state image changed above stays
    // changed.
    if (!mainWindow || !mainWindow->Post(WM_COMMAND, command, 0))
        SYSERR_PRINT(4, "Assertion failure: %s", "AfxGetMainWnd()->PostMessage(WM_COMMAND, nParam)");
}
