/*
 * Orders the list of connections of the selected console and shows each reported connection as a
 * row. OnGetList checks the choice, starts a wait timer, empties the list and sends the order. The
 * answers come as posted messages through OnPosted to OnConnection, which adds rows until the end
 * message or the timer ends the wait. Entries count only while m_bWaiting is set. A list row keeps
 * its raw entry, from which OnDebugConnection fills in the dialog for modifying a connection.
 */
#include "zorm/diagnostics/dlg_display_conn.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "zorm/dbase/dbase_prompt.h"
#include "zorm/diagnostics/core/connection_rules.h"
#include "zorm/diagnostics/core/status_view_rules.h"
#include "zorm/diagnostics/core/upload_timers.h"
#include "zorm/diagnostics/status_view.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/diagnostics_services.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Shared by the labels, which are never looked up by id.
constexpr int kIdcStatic = -1;
constexpr int kConsoles = DbConsole::MAX_NUM_CONSOLES;
// The other EAST and WEST buses as the list's refusal names them.
constexpr const char* kOtherEastWestBuses = "EAST2, EAST3, EAST4, WEST2, WEST3, WEST4";

// Set at the end of the constructor, so Current() gives the dialog built last, or null once that
// one is destroyed.
DlgDisplayConn* g_pOpen = nullptr;

DialogTemplate Dialog559()
{
    DialogTemplate dialog;
    dialog.id = DlgDisplayConn::IDD;
    dialog.size = QSize(390, 222);
    dialog.caption = QStringLiteral("Tools - Display Connections");
    dialog.controls = {
        {DlgDisplayConn::IDC_CONSOLE_GRID, DialogControlKind::LText, QString(), QRect(7, 7, 80, 150), true, true,
         [](QWidget* parent) { return new SelectionGrid(parent); }},
        {kIdcStatic, DialogControlKind::LText, QStringLiteral("Direction:"), QRect(95, 9, 60, 8)},
        {DlgDisplayConn::IDC_DIRECTION, DialogControlKind::ComboBox, QString(), QRect(160, 7, 80, 12)},
        {kIdcStatic, DialogControlKind::LText, QStringLiteral("Connection type:"), QRect(95, 26, 60, 8)},
        {DlgDisplayConn::IDC_CONNECTION_TYPE, DialogControlKind::ComboBox, QString(), QRect(160, 24, 80, 12)},
        {kIdcStatic, DialogControlKind::LText, QStringLiteral("Bus:"), QRect(250, 9, 40, 8)},
        {DlgDisplayConn::IDC_BUS, DialogControlKind::ComboBox, QString(), QRect(295, 7, 60, 12)},
        {kIdcStatic, DialogControlKind::LText, QStringLiteral("Timeslot:"), QRect(250, 26, 40, 8)},
        {DlgDisplayConn::IDC_TIMESLOT, DialogControlKind::Edit, QString(), QRect(295, 24, 30, 12), true, true,
         MakeTimeslotEdit},
        {DlgDisplayConn::IDC_GET_LIST, DialogControlKind::DefPushButton, QStringLiteral("Get List"),
         QRect(95, 44, 60, 14)},
        {DlgDisplayConn::IDC_CLEAR_LIST, DialogControlKind::PushButton, QStringLiteral("Clear List"),
         QRect(160, 44, 60, 14)},
        {DlgDisplayConn::IDC_LIST_GRID, DialogControlKind::LText, QString(), QRect(95, 64, 288, 130), true, true,
         [](QWidget* parent) { return new SelectionGrid(parent); }},
        {DlgDisplayConn::IDC_DEBUG_CONNECTION, DialogControlKind::PushButton, QStringLiteral("Debug Connection..."),
         QRect(7, 201, 80, 14)},
        {DlgDisplayConn::IDC_DONE, DialogControlKind::PushButton, QStringLiteral("Done"), QRect(333, 201, 50, 14)},
    };
    return dialog;
}

}  // namespace

// Fills the controls first and connects their signals afterwards, so setting the starting values
// does not run the handlers.
DlgDisplayConn::DlgDisplayConn(UploadTimers& timers, QWidget* parent)
    : ConnectionToolDialog(kHelpTool, parent), m_timers(timers)
{
    const DialogUnits units = BuildDialog(*this, Dialog559());
    setFixedSize(units.Size(Dialog559().size));
    m_grdConsoles = FindControl<SelectionGrid>(*this, IDC_CONSOLE_GRID);
    m_grdList = FindControl<SelectionGrid>(*this, IDC_LIST_GRID);
    m_cbDirection = FindControl<QComboBox>(*this, IDC_DIRECTION);
    m_cbType = FindControl<QComboBox>(*this, IDC_CONNECTION_TYPE);
    m_cbBus = FindControl<QComboBox>(*this, IDC_BUS);
    m_edTimeslot = FindControl<QSpinBox>(*this, IDC_TIMESLOT);
    m_btnGetList = FindControl<QPushButton>(*this, IDC_GET_LIST);
    m_btnClearList = FindControl<QPushButton>(*this, IDC_CLEAR_LIST);
    m_btnDebug = FindControl<QPushButton>(*this, IDC_DEBUG_CONNECTION);

    m_grdConsoles->SetupList({QStringLiteral("Console")});
    m_grdList->SetupList({QStringLiteral("Source bus"), QStringLiteral("Source timeslot"),
                           QStringLiteral("Destination bus"), QStringLiteral("Destination timeslot"),
                           QStringLiteral("Gain")});
    if (CZORMWinDoc* doc = ZormFrame::Doc())
        m_pConsoles = doc->GetConsoles(0);
    // The console's index is kept as row data because undefined consoles are skipped and rows
    // drift from indexes: with consoles 0 and 3 defined, console 3 stands in row 2. A null list
    // adds no rows.
    for (std::uint32_t console = 0; m_pConsoles && console < m_pConsoles->GetNumOfObjs() && console < kConsoles;
         ++console) {
        const DbConsole& record = (*m_pConsoles)[console];
        if (record.m_bIsDefined)
            m_grdConsoles->InsertRow(-1, static_cast<std::int32_t>(console),
                                     {QString::fromStdString(WithoutTrailingBlanks(record.m_strName.GetCString()))});
    }
    // The last console added stays selected.
    if (m_grdConsoles->Rows() > 1)
        m_grdConsoles->SelectRow(m_grdConsoles->Rows() - 1);
    m_grdConsoles->UpdateHighlight();

    m_cbDirection->addItems({QStringLiteral("Destination"), QStringLiteral("Source"), QStringLiteral("Both"),
                             QStringLiteral("List All")});
    m_cbDirection->setCurrentIndex(kDirectionListAll);
    m_cbType->addItems({QStringLiteral("Normal"), QStringLiteral("DSP only")});
    m_cbType->setCurrentIndex(kConnectionNormal);
    FillBusList(*m_cbBus, kConnectionNormal, kBusPcm);
    m_edTimeslot->setValue(0);
    // Called by hand, as no signal is connected yet: List All starts with bus and timeslot
    // disabled, and the list starts empty.
    OnDirectionChanged();
    OnClearList();

    connect(m_cbDirection, &QComboBox::currentIndexChanged, this, [this] { OnDirectionChanged(); });
    // The buses on offer depend on the type, so the list is refilled with that type's starting
    // bus, and the timeslot goes back to 0.
    connect(m_cbType, &QComboBox::currentIndexChanged, this, [this] {
        const int type = m_cbType->currentIndex();
        FillBusList(*m_cbBus, type, type == kConnectionDspOnly ? kBusDsp1 : kBusPcm);
        m_edTimeslot->setValue(0);
    });
    // This signal comes from a choice by the user, not from FillBusList changing the list in code.
    connect(m_cbBus, &QComboBox::activated, this, [this] { m_edTimeslot->setValue(0); });
    connect(m_btnGetList, &QPushButton::clicked, this, [this] { OnGetList(); });
    connect(m_btnClearList, &QPushButton::clicked, this, [this] { OnClearList(); });
    connect(m_btnDebug, &QPushButton::clicked, this, [this] { OnDebugConnection(); });
    connect(FindControl<QPushButton>(*this, IDC_DONE), &QPushButton::clicked, this, [this] { reject(); });
    g_pOpen = this;
}

DlgDisplayConn::~DlgDisplayConn()
{
    // The timer's callback holds a pointer to this dialog, so it must not outlive it. Ids are
    // never 0, which lets 0 mean that no wait is running.
    if (m_waitTimer)
        m_timers.KillTimer(m_waitTimer);
    if (g_pOpen == this)
        g_pOpen = nullptr;
}

DlgDisplayConn* DlgDisplayConn::Current()
{
    return g_pOpen;
}

ExCMSFlexGrid& DlgDisplayConn::ListGrid() const
{
    return *m_grdList;
}

// Answers the console's index from the row data, not the row number; -1 when no console row is
// selected.
int DlgDisplayConn::SelectedConsole() const
{
    const int row = m_grdConsoles->GetSelectedRow();
    return row >= 1 && row < m_grdConsoles->Rows() ? m_grdConsoles->RowData(row) : -1;
}

int DlgDisplayConn::SelectedBus() const
{
    // An empty bus list has no valid data, and the PCM bus stands in.
    return m_cbBus->currentData().isValid() ? m_cbBus->currentData().toInt() : kBusPcm;
}

void DlgDisplayConn::OnDirectionChanged()
{
    const bool all = m_cbDirection->currentIndex() == kDirectionListAll;
    m_cbBus->setEnabled(!all);
    m_edTimeslot->setEnabled(!all);
}

void DlgDisplayConn::OnGetList()
{
    const int console = SelectedConsole();
    // Without a console there is nothing to ask, and the current list stays as it is.
    if (console < 0)
        return;
    const int direction = m_cbDirection->currentIndex();
    const int type = m_cbType->currentIndex();
    const int bus = SelectedBus();
    const int timeslot = m_edTimeslot->value();
    // List All skips the check, since its bus and timeslot fields are disabled.
    if (direction != kDirectionListAll) {
        if (const std::optional<std::string> refusal = TimeslotRefusal(bus, timeslot, kOtherEastWestBuses)) {
            ShowMessageBox(QString::fromStdString(*refusal), MB_OK, IDOK, QString(), this);
            return;
        }
    }
    // An earlier wait is stopped first, so that it can't cut the new one short.
    if (m_waitTimer)
        m_timers.KillTimer(m_waitTimer);
    // Ends the wait if no end message comes within kWaitMs, so the buttons don't stay disabled.
    // Rows received so far are kept.
    m_waitTimer = m_timers.StartTimer(kWaitMs, false, [this](unsigned id) {
        // Only the wait of the latest request ends it.
        if (id != m_waitTimer)
            return;
        m_waitTimer = 0;
        EndWait();
    });
    // Done before the order goes out, so the new entries start right below the heading.
    OnClearList();
    const std::vector<std::uint8_t> order = ListOrderPayload(console, direction, bus, timeslot, type);
    SendZurFrame(kConnectionOrderType, static_cast<int>(order.size()), order.data());
    m_bWaiting = true;
    m_btnDebug->setEnabled(false);
    m_btnGetList->setEnabled(false);
}

// Keeps the heading row alone. It can also run during a wait: the next entry then finds one row
// and enables the list again.
void DlgDisplayConn::OnClearList()
{
    m_grdList->SetRows(1);
    m_grdList->UpdateHighlight();
    m_grdList->setEnabled(false);
    m_btnClearList->setEnabled(false);
}

void DlgDisplayConn::EndWait()
{
    m_bWaiting = false;
    m_btnDebug->setEnabled(true);
    m_btnGetList->setEnabled(true);
}

// Kind 0 carries one connection packed in 32 bits, kind 2 ends the list, and other kinds are
// ignored.
void DlgDisplayConn::OnConnection(std::uintptr_t kind, std::intptr_t entry)
{
    // Entries that arrive after the wait has ended are dropped.
    if (!m_bWaiting)
        return;
    if (kind == 0) {
        const int rows = m_grdList->Rows();
        // Decided from the row count before the new row is added, heading included. Redrawing may
        // thus be off while a list comes in.
        m_grdList->SetRedraw(RepaintsBeforeAppend(rows));
        const std::array<std::string, 5> texts = ConnectionRowTexts(DecodeConnection(static_cast<std::uint32_t>(entry)));
        std::vector<QString> cells;
        for (const std::string& text : texts)
            cells.push_back(QString::fromStdString(text));
        // The casts keep the 32 bits unchanged, so OnDebugConnection can decode the same
        // connection from the row data.
        m_grdList->InsertRow(-1, static_cast<std::int32_t>(static_cast<std::uint32_t>(entry)), cells);
        // The count was taken before the insertion, so 1 means that this is the first entry below
        // the heading.
        if (rows == 1) {
            m_grdList->setEnabled(true);
            m_btnClearList->setEnabled(true);
        }
        m_grdList->UpdateHighlight();
        return;
    }
    if (kind == 2) {
        // The list is complete, so the timer has nothing left to end.
        if (m_waitTimer)
            m_timers.KillTimer(m_waitTimer);
        m_waitTimer = 0;
        EndWait();
        // Redrawing may have been off for the last rows; it is turned on again and the grid
        // repainted so that they show.
        m_grdList->SetRedraw(true);
        m_grdList->viewport()->update();
    }
}

void DlgDisplayConn::OnDebugConnection()
{
    const int type = m_cbType->currentIndex();
    const int row = m_grdList->GetSelectedRow();
    std::optional<ConnectionEntry> selected;
    // Row 0 is the heading and can't be decoded. With no connection selected, ModifyPrefill gets
    // null and works from the type alone.
    if (row >= 1 && row < m_grdList->Rows())
        selected = DecodeConnection(static_cast<std::uint32_t>(m_grdList->RowData(row)));
    const ConnectionEntry prefill = ModifyPrefill(selected ? &*selected : nullptr, type);
    DlgModifyConn modify(SelectedConsole(), type, prefill.sourceBus, prefill.sourceTimeslot,
                         prefill.destinationBus, prefill.destinationTimeslot, prefill.gain, this);
    // When runModify is set, it takes the place of the modal exec(). The dialog is a local object,
    // so it must not be kept past the call.
    if (runModify)
        runModify(modify);
    else
        modify.exec();
}

// Answers false for other messages, telling the caller that they were not handled here.
bool DlgDisplayConn::OnPosted(const PostedMessageEvent& message)
{
    if (message.Id() != WM_APP_CONNECTION)
        return false;
    OnConnection(message.WParam(), message.LParam());
    return true;
}
