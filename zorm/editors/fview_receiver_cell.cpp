#include "zorm/editors/fview_receiver_cell.h"

#include "support/message_box_codes.h"
#include "support/stdstringx.h"
#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/editor_views.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/editors/common/live_region.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/editors/common/resource_copy.h"
#include "zorm/editors/receiver_cell_rules.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/live_update.h"
#include "zorm/shell/core/log_error.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/main_frame.h"

#include <QApplication>
#include <QPushButton>

namespace {

using View = FViewReceiverCell;

constexpr int kDefaultDebounceMs = 25;
const char* const kRelayNames[] = {"Force Vote", "Disable"};
const char* const kOptoNames[] = {"Receive", "Vote", "Fail"};

DialogControl Label(const QString& text, const QRect& rect)
{
    return {IDC_STATIC, DialogControlKind::LText, text, rect};
}

DialogTemplate Form644()
{
    DialogTemplate form;
    form.size = QSize(402, 246);
    std::vector<DialogControl>& c = form.controls;
    c.push_back(Label(QStringLiteral("Select a receiver cell:"), QRect(7, 7, 90, 8)));
    c.push_back({View::IDC_CELL_LIST, DialogControlKind::LText, QString(), QRect(7, 18, 90, 202), true, true,
                 [](QWidget* parent) { return new EntryListGrid(parent); }});
    c.push_back({View::IDC_ADD, DialogControlKind::PushButton, QStringLiteral("Add"), QRect(7, 226, 43, 14)});
    c.push_back({View::IDC_DELETE, DialogControlKind::PushButton, QStringLiteral("Delete"), QRect(54, 226, 43, 14)});
    c.push_back(Label(QStringLiteral("Cell Name:"), QRect(105, 22, 70, 8)));
    c.push_back({View::IDC_NAME, DialogControlKind::Edit, QString(), QRect(178, 20, 60, 12), true, true,
                 [](QWidget* parent) { return new ExCEdit(parent); }});
    c.push_back(Label(QStringLiteral("Console:"), QRect(105, 40, 70, 8)));
    c.push_back(ComboControl(View::IDC_CONSOLE, QRect(178, 38, 80, 12)));
    c.push_back(Label(QStringLiteral("I/O Module Position:"), QRect(105, 58, 70, 8)));
    c.push_back(ComboControl(View::IDC_POSITION, QRect(178, 56, 50, 12)));
    c.push_back({IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Relays"), QRect(105, 76, 290, 58)});
    c.push_back(Label(QStringLiteral("Port"), QRect(178, 87, 40, 8)));
    c.push_back(Label(QStringLiteral("Idle State"), QRect(224, 87, 50, 8)));
    c.push_back(Label(QStringLiteral("Output Mode"), QRect(284, 87, 60, 8)));
    for (int r = 0; r < 2; ++r) {
        const int y = 98 + 16 * r;
        const auto i = static_cast<std::size_t>(r);
        c.push_back(Label(QString::fromUtf8(kRelayNames[r]), QRect(113, y + 2, 60, 8)));
        c.push_back(ComboControl(View::kRelayPortIds[i], QRect(178, y, 40, 12)));
        c.push_back(ComboControl(View::kIdleStateIds[i], QRect(224, y, 54, 12)));
        c.push_back(ComboControl(View::kOutputModeIds[i], QRect(284, y, 70, 12)));
    }
    c.push_back({IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Optos"), QRect(105, 138, 290, 74)});
    c.push_back(Label(QStringLiteral("Port"), QRect(178, 149, 40, 8)));
    c.push_back(Label(QStringLiteral("Detect State"), QRect(224, 149, 54, 8)));
    c.push_back(Label(QStringLiteral("Debounce"), QRect(284, 149, 50, 8)));
    for (int o = 0; o < 3; ++o) {
        const int y = 160 + 16 * o;
        const auto i = static_cast<std::size_t>(o);
        c.push_back(Label(QString::fromUtf8(kOptoNames[o]), QRect(113, y + 2, 60, 8)));
        c.push_back(ComboControl(View::kOptoPortIds[i], QRect(178, y, 40, 12)));
        c.push_back(ComboControl(View::kDetectStateIds[i], QRect(224, y, 54, 12)));
        c.push_back(NumberEditControl(View::kDebounceIds[i], QRect(284, y, 36, 12)));
        c.push_back(Label(QStringLiteral("ms"), QRect(323, y + 2, 14, 8)));
    }
    return form;
}

int Selected(const ExCComboBox& combo)
{
    return combo.currentIndex() >= 0 ? combo.GetSelectedItem(true) : -1;
}

}  // namespace

FViewReceiverCell::FViewReceiverCell() : FViewGeneric("FViewReceiverCell", IDD)
{
    BuildForm();
}

FViewReceiverCell::~FViewReceiverCell() = default;

std::string FViewReceiverCell::Text(unsigned id) const
{
    return StringTable::Program().Get(id);
}

void FViewReceiverCell::BuildForm()
{
    QWidget& content = *ContentArea();
    const DialogTemplate form = Form644();
    BuildFixedForm(content, form);
    auto* grid = FindControl<EntryListGrid>(content, IDC_CELL_LIST);
    m_grdCells = grid;
    m_btnAdd = FindControl<QPushButton>(content, IDC_ADD);
    m_btnDelete = FindControl<QPushButton>(content, IDC_DELETE);
    m_edName = FindControl<ExCEdit>(content, IDC_NAME);
    m_cbConsole = FindControl<ExCComboBox>(content, IDC_CONSOLE);
    m_cbPosition = FindControl<ExCComboBox>(content, IDC_POSITION);
    for (std::size_t r = 0; r < 2; ++r) {
        m_cbRelayPort[r] = FindControl<ExCComboBox>(content, kRelayPortIds[r]);
        m_cbIdle[r] = FindControl<ExCComboBox>(content, kIdleStateIds[r]);
        m_cbOutput[r] = FindControl<ExCComboBox>(content, kOutputModeIds[r]);
        const int relay = static_cast<int>(r);
        connect(m_cbRelayPort[r], &QComboBox::activated, this, [this, relay] { OnRelayPortChange(relay); });
        for (ExCComboBox* combo : {m_cbIdle[r], m_cbOutput[r]})
            connect(combo, &QComboBox::activated, this, [this] {
                MarkCellModified();
                if (!IsEditable())
                    SetEditable(AreAllEditsValid());
            });
    }
    for (std::size_t o = 0; o < 3; ++o) {
        m_cbOptoPort[o] = FindControl<ExCComboBox>(content, kOptoPortIds[o]);
        m_cbDetect[o] = FindControl<ExCComboBox>(content, kDetectStateIds[o]);
        m_edDebounce[o] = FindControl<ExCEditNum>(content, kDebounceIds[o]);
        const int opto = static_cast<int>(o);
        connect(m_cbOptoPort[o], &QComboBox::activated, this, [this, opto] { OnOptoPortChange(opto); });
        connect(m_cbDetect[o], &QComboBox::activated, this, [this] {
            MarkCellModified();
            if (!IsEditable())
                SetEditable(AreAllEditsValid());
        });
        ExCEditNum* edit = m_edDebounce[o];
        connect(edit, &QLineEdit::textChanged, this, [this, edit] {
            MarkCellModified();
            if (!m_bLoading && !m_bBusy)
                SetEditable(IsEditable() ? edit->IsValid() : AreAllEditsValid());
        });
    }
    grid->onLeaveCell = [this] { CommitCurrentCell(); };
    grid->onSelChange = [this] { ShowSelectedCell(); };
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_edName, &QLineEdit::textChanged, this, [this] { OnNameChange(); });
    connect(m_cbConsole, &QComboBox::activated, this, [this] { OnConsoleChange(); });
    connect(m_cbPosition, &QComboBox::activated, this, [this] { OnPositionChange(); });
}

void FViewReceiverCell::OnInitialUpdate()
{
    FViewGeneric::OnInitialUpdate();
    LoadData(true);
    SetCaption(EditorCaption(ClassName()));
    m_bLoading = false;
}

void FViewReceiverCell::SetupControls()
{
    SetupNameEdit(*m_edName, DbReceiverCell::kNameWidth);
    for (std::size_t r = 0; r < 2; ++r) {
        m_cbIdle[r]->clear();
        m_cbIdle[r]->InsertSorted(kOpenTextId, DbRCellRelay::kIdleOpen);
        m_cbIdle[r]->InsertSorted(kClosedTextId, DbRCellRelay::kIdleClosed);
        m_cbOutput[r]->clear();
        m_cbOutput[r]->InsertSorted(kNonLatchingTextId, DbRCellRelay::kNonLatching);
        m_cbOutput[r]->InsertSorted(kLatchingTextId, DbRCellRelay::kLatching);
    }
    for (std::size_t o = 0; o < 3; ++o) {
        m_cbDetect[o]->clear();
        m_cbDetect[o]->InsertSorted(kNoCurrentTextId, DbRCellOpto::kNoCurrent);
        m_cbDetect[o]->InsertSorted(kCurrentTextId, DbRCellOpto::kCurrent);
        m_edDebounce[o]->SetStep(5);
        m_edDebounce[o]->SetRange(0, 1275);
    }
}

void FViewReceiverCell::LoadData(bool reload)
{
    FlagGuard loading(m_bLoading);
    if (reload) {
        m_noneCount = 0;
        CZORMWinDoc* doc = ZormFrame::Doc();
        if (SYSERR_VERIFY(doc)) {
            m_pConsoles = doc->GetConsoles(1);
            if (const auto cells = doc->GetReceiverCells(1))
                m_cells = *cells;
        }
        m_pResources = TakeResourceCopy(doc, m_bOwnResources);
        SetupControls();
        RebuildGrid();
        if (HasEntryRows(*m_grdCells)) {
            m_grdCells->SelectRow(m_grdCells->FixedRows());
            m_grdCells->SetTopRow(m_grdCells->FixedRows());
            ShowSelectedCell();
            m_edName->setFocus();
        } else {
            DisableAllDetails();
        }
    } else if (m_cells.GetNumDefined() == 0) {
        EnableDetails(false, true);
    } else {
        ShowSelectedCell();
    }
    UpdateAddDelete();
    m_wSubFlags = 0;
    m_bBusy = false;
}

void FViewReceiverCell::RebuildGrid()
{
    ExCMSFlexGrid& grid = *m_grdCells;
    if (grid.Cols() != 1)
        SetupSingleColumnList(grid, QStringLiteral("Receiver Cell"), 1400);
    grid.SetRows(grid.FixedRows());
    for (std::uint32_t i = 0; i < m_cells.GetNumOfObjs() && i < MAX_NUM_RECEIVER_CELLS; ++i)
        if (m_cells[i].m_bIsDefined)
            AddEntryRow(grid, static_cast<int>(i), {QString::fromStdString(TrimmedName(m_cells[i].m_strName.GetCString()))});
    UpdateEntryListHighlight(grid);
}

int FViewReceiverCell::SelectedCell() const
{
    const int index = SelectedEntry(*m_grdCells);
    return index >= 0 && index < kReceiverCells && static_cast<std::uint32_t>(index) < m_cells.GetNumOfObjs() ? index
                                                                                                               : -1;
}

DbReceiverCell* FViewReceiverCell::SelectedRecord()
{
    const int cell = SelectedCell();
    return cell >= 0 ? &m_cells[static_cast<std::uint32_t>(cell)] : nullptr;
}

void FViewReceiverCell::DisableAllDetails()
{
    m_edName->setEnabled(false);
    m_edName->clear();
    for (ExCComboBox* combo : {m_cbConsole, m_cbPosition}) {
        combo->clear();
        combo->setEnabled(false);
    }
    for (int r = 0; r < 2; ++r) {
        ClearRelayRow(r);
        m_cbRelayPort[static_cast<std::size_t>(r)]->clear();
        m_cbRelayPort[static_cast<std::size_t>(r)]->setEnabled(false);
    }
    for (int o = 0; o < 3; ++o) {
        ClearOptoRow(o);
        m_cbOptoPort[static_cast<std::size_t>(o)]->clear();
        m_cbOptoPort[static_cast<std::size_t>(o)]->setEnabled(false);
    }
    m_btnDelete->setEnabled(false);
    if (m_grdCells->isEnabled())
        m_grdCells->setFocus();
}

void FViewReceiverCell::ClearRelayRow(int relay)
{
    const auto r = static_cast<std::size_t>(relay);
    for (ExCComboBox* combo : {m_cbIdle[r], m_cbOutput[r]}) {
        combo->setCurrentIndex(-1);
        combo->setEnabled(false);
    }
}

void FViewReceiverCell::ClearOptoRow(int opto)
{
    const auto o = static_cast<std::size_t>(opto);
    m_cbDetect[o]->setCurrentIndex(-1);
    m_cbDetect[o]->setEnabled(false);
    FlagGuard busy(m_bBusy);
    m_edDebounce[o]->clear();
    m_edDebounce[o]->setEnabled(false);
}

void FViewReceiverCell::FillConsoles(const DbReceiverCell& cell)
{
    m_cbConsole->clear();
    m_cbConsole->setEnabled(true);
    for (std::uint32_t i = 0; m_pConsoles && i < m_pConsoles->GetNumOfObjs() && i < DbConsole::MAX_NUM_CONSOLES; ++i) {
        const DbConsole& console = (*m_pConsoles)[i];
        if (console.m_bIsDefined && m_pResources->ConsoleHasIOModuleForReceiverCell(static_cast<int>(i)))
            m_cbConsole->InsertSorted(QString::fromStdString(TrimmedName(console.m_strName.GetCString())), i);
    }
    if (m_cbConsole->FindItemData(cell.m_byConsole) < 0 && m_pConsoles && cell.m_byConsole < m_pConsoles->GetNumOfObjs())
        m_cbConsole->InsertSorted(
            QString::fromStdString(TrimmedName((*m_pConsoles)[cell.m_byConsole].m_strName.GetCString())), cell.m_byConsole);
    m_cbConsole->SelectItem(cell.m_byConsole, true);
}

void FViewReceiverCell::FillPositions(const DbReceiverCell& cell)
{
    m_cbPosition->clear();
    m_cbPosition->setEnabled(true);
    const int console = cell.m_byConsole;
    if (m_pConsoles && console < static_cast<int>(m_pConsoles->GetNumOfObjs())) {
        const DbConsole& record = (*m_pConsoles)[static_cast<std::uint32_t>(console)];
        for (std::uint32_t m = 0; m < DbConsole::kNumOprModules && m < record.m_OprModuleAr.GetNumOfObjs(); ++m) {
            const DbOprModule& module = record.m_OprModuleAr[m];
            if (module.m_bUsed && m_pResources->IOModuleFitsReceiverCell(console, module.m_byAddress))
                m_cbPosition->InsertSorted(QString::fromStdString(ModuleListText(module.m_byAddress)), module.m_byAddress);
        }
    }
    if (cell.m_byPosition != kNoPort && m_cbPosition->FindItemData(cell.m_byPosition) < 0)
        m_cbPosition->InsertSorted(QString::fromStdString(ModuleInsertedText(cell.m_byPosition)), cell.m_byPosition);
    m_cbPosition->SelectItem(cell.m_byPosition, true);
}

void FViewReceiverCell::FillRelayPorts(int relay, const DbReceiverCell& cell)
{
    ExCComboBox& combo = *m_cbRelayPort[static_cast<std::size_t>(relay)];
    const std::uint8_t port = cell.m_aRelays[static_cast<std::uint32_t>(relay)].m_byPort;
    combo.clear();
    combo.setEnabled(true);
    for (int number = 0; number < 6; ++number)
        if (number == port || m_pResources->IsIOModuleRelayAvailable(cell.m_byConsole, cell.m_byPosition, number, kResourceFree))
            combo.InsertSorted(QString::number(number + 1), static_cast<std::uint32_t>(number));
    if (OffersNone(m_noneCount, port == kNoPort))
        combo.InsertSorted(QString::fromStdString(Text(kNoneTextId)), kNoPort);
    combo.SelectItem(port, true);
}

void FViewReceiverCell::FillOptoPorts(int opto, const DbReceiverCell& cell)
{
    ExCComboBox& combo = *m_cbOptoPort[static_cast<std::size_t>(opto)];
    const std::uint8_t port = cell.m_aOptos[static_cast<std::uint32_t>(opto)].m_byPort;
    combo.clear();
    combo.setEnabled(true);
    for (int number = 0; number < 12; ++number)
        if (number == port || m_pResources->IsIOModuleOptoFree(cell.m_byConsole, cell.m_byPosition, number))
            combo.InsertSorted(QString::number(number + 1), static_cast<std::uint32_t>(number));
    if (OffersNone(m_noneCount, port == kNoPort))
        combo.InsertSorted(QString::fromStdString(Text(kNoneTextId)), kNoPort);
    combo.SelectItem(port, true);
}

void FViewReceiverCell::ShowRelay(int relay, const DbReceiverCell& cell)
{
    const auto r = static_cast<std::size_t>(relay);
    const DbRCellRelay& record = cell.m_aRelays[static_cast<std::uint32_t>(relay)];
    if (record.m_byPort == kNoPort) {
        ClearRelayRow(relay);
        ++m_noneCount;
        FillRelayPorts(relay, cell);
        return;
    }
    FillRelayPorts(relay, cell);
    m_cbIdle[r]->setEnabled(true);
    m_cbIdle[r]->SelectItem(record.m_byIdleState, true);
    m_cbOutput[r]->setEnabled(true);
    m_cbOutput[r]->SelectItem(record.m_byOutputMode, true);
}

void FViewReceiverCell::ShowOpto(int opto, const DbReceiverCell& cell)
{
    const auto o = static_cast<std::size_t>(opto);
    const DbRCellOpto& record = cell.m_aOptos[static_cast<std::uint32_t>(opto)];
    if (record.m_byPort == kNoPort) {
        ClearOptoRow(opto);
        ++m_noneCount;
        FillOptoPorts(opto, cell);
        return;
    }
    FillOptoPorts(opto, cell);
    m_cbDetect[o]->setEnabled(true);
    m_cbDetect[o]->SelectItem(record.m_byDetectState, true);
    FlagGuard busy(m_bBusy);
    m_edDebounce[o]->setEnabled(true);
    m_edDebounce[o]->SetDefaultValue(record.m_byDebounce * 5, true);
}

void FViewReceiverCell::ShowSelectedCell()
{
    ExCMSFlexGrid& grid = *m_grdCells;
    const int row = grid.Row();
    if (row >= grid.FixedRows() && row < grid.Rows()) {
        grid.SelectRow(row);
        if (!grid.RowIsVisible(row))
            grid.SetTopRow(row);
    }
    DbReceiverCell* cell = SelectedRecord();
    if (!cell || !cell->m_bIsDefined)
        return;
    FlagGuard busy(m_bBusy);
    const QString name = QString::fromStdString(TrimmedName(cell->m_strName.GetCString()));
    m_edName->setEnabled(true);
    m_edName->setText(name);
    if (row >= grid.FixedRows() && row < grid.Rows())
        grid.SetTextMatrix(row, 0, name);
    for (int r = 0; r < 2; ++r)
        ClearRelayRow(r);
    for (int o = 0; o < 3; ++o)
        ClearOptoRow(o);
    m_noneCount = 0;
    FillConsoles(*cell);
    FillPositions(*cell);
    // The None count first, so that every port list knows how many are "None".
    for (const DbRCellRelay* relay : {&cell->m_aRelays[0], &cell->m_aRelays[1]})
        m_noneCount += relay->m_byPort == kNoPort ? 1 : 0;
    for (std::uint32_t o = 0; o < DbReceiverCell::kNumOptos; ++o)
        m_noneCount += cell->m_aOptos[o].m_byPort == kNoPort ? 1 : 0;
    const int counted = m_noneCount;
    for (int r = 0; r < 2; ++r)
        ShowRelay(r, *cell);
    for (int o = 0; o < 3; ++o)
        ShowOpto(o, *cell);
    m_noneCount = counted;
}

void FViewReceiverCell::SetupRelay(int relay, DbReceiverCell& cell)
{
    const auto r = static_cast<std::size_t>(relay);
    DbRCellRelay& record = cell.m_aRelays[static_cast<std::uint32_t>(relay)];
    record = DbRCellRelay();
    const int port = m_pResources->FirstFreeRelayOnIOModule(cell.m_byConsole, cell.m_byPosition);
    record.m_byPort = port < 0 ? kNoPort : static_cast<std::uint8_t>(port);
    if (relay == DbReceiverCell::RELAY_DISABLE)
        record.m_byOutputMode = DbRCellRelay::kLatching;
    if (port >= 0)
        m_pResources->ReserveRelay(cell.m_byConsole, kIOModuleLocation, cell.m_byPosition, port, kUserKind);
    FillRelayPorts(relay, cell);
    m_cbIdle[r]->setEnabled(true);
    m_cbIdle[r]->SelectItem(record.m_byIdleState, true);
    m_cbOutput[r]->setEnabled(true);
    m_cbOutput[r]->SelectItem(record.m_byOutputMode, true);
}

void FViewReceiverCell::SetupOpto(int opto, DbReceiverCell& cell)
{
    const auto o = static_cast<std::size_t>(opto);
    DbRCellOpto& record = cell.m_aOptos[static_cast<std::uint32_t>(opto)];
    record = DbRCellOpto();
    const int port = m_pResources->FirstFreeOptoOnIOModule(cell.m_byConsole, cell.m_byPosition);
    record.m_byPort = port < 0 ? kNoPort : static_cast<std::uint8_t>(port);
    if (port >= 0)
        m_pResources->ReserveOpto(cell.m_byConsole, kIOModuleLocation, cell.m_byPosition, port, kUserKind);
    FillOptoPorts(opto, cell);
    m_cbDetect[o]->setEnabled(true);
    m_cbDetect[o]->SelectItem(record.m_byDetectState, true);
    FlagGuard busy(m_bBusy);
    m_edDebounce[o]->setEnabled(true);
    m_edDebounce[o]->SetDefaultValue(kDefaultDebounceMs, true);
}

void FViewReceiverCell::SetupPorts(DbReceiverCell& cell)
{
    m_noneCount = 0;
    for (int r = 0; r < 2; ++r)
        SetupRelay(r, cell);
    for (int o = 0; o < 3; ++o)
        SetupOpto(o, cell);
    UpdateAddDelete();
}

void FViewReceiverCell::PlaceCell()
{
    DbReceiverCell* cell = SelectedRecord();
    int console = -1;
    int module = -1;
    if (!cell || !m_pResources->FirstIOModuleForReceiverCell(console, module))
        return;
    cell->m_byConsole = static_cast<std::uint8_t>(console);
    cell->m_byPosition = static_cast<std::uint8_t>(module);
    cell->m_byAssignment = DbReceiverCell::ASSIGNED_NONE;
    cell->m_byChannel = 255;
    cell->m_byListPosition = 255;
    m_noneCount = 0;
    FillConsoles(*cell);
    FillPositions(*cell);
    SetupPorts(*cell);
}

void FViewReceiverCell::ReleasePorts(const DbReceiverCell& cell, bool deleting)
{
    for (std::uint32_t r = 0; r < DbReceiverCell::kNumRelays; ++r)
        if (cell.m_aRelays[r].m_byPort != kNoPort)
            m_pResources->ReleaseRelay(cell.m_byConsole, kIOModuleLocation, cell.m_byPosition, cell.m_aRelays[r].m_byPort);
    for (std::uint32_t o = 0; o < DbReceiverCell::kNumOptos; ++o)
        if (cell.m_aOptos[o].m_byPort != kNoPort)
            m_pResources->ReleaseOpto(cell.m_byConsole, kIOModuleLocation, cell.m_byPosition, cell.m_aOptos[o].m_byPort);
    if (deleting)
        m_pResources->FreeIOAddress();
}

bool FViewReceiverCell::IsNameValid() const
{
    if (!m_edName->IsValid())
        return false;
    const std::string name = TrimmedName(m_edName->text().toStdString());
    if (name.empty())
        return !m_edName->isEnabled();
    return !IsNameDuplicate(name, DefinedNames(m_cells, &DbReceiverCell::m_strName, SelectedCell()));
}

bool FViewReceiverCell::AreAllEditsValid() const
{
    if (!IsNameValid())
        return false;
    for (const ExCEditNum* edit : m_edDebounce)
        if (edit->isEnabled() && !edit->IsValid())
            return false;
    return true;
}

void FViewReceiverCell::UpdateAddDelete()
{
    const int listed = m_grdCells->Rows() - m_grdCells->FixedRows();
    bool add = m_pResources && m_pResources->HasFreeIOAddress() && m_pResources->AnyIOModuleFitsReceiverCell() &&
               AreAllEditsValid() && listed < kReceiverCells;
    bool remove = listed > 0;
    if (g_bLiveUpdateMode && (IsAdding() || IsDeleting() || IsModified()))
        add = remove = false;
    m_btnAdd->setEnabled(add && m_grdCells->isEnabled());
    m_btnDelete->setEnabled(remove && m_grdCells->isEnabled());
}

void FViewReceiverCell::MarkCellModified()
{
    if (m_bLoading || m_bBusy || IsModified())
        return;
    const DbReceiverCell* cell = SelectedCell() >= 0 ? &m_cells[static_cast<std::uint32_t>(SelectedCell())] : nullptr;
    MarkModified(true, cell ? TrimmedName(cell->m_strName.GetCString()) : std::string());
}

void FViewReceiverCell::CheckEditable()
{
    MarkCellModified();
    if (!IsEditable())
        SetEditable(AreAllEditsValid());
}

void FViewReceiverCell::OnConsoleChange()
{
    DbReceiverCell* cell = SelectedRecord();
    const int console = Selected(*m_cbConsole);
    if (!cell || console < 0 || console == cell->m_byConsole)
        return;
    int module = -1;
    if (!m_pResources->FirstIOModuleForReceiverCellOnConsole(console, module)) {
        m_cbConsole->SelectItem(cell->m_byConsole, true);
        return;
    }
    ReleasePorts(*cell, false);
    cell->m_byConsole = static_cast<std::uint8_t>(console);
    cell->m_byPosition = static_cast<std::uint8_t>(module);
    m_noneCount = 0;
    FillPositions(*cell);
    SetupPorts(*cell);
    CheckEditable();
}

void FViewReceiverCell::OnPositionChange()
{
    DbReceiverCell* cell = SelectedRecord();
    const int module = Selected(*m_cbPosition);
    if (!cell || module < 0 || module == cell->m_byPosition)
        return;
    ReleasePorts(*cell, false);
    cell->m_byPosition = static_cast<std::uint8_t>(module);
    SetupPorts(*cell);
    CheckEditable();
}

void FViewReceiverCell::OnRelayPortChange(int relay)
{
    DbReceiverCell* cell = SelectedRecord();
    const auto r = static_cast<std::size_t>(relay);
    const int port = Selected(*m_cbRelayPort[r]);
    if (!cell || port < 0)
        return;
    DbRCellRelay& record = cell->m_aRelays[static_cast<std::uint32_t>(relay)];
    if (port == record.m_byPort)
        return;
    if (record.m_byPort == kNoPort) {
        --m_noneCount;
        m_cbIdle[r]->setEnabled(true);
        m_cbIdle[r]->SelectItem(DbRCellRelay::kIdleOpen, true);
        m_cbOutput[r]->setEnabled(true);
        m_cbOutput[r]->SelectItem(relay == DbReceiverCell::RELAY_DISABLE ? DbRCellRelay::kLatching
                                                                          : DbRCellRelay::kNonLatching,
                                  true);
    } else {
        m_pResources->ReleaseRelay(cell->m_byConsole, kIOModuleLocation, cell->m_byPosition, record.m_byPort);
        UpdateAddDelete();
    }
    record.m_byPort = static_cast<std::uint8_t>(port);
    if (port == kNoPort) {
        ++m_noneCount;
        ClearRelayRow(relay);
        m_cbRelayPort[r]->SelectItem(kNoPort, true);
        m_cbRelayPort[r]->setFocus();
    } else {
        m_pResources->ReserveRelay(cell->m_byConsole, kIOModuleLocation, cell->m_byPosition, port, kUserKind);
        UpdateAddDelete();
    }
    CheckEditable();
}

void FViewReceiverCell::OnOptoPortChange(int opto)
{
    DbReceiverCell* cell = SelectedRecord();
    const auto o = static_cast<std::size_t>(opto);
    const int port = Selected(*m_cbOptoPort[o]);
    if (!cell || port < 0)
        return;
    DbRCellOpto& record = cell->m_aOptos[static_cast<std::uint32_t>(opto)];
    if (port == record.m_byPort)
        return;
    if (record.m_byPort == kNoPort) {
        --m_noneCount;
        m_cbDetect[o]->setEnabled(true);
        m_cbDetect[o]->SelectItem(DbRCellOpto::kCurrent, true);
        FlagGuard busy(m_bBusy);
        m_edDebounce[o]->setEnabled(true);
        m_edDebounce[o]->SetDefaultValue(kDefaultDebounceMs, true);
    } else {
        m_pResources->ReleaseOpto(cell->m_byConsole, kIOModuleLocation, cell->m_byPosition, record.m_byPort);
        UpdateAddDelete();
    }
    record.m_byPort = static_cast<std::uint8_t>(port);
    if (port == kNoPort) {
        ++m_noneCount;
        ClearOptoRow(opto);
        m_cbOptoPort[o]->SelectItem(kNoPort, true);
        m_cbOptoPort[o]->setFocus();
    } else {
        m_pResources->ReserveOpto(cell->m_byConsole, kIOModuleLocation, cell->m_byPosition, port, kUserKind);
        UpdateAddDelete();
    }
    CheckEditable();
}

void FViewReceiverCell::OnNameChange()
{
    if (m_bLoading)
        return;
    const int row = m_grdCells->Row();
    if (SelectedCell() >= 0 && row >= m_grdCells->FixedRows() && row < m_grdCells->Rows())
        m_grdCells->SetTextMatrix(row, 0, m_edName->text());
    if (m_bBusy)
        return;
    MarkCellModified();
    SetEditable(IsEditable() ? IsNameValid() : AreAllEditsValid());
    UpdateAddDelete();
}

void FViewReceiverCell::CommitCurrentCell()
{
    if (m_bLoading)
        return;
    DbReceiverCell* cell = SelectedRecord();
    if (!cell || !cell->m_bIsDefined)
        return;
    if (IsNameValid() && m_edName->isEnabled())
        cell->m_strName = TrimmedName(m_edName->text().toStdString());
    const int console = Selected(*m_cbConsole);
    const int module = Selected(*m_cbPosition);
    if (console >= 0 && module >= 0) {
        cell->m_byConsole = static_cast<std::uint8_t>(console);
        cell->m_byPosition = static_cast<std::uint8_t>(module);
    }
    for (std::size_t r = 0; r < 2; ++r) {
        DbRCellRelay& record = cell->m_aRelays[static_cast<std::uint32_t>(r)];
        const int port = Selected(*m_cbRelayPort[r]);
        const int idle = Selected(*m_cbIdle[r]);
        const int output = Selected(*m_cbOutput[r]);
        if (port >= 0 && port != kNoPort && idle >= 0 && output >= 0) {
            record.m_byPort = static_cast<std::uint8_t>(port);
            record.m_byIdleState = static_cast<std::uint8_t>(idle);
            record.m_byOutputMode = static_cast<std::uint8_t>(output);
        } else {
            record.m_byPort = kNoPort;
        }
    }
    for (std::size_t o = 0; o < 3; ++o) {
        DbRCellOpto& record = cell->m_aOptos[static_cast<std::uint32_t>(o)];
        const int port = Selected(*m_cbOptoPort[o]);
        const int detect = Selected(*m_cbDetect[o]);
        const ExCEditNum& debounce = *m_edDebounce[o];
        if (port >= 0 && port != kNoPort && detect >= 0 && !debounce.text().isEmpty() && debounce.IsValid()) {
            record.m_byPort = static_cast<std::uint8_t>(port);
            record.m_byDetectState = static_cast<std::uint8_t>(detect);
            record.m_byDebounce = static_cast<std::uint8_t>(debounce.GetValue() / 5);
        } else {
            record.m_byPort = kNoPort;
        }
    }
}

void FViewReceiverCell::OnAdd()
{
    CommitCurrentCell();
    DbReceiverCell fresh;
    fresh.m_bIsDefined = true;
    const int index = m_cells.GetNumDefined() < MAX_NUM_RECEIVER_CELLS ? m_cells.Add(fresh) : -1;
    if (index >= 0 && index < kReceiverCells) {
        {
            FlagGuard loading(m_bLoading);
            m_pResources->UseIOAddress();
            DbReceiverCell& cell = m_cells[static_cast<std::uint32_t>(index)];
            cell.m_strName = "";
            const std::string name = DefaultCellName(m_cells, Text(kDefaultNameId));
            cell.m_strName = name;
            m_edName->setEnabled(true);
            m_edName->setText(QString::fromStdString(name));
            AddEntryRow(*m_grdCells, index, {QString::fromStdString(name)});
            UpdateEntryListHighlight(*m_grdCells);
            PlaceCell();
            SetAdding(true);
            m_wSubFlags |= 0x0001;
        }
        m_edName->selectAll();
        m_edName->setFocus();
    }
    ShowSelectedCell();
    UpdateAddDelete();
}

void FViewReceiverCell::OnDelete()
{
    CommitCurrentCell();
    DbReceiverCell* cell = SelectedRecord();
    if (!cell || !cell->m_bIsDefined)
        return;
    if (cell->m_byAssignment != DbReceiverCell::ASSIGNED_NONE) {
        ZormFrame::Services().ShowMessageBoxFromId(kAssignedRefusalId, MB_OK | MB_ICONEXCLAMATION, IDOK);
        return;
    }
    ReleasePorts(*cell, true);
    m_cells.RemoveAt(static_cast<std::uint32_t>(SelectedCell()));
    SetDeleting(true);
    m_wSubFlags |= 0x0002;
}

void FViewReceiverCell::OnEntityDeleted()
{
    ExCMSFlexGrid& grid = *m_grdCells;
    if (grid.Rows() - grid.FixedRows() <= 1) {
        grid.SetRows(grid.FixedRows());
        UpdateEntryListHighlight(grid);
        DisableAllDetails();
    } else {
        RemoveEntryRow(grid, SelectedEntry(grid));
    }
    UpdateAddDelete();
    ShowSelectedCell();
}

void FViewReceiverCell::EnableDetails(bool enable, bool clear)
{
    if (clear) {
        FlagGuard busy(m_bBusy);
        m_edName->clear();
        for (ExCComboBox* combo : {m_cbConsole, m_cbPosition})
            combo->clear();
        for (int r = 0; r < 2; ++r) {
            ClearRelayRow(r);
            m_cbRelayPort[static_cast<std::size_t>(r)]->clear();
        }
        for (int o = 0; o < 3; ++o) {
            ClearOptoRow(o);
            m_cbOptoPort[static_cast<std::size_t>(o)]->clear();
        }
    }
    m_edName->setEnabled(enable);
    m_cbConsole->setEnabled(enable);
    m_cbPosition->setEnabled(enable);
    for (std::size_t r = 0; r < 2; ++r)
        for (QWidget* control : std::initializer_list<QWidget*>{m_cbRelayPort[r], m_cbIdle[r], m_cbOutput[r]})
            control->setEnabled(enable && (control == m_cbRelayPort[r] || Selected(*m_cbRelayPort[r]) != kNoPort));
    for (std::size_t o = 0; o < 3; ++o)
        for (QWidget* control : std::initializer_list<QWidget*>{m_cbOptoPort[o], m_cbDetect[o], m_edDebounce[o]})
            control->setEnabled(enable && (control == m_cbOptoPort[o] || Selected(*m_cbOptoPort[o]) != kNoPort));
    if (m_grdCells->isEnabled())
        m_grdCells->setFocus();
}

void FViewReceiverCell::EnableEditing(bool enable)
{
    ExCMSFlexGrid& grid = *m_grdCells;
    QWidget* focused = QApplication::focusWidget();
    if (!enable) {
        const int row = grid.Row();
        if (row >= grid.FixedRows() && row < grid.Rows() && !grid.RowIsVisible(row))
            grid.SetTopRow(row);
    }
    grid.setEnabled(enable);
    UpdateAddDelete();
    if (IsDeleting())
        m_btnDelete->setEnabled(false);
    RestoreViewFocus(*this, focused);
}

void FViewReceiverCell::SaveData()
{
    CommitCurrentCell();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc || !IsModified())
        return;
    doc->SetReceiverCells(m_cells);
    if (m_bOwnResources && m_pResources)
        doc->SetResourceInfo(*m_pResources);
}

int FViewReceiverCell::LogChanges()
{
    CommitCurrentCell();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc)
        return 0;
    int result = 0;
    const std::unique_ptr<DbEArray<DbReceiverCell>> stored = doc->GetReceiverCells(1);
    const int index = SelectedCell();
    if (stored && Log() && index >= 0) {
        result = 1;
        const DbReceiverCell& before = (*stored)[static_cast<std::uint32_t>(index)];
        const DbReceiverCell& after = m_cells[static_cast<std::uint32_t>(index)];
        const std::string name = TrimmedName((after.m_bIsDefined ? after : before).m_strName.GetCString());
        if (stored->GetNumDefined() != m_cells.GetNumDefined()) {
            result = 2;
            if (IsAdding())
                LogEntityAdded(name);
            else if (IsDeleting())
                LogEntityDeleted(name);
            else
                Log()->LogMessage(FormatWithText(ZormString(kDiscardingChangesId), name));
        }
        if (IsModified() && after.m_bIsDefined) {
            result = 2;
            const std::string none = Text(kNoneTextId);
            const auto consoleName = [this](int console) {
                return m_pConsoles && console < static_cast<int>(m_pConsoles->GetNumOfObjs())
                           ? TrimmedName((*m_pConsoles)[static_cast<std::uint32_t>(console)].m_strName.GetCString())
                           : std::string();
            };
            for (const CellDifference& d : CompareCells(before, after)) {
                const auto r = static_cast<std::uint32_t>(d.item);
                switch (d.field) {
                case CellField::Name:
                    if (!IsAdding() && !IsDeleting())
                        LogChange(TrimmedName(before.m_strName.GetCString()), name);
                    break;
                case CellField::Console:
                    LogChange("Console Location", consoleName(after.m_byConsole));
                    break;
                case CellField::Position:
                    LogChange("I/O Module Position", ModuleLogText(after.m_byPosition));
                    break;
                case CellField::RelayPort:
                    LogChange(std::string(kRelayNames[d.item]) + " Port", PortText(after.m_aRelays[r].m_byPort, none));
                    break;
                case CellField::IdleState:
                    LogChange(std::string(kRelayNames[d.item]) + " Idle State",
                              Text(after.m_aRelays[r].m_byIdleState ? kClosedTextId : kOpenTextId));
                    break;
                case CellField::OutputMode:
                    LogChange(std::string(kRelayNames[d.item]) + " Output Mode",
                              Text(after.m_aRelays[r].m_byOutputMode ? kLatchingTextId : kNonLatchingTextId));
                    break;
                case CellField::OptoPort:
                    LogChange(std::string(kOptoNames[d.item]) + " Port", PortText(after.m_aOptos[r].m_byPort, none));
                    break;
                case CellField::DetectState:
                    LogChange(std::string(kOptoNames[d.item]) + " Detect State",
                              Text(after.m_aOptos[r].m_byDetectState ? kCurrentTextId : kNoCurrentTextId));
                    break;
                case CellField::Debounce:
                    LogChange(std::string(kOptoNames[d.item]) + " Debounce", std::to_string(after.m_aOptos[r].m_byDebounce * 5));
                    break;
                }
            }
        }
    }
    SaveData();
    return result;
}

void FViewReceiverCell::SendLiveUpdate()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    const int index = SelectedCell();
    if (!doc || index < 0)
        return;
    const LiveUpdateRegion region =
        RecordRegion(kRegionReceiverCell, static_cast<std::uint16_t>(index), m_wSubFlags,
                     m_cells[static_cast<std::uint32_t>(index)],
                     [index](std::uint32_t schema) { return DbReceiverCell::GetImageOffset(schema, index); });
    if (QueueLiveUpdate(region) != 0)
        RebuildAndSend();
    else
        doc->EndTransfer(true);
}

bool FViewReceiverCell::event(QEvent* event)
{
    // Esc closes the view in every mode.
    if (TakeEscapeToClose(*event, [this] { PostClose(); }))
        return true;
    return FViewGeneric::event(event);
}
