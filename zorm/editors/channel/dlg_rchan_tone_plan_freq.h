// The tone plan frequency dialog (326, "Tone Signaling Frequency Settings"): the frequency tables
// of the plan selected in the tone signalling view — the sixteen TX/RX function tones with their
// talk permit marks, the two wildcard On/Off pairs and the eight Pelk/Drune tones. Only as many of
// each as the plan's counts say are offered; the "Default" plan is shown read only. The dialog
// works on a copy of the plan and hands it back to the view on OK when something changed. The
// talk permit column is shown but never editable. User-interface thread only.
#pragma once

#include "zorm/dbase/db_plans.h"
#include "zorm/editors/common/editor_dialog.h"

#include <QPointer>

#include <array>
#include <memory>

class ExCEditNum;
class FViewRChanTSignal;
class QCheckBox;
class QPushButton;

class DlgRChanTonePlanFreq : public EditorDialog {
    Q_OBJECT

public:
    static constexpr int IDD = 326;
    static constexpr int kHelpTopic = 22;
    static constexpr std::array<int, DbTonePlan::kNumTxRxFreqs> kTxRxEditIds{
        1373, 1374, 1375, 1230, 1233, 1234, 1235, 1236, 1237, 1238, 1239, 1240, 1241, 1242, 1243, 1244};
    static constexpr std::array<int, DbTonePlan::kNumTxRxFreqs> kTalkPermitIds{
        1222, 1231, 1245, 1246, 1247, 1248, 1249, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};
    static constexpr std::array<int, DbTonePlan::kNumWildcardFreqs> kWildcardOnIds{1226, 1229};
    static constexpr std::array<int, DbTonePlan::kNumWildcardFreqs> kWildcardOffIds{1227, 1260};
    static constexpr std::array<int, DbTonePlan::kNumPlDplFreqs> kPelkDruneIds{1228, 1232, 1261, 1262,
                                                                               1263, 1264, 1265, 1266};

    explicit DlgRChanTonePlanFreq(FViewRChanTSignal* view);
    ~DlgRChanTonePlanFreq() override;

    // Whether an enabled, non-empty edit or a talk permit box differs from the copy.
    bool HasChanges() const;
    // The main frame's close before a download.
    void CloseWithPrompt() { CloseForDownload(); }
    const DbTonePlan& Copy() const { return *m_copy; }
    ExCEditNum& Edit(int id) const;
    QCheckBox& TalkPermit(int row) const { return *m_talkPermit[static_cast<std::size_t>(row)]; }

protected:
    bool HoldsChanges() const override { return HasChanges(); }
    // OK with changes: the controls into the copy, the copy into the view.
    void WriteBack() override;

private:
    void Fill();
    // A group's edits changed: OK follows the validity of all three groups.
    void OnGroupChanged(const std::vector<ExCEditNum*>& group);
    static bool GroupValid(const std::vector<ExCEditNum*>& group);

    QPointer<FViewRChanTSignal> m_view;
    std::unique_ptr<DbTonePlan> m_copy;
    int m_plan = -1;
    std::vector<ExCEditNum*> m_txRx;
    std::vector<ExCEditNum*> m_wildcardOn;
    std::vector<ExCEditNum*> m_wildcardOff;
    std::vector<ExCEditNum*> m_wildcards;  // On and Off of both pairs
    std::vector<ExCEditNum*> m_pelkDrune;
    std::array<QCheckBox*, DbTonePlan::kNumTxRxFreqs> m_talkPermit{};
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
