// The diagnostics windows' handlers run their work through RunGuarded: a failure is logged with
// the window's and the handler's names and goes no further, so no exception leaves a handler.
#pragma once

#include "support/syserrx.h"

#include <exception>

template <class Work>
void RunGuarded(const char* window, const char* what, Work work)
{
    try {
        work();
    } catch (const std::exception& error) {
        SYSERR_PRINT(4, "Exception caught in the %s's %s: %s", window, what, error.what());
    }
}
