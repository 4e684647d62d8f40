/*
 * Edits two records through one form: the cross-mute pair table, by way of change lists, and the
 * attenuation level byte in the system features record. LoadData fetches both and SaveData writes
 * back whichever changed, leaving the outcome in m_nStored and m_bAttenuationChanged.
 * SendLiveUpdate calls SaveData and queues regions according to those two members. LogChanges
 * compares the controls with the held records, so it has to run before SaveData, which copies the
 * chosen level into the record and so removes the difference.
 */
#include "zorm/editors/channel/fview_rchan_xmute.h"

#include "support/stdstringx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/editor_pictures.h"
#include "zorm/editors/common/editor_views.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/editors/common/live_region.h"
#include "zorm/shell/controls/exdual_grid_ctrl.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_update.h"

#include <QPushButton>

namespace {

using View = FViewRChanXMute;

constexpr const char* kChangesLine = "Number of XMute changes: %i";
constexpr int kPairTimeoutMs = 30000;
constexpr int kTableTimeoutMs = 60000;
constexpr std::uint8_t kAudible = 0;
constexpr std::uint8_t kMuted = 1;

DialogTemplate Form317()
{
    DialogTemplate form;
    form.size = QSize(320, 208);
    form.controls = {
        {View::IDC_ATTENUATION_LABEL, DialogControlKind::LText, QStringLiteral("Attenuation Level:"), QRect(7, 9, 62, 8)},
        ComboControl(View::IDC_ATTENUATION, QRect(72, 7, 80, 12)),
        {IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Click on any square to check or uncheck for cross-muting"),
         QRect(7, 25, 306, 158)},
        {View::IDC_CHECK_GRID, DialogControlKind::LText, QString(), QRect(14, 37, 292, 140)},
        {View::IDC_CLEAR_ALL, DialogControlKind::PushButton, QStringLiteral("Clear All"), QRect(7, 189, 50, 14)},
    };
    return form;
}

}  // namespace

FViewRChanXMute::FViewRChanXMute()
    : FViewRChanPairs("FViewRChanXMute", IDD, DlgRChanFreq::kCrossMuting, kCrossMuteLegendBitmap)
{
    QWidget& content = *ContentArea();
    const DialogTemplate form = Form317();
    BuildFixedForm(content, form);
    m_btnClearAll = FindControl<QPushButton>(content, IDC_CLEAR_ALL);
    m_cbAttenuation = FindControl<ExCComboBox>(content, IDC_ATTENUATION);
    connect(m_btnClearAll, &QPushButton::clicked, this, [this] { OnClearAll(); });
    connect(m_cbAttenuation, &QComboBox::activated, this, [this] {
        // m_bLoading starts out true and is cleared at the end of OnInitialUpdate, so a choice
        // made while the view is being set up does not mark it modified.
        if (!m_bLoading)
            MarkModified(true, {});
    });
}

FViewRChanXMute::~FViewRChanXMute() = default;

void FViewRChanXMute::OnInitialUpdate()
{
    FViewGeneric::OnInitialUpdate();
    // The list is filled before LoadData runs, because LoadData selects the entry by looking up
    // the stored level among the item data.
    m_cbAttenuation->clear();
    m_cbAttenuation->InsertSorted(kAudibleTextId, kAudible);
    m_cbAttenuation->InsertSorted(kMutedTextId, kMuted);
    // The second argument is empty: unlike the cross-busy view, this one supplies no rule for
    // disabling cells.
    OpenPairs(CrossMuteChannels, {});
    if (m_grkCheckGrid)
        setTabOrder(m_cbAttenuation, m_grkCheckGrid);
    LoadData(true);
    SetCaption(EditorCaption(ClassName()));
    m_bLoading = false;
}

// Both records are fetched again only with `reload` and a document; otherwise the lists are built
// from the table already held and the chosen level is left alone.
void FViewRChanXMute::LoadData(bool reload)
{
    FlagGuard loading(m_bLoading);
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (reload && doc) {
        m_pXMute = doc->GetRadXMute(1);
        m_pSysFeature = doc->GetSysFeature(1);
        if (m_pSysFeature)
            m_cbAttenuation->setCurrentIndex(m_cbAttenuation->FindItemData(m_pSysFeature->m_byRadXMuteLevel));
    }
    if (m_pXMute)
        BuildLists(*m_pXMute, reload);
}

void FViewRChanXMute::EnableDetails(bool enable, bool /*clear*/)
{
    m_cbAttenuation->setEnabled(enable);
    if (m_grkCheckGrid)
        m_grkCheckGrid->EnableGrid(enable);
    m_btnClearAll->setEnabled(enable);
}

void FViewRChanXMute::ClearLists()
{
    if (m_pLists)
        m_pLists->ClearAllCrossMute();
}

// True only when one of the two levels is chosen and the other is stored. No record, no selection
// or a stored byte other than 0 and 1 all count as no difference, so such a byte is not
// overwritten by SaveData.
bool FViewRChanXMute::AttenuationDiffers() const
{
    if (!m_pSysFeature || m_cbAttenuation->currentIndex() < 0)
        return false;
    const int chosen = m_cbAttenuation->GetSelectedItem(true);
    const std::uint8_t stored = m_pSysFeature->m_byRadXMuteLevel;
    return (chosen == kMuted && stored == kAudible) || (chosen == kAudible && stored == kMuted);
}

void FViewRChanXMute::SaveData()
{
    // The results of an earlier save are cleared first, so an early return leaves SendLiveUpdate
    // with no change to queue.
    m_wChangeCount = 0;
    m_nStored = 0;
    m_bAttenuationChanged = false;
    CZORMWinDoc* doc = ZormFrame::Doc();
    // All four are needed together: a missing system features record also holds back the pairs.
    if (!doc || !m_pLists || !m_pXMute || !m_pSysFeature)
        return;
    // The comparison has to come before the assignment, since the two agree afterwards; the flag
    // keeps the answer for the document write below and for SendLiveUpdate.
    if (AttenuationDiffers()) {
        m_pSysFeature->m_byRadXMuteLevel = static_cast<std::uint8_t>(m_cbAttenuation->GetSelectedItem(true));
        m_bAttenuationChanged = true;
    }
    m_nStored = m_pLists->Store(*m_pXMute);
    m_wChangeCount = static_cast<std::uint16_t>(m_nStored);
    if (m_nStored > 0)
        doc->SetRadXMute(*m_pXMute);
    if (m_bAttenuationChanged)
        doc->SetSysFeature(*m_pSysFeature);
}

// Returns 0 without lists, 1 when neither the pairs nor the level changed and 2 once something is
// logged. A change of level alone is enough for 2, and then the line with the pair count is left
// out.
int FViewRChanXMute::LogChanges()
{
    if (!m_pLists)
        return 0;
    const int changes = m_pLists->CountChanges();
    const bool attenuation = AttenuationDiffers();
    if (changes == 0 && !attenuation)
        return 1;
    if (changes > 0)
        LogToChangeLog(FormatWithArguments(kChangesLine, {static_cast<long long>(changes)}));
    if (attenuation)
        LogTextChange(IDC_ATTENUATION_LABEL, m_cbAttenuation->currentText().toStdString());
    return 2;
}

void FViewRChanXMute::SendLiveUpdate()
{
    SaveData();
    const CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc || !m_pXMute || !m_pSysFeature)
        return;
    // The level travels in its own region, independent of the pairs, so it is queued even when no
    // pair changed.
    if (m_bAttenuationChanged)
        QueueLiveUpdate(RecordRegion(kRegionSysFeature, 0, 0, *m_pSysFeature, DbSysFeature::GetSchemaOffset));
    if (m_nStored > 0) {
        const std::uint32_t offset = DbRadXMute::GetImageOffset(static_cast<std::uint32_t>(doc->m_nSysSchema));
        // The free slots are read after the level's region has been queued. No marker regions are
        // sent here, so nothing is added to the count: 10 changes fit 10 free slots, while 11
        // changes lead to the whole table.
        if (m_nStored > g_DbLiveUpdate.GetFreeSlots()) {
            SetLiveUpdateTimeout(kTableTimeoutMs);
            QueueLiveUpdate(RecordRegion(static_cast<RegionKind>(kRegionTable), 0, 0, *m_pXMute, DbRadXMute::GetImageOffset));
        } else {
            SetLiveUpdateTimeout(kPairTimeoutMs);
            QueuePairRegions(
                offset, kRegionAdded, kRegionRemoved, -1,
                [](int channel, int frequency, const XBusyEntry&) {
                    // Each word describes one side of the pair, with the channel in the low byte
                    // and the frequency in the high byte: channel 2 with frequency 3 gives 2 + 256
                    // * 3 = 770. The cross-busy view instead puts both channels in one word and
                    // both frequencies in the other.
                    return static_cast<std::uint16_t>(channel + 256 * frequency);
                },
                [](int, int, const XBusyEntry& entry) {
                    return static_cast<std::uint16_t>(entry.secondChannel + 256 * entry.secondFrequency);
                });
        }
    }
    // With neither change nothing was queued, so the image is not rebuilt.
    if (m_bAttenuationChanged || m_nStored > 0)
        RebuildAndSend();
}

int FViewRChanXMute::HandleLiveUpdateResult(std::uintptr_t success)
{
    // SaveData changes both held records in place, so on a zero result both are replaced by the
    // document's, and the free slots of the lists are rebuilt from the table.
    if (success == 0) {
        if (CZORMWinDoc* doc = ZormFrame::Doc()) {
            m_pXMute = doc->GetRadXMute(1);
            m_pSysFeature = doc->GetSysFeature(1);
            if (m_pXMute && m_pLists)
                m_pLists->RebuildFreeSlots(*m_pXMute);
        }
    }
    return FViewGeneric::HandleLiveUpdateResult(success);
}
