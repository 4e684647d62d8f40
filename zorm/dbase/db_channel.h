// The radio channel record: one radio channel of the console system with its name, access and
// mode, its radio interface (or a main and an alternate interface on different base stations),
// its main/standby relays, auxiliary outputs, the per-console IDs of the digital and signalling
// formats and the options of the channel editors. The channel in slot n of the channel table is
// channel n (0 to 127).
//
// Layout ("w" a 16-bit value, "d" a 32-bit value, every other field one byte):
//   [defined, schemas 5 to 9], name (16; schemas 2 to 4 write it as two texts of 8), unselect
//   speaker, access, mode, [3 indirect TX channels, schemas 5 to 9], TX indirect channel, TX
//   indirect frequency, [a filler byte 0, schemas 2 to 6], audible muting level, first auxiliary
//   (used, w index, typed), second auxiliary (the same), different base station, channel spare,
//   Pelmo spare, scan supported, phone patch, the three channel modes, PTT ID, ignore mobile to
//   mobile, busy timer, w ACK pretime delay, retry constant, limited patience, 36 d Pelmo unit IDs,
//   16 w encryption key references, 36 w Quorvex unit IDs, 36 w Quorvex group IDs, 36 d DTMF unit
//   IDs, 36 DTMF unit ID digit counts, [share receiver cell, schemas 5 to 9], [mute receivers on
//   transmit, schemas 6 to 9], the main interface, the standby mode, then the alternate interface
//   (standby mode 2) or the main/standby relays (standby mode 1, and 3 in schemas 5 to 9), or
//   nothing.
// The slot holds the alternate interface (767, 769, 773, 776, 777, 782, 784 and 786 bytes for
// schemas 2 to 9); a channel with another standby mode writes fewer bytes and leaves the rest of
// its slot as it was.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_chn_interface.h"
#include "zorm/dbase/db_object.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The main/standby relays of a channel: the console whose I/O modules carry them and six relays,
// of which the first m_byNumOfRelays are in use.
class DbChnRelay : public DbEObject {
public:
    static constexpr std::uint32_t kNumRelays = 6;

    DbChnRelay();
    DbChnRelay(const DbChnRelay&) = default;
    DbChnRelay& operator=(const DbChnRelay&) = default;
    ~DbChnRelay() override = default;

    // Host console and the six relays; schemas 5 to 9 add the number of relays. Exactly six
    // relays are moved whatever the table holds (another length is logged and padded with
    // default relays), and reading restores six.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override { return GetSchemaSize(buffer.GetDbSchema()); }
    // Host console none, six relays on I/O modules without a position or port, none in use.
    void SetDefaults() override;
    bool UsingIsDefinedField() const override { return false; }

    // 25 in schemas 2 to 4, 26 in 5 to 9, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);

    bool operator==(const DbChnRelay& other) const;
    bool operator!=(const DbChnRelay& other) const { return !(*this == other); }

    // The console whose I/O modules carry the relays (below 36); 255 none.
    std::uint8_t m_byHostCslId;
    DbFArray<DbRadioRelay> m_aRelays;
    // Relays in use: 2 or 4 with audio steering, 1 to 5 with control steering.
    std::uint8_t m_byNumOfRelays;
};

class DbChannel : public DbRObject {
public:
    static constexpr std::uint32_t MAX_NUM_CHANNELS = 128;
    static constexpr int kNameWidth = 16;
    // Frequencies 2 to 4, which a mixed-mode channel may borrow as its TX indirect frequency.
    static constexpr std::size_t kNumIndirectFrequencies = 3;
    // One ID per console (index = console number).
    static constexpr std::size_t kNumConsoleIds = 36;
    static constexpr std::size_t kNumEncryptionKeyRefs = 16;
    // No channel in m_abyIndirectTxChn.
    static constexpr std::uint8_t kNoChannel = 255;
    // No output in m_wAuxIO1Index and m_wAuxIO2Index.
    static constexpr std::uint16_t kNoAuxIO = 0xFFFF;

    // "Access:".
    enum : std::uint8_t { RCHN_ACCESS_SHARE = 0, RCHN_ACCESS_LOCAL = 1 };
    // Channel mode.
    enum : int { kModeAnalog = 0, kModeDigital = 1, kModeMixed = 2 };
    // Standby mode: main/standby relays with audio steering, main and alternate interfaces,
    // main/standby relays with control steering.
    enum : int { kStandbyNone = 0, kStandbyAudioRelays = 1, kStandbyAltInterface = 2, kStandbyControlRelays = 3 };

    // A free channel slot with its defaults.
    DbChannel();
    DbChannel(const DbChannel&) = default;
    DbChannel& operator=(const DbChannel&) = default;
    ~DbChannel() override = default;

    // Reading schemas 2 to 4 marks the channel defined; the fields an older schema does not hold
    // keep what they held. After reading schemas 2 to 5 a digital or mixed-mode channel has its
    // interfaces in use set to four-wire full duplex; reading schemas 6 and 7 clears
    // m_bMuteRxOnTx when the main interface's repeater type is 1.
    void Serialize(Buffer& buffer) override;
    // The slot size of the schema (GetSchemaSize).
    std::uint32_t GetImageSize(const Buffer& buffer) const override { return GetSchemaSize(buffer.GetDbSchema()); }
    void SetDefaults() override;
    bool UsingIsDefinedField() const override { return true; }
    // Where channel `index` lies in an image of the schema (see GetSchemaOffset).
    virtual std::uint32_t GetImageOffset(std::uint32_t schema, std::uint32_t index) const;

    // The slot of a channel: 767, 769, 773, 776, 777, 782, 784, 786 for schemas 2 to 9,
    // otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    // Where channel n (below 128) lies in an image of the schema: behind the channel pointer
    // table. 0 for schemas without fixed offsets (below 5) and, logged, for an n out of range.
    static std::uint32_t GetSchemaOffset(std::uint32_t schema, std::uint32_t n);

    // The steps of SetDefaults that the channel editors also call one by one.
    // The Pelmo spare and the options up to the channel modes 0, Pelmo unit IDs 1, encryption
    // key references 0.
    void ResetConsoleFlags();
    // PTT ID, ignore mobile to mobile, busy timer, ACK pretime delay, retry constant, limited
    // patience.
    void ResetOptionFlags();
    // Quorvex unit and group IDs 1.
    void ResetConsoleWordTables();
    // DTMF unit IDs 1 with 4 digits, and the DTMF settings of both interfaces.
    void ResetInterfaceDefaults();

    // True when a mixed-mode channel borrows one of this channel's frequencies 2 to 4: only
    // frequency 1 may then be cross-muted or cross-busied.
    bool IsSingleFrequency() const;
    // The main interface's TX/RX frequencies; with an alternate interface the larger (or, for
    // the minimum, the smaller) of the two interfaces' numbers.
    std::uint8_t GetNumOfFrequencies() const;
    std::uint8_t GetMinNumOfFrequencies() const;

    bool operator==(const DbChannel& other) const;
    bool operator!=(const DbChannel& other) const { return !(*this == other); }

    // "Name:".
    String m_strName;
    // "Unselect Speaker:" monitor speaker 1 to 6; 0 none.
    std::uint8_t m_byUnselectSpeaker;
    std::uint8_t m_byAccess;
    int m_eMode;
    // For frequencies 2, 3 and 4: the mixed-mode channel that uses it as its TX indirect
    // frequency; kNoChannel none.
    std::array<std::uint8_t, kNumIndirectFrequencies> m_abyIndirectTxChn;
    // "TX Indirect Channel:" and "TX Indirect Frequency:" (1 to 4) of a mixed-mode channel.
    std::uint8_t m_byTxIndirectChn;
    std::uint8_t m_byTxIndirectFreq;
    std::uint8_t m_bAudibleMutingLevel;
    // "First Auxiliary:" and "Second Auxiliary:": chosen, the output number (kNoAuxIO none) and
    // whether that output has a type.
    std::uint8_t m_bAuxIO1Used;
    std::uint16_t m_wAuxIO1Index;
    std::uint8_t m_bAuxIO1Typed;
    std::uint8_t m_bAuxIO2Used;
    std::uint16_t m_wAuxIO2Index;
    std::uint8_t m_bAuxIO2Typed;
    // The alternate interface is on another base station.
    std::uint8_t m_bDiffBaseStation;
    // Carried values: stored, copied and compared, set by nothing else.
    int m_nChnSpare;
    std::uint8_t m_byPelmoSpare;
    std::uint8_t m_bScanSupported;
    std::uint8_t m_bTovixPhonePatch;
    // "Channel Modes".
    std::uint8_t m_bModeAnalog;
    std::uint8_t m_bModeDigitalClear;
    std::uint8_t m_bModeDigitalCoded;
    std::uint8_t m_bPttId;
    std::uint8_t m_bIgnoreMobileToMobile;
    std::uint8_t m_bBusyTimer;
    // In ms.
    std::uint16_t m_wAckPretimeDelay;
    std::uint8_t m_byRetryConstant;
    // In seconds.
    std::uint8_t m_byLimitedPatience;
    // Per console.
    std::array<std::uint32_t, kNumConsoleIds> m_adwPelmoUnitId;
    // 0 marks an empty entry.
    std::array<std::uint16_t, kNumEncryptionKeyRefs> m_awEncryptionKeyRef;
    // Per console.
    std::array<std::uint16_t, kNumConsoleIds> m_awQuorvexUnitId;
    std::array<std::uint16_t, kNumConsoleIds> m_awQuorvexGroupId;
    std::array<std::uint32_t, kNumConsoleIds> m_adwDtmfUnitId;
    // How many digits each DTMF unit ID has.
    std::array<std::uint8_t, kNumConsoleIds> m_abyDtmfUnitIdDigits;
    // "Share Main && Alt Receiver Cell".
    std::uint8_t m_bShareReceiverCell;
    // "Mute Receivers on Transmit".
    std::uint8_t m_bMuteRxOnTx;
    DbChnInterface m_MainInterface;
    int m_eStandbyMode;
    // In use with standby mode 2.
    DbChnInterface m_AltInterface;
    // In use with standby modes 1 and 3.
    DbChnRelay m_Relays;

private:
    // SetDefaults' first step: the fields up to the channel spare.
    void ResetLeadingFields();
    void SerializeName(Buffer& buffer);
    void SerializeSettings(Buffer& buffer);
    void SerializeConsoleTables(Buffer& buffer);
    // The alternate interface or the relays, as the standby mode says.
    void SerializeStandby(Buffer& buffer);
    // The corrections reading an older schema makes.
    void FixAfterRead(std::uint32_t schema);
};
