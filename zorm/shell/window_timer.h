// A window timer of the program's windows: from the source a test set, else on a toolkit timer.
// User-interface thread only.
#pragma once

#include "zorm/shell/core/window_timers.h"

#include <functional>
#include <memory>

std::unique_ptr<WindowTimer> MakeWindowTimer(std::function<void()> onExpiry);
