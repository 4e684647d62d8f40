// The date and time setup: the program's own clock (the main frame clock that stamps the log),
// optionally the PC clock, the 12- or 24-hour time format and whether the PC clock follows the
// central processor's time. When this PC keeps the system's time, OK also sends the new time to
// the central processor. Which controls may be used depends on the clock source of the system
// record that the main frame keeps.
//
// At most one is open: the Date and Time command opens it with open() (modal for the user, without
// a loop of its own) and it is deleted when it closes.
#pragma once

#include "zorm/dbase/db_system.h"

#include <QDialog>

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

class QDate;
class QTime;

// What the clock source of the system record (null: there is none) lets the user change.
struct SetupEnabling {
    bool updateBios = true;  // the "Update PC Bios" check box
    bool dateTime = true;    // the date and time pickers
};
SetupEnabling SetupEnablingOf(const DbSysFeature* feature);

// Whether OK sets the clocks: without a record, or when this PC keeps the system's time.
bool SetupSetsClock(const DbSysFeature* feature);

// The change log's line of an OK that sets the clock to `chosen`: with a record the date and the
// time in the time format, else only that they changed.
std::string SetupChangeLogText(const DbSysFeature* feature, const std::tm& chosen, bool twelveHour);

class DlgSetup : public QDialog {
    Q_OBJECT

public:
    enum { IDD = 396 };
    enum : int {
        IDC_UPDATE_BIOS = 1252,
        IDC_DATE = 1253,
        IDC_TIME = 1254,
        IDC_12_HOURS = 1255,
        IDC_24_HOURS = 1256,
    };

    // Takes the main frame's clock, a copy of its system record and the settings.
    explicit DlgSetup(QWidget* parent = nullptr);
    ~DlgSetup() override;

    // The Date and Time command: a new dialog, opened and deleted when it closes; null (and
    // nothing done) while one is open.
    static DlgSetup* OpenOnce(QWidget* parent);
    // The open one, or null.
    static DlgSetup* Current();

    // The main frame's clock tick: the shown date and time run on by a second.
    void OnTick();
    // Sets the time format, the check box and, when this PC keeps the time, the clocks (see the
    // header), saves the settings and closes.
    void OnOK();
    // A download is about to replace the system database: without changes the dialog is
    // cancelled, with changes the user chooses between saving them (OK) and cancelling them; No is
    // the default.
    void OnCloseRequest();
    // A picker was changed, or the time format or check box differs from the settings.
    bool HasChanges() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool TwelveHour() const;
    // The date and time the pickers show, as a local calendar time.
    std::tm Chosen() const;
    void ShowChosen(const QDate& date, const QTime& time);
    void ShowTimeFormat(bool twelveHour);

    std::unique_ptr<DbSysFeature> m_pSysFeature;
    bool m_changed = false;
    // Set while the dialog itself moves the pickers, which is no change of the user's.
    bool m_showing = false;
};
