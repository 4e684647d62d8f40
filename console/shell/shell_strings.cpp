/*
 * Fills the program's string table in one call: the texts of the console, its dialogs and other
 * modules come first, and the shell's own list comes last. Each text of that list is paired with a
 * number that identifies it, so changing a number here means changing it wherever the text is
 * asked for. The table has to be filled before a text is wanted from it, so this call belongs
 * ahead of the windows and message boxes that show these texts.
 */
#include "console/shell/shell_strings.h"

#include "console/code/caller_id_display.h"
#include "console/code/edit_pages_model.h"
#include "console/code/shortcut_file.h"
#include "console/code/system_diagnostics.h"
#include "console/code/user_pref_colors_model.h"
#include "console/services/console_strings.h"
#include "console/shell/console_status_bar.h"
#include "console/shell/console_help.h"
#include "console/shell/csle_log.h"
#include "console/shell/dialog_strings.h"
#include "console/shell/dock_page.h"
#include "console/shell/open_file_dialog.h"
#include "support/string_table.h"

// Runs the loaders of the other modules one after another and then adds the list below. No loader
// returns a result that is tested here, so the sequence runs through to the end unless one of them
// throws. A module that keeps its texts in a loader of its own needs a call in this sequence.
void LoadShellStrings()
{
    LoadConsoleStrings();
    LoadDialogStrings();
    LoadEventLogStrings();
    LoadCallerIdDisplayStrings();
    LoadShortcutStrings();
    LoadOpenFileDialogStrings();
    LoadEditPagesStrings();
    LoadHelpStrings();
    LoadUserPrefColorsStrings();
    LoadStatusBarStrings();
    LoadDockPageStrings();
    LoadSystemDiagnosticsStrings();
    // The entries are not in numeric order, so search the whole list before adding a number; none
    // occurs twice in it. A text must keep the placeholder form that its caller fills in: 153 has
    // the printf-style %s and 215 the numbered %1, and the two are not interchangeable. Entry 336
    // already puts quotes around its placeholder, so the name filled in needs none. The doubled
    // ampersand in 218 stands for a single one wherever & marks a mnemonic.
    StringTable::Program().Set({
        {137, "Miscellaneous Window"},
        {148, "Drop the object to the desired destination."},
        {247, "Page History"},
        {434, "Activity Log Window"},
        {152, "Preview"},
        {153, "User Preferences - %s page"},
        {173, "Ready."},
        {215, "The configuration '%1' has been modified. Do you want to save the changes?"},
        {217, "Running out of system resources.\n\nExiting now..."},
        {218, "Running out of system resources. The console must be shut down and restarted soon.\nSome features, such as drag && drop, may not function properly.\n\nDo you wish to exit now?"},
        {242, "Current user does not have permission to use the QVS 9700 Dispatch Console"},
        {256, "QVS 9700 Reset"},
        {257, "QVS 9700 console is about to reset."},
        {255, "Layout is locked; the window cannot be sized or moved."},
        {336, "\"%s\"\nConfiguration file saved."},
        {338, "\"%s\"\nConfiguration file not saved."},
        {339, "\"%s\"\nSave changes to this configuration file?"},
        {341, "\"%s\"\nNo configuration file saved."},
        {342, "\"%s\"\nSave changes to a configuration file?"},
        {507, "The selected language support DLL is not compatible with this version of the QVS 9700 Console Configuration application.\n\rThe application will be launched in its default language."},
        {508, "The selected language support DLL for the QVS 9700 Console Configuration application was not found.\n\rThe application will be launched in the PC's current user language preference."},
        {509, "The selected language support DLL for the QVS 9700 Console Configuration application was not found.\n\rThe application will be launched in the PC's system default language."},
        {510, "The selected language support DLL for the QVS 9700 Console Configuration application was not found.\n\rThe application will be launched in its default language."},
        {511, "This PC's operating system does not support the selected language for the QVS 9700 Console Configuration application.\n\rPlease install the MS Windows language support for the specified language prior to launching the QVS9700 application.\n\rWithout this support, the application will be launched in its default language."},
        {282, "Patch interface"},
        {649, "Ready for dispatch"},
        {732, "Warning! Screen size has changed since configuration was last saved.\nPlease contact your supervisor."},
        {650, "Application closed"},
        {858, "[Hidden]"},
        {1044, "Misc. Window"},
        {1208, "System Settings"},
        {490, "System has been Reset"},
        {1721, "Extra Large"},
        {1722, "Large"},
        {1723, "Medium"},
        {1724, "Small"},
        {1050, "You have opened a configuration file in an old format. A supervisor login is required to upgrade the file. Do you wish to upgrade it now?"},
        {1057, "App started as member of opers group"},
        {1058, "App started as member of supvs group"},
        {994, "The QVS 9700 program is already running.  Multiple instances of this program are not supported."},
        {1063, "The directory '%1' could not be found.\n\nThis directory is required for the QVS 9700 to operate. The application will now close."},
        {1064, "You do not have the required access rights to directory '%1'. \n\nThe application will now exit."},
    });
}
