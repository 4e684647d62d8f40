/*
 * Carries the application database image to the central processor in rounds and deals with its
 * answers. StartUpload builds the image and hands over to the document; DoUploadWithOldZur sends
 * one round from m_nPosition, and the acknowledgement leads through OnZurRoundAcknowledged to the
 * document's ContinueUpload. What lasts between rounds (mode, position, image and length) lives in
 * the document, not here. The round that reaches the end of the image sends the CRC values in
 * place of message 51 and ends the transfer.
 */
#include "zorm/shell/core/upload.h"

#include "communication/checksum.h"
#include "support/syserrx.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/live_update.h"
#include "zorm/shell/core/window_messages.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kMsgBlock = 50;
constexpr std::uint8_t kMsgEndOfRound = 51;
constexpr std::uint8_t kMsgCrcValues = 52;
// Only the low three bits of the result count: 0 is success.
constexpr std::uint8_t kResultBits = 0x07;

}  // namespace

bool StartUpload()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!SYSERR_VERIFY(doc))
        return false;
    doc->SetTransferMode(2);
    const int length = doc->BuildUploadImage();
    // The transfer mode is set by now, so a failed build has to end the transfer before returning.
    if (length == 0) {
        doc->EndTransfer();
        return false;
    }
    // Rounds read on from this position, so it goes back to 0 before the upload begins.
    doc->m_nPosition = 0;
    ZormFrame::Services().ShowTransferDialog(2, length);
    doc->BeginUpload();
    return true;
}

std::array<std::uint16_t, kUploadCrcBlocks> UploadCrcValues(const std::uint8_t* image, int length)
{
    std::array<std::uint16_t, kUploadCrcBlocks> values{};
    for (int block = 0; block < kUploadCrcBlocks; ++block) {
        std::uint16_t crc = 0xFFFF;
        const int from = block * kUploadCrcBlockBytes;
        // A null image gives an end of 0, so no byte is read and every value stays 0xFFFF. With
        // 5000 bytes, block 2 covers 4096 to 4999; block 3 would start at 6144, past the end, and
        // its loop does not run.
        const int to = std::min(from + kUploadCrcBlockBytes, image ? length : 0);
        for (int i = from; i < to; ++i)
            crc = crc16_update(crc, image[i]);
        values[static_cast<std::size_t>(block)] = crc;
    }
    return values;
}

void DoUploadWithOldZur()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!SYSERR_VERIFY(doc))
        return;
    if (doc->m_nTransferMode == 0) {
        doc->m_nPosition = 0;
        return;
    }
    FrameServices& frame = ZormFrame::Services();
    // Stops the time-out of the previous round. It is started again only after a message 51, so
    // none is left running once the CRC values are sent.
    frame.KillTimer(kUploadRoundTimer);
    const std::uint8_t* image = doc->m_pTransferImage.get();
    if (!image) {
        SYSERR_PRINT(4, "Check failed [%s]. %s", "m_pbyBuffer", "DoUploadWithOldZur: Invalid m_pbyBuffer");
        // Blocks without their image would be wrong bytes in the central processor's database:
        // an upload under way ends with its error. An acknowledgement after the last round (the
        // image is freed once message 52 went) has nothing to continue.
        if (doc->m_nPosition > 0)
            doc->AbortUpload();
        return;
    }
    const int length = doc->m_nImageLength;
    // A round carries at most 10 * 48 = 480 bytes. An image of 1000 bytes goes in rounds of 480,
    // 480 and 40, the last being a single short block.
    for (int block = 0; block < kUploadBlocksPerRound && doc->m_nPosition < length; ++block) {
        const int count = std::min(kUploadBlockBytes, length - doc->m_nPosition);
        std::uint8_t payload[4 + kUploadBlockBytes];
        const auto offset = static_cast<std::uint32_t>(doc->m_nPosition);
        // The offset goes high byte first and is taken before m_nPosition advances: offset 480 is
        // sent as 00 00 01 E0.
        payload[0] = static_cast<std::uint8_t>(offset >> 24);
        payload[1] = static_cast<std::uint8_t>(offset >> 16);
        payload[2] = static_cast<std::uint8_t>(offset >> 8);
        payload[3] = static_cast<std::uint8_t>(offset);
        std::copy_n(image + doc->m_nPosition, count, payload + 4);
        doc->m_nPosition += count;
        SendZurFrame(kMsgBlock, count + 4, payload);
        frame.UpdateTransferProgress(doc->m_nPosition);
    }
    if (doc->m_nPosition == length) {
        std::uint8_t values[2 * kUploadCrcBlocks];
        const auto crcs = UploadCrcValues(image, length);
        for (int i = 0; i < kUploadCrcBlocks; ++i) {
            values[2 * i] = static_cast<std::uint8_t>(crcs[static_cast<std::size_t>(i)] >> 8);
            values[2 * i + 1] = static_cast<std::uint8_t>(crcs[static_cast<std::size_t>(i)]);
        }
        SendZurFrame(kMsgCrcValues, sizeof values, values);
        doc->EndTransfer(true);
        doc->ReinitialiseState(false);
        return;
    }
    SendZurFrame(kMsgEndOfRound, 0, nullptr);
    doc->StartUploadTimer();
}

int OnZurRoundAcknowledged(const std::uint8_t* /*frame*/, int /*length*/)
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!SYSERR_VERIFY(doc))
        return 0;
    // An acknowledgement from an incompatible central processor counts as handled but sends no
    // further round.
    if (doc->m_versioning.m_bCompatible)
        doc->ContinueUpload();
    return 1;
}

int OnZurUpdateResult(const std::uint8_t* frame, int length)
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    FrameServices& services = ZormFrame::Services();
    if (!doc || !services.MainWindow())
        return 0;
    // The result is the second byte after the header, so two bytes must follow it before it may be
    // read.
    if (length - kZurFrameHeaderLength < 2) {
        SYSERR_PRINT_VALUE(4, length, "Update result too short.");
        return 0;
    }
    const bool success = (frame[kZurFrameHeaderLength + 1] & kResultBits) == 0;
    // A pending live update is settled first: a refusal puts the snapshot, when there is one, back
    // as the application database. The views get the result in both cases.
    if (g_bLiveUpdatePending) {
        const Dbase* snapshot = g_DbLiveUpdate.GetSnapshotDbase();
        if (success && ZormFrame::State().m_bLinkUp) {
            doc->SyncSysDbaseWithAppDbase();
        } else if (!success) {
            // The central processor refused the update: its remaining rounds are not sent.
            doc->EndTransfer(true);
            if (snapshot)
                doc->SetAppDbase(*snapshot);
        }
        services.PostToViews(WM_APP_LIVE_UPDATE_RESULT, success ? 1 : 0, 0);
    } else if (doc->m_nTransferMode != 0 && !success) {
        doc->AbortUpload();
    }
    return 1;
}
