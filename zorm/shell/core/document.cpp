/*
 * Holds two databases, the application database the user edits and the system database, and moves
 * data between them, files, the editors and the central processor. Readers mostly get owned
 * copies; setters write a table back and raise the modified flag when the application database
 * changed. Opening and saving go through a Buffer, which turns a Dbase into an image of a given
 * schema and back, and uploads use the same route with the system schema. After the application
 * database is replaced, the resource tree is rebuilt from it. The status monitors work on console
 * tables copied from the system database and feed the alarm manager, whose state changes come back
 * here to be shown and logged.
 */
#include "zorm/shell/core/document.h"

#include "support/atomicfile.h"
#include "support/message_box_codes.h"
#include "support/registry.h"
#include "support/stdstringx.h"
#include "support/syserrx.h"
#include "zorm/dbase/buffer.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/live_update.h"
#include "zorm/shell/core/log_error.h"
#include "zorm/shell/core/status_monitors.h"
#include "zorm/shell/core/upload.h"
#include "zorm/shell/core/zorm_settings_parser.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <system_error>

namespace {

// New documents start in this schema. A file of another schema still opens, with a notice, and
// keeps its own schema number for later saves.
constexpr std::uint32_t kCurrentSchema = 9;
// A file with a lower schema opens only after the user agrees: schema 4 asks, schema 5 does not.
constexpr std::uint32_t kFirstOfficialSchema = 5;
// Timeslots in use at most on the "T3" system link, and on "Extended T3".
constexpr std::uint32_t kTimeslotsT3 = 168;
// The paths are stored under this key as values File1, File2 and so on, the newest first.
constexpr const char* kRecentFilesKey = "Software\\VRN\\ZORM\\Recent File List";

// The tables a database has before anything is defined: every slot free.
const Dbase& EmptyTables()
{
    // Built once, on the first call, and shared from then on. Only these four tables are given a
    // size; the others stay as the Dbase constructor leaves them.
    static const Dbase empty = [] {
        Dbase dbase;
        dbase.m_CslsAr.SetNumOfObjs(Dbase::kConsoles);
        dbase.m_TonePlanAr.SetNumOfObjs(Dbase::kTonePlans);
        dbase.m_DCPlanAr.SetNumOfObjs(Dbase::kDCPlans);
        dbase.m_NetAudioTsAr.SetNumOfObjs(Dbase::kTimeslots);
        return dbase;
    }();
    // The reference stays valid until the program ends, but the object is shared, so users must
    // copy from it, as CopyOr does.
    return empty;
}

// A database too large for the image of its schema, with the limit it passed, in the error log.
void LogDoesNotFit(const std::string& what, int schema)
{
    // The limit depends on the schema, so the schema passed must be the one the image was laid out
    // in, or the logged number misleads.
    SYSERR_PRINT(4, "%s: it needs more than the %u bytes of a schema %d image", what.c_str(),
                 Buffer::ImageSizeOf(static_cast<std::uint32_t>(schema)), schema);
}

// The part of a path after its last separator.
std::string FileTitle(const std::string& path)
{
    // Both kinds of slash count as separators: "a/b\site.db" gives "site.db". A path without one
    // is returned whole, and one that ends in a separator gives an empty title.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The caller owns the result and never gets null: without a database it receives the empty table.
// Changes to the copy reach the document only through the matching setter.
template <class T>
std::unique_ptr<T> CopyOr(const Dbase* dbase, T Dbase::*member)
{
    return std::make_unique<T>(dbase ? dbase->*member : EmptyTables().*member);
}

// Like CopyOr for one entry of a table. The result is never null: a missing database or an index
// outside the table gives a default entry, so a caller that must tell the two apart has to check
// the index itself.
template <class Table>
std::unique_ptr<typename Table::Entry> EntryOf(const Dbase* dbase, Table Dbase::*member, int index)
{
    if (!dbase || index < 0 || static_cast<std::uint32_t>(index) >= (dbase->*member).GetNumOfObjs())
        return std::make_unique<typename Table::Entry>();
    return std::make_unique<typename Table::Entry>((dbase->*member)[static_cast<std::uint32_t>(index)]);
}

// Overwrites an existing entry and never grows the table. The result tells the callers whether
// anything was written, so that they raise the modified flag only for a real change.
template <class Table>
bool SetEntry(Dbase* dbase, Table Dbase::*member, int index, const typename Table::Entry& value)
{
    if (!dbase || index < 0 || static_cast<std::uint32_t>(index) >= (dbase->*member).GetNumOfObjs())
        return false;
    (dbase->*member)[static_cast<std::uint32_t>(index)] = value;
    return true;
}

}  // namespace

// Wording for the error log only; the user sees the message boxes' own texts. A type without a
// case here still gets a usable sentence from the default.
const char* DbaseExceptionText(std::int32_t type)
{
    switch (type) {
    case DbaseException::DBASE_SIZE_MISMATCH: return "the image's size does not match its root";
    case DbaseException::INVALID_DBASE_POINTER: return "a pointer leads outside the image";
    case DbaseException::DBASE_TOO_LARGE: return "the data exceed the image";
    case DbaseException::INVALID_DBASE_SIZE: return "no room left in the image";
    case DbaseException::INCOMPATIBLE_INSTALLATION: return "made for another installation package";
    case DbaseException::INCOMPATIBLE_FOR_BACKWARD_COMPATIBILITY: return "no conversion to the older schema";
    default: return "the image is refused";
    }
}

void RecentFileList::Load()
{
    // Missing or empty values are skipped and the rest close up: with File1 and File3 present but
    // no File2, File3's path becomes the second entry.
    m_paths.clear();
    for (int i = 1; i <= kSize; ++i) {
        const std::string name = "File" + std::to_string(i);
        const auto path = support::Registry::ReadString(support::RegistryRoot::CurrentUser, kRecentFilesKey, name);
        if (path && !path->empty())
            m_paths.push_back(*path);
    }
}

void RecentFileList::Add(const std::string& path)
{
    // The list is written only when it changes: opening the newest file again leaves it alone.
    if (path.empty() || (!m_paths.empty() && m_paths.front() == path))
        return;
    // The path is taken out before it goes in at the front, so it can't stand in the list twice:
    // adding C to A, B, C gives C, A, B.
    m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), path), m_paths.end());
    m_paths.insert(m_paths.begin(), path);
    // After the insertion the list can be one entry too long, and the cut then drops the oldest.
    // Moving a known path to the front drops nothing.
    if (m_paths.size() > static_cast<std::size_t>(kSize))
        m_paths.resize(kSize);
    Save();
}

void RecentFileList::Remove(const std::string& path)
{
    // The size before and after tells whether the path was in the list, so that an unknown path
    // causes no registry writes.
    const auto before = m_paths.size();
    m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), path), m_paths.end());
    if (m_paths.size() != before)
        Save();
}

void RecentFileList::Save() const
{
    // Every slot is visited, not just the used ones, so values left from a longer list disappear:
    // with two paths, File1 and File2 are written and all later ones deleted. Slot numbers start
    // at 1, hence the index i - 1.
    for (int i = 1; i <= kSize; ++i) {
        const std::string name = "File" + std::to_string(i);
        if (static_cast<std::size_t>(i) <= m_paths.size())
            support::Registry::WriteString(support::RegistryRoot::CurrentUser, kRecentFilesKey, name, m_paths[i - 1]);
        else
            support::Registry::DeleteValue(support::RegistryRoot::CurrentUser, kRecentFilesKey, name);
    }
}

// Registers the new object as the frame's current document and as the database code's prompt.
// There is no database yet; OnNewDocument or OnOpenDocument makes one.
CZORMWinDoc::CZORMWinDoc()
{
    m_pResources = BuildResources();
    m_recentFiles.Load();
    ZormFrame::State().m_pDoc = this;
    SetDbasePrompt(this);
}

CZORMWinDoc::~CZORMWinDoc()
{
    Diagnostics().DeleteCallEventPrinter();
    // Each registration is cleared only while it still points here. A document constructed later
    // has put itself in both places, and its registration must survive the end of this one.
    if (ZormFrame::State().m_pDoc == this)
        ZormFrame::State().m_pDoc = nullptr;
    if (GetDbasePrompt() == this)
        SetDbasePrompt(nullptr);
}

int CZORMWinDoc::ShowMessage(const std::string& text, unsigned type, int autoResult, int timeoutSeconds)
{
    return ZormFrame::Services().ShowMessageBox(text, type, autoResult, nullptr, timeoutSeconds);
}

int CZORMWinDoc::Box(const std::string& text, unsigned type, int autoResult)
{
    return ShowMessage(text, type, autoResult, 0);
}

std::unique_ptr<ResourceModel> CZORMWinDoc::BuildResources() const
{
    return MakeResourceModel();
}

// Makes the model if there is none and fills it from the application database. Without that
// database the tree keeps its present content, so call this after the database has been put in
// place.
void CZORMWinDoc::RebuildResources()
{
    if (!m_pResources)
        m_pResources = BuildResources();
    if (m_pResources && m_pAppDbase)
        m_pResources->Build(*m_pAppDbase);
}

// Framework operations ----------------------------------------------------------------------------

bool CZORMWinDoc::OnNewDocument()
{
    // Only the application side starts afresh; the system database and its schema stay as they
    // are.
    DeleteContents();
    m_path.clear();
    m_bModified = false;
    // The lambda captures nothing, so it can serve as a plain callback, and the document travels
    // as the user pointer. The listener is set before the alarm type, so it is in place for
    // whatever follows.
    m_alarmManager.SetListener(
        [](int state, void* user) { static_cast<CZORMWinDoc*>(user)->OnAlarmStateChanged(state); }, this);
    m_alarmManager.SetAlarmType(sZORMSettings.alarmType);
    // Must come before RebuildResources below, which builds nothing without an application
    // database.
    ReallocAppDbase();
    m_nAppSchema = kCurrentSchema;
    m_title = kNewDocumentTitle;
    m_treeRoot = kNewDocumentTitle;
    EnsureChangeLog();
    Diagnostics().CreateStatistics();
    RebuildResources();
    return true;
}

// Looks at the part after the last dot of the file name, in any letter case: "Site.DB" passes,
// "site.db.bak" does not. Dots in folder names don't count. A refusal is logged and shown here, so
// callers just return.
bool CZORMWinDoc::CheckExtension(const std::string& path)
{
    const std::string title = FileTitle(path);
    const std::size_t dot = title.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : title.substr(dot + 1);
    // The cast to unsigned char is needed: std::tolower is undefined for negative values, which
    // plain char can hold for non-ASCII letters.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (dot != std::string::npos && extension == "db")
        return true;
    SYSERR_PRINT(3, "The file name [%s] does not end in \".db\"", path.c_str());
    Box(kInvalidFileTypeText);
    return false;
}

bool CZORMWinDoc::OnOpenDocument(const std::string& path)
{
    // The file is opened before its extension is checked, so a missing file is reported as one
    // that cannot be opened, whatever its name.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // The user sees why, not only that it failed: a right missing and a file gone call for
        // different remedies.
        const std::string reason = system_error_text(errno);
        SYSERR_PRINT(4, "Unable to open the database file [%s]: %s", path.c_str(), reason.c_str());
        Box(FormatWithText(kUnableToOpenText, path) + "\n" + reason, MB_OK | MB_ICONERROR);
        return false;
    }
    // Closes the descriptor on every way out from here, the many early returns included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    if (!CheckExtension(path))
        return false;

    Buffer buffer;
    bool read = false;
    std::string refusal;
    // A file can be refused in two ways, by a false result with the reason filled in or by a
    // system error. Both end up in refusal, so one branch below handles them.
    try {
        read = buffer.ReadDbFile(fd, &refusal);
    } catch (const std::system_error& e) {
        refusal = e.what();
    }
    if (!read) {
        SYSERR_PRINT(4, "The database file [%s] is refused: %s", path.c_str(), refusal.c_str());
        Box(kInvalidDatabaseText);
        ReloadPreviousDatabase(path);
        return false;
    }

    // Any answer but Yes leaves here before a database is loaded, so the document stays as it was.
    const std::uint32_t schema = buffer.GetDbSchema();
    if (schema < kFirstOfficialSchema && Box(kNonOfficialFormatText, MB_YESNO | MB_ICONQUESTION, IDNO) != IDYES)
        return false;

    // The database is read into a fresh copy and kept only when the whole read went through: the
    // document never holds half a database.
    auto loaded = std::make_unique<Dbase>();
    // The image can have passed the reading above and still be refused here, when its content is
    // turned into tables. Apart from the box for another installation package, the outcome is the
    // same.
    try {
        buffer.LoadDbase(*loaded);
    } catch (const DbaseException& e) {
        SYSERR_PRINT(4, "The database in [%s] (schema %u) cannot be loaded: %s", path.c_str(), schema,
                     DbaseExceptionText(e.m_eEType));
        Box(e.m_eEType == DbaseException::INCOMPATIBLE_INSTALLATION ? kIncompatibleInstallationText
                                                                    : kInvalidDatabaseText);
        ReloadPreviousDatabase(path);
        return false;
    }

    // From this point on nothing can refuse the file any more, so the old database is given up
    // only now. Every failure above returns with it intact.
    DeleteContents();
    m_pAppDbase = std::move(loaded);
    // The file's own schema is kept, not the current one: OnSaveDocument writes the database back
    // in it.
    m_nAppSchema = static_cast<int>(schema);
    SetPathName(path, true);
    m_treeRoot = FileTitle(path);
    // A load that set this flag leaves the document modified from the start, so SaveModified
    // offers to save it though the user has changed nothing.
    m_bModified = m_pAppDbase->m_bAccountsDropped;
    EnsureChangeLog();
    RebuildResources();
    if (schema != kCurrentSchema)
        Box(kPreviousFormatOpenedText);
    return true;
}

void CZORMWinDoc::ReloadPreviousDatabase(const std::string& failedPath)
{
    // The document was left as it was: its database, path and title still stand. Only a document
    // that had no database yet gets a new one.
    if (!m_pAppDbase) {
        SYSERR_PRINT(3, "No previous database to reinstate after %s; a new one is made.", failedPath.c_str());
        OnNewDocument();
    }
}

// Saves the application database in the schema it was opened with. The path, title and modified
// flag change only after the file is complete, so after a failure the document still counts as
// unsaved.
bool CZORMWinDoc::OnSaveDocument(const std::string& path)
{
    if (!CheckExtension(path))
        return false;
    if (!m_pAppDbase) {
        SYSERR_PRINT_VALUE(4, 0, "OnSaveDocument: Invalid m_pAppDbase");
        return false;
    }
    // A notice only: whatever the answer, the save goes on in the older schema.
    if (m_nAppSchema != static_cast<int>(kCurrentSchema))
        Box(kPreviousFormatSaveText);

    Buffer buffer;
    buffer.SetDbSchema(static_cast<std::uint32_t>(m_nAppSchema));
    // The conversion to an older schema works on a copy: the document keeps what the user made.
    Dbase copy = *m_pAppDbase;
    try {
        buffer.StoreDbase(copy);
    } catch (const DbaseException& e) {
        // A refused conversion to the older schema ends the save without a message from here. Any
        // other refusal is reported as a database that is too large.
        if (e.m_eEType != DbaseException::INCOMPATIBLE_FOR_BACKWARD_COMPATIBILITY) {
            LogDoesNotFit("The database is not saved to [" + path + "]", m_nAppSchema);
            Box(kDatabaseTooLargeText);
        }
        return false;
    }

    // A save goes to a new file beside the old one, renamed over it once complete: a failed or
    // interrupted save leaves the old file whole. A file or folder the user may not write is
    // never replaced.
    bool saved = false;
    {
        // The inner block ends the replacement's life before the outcome is judged. saved becomes
        // true only through Commit, so a replacement that is not ready, a failed write and a
        // failed rename all lead to the same message.
        AtomicReplacement replacement(path, AtomicReplacement::ReadOnlyTarget::refuse);
        if (replacement.IsReady()) {
            try {
                buffer.WriteDbFile(replacement.Descriptor());
                saved = replacement.Commit();
            } catch (const std::system_error& e) {
                SYSERR_PRINT(4, "Writing %s failed: %s", path.c_str(), e.what());
            }
        }
    }
    if (!saved) {
        Box(FormatWithText(kUnableToSaveText, path), MB_OK | MB_ICONERROR);
        return false;
    }
    SetPathName(path, true);
    m_bModified = false;
    m_treeRoot = FileTitle(path);
    return true;
}

// True means the caller may go on: nothing was modified, the user declined to save, or the save
// succeeded. False means that a wanted save failed or was cancelled, and going on would lose the
// changes.
bool CZORMWinDoc::SaveModified()
{
    if (!m_bModified)
        return true;
    const std::string name = m_path.empty() ? m_title : FileTitle(m_path);
    if (Box(FormatWithText(kSaveChangesText, name), MB_YESNO | MB_ICONQUESTION, IDNO) != IDYES)
        return true;
    return DoFileSave();
}

// A document that has no path yet, such as a new one, has to ask for a name first.
bool CZORMWinDoc::DoFileSave()
{
    return m_path.empty() ? DoSaveAs() : OnSaveDocument(m_path);
}

bool CZORMWinDoc::DoSaveAs()
{
    std::string proposed = m_path;
    if (proposed.empty()) {
        // A title is a name, not a path: it is cut at the first character a path would take
        // apart, and gets the database extension.
        proposed = m_title.substr(0, m_title.find_first_of(":/\\"));
        // The title "Plant 2: north" is cut to "Plant 2" and becomes "Plant 2.db". A remainder
        // that already holds a dot is proposed unchanged, and CheckExtension judges the name
        // finally chosen.
        if (!proposed.empty() && proposed.find('.') == std::string::npos)
            proposed += ".db";
    }
    // No path means that no name was chosen; this then counts as not saved, and SaveModified
    // passes that on to its caller.
    const std::optional<std::string> path = ZormFrame::Services().PromptSaveFileName(proposed);
    return path && OnSaveDocument(*path);
}

// Ends only the application side. The system database, the resource tree, the status monitors and
// the change log stay.
void CZORMWinDoc::OnCloseDocument()
{
    DeleteContents();
    m_path.clear();
    m_title.clear();
    m_treeRoot.clear();
    m_bModified = false;
}

// Drops the application database alone and leaves path, title and modified flag to the caller.
// Pointers that GetDbase gave out for it are invalid afterwards.
void CZORMWinDoc::DeleteContents()
{
    m_pAppDbase.reset();
}

// The title becomes the full path, while the tree root shows the file name and is set by the
// callers. The path being replaced is kept in m_previousPath.
void CZORMWinDoc::SetPathName(const std::string& path, bool addToRecent)
{
    m_previousPath = m_path;
    m_path = path;
    m_title = path;
    if (addToRecent)
        m_recentFiles.Add(path);
}

// Databases ----------------------------------------------------------------------------------------

Dbase* CZORMWinDoc::GetDbase(int application)
{
    // Hands out the document's own object, not a copy: nonzero selects the application database, 0
    // the system database. The pointer can be null and must not be kept across a call that
    // replaces or drops that database. Writing through it does not set the modified flag.
    if (application) {
        SYSERR_VERIFY(m_pAppDbase);
        return m_pAppDbase.get();
    }
    SYSERR_VERIFY(m_pSysDbase);
    return m_pSysDbase.get();
}

// A copy the caller owns, never null: without a database it is a newly constructed one, and the
// log records the miss.
std::unique_ptr<Dbase> CZORMWinDoc::GetAppDbase() const
{
    if (!m_pAppDbase) {
        SYSERR_PRINT(4, "GetAppDbase: Invalid m_pAppDbase");
        return std::make_unique<Dbase>();
    }
    return std::make_unique<Dbase>(*m_pAppDbase);
}

std::unique_ptr<Dbase> CZORMWinDoc::GetSysDbase() const
{
    if (!m_pSysDbase) {
        SYSERR_PRINT(4, "GetSysDbase: Invalid m_pSysDbase");
        return std::make_unique<Dbase>();
    }
    return std::make_unique<Dbase>(*m_pSysDbase);
}

// Replaces the whole database, rebuilds the tree from it and counts the result as unmodified,
// unlike the table setters.
void CZORMWinDoc::SetAppDbase(const Dbase& dbase)
{
    m_pAppDbase = std::make_unique<Dbase>(dbase);
    RebuildResources();
    m_bModified = false;
}

// Copies from the application database to the system database. The assignment keeps the system
// object itself in place, so pointers to it from GetDbase stay valid; the two then agree, and the
// modified flag is cleared.
void CZORMWinDoc::SyncSysDbaseWithAppDbase()
{
    if (!m_pSysDbase || !m_pAppDbase) {
        SYSERR_PRINT(4, "Assertion failure: %s", "m_pSysDbase && m_pAppDbase");
        return;
    }
    *m_pSysDbase = *m_pAppDbase;
    m_bModified = false;
}

void CZORMWinDoc::ReallocAppDbase()
{
    m_pAppDbase = std::make_unique<Dbase>();
}

void CZORMWinDoc::ReallocSysDbase()
{
    m_pSysDbase = std::make_unique<Dbase>();
}

// The frame is told only when the flag really changes, so a run of setters causes one update.
// Methods that assign m_bModified directly skip that update.
void CZORMWinDoc::SetModifiedFlag(bool modified)
{
    if (m_bModified == modified)
        return;
    m_bModified = modified;
    ZormFrame::Services().UpdateCommandStates();
}

// An allocated system database without a single defined console does not count as loaded.
bool CZORMWinDoc::IsSysDbaseLoaded() const
{
    return m_pSysDbase && m_pSysDbase->m_CslsAr.GetNumDefined() > 0;
}

// Valid means a clock source of 0 to 3 and a loopback test of 0 to 4. ReinitialiseState hands the
// record to the frame only after this check.
bool CZORMWinDoc::IsSysFeatureValid() const
{
    if (!m_pSysDbase)
        return false;
    const DbSysFeature& feature = m_pSysDbase->m_SysFeature;
    return feature.m_nClockSource >= 0 && feature.m_nClockSource <= 3 && feature.m_nLoopbackTest >= 0 &&
           feature.m_nLoopbackTest <= 4;
}

// Tables -----------------------------------------------------------------------------------------

#define ZORM_TABLE_ACCESS(Type, Getter, Setter, member)                     \
    std::unique_ptr<Type> CZORMWinDoc::Getter(int source) const             \
    {                                                                       \
        return CopyOr(source ? m_pAppDbase.get() : m_pSysDbase.get(), &Dbase::member); \
    }                                                                       \
    void CZORMWinDoc::Setter(const Type& value)                             \
    {                                                                       \
        if (!SYSERR_VERIFY(m_pAppDbase))                                    \
            return;                                                         \
        m_pAppDbase->member = value;                                        \
        SetModifiedFlag();                                                  \
    }

// Each line makes a getter and a setter. The getter copies from the application database for a
// nonzero source and from the system database for 0. The setter always writes the application
// database, does nothing when there is none, and marks the document modified.
ZORM_TABLE_ACCESS(DbSysFeature, GetSysFeature, SetSysFeature, m_SysFeature)
ZORM_TABLE_ACCESS(DbRArray<DbConsole>, GetConsoles, SetConsoles, m_CslsAr)
ZORM_TABLE_ACCESS(DbStatistic, GetStatistic, SetStatistic, m_Statistic)
ZORM_TABLE_ACCESS(DbCslXMute, GetCslXMute, SetCslXMute, m_CslXMute)
ZORM_TABLE_ACCESS(DbRArray<DbChannel>, GetChannels, SetChannels, m_ChnsAr)
ZORM_TABLE_ACCESS(DbRadXMute, GetRadXMute, SetRadXMute, m_RadXMute)
ZORM_TABLE_ACCESS(DbRadXBusy, GetRadXBusy, SetRadXBusy, m_RadXBusy)
ZORM_TABLE_ACCESS(DbEArray<DbRadMSel>, GetRadMSel, SetRadMSel, m_RadMSelAr)
ZORM_TABLE_ACCESS(DbRArray<DbInput>, GetInputs, SetInputs, m_InputAr)
ZORM_TABLE_ACCESS(DbRArray<DbOutput>, GetOutputs, SetOutputs, m_OutputAr)
ZORM_TABLE_ACCESS(DbRArray<DbTonePlan>, GetTonePlans, SetTonePlans, m_TonePlanAr)
ZORM_TABLE_ACCESS(DbRArray<DbDCPlan>, GetDCPlans, SetDCPlans, m_DCPlanAr)
ZORM_TABLE_ACCESS(DbRArray<DbSpeaker>, GetSpeakers, SetSpeakers, m_SpeakerAr)
ZORM_TABLE_ACCESS(DbRArray<DbLine>, GetLines, SetLines, m_PhoneLineAr)
ZORM_TABLE_ACCESS(DbRArray<DbPA>, GetPAs, SetPAs, m_PAAr)
ZORM_TABLE_ACCESS(DbRArray<DbPageFormat>, GetPageFormats, SetPageFormats, m_PFormatsAr)
ZORM_TABLE_ACCESS(DbRArray<DbCusPageFormat>, GetCusPageFormats, SetCusPageFormats, m_CusPFormatsAr)
ZORM_TABLE_ACCESS(DbRArray<DbCustomLabel>, GetCustomLabels, SetCustomLabels, m_CustomLabelAr)
ZORM_TABLE_ACCESS(DbEArray<DbAlertTone>, GetAlertTones, SetAlertTones, m_AlertToneAr)
ZORM_TABLE_ACCESS(DbEArray<DbLinePool>, GetLinePools, SetLinePools, m_LinePoolAr)
ZORM_TABLE_ACCESS(DbEArray<DbReceiverCell>, GetReceiverCells, SetReceiverCells, m_RCellsAr)
ZORM_TABLE_ACCESS(DbEArray<DbFireAmp>, GetFireAmps, SetFireAmps, m_FireAmpsAr)
ZORM_TABLE_ACCESS(DbEArray<DbNetAudioTs>, GetNetAudioTs, SetNetAudioTs, m_NetAudioTsAr)
ZORM_TABLE_ACCESS(DbEArray<AuxIOInfo>, GetAuxIOInfos, SetAuxIOInfos, m_AuxIOAr)

#undef ZORM_TABLE_ACCESS

std::unique_ptr<DbClockSync> CZORMWinDoc::GetClockSync() const
{
    // Unlike the tables above, this one is read from the application database only.
    return CopyOr(m_pAppDbase.get(), &Dbase::m_ClockSync);
}

void CZORMWinDoc::SetClockSync(const DbClockSync& value)
{
    if (!SYSERR_VERIFY(m_pAppDbase))
        return;
    m_pAppDbase->m_ClockSync = value;
    SetModifiedFlag();
}

std::unique_ptr<DbChnAccess> CZORMWinDoc::GetChnAccess() const
{
    return CopyOr(m_pAppDbase.get(), &Dbase::m_ChnAccess);
}

void CZORMWinDoc::SetChnAccess(const DbChnAccess& value, int destination)
{
    // A nonzero destination means the application database, 0 the system database. The modified
    // flag speaks for the application database alone, so a write to the system database leaves it
    // as it is.
    Dbase* dbase = destination ? m_pAppDbase.get() : m_pSysDbase.get();
    if (!SYSERR_VERIFY(dbase))
        return;
    dbase->m_ChnAccess = value;
    if (destination)
        SetModifiedFlag();
}

std::unique_ptr<DbConsole> CZORMWinDoc::GetConsole(int index) const
{
    return EntryOf(m_pAppDbase.get(), &Dbase::m_CslsAr, index);
}

void CZORMWinDoc::SetConsole(int index, const DbConsole& value, int destination)
{
    Dbase* dbase = destination ? m_pAppDbase.get() : m_pSysDbase.get();
    // SetEntry stands first so that the entry is written for either destination; the destination
    // then decides only about the modified flag.
    if (SetEntry(dbase, &Dbase::m_CslsAr, index, value) && destination)
        SetModifiedFlag();
}

void CZORMWinDoc::SetConsoleExtPager(int index, const DbExtPager& value)
{
    if (!m_pAppDbase || index < 0 || static_cast<std::uint32_t>(index) >= m_pAppDbase->m_CslsAr.GetNumOfObjs())
        return;
    // Changes this one part of the console in place, so the caller need not read and write back
    // the whole entry.
    m_pAppDbase->m_CslsAr[static_cast<std::uint32_t>(index)].m_ExtPager = value;
    SetModifiedFlag();
}

std::unique_ptr<DbInput> CZORMWinDoc::GetInput(int index) const
{
    return EntryOf(m_pAppDbase.get(), &Dbase::m_InputAr, index);
}

std::unique_ptr<DbOutput> CZORMWinDoc::GetOutput(int index) const
{
    return EntryOf(m_pAppDbase.get(), &Dbase::m_OutputAr, index);
}

void CZORMWinDoc::SetTonePlan(int index, const DbTonePlan& value)
{
    // An index outside the table is ignored silently and leaves the document unmodified.
    if (SetEntry(m_pAppDbase.get(), &Dbase::m_TonePlanAr, index, value))
        SetModifiedFlag();
}

std::unique_ptr<DbDCPlan> CZORMWinDoc::GetDCPlan(int index) const
{
    return EntryOf(m_pAppDbase.get(), &Dbase::m_DCPlanAr, index);
}

std::unique_ptr<DbSpeaker> CZORMWinDoc::GetSpeaker(int index) const
{
    return EntryOf(m_pAppDbase.get(), &Dbase::m_SpeakerAr, index);
}

std::unique_ptr<DbPageFormat> CZORMWinDoc::GetPageFormat(int index) const
{
    return EntryOf(m_pAppDbase.get(), &Dbase::m_PFormatsAr, index);
}

void CZORMWinDoc::SetCusPageFormat(int index, const DbCusPageFormat& value)
{
    if (SetEntry(m_pAppDbase.get(), &Dbase::m_CusPFormatsAr, index, value))
        SetModifiedFlag();
}

std::unique_ptr<DbFireAmp> CZORMWinDoc::GetFireAmp(int index) const
{
    return EntryOf(m_pAppDbase.get(), &Dbase::m_FireAmpsAr, index);
}

std::unique_ptr<AuxIOInfo> CZORMWinDoc::GetAuxIOInfo(int index) const
{
    return EntryOf(m_pAppDbase.get(), &Dbase::m_AuxIOAr, index);
}

// Timeslots --------------------------------------------------------------------------------------

int CZORMWinDoc::AddNetAudioTs(DbEArray<DbNetAudioTs>& table, int ownerId, int kind) const
{
    // Works on the caller's table, so nothing reaches the document until SetNetAudioTs. The owner
    // id is stored in one byte and must be 0 to 255: 256 would be stored as 0, and FindNetAudioTs,
    // which compares the full number, would not find it again.
    DbNetAudioTs entry;
    entry.m_byOwnerIndex = static_cast<std::uint8_t>(ownerId);
    entry.m_nOwnerKind = kind;
    const int iNewTsIndex = table.Add(entry);
    if (!(iNewTsIndex >= 0 && iNewTsIndex < static_cast<int>(Dbase::kTimeslots))) {
        SYSERR_PRINT(4, "Assertion failure: %s",
                     "iNewTsIndex >= 0 && iNewTsIndex < static_cast<int>(MAX_NUM_NET_AUDIO_TS_T3EXT)");
        return -1;
    }
    return iNewTsIndex;
}

void CZORMWinDoc::RemoveNetAudioTs(DbEArray<DbNetAudioTs>& table, int ownerId, int kind) const
{
    // Frees the first timeslot of that owner and kind. Without a match the table stays as it is.
    const int index = FindNetAudioTs(table, ownerId, kind);
    if (index >= 0)
        table.RemoveAt(static_cast<std::uint32_t>(index));
}

int CZORMWinDoc::FindNetAudioTs(const DbEArray<DbNetAudioTs>& table, int ownerId, int kind) const
{
    for (std::uint32_t i = 0; i < table.GetNumOfObjs(); ++i) {
        const DbNetAudioTs& slot = table[i];
        // Kind and id must both match, since owners of different kinds may share a number. A slot
        // that is not defined is passed over even if its fields match.
        if (slot.m_bIsDefined && slot.m_nOwnerKind == kind && slot.m_byOwnerIndex == ownerId)
            return static_cast<int>(i);
    }
    return -1;
}

bool CZORMWinDoc::IsNetAudioTsFull(const DbEArray<DbNetAudioTs>& table) const
{
    if (!m_pAppDbase) {
        SYSERR_PRINT(4, "Assertion failure: %s", "pAudioTSlotArray && m_pAppDbase");
        return false;
    }
    // The system link decides the limit: 168 for the value 0, the whole table otherwise. Defined
    // slots are counted, not the table's size: with link 0, 167 in use leaves room for one more
    // and 168 is full.
    const std::uint32_t limit = m_pAppDbase->m_SysFeature.m_nSystemLink != 0 ? Dbase::kTimeslots : kTimeslotsT3;
    return table.GetNumDefined() >= limit;
}

// Resources, statistics, change log ---------------------------------------------------------------

std::unique_ptr<ResourceModel> CZORMWinDoc::GetResourceInfo() const
{
    // The caller gets its own tree to work on and gives it back through SetResourceInfo. The
    // result is null when the document has no model.
    return m_pResources ? m_pResources->Clone() : nullptr;
}

void CZORMWinDoc::SetResourceInfo(const ResourceModel& resources)
{
    // A clone again, so the caller's tree and the document's stay separate. The modified flag is
    // left to the table setters.
    m_pResources = resources.Clone();
    // The editors book what they place; a channel's circuit-bound relays and optos are nobody's
    // booking, so the tree takes them from the tables the editor has just written back.
    if (m_pAppDbase)
        m_pResources->FindCircuitIOUsers(*m_pAppDbase);
}

void CZORMWinDoc::RefreshStatisticsConsoles(bool rebuild)
{
    // Source 0 is the system database; without one the statistics receive an empty table. The copy
    // lives only until the call ends, so the reference must not be kept.
    Diagnostics().RefreshStatisticsConsoles(*GetConsoles(0), rebuild);
}

void CZORMWinDoc::RefreshStatisticsLines(bool rebuild)
{
    Diagnostics().RefreshStatisticsLines(*GetLines(0), rebuild);
}

void CZORMWinDoc::RefreshStatisticsChannels(bool rebuild)
{
    Diagnostics().RefreshStatisticsChannels(*GetChannels(0), rebuild);
}

void CZORMWinDoc::UpdateCallEventPrinter()
{
    // Judged by the system database's record, not by what the user is editing. GetStatistic never
    // returns null, so this also works before a system database exists.
    const std::unique_ptr<DbStatistic> statistic = GetStatistic(0);
    if (statistic->m_nHostKind == 1)
        Diagnostics().RecreateCallEventPrinter();
    else
        Diagnostics().DeleteCallEventPrinter();
}

// Transfers ---------------------------------------------------------------------------------------

namespace {

// The application database serialised in the schema into the buffer; false, with the box a
// database too large for the image gets, when it does not fit.
bool SerialiseInSchema(const Dbase& dbase, int schema, Buffer& buffer, const char* tooLargeText, CZORMWinDoc& doc)
{
    // The schema must lie in the supported range before the buffer is given it. This failure shows
    // no box, unlike a database that is too large.
    if (!SYSERR_ASSERT(schema >= static_cast<int>(MIN_DBASE_SCHEMA)) ||
        !SYSERR_ASSERT(schema <= static_cast<int>(MAX_DBASE_SCHEMA)))
        return false;
    buffer.SetDbSchema(static_cast<std::uint32_t>(schema));
    // StoreDbase may convert what it is given to an older schema, so it works on a copy and the
    // caller's database stays whole.
    Dbase copy = dbase;
    try {
        buffer.StoreDbase(copy);
    } catch (const DbaseException& e) {
        if (e.m_eEType != DbaseException::INCOMPATIBLE_FOR_BACKWARD_COMPATIBILITY) {
            LogDoesNotFit("The database cannot be laid out for the central processor", schema);
            doc.ShowMessage(tooLargeText, MB_OK | MB_ICONEXCLAMATION, IDOK, 0);
        }
        return false;
    }
    return true;
}

constexpr const char* kUploadTooLargeText =
    "The database size exceeds the maximum size allowed. The database could not be uploaded.\n"
    "Please remove some data before uploading again.";

}  // namespace

// The CRC of the application database laid out in the system schema, not in the document's own. A
// result of 0 also stands for a missing database or one that could not be laid out.
std::uint32_t CZORMWinDoc::ComputeAppDbaseCrc()
{
    if (!m_pAppDbase) {
        SYSERR_PRINT_VALUE(4, 0, "ComputeAppDbaseCrc: Invalid m_pAppDbase");
        return 0;
    }
    Buffer buffer;
    // The flag is up just while the image is laid out and is taken down before the result is
    // looked at, so the early return can't leave it set.
    m_bComparing = true;
    const bool stored = SerialiseInSchema(*m_pAppDbase, m_nSysSchema, buffer, kDatabaseTooLargeText, *this);
    m_bComparing = false;
    if (!stored)
        return 0;
    const std::vector<std::uint8_t>& image = buffer.Image();
    return ImageCrc32(image.data(), image.size());
}

int CZORMWinDoc::BuildUploadImage()
{
    // The old image and its length go first, so a failed build leaves no image with length 0
    // rather than a stale one.
    m_pTransferImage.reset();
    m_nImageLength = 0;
    if (!m_pAppDbase) {
        SYSERR_PRINT_VALUE(4, 0, "BuildUploadImage: Invalid m_pAppDbase");
        return 0;
    }
    Buffer buffer;
    if (!SerialiseInSchema(*m_pAppDbase, m_nSysSchema, buffer, kUploadTooLargeText, *this))
        return 0;
    // The whole allocation: an image of schemas 2 to 4 ends before it, and the central processor
    // counts all of it.
    const std::vector<std::uint8_t> image = buffer.Detach();
    m_pTransferImage = std::make_unique<std::uint8_t[]>(image.size());
    std::copy(image.begin(), image.end(), m_pTransferImage.get());
    m_nImageLength = static_cast<int>(image.size());
    // The length in bytes; 0 tells the caller that there is nothing to upload.
    return m_nImageLength;
}

void CZORMWinDoc::StartDownload(int size)
{
    m_pTransferImage.reset();
    // A negative size is raised to 0 first: converted directly to size_t, -1 would become an
    // enormous allocation.
    const std::size_t bytes = static_cast<std::size_t>(std::max(size, 0));
    m_pTransferImage = std::make_unique<std::uint8_t[]>(bytes);
    // Bytes that no answer has filled in yet read as 0xFF.
    std::fill_n(m_pTransferImage.get(), bytes, 0xFF);
    m_nSysDbaseLength = size;
    m_nPosition = 0;
}

// Clears up after a transfer in either direction. With keepMode the transfer mode and the download
// watchdog timer stay as they are; everything else ends in both cases.
void CZORMWinDoc::EndTransfer(bool keepMode)
{
    FrameServices& frame = ZormFrame::Services();
    g_DbLiveUpdate.Clear();
    m_nPosition = 0;
    m_pTransferImage.reset();
    frame.KillTimer(kUploadRoundTimer);
    frame.CloseTransferDialog();
    if (!keepMode) {
        SetTransferMode(0);
        frame.KillTimer(kDownloadWatchdogTimer);
    }
}

void CZORMWinDoc::BeginUpload()
{
    // Needs the image from BuildUploadImage. A capability of 0 takes the block transfer; any other
    // value queues the whole image as a single live update region.
    if (m_versioning.GetCapability(Versioning::kCapabilityNewTransfer) == 0) {
        DoUploadWithOldZur();
        return;
    }
    g_DbLiveUpdate.Begin();
    LiveUpdateRegion whole;
    whole.kind = kRegionWholeImage;
    whole.length = m_nImageLength;
    // If the region cannot be queued, the transfer is wound up, but the transfer mode stays as it
    // was.
    if (!QueueLiveUpdate(whole)) {
        EndTransfer(true);
        return;
    }
    g_DbLiveUpdate.ResetSentCount();
    SendLiveUpdateCommands();
}

void CZORMWinDoc::ContinueUpload()
{
    // An unknown capability counts as present: only a central processor that says 0 gets blocks.
    if (m_versioning.GetCapability(Versioning::kCapabilityNewTransfer) == 0)
        DoUploadWithOldZur();
    else
        SendLiveUpdateCommands();
}

void CZORMWinDoc::StartUploadTimer()
{
    ZormFrame::Services().SetTimer(kUploadRoundTimer, kUploadRoundMs);
    // Every start of the timer grants a full set of retries again.
    m_byRetryCounter = 0;
}

void CZORMWinDoc::OnUploadRoundTimeout()
{
    ZormFrame::Services().KillTimer(kUploadRoundTimer);
    ++m_byRetryCounter;
    // The counter has already been raised: timeouts 1 to 5 send the frame again and restart the
    // timer, the sixth gives up.
    if (m_byRetryCounter > 5) {
        AbortUpload();
        return;
    }
    SendZurFrame(51, 0, nullptr);
    ZormFrame::Services().SetTimer(kUploadRoundTimer, kUploadRoundMs);
}

void CZORMWinDoc::AbortUpload()
{
    // The transfer is ended before the box appears, so its timers and dialog are gone while the
    // user reads the message.
    EndTransfer();
    if (m_pLogError)
        m_pLogError->LogMessage("Error occurred during upload, process aborted");
    Box("An error was encountered during upload. The process was aborted.", MB_OK | MB_ICONEXCLAMATION);
}

void CZORMWinDoc::SetTransferMode(int mode)
{
    m_nTransferMode = mode;
    ZormFrame::Services().RefreshTitleAndMenus();
}

void CZORMWinDoc::ShowAsSystemDbase()
{
    // Only the displayed names change. m_path is kept, so a later save still goes to the file it
    // names.
    m_title = kSystemDbaseTitle;
    m_treeRoot = kSystemDbaseTitle;
    ZormFrame::Services().RefreshTitleAndMenus();
}

void CZORMWinDoc::ReinitialiseState(bool giveFrameSysFeature)
{
    if (IsSysDbaseLoaded()) {
        // Each holder receives a separate copy of the console table. A monitor made by this very
        // call already has one, but one that existed before needs the new table.
        EnsureNetworkStatus().SetConsoles(GetConsoles(0));
        EnsureHardwareStatus().SetConsoles(GetConsoles(0));
        EnsureChangeLog().SetConsoles(GetConsoles(0));
    } else {
        // Without a loaded system database the monitors go, and UpdateConsoleAlarms does nothing
        // until both exist again. The change log goes too, and LogChange drops its texts until
        // EnsureChangeLog makes a new one.
        m_pNetworkStatus.reset();
        m_pHardwareStatus.reset();
        m_pLogError.reset();
    }
    MainFrameState& frame = ZormFrame::State();
    // The old record is dropped first, so the frame holds none unless a valid one was asked for.
    frame.m_pSysSystemDb.reset();
    if (giveFrameSysFeature && IsSysFeatureValid())
        frame.m_pSysSystemDb = GetSysFeature(0);
}

void CZORMWinDoc::LogChange(const std::string& text)
{
    // Does not create the log: without one the text is dropped.
    if (m_pLogError)
        m_pLogError->LogMessage(text);
}

// For code that has no document at hand; without a current document the text is dropped.
void LogToChangeLog(const std::string& text)
{
    if (CZORMWinDoc* doc = ZormFrame::Doc())
        doc->LogChange(text);
}

// Made on first use. The reference is good until ReinitialiseState drops the log, so it should not
// be stored.
LogError& CZORMWinDoc::EnsureChangeLog()
{
    if (!m_pLogError)
        m_pLogError = std::make_unique<LogError>();
    return *m_pLogError;
}

// Status and alarm ------------------------------------------------------------------------------

NetworkStatus& CZORMWinDoc::EnsureNetworkStatus()
{
    // A new monitor starts with the system database's consoles as they are now. An existing one is
    // returned with the table it has; later changes need another SetConsoles, as in
    // ReinitialiseState.
    if (!m_pNetworkStatus) {
        m_pNetworkStatus = std::make_unique<NetworkStatus>();
        m_pNetworkStatus->SetConsoles(GetConsoles(0));
    }
    return *m_pNetworkStatus;
}

HardwareStatus& CZORMWinDoc::EnsureHardwareStatus()
{
    if (!m_pHardwareStatus) {
        m_pHardwareStatus = std::make_unique<HardwareStatus>();
        m_pHardwareStatus->SetConsoles(GetConsoles(0));
    }
    return *m_pHardwareStatus;
}

void CZORMWinDoc::UpdateConsoleAlarms()
{
    // A verdict needs both monitors and a console table, so until then the alarm manager hears
    // nothing.
    if (!m_pNetworkStatus || !m_pHardwareStatus || !m_pHardwareStatus->GetConsoles())
        return;
    const DbRArray<DbConsole>& consoles = *m_pHardwareStatus->GetConsoles();
    // The table may hold more entries than the alarm manager has consoles, or fewer; the smaller
    // number keeps both in range.
    const int count = std::min<int>(AlarmManager::kConsoles, static_cast<int>(consoles.GetNumOfObjs()));
    bool allHardwareOk = true;
    bool allNetworkOk = true;
    for (int console = 0; console < count; ++console) {
        // An undefined console is left out altogether, and the alarm manager's state for it is not
        // touched.
        if (!consoles[static_cast<std::uint32_t>(console)].m_bIsDefined)
            continue;
        // Both results are taken for every console: the hardware holder keeps its result as the
        // console's flag.
        const bool hardwareOk = m_pHardwareStatus->IsConsoleOk(console);
        const bool networkOk = m_pNetworkStatus->IsConsoleOk(console);
        allHardwareOk = allHardwareOk && hardwareOk;
        allNetworkOk = allNetworkOk && networkOk;
        const bool inNetwork = m_pNetworkStatus->GetEntry(console).mode == NetworkStatus::kNetworkMode;
        // A console is fine only if all three hold: one with good hardware and a good network
        // result still counts as not OK when its mode is not the network mode.
        m_alarmManager.SetConsoleOk(networkOk && inNetwork && hardwareOk, console);
    }
    if (!allHardwareOk && !allNetworkOk)
        m_pHardwareStatus->PostUpdate(UPD_CUR_SELECTION);
}

void CZORMWinDoc::OnAlarmStateChanged(int state)
{
    // The change log's text for each state; the frame's alarm pane shows the state its own way.
    static constexpr const char* kLogTexts[] = {"ALARM ON", "ALARM ACK", "ALARM OFF"};
    // The state is also the index into kLogTexts, so the check must come before its use there.
    if (state < AlarmManager::kAlarmOn || state > AlarmManager::kAlarmOff) {
        SYSERR_PRINT_VALUE(4, state, "Invalid alarm status");
        return;
    }
    ZormFrame::Services().ShowAlarmState(state);
    // The log is created if needed, so a state change is recorded even after ReinitialiseState has
    // dropped the old log.
    EnsureChangeLog().LogMessage(kLogTexts[state]);
}
