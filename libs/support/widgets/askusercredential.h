// The program's own prompt for another user's credentials: a modal dialog with a message, a
// user name field and a masked password field, OK and Cancel. Nothing is pre-filled and nothing
// is remembered. Every copy of the typed texts the dialog held is wiped before it is released,
// whichever way the dialog ends. User-interface thread only.
#pragma once

#include "support/user_credentials.h"

class QWidget;

// The most characters (UTF-16 units, as the fields count them) each typed text may have.
inline constexpr int kMaxCredentialUserNameChars = 513;
inline constexpr int kMaxCredentialPasswordChars = 256;

// The ids of the prompt's controls (besides IDOK and IDCANCEL for its buttons).
inline constexpr int IDC_CREDENTIAL_MESSAGE = 1001;   // the message label
inline constexpr int IDC_CREDENTIAL_USER = 1002;      // the user name field
inline constexpr int IDC_CREDENTIAL_PASSWORD = 1003;  // the password field

// Zeroes the three buffers, then asks for a user name and password. `message` (UTF-8) is shown
// above the fields; null or longer than 32767 characters, it is "Please enter your user name
// and password". `caption` (UTF-8) is the dialog's title; null, longer than 128 characters or
// blank, the title is "User Credentials". `parent` may be null.
//
// The prompt has no domain field: the domain comes back empty unless the user name carries one
// ("DOMAIN\name" or "name@domain"), which is then split off.
//
// Returns 0 when the user entered credentials (the buffers hold them as UTF-8), 1 when the user
// cancelled (Cancel, Escape or closing the dialog), 2 on an error (logged): the prompt could not
// be shown, or an entry is longer than its limit. The buffers stay zero unless the result is 0.
int ask_user_credential(CredentialBuffer& user, CredentialBuffer& domain, CredentialBuffer& password,
                        const char* message, const char* caption, QWidget* parent);
