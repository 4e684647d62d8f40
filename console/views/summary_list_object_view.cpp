/*
 * Fills the list from the summary record, refreshes single rows when a channel changes, and
 * carries out what the list asks for. Requests arrive as posted messages in event: a list action
 * passes through OnListAction and OnChannelAction to a select command or to OpenPopup, and a
 * popup's close report goes to OnPopupClosed. ClosePopups only asks the popups to close;
 * OnPopupClosed later deletes the window, stores its position and may open it again if
 * m_bReopenPopup is set. OnChannelAction reads m_iActionMode, which must be set before the call.
 */
#include "console/views/summary_list_object_view.h"

#include "console/channel/channel_features_dlg.h"
#include "console/channel/channel_popups.h"
#include "console/channel/custom_keypad_dialog.h"
#include "console/channel/popup_frame.h"
#include "console/channel/popup_placement.h"
#include "console/link/msg.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "console/services/misc_variables.h"
#include "console/shell/main_frame.h"
#include "console/shell/resource_page.h"
#include "console/views/summary_list_ctrl.h"
#include "console/views/summary_list_rows.h"
#include "support/syserrx.h"
#include "support/widgets/qtmessagetarget.h"

#include <QApplication>
#include <QKeyEvent>

#include <climits>
#include <cstdint>

namespace {

using namespace channel_popups;

const char* const kTagFormat = "[DB_SUMMARY_LIST_0 - %i]\n";
constexpr std::uint8_t kChannelCommand = 42;
constexpr std::uint8_t kSelectCommand = 2;
// Marks a position not chosen yet. Close reports carry 16-bit coordinates, so a stored position
// can never equal it.
constexpr QPoint kNoPosition(INT_MAX, INT_MAX);

bool LoggingOut()
{
    return pMainFrame_G && pMainFrame_G->IsLoggingOut();
}

// A coordinate of the close report: a signed 16-bit value.
int Signed16(std::uint32_t value)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

}  // namespace

SummaryListObjectView::SummaryListObjectView(QWidget* page, bool layoutAllowed, SizeInfo* sizeInfo)
    : ListObjectView(page, sizeInfo), m_ptPopupPos(kNoPosition), m_ptSharedPopupPos(kNoPosition)
{
    Construct(layoutAllowed);
}

SummaryListObjectView::SummaryListObjectView(QWidget* page, bool layoutAllowed, SummaryListObjectDbase* record,
                                             SizeInfo* sizeInfo)
    : ListObjectView(page, sizeInfo), m_ptPopupPos(kNoPosition), m_ptSharedPopupPos(kNoPosition)
{
    Construct(layoutAllowed);
    // A null record fails the check and leaves a fully built but unbound view.
    if (!syserr_detail::check(record != nullptr, __FILE__, __LINE__, "Assertion failure: %s", "pPgObjDbase"))
        return;
    SetDbase(record);
    record->AddView();
}

SummaryListObjectView::~SummaryListObjectView()
{
    // Balances the AddView of the constructor that takes a record.
    if (m_pDbase)
        m_pDbase->RemoveView();
    // A QPointer turns null when its dialog is destroyed elsewhere, and deleting null does
    // nothing, so neither pointer needs a test.
    delete m_pFeaturesDlg.data();
    delete m_pKeypadDlg.data();
}

void SummaryListObjectView::Construct(bool layoutAllowed)
{
    InitListObjectView(kKindCode, kTagFormat, kTagCode, new SummaryListCustomListCtrl(this), layoutAllowed);
    // The cast gives null for a parent that is not a resource page; the window text is then
    // updated without a page name.
    if (auto* resourcePage = qobject_cast<ResourcePage*>(parentWidget()))
        SetPageName(resourcePage->GetName());
    else
        UpdateWindowText();
}

SummaryListCustomListCtrl* SummaryListObjectView::ListCtrl() const
{
    // The unchecked cast relies on Construct, which passes a SummaryListCustomListCtrl to
    // InitListObjectView. Another list type there would make it invalid.
    return static_cast<SummaryListCustomListCtrl*>(m_pList);
}

ChannelFeaturesDlg* SummaryListObjectView::FeaturesDialog() const
{
    return m_pFeaturesDlg;
}

CustomKeypadDialogBase* SummaryListObjectView::KeypadDialog() const
{
    return m_pKeypadDlg;
}

SummaryListObjectDbase* SummaryListObjectView::Summary() const
{
    // Null both for an unbound view and for a record of another type, so callers test the result.
    return dynamic_cast<SummaryListObjectDbase*>(m_pDbase);
}

COLORREF SummaryListObjectView::BackgroundColor() const
{
    return CMiscVariables::m_crSummaryListBackground;
}

COLORREF SummaryListObjectView::TitleColor() const
{
    return CMiscVariables::m_crSummaryListTitle;
}

COLORREF SummaryListObjectView::TitleTextColor() const
{
    return CMiscVariables::m_crSummaryListText;
}

void SummaryListObjectView::DrawLabel(QPainter& painter)
{
    if (!syserr_detail::check(m_pDbase != nullptr, __FILE__, __LINE__, "Assertion failure: %s", "pDbase"))
        return;
    ListObjectView::DrawLabel(painter);
}

ChannelObjectDbase* SummaryListObjectView::ListedChannel(int channel) const
{
    const SummaryListObjectDbase* summary = Summary();
    if (!summary || !summary->ContainsChannel(channel))
        return nullptr;
    // The second argument tells how the number is meant: false here for a channel index, true in
    // FillList for a position in the summary list.
    return summary->GetChannel(channel, false);
}

void SummaryListObjectView::FillList()
{
    const SummaryListObjectDbase* summary = Summary();
    if (!summary)
        return;
    SummaryListCustomListCtrl* list = ListCtrl();
    // Painting is held until the rows are complete, which is also why the refreshes below pass
    // false for redraw.
    list->SetRedraw(false);
    list->DeleteAllRows();
    for (std::size_t position = 0; position < summary->GetChannelCount(); ++position) {
        const ChannelObjectDbase* channel = summary->GetChannel(static_cast<int>(position), true);
        if (!channel)
            continue;
        // Rows are inserted in sorted order, so a row number says nothing about the position in
        // the summary record. The channel index stored with the row is what RefreshRow searches
        // for, and the row must therefore exist before the two refreshes.
        list->InsertSortedRow(QString::fromStdString(channel->GetName()), channel->GetIndex());
        RefreshChannelInfo(channel->GetIndex(), false);
        RefreshChannelStatus(channel->GetIndex(), false);
    }
    // Must follow the loop: it reads the selected column, which the refreshes fill.
    list->FocusFirstSelectedRow();
    list->SetRedraw(true);
}

void SummaryListObjectView::RefreshRow(int channel, bool info, bool redraw)
{
    const ChannelObjectDbase* record = ListedChannel(channel);
    if (!record)
        return;
    SummaryListCustomListCtrl* list = ListCtrl();
    const int row = list->FindRowByData(channel);
    if (row < 0)
        return;
    bool changed = false;
    for (const summary_list::CellText& cell : info ? summary_list::InfoTexts(*record) : summary_list::StatusTexts(*record))
        changed = list->SetText(row, cell.column, QString::fromStdString(cell.text)) || changed;
    if (redraw && changed)
        list->RedrawRow(row);
}

void SummaryListObjectView::RefreshChannelInfo(int channel, bool redraw)
{
    RefreshRow(channel, true, redraw);
}

void SummaryListObjectView::RefreshChannelStatus(int channel, bool redraw)
{
    RefreshRow(channel, false, redraw);
}

void SummaryListObjectView::Update(int updateKind)
{
    if (updateKind == kClosePopupsUpdate) {
        // The popups are asked to come back, and OpenPopup then reads the channel's popup kind
        // afresh.
        ClosePopups(true);
        return;
    }
    ListObjectView::Update(updateKind);
}

void SummaryListObjectView::UpdateChannel(int updateKind, int channel)
{
    switch (updateKind) {
    case 0:
    case 1:
        RefreshChannelStatus(channel, true);
        return;
    case 15:
        RefreshChannelStatus(channel, true);
        ForwardToFeatures(updateKind, channel);
        return;
    case 58: {
        RefreshChannelInfo(channel, true);
        const auto* record = dynamic_cast<const ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, channel));
        if (!record || !IsDravix(*record))
            return;
        if (m_pFeaturesDlg)
            m_pFeaturesDlg->RefreshSoftKeys();
        // dynamic_cast of a null pointer gives null, so with no keypad open both branches are
        // passed over.
        if (auto* full = dynamic_cast<CustomKeypadDialogDravixFull*>(m_pKeypadDlg.data()))
            full->UpdateSoftKeyLabels();
        else if (auto* simple = dynamic_cast<CustomKeypadDialogDravixSimple*>(m_pKeypadDlg.data()))
            simple->UpdateSoftKeyLabels();
        return;
    }
    case 59: {
        const auto* record = dynamic_cast<const ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, channel));
        // The popups come back only if the channel still exists and can be controlled.
        ClosePopups(record && record->CanControl());
        return;
    }
    // Runs the popup handling of kind 59 and then the whole row refresh of kind 255.
    case 63:
        UpdateChannel(59, channel);
        UpdateChannel(255, channel);
        return;
    case 255:
        RefreshChannelInfo(channel, true);
        RefreshChannelStatus(channel, true);
        return;
    default:
        ForwardToFeatures(updateKind, channel);
        return;
    }
}

void SummaryListObjectView::ForwardToFeatures(int updateKind, int channel)
{
    ChannelFeaturesDlg* features = m_pFeaturesDlg;
    if (!features)
        return;
    const int refresh = summary_list::FeaturesRefreshOf(updateKind, features->GetChannelIndex(), channel);
    // The volume code is tested first so that it can never be passed on as a feature number. Any
    // other negative result means there is nothing to refresh.
    if (refresh == summary_list::kRefreshVolume)
        features->UpdateVolume();
    else if (refresh >= 0)
        features->RefreshFeature(refresh);
}

void SummaryListObjectView::ClosePopups(bool reopen)
{
    // With nothing open, no close report would follow to clear the flag. It would stay set and
    // reopen a later popup that the operator had closed.
    if (!m_pFeaturesDlg && !m_pKeypadDlg)
        return;
    if (reopen && !LoggingOut())
        m_bReopenPopup = true;
    PostCloseToPopups(m_pFeaturesDlg, m_pKeypadDlg);
}

void SummaryListObjectView::OnListAction(int action, int channel)
{
    switch (action) {
    case SummaryListCustomListCtrl::kSelectAction:
    case SummaryListCustomListCtrl::kPopupAction:
        m_iActionMode = action;
        OnChannelAction(channel);
        return;
    case SummaryListCustomListCtrl::kDragAction:
        if (OutOfResources_G == 0) {
            // Set before StartDrag, because the drop target asks the view for this channel.
            m_iDragChannel = channel;
            StartDrag();
        } else if (!HasFocusWithin()) {
            setFocus(Qt::OtherFocusReason);
        }
        return;
    default:
        return;
    }
}

void SummaryListObjectView::OnChannelAction(int channel)
{
    // The request was posted, so the channel is looked up again; it may have gone or lost control
    // since the click.
    auto* record = dynamic_cast<ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, channel));
    if (!record || !record->CanControl())
        return;
    if (m_iActionMode == 0) {
        // The row is not changed here; its selection shows once a channel update refreshes the
        // info texts.
        Msg(kChannelCommand, {kSelectCommand, static_cast<std::uint8_t>(channel)}).Send();
        return;
    }
    if (m_iActionMode == 1)
        OpenPopup(*record);
}

void SummaryListObjectView::OpenPopup(ChannelObjectDbase& channel)
{
    const QRect window(mapToGlobal(QPoint(0, 0)), size());
    const bool shared = CMiscVariables::m_bUniqueChanDlgLocation;
    // The global is read at every opening because another view may have moved the shared position
    // since.
    if (shared)
        m_ptSharedPopupPos = QPoint(ChanPopupSharedPosition_G.x, ChanPopupSharedPosition_G.y);
    // A reference, so a default chosen below is also kept in the member. For a view at (100, 50)
    // that is 300 wide, it becomes (400, 50).
    QPoint& position = shared ? m_ptSharedPopupPos : m_ptPopupPos;
    bool defaulted = false;
    if (position == kNoPosition) {
        // The first popup opens at the view's top right corner.
        position = QPoint(window.left() + window.width(), window.top());
        defaulted = true;
    }
    const int kind = channel.m_popupState;
    if (kind == kFeaturesPopup) {
        OpenFeatures(channel, position, window, defaulted);
        return;
    }
    if (kind != kKeypadPopup && kind != kPrivateIdKeypadPopup && kind != kSimpleKeypadPopup)
        return;
    // An open keypad is left alone and the new request is dropped; OpenFeatures does the same for
    // its window.
    if (m_pKeypadDlg)
        return;
    CustomKeypadDialogBase* keypad = MakeKeypad(channel, position, window, defaulted, this);
    // The fallback also rewrites the channel's popup kind, so its next popup goes straight to
    // OpenFeatures.
    if (!keypad) {
        // A radio without a keypad opens its features window.
        channel.m_popupState = kFeaturesPopup;
        OpenFeatures(channel, position, window, defaulted);
        return;
    }
    if (!keypad->Create(this)) {
        delete keypad;
        return;
    }
    // Stored only after Create succeeded, so a failed window never blocks later requests.
    m_pKeypadDlg = keypad;
    ListCtrl()->MarkPopupRow(channel.GetIndex(), true);
}

void SummaryListObjectView::OpenFeatures(ChannelObjectDbase& channel, QPoint position, const QRect& window,
                                         bool defaulted)
{
    if (m_pFeaturesDlg)
        return;
    auto* features = new ChannelFeaturesDlg(&channel, position, window.topLeft(), defaulted, this);
    if (!features->Create(ChannelFeaturesDlg::IDD, this)) {
        delete features;
        return;
    }
    m_pFeaturesDlg = features;
    ListCtrl()->MarkPopupRow(channel.GetIndex(), true);
}

void SummaryListObjectView::OnPopupClosed(std::uint32_t wparam, std::uint32_t lparam)
{
    const int channel = static_cast<int>(wparam & 0xFFFF);
    auto* record = dynamic_cast<ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, channel));
    // Keeps the whole value, channel bits included, so the flag constants must lie above the low
    // 16 bits to be tested correctly.
    const int flags = static_cast<int>(wparam);
    // The popup goes even when its channel is no longer defined (a configuration begun again).
    if (m_pFeaturesDlg) {
        // The old window must be gone and its pointer null before any reopening below, since
        // OpenPopup and OpenFeatures refuse while one is set.
        delete m_pFeaturesDlg.data();
        m_pFeaturesDlg = nullptr;
        ListCtrl()->MarkPopupRow(channel, false);
        if (record)
            AfterFeaturesClosed(*record, flags);
    } else if (m_pKeypadDlg) {
        delete m_pKeypadDlg.data();
        m_pKeypadDlg = nullptr;
        ListCtrl()->MarkPopupRow(channel, false);
        if (record)
            AfterKeypadClosed(*record, flags);
    }
    // Without a record there is nothing to reopen, so the pending request is dropped and the
    // reported position is not stored.
    if (!record) {
        m_bReopenPopup = false;
        return;
    }
    // Left is in the low half and top in the high half, both signed because a window can lie left
    // of or above the primary screen. The value 0x0032FFF6 gives (-10, 50).
    const QPoint closedAt(Signed16(lparam), Signed16(lparam >> 16));
    if (CMiscVariables::m_bUniqueChanDlgLocation) {
        m_ptSharedPopupPos = closedAt;
        // Written to the global as well, so that the next popup of another view opens at the same
        // place.
        ChanPopupSharedPosition_G = ChanPopupPosition{closedAt.x(), closedAt.y()};
    } else {
        m_ptPopupPos = closedAt;
    }
    const bool switchRequest = (flags & (kPopupSwitchToKeypad | kPopupPrivateCall)) != 0;
    if ((m_bReopenPopup || switchRequest) && !LoggingOut()) {
        // A select request may have set the mode to 0 while the popup was open; 1 makes
        // OnChannelAction open a popup and not send a select command.
        m_iActionMode = 1;
        OnChannelAction(channel);
        m_bReopenPopup = false;
        return;
    }
    // A disabled widget takes no key input, so the list gets the focus if it rests on one.
    if (QWidget* focus = QApplication::focusWidget(); focus && !focus->isEnabled())
        m_pList->setFocus(Qt::OtherFocusReason);
    m_bReopenPopup = false;
}

bool SummaryListObjectView::event(QEvent* event)
{
    if (const PostedMessageEvent* posted = PostedMessageEvent::From(event)) {
        // Undoes the packing of PostAction: 0x00010025 gives action 1 and channel 37.
        const auto lparam = static_cast<std::uint32_t>(posted->LParam());
        if (posted->Id() == WM_USER_SUMMARY_LIST_ACTION) {
            OnListAction(static_cast<int>(lparam >> 16), static_cast<int>(lparam & 0xFFFF));
            return true;
        }
        if (posted->Id() == WM_USER_POPUP_CLOSED) {
            OnPopupClosed(static_cast<std::uint32_t>(posted->WParam()), lparam);
            return true;
        }
    }
    // QWidget::event uses Tab and Backtab for its own focus change before keyPressEvent is
    // reached, so they are caught here, and returning true stops that change.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            m_pList->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return ListObjectView::event(event);
}
