// The uploader of an operator position's audio box: "YEM.IHX" with word addresses, in blocks of
// 24 bytes that each carry the check value so far. After every 30 blocks it asks the module to
// confirm the group (36) and goes on when the module answers; the first five answers hold the
// next block for a second.
#pragma once

#include "zorm/diagnostics/core/swupgrade.h"

class SWUYem : public SWUpgrade {
public:
    static constexpr std::size_t kImageBytes = 0x80000;
    // Block messages between two group messages.
    static constexpr int kGroupBlocks = 30;
    // Group answers that hold the next block.
    static constexpr int kHeldGroupReplies = 5;

    SWUYem(const SWUTarget& target, SWUpgradeDialog& dialog);

    bool OnStartReply(std::uintptr_t wparam, std::intptr_t lparam) override;
    bool OnLoadedReply(std::uintptr_t wparam, std::intptr_t lparam) override;
    bool OnStatusReply(std::uintptr_t wparam, std::intptr_t lparam) override;
    bool OnGroupReply(std::uintptr_t wparam, std::intptr_t lparam) override;
    void SendNextBlocks() override;
    bool FilesPresent() override;
    // The check value runs over the blocks as they are taken, so it only starts afresh here.
    bool ComputeCrc() override;
    ImageRead ReadImage() override;

protected:
    std::size_t ImageCapacity() const override { return kImageBytes; }
    std::uint32_t FirstAddress() const override { return m_image.baseAddress; }
    std::size_t NextImageOffset() const override { return m_nTotalLength - m_nBytesLeft; }
    bool WordAddressed() const override { return true; }
    void OnBlockTaken(const std::uint8_t* data, int count) override;
    std::vector<std::uint8_t> EndPayload() const override;
    void Prepared() override { m_nTotalLength = m_nBytesLeft; }

private:
    std::size_t m_nTotalLength = 0;
    int m_nGroupCounter = 1;
    bool m_bSendingEnabled = true;
    int m_nGroupReplies = 0;
};
