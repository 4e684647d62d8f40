// Where the shell's dialogs come up.
#pragma once

class QWidget;

// Centres the window over its owner's window, or over the primary screen's work area when it has
// no owner.
void CentreOnOwner(QWidget& window);
