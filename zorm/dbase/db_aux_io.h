// The auxiliary I/O records. An auxiliary I/O is a named point of the system with up to eight
// relay outputs and up to two opto inputs on the consoles' ZUR boards, I/O modules and audio
// boxes. The database keeps one DbOutput per auxiliary I/O that has relays and one DbInput per
// opto used, both carrying the auxiliary I/O number (0 to 2047) that ties them together; the
// AuxIOInfo index, one entry per number, is held in memory only and rebuilt from the outputs and
// inputs after every read.
//
// Peripheral kinds of a relay or an opto, with the position stored for each:
//   0 the console's ZUR board (position 5), 1 one of its I/O modules (the position chosen),
//   2 its audio box (position 0).
//
// Layouts ("w" a 16-bit value, every other field one byte):
//   DbOutput  schemas 5 to 9, 55 bytes: defined, w aux number, type, name (8), console, eight
//             relays of 5 bytes (used, kind, position, port, idle state), output mode, safety
//             button; schemas 2 to 4, 56 bytes: w aux number twice in place of the defined flag.
//   DbInput   schemas 5 to 9, 21 bytes: defined, w aux number, type, opto slot, name (8),
//             console, kind, position, port, debounce, detect state, alarm flag, alarm alias;
//             schemas 2 to 4, 22 bytes: w aux number twice in place of the defined flag.
// Older images hold no defined flag: every output and input they carry is in use. Of the two
// aux number words the second is the one kept.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_object.h"

#include <cstdint>
#include <string>

inline constexpr std::uint32_t MAX_NUM_AUX_OUTPUTS = 2048;
inline constexpr std::uint32_t MAX_NUM_AUX_INPUTS = 4096;
// Auxiliary I/O numbers run from 0 to this limit less one.
inline constexpr std::uint32_t MAX_NUM_AUX_IOS = 2048;

// One relay of an output.
class DbOutputAddr : public DbEObject {
public:
    // Peripheral kinds.
    enum : int { kPeriphZUR = 0, kPeriphIOModule = 1, kPeriphYEM = 2 };
    // Idle states.
    enum : int { kIdleOpen = 0, kIdleClosed = 1 };

    DbOutputAddr() { DbOutputAddr::SetDefaults(); }
    DbOutputAddr(const DbOutputAddr&) = default;
    DbOutputAddr& operator=(const DbOutputAddr&) = default;
    ~DbOutputAddr() override = default;

    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;
    void SetDefaults() override;

    // 5 in schemas 2 to 9, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);

    bool operator==(const DbOutputAddr& other) const;
    bool operator!=(const DbOutputAddr& other) const { return !(*this == other); }

    // The relay row is set.
    std::uint8_t m_bUsed;
    std::int32_t m_nPeriphKind;
    // 5 for the ZUR board, the I/O module for kind 1, 0 for the audio box; 255 none.
    std::uint8_t m_byPosition;
    // Port on that peripheral; 255 none.
    std::uint8_t m_byPort;
    std::int32_t m_nIdleState;
};

// The relays of one auxiliary I/O.
class DbOutput : public DbRObject {
public:
    static constexpr int kNameWidth = 8;
    static constexpr std::uint32_t kNumRelays = 8;
    // Output modes.
    enum : int { kNonLatching = 0, kLatching = 1 };

    // A free slot with its defaults.
    DbOutput();
    DbOutput(const DbOutput&) = default;
    DbOutput& operator=(const DbOutput&) = default;
    ~DbOutput() override = default;

    // Throws DbaseException INVALID_DBASE_SIZE when the image ends before the record does.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;
    void SetDefaults() override;
    bool UsingIsDefinedField() const override { return true; }
    // Where output `index` lies in an image of the schema (see GetSchemaOffset).
    virtual std::uint32_t GetImageOffset(std::uint32_t schema, std::uint32_t index) const;

    // 56 in schemas 2 to 4, 55 in 5 to 9, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    // Where output n (below 2048) lies in an image of the schema: behind the consoles and the
    // output pointer table. 0 for schemas without fixed offsets (below 5) and, logged, for an n
    // out of range.
    static std::uint32_t GetSchemaOffset(std::uint32_t schema, std::uint32_t n);

    bool operator==(const DbOutput& other) const;
    bool operator!=(const DbOutput& other) const { return !(*this == other); }

    // Auxiliary I/O number; 0xFFFF none.
    std::uint16_t m_wAuxIndex;
    // I/O type 0 to 9 (shown as A to J); 255 none.
    std::uint8_t m_byType;
    String m_strOutputName;
    // Console of the relays; 255 none.
    std::uint8_t m_byConsole;
    // "Relay #1" to "Relay #8".
    DbFArray<DbOutputAddr> m_AddrAr;
    std::int32_t m_nOutputMode;
    std::uint8_t m_bSafetyButton;
};

// One opto of an auxiliary I/O.
class DbInput : public DbRObject {
public:
    static constexpr int kNameWidth = 8;
    // Detect states.
    enum : int { kNoCurrent = 0, kCurrent = 1 };

    // A free slot with its defaults.
    DbInput();
    DbInput(const DbInput&) = default;
    DbInput& operator=(const DbInput&) = default;
    ~DbInput() override = default;

    // Throws DbaseException INVALID_DBASE_SIZE when the image ends before the record does.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;
    void SetDefaults() override;
    bool UsingIsDefinedField() const override { return true; }
    // Where input `index` lies in an image of the schema (see GetSchemaOffset).
    virtual std::uint32_t GetImageOffset(std::uint32_t schema, std::uint32_t index) const;

    // 22 in schemas 2 to 4, 21 in 5 to 9, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    // Where input n (below 4096) lies in an image of the schema: behind the outputs and the
    // input pointer table. 0 for schemas without fixed offsets (below 5) and, logged, for an n
    // out of range.
    static std::uint32_t GetSchemaOffset(std::uint32_t schema, std::uint32_t n);

    bool operator==(const DbInput& other) const;
    bool operator!=(const DbInput& other) const { return !(*this == other); }

    // Auxiliary I/O number; 0xFFFF none.
    std::uint16_t m_wAuxIndex;
    // I/O type of the auxiliary I/O; 255 none.
    std::uint8_t m_byType;
    // 0 "Opto #1", 1 "Opto #2"; 255 none.
    std::uint8_t m_byOptoSlot;
    String m_strName;
    // Console; 255 none.
    std::uint8_t m_byConsole;
    // Peripheral kind, as DbOutputAddr's.
    std::int32_t m_nPeriphKind;
    std::uint8_t m_byPosition;
    std::uint8_t m_byPort;
    // Debounce time in units of 5 ms.
    std::uint8_t m_byDebounce;
    std::int32_t m_nDetectState;
    // 1 when an alarm alias is assigned.
    std::uint8_t m_bAlarm;
    // The alarm alias; 255 none.
    std::uint8_t m_byAlarm;
};

// One entry of the auxiliary I/O index, at the slot whose index is the auxiliary I/O number:
// where its output and inputs are. Never stored in an image.
class AuxIOInfo : public DbEObject {
public:
    // The slot values that name no input or output.
    static constexpr std::int32_t kNoInput = static_cast<std::int32_t>(MAX_NUM_AUX_INPUTS);
    static constexpr std::int32_t kNoOutput = static_cast<std::int32_t>(MAX_NUM_AUX_OUTPUTS);

    AuxIOInfo() { AuxIOInfo::SetDefaults(); }
    AuxIOInfo(const AuxIOInfo&) = default;
    AuxIOInfo& operator=(const AuxIOInfo&) = default;
    ~AuxIOInfo() override = default;

    // Moves nothing in any schema.
    void Serialize(Buffer& /*buffer*/) override {}
    std::uint32_t GetImageSize(const Buffer& /*buffer*/) const override { return 0; }
    void SetDefaults() override;
    bool UsingIsDefinedField() const override { return true; }

    bool operator==(const AuxIOInfo& other) const;
    bool operator!=(const AuxIOInfo& other) const { return !(*this == other); }

    // Input slots of opto 1 and opto 2; kNoInput none.
    std::int32_t m_nInput1;
    std::int32_t m_nInput2;
    // Output slot; kNoOutput none.
    std::int32_t m_nOutput;
    std::uint8_t m_byType;
    // The name without its trailing blanks.
    std::string m_strName;
};
