/*
 * Lays out a four-column list once, in the constructor, and afterwards changes it only by pushing
 * rows in at the top. One table supplies both the header titles and the column widths. Row order
 * is purely insertion order, so rows must be added oldest first for the newest to stay on top.
 */
#include "zorm/shell/docking_logs_wnd.h"

#include "support/widgets/controlid.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

// The columns and their widths, in multiples of the header text's width.
struct Column {
    const char* title;
    int widthFactor;
};
constexpr Column kColumns[] = {{"DATE", 4}, {"TIME", 4}, {"ORIGIN", 3}, {"LOG STRING", 6}};

}  // namespace

DockingLogsWnd::DockingLogsWnd(QWidget* parent) : QDockWidget(parent)
{
    setWindowTitle(tr("Docking Logs Window"));
    setObjectName(QStringLiteral("Docking Logs Window"));

    m_list = new QTreeWidget(this);
    SetControlId(*m_list, kListControlId);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Sorting would move rows away from their insertion order, and the trimming in AddLogRow
    // relies on the oldest row being last.
    m_list->setSortingEnabled(false);
    m_list->setFrameShape(QFrame::StyledPanel);
    QHeaderView* header = m_list->header();
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    QStringList titles;
    for (const Column& column : kColumns)
        titles << QString::fromLatin1(column.title);
    m_list->setHeaderLabels(titles);
    const QFontMetrics metrics(header->font());
    // setHeaderLabels has already created the columns, so each index is valid here. A title 30
    // pixels wide with factor 4 gives a column of 120 pixels.
    for (int i = 0; i < titles.size(); ++i)
        m_list->setColumnWidth(i, kColumns[i].widthFactor * metrics.horizontalAdvance(titles[i]));
    setWidget(m_list);
}

void DockingLogsWnd::AddLogRow(const std::string& date, const std::string& time, const std::string& origin,
                               const std::string& text)
{
    m_list->insertTopLevelItem(0, new QTreeWidgetItem({QString::fromStdString(date), QString::fromStdString(time),
                                                       QString::fromStdString(origin),
                                                       QString::fromStdString(text)}));
    // takeTopLevelItem only detaches the item and hands it to the caller, hence the delete. With
    // 99 rows present an insertion makes 100, and the row at index 99 goes.
    while (m_list->topLevelItemCount() > kMaxRows)
        delete m_list->takeTopLevelItem(m_list->topLevelItemCount() - 1);
}
