// The password check helper: a small program installed setuid root, through which a program run
// by an ordinary user checks another account's password (PAM's own modules let an ordinary user
// check only his own). Its rules are here, apart from the program, so that tests can run them
// with a PAM configuration of their own; they use nothing else of the support library, so the
// set-up script can build the helper from this file, password_helper_turn.cpp, pam_check.cpp and
// checkpass/main.cpp alone.
//
// The request comes on a pipe, never from arguments or the environment: the user name and the
// password, each ended by a NUL byte. The answer is the helper's exit status alone, the value of
// a `PasswordCheck` (support/password_check.h): 0 when the password is the account's, 1 when it
// is refused, 75 when the check did not get its turn ("busy": no password was tried). Refused
// are: a caller who belongs to none of the role groups, a request that is not on a pipe, does not
// come within the time or is malformed (a field missing or too long, a user name with a blank,
// control or path character, an empty password), an account that belongs to none of the role
// groups, and a password PAM does not take. After a refusal the helper waits before it answers,
// as PAM's own helper does.
//
// One check runs at a time on the whole machine, and the checks take their turns in the order
// they came (support/password_helper_turn.h); each calling user has at most one check waiting or
// running, and a second one is answered "busy" at once. A check holds its turn from the moment it
// is served until its answer, the wait after a refusal included. Guesses from any number of
// processes therefore come no faster than one per wait, and with N checks of other users ahead, a
// check is served after at most N times (a check and the wait after it). A check ahead that
// holds the turn beyond its limit is taken over by the checks that wait; one that keeps a ticket
// that was never served longer than the waiting check gives it makes that one answer "busy".
//
// A check holds the turn for at most kHelperTurnHoldLimitMs, the wait after a refusal included;
// the checks that wait take it over once that time has passed, judged by the age of the holder's
// ticket, so that a stopped or frozen holder cannot keep it. A check that lost its turn answers
// "busy", whatever PAM said. The helper trusts nothing it inherits: it ignores the terminal's stop
// signals, clears the environment, keeps only the request's pipe and the standard output and
// error, and, once root, takes the machine's normal scheduling (policy, nice value, processors,
// I/O priority, timer slack) and limits in place of its caller's: no caller can make a check run
// slowly on purpose, and so keep the turn from every other user of the machine.
#pragma once

#include "support/password_check.h"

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
// The folder in which the checks of the whole machine take their turns, made by the helper at
// its first check ("/run" is emptied at every start of the machine).
inline constexpr const char* kHelperTurnFolder = "/run/qvs9700";
// The most a waiting check gives each check ahead of it, from the moment that one was served: far
// more than a check and the wait after a refusal take.
inline constexpr int kHelperTurnWaitMs = 20000;
// The most a check holds the turn, from the moment it is served to its answer: far more than a
// check and the wait after a refusal take, and less than a waiting check gives it.
inline constexpr int kHelperTurnHoldLimitMs = 10000;
static_assert(kHelperTurnHoldLimitMs < kHelperTurnWaitMs, "a check that holds the turn too long is the one refused");

// The groups whose members may use the helper and whose accounts it checks.
const std::vector<std::string>& password_helper_role_groups();

struct PasswordCheckSettings {
    uid_t caller = 0;                       // the real user who started the helper
    std::vector<std::string> roleGroups = password_helper_role_groups();
    std::string service = "qvs9700";         // the PAM service
    const char* pamConfDir = nullptr;        // a PAM configuration folder of its own; null: the system's
    int readTimeoutMs = 10000;               // the most the request may take to come
    std::function<void()> waitAfterRefusal;  // the pause before a refusal is answered
    std::string turnFolder = kHelperTurnFolder;  // where the checks take their turns
    int turnWaitMs = kHelperTurnWaitMs;          // what a waiting check gives each check ahead
    int turnHoldLimitMs = kHelperTurnHoldLimitMs;  // the most a check holds the turn
};

// Puts the calling process's resource limits back to fixed values: no core dump, no limit of
// processor time, file size, memory or processes, and room for the descriptors PAM's modules
// open. False when one could not be set.
bool restore_normal_limits();

// Puts the calling process's scheduling back to the machine's normal: SCHED_OTHER at nice 0, every
// online processor, the default I/O priority and timer slack. False when a part of it failed.
bool restore_normal_scheduling();

// Reads one request from `input` and decides it.
PasswordCheck run_password_check(int input, const PasswordCheckSettings& settings);

// The helper program: `settings` as built into it, its caller and its wait after a refusal set
// here; the answer is its exit status. `argc` is the program's: it takes no arguments.
int password_helper_main(int argc, PasswordCheckSettings settings);
