// List grids whose cells are edited in place: an edit control laid exactly over the current cell
// takes its text and, when the edit ends, gives it back and tells the owner which cell changed.
// ExCEditGrid edits bytes with a numeric edit (hexadecimal or decimal, two characters at least);
// ExCEditTextGrid edits text inside a rectangle of editable rows and columns.
// User-interface thread only.
#pragma once

#include "zorm/shell/controls/exc_msflexgrid.h"

#include <cstdint>
#include <vector>

class ExCEdit;
class ExCEditNumUnsigned;
class QLineEdit;

// Posted to the owner when an in-place edit ended: wParam row, lParam column.
inline constexpr std::uint32_t WM_USER_CELL_EDITED = 0x40A;

// What both in-place editing grids share: the edit laid over the current cell, the cell (0, 0)
// origin of the cell positions, and when an edit ends: the cell is left, the grid takes the focus
// again or the edit reports Enter (WM_APP_EDIT_RETURN).
class InPlaceEditGrid : public ExCMSFlexGrid {
    Q_OBJECT

public:
    // A typed key; Enter (13) opens the edit over the current cell.
    virtual void BeginCellEdit(int key) = 0;
    virtual void EndCellEdit() = 0;

protected:
    InPlaceEditGrid(QWidget* parent, QLineEdit* edit);

    // Remembers the current cell's position as the origin, and the screen's dots per inch.
    void RememberOrigin();
    // Lays the edit over the current cell.
    void PlaceEdit();
    // Selects the edit's text, lays it over the current cell, shows and focuses it.
    void OpenEdit();
    // Empties and hides the edit; when it had the focus the grid takes it back.
    void CloseEdit();
    // Hides the edit of a cell scrolled out of view; the edit stays open and the grid takes the
    // focus from it.
    void HideOpenEdit();
    // Posts a message about the current cell to the owner: wParam row, lParam column.
    void PostCellMessage(std::uint32_t message);
    bool EditHasFocus() const;

    void DblClick() override { BeginCellEdit(kEnterKey); }
    void LeaveCell() override { EndCellEdit(); }
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

    static constexpr int kEnterKey = 13;

private:
    QLineEdit* m_pInPlaceEdit;
    int m_nOriginLeft = 0;
    int m_nOriginTop = 0;
    int m_nDpiX = 96;
    int m_nDpiY = 96;
    bool m_bHidingEdit = false;
};

class ExCEditGrid : public InPlaceEditGrid {
    Q_OBJECT

public:
    explicit ExCEditGrid(QWidget* parent = nullptr);

    // The list grid's look, then: current cell (0, 0) as the origin of the cell positions, no
    // highlight, column 0 left and top, columns 1-16 centred, columns fitted without scroll bar.
    void PreSubclassWindow() override;

    // Loads the edit with the current cell's text; Enter opens it with the text selected.
    void BeginCellEdit(int key) override;
    // Stores the edit's text (two characters at least) in its cell; a changed cell turns white on
    // red and the owner is told.
    void EndCellEdit() override;

    // Each number in hexadecimal when the edit takes hexadecimal, else in decimal.
    void SetRowNumbers(int row, std::int32_t rowData, const std::vector<int>& numbers) override;
    using CMSFlexGrid::SetRow;
    // Sets the data and texts of an existing row and selects it.
    void SetRow(int row, std::int32_t rowData, const std::vector<QString>& texts);

    // The edit takes values 0-255.
    void SetByteRange();
    // The edit takes hexadecimal digits.
    void SetHexInput();
    // No more in-place editing.
    void DisableEditing();

    ExCEditNumUnsigned& Editor() { return *m_pEdit; }

protected:
    void KeyPress(int& keyAscii) override;

private:
    ExCEditGrid(QWidget* parent, ExCEditNumUnsigned* edit);

    ExCEditNumUnsigned* m_pEdit;
};

class ExCEditTextGrid : public InPlaceEditGrid {
    Q_OBJECT

public:
    static constexpr int kEditId = 1384;

    explicit ExCEditTextGrid(QWidget* parent = nullptr);

    // The list grid's look, then: current cell (0, 0) with the first row selected as the origin of
    // the cell positions, no highlight, columns fitted with scroll bar.
    void PreSubclassWindow() override;

    // A typed key: with Enter, over an editable cell, the edit opens with the cell's text.
    void BeginCellEdit(int key) override;
    // An open edit gives its text to the cell and closes; the owner is told, changed or not.
    void EndCellEdit() override;
    bool IsEditing() const { return m_bActive; }

    // At most 12 characters.
    void LimitEditText();
    // Characters 32-126 only.
    void AllowPrintableChars();
    void EditColumnOneOnly();
    void EditFromRow41();

    ExCEdit& Editor() { return *m_pEdit; }

protected:
    void KeyPress(int& keyAscii) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    ExCEditTextGrid(QWidget* parent, ExCEdit* edit);

    bool IsEditableCell(int row, int col) const;
    // The keys that an open edit takes even when they reach the grid.
    bool ForwardToEdit(QKeyEvent* event);

    ExCEdit* m_pEdit;
    bool m_bAllowEdit = true;
    int m_nFirstCol = 0;
    int m_nLastCol = 65535;
    int m_nFirstRow = 0;
    int m_nLastRow = 65535;
    bool m_bActive = false;
};
