// The page list dialog "Paging Facility": it owns the page list (tabs, entries, groups, page
// button slots and the paging mode), reads it from "pagelist.pag" at each configuration load and
// writes it back. The operator puts entries of the chosen tab on the page stack; in edit mode,
// which the layout reconfiguration mode offers, tabs and entries are maintained. One dialog
// exists, made hidden at start-up; Close and Escape hide it.
#pragma once

#include "console/paging/page_list_model.h"
#include "console/paging/page_list_run.h"
#include "console/services/paging_service.h"
#include "console/shell/help_dialog.h"
#include "support/widgets/qtmessagetarget.h"

#include <QPixmap>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class PageListBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;

// A channel and 0-based frequency index as the cross-busy table knows them.
struct ChannelFrequencyPair {
    int channel = 255;
    int frequency = 0;
    bool operator==(const ChannelFrequencyPair&) const = default;
};

class PageListDlg : public HelpDialog, public PageListDialogService, public PageListModel {
public:
    static constexpr int IDD = 142;
    enum : int {
        IDC_STATUS = 1115,
        IDC_TABS = 1118,
        IDC_ABORT = 1110,
        IDC_CLEAR_STACK = 1120,
        IDC_SEND = 1137,
        IDC_PAGESTACK = 1141,
        IDC_CLEAR_STATUS = 1263,
        IDC_NAMES = 1264,
        IDC_INDICATOR = 1267,
        IDC_STACK_DEL = 1272,
        IDC_STACK_UP = 1275,
        IDC_STACK_DOWN = 1276,
        IDC_SAVE = 1292,
        IDC_ENTRY_DELETE = 1293,
        IDC_ENTRY_EDIT = 1294,
        IDC_INSERT_SINGLE = 1295,
        IDC_TAB_DELETE = 1296,
        IDC_TAB_EDIT = 1297,
        IDC_TAB_INSERT = 1298,
        IDC_EDIT_MODE = 1299,
        IDC_TAB_GROUP = 1449,
        IDC_INSERT_GROUP = 1474,
        IDC_MODE = 1691,
    };
    static constexpr unsigned kHelpTopic = 49;

    explicit PageListDlg(QWidget* parent = nullptr);
    ~PageListDlg() override;

    // Reads the file, tests every entry and, when an older format was read, writes it at once
    // in the current one. A file that cannot be read leaves no tabs and says so in the status
    // line. The stack is emptied first: it names entries by their places.
    void LoadPageList();
    // Writes the file; when it cannot be written the error box says so and nothing changes.
    bool SavePageList();

    // PageListDialogService.
    void Dismiss() override;
    void ReloadPageList() override { LoadPageList(); }
    void RefreshEntries() override;
    bool IsPageButtonEntryValid(int button) const override;
    bool IsVisible() const override { return isVisible(); }
    int GetPagingState() const override { return m_run.PagingState(); }
    void UpdateControls() override;
    // Entries refreshed, then shown centred on the main window.
    void ShowDialog() override;
    // Back inside the work area of its monitor, then raised.
    void MoveIntoWorkArea() override;
    void AdjustForLayoutMode(bool /*layoutMode*/) override { OnLayoutReconfigChanged(); }
    void SetPageButtonIndex(int index) override { m_run.SetPageButtonIndex(index); }
    int GetPageButtonIndex() const override { return m_run.PageButtonIndex(); }
    void OnSelectedChannelAnswer(int channel) override { StartPaging(channel); }
    void OnPageAnswer(int result, int stack, int member, bool more) override { m_run.OnPageAnswer(result, stack, member, more); }
    void OnVoiceAnnotationAnswer(int stack, int member) override { m_run.OnVoiceAnnotationAnswer(stack, member); }
    void SetPagingStatus(int state, const std::string& text) override { OnPagingStatus(state, text); }
    void OnAbort() override { m_run.OnAbort(); }
    // The page button's page: the stack emptied, the entry bound to the slot selected and put on
    // it, and sent. In edit mode nothing is sent.
    void OnSendPageButton(int slot) override;
    platform::MessageTarget* Target() override { return &m_target; }
    platform::MessageTarget* EditEntryDialogTarget() override;

    // Sending the stack (the steps are the run's).
    void OnSend() { m_run.OnSend(); }
    void StartPaging(int selectedChannel) { m_run.StartPaging(selectedChannel); }
    void OnPagingStatus(int state, const std::string& text) { m_run.OnPagingStatus(state, text); }
    void UpdatePagingIndicators() { m_run.UpdatePagingIndicators(); }
    const PageListRun& Run() const { return m_run; }
    // The paging indicator shown: 194 transmitting, 195 talking, 0 none.
    int IndicatorPicture() const { return m_indicatorPicture; }

    // The state set from outside a run; the controls follow.
    void SetPagingState(int state);

    // Page and edit mode.
    bool IsEditMode() const { return m_bEditMode != 0; }
    void ToggleEditMode();
    // Edit mode ends when the layout reconfiguration mode does.
    void OnLayoutReconfigChanged();
    // Edit mode left (which saves), the stack and the status line emptied, the tabs rebuilt.
    void ResetDialog();

    // The tabs and the chosen tab's entries.
    void RebuildTabs(int selection);
    void FillEntryList();
    void OnTabChange();
    // The stack follows the entry list's selection: new selections are checked and added or
    // deselected again, deselected entries leave the stack.
    void UpdateStackFromSelection();
    // The format class of every page on the stack, group members one by one.
    int ComputeStackFormatClass() const;
    int StackFormatClass() const { return m_iStackFormatClass; }
    // The pair a page is sent on: "Selected" (255) is the one channel selected at the console,
    // "Default" (0) the channel's current frequency; the frequency is then 0-based. Two
    // selected channels write string 909 with a beep and leave 255.
    ChannelFrequencyPair ResolveChannelAndFrequency(int channel, int frequency);
    // Whether the page's pair is cross-busy with a page on the stack, or with a member of the
    // group from `firstMember` on; a pair on channel 255 never is.
    bool IsCrossBusyWithStack(int channel, int frequency);
    bool IsCrossBusyWithGroup(int channel, int frequency, const CPageData& group, std::size_t firstMember);
    // A live update may leave a stack that cannot be sent.
    void CheckStackAfterLiveUpdate();

    // The stack commands.
    void OnStackRemove();
    void OnStackUp();
    void OnStackDown();
    // "Clear Stack": only while idle.
    void ClearStack();
    // The edit mode commands.
    void OnTabDelete();
    void OnEntryDelete();
    void OnSave();
    // The editors: a tab title, a single page and a group, each inserted or edited.
    void OnTabInsert();
    void OnTabEdit();
    void OnInsertSingle();
    void OnInsertGroup();
    void OnEntryEdit();
    void OnClearStatus();
    void OnModeChange(int index);
    void ShowPagingMode();

    // What the entry list draws of the entry a row shows; false when there is none.
    bool IsEntryValid(int row) const;
    bool IsEntryGroup(int row) const;
    // Valid or a group while the stack has room, or already on the stack.
    bool IsEntrySelectable(int row) const;

    // What the window shows.
    const std::vector<std::unique_ptr<CPageStackData>>& Stack() const { return m_PageStack; }
    QString StatusText() const;
    int BeepCount() const { return m_beeps; }
    PageListBox* EntryList() const { return m_NameList; }
    QListWidget* StackList() const { return m_StackList; }
    QTabBar* TabBar() const { return m_PageListTabs; }
    // The width page mode takes away from edit mode.
    int EditColumn() const { return m_editColumn; }

    void reject() override;

protected:
    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // The selected tab's position, 0 when none is selected.
    int SelectedTab() const;
    CPageTabData* SelectedTabData() const;
    // The entry a row of the entry list shows, or null.
    CPageData* EntryOfRow(int row) const;
    // The entry's list text: its name, and "*" when a page button is bound to it.
    static QString EntryText(const CPageData& entry);
    void SetStatusText(const QString& text);
    // The string into the status line, with a beep.
    void Report(unsigned stringId);
    // The page's format joins the stack's class; mixing type 11 with other types is refused in
    // "Without De-Key".
    bool TakeFormatClass(int format, int& formatClass);
    bool IsCrossBusyPair(const ChannelFrequencyPair& pair, const CPageData& page);
    void RemoveStackRow(int row);
    // Every item removed, last first, whatever the paging state.
    void EmptyStack();
    void SwapStackRows(int row, int other);
    // Edit mode's right-hand column in or out of the window.
    void SetWide(bool wide);
    void EnableControl(int id, bool enabled);
    // OK on the warning box of edit mode.
    bool ConfirmDeletion(unsigned textId, const std::string& name);

    // What the run changes of the window.
    class RunView : public PageListRunView {
    public:
        explicit RunView(PageListDlg& dialog) : m_dialog(dialog) {}
        void RemoveStackItem(int row) override { m_dialog.RemoveStackRow(row); }
        void SelectStackItem(int row) override;
        void ShowPagingIndicator(int pagingState) override { m_dialog.ShowPagingIndicator(pagingState); }
        void SetStatusLine(const std::string& text) override;
        void UpdateControls() override { m_dialog.UpdateControls(); }
        const PageFormatTables* FormatTables() const override;

    private:
        PageListDlg& m_dialog;
    };
    void ShowPagingIndicator(int pagingState);
    // Selects the entry of the tab that the page button slot names, as a click in the lists does.
    void SelectPageButtonEntry(const CPageButtonData& button);

    std::vector<std::unique_ptr<CPageStackData>> m_PageStack;
    std::int32_t m_bEditMode = 0;
    RunView m_runView{*this};
    PageListRun m_run{*this, m_PageStack, m_runView};
    int m_indicatorPicture = 0;
    int m_iStackFormatClass = 0;
    int m_editColumn = 0;
    int m_beeps = 0;

    QTabBar* m_PageListTabs = nullptr;
    PageListBox* m_NameList = nullptr;
    QListWidget* m_StackList = nullptr;
    QLineEdit* m_status = nullptr;
    QComboBox* m_mode = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_indicator = nullptr;
    QPixmap m_cTxBitmap;
    QPixmap m_cTalkBitmap;
    QtMessageTarget m_target{this};
};

// The picture of a stack button (up 1275, down 1276, else remove), fitted to its size; the
// group editor's member buttons show the same.
void SetStackButtonPicture(QPushButton& button, int id);

// The file's path: the console's configuration folder and the name.
std::string PageListFilePath();

// The one page list dialog while it exists, else null.
extern PageListDlg* pDlg_PageListDlg_G;
