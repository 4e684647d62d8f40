// The General Settings page of the user preferences: tooltips, the call indicator delay, how many
// PTT unit IDs are kept, where command views and keypads open, the enlarged indicators area, what
// makes a tab flash and the receiver list's columns.
#pragma once

#include "console/code/user_prefs_general.h"
#include "console/shell/user_prefs_sheet.h"

class QCheckBox;
class QLineEdit;
class UpDownControl;

class UserPrefWorkspaceDlg : public UserPrefsPage {
    Q_OBJECT

public:
    enum { IDD = 221 };
    enum : int {
        IDC_SHOW_TOOLTIPS = 1138,
        IDC_CALL_LED_DELAY = 1163,
        IDC_CALL_LED_DELAY_SPIN = 1164,
        IDC_LAST_PTT_IDS = 1165,
        IDC_LAST_PTT_IDS_SPIN = 1166,
        IDC_RECEIVER_COLUMNS = 1167,
        IDC_RECEIVER_COLUMNS_SPIN = 1168,
        IDC_PHONE_RINGING_ON_TAB = 1196,
        IDC_CHANNEL_EMERG_ON_TAB = 1199,
        IDC_UNIQUE_CHAN_DLG_LOCATION = 1419,
        IDC_UNIQUE_PHONE_DLG_LOCATION = 1420,
        IDC_ENLARGED_PHONE_IND_AREA = 1421,
    };

    // Keeps the settings and the configuration's modified mark as they are now.
    explicit UserPrefWorkspaceDlg(UserPrefsSheet& sheet);

    void OnApply(bool closing) override;
    void OnCancel() override;

    // What the controls hold now; a number field left empty gives its setting's current value.
    GeneralSettings Edited() const;
    const GeneralSettings& Saved() const { return m_saved; }

protected:
    void OnInitDialog() override;

private:
    struct NumberField {
        GeneralNumberField field;
        QLineEdit* edit = nullptr;
        UpDownControl* spin = nullptr;
    };

    void SetUpField(NumberField& number, int editId, int spinId, int value);
    void OnTyped(const NumberField& number);
    static int ValueOf(const NumberField& number, int current);

    GeneralSettings m_saved;
    bool m_savedModified = false;
    NumberField m_callLedDelay{GeneralNumberField::CallLedDelay};
    NumberField m_lastPttIds{GeneralNumberField::LastPttIds};
    NumberField m_receiverColumns{GeneralNumberField::ReceiverColumns};
};
