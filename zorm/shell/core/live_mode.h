// Classic mode and live update mode. In classic mode edits are saved with OK and reach the
// central processor by an upload; in live update mode each committed change is sent at once.
#pragma once

// 0 classic mode (the mode at start), 1 live update mode.
extern int g_bLiveUpdateMode;
// 1 while a Send Update waits for its answer.
extern int g_bLiveUpdatePending;

// Nothing without a document. The mode becomes live, the views learn of it (views holding
// changes only when live update mode was on as the running software upload began) and the change
// log says "Switching to Live Update Mode".
void EnterLiveUpdateMode();
// Nothing without a document or in classic mode. The mode becomes classic, the change log says
// "Switching to Classic Mode" and every view learns of it.
void LeaveLiveUpdateMode();
// Asks the central processor for its database check value (message 53), whose answer decides
// whether live update mode can be entered.
void RequestLiveModeCheck();
