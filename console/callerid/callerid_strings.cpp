/*
 * Fills the program's string table with the caller-ID texts and reads them back by number.
 * LoadCallerIdStrings sets its entries in one call and then runs the activity log file's own
 * loader; CallerIdText looks up a single text. The load has to come before anything that shows
 * these texts: the type names and the search dialog's title and lists are read from the table when
 * they are needed, and an id without a text gives an empty string. Some ids are named by the
 * constants in callerid_strings, the others are written as plain numbers.
 */
#include "console/callerid/callerid_strings.h"

#include "console/callerid/act_log_file.h"
#include "support/string_table.h"

// Entries are told apart by id, not by wording, so equal texts may stand under several ids: "All"
// is both kAllChannels (391) and kSearchAllChannels (614), and "Type" is both 419 and kTypeField
// (1214). Changing one leaves the other as it was. Near-equal texts are separate entries too: 1221
// is "Status", the display text of a type, while kStatus is "Status : " with its blanks and colon.
// Long texts are written as adjacent literals, which the language joins with nothing between them,
// so a blank at the end of a piece belongs to the sentence.
void LoadCallerIdStrings()
{
    using namespace callerid_strings;
    // The ids in the first group are the displayId values of kTypes in caller_id_types.cpp;
    // renumber them in both places or not at all. CallerIDTypeFromDisplayText compares with these
    // texts exactly, so each must be non-empty and different from the rest: were 1217 and 1218
    // both "Mobile", that text would come back as "Portable", whose code is tried first. Texts
    // with %s, %i or %d are patterns that take a string or a number when they are shown, so a
    // rewording has to keep the placeholder and its kind.
    StringTable::Program().Set({
        // The display texts of the caller-ID types.
        {1217, "Portable"},
        {1218, "Mobile"},
        {1219, "Zef Unit"},
        {1220, "Message"},
        {1221, "Status"},
        {1222, "DTMF"},
        {1251, "Pelmo Unit"},
        {1252, "Pelmo Status"},
        {1253, "Pelmo Message"},
        {457, "Vexa XQNR"},
        {458, "Vexa VKTS"},
        {368, "Vexa Status"},
        // Caller-ID texts.
        {kBadId, "Bad ID"},
        {kZero, "0"},
        {kMobilePrefix, "M: "},
        {kPortablePrefix, "P: "},
        {kUnknownPrefix, "?: "},
        // Types of call.
        {421, "PTT ID"},
        {422, "Call Alert"},
        {423, "Acked Emerg"},
        {424, "Emerg Alarm"},
        {kStatus, "Status : "},
        {kMessage, "Message:"},
        {kVehicle, "Vehicle:"},
        {428, "Voice Alert"},
        {429, "Clear Emerg"},
        {460, "Emerg Call"},
        {869, "Radio Check Ack"},
        {870, "Remote Monitor Ack"},
        {871, "Manual RAC Ack"},
        {872, "Repeat Enable Ack"},
        {873, "Repeat Disable Ack"},
        {874, "Call Alert Ack"},
        {875, "Radio Enable Ack"},
        {876, "Radio Disable Ack"},
        {774, "Selective Call"},
        {134, "Emer Cancellation"},
        {kGroupCall, "GC %s"},
        {kPrivateCall, "PC %s"},
        {kGroupEmergency, "GC Emerg %s"},
        {kStarted, "Started"},
        {kContinued, "Continued"},
        {kStopped, "Stopped"},
        {967, "CA Sent"},
        {965, "CA Acked"},
        {966, "CA Received"},
        {990, "CA Failed"},
        {998, "GC in Emergency"},
        {418, "Caller ID"},
        // The activity log window.
        {417, "Channel"},
        {419, "Type"},
        {420, "Time On"},
        {438, "Time Off"},
        {746, "Qualifier"},
        {430, "All Calls"},
        {431, "Emergency"},
        {432, "Select"},
        {433, "Unselect"},
        {435, "Instant Tx"},
        {436, "Alarm CutOff"},
        {437, "Clear Emergency"},
        {582, "ACO"},
        {583, "CLR"},
        {585, "Instant Tx (Act Log)"},
        {587, "Emergency ACO"},
        {588, "Emergency Clear"},
        {497, "Warning!!\nError opening the activity log file. Please contact your system administrator"},
        {498, "The activity log file could now be open."},
        {132, "No Trailing PTT ID"},
        {133, "No Leading PTT ID"},
        {605, "Activity Log : Full of Emergency"},
        // Qualifiers.
        {kTalkgroup, "Talkgroup %i"},
        {kNotAffiliated, "Not Affiliated"},
        // The directory.
        {kInvalidLocalFileName,
         "The Caller ID local database file name specified is invalid.\nPlease contact your system administrator."},
        {kLocalFileMissing,
         "The local caller ID database file %s does not exist. It must exist for the caller ID feature to work "
         "properly.\n\nA supervisor should correct the configuration with the QVS 9700 Console Configuration applet "
         "in the Control Panel"},
        {kFileCorrupted, "The caller ID database file %s appears corrupted.\n\nPlease contact your system administrator."},
        {kOldFormat,
         "The Caller ID database file is in an old format. A supervisor login is required to upgrade the file. Caller "
         "IDs will not be available until the file is upgraded. Do you wish to upgrade it now?"},
        {kCannotWriteFile,
         "Cannot write to the caller ID database file: %s\nMay have insufficient Windows privileges or the file may be "
         "corrupted. This will prevent the caller ID feature from working properly.\n\nPlease contact your system "
         "administrator."},
        {kCannotOpenDatabase, "Could not open the Caller ID database.\n\nPlease contact your system administrator."},
        // The server kind.
        {kNoClientLibrary,
         "The DBMS client library file could NOT be found:\n%s\n\nPlease contact your system administrator."},
        {kNoBackupFile,
         "Cannot find nor create the backup file: %s\nEnsure the path and filename specified are valid.\nEnsure "
         "sufficient Windows privileges are granted.\n\nPlease contact your system administrator."},
        {kBackupFileCorrupted,
         "Cannot open the existing backup file: %s. The file may be corrupted.\nThe application will attempt to "
         "create a new backup file the next time it synchronizes with the QEL server.\n\nPlease contact your system "
         "administrator."},
        {kReadOnlyFile,
         "The caller ID database file %s is read-only. This will prevent the caller ID feature from working "
         "properly.\n\nPlease contact your system administrator."},
        {kSynchronized, "Connected and synchronized with the QEL server database."},
        {kConnectionLost,
         "Lost connection or our ability to synchronize the backup file with the QEL server database."},
        {kBackupFileUsed,
         "Failed to connect or synchronize the backup file with the QEL server database. The backup file %s was used "
         "instead.\n\nPlease contact your system administrator."},
        {kBackupFileUnreadable,
         "Failed to connect or synchronize the backup file with the QEL server database. An error occured while "
         "trying to open the backup file %s.\n\nPlease contact your system administrator."},
        {kBackupFileMissing,
         "Failed to connect or synchronize the backup file with the QEL server database. The backup file %s could not "
         "be found.\n\nPlease contact your system administrator."},
        // The caller-ID dialog and the directory check.
        {kRecordsCount, "%d Records"},
        {kAliasField, "Alias"},
        {kTypeField, "Type"},
        {kIdField, "ID"},
        {kChannelField, "Channel"},
        {kAllChannels, "All"},
        {kLabelNotFound, "Label not found"},
        {kDatabaseOk, "Database is OK."},
        {kDatabaseVerified, "Database has been verified."},
        {kRecordsHaveErrors, "The following records have errors"},
        {kInTheField, "in the %s field"},
        {kRecordsTheSame, "The following records have the same"},
        {kTypeIdChannel, "Type, ID and Channel"},
        {kCannotRemove, "Couldn't remove the item."},
        {kTooManyToDelete,
         "Could not delete the aliases because more than %d aliases were selected. Please reduce your selection."},
        {kConfirmDelete, "Do you want to delete the selected items?"},
        {kDeleteFailed,
         "Failed to delete one or more of the selected items.\nClick the \"List All\" button and try again."},
        {kSearchCaption, "Search Alias"},
        {kSearchAllChannels, "All"},
        {kAddFailed, "Failed to add this item.\nClick the \"List All\" button and try again."},
        {kModifyFailed, "Failed to modify this item.\nClick the \"List All\" button and try again."},
    });
    // The activity log file's texts come from its own function; calling it here spares start-up
    // code a second call to remember.
    LoadActLogFileStrings();
}

// A pattern comes back unfilled: CallerIdText(kRecordsCount) gives "%d Records", and putting in
// the count is left to the caller. The result is the caller's own string, so changing it does not
// alter the table. The search dialog converts it with QString::fromStdString, which reads UTF-8,
// so a text with letters beyond ASCII has to be stored in that encoding.
std::string CallerIdText(unsigned id)
{
    // The look-up is made anew on each call and nothing is kept here, so a caller that holds on to
    // a text does not see a later change of the table.
    return StringTable::Program().Get(id);
}
