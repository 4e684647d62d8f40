/*
 * Runs the modeless caller-ID dialog: it builds the grid and buttons, fills the list from the
 * directory, deletes selected entries and shows the report of a directory check. Database results
 * reach the grid as records through FillList, or row by row through AppendRow during a check, and
 * ReadRow turns a row back into a record. Commands that replace, query or delete rows first call
 * CommitRow, so that a row still being edited is settled before the grid or the directory is used.
 * The tracked cell, the marker state and the busy flags are shared by these methods and must
 * change together with the rows. Closing and destruction are held back while a delete is under
 * way, since that code still uses the dialog.
 */
#include "console/callerid/caller_id_dialog.h"

#include "console/callerid/caller_id_db.h"
#include "console/callerid/caller_id_dialog_rules.h"
#include "console/callerid/caller_id_list_editors.h"
#include "console/callerid/caller_id_types.h"
#include "console/callerid/callerid_strings.h"
#include "console/callerid/edit_caller_id_dlg.h"
#include "console/code/dialog_work_area.h"
#include "console/services/console_services.h"
#include "console/shell/dialog_placement.h"
#include "console/shell/help_dialog.h"
#include "console/shell/help_request.h"
#include "support/message_box_codes.h"
#include "support/stdstringx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/flexgrid_rules.h"
#include "support/widgets/msflexgrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QWhatsThis>

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>

// Set at the end of the constructor and cleared by Close, Destroy or the destructor, whichever
// comes first. A dialog that is hidden but not yet deleted is therefore no longer found here.
CallerIDDialog* pCallerIDDialog_G = nullptr;

namespace {

// A twip is 1/1440 inch, so at 96 dpi 15 twips make a pixel: 350 twips give about 23 pixels,
// enough for the 16-pixel markers.
constexpr int kMarkerWidthTwips = 350;
constexpr int kRowHeightTwips = 310;
// Header string and width in twips of columns 1 to 5.
constexpr struct {
    // The entries follow the order of the Column enum from kAliasColumn on. A header of 0 stands
    // for no string id, and BuildList then writes RecID; the width of 0 keeps that column out of
    // sight.
    unsigned header;
    int width;
} kColumns[] = {{callerid_strings::kAliasField, 2850},
                {callerid_strings::kTypeField, 1650},
                {callerid_strings::kIdField, 2700},
                {callerid_strings::kChannelField, 3050},
                {0, 0}};
// During a long delete the window repaints every so many rows.
constexpr int kRepaintEvery = 50;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string Text(unsigned id)
{
    return CallerIdText(id);
}

// Draws the named SVG resource scaled to 16 by 16 pixels. The pixmap is filled first because a new
// QPixmap holds undefined pixels, which would show through the transparent parts of the icon. The
// resource must be initialised before the call.
QPixmap Marker(const QString& name)
{
    QSvgRenderer renderer(QStringLiteral(":/callerid/icons/") + name);
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    return picture;
}

QFont GridFont(int gridId)
{
    QFont font(gridId == kCallerIdGridJapanese ? QStringLiteral("Arial Unicode MS") : QStringLiteral("Arial"));
    font.setPointSize(8);
    return font;
}

void Box(const std::string& text, std::uint32_t style = MBD_ICONWARNING | MBD_OK)
{
    ConsoleServices::Shell().MessageBox(text, {}, style);
}

// Keeps the wait cursor up while a command works.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; a copy would
    // restore once too often.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// The list: F1 asks for the dialog's help; its keys, clicks, double-clicks and scrolling go to the
// dialog's editing; a click that falls on an open editor goes to the editor.
class CallerIDDialog::ListGrid : public CMSFlexGrid {
public:
    ListGrid(CallerIDDialog& dialog, QWidget* parent) : CMSFlexGrid(parent), m_dialog(dialog) {}

protected:
    // Help comes first, then the dialog's own keys, then typed characters that open an editor.
    // Only a key nobody took reaches the grid, and since it may have moved the current cell,
    // CommitRow then compares that cell with the tracked one.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (IsHelpKey(*event)) {
            PostHelpTopic(kHelpTopic);
            return;
        }
        if (m_dialog.OnListKeyDown(*event) || m_dialog.OnListTyped(*event))
            return;
        CMSFlexGrid::keyPressEvent(event);
        m_dialog.CommitRow(false, false);
    }
    // The grid handles the press first, so that OnListMouseDown finds the current cell already
    // moved to the one clicked.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (PassToEditor(*event))
            return;
        CMSFlexGrid::mousePressEvent(event);
        m_dialog.OnListMouseDown();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (!PassToEditor(*event))
            CMSFlexGrid::mouseDoubleClickEvent(event);
    }
    // Dragging can stretch the selection without a new press, and the buttons depend on whether
    // one row or several are selected.
    void mouseMoveEvent(QMouseEvent* event) override
    {
        CMSFlexGrid::mouseMoveEvent(event);
        m_dialog.UpdateButtons();
    }
    void DblClick() override { m_dialog.BeginCellEdit(); }

private:
    // A left click inside an open editor (the edit editor first) is that editor's.
    bool PassToEditor(QMouseEvent& event)
    {
        // Other buttons stay with the grid, even over an open editor.
        if (event.button() != Qt::LeftButton)
            return false;
        // The events come from the cell area; the editors lie in the dialog.
        const QPointF inDialog = viewport()->mapTo(&m_dialog, event.position().toPoint());
        for (QWidget* editor : std::initializer_list<QWidget*>{m_dialog.EditEditor(), m_dialog.ComboEditor()}) {
            if (!editor || !editor->isVisible() || !editor->geometry().contains(inDialog.toPoint()))
                continue;
            // The point is made relative to the editor: a click at (110, 80) in the dialog with
            // the editor at (90, 70) becomes (20, 10). The event is sent synchronously, so a local
            // object is enough.
            const QPointF local = inDialog - editor->pos();
            QMouseEvent passed(event.type(), local, editor->mapToGlobal(local), event.button(), event.buttons(),
                               event.modifiers());
            QApplication::sendEvent(editor, &passed);
            return true;
        }
        return false;
    }

    CallerIDDialog& m_dialog;
};

// The language picks the grid's control id, which in turn decides its rectangle, font and reading
// direction. The order matters: the controls must exist before FindControl, the marker pictures
// before BuildList places the star, and the list before UpdateButtons reads its rows.
CallerIDDialog::CallerIDDialog(QWidget* owner, std::uint16_t languageId)
    : QDialog(owner), m_gridId(CallerIdGridId(languageId)), m_languageId(languageId)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    using Kind = DialogControlKind;
    DialogTemplate t;
    t.id = IDD;
    t.size = QSize(588, 287);
    t.caption = QStringLiteral("Caller ID");
    const QRect gridRect = m_gridId == kCallerIdGridJapanese ? QRect(7, 11, 487, 237) : QRect(7, 10, 487, 237);
    t.controls = {
        {m_gridId, Kind::LText, QString(), gridRect, true, true,
         [this](QWidget* parent) -> QWidget* { return new ListGrid(*this, parent); }},
        {IDC_STATUS, Kind::LText, QString(), QRect(7, 256, 487, 15)},
        {IDC_PROGRESS, Kind::LText, QString(), QRect(7, 256, 487, 15), false, true,
         [](QWidget* parent) -> QWidget* { return new QProgressBar(parent); }},
        {IDC_EDIT_GROUP, Kind::GroupBox, QStringLiteral("Edit List"), QRect(502, 18, 79, 55)},
        {IDC_NEW, Kind::PushButton, QStringLiteral("&New"), QRect(510, 30, 64, 15)},
        {IDC_DELETE, Kind::PushButton, QStringLiteral("Dele&te"), QRect(510, 50, 64, 15)},
        {IDC_LIST_GROUP, Kind::GroupBox, QStringLiteral("List Options"), QRect(502, 88, 79, 95)},
        {IDC_LIST_ALL, Kind::PushButton, QStringLiteral("&List All"), QRect(510, 100, 64, 15)},
        {IDC_SEARCH, Kind::PushButton, QStringLiteral("&Search"), QRect(510, 120, 64, 15)},
        {IDC_CLEAR_LIST, Kind::PushButton, QStringLiteral("&Clear List"), QRect(510, 140, 64, 15)},
        {IDC_CHECK_DATABASE, Kind::PushButton, QStringLiteral("C&heck Database"), QRect(510, 160, 64, 15)},
        {IDOK, Kind::DefPushButton, QStringLiteral("&Done"), QRect(510, 256, 64, 15)},
    };
    BuildDialog(*this, t);
    m_grid = FindControl<CMSFlexGrid>(*this, m_gridId);
    m_status = FindControl<QLabel>(*this, IDC_STATUS);
    m_progress = FindControl<QProgressBar>(*this, IDC_PROGRESS);
    m_done = FindControl<QPushButton>(*this, IDOK);
    m_new = FindControl<QPushButton>(*this, IDC_NEW);
    m_delete = FindControl<QPushButton>(*this, IDC_DELETE);
    m_listAll = FindControl<QPushButton>(*this, IDC_LIST_ALL);
    m_search = FindControl<QPushButton>(*this, IDC_SEARCH);
    m_clearList = FindControl<QPushButton>(*this, IDC_CLEAR_LIST);
    m_checkDatabase = FindControl<QPushButton>(*this, IDC_CHECK_DATABASE);
    m_status->setWordWrap(false);
    m_progress->setTextVisible(false);

    connect(m_done, &QPushButton::clicked, this, &CallerIDDialog::Close);
    connect(m_new, &QPushButton::clicked, this, &CallerIDDialog::OnNew);
    connect(m_delete, &QPushButton::clicked, this, &CallerIDDialog::OnDelete);
    connect(m_listAll, &QPushButton::clicked, this, &CallerIDDialog::OnListAll);
    connect(m_search, &QPushButton::clicked, this, &CallerIDDialog::OnSearch);
    connect(m_clearList, &QPushButton::clicked, this, &CallerIDDialog::OnClearList);
    connect(m_checkDatabase, &QPushButton::clicked, this, &CallerIDDialog::OnCheckDatabase);
    m_grid->installEventFilter(this);
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, &CallerIDDialog::OnListScroll);
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &CallerIDDialog::OnListScroll);

    // Registers the icons compiled into the program; Marker reads them by resource path, so this
    // has to come before the three calls below.
    Q_INIT_RESOURCE(callerid);
    m_star = Marker(QStringLiteral("star"));
    m_arrow = Marker(QStringLiteral("arrow"));
    m_pencil = Marker(QStringLiteral("pencil"));
    BuildList();
    UpdateButtons();
    ShowProgress(false);
    ShowRecordCount();
    CentreOnOwner(*this);
    // Published last, when the dialog is complete.
    pCallerIDDialog_G = this;
}

CallerIDDialog::~CallerIDDialog()
{
    // Close clears the pointer but leaves the deletion to the event loop, so another dialog may
    // have taken the pointer by now; that one must not be wiped out.
    if (pCallerIDDialog_G == this)
        pCallerIDDialog_G = nullptr;
}

// Sets up the empty list: the header row and one new-entry row, with cell (1, 1) both current and
// tracked.
void CallerIDDialog::BuildList()
{
    m_grid->setFont(GridFont(m_gridId));
    m_grid->setLayoutDirection(IsRightToLeftGrid(m_gridId) ? Qt::RightToLeft : Qt::LeftToRight);
    m_grid->SetCols(kColumnCount);
    m_grid->SetFixedCols(1);
    m_grid->SetRows(2);
    m_grid->SetFixedRows(1);
    m_grid->SetColWidth(kMarkerColumn, kMarkerWidthTwips);
    for (int col = kAliasColumn; col < kColumnCount; ++col) {
        // Column 1 reads entry 0 of the table and column 5 entry 4, the one without a header
        // string.
        const auto& column = kColumns[col - kAliasColumn];
        m_grid->SetTextMatrix(0, col, column.header ? Q(Text(column.header)) : QStringLiteral("RecID"));
        m_grid->SetColWidth(col, column.width);
        m_grid->SetColAlignment(col, CMSFlexGrid::kAlignLeftCenter);
    }
    m_grid->SetRowHeightMin(kRowHeightTwips);
    // A click on a row's marker selects that row, the rows a Delete then removes.
    m_grid->SetRowHeaderSelects(true);
    m_grid->SetRowData(1, kCallerIdNewEntryRow);
    m_grid->SetRow(1);
    m_grid->SetCol(1);
    m_trackRow = 1;
    m_trackCol = 1;
    SetMarker(1, &m_star);
}

// Puts a marker picture into column 0 of a row, or removes it when the marker is null, and leaves
// current cell and selection as they were. It records only the marker set last, so the star may
// stay on the new-entry row while the record names the arrow's row. Markers are compared by
// address, so pass the dialog's own pixmaps, not copies.
void CallerIDDialog::SetMarker(int row, const QPixmap* marker)
{
    // Skips a repeated request. A null marker never takes this way out, so a removal is carried
    // out even when the record does not know of the picture.
    if (row == m_markerRow && marker == m_marker && marker != nullptr)
        return;
    const int row0 = m_grid->Row(), col0 = m_grid->Col(), rowSel = m_grid->RowSel(), colSel = m_grid->ColSel();
    // The current cell moves only for the drawing; listeners must not take that for the operator
    // leaving a row.
    m_grid->blockSignals(true);
    // The picture goes into one cell: the current cell is moved there and back.
    const int fillStyle = m_grid->FillStyle();
    // With the repeating fill style the picture would go into every selected cell.
    m_grid->SetFillStyle(CMSFlexGrid::kFillSingle);
    m_grid->SetRow(row);
    m_grid->SetCol(kMarkerColumn);
    m_grid->SetCellPicture(marker ? *marker : QPixmap());
    m_grid->SetRow(row0);
    m_grid->SetCol(col0);
    // The selection ends are restored after row and column, because in the FlexGrid model setting
    // the current cell collapses the selection onto it.
    m_grid->SetRowSel(rowSel);
    m_grid->SetColSel(colSel);
    m_grid->SetFillStyle(fillStyle);
    m_grid->blockSignals(false);
    if (marker) {
        m_markerRow = row;
        m_marker = marker;
    } else if (row == m_markerRow) {
        m_markerRow = -1;
        m_marker = nullptr;
    }
}

void CallerIDDialog::ShowRecordCount()
{
    // The header and the new-entry row are not counted: 5 rows in the grid give 3. Message rows of
    // a check do count.
    m_status->setText(Q(FormatWithNumber(Text(callerid_strings::kRecordsCount), m_grid->Rows() - 2)));
}

// The progress bar and the status text occupy the same rectangle, so exactly one of them is made
// visible. The maximum matters only when the bar is shown.
void CallerIDDialog::ShowProgress(bool shown, int maximum)
{
    if (shown) {
        m_progress->setRange(0, maximum);
        m_progress->setValue(0);
    }
    m_progress->setVisible(shown);
    m_status->setVisible(!shown);
}

void CallerIDDialog::WriteRow(int row, const CallerIDRecord& record)
{
    const int row0 = m_grid->Row(), col0 = m_grid->Col(), rowSel = m_grid->RowSel(), colSel = m_grid->ColSel();
    m_grid->SetTextMatrix(row, kAliasColumn, Q(trim_right(record.alias)));
    m_grid->SetTextMatrix(row, kTypeColumn, Q(CallerIDTypeToDisplayText(trim_right(record.type))));
    m_grid->SetTextMatrix(row, kIdColumn, Q(trim_right(record.id)));
    m_grid->SetTextMatrix(row, kChannelColumn, Q(CallerIdChannelText(record.channel)));
    m_grid->SetTextMatrix(row, kRecIdColumn, QString::number(static_cast<qlonglong>(record.recordId)));
    // The row's value becomes the channel, which also overwrites a new-entry or message mark the
    // row had before. AddRecordRow relies on this.
    m_grid->SetRowData(row, record.channel);
    m_grid->SetRow(row0);
    m_grid->SetCol(col0);
    m_grid->SetRowSel(rowSel);
    m_grid->SetColSel(colSel);
}

// The reverse of WriteRow: takes the record from the displayed texts, the row's value and the
// hidden RecID. The header row or a row outside the grid gives a default record.
CallerIDRecord CallerIDDialog::ReadRow(int row) const
{
    CallerIDRecord record;
    if (row <= 0 || row >= m_grid->Rows())
        return record;
    record.alias = trim_right(m_grid->TextMatrix(row, kAliasColumn).toStdString());
    record.type = CallerIDTypeFromDisplayText(trim_right(m_grid->TextMatrix(row, kTypeColumn).toStdString()));
    record.id = trim_right(m_grid->TextMatrix(row, kIdColumn).toStdString());
    // The row's value is a channel only for ordinary entries. On the last row it is the new-entry
    // mark, so the record gets kNoChannel; on a message row it is the message mark, so the channel
    // is worked out from the cell's text.
    const std::int32_t value = m_grid->RowData(row);
    if (row == m_grid->Rows() - 1)
        record.channel = CallerIDRecord::kNoChannel;
    else if (value == kCallerIdMessageRow)
        record.channel = CallerIdChannelOfText(m_grid->TextMatrix(row, kChannelColumn).toStdString());
    else
        record.channel = value;
    const std::string recId = m_grid->TextMatrix(row, kRecIdColumn).toStdString();
    // An empty or non-numeric RecID leaves the 0 in place, because from_chars does not touch the
    // value when it fails.
    std::int64_t id = 0;
    std::from_chars(recId.data(), recId.data() + recId.size(), id);
    record.recordId = id;
    return record;
}

// Replaces the list by the records, in their order, and tracks the first row. ClearList has
// already settled any edit and made row 1 the current and tracked row.
void CallerIDDialog::FillList(const std::vector<CallerIDRecord>& records)
{
    ClearList();
    {
        FlexGridRedrawPause pause(*m_grid);
        // Two rows more than records: 3 records make 5 rows, with the header in 0, the entries in
        // 1 to 3 and the new-entry row in 4.
        m_grid->SetRows(static_cast<int>(records.size()) + 2);
        for (std::size_t i = 0; i < records.size(); ++i)
            WriteRow(static_cast<int>(i) + 1, records[i]);
        const int last = m_grid->Rows() - 1;
        m_grid->SetRowData(last, kCallerIdNewEntryRow);
        // ClearList left the star on row 1, which now usually holds an entry. With no records row
        // 1 is also the last row, gets the star back and no arrow.
        SetMarker(1, nullptr);
        SetMarker(last, &m_star);
        if (last > 1)
            SetMarker(1, &m_arrow);
        // Both copies start equal, so later edits can be compared with the row as it was loaded.
        m_stored = m_edited = ReadRow(1);
    }
    ShowRecordCount();
    UpdateButtons();
}

// Settles the edited row, then shrinks the grid to the header and an empty new-entry row and
// resets tracking, markers and edit flags. It leaves the directory's entries alone; only a pending
// edit can still be written, by CommitRow.
void CallerIDDialog::ClearList()
{
    CommitRow(true, false);
    {
        FlexGridRedrawPause pause(*m_grid);
        const int fillStyle = m_grid->FillStyle();
        // Row 1 is kept when the grid shrinks and may have been a coloured message row. Selecting
        // columns 1 to 5 with the repeating fill style lets one call reset the colour of all of
        // them.
        m_grid->SetRow(1);
        m_grid->SetCol(kAliasColumn);
        m_grid->SetRowSel(1);
        m_grid->SetColSel(kRecIdColumn);
        m_grid->SetFillStyle(CMSFlexGrid::kFillRepeat);
        m_grid->SetCellBackColor(QColor());
        m_grid->SetFillStyle(fillStyle);
        SetMarker(1, nullptr);
        m_grid->SetRows(2);
        m_grid->SetRow(1);
        m_grid->SetCol(1);
        m_trackRow = 1;
        m_trackCol = 1;
        for (int col = kAliasColumn; col < kColumnCount; ++col)
            m_grid->SetTextMatrix(1, col, QString());
        m_grid->SetRowData(1, kCallerIdNewEntryRow);
        // Forgets the old marker, so that SetMarker cannot mistake the star for one already in
        // place.
        m_markerRow = -1;
        m_marker = nullptr;
        SetMarker(1, &m_star);
        m_stored = m_edited = ReadRow(1);
        m_modified = m_newRow = m_editingMark = false;
    }
    ShowRecordCount();
    UpdateButtons();
}

// Turns the new-entry row into a content row and adds a fresh one below: with 2 rows, row 1 is
// returned and row 2 gets the star. The returned row still carries the new-entry mark, so the
// caller must set its value, as WriteRow and AddMessageRow do.
int CallerIDDialog::AppendRow()
{
    const int row0 = m_grid->Row(), col0 = m_grid->Col(), rowSel = m_grid->RowSel(), colSel = m_grid->ColSel();
    const int row = m_grid->Rows() - 1;
    SetMarker(row, nullptr);
    m_grid->SetRows(row + 2);
    m_grid->SetRowData(row + 1, kCallerIdNewEntryRow);
    SetMarker(row + 1, &m_star);
    m_grid->SetRow(row0);
    m_grid->SetCol(col0);
    m_grid->SetRowSel(rowSel);
    m_grid->SetColSel(colSel);
    return row;
}

void CallerIDDialog::AddRecordRow(const CallerIDRecord& record)
{
    WriteRow(AppendRow(), record);
}

// Shows the two texts in the Alias and Type columns, colours the row's columns 1 to 5 by outcome
// and marks it as a message, so that OnDelete passes over it.
void CallerIDDialog::AddMessageRow(const std::string& first, const std::string& second, bool error)
{
    const int row = AppendRow();
    const int row0 = m_grid->Row(), col0 = m_grid->Col(), rowSel = m_grid->RowSel(), colSel = m_grid->ColSel();
    m_grid->SetTextMatrix(row, kAliasColumn, Q(first));
    m_grid->SetTextMatrix(row, kTypeColumn, Q(second));
    m_grid->SetRowData(row, kCallerIdMessageRow);
    const int fillStyle = m_grid->FillStyle();
    m_grid->SetRow(row);
    m_grid->SetCol(kAliasColumn);
    m_grid->SetRowSel(row);
    m_grid->SetColSel(kRecIdColumn);
    m_grid->SetFillStyle(CMSFlexGrid::kFillRepeat);
    m_grid->SetCellBackColor(QColor::fromRgb(error ? kErrorRowColor : kOkRowColor));
    m_grid->SetFillStyle(fillStyle);
    m_grid->SetRow(row0);
    m_grid->SetCol(col0);
    m_grid->SetRowSel(rowSel);
    m_grid->SetColSel(colSel);
}

void CallerIDDialog::StepProgress()
{
    // Held at the maximum, since there can be more steps than the range: deleting 5 rows uses 0 to
    // 4 and steps five times, ending 1, 2, 3, 4, 4.
    m_progress->setValue(std::min(m_progress->value() + 1, m_progress->maximum()));
}

void CallerIDDialog::UpdateButtons()
{
    // While busy, SetBusy keeps all commands disabled; enabling one here would let it start in the
    // middle of a delete.
    if (m_busy)
        return;
    CallerIdListState state;
    state.rows = m_grid->Rows();
    state.trackedRow = m_trackRow;
    state.trackedCol = m_trackCol;
    state.currentIsMessageRow = m_grid->RowData(m_grid->Row()) == kCallerIdMessageRow;
    state.singleRowSelected = m_grid->Row() == m_grid->RowSel();
    const auto enable = [this](QPushButton* button, bool enabled) {
        // Focus goes to Done before the button is disabled; otherwise Qt would pass it on to
        // whichever control is next.
        if (!enabled && button->hasFocus())
            m_done->setFocus();
        button->setEnabled(enabled);
    };
    enable(m_delete, CallerIdDeleteAllowed(state));
    enable(m_clearList, CallerIdClearAllowed(state));
}

void CallerIDDialog::SetBusy(bool busy)
{
    // Set before the controls change, because UpdateButtons below does nothing while the flag is
    // still up. It then takes back Delete and Clear List where the list does not allow them.
    m_busy = busy;
    for (QWidget* control : std::initializer_list<QWidget*>{m_search, m_listAll, m_checkDatabase, m_new, m_clearList,
                                                             m_delete, m_done, m_grid})
        control->setEnabled(!busy);
    // The window's close request is refused meanwhile (Close), as Alt+F4 and Escape are.
    if (!busy)
        UpdateButtons();
}

void CallerIDDialog::DisableCommands(QPushButton* from, bool list)
{
    // Has to be read before the loop, as disabling a button takes its focus away.
    const bool hadFocus = from && from->hasFocus();
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_search, m_listAll, m_checkDatabase, m_new, m_clearList, m_delete})
        control->setEnabled(false);
    if (list)
        m_grid->setEnabled(false);
    if (hadFocus)
        m_done->setFocus();
}

void CallerIDDialog::OnNew()
{
    // Settles the old row first, since the jump below leaves it; the second CommitRow then makes
    // the new-entry row the tracked one.
    CommitRow(true, false);
    const int last = m_grid->Rows() - 1;
    m_grid->SetRow(last);
    m_grid->SetCol(kAliasColumn);
    m_grid->SetRowSel(last);
    m_grid->SetColSel(kChannelColumn);
    // Scrolls so that the last 17 rows show: with 30 rows the top row becomes 13 and the new-entry
    // row is 29.
    if (m_grid->Rows() > 18)
        m_grid->SetTopRow(m_grid->Rows() - 17);
    CommitRow(false, false);
    m_grid->setFocus();
}

void CallerIDDialog::OnListAll()
{
    if (!pCallerIDDB_G)
        return;
    // Comes before the search, so that a change still in the editor is in the directory when it is
    // read. A null criteria pointer asks for every entry.
    CommitRow(true, false);
    WaitCursor wait;
    std::vector<CallerIDRecord> found;
    if (pCallerIDDB_G->Search(nullptr, found))
        FillList(found);
    else
        DisableCommands(m_listAll, true);
}

void CallerIDDialog::OnSearch()
{
    if (!pCallerIDDB_G)
        return;
    CommitRow(true, false);
    auto* search = new EditCallerIDDlg(this);
    // The modal dialog runs its own event loop, in which it may be destroyed; the guarded pointer
    // then turns null and the final delete does nothing.
    const QPointer<EditCallerIDDlg> running(search);
    // While this is set, Destroy only hides this dialog and asks for deletion later, because this
    // method is still on the stack.
    m_searching = true;
    const int result = search->DoModal();
    m_searching = false;
    // The deferred destruction takes place here. No member may be touched after it, hence the
    // immediate return.
    if (m_destroyWhenIdle) {
        delete this;
        return;
    }
    if (result == IDOK && running) {
        WaitCursor wait;
        CallerIDRecord criteria = search->Result();
        std::vector<CallerIDRecord> found;
        // The database pointer is tested again because events ran while the search dialog was
        // open.
        if (pCallerIDDB_G && pCallerIDDB_G->Search(&criteria, found))
            FillList(found);
        else
            DisableCommands(m_search, false);
    }
    delete running.data();
}

void CallerIDDialog::OnClearList()
{
    ClearList();
}

// Deletes the selected entries from the directory and the grid, row by row, then saves once. It
// stops before asking if a first save fails or too many rows are selected. A failure on one row
// does not end the loop; it is reported once at the end.
void CallerIDDialog::OnDelete()
{
    if (!pCallerIDDB_G || m_busy)
        return;
    if (!pCallerIDDB_G->Save()) {
        Box(Text(callerid_strings::kCannotRemove));
        return;
    }
    CommitRow(true, false);
    // The selection may have been drawn upwards, so either end can be the smaller. The count
    // includes message rows and the new-entry row, though the loop passes over them.
    const int first = std::min(m_grid->Row(), m_grid->RowSel());
    const int last = std::max(m_grid->Row(), m_grid->RowSel());
    const int selected = last - first + 1;
    if (CallerIdDeleteTooLarge(pCallerIDDB_G->IsLocal(), selected)) {
        Box(FormatWithNumber(Text(callerid_strings::kTooManyToDelete), kCallerIdMostServerDeletes));
        return;
    }
    // Raised before the question box, whose event loop could otherwise start another command or
    // close the dialog.
    SetBusy(true);
    if (ConsoleServices::Shell().MessageBox(Text(callerid_strings::kConfirmDelete), {}, MBD_YESNO | MBD_ICONQUESTION) ==
        IDYES) {
        ShowProgress(true, selected - 1);
        WaitCursor wait;
        bool failed = false;
        {
            FlexGridRedrawPause pause(*m_grid);
            // The index counts the original rows while row is the present position, which stays
            // put after a removal because the next row moves up. With rows 3 to 5 selected and the
            // second failing: 3 is removed, old row 4 fails at 3, and old row 5 is removed at 4.
            int row = first;
            for (int index = 0; index < selected; ++index) {
                const int rowBefore = first + index;
                const bool passedOver = row >= m_grid->Rows() - 1 || m_grid->RowData(row) == kCallerIdMessageRow;
                if (passedOver) {
                    ++row;
                } else {
                    bool save = false;
                    if (pCallerIDDB_G && pCallerIDDB_G->Delete(ReadRow(row), save)) {
                        // The record must not go on naming a row that is about to disappear.
                        if (row == m_markerRow)
                            SetMarker(row, nullptr);
                        m_grid->RemoveItem(row);
                    } else {
                        failed = true;
                        ++row;
                    }
                }
                StepProgress();
                // Uses the original row number, so events run at rows 50, 100 and so on. They may
                // include a request to destroy the dialog, which the busy flag defers to the end
                // of this method.
                if (rowBefore % kRepaintEvery == 0)
                    QCoreApplication::processEvents();
            }
        }
        // A failed save has put the removed entries back into the directory: the list no
        // longer shows it as it is.
        if (!pCallerIDDB_G || !pCallerIDDB_G->Save())
            failed = true;
        if (failed)
            Box(Text(callerid_strings::kDeleteFailed));
        ShowRecordCount();
        ShowProgress(false);
        // Removing rows can leave the current row past the end, so it is brought back to the last
        // row, and the column out of the marker column.
        const int current = std::min(m_grid->Row(), m_grid->Rows() - 1);
        m_grid->SetRow(current);
        m_grid->SetCol(std::max(m_grid->Col(), 1));
        // The rows moved up under their markers: only the new-entry row keeps one.
        for (int row = 1; row < m_grid->Rows() - 1; ++row) {
            if (!m_grid->CellPictureAt(row, kMarkerColumn).isNull()) {
                m_markerRow = row;
                SetMarker(row, nullptr);
            }
        }
        m_markerRow = -1;
        m_marker = nullptr;
        SetMarker(m_grid->Rows() - 1, &m_star);
        // Row 0 is the header, so no entry counts as tracked: the row tracked before may be gone
        // or may now hold another entry.
        m_trackRow = 0;
        m_trackCol = 0;
    }
    // Lowered only after rows, markers and tracking are settled, because UpdateButtons reads them.
    // The deferred deletion must stay the very last step.
    SetBusy(false);
    if (m_destroyWhenIdle)
        delete this;
}

void CallerIDDialog::OnCheckDatabase()
{
    if (!pCallerIDDB_G)
        return;
    ClearList();
    ShowProgress(true, 100);
    WaitCursor wait;
    int checked = 0;
    {
        FlexGridRedrawPause pause(*m_grid);
        // The check reports back into this dialog while it runs, through AddRecordRow,
        // AddMessageRow and StepProgress.
        checked = pCallerIDDB_G->CheckDatabase(*this);
        // Still 2 rows means the check reported nothing, so a single row says the directory is in
        // order.
        if (checked && m_grid->Rows() == 2)
            AddMessageRow(Text(callerid_strings::kDatabaseOk), {}, false);
    }
    if (!checked) {
        DisableCommands(m_checkDatabase, false);
        return;
    }
    m_status->setText(Q(Text(callerid_strings::kDatabaseVerified)));
    ShowProgress(false);
    UpdateButtons();
}

void CallerIDDialog::BringIntoView()
{
    const QRect frame = frameGeometry();
    // The right and bottom edges are computed from the size, because QRect::right() is one less:
    // left 100 and width 800 give 900 here, not 899. The window moves by the difference only, so a
    // frame at -20 placed at 0 shifts by 20.
    if (const std::optional<ScreenRect> place =
            DialogPlaceInWorkArea(ScreenRect{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()}))
        move(pos() + QPoint(place->left - frame.left(), place->top - frame.top()));
    show();
    raise();
    activateWindow();
}

void CallerIDDialog::Destroy()
{
    // Code further down the stack still uses the dialog, so it is only hidden and given up as the
    // open one; OnDelete or OnSearch deletes it when done.
    if (m_busy || m_searching) {
        m_destroyWhenIdle = true;
        hide();
        if (pCallerIDDialog_G == this)
            pCallerIDDialog_G = nullptr;
        return;
    }
    delete this;
}

// The common way out for Done, Escape and the window's close request: settles the edited row,
// hides the dialog and gives up the global pointer.
void CallerIDDialog::Close()
{
    if (m_busy)
        return;
    CommitRow(true, false);
    hide();
    if (pCallerIDDialog_G == this)
        pCallerIDDialog_G = nullptr;
    // Not deleted at once, because the call can come from a signal or event of the dialog itself,
    // which must finish first.
    deleteLater();
}

void CallerIDDialog::reject()
{
    // Escape: closes, unless a delete runs.
    Close();
}

void CallerIDDialog::closeEvent(QCloseEvent* event)
{
    // Qt must not close the window on its own; Close decides, and refuses while a delete runs.
    event->ignore();
    Close();
}

void CallerIDDialog::keyPressEvent(QKeyEvent* event)
{
    if (IsHelpKey(*event)) {
        PostHelpTopic(kHelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

// The title bar's question mark puts Qt into its What's This mode. The dialog leaves that mode at
// once and opens its help topic instead.
bool CallerIDDialog::event(QEvent* event)
{
    if (event->type() != QEvent::EnterWhatsThisMode)
        return QDialog::event(event);
    if (QWhatsThis::inWhatsThisMode())
        QWhatsThis::leaveWhatsThisMode();
    PostHelpTopic(kHelpTopic);
    return true;
}
