#include "zorm/diagnostics/core/swu_uploaders.h"

std::unique_ptr<SWUpgrade> CreateSWUpgrade(const SWUTarget& target, SWUpgradeDialog& dialog)
{
    switch (target.boardType) {
    case kBoardZur:
        return std::make_unique<SWUZur>(target, dialog);
    case kBoardYem:
        return std::make_unique<SWUYem>(target, dialog);
    case kBoardVikII:
    case kBoardDualVikII:
        if (target.cpu == kCpuMaster)
            return std::make_unique<SWUVikII>(target, dialog);
        if (target.cpu == kCpuBoot)
            return std::make_unique<SWUBootVikII>(target, dialog);
        return nullptr;
    case kBoardVik:
    case kBoardDualVik:
        if (target.cpu == kCpuMaster)
            return std::make_unique<SWUVikM>(target, dialog);
        if (target.cpu == kCpuSlave)
            return std::make_unique<SWUVikS>(target, dialog);
        return nullptr;
    default:
        return nullptr;
    }
}
