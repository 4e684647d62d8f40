/*
 * Shows one page of a target's memory in a grid and sends edited bytes back. RequestPage tags the
 * rows with their addresses, fills the reading record kept in the frame's state and sends a
 * request for one chunk. The answers return as posted messages through event() to OnMessage: a
 * data message fills a row, a next message asks for the following chunk, and an end message
 * completes the page. Edits change the row's bytes and set a mark, and WriteMarked turns marks
 * into write messages. Row addresses are worked out from m_page, so it must describe the wanted
 * page before a reading or a writing starts.
 */
#include "zorm/diagnostics/display_memory_dlg.h"

#include "support/codepage.h"
#include "support/message_box_codes.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "zorm/diagnostics/guarded_handler.h"
#include "zorm/dbase/dbase_prompt.h"
#include "zorm/shell/controls/exc_edit_grid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/diagnostics_services.h"
#include "zorm/shell/core/frame_services.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>


DisplayMemoryDlg* pDisplayMemoryDlg_G = nullptr;

namespace {

using Kind = DialogControlKind;

// One address column and sixteen byte columns make 875 + 16 * 355 = 6555 twips, about 4.55 inches.
constexpr int kAddressColumnTwips = 875;
constexpr int kByteColumnTwips = 355;
// Values of the shared read mode. Page keys turn pages only in kIdle, so a reading has to end
// there.
constexpr int kReading = 2;
constexpr int kIdle = 0;
// Sixteen dashes, one for each byte of a row, so a cell's index is also its position in the line.
const QString kEmptyLine = QStringLiteral("----------------");
const QString kNoByte = QStringLiteral("--");

const DialogTemplate& Template()
{
    // Built on the first call and kept, so later dialogs share the same template.
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = DisplayMemoryDlg::IDD;
        t.size = QSize(420, 212);
        t.caption = QStringLiteral("Display Memory");
        t.controls = {
            {DisplayMemoryDlg::IDC_GRID, Kind::LText, QString(), QRect(7, 7, 296, 178), true, true,
             [](QWidget* parent) { return new ExCEditGrid(parent); }},
        };
        // Row 15 gets id 1344 + 15 = 1359 and top 7 + 15 * 11 = 172. The ids must stay consecutive
        // because the constructor finds the labels by adding the row to the first one.
        for (int row = 0; row < DisplayMemoryDlg::kRows; ++row)
            t.controls.push_back({DisplayMemoryDlg::IDC_FIRST_LINE + row, Kind::LText, kEmptyLine,
                                  QRect(309, 7 + row * 11, 104, 10)});
        t.controls.insert(t.controls.end(), {
            {DisplayMemoryDlg::IDC_SEND, Kind::PushButton, QStringLiteral("Send"), QRect(7, 191, 60, 14)},
            {DisplayMemoryDlg::IDC_REFRESH, Kind::PushButton, QStringLiteral("Refresh"), QRect(73, 191, 60, 14)},
            {DisplayMemoryDlg::IDC_PAGE_UP, Kind::PushButton, QStringLiteral("Page Up"), QRect(177, 191, 60, 14)},
            {DisplayMemoryDlg::IDC_PAGE_DOWN, Kind::PushButton, QStringLiteral("Page Down"), QRect(243, 191, 60, 14)},
            {IDOK, Kind::PushButton, QStringLiteral("Done"), QRect(353, 191, 60, 14)},
        });
        return t;
    }();
    return dialogTemplate;
}

template <class Work>
void Guarded(const char* what, Work work)
{
    RunGuarded("memory display", what, work);
}

// The characters of a text line, read as the program reads 8-bit text.
QString LineText(const std::string& characters)
{
    return QString::fromStdString(cp1252_to_utf8(characters));
}

// Two upper-case digits with a leading zero: 10 gives "0A", 255 gives "FF".
QString ByteText(std::uint8_t byte)
{
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

// Builds the controls and connects them, but sends no request: the first reading waits for the
// first Show event, when OnInitDialog has set up the grid.
DisplayMemoryDlg::DisplayMemoryDlg(const MemoryTarget& target, int access, std::uint32_t address, QWidget* parent)
    : QDialog(parent), m_memory(target), m_access(access), m_page(OpeningPage(target, address))
{
    LoadMemoryToolStrings();
    BuildDialog(*this, Template());
    m_grid = FindControl<ExCEditGrid>(*this, IDC_GRID);
    for (int row = 0; row < kRows; ++row)
        m_lines[static_cast<std::size_t>(row)] = FindControl<QLabel>(*this, IDC_FIRST_LINE + row);
    m_send = FindControl<QPushButton>(*this, IDC_SEND);
    m_refresh = FindControl<QPushButton>(*this, IDC_REFRESH);
    m_pageUp = FindControl<QPushButton>(*this, IDC_PAGE_UP);
    m_pageDown = FindControl<QPushButton>(*this, IDC_PAGE_DOWN);
    m_done = FindControl<QPushButton>(*this, IDOK);
    // No button may become the default one, since Enter is meant for the grid. The filter lets the
    // page keys work while a button has the focus.
    for (QPushButton* button : {m_send, m_refresh, m_pageUp, m_pageDown, m_done}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->installEventFilter(this);
    }
    // A key press goes first to the widget with the focus, so both the grid and its cell editor
    // need the filter for the page keys to be caught before they use them.
    m_grid->installEventFilter(this);
    m_grid->Editor().installEventFilter(this);
    connect(m_send, &QPushButton::clicked, this, [this] { Guarded("Send", [this] { SendChanges(); }); });
    connect(m_refresh, &QPushButton::clicked, this, [this] { Guarded("Refresh", [this] { OnRefresh(); }); });
    connect(m_pageUp, &QPushButton::clicked, this, [this] { Guarded("Page Up", [this] { OnPageUp(); }); });
    connect(m_pageDown, &QPushButton::clicked, this, [this] { Guarded("Page Down", [this] { OnPageDown(); }); });
    connect(m_done, &QPushButton::clicked, this, [this] { Guarded("Done", [this] { OnDone(); }); });
    // Counts as reading from the start, so page keys are swallowed until the first page is
    // complete.
    SetReadMode(kReading);
}

DisplayMemoryDlg::~DisplayMemoryDlg()
{
    // Another dialog may have taken the pointer over by now; only the dialog it still names clears
    // it.
    if (pDisplayMemoryDlg_G == this)
        pDisplayMemoryDlg_G = nullptr;
}

// The mode lives in the frame's state, not in the dialog, so code outside this class can see it as
// well.
int DisplayMemoryDlg::ReadMode() const
{
    return ZormFrame::State().m_memory.readMode;
}

void DisplayMemoryDlg::SetReadMode(int mode)
{
    ZormFrame::State().m_memory.readMode = mode;
}

bool DisplayMemoryDlg::event(QEvent* event)
{
    // The flag is set before the set-up runs, so the set-up is done once even if it fails, and
    // later Show events take the normal path. The base class handles the event first.
    if (event->type() == QEvent::Show && !std::exchange(m_bInitialised, true)) {
        const bool shown = QDialog::event(event);
        Guarded("opening", [this] { OnInitDialog(); });
        return shown;
    }
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        Guarded("message", [&] { OnMessage(message->Id(), message->WParam(), message->LParam()); });
        return true;
    }
    return QDialog::event(event);
}

// Gives the grid its shape, column 0 for addresses and columns 1 to 16 for bytes, then fills it
// with placeholders. The rows and columns have to exist before their texts, widths and positions
// are used, and the reading comes last because its answers write into these cells.
void DisplayMemoryDlg::OnInitDialog()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(12);
    m_grid->SetRows(kRows);
    m_grid->SetCols(17);
    m_grid->SetFixedRows(0);
    m_grid->SetFixedCols(1);
    m_grid->SetColWidth(0, kAddressColumnTwips);
    for (int column = 1; column <= 16; ++column)
        m_grid->SetColWidth(column, kByteColumnTwips);
    m_grid->PreSubclassWindow();
    m_grid->SetByteRange();
    m_grid->SetHexInput();
    for (int row = 0; row < kRows; ++row) {
        m_grid->SetTextMatrix(row, 0, QStringLiteral("FFFF"));
        for (int column = 1; column <= 16; ++column)
            m_grid->SetTextMatrix(row, column, kNoByte);
        QLabel* line = m_lines[static_cast<std::size_t>(row)];
        line->setFont(font);
        // Each line stands beside its row.
        const QRect cell = m_grid->CellRect(row, 0).translated(m_grid->geometry().topLeft() + m_grid->viewport()->pos());
        // The cell's rectangle was moved from the grid's viewport to the dialog's coordinates.
        // Just the top and height are taken from it; the left edge and width stay as the template
        // set them.
        line->setGeometry(line->x(), cell.y(), line->width(), cell.height());
    }
    // The access given to the constructor matters only here; the reading is the same for both
    // kinds.
    if (m_access == kAccessReadOnly)
        m_grid->DisableEditing();
    m_send->setEnabled(false);
    RequestPage(m_page.start);
}

// Reading -------------------------------------------------------------------------------------------

void DisplayMemoryDlg::StartReading()
{
    // Must run before the first chunk is asked for, or the answers would be judged by the bounds
    // of the previous page.
    MemoryToolState& state = ZormFrame::State().m_memory;
    state.readMode = kReading;
    state.currentIndex = 0;
    state.startAddress = static_cast<std::uint32_t>(m_page.start);
    state.endAddress = m_page.end;
}

// Needs m_page to be set already, as the row tags and the reading's bounds come from it. Marks are
// dropped here, so edits worth keeping must be written before the call. The old texts stay in the
// grid until a chunk or ShowPastMemory replaces them. The disabled buttons come back in
// OnPageComplete.
void DisplayMemoryDlg::RequestPage(std::uint64_t address)
{
    ClearMarks();
    for (QPushButton* button : {m_pageUp, m_pageDown, m_refresh})
        button->setEnabled(false);
    // Each row expects the chunk of its own address.
    for (int row = 0; row < kRows; ++row)
        m_grid->SetRowData(row, static_cast<std::int32_t>(
                                    static_cast<std::uint32_t>(PageRowAddress(m_memory.processor, m_page.start, row))));
    StartReading();
    RequestChunk(address);
}

bool DisplayMemoryDlg::RequestChunk(std::uint64_t address)
{
    // The address is kept in 64 bits so that a step past the top of a 32-bit space is seen as past
    // the limit: 0xFFFFFFF0 + 16 is 0x100000000 here, where 32 bits would wrap to 0.
    if (address < MemoryLimit(m_memory)) {
        const std::vector<std::uint8_t> payload = MemoryReadRequest(m_memory, static_cast<std::uint32_t>(address));
        SendZurFrame(kMemoryReadMessage, static_cast<int>(payload.size()), payload.data());
        return true;
    }
    // Turns the address into a row. With 16 units a row and a page from 0x100, address 0x130 gives
    // (0x130 - 0x100) / 16 = row 3. An address at or before the page's start gives row 0, and the
    // result is held to the last row.
    const auto perRow = static_cast<std::uint64_t>(PageUnits(m_memory.processor) / 16);
    const std::uint64_t row = address > m_page.start ? (address - m_page.start) / perRow : 0;
    ShowPastMemory(static_cast<int>(std::min<std::uint64_t>(row, kRows - 1)));
    return false;
}

void DisplayMemoryDlg::ShowPastMemory(int fromRow)
{
    const QString address = QString::fromStdString(PastMemoryAddressText(m_memory.processor));
    for (int row = fromRow; row < kRows; ++row) {
        m_grid->SetTextMatrix(row, 0, address);
        for (int column = 1; column <= 16; ++column)
            m_grid->SetTextMatrix(row, column, kNoByte);
        m_lines[static_cast<std::size_t>(row)]->setText(kEmptyLine);
    }
    // No answer comes for these rows: the page is as complete as it gets.
    OnPageComplete();
}

// The address of a data message is in lparam, that of a next message in wparam; an edited cell
// uses both, row first. Other messages are ignored.
void DisplayMemoryDlg::OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam)
{
    switch (message) {
    case WM_APP_MEM_DATA:
        OnChunk(static_cast<std::uint32_t>(lparam));
        break;
    case WM_APP_MEM_NEXT:
        OnNextChunk(static_cast<std::uint32_t>(wparam));
        break;
    case WM_APP_MEM_END:
        OnPageComplete();
        break;
    case WM_USER_CELL_EDITED:
        OnCellEdited(static_cast<int>(wparam), static_cast<int>(lparam));
        break;
    default:
        break;
    }
}

// The message carries just the address; the bytes are waiting in the frame's shared buffer. The
// address selects the row by the tag RequestPage gave it.
void DisplayMemoryDlg::OnChunk(std::uint32_t address)
{
    int found = -1;
    for (int row = 0; row < kRows && found < 0; ++row)
        if (static_cast<std::uint32_t>(m_grid->GetRowData(row)) == address)
            found = row;
    // When no tag matches, the tags are rebuilt from the page and compared once more before the
    // chunk is given up.
    if (found < 0) {
        for (int row = 0; row < kRows; ++row) {
            const std::uint64_t rowAddress = PageRowAddress(m_memory.processor, m_page.start, row);
            m_grid->SetRowData(row, static_cast<std::int32_t>(static_cast<std::uint32_t>(rowAddress)));
            if (static_cast<std::uint32_t>(rowAddress) == address)
                found = row;
        }
    }
    // A late answer for a page that has since been turned can end here; dropping it keeps foreign
    // bytes out of the page shown.
    if (found < 0) {
        SYSERR_PRINT(3, "Memory chunk at %08X outside the page shown; ignored.", address);
        return;
    }
    // The buffer is shared by the chunks, so the row takes its own copy. ShowRow reads that copy,
    // and edits later change it.
    m_bytes[static_cast<std::size_t>(found)] = ZormFrame::State().m_memory.buffer;
    ShowRow(found);
    // ClearMarks left the grid on the last cell. Once the cursor's row has its bytes, the grid
    // goes back to the page's cursor and the editor gets the new text in place of the old.
    if (found == m_page.cursorRow) {
        m_grid->SetRow(found);
        m_grid->SetCol(m_page.cursorColumn);
        m_grid->Editor().setText(m_grid->TextMatrix(found, m_page.cursorColumn));
    }
}

void DisplayMemoryDlg::ShowRow(int row)
{
    const auto& bytes = m_bytes[static_cast<std::size_t>(row)];
    const std::uint64_t address = PageRowAddress(m_memory.processor, m_page.start, row);
    m_grid->SetTextMatrix(row, 0, QString::fromStdString(MemoryAddressText(address, m_memory.IsZur())));
    // Column 0 holds the address, so byte 0 stands in column 1 and byte 15 in column 16.
    for (int cell = 0; cell < 16; ++cell)
        m_grid->SetTextMatrix(row, cell + 1, ByteText(bytes[static_cast<std::size_t>(cell)]));
    m_lines[static_cast<std::size_t>(row)]->setText(LineText(MemoryCharacters(bytes)));
}

// Asks for the next chunk only after the previous one was reported, so the page is read one
// request at a time. RequestChunk ends the page itself when the next address is past the memory.
void DisplayMemoryDlg::OnNextChunk(std::uint32_t address)
{
    MemoryToolState& state = ZormFrame::State().m_memory;
    // For a word processor 16 bytes span 8 addresses, so the chunks start at the page's start,
    // then start + 8, start + 16 and so on, counted by currentIndex. For the others the next chunk
    // is the reported address + 16.
    if (IsWordProcessor(m_memory.processor)) {
        state.currentIndex += 8;
        RequestChunk(m_page.start + static_cast<std::uint64_t>(state.currentIndex));
    } else {
        state.currentIndex += 16;
        RequestChunk(static_cast<std::uint64_t>(address) + 16);
    }
}

// Ends a reading, after the end message or when the rest of the page lies past the memory. Going
// idle last lets the page keys act again.
void DisplayMemoryDlg::OnPageComplete()
{
    m_grid->viewport()->update();
    for (QPushButton* button : {m_refresh, m_pageUp, m_pageDown, m_done})
        button->setEnabled(true);
    SetReadMode(kIdle);
}

// Editing and writing -------------------------------------------------------------------------------

void DisplayMemoryDlg::OnCellEdited(int row, int column)
{
    // Column 0 is the address and can't be marked.
    if (row < 0 || row >= kRows || column < 1 || column > 16)
        return;
    bool ok = false;
    const unsigned value = m_grid->TextMatrix(row, column).toUInt(&ok, 16);
    // The placeholder "--" is not a hexadecimal number, so such a cell stays unmarked. "7F" is
    // read as 127.
    if (!ok || value > 0xFF)
        return;
    const auto cell = static_cast<std::size_t>(column - 1);
    m_marks[static_cast<std::size_t>(row)][cell] = true;
    m_bytes[static_cast<std::size_t>(row)][cell] = static_cast<std::uint8_t>(value);
    m_send->setEnabled(true);
    // The line is padded with dashes or cut to exactly 16 characters, so the index below is in
    // range even when the shown text was shorter.
    QString line = m_lines[static_cast<std::size_t>(row)]->text().leftJustified(16, QLatin1Char('-'), true);
    const QString character = LineText(std::string(1, MemoryByteCharacter(static_cast<std::uint8_t>(value))));
    if (!character.isEmpty())
        line[static_cast<int>(cell)] = character.front();
    m_lines[static_cast<std::size_t>(row)]->setText(line);
}

bool DisplayMemoryDlg::HasMarks() const
{
    for (const auto& row : m_marks)
        for (const bool marked : row)
            if (marked)
                return true;
    return false;
}

// Colours apply to the grid's current cell, so row and column are set before them. The loop
// therefore moves the cursor and leaves it on row 15, column 16.
void DisplayMemoryDlg::ClearMarks()
{
    for (int row = 0; row < kRows; ++row)
        for (int column = 1; column <= 16; ++column) {
            m_marks[static_cast<std::size_t>(row)][static_cast<std::size_t>(column - 1)] = false;
            m_grid->SetRow(row);
            m_grid->SetCol(column);
            m_grid->SetCellBackColor(Qt::white);
            m_grid->SetCellForeColor(Qt::black);
        }
}

// Each message is built from the whole row, its address and the index of one cell, so three marked
// cells in a row give three messages. The new values are already in m_bytes, put there by
// OnCellEdited.
void DisplayMemoryDlg::WriteMarked()
{
    for (int row = 0; row < kRows; ++row) {
        const auto rowAddress =
            static_cast<std::uint32_t>(PageRowAddress(m_memory.processor, m_page.start, row));
        for (int cell = 0; cell < 16; ++cell) {
            bool& marked = m_marks[static_cast<std::size_t>(row)][static_cast<std::size_t>(cell)];
            if (!marked)
                continue;
            const std::vector<std::uint8_t> payload =
                MemoryWriteRequest(m_memory, rowAddress, cell, m_bytes[static_cast<std::size_t>(row)]);
            SendZurFrame(kMemoryWriteMessage, static_cast<int>(payload.size()), payload.data());
            // Cleared after its message was handed over, so cells not yet reached keep their marks
            // if sending is broken off by an exception.
            marked = false;
        }
    }
}

// Any answer but Yes skips the writing, yet the page is still read again, so the edits give way to
// the bytes in memory.
void DisplayMemoryDlg::SendChanges()
{
    m_send->setEnabled(false);
    m_refresh->setEnabled(false);
    m_grid->setFocus();
    if (HasMarks() &&
        ShowMessageBoxFromId(kSendWarningTextId, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, IDNO, 0, this) == IDYES)
        WriteMarked();
    RequestPage(m_page.start);
}

// Unsent edits are dropped without a question, because RequestPage clears the marks.
void DisplayMemoryDlg::OnRefresh()
{
    m_send->setEnabled(false);
    RequestPage(m_page.start);
}

void DisplayMemoryDlg::OnPageUp()
{
    TurnPage(PreviousPage(m_memory, m_page));
}

void DisplayMemoryDlg::OnPageDown()
{
    TurnPage(NextPage(m_memory, m_page));
}

void DisplayMemoryDlg::TurnPage(const MemoryPage& page)
{
    // Unsent cells: Yes writes them first, No drops them, a box closed without an answer stays.
    if (HasMarks()) {
        // IDCLOSE stands for a box that got no answer, which keeps that case apart from No.
        const int answer = ShowMessageBoxFromId(kPageUnsentTextId, MB_YESNO | MB_ICONQUESTION, IDCLOSE, 0, this);
        if (answer != IDYES && answer != IDNO)
            return;
        // Has to come before m_page changes: WriteMarked takes the row addresses from m_page, and
        // would otherwise send the old page's bytes to the new page's addresses.
        if (answer == IDYES)
            WriteMarked();
    }
    m_send->setEnabled(false);
    m_page = page;
    RequestPage(m_page.start);
}

void DisplayMemoryDlg::OnDone()
{
    // Yes leaves without writing the marked cells; any other answer keeps the dialog open.
    if (HasMarks() && ShowMessageBoxFromId(kExitUnsentTextId, MB_YESNO | MB_ICONQUESTION, IDNO, 0, this) != IDYES)
        return;
    QDialog::accept();
}

void DisplayMemoryDlg::reject()
{
    Guarded("Done", [this] { OnDone(); });
}

void DisplayMemoryDlg::closeEvent(QCloseEvent* event)
{
    // Closed from the window: a reading in progress is abandoned, its late answers dropped.
    if (ReadMode() == kReading)
        SetReadMode(kIdle);
    event->accept();
    // Calls the base's done() directly, because reject() would lead to OnDone and its question
    // about unsent cells.
    QDialog::done(IDCANCEL);
}

// Keys ------------------------------------------------------------------------------------------------

bool DisplayMemoryDlg::PageKey(QKeyEvent* event)
{
    if (event->key() != Qt::Key_PageUp && event->key() != Qt::Key_PageDown)
        return false;
    // A held key turns one page, and a press during a reading does nothing. Both are still
    // reported as handled, so the grid does not scroll instead.
    if (!event->isAutoRepeat() && ReadMode() == kIdle) {
        if (event->key() == Qt::Key_PageUp)
            Guarded("Page Up", [this] { OnPageUp(); });
        else
            Guarded("Page Down", [this] { OnPageDown(); });
    }
    return true;
}

bool DisplayMemoryDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (PageKey(key))
            return true;
        // Enter on the Done button is taken here, before keyPressEvent could give it to the grid.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && watched == m_done) {
            if (!key->isAutoRepeat())
                Guarded("Done", [this] { OnDone(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Gets the keys that no child used. Without the Enter branch the base class would look for a
// default button to press.
void DisplayMemoryDlg::keyPressEvent(QKeyEvent* event)
{
    if (PageKey(event))
        return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter belongs to the grid: it commits the cell being edited.
        m_grid->EndCellEdit();
        m_grid->setFocus();
        return;
    }
    QDialog::keyPressEvent(event);
}
