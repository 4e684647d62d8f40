// A view's loading or showing flag raised for a scope: while it is up the view's change handlers
// neither store nor mark the view modified, so that controls filled by the program are never
// taken for the user's edits. The flag is put back as it was, so guards nest.
#pragma once

class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = m_previous; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};
