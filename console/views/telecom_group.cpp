/*
 * Runs a floating window that lists a group's members, while the group object outlives the window.
 * ShowGroupWindow builds the dialog, finds its controls by id and lays them out; the window then
 * hands button messages, resizes and Close back to the group, and OnCancel saves the rectangle and
 * lets the window go. Each list item carries its kind and index packed in one number, which
 * finding, sorting, drawing and removing all read. A drag or the Delete key only asks for a
 * removal through the virtual RemoveMember; the item itself goes in DeleteMember.
 */
#include "console/views/telecom_group.h"

#include "console/code/dialog_work_area.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/services/shell_service.h"
#include "console/shell/main_frame.h"
#include "console/shell/metafile_button.h"
#include "console/shell/size_info.h"
#include "console/views/ole_telecom_group_drop_target.h"
#include "console/views/telecom_group_images.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/qtmessagetarget.h"

#include <QApplication>
#include <QDialog>
#include <QDrag>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStyle>
#include <QtEndian>

#include <optional>

#include <unistd.h>

namespace {

constexpr int kMargin = 20;
constexpr int kButtonGap = 10;
constexpr int kLeastButtonsWidth = 200;
constexpr int kBelowList = 70;
constexpr int kStatusAboveButtons = 57;
constexpr int kStatusHeight = 37;
// At the minimum height this splits into a 20 pixel top margin, 120 for the list, the 70 of
// kBelowList and a 20 pixel bottom margin. Changing kMargin or kBelowList alone changes the list's
// least height.
constexpr int kListAndStatusHeight = 230;

CTelecomGroup::DragRunner dragRunner_G;
// Shared by all groups of the process, so two drags from different windows never offer the same
// serial. It is unguarded and relies on the user-interface thread.
std::uint64_t lastDragSerial_G = 0;

std::uint32_t ItemData(int kind, int index)
{
    return static_cast<std::uint32_t>(kind) << 16 | (static_cast<std::uint32_t>(index) & 0xFFFF);
}

// A member of the list; the list sorts its items in the group's order.
class MemberItem : public QListWidgetItem {
public:
    MemberItem(const QString& text, std::uint32_t data) : QListWidgetItem(text) { setData(Qt::UserRole, data); }
    // QListWidget::sortItems orders the items through this operator, so the packed data and the
    // records decide the order, not the text shown.
    bool operator<(const QListWidgetItem& other) const override
    {
        return CTelecomGroup::CompareMembers(data(Qt::UserRole).toUInt(), other.data(Qt::UserRole).toUInt()) < 0;
    }
};

// The member list: a drag that starts on an item drags that member out.
class MemberList : public QListWidget {
public:
    MemberList(CTelecomGroup& owner, QWidget* parent) : QListWidget(parent), m_owner(&owner)
    {
        setViewMode(QListView::ListMode);
        setFlow(QListView::TopToBottom);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setDragDropMode(QAbstractItemView::DragOnly);
    }

protected:
    // Replaces the view's own drag, which would offer Qt's item data and take the row out itself
    // after a move. Here the group supplies the data and the row stays until DeleteMember.
    void startDrag(Qt::DropActions /*supportedActions*/) override
    {
        if (m_owner && currentRow() >= 0)
            m_owner->OnBeginDrag(currentRow());
    }

private:
    // Reads null once the group is gone. That can happen while a closed window still waits for its
    // deferred deletion, so each use tests it.
    QPointer<CTelecomGroup> m_owner;
};

// The window of the group: hands the buttons' messages, its size changes and Close to the group.
class TelecomGroupWindow : public QDialog {
public:
    TelecomGroupWindow(CTelecomGroup& owner, QWidget* parent) : QDialog(parent), m_owner(&owner) {}

protected:
    bool event(QEvent* event) override
    {
        // WParam holds the control id of the button and LParam, for a press, the pressed type.
        // Other posted messages, and both of these once the group is gone, fall through to
        // QDialog.
        if (const PostedMessageEvent* posted = PostedMessageEvent::From(event)) {
            const auto id = static_cast<unsigned>(posted->WParam());
            if (m_owner && posted->Id() == WM_USER_CHILDBTNDOWN) {
                m_owner->OnChildButtonDown(id, static_cast<int>(posted->LParam()));
                return true;
            }
            if (m_owner && posted->Id() == WM_USER_CHILDBTNUP) {
                m_owner->OnChildButtonUp(id);
                return true;
            }
        }
        return QDialog::event(event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QDialog::resizeEvent(event);
        if (m_owner)
            m_owner->LayoutControls();
    }
    // Escape and the system close are Close.
    void reject() override
    {
        // QDialog::reject is not called: OnCancel hides the window and schedules its deletion
        // itself.
        if (m_owner)
            m_owner->OnCancel();
    }

private:
    QPointer<CTelecomGroup> m_owner;
};

// Dialog 148; the layout places the controls anew as soon as the window exists.
DialogTemplate GroupTemplate(CTelecomGroup& owner, const std::function<QWidget*(int id)>& makeButton)
{
    // The factories keep their own copy of makeButton but only a reference to owner, so the group
    // must still exist when BuildDialog runs them.
    DialogTemplate dialog;
    dialog.id = CTelecomGroup::kDialogId;
    dialog.size = QSize(134, 172);
    dialog.controls = {
        {CTelecomGroup::kMemberListId, DialogControlKind::LText, QString(), QRect(7, 7, 120, 70), true, true,
         [&owner](QWidget* parent) -> QWidget* { return new MemberList(owner, parent); }},
        {CTelecomGroup::kStatusId, DialogControlKind::CText, QString(), QRect(7, 80, 120, 22)},
        {CTelecomGroup::kActivationId, DialogControlKind::PushButton, QString(), QRect(13, 120, 30, 30), true, true,
         [makeButton](QWidget*) { return makeButton(CTelecomGroup::kActivationId); }},
        {CTelecomGroup::kTransmitId, DialogControlKind::PushButton, QString(), QRect(50, 120, 30, 30), true, true,
         [makeButton](QWidget*) { return makeButton(CTelecomGroup::kTransmitId); }},
        {CTelecomGroup::kCloseId, DialogControlKind::PushButton, QStringLiteral("&Close"), QRect(87, 120, 30, 30)},
    };
    return dialog;
}

}  // namespace

// Works upward from the bottom margin and places the buttons from right to left. With a client of
// 240 by 290 and buttons of 60 by 60, the buttons start at y 210, the list runs from y 20 to 140
// and the status text from 153 to 190, which leaves 13 pixels above the text and 20 below it.
TelecomGroupRects LayoutTelecomGroup(QSize client, QSize button)
{
    const int w = button.width();
    const int h = button.height();
    const int bottom = client.height() - kMargin;
    const int buttonTop = bottom - h;
    const int right = client.width() - 2 * kMargin;
    // Takes right and bottom as edges just outside the rectangle and passes Qt a width and height,
    // because QRect's own right() and bottom() lie one pixel further in.
    const auto edges = [](int left, int top, int r, int b) { return QRect(left, top, r - left, b - top); };
    TelecomGroupRects rects;
    rects.list = edges(kMargin, kMargin, client.width() - kMargin, buttonTop - kBelowList);
    rects.status = edges(kMargin, buttonTop - kStatusAboveButtons, client.width() - kMargin,
                         buttonTop - kStatusAboveButtons + kStatusHeight);
    rects.activation = QRect(right - 3 * w - 2 * kButtonGap, buttonTop, w, h);
    rects.transmit = QRect(right - 2 * w - kButtonGap, buttonTop, w, h);
    rects.close = QRect(right - w, buttonTop, w, h);
    return rects;
}

QSize TelecomGroupMinimumClient(QSize button)
{
    // Buttons 60 wide need 3 * 60 + 2 * 10 = 200, plus 40 of margins: 240. Buttons 50 wide need
    // only 170, so the least width of 200 applies and the result is again 240.
    return QSize(std::max(3 * button.width() + 2 * kButtonGap, kLeastButtonsWidth) + 2 * kMargin,
                 button.height() + kListAndStatusHeight);
}

CTelecomGroup::CTelecomGroup(QObject* parent) : QObject(parent) {}

CTelecomGroup::~CTelecomGroup()
{
    // The drop target is cut off from the group first, whether or not the window can be deleted
    // afterwards.
    if (m_dropTarget)
        m_dropTarget->ClearOwner();
    // A window can only go while the application still runs; at the very end it is left.
    if (m_window && QCoreApplication::instance())
        delete m_window.data();
}

QDialog* CTelecomGroup::Window() const
{
    return m_window.data();
}

QListWidget* CTelecomGroup::MemberList() const
{
    return m_list.data();
}

QLabel* CTelecomGroup::StatusLabel() const
{
    return m_status.data();
}

QPushButton* CTelecomGroup::CloseButton() const
{
    return m_close.data();
}

QSizeGrip* CTelecomGroup::Gripper() const
{
    return m_gripper.data();
}

COleTelecomGroupDropTarget* CTelecomGroup::DropTarget() const
{
    return m_dropTarget.data();
}

MetafileButton* CTelecomGroup::ActivationButton() const
{
    // The cast holds because CreateGroupWindow fills this pointer only from
    // findChild<MetafileButton*>. The same goes for the transmit button.
    return static_cast<MetafileButton*>(m_activation.data());
}

MetafileButton* CTelecomGroup::TransmitButton() const
{
    return static_cast<MetafileButton*>(m_transmit.data());
}

MetafileButton* CTelecomGroup::ButtonOf(int id) const
{
    // Any other id gives null, as does a button that does not exist at the moment, so callers must
    // test the result.
    return id == kActivationId ? ActivationButton() : id == kTransmitId ? TransmitButton() : nullptr;
}

MetafileButton* CTelecomGroup::CreateGroupButton(int /*id*/)
{
    return new MetafileButton(true);
}

void CTelecomGroup::SetDragRunner(DragRunner runner)
{
    dragRunner_G = std::move(runner);
}

QSize CTelecomGroup::GetButtonSize() const
{
    // Without the size information the base cell is returned unscaled, whatever the zoom.
    QSize cell(SizeInfo::kBaseCellWidth, SizeInfo::kBaseCellHeight);
    if (pSizeInfo_G)
        pSizeInfo_G->CellSizeToDevice(cell, m_nZoom);
    return cell;
}

QSize CTelecomGroup::GetMinimumSize() const
{
    return TelecomGroupMinimumClient(GetButtonSize());
}

void CTelecomGroup::SetZoom(int percent)
{
    // Only the minimum size changes here. The buttons take their new size at the next
    // LayoutControls, which ResizeToMinimum brings about.
    m_nZoom = percent;
    if (m_window)
        m_window->setMinimumSize(GetMinimumSize());
}

void CTelecomGroup::ShowGroupWindow()
{
    if (m_window) {
        // A window that is already there stays in its place; its present rectangle just becomes
        // the saved one.
        m_rcSaved = m_window->geometry();
    } else {
        CreateGroupWindow();
        // An empty rectangle means none has been saved yet. The size from the template is then
        // kept where it exceeds the minimum, and the window is centred on its parent or, without
        // one, on the screen.
        if (!m_rcSaved.isEmpty()) {
            m_window->setGeometry(m_rcSaved);
        } else {
            m_window->resize(m_window->size().expandedTo(GetMinimumSize()));
            const QWidget* parent = m_window->parentWidget();
            const QRect around = parent ? parent->geometry() : m_window->screen()->availableGeometry();
            QRect centred(QPoint(0, 0), m_window->size());
            centred.moveCenter(around.center());
            m_window->move(centred.topLeft());
        }
    }
    // Needed for a saved rectangle too, since the work area may have changed since it was stored.
    KeepInWorkArea();
    m_window->raise();
    m_window->show();
    m_window->activateWindow();
}

void CTelecomGroup::KeepInWorkArea()
{
    // The edges are computed from the width and height because QRect::right() is one short: left
    // 10 and width 100 give 110 here, but right() gives 109. An empty answer leaves the window
    // where it is, and the size is never changed.
    const QRect now = m_window->geometry();
    if (const std::optional<ScreenRect> place =
            DialogPlaceInWorkArea(ScreenRect{now.left(), now.top(), now.left() + now.width(), now.top() + now.height()}))
        m_window->move(place->left, place->top);
}

void CTelecomGroup::CreateGroupWindow()
{
    auto* window = new TelecomGroupWindow(*this, pMainFrame_G);
    window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowContextHelpButtonHint);
    // Qt's own grip stays off because OnInitDialog makes one with a control id, which
    // LayoutControls keeps in the corner.
    window->setSizeGripEnabled(false);
    BuildDialog(*window, GroupTemplate(*this, [this](int id) -> QWidget* { return CreateGroupButton(id); }));
    m_window = window;
    // The lookup goes by object name, the control id in decimal. A control that is not found
    // leaves its pointer null, and the layout tests for that.
    m_list = window->findChild<QListWidget*>(QString::number(kMemberListId));
    m_status = window->findChild<QLabel*>(QString::number(kStatusId));
    m_activation = window->findChild<MetafileButton*>(QString::number(kActivationId));
    m_transmit = window->findChild<MetafileButton*>(QString::number(kTransmitId));
    m_close = window->findChild<QPushButton*>(QString::number(kCloseId));
    if (m_status) {
        m_status->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_status->setWordWrap(true);
    }
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then click
    // one of them, Close included.
    for (QPushButton* button : window->findChildren<QPushButton*>())
        button->setAutoDefault(false);
    if (m_close)
        connect(m_close.data(), &QPushButton::clicked, this, &CTelecomGroup::OnCancel);
    m_dropTarget = new COleTelecomGroupDropTarget(this, window);
    // A virtual call, made once the control pointers and the drop target are set, so that an
    // override can use them.
    OnInitDialog();
    window->setMinimumSize(GetMinimumSize());
    // Keys and clicks anywhere in the window pass the group's filter first.
    window->installEventFilter(this);
    // Comes after OnInitDialog so that the grip, and any child an override adds there, is filtered
    // as well. Children made later must install the filter themselves.
    for (QWidget* child : window->findChildren<QWidget*>())
        child->installEventFilter(this);
}

void CTelecomGroup::OnInitDialog()
{
    LayoutControls();
    const int side = m_window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    auto* grip = new QSizeGrip(m_window);
    SetControlId(*grip, kGripperId);
    grip->resize(side, side);
    m_gripper = grip;
    // The first layout ran while m_gripper was null; this one moves the new grip into the bottom
    // right corner.
    LayoutControls();
    m_nStatusTimer = 0;
    RefreshStatusLine();
}

void CTelecomGroup::LayoutControls()
{
    // Until the window and its main controls are known there is nothing to place; this also covers
    // size events that arrive early or after Close. The status text, Close and the grip are
    // optional and tested one by one.
    if (!m_window || !m_list || !m_activation || !m_transmit)
        return;
    const TelecomGroupRects rects = LayoutTelecomGroup(m_window->size(), GetButtonSize());
    m_list->setGeometry(rects.list);
    if (m_status)
        m_status->setGeometry(rects.status);
    m_activation->setGeometry(rects.activation);
    m_transmit->setGeometry(rects.transmit);
    if (m_close)
        m_close->setGeometry(rects.close);
    ApplyImageList();
    if (m_gripper)
        m_gripper->move(m_window->width() - m_gripper->width(), m_window->height() - m_gripper->height());
    m_window->update();
    // Comes last, because the new list size and icon size decide whether scroll bars show.
    EnsureLastVisible();
}

void CTelecomGroup::ResizeToMinimum()
{
    if (!m_window)
        return;
    m_window->setMinimumSize(GetMinimumSize());
    // Qt sends no resize event when the size stays the same, so the layout is then called
    // directly; otherwise resizeEvent does it.
    if (m_window->size() == GetMinimumSize())
        LayoutControls();
    else
        m_window->resize(GetMinimumSize());
}

void CTelecomGroup::EnsureLastVisible()
{
    if (!m_list || m_list->count() == 0)
        return;
    // Once either scroll bar shows, the scroll position is left alone.
    if (!m_list->horizontalScrollBar()->isVisible() && !m_list->verticalScrollBar()->isVisible())
        m_list->scrollToItem(m_list->item(m_list->count() - 1));
}

void CTelecomGroup::ApplyImageList()
{
    // The size is stored even without a list, since InsertMember uses it for the pictures of new
    // items.
    m_nImageSize = TelecomGroupImageSize(CMiscVariables::m_iMenuItemSize);
    if (!m_list)
        return;
    m_list->setIconSize(QSize(m_nImageSize, m_nImageSize));
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        const std::uint32_t data = item->data(Qt::UserRole).toUInt();
        // The picture is rebuilt from the item alone: the kind from the high half of its data, the
        // greyed flag from the role after it.
        item->setIcon(TelecomGroupImage(m_nImageSize, static_cast<int>(data >> 16), item->data(Qt::UserRole + 1).toBool()));
    }
}

void CTelecomGroup::RefreshStatusLine()
{
    if (m_status)
        m_status->setText(m_strStatus);
}

QListWidgetItem* CTelecomGroup::FindItem(int kind, int index) const
{
    if (!m_list)
        return nullptr;
    const std::uint32_t data = ItemData(kind, index);
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->data(Qt::UserRole).toUInt() == data)
            return m_list->item(row);
    }
    return nullptr;
}

void CTelecomGroup::InsertMember(int kind, int index, const QString& name, bool greyed)
{
    // A member already listed is left untouched, even if the name or the greyed flag differs, so a
    // kind and index occur at most once. New items go to the end; SortMembers puts them in order.
    if (kind < kChannelMember || kind > kCallDirectorMember || !m_list || FindItem(kind, index))
        return;
    auto* item = new MemberItem(name, ItemData(kind, index));
    item->setData(Qt::UserRole + 1, greyed);
    item->setIcon(TelecomGroupImage(m_nImageSize, kind, greyed));
    m_list->addItem(item);
    EnsureLastVisible();
}

void CTelecomGroup::DeleteMember(int kind, int index)
{
    if (kind < kChannelMember || kind > kCallDirectorMember)
        return;
    QListWidgetItem* item = FindItem(kind, index);
    if (!item)
        return;
    // Deleting a QListWidgetItem also takes it out of its list.
    delete item;
    EnsureLastVisible();
    // Selects the item Qt has made current after the deletion, so that RemoveSelectedMember has a
    // member to act on next.
    if (QListWidgetItem* focused = m_list->currentItem())
        focused->setSelected(true);
}

void CTelecomGroup::SetMemberName(int kind, int index, const QString& name)
{
    if (kind < kChannelMember || kind > kCallDirectorMember)
        return;
    if (QListWidgetItem* item = FindItem(kind, index))
        item->setText(name);
}

void CTelecomGroup::SetMemberGreyed(int kind, int index, bool greyed)
{
    if (kind < kChannelMember || kind > kCallDirectorMember)
        return;
    if (QListWidgetItem* item = FindItem(kind, index)) {
        item->setData(Qt::UserRole + 1, greyed);
        item->setIcon(TelecomGroupImage(m_nImageSize, kind, greyed));
    }
}

void CTelecomGroup::SortMembers()
{
    if (m_list)
        m_list->sortItems(Qt::AscendingOrder);
}

int CTelecomGroup::CompareMembers(std::uint32_t first, std::uint32_t second)
{
    // InsertMember keeps duplicates out, so two equal values are reported; 0 is returned for them
    // alone.
    if (first == second) {
        SYSERR_PRINT(4, "%s", "");
        return 0;
    }
    const int firstKind = static_cast<int>(first >> 16);
    const int secondKind = static_cast<int>(second >> 16);
    if (firstKind != secondKind)
        return firstKind < secondKind ? -1 : 1;
    const int recordKind = firstKind == kChannelMember ? KIND_CHANNEL : KIND_TELEPHONE;
    const auto name = [recordKind](std::uint32_t data) {
        const PageObjectDbase* record = FindResourceRecord(recordKind, static_cast<int>(data & 0xFFFF));
        return record ? QString::fromStdString(record->GetName()) : QString();
    };
    // A member without a record counts as having an empty name and so sorts ahead of the named
    // ones of its kind.
    const int byName = QString::compare(name(first), name(second), Qt::CaseInsensitive);
    if (byName != 0)
        return byName < 0 ? -1 : 1;
    // Kinds are equal here and the values differ, so the indexes must differ too. This gives
    // members with the same name a fixed order.
    return (first & 0xFFFF) < (second & 0xFFFF) ? -1 : 1;
}

void CTelecomGroup::RefreshMemberName(int resourceType, int index)
{
    int kind = -1;
    int recordKind = 0;
    switch (resourceType) {
    case 11:
        kind = kChannelMember;
        recordKind = KIND_CHANNEL;
        break;
    case 13:
        kind = kLineMember;
        recordKind = KIND_TELEPHONE;
        break;
    case 26:
        kind = kCallDirectorMember;
        recordKind = KIND_CALL_DIRECTOR;
        break;
    default:
        return;
    }
    if (const PageObjectDbase* record = FindResourceRecord(recordKind, index))
        SetMemberName(kind, index, QString::fromStdString(record->GetName()));
}

bool CTelecomGroup::CanAcceptMember(int kind, int /*index*/) const
{
    return kind >= kChannelMember && kind <= kCallDirectorMember;
}

void CTelecomGroup::OnCancel()
{
    if (m_nStatusTimer != 0) {
        ConsoleServices::Shell().KillTimer(m_nStatusTimer);
        m_nStatusTimer = 0;
    }
    if (m_window) {
        // The held button is released while the window is still the group's, before m_window is
        // cleared.
        ReleaseHeldButton();
        m_rcSaved = m_window->geometry();
        if (m_dropTarget)
            m_dropTarget->ClearOwner();
        QDialog* window = m_window.data();
        // Cleared before the window is hidden, so HasWindow is false at once and a show before the
        // deferred deletion makes a new window. A repeated Close finds no window and does not
        // touch the saved rectangle.
        m_window = nullptr;
        window->hide();
        // Close may come from one of the window's own controls: it goes once that is done.
        window->deleteLater();
    }
    m_strStatus.clear();
}

bool CTelecomGroup::IsOwnMemberDrag(const QMimeData* data) const
{
    const QString format = QString::fromLatin1(kMemberMimeType);
    // The format alone is not enough, since another console process may offer it too. The bytes
    // must equal the token of the drag now running, so a drag of another process or an earlier one
    // does not match. The token is empty between drags, and the test for that keeps empty data
    // from matching.
    return IsDraggingMember() && !m_dragToken.isEmpty() && data && data->hasFormat(format) &&
           data->data(format) == m_dragToken;
}

void CTelecomGroup::DropDraggedMember()
{
    // The drag is remembered as a row, and the list may have changed while it ran, so the row is
    // checked against the present count.
    if (!m_list || m_nDragItem < 0 || m_nDragItem >= m_list->count())
        return;
    const std::uint32_t data = m_list->item(m_nDragItem)->data(Qt::UserRole).toUInt();
    RemoveMember(static_cast<int>(data >> 16), static_cast<int>(data & 0xFFFF));
}

void CTelecomGroup::RemoveSelectedMember()
{
    // Without the keyboard focus in the list nothing is removed. The list allows a single
    // selection, so the first selected item is the only one.
    if (!m_list || !m_list->hasFocus())
        return;
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    const std::uint32_t data = selected.front()->data(Qt::UserRole).toUInt();
    RemoveMember(static_cast<int>(data >> 16), static_cast<int>(data & 0xFFFF));
}

void CTelecomGroup::OnBeginDrag(int item)
{
    if (!m_window)
        return;
    m_nDragItem = item;
    // The drag offers the process's id and a serial of this drag, never an address.
    m_dragToken = QByteArray(12, '\0');
    auto* bytes = reinterpret_cast<uchar*>(m_dragToken.data());
    // Four bytes of process id, then eight of serial, both big-endian. Process 4660 on its first
    // drag gives 00 00 12 34 and then 00 00 00 00 00 00 00 01.
    qToBigEndian(static_cast<std::uint32_t>(::getpid()), bytes);
    qToBigEndian(++lastDragSerial_G, bytes + 4);
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kMemberMimeType), m_dragToken);
    // A drag runs its own event loop, in which the group may be destroyed; afterwards no member
    // may be touched unless this pointer still holds.
    QPointer<CTelecomGroup> alive(this);
    if (dragRunner_G) {
        dragRunner_G(m_window.data(), data);
    } else {
        auto* drag = new QDrag(m_window.data());
        // The drag takes ownership of the data, and Qt disposes of the drag object itself after
        // exec.
        drag->setMimeData(data);
        drag->exec(Qt::MoveAction);
    }
    if (!alive)
        return;
    // Ends the state that IsDraggingMember reports, so DropDraggedMember works only while the
    // runner or exec has not yet returned.
    m_nDragItem = -1;
    m_dragToken.clear();
}
