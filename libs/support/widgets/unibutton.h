// The push button of the radio channel controls: its window has the shape of a region (a
// circle, an oval, any outline), its face is one of five images drawn for its states, a picture
// may lie over the face, and it lights up while the pointer is over it.
#pragma once

#include "support/colorref.h"
#include "support/widgets/gen_cbutton.h"

#include <QPixmap>
#include <QRegion>

#include <array>

class QPainter;
class QSvgRenderer;

class CUniButton : public gen_cbutton {
    Q_OBJECT
public:
    // The five state images, in the order they are drawn.
    enum State { kNormal = 0, kPressed = 1, kHover = 2, kDisabled = 3, kFocus = 4, kStateCount = 5 };

    explicit CUniButton(bool ownState = true, QWidget* parent = nullptr);
    ~CUniButton() override;

    // Creates the button over the region's bounding box, placed at x, y in the parent (the
    // region's own position does not matter). False without a parent.
    bool Create(const QString& text, unsigned style, int x, int y, const QRegion& region, QWidget* parent, int id);
    // The same with the border style (1 single edge, 2 double edge) and the colours.
    bool Create(const QString& text, unsigned style, int x, int y, const QRegion& region, QWidget* parent, int id,
                int borderStyle, COLORREF normal, COLORREF pressed, COLORREF hover, COLORREF disabled);

    void SetColors(COLORREF normal, COLORREF pressed, COLORREF hover, COLORREF disabled);
    // A new shape in the parent's coordinates; the button moves onto its bounding box.
    void SetRegion(const QRegion& region);
    // The picture over the face, or null; the caller keeps it alive while the button shows it.
    void SetMetafile(QSvgRenderer* picture);
    QSvgRenderer* Metafile() const { return m_picture; }
    void SetTrackWhenInactive(bool track) { m_bTrackWhenInactive = track; }

    COLORREF Color(State state) const { return m_colors[state]; }
    int BorderStyle() const { return m_nBorder; }
    const QRegion& Region() const { return m_rgn; }
    QPoint CenterPoint() const { return m_CenterPoint; }
    bool IsHovered() const { return m_bHover; }
    // The state image the next paint shows.
    State CurrentState() const;
    // The state image as last built (null before the first paint after a change).
    const QPixmap& StateImage(State state) const { return m_images[state]; }

    // The focus face: a little darker than the normal one.
    static COLORREF FocusColor(COLORREF normal);

protected:
    // The edge of the shape; `pressed` for the pressed image only.
    virtual void DrawRegionBorder(QPainter& painter, const QRegion& region, bool pressed);
    // Lets a derived button place the picture inside the client rectangle.
    virtual void AdjustPictureRect(QRect& rect);

    bool PressHook(int* pressKind) override;
    bool ReleaseHook() override;

    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void TakeRegion(const QRegion& region);
    void RebuildImages();
    void DrawCaption(QPainter& painter, bool pressed, bool disabledLook);
    // The picture drawn at `size`, kept until the picture or the size changes: a button is drawn
    // again whenever what is around it is, and drawing the picture from its shapes every time was
    // most of a page's repaint under a flood of calls.
    const QPixmap& PictureImage(QSize size);
    void SetHover(bool hover);

    int m_nBorder = 1;
    std::array<COLORREF, kStateCount> m_colors{};
    std::array<QPixmap, kStateCount> m_images;
    bool m_bNeedBitmaps = true;
    QRegion m_rgn;
    QPoint m_CenterPoint;
    bool m_bHover = false;
    QSvgRenderer* m_picture = nullptr;
    QPixmap m_pictureImage;
    QMetaObject::Connection m_pictureChanged;
    bool m_bTrackWhenInactive = false;
};
