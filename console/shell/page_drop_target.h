// Dropping page objects on pages. The main window runs the drag of a page object; what travels in
// the drag's data is only a token of that drag (the process id and a serial), so data that another
// program offers, or a stale token, can name nothing here. The object, its page and the document
// whose rules apply stay with the drag on this side (PageObjectDragState).
//
// Every page has a COlePageDropTarget. While a drag it accepts is over the page, it draws a focus
// rectangle with the object's size at the page's zoom, snapped to the layout grid, on an overlay
// above the page's objects, and asks the document whether and where the object may land.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <functional>
#include <optional>

class CMultiplePageDoc;
class PageObject;
class QDropEvent;
class QMimeData;
class QWidget;
class ResourcePage;
class ResourcePageService;
class SizeInfo;

// The data type under which a page object's drag offers its token.
inline constexpr char kPageObjectsMimeType[] = "application/x-crtpageobjects";

// The drag of a page object that this process runs.
struct PageObjectDrag {
    std::uint64_t serial = 0;
    std::uint32_t objectId = 0;  // PageObject::FromId
    std::uint32_t pageId = 0;    // PageWindowIds::Find
    CMultiplePageDoc* document = nullptr;
};

// The one drag of the process, if any. User-interface thread only.
class PageObjectDragState {
public:
    // A drag with a serial never given before becomes the current one.
    static const PageObjectDrag& Begin(std::uint32_t objectId, std::uint32_t pageId, CMultiplePageDoc* document);
    // No drag is current any more.
    static void End();
    // Sets the current drag as it is (tests).
    static void SetCurrent(const std::optional<PageObjectDrag>& drag);
    static const std::optional<PageObjectDrag>& Current();
    // The current drag when the data offers the page-object type with that drag's token; null for
    // other data, another process's token or an older drag's.
    static const PageObjectDrag* FromData(const QMimeData* data);

    // The drag's token: this process's id and the serial, 12 bytes, big-endian.
    static QByteArray Token(const PageObjectDrag& drag);
    static constexpr int kTokenSize = 12;
};

class COlePageDropTarget : public QObject {
    Q_OBJECT

public:
    // Serves the page: the page accepts drops and this target takes its drag events. Nothing
    // is drawn yet. The size info is shared, not owned.
    COlePageDropTarget(ResourcePage& page, SizeInfo* sizeInfo);
    ~COlePageDropTarget() override;
    COlePageDropTarget(const COlePageDropTarget&) = delete;
    COlePageDropTarget& operator=(const COlePageDropTarget&) = delete;

    // The object, source page and document of the drag that entered last; null when it was
    // refused. Points are in the page's coordinates. Each answers Qt::MoveAction or
    // Qt::IgnoreAction.
    Qt::DropAction OnDragEnter(const QMimeData* data, const QObject* source, QPoint point);
    Qt::DropAction OnDragOver(const QMimeData* data, QPoint point);
    void OnDragLeave();
    // True when the document was asked to put the object at the drop position.
    bool OnDrop(const QMimeData* data);

    bool IsFeedbackDrawn() const { return m_feedbackDrawn; }
    QRect FeedbackRect() const { return m_feedback; }
    // Where the object would land, in millimetres, on the grid.
    QPoint DropPosition() const { return m_dropPosition; }
    // The window the feedback is drawn on; it lies over the page and shows only while drawn.
    QWidget* Overlay() const;

    // Where a drag event's source is found; by default QDropEvent::source(), which only a drag
    // started in this process has. Tests give events a source this way; null restores the default.
    using SourceLookup = std::function<const QObject*(const QDropEvent&)>;
    static void SetSourceLookup(SourceLookup lookup);
    // The event's source as that lookup finds it; the other drop targets of page objects ask the same.
    static const QObject* SourceOf(const QDropEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Clear();
    bool HasAll() const;
    bool CanDrop() const;
    void DrawFeedback();
    void EraseFeedback();
    static void ReportOutOfResources();

    ResourcePage& m_page;
    QPointer<PageObject> m_object;
    QPointer<QWidget> m_sourcePage;
    CMultiplePageDoc* m_document = nullptr;
    std::optional<QPoint> m_lastPoint;
    QPoint m_grabOffset;
    QRect m_feedback;
    QPoint m_dropPosition;
    QRect m_objectRect;  // on the screen, the object's size at the page's zoom
    bool m_feedbackDrawn = false;
    SizeInfo* m_sizeInfo;
    QPointer<QWidget> m_overlay;
};
