/*
 * Runs two in-place grid editors on one table of labels. OpenLabels prepares the grid, LoadData
 * copies labels and tones from the document, and the view's FillRows lists them. The grid posts
 * its cell messages to the content area, where eventFilter turns them into a check during typing
 * and a store into the copy when an edit ends. SaveData writes the copy back, so LogChanges has to
 * run before it: it finds changes by comparing the copy with the document.
 */
#include "zorm/editors/fview_labels.h"

#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/excedit.h"
#include "support/widgets/flexgrid_rules.h"
#include "support/widgets/qtmessagetarget.h"
#include "support/string_table.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/editor_views.h"
#include "zorm/editors/common/live_region.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/shell/controls/exc_edit_grid.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/window_messages.h"

#include <cstdio>

namespace {

constexpr int kFirstEditableRow = 41;
const QColor kGrey(170, 170, 170);

DialogTemplate LabelForm(int gridId)
{
    DialogTemplate form;
    form.size = QSize(220, 230);
    form.controls = {
        {gridId, DialogControlKind::LText, QString(), QRect(7, 7, 206, 216), true, true,
         [](QWidget* parent) { return new ExCEditTextGrid(parent); }},
    };
    return form;
}

}  // namespace

// Builds the form but leaves the grid empty. Filling needs the virtual FillRows, which can't reach
// the derived view during this constructor, so the views call OpenLabels from OnInitialUpdate.
FViewLabels::FViewLabels(const char* className, int formId, int gridId, int helpTopic)
    : FViewGeneric(className, formId), m_gridId(gridId), m_helpTopic(helpTopic)
{
    QWidget& content = *ContentArea();
    const DialogTemplate form = LabelForm(gridId);
    BuildFixedForm(content, form);
    m_grid = FindControl<ExCEditTextGrid>(content, gridId);
    // The grid tells its owner, the content area, about its cells.
    content.installEventFilter(this);
}

FViewLabels::~FViewLabels() = default;

void FViewLabels::OpenLabels()
{
    ExCEditTextGrid& grid = *m_grid;
    grid.SetCols(2);
    grid.SetRows(1);
    grid.SetFixedRows(1);
    grid.SetFixedCols(0);
    grid.SetTextMatrix(0, 0, QStringLiteral("Name"));
    grid.SetTextMatrix(0, 1, QStringLiteral("Text"));
    grid.SetContextHelpId(static_cast<unsigned>(m_helpTopic));
    grid.PreSubclassWindow();
    grid.LimitEditText();
    grid.AllowPrintableChars();
    grid.EditColumnOneOnly();
    LoadData(true);
    SetCaption(EditorCaption(ClassName()));
}

// Appends a row and keeps the label index as its row data, so the label can still be found after a
// sort.
void FViewLabels::AddRow(int label, const QString& name, const QString& text, bool grey)
{
    ExCEditTextGrid& grid = *m_grid;
    const int row = grid.Rows();
    grid.SetRows(row + 1);
    grid.SetRowData(row, label);
    grid.SetTextMatrix(row, 0, name);
    grid.SetTextMatrix(row, 1, text);
    if (!grey)
        return;
    // The colour goes to the current cell, so that cell is moved over both columns and then put
    // back.
    const int keepRow = grid.Row();
    const int keepCol = grid.Col();
    for (int col = 0; col < 2; ++col) {
        grid.SetRow(row);
        grid.SetCol(col);
        grid.SetCellBackColor(kGrey);
    }
    grid.SetRow(keepRow);
    grid.SetCol(keepCol);
}

void FViewLabels::EndEdit()
{
    if (m_grid->IsEditing())
        m_grid->EndCellEdit();
}

// Takes fresh copies if reload is set and a document is open; otherwise the copies already held
// are shown again. If either table is missing, the rows stay as they are.
void FViewLabels::LoadData(bool reload)
{
    // A running edit is ended while the row it belongs to still exists.
    EndEdit();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (reload && doc) {
        m_pLabels = doc->GetCustomLabels(1);
        m_pTones = doc->GetAlertTones(1);
    }
    if (!m_pLabels || !m_pTones)
        return;
    const int top = m_grid->TopRow();
    m_grid->SetRows(m_grid->FixedRows());
    FillRows();
    if (top >= m_grid->FixedRows() && top < m_grid->Rows())
        m_grid->SetTopRow(top);
}

void FViewLabels::EnableDetails(bool enable, bool /*clear*/)
{
    m_grid->setEnabled(enable);
}

bool FViewLabels::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ContentArea()) {
        if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
            const int row = static_cast<int>(message->WParam());
            const int column = static_cast<int>(message->LParam());
            if (message->Id() == WM_APP_CELL_TEXT_CHANGED) {
                OnTextChanged(row, column);
                return true;
            }
            if (message->Id() == WM_USER_CELL_EDITED) {
                OnCellEdited(row, column);
                return true;
            }
        }
    }
    return FViewGeneric::eventFilter(watched, event);
}

// Judges the text in the editor, not in the cell, because the edit is still running. Results 0 and
// 1 both mark the view modified, but 1 is a refused name and turns editable off; other results
// change nothing.
void FViewLabels::OnTextChanged(int row, int column)
{
    const int label = LabelOfCell(row, column);
    if (label < 0 || !m_pLabels || !m_pTones)
        return;
    switch (CheckLabelName(m_grid->Editor().text().toStdString(), label, *m_pLabels, *m_pTones)) {
    case 0:
        MarkModified(true, {});
        SetEditable(true);
        break;
    case 1:
        MarkModified(true, {});
        SetEditable(false);
        break;
    default:
        break;
    }
}

// Checks the cell's text once more after the edit. An accepted text is stored only if the
// document's table also has that label.
void FViewLabels::OnCellEdited(int row, int column)
{
    const int label = LabelOfCell(row, column);
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (label < 0 || !m_pLabels || !m_pTones || !doc)
        return;
    const std::string text = m_grid->TextMatrix(row, column).toStdString();
    switch (CheckLabelName(text, label, *m_pLabels, *m_pTones)) {
    case 0: {
        const auto stored = doc->GetCustomLabels(1);
        if (stored && static_cast<std::uint32_t>(label) < stored->GetNumOfObjs())
            StoreLabelText((*m_pLabels)[static_cast<std::uint32_t>(label)], label, text,
                           (*stored)[static_cast<std::uint32_t>(label)], g_bLiveUpdateMode != 0);
        break;
    }
    case 1:
        // The name is refused: the cell is edited again, its text selected.
        m_grid->SetRow(row);
        m_grid->SetCol(column);
        m_grid->BeginCellEdit(13);
        m_grid->Editor().selectAll();
        break;
    default:
        break;
    }
}

void FViewLabels::SaveData()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc || !m_pLabels || !IsModified())
        return;
    if (EndsEditFirst())
        EndEdit();
    doc->SetCustomLabels(*m_pLabels);
}

// Returns 0 if there is nothing to compare, 1 if no label differs and 2 if one or more do. Each
// label that differs is also marked in m_changed, from which SendLiveUpdate takes its regions.
int FViewLabels::LogChanges()
{
    if (EndsEditFirst())
        EndEdit();
    CZORMWinDoc* doc = ZormFrame::Doc();
    const auto stored = doc ? doc->GetCustomLabels(1) : nullptr;
    if (!stored || !m_pLabels)
        return 0;
    bool changed = false;
    for (int i = kNumCustomLabels - 1; i >= 0; --i) {
        const auto index = static_cast<std::uint32_t>(i);
        // The loop runs over the fixed label count, so indexes beyond either table are skipped.
        if (index >= m_pLabels->GetNumOfObjs() || index >= stored->GetNumOfObjs())
            continue;
        const DbCustomLabel& label = (*m_pLabels)[index];
        if (TrimmedName(label.m_strLabel.GetCString()) == TrimmedName((*stored)[index].m_strLabel.GetCString()))
            continue;
        LogChange(DefaultLabelName(i), ShownLabelText(label, i));
        m_changed[index] = true;
        changed = true;
    }
    return changed ? 2 : 1;
}

// LogChanges must have run first, as it sets the m_changed marks used here. Offset and size depend
// on the document's schema. The regions are queued first, then sent together.
void FViewLabels::SendLiveUpdate()
{
    SaveData();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc)
        return;
    const auto schema = static_cast<std::uint32_t>(doc->m_nSysSchema);
    for (const LiveUpdateRegion& region :
         LabelRegions(m_changed, DbCustomLabel::GetSchemaOffset(schema), DbCustomLabel::GetSchemaSize(schema)))
        QueueLiveUpdate(region);
    RebuildAndSend();
}

// The custom label view -------------------------------------------------------------------------

FViewCustomLabel::FViewCustomLabel() : FViewLabels("FViewCustomLabel", IDD, IDC_GRID, kHelpTopic) {}

void FViewCustomLabel::OnInitialUpdate()
{
    FViewGeneric::OnInitialUpdate();
    Grid().EditFromRow41();
    OpenLabels();
}

void FViewCustomLabel::FillRows()
{
    for (int n = 1; n <= static_cast<int>(MAX_NUM_ALERT_TONES) && static_cast<std::uint32_t>(n - 1) < m_pTones->GetNumOfObjs(); ++n) {
        char name[32];
        std::snprintf(name, sizeof name, StringTable::Program().Get(599).c_str(), n);
        const std::string alias = (*m_pTones)[static_cast<std::uint32_t>(n - 1)].m_strAlias.GetCString();
        const auto first = alias.find_first_not_of(' ');
        // Tone rows carry numbers past the last label: tone 1 gets kNumCustomLabels, tone 2 one
        // more. LabelOfCell refuses them, so they can't be edited.
        AddRow(kNumCustomLabels - 1 + n, QString::fromLatin1(name),
               QString::fromStdString(first == std::string::npos ? std::string() : TrimmedName(alias.substr(first))), true);
    }
    for (int i = 0; i < kNumCustomLabels && static_cast<std::uint32_t>(i) < m_pLabels->GetNumOfObjs(); ++i)
        if (IsListedLabel(i))
            AddRow(i, QString::fromStdString(DefaultLabelName(i)),
                   QString::fromStdString(ShownLabelText((*m_pLabels)[static_cast<std::uint32_t>(i)], i)),
                   i < kNumAlarmAliases);
    // The sort works on the selection, so it is stretched over column 0 of all rows below the
    // header and then reduced to the first one.
    ExCEditTextGrid& grid = Grid();
    grid.SetRow(grid.FixedRows());
    grid.SetRowSel(grid.Rows() - 1);
    grid.SetCol(0);
    grid.SetColSel(0);
    grid.SetSort(kSortGenericAscending);
    grid.SetRow(grid.FixedRows());
    grid.SetRowSel(grid.FixedRows());
}

// Goes by row data because the rows are sorted. Alarm aliases lie below the accepted range and
// tone rows above it, so both give -1.
int FViewCustomLabel::LabelOfCell(int row, int column) const
{
    if (column != 1 || row < Grid().FixedRows() || row >= Grid().Rows())
        return -1;
    const int label = Grid().RowData(row);
    return label >= kNumAlarmAliases && label < kNumCustomLabels ? label : -1;
}

// With the constant at 41 this holds from row 40 on; higher up, no edit is ended.
bool FViewCustomLabel::EndsEditFirst() const
{
    return Grid().Row() >= kFirstEditableRow - 1;
}

// The alarm alias view --------------------------------------------------------------------------

FViewAlarmAlias::FViewAlarmAlias() : FViewLabels("FViewAlarmAlias", IDD, IDC_GRID, kHelpTopic) {}

void FViewAlarmAlias::OnInitialUpdate()
{
    FViewGeneric::OnInitialUpdate();
    OpenLabels();
}

void FViewAlarmAlias::FillRows()
{
    for (int i = 0; i < kNumAlarmAliases && static_cast<std::uint32_t>(i) < m_pLabels->GetNumOfObjs(); ++i)
        AddRow(i, QString::fromStdString(DefaultLabelName(i)),
               QString::fromStdString(ShownLabelText((*m_pLabels)[static_cast<std::uint32_t>(i)], i)), false);
}

// Here the position alone gives the label: row 1 is label 0, row 2 is label 1. This holds because
// FillRows adds the aliases in index order and does not sort them.
int FViewAlarmAlias::LabelOfCell(int row, int column) const
{
    if (column != 1 || row < 1 || row > kNumAlarmAliases || row >= Grid().Rows())
        return -1;
    return row - 1;
}
