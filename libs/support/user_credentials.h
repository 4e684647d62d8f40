// Roles and the check of another user's credentials. Roles are the POSIX groups of the same
// names ("QVS_9700_Supervisors", "QVS_9700_Operators"). A user name and password are checked
// through PAM; the program goes on acting as the user who runs it (there is no impersonation),
// so a successful check only says that the person at the console proved to be that user and
// that the user holds the role.
#pragma once

#include "support/password_check.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

// One credential text (user name, domain or password) as UTF-8 with its terminator. The buffer
// wipes itself when it goes, and clear_credential_buffer wipes it at once.
inline constexpr std::size_t kCredentialBufferBytes = 1702;
struct CredentialBuffer {
    char data[kCredentialBufferBytes] = {};
    CredentialBuffer() = default;
    CredentialBuffer(const CredentialBuffer&) = delete;
    CredentialBuffer& operator=(const CredentialBuffer&) = delete;
    ~CredentialBuffer();
};

// Zeroes the whole buffer in a way the compiler cannot leave out.
void clear_credential_buffer(CredentialBuffer& buffer);

// Copies `text` into the buffer; false, and the buffer left empty, when it does not fit.
bool set_credential_buffer(CredentialBuffer& buffer, const char* text);

// When `domain` is empty, a user name "DOMAIN\name" is split at the first backslash and
// "name@domain" at the first at sign; a name with neither is left as it is.
void split_user_name(CredentialBuffer& user, CredentialBuffer& domain);

// The id of a group: false when there is no such group (`error` 0) or the look-up failed
// (`error` the errno).
bool lookup_group_id(const std::string& group_name, unsigned& gid, int& error);

// Whether `user_name` (the user who runs the program when empty) belongs to the group, as a
// primary or a supplementary group; false on any failure (logged).
bool is_group_member(const std::string& group_name, const std::string& user_name = {});

// Whether the user who runs the program administers the machine: root, or a member of "sudo".
// Only a gate for the programs' own windows: the services behind them check their own rights.
bool IsUserAdministrator();

// The groups whose members are the console's supervisors and operators, "QVS_9700_Supervisors"
// and "QVS_9700_Operators" unless set otherwise (tests name groups of the user who runs them).
// User-interface thread only.
const std::string& supervisor_group_name();
void set_supervisor_group_name(std::string name);
const std::string& operator_group_name();
void set_operator_group_name(std::string name);

// What a program tells a user whose password check did not get its turn (`PasswordCheck::Busy`):
// nothing was wrong with what was typed.
inline constexpr const char* kPasswordCheckBusyText = "The password check is busy. Please try again in a moment.";

// Decides whether a password is a user's. Tests put a fake in place of PAM.
class Authenticator {
public:
    virtual ~Authenticator() = default;
    // Neither text is kept once the call returns.
    virtual bool Authenticate(const char* user, const char* password) = 0;
    // The same check, telling a refusal from a check that did not get its turn; a check that
    // takes no turns is never busy.
    virtual PasswordCheck Check(const char* user, const char* password)
    {
        return Authenticate(user, password) ? PasswordCheck::Accepted : PasswordCheck::Refused;
    }
};

// The check through PAM: authentication, then the account's own rules (locked, expired).
// Without a configuration of its own for the service, PAM applies the system's "other" one.
class PamAuthenticator : public Authenticator {
public:
    explicit PamAuthenticator(std::string service = "qvs9700") : m_service(std::move(service)) {}
    bool Authenticate(const char* user, const char* password) override;

private:
    std::string m_service;
};

// The check through the password check helper (support/password_helper.h), for a program that
// does not run as root: PAM's modules let an ordinary user check no password but his own. The
// helper is the installed one, whose path is fixed when the programs are built: nothing in the
// environment or in a file chooses another, since the helper's answer decides a right. Only code
// names another program (tests' stand-ins). The request goes to the helper on a pipe; a helper
// that cannot be started is logged and refuses. The helper's answer "busy" (its checks take
// turns, and the caller's turn did not come) is `PasswordCheck::Busy`.
class HelperAuthenticator : public Authenticator {
public:
    HelperAuthenticator();
    explicit HelperAuthenticator(std::string helper);
    bool Authenticate(const char* user, const char* password) override;
    PasswordCheck Check(const char* user, const char* password) override;

private:
    std::string m_helper;
};

// The process-wide authenticator: PAM itself for a program run as root, else the helper. It lives
// as long as the process, so that a check left running on its own thread may use it to its end.
Authenticator& default_authenticator();

// Accepted when the password is the user's and the user belongs to `group_name`; Busy when the
// password could not be checked now (the user may try again). Linux accounts have no logon
// domain, so `domain` is not used. The password buffer is wiped before the call returns, whatever
// the outcome.
PasswordCheck logon_and_impersonate(const CredentialBuffer& user, const CredentialBuffer& domain,
                           CredentialBuffer& password, const std::string& group_name,
                           Authenticator& authenticator = default_authenticator());

// A password check as a job for another thread, which may outlive the caller's buffers: `check`
// is given copies of the user name and password, wiped when the job goes, and the caller's password
// buffer is wiped at once.
std::function<PasswordCheck()> password_check_job(
    const CredentialBuffer& user, CredentialBuffer& password,
    std::function<PasswordCheck(const CredentialBuffer& user, CredentialBuffer& password)> check);

// logon_and_impersonate as such a job. `authenticator` must outlive the job.
std::function<PasswordCheck()> logon_check(const CredentialBuffer& user, CredentialBuffer& password,
                                           std::string group_name, Authenticator& authenticator);
