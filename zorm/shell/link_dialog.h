// What the dialogs of the link to the central processor share: each initialises itself once, as
// it first shows (before the user sees it), and F1 asks the main window for help with topic 0.
#pragma once

#include <QDialog>

#include <cstdint>

class LinkDialog : public QDialog {
    Q_OBJECT

public:
protected:
    explicit LinkDialog(QWidget* parent) : QDialog(parent) {}

    // The dialog's set-up that needs it about to show: runs once.
    virtual void OnInitDialog() {}

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_initialised = false;
};
