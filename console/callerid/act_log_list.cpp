#include "console/callerid/act_log_list.h"

#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/qtmessagetarget.h"
#include "support/widgets/sortheaderctrl.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStaticText>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace {

// The rows' texts, drawn from laid-out texts kept between repaints: a log that fills repaints the
// same texts again and again, and shaping and eliding each of them anew was most of a repaint.
// The row's face is the list's (drawRow), and its focus frame spans the row.
class LaidOutTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            return;
        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect area = option.rect.adjusted(margin, 0, -margin, 0);
        if (area.width() <= 0)
            return;
        const QStaticText& laidOut = LaidOut(text, area.width(), option);
        const int top = area.top() + (area.height() - QFontMetrics(option.font).height()) / 2;
        painter->save();
        painter->setClipRect(option.rect);
        painter->setFont(option.font);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawStaticText(area.left(), top, laidOut);
        painter->restore();
    }

    // Every change of the top row's text asks the view for the row's size, which would lay the
    // row's texts out again; the rows are all one height, and a text's width is measured only when
    // a column is fitted to its texts (a double click on the header's divider), then kept.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        UseFont(option.font);
        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        if (m_rowHeight < 0) {
            QStyleOptionViewItem sample(option);
            initStyleOption(&sample, index);
            sample.text = QStringLiteral("Xg");
            m_rowHeight = style->sizeFromContents(QStyle::CT_ItemViewItem, &sample, QSize(), widget).height();
        }
        if (!measuringColumns)
            return QSize(0, m_rowHeight);
        const QString text = index.data(Qt::DisplayRole).toString();
        auto width = m_widths.find(text);
        if (width == m_widths.end()) {
            if (m_widths.size() >= kMostKept)
                m_widths.clear();
            width = m_widths.insert(text, QFontMetrics(option.font).horizontalAdvance(text));
        }
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        return QSize(width.value() + 2 * margin, m_rowHeight);
    }

    // Set while the list measures a column's texts.
    mutable bool measuringColumns = false;

private:
    void UseFont(const QFont& font) const
    {
        if (font == m_font)
            return;
        m_laidOut.clear();
        m_widths.clear();
        m_rowHeight = -1;
        m_font = font;
    }

    // Texts are kept by their width; a list of a thousand rows of a few columns stays well below
    // the bound, which only keeps a day of changing widths from growing it.
    static constexpr qsizetype kMostKept = 8192;

    const QStaticText& LaidOut(const QString& text, int width, const QStyleOptionViewItem& option) const
    {
        UseFont(option.font);
        const auto key = std::make_pair(text, width);
        if (const auto found = m_laidOut.find(key); found != m_laidOut.end())
            return found.value();
        if (m_laidOut.size() >= kMostKept)
            m_laidOut.clear();
        QStaticText laidOut(QFontMetrics(option.font).elidedText(text, option.textElideMode, width));
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), option.font);
        return m_laidOut.insert(key, laidOut).value();
    }

    mutable QFont m_font;
    mutable QHash<std::pair<QString, int>, QStaticText> m_laidOut;
    mutable QHash<QString, int> m_widths;
    mutable int m_rowHeight = -1;
};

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
    m_delegate = new LaidOutTextDelegate(this);
    setItemDelegate(m_delegate);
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
    // The index follows every row that comes, goes or has its channel or serial changed, however
    // it was done.
    QAbstractItemModel* rows = model();
    connect(rows, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        if (!parent.isValid() && !m_moving)
            IndexRows(first, last);
    });
    connect(rows, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (!parent.isValid() && !m_moving)
                    UnindexRows(first, last);
            });
    connect(rows, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
        const bool keyColumns = topLeft.column() <= act_log::kSerialColumn &&
                                bottomRight.column() >= act_log::kChannelIndexColumn;
        if (!topLeft.parent().isValid() && keyColumns) {
            for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                QTreeWidgetItem* item = Row(row);
                UnindexItem(item);
                IndexItem(item);
            }
        }
    });
    connect(rows, &QAbstractItemModel::modelAboutToBeReset, this, [this] { ClearIndex(); });
}

ActLogCustomListCtrl::~ActLogCustomListCtrl()
{
    // The rows go with the base class, after this part of the list: the index hears no more.
    disconnect(model(), nullptr, this, nullptr);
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
    const auto found = m_rowsByKey.find(RowKey(QString::fromStdString(channel), QString::fromStdString(serial)));
    if (found == m_rowsByKey.end())
        return -1;
    const QString numberText = number ? QString::fromStdString(*number) : QString();
    int last = -1;
    for (QTreeWidgetItem* item : found->second) {
        if (number && item->text(act_log::kEmergencyNumberColumn) != numberText)
            continue;
        last = std::max(last, indexOfTopLevelItem(item));
    }
    return last;
}

QString ActLogCustomListCtrl::RowKey(const QString& channel, const QString& serial)
{
    return channel + QChar(u'\n') + serial;
}

void ActLogCustomListCtrl::IndexItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString key = RowKey(item->text(act_log::kChannelIndexColumn), item->text(act_log::kSerialColumn));
    m_rowsByKey[key].push_back(item);
    m_keyOfRow[item] = key;
}

void ActLogCustomListCtrl::UnindexItem(QTreeWidgetItem* item)
{
    const auto known = m_keyOfRow.find(item);
    if (known == m_keyOfRow.end())
        return;
    const auto rows = m_rowsByKey.find(known->second);
    if (rows != m_rowsByKey.end()) {
        std::erase(rows->second, item);
        if (rows->second.empty())
            m_rowsByKey.erase(rows);
    }
    m_keyOfRow.erase(known);
}

void ActLogCustomListCtrl::IndexRows(int first, int last)
{
    for (int row = first; row <= last; ++row)
        IndexItem(Row(row));
}

void ActLogCustomListCtrl::UnindexRows(int first, int last)
{
    for (int row = first; row <= last; ++row)
        UnindexItem(Row(row));
}

void ActLogCustomListCtrl::ClearIndex()
{
    m_rowsByKey.clear();
    m_keyOfRow.clear();
}

// --- The order

bool ActLogCustomListCtrl::Before(const QString& a, const QString& b) const
{
    return m_descending ? QString::compare(b, a, Qt::CaseInsensitive) < 0 : QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

void ActLogCustomListCtrl::KeepSortedBy(int keyColumn, bool descending)
{
    if (keyColumn == m_keyColumn && descending == m_descending)
        return;
    m_keyColumn = keyColumn;
    m_descending = descending;
    SortRows();
}

void ActLogCustomListCtrl::StopKeepingOrder()
{
    m_keyColumn = -1;
}

void ActLogCustomListCtrl::SortAgain()
{
    if (m_keyColumn >= 0)
        SortRows();
}

void ActLogCustomListCtrl::SortRows()
{
    const int count = GetItemCount();
    std::vector<std::pair<QString, QTreeWidgetItem*>> keyed;
    keyed.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
        QTreeWidgetItem* item = Row(row);
        keyed.emplace_back(item->text(m_keyColumn), item);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [this](const auto& a, const auto& b) { return Before(a.first, b.first); });
    std::vector<QTreeWidgetItem*> rows;
    rows.reserve(keyed.size());
    for (const auto& [key, item] : keyed)
        rows.push_back(item);
    m_moving = true;
    ReorderRows(rows);
    m_moving = false;
    viewport()->update();
}

void ActLogCustomListCtrl::PlaceRow(int row)
{
    const int count = GetItemCount();
    if (m_keyColumn < 0 || row < 0 || row >= count)
        return;
    // The other rows are in order; the row goes after those that sort before it and before those
    // that sort after it, and among its equals where it stood: a stable sort's place for it.
    const QString key = GetItemText(row, m_keyColumn);
    const auto textAt = [&](int index) { return GetItemText(index < row ? index : index + 1, m_keyColumn); };
    int low = 0;
    int high = count - 1;
    while (low < high) {  // the first of the others that does not sort before the row
        const int middle = (low + high) / 2;
        if (Before(textAt(middle), key))
            low = middle + 1;
        else
            high = middle;
    }
    const int firstEqual = low;
    high = count - 1;
    while (low < high) {  // the first of the others that sorts after the row
        const int middle = (low + high) / 2;
        if (Before(key, textAt(middle)))
            high = middle;
        else
            low = middle + 1;
    }
    const int target = std::clamp(row, firstEqual, low);
    if (target == row)
        return;
    m_moving = true;
    MoveRow(row, target);
    m_moving = false;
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

int ActLogCustomListCtrl::sizeHintForColumn(int column) const
{
    const auto* delegate = static_cast<const LaidOutTextDelegate*>(m_delegate);
    const bool before = std::exchange(delegate->measuringColumns, true);
    const int width = ListCtrl::sizeHintForColumn(column);
    delegate->measuringColumns = before;
    return width;
}
