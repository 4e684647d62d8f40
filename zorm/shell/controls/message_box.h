// The configuration manager's message box: the shared program box (dialog 157) taking the
// manager's flags (message_box_style.h), closing itself after a number of seconds with a chosen
// result, and standing in the shared list of open boxes so that the program can close them all
// at once before a system database download replaces what they talk about. Callers use
// ShowMessageBox and ShowMessageBoxFromId, which run the box modally and answer the id of the
// button that ended it. User-interface thread only.
#pragma once

#include "support/widgets/messageboxdlg.h"

#include <QPointer>
#include <QString>

#include <functional>

class ZormMessageBoxDlg : public MessageBoxDlg {
    Q_OBJECT

public:
    // `type` holds the manager's flags; `timeoutSeconds` 0 for none; `helpId` the string id of
    // the text, 0 for a text built at run time; `owner` the window the box sits over.
    ZormMessageBoxDlg(const QString& text, const QString& caption, unsigned type, int autoResult,
                      int timeoutSeconds, unsigned helpId, QWidget* owner);
    ~ZormMessageBoxDlg() override;

    // A minimised main window is restored first, so that the box is seen over it.
    int DoModal() override;

    // Ends the box with the answer its automatic result gives (AutoCloseResult). A box with a
    // time-out first takes note of the top program dialog when that was opened over it, so that
    // the dialog is handed to the box's owner instead of going with the box.
    void AutoClose();

    unsigned HelpId() const { return m_nHelpId; }

protected:
    void TimedOut() override;
    // 3000 and up: 3000 plus the number of box timers running when this one starts.
    int TimerIdFor(int toolkitId) const override;
    // Closing the box from its title bar answers IDCLOSE.
    void closeEvent(QCloseEvent* event) override;

private:
    void KeepDialogOpenedOverBox();

    unsigned m_nType;
    int m_nAutoResult;
    int m_nTimeout;
    unsigned m_nHelpId;
    // The dialog to hand over when the box goes, and the window that takes it.
    QPointer<QWidget> m_pKeptDialog;
    QPointer<QWidget> m_pKeptDialogParent;
};

// Shows `text` (lines separated by LF) modally and answers the id of the button that ended the
// box. A null caption is the program's name. A null parent is GetDialogParent's window, or the
// main window when that gives none; with neither a parent nor a main window nothing is shown
// and the answer is 0. The box closes itself with `autoResult` after `timeoutSeconds` (0: never).
int ShowMessageBox(const QString& text, unsigned type, int autoResult, const QString& caption = QString(),
                   QWidget* parent = nullptr, int timeoutSeconds = 0);
// The same with the text of a string id (empty when the id has none) under the program's name;
// the box's help id is the string id.
int ShowMessageBoxFromId(unsigned stringId, unsigned type, int autoResult, int timeoutSeconds = 0,
                         QWidget* parent = nullptr);

// A box of the program before it has a window of its own (a start-up that cannot go on): no
// owner, the program's name as caption; it stands in the list of open boxes like the others.
int ShowStartupMessageBox(const QString& text, unsigned type);

// Ends every open box by its automatic result, newest first; each box's caller gets that answer.
void CloseAllMessageBoxes();
// The active window when it is an open box, else the oldest open box, else null.
MessageBoxDlg* GetTopMessageBox();
// Takes the box out of the list of open boxes and deletes it (DeleteMessageBox).
void DestroyMessageBox(MessageBoxDlg* box);

// The window a box made without a parent sits over. The main frame installs its own way of
// finding it (the top program dialog, else the innermost window of the active child frame); an
// empty function, as before it is installed, answers the main window.
void SetDialogParentFunction(std::function<QWidget*()> function);
QWidget* GetDialogParent();
