#include "console/code/frame_command_rules.h"

namespace {

constexpr unsigned kFirstPatchWindow = 32789;
constexpr unsigned kLastPatchWindow = 32799;

}  // namespace

FrameCommandState FrameCommandRule(unsigned command, const FrameCommandSnapshot& state)
{
    const bool mode = state.layoutMode;
    const bool withFile = mode && state.hasConfigurationFile;
    if (command >= kFirstPatchWindow && command <= kLastPatchWindow)
        return {};
    switch (command) {
    case 57606:
        return {state.canSave, false};
    case 32968:  // operation windows
    case 32772:  // resources
        return {withFile, false};
    case 57607:  // save as
    case 32773:  // user preferences
    case 32788:  // shortcuts
    case 32894:  // channels configuration
        return {mode, false};
    case 32964:  // the mode itself
        return {true, mode};
    case 32887:  // system settings: not while either paging dialog is paging
        return {mode && state.manualPagingExists && state.pageListExists && state.manualPagingState == 0 &&
                    state.pageListPagingState == 0,
                false};
    case 32776:
        return {mode, state.toolBarShown};
    case 32920:
        return {mode, state.activityLogShown};
    case 32922:
        return {mode, state.pageHistoryShown};
    case 32890:
        return {state.toolBarOpen, false};
    case 32921:
        return {state.activityLogOpen, false};
    case 32923:
        return {state.pageHistoryOpen, false};
    case 32779:
        return {true, state.manualPagingVisible};
    case 32780:
        return {true, state.pageListVisible};
    case 32946:
        return {true, state.speedDialVisible};
    case 32915:  // caller ID: a supervisor or the mode, and a usable database
        return {(state.supervisor || mode) && state.callerIdUsable, false};
    case 32888:  // enable/disable: the mode and a permission from the central processor
        return {mode && (state.enableDisableConsoles || state.enableDisableChannels), false};
    default:
        return {};
    }
}
