// The child window that every editor and status view of the database manager lives in: one view
// per window, a title bar with the system menu, help and close but no minimise or maximise, and a
// size fixed to the view's form. Activating the window gives the view its form's id and makes the
// configuration tree follow; help posts the form's help topic to the main window; closing asks
// before changes are lost. User-interface thread only.
#pragma once

#include <QMdiSubWindow>
#include <QPointer>

class ChildView;
class QAction;

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT

public:
    // The question before changes are lost (a string of the program's table).
    static constexpr unsigned kLoseChangesQuestionId = 458;
    static constexpr const char* kSendOrDiscardText =
        "Changes must either be sent or discarded before closing the view.\n"
        "Your current operation has been cancelled.";
    // The control ids of the views that close without a question: the configuration view, the
    // network status and the hardware status.
    static constexpr int kConfigurationViewId = 101;
    static constexpr int kNetworkStatusId = 384;
    static constexpr int kHardwareStatusId = 385;

    // Hosts the view (the frame takes its widget); a null view leaves the window empty.
    explicit CChildFrame(ChildView* view, QWidget* parent = nullptr);

    // The hosted view, null when there is none or its widget is gone.
    ChildView* View() const;

    // The help of the title bar: the help topic of the view's form posted to the main window.
    void ShowHelp();
    // Closes the window without asking the view (the main frame's own closing); false when the
    // window would not close.
    bool DestroyFrame();

    // The system menu's help entry.
    QAction* HelpAction() const { return m_helpAction; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The close button and the system menu's Close.
    void closeEvent(QCloseEvent* event) override;

private:
    // How the window was asked to close: by its title bar or system menu, or by a close message
    // (the view's Escape), which gives way silently where the title bar would explain.
    enum class CloseRequest { SystemCommand, Message };
    // Whether the window may close now, asking the user where changes would be lost.
    bool MayClose(CloseRequest request);
    void OnCloseMessage();
    void OnActivate();

    ChildView* m_view = nullptr;
    QPointer<QWidget> m_viewWidget;
    QAction* m_helpAction = nullptr;
    bool m_destroying = false;
};
