// The login dialog's decisions, apart from its window: what it shows for the state of the link
// and the configuration, when it logs in at once, and the login name message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct LoginStatusInputs {
    int configPhase = 0;  // 0 none, 1 download running, 2 download ended, 3 configuration loaded
    int linkState = 0;    // 3: the central processor's capability was received
    bool linkConnected = false;
    bool consoleDefined = false;  // the console's own record exists and is defined
    bool consoleEnabled = true;
    int console = -1;  // -1 while the central processor has not named the console
    bool loginAllowed = true;
};

struct LoginStatusDisplay {
    // The status line's string; none while the progress bar stands in its place.
    std::optional<unsigned> statusId;
    bool progressShown = false;
    bool focusOnExit = false;
    bool operator==(const LoginStatusDisplay&) const = default;
};

inline constexpr unsigned STATUS_LOGIN_ALLOWED = 329;
inline constexpr unsigned STATUS_ZUR_VERSION_INCOMPATIBLE = 330;
inline constexpr unsigned STATUS_CONSOLE_NOT_DEFINED = 361;
inline constexpr unsigned STATUS_CONSOLE_DISABLED = 369;
inline constexpr unsigned STATUS_NO_TVQ = 575;
inline constexpr unsigned STATUS_NO_YEM = 877;

LoginStatusDisplay EvaluateLoginStatus(const LoginStatusInputs& inputs);

// A logout while the link stays up comes back to a console that may log in again at once: the
// download has ended, the capability is known and the console is defined and enabled.
bool LogsInAtOnce(const LoginStatusInputs& inputs);

// The code of the login name message, and its payload: the low byte of each UTF-16 unit of the
// user's name, at most 100 of them, without a terminator.
inline constexpr std::uint8_t kLoginNameMessage = 76;
inline constexpr std::size_t kLoginNameMostUnits = 100;
std::vector<std::uint8_t> LoginNamePayload(const std::string& userName);
