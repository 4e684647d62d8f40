// One radio interface of a radio channel: where the radio is wired (console, shelf position,
// radio circuit), how it is signalled, its levels and timings, its caller-ID decoding settings and
// the relays and opto inputs it uses. A channel holds two of them, the main and the alternate
// interface, and writes each inline in its own image; the interface has no place of its own.
//
// Layout (every field one byte unless marked: "w" a 16-bit value, a relay 4 bytes, an opto 5):
//   console, number of wires, signalling method, tone plan, DC plan, mobile radio type,
//   connection, [a filler byte 0, schemas 2 to 4], position, circuit, channel relay, PTT relay,
//   call detect flag, call detect opto, repeater type, remote repeat disable, repeat disable
//   relay, parallel unit, circuit relay, circuit opto flag, circuit opto, number of frequencies,
//   number of PL/DPL, wildcards, PL strip, caller ID format, decoder position, decoder group,
//   PTT ID type, RAC type, w default RAC, w leading, w trailing and w RAC pretime, pretime type,
//   mute monitor, retry constant, limited patience, busy timer, w DOS coast, ignore mobile to
//   mobile, [w mixed-mode stop delay, schema 4 on], minimum and maximum digits, w digit duration,
//   w last digit wait, DTMF selective call, [talkgroup, schema 7 on], TX, RX and recorder levels,
//   detect threshold, w hangover delay, high speed mute, the two spare values, voice encryption,
//   w echo cancellation delay, encryption relay flag, encryption relay, encryption opto flag,
//   encryption opto, w voice delay, TX timeout, paging de-emphasis, w paging pre-tone delay
//   (units of 50 ms in schema 2), talk permit, w tone frequency, w minimum tone, w minimum pause,
//   number of tones, w talk permit timeout, impedance, [RX pre-emphasis, schema 3 on],
//   [w marker tone delay, schema 7 on], [private ID load, schema 8 on], [monitor, schema 9].
// That makes 110, 111, 113, 112, 112, 115, 116 and 117 bytes for schemas 2 to 9.
#pragma once

#include "zorm/dbase/buffer.h"
#include "zorm/dbase/db_object.h"

#include <cstdint>

// A relay output a channel keys.
class DbRadioRelay : public DbEObject {
public:
    // Where the relay is.
    enum : int { kKindConsole = 0, kKindIoModule = 1 };
    // "Open", "Closed".
    enum : int { kIdleOpen = 0, kIdleClosed = 1 };

    DbRadioRelay() = default;

    // Kind, position, port and idle state, one byte each, in every schema from 2.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;
    void SetDefaults() override;

    // 4 in schemas 2 to 9, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);

    bool operator==(const DbRadioRelay& other) const;
    bool operator!=(const DbRadioRelay& other) const { return !(*this == other); }

    int m_eKind = kKindConsole;
    // Module position (shown as hexadecimal); 255 none.
    std::uint8_t m_byPosition = 255;
    // Relay number on that module (shown as number + 1); 255 none.
    std::uint8_t m_byPort = 255;
    int m_eIdleState = kIdleOpen;
};

// An opto input a channel watches.
class DbRadioOpto : public DbEObject {
public:
    // "No Current", "Current".
    enum : int { kNoCurrent = 0, kCurrent = 1 };

    DbRadioOpto() = default;

    // Kind, position, port, detect state and debounce, one byte each, in every schema from 2.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;
    void SetDefaults() override;

    // 5 in schemas 2 to 9, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);

    bool operator==(const DbRadioOpto& other) const;
    bool operator!=(const DbRadioOpto& other) const { return !(*this == other); }

    // As a relay's kind (DbRadioRelay::kKindConsole, kKindIoModule).
    int m_eKind = DbRadioRelay::kKindConsole;
    std::uint8_t m_byPosition = 255;
    std::uint8_t m_byPort = 255;
    int m_eDetectState = kCurrent;
    // Debounce time in units of 5 ms.
    std::uint8_t m_byDebounce = 5;
};

class DbChnInterface : public DbEObject {
public:
    // "Number of Wires:".
    enum : int {
        TwoWire = 0,
        FourWireHalfDuplex = 1,
        FourWireFullDuplex = 2,
        SixWireHalfDuplex = 3,
        SixWireFullDuplex = 4,
    };
    // "Signaling Method:".
    enum : int {
        kSignalingTone = 0,
        kSignalingDc = 1,
        kSignalingNone = 2,
        kSignalingToneAndDc = 3,
        kSignalingMobile = 4,
        kSignalingConventionalPelmo = 5,
        kSignalingVexa = 6,
    };
    // "Connection to Radio".
    enum : int { kConnectionThroughKtx = 0, kConnectionDirect = 1 };
    // "Channel Relay:".
    enum : std::uint8_t { RCHN_PTT_DISABLE = 0, RCHN_PTT_ENABLE = 1 };
    // "Parallel Unit:".
    enum : int { NoRCU = 0, RCU = 1, CrossMutedRCU = 2 };

    DbChnInterface();
    DbChnInterface(const DbChnInterface&) = default;
    DbChnInterface& operator=(const DbChnInterface&) = default;
    ~DbChnInterface() override = default;

    // Moves the layout of the buffer's schema (nothing for a schema without one). Reading gives
    // the fields an older schema does not hold their fixed values (impedance at most 1 below
    // schema 7, talkgroup 1 below 7, marker tone delay 0 below 7, private ID load 0 below 8,
    // monitor 0 below 9, RX pre-emphasis 0 in schema 2; the mixed-mode stop delay keeps its value
    // in schemas 2 and 3) and, for schemas 2 to 7, applies FixParallelUnit.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;
    void SetDefaults() override;
    bool UsingIsDefinedField() const override { return false; }

    // No parallel unit for a Vexa interface or a mobile radio connected directly.
    void FixParallelUnit();

    // The interface's bytes in an image of the schema (see the layout above); 0 for a schema
    // without a layout.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);

    bool operator==(const DbChnInterface& other) const;
    bool operator!=(const DbChnInterface& other) const { return !(*this == other); }

    // "Console:" 0 to 35; 255 none.
    std::uint8_t m_byConsole;
    int m_eNumOfWires;
    int m_eSignalingMethod;
    // Indexes of the tone and DC signalling plans.
    std::uint8_t m_byTonePlan;
    std::uint8_t m_byDCPlan;
    // "Mobile Radio Type:"; type 4 offers the "Monitor:" choice.
    int m_eMobileRadioType;
    int m_eConnection;
    // Shelf position of the console, 1 to 3; 255 none.
    std::uint8_t m_byPosition;
    // Radio circuit or audio port 0 to 11 (shown + 1); 255 none.
    std::uint8_t m_byCircuit;
    std::uint8_t m_byChannelRelay;
    // Keyed for PTT while the channel relay is enabled.
    DbRadioRelay m_PttRelay;
    // 1 when calls are detected on m_CallDetectOpto.
    std::uint8_t m_byCallDetectOpto;
    DbRadioOpto m_CallDetectOpto;
    int m_eRepeaterType;
    int m_eRemoteRepeatDisable;
    // Used with repeater type 2 and remote repeat disable 0 or 2.
    DbRadioRelay m_RepeatDisableRelay;
    int m_eParallelUnit;
    // The radio circuit's second relay and opto.
    DbRadioRelay m_CircuitRelay;
    std::uint8_t m_bCircuitOptoUsed;
    DbRadioOpto m_CircuitOpto;
    // "TX/RX Multi-Frequency:".
    std::uint8_t m_byNumOfFrequencies;
    std::uint8_t m_byNumOfPlDpl;
    std::uint8_t m_byNumOfWildcards;
    std::uint8_t m_bPlStrip;
    // "Caller ID Format:": 1 fills the decoder position and group, 2 and 5 use the Quorvex
    // settings (PTT ID type to ignore mobile to mobile), 3 the DTMF settings, 5 the mixed-mode
    // stop delay, 6 and 7 the private ID load.
    int m_eCallerIdFormat;
    // Format 1 only: the interface's position and its circuit divided by 3; otherwise 255.
    std::uint8_t m_byDecoderPosition;
    std::uint8_t m_byDecoderGroup;
    int m_ePttIdType;
    int m_eRacType;
    std::uint16_t m_wDefaultRac;
    // Pretimes in ms.
    std::uint16_t m_wLeadingPretime;
    std::uint16_t m_wTrailingPretime;
    std::uint16_t m_wRacPretime;
    int m_ePretimeType;
    std::uint8_t m_bMuteMonitor;
    std::uint8_t m_byRetryConstant;
    // In seconds.
    std::uint8_t m_byLimitedPatience;
    std::uint8_t m_bBusyTimer;
    // In ms.
    std::uint16_t m_wDosCoast;
    std::uint8_t m_bIgnoreMobileToMobile;
    // In ms.
    std::uint16_t m_wMixedModeStopDelay;
    // DTMF caller ID.
    std::uint8_t m_byMinDigits;
    std::uint8_t m_byMaxDigits;
    std::uint16_t m_wDigitDuration;
    std::uint16_t m_wLastDigitWait;
    std::uint8_t m_bDtmfSelectiveCall;
    std::uint8_t m_byTalkgroup;
    // Levels in dBm.
    std::int8_t m_cTxLevel;
    std::int8_t m_cRxLevel;
    std::int8_t m_cRecorderLevel;
    std::int8_t m_cDetectThreshold;
    // In ms.
    std::uint16_t m_wHangoverDelay;
    std::uint8_t m_bHighSpeedMute;
    // Carried values: stored, copied and compared, set by nothing else.
    int m_nIfSpare1;
    int m_nIfSpare2;
    // A voice encryption I/O is configured.
    int m_bVoiceEncryption;
    // In ms.
    std::uint16_t m_wEchoCancelDelay;
    std::uint8_t m_bEncryptRelayUsed;
    DbRadioRelay m_EncryptRelay;
    std::uint8_t m_bEncryptOptoUsed;
    DbRadioOpto m_EncryptOpto;
    // In ms.
    std::uint16_t m_wVoiceDelay;
    // TX timeout in seconds; 0 none.
    std::uint8_t m_byTxTimeout;
    std::uint8_t m_bPagingDeEmphasis;
    // In ms.
    std::uint16_t m_wPagingPreToneDelay;
    std::uint8_t m_bTalkPermit;
    // Tone frequency in tenths of a hertz; durations and the timeout in ms.
    std::uint16_t m_wTalkPermitFreq;
    std::uint16_t m_wTalkPermitMinTone;
    std::uint16_t m_wTalkPermitMinPause;
    std::uint8_t m_byTalkPermitTones;
    std::uint16_t m_wTalkPermitTimeout;
    // RX "Impedance:".
    std::uint8_t m_byImpedance;
    std::uint8_t m_bZefRxPreEmphasis;
    // In ms.
    std::uint16_t m_wMarkerToneDelay;
    // Caller ID formats 6 and 7: the "Private ID" choice ("Manual Load" or "Auto Load from
    // Inbound PTT").
    std::uint8_t m_byPrivateIdLoad;
    int m_nMonitor;
};
