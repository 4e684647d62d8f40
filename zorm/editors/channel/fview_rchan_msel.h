// The preprogrammed multi-select editor (form 664): the 16 groups of up to 32 radio channels that
// an operator selects together, each with a high-priority flag. A check grid has one row per group
// (named by its custom label) and a column per defined channel after the "HIGH PRIORITY" column;
// checking a channel clears the channels that share its transmitter in the same group. OK stores
// the groups; Send Update always sends the whole group table. User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_channel_lists.h"
#include "zorm/dbase/db_system.h"
#include "zorm/shell/fview_generic.h"

#include <QImage>

#include <array>
#include <memory>
#include <vector>

class ExDualGridCtrl;

class FViewRChanMSel : public FViewGeneric {
    Q_OBJECT

public:
    static constexpr int IDD = 664;
    static constexpr int kCommand = 32851;
    static constexpr int kHelpTopic = 57;
    static constexpr int IDC_CHECK_GRID = 1499;
    static constexpr int kGroups = static_cast<int>(DbRadMSel::kNumGroups);
    static constexpr int kMaxMembers = static_cast<int>(DbRadMSel::kMaxChannels);
    // The region of the group table.
    static constexpr int kRegionGroups = 31;

    FViewRChanMSel();
    ~FViewRChanMSel() override;

    void OnInitialUpdate() override;
    // A click on a cell as the user makes it.
    void OnCellClick(int column, int row);

    ExDualGridCtrl* Grid() const { return m_grkCheckGrid; }
    const DbEArray<DbRadMSel>* Groups() const { return m_pGroups.get(); }
    // The grid column of a channel, -1 when it has none.
    int ColumnOf(int channel) const;

protected:
    void LoadData(bool reload) override;
    void EnableDetails(bool /*enable*/, bool /*clear*/) override {}
    void SendLiveUpdate() override;
    void SaveData() override;
    int LogChanges() override { return 2; }
    bool event(QEvent* event) override;

private:
    void BuildGrid();
    bool IsMarked(int column, int row) const;
    void SetMark(int column, int row, bool marked);
    int CountMembers(int row) const;
    // The grid into the groups; whether a group changed.
    bool CopyGridToGroups();

    std::unique_ptr<DbRArray<DbChannel>> m_pChannels;
    std::unique_ptr<DbEArray<DbRadMSel>> m_pGroups;
    std::unique_ptr<DbRArray<DbCustomLabel>> m_pLabels;
    // Column to channel index (column 0, the high priority, has none).
    std::vector<int> m_columnChannels;
    std::array<int, DbRadMSel::kNumChannels> m_channelColumns{};
    ExDualGridCtrl* m_grkCheckGrid = nullptr;
    // The grid has no corner picture; the grid reads this one at each paint.
    QImage m_noPicture;
};
