/*
 * Sets up the report list and paints its rows by the status of their records. The list owns no
 * records: a row's item data holds a pointer that the history window puts there, and drawRow
 * follows it through RowTextColor and RecordAt at each paint. A changed status therefore recolours
 * its row at the next repaint, and a record must outlive its row.
 */
#include "console/paging/page_hist_list.h"

#include "console/paging/paging_strings.h"
#include "support/string_table.h"
#include "support/widgets/controlid.h"

#include <QHeaderView>
#include <QPainter>

namespace {

struct ColumnSpec {
    unsigned title;
    int width;
};

// Entries stand in the order of the Column enum, which indexes them; the widths add up to 480.
constexpr ColumnSpec kColumns[PageHistListCtrl::kColumnCount] = {
    {paging_strings::kTypeColumn, 70},      {paging_strings::kFormatColumn, 70}, {paging_strings::kCodeColumn, 80},
    {paging_strings::kChannelColumn, 80},   {paging_strings::kFrequencyColumn, 65},
    {paging_strings::kStatusColumn, 50},    {paging_strings::kTimeColumn, 65},
};

}  // namespace

PageHistListCtrl::PageHistListCtrl(QWidget* parent) : ListCtrl(parent)
{
    SetControlId(*this, kControlId);
    SetView(View::Report);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    // The history window addresses rows by position, newest at 0, so sorting would break the match
    // between rows and records.
    setSortingEnabled(false);
    header()->setSectionsClickable(false);
    header()->setStretchLastSection(false);
    for (int column = 0; column < kColumnCount; ++column)
        InsertColumn(column, QString::fromStdString(StringTable::Program().Get(kColumns[column].title)),
                     kColumns[column].width);
}

const CPageHistData* PageHistListCtrl::RecordAt(int row) const
{
    return reinterpret_cast<const CPageHistData*>(GetItemData(row));
}

QColor PageHistListCtrl::RowTextColor(int row) const
{
    const CPageHistData* record = RecordAt(row);
    const bool failed =
        record && (record->status == CPageHistData::kFail || record->status == CPageHistData::kTimedOut);
    return failed ? QColor(255, 0, 0) : QColor(0, 0, 0);
}

void PageHistListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem row(option);
    const QColor text = RowTextColor(index.row());
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        row.palette.setColor(group, QPalette::Text, text);
        row.palette.setColor(group, QPalette::Base, Qt::white);
    }
    // The fill has to come before the base call, or it would cover the text drawn there.
    painter->fillRect(row.rect, Qt::white);
    ListCtrl::drawRow(painter, row, index);
}
