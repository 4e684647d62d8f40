// What received messages tell the rest of the console about a change of the system: the live-
// update notices to the open program dialogs, and the end of a session when this console is
// disabled or deleted.
#pragma once

#include "platform/message_target.h"
#include "support/program_dialog.h"

#include <cstdint>

// Whether a program dialog shows resources of a live-update kind.
bool ConcernsDialog(int liveUpdateKind, ProgramDialog dialog);
// Posts the notice to the topmost open program dialog when a configuration is loaded and that
// dialog shows the kind.
void NotifyTopDialog(std::uint32_t message, int liveUpdateKind, platform::LPARAM index);
// Posts the notice to a dialog's window, when it has one.
void NotifyDialog(platform::MessageTarget* dialog, std::uint32_t message, int liveUpdateKind, platform::LPARAM index);
// Closes any open menu and asks the main window to end the session (offer to save, no full
// reset).
void EndSessionForConsoleChange();
// Writes the event with this console's name (its intercom position's record) when it has one.
void WriteOwnConsoleEvent(unsigned stringId);
