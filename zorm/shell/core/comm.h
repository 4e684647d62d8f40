// The link to the central processor: the endpoint `Comm` on the serial port, the frame `CommMsg`
// that travels on it, and the table of the handlers of received frames.
//
// A frame is [type][0][payload length n][n payload bytes]. The endpoint's callbacks run on its
// session thread and only post to the main window: WM_APP_COMM_CONNECT, WM_APP_COMM_DISCONNECT,
// and WM_APP_COMM_DATA with a heap copy of each received frame, which the receiver frees. Every
// decoding and every answer happens on the user-interface thread, in the order the frames came.
#pragma once

#include "communication/strand.h"
#include "platform/message_target.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {
class Clock;
}

class CZORMWinDoc;
class CommMsg;

// No frame longer than this is written to the link.
inline constexpr int MAX_MSG_SIZE = 192;
// The largest payload of a frame built for sending.
inline constexpr int MAX_MSG_PAYLOAD = 187;
// Received frame types that may reach a handler.
inline constexpr int kFirstZurMsgType = 4;
inline constexpr int kLastZurMsgType = 114;

// A handler of one received frame type: the frame from its type byte on and its whole length;
// 0 reports a failure. The frame's length byte always agrees with its length.
using ZurMsgHandler = int (*)(const std::uint8_t* frame, int length);
// Indexed by frame type; an empty entry ignores the frame.
extern std::array<ZurMsgHandler, kLastZurMsgType + 1> g_ZurMsgHandlers;

class Comm : public Strand {
public:
    static constexpr std::int32_t kMaxMessageSize = 800;
    // The database manager's framing on the serial port COM1, 8 data bits, no parity, one stop bit,
    // 115200 bit/s.
    static constexpr std::int32_t kLinkProtocol = 22;
    static constexpr std::int32_t kSerialMedium = 0;
    static constexpr const char* kAddress = "1 8 0 0 115200";
    // A connection whose port opened is followed by the next one at least this far apart, so
    // that a line that fails as soon as it opens cannot make the program spin.
    static constexpr std::int64_t kConnectSpacingMs = 1000;
    // While the port cannot be opened, the tries back off from the first wait, doubling, to the
    // longest: a program left without its cable costs nothing, and one whose cable comes soon
    // links at once.
    static constexpr std::int64_t kConnectRetryMs = 100;
    static constexpr std::int64_t kConnectRetryLongestMs = 5000;

    Comm();
    ~Comm() override;

    // The window that receives the notifications; set before connecting.
    void SetWindow(platform::MessageTarget* window) { m_window = window; }
    platform::MessageTarget* Window() const { return m_window; }

    // Connects with the link's fixed arguments and remembers when, and answers the result. An
    // outage (the first failed connection, or the loss of the link) is logged once with its reason;
    // the link's return, with how long it was away, once more.
    std::int32_t ConnectLink();
    // How long the next ConnectLink must wait to keep its distance from the previous one: the
    // spacing after a connection that opened its port, the back-off after one that did not.
    std::int64_t ConnectDelayMs();
    // The clock that spaces the connections (the steady clock unless a test gives another).
    void SetConnectClock(platform::Clock& clock) { m_connectClock = &clock; }

    // Writes an outbound frame: 0 when it is longer than MAX_MSG_SIZE, else 1 (a refused write is
    // logged; the frame is lost).
    int SendMsg(const CommMsg& msg);

    void OnReceive(std::int32_t size) override;
    void OnConnect() override;
    void OnDisconnect() override;

private:
    void PostSignal(std::uint32_t message, const char* call);
    void BeginOutage(std::int32_t result);

    std::atomic<platform::MessageTarget*> m_window{nullptr};
    platform::Clock* m_connectClock;
    std::int64_t m_lastConnectMs = 0;
    bool m_connectedBefore = false;
    // The back-off's last wait while the port cannot be opened; 0 once it opened.
    std::int64_t m_openRetryMs = 0;
    // When the current outage began, by the connection clock; empty while the link is up or has
    // not been tried yet.
    std::mutex m_outageLock;
    std::optional<std::int64_t> m_outageSinceMs;
};

// Whether a refused write found the line down (no link yet, or the link lost), rather than a
// fault of the frame or of the link object.
bool IsLineDownResult(std::int32_t result);

// The wait before a connection that must keep `gapMs` from the previous one, made at
// `lastConnectMs`.
std::int64_t ReconnectDelayMs(std::int64_t lastConnectMs, std::int64_t nowMs, std::int64_t gapMs);
// The back-off's next wait after a failed connection that waited `previousMs` (0 for the first).
std::int64_t NextConnectRetryMs(std::int64_t previousMs);

class CommMsg {
public:
    // A frame to send: [type][0][payloadLength][payload]. A payload longer than MAX_MSG_PAYLOAD,
    // or missing while its length is not 0, leaves the frame empty.
    CommMsg(int payloadLength, std::uint8_t type, const std::uint8_t* payload);
    // A received frame, copied. A block that is empty, whose type is outside 4 to 114, or whose
    // length byte does not give its length leaves the frame empty.
    CommMsg(int length, const std::uint8_t* received);
    virtual ~CommMsg() = default;
    CommMsg(const CommMsg&) = delete;
    CommMsg& operator=(const CommMsg&) = delete;

    // Sends the frame through the link that SetLink named: 0 when the frame is a received one,
    // empty, too long, or when there is no link on this thread; else 1.
    int SendToZur() const;
    // Calls the handler of a received frame's type and answers its result; an empty entry
    // answers 1. 0 for a frame built to be sent, or an empty one.
    int ProcessMsg() const;

    // The link that SendToZur writes to, and the thread that may use it: the calling one. Null
    // forgets the link.
    static void SetLink(Comm* link);

    int m_bToZur = 0;
    int m_nLength = 0;
    std::unique_ptr<std::uint8_t[]> m_lpMsg;
};

// A frame is [type][0][payload length], then the payload.
inline constexpr int kZurFrameHeaderLength = 3;

// Whether a received payload of `size` bytes holds the `needed` bytes of `what`; a short one is
// logged (and then ignored by its handler).
bool ZurPayloadHas(int size, int needed, const char* what);
// The document a received frame of `length` bytes goes to: null, logged, when its payload is
// shorter than `needed` or there is no document.
CZORMWinDoc* ZurFrameDocument(int length, int needed, const char* what);

// Builds a frame and sends it; a frame that cannot go is logged. Answers what SendToZur answered.
int SendZurFrame(std::uint8_t type, int payloadLength, const std::uint8_t* payload);
// The unsigned big-endian 32-bit value at `bytes`, as the link's frames carry their values.
std::uint32_t ReadBigEndian32(const std::uint8_t* bytes);

// The main window's handler of WM_APP_COMM_DATA: dispatches the received frame and frees its
// buffer.
void OnCommData(platform::WPARAM length, platform::LPARAM buffer);

// The link kept up from the user-interface thread: connects when the previous connection is far
// enough back and otherwise, or when the connection fails, runs the main frame's retry timer for
// the wait that is left; the timer's expiry is OnLinkRetryTimer.
void ConnectLinkWhenDue(Comm& comm);
void OnLinkRetryTimer(Comm& comm);
