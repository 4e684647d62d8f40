// The process's handlers of the signals that end a program: SIGTERM, SIGINT and SIGHUP. Each
// handler only writes a byte to the descriptor it was given; the program's watcher reads it on a
// thread of its own and ends the program in order.
#pragma once

// Puts the handlers in place, writing to `writeEnd`.
void InstallEndSignalHandlers(int writeEnd);
// Gives the signals back their default action.
void RemoveEndSignalHandlers();

// Puts the handlers back in place of those that a library put in since. The Firebird client takes
// SIGINT and SIGTERM as it attaches, and at a signal shuts its attachments down from a thread of its
// own while the program still uses them (then calls the handler it found, if any): each attachment
// is followed by this. Without installed handlers it does nothing.
void ReclaimEndSignals();
