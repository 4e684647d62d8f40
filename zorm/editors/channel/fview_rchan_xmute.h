// The radio cross-mute editor (form 317): the pairs of channel frequencies that mute each other,
// and the cross-muting attenuation level of the system features record. A triangle check grid of
// every defined channel marks the channel pairs that have at least one frequency pair; a click
// opens the frequency pair dialog for the two channels. OK stores the change lists and the level;
// Send Update sends the level's region and the changed pairs, or the whole table when they do not
// fit the queue. User-interface thread only.
#pragma once

#include "zorm/dbase/db_channel_lists.h"
#include "zorm/dbase/db_system.h"
#include "zorm/editors/channel/fview_rchan_pairs.h"

#include <memory>

class ExCComboBox;

class FViewRChanXMute : public FViewRChanPairs {
    Q_OBJECT

public:
    static constexpr int IDD = 317;
    static constexpr int kCommand = 32807;
    static constexpr int kHelpTopic = 14;
    static constexpr int IDC_ATTENUATION_LABEL = 1500;
    static constexpr int IDC_ATTENUATION = 1027;
    static constexpr unsigned kAudibleTextId = 224;
    static constexpr unsigned kMutedTextId = 225;
    // Live update regions.
    enum : int { kRegionTable = 15, kRegionAdded = 38, kRegionRemoved = 39 };

    FViewRChanXMute();
    ~FViewRChanXMute() override;

    void OnInitialUpdate() override;
    const DbRadXMute* Table() const { return m_pXMute.get(); }
    ExCComboBox& AttenuationList() const { return *m_cbAttenuation; }

protected:
    void LoadData(bool reload) override;
    void EnableDetails(bool enable, bool clear) override;
    void SendLiveUpdate() override;
    void SaveData() override;
    int LogChanges() override;
    int HandleLiveUpdateResult(std::uintptr_t success) override;
    void ClearLists() override;

private:
    // Whether the chosen level differs from the stored byte.
    bool AttenuationDiffers() const;

    std::unique_ptr<DbRadXMute> m_pXMute;
    std::unique_ptr<DbSysFeature> m_pSysFeature;
    bool m_bAttenuationChanged = false;
    int m_nStored = 0;
    bool m_bLoading = true;
    ExCComboBox* m_cbAttenuation = nullptr;
};
