// The system error log: every failure in the programs is written here as one record
// (source file and line, level, text and, for failed system calls, the error code).
// Logging never stops the caller and never shows anything to the user.
//
// The outputs are chosen by the environment when the first record is written:
//   SYSERRLOG        flags: 1 console line, 2 line appended to syserrlog.txt in the temporary
//                    folder, 4 (with 2) that line with every byte inverted, 8 syslog datagram
//   SYSERRLOG_SYSLOG host:port of the syslog receiver (localhost and 514 when left out)
// Without SYSERRLOG records are still numbered and the first sixteen kept in memory. The file is
// made owner-only; one that is no plain file of the user who runs the program gets no records
// (the other outputs go on, and standard error is told once why).
#pragma once

#include "platform/datagram_sender.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#define SYSERR_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

// A plain record.
void syserr_print(const char* file, unsigned line, int level, const char* format, ...) SYSERR_PRINTF(4, 5);
void syserr_vprint(const char* file, unsigned line, int level, const char* format, va_list args) SYSERR_PRINTF(4, 0);
// A record with a system error code (an errno value); its error text is the system's text for it.
void syserr_print_win32(const char* file, unsigned line, int level, std::uint32_t code, const char* format, ...)
    SYSERR_PRINTF(5, 6);
// A record with a result code of a component call; the code is kept, the error text is empty.
void syserr_print_hresult(const char* file, unsigned line, int level, std::int32_t hresult, const char* format, ...)
    SYSERR_PRINTF(5, 6);

// The system's text for an error code (an errno value).
std::string system_error_text(int error);

namespace syserr_detail {
void print_text(const char* file, unsigned line, int level, const std::string& text);
}

// A plain record whose text is the given text followed by " Value=" and the value in decimal.
template <typename T>
void syserr_print_value(const char* file, unsigned line, int level, T value, const char* text)
{
    static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "syserr_print_value takes an integer");
    std::string composed;
    try {
        composed = text ? text : "";
        composed += " Value=";
        if constexpr (std::is_enum_v<T>)
            composed += std::to_string(static_cast<std::underlying_type_t<T>>(value));
        else
            composed += std::to_string(+value);  // a char-sized value prints as a number
    } catch (...) {
        composed = text ? text : "";
    }
    syserr_detail::print_text(file, line, level, composed);
}

// Helpers for checks: each logs on failure and hands the result back to the caller, who decides
// what follows. They are expressions, so `if (!SYSERR_VERIFY(p)) return false;` reads naturally.
namespace syserr_detail {
bool check(bool ok, const char* file, unsigned line, const char* format, const char* expression);
// Reads errno on entry, so the record carries the error left by the expression.
bool check_errno(bool ok, const char* file, unsigned line, const char* format, const char* expression);
bool check_hresult(std::int32_t hr, const char* file, unsigned line, const char* expression);
void log_errno_assert(int error, const char* file, unsigned line, const char* expression);
}  // namespace syserr_detail

#define SYSERR_ASSERT(expression) \
    ::syserr_detail::check(static_cast<bool>(expression), __FILE__, __LINE__, "Assertion failure: %s", #expression)
#define SYSERR_VERIFY(expression) \
    ::syserr_detail::check(static_cast<bool>(expression), __FILE__, __LINE__, "verify(%s) failure", #expression)
#define SYSERR_CHECK(expression) \
    ::syserr_detail::check(static_cast<bool>(expression), __FILE__, __LINE__, "Check failed [%s].", #expression)
// The system-call forms: the record carries errno as the expression left it.
#define SYSERR_VERIFY_ERR(expression) \
    ::syserr_detail::check_errno(static_cast<bool>(expression), __FILE__, __LINE__, "verify(%s) failure", #expression)
#define SYSERR_CHECK_ERR(expression) \
    ::syserr_detail::check_errno(static_cast<bool>(expression), __FILE__, __LINE__, "Check failed [%s].", #expression)
#define SYSERR_VERIFY_WIN32(call) \
    ::syserr_detail::check_errno(static_cast<bool>(call), __FILE__, __LINE__, "Verify failed [%s].", #call)
#define SYSERR_VERIFY_HR(call) ::syserr_detail::check_hresult((call), __FILE__, __LINE__, #call)
// Logs the expression with the text of the current errno when it is false.
#define SYSERR_ASSERT_ERRNO(expression)                                                     \
    [&]() -> bool {                                                                         \
        if (expression)                                                                     \
            return true;                                                                    \
        ::syserr_detail::log_errno_assert(errno, __FILE__, __LINE__, #expression);          \
        return false;                                                                       \
    }()
// Runs the statement; an exception it throws is logged and swallowed.
#define SYSERR_CATCH(expression)                                                            \
    do {                                                                                    \
        try {                                                                               \
            expression;                                                                     \
        } catch (...) {                                                                     \
            ::syserr_print(__FILE__, __LINE__, 4, "Exception caught in %s", #expression);   \
        }                                                                                   \
    } while (0)
// Runs an allocating statement; a failed allocation is logged and swallowed.
#define SYSERR_CATCH_NEW(expression)                                                        \
    do {                                                                                    \
        try {                                                                               \
            expression;                                                                     \
        } catch (const std::bad_alloc&) {                                                   \
            ::syserr_print(__FILE__, __LINE__, 4, "new(%s) exception caught", #expression); \
        }                                                                                   \
    } while (0)

// Logging shorthands for the common case of the caller's own file and line.
#define SYSERR_PRINT(level, ...) ::syserr_print(__FILE__, __LINE__, (level), __VA_ARGS__)
#define SYSERR_PRINT_WIN32(level, code, ...) ::syserr_print_win32(__FILE__, __LINE__, (level), (code), __VA_ARGS__)
#define SYSERR_PRINT_VALUE(level, value, text) ::syserr_print_value(__FILE__, __LINE__, (level), (value), (text))

// Helpers of the log, usable by anyone.
bool env_var_exists(const char* name);
// Copies the variable's value with its terminator; false when it is missing, empty or does not fit.
bool env_get(const char* name, char* buffer, std::size_t size);
// The value of the first defined of DIR_TMP, TMPDIR, TMP, TEMP; false when none is (or it does not fit).
bool get_temp_dir_w(char* buffer, std::size_t size);
// At most 30 characters of the variable, converted like atoi; false when the variable is missing.
bool env_get_int(const char* name, int& value);

// The log's own views of the host facts (platform/host.h), logging what cannot be had.
// This computer's name (its host name, at most 15 characters), fetched once;
// "Unknown computer" while it cannot be had.
std::string get_computer_name();
// The IPv4 address (network byte order) of an address in any numeric form or a host name (the
// resolver's first); 0 on failure.
std::uint32_t ipv4_init(const char* host);

// The log's sender of syslog datagrams over UDP.
class Syslog {
public:
    Syslog(const char* host, std::uint16_t port);
    virtual ~Syslog();
    Syslog(const Syslog&) = delete;
    Syslog& operator=(const Syslog&) = delete;

    // Sends "<PRI>text" as one datagram, PRI = severity + 8 * facility; false when the text does
    // not fit the 1024-byte datagram buffer or the send fails.
    bool send(const char* text, unsigned severity, unsigned facility);

    std::uint32_t address() const { return m_address; }
    std::uint16_t port() const { return m_port; }

private:
    std::uint32_t m_address;  // network byte order
    std::uint16_t m_port;     // network byte order
    platform::DatagramSender m_sender;
};

// Inspection of the log's state for tests and diagnostics.
namespace syserr_detail {
struct KeptRecord {
    char text[256];
    char file[128];
    std::int64_t time;
    std::uint32_t line;
    std::uint32_t pid;
    std::uint32_t tid;
    std::uint32_t flags;
    std::uint32_t code;
};
inline constexpr std::size_t kKeptRecords = 16;
struct SyslogTarget {
    std::string host;
    std::uint16_t port;
};
// The receiver named by a SYSERRLOG_SYSLOG value ("host:port"; localhost and 514 when left out).
SyslogTarget parse_syslog_target(const char* value);
// A copy of kept record n (empty when not yet written).
KeptRecord kept_record(std::size_t n);
// The number of records written since initialisation.
std::uint32_t sequence_number();
// Forgets the configuration so the next record reads the environment again.
void reset();
// Sets the sequence number (to try its saturation without writing four billion records).
void set_sequence_number(std::uint32_t value);
}  // namespace syserr_detail
