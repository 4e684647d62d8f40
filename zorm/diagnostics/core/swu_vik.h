// The uploaders of the audio processor modules. A second-generation module (VIK Gen II) takes its
// application from "VIKIIAPP.IHX" and its boot code from "VIKIIBoot.IHX", both with word
// addresses; a first-generation one takes its master processor's image from "VIK152.X" and its
// slave processor's from "VIKTMS.LO" and "VIKTMS.HI". All of them mark the end message sent and
// show the module restarting before they send it, and end on the module's status reply.
#pragma once

#include "zorm/diagnostics/core/swupgrade.h"

class SWUVikII : public SWUpgrade {
public:
    static constexpr std::size_t kImageBytes = 0x40000;
    static constexpr std::uint32_t kFirstAddress = 0x10000;

    SWUVikII(const SWUTarget& target, SWUpgradeDialog& dialog);

    bool OnStartReply(std::uintptr_t wparam, std::intptr_t lparam) override;
    bool OnStatusReply(std::uintptr_t wparam, std::intptr_t lparam) override;
    // A start answer of the module (36) while starting.
    bool OnGroupReply(std::uintptr_t wparam, std::intptr_t lparam) override;
    // The module's error while starting, ending or transferring fails the target.
    bool OnErrorReply(std::uintptr_t wparam, std::intptr_t lparam) override;
    void SendEnd() override { SendEndAwaitingRestart(); }
    bool FilesPresent() override { return FilePresent(ImageFileId()); }
    // Over the bytes to send.
    bool ComputeCrc() override;
    ImageRead ReadImage() override;

protected:
    std::size_t ImageCapacity() const override { return kImageBytes; }
    std::uint32_t FirstAddress() const override { return kFirstAddress; }
    bool WordAddressed() const override { return true; }
    std::vector<std::uint8_t> EndPayload() const override;
    virtual unsigned ImageFileId() const { return kVikIIAppFileId; }
    // The bytes of an image of `length` bytes that go in blocks; -1 refuses the image.
    virtual std::int64_t BytesToSend(std::size_t length) const { return static_cast<std::int64_t>(length); }
    // The application's replies name its CPU too.
    virtual bool ChecksCpu() const { return true; }
};

// The boot code: sent one block a tick, then its last two bytes to word address 0x7FFF; the
// module's start reply after the end message ends it Done.
class SWUBootVikII : public SWUVikII {
public:
    static constexpr std::size_t kImageBytes = 0x10000;
    static constexpr std::uint32_t kTailAddress = 0x7FFF;

    SWUBootVikII(const SWUTarget& target, SWUpgradeDialog& dialog);

    bool OnStartReply(std::uintptr_t wparam, std::intptr_t lparam) override;

protected:
    std::size_t ImageCapacity() const override { return kImageBytes; }
    std::uint32_t FirstAddress() const override { return 0; }
    unsigned ImageFileId() const override { return kVikIIBootFileId; }
    // All but the last two bytes, which go last to their own address.
    std::int64_t BytesToSend(std::size_t length) const override
    {
        return static_cast<std::int64_t>(length) - 2;
    }
    bool ChecksCpu() const override { return false; }
    // The tail block counts among the blocks.
    void Prepared() override;
    // One block a tick, erased or not.
    bool SkipsErasedBlocks() const override { return false; }
    bool SendTail() override;

private:
    bool m_bTailSent = false;
};

// A first-generation module's master processor: the whole image of 0x2000..0xFEFF, its erased
// blocks passed over.
class SWUVikM : public SWUpgrade {
public:
    static constexpr std::size_t kImageBytes = 57088;

    SWUVikM(const SWUTarget& target, SWUpgradeDialog& dialog);

    bool OnStartReply(std::uintptr_t wparam, std::intptr_t lparam) override;
    bool OnStatusReply(std::uintptr_t wparam, std::intptr_t lparam) override;
    void SendEnd() override { SendEndAwaitingRestart(); }
    bool FilesPresent() override { return FilePresent(kVik152FileId); }
    // Over the whole image.
    bool ComputeCrc() override;
    ImageRead ReadImage() override;

protected:
    std::size_t ImageCapacity() const override { return kImageBytes; }
    std::uint32_t FirstAddress() const override { return kSectionFirstAddress; }
    std::vector<std::uint8_t> EndPayload() const override;
};

// A first-generation module's slave processor: two halves of 0xFF00 bytes, the second addressed
// to CPU 3 from 0 again; a check value for each half.
class SWUVikS : public SWUpgrade {
public:
    static constexpr std::size_t kImageBytes = 130560;

    SWUVikS(const SWUTarget& target, SWUpgradeDialog& dialog);

    bool OnStartReply(std::uintptr_t wparam, std::intptr_t lparam) override;
    // Done with the two halves' values combined; while preparing or transferring the module's
    // status reply starts the whole target again after 1 s with a fresh image.
    bool OnStatusReply(std::uintptr_t wparam, std::intptr_t lparam) override;
    void SendEnd() override { SendEndAwaitingRestart(); }
    bool FilesPresent() override { return FilePresent(kVikTmsLoFileId) && FilePresent(kVikTmsHiFileId); }
    bool ComputeCrc() override;
    ImageRead ReadImage() override;

    std::uint16_t FirstHalfCrc() const { return m_wCrcLo; }
    std::uint16_t SecondHalfCrc() const { return m_wCrcHi; }

protected:
    std::size_t ImageCapacity() const override { return kImageBytes; }
    std::uint32_t FirstAddress() const override { return 0; }
    std::uint8_t BlockTargetByte() const override;
    std::uint32_t BlockAddress() const override;
    bool AbortsOnLinkDownForAnyConsole() const override { return true; }
    std::vector<std::uint8_t> EndPayload() const override;

private:
    std::uint16_t m_wCrcLo = 0xFFFF;
    std::uint16_t m_wCrcHi = 0xFFFF;
};
