#include "support/pam_check.h"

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

int pam_check_password(const char* service, const char* user, const char* password, const char* confdir)
{
    if (!service || !user || !*user || !password)
        return PAM_AUTH_ERR;
    const struct pam_conv conv = {conversation, const_cast<char*>(password)};
    pam_handle_t* handle = nullptr;
    int result = confdir ? ::pam_start_confdir(service, user, &conv, confdir, &handle)
                         : ::pam_start(service, user, &conv, &handle);
    if (result != PAM_SUCCESS) {
        if (handle)
            ::pam_end(handle, result);
        return result;
    }
    result = ::pam_authenticate(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
    if (result == PAM_SUCCESS)
        result = ::pam_acct_mgmt(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
    // pam_end wipes the password PAM kept and frees everything the check made.
    ::pam_end(handle, result);
    return result;
}
