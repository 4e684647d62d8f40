// The central processor at the far end of the configuration manager's link, as the tests play
// it: it sits on the master side of a pseudo-terminal whose slave stands in for COM1 and speaks
// the link protocol's peer side itself: it acknowledges the program's frames, numbers its own,
// adds their check byte and sends each only after the one before was acknowledged (resending a
// frame that is not, at most five times). It records what the program sends and answers by
// script. Unlike a second program-side endpoint, it never sends the opening and time frames that
// only the program sends. Given a rate, the peer sits at the far end of a null-modem cable of two
// pseudo-terminals that carries at most that many bytes a second each way, as a serial line does.
//
// It can serve a system database image as the central processor does: the check value (57) on
// each request (48, 53); on a download answer with the send bit (54): the size (55), chunks of
// 184 image bytes (48), after every 16 chunks a poll (49) whose echo it awaits, and the end (50).
//
// It can take an upload into an image of its own as the central processor does: the blocks of the
// older protocol (50: offset and data) and the regions of the live-update sender (55: kind, index,
// sub, offset and data); each round's 51 is answered with a 51; the closing message (the fifteen
// CRC-16 values of 52, or the 55 of kind 0 with the CRC-32 of the whole image) is checked against
// its image and answered with the update result (58: 0 when they match).
#pragma once

#include "platform/message_target.h"
#include "testing/pseudo_terminal.h"
#include "zorm/shell/core/comm.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class ZurPeer {
public:
    using Bytes = std::vector<std::uint8_t>;
    struct Frame {
        std::uint8_t type = 0;
        Bytes payload;
        bool operator==(const Frame&) const = default;
    };
    // The frames that answer one received frame.
    using Script = std::function<std::vector<Frame>(const Frame&)>;

    explicit ZurPeer(std::int64_t bytesPerSecond = 0);
    ~ZurPeer();
    ZurPeer(const ZurPeer&) = delete;
    ZurPeer& operator=(const ZurPeer&) = delete;

    bool IsValid() const { return m_fd >= 0; }
    // The device that stands for COM1.
    const std::string& DevicePath() const { return m_devicePath; }
    // Points COM1 of the registry store (which the test has moved to a scratch folder) at the
    // peer's device.
    bool MapCom1() const;

    // Whether the program's frames are acknowledged (they are unless a test stops it).
    void SetAcking(bool acking) { m_acking = acking; }
    // Frames of this type are answered by the script's frames.
    void Answer(std::uint8_t type, Script script);
    // Queues one frame for sending.
    void Send(std::uint8_t type, const Bytes& payload);
    // Queues the version report (114) of a central processor of software 138, version 93, whose
    // database has the schema, with its capabilities of the new transfer and of live update.
    void SendVersionReport(int schema, bool newTransfer, bool liveUpdate);

    // Every frame the program sent, in order, but acknowledgements, keep-alives and repeats.
    std::vector<Frame> Received() const;
    // Those of the types.
    std::vector<Frame> Received(std::initializer_list<std::uint8_t> types) const;
    // Waits until the program has sent a frame of the type (calling `pump` between looks, for a
    // receiver that must run its own events); the frame, or nothing when none came in time.
    std::optional<Frame> WaitFor(std::uint8_t type, const std::function<void()>& pump = {});
    // Waits until every queued frame was sent and acknowledged.
    bool WaitSent(const std::function<void()>& pump = {});
    // The program's acknowledgements of the peer's frames so far.
    int AcksReceived() const { return m_acksReceived; }

    // Where a served download goes wrong: after `afterChunks` chunks the peer stops answering,
    // drops the link (stops acknowledging), sends the next chunk at a wrong offset, ends with a
    // wrong total, or (at the start) announces a wrong size.
    enum class Abort { None, Stop, DropLink, WrongOffset, WrongTotal, WrongSize };
    struct ServedImage {
        Bytes image;
        std::uint8_t package = 0;
        // The check value; the image's CRC-32 unless given.
        std::optional<std::uint32_t> crc;
        Abort abort = Abort::None;
        int afterChunks = 0;
    };
    static constexpr int kChunkBytes = 184;
    static constexpr int kChunksPerPoll = 16;
    void ServeImage(ServedImage served);
    void ServeImage(Bytes image)
    {
        ServedImage served;
        served.image = std::move(image);
        ServeImage(std::move(served));
    }
    // Chunks sent in the served downloads so far.
    int ChunksSent() const { return m_chunksSent; }

    // Where a received upload goes wrong: after `afterRounds` acknowledged rounds the peer answers
    // nothing more (no 51, no 58), or answers the next round's end (51, 52 or the end message) with
    // a failed update result and nothing after it.
    enum class Stop { None, Silent, Fail };
    struct ReceivedUpload {
        // The central processor's database before the upload: its size is the image's.
        Bytes image;
        Stop stop = Stop::None;
        int afterRounds = 0;
    };
    // The update result of a failed update: a closing message that does not match the image, or
    // the failure of a stop.
    static constexpr std::uint8_t kUpdateFailed = 0x01;
    void ReceiveImage(ReceivedUpload upload);
    void ReceiveImage(Bytes image)
    {
        ReceivedUpload upload;
        upload.image = std::move(image);
        ReceiveImage(std::move(upload));
    }
    // An image of `size` bytes of 0xFF, as an erased store.
    void ReceiveImage(std::size_t size) { ReceiveImage(Bytes(size, 0xFF)); }
    // The peer's image as the upload left it so far.
    Bytes UploadedImage() const;
    // The round ends (51, 52 or the end message) received since ReceiveImage.
    int RoundEnds() const;
    // The fifteen CRC-16 values of message 52 over the first 30,720 bytes of an image (0xFFFF for
    // blocks past its end), as the peer computes them.
    static std::vector<std::uint16_t> BlockCrcs(const Bytes& image);

private:
    // The frames of the next stretch of a served download: chunks up to the next poll, or the end.
    std::vector<Frame> NextStretch();
    // A received upload's data at a big-endian offset; what lies outside the image is dropped.
    void StoreUploaded(const std::uint8_t* offset, const std::uint8_t* data, std::size_t length);
    // The answer to a round's end, or to the closing message that matches the image or not.
    std::vector<Frame> EndOfRound(std::optional<bool> closingMatches);
    void WriteAll(const std::string& wire);
    void Run();
    void ParseByte(std::uint8_t byte);
    void HandleFrame(std::uint8_t type, std::uint8_t sequence, const Bytes& payload);
    void SendStep(std::int64_t now);
    void WriteFrame(std::uint8_t type, std::uint8_t sequence, const Bytes& payload);

    std::unique_ptr<test_util::PseudoTerminal> m_terminal;
    std::unique_ptr<test_util::NullModem> m_cable;
    int m_fd = -1;
    bool m_ownsFd = false;
    std::string m_devicePath;

    std::mutex m_serveLock;
    ServedImage m_served;
    int m_servedOffset = 0;
    std::atomic<int> m_chunksSent{0};
    mutable std::mutex m_uploadLock;
    ReceivedUpload m_upload;
    int m_roundEnds = 0;
    std::atomic<bool> m_run{true};
    std::atomic<bool> m_acking{true};
    std::atomic<int> m_acksReceived{0};

    mutable std::mutex m_lock;
    std::map<std::uint8_t, Script> m_scripts;
    std::deque<Frame> m_outgoing;
    std::vector<Frame> m_received;

    // Owned by the peer's thread.
    int m_state = 0;
    std::uint8_t m_header[3] = {};
    Bytes m_data;
    std::uint8_t m_check = 0;
    int m_lastReceived = -1;
    std::uint8_t m_sequence = 0;
    bool m_awaiting = false;
    Frame m_inFlight;
    std::int64_t m_sentAt = 0;
    int m_resends = 0;

    std::thread m_thread;
};

// The program's end of the link as the tests drive it: the endpoint on COM1 (mapped to the peer's
// device), and the main window's posted messages handed to their handlers as the main frame's
// message loop does (each received frame to OnCommData). Gone, it shuts the endpoint down.
class ZurLink {
public:
    ZurLink(ZurPeer& peer, platform::QueueMessageTarget& window) : m_peer(peer), m_window(window) {}
    ~ZurLink();
    ZurLink(const ZurLink&) = delete;
    ZurLink& operator=(const ZurLink&) = delete;

    // Connects the link to the peer as this thread's link; true once it reports its connection.
    bool Connect();
    // Pumps until the condition holds; false when it still does not at the deadline.
    bool PumpUntil(const std::function<bool()>& condition);
    // Every frame the peer queued before now has been handled: the ready message (111) it sends
    // behind them has, which leaves the central processor ready.
    bool Settle();

private:
    ZurPeer& m_peer;
    platform::QueueMessageTarget& m_window;
    Comm m_comm;
    bool m_connected = false;
};
