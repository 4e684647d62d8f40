// The frequency pair dialog (319) of the radio cross-mute and cross-busy editors: a click on a
// cell of a view's channel grid opens it for the two channels, with one column per frequency of
// the cell's column channel (X) and one row per frequency of its row channel (Y); each mark is
// one frequency pair. On OK the marks go into the view's change lists, and the view is told
// whether the two channels still have a pair. The whole table holds at most 10000 pairs: a mark
// beyond that is refused with message 442. While it runs it is the program's frequency dialog
// (g_pDlgRChanFreq), whose kind decides the help topic of the main frame's F1. User-interface
// thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_channel.h"

#include <QDialog>
#include <QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ExDualGridCtrl;
class FViewGeneric;
class QLabel;
class RChanXMuteXBusy;
struct XBusyEntry;

// What the dialog needs of the view that opens it.
class FrequencyPairOwner {
public:
    virtual ~FrequencyPairOwner() = default;
    // Sets or clears the mark of the view's grid cell.
    virtual void SetCellMark(int column, int row, bool marked) = 0;
    // The view holds edits now.
    virtual void MarkPairsModified() = 0;
};

class DlgRChanFreq : public QDialog {
    Q_OBJECT

public:
    static constexpr int IDD = 319;
    static constexpr int IDC_GRID = 1501;
    static constexpr int IDC_CLEAR_ALL = 1478;
    static constexpr int IDC_CHECK_ALL = 1479;
    static constexpr int IDC_NAME_Y = 1711;
    static constexpr int IDC_NAME_X = 1712;
    static constexpr unsigned kTableFullId = 442;
    static constexpr int kCrossMuting = 1;
    static constexpr int kCrossBusies = 2;
    static constexpr int kMaxMarks = 10000;
    static constexpr int kFrequencies = 255;

    // `channels` is the channel table the view works with; the dialog reads it while it opens.
    DlgRChanFreq(int kind, FrequencyPairOwner* owner, QWidget* parent, RChanXMuteXBusy* table,
                 const DbRArray<DbChannel>& channels, int cellA, int cellB, int channelX, int channelY);
    ~DlgRChanFreq() override;

    // The dialog that is open, null when none is.
    static DlgRChanFreq* Current();
    int Kind() const { return m_nKind; }
    int HelpTopic() const { return m_nKind == kCrossMuting ? 61 : 60; }

    // Runs the dialog modally as the program's frequency dialog.
    int DoModal();

    void OnCheckAll();
    void OnClearAll();
    void OnCellClick(int column, int row);
    // Whether a cell's mark differs from what the table held when the dialog opened.
    bool HasChanges() const;

    int Columns() const { return m_nNumFreqX; }
    int Rows() const { return m_nNumFreqY; }
    int PairMarks() const { return m_nPairMarks; }
    int OtherMarks() const { return m_nOtherMarks; }
    ExDualGridCtrl& Grid() const { return *m_gridFreq; }
    QLabel& NameX() const { return *m_lblNameX; }
    QLabel& NameY() const { return *m_lblNameY; }

    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Stored {
        bool checked = false;
        XBusyEntry* entry = nullptr;
    };

    void OnInitDialog();
    // Columns or rows of a channel: their count and the frequency index of the first.
    void FrequenciesOf(int channel, int& count, int& offset) const;
    bool IsMarked(int column, int row) const;
    Stored& StoredAt(int fx, int fy) { return m_stored[static_cast<std::size_t>(fx * kFrequencies + fy)]; }
    const Stored& StoredAt(int fx, int fy) const { return m_stored[static_cast<std::size_t>(fx * kFrequencies + fy)]; }

    FrequencyPairOwner* m_owner;
    RChanXMuteXBusy* m_pTable;
    const DbRArray<DbChannel>& m_channels;
    int m_nKind;
    int m_nCellA;
    int m_nCellB;
    int m_nChannelX;
    int m_nChannelY;
    int m_nNumFreqX = 1;
    int m_nNumFreqY = 1;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    int m_nOtherMarks = 0;
    int m_nPairMarks = 0;
    std::vector<Stored> m_stored;
    QImage m_bmpLegend;
    ExDualGridCtrl* m_gridFreq = nullptr;
    QLabel* m_lblNameX = nullptr;
    QLabel* m_lblNameY = nullptr;
};
