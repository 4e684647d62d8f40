#include "support/user_credentials.h"

#include "support/syserrx.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Runs a reentrant look-up (getgrnam_r, getpwnam_r...) with a buffer that grows while it is too
// small. Gives the found entry or null; `error` holds the call's error, 0 for "not found".
template <typename Entry, typename Lookup>
Entry* lookup_entry(Entry& entry, std::vector<char>& buffer, int& error, Lookup lookup)
{
    buffer.resize(1024);
    for (;;) {
        Entry* found = nullptr;
        error = lookup(&entry, buffer.data(), buffer.size(), &found);
        if (error != ERANGE)
            return error == 0 ? found : nullptr;
        if (buffer.size() >= (1u << 20))
            return nullptr;
        buffer.resize(buffer.size() * 2);
    }
}

bool user_in_gid(const char* user, gid_t primary, gid_t wanted)
{
    std::vector<gid_t> groups(32);
    for (;;) {
        int count = static_cast<int>(groups.size());
        if (::getgrouplist(user, primary, groups.data(), &count) >= 0) {
            groups.resize(static_cast<std::size_t>(count));
            break;
        }
        // -1 means the list did not fit; `count` now says how many there are.
        if (count <= static_cast<int>(groups.size()) || count > 65536)
            return false;
        groups.resize(static_cast<std::size_t>(count));
    }
    for (gid_t gid : groups)
        if (gid == wanted)
            return true;
    return false;
}

bool is_terminated(const CredentialBuffer& buffer)
{
    return std::memchr(buffer.data, '\0', sizeof buffer.data) != nullptr;
}

std::string& supervisor_group()
{
    static std::string name = "QVS_9700_Supervisors";
    return name;
}

std::string& operator_group()
{
    static std::string name = "QVS_9700_Operators";
    return name;
}

}  // namespace

const std::string& supervisor_group_name()
{
    return supervisor_group();
}

void set_supervisor_group_name(std::string name)
{
    supervisor_group() = std::move(name);
}

const std::string& operator_group_name()
{
    return operator_group();
}

void set_operator_group_name(std::string name)
{
    operator_group() = std::move(name);
}

CredentialBuffer::~CredentialBuffer()
{
    clear_credential_buffer(*this);
}

void clear_credential_buffer(CredentialBuffer& buffer)
{
    ::explicit_bzero(buffer.data, sizeof buffer.data);
}

bool set_credential_buffer(CredentialBuffer& buffer, const char* text)
{
    clear_credential_buffer(buffer);
    const std::size_t length = text ? std::strlen(text) : 0;
    if (length >= sizeof buffer.data)
        return false;
    if (length)
        std::memcpy(buffer.data, text, length);
    return true;
}

void split_user_name(CredentialBuffer& user, CredentialBuffer& domain)
{
    if (domain.data[0] != '\0')
        return;
    CredentialBuffer scratch;  // wiped when it goes
    std::memcpy(scratch.data, user.data, sizeof scratch.data);
    scratch.data[sizeof scratch.data - 1] = '\0';

    if (char* backslash = std::strchr(scratch.data, '\\')) {
        *backslash = '\0';
        set_credential_buffer(domain, scratch.data);
        set_credential_buffer(user, backslash + 1);
    } else if (char* at = std::strchr(scratch.data, '@')) {
        *at = '\0';
        set_credential_buffer(user, scratch.data);
        set_credential_buffer(domain, at + 1);
    }
}

bool lookup_group_id(const std::string& group_name, unsigned& gid, int& error)
{
    struct group entry {};
    std::vector<char> buffer;
    const struct group* found = lookup_entry(entry, buffer, error, [&](auto... args) {
        return ::getgrnam_r(group_name.c_str(), args...);
    });
    if (!found)
        return false;
    gid = found->gr_gid;
    return true;
}

bool is_group_member(const std::string& group_name, const std::string& user_name)
{
    unsigned gid = 0;
    int error = 0;
    if (!lookup_group_id(group_name, gid, error)) {
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(error ? error : ENOENT), "LookupAccountName failed");
        return false;
    }

    struct passwd account {};
    std::vector<char> accountBuffer;
    const struct passwd* user = nullptr;
    if (user_name.empty())
        user = lookup_entry(account, accountBuffer, error,
                            [](auto... args) { return ::getpwuid_r(::geteuid(), args...); });
    else
        user = lookup_entry(account, accountBuffer, error,
                            [&](auto... args) { return ::getpwnam_r(user_name.c_str(), args...); });
    if (!SYSERR_VERIFY(user != nullptr))
        return false;
    return user_in_gid(user->pw_name, user->pw_gid, static_cast<gid_t>(gid));
}

bool IsUserAdministrator()
{
    return ::geteuid() == 0 || is_group_member("sudo");
}

Authenticator& default_authenticator()
{
    static auto* pam = new PamAuthenticator;
    static auto* helper = new HelperAuthenticator;
    if (::geteuid() == 0)
        return *pam;
    return *helper;
}

PasswordCheck logon_and_impersonate(const CredentialBuffer& user, const CredentialBuffer& /*domain*/,
                                    CredentialBuffer& password, const std::string& group_name,
                                    Authenticator& authenticator)
{
    // The password has done its work once the check has answered, whatever the answer.
    struct Wipe {
        CredentialBuffer& buffer;
        ~Wipe() { clear_credential_buffer(buffer); }
    } wipe{password};

    if (!SYSERR_VERIFY(user.data[0] != '\0'))
        return PasswordCheck::Refused;
    if (!SYSERR_VERIFY(is_terminated(user) && is_terminated(password)))
        return PasswordCheck::Refused;
    const PasswordCheck answer = authenticator.Check(user.data, password.data);
    if (answer != PasswordCheck::Accepted)
        return answer;
    return is_group_member(group_name, user.data) ? PasswordCheck::Accepted : PasswordCheck::Refused;
}

std::function<PasswordCheck()> password_check_job(
    const CredentialBuffer& user, CredentialBuffer& password,
    std::function<PasswordCheck(const CredentialBuffer& user, CredentialBuffer& password)> check)
{
    struct Typed {
        CredentialBuffer user;
        CredentialBuffer password;
    };
    auto typed = std::make_shared<Typed>();
    std::memcpy(typed->user.data, user.data, sizeof user.data);
    std::memcpy(typed->password.data, password.data, sizeof password.data);
    clear_credential_buffer(password);
    return [typed, check = std::move(check)] { return check(typed->user, typed->password); };
}

std::function<PasswordCheck()> logon_check(const CredentialBuffer& user, CredentialBuffer& password,
                                           std::string group_name, Authenticator& authenticator)
{
    return password_check_job(user, password,
                              [group = std::move(group_name), &authenticator](const CredentialBuffer& name,
                                                                             CredentialBuffer& typed) {
                                  const CredentialBuffer domain;
                                  return logon_and_impersonate(name, domain, typed, group, authenticator);
                              });
}
