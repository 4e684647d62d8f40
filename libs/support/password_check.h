// The three answers of a password check. Their values are also the exit statuses of the password
// check helper (support/password_helper.h); 75 is the usual "temporary failure, try again later".
#pragma once

enum class PasswordCheck : int {
    Accepted = 0,  // the password is the account's
    Refused = 1,   // it is not, or the request, the caller or the account was refused
    Busy = 75,     // the check did not get its turn: no password was tried, and the user may try again
};
