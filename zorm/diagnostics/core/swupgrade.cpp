/*
 * Drives one upload target as a state machine moved by timer callbacks and by replies that the
 * dialog passes to OnReply. Start waits for the module's reply, Prepare loads the image and sets
 * the address cursor, and each block tick takes data at that cursor until no bytes are left and
 * the end message goes. One current timer serves the start delay, blocks, reply timeout and
 * presence check in turn, while a second one serves Wait. Callbacks receive only a timer id, so
 * they find their object through pActiveSWUpgrade_G and ignore ids that are no longer current. The
 * state itself is kept by the dialog.
 */
#include "zorm/diagnostics/core/swupgrade.h"

#include "communication/checksum.h"
#include "support/message_box_codes.h"
#include "support/syserrx.h"
#include "zorm/dbase/dbase_prompt.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/diagnostics_services.h"
#include "zorm/shell/core/frame_services.h"

#include <algorithm>
#include <cstdio>
#include <exception>

SWUpgrade* pActiveSWUpgrade_G = nullptr;

namespace {

constexpr std::uint32_t kWaitMs = 1000;

std::string MinutesAndSeconds(std::uint32_t minutes, std::uint32_t seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, seconds > 9 ? "%u:%u" : "%u:0%u", minutes, seconds);
    return text;
}

}  // namespace

std::string TimeLeftText(std::uint32_t milliseconds)
{
    if (milliseconds == 0)
        return {};
    // Fractions of a second are dropped: 95000 gives 1 and 35, while 999 gives "0:00" rather than
    // the empty text.
    return MinutesAndSeconds(milliseconds / 60000, milliseconds % 60000 / 1000);
}

std::string TimeLeftTextFromSeconds(std::uint32_t seconds)
{
    if (seconds == 0)
        return {};
    return MinutesAndSeconds(seconds / 60, seconds % 60);
}

std::string CrcText(std::uint16_t crc)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04Xh", static_cast<unsigned>(crc));
    return text;
}

std::uint16_t Crc16Over(std::uint16_t crc, const std::uint8_t* data, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        crc = crc16_update(crc, data[i]);
    return crc;
}

SWUpgrade::SWUpgrade(const SWUTarget& target, SWUpgradeDialog& dialog)
    : m_target(target), m_dialog(dialog)
{
    LoadSoftwareUploadStrings();
    pActiveSWUpgrade_G = this;
}

SWUpgrade::~SWUpgrade()
{
    KillTimers();
    m_image.Free();
    // The pointer is cleared only if it is still this object's, so an uploader made before this
    // one was destroyed stays active.
    if (pActiveSWUpgrade_G == this)
        pActiveSWUpgrade_G = nullptr;
}

void SWUpgrade::Abort()
{
    KillTimers();
    ZormFrame::State().m_zurCountdown.running = false;
    SetState(kSwuAborted);
}

bool SWUpgrade::OnStartReply(std::uintptr_t, std::intptr_t)
{
    return false;
}

bool SWUpgrade::OnLoadedReply(std::uintptr_t, std::intptr_t)
{
    return false;
}

bool SWUpgrade::OnStatusReply(std::uintptr_t, std::intptr_t)
{
    return false;
}

bool SWUpgrade::OnGroupReply(std::uintptr_t, std::intptr_t)
{
    return false;
}

bool SWUpgrade::OnErrorReply(std::uintptr_t, std::intptr_t)
{
    return false;
}

bool SWUpgrade::OnReply(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam)
{
    switch (message) {
    case WM_APP_SWU_START_REPLY:
        return OnStartReply(wparam, lparam);
    case WM_APP_SWU_LOADED_REPLY:
        return OnLoadedReply(wparam, lparam);
    case WM_APP_SWU_STATUS_REPLY:
        return OnStatusReply(wparam, lparam);
    case WM_APP_SWU_GROUP_REPLY:
        return OnGroupReply(wparam, lparam);
    case WM_APP_SWU_ERROR_REPLY:
        return OnErrorReply(wparam, lparam);
    default:
        return false;
    }
}

void SWUpgrade::Start()
{
    // StartReplyAsUsual acts on a start reply only in this state or in kSwuEnding, so the state is
    // set before the message goes.
    SetState(kSwuResetting);
    SendMsg(kSwuStartMsg, {m_target.console, TargetByte(), m_byResetCode});
    StartTimer(m_dwReplyTimeout, false, ReplyTimeoutTimerProc);
}

void SWUpgrade::SendEnd()
{
    SendMsg(kSwuEndMsg, EndPayload());
    StartTimer(m_dwReplyTimeout, false, ReplyTimeoutTimerProc);
}

void SWUpgrade::SendEndAwaitingRestart()
{
    m_bEndSent = true;
    SetState(kSwuEnding);
    // The qualified call bypasses any override of SendEnd, so an override can call this method
    // without recursing.
    SWUpgrade::SendEnd();
}

bool SWUpgrade::TickEnded()
{
    if (LinkLostFor(AbortsOnLinkDownForAnyConsole())) {
        Abort();
        return true;
    }
    if (m_nBytesLeft != 0)
        return false;
    // While SendTail answers true the block timer keeps running, and the next tick asks again.
    // Once it answers false the periodic timer is stopped, so the end message goes once and the
    // reply timeout takes over.
    if (!SendTail()) {
        KillCurrentTimer();
        SendEnd();
    }
    return true;
}

void SWUpgrade::SendNextBlocks()
{
    if (TickEnded())
        return;
    std::vector<std::uint8_t> message(m_byFullMsgLength);
    const int count = TakeBlock(message, SkipsErasedBlocks());
    // Either an erased block used up this tick or the remaining bytes were all erased. In the
    // second case the next tick finds no bytes left and ends the transfer.
    if (count == 0)
        return;
    // The last block may be short, so the length follows the bytes taken: with a 6-byte header, 40
    // remaining bytes make a 46-byte message.
    SendMsg(kSwuBlockMsg, message.data(), m_byHeaderLength + count);
    BlockSent(m_byBlockInterval + 12u);
}

// The order matters: the check values, first address and block count all depend on the image just
// read, and Prepared may use the block total. A failure ends in StopWithBox, before the start
// delay is scheduled, so no block is sent.
void SWUpgrade::Prepare()
{
    SetState(kSwuInitializing);
    m_dialog.SetProgress(0);
    m_image.Reset(ImageCapacity());
    switch (ReadImage()) {
    case ImageRead::Ok:
        break;
    case ImageRead::CannotOpen:
        StopWithBox(kFilesNotFoundBoxId);
        return;
    case ImageRead::Malformed:
        StopWithBox(kFileErrorBoxId);
        return;
    }
    if (!ComputeCrc()) {
        StopWithBox(kFileErrorBoxId);
        return;
    }
    m_dwBaseAddress = m_dwNextAddress = FirstAddress();
    m_dwLastAddress = m_image.lastAddress;
    m_nBlocksSent = 0;
    m_nBlocksTotal = CountDataBlocks();
    Prepared();
    StartTimer(m_dwStartDelay, false, StartDelayTimerProc);
}

void SWUpgrade::RequestPresence()
{
    SendMsg(kSwuPresenceMsg, {1, m_target.console, m_target.slot});
    StartTimer(m_dwPresenceTimeout, false, PresenceTimeoutTimerProc);
}

// Counts only blocks that will be sent, so progress can reach 100 percent. With 148-byte blocks,
// 300 bytes split into 148, 148 and 4; if the middle one is all 0xFF, the result is 2.
int SWUpgrade::CountDataBlocks() const
{
    const std::size_t end = std::min(m_nBytesLeft, m_image.bytes.size());
    int blocks = 0;
    for (std::size_t from = 0; from < end; from += m_byBlockSize) {
        const auto first = m_image.bytes.begin() + static_cast<std::ptrdiff_t>(from);
        const auto last = m_image.bytes.begin() + static_cast<std::ptrdiff_t>(std::min(end, from + m_byBlockSize));
        if (std::any_of(first, last, [](std::uint8_t byte) { return byte != 0xFF; }))
            ++blocks;
    }
    return blocks;
}

std::string SWUpgrade::ImagePath(unsigned stringId) const
{
    return FindImageFile(m_imageFolder.empty() ? SoftwareImageFolder() : m_imageFolder, stringId);
}

bool SWUpgrade::FilePresent(unsigned stringId) const
{
    return !ImagePath(stringId).empty();
}

std::size_t SWUpgrade::NextImageOffset() const
{
    // The cursor is relative to the base address. With word addresses, base 0x100 and next 0x110
    // are 16 words apart, which is byte offset 32.
    const std::size_t words = m_dwNextAddress - m_dwBaseAddress;
    return WordAddressed() ? words * 2 : words;
}

int SWUpgrade::SendMsg(std::uint8_t type, const std::uint8_t* payload, int length)
{
    return SendZurFrame(type, length, payload);
}

bool SWUpgrade::IsMine(std::uintptr_t wparam, std::intptr_t lparam, bool checkCpu, bool checkSlot) const
{
    const auto console = static_cast<std::uint8_t>(wparam >> 16);
    const auto slot = static_cast<std::uint8_t>(lparam & 0xFF);
    // The shift binds tighter than the mask, so an lparam of 0x200005 gives CPU 2 and slot 5.
    const auto cpu = static_cast<std::uint8_t>(lparam >> 20 & 0x0F);
    return console == m_target.console && (!checkSlot || slot == m_target.slot) && (!checkCpu || cpu == m_target.cpu);
}

bool SWUpgrade::HasMainFrame() const
{
    return ZormFrame::Services().MainWindow() != nullptr;
}

bool SWUpgrade::LinkLostFor(bool anyConsole) const
{
    // Without a main frame the link never counts as lost. Console 0 tolerates a link that is down
    // unless the class asks otherwise.
    return HasMainFrame() && !ZormFrame::State().m_bLinkUp && (anyConsole || m_target.console != 0);
}

void SWUpgrade::StartTimer(std::uint32_t periodMs, bool periodic, void (*proc)(unsigned))
{
    // A timer still running would tick on unheard; it goes first.
    KillCurrentTimer();
    m_nTimerId = m_dialog.Timers().StartTimer(std::max(periodMs, kMinimumTimerIntervalMs), periodic, proc);
}

void SWUpgrade::KillCurrentTimer()
{
    if (m_nTimerId != 0)
        m_dialog.Timers().KillTimer(m_nTimerId);
    // Zero means no timer. Clearing the id also makes ActiveForTimer reject a late tick of the
    // killed timer.
    m_nTimerId = 0;
}

void SWUpgrade::KillTimers()
{
    KillCurrentTimer();
    if (m_nWaitTimerId != 0)
        m_dialog.Timers().KillTimer(m_nWaitTimerId);
    m_nWaitTimerId = 0;
    m_afterWait = nullptr;
}

void SWUpgrade::Wait(std::function<void()> then)
{
    // Only one wait can be pending; a new one replaces both the timer and the action of the old.
    if (m_nWaitTimerId != 0)
        m_dialog.Timers().KillTimer(m_nWaitTimerId);
    m_afterWait = std::move(then);
    m_nWaitTimerId = m_dialog.Timers().StartTimer(kWaitMs, false, WaitTimerProc);
}

void SWUpgrade::PrepareAgain()
{
    KillTimers();
    Prepare();
}

void SWUpgrade::StartReplyAsUsual()
{
    const int state = State();
    if (state != kSwuResetting && state != kSwuEnding)
        return;
    // A start reply after the end message means the target has failed; before it, the reply is the
    // go-ahead to load the image. In other states the reply is ignored, so a running transfer is
    // not begun again.
    if (m_bEndSent)
        Failed();
    else
        PrepareAgain();
}

void SWUpgrade::Done(std::uint16_t crc)
{
    // The reply timeout must stop first, or it could still turn a finished target into a failed
    // one. The end is posted rather than called, because the dialog deletes this object in
    // response and this method has to return first.
    KillTimers();
    SetState(kSwuDone);
    m_dialog.ShowCrc(CrcText(crc));
    if (!m_dialog.PostTargetDone())
        SYSERR_PRINT(4, "The end of the software upload target could not be posted.");
}

void SWUpgrade::Failed()
{
    KillTimers();
    SetState(kSwuFailed);
    if (!m_dialog.PostTargetDone())
        SYSERR_PRINT(4, "The end of the software upload target could not be posted.");
}

void SWUpgrade::Restart()
{
    // This has to precede Wait, since KillTimers would also cancel the wait just set. It also
    // keeps the old reply timeout from expiring during the pause.
    KillTimers();
    Wait([this] { Start(); });
}

bool SWUpgrade::StartReply(std::uintptr_t wparam, std::intptr_t lparam, bool checkCpu)
{
    if (!IsMine(wparam, lparam, checkCpu))
        return false;
    StartReplyAsUsual();
    return true;
}

bool SWUpgrade::LoadedReply(std::uintptr_t wparam, std::intptr_t lparam, bool checkCpu)
{
    if (!IsMine(wparam, lparam, checkCpu))
        return false;
    // After a plain SendEnd the state is still kSwuInProgress, and this reply moves it to
    // kSwuEnding, which StatusReply needs before it reports Done. No timer is touched, so the
    // timeout begun by SendEnd keeps bounding the wait.
    if (State() == kSwuInProgress) {
        m_bEndSent = true;
        SetState(kSwuEnding);
    }
    return true;
}

bool SWUpgrade::StatusReply(std::uintptr_t wparam, std::intptr_t lparam, bool checkCpu, std::uint16_t value,
                            bool checkSlot)
{
    if (!IsMine(wparam, lparam, checkCpu, checkSlot))
        return false;
    // The value shown at Done comes from the caller, not from the reply. In any other state the
    // reply is still claimed as this target's but changes nothing.
    if (State() == kSwuEnding)
        Done(value);
    else if (State() == kSwuResetting)
        Restart();
    return true;
}

int SWUpgrade::TakeBlock(std::vector<std::uint8_t>& message, bool skipErased)
{
    const int header = m_byHeaderLength;
    for (;;) {
        if (m_nBytesLeft == 0)
            return 0;
        const int count = static_cast<int>(std::min<std::size_t>(m_nBytesLeft, m_byBlockSize));
        const std::size_t offset = NextImageOffset();
        // The bytes to send were checked against the image when it was read; should that ever
        // fail, the transfer ends rather than read past the image.
        if (offset + static_cast<std::size_t>(count) > m_image.bytes.size() ||
            header + count > static_cast<int>(message.size())) {
            SYSERR_PRINT(4, "Software upload block at offset %zu lies outside the image.", offset);
            m_nBytesLeft = 0;
            return 0;
        }
        std::fill(message.begin(), message.end(), 0xFF);
        message[0] = m_target.console;
        message[1] = BlockTargetByte();
        const std::uint32_t address = BlockAddress();
        // Writes the address most significant byte first into whatever the header leaves after two
        // bytes. For 0x00012345, a 6-byte header gives 00 01 23 45 and a 5-byte header gives 01 23
        // 45.
        for (int i = 2; i < header; ++i)
            message[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(address >> (8 * (header - 1 - i)));
        const std::uint8_t* data = m_image.bytes.data() + offset;
        std::copy_n(data, count, message.begin() + header);
        OnBlockTaken(data, count);
        // The cursor moves before the erased test, so a skipped block is left behind and the next
        // message carries the address after the gap. A 48-byte block advances a word address by
        // 24.
        m_nBytesLeft -= static_cast<std::size_t>(count);
        m_dwNextAddress += static_cast<std::uint32_t>(WordAddressed() ? count / 2 : count);
        if (std::any_of(data, data + count, [](std::uint8_t byte) { return byte != 0xFF; }))
            return count;
        if (!skipErased)
            return 0;
    }
}

void SWUpgrade::BlockSent(std::uint32_t msPerBlock)
{
    // Counted even while the countdown runs; only the display is left to the countdown.
    ++m_nBlocksSent;
    if (ZormFrame::State().m_zurCountdown.running)
        return;
    const int left = std::max(m_nBlocksTotal - m_nBlocksSent, 0);
    // 50 of 200 blocks show 25 percent. A total of 0 shows 100, which avoids dividing by zero.
    m_dialog.SetProgress(m_nBlocksTotal > 0 ? std::min(m_nBlocksSent * 100 / m_nBlocksTotal, 100) : 100);
    m_dialog.SetTimeLeft(static_cast<std::uint32_t>(left) * msPerBlock);
}

void SWUpgrade::StopWithBox(unsigned stringId)
{
    // Aborting first means none of this uploader's timers is running when the box appears.
    Abort();
    ZormFrame::Services().ShowMessageBoxFromId(stringId, MB_OK, IDOK);
}

namespace {

// A callback's work; a failure is logged and goes no further than the timer.
template <class Work>
void Guarded(const char* what, Work work)
{
    try {
        work();
    } catch (const std::exception& error) {
        SYSERR_PRINT(4, "Exception caught in the software upload's %s: %s", what, error.what());
    }
}

}  // namespace

SWUpgrade* SWUpgrade::ActiveForTimer(unsigned id)
{
    SWUpgrade* self = pActiveSWUpgrade_G;
    // The id must match the current timer, so a tick from a replaced timer or a previous uploader
    // does nothing.
    return self && id != 0 && id == self->m_nTimerId ? self : nullptr;
}

void SWUpgrade::StartDelayTimerProc(unsigned id)
{
    if (SWUpgrade* self = ActiveForTimer(id))
        Guarded("start delay", [self] {
            self->KillCurrentTimer();
            self->SetState(kSwuInProgress);
            // Prepared has already filled in the seconds by now. From here on BlockSent leaves
            // progress and time left alone for this slot.
            if (self->m_target.slot == kZurSlot)
                ZormFrame::State().m_zurCountdown.running = true;
            // The one-shot delay gives way to a periodic timer, which runs until TickEnded or one
            // of the ending paths kills it.
            self->StartTimer(self->m_byBlockInterval, true, BlockTimerProc);
        });
}

void SWUpgrade::BlockTimerProc(unsigned id)
{
    if (SWUpgrade* self = ActiveForTimer(id))
        Guarded("block timer", [self] { self->SendNextBlocks(); });
}

void SWUpgrade::ReplyTimeoutTimerProc(unsigned id)
{
    // Serves both waits, the one after the start message and the one after the end message; expiry
    // of either fails the target.
    if (SWUpgrade* self = ActiveForTimer(id))
        Guarded("reply timer", [self] { self->Failed(); });
}

void SWUpgrade::PresenceTimeoutTimerProc(unsigned id)
{
    if (SWUpgrade* self = ActiveForTimer(id))
        Guarded("presence timer", [self] {
            self->KillCurrentTimer();
            self->SetState(kSwuAbsent);
            // Unlike Abort, this tells the dialog that the target has ended, so the queue can go
            // on to the next entry.
            if (!self->m_dialog.PostTargetDone())
                SYSERR_PRINT(4, "The end of the software upload target could not be posted.");
        });
}

void SWUpgrade::WaitTimerProc(unsigned id)
{
    SWUpgrade* self = pActiveSWUpgrade_G;
    if (!self || id == 0 || id != self->m_nWaitTimerId)
        return;
    Guarded("wait", [self] {
        self->m_dialog.Timers().KillTimer(self->m_nWaitTimerId);
        self->m_nWaitTimerId = 0;
        // The action is moved to a local and the members are cleared before it runs, because it
        // may call Wait again. Otherwise the new wait would overwrite the function being executed,
        // or its timer id would be lost afterwards.
        const std::function<void()> then = std::move(self->m_afterWait);
        self->m_afterWait = nullptr;
        if (then)
            then();
    });
}
