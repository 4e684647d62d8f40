/*
 * Decides which drags a telecom group window takes and hands the drop to the group. The event
 * filter receives the window's drag events. Entering classifies the drag once and stores the
 * outcome with the list's rectangle; moving and dropping only test the point against that stored
 * state. Leaving or dropping clears it, so nothing carries over into the next drag.
 */
#include "console/views/ole_telecom_group_drop_target.h"

#include "console/resources/page_object_dbase.h"
#include "console/shell/page_drop_target.h"
#include "console/shell/page_object.h"
#include "console/views/summary_list_object_view.h"
#include "console/views/telecom_group.h"
#include "support/syserrx.h"

#include <QDropEvent>
#include <QListWidget>
#include <QWidget>

// The window is the QObject parent and so deletes this filter with itself. Without setAcceptDrops
// Qt would deliver no drag events to filter.
COleTelecomGroupDropTarget::COleTelecomGroupDropTarget(CTelecomGroup* owner, QWidget* window)
    : QObject(window), m_owner(owner), m_window(window)
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

bool COleTelecomGroupDropTarget::ReadDraggedView(const QMimeData* data, const QObject* source)
{
    // Only a drag this process runs has a source; a token alone could have been copied.
    const PageObjectDrag* drag = PageObjectDragState::FromData(data);
    if (!drag || !source)
        return false;
    // The lookup yields null when no view has that id, which refuses the drag.
    const PageObject* view = PageObject::FromId(drag->objectId);
    if (!view)
        return false;
    switch (view->GetDbKind()) {
    case KIND_CHANNEL:
        m_nKind = CTelecomGroup::kChannelMember;
        m_nIndex = view->GetDbIndex();
        return true;
    case KIND_TELEPHONE:
        m_nKind = CTelecomGroup::kLineMember;
        m_nIndex = view->GetDbIndex();
        return true;
    case KIND_CALL_DIRECTOR:
        m_nKind = CTelecomGroup::kCallDirectorMember;
        m_nIndex = view->GetDbIndex();
        return true;
    case KIND_SUMMARY_LIST: {
        const auto* list = dynamic_cast<const SummaryListObjectView*>(view);
        // A summary list stands for the channel being dragged out of it, not for its own index; a
        // negative channel is refused.
        if (!list || list->GetDragChannel() < 0)
            return false;
        m_nKind = CTelecomGroup::kChannelMember;
        m_nIndex = list->GetDragChannel();
        return true;
    }
    default:
        return false;
    }
}

Qt::DropAction COleTelecomGroupDropTarget::OnDragEnter(const QMimeData* data, const QObject* source, QPoint point)
{
    // Starts from a cleared state, whatever an earlier drag left behind.
    OnDragLeave();
    if (!m_owner) {
        SYSERR_PRINT(4, "%s", "");
        return Qt::IgnoreAction;
    }
    // Without a list the rectangle stays empty and contains no point, so a view can be dropped
    // nowhere and the own member anywhere in the window.
    if (const QListWidget* list = m_owner->MemberList())
        m_rcList = list->geometry();
    // Tested first and returned from, so the two flags are not set together.
    if (m_owner->IsDraggingMember() && m_owner->IsOwnMemberDrag(data)) {
        m_bOwnDrag = true;
        return OnDragOver(point);
    }
    if (!ReadDraggedView(data, source) || !m_owner->CanAcceptMember(m_nKind, m_nIndex)) {
        // ReadDraggedView may already have filled in the kind and index before the group refused
        // them.
        m_nKind = m_nIndex = -1;
        return Qt::IgnoreAction;
    }
    m_bAcceptable = true;
    return OnDragOver(point);
}

Qt::DropAction COleTelecomGroupDropTarget::OnDragOver(QPoint point) const
{
    // The two drags use opposite areas: a point inside the list takes a foreign view but not the
    // own member, and a point outside it the reverse.
    if (m_bOwnDrag)
        return m_rcList.contains(point) ? Qt::IgnoreAction : Qt::MoveAction;
    if (m_bAcceptable && m_rcList.contains(point))
        return Qt::MoveAction;
    return Qt::IgnoreAction;
}

bool COleTelecomGroupDropTarget::OnDrop(QPoint point)
{
    if (!m_owner) {
        SYSERR_PRINT(4, "%s", "");
        return false;
    }
    bool done = false;
    // The point is tested again because the drop brings its own position.
    if (m_bOwnDrag && !m_rcList.contains(point)) {
        m_owner->DropDraggedMember();
        done = true;
    } else if (m_bAcceptable && m_rcList.contains(point)) {
        m_owner->AddMember(m_nKind, m_nIndex);
        done = true;
    }
    // Qt sends no leave event after a drop, so the state is cleared here.
    OnDragLeave();
    return done;
}

void COleTelecomGroupDropTarget::OnDragLeave()
{
    m_rcList = QRect();
    m_bOwnDrag = false;
    m_bAcceptable = false;
    m_nKind = m_nIndex = -1;
}

bool COleTelecomGroupDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window.data())
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // Qt's drag enter and drag move events derive from QDropEvent, so one cast serves all
        // three.
        auto* drop = static_cast<QDropEvent*>(event);
        const QPoint point = drop->position().toPoint();
        Qt::DropAction action = Qt::IgnoreAction;
        if (event->type() == QEvent::DragEnter)
            action = OnDragEnter(drop->mimeData(), COlePageDropTarget::SourceOf(*drop), point);
        else if (event->type() == QEvent::DragMove)
            action = OnDragOver(point);
        else
            action = OnDrop(point) ? Qt::MoveAction : Qt::IgnoreAction;
        drop->setDropAction(action);
        // An entered drag that may land somewhere keeps its moves coming, wherever it is now.
        const bool keep = event->type() == QEvent::DragEnter && (m_bOwnDrag || m_bAcceptable);
        if (action == Qt::MoveAction || keep)
            drop->accept();
        else
            drop->ignore();
        // Returning true keeps the event from the window's own handlers.
        return true;
    }
    case QEvent::DragLeave:
        OnDragLeave();
        return true;
    default:
        return false;
    }
}
