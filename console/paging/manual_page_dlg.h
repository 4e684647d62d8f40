// The manual paging dialog "Paging and Signaling": the operator picks a page format on a tab,
// keys the code on a 16-key keypad, and sends it; the central processor reports the page's
// progress until it answers, and Abort stops it. The dialog keeps the page formats and custom
// pages the central processor gives the console, which the page list reads too. One dialog
// exists, made hidden at start-up; Close and Escape hide it.
#pragma once

#include "console/paging/manual_page_rules.h"
#include "console/paging/manual_page_steering.h"
#include "console/services/paging_service.h"
#include "console/shell/help_dialog.h"
#include "support/widgets/qtmessagetarget.h"

#include <QPixmap>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;

// The channel combo box, rebuilt each time it drops down.
class ChannelComboBox;

class CManualPageDlg : public HelpDialog, public ManualPageDialogService {
    Q_OBJECT

public:
    static constexpr int IDD = 141;
    static constexpr int IDC_CODE = 1109;
    static constexpr int IDC_BACK = 1110;
    static constexpr int IDC_CHANNEL = 1112;
    static constexpr int IDC_STATUS_TEXT = 1115;
    static constexpr int IDC_FREQUENCY = 1117;
    static constexpr int IDC_TABS = 1118;
    static constexpr int IDC_CLEAR = 1120;
    static constexpr int IDC_KEY_0 = 1121;  // keys 0 to 15 up to 1136
    static constexpr int IDC_SEND = 1137;
    static constexpr int IDC_CLEAR_STATUS = 1263;
    static constexpr int IDC_ALIASES = 1264;
    static constexpr int IDC_ABORT = 1265;
    static constexpr int IDC_STATUS_ICON = 1267;
    static constexpr int IDC_SELECT_ALIAS = 1286;
    static constexpr int IDC_ALIAS_NAME = 1287;
    static constexpr unsigned kHelpTopic = 47;
    static constexpr int kSelectedChannel = 255;
    static constexpr int kDefaultFrequency = 0;

    explicit CManualPageDlg(QWidget* parent = nullptr);
    ~CManualPageDlg() override;

    // ManualPageDialogService.
    void SetPageFormat(int slot, const std::string& name, int type, int parameter1, int parameter2,
                       int attribute) override;
    void SetCustomPage(int index, const std::string& code, int attribute) override;
    void RemovePageFormat(int slot) override;
    void RemoveCustomPage(int index) override;
    int GetPagingState() const override { return m_pagingState; }
    // A page this dialog sent was answered; the last answer (`more` false) returns it to idle.
    void OnPageAnswer(int result, int zero, bool more) override;
    void OnVoiceAnnotationAnswer(int zero) override;
    // The central processor's report on the page: its state (0 to 4) and status text.
    void SetPagingStatus(int state, const std::string& text) override { OnPageStatus(state, text); }
    // The central processor's answer to the request for a channel's last inbound unit ID.
    void ShowLastInboundId(int channel, int format, int idKind, std::uint32_t unitId, int sequence) override
    {
        OnLastInboundId(channel, format, idKind, unitId, sequence);
    }
    void FillFrequencyList() override;
    void Logout(bool fullReset) override;
    void Dismiss() override;
    bool IsVisible() const override { return isVisible(); }
    void ShowDialog() override { ShowDialog(true); }
    void MoveIntoWorkArea() override;
    platform::MessageTarget* Target() override { return &m_target; }

    void OnPageStatus(int state, const std::string& text);
    // Taken into the code only when it answers the last request, for the chosen channel, while
    // idle, and its unit ID suits the chosen unit-ID format.
    void OnLastInboundId(int channel, int format, int idKind, std::uint32_t unitId, int sequence);
    // "Selected" and the usable channels the chosen tab offers; the choice is kept unless `reset`.
    void FillChannelList(bool reset = false);
    // The aliases of the unit-ID format's units on the chosen channel, its transmitter channel
    // and any channel.
    void FillAliasList();
    // The alias of the typed unit ID takes the code's place while there is one.
    void ShowAliasOfCode();
    // The chosen alias's unit ID becomes the code.
    void OnSelectAlias();
    // The window is moved back into the work area of its monitor, then raised.
    static void MoveIntoWorkArea(QWidget& window);
    static QString FormatHexCode(std::uint32_t value) { return QString::fromStdString(::FormatHexCode(value)); }
    static QString FormatDecimalId(std::uint32_t value)
    {
        return QString::fromStdString(::FormatDecimalId(value));
    }
    // Shown centred on its owner, or hidden.
    void ShowDialog(bool show) { ShowDialog(*this, show); }
    static void ShowDialog(QDialog& dialog, bool show);
    void UpdateControls() override;
    void UpdateStatusIndicators();
    // The status icon 194 (transmitting) or 195 (talking) at that size; the page list shows them
    // too.
    static QPixmap StatusPicture(int icon, int size);
    // The channel, frequency and alias controls are locked with the dialog; an empty alias list
    // and Select Alias without a chosen alias are disabled.
    void UpdateSteeringControls();
    // Back to no tab chosen, idle and an empty code; the tables stay.
    void ResetDialog();
    // The tables are emptied first.
    void ResetAll();
    void RebuildTabs();

    // The buttons.
    void OnKey(int keyId);
    void OnBack();
    void OnClear();
    void OnClearStatus();
    void OnSend();
    void OnAbort();
    void OnTabChange(int index);
    void OnChannelChange();

    const PageFormatTables& Tables() const { return m_tables; }
    int SelectedTab() const { return m_selectedTab; }
    QString Code() const;
    QString StatusText() const;
    // The status icon shown (194 or 195), 0 while none is.
    int StatusIcon() const { return m_statusIcon; }
    int ChannelData() const;
    int FrequencyData() const;
    // The alias field shown in the code's place, empty while the code shows.
    QString ShownAlias() const;

    // The keypad of any dialog that has keys 1121 to 1136 (the page list's entry editor has
    // them too), by this dialog's tables: the captions and first enabling for a tab value; the
    // keys from lowest to highest when more are allowed, the others disabled; the digit keys
    // that lead to a custom page.
    static void SetKeypadLabels(QWidget& dialog, int tab);
    static void EnableKeypadRange(QWidget& dialog, bool moreAllowed, int lowest, int highest);
    static void EnableCustomKeys(QWidget& dialog, const QString& code);

    void reject() override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Enabling leaves an enabled control alone; disabling moves the focus to Close first.
    void EnableControl(QWidget* control, bool enabled);
    void SetCode(const QString& code);
    void SetStatusText(const QString& text);
    // Idle again: the page list's buttons follow, the code empties and everything is updated.
    void ReturnToIdle();
    void UpdateAll();
    // The tabs are rebuilt (the code empties) and everything is updated.
    void ShowChangedTables();
    void ResetState();
    void RefreshPageList(bool entries);
    void WriteSendEvents(const std::string& code, int channel, int frequency);
    void AddHistoryRecord(const std::string& code, int channel, int frequency);
    // Asks for the chosen channel's last inbound unit ID when a unit-ID format tab is chosen.
    void RequestLastInboundId();
    // The chosen tab's slot when it is defined, else null.
    const PageFormatSlot* SelectedSlot() const;
    QPushButton* Key(int key) const;

    PageFormatTables m_tables;
    int m_selectedTab = kNoPageTab;
    int m_sequence = 255;
    int m_pagingState = kPagingIdle;
    int m_statusIcon = 0;

    QTabBar* m_tabs = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_aliasName = nullptr;
    QLineEdit* m_status = nullptr;
    QLabel* m_icon = nullptr;
    ChannelComboBox* m_channel = nullptr;
    QComboBox* m_frequency = nullptr;
    QListWidget* m_aliases = nullptr;
    QPushButton* m_close = nullptr;
    QPixmap m_activeIcon;
    QPixmap m_busyIcon;
    QtMessageTarget m_target{this};
};

// The one manual paging dialog while it exists, else null.
extern CManualPageDlg* pDlg_CManualPageDlg_G;
