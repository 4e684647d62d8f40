// The base of every configuration editor view: one editor edits one table or record of the
// application database and lives in its own child window. The base gives every editor the same
// three buttons under its form (OK and Cancel in classic mode; Send Update, Close and Discard
// Changes in live update mode), the same notion of modified, valid, adding and deleting, and the
// two ways of committing an edit: classic mode saves into the application database and closes
// the window; live update mode sends each commit to the central processor at once and waits for
// its answer (timer 4) before the next change. Subclasses lay out their controls in the content
// area and fill in the table's operations. User-interface thread only.
#pragma once

#include "support/widgets/qtmessagetarget.h"
#include "zorm/shell/child_view.h"
#include "zorm/shell/core/generic_view_state.h"
#include "zorm/shell/core/window_timers.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

class CChildFrame;
class LogError;
class QPushButton;

class FViewGeneric : public QWidget, public ChildView {
    Q_OBJECT

public:
    // `className` is the subclass's class name, `formId` the control id of its form.
    FViewGeneric(std::string className, int formId, QWidget* parent = nullptr);
    ~FViewGeneric() override;

    // The child window's view.
    QWidget* Widget() override { return this; }
    std::string ClassName() const override { return m_className; }
    bool IsGeneric() const override { return true; }
    bool IsModified() const override { return m_state.IsModified(); }
    // Timer 4 runs: this view's Send Update waits for its answer.
    bool IsUpdatePending() const override;
    bool IsEditable() const override { return m_state.IsEditable(); }
    bool QueryModified() override { return m_state.IsModified(); }
    // WM_APP_VIEW_COMMIT sent: OnCommitRequest.
    int Commit() override { return OnCommitRequest(); }
    // To the view's own queue; the messages of the editors are handled in event().
    bool Post(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;

    // The view shown for the first time: the buttons follow the mode.
    void OnInitialUpdate() override;

    bool IsDeleting() const { return m_state.IsDeleting(); }
    bool IsAdding() const { return m_state.IsAdding(); }

    // The view holds edits (or no longer does). The first edit of a clean view in live update
    // mode is logged, naming the entity (or the window when the entity is empty).
    virtual void MarkModified(bool modified, const std::string& entity = {});
    // Whether every field of the entry holds a valid value; ignored when false while a delete is
    // pending.
    void SetEditable(bool valid);
    // The current entry is being deleted: in classic mode at once, in live update mode once the
    // central processor confirms.
    void SetDeleting(bool deleting);
    void SetAdding(bool adding);
    void SetCurrentIndex(std::int16_t index) { m_state.SetCurrentIndex(index); }
    std::int16_t GetCurrentIndex() const { return m_state.GetCurrentIndex(); }
    // The answer time-out of this view's Send Updates from the next one on; a view may set it while
    // it prepares an update (LogChanges, SendLiveUpdate), and that update already waits so long.
    void SetLiveUpdateTimeout(int ms) { m_state.SetLiveUpdateTimeout(ms); }
    int GetLiveUpdateTimeout() const { return m_state.GetLiveUpdateTimeout(); }
    // Timer 4: runs while this view's Send Update waits for its answer.
    const WindowTimer& LiveUpdateTimer() const { return *m_liveUpdateTimer; }
    // The modification cleared, then the data shown again (re-read from the database on reload).
    void DiscardChanges(bool reload);
    // A Send Update begins (pending) or ends with the text of the string id, which is logged.
    void SetLiveUpdateState(bool pending, unsigned textId);
    // A Send Update that cannot go through ends as failed at once: the application database as
    // before it, the edits kept, the failure logged and shown.
    void FailLiveUpdate();
    // The buttons as the mode, the view and the link allow.
    void UpdateButtons();

    // Change-log lines of the editors: [label] has changed to "value", the label being the
    // text of the view's control with that id (GetDlgItemLabel) or given.
    void LogIntChange(int labelId, int value);
    void LogTextChange(int labelId, const std::string& value);
    void LogChange(const std::string& label, const std::string& value);
    // The string of the id formatted with the two texts.
    void LogFormatted(unsigned stringId, const std::string& a, const std::string& b);
    // The text of the view's control with that id without trailing colons and blanks; empty when
    // there is no such control.
    std::string GetDlgItemLabel(int id) const;

    // Button and message handlers.
    void OnOK();
    void OnCancel();
    void OnDiscardChanges();
    void OnTimer(int id);
    int OnLiveUpdateResult(std::uintptr_t success);
    int OnUpdateModeChanged();
    int OnRefreshButtons();
    int OnSetButtonState(int mask);
    int OnCommitRequest();

protected:
    // Re-read the view's copy of its table on reload and refill its list; always show the
    // selected entry's details again.
    virtual void LoadData(bool reload) = 0;
    // Enable or disable the current entry's detail controls; clear also empties them.
    virtual void EnableDetails(bool enable, bool clear) = 0;
    // Enable or disable the controls that leave or change the current entry.
    virtual void EnableEditing(bool /*enable*/) {}
    // Write the edited entry into the application database, queue its image regions and send
    // them.
    virtual void SendLiveUpdate() = 0;
    // Write the view's copy back into the application database.
    virtual void SaveData() = 0;
    // Remove the deleted entry from the view's list.
    virtual void OnEntityDeleted() {}
    // Log one line per changed field of the entry: 0 when nothing can be sent (no entry), 1 when
    // nothing changed, 2 when a field did.
    virtual int LogChanges() = 0;

    // Where the subclass lays out its controls, above the buttons.
    QWidget* ContentArea() const { return m_content; }
    // The change log of the application's document; null without one.
    LogError* Log() const;
    // The child window that hosts the view; null when it has none.
    CChildFrame* ParentFrame() const;
    // The caption of the child window that hosts the view.
    void SetCaption(const std::string& caption);
    // WM_CLOSE to the child window, which closes it as its close message does.
    void PostClose();
    // WM_APP_LIVE_UPDATE_RESULT: OnLiveUpdateResult. A view that must act on the answer first
    // does so here and then calls the base.
    virtual int HandleLiveUpdateResult(std::uintptr_t success) { return OnLiveUpdateResult(success); }

    bool event(QEvent* event) override;

private:
    // Escape and Ctrl+F4 close the view unless it holds live changes.
    bool IsCloseKey(const QEvent& event) const;
    void LogText(const std::string& text);
    // A delete completed at once (classic mode) or confirmed (live update mode).
    void CompleteDelete();

    std::string m_className;
    GenericViewState m_state;
    QWidget* m_content = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnDiscard = nullptr;
    std::unique_ptr<WindowTimer> m_liveUpdateTimer;
    QtMessageTarget m_target{this};
};
