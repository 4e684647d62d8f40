/*
 * Lists the defined consoles in a grid and paints each row from the document's network status
 * holder. Opening the view fetches the console table, sends a request frame without payload and
 * adds one row per defined console, with the console's number kept as the row's data. When
 * WM_APP_NETWORK_STATUS_RECEIVED arrives, the rows are rewritten, that stored number leading from
 * a row to its entry in the holder. The table is fetched in OnInitialUpdate, so a message handled
 * before that paints nothing.
 */
#include "zorm/diagnostics/fview_network_status.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "zorm/dbase/dbase_prompt.h"
#include "zorm/diagnostics/core/status_view_rules.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/status_monitors.h"
#include "zorm/shell/core/window_messages.h"

#include <QPushButton>

namespace {

constexpr int kConsoles = DbConsole::MAX_NUM_CONSOLES;
constexpr std::uint8_t kNetworkRequestType = 64;

DialogTemplate Form384()
{
    DialogTemplate form;
    form.id = FViewNetworkStatus::IDD;
    form.size = QSize(330, 226);
    form.controls = {
        {FViewNetworkStatus::IDC_NETWORK_GRID, DialogControlKind::LText, QString(), QRect(7, 7, 316, 190), true, true,
         [](QWidget* parent) { return new SelectionGrid(parent); }},
        {IDOK, DialogControlKind::DefPushButton, QStringLiteral("OK"), QRect(140, 205, 50, 14)},
    };
    return form;
}

}  // namespace

FViewNetworkStatus::FViewNetworkStatus() : StatusViewBase(kNetworkStatusView)
{
    const DialogUnits units = BuildDialog(*this, Form384());
    setFixedSize(units.Size(Form384().size));
    m_grid = FindControl<SelectionGrid>(*this, IDC_NETWORK_GRID);
    m_grid->SetupList({QStringLiteral("Console Name"), QStringLiteral("Console Status"), QStringLiteral("East Link"),
                       QStringLiteral("West Link"), QStringLiteral("Pp Link")});
    connect(FindControl<QPushButton>(*this, IDOK), &QPushButton::clicked, this, [this] { CloseFrame(); });
}

bool FViewNetworkStatus::HasValidConsoles() const
{
    // The null test comes first because the table is absent until OnInitialUpdate has found a
    // document. A table that has slots but no defined console counts as invalid too.
    return m_pConsoles && m_pConsoles->GetNumOfObjs() > 0 && m_pConsoles->GetNumDefined() > 0;
}

void FViewNetworkStatus::OnInitialUpdate()
{
    if (CZORMWinDoc* doc = ZormFrame::Doc())
        m_pConsoles = doc->GetConsoles(0);
    SendZurFrame(kNetworkRequestType, 0, nullptr);
    if (HasValidConsoles()) {
        FlexGridRedrawPause pause(*m_grid);
        for (std::uint32_t console = 0; console < m_pConsoles->GetNumOfObjs() && console < kConsoles; ++console) {
            const DbConsole& record = (*m_pConsoles)[console];
            if (!record.m_bIsDefined)
                continue;
            // The old row count is the index of the new row. Undefined consoles leave no gap: if
            // the grid holds its heading alone and consoles 0 and 2 are defined, they take rows 1
            // and 2 with row data 0 and 2. Row and console number therefore differ, and the row
            // data must be used to get from one to the other.
            const int row = m_grid->Rows();
            m_grid->SetRows(row + 1);
            m_grid->SetRowData(row, static_cast<std::int32_t>(console));
            m_grid->SetTextMatrix(row, 0, QString::fromStdString(WithoutTrailingBlanks(record.m_strName.GetCString())));
        }
    } else {
        // Without a valid table the grid gets the heading and one blank row per possible console.
        // OnNetworkStatus returns early in this case, so the rows stay blank.
        m_grid->SetRows(1 + kConsoles);
        ShowMessageBoxFromId(kInvalidConfigurationId, MB_OK | MB_ICONEXCLAMATION, IDOK);
    }
    m_grid->UpdateHighlight();
    SetDiagnosticsTitle(kNetworkStatusTextId);
    m_grid->SetTopRow(1);
}

void FViewNetworkStatus::OnNetworkStatus()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    NetworkStatus* network = doc ? doc->GetNetworkStatus() : nullptr;
    if (!HasValidConsoles() || !network)
        return;
    // The top row is read before the repaint and set again after it, so a report that arrives
    // while the user has scrolled down does not move the list.
    const int top = m_grid->TopRow();
    m_grid->SetRedraw(false);
    const bool alone = m_pConsoles->GetNumDefined() == 1;
    for (int row = 1; row < m_grid->Rows(); ++row) {
        const NetworkRowLook look = NetworkRowOf(network->GetEntry(m_grid->RowData(row)), alone);
        // Cell 0 goes to column 1, since column 0 holds the name written when the view opened.
        for (int cell = 0; cell < 4; ++cell)
            m_grid->SetTextMatrix(row, cell + 1, QString::fromStdString(look.cells[static_cast<std::size_t>(cell)]));
        PaintGridRow(*m_grid, row, look.colour);
    }
    m_grid->SetRedraw(true);
    m_grid->SetTopRow(top);
}

bool FViewNetworkStatus::OnMessage(std::uint32_t message, std::uintptr_t /*wparam*/, std::intptr_t /*lparam*/)
{
    if (message != WM_APP_NETWORK_STATUS_RECEIVED)
        return false;
    OnNetworkStatus();
    return true;
}
