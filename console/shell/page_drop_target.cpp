/*
 * Lets the user drag a page object onto a page and drop it there, within one running process. The
 * drag data carries only a token, the process id and a serial number; the object, its page and its
 * document are looked up in the process-wide current drag. An event filter on the page passes Qt's
 * drag events on: entering resolves and checks the drag, moving updates a snapped position and its
 * focus rectangle, and dropping hands that position to the document. Begin must therefore run
 * before the token is made, and End empties the record.
 */
#include "console/shell/page_drop_target.h"

#include "console/document/multiple_page_doc.h"
#include "console/services/console_services.h"
#include "console/shell/main_frame.h"
#include "console/shell/page_object.h"
#include "console/shell/resource_page.h"
#include "console/shell/size_info.h"
#include "platform/message_target.h"
#include "support/syserrx.h"

#include <QDropEvent>
#include <QMimeData>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QWidget>
#include <QtEndian>

#include <unistd.h>

namespace {

std::optional<PageObjectDrag> currentDrag_G;
// Raised before each use, so the first drag is number 1. End does not reset it, so that a token
// left over from an earlier drag does not match a later one.
std::uint64_t lastSerial_G = 0;
// Replaces Qt's own answer about where a drag comes from; while it is empty, SourceOf uses the
// event's source.
COlePageDropTarget::SourceLookup sourceLookup_G;

// The cursor at drag-enter that lies outside the object: the feedback's corner goes this far up
// and left of it, then one pixel back, as a focus rectangle is drawn inside its edge.
constexpr int kOutsideGrab = 10;

// Draws the focus rectangle over the page; mouse events pass through to the page below.
class FeedbackOverlay : public QWidget {
public:
    explicit FeedbackOverlay(QWidget* page) : QWidget(page)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Keeps Qt from filling the overlay's background, so the page stays visible around the
        // rectangle.
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }
    // In the overlay's coordinates, which equal the page's because DrawFeedback lays the overlay
    // over the whole page.
    QRect rectangle;

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QStylePainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rectangle;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
};

// Unreadable means the wrong length, foreign a well-formed token that does not belong to the drag
// now running.
enum class TokenCheck { unreadable, foreign, current };

TokenCheck CheckToken(const QByteArray& token)
{
    // The reads below take 4 bytes at offset 0 and 8 bytes at offset 4 without further checks, so
    // the length has to be settled first.
    if (token.size() != PageObjectDragState::kTokenSize)
        return TokenCheck::unreadable;
    const auto* bytes = reinterpret_cast<const uchar*>(token.constData());
    const auto process = qFromBigEndian<std::uint32_t>(bytes);
    const auto serial = qFromBigEndian<std::uint64_t>(bytes + 4);
    const std::optional<PageObjectDrag>& drag = PageObjectDragState::Current();
    // The serial alone is not enough: two running copies of the program both start at 1.
    if (!drag || process != static_cast<std::uint32_t>(::getpid()) || serial != drag->serial)
        return TokenCheck::foreign;
    return TokenCheck::current;
}

bool OffersFormat(const QMimeData* data)
{
    return data && data->hasFormat(QString::fromLatin1(kPageObjectsMimeType));
}

ResourcePageService* AsPage(QWidget* window)
{
    return dynamic_cast<ResourcePageService*>(window);
}

}  // namespace

// The reference is to the shared record itself: the next Begin overwrites it and End destroys it.
const PageObjectDrag& PageObjectDragState::Begin(std::uint32_t objectId, std::uint32_t pageId,
                                                 CMultiplePageDoc* document)
{
    currentDrag_G = PageObjectDrag{++lastSerial_G, objectId, pageId, document};
    return *currentDrag_G;
}

void PageObjectDragState::End()
{
    currentDrag_G.reset();
}

void PageObjectDragState::SetCurrent(const std::optional<PageObjectDrag>& drag)
{
    currentDrag_G = drag;
}

const std::optional<PageObjectDrag>& PageObjectDragState::Current()
{
    return currentDrag_G;
}

// Null for missing data, another format or a token that is not current. A pointer returned here
// must not be kept beyond the end of the drag.
const PageObjectDrag* PageObjectDragState::FromData(const QMimeData* data)
{
    if (!OffersFormat(data) || CheckToken(data->data(QString::fromLatin1(kPageObjectsMimeType))) != TokenCheck::current)
        return nullptr;
    return &*currentDrag_G;
}

// Process id in bytes 0 to 3, serial in bytes 4 to 11, both big-endian. CheckToken reads the same
// layout, so the two must change together.
QByteArray PageObjectDragState::Token(const PageObjectDrag& drag)
{
    QByteArray token(kTokenSize, '\0');
    auto* bytes = reinterpret_cast<uchar*>(token.data());
    qToBigEndian(static_cast<std::uint32_t>(::getpid()), bytes);
    qToBigEndian(drag.serial, bytes + 4);
    return token;
}

COlePageDropTarget::COlePageDropTarget(ResourcePage& page, SizeInfo* sizeInfo)
    : m_page(page), m_sizeInfo(sizeInfo), m_overlay(new FeedbackOverlay(&page))
{
    page.setAcceptDrops(true);
    // Qt sends drag events only to widgets that accept drops, and the filter then takes them
    // before the page's own handlers.
    page.installEventFilter(this);
}

COlePageDropTarget::~COlePageDropTarget()
{
    delete m_overlay.data();
}

QWidget* COlePageDropTarget::Overlay() const
{
    return m_overlay.data();
}

void COlePageDropTarget::SetSourceLookup(SourceLookup lookup)
{
    sourceLookup_G = std::move(lookup);
}

const QObject* COlePageDropTarget::SourceOf(const QDropEvent& event)
{
    return sourceLookup_G ? sourceLookup_G(event) : event.source();
}

// After this HasAll is false, so later move and drop events are refused until a new drag enters.
void COlePageDropTarget::Clear()
{
    m_object = nullptr;
    m_sourcePage = nullptr;
    m_document = nullptr;
}

bool COlePageDropTarget::HasAll() const
{
    return m_object && m_sourcePage && m_document;
}

// Uses m_document without a check; callers must have tested HasAll first.
bool COlePageDropTarget::CanDrop() const
{
    return m_document->CanDropPageObject(m_object.data(), &m_page, AsPage(m_sourcePage.data()));
}

void COlePageDropTarget::ReportOutOfResources()
{
    platform::MessageTarget* mainWindow = ConsoleServices::Shell().MainWindow();
    if (!mainWindow || !mainWindow->Post(WM_USER_OUT_OF_RESOURCES, 0, 0))
        SYSERR_PRINT(4, "Assertion failure: %s", "PostMessage(WM_USER_OUT_OF_RESOURCES)");
}

Qt::DropAction COlePageDropTarget::OnDragEnter(const QMimeData* data, const QObject* source, QPoint point)
{
    if (!OffersFormat(data)) {
        Clear();
        return Qt::IgnoreAction;
    }
    const TokenCheck check = CheckToken(data->data(QString::fromLatin1(kPageObjectsMimeType)));
    // A token of the wrong length is reported to the main window, while a foreign one is refused
    // silently.
    if (check == TokenCheck::unreadable) {
        Clear();
        ReportOutOfResources();
        return Qt::IgnoreAction;
    }
    // Only a drag this process runs has a source; a token alone could have been copied.
    if (check != TokenCheck::current || !source) {
        Clear();
        return Qt::IgnoreAction;
    }
    const PageObjectDrag& drag = *PageObjectDragState::Current();
    m_object = PageObject::FromId(drag.objectId);
    m_sourcePage = PageWindowIds::Find(drag.pageId);
    m_document = drag.document;
    if (!HasAll() || !AsPage(m_sourcePage.data()) || !CanDrop())
        return Qt::IgnoreAction;

    // The object's size at its own page's zoom, shown at this page's.
    QSize size = m_object->size();
    m_sizeInfo->ToLogicalSize(m_object.data(), size);
    m_sizeInfo->ToDevice(size, m_page.GetZoom());
    m_objectRect = QRect(m_object->mapToGlobal(QPoint(0, 0)), size);

    m_feedback = QRect(m_page.mapFromGlobal(m_objectRect.topLeft()), size);
    // If the cursor is inside the object's rectangle, the feedback starts where the object is.
    // Otherwise, with the cursor at (200,150), the corner goes to (190,140), the shift below makes
    // it (191,141), and the grab offset becomes (9,9).
    if (!m_feedback.contains(point))
        m_feedback.moveTopLeft(point - QPoint(kOutsideGrab, kOutsideGrab));
    m_feedback.translate(1, 1);

    // Worked out here as well, so that a drop without any move in between has a position.
    m_dropPosition = m_feedback.topLeft();
    m_sizeInfo->ToLogical(m_dropPosition, m_page.GetZoom());
    m_sizeInfo->SnapToGrid(m_dropPosition);

    DrawFeedback();
    m_grabOffset = point - m_feedback.topLeft();
    return Qt::MoveAction;
}

Qt::DropAction COlePageDropTarget::OnDragOver(const QMimeData* data, QPoint point)
{
    if (!HasAll() || !m_page.rect().contains(point) || !OffersFormat(data))
        return Qt::IgnoreAction;
    // Qt may repeat move events for a cursor at rest; these are accepted without asking the
    // document or redrawing.
    if (m_lastPoint == point)
        return Qt::MoveAction;
    if (!CanDrop())
        return Qt::IgnoreAction;

    m_lastPoint = point;
    EraseFeedback();
    // The corner goes to logical units, is snapped and kept as the drop position, then goes back
    // to pixels, so the rectangle shows where the object will land and not where the cursor is.
    QPoint corner = point - m_grabOffset;
    m_sizeInfo->ToLogical(corner, m_page.GetZoom());
    m_sizeInfo->SnapToGrid(corner);
    m_dropPosition = corner;
    m_sizeInfo->ToDevice(corner, m_page.GetZoom());
    m_feedback = QRect(corner, m_objectRect.size());
    DrawFeedback();
    return Qt::MoveAction;
}

void COlePageDropTarget::OnDragLeave()
{
    if (m_object && m_feedbackDrawn)
        EraseFeedback();
    // OnDrop requires this flag, so nothing can be dropped after the drag has left until feedback
    // is drawn again.
    m_feedbackDrawn = false;
}

bool COlePageDropTarget::OnDrop(const QMimeData* data)
{
    // HasAll must come before CanDrop, which uses the document. The document is asked once more
    // because its answer may have changed since the last move.
    if (!HasAll() || !OffersFormat(data) || !CanDrop() || !m_feedbackDrawn)
        return false;
    EraseFeedback();
    // Uses the snapped logical position of the last feedback, not the point of the drop event.
    m_document->MovePageObject(m_object.data(), &m_page, AsPage(m_sourcePage.data()), m_dropPosition.x(),
                               m_dropPosition.y());
    return true;
}

void COlePageDropTarget::DrawFeedback()
{
    // Set even when there is no overlay to draw on, since the flag also tells OnDrop that a
    // position has been accepted.
    m_feedbackDrawn = true;
    auto* overlay = static_cast<FeedbackOverlay*>(m_overlay.data());
    if (!overlay)
        return;
    overlay->rectangle = m_feedback;
    overlay->setGeometry(m_page.rect());
    overlay->raise();
    overlay->show();
    overlay->update();
}

void COlePageDropTarget::EraseFeedback()
{
    m_feedbackDrawn = false;
    if (m_overlay)
        m_overlay->hide();
}

bool COlePageDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_page)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // Enter and move events derive from QDropEvent in Qt, so one cast serves all three. A
        // leave event does not, and has its own case.
        auto* drop = static_cast<QDropEvent*>(event);
        const QPoint point = drop->position().toPoint();
        Qt::DropAction action = Qt::IgnoreAction;
        if (event->type() == QEvent::DragEnter) {
            const QObject* source = SourceOf(*drop);
            action = OnDragEnter(drop->mimeData(), source, point);
        } else if (event->type() == QEvent::DragMove) {
            action = OnDragOver(drop->mimeData(), point);
        } else {
            action = OnDrop(drop->mimeData()) ? Qt::MoveAction : Qt::IgnoreAction;
        }
        if (action == Qt::MoveAction) {
            drop->setDropAction(Qt::MoveAction);
            drop->accept();
        } else {
            drop->setDropAction(Qt::IgnoreAction);
            drop->ignore();
        }
        // Handled even when refused, so the page's own drag handling does not run and change the
        // answer.
        return true;
    }
    case QEvent::DragLeave:
        OnDragLeave();
        return true;
    default:
        return false;
    }
}
