/*
 * Builds the cross-busy form and moves its table between the document and the change lists behind
 * the grid. LoadData fetches the record and builds the lists from it; SaveData stores the lists
 * back into that same record and hands it to the document. SendLiveUpdate runs SaveData itself and
 * then decides from m_nStored, the number of stored changes, whether to queue nothing, single
 * pairs or the whole table. It also passes on m_wChangeCount, which LogChanges sets.
 */
#include "zorm/editors/channel/fview_rchan_xbusies.h"

#include "support/stdstringx.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/editor_pictures.h"
#include "zorm/editors/common/editor_views.h"
#include "zorm/editors/common/live_region.h"
#include "zorm/shell/controls/exdual_grid_ctrl.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_update.h"

#include <QPushButton>

namespace {

using View = FViewRChanXBusies;

constexpr const char* kChangesLine = "Number of XBusies changes: %i";
constexpr int kPairTimeoutMs = 30000;
constexpr int kTableTimeoutMs = 60000;

DialogTemplate Form318()
{
    DialogTemplate form;
    form.size = QSize(320, 190);
    form.controls = {
        {IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Click on any square to check or uncheck for cross-busies"),
         QRect(7, 7, 306, 158)},
        {View::IDC_CHECK_GRID, DialogControlKind::LText, QString(), QRect(14, 19, 292, 140)},
        {View::IDC_CLEAR_ALL, DialogControlKind::PushButton, QStringLiteral("Clear All"), QRect(7, 171, 50, 14)},
    };
    return form;
}

std::uint32_t TableOffset()
{
    const CZORMWinDoc* doc = ZormFrame::Doc();
    return doc ? DbRadXBusy::GetImageOffset(static_cast<std::uint32_t>(doc->m_nSysSchema)) : 0;
}

}  // namespace

FViewRChanXBusies::FViewRChanXBusies()
    : FViewRChanPairs("FViewRChanXBusies", IDD, DlgRChanFreq::kCrossBusies, kCrossBusyLegendBitmap)
{
    QWidget& content = *ContentArea();
    const DialogTemplate form = Form318();
    // The lookup and the connection below need the controls, so the form has to be built first.
    BuildFixedForm(content, form);
    m_btnClearAll = FindControl<QPushButton>(content, IDC_CLEAR_ALL);
    connect(m_btnClearAll, &QPushButton::clicked, this, [this] { OnClearAll(); });
}

FViewRChanXBusies::~FViewRChanXBusies() = default;

void FViewRChanXBusies::OnInitialUpdate()
{
    FViewGeneric::OnInitialUpdate();
    // The predicate reads m_pChannels each time it is called; while that table is absent no cell
    // counts as disabled.
    OpenPairs(CrossBusyChannels, [this](int later, int earlier) {
        return m_pChannels && CrossBusyCellDisabled(*m_pChannels, later, earlier);
    });
    LoadData(true);
    SetCaption(EditorCaption(ClassName()));
}

// Without `reload`, or without a document, the record already held is used again. With no record
// at all the lists stay as they are.
void FViewRChanXBusies::LoadData(bool reload)
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (reload && doc)
        m_pXBusy = doc->GetRadXBusy(1);
    if (m_pXBusy)
        BuildLists(*m_pXBusy, reload);
}

void FViewRChanXBusies::EnableDetails(bool enable, bool /*clear*/)
{
    if (m_grkCheckGrid)
        m_grkCheckGrid->EnableGrid(enable);
    m_btnClearAll->setEnabled(enable);
}

void FViewRChanXBusies::ClearLists()
{
    if (m_pLists)
        m_pLists->ClearAllCrossBusy();
}

void FViewRChanXBusies::SaveData()
{
    // Reset before the early return, so that a save that could not run leaves SendLiveUpdate
    // nothing to send.
    m_nStored = 0;
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc || !m_pLists || !m_pXBusy)
        return;
    m_nStored = m_pLists->Store(*m_pXBusy);
    if (m_nStored > 0)
        doc->SetRadXBusy(*m_pXBusy);
}

// Returns 0 without lists, 1 when nothing changed and 2 once the line is logged.
int FViewRChanXBusies::LogChanges()
{
    if (!m_pLists)
        return 0;
    m_wChangeCount = static_cast<std::uint16_t>(m_pLists->CountChanges());
    if (m_wChangeCount == 0)
        return 1;
    LogToChangeLog(FormatWithArguments(kChangesLine, {static_cast<long long>(m_wChangeCount)}));
    return 2;
}

void FViewRChanXBusies::SendLiveUpdate()
{
    const int kept = m_wChangeCount;
    SaveData();
    if (m_nStored == 0 || !m_pXBusy)
        return;
    const std::uint32_t offset = TableOffset();
    // The two extra slots are for the begin and end markers: with 10 stored changes, 11 free slots
    // lead to the whole table and 12 to single pairs.
    if (m_nStored + 2 > g_DbLiveUpdate.GetFreeSlots()) {
        SetLiveUpdateTimeout(kTableTimeoutMs);
        QueueLiveUpdate(RecordRegion(static_cast<RegionKind>(kRegionTable), 0, 0, *m_pXBusy, DbRadXBusy::GetImageOffset));
    } else {
        QueueLiveUpdate({kRegionBegin, 0, 0, static_cast<int>(offset), 1});
        SetLiveUpdateTimeout(kPairTimeoutMs);
        QueuePairRegions(
            offset, kRegionAdded, kRegionRemoved, kept,
            [](int channel, int, const XBusyEntry& entry) {
                // The first channel fills the low byte and the second the high byte: channels 3
                // and 5 give 3 + 256 * 5 = 1283. The other word packs the two frequencies the same
                // way.
                return static_cast<std::uint16_t>(channel + 256 * entry.secondChannel);
            },
            [](int, int frequency, const XBusyEntry& entry) {
                return static_cast<std::uint16_t>(frequency + 256 * entry.secondFrequency);
            });
        QueueLiveUpdate({kRegionEnd, 0, 0, static_cast<int>(offset), 1});
    }
    RebuildAndSend();
}

int FViewRChanXBusies::HandleLiveUpdateResult(std::uintptr_t success)
{
    // SaveData has already changed the held record, so a zero result replaces it with the
    // document's record and rebuilds the free slots of the lists from that.
    if (success == 0) {
        if (CZORMWinDoc* doc = ZormFrame::Doc()) {
            m_pXBusy = doc->GetRadXBusy(1);
            if (m_pXBusy && m_pLists)
                m_pLists->RebuildFreeSlots(*m_pXBusy);
        }
    }
    return FViewGeneric::HandleLiveUpdateResult(success);
}
