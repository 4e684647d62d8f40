/*
 * Fills the program's string table with the configuration manager's texts and fetches them by id.
 * LoadZormStrings hands over the whole list in one call and ZormString asks the same shared table,
 * so loading has to come before the first use of these texts.
 */
#include "zorm/shell/core/zorm_strings.h"

#include "support/string_table.h"

#include <string>

// Some texts are formats that are completed where they are used: 666 takes a number, 689 a window
// name, and 761 an entity followed by its window. A change to the number, type or order of the
// placeholders needs the same change in the code that fills them in.
void LoadZormStrings()
{
    // Each id stands here once, and a new row needs an unused one. The VIK texts that name a port
    // come in groups of four, so the id is the group's first plus the port less one: port 3 in the
    // DIU group is 11004 + 2 = 11006. Ids 597 and 664 also appear as form ids in the table of
    // views, but the two sets of numbers are separate.
    StringTable::Program().Set({
        {180, "OK"},
        {kHelpFileErrorId, "Error opening help file! Please contact your system administrator."},
        {458, "All modifications will be lost! Are you sure you wish to close this window?"},
        {460, "Send Update"},
        {491, "The system database is about to be downloaded.\nAll affected windows will be closed."},
        {501, "The Send Update operation has failed."},
        {529, "The Send Update operation has succeeded."},
        {597, "Sending the configuration update..."},
        {664, "The data was not modified.  The Send Update request was cancelled."},
        {666, "Db Live Update Error - can't queue cmd: %d"},
        {667, "Db Live Update Error - can't send cmd sequence to ZUR"},
        {686, "Cancel"},
        {687, "Close"},
        {689, "Modifying the [%s] window's data"},
        {690, "Discarding configuration changes."},
        {750, "Call event log was lost."},
        {761, "Modifying entity [%s] of the [%s] window."},
        {kZurDateTimeErrorId, "Error reading Date and Time Msg from ZUR!"},
        {kExitQuestionId, "Do you want to Exit the ZORM?"},
        {kReopenOpenDatabaseId,
         "You are attempting to open the currently open database.\nDo you wish to continue and lose all changes?"},
        {kHelpContextMissingId,
         "The specified context could not be found in the help file!\nPlease contact your system administrator."},
        {kWorkspaceSavedId, "The workspace has been saved."},
        {kSaveWorkspaceQuestionId, "Do you wish to save changes to the Workspace?"},
        {kInvalidWorkspaceId, "Invalid workspace. Operation has been cancelled."},
        {kLoginErrorId, "An error occurred attempting to login."},
        {kWrongCredentialsId, "The entered username and/or password are incorrect!"},
        {kNoPermissionId, "This user does not have permission to modify the QVS 9700 configuration."},
        {kOpenFileTitleId, "Open"},
        {kSaveFileTitleId, "Save As"},
        {kInvalidFileNameId, "Invalid filename."},
        {kFailedToOpenDocId, "Failed to open document."},
        {kFailedToCreateDocId, "Failed to create empty document."},
        {kUndefinedEventId, "Undefined"},
        // The VIK events of the central processor's diagnostic records.
        {11000, "VIK port 1 mobile Tx Q full: message loss"},
        {11001, "VIK port 2 mobile Tx Q full: message loss"},
        {11002, "VIK port 3 mobile Tx Q full: message loss"},
        {11003, "VIK port 4 mobile Tx Q full: message loss"},
        {11004, "VIK port 1 DIU Tx Q full: message loss"},
        {11005, "VIK port 2 DIU Tx Q full: message loss"},
        {11006, "VIK port 3 DIU Tx Q full: message loss"},
        {11007, "VIK port 4 DIU Tx Q full: message loss"},
        {11008, "Unknown Audio Buffer ID"},
        {11009, "Unknown Logic box ID"},
        {11010, "Unknown DSP library message"},
        {11011, "Invalid FFT buffer configuration"},
        {11012, "VIK port 1 mobile radio not responding: radio reset"},
        {11013, "VIK port 2 mobile radio not responding: radio reset"},
        {11014, "VIK port 3 mobile radio not responding: radio reset"},
        {11015, "VIK port 4 mobile radio not responding: radio reset"},
        {11016, "VIK port 1 Vexa Tx Q full: message loss"},
        {11017, "VIK port 2 Vexa Tx Q full: message loss"},
        {11018, "VIK port 3 Vexa Tx Q full: message loss"},
        {11019, "VIK port 4 Vexa Tx Q full: message loss"},
        {11020, "VIK Message in queue too long: message loss"},
        {kUndefinedDiagnosticId, "Undefined"},
    });
}

std::string ZormString(unsigned id)
{
    // The text is returned by value, so the caller may keep or change it without touching the
    // table.
    return StringTable::Program().Get(id);
}
