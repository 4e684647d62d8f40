// The activity log window: the docked window "Activity Log Window" of the main frame. It shows
// the call entries in up to four lists on tabs (All Calls, Emergency, Select, Unselect), the
// selected entry's channel with the buttons that acknowledge (ACO) and clear (CLR) its emergency
// and transmit on its channel while held (Instant Tx), and the channel's transmit icon. It starts
// the writer of the day files when the settings ask for them. User-interface thread only, apart
// from the writer it owns.
#pragma once

#include "console/callerid/act_log_call_info.h"
#include "console/callerid/act_log_matcher.h"
#include "console/callerid/act_log_rules.h"
#include "console/services/caller_id_service.h"
#include "console/shell/docklet.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ActLogCustomListCtrl;
class ActLogWriterThread;
class MetafileButton;
class PictureStatic;
class QLabel;
class QPushButton;
class SEC3DTabWndEx;

class ActLogWnd : public CslCmn::Docklet, public ActivityLogService, public ActLogRows {
    Q_OBJECT

public:
    static constexpr int kBarId = 59430;
    static constexpr int kTabWindowId = 1308;
    static constexpr int kFirstListId = 1304;  // All Calls; then Emergency, Select, Unselect
    static constexpr int kInstantTxId = 1311;
    static constexpr int kAcoId = 1312;
    static constexpr int kClrId = 1313;
    static constexpr std::uint8_t kEmergencyMessage = 58;
    static constexpr int kNoChannel = 255;

    // The sort modes of ApplyTabSettings.
    enum : int { kKeepAndSave = 0, kKeep = 1, kRestoreSaved = 2, kDefaultSort = 3 };

    // The entry shown in the detail area.
    struct Selection {
        int channel = kNoChannel;
        int serial = 0;
        int callType = 0;
        std::uint32_t unitId = 0;
        std::uint16_t number = 0;
    };

    explicit ActLogWnd(QWidget* parent = nullptr);
    ~ActLogWnd() override;

    // The window's children, the tabs of the settings and, when the console settings ask for day
    // files, the writer; false (logged) when a child could not be made.
    bool Create();

    // ActivityLogService.
    void ApplyTabSettings(int mode) override;
    // The widths of the visible list's shown columns go into the settings.
    void SaveColumnWidths() override;
    void OnChannelChanged(int channel) override;
    // The detail area again when it shows the channel.
    void RefreshDetail(int channel) override;
    // Posts the window its refresh notice (WM_USER_ACTLOG_LIST with 0 and 0).
    void RefreshLists() override;
    // The entries go (open ones to the day file); a failure to open the day file after the next
    // login is reported again.
    void Logout(bool fullReset) override;
    void UseTimeFormat(bool twentyFourHour) override;
    // The matching of the reports (ActLogMatcher).
    void OnCallDetect(int channel, int event, const ActivityLogTime& time, bool& stopped) override;
    bool OnCallerIDDetect(const CallerIdDetectRecord& record, const ActivityLogTime& time) override;
    void OnLeadTimeout(int channel) override;
    void OnTrailTimeout(int channel) override;
    void RemoveChannelEntries(int channel) override;
    void RestoreChannelEntries(int channel) override;
    void ClearAll();
    ActLogMatcher& Matcher() { return m_matcher; }

    void SaveCurrentListWidths() { SaveColumnWidths(); }
    void SaveColumnWidths(ActLogCustomListCtrl& list);
    void ApplyColumnLayout();
    void ConvertTimesTo12Hour();
    void ConvertTimesTo24Hour();
    void ResetFileFailureReport();

    // Row operations of the matching (ActLogRows): rows go in at the top.
    void InsertCallOnRow(int list, const ActLogCallInfo& entry) override;
    void InsertEntryRow(int list, const ActLogCallInfo& entry) override;
    void UpdateIdentityRow(int list, const ActLogCallInfo& entry) override;
    void UpdateTypeRow(int list, const ActLogCallInfo& entry) override;
    void UpdateTimeOffRows(const ActLogCallInfo& entry) override;
    void DeleteEntryRow(int list, const std::string& channel, const std::string& serial) override;
    void DeleteChannelRows(int list, const std::string& channel) override;
    void DeleteEmergencyRows(int list, const std::string& channel, const std::string& number) override;
    void SetEmergencyRowsType(int list, const std::string& channel, const std::string& number, const std::string& type,
                              const std::string& callType) override;
    void DeleteAllRows() override;
    std::vector<std::string> ShownSerials() const override;
    void Resort(ResortWhen when) override;
    void ResetSort() override;
    // The list of the visible tab; null without tabs.
    ActLogCustomListCtrl* GetCurrentList() const;
    void ResortCurrentList();
    // The detail text, the buttons, the channel icon and the lists drawn again.
    void RefreshDetail() override;
    // A copy of the entry for the day file, while the writer runs.
    void QueueForFile(const ActLogCallInfo& entry) override;
    bool IsFileWriting() const override { return m_fileWriting; }

    // What the window shows.
    ActLogCustomListCtrl* List(int list) const { return m_lists[static_cast<std::size_t>(list)]; }
    SEC3DTabWndEx* TabWindow() const { return m_tabs; }
    MetafileButton* InstantTxButton() const { return m_instantTx; }
    QPushButton* AcoButton() const { return m_aco; }
    QPushButton* ClrButton() const { return m_clr; }
    PictureStatic* ChannelIcon() const { return m_channelIcon; }
    QLabel* DetailText() const { return m_detail; }
    const Selection& Selected() const { return m_selection; }
    act_log::Sort CurrentSort() const { return m_sort; }
    // The tab of a list, -1 while it is not shown.
    int TabOfList(int list) const;
    ActLogWriterThread* Writer() const { return m_writer.get(); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void LayoutChildren() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnListNotify(int listId, int code);
    void OnTabChanged(int index);
    void OnAcknowledgeEmergency();
    void OnClearEmergency();
    void SendEmergencyCommand(bool clear);
    void OnChildButtonDown(int id, int pressKind);
    void OnChildButtonUp(int id);
    void ApplySort(int mode);
    void SortList(ActLogCustomListCtrl& list) const;
    void UpdateDetailText();
    void UpdateButtons();
    void UpdateChannelIcon();
    void ClearSelection();
    // The list's index among the four, -1 for none.
    int ListIndexOf(const ActLogCustomListCtrl* list) const;
    void ConvertTimes(bool twelveHour);
    // Keeps the keyboard and the mouse from the window while Instant Tx is held.
    bool FilterWhilePressed(QObject* watched, QEvent* event);

    SEC3DTabWndEx* m_tabs = nullptr;
    std::array<ActLogCustomListCtrl*, act_log::kListCount> m_lists{};
    std::array<int, act_log::kListCount> m_tabOfList{-1, -1, -1, -1};
    MetafileButton* m_instantTx = nullptr;
    QPushButton* m_aco = nullptr;
    QPushButton* m_clr = nullptr;
    QLabel* m_detail = nullptr;
    PictureStatic* m_channelIcon = nullptr;

    Selection m_selection;
    int m_visibleTab = 0;
    int m_tabCount = 0;
    bool m_tabsReady = false;
    act_log::Sort m_sort = act_log::kDefaultSort;
    act_log::Sort m_savedSort = act_log::kDefaultSort;
    int m_pressedChannel = kNoChannel;
    int m_pressedId = 0;
    int m_pressKind = 0;

    bool m_fileWriting = false;
    std::unique_ptr<ActLogWriterThread> m_writer;
    ActLogMatcher m_matcher{*this};
};
