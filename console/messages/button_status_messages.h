// The central processor's status of the console's function buttons and fire amplifiers, one
// small message per button: each stores the state in the button's record and redraws its views.
#pragma once

#include "console/messages/cg_msg_virtual.h"
#include "console/resources/page_object_dbase.h"

// A button that exists once (record index 0), found when the message is made.
class ZurPcSingleButtonMsg : public CGMsgFromMsg {
public:
    ZurPcSingleButtonMsg(const Msg& message, int kindCode, int highestState, bool exactLength = false);
    void Process() override;

protected:
    // After the state is stored and the button redrawn.
    virtual void AfterStore() {}
    PageObjectDbase* Record() const { return m_record; }

private:
    int m_kindCode;
    int m_highestState;
    bool m_exactLength;
    PageObjectDbase* m_record;
};

#define QVS_SINGLE_BUTTON_MSG(Class, kind, highest, exact)                                             \
    class Class : public ZurPcSingleButtonMsg {                                                        \
    public:                                                                                            \
        explicit Class(const Msg& message) : ZurPcSingleButtonMsg(message, (kind), (highest), (exact)) \
        {                                                                                              \
        }                                                                                              \
    }

QVS_SINGLE_BUTTON_MSG(ZurPcBaseIntercomMsg, KIND_BASE_INTERCOM, 1, false);
QVS_SINGLE_BUTTON_MSG(ZurPcRingMsg, KIND_RING, 1, false);
QVS_SINGLE_BUTTON_MSG(ZurPcMonitorMsg, KIND_MONITOR, 1, false);
QVS_SINGLE_BUTTON_MSG(ZurPcSafetyMsg, KIND_SAFETY, 1, false);
QVS_SINGLE_BUTTON_MSG(ZurPcPhoneIcomMsg, KIND_PHONE_ICOM, 2, false);
QVS_SINGLE_BUTTON_MSG(ZurPcRadioAssistMsg, KIND_RADIO_ASSIST, 2, false);
QVS_SINGLE_BUTTON_MSG(ZurPcPhoneAssistMsg, KIND_PHONE_ASSIST, 2, false);

#undef QVS_SINGLE_BUTTON_MSG

// 3: all mute; the channels' transmit images are redrawn too.
class ZurPcAllMuteMsg : public ZurPcSingleButtonMsg {
public:
    explicit ZurPcAllMuteMsg(const Msg& message);

protected:
    void AfterStore() override;
};

// 8, 9, 10: hold, release and flash; the telephone lines whose keypad is open are redrawn too.
class ZurPcLineButtonMsg : public ZurPcSingleButtonMsg {
public:
    ZurPcLineButtonMsg(const Msg& message, int kindCode, bool exactLength);

protected:
    void AfterStore() override;
};

class ZurPcHoldMsg : public ZurPcLineButtonMsg {
public:
    explicit ZurPcHoldMsg(const Msg& message);
};

class ZurPcReleaseMsg : public ZurPcLineButtonMsg {
public:
    explicit ZurPcReleaseMsg(const Msg& message);
};

class ZurPcFlashMsg : public ZurPcLineButtonMsg {
public:
    explicit ZurPcFlashMsg(const Msg& message);
};

// 12: the supervisory status drives the supervisory button's requests.
class ZurPcSupervisoryMsg : public CGMsgFromMsg {
public:
    explicit ZurPcSupervisoryMsg(const Msg& message);
    void Process() override;

private:
    PageObjectDbase* m_record;
};

// 81: the headset split; redrawn only when its state changes.
class ZurPcHeadSetSplit : public CGMsgFromMsg {
public:
    explicit ZurPcHeadSetSplit(const Msg& message);
    void Process() override;

private:
    PageObjectDbase* m_record;
};

// Buttons of several records: [index][state] or [index][selected][transmit].
QVS_RECEIVED_MSG(ZurPcAlarmMsg);
QVS_RECEIVED_MSG(ZurPcAlertMsg);
QVS_RECEIVED_MSG(ZurPcPublicAddressMsg);
QVS_RECEIVED_MSG(ZurPcMultiSelect);
QVS_RECEIVED_MSG(ZurPcAPB);
QVS_RECEIVED_MSG(ZurPcPpMSel);
QVS_RECEIVED_MSG(ZurPcPpAPB);
// 85: a fire amplifier's configuration and status, and its two buttons.
QVS_RECEIVED_MSG(ZurPcFireAmpMessage);
