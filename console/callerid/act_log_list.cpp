#include "console/callerid/act_log_list.h"

#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/qtmessagetarget.h"
#include "support/widgets/sortheaderctrl.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>
#include <QStyledItemDelegate>

#include <algorithm>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// A row's call type, as a number, for its colours.
constexpr int kCallTypeRole = Qt::UserRole;

// The titles of the six titled columns.
constexpr std::array<unsigned, act_log::kTitledColumns> kTitles{417, 418, 419, 420, 438, 746};

QColor ColorOf(act_log::Rgb rgb)
{
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
}

// The rows' cells in the colours of their call type (selected rows too, not in the system's
// highlight), their texts drawn from laid-out texts kept between repaints: a log that fills
// repaints the same texts again and again, and shaping and eliding each of them anew was most of
// a repaint. The list draws the focus frame across the row.
class LaidOutTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const act_log::RowColors colors =
            act_log::ColorsOf(index.data(kCallTypeRole).toInt(), option.state.testFlag(QStyle::State_Selected));
        painter->fillRect(option.rect, ColorOf(colors.background));
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            return;
        const int margin = Margin(option);
        const QRect area = option.rect.adjusted(margin, 0, -margin, 0);
        if (area.width() <= 0)
            return;
        // The text is elided to the cell's width and a line is no taller than a row: it needs no
        // clipping, and what the view draws with this painter after a cell sets its own pen.
        const QStaticText& laidOut = LaidOut(text, area.width(), option);
        const int top = area.top() + (area.height() - static_cast<int>(laidOut.size().height())) / 2;
        painter->setFont(option.font);
        painter->setPen(ColorOf(colors.text));
        painter->drawStaticText(area.left(), top, laidOut);
    }

    // Asked only when a column is fitted to its texts (a double click on the header's divider):
    // the rows are all one height, which the list sets.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QFontMetrics metrics(option.font);
        return QSize(metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 2 * Margin(option), metrics.height());
    }

private:
    // Texts are kept by their width; a list of a thousand rows of a few columns stays well below
    // the bound, which only keeps a day of changing widths from growing it.
    static constexpr qsizetype kMostKept = 8192;

    static int Margin(const QStyleOptionViewItem& option)
    {
        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    }

    const QStaticText& LaidOut(const QString& text, int width, const QStyleOptionViewItem& option) const
    {
        if (option.font != m_font) {
            m_laidOut.clear();
            m_font = option.font;
        }
        const auto key = std::make_pair(text, width);
        if (const auto found = m_laidOut.find(key); found != m_laidOut.end())
            return found.value();
        if (m_laidOut.size() >= kMostKept)
            m_laidOut.clear();
        // Most texts fit their column: laid out once, and elided (laid out again) only when not.
        QStaticText laidOut = Prepared(text, option.font);
        if (laidOut.size().width() > width)
            laidOut = Prepared(QFontMetrics(option.font).elidedText(text, option.textElideMode, width), option.font);
        return m_laidOut.insert(key, laidOut).value();
    }

    static QStaticText Prepared(const QString& text, const QFont& font)
    {
        QStaticText laidOut(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), font);
        return laidOut;
    }

    mutable QFont m_font;
    mutable QHash<std::pair<QString, int>, QStaticText> m_laidOut;
};

}  // namespace

// The list's rows: their texts, item data and call type, and an index of them by channel and
// serial, kept as rows come, go and change.
class ActLogCustomListCtrl::Rows : public QAbstractTableModel {
public:
    struct Row {
        std::array<QString, act_log::kColumnCount> texts;
        std::uintptr_t data = 0;
        int callType = 0;
    };

    explicit Rows(QObject* parent) : QAbstractTableModel(parent)
    {
        for (int column = 0; column < act_log::kTitledColumns; ++column)
            m_titles[static_cast<std::size_t>(column)] =
                QString::fromStdString(StringTable::Program().Get(kTitles[static_cast<std::size_t>(column)]));
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : Count();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : act_log::kColumnCount;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const Row* row = index.isValid() ? At(index.row()) : nullptr;
        if (!row)
            return {};
        if (role == Qt::DisplayRole)
            return row->texts[static_cast<std::size_t>(index.column())];
        if (role == kCallTypeRole)
            return row->callType;
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= act_log::kColumnCount)
            return {};
        if (role == Qt::DisplayRole)
            return section < act_log::kTitledColumns ? m_titles[static_cast<std::size_t>(section)] : QString();
        if (role == Qt::TextAlignmentRole)
            return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
    }

    int Count() const { return static_cast<int>(m_rows.size()); }
    const Row* At(int row) const { return row >= 0 && row < Count() ? m_rows[static_cast<std::size_t>(row)].get() : nullptr; }

    int Insert(int row, const QStringList& texts, std::uintptr_t data)
    {
        row = std::min(row, Count());
        auto added = std::make_unique<Row>();
        const int columns = std::min(static_cast<int>(texts.size()), act_log::kColumnCount);
        for (int column = 0; column < columns; ++column)
            added->texts[static_cast<std::size_t>(column)] = texts[column];
        added->data = data;
        added->callType = added->texts[act_log::kCallTypeColumn].toInt();
        beginInsertRows(QModelIndex(), row, row);
        Index(*added);
        m_rows.insert(m_rows.begin() + row, std::move(added));
        endInsertRows();
        return row;
    }

    bool Remove(int row)
    {
        if (!At(row))
            return false;
        beginRemoveRows(QModelIndex(), row, row);
        Unindex(*m_rows[static_cast<std::size_t>(row)]);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
        return true;
    }

    void Clear()
    {
        beginResetModel();
        m_rows.clear();
        m_byKey.clear();
        endResetModel();
    }

    // False when the row or column does not exist or the cell has the text already.
    bool SetText(int row, int column, const QString& text)
    {
        if (!At(row) || column < 0 || column >= act_log::kColumnCount)
            return false;
        Row& changed = *m_rows[static_cast<std::size_t>(row)];
        QString& cell = changed.texts[static_cast<std::size_t>(column)];
        if (cell == text)
            return false;
        const bool key = column == act_log::kChannelIndexColumn || column == act_log::kSerialColumn;
        if (key)
            Unindex(changed);
        cell = text;
        if (column == act_log::kCallTypeColumn)
            changed.callType = text.toInt();
        if (key)
            Index(changed);
        const QModelIndex at = index(row, column);
        emit dataChanged(at, at, {Qt::DisplayRole});
        return true;
    }

    bool SetData(int row, std::uintptr_t data)
    {
        if (!At(row))
            return false;
        m_rows[static_cast<std::size_t>(row)]->data = data;
        return true;
    }

    // The row at `from` goes to `to`, an index of the list without it.
    void Move(int from, int to)
    {
        if (!beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to))
            return;
        std::unique_ptr<Row> moved = std::move(m_rows[static_cast<std::size_t>(from)]);
        m_rows.erase(m_rows.begin() + from);
        m_rows.insert(m_rows.begin() + to, std::move(moved));
        endMoveRows();
    }

    // The rows in a new order: the row at order[i] goes to i. Selection and the current row stay
    // with their rows.
    void Reorder(const std::vector<int>& order)
    {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<int> newRow(m_rows.size());
        std::vector<std::unique_ptr<Row>> rows;
        rows.reserve(m_rows.size());
        for (std::size_t to = 0; to < order.size(); ++to) {
            newRow[static_cast<std::size_t>(order[to])] = static_cast<int>(to);
            rows.push_back(std::move(m_rows[static_cast<std::size_t>(order[to])]));
        }
        m_rows = std::move(rows);
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& cell : before)
            after.push_back(index(newRow[static_cast<std::size_t>(cell.row())], cell.column()));
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    int Find(const QString& channel, const QString& serial, const QString* number) const
    {
        const auto found = m_byKey.find(KeyOf(channel, serial));
        if (found == m_byKey.end())
            return -1;
        // The rows of a channel and serial are few and among the newest: their places are
        // looked up, not kept in every row as rows come and go before them.
        int last = -1;
        for (const Row* row : found->second) {
            if (number && row->texts[act_log::kEmergencyNumberColumn] != *number)
                continue;
            const auto at = std::find_if(m_rows.begin(), m_rows.end(), [row](const auto& r) { return r.get() == row; });
            last = std::max(last, static_cast<int>(at - m_rows.begin()));
        }
        return last;
    }

private:
    static QString KeyOf(const QString& channel, const QString& serial) { return channel + QChar(u'\n') + serial; }
    static QString KeyOf(const Row& row)
    {
        return KeyOf(row.texts[act_log::kChannelIndexColumn], row.texts[act_log::kSerialColumn]);
    }

    void Index(Row& row) { m_byKey[KeyOf(row)].push_back(&row); }

    void Unindex(const Row& row)
    {
        const auto rows = m_byKey.find(KeyOf(row));
        if (rows == m_byKey.end())
            return;
        std::erase(rows->second, &row);
        if (rows->second.empty())
            m_byKey.erase(rows);
    }

    std::array<QString, act_log::kTitledColumns> m_titles;
    std::vector<std::unique_ptr<Row>> m_rows;
    std::unordered_map<QString, std::vector<Row*>> m_byKey;
};

ActLogCustomListCtrl::ActLogCustomListCtrl(int controlId, QObject* owner, QWidget* parent)
    : QTableView(parent), m_owner(owner), m_rows(new Rows(this)), m_header(new SortHeaderCtrl(this))
{
    SetControlId(*this, controlId);
    setModel(m_rows);
    setHorizontalHeader(m_header);
    // A report list: no grid, no row headers, whole rows selected one at a time, nothing edited,
    // the columns scrolled by the pixel, Tab leaving the list.
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_header->setSectionsClickable(true);
    m_header->setSectionsMovable(false);
    m_header->setStretchLastSection(false);
    m_header->setHighlightSections(false);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setMinimumSectionSize(act_log::kLeastColumnWidth);
    m_header->viewport()->installEventFilter(this);
    setItemDelegate(new LaidOutTextDelegate(this));
    UseRowHeight();
    connect(m_header, &QHeaderView::sectionResized, this, [this](int, int, int) {
        if (!m_applying)
            m_resized = true;
    });
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int column) {
        if (column >= 0 && column < act_log::kTitledColumns)
            Notify(kSortNotice + column);
    });
}

ActLogCustomListCtrl::~ActLogCustomListCtrl() = default;

// --- The rows

int ActLogCustomListCtrl::InsertItem(int row, const QStringList& texts, std::uintptr_t data)
{
    return row < 0 ? -1 : m_rows->Insert(row, texts, data);
}

bool ActLogCustomListCtrl::DeleteItem(int row)
{
    return m_rows->Remove(row);
}

void ActLogCustomListCtrl::DeleteAllItems()
{
    m_rows->Clear();
}

int ActLogCustomListCtrl::GetItemCount() const
{
    return m_rows->Count();
}

bool ActLogCustomListCtrl::SetItemText(int row, int column, const QString& text)
{
    if (!m_rows->At(row) || column < 0 || column >= act_log::kColumnCount)
        return false;
    // The call type is in no shown column, but the whole row's colours follow it.
    if (m_rows->SetText(row, column, text) && column == act_log::kCallTypeColumn)
        UpdateRow(row);
    return true;
}

QString ActLogCustomListCtrl::GetItemText(int row, int column) const
{
    const Rows::Row* at = m_rows->At(row);
    return at && column >= 0 && column < act_log::kColumnCount ? at->texts[static_cast<std::size_t>(column)] : QString();
}

bool ActLogCustomListCtrl::SetItemData(int row, std::uintptr_t data)
{
    return m_rows->SetData(row, data);
}

std::uintptr_t ActLogCustomListCtrl::GetItemData(int row) const
{
    const Rows::Row* at = m_rows->At(row);
    return at ? at->data : 0;
}

void ActLogCustomListCtrl::UpdateRow(int row)
{
    viewport()->update(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
}

// --- Columns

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

// --- Selection and colours

int ActLogCustomListCtrl::SelectedRow() const
{
    const QItemSelection selected = selectionModel()->selection();
    return selected.isEmpty() ? -1 : selected.front().top();
}

void ActLogCustomListCtrl::SelectRow(int row)
{
    if (m_rows->At(row))
        setCurrentIndex(m_rows->index(row, 0));
    else
        clearSelection();
}

act_log::RowColors ActLogCustomListCtrl::RowColorsAt(int row) const
{
    const Rows::Row* at = m_rows->At(row);
    return act_log::ColorsOf(at ? at->callType : 0, at && selectionModel()->isSelected(m_rows->index(row, 0)));
}

int ActLogCustomListCtrl::FindRow(const std::string& channel, const std::string& serial, const std::string* number) const
{
    const QString numberText = number ? QString::fromStdString(*number) : QString();
    return m_rows->Find(QString::fromStdString(channel), QString::fromStdString(serial), number ? &numberText : nullptr);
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
    std::vector<int> order(static_cast<std::size_t>(GetItemCount()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return Before(GetItemText(a, m_keyColumn), GetItemText(b, m_keyColumn));
    });
    if (std::is_sorted(order.begin(), order.end()))
        return;
    m_rows->Reorder(order);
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
    if (target != row)
        m_rows->Move(row, target);
}

// --- Events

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
            QTableView::keyPressEvent(event);
            Notify(kSelectionNotice);
            return;
        default:
            QTableView::keyPressEvent(event);
    }
}

void ActLogCustomListCtrl::mousePressEvent(QMouseEvent* event)
{
    QTableView::mousePressEvent(event);
    Notify(kSelectionNotice);
}

bool ActLogCustomListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // A resize is finished when the mouse lets the divider go.
    if (watched == m_header->viewport() && event->type() == QEvent::MouseButtonRelease && m_resized) {
        m_resized = false;
        Notify(kWidthsNotice);
    }
    return QTableView::eventFilter(watched, event);
}

QModelIndex ActLogCustomListCtrl::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const int column = std::max(currentIndex().column(), 0);
    switch (action) {
        case MoveHome:
        case MoveEnd:
            if (GetItemCount() == 0)
                return {};
            return m_rows->index(action == MoveHome ? 0 : GetItemCount() - 1, column);
        case MoveLeft:
        case MoveRight:
            horizontalScrollBar()->triggerAction(action == MoveLeft ? QAbstractSlider::SliderSingleStepSub
                                                                    : QAbstractSlider::SliderSingleStepAdd);
            return currentIndex();
        default:
            return QTableView::moveCursor(action, modifiers);
    }
}

void ActLogCustomListCtrl::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    const int count = GetItemCount();
    const int first = rowAt(event->rect().top());
    if (count == 0 || first < 0)
        return;
    int last = rowAt(event->rect().bottom());
    if (last < 0)
        last = count - 1;
    QPainter painter(viewport());
    // A row's colours run on past the last column to the list's right edge.
    const int right = m_header->length() - m_header->offset();
    if (right < viewport()->width()) {
        for (int row = first; row <= last; ++row)
            painter.fillRect(right, rowViewportPosition(row), viewport()->width() - right, rowHeight(row),
                             ColorOf(RowColorsAt(row).background));
    }
    // The focus frame spans the row.
    const int current = currentIndex().row();
    if (hasFocus() && current >= first && current <= last) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = QRect(-m_header->offset(), rowViewportPosition(current), m_header->length(), rowHeight(current));
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.backgroundColor = ColorOf(RowColorsAt(current).background);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void ActLogCustomListCtrl::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        UseRowHeight();
}

void ActLogCustomListCtrl::UseRowHeight()
{
    QStyleOptionViewItem sample;
    initViewItemOption(&sample);
    sample.text = QStringLiteral("Xg");
    sample.features |= QStyleOptionViewItem::HasDisplay;
    const int height = style()->sizeFromContents(QStyle::CT_ItemViewItem, &sample, QSize(), this).height();
    QHeaderView* rows = verticalHeader();
    rows->setMinimumSectionSize(std::min(rows->minimumSectionSize(), height));
    rows->setDefaultSectionSize(height);
}
