/*
 * Stateless functions that turn a snapshot of link, configuration and console state into the login
 * dialog's display and its login decision, and a user name into message bytes.
 */
#include "console/shell/login_rules.h"

#include "support/codepage.h"

#include <algorithm>

LoginStatusDisplay EvaluateLoginStatus(const LoginStatusInputs& inputs)
{
    // The order of the tests is their priority: phase 1 with an undefined console gives status
    // 361, not the progress bar. Phase 0 skips this test.
    if (inputs.configPhase != 0 && !inputs.consoleDefined)
        return {STATUS_CONSOLE_NOT_DEFINED, false, true};
    if (!inputs.consoleEnabled && inputs.console != -1)
        return {STATUS_CONSOLE_DISABLED, false, true};
    if (inputs.configPhase <= 0) {
        if (inputs.linkState == 3)
            return {STATUS_LOGIN_ALLOWED, false, false};
        return {inputs.linkConnected ? STATUS_NO_TVQ : STATUS_NO_YEM, false, false};
    }
    if (inputs.configPhase == 1)
        return {std::nullopt, true, false};
    return {inputs.loginAllowed ? STATUS_LOGIN_ALLOWED : STATUS_ZUR_VERSION_INCOMPATIBLE, false, false};
}

bool LogsInAtOnce(const LoginStatusInputs& inputs)
{
    return inputs.configPhase == 2 && inputs.linkState == 3 && inputs.consoleDefined && inputs.consoleEnabled;
}

std::vector<std::uint8_t> LoginNamePayload(const std::string& userName)
{
    const std::u16string units = utf8_to_utf16(userName);
    std::vector<std::uint8_t> payload;
    const std::size_t count = std::min(units.size(), kLoginNameMostUnits);
    payload.reserve(count);
    // Characters above U+00FF lose their high byte: U+0141 goes out as 0x41.
    for (std::size_t i = 0; i < count; ++i)
        payload.push_back(static_cast<std::uint8_t>(units[i] & 0xFF));
    return payload;
}
