// The scope around the file operations that must run as the program's own user: opening, saving
// and closing the document, opening a recent file and the software upload. The program always
// acts as the user who runs it (a login checks the user but does not take on that account), so
// there is nothing to step out of on entry or to take up again on exit; the scope marks those
// operations and does nothing.
#pragma once

class RevertScope {
public:
    // Written out, not defaulted, so a scope that is only declared draws no unused-variable warning.
    RevertScope() {}
    ~RevertScope() {}
    RevertScope(const RevertScope&) = delete;
    RevertScope& operator=(const RevertScope&) = delete;
};
