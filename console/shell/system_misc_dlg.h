// The "Misc." page of the system settings: the central processor's reset.
#pragma once

#include "console/shell/property_sheet.h"

#include <functional>

class SystemMiscDlg : public PropertyPage {
    Q_OBJECT

public:
    enum { IDD = 169 };
    enum : int { IDC_RESET_GROUP = 1556, IDC_ZUR_RESET = 1220 };

    // `endSheet` ends the sheet that holds the page once the reset was sent.
    explicit SystemMiscDlg(std::function<void()> endSheet);

    void OnApply(bool closing) override;
    void OnCancel() override;

    // Resets the central processor at once (no confirmation) and notes it in the event log.
    void OnZurReset();

protected:
    void OnInitDialog() override;

private:
    std::function<void()> m_endSheet;
};
