/*
 * Runs a queue of software uploads one target at a time, driven by button clicks, posted messages
 * and one timer. OnStart leads through StartTarget and BeginTarget to the uploader, which reports
 * back through SetState, SetProgress and PostTargetDone; OnTargetDone then either starts the timer
 * for the next entry or calls EndRun. The handlers share m_nCurrentIndex, the entry being loaded,
 * and m_pUploader, whose presence means that a target is in hand: replies are dropped and queue
 * rows may be removed once it is null. The enabled state of the controls follows mostly from
 * m_nState through UpdateControls.
 */
#include "zorm/diagnostics/swupgrade_dlg.h"

#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/listctrl.h"
#include "zorm/diagnostics/core/swu_uploaders.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/diagnostics_services.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/zorm_help.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <exception>

SWUpgradeDlg* pSoftwareUpgradeDlg_G = nullptr;

namespace {

using Kind = DialogControlKind;

constexpr int kCurrentZurVersion = 30;
// One frame type carries both questions, and the first payload byte tells them apart: 0 is
// followed by a console number and asks for its boards, 2 stands alone and asks for the master
// console.
constexpr std::uint8_t kPresenceRequest = 112;
constexpr std::uint8_t kAskBoards = 0;
constexpr std::uint8_t kAskMasterConsole = 2;
// The last column of a list leaves room for the vertical scroll bar.
constexpr int kScrollBarRoom = 18;

// Queue list columns.
constexpr int kStatusColumn = 4;
// QueueRowTexts yields five texts, for columns 0 to 4, so this column is written apart from them.
// The CRC text lives only in the list cell and not in the queue entry: RefreshQueue blanks it.
constexpr int kCrcColumn = 5;

// The lists and the progress bar are declared in the template as LText controls with a factory,
// which creates the real widget in place of a label.
DialogControl::Factory ListFactory()
{
    return [](QWidget* parent) { return new ListCtrl(parent); };
}

const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = SWUpgradeDlg::IDD;
        t.size = QSize(330, 252);
        t.caption = QStringLiteral("Software Upload");
        t.controls = {
            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Select a console"), QRect(7, 7, 150, 100)},
            {SWUpgradeDlg::IDC_CONSOLE_LIST, Kind::LText, QString(), QRect(14, 19, 136, 81), true, true, ListFactory()},
            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Select a board"), QRect(163, 7, 160, 100)},
            {SWUpgradeDlg::IDC_BOARD_LIST, Kind::LText, QString(), QRect(170, 19, 146, 63), true, true, ListFactory()},
            {SWUpgradeDlg::IDC_ADD, Kind::PushButton, QStringLiteral("Add to Upload Queue"), QRect(193, 86, 100, 14)},
            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Upload Queue"), QRect(7, 111, 316, 100)},
            {SWUpgradeDlg::IDC_QUEUE_LIST, Kind::LText, QString(), QRect(14, 123, 302, 64), true, true, ListFactory()},
            {SWUpgradeDlg::IDC_REMOVE, Kind::PushButton, QStringLiteral("Remove from Upload Queue"),
             QRect(115, 191, 100, 14)},
            {SWUpgradeDlg::IDC_PROGRESS, Kind::LText, QString(), QRect(7, 217, 236, 10), true, true,
             [](QWidget* parent) { return new QProgressBar(parent); }},
            {SWUpgradeDlg::IDC_PERCENT, Kind::RText, QStringLiteral("N/A"), QRect(247, 218, 30, 8)},
            {SWUpgradeDlg::IDC_TIME, Kind::RText, QStringLiteral("10:00"), QRect(283, 218, 40, 8)},
            {SWUpgradeDlg::IDC_START, Kind::PushButton, QStringLiteral("Start"), QRect(7, 232, 50, 14)},
            {SWUpgradeDlg::IDC_STOP, Kind::PushButton, QStringLiteral("Stop"), QRect(62, 232, 50, 14)},
            {IDCANCEL, Kind::PushButton, QStringLiteral("Done"), QRect(273, 232, 50, 14)},
        };
        return t;
    }();
    return dialogTemplate;
}

// Columns whose widths are sixths of the list's width; the last takes what is left.
void AddColumns(ListCtrl& list, const std::vector<std::pair<QString, double>>& columns)
{
    const int width = list.width();
    int used = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const bool last = i + 1 == columns.size();
        // The last column's own share is ignored, which is why the callers give it 0. With a width
        // of 240 the queue shares 1.5, 1, 0.75, 0.75 and 1.2 give 60, 40, 30, 30 and 48, together
        // 208, and the last column gets 240 - 208 - 18 = 14. A list too narrow for that gets a
        // last column of width 0, not a negative one.
        const int columnWidth = last ? width - used - kScrollBarRoom : static_cast<int>(width * columns[i].second / 6);
        list.InsertColumn(static_cast<int>(i), columns[i].first, std::max(columnWidth, 0));
        used += columnWidth;
    }
}

void SetRowTexts(ListCtrl& list, int row, const std::vector<std::string>& texts)
{
    for (std::size_t column = 0; column < texts.size(); ++column)
        list.SetItemText(row, static_cast<int>(column), QString::fromStdString(texts[column]));
}

// The row index of the selection, or -1 when nothing is selected. The lists are in single
// selection mode, so the first selected item is the only one.
int SelectedRow(const ListCtrl& list)
{
    const QList<QTreeWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.indexOfTopLevelItem(selected.front());
}

// Selects and scrolls to a row; a row that does not exist is passed over, so callers may ask for
// row 0 of an empty list. Unless the list's signals are blocked, a changed selection runs the
// matching selection handler.
void SelectRow(ListCtrl& list, int row)
{
    if (QTreeWidgetItem* item = list.Row(row)) {
        list.setCurrentItem(item);
        item->setSelected(true);
        list.scrollToItem(item);
    }
}

// A window handler's work; a failure is logged and goes no further.
template <class Work>
void Guarded(const char* what, Work work)
{
    // Qt does not support exceptions that leave a slot or an event handler, so they have to end
    // here. Only types derived from std::exception are caught.
    try {
        work();
    } catch (const std::exception& error) {
        SYSERR_PRINT(4, "Exception caught in the software upload dialog's %s: %s", what, error.what());
    }
}

}  // namespace

SWUpgradeDlg::SWUpgradeDlg(UploadTimers& timers, QWidget* parent) : QDialog(parent), m_timers(timers)
{
    LoadSoftwareUploadDialogStrings();
    BuildDialog(*this, Template());
    m_consoleList = FindControl<ListCtrl>(*this, IDC_CONSOLE_LIST);
    m_boardList = FindControl<ListCtrl>(*this, IDC_BOARD_LIST);
    m_queueList = FindControl<ListCtrl>(*this, IDC_QUEUE_LIST);
    m_progress = FindControl<QProgressBar>(*this, IDC_PROGRESS);
    m_percentText = FindControl<QLabel>(*this, IDC_PERCENT);
    m_timeText = FindControl<QLabel>(*this, IDC_TIME);
    m_add = FindControl<QPushButton>(*this, IDC_ADD);
    m_remove = FindControl<QPushButton>(*this, IDC_REMOVE);
    m_start = FindControl<QPushButton>(*this, IDC_START);
    m_stop = FindControl<QPushButton>(*this, IDC_STOP);
    m_done = FindControl<QPushButton>(*this, IDCANCEL);
    // Enter is the dialog's own (it acts as Done), not a default button's.
    for (QPushButton* button : {m_add, m_remove, m_start, m_stop, m_done}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    for (ListCtrl* list : {m_consoleList, m_boardList, m_queueList}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->installEventFilter(this);
    }

    CZORMWinDoc* doc = ZormFrame::Doc();
    if (doc && doc->IsSysDbaseLoaded()) {
        m_consoles = doc->GetConsoles(0);
    } else {
        m_consoles = std::make_unique<DbRArray<DbConsole>>();
        // The table gets its full size even without a database, so that any console index below
        // MAX_NUM_CONSOLES, the bound the handlers test, can be looked up.
        m_consoles->SetNumOfObjs(DbConsole::MAX_NUM_CONSOLES);
    }
    m_bCurrentZur = IsCurrentZur();

    m_nextTargetTimer = new QTimer(this);
    m_nextTargetTimer->setObjectName(QString::number(kNextTargetTimer));
    m_nextTargetTimer->setInterval(kNextTargetDelayMs);
    // The timer repeats by default; OnNextTargetTimer stops it, which makes each start good for
    // one step through the queue.
    connect(m_nextTargetTimer, &QTimer::timeout, this, [this] { Guarded("next target", [this] { OnNextTargetTimer(); }); });

    connect(m_consoleList, &QTreeWidget::itemSelectionChanged, this, [this] {
        Guarded("console list", [this] { OnConsoleSelectionChanged(); });
    });
    connect(m_boardList, &QTreeWidget::itemSelectionChanged, this, [this] { OnBoardSelectionChanged(); });
    connect(m_queueList, &QTreeWidget::itemSelectionChanged, this, [this] { OnQueueSelectionChanged(); });
    connect(m_add, &QPushButton::clicked, this, [this] { Guarded("Add", [this] { OnAdd(); }); });
    connect(m_remove, &QPushButton::clicked, this, [this] { Guarded("Remove", [this] { OnRemove(); }); });
    connect(m_start, &QPushButton::clicked, this, [this] { Guarded("Start", [this] { OnStart(); }); });
    connect(m_stop, &QPushButton::clicked, this, [this] { Guarded("Stop", [this] { OnStop(); }); });
    connect(m_done, &QPushButton::clicked, this, [this] { Guarded("Done", [this] { OnDone(); }); });
}

SWUpgradeDlg::~SWUpgradeDlg()
{
    // The uploader holds a reference to this dialog, so it goes first, while the dialog's members
    // and its overrides of the report methods are still in place.
    m_pUploader.reset();
}

bool SWUpgradeDlg::IsCurrentZur()
{
    const CZORMWinDoc* doc = ZormFrame::Doc();
    // Without a document the answer is false, and boards then come from the console table. The
    // result is kept in m_bCurrentZur and renewed when another console is chosen and at Start.
    return doc && doc->m_nZurSoftwareVersion >= kCurrentZurVersion && doc->m_byVersionReported != 0;
}

// Opening ------------------------------------------------------------------------------------------

void SWUpgradeDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once, and a second run would add the columns again. The flag
    // is set before the work, so an opening that fails is not repeated at the next show either.
    if (!std::exchange(m_bInitialised, true))
        Guarded("opening", [this] { OnInitDialog(); });
}

void SWUpgradeDlg::OnInitDialog()
{
    SetUpColumns();
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_add->setEnabled(false);
    m_remove->setEnabled(false);
    m_start->setEnabled(false);
    m_stop->setEnabled(false);
    // A central processor with a database of the oldest schema has its master console at 0 and
    // answers no question about it.
    const CZORMWinDoc* doc = ZormFrame::Doc();
    if (doc && doc->m_nSysSchema == 2)
        OnMasterConsole(0);
    else
        RequestMasterConsole();
}

void SWUpgradeDlg::SetUpColumns()
{
    AddColumns(*m_consoleList, {{QStringLiteral("Name"), 4}, {QStringLiteral("ID"), 0}});
    AddColumns(*m_boardList, {{QStringLiteral("Type"), 2}, {QStringLiteral("Slot"), 2}, {QStringLiteral("CPU"), 0}});
    AddColumns(*m_queueList, {{QStringLiteral("Console"), 1.5},
                              {QStringLiteral("Board"), 1},
                              {QStringLiteral("Slot"), 0.75},
                              {QStringLiteral("CPU"), 0.75},
                              {QStringLiteral("Status"), 1.2},
                              {QStringLiteral("CRC"), 0}});
}

void SWUpgradeDlg::RequestMasterConsole()
{
    const std::uint8_t payload[] = {kAskMasterConsole};
    SendZurFrame(kPresenceRequest, sizeof payload, payload);
}

void SWUpgradeDlg::RequestBoards(int console)
{
    const std::uint8_t payload[] = {kAskBoards, static_cast<std::uint8_t>(console)};
    SendZurFrame(kPresenceRequest, sizeof payload, payload);
}

// Messages -----------------------------------------------------------------------------------------

bool SWUpgradeDlg::event(QEvent* event)
{
    // A posted message counts as handled even when OnMessage does not know it or its work fails;
    // everything else goes the normal way through QDialog.
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        Guarded("message", [&] { OnMessage(message->Id(), message->WParam(), message->LParam()); });
        return true;
    }
    return QDialog::event(event);
}

void SWUpgradeDlg::OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam)
{
    switch (message) {
    case WM_APP_SWU_START_REPLY:
    case WM_APP_SWU_LOADED_REPLY:
    case WM_APP_SWU_STATUS_REPLY:
    case WM_APP_SWU_GROUP_REPLY:
    case WM_APP_SWU_ERROR_REPLY:
        // Replies can still be waiting in the message queue after Stop or a lost link has deleted
        // the uploader; they are dropped here.
        if (m_pUploader)
            m_pUploader->OnReply(message, wparam, lparam);
        break;
    case WM_APP_SWU_TARGET_DONE:
        // A completion that arrives after EndRun finds no uploader and is ignored, so a stopped
        // queue does not move on to its next target.
        if (m_pUploader)
            OnTargetDone();
        break;
    case WM_APP_BOARD_PRESENCE:
        OnBoardPresence(static_cast<int>(wparam & 0xFF), lparam);
        break;
    case WM_APP_TARGET_PRESENCE:
        OnTargetPresence(wparam, lparam);
        break;
    case WM_APP_MASTER_CONSOLE:
        OnMasterConsole(static_cast<int>(wparam & 0xFF));
        break;
    case WM_APP_COMM_DISCONNECT:
        OnLinkLost();
        break;
    case WM_APP_SW_UPGRADE_STAT:
        OnCountdown(wparam, lparam);
        break;
    default:
        break;
    }
}

void SWUpgradeDlg::OnMasterConsole(int master)
{
    m_nMasterConsole = master;
    const ConsoleListPlan plan = PlanConsoleList(*m_consoles, master);
    // The frame asks at every link connect and the dialog asks as it opens, so a second answer
    // may come after the supervisor chose a console: a list that stays as it is keeps that
    // choice and the boards shown for it.
    if (!plan.tableReplaced && ConsoleListShows(plan))
        return;
    {
        // Clearing the list would report a selection change halfway through the rebuild. The block
        // ends with this scope, because the SelectRow at the end has to reach
        // OnConsoleSelectionChanged for the boards to be fetched.
        const QSignalBlocker quiet(m_consoleList);
        m_consoleList->DeleteAllItems();
    }
    // Set before the row is selected: if the first row is the master console,
    // OnConsoleSelectionChanged finds the console unchanged and returns, and the boards stay those
    // that FillBoardList takes from the new table.
    if (plan.tableReplaced)
        m_nCurrentConsole = master;
    for (const auto& [index, name] : plan.rows) {
        const int row = m_consoleList->InsertItem(m_consoleList->GetItemCount(), QString::fromStdString(name));
        m_consoleList->SetItemText(row, 1, QString::number(index));
        m_consoleList->SetItemData(row, static_cast<std::uintptr_t>(index));
    }
    if (plan.tableReplaced)
        FillBoardList();
    SelectRow(*m_consoleList, 0);
}

bool SWUpgradeDlg::ConsoleListShows(const ConsoleListPlan& plan) const
{
    // The counts are compared first, which also keeps the index into plan.rows within range in the
    // loop below.
    if (m_consoleList->GetItemCount() != static_cast<int>(plan.rows.size()))
        return false;
    for (int row = 0; row < m_consoleList->GetItemCount(); ++row) {
        const auto& [index, name] = plan.rows[static_cast<std::size_t>(row)];
        if (m_consoleList->GetItemData(row) != static_cast<std::uintptr_t>(index) ||
            m_consoleList->GetItemText(row, 0) != QString::fromStdString(name))
            return false;
    }
    return true;
}

void SWUpgradeDlg::OnConsoleSelectionChanged()
{
    const int row = SelectedRow(*m_consoleList);
    if (row < 0 || m_consoleList->currentItem() != m_consoleList->Row(row))
        return;
    const auto console = static_cast<int>(m_consoleList->GetItemData(row));
    // Choosing the console already shown changes nothing, so its board selection survives.
    // m_nCurrentConsole starts as kNoConsole, 255, which no valid console equals, so the first
    // choice always passes.
    if (console >= DbConsole::MAX_NUM_CONSOLES || console == m_nCurrentConsole)
        return;
    m_nCurrentConsole = console;
    m_bCurrentZur = IsCurrentZur();
    // A current central processor answers later, through OnBoardPresence, and the former rows stay
    // until then; otherwise the console table fills the list at once.
    if (m_bCurrentZur)
        RequestBoards(console);
    else
        FillBoardList();
    // OnBoardSelectionChanged leaves Add as it is when no board is selected, so emptying the board
    // list would not switch it off.
    m_add->setEnabled(false);
}

void SWUpgradeDlg::FillBoardList()
{
    // Covers kNoConsole, which is past the end of the table.
    if (m_nCurrentConsole >= DbConsole::MAX_NUM_CONSOLES)
        return;
    const auto index = static_cast<std::uint32_t>(m_nCurrentConsole);
    ShowBoardRows(BoardRowsFromTable((*m_consoles)[index], static_cast<std::uint8_t>(index)));
}

void SWUpgradeDlg::ShowBoardRows(const std::vector<BoardRow>& rows)
{
    m_boardList->DeleteAllItems();
    for (const BoardRow& board : rows) {
        const int row = m_boardList->InsertItem(m_boardList->GetItemCount(), QString());
        SetRowTexts(*m_boardList, row, {board.TypeText(), board.SlotText(), board.CpuText()});
        // The whole board, its console included, is packed into the row's data, from which
        // SelectedBoard rebuilds it without looking into the console table.
        m_boardList->SetItemData(row, board.ItemData());
    }
}

void SWUpgradeDlg::OnBoardPresence(int console, std::intptr_t boards)
{
    // An answer for a console that is no longer the chosen one is dropped, since its boards would
    // appear under the wrong console.
    if (console != m_nCurrentConsole || console >= DbConsole::MAX_NUM_CONSOLES)
        return;
    const BoardListPlan plan =
        PlanBoardPresence((*m_consoles)[static_cast<std::uint32_t>(console)], static_cast<std::uint8_t>(console), boards,
                          m_bRunning);
    ShowBoardRows(plan.rows);
    // An empty value means that the list keeps its present enabled state.
    if (plan.enabled)
        m_boardList->setEnabled(*plan.enabled);
}

void SWUpgradeDlg::OnTargetPresence(std::uintptr_t wparam, std::intptr_t lparam)
{
    // Each parameter carries two bytes, in bits 0 to 7 and 16 to 23. A wparam of 0x00050003 is
    // console 3, slot 5, and an lparam of 0x00020001 is status 1, information 2.
    const int console = static_cast<int>(wparam & 0xFF);
    const int slot = static_cast<int>(wparam >> 16 & 0xFF);
    const int status = static_cast<int>(lparam & 0xFF);
    const int information = static_cast<int>(lparam >> 16 & 0xFF);
    // Only the answer to an outstanding question about the current entry counts. The flag is
    // cleared below before the verdict is acted on, so a repeated answer cannot start the same
    // target twice.
    if (!m_pUploader || !m_bAwaitingPresence || m_nCurrentIndex >= m_queue.GetSize())
        return;
    const TargetBD& entry = m_queue.GetAt(m_nCurrentIndex);
    if (console != entry.console || slot != entry.slot)
        return;
    m_bAwaitingPresence = false;
    m_pUploader->PresenceAnswered();
    switch (JudgeTargetPresence(entry, status, information)) {
    case PresenceVerdict::Start:
        m_pUploader->Start();
        break;
    case PresenceVerdict::Absent:
        SetState(kSwuAbsent);
        // The end is posted and not called directly, so the uploader stays in place while the rest
        // of this handler runs. The state set before it leaves the reason in the entry's status
        // column.
        PostTargetDone();
        break;
    case PresenceVerdict::WrongVik:
        SetState(kSwuWrongVik);
        PostTargetDone();
        break;
    case PresenceVerdict::Nothing:
        break;
    }
    if (console != m_nCurrentConsole)
        return;
    // The board list follows the answer only when it shows the target's console. Status 0 replaces
    // its rows with the single absent row and disables it; any other status, while the absent row
    // is shown, means the console answers again and its boards are asked for anew.
    if (status == 0) {
        ShowBoardRows({AbsentBoardRow(static_cast<std::uint8_t>(console))});
        m_boardList->setEnabled(false);
    } else if (BoardListShowsAbsent()) {
        RequestBoards(console);
    }
}

void SWUpgradeDlg::OnLinkLost()
{
    // The flag stays set for the life of the dialog, even if the link returns; OnDone reads it to
    // decide on a new database download.
    m_bLinkLost = true;
    if (m_pUploader && (m_nState == kSwuInProgress || m_nState == kSwuInitializing)) {
        m_pUploader->Abort();
        m_pUploader.reset();
    }
}

void SWUpgradeDlg::OnCountdown(std::uintptr_t percent, std::intptr_t seconds)
{
    if (!m_pUploader)
        return;
    SetProgress(static_cast<int>(percent & 0xFF));
    // A negative number of seconds is shown as 0; without the clamp the conversion to unsigned
    // would turn it into a huge time.
    m_timeText->setText(QString::fromStdString(TimeLeftTextFromSeconds(static_cast<std::uint32_t>(std::max<std::intptr_t>(seconds, 0)))));
}

// The queue run --------------------------------------------------------------------------------

void SWUpgradeDlg::OnStart()
{
    if (m_queue.IsEmpty() || !ZormFrame::State().m_bLinkUp)
        return;
    // Every entry is set back to pending, including those that ended in an earlier run, so each
    // Start works through the whole queue from index 0.
    for (int i = 0; i < m_queue.GetSize(); ++i) {
        TargetBD& entry = m_queue.GetAt(i);
        entry.statusText = static_cast<std::uint16_t>(StateTextId(kSwuPending));
        entry.done = 0;
    }
    RefreshQueue();
    m_nState = kSwuPending;
    UpdateControls();
    m_bCurrentZur = IsCurrentZur();
    m_nCurrentIndex = 0;
    m_bRunning = true;
    StartTarget();
}

void SWUpgradeDlg::StartTarget()
{
    m_bAwaitingPresence = false;
    // The previous uploader is deleted before the next one is created, so two never exist side by
    // side.
    m_pUploader.reset();
    if (m_nCurrentIndex >= m_queue.GetSize())
        return;
    m_pUploader = CreateSWUpgrade(m_queue.GetAt(m_nCurrentIndex).Target(), *this);
    if (!m_pUploader) {
        SYSERR_PRINT_VALUE(3, m_nCurrentIndex, "No uploader serves this upload queue entry.");
        m_bRunning = false;
        return;
    }
    if (!m_imageFolder.empty())
        m_pUploader->SetImageFolder(m_imageFolder);
    BeginTarget();
}

void SWUpgradeDlg::BeginTarget()
{
    if (!m_pUploader)
        return;
    if (!m_pUploader->FilesPresent()) {
        SetState(kSwuFilesNotFound);
        OnTargetDone();
        return;
    }
    if (m_bCurrentZur) {
        // Set before the question goes out, because OnTargetPresence ignores any answer that comes
        // while the flag is false.
        m_bAwaitingPresence = true;
        m_pUploader->RequestPresence();
    } else {
        m_pUploader->Start();
    }
}

void SWUpgradeDlg::OnTargetDone()
{
    if (m_nCurrentIndex < m_queue.GetSize())
        m_queue.GetAt(m_nCurrentIndex).done = 1;
    // In a queue of three, the ends of entries 0 and 1 start the timer, and the end of entry 2
    // finds 3 < 3 false and finishes the run. During the wait the ended target's uploader is kept,
    // so Remove stays disabled.
    if (m_nCurrentIndex + 1 < m_queue.GetSize()) {
        m_nextTargetTimer->start();
        return;
    }
    m_nCurrentIndex = 0;
    EndRun();
}

void SWUpgradeDlg::OnNextTargetTimer()
{
    // Without this the timer would fire again after its interval and skip ahead while the new
    // target is loading.
    m_nextTargetTimer->stop();
    ++m_nCurrentIndex;
    StartTarget();
}

void SWUpgradeDlg::OnStop()
{
    // Between two targets the one before has ended already: the queue stops without touching it.
    const bool between = m_nextTargetTimer->isActive() || CurrentEntryEnded();
    m_nextTargetTimer->stop();
    if (m_pUploader && !between) {
        m_pUploader->Abort();
    } else {
        // The controls are set as for an aborted upload, but m_nState and the entry's status text
        // are left alone and still show how the last target ended.
        ApplyControls(ControlsForState({kSwuAborted, true, BoardListShowsAbsent(), SelectedBoardAddable(),
                                        SelectedQueueRow() >= 0}));
    }
    EndRun();
}

void SWUpgradeDlg::EndRun()
{
    m_bAwaitingPresence = false;
    // The uploader has to be gone before OnQueueSelectionChanged runs, which enables Remove only
    // when there is none.
    m_pUploader.reset();
    m_bRunning = false;
    OnQueueSelectionChanged();
}

bool SWUpgradeDlg::CurrentEntryEnded() const
{
    return m_nCurrentIndex < m_queue.GetSize() && m_queue.GetAt(m_nCurrentIndex).done != 0;
}

void SWUpgradeDlg::OnDone()
{
    // Enter, Escape and the window's close button also arrive here without a click on Done, so a
    // disabled Done has to hold them back as well.
    if (!m_done->isEnabled())
        return;
    if (m_bLinkLost && ZormFrame::State().m_bLinkUp) {
        // The central processor may have restarted while the link was down: its system database
        // is fetched anew.
        StartSystemDatabaseDownload();
    } else {
        ZormFrame::State().m_bLiveBeforeSwUpload = false;
    }
    m_nextTargetTimer->stop();
    m_pUploader.reset();
    // The dialog is ended through done() because reject() is overridden to call this method and
    // would lead back here.
    done(QDialog::Rejected);
}

void SWUpgradeDlg::reject()
{
    Guarded("Done", [this] { OnDone(); });
}

void SWUpgradeDlg::closeEvent(QCloseEvent* event)
{
    // Qt must not close the window by itself; OnDone closes it, or leaves it open while Done is
    // disabled.
    event->ignore();
    reject();
}

// Reports of the uploader --------------------------------------------------------------------

void SWUpgradeDlg::SetState(int state)
{
    m_nState = state;
    ShowState();
}

void SWUpgradeDlg::ShowState()
{
    if (m_nCurrentIndex < m_queue.GetSize()) {
        TargetBD& entry = m_queue.GetAt(m_nCurrentIndex);
        // The text is stored in the entry as well as shown in the cell, so a later RefreshQueue
        // writes the same status again.
        entry.statusText = static_cast<std::uint16_t>(StateTextId(m_nState));
        m_queueList->SetItemText(m_nCurrentIndex, kStatusColumn,
                                 QString::fromStdString(QueueRowTexts(entry, *m_consoles)[kStatusColumn]));
    }
    switch (m_nState) {
    case kSwuReady:
        m_queueList->SetItemText(m_nCurrentIndex, kCrcColumn, QString());
        SetProgress(-1);
        break;
    case kSwuInitializing:
        SetProgress(0);
        break;
    case kSwuAborted:
        // An abort also ends the run, then shares the clean-up of the other final states. Those
        // leave m_bRunning set, since further targets may follow.
        m_bRunning = false;
        [[fallthrough]];
    case kSwuDone:
    case kSwuFailed:
    case kSwuAbsent:
    case kSwuWrongVik:
    case kSwuFilesNotFound:
        SetProgress(-1);
        m_timeText->clear();
        UpdateControls();
        break;
    case kSwuResetting:
    case kSwuEnding:
    case kSwuInProgress:
        UpdateControls();
        break;
    default:
        break;
    }
}

void SWUpgradeDlg::SetProgress(int percent)
{
    if (percent < 0) {
        m_progress->reset();
        m_percentText->clear();
        return;
    }
    // QProgressBar ignores a value outside its range, so anything above 100 is clamped; otherwise
    // the bar would stay at its old position.
    m_progress->setValue(std::min(percent, 100));
    m_percentText->setText(QStringLiteral("%1%").arg(percent));
}

void SWUpgradeDlg::SetTimeLeft(std::uint32_t milliseconds)
{
    m_timeText->setText(QString::fromStdString(TimeLeftText(milliseconds)));
}

void SWUpgradeDlg::ShowCrc(const std::string& text)
{
    m_queueList->SetItemText(m_nCurrentIndex, kCrcColumn, QString::fromStdString(text));
}

bool SWUpgradeDlg::PostTargetDone()
{
    // The message comes back through event() to OnTargetDone. That may delete the uploader, so an
    // uploader that calls this gets its call finished first.
    return m_target.Post(WM_APP_SWU_TARGET_DONE, 0, 0);
}

// Controls -----------------------------------------------------------------------------------

void SWUpgradeDlg::UpdateControls()
{
    UploadControlFacts facts;
    facts.state = m_nState;
    // Tells a final state in the middle of the queue from the end of the run: with three entries
    // this is true from index 2 on.
    facts.lastEntry = m_nCurrentIndex + 1 >= m_queue.GetSize();
    facts.absentRow = BoardListShowsAbsent();
    facts.selectedBoardAddable = SelectedBoardAddable();
    facts.queueRowSelected = SelectedQueueRow() >= 0;
    ApplyControls(ControlsForState(facts));
}

void SWUpgradeDlg::ApplyControls(const UploadControls& controls)
{
    const std::pair<QWidget*, const std::optional<bool>*> targets[] = {
        {m_consoleList, &controls.consoleList}, {m_boardList, &controls.boardList}, {m_add, &controls.add},
        {m_remove, &controls.remove},           {m_start, &controls.start},         {m_done, &controls.done},
        {m_stop, &controls.stop},
    };
    // The first test asks whether the rules say anything about the control, the second reads what
    // they say; a control without a value keeps its state.
    for (const auto& [widget, enabled] : targets)
        if (*enabled)
            widget->setEnabled(**enabled);
    // The focus stays on an enabled control, else it goes to the first enabled of Done, Stop and
    // the board list, else to the dialog.
    QWidget* focused = focusWidget();
    if (focused && focused != this && focused->isEnabled())
        return;
    for (QWidget* next : {static_cast<QWidget*>(m_done), static_cast<QWidget*>(m_stop), static_cast<QWidget*>(m_boardList)})
        if (next->isEnabled()) {
            next->setFocus();
            return;
        }
    setFocus();
}

std::optional<BoardRow> SWUpgradeDlg::SelectedBoard() const
{
    const int row = SelectedRow(*m_boardList);
    if (row < 0)
        return std::nullopt;
    return BoardRow::FromItemData(static_cast<std::uint32_t>(m_boardList->GetItemData(row)));
}

bool SWUpgradeDlg::SelectedBoardAddable() const
{
    const std::optional<BoardRow> board = SelectedBoard();
    // FindTarget gives a negative index when the board is not queued yet. The absent row is a
    // placeholder and cannot be queued.
    return board && !board->IsAbsent() && m_queue.FindTarget(board->console, board->boardType, board->cpu, board->slot) < 0;
}

int SWUpgradeDlg::SelectedQueueRow() const
{
    return SelectedRow(*m_queueList);
}

bool SWUpgradeDlg::BoardListShowsAbsent() const
{
    return m_boardList->GetItemCount() > 0 &&
           BoardRow::FromItemData(static_cast<std::uint32_t>(m_boardList->GetItemData(0))).IsAbsent();
}

void SWUpgradeDlg::OnBoardSelectionChanged()
{
    if (SelectedBoard() && m_boardList->isEnabled())
        m_add->setEnabled(SelectedBoardAddable());
}

void SWUpgradeDlg::OnQueueSelectionChanged()
{
    // Removing a row during a run would shift the entries under m_nCurrentIndex, so Remove waits
    // until the uploader is gone.
    m_remove->setEnabled(SelectedQueueRow() >= 0 && !m_pUploader);
}

// The queue ----------------------------------------------------------------------------------

void SWUpgradeDlg::OnAdd()
{
    const std::optional<BoardRow> board = SelectedBoard();
    if (!board || m_queue.AddTarget(board->console, board->boardType, board->cpu, board->slot) < 0)
        return;
    // The focus leaves Add before the button is disabled, so Qt does not have to pick another
    // control for it.
    m_boardList->setFocus();
    m_add->setEnabled(false);
    m_start->setEnabled(true);
    RefreshQueue();
    // RefreshQueue rebuilds the rows with signals blocked and leaves none selected, so
    // OnQueueSelectionChanged does not run to switch Remove off.
    m_remove->setEnabled(false);
}

void SWUpgradeDlg::OnRemove()
{
    const int row = SelectedQueueRow();
    if (row < 0 || m_pUploader || !m_queue.RemoveTarget(row))
        return;
    RefreshQueue();
    // The board of the selected row may be queued again.
    if (SelectedBoardAddable() && m_boardList->isEnabled())
        m_add->setEnabled(true);
    if (m_queue.IsEmpty())
        m_start->setEnabled(false);
    m_remove->setEnabled(false);
    if (m_queue.IsEmpty()) {
        m_done->setFocus();
        return;
    }
    // The selection stays at the same position, or moves to the new last row: removing row 2 of
    // three selects min(2, 1) = 1. This comes last because the selection change enables Remove
    // again.
    SelectRow(*m_queueList, std::min(row, m_queue.GetSize() - 1));
}

void SWUpgradeDlg::RefreshQueue()
{
    const int scroll = m_queueList->verticalScrollBar()->value();
    const QSignalBlocker quiet(m_queueList);
    m_queueList->DeleteAllItems();
    for (int i = 0; i < m_queue.GetSize(); ++i) {
        const std::array<std::string, 5> texts = QueueRowTexts(m_queue.GetAt(i), *m_consoles);
        const int row = m_queueList->InsertItem(i, QString());
        SetRowTexts(*m_queueList, row, {texts.begin(), texts.end()});
        m_queueList->SetItemText(row, kCrcColumn, QString());
    }
    m_queueList->verticalScrollBar()->setValue(scroll);
}

// Keys and focus -----------------------------------------------------------------------------

void SWUpgradeDlg::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // The keypad modifier is disregarded; F1 with Shift, Ctrl or Alt is not taken as a call for
    // help.
    if (key == Qt::Key_F1 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        PostHelpTopic(kHelpTopic);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        QWidget* focused = focusWidget();
        // Enter presses the focused button of these four; with the focus on a list or on Done it
        // closes the dialog through reject().
        for (QPushButton* button : {m_start, m_stop, m_add, m_remove})
            if (focused == button) {
                button->click();
                return;
            }
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool SWUpgradeDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A list with rows but no selection gets its first row selected when it takes the focus, so
    // the keyboard has a row to start from. The event itself is passed on.
    if (event->type() == QEvent::FocusIn && (watched == m_boardList || watched == m_queueList)) {
        auto* list = static_cast<ListCtrl*>(watched);
        if (SelectedRow(*list) < 0 && list->GetItemCount() > 0)
            SelectRow(*list, 0);
    }
    return QDialog::eventFilter(watched, event);
}
