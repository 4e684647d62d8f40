/*
 * Defines the console's shared settings, colors and session state, and the functions that put them
 * back. Everything is static, so the whole program sees one set of values. The resets overlap:
 * ResetAll begins with ResetSession, which itself calls ResetColors, while ResetSettings stands
 * alone. DetermineUserRole fills in the user's name and role from the system's accounts and
 * groups.
 */
#include "console/services/misc_variables.h"

#include "support/syserrx.h"
#include "support/unit_id_list.h"
#include "support/user_credentials.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

// None of the resets changes the link state; ResetSession reads it to choose the configuration
// phase.
int CMiscVariables::m_iLinkState = 0;
int CMiscVariables::m_iConfigPhase = 0;
// -1 stands for no console id, and ResetAll returns to it.
int CMiscVariables::m_iConsoleId = -1;
bool CMiscVariables::m_bMasterConsole = false;
bool CMiscVariables::m_bLinkConnected = false;
std::int32_t CMiscVariables::m_iNetworkErrorCode = 0;
std::int32_t CMiscVariables::m_iInterfaceErrorCode = 0;

// The four values named Yem describe the connected hardware, and ResetAll keeps them while the
// link is up. The two texts after them are cleared by ResetAll in either case.
std::uint16_t CMiscVariables::m_wYemHardwareVersion = 0;
std::string CMiscVariables::m_csYemSoftwareNumber;
std::string CMiscVariables::m_csYemHardwareText;
std::string CMiscVariables::m_csYemHardwareText2;
std::string CMiscVariables::m_csZurSoftwareVersion;
std::string CMiscVariables::m_csDatabaseRevision;
bool CMiscVariables::m_bTimeDatePageAllowed = false;
bool CMiscVariables::m_bCallerIdAllChannels = false;
std::uint8_t CMiscVariables::m_byCallerIdDisplaySeconds = 0;
bool CMiscVariables::m_bConsoleEnableAllowed = false;
bool CMiscVariables::m_bChannelEnableAllowed = false;
bool CMiscVariables::m_bSixteenLinkFrames = true;  // until the central processor says otherwise
bool CMiscVariables::m_bToneToInterface = false;

// Written by DetermineUserRole once a role is granted. The resets below leave the name alone,
// though ResetSession takes the supervisor mark away.
std::string CMiscVariables::m_csUserName;
bool CMiscVariables::m_bSupervisor = false;
std::string CMiscVariables::m_csConfigFileName;
std::string CMiscVariables::m_ImpersonatedSecurityToken;
QVSDemoZURSimulator::Simulator* CMiscVariables::m_pDemoSimulator = nullptr;

// These starting values, down to the last microphone sensitivity, are repeated in ResetSettings
// and partly in ResetSession and ResetAll. A new default has to be entered in each of them, or the
// console behaves differently after a reset than after a start.
int CMiscVariables::m_iMenuItemSize = 2;
int CMiscVariables::m_iCustomKeypadItemsSize = 1;
bool CMiscVariables::m_bShowTooltips = true;
int CMiscVariables::m_iCallLedDelay = 0;
bool CMiscVariables::m_bUniqueChanDlgLocation = false;
bool CMiscVariables::m_bUniquePhoneDlgLocation = false;
bool CMiscVariables::m_bEnlargedPhoneIndArea = false;
int CMiscVariables::m_iReceiverColumn = 1;
bool CMiscVariables::m_bPhoneRingingOnTab = true;
bool CMiscVariables::m_bChannelEmergOnTab = true;
std::uint16_t CMiscVariables::m_wActLogTabs = 207;
std::array<std::uint16_t, 6> CMiscVariables::m_wActLogColumnWidths = {58, 60, 46, 60, 60, 60};
int CMiscVariables::m_iTimeFormat = 1;
int CMiscVariables::m_iCallDirRxVolume = 2;
int CMiscVariables::m_iCallDirTxVolume = 5;
int CMiscVariables::m_iGrantToneVolume = 0;
int CMiscVariables::m_iOverrideToneVolume = 1;
int CMiscVariables::m_iPagingToneVolume = 1;
int CMiscVariables::m_iParallelOpPagingToneFb = 0;
int CMiscVariables::m_iEmergChanVolume = 15;
int CMiscVariables::m_iSelectChanVolume = 15;
int CMiscVariables::m_iMicAgc = 0;
std::uint8_t CMiscVariables::m_byGooseneckMicSensitivity = 4;
std::uint8_t CMiscVariables::m_byDesktopMicSensitivity = 4;
std::uint8_t CMiscVariables::m_byHeadsetMicSensitivity = 4;
std::uint8_t CMiscVariables::m_byIrrPlaybackSensitivity = 4;

// The same colors are written out again in ResetColors, and the two lists have to stay equal.
COLORREF CMiscVariables::m_crMultipleTabWindow = RGB(0, 0, 255);
COLORREF CMiscVariables::m_crToolbar = RGB(0, 0, 255);
COLORREF CMiscVariables::m_crChanTitleUnsel = RGB(128, 128, 128);
COLORREF CMiscVariables::m_crChanTitleSel = RGB(0, 128, 0);
COLORREF CMiscVariables::m_crChanTextUnsel = RGB(192, 192, 192);
COLORREF CMiscVariables::m_crChanTextSel = RGB(255, 255, 255);
COLORREF CMiscVariables::m_crChanAckedEmergency = RGB(255, 255, 0);
COLORREF CMiscVariables::m_crChanNewEmergency = RGB(255, 0, 0);
COLORREF CMiscVariables::m_crChanBackground = RGB(192, 192, 192);
COLORREF CMiscVariables::m_crLineTitle = RGB(0, 128, 128);
COLORREF CMiscVariables::m_crLineText = RGB(255, 255, 255);
COLORREF CMiscVariables::m_crLineBackground = RGB(192, 192, 192);
COLORREF CMiscVariables::m_crButtonTitle = RGB(0, 0, 128);
COLORREF CMiscVariables::m_crButtonText = RGB(255, 255, 255);
COLORREF CMiscVariables::m_crButtonBackground = RGB(192, 192, 192);
COLORREF CMiscVariables::m_crGenioTitle = RGB(128, 128, 0);
COLORREF CMiscVariables::m_crGenioText = RGB(255, 255, 255);
COLORREF CMiscVariables::m_crGenioBackground = RGB(192, 192, 192);
COLORREF CMiscVariables::m_crPageBtnTitle = RGB(128, 0, 128);
COLORREF CMiscVariables::m_crPageBtnText = RGB(255, 255, 255);
COLORREF CMiscVariables::m_crPageBtnBackground = RGB(192, 192, 192);
COLORREF CMiscVariables::m_crSpdBtnTitle = RGB(0, 128, 128);
COLORREF CMiscVariables::m_crSpdBtnText = RGB(255, 255, 255);
COLORREF CMiscVariables::m_crSpdBtnBackground = RGB(192, 192, 192);
COLORREF CMiscVariables::m_crSummaryListTitle = RGB(128, 0, 0);
COLORREF CMiscVariables::m_crSummaryListText = RGB(255, 255, 255);
COLORREF CMiscVariables::m_crSummaryListBackground = RGB(192, 192, 192);
COLORREF CMiscVariables::m_crReceiverListTitle = RGB(128, 128, 0);
COLORREF CMiscVariables::m_crReceiverListText = RGB(255, 255, 255);
COLORREF CMiscVariables::m_crReceiverListBackground = RGB(192, 192, 192);
COLORREF CMiscVariables::m_crFireAmpTextUnsel = RGB(192, 192, 192);
COLORREF CMiscVariables::m_crFireAmpTextSel = RGB(255, 255, 255);
COLORREF CMiscVariables::m_crFireAmpTitleUnsel = RGB(128, 128, 128);
COLORREF CMiscVariables::m_crFireAmpTitleSel = RGB(0, 128, 0);
COLORREF CMiscVariables::m_crFireAmpBackground = RGB(192, 192, 192);

bool FireAmpEnabled_G = false;
int ActivityLogTrace_G = 0;
bool ConfigNeedsUpgrade_G = false;
bool LayoutReconfigMode_G = false;
// Filled before main runs, because plain zero initialization would give every entry the number 0,
// whereas 0xFFFF marks an entry that has no control number. ResetAll fills in the same mark.
std::array<std::uint16_t, 2048> GeneralIOControlNumbers_G = [] {
    std::array<std::uint16_t, 2048> none{};
    none.fill(0xFFFF);
    return none;
}();

// Restores the user's settings only: colors, session state and the values reported by the link are
// not touched. It is the one reset here that also covers the receiver column, the activity log's
// tabs and column widths, and the time format.
void CMiscVariables::ResetSettings()
{
    m_iMenuItemSize = 2;
    m_iCustomKeypadItemsSize = 1;
    m_bShowTooltips = true;
    m_iCallLedDelay = 0;
    m_bUniqueChanDlgLocation = false;
    m_bUniquePhoneDlgLocation = false;
    m_bEnlargedPhoneIndArea = false;
    m_iReceiverColumn = 1;
    m_bPhoneRingingOnTab = true;
    m_bChannelEmergOnTab = true;
    m_wActLogTabs = 207;
    m_wActLogColumnWidths = {58, 60, 46, 60, 60, 60};
    m_iTimeFormat = 1;
    m_iCallDirRxVolume = 2;
    m_iCallDirTxVolume = 5;
    m_iGrantToneVolume = 0;
    m_iOverrideToneVolume = 1;
    m_iPagingToneVolume = 1;
    m_iParallelOpPagingToneFb = 0;
    m_iEmergChanVolume = 15;
    m_iSelectChanVolume = 15;
    m_iMicAgc = 0;
    m_byGooseneckMicSensitivity = 4;
    m_byDesktopMicSensitivity = 4;
    m_byHeadsetMicSensitivity = 4;
    m_byIrrPlaybackSensitivity = 4;
}

// Separate from ResetSettings, so the colors can be restored without losing volumes or other
// choices.
void CMiscVariables::ResetColors()
{
    m_crMultipleTabWindow = RGB(0, 0, 255);
    m_crToolbar = RGB(0, 0, 255);
    m_crChanTitleUnsel = RGB(128, 128, 128);
    m_crChanTitleSel = RGB(0, 128, 0);
    m_crChanTextUnsel = RGB(192, 192, 192);
    m_crChanTextSel = RGB(255, 255, 255);
    m_crChanAckedEmergency = RGB(255, 255, 0);
    m_crChanNewEmergency = RGB(255, 0, 0);
    m_crChanBackground = RGB(192, 192, 192);
    m_crLineTitle = RGB(0, 128, 128);
    m_crLineText = RGB(255, 255, 255);
    m_crLineBackground = RGB(192, 192, 192);
    m_crButtonTitle = RGB(0, 0, 128);
    m_crButtonText = RGB(255, 255, 255);
    m_crButtonBackground = RGB(192, 192, 192);
    m_crGenioTitle = RGB(128, 128, 0);
    m_crGenioText = RGB(255, 255, 255);
    m_crGenioBackground = RGB(192, 192, 192);
    m_crPageBtnTitle = RGB(128, 0, 128);
    m_crPageBtnText = RGB(255, 255, 255);
    m_crPageBtnBackground = RGB(192, 192, 192);
    m_crSpdBtnTitle = RGB(0, 128, 128);
    m_crSpdBtnText = RGB(255, 255, 255);
    m_crSpdBtnBackground = RGB(192, 192, 192);
    m_crSummaryListTitle = RGB(128, 0, 0);
    m_crSummaryListText = RGB(255, 255, 255);
    m_crSummaryListBackground = RGB(192, 192, 192);
    m_crReceiverListTitle = RGB(128, 128, 0);
    m_crReceiverListText = RGB(255, 255, 255);
    m_crReceiverListBackground = RGB(192, 192, 192);
    m_crFireAmpTextUnsel = RGB(192, 192, 192);
    m_crFireAmpTextSel = RGB(255, 255, 255);
    m_crFireAmpTitleUnsel = RGB(128, 128, 128);
    m_crFireAmpTitleSel = RGB(0, 128, 0);
    m_crFireAmpBackground = RGB(192, 192, 192);
}

// Returns to the state before a user's configuration is loaded. Only some of the settings are
// covered; volumes and microphone values stay until ResetAll.
void CMiscVariables::ResetSession()
{
    ResetColors();
    ConfigNeedsUpgrade_G = false;
    LayoutReconfigMode_G = false;
    // A supervisor's access is only a mark here: the program always acts as its own user.
    m_ImpersonatedSecurityToken.clear();
    m_iCallLedDelay = 0;
    // This limit lives with the unit ID lists rather than in this class, but it goes back to its
    // default together with the session.
    UnitIdListMax_G = 4;
    m_bUniqueChanDlgLocation = false;
    m_bUniquePhoneDlgLocation = false;
    m_bEnlargedPhoneIndArea = false;
    m_bSupervisor = false;
    m_bShowTooltips = true;
    m_iMenuItemSize = 2;
    m_iCustomKeypadItemsSize = 1;
    m_bPhoneRingingOnTab = true;
    m_bChannelEmergOnTab = true;
    // With the link in state 3 the phase starts at 2, with any other state at 0. A phase of 1 is
    // therefore never kept over a session reset.
    m_iConfigPhase = m_iLinkState == 3 ? 2 : 0;
    m_csConfigFileName.clear();
}

// Goes further than ResetSession and also forgets what was learned over the link: console id,
// versions, error codes and permissions.
void CMiscVariables::ResetAll()
{
    ResetSession();
    m_iPagingToneVolume = 1;
    m_iOverrideToneVolume = 1;
    m_iEmergChanVolume = 15;
    m_iSelectChanVolume = 15;
    m_bTimeDatePageAllowed = false;
    m_iCallDirRxVolume = 2;
    m_iCallDirTxVolume = 5;
    m_iGrantToneVolume = 0;
    m_iParallelOpPagingToneFb = 0;
    m_bToneToInterface = false;
    m_iMicAgc = 0;
    m_byGooseneckMicSensitivity = 4;
    m_byDesktopMicSensitivity = 4;
    m_byHeadsetMicSensitivity = 4;
    m_byIrrPlaybackSensitivity = 4;
    // Has to come after ResetSession, which may just have set the phase to 2; here it ends at 0
    // whatever the link state is.
    m_iConfigPhase = 0;
    m_iConsoleId = -1;
    m_bMasterConsole = false;
    m_csZurSoftwareVersion.clear();
    m_csDatabaseRevision.clear();
    m_iNetworkErrorCode = 0;
    m_iInterfaceErrorCode = 0;
    m_bCallerIdAllChannels = false;
    m_byCallerIdDisplaySeconds = 0;
    m_bConsoleEnableAllowed = false;
    m_bChannelEnableAllowed = false;
    // The hardware's identity stays true as long as the connection lasts, so it is cleared only
    // when the link is down.
    if (!m_bLinkConnected) {
        m_wYemHardwareVersion = 0;
        m_csYemSoftwareNumber.clear();
        m_csYemHardwareText.clear();
        m_csYemHardwareText2.clear();
    }
    // What the next configuration download gives again.
    FireAmpEnabled_G = false;
    GeneralIOControlNumbers_G.fill(0xFFFF);
}

// Returns true when the user belongs to one of the two role groups and has an account entry. On
// false the stored name and supervisor mark keep their earlier values, so the caller must act on
// the result.
bool CMiscVariables::DetermineUserRole()
{
    // The account's strings are stored in this buffer and the entry only points to them, so it has
    // to live until the name has been copied below.
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    // The effective user is looked up, the one whose rights the process runs with. The result is
    // checked only later, so that a refusal can be logged even without an account entry.
    const int error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
    bool supervisor = false;
    // The supervisor group is asked first, so a member of both groups becomes a supervisor.
    if (is_group_member(supervisor_group_name())) {
        supervisor = true;
    } else if (!is_group_member(operator_group_name())) {
        // The box names neither the user nor the groups: the record says whom it refused and why.
        const std::string user = found ? entry.pw_name : "uid " + std::to_string(::geteuid());
        // Without an account entry the record names the user by number, for example "uid 1000".
        SYSERR_PRINT(3, "The user [%s] is a member of neither role group [%s] nor [%s] and may not use the console",
                     user.c_str(), supervisor_group_name().c_str(), operator_group_name().c_str());
        return false;
    }
    // A user may pass the group check and still have no account entry. The call then returns 0
    // with a null result, so the pointer is tested and not the error code.
    if (!found) {
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(error), "verify(%s) failure", "getpwuid_r(geteuid())");
        return false;
    }
    // Both values are stored only after all checks have passed, so the name and the role belong to
    // the same user.
    m_bSupervisor = supervisor;
    m_csUserName = entry.pw_name;
    return true;
}
