#include "zorm/editors/fview_monitor_speaker.h"

#include "support/message_box_codes.h"
#include "support/stdstringx.h"
#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/excedit.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/editors/channel/dlg_select_audio_port.h"
#include "zorm/editors/common/console_list.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/editor_views.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/editors/common/live_region.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/live_update.h"
#include "zorm/shell/core/resource_model.h"
#include "zorm/shell/main_frame.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include <functional>

namespace {

using View = FViewMonitorSpeaker;

constexpr int kMaxSpeakers = static_cast<int>(MAX_NUM_SPEAKERS);
constexpr int kVikPositions = 3;
constexpr int kMaxVikUsers = 4;
constexpr int kMaxPorts = 12;
// The value of a position or port that is none.
constexpr std::uint8_t kNoPlace = 255;
constexpr std::uint32_t kSpeakerBlockLength = 301;

// The location grid: a click on a data row as a call, after the grid moved to it.
class LocationGrid : public ExCMSFlexGrid {
public:
    using ExCMSFlexGrid::ExCMSFlexGrid;
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        ExCMSFlexGrid::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && onClick)
            onClick();
    }
};

DialogTemplate Form336()
{
    DialogTemplate form;
    form.size = QSize(330, 150);
    std::vector<DialogControl>& c = form.controls;
    c.push_back({IDC_STATIC, DialogControlKind::LText, QStringLiteral("Select a speaker:"), QRect(7, 7, 80, 8)});
    c.push_back({View::IDC_LIST, DialogControlKind::LText, QString(), QRect(7, 18, 80, 104), true, true,
                 [](QWidget* parent) { return new EntryListGrid(parent); }});
    c.push_back({View::IDC_ADD, DialogControlKind::PushButton, QStringLiteral("Add"), QRect(7, 128, 38, 14)});
    c.push_back({View::IDC_DELETE, DialogControlKind::PushButton, QStringLiteral("Delete"), QRect(49, 128, 38, 14)});
    c.push_back({View::IDC_NAME_LABEL, DialogControlKind::LText, QStringLiteral("Name:"), QRect(97, 9, 30, 8)});
    c.push_back({View::IDC_NAME, DialogControlKind::Edit, QString(), QRect(130, 7, 60, 12), true, true,
                 [](QWidget* parent) { return new ExCEdit(parent); }});
    c.push_back({IDC_STATIC, DialogControlKind::LText,
                 QStringLiteral("Select to add or edit the monitor speaker locations:"), QRect(97, 27, 226, 8)});
    c.push_back({View::IDC_LOCATIONS, DialogControlKind::LText, QString(), QRect(97, 38, 226, 104), true, true,
                 [](QWidget* parent) { return new LocationGrid(parent); }});
    return form;
}

std::string Text(unsigned id)
{
    return StringTable::Program().Get(id);
}

}  // namespace

FViewMonitorSpeaker::FViewMonitorSpeaker() : FViewGeneric("FViewMonitorSpeaker", IDD)
{
    BuildForm();
}

FViewMonitorSpeaker::~FViewMonitorSpeaker() = default;

void FViewMonitorSpeaker::BuildForm()
{
    QWidget& content = *ContentArea();
    const DialogTemplate form = Form336();
    BuildFixedForm(content, form);
    auto* list = FindControl<EntryListGrid>(content, IDC_LIST);
    auto* locations = FindControl<LocationGrid>(content, IDC_LOCATIONS);
    m_grdList = list;
    m_grdLocations = locations;
    m_btnAdd = FindControl<QPushButton>(content, IDC_ADD);
    m_btnDelete = FindControl<QPushButton>(content, IDC_DELETE);
    m_edName = FindControl<ExCEdit>(content, IDC_NAME);
    list->onSelChange = [this] { OnListSelChange(); };
    locations->onClick = [this] {
        const int row = m_grdLocations->Row();
        if (row >= m_grdLocations->FixedRows() && row < m_grdLocations->Rows()) {
            m_grdLocations->SelectRow(row);
            OnLocationClick();
        }
    };
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_edName, &QLineEdit::textChanged, this, [this] { OnNameChange(); });
}

void FViewMonitorSpeaker::OnInitialUpdate()
{
    m_bLoading = true;
    FViewGeneric::OnInitialUpdate();
    SetCaption(EditorCaption(ClassName()));
    SetupSingleColumnList(*m_grdList, QStringLiteral("Speaker Name"), 1100);
    ExCMSFlexGrid& grid = *m_grdLocations;
    grid.SetCols(4);
    grid.SetRows(1);
    grid.SetFixedRows(1);
    grid.SetFixedCols(0);
    grid.SetSelectionMode(CMSFlexGrid::kSelectionByRow);
    const std::array<const char*, 4> titles{"Console", "Peripheral", "Position", "Port"};
    const std::array<int, 4> widths{1200, 1050, 900, 700};
    for (int col = 0; col < 4; ++col) {
        grid.SetTextMatrix(0, col, QString::fromLatin1(titles[static_cast<std::size_t>(col)]));
        grid.SetColWidth(col, widths[static_cast<std::size_t>(col)]);
    }
    grid.PreSubclassWindow();
    PrepareEntryList(grid);
    SetupNameEdit(*m_edName, DbSpeaker::kNameWidth);
    TakeTables();
    FillList();
    if (HasEntryRows(*m_grdList))
        ShowEntry(SelectedIndex(), false);
    EnableDetails(true, false);
    EnableEditing(true);
    m_bLoading = false;
}

// Tables and the tree -----------------------------------------------------------------------------

void FViewMonitorSpeaker::TakeTables()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc)
        return;
    m_pConsoles = doc->GetConsoles(1);
    m_pSpeakers = doc->GetSpeakers(1);
    m_pResources = doc->GetResourceModel();
    RebuildTree();
    if (m_pSpeakers)
        m_zur = MarkZurOutputs(*m_pSpeakers);
}

void FViewMonitorSpeaker::RebuildTree()
{
    if (m_pSpeakers)
        m_tree.Rebuild(m_pConsoles.get(), *m_pSpeakers, m_pResources);
}

void FViewMonitorSpeaker::FillList()
{
    m_nCurRow = ListDefinedEntries(*m_grdList, m_pSpeakers.get(), kMaxSpeakers, [this](int i) { return StoredName(i); });
}

void FViewMonitorSpeaker::LoadData(bool reload)
{
    if (!reload) {
        OnListSelChange();
        return;
    }
    FlagGuard loading(m_bLoading);
    const int before = m_pSpeakers ? static_cast<int>(m_pSpeakers->GetNumDefined()) : 0;
    TakeTables();
    if (!m_pSpeakers)
        return;
    const int index = SelectedIndex();
    if (index >= 0 && (*m_pSpeakers)[static_cast<std::uint32_t>(index)].m_bIsDefined) {
        m_grdList->SetTextMatrix(m_nCurRow, 0, QString::fromStdString(StoredName(index)));
        m_edName->setText(QString::fromStdString(StoredName(index)));
        ShowEntry(index, false);
    } else if (m_pSpeakers->GetNumDefined() > 0) {
        // The list is made again from the table, so that no row names a speaker that went.
        FillList();
        ShowEntry(SelectedIndex(), false);
    } else {
        m_grdList->SetRows(m_grdList->FixedRows());
        m_nCurRow = 0;
        UpdateEntryListHighlight(*m_grdList);
        EnableDetails(false, true);
    }
    if (static_cast<int>(m_pSpeakers->GetNumDefined()) != before)
        EnableDetails(m_pSpeakers->GetNumDefined() > 0, false);
    EnableEditing(true);
}

int FViewMonitorSpeaker::RowIndex(int row) const
{
    return ListedSlot(*m_grdList, row, m_pSpeakers.get(), kMaxSpeakers);
}

int FViewMonitorSpeaker::SelectedIndex() const
{
    return RowIndex(m_nCurRow);
}

DbSpeaker* FViewMonitorSpeaker::Entry(int index)
{
    return TableSlot(m_pSpeakers.get(), index, kMaxSpeakers);
}

std::string FViewMonitorSpeaker::StoredName(int index) const
{
    const DbSpeaker* entry = TableSlot(m_pSpeakers.get(), index, kMaxSpeakers);
    return entry ? TrimmedName(entry->m_strName.GetCString()) : std::string();
}

std::string FViewMonitorSpeaker::ConsoleName(int console) const
{
    return ::ConsoleName(m_pConsoles.get(), console);
}

// Showing ----------------------------------------------------------------------------------------

void FViewMonitorSpeaker::ClearLocations()
{
    m_grdLocations->SetRows(m_grdLocations->FixedRows());
    m_grdLocations->SetHighLight(CMSFlexGrid::kHighLightNever);
}

void FViewMonitorSpeaker::ShowLocation(int row, const DbSpkrUser* user)
{
    ExCMSFlexGrid& grid = *m_grdLocations;
    if (!user) {
        for (int col = 1; col < 4; ++col)
            grid.SetTextMatrix(row, col, QString());
        return;
    }
    const bool zur = user->m_byPosition == kZurPosition;
    // A position or port that is none (255) shows empty.
    const auto number = [](std::uint8_t value, int shift) {
        return value == kNoPlace ? QString() : QString::number(value + shift);
    };
    grid.SetTextMatrix(row, 1, QString::fromStdString(Text(zur ? kZurTextId : kVikTextId)));
    grid.SetTextMatrix(row, 2, zur ? QStringLiteral(" ") : number(user->m_byPosition, 0));
    grid.SetTextMatrix(row, 3, number(user->m_byPort, 1));
}

void FViewMonitorSpeaker::ShowEntry(int index, bool isNew)
{
    DbSpeaker* entry = Entry(index);
    if (!entry || !m_pConsoles)
        return;
    FlagGuard loading(m_bLoading);
    ClearLocations();
    std::string name;
    if (isNew) {
        name = LowestFreeName("Spkr", DefinedEntryNames(*m_pSpeakers, MAX_NUM_SPEAKERS));
    } else {
        name = StoredName(index);
    }
    m_edName->SetDefaultText(QString::fromStdString(name), true);
    ExCMSFlexGrid& grid = *m_grdLocations;
    for (int c = 0; c < DbConsole::MAX_NUM_CONSOLES && static_cast<std::uint32_t>(c) < m_pConsoles->GetNumOfObjs(); ++c) {
        const DbConsole& console = (*m_pConsoles)[static_cast<std::uint32_t>(c)];
        if (!console.m_bIsDefined || console.m_YEM.m_bWithoutYEM)
            continue;
        const int u = FindSpeakerUser(*m_pSpeakers, index, c);
        if (u < 0 && !ConsoleOffersLocation(c))
            continue;
        const int row = grid.AddRow(u, {QString::fromStdString(ConsoleName(c)), QString(), QString(), QString()});
        ShowLocation(row, u >= 0 ? &entry->m_UserAr[static_cast<std::uint32_t>(u)] : nullptr);
    }
    if (grid.Rows() > grid.FixedRows()) {
        grid.SetRow(grid.FixedRows());
        grid.SetTopRow(grid.FixedRows());
        grid.SetHighLight(CMSFlexGrid::kHighLightAlways);
        grid.SelectRow(grid.FixedRows());
    }
}

bool FViewMonitorSpeaker::ConsoleOffersLocation(int console) const
{
    return m_pSpeakers && SpeakerConsoleOffersPlace(m_tree, *m_pSpeakers, m_zur, console);
}

// Names and validity ------------------------------------------------------------------------------

bool FViewMonitorSpeaker::IsDuplicateName(const std::string& name, int index) const
{
    return IsNameTakenByOther(m_pSpeakers.get(), kMaxSpeakers, index, name, [this](int i) { return StoredName(i); });
}

bool FViewMonitorSpeaker::UpdateEditable()
{
    bool valid = true;
    if (m_pSpeakers && m_pSpeakers->GetNumDefined() > 0) {
        const int index = SelectedIndex();
        const DbSpeaker* entry = index >= 0 ? &(*m_pSpeakers)[static_cast<std::uint32_t>(index)] : nullptr;
        valid = entry && m_edName->IsValid() && !IsDuplicateName(TrimmedName(m_edName->text().toStdString()), index) &&
                entry->m_UserAr.GetNumDefined() > 0;
    }
    if (valid != IsEditable())
        SetEditable(valid);
    return valid;
}

void FViewMonitorSpeaker::StoreName(int row)
{
    DbSpeaker* entry = Entry(RowIndex(row));
    if (!entry)
        return;
    const std::string name = TrimmedName(m_edName->text().toStdString());
    if (name.empty()) {
        FlagGuard loading(m_bLoading);
        m_edName->setText(QString::fromStdString(TrimmedName(entry->m_strName.GetCString())));
        return;
    }
    entry->m_strName = name;
}

void FViewMonitorSpeaker::OnNameChange()
{
    const QString trimmed = QString::fromStdString(TrimmedName(m_edName->text().toStdString()));
    if (IsDataRow(*m_grdList, m_nCurRow))
        m_grdList->SetTextMatrix(m_nCurRow, 0, trimmed);
    if (!m_edName->isEnabled())
        return;
    // The change log names the speaker as stored, not the text being typed.
    if (!m_bLoading && !IsModified())
        MarkModified(true, StoredName(SelectedIndex()));
    UpdateEditable();
}

// Enabling ----------------------------------------------------------------------------------------

void FViewMonitorSpeaker::EnableDetails(bool enable, bool clear)
{
    if (enable && (!m_pSpeakers || m_pSpeakers->GetNumDefined() == 0)) {
        enable = false;
        clear = true;
    }
    m_edName->setEnabled(enable);
    m_grdLocations->setEnabled(enable);
    if (clear) {
        FlagGuard loading(m_bLoading);
        m_edName->clear();
        ClearLocations();
    }
}

void FViewMonitorSpeaker::EnableEditing(bool enable)
{
    QWidget* focused = QApplication::focusWidget();
    const bool valid = UpdateEditable() || IsDeleting();
    const int defined = m_pSpeakers ? static_cast<int>(m_pSpeakers->GetNumDefined()) : 0;
    if (enable && !(g_bLiveUpdateMode && IsModified())) {
        m_grdList->setEnabled(true);
        m_btnDelete->setEnabled(defined > 0);
        bool offered = false;
        for (int c = 0; m_pConsoles && c < DbConsole::MAX_NUM_CONSOLES &&
                        static_cast<std::uint32_t>(c) < m_pConsoles->GetNumOfObjs() && !offered;
             ++c) {
            const DbConsole& console = (*m_pConsoles)[static_cast<std::uint32_t>(c)];
            offered = console.m_bIsDefined && !console.m_YEM.m_bWithoutYEM && ConsoleOffersLocation(c);
        }
        m_btnAdd->setEnabled(valid && defined < kMaxSpeakers && offered);
    } else {
        for (QWidget* control : std::initializer_list<QWidget*>{m_grdList, m_btnAdd, m_btnDelete})
            control->setEnabled(false);
        if (!enable)
            ScrollRowIntoView(*m_grdList, m_nCurRow);
    }
    RestoreViewFocus(*this, focused);
}

// Handlers ----------------------------------------------------------------------------------------

void FViewMonitorSpeaker::OnListSelChange()
{
    FlagGuard loading(m_bLoading);
    const int row = m_grdList->Row();
    if (UpdateEditable()) {
        StoreName(m_nCurRow);
        RebuildTree();
        if (row != m_nCurRow && RowIndex(row) >= 0) {
            m_nCurRow = row;
            ShowEntry(RowIndex(row), false);
        }
    } else if (m_nCurRow >= m_grdList->FixedRows()) {
        // A speaker that is not valid cannot be left.
        m_grdList->SetRow(m_nCurRow);
        m_grdList->SelectRow(m_nCurRow);
    }
}

void FViewMonitorSpeaker::OnAdd()
{
    if (!m_pSpeakers)
        return;
    StoreName(m_nCurRow);
    RebuildTree();
    DbSpeaker fresh;
    fresh.m_bIsDefined = true;
    const int index = m_pSpeakers->GetNumDefined() < MAX_NUM_SPEAKERS ? m_pSpeakers->Add(fresh) : -1;
    if (index < 0 || index >= kMaxSpeakers)
        return;
    ExCMSFlexGrid& grid = *m_grdList;
    {
        FlagGuard loading(m_bLoading);
        m_edName->clear();
        const int row = grid.AddRow(index, {QString()});
        if (grid.Rows() > 3)
            grid.SetTopRow(row);
        m_nCurRow = row;
        grid.SetRow(row);
        grid.SelectRow(row);
        UpdateEntryListHighlight(grid);
        EnableDetails(true, false);
        ShowEntry(index, true);
        StoreName(row);
    }
    RebuildTree();
    m_edName->selectAll();
    m_edName->setFocus();
    SetAdding(true);
}

void FViewMonitorSpeaker::OnDelete()
{
    const int index = SelectedIndex();
    DbSpeaker* entry = Entry(index);
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!entry || !doc)
        return;
    if (const auto channels = doc->GetChannels(1)) {
        for (std::uint32_t i = 0; i < channels->GetNumOfObjs(); ++i) {
            const DbChannel& channel = (*channels)[i];
            if (channel.m_bIsDefined && channel.m_byUnselectSpeaker == index + 1) {
                ZormFrame::Services().ShowMessageBoxFromId(kInUseRefusalId, MB_OK | MB_ICONEXCLAMATION, IDOK);
                return;
            }
        }
    }
    for (std::uint32_t u = 0; u < entry->m_UserAr.GetNumOfObjs(); ++u) {
        const DbSpkrUser& user = entry->m_UserAr[u];
        if (user.m_bIsDefined && user.m_byPosition == kZurPosition && user.m_byConsole < DbConsole::MAX_NUM_CONSOLES &&
            user.m_byPort < 2)
            m_zur[user.m_byConsole][user.m_byPort] = false;
    }
    m_pSpeakers->RemoveAt(static_cast<std::uint32_t>(index));
    RebuildTree();
    SetDeleting(true);
}

void FViewMonitorSpeaker::DropCurrentRow()
{
    ExCMSFlexGrid& grid = *m_grdList;
    grid.RemoveRowByData(grid.RowData(m_nCurRow));
    m_nCurRow = std::min(m_nCurRow, grid.Rows() - 1);
    grid.SetRow(m_nCurRow);
    grid.SelectRow(m_nCurRow);
    UpdateEntryListHighlight(grid);
    ShowEntry(SelectedIndex(), false);
}

void FViewMonitorSpeaker::OnEntityDeleted()
{
    if (m_pSpeakers && m_pSpeakers->GetNumDefined() > 0) {
        DropCurrentRow();
        return;
    }
    m_grdList->SetRows(m_grdList->FixedRows());
    m_nCurRow = 0;
    UpdateEntryListHighlight(*m_grdList);
    EnableDetails(false, true);
    EnableEditing(true);
}

void FViewMonitorSpeaker::OnLocationClick()
{
    const int index = SelectedIndex();
    DbSpeaker* entry = Entry(index);
    const int row = m_grdLocations->Row();
    if (!entry || !m_pConsoles || row < m_grdLocations->FixedRows() || row >= m_grdLocations->Rows())
        return;
    int u = m_grdLocations->RowData(row);
    const bool existed = u >= 0 && static_cast<std::uint32_t>(u) < entry->m_UserAr.GetNumOfObjs();
    const std::string rowConsole = TrimmedName(m_grdLocations->TextMatrix(row, 0).toStdString());
    int console = -1;
    for (int c = 0; c < DbConsole::MAX_NUM_CONSOLES && static_cast<std::uint32_t>(c) < m_pConsoles->GetNumOfObjs(); ++c)
        if ((*m_pConsoles)[static_cast<std::uint32_t>(c)].m_bIsDefined && ConsoleName(c) == rowConsole) {
            console = c;
            break;
        }
    if (console < 0)
        return;
    const auto zur = m_zur[static_cast<std::size_t>(console)];
    if (!existed) {
        DbSpkrUser fresh;
        fresh.m_bIsDefined = true;
        fresh.m_byConsole = static_cast<std::uint8_t>(console);
        if (!zur[0] || !zur[1]) {
            fresh.m_byPosition = kZurPosition;
            fresh.m_byPort = zur[0] ? 1 : 0;
        } else {
            for (int position = 1; position <= kVikPositions && fresh.m_byPosition != position; ++position)
                if (const std::vector<int> ports = m_tree.FreePorts(console, position); !ports.empty()) {
                    fresh.m_byPosition = static_cast<std::uint8_t>(position);
                    fresh.m_byPort = static_cast<std::uint8_t>(ports.front());
                }
        }
        u = entry->m_UserAr.Add(fresh);
        if (u < 0)
            return;
        m_grdLocations->SetRowData(row, u);
    }
    DbSpkrUser& user = entry->m_UserAr[static_cast<std::uint32_t>(u)];
    const bool onZur = user.m_byPosition == kZurPosition;
    const int position = onZur ? 0 : user.m_byPosition;

    DlgSelectAudioPort dialog(this);
    dialog.SetConsoleName(ConsoleName(console));
    dialog.ShowDelete(existed);
    dialog.SetInitial(existed ? position : -1, existed ? user.m_byPort : -1);
    dialog.SetCurrent(position, user.m_byPort);
    std::array<bool, 2> taken = zur;
    if (existed && onZur && user.m_byPort < 2)
        taken[user.m_byPort] = false;
    dialog.SetConsolePortsTaken(taken[0], taken[1]);
    dialog.AddPeripheral(QStringLiteral("ZUR"), !zur[0] || !zur[1], 0);
    const DbConsole& record = (*m_pConsoles)[static_cast<std::uint32_t>(console)];
    const int vikUsers = CountVikUsers(*m_pSpeakers, console);
    for (int p = 1; p <= kVikPositions; ++p) {
        const DbPeripheral* vik = VikAt(record, p);
        if (!vik) {
            dialog.AddPeripheral(QStringLiteral(" "), false, p);
            continue;
        }
        const bool current = !onZur && p == user.m_byPosition;
        const bool enabled = (m_tree.HasFreePort(console, p) && (!onZur || vikUsers < kMaxVikUsers)) || current;
        dialog.AddPeripheral(vik->m_bDual == 1 ? QStringLiteral("Dual VIK") : QStringLiteral("VIK"), enabled, p);
        for (int port = 0; port < kMaxPorts; ++port)
            if (m_tree.IsPortFree(console, p, port) || (current && port == user.m_byPort))
                dialog.AddPort(p, port);
    }

    const int result = dialog.DoModal();
    if (result == QDialog::Accepted) {
        const bool changed =
            dialog.Deleted() || dialog.ChosenPosition() != (existed ? position : -1) ||
            dialog.ChosenPort() != (existed ? user.m_byPort : -1);
        if (!IsModified() && changed)
            MarkModified(true, StoredName(index));
        if (dialog.Deleted()) {
            ShowLocation(row, nullptr);
            m_grdLocations->SetRowData(row, -1);
            entry->m_UserAr.RemoveAt(static_cast<std::uint32_t>(u));
        } else {
            user.m_byPosition = dialog.ChosenPosition() == 0 ? kZurPosition : static_cast<std::uint8_t>(dialog.ChosenPosition());
            user.m_byPort = static_cast<std::uint8_t>(dialog.ChosenPort());
            ShowLocation(row, &user);
        }
        RebuildTree();
        // The ZUR outputs follow the table as it now stands.
        m_zur = MarkZurOutputs(*m_pSpeakers);
        EnableEditing(true);
    } else if (!existed) {
        entry->m_UserAr.RemoveAt(static_cast<std::uint32_t>(u));
        ShowLocation(row, nullptr);
        m_grdLocations->SetRowData(row, -1);
        RebuildTree();
    }
    EnableDetails(true, false);
}

// Saving, logging and sending ---------------------------------------------------------------------

void FViewMonitorSpeaker::ReserveResources()
{
    if (!m_pResources || !m_pSpeakers)
        return;
    m_pResources->ReleaseUsage(kResourceMonitorSpeaker);
    for (std::uint32_t s = 0; s < m_pSpeakers->GetNumOfObjs() && s < MAX_NUM_SPEAKERS; ++s) {
        const DbSpeaker& speaker = (*m_pSpeakers)[s];
        if (!speaker.m_bIsDefined)
            continue;
        for (std::uint32_t u = 0; u < speaker.m_UserAr.GetNumOfObjs(); ++u) {
            const DbSpkrUser& user = speaker.m_UserAr[u];
            if (user.m_bIsDefined && user.m_byPosition != kZurPosition)
                m_pResources->ReserveAudioPort(user.m_byConsole, user.m_byPosition, user.m_byPort,
                                               kResourceMonitorSpeaker);
        }
    }
}

void FViewMonitorSpeaker::SaveData()
{
    StoreName(m_nCurRow);
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc || !m_pSpeakers || !IsModified())
        return;
    doc->SetSpeakers(*m_pSpeakers);
    ReserveResources();
}

int FViewMonitorSpeaker::LogChanges()
{
    StoreName(m_nCurRow);
    CZORMWinDoc* doc = ZormFrame::Doc();
    const int index = SelectedIndex();
    if (!doc || index < 0)
        return 0;
    const std::unique_ptr<DbSpeaker> stored = doc->GetSpeaker(index);
    if (!stored)
        return 0;
    m_changeCode = kNoChange;
    const DbSpeaker& now = (*m_pSpeakers)[static_cast<std::uint32_t>(index)];
    if (IsDeleting()) {
        LogEntityDeleted(TrimmedName(stored->m_strName.GetCString()));
        m_changeCode = kDeleted;
        return 2;
    }
    if (IsAdding()) {
        LogEntityAdded(TrimmedName(now.m_strName.GetCString()));
        m_changeCode = kAdded;
        return 2;
    }
    int result = 1;
    if (TrimmedName(now.m_strName.GetCString()) != TrimmedName(stored->m_strName.GetCString())) {
        LogChange(GetDlgItemLabel(IDC_NAME_LABEL), TrimmedName(now.m_strName.GetCString()));
        m_changeCode = kNameChanged;
        result = 2;
    }
    if (now.m_UserAr != stored->m_UserAr) {
        const auto location = [](const std::string& console) {
            return FormatWithText(Text(kLocationLabelId), console);
        };
        const std::string peripheralTitle = m_grdLocations->TextMatrix(0, 1).toStdString();
        const std::string portTitle = m_grdLocations->TextMatrix(0, 3).toStdString();
        const std::uint32_t users = std::min(now.m_UserAr.GetNumOfObjs(), stored->m_UserAr.GetNumOfObjs());
        for (std::uint32_t u = 0; u < users; ++u) {
            const DbSpkrUser& a = now.m_UserAr[u];
            const DbSpkrUser& b = stored->m_UserAr[u];
            if (a.m_bIsDefined == b.m_bIsDefined && a == b)
                continue;
            if (a.m_bIsDefined && !b.m_bIsDefined) {
                LogPartAdded(location(ConsoleName(a.m_byConsole)));
            } else if (!a.m_bIsDefined && b.m_bIsDefined) {
                LogPartRemoved(location(ConsoleName(b.m_byConsole)));
            } else if (a.m_bIsDefined) {
                if (a.m_byConsole != b.m_byConsole)
                    LogChange(location(ConsoleName(b.m_byConsole)), ConsoleName(a.m_byConsole));
                if (a.m_byPosition != b.m_byPosition) {
                    const std::string value = a.m_byPosition == kZurPosition
                                                  ? Text(kZurTextId)
                                                  : Text(kVikTextId) + " " + std::to_string(a.m_byPosition);
                    LogChange(location(ConsoleName(a.m_byConsole) + " - " + peripheralTitle), value);
                }
                if (a.m_byPort != b.m_byPort)
                    LogChange(location(ConsoleName(a.m_byConsole) + " - " + portTitle), std::to_string(a.m_byPort + 1));
            }
        }
        m_changeCode = kLocationsChanged;
        result = 2;
    }
    return result;
}

void FViewMonitorSpeaker::SendLiveUpdate()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc || !m_pSpeakers)
        return;
    const int index = SelectedIndex();
    SaveData();
    if (m_changeCode == kNoChange || index < 0 || index >= kMaxSpeakers)
        return;
    LiveUpdateRegion region;
    region.kind = kRegionMonitorSpeakers;
    region.index = static_cast<std::uint16_t>(m_changeCode);
    region.sub = static_cast<std::uint16_t>(index);
    region.offset = static_cast<int>(DbSpeaker::GetSchemaOffset(static_cast<std::uint32_t>(doc->m_nSysSchema), index));
    region.length = static_cast<int>(kSpeakerBlockLength);
    QueueLiveUpdate(region);
    RebuildAndSend();
}

int FViewMonitorSpeaker::HandleLiveUpdateResult(std::uintptr_t success)
{
    if (success == 1 &&
        (m_changeCode == kAdded || m_changeCode == kDeleted || m_changeCode == kLocationsChanged)) {
        if (auto* frame = dynamic_cast<CMainFrame*>(&ZormFrame::Services()))
            frame->CloseStatusViews(false);
    }
    return FViewGeneric::HandleLiveUpdateResult(success);
}
