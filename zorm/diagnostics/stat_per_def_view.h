// Form 346 "Statistics - Period Definition": the view in which the user picks the first and the
// last day of the statistics period that the statistics dialogs read. The days are kept as
// "Starting Period" and "Ending Period" of the statistics settings, each at 00:00 local time of its
// date; OK saves both and closes the view. Not one of the generic editors: it answers the child
// frame's questions itself. User-interface thread only.
#pragma once

#include "support/widgets/qtmessagetarget.h"
#include "zorm/diagnostics/core/statistics_windows.h"
#include "zorm/shell/child_view.h"

#include <QWidget>

#include <cstdint>
#include <string>

class CChildFrame;
class QDateEdit;
class QPushButton;

class FViewStatPerDef : public QWidget, public ChildView {
    Q_OBJECT

public:
    enum { IDD = 346 };
    enum : int { IDC_START_DATE = 1164, IDC_END_DATE = 1155 };

    explicit FViewStatPerDef(QWidget* parent = nullptr);
    ~FViewStatPerDef() override;

    // The child window's view.
    QWidget* Widget() override { return this; }
    std::string ClassName() const override { return "FViewStatPerDef"; }
    bool IsGeneric() const override { return false; }
    bool IsModified() const override;
    bool IsEditable() const override { return true; }
    bool QueryModified() override { return OnQueryModified() != 0; }
    int Commit() override { return OnCommitRequest(); }
    bool Post(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    void OnInitialUpdate() override;

    // WM_APP_QUERY_MODIFIED: 0 when both pickers show the saved days, else 1.
    int OnQueryModified() const;
    // WM_APP_VIEW_COMMIT and OK: both days saved at 00:00 local time, the view's window closed;
    // nonzero when it closed.
    int OnCommitRequest();
    // Cancel: the view's window is asked to close, as its close message does.
    void OnCancel();

    // The days the pickers show, each at 00:00 local time.
    StatsPeriodPick Picked() const;
    // The pickers show the days of the times; a picked day is applied as a user's pick is.
    void SetPicked(const StatsPeriodPick& pick);
    void OnStartDateChanged();
    void OnEndDateChanged();

protected:
    bool event(QEvent* event) override;

private:
    CChildFrame* ParentFrame() const;
    void PostClose();

    QDateEdit* m_startDate = nullptr;
    QDateEdit* m_endDate = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QtMessageTarget m_target{this};
};
