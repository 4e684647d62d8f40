/*
 * Shows live test results for the boards of one console at a time, next to a list of consoles with
 * their overall state. The console table is read once in OnInitialUpdate, while network and
 * hardware status are fetched from the document at each use. Choosing a board on either shelf
 * arrives in OnMessage, sends a request frame and draws the results already stored; later status
 * messages draw them again. Exactly one board should be highlighted across the two shelves, as
 * HighlightedSource relies on it, and the destructor ends the requests with a stop frame.
 */
#include "zorm/diagnostics/fview_hardware_status.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "zorm/dbase/dbase_prompt.h"
#include "zorm/diagnostics/core/status_view_rules.h"
#include "zorm/shell/controls/exc_msflexgrid_shelf.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/status_monitors.h"
#include "zorm/shell/core/window_messages.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kIdcStatic = -1;
constexpr int kConsoles = DbConsole::MAX_NUM_CONSOLES;
// Frame types given to SendZurFrame: the network request goes out once on opening with no data,
// the source request carries a console and a source, and the stop request goes out from the
// destructor.
constexpr std::uint8_t kNetworkRequestType = 64;
constexpr std::uint8_t kSourceRequestType = 80;
constexpr std::uint8_t kStopRequestType = 81;
constexpr int kNetworkUp = NetworkStatus::kNetworkMode;
constexpr int kVikKind = DbPeripheral::kTypeVik;
constexpr int kCircuitsPerVik = 12;
constexpr int kTextWidth = 16;
constexpr int kSerialWidth = 32;
constexpr const char* kNotApplicable = "N/A";

// The view constructed last, or null; Open returns it without creating one.
FViewHardwareStatus* g_pOpenView = nullptr;

// Positions and sizes are in dialog units, which BuildForm converts. The entries with a factory
// create special widgets, and their types must agree with those BuildForm names when it looks the
// controls up by id.
DialogTemplate Form385()
{
    DialogTemplate form;
    form.id = FViewHardwareStatus::IDD;
    form.size = QSize(470, 262);
    form.controls = {
        {kIdcStatic, DialogControlKind::LText, QStringLiteral("Select a console:"), QRect(7, 7, 110, 8)},
        {FViewHardwareStatus::IDC_CONSOLE_GRID, DialogControlKind::LText, QString(), QRect(7, 18, 120, 182), true,
         true, [](QWidget* parent) { return new SelectionGrid(parent); }},
        {kIdcStatic, DialogControlKind::GroupBox, QStringLiteral("Select a peripheral:"), QRect(134, 7, 92, 193)},
        {FViewHardwareStatus::IDC_SHELF, DialogControlKind::LText, QString(), QRect(142, 22, 76, 100), true, true,
         [](QWidget* parent) { return new ExCMSFlexGridShelf(parent); }},
        {FViewHardwareStatus::IDC_YEM_SHELF, DialogControlKind::LText, QString(), QRect(142, 134, 76, 25), true, true,
         [](QWidget* parent) { return new ExCMSFlexGridShelf(parent); }},
        {kIdcStatic, DialogControlKind::GroupBox, QStringLiteral("Source Diagnostics"), QRect(233, 7, 230, 193)},
        {FViewHardwareStatus::IDC_DIAGNOSTICS_GRID, DialogControlKind::LText, QString(), QRect(240, 20, 216, 173), true,
         true, [](QWidget* parent) { return new SelectionGrid(parent); }},
        {kIdcStatic, DialogControlKind::GroupBox, QStringLiteral("Software Identification"), QRect(7, 205, 219, 46)},
        {kIdcStatic, DialogControlKind::LText, QStringLiteral("Master:"), QRect(14, 219, 40, 8)},
        {FViewHardwareStatus::IDC_MASTER, DialogControlKind::Edit, QString(), QRect(58, 217, 160, 12)},
        {kIdcStatic, DialogControlKind::LText, QStringLiteral("Slave:"), QRect(14, 235, 40, 8)},
        {FViewHardwareStatus::IDC_SLAVE, DialogControlKind::Edit, QString(), QRect(58, 233, 160, 12)},
        {kIdcStatic, DialogControlKind::GroupBox, QStringLiteral("Hardware Identification"), QRect(233, 205, 170, 46)},
        {kIdcStatic, DialogControlKind::LText, QStringLiteral("Model:"), QRect(240, 219, 30, 8)},
        {FViewHardwareStatus::IDC_MODEL, DialogControlKind::Edit, QString(), QRect(272, 217, 124, 12)},
        {kIdcStatic, DialogControlKind::LText, QStringLiteral("Serial:"), QRect(240, 235, 30, 8)},
        {FViewHardwareStatus::IDC_SERIAL, DialogControlKind::Edit, QString(), QRect(272, 233, 124, 12)},
        {IDOK, DialogControlKind::DefPushButton, QStringLiteral("OK"), QRect(410, 237, 53, 14)},
    };
    return form;
}

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The maximum length also applies to text set by code: QLineEdit cuts a longer text, so a serial
// shows at most 32 characters and the other fields 16.
void SetupEdit(QLineEdit& edit, int width)
{
    edit.setReadOnly(true);
    edit.setMaxLength(width);
}

// Null without a document, so callers test the result. Like Hardware, it is asked for again at
// each use rather than kept in the view.
NetworkStatus* Network()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    return doc ? doc->GetNetworkStatus() : nullptr;
}

HardwareStatus* Hardware()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    return doc ? doc->GetHardwareStatus() : nullptr;
}

}  // namespace

FViewHardwareStatus::FViewHardwareStatus() : StatusViewBase(kHardwareStatusView)
{
    BuildForm();
    g_pOpenView = this;
}

FViewHardwareStatus::~FViewHardwareStatus()
{
    // If a newer view has registered itself in the meantime, its pointer must survive the end of
    // this one.
    if (g_pOpenView == this)
        g_pOpenView = nullptr;
    // Without valid consoles RequestSource never gets as far as sending, so there is no source
    // request to stop.
    if (HasValidConsoles()) {
        const std::uint8_t stop[] = {0, static_cast<std::uint8_t>(kSourceZur)};
        SendZurFrame(kStopRequestType, sizeof stop, stop);
    }
}

// Creates the controls and finds them by id; nothing here needs the console table, which is loaded
// later. The selection callback is connected after all the control pointers it uses have been set.
void FViewHardwareStatus::BuildForm()
{
    const DialogUnits units = BuildDialog(*this, Form385());
    setFixedSize(units.Size(Form385().size));
    m_grdConsoles = FindControl<SelectionGrid>(*this, IDC_CONSOLE_GRID);
    m_shelf = FindControl<ExCMSFlexGridShelf>(*this, IDC_SHELF);
    m_yemShelf = FindControl<ExCMSFlexGridShelf>(*this, IDC_YEM_SHELF);
    m_grdDiagnostics = FindControl<SelectionGrid>(*this, IDC_DIAGNOSTICS_GRID);
    m_edMaster = FindControl<QLineEdit>(*this, IDC_MASTER);
    m_edSlave = FindControl<QLineEdit>(*this, IDC_SLAVE);
    m_edModel = FindControl<QLineEdit>(*this, IDC_MODEL);
    m_edSerial = FindControl<QLineEdit>(*this, IDC_SERIAL);
    SetupEdit(*m_edMaster, kTextWidth);
    SetupEdit(*m_edSlave, kTextWidth);
    SetupEdit(*m_edModel, kTextWidth);
    SetupEdit(*m_edSerial, kSerialWidth);
    m_grdConsoles->SetupList({QStringLiteral("Console"), QStringLiteral("Status")});
    m_grdDiagnostics->SetupList({QStringLiteral("Test Type"), QStringLiteral("Status"), QStringLiteral("Time")});
    m_shelf->PreSubclassWindow();
    m_yemShelf->PreSubclassWindow();
    m_grdConsoles->onSelChange = [this] { OnConsoleSelChange(); };
    connect(FindControl<QPushButton>(*this, IDOK), &QPushButton::clicked, this, [this] { CloseFrame(); });
}

FViewHardwareStatus* FViewHardwareStatus::Open()
{
    return g_pOpenView;
}

// True only if the table was loaded, has entries and at least one of them is defined. Most methods
// fall back to -1, null or doing nothing when this fails.
bool FViewHardwareStatus::HasValidConsoles() const
{
    return m_pConsoles && m_pConsoles->GetNumOfObjs() > 0 && m_pConsoles->GetNumDefined() > 0;
}

// Null for an index outside the table or when there are no valid consoles. A record that is
// returned may still be undefined, so callers that care test m_bIsDefined. The pointer refers into
// m_pConsoles and lasts only as long as that table.
const DbConsole* FViewHardwareStatus::Console(int console) const
{
    if (!HasValidConsoles() || console < 0 || console >= kConsoles ||
        static_cast<std::uint32_t>(console) >= m_pConsoles->GetNumOfObjs())
        return nullptr;
    return &(*m_pConsoles)[static_cast<std::uint32_t>(console)];
}

// The table has to be loaded first, since the row filling and all console lookups depend on it.
// The network request is sent even without valid consoles; in that case the lists get blank rows
// and the user is told.
void FViewHardwareStatus::OnInitialUpdate()
{
    if (CZORMWinDoc* doc = ZormFrame::Doc())
        m_pConsoles = doc->GetConsoles(0);
    SendZurFrame(kNetworkRequestType, 0, nullptr);
    const bool valid = HasValidConsoles();
    if (valid) {
        FillConsoles();
    } else {
        FillEmpty();
        ShowMessageBoxFromId(kInvalidConfigurationId, MB_OK | MB_ICONEXCLAMATION, IDOK);
    }
    // Row 0 is the heading, so the first console is in row 1.
    if (m_grdConsoles->Rows() > 1)
        m_grdConsoles->SelectRow(1);
    m_shelf->ShowZurShelf(true);
    m_yemShelf->ShowYemShelf();
    m_grdDiagnostics->FitColumnsToWidth(true);
    // The first notice of the central processor's row only marks the start.
    m_shelf->SelectSlot(0, true);
    if (valid)
        OnConsoleSelChange();
    SetDiagnosticsTitle(kHardwareStatusTextId);
    m_yemShelf->SetContextHelpId(kHelpTopic);
    // FillConsoles wrote every row as network down; this brings them to the state the document
    // already knows.
    UpdateAllConsoleRows();
}

// Undefined consoles get no row, so row numbers and console indices can differ. The pause holds
// back repainting of the console list until the method returns.
void FViewHardwareStatus::FillConsoles()
{
    FlexGridRedrawPause pause(*m_grdConsoles);
    for (int console = 0; console < kConsoles; ++console) {
        const DbConsole* record = Console(console);
        if (!record || !record->m_bIsDefined)
            continue;
        const QString name = Q(WithoutTrailingBlanks(record->m_strName.GetCString()));
        // The row data keeps the console index in its upper half and the code of the displayed
        // state in the lower 16 bits, which start as 0. Console 2 gives 2 << 16 = 131072.
        m_grdConsoles->InsertRow(-1, console << 16, {name, Q(StatusText(kNetworkDownTextId))});
    }
    m_grdConsoles->UpdateHighlight();
    m_grdDiagnostics->SetRows(1 + kStatusRows);
    for (int test = 0; test < kStatusRows; ++test)
        m_grdDiagnostics->SetTextMatrix(test + 1, 0, Q(ZurTestName(test)));
}

// Gives both grids their full number of rows without text. These rows carry no console index, and
// SelectedConsole answers -1 for them because there are no valid consoles.
void FViewHardwareStatus::FillEmpty()
{
    m_grdConsoles->SetRows(1 + kConsoles);
    m_grdDiagnostics->SetRows(1 + kStatusRows);
    m_grdConsoles->UpdateHighlight();
}

// Reads the index from the row data instead of using the row number: with consoles 0 and 3
// defined, row 2 gives 3. The heading, a row out of range or a missing configuration gives -1.
int FViewHardwareStatus::SelectedConsole() const
{
    const int row = m_grdConsoles->GetSelectedRow();
    if (!HasValidConsoles() || row < 1 || row >= m_grdConsoles->Rows())
        return -1;
    return m_grdConsoles->GetRowDataHigh(row);
}

// The main shelf is asked first, so a highlight left there would hide one on the YEM shelf. The
// two highlight handlers each clear the other shelf for that reason.
int FViewHardwareStatus::HighlightedSource() const
{
    if (m_shelf->GetSelectedSlot() >= 0)
        return m_shelf->GetSelectedSlot(true);
    if (m_yemShelf->GetSelectedSlot() >= 0)
        return m_yemShelf->GetSelectedSlot(true);
    return kSourceNone;
}

bool FViewHardwareStatus::IsShowing(int source, int console) const
{
    // The leading colons reach the free function of the same name; without them the member would
    // hide it and the call would not compile.
    return ::IsShowing(SelectedConsole(), HighlightedSource(), console, source);
}

// The reverse of SelectedConsole, found by counting the defined consoles in front. With 0, 2 and 5
// defined, console 5 is in row 1 + 2 = 3, and console 1 gives -1. The count must skip the same
// consoles as FillConsoles.
int FViewHardwareStatus::RowOfConsole(int console) const
{
    if (!HasValidConsoles())
        return -1;
    int row = 1;
    for (int each = 0; each < console; ++each)
        if (const DbConsole* record = Console(each); record && record->m_bIsDefined)
            ++row;
    const DbConsole* record = Console(console);
    return record && record->m_bIsDefined && row < m_grdConsoles->Rows() ? row : -1;
}

void FViewHardwareStatus::OnConsoleSelChange()
{
    const int row = m_grdConsoles->Row();
    if (row < 1 || row >= m_grdConsoles->Rows())
        return;
    m_grdConsoles->SelectRow(row);
    const int console = SelectedConsole();
    const DbConsole* record = Console(console);
    if (!record)
        return;
    // The slots are redrawn only when another row is chosen. Slots without a VIK are cleared
    // explicitly, as they may still show a board of the console before.
    if (row != m_nLastRow) {
        m_nLastRow = row;
        for (std::uint32_t slot = 1; slot <= 3; ++slot) {
            if (slot < record->m_PeripheralAr.GetNumOfObjs() && record->m_PeripheralAr[slot].m_nType == kVikKind)
                m_shelf->SetVikSlot(static_cast<int>(slot), record->m_PeripheralAr[slot].m_bDual != 0);
            else
                m_shelf->ClearVikSlot(static_cast<int>(slot));
        }
    }
    // A change of console goes back to the ZUR, whose stored results are drawn at once.
    m_shelf->SelectSlot(0, true);
    ShowSource(kSourceZur, console);
}

// Handles a highlight on the main shelf. The module texts are emptied first because they belong to
// the board shown before, and stay so until new ones arrive or ShowSource marks them as not
// applicable.
void FViewHardwareStatus::OnShelfHighlighted()
{
    ClearModuleTexts();
    m_yemShelf->SelectSlot(0, false);
    const int source = m_shelf->GetSelectedSlot(true);
    const int console = SelectedConsole();
    // The first notice ends here, after the texts and the YEM highlight have been cleared, so it
    // causes no request and no drawing.
    if (m_bFirstNotification) {
        m_bFirstNotification = false;
        return;
    }
    if (console < 0)
        return;
    RequestSource(console, source);
    ShowSource(source, console);
}

void FViewHardwareStatus::OnYemShelfHighlighted()
{
    ClearModuleTexts();
    // The main shelf has several rows, so the highlighted one must be found before it can be
    // released. If it stayed highlighted, HighlightedSource would report it and the next status
    // message would replace the YEM results with that board's.
    const int row = m_shelf->GetSelectedSlot();
    if (row >= 0)
        m_shelf->SelectSlot(row, false);
    const int console = SelectedConsole();
    if (console < 0)
        return;
    RequestSource(console, kSourceYem);
    ShowSource(kSourceYem, console);
}

// Sends a frame only for a board that is there: the ZUR and the YEM always count, slots 1 to 3
// only if they hold a VIK. The data is two bytes, so slot 1 of console 2 is sent as 2, 1.
void FViewHardwareStatus::RequestSource(int console, int source)
{
    const DbConsole* record = Console(console);
    if (!record)
        return;
    bool board = source == kSourceYem || source == kSourceZur;
    if (source >= 1 && source <= 3)
        board = static_cast<std::uint32_t>(source) < record->m_PeripheralAr.GetNumOfObjs() &&
                record->m_PeripheralAr[static_cast<std::uint32_t>(source)].m_nType == kVikKind;
    if (!board)
        return;
    const std::uint8_t request[] = {static_cast<std::uint8_t>(console), static_cast<std::uint8_t>(source)};
    SendZurFrame(kSourceRequestType, sizeof request, request);
}

// Draws what the document holds now and requests nothing, so it can be called for each status
// message. It does nothing without a document status or for a console outside the table.
void FViewHardwareStatus::ShowSource(int source, int console)
{
    NetworkStatus* network = Network();
    HardwareStatus* hardware = Hardware();
    if (!Console(console) || !network || !hardware)
        return;
    {
        // The inner block ends the pause before the viewport is updated below.
        FlexGridRedrawPause pause(*m_grdDiagnostics);
        switch (source) {
        case kSourceYem:
            ShowYemPorts(console, *network, *hardware);
            break;
        case 1:
        case 2:
        case 3:
            ShowVikPorts(source, console, *network, *hardware);
            break;
        case kSourceZur:
            ShowZurTests(console, *network, *hardware);
            break;
        // With no known source all rows and the module texts are blanked, so results of an earlier
        // board do not remain.
        default:
            for (int row = 1; row <= kStatusRows; ++row)
                WriteRow(row, {}, {}, {});
            ClearModuleTexts();
            break;
        }
    }
    m_grdDiagnostics->viewport()->update();
    if (source != kSourceNone) {
        // With the network down the identification fields read as not applicable; otherwise the
        // strings received last are shown unchanged.
        if (network->GetEntry(console).mode != kNetworkUp)
            m_strMaster = m_strSlave = m_strModel = m_strSerial = kNotApplicable;
        ShowModuleTexts();
    }
    UpdateConsoleRow(console);
}

// Rows count from 1, below the heading, and the grid grows if the row does not exist yet. Empty
// arguments blank a row that is left over.
void FViewHardwareStatus::WriteRow(int row, const std::string& name, const ResultLook& result, const std::string& time)
{
    if (row >= m_grdDiagnostics->Rows())
        m_grdDiagnostics->SetRows(row + 1);
    m_grdDiagnostics->SetTextMatrix(row, 0, Q(name));
    m_grdDiagnostics->SetTextMatrix(row, 1, Q(result.status));
    m_grdDiagnostics->SetTextMatrix(row, 2, Q(time));
    PaintGridRow(*m_grdDiagnostics, row, result.colour);
}

void FViewHardwareStatus::ShowZurTests(int console, const NetworkStatus& network, const HardwareStatus& hardware)
{
    const DbConsole& record = *Console(console);
    const bool up = network.GetEntry(console).mode == kNetworkUp;
    const bool withoutYem = record.m_YEM.m_bWithoutYEM;
    CZORMWinDoc* doc = ZormFrame::Doc();
    const std::unique_ptr<DbRArray<DbSpeaker>> speakers = doc ? doc->GetSpeakers(0) : nullptr;
    for (int test = 0; test < kZurTests; ++test) {
        const std::string name = ZurTestName(test);
        // This test comes before the network state, so a test that does not apply to the console
        // reads the same online and offline.
        if (IsZurTestNotApplicable(test, console, record, speakers.get())) {
            WriteRow(test + 1, name, {kNotApplicable, CellColour::Black}, kNotApplicable);
            continue;
        }
        const HardwareStatus::Slot& slot = hardware.GetSlot(console, HardwareStatus::kCentralSlots + test);
        // Online the stored status decides the look. Offline it depends on the test and on whether
        // the console has a YEM, while the time column keeps the stored text in both cases.
        WriteRow(test + 1, name, up ? TestResultOf(SourceKind::Zur, slot.status)
                                    : OfflineResultOf(SourceKind::Zur, test, withoutYem),
                 slot.text);
    }
    for (int row = kZurTests + 1; row <= kStatusRows; ++row)
        WriteRow(row, {}, {}, {});
}

void FViewHardwareStatus::ShowVikPorts(int slot, int console, const NetworkStatus& network,
                                       const HardwareStatus& hardware)
{
    const DbConsole& record = *Console(console);
    const bool up = network.GetEntry(console).mode == kNetworkUp;
    const auto entry = static_cast<std::uint32_t>(slot);
    // A slot beyond the peripheral table has 0 ports, which makes the loop below blank every row.
    const int ports = entry < record.m_PeripheralAr.GetNumOfObjs() ? VikPortsShown(record.m_PeripheralAr[entry].m_bDual)
                                                                   : 0;
    for (int port = 1; port <= kStatusRows; ++port) {
        if (port > ports) {
            WriteRow(port, {}, {}, {});
            continue;
        }
        // Results of all VIKs lie in one run with 12 places for each slot. Slot 2, port 3 is read
        // from 12 * 1 + 3 - 1 = 14.
        const HardwareStatus::Slot& result = hardware.GetSlot(console, kCircuitsPerVik * (slot - 1) + port - 1);
        WriteRow(port, VikPortName(port), up ? TestResultOf(SourceKind::Vik, result.status)
                                             : OfflineResultOf(SourceKind::Vik, port - 1, false),
                 result.text);
    }
}

// Ports count from 0 here, unlike those of a VIK, so port 0 is written to row 1.
void FViewHardwareStatus::ShowYemPorts(int console, const NetworkStatus& network, const HardwareStatus& hardware)
{
    const DbConsole& record = *Console(console);
    const bool up = network.GetEntry(console).mode == kNetworkUp;
    for (int port = 0; port < kYemPorts; ++port) {
        const HardwareStatus::Slot& result = hardware.GetSlot(console, HardwareStatus::kAudioBoxSlots + port);
        WriteRow(port + 1, YemPortName(port), up ? TestResultOf(SourceKind::Yem, result.status)
                                                 : OfflineResultOf(SourceKind::Yem, port, record.m_YEM.m_bWithoutYEM),
                 result.text);
    }
}

void FViewHardwareStatus::UpdateConsoleRow(int console)
{
    NetworkStatus* network = Network();
    HardwareStatus* hardware = Hardware();
    const int row = RowOfConsole(console);
    if (!network || !hardware || row < 0)
        return;
    const int state = network->GetEntry(console).mode;
    // The look has to be worked out before the flag is reset, or the overall result would be lost
    // before it could be shown. The reset comes before the early return, so it happens even when
    // the row needs no new text.
    const ConsoleStatusLook look = ConsoleStatusOf(state, hardware->ConsoleFlag(console));
    if (ClearsOverallResult(state))
        hardware->SetConsoleFlag(console, 0);
    // The lower half of the row data remembers the state on display; an equal code means there is
    // nothing to repaint.
    if ((m_grdConsoles->GetRowData(row) & 0xFFFF) == look.code)
        return;
    // The first visible row is restored after the writing, so an update does not move the list
    // under the user.
    const int top = m_grdConsoles->TopRow();
    const QString name = Q(WithoutTrailingBlanks(Console(console)->m_strName.GetCString()));
    m_grdConsoles->SetTextMatrix(row, 0, name);
    m_grdConsoles->SetTextMatrix(row, 1, Q(look.text));
    // Console 3 with code 5 becomes 3 << 16 | 5 = 196613. The code must fit in 16 bits, or it
    // would change the console index that SelectedConsole reads back.
    m_grdConsoles->SetRowData(row, console << 16 | look.code);
    PaintGridRow(*m_grdConsoles, row, look.colour);
    m_grdConsoles->SetTopRow(top);
}

void FViewHardwareStatus::UpdateAllConsoleRows()
{
    for (int console = 0; console < kConsoles; ++console)
        UpdateConsoleRow(console);
}

// The parameter is either UPD_CUR_SELECTION, which refreshes all console rows and the board on
// show, or a console index. An index other than the selected console's leaves the display alone,
// and so does any notice while no board is highlighted.
void FViewHardwareStatus::OnHardwareStatus(std::intptr_t lparam)
{
    const int source = HighlightedSource();
    if (!Network() || !Hardware() || (m_shelf->GetSelectedSlot() < 0 && m_yemShelf->GetSelectedSlot() < 0))
        return;
    const int console = SelectedConsole();
    if (lparam == UPD_CUR_SELECTION) {
        UpdateAllConsoleRows();
        ShowSource(source, console);
    } else if (lparam == console) {
        ShowSource(source, console);
    }
}

void FViewHardwareStatus::ClearModuleTexts()
{
    m_strMaster.clear();
    m_strSlave.clear();
    m_strModel.clear();
    m_strSerial.clear();
    ShowModuleTexts();
}

// The four strings are the source of what the fields show, so they must be set before this call.
void FViewHardwareStatus::ShowModuleTexts()
{
    m_edMaster->setText(Q(m_strMaster));
    m_edSlave->setText(Q(m_strSlave));
    m_edModel->setText(Q(m_strModel));
    m_edSerial->setText(Q(m_strSerial));
}

ExCMSFlexGrid& FViewHardwareStatus::ConsoleGrid() const
{
    return *m_grdConsoles;
}

ExCMSFlexGrid& FViewHardwareStatus::DiagnosticsGrid() const
{
    return *m_grdDiagnostics;
}

bool FViewHardwareStatus::OnMessage(std::uint32_t message, std::uintptr_t /*wparam*/, std::intptr_t lparam)
{
    switch (message) {
    case WM_USER_SLOT_SELECTED:
        OnShelfHighlighted();
        return true;
    case WM_USER_YEM_SLOT_SELECTED:
        OnYemShelfHighlighted();
        return true;
    case WM_APP_NETWORK_STATUS_RECEIVED:
        // Only the console list follows a network message; the diagnostics grid is drawn again by
        // a hardware message or a new selection.
        UpdateAllConsoleRows();
        return true;
    case WM_APP_HARDWARE_STATUS_RECEIVED:
        OnHardwareStatus(lparam);
        return true;
    case WM_APP_BOARD_VERSIONS_RECEIVED:
        // Versions and identification arrive in separate messages, each filling two of the four
        // fields and leaving the others. With no board highlighted the message still counts as
        // handled, but the fields keep their text.
        if (HighlightedSource() != kSourceNone && Hardware()) {
            m_strMaster = Hardware()->MasterText();
            m_strSlave = Hardware()->SlaveText();
            ShowModuleTexts();
        }
        return true;
    case WM_APP_HARDWARE_ID_RECEIVED:
        if (HighlightedSource() != kSourceNone && Hardware()) {
            m_strModel = Hardware()->ModelText();
            m_strSerial = Hardware()->SerialText();
            ShowModuleTexts();
        }
        return true;
    default:
        return false;
    }
}
