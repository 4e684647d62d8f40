// The base of every control placed on a page: radio channel controls, function buttons, telephone
// and intercom lines and the other object views. A page object keeps its position on its page in
// millimetres (SizeInfo converts it at its page's zoom), paints its face, and tells a click from
// the start of a drag: a left press followed by a move of more than 4 pixels either way hands the
// object to the main window for a drag, a press released before that is a click.
#pragma once

#include "console/services/object_view_service.h"
#include "support/colorref.h"

#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class CStdioFileEx;
class SizeInfo;

// Posted to the main window when a page object starts to be dragged: wparam 1, lparam a
// PageObjectDragRecord made with new, which the receiver owns and deletes.
inline constexpr std::uint32_t WM_USER_DRAG_PAGE_OBJECT = 0x8414;

// What a drag carries: the ids of the object and of the page it sits on (its parent window), never
// their addresses. The receiver finds them again with PageObject::FromId and PageWindowIds::Find;
// either answers null when the window was destroyed after the drag was posted.
struct PageObjectDragRecord {
    std::uint32_t objectId = 0;
    std::uint32_t pageId = 0;  // 0: the object sat on no window
    std::uint32_t reserved = 0;
};

// Process-unique ids of the page windows and page objects. A page object has its id from its
// construction; any other window gets one the first time it is asked for. An id is never 0 and is
// not given to another window while its own lives. User-interface thread only.
class PageWindowIds {
public:
    // The window's id; 0 for null.
    static std::uint32_t IdOf(QWidget* window);
    // The living window of that id; null for 0, for an id never given, or once the window is gone.
    static QWidget* Find(std::uint32_t id);
};

class PageObject : public QWidget, public PageObjectView {
    Q_OBJECT

public:
    // No position yet (0, 0), no label font, no press pending. The size info is not owned.
    explicit PageObject(SizeInfo* sizeInfo, QWidget* parent = nullptr);
    ~PageObject() override;

    // The operations an object view may override, with the base's behaviour.
    // The face colour fills the object (the system's button face).
    virtual COLORREF GetFaceColor() const;
    virtual COLORREF GetAltFaceColor() const;
    // Nothing: a view recomputes its size from the base cell and its page's zoom.
    void RecalcLayout() override {}
    virtual void ReadFromConfig(CStdioFileEx& /*file*/) {}
    void WriteToConfig(CStdioFileEx& /*file*/) override {}
    // No record: kind 255, index 0.
    int GetDbKind() const override { return 255; }
    int GetDbIndex() const override { return 0; }
    void OnObjectClicked() override {}
    virtual void SetResizable(bool /*resizable*/) {}

    // Stores the logical position, moves the object to it at its page's zoom, raises it above its
    // siblings and shows it.
    void SetPosition(QPoint position);
    // The stored logical position (not read back from the window).
    QPoint GetPosition() const { return m_position; }
    void SetPosition(int x, int y) override { SetPosition(QPoint(x, y)); }
    void GetPosition(int& x, int& y) const override;

    // Fits a label's text into the available size along one axis: true when it fits in the font
    // as it is (the out size untouched). Otherwise smaller fonts are tried one step at a time, by
    // height a pixel size one less, by width a stretch one percent narrower, until the text fits or
    // the pixel size or stretch has come down to 1; the out size then gets the average character
    // width (width) and the pixel size (height) reached, and the answer is false. The font itself
    // is not changed.
    bool ShrinkFontToFit(const QFont& font, const QString& text, bool byWidth, QSize available, QSize& out) const;

    // Posts WM_USER_DRAG_PAGE_OBJECT to the main window; nothing when there is none.
    void StartDrag();

    std::uint32_t GetObjectId() const { return m_objectId; }
    // The living page object of that id, else null.
    static PageObject* FromId(std::uint32_t id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // A subclass that handles the left button itself passes the press and the release on here.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

    SizeInfo* m_pSizeInfo;

private:
    QPoint m_position;
    std::uint32_t m_objectId;
    // A left press is pending: neither a click nor a drag yet.
    bool m_dragArmed = false;
    QPoint m_buttonDown;
};
