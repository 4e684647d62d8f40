/*
 * Shows the frequency pairs of two channels as a check grid and writes the user's changes back to
 * the pair table. Opening works out which frequencies each channel shows, walks the table's entry
 * lists for channel X and remembers for each pair its entry and whether it was marked. Clicks
 * change only the grid and the mark count; the table stays untouched until accept compares grid
 * and remembered state and applies the differences. Cancelling therefore has nothing to undo.
 * DoModal also registers the dialog in a global for as long as it runs.
 */
#include "zorm/editors/channel/dlg_rchan_freq.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "zorm/editors/channel/xmute_xbusy_lists.h"
#include "zorm/editors/common/check_grid.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/editor_pictures.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/dual_grid_layout.h"
#include "zorm/shell/controls/exdual_grid_ctrl.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/zorm_help.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

using Dlg = DlgRChanFreq;

// Set by DoModal, not by the constructor, so a dialog that is built but not run is not the current
// one. It does not own the dialog.
DlgRChanFreq* g_pDlgRChanFreq = nullptr;

// The two name texts are placeholders that OnInitDialog replaces with the channel names. The
// grid's entry is an empty label whose id the constructor passes to CreateCheckGrid.
DialogTemplate Dialog319()
{
    DialogTemplate dialog;
    dialog.id = Dlg::IDD;
    dialog.size = QSize(300, 220);
    std::vector<DialogControl>& c = dialog.controls;
    c.push_back({1623, DialogControlKind::GroupBox, QStringLiteral("Click on any square to check or uncheck"),
                 QRect(7, 7, 286, 184)});
    c.push_back({Dlg::IDC_NAME_X, DialogControlKind::LText, QStringLiteral("C H A N N E L  N A M E  X"),
                 QRect(40, 20, 246, 10)});
    c.push_back({Dlg::IDC_NAME_Y, DialogControlKind::LText,
                 QStringLiteral("C\nH\nA\nN\nN\nE\nL\n \nN\nA\nM\nE\n \nY"), QRect(14, 34, 20, 150)});
    c.push_back({Dlg::IDC_GRID, DialogControlKind::LText, QString(), QRect(40, 34, 246, 150)});
    c.push_back({Dlg::IDC_CLEAR_ALL, DialogControlKind::PushButton, QStringLiteral("Clear All"), QRect(7, 198, 50, 14)});
    c.push_back({Dlg::IDC_CHECK_ALL, DialogControlKind::PushButton, QStringLiteral("Check All"), QRect(62, 198, 50, 14)});
    c.push_back({IDOK, DialogControlKind::DefPushButton, QStringLiteral("OK"), QRect(188, 198, 50, 14)});
    c.push_back({IDCANCEL, DialogControlKind::PushButton, QStringLiteral("Cancel"), QRect(243, 198, 50, 14)});
    return dialog;
}

// Puts the separator after each character, the last one included: "AB" with a line feed gives
// "A\nB\n", which a label shows as vertical text. Each byte is taken as one Latin-1 character.
QString Spaced(const std::string& name, QChar separator)
{
    QString text;
    for (const char c : name) {
        text += QChar::fromLatin1(c);
        text += separator;
    }
    return text;
}

}  // namespace

// m_stored gets one slot for each possible pair, 255 * 255 = 65025, unmarked and without an entry.
// The form, the labels, the legend picture and the grid have to be in place before OnInitDialog,
// which fills them. The channel array is held by reference and must stay alive while the dialog is
// being built.
DlgRChanFreq::DlgRChanFreq(int kind, FrequencyPairOwner* owner, QWidget* parent, RChanXMuteXBusy* table,
                           const DbRArray<DbChannel>& channels, int cellA, int cellB, int channelX, int channelY)
    : QDialog(parent),
      m_owner(owner),
      m_pTable(table),
      m_channels(channels),
      m_nKind(kind),
      m_nCellA(cellA),
      m_nCellB(cellB),
      m_nChannelX(channelX),
      m_nChannelY(channelY),
      m_stored(static_cast<std::size_t>(kFrequencies * kFrequencies))
{
    const DialogTemplate form = Dialog319();
    BuildFixedForm(*this, form);
    m_lblNameX = FindControl<QLabel>(*this, IDC_NAME_X);
    m_lblNameY = FindControl<QLabel>(*this, IDC_NAME_Y);
    LoadEditorBitmap(m_nKind == kCrossMuting ? kCrossMuteLegendBitmap : kCrossBusyLegendBitmap, m_bmpLegend);
    m_gridFreq = CreateCheckGrid(*this, IDC_GRID, *this, [this](int column, int row) { OnCellClick(column, row); },
                                 m_bmpLegend);
    connect(FindControl<QPushButton>(*this, IDC_CLEAR_ALL), &QPushButton::clicked, this, [this] { OnClearAll(); });
    connect(FindControl<QPushButton>(*this, IDC_CHECK_ALL), &QPushButton::clicked, this, [this] { OnCheckAll(); });
    connect(FindControl<QPushButton>(*this, IDOK), &QPushButton::clicked, this, [this] { accept(); });
    connect(FindControl<QPushButton>(*this, IDCANCEL), &QPushButton::clicked, this, [this] { reject(); });
    OnInitDialog();
}

// Covers a dialog destroyed before DoModal could reset the global. The comparison leaves the
// registration alone when it belongs to another dialog.
DlgRChanFreq::~DlgRChanFreq()
{
    if (g_pDlgRChanFreq == this) {
        g_pDlgRChanFreq = nullptr;
        SetFrequencyDialogCrossMuting(std::nullopt);
    }
}

DlgRChanFreq* DlgRChanFreq::Current()
{
    return g_pDlgRChanFreq;
}

// The registration lasts exactly as long as exec, with an empty optional meaning that no frequency
// dialog runs. After exec only the local result and the globals are touched, no members.
int DlgRChanFreq::DoModal()
{
    g_pDlgRChanFreq = this;
    SetFrequencyDialogCrossMuting(m_nKind == kCrossMuting);
    const int result = exec();
    g_pDlgRChanFreq = nullptr;
    SetFrequencyDialogCrossMuting(std::nullopt);
    return result;
}

// An index outside the channel table and a single-frequency channel both keep the default of one
// frequency at offset 0. A mixed channel shows one line but may start elsewhere: indirect
// frequency 16 gives count 1 and offset 15, labelled "Frequency 16". Other channels start at 0
// with their own count, held between 1 and 255 so the grid has at least one line and fits the
// matrix.
void DlgRChanFreq::FrequenciesOf(int channel, int& count, int& offset) const
{
    count = 1;
    offset = 0;
    if (channel < 0 || static_cast<std::uint32_t>(channel) >= m_channels.GetNumOfObjs())
        return;
    const DbChannel& record = m_channels[static_cast<std::uint32_t>(channel)];
    if (record.m_eMode == DbChannel::kModeMixed) {
        // The one frequency it transmits on; an indirect frequency outside 1 to 255 reads as 1.
        const int frequency = record.m_byTxIndirectFreq >= 1 ? record.m_byTxIndirectFreq : 1;
        offset = frequency - 1;
    } else if (!record.IsSingleFrequency()) {
        count = std::clamp<int>(record.GetNumOfFrequencies(), 1, kFrequencies);
    }
}

void DlgRChanFreq::OnInitDialog()
{
    // A channel index outside the table gives an empty name instead of an access out of range.
    const auto name = [this](int channel) {
        return channel >= 0 && static_cast<std::uint32_t>(channel) < m_channels.GetNumOfObjs()
                   ? TrimmedName(m_channels[static_cast<std::uint32_t>(channel)].m_strName.GetCString())
                   : std::string();
    };
    const std::string nameX = name(m_nChannelX);
    const std::string nameY = name(m_nChannelY);
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    m_lblNameX->setFont(bold);
    m_lblNameY->setFont(bold);
    m_lblNameX->setText(Spaced(nameX, QLatin1Char(' ')));
    m_lblNameY->setText(Spaced(nameY, QLatin1Char('\n')));
    setWindowTitle(QStringLiteral("Radio Frequency Configuration - %1 - Channel %2 vs %3")
                       .arg(m_nKind == kCrossMuting ? QStringLiteral("Cross Muting") : QStringLiteral("Cross Busies"),
                            QString::fromStdString(nameY), QString::fromStdString(nameX)));
    FrequenciesOf(m_nChannelX, m_nNumFreqX, m_nOffsetX);
    FrequenciesOf(m_nChannelY, m_nNumFreqY, m_nOffsetY);
    if (!m_gridFreq)
        return;
    for (int i = 0; i < m_nNumFreqX; ++i)
        m_gridFreq->InsertColumnLabel(i, QStringLiteral("Frequency %1").arg(m_nOffsetX + i + 1), false);
    for (int j = 0; j < m_nNumFreqY; ++j)
        m_gridFreq->InsertRowLabel(j, QStringLiteral("Frequency %1").arg(m_nOffsetY + j + 1), j == m_nNumFreqY - 1);

    m_nPairMarks = 0;
    // Entries hang in one list per frequency of channel X, so each column walks its own list and
    // picks out those that point to channel Y. kMaxWalk ends the walk even if the links form a
    // loop.
    for (int i = 0; m_pTable && i < m_nNumFreqX; ++i) {
        const int fx = m_nOffsetX + i;
        int walked = 0;
        for (XBusyEntry* entry = m_pTable->Head(m_nChannelX, fx); entry && walked < RChanXMuteXBusy::kMaxWalk;
             entry = entry->next, ++walked) {
            // A frequency outside the matrix (255, or anything a crafted table holds) never
            // indexes it; such a pair counts among the other marks.
            if (entry->secondChannel != m_nChannelY || entry->secondFrequency >= kFrequencies)
                continue;
            Stored& stored = StoredAt(fx, entry->secondFrequency);
            // Remembered for removed entries too, so that accept can bring the entry back when the
            // pair is marked again instead of adding a second one.
            stored.entry = entry;
            if (entry->state == XBusyEntry::kRemoved)
                continue;
            stored.checked = true;
            // Grid rows count from the first frequency shown: with offset 15, second frequency 15
            // lands in row 0. A frequency that is not shown gives a row outside the grid and is
            // not drawn.
            const int row = entry->secondFrequency - m_nOffsetY;
            if (row >= 0 && row < m_nNumFreqY)
                m_gridFreq->SetCell(row, i, kDualGridCheckMark, false);
            ++m_nPairMarks;
        }
    }
    // The table's pairs that are not counted for these two channels: 120 in the table and 3 here
    // leave 117. The figure stays fixed while the dialog is open and is the base for the limit
    // checks.
    m_nOtherMarks = std::max(0, (m_pTable ? m_pTable->PairCount() : 0) - m_nPairMarks);
    m_gridFreq->Redraw();
}

// GetCell takes the column first, while SetCell takes the row first; mixing them up would mark the
// mirrored pair.
bool DlgRChanFreq::IsMarked(int column, int row) const
{
    std::uint8_t mark = 0;
    return m_gridFreq && m_gridFreq->GetCell(column, row, mark) && mark == kDualGridCheckMark;
}

// Flips one cell. A position for which GetCell fails is ignored.
void DlgRChanFreq::OnCellClick(int column, int row)
{
    std::uint8_t mark = 0;
    if (!m_gridFreq || !m_gridFreq->GetCell(column, row, mark))
        return;
    if (mark == kDualGridCheckMark) {
        m_gridFreq->SetCell(row, column, 0, true);
        --m_nPairMarks;
        return;
    }
    // Only setting a mark is limited. With 9999 marks in total the next one makes 10000 and is
    // accepted; the one after it is refused and the cell stays as it was.
    if (m_nOtherMarks + m_nPairMarks + 1 > kMaxMarks) {
        ZormFrame::Services().ShowMessageBoxFromId(kTableFullId, MB_OK | MB_ICONEXCLAMATION, IDOK);
        return;
    }
    m_gridFreq->SetCell(row, column, kDualGridCheckMark, true);
    ++m_nPairMarks;
}

// All or nothing: the whole grid is checked against the limit before a cell changes. Two channels
// with 255 frequencies each would need 65025 marks and are refused; 100 by 100 just fits if the
// table has no other marks.
void DlgRChanFreq::OnCheckAll()
{
    if (!m_gridFreq)
        return;
    if (m_nOtherMarks + m_nNumFreqX * m_nNumFreqY > kMaxMarks) {
        ZormFrame::Services().ShowMessageBoxFromId(kTableFullId, MB_OK | MB_ICONEXCLAMATION, IDOK);
        return;
    }
    for (int i = 0; i < m_nNumFreqX; ++i)
        for (int j = 0; j < m_nNumFreqY; ++j)
            m_gridFreq->SetCell(j, i, kDualGridCheckMark, false);
    m_nPairMarks = m_nNumFreqX * m_nNumFreqY;
    m_gridFreq->Redraw();
}

void DlgRChanFreq::OnClearAll()
{
    if (!m_gridFreq)
        return;
    for (int i = 0; i < m_nNumFreqX; ++i)
        for (int j = 0; j < m_nNumFreqY; ++j)
            m_gridFreq->SetCell(j, i, 0, false);
    m_nPairMarks = 0;
    m_gridFreq->Redraw();
}

// Compares the grid with the state at opening, not with a record of clicks, so marking a cell and
// clearing it again counts as no change.
bool DlgRChanFreq::HasChanges() const
{
    for (int i = 0; i < m_nNumFreqX; ++i)
        for (int j = 0; j < m_nNumFreqY; ++j) {
            const int fy = m_nOffsetY + j;
            if (fy < kFrequencies && IsMarked(i, j) != StoredAt(m_nOffsetX + i, fy).checked)
                return true;
        }
    return false;
}

// Works in two steps: first the differences are collected, then they are applied, so the table
// does not change while it is still being compared. Without differences the table entries stay as
// they are and the view is not marked modified, but the cell mark and the pair count are still
// written.
void DlgRChanFreq::accept()
{
    struct Change {
        int fx;
        int fy;
        bool checked;
        XBusyEntry* entry;
    };
    std::vector<Change> changes;
    for (int i = 0; i < m_nNumFreqX; ++i)
        for (int j = 0; j < m_nNumFreqY; ++j) {
            const int fx = m_nOffsetX + i;
            const int fy = m_nOffsetY + j;
            if (fy >= kFrequencies)
                continue;
            const Stored& stored = StoredAt(fx, fy);
            if (IsMarked(i, j) != stored.checked)
                changes.push_back({fx, fy, IsMarked(i, j), stored.entry});
        }
    if (!changes.empty() && m_pTable) {
        // Removals come first, so that dropped pairs are dealt with before new ones are added. An
        // entry in state kStored stays in the list and only becomes kRemoved; one in state kAdded
        // goes to DeleteEntry, as there is nothing stored to remove. Its pointer must not be used
        // afterwards.
        for (const Change& change : changes) {
            if (change.checked || !change.entry)
                continue;
            if (change.entry->state == XBusyEntry::kStored)
                change.entry->state = XBusyEntry::kRemoved;
            else if (change.entry->state == XBusyEntry::kAdded)
                m_pTable->DeleteEntry(m_nChannelX, change.fx, change.entry);
        }
        for (const Change& change : changes) {
            if (!change.checked)
                continue;
            // A pair without an entry gets a new one. A kRemoved entry goes back to kStored, which
            // cancels the removal without leaving a duplicate.
            if (!change.entry)
                m_pTable->AddEntry(m_nChannelX, change.fx, m_nChannelY, change.fy);
            else if (change.entry->state == XBusyEntry::kRemoved)
                change.entry->state = XBusyEntry::kStored;
        }
        if (m_owner)
            m_owner->MarkPairsModified();
    }
    if (m_owner)
        m_owner->SetCellMark(m_nCellA, m_nCellB, m_nPairMarks != 0);
    if (m_pTable)
        m_pTable->SetPairCount(static_cast<std::uint16_t>(m_nOtherMarks + m_nPairMarks));
    QDialog::accept();
}

// Asks only if something would be lost; any answer but Yes keeps the dialog open, and No is the
// default button. Closing the window by its title bar also comes here, since QDialog turns a close
// into reject.
void DlgRChanFreq::reject()
{
    if (HasChanges() &&
        ZormFrame::Services().ShowMessageBoxFromId(CChildFrame::kLoseChangesQuestionId,
                                                   MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, IDNO) != IDYES)
        return;
    QDialog::reject();
}

void DlgRChanFreq::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is dropped so it cannot spoil the comparisons with the exact modifiers. Keys
    // not handled here, Enter among them, go on to QDialog.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) ||
        (event->key() == Qt::Key_F4 && modifiers == Qt::ControlModifier)) {
        event->accept();
        reject();
        return;
    }
    if (event->key() == Qt::Key_F1 && modifiers == Qt::NoModifier) {
        event->accept();
        PostHelpTopic(HelpTopic());
        return;
    }
    QDialog::keyPressEvent(event);
}
