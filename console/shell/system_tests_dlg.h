// The Tests page of the system settings: shows the sense, push-to-talk and monitor inputs that
// the audio box reports, plays a test tone into a chosen audio path or switches on a chosen
// microphone, and sets whether the test tone goes to the interface. The tests run only while the
// page is shown: showing it turns the test mode on at the audio box and the central processor,
// and every way of leaving it switches the tests and the test mode off.
#pragma once

#include "console/code/system_diagnostics.h"
#include "console/shell/property_sheet.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;

// Refills a list of the diagnostic pages with the items, each carrying its value, and selects the
// first item without telling the page.
void FillDiagnosticList(QComboBox& list, const std::vector<DiagnosticItem>& items);

class SystemTestsDlg : public PropertyPage {
    Q_OBJECT

public:
    enum { IDD = 170 };
    enum : int {
        IDC_MICROPHONE = 1148,
        IDC_SUPERVISOR_HEADSET = 1206,
        IDC_SUPERVISOR_PTT = 1207,
        IDC_DESKTOP_MIC_PTT = 1208,
        IDC_TONE_TO_INTERFACE = 1209,
        IDC_DESKTOP_MIC_SENSE = 1210,
        IDC_DESKTOP_MIC_MONITOR = 1211,
        IDC_OPERATOR_HEADSET = 1236,
        IDC_OPERATOR_FOOT_SWITCH_PTT = 1237,
        IDC_TONE_PATH = 1238,
        IDC_FOOT_SWITCH_MONITOR = 1239,
        IDC_MICROPHONE_TEST = 1240,
        IDC_TONE_TEST = 1241,
    };

    // Takes the "Tone to interface" setting as it is, for Cancel.
    SystemTestsDlg();

    // Sends the "Tone to interface" setting to the audio box.
    void OnApply(bool closing) override;
    // Switches the tests off, puts "Tone to interface" back and sends it, and leaves test mode.
    void OnCancel() override;
    // Switches the tests off and leaves test mode; never keeps the user on the page.
    bool OnKillActive() override;
    // Enters test mode at the audio box and the central processor.
    void OnSetActive() override;

    // Shows an input state the audio box reported, for the id of one of the eight input boxes;
    // any other id, or a page not yet shown, changes nothing.
    void SetSenseBox(int controlId, bool checked);
    // Refills both lists with their first items selected and clears the eight input boxes.
    void ResetControls();

protected:
    void OnInitDialog() override;

private:
    void OnToneTestClicked();
    void OnMicrophoneTestClicked();
    // Each sends the test's new state with its list's value and shows it; the list is usable
    // only while the test is off.
    void SwitchToneTest(bool on);
    void SwitchMicrophoneTest(bool on);
    // The running tests off, each with its button cleared and its list usable again.
    void StopTests();
    // Tells the audio box the page is left and both ends that test mode is off.
    static void LeaveTestMode();

    bool m_savedToneToInterface;
    bool m_toneOn = false;
    bool m_microphoneOn = false;
    QComboBox* m_tonePaths = nullptr;
    QComboBox* m_microphones = nullptr;
    QPushButton* m_toneTest = nullptr;
    QPushButton* m_microphoneTest = nullptr;
    QCheckBox* m_toneToInterface = nullptr;
};
