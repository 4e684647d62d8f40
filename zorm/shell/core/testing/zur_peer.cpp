#include "zorm/shell/core/testing/zur_peer.h"

#include "communication/checksum.h"
#include "support/registry.h"
#include "testing/eventually.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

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

ZurPeer::ZurPeer()
{
    if (m_terminal.IsValid())
        m_thread = std::thread([this] { Run(); });
}

ZurPeer::~ZurPeer()
{
    m_run = false;
    if (m_thread.joinable())
        m_thread.join();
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
        pollfd watched{m_terminal.Master(), POLLIN, 0};
        if (::poll(&watched, 1, 10) > 0) {
            const ssize_t count = ::read(m_terminal.Master(), buffer, sizeof buffer);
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
    m_terminal.WriteMaster(wire);
}
