// What the two connection tools share: their help ("Help and Information" for their tool number,
// opened by F1 and the title bar's help button, brought to the top when it is open, deleted when
// it reports that it closed or when the tool ends), the bus lists and the timeslot edits.
// User-interface thread only.
#pragma once

#include "support/widgets/qtmessagetarget.h"
#include "zorm/shell/help_info_dlg.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QSpinBox;

class ConnectionToolDialog : public QDialog {
    Q_OBJECT

public:
    ConnectionToolDialog(int helpTool, QWidget* parent);
    ~ConnectionToolDialog() override;

    // The tool's window messages go to its own queue.
    platform::MessageTarget& Target() { return m_target; }
    void ShowHelp();
    // The help dialog it opened, null when none is open.
    HelpInfoDlg* Help() const { return m_help; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;
    // A message posted to the tool other than its help's; true when the tool took it.
    virtual bool OnPosted(const PostedMessageEvent& /*message*/) { return false; }

private:
    int m_nHelpTool;
    QPointer<HelpInfoDlg> m_help;
    QtMessageTarget m_target{this};
};

// The connection tools' bus list: the buses the connection type offers, each with its code, the
// bus given selected (else the first).
void FillBusList(QComboBox& list, int connectionType, int selectedBus);
// A timeslot edit: a number from 0 to 127.
QSpinBox* MakeTimeslotEdit(QWidget* parent);
