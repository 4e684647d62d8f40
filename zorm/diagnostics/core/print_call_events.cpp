#include "zorm/diagnostics/core/print_call_events.h"

#include "support/stdstringx.h"
#include "support/syserrx.h"
#include "zorm/dbase/dbase.h"
#include "zorm/diagnostics/core/call_event_table.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <system_error>

PrintCallEvents* pPrintCallEvents_G = nullptr;

namespace {

// Payload bytes.
constexpr std::size_t kFrameHeader = 3;
constexpr std::size_t kDateBytes = 7;
constexpr std::size_t kTextEventBytes = 10;
constexpr std::size_t kCodeByte = 7;
constexpr std::size_t kStandbyByte = 9;
constexpr std::size_t kTextA = 10;
constexpr std::size_t kTextB = 18;
constexpr std::size_t kTextC = 26;
constexpr std::size_t kTextD = 34;
constexpr std::size_t kTextWidth = 8;
constexpr std::size_t kUnitIdFormat = 26;
constexpr std::size_t kUnitId = 27;
constexpr std::uint32_t kMaxUnitIdPart = 0xFFFFF;
constexpr int kStandbyEvent = 49;

const std::string kBlank = " ";

// The payload of a frame: the bytes its length byte gives, as far as the frame holds them.
std::span<const std::uint8_t> PayloadOf(std::span<const std::uint8_t> frame)
{
    if (frame.size() < kFrameHeader)
        return {};
    const std::size_t size = std::min<std::size_t>(frame[2], frame.size() - kFrameHeader);
    return frame.subspan(kFrameHeader, size);
}

// The field's characters up to its first zero byte, without trailing blanks; those the payload
// has.
std::string TextField(std::span<const std::uint8_t> payload, std::size_t from)
{
    if (from >= payload.size())
        return {};
    const std::size_t end = std::min(from + kTextWidth, payload.size());
    std::string text;
    for (std::size_t i = from; i < end && payload[i] != 0; ++i)
        text.push_back(static_cast<char>(payload[i]));
    return trim_right(text);
}

std::uint64_t LittleEndian(std::span<const std::uint8_t> bytes)
{
    std::uint64_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;)
        value = value << 8 | bytes[i];
    return value;
}

// The text with each "%s" replaced by the next argument.
std::string Substitute(const char* format, const std::vector<std::string>& args)
{
    std::string out;
    std::size_t next = 0;
    for (const char* c = format; *c; ++c) {
        if (c[0] == '%' && c[1] == 's') {
            if (next < args.size())
                out += args[next++];
            ++c;
        } else {
            out.push_back(*c);
        }
    }
    return out;
}

std::vector<std::string> NamesOf(const auto& table, std::uint32_t limit)
{
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < std::min(table.GetNumOfObjs(), limit); ++i)
        names.push_back(trim_right(table[i].m_strName.GetCString()));
    return names;
}

const std::string& NameAt(const std::vector<std::string>& names, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < names.size() ? names[static_cast<std::size_t>(index)]
                                                                          : kBlank;
}

}  // namespace

PrintCallEvents::PrintCallEvents(const Dbase& sysDbase, std::shared_ptr<CallEventPrinter> printer,
                                 std::chrono::milliseconds interval)
    : m_printer(std::move(printer)), m_interval(interval),
      m_consoleNames(NamesOf(sysDbase.m_CslsAr, Dbase::kConsoles)),
      m_channelNames(NamesOf(sysDbase.m_ChnsAr, Dbase::kChannels)),
      m_lineNames(NamesOf(sysDbase.m_PhoneLineAr, Dbase::kLines))
{
}

PrintCallEvents::~PrintCallEvents()
{
    {
        const std::lock_guard<std::mutex> lock(m_wakeLock);
        m_bStop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool PrintCallEvents::AddEvent(const std::uint8_t* frame, int length)
{
    Event event;
    if (frame && length > 0)
        event.frame.assign(frame, frame + length);
    {
        const std::lock_guard<std::mutex> lock(m_queueLock);
        if (m_queue.size() >= kMaxEvents)
            m_queue.pop_front();
        event.serial = m_nextSerial++;
        m_queue.push_back(std::move(event));
    }
    if (!m_thread.joinable()) {
        try {
            m_thread = std::thread(&PrintCallEvents::PrintThread, this);
        } catch (const std::system_error& error) {
            // The events wait for the next one, which tries again.
            SYSERR_PRINT(4, "The call event printer thread could not start: %s", error.what());
        }
    }
    return true;
}

std::vector<std::vector<std::uint8_t>> PrintCallEvents::QueuedEvents() const
{
    const std::lock_guard<std::mutex> lock(m_queueLock);
    std::vector<std::vector<std::uint8_t>> frames;
    for (const Event& event : m_queue)
        frames.push_back(event.frame);
    return frames;
}

std::size_t PrintCallEvents::QueuedCount() const
{
    const std::lock_guard<std::mutex> lock(m_queueLock);
    return m_queue.size();
}

// Formatting --------------------------------------------------------------------------------------

std::string PrintCallEvents::FormatHeadEvent(std::span<const std::uint8_t> frame) const
{
    const std::span<const std::uint8_t> p = PayloadOf(frame);
    if (p.size() < kDateBytes)
        return kBlank;
    char date[64];
    std::snprintf(date, sizeof date, "%.2u/%.2u/%.4u %.2u:%.2u:%.2u ", unsigned{p[3]}, unsigned{p[2]},
                  unsigned{p[0]} << 8 | p[1], unsigned{p[4]}, unsigned{p[5]}, unsigned{p[6]});
    return date + FormatEventText(p) + "\n\r";
}

std::string PrintCallEvents::FormatEventText(std::span<const std::uint8_t> payload) const
{
    if (payload.size() < kTextEventBytes)
        return kBlank;
    const int code = payload[kCodeByte];
    if (code >= kCallEventCodes || !CallEventTable()[static_cast<std::size_t>(code)].text)
        return kBlank;
    const CallEventRow& row = CallEventTable()[static_cast<std::size_t>(code)];
    const std::uint8_t standby = payload[kStandbyByte];
    // Switched to standby without a standby number: the text ends with the channel.
    if (code == kStandbyEvent && standby == 0)
        return Substitute("%s switched to standby", {GetChannelName(payload[8])});
    std::vector<std::string> args;
    for (std::size_t i = 0; i < row.count; ++i) {
        switch (row.args[i]) {
        case CallEventArg::Channel8: args.push_back(GetChannelName(payload[8])); break;
        case CallEventArg::Console8: args.push_back(GetConsoleName(payload[8])); break;
        case CallEventArg::Console9: args.push_back(GetConsoleName(payload[9])); break;
        case CallEventArg::Line8: args.push_back(GetLineName(payload[8])); break;
        case CallEventArg::TextA: args.push_back(TextField(payload, kTextA)); break;
        case CallEventArg::TextB: args.push_back(TextField(payload, kTextB)); break;
        case CallEventArg::TextC: args.push_back(TextField(payload, kTextC)); break;
        case CallEventArg::TextD: args.push_back(TextField(payload, kTextD)); break;
        case CallEventArg::UnitId: args.push_back(FormatUnitId(code, payload)); break;
        case CallEventArg::Empty: args.emplace_back(); break;
        case CallEventArg::Standby: args.push_back(std::to_string(standby)); break;
        }
    }
    return Substitute(row.text, args);
}

std::string PrintCallEvents::GetConsoleName(int index) const
{
    return NameAt(m_consoleNames, index);
}

std::string PrintCallEvents::GetChannelName(int index) const
{
    return NameAt(m_channelNames, index);
}

std::string PrintCallEvents::GetLineName(int index) const
{
    return NameAt(m_lineNames, index);
}

std::string PrintCallEvents::FormatUnitId(int code, std::span<const std::uint8_t> payload)
{
    if (payload.size() <= kUnitIdFormat)
        return {};
    const std::uint8_t format = payload[kUnitIdFormat];
    // The talkgroups and the call alert status are the format byte itself.
    if (code == 58 || code == 59)
        return std::to_string(format);
    if (code == 66)
        return format == 0 ? "No Status" : std::to_string(format);
    if (format == 0) {
        if (payload.size() < kUnitId + 5)
            return {};
        return std::to_string(LittleEndian(payload.subspan(kUnitId, 5)));
    }
    if (format != 1)
        return "Invalid ID Format";
    if (payload.size() < kUnitId + 12)
        return {};
    std::uint64_t parts[3];
    for (std::size_t i = 0; i < 3; ++i) {
        parts[i] = LittleEndian(payload.subspan(kUnitId + 4 * i, 4));
        if (parts[i] > kMaxUnitIdPart)
            return "Invalid ID Format";
    }
    return std::to_string(parts[0]) + "*" + std::to_string(parts[1]) + "*" + std::to_string(parts[2]);
}

// Printing ----------------------------------------------------------------------------------------

bool PrintCallEvents::IsPrinterReady()
{
    return m_printer && m_printer->IsReady();
}

std::optional<PrintCallEvents::Event> PrintCallEvents::CopyHead() const
{
    const std::lock_guard<std::mutex> lock(m_queueLock);
    if (m_queue.empty())
        return std::nullopt;
    return m_queue.front();
}

void PrintCallEvents::RemovePrinted(std::uint64_t serial)
{
    // Events leave only from the front, so the printed one is there or was dropped as the oldest.
    const std::lock_guard<std::mutex> lock(m_queueLock);
    if (!m_queue.empty() && m_queue.front().serial == serial)
        m_queue.pop_front();
}

void PrintCallEvents::PrintPass()
{
    if (!IsPrinterReady() || !m_printer->BeginDocument(kDocumentName))
        return;
    while (!m_bStop) {
        const std::optional<Event> head = CopyHead();
        if (!head)
            break;
        const std::string line = FormatHeadEvent(head->frame);
        // A line that could not be printed stays first; the next pass tries it again.
        if (!line.empty() && !m_printer->WriteLine(line))
            break;
        RemovePrinted(head->serial);
    }
    m_printer->EndDocument();
}

void PrintCallEvents::PrintThread()
{
    try {
        while (!m_bStop) {
            if (QueuedCount() > 0)
                PrintPass();
            std::unique_lock<std::mutex> lock(m_wakeLock);
            m_wake.wait_for(lock, m_interval, [this] { return m_bStop.load(); });
        }
    } catch (const std::exception& error) {
        SYSERR_PRINT(4, "Exception in the call event printer thread: %s", error.what());
    } catch (...) {
        SYSERR_PRINT(4, "Exception in the call event printer thread.");
    }
}
