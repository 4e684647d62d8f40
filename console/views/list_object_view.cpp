/*
 * Gives a page object that hosts one list below a title strip its layout, painting, mouse sizing
 * and its lines in the configuration file. The rectangles in m_cRectArray are in client
 * coordinates, which begin inside the sizing border, so placing the list or painting has to add
 * ClientOrigin. RecalcLayout makes them at the default size; OnSize afterwards moves only right
 * and bottom edges and so needs RecalcLayout to have run. InitListObjectView comes first because
 * it supplies the list; reading the configuration and dragging the border then both go through
 * MoveWindow to OnSize.
 */
#include "console/views/list_object_view.h"

#include "console/document/console_doc.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/shell/size_info.h"
#include "console/views/list_custom_list_ctrl.h"
#include "console/views/list_view_line.h"
#include "support/stdiofileex.h"
#include "support/syserrx.h"
#include "support/widgets/widgetcolors.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The margin between the inner area's edges, the title and the list.
constexpr int kListMargin = 10;

// The right edge is exclusive, unlike QRect::right(): from left 10 to right 110 is a width of 100.
void SetRightEdge(QRect& rect, int right)
{
    rect.setWidth(right - rect.left());
}

void SetBottomEdge(QRect& rect, int bottom)
{
    rect.setHeight(bottom - rect.top());
}

// A rectangle as a window can take it: no negative extent.
QRect WindowRect(const QRect& rect)
{
    return QRect(rect.topLeft(), QSize(std::max(0, rect.width()), std::max(0, rect.height())));
}

}  // namespace

ListObjectView::ListObjectView(QWidget* page, SizeInfo* sizeInfo) : QuvPageObject(sizeInfo, page)
{
    setObjectName(QStringLiteral("1"));
}

ListObjectView::~ListObjectView() = default;

// The list becomes this widget's child and is deleted with it. Reparenting hides a widget, hence
// the show() on the list. The list has to be set before the layout, which places it.
void ListObjectView::InitListObjectView(int kindCode, const char* tagFormat, int tagCode, ListCustomListCtrl* list,
                                        bool layoutAllowed)
{
    SetKindAndTag(kindCode, tagFormat, tagCode);
    m_pList = list;
    m_pList->setParent(this);
    m_pList->raise();
    m_pList->show();
    RecalcLayout();
    SetResizable(layoutAllowed);
    show();
}

QPoint ListObjectView::ClientOrigin() const
{
    return m_bResizable ? QPoint(kSizingBorder, kSizingBorder) : QPoint(0, 0);
}

QRect ListObjectView::ClientRect() const
{
    const int border = m_bResizable ? 2 * kSizingBorder : 0;
    return QRect(0, 0, std::max(0, width() - border), std::max(0, height() - border));
}

// Keeps 3 pixels free on each side for the focus frame: 200 by 100 becomes 194 by 94. An extent of
// 6 or less is left whole, since the margins would use it up.
QRect ListObjectView::InnerClientRect() const
{
    QRect inner = ClientRect();
    if (inner.width() > 6)
        inner.adjust(3, 0, -3, 0);
    if (inner.height() > 6)
        inner.adjust(0, 3, 0, -3);
    return inner;
}

QSize ListObjectView::DefaultDeviceSize() const
{
    QSize size = DefaultLogicalSize();
    if (m_pSizeInfo)
        m_pSizeInfo->ToDeviceSize(this, size);
    return size;
}

int ListObjectView::ListBottomEdge() const
{
    return BottomEdge(m_cRectArray[kInnerRect]) - kListMargin;
}

int ListObjectView::MinimumListWidth() const
{
    return m_pList ? m_pList->columnWidth(0) : 0;
}

void ListObjectView::PlaceList()
{
    if (m_pList)
        m_pList->setGeometry(WindowRect(m_cRectArray[kListRect].translated(ClientOrigin())));
}

void ListObjectView::RecalcLayout()
{
    if (!m_pSizeInfo)
        return;
    // Always the default size: the pixel size of the file holds only until the layout is made anew.
    QPoint position = GetPosition();
    m_pSizeInfo->ToDevicePosition(this, position);
    // Setting the geometry can already run OnSize through resizeEvent on the old rectangles; the
    // steps below replace that result, so they must follow.
    setGeometry(QRect(position, DefaultDeviceSize()));

    const QRect inner = InnerClientRect();
    m_cRectArray[kInnerRect] = inner;
    // The title takes the top tenth.
    const int titleBottom = BottomEdge(inner) + (inner.top() - BottomEdge(inner)) * 9 / 10;
    // An inner area from 3 to 203 gives 203 + (-200 * 9 / 10) = 23 for the title's bottom, a strip
    // 20 high.
    m_cRectArray[kLabelRect] = FromEdges(inner.left(), inner.top(), RightEdge(inner), titleBottom);
    m_cRectArray[kTitleRect] = m_cRectArray[kLabelRect];
    LayoutChildren(false);
    m_cRectArray[kListRect] = FromEdges(inner.left() + kListMargin, titleBottom + kListMargin,
                                        RightEdge(inner) - kListMargin, ListBottomEdge());
    PlaceList();
    update();
}

void ListObjectView::OnSize()
{
    if (!m_pList)
        return;
    const QRect inner = InnerClientRect();
    m_cRectArray[kInnerRect] = inner;
    // The title keeps its height.
    SetRightEdge(m_cRectArray[kLabelRect], RightEdge(inner));
    SetRightEdge(m_cRectArray[kTitleRect], RightEdge(m_cRectArray[kLabelRect]));
    LayoutChildren(true);
    SetRightEdge(m_cRectArray[kListRect], RightEdge(inner) - kListMargin);
    SetBottomEdge(m_cRectArray[kListRect], ListBottomEdge());
    PlaceList();
    update();
}

void ListObjectView::MoveWindow(const QRect& geometry)
{
    setGeometry(WindowRect(geometry));
    // A hidden window hears of its new size only when shown.
    OnSize();
}

void ListObjectView::resizeEvent(QResizeEvent* event)
{
    QuvPageObject::resizeEvent(event);
    OnSize();
}

void ListObjectView::SetResizable(bool resizable)
{
    // The flag goes first: ClientOrigin and ClientRect read it, and OnSize at the end works from
    // them.
    m_bResizable = resizable;
    // Hovering over the border changes the cursor, which needs moves without a button.
    setMouseTracking(resizable);
    if (!resizable)
        unsetCursor();
    if (m_pList)
        m_pList->ApplyHeaderMode();
    // The client area grew or shrank by the border, and the inside keeps its client coordinates.
    OnSize();
}

// Takes the line that WriteToConfig puts after the tag. A line that cannot be read or parsed, or
// that names an unknown record while none is set, leaves position, size and widths alone.
void ListObjectView::ReadFromConfig(CStdioFileEx& file)
{
    std::string line;
    if (!file.ReadString(line) || !m_pList)
        return;
    const std::optional<ListViewLine> parsed = ParseListViewLine(line, m_pList->DefaultColumnWidths());
    if (!parsed) {
        SYSERR_PRINT(4, "A list view line without a record and position was dropped: %s", line.c_str());
        return;
    }
    if (!m_pDbase)
        m_pDbase = FindResourceRecord(m_iDbKind, parsed->index);
    if (!m_pDbase)
        return;
    SetPosition(parsed->x, parsed->y);
    // The position in the file is logical and the size is in pixels, so only a copy of the
    // position is converted. The height is used whenever a width was given, so the parser has to
    // supply both together.
    QPoint device(parsed->x, parsed->y);
    if (m_pSizeInfo)
        m_pSizeInfo->ToDevicePosition(this, device);
    // The pixel size as it was written, at whatever zoom.
    const QSize size = parsed->width ? QSize(*parsed->width, *parsed->height) : DefaultDeviceSize();
    MoveWindow(QRect(device, size));
    m_pList->SetColumnWidths(parsed->columnWidths);
    Update(255);
}

// Nothing is read when the code is not this view's, so the file stays where it was. A false after
// that means that no record stands behind the view, though its line may be used up; AddView is
// then not called.
bool ListObjectView::ReadIfRecordCode(CStdioFileEx& file, int code)
{
    if (!AcceptsTagCode(code))
        return false;
    ReadFromConfig(file);
    if (!m_pDbase)
        return false;
    FillList();
    m_pDbase->AddView();
    return true;
}

// Writes two lines, the tag and the values; ReadFromConfig expects only the second. The size is
// the whole window's in pixels, border included.
void ListObjectView::WriteToConfig(CStdioFileEx& file)
{
    file.WriteString(m_csDbTag.toStdString());
    const QPoint position = GetPosition();
    const std::vector<int> widths = m_pList ? m_pList->GetColumnWidths() : std::vector<int>();
    file.WriteString(FormatListViewLine(GetDbIndex(), position.x(), position.y(), width(), height(), widths));
}

// Kind 0 repaints everything, 1 and 2 only the title, 3 refills the list, and 255 takes the
// record's name anew, repaints and refills; other kinds do nothing.
void ListObjectView::Update(int updateKind)
{
    switch (updateKind) {
    case 0:
        update();
        return;
    case 1:
    case 2:
        update(m_cRectArray[kTitleRect].translated(ClientOrigin()));
        return;
    case 3:
        FillList();
        return;
    case 255:
        if (m_pDbase) {
            m_csLabels[0] = QString::fromStdString(m_pDbase->GetName());
            UpdateWindowText();
        }
        update();
        FillList();
        return;
    default:
        return;
    }
}

// Works from the outside in: border and focus frame in window coordinates, then, after the
// translation, the inner area and over it the title.
void ListObjectView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(GetFaceColor()));
    if (m_bResizable) {
        // The sizing border: raised, as a window's thick frame.
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, height() - 1, 0, 0);
        painter.drawLine(0, 0, width() - 1, 0);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
        painter.drawLine(width() - 1, height() - 1, 0, height() - 1);
    }
    DrawFocusFrame(painter, ClientRect().translated(ClientOrigin()));
    painter.translate(ClientOrigin());
    painter.fillRect(m_cRectArray[kInnerRect], ToQColor(BackgroundColor()));
    painter.fillRect(m_cRectArray[kTitleRect], ToQColor(TitleColor()));
    DrawLabel(painter);
}

void ListObjectView::DrawLabel(QPainter& painter)
{
    std::string name;
    if (!GetDbName(name))
        return;
    const QRect& label = m_cRectArray[kLabelRect];
    const QString text = QString::fromStdString(name);
    painter.setFont(CreateLabelFont(label, text));
    painter.setPen(ToQColor(TitleTextColor()));
    // Centred on the middle of the title, from its top, spilling over both sides if need be.
    const int middle = label.left() + label.width() / 2;
    painter.drawText(QRect(middle - 2000, label.top(), 4000, label.height()),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, text);
}

// Tests the top and bottom bands first, as they include the corners; a corner is the square where
// two bands meet. Without the sizing border nothing is hit.
ListObjectView::HitCode ListObjectView::HitTest(const QPoint& point) const
{
    if (!m_bResizable)
        return HTNOWHERE;
    const bool left = point.x() < kSizingBorder;
    const bool right = point.x() >= width() - kSizingBorder;
    const bool top = point.y() < kSizingBorder;
    const bool bottom = point.y() >= height() - kSizingBorder;
    if (top)
        return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom)
        return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left)
        return HTLEFT;
    if (right)
        return HTRIGHT;
    return HTNOWHERE;
}

void ListObjectView::OnNcLButtonDown(int hitCode)
{
    if (hitCode >= HTLEFT && hitCode <= HTBOTTOMRIGHT && pDocument_G)
        pDocument_G->SetConfigurationModified(true);
}

// Adds what the window loses to border and frame to the least the contents need: column 0, three
// header heights, the title and the margins. Border aside, a column 0 of 80 pixels gives 6 + 80 +
// 20 = 106 across.
QSize ListObjectView::MinimumTrackSize() const
{
    const QRect inner = InnerClientRect();
    const int headerHeight = m_pList ? m_pList->horizontalHeader()->sizeHint().height() : 0;
    return QSize(width() - inner.width() + MinimumListWidth() + 2 * kListMargin,
                 height() - inner.height() + 3 * headerHeight + m_cRectArray[kTitleRect].height() + 2 * kListMargin +
                     ExtraMinimumHeight());
}

Qt::CursorShape ListObjectView::SizingCursor(HitCode hit)
{
    switch (hit) {
    case HTLEFT:
    case HTRIGHT:
        return Qt::SizeHorCursor;
    case HTTOP:
    case HTBOTTOM:
        return Qt::SizeVerCursor;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return Qt::SizeFDiagCursor;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

void ListObjectView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const HitCode hit = HitTest(event->position().toPoint());
        if (hit != HTNOWHERE) {
            OnNcLButtonDown(hit);
            m_sizing = hit;
            // Global coordinates, because the widget's own origin moves while its left or top edge
            // is dragged.
            m_sizingStart = event->globalPosition().toPoint();
            m_sizingGeometry = geometry();
            event->accept();
            return;
        }
    }
    QuvPageObject::mousePressEvent(event);
}

void ListObjectView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_sizing != HTNOWHERE) {
        TrackSizing(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    if (m_bResizable && event->buttons() == Qt::NoButton)
        setCursor(SizingCursor(HitTest(event->position().toPoint())));
    QuvPageObject::mouseMoveEvent(event);
}

void ListObjectView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_sizing != HTNOWHERE && event->button() == Qt::LeftButton) {
        m_sizing = HTNOWHERE;
        FollowMovedWindow();
        event->accept();
        return;
    }
    QuvPageObject::mouseReleaseEvent(event);
}

// Works from the geometry at the press, not from the last step, so a drag past the smallest size
// and back follows the pointer again. The edge opposite the dragged one stays put: with left 100,
// right 300 and a smallest width of 106, moving the left edge by 150 gives min(250, 194) = 194.
void ListObjectView::TrackSizing(const QPoint& globalPoint)
{
    const QPoint moved = globalPoint - m_sizingStart;
    const QSize smallest = MinimumTrackSize();
    const QRect& start = m_sizingGeometry;
    int left = start.left();
    int top = start.top();
    int right = RightEdge(start);
    int bottom = BottomEdge(start);
    if (m_sizing == HTLEFT || m_sizing == HTTOPLEFT || m_sizing == HTBOTTOMLEFT)
        left = std::min(left + moved.x(), right - smallest.width());
    if (m_sizing == HTRIGHT || m_sizing == HTTOPRIGHT || m_sizing == HTBOTTOMRIGHT)
        right = std::max(right + moved.x(), left + smallest.width());
    if (m_sizing == HTTOP || m_sizing == HTTOPLEFT || m_sizing == HTTOPRIGHT)
        top = std::min(top + moved.y(), bottom - smallest.height());
    if (m_sizing == HTBOTTOM || m_sizing == HTBOTTOMLEFT || m_sizing == HTBOTTOMRIGHT)
        bottom = std::max(bottom + moved.y(), top + smallest.height());
    MoveWindow(FromEdges(left, top, right, bottom));
}

void ListObjectView::FollowMovedWindow()
{
    // A drag of the right or bottom edge leaves the top left corner in place, and the logical
    // position still holds.
    if (!m_pSizeInfo || pos() == m_sizingGeometry.topLeft())
        return;
    // The size is kept aside so that, whatever SetPosition does to the window, it ends with the
    // dragged size at its resulting place.
    const QRect sized = geometry();
    QPoint logical = sized.topLeft();
    m_pSizeInfo->ToLogicalPosition(this, logical);
    SetPosition(logical);
    MoveWindow(QRect(pos(), sized.size()));
}
