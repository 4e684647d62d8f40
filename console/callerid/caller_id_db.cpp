/*
 * Loads the local caller-ID file into a working table, answers lookups from the table and carries
 * out changes, which the server kind hands to its client instead. The constructor only copies the
 * settings; Open has to follow before there is a table to use. A local change alters the table
 * first and then rewrites the whole bound file, and a failed write undoes it. Deletions may stay
 * unwritten for a while and are remembered in m_unsavedRemovals until the bound file is written or
 * they are put back. WriteBoundFile and RestoreUnsavedRemovals take no lock themselves and expect
 * m_lock to be held.
 */
#include "console/callerid/caller_id_db.h"

#include "console/callerid/caller_id_directory.h"
#include "console/callerid/caller_id_types.h"
#include "console/callerid/callerid_strings.h"
#include "console/code/console_settings.h"
#include "console/document/console_doc.h"
#include "console/services/console_services.h"
#include "ibpp/caller_id_recordset.h"
#include "ibpp/qel_credentials.h"
#include "support/data_management_tools.h"
#include "support/message_box_codes.h"
#include "support/pathmanagement.h"
#include "support/stdstringx.h"
#include "support/syserrx.h"
#include "support/user_credentials.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

CallerIDDB* pCallerIDDB_G = nullptr;

namespace {

// The program's data folders that the directory uses.
constexpr int kConfigFolder = 5;
constexpr int kProgramFolder = 10;
constexpr int kBackupFolder = 14;

void Box(const std::string& text, std::uint32_t style)
{
    ConsoleServices::Shell().MessageBox(text, {}, style);
}

std::size_t CharacterCount(const std::string& text)
{
    std::size_t count = 0;
    for (const char c : text) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. An e with an
        // acute accent is C3 A9: C3 counts, A9 does not, so the result is 1.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

bool Exists(const std::string& path)
{
    // With the error code the call does not throw; a path that cannot be examined counts as
    // absent.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// The type texts that older releases wrote in capitals.
std::string CurrentTypeText(const std::string& type)
{
    if (type == "PELMO Unit")
        return "Pelmo Unit";
    if (type == "PELMO Status")
        return "Pelmo Status";
    if (type == "PELMO Message")
        return "Pelmo Message";
    // Empty means the text is not one of the old ones and stays as it is.
    return {};
}

// The local file's name as the settings give it, when it names a file in the configuration
// folder. The settings file is shared by every user of the position, so a name that reaches
// elsewhere ("../", a folder) would have the console of the next user rename or write that
// user's files: the default serves instead. An empty name stays, for the box that tells the
// operator the name is invalid. Only the local kind, which uses the name, reports it.
std::string LocalFileNameOf(const ConsoleSettings& settings, bool report)
{
    const std::string& name = settings.GetLocalFileName();
    if (name.empty()) {
        if (report)
            SYSERR_PRINT(4, "The caller ID local file name of the settings is empty");
        return name;
    }
    if (is_plain_file_name(name))
        return name;
    if (report)
        SYSERR_PRINT(4, "The caller ID local file name [%s] of the settings is not a plain file name; [%s] is used",
                     name.c_str(), ConsoleSettings::kDefaultLocalFileName);
    return ConsoleSettings::kDefaultLocalFileName;
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : trim_right(text.substr(first));
}

}  // namespace

CallerIDDB::CallerIDDB(std::chrono::milliseconds pollPeriod) : m_pollPeriod(pollPeriod)
{
    LoadSettings();
}

CallerIDDB::~CallerIDDB()
{
    // The thread has to end before the client goes, or a poll cycle could still be using it.
    // Destroying a std::thread that is still joinable would also end the program.
    StopPollThread();
    m_client.reset();
    // Destroying some other directory must leave the program's own pointer in place.
    if (pCallerIDDB_G == this)
        pCallerIDDB_G = nullptr;
}

void CallerIDDB::LoadSettings()
{
    const ConsoleSettings& settings = sConsoleSettings;
    m_caller_id_db_type = settings.GetCallerIdDatabaseType();
    m_localFileName = LocalFileNameOf(settings, m_caller_id_db_type == Local_DBType);
    m_localFolder = GetConsoleDataFolder(kConfigFolder);
    m_localPath = append_sub_dir(m_localFolder, m_localFileName);
    m_qel_backup_filename = append_sub_dir(GetConsoleDataFolder(kBackupFolder), "callerIdServerBackup.xml");
    if (settings.GetAuthentication() == ConsoleSettings::kAuthenticationDbms) {
        m_connection.WindowsAuthentication = 0;
        m_connection.User = settings.GetUserId();
        m_connection.Password = settings.GetPassword();
    } else {
        // No trusted login exists here: the login comes from the owner's credentials file.
        m_connection.WindowsAuthentication = 1;
        if (m_caller_id_db_type == Server_DBType)
            ReadQelCredentialsFile(settings.GetCredentialsFile(), m_connection);
    }
    m_connection.Host = settings.GetQelServer();
    m_connection.Port = settings.GetDbmsTcpPort();
    m_programFolder = GetConsoleDataFolder(kProgramFolder);
}

void CallerIDDB::Open()
{
    // The local kind loads its file again at each call. The server kind does nothing while its
    // poll thread exists, as assigning over a joinable std::thread would end the program. Another
    // kind opens nothing.
    if (m_caller_id_db_type == Local_DBType)
        OpenLocal();
    else if (m_caller_id_db_type == Server_DBType && !m_pollThread.joinable())
        StartServerMode();
}

void CallerIDDB::OpenLocal()
{
    if (m_localFileName.empty() || m_localFileName == ".xml") {
        Box(CallerIdText(callerid_strings::kInvalidLocalFileName), MBD_ICONWARNING | MBD_OK);
        return;
    }
    // Older releases named the file without its extension.
    const std::string older = m_localPath.size() > 4 ? m_localPath.substr(0, m_localPath.size() - 4) : std::string();
    // For "callers.xml" the older name is "callers". It is renamed only when the new name is not
    // there yet, so an existing current file is never replaced. After a failed rename the next
    // test finds the file missing.
    if (!Exists(m_localPath) && m_localPath.ends_with(".xml") && !older.empty() && Exists(older)) {
        if (std::rename(older.c_str(), m_localPath.c_str()) != 0)
            SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(errno), "Renaming [%s] to [%s] failed", older.c_str(),
                               m_localPath.c_str());
    }
    if (!Exists(m_localPath)) {
        Box(FormatWithText(CallerIdText(callerid_strings::kLocalFileMissing), m_localFileName),
            MBD_ICONQUESTION | MBD_YESNO);
        return;
    }
    bool upgraded = false;
    if (!LoadLocalFile(upgraded)) {
        Box(FormatWithText(CallerIdText(callerid_strings::kFileCorrupted), m_localPath), MBD_ICONERROR | MBD_OK);
        return;
    }
    // An upgraded table does not count as available until it has been written back in its new
    // form.
    if (upgraded)
        UpgradeLocalFile();
    else
        m_available = 1;
}

bool CallerIDDB::LoadLocalFile(bool& upgraded)
{
    // Read before the lock is taken and the table cleared, so an unreadable file leaves the table
    // and its bound path as they were.
    std::optional<CallerIdRecordset> file = ReadCallerIdRecordset(m_localPath);
    if (!file)
        return false;
    const std::lock_guard lock(m_lock);
    m_table.Clear();
    m_tableOpen = true;
    m_boundPath = m_localPath;
    upgraded = false;
    for (const CallerIDRecord& row : file->rows) {
        CallerIDRecord entry = row;
        // Ids stored in the file are replaced. The counter is not reset between loads, so an id
        // given earlier by this object is not given again.
        entry.recordId = NextLocalRecordId();
        // Compared without surrounding spaces, so "PELMO Unit " also becomes "Pelmo Unit".
        const std::string type = Trimmed(row.type);
        if (const std::string current = CurrentTypeText(type); !current.empty()) {
            entry.type = current;
            // One changed entry is enough to have the whole file written again. DTMF IDs are
            // converted only when the file's idWidth is 10; with another width they are taken as
            // they stand.
            upgraded = true;
        } else if (type == "DTMF" && file->idWidth == 10) {
            ConvertDtmfHexDigits(entry.id);
            upgraded = true;
        }
        AppendCallerIDRow(m_table, entry);
    }
    return true;
}

void CallerIDDB::UpgradeLocalFile()
{
    // Must run without m_lock, since SaveAs takes it. A supervisor's file is written at once, and
    // SaveAs sets the available flag. Other users are asked first; declining leaves the flag unset
    // although the table is loaded.
    if (is_group_member(supervisor_group_name())) {
        SaveAs(m_localPath);
        return;
    }
    if (ConsoleServices::Shell().MessageBox(CallerIdText(callerid_strings::kOldFormat), {}, MBD_YESNO) != IDYES)
        return;
    CallerIDDBDirectory directory(*this);
    m_available = pDocument_G && pDocument_G->SaveCallerIdFileAsSupervisor(directory, m_localPath) ? 1 : 0;
}

int CallerIDDB::FindAlias(CallerIDRecord& query)
{
    // Only this case changes the alias on failure; an incomplete query or a miss leaves the query
    // as it came.
    if (!m_available && !m_backupInUse) {
        query.alias = "Unknown";
        return 0;
    }
    if (query.type.empty() || query.id.empty() || query.channel == CallerIDRecord::kNoChannel)
        return 0;
    // The query's texts are put in lower case here, before the search, so its letter case does not
    // matter.
    const std::string type = CallerIdLowerCase(query.type);
    const std::string id = CallerIdLowerCase(query.id);
    const std::lock_guard lock(m_lock);
    // The first entry in the table's order, as a pass over the table finds it, and that entry
    // current afterwards (none after a miss).
    const std::size_t position = m_table.FindFirst(id, type, query.channel);
    if (position == CallerIDTable::npos || !m_table.Move(position)) {
        m_table.MoveToEnd();
        return 0;
    }
    CallerIDRecord row;
    if (!ReadCallerIDRow(m_table, row))
        return 0;
    // The whole query is replaced, not just its alias: a query on channel 3 answered by an
    // any-channel entry comes back with kAnyChannel as its channel.
    query = row;
    return 1;
}

bool CallerIDDB::Refused(const CallerIDRecord& record) const
{
    // Widths are in characters, not bytes, so 16 accented letters still fit an alias although they
    // take 32 bytes.
    if (CharacterCount(record.alias) <= kCallerIdAliasWidth && CharacterCount(record.type) <= kCallerIdTypeWidth &&
        CharacterCount(record.id) <= kCallerIdIdWidth)
        return false;
    SYSERR_PRINT(4, "A caller ID entry longer than its columns was refused: [%s] [%s] [%s]", record.alias.c_str(),
                 record.type.c_str(), record.id.c_str());
    return true;
}

int CallerIDDB::Add(CallerIDRecord& record)
{
    if (!m_available || Refused(record))
        return 0;
    if (m_caller_id_db_type == Server_DBType)
        return m_client && m_client->InsertCallerID(record) ? 1 : 0;
    if (m_caller_id_db_type != Local_DBType) {
        SYSERR_PRINT_VALUE(4, m_caller_id_db_type, "Don't know how to add a record to Caller ID database of this type");
        return 0;
    }
    const std::lock_guard lock(m_lock);
    const std::int64_t given = record.recordId;
    // The caller's record keeps the new id on success, and Update and Delete need that id to find
    // the row again.
    record.recordId = NextLocalRecordId();
    AppendCallerIDRow(m_table, record);
    if (WriteBoundFile())
        return 1;
    // The appended row is still the current one, so this takes back just that row. The counter is
    // not turned back: if id 12001 fails, the next entry gets 12002.
    m_table.DeleteCurrent();
    record.recordId = given;
    return 0;
}

int CallerIDDB::Update(const CallerIDRecord& oldRecord, const CallerIDRecord& newRecord)
{
    if (!m_available || Refused(newRecord))
        return 0;
    if (m_caller_id_db_type == Server_DBType)
        return m_client && m_client->UpdateCallerID(oldRecord, newRecord) ? 1 : 0;
    if (m_caller_id_db_type != Local_DBType)
        return 0;
    const std::lock_guard lock(m_lock);
    std::size_t position = 0;
    if (!FindRowByRecordId(m_table, oldRecord, position) || !m_table.Move(position))
        return 0;
    // Kept so that a failed write can be undone.
    CallerIDRecord before;
    ReadCallerIDRow(m_table, before);
    CallerIDRecord after = newRecord;
    // The row keeps its identity, whatever id the new record carries.
    after.recordId = oldRecord.recordId;
    WriteCallerIDRow(m_table, after);
    if (WriteBoundFile())
        return 1;
    // WriteCallerIDRow works on the current row, so the changed row is made current before its old
    // contents go back.
    m_table.Move(position);
    WriteCallerIDRow(m_table, before);
    return 0;
}

int CallerIDDB::Delete(const CallerIDRecord& record, bool& save)
{
    if (!m_available)
        return 0;
    if (m_caller_id_db_type == Server_DBType)
        return m_client && m_client->DeleteCallerID(record) ? 1 : 0;
    if (m_caller_id_db_type != Local_DBType)
        return 0;
    const std::lock_guard lock(m_lock);
    std::size_t position = 0;
    if (!FindRowByRecordId(m_table, record, position) || !m_table.Move(position))
        return 0;
    // Copied before the deletion, because Current() gives access to the row in the table. The
    // position is that at the moment of removal, with earlier removals already gone.
    const CallerIDRecord removed = *m_table.Current();
    m_table.DeleteCurrent();
    m_unsavedRemovals.push_back({position, removed});
    if (save && !WriteBoundFile()) {
        // Puts back this entry and also earlier ones deleted with `save` unset, since none of them
        // has left the file.
        RestoreUnsavedRemovals();
        return 0;
    }
    return 1;
}

int CallerIDDB::Save()
{
    const std::lock_guard lock(m_lock);
    if (WriteBoundFile())
        return 1;
    SYSERR_PRINT(4, "Couldn't save the caller ID database to file.");
    // Entries deleted since the last good write reappear in the table, so that it matches the file
    // again.
    RestoreUnsavedRemovals();
    return 0;
}

int CallerIDDB::SaveAs(const std::string& path)
{
    bool written = false;
    {
        const std::lock_guard lock(m_lock);
        // Without a table there is nothing to write: an empty file would lose the entries of the
        // file that could not be loaded.
        written = m_tableOpen && WriteCallerIdRecordset(path, m_table.Rows(), CallerIdColumns::withRecordId);
        // Writing to another path leaves the removed entries in the bound file, so they must
        // remain restorable.
        if (written && path == m_boundPath)
            m_unsavedRemovals.clear();
    }
    // The lock has been released by now, so lookups are not held up while the user reads the box.
    if (!written) {
        Box(FormatWithText(CallerIdText(callerid_strings::kCannotWriteFile), m_localPath), MBD_ICONERROR | MBD_OK);
        return 0;
    }
    m_available = 1;
    return 1;
}

std::int64_t CallerIDDB::NextLocalRecordId()
{
    if (m_caller_id_db_type != Local_DBType)
        SYSERR_PRINT(4, "Assertion failure: %s", "m_caller_id_db_type == Local_DBType");
    // Counts up before returning, so the first id is 1. Takes no lock; Add and LoadLocalFile call
    // it with m_lock held. A wrong kind is logged but still gets a number.
    return ++m_nextLocalRecordId;
}

bool CallerIDDB::WriteBoundFile()
{
    // An empty path means no file has been loaded, and nothing is written. The whole table goes
    // out, so a successful Add or Update also makes pending deletions permanent.
    if (m_boundPath.empty() || !WriteCallerIdRecordset(m_boundPath, m_table.Rows(), CallerIdColumns::withRecordId))
        return false;
    m_unsavedRemovals.clear();
    return true;
}

// Deleting row 5 twice removes the original rows 5 and 6, both noted at position 5. Restoring
// inserts the original 6 at 5 first, then the original 5 at 5, which pushes the other back to 6.
void CallerIDDB::RestoreUnsavedRemovals()
{
    // Latest first, so each goes back where it was before the removals after it.
    for (auto removal = m_unsavedRemovals.rbegin(); removal != m_unsavedRemovals.rend(); ++removal)
        m_table.Insert(removal->position, removal->record);
    m_unsavedRemovals.clear();
}
