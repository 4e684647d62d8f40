/*
 * Builds outgoing frames in place and recognises incoming ones byte by byte. FinishSs7Frame writes
 * the header and both checks around data already laid down. Ss7FrameParser::Feed collects bytes in
 * m_frame and verifies the same two checks, the header's as soon as the LI arrives and the whole
 * frame's at its last byte.
 */
#include "communication/ss7_frame.h"

#include "communication/checksum.h"

std::int32_t FinishSs7Frame(std::uint8_t* frame, std::int32_t headerSize, std::uint8_t bsn, bool bib, std::uint8_t fsn,
                            bool fib, std::uint8_t li)
{
    frame[1] = static_cast<std::uint8_t>((bsn & 0x7F) | (bib ? 0x80 : 0));
    frame[2] = static_cast<std::uint8_t>((fsn & 0x7F) | (fib ? 0x80 : 0));
    for (std::int32_t i = 3; i < headerSize - 1; ++i)
        frame[i] = 0;
    frame[headerSize - 1] = li;
    std::uint8_t crc8 = 0xFF;
    for (std::int32_t i = 1; i < headerSize; ++i)
        crc8 = crc8_update(crc8, frame[i]);
    // Stored before the CRC-16 is computed, because that check covers frame[0] too.
    frame[0] = crc8;
    const std::int32_t body = headerSize + li;
    std::uint16_t crc16 = 0xFFFF;
    for (std::int32_t i = 0; i < body; ++i)
        crc16 = crc16_update(crc16, frame[i]);
    frame[body] = static_cast<std::uint8_t>(crc16 >> 8);
    frame[body + 1] = static_cast<std::uint8_t>(crc16);
    return body + 2;
}

Ss7FrameParser::Step Ss7FrameParser::Feed(std::uint8_t byte)
{
    m_frame[m_count++] = byte;
    if (m_count == 1)
        return Step::FrameStarted;
    if (m_count < m_headerSize)
        return Step::Nothing;
    if (m_count == m_headerSize) {
        std::uint8_t crc8 = 0xFF;
        for (std::int32_t i = 1; i < m_headerSize; ++i)
            crc8 = crc8_update(crc8, m_frame[i]);
        // The LI bound also keeps the frame inside m_frame: at most 7 + 61 + 2 = 70 bytes.
        if (crc8 != m_frame[0] || byte > kSs7MaxLi) {
            // Not a header: drop its first byte and take the next byte as the LI of the rest.
            std::memmove(m_frame, m_frame + 1, static_cast<std::size_t>(m_headerSize - 1));
            --m_count;
        }
        return Step::Nothing;
    }
    const std::int32_t length = FrameLength();
    if (m_count < length)
        return Step::Nothing;
    // Only the count is cleared; the bytes stay readable through Frame and FrameLength until the
    // next Feed overwrites them.
    m_count = 0;
    std::uint16_t crc16 = 0xFFFF;
    for (std::int32_t i = 0; i < length - 2; ++i)
        crc16 = crc16_update(crc16, m_frame[i]);
    const bool good = m_frame[length - 2] == static_cast<std::uint8_t>(crc16 >> 8) &&
                      m_frame[length - 1] == static_cast<std::uint8_t>(crc16);
    return good ? Step::FrameComplete : Step::Nothing;
}
