#include "console/callerid/act_log_list.h"

#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/qtmessagetarget.h"
#include "support/widgets/sortheaderctrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The titles of the six titled columns.
constexpr std::array<unsigned, act_log::kTitledColumns> kTitles{417, 418, 419, 420, 438, 746};

QColor ColorOf(act_log::Rgb rgb)
{
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
}

}  // namespace

ActLogCustomListCtrl::ActLogCustomListCtrl(int controlId, QObject* owner, QWidget* parent)
    : ListCtrl(parent), m_owner(owner), m_header(new SortHeaderCtrl(this))
{
    SetControlId(*this, controlId);
    setHeader(m_header);
    // The tree view makes its header unclickable until sorting is on; this list sorts itself.
    m_header->setSectionsClickable(true);
    m_header->setSectionsMovable(false);
    m_header->setStretchLastSection(false);
    m_header->setMinimumSectionSize(act_log::kLeastColumnWidth);
    m_header->viewport()->installEventFilter(this);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    for (int column = 0; column < act_log::kColumnCount; ++column) {
        const QString title = column < act_log::kTitledColumns
                                  ? QString::fromStdString(StringTable::Program().Get(kTitles[static_cast<std::size_t>(column)]))
                                  : QString();
        InsertColumn(column, title, 0);
    }
    for (int column = 0; column < act_log::kColumnCount; ++column)
        headerItem()->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
    connect(m_header, &QHeaderView::sectionResized, this, [this](int, int, int) {
        if (!m_applying)
            m_resized = true;
    });
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int column) {
        if (column >= 0 && column < act_log::kTitledColumns)
            Notify(kSortNotice + column);
    });
}

void ActLogCustomListCtrl::SetColumnWidths(const std::array<int, act_log::kColumnCount>& widths)
{
    m_applying = true;
    for (int column = 0; column < act_log::kColumnCount; ++column) {
        const int width = widths[static_cast<std::size_t>(column)];
        // A hidden column cannot be widened: it is no section the user can reach.
        m_header->setSectionHidden(column, width <= 0);
        if (width > 0)
            m_header->resizeSection(column, std::max(width, act_log::kLeastColumnWidth));
    }
    m_applying = false;
}

void ActLogCustomListCtrl::SetColumnOrder(const std::array<int, act_log::kColumnCount>& order)
{
    for (int position = 0; position < act_log::kColumnCount; ++position) {
        const int column = order[static_cast<std::size_t>(position)];
        const int from = m_header->visualIndex(column);
        if (from != position)
            m_header->moveSection(from, position);
    }
}

int ActLogCustomListCtrl::ColumnWidth(int column) const
{
    return m_header->isSectionHidden(column) ? 0 : m_header->sectionSize(column);
}

int ActLogCustomListCtrl::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.front());
}

void ActLogCustomListCtrl::SelectRow(int row)
{
    if (QTreeWidgetItem* item = Row(row))
        setCurrentItem(item);
    else
        clearSelection();
}

act_log::RowColors ActLogCustomListCtrl::RowColorsAt(int row) const
{
    const QTreeWidgetItem* item = Row(row);
    const int callType = GetItemText(row, act_log::kCallTypeColumn).toInt();
    return act_log::ColorsOf(callType, item && item->isSelected());
}

int ActLogCustomListCtrl::FindRow(const std::string& channel, const std::string& serial, const std::string* number) const
{
    const QString channelText = QString::fromStdString(channel);
    const QString serialText = QString::fromStdString(serial);
    for (int row = GetItemCount() - 1; row >= 0; --row) {
        if (GetItemText(row, act_log::kChannelIndexColumn) == channelText &&
            GetItemText(row, act_log::kSerialColumn) == serialText &&
            (!number || GetItemText(row, act_log::kEmergencyNumberColumn) == QString::fromStdString(*number)))
            return row;
    }
    return -1;
}

void ActLogCustomListCtrl::Notify(int code) const
{
    QtMessageTarget::PostTo(m_owner, WM_USER_ACTLOG_LIST, static_cast<platform::WPARAM>(ControlId(*this)), code);
}

void ActLogCustomListCtrl::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
        case Qt::Key_Tab:
            Notify(kLeaveNotice);
            return;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_End:
        case Qt::Key_Home:
        case Qt::Key_Up:
        case Qt::Key_Down:
            ListCtrl::keyPressEvent(event);
            Notify(kSelectionNotice);
            return;
        default:
            ListCtrl::keyPressEvent(event);
    }
}

void ActLogCustomListCtrl::mousePressEvent(QMouseEvent* event)
{
    ListCtrl::mousePressEvent(event);
    Notify(kSelectionNotice);
}

bool ActLogCustomListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // A resize is finished when the mouse lets the divider go.
    if (watched == m_header->viewport() && event->type() == QEvent::MouseButtonRelease && m_resized) {
        m_resized = false;
        Notify(kWidthsNotice);
    }
    return ListCtrl::eventFilter(watched, event);
}

void ActLogCustomListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Selected rows too are drawn in the colours of their call type, not the system's highlight.
    const act_log::RowColors colors = RowColorsAt(index.row());
    QStyleOptionViewItem row(option);
    const QColor text = ColorOf(colors.text);
    const QColor background = ColorOf(colors.background);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        row.palette.setColor(group, QPalette::Text, text);
        row.palette.setColor(group, QPalette::HighlightedText, text);
        row.palette.setColor(group, QPalette::Highlight, background);
        row.palette.setColor(group, QPalette::Base, background);
    }
    painter->fillRect(row.rect, background);
    ListCtrl::drawRow(painter, row, index);
}
