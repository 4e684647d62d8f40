#include "zorm/shell/login.h"

#include "support/widgets/askusercredential.h"
#include "support/widgets/password_check_wait.h"

#include <utility>

namespace {

LoginServices*& Installed()
{
    static LoginServices* services = nullptr;
    return services;
}

}  // namespace

int LoginServices::AskCredential(CredentialBuffer& user, CredentialBuffer& domain, CredentialBuffer& password,
                                 const char* message, const char* caption, QWidget* parent)
{
    return ask_user_credential(user, domain, password, message, caption, parent);
}

PasswordCheck LoginServices::Authenticate(const char* user, const char* password)
{
    return default_authenticator().Check(user, password);
}

std::optional<PasswordCheck> LoginServices::WaitForPasswordCheck(std::function<PasswordCheck()> check, QWidget* parent)
{
    return wait_for_password_check(std::move(check), parent);
}

bool LoginServices::IsGroupMember(const std::string& group, const std::string& user)
{
    return is_group_member(group, user);
}

LoginServices& GetLoginServices()
{
    // Never destroyed: a check left running on its own thread may use it to its end.
    static auto* system = new LoginServices;
    return Installed() ? *Installed() : *system;
}

void SetLoginServices(LoginServices* services)
{
    Installed() = services;
}
