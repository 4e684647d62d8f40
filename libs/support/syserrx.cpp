#include "support/syserrx.h"

#include "platform/host.h"
#include "platform/process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

namespace {

constexpr std::size_t kLineSize = 1024;
constexpr std::uint32_t kKindWin32 = 1;
constexpr std::uint32_t kKindHresult = 2;

// The narrow record is the only form, so the kept table stores records as they are.
using Record = syserr_detail::KeptRecord;

// The log lock is recursive: the writer may log again from inside (a failed host look-up while
// the syslog sender is created, a failed computer-name fetch while a syslog line is built).
// It lives for the whole process, so a thread that logs during exit never meets a dead lock.
std::recursive_mutex& log_lock()
{
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

struct LogState {
    std::atomic<bool> initialised{false};
    std::uint32_t flags = 0;
    std::uint32_t sequence = 0;
    Syslog* sender = nullptr;
    syserr_detail::KeptRecord kept[syserr_detail::kKeptRecords] = {};
    bool exitRegistered = false;
    bool fileSkipReported = false;  // standard error was told why the log file is skipped
};

LogState& state()
{
    static auto* s = new LogState;
    return *s;
}

void delete_sender_at_exit()
{
    std::lock_guard lock(log_lock());
    delete state().sender;
    state().sender = nullptr;
}

// Cuts a text at byte `limit` without splitting a UTF-8 sequence.
void cut_utf8(char* text, std::size_t limit)
{
    std::size_t length = std::strlen(text);
    if (length <= limit)
        return;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text[end] = '\0';
}

// The last (size - 1) bytes of a path, or the whole path when shorter.
void copy_path_tail(char* out, std::size_t size, const char* path)
{
    if (!path)
        path = "";
    std::size_t length = std::strlen(path);
    const char* start = length > size - 1 ? path + (length - (size - 1)) : path;
    std::snprintf(out, size, "%s", start);
}

std::string program_path()
{
    std::string path;
    return platform::ProgramPath(path) == 0 ? path : std::string();
}

std::string utc_time_text(std::int64_t seconds)
{
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    char text[64];
    if (!::gmtime_r(&t, &tm) || std::strftime(text, sizeof text, "%Y/%m/%d-%H:%M:%S UTC", &tm) == 0)
        return {};
    return text;
}

std::string error_text(const Record& record)
{
    if ((record.flags >> 3) != kKindWin32)
        return {};
    char buffer[256];
    // The GNU form returns a pointer to the text, which may or may not be the buffer.
    return ::strerror_r(static_cast<int>(record.code), buffer, sizeof buffer);
}

// snprintf into a line buffer; an over-long line is cut and keeps its closing line feed.
void format_line(char (&line)[kLineSize], const char* format, ...) SYSERR_PRINTF(2, 3);
void format_line(char (&line)[kLineSize], const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, kLineSize, format, args);
    va_end(args);
    if (n < 0) {
        line[0] = '\0';
    } else if (static_cast<std::size_t>(n) >= kLineSize) {
        cut_utf8(line, kLineSize - 2);
        std::strcat(line, "\n");
    }
}

void syserr_init()
{
    std::lock_guard lock(log_lock());
    LogState& s = state();
    if (s.initialised.load())
        return;
    s.sequence = 0;
    std::memset(s.kept, 0, sizeof s.kept);
    s.initialised.store(true);

    int flags = 0;
    if (env_var_exists("SYSERRLOG") && env_get_int("SYSERRLOG", flags))
        s.flags = static_cast<std::uint32_t>(flags);
    else
        s.flags = 0;

    char value[256];
    if ((s.flags & 8) && env_get("SYSERRLOG_SYSLOG", value, sizeof value)) {
        const syserr_detail::SyslogTarget target = syserr_detail::parse_syslog_target(value);
        s.sender = new Syslog(target.host.c_str(), target.port);
    }
    if (!s.exitRegistered) {
        s.exitRegistered = true;
        std::atexit(delete_sender_at_exit);
    }
}

// Says once on standard error why the log file gets no records: the log cannot carry it itself.
void report_skipped_file(const std::string& path, const std::string& reason)
{
    LogState& s = state();
    if (s.fileSkipReported)
        return;
    s.fileSkipReported = true;
    std::fprintf(stderr, "syserrlog: no records are written to %s: %s\n", path.c_str(), reason.c_str());
    std::fflush(stderr);
}

// The log file, for appending, or -1 when it is not to be written. It is the writer's own: made
// owner-only, and left alone when it is no plain file of the user who runs the program, since a
// file that another user made beforehand would let that user read the records and forge them. No
// link is followed, a second name of one of the user's files (a hard link that another user put
// in the shared temporary folder) is not written, and a pipe in its place cannot hold the writer
// up.
int open_log_file(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A pipe without a reader, or a folder, fails the open itself.
        const int error = errno;
        struct stat facts {};
        if (error == ELOOP)
            report_skipped_file(path, "it is a symbolic link");
        else if (::lstat(path.c_str(), &facts) == 0 && !S_ISREG(facts.st_mode))
            report_skipped_file(path, "it is not a plain file");
        else
            report_skipped_file(path, system_error_text(error));
        return -1;
    }
    struct stat facts {};
    std::string reason;
    if (::fstat(fd, &facts) != 0)
        reason = system_error_text(errno);
    else if (!S_ISREG(facts.st_mode))
        reason = "it is not a plain file";
    else if (facts.st_uid != ::geteuid())
        reason = "it belongs to another user";
    else if (facts.st_nlink != 1)
        reason = "it has more than one name";
    if (!reason.empty()) {
        report_skipped_file(path, reason);
        ::close(fd);
        return -1;
    }
    return fd;
}

void syserr_append_file(const char* line, bool inverted)
{
    char folder[4096];
    std::string path = get_temp_dir_w(folder, sizeof folder) ? std::string(folder) : std::string("/tmp");
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += "syserrlog.txt";

    std::string bytes;
    if (inverted) {
        for (const char* p = line; *p; ++p)
            bytes += static_cast<char>(~static_cast<unsigned char>(*p));
    } else {
        for (const char* p = line; *p; ++p) {
            if (*p == '\n')
                bytes += '\r';
            bytes += *p;
        }
    }
    const int fd = open_log_file(path);
    if (fd < 0)
        return;
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    ::close(fd);
}

void tx_wpacket(Record& record, const char* format, va_list args)
{
    // Callers log a failure and then read errno for their own result: writing the record must
    // leave it as it was.
    const int savedErrno = errno;
    if (!state().initialised.load())
        syserr_init();
    std::lock_guard lock(log_lock());
    LogState& s = state();

    record.time = static_cast<std::int64_t>(std::time(nullptr));
    record.pid = static_cast<std::uint32_t>(::getpid());
    record.tid = static_cast<std::uint32_t>(platform::CurrentThreadId());
    // Formatted into a larger buffer first, so the cut to the record's size never splits a character.
    char text[kLineSize];
    if (std::vsnprintf(text, sizeof text, format ? format : "", args) < 0)
        text[0] = '\0';
    cut_utf8(text, sizeof record.text - 1);
    std::memcpy(record.text, text, std::strlen(text) + 1);

    const std::string errorText = error_text(record);
    char line[kLineSize];

    if (s.flags & 1) {
        std::fprintf(stdout, "PID:%lu TID:%lu %s@%lu: %s\n", static_cast<unsigned long>(record.pid),
                     static_cast<unsigned long>(record.tid), record.file, static_cast<unsigned long>(record.line),
                     record.text);
        std::fflush(stdout);
    }

    std::string timeText;
    std::string programPath;
    if (s.flags & (2 | 8)) {
        timeText = utc_time_text(record.time);
        programPath = program_path();
    }

    if (s.sender && (s.flags & 8)) {
        const std::string computer = get_computer_name();
        if (s.sequence == 0)
            format_line(line, "%08x\t%s\tPID:%u\tTID:%u\t%s::%s@%u\t(0x%x, %lu):\t%s\t%s\t%s\n", s.sequence,
                        computer.c_str(), record.pid, record.tid, programPath.c_str(), record.file, record.line,
                        record.flags, static_cast<unsigned long>(record.code), record.text, errorText.c_str(),
                        timeText.c_str());
        else
            format_line(line, "%08x\t%s\tPID:%u\tTID:%u\t%s::%s@%u\t(0x%x, %lu):\t%s\t%s\n", s.sequence,
                        computer.c_str(), record.pid, record.tid, programPath.c_str(), record.file, record.line,
                        record.flags, static_cast<unsigned long>(record.code), record.text, errorText.c_str());
        s.sender->send(line, 7 - (record.flags & 7), 1);
    }

    if (s.flags & 2) {
        format_line(line, "%08x\tPID:%u\tTID:%u\t%s\t%s\t%u\t0x%x\t%lu\t%s\t%s\t%s\n", s.sequence, record.pid,
                    record.tid, programPath.c_str(), record.file, record.line, record.flags,
                    static_cast<unsigned long>(record.code), record.text, errorText.c_str(), timeText.c_str());
        syserr_append_file(line, (s.flags & 4) != 0);
    }

    if (s.sequence < syserr_detail::kKeptRecords)
        s.kept[s.sequence] = record;
    if (s.sequence != 0xFFFFFFFFu)
        ++s.sequence;
    errno = savedErrno;
}

Record make_record(const char* file, unsigned line, int level, std::uint32_t kind, std::uint32_t code)
{
    Record record{};
    copy_path_tail(record.file, sizeof record.file, file);
    record.line = line;
    record.flags = (static_cast<std::uint32_t>(level) & 7u) + 8u * kind;
    record.code = code;
    return record;
}

void write_record(Record record, const char* format, ...) SYSERR_PRINTF(2, 3);
void write_record(Record record, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    tx_wpacket(record, format, args);
    va_end(args);
}

}  // namespace

void syserr_vprint(const char* file, unsigned line, int level, const char* format, va_list args)
{
    Record record = make_record(file, line, level, 0, 0);
    tx_wpacket(record, format, args);
}

void syserr_print(const char* file, unsigned line, int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    syserr_vprint(file, line, level, format, args);
    va_end(args);
}

void syserr_print_win32(const char* file, unsigned line, int level, std::uint32_t code, const char* format, ...)
{
    Record record = make_record(file, line, level, kKindWin32, code);
    va_list args;
    va_start(args, format);
    tx_wpacket(record, format, args);
    va_end(args);
}

void syserr_print_hresult(const char* file, unsigned line, int level, std::int32_t hresult, const char* format, ...)
{
    Record record = make_record(file, line, level, kKindHresult, static_cast<std::uint32_t>(hresult));
    va_list args;
    va_start(args, format);
    tx_wpacket(record, format, args);
    va_end(args);
}

std::string system_error_text(int error)
{
    char buffer[256];
    return ::strerror_r(error, buffer, sizeof buffer);
}

namespace syserr_detail {

void print_text(const char* file, unsigned line, int level, const std::string& text)
{
    write_record(make_record(file, line, level, 0, 0), "%s", text.c_str());
}

bool check(bool ok, const char* file, unsigned line, const char* format, const char* expression)
{
    if (!ok)
        write_record(make_record(file, line, 4, 0, 0), format, expression);
    return ok;
}

bool check_errno(bool ok, const char* file, unsigned line, const char* format, const char* expression)
{
    const int error = errno;
    if (!ok)
        write_record(make_record(file, line, 4, kKindWin32, static_cast<std::uint32_t>(error)), format, expression);
    // The caller may still tell the user why the call failed.
    errno = error;
    return ok;
}

bool check_hresult(std::int32_t hr, const char* file, unsigned line, const char* expression)
{
    if (hr >= 0)
        return true;
    write_record(make_record(file, line, 4, kKindHresult, static_cast<std::uint32_t>(hr)), "Verify failed [%s]",
                 expression);
    return false;
}

void log_errno_assert(int error, const char* file, unsigned line, const char* expression)
{
    char buffer[256];
    const char* text = ::strerror_r(error, buffer, sizeof buffer);
    write_record(make_record(file, line, 4, 0, 0), "Assertion failure: %s: %s", expression, text);
}

SyslogTarget parse_syslog_target(const char* value)
{
    // Split like strtok: runs of colons are one separator, leading colons are skipped.
    std::string text = value ? value : "";
    char* saved = nullptr;
    char* host = ::strtok_r(text.data(), ":", &saved);
    char* portText = host ? ::strtok_r(nullptr, ":", &saved) : nullptr;
    unsigned long port = 514;
    if (portText) {
        port = 0;
        for (const char* p = portText; *p >= '0' && *p <= '9' && port <= 65535; ++p)
            port = port * 10 + static_cast<unsigned long>(*p - '0');
        if (port > 65535)
            port = 514;
    }
    return SyslogTarget{host ? host : "localhost", static_cast<std::uint16_t>(port)};
}

KeptRecord kept_record(std::size_t n)
{
    std::lock_guard lock(log_lock());
    return n < kKeptRecords ? state().kept[n] : KeptRecord{};
}

std::uint32_t sequence_number()
{
    std::lock_guard lock(log_lock());
    return state().sequence;
}

void reset()
{
    std::lock_guard lock(log_lock());
    delete state().sender;
    state().sender = nullptr;
    state().flags = 0;
    state().fileSkipReported = false;
    state().initialised.store(false);
}

void set_sequence_number(std::uint32_t value)
{
    if (!state().initialised.load())
        syserr_init();
    std::lock_guard lock(log_lock());
    state().sequence = value;
}

}  // namespace syserr_detail

bool env_var_exists(const char* name)
{
    if (!SYSERR_VERIFY(name))
        return false;
    return std::getenv(name) != nullptr;
}

bool env_get(const char* name, char* buffer, std::size_t size)
{
    if (!SYSERR_VERIFY(name) || !SYSERR_VERIFY(buffer) || size == 0)
        return false;
    const char* value = std::getenv(name);
    if (!value || !*value)
        return false;
    std::size_t length = std::strlen(value);
    if (length >= size)
        return false;
    std::memcpy(buffer, value, length + 1);
    return true;
}

bool get_temp_dir_w(char* buffer, std::size_t size)
{
    if (!SYSERR_VERIFY(buffer))
        return false;
    for (const char* name : {"DIR_TMP", "TMPDIR", "TMP", "TEMP"}) {
        if (env_var_exists(name))
            return env_get(name, buffer, size);
    }
    return false;
}

bool env_get_int(const char* name, int& value)
{
    if (!SYSERR_VERIFY(name))
        return false;
    const char* text = std::getenv(name);
    if (!text)
        return false;
    char copy[31];
    std::snprintf(copy, sizeof copy, "%s", text);
    value = std::atoi(copy);
    return true;
}

std::string get_computer_name()
{
    static std::atomic<bool> valid{false};
    static char name[16];
    if (valid.load(std::memory_order_acquire))
        return name;
    static std::mutex cacheLock;
    bool fetched = false;
    int error = 0;
    {
        std::lock_guard lock(cacheLock);
        if (valid.load(std::memory_order_relaxed))
            return name;
        std::string host;
        error = platform::HostName(host);
        fetched = error == 0;
        if (fetched) {
            const std::size_t length = host.copy(name, sizeof name - 1);
            name[length] = '\0';
            valid.store(true, std::memory_order_release);
        }
    }
    if (!fetched) {
        // Logged outside the cache lock: the log itself asks for the name.
        syserr_print_win32(__FILE__, __LINE__, 4, static_cast<std::uint32_t>(-error), "Check failed [%s].",
                           "gethostname(name, sizeof name)");
        return "Unknown computer";
    }
    return name;
}

std::uint32_t ipv4_init(const char* host)
{
    if (!SYSERR_VERIFY(host && (host[0] != 0)))
        return 0;
    // The resolver takes every numeric form of an address as well as names.
    std::vector<std::uint32_t> addresses;
    if (platform::ResolveIPv4(host, addresses) != 0) {
        syserr_print(__FILE__, __LINE__, 4, "Unknown host '%s'", host);
        return 0;
    }
    const std::uint32_t ip = addresses.front();
    SYSERR_ASSERT(ip != 0);
    return ip;
}

Syslog::Syslog(const char* host, std::uint16_t port)
    : m_address(ipv4_init(host)), m_port(htons(port))
{
    m_sender.Open(m_address, port);
}

Syslog::~Syslog() = default;

bool Syslog::send(const char* text, unsigned severity, unsigned facility)
{
    if (!m_sender.IsOpen() || !text)
        return false;
    char datagram[kLineSize];
    int n = std::snprintf(datagram, sizeof datagram, "<%u>%s", severity + 8 * facility, text);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof datagram)
        return false;
    return m_sender.Send(datagram, static_cast<std::size_t>(n)) == n;
}
