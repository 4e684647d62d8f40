/*
 * Holds one pointer to the timer source, which it does not own.
 */
#include "zorm/shell/core/window_timers.h"

namespace {

WindowTimerSource* g_source = nullptr;

}  // namespace

WindowTimerSource* GetWindowTimerSource()
{
    return g_source;
}

void SetWindowTimerSource(WindowTimerSource* source)
{
    g_source = source;
}
