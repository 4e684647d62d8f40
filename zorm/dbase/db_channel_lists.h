// The tables that tie radio channels to consoles and to each other: which console may use which
// channel, the channel pairs that mute each other or show each other busy, and the preprogrammed
// multi-select groups. Channels are named by their slot in the channel table (0 to 127).
//
// Layouts (every byte as it is held in memory):
//   DbChnAccess  schemas 2 to 9: 4608 bytes, 36 console rows of 128 channel bytes.
//   DbRadXMute   schemas 5 to 9: the 10000 entries of 4 bytes (40000 bytes); schemas 2 to 4: the
//                older cross-mute matrix of 127 rows of 128 bytes (16256 bytes), which the entry
//                list does not replace: it is kept as read and written back unchanged.
//   DbRadXBusy   schemas 5 to 9: the 10000 entries (40000 bytes); older images have none.
//   DbRadMSel    schemas 5 to 9: the high-priority flag, then the 32 channel bytes (33 bytes).
#pragma once

#include "zorm/dbase/buffer.h"
#include "zorm/dbase/db_object.h"

#include <array>
#include <cstddef>
#include <cstdint>

class DbChannel;
template <class T>
class DbRArray;

// Which console may use which channel: byte [console][channel] is 1 when it may, 0 when not.
class DbChnAccess : public DbRObject {
public:
    static constexpr std::size_t kNumConsoles = 36;
    static constexpr std::size_t kNumChannels = 128;

    // Every console may use every channel.
    DbChnAccess();

    // The console rows in order, each its channel bytes in order; nothing below schema 2.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override { return GetSchemaSize(buffer.GetDbSchema()); }

    // 4608 in schemas 2 to 9, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    // Image offset of the table, right behind the clock synchronisation record; 0 below schema 5.
    static std::uint32_t GetSchemaOffset(std::uint32_t schema);

    // Entry [console][channel] becomes 1 when `allowed` is nonzero, else 0. A console or channel
    // out of range is logged and changes nothing.
    void SetAccess(int console, int channel, int allowed);

    bool operator==(const DbChnAccess& other) const { return m_abyAccess == other.m_abyAccess; }
    bool operator!=(const DbChnAccess& other) const { return !(*this == other); }

    std::array<std::array<std::uint8_t, kNumChannels>, kNumConsoles> m_abyAccess;
};

// One pair of (channel, frequency) ends of a cross-mute or cross-busy list. Frequencies count
// from 0 (frequency number - 1).
struct DbRadXEntry {
    // A channel byte of this value or above names no channel.
    static constexpr std::uint8_t kFirstNoChannel = 128;
    static constexpr std::uint8_t kEmpty = 255;

    // Either end names no channel.
    bool IsEmpty() const { return m_byFirstChn >= kFirstNoChannel || m_bySecondChn >= kFirstNoChannel; }
    // All four bytes 255.
    void Clear() { *this = DbRadXEntry(); }

    bool operator==(const DbRadXEntry& other) const = default;

    std::uint8_t m_byFirstChn = kEmpty;
    std::uint8_t m_byFirstFreq = kEmpty;
    std::uint8_t m_bySecondChn = kEmpty;
    std::uint8_t m_bySecondFreq = kEmpty;
};

// What the cross-mute and cross-busy lists share: the 10000 entries, their image and their
// clean-up against the channels.
class DbRadXList : public DbRObject {
public:
    static constexpr std::size_t kNumEntries = 10000;
    static constexpr std::uint32_t kEntriesSize = kNumEntries * 4;

    std::array<DbRadXEntry, kNumEntries> m_aEntries{};

protected:
    DbRadXList() = default;

    // The entries in order, 4 bytes each; a read needs all of them in the image first.
    void SerializeEntries(Buffer& buffer);
    // Clears every entry that does not fit the channels (the channel table's slots): an end on
    // a channel that is not defined, or on a frequency the channel does not have. Cross-busy
    // lists also refuse pairs of channels that share a transmitter and channels signalled by
    // Mobile or Vexa without an alternate interface that is signalled otherwise. True when an
    // entry was cleared.
    bool ClearUnfit(const DbRArray<DbChannel>& channels, bool crossBusy);
};

// The radio cross-mute list. Images of schemas 2 to 4 held it as a matrix of 127 rows of 128
// bytes; each list keeps the matrix it read from such an image (all 0 otherwise) and writes it
// back unchanged, while its entries stay as they were.
class DbRadXMute : public DbRadXList {
public:
    static constexpr std::size_t kLegacyRows = 127;
    static constexpr std::size_t kLegacyColumns = 128;

    // Every entry empty, the older matrix all 0.
    DbRadXMute() = default;

    // Schemas 5 to 9: the entries, and the older matrix is cleared on read. Schemas 2 to 4: the
    // older matrix, row by row; the entries are not touched.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override { return GetSchemaSize(buffer.GetDbSchema()); }

    // 16256 in schemas 2 to 4, 40000 in 5 to 9, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    // Image offset of the list, right behind the console cross-mute matrix; 0 below schema 5.
    static std::uint32_t GetImageOffset(std::uint32_t schema);

    // See DbRadXList::ClearUnfit.
    bool ClearUnfitEntries(const DbRArray<DbChannel>& channels) { return ClearUnfit(channels, false); }

    // A byte of the older matrix: 0 when stored, 1 (nothing stored) for a row above 126 or a
    // column above 127.
    int SetLegacyXMute(int row, std::uint8_t value, int column);
    // 0 for a place out of range.
    std::uint8_t GetLegacyXMute(int row, int column) const;
    void ClearLegacyXMute();

    // The entries only: the older matrix is not compared.
    bool operator==(const DbRadXMute& other) const { return m_aEntries == other.m_aEntries; }
    bool operator!=(const DbRadXMute& other) const { return !(*this == other); }

private:
    std::array<std::array<std::uint8_t, kLegacyColumns>, kLegacyRows> m_abyLegacyXMute{};
};

// The radio cross-busy list.
class DbRadXBusy : public DbRadXList {
public:
    // Every entry empty.
    DbRadXBusy() = default;

    // The entries in schemas 5 to 9; nothing below.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override { return GetSchemaSize(buffer.GetDbSchema()); }

    // 40000 in schemas 5 to 9, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    // Image offset of the list, right behind the cross-mute list; 0 below schema 5.
    static std::uint32_t GetImageOffset(std::uint32_t schema);

    // See DbRadXList::ClearUnfit.
    bool ClearUnfitEntries(const DbRArray<DbChannel>& channels) { return ClearUnfit(channels, true); }

    bool operator==(const DbRadXBusy& other) const { return m_aEntries == other.m_aEntries; }
    bool operator!=(const DbRadXBusy& other) const { return !(*this == other); }
};

// One preprogrammed multi-select group: up to 32 channels an operator selects together.
class DbRadMSel : public DbEObject {
public:
    static constexpr std::size_t kMaxChannels = 32;
    static constexpr std::size_t kNumChannels = 128;
    static constexpr std::uint32_t kNumGroups = 16;
    // An empty place in the list.
    static constexpr std::uint8_t kNoChannel = 255;

    DbRadMSel() { DbRadMSel::SetDefaults(); }

    // The flag and the 32 channel bytes in schemas 5 to 9; nothing below. Reading keeps every
    // byte as read and marks as members the channels the list names (bytes below 128).
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override { return GetSchemaSize(buffer.GetDbSchema()); }
    // Not high priority, no channels, no members.
    void SetDefaults() override;

    // 33 in schemas 5 to 9, otherwise 0.
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    // Image offset of group n, the groups lying right behind the audio network's timeslots; 0
    // below schema 5 and, logged, for a group out of range.
    static std::uint32_t GetImageOffset(std::uint32_t schema, int n);

    // The flag and the channel list; the member flags follow from the list.
    bool operator==(const DbRadMSel& other) const
    {
        return m_bHighPriority == other.m_bHighPriority && m_abyChannels == other.m_abyChannels;
    }
    bool operator!=(const DbRadMSel& other) const { return !(*this == other); }

    // The "HIGH PRIORITY" column of the group's row.
    std::uint8_t m_bHighPriority;
    // The channels of the group from the first place on; kNoChannel for an empty place.
    std::array<std::uint8_t, kMaxChannels> m_abyChannels;
    // 1 for each channel of the list; not stored.
    std::array<std::uint8_t, kNumChannels> m_abyIsMember;
};
