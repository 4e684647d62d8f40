// The live-update sender. An editor's Send Update queues the image regions its change touched;
// the sender transmits exactly those bytes of the freshly serialised application database to the
// central processor as message 55, in rounds of at most 25 each closed by message 51, and ends
// with the CRC-32 of the whole image, so that the central processor can check that its database
// now equals the program's. The full upload to a central processor that takes it this way is one
// region covering the whole image. One process-wide queue, user-interface thread only.
#pragma once

#include "zorm/dbase/dbase.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// One queued region of the image.
struct LiveUpdateRegion {
    int kind = 0;               // what the region is; 0 is never queued
    std::uint16_t index = 0;    // record number, or a key of the kind
    std::uint16_t sub = 0;      // a detail of the kind (change flags, group, element)
    int offset = 0;             // first byte of the region in the image
    int length = 0;             // bytes; never 0
};

// The region kinds the sender itself uses.
inline constexpr int kRegionWholeImage = 1;

class DbLiveUpdate {
public:
    static constexpr int kMaxRegions = 256;
    static constexpr int kMessagesPerRound = 25;
    static constexpr int kMaxRegionData = 177;

    DbLiveUpdate() = default;
    DbLiveUpdate(const DbLiveUpdate&) = delete;
    DbLiveUpdate& operator=(const DbLiveUpdate&) = delete;

    // Snapshot of the application database and its image, then an empty queue ready to take
    // regions.
    void Begin();
    void TakeSnapshot();
    // 1 accepted (or dropped after an earlier refusal), 0 refused.
    int Queue(const LiveUpdateRegion& region);
    int GetFreeSlots() const { return kMaxRegions - m_count; }
    // Empties the queue and clears the error flag.
    void Clear();
    // The application database as it was at Begin; null before the first Begin.
    const Dbase* GetSnapshotDbase() const { return m_snapshot.get(); }
    // One round of messages 55 (see live_update.cpp).
    void SendCommands();
    void ResetSentCount() { m_sent = 0; }
    // Logs the bytes of the new image that differ from the snapshot's outside every queued region.
    void CheckUnqueuedChanges(const std::uint8_t* image, int length) const;
    bool IsQueued(int offset) const;

    int Count() const { return m_count; }
    // The regions taken since the last Begin, in order; they stay readable after the sequence
    // was sent and the queue emptied.
    const std::vector<LiveUpdateRegion>& QueuedSinceBegin() const { return m_sequence; }
    bool HasError() const { return m_bError != 0; }
    int SentCount() const { return m_sent; }

private:
    std::array<LiveUpdateRegion, kMaxRegions> m_regions{};
    int m_count = 0;
    int m_current = 0;
    int m_currentOffset = 0;
    // Latches the first refusal; set until the first Begin, so nothing is queued before one.
    int m_bError = 1;
    std::vector<LiveUpdateRegion> m_sequence;
    std::unique_ptr<Dbase> m_snapshot;
    std::vector<std::uint8_t> m_snapshotImage;
    int m_sent = 0;
};

extern DbLiveUpdate g_DbLiveUpdate;

int QueueLiveUpdate(const LiveUpdateRegion& region);
// The transfer image rebuilt from the current application database, then the first round.
void RebuildAndSend();
// One round; also each acknowledged round of a live update or full upload.
void SendLiveUpdateCommands();

// The CRC-32 (IEEE 802.3) of bytes.
std::uint32_t ImageCrc32(const std::uint8_t* bytes, std::size_t length);
