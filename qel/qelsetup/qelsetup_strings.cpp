#include "qel/qelsetup/qelsetup_strings.h"

#include "support/stdstringx.h"
#include "support/string_table.h"

#include <vector>

namespace {

const StringTable& Table()
{
    using namespace qelsetup_strings;
    static const StringTable table{
        {kConnectFailed,
         "Unable to connect to the QEL database server using TCP port %s. Ensure the %s Windows service is started, "
         "and ensure it is configured to use an appropriate TCP port for this computer. Then click the Retry "
         "button. Refer to the installation guide for details."},
        {kNoPort,
         "Unable to retrieve the TCP port setting from the file %s\n\nEnsure the file exists, and ensure it properly "
         "specifies the TCP port setting. Then click the Retry button. Refer to the installation guide for details."},
        {kNoClientLibrary, "The DBMS client library file (%s) can't be found in the folder %s"},
        {kRestoreFileMissing, "The file to restore can't be found: %s"},
        {kRestoreFileUnreadable, "Error opening the existing backup file: %s\n\nThe file may be corrupted."},
        {kBackupReadFailed, "Unable to read the Caller ID records from the QEL database server."},
        {kBackupBuildFailed, "Unable to open or add to the recordset object required to save the backup file."},
        {kBackupSaveFailed,
         "Unable to save to the backup file: %s\n\nEnsure the path and file name are valid, and that you have "
         "sufficient Windows privileges to write to the destination folder.\n\nFinally ensure a read only file with "
         "the same name doesn't already exist in the destination folder."},
        {kRestoreIncomplete,
         "Unable to fully restore the database using the backup file: %s\n\nThe file may be corrupted."},
        {kBackupCancelSuffix,
         "\n\nYou may also click the Cancel button. As a consequence you will be unable to backup the QEL Caller ID "
         "database."},
        {kRestoreCancelSuffix,
         "\n\nYou may also click the Cancel button. As a consequence you will be unable to restore a previous backup "
         "of the QEL Caller ID database and post-installation configuration will be required to enable the "
         "connection."},
        {kBackupFileExists, "The backup file specified already exists: %s\n\nOverwrite the existing backup file?"},
        {kBackupTitle, "Backup Caller ID Database"},
        {kConnecting, "Connecting to the QEL database server..."},
        {kRetrieving, "Retrieving records from the QEL database server..."},
        {kSaving, "Saving the file..."},
        {kRestoreTitle, "Restore Caller ID Database"},
        {kReadingSource, "Reading source file..."},
        {kWritingRecords, "Writing records to the QEL database server..."},
    };
    return table;
}

}  // namespace

std::string QelSetupText(unsigned id)
{
    return Table().Get(id);
}

std::string QelSetupMessage(unsigned id, std::initializer_list<std::string_view> texts)
{
    std::vector<FormatArgument> arguments;
    for (const std::string_view text : texts)
        arguments.emplace_back(std::string(text));
    return FormatWithArguments(QelSetupText(id), arguments);
}
