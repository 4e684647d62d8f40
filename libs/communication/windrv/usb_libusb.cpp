// The device access over libusb-1.0. Reads are asynchronous transfers whose completions run
// when the reader asks whether they have ended (the library's events are handled then, without
// waiting); writes are synchronous interrupt transfers.
#include "communication/windrv/usb_device.h"

#include "support/syserrx.h"

#include <libusb.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <set>

namespace windrv {

namespace {

// A device that takes no data for this long counts as failed rather than blocking the link.
constexpr unsigned kWriteTimeoutMs = 1000;
// How long the destructor of a read waits for its cancelled transfer to come back before it leaves
// the buffer to the library.
constexpr std::int32_t kCancelWaitMs = 200;

// Translates the return codes of library calls. A code without its own case becomes EIO, so a
// failure never comes out as 0.
std::uint32_t ErrnoOf(int error)
{
    switch (error) {
    case LIBUSB_SUCCESS:
        return 0;
    case LIBUSB_ERROR_INVALID_PARAM:
        return EINVAL;
    case LIBUSB_ERROR_ACCESS:
        return EACCES;
    case LIBUSB_ERROR_NO_DEVICE:
        return ENODEV;
    case LIBUSB_ERROR_NOT_FOUND:
        return ENOENT;
    case LIBUSB_ERROR_BUSY:
        return EBUSY;
    case LIBUSB_ERROR_TIMEOUT:
        return ETIMEDOUT;
    case LIBUSB_ERROR_OVERFLOW:
        return EOVERFLOW;
    case LIBUSB_ERROR_PIPE:
        return EPIPE;
    case LIBUSB_ERROR_INTERRUPTED:
        return EINTR;
    case LIBUSB_ERROR_NO_MEM:
        return ENOMEM;
    case LIBUSB_ERROR_NOT_SUPPORTED:
        return ENOTSUP;
    default:
        return EIO;
    }
}

// Translates how a submitted transfer ended, which libusb reports in a different enumeration from
// its call errors. A read stopped by CancelIo shows up here as ECANCELED.
std::uint32_t ErrnoOfTransfer(libusb_transfer_status status)
{
    switch (status) {
    case LIBUSB_TRANSFER_COMPLETED:
        return 0;
    case LIBUSB_TRANSFER_TIMED_OUT:
        return ETIMEDOUT;
    case LIBUSB_TRANSFER_CANCELLED:
        return ECANCELED;
    case LIBUSB_TRANSFER_STALL:
        return EPIPE;
    case LIBUSB_TRANSFER_NO_DEVICE:
        return ENODEV;
    case LIBUSB_TRANSFER_OVERFLOW:
        return EOVERFLOW;
    default:
        return EIO;
    }
}

using Context = std::shared_ptr<libusb_context>;

// Runs the completions that are due, waiting at most timeoutMs for one.
void HandleEvents(libusb_context* context, std::int32_t timeoutMs)
{
    // Splits milliseconds into seconds and microseconds: 10 gives 0 s and 10000 us, 1500 gives 1 s
    // and 500000 us. With 0 the call handles what is due and returns at once.
    timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    libusb_handle_events_timeout_completed(context, &timeout, nullptr);
}

// One read's transfer and buffer. Kept apart from the read object: a transfer that the library
// does not give back after a cancel is left to it whole rather than freed under it.
struct TransferState {
    libusb_transfer* transfer = nullptr;
    std::vector<unsigned char> buffer;
    // True from just before the submit until OnTransferDone has run. While it is true the library
    // may write to the buffer, and status and actual do not yet describe this read.
    std::atomic<bool> inFlight{false};
    libusb_transfer_status status = LIBUSB_TRANSFER_COMPLETED;
    int actual = 0;
};

// Runs on whichever thread is handling the library's events. That can also be a thread inside a
// synchronous Write, because libusb handles events while it waits there, so the flag has to be
// atomic.
void LIBUSB_CALL OnTransferDone(libusb_transfer* transfer)
{
    auto* state = static_cast<TransferState*>(transfer->user_data);
    state->status = transfer->status;
    state->actual = transfer->actual_length;
    // Stored last and with release order: a thread that sees false through an acquire load also
    // sees the status and length written above.
    state->inFlight.store(false, std::memory_order_release);
}

// The packet size stays beside the public pipe data because CreateRead needs it to round its
// buffers.
struct PipeDetails {
    UsbPipeInfo info;
    int maxPacket;
};

// An opened device with its claimed interface. It shares the library context, so libusb_exit
// cannot run before the handle is closed. Its reads keep a reference to it and call it from their
// destructors, so they must be deleted before the device.
class LibusbDevice final : public UsbDevice {
public:
    LibusbDevice(Context context, libusb_device_handle* handle, int interfaceNumber, std::vector<PipeDetails> pipes)
        : m_context(std::move(context)), m_handle(handle), m_interface(interfaceNumber), m_pipes(std::move(pipes))
    {
    }
    ~LibusbDevice() override
    {
        const int released = libusb_release_interface(m_handle, m_interface);
        // A box that was unplugged has no interface left to release, so that error is not logged.
        if (released != 0 && released != LIBUSB_ERROR_NO_DEVICE)
            SYSERR_PRINT_WIN32(4, ErrnoOf(released), "Verify failed [%s].", "libusb_release_interface(m_handle, m_interface)");
        libusb_close(m_handle);
    }

    std::vector<UsbPipeInfo> QueryPipes() override
    {
        std::vector<UsbPipeInfo> pipes;
        for (const PipeDetails& pipe : m_pipes)
            pipes.push_back(pipe.info);
        return pipes;
    }
    std::uint32_t SetAutoClearStall(std::uint8_t pipeId) override
    {
        // Only notes the pipe; the stall itself is cleared in LibusbRead::Result, when a read of
        // this pipe has ended with one.
        m_autoClearStall.insert(pipeId);
        return 0;
    }
    std::unique_ptr<UsbRead> CreateRead(std::uint8_t pipeId, std::int32_t capacity) override;
    std::uint32_t CancelIo() override
    {
        std::uint32_t result = 0;
        for (TransferState* state : m_reads) {
            if (!state->inFlight)
                continue;
            // This only asks for the cancel. The read counts as in flight until its completion
            // runs during event handling, which is why WaitForReads follows when the caller needs
            // them ended. NOT_FOUND means the transfer had already finished or was being
            // cancelled, so it is no error; another error is remembered while the loop goes on to
            // the remaining reads.
            const int error = libusb_cancel_transfer(state->transfer);
            if (error != 0 && error != LIBUSB_ERROR_NOT_FOUND)
                result = ErrnoOf(error);
        }
        return result;
    }
    bool WaitForReads(std::int32_t timeoutMs) override
    {
        platform::Clock& clock = GetClock();
        const std::int64_t deadline = clock.NowMs() + timeoutMs;
        auto anyInFlight = [this] {
            return std::any_of(m_reads.begin(), m_reads.end(), [](TransferState* state) { return state->inFlight.load(); });
        };
        // The completions run inside HandleEvents, so this loop must keep calling it for the flags
        // to fall. Each round may wait 10 ms, so the deadline can be overrun by about that much.
        // With a timeout of 0 and a read in flight the answer is false before any event is
        // handled.
        while (anyInFlight()) {
            if (clock.NowMs() >= deadline)
                return false;
            HandleEvents(m_context.get(), 10);
        }
        return true;
    }
    std::uint32_t Write(std::uint8_t pipeId, const std::uint8_t* data, std::int32_t length, std::int32_t& written) override
    {
        written = 0;
        if (!data || length <= 0)
            return 0;
        // libusb takes a buffer that is not const, for both directions, so the caller's block is
        // copied.
        std::vector<unsigned char> copy(data, data + length);
        int transferred = 0;
        const int error = libusb_interrupt_transfer(m_handle, pipeId, copy.data(), length, &transferred, kWriteTimeoutMs);
        // Set on failure too: a write that timed out may have sent part of the block, and the
        // caller can tell from this count.
        written = transferred;
        return ErrnoOf(error);
    }

    libusb_context* ContextHandle() const { return m_context.get(); }
    libusb_device_handle* Handle() const { return m_handle; }
    bool ClearsStall(std::uint8_t pipeId) const { return m_autoClearStall.count(pipeId) != 0; }
    void Forget(TransferState* state) { m_reads.erase(std::remove(m_reads.begin(), m_reads.end(), state), m_reads.end()); }

private:
    Context m_context;
    libusb_device_handle* const m_handle;
    const int m_interface;
    const std::vector<PipeDetails> m_pipes;
    std::set<std::uint8_t> m_autoClearStall;
    // Not owned: each entry belongs to a LibusbRead, which takes it out through Forget before the
    // state is freed or abandoned.
    std::vector<TransferState*> m_reads;
};

class LibusbRead final : public UsbRead {
public:
    LibusbRead(LibusbDevice& device, std::uint8_t pipeId, std::unique_ptr<TransferState> state)
        : m_device(device), m_pipe(pipeId), m_state(std::move(state))
    {
    }
    ~LibusbRead() override
    {
        // Comes first so that CancelIo and WaitForReads no longer reach a state that is about to
        // go, or one left to the library below.
        m_device.Forget(m_state.get());
        if (m_state->inFlight) {
            libusb_cancel_transfer(m_state->transfer);
            platform::Clock& clock = m_device.GetClock();
            const std::int64_t deadline = clock.NowMs() + kCancelWaitMs;
            while (m_state->inFlight && clock.NowMs() < deadline)
                HandleEvents(m_device.ContextHandle(), 10);
        }
        // Checked again because the wait may have run out. The late completion would still write
        // through user_data, so the state, its buffer and the transfer must all stay allocated.
        if (m_state->inFlight) {
            SYSERR_PRINT(3, "A USB read did not end after it was cancelled; its buffer is left to the driver.");
            m_state.release();  // the library still owns the transfer
            return;
        }
        libusb_free_transfer(m_state->transfer);
    }

    std::uint32_t Start() override
    {
        // Filled anew for each start, so a read that has ended can be started again with the same
        // buffer. The final 0 means no timeout: without data the read stays in flight until it is
        // cancelled or fails.
        libusb_fill_interrupt_transfer(m_state->transfer, m_device.Handle(), m_pipe, m_state->buffer.data(),
                                       static_cast<int>(m_state->buffer.size()), OnTransferDone, m_state.get(), 0);
        // Set before the submit, because another thread handling events may run the completion
        // before the submit returns; setting it afterwards would overwrite that false and the read
        // would seem never to end.
        m_state->inFlight = true;
        const int error = libusb_submit_transfer(m_state->transfer);
        if (error != 0)
            m_state->inFlight = false;
        return ErrnoOf(error);
    }
    bool HasEnded() override
    {
        // A read that was never started, or whose submit failed, is not in flight and so counts as
        // ended at once.
        if (m_state->inFlight.load(std::memory_order_acquire))
            HandleEvents(m_device.ContextHandle(), 0);
        return !m_state->inFlight.load(std::memory_order_acquire);
    }
    std::uint32_t Result(std::int32_t& transferred) override
    {
        transferred = 0;
        // On a pipe marked by SetAutoClearStall a stall is reported as 0 with no bytes, so the
        // caller can go on with the next read. On other pipes it comes out as EPIPE.
        if (m_state->status == LIBUSB_TRANSFER_STALL && m_device.ClearsStall(m_pipe)) {
            const int error = libusb_clear_halt(m_device.Handle(), m_pipe);
            if (error != 0)
                SYSERR_PRINT_WIN32(4, ErrnoOf(error), "Verify failed [%s].", "libusb_clear_halt(handle, pipe)");
            return 0;
        }
        const std::uint32_t status = ErrnoOfTransfer(m_state->status);
        // Bytes are reported only for a completed transfer; whatever arrived before a cancel or an
        // error is not passed on.
        if (status == 0)
            transferred = m_state->actual;
        return status;
    }
    const std::uint8_t* Data() const override { return m_state->buffer.data(); }
    std::int32_t Capacity() const override { return static_cast<std::int32_t>(m_state->buffer.size()); }

private:
    LibusbDevice& m_device;
    const std::uint8_t m_pipe;
    std::unique_ptr<TransferState> m_state;
};

std::unique_ptr<UsbRead> LibusbDevice::CreateRead(std::uint8_t pipeId, std::int32_t capacity)
{
    // Whole packets only: a device that sends a full packet into a read too short for it overflows
    // the read.
    int maxPacket = 64;
    for (const PipeDetails& pipe : m_pipes)
        if (pipe.info.id == pipeId && pipe.maxPacket > 0)
            maxPacket = pipe.maxPacket;
    capacity = std::max(capacity, 1);
    // Rounds up to a multiple of the packet size: with packets of 64, a capacity of 100 becomes
    // (100 + 63) / 64 * 64 = 128, and 0, raised to 1 above, becomes 64. Capacity() reports the
    // rounded size.
    capacity = (capacity + maxPacket - 1) / maxPacket * maxPacket;
    auto state = std::make_unique<TransferState>();
    state->transfer = libusb_alloc_transfer(0);
    if (!state->transfer)
        return nullptr;
    state->buffer.resize(static_cast<std::size_t>(capacity));
    // The device keeps the plain pointer while the read object takes ownership on the next line.
    m_reads.push_back(state.get());
    return std::make_unique<LibusbRead>(*this, pipeId, std::move(state));
}

class LibusbBus final : public UsbBus {
public:
    LibusbBus(std::uint16_t vendorId, std::uint16_t productId) : m_vendorId(vendorId), m_productId(productId) {}

    std::uint32_t OpenFirst(const std::function<bool(std::unique_ptr<UsbDevice>&)>& accept) override
    {
        if (m_vendorId == 0 || m_productId == 0)
            return ENODEV;
        // The library is started at the first search and kept for later ones; a failed start is
        // tried again at the next call. The bus and its devices share the context, and libusb_exit
        // runs when the last of them lets go.
        if (!m_context) {
            libusb_context* context = nullptr;
            const int error = libusb_init(&context);
            if (error != 0)
                return ErrnoOf(error);
            m_context = Context(context, libusb_exit);
        }
        libusb_device** list = nullptr;
        const ssize_t count = libusb_get_device_list(m_context.get(), &list);
        if (count < 0)
            return ErrnoOf(static_cast<int>(count));
        // Stays ENODEV when no device matches the ids; otherwise it ends as the error of the last
        // matching device. If the first is busy and the second is not accepted, the result is
        // ENXIO.
        std::uint32_t last = ENODEV;
        for (ssize_t i = 0; i < count; ++i) {
            libusb_device_descriptor descriptor {};
            if (libusb_get_device_descriptor(list[i], &descriptor) != 0 || descriptor.idVendor != m_vendorId ||
                descriptor.idProduct != m_productId)
                continue;
            // Made anew in each round, so a device that accept did not move out is released and
            // closed before the next one is tried.
            std::unique_ptr<UsbDevice> device;
            last = OpenDevice(list[i], device);
            if (last == 0 && accept(device)) {
                // The 1 also drops the list's references to the devices. The accepted one stays
                // valid because its open handle holds a reference of its own.
                libusb_free_device_list(list, 1);
                return 0;
            }
            if (last == 0)
                last = ENXIO;  // the device lacks the pipes of the audio box
        }
        libusb_free_device_list(list, 1);
        return last;
    }

private:
    // Reads the pipes from the descriptors, then opens the device and claims its interface. Each
    // failure frees what was acquired so far and leaves device empty.
    std::uint32_t OpenDevice(libusb_device* candidate, std::unique_ptr<UsbDevice>& device)
    {
        libusb_config_descriptor* config = nullptr;
        int error = libusb_get_active_config_descriptor(candidate, &config);
        if (error != 0)
            return ErrnoOf(error);
        const libusb_interface_descriptor* setting = nullptr;
        if (config->bNumInterfaces > 0)
            for (int i = 0; i < config->interface[0].num_altsetting; ++i)
                if (config->interface[0].altsetting[i].bAlternateSetting == 0)
                    setting = &config->interface[0].altsetting[i];
        if (!setting) {
            libusb_free_config_descriptor(config);
            return ENXIO;
        }
        // setting points into config, so the number and the pipes are copied out before the
        // descriptor is freed.
        const int interfaceNumber = setting->bInterfaceNumber;
        std::vector<PipeDetails> pipes;
        for (int i = 0; i < setting->bNumEndpoints; ++i) {
            const libusb_endpoint_descriptor& endpoint = setting->endpoint[i];
            // The low two bits of bmAttributes are the transfer type, with the same values as
            // UsbPipeType. The low eleven bits of wMaxPacketSize are the packet size; the bits
            // above them do not belong to it, so 0x0840 gives 64.
            pipes.push_back({{static_cast<UsbPipeType>(endpoint.bmAttributes & 0x03), endpoint.bEndpointAddress},
                             endpoint.wMaxPacketSize & 0x7FF});
        }
        libusb_free_config_descriptor(config);

        libusb_device_handle* handle = nullptr;
        error = libusb_open(candidate, &handle);
        if (error != 0)
            return ErrnoOf(error);
        libusb_set_auto_detach_kernel_driver(handle, 1);  // not every platform can; claiming then tells
        error = libusb_claim_interface(handle, interfaceNumber);
        if (error != 0) {
            libusb_close(handle);
            return ErrnoOf(error);
        }
        // From here the device object owns the handle and the claim, and its destructor gives both
        // back.
        device = std::make_unique<LibusbDevice>(m_context, handle, interfaceNumber, std::move(pipes));
        return 0;
    }

    const std::uint16_t m_vendorId;
    const std::uint16_t m_productId;
    Context m_context;
};

}  // namespace

// Does not touch libusb yet; a library that fails to start shows up as the result of OpenFirst.
std::unique_ptr<UsbBus> CreateLibusbBus(std::uint16_t vendorId, std::uint16_t productId)
{
    return std::make_unique<LibusbBus>(vendorId, productId);
}

}  // namespace windrv
