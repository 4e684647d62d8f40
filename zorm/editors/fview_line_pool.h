// The line pool editor (form 362): up to 16 named, ordered groups of at most 64 phone lines, each
// with its "Exclusive" flag. The list on the left holds the defined pools; the right side edits the
// selected pool's name and flag and moves lines between "Available Phone Lines" (the lines that
// allow line pools and are not in this pool) and "Pool Members" (in pool order, moved up and down
// with the bitmap buttons). A pool needs a member and a unique name. The view edits a copy of the
// pool table and writes it back on OK, or sends the pool's region in live update mode.
// User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_line.h"
#include "zorm/shell/fview_generic.h"

#include <cstdint>
#include <memory>
#include <string>

class ExCEdit;
class ExCMSFlexGrid;
class QCheckBox;
class QListWidget;
class QPushButton;

class FViewLinePool : public FViewGeneric {
    Q_OBJECT

public:
    static constexpr int IDD = 362;
    static constexpr int kCommand = 32848;
    static constexpr int kHelpTopic = 53;
    static constexpr int IDC_POOL_LIST = 1439;
    static constexpr int IDC_ADD = 1440;
    static constexpr int IDC_DELETE = 1441;
    static constexpr int IDC_NAME = 1475;
    static constexpr int IDC_EXCLUSIVE = 1490;
    static constexpr int IDC_AVAILABLE = 1473;
    static constexpr int IDC_TO_POOL = 1470;
    static constexpr int IDC_MEMBERS = 1472;
    static constexpr int IDC_UP = 1275;
    static constexpr int IDC_DOWN = 1276;
    static constexpr int IDC_REMOVE = 1272;
    static constexpr unsigned kDefaultNameId = 669;

    FViewLinePool();
    ~FViewLinePool() override;

    void OnInitialUpdate() override;

    void ShowSelectedPool();
    void StorePool();
    void OnAdd();
    void OnDelete();
    void OnToPool();
    void OnRemove();
    void OnMove(int step);
    // Whether the selected pool may be committed: a member, a name, no other pool's name.
    bool IsPoolValid();

    int SelectedPool() const;
    const DbEArray<DbLinePool>& Pools() const { return m_pools; }
    std::uint16_t ChangeBits() const { return m_wChangeBits; }
    ExCMSFlexGrid& PoolList() const { return *m_grdPools; }
    QListWidget& Available() const { return *m_lstAvailable; }
    QListWidget& Members() const { return *m_lstMembers; }

protected:
    void LoadData(bool reload) override;
    void EnableDetails(bool enable, bool clear) override;
    void EnableEditing(bool enable) override;
    void SendLiveUpdate() override;
    void SaveData() override;
    void OnEntityDeleted() override;
    int LogChanges() override;
    bool event(QEvent* event) override;

private:
    void BuildForm();
    void RebuildGrid();
    bool AnyLineAllowsPools() const;
    std::string LineName(int line) const;
    void UpdateButtons();
    void NoteMemberChange();
    void OnNameChange();
    void OnExclusive();
    void InsertAvailable(int line);
    std::string Prefix() const;

    DbEArray<DbLinePool> m_pools;
    std::unique_ptr<DbRArray<DbLine>> m_pLines;
    bool m_bLoading = false;
    std::uint16_t m_wChangeBits = 0;

    ExCMSFlexGrid* m_grdPools = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnDelete = nullptr;
    ExCEdit* m_edName = nullptr;
    QCheckBox* m_chkExclusive = nullptr;
    QListWidget* m_lstAvailable = nullptr;
    QPushButton* m_btnToPool = nullptr;
    QListWidget* m_lstMembers = nullptr;
    QPushButton* m_btnUp = nullptr;
    QPushButton* m_btnDown = nullptr;
    QPushButton* m_btnRemove = nullptr;
};
