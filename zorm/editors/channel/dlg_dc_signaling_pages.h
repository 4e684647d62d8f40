// The two pages of the DC signalling plan editor's tab control: the latch page (643), a table of
// currents for the four line states of repeater and monitoring and up to four frequencies, and the
// pulse page (642), one current for each of the four pulse functions. The pages only hold
// controls: the view shows the plan in them, stores them back, enables them and validates them;
// a check box click or an edit change goes to the view. Enter asks the view for OK, Esc and
// Ctrl+F4 for Cancel. User-interface thread only.
#pragma once

#include "zorm/editors/channel/dc_plan_rules.h"
#include "zorm/editors/common/editor_page.h"

#include <array>
#include <cstdint>

class ExCEditNum;
class FViewRChanDCSignal;
class QCheckBox;

// What a Esc or Ctrl+F4 in a page posts to the view: close as Cancel does.
inline constexpr std::uint32_t WM_USER_DC_PAGE_CANCEL = 0x040D;

class DlgDCSignalingLatch : public EditorPage {
    Q_OBJECT

public:
    static constexpr int IDD = 643;
    static constexpr int IDC_REPEATER_SUPPORTED = 1068;
    static constexpr int IDC_MONITOR_SUPPORTED = 1017;
    // The current edits by state (the page's rows) and frequency.
    static constexpr std::array<std::array<int, DbDCPlan::kNumFreqs>, kLatchStates> kCurrentIds{{
        {1138, 1238, 1139, 1244},
        {1237, 1240, 1245, 1247},
        {1242, 1243, 1249, 1250},
        {1239, 1241, 1246, 1248},
    }};

    explicit DlgDCSignalingLatch(FViewRChanDCSignal* view, QWidget* parent = nullptr);

    QCheckBox& RepeaterSupported() const { return *m_btnRepeaterSupported; }
    QCheckBox& MonitorSupported() const { return *m_btnMonitorSupported; }
    ExCEditNum& Current(int state, int frequency) const
    {
        return *m_edtCurrent[static_cast<std::size_t>(state)][static_cast<std::size_t>(frequency)];
    }
    // Whether every current edit holds a valid value (a disabled one does).
    bool IsAllValid() const;

private:
    QCheckBox* m_btnRepeaterSupported = nullptr;
    QCheckBox* m_btnMonitorSupported = nullptr;
    std::array<std::array<ExCEditNum*, DbDCPlan::kNumFreqs>, kLatchStates> m_edtCurrent{};
};

class DlgDCSignalingPulse : public EditorPage {
    Q_OBJECT

public:
    static constexpr int IDD = 642;
    static constexpr int IDC_REPEATER_SUPPORTED = 1068;
    static constexpr int IDC_MONITOR_SUPPORTED = 1017;
    static constexpr int IDC_MUTE_R2_SUPPORTED = 1382;
    static constexpr int IDC_REPEAT_ON = 1383;
    static constexpr int IDC_REPEAT_OFF = 1384;
    static constexpr int IDC_MONITORING = 1385;
    static constexpr int IDC_MUTE_R2 = 1386;
    static constexpr int IDC_REPEAT_ON_LABEL = 1590;
    static constexpr int IDC_REPEAT_OFF_LABEL = 1591;
    static constexpr int IDC_MUTE_R2_LABEL = 1592;
    static constexpr int IDC_CURRENT_HEADING = 1651;
    static constexpr int IDC_MONITORING_LABEL = 1652;

    explicit DlgDCSignalingPulse(FViewRChanDCSignal* view, QWidget* parent = nullptr);

    QCheckBox& RepeaterSupported() const { return *m_btnRepeaterSupported; }
    QCheckBox& MonitorSupported() const { return *m_btnMonitorSupported; }
    QCheckBox& MuteR2Supported() const { return *m_btnMuteR2Supported; }
    ExCEditNum& RepeatOn() const { return *m_edtRepeatOn; }
    ExCEditNum& RepeatOff() const { return *m_edtRepeatOff; }
    ExCEditNum& Monitoring() const { return *m_edtMonitoring; }
    ExCEditNum& MuteR2() const { return *m_edtMuteR2; }
    bool IsAllValid() const;
    // The text of a label of the page without its trailing colon and blanks.
    std::string Label(int id) const;

private:
    ExCEditNum* m_edtRepeatOn = nullptr;
    ExCEditNum* m_edtRepeatOff = nullptr;
    ExCEditNum* m_edtMuteR2 = nullptr;
    ExCEditNum* m_edtMonitoring = nullptr;
    QCheckBox* m_btnMuteR2Supported = nullptr;
    QCheckBox* m_btnRepeaterSupported = nullptr;
    QCheckBox* m_btnMonitorSupported = nullptr;
};

// Every current edit of the pages and the view: one decimal, -12.5 to 12.5 mA in steps of 0.5 mA.
void SetupCurrentEdit(ExCEditNum& edit);
