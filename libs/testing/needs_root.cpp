#include "testing/needs_root.h"

#include "support/user_credentials.h"

#include <linux/capability.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace test_util {

namespace {

struct Capabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
};

bool Read(Capabilities& caps)
{
    return ::syscall(SYS_capget, &caps.header, caps.data) == 0;
}

bool Write(Capabilities& caps)
{
    return ::syscall(SYS_capset, &caps.header, caps.data) == 0;
}

void Drop(Capabilities& caps, int capability)
{
    caps.data[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
}

// A hold that cannot be taken or given back leaves the test's outcome meaningless: stop here
// rather than let it pass or fail for the wrong reason.
[[noreturn]] void Abandon(const char* what)
{
    std::fprintf(stderr, "cannot %s root's override of file modes\n", what);
    std::abort();
}

}  // namespace

bool IsRoot()
{
    return ::geteuid() == 0;
}

std::string NeedsRootLine(const std::string& why)
{
    return "needs root to " + why + " (run the tests as root: sudo ctest --preset test)";
}

bool MayGiveToGroup(const std::string& group)
{
    unsigned gid = 0;
    int error = 0;
    return IsRoot() || !lookup_group_id(group, gid, error) || is_group_member(group);
}

FileModesHold::FileModesHold()
{
    if (!IsRoot())
        return;
    Capabilities caps;
    if (!Read(caps))
        Abandon("read");
    for (int i = 0; i < _LINUX_CAPABILITY_U32S_3; ++i)
        m_effective[i] = caps.data[i].effective;
    // access() answers a real root from its permitted rights unless this bit is set; set, it
    // answers from the effective rights like every other check.
    m_secureBits = ::prctl(PR_GET_SECUREBITS);
    if (m_secureBits < 0 || ::prctl(PR_SET_SECUREBITS, m_secureBits | SECBIT_NO_SETUID_FIXUP) != 0)
        Abandon("put aside");
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        Drop(caps, capability);
    if (!Write(caps))
        Abandon("put aside");
    m_held = true;
}

FileModesHold::~FileModesHold()
{
    if (!m_held)
        return;
    Capabilities caps;
    if (!Read(caps))
        Abandon("give back");
    for (int i = 0; i < _LINUX_CAPABILITY_U32S_3; ++i)
        caps.data[i].effective = m_effective[i];
    if (!Write(caps) || ::prctl(PR_SET_SECUREBITS, m_secureBits) != 0)
        Abandon("give back");
}

}  // namespace test_util
