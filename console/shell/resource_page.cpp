/*
 * Keeps a page's objects in one owning list and does what needs their geometry: painting behind
 * them, moving the focus by arrow key and cascading them into a rectangle. Many steps pass through
 * WidgetOf, since an object on the list need not be a widget; those that are not are skipped for
 * focus and refused by the cascade. The active object is a plain pointer into the list, so it is
 * cleared or replaced whenever its object goes. Arrow keys arrive through a filter on the whole
 * application, go to MoveFocus, and end in SetActiveObject and FocusActiveObject, in that order.
 * Mouse and tab focus reach the page first and are handed on to the active object.
 */
#include "console/shell/resource_page.h"

#include "console/document/config_lines.h"
#include "console/shell/page_drop_target.h"
#include "console/shell/size_info.h"
#include "support/stdiofileex.h"
#include "support/syserrx.h"
#include "support/widgets/widgetcolors.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kDefaultZoom = 100;

QWidget* WidgetOf(PageObjectView* view)
{
    // A cross cast: null both for a null view and for an object that is no widget, so callers need
    // a single test.
    return dynamic_cast<QWidget*>(view);
}

// The centre of the widget's rectangle on the screen, halves dropped as the rectangle's own
// arithmetic does.
QPoint ScreenCentre(const QWidget& widget)
{
    // A widget at 10,10 that is 25 wide has its right edge at 35 and its centre at (10 + 35) / 2 =
    // 22.
    const QPoint topLeft = widget.mapToGlobal(QPoint(0, 0));
    const int right = topLeft.x() + widget.width();
    const int bottom = topLeft.y() + widget.height();
    return {(topLeft.x() + right) / 2, (topLeft.y() + bottom) / 2};
}

bool IsArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

// Whether a centre lies in the key's direction from the reference.
bool LiesToward(int key, const QPoint& centre, const QPoint& reference)
{
    // The comparisons are strict, so the object that has the focus, whose centre is the reference
    // itself, is never its own neighbour. The default stands for the down key, as callers pass
    // only arrow keys.
    switch (key) {
    case Qt::Key_Left:
        return centre.x() < reference.x();
    case Qt::Key_Up:
        return centre.y() < reference.y();
    case Qt::Key_Right:
        return centre.x() > reference.x();
    default:
        return centre.y() > reference.y();
    }
}

// The screen that holds the larger part of the rectangle; null when it lies on none.
QScreen* ScreenHolding(const QRect& rect)
{
    QScreen* holding = nullptr;
    long long largest = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(rect);
        const long long area = static_cast<long long>(common.width()) * common.height();
        // On equal areas the screen listed first stays. A screen that does not touch the rectangle
        // gives area 0 and is never taken.
        if (area > largest) {
            largest = area;
            holding = screen;
        }
    }
    // An empty rectangle has no area on any screen, so its top-left corner decides instead.
    if (!holding && rect.isEmpty())
        holding = QGuiApplication::screenAt(rect.topLeft());
    return holding;
}

}  // namespace

ResourcePage::ResourcePage(QWidget* parent, SizeInfo* sizeInfo, const std::string& name)
    : QWidget(parent), m_name(name), m_background(SystemColor(QPalette::Base)), m_sizeInfo(sizeInfo)
{
    setWindowTitle(QString::fromStdString(name));
    // Qt no longer clears the widget before painting, so paintEvent must cover the whole exposed
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(parent ? parent->rect() : QRect(1, 1, 49, 49));
    hide();
    // The arrow keys are taken before the control that has the focus sees them.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
    // Declared last in the class, the drop target is destroyed before the other members.
    m_dropTarget = std::make_unique<COlePageDropTarget>(*this, sizeInfo);
}

ResourcePage::~ResourcePage()
{
    // The objects go first, while the page is still whole, before its remaining children.
    m_active = nullptr;
    // Deleting a child widget also takes it off the page's child list, so QWidget's destructor
    // does not delete it a second time.
    m_objects.clear();
}

void ResourcePage::SetName(const std::string& name)
{
    m_name = name;
    setWindowTitle(QString::fromStdString(name));
}

void ResourcePage::SetBackgroundColor(std::uint32_t colour)
{
    m_background = colour;
    update();
}

void ResourcePage::AddPageObject(std::unique_ptr<PageObjectView> view)
{
    if (!::syserr_detail::check(view != nullptr, __FILE__, __LINE__, "verify(%s) failure", "pageObj != NULL"))
        return;
    // Changing the parent hides a widget, and nothing here shows it again; that is left to whoever
    // adds the object.
    if (QWidget* widget = WidgetOf(view.get()); widget && widget->parentWidget() != this)
        widget->setParent(this);
    // The object must be on the list before SetActiveObject, which refuses views it does not find
    // there. After the move `view` is empty, hence the pointer is read back from the end of the
    // list.
    m_objects.push_back(std::move(view));
    if (!m_active)
        SetActiveObject(m_objects.back().get());
}

std::unique_ptr<PageObjectView> ResourcePage::RemovePageObjectFromList(PageObjectView* view)
{
    if (!::syserr_detail::check(view != nullptr, __FILE__, __LINE__, "verify(%s) failure", "pageObj != NULL"))
        return nullptr;
    const auto found =
        std::find_if(m_objects.begin(), m_objects.end(), [view](const auto& each) { return each.get() == view; });
    if (found == m_objects.end())
        return nullptr;
    // Ownership leaves the slot first, so that erase destroys an empty pointer and not the object.
    std::unique_ptr<PageObjectView> removed = std::move(*found);
    m_objects.erase(found);
    // Whoever takes the object owns it alone: the page no longer deletes it with its children.
    if (QWidget* widget = WidgetOf(removed.get()))
        widget->setParent(nullptr);
    // This comes after the erase, so front() is the new head. If that head is not a widget, the
    // page is left with no active object.
    if (m_active == view)
        SetActiveObject(m_objects.empty() ? nullptr : m_objects.front().get());
    return removed;
}

std::vector<PageObjectView*> ResourcePage::PageObjects() const
{
    // The pointers are borrowed: each is good only until its object is removed or deleted.
    std::vector<PageObjectView*> views;
    views.reserve(m_objects.size());
    for (const auto& view : m_objects)
        views.push_back(view.get());
    return views;
}

void ResourcePage::DeleteAllPageObjects()
{
    // Cleared before the objects are destroyed, so a focus event that comes meanwhile finds no
    // active object rather than a dying one.
    m_active = nullptr;
    m_objects.clear();
}

bool ResourcePage::HasRecordView(int kindCode, int index) const
{
    return std::any_of(m_objects.begin(), m_objects.end(), [&](const auto& view) {
        return view->GetDbKind() == kindCode && view->GetDbIndex() == index;
    });
}

bool ResourcePage::ReadHeader(CStdioFileEx& file)
{
    std::string line;
    const bool named = file.ReadString(line);
    if (named)
        SetName(line);
    // Reset before the second line is read, so a missing or unusable line gives the default and
    // not the zoom of an earlier header.
    m_zoom = kDefaultZoom;
    if (file.ReadString(line)) {
        const std::vector<long long> zoom = ScanNumbersAfterWord(line, 1);
        // The number is read as a wider type and narrowed only when it fits: 3000000000 is beyond
        // a 32-bit int and leaves the zoom at 100.
        if (!zoom.empty() && zoom[0] >= std::numeric_limits<int>::min() && zoom[0] <= std::numeric_limits<int>::max())
            m_zoom = static_cast<int>(zoom[0]);
    }
    return named;
}

void ResourcePage::RecalcAllObjects()
{
    for (const auto& view : m_objects)
        view->RecalcLayout();
    update();
}

bool ResourcePage::IsListed(const PageObjectView* view) const
{
    return std::any_of(m_objects.begin(), m_objects.end(), [view](const auto& each) { return each.get() == view; });
}

void ResourcePage::SetActiveObject(PageObjectView* view)
{
    m_active = nullptr;
    if (!view)
        return;
    // Membership is tested by comparing addresses, before WidgetOf looks into the object, so a
    // stale pointer is refused without being followed.
    if (!::syserr_detail::check(IsListed(view), __FILE__, __LINE__, "Check failed [%s].",
                                "PageObjectsList->Find(object)"))
        return;
    if (WidgetOf(view))
        m_active = view;
}

void ResourcePage::FocusActiveObject()
{
    if (QWidget* widget = WidgetOf(m_active))
        widget->setFocus(Qt::OtherFocusReason);
}

PageObjectView* ResourcePage::ObjectHolding(const QWidget* widget) const
{
    for (const auto& view : m_objects) {
        const QWidget* object = WidgetOf(view.get());
        // isAncestorOf is false for the widget itself, so the object's own widget needs the
        // separate comparison.
        if (object && (object == widget || object->isAncestorOf(widget)))
            return view.get();
    }
    return nullptr;
}

bool ResourcePage::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the events of every object in the application; the type has to be checked
    // before the cast to a key event.
    if (event->type() != QEvent::KeyPress || !IsArrowKey(static_cast<QKeyEvent*>(event)->key()))
        return false;
    const auto* receiver = qobject_cast<QWidget*>(watched);
    // isAncestorOf counts only widgets in the same window, so a dialog or popup opened from the
    // page keeps its arrow keys.
    if (!receiver || (receiver != this && !isAncestorOf(receiver)))
        return false;
    // The key is consumed even when no object lies that way, so controls on the page do not get
    // arrow keys themselves.
    MoveFocus(static_cast<QKeyEvent*>(event)->key());
    return true;
}

void ResourcePage::MoveFocus(int key)
{
    if (m_objects.size() < 2)
        return;
    const QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return;
    // The object whose control has the focus; outside every object, the focused window's parent.
    const QWidget* holder = WidgetOf(ObjectHolding(focused));
    if (!holder)
        holder = focused->parentWidget();
    if (!holder)
        return;
    // Screen coordinates make the centres comparable even when the holder and the objects have
    // different parents.
    const QPoint reference = ScreenCentre(*holder);

    PageObjectView* nearest = nullptr;
    double shortest = std::numeric_limits<double>::infinity();
    for (const auto& view : m_objects) {
        const QWidget* object = WidgetOf(view.get());
        if (!object)
            continue;
        const QPoint centre = ScreenCentre(*object);
        const double distance = std::hypot(double(centre.x() - reference.x()), double(centre.y() - reference.y()));
        // Direction looks at one axis, distance at both. For the right key from 100,100, a centre
        // at 110,180 (distance about 81) wins over one at 190,100 (distance 90). On a tie the
        // object earlier in the list stays.
        if (LiesToward(key, centre, reference) && distance < shortest) {
            shortest = distance;
            nearest = view.get();
        }
    }
    if (!nearest)
        return;
    SetActiveObject(nearest);
    FocusActiveObject();
}

void ResourcePage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), ToQColor(m_background));
}

void ResourcePage::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
}

void ResourcePage::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    QWidget* active = WidgetOf(m_active);
    const QWidget* focused = QApplication::focusWidget();
    // Focus already inside the active object is left alone, so one of its inner controls does not
    // lose it to the object's outer widget.
    if (active && focused != active && !active->isAncestorOf(focused))
        active->setFocus(Qt::OtherFocusReason);
}

bool ResourcePage::getPotentialVisibleRect(QRect& rect) const
{
    const QRect onScreen(mapToGlobal(QPoint(0, 0)), size());
    QScreen* screen = ScreenHolding(onScreen);
    if (!screen)
        return false;
    // The screen was chosen by its full geometry but the clip uses the available area, so the
    // result can be empty although true is returned. With a page 200 wide at x 1900 on a screen
    // 1920 wide, the visible part is 20 wide and starts at the page's x 0.
    const QRect visible = onScreen.normalized().intersected(screen->availableGeometry().normalized());
    rect = QRect(mapFromGlobal(visible.topLeft()), visible.size());
    return true;
}

int ResourcePage::CascadeStep() const
{
    if (m_cascadeStep)
        return *m_cascadeStep;
    // The product is taken before the division: a title bar of 24 at zoom 50 gives 1200 / 100 + 1
    // = 13.
    return style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) * m_zoom / 100 + 1;
}

bool ResourcePage::autoLayoutObjectsInRect(const std::vector<PageObjectView*>& objects,
                                           const std::optional<QRect>& rect)
{
    if (!SYSERR_VERIFY(m_sizeInfo))
        return false;
    QRect area;
    if (rect) {
        area = *rect;
    } else if (!::syserr_detail::check(getPotentialVisibleRect(area), __FILE__, __LINE__, "verify(%s) failure",
                                       "getPotentialVisibleRect(pageRect)")) {
        return false;
    }
    area = area.normalized();
    // Edges as the cascade counts them: right and bottom lie just past the area.
    const int left = area.x();
    const int top = area.y();
    const int right = left + area.width();
    const int bottom = top + area.height();
    const int step = CascadeStep();

    int x = left;
    int y = top;
    int columnEdge = 0;
    for (PageObjectView* view : objects) {
        QWidget* widget = WidgetOf(view);
        if (!::syserr_detail::check(widget != nullptr, __FILE__, __LINE__, "verify(%s) failure",
                                    "*citr && ::IsWindow((*citr)->m_hWnd)"))
            return false;
        const int width = widget->width();
        const int height = widget->height();
        // With an area of 300 by 200 at 0,0, step 20 and objects of 100 by 150, three go to y 0,
        // 20 and 40. The fourth would end at 60 + 150 = 210, so it starts a column at 100,0.
        if (y + height > bottom) {
            x = columnEdge;
            y = top;
        }
        if (x + width > right) {
            x = left;
            y = top;
            // The edge is set back with the restart; otherwise the next column would begin right
            // of the columns already filled. In the example above the tenth object would end at
            // 400, so it returns to 0,0 and the edge drops from 300 to 100.
            columnEdge = left + width;
        }
        QPoint logical(x, y);
        // The conversion works on a copy, so x and y go on counting in pixels for the next object.
        m_sizeInfo->ToLogicalPosition(widget, logical);
        view->SetPosition(logical.x(), logical.y());
        y += step;
        columnEdge = std::max(columnEdge, x + width);
    }
    return true;
}
