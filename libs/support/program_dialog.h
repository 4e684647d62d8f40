// The program's dialogs that other code must be able to find while they are open, named without
// reference to any window toolkit so that code below the windows can speak of them.
#pragma once

// In the order in which GetTopProgramDialog looks at them.
enum class ProgramDialog {
    OpenFileDialog,
    SpdDialEntryDlg,
    SpdDialTabDlg,
    CAboutDlg,
    CResourcesManagement,
    LoginDialog,
    UserPrefsSheet,
    EditMultipleTabDlg,
    SECShortcutDlgEx,
    CColorDialog,
    LogoutDialog,
    SystemPrefsheet,
    ChannelConfigSheet,
    EnableDisableDlg,
    EnterRACDlg,
    EditCallerIDDlg,
    PageListEditTabDlg,
    PageListEditEntryDlg,
    PageListEditGroupDlg,
    LoadingConfig,
};
