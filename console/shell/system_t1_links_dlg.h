// The T3 Links page of the system settings: asks the central processor for the status of one of
// its two T3 links and of one of that link's frames, and shows the alarm and the error counters
// it answers with. The page keeps the last answers until the sheet closes; an answer for another
// link or frame than the selected one is ignored.
#pragma once

#include "console/code/system_diagnostics.h"
#include "console/shell/property_sheet.h"

#include <cstdint>
#include <vector>

class QComboBox;

class SystemT1LinksDlg : public PropertyPage {
    Q_OBJECT

public:
    enum { IDD = 171 };
    enum : int {
        IDC_FRAME = 1221,
        IDC_FRAME_ALARM = 1222,  // then the frame's nine counters, 1223 to 1231
        IDC_LINK = 1233,
        IDC_LINK_ALARM = 1234,  // then the link's counters, 1235 to 1241 and 1245 to 1247
        IDC_REFRESH = 1708,
    };

    SystemT1LinksDlg();

    // The page changes nothing, so there is nothing to apply or put back.
    void OnApply(bool closing) override;
    void OnCancel() override;
    // Asks for the selected link's and frame's status.
    void OnSetActive() override;

    // Asks the central processor for the status of the selected link and of its selected frame.
    void RequestStatus();
    // A frame's status as the central processor answered: kept only for the selected frame, and
    // then shown.
    void SetFrameStatus(int frame, int alarm, const std::vector<std::uint16_t>& counters);
    void ShowFrameStatus();
    // A link's status, likewise kept only for the selected link.
    void SetLinkStatus(int link, int alarm, const std::vector<std::uint16_t>& counters);
    void ShowLinkStatus();

protected:
    void OnInitDialog() override;

private:
    void OnLinkChosen(int index);
    void OnFrameChosen(int index);
    // Fills the frame list for the selected link and selects its first frame.
    void FillFrames();

    // The selection, East and the first frame until the user chooses another.
    int m_link = kEastLink;
    int m_frame = 0;
    LinkStatusReading m_linkStatus;
    LinkStatusReading m_frameStatus;
    QComboBox* m_links = nullptr;
    QComboBox* m_frames = nullptr;
};
