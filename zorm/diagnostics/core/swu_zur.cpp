/*
 * Supplies the upload engine with what differs for the central processor: transfer parameters, a
 * two-file image, two check values and a countdown. The base's Prepare calls ReadImage, ComputeCrc
 * and Prepared in that order, and each relies on the one before: ReadImage fixes the byte count
 * and DSP range, ComputeCrc walks exactly those bytes, and Prepared needs the block total counted
 * from them. EndPayload later sends both check values.
 */
#include "zorm/diagnostics/core/swu_zur.h"

#include "communication/checksum.h"
#include "support/syserrx.h"
#include "zorm/shell/core/frame_services.h"

SWUZur::SWUZur(const SWUTarget& target, SWUpgradeDialog& dialog) : SWUpgrade(target, dialog)
{
    m_byHeaderLength = 6;
    m_byBlockSize = 148;
    // Must equal header plus block size, 6 + 148, because TakeBlock refuses a block that does not
    // fit the message buffer.
    m_byFullMsgLength = 154;
    // StartTimer raises 0 to the minimum timer interval.
    m_byBlockInterval = 0;
    m_dwStartDelay = 5000;
    m_dwReplyTimeout = 240000;
    m_byMsPerBlockMaster = 21;
    m_byMsPerBlockOther = 17;
}

bool SWUZur::OnStartReply(std::uintptr_t wparam, std::intptr_t lparam)
{
    return StartReply(wparam, lparam, true);
}

bool SWUZur::OnLoadedReply(std::uintptr_t wparam, std::intptr_t lparam)
{
    return LoadedReply(wparam, lparam, true);
}

bool SWUZur::OnStatusReply(std::uintptr_t wparam, std::intptr_t lparam)
{
    return StatusReply(wparam, lparam, true, m_wCrc, false);
}

bool SWUZur::FilesPresent()
{
    return FilePresent(kZurBinFileId) && FilePresent(kZurDspFileId);
}

bool SWUZur::ComputeCrc()
{
    std::uint16_t main = 0xFFFF;
    std::uint16_t dsp = 0xFFFF;
    bool anyMain = false;
    bool anyDsp = false;
    const std::uint64_t base = m_image.baseAddress;
    for (std::size_t i = 0; i < m_nBytesLeft; ++i) {
        const std::uint64_t address = base + i;
        const std::uint8_t byte = m_image.bytes[i];
        // Both range ends are inclusive, and bytes in the gap between the parts enter neither
        // check value, although they are among the bytes to send.
        if (address <= m_image.lastAddress) {
            main = crc16_update(main, byte);
            anyMain = true;
        }
        if (m_nDspBytes != 0 && address >= m_image.dspStart && address <= m_image.dspEnd) {
            dsp = crc16_update(dsp, byte);
            anyDsp = true;
        }
    }
    if (!anyMain || !anyDsp) {
        SYSERR_PRINT(3, "The central processor's image holds no byte of its %s part.", anyMain ? "DSP" : "main");
        return false;
    }
    m_wCrc = main;
    m_wDspCrc = dsp;
    return true;
}

ImageRead SWUZur::ReadImage()
{
    const std::string binary = ImagePath(kZurBinFileId);
    const std::string dspFile = ImagePath(kZurDspFileId);
    if (binary.empty() || dspFile.empty())
        return ImageRead::CannotOpen;
    if (const ImageRead read = ReadZurBinaryImage(binary, m_image); read != ImageRead::Ok)
        return read;
    const std::int64_t binarySize = static_cast<std::int64_t>(m_image.length);
    if (const ImageRead read = ReadZurDspImage(dspFile, m_image, m_nDspBytes); read != ImageRead::Ok)
        return read;
    // The end is inclusive: a start of 0x1000 with 16 bytes gives 0x100F.
    m_image.dspEnd = m_image.dspStart + static_cast<std::uint32_t>(m_nDspBytes) - 1;
    // Signed 64-bit arithmetic lets a DSP start below the main part's end give a negative term
    // instead of wrapping, so the range check below sees the true sum.
    std::int64_t toSend = binarySize + static_cast<std::int64_t>(m_nDspBytes) +
                          (static_cast<std::int64_t>(m_image.dspStart) - m_image.lastAddress);
    toSend = (toSend + 3) / 4 * 4;
    if (toSend < 0 || toSend > static_cast<std::int64_t>(kImageBytes)) {
        SYSERR_PRINT(3, "The central processor's image would send %lld bytes, outside 0..%zu.",
                     static_cast<long long>(toSend), kImageBytes);
        return ImageRead::Malformed;
    }
    m_nBytesLeft = static_cast<std::size_t>(toSend);
    return ImageRead::Ok;
}

std::vector<std::uint8_t> SWUZur::EndPayload() const
{
    std::vector<std::uint8_t> payload{m_target.console, TargetByte()};
    AppendBigEndian(payload, m_wCrc, 2);
    AppendBigEndian(payload, m_wDspCrc, 2);
    AppendBigEndian(payload, m_image.dspEnd, 4);
    return payload;
}

void SWUZur::Prepared()
{
    // Whole seconds, rounded down: 10000 blocks at 21 ms give 210. Only the figures are set here;
    // the countdown starts running when the start delay expires.
    const int perBlock = m_target.console == m_dialog.MasterConsole() ? m_byMsPerBlockMaster : m_byMsPerBlockOther;
    ZurUploadCountdown& countdown = ZormFrame::State().m_zurCountdown;
    countdown.totalSeconds = perBlock * m_nBlocksTotal / 1000;
    countdown.remainingSeconds = countdown.totalSeconds;
}
