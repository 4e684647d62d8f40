#include "support/timeinfo.h"

#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <cctype>

namespace timeinfo_test {

namespace {

SystemTime afternoon()
{
    SystemTime time;
    time.year = 2024;
    time.month = 2;
    time.day = 29;
    time.dayOfWeek = 4;
    time.hour = 13;
    time.minute = 5;
    time.second = 9;
    time.milliseconds = 250;
    return time;
}

TEST(TimeFormat, UsesTheLocalesTimeOfDayFormat)
{
    const SystemTime time = afternoon();
    EXPECT_EQ(get_time_format(&time, "C"), "13:05:09");
    EXPECT_EQ(get_time_format(&time, "C.UTF-8"), "13:05:09");
    EXPECT_EQ(winutils::TimeInfo(time).GetTimeFormat("POSIX"), "13:05:09");
    EXPECT_FALSE(get_time_format(&time, "").empty()) << "the environment's locale, else the plain one";
}

TEST(TimeFormat, NullIsTheCurrentLocalTime)
{
    const std::string now = get_time_format(nullptr, "C");
    ASSERT_EQ(now.size(), 8u) << now;
    for (std::size_t i = 0; i < now.size(); ++i)
        EXPECT_TRUE(i == 2 || i == 5 ? now[i] == ':' : std::isdigit(static_cast<unsigned char>(now[i]))) << now;
}

TEST(TimeFormat, FailuresGiveAnEmptyTextAndAreLogged)
{
    test_util::LogCapture log;
    SystemTime time = afternoon();
    EXPECT_EQ(get_time_format(&time, "xx_NOWHERE.UTF-8"), "");
    time.hour = 24;
    EXPECT_EQ(get_time_format(&time, "C"), "");
    EXPECT_EQ(log.texts(), std::vector<std::string>(2, "GetTimeFormat() failed to compute buffer size"));
}

}  // namespace

}  // namespace timeinfo_test
