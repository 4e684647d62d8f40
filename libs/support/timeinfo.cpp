#include "support/timeinfo.h"

#include "support/syserrx.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <memory>
#include <type_traits>

namespace {

constexpr int kFormatBufferSize = 256;

struct LocaleFree {
    void operator()(locale_t locale) const { ::freelocale(locale); }
};
using LocaleHandle = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleFree>;

// The named locale; for an empty name the environment's, else the plain one, as a program that
// cannot set the environment's locale keeps running in the plain one.
LocaleHandle open_locale(const std::string& name)
{
    LocaleHandle locale(::newlocale(LC_ALL_MASK, name.c_str(), locale_t{}));
    if (!locale && name.empty())
        locale.reset(::newlocale(LC_ALL_MASK, "C", locale_t{}));
    return locale;
}

std::tm to_tm(const SystemTime& time)
{
    std::tm tm{};
    tm.tm_year = time.year - 1900;
    tm.tm_mon = time.month > 0 ? time.month - 1 : 0;
    tm.tm_mday = time.day;
    tm.tm_wday = time.dayOfWeek % 7;
    tm.tm_hour = time.hour;
    tm.tm_min = time.minute;
    tm.tm_sec = time.second;
    return tm;
}

bool is_time_of_day(const SystemTime& time)
{
    return time.hour < 24 && time.minute < 60 && time.second < 60 && time.milliseconds < 1000;
}

// The locale's text in UTF-8; a locale may use another character set.
bool to_utf8(const char* codeset, std::string_view text, std::string& utf8)
{
    if (std::strcmp(codeset, "UTF-8") == 0) {
        utf8 = text;
        return true;
    }
    const iconv_t converter = ::iconv_open("UTF-8", codeset);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string in(text);
    utf8.assign(in.size() * 4 + 4, '\0');  // no character takes more than four UTF-8 bytes
    char* source = in.data();
    std::size_t source_left = in.size();
    char* target = utf8.data();
    std::size_t target_left = utf8.size();
    const std::size_t result = ::iconv(converter, &source, &source_left, &target, &target_left);
    ::iconv_close(converter);
    if (result == static_cast<std::size_t>(-1))
        return false;
    utf8.resize(utf8.size() - target_left);
    return true;
}

}  // namespace

SystemTime local_time_now()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    ::localtime_r(&now.tv_sec, &local);
    SystemTime time;
    time.year = static_cast<std::uint16_t>(local.tm_year + 1900);
    time.month = static_cast<std::uint16_t>(local.tm_mon + 1);
    time.dayOfWeek = static_cast<std::uint16_t>(local.tm_wday);
    time.day = static_cast<std::uint16_t>(local.tm_mday);
    time.hour = static_cast<std::uint16_t>(local.tm_hour);
    time.minute = static_cast<std::uint16_t>(local.tm_min);
    time.second = static_cast<std::uint16_t>(local.tm_sec);
    time.milliseconds = static_cast<std::uint16_t>(now.tv_nsec / 1000000);
    return time;
}

std::string get_time_format(const SystemTime* time, const std::string& locale)
{
    const SystemTime shown = time ? *time : local_time_now();
    const LocaleHandle handle = open_locale(locale);
    if (!handle.get() || !is_time_of_day(shown)) {
        const int error = handle.get() ? EINVAL : errno;
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(error), "GetTimeFormat() failed to compute buffer size");
        return {};
    }
    const char* format = ::nl_langinfo_l(T_FMT, handle.get());
    const std::tm tm = to_tm(shown);
    char buffer[kFormatBufferSize];
    const std::size_t length = ::strftime_l(buffer, sizeof buffer, format, &tm, handle.get());
    std::string text;
    if ((length == 0 && *format) || !to_utf8(::nl_langinfo_l(CODESET, handle.get()), {buffer, length}, text)) {
        SYSERR_PRINT(4, "GetTimeFormat() failed; buffer size = %d", kFormatBufferSize);
        return {};
    }
    return text;
}
