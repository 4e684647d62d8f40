// What the radio cross-busy and cross-mute editors share: the channel copy taken when the view
// opens, the triangle check grid of the channels with the corner picture, the change lists of the
// pair table, the marks the grid shows for them, a cell click opening the frequency pair dialog,
// and Esc closing the view in every mode. User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/editors/channel/dlg_rchan_freq.h"
#include "zorm/editors/channel/xmute_xbusy_lists.h"
#include "zorm/shell/fview_generic.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ExDualGridCtrl;
class QPushButton;
struct LiveUpdateRegion;

class FViewRChanPairs : public FViewGeneric, public FrequencyPairOwner {
    Q_OBJECT

public:
    static constexpr int IDC_CHECK_GRID = 1501;
    static constexpr int IDC_CLEAR_ALL = 1478;

    // Sets or clears the check mark of a grid cell, and redraws.
    void SetCellMark(int column, int row, bool marked) override;
    void MarkPairsModified() override { MarkModified(true, {}); }

    ExDualGridCtrl* Grid() const { return m_grkCheckGrid; }
    // Grid position to channel index.
    const std::vector<int>& GridChannels() const { return m_gridChannels; }
    RChanXMuteXBusy* Lists() const { return m_pLists.get(); }
    const DbRArray<DbChannel>* Channels() const { return m_pChannels.get(); }
    // A click on a grid cell as the user makes it.
    void OnCellClick(int column, int row);
    void OnClearAll();

protected:
    FViewRChanPairs(const char* className, int formId, int kind, int legendBitmap);
    ~FViewRChanPairs() override;

    // The first look: the channel copy, the grid of `members`, then LoadData.
    void OpenPairs(const std::function<std::vector<int>(const DbRArray<DbChannel>&)>& members,
                   const std::function<bool(int later, int earlier)>& disabled);
    // New change lists from the table; with `show` the grid's marks follow them.
    void BuildLists(const DbRadXList& table, bool show);
    // Queues one region per changed pair (added: kind `added`, removed: kind `removed`), the
    // lists walked in order, at most `limit` of them (no limit below 0); `index` and `sub` give
    // a region's index and sub fields from the pair's ends.
    void QueuePairRegions(std::uint32_t tableOffset, int added, int removed, int limit,
                          const std::function<std::uint16_t(int, int, const XBusyEntry&)>& index,
                          const std::function<std::uint16_t(int, int, const XBusyEntry&)>& sub);
    // Clear All's change of the lists.
    virtual void ClearLists() = 0;
    bool event(QEvent* event) override;

    std::unique_ptr<DbRArray<DbChannel>> m_pChannels;
    std::unique_ptr<RChanXMuteXBusy> m_pLists;
    std::uint16_t m_wChangeCount = 0;
    ExDualGridCtrl* m_grkCheckGrid = nullptr;
    QPushButton* m_btnClearAll = nullptr;

private:
    int m_nKind;
    int m_nLegendBitmap;
    std::vector<int> m_gridChannels;
    std::array<int, RChanXMuteXBusy::kChannels> m_channelPosition{};
    QImage m_legend;
};
