// The "Date and Time" page of the system settings: the clock of the console electronics and the
// time format, sent to the central processor on Apply when they differ from what the page found.
// Cancel after such an Apply sends the time found back, advanced by the time the sheet was open.
#pragma once

#include "console/code/system_time_date.h"
#include "console/shell/property_sheet.h"
#include "platform/clock.h"
#include "support/timeinfo.h"

#include <cstdint>

class QLineEdit;
class QPushButton;
class QRadioButton;
class UpDownControl;

class SystemTimeDateDlg : public PropertyPage {
    Q_OBJECT

public:
    enum { IDD = 168 };
    enum : int {
        IDC_HOUR = 1163,
        IDC_HOUR_SPIN = 1164,
        IDC_MINUTE = 1165,
        IDC_MINUTE_SPIN = 1166,
        IDC_SECOND = 1167,
        IDC_SECOND_SPIN = 1168,
        IDC_DAY = 1169,
        IDC_DAY_SPIN = 1170,
        IDC_MONTH = 1171,
        IDC_MONTH_SPIN = 1172,
        IDC_YEAR = 1173,
        IDC_YEAR_SPIN = 1174,
        IDC_12H = 1215,
        IDC_24H = 1216,
        IDC_AM = 1217,
        IDC_PM = 1218,
        IDC_FORMAT_GROUP = 1594,
        IDC_DATE_TIME_GROUP = 1595,
        IDC_TIME_LABEL = 1596,
        IDC_DATE_LABEL = 1597,
    };

    // The snapshot is `snapshot` with the configured time format; `steady` measures how long ago
    // it was taken.
    SystemTimeDateDlg(const SystemTime& snapshot, platform::Clock& steady);
    ~SystemTimeDateDlg() override;

    void OnApply(bool closing) override;
    void OnCancel() override;

    // The date and time the fields show, the hour as 0 to 23.
    DateTimeValues ShownValues() const;
    bool IsTwelveHour() const { return m_timeFormat == kTimeFormat12Hour; }

protected:
    void OnInitDialog() override;

private:
    void ShowValues(const DateTimeValues& values);
    void ShowHour(int hour);
    void OnFieldChanged();
    // Shows the hour in the form of the format, which the page takes.
    void SetTimeFormat(int timeFormat);
    int Field(int id) const;
    void SetField(int id, int value);
    void SendTimeDate(const DateTimeValues& values, int timeFormat) const;

    DateTimeValues m_snapshot;
    int m_snapshotMilliseconds = 0;
    int m_snapshotFormat = kTimeFormat24Hour;
    platform::Clock& m_steady;
    std::int64_t m_snapshotAtMs = 0;
    int m_timeFormat = kTimeFormat24Hour;
    bool m_sent = false;
    bool m_correcting = false;

    QRadioButton* m_twelveHour = nullptr;
    QRadioButton* m_twentyFourHour = nullptr;
    QPushButton* m_am = nullptr;
    QPushButton* m_pm = nullptr;
};
