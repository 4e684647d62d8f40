/*
 * Supplies the grid, caret, label and view-state steps used by the channel editor's pages. The
 * grid functions work together: setup leaves only a header row, and the selection lookup treats
 * that row as no entry. The view functions act through FViewRChanGen's own flags and hold no
 * state, so their results depend on when the page calls them.
 */
#include "zorm/editors/channel/channel_page_helpers.h"

#include "support/widgets/controlid.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/shell/controls/exctab_ctrl.h"
#include "zorm/shell/controls/exc_msflexgrid.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>

void SetupPageGrid(ExCMSFlexGrid& grid, const std::vector<QString>& titles)
{
    grid.SetCols(static_cast<int>(titles.size()));
    grid.SetRows(1);
    grid.SetFixedRows(1);
    grid.SetFixedCols(0);
    grid.SetSelectionMode(CMSFlexGrid::kSelectionByRow);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        grid.SetTextMatrix(0, static_cast<int>(i), titles[i]);
        grid.SetColWidth(static_cast<int>(i), i == 0 ? 800 : 650);
    }
    grid.PreSubclassWindow();
    PrepareEntryList(grid);
}

// Header rows, an empty list and row data outside the limit all give -1, so callers can use any
// other result as an index below limit.
int SelectedRowData(const ExCMSFlexGrid& grid, int limit)
{
    const int row = grid.Row();
    if (!HasEntryRows(grid) || row < grid.FixedRows() || row >= grid.Rows())
        return -1;
    const int data = grid.RowData(row);
    return data >= 0 && data < limit ? data : -1;
}

void DropCharBeforeCaret(QLineEdit& edit)
{
    const int caret = edit.cursorPosition();
    if (caret <= 0)
        return;
    QString text = edit.text();
    text.remove(caret - 1, 1);
    // setText moves the caret to the end, so it is put back afterwards. With the caret after the x
    // in "12x3", the text becomes "123" and the caret 2.
    edit.setText(text);
    edit.setCursorPosition(caret - 1);
}

// A widget that is neither label nor button is read through its "title" property, as a group box
// has one. An id without a control gives an empty string.
std::string PageLabel(const QWidget& page, int id)
{
    const QWidget* control = FindControl(page, id);
    std::string text;
    if (const auto* label = qobject_cast<const QLabel*>(control))
        text = label->text().toStdString();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        text = button->text().toStdString();
    else if (control)
        text = control->property("title").toString().toStdString();
    while (!text.empty() && (text.back() == ':' || text.back() == ' '))
        text.pop_back();
    return text;
}

void MarkChannelModified(FViewRChanGen& view)
{
    const DbChannel* channel = view.CurrentChannel();
    if (!channel || view.IsLoading() || view.IsAdding())
        return;
    view.MarkModified(true, ChannelName(*channel));
}

QWidget* ControlAfterTabs(FViewRChanGen& view)
{
    ExCTabCtrl& tabs = view.Tabs();
    // The focus chain is circular, so coming back to the tab control ends the search. Widgets
    // inside the tab control are skipped, as are those outside the view.
    for (QWidget* widget = tabs.nextInFocusChain(); widget && widget != &tabs; widget = widget->nextInFocusChain())
        if (!tabs.isAncestorOf(widget) && view.isAncestorOf(widget) &&
            (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isEnabled())
            return widget;
    return nullptr;
}

// An editable view with a valid control is left alone. Otherwise a single valid control is not
// enough to restore editing, because another one on the page may still be wrong.
void FollowEditable(FViewRChanGen& view, bool valid, const std::function<bool()>& pageValid)
{
    if (view.IsEditable() && !valid)
        view.SetEditable(false);
    else if (!view.IsEditable() && pageValid())
        view.SetEditable(true);
}
