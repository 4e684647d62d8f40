/*
 * Carries frames between the program and the central processor over one serial link, and paces the
 * tries to connect it. An outgoing frame is built as a CommMsg and written by SendMsg through the
 * link registered with SetLink, on the registering thread alone. An incoming frame is copied to
 * the heap by OnReceive and posted to the main window; OnCommData then frees it after running the
 * handler for its type. ConnectLinkWhenDue and a frame timer drive the retries, while the start of
 * an outage, kept under its own lock, limits the log to one record for each loss.
 */
#include "zorm/shell/core/comm.h"

#include "platform/clock.h"
#include "support/syserrx.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/window_messages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <utility>

namespace {

// The link that SendToZur writes to, and the thread that named it: the only one that may.
struct LinkSlot {
    // Guards link and owner together, so a sender cannot pair a new link with the previous owner.
    std::mutex lock;
    Comm* link = nullptr;
    std::thread::id owner;
};

LinkSlot& Slot()
{
    static LinkSlot slot;
    return slot;
}

void LogVerify(const char* text)
{
    SYSERR_PRINT(4, "verify(%s) failure", text);
}

}  // namespace

Comm::Comm() : Strand(kMaxMessageSize), m_connectClock(&platform::DefaultClock()) {}

Comm::~Comm()
{
    // The session thread may still call the callbacks until it has stopped.
    Shutdown();
}

// The time is taken before Connect, so the gap runs from the start of one try to the start of the
// next. Only a port that fails to open lengthens the gap; with any other result m_openRetryMs
// becomes 0, which ConnectDelayMs reads as the fixed kConnectSpacingMs.
std::int32_t Comm::ConnectLink()
{
    m_lastConnectMs = m_connectClock->NowMs();
    const std::int32_t result = Connect(kLinkProtocol, nullptr, kSerialMedium, kAddress);
    m_connectedBefore = true;
    m_openRetryMs = result == STRAND_E_OPEN_FAILED ? NextConnectRetryMs(m_openRetryMs) : 0;
    if (result != STRAND_OK)
        BeginOutage(result);
    return result;
}

void Comm::BeginOutage(std::int32_t result)
{
    // The connection is tried again for as long as the port stays away: the outage is recorded
    // once, when it begins, with the reason the system gave, never once a try.
    {
        std::lock_guard lock(m_outageLock);
        // OnDisconnect may have set the mark already, so failed tries after a lost connection log
        // nothing here.
        if (m_outageSinceMs)
            return;
        m_outageSinceMs = m_connectClock->NowMs();
    }
    const std::string reason = LastOpenFailure();
    if (result == STRAND_E_OPEN_FAILED && !reason.empty())
        SYSERR_PRINT(3, "The link to the central processor cannot be connected: %s. It is tried again, at least every "
                        "5 s.",
                     reason.c_str());
    else
        SYSERR_PRINT(4, "Connecting the link to the central processor failed with error code %d. It is tried again "
                        "each second.", result);
}

std::int64_t Comm::ConnectDelayMs()
{
    // Before the first try m_lastConnectMs holds no real time, so that try is due at once.
    if (!m_connectedBefore)
        return 0;
    return ReconnectDelayMs(m_lastConnectMs, m_connectClock->NowMs(), m_openRetryMs > 0 ? m_openRetryMs : kConnectSpacingMs);
}

bool IsLineDownResult(std::int32_t result)
{
    return result == STRAND_E_NOT_CONNECTED || result == STRAND_E_LINK_DOWN;
}

// Gives what is left of the gap: with a last try at 10,000, now at 10,400 and a gap of 1,000 it is
// 600; from 11,000 on it is 0.
std::int64_t ReconnectDelayMs(std::int64_t lastConnectMs, std::int64_t nowMs, std::int64_t gapMs)
{
    const std::int64_t passed = nowMs - lastConnectMs;
    // If the clock has gone back, the wait is one full gap; the subtraction below would give a
    // longer one.
    if (passed < 0)
        return gapMs;
    return passed >= gapMs ? 0 : gapMs - passed;
}

std::int64_t NextConnectRetryMs(std::int64_t previousMs)
{
    if (previousMs <= 0)
        return Comm::kConnectRetryMs;
    return std::min(2 * previousMs, Comm::kConnectRetryLongestMs);
}

// Returns 0 only for a frame that is too long. A frame the link refuses still gives 1, so callers
// cannot take 1 as proof of delivery.
int Comm::SendMsg(const CommMsg& msg)
{
    if (msg.m_nLength > MAX_MSG_SIZE) {
        LogVerify("(msg.m_nLength <= MAX_MSG_SIZE)");
        return 0;
    }
    const std::int32_t result = Write(msg.m_lpMsg.get(), msg.m_nLength);
    // While the line is down every frame is refused: the loss of the line is recorded once, when
    // it happens, not once for each frame that finds it gone.
    if (result != STRAND_OK && !IsLineDownResult(result))
        SYSERR_PRINT(4, "Assertion failure: %s (error code %d)", "Write(msg.m_lpMsg, msg.m_nLength) == 0", result);
    return 1;
}

void Comm::OnReceive(std::int32_t size)
{
    if (!SYSERR_VERIFY(size > 0))
        return;
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]);
    if (!buffer) {
        SYSERR_PRINT(4, "new(%s) exception caught", "BYTE[static_cast<size_t>(size)]");
        return;
    }
    std::int32_t read = 0;
    if (Read(buffer.get(), size, read) != STRAND_OK) {
        SYSERR_PRINT(4, "%s", "");
        return;
    }
    // The length byte is at index 2, so a read of two bytes or fewer cannot hold a usable frame.
    if (read <= 2) {
        SYSERR_PRINT(4, "%s", "");
        return;
    }
    platform::MessageTarget* window = m_window;
    if (!window) {
        LogVerify("m_hWnd != NULL");
        return;
    }
    // The buffer stays owned here until the post has succeeded; a failed post frees it on return.
    if (!window->Post(WM_APP_COMM_DATA, static_cast<platform::WPARAM>(read),
                      reinterpret_cast<platform::LPARAM>(buffer.get()))) {
        SYSERR_PRINT_WIN32(4, EAGAIN, "Can't Post to main thread");
        return;
    }
    buffer.release();  // the receiver frees it
}

void Comm::PostSignal(std::uint32_t message, const char* call)
{
    platform::MessageTarget* window = m_window;
    if (!window) {
        LogVerify("m_hWnd != NULL");
        return;
    }
    if (!window->Post(message, 0, 0))
        SYSERR_PRINT_WIN32(4, EAGAIN, "Verify failed [%s].", call);
}

void Comm::OnConnect()
{
    std::optional<std::int64_t> since;
    {
        std::lock_guard lock(m_outageLock);
        // Taking and clearing the mark in one locked step lets the next loss start a new outage. A
        // first connection without a failed try finds no mark and logs nothing.
        since = std::exchange(m_outageSinceMs, std::nullopt);
    }
    if (since)
        SYSERR_PRINT(3, "The link to the central processor is up again after %lld s away.",
                     static_cast<long long>((m_connectClock->NowMs() - *since) / 1000));
    PostSignal(WM_APP_COMM_CONNECT, "PostMessage(m_hWnd, WM_APP_COMM_CONNECT, 0, 0)");
}

void Comm::OnDisconnect()
{
    {
        // The loss itself is recorded where it is seen (the medium's reason, the frame's notice);
        // the tries that follow belong to this outage.
        std::lock_guard lock(m_outageLock);
        // An outage already running keeps its earlier start, so the time logged on reconnecting
        // covers all of it.
        if (!m_outageSinceMs)
            m_outageSinceMs = m_connectClock->NowMs();
    }
    PostSignal(WM_APP_COMM_DISCONNECT, "PostMessage(m_hWnd, WM_APP_COMM_DISCONNECT, 0, 0)");
}

// Builds an outgoing frame: type in byte 0, payload length in byte 2, payload after the header;
// byte 1 stays zero from make_unique. Refused arguments leave m_lpMsg null, which SendToZur
// rejects.
CommMsg::CommMsg(int payloadLength, std::uint8_t type, const std::uint8_t* payload)
{
    m_bToZur = 1;
    if (payloadLength < 0 || payloadLength > MAX_MSG_PAYLOAD) {
        SYSERR_PRINT(4, "%s", "");
        return;
    }
    if (payloadLength > 0 && !payload) {
        SYSERR_PRINT(4, "%s", "");
        return;
    }
    const int length = payloadLength + kZurFrameHeaderLength;
    m_lpMsg = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(length));
    m_lpMsg[0] = type;
    m_lpMsg[2] = static_cast<std::uint8_t>(payloadLength);
    if (payloadLength > 0)
        std::memcpy(m_lpMsg.get() + kZurFrameHeaderLength, payload, static_cast<std::size_t>(payloadLength));
    m_nLength = length;
}

// Copies a received frame, so the caller still owns its buffer. With 5 in the length byte, only a
// frame of exactly 5 bytes plus the header is accepted.
CommMsg::CommMsg(int length, const std::uint8_t* received)
{
    m_bToZur = 0;
    // The handlers read the payload by its length byte: a frame whose length byte does not give
    // its length would have them read what is not there.
    if (!received || length < kZurFrameHeaderLength || received[0] < kFirstZurMsgType || received[0] > kLastZurMsgType ||
        received[2] != length - kZurFrameHeaderLength) {
        SYSERR_PRINT(4, "%s", "");
        return;
    }
    m_lpMsg = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(length));
    std::memcpy(m_lpMsg.get(), received, static_cast<std::size_t>(length));
    m_nLength = length;
}

// The calling thread becomes the only one that can send, so call this from the thread that will
// send, and clear the link there before the Comm goes away.
void CommMsg::SetLink(Comm* link)
{
    LinkSlot& slot = Slot();
    std::lock_guard lock(slot.lock);
    slot.link = link;
    slot.owner = std::this_thread::get_id();
}

int CommMsg::SendToZur() const
{
    if (!m_bToZur) {
        LogVerify("m_bToZur");
        return 0;
    }
    if (m_nLength == 0 || !m_lpMsg) {
        LogVerify("(m_nLength != 0) && (m_lpMsg != NULL)");
        return 0;
    }
    if (m_nLength > MAX_MSG_SIZE) {
        LogVerify("(m_nLength <= MAX_MSG_SIZE)");
        return 0;
    }
    // The pointer is copied out so that the slot's lock is not held during the write.
    Comm* link = nullptr;
    {
        LinkSlot& slot = Slot();
        std::lock_guard lock(slot.lock);
        // The link belongs to the user-interface thread; another thread sends nothing.
        if (slot.link && slot.owner == std::this_thread::get_id())
            link = slot.link;
    }
    if (!link) {
        SYSERR_PRINT(4, "No link to the central processor on this thread: frame of type %u not sent.", m_lpMsg[0]);
        return 0;
    }
    return link->SendMsg(*this);
}

// A type without a handler counts as processed and returns 1, so OnCommData logs no failure for
// it.
int CommMsg::ProcessMsg() const
{
    if (m_bToZur) {
        LogVerify("!m_bToZur");
        return 0;
    }
    if (m_nLength == 0 || !m_lpMsg) {
        LogVerify("(m_nLength != 0) && (m_lpMsg != NULL)");
        return 0;
    }
    const ZurMsgHandler handler = g_ZurMsgHandlers[m_lpMsg[0]];
    return handler ? handler(m_lpMsg.get(), m_nLength) : 1;
}

bool ZurPayloadHas(int size, int needed, const char* what)
{
    if (size >= needed)
        return true;
    SYSERR_PRINT(4, "%s of %d payload bytes is too short (%d needed); ignored.", what, size, needed);
    return false;
}

// The length is that of the whole frame, while needed counts payload bytes only. Null means either
// a short payload or no document, so callers need one test.
CZORMWinDoc* ZurFrameDocument(int length, int needed, const char* what)
{
    if (!ZurPayloadHas(length - kZurFrameHeaderLength, needed, what))
        return nullptr;
    CZORMWinDoc* doc = ZormFrame::Doc();
    SYSERR_VERIFY(doc);
    return doc;
}

int SendZurFrame(std::uint8_t type, int payloadLength, const std::uint8_t* payload)
{
    const CommMsg msg(payloadLength, type, payload);
    const int sent = msg.SendToZur();
    if (!sent)
        SYSERR_PRINT(4, "Assertion failure: %s", "msg.SendToZur()");
    return sent;
}

// The caller must supply four bytes: 00 01 02 03 gives 66,051. Each shifted byte is widened first,
// as shifting a promoted int by 24 could reach the sign bit.
std::uint32_t ReadBigEndian32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

void OnCommData(platform::WPARAM length, platform::LPARAM buffer)
{
    if (!buffer) {
        SYSERR_PRINT(4, "Assertion failure: %s", "lParam");
        return;
    }
    // Takes over the buffer OnReceive released, before anything can return, so it is freed whether
    // or not the frame is accepted.
    const std::unique_ptr<std::uint8_t[]> owned(reinterpret_cast<std::uint8_t*>(buffer));
    const CommMsg msg(static_cast<int>(length), owned.get());
    if (!msg.ProcessMsg())
        SYSERR_PRINT(4, "Assertion failure: %s", "msg.ProcessMsg()");
}

// Connects now or sets the timer for the time left; a failed try sets it again, so retries
// continue until one succeeds.
void ConnectLinkWhenDue(Comm& comm)
{
    FrameServices& frame = ZormFrame::Services();
    const std::int64_t delay = comm.ConnectDelayMs();
    if (delay > 0) {
        frame.SetTimer(kLinkRetryTimer, static_cast<int>(delay));
        return;
    }
    frame.KillTimer(kLinkRetryTimer);
    // The window must be set before connecting, because OnConnect posts to it and drops the signal
    // when there is none.
    comm.SetWindow(frame.MainWindow());
    // A port that cannot be opened now may be there later (a cable plugged in, a driver loaded).
    if (comm.ConnectLink() != STRAND_OK)
        frame.SetTimer(kLinkRetryTimer, static_cast<int>(comm.ConnectDelayMs()));
}

void OnLinkRetryTimer(Comm& comm)
{
    // Stopped first; ConnectLinkWhenDue sets the timer again if another wait is needed.
    ZormFrame::Services().KillTimer(kLinkRetryTimer);
    ConnectLinkWhenDue(comm);
}
