// The link status box: shown whenever the link to the central processor comes up or goes down, it
// says which with a text and a looping picture, writes the text to the change log, and closes
// itself after 5 seconds. Whenever it closes with the link up, the program synchronises its system
// database with the central processor's.
//
// The main frame opens it with open() (modal for the user, without a loop of its own) and, while
// it is open, only tells it the new state through Update.
#pragma once

#include "zorm/shell/link_dialog.h"

#include <QTimer>

// The status text of the link state.
const char* LinkStatusText(bool linkUp);
// The clip that shows it.
int LinkStatusClip(bool linkUp);
// Whether the box's closing asks for the system database: only with the link up, and not while a
// software upload is under way.
bool LinkStatusClosingDownloads(bool linkUp, bool softwareUploadOpen);

class CommStatusDlg : public LinkDialog {
    Q_OBJECT

public:
    enum { IDD = 180 };
    enum : int {
        IDC_COMM_STATUS = 1104,
        IDC_COMM_ANIMATION = 1251,
    };
    static constexpr int kCloseAfterMs = 5000;

    explicit CommStatusDlg(QWidget* parent = nullptr);

    // The state of the link: its text and clip, and a line in the change log. Without a
    // document nothing changes.
    void Update(bool linkUp);

    // Every way of closing (the timer, Close, Escape, the window's close button) ends the box as
    // OK, once.
    void done(int result) override;

protected:
    void OnInitDialog() override;

private:
    QTimer m_timer;
};
