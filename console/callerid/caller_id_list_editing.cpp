// The caller-ID list edited in place: the editors over the cells, the keys and clicks of the list,
// and what a cell and a row give when they are left.
#include "console/callerid/caller_id_db.h"
#include "console/callerid/caller_id_dialog.h"
#include "console/callerid/caller_id_dialog_rules.h"
#include "console/callerid/caller_id_list_edit_rules.h"
#include "console/callerid/caller_id_list_editors.h"
#include "console/callerid/caller_id_types.h"
#include "console/callerid/callerid_strings.h"
#include "console/services/console_services.h"
#include "support/message_box_codes.h"
#include "support/stdstringx.h"
#include "support/widgets/flexgrid_rules.h"
#include "support/widgets/msflexgrid.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// The grid's rows below its top row where a move down scrolls the list.
constexpr int kRowsShown = 16;
// Where an edit editor sits inside its cell, so that its text lines up with the cells' texts.
constexpr int kEditInsetX = 3;
constexpr int kEditInsetY = 4;

bool IsArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

CallerIDDialog::CallerIDEditControl* CallerIDDialog::EditEditor() const
{
    return m_editEditor.data();
}

CallerIDDialog::CallerIDComboBox* CallerIDDialog::ComboEditor() const
{
    return m_comboEditor.data();
}

QRect CallerIDDialog::GetCellRect(bool editEditor) const
{
    // The grid gives the cell in twips within its window, its border included.
    QRect cell(TwipsToPixels(m_grid->CellLeft(), m_grid->DpiX()), TwipsToPixels(m_grid->CellTop(), m_grid->DpiY()),
               TwipsToPixels(m_grid->CellWidth(), m_grid->DpiX()), TwipsToPixels(m_grid->CellHeight(), m_grid->DpiY()));
    // The editors are children of the dialog, not of the grid, so the cell's place has to be
    // shifted by the grid's own place.
    cell.translate(m_grid->pos());
    // Only the left and top edges move in; the right and bottom edges stay on the cell's, so the
    // editor gets smaller and does not cover the next cell.
    if (editEditor)
        cell.adjust(kEditInsetX, kEditInsetY, 0, 0);
    return cell;
}

void CallerIDDialog::ShowEditor(QWidget* editor, bool editEditor)
{
    editor->setGeometry(GetCellRect(editEditor));
    // The filter is in place before the editor gets the focus, so Tab and Enter reach eventFilter
    // from the first key on.
    editor->installEventFilter(this);
    editor->show();
    // Editor and grid are siblings, so the editor must be raised to lie above the cell.
    editor->raise();
    editor->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->selectAll();
}

void CallerIDDialog::BeginCellEdit()
{
    // Settles the cell or row left behind before another one opens. If the grid is still on the
    // tracked cell, an open editor survives this call.
    CommitRow(false, false);
    const int row = m_grid->Row();
    const int col = m_grid->Col();
    // Editing needs exactly one selected cell, outside the header and the message row.
    if (row != m_grid->RowSel() || col != m_grid->ColSel() || row <= 0 ||
        m_grid->RowData(row) == kCallerIdMessageRow)
        return;
    CallerIDRecord record = ReadRow(row);
    // Appending makes the edited row the last but one, which is how WriteTrackedRow knows a new
    // entry: with 4 rows, row 3 is opened, the grid grows to 5 and row 3 equals Rows() - 2.
    if (row == m_grid->Rows() - 1) {
        // The new entry gets a row of its own; a new-entry row follows it.
        record.channel = CallerIDRecord::kNoChannel;
        AppendRow();
        m_newRow = true;
    }
    SetMarker(row, &m_pencil);
    // Keeps CommitRow from putting the arrow over the pencil while the row stays the same.
    m_editingMark = true;
    switch (col) {
    case kAliasColumn:
    case kIdColumn:
        // An editor still open here belongs to this same cell and keeps what has been typed so
        // far.
        if (!m_editEditor) {
            const int kind = col == kAliasColumn ? CallerIDEditControl::kAlias : CallerIDEditControl::kId;
            m_editEditor = new CallerIDEditControl(kind, record, m_languageId, this);
            ShowEditor(m_editEditor, true);
        }
        break;
    case kTypeColumn:
    case kChannelColumn:
        if (!m_comboEditor) {
            const int kind = col == kTypeColumn ? CallerIDComboBox::kType : CallerIDComboBox::kChannel;
            m_comboEditor = new CallerIDComboBox(kind, record, m_languageId, this);
            ShowEditor(m_comboEditor, false);
        }
        break;
    default:
        break;
    }
    UpdateButtons();
}

void CallerIDDialog::CloseEditors()
{
    // The editor may be the one whose key is being handled: it goes once the key is done.
    for (QWidget* editor : std::initializer_list<QWidget*>{m_editEditor.data(), m_comboEditor.data()}) {
        if (!editor)
            continue;
        editor->removeEventFilter(this);
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->hidePopup();
        editor->hide();
        editor->deleteLater();
    }
    // The widgets live on until the event loop deletes them, but a set pointer means an open
    // editor to the other methods, so both are cleared at once.
    m_editEditor.clear();
    m_comboEditor.clear();
}

// Moves the open editor's value into m_edited and the grid's cell, sets m_modified only if the
// value differs, and closes the editor. The directory is not touched here; that waits for
// WriteTrackedRow.
void CallerIDDialog::TakeEditorValues()
{
    // The editor belongs to the tracked row; the grid's current row may already be another one.
    const int row = m_trackRow;
    if (row <= 0 || row >= m_grid->Rows()) {
        CloseEditors();
        return;
    }
    if (CallerIDEditControl* edit = m_editEditor.data()) {
        const std::string value = edit->Value();
        if (edit->Kind() == CallerIDEditControl::kAlias) {
            if (value != m_edited.alias) {
                m_edited.alias = value;
                m_grid->SetTextMatrix(row, kAliasColumn, QString::fromStdString(value));
                m_modified = true;
            }
        } else if (const std::optional<std::string> id = CallerIdCommittedId(m_edited.type, value);
                   id && *id != m_edited.id) {
            // An ID that is no ID of the type is dropped: the cell keeps its text.
            m_edited.id = *id;
            m_grid->SetTextMatrix(row, kIdColumn, QString::fromStdString(*id));
            m_modified = true;
        }
    }
    if (CallerIDComboBox* combo = m_comboEditor.data()) {
        if (combo->Kind() == CallerIDComboBox::kType) {
            const std::string type = combo->TypeValue();
            if (type != m_edited.type) {
                m_edited.type = type;
                m_grid->SetTextMatrix(row, kTypeColumn,
                                      QString::fromStdString(CallerIDTypeCodeToDisplayText(combo->GetSelectedItem(true))));
                m_modified = true;
                // The ID has to suit the new type. If it does not, it becomes empty, and the row
                // counts as incomplete until a new ID is entered.
                m_edited.id = CallerIdIdForNewType(type, m_edited.id);
                m_grid->SetTextMatrix(row, kIdColumn, QString::fromStdString(m_edited.id));
            }
        } else {
            const int channel = combo->ChannelValue();
            if (channel != m_edited.channel) {
                m_edited.channel = channel;
                m_grid->SetTextMatrix(row, kChannelColumn, QString::fromStdString(CallerIdChannelText(channel)));
                // The row value holds the channel number in the same place where
                // kCallerIdNewEntryRow and kCallerIdMessageRow mark the special rows, so it has to
                // change along with the text.
                m_grid->SetRowData(row, channel);
                m_modified = true;
            }
        }
    }
    CloseEditors();
}

// Turns an unfinished entry back into the new-entry row by emptying it and cutting the grid off
// below it. The row must be the last but one: with row 3 of 5, rows 0 to 3 remain and the row that
// BeginCellEdit added is gone.
void CallerIDDialog::DiscardNewRow(int row)
{
    SetMarker(row + 1, nullptr);
    for (int col = kAliasColumn; col < kColumnCount; ++col)
        m_grid->SetTextMatrix(row, col, QString());
    m_grid->SetRowData(row, kCallerIdNewEntryRow);
    m_grid->SetRows(row + 1);
}

// Brings the tracked row and the directory into line, by writing the edited record or by putting
// the old state back in the grid. It works on m_trackRow, m_newRow, m_stored and m_edited, so
// CommitRow may reset these only afterwards.
void CallerIDDialog::WriteTrackedRow()
{
    const int row = m_trackRow;
    if (row <= 0 || row >= m_grid->Rows())
        return;
    const bool newEntry = m_newRow && row == m_grid->Rows() - 2;
    // Trimming comes before the decision, so a new entry whose alias is only blanks counts as
    // incomplete and is discarded.
    if (m_modified && newEntry)
        m_edited.alias = trim_right(m_edited.alias);
    switch (CallerIdRowCommitAction(m_modified, newEntry, m_edited)) {
    case CallerIdRowCommit::kAdd: {
        // The record number shown in the row is read from this copy after Add has had it.
        CallerIDRecord added = m_edited;
        if (pCallerIDDB_G && pCallerIDDB_G->Add(added)) {
            m_grid->SetTextMatrix(row, kRecIdColumn, QString::number(static_cast<qlonglong>(added.recordId)));
            ShowRecordCount();
        } else {
            ConsoleServices::Shell().MessageBox(CallerIdText(callerid_strings::kAddFailed), {},
                                                MBD_ICONWARNING | MBD_OK);
            DiscardNewRow(row);
        }
        break;
    }
    case CallerIdRowCommit::kUpdate:
        if (!pCallerIDDB_G || !pCallerIDDB_G->Update(m_stored, m_edited)) {
            ConsoleServices::Shell().MessageBox(CallerIdText(callerid_strings::kModifyFailed), {},
                                                MBD_ICONWARNING | MBD_OK);
            // After a failed update the row goes back to the values read when it was entered, so
            // the list does not show a change that was not stored.
            WriteRow(row, m_stored);
        }
        break;
    case CallerIdRowCommit::kRestore:
        WriteRow(row, m_stored);
        break;
    case CallerIdRowCommit::kDiscard:
        DiscardNewRow(row);
        break;
    case CallerIdRowCommit::kNothing:
        break;
    }
    SetMarker(row, nullptr);
    // True after DiscardNewRow: the row is the last one again and needs the new-entry star.
    if (row == m_grid->Rows() - 1)
        SetMarker(row, &m_star);
}

// Compares the grid's current cell with the tracked one. A move within the row only takes the
// editor's value; a move to another row, or closing, also writes the tracked row and starts
// tracking the current one. From row 2, column 1, going to column 2 leaves the row's changes
// pending, while going to row 3 writes them. With force the value is taken though the cell is the
// same, and the row is still not written.
void CallerIDDialog::CommitRow(bool closing, bool force)
{
    if (m_committing)
        return;
    // A call that arrives while the row is being written, such as one set off by a grid change or
    // a message box, is turned away here and in OnListScroll.
    m_committing = true;
    const bool cellLeft = m_grid->Row() != m_trackRow || m_grid->Col() != m_trackCol;
    // The editor's value must be in m_edited before WriteTrackedRow judges the row.
    if (cellLeft || (closing && m_trackRow > 0) || force)
        TakeEditorValues();
    if (m_grid->Row() != m_trackRow || closing) {
        WriteTrackedRow();
        m_newRow = false;
        // The position is read after the writing, which may have shortened the grid. Both records
        // then start equal, so m_stored holds the state to go back to.
        m_trackRow = m_grid->Row();
        m_trackCol = m_grid->Col();
        m_stored = m_edited = ReadRow(m_trackRow);
        m_modified = false;
        m_editingMark = false;
        // The new-entry row keeps its star.
        if (!closing && m_trackRow > 0 && m_trackRow < m_grid->Rows() - 1)
            SetMarker(m_trackRow, &m_arrow);
    } else {
        if (!m_editingMark && m_trackRow > 0 && m_trackRow < m_grid->Rows() - 1)
            SetMarker(m_trackRow, &m_arrow);
        m_trackCol = m_grid->Col();
    }
    m_committing = false;
    UpdateButtons();
}

void CallerIDDialog::MoveByArrow(int key)
{
    const int row = m_grid->Row();
    const int col = m_grid->Col();
    if (row <= 0 || row >= m_grid->Rows() || col <= 0 || col >= kRecIdColumn)
        return;
    const int top = m_grid->TopRow();
    switch (key) {
    case Qt::Key_Left:
        if (col >= 2)
            m_grid->SetCol(col - 1);
        break;
    case Qt::Key_Right:
        if (col <= 3)
            m_grid->SetCol(col + 1);
        break;
    case Qt::Key_Up:
        if (row >= 2) {
            m_grid->SetRow(row - 1);
            // Moving up from the top row shown scrolls by one: with top row 5, going from 5 to 4
            // makes 4 the top row.
            if (row <= top)
                m_grid->SetTopRow(top - 1);
        }
        break;
    case Qt::Key_Down:
        if (row < m_grid->Rows() - 1) {
            m_grid->SetRow(row + 1);
            // With top row 1, moving down from row 17 scrolls (17 - 1 = 16) and from row 16 does
            // not.
            if (row - top >= kRowsShown)
                m_grid->SetTopRow(top + 1);
        }
        break;
    default:
        return;
    }
    CommitRow(false, false);
}

void CallerIDDialog::MoveByTab()
{
    if (m_trackRow <= 0)
        return;
    const int row = m_grid->Row();
    const int col = m_grid->Col();
    // Tab runs through the columns, then on to the alias of the next row; in the last column of
    // the last row it does nothing.
    if (col < kChannelColumn) {
        m_grid->SetCol(col + 1);
    } else if (row < m_grid->Rows() - 1) {
        m_grid->SetRow(row + 1);
        m_grid->SetCol(kAliasColumn);
    } else {
        return;
    }
    // Noted before the commit closes the editor, because it decides whether the next cell opens
    // for editing or is only tracked.
    const bool editorOpen = m_editEditor || m_comboEditor;
    if (editorOpen)
        CommitRow(false, false);
    // The same limit as in MoveByArrow, but measured after the move: row 18 with top row 1 gives
    // 17, which is over 16.
    if (m_grid->Row() - m_grid->TopRow() > kRowsShown)
        m_grid->SetTopRow(m_grid->TopRow() + 1);
    if (editorOpen)
        BeginCellEdit();
    else
        CommitRow(false, false);
}

// Opens an editor on the current cell, or takes the value of the one that is open and stays on its
// cell. The row itself is written only when it is left.
void CallerIDDialog::OnEnterKey()
{
    if (!m_editEditor && !m_comboEditor) {
        BeginCellEdit();
        return;
    }
    // Without force nothing would be taken, since the current cell is still the tracked one.
    CommitRow(false, true);
    m_grid->setFocus(Qt::OtherFocusReason);
    if (m_trackRow > 0 && m_trackRow < m_grid->Rows()) {
        m_grid->SetRow(m_trackRow);
        m_grid->SetCol(m_trackCol);
    }
}

// ShowEditor places an editor once and it does not follow the cell, so a scroll takes its value
// and closes it.
void CallerIDDialog::OnListScroll()
{
    if (m_committing || (!m_editEditor && !m_comboEditor))
        return;
    CommitRow(false, true);
    m_grid->setFocus(Qt::OtherFocusReason);
}

void CallerIDDialog::OnListMouseDown()
{
    CommitRow(false, false);
}

bool CallerIDDialog::OnListKeyDown(QKeyEvent& event)
{
    if (event.key() == Qt::Key_Delete && event.modifiers() == Qt::NoModifier) {
        const int row = m_grid->Row();
        // A message row selected alone is not deleted, but the key counts as handled all the same.
        if (!(m_grid->RowData(row) == kCallerIdMessageRow && row == m_grid->RowSel()))
            OnDelete();
        return true;
    }
    if (event.key() == Qt::Key_A && (event.modifiers() & Qt::ControlModifier)) {
        if (m_trackRow > 0 && m_trackRow < m_grid->Rows() - 1)
            SetMarker(m_trackRow, nullptr);
        m_grid->SetRow(1);
        m_grid->SetCol(kAliasColumn);
        // The selection stops above the new-entry row: with 6 rows it covers 1 to 4. With only the
        // header and the new-entry row, the lower bound keeps it at row 1 instead of 0.
        m_grid->SetRowSel(std::max(1, m_grid->Rows() - 2));
        m_grid->SetColSel(kChannelColumn);
        UpdateButtons();
        return true;
    }
    return false;
}

bool CallerIDDialog::OnListTyped(QKeyEvent& event)
{
    const QString text = event.text();
    // Shift and the keypad still type plain characters; with Ctrl or Alt held the key is no text
    // for a cell.
    const Qt::KeyboardModifiers held = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (m_editEditor || m_comboEditor || held != Qt::NoModifier || text.isEmpty() || !text.front().isPrint())
        return false;
    // The typing starts in the current cell: a selection of several cells (as New leaves it)
    // gives way to that one cell.
    m_grid->SetRowSel(m_grid->Row());
    m_grid->SetColSel(m_grid->Col());
    BeginCellEdit();
    QWidget* editor = m_editEditor ? static_cast<QWidget*>(m_editEditor.data()) : m_comboEditor.data();
    // BeginCellEdit opens nothing on the header or a message row, and the key then goes back as
    // not handled.
    if (!editor)
        return false;
    // The key that opened the editor is sent on to it. In an edit field ShowEditor has selected
    // the whole text, so this first character replaces it.
    QKeyEvent typed(event.type(), event.key(), event.modifiers(), text, event.isAutoRepeat(), event.count());
    QApplication::sendEvent(editor, &typed);
    return true;
}

bool CallerIDDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const bool inList = watched == m_grid;
    const bool editorOpen = m_editEditor || m_comboEditor;
    if (!inList && watched != m_editEditor.data() && watched != m_comboEditor.data())
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Tab) {
        MoveByTab();
        return true;
    }
    // Enter is kept from QDialog, which would otherwise press its default button.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        OnEnterKey();
        return true;
    }
    // With an editor open the arrows are left to it, for the cursor in the text or the choice in
    // the drop-down list.
    if (IsArrowKey(key) && inList && !editorOpen) {
        MoveByArrow(key);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
