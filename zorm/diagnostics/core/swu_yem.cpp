/*
 * Uploads the audio box's image in small blocks, each closed by the check value of all data sent
 * so far. SendNextBlocks runs once a tick and stops itself after each group message; OnGroupReply
 * lets it go on. ComputeCrc must therefore run before the first block, and the value left after
 * the last one goes into the end message.
 */
#include "zorm/diagnostics/core/swu_yem.h"

SWUYem::SWUYem(const SWUTarget& target, SWUpgradeDialog& dialog) : SWUpgrade(target, dialog)
{
    m_byHeaderLength = 5;
    m_byBlockSize = 24;
    // The sizes belong together: 5 header bytes, 24 data bytes and 2 check bytes make the full 31.
    m_byFullMsgLength = 31;
    m_byBlockInterval = 16;
    m_dwStartDelay = 10000;
    m_dwReplyTimeout = 120000;
}

bool SWUYem::OnStartReply(std::uintptr_t wparam, std::intptr_t lparam)
{
    return StartReply(wparam, lparam, false);
}

bool SWUYem::OnLoadedReply(std::uintptr_t wparam, std::intptr_t lparam)
{
    return LoadedReply(wparam, lparam, false);
}

bool SWUYem::OnStatusReply(std::uintptr_t wparam, std::intptr_t lparam)
{
    return StatusReply(wparam, lparam, false, m_wCrc);
}

bool SWUYem::OnGroupReply(std::uintptr_t wparam, std::intptr_t lparam)
{
    if (!IsMine(wparam, lparam, false))
        return false;
    // Until m_bSendingEnabled is set again, ticks send nothing; early answers set it only after
    // the wait, later ones at once.
    if (++m_nGroupReplies <= kHeldGroupReplies)
        Wait([this] { m_bSendingEnabled = true; });
    else
        m_bSendingEnabled = true;
    return true;
}

void SWUYem::SendNextBlocks()
{
    if (TickEnded() || !m_bSendingEnabled)
        return;
    // The counter starts at 1 and grows with each block, so it reaches 31 after 30 blocks; the
    // group message then takes this tick in place of a block.
    if (m_nGroupCounter % (kGroupBlocks + 1) == 0) {
        SendMsg(kSwuGroupMsg, {m_target.console, TargetByte()});
        m_bSendingEnabled = false;
        m_nGroupCounter = 1;
        return;
    }
    std::vector<std::uint8_t> message(m_byFullMsgLength);
    const int count = TakeBlock(message, true);
    if (count == 0)
        return;
    // The check bytes follow the data directly, so a last block of 10 bytes is sent as 5 + 10 + 2
    // = 17. They are read only after TakeBlock, when m_wCrc already includes this block.
    const std::size_t end = m_byHeaderLength + static_cast<std::size_t>(count);
    message[end] = static_cast<std::uint8_t>(m_wCrc >> 8);
    message[end + 1] = static_cast<std::uint8_t>(m_wCrc);
    SendMsg(kSwuBlockMsg, message.data(), static_cast<int>(end + 2));
    ++m_nGroupCounter;
    BlockSent(16 + 26);
}

bool SWUYem::FilesPresent()
{
    return FilePresent(kYemFileId);
}

bool SWUYem::ComputeCrc()
{
    m_wCrc = 0xFFFF;
    return true;
}

ImageRead SWUYem::ReadImage()
{
    const std::string path = ImagePath(kYemFileId);
    if (path.empty())
        return ImageRead::CannotOpen;
    const ImageRead read = ReadIntelHexImage(path, m_image);
    if (read == ImageRead::Ok)
        m_nBytesLeft = m_image.length;
    return read;
}

// Continues from the previous value, so blocks must be taken once each and in order.
void SWUYem::OnBlockTaken(const std::uint8_t* data, int count)
{
    m_wCrc = Crc16Over(m_wCrc, data, static_cast<std::size_t>(count));
}

std::vector<std::uint8_t> SWUYem::EndPayload() const
{
    std::vector<std::uint8_t> payload{m_target.console, TargetByte()};
    AppendBigEndian(payload, m_wCrc, 2);
    AppendBigEndian(payload, m_dwLastAddress, 3);
    return payload;
}
