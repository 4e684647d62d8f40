// The password check helper: a small program installed setuid root, through which a program run
// by an ordinary user checks another account's password (PAM's own modules let an ordinary user
// check only his own). Its rules are here, apart from the program, so that tests can run them
// with a PAM configuration of their own; they use nothing else of the support library, so the
// set-up script can build the helper from this file, pam_check.cpp and checkpass/main.cpp alone.
//
// The request comes on a pipe, never from arguments or the environment: the user name and the
// password, each ended by a NUL byte. The answer is the helper's exit status alone: 0 when the
// password is the account's, 1 otherwise. Refused are: a caller who belongs to none of the role
// groups, a request that is not on a pipe, does not come within the time or is malformed (a
// field missing or too long, a user name with a blank, control or path character, an empty
// password), an account that belongs to none of the role groups, and a password PAM does not
// take. After a refusal the helper waits before it answers, as PAM's own helper does.
//
// One check runs at a time on the whole machine: the helper holds a lock in a folder of its
// own owner's (root's, for the installed helper) from the moment it has the request until its
// answer, the wait after a refusal included. Guesses from any number of processes therefore come
// no faster than one per wait; a helper that cannot have the lock within its time refuses.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The longest user name and password taken, in bytes (those of PAM's own helper).
inline constexpr std::size_t kHelperMaxUserName = 256;
inline constexpr std::size_t kHelperMaxPassword = 512;
// Where the set-up script installs the helper.
inline constexpr const char* kPasswordHelperPath = "/usr/local/libexec/qvs9700/qvs9700-checkpass";
// The seconds the helper waits after a refusal.
inline constexpr unsigned kHelperRefusalWaitSeconds = 2;
// The lock that makes the checks of the whole machine take their turns. Its folder is made by
// the helper at its first check ("/run" is emptied at every start of the machine).
inline constexpr const char* kHelperLockPath = "/run/qvs9700/checkpass.lock";
// The most a helper waits for its turn before it refuses.
inline constexpr int kHelperLockWaitMs = 10000;

// The groups whose members may use the helper and whose accounts it checks.
const std::vector<std::string>& password_helper_role_groups();

struct PasswordCheckSettings {
    uid_t caller = 0;                       // the real user who started the helper
    std::vector<std::string> roleGroups = password_helper_role_groups();
    std::string service = "qvs9700";         // the PAM service
    const char* pamConfDir = nullptr;        // a PAM configuration folder of its own; null: the system's
    int readTimeoutMs = 10000;               // the most the request may take to come
    std::function<void()> waitAfterRefusal;  // the pause before a refusal is answered
    std::string lockPath = kHelperLockPath;  // the machine-wide lock of the checks
    int lockWaitMs = kHelperLockWaitMs;      // the most the turn may take to come
};

// Reads one request from `input` and decides it; true when the password is the account's.
bool run_password_check(int input, const PasswordCheckSettings& settings);
