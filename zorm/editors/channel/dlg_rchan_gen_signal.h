// The "Signaling" page (dialog 213) of the radio channel general editor: for the interface the
// view shows (main or alternate) the signalling method, the tone and DC signalling plans, the
// mobile radio type and its connection, the repeater type and the remote repeat disable with its
// relay (chosen in the relay port dialog). Which methods are offered follows the wiring, the VIK
// half that serves the radio circuit and the channel mode; a change of method goes through the
// view to the other pages. The page edits the view's working copy of the channel. User-interface
// thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_plans.h"
#include "zorm/editors/channel/rchan_page.h"
#include "zorm/editors/channel/signal_rules.h"
#include "zorm/editors/common/editor_page.h"

#include <QWidget>

#include <memory>

class DbChnInterface;
class ExCComboBox;
class FViewRChanGen;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

class DlgRChanGenSignal : public EditorPage, public RChanPage {
    Q_OBJECT

public:
    static constexpr int IDD = 213;
    static constexpr unsigned kTitleId = 254;
    static constexpr int kHelpTopic = 25;
    static constexpr int IDC_METHOD = 1033;
    static constexpr int IDC_TONE_PLAN = 1036;
    static constexpr int IDC_DC_PLAN = 1037;
    static constexpr int IDC_MOBILE_TYPE = 1038;
    static constexpr int IDC_CONNECTION = 1397;
    static constexpr int IDC_DIRECT = 1398;
    static constexpr int IDC_THROUGH_KTX = 1399;
    static constexpr int IDC_REPEATER = 1030;
    static constexpr int IDC_REMOTE_DISABLE = 1039;
    static constexpr int IDC_RELAY_BUTTON = 1002;
    static constexpr int IDC_TALK_PERMIT = 1022;
    static constexpr int IDC_METHOD_LABEL = 1555;
    static constexpr int IDC_TONE_PLAN_LABEL = 1556;
    static constexpr int IDC_DC_PLAN_LABEL = 1557;
    static constexpr int IDC_MOBILE_TYPE_LABEL = 1150;
    static constexpr int IDC_REPEATER_LABEL = 1558;
    static constexpr int IDC_REMOTE_DISABLE_LABEL = 1559;
    // Messages.
    static constexpr unsigned kPagerConflictId = 770;
    static constexpr unsigned kDeleteAlternateId = 475;
    static constexpr unsigned kEncryptionPlanId = 368;
    static constexpr unsigned kRepeatDisableRelayId = 351;

    explicit DlgRChanGenSignal(FViewRChanGen& view);
    ~DlgRChanGenSignal() override;

    // The page's texts in the program's string table.
    static void LoadStrings();
    // "Add Repeat Disable Relay" or "Edit Repeat Disable Relay".
    static QString RelayButtonText(bool edit);

    // RChanPage.
    QWidget* Widget() override { return this; }
    void SelectInterface(bool main) override;
    void Load(const DbChannel& channel, int channelIndex) override;
    bool Store(DbChannel& channel) override;
    bool Compare(const DbChannel& working, const DbChannel& stored) override { return LogChanges(&working, &stored); }
    bool IsValid() const override { return IsInputValid(); }
    std::string InvalidReason() const override;
    void Enable(bool enable, bool clear) override { EnableControls(enable, clear); }
    int Choice(RChanChoice which) const override;
    void Select(RChanChoice which, int value) override;
    void ApplyModeLocks(const ModeSteps& steps) override;
    void ApplySignalingSteps(const SignalingSteps& steps) override;
    void Reload() override { LoadFromInterface(); }
    void RefillMethods() override { FillSignalingMethods(); }
    QWidget* EntryControl() override;

    void FillSignalingMethods();
    void LoadFromInterface();
    // The controls into the interface (only while the view is modified); true when it changed.
    bool SaveToInterface();
    void EnableControls(bool enable, bool clear);
    bool LogChanges(const DbChannel* working, const DbChannel* stored);
    bool IsInputValid() const;
    void UpdateRepeatDisableButton();
    // A copy of the edited interface, and a copy written back (the relay port dialog).
    std::unique_ptr<DbChnInterface> GetInterfaceCopy() const;
    void SetInterface(const DbChnInterface& face);
    void SetChanged() { m_bChanged = true; }
    FViewRChanGen& View() const { return m_view; }
    // The console chosen on the Configuration page (the interface's without one).
    int ConsoleIndex() const { return ConfigChoice(RChanChoice::Console); }

    // The handlers of the controls (a user's choice).
    void OnSignalingMethodChange();
    void OnTonePlanChange();
    void OnRepeaterTypeChange(bool byUser);
    void OnRemoteRepeatDisableChange(bool byUser);
    void OnMobileTypeChange();
    void OnRepeatDisableRelay();

    // What the tests look at.
    ExCComboBox& Methods() const { return *m_cbMethod; }
    ExCComboBox& TonePlans() const { return *m_cbTonePlan; }
    ExCComboBox& DcPlans() const { return *m_cbDcPlan; }
    ExCComboBox& MobileTypes() const { return *m_cbMobileType; }
    ExCComboBox& Repeaters() const { return *m_cbRepeater; }
    ExCComboBox& RemoteDisable() const { return *m_cbRemoteDisable; }
    QPushButton& RelayButton() const { return *m_btnRelay; }
    QRadioButton& Direct() const { return *m_rbDirect; }
    QRadioButton& ThroughKtx() const { return *m_rbKtx; }

private:
    DbChnInterface* Face() const;
    DbChnInterface* OtherFace() const;
    // The Configuration page's choice, else the interface's stored value.
    int ConfigChoice(RChanChoice which) const;
    bool Loading() const;
    void MarkModified();
    void OfferLocalRepeater(bool offer);
    void OfferContinuousTone(bool offer);
    void FillPlanLists();
    std::string LabelText(int id) const;

    FViewRChanGen& m_view;
    bool m_bMain = true;
    std::unique_ptr<DbRArray<DbTonePlan>> m_pTonePlanArDb;
    int m_nPrevMethod = -1;
    bool m_bChanged = false;
    bool m_bFilling = false;
    // The method list is being rebuilt: a refill that the cascade of its own change asks for
    // is the same list and is not built again.
    bool m_bRefilling = false;
    // While the view follows the user's method choice: a refill of the list on the way (the
    // Configuration page refreshes its console) keeps that choice instead of the stored one.
    bool m_bFollowingChoice = false;

    ExCComboBox* m_cbMethod = nullptr;
    ExCComboBox* m_cbTonePlan = nullptr;
    ExCComboBox* m_cbDcPlan = nullptr;
    ExCComboBox* m_cbMobileType = nullptr;
    ExCComboBox* m_cbRepeater = nullptr;
    ExCComboBox* m_cbRemoteDisable = nullptr;
    QRadioButton* m_rbDirect = nullptr;
    QRadioButton* m_rbKtx = nullptr;
    QPushButton* m_btnRelay = nullptr;
    QCheckBox* m_chkTalkPermit = nullptr;
    std::vector<QWidget*> m_talkPermitEdits;
};
