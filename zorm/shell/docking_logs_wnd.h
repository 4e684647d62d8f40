// The logs pane: a docking pane listing the latest rows of the change log in four columns (date,
// time, origin, text), newest on top, keeping the 99 newest. User-interface thread only.
#pragma once

#include <QDockWidget>

#include <string>

class QTreeWidget;

class DockingLogsWnd : public QDockWidget {
    Q_OBJECT

public:
    static constexpr int kListControlId = 1239;
    // The most rows the list keeps.
    static constexpr int kMaxRows = 99;

    explicit DockingLogsWnd(QWidget* parent = nullptr);

    // Puts a row on top of the list and drops the oldest past kMaxRows.
    void AddLogRow(const std::string& date, const std::string& time, const std::string& origin,
                   const std::string& text);

private:
    QTreeWidget* m_list = nullptr;
};
