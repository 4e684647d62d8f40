// The two list records: the receiver voting list (its 512 receiver cells and the channels selected
// at this console) and the summary list of channels.
#pragma once

#include "console/resources/page_object_dbase.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CStdioFileEx;
class ChannelObjectDbase;

// An ordered list of channel records without duplicates; it does not own them. A channel joins
// only while it is defined and enabled.
class ChannelRecordList {
public:
    // Appends the defined, enabled channel of that index unless it is listed; true when appended.
    bool Add(int index);
    bool AddRecord(ChannelObjectDbase* channel);
    // Removes the first entry of that index; true when one was removed.
    bool Remove(int index);
    bool Contains(int index) const;
    std::size_t Count() const { return m_channels.size(); }
    // The channel at a position when `byPosition`, else the first of that index; null when none.
    ChannelObjectDbase* Get(int key, bool byPosition) const;
    void Clear() { m_channels.clear(); }
    const std::vector<ChannelObjectDbase*>& Channels() const { return m_channels; }

private:
    std::vector<ChannelObjectDbase*> m_channels;
};

class ReceiverListObjectDbase : public PageObjectDbase {
public:
    static constexpr int kCellCount = 512;

    // One receiver of a voting channel.
    struct ReceiverCellData {
        ReceiverCellData() = default;
        ReceiverCellData(int channel, int siteBits, int position, const std::string& name, int state, int firstFlag,
                         int secondFlag)
            : m_channel(channel), m_siteBits(siteBits), m_position(position), m_name(name), m_state(state),
              m_firstFlag(firstFlag), m_secondFlag(secondFlag)
        {
        }
        ReceiverCellData(const ReceiverCellData&) = default;
        ReceiverCellData& operator=(const ReceiverCellData&) = default;
        virtual ~ReceiverCellData() = default;
        std::int32_t m_channel = 0;
        std::int32_t m_siteBits = 0;  // 1 main site, 2 standby site, 3 both, 0 neither
        std::int32_t m_position = 0;  // within its channel's receivers, 0 to 63
        std::string m_name;
        std::int32_t m_state = 0;
        std::int32_t m_firstFlag = 0;
        std::int32_t m_secondFlag = 0;
    };

    ReceiverListObjectDbase(int index, const std::string& name, int kindCode, int category);
    // Empties the receiver tables of the channels that still exist.
    ~ReceiverListObjectDbase() override;

    // Cell numbers outside 0 to 511 are ignored.
    void AddReceiver(int cell, int channel, int siteBits, int position, const std::string& name, int state,
                     int firstFlag, int secondFlag);
    void UpdateReceiver(int cell, int channel, int siteBits, int position, const std::string& name, int state,
                        int firstFlag, int secondFlag);
    void RemoveReceiver(int cell);
    // True when the state changed.
    bool SetReceiverState(int cell, int state);
    bool IsCellUsed(int cell) const;
    // An empty or unknown cell answers "", 6, -1, -1, 0 and 0.
    std::string GetReceiverName(int cell) const;
    int GetReceiverState(int cell) const;
    int GetReceiverChannel(int cell) const;
    int GetReceiverPosition(int cell) const;
    int GetReceiverFirstFlag(int cell) const;
    int GetReceiverSecondFlag(int cell) const;

    // The channels selected at this console.
    bool AddChannel(int index) { return m_channels.Add(index); }
    bool RemoveChannel(int index) { return m_channels.Remove(index); }
    bool ContainsChannel(int index) const { return m_channels.Contains(index); }
    std::size_t GetChannelCount() const { return m_channels.Count(); }
    ChannelObjectDbase* GetChannel(int key, bool byPosition) const { return m_channels.Get(key, byPosition); }

private:
    const ReceiverCellData* Cell(int cell) const;
    ReceiverCellData* Cell(int cell);
    static void Register(const ReceiverCellData& data, int cell);
    static void Unregister(int channel, int siteBits, int position);

    ChannelRecordList m_channels;
    std::array<std::unique_ptr<ReceiverCellData>, kCellCount> m_cells;
};

class SummaryListObjectDbase : public PageObjectDbase {
public:
    SummaryListObjectDbase(int index, const std::string& name, int kindCode, int category);

    // 2 when one of the channels is in emergency, accessible and not seen on a visible pane (when
    // the setting asks for it).
    int GetTabAlertLevel(const VisibleRecordMap& visible) const override;

    bool AddChannel(int index) { return m_channels.Add(index); }
    bool AddChannelRecord(ChannelObjectDbase* channel) { return m_channels.AddRecord(channel); }
    bool RemoveChannel(int index) { return m_channels.Remove(index); }
    bool ContainsChannel(int index) const { return m_channels.Contains(index); }
    std::size_t GetChannelCount() const { return m_channels.Count(); }
    ChannelObjectDbase* GetChannel(int key, bool byPosition) const { return m_channels.Get(key, byPosition); }
    void RemoveAllChannels() { m_channels.Clear(); }

    // The list's section of the configuration file: nothing while the list is empty. ReadRecord
    // reads the line after the section's header (code 3150, any other code reads nothing) and
    // lists the channels it names that exist, are enabled and are not listed yet.
    void WriteRecord(CStdioFileEx& file) const;
    void ReadRecord(CStdioFileEx& file, int code);

private:
    ChannelRecordList m_channels;
};
