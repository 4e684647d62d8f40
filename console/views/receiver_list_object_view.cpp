/*
 * Shows the receivers of a record as rows of a list and turns presses of two buttons into commands
 * for the selected receiver. FillList builds the rows and ends by selecting a cell; the list's
 * report comes back through event() to OnCellSelected, which stores m_iSelectedCell and refreshes
 * the buttons. Button reports also arrive through event(), while Space is caught earlier, in
 * eventFilter, and sends its command directly. Both paths share m_iPressedButton, which is 0 while
 * nothing is held, so one press is not sent twice. Record updates for a single cell rewrite its
 * row in place instead of rebuilding the list.
 */
#include "console/views/receiver_list_object_view.h"

#include "console/channel/emf_image_store.h"
#include "console/link/msg.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/services/misc_variables.h"
#include "console/shell/metafile_button.h"
#include "console/shell/resource_page.h"
#include "console/views/receiver_list_ctrl.h"
#include "console/views/receiver_list_rows.h"
#include "console/views/view_strings.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/qtmessagetarget.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

namespace {

using namespace receiver_list;

const char* const kTagFormat = "[DB_RECEIVER_LIST_0 - %i]\n";
constexpr unsigned kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
constexpr int kMargin = 10;

// The buttons' pictures.
constexpr int kForceVoteSlot = 512;
constexpr int kForceVoteDisabledSlot = 513;
// StateImageSlot returns this same slot for state 1, so both uses draw on one stored picture.
constexpr int kEnableDisableSlot = 283;
constexpr int kEnableDisableDisabledSlot = 514;

bool IsMouseEvent(QEvent::Type type)
{
    return type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

bool IsArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

ReceiverListObjectView::ReceiverListObjectView(QWidget* page, bool layoutAllowed, SizeInfo* sizeInfo)
    : ListObjectView(page, sizeInfo)
{
    Construct(layoutAllowed);
}

ReceiverListObjectView::ReceiverListObjectView(QWidget* page, bool layoutAllowed, ReceiverListObjectDbase* record,
                                               SizeInfo* sizeInfo)
    : ListObjectView(page, sizeInfo)
{
    Construct(layoutAllowed);
    // A null record is reported and leaves a built view that is neither bound nor counted.
    if (!syserr_detail::check(record != nullptr, __FILE__, __LINE__, "Assertion failure: %s", "pPgObjDbase"))
        return;
    SetDbase(record);
    // Balanced by the RemoveView call in the destructor.
    record->AddView();
}

ReceiverListObjectView::~ReceiverListObjectView()
{
    // At shutdown the application object may already be gone, and then there is no filter left to
    // remove.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
    if (m_pDbase)
        m_pDbase->RemoveView();
}

void ReceiverListObjectView::Construct(bool layoutAllowed)
{
    auto* list = new ReceiverListCustomListCtrl(this);
    // The buttons exist before the first layout places them.
    m_pForceVoteButton = MakeButton(view_strings::kForceVoteButton, kForceVoteId);
    m_pEnableButton = MakeButton(view_strings::kEnableDisableButton, kEnableDisableId);
    InitListObjectView(kKindCode, kTagFormat, kTagCode, list, layoutAllowed);
    // Installed after the list's own filter, so the view sees the keys first.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
    // A view whose parent is not a ResourcePage has no page name to take, so only its window text
    // is brought up to date.
    if (auto* resourcePage = qobject_cast<ResourcePage*>(parentWidget()))
        SetPageName(resourcePage->GetName());
    else
        UpdateWindowText();
}

// Returns null when the button cannot be created. Construct goes on regardless, which is why the
// code that uses the two button pointers tests them first.
MetafileButton* ReceiverListObjectView::MakeButton(unsigned textId, int id)
{
    auto* button = new MetafileButton(true);
    if (!button->CreateButton(ViewText(textId), kButtonStyle, QRect(), this, id)) {
        delete button;
        return nullptr;
    }
    button->SetLockTime(kButtonLockMs);
    button->SetTooltipTextId(textId, CMiscVariables::m_bShowTooltips);
    // No receiver is selected yet, so the button starts disabled. This also gives its entry in
    // m_buttonSlots a first value.
    DisableButton(*button, id == kForceVoteId ? kForceVoteDisabledSlot : kEnableDisableDisabledSlot);
    return button;
}

ReceiverListCustomListCtrl* ReceiverListObjectView::ListCtrl() const
{
    // The static cast relies on Construct having handed this list type to InitListObjectView.
    return static_cast<ReceiverListCustomListCtrl*>(m_pList);
}

ReceiverListObjectDbase* ReceiverListObjectView::Receivers() const
{
    // Gives null both for an unbound view and for a record of another type; callers test the
    // result before reading receivers.
    return dynamic_cast<ReceiverListObjectDbase*>(m_pDbase);
}

MetafileButton* ReceiverListObjectView::ButtonOf(int id) const
{
    if (id == kForceVoteId)
        return m_pForceVoteButton;
    if (id == kEnableDisableId)
        return m_pEnableButton;
    return nullptr;
}

int ReceiverListObjectView::ButtonSlot(int id) const
{
    if (id != kForceVoteId && id != kEnableDisableId)
        return -1;
    // The ids are consecutive, so id 2 reads entry 0 and id 3 reads entry 1. Changing the ids
    // means changing this index too.
    return m_buttonSlots[static_cast<std::size_t>(id - kForceVoteId)];
}

QSize ReceiverListObjectView::DefaultLogicalSize() const
{
    const int width = ReceiverListCustomListCtrl::ReceiversPerRow() < 2 ? kNarrowWidth : kWideWidth;
    return QSize(width, kDefaultHeight);
}

COLORREF ReceiverListObjectView::BackgroundColor() const
{
    return CMiscVariables::m_crReceiverListBackground;
}

COLORREF ReceiverListObjectView::TitleColor() const
{
    return CMiscVariables::m_crReceiverListTitle;
}

COLORREF ReceiverListObjectView::TitleTextColor() const
{
    return CMiscVariables::m_crReceiverListText;
}

// Places both buttons along the bottom of the inner rectangle. While sizing, only their tops
// follow the new bottom edge and their widths and left edges stay; otherwise both are computed
// afresh from the inner height.
void ReceiverListObjectView::LayoutChildren(bool sizing)
{
    const QRect& inner = m_cRectArray[kInnerRect];
    QRect& forceVote = m_cRectArray[kForceVoteRect];
    QRect& enable = m_cRectArray[kEnableDisableRect];
    const int bottom = BottomEdge(inner) - kMargin;
    if (sizing) {
        // The buttons keep their size and stay at the bottom.
        forceVote.moveTop(bottom - forceVote.height());
        enable.moveTop(forceVote.top());
        enable.setHeight(forceVote.height());
    } else {
        // Five buttons high fill the inner height; a button is a quarter wider than high.
        const int height = inner.height() / 5;
        // Integer arithmetic: an inner height of 100 gives a button 20 high and 20 * 5 / 4 = 25
        // wide.
        const int width = height * 5 / 4;
        forceVote = FromEdges(inner.left() + kMargin, bottom - height, inner.left() + kMargin + width, bottom);
        const int left = RightEdge(forceVote) + kMargin;
        enable = FromEdges(left, forceVote.top(), left + width, bottom);
    }
    // The stored rectangles stay in client coordinates; only the translated copy given to the
    // widget includes the client origin.
    if (m_pForceVoteButton)
        m_pForceVoteButton->setGeometry(forceVote.translated(ClientOrigin()));
    if (m_pEnableButton)
        m_pEnableButton->setGeometry(enable.translated(ClientOrigin()));
}

int ReceiverListObjectView::ListBottomEdge() const
{
    // The list ends one margin above the buttons, so this depends on the rectangle that
    // LayoutChildren sets.
    return m_cRectArray[kForceVoteRect].top() - kMargin;
}

int ReceiverListObjectView::MinimumListWidth() const
{
    // Leaves room for both buttons side by side with the gap between them: for buttons 25 wide
    // that is 2 * 25 + 10 = 60.
    return std::max(ListObjectView::MinimumListWidth(), 2 * m_cRectArray[kForceVoteRect].width() + kMargin);
}

int ReceiverListObjectView::ExtraMinimumHeight() const
{
    return m_cRectArray[kForceVoteRect].height() + kMargin;
}

void ReceiverListObjectView::Update(int updateKind, int extra)
{
    OnReceiverUpdate(updateKind, extra);
}

void ReceiverListObjectView::OnReceiverUpdate(int updateKind, int cell)
{
    // Without a cell (the docked object bar is told none) kinds 6 and 7 have nothing to refresh.
    const bool hasCell = cell >= 0 && cell < ReceiverListObjectDbase::kCellCount;
    // The cell is checked before it is used as an index into the record; a kind 6 or 7 with a cell
    // out of range goes to the base class like any other kind.
    if (updateKind == kReceiverUpdate && hasCell)
        RefreshReceiver(cell);
    else if (updateKind == kReceiverStateUpdate && hasCell)
        RefreshReceiverState(cell);
    else
        ListObjectView::Update(updateKind);
}

void ReceiverListObjectView::FillList()
{
    // This must come before the selection is cleared: the release command is sent for
    // m_iSelectedCell, and Send drops it once that is -1, leaving the press without its release.
    if (m_iPressedButton != 0)
        OnButtonUp(m_iPressedButton);
    m_iSelectedCell = -1;
    ReceiverListCustomListCtrl* list = ListCtrl();
    list->SetRedraw(false);
    // The list puts its selection back on the first receiver and reports it.
    list->DeleteAllRows();
    list->ApplyReceiverColumnCount();
    const int perRow = ReceiverListCustomListCtrl::ReceiversPerRow();
    if (const ReceiverListObjectDbase* receivers = Receivers()) {
        // The rows of each channel, sorted by name; channels of one name keep their rows together.
        for (std::size_t position = 0; position < receivers->GetChannelCount(); ++position) {
            // With true the first argument is a position in the record's channel order; with
            // false, as further down, it is a channel id.
            const ChannelObjectDbase* channel = receivers->GetChannel(static_cast<int>(position), true);
            if (!channel)
                continue;
            const QString name = QString::fromStdString(channel->GetName());
            // Adds as many rows as the channel needs, holding just the channel id for now. Which
            // receivers a row shows can be settled only after sorting has fixed the row order.
            for (int row = RowsOfChannel(channel->GetReceiverCount(), perRow); row > 0; --row)
                list->InsertSortedRow(name, channel->GetIndex());
        }
        // Each row takes the next receivers of its channel.
        int previous = -1;
        int next = 0;
        const ChannelObjectDbase* channel = nullptr;
        for (int row = 0; row < list->RowCount(); ++row) {
            const int id = ChannelOfItemData(list->ItemData(row));
            // A new id means the first row of another channel, so counting starts again at 0. This
            // works because the rows of one channel stand together; split rows would show the
            // first receivers twice.
            if (id != previous) {
                previous = id;
                next = 0;
                channel = receivers->GetChannel(id, false);
            }
            // Stores the row's first position before the loop below advances it. With 7 receivers
            // at 3 a row, the rows get first positions 0, 3 and 6, and the last one fills a single
            // receiver column.
            if (!list->SetItemData(row, RowItemData(next, id)))
                SYSERR_PRINT(4, "Assertion failure: %s",
                             "m_cChannelsListCtrl.SetItemData(static_cast<int>(iIndex), dwItemData)");
            if (!channel)
                continue;
            const int count = channel->GetReceiverCount();
            for (int k = 0; k < perRow && next < count; ++k, ++next) {
                const int cell = channel->GetReceiverCell(next);
                list->SetText(row, ReceiverColumnOf(k), QString::fromStdString(receivers->GetReceiverName(cell)));
                list->SetText(row, StateColumnOf(k), QString::number(receivers->GetReceiverState(cell)));
            }
        }
    }
    list->SetRedraw(true);
    // Selecting a cell makes the list report it, and OnCellSelected then sets the buttons. An
    // empty list has no cell to select, so the buttons are refreshed directly.
    if (list->RowCount() > 0)
        list->SelectCell(0, kReceiverColumn1);
    else
        RefreshButtons();
}

void ReceiverListObjectView::RefreshReceiver(int cell)
{
    RefreshCell(cell, true);
}

void ReceiverListObjectView::RefreshReceiverState(int cell)
{
    RefreshCell(cell, false);
}

// Finds the row that shows the cell by its channel and position, rewrites the changed texts and
// redraws the row only if something differs.
void ReceiverListObjectView::RefreshCell(int cell, bool name)
{
    const ReceiverListObjectDbase* receivers = Receivers();
    if (!receivers)
        return;
    const int channel = receivers->GetReceiverChannel(cell);
    // A negative channel means the cell is assigned to none and has no row. Only a name update
    // reports this; a state update ignores it quietly.
    if (channel < 0) {
        if (name)
            SYSERR_PRINT(4, "Assertion failure: %s", "iAssignedChannelID >=0");
        return;
    }
    const int position = receivers->GetReceiverPosition(cell);
    if (!receivers->ContainsChannel(channel) || position < 0 || position >= kMostPositions)
        return;
    ReceiverListCustomListCtrl* list = ListCtrl();
    const int perRow = ReceiverListCustomListCtrl::ReceiversPerRow();
    for (int row = 0; row < list->RowCount(); ++row) {
        const int data = list->ItemData(row);
        const int first = FirstPositionOfItemData(data);
        if (ChannelOfItemData(data) != channel || position < first || position >= first + perRow)
            continue;
        // With 3 receivers a row, position 4 falls in the row that starts at 3, so k is 1: the
        // name goes to column 3 and the state to column 8.
        const int k = position - first;
        bool changed = false;
        if (name)
            changed = list->SetText(row, ReceiverColumnOf(k), QString::fromStdString(receivers->GetReceiverName(cell)));
        // SetText stands before the || so that it runs even when the name has already changed; the
        // other way round, the state text would be skipped.
        changed = list->SetText(row, StateColumnOf(k), QString::number(receivers->GetReceiverState(cell))) || changed;
        if (changed)
            list->RedrawRow(row);
        // A position appears in one row only, so the search can stop.
        break;
    }
    // The buttons depend on the state of the selected receiver, so an update of another cell
    // leaves them alone.
    if (cell == m_iSelectedCell)
        RefreshButtons();
}

void ReceiverListObjectView::OnCellSelected(std::uint32_t lparam)
{
    const ReceiverListObjectDbase* receivers = Receivers();
    // A value with its top byte set is no selection report and leaves the current selection as it
    // is. kNoSelection passes this test and reads as channel 65535.
    if ((lparam & 0xFF000000u) != 0 || !receivers || !m_pForceVoteButton || !m_pEnableButton)
        return;
    const int channelId = static_cast<int>(lparam & 0xFFFF);
    if (receivers->ContainsChannel(channelId)) {
        if (const ChannelObjectDbase* channel = receivers->GetChannel(channelId, false)) {
            // Bits 16 to 23 hold the position: 0x00020005 means position 2 of channel 5, which the
            // channel turns into a cell number.
            m_iSelectedCell = channel->GetReceiverCell(static_cast<int>((lparam >> 16) & 0xFF));
            RefreshButtons();
            return;
        }
    }
    QWidget* focus = QApplication::focusWidget();
    // The focus goes to the list before the buttons are disabled; otherwise Qt would move it off
    // the disabled button to a widget of its own choosing.
    if (focus == m_pForceVoteButton || focus == m_pEnableButton)
        m_pList->setFocus(Qt::OtherFocusReason);
    m_iSelectedCell = -1;
    DisableButton(*m_pForceVoteButton, kForceVoteDisabledSlot);
    DisableButton(*m_pEnableButton, kEnableDisableDisabledSlot);
}

void ReceiverListObjectView::RefreshButtons()
{
    const ReceiverListObjectDbase* receivers = Receivers();
    if (!receivers || !m_pForceVoteButton || !m_pEnableButton)
        return;
    const int state = receivers->GetReceiverState(m_iSelectedCell);
    // Each button needs both its flag and a fitting state. In state 2 with both flags set,
    // enable/disable is available but force-vote is not, as that starts at state 3.
    ShowButton(*m_pForceVoteButton, receivers->GetReceiverFirstFlag(m_iSelectedCell) != 0 && CanForceVote(state),
               kForceVoteSlot, kForceVoteDisabledSlot);
    ShowButton(*m_pEnableButton, receivers->GetReceiverSecondFlag(m_iSelectedCell) != 0 && CanEnableDisable(state),
               kEnableDisableSlot, kEnableDisableDisabledSlot);
}

// Enabling takes effect at once, but disabling waits while the button is down. OnButtonUp and
// OnSpace refresh the buttons after a hold ends, and a postponed disable is then applied.
void ReceiverListObjectView::ShowButton(MetafileButton& button, bool enabled, int enabledSlot, int disabledSlot)
{
    if (enabled) {
        m_buttonSlots[static_cast<std::size_t>(&button == m_pForceVoteButton ? 0 : 1)] = enabledSlot;
        button.SetMetafile(StoredPicture(enabledSlot));
        button.setEnabled(true);
        return;
    }
    // A held button keeps its look until it is released.
    if (button.isDown())
        return;
    if (button.hasFocus())
        m_pList->setFocus(Qt::OtherFocusReason);
    DisableButton(button, disabledSlot);
}

void ReceiverListObjectView::DisableButton(MetafileButton& button, int disabledSlot)
{
    // Goes by the control id and not by the member pointers, because MakeButton calls this before
    // Construct has stored the new button.
    m_buttonSlots[static_cast<std::size_t>(ControlId(button) == kForceVoteId ? 0 : 1)] = disabledSlot;
    button.SetMetafile(StoredPicture(disabledSlot));
    button.setEnabled(false);
}

void ReceiverListObjectView::OnButtonDown(int id)
{
    // Refuses the second button while one is held, and also absorbs the press report of a button
    // that OnSpace has already handled.
    if (m_iPressedButton != 0)
        return;
    if (id == kForceVoteId) {
        SendForceVote(true);
        m_iPressedButton = kForceVoteId;
    } else if (id == kEnableDisableId) {
        SendEnableDisable(true);
        m_iPressedButton = kEnableDisableId;
    } else {
        syserr_print_value(__FILE__, __LINE__, 4, id, "Unexpected Button Id");
    }
}

void ReceiverListObjectView::OnButtonUp(int id)
{
    // A release with nothing held is normal: OnSpace or FillList may have ended the hold before
    // the button's own report arrives.
    if (m_iPressedButton == 0)
        return;
    if (id != kForceVoteId && id != kEnableDisableId) {
        syserr_print_value(__FILE__, __LINE__, 4, id, "Unexpected Button Id");
        return;
    }
    // Only the held button's release ends the hold: the other button's press was refused.
    if (id != m_iPressedButton)
        return;
    if (id == kForceVoteId)
        SendForceVote(false);
    else
        SendEnableDisable(false);
    m_iPressedButton = 0;
    RefreshButtons();
}

void ReceiverListObjectView::SendForceVote(bool pressed)
{
    Send(kForceVote, pressed);
}

void ReceiverListObjectView::SendEnableDisable(bool pressed)
{
    Send(kEnableDisable, pressed);
}

void ReceiverListObjectView::Send(int function, bool pressed)
{
    // Without a selected receiver nothing is sent, though the callers still record the hold.
    if (m_iSelectedCell < 0 || m_iSelectedCell >= ReceiverListObjectDbase::kCellCount)
        return;
    // The last argument is inverted because the command marks the release, not the press.
    Msg(kReceiverCommand, ReceiverCommandBytes(m_iSelectedCell, static_cast<Function>(function), !pressed)).Send();
}

void ReceiverListObjectView::FocusMainButton()
{
    if (QApplication::focusWidget() == this)
        raise();
}

int ReceiverListObjectView::OnChildButtonKillFocus(unsigned id, long lparam)
{
    // Calls QuvPageObject directly, and its result is returned whatever happens to the held
    // button.
    const int result = QuvPageObject::OnChildButtonKillFocus(id, lparam);
    MetafileButton* button = ButtonOf(static_cast<int>(id));
    // Once the focus has left, the key release would go to another widget and the hold would never
    // end, so it is ended here.
    if (button && static_cast<int>(id) == m_iPressedButton) {
        // The button comes up and reports its release; one whose press its lock refused has none
        // to report, and is let go here.
        if (!button->ReleaseFromKeyboard())
            OnButtonUp(static_cast<int>(id));
    }
    return result;
}

bool ReceiverListObjectView::event(QEvent* event)
{
    // Returning true marks a report as handled; any other event, including unknown posted ids,
    // goes on to the base class.
    if (const PostedMessageEvent* posted = PostedMessageEvent::From(event)) {
        switch (posted->Id()) {
        case WM_USER_CHILDBTNDOWN:
            OnButtonDown(static_cast<int>(posted->WParam()));
            return true;
        case WM_USER_CHILDBTNUP:
            OnButtonUp(static_cast<int>(posted->WParam()));
            return true;
        case WM_USER_RECEIVER_CELL_SELECTED:
            OnCellSelected(static_cast<std::uint32_t>(posted->LParam()));
            return true;
        default:
            break;
        }
    }
    return ListObjectView::event(event);
}

bool ReceiverListObjectView::IsOwnWidget(const QObject* object) const
{
    // The viewport counts as well, since a Qt scroll area receives its mouse events there and not
    // on the list itself.
    return object == this || (m_pList && (object == m_pList || object == m_pList->viewport())) ||
           (m_pForceVoteButton && object == m_pForceVoteButton) || (m_pEnableButton && object == m_pEnableButton);
}

bool ReceiverListObjectView::eventFilter(QObject* watched, QEvent* event)
{
    // Every event of the program passes here: only the view's own windows are looked at.
    const QEvent::Type type = event->type();
    // The cheap type test comes first because this runs for the whole program's events.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && !IsMouseEvent(type))
        return false;
    if (!IsOwnWidget(watched))
        return false;
    if (IsMouseEvent(type)) {
        // Sets the tooltips again with the current setting, so a change shows at the next mouse
        // event. The event itself is passed on.
        ResetButtonTips();
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (type == QEvent::KeyPress && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
        // Shift+Tab may arrive as Backtab or as Tab with the Shift modifier, so both are taken as
        // backward.
        const bool backward = key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier);
        // OnTab compares with the list itself, so its viewport is replaced by the list.
        return OnTab(widget == m_pList->viewport() ? m_pList : widget, backward);
    }
    const bool onButton = widget == m_pForceVoteButton || widget == m_pEnableButton;
    if (!onButton)
        return false;
    // Holding Space produces repeated key events; these are swallowed so that one hold sends one
    // press and one release.
    if (key->key() == Qt::Key_Space)
        return key->isAutoRepeat() || OnSpace(widget, type == QEvent::KeyPress);
    // The focus stays on the button.
    return type == QEvent::KeyPress && IsArrowKey(key->key());
}

bool ReceiverListObjectView::OnTab(QWidget* from, bool backward)
{
    // Forward, the focus goes from the list to force-vote, then enable/disable, then the view,
    // passing over disabled buttons. The list is the default target, used from the view itself and
    // when a button does not exist.
    QWidget* target = m_pList;
    if (m_pForceVoteButton && m_pEnableButton) {
        const bool forceVote = m_pForceVoteButton->isEnabled();
        const bool enable = m_pEnableButton->isEnabled();
        if (from == m_pList) {
            target = this;
            if (!backward && forceVote)
                target = m_pForceVoteButton;
            else if (!backward && enable)
                target = m_pEnableButton;
        } else if (from == m_pForceVoteButton) {
            if (backward)
                target = m_pList;
            else
                target = enable ? static_cast<QWidget*>(m_pEnableButton) : this;
        } else if (from == m_pEnableButton) {
            if (backward)
                target = forceVote ? static_cast<QWidget*>(m_pForceVoteButton) : m_pList;
            else
                target = this;
        }
    }
    target->setFocus(Qt::TabFocusReason);
    // The key is consumed so that Qt does not move the focus a second time.
    return true;
}

// Handles Space on a button: it sends the command itself, then makes the button look pressed or
// released.
bool ReceiverListObjectView::OnSpace(QWidget* on, bool down)
{
    auto* button = static_cast<MetafileButton*>(on);
    const int id = button == m_pForceVoteButton ? kForceVoteId : kEnableDisableId;
    if (down) {
        if (m_iPressedButton != 0)
            return true;
        // The command is sent and the hold recorded before the button is pressed, so OnButtonDown
        // ignores the button's own report instead of sending a second command.
        Send(id == kForceVoteId ? kForceVote : kEnableDisable, true);
        m_iPressedButton = id;
        // The button looks held; its report of the press finds the view busy.
        if (!button->PressFromKeyboard())
            button->setDown(true);
        return true;
    }
    // Clearing the hold before the button comes up keeps OnButtonUp from sending the release
    // again. If nothing is held any more, no command goes out and only the button's look is put
    // right.
    if (m_iPressedButton == id) {
        Send(id == kForceVoteId ? kForceVote : kEnableDisable, false);
        m_iPressedButton = 0;
    } else if (m_iPressedButton != 0) {
        return true;  // the other button is held: this one's press was refused
    }
    // The button comes up (also when a rebuild already ended its hold); its report of the release
    // finds nothing held.
    if (button->isDown())
        button->ReleaseFromKeyboard();
    // Comes after the button is up, since ShowButton does not disable a button that is still down.
    RefreshButtons();
    return true;
}

void ReceiverListObjectView::ResetButtonTips()
{
    if (m_pForceVoteButton)
        m_pForceVoteButton->SetTooltipTextId(view_strings::kForceVoteButton, CMiscVariables::m_bShowTooltips);
    if (m_pEnableButton)
        m_pEnableButton->SetTooltipTextId(view_strings::kEnableDisableButton, CMiscVariables::m_bShowTooltips);
}
