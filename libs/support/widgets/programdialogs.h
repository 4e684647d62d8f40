// The program's dialogs that others must be able to find while they are open: each registers
// itself when it opens and clears its entry when it closes. Message boxes use the list to find a
// parent; handlers of received messages use it to learn whether a dialog is open.
// User-interface thread only.
#pragma once

#include "support/program_dialog.h"


class QWidget;


// Registers the open dialog of that kind; null when it closes. A registered dialog that is
// destroyed without clearing its entry reads as closed.
void SetProgramDialog(ProgramDialog which, QWidget* dialog);
QWidget* GetProgramDialog(ProgramDialog which);

// A program with its own list of dialogs registers them by their place in its order (lower
// places come first); the dialogs above take the places of their order.
void SetProgramDialogAt(int place, QWidget* dialog);
QWidget* GetProgramDialogAt(int place);
// The first open dialog by place, or null when none is open.
QWidget* GetTopProgramDialog();
