// The base of the shell's modal dialogs that have a help topic: they come up centred over their
// owner, and the caption's help button (where the window manager shows one) and F1 ask the main
// window for help at their topic.
#pragma once

#include "support/program_dialog.h"

#include <QDialog>

#include <optional>

class QKeyEvent;

// F1 without modifiers (the keypad's too).
bool IsHelpKey(const QKeyEvent& event);

class HelpDialog : public QDialog {
    Q_OBJECT

public:
    ~HelpDialog() override;

    // IDOK or IDCANCEL.
    int DoModal();

protected:
    HelpDialog(unsigned helpTopic, QWidget* parent);

    // While shown, the dialog is the program's open dialog of that kind.
    void RegisterWhileShown(ProgramDialog which) { m_registered = which; }

    // Where the dialog comes up when it is first shown: centred over its owner.
    virtual void Place();
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ForgetRegistration();

    unsigned m_helpTopic;
    std::optional<ProgramDialog> m_registered;
};
