#include "zorm/shell/login.h"

#include "support/widgets/askusercredential.h"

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

bool LoginServices::IsGroupMember(const std::string& group, const std::string& user)
{
    return is_group_member(group, user);
}

LoginServices& GetLoginServices()
{
    static LoginServices system;
    return Installed() ? *Installed() : system;
}

void SetLoginServices(LoginServices* services)
{
    Installed() = services;
}
