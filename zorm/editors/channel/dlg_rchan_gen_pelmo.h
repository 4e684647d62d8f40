// The "Conventional Pelmo" page of the radio channel general editor (dialog 381): the channel-wide
// settings of a conventional Pelmo 25 digital channel. The channel modes apply with the signalling
// method "Conv. Pelmo" (5); the Pelmo 25 settings in addition with the caller-ID formats "Pelmo 25"
// and "Mixed-Mode"; the common encryption key references, the consoles' Pelmo unit IDs and the two
// option boxes once a channel mode is checked. The page edits the view's working copy of the
// channel. User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_console.h"
#include "zorm/editors/channel/rchan_page.h"
#include "zorm/editors/common/editor_page.h"

#include <memory>

// Forward declarations are enough here because the header only stores pointers and references to
// these classes and never calls into them. An inline body that used a member of one would need its
// full header.
class CSpinButtonCtrl;
class EntryListGrid;
class ExCEditNum;
class ExCEditNumUnsigned;
class FViewRChanGen;
class QCheckBox;
class QPushButton;

// EditorPage comes first among the bases because Qt's meta-object compiler expects the
// QObject-derived base of a Q_OBJECT class in first place. RChanPage adds the calls through which
// the page can be driven without knowing its concrete type.
class DlgRChanGenPelmo : public EditorPage, public RChanPage {
    Q_OBJECT

public:
    // The control numbers skip 1193 and 1199, and the group boxes lie far outside the run, so an
    // ID can't be worked out by counting on from its neighbour.
    static constexpr int IDD = 381;
    static constexpr int kTitleId = 324;
    static constexpr int kHelpTopic = 28;
    static constexpr int IDC_PTT_ID = 1181;
    static constexpr int IDC_BUSY_TIMER = 1182;
    static constexpr int IDC_IGNORE_MOBILE = 1183;
    static constexpr int IDC_TOVIX_PATCH = 1184;
    static constexpr int IDC_SCAN = 1185;
    static constexpr int IDC_ANALOG = 1186;
    static constexpr int IDC_DIGITAL_CLEAR = 1187;
    static constexpr int IDC_DIGITAL_CODED = 1188;
    static constexpr int IDC_RETRY_CONSTANT = 1189;
    static constexpr int IDC_LIMITED_PATIENCE = 1190;
    static constexpr int IDC_ACK_PRETIME = 1191;
    static constexpr int IDC_CKR_GRID = 1192;
    static constexpr int IDC_CKR_VALUE = 1194;
    static constexpr int IDC_UNIT_GRID = 1195;
    static constexpr int IDC_UNIT_ID = 1196;
    static constexpr int IDC_ADD = 1197;
    static constexpr int IDC_DELETE = 1198;
    static constexpr int IDC_RETRY_SPIN = 1200;
    static constexpr int IDC_PATIENCE_SPIN = 1201;
    static constexpr int IDC_CKR_GROUP = 1582;
    static constexpr int IDC_UNIT_GROUP = 1583;
    static constexpr int IDC_MODES_GROUP = 1587;
    static constexpr int IDC_SETTINGS_GROUP = 1669;

    // The view is kept by reference, so it must outlive the page, and the page can't be moved to
    // another view later.
    explicit DlgRChanGenPelmo(FViewRChanGen& view);
    ~DlgRChanGenPelmo() override;

    // RChanPage.
    QWidget* Widget() override { return this; }
    // Only the flag changes here. The controls keep what they show until they are filled again, so
    // after SelectInterface(false) the page still displays the values it had before the call.
    void SelectInterface(bool main) override { m_bMain = main; }
    void Load(const DbChannel& channel, int channelIndex) override;
    bool Store(DbChannel& channel) override;
    // The argument order matters: the working channel goes in as the edited side and the stored
    // one as the base. Both have the same type, so the compiler would not notice a swap. The
    // result of LogChanges is passed on unchanged.
    bool Compare(const DbChannel& working, const DbChannel& stored) override { return LogChanges(working, stored); }
    bool IsValid() const override;
    // The two flags go on in the same order. Both are bool, so exchanging them would compile and
    // turn a request to disable and clear into one to enable and keep.
    void Enable(bool enable, bool clear) override { EnableDetails(enable, clear); }
    int Choice(RChanChoice which) const override;
    void ApplyCallerIdSteps(const CallerIdSteps& steps) override;
    void CheckAllCallTypes() override;
    QWidget* EntryControl() override;

    void LoadData();
    void EnableChannelModes(bool on);
    void EnablePelmoSettings(bool on);
    void ShowLists(bool on);
    void EnableDetails(bool enable, bool clear);
    bool SaveData();
    bool LogChanges(const DbChannel& edited, const DbChannel& stored);

    // These accessors dereference pointers that start out null, so they may be called only after
    // the controls have been created. Being const protects just the pointers: the caller gets a
    // modifiable control even from a const page. The scan, ignore-mobile, busy-timer and
    // limited-patience controls have no accessor and stay internal to the class.
    QCheckBox& PttId() const { return *m_chkPttId; }
    QCheckBox& Analog() const { return *m_chkAnalog; }
    QCheckBox& DigitalClear() const { return *m_chkDigitalClear; }
    QCheckBox& DigitalCoded() const { return *m_chkDigitalCoded; }
    QCheckBox& TovixPhonePatch() const { return *m_chkTovix; }
    ExCEditNum& RetryConstant() const { return *m_edtRetryConstant; }
    ExCEditNum& AckPretime() const { return *m_edtAckPretime; }
    ExCEditNumUnsigned& CkrValue() const { return *m_edtCkrValue; }
    ExCEditNumUnsigned& UnitId() const { return *m_edtUnitId; }
    EntryListGrid& CkrGrid() const { return *m_gridCkr; }
    EntryListGrid& UnitGrid() const { return *m_gridUnitIds; }
    QPushButton& AddButton() const { return *m_btnAdd; }
    QPushButton& DeleteButton() const { return *m_btnDelete; }

    void OnAdd();
    void OnDelete();

private:
    // The channel is handed out as a modifiable pointer although the method is const, so a write
    // through it from a const method compiles and changes the channel itself.
    DbChannel* Channel() const;
    DbChnInterface* Interface() const;
    int SignalingMethod() const;
    int CallerIdFormat() const;
    int CheckedModes() const;
    // The clicked box is passed in, so one handler can serve several mode boxes and still tell
    // which of them the user changed.
    void OnModeClick(QCheckBox* clicked);
    void MarkViewModified();
    void UpdateEditable(bool valid);
    // The validity check is split by list, so the key references and the unit IDs can be judged
    // independently. Both halves are const and so can't set the page's flags.
    bool CkrPartValid() const;
    bool UnitPartValid() const;
    void TakeCkrValue();
    void TakeUnitId();
    void OnCkrEdit();
    void OnUnitEdit();
    void OnCkrSelChange();
    void OnUnitSelChange();
    void TakeConsoles();

    // Not owned: destroying the page leaves the view alone.
    FViewRChanGen& m_view;
    // The control pointers are plain pointers, so the page's members do not delete what they point
    // to. Qt deletes a widget together with its parent, which makes a second owner, such as a
    // smart pointer, wrong for any control parented to the page.
    QCheckBox* m_chkScan = nullptr;
    QCheckBox* m_chkPttId = nullptr;
    QCheckBox* m_chkTovix = nullptr;
    QCheckBox* m_chkIgnoreMobile = nullptr;
    QCheckBox* m_chkBusyTimer = nullptr;
    QCheckBox* m_chkDigitalCoded = nullptr;
    QCheckBox* m_chkDigitalClear = nullptr;
    QCheckBox* m_chkAnalog = nullptr;
    CSpinButtonCtrl* m_spnLimitedPatience = nullptr;
    CSpinButtonCtrl* m_spnRetryConstant = nullptr;
    ExCEditNumUnsigned* m_edtUnitId = nullptr;
    ExCEditNumUnsigned* m_edtCkrValue = nullptr;
    ExCEditNum* m_edtAckPretime = nullptr;
    ExCEditNum* m_edtLimitedPatience = nullptr;
    ExCEditNum* m_edtRetryConstant = nullptr;
    EntryListGrid* m_gridCkr = nullptr;
    EntryListGrid* m_gridUnitIds = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnDelete = nullptr;
    // Owned by the page and released with it. It is empty until an array is assigned, so test it
    // before use. As a unique_ptr it also keeps the page from being copied.
    std::unique_ptr<DbRArray<DbConsole>> m_pCslsArDb;
    // A new page starts on the main interface, so SelectInterface is needed first only when the
    // other one is wanted.
    bool m_bMain = true;
    bool m_bFilling = false;
    bool m_bSelectingCkr = false;
    bool m_bSelectingUnitId = false;
    // Each list has its own change flag, so an edit to the key references can be recorded without
    // marking the unit IDs as changed, and the other way round.
    bool m_bCkrChanged = false;
    bool m_bUnitIdsChanged = false;
};
