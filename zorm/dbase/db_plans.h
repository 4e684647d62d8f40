// The signalling plans that a radio interface names by number: tone remote control plans (guard
// tone, function tones, talk permit) and DC remote control plans (the currents sent on the line).
// The database holds 32 of each; a plan's number is its slot. Frequencies are in tenths of a
// hertz, DC currents signed bytes in steps of 0.5 mA, gains signed decibels, durations ms.
//
// Layouts ("w" a 16-bit value, every other field one byte; signed fields as their byte):
//   DbTonePlan  schemas 5 to 9, 112 bytes: defined, TX/RX, PL/DPL and wildcard frequency counts,
//               repeater, monitoring type, PL strip, encryption, Mute R2, w guard tone,
//               16 talk permit marks, 16 w TX/RX, 8 w PL/DPL, 2 w wildcard on, 2 w wildcard off,
//               w remote enable, w remote disable, w continuous tone, w monitor enable and
//               disable, w PL strip, w coded, w clear, w Mute R2 enable and disable, the high
//               level guard tone, function tone and low level guard tone gains, w high level
//               guard tone duration, w function tone duration, w inter function delay;
//               schemas 2 to 4, 110 bytes: the same without the continuous tone.
//   DbDCPlan    a slot of 27 bytes in schemas 2 to 9: defined, frequency count, repeater,
//               monitor, PL strip, 4 TX currents, PL strip current, mode; then for a latch plan
//               (mode 0) the 16 latch currents, for a pulse plan (any other mode) Mute R2, the
//               repeat on, repeat off, monitoring and Mute R2 currents and w inter function
//               delay, 18 bytes in all: the rest of the slot is left as it was.
// Images of schemas 2 to 4 hold the defined plans as a list without gaps, each starting with the
// number the plan has in the full table (in place of the defined flag). The buffer's conversion
// state maps list positions to those numbers, and its counter of each kind of plan says which
// list position the plan being serialised takes. Every plan of such a list is defined, and the
// first one of a list is always read as the default plan.
#pragma once

#include "zorm/dbase/buffer.h"
#include "zorm/dbase/db_object.h"

#include <array>
#include <cstddef>
#include <cstdint>

// A tone remote control plan.
class DbTonePlan : public DbRObject {
public:
    static constexpr std::uint32_t MAX_NUM_TONE_PLANS = 32;
    static constexpr std::size_t kNumTxRxFreqs = 16;
    static constexpr std::size_t kNumPlDplFreqs = 8;
    static constexpr std::size_t kNumWildcardFreqs = 2;

    // A free plan with its defaults.
    DbTonePlan();
    DbTonePlan(const DbTonePlan&) = default;
    DbTonePlan& operator=(const DbTonePlan&) = default;
    ~DbTonePlan() override = default;

    // Reading schemas 2 to 4 keeps m_wContinuousToneFreq: those images do not hold it.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override { return GetSchemaSize(buffer.GetDbSchema()); }
    // Every field to its default, the plan free.
    void SetDefaults() override;
    bool UsingIsDefinedField() const override { return true; }
    // Where plan `n` lies in an image of the schema (see GetSchemaOffset).
    virtual std::uint32_t GetImageOffset(std::uint32_t schema, std::uint32_t n) const
    {
        return GetSchemaOffset(schema, n);
    }

    // 110 in schemas 2 to 4, 112 in 5 to 9, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    // Where plan n (below 32) lies in an image of the schema: behind the tone plan pointer table,
    // which follows the radio cross-busy matrix. 0 for schemas without fixed offsets (below 5)
    // and, logged, for an n out of range.
    static std::uint32_t GetSchemaOffset(std::uint32_t schema, std::uint32_t n);

    bool operator==(const DbTonePlan& other) const;
    bool operator!=(const DbTonePlan& other) const { return !(*this == other); }

    // "TX/RX:", "PL/DPL:" and "Wildcard:": how many frequencies of each kind are in use.
    std::uint8_t m_byNumOfTxRxFreqs;
    std::uint8_t m_byNumOfPlDplFreqs;
    std::uint8_t m_byNumOfWildcardFreqs;
    std::uint8_t m_bRepeaterSupported;
    // "Type:" of the monitoring group.
    int m_eMonitoringType;
    std::uint8_t m_bPlStripSupported;
    std::uint8_t m_bEncryptionSupported;
    std::uint8_t m_bMuteR2Supported;
    // "High && Low Level Guard Tones:".
    std::uint16_t m_wGuardToneFreq;
    // The talk permit mark of TX/RX frequencies 1 to 16.
    std::array<std::uint8_t, kNumTxRxFreqs> m_abTalkPermit;
    std::array<std::uint16_t, kNumTxRxFreqs> m_awTxRxFreq;
    // PL/DPL frequencies A to H.
    std::array<std::uint16_t, kNumPlDplFreqs> m_awPlDplFreq;
    std::array<std::uint16_t, kNumWildcardFreqs> m_awWildcardOnFreq;
    std::array<std::uint16_t, kNumWildcardFreqs> m_awWildcardOffFreq;
    // Repeater control.
    std::uint16_t m_wRemoteEnableFreq;
    std::uint16_t m_wRemoteDisableFreq;
    std::uint16_t m_wContinuousToneFreq;
    // Monitoring.
    std::uint16_t m_wMonitorEnableFreq;
    std::uint16_t m_wMonitorDisableFreq;
    std::uint16_t m_wPlStripFreq;
    // Encryption.
    std::uint16_t m_wCodedFreq;
    std::uint16_t m_wClearFreq;
    std::uint16_t m_wMuteR2EnableFreq;
    std::uint16_t m_wMuteR2DisableFreq;
    // Gains in dB.
    std::int8_t m_cHlgtGain;
    std::int8_t m_cFunctionToneGain;
    std::int8_t m_cLlgtGain;
    // Durations in ms.
    std::uint16_t m_wHlgtDuration;
    std::uint16_t m_wFunctionToneDuration;
    std::uint16_t m_wInterFunctionDelay;
};

// A DC remote control plan. Only the first m_byNumOfFreqs frequencies (at most 4) carry meaning:
// comparison leaves the others alone, as it leaves the values of the mode the plan does not use;
// assignment copies them all, as they all reach the image.
class DbDCPlan : public DbRObject {
public:
    static constexpr std::uint32_t MAX_NUM_DC_PLANS = 32;
    static constexpr std::size_t kNumFreqs = 4;
    // "DC Mode".
    enum : int { kModeLatch = 0, kModePulse = 1 };
    // The latch currents come in four groups of one current per frequency.
    enum : std::size_t {
        kLatchRptEnMonDis = 0,
        kLatchRptDisMonDis = 1,
        kLatchRptEnMonEn = 2,
        kLatchRptDisMonEn = 3,
        kNumLatchGroups = 4,
    };

    // A free plan with its defaults.
    DbDCPlan();
    // A whole copy.
    DbDCPlan(const DbDCPlan&) = default;
    // Copies the settings and every frequency's entries (the TX current and the current in each
    // latch group), the unused ones too, so that equal plans give equal images.
    DbDCPlan& operator=(const DbDCPlan& other);
    ~DbDCPlan() override = default;

    // A mode byte other than 0 is read as a pulse plan.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override { return GetSchemaSize(buffer.GetDbSchema()); }
    // Every field to its default, the plan free.
    void SetDefaults() override;
    bool UsingIsDefinedField() const override { return true; }
    // Where plan `n` lies in an image of the schema (see GetSchemaOffset).
    virtual std::uint32_t GetImageOffset(std::uint32_t schema, std::uint32_t n) const
    {
        return GetSchemaOffset(schema, n);
    }

    // 27 in schemas 2 to 9 (the latch form; a pulse plan writes fewer), otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    // Where plan n (below 32) lies in an image of the schema: behind the DC plan pointer table,
    // which follows the tone plans. 0 for schemas without fixed offsets (below 5) and, logged,
    // for an n out of range.
    static std::uint32_t GetSchemaOffset(std::uint32_t schema, std::uint32_t n);

    // The index in m_acLatchCurrent of a group's current for frequency `freq` (0 to 3).
    static constexpr std::size_t LatchIndex(std::size_t group, std::size_t freq) { return group * kNumFreqs + freq; }

    // Compares the frequency count, the settings, the first m_byNumOfFreqs frequencies and the
    // values of the plan's own mode.
    bool operator==(const DbDCPlan& other) const;
    bool operator!=(const DbDCPlan& other) const { return !(*this == other); }

    // "TX/RX Frequencies:" (1 to 4).
    std::uint8_t m_byNumOfFreqs;
    std::uint8_t m_bRepeaterSupported;
    std::uint8_t m_bMonitorSupported;
    std::uint8_t m_bPlStripSupported;
    // "TX Frequency DC Current" of frequencies 1 to 4.
    std::array<std::int8_t, kNumFreqs> m_acTxFreqCurrent;
    std::int8_t m_cPlStripCurrent;
    int m_eDCMode;
    // Pulse mode.
    std::uint8_t m_bMuteR2Supported;
    std::int8_t m_cRepeatOnCurrent;
    std::int8_t m_cRepeatOffCurrent;
    std::int8_t m_cMonitoringCurrent;
    std::int8_t m_cMuteR2Current;
    // "Inter Function Delay:" in ms.
    std::uint16_t m_wInterFunctionDelay;
    // Latch mode: the RX frequency currents, at LatchIndex(group, frequency).
    std::array<std::int8_t, kNumLatchGroups * kNumFreqs> m_acLatchCurrent;

private:
    // How many frequencies carry meaning: m_byNumOfFreqs, at most kNumFreqs.
    std::size_t FreqsInUse() const;
};
