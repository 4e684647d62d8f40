// The "Caller ID" page of the radio channel general editor (dialog 217): the caller-ID format of
// the edited interface, the Mixed-Mode stop delay, and a tab control of its own with three
// untitled inner pages that hold the settings of the chosen format: Quorvex (formats 2 and 5),
// DTMF (3) and the Vexa private ID load (6 and 7). The inner page shown, the stop delay controls
// and the first-time defaults of a format group follow the view's caller ID steps. The pages edit
// the view's working copy of the channel. User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_console.h"
#include "zorm/editors/channel/channel_page_helpers.h"
#include "zorm/editors/channel/rchan_page.h"
#include "zorm/editors/common/editor_page.h"

#include <cstdint>
#include <memory>
#include <string>

class CSpinButtonCtrl;
class DbChnInterface;
class DlgRChanGenCallerID;
class EntryListGrid;
class ExCComboBox;
class ExCEditNum;
class ExCEditNumUnsigned;
class ExCTabCtrl;
class FViewRChanGen;
class QCheckBox;
class QLabel;
class QRadioButton;

// The inner page of the formats 2 "Quorvex" and 5 "Mixed-Mode" (dialog 641): the Quorvex settings
// of the edited interface and every console's unit and group ID.
class DlgRChanGenCallerIDQuorvex : public EditorPage {
    Q_OBJECT

public:
    static constexpr int IDD = 641;
    static constexpr int IDC_IGNORE_MOBILE = 1014;
    static constexpr int IDC_ZEF_PRE_EMPHASIS = 1015;
    static constexpr int IDC_MUTE_MONITOR = 1016;
    static constexpr int IDC_BUSY_TIMER = 1017;
    static constexpr int IDC_PRETIME_TYPE = 1026;
    static constexpr int IDC_RAC_TYPE = 1027;
    static constexpr int IDC_PTT_ID_TYPE = 1028;
    static constexpr int IDC_RETRY_SPIN = 1029;
    static constexpr int IDC_PATIENCE_SPIN = 1030;
    static constexpr int IDC_LEADING_PRETIME = 1142;
    static constexpr int IDC_TRAILING_PRETIME = 1143;
    static constexpr int IDC_DEFAULT_RAC = 1144;
    static constexpr int IDC_RAC_PRETIME = 1145;
    static constexpr int IDC_DOS_COAST = 1146;
    static constexpr int IDC_RETRY_CONSTANT = 1147;
    static constexpr int IDC_LIMITED_PATIENCE = 1148;
    static constexpr int IDC_GROUP_ID = 1387;
    static constexpr int IDC_UNIT_ID = 1388;
    static constexpr int IDC_ID_GRID = 1390;
    static constexpr int IDC_ID_GROUP_BOX = 1391;

    DlgRChanGenCallerIDQuorvex(DlgRChanGenCallerID& parent, FViewRChanGen* view);
    ~DlgRChanGenCallerIDQuorvex() override;

    // The edited interface into the controls; every console's IDs into the grid.
    void LoadInterface();
    void FillIdGrid();
    void EnableDetails(bool enable, bool clear);
    // The controls into the edited interface; true when something changed.
    bool SaveData();
    int LogChanges(const DbChannel& edited, const DbChannel& saved);
    bool IsValid() const;
    // Stores the ID edits into the selected console's IDs.
    void StoreIds();

    ExCComboBox& PttIdType() const { return *m_cPttIdCbx; }
    ExCComboBox& RacType() const { return *m_cRacTypeCbx; }
    ExCEditNumUnsigned& UnitId() const { return *m_cUnitIdEdit; }
    ExCEditNumUnsigned& GroupId() const { return *m_cGroupIdEdit; }
    ExCEditNum& TrailingPretime() const { return *m_edtTrailing; }
    ExCEditNum& DefaultRac() const { return *m_edtDefaultRac; }
    ExCEditNum& RacPretime() const { return *m_edtRacPretime; }
    ExCEditNum& DosCoast() const { return *m_edtDosCoast; }
    QCheckBox& BusyTimer() const { return *m_cBusyTimerChk; }
    EntryListGrid& IdGrid() const { return *m_grdIds; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnIdEdit(bool unit);
    void OnSelChange();
    void OnRacType(bool user);
    void OnPttIdType(bool user);
    bool IdComplete(bool unit) const;
    bool IdsComplete() const { return IdComplete(true) && IdComplete(false); }
    void TakeConsoles();

    DlgRChanGenCallerID& m_parent;
    QCheckBox* m_cZefPreEmphasisChk = nullptr;
    ExCEditNumUnsigned* m_cUnitIdEdit = nullptr;
    ExCEditNumUnsigned* m_cGroupIdEdit = nullptr;
    CSpinButtonCtrl* m_spnRetry = nullptr;
    CSpinButtonCtrl* m_spnPatience = nullptr;
    ExCEditNum* m_edtPatience = nullptr;
    ExCEditNum* m_edtTrailing = nullptr;
    ExCEditNum* m_edtRetry = nullptr;
    ExCEditNum* m_edtRacPretime = nullptr;
    ExCEditNum* m_edtLeading = nullptr;
    ExCEditNum* m_edtDosCoast = nullptr;
    ExCEditNum* m_edtDefaultRac = nullptr;
    QCheckBox* m_cBusyTimerChk = nullptr;
    QCheckBox* m_cIgnoreMobileChk = nullptr;
    ExCComboBox* m_cRacTypeCbx = nullptr;
    ExCComboBox* m_cPttIdCbx = nullptr;
    QCheckBox* m_cMuteMonitorChk = nullptr;
    ExCComboBox* m_cPretimeCbx = nullptr;
    EntryListGrid* m_grdIds = nullptr;
    std::unique_ptr<DbRArray<DbConsole>> m_pCslsArDb;
    bool m_bIdChanged = false;
    bool m_bFilling = false;
};

// The inner page of format 3 "DTMF" (dialog 640): the DTMF decode settings (read from the main
// interface, written into both) and every console's DTMF unit ID with its digit count.
class DlgRChanGenCallerIDDTMF : public EditorPage {
    Q_OBJECT

public:
    static constexpr int IDD = 640;
    static constexpr int IDC_SELECTIVE_CALL = 1020;
    static constexpr int IDC_MIN_SPIN = 1023;
    static constexpr int IDC_MAX_SPIN = 1024;
    static constexpr int IDC_MIN_DIGITS = 1150;
    static constexpr int IDC_MAX_DIGITS = 1151;
    static constexpr int IDC_DIGIT_DURATION = 1152;
    static constexpr int IDC_LAST_DIGIT_WAIT = 1153;
    static constexpr int IDC_UNIT_ID = 1402;
    static constexpr int IDC_ID_GRID = 1403;
    static constexpr int IDC_SETTINGS_GROUP = 1404;

    DlgRChanGenCallerIDDTMF(DlgRChanGenCallerID& parent, FViewRChanGen* view);
    ~DlgRChanGenCallerIDDTMF() override;

    void LoadSettings();
    void RefreshSelectiveCall();
    void EnableDetails(bool enable, bool clear);
    bool SaveData();
    int LogChanges(const DbChannel& edited, const DbChannel& saved);
    bool IsValid() const;
    // Stores the ID edit into the selected console's ID and digit count.
    void StoreId();

    QCheckBox& SelectiveCall() const { return *m_cSelectiveCallChk; }
    ExCEditNumUnsigned& UnitId() const { return *m_cUnitIdEdit; }
    ExCEditNum& MinDigits() const { return *m_edtMin; }
    ExCEditNum& MaxDigits() const { return *m_edtMax; }
    ExCEditNum& DigitDuration() const { return *m_edtDuration; }
    EntryListGrid& IdGrid() const { return *m_grdIds; }

private:
    // Brings the IDs within the digit bounds, shows them in the grid and sets the edit's range.
    void Normalise();
    void OnDigitsChange(bool minimum);
    void OnIdEdit();
    void OnSelChange();
    bool IdComplete() const;
    void TakeConsoles();

    DlgRChanGenCallerID& m_parent;
    QCheckBox* m_cSelectiveCallChk = nullptr;
    ExCEditNumUnsigned* m_cUnitIdEdit = nullptr;
    CSpinButtonCtrl* m_spnMin = nullptr;
    CSpinButtonCtrl* m_spnMax = nullptr;
    ExCEditNum* m_edtMin = nullptr;
    ExCEditNum* m_edtMax = nullptr;
    ExCEditNum* m_edtDuration = nullptr;
    ExCEditNum* m_edtLastWait = nullptr;
    EntryListGrid* m_grdIds = nullptr;
    std::unique_ptr<DbRArray<DbConsole>> m_pCslsArDb;
    bool m_bIdChanged = false;
    int m_iMaxDigits = 6;
    int m_iMinDigits = 4;
    bool m_bFilling = false;
};

// The inner page of formats 6 "XQNR" and 7 "VKTS" (dialog 670): how the private ID is loaded.
class DlgRChanGenCallerID_XQNR_VKTS : public EditorPage {
    Q_OBJECT

public:
    static constexpr int IDD = 670;
    static constexpr int IDC_PRIVATE_ID_GROUP = 1700;
    static constexpr int IDC_MANUAL_LOAD = 1701;
    static constexpr int IDC_AUTO_LOAD = 1702;

    DlgRChanGenCallerID_XQNR_VKTS(DlgRChanGenCallerID& parent, FViewRChanGen* view);

    void LoadData();
    bool SaveData();
    void EnableControls(bool on);
    bool LogChanges(const DbChannel& edited, const DbChannel& saved);

    QRadioButton& ManualLoad() const { return *m_btnManual; }
    QRadioButton& AutoLoad() const { return *m_btnAuto; }
    // The index of the checked button, -1 none.
    int LoadMode() const;

private:
    DlgRChanGenCallerID& m_parent;
    QRadioButton* m_btnManual = nullptr;
    QRadioButton* m_btnAuto = nullptr;
    int m_iLoadMode = 0;
};

class DlgRChanGenCallerID : public EditorPage, public RChanPage {
    Q_OBJECT

public:
    static constexpr int IDD = 217;
    static constexpr int kTitleId = 256;
    static constexpr int kHelpTopic = 27;
    static constexpr int IDC_FORMAT = 1035;
    static constexpr int IDC_SUB_PAGES = 1389;
    static constexpr int IDC_FORMAT_LABEL = 1586;
    static constexpr int IDC_STOP_DELAY_LABEL = 1670;
    static constexpr int IDC_MS_LABEL = 1671;
    static constexpr int IDC_STOP_DELAY = 1672;

    explicit DlgRChanGenCallerID(FViewRChanGen& view);
    ~DlgRChanGenCallerID() override;

    // RChanPage.
    QWidget* Widget() override { return this; }
    void SelectInterface(bool main) override;
    void Load(const DbChannel& channel, int channelIndex) override;
    bool Store(DbChannel& channel) override;
    bool Compare(const DbChannel& working, const DbChannel& stored) override { return LogChanges(working, stored); }
    bool IsValid() const override;
    void Enable(bool enable, bool clear) override { EnableDetails(enable, clear); }
    int Choice(RChanChoice which) const override;
    void Select(RChanChoice which, int value) override;
    void ApplyCallerIdSteps(const CallerIdSteps& steps) override;
    void Reload() override { LoadData(); }
    QWidget* EntryControl() override;

    void FillFormatList();
    void LoadData();
    bool SaveData();
    void EnableDetails(bool enable, bool clear);
    bool LogChanges(const DbChannel& edited, const DbChannel& stored);
    void ShowStopDelay(bool show);
    void EnableStopDelay(bool on);

    // What the inner pages use.
    FViewRChanGen& View() const { return m_view; }
    // The edited interface of the view's working copy; null without one.
    DbChnInterface* Interface() const;
    DbChannel* Channel() const;
    bool MainEdited() const { return m_bMain; }
    int SelectedFormat() const;
    // Unless the view is adding a channel or the pages are being filled: marks the view modified.
    void MarkViewModified();
    // The view's editable flag after a change of a control that is `valid` now.
    void UpdateEditable(bool valid);
    bool IsFilling() const { return m_bFilling; }

    ExCComboBox& Format() const { return *m_cFormatCbx; }
    ExCEditNum& StopDelay() const { return *m_cStopDelayEdit; }
    ExCTabCtrl& SubPages() const { return *m_cSubPageTab; }
    DlgRChanGenCallerIDQuorvex& Quorvex() const { return *m_pDlgQuorvex; }
    DlgRChanGenCallerIDDTMF& Dtmf() const { return *m_pDlgDTMF; }
    DlgRChanGenCallerID_XQNR_VKTS& XqnrVkts() const { return *m_pDlgXQNRVKTS; }
    // The text of a label of the page without its trailing colon and blanks.
    std::string Label(int id) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnFormatChange();
    void OnStopDelayChange();
    // The page's and its inner pages' neighbours for Tab and Shift+Tab in the view.
    void SetNeighbours();

    FViewRChanGen& m_view;
    QLabel* m_cMsStatic = nullptr;
    QLabel* m_cStopDelayStatic = nullptr;
    ExCEditNum* m_cStopDelayEdit = nullptr;
    ExCTabCtrl* m_cSubPageTab = nullptr;
    ExCComboBox* m_cFormatCbx = nullptr;
    bool m_bMain = true;
    bool m_bFilling = false;
    DlgRChanGenCallerIDQuorvex* m_pDlgQuorvex = nullptr;
    DlgRChanGenCallerIDDTMF* m_pDlgDTMF = nullptr;
    DlgRChanGenCallerID_XQNR_VKTS* m_pDlgXQNRVKTS = nullptr;
};

// Adds the texts of the Caller ID and Conventional Pelmo pages to the program's string table.
void LoadCallerIdPageStrings();
