/*
 * Carries messages both ways between Msg objects and the link endpoint. Going out, SendMsgToCOM
 * frames a message and writes it while the link is up. Coming in, OnReceive reads the arrived
 * bytes into a heap buffer and posts its pointer to the main window; OnReceivedFrame later takes
 * that buffer over, checks it and dispatches a Msg. Connects, disconnects and express data reach
 * the same window as posted messages. A buffer or record belongs to the callback until its post
 * succeeds, and to the receiver from then on.
 */
#include "console/link/csl_strand.h"

#include "communication/thread_priority.h"
#include "console/services/console_services.h"
#include "platform/message_target.h"
#include "support/syserrx.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <vector>

namespace {
// A frame's payload: at most this many bytes after the two header bytes.
constexpr std::size_t kMaxFramePayload = 189;
constexpr std::size_t kExpressRecord = 3;
}  // namespace

CslStrand::CslStrand() : Strand(kMaxMessage) {}

CslStrand::~CslStrand()
{
    // The session thread may still call the callbacks until it has stopped.
    Shutdown();
}

void CslStrand::AppConnect()
{
    const std::int32_t result = ConsoleServices::Shell().IsSimulator()
                                    ? Connect(kLinkProtocol, nullptr, kPipeMedium, kSimulatorAddress)
                                    : Connect(kLinkProtocol, nullptr, kUsbMedium, nullptr);
    if (result != 0)
        SYSERR_PRINT(4, "CslStrand::AppConnect Connect failed with error code %d.", result);
    // Reached after a failed connect too, since the failure is only logged.
    SetSessionThreadPriority(THREAD_PRIORITY_TIME_CRITICAL);
    SetCommLinkThreadPriority(THREAD_PRIORITY_ABOVE_NORMAL);
}

std::int32_t CslStrand::SendMsgToCOM(const Msg& message)
{
    if (!IsConnected())
        return 0;
    const std::vector<std::uint8_t> frame = BuildFrame(message, m_negotiation.Sizes());
    const std::int32_t result = Write(frame.data(), static_cast<std::int32_t>(frame.size()));
    // A link that goes down between the check above and the write is not logged, but its code is
    // still returned.
    if (result != 0 && result != STRAND_E_LINK_DOWN)
        SYSERR_PRINT(4, "CslStrand::SendMsgToCOM Write failed with error code %d.", result);
    return result;
}

void CslStrand::OnReceivedFrame(std::int32_t length, std::uint8_t* buffer)
{
    if (!buffer) {
        SYSERR_PRINT(4, "%s", "");
        return;
    }
    // Ownership is taken before the length is checked, so the early returns below free the buffer
    // too.
    const std::unique_ptr<std::uint8_t[]> owned(buffer);
    if (length < 2) {
        SYSERR_PRINT(4, "%s", "");
        return;
    }
    // A length byte of 0xFF in a full 191-byte frame is taken as 189. The length is at least 2
    // here, so the subtraction below cannot wrap to a huge value.
    const std::size_t payload = std::min<std::size_t>(buffer[1], kMaxFramePayload);
    // A length byte that claims more than arrived would read past the frame: the frame is
    // damaged, and dropped.
    if (payload > static_cast<std::size_t>(length) - 2) {
        SYSERR_PRINT(4, "A received frame of code %u claims %zu bytes of payload but carries %d.", buffer[0], payload,
                     length - 2);
        return;
    }
    // The Msg holds its own copy of the payload, so it does not depend on the buffer, which is
    // freed on return.
    const Msg message(buffer[0], buffer + 2, payload);
    message.Dispatch();
}

void CslStrand::OnReceive(std::int32_t length)
{
    if (length <= 0)
        return;
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(length)]);
    if (!buffer) {
        SYSERR_PRINT(4, "%s", "");
        return;
    }
    std::int32_t read = 0;
    if (Read(buffer.get(), length, read) != STRAND_OK) {
        SYSERR_PRINT(4, "%s", "");
        return;
    }
    // Anything shorter than the code and length bytes cannot be a frame.
    if (read < 2) {
        SYSERR_PRINT(4, "%s", "");
        return;
    }
    platform::MessageTarget* window = m_mainWindow;
    const auto wparam = static_cast<platform::WPARAM>(std::min(read, kMaxMessage));
    // The byte count travels in wparam and the buffer's address in lparam. If the post fails, the
    // unique_ptr still owns the buffer and frees it on return.
    if (!window || !window->Post(WM_USER_RECEIVE_DATA, wparam, reinterpret_cast<platform::LPARAM>(buffer.get()))) {
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(window ? EAGAIN : EBADF), "PostMessage failed.");
        return;
    }
    buffer.release();  // the receiver frees it
}

// Posts a message without data. The call text serves only the log entry, whose error is EBADF
// without a window and EAGAIN when the window refused the post.
void CslStrand::PostSignal(std::uint32_t message, const char* call)
{
    platform::MessageTarget* window = m_mainWindow;
    if (!window || !window->Post(message, 0, 0))
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(window ? EAGAIN : EBADF), "Verify failed [%s].", call);
}

void CslStrand::OnConnect()
{
    PostSignal(WM_USER_CONNECT, "PostMessage(m_hMainWnd, WM_USER_CONNECT, 0, 0)");
}

void CslStrand::OnDisconnect()
{
    PostSignal(WM_USER_DISCONNECT, "PostMessage(m_hMainWnd, WM_USER_DISCONNECT, 0, 0)");
}

void CslStrand::OnExpressData(std::int32_t value)
{
    // Bytes 0 and 1 the 16-bit datum, low byte first; byte 2 the 8-bit datum.
    std::unique_ptr<std::uint8_t[]> record(new (std::nothrow) std::uint8_t[kExpressRecord]);
    if (!record) {
        SYSERR_PRINT(4, "%s", "");
        return;
    }
    // Only the low three bytes are sent: 0x00561234 becomes 34 12 56, and bits 24 to 31 are
    // dropped.
    const auto bits = static_cast<std::uint32_t>(value);
    record[0] = static_cast<std::uint8_t>(bits);
    record[1] = static_cast<std::uint8_t>(bits >> 8);
    record[2] = static_cast<std::uint8_t>(bits >> 16);
    platform::MessageTarget* window = m_mainWindow;
    if (!window || !window->Post(WM_EXPRESS_DATA, reinterpret_cast<platform::WPARAM>(record.get()), 0)) {
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(window ? EAGAIN : EBADF), "Verify failed [%s].",
                           "PostMessage(m_hMainWnd, WM_EXPRESS_DATA, (WPARAM)pstExpressData, 0)");
        return;
    }
    record.release();  // the receiver frees it
}
