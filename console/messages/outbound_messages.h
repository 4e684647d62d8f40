// What the console sends about its function buttons and what it shows: the placement bit sets
// (message 41: which resources of each kind are placed on this console's pages), the call
// director's flag, the audio box's configuration (message 192), the patch commands (54), and the
// command of a pressed, released or clicked function button. Each is built, sent and dropped by
// its caller. A record counts as placed when it is defined and at least one view shows it.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

class PageObjectDbase;

// 41 sub 1: telephone lines 0 to 71; also stores the number placed in the resource database.
class PcZurPhoneBitsetMsg {
public:
    PcZurPhoneBitsetMsg();
    virtual ~PcZurPhoneBitsetMsg() = default;
    void Send() const;

private:
    std::bitset<72> m_set;
};

// 41 sub 2: intercom positions 0 to 35.
class PcZurIntercomBitsetMsg {
public:
    PcZurIntercomBitsetMsg();
    virtual ~PcZurIntercomBitsetMsg() = default;
    void Send() const;

private:
    std::bitset<36> m_set;
};

// 41 sub 5: channels 0 to 127, placed themselves or listed in the placed summary list.
class PcZurChannelBitsetMsg {
public:
    virtual ~PcZurChannelBitsetMsg() = default;
    void Send();

private:
    std::bitset<128> m_set;
};

// 41 sub 6: alarms 0 to 31.
class PcZurAlarmBitsetMsg {
public:
    virtual ~PcZurAlarmBitsetMsg() = default;
    void Send();

private:
    std::bitset<32> m_set;
};

// 41 sub 9: multi-select buttons 0 to 10 in bits 0 to 10, the preprogrammed ones 0 to 15 in bits
// 11 to 26.
class PcZurMultiSelectBitsetMsg {
public:
    virtual ~PcZurMultiSelectBitsetMsg() = default;
    void Send();

private:
    std::bitset<32> m_set;
};

// 41 sub 10: fire amplifiers 0 to 127.
class PcZurFireAmpBitSetMsg {
public:
    PcZurFireAmpBitSetMsg();
    virtual ~PcZurFireAmpBitSetMsg() = default;
    void Send() const;

private:
    std::bitset<128> m_set;
};

// 41 sub 11: fire-amplifier multi-select buttons 0 to 3.
class PcZurFireAmpMSELBitSetMsg {
public:
    PcZurFireAmpMSELBitSetMsg();
    virtual ~PcZurFireAmpMSELBitSetMsg() = default;
    void Send() const;

private:
    std::bitset<4> m_set;
};

// 41 sub 4 and 201: whether the call director is placed, to the central processor and the audio
// box.
class CallDirMsg {
public:
    virtual ~CallDirMsg() = default;
    void Send() const;
};

class CallDirMsgToYem {
public:
    virtual ~CallDirMsgToYem() = default;
    void Send() const;
};

// Message 192 to the audio box: microphone sensitivities, call director volumes, AGC and paging
// tone, bracketed by sub-types 3 and 4.
class PcYemConfigMsg {
public:
    virtual ~PcYemConfigMsg() = default;
    // Sub-types 3, 0, 1, 2 and 4, in that order.
    void SendAll() const;
    void SendSub0() const;
    void SendSub1() const;
    void SendSub2() const;
    void SendSub3() const;
    void SendSub4() const;
};

// Message 54: a patch's transmit, activation and members.
class PcZurPatchMsg {
public:
    PcZurPatchMsg(int patch, int memberType, int memberIndex, int transmit);
    virtual ~PcZurPatchMsg() = default;
    void SendTransmit() const;
    void SendActivate() const;
    void SendAddMember() const;
    void SendRemoveMember() const;

private:
    int m_patch;
    int m_memberType;
    int m_memberIndex;
    int m_transmit;
};

// What a function-button view does when its button is pressed (1), released (0) or clicked (2):
// the message of the button's kind, a dialog, and a line in the console event log.
class FunctionButtonProcessing {
public:
    static constexpr int kRelease = 0;
    static constexpr int kPress = 1;
    static constexpr int kClick = 2;

    FunctionButtonProcessing(int kindCode, int action, int index);
    virtual ~FunctionButtonProcessing() = default;
    void Execute() const;

private:
    void Send(std::uint8_t code, const std::vector<std::uint8_t>& payload) const;
    void LogButton() const;

    int m_kindCode;
    int m_action;
    int m_index;
    PageObjectDbase* m_record;
};
