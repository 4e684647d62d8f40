// The configuration manager's list grids: ExCMSFlexGrid is the common list grid on CMSFlexGrid
// (support/widgets/msflexgrid.h): whole-row selection, rows kept in data order or by a sort
// column, column widths fitted to the window, wheel scrolling and context help (F1 asks the main
// window for the grid's help topic; without one the key goes to the grid's owner).
// User-interface thread only.
#pragma once

#include "support/widgets/msflexgrid.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class ExCMSFlexGrid : public CMSFlexGrid {
    Q_OBJECT

public:
    explicit ExCMSFlexGrid(QWidget* parent = nullptr);

    // The list grid's look: vertical scroll bar, no resizing or big selection, highlight always,
    // no focus rectangle, columns fitted to the window. The owner calls it once the grid has its
    // place.
    virtual void PreSubclassWindow();

    // Scales the column widths so that they fill the window less the borders (and the vertical
    // scroll bar when there is one).
    void FitColumnsToWidth(bool scrollBar);

    // New rows go in ascending row data order; no sort column.
    void EnableDataOrder();
    bool IsDataOrder() const { return m_bOrderByData != 0; }
    int SortCol() const { return m_nSortCol; }
    int SortOrder() const { return m_nSortOrder; }

    // Adds a row with its data and texts (from the first non-fixed column), in data order or by
    // the sort column when either is on; selects it and returns its index.
    // The texts go one per non-fixed column; a null text ends them early.
    int AddRow(std::int32_t rowData, const std::vector<QString>& texts);
    // The same at `index` (at the end when negative or past the rows), without order or sort.
    int InsertRow(int index, std::int32_t rowData, const std::vector<QString>& texts);
    // Sets the row's data and writes one number per non-fixed column; selects the row.
    virtual void SetRowNumbers(int row, std::int32_t rowData, const std::vector<int>& numbers);

    // Sorts by `column` with a sort code and keeps the current row selected (by its text in that
    // column); later rows added are sorted in. Ends data ordering.
    void SortColumn(int column, int sortCode);

    int FindRowByData(std::int32_t data) const;
    int FindRowByText(int column, const QString& text) const;
    void RemoveRowByData(std::int32_t data);

    // Selects a whole row (found by its data when `byData`) and scrolls it into view; -1 when
    // there is no such row.
    int SelectRow(int rowOrData, bool byData = false);
    void SetCurrentRow(int row);
    // The current row, or its data, when exactly one row is selected; else -1.
    int GetSelectedRow(bool asData = false) const;

    std::int32_t GetRowData(int row) const { return RowData(row); }
    std::int32_t GetRowDataHigh(int row) const;
    void SetRowDataHigh(int row, int value);
    void SetRowDataLow(int row, int value);
    std::int32_t GetSelectedRowDataHigh() const;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Writes a row's texts from the first non-fixed column until the texts or the columns end.
    void SetRowTexts(int row, const std::vector<QString>& texts);
    // SetRowNumbers with each number written as `text` gives it.
    void WriteRowNumbers(int row, std::int32_t rowData, const std::vector<int>& numbers,
                         const std::function<QString(int)>& text);

private:
    int m_bOrderByData = 0;
    int m_nSortCol = -1;
    int m_nSortOrder = 1;
};

// Asks the main window for a help topic (F1 on a grid).
void PostGridHelp(unsigned helpId);
