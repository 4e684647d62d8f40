// The six uploaders, and the choice among them for a target.
#pragma once

#include "zorm/diagnostics/core/swu_vik.h"
#include "zorm/diagnostics/core/swu_yem.h"
#include "zorm/diagnostics/core/swu_zur.h"

#include <memory>

// The uploader of the target's board type and CPU: the central processor's and the audio box's
// whatever the CPU, a second-generation module's application (CPU 0) or boot code (CPU 2), a
// first-generation module's master (CPU 0) or slave (CPU 1). Null for any other pair.
std::unique_ptr<SWUpgrade> CreateSWUpgrade(const SWUTarget& target, SWUpgradeDialog& dialog);
// Whether an uploader serves the board type and CPU.
bool HasSWUpgrade(std::uint8_t boardType, std::uint8_t cpu);
