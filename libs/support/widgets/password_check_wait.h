// Waiting for a password check without holding up the user-interface thread. A check may run the
// setuid helper for seconds (a refusal is answered after a pause) and wait for its turn behind
// other users' checks; a dispatch position must go on showing calls meanwhile. So the check runs
// on a thread of its own, a small modal window over the caller's says that the password is being
// checked, and the event loop turns: the windows repaint and the link's messages are handled. The
// answer comes back to the user-interface thread as an event.
#pragma once

#include "support/password_check.h"

#include <functional>
#include <optional>

class QWidget;

// The id of the waiting window's text (its button is IDCANCEL), and the text.
inline constexpr int IDC_PASSWORD_CHECK_TEXT = 1004;
inline constexpr const char* kPasswordCheckWaitText = "Checking the password...";

// Runs `check` on a thread of its own and waits for its answer while the event loop turns. Nothing
// when the waiting window ended first: the user cancelled or closed it, or it was ended from
// outside like any modal dialog (a lost link, the program asked to end). The check then runs to
// its end unseen and its answer is dropped, so `check` must own what it uses (copies of the typed
// texts) and use nothing that may go before it ends. Return and Enter in the window do nothing: a
// second Return after the prompt's neither cancels nor repeats the check. User-interface thread
// only.
std::optional<PasswordCheck> wait_for_password_check(std::function<PasswordCheck()> check, QWidget* parent);

// Blocks until no check started by wait_for_password_check runs any more, the dropped ones
// included (tests, before what their checks use goes).
void wait_until_password_checks_ended();
