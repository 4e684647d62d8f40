// The Enable/Disable dialog: a supervisor enables or disables whole consoles, and radio channels
// on one console or on all consoles. The check boxes show the enable flags as the central
// processor reports them; a click never changes a check: it asks for confirmation and sends the
// request (message 34), and the processor's answer (message 37) refreshes the checks.
#pragma once

#include "console/services/object_view_service.h"
#include "console/shell/help_dialog.h"
#include "support/widgets/qtmessagetarget.h"

#include <QString>

class ManualCCheckListBox;
class MessageBoxDlg;
class QComboBox;
class QPushButton;

class EnableDisableDlg : public HelpDialog, public EnableDisableDialogService {
    Q_OBJECT

public:
    static constexpr int IDD = 172;
    static constexpr int IDC_CONSOLE_LABEL = 1598;
    static constexpr int IDC_CONSOLES = 1213;
    static constexpr int IDC_CHANNELS_LABEL = 1599;
    static constexpr int IDC_CHANNELS = 1214;
    static constexpr int IDC_ALL_CONSOLES_GROUP = 1600;
    static constexpr int IDC_ALL_CONSOLES_CHANNEL = 1147;
    static constexpr int IDC_ACTIVATE = 1205;
    static constexpr int IDC_DEACTIVATE = 1206;
    static constexpr unsigned kHelpTopic = 24;

    // The message 34 of a request: [target 1 console / 0 channel, console, channel, enable, all].
    static constexpr std::uint8_t kEnableDisableRequest = 34;

    explicit EnableDisableDlg(QWidget* parent);
    ~EnableDisableDlg() override;

    // The consoles (by their intercom records) and the channels that exist, each check from the
    // enable flags; the first console selected.
    void OnInitDialog();
    // The channel checks follow the newly selected console.
    void OnConsoleSelChange();
    // A click on a check box of the console list (1213) or the channel list (1214).
    void OnCheckClicked(int control, int item);
    // Activate (1) or Deactivate (0) of the combo's channel on all consoles.
    void SetChannelOnAllConsoles(int enable);
    void RefreshConsoleCheck(int console);
    void RefreshChannelChecks();
    // The system database changed: the operator is told, a pending confirmation is cancelled and
    // the dialog closes. A notice that arrives while the box is up is ignored.
    void OnLiveUpdate();

    // The message 37 handler's refreshes.
    void RefreshConsole(int console) override { RefreshConsoleCheck(console); }
    void RefreshCell(int /*console*/, int /*channel*/) override { RefreshChannelChecks(); }
    void RefreshChannel(int /*channel*/) override { RefreshChannelChecks(); }
    platform::MessageTarget* Target() override { return &m_target; }

    int SelectedConsole() const { return m_nSelectedConsole; }
    // The confirmation or notice box being shown; null when none.
    MessageBoxDlg* ConfirmBox() const { return m_pConfirmBox; }

protected:
    bool event(QEvent* event) override;
    void done(int result) override;

private:
    // Shows the confirmation box over `parent` (null: the default one); true on OK. An open box
    // is ended first.
    bool Confirm(const QString& text, QWidget* parent);
    void EndConfirmBox();
    static QString RecordName(int kindCode, int index);

    ManualCCheckListBox* m_consoles = nullptr;
    ManualCCheckListBox* m_channels = nullptr;
    QComboBox* m_allConsolesChannel = nullptr;
    QPushButton* m_activate = nullptr;
    QPushButton* m_deactivate = nullptr;
    int m_nSelectedConsole = 0;
    MessageBoxDlg* m_pConfirmBox = nullptr;
    QtMessageTarget m_target{this};
};

// The open dialog, null while none is.
extern EnableDisableDlg* pDlg_EnableDisableDlg_G;
