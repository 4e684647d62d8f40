/*
 * Keeps a list grid's rows in order and its selection on whole rows. AddRow finds a new row's
 * place from the row data or from the sort column, and nearly every change of rows ends in
 * SelectRow. The two orderings exclude each other: EnableDataOrder drops the sort column, and
 * SortColumn ends data ordering and records the column and code that AddRow applies again.
 * PreSubclassWindow has to run once the grid has its size, because the column fitting measures the
 * window.
 */
#include "zorm/shell/controls/exc_msflexgrid.h"

#include "platform/message_target.h"
#include "support/widgets/flexgrid_rules.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/window_messages.h"

#include <QKeyEvent>
#include <QWheelEvent>

#include <algorithm>

ExCMSFlexGrid::ExCMSFlexGrid(QWidget* parent) : CMSFlexGrid(parent)
{
}

void ExCMSFlexGrid::PreSubclassWindow()
{
    {
        // The inner block ends this pause before show(), so the grid is not shown with drawing
        // held back.
        FlexGridRedrawPause pause(*this);
        SetScrollBars(kScrollBarVertical);
        SetAllowUserResizing(0);
        SetAllowBigSelection(false);
        SetHighLight(kHighLightAlways);
        SetFocusRect(kFocusRectNone);
        FitColumnsToWidth(true);
    }
    show();
}

void ExCMSFlexGrid::FitColumnsToWidth(bool scrollBar)
{
    FlexGridRedrawPause pause(*this);
    // Column widths are in twips, 1/1440 inch, while the window is measured in pixels; at 96 DPI
    // one pixel is 15 twips.
    const int available = PixelsToTwips(FittingWidthPixels(width(), scrollBar), DpiX());
    std::vector<int> widths;
    for (int col = 0; col < Cols(); ++col)
        widths.push_back(ColWidth(col));
    // All widths are read before any is set, since each fitted width depends on the whole row of
    // columns. The result needs one entry per column.
    const std::vector<int> fitted = FitWidths(widths, available);
    for (int col = 0; col < Cols(); ++col)
        SetColWidth(col, fitted[static_cast<std::size_t>(col)]);
}

void ExCMSFlexGrid::EnableDataOrder()
{
    // Rows already in the grid are not moved; only later AddRow calls look at this flag.
    m_bOrderByData = 1;
    m_nSortCol = -1;
}

void ExCMSFlexGrid::SetRowTexts(int row, const std::vector<QString>& texts)
{
    int col = FixedCols();
    for (const QString& text : texts) {
        // Null and empty differ here. With one fixed column, "a", "", null, "b" writes "a" to
        // column 1, blanks column 2 and stops, so "b" is not written.
        if (text.isNull() || col >= Cols())
            break;
        SetTextMatrix(row, col++, text);
    }
}

int ExCMSFlexGrid::AddRow(std::int32_t rowData, const std::vector<QString>& texts)
{
    FlexGridRedrawPause pause(*this);
    int row = Rows();
    if (m_bOrderByData) {
        // Fixed rows are collected too, so that an index in this list is also a row number.
        std::vector<std::int32_t> data;
        data.reserve(static_cast<std::size_t>(Rows()));
        for (int each = 0; each < Rows(); ++each)
            data.push_back(RowData(each));
        row = DataOrderPosition(data, FixedRows(), rowData);
    }
    // The row goes straight to its place; the row data follow the rows.
    insertRow(row);
    SetRowData(row, rowData);
    SetRowTexts(row, texts);
    if (m_nSortCol >= 0) {
        // The sort moves the new row, so its text is taken first and used to find it again. Among
        // equal texts the topmost row is selected and returned.
        const QString key = TextMatrix(row, m_nSortCol);
        SortColumn(m_nSortCol, m_nSortOrder);
        row = FindRowByText(m_nSortCol, key);
        if (row < 0)
            row = FixedRows();
    }
    SelectRow(row);
    return row;
}

int ExCMSFlexGrid::InsertRow(int index, std::int32_t rowData, const std::vector<QString>& texts)
{
    FlexGridRedrawPause pause(*this);
    // With five rows, an index of -1, 5 or 9 gives row 5, the end.
    const int row = index < 0 || index >= Rows() ? Rows() : index;
    insertRow(row);
    SetRowData(row, rowData);
    SetRowTexts(row, texts);
    SelectRow(row);
    return row;
}

void ExCMSFlexGrid::SetRowNumbers(int row, std::int32_t rowData, const std::vector<int>& numbers)
{
    WriteRowNumbers(row, rowData, numbers, [](int number) { return QString::number(number); });
}

void ExCMSFlexGrid::WriteRowNumbers(int row, std::int32_t rowData, const std::vector<int>& numbers,
                                    const std::function<QString(int)>& text)
{
    if (row < 0 || row >= Rows())
        return;
    FlexGridRedrawPause pause(*this);
    SetRowData(row, rowData);
    auto number = numbers.begin();
    // Cells beyond the last number keep their old text.
    for (int col = FixedCols(); col < Cols() && number != numbers.end(); ++col, ++number)
        SetTextMatrix(row, col, text(*number));
    SelectRow(row);
}

void ExCMSFlexGrid::SortColumn(int column, int sortCode)
{
    if (column < 0 || column >= Cols())
        return;
    FlexGridRedrawPause pause(*this);
    m_bOrderByData = 0;
    // Rows move in the sort, so the current one is remembered by its text, not its number.
    const std::string remembered = TextMatrix(Row(), column).toStdString();
    const int col = Col();
    const int colSel = ColSel();
    const int mode = SelectionMode();
    // Row and RowSel are made equal so that no range of rows is left selected; a FlexGrid then
    // sorts all its non-fixed rows.
    SetRowSel(Row());
    SetCol(column);
    SetSort(sortCode);
    m_nSortCol = column;
    m_nSortOrder = sortCode;
    std::vector<std::string> texts;
    for (int row = 0; row < Rows(); ++row)
        texts.push_back(TextMatrix(row, column).toStdString());
    // SelectRow changes the columns and the selection mode, so the caller's values can only be put
    // back after it.
    SelectRow(ReselectRow(texts, FixedRows(), remembered));
    SetCol(col);
    SetColSel(colSel);
    SetSelectionMode(mode);
}

int ExCMSFlexGrid::FindRowByData(std::int32_t data) const
{
    for (int row = FixedRows(); row < Rows(); ++row)
        if (RowData(row) == data)
            return row;
    return -1;
}

int ExCMSFlexGrid::FindRowByText(int column, const QString& text) const
{
    for (int row = FixedRows(); row < Rows(); ++row)
        if (TextMatrix(row, column) == text)
            return row;
    return -1;
}

void ExCMSFlexGrid::RemoveRowByData(std::int32_t data)
{
    const int row = FindRowByData(data);
    if (row < 0)
        return;
    FlexGridRedrawPause pause(*this);
    RemoveItem(row);
}

int ExCMSFlexGrid::SelectRow(int rowOrData, bool byData)
{
    const int row = byData ? FindRowByData(rowOrData) : rowOrData;
    // A failed search by data gives -1 and is turned away here too, with the selection untouched.
    if (row < 0 || row >= Rows())
        return -1;
    FlexGridRedrawPause pause(*this);
    SetCurrentRow(row);
    SetCol(FixedCols());
    SetColSel(Cols() - 1);
    SetSelectionMode(kSelectionByRow);
    return row;
}

void ExCMSFlexGrid::SetCurrentRow(int row)
{
    // A row already in view is not scrolled, so the list does not jump under the user.
    if (!RowIsVisible(row) && Rows() > 1)
        SetTopRow(row);
    SetRow(row);
}

int ExCMSFlexGrid::GetSelectedRow(bool asData) const
{
    if (Row() != RowSel())
        return -1;
    return asData ? RowData(Row()) : Row();
}

std::int32_t ExCMSFlexGrid::GetRowDataHigh(int row) const
{
    return RowDataHigh(RowData(row));
}

void ExCMSFlexGrid::SetRowDataHigh(int row, int value)
{
    // Both parts share one 32-bit value, so the present value is read and passed on with the new
    // part.
    SetRowData(row, WithRowDataHigh(RowData(row), value));
}

void ExCMSFlexGrid::SetRowDataLow(int row, int value)
{
    SetRowData(row, WithRowDataLow(RowData(row), value));
}

std::int32_t ExCMSFlexGrid::GetSelectedRowDataHigh() const
{
    return Row() == RowSel() ? GetRowDataHigh(Row()) : -1;
}

void ExCMSFlexGrid::wheelEvent(QWheelEvent* event)
{
    SetTopRow(WheelTopRow(TopRow(), event->angleDelta().y(), FixedRows(), LastTopRow()));
    // Accepting the event keeps the wheel from scrolling the parent when the list is at its end.
    event->accept();
}

void ExCMSFlexGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // The wheel can move the current row out of view; it is brought back before the base class
    // handles the release.
    if (Rows() > FixedRows() && !RowIsVisible(Row()))
        SetTopRow(Row());
    CMSFlexGrid::mouseReleaseEvent(event);
}

void ExCMSFlexGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        if (ContextHelpId() == 0) {
            event->ignore();
            return;
        }
        PostGridHelp(ContextHelpId());
        event->accept();
        return;
    }
    CMSFlexGrid::keyPressEvent(event);
}

void PostGridHelp(unsigned helpId)
{
    // Without a main window the request is dropped.
    if (platform::MessageTarget* mainWindow = ZormFrame::Services().MainWindow())
        mainWindow->Post(WM_USER_HELP, helpId, 0);
}
