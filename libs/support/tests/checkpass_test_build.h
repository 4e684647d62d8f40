// The password check helper as the tests build it: the same program, with settings fixed when it
// is built that need no set-up of the machine. Its role groups are those of two accounts every
// Debian system has, so that a test run as root can call it as two different users; its PAM
// service and the folder of its turns are in a folder of the build tree that the test prepares.
// It is never installed: only a test run as root makes a copy of it setuid, in a folder of its own.
#pragma once

#include "support/password_helper.h"

namespace checkpass_test_build {

// The two callers, each in the role group of its own name.
inline constexpr const char* kFirstAccount = "daemon";
inline constexpr const char* kSecondAccount = "bin";
inline constexpr const char* kService = "qvs-turn";
inline constexpr const char* kRoot = QVS_CHECKPASS_TEST_ROOT;
inline constexpr const char* kPamFolder = QVS_CHECKPASS_TEST_ROOT "/pam";
inline constexpr const char* kTurnFolder = QVS_CHECKPASS_TEST_ROOT "/turn";
// A file the test may put there: the milliseconds a check may hold the turn, in place of the
// helper's own limit, so that a test sees the limit enforced without waiting for it.
inline constexpr const char* kHoldLimitFile = QVS_CHECKPASS_TEST_ROOT "/hold-limit-ms";

inline PasswordCheckSettings Settings()
{
    PasswordCheckSettings settings;
    settings.roleGroups = {kFirstAccount, kSecondAccount};
    settings.service = kService;
    settings.pamConfDir = kPamFolder;
    settings.turnFolder = kTurnFolder;
    return settings;
}

}  // namespace checkpass_test_build
