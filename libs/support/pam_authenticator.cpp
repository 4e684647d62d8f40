#include "support/pam_check.h"
#include "support/syserrx.h"
#include "support/user_credentials.h"

#include <security/pam_appl.h>

bool PamAuthenticator::Authenticate(const char* user, const char* password)
{
    if (!user || !*user || !password)
        return false;
    const int result = pam_check_password(m_service.c_str(), user, password);
    // A refused password is the check's answer; anything else is worth a record (never the
    // password).
    if (result != PAM_SUCCESS && result != PAM_AUTH_ERR && result != PAM_USER_UNKNOWN)
        SYSERR_PRINT(4, "The PAM check of service %s failed: %s", m_service.c_str(), ::pam_strerror(nullptr, result));
    return result == PAM_SUCCESS;
}
