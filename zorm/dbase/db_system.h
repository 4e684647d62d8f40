// The records of what the whole console system shares: the system feature record (the first
// object of every image), the external clock receiver, the call event logging settings, the
// timeslots of the audio network and the custom labels.
//
// Layouts ("w" a 16-bit value, every other field one byte):
//   DbSysFeature   schemas 7 to 9, 37 bytes: reserved A, radio and console cross-mute levels,
//                  full duplex patch, reserved B, clock source, unselect caller ID, caller ID
//                  minimum time, loopback test, w phone hangover, name (24), package, system link;
//                  schemas 5 and 6, 41 bytes: w 10, w 200, then the 37 bytes;
//                  schemas 2 to 4, 334 bytes: w 10, w 200, 5, reserved A, 5, the eight settings
//                  from the radio cross-mute level to the loopback test, 1, w phone hangover,
//                  0 0 0, name (24), ten texts of 24 blanks, 2 and 48 zeros.
//   DbClockSync    9 bytes; DbStatistic 20 bytes; DbCustomLabel 13 bytes (schemas 2 to 9).
//   DbNetAudioTs   3 bytes (schemas 5 to 9; older images have no timeslot table).
#pragma once

#include "zorm/dbase/db_object.h"

#include <array>
#include <cstdint>

// The installation package this program is built for; a database made for another one is refused.
inline constexpr std::uint8_t INSTALLATION_PACKAGE_TYPE = 0;

// Timeslots of the audio network: all of them with an Extended T3 system link, at most this many
// taken with a T3 link.
inline constexpr std::uint32_t MAX_NUM_NET_AUDIO_TS_T3EXT = 360;
inline constexpr std::uint32_t MAX_NUM_NET_AUDIO_TS_T3 = 168;

inline constexpr std::uint32_t MAX_NUM_CUSTOM_LABELS = 125;

// The system-wide settings.
class DbSysFeature : public DbRObject {
public:
    DbSysFeature() = default;
    DbSysFeature(const DbSysFeature&) = default;
    DbSysFeature& operator=(const DbSysFeature&) = default;
    ~DbSysFeature() override = default;

    // Reading an image of schema 5 to 9 made for another installation package throws
    // INCOMPATIBLE_INSTALLATION once the whole record is read.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;

    // 334 (schemas 2 to 4), 41 (5, 6), 37 (7 to 9), otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    // Where the record lies in an image of the schema: behind the root; 0 below schema 5.
    static std::uint32_t GetSchemaOffset(std::uint32_t schema);

    bool operator==(const DbSysFeature& other) const;
    bool operator!=(const DbSysFeature& other) const { return !(*this == other); }

    std::uint8_t m_byReservedA = 5;
    // Attenuation of cross-muting: 0 audible, 1 muted.
    std::uint8_t m_byRadXMuteLevel = 1;
    std::uint8_t m_byCslXMuteLevel = 1;
    bool m_bFullDuplexPatch = false;
    std::uint8_t m_byReservedB = 3;
    // 0 the database manager PC, 2 external; an older image's 1 is read as 0.
    std::int32_t m_nClockSource = 0;
    bool m_bUnselectCallerId = true;
    // Seconds, 0 to 60.
    std::uint8_t m_byCallerIdMinTime = 0;
    // 0 none, 1 minute, 2 ten minutes, 3 hour, 4 day.
    std::int32_t m_nLoopbackTest = 1;
    // Milliseconds, 0 to 30000.
    std::uint16_t m_wPhoneHangover = 2000;
    String m_strSystemName{24};
    std::uint8_t m_byPackageType = INSTALLATION_PACKAGE_TYPE;
    // 0 T3, 1 Extended T3.
    std::int32_t m_nSystemLink = 0;
};

// The external clock receiver.
class DbClockSync : public DbRObject {
public:
    DbClockSync() = default;
    DbClockSync(const DbClockSync&) = default;
    DbClockSync& operator=(const DbClockSync&) = default;
    ~DbClockSync() override = default;

    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;
    // The single record's place in an image of the schema, whatever the index; 0 below schema 5.
    virtual std::uint32_t GetImageOffset(std::uint32_t schema, std::uint32_t index) const;

    // 9 in schemas 2 to 9, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);

    bool operator==(const DbClockSync& other) const;
    bool operator!=(const DbClockSync& other) const { return !(*this == other); }

    // 1 while the clock source is external.
    std::uint8_t m_bExternal = 0;
    // 0 NetClock2.
    std::int32_t m_nClockType = 0;
    // The console the receiver is connected to; 255 none.
    std::uint8_t m_byHostCsl = 255;
    // 1 COM2.
    std::int32_t m_nPort = 1;
    std::uint16_t m_wBaudRate = 9600;
    std::uint8_t m_byDataBits = 8;
    // 0 none.
    std::int32_t m_nParity = 0;
    std::uint8_t m_byStopBits = 1;
};

// The call event logging settings: which events are logged and to which host.
class DbStatistic : public DbRObject {
public:
    // The events, in the order of their flags.
    enum Event : std::uint8_t {
        INCOMING_CALLS,
        OUTGOING_CALLS,
        INTERCOM_CALLS,
        RCU_CALLS,
        PTT_IDS,
        EMERGENCIES,
        PATCHES,
        SITE_SWITCHES,
        CALL_PROGRESS,
        NUM_EVENTS
    };

    DbStatistic() = default;
    DbStatistic(const DbStatistic&) = default;
    DbStatistic& operator=(const DbStatistic&) = default;
    ~DbStatistic() override = default;

    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;

    // 20 in schemas 2 to 9, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    // Where the record lies in an image of the schema; 0 below schema 5.
    static std::uint32_t GetSchemaOffset(std::uint32_t schema);

    bool operator==(const DbStatistic& other) const;
    bool operator!=(const DbStatistic& other) const { return !(*this == other); }

    std::uint8_t m_byReservedA = 0;
    std::int32_t m_nReservedB = 3;
    // 0 none, 1 the database manager PC, 3 a console.
    std::int32_t m_nHostKind = 0;
    // The console while the host kind is 3; 255 otherwise.
    std::uint8_t m_byHostCsl = 255;
    // 1 COM2.
    std::int32_t m_nPort = 1;
    std::uint16_t m_wBaudRate = 9600;
    std::uint8_t m_byDataBits = 8;
    std::int32_t m_nParity = 0;
    std::uint8_t m_byStopBits = 1;
    std::int32_t m_nReservedC = 0;
    // 1 = the event is logged.
    std::array<std::uint8_t, NUM_EVENTS> m_abEvents{};
};

// One timeslot of the audio network; its slot in the table is the timeslot number.
class DbNetAudioTs : public DbEObject {
public:
    // Kinds of resource that use a timeslot.
    enum OwnerKind : std::int32_t {
        OWNER_CONSOLE = 1,
        OWNER_CHANNEL = 4,
        OWNER_CALL_DIRECTOR = 9,
        OWNER_LINE = 11,
        OWNER_FIRE_AMP = 15,
    };

    DbNetAudioTs() { DbNetAudioTs::SetDefaults(); }
    DbNetAudioTs(const DbNetAudioTs&) = default;
    DbNetAudioTs& operator=(const DbNetAudioTs&) = default;
    ~DbNetAudioTs() override = default;

    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;
    void SetDefaults() override;
    bool UsingIsDefinedField() const override { return true; }
    // Where timeslot `index` lies in an image of the schema; 0 below schema 5.
    virtual std::uint32_t GetImageOffset(std::uint32_t schema, std::uint32_t index) const;

    // 3 in schemas 5 to 9, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);

    bool operator==(const DbNetAudioTs& other) const;
    bool operator!=(const DbNetAudioTs& other) const { return !(*this == other); }

    std::int32_t m_nOwnerKind = 0;
    // The resource's slot in its table.
    std::uint8_t m_byOwnerIndex = 0;
};

// A custom label, referred to by its slot number 0 to 124. Every slot is in use.
class DbCustomLabel : public DbRObject {
public:
    DbCustomLabel() { DbCustomLabel::SetDefaults(); }
    DbCustomLabel(const DbCustomLabel&) = default;
    DbCustomLabel& operator=(const DbCustomLabel&) = default;
    ~DbCustomLabel() override = default;

    // Images of schemas 2 to 4 hold the label's number in the older database in place of the
    // used flag: written from the buffer's label number map, read into it. Every call advances
    // the buffer's label position by one.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;
    void SetDefaults() override;

    // 13 in schemas 2 to 9, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    // Where the first label lies in an image of the schema (each next one 13 bytes on); 0 below
    // schema 5.
    static std::uint32_t GetSchemaOffset(std::uint32_t schema);

    bool operator==(const DbCustomLabel& other) const;
    bool operator!=(const DbCustomLabel& other) const { return !(*this == other); }

    std::uint8_t m_bUsed = 0;
    String m_strLabel{12};
};
