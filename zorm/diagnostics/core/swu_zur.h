// The uploader of the central processor's software: its main image "ZUR.BIN" and its DSP part
// "ZURDSP.AHX" in one image, sent in blocks of 148 bytes with 4-byte addresses as fast as the
// timers allow. Its progress is a countdown of the main frame rather than the block count; the
// module reports its image loaded (35) and then its restart (33).
#pragma once

#include "zorm/diagnostics/core/swupgrade.h"

class SWUZur : public SWUpgrade {
public:
    static constexpr std::size_t kImageBytes = 2097152;

    SWUZur(const SWUTarget& target, SWUpgradeDialog& dialog);

    bool OnStartReply(std::uintptr_t wparam, std::intptr_t lparam) override;
    bool OnLoadedReply(std::uintptr_t wparam, std::intptr_t lparam) override;
    // Matched on the console and the CPU alone.
    bool OnStatusReply(std::uintptr_t wparam, std::intptr_t lparam) override;
    bool FilesPresent() override;
    // The main check value over the main part's addresses and the DSP check value over the DSP
    // part's; false when either range holds no byte of the transfer.
    bool ComputeCrc() override;
    // Both files, then the DSP part's end and the bytes to send: the binary's size, the DSP
    // bytes and the gap between the main part's end and the DSP part's start, rounded up to a
    // multiple of 4; a file or a count that would reach past the image is refused.
    ImageRead ReadImage() override;

    std::uint16_t DspCrc() const { return m_wDspCrc; }

protected:
    std::size_t ImageCapacity() const override { return kImageBytes; }
    std::uint32_t FirstAddress() const override { return m_image.baseAddress; }
    std::vector<std::uint8_t> EndPayload() const override;
    // The countdown's total and remaining seconds for the data blocks.
    void Prepared() override;

private:
    std::uint16_t m_wDspCrc = 0xFFFF;
    std::size_t m_nDspBytes = 0;
};
