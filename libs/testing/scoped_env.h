// An environment variable set (or, given no value, removed) for the life of a scope; the old
// state comes back afterwards.
#pragma once

#include <optional>
#include <string>

namespace test_util {

class ScopedEnv {
public:
    ScopedEnv(const std::string& name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

}  // namespace test_util
