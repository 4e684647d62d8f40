// The Activity Log Setting page of the user preferences: which lists of calls the activity log
// shows as tabs and which columns it shows. Each group keeps at least one box ticked.
#pragma once

#include "console/shell/user_prefs_sheet.h"

#include <cstdint>

class UserPrefActLogSettingDlg : public UserPrefsPage {
    Q_OBJECT

public:
    enum { IDD = 106 };
    enum : int {
        IDC_LIST_ALL = 1300,
        IDC_LIST_EMERGENCY = 1301,
        IDC_LIST_SELECTED = 1302,
        IDC_LIST_UNSELECTED = 1303,
        IDC_COLUMN_CHANNEL = 1319,
        IDC_COLUMN_CALLER_ID = 1320,
        IDC_COLUMN_TYPE = 1321,
        IDC_COLUMN_TIME_ON = 1322,
        IDC_COLUMN_TIME_OFF = 1323,
        IDC_COLUMN_QUALIFIER = 1324,
    };
    // ApplyTabSettings modes.
    static constexpr int kApplyClosing = 0;
    static constexpr int kApplyPreview = 1;
    static constexpr int kApplyCancel = 2;

    // Keeps the tab word and the configuration's modified mark as they are now, and has the
    // activity log keep its column widths.
    explicit UserPrefActLogSettingDlg(UserPrefsSheet& sheet);

    void OnApply(bool closing) override;
    void OnCancel() override;

    // The bits of the ticked boxes.
    std::uint16_t TickedBits() const;

protected:
    void OnInitDialog() override;

private:
    void ApplyOneBoxRule();

    std::uint16_t m_savedTabs = 0;
    bool m_savedModified = false;
};
