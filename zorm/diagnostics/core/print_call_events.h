// The call event printer: while the system database sends its call events to this PC, the
// central processor reports each one as message 96, and the program prints it as one line (its
// date and time and a text naming the consoles, channels and lines it concerns) on the PC's
// printer. The events wait in a queue of at most 5000, filled on the user-interface thread; a
// printer thread, started by the first event, prints what waits every two seconds, one document
// per pass, while the printer is ready. Names come from the copy of the system database taken
// when the object was made.
#pragma once

#include "zorm/diagnostics/core/call_event_printer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

class Dbase;

class PrintCallEvents {
public:
    static constexpr std::size_t kMaxEvents = 5000;
    static constexpr std::chrono::milliseconds kPassInterval{2000};
    static constexpr const char* kDocumentName = "Call Event Logging";

    // The names of `sysDbase`'s consoles, channels and lines are kept; the lines go to `printer`.
    // A pass follows the one before after `interval`.
    PrintCallEvents(const Dbase& sysDbase, std::shared_ptr<CallEventPrinter> printer,
                    std::chrono::milliseconds interval = kPassInterval);
    // The printer thread is woken and joined, ending after the line it prints; what still waits is
    // lost.
    virtual ~PrintCallEvents();
    PrintCallEvents(const PrintCallEvents&) = delete;
    PrintCallEvents& operator=(const PrintCallEvents&) = delete;

    // A copy of the frame ([type][0][length][payload]) queued, the oldest event dropped when 5000
    // wait; the first event starts the printer thread. True.
    bool AddEvent(const std::uint8_t* frame, int length);

    // Copies of the waiting frames, oldest first.
    std::vector<std::vector<std::uint8_t>> QueuedEvents() const;
    std::size_t QueuedCount() const;

    // The printed line of a frame: "dd/mm/yyyy hh:mm:ss " (the payload's date fields in the order
    // printed), the event's text and a line feed and carriage return; a single blank for a
    // payload shorter than 7 bytes.
    std::string FormatHeadEvent(std::span<const std::uint8_t> frame) const;
    // The text of an event's payload; a single blank for a payload shorter than 10 bytes or a code
    // without a text. Only the bytes the payload has are read: a text or unit id beyond them is
    // empty.
    std::string FormatEventText(std::span<const std::uint8_t> payload) const;
    // The trimmed name of the console, channel or line; a single blank for a number past its table.
    std::string GetConsoleName(int index) const;
    std::string GetChannelName(int index) const;
    std::string GetLineName(int index) const;
    // The unit id of an event from payload byte 26 on; empty when the bytes it needs are missing.
    static std::string FormatUnitId(int code, std::span<const std::uint8_t> payload);

    bool IsPrinterReady();

private:
    struct Event {
        std::uint64_t serial = 0;
        std::vector<std::uint8_t> frame;
    };

    void PrintThread();
    // One pass over the queue: a document of the waiting events while the printer is ready.
    void PrintPass();
    // A copy of the first waiting event, taken under the lock.
    std::optional<Event> CopyHead() const;
    // The printed event removed, unless it was dropped meanwhile.
    void RemovePrinted(std::uint64_t serial);

    const std::shared_ptr<CallEventPrinter> m_printer;
    const std::chrono::milliseconds m_interval;
    std::vector<std::string> m_consoleNames;
    std::vector<std::string> m_channelNames;
    std::vector<std::string> m_lineNames;

    mutable std::mutex m_queueLock;
    std::deque<Event> m_queue;
    std::uint64_t m_nextSerial = 0;

    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

// The program's printer object while this PC prints the call events; null otherwise. Made and
// deleted on the user-interface thread.
extern PrintCallEvents* pPrintCallEvents_G;
