// The receiver cells of a voting system: each cell is a named remote receiver site, watched and
// driven through one I/O module of one console by two control relays ("Force Vote", "Disable")
// and three indicator inputs ("Receive", "Vote", "Fail"), and assigned to the main list, the
// alternate list or both lists of one radio channel. A cell's number is its slot in the table.
//
// Layout, schemas 5 to 9, 29 bytes (every field one byte): defined flag, name (8), console,
// module position, the two relays (port, idle state, output mode), the three inputs (port,
// detect state, debounce), assignment, channel, list position. Older images hold no cells.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_object.h"

#include <cstdint>

inline constexpr std::uint32_t MAX_NUM_RECEIVER_CELLS = 512;

// A control relay of a cell. Every slot is in use; the constructor sets the defaults.
class DbRCellRelay : public DbEObject {
public:
    // Idle states and output modes.
    enum : std::uint8_t { kIdleOpen = 0, kIdleClosed = 1 };
    enum : std::uint8_t { kNonLatching = 0, kLatching = 1 };

    DbRCellRelay() = default;

    // Port, idle state and output mode from schema 5 on; nothing before.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override { return GetSchemaSize(buffer.GetDbSchema()); }

    // 3 in schemas 5 to 9, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);

    bool operator==(const DbRCellRelay& other) const;
    bool operator!=(const DbRCellRelay& other) const { return !(*this == other); }

    // Relay number on the cell's I/O module (shown as number + 1); 255 none.
    std::uint8_t m_byPort = 255;
    std::uint8_t m_byIdleState = kIdleOpen;
    std::uint8_t m_byOutputMode = kNonLatching;
};

// An indicator input of a cell. Every slot is in use; the constructor sets the defaults.
class DbRCellOpto : public DbEObject {
public:
    // Detect states.
    enum : std::uint8_t { kNoCurrent = 0, kCurrent = 1 };

    DbRCellOpto() = default;

    // Port, detect state and debounce from schema 5 on; nothing before.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override { return GetSchemaSize(buffer.GetDbSchema()); }

    // 3 in schemas 5 to 9, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);

    bool operator==(const DbRCellOpto& other) const;
    bool operator!=(const DbRCellOpto& other) const { return !(*this == other); }

    // Input number on the cell's I/O module (shown as number + 1); 255 none.
    std::uint8_t m_byPort = 255;
    std::uint8_t m_byDetectState = kCurrent;
    // Debounce time in units of 5 ms.
    std::uint8_t m_byDebounce = 5;
};

class DbReceiverCell : public DbEObject {
public:
    static constexpr int kNameWidth = 8;
    // The relays and inputs, by their slot in the cell's tables.
    enum Relay : std::uint32_t { RELAY_FORCE_VOTE = 0, RELAY_DISABLE = 1, kNumRelays = 2 };
    enum Opto : std::uint32_t { OPTO_RECEIVE = 0, OPTO_VOTE = 1, OPTO_FAIL = 2, kNumOptos = 3 };
    // What the cell is assigned to on its channel.
    enum Assignment : std::uint8_t {
        ASSIGNED_NONE = 0,
        ASSIGNED_MAIN = 1,
        ASSIGNED_ALTERNATE = 2,
        ASSIGNED_BOTH = 3,
    };

    // A free cell with its defaults.
    DbReceiverCell();

    // Nothing below schema 5. A cell read from a schema 5 image that is not defined is given its
    // defaults whatever the image held there; later schemas keep exactly what was read. Each of
    // the relay and input blocks must fit in the image before any of it is read
    // (DbaseException INVALID_DBASE_SIZE).
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override { return GetSchemaSize(buffer.GetDbSchema()); }
    // Free, unnamed, at no console and on no channel; the relays and inputs at their defaults,
    // the "Disable" relay latching.
    void SetDefaults() override;
    bool UsingIsDefinedField() const override { return true; }

    // 29 in schemas 5 to 9, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    // Image offset of cell n in the schema's fixed layout: the cells lie right in front of the
    // audio network's timeslots. 0 for schemas without a fixed layout and, logged, for a cell
    // number out of range.
    static std::uint32_t GetImageOffset(std::uint32_t schema, int n);

    bool operator==(const DbReceiverCell& other) const;
    bool operator!=(const DbReceiverCell& other) const { return !(*this == other); }

    // "Cell Name:".
    String m_strName;
    // The console that carries the cell's I/O module; 255 none.
    std::uint8_t m_byConsole;
    // The I/O module's position on that console; 255 none.
    std::uint8_t m_byPosition;
    DbFArray<DbRCellRelay> m_aRelays;
    DbFArray<DbRCellOpto> m_aOptos;
    std::uint8_t m_byAssignment;
    // The channel the cell is assigned to; 255 none.
    std::uint8_t m_byChannel;
    // The cell's place (from 0) in that channel's receiver list; 255 none.
    std::uint8_t m_byListPosition;
};
