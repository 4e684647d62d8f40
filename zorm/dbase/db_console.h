// The console records: one operator console with its name and console-wide settings, the five
// peripheral slots of its shelf, its I/O modules, its position audio box and its external pager;
// and the cross-mute matrix of all consoles. The console in slot n of the console table is
// console n (0 to 35); other records refer to consoles by that number, 255 meaning none.
//
// Images of schemas 5 to 9 hold one console as one contiguous block: the record, the peripheral
// block (5 x 9), the I/O module block (8 x 3), the audio box record (35), its call director (3)
// and the external pager (7): 149 bytes in schema 9, 150 in schemas 5 to 8, whose console record
// ends with one more byte. The live update sends single parts of it by the offsets below.
//
// Images of schemas 2 to 4 store a longer console record (60 bytes) with the console's number in
// the older database, 32 I/O modules, and three sub-tables of the older layout: a sim-select
// list and a DA list (written as defaults and dropped on read) and an operator feature record
// that carries the all-mute settings.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_object.h"
#include "zorm/dbase/db_yem.h"

#include <array>
#include <cstdint>

// One peripheral slot of a console's shelf. Every field is one byte in the image, read back
// zero-extended.
class DbPeripheral : public DbEObject {
public:
    // Kinds of module in a slot.
    enum : int { kTypeEmpty = 0, kTypeVik = 9 };
    // Models of the audio circuits.
    enum : int { kModelAnalog = 0, kModelDigital = 1, kModelMobile = 2, kModelNone = 3, kModelVexa = 4 };
    // A circuit without a configuration number.
    static constexpr int kNotSet = 255;

    DbPeripheral() { DbPeripheral::SetDefaults(); }

    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override { return GetSchemaSize(buffer.GetDbSchema()); }
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    void SetDefaults() override;

    bool operator==(const DbPeripheral& other) const;
    bool operator!=(const DbPeripheral& other) const { return !(*this == other); }

    // 0 empty, 9 VIK; other kinds are chosen for slots 1 to 3 by the peripherals editor.
    int m_nType;
    // 1 second-generation VIK, 0 first generation.
    int m_bGen2;
    // Model of circuits 1 and 2.
    int m_nModel;
    // Model of circuits 3 and 4 (the dual part); kModelNone when it is not fitted.
    int m_nDualModel;
    // 1 when the dual part is fitted.
    int m_bDual;
    // Configuration numbers of audio circuits 1 to 4; kNotSet when not set.
    int m_nCircuit1;
    int m_nCircuit2;
    int m_nCircuit3;
    int m_nCircuit4;
};

// One I/O module entry of a console.
class DbOprModule : public DbEObject {
public:
    // Forms of a module.
    enum : std::uint8_t { kFormBox = 0, kFormShelf = 1 };

    DbOprModule() = default;

    // Schema 2: used, address and two zero bytes (the form is not stored and keeps its value on
    // read); schemas 3 to 9: used, address, form.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override { return GetSchemaSize(buffer.GetDbSchema()); }
    static std::uint32_t GetSchemaSize(std::uint32_t schema);

    bool operator==(const DbOprModule& other) const;
    bool operator!=(const DbOprModule& other) const { return !(*this == other); }

    // The entry holds an I/O module.
    int m_bUsed = 0;
    // Module address, 0x30 to 0x3F; 255 none.
    std::uint8_t m_byAddress = 255;
    std::uint8_t m_byForm = kFormBox;
};

// The external pager of a console. Its defined flag is neither used nor stored.
class DbExtPager : public DbRObject {
public:
    DbExtPager() { DbExtPager::SetDefaults(); }

    // Schema 2 stores a constant byte 1 after the input level (skipped on read); schemas 3 to 9
    // store the seven fields only.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override { return GetSchemaSize(buffer.GetDbSchema()); }
    void SetDefaults() override;
    bool UsingIsDefinedField() const override { return false; }

    // 0 below schema 2, 8 in schema 2, 7 from schema 3.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    // Image offset of console n's external pager; 0 where the image has no fixed offsets
    // (schemas below 5) and, logged, for a console number out of range.
    static std::uint32_t GetSchemaOffset(int n, std::uint32_t schema);

    bool operator==(const DbExtPager& other) const;
    bool operator!=(const DbExtPager& other) const { return !(*this == other); }

    // An external pager is configured on this console.
    bool m_bPresent;
    // Input level in dBm, -60 to 11.
    std::int8_t m_cInputLevel;
    // Opto debounce time in units of 5 ms.
    std::uint8_t m_byDebounce;
    bool m_bChnSteering;
    // Channel slot steered to; 255 none.
    std::uint8_t m_byChannel;
    bool m_bFreqSteering;
    std::uint8_t m_byFrequency;
};

class DbConsole : public DbRObject {
public:
    static constexpr int MAX_NUM_CONSOLES = 36;
    static constexpr int kNameWidth = 8;
    static constexpr std::uint32_t kNumPeripherals = 5;
    static constexpr std::uint32_t kNumOprModules = 8;
    // The I/O module entries that images of schemas 2 to 4 hold per console.
    static constexpr std::uint32_t kNumOlderOprModules = 32;

    // A free console slot with its defaults.
    DbConsole();

    // Throws DbaseException when the image is too small or a stored pointer names nothing in it.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override { return GetSchemaSize(buffer.GetDbSchema()); }
    void SetDefaults() override;
    bool UsingIsDefinedField() const override { return true; }

    bool operator==(const DbConsole& other) const;
    bool operator!=(const DbConsole& other) const { return !(*this == other); }

    // "En/Dis Status" set from a flag: 1 when it is nonzero.
    void SetStatusEnDis(int flag) { m_bStatusEnDis = flag != 0; }

    // The record's own image size (nested blocks not counted): 60 in schemas 2 to 4, 36 in 5 to
    // 8, 35 in 9; 0 (logged) for a schema without a console layout.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    // Image offsets of console n and of its parts for the live update. GetImageOffset logs and
    // answers 0 for schemas below 5; the others answer 0 there without a record. A console
    // number or entry out of range is logged and answers 0.
    static std::uint32_t GetImageOffset(std::uint32_t schema, int n);
    static std::uint32_t GetPeripheralOffset(std::uint32_t schema, int n, int k);
    static std::uint32_t GetOprModuleOffset(std::uint32_t schema, int n, int k);
    static std::uint32_t GetYEMOffset(std::uint32_t schema, int n);
    // Console n's call director record, written right after its audio box record.
    static std::uint32_t GetCallDirOffset(std::uint32_t schema, int n);

    // The console name ("Name:").
    String m_strName;
    // Console chime id, 0 to 5.
    std::uint8_t m_byChimeId;
    // "En/Dis Status".
    bool m_bStatusEnDis;
    // "Date and Time Setup".
    bool m_bDateTimeSetup;
    // "En/Dis Channel Access".
    bool m_bChnAccessEnDis;
    // "En/Dis Other Consoles".
    bool m_bOtherCslsEnDis;
    // CO line and patched call director gains in dB, -12 to 12.
    std::int8_t m_cCOLineGain;
    std::int8_t m_cPatchedCDGain;
    // "Dual CO Lines Module" fitted.
    bool m_bDualCOLines;
    // All-mute time-out in seconds, 0 to 120.
    std::uint8_t m_byAllMuteTimeOut;
    // 1 when the all-mute level is not audible.
    bool m_bSilentAllMute;
    DbEArray<DbPeripheral> m_PeripheralAr;
    DbEArray<DbOprModule> m_OprModuleAr;
    DbYEM m_YEM;
    DbExtPager m_ExtPager;

private:
    void SerializeCurrent(Buffer& buffer);
    void SerializeOlder(Buffer& buffer);
    void WriteSettings(Buffer& buffer, bool withAllMute) const;
    void ReadSettings(Buffer& buffer, bool withAllMute);
};

// Which consoles mute each other: byte [a][b] with a below b is 1 when consoles a and b do, 0
// when they do not; the bytes with b not above a carry no meaning and stay 0.
class DbCslXMute : public DbRObject {
public:
    static constexpr std::size_t kRows = 35;
    static constexpr std::size_t kColumns = 36;

    // Every byte 0.
    DbCslXMute() = default;

    // The rows in order, each its bytes in order: 1260 bytes in every schema from 2.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;

    // Image offset of the matrix; 0 below schema 5.
    static std::uint32_t GetSchemaOffset(std::uint32_t schema);

    bool operator==(const DbCslXMute& other) const { return m_abyXMute == other.m_abyXMute; }
    bool operator!=(const DbCslXMute& other) const { return !(*this == other); }

    std::array<std::array<std::uint8_t, kColumns>, kRows> m_abyXMute{};
};
