// What a login of the database manager uses of the system: the credential prompt, the check of
// a user's password and the membership of the two groups. The program fills nothing in: unset,
// the program's own prompt, PAM and the system's groups answer; tests put fakes in place.
// User-interface thread only.
#pragma once

#include "support/user_credentials.h"

#include <string>

class QWidget;

class LoginServices {
public:
    virtual ~LoginServices() = default;
    // 0 with the three buffers filled, 1 when the user cancelled, 2 on an error.
    virtual int AskCredential(CredentialBuffer& user, CredentialBuffer& domain, CredentialBuffer& password,
                              const char* message, const char* caption, QWidget* parent);
    // Whether the password is the user's, or could not be checked now (the password is not kept).
    virtual PasswordCheck Authenticate(const char* user, const char* password);
    virtual bool IsGroupMember(const std::string& group, const std::string& user);
};

// The services in use; null puts the system's back.
LoginServices& GetLoginServices();
void SetLoginServices(LoginServices* services);
