// The radio channel general editor (form 316): the radio channel table. The list on the left
// holds one row per defined channel, two ("Main" and "Alt") for a channel with an alternate
// interface; the tab pages on the right edit the selected row's channel through a working copy.
// "Add Main" adds a channel, "Add Alternate" gives the selected channel its alternate interface,
// "Delete" removes the alternate (from its row) or the whole channel. The view edits copies of the
// channel table, the hardware resources, the radio cross-mute and cross-busy tables, the
// multi-select groups and the network audio timeslots, and writes them back on OK; in live update
// mode Send Update writes them and sends the changed image regions, asking the central processor
// first to prepare a main/alternate pair when the change touches one. User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_channel_lists.h"
#include "zorm/dbase/dbase.h"
#include "zorm/editors/channel/rchan_gen_rules.h"
#include "zorm/shell/core/resource_model.h"
#include "zorm/shell/fview_generic.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ExCMSFlexGrid;
class ExCTabCtrl;
class QPushButton;
class RChanPage;
enum class RChanPageRole;

class FViewRChanGen : public FViewGeneric {
    Q_OBJECT

public:
    static constexpr int IDD = 316;
    static constexpr int kCommand = 32806;
    static constexpr int IDC_CHANNEL_LIST = 1029;
    static constexpr int IDC_ADD_MAIN = 1030;
    static constexpr int IDC_ADD_ALTERNATE = 1003;
    static constexpr int IDC_DELETE = 1031;
    static constexpr int IDC_TABS = 1056;
    // The texts of the view.
    static constexpr unsigned kDefaultNameId = 252;
    static constexpr unsigned kMainTextId = 257;
    static constexpr unsigned kAltTextId = 258;
    static constexpr unsigned kPagerRefusalId = 760;
    // The central processor's preparation request for a main/alternate pair.
    static constexpr std::uint8_t kPrepareMessage = 56;

    FViewRChanGen();
    ~FViewRChanGen() override;

    void OnInitialUpdate() override;

    // The pages join the tab control in this order; the title tells which page it is
    // ("Configuration" 253, "Signaling" 254, "TX/RX" 255, "Caller ID" 256, "Conventional Pelmo"
    // 324, "Receiver" 445).
    void AddPage(std::unique_ptr<RChanPage> page, unsigned titleId);
    // A page's own validity decides whether the view is editable only while it is the page shown,
    // so that a page updated behind another never overrules it.
    void SetPageEditable(const RChanPage& page, bool valid);
    // The page of the role, null while there is none.
    RChanPage* Page(RChanPageRole role) const;

    // The list and the pages.
    void FillChannelList();
    void ShowSelectedChannel();
    void CommitPages();
    void OnAddMain();
    void OnAddAlternate();
    void OnDelete();
    void DeleteAlternateIfRequested();

    // What one page's choice changes on the others.
    void OnTxRxModeChanged();
    void OnSignalingMethodChanged();
    void OnCallerIdFormatChanged();
    void RefreshModeChoices();
    // The TX/RX page awaits a mode change.
    void SetModeChangePending(bool pending) { m_bModeChangePending = pending; }
    bool IsModeChangePending() const { return m_bModeChangePending; }
    // What the pages' comparisons note for the live update: the receiver cells changed; the
    // indirect targets of the stored and the working channel when either is "RX Indirect TX".
    void SetReceiverCellsChanged() { m_bReceiverCellsChanged = true; }
    void NoteIndirectTargets(const DbChannel& working, const DbChannel& stored);

    // The bookkeeping the pages ask for.
    std::unique_ptr<DbRArray<DbChannel>> CopyChannelTable() const;
    std::unique_ptr<DbChannel> CopySelectedChannel();
    std::unique_ptr<DbChannel> CopyChannel(int index) const;
    void StoreCurrentChannel(const DbChannel& channel);
    // The main/standby relays of the working channel (of the selected entry without one).
    std::unique_ptr<DbChnRelay> GetChannelRelays() const;
    void SetChannelRelays(const DbChnRelay& relays);
    void ReleaseVoiceEncryptionIO();
    void ReleaseVoiceEncryptionOpto();
    void ReleaseVoiceEncryptionRelay();
    void ReleaseMainStandbyRelays();
    void ReleaseChannelRelay();
    bool IsNameDuplicate(const std::string& name) const;
    int GetIndirectFrequencyCount(const DbChannel& channel) const { return IndirectFrequencyCount(channel); }
    bool IsIndirectTargetCandidate(int index) const;
    void SetIndirectTargetUse(int frequency, int target, bool set);
    void ClearIndirectTx();
    void ComputeIndirectFrequencies();
    bool IsTxTarget(bool current, int index) const;
    static std::uint16_t ToBcd(int value) { return ::ToBcd(value); }
    void CleanMultiSelectGroups();

    // Live update.
    std::uint16_t ComputeChangeKind(int interfaceMode) const;
    void QueueChannelUpdate(int index, std::uint16_t kind, bool withTimeslot);
    // The Receiver page's changed cells written into the application database and queued, those
    // that move between the main interface and the shared list first; true when one was queued.
    bool QueueReceiverCells();
    int OnModeChangeAcknowledged(int index, int flag);
    int OnLiveUpdateResult(std::uintptr_t success);

    // What the tests look at and set.
    ExCMSFlexGrid& ChannelList() const { return *m_grdChannels; }
    QPushButton& DeleteButton() const { return *m_btnDelete; }
    QPushButton& AddMainButton() const { return *m_btnAddMain; }
    QPushButton& AddAlternateButton() const { return *m_btnAddAlternate; }
    ExCTabCtrl& Tabs() const { return *m_tabs; }
    const DbRArray<DbChannel>* Channels() const { return m_pRChansArDb.get(); }
    const DbEArray<DbNetAudioTs>* Timeslots() const { return m_pNetAudioTs.get(); }
    const DbEArray<DbRadMSel>* MultiSelect() const { return m_pRadMSelArDb.get(); }
    DbEArray<DbRadMSel>* MultiSelect() { return m_pRadMSelArDb.get(); }
    const ResourceModel* Resources() const { return m_pResources.get(); }
    // While the view loads or selects a row, the pages mark nothing modified.
    bool IsLoading() const { return m_bLoading || m_bSelecting; }
    IndirectFrequencies& MutableIndirect() { return m_indirect; }
    int CurrentFrequencyCount() const { return m_nCurFreqCount; }
    void SetCurrentFrequencyCount(int count) { m_nCurFreqCount = count; }
    DbChannel* CurrentChannel() const { return m_pCurRChan.get(); }
    bool IsMainInterfaceCurrent() const { return m_bMainInterface; }
    const IndirectFrequencies& Indirect() const { return m_indirect; }
    ChannelChangeMarkers& Markers() { return m_markers; }
    // The channel index of the selected row, -1 without one.
    int SelectedChannel() const;

    // What the pages change in the view's copies: the hardware resources (a dialog that worked on
    // its own copy hands it back whole), the timeslots, the console-changed flag and the notes of
    // the auxiliary outputs a channel took (0x104) and gave up (0x204).
    ResourceModel* EditResources() { return m_pResources.get(); }
    void ReplaceResources(std::unique_ptr<ResourceModel> resources);
    DbEArray<DbNetAudioTs>* EditTimeslots() { return m_pNetAudioTs.get(); }
    // A channel is being loaded into the pages.
    bool IsLoadingChannel() const { return m_bLoading || m_bSelecting; }
    bool IsConsoleChanged() const { return m_bConsoleChanged; }
    void SetConsoleChanged() { m_bConsoleChanged = true; }
    void NoteAuxOutput(bool first, std::uint16_t added, std::uint16_t deleted);

protected:
    void LoadData(bool reload) override;
    void EnableDetails(bool enable, bool clear) override;
    void EnableEditing(bool enable) override;
    void SendLiveUpdate() override;
    void SaveData() override;
    void OnEntityDeleted() override;
    int LogChanges() override;
    int HandleLiveUpdateResult(std::uintptr_t success) override { return OnLiveUpdateResult(success); }
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void BuildForm();
    void InitControls();
    void OnTabClick();
    void UpdateValidity();
    // A tab the user asked for while the current page holds invalid data: the status bar says why
    // the page stays, until the page is valid again.
    void TellWhyThePageStays();
    std::string WhyThePageStays() const;
    void SetCurrentInterfaceFromRow();
    DbChnInterface& CurrentInterface() const;
    bool IsAltRow(int row) const;
    std::string MakeDefaultName() const;
    void ClearMarkers();
    std::uint16_t GetTimeslotOperation(const DbChannel& channel) const;
    bool ShouldStore(RChanPageRole role) const;
    int SignalingMethod() const;
    void FocusNameEdit();
    void ReloadChoicePages();
    RChanPage* CurrentPage() const;
    QWidget* ControlAfterTabs() const;

    struct PageEntry {
        std::unique_ptr<RChanPage> page;
        RChanPageRole role;
    };

    // The view's copies.
    std::unique_ptr<DbRArray<DbChannel>> m_pRChansArDb;
    std::unique_ptr<ResourceModel> m_pResources;
    bool m_bOwnResources = false;
    std::unique_ptr<DbRadXMute> m_pRadXMuteDb;
    std::unique_ptr<DbRadXBusy> m_pRadXBusyDb;
    std::unique_ptr<DbEArray<DbRadMSel>> m_pRadMSelArDb;
    std::unique_ptr<DbEArray<DbNetAudioTs>> m_pNetAudioTs;
    std::unique_ptr<DbRArray<DbConsole>> m_pConsoles;

    // The working copy of the selected row's channel, and which interface it shows.
    std::unique_ptr<DbChannel> m_pCurRChan;
    bool m_bMainInterface = true;
    int m_nCurFreqCount = 0;
    IndirectFrequencies m_indirect;

    ChannelChangeMarkers m_markers;
    bool m_bMSelChanged = false;
    bool m_bTimeslotFirst = false;
    bool m_bXMuteChanged = false;
    bool m_bXBusyChanged = false;
    bool m_bReceiverCellsChanged = false;
    std::uint8_t m_byOldIndirectChannel = DbChannel::kNoChannel;
    std::uint8_t m_byNewIndirectChannel = DbChannel::kNoChannel;
    // First output added, first deleted, second added, second deleted: (sub, output index).
    std::array<std::pair<std::uint16_t, std::uint16_t>, 4> m_AuxOutputUpdates{};
    // The channel whose preparation request waits for its answer; -1 none.
    int m_nPreparedChannel = -1;

    bool m_bLoading = true;
    bool m_bSelecting = false;
    bool m_bPagesCommitted = false;
    // The status bar tells why the page stays.
    bool m_bStayTold = false;
    bool m_bTabClick = false;
    bool m_bModeChangePending = false;
    bool m_bConsoleChanged = false;
    int m_nLastShownRow = 0;

    std::vector<PageEntry> m_pages;
    ExCMSFlexGrid* m_grdChannels = nullptr;
    QPushButton* m_btnAddMain = nullptr;
    QPushButton* m_btnAddAlternate = nullptr;
    QPushButton* m_btnDelete = nullptr;
    ExCTabCtrl* m_tabs = nullptr;
};
