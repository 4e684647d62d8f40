// The software upload engine: the base of the objects that load new software into one hardware
// module (a "target": the central processor, an operator position's audio box, or one processor
// of an audio processor module) over the link to the central processor, which relays what is
// addressed to another module. Exactly one uploader exists at a time; the upload dialog creates
// it for the current entry of its queue, hands it the central processor's replies and deletes it
// when the target has ended. The uploader reports its state, progress, time left and check value
// back to the dialog. User-interface thread only.
//
// A target is: Start (message 32, state 2) -> the module's start reply -> Prepare (state 1: the
// image is read and checked) -> the start delay -> blocks of message 33 on the block timer
// (state 4) -> the end message 34 -> the final reply (state 6), or no reply in time (state 7).
#pragma once

#include "zorm/diagnostics/core/swu_image_files.h"
#include "zorm/diagnostics/core/upload_timers.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Posted to the dialog (no parameters) when the target has ended and the next may begin.
inline constexpr std::uint32_t WM_APP_SWU_TARGET_DONE = 0x8008;

// The link's messages of an upload.
inline constexpr std::uint8_t kSwuStartMsg = 32;
inline constexpr std::uint8_t kSwuBlockMsg = 33;
inline constexpr std::uint8_t kSwuEndMsg = 34;
inline constexpr std::uint8_t kSwuGroupMsg = 36;
inline constexpr std::uint8_t kSwuPresenceMsg = 112;

// Board types, CPUs and slots of a target.
enum SWUBoard : std::uint8_t {
    kBoardZur = 0,
    kBoardYem = 1,
    kBoardVik = 2,
    kBoardDualVik = 3,
    kBoardVikII = 4,
    kBoardDualVikII = 5,
};
enum SWUCpu : std::uint8_t { kCpuMaster = 0, kCpuSlave = 1, kCpuBoot = 2 };
inline constexpr std::uint8_t kYemSlot = 0;
inline constexpr std::uint8_t kZurSlot = 5;

// The states of a target as the dialog shows them.
enum SWUState : int {
    kSwuReady = 0,
    kSwuInitializing = 1,
    kSwuResetting = 2,
    kSwuEnding = 3,  // shown "Resetting" too: the end message went and the module restarts
    kSwuInProgress = 4,
    kSwuAborted = 5,
    kSwuDone = 6,
    kSwuFailed = 7,
    kSwuPending = 8,
    kSwuAbsent = 10,
    kSwuWrongVik = 11,
    kSwuFilesNotFound = 12,
};

// The target of an uploader, as the queue entry begins with it.
struct SWUTarget {
    std::uint8_t console = 0;    // 0..35
    std::uint8_t boardType = 0;  // SWUBoard
    std::uint8_t cpu = 0;        // SWUCpu
    std::uint8_t slot = 0;       // 0 the audio box, 1..3 an audio processor module, 5 the central processor
};

// What an uploader asks of the upload dialog that runs it.
class SWUpgradeDialog {
public:
    virtual ~SWUpgradeDialog() = default;
    // The state of the current entry, which the dialog keeps and shows at each change.
    virtual int GetState() const = 0;
    virtual void SetState(int state) = 0;
    // The progress bar in percent, and the time left in milliseconds.
    virtual void SetProgress(int percent) = 0;
    virtual void SetTimeLeft(std::uint32_t milliseconds) = 0;
    // The current entry's check value column, at Done.
    virtual void ShowCrc(const std::string& text) = 0;
    // Posts WM_APP_SWU_TARGET_DONE to the dialog; false when it could not be posted.
    virtual bool PostTargetDone() = 0;
    // The master console, as the central processor reported it.
    virtual int MasterConsole() const = 0;
    // The timers the uploader runs on.
    virtual UploadTimers& Timers() = 0;
};

// The time left as the dialog shows it: minutes and seconds ("1:35", "0:07"), empty for 0.
std::string TimeLeftText(std::uint32_t milliseconds);
std::string TimeLeftTextFromSeconds(std::uint32_t seconds);
// A check value as the queue shows it at Done: "6D0Dh".
std::string CrcText(std::uint16_t crc);
// The check value continued over the bytes (CRC-16/MCRF4XX steps, crc16_update).
std::uint16_t Crc16Over(std::uint16_t crc, const std::uint8_t* data, std::size_t count);

// Appends the low `bytes` bytes of the value, most significant first, as the upload messages
// carry their addresses and check values.
inline void AppendBigEndian(std::vector<std::uint8_t>& message, std::uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        message.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

class SWUpgrade;
// The uploader whose timer callbacks run; each uploader is it from its making to its end.
extern SWUpgrade* pActiveSWUpgrade_G;

class SWUpgrade {
public:
    // Copies the target; the dialog must outlive the uploader.
    SWUpgrade(const SWUTarget& target, SWUpgradeDialog& dialog);
    // Kills the timers and frees the image.
    virtual ~SWUpgrade();
    SWUpgrade(const SWUpgrade&) = delete;
    SWUpgrade& operator=(const SWUpgrade&) = delete;

    // Stops the target: kills the timers, stops the central processor's countdown, state 5. The
    // dialog is not told the target ended, so its queue stops here.
    virtual void Abort();
    // The central processor's replies, packed as the link's handlers post them (wparam bits 16..23
    // the console; lparam bits 0..7 the slot and bits 20..23 the CPU): true when the reply is this
    // target's, false for another target's or a kind this class ignores.
    virtual bool OnStartReply(std::uintptr_t wparam, std::intptr_t lparam);   // 32
    virtual bool OnLoadedReply(std::uintptr_t wparam, std::intptr_t lparam);  // 35
    virtual bool OnStatusReply(std::uintptr_t wparam, std::intptr_t lparam);  // 33
    virtual bool OnGroupReply(std::uintptr_t wparam, std::intptr_t lparam);   // 36
    virtual bool OnErrorReply(std::uintptr_t wparam, std::intptr_t lparam);   // 112
    // The reply of a dialog message (WM_APP_SWU_START_REPLY and the others) to its handler; false
    // for another message.
    bool OnReply(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);

    // State 2, message 32, the reply timer. A running timer is not killed; callers kill it first.
    virtual void Start();
    // Message 34 and the reply timer.
    virtual void SendEnd();
    // One tick of the block timer.
    virtual void SendNextBlocks();
    // Whether every image file of the class is in the image folder.
    virtual bool FilesPresent() = 0;
    // The check values of the image; false when they cannot be had.
    virtual bool ComputeCrc() = 0;
    // Reads and checks the image and schedules the transfer after the start delay.
    virtual void Prepare();
    // Reads the image files into the image.
    virtual ImageRead ReadImage() = 0;

    // Asks the central processor whether the target is there (112 [1, console, slot]) and
    // starts the presence timer, whose expiry ends the target ABSENT.
    void RequestPresence();
    // The presence answer came: the presence timer stops.
    void PresenceAnswered() { KillCurrentTimer(); }
    // The blocks among the bytes to send that hold a byte other than 0xFF.
    int CountDataBlocks() const;
    // Whether the file of the string id is in the image folder.
    bool FilePresent(unsigned stringId) const;

    // The folder the image files are read from: the program folder unless a test names another.
    void SetImageFolder(std::string folder) { m_imageFolder = std::move(folder); }

    const SWUTarget& Target() const { return m_target; }
    const SoftwareImage& Image() const { return m_image; }
    int BlocksTotal() const { return m_nBlocksTotal; }
    int BlocksSent() const { return m_nBlocksSent; }
    std::size_t BytesLeft() const { return m_nBytesLeft; }
    std::uint32_t BaseAddress() const { return m_dwBaseAddress; }
    std::uint32_t LastAddress() const { return m_dwLastAddress; }
    std::uint16_t Crc() const { return m_wCrc; }
    bool EndSent() const { return m_bEndSent; }
    unsigned TimerId() const { return m_nTimerId; }

    // The timer callbacks: each acts only for the current timer of the active uploader.
    static void StartDelayTimerProc(unsigned id);
    static void BlockTimerProc(unsigned id);
    static void ReplyTimeoutTimerProc(unsigned id);
    static void PresenceTimeoutTimerProc(unsigned id);
    // The end of a 1 s wait of the reply paths.
    static void WaitTimerProc(unsigned id);

protected:
    // Writes a message to the central processor; answers what the link answered.
    virtual int SendMsg(std::uint8_t type, const std::uint8_t* payload, int length);
    int SendMsg(std::uint8_t type, const std::vector<std::uint8_t>& payload)
    {
        return SendMsg(type, payload.data(), static_cast<int>(payload.size()));
    }

    // The size of the class's image buffer.
    virtual std::size_t ImageCapacity() const = 0;
    // The first address of the transfer, once the image is read.
    virtual std::uint32_t FirstAddress() const = 0;
    // Where in the image the next block begins.
    virtual std::size_t NextImageOffset() const;
    // The end message's payload.
    virtual std::vector<std::uint8_t> EndPayload() const = 0;
    // Prepare's last step before the start delay.
    virtual void Prepared() {}
    // Whether addresses count 16-bit words (two image bytes each).
    virtual bool WordAddressed() const { return false; }
    // The target byte and the address of the next block's message.
    virtual std::uint8_t BlockTargetByte() const { return TargetByte(); }
    virtual std::uint32_t BlockAddress() const { return m_dwNextAddress; }
    // Whether a link that is down stops the blocks whatever the console (else not for console 0).
    virtual bool AbortsOnLinkDownForAnyConsole() const { return false; }
    // The bytes of a block just taken for sending, 0xFF ones too.
    virtual void OnBlockTaken(const std::uint8_t* /*data*/, int /*count*/) {}
    // Whether a tick passes over erased blocks to the next that holds data (else an erased block
    // takes the tick).
    virtual bool SkipsErasedBlocks() const { return true; }
    // A last block that follows the bytes to send: true when the tick sent it.
    virtual bool SendTail() { return false; }

    // The message's target byte: slot << 4 | CPU.
    std::uint8_t TargetByte() const { return static_cast<std::uint8_t>(m_target.slot << 4 | m_target.cpu); }
    // Whether a reply is this target's: the same console and slot, and with `checkCpu` the same
    // CPU; with `checkSlot` false the slot is not compared.
    bool IsMine(std::uintptr_t wparam, std::intptr_t lparam, bool checkCpu, bool checkSlot = true) const;
    int State() const { return m_dialog.GetState(); }
    void SetState(int state) { m_dialog.SetState(state); }
    bool HasMainFrame() const;
    bool LinkLostFor(bool anyConsole) const;

    // Starts the current timer; the current one must have been killed.
    void StartTimer(std::uint32_t periodMs, bool periodic, void (*proc)(unsigned));
    // Kills the current timer, or it and a pending wait.
    void KillCurrentTimer();
    void KillTimers();
    // Calls `then` after 1 s; killing the timers cancels it.
    void Wait(std::function<void()> then);

    // Reply paths shared by the classes: kill the timers and prepare anew; the start reply in
    // states 2 and 3 (Failed once the end message went, else prepare anew); Done with the check
    // value; Failed; and a restart: Start again after 1 s.
    void PrepareAgain();
    void StartReplyAsUsual();
    void Done(std::uint16_t crc);
    void Failed();
    void Restart();
    // The reply handlers most classes share: the start reply as usual; the loaded reply while
    // the blocks go marks the end sent and shows the module restarting; the status reply ends
    // the target Done with `value` after the end, or restarts it while starting. Each answers
    // whether the reply was the target's.
    bool StartReply(std::uintptr_t wparam, std::intptr_t lparam, bool checkCpu);
    bool LoadedReply(std::uintptr_t wparam, std::intptr_t lparam, bool checkCpu);
    bool StatusReply(std::uintptr_t wparam, std::intptr_t lparam, bool checkCpu, std::uint16_t value,
                     bool checkSlot = true);

    // The start of every tick: a lost link aborts, and with no bytes left the tail or the end
    // message goes. True when the tick is over.
    bool TickEnded();

    // Takes the next block into `message` after its header: the number of data bytes taken, or
    // 0 when the bytes ran out first. Blocks of only 0xFF are passed over when `skipErased`, else
    // one of them ends the take with 0.
    int TakeBlock(std::vector<std::uint8_t>& message, bool skipErased);
    // A block went: the count, and unless the central processor's countdown runs, the progress
    // and the time left at `msPerBlock` each.
    void BlockSent(std::uint32_t msPerBlock);
    // Prepare that cannot go on: Abort, then the box of the string id.
    void StopWithBox(unsigned stringId);
    // The full path of the image file of the string id; empty when it is not there.
    std::string ImagePath(unsigned stringId) const;
    // The VIK classes' end: the end message is marked sent and the state shows the module
    // restarting before it goes.
    void SendEndAwaitingRestart();

    // Transfer parameters.
    std::uint8_t m_byResetCode = 34;
    std::uint8_t m_byHeaderLength = 5;  // 6: a 4-byte address
    std::uint8_t m_byBlockSize = 48;
    std::uint8_t m_byFullMsgLength = 53;
    std::uint8_t m_byBlockInterval = 16;
    std::uint32_t m_dwPresenceTimeout = 10000;
    std::uint32_t m_dwStartDelay = 10000;
    std::uint32_t m_dwReplyTimeout = 60000;
    std::uint8_t m_byMsPerBlockMaster = 21;
    std::uint8_t m_byMsPerBlockOther = 16;

    // Run-time fields.
    std::uint16_t m_wCrc = 0xFFFF;
    bool m_bEndSent = false;
    int m_nBlocksSent = 0;
    int m_nBlocksTotal = 0;
    std::size_t m_nBytesLeft = 0;
    std::uint32_t m_dwNextAddress = 0;
    std::uint32_t m_dwBaseAddress = 0;
    std::uint32_t m_dwLastAddress = 0;
    SoftwareImage m_image;
    SWUTarget m_target;
    SWUpgradeDialog& m_dialog;

private:
    // The active uploader when `id` is its current timer, else null.
    static SWUpgrade* ActiveForTimer(unsigned id);

    unsigned m_nTimerId = 0;
    unsigned m_nWaitTimerId = 0;
    std::function<void()> m_afterWait;
    // Empty: the program folder.
    std::string m_imageFolder;
};
