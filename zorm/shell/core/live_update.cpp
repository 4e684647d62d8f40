/*
 * Sends the changed regions of the database image to the central processor in rounds. Begin takes
 * a baseline image, Queue collects the regions that edits touch, and RebuildAndSend builds the new
 * image and starts sending. Each SendCommands call sends one limited round and remembers where it
 * stopped, so a later call resumes there. After the last region it reports changed bytes that no
 * region covers, then sends a closing message with the checksum of the whole image.
 */
#include "zorm/shell/core/live_update.h"

#include "support/syserrx.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"

#include <zlib.h>

#include <algorithm>

// The one queue that the free functions at the end work on.
DbLiveUpdate g_DbLiveUpdate;

namespace {

constexpr std::uint8_t kMsgRegion = 55;
constexpr std::uint8_t kMsgEndOfRound = 51;
constexpr int kRegionHeader = 10;
constexpr int kEndMessageLength = 15;

void PutBigEndian(std::uint8_t* at, std::uint32_t value, int bytes)
{
    // Fills from the last byte backwards: 0x1234 in two bytes stores 0x34 at index 1, then 0x12 at
    // index 0.
    for (int i = bytes - 1; i >= 0; --i) {
        at[i] = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
}

}  // namespace

std::uint32_t ImageCrc32(const std::uint8_t* bytes, std::size_t length)
{
    uLong crc = ::crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB a call; images are far smaller, but the loop keeps it honest.
    while (length > 0) {
        // Capping a step at 1 GiB keeps the cast to zlib's narrower length type from cutting off
        // bits.
        const uInt step = static_cast<uInt>(std::min<std::size_t>(length, 0x40000000));
        crc = ::crc32(crc, bytes, step);
        bytes += step;
        length -= step;
    }
    return static_cast<std::uint32_t>(crc);
}

void DbLiveUpdate::Begin()
{
    // Must run before the edits are made, since this image is what later changes are compared
    // with.
    TakeSnapshot();
    m_sequence.clear();
    m_count = 0;
    m_current = 0;
    m_currentOffset = 0;
    m_bError = 0;
}

void DbLiveUpdate::TakeSnapshot()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!SYSERR_VERIFY(doc))
        return;
    // Rebuilt first so that the copied image matches the database as it stands now.
    doc->BuildUploadImage();
    m_snapshot = doc->GetAppDbase();
    if (doc->m_pTransferImage)
        m_snapshotImage.assign(doc->m_pTransferImage.get(), doc->m_pTransferImage.get() + doc->m_nImageLength);
    else
        m_snapshotImage.clear();
}

int DbLiveUpdate::Queue(const LiveUpdateRegion& region)
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc)
        return 0;
    // The sum is taken in 64 bits, so a large offset plus length cannot overflow int and slip
    // under the image length. A region ending exactly at the image's end fits.
    const bool fits = region.offset >= 0 && region.length > 0 &&
                      static_cast<long long>(region.offset) + region.length <= doc->m_nImageLength;
    // Kind 0 is refused because the closing message uses the same message number with a zero in
    // the kind byte.
    if (m_count < kMaxRegions && fits && region.kind != 0) {
        // After a refusal the whole sequence is lost: later regions are taken and dropped.
        if (!m_bError) {
            m_regions[static_cast<std::size_t>(m_count++)] = region;
            m_sequence.push_back(region);
        }
        return 1;
    }
    // Stays set until Begin or Clear, and makes SendCommands send nothing at all, so a partial
    // sequence never goes out.
    m_bError = 1;
    SYSERR_PRINT(4, "Db Live Update Error - can't queue cmd: %d", region.kind);
    return 0;
}

void DbLiveUpdate::Clear()
{
    m_count = 0;
    m_current = 0;
    m_currentOffset = 0;
    m_bError = 0;
}

bool DbLiveUpdate::IsQueued(int offset) const
{
    for (int i = 0; i < m_count; ++i) {
        const LiveUpdateRegion& region = m_regions[static_cast<std::size_t>(i)];
        // The end is exclusive: offset 100 with length 4 covers 100 to 103.
        if (offset >= region.offset && offset < region.offset + region.length)
            return true;
    }
    return false;
}

void DbLiveUpdate::CheckUnqueuedChanges(const std::uint8_t* image, int length) const
{
    // The shorter length bounds the loop, so neither image is read past its end.
    const int common = std::min(length, static_cast<int>(m_snapshotImage.size()));
    int first = -1, last = -1, count = 0;
    for (int offset = 0; offset < common; ++offset) {
        if (image[offset] == m_snapshotImage[static_cast<std::size_t>(offset)] || IsQueued(offset))
            continue;
        if (first < 0)
            first = offset;
        last = offset;
        ++count;
    }
    // The count is of differing bytes, not the span between them: stray changes at 0x10 and 0x20
    // alone print 0x10, 0x20, 2. This only logs; the transfer goes on.
    if (count > 0)
        SYSERR_PRINT(4, "Db Live Update Error - Unexpected db data modified (0x%X, 0x%X, %d)", first, last, count);
}

void DbLiveUpdate::SendCommands()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc || m_count == 0)
        return;
    if (m_bError) {
        SYSERR_PRINT(4, "Db Live Update Error - can't send cmd sequence to ZUR");
        return;
    }
    const std::uint8_t* image = doc->m_pTransferImage.get();
    if (!image) {
        // Without an image there is nothing true to send: the transfer ends with its error.
        SYSERR_PRINT(4, "Check failed [%s].", "m_pbyBuffer");
        doc->AbortUpload();
        return;
    }
    bool complete = false;
    int lastOffset = 0;
    for (int sent = 0; sent < kMessagesPerRound && !complete; ++sent) {
        const LiveUpdateRegion& region = m_regions[static_cast<std::size_t>(m_current)];
        // A region longer than kMaxRegionData is split over several messages; if the limit were
        // 100, a region of 250 bytes would go as 100, 100 and 50.
        const int count = std::min(kMaxRegionData, region.length - m_currentOffset);
        const int offset = region.offset + m_currentOffset;
        std::uint8_t payload[kRegionHeader + kMaxRegionData] = {};
        payload[1] = static_cast<std::uint8_t>(region.kind);
        PutBigEndian(payload + 2, region.index, 2);
        PutBigEndian(payload + 4, region.sub, 2);
        // The offset is that of this piece within the image, not the region's start, so each
        // message can be placed on its own.
        PutBigEndian(payload + 6, static_cast<std::uint32_t>(offset), 4);
        std::copy_n(image + offset, count, payload + kRegionHeader);
        SendZurFrame(kMsgRegion, kRegionHeader + count, payload);
        ++m_sent;
        m_currentOffset += count;
        lastOffset = offset + count;
        if (m_currentOffset >= region.length) {
            // On the last region m_current stays put, so it never indexes past the queued ones.
            if (m_current + 1 >= m_count) {
                complete = true;
            } else {
                ++m_current;
                m_currentOffset = 0;
            }
        }
    }
    FrameServices& frame = ZormFrame::Services();
    frame.UpdateTransferProgress(lastOffset);
    // Stopped on both paths, before the next round's timer starts or the transfer ends.
    frame.KillTimer(kUploadRoundTimer);
    if (!complete) {
        SendZurFrame(kMsgEndOfRound, 0, nullptr);
        doc->StartUploadTimer();
        return;
    }
    CheckUnqueuedChanges(image, doc->m_nImageLength);
    std::uint8_t end[kEndMessageLength] = {};
    // The checksum fills the last four of the 15 bytes and covers the full image, including parts
    // that were not sent.
    PutBigEndian(end + 11, ImageCrc32(image, static_cast<std::size_t>(doc->m_nImageLength)), 4);
    SendZurFrame(kMsgRegion, kEndMessageLength, end);
    ++m_sent;
    doc->EndTransfer(true);
}

int QueueLiveUpdate(const LiveUpdateRegion& region)
{
    return g_DbLiveUpdate.Queue(region);
}

void RebuildAndSend()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!SYSERR_VERIFY(doc))
        return;
    doc->BuildUploadImage();
    // Only the sent count restarts here; the place in the queue is left as Begin or Clear set it.
    g_DbLiveUpdate.ResetSentCount();
    SendLiveUpdateCommands();
}

void SendLiveUpdateCommands()
{
    g_DbLiveUpdate.SendCommands();
}
