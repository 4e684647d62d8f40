// The database manager's help: a folder of HTML pages beside the program ("QVS_9700_ZORM", with
// "index.html" the default page and one "topic<N>.html" per help topic), shown in the desktop's
// browser. The page of a form or dialog is chosen by its resource id through the help topics;
// what cannot be shown is said once per run. User-interface thread only.
#pragma once

#include "zorm/shell/core/help_topics.h"

#include <optional>
#include <string>

class QMdiArea;

// The help folder's name.
inline constexpr const char* kZormHelpFolderName = "QVS_9700_ZORM";

// The id of the form or dialog help is asked for: the active child window's view when it has a
// control id, else the active modal dialog's, else 0.
int GetActiveHelpId(const QMdiArea* area);

// F1 in a dialog: the topic posted to the main window (WM_USER_HELP), or the topic of the
// dialog's resource id (none: the default page).
void PostHelpTopic(int topic);
void PostDialogHelp(int resourceId);

// The VIK circuits dialog (311) says while it is open whether it edits a second-generation VIK;
// nothing once it closes.
void SetCircuitDialogSecondMode(std::optional<bool> secondMode);
// The frequency pair dialog (319) says while it is open whether it edits cross-muting (else
// cross-busies); nothing once it closes.
void SetFrequencyDialogCrossMuting(std::optional<bool> crossMuting);
// What the help topics need to know of the windows open now, the active form or dialog's id given.
HelpWindows OpenHelpWindows(int activeHelpId);

class ZormHelp {
public:
    // The folder beside the program.
    ZormHelp();
    // The pages of `folder` (empty: none). Pages open in the current help browser.
    explicit ZormHelp(std::string folder);

    // The help folder beside the program; empty when the program's folder is unknown.
    static std::string ProgramHelpFolder();
    const std::string& Folder() const { return m_folder; }

    // Help for resource id `id` (F1 passes GetActiveHelpId): the topic of its low 16 bits, or the
    // default page for an id of the non-client band 0x40000 to 0x4FFFF. `windows` tells the
    // topics what the frame's ids and the mode-dependent dialogs stand for.
    void WinHelp(int id, const HelpWindows& windows = {});
    // Shows the topic's page; topic 0 is the default page. A topic without a page shows the
    // default page and says once that the context is missing; without a default page the help
    // file error is said once.
    void ShowTopic(int topic);

private:
    std::string m_folder;
    bool m_bHelpContextWarned = false;
    bool m_bHelpFileWarned = false;
};
