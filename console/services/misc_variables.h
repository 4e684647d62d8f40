// The console's process-wide values: the link and configuration state, what the central
// processor and the audio box reported about themselves, the session's user, and the console
// settings kept in the configuration file. User-interface thread only, like everything that
// reads them.
#pragma once

#include "support/colorref.h"

#include <array>
#include <cstdint>
#include <string>

namespace QVSDemoZURSimulator {
class Simulator;
}

class CMiscVariables {
public:
    // Link and configuration state.
    static int m_iLinkState;       // 0 no ZUR link, 1 capability handshake running, 2 given up, 3 capability received
    static int m_iConfigPhase;     // 0 none, 1 configuration download running, 2 download ended, 3 file loaded
    static int m_iConsoleId;       // this console's number 0 to 35, -1 until the central processor names it
    static bool m_bMasterConsole;
    static bool m_bLinkConnected;  // the link to the audio box is up
    static std::int32_t m_iNetworkErrorCode;
    static std::int32_t m_iInterfaceErrorCode;

    // What the audio box and the central processor reported.
    static std::uint16_t m_wYemHardwareVersion;
    static std::string m_csYemSoftwareNumber;
    static std::string m_csYemHardwareText;
    static std::string m_csYemHardwareText2;
    static std::string m_csZurSoftwareVersion;
    static std::string m_csDatabaseRevision;
    static bool m_bTimeDatePageAllowed;
    static bool m_bCallerIdAllChannels;
    static std::uint8_t m_byCallerIdDisplaySeconds;
    static bool m_bConsoleEnableAllowed;
    static bool m_bChannelEnableAllowed;
    static bool m_bSixteenLinkFrames;
    // The system test "Tone to interface" is on.
    static bool m_bToneToInterface;

    // The session.
    // The user who runs the program (set by DetermineUserRole).
    static std::string m_csUserName;
    static bool m_bSupervisor;
    static std::string m_csConfigFileName;
    // A supervisor's file-access identity while the layout is unlocked; empty otherwise.
    static std::string m_ImpersonatedSecurityToken;
    // The demo simulator while it runs (owned by the login dialog's cancel step), else null.
    static QVSDemoZURSimulator::Simulator* m_pDemoSimulator;

    // Console settings kept in the configuration file.
    static int m_iMenuItemSize;  // 0 to 2
    static int m_iCustomKeypadItemsSize;
    static bool m_bShowTooltips;
    static int m_iCallLedDelay;  // seconds
    static bool m_bUniqueChanDlgLocation;
    static bool m_bUniquePhoneDlgLocation;
    static bool m_bEnlargedPhoneIndArea;
    static int m_iReceiverColumn;
    static bool m_bPhoneRingingOnTab;
    static bool m_bChannelEmergOnTab;
    static std::uint16_t m_wActLogTabs;
    static std::array<std::uint16_t, 6> m_wActLogColumnWidths;
    static int m_iTimeFormat;
    static int m_iCallDirRxVolume;
    static int m_iCallDirTxVolume;
    static int m_iGrantToneVolume;  // 0 none, 1 reduced, 2 full
    static int m_iOverrideToneVolume;
    static int m_iPagingToneVolume;
    static int m_iParallelOpPagingToneFb;
    static int m_iEmergChanVolume;  // 0 to 15, 255 none
    static int m_iSelectChanVolume;
    static int m_iMicAgc;
    static std::uint8_t m_byGooseneckMicSensitivity;
    static std::uint8_t m_byDesktopMicSensitivity;
    static std::uint8_t m_byHeadsetMicSensitivity;
    static std::uint8_t m_byIrrPlaybackSensitivity;

    // The colours of the page objects (COLORREF).
    static COLORREF m_crMultipleTabWindow;
    static COLORREF m_crToolbar;
    static COLORREF m_crChanTitleUnsel;
    static COLORREF m_crChanTitleSel;
    static COLORREF m_crChanTextUnsel;
    static COLORREF m_crChanTextSel;
    static COLORREF m_crChanAckedEmergency;
    static COLORREF m_crChanNewEmergency;
    static COLORREF m_crChanBackground;
    static COLORREF m_crLineTitle;
    static COLORREF m_crLineText;
    static COLORREF m_crLineBackground;
    static COLORREF m_crButtonTitle;
    static COLORREF m_crButtonText;
    static COLORREF m_crButtonBackground;
    static COLORREF m_crGenioTitle;
    static COLORREF m_crGenioText;
    static COLORREF m_crGenioBackground;
    static COLORREF m_crPageBtnTitle;
    static COLORREF m_crPageBtnText;
    static COLORREF m_crPageBtnBackground;
    static COLORREF m_crSpdBtnTitle;
    static COLORREF m_crSpdBtnText;
    static COLORREF m_crSpdBtnBackground;
    static COLORREF m_crSummaryListTitle;
    static COLORREF m_crSummaryListText;
    static COLORREF m_crSummaryListBackground;
    static COLORREF m_crReceiverListTitle;
    static COLORREF m_crReceiverListText;
    static COLORREF m_crReceiverListBackground;
    static COLORREF m_crFireAmpTextUnsel;
    static COLORREF m_crFireAmpTextSel;
    static COLORREF m_crFireAmpTitleUnsel;
    static COLORREF m_crFireAmpTitleSel;
    static COLORREF m_crFireAmpBackground;

    // The settings' defaults.
    static void ResetSettings();
    // The colours' defaults.
    static void ResetColors();
    // What a logout forgets: the user's role, the session's settings and colours, the layout
    // reconfiguration and the loaded file's name. The configuration phase goes back to "download
    // ended" while the central processor's capability is known, else to none.
    static void ResetSession();
    // The session and what the console electronics reported (a full reset, as after a lost
    // link). The audio box's numbers and texts are kept while its link is up; the link's own
    // state, the user's name and the file settings of receiver column, time format and activity
    // log are not touched.
    static void ResetAll();
    // The user's role from the groups of the user who runs the program: a supervisor when in the
    // supervisors' group, else an operator when in the operators' group; false, and nothing
    // changed, when in neither or the user's name cannot be read. Also reads the user's name.
    static bool DetermineUserRole();
};

// True while the fire amplifiers are configured on this console.
extern bool FireAmpEnabled_G;
// Nonzero while the activity log copies its call records into the console event log (the About
// box's hidden gesture switches it); 0 at start.
extern int ActivityLogTrace_G;
// True when the configuration file read was written by an older version and should be rewritten.
extern bool ConfigNeedsUpgrade_G;
// True while the main window's layout reconfiguration mode is on.
extern bool LayoutReconfigMode_G;
// The control numbers of the general I/O points, 0xFFFF for none.
extern std::array<std::uint16_t, 2048> GeneralIOControlNumbers_G;
