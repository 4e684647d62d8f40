// The program's own message box. A caller creates a box, shows it with DoModal, reads the id of
// the button that ended it and deletes it:
//
//     MessageBoxDlgGuard box(CreateMessageBox(text, QString(), MBD_YESNO | MBD_ICONQUESTION));
//     if (box.Get()->DoModal() == IDYES) ...
//
// Every created box is in OpenMessageBoxes_G until it is deleted, so the program can end all
// open boxes at once (at logout) and a box made without a parent can sit over the newest one.
// User-interface thread only; other threads post a request to the main window instead.
#pragma once

#include "support/widgets/dialogtemplate.h"
#include "support/widgets/messageboxstyle.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <list>

class QLabel;
class QPushButton;

class MessageBoxDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int IDD = 157;
    static constexpr int IDC_ICON = 1172;
    static constexpr int IDC_TEXT = 1173;

    // `text` holds lines separated by LF; `timeout` is in milliseconds, 0 for none; `owner` is
    // the window the box sits over.
    MessageBoxDlg(const QString& text, const QString& caption, std::uint32_t style, int timeout, QWidget* owner);
    ~MessageBoxDlg() override;

    // Shows the box and returns the id of the button that ended it (IDOK, IDCANCEL, IDYES,
    // IDNO or IDCLOSE).
    virtual int DoModal();

    std::uint32_t Style() const { return m_uStyle; }
    const QString& Message() const { return m_strMessage; }
    const QString& Caption() const { return m_strCaption; }
    // The id of the box's timeout timer, -1 while none is set.
    int TimerId() const { return m_iTimerId; }
    MessageBoxIcon Icon() const { return IconOf(m_uStyle); }
    // The window the box belongs to and is centred over; null when it has none or it is gone.
    QWidget* Owner() const { return m_pOwner.data(); }

    // Ends the box with `result` (also used by CancelAllMessageBoxes).
    void done(int result) override;
    // Escape, the Cancel button and the title bar's close.
    void reject() override;

protected:
    // A box built from another program's variant of template 157 (its own size and caption, the
    // same controls and ids).
    MessageBoxDlg(const DialogTemplate& dialogTemplate, const QString& text, const QString& caption,
                  std::uint32_t style, int timeout, QWidget* owner);

    // What the expiry of the timeout does: ends the box with its default button.
    virtual void TimedOut();
    // The id the box reports for the timer the toolkit started as `toolkitId`: that id itself. A
    // program that numbers its boxes' timers answers its own number.
    virtual int TimerIdFor(int toolkitId) const { return toolkitId; }

    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void InitDialog();
    void FitAndLayOut();
    void ShowIcon();
    void Place();
    void StopTimer();
    QPushButton* ButtonById(int id) const;

    QPushButton* m_btnYes = nullptr;
    QPushButton* m_btnNo = nullptr;
    QLabel* m_stIcon = nullptr;
    QLabel* m_stText = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnClose = nullptr;
    QString m_strCaption;
    QString m_strMessage;
    std::uint32_t m_uStyle;
    int m_iTimeout;
    int m_iTimerId = -1;
    int m_iToolkitTimer = 0;
    MessageBoxGeometry m_templateGeometry;
    // The owner is not the box's Qt parent: a box belongs to its caller, who deletes it, and
    // must outlive an owner that closes first.
    QPointer<QWidget> m_pOwner;
};

// The open boxes, newest first.
extern std::list<MessageBoxDlg*> OpenMessageBoxes_G;

// Creates a box without showing it and puts it at the front of OpenMessageBoxes_G. A null
// `caption` (QString()) takes the program's title; an empty one stays empty. A null `parent` is
// replaced by the first of: the About box or the login dialog while the login dialog is open,
// the active window, the newest open box, the top program dialog, the main window.
MessageBoxDlg* CreateMessageBox(const QString& text, const QString& caption = QString(), std::uint32_t style = MBD_OK,
                                int timeout = 0, QWidget* parent = nullptr);
// The text is the string-table entry `id`.
MessageBoxDlg* CreateMessageBoxFromId(unsigned id, const QString& caption = QString(), std::uint32_t style = MBD_OK,
                                      int timeout = 0, QWidget* parent = nullptr);
// The text is the first entry, a line feed and the second entry.
MessageBoxDlg* CreateMessageBoxFromIds(unsigned firstId, unsigned secondId, const QString& caption = QString(),
                                       std::uint32_t style = MBD_OK, int timeout = 0, QWidget* parent = nullptr);
// The box an open edit dialog shows when a live update changed the system database; with
// `hasChanges` it asks whether to keep the valid changes (Yes keeps them).
MessageBoxDlg* CreateLiveUpdateMessageBox(QWidget* parent, bool hasChanges);
// The live-update box while an edit dialog shows it (one at a time), else null.
extern MessageBoxDlg* pLiveUpdateMessageBox_G;
// Runs the live-update box for the dialog, held in pLiveUpdateMessageBox_G while it is shown, and
// returns its answer (IDYES keeps the changes); 0 when another live-update box is already up or
// none could be made.
int RunLiveUpdateMessageBox(QWidget* parent, bool hasChanges);
// The live-update question of an open edit dialog: the live-update box over the dialog, then the
// dialog ends with its OK (accept) on Yes and with its Cancel (reject) on any other answer. While
// another live-update box is up the notice is ignored: 0, and the dialog stays. Returns the answer.
int AskLiveUpdateQuestion(QDialog& dialog, bool hasChanges);

// Takes the box out of OpenMessageBoxes_G and deletes it; a box that is not in the list is left
// alone. When the last box goes and no program dialog is open, the main window's modal state ends.
void DeleteMessageBox(MessageBoxDlg* box);

// Ends every shown box with IDCANCEL, newest first; each DoModal returns IDCANCEL to its caller.
void CancelAllMessageBoxes();

// The number of box timeout timers currently running.
int RunningMessageBoxTimers();

// Deletes its box (through DeleteMessageBox) when it goes out of scope; never throws.
class MessageBoxDlgGuard {
public:
    explicit MessageBoxDlgGuard(MessageBoxDlg* box = nullptr) : m_pBox(box) {}
    ~MessageBoxDlgGuard();
    MessageBoxDlgGuard(const MessageBoxDlgGuard&) = delete;
    MessageBoxDlgGuard& operator=(const MessageBoxDlgGuard&) = delete;

    void Set(MessageBoxDlg* box) { m_pBox = box; }
    MessageBoxDlg* Get() const { return m_pBox; }

private:
    MessageBoxDlg* m_pBox;
};

// Dialog template 157.
const DialogTemplate& MessageBoxTemplate();
