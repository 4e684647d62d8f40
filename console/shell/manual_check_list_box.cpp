/*
 * A list of items with check boxes that reports clicks without changing the boxes itself. A left
 * press inside a box, or the Space key, posts WM_USER_CHECKLIST_CLICK with the row to the parent
 * widget, and the box keeps its state until SetCheck is called. Check states pass in and out as
 * the class's own constants and are held in the items as Qt check states. Methods that take a row
 * accept one that does not exist: setters do nothing and getters return a neutral value. Tooltips,
 * when turned on at construction, show the text of the item under the mouse.
 */
#include "console/shell/manual_check_list_box.h"

#include "support/widgets/controlid.h"
#include "support/widgets/qtmessagetarget.h"

#include <QKeyEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

// A value that is neither checked nor indeterminate counts as unchecked.
Qt::CheckState ToCheckState(int check)
{
    switch (check) {
    case ManualCCheckListBox::kChecked:
        return Qt::Checked;
    case ManualCCheckListBox::kIndeterminate:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}

// The longest text a tooltip shows.
constexpr int kToolTipCharacters = 79;

} // namespace

ManualCCheckListBox::ManualCCheckListBox(QWidget* parent, bool tooltips) : QListWidget(parent), m_tooltips(tooltips)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int ManualCCheckListBox::AddString(const QString& text)
{
    // The item is not user-checkable, so the view never flips its box by itself.
    auto* item = new QListWidgetItem(text, this);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // An item has a box only once it holds a check state, so even an unchecked one must be set.
    item->setCheckState(Qt::Unchecked);
    return row(item);
}

void ManualCCheckListBox::SetItemData(int index, std::uintptr_t data)
{
    if (QListWidgetItem* at = item(index))
        at->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data));
}

std::uintptr_t ManualCCheckListBox::GetItemData(int index) const
{
    const QListWidgetItem* at = item(index);
    // A missing row and an item whose data was never set both give 0.
    return at ? static_cast<std::uintptr_t>(at->data(Qt::UserRole).toULongLong()) : 0;
}

int ManualCCheckListBox::FindItemData(std::uintptr_t data) const
{
    // The lowest matching row wins. Searching for 0 also finds an item without data, since
    // GetItemData gives 0 for it.
    for (int index = 0; index < count(); ++index) {
        if (GetItemData(index) == data)
            return index;
    }
    return -1;
}

int ManualCCheckListBox::GetCheck(int index) const
{
    const QListWidgetItem* at = item(index);
    if (!at)
        return kUnchecked;
    switch (at->checkState()) {
    case Qt::Checked:
        return kChecked;
    case Qt::PartiallyChecked:
        return kIndeterminate;
    default:
        return kUnchecked;
    }
}

void ManualCCheckListBox::SetCheck(int index, int check)
{
    if (QListWidgetItem* at = item(index))
        at->setCheckState(ToCheckState(check));
}

void ManualCCheckListBox::Enable(int index, bool enabled)
{
    // Only the enabled bit changes; the item keeps its other flags and its check state.
    if (QListWidgetItem* at = item(index))
        at->setFlags(enabled ? at->flags() | Qt::ItemIsEnabled : at->flags() & ~Qt::ItemIsEnabled);
}

bool ManualCCheckListBox::IsEnabled(int index) const
{
    const QListWidgetItem* at = item(index);
    return at && (at->flags() & Qt::ItemIsEnabled);
}

// The box's rectangle in viewport coordinates, the same ones the mouse events use; empty for a
// missing row.
QRect ManualCCheckListBox::CheckBoxRect(int index) const
{
    QListWidgetItem* at = item(index);
    if (!at)
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualItemRect(at);
    option.index = indexFromItem(at);
    option.text = at->text();
    // The style places the box from these features and the text, so without the check indicator
    // there would be no rectangle to hit.
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.checkState = at->checkState();
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

QListWidgetItem* ManualCCheckListBox::CheckBoxAt(const QPoint& point) const
{
    QListWidgetItem* at = itemAt(point);
    return at && CheckBoxRect(row(at)).contains(point) ? at : nullptr;
}

void ManualCCheckListBox::PostClick(int index)
{
    // The message carries the control id and the row, not the check state. Without a parent the
    // click is dropped.
    if (QWidget* parent = parentWidget())
        QtMessageTarget::PostTo(parent, WM_USER_CHECKLIST_CLICK, static_cast<platform::WPARAM>(ControlId(*this)),
            static_cast<platform::LPARAM>(index));
}

bool ManualCCheckListBox::IsMultipleSelection() const
{
    return selectionMode() == QAbstractItemView::MultiSelection
        || selectionMode() == QAbstractItemView::ExtendedSelection;
}

void ManualCCheckListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint point = event->position().toPoint();
        // A press on a disabled item ends here, so it neither posts a click nor reaches the base
        // class's selection handling.
        if (const QListWidgetItem* at = itemAt(point); at && !(at->flags() & Qt::ItemIsEnabled))
            return;
        if (const QListWidgetItem* box = CheckBoxAt(point))
            PostClick(row(box));
    }
    QListWidget::mousePressEvent(event);
}

void ManualCCheckListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click in a check box is a second click on it.
    if (event->button() == Qt::LeftButton && CheckBoxAt(event->position().toPoint())) {
        // The press handler runs again, so a double click on an enabled item's box posts two
        // clicks in total, one for each press.
        mousePressEvent(event);
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void ManualCCheckListBox::keyPressEvent(QKeyEvent* event)
{
    QListWidgetItem* caret = currentItem();
    // Space with a current item is handled entirely below and never reaches the base class, even
    // when the item is disabled.
    if (event->key() != Qt::Key_Space || !caret) {
        QListWidget::keyPressEvent(event);
        return;
    }
    const bool enabled = caret->flags() & Qt::ItemIsEnabled;
    if (IsMultipleSelection()) {
        if (!enabled) {
            caret->setSelected(false);
        } else {
            const bool selected = caret->isSelected();
            if (selected)
                PostClick(row(caret));
            caret->setSelected(!selected);
        }
    } else if (enabled) {
        PostClick(row(caret));
    }
}

QString ManualCCheckListBox::ToolTipAt(const QPoint& point) const
{
    const QListWidgetItem* at = m_tooltips ? itemAt(point) : nullptr;
    // A 100-character text is cut to its first 79; a point over no item gives an empty string.
    return at ? at->text().left(kToolTipCharacters) : QString();
}

bool ManualCCheckListBox::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !m_tooltips)
        return QListWidget::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = ToolTipAt(help->pos());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, viewport());
    // The event counts as handled even with no text to show, so the base class does not go on to
    // its own tooltip handling.
    return true;
}
