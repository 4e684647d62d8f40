/*
 * Sets or removes one environment variable on construction and puts its earlier state back on
 * destruction; an empty optional means "not set" both ways.
 */
#include "testing/scoped_env.h"

#include <cstdlib>

namespace test_util {

namespace {
void put(const std::string& name, const std::optional<std::string>& value)
{
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}
}  // namespace

ScopedEnv::ScopedEnv(const std::string& name, const std::optional<std::string>& value) : m_name(name)
{
    // Copied before put(), because changing the variable can invalidate the pointer that getenv
    // returned.
    if (const char* old = std::getenv(name.c_str()))
        m_old = old;
    put(m_name, value);
}

ScopedEnv::~ScopedEnv()
{
    put(m_name, m_old);
}

}  // namespace test_util
