#include "console/callerid/act_log_list.h"

#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/elided_texts.h"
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
#include <optional>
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
        // Texts cut to a narrow column are often cut alike ("12:44:…" for a minute of times): a
        // text is cut first, and laid out only when what is shown is new. What is shown fits the
        // width, so it is kept under its own text as well.
        std::optional<QString> cut;
        if (option.textElideMode == Qt::ElideRight)
            cut = m_cutter.CutRight(text, width, option.font);
        const QString shown = cut ? *cut : QFontMetrics(option.font).elidedText(text, option.textElideMode, width);
        if (shown != text) {
            const auto shownKey = std::make_pair(shown, width);
            auto found = m_laidOut.constFind(shownKey);
            if (found == m_laidOut.constEnd())
                found = m_laidOut.insert(shownKey, Prepared(shown, option.font));
            const QStaticText laidOut = found.value();
            return m_laidOut.insert(key, laidOut).value();
        }
        return m_laidOut.insert(key, Prepared(text, option.font)).value();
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
    mutable ElidedTexts m_cutter;
};

}  // namespace

// The list's rows: their texts, item data and call type, and an index of them by channel and
// serial, kept as rows come, go and change.
//
// The view is told of the changes in one go, when the list is next drawn: a flood brings a call
// every few milliseconds, each a row in, the oldest row out and two or three texts changed, and
// telling the view of each one by one (its headers, selection and layout following every time) was
// most of what a call cost. Until the view is told, it keeps the rows it has (a row taken out stays
// alive for it); the window's operations always see the list as it is.
class ActLogCustomListCtrl::Rows : public QAbstractTableModel {
public:
    struct Row {
        std::array<QString, act_log::kColumnCount> texts;
        std::uintptr_t data = 0;
        int callType = 0;
        bool shown = false;    // the view has been told of the row
        bool changed = false;  // a text changed since the view was told
    };

    // What the view was told: whether rows came, went or moved, and the runs of rows (first and
    // last) whose texts changed.
    struct Told {
        bool rowsChanged = false;
        std::vector<std::pair<int, int>> changedRuns;
    };

    explicit Rows(ActLogCustomListCtrl& list) : QAbstractTableModel(&list), m_list(list)
    {
        for (int column = 0; column < act_log::kTitledColumns; ++column)
            m_titles[static_cast<std::size_t>(column)] =
                QString::fromStdString(StringTable::Program().Get(kTitles[static_cast<std::size_t>(column)]));
    }

    // --- What the view has been told

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : ShownCount();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : act_log::kColumnCount;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const Row* row = index.isValid() ? ShownAt(index.row()) : nullptr;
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

    int ShownCount() const { return static_cast<int>(m_shown.size()); }
    const Row* ShownAt(int row) const { return row >= 0 && row < ShownCount() ? m_shown[static_cast<std::size_t>(row)] : nullptr; }
    bool HasUntold() const { return m_untold; }
    std::size_t GoneCount() const { return m_gone.size(); }

    // The view is told of every change since it was last told, in as few notices as the changes
    // allow: the rows gone, then the order of the rows it keeps (when rows moved), then the rows
    // that came, then the texts that changed. Rows are found by their places in the lists of
    // rows, not by a pass over the rows themselves.
    Told Tell()
    {
        Told told;
        if (!m_untold)
            return told;
        m_untold = false;
        // Rows gone, in runs from the end, so that the places of those before stay as they are.
        if (!m_gone.empty()) {
            std::vector<int> places;
            places.reserve(m_gone.size());
            for (const auto& gone : m_gone) {
                const auto at = std::find(m_shown.rbegin(), m_shown.rend(), gone.get());
                places.push_back(static_cast<int>(m_shown.rend() - at) - 1);
            }
            ForEachRun(places, true, [this](int first, int last) {
                beginRemoveRows(QModelIndex(), first, last);
                m_shown.erase(m_shown.begin() + first, m_shown.begin() + last + 1);
                endRemoveRows();
            });
            m_gone.clear();
            told.rowsChanged = true;
        }
        // Rows that moved: the view's rows take the list's order, its selection going with them.
        if (std::exchange(m_moved, false)) {
            std::vector<Row*> order;
            order.reserve(m_shown.size());
            for (const auto& row : m_rows) {
                if (row->shown)
                    order.push_back(row.get());
            }
            if (order != m_shown) {
                std::unordered_map<const Row*, int> newRow;
                newRow.reserve(order.size());
                for (std::size_t at = 0; at < order.size(); ++at)
                    newRow.emplace(order[at], static_cast<int>(at));
                emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
                const QModelIndexList before = persistentIndexList();
                QModelIndexList after;
                after.reserve(before.size());
                for (const QModelIndex& cell : before)
                    after.push_back(index(newRow.at(m_shown[static_cast<std::size_t>(cell.row())]), cell.column()));
                m_shown = std::move(order);
                changePersistentIndexList(before, after);
                emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
                told.rowsChanged = true;
            }
        }
        // Rows that came, in runs from the top. The view's rows are those of the list that it was
        // told of, in the list's order: before each run, the view's rows are the list's rows.
        if (!m_came.empty()) {
            std::vector<int> places;
            places.reserve(m_came.size());
            for (Row* came : m_came)
                places.push_back(RowOf(came));
            ForEachRun(places, false, [this](int first, int last) {
                beginInsertRows(QModelIndex(), first, last);
                for (int row = first; row <= last; ++row) {
                    Row* added = m_rows[static_cast<std::size_t>(row)].get();
                    added->shown = true;
                    m_shown.insert(m_shown.begin() + row, added);
                }
                endInsertRows();
            });
            m_came.clear();
            told.rowsChanged = true;
        }
        // Texts that changed, in runs.
        if (!m_changed.empty()) {
            std::vector<int> places;
            places.reserve(m_changed.size());
            for (Row* changed : m_changed) {
                changed->changed = false;
                places.push_back(static_cast<int>(std::find(m_shown.begin(), m_shown.end(), changed) - m_shown.begin()));
            }
            ForEachRun(places, false, [this, &told](int first, int last) {
                emit dataChanged(index(first, 0), index(last, act_log::kColumnCount - 1), {Qt::DisplayRole});
                told.changedRuns.emplace_back(first, last);
            });
            m_changed.clear();
        }
        return told;
    }

    // --- The list as it is

    int Count() const { return static_cast<int>(m_rows.size()); }
    const Row* At(int row) const { return row >= 0 && row < Count() ? m_rows[static_cast<std::size_t>(row)].get() : nullptr; }
    // The row's index in the list, -1 when it is not in it.
    int RowOf(const Row* row) const
    {
        const auto at = std::find_if(m_rows.begin(), m_rows.end(), [row](const auto& r) { return r.get() == row; });
        return at == m_rows.end() ? -1 : static_cast<int>(at - m_rows.begin());
    }

    int Insert(int row, const QStringList& texts, std::uintptr_t data)
    {
        row = std::min(row, Count());
        auto added = std::make_unique<Row>();
        const int columns = std::min(static_cast<int>(texts.size()), act_log::kColumnCount);
        for (int column = 0; column < columns; ++column)
            added->texts[static_cast<std::size_t>(column)] = texts[column];
        added->data = data;
        added->callType = added->texts[act_log::kCallTypeColumn].toInt();
        Index(*added);
        m_came.push_back(added.get());
        m_rows.insert(m_rows.begin() + row, std::move(added));
        Untold();
        return row;
    }

    bool Remove(int row)
    {
        if (!At(row))
            return false;
        std::unique_ptr<Row> removed = std::move(m_rows[static_cast<std::size_t>(row)]);
        m_rows.erase(m_rows.begin() + row);
        Unindex(*removed);
        if (removed->changed)
            std::erase(m_changed, removed.get());
        // The view may draw the row until it is told.
        if (removed->shown)
            m_gone.push_back(std::move(removed));
        else
            std::erase(m_came, removed.get());
        Untold();
        return true;
    }

    void Clear()
    {
        beginResetModel();
        m_shown.clear();
        m_gone.clear();
        m_came.clear();
        m_changed.clear();
        m_moved = false;
        m_rows.clear();
        m_byKey.clear();
        m_untold = false;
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
        if (changed.shown && !changed.changed) {
            changed.changed = true;
            m_changed.push_back(&changed);
            Untold();
        }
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
        if (!At(from) || to < 0 || to >= Count() || to == from)
            return;
        std::unique_ptr<Row> moved = std::move(m_rows[static_cast<std::size_t>(from)]);
        // A row the view has not been told of yet comes in at its place; one it shows moves.
        m_moved = m_moved || moved->shown;
        m_rows.erase(m_rows.begin() + from);
        m_rows.insert(m_rows.begin() + to, std::move(moved));
        Untold();
    }

    // The rows in a new order: the row at order[i] goes to i. The view must have been told of
    // every change; its selection and current row stay with their rows.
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
        m_shown.clear();
        for (const auto& row : m_rows)
            m_shown.push_back(row.get());
        m_moved = false;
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
            last = std::max(last, RowOf(row));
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

    // Calls `run` with the first and last of each run of consecutive places, from the last run
    // when `fromTheEnd`.
    template <typename Run>
    static void ForEachRun(std::vector<int>& places, bool fromTheEnd, Run run)
    {
        std::sort(places.begin(), places.end());
        std::vector<std::pair<int, int>> runs;
        for (const int place : places) {
            if (!runs.empty() && place == runs.back().second + 1)
                runs.back().second = place;
            else
                runs.emplace_back(place, place);
        }
        if (fromTheEnd)
            std::reverse(runs.begin(), runs.end());
        for (const auto& [first, last] : runs)
            run(first, last);
    }

    void Untold()
    {
        m_untold = true;
        m_list.RowsChanged();
    }

    ActLogCustomListCtrl& m_list;
    std::array<QString, act_log::kTitledColumns> m_titles;
    std::vector<std::unique_ptr<Row>> m_rows;
    // What the view has not been told yet.
    std::vector<Row*> m_shown;                 // the rows as the view was last told of them
    std::vector<std::unique_ptr<Row>> m_gone;  // taken out of the list, still among m_shown
    std::vector<Row*> m_came;                  // in the list, not among m_shown
    std::vector<Row*> m_changed;               // among m_shown, with texts changed
    bool m_moved = false;                      // a row among m_shown moved in the list
    bool m_untold = false;
    std::unordered_map<QString, std::vector<Row*>> m_byKey;
};

ActLogCustomListCtrl::ActLogCustomListCtrl(int controlId, QObject* owner, QWidget* parent)
    : QTableView(parent), m_owner(owner), m_rows(new Rows(*this)), m_header(new SortHeaderCtrl(this))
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
    m_rows->SetText(row, column, text);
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
    // The view selects among the rows it was told of; the row is looked up in the list as it is.
    const QItemSelection selected = selectionModel()->selection();
    return selected.isEmpty() ? -1 : m_rows->RowOf(m_rows->ShownAt(selected.front().top()));
}

void ActLogCustomListCtrl::SelectRow(int row)
{
    ShowChanges();
    if (m_rows->At(row))
        setCurrentIndex(m_rows->index(row, 0));
    else
        clearSelection();
}

act_log::RowColors ActLogCustomListCtrl::RowColorsAt(int row) const
{
    const Rows::Row* at = m_rows->At(row);
    return act_log::ColorsOf(at ? at->callType : 0, at && SelectedRow() == row);
}

act_log::RowColors ActLogCustomListCtrl::ShownRowColorsAt(int row) const
{
    const Rows::Row* at = m_rows->ShownAt(row);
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
    // The rows are put in order in the list and in the view together.
    ShowChanges();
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
    // Mostly the row is in its place already (a new call on top, newest first; a text changed that
    // is not the key): it is when it sorts neither before the row above it nor after the row below.
    if ((row == 0 || !Before(key, GetItemText(row - 1, m_keyColumn))) &&
        (row == count - 1 || !Before(GetItemText(row + 1, m_keyColumn), key)))
        return;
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

// --- Telling the view

void ActLogCustomListCtrl::RowsChanged()
{
    if (!isVisible()) {
        // A list off the screen is told when it is shown. The rows it still has that left the
        // list are kept for it until then, up to a bound.
        if (m_rows->GoneCount() > kMostGoneUntold)
            ShowChanges();
        return;
    }
    // The view is told when the window is next drawn; a change asks for that.
    QWidget* shownIn = window();
    if (shownIn != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = shownIn;
        m_window->installEventFilter(this);
    }
    if (!m_drawAsked) {
        m_drawAsked = true;
        viewport()->update(0, 0, 1, 1);
    }
}

void ActLogCustomListCtrl::ShowChanges()
{
    m_drawAsked = false;
    if (!m_rows->HasUntold())
        return;
    const Rows::Told told = m_rows->Tell();
    if (!isVisible())
        return;
    if (told.rowsChanged) {
        // Laid out now, before the window is drawn, not on a later turn of the event loop.
        executeDelayedItemsLayout();
        return;
    }
    // Changed rows are drawn again across the whole width (the colours of a call type run on
    // past the last column).
    for (const auto& [first, last] : told.changedRuns) {
        const int top = rowViewportPosition(first);
        const int bottom = rowViewportPosition(last) + rowHeight(last);
        if (bottom > 0 && top < viewport()->height())
            viewport()->update(0, top, viewport()->width(), bottom - top);
    }
}

void ActLogCustomListCtrl::showEvent(QShowEvent* event)
{
    ShowChanges();
    QTableView::showEvent(event);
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
    // The window is about to be drawn: the view learns of the rows' changes first.
    if (watched == m_window && event->type() == QEvent::UpdateRequest)
        ShowChanges();
    if (watched == m_window && watched != this)
        return false;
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
            if (m_rows->ShownCount() == 0)
                return {};
            return m_rows->index(action == MoveHome ? 0 : m_rows->ShownCount() - 1, column);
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
    const int count = m_rows->ShownCount();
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
                             ColorOf(ShownRowColorsAt(row).background));
    }
    // The focus frame spans the row.
    const int current = currentIndex().row();
    if (hasFocus() && current >= first && current <= last) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = QRect(-m_header->offset(), rowViewportPosition(current), m_header->length(), rowHeight(current));
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.backgroundColor = ColorOf(ShownRowColorsAt(current).background);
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
