// The position audio box (YEM) of a console: its call director, four relays, four opto inputs,
// two recorder outputs with the audio sources routed to each, and whether the console works
// without an audio box at all. One record per console, edited in place.
//
// Image (every schema from 2, 35 bytes): the call director's stored pointer, the relays (2 bytes
// each), the optos (3 bytes each), the recorder outputs (5 bytes each) and the without-box flag.
// The call director's 3 bytes are allocated right after the record.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_call_dir.h"
#include "zorm/dbase/db_object.h"

#include <cstdint>

// A relay of the audio box. Function code 2 is not kept: such a relay is copied, written and
// read as function 0 (nothing).
class DbYEMRelay : public DbEObject {
public:
    // What drives the relay.
    enum : int { kFunctionNone = 0, kFunctionLocalPtt = 1, kFunctionAuxOutput = 3, kFunctionSelectedActivity = 4 };

    DbYEMRelay() = default;
    DbYEMRelay(const DbYEMRelay& other);
    DbYEMRelay& operator=(const DbYEMRelay& other);
    ~DbYEMRelay() override = default;

    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;

    bool operator==(const DbYEMRelay& other) const;
    bool operator!=(const DbYEMRelay& other) const { return !(*this == other); }

    // 0 "Open", 1 "Closed".
    std::int32_t m_nIdleState = 0;
    // One of the functions above.
    std::int32_t m_nFunction = kFunctionNone;
};

// An opto input of the audio box, taken by an auxiliary input.
class DbYEMOpto : public DbEObject {
public:
    DbYEMOpto() = default;
    DbYEMOpto(const DbYEMOpto&) = default;
    DbYEMOpto& operator=(const DbYEMOpto&) = default;
    ~DbYEMOpto() override = default;

    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;

    bool operator==(const DbYEMOpto& other) const;
    bool operator!=(const DbYEMOpto& other) const { return !(*this == other); }

    // Debounce time in units of 5 ms, copied from the input.
    std::uint8_t m_byDebounce = 5;
    // 0 "No Current", 1 "Current", copied from the input.
    std::int32_t m_nDetectState = 1;
    // 0 free, 1 used by an auxiliary input.
    std::int32_t m_nUsage = 0;
};

// A recorder output: 1 in a flag routes that audio source to it.
class DbYEMRecorder : public DbEObject {
public:
    DbYEMRecorder() = default;
    DbYEMRecorder(const DbYEMRecorder&) = default;
    DbYEMRecorder& operator=(const DbYEMRecorder&) = default;
    ~DbYEMRecorder() override = default;

    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;

    bool operator==(const DbYEMRecorder& other) const;
    bool operator!=(const DbYEMRecorder& other) const { return !(*this == other); }

    std::uint8_t m_bSelectRadio = 0;
    std::uint8_t m_bTelephone = 0;
    std::uint8_t m_bUnselectSpkr = 0;
    std::uint8_t m_bCallDirector = 0;
    std::int32_t m_nMonitorSpkrs = 0;
};

class DbYEM : public DbRObject {
public:
    static constexpr std::uint32_t kNumRelays = 4;
    static constexpr std::uint32_t kNumOptos = 4;
    static constexpr std::uint32_t kNumRecorders = 2;

    DbYEM();
    DbYEM(const DbYEM&) = default;
    DbYEM& operator=(const DbYEM&) = default;
    ~DbYEM() override = default;

    // Reading throws DbaseException INVALID_DBASE_SIZE when a table does not fit before the end
    // of the image, INVALID_DBASE_POINTER for a bad call director pointer.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;
    void SetDefaults() override;
    bool UsingIsDefinedField() const override { return false; }

    bool operator==(const DbYEM& other) const;
    bool operator!=(const DbYEM& other) const { return !(*this == other); }

    // Image offsets for the live update of console `console`'s relay `relay` (0 to 3), recorder
    // output `output` (0 to 1) and call director record. 0 where the image has no fixed offsets
    // (schemas below 5) and, logged, for an entry out of range.
    static std::uint32_t GetRelayOffset(std::uint32_t schema, int console, int relay);
    static std::uint32_t GetRecorderOffset(std::uint32_t schema, int console, int output);
    static std::uint32_t GetCallDirOffset(std::uint32_t schema, int console);

    DbCallDir m_CallDir;
    // Entry k is relay port k.
    DbFArray<DbYEMRelay> m_RelayAr;
    // Entry k is opto port k.
    DbFArray<DbYEMOpto> m_OptoAr;
    // Recorder outputs 1 and 2.
    DbFArray<DbYEMRecorder> m_RecorderAr;
    // "TVQ Without YEM": the console has no audio box (and then no network audio timeslot).
    bool m_bWithoutYEM = false;
};
