#include "zorm/shell/core/testing/zur_peer.h"

#include "communication/checksum.h"
#include "support/registry.h"
#include "testing/bytes.h"
#include "testing/eventually.h"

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
constexpr std::int64_t kAckWaitMs = 800;
constexpr int kMaxResends = 5;

std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ZurPeer::ZurPeer(std::int64_t bytesPerSecond)
{
    if (bytesPerSecond > 0) {
        m_cable = std::make_unique<test_util::NullModem>(bytesPerSecond);
        if (m_cable->IsValid()) {
            m_devicePath = m_cable->SlavePath(0);
            m_fd = ::open(m_cable->SlavePath(1).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            m_ownsFd = true;
        }
    } else {
        m_terminal = std::make_unique<test_util::PseudoTerminal>();
        if (m_terminal->IsValid()) {
            m_devicePath = m_terminal->SlavePath();
            m_fd = m_terminal->Master();
        }
    }
    if (m_fd >= 0)
        m_thread = std::thread([this] { Run(); });
}

ZurPeer::~ZurPeer()
{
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
        if (!served.crc)
            served.crc = test_util::Crc32(std::string_view(reinterpret_cast<const char*>(served.image.data()),
                                                           served.image.size()));
        m_served = std::move(served);
        m_servedOffset = 0;
    }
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
        if (answer.payload.size() < 2 || !(answer.payload[1] & 1))
            return std::vector<Frame>{};
        std::uint32_t size = 0;
        {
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
            if (offset != static_cast<std::uint32_t>(m_servedOffset))
                return std::vector<Frame>{};
        }
        return NextStretch();
    });
}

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
        if (m_served.abort != Abort::None && m_served.abort != Abort::WrongSize &&
            m_served.abort != Abort::WrongTotal && m_chunksSent >= m_served.afterChunks) {
            if (m_served.abort == Abort::DropLink)
                m_acking = false;
            if (m_served.abort != Abort::WrongOffset)
                return frames;
        }
        const int count = std::min(kChunkBytes, total - m_servedOffset);
        std::uint32_t offset = static_cast<std::uint32_t>(m_servedOffset);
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

bool ZurPeer::MapCom1() const
{
    return support::Registry::WriteString(support::RegistryRoot::LocalMachine, "Software\\VRN\\Strand\\Ports", "COM1",
                                          DevicePath());
}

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

std::vector<ZurPeer::Frame> ZurPeer::Received() const
{
    std::lock_guard lock(m_lock);
    return m_received;
}

std::optional<ZurPeer::Frame> ZurPeer::WaitFor(std::uint8_t type, const std::function<void()>& pump)
{
    std::optional<Frame> found;
    std::size_t looked = 0;
    test_util::Eventually([&] {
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
        if (::poll(&watched, 1, 10) > 0) {
            const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
            for (ssize_t i = 0; i < count; ++i)
                ParseByte(buffer[i]);
        }
        SendStep(NowMs());
    }
}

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
        if (byte == m_check)
            HandleFrame(m_header[0], m_header[1], m_data);
        break;
    }
}

void ZurPeer::HandleFrame(std::uint8_t type, std::uint8_t sequence, const Bytes& payload)
{
    if (type == kTypeAck) {
        std::lock_guard lock(m_lock);
        if (m_awaiting && sequence == m_sequence) {
            m_awaiting = false;
            ++m_acksReceived;
        }
        return;
    }
    if (!m_acking)
        return;
    WriteFrame(kTypeAck, sequence, {});
    if (type == kTypeKeepAlive || sequence == m_lastReceived)
        return;
    m_lastReceived = sequence;
    const Frame frame{type, payload};
    Script script;
    {
        std::lock_guard lock(m_lock);
        m_received.push_back(frame);
        if (const auto found = m_scripts.find(type); found != m_scripts.end())
            script = found->second;
    }
    if (!script)
        return;
    const std::vector<Frame> answers = script(frame);
    std::lock_guard lock(m_lock);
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
            frame = m_inFlight;
        } else {
            if (m_outgoing.empty())
                return;
            frame = m_outgoing.front();
            m_outgoing.pop_front();
            m_sequence = m_sequence == 255 ? 1 : static_cast<std::uint8_t>(m_sequence + 1);
            m_inFlight = frame;
            m_resends = 0;
            m_awaiting = true;
        }
        m_sentAt = now;
        sequence = m_sequence;
    }
    WriteFrame(frame.type, sequence, frame.payload);
}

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
