// The configuration manager's one document: the application database that the user edits and
// keeps in ".db" files, the system database (the copy of what the central processor runs), the
// transfer state of downloads and uploads, the change log and the central processor's version.
// Editors read a table as a private copy (a getter answers a new object that the caller owns)
// and hand it back through a setter, which marks the document modified.
#pragma once

#include "zorm/dbase/dbase.h"
#include "zorm/dbase/dbase_prompt.h"
#include "zorm/shell/core/alarm_manager.h"
#include "zorm/shell/core/diagnostics_services.h"
#include "zorm/shell/core/resource_model.h"
#include "zorm/shell/core/versioning.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class HardwareStatus;
class LogError;
class NetworkStatus;



// The document's own texts, where the application framework had its standard ones.
inline constexpr const char* kSaveChangesText = "Save changes to %s?";
inline constexpr const char* kUnableToOpenText = "Unable to open %s.";
inline constexpr const char* kUnableToSaveText = "Unable to save %s.";
inline constexpr const char* kInvalidFileTypeText = "Invalid file type! The operation has been cancelled.";
inline constexpr const char* kInvalidDatabaseText =
    "Opening an invalid configuration database!\nThe previous database will be reinstated.";
inline constexpr const char* kIncompatibleInstallationText =
    "The Database is not compatible with the current ZORM installation package";
inline constexpr const char* kNonOfficialFormatText =
    "You are opening a non-officially supported database format. You should follow\n"
    "the System Upgrade Methodologies document. Do you want to continue ?";
inline constexpr const char* kPreviousFormatOpenedText =
    "This database was saved in a previous format.\nDefault or modified values will be used for new fields.";
inline constexpr const char* kPreviousFormatSaveText =
    "You are saving to a previous database format.\n"
    "Some data in the file may be lost or modified to compensate for unsupported features. ";
inline constexpr const char* kDatabaseTooLargeText =
    "The database size exceeds the maximum size allowed. The database could not be saved.\n"
    "Please remove some data before saving again.";
// What a refused database image failed (a DbaseException type), in words, for the error log.
const char* DbaseExceptionText(std::int32_t type);

// The title of a new document and of the system database shown as the application's.
inline constexpr const char* kNewDocumentTitle = "NEW";
inline constexpr const char* kSystemDbaseTitle = "SYSTEM DBASE";

// The recent-file list: four paths under HKCU "Software\VRN\ZORM\Recent File List", File1 first.
class RecentFileList {
public:
    static constexpr int kSize = 4;
    void Load();
    // The path moves to the front (once); the list is saved.
    void Add(const std::string& path);
    void Remove(const std::string& path);
    const std::vector<std::string>& Paths() const { return m_paths; }

private:
    void Save() const;
    std::vector<std::string> m_paths;
};

// A line of the application document's change log, when there is a document with one.
void LogToChangeLog(const std::string& text);

class CZORMWinDoc : public DbasePrompt {
public:
    // Registers itself as the application's document (and as the database model's prompt).
    CZORMWinDoc();
    ~CZORMWinDoc() override;
    CZORMWinDoc(const CZORMWinDoc&) = delete;
    CZORMWinDoc& operator=(const CZORMWinDoc&) = delete;

    // The database model's prompt: boxes through the main frame; comparing while a checksum or a
    // comparison serialises the application database.
    int ShowMessage(const std::string& text, unsigned type, int autoResult, int timeoutSeconds) override;
    bool IsComparing() const override { return m_bComparing; }
    void SetComparing(bool comparing) { m_bComparing = comparing; }

    // Framework operations.
    bool OnNewDocument();
    bool OnOpenDocument(const std::string& path);
    bool OnSaveDocument(const std::string& path);
    void OnCloseDocument();
    // True when the document may go: not modified, or the user answered No, or Yes and the save
    // succeeded.
    bool SaveModified();
    // Save: to the document's file, or through Save As when it has none. Save As: the Save As
    // dialog proposes the document's path (or its title with ".db") and the database is written
    // to the file chosen, which becomes the document's. False when cancelled or not saved.
    bool DoFileSave();
    bool DoSaveAs();
    void DeleteContents();
    void SetPathName(const std::string& path, bool addToRecent = true);
    const std::string& GetPathName() const { return m_path; }
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }
    bool IsModified() const { return m_bModified; }
    // The frame's commands (Save Database) follow a change of the flag at once.
    void SetModifiedFlag(bool modified = true);
    RecentFileList& RecentFiles() { return m_recentFiles; }
    // The caption of the main frame and the root of the configuration tree; the frame reads it.
    const std::string& GetTreeRoot() const { return m_treeRoot; }

    // Databases: the application database (application flag non-zero) or the system database; null
    // (logged) when it does not exist.
    Dbase* GetDbase(int application);
    std::unique_ptr<Dbase> GetAppDbase() const;
    std::unique_ptr<Dbase> GetSysDbase() const;
    void SetAppDbase(const Dbase& dbase);
    void SyncSysDbaseWithAppDbase();
    void ReallocAppDbase();
    void ReallocSysDbase();
    bool IsSysDbaseLoaded() const;
    bool IsSysFeatureValid() const;
    int GetAppSchema() const { return m_nAppSchema; }
    void SetAppSchema(int schema) { m_nAppSchema = schema; }

    // Tables. Getters take the source (1 application, 0 system) and answer a copy, the default
    // table when that database does not exist; setters copy into the application database and
    // mark the document modified.
    std::unique_ptr<DbSysFeature> GetSysFeature(int source) const;
    void SetSysFeature(const DbSysFeature& value);
    std::unique_ptr<DbRArray<DbConsole>> GetConsoles(int source) const;
    void SetConsoles(const DbRArray<DbConsole>& value);
    std::unique_ptr<DbConsole> GetConsole(int index) const;
    // Destination 1: the application database, marked modified; 0: the system database.
    void SetConsole(int index, const DbConsole& value, int destination);
    void SetConsoleExtPager(int index, const DbExtPager& value);
    std::unique_ptr<DbClockSync> GetClockSync() const;
    void SetClockSync(const DbClockSync& value);
    std::unique_ptr<DbChnAccess> GetChnAccess() const;
    void SetChnAccess(const DbChnAccess& value, int destination);
    std::unique_ptr<DbStatistic> GetStatistic(int source) const;
    void SetStatistic(const DbStatistic& value);
    std::unique_ptr<DbCslXMute> GetCslXMute(int source) const;
    void SetCslXMute(const DbCslXMute& value);
    std::unique_ptr<DbRArray<DbChannel>> GetChannels(int source) const;
    void SetChannels(const DbRArray<DbChannel>& value);
    std::unique_ptr<DbRadXMute> GetRadXMute(int source) const;
    void SetRadXMute(const DbRadXMute& value);
    std::unique_ptr<DbRadXBusy> GetRadXBusy(int source) const;
    void SetRadXBusy(const DbRadXBusy& value);
    std::unique_ptr<DbEArray<DbRadMSel>> GetRadMSel(int source) const;
    void SetRadMSel(const DbEArray<DbRadMSel>& value);
    std::unique_ptr<DbRArray<DbInput>> GetInputs(int source) const;
    void SetInputs(const DbRArray<DbInput>& value);
    std::unique_ptr<DbInput> GetInput(int index) const;
    std::unique_ptr<DbRArray<DbOutput>> GetOutputs(int source) const;
    void SetOutputs(const DbRArray<DbOutput>& value);
    std::unique_ptr<DbOutput> GetOutput(int index) const;
    std::unique_ptr<DbRArray<DbTonePlan>> GetTonePlans(int source) const;
    void SetTonePlans(const DbRArray<DbTonePlan>& value);
    void SetTonePlan(int index, const DbTonePlan& value);
    std::unique_ptr<DbRArray<DbDCPlan>> GetDCPlans(int source) const;
    void SetDCPlans(const DbRArray<DbDCPlan>& value);
    std::unique_ptr<DbDCPlan> GetDCPlan(int index) const;
    std::unique_ptr<DbRArray<DbSpeaker>> GetSpeakers(int source) const;
    void SetSpeakers(const DbRArray<DbSpeaker>& value);
    std::unique_ptr<DbSpeaker> GetSpeaker(int index) const;
    std::unique_ptr<DbRArray<DbLine>> GetLines(int source) const;
    void SetLines(const DbRArray<DbLine>& value);
    std::unique_ptr<DbRArray<DbPA>> GetPAs(int source) const;
    void SetPAs(const DbRArray<DbPA>& value);
    std::unique_ptr<DbRArray<DbPageFormat>> GetPageFormats(int source) const;
    void SetPageFormats(const DbRArray<DbPageFormat>& value);
    std::unique_ptr<DbPageFormat> GetPageFormat(int index) const;
    std::unique_ptr<DbRArray<DbCusPageFormat>> GetCusPageFormats(int source) const;
    void SetCusPageFormats(const DbRArray<DbCusPageFormat>& value);
    void SetCusPageFormat(int index, const DbCusPageFormat& value);
    std::unique_ptr<DbRArray<DbCustomLabel>> GetCustomLabels(int source) const;
    void SetCustomLabels(const DbRArray<DbCustomLabel>& value);
    std::unique_ptr<DbEArray<DbAlertTone>> GetAlertTones(int source) const;
    void SetAlertTones(const DbEArray<DbAlertTone>& value);
    std::unique_ptr<DbEArray<DbLinePool>> GetLinePools(int source) const;
    void SetLinePools(const DbEArray<DbLinePool>& value);
    std::unique_ptr<DbEArray<DbReceiverCell>> GetReceiverCells(int source) const;
    void SetReceiverCells(const DbEArray<DbReceiverCell>& value);
    std::unique_ptr<DbEArray<DbFireAmp>> GetFireAmps(int source) const;
    void SetFireAmps(const DbEArray<DbFireAmp>& value);
    std::unique_ptr<DbFireAmp> GetFireAmp(int index) const;
    std::unique_ptr<DbEArray<DbNetAudioTs>> GetNetAudioTs(int source) const;
    void SetNetAudioTs(const DbEArray<DbNetAudioTs>& value);
    std::unique_ptr<DbEArray<AuxIOInfo>> GetAuxIOInfos(int source) const;
    void SetAuxIOInfos(const DbEArray<AuxIOInfo>& value);
    std::unique_ptr<AuxIOInfo> GetAuxIOInfo(int index) const;

    // Timeslot helpers on a copy of the timeslot table.
    // The owner in the first free slot: its index, or -1 (logged) when all 360 are taken.
    int AddNetAudioTs(DbEArray<DbNetAudioTs>& table, int ownerId, int kind) const;
    void RemoveNetAudioTs(DbEArray<DbNetAudioTs>& table, int ownerId, int kind) const;
    int FindNetAudioTs(const DbEArray<DbNetAudioTs>& table, int ownerId, int kind) const;
    // Whether the defined slots reach the system link's limit: 360 on "Extended T3" (the
    // application database's system link 1), else 168.
    bool IsNetAudioTsFull(const DbEArray<DbNetAudioTs>& table) const;

    // The hardware resource tree: a copy, or null without one; the setter replaces the tree with
    // a copy. GetResourceModel is the document's own tree (null without one), in which the PA and
    // monitor speaker views reserve.
    std::unique_ptr<ResourceModel> GetResourceInfo() const;
    void SetResourceInfo(const ResourceModel& resources);
    ResourceModel* GetResourceModel() { return m_pResources.get(); }

    // Statistics and the call-event printer from the system database.
    void RefreshStatisticsConsoles(bool rebuild);
    void RefreshStatisticsLines(bool rebuild);
    void RefreshStatisticsChannels(bool rebuild);
    void UpdateCallEventPrinter();

    // After the system database changed: with a loaded system database the change log and the
    // status holders exist and hold a fresh copy of its consoles, without one they go. The main
    // frame's copy of the system record is dropped and, when asked and valid, taken afresh.
    void ReinitialiseState(bool giveFrameSysFeature);

    // Transfers. The CRC-32 of the application database serialised in the system schema (0,
    // with a box, when it does not fit); the upload image of the application database in the
    // system schema, kept as the transfer image (its length, 0 when it could not be built; an
    // image of schemas 2 to 4 is its whole 390,144-byte allocation).
    std::uint32_t ComputeAppDbaseCrc();
    int BuildUploadImage();
    // A fresh transfer image of `size` bytes (0xFF), the system database length, position 0.
    void StartDownload(int size);
    // Ends the transfer: position 0, image freed, timer 5 stopped, the transfer dialog closed and,
    // unless the mode is kept, transfer mode 0 and timer 2 stopped.
    void EndTransfer(bool keepMode = false);
    void SetTransferMode(int mode);
    // Uploads: the first round (the block protocol for a central processor without the new
    // transfer, else the live-update sender with the whole image), the next round on each
    // acknowledgement, the round timer and its expiry (five resends of 51, then the upload is
    // abandoned with its error).
    void BeginUpload();
    void ContinueUpload();
    void StartUploadTimer();
    void OnUploadRoundTimeout();
    // Ends a running upload with its error line and box.
    void AbortUpload();
    // The title, caption and tree root of the system database taken as the application database.
    void ShowAsSystemDbase();

    // The change log, null until made; EnsureChangeLog makes it when missing.
    LogError* GetChangeLog() { return m_pLogError.get(); }
    // A line of the change log, when there is one.
    void LogChange(const std::string& text);
    LogError& EnsureChangeLog();

    // The consoles' status holders, null until made; the Ensure forms make one when missing and
    // give it a copy of the system database's consoles.
    NetworkStatus* GetNetworkStatus() { return m_pNetworkStatus.get(); }
    NetworkStatus& EnsureNetworkStatus();
    HardwareStatus* GetHardwareStatus() { return m_pHardwareStatus.get(); }
    HardwareStatus& EnsureHardwareStatus();

    // The audible alarm. Its listener is the document from the first new document on.
    AlarmManager& GetAlarmManager() { return m_alarmManager; }
    // After each status report: every console that the hardware holder's console table defines
    // gets its alarm flag, OK when both its network and its circuits are; the hardware status
    // view is asked to look again at its selection when neither the network nor the circuits of
    // every console are OK. Nothing unless both holders and the console table exist.
    void UpdateConsoleAlarms();
    // The alarm manager's listener: the alarm pane shows the state (0 on, 1 acknowledged, 2 off)
    // and the change log says so.
    void OnAlarmStateChanged(int state);

private:
    std::unique_ptr<ResourceModel> BuildResources() const;
    void RebuildResources();
    // Reopens what was there before a file that could not be opened.
    void ReloadPreviousDatabase(const std::string& failedPath);
    bool CheckExtension(const std::string& path);
    int Box(const std::string& text, unsigned type = MB_OK | MB_ICONEXCLAMATION, int autoResult = 1);

public:
    // Transfer state (downloads and uploads).
    int m_nTransferMode = 0;  // 0 none, 1 download, 2 upload
    std::unique_ptr<std::uint8_t[]> m_pTransferImage;
    int m_nImageLength = 0;
    int m_nSysDbaseLength = 0;
    int m_nSysSchema = 0;
    int m_nPosition = 0;
    int m_nRequestPurpose = 1;
    int m_nLastCompletedPurpose = 1;
    int m_bEnterLive = 0;
    std::uint8_t m_byRetryCounter = 0;
    int m_nZurSoftwareVersion = 0;
    std::uint8_t m_byVersionReported = 0;
    // The central processor's version and capabilities.
    Versioning m_versioning;

private:
    int m_nAppSchema = 9;
    std::unique_ptr<Dbase> m_pAppDbase;
    std::unique_ptr<Dbase> m_pSysDbase;
    std::string m_previousPath;
    bool m_bComparing = false;
    // Made before the holders, gone after them.
    AlarmManager m_alarmManager{MakeSystemBeeper()};
    std::unique_ptr<NetworkStatus> m_pNetworkStatus;
    std::unique_ptr<HardwareStatus> m_pHardwareStatus;
    std::unique_ptr<LogError> m_pLogError;
    std::unique_ptr<ResourceModel> m_pResources;

    std::string m_path;
    std::string m_title;
    std::string m_treeRoot;
    bool m_bModified = false;
    RecentFileList m_recentFiles;
};
