/*
 * Supplies what differs between the audio processor modules: reading the image, its check value,
 * the end message and the reaction to replies, on top of the shared sequence in SWUpgrade.
 * ReadImage fills m_image and sets m_nBytesLeft, ComputeCrc then works on that buffer, and
 * EndPayload reports the result to the module after the blocks. Reply handlers return false for a
 * reply meant for another target, and otherwise act according to the current state.
 */
#include "zorm/diagnostics/core/swu_vik.h"

#include "support/syserrx.h"

SWUVikII::SWUVikII(const SWUTarget& target, SWUpgradeDialog& dialog) : SWUpgrade(target, dialog) {}

bool SWUVikII::OnStartReply(std::uintptr_t wparam, std::intptr_t lparam)
{
    return StartReply(wparam, lparam, ChecksCpu());
}

bool SWUVikII::OnStatusReply(std::uintptr_t wparam, std::intptr_t lparam)
{
    return StatusReply(wparam, lparam, ChecksCpu(), m_wCrc);
}

bool SWUVikII::OnGroupReply(std::uintptr_t wparam, std::intptr_t lparam)
{
    if (!IsMine(wparam, lparam, ChecksCpu()))
        return false;
    // This state occurs twice, before the transfer and again after the end message; m_bEndSent
    // tells them apart. Before the end a start answer leads to a new preparation, after it the
    // target fails.
    if (State() == kSwuResetting) {
        if (m_bEndSent)
            Failed();
        else
            PrepareAgain();
    }
    // True even when the state called for no action, because the reply was addressed to this
    // target.
    return true;
}

bool SWUVikII::OnErrorReply(std::uintptr_t wparam, std::intptr_t lparam)
{
    if (!IsMine(wparam, lparam, ChecksCpu()))
        return false;
    const int state = State();
    if (state == kSwuResetting || state == kSwuEnding || state == kSwuInProgress)
        Failed();
    return true;
}

bool SWUVikII::ComputeCrc()
{
    // Needs m_nBytesLeft as ReadImage set it, before any block is taken. For the boot code that
    // leaves out the last two bytes: an image of 256 bytes is checked over 254.
    m_wCrc = Crc16Over(0xFFFF, m_image.bytes.data(), m_nBytesLeft);
    return true;
}

ImageRead SWUVikII::ReadImage()
{
    const std::string path = ImagePath(ImageFileId());
    if (path.empty())
        return ImageRead::CannotOpen;
    const ImageRead read = ReadIntelHexImage(path, m_image);
    if (read != ImageRead::Ok)
        return read;
    // Signed, so that an image too short for the boot code's tail shows up as negative: 1 byte
    // gives -1 and is refused, 2 bytes give 0.
    const std::int64_t toSend = BytesToSend(m_image.length);
    if (toSend < 0) {
        SYSERR_PRINT(3, "Software image %s refused: it holds %zu bytes.", path.c_str(), m_image.length);
        return ImageRead::Malformed;
    }
    m_nBytesLeft = static_cast<std::size_t>(toSend);
    return ImageRead::Ok;
}

// Seven bytes: console, target byte, check value and a three-byte last address, high byte first,
// so 0x7FFE goes out as 00 7F FE.
std::vector<std::uint8_t> SWUVikII::EndPayload() const
{
    std::vector<std::uint8_t> payload{m_target.console, TargetByte()};
    AppendBigEndian(payload, m_wCrc, 2);
    AppendBigEndian(payload, m_dwLastAddress, 3);
    return payload;
}

SWUBootVikII::SWUBootVikII(const SWUTarget& target, SWUpgradeDialog& dialog) : SWUVikII(target, dialog)
{
    m_byResetCode = 17;
}

bool SWUBootVikII::OnStartReply(std::uintptr_t wparam, std::intptr_t lparam)
{
    if (!IsMine(wparam, lparam, ChecksCpu()))
        return false;
    // Unlike the application, the boot code is finished by a start reply, so the same message
    // means success while ending and the go-ahead while resetting.
    if (State() == kSwuEnding)
        Done(m_wCrc);
    else if (State() == kSwuResetting)
        StartReplyAsUsual();
    return true;
}

bool SWUBootVikII::SendTail()
{
    if (m_bTailSent || m_dwNextAddress >= kTailAddress)
        return false;
    // Set before the length check, so a refused tail is not tried again until the next
    // preparation.
    m_bTailSent = true;
    // The image's last two bytes, those after the ones sent, to their own word address.
    if (m_image.length < 2 || m_image.length > m_image.bytes.size()) {
        SYSERR_PRINT(4, "The boot code's image of %zu bytes has no last two bytes.", m_image.length);
        return false;
    }
    const std::size_t offset = m_image.length - 2;
    // The end message is to name the last word before the tail, not the tail's own address.
    m_dwLastAddress = m_dwNextAddress - 1;
    std::vector<std::uint8_t> message{m_target.console, TargetByte()};
    AppendBigEndian(message, kTailAddress, 3);
    message.push_back(m_image.bytes[offset]);
    message.push_back(m_image.bytes[offset + 1]);
    SendMsg(kSwuBlockMsg, message);
    BlockSent(m_byBlockInterval + 12u);
    return true;
}

void SWUBootVikII::Prepared()
{
    ++m_nBlocksTotal;
    // Cleared with each preparation, so a repeated transfer sends its tail again.
    m_bTailSent = false;
}

SWUVikM::SWUVikM(const SWUTarget& target, SWUpgradeDialog& dialog) : SWUpgrade(target, dialog) {}

bool SWUVikM::OnStartReply(std::uintptr_t wparam, std::intptr_t lparam)
{
    return StartReply(wparam, lparam, true);
}

bool SWUVikM::OnStatusReply(std::uintptr_t wparam, std::intptr_t lparam)
{
    return StatusReply(wparam, lparam, true, m_wCrc);
}

bool SWUVikM::ComputeCrc()
{
    // Covers the whole buffer with its 0xFF filling, so blocks passed over as erased still count
    // in the value.
    m_wCrc = Crc16Over(0xFFFF, m_image.bytes.data(), m_image.bytes.size());
    return true;
}

ImageRead SWUVikM::ReadImage()
{
    const std::string path = ImagePath(kVik152FileId);
    if (path.empty())
        return ImageRead::CannotOpen;
    const ImageRead read = ReadSectionImage(path, m_image);
    // The full size, whatever the file placed: sections sit at fixed addresses, and 0x2000..0xFEFF
    // makes 57088 bytes.
    if (read == ImageRead::Ok)
        m_nBytesLeft = kImageBytes;
    return read;
}

std::vector<std::uint8_t> SWUVikM::EndPayload() const
{
    std::vector<std::uint8_t> payload{m_target.console, TargetByte()};
    AppendBigEndian(payload, m_wCrc, 2);
    return payload;
}

SWUVikS::SWUVikS(const SWUTarget& target, SWUpgradeDialog& dialog) : SWUpgrade(target, dialog) {}

bool SWUVikS::OnStartReply(std::uintptr_t wparam, std::intptr_t lparam)
{
    return StartReply(wparam, lparam, false);
}

bool SWUVikS::OnStatusReply(std::uintptr_t wparam, std::intptr_t lparam)
{
    // The CPU is left out of the match, as the second half is addressed to CPU 3 rather than to
    // the target's own.
    if (!IsMine(wparam, lparam, false))
        return false;
    switch (State()) {
    case kSwuEnding:
        Done(static_cast<std::uint16_t>(m_wCrcHi ^ m_wCrcLo));
        break;
    case kSwuResetting:
        Restart();
        break;
    case kSwuInitializing:
    case kSwuInProgress:
        // The running timers are stopped and the image dropped before the new start is scheduled,
        // so nothing of the old attempt carries on during the wait.
        KillTimers();
        m_image.Free();
        Wait([this] { Start(); });
        break;
    default:
        break;
    }
    return true;
}

bool SWUVikS::ComputeCrc()
{
    m_wCrcLo = Crc16Over(0xFFFF, m_image.bytes.data(), kHexTextHalf);
    // The buffer is exactly two halves, 2 * 0xFF00 = 130560 bytes, so this length is again 0xFF00.
    m_wCrcHi = Crc16Over(0xFFFF, m_image.bytes.data() + kHexTextHalf, kImageBytes - kHexTextHalf);
    return true;
}

ImageRead SWUVikS::ReadImage()
{
    const std::string low = ImagePath(kVikTmsLoFileId);
    const std::string high = ImagePath(kVikTmsHiFileId);
    // Both files must be found before either is read, so a missing second one never leaves half an
    // image.
    if (low.empty() || high.empty())
        return ImageRead::CannotOpen;
    ImageRead read = ReadHexTextImage(low, 0, m_image);
    if (read == ImageRead::Ok)
        read = ReadHexTextImage(high, kHexTextHalf, m_image);
    if (read == ImageRead::Ok)
        m_nBytesLeft = kImageBytes;
    return read;
}

// Works with BlockAddress, and both must switch at the same point: in slot 2, offset 0xFEFF goes
// to target byte 0x21 at 0xFEFF, and offset 0xFF00 to 0x23 at address 0.
std::uint8_t SWUVikS::BlockTargetByte() const
{
    const std::uint8_t cpu = m_dwNextAddress < kHexTextHalf ? 1 : 3;
    return static_cast<std::uint8_t>(m_target.slot << 4 | cpu);
}

std::uint32_t SWUVikS::BlockAddress() const
{
    return m_dwNextAddress < kHexTextHalf ? m_dwNextAddress : m_dwNextAddress - kHexTextHalf;
}

std::vector<std::uint8_t> SWUVikS::EndPayload() const
{
    std::vector<std::uint8_t> payload{m_target.console, TargetByte()};
    AppendBigEndian(payload, m_wCrcLo, 2);
    AppendBigEndian(payload, m_wCrcHi, 2);
    return payload;
}
