// The program's dialogs that others must be able to find while they are open: each registers
// itself when it opens and clears its entry when it closes. Message boxes use the list to find a
// parent; handlers of received messages use it to learn whether a dialog is open.
// User-interface thread only.
#pragma once

#include "support/program_dialog.h"

#include <functional>

class QWidget;


// Registers the open dialog of that kind; null when it closes. A registered dialog that is
// destroyed without clearing its entry reads as closed.
void SetProgramDialog(ProgramDialog which, QWidget* dialog);
QWidget* GetProgramDialog(ProgramDialog which);

// The first open dialog in the order above, or null when none is open; or, while a program has
// installed its own way of finding its top dialog, that one's answer.
QWidget* GetTopProgramDialog();
// For a program whose dialogs are not the ones above: the message boxes then ask it for the top
// program dialog. An empty function puts the order above back.
void SetTopProgramDialogFunction(std::function<QWidget*()> function);
