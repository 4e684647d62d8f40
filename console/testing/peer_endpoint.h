// The simulator's end of the console's pipe, as the tests of the link and the shell play it:
// it keeps the frames it receives (all but the console's keep-alive, which it takes without an
// answer, as the electronics do) and sends frames of its own.
#pragma once

#include "communication/strand.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class PeerEndpoint : public Strand {
public:
    using Bytes = std::vector<std::uint8_t>;

    PeerEndpoint();
    ~PeerEndpoint() override;

    void OnReceive(std::int32_t length) override;
    // The oldest frame received and not yet taken; nothing when none came.
    std::optional<Bytes> TakeFrame();
    // Waits for the next frame, calling `pump` between looks (the waiting side may have to run
    // its own events for the frame to come); empty when none comes in time.
    Bytes Next(const std::function<void()>& pump = {});
    // Sends one message: its code, its length and its payload. The simulator speaks only once
    // its own end of the link is up, as the audio box does: the two ends come up one after the
    // other, and a message written while this end still proves the link would be refused and
    // lost. False when this end did not come up in time or the write was refused.
    [[nodiscard]] bool Send(std::uint8_t code, const Bytes& payload);
    // The audio box's part of the link start-up: its hardware and software numbers (a version
    // the console takes, message 192) and ready to connect (193). True when the console then asks
    // the central processor for its capabilities (message 74 with 01 BF).
    [[nodiscard]] bool StartLink(const std::function<void()>& pump);

private:
    std::mutex m_lock;
    std::vector<Bytes> m_messages;
};
