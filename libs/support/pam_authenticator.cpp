#include "support/syserrx.h"
#include "support/user_credentials.h"

#include <security/pam_appl.h>

#include <cstdlib>
#include <cstring>

namespace {

// Answers PAM's prompts: the password to the hidden prompt, nothing to notices. A visible prompt
// asks for something this check cannot give (a one-time code, a new password), so the
// conversation fails and with it the check.
int conversation(int count, const struct pam_message** messages, struct pam_response** responses, void* data)
{
    if (count <= 0 || !messages || !responses)
        return PAM_CONV_ERR;
    const char* password = static_cast<const char*>(data);
    auto* answers = static_cast<struct pam_response*>(std::calloc(static_cast<std::size_t>(count), sizeof **responses));
    if (!answers)
        return PAM_BUF_ERR;

    int result = PAM_SUCCESS;
    for (int i = 0; i < count && result == PAM_SUCCESS; ++i) {
        switch (messages[i]->msg_style) {
        case PAM_PROMPT_ECHO_OFF:
            // PAM owns and frees the copy; its modules wipe it before they do.
            answers[i].resp = ::strdup(password);
            if (!answers[i].resp)
                result = PAM_BUF_ERR;
            break;
        case PAM_ERROR_MSG:
        case PAM_TEXT_INFO:
            break;
        default:
            result = PAM_CONV_ERR;
            break;
        }
    }
    if (result != PAM_SUCCESS) {
        for (int i = 0; i < count; ++i) {
            if (answers[i].resp) {
                ::explicit_bzero(answers[i].resp, std::strlen(answers[i].resp));
                std::free(answers[i].resp);
            }
        }
        std::free(answers);
        return result;
    }
    *responses = answers;
    return PAM_SUCCESS;
}

}  // namespace

bool PamAuthenticator::Authenticate(const char* user, const char* password)
{
    if (!user || !*user || !password)
        return false;
    const struct pam_conv conv = {conversation, const_cast<char*>(password)};
    pam_handle_t* handle = nullptr;
    int result = ::pam_start(m_service.c_str(), user, &conv, &handle);
    if (result != PAM_SUCCESS) {
        SYSERR_PRINT(4, "pam_start(%s) failed: %s", m_service.c_str(), ::pam_strerror(handle, result));
        if (handle)
            ::pam_end(handle, result);
        return false;
    }
    result = ::pam_authenticate(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
    if (result == PAM_SUCCESS)
        result = ::pam_acct_mgmt(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
    // pam_end wipes the password PAM kept and frees everything the check made.
    ::pam_end(handle, result);
    return result == PAM_SUCCESS;
}
