/*
 * Lowers only the soft limit, which the destructor may raise again without privileges, and ignores
 * SIGXFSZ before the new limit takes hold.
 */
#include "testing/file_size_limit.h"

namespace test_util {

ScopedFileSizeLimit::ScopedFileSizeLimit(std::size_t bytes)
{
    if (::getrlimit(RLIMIT_FSIZE, &m_saved) != 0)
        return;
    rlimit small = m_saved;
    small.rlim_cur = bytes;
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    m_active = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    if (m_active)
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_previousHandler);
}

}  // namespace test_util
