// The radio cross-busy editor (form 318): the pairs of channel frequencies that busy each other.
// A triangle check grid of the transmitting channels marks the channel pairs that have at least
// one frequency pair; a click opens the frequency pair dialog for the two channels (a cell of two
// channels that transmit through one another is disabled). OK stores the change lists into the
// table; Send Update sends the changed pairs between two marker regions, or the whole table when
// they do not fit the queue. User-interface thread only.
#pragma once

#include "zorm/dbase/db_channel_lists.h"
#include "zorm/editors/channel/fview_rchan_pairs.h"

#include <memory>

class FViewRChanXBusies : public FViewRChanPairs {
    Q_OBJECT

public:
    static constexpr int IDD = 318;
    static constexpr int kCommand = 32808;
    static constexpr int kHelpTopic = 59;
    // Live update regions.
    enum : int { kRegionTable = 16, kRegionBegin = 34, kRegionEnd = 35, kRegionAdded = 36, kRegionRemoved = 37 };

    FViewRChanXBusies();
    ~FViewRChanXBusies() override;

    void OnInitialUpdate() override;
    const DbRadXBusy* Table() const { return m_pXBusy.get(); }

protected:
    void LoadData(bool reload) override;
    void EnableDetails(bool enable, bool clear) override;
    void SendLiveUpdate() override;
    void SaveData() override;
    int LogChanges() override;
    int HandleLiveUpdateResult(std::uintptr_t success) override;
    void ClearLists() override;

private:
    std::unique_ptr<DbRadXBusy> m_pXBusy;
    int m_nStored = 0;
};
