// The frame of the list views (the summary list, the receiver list): a view with a title area
// across its top that shows its record's name, the list below it with 10-pixel margins, and the
// view line of the configuration file that keeps the view's position, its pixel size and the
// widths of the list's visible columns. While resizable (layout reconfiguration allowed) the view
// has a 4-pixel sizing border inside its window, which the operator drags to resize it; its client
// area is the window less that border, and the rectangles below are in client coordinates.
// User-interface thread only.
#pragma once

#include "console/shell/quv_page_object.h"

#include <QRect>
#include <QSize>

#include <array>

class ListCustomListCtrl;

class ListObjectView : public QuvPageObject {
    Q_OBJECT
public:
    // The rectangles: the inner client area, the title area, the title text, the list (and the
    // receiver list's two buttons).
    enum { kInnerRect = 0, kTitleRect = 1, kLabelRect = 2, kListRect = 3, kRectCount = 6 };
    // The sizing border's width while the view is resizable.
    static constexpr int kSizingBorder = 4;
    // Sizing-border hit codes, from the left edge round to the bottom right corner.
    enum HitCode { HTNOWHERE = 0, HTLEFT = 10, HTRIGHT = 11, HTTOP = 12, HTTOPLEFT = 13, HTTOPRIGHT = 14,
                   HTBOTTOM = 15, HTBOTTOMLEFT = 16, HTBOTTOMRIGHT = 17 };

    ~ListObjectView() override;

    // The view at its default size at the page's zoom and at its logical position, the title in
    // the top tenth of the inner area and the list below it.
    void RecalcLayout() override;
    void SetResizable(bool resizable) override;
    bool IsResizable() const { return m_bResizable; }
    // The view line: a line without an index, x and y binds nothing; a size or column widths the
    // line lacks take their defaults.
    void ReadFromConfig(CStdioFileEx& file) override;
    void WriteToConfig(CStdioFileEx& file) override;
    bool ReadIfRecordCode(CStdioFileEx& file, int code) override;
    // 0 the background, 1 and 2 the title, 3 the rows, 255 all of it.
    void Update(int updateKind) override;
    using QuvPageObject::Update;

    const std::array<QRect, kRectCount>& Rects() const { return m_cRectArray; }
    ListCustomListCtrl* List() const { return m_pList; }
    // The window less the sizing border, at (0, 0).
    QRect ClientRect() const;
    // The client area less 3 pixels each side (along an axis only when longer than 6 pixels).
    QRect InnerClientRect() const;
    // The sizing border's hit code at a point of the window.
    HitCode HitTest(const QPoint& point) const;
    // A press on the sizing border: the configuration counts as changed (in layout
    // reconfiguration mode).
    void OnNcLButtonDown(int hitCode);
    // The smallest size the operator may drag the view to.
    QSize MinimumTrackSize() const;
    // The default size at the page's zoom, in pixels.
    QSize DefaultDeviceSize() const;

protected:
    ListObjectView(QWidget* page, SizeInfo* sizeInfo);
    // Makes the view what its list makes it: kind, tag, the list (taken as a child), the layout,
    // the resizable border.
    void InitListObjectView(int kindCode, const char* tagFormat, int tagCode, ListCustomListCtrl* list,
                            bool layoutAllowed);

    // What differs between the lists.
    virtual QSize DefaultLogicalSize() const = 0;
    virtual COLORREF BackgroundColor() const = 0;
    virtual COLORREF TitleColor() const = 0;
    virtual COLORREF TitleTextColor() const = 0;
    virtual void FillList() = 0;
    // The record's name in the title; the summary list logs its absence.
    virtual void DrawLabel(QPainter& painter);
    // The children below the title besides the list, on layout (`sizing` false) or on a size change.
    virtual void LayoutChildren(bool /*sizing*/) {}
    // The list's bottom edge: 10 pixels above the inner area's bottom.
    virtual int ListBottomEdge() const;
    // The narrowest the list may become (its column 0).
    virtual int MinimumListWidth() const;
    virtual int ExtraMinimumHeight() const { return 0; }

    // The size handling: the inner area, the title's right edge and the list follow the client
    // area.
    void OnSize();
    // Moves and sizes the window (pixels) and lays the inside out for its new size.
    void MoveWindow(const QRect& geometry);
    QPoint ClientOrigin() const;
    void PlaceList();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    std::array<QRect, kRectCount> m_cRectArray{};
    ListCustomListCtrl* m_pList = nullptr;

private:
    void TrackSizing(const QPoint& globalPoint);
    // After the operator dragged the left or top edge, the view's logical position follows its
    // window.
    void FollowMovedWindow();
    static Qt::CursorShape SizingCursor(HitCode hit);

    bool m_bResizable = false;
    HitCode m_sizing = HTNOWHERE;
    QPoint m_sizingStart;
    QRect m_sizingGeometry;
};
