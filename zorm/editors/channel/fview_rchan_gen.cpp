/*
 * Edits the radio channel table on a working copy: a grid lists the channels, with two rows for a
 * main/alternate pair, and tabbed pages edit the selected one. Showing a row copies its channel
 * from m_pRChansArDb into m_pCurRChan and loads the pages; CommitPages stores the pages into that
 * copy and the copy into the table. SaveData then writes the tables to the document, while a live
 * update goes through LogChanges, SendLiveUpdate and QueueChannelUpdate, steered by change
 * markers. Pages must be committed before the selection moves, because showing another row
 * replaces m_pCurRChan.
 */
#include "zorm/editors/channel/fview_rchan_gen.h"

#include "support/message_box_codes.h"
#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/qtmessagetarget.h"
#include "zorm/dbase/db_aux_io.h"
#include "zorm/editors/channel/rchan_page.h"
#include "zorm/editors/channel/receiver_cell_rules.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/editor_views.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/editors/common/live_region.h"
#include "zorm/editors/common/resource_copy.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/exctab_ctrl.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/live_update.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/core/zur_enable_handlers.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr std::uint32_t kChannels = DbChannel::MAX_NUM_CHANNELS;
constexpr int kModeTxRx = 0;
constexpr int kModeRx = 1;
constexpr int kModeIndirectTx = 2;
constexpr int kSignalingNone = 2;
constexpr int kSignalingMobile = 4;
constexpr int kSignalingPelmo = 5;
constexpr int kSignalingVexa = 6;
constexpr int kCallerIdQuorvex = 2;
constexpr int kCallerIdDtmf = 3;
constexpr int kCallerIdPelmo25 = 4;
constexpr int kCallerIdMixed = 5;
// These two codes travel as the sub-operation of an aux output region, so each has to stay paired
// with the output index it applies to in m_AuxOutputUpdates.
constexpr std::uint16_t kAuxAdded = 0x104;
constexpr std::uint16_t kAuxDeleted = 0x204;
constexpr std::uint32_t kOutputs = 2048;
constexpr std::uint32_t kTimeslotLimit = Dbase::kTimeslots;

// The list and the tab control carry a factory that creates the custom widget. BuildForm looks
// both up by ID under those same classes, so a factory and its FindControl type must be changed
// together.
DialogTemplate Form316()
{
    DialogTemplate form;
    form.size = QSize(470, 250);
    form.controls = {
        {IDC_STATIC, DialogControlKind::LText, QStringLiteral("Select a radio channel:"), QRect(7, 7, 120, 8)},
        {FViewRChanGen::IDC_CHANNEL_LIST, DialogControlKind::LText, QString(), QRect(7, 18, 130, 200), true, true,
         [](QWidget* parent) { return new EntryListGrid(parent); }},
        {FViewRChanGen::IDC_ADD_MAIN, DialogControlKind::PushButton, QStringLiteral("Add Main"),
         QRect(7, 224, 42, 14)},
        {FViewRChanGen::IDC_ADD_ALTERNATE, DialogControlKind::PushButton, QStringLiteral("Add Alternate"),
         QRect(51, 224, 52, 14)},
        {FViewRChanGen::IDC_DELETE, DialogControlKind::PushButton, QStringLiteral("Delete"), QRect(105, 224, 32, 14)},
        {FViewRChanGen::IDC_TABS, DialogControlKind::LText, QString(), QRect(145, 7, 318, 231), true, true,
         [](QWidget* parent) { return new ExCTabCtrl(parent); }},
    };
    return form;
}

// True when exactly one of the two interfaces uses kSignalingVexa. Main 6 with alternate 5 is
// mixed; 6 with 6 is not, and neither is 5 with 4, because Vexa has to be involved. OnDelete uses
// this to choose which kind of port to release.
bool MixedInterfaces(const DbChannel& channel)
{
    const int main = channel.m_MainInterface.m_eSignalingMethod;
    const int alt = channel.m_AltInterface.m_eSignalingMethod;
    return main != alt && (main == kSignalingVexa || alt == kSignalingVexa);
}

// When either interface of an indirect target uses one of these methods, OnDelete and
// ClearIndirectTx do not mark the frequency they give up as free again.
bool BarringMethod(int method)
{
    return method == kSignalingPelmo || method == kSignalingMobile || method == kSignalingNone;
}

// The title's string ID is all that ties a page to its role. A page added under an ID not listed
// here becomes Other: the loops over m_pages still reach it, but a Page() lookup for a specific
// role does not.
RChanPageRole RoleOfTitle(unsigned titleId)
{
    switch (titleId) {
    case 253:
        return RChanPageRole::Config;
    case 254:
        return RChanPageRole::Signal;
    case 255:
        return RChanPageRole::TxRx;
    case 256:
        return RChanPageRole::CallerId;
    case 324:
        return RChanPageRole::Pelmo;
    case 445:
        return RChanPageRole::Receiver;
    default:
        return RChanPageRole::Other;
    }
}

bool TakesFocus(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) != 0 && widget->isEnabled() && widget->isVisible();
}

// The first (or last) control of the page that Tab stops at, searched through the focus chain
// from the page's entry control.
QWidget* PageTabStop(QWidget& page, QWidget& entry, bool first)
{
    QWidget* found = nullptr;
    QWidget* widget = &entry;
    // Qt's focus chain is a ring, so the walk ends when it comes back to the entry control. The
    // test sits at the bottom so that the entry control itself is examined. When the last stop is
    // wanted, the whole ring is walked and the latest match is kept.
    do {
        if (page.isAncestorOf(widget) && TakesFocus(widget)) {
            if (first)
                return widget;
            found = widget;
        }
        widget = widget->nextInFocusChain();
    } while (widget && widget != &entry);
    return found;
}

std::uint32_t Schema()
{
    const CZORMWinDoc* doc = ZormFrame::Doc();
    return doc ? static_cast<std::uint32_t>(doc->m_nSysSchema) : 0;
}

}  // namespace

FViewRChanGen::FViewRChanGen() : FViewGeneric("FViewRChanGen", IDD)
{
    BuildForm();
}

FViewRChanGen::~FViewRChanGen()
{
    // The message sits in the frame's status text and would outlive this view, so it is cleared
    // here, but only if this view put it there.
    if (m_bStayTold)
        ZormFrame::Services().SetMessageText({});
}

void FViewRChanGen::BuildForm()
{
    QWidget& content = *ContentArea();
    BuildFixedForm(content, Form316());
    auto* grid = FindControl<EntryListGrid>(content, IDC_CHANNEL_LIST);
    m_grdChannels = grid;
    m_btnAddMain = FindControl<QPushButton>(content, IDC_ADD_MAIN);
    m_btnAddAlternate = FindControl<QPushButton>(content, IDC_ADD_ALTERNATE);
    m_btnDelete = FindControl<QPushButton>(content, IDC_DELETE);
    m_tabs = FindControl<ExCTabCtrl>(content, IDC_TABS);

    // CommitPages stores into whichever row the grid reports as current, so it is tied to leaving
    // a cell, while the old row is still selected. The selection change then loads the new row.
    grid->onLeaveCell = [this] { CommitPages(); };
    grid->onSelChange = [this] { ShowSelectedChannel(); };
    connect(m_btnAddMain, &QPushButton::clicked, this, [this] { OnAddMain(); });
    connect(m_btnAddAlternate, &QPushButton::clicked, this, [this] { OnAddAlternate(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_tabs->TabBar(), &QTabBar::tabBarClicked, this, [this] { OnTabClick(); });
    connect(m_tabs, &ExCTabCtrl::LockedChangeRefused, this, [this] { TellWhyThePageStays(); });
}

void FViewRChanGen::InitControls()
{
    ExCMSFlexGrid& grid = *m_grdChannels;
    grid.SetCols(2);
    grid.SetRows(1);
    grid.SetFixedRows(1);
    grid.SetFixedCols(0);
    grid.SetSelectionMode(CMSFlexGrid::kSelectionByRow);
    grid.SetTextMatrix(0, 0, QStringLiteral("Radio Channel"));
    grid.SetTextMatrix(0, 1, QStringLiteral("Main/Alt"));
    grid.SetColWidth(0, 1400);
    grid.SetColWidth(1, 600);
    grid.PreSubclassWindow();
    PrepareEntryList(grid);
}

// The tab and the m_pages entry are added together, so tab n and m_pages[n] are the same page.
// CurrentPage, SetPageEditable and UpdateValidity index by tab number and depend on this. A null
// page adds neither.
void FViewRChanGen::AddPage(std::unique_ptr<RChanPage> page, unsigned titleId)
{
    if (!page)
        return;
    m_tabs->AddTab(page->Widget(), QString::fromStdString(ZormString(titleId)));
    m_pages.push_back({std::move(page), RoleOfTitle(titleId)});
}

RChanPage* FViewRChanGen::Page(RChanPageRole role) const
{
    for (const PageEntry& entry : m_pages)
        if (entry.role == role)
            return entry.page.get();
    return nullptr;
}

// Returns null when there are no tabs or the tab number has no matching entry, so callers have to
// test the result.
RChanPage* FViewRChanGen::CurrentPage() const
{
    const int tab = m_tabs->GetItemCount() > 0 ? m_tabs->GetCurSel() : -1;
    if (tab < 0 || static_cast<std::size_t>(tab) >= m_pages.size())
        return nullptr;
    return m_pages[static_cast<std::size_t>(tab)].page.get();
}

void FViewRChanGen::FocusNameEdit()
{
    RChanPage* config = Page(RChanPageRole::Config);
    QLineEdit* name = config ? config->NameEdit() : nullptr;
    if (!name)
        return;
    name->selectAll();
    name->setFocus();
}

void FViewRChanGen::ReloadChoicePages()
{
    for (RChanPageRole role : {RChanPageRole::Signal, RChanPageRole::CallerId})
        if (RChanPage* page = Page(role))
            page->Reload();
}

void FViewRChanGen::OnInitialUpdate()
{
    FViewGeneric::OnInitialUpdate();
    InitControls();
    // Leaves just the header row, so the LoadData call below finds no entries and fills the list.
    m_grdChannels->SetRows(m_grdChannels->FixedRows());
    LoadData(true);
    SetCaption(EditorCaption(ClassName()));
    FocusNameEdit();
}

// Returns the channel index kept as row data, not the row number. If channel 0 is a pair and
// channel 1 is defined, rows 1 and 2 both give 0 and row 3 gives 1. The header, a row outside the
// grid and row data outside the table give -1.
int FViewRChanGen::SelectedChannel() const
{
    const ExCMSFlexGrid& grid = *m_grdChannels;
    const int row = grid.Row();
    if (row < grid.FixedRows() || row >= grid.Rows())
        return -1;
    const int index = grid.RowData(row);
    return index >= 0 && static_cast<std::uint32_t>(index) < kChannels ? index : -1;
}

// The text in column 1 is the only mark of an alternate row, so any code that labels such a row
// must use the same string resource. A row number outside the entries is accepted and gives false,
// which lets callers pass row + 1 unchecked.
bool FViewRChanGen::IsAltRow(int row) const
{
    return row >= m_grdChannels->FixedRows() && row < m_grdChannels->Rows() &&
           m_grdChannels->TextMatrix(row, 1).toStdString() == ZormString(kAltTextId);
}

void FViewRChanGen::SetCurrentInterfaceFromRow()
{
    m_bMainInterface = !IsAltRow(m_grdChannels->Row());
}

// Refers into m_pCurRChan, which must not be null. The reference dies as soon as m_pCurRChan is
// replaced, for example by ShowSelectedChannel or by deleting a main channel.
DbChnInterface& FViewRChanGen::CurrentInterface() const
{
    return m_bMainInterface ? m_pCurRChan->m_MainInterface : m_pCurRChan->m_AltInterface;
}

void FViewRChanGen::ClearMarkers()
{
    // A requested alternate deletion is no change marker: it stays until the deletion is done
    // (OnEntityDeleted) or the view reloads.
    const bool deleteAltRequested = m_markers.deleteAltRequested;
    m_markers = {};
    m_markers.deleteAltRequested = deleteAltRequested;
    m_bMSelChanged = m_bTimeslotFirst = m_bXMuteChanged = m_bXBusyChanged = m_bReceiverCellsChanged = false;
    // No indirect target counts as changed until LogChanges or NoteIndirectTargets records one.
    m_byOldIndirectChannel = m_byNewIndirectChannel = DbChannel::kNoChannel;
}

// With reload set, takes fresh copies of the tables from the document and drops the working ones;
// without it, only shows the selected row again. The list is rebuilt only when its set of rows may
// have changed, so an unchanged list keeps its rows and selection.
void FViewRChanGen::LoadData(bool reload)
{
    if (reload) {
        CZORMWinDoc* doc = ZormFrame::Doc();
        if (!SYSERR_VERIFY(doc))
            return;
        ClearMarkers();
        m_markers.deleteAltRequested = false;
        // Blocks CommitPages while the tables are swapped, so old page contents cannot land in the
        // new table. ShowSelectedChannel at the end lowers the flag.
        m_bLoading = true;
        // The selection, the pair state and the count are read before the tables are replaced,
        // because the comparison below needs the old values.
        const int selected = SelectedChannel();
        const bool hadPair = m_pCurRChan && m_pCurRChan->m_eStandbyMode == kInterfaceMainAlt;
        // Without a table the count is -1, which differs from any real count, so the first load
        // always fills the list.
        const int before = m_pRChansArDb ? static_cast<int>(m_pRChansArDb->GetNumDefined()) : -1;
        m_pRChansArDb = doc->GetChannels(1);
        m_pResources = TakeResourceCopy(doc, m_bOwnResources);
        m_pRadXMuteDb = doc->GetRadXMute(1);
        m_pRadXBusyDb = doc->GetRadXBusy(1);
        m_pRadMSelArDb = doc->GetRadMSel(1);
        m_pNetAudioTs = doc->GetNetAudioTs(1);
        m_pConsoles = doc->GetConsoles(1);
        if (RChanPage* receiver = Page(RChanPageRole::Receiver))
            if (const auto cells = doc->GetReceiverCells(1))
                receiver->SetCellTable(*cells);
        // Has to run before CopySelectedChannel, which reads the pagerSteering values computed
        // here.
        ComputeIndirectFrequencies();
        m_pCurRChan = CopySelectedChannel();
        const bool pair = selected >= 0 && m_pRChansArDb &&
                          (*m_pRChansArDb)[static_cast<std::uint32_t>(selected)].m_eStandbyMode == kInterfaceMainAlt;
        const int defined = m_pRChansArDb ? static_cast<int>(m_pRChansArDb->GetNumDefined()) : 0;
        // A defined channel takes one row, or two as a pair. A count going from 12 to 13, or the
        // selected channel becoming a pair while the count stays at 12, therefore forces a
        // rebuild.
        if (!HasEntryRows(*m_grdChannels) || defined != before || pair != hadPair)
            FillChannelList();
        else if (defined == 0)
            EnableDetails(false, true);
        EnableEditing(true);
    }
    // Zero is the header's row number and stands for "nothing shown", so ShowSelectedChannel
    // reloads the pages even if the selected row is the same as before.
    m_nLastShownRow = 0;
    ShowSelectedChannel();
}

// Rebuilds the rows from the table in index order, skipping undefined slots. Both rows of a pair
// hold the same channel index as row data and differ only in the label in column 1.
void FViewRChanGen::FillChannelList()
{
    ExCMSFlexGrid& grid = *m_grdChannels;
    const int remembered = grid.Row();
    {
        // The guard covers the rebuild: CommitPages returns while m_bLoading is set, so rows
        // coming and going here do not store the pages into another channel.
        FlagGuard loading(m_bLoading);
        grid.SetRows(grid.FixedRows());
        const QString main = QString::fromStdString(ZormString(kMainTextId));
        const QString alt = QString::fromStdString(ZormString(kAltTextId));
        for (std::uint32_t i = 0; m_pRChansArDb && i < m_pRChansArDb->GetNumOfObjs(); ++i) {
            const DbChannel& channel = (*m_pRChansArDb)[i];
            if (!channel.m_bIsDefined)
                continue;
            const QString name = QString::fromStdString(ChannelName(channel));
            const auto data = static_cast<std::int32_t>(i);
            if (channel.m_eStandbyMode == kInterfaceMainAlt) {
                grid.AddRow(data, {name, main});
                grid.AddRow(data, {name, alt});
            } else {
                grid.AddRow(data, {name, QString()});
            }
        }
        if (HasEntryRows(grid)) {
            // The remembered row is kept if it still exists, otherwise the last row is taken. With
            // one header row and four rows in all, a remembered row 6 becomes row 3.
            const int row = remembered < grid.FixedRows() || remembered >= grid.Rows() ? grid.Rows() - 1 : remembered;
            grid.SelectRow(std::max(row, grid.FixedRows()));
            SetCurrentInterfaceFromRow();
        } else if (m_tabs->GetItemCount() > 0) {
            m_tabs->SelectTab(0);
        }
        UpdateEntryListHighlight(grid);
    }
    // Asking for enabled pages is right for an empty list too, since EnableDetails turns the
    // request into a disable when there are no entries.
    EnableDetails(true, true);
}

// Never returns null: without a selection the result is a default DbChannel and the frequency
// count is 0. It also sets m_nCurFreqCount, which RefreshModeChoices reads, so the copy and the
// count stay in step. A channel used for pager steering counts as one frequency whatever its
// interfaces hold.
std::unique_ptr<DbChannel> FViewRChanGen::CopySelectedChannel()
{
    const int index = SelectedChannel();
    if (index < 0 || !m_pRChansArDb) {
        m_nCurFreqCount = 0;
        return std::make_unique<DbChannel>();
    }
    auto copy = std::make_unique<DbChannel>((*m_pRChansArDb)[static_cast<std::uint32_t>(index)]);
    m_nCurFreqCount = m_indirect.pagerSteering[static_cast<std::size_t>(index)] != 0
                          ? 1
                          : IndirectFrequencyCount(*copy);
    return copy;
}

// Unlike CopySelectedChannel, gives null for a bad index or a missing table and leaves
// m_nCurFreqCount alone.
std::unique_ptr<DbChannel> FViewRChanGen::CopyChannel(int index) const
{
    if (index < 0 || static_cast<std::uint32_t>(index) >= kChannels || !m_pRChansArDb)
        return nullptr;
    return std::make_unique<DbChannel>((*m_pRChansArDb)[static_cast<std::uint32_t>(index)]);
}

std::unique_ptr<DbRArray<DbChannel>> FViewRChanGen::CopyChannelTable() const
{
    return m_pRChansArDb ? std::make_unique<DbRArray<DbChannel>>(*m_pRChansArDb) : nullptr;
}

// The target slot comes from the grid's current row, not from the channel passed in, so the
// selection must still be on that channel. Moving between the two rows of a pair does no harm, as
// both carry the same index.
void FViewRChanGen::StoreCurrentChannel(const DbChannel& channel)
{
    const int index = SelectedChannel();
    if (index < 0 || !m_pRChansArDb)
        return;
    (*m_pRChansArDb)[static_cast<std::uint32_t>(index)] = channel;
}

// Loads the pages from the table for the current row. Edits still held in the pages or in
// m_pCurRChan are lost here unless they were committed before.
void FViewRChanGen::ShowSelectedChannel()
{
    ExCMSFlexGrid& grid = *m_grdChannels;
    const int row = grid.Row();
    SelectRowIfListed(grid, row);
    m_bSelecting = true;
    // A row that is already shown is not loaded again, which keeps uncommitted page contents.
    // Callers that need a reload set m_nLastShownRow to 0 first.
    if (row != m_nLastShownRow || m_nLastShownRow == 0) {
        m_nLastShownRow = row;
        m_pCurRChan = CopySelectedChannel();
        m_bConsoleChanged = false;
        const int index = SelectedChannel();
        if (index >= 0) {
            // The interface has to be known before the pages load, because a pair's main and
            // alternate rows show different halves of the same channel.
            SetCurrentInterfaceFromRow();
            setUpdatesEnabled(false);
            for (PageEntry& entry : m_pages)
                entry.page->SelectInterface(m_bMainInterface);
            // The permitted modes are handed to the TX/RX page first; the channel's own mode is
            // then selected among them.
            RefreshModeChoices();
            if (RChanPage* txRx = Page(RChanPageRole::TxRx))
                txRx->Select(RChanChoice::Mode, m_pCurRChan->m_eMode);
            for (PageEntry& entry : m_pages)
                entry.page->Load(*m_pCurRChan, index);
            EnableDetails(true, false);
            setUpdatesEnabled(true);
            update();
        }
        // During live update the list stays usable only while nothing is modified, so a second
        // channel cannot be opened before the first change is sent or discarded.
        EnableEditing(g_bLiveUpdateMode ? !IsModified() : IsEditable());
    }
    // LoadData, OnAddMain and OnAddAlternate raise these flags and count on this call to lower
    // them, so both must be cleared even when no row was loaded.
    m_bLoading = false;
    m_bSelecting = false;
}

// Prefers the choice on the signaling page, which may not be committed yet, to the value in the
// working copy. Gives -1 when there is neither a page nor a channel.
int FViewRChanGen::SignalingMethod() const
{
    if (const RChanPage* signal = Page(RChanPageRole::Signal))
        return signal->Choice(RChanChoice::SignalingMethod);
    return m_pCurRChan ? CurrentInterface().m_eSignalingMethod : -1;
}

// Decides whether a page may write into the channel. The Pelmo page is skipped when the shown half
// of a pair does not use Pelmo but the stored channel does on some interface: with main 5,
// alternate 4 and the alternate row shown, the method is 4, the row is labelled and noPelmo is
// false. The receiver page is skipped for Vexa. m_pCurRChan must not be null.
bool FViewRChanGen::ShouldStore(RChanPageRole role) const
{
    if (role == RChanPageRole::Pelmo) {
        const bool unlabelled = m_grdChannels->TextMatrix(m_grdChannels->Row(), 1).isEmpty();
        const bool noPelmo = m_pCurRChan->m_MainInterface.m_eSignalingMethod != kSignalingPelmo &&
                             m_pCurRChan->m_AltInterface.m_eSignalingMethod != kSignalingPelmo;
        return SignalingMethod() == kSignalingPelmo || unlabelled || noPelmo;
    }
    if (role == RChanPageRole::Receiver)
        return SignalingMethod() != kSignalingVexa;
    return true;
}

// Moves the page contents into m_pCurRChan and from there into the working table. It does nothing
// while loading, without modifications or without a defined channel, so it can be called at the
// start of any action.
void FViewRChanGen::CommitPages()
{
    if (m_bLoading || !IsModified() || !m_pCurRChan || !m_pCurRChan->m_bIsDefined)
        return;
    // OnDelete sets a channel back to main only while the alternate is still the current
    // interface. This test stops a later commit, such as the one in LogChanges, from writing the
    // pages into the alternate that was just reset.
    if (!m_bMainInterface && m_pCurRChan->m_eStandbyMode != kInterfaceMainAlt)
        return;
    // A conventional Pelmo channel carries at least one call type.
    RChanPage* pelmo = Page(RChanPageRole::Pelmo);
    // A tab click commits without this correction, so the user can pass through other pages with
    // no call type ticked. The remaining commits, such as leaving the row or saving, fill in all
    // of them.
    if (!m_bTabClick && pelmo && Page(RChanPageRole::Signal) && SignalingMethod() == kSignalingPelmo &&
        pelmo->Choice(RChanChoice::PelmoCallTypes) == 0)
        pelmo->CheckAllCallTypes();
    bool changed = false;
    // Store stands to the left of the || so that it runs for every page let through; the other way
    // round, the first change would keep the later pages from being stored.
    for (PageEntry& entry : m_pages)
        if (ShouldStore(entry.role))
            changed = entry.page->Store(*m_pCurRChan) || changed;
    // Once m_bPagesCommitted is set, the copy is written even if no page reports a change. Edits
    // made directly on m_pCurRChan, as when an alternate is added, reach the table this way.
    if (changed || m_bPagesCommitted) {
        StoreCurrentChannel(*m_pCurRChan);
        m_bPagesCommitted = true;
    }
}

// Commits, then reloads all pages from the table, so that the page being opened sees what the
// other pages have just stored. The commit has to come first, since the forced reload overwrites
// the pages. A locked tab control does nothing here; TellWhyThePageStays handles the refusal.
void FViewRChanGen::OnTabClick()
{
    if (m_tabs->m_bLocked)
        return;
    FlagGuard tabClick(m_bTabClick);
    CommitPages();
    m_nLastShownRow = 0;
    ShowSelectedChannel();
    m_tabs->setFocus();
}

std::string FViewRChanGen::MakeDefaultName() const
{
    return MakeDefaultChannelName(EntryListTexts(*m_grdChannels, 0), ZormString(kDefaultNameId));
}

// Adds a defined channel with a default name, picks mode and access from what is still free, then
// appends and selects its row. The table entry is completed before the row is shown, because
// ShowSelectedChannel loads the pages from the table.
void FViewRChanGen::OnAddMain()
{
    CommitPages();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!m_pRChansArDb || !m_pNetAudioTs || !SYSERR_VERIFY(doc))
        return;
    m_bLoading = m_bSelecting = m_bPagesCommitted = true;
    DbChannel channel;
    channel.m_bIsDefined = true;
    const int index = m_pRChansArDb->Add(channel);
    // The early return has to lower both flags by hand, as it does not reach ShowSelectedChannel;
    // left raised, m_bLoading would block every later commit.
    if (index < 0 || static_cast<std::uint32_t>(index) >= kChannels) {
        m_bLoading = m_bSelecting = false;
        return;
    }
    DbChannel& added = (*m_pRChansArDb)[static_cast<std::uint32_t>(index)];
    const std::string name = MakeDefaultName();
    added.m_strName = name;
    int console = 0;
    int position = 0;
    int port = 0;
    // Only the availability counts here; the console, position and port found are not stored. A
    // free radio circuit gives TX/RX, a free audio port alone gives receive only, and with neither
    // the channel keeps its default mode.
    if (m_pResources->FirstFreeRadioCircuit(console, position, port))
        added.m_eMode = kModeTxRx;
    else if (m_pResources->FirstFreeAudioPort(console, position, port))
        added.m_eMode = kModeRx;
    // A shared channel needs an entry in the network audio timeslot table. When that table is
    // full, the channel becomes local instead and takes none.
    if (doc->IsNetAudioTsFull(*m_pNetAudioTs))
        added.m_byAccess = DbChannel::RCHN_ACCESS_LOCAL;
    else
        doc->AddNetAudioTs(*m_pNetAudioTs, index, DbNetAudioTs::OWNER_CHANNEL);

    const int row = m_grdChannels->AddRow(index, {QString::fromStdString(name), QString()});
    m_grdChannels->SelectRow(row);
    UpdateEntryListHighlight(*m_grdChannels);
    ShowSelectedChannel();
    SetAdding(true);
    if (m_tabs->GetItemCount() > 0)
        m_tabs->SelectTab(0);
    FocusNameEdit();
    // ShowSelectedChannel has lowered m_bLoading by now, so the loading test no longer holds this
    // commit back.
    CommitPages();
    ReloadChoicePages();
}

// Turns the selected channel into a main/alternate pair and shows the new alternate row. The
// working copy is stored before the row changes, because ShowSelectedChannel then reads the
// channel again from the table.
void FViewRChanGen::OnAddAlternate()
{
    CommitPages();
    const int index = SelectedChannel();
    if (index < 0 || !m_pCurRChan)
        return;
    m_bLoading = m_bSelecting = m_bPagesCommitted = true;
    DbChannel& channel = *m_pCurRChan;
    channel.m_eStandbyMode = kInterfaceMainAlt;
    // The alternate starts with as many frequencies as the main interface. A Vexa or Pelmo main
    // also passes its method on; with any other main method the alternate keeps the method it
    // already has.
    channel.m_AltInterface.m_byNumOfFrequencies = channel.m_MainInterface.m_byNumOfFrequencies;
    if (channel.m_MainInterface.m_eSignalingMethod == kSignalingVexa) {
        channel.m_AltInterface.m_eSignalingMethod = kSignalingVexa;
        channel.m_AltInterface.m_eNumOfWires = 2;
    } else if (channel.m_MainInterface.m_eSignalingMethod == kSignalingPelmo) {
        channel.m_AltInterface.m_eSignalingMethod = kSignalingPelmo;
    }
    StoreCurrentChannel(channel);
    ReleaseMainStandbyRelays();

    ExCMSFlexGrid& grid = *m_grdChannels;
    const int row = grid.Row();
    grid.SetTextMatrix(row, 1, QString::fromStdString(ZormString(kMainTextId)));
    // The alternate row must stand directly below its main row: OnEntityDeleted and
    // DeleteAlternateIfRequested find one from the other by adding or subtracting 1. Both rows
    // carry the same channel index.
    const int altRow = grid.InsertRow(row + 1, index,
                                      {grid.TextMatrix(row, 0), QString::fromStdString(ZormString(kAltTextId))});
    grid.SelectRow(altRow);
    ShowSelectedChannel();
    SetAdding(true);
    if (m_tabs->GetItemCount() > 0)
        m_tabs->SelectTab(0);
    FocusNameEdit();
    CommitPages();
    ReloadChoicePages();
}

// Gives back what the deleted channel or alternate holds, then removes the channel or resets its
// alternate in the working table. The grid rows stay as they are until OnEntityDeleted, so the row
// number and SelectedChannel still point at the deleted entry in between.
void FViewRChanGen::OnDelete()
{
    CommitPages();
    const int index = SelectedChannel();
    if (!m_pCurRChan || index < 0 || !m_pRChansArDb)
        return;
    m_bSelecting = m_bPagesCommitted = true;
    const auto slot = static_cast<std::size_t>(index);
    DbChannel& channel = *m_pCurRChan;
    const bool mainRow = m_bMainInterface;
    const bool altDeleteRequested = m_markers.deleteAltRequested;

    const int mainMethod = channel.m_MainInterface.m_eSignalingMethod;
    // An alternate row is checked as well if the channel steers a pager and its main method is
    // none or mobile, since the main interface alone would remain.
    const bool checkPager = mainRow || (m_indirect.pagerSteering[slot] != 0 &&
                                        (mainMethod == kSignalingNone || mainMethod == kSignalingMobile));
    if (checkPager && m_pConsoles) {
        for (std::uint32_t c = 0; c < m_pConsoles->GetNumOfObjs(); ++c) {
            const DbConsole& console = (*m_pConsoles)[c];
            // A channel that a console's external pager steers to cannot be deleted. The search
            // comes before any release, so a refusal leaves the resources as they were.
            if (console.m_bIsDefined && console.m_ExtPager.m_bPresent && console.m_ExtPager.m_bChnSteering &&
                console.m_ExtPager.m_byChannel == index) {
                ZormFrame::Services().ShowMessageBoxFromId(kPagerRefusalId, MB_OK, IDOK);
                m_bSelecting = false;
                return;
            }
        }
    }

    // A requested deletion means the alternate whatever interface is current; otherwise the shown
    // interface gives up its port.
    const DbChnInterface& source = altDeleteRequested ? channel.m_AltInterface : CurrentInterface();
    const int console = source.m_byConsole;
    const int position = source.m_byPosition;
    const int port = source.m_byCircuit;
    if (mainRow)
        SetIndirectTargetUse(channel.m_byTxIndirectFreq, channel.m_byTxIndirectChn, false);
    // Only a placement within these limits is released; an interface without a valid console,
    // position and port has nothing to give back.
    if (console < DbConsole::MAX_NUM_CONSOLES && position >= 1 && position <= 3 && port <= 11) {
        const bool mixed = MixedInterfaces(channel);
        // A plain deletion frees a radio circuit in TX/RX mode and an audio port in the other
        // modes. A requested alternate deletion turns this round unless the interfaces are mixed:
        // mode 0 then frees an audio port and mode 1 a radio circuit.
        const bool swap = altDeleteRequested && !mixed;
        const bool radio = channel.m_eMode == kModeTxRx ? !swap : swap;
        if (radio)
            m_pResources->ReleaseRadioCircuit(console, position, port);
        else
            m_pResources->ReleaseAudioPort(console, position, port);
    }
    ReleaseVoiceEncryptionIO();
    ReleaseMainStandbyRelays();
    ReleaseChannelRelay();
    if (!altDeleteRequested) {
        // Frequencies count from 1 while the flags count from 0, so transmitting on frequency 3 of
        // channel u sets free[u][2]. A stored frequency of 0 means no indirect target and fails
        // the range test.
        const unsigned u = channel.m_byTxIndirectChn;
        const unsigned f = channel.m_byTxIndirectFreq;
        if (u < kChannels && f >= 1 && f <= 4) {
            const DbChannel& target = (*m_pRChansArDb)[u];
            if (!BarringMethod(target.m_MainInterface.m_eSignalingMethod) &&
                !BarringMethod(target.m_AltInterface.m_eSignalingMethod))
                m_indirect.free[u][f - 1] = true;
        }
    }
    if (RChanPage* receiver = Page(RChanPageRole::Receiver))
        receiver->ReleaseChannelCells(index);
    if (mainRow) {
        // A removed channel offers nothing to indirect transmitters, so the flags of its main
        // frequencies, at most four, are cleared.
        const int n = std::min<int>(channel.m_MainInterface.m_byNumOfFrequencies, 4);
        for (int k = 0; k < n; ++k)
            m_indirect.free[slot][static_cast<std::size_t>(k)] = false;
        CZORMWinDoc* doc = ZormFrame::Doc();
        // Only a shared channel owns a timeslot entry; LogChanges applies the same rule when it
        // looks for the entry to send.
        if (channel.m_byAccess == DbChannel::RCHN_ACCESS_SHARE && doc && m_pNetAudioTs)
            doc->RemoveNetAudioTs(*m_pNetAudioTs, index, DbNetAudioTs::OWNER_CHANNEL);
        m_pRChansArDb->RemoveAt(static_cast<std::uint32_t>(index));
        // This destroys the object that channel and source refer to, so neither may be used after
        // this line. The new copy mirrors the emptied slot, which keeps CommitPages from storing
        // the deleted channel again.
        m_pCurRChan = CopySelectedChannel();
    } else {
        const int a = channel.m_AltInterface.m_byNumOfFrequencies;
        const int m = channel.m_MainInterface.m_byNumOfFrequencies;
        // Runs only when the alternate had fewer frequencies than the main interface. With a = 2
        // and m = 4, k goes from 1 to 3 and sets free[slot][1] to free[slot][3]; max keeps k from
        // starting at -1 when a is 0.
        if (a < m && a < 4)
            for (int k = std::max(a - 1, 0); k <= std::min(m, 4) - 1; ++k)
                m_indirect.free[slot][static_cast<std::size_t>(k)] = true;
        channel.m_bDiffBaseStation = 0;
        const int mainFormat = channel.m_MainInterface.m_eCallerIdFormat;
        // The settings reset from here on belong to the whole channel, so each one is cleared only
        // if the remaining main interface does not need it. If the alternate was Pelmo, a main
        // with another method loses console and option flags, while a Pelmo main loses only the
        // option flags, and those only if its caller ID format is neither Pelmo25 nor mixed.
        if (channel.m_AltInterface.m_eSignalingMethod == kSignalingPelmo) {
            if (mainMethod != kSignalingPelmo) {
                channel.ResetConsoleFlags();
                channel.ResetOptionFlags();
            } else if (mainFormat != kCallerIdPelmo25 && mainFormat != kCallerIdMixed) {
                channel.ResetOptionFlags();
            }
        }
        if (mainFormat != kCallerIdQuorvex && mainFormat != kCallerIdMixed)
            channel.ResetConsoleWordTables();
        if (mainFormat != kCallerIdDtmf)
            channel.ResetInterfaceDefaults();
        channel.m_eStandbyMode = kInterfaceMainOnly;
        channel.m_AltInterface.SetDefaults();
        StoreCurrentChannel(channel);
    }
    m_bSelecting = false;
    SetDeleting(true);
}

// Brings the grid into line with the table after OnDelete. The last shown row is forgotten first,
// because the row that moves up may have the same number as the deleted one.
void FViewRChanGen::OnEntityDeleted()
{
    m_nLastShownRow = 0;
    ExCMSFlexGrid& grid = *m_grdChannels;
    if (!m_pRChansArDb || m_pRChansArDb->GetNumDefined() == 0) {
        m_indirect = {};
        FillChannelList();
        EnableEditing(true);
        return;
    }
    const int row = grid.Row();
    if (!m_bMainInterface) {
        // The alternate row is current, so its main row is the one above; that row loses its label
        // because the channel is no longer a pair.
        grid.SetTextMatrix(row - 1, 1, QString());
        grid.RemoveItem(row);
        grid.SelectRow(row - 1);
    } else if (m_markers.deleteAltRequested) {
        // The request was raised from the main row, which is still selected, so the row to remove
        // is the one below it.
        grid.SetTextMatrix(row, 1, QString());
        grid.RemoveItem(row + 1);
    } else {
        grid.RemoveItem(row);
        // After the removal the same number belongs to the next entry. If the last row went, for
        // example row 4 with four rows left, the selection falls back to row 3.
        if (HasEntryRows(grid))
            grid.SelectRow(std::min(row, grid.Rows() - 1));
    }
    UpdateEntryListHighlight(grid);
    if (!m_markers.deleteAltRequested)
        ShowSelectedChannel();
    m_markers.deleteAltRequested = false;
}

void FViewRChanGen::EnableDetails(bool enable, bool clear)
{
    if (!HasEntryRows(*m_grdChannels))
        enable = false;
    for (PageEntry& entry : m_pages)
        entry.page->Enable(enable, clear);
}

// Works out the state of the list and the three buttons from the free resources, the selected
// channel and any pending addition or deletion. The delete rules do not depend on the enable
// argument, so Delete can stay available while the list and the add buttons are off.
void FViewRChanGen::EnableEditing(bool enable)
{
    ExCMSFlexGrid& grid = *m_grdChannels;
    QWidget* ok = FindControl(*this, IDOK);
    QWidget* cancel = FindControl(*this, IDCANCEL);
    const std::vector<QWidget*> fallbacks{ok, cancel, this};
    const int defined = m_pRChansArDb ? static_cast<int>(m_pRChansArDb->GetNumDefined()) : 0;
    const int index = SelectedChannel();

    bool canDelete = defined > 0 && index >= 0;
    // In live update an addition or deletion that is still pending has to be finished or discarded
    // before another deletion.
    if (g_bLiveUpdateMode && (IsAdding() || IsDeleting()))
        canDelete = false;
    if (canDelete && m_bMainInterface && m_pCurRChan) {
        // The main half of a pair cannot go first: the alternate has to be deleted before it.
        if (m_pCurRChan->m_eStandbyMode == kInterfaceMainAlt)
            canDelete = false;
        else if (m_pCurRChan->m_MainInterface.m_byNumOfFrequencies >= 2)
            for (std::uint32_t i = 0; i < m_pRChansArDb->GetNumOfObjs(); ++i) {
                const DbChannel& other = (*m_pRChansArDb)[i];
                // A channel that another one transmits through must stay. The frequency has to be
                // tested too: ClearIndirectTx sets channel and frequency to 0, so without that
                // test every channel with no indirect target would seem to use channel 0.
                if (other.m_bIsDefined && other.m_byTxIndirectChn == index && other.m_byTxIndirectFreq != 0)
                    canDelete = false;
            }
    }

    int console = 0;
    int position = 0;
    int port = 0;
    const bool freeCircuit = m_pResources && m_pResources->FirstFreeRadioCircuit(console, position, port);
    const bool freeAudio = m_pResources && m_pResources->FirstFreeAudioPort(console, position, port);
    bool addMain = false;
    bool addAlt = false;
    if (enable) {
        addMain = defined < static_cast<int>(kChannels) && (freeCircuit || freeAudio);
        if (m_pCurRChan && index >= 0 && m_pCurRChan->m_eStandbyMode == kInterfaceMainOnly &&
            (freeCircuit || freeAudio)) {
            // In TX/RX mode the free circuit must suit the main interface's signaling method; the
            // other modes need a free audio port. The condition above holds only if m_pResources
            // exists, so it is not tested again.
            addAlt = m_pCurRChan->m_eMode == kModeTxRx
                         ? m_pResources->AnyCircuitForMode(m_pCurRChan->m_MainInterface.m_eSignalingMethod)
                         : freeAudio;
        }
    } else {
        // A disabled list may not be scrolled by the user, so the selected row is brought into
        // view.
        const int row = grid.Row();
        if (row >= grid.FixedRows() && row < grid.Rows() && !grid.RowIsVisible(row))
            grid.SetTopRow(row);
    }
    EnableControls({&grid}, enable, fallbacks);
    EnableControls({m_btnAddMain}, addMain, fallbacks);
    EnableControls({m_btnAddAlternate}, addAlt, fallbacks);
    EnableControls({m_btnDelete}, canDelete, fallbacks);
    UpdateValidity();
}

// A report from a page that is not shown is ignored, so hidden pages cannot change whether the
// current one counts as editable.
void FViewRChanGen::SetPageEditable(const RChanPage& page, bool valid)
{
    const int tab = m_tabs->GetItemCount() > 0 ? m_tabs->GetCurSel() : -1;
    if (tab >= 0 && static_cast<std::size_t>(tab) < m_pages.size() && m_pages[static_cast<std::size_t>(tab)].page.get() == &page)
        SetEditable(valid);
}

// Locks the tabs whenever the shown page is invalid or there are no channels, and in live update
// also while a deletion or an answer is pending. WhyThePageStays has to know every cause added
// here, or the refusal is explained wrongly.
void FViewRChanGen::UpdateValidity()
{
    bool valid = m_pRChansArDb && m_pRChansArDb->GetNumDefined() > 0;
    const int tab = m_tabs->GetItemCount() > 0 ? m_tabs->GetCurSel() : -1;
    if (valid && tab >= 0 && static_cast<std::size_t>(tab) < m_pages.size())
        valid = m_pages[static_cast<std::size_t>(tab)].page->IsValid();
    if (g_bLiveUpdateMode)
        valid = valid && !IsDeleting() && !g_bLiveUpdatePending;
    m_tabs->m_bLocked = !valid;
    // The explanation is withdrawn only once the tabs are free again, and only if this view had
    // shown it.
    if (valid && m_bStayTold) {
        m_bStayTold = false;
        ZormFrame::Services().SetMessageText({});
    }
}

// Looks for the cause from the general to the particular: a pending answer, a pending deletion,
// the page's own reason, then a general sentence naming the tab. An empty result means there is no
// page, and TellWhyThePageStays then shows nothing.
std::string FViewRChanGen::WhyThePageStays() const
{
    if (g_bLiveUpdateMode && g_bLiveUpdatePending)
        return "The pages can be changed once the central processor has answered the update.";
    if (g_bLiveUpdateMode && IsDeleting())
        return "The deletion of the radio channel must be sent or discarded before another page is shown.";
    const RChanPage* page = CurrentPage();
    if (!page)
        return {};
    const std::string reason = page->InvalidReason();
    if (!reason.empty())
        return reason;
    const std::string title = m_tabs->TabBar()->tabText(m_tabs->GetCurSel()).toStdString();
    return "The " + title + " page holds a value that is not valid: correct it, or discard the changes, before " +
           "another page is shown.";
}

void FViewRChanGen::TellWhyThePageStays()
{
    const std::string reason = WhyThePageStays();
    if (reason.empty())
        return;
    // Recorded so that UpdateValidity or the destructor knows there is a message to clear.
    m_bStayTold = true;
    ZormFrame::Services().SetMessageText(reason);
}

// Returns the opto input of the current interface to the resource table and sets its fields to
// their defaults. The release reads kind, position and port, so it has to come before they are
// overwritten. A port of 255 means none is assigned; an I/O module input needs a position other
// than 255 as well. m_pResources must exist.
void FViewRChanGen::ReleaseVoiceEncryptionOpto()
{
    if (!m_pCurRChan)
        return;
    DbChnInterface& face = CurrentInterface();
    DbRadioOpto& opto = face.m_EncryptOpto;
    if (opto.m_eKind == DbRadioRelay::kKindConsole && opto.m_byPort != 255)
        m_pResources->ReleaseConsoleOpto(face.m_byConsole, opto.m_byPort);
    else if (opto.m_eKind == DbRadioRelay::kKindIoModule && opto.m_byPosition != 255 && opto.m_byPort != 255)
        m_pResources->ReleaseIOModuleOpto(face.m_byConsole, opto.m_byPosition, opto.m_byPort);
    face.m_bEncryptOptoUsed = 0;
    opto.m_eKind = DbRadioRelay::kKindConsole;
    opto.m_byPosition = opto.m_byPort = 255;
    opto.m_eDetectState = DbRadioOpto::kCurrent;
    opto.m_byDebounce = 5;
}

// Follows the same order as ReleaseVoiceEncryptionOpto: release first, then reset. With the port
// back at 255, a second call finds nothing to release, so a relay is not freed twice.
void FViewRChanGen::ReleaseVoiceEncryptionRelay()
{
    if (!m_pCurRChan)
        return;
    DbChnInterface& face = CurrentInterface();
    DbRadioRelay& relay = face.m_EncryptRelay;
    if (relay.m_eKind == DbRadioRelay::kKindConsole && relay.m_byPort != 255)
        m_pResources->ReleaseConsoleRelay(face.m_byConsole, relay.m_byPort);
    else if (relay.m_eKind == DbRadioRelay::kKindIoModule && relay.m_byPosition != 255 && relay.m_byPort != 255)
        m_pResources->ReleaseIOModuleRelay(face.m_byConsole, relay.m_byPosition, relay.m_byPort);
    face.m_bEncryptRelayUsed = 0;
    relay.m_eKind = DbRadioRelay::kKindConsole;
    relay.m_byPosition = relay.m_byPort = 255;
    relay.m_eIdleState = DbRadioRelay::kIdleOpen;
}

// Acts on the current interface only; the other half of a pair keeps its encryption inputs and
// relays.
void FViewRChanGen::ReleaseVoiceEncryptionIO()
{
    if (!m_pCurRChan)
        return;
    ReleaseVoiceEncryptionOpto();
    ReleaseVoiceEncryptionRelay();
    CurrentInterface().m_bVoiceEncryption = 0;
}

// Releases the repeat-disable relay of the current interface. Setting the port to 255 afterwards
// marks it as unassigned and makes a repeated call harmless.
void FViewRChanGen::ReleaseChannelRelay()
{
    if (!m_pCurRChan || !m_pResources)
        return;
    DbChnInterface& face = CurrentInterface();
    DbRadioRelay& relay = face.m_RepeatDisableRelay;
    if (relay.m_eKind == DbRadioRelay::kKindConsole && relay.m_byPort != 255)
        m_pResources->ReleaseConsoleRelay(face.m_byConsole, relay.m_byPort);
    else if (relay.m_eKind == DbRadioRelay::kKindIoModule && relay.m_byPosition != 255 && relay.m_byPort != 255)
        m_pResources->ReleaseIOModuleRelay(face.m_byConsole, relay.m_byPosition, relay.m_byPort);
    relay.m_eKind = DbRadioRelay::kKindConsole;
    relay.m_byPosition = relay.m_byPort = 255;
    relay.m_eIdleState = DbRadioRelay::kIdleOpen;
}

// Applies only to the two standby modes that switch over by relays; any other mode returns without
// a change. On success the channel itself falls back to main only, so a caller that needs the old
// standby mode has to read it beforehand.
void FViewRChanGen::ReleaseMainStandbyRelays()
{
    if (!m_pCurRChan)
        return;
    DbChannel& channel = *m_pCurRChan;
    if (channel.m_eStandbyMode != DbChannel::kStandbyAudioRelays &&
        channel.m_eStandbyMode != DbChannel::kStandbyControlRelays)
        return;
    for (std::uint32_t i = 0; i < DbChnRelay::kNumRelays; ++i) {
        const DbRadioRelay& relay = channel.m_Relays.m_aRelays[i];
        // These relays hang on the host console recorded with them, not on the console of either
        // interface, so m_byHostCslId names the owner.
        if (relay.m_eKind == DbRadioRelay::kKindIoModule && relay.m_byPosition != 255 && relay.m_byPort != 255)
            m_pResources->ReleaseIOModuleRelay(channel.m_Relays.m_byHostCslId, relay.m_byPosition, relay.m_byPort);
    }
    channel.m_Relays.SetDefaults();
    channel.m_eStandbyMode = kInterfaceMainOnly;
}

// Takes ownership of the new table. A null argument is ignored, so the release methods, which use
// m_pResources without a test, keep a table to work on.
void FViewRChanGen::ReplaceResources(std::unique_ptr<ResourceModel> resources)
{
    if (resources)
        m_pResources = std::move(resources);
}

// The array holds added and deleted for the first output in slots 0 and 1, and for the second in
// slots 2 and 3. Noting the second output with 40 added and 12 deleted gives slot 2 = {0x104, 40}
// and slot 3 = {0x204, 12}. Indexes of 2048 and above are skipped when sending.
void FViewRChanGen::NoteAuxOutput(bool first, std::uint16_t added, std::uint16_t deleted)
{
    const std::size_t at = first ? 0 : 2;
    m_AuxOutputUpdates[at] = {kAuxAdded, added};
    m_AuxOutputUpdates[at + 1] = {kAuxDeleted, deleted};
}

// Compares with the names of the other defined channels in the working table, exactly and with
// regard to case. A blank name is not a duplicate, and nothing is reported while loading.
bool FViewRChanGen::IsNameDuplicate(const std::string& text) const
{
    const int index = SelectedChannel();
    if (m_bLoading || index < 0 || !m_pRChansArDb)
        return false;
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    // Cuts the spaces at both ends but keeps inner ones: for "  CH 1 " first is 2 and the last
    // non-space is at 5, so four characters, "CH 1", remain.
    const std::string name = text.substr(first, text.find_last_not_of(' ') - first + 1);
    for (std::uint32_t i = 0; i < m_pRChansArDb->GetNumOfObjs(); ++i) {
        const DbChannel& other = (*m_pRChansArDb)[i];
        if (static_cast<int>(i) != index && other.m_bIsDefined && ChannelName(other) == name)
            return true;
    }
    return false;
}

// Tells whether the current channel could transmit through the given one: same access, the same
// main console if both are local, no pager steering, and one of frequencies 2 to 4 free. Frequency
// 1 does not count. Whether the target is defined, or is the current channel itself, is left to
// the caller, as in RefreshModeChoices.
bool FViewRChanGen::IsIndirectTargetCandidate(int index) const
{
    if (!m_pCurRChan || !m_pRChansArDb || index < 0 || static_cast<std::uint32_t>(index) >= kChannels)
        return false;
    const DbChannel& target = (*m_pRChansArDb)[static_cast<std::uint32_t>(index)];
    if (target.m_byAccess != m_pCurRChan->m_byAccess)
        return false;
    if (target.m_byAccess == DbChannel::RCHN_ACCESS_LOCAL &&
        target.m_MainInterface.m_byConsole != m_pCurRChan->m_MainInterface.m_byConsole)
        return false;
    const auto slot = static_cast<std::size_t>(index);
    if (m_indirect.pagerSteering[slot] != 0)
        return false;
    return m_indirect.free[slot][1] || m_indirect.free[slot][2] || m_indirect.free[slot][3];
}

// Notes in the target channel who transmits through it, or clears the note. Only frequencies 2 to
// 4 have an entry, at index frequency - 2, so frequency 3 uses entry 1 and frequency 1 changes
// nothing. The target is changed directly in the working table, not through m_pCurRChan.
void FViewRChanGen::SetIndirectTargetUse(int frequency, int target, bool set)
{
    const int index = SelectedChannel();
    if (index < 0 || !m_pRChansArDb || target < 0 || static_cast<std::uint32_t>(target) >= kChannels ||
        frequency < 2 || frequency > 4)
        return;
    DbChannel& channel = (*m_pRChansArDb)[static_cast<std::uint32_t>(target)];
    auto& user = channel.m_abyIndirectTxChn[static_cast<std::size_t>(frequency - 2)];
    if (set) {
        user = static_cast<std::uint8_t>(index);
        return;
    }
    user = DbChannel::kNoChannel;
    if (!channel.IsSingleFrequency())
        channel.m_bMuteRxOnTx = 0;
}

// Cuts the current channel's link to its indirect target on both sides. Channel and frequency are
// read first, since the target's flag and user entry are found through them before the link is set
// to 0.
void FViewRChanGen::ClearIndirectTx()
{
    if (!m_pCurRChan || !m_pRChansArDb)
        return;
    const unsigned u = m_pCurRChan->m_byTxIndirectChn;
    const unsigned f = m_pCurRChan->m_byTxIndirectFreq;
    if (u < kChannels && f >= 1 && f <= 4) {
        const DbChannel& target = (*m_pRChansArDb)[u];
        if (!BarringMethod(target.m_MainInterface.m_eSignalingMethod) &&
            !BarringMethod(target.m_AltInterface.m_eSignalingMethod))
            m_indirect.free[u][f - 1] = true;
    }
    // The free flag above covers frequencies 1 to 4, but this call ignores frequency 1, which has
    // no user entry.
    SetIndirectTargetUse(static_cast<int>(f), static_cast<int>(u), false);
    m_pCurRChan->m_byTxIndirectChn = 0;
    m_pCurRChan->m_byTxIndirectFreq = 0;
}

void FViewRChanGen::ComputeIndirectFrequencies()
{
    if (!m_pRChansArDb) {
        m_indirect = {};
        return;
    }
    // The leading :: is needed because inside the class the plain name finds this member, which
    // takes no arguments.
    m_indirect = ::ComputeIndirectFrequencies(*m_pRChansArDb, m_pConsoles.get());
}

// For the current channel the working copy is asked, which may hold changes not yet in the table,
// and index is ignored. For any other channel a bad index gives false.
bool FViewRChanGen::IsTxTarget(bool current, int index) const
{
    if (current)
        return m_pCurRChan && m_pCurRChan->IsSingleFrequency();
    const std::unique_ptr<DbChannel> channel = CopyChannel(index);
    return channel && channel->IsSingleFrequency();
}

// The flag is reset first, so it tells whether this very pass changed a group. QueueChannelUpdate
// sends the groups only when it is set.
void FViewRChanGen::CleanMultiSelectGroups()
{
    m_bMSelChanged = false;
    if (!m_pRadMSelArDb || !m_pRChansArDb)
        return;
    m_bMSelChanged = ::CleanMultiSelectGroups(*m_pRadMSelArDb, *m_pRChansArDb);
    if (m_bMSelChanged)
        if (CZORMWinDoc* doc = ZormFrame::Doc())
            doc->SetRadMSel(*m_pRadMSelArDb);
}

// The other tables are tidied against the channels in their final state, so the commit has to come
// first. With nothing modified, the document is left alone.
void FViewRChanGen::SaveData()
{
    CommitPages();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!IsModified() || !SYSERR_VERIFY(doc) || !m_pRChansArDb)
        return;
    doc->SetChannels(*m_pRChansArDb);
    if (m_bOwnResources && m_pResources)
        doc->SetResourceInfo(*m_pResources);
    if (m_pRadXMuteDb && m_pRadXMuteDb->ClearUnfitEntries(*m_pRChansArDb))
        doc->SetRadXMute(*m_pRadXMuteDb);
    if (m_pRadXBusyDb && m_pRadXBusyDb->ClearUnfitEntries(*m_pRChansArDb))
        doc->SetRadXBusy(*m_pRadXBusyDb);
    CleanMultiSelectGroups();
    if (const RChanPage* receiver = Page(RChanPageRole::Receiver))
        if (const DbEArray<DbReceiverCell>* cells = receiver->CellTable())
            doc->SetReceiverCells(*cells);
    if (m_pNetAudioTs)
        doc->SetNetAudioTs(*m_pNetAudioTs);
}

// Compares the working channel with the document's, logs the difference and writes the changed
// tables to the document. Returns 0 if there is nothing to work on, 1 if no change was found and 2
// if there is something to send. It also sets the markers and the timeslot index that
// SendLiveUpdate relies on, so it has to run first.
int FViewRChanGen::LogChanges()
{
    constexpr std::pair<std::uint16_t, std::uint16_t> none{0xFFFF, 0xFFFF};
    // 0xFFFF lies above kOutputs, so entries left unfilled are skipped when the regions are
    // queued.
    m_AuxOutputUpdates.fill(none);
    CommitPages();
    CZORMWinDoc* doc = ZormFrame::Doc();
    const int index = SelectedChannel();
    if (!doc || !m_pRChansArDb || !Log() || index < 0)
        return 0;
    SetLiveUpdateTimeout(10000);
    // Fetched before SetChannels below replaces the document's table; afterwards the old state
    // could no longer be compared.
    const std::unique_ptr<DbRArray<DbChannel>> appChannels = doc->GetChannels(1);
    if (!appChannels)
        return 0;
    const auto slot = static_cast<std::uint32_t>(index);
    const DbChannel& working = (*m_pRChansArDb)[slot];
    const DbChannel& stored = (*appChannels)[slot];
    const bool adding = IsAdding();
    const bool deleting = IsDeleting();
    int result = 1;
    bool altAdded = false;
    if (adding || deleting) {
        result = 2;
        if (working.m_eMode == kModeIndirectTx)
            m_byNewIndirectChannel = working.m_byTxIndirectChn;
        else if (stored.m_eMode == kModeIndirectTx)
            m_byOldIndirectChannel = stored.m_byTxIndirectChn;
        m_markers.noPageChange = false;
        // By now OnDelete has removed or reset the channel in the working table, so a deletion
        // takes its name and aux outputs from the stored one.
        const DbChannel& named = adding ? working : stored;
        const std::uint16_t sub = adding ? kAuxAdded : kAuxDeleted;
        // Matches the slots of NoteAuxOutput: an addition fills 0 and 2, a deletion 1 and 3.
        const std::size_t first = adding ? 0 : 1;
        if (m_bMainInterface) {
            if (named.m_bAuxIO1Used == 1)
                m_AuxOutputUpdates[first] = {sub, named.m_wAuxIO1Index};
            if (named.m_bAuxIO2Used == 1)
                m_AuxOutputUpdates[first + 2] = {sub, named.m_wAuxIO2Index};
        } else if (adding) {
            altAdded = true;
        }
        std::string name = ChannelName(named);
        if (!m_bMainInterface)
            name += " - " + ZormString(kAltTextId);
        if (adding)
            LogEntityAdded(name);
        else
            LogEntityDeleted(name);
    }
    if ((!adding && !deleting) || altAdded) {
        if (!adding && working.m_bIsDefined &&
            (m_bMainInterface || (m_pCurRChan && m_pCurRChan->m_eStandbyMode == kInterfaceMainAlt))) {
            m_markers.noPageChange = true;
            // The TX/RX page clears the marker itself: a change of levels or of the monitor alone
            // is no change of the page.
            for (PageEntry& entry : m_pages)
                if (entry.page->Compare(working, stored)) {
                    result = 2;
                    if (entry.role != RChanPageRole::TxRx)
                        m_markers.noPageChange = false;
                }
        }
    }
    if (m_markers.routingChanged)
        m_bTimeslotFirst = true;
    if (result == 2) {
        const std::unique_ptr<DbEArray<DbNetAudioTs>> appTimeslots = doc->GetNetAudioTs(1);
        if (appTimeslots && m_pNetAudioTs) {
            // If neither the definition nor the access changed, the channel's timeslot did not
            // change either, so the document's current table replaces this view's copy.
            if (working.m_bIsDefined == stored.m_bIsDefined && working.m_byAccess == stored.m_byAccess)
                *m_pNetAudioTs = *appTimeslots;
            const bool workingOwns = working.m_bIsDefined && working.m_byAccess == DbChannel::RCHN_ACCESS_SHARE;
            const bool storedOwns = stored.m_bIsDefined && stored.m_byAccess == DbChannel::RCHN_ACCESS_SHARE;
            int timeslot = -1;
            // A timeslot just gained is found only in the working table, one given up only in the
            // document's. Going from shared to local makes workingOwns false and storedOwns true,
            // so the document's table is searched.
            if ((adding && workingOwns) || (workingOwns && !storedOwns))
                timeslot = doc->FindNetAudioTs(*m_pNetAudioTs, index, DbNetAudioTs::OWNER_CHANNEL);
            else if (m_bTimeslotFirst || (deleting && storedOwns) || (!workingOwns && storedOwns))
                timeslot = doc->FindNetAudioTs(*appTimeslots, index, DbNetAudioTs::OWNER_CHANNEL);
            // An index of -1 makes QueueChannelUpdate leave out the timeslot regions.
            SetCurrentIndex(static_cast<std::int16_t>(timeslot < 0 ? -1 : timeslot));
            if (timeslot >= 0)
                doc->SetNetAudioTs(*m_pNetAudioTs);
        }
        doc->SetChannels(*m_pRChansArDb);
        if (m_pRadXMuteDb && m_pRadXMuteDb->ClearUnfitEntries(*m_pRChansArDb)) {
            doc->SetRadXMute(*m_pRadXMuteDb);
            m_bXMuteChanged = true;
        }
        if (m_pRadXBusyDb && m_pRadXBusyDb->ClearUnfitEntries(*m_pRChansArDb)) {
            doc->SetRadXBusy(*m_pRadXBusyDb);
            m_bXBusyChanged = true;
        }
        // The cross tables travel with the channel when they change, so the timeout is raised from
        // 10000 to 120000.
        if (m_bXMuteChanged || m_bXBusyChanged)
            SetLiveUpdateTimeout(120000);
        CleanMultiSelectGroups();
    }
    if (m_bOwnResources && m_pResources)
        doc->SetResourceInfo(*m_pResources);
    // Changed receiver cells are worth sending even if no page of the channel differs.
    return m_bReceiverCellsChanged ? 2 : result;
}

std::uint16_t FViewRChanGen::ComputeChangeKind(int interfaceMode) const
{
    return ::ComputeChangeKind(m_markers, IsAdding(), IsDeleting(), m_bMainInterface, interfaceMode);
}

// The result decides the place of the timeslot region in QueueChannelUpdate: 2 puts it ahead of
// the channel, 1 behind it.
std::uint16_t FViewRChanGen::GetTimeslotOperation(const DbChannel& channel) const
{
    return channel.m_byAccess == DbChannel::RCHN_ACCESS_LOCAL || IsDeleting() ? 1 : 2;
}

// Starts the transfer of the logged change. If the change needs no preparation, the regions are
// queued at once; otherwise a request goes out first and OnModeChangeAcknowledged queues them when
// the answer arrives.
void FViewRChanGen::SendLiveUpdate()
{
    const int index = SelectedChannel();
    if (index < 0)
        return;
    if (!m_pRChansArDb) {
        QueueChannelUpdate(index, kNoChannelChange, true);
        return;
    }
    const int mode = (*m_pRChansArDb)[static_cast<std::uint32_t>(index)].m_eStandbyMode;
    const std::uint16_t kind = ComputeChangeKind(mode);
    const int flag = PrepareRequestFlag(kind, m_markers, m_bMainInterface, mode);
    if (flag < 0) {
        QueueChannelUpdate(index, kind, true);
        return;
    }
    const std::uint8_t payload[3] = {0, static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(flag)};
    // Set before the frame goes out, because the answer is accepted only if it names this channel.
    m_nPreparedChannel = index;
    SendZurFrame(kPrepareMessage, 3, payload);
}

int FViewRChanGen::OnModeChangeAcknowledged(int index, int flag)
{
    if (index < 0 || static_cast<std::uint32_t>(index) >= kChannels)
        return 0;
    // Only the answer to this view's own request for that channel releases the regions: any
    // other would send markers that no longer describe a pending change.
    if (index != m_nPreparedChannel) {
        syserr_print(__FILE__, __LINE__, 3, "FViewRChanGen: unexpected mode change answer for channel %d", index);
        return 0;
    }
    // Reset so that a second answer for the same channel is refused as unexpected.
    m_nPreparedChannel = -1;
    // The kind is worked out again from the markers, so they must not be cleared or changed
    // between the request and its answer.
    std::uint16_t kind = m_pRChansArDb
                             ? ComputeChangeKind((*m_pRChansArDb)[static_cast<std::uint32_t>(index)].m_eStandbyMode)
                             : kNoChannelChange;
    // Bit 0 of the flag leaves the timeslot out. With flag 2 the bit is clear, so kind 3 becomes
    // 12 and any other real change becomes 10; with flag 1 the kind stays as it is and no timeslot
    // region is sent.
    const bool withTimeslot = (flag & 1) == 0;
    if (withTimeslot && kind != kNoChannelChange) {
        m_bTimeslotFirst = true;
        kind = kind == 3 ? 12 : 10;
    }
    QueueChannelUpdate(index, kind, withTimeslot);
    return 0;
}

// Queues the regions in a fixed order: timeslot with sub 2, channel, indirect targets, cross
// tables and groups, timeslot with sub 1, aux outputs and receiver cells. Then it sends them, or
// ends the transfer if neither the channel nor a cell was queued.
void FViewRChanGen::QueueChannelUpdate(int index, std::uint16_t kind, bool withTimeslot)
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc)
        return;
    const std::uint32_t schema = Schema();
    bool channelQueued = false;
    if (index >= 0 && static_cast<std::uint32_t>(index) < kChannels) {
        const auto slot = static_cast<std::uint32_t>(index);
        const int t = GetCurrentIndex();
        const bool timeslotOk = t >= 0 && static_cast<std::uint32_t>(t) < kTimeslotLimit;
        std::uint16_t op = m_pRChansArDb ? GetTimeslotOperation((*m_pRChansArDb)[slot]) : 1;
        // This overrides the operation, but the later test also looks at the flag. With
        // m_bTimeslotFirst set, the timeslot is therefore queued twice: with sub 2 before the
        // channel and with sub 1 after it.
        if (m_bTimeslotFirst)
            op = 2;
        const auto timeslotRegion = [&](std::uint16_t sub) {
            return RecordRegion(kRegionNetAudioTs, static_cast<std::uint16_t>(t), sub, DbNetAudioTs(),
                                [t](std::uint32_t s) {
                                    return DbNetAudioTs().GetImageOffset(s, static_cast<std::uint32_t>(t));
                                });
        };
        if (op == 2 && withTimeslot && timeslotOk)
            QueueLiveUpdate(timeslotRegion(2));
        const auto channelRegion = [&](RegionKind regionKind, std::uint32_t channel, std::uint16_t sub) {
            return RecordRegion(regionKind, static_cast<std::uint16_t>(channel), sub, (*m_pRChansArDb)[channel],
                                [channel](std::uint32_t s) { return DbChannel::GetSchemaOffset(s, channel); });
        };
        if (kind != kNoChannelChange && m_pRChansArDb) {
            channelQueued = QueueLiveUpdate(channelRegion(kRegionChannel, slot, kind)) != 0;
            const int mode = (*m_pRChansArDb)[slot].m_eStandbyMode;
            if (channelQueued && !m_markers.noPageChange) {
                // A change that touches both halves of a pair needs a region for the half that is
                // not shown. Editing the main interface with kind 6 or 11 adds sub 5; editing the
                // alternate with kind 7 or 11 adds sub 4.
                const bool pair = m_markers.pairChanged && mode == kInterfaceMainAlt;
                if (pair && m_bMainInterface && (kind == 6 || kind == 11))
                    QueueLiveUpdate(channelRegion(kRegionChannel, slot, 5));
                else if (pair && !m_bMainInterface && (kind == 7 || kind == 11))
                    QueueLiveUpdate(channelRegion(kRegionChannel, slot, 4));
                if (m_markers.interfaceChanged && m_markers.channelChanged && !m_markers.routingChanged)
                    QueueLiveUpdate(channelRegion(kRegionChannel, slot, 11));
                if (m_markers.levelsChanged && (kind == 11 || kind == 6 || kind == 7))
                    QueueLiveUpdate(channelRegion(kRegionChannel, slot, m_bMainInterface ? 8 : 9));
            }
        }
        if (m_pRChansArDb) {
            // The former target goes out with sub 1 and the new one with sub 0. The range test
            // drops a side that has no target.
            if (m_byOldIndirectChannel < kChannels)
                QueueLiveUpdate(channelRegion(kRegionIndirectTxChannel, m_byOldIndirectChannel, 1));
            if (m_byNewIndirectChannel < kChannels)
                QueueLiveUpdate(channelRegion(kRegionIndirectTxChannel, m_byNewIndirectChannel, 0));
        }
        // Everything in this block depends on the channel change, so none of it is queued if the
        // channel region was not.
        if (channelQueued) {
            if (m_bXMuteChanged && m_pRadXMuteDb)
                QueueLiveUpdate(RecordRegion(kRegionRadioXMute, 0, 0, *m_pRadXMuteDb, DbRadXMute::GetImageOffset));
            if (m_bXBusyChanged && m_pRadXBusyDb)
                QueueLiveUpdate(RecordRegion(kRegionRadioXBusy, 0, 0, *m_pRadXBusyDb, DbRadXBusy::GetImageOffset));
            if (m_bMSelChanged) {
                LiveUpdateRegion groups = RecordRegion(kRegionMultiSelect, 0, 0, DbRadMSel(),
                                                       [](std::uint32_t s) { return DbRadMSel::GetImageOffset(s, 0); });
                // The region is built for group 0 and then lengthened to cover all groups at once,
                // using the record size of the current schema.
                groups.length = static_cast<int>(DbRadMSel::kNumGroups * DbRadMSel::GetSchemaSize(schema));
                QueueLiveUpdate(groups);
            }
            if ((m_bTimeslotFirst || op == 1) && withTimeslot && timeslotOk)
                QueueLiveUpdate(timeslotRegion(1));
            for (const auto& [sub, output] : m_AuxOutputUpdates) {
                if (output >= kOutputs)
                    continue;
                QueueLiveUpdate(RecordRegion(kRegionAuxOutput, output, sub, DbOutput(), [output = output](std::uint32_t s) {
                    return DbOutput::GetSchemaOffset(s, output);
                }));
            }
        }
    }
    // A channel index out of range ends the transfer with nothing sent.
    const bool cellsQueued = index >= 0 && static_cast<std::uint32_t>(index) < kChannels && QueueReceiverCells();
    if (channelQueued || cellsQueued)
        RebuildAndSend();
    else
        doc->EndTransfer(true);
    // Comes last because every decision above reads the markers; clearing them keeps this change
    // out of the next update.
    ClearMarkers();
}

// Queues one region per receiver cell that differs from the document and tells whether any was
// accepted. The old cells are fetched before SetReceiverCells overwrites them, otherwise no
// difference would be found.
bool FViewRChanGen::QueueReceiverCells()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    const RChanPage* receiver = Page(RChanPageRole::Receiver);
    const DbEArray<DbReceiverCell>* cells = receiver ? receiver->CellTable() : nullptr;
    const auto before = doc && cells ? doc->GetReceiverCells(1) : nullptr;
    if (!before)
        return false;
    const std::vector<std::pair<int, int>> changed = ChangedCells(*before, *cells);
    if (changed.empty())
        return false;
    doc->SetReceiverCells(*cells);
    bool queued = false;
    // The queue call stands to the left of the ||, so it runs for each changed cell even after one
    // has been accepted.
    for (const auto& [cell, sub] : changed)
        queued = QueueLiveUpdate(RecordRegion(kRegionReceiverCell, static_cast<std::uint16_t>(cell),
                                              static_cast<std::uint16_t>(sub), (*cells)[static_cast<std::uint32_t>(cell)],
                                              [cell = cell](std::uint32_t s) {
                                                  return DbReceiverCell::GetImageOffset(s, cell);
                                              })) != 0 ||
                 queued;
    return queued;
}

// Notes both sides of an indirect transmit change. If the stored channel went through 5 and the
// working one goes through 8, then old is 5 and new is 8, and QueueChannelUpdate sends a region
// for each.
void FViewRChanGen::NoteIndirectTargets(const DbChannel& working, const DbChannel& stored)
{
    if (working.m_eMode == kModeIndirectTx)
        m_byNewIndirectChannel = working.m_byTxIndirectChn;
    if (stored.m_eMode == kModeIndirectTx)
        m_byOldIndirectChannel = stored.m_byTxIndirectChn;
}

int FViewRChanGen::OnLiveUpdateResult(std::uintptr_t success)
{
    if (success == 1)
        if (CZORMWinDoc* doc = ZormFrame::Doc())
            doc->RefreshStatisticsChannels(true);
    return FViewGeneric::OnLiveUpdateResult(success);
}

std::unique_ptr<DbChnRelay> FViewRChanGen::GetChannelRelays() const
{
    if (m_pCurRChan)
        return std::make_unique<DbChnRelay>(m_pCurRChan->m_Relays);
    const std::unique_ptr<DbChannel> selected = CopyChannel(SelectedChannel());
    return selected ? std::make_unique<DbChnRelay>(selected->m_Relays) : nullptr;
}

// With a working copy the relays change there only, and reach the table with the next
// StoreCurrentChannel.
void FViewRChanGen::SetChannelRelays(const DbChnRelay& relays)
{
    if (m_pCurRChan) {
        m_pCurRChan->m_Relays = relays;
        return;
    }
    const int index = SelectedChannel();
    if (index >= 0 && m_pRChansArDb)
        (*m_pRChansArDb)[static_cast<std::uint32_t>(index)].m_Relays = relays;
}

void FViewRChanGen::DeleteAlternateIfRequested()
{
    // In live-update mode the request stays raised while the deletion waits for the central
    // processor: it is not taken twice.
    if (!m_markers.deleteAltRequested || IsDeleting())
        return;
    ExCMSFlexGrid& grid = *m_grdChannels;
    const int row = grid.Row();
    const int index = SelectedChannel();
    // Only the alternate row right below the current main row is deleted: any other row would be
    // another channel, or the current row itself.
    if (index < 0 || !m_bMainInterface || !IsAltRow(row + 1) || grid.RowData(row + 1) != index) {
        syserr_print(__FILE__, __LINE__, 3, "FViewRChanGen: no alternate row below row %d to delete", row);
        m_markers.deleteAltRequested = false;
        return;
    }
    // OnDelete works on the current row and interface, so both are moved to the alternate by hand
    // before the call. The main row is selected again afterwards.
    grid.SelectRow(row + 1);
    m_bMainInterface = false;
    OnDelete();
    // With the request lowered, a nested call during the reload below returns at once.
    m_markers.deleteAltRequested = false;
    grid.SelectRow(std::min(row, grid.Rows() - 1));
    m_nLastShownRow = 0;
    ShowSelectedChannel();
    // In live update the request is raised again, because OnEntityDeleted later uses it to remove
    // the row below the selected main row.
    m_markers.deleteAltRequested = g_bLiveUpdateMode != 0;
}

// Carries a new TX/RX mode through all pages: the choices are gathered, DecideModeSteps turns them
// into steps, and each page applies its part. The signaling method, the mode choices and a
// requested alternate deletion follow from that. Nothing happens until all the pages involved
// exist.
void FViewRChanGen::OnTxRxModeChanged()
{
    RChanPage* config = Page(RChanPageRole::Config);
    RChanPage* signal = Page(RChanPageRole::Signal);
    RChanPage* txRx = Page(RChanPageRole::TxRx);
    if (!config || !signal || !txRx || !Page(RChanPageRole::CallerId) || !m_pCurRChan)
        return;
    const int mode = txRx->Choice(RChanChoice::Mode);
    if (mode < 0)
        return;
    // Refers into m_pCurRChan, which the alternate deletion below can replace, so it may be used
    // only while the inputs are gathered.
    const DbChnInterface& face = CurrentInterface();
    ModeInputs inputs;
    inputs.mode = mode;
    inputs.method = signal->Choice(RChanChoice::SignalingMethod);
    inputs.mainCurrent = m_bMainInterface;
    inputs.connection = face.m_eConnection;
    inputs.modeChanged = txRx->Choice(RChanChoice::ModeChanged) > 0;
    inputs.wires = face.m_eNumOfWires;
    inputs.txTarget = IsTxTarget(true, -1);
    inputs.repeaterType = signal->Choice(RChanChoice::RepeaterType);
    inputs.muteValue = m_pCurRChan->m_bMuteRxOnTx;
    inputs.modeChangePending = m_bModeChangePending;
    const ModeSteps steps = DecideModeSteps(inputs);
    for (PageEntry& entry : m_pages)
        entry.page->ApplyModeSteps(steps);
    // Any mode other than TX/RX goes with method 0, and this has to be selected before
    // OnSignalingMethodChanged reads the choice.
    if (mode != kModeTxRx && inputs.method != 0)
        signal->Select(RChanChoice::SignalingMethod, 0);
    OnSignalingMethodChanged();
    // The locks are applied after the signaling steps, which act on the same pages and could
    // otherwise undo them.
    for (PageEntry& entry : m_pages)
        entry.page->ApplyModeLocks(steps);
    RefreshModeChoices();
    DeleteAlternateIfRequested();
    // The flag is lowered only after the commit, so it is still raised while the I/O choices are
    // applied again and stored.
    if (m_bModeChangePending) {
        config->ReapplyIoChoices();
        CommitPages();
        m_bModeChangePending = false;
    }
}

void FViewRChanGen::OnSignalingMethodChanged()
{
    RChanPage* signal = Page(RChanPageRole::Signal);
    RChanPage* callerId = Page(RChanPageRole::CallerId);
    for (RChanPageRole role : {RChanPageRole::Config, RChanPageRole::TxRx, RChanPageRole::Pelmo})
        if (!Page(role))
            return;
    if (!signal || !callerId || !m_pCurRChan)
        return;
    // The deletion reloads the selected row and replaces m_pCurRChan, so the pointer is tested
    // again and the method is read only afterwards.
    DeleteAlternateIfRequested();
    if (!m_pCurRChan)
        return;
    const int method = signal->Choice(RChanChoice::SignalingMethod);
    const SignalingSteps steps =
        DecideSignalingSteps(method, m_pCurRChan->m_eStandbyMode, m_pResources && m_pResources->HasFreeIORelays(2));
    for (PageEntry& entry : m_pages)
        entry.page->ApplySignalingSteps(steps);
    if (method < 0)
        return;
    if (steps.refreshModes)
        RefreshModeChoices();
    // The caller ID page is set to the format stored for the interface. The handler is called by
    // hand, and only on a real difference, so matching values cause no further work.
    if (steps.callerIdSync) {
        const int format = CurrentInterface().m_eCallerIdFormat;
        if (callerId->Choice(RChanChoice::CallerIdFormat) != format) {
            callerId->Select(RChanChoice::CallerIdFormat, format);
            OnCallerIdFormatChanged();
        }
    }
}

// Works without a signaling or caller ID page by passing -1 for the missing choice. The defaults
// are applied to the working copy first, so the pages take their steps with the channel already
// adjusted.
void FViewRChanGen::OnCallerIdFormatChanged()
{
    if (!m_pCurRChan)
        return;
    RChanPage* signal = Page(RChanPageRole::Signal);
    RChanPage* callerId = Page(RChanPageRole::CallerId);
    const bool pelmoKnown = signal && Page(RChanPageRole::Pelmo);
    const int method = signal ? signal->Choice(RChanChoice::SignalingMethod) : -1;
    const int format = callerId ? callerId->Choice(RChanChoice::CallerIdFormat) : -1;
    CallerIdSteps steps = DecideCallerIdSteps(format, pelmoKnown, method);
    if (callerId) {
        const int index = SelectedChannel();
        if (index >= 0 && m_pRChansArDb)
            ApplyCallerIdDefaults(*m_pCurRChan, (*m_pRChansArDb)[static_cast<std::uint32_t>(index)], index, format);
    } else {
        steps.selectFirst = false;
    }
    for (PageEntry& entry : m_pages)
        entry.page->ApplyCallerIdSteps(steps);
}

// Works out which modes the TX/RX page may offer, from free resources, from whether another
// channel transmits through this one, and from whether a target for indirect transmission exists.
void FViewRChanGen::RefreshModeChoices()
{
    RChanPage* txRx = Page(RChanPageRole::TxRx);
    const int index = SelectedChannel();
    if (!txRx || index < 0 || !m_pCurRChan || !m_pRChansArDb)
        return;
    int console = 0;
    int position = 0;
    int port = 0;
    const bool freeCircuit = m_pResources->FirstFreeRadioCircuit(console, position, port);
    const bool freeAudio = m_pResources->FirstFreeAudioPort(console, position, port);
    bool unused = true;
    bool candidate = false;
    for (std::uint32_t i = 0; i < m_pRChansArDb->GetNumOfObjs(); ++i) {
        const DbChannel& other = (*m_pRChansArDb)[i];
        if (!other.m_bIsDefined)
            continue;
        // A frequency of 0 means no target, so a channel index of 0 left in an unused link does
        // not make channel 0 look used.
        if (other.m_byTxIndirectChn == index && other.m_byTxIndirectFreq != 0)
            unused = false;
        // A target is looked for only when the current channel has at most one frequency. It must
        // be another channel with more than one frequency that passes IsIndirectTargetCandidate.
        if (m_nCurFreqCount <= 1 && static_cast<int>(i) != index &&
            IsIndirectTargetCandidate(static_cast<int>(i)) && IndirectFrequencyCount(other) > 1)
            candidate = true;
    }
    txRx->SetModeChoices(
        DecideModeChoices(m_pCurRChan->m_eMode, SignalingMethod(), freeCircuit, freeAudio, unused, candidate));
}

// Finds the first focusable control of this view behind the tab control, skipping what lies inside
// the tabs. The chain is a ring, so coming back to m_tabs means there is none.
QWidget* FViewRChanGen::ControlAfterTabs() const
{
    for (QWidget* widget = m_tabs->nextInFocusChain(); widget && widget != m_tabs;
         widget = widget->nextInFocusChain())
        if (!m_tabs->isAncestorOf(widget) && isAncestorOf(widget) && TakesFocus(widget))
            return widget;
    return nullptr;
}

// Makes the shown page part of the Tab order: Tab from the tab strip enters at the page's first
// stop, and Shift+Tab from the control after the tabs enters at its last. Other moves go to the
// base class, as does a page without any stop.
bool FViewRChanGen::focusNextPrevChild(bool next)
{
    QWidget* focus = window()->focusWidget();
    RChanPage* page = CurrentPage();
    QWidget* entry = page ? page->EntryControl() : nullptr;
    if (focus && entry && page->Widget()) {
        // The strip counts as focused when the tab control itself has the focus, or a child that
        // is neither the page nor inside it.
        const bool onTabs = focus == m_tabs || (m_tabs->isAncestorOf(focus) && !page->Widget()->isAncestorOf(focus) &&
                                                focus != page->Widget());
        QWidget* target = nullptr;
        if (next && onTabs)
            target = PageTabStop(*page->Widget(), *entry, true);
        else if (!next && focus == ControlAfterTabs())
            target = PageTabStop(*page->Widget(), *entry, false);
        if (target) {
            target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return FViewGeneric::focusNextPrevChild(next);
}

// Handles two posted messages and passes the rest on. The channel notice brings the channel index
// in WParam and the answer flag in LParam, and OnModeChangeAcknowledged checks the index before
// using it.
bool FViewRChanGen::event(QEvent* event)
{
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        if (message->Id() == WM_APP_CHANNEL_NOTICE) {
            OnModeChangeAcknowledged(static_cast<int>(message->WParam()), static_cast<int>(message->LParam()));
            return true;
        }
        if (message->Id() == WM_USER_CHANNEL_PAGE_CANCEL) {
            OnCancel();
            return true;
        }
    }
    return FViewGeneric::event(event);
}
