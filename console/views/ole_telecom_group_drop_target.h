// The drop target of a telecom group window. It takes two drags: a page object's that this
// process runs (the data carries only the drag's token; the view is found by its id and asked
// for its kind and index, so data from elsewhere or a stale token names nothing), and the
// window's own member being dragged out, which carries the window's token. A channel, telephone
// line or call director view, or a channel dragged out of a summary list, dropped on the list
// asks the group to add it; the own member dropped outside the list asks the group to remove it.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class CTelecomGroup;
class QMimeData;

class COleTelecomGroupDropTarget : public QObject {
    Q_OBJECT

public:
    // Takes the drag events of the owner's window.
    COleTelecomGroupDropTarget(CTelecomGroup* owner, QWidget* window);

    // Points are in the window's client coordinates; each answers Qt::MoveAction or
    // Qt::IgnoreAction. The source is the drag's as COlePageDropTarget::SourceOf finds it.
    Qt::DropAction OnDragEnter(const QMimeData* data, const QObject* source, QPoint point);
    Qt::DropAction OnDragOver(QPoint point) const;
    // True when the group was asked to add or remove a member.
    bool OnDrop(QPoint point);
    void OnDragLeave();

    // The drag that entered last may be dropped somewhere (its own member, or a member the group
    // accepts), and what it would add.
    bool IsOwnDrag() const { return m_bOwnDrag; }
    bool IsAcceptable() const { return m_bAcceptable; }
    int MemberKind() const { return m_nKind; }
    int MemberIndex() const { return m_nIndex; }
    // Drops from now on have no owner (the owner's window goes).
    void ClearOwner() { m_owner = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The dragged view's member kind and index; false for a view that cannot be a member.
    bool ReadDraggedView(const QMimeData* data, const QObject* source);

    CTelecomGroup* m_owner;
    QPointer<QWidget> m_window;
    QRect m_rcList;
    bool m_bOwnDrag = false;
    bool m_bAcceptable = false;
    int m_nKind = -1;
    int m_nIndex = -1;
};
