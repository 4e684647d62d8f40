// The shared audio resources of the system: the public address outputs, the monitor speakers
// with the places where each is heard, the fire amplifiers and the alert tones the consoles play.
// A place on a console is its console number, a position (kZurPosition for the console's ZUR
// board, otherwise a VIK slot of its shelf) and a port.
//
// Layouts ("w" a 16-bit value, every other field one byte; int fields as their low byte, read
// back zero-extended, signed levels as their two's complement byte):
//   DbPA         schemas 5 to 9, 18 bytes: defined, name (8), audio console, audio position,
//                audio port, relay, relay peripheral kind, relay position, relay port, relay idle
//                state, output level; schemas 2 to 4, 17 bytes: the same without the flag.
//   DbSpeaker    schemas 5 to 9, 13 bytes: defined, name (8), stored pointer to the user table
//                (36 stored pointers, then the 36 users); schemas 2 to 4, 12 bytes: name (8),
//                stored pointer to the user list (one stored pointer per user, then 0).
//   DbSpkrUser   schemas 5 to 9, 4 bytes: defined, console, position, port; schemas 2 to 4,
//                3 bytes: the same without the flag.
//   DbFireAmp    schemas 5 to 9, 26 bytes: defined, name (16), access, console, position,
//                circuit, Rx level, Tx level, detect threshold, w hangover; older images hold no
//                fire amplifiers.
//   DbAlertTone  schemas 5 to 9, 70 bytes: voice annotation, alias (12), the 8 phases (kind,
//                w frequency, w duration, w gain), tone phases; schemas 2 to 4, 13 bytes: voice
//                annotation and alias.
// Records read from an older image are in use (defined). Schemas 0 and 1 move nothing.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_object.h"

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::uint32_t MAX_NUM_PA = 4;
inline constexpr std::uint32_t MAX_NUM_SPEAKERS = 6;
inline constexpr std::uint32_t MAX_NUM_SPKR_USERS = 36;
inline constexpr std::uint32_t MAX_NUM_FIRE_AMPS = 128;
inline constexpr std::uint32_t MAX_NUM_ALERT_TONES = 8;
// The alert tones that images of schemas 2 to 4 hold.
inline constexpr std::uint32_t MAX_NUM_OLDER_ALERT_TONES = 3;

// The position that names a console's ZUR board; other positions are VIK slots.
inline constexpr std::uint8_t kZurPosition = 5;

// A public address output, with the relay that may go with it.
class DbPA : public DbRObject {
public:
    static constexpr int kNameWidth = 8;
    // Relay idle states.
    enum : std::int32_t { kRelayOpen = 0, kRelayClosed = 1 };

    // A free slot with its defaults.
    DbPA();

    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override { return GetSchemaSize(buffer.GetDbSchema()); }
    void SetDefaults() override;
    bool UsingIsDefinedField() const override { return true; }

    // 18 in schemas 5 to 9, 17 in 2 to 4, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    // Where PA n (0 to 3) lies in an image of the schema; 0 below schema 5 and, logged, for n
    // out of range.
    static std::uint32_t GetSchemaOffset(std::uint32_t schema, int n);

    bool operator==(const DbPA& other) const;
    bool operator!=(const DbPA& other) const { return !(*this == other); }

    String m_strName;
    // The console of the audio port, which the relay uses too; 255 none.
    std::uint8_t m_byAudioConsole;
    std::uint8_t m_byAudioPosition;
    std::uint8_t m_byAudioPort;
    // 1 when a relay goes with the PA.
    std::uint8_t m_bRelay;
    // Peripheral kind of the relay's module.
    std::int32_t m_nRelayPeriphKind;
    std::uint8_t m_byRelayPosition;
    std::uint8_t m_byRelayPort;
    std::int32_t m_nRelayIdleState;
    // dBm, -60 to 11.
    std::int8_t m_cOutputLevel;
};

// One place where a monitor speaker is heard.
class DbSpkrUser : public DbRObject {
public:
    // A free entry with its defaults.
    DbSpkrUser() { DbSpkrUser::SetDefaults(); }

    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override { return GetSchemaSize(buffer.GetDbSchema()); }
    void SetDefaults() override;
    bool UsingIsDefinedField() const override { return true; }

    // 4 in schemas 5 to 9, 3 in 2 to 4, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);

    bool operator==(const DbSpkrUser& other) const;
    bool operator!=(const DbSpkrUser& other) const { return !(*this == other); }

    // 255 none.
    std::uint8_t m_byConsole;
    // kZurPosition for the ZUR board, otherwise the VIK slot.
    std::uint8_t m_byPosition;
    // 0 or 1 on the ZUR board, the VIK circuit otherwise.
    std::uint8_t m_byPort;
};

// A monitor speaker and the places where it is heard.
class DbSpeaker : public DbRObject {
public:
    static constexpr int kNameWidth = 8;

    // A free slot with its defaults and 36 free users.
    DbSpeaker();

    // An older image's user list longer than 36 throws INVALID_DBASE_SIZE before the user table
    // changes; a shorter one is followed by free users up to 36. Schemas 5 to 9 always hold 36.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override { return GetSchemaSize(buffer.GetDbSchema()); }
    // The flag, the name and 36 free users.
    void SetDefaults() override;
    bool UsingIsDefinedField() const override { return true; }

    // The record without its user table: 13 in schemas 5 to 9, 12 in 2 to 4, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    // Where speaker n (0 to 5) lies in an image of the schema, its user table right behind it;
    // 0 below schema 5 and, logged, for n out of range.
    static std::uint32_t GetSchemaOffset(std::uint32_t schema, int n);

    // The flag, the name and the user tables (same count, every entry equal).
    bool operator==(const DbSpeaker& other) const;
    bool operator!=(const DbSpeaker& other) const { return !(*this == other); }

    String m_strName;
    DbRArray<DbSpkrUser> m_UserAr;
};

// A fire amplifier, connected to a VIK circuit of a console.
class DbFireAmp : public DbEObject {
public:
    static constexpr int kNameWidth = 16;
    // Access kinds: a shareable amplifier takes a timeslot of the audio network.
    enum : std::uint8_t { kAccessShareable = 0, kAccessLocal = 1 };

    // A free slot with its defaults.
    DbFireAmp();

    // Schemas 5 to 9 only.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override { return GetSchemaSize(buffer.GetDbSchema()); }
    void SetDefaults() override;
    bool UsingIsDefinedField() const override { return true; }

    // 26 in schemas 5 to 9, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    // Where fire amplifier n (0 to 127) lies in an image of the schema; 0 below schema 5 and,
    // logged, for n out of range.
    static std::uint32_t GetSchemaOffset(std::uint32_t schema, int n);

    bool operator==(const DbFireAmp& other) const;
    bool operator!=(const DbFireAmp& other) const { return !(*this == other); }

    String m_strName;
    std::uint8_t m_byAccess;
    // The console, VIK slot and circuit of the radio port; 255 none.
    std::uint8_t m_byConsole;
    std::uint8_t m_byPosition;
    std::uint8_t m_byCircuit;
    // dBm, -60 to 11.
    std::int8_t m_cRxLevel;
    std::int8_t m_cTxLevel;
    // dBm, -32 to -5.
    std::int8_t m_cDetectThreshold;
    // Milliseconds, 250 to 30000.
    std::uint16_t m_wHangover;
};

// An alert tone: a voice annotation and up to eight tone phases. Every entry is in use.
class DbAlertTone : public DbEObject {
public:
    static constexpr int kAliasWidth = 12;
    static constexpr std::size_t kNumPhases = 8;

    // One phase of the tone.
    struct Phase {
        // Phase kinds.
        enum : std::uint8_t { kTone = 0, kDelay = 1, kRepeat = 2, kEnd = 3, kNotSet = 255 };

        bool operator==(const Phase& other) const = default;

        std::uint8_t m_byKind = kNotSet;
        // Hz, 200 to 3400.
        std::uint16_t m_wFrequency = 1004;
        // Milliseconds, 0 to 10000.
        std::uint16_t m_wDuration = 250;
        // dB, -33 to 12.
        std::int16_t m_sGain = 0;
    };

    // The defaults with an alias of blanks.
    DbAlertTone();

    // Schemas 2 to 4 move the voice annotation and the alias only; the phases keep their values
    // on read.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override { return GetSchemaSize(buffer.GetDbSchema()); }
    // Every field but the alias; phase 1 a tone, phase 2 a repeat, the others not set.
    void SetDefaults() override;

    // 70 in schemas 5 to 9, 13 in 2 to 4, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    // Where alert tone n (0 to 7) lies in an image of the schema; 0 below schema 5 and, logged,
    // for n out of range.
    static std::uint32_t GetSchemaOffset(std::uint32_t schema, int n);

    bool operator==(const DbAlertTone& other) const;
    bool operator!=(const DbAlertTone& other) const { return !(*this == other); }

    // Seconds, 0 to 60.
    std::uint8_t m_byVoiceAnnotation;
    String m_strAlias;
    std::array<Phase, kNumPhases> m_aPhases;
    // The phases before the first repeat or end.
    std::uint8_t m_byTonePhases;
};
