// What a login of the database manager uses of the system: the credential prompt, the check of
// a user's password and the membership of the two groups. The program fills nothing in: unset,
// the program's own prompt, PAM and the system's groups answer; tests put fakes in place.
// User-interface thread only, but for Authenticate, which runs on the check's own thread.
#pragma once

#include "support/user_credentials.h"

#include <functional>
#include <optional>
#include <string>

class QWidget;

class LoginServices {
public:
    virtual ~LoginServices() = default;
    // 0 with the three buffers filled, 1 when the user cancelled, 2 on an error.
    virtual int AskCredential(CredentialBuffer& user, CredentialBuffer& domain, CredentialBuffer& password,
                              const char* message, const char* caption, QWidget* parent);
    // Whether the password is the user's, or could not be checked now (the password is not kept).
    // Called off the user-interface thread, through WaitForPasswordCheck.
    virtual PasswordCheck Authenticate(const char* user, const char* password);
    // Runs `check` off the user-interface thread while a window over `parent` says so and the
    // event loop turns; nothing when that window was ended first (support/widgets/password_check_wait.h).
    virtual std::optional<PasswordCheck> WaitForPasswordCheck(std::function<PasswordCheck()> check, QWidget* parent);
    virtual bool IsGroupMember(const std::string& group, const std::string& user);
};

// The services in use; null puts the system's back.
LoginServices& GetLoginServices();
void SetLoginServices(LoginServices* services);
