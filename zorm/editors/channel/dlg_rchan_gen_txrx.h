// The "TX/RX" page (dialog 211) of the radio channel general editor: the transmit and receive
// settings of the interface the view shows (main or alternate) and three settings of the whole
// channel (mode, unselect speaker, audible muting level), which only the main interface edits.
// Which controls apply follows the channel mode and the signalling method; a change of mode frees
// the channel's radio circuit or audio port at once and goes through the view to the other pages.
// The page edits the view's working copy of the channel. User-interface thread only.
#pragma once

#include "zorm/editors/channel/rchan_page.h"
#include "zorm/editors/channel/txrx_rules.h"
#include "zorm/editors/common/editor_page.h"

#include <string>
#include <vector>

class CSpinButtonCtrl;
class DbChnInterface;
class ExCComboBox;
class ExCEditNum;
class FViewRChanGen;
class QAbstractButton;
class QCheckBox;

class DlgRChanGenTXRX : public EditorPage, public RChanPage {
    Q_OBJECT

public:
    static constexpr int IDD = 211;
    static constexpr unsigned kTitleId = 255;
    static constexpr int kHelpTopic = 26;
    static constexpr int IDC_MODE = 1034;
    static constexpr int IDC_FREQUENCIES = 1140;
    static constexpr int IDC_FREQUENCIES_SPIN = 1015;
    static constexpr int IDC_MUTE_RECEIVERS = 1021;
    static constexpr int IDC_MONITOR = 1714;
    static constexpr int IDC_INDIRECT_CHANNEL = 1042;
    static constexpr int IDC_INDIRECT_FREQUENCY = 1030;
    static constexpr int IDC_TALKGROUP = 1151;
    static constexpr int IDC_TALKGROUP_SPIN = 1393;
    static constexpr int IDC_TX_LEVEL = 1141;
    static constexpr int IDC_TX_LEVEL_SPIN = 1012;
    static constexpr int IDC_RECORDER_LEVEL = 1142;
    static constexpr int IDC_RECORDER_LEVEL_SPIN = 1013;
    static constexpr int IDC_WILDCARDS = 1145;
    static constexpr int IDC_WILDCARDS_SPIN = 1079;
    static constexpr int IDC_SQUELCH_CODES = 1146;
    static constexpr int IDC_SQUELCH_CODES_SPIN = 1031;
    static constexpr int IDC_MARKER_TONE = 1150;
    static constexpr int IDC_MARKER_TONE_SPIN = 1032;
    static constexpr int IDC_PRE_TONE = 1149;
    static constexpr int IDC_PRE_TONE_SPIN = 1392;
    static constexpr int IDC_VOICE_DELAY = 1022;
    static constexpr int IDC_VOICE_DELAY_EDIT = 1144;
    static constexpr int IDC_VOICE_DELAY_UNIT = 1167;
    static constexpr int IDC_TIMEOUT = 1024;
    static constexpr int IDC_TIMEOUT_EDIT = 1143;
    static constexpr int IDC_TIMEOUT_SPIN = 1025;
    static constexpr int IDC_DE_EMPHASIS = 1020;
    static constexpr int IDC_PELK_STRIP = 1017;
    static constexpr int IDC_RX_LEVEL = 1147;
    static constexpr int IDC_RX_LEVEL_SPIN = 1023;
    static constexpr int IDC_HIGH_SPEED_MUTE = 1018;
    static constexpr int IDC_AUDIBLE_MUTING = 1019;
    static constexpr int IDC_HANGOVER = 1148;
    static constexpr int IDC_CALL_DETECTION = 1026;
    static constexpr int IDC_THRESHOLD = 1029;
    static constexpr int IDC_IMPEDANCE = 1028;
    static constexpr int IDC_IMPEDANCE_LABEL = 1168;
    static constexpr int IDC_UNSELECT_SPEAKER = 1027;
    // The labels the change log names the fields by, and the two group boxes.
    static constexpr int IDC_MODE_LABEL = 1900;
    static constexpr int IDC_FREQUENCIES_LABEL = 1901;
    static constexpr int IDC_MONITOR_LABEL = 1902;
    static constexpr int IDC_INDIRECT_CHANNEL_LABEL = 1903;
    static constexpr int IDC_INDIRECT_FREQUENCY_LABEL = 1904;
    static constexpr int IDC_TALKGROUP_LABEL = 1905;
    static constexpr int IDC_TX_LEVEL_LABEL = 1906;
    static constexpr int IDC_RECORDER_LEVEL_LABEL = 1907;
    static constexpr int IDC_WILDCARDS_LABEL = 1908;
    static constexpr int IDC_SQUELCH_CODES_LABEL = 1909;
    static constexpr int IDC_MARKER_TONE_LABEL = 1910;
    static constexpr int IDC_PRE_TONE_LABEL = 1911;
    static constexpr int IDC_RX_LEVEL_LABEL = 1912;
    static constexpr int IDC_HANGOVER_LABEL = 1913;
    static constexpr int IDC_CALL_DETECTION_LABEL = 1914;
    static constexpr int IDC_THRESHOLD_LABEL = 1915;
    static constexpr int IDC_UNSELECT_SPEAKER_LABEL = 1916;
    static constexpr int IDC_TIMEOUT_UNIT = 1917;
    static constexpr int IDC_TX_GROUP = 1918;
    static constexpr int IDC_RX_GROUP = 1919;
    // Messages.
    static constexpr unsigned kPagerConflictId = 770;
    static constexpr unsigned kDeleteAlternateId = 596;

    explicit DlgRChanGenTXRX(FViewRChanGen& view);
    ~DlgRChanGenTXRX() override;

    // The page's texts in the program's string table.
    static void LoadStrings();

    // RChanPage.
    QWidget* Widget() override { return this; }
    void SelectInterface(bool main) override { SetInterface(main); }
    void Load(const DbChannel& /*channel*/, int /*channelIndex*/) override { LoadPage(m_bMain); }
    bool Store(DbChannel& /*channel*/) override { return StorePage(); }
    bool Compare(const DbChannel& working, const DbChannel& stored) override { return ComparePage(working, stored); }
    bool IsValid() const override { return IsPageValid(); }
    void Enable(bool enable, bool clear) override { EnablePage(enable, clear); }
    int Choice(RChanChoice which) const override;
    void Select(RChanChoice which, int value) override;
    void ApplyModeSteps(const ModeSteps& steps) override;
    void ApplyModeLocks(const ModeSteps& steps) override;
    void ApplySignalingSteps(const SignalingSteps& steps) override;
    void ApplyMethodChoice(const MethodChoiceEffects& effects) override;
    void ApplyMethodStore(const MethodStoreSteps& steps, const DbChnInterface& face) override;
    void SetModeChoices(const ModeChoices& choices) override;
    QWidget* EntryControl() override;

    void SetInterface(bool main);
    void LoadPage(bool main);
    // The controls into the working channel (only while the view is modified); true when it
    // changed.
    bool StorePage();
    bool ComparePage(const DbChannel& working, const DbChannel& stored);
    bool IsPageValid() const;
    void EnablePage(bool enable, bool clear);
    void FillIndirectChannels();
    void SetFrequencyRange();
    void ApplyModeEnabling(bool reset);

    // The handlers of the controls (a user's choice).
    void OnModeChange();
    void OnIndirectChannelChange();
    void OnCallDetectionChange();
    void OnTimeoutClick();
    void OnEditChange(int id);
    void OnFrequencyCountLeave();

    // What the tests look at.
    ExCComboBox& Mode() const { return *m_cbMode; }
    ExCComboBox& IndirectChannels() const { return *m_cbIndirectChannel; }
    ExCComboBox& IndirectFrequencies() const { return *m_cbIndirectFrequency; }
    ExCComboBox& Monitor() const { return *m_cbMonitor; }
    ExCComboBox& CallDetection() const { return *m_cbCallDetection; }
    ExCComboBox& Threshold() const { return *m_cbThreshold; }
    ExCComboBox& Impedance() const { return *m_cbImpedance; }
    ExCComboBox& UnselectSpeaker() const { return *m_cbUnselectSpeaker; }
    ExCEditNum& Edit(int id) const;
    CSpinButtonCtrl& Spin(int id) const;
    QCheckBox& Box(int id) const;
    bool IsModeChanged() const { return m_bModeChanged; }

private:
    DbChnInterface* Face() const;
    DbChannel* Channel() const;
    int Method() const;
    int SelectedMode() const;
    bool Loading() const;
    void MarkModified();
    void InitControls();
    void ShowValue(int id, int value);
    void ShowEmpty(int id);
    void EnableEdit(int id, bool enable);
    void EnableLabelled(int id, bool enable);
    void EnableMuteReceivers();
    void EnableImpedance();
    void SelectCallDetection(bool voice);
    // The frequency count into the interface and the indirect bookkeeping; true when stored.
    bool StoreFrequencyCount();
    // The change of mode: the external pager's refusal, then the ports given back.
    bool PagerRefusesMode(int mode) const;
    void ChangeMode(int mode);
    void ResetSevenEdits();
    std::string FieldLabel(TxRxField field) const;
    std::string FieldValue(TxRxField field, const DbChannel& working) const;

    FViewRChanGen& m_view;
    bool m_bMain = true;
    int m_nAcceptedMode = 0;
    bool m_bModeChanged = false;
    bool m_bPageChanged = false;
    bool m_bApplying = false;

    ExCComboBox* m_cbMode = nullptr;
    ExCComboBox* m_cbMonitor = nullptr;
    ExCComboBox* m_cbIndirectChannel = nullptr;
    ExCComboBox* m_cbIndirectFrequency = nullptr;
    ExCComboBox* m_cbCallDetection = nullptr;
    ExCComboBox* m_cbThreshold = nullptr;
    ExCComboBox* m_cbImpedance = nullptr;
    ExCComboBox* m_cbUnselectSpeaker = nullptr;
};
