// The speed-dial dialog "Speed Dial": the console's speed-dial lists as tabs of entries. The
// operator dials the chosen entry on a telephone line through the central processor, or opens the
// keypad of the line active at this console. In the layout reconfiguration mode the dialog is
// wider and offers the editing of tabs and entries and the saving of the lists to "Spddial.xml".
// Entries with a speed-dial button become the resource records that the speed-dial button views
// show. One dialog exists; it is hidden rather than closed.
#pragma once

#include "console/paging/speed_dial_file.h"
#include "console/services/paging_service.h"
#include "console/shell/help_dialog.h"
#include "support/widgets/qtmessagetarget.h"

#include <QPoint>
#include <QPointer>
#include <QRect>

#include <array>
#include <memory>
#include <vector>

class CustomKeypadDialogLine;
class ExCListCtrl;
class QLineEdit;
class QPushButton;
class QTabBar;

// The message an entry list posts to the dialog on a click or key press.
inline constexpr std::uint32_t WM_USER_LIST_NOTIFY = 0x846A;

// One tab: its position, its name and its list of entries.
struct CTabData {
    int index = 0;
    std::string name;
    ExCListCtrl* list = nullptr;  // a child of the dialog
};

class SpdDialDlg : public HelpDialog, public SpeedDialDialogService {
    Q_OBJECT

public:
    static constexpr int IDD = 140;
    enum : int {
        IDC_TABS = 1046,
        IDC_LIST = 1047,
        IDC_TAB_INSERT = 1050,
        IDC_TAB_EDIT = 1051,
        IDC_TAB_DELETE = 1052,
        IDC_ENTRY_INSERT = 1048,
        IDC_ENTRY_EDIT = 1007,
        IDC_ENTRY_DELETE = 1049,
        IDC_STATUS = 1509,
        IDC_CLEAR = 1055,
        IDC_DIAL = 1045,
        IDC_KEYPAD = 1054,
        IDC_SAVE = 1053,
    };
    enum Column { kName = 0, kNumber = 1, kCircuit = 2, kAddress = 3, kAlias = 4 };
    static constexpr unsigned kHelpTopic = 105;
    // The editing strip that the dialog loses outside the layout mode.
    static constexpr int kEditingWidth = 135;
    static constexpr SpeedDialColumnWidths kDefaultWidths{25, 24, 10, 30, 10};

    explicit SpdDialDlg(QWidget* parent = nullptr);
    ~SpdDialDlg() override;

    // SpeedDialDialogService.
    void Dismiss() override { ClearAll(); }
    SpeedDialColumnWidths GetColumnWidths() const override { return m_widths; }
    void SetColumnWidths(const SpeedDialColumnWidths& widths) override { m_widths = widths; }
    void TakeColumnWidthsFromList() override { SaveColumnWidths(); }
    bool IsVisible() const override { return isVisible(); }
    void BringIntoView() override;
    void AdjustForLayoutMode() override;
    void ApplyColumnWidths() override;
    void RefreshAllEntries() override;
    void RefreshLineKeypad() override;
    void RefreshLineKeypadName() override;
    void ReloadSpeedDialFile() override { LoadSpeedDialList(); }
    void SetDialling(bool dialling) override { SetDialing(dialling); }
    bool IsDialling() const override { return m_dialing; }
    int FindEntryByButton(int button, int& tab) const override;
    void DialEntry(int row, int tab) override;
    void ShowResult(unsigned stringId) override { ShowStatusText(stringId); }
    void ValidateSelectedLine() override;
    platform::MessageTarget* Target() override { return &m_target; }
    platform::MessageTarget* EditEntryDialogTarget() override;

    // Empties the dialog and reads the speed-dial file into it behind the loading dialog.
    void LoadSpeedDialList();
    // Writes the lists to the file, in the layout mode only; false when nothing was written.
    bool SaveSpeedDialFile();
    // At logout: the lists are saved when they were loaded, then everything is reset and removed.
    void ClearAll();
    void ResetSettings();
    void SetDialing(bool dialing);
    void ShowStatusText(unsigned stringId);
    void SaveColumnWidths();
    bool IsButtonUsed(int button) const;
    int FindFreeButton() const;
    // Shown centred on its owner, or hidden.
    void ShowDialog(bool show);

    // The tabs.
    void InsertTab(const std::string& name);
    void ShowTab(int index);
    void DeleteTab();
    void RenameTab(const std::string& name);
    void RemoveAllTabs();
    // Adds the entry to the current tab, sorted by name, and selects it.
    void AddEntry(const SpeedDialEntry& entry);
    void DeleteEntry();
    // The entry of a row of a tab as the file holds it.
    SpeedDialEntry EntryAt(int tab, int row) const;
    void RefreshEntry(int tab, int row);
    void UpdateButtons();
    void OpenKeypad();

    // The buttons.
    void OnInsertTab();
    void OnEditTab();
    void OnInsertEntry();
    void OnEditEntry();
    void OnDial();
    void OnClose();

    int TabCount() const { return static_cast<int>(m_tabs.size()); }
    int CurrentTab() const;
    ExCListCtrl* TabList(int tab) const;
    // The list shown: the current tab's, else the dialog's own.
    ExCListCtrl* ShownList() const;
    int EntryCount() const { return m_entryCount; }
    bool IsLoaded() const { return m_loaded; }
    int LoadResult() const { return m_loadResult; }
    bool IsNarrow() const { return m_narrow; }
    int KeypadLine() const { return m_keypadLine; }
    CustomKeypadDialogLine* Keypad() const;
    QString StatusText() const;

    void reject() override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetSpeedDialButton(int button, const std::string& alias);
    void Renumber();
    void SelectRow(ExCListCtrl& list, int row);
    int SelectedRow() const;
    // A failed load is reported only while the operator is being logged out.
    void ReportFailedLoad();
    QPoint& KeypadPosition();

    std::vector<std::unique_ptr<CTabData>> m_tabs;
    CTabData* m_current = nullptr;
    std::array<int, kSpeedDialButtons> m_buttonUsed{};
    int m_entryCount = 0;
    bool m_dialing = false;
    bool m_loaded = false;
    // The lists were edited since they were loaded.
    bool m_changed = false;
    bool m_narrow = false;
    SpeedDialColumnWidths m_widths = kDefaultWidths;
    QRect m_listRect;
    int m_keypadLine = -1;
    QPointer<CustomKeypadDialogLine> m_keypad;
    QPoint m_keypadPos{INT_MAX, INT_MAX};
    XMLSpeedDialList m_reader;
    int m_loadResult = 1;

    QTabBar* m_tabBar = nullptr;
    ExCListCtrl* m_emptyList = nullptr;
    QLineEdit* m_status = nullptr;
    QPushButton* m_close = nullptr;
    QtMessageTarget m_target{this};
};

// The one speed-dial dialog while it exists, else null.
extern SpdDialDlg* pDlg_SpdDialDlg_G;
