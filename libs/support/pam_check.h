// The check of a user's password through PAM, with nothing else around it: no logging and no
// other part of the support library, so that the password check helper can carry it alone.
#pragma once

// Authentication, then the account's own rules (locked, expired), for `service`. `confdir` names
// a PAM configuration folder of its own (tests); null takes the system's. The answer is PAM's
// result: PAM_SUCCESS when the password is the user's and the account may be used.
int pam_check_password(const char* service, const char* user, const char* password, const char* confdir = nullptr);
