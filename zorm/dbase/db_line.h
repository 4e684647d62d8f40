// The telephone side and the paging side of the system: the telephone (CO) lines, the line pools
// that group them, the page formats that define how a page is signalled, and the custom page
// codes with their two-tone sequences.
//
// Layouts ("w" a 16-bit value, every other field one byte; a 32-bit field as its low byte, read
// back zero-extended):
//   DbLine           schemas 5 to 9, 17 bytes: defined, console, circuit, name (8), access,
//                    private, interface, dialing mode, hook flash, allow line pool;
//                    schemas 2 to 4, 16 bytes: console, the byte 5, circuit, name (8), access,
//                    private, interface, dialing mode, hook flash.
//   DbLinePool       schemas 5 to 9, 82 bytes: name (16), exclusive, 64 members, defined (last);
//                    older images have no line pools.
//   DbPageFormat     a slot of 25 bytes (schemas 5 to 9) or 24 (2 to 4, no defined flag):
//                    defined, name (8), voice annotation, w inhibit delay, type, then only the
//                    parameters the type uses; the rest of the slot is not written.
//   DbCusPageFormat  schemas 5 to 9, 17 bytes: defined, code (3), voice annotation, w first and
//                    w second tone frequency, w first and w second tone duration, w intertone
//                    delay, w inhibit delay; schemas 2 to 4, 16 bytes: the same without the flag.
// Reading a record of schemas 2 to 4 marks it defined.
#pragma once

#include "zorm/dbase/db_object.h"

#include <array>
#include <cstddef>
#include <cstdint>

// A telephone line, connected to one of the two CO circuits of a console.
class DbLine : public DbRObject {
public:
    static constexpr std::uint32_t MAX_NUM_LINES = 72;
    static constexpr int kNameWidth = 8;
    // "Access:".
    enum : std::uint8_t { kAccessShareable = 0, kAccessLocal = 1 };
    // "Dialing Mode:".
    enum : std::uint8_t { kDialingDtmf = 0, kDialingPulse = 1 };

    DbLine();
    DbLine(const DbLine&) = default;
    DbLine& operator=(const DbLine&) = default;
    ~DbLine() override = default;

    // Reading schemas 2 to 4 leaves m_bAllowLinePool as it was: those images do not hold it.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;
    void SetDefaults() override;
    bool UsingIsDefinedField() const override { return true; }
    // Where line `index` lies in an image of the schema (see GetSchemaOffset).
    virtual std::uint32_t GetImageOffset(std::uint32_t schema, std::uint32_t index) const;

    // 16 in schemas 2 to 4, 17 in 5 to 9, otherwise 0. The custom page records have the same sizes.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    // Where line n (below 72) lies in an image of the schema: right before the console cross-mute
    // matrix. 0 for schemas without fixed offsets (below 5) and, logged, for an n out of range.
    static std::uint32_t GetSchemaOffset(std::uint32_t schema, std::uint32_t n);

    bool operator==(const DbLine& other) const;
    bool operator!=(const DbLine& other) const { return !(*this == other); }

    // "Console:" the line is connected to; 255 none.
    std::uint8_t m_byConsole;
    // "CO Circuit:" of that console, 0 or 1; 255 none.
    std::uint8_t m_byCircuit;
    String m_strName;
    // A shareable line takes a network audio timeslot.
    std::uint8_t m_byAccess;
    std::uint8_t m_bPrivate;
    // "Interface:" (0 "600 Ohms").
    std::int32_t m_nInterface;
    std::uint8_t m_byDialingMode;
    // Hook flash duration in units of 10 ms.
    std::uint8_t m_byHookFlash;
    std::uint8_t m_bAllowLinePool;
};

// A group of lines. Every slot of the table is written, the free ones too.
class DbLinePool : public DbEObject {
public:
    static constexpr std::uint32_t MAX_NUM_LINE_POOLS = 16;
    static constexpr std::size_t kNumMembers = 64;
    static constexpr int kNameWidth = 16;
    // A place of the member list without a line.
    static constexpr std::uint8_t kNoMember = 255;

    DbLinePool();
    DbLinePool(const DbLinePool&) = default;
    DbLinePool& operator=(const DbLinePool&) = default;
    ~DbLinePool() override = default;

    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;
    void SetDefaults() override;
    bool UsingIsDefinedField() const override { return true; }
    // Where pool `index` lies in an image of the schema (see GetSchemaOffset).
    virtual std::uint32_t GetImageOffset(std::uint32_t schema, std::uint32_t index) const;

    // 82 in schemas 5 to 9, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    // Where pool n (below 16) lies in an image of the schema: behind the alert tones. 0 for
    // schemas without fixed offsets (below 5) and, logged, for an n out of range.
    static std::uint32_t GetSchemaOffset(std::uint32_t schema, std::uint32_t n);

    bool operator==(const DbLinePool& other) const;
    bool operator!=(const DbLinePool& other) const { return !(*this == other); }

    String m_strName;
    std::uint8_t m_bExclusive;
    // "Pool Members": line slot numbers in order; kNoMember marks a free place.
    std::array<std::uint8_t, kNumMembers> m_abyMembers;
};

// How a page is signalled: the common settings and the parameters of its type.
//
// The parameters live in m_abyParams at fixed positions per type: a 16-bit value ("w") takes two
// bytes, a 32-bit value ("i", the code plan or a selection, always at position 0) four, both in
// memory order low byte first; a one-byte parameter ("b") one. The image holds only the
// parameters the type uses, in the order of their positions, a 32-bit one as its low byte:
//   0, 1  i0 code plan, w4 first tone, w6 second tone, w8 intertone delay, w10 group call
//   2     i0 code plan, w4 first tone, w6 second tone, w8 intertone delay
//   3     b0 preamble tone, w2 preamble duration, w4 gap delay, w6 tone duration
//   4     as 3, then w8 X tone/gap duration
//   5     w0 preamble duration, w2 gap delay, w4 tone duration
//   6     as 5, then w6 X tone/gap duration
//   7     w0 first tone, w2 second tone, w4 intertone delay
//   8, 13 w0 first tone, w2 intertone delay
//   9     w0 tone frequency (Hz), w2 header, w4 pulse on, w6 pulse off, w8 interdigit, w10 trailer
//   10    i0 selection (0 to 9); selection 1 adds b4 long call alert, selection 3 adds b4
//         silent monitor and b5 transmit time multiplier
//   11    i0 selection (1 to 6); selection 1 adds b4 long call alert
//   12    w0 first tone, w2 second tone, w4 intertone delay, w6 group call
// A type outside 0 to 13 has no parameters; such a record never compares equal to any.
class DbPageFormat : public DbRObject {
public:
    static constexpr std::uint32_t MAX_NUM_PAGE_FORMATS = 32;
    static constexpr int kNameWidth = 8;
    static constexpr std::size_t kNumParamBytes = 12;
    enum : std::int32_t {
        kTypeKestrova1Plus1 = 0,
        kTypeKestrova2Plus2 = 1,
        kTypeGeType99 = 2,
        kTypeKestrova5Tone = 3,
        kTypeKestrova6Tone = 4,
        kTypeNec5Tone = 5,
        kTypeNec6Tone = 6,
        kTypeReach = 7,
        kTypeDtmf = 8,
        kTypeRotaryPulse = 9,
        kTypeQuorvex = 10,
        kTypePelmo25 = 11,
        kTypeTwoToneSequential = 12,
        kTypeKnoxTone = 13,
        kNumTypes = 14,
    };
    // The highest selection of the Quorvex and Pelmo 25 types.
    static constexpr std::int32_t kMaxQuorvexSelection = 9;
    static constexpr std::int32_t kMaxPelmo25Selection = 6;

    // A free slot of the default type, its unused parameter bytes 0.
    DbPageFormat();
    // Every byte of the record.
    DbPageFormat(const DbPageFormat&) = default;
    // The common fields and the type, then only the parameter bytes the type uses (for type 11
    // positions 0 to 7); the other parameter bytes keep what they held.
    DbPageFormat& operator=(const DbPageFormat& other);
    ~DbPageFormat() override = default;

    // Moves the common part and the parameters of the type: fewer bytes than the slot.
    void Serialize(Buffer& buffer) override;
    // The whole slot.
    std::uint32_t GetImageSize(const Buffer& buffer) const override;
    void SetDefaults() override;
    bool UsingIsDefinedField() const override { return true; }
    // Where page format `index` lies in an image of the schema (see GetSchemaOffset).
    virtual std::uint32_t GetImageOffset(std::uint32_t schema, std::uint32_t index) const;

    // 24 in schemas 2 to 4, 25 in 5 to 9, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    // Where page format n (below 32) lies in an image of the schema: behind the channel access
    // matrix and the page format pointer table. 0 for schemas without fixed offsets (below 5)
    // and, logged, for an n out of range.
    static std::uint32_t GetSchemaOffset(std::uint32_t schema, std::uint32_t n);

    // The common fields, the type (0 to 13) and the parameters the type uses (for types 10 and
    // 11 a valid selection and what it adds).
    bool operator==(const DbPageFormat& other) const;
    bool operator!=(const DbPageFormat& other) const { return !(*this == other); }

    // The parameters at their positions; a position whose value does not fit in the 12 bytes
    // reads 0 and is not written (logged).
    std::uint16_t GetParamWord(std::size_t position) const;
    void SetParamWord(std::size_t position, std::uint16_t value);
    std::int32_t GetParamInt(std::size_t position) const;
    void SetParamInt(std::size_t position, std::int32_t value);

    String m_strName;
    // "PC Console Voice Annotation:" in seconds, 0 to 60.
    std::uint8_t m_byVoiceAnnotation;
    // "Inhibit Delay:" in ms.
    std::uint16_t m_wInhibitDelay;
    std::int32_t m_nType;
    std::array<std::uint8_t, kNumParamBytes> m_abyParams;
};

// A custom page code and its two-tone sequence.
class DbCusPageFormat : public DbRObject {
public:
    static constexpr std::uint32_t MAX_NUM_CUS_PAGE_FORMATS = 255;
    static constexpr int kCodeWidth = 3;

    DbCusPageFormat();
    DbCusPageFormat(const DbCusPageFormat&) = default;
    DbCusPageFormat& operator=(const DbCusPageFormat&) = default;
    ~DbCusPageFormat() override = default;

    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;
    void SetDefaults() override;
    bool UsingIsDefinedField() const override { return true; }
    // Where custom page `index` lies in an image of the schema (see GetSchemaOffset).
    virtual std::uint32_t GetImageOffset(std::uint32_t schema, std::uint32_t index) const;

    // Where custom page n (below 255) lies in an image of the schema: behind the page formats and
    // the custom page pointer table. 0 for schemas without fixed offsets (below 5) and, logged,
    // for an n out of range.
    static std::uint32_t GetSchemaOffset(std::uint32_t schema, std::uint32_t n);

    bool operator==(const DbCusPageFormat& other) const;
    bool operator!=(const DbCusPageFormat& other) const { return !(*this == other); }

    // "Code:", 0 to 999.
    String m_strCode;
    std::uint8_t m_byVoiceAnnotation;
    // Tone frequencies in tenths of a hertz, 2000 to 34000.
    std::uint16_t m_wFirstToneFreq;
    std::uint16_t m_wSecondToneFreq;
    // Durations and delays in ms, 0 to 10000.
    std::uint16_t m_wFirstToneDuration;
    std::uint16_t m_wSecondToneDuration;
    std::uint16_t m_wIntertoneDelay;
    std::uint16_t m_wInhibitDelay;
};
