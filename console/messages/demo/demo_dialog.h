// The presenter's dialog of the demonstration simulator, "Demo : Incoming Activities": it starts
// incoming calls and events on the simulated channels, lines, intercom positions, alarms, general
// I/O points and the call director. Every action does nothing while no simulator runs.
//
// Modeless; the open dialog is pQVSDemoDialog_G. Closing its window deletes it and clears the
// pointer.
#pragma once

#include <QDialog>

class ExCEdit;
class QButtonGroup;
class QComboBox;

class QVSDemoDialog : public QDialog {
    Q_OBJECT

public:
    enum { IDD = 386 };
    enum ControlId {
        IDC_DEMO_HINT = 1679,
        IDC_DEMO_OFF_HOOK = 1476,
        IDC_DEMO_ON_HOOK = 1477,
        IDC_DEMO_PHONE = 1480,
        IDC_DEMO_PHONE_CALL = 1478,
        IDC_DEMO_PHONE_HANGUP = 1479,
        IDC_DEMO_IO = 1486,
        IDC_DEMO_IO_ACT = 1484,
        IDC_DEMO_IO_DEACT = 1485,
        IDC_DEMO_IO_IND1 = 1481,
        IDC_DEMO_IO_IND2 = 1487,
        IDC_DEMO_IO_BTN = 1488,
        IDC_DEMO_ALARM = 1491,
        IDC_DEMO_ALARM_ACT = 1489,
        IDC_DEMO_ALARM_DEACT = 1490,
        IDC_DEMO_CHANNEL = 1494,
        IDC_DEMO_ID = 1482,
        IDC_DEMO_CHANNEL_CALL = 1492,
        IDC_DEMO_CHANNEL_RELEASE = 1493,
        IDC_DEMO_REGULAR = 1495,
        IDC_DEMO_EMERGENCY = 1496,
        IDC_DEMO_PTT_ID = 1497,
        IDC_DEMO_CALL_ALERT = 1498,
        IDC_DEMO_MESSAGE = 1499,
        IDC_DEMO_STATUS = 1500,
    };

    // Builds the dialog, fills its lists from the running simulator, centres it on its parent
    // (or the screen) and makes it the open one.
    explicit QVSDemoDialog(QWidget* parent = nullptr);
    ~QVSDemoDialog() override;

private:
    void BuildControls();
    void FillLists();
    void CentreWindow();
    // The chosen channel's kinds and unit-ID edit, and the regular call as the kind.
    void OnChannelSelected();

    void OnOffHook();
    void OnOnHook();
    void OnPhone(bool call);
    void OnIoPoint(bool on);
    void OnAlarm(bool activate);
    void OnChannelCall();
    void OnChannelRelease();
    // The chosen channel's index; -1 when none.
    int ChosenChannel() const;
    int ChosenKind() const;

    QComboBox* m_phone = nullptr;
    QComboBox* m_ioPoint = nullptr;
    QComboBox* m_alarm = nullptr;
    QComboBox* m_channel = nullptr;
    ExCEdit* m_id = nullptr;
    // The sub-point (0 to 2) and the call kind (0 to 5) each radio button stands for.
    QButtonGroup* m_subPoint = nullptr;
    QButtonGroup* m_kind = nullptr;
};

// The open dialog; null when none.
extern QVSDemoDialog* pQVSDemoDialog_G;
