// What the hardware and network status views share: a form that is a view of the main frame
// without changes of its own, whose OK button, Escape and WM_CLOSE close its window, which takes
// posted window messages in its own queue and sets its window's title. User-interface thread only.
#pragma once

#include "support/widgets/qtmessagetarget.h"
#include "zorm/shell/child_view.h"
#include "zorm/shell/controls/exc_msflexgrid.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class CChildFrame;
class QColor;
enum class CellColour;

class StatusViewBase : public QWidget, public ChildView {
    Q_OBJECT

public:
    explicit StatusViewBase(std::string className);

    QWidget* Widget() override { return this; }
    std::string ClassName() const override { return m_className; }
    bool IsGeneric() const override { return false; }
    bool IsModified() const override { return false; }
    bool IsEditable() const override { return true; }
    bool QueryModified() override { return false; }
    int Commit() override { return 1; }
    bool Post(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;

    // The window the view lives in; null before the main frame hosts it.
    CChildFrame* ParentFrame() const;
    // "Tools - Diagnostics - <name of string `nameId`>" on the window.
    void SetDiagnosticsTitle(unsigned nameId);
    // OK, Escape and WM_CLOSE: the window is closed.
    void CloseFrame();

protected:
    bool event(QEvent* event) override;
    // A posted message for the view; true when it took it.
    virtual bool OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) = 0;

private:
    std::string m_className;
    QtMessageTarget m_target{this};
};

// The colour a cell is painted in.
QColor CellColor(CellColour colour);
// Paints every cell of a grid's row in the colour.
void PaintGridRow(ExCMSFlexGrid& grid, int row, CellColour colour);

// A list grid with one heading row that tells its owner when a click or a key moved the current
// row.
class SelectionGrid : public ExCMSFlexGrid {
    Q_OBJECT

public:
    using ExCMSFlexGrid::ExCMSFlexGrid;
    std::function<void()> onSelChange;

    // The heading row and the columns' titles; no rows below it.
    void SetupList(const std::vector<QString>& titles);
    // Highlight only while there is a row below the heading.
    void UpdateHighlight();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void NotifyIfMoved(int before);
};
