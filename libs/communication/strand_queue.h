// The endpoint's three report queues (errors, layer events, express data) and their records.
// Media, protocols and layer 3 put into them from any thread; the endpoint's session thread takes
// one entry of each per pass and hands it to the user's callback.
#pragma once

#include "communication/darray.h"
#include "platform/event.h"

#include <cstdint>

struct tag_StrandError {
    std::int32_t code = 0;
    std::int32_t value = 0;
};

struct tag_LayerEvent {
    std::int32_t code = 0;
};

// A datum carried outside the message stream: a 16-bit value and an 8-bit value.
struct ExpressData {
    std::uint16_t value = 0;
    std::uint8_t extra = 0;
};

// A ring queue that wakes the endpoint's session thread after every put.
template <typename T>
class StrandQueue : public DCircArray<T> {
public:
    // Built small and at once resized to 100, as every endpoint queue is: it holds 101 entries.
    StrandQueue() : DCircArray<T>(10) { DCircArray<T>::Resize(100); }

    void SetEvent(platform::Event* event) { m_event = event; }

    // Puts the entry (a full queue loses its oldest one) and wakes the session thread.
    void Post(const T& entry)
    {
        if (this->Put(entry) && m_event)
            m_event->Set();
    }

private:
    platform::Event* m_event = nullptr;
};

using StrandErrorQueue = StrandQueue<tag_StrandError>;
using LayerEventQueue = StrandQueue<tag_LayerEvent>;
using ExpressQueue = StrandQueue<ExpressData>;
