/*
 * Plays the far end of the serial link for tests. A worker thread reads bytes, builds checked
 * frames from them, acknowledges these and runs the script set for their type; the answers join a
 * queue that is sent one frame at a time, each held until its ack arrives or its resends run out.
 * ServeImage and ReceiveImage are sets of such scripts for the two transfer directions. m_lock
 * guards the queue, the scripts and the received frames, while the transfer state has locks of its
 * own. ZurLink ties a peer to the program's link and pumps the messages on the caller's thread.
 */
#include "zorm/shell/core/testing/zur_peer.h"

#include "communication/checksum.h"
#include "support/registry.h"
#include "testing/bytes.h"
#include "testing/eventually.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/window_messages.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <string_view>

namespace {

constexpr std::uint8_t kTypeAck = 1;
constexpr std::uint8_t kTypeKeepAlive = 2;
// An upload's messages from the program, and the peer's answers.
constexpr std::uint8_t kTypeBlock = 50;
constexpr std::uint8_t kTypeEndOfRound = 51;
constexpr std::uint8_t kTypeBlockCrcs = 52;
constexpr std::uint8_t kTypeRegion = 55;
constexpr std::uint8_t kTypeUpdateResult = 58;
// Bytes 6 to 9 of a region hold the offset, and the data starts at byte 10.
constexpr std::size_t kRegionHeader = 10;
constexpr std::size_t kEndOfRegions = 15;
// Together the blocks cover 15 * 2048 = 30720 bytes.
constexpr std::size_t kCrcBlocks = 15;
constexpr std::size_t kCrcBlockBytes = 2048;
constexpr std::int64_t kAckWaitMs = 800;
// A frame goes out at most six times, so it is given up about 4.8 seconds after the first send.
constexpr int kMaxResends = 5;

// The steady clock keeps the ack timing right when the system time is changed.
std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::uint32_t BigEndian32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

}  // namespace

ZurPeer::ZurPeer(std::int64_t bytesPerSecond)
{
    if (bytesPerSecond > 0) {
        m_cable = std::make_unique<test_util::NullModem>(bytesPerSecond);
        if (m_cable->IsValid()) {
            m_devicePath = m_cable->SlavePath(0);
            m_fd = ::open(m_cable->SlavePath(1).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            // This end was opened here and must be closed here, whereas the pseudo terminal's
            // master stays with m_terminal.
            m_ownsFd = true;
        }
    } else {
        m_terminal = std::make_unique<test_util::PseudoTerminal>();
        if (m_terminal->IsValid()) {
            m_devicePath = m_terminal->SlavePath();
            m_fd = m_terminal->Master();
        }
    }
    // The thread starts last because Run uses the descriptor at once. Without a descriptor there
    // is no thread, and queued frames stay unsent.
    if (m_fd >= 0)
        m_thread = std::thread([this] { Run(); });
}

ZurPeer::~ZurPeer()
{
    // Clearing m_run ends both Run and a write that waits for room. The join must come before the
    // close, or the thread could still use the closed descriptor.
    m_run = false;
    if (m_thread.joinable())
        m_thread.join();
    if (m_ownsFd && m_fd >= 0)
        ::close(m_fd);
}

void ZurPeer::ServeImage(ServedImage served)
{
    {
        std::lock_guard lock(m_serveLock);
        // A CRC given by the test is kept even if it does not fit the image, which lets a test
        // report a wrong one.
        if (!served.crc)
            served.crc = test_util::Crc32(std::string_view(reinterpret_cast<const char*>(served.image.data()),
                                                           served.image.size()));
        m_served = std::move(served);
        m_servedOffset = 0;
    }
    // The CRC travels high byte first: 0x12345678 goes out as 0x12, 0x34, 0x56, 0x78 after the
    // package byte. Both request types below get this answer.
    const auto checkValue = [this](const Frame&) {
        std::lock_guard lock(m_serveLock);
        const std::uint32_t crc = *m_served.crc;
        return std::vector<Frame>{{57,
                                   {0, 0, m_served.package, static_cast<std::uint8_t>(crc >> 24),
                                    static_cast<std::uint8_t>(crc >> 16), static_cast<std::uint8_t>(crc >> 8),
                                    static_cast<std::uint8_t>(crc)}}};
    };
    Answer(48, checkValue);
    Answer(53, checkValue);
    Answer(54, [this](const Frame& answer) {
        // Only a payload whose second byte has its lowest bit set starts the transfer; anything
        // else gets no answer.
        if (answer.payload.size() < 2 || !(answer.payload[1] & 1))
            return std::vector<Frame>{};
        std::uint32_t size = 0;
        {
            // The lock ends with this block because NextStretch takes m_serveLock itself.
            std::lock_guard lock(m_serveLock);
            m_servedOffset = 0;
            size = static_cast<std::uint32_t>(m_served.image.size());
            if (m_served.abort == Abort::WrongSize)
                ++size;
        }
        std::vector<Frame> frames{{55,
                                   {static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                                    static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)}}};
        const std::vector<Frame> stretch = NextStretch();
        frames.insert(frames.end(), stretch.begin(), stretch.end());
        return frames;
    });
    Answer(49, [this](const Frame& echo) {
        {
            std::lock_guard lock(m_serveLock);
            const Bytes& p = echo.payload;
            if (p.size() < 4)
                return std::vector<Frame>{};
            const std::uint32_t offset = static_cast<std::uint32_t>(p[0]) << 24 |
                                         static_cast<std::uint32_t>(p[1]) << 16 |
                                         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
            // Only an echo of the current offset brings the next stretch, so a late or repeated
            // echo cannot make the peer skip ahead or send chunks twice.
            if (offset != static_cast<std::uint32_t>(m_servedOffset))
                return std::vector<Frame>{};
        }
        return NextStretch();
    });
}

// Builds the next run of chunks from m_servedOffset, at most kChunksPerPoll of them. If image
// bytes remain, a frame 49 with the next offset closes the run and its echo calls for more;
// otherwise a frame 50 with the total ends the transfer. An empty image goes straight to frame 50.
std::vector<ZurPeer::Frame> ZurPeer::NextStretch()
{
    std::lock_guard lock(m_serveLock);
    std::vector<Frame> frames;
    const auto be32 = [](std::uint32_t value) {
        return Bytes{static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                     static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    };
    const int total = static_cast<int>(m_served.image.size());
    for (int chunk = 0; chunk < kChunksPerPoll && m_servedOffset < total; ++chunk) {
        // WrongSize and WrongTotal only falsify a number elsewhere, so they let every chunk
        // through. The other aborts take effect once afterChunks chunks have been sent.
        if (m_served.abort != Abort::None && m_served.abort != Abort::WrongSize &&
            m_served.abort != Abort::WrongTotal && m_chunksSent >= m_served.afterChunks) {
            // From now on HandleFrame neither acknowledges nor records what the program sends,
            // though acks for the peer's own frames still count.
            if (m_served.abort == Abort::DropLink)
                m_acking = false;
            // Returning without a closing frame 49 or 50 leaves the program waiting, with only the
            // chunks gathered so far.
            if (m_served.abort != Abort::WrongOffset)
                return frames;
        }
        const int count = std::min(kChunkBytes, total - m_servedOffset);
        std::uint32_t offset = static_cast<std::uint32_t>(m_servedOffset);
        // Just one chunk lies about its place: with afterChunks 2, the third chunk carries its
        // offset plus one. m_servedOffset stays right, so later chunks are correct again.
        if (m_served.abort == Abort::WrongOffset && m_chunksSent == m_served.afterChunks)
            ++offset;
        Bytes payload = be32(offset);
        payload.insert(payload.end(), m_served.image.begin() + m_servedOffset,
                       m_served.image.begin() + m_servedOffset + count);
        frames.push_back({48, std::move(payload)});
        m_servedOffset += count;
        ++m_chunksSent;
    }
    if (m_servedOffset < total) {
        frames.push_back({49, be32(static_cast<std::uint32_t>(m_servedOffset))});
    } else {
        const std::uint32_t reported =
            static_cast<std::uint32_t>(total) + (m_served.abort == Abort::WrongTotal ? 1u : 0u);
        Bytes end = be32(0);
        const Bytes totalBytes = be32(reported);
        end.insert(end.end(), totalBytes.begin(), totalBytes.end());
        frames.push_back({50, std::move(end)});
    }
    return frames;
}

// The image in upload must already have its full size, since StoreUploaded writes only inside it.
// Each way of closing a round ends in EndOfRound, with a verdict when the program sent check
// values and without one otherwise.
void ZurPeer::ReceiveImage(ReceivedUpload upload)
{
    {
        std::lock_guard lock(m_uploadLock);
        m_upload = std::move(upload);
        m_roundEnds = 0;
    }
    Answer(kTypeBlock, [this](const Frame& block) {
        if (block.payload.size() > 4)
            StoreUploaded(block.payload.data(), block.payload.data() + 4, block.payload.size() - 4);
        return std::vector<Frame>{};
    });
    Answer(kTypeEndOfRound, [this](const Frame&) { return EndOfRound(std::nullopt); });
    Answer(kTypeBlockCrcs, [this](const Frame& values) {
        // The values must match byte for byte, high byte first, so a correct payload is exactly 30
        // bytes long.
        Bytes expected;
        for (const std::uint16_t crc : BlockCrcs(UploadedImage()))
            expected.insert(expected.end(), {static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)});
        return EndOfRound(values.payload == expected);
    });
    Answer(kTypeRegion, [this](const Frame& region) {
        const Bytes& p = region.payload;
        // Length alone does not mark the end, as a region with five data bytes is 15 bytes long
        // too; byte 1 must also be zero. The closing region then carries the CRC of the whole
        // image in bytes 11 to 14.
        if (p.size() == kEndOfRegions && p[1] == 0) {
            const Bytes image = UploadedImage();
            const std::uint32_t crc =
                test_util::Crc32(std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
            return EndOfRound(BigEndian32(p.data() + 11) == crc);
        }
        if (p.size() > kRegionHeader)
            StoreUploaded(p.data() + 6, p.data() + kRegionHeader, p.size() - kRegionHeader);
        return std::vector<Frame>{};
    });
}

ZurPeer::Bytes ZurPeer::UploadedImage() const
{
    std::lock_guard lock(m_uploadLock);
    return m_upload.image;
}

int ZurPeer::RoundEnds() const
{
    std::lock_guard lock(m_uploadLock);
    return m_roundEnds;
}

// Gives 15 values whatever the image size. For 3000 bytes, block 0 covers 2048 bytes, block 1 the
// remaining 952, and blocks 2 to 14 keep the start value 0xFFFF.
std::vector<std::uint16_t> ZurPeer::BlockCrcs(const Bytes& image)
{
    std::vector<std::uint16_t> crcs;
    for (std::size_t block = 0; block < kCrcBlocks; ++block) {
        std::uint16_t crc = 0xFFFF;
        const std::size_t from = block * kCrcBlockBytes;
        for (std::size_t i = from; i < from + kCrcBlockBytes && i < image.size(); ++i)
            crc = crc16_update(crc, image[i]);
        crcs.push_back(crc);
    }
    return crcs;
}

void ZurPeer::StoreUploaded(const std::uint8_t* offset, const std::uint8_t* data, std::size_t length)
{
    std::lock_guard lock(m_uploadLock);
    const std::size_t at = BigEndian32(offset);
    Bytes& image = m_upload.image;
    if (at >= image.size())
        return;
    // Data running past the end is cut: 10 bytes at offset 100 of a 104-byte image store only 4. A
    // block sent again overwrites the earlier one.
    std::copy_n(data, std::min(length, image.size() - at), image.begin() + static_cast<std::ptrdiff_t>(at));
}

// An empty closingMatches means a plain end of round, answered in kind; a value means the final
// check, answered with the update result.
std::vector<ZurPeer::Frame> ZurPeer::EndOfRound(std::optional<bool> closingMatches)
{
    std::lock_guard lock(m_uploadLock);
    // Rounds count from 0, including those left unanswered. With Stop::Fail and afterRounds 2,
    // rounds 0 and 1 are answered normally, round 2 fails and round 3 gets silence.
    const int round = m_roundEnds++;
    // From the stop round on nothing more is answered, but the failure of the stop round itself.
    if (m_upload.stop != Stop::None && round >= m_upload.afterRounds) {
        if (m_upload.stop == Stop::Fail && round == m_upload.afterRounds)
            return {{kTypeUpdateResult, {0, kUpdateFailed}}};
        return {};
    }
    if (!closingMatches)
        return {{kTypeEndOfRound, {}}};
    return {{kTypeUpdateResult, {0, *closingMatches ? std::uint8_t{0} : kUpdateFailed}}};
}

bool ZurPeer::MapCom1() const
{
    return support::Registry::WriteString(support::RegistryRoot::LocalMachine, "Software\\VRN\\Strand\\Ports", "COM1",
                                          DevicePath());
}

// Replaces any earlier script for the type. Scripts run on the worker thread, so whatever they
// refer to must outlive the peer and be guarded against the test's thread.
void ZurPeer::Answer(std::uint8_t type, Script script)
{
    std::lock_guard lock(m_lock);
    m_scripts[type] = std::move(script);
}

void ZurPeer::Send(std::uint8_t type, const Bytes& payload)
{
    std::lock_guard lock(m_lock);
    m_outgoing.push_back({type, payload});
}

void ZurPeer::SendVersionReport(int schema, bool newTransfer, bool liveUpdate)
{
    // The database format numbers the schemas from 199 on.
    const auto format = static_cast<std::uint32_t>(199 + schema);
    const std::string_view text = "ZURMAIN 138     ";
    Bytes report;
    report.reserve(10 + text.size() + 4 + 12);
    // The report has 42 bytes: 10 here, 16 of text, 4 of format and 12 that hold the flags. Schema
    // 3 gives format 202, and the two flags land at bytes 33 and 37, counted from 0.
    report.insert(report.end(), {0, 0, 0, 0, 0, 138, 0, 0, 0, 93});
    report.insert(report.end(), text.begin(), text.end());
    report.insert(report.end(), {static_cast<std::uint8_t>(format >> 24), static_cast<std::uint8_t>(format >> 16),
                                 static_cast<std::uint8_t>(format >> 8), static_cast<std::uint8_t>(format)});
    report.insert(report.end(), {0, 1, 0, static_cast<std::uint8_t>(newTransfer ? 1 : 0), 0, 2, 0,
                                 static_cast<std::uint8_t>(liveUpdate ? 1 : 0), 0, 0, 0, 0});
    Send(114, report);
}

std::vector<ZurPeer::Frame> ZurPeer::Received() const
{
    std::lock_guard lock(m_lock);
    return m_received;
}

std::vector<ZurPeer::Frame> ZurPeer::Received(std::initializer_list<std::uint8_t> types) const
{
    std::lock_guard lock(m_lock);
    std::vector<Frame> frames;
    for (const Frame& frame : m_received)
        if (std::find(types.begin(), types.end(), frame.type) != types.end())
            frames.push_back(frame);
    return frames;
}

// Frames received before the call count too, as the search starts at the first one. The result is
// empty if none arrives before Eventually gives up.
std::optional<ZurPeer::Frame> ZurPeer::WaitFor(std::uint8_t type, const std::function<void()>& pump)
{
    std::optional<Frame> found;
    std::size_t looked = 0;
    test_util::Eventually([&] {
        // pump runs before the lock is taken; under it, the worker could not record the frame
        // being waited for.
        if (pump)
            pump();
        std::lock_guard lock(m_lock);
        for (; looked < m_received.size(); ++looked)
            if (m_received[looked].type == type) {
                found = m_received[looked];
                return true;
            }
        return false;
    });
    return found;
}

// A frame given up after its last resend also leaves the queue, so true does not prove that the
// program received everything.
bool ZurPeer::WaitSent(const std::function<void()>& pump)
{
    return test_util::Eventually([&] {
        if (pump)
            pump();
        std::lock_guard lock(m_lock);
        return m_outgoing.empty() && !m_awaiting;
    });
}

void ZurPeer::Run()
{
    std::uint8_t buffer[512];
    while (m_run) {
        pollfd watched{m_fd, POLLIN, 0};
        // The 10 ms limit keeps SendStep running on a silent line and bounds how long the
        // destructor waits here.
        if (::poll(&watched, 1, 10) > 0) {
            const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
            for (ssize_t i = 0; i < count; ++i)
                ParseByte(buffer[i]);
        }
        SendStep(NowMs());
    }
}

// A frame is type, sequence, length, data and check byte, and m_state names the part expected
// next. The check runs over everything before it, starting from 0xFF. A zero length skips the data
// state.
void ZurPeer::ParseByte(std::uint8_t byte)
{
    switch (m_state) {
    case 0:
    case 1:
        m_header[m_state] = byte;
        m_check = crc8_update(m_state == 0 ? 0xFF : m_check, byte);
        ++m_state;
        break;
    case 2:
        m_header[2] = byte;
        m_check = crc8_update(m_check, byte);
        m_data.clear();
        m_state = byte == 0 ? 4 : 3;
        break;
    case 3:
        m_data.push_back(byte);
        m_check = crc8_update(m_check, byte);
        if (m_data.size() >= m_header[2])
            m_state = 4;
        break;
    default:
        m_state = 0;
        // A frame with a wrong check byte is dropped without an ack, which leaves it to the sender
        // to repeat it. The next byte is taken as a new type.
        if (byte == m_check)
            HandleFrame(m_header[0], m_header[1], m_data);
        break;
    }
}

void ZurPeer::HandleFrame(std::uint8_t type, std::uint8_t sequence, const Bytes& payload)
{
    if (type == kTypeAck) {
        std::lock_guard lock(m_lock);
        // An ack for any other sequence, such as a late one for an earlier frame, must not release
        // the frame in flight.
        if (m_awaiting && sequence == m_sequence) {
            m_awaiting = false;
            ++m_acksReceived;
        }
        return;
    }
    if (!m_acking)
        return;
    // The ack goes out before the duplicate check: a repeated frame means the first ack may have
    // been lost, so it needs another, but its script must not run twice.
    WriteFrame(kTypeAck, sequence, {});
    if (type == kTypeKeepAlive || sequence == m_lastReceived)
        return;
    m_lastReceived = sequence;
    const Frame frame{type, payload};
    Script script;
    {
        std::lock_guard lock(m_lock);
        // The script is copied and then run without m_lock, so it can call Send or Answer, which
        // take that lock.
        if (const auto found = m_scripts.find(type); found != m_scripts.end())
            script = found->second;
    }
    const std::vector<Frame> answers = script ? script(frame) : std::vector<Frame>{};
    // A frame shows in Received() together with its answers: whatever a test queues once it saw
    // the frame goes out after them.
    std::lock_guard lock(m_lock);
    m_received.push_back(frame);
    m_outgoing.insert(m_outgoing.end(), answers.begin(), answers.end());
}

void ZurPeer::SendStep(std::int64_t now)
{
    Frame frame;
    std::uint8_t sequence = 0;
    {
        std::lock_guard lock(m_lock);
        if (m_awaiting) {
            if (now - m_sentAt <= kAckWaitMs)
                return;
            if (m_resends >= kMaxResends) {
                m_awaiting = false;  // given up: the frame is lost
                return;
            }
            ++m_resends;
            // A resend keeps its sequence number, by which the receiver can recognise the repeat.
            frame = m_inFlight;
        } else {
            if (m_outgoing.empty())
                return;
            frame = m_outgoing.front();
            m_outgoing.pop_front();
            // Sequence numbers wrap from 255 to 1 and leave out 0.
            m_sequence = m_sequence == 255 ? 1 : static_cast<std::uint8_t>(m_sequence + 1);
            m_inFlight = frame;
            m_resends = 0;
            m_awaiting = true;
        }
        m_sentAt = now;
        sequence = m_sequence;
    }
    // Written after the lock is released, because a full line can hold the write up and would
    // block the test's calls as well.
    WriteFrame(frame.type, sequence, frame.payload);
}

// Acks come here directly and do not wait in the queue. Only the worker thread writes, so two
// frames cannot mix on the line. The payload may hold at most 255 bytes, since its length travels
// in one byte.
void ZurPeer::WriteFrame(std::uint8_t type, std::uint8_t sequence, const Bytes& payload)
{
    std::string wire;
    wire.push_back(static_cast<char>(type));
    wire.push_back(static_cast<char>(sequence));
    wire.push_back(static_cast<char>(payload.size()));
    wire.append(payload.begin(), payload.end());
    std::uint8_t check = 0xFF;
    for (const char c : wire)
        check = crc8_update(check, static_cast<std::uint8_t>(c));
    wire.push_back(static_cast<char>(check));
    WriteAll(wire);
}

// The line may accept only part of the bytes, so the rest is retried, with waits of up to 10 ms
// for room. When the peer is being destroyed, the frame may be left cut short.
void ZurPeer::WriteAll(const std::string& wire)
{
    std::size_t done = 0;
    while (done < wire.size() && m_run) {
        const ssize_t n = ::write(m_fd, wire.data() + done, wire.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else {
            pollfd out{m_fd, POLLOUT, 0};
            ::poll(&out, 1, 10);
        }
    }
}

ZurLink::~ZurLink()
{
    // The link is shut down while CommMsg can still reach it; the pointer is then cleared, as
    // m_comm goes away with this object.
    m_comm.Shutdown();
    CommMsg::SetLink(nullptr);
}

bool ZurLink::Connect()
{
    // COM1 must point to the peer's device before the link is told to connect.
    if (!m_peer.IsValid() || !m_peer.MapCom1())
        return false;
    CommMsg::SetLink(&m_comm);
    ConnectLinkWhenDue(m_comm);
    return PumpUntil([&] { return m_connected; });
}

bool ZurLink::PumpUntil(const std::function<bool()>& condition)
{
    return test_util::Eventually([&] {
        // The queue is drained before the condition is tested, so the condition sees the effect of
        // all messages taken. Those of other kinds are discarded.
        while (auto message = m_window.Take(2)) {
            if (message->id == WM_APP_COMM_CONNECT)
                m_connected = true;
            if (message->id == WM_APP_COMM_DATA)
                OnCommData(message->wparam, message->lparam);
        }
        return condition();
    });
}

// The flag is cleared first, or a 1 left from before would end the wait at once. Frames leave in
// order, so those queued earlier have been acknowledged or given up before this one is sent.
bool ZurLink::Settle()
{
    g_bZurReady = 0;
    m_peer.Send(111, {1});
    return PumpUntil([] { return g_bZurReady == 1; });
}
