/*
 * Lets the user set one attenuation level and tick, in a half grid of console pairs, which
 * consoles mute each other. The document hands out the cross-mute and system feature records;
 * LoadData turns them into ticks and a combo box selection, and edits stay in the grid and in
 * m_attenuation until SaveData stores them in the records and gives the changed ones back to the
 * document. LogChanges compares the controls with those same records, so it has to run before
 * SaveData makes them equal. m_gridConsoles ties grid positions to console indexes in every
 * conversion.
 */
#include "zorm/editors/fview_cons_xmute.h"

#include "support/stdstringx.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "zorm/editors/common/check_grid.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/editor_pictures.h"
#include "zorm/editors/common/editor_views.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/editors/common/live_region.h"
#include "zorm/shell/controls/dual_grid_layout.h"
#include "zorm/shell/controls/exdual_grid_ctrl.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_update.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

constexpr const char* kChangesLine = "Number of Csle XMute changes: %i";

// The label with IDC_CHECK_GRID has no text because CreateGrid passes its id to CreateCheckGrid,
// which supplies the real grid.
DialogTemplate Form314()
{
    DialogTemplate form;
    form.size = QSize(320, 200);
    form.controls = {
        {FViewConsXMute::IDC_ATTENUATION_LABEL, DialogControlKind::LText, QStringLiteral("Attenuation Level:"),
         QRect(7, 9, 62, 8)},
        ComboControl(FViewConsXMute::IDC_ATTENUATION, QRect(72, 7, 80, 12)),
        {IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Click on any square to check or uncheck for cross-muting"),
         QRect(7, 25, 306, 151)},
        {FViewConsXMute::IDC_CHECK_GRID, DialogControlKind::LText, QString(), QRect(14, 37, 292, 133)},
        {FViewConsXMute::IDC_CLEAR_ALL, DialogControlKind::PushButton, QStringLiteral("Clear All"), QRect(7, 182, 50, 14)},
        {FViewConsXMute::IDC_CHECK_ALL, DialogControlKind::PushButton, QStringLiteral("Check All"), QRect(62, 182, 50, 14)},
    };
    return form;
}

}  // namespace

FViewConsXMute::FViewConsXMute() : FViewGeneric("FViewConsXMute", IDD)
{
    BuildForm();
}

FViewConsXMute::~FViewConsXMute() = default;

void FViewConsXMute::BuildForm()
{
    QWidget& content = *ContentArea();
    BuildFixedForm(content, Form314());
    m_cbAttenuation = FindControl<ExCComboBox>(content, IDC_ATTENUATION);
    m_btnClearAll = FindControl<QPushButton>(content, IDC_CLEAR_ALL);
    m_btnCheckAll = FindControl<QPushButton>(content, IDC_CHECK_ALL);
    // The levels are listed in the order of their values.
    m_cbAttenuation->SetSortByData(true);
    // The activated signal comes from user picks only, so the setCurrentIndex call in
    // ShowAttenuation does not end up in OnAttenuationPicked.
    connect(m_cbAttenuation, &QComboBox::activated, this, [this] { OnAttenuationPicked(); });
    connect(m_btnClearAll, &QPushButton::clicked, this, [this] { OnClearAll(); });
    connect(m_btnCheckAll, &QPushButton::clicked, this, [this] { OnCheckAll(); });
}

// The order matters: CreateGrid needs the console table and the legend bitmap, and LoadData can
// place ticks only once the grid exists and can select a level only once the combo box is filled.
// A legend that fails to load is reported, and the grid is still created.
void FViewConsXMute::OnInitialUpdate()
{
    FViewGeneric::OnInitialUpdate();
    // The loading flag stands from construction to the end of this first load.
    m_bLoading = true;
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!SYSERR_VERIFY(doc))
        return;
    m_pConsoles = doc->GetConsoles(1);
    m_cbAttenuation->clear();
    m_cbAttenuation->InsertSorted(kAudibleTextId, kAttenuationAudible);
    m_cbAttenuation->InsertSorted(kMutedTextId, kAttenuationMuted);
    if (!LoadEditorBitmap(kCrossMuteLegendBitmap, m_legend))
        SYSERR_PRINT(4, "Assertion failure: %s", "LoadEditorBitmap(kCrossMuteLegendBitmap, m_legend)");
    CreateGrid();
    LoadData(true);
    SetCaption(EditorCaption(ClassName()));
    m_bLoading = false;
}

// Builds the grid once; a later call returns at the first test. Position n on both axes stands for
// console m_gridConsoles[n], so with consoles 0, 2 and 5 listed, position 1 is console 2. Without
// a grid the list stays empty.
void FViewConsXMute::CreateGrid()
{
    if (m_grkCheckGrid)
        return;
    ExDualGridCtrl* grid = CreateCheckGrid(
        *ContentArea(), IDC_CHECK_GRID, *this, [this](int column, int row) { OnCellClick(column, row); }, m_legend);
    if (!grid)
        return;
    m_grkCheckGrid = grid;

    m_gridConsoles = m_pConsoles ? CrossMuteConsoles(*m_pConsoles) : std::vector<int>();
    const int count = static_cast<int>(m_gridConsoles.size());
    for (int position = 0; position < count; ++position) {
        const int console = m_gridConsoles[static_cast<std::size_t>(position)];
        const std::string label = CheckGridLabel((*m_pConsoles)[static_cast<std::uint32_t>(console)].m_strName);
        // The layout is worked out once, with the last label.
        grid->AddLabel(QString::fromStdString(label), -1, position == count - 1);
    }
}

// Reads the ticks back for saving and logging. Each pair is held once, with column below row, so
// four consoles give rows 1 to 3 and six cells. A cell that GetCell cannot deliver counts as
// unticked.
CrossMuteMarks FViewConsXMute::GridMarks() const
{
    CrossMuteMarks marks(static_cast<int>(m_gridConsoles.size()));
    if (!m_grkCheckGrid)
        return marks;
    for (int row = 1; row < marks.Positions(); ++row) {
        for (int column = 0; column < row; ++column) {
            std::uint8_t mark = 0;
            marks.Set(column, row, m_grkCheckGrid->GetCell(column, row, mark) && mark == kDualGridCheckMark);
        }
    }
    return marks;
}

void FViewConsXMute::LoadData(bool reload)
{
    // Without reload (after a Send Update) the controls already show what was sent.
    if (!reload)
        return;
    FlagGuard loading(m_bLoading);
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!SYSERR_VERIFY(doc))
        return;
    m_pXMute = doc->GetCslXMute(1);
    m_pSysFeature = doc->GetSysFeature(1);
    // A stored level that the list does not offer leaves m_attenuation empty, and ShowAttenuation
    // then selects index -1, which is no entry.
    const int index = m_cbAttenuation->FindItemData(m_pSysFeature->m_byCslXMuteLevel);
    m_attenuation = index < 0 ? std::nullopt : std::optional<std::uint32_t>(m_pSysFeature->m_byCslXMuteLevel);
    ShowAttenuation();
    if (!m_grkCheckGrid)
        return;
    const CrossMuteMarks marks = MarksOf(*m_pXMute, m_gridConsoles);
    // SetCell takes the row first, whereas GetCell and the marks take the column first; swapping
    // them would address the other half of the grid. The cells are set with false as last argument
    // and one Redraw follows the loop.
    for (int row = 1; row < marks.Positions(); ++row)
        for (int column = 0; column < row; ++column)
            m_grkCheckGrid->SetCell(row, column, marks.Get(column, row) ? kDualGridCheckMark : 0, false);
    m_grkCheckGrid->Redraw();
}

void FViewConsXMute::ShowAttenuation()
{
    m_cbAttenuation->setCurrentIndex(m_attenuation ? m_cbAttenuation->FindItemData(*m_attenuation) : -1);
}

// Clearing drops the level only; the ticks in the grid stay as they are.
void FViewConsXMute::EnableDetails(bool enable, bool clear)
{
    m_cbAttenuation->setEnabled(enable);
    if (m_grkCheckGrid)
        m_grkCheckGrid->EnableGrid(enable);
    m_btnClearAll->setEnabled(enable);
    m_btnCheckAll->setEnabled(enable);
    if (clear) {
        m_attenuation.reset();
        ShowAttenuation();
    }
}

// Toggles one pair. Clicks on the diagonal, where a console would meet itself, and on the mirrored
// half are ignored, since only cells with column below row carry a mark.
void FViewConsXMute::OnCellClick(int column, int row)
{
    if (!m_grkCheckGrid || column >= row)
        return;
    std::uint8_t mark = 0;
    if (!m_grkCheckGrid->GetCell(column, row, mark))
        return;
    m_grkCheckGrid->SetCell(row, column, mark == kDualGridCheckMark ? 0 : kDualGridCheckMark, true);
    MarkModified(true, {});
}

// Writes only the cells that differ from the wanted mark, so Check All on a fully ticked grid does
// not mark the view as modified.
void FViewConsXMute::SetAllMarks(bool marked)
{
    if (!m_grkCheckGrid)
        return;
    const std::uint8_t wanted = marked ? kDualGridCheckMark : 0;
    bool changed = false;
    const int count = static_cast<int>(m_gridConsoles.size());
    for (int row = 1; row < count; ++row) {
        for (int column = 0; column < row; ++column) {
            std::uint8_t mark = 0;
            if (m_grkCheckGrid->GetCell(column, row, mark) && mark != wanted) {
                m_grkCheckGrid->SetCell(row, column, wanted, false);
                changed = true;
            }
        }
    }
    m_grkCheckGrid->Redraw();
    if (changed)
        MarkModified(true, {});
}

void FViewConsXMute::OnCheckAll()
{
    SetAllMarks(true);
}

void FViewConsXMute::OnClearAll()
{
    SetAllMarks(false);
}

// A pick without a storable key keeps the previous level. Picking the stored level again is
// remembered in m_attenuation but does not mark the view as modified, nor does it take back an
// earlier mark.
void FViewConsXMute::OnAttenuationPicked()
{
    if (m_bLoading)
        return;
    const std::optional<std::uint32_t> picked = StorableKey(*m_cbAttenuation);
    if (!picked)
        return;
    m_attenuation = picked;
    if (m_pSysFeature && AttenuationDiffers(picked, m_pSysFeature->m_byCslXMuteLevel))
        MarkModified(true, {});
}

void FViewConsXMute::SaveData()
{
    // Both flags are reset before the document test because SendLiveUpdate reads them after this
    // call; a flag left from an earlier save would send a region again.
    m_bAttenuationChanged = false;
    m_bMatrixChanged = false;
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!SYSERR_VERIFY(doc))
        return;
    if (m_pSysFeature)
        m_bAttenuationChanged = StoreAttenuation(m_attenuation, *m_pSysFeature);
    if (m_pXMute)
        m_bMatrixChanged = StoreMarks(GridMarks(), *m_pXMute, m_gridConsoles);
    if (m_bAttenuationChanged)
        doc->SetSysFeature(*m_pSysFeature);
    if (m_bMatrixChanged)
        doc->SetCslXMute(*m_pXMute);
}

// Returns 0 when the document or a record is missing, 1 when nothing differs and 2 when at least
// one change was logged. All cell changes share one line with their count.
int FViewConsXMute::LogChanges()
{
    if (!ZormFrame::Doc() || !m_pSysFeature || !m_pXMute)
        return 0;
    bool changed = false;
    if (AttenuationDiffers(m_attenuation, m_pSysFeature->m_byCslXMuteLevel)) {
        // Reading *m_attenuation here relies on AttenuationDiffers being false for an empty level.
        LogTextChange(IDC_ATTENUATION_LABEL,
                      m_cbAttenuation->itemText(m_cbAttenuation->FindItemData(*m_attenuation)).toStdString());
        changed = true;
    }
    const int changes = CountMarkChanges(GridMarks(), *m_pXMute, m_gridConsoles);
    if (changes > 0) {
        LogToChangeLog(FormatWithArguments(kChangesLine, {static_cast<long long>(changes)}));
        changed = true;
    }
    return changed ? 2 : 1;
}

// Saves first, so the document already holds the new values when the regions are queued. Only
// changed records are queued, and a single RebuildAndSend covers both.
void FViewConsXMute::SendLiveUpdate()
{
    SaveData();
    bool queued = false;
    if (m_bAttenuationChanged && m_pSysFeature) {
        QueueLiveUpdate(RecordRegion(kRegionSysFeature, 0, 0, *m_pSysFeature, DbSysFeature::GetSchemaOffset));
        queued = true;
    }
    if (m_bMatrixChanged && m_pXMute) {
        QueueLiveUpdate(RecordRegion(kRegionConsoleXMute, 0, 0, *m_pXMute, DbCslXMute::GetSchemaOffset));
        queued = true;
    }
    if (queued)
        RebuildAndSend();
    else
        LogLiveUpdateNotInitialised();
}

int FViewConsXMute::HandleLiveUpdateResult(std::uintptr_t success)
{
    // On a zero result the view takes its records from the document again, so that later
    // comparisons use what the document holds; the controls are not reloaded here.
    if (success == 0) {
        if (CZORMWinDoc* doc = ZormFrame::Doc()) {
            m_pXMute = doc->GetCslXMute(1);
            m_pSysFeature = doc->GetSysFeature(1);
        }
    }
    return FViewGeneric::HandleLiveUpdateResult(success);
}

// Escape closes the view, with or without the keypad modifier. Accepting the ShortcutOverride
// makes Qt deliver the key as an ordinary KeyPress instead of triggering a shortcut, and only that
// KeyPress posts the close, so one stroke closes once.
bool FViewConsXMute::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (key.key() == Qt::Key_Escape && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                PostClose();
            return true;
        }
    }
    return FViewGeneric::event(event);
}
