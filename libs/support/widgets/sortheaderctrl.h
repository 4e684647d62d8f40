// A list header that keeps a sort state per column (positive ascending, negative descending,
// 0 none) and draws each sorted column with an arrow at its right edge.
#pragma once

#include <QHeaderView>
#include <QMap>
#include <QFont>
#include <QList>
#include <QRect>

#include <cstdint>
#include <optional>
#include <vector>

// Where a column's parts go: the arrow (when the column is sorted) and the area left for the
// image and text.
struct SortHeaderLayout {
    bool hasArrow = false;
    QRect arrow;
    QRect area;
};
SortHeaderLayout SortHeaderLayoutOf(const QRect& column, int sortState, bool pressed);

class SortHeaderCtrl : public QHeaderView {
    Q_OBJECT

public:
    explicit SortHeaderCtrl(QWidget* parent = nullptr);

    // Sorts by `column`; without `add` every other column loses its sort state.
    void SetSortColumn(int column, bool ascending, bool add = false);
    void RemoveSortColumn(int column);
    void RemoveSortColumns();
    int GetColumnState(int column) const;

    // Qt's header measures every title again each time its list lays its rows out; the size
    // depends only on the titles, their pictures and fonts, the hidden columns and the style, and
    // is measured again only when one of them changed.
    QSize sizeHint() const override;
    void setModel(QAbstractItemModel* model) override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void DrawArrow(QPainter& painter, const QRect& arrow, bool ascending) const;

    // What the header's size was measured from: the titles (their texts, pictures and fonts), by
    // the model's notices of them, and the rest as it is.
    struct SizeSources {
        std::uint64_t titles = 0;
        QFont font;
        const QStyle* style = nullptr;
        bool indicatorShown = false;
        int indicatorSection = -1;
        Qt::SortOrder indicatorOrder = Qt::AscendingOrder;
        std::vector<bool> hidden;
        bool operator==(const SizeSources&) const = default;
    };
    SizeSources SourcesNow() const;

    QMap<int, int> m_columnStates;
    std::uint64_t m_titles = 0;  // counts the model's notices that the titles may have changed
    QList<QMetaObject::Connection> m_titleNotices;
    mutable std::optional<SizeSources> m_measuredFrom;
    mutable QSize m_measured;
    int m_pressed = -1;
    int m_highlighted = -1;
};
