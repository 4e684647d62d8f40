// The "Receiver" page (dialog 103) of the radio channel general editor: the receiver cells of the
// interface the view shows (main or alternate), an ordered list of at most 64 cells moved between
// "Available cells" and "Assigned cells", and whether the main and the alternate interface share
// one list. The page keeps its own copy of the receiver cell table for the life of the view; the
// view writes it into the document on save and sends the changed cells in a live update.
// User-interface thread only.
#pragma once

#include "zorm/editors/channel/rchan_page.h"
#include "zorm/editors/channel/receiver_cell_rules.h"
#include "zorm/editors/common/editor_page.h"

#include <memory>
#include <vector>

class FViewRChanGen;
class QCheckBox;
class QListWidget;
class QPushButton;

class DlgRChanGenReceiver : public EditorPage, public RChanPage {
    Q_OBJECT

public:
    static constexpr int IDD = 103;
    static constexpr unsigned kTitleId = 445;
    static constexpr int kHelpTopic = 55;
    static constexpr int IDC_SHARE = 1469;
    static constexpr int IDC_AVAILABLE = 1470;
    static constexpr int IDC_ASSIGNED = 1471;
    static constexpr int IDC_AVAILABLE_LABEL = 1474;
    static constexpr int IDC_ASSIGNED_LABEL = 1475;
    static constexpr int IDC_GROUP = 1476;
    static constexpr int IDC_ASSIGN = 1310;
    static constexpr int IDC_UNASSIGN = 1311;
    static constexpr int IDC_UP = 1312;
    static constexpr int IDC_DOWN = 1313;

    explicit DlgRChanGenReceiver(FViewRChanGen& view);
    ~DlgRChanGenReceiver() override;

    // RChanPage.
    QWidget* Widget() override { return this; }
    void SelectInterface(bool main) override { m_bMain = main; }
    void Load(const DbChannel& /*channel*/, int channelIndex) override { LoadPage(channelIndex); }
    bool Store(DbChannel& channel) override { return StorePage(channel); }
    bool Compare(const DbChannel& working, const DbChannel& stored) override { return ComparePage(working, stored); }
    bool IsValid() const override { return true; }
    void Enable(bool enable, bool clear) override { EnablePage(enable, clear); }
    void ApplyMethodStore(const MethodStoreSteps& steps, const DbChnInterface& face) override;
    const ReceiverCellTable* CellTable() const override { return m_pCells.get(); }
    void SetCellTable(const ReceiverCellTable& cells) override;
    void ReleaseChannelCells(int channel) override;
    QWidget* EntryControl() override;

    void LoadPage(int channel);
    // The share box into the channel; true when the channel's share flag changed.
    bool StorePage(DbChannel& channel);
    bool ComparePage(const DbChannel& working, const DbChannel& stored);
    void EnablePage(bool enable, bool clear);
    // Whether the page's cell table differs from the document's in any cell.
    bool HasCellChanges() const;
    // The live update sub of the cell: how its assignment went from the document's table to the
    // page's.
    static int GetCellChangeSub(int cell, const ReceiverCellTable& document, const ReceiverCellTable& page);

    // The user's actions.
    void OnAssign();
    void OnUnassign();
    void OnMoveUp();
    void OnMoveDown();
    void OnShareClick();

    // What the tests look at.
    QListWidget& Available() const { return *m_lstAvailable; }
    QListWidget& Assigned() const { return *m_lstAssigned; }
    QPushButton& AssignButton() const { return *m_btnAssign; }
    QPushButton& UnassignButton() const { return *m_btnUnassign; }
    QPushButton& UpButton() const { return *m_btnUp; }
    QPushButton& DownButton() const { return *m_btnDown; }
    QCheckBox& Share() const { return *m_chkShare; }

private:
    const DbChnInterface* Face() const;
    // Whether the interface shown can have receiver cells (its method is not Vexa).
    bool Usable() const;
    bool OtherIsVexa() const;
    void FillLists(int availableRow, int assignedRow);
    void ClearLists();
    void EnableLists(bool enable);
    void UpdateButtons();
    void MarkModified();

    FViewRChanGen& m_view;
    bool m_bMain = true;
    int m_nChannel = -1;
    int m_nKind = DbReceiverCell::ASSIGNED_MAIN;
    std::unique_ptr<ReceiverCellTable> m_pCells;
    std::vector<int> m_available;
    std::vector<int> m_assigned;

    QCheckBox* m_chkShare = nullptr;
    QListWidget* m_lstAvailable = nullptr;
    QListWidget* m_lstAssigned = nullptr;
    QPushButton* m_btnAssign = nullptr;
    QPushButton* m_btnUnassign = nullptr;
    QPushButton* m_btnUp = nullptr;
    QPushButton* m_btnDown = nullptr;
};
