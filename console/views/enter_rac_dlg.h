// The Enter RAC dialog: sets a radio channel's RAC, a code of four hexadecimal digits that the
// central processor keeps per channel. Choosing a channel asks the processor for its code
// (message 36); its answer (message 46) shows it; the operator types a new code on the keypad or
// picks a unit alias of the caller-ID directory, and OK sends it (message 37). A complete code
// that belongs to an alias shows as the alias's name.
#pragma once

#include "console/shell/help_dialog.h"
#include "support/widgets/qtmessagetarget.h"

#include <QString>

#include <cstdint>

class ExCComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class EnterRACDlg : public HelpDialog {
    Q_OBJECT

public:
    static constexpr int IDD = 175;
    static constexpr int IDC_CODE_GROUP = 1602;
    static constexpr int IDC_CODE = 1245;
    static constexpr int IDC_ALIAS_NAME = 1246;
    static constexpr int IDC_CLEAR = 1398;
    static constexpr int IDC_BACK = 1270;
    static constexpr int IDC_CHANNEL_LABEL = 1603;
    static constexpr int IDC_CHANNEL = 1147;
    static constexpr int IDC_ALIAS_GROUP = 1604;
    static constexpr int IDC_ALIASES = 1215;
    static constexpr int IDC_SELECT_ALIAS = 1399;
    static constexpr int IDC_KEYPAD_GROUP = 1605;
    static constexpr int IDC_KEY_0 = 1121;  // "0" to "9", then "A" to "F" up to 1136
    static constexpr unsigned kHelpTopic = 30;

    static constexpr std::uint8_t kRacRequest = 36;
    static constexpr std::uint8_t kSetRac = 37;

    explicit EnterRACDlg(QWidget* parent);
    ~EnterRACDlg() override;

    // The value of a text of exactly four hexadecimal digits, the first the most significant (a
    // character that is no digit counts as 0); 0 for a text of any other length.
    static std::uint16_t ParseCode(const QString& text);

    // The central processor's answer: shown when the channel is the selected one.
    void SetCurrentRAC(int channel, std::uint16_t code);

    // The channels usable for paging whose unit IDs are 16-bit codes, in index order.
    void FillChannels();
    // The directory's "Zef Unit" aliases of the selected channel and of any channel whose ID is a
    // code.
    void FillAliases();
    // Enables the controls of the entry state (and the alias list and its button).
    void UpdateKeyStates();
    // Shows a complete code that an alias has as that alias's name, else the digits.
    void ShowAliasForCode();
    // The state after a typed digit; a new code starts with an empty text.
    void AdvanceForDigit();

    void OnChannelSelChange();
    void OnChannelDropDown();
    // A key of the keypad (1121 to 1136).
    void OnDigit(int keyId);
    void OnBack();
    void OnClear();
    void OnSelectAlias();
    void OnAliasSelChange();
    // Sends the code when one may be sent, and closes the dialog with OK in every case.
    void OnOK();

    int EntryState() const { return m_nEntryState; }
    std::uint16_t CurrentRAC() const { return m_nCurrentRAC; }
    // The channel index of the selected combo item; -1 when none is selected.
    int SelectedChannel() const;
    platform::MessageTarget& Target() { return m_target; }

    // The dialog's OK: the live-update question's Yes runs it too.
    void accept() override;

protected:
    bool event(QEvent* event) override;

private:
    QString CodeText() const;
    void SetCodeText(const QString& text);
    // Enables or disables a control, giving the focus to Cancel first when it loses it.
    void EnableControl(QWidget* control, bool enabled);

    ExCComboBox* m_channel = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_aliasName = nullptr;
    QListWidget* m_aliases = nullptr;
    QPushButton* m_selectAlias = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    int m_nEntryState = 0;
    std::uint16_t m_nCurrentRAC = 0;
    QtMessageTarget m_target{this};
};

// The open dialog, null while none is.
extern EnterRACDlg* pDlg_EnterRACDlg_G;
