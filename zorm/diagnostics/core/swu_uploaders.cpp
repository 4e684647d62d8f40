/*
 * Chooses the uploader class for a board type and CPU. Both public functions go through the same
 * private mapping, so HasSWUpgrade answers true exactly for the pairs that CreateSWUpgrade turns
 * into an object; the upload queue relies on this when it accepts a target.
 */
#include "zorm/diagnostics/core/swu_uploaders.h"

namespace {

enum class UploaderKind { None, Zur, Yem, VikII, BootVikII, VikM, VikS };

// The one place where pairs are matched: a new uploader needs a kind here and a case in
// CreateSWUpgrade, or it is accepted for the queue and then comes out null.
UploaderKind KindOf(std::uint8_t boardType, std::uint8_t cpu)
{
    switch (boardType) {
    case kBoardZur:
        return UploaderKind::Zur;
    case kBoardYem:
        return UploaderKind::Yem;
    case kBoardVikII:
    case kBoardDualVikII:
        if (cpu == kCpuMaster)
            return UploaderKind::VikII;
        // The slave CPU has no uploader on a second-generation board, just as the boot CPU has
        // none on a first-generation one.
        return cpu == kCpuBoot ? UploaderKind::BootVikII : UploaderKind::None;
    case kBoardVik:
    case kBoardDualVik:
        if (cpu == kCpuMaster)
            return UploaderKind::VikM;
        return cpu == kCpuSlave ? UploaderKind::VikS : UploaderKind::None;
    default:
        return UploaderKind::None;
    }
}

}  // namespace

std::unique_ptr<SWUpgrade> CreateSWUpgrade(const SWUTarget& target, SWUpgradeDialog& dialog)
{
    switch (KindOf(target.boardType, target.cpu)) {
    case UploaderKind::Zur:
        return std::make_unique<SWUZur>(target, dialog);
    case UploaderKind::Yem:
        return std::make_unique<SWUYem>(target, dialog);
    case UploaderKind::VikII:
        return std::make_unique<SWUVikII>(target, dialog);
    case UploaderKind::BootVikII:
        return std::make_unique<SWUBootVikII>(target, dialog);
    case UploaderKind::VikM:
        return std::make_unique<SWUVikM>(target, dialog);
    case UploaderKind::VikS:
        return std::make_unique<SWUVikS>(target, dialog);
    case UploaderKind::None:
        break;
    }
    return nullptr;
}

bool HasSWUpgrade(std::uint8_t boardType, std::uint8_t cpu)
{
    return KindOf(boardType, cpu) != UploaderKind::None;
}
