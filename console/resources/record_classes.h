// The record classes of the kind codes other than the radio channel (channel_object_dbase.h)
// and the lists (list_records.h): what the console must know about each resource between
// messages. The state of a function button is the base's state (GetState, SetState).
#pragma once

#include "console/resources/page_object_dbase.h"

#include <cstdint>
#include <string>
#include <vector>

// A function button with one state: its value after construction and what forgetting the
// run-time state does with it.
class FBStateDbase : public PageObjectDbase {
public:
    static constexpr int kKeepsState = -1;

    FBStateDbase(int index, const std::string& name, int kindCode, int category, int initialState,
                 int clearedState = kKeepsState, bool enabled = true);
    void ClearRuntimeState() override;

private:
    const int m_clearedState;
};

#define QVS_STATE_BUTTON(Class, initial, cleared, enabled)                                            \
    class Class : public FBStateDbase {                                                               \
    public:                                                                                           \
        Class(int index, const std::string& name, int kindCode, int category)                         \
            : FBStateDbase(index, name, kindCode, category, (initial), (cleared), (enabled))          \
        {                                                                                             \
        }                                                                                             \
    }

QVS_STATE_BUTTON(FBAlertDbase, 0, kKeepsState, true);
QVS_STATE_BUTTON(FBAllMuteDbase, 0, kKeepsState, true);
QVS_STATE_BUTTON(FBBaseIntercomDbase, 0, kKeepsState, true);
QVS_STATE_BUTTON(FBPagingDbase, 0, 0, true);
QVS_STATE_BUTTON(FBPatchDbase, 0, 0, true);
QVS_STATE_BUTTON(FBRingDbase, 0, kKeepsState, true);
QVS_STATE_BUTTON(FBMonitorDbase, 0, kKeepsState, true);
QVS_STATE_BUTTON(FBSafetyDbase, 0, kKeepsState, true);
QVS_STATE_BUTTON(FBPhoneIcomDbase, 0, kKeepsState, true);
QVS_STATE_BUTTON(FBAlarmDbase, 1, kKeepsState, true);
QVS_STATE_BUTTON(FBMselTxDbase, 0, 0, true);
QVS_STATE_BUTTON(FBMselDbase, 1, 1, true);
QVS_STATE_BUTTON(FBPhoneAssistDbase, 0, kKeepsState, true);
QVS_STATE_BUTTON(FBRadioAssistDbase, 0, kKeepsState, true);
QVS_STATE_BUTTON(FBSpeedDialDb, 0, 0, true);
QVS_STATE_BUTTON(FBHeadSetSplitDb, 0, kKeepsState, false);
QVS_STATE_BUTTON(FBPpAPBDbase, 0, 0, true);
QVS_STATE_BUTTON(FBFireAmpMSELDb, 1, 1, false);
QVS_STATE_BUTTON(FBFireAmpAPBDb, 0, 0, false);
QVS_STATE_BUTTON(FBFireAmpUnselectDb, 0, kKeepsState, true);

#undef QVS_STATE_BUTTON

// A preprogrammed multi-select: a state (0 to 5) and a second flag, from messages 82 and 83.
class FBPpMSelDbase : public PageObjectDbase {
public:
    FBPpMSelDbase(int index, const std::string& name, int kindCode, int category);
    void ClearRuntimeState() override { SetState(0); }
    int GetFlag() const { return m_flag; }
    void SetFlag(int flag) { m_flag = flag; }

private:
    int m_flag = 0;
};

// The supervisory button: a request state (0 to 3) and the value its views show.
class FBSupervisoryDbase : public PageObjectDbase {
public:
    FBSupervisoryDbase(int index, const std::string& name, int kindCode, int category);
    // Event 0 or 1 from the supervisory status, 2 from a login, logout or layout-mode switch;
    // `supervisor` is nonzero for a supervisor or in layout reconfiguration mode.
    void HandleEvent(int event, int supervisor);
    int GetRequestState() const { return m_requestState; }
    int GetDisplayValue() const { return m_displayValue; }

private:
    int m_displayValue = 2;
    int m_requestState = 0;
};

// The hold, flash and release buttons: a state and the telephone lines whose keypad is open.
class FBHoldDbase : public PageObjectDbase {
public:
    FBHoldDbase(int index, const std::string& name, int kindCode, int category);
    // 0 when appended; the 1-based position when the line is listed already. Lines above 71 are
    // ignored (0).
    int AddKeypadLine(int line);
    void RemoveKeypadLine(int line);
    const std::vector<std::uint8_t>& GetKeypadLines() const { return m_keypadLines; }

private:
    std::vector<std::uint8_t> m_keypadLines;
};

class FBFlashDbase : public FBHoldDbase {
public:
    using FBHoldDbase::FBHoldDbase;
};

class FBReleaseDbase : public FBHoldDbase {
public:
    using FBHoldDbase::FBHoldDbase;
};

// The public address and intercom records: a state; both start undefined.
class FBPublicAddressDbase : public PageObjectDbase {
public:
    FBPublicAddressDbase(int index, const std::string& name, int kindCode, int category);
    void Reset() override;
};

class IntercomObjectDbase : public PageObjectDbase {
public:
    IntercomObjectDbase(int index, const std::string& name, int kindCode, int category);
    void ClearRuntimeState() override { SetState(0); }
    void Reset() override;
};

// One telephone line.
class TelephoneObjectDbase : public PageObjectDbase {
public:
    TelephoneObjectDbase(int index, const std::string& name, int kindCode, int category);
    void ClearRuntimeState() override;
    int GetTabAlertLevel(const VisibleRecordMap& visible) const override;
    void Reset() override;

    int m_lineState = 0;  // 1 ringing
    std::string m_callerIdText;
    std::string m_dialledDigits;
    int m_lampCode = 0;  // 0 to 12
    int m_otherConsoleValue1 = 0;
    int m_otherConsoleValue2 = 0;
    int m_lineOption = 1;
    int m_secondOption = 0;
};

// The call director.
class CallDirDb : public PageObjectDbase {
public:
    CallDirDb(int index, const std::string& name, int kindCode, int category);
    void ClearRuntimeState() override { m_lampCode = 0; }
    // Leaves the base's fields alone.
    void Reset() override;

    int m_state = 0;
    int m_line = 0;
    int m_lampCode = 0;
};

// One general I/O point with up to three sub-points.
class GeneralIOObjectDbase : public PageObjectDbase {
public:
    GeneralIOObjectDbase(int index, const std::string& name, int kindCode, int category);
    void Reset() override;

    int m_pointState0 = 0;
    int m_pointState1 = 0;
    int m_type = 0;  // 0 to 9
    int m_pointState2 = 0;
    int m_extraConfiguration = 0;
    int m_subPointFlags[3] = {1, 1, 1};
};

// One fire amplifier: five status values of its status message.
class FireAmpObjectDbase : public PageObjectDbase {
public:
    FireAmpObjectDbase(int index, const std::string& name, int kindCode, int category);
    void Reset() override;

    int m_status[5] = {0, 0, 0, 0, 0};
};

// One entry of the page list, shown as a button.
class PageButtonDbase : public PageObjectDbase {
public:
    PageButtonDbase(int index, const std::string& name, int kindCode, int category, bool assigned);
    void ClearRuntimeState() override { m_buttonState = m_assigned ? 1 : 0; }
    // An assigned button's state is never 0 (1 is its idle state).
    void SetButtonState(int state) { m_buttonState = m_assigned && state == 0 ? 1 : state; }
    int GetButtonState() const { return m_buttonState; }
    void SetAssigned(bool assigned);
    bool IsAssigned() const { return m_assigned; }

private:
    bool m_assigned;
    int m_buttonState;
};
