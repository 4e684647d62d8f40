/*
 * Checks how text becomes IPv4 addresses and how the machine's name is read. ParseIPv4 is strict
 * and takes dotted decimal alone, while ResolveIPv4 also takes host names and shorthand forms.
 * Both give addresses in network byte order, and both must leave the caller's output as it was
 * when they fail.
 */
#include "platform/host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/utsname.h>

#include <cerrno>

namespace host_test {

namespace {

// None of the parsed cases yields this value, so a failed parse that writes to its output is
// noticed.
constexpr std::uint32_t kUntouched = 0xDEADBEEF;

TEST(ParseIPv4, TakesExactlyFourDecimalComponents)
{
    struct Case {
        const char* text;
        bool parsed;
        std::uint32_t hostOrder;
    };
    const Case cases[] = {
        {"127.0.0.1", true, 0x7F000001},
        {"0.0.0.0", true, 0},
        {"255.255.255.255", true, 0xFFFFFFFF},
        {"192.168.10.200", true, 0xC0A80AC8},
        {"256.0.0.1", false, 0},
        {"1.2.3", false, 0},
        {"1.2.3.4.5", false, 0},
        {"127.1", false, 0},       // a shorthand only the resolver takes
        {"0x7f.0.0.1", false, 0},
        {"010.0.0.1", false, 0},   // a leading zero could mean octal
        {" 1.2.3.4", false, 0},
        {"1.2.3.4 ", false, 0},
        {"1.2.3.-4", false, 0},
        {"", false, 0},
        {"localhost", false, 0},
    };
    for (const Case& c : cases) {
        std::uint32_t address = kUntouched;
        if (c.parsed) {
            EXPECT_EQ(platform::ParseIPv4(c.text, address), 0) << c.text;
            EXPECT_EQ(address, htonl(c.hostOrder)) << c.text;
        } else {
            EXPECT_EQ(platform::ParseIPv4(c.text, address), -EINVAL) << c.text;
            EXPECT_EQ(address, kUntouched) << c.text;
        }
    }
    std::uint32_t address = kUntouched;
    EXPECT_EQ(platform::ParseIPv4(std::string("1.2.3.4\0.5", 10), address), -EINVAL) << "no cut at a NUL";
}

TEST(ResolveIPv4, NamesAndNumericFormsGiveTheirAddresses)
{
    std::vector<std::uint32_t> addresses;
    ASSERT_EQ(platform::ResolveIPv4("localhost", addresses), 0);
    EXPECT_THAT(addresses, testing::Contains(htonl(INADDR_LOOPBACK)));
    // In the shorthand the last number fills the remaining 24 bits, so 127.1 means 127.0.0.1. The
    // exact comparison also shows that the earlier results were replaced, not added to.
    ASSERT_EQ(platform::ResolveIPv4("127.1", addresses), 0);
    EXPECT_EQ(addresses, std::vector<std::uint32_t>{htonl(INADDR_LOOPBACK)});
    ASSERT_EQ(platform::ResolveIPv4("10.1.2.3", addresses), 0);
    EXPECT_EQ(addresses, std::vector<std::uint32_t>{htonl(0x0A010203)});

    const std::vector<std::uint32_t> kept = addresses;
    EXPECT_EQ(platform::ResolveIPv4("", addresses), -EINVAL);
    // The .invalid domain is reserved and never resolves, so the result does not depend on which
    // names exist.
    const int unknown = platform::ResolveIPv4("no-such-host.invalid", addresses);
    EXPECT_TRUE(unknown == -ENXIO || unknown == -EAGAIN) << unknown << " (-EAGAIN where no name server answers)";
    EXPECT_EQ(addresses, kept) << "a failed look-up fills nothing";
}

TEST(HostName, IsTheNodeNameWhole)
{
    utsname node {};
    ASSERT_EQ(::uname(&node), 0);
    // A filled string shows up a call that reports success without writing the name.
    std::string name = "untouched";
    ASSERT_EQ(platform::HostName(name), 0);
    EXPECT_EQ(name, node.nodename);
}

}  // namespace

}  // namespace host_test
