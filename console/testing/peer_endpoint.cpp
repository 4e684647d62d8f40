#include "console/testing/peer_endpoint.h"

#include "console/link/csl_strand.h"
#include "testing/eventually.h"

#include <string>

namespace {
const PeerEndpoint::Bytes kKeepAlive = {29, 0};
}  // namespace

PeerEndpoint::PeerEndpoint() : Strand(CslStrand::kMaxMessage) {}

PeerEndpoint::~PeerEndpoint()
{
    Shutdown();
}

void PeerEndpoint::OnReceive(std::int32_t length)
{
    Bytes message(static_cast<std::size_t>(length));
    std::int32_t read = 0;
    if (Read(message.data(), length, read) != STRAND_OK)
        return;
    message.resize(static_cast<std::size_t>(read));
    // The console's keep-alive, which the electronics take without an answer, comes whenever its
    // timer falls due; kept, it would stand in the place of the answer a test waits for.
    if (message == kKeepAlive)
        return;
    std::lock_guard lock(m_lock);
    m_messages.push_back(std::move(message));
}

std::optional<PeerEndpoint::Bytes> PeerEndpoint::TakeFrame()
{
    std::lock_guard lock(m_lock);
    if (m_messages.empty())
        return std::nullopt;
    Bytes message = m_messages.front();
    m_messages.erase(m_messages.begin());
    return message;
}

PeerEndpoint::Bytes PeerEndpoint::Next(const std::function<void()>& pump)
{
    Bytes message;
    test_util::Eventually([&] {
        if (pump)
            pump();
        if (std::optional<Bytes> taken = TakeFrame()) {
            message = std::move(*taken);
            return true;
        }
        return false;
    });
    return message;
}

bool PeerEndpoint::Send(std::uint8_t code, const Bytes& payload)
{
    if (!test_util::Eventually([this] { return IsConnected(); }))
        return false;
    Bytes frame = {code, static_cast<std::uint8_t>(payload.size())};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return Write(frame.data(), static_cast<std::int32_t>(frame.size())) == STRAND_OK;
}

bool PeerEndpoint::StartLink(const std::function<void()>& pump)
{
    Bytes compatible{0x01, 0x02};
    for (char c : std::string("1234567ABCDEF"))
        compatible.push_back(static_cast<std::uint8_t>(c));
    compatible.insert(compatible.end(), {0x01, 0x78});
    // The console's end may need its own events run to come up (it is asked from them): they run
    // while this end waits for the link.
    const bool up = test_util::Eventually([&] {
        if (pump)
            pump();
        return IsConnected();
    });
    return up && Send(192, compatible) && Send(193, {}) && Next(pump) == Bytes{0x4A, 0x02, 0x01, 0xBF};
}
