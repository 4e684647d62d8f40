/*
 * Hosts a page of objects in a dockable pane and, for the object bar, keeps them in one row or
 * column as they are added, removed, dropped or turned. The base class lays out the page and reads
 * and writes its configuration header. The bar class gathers positions and sizes from the page,
 * lets the dock_bar functions compute new ones and writes them back. The page owns the objects and
 * their order; the bar remembers its orientation and its largest object width and height, from
 * which the stored pane sizes follow.
 */
#include "console/shell/dock_page.h"

#include "console/services/console_services.h"
#include "console/shell/dock_bar_geometry.h"
#include "console/shell/resource_page.h"
#include "console/shell/size_info.h"
#include "support/message_box_codes.h"
#include "support/stdiofileex.h"
#include "support/string_table.h"
#include "support/syserrx.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cstdio>

namespace {

constexpr unsigned IDS_DOCKPAGE_CLOSE = 9017;
constexpr unsigned IDS_INVALID_WINDOW_HEADER = 9018;
constexpr std::string_view kEndHeader = "[END HEADER]";

// Gives null for an object that is not a widget, so callers test the result before using it.
QWidget* WidgetOf(PageObjectView* object)
{
    return dynamic_cast<QWidget*>(object);
}

QPoint PositionOf(const PageObjectView* object)
{
    int x = 0;
    int y = 0;
    object->GetPosition(x, y);
    return {x, y};
}

void MoveTo(PageObjectView* object, QPoint position)
{
    object->SetPosition(position.x(), position.y());
}

}  // namespace

void LoadDockPageStrings()
{
    StringTable::Program().Set({
        {IDS_DOCKPAGE_CLOSE, "Close"},
        {IDS_INVALID_WINDOW_HEADER, "Invalid Operation Window Header !"},
    });
}

// ---- CDockPage ----

CDockPage::CDockPage(SizeInfo* sizeInfo, std::uint16_t clipboardFormat, QWidget* parent)
    : Docklet(kBarId, parent), m_pSizeInfo(sizeInfo), m_clipboardFormat(clipboardFormat)
{
    m_pDockPage = std::make_unique<ResourcePage>(this, sizeInfo, std::string());
    m_pDockPage->show();
    SetTitleText(QString::fromStdString(StringTable::Program().Get(IDS_DOCKPAGE_CLOSE)));
    // Has to follow the creation of the page, since LayoutChildren passes over a missing one.
    LayoutChildren();
}

CDockPage::~CDockPage()
{
    try {
        m_pDockPage.reset();
    } catch (...) {
        SYSERR_PRINT(4, "Unspecified exception in CDockPage destructor");
    }
}

// Applies each line as it is read, in whatever order the keys come, so values set before a failure
// stay. Returns true at the end marker alone; an unknown key or the end of the file gives false.
// The first line that WritePageHeader puts before NAME has no case here and must already have been
// consumed.
bool CDockPage::ReadPageHeader(CStdioFileEx& file)
{
    std::string line;
    while (file.ReadString(line)) {
        if (line == kEndHeader) {
            if (IsFloating())
                RecalcParentLayout();
            return true;
        }
        // Splits at the first blank, so a name may contain further blanks. A line without a blank
        // gets an empty key and ends in the error branch below.
        const std::size_t blank = line.find(' ');
        const std::string key = blank == std::string::npos ? std::string() : line.substr(0, blank);
        const std::string value = blank == std::string::npos ? line : line.substr(blank + 1);
        if (key == "NAME") {
            m_pDockPage->SetName(value);
        } else if (key == "ZOOM") {
            int zoom = 0;
            // %i also takes octal and hexadecimal: "010" reads as 8 and "0x10" as 16. When no
            // number is found the zoom keeps its old value and reading goes on.
            const int fieldExtracted = std::sscanf(value.c_str(), "%i", &zoom);
            if (syserr_detail::check(fieldExtracted > 0, __FILE__, __LINE__, "Assertion failure: %s",
                                     "field_extracted > 0"))
                m_pDockPage->SetZoom(zoom);
            m_pDockPage->RecalcAllObjects();
        } else {
            ConsoleServices::Shell().MessageBox(StringTable::Program().Get(IDS_INVALID_WINDOW_HEADER), std::string(),
                                                MBD_OK);
            return false;
        }
    }
    return false;
}

void CDockPage::WritePageHeader(CStdioFileEx& file, const ResourcePage& page, const std::string& firstLine) const
{
    file.WriteString(firstLine + "\n");
    file.WriteString("NAME " + page.GetName() + "\n");
    file.WriteString("ZOOM " + std::to_string(page.GetZoom()) + "\n");
    file.WriteString(std::string(kEndHeader) + "\n");
    // Objects come after the end marker, where ReadPageHeader has already stopped, so reading them
    // back is a separate step.
    if (m_bWriteObjects) {
        for (PageObjectView* object : page.PageObjects())
            object->WriteToConfig(file);
    }
    file.WriteString("[END DOCKABLE PAGE]\n\n");
}

// Announces a changed size from the inside out: this widget, its pane if it has one, then the
// widget around the pane.
void CDockPage::RecalcParentLayout()
{
    updateGeometry();
    if (QDockWidget* pane = Pane()) {
        pane->updateGeometry();
        if (QWidget* frame = pane->parentWidget())
            frame->updateGeometry();
    }
}

void CDockPage::LayoutChildren()
{
    if (m_pDockPage) {
        QRect area = rect();
        if (!IsFloating())
            area.setTop(area.top() + GetTitleBarHeight());
        m_pDockPage->setGeometry(area);
    }
    Docklet::LayoutChildren();
}

void CDockPage::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
}

// ---- CDockPageObjToolBar ----

CDockPageObjToolBar::CDockPageObjToolBar(SizeInfo* sizeInfo, std::uint16_t clipboardFormat, QWidget* parent)
    : CDockPage(sizeInfo, clipboardFormat, parent)
{
    // Starting sizes; once objects are measured, GrowFor and FitSizesToObjects replace the
    // thickness across the bar and keep the 300 along it.
    SetStoredSize(DockState::Horizontal, {300, kInitialObjectSize});
    SetStoredSize(DockState::Vertical, {kInitialObjectSize, 300});
    SetStoredSize(DockState::Floating, {300, kInitialObjectSize});
}

std::vector<PageObjectView*> CDockPageObjToolBar::Objects() const
{
    return GetPage()->PageObjects();
}

std::vector<QRect> CDockPageObjToolBar::ObjectRects() const
{
    // Objects without a widget are left out, so an index into this list need not match one into
    // Objects().
    std::vector<QRect> rects;
    for (PageObjectView* object : Objects()) {
        if (const QWidget* widget = WidgetOf(object))
            rects.push_back(widget->geometry());
    }
    return rects;
}

QRect CDockPageObjToolBar::LogicalRect(PageObjectView* object) const
{
    QWidget* widget = WidgetOf(object);
    // An object without a widget has no extent and so takes up no room on the bar.
    if (!widget)
        return {PositionOf(object), QSize(0, 0)};
    QRect rect = widget->geometry();
    // Converts the rectangle in place; without size information the pixel values are returned as
    // they are.
    if (SizeInfo* sizeInfo = GetSizeInfo())
        sizeInfo->RectToLogical(widget, rect);
    return rect;
}

void CDockPageObjToolBar::AddObject(std::unique_ptr<PageObjectView> object, QPoint logical)
{
    if (!syserr_detail::check(object != nullptr, __FILE__, __LINE__, "verify(%s) failure", "pPageObj != NULL"))
        return;
    // The plain pointer is taken before ownership moves to the page, because the steps below still
    // need the object.
    PageObjectView* added = object.get();
    GetPage()->AddPageObject(std::move(object));
    // Comes before InsertAt, which reads the object's size from its widget.
    added->RecalcLayout();
    InsertAt(added, logical.x(), logical.y());
    GrowFor(added);
    RecalcParentLayout();
    NotifySizedOrMoved();
}

// Expects the object to be in the page's list already. Places it on the axis, moves the others to
// make room, then brings the list order into line with the new positions.
void CDockPageObjToolBar::InsertAt(PageObjectView* object, int x, int y)
{
    if (!syserr_detail::check(object != nullptr, __FILE__, __LINE__, "verify(%s) failure", "pPageObj != NULL"))
        return;
    const QPoint target = dock_bar::ClampToAxis({x, y}, m_bHorizontal);
    if (QWidget* widget = WidgetOf(object))
        widget->hide();
    // The requested point is set before the geometry is read below, because the overlap test
    // compares window rectangles.
    MoveTo(object, target);

    // Two parallel lists without the object itself, so an index from the plan fits both.
    std::vector<PageObjectView*> others;
    std::vector<dock_bar::Item> items;
    for (PageObjectView* each : Objects()) {
        if (each == object)
            continue;
        const QWidget* widget = WidgetOf(each);
        others.push_back(each);
        items.push_back({PositionOf(each), LogicalRect(each).size(), widget ? widget->geometry() : QRect()});
    }
    const QWidget* own = WidgetOf(object);
    const dock_bar::Item placed{target, LogicalRect(object).size(), own ? own->geometry() : QRect()};
    const dock_bar::InsertPlan plan = dock_bar::PlanInsert(items, placed, m_bHorizontal);

    if (plan.shift != 0) {
        const std::vector<QPoint> shifted = dock_bar::ShiftedPositions(items, plan, m_bHorizontal);
        for (std::size_t i = 0; i < others.size(); ++i) {
            if (shifted[i] != items[i].position)
                MoveTo(others[i], shifted[i]);
        }
    }
    MoveTo(object, plan.target);
    // ListIndexFor gets the positions from before the shift, the same ones the plan was made from.
    if (!others.empty())
        MoveInList(object, dock_bar::ListIndexFor(items, plan, m_bHorizontal));
}

// The index counts the list without the object: in A B C, moving A to 2 gives B C A. An index past
// the end means the end.
void CDockPageObjToolBar::MoveInList(PageObjectView* object, std::size_t index)
{
    ResourcePage& page = *GetPage();
    const std::vector<PageObjectView*> current = page.PageObjects();
    std::vector<PageObjectView*> wanted;
    for (PageObjectView* each : current) {
        if (each != object)
            wanted.push_back(each);
    }
    wanted.insert(wanted.begin() + static_cast<std::ptrdiff_t>(std::min(index, wanted.size())), object);
    // Finds the first place where the order changes. Moving D to index 1 in A B C D gives A D B C,
    // so A stays and the other three are taken out and put back; an unchanged order touches
    // nothing.
    const auto differ = std::mismatch(current.begin(), current.end(), wanted.begin());
    if (differ.first == current.end())
        return;

    // The page only appends, so the tail from the first difference on leaves the list and comes
    // back in the wanted order, keeping its windows as they were shown and the active object.
    PageObjectView* active = page.GetActiveObject();
    const auto from = static_cast<std::size_t>(differ.first - current.begin());
    std::vector<std::unique_ptr<PageObjectView>> tail;
    std::vector<bool> shown;
    for (std::size_t i = from; i < wanted.size(); ++i) {
        const QWidget* widget = WidgetOf(wanted[i]);
        // isHidden() tells the widget's own state, whereas isVisible() would also be false
        // whenever a parent is hidden.
        shown.push_back(widget && !widget->isHidden());
        tail.push_back(page.RemovePageObjectFromList(wanted[i]));
    }
    for (std::size_t i = 0; i < tail.size(); ++i) {
        // Fetched before the move below, which leaves tail[i] empty.
        QWidget* widget = WidgetOf(tail[i].get());
        page.AddPageObject(std::move(tail[i]));
        if (widget && shown[i])
            widget->show();
    }
    // Set last, because the active object may itself have been in the tail.
    page.SetActiveObject(active);
}

// Closes the gap and hands ownership to the caller. An object that is not on the bar is logged and
// gives null, with nothing moved.
std::unique_ptr<PageObjectView> CDockPageObjToolBar::RemoveObject(PageObjectView* object)
{
    const std::vector<PageObjectView*> objects = Objects();
    const auto found = std::find(objects.begin(), objects.end(), object);
    if (!syserr_detail::check(object != nullptr && found != objects.end(), __FILE__, __LINE__,
                              "Assertion failure: %s", "GetPage()->RemovePageObjectFromList(pPageObj)"))
        return nullptr;
    // Measured while the object is still in the list, since its extent is the distance the later
    // ones move back. The window rectangles stay empty because PositionsAfterRemoval does not read
    // them.
    std::vector<dock_bar::Item> items;
    for (PageObjectView* each : objects)
        items.push_back({PositionOf(each), LogicalRect(each).size(), QRect()});
    const auto removed = static_cast<std::size_t>(found - objects.begin());
    const std::vector<QPoint> positions = dock_bar::PositionsAfterRemoval(items, removed, m_bHorizontal);
    for (std::size_t i = removed + 1; i < objects.size(); ++i)
        MoveTo(objects[i], positions[i - 1]);
    std::unique_ptr<PageObjectView> taken = GetPage()->RemovePageObjectFromList(object);
    RecalcParentLayout();
    NotifySizedOrMoved();
    return taken;
}

// Drops all gaps, unlike RepositionAll, which keeps them. Each object is measured after its move,
// and that size sets the start of the next.
void CDockPageObjToolBar::ArrangeObjects()
{
    QPoint next(0, 0);
    for (PageObjectView* object : Objects()) {
        MoveTo(object, next);
        const QSize size = LogicalRect(object).size();
        next += m_bHorizontal ? QPoint(size.width(), 0) : QPoint(0, size.height());
    }
}

void CDockPageObjToolBar::RecalcSize()
{
    const std::vector<PageObjectView*> objects = Objects();
    // An empty bar takes the size of one base cell at the page's zoom, so it keeps some thickness.
    if (objects.empty()) {
        QSize cell(SizeInfo::kBaseCellWidth, SizeInfo::kBaseCellHeight);
        if (SizeInfo* sizeInfo = GetSizeInfo())
            sizeInfo->CellSizeToDevice(cell, GetPage()->GetZoom());
        m_widestObject = cell.width();
        m_tallestObject = cell.height();
    } else {
        // Starts again from a floor of 5 pixels, so the maxima can also shrink here; GrowFor can
        // do no more than raise them.
        m_widestObject = 5;
        m_tallestObject = 5;
        for (PageObjectView* object : objects) {
            if (const QWidget* widget = WidgetOf(object)) {
                m_widestObject = std::max(m_widestObject, widget->width());
                m_tallestObject = std::max(m_tallestObject, widget->height());
            }
        }
    }
    // Uses the maxima found above, so it has to come after both branches.
    FitSizesToObjects();
    RecalcParentLayout();
    NotifySizedOrMoved();
}

// Adjusts the stored sizes for one new object without measuring the others. With a frame height of
// 6, an object 55 high on a bar whose tallest was 40 makes the horizontal size 61 high and the
// floating one 56; the lengths stay.
void CDockPageObjToolBar::GrowFor(const PageObjectView* object)
{
    const QWidget* widget = dynamic_cast<const QWidget*>(object);
    if (!widget)
        return;
    const QSize frame = FrameSize();
    if (widget->width() > m_widestObject) {
        m_widestObject = widget->width();
        SetStoredSize(DockState::Vertical, {m_widestObject + frame.width(), StoredSize(DockState::Vertical).height()});
    }
    if (widget->height() > m_tallestObject) {
        m_tallestObject = widget->height();
        SetStoredSize(DockState::Horizontal,
                      {StoredSize(DockState::Horizontal).width(), m_tallestObject + frame.height()});
        SetStoredSize(DockState::Floating, {StoredSize(DockState::Floating).width(), m_tallestObject + 1});
    }
}

void CDockPageObjToolBar::FitSizesToObjects()
{
    const QSize frame = FrameSize();
    SetStoredSize(DockState::Vertical, {m_widestObject + frame.width(), StoredSize(DockState::Vertical).height()});
    SetStoredSize(DockState::Horizontal, {StoredSize(DockState::Horizontal).width(), m_tallestObject + frame.height()});
    SetStoredSize(DockState::Floating, {StoredSize(DockState::Floating).width(), m_tallestObject + 1});
}

void CDockPageObjToolBar::OnObjectsChanged()
{
    bool offAxis = false;
    for (PageObjectView* object : Objects()) {
        if (QWidget* widget = WidgetOf(object))
            widget->update();
        // A coordinate across the axis shows that the objects still lie the other way: a row at x
        // 0 and 40 on a bar now vertical has its second object off the axis, which turns them all.
        const QPoint at = PositionOf(object);
        offAxis = offAxis || (m_bHorizontal ? at.y() != 0 : at.x() != 0);
    }
    if (offAxis)
        RepositionAll();
}

void CDockPageObjToolBar::SetOrientation(bool horizontal)
{
    // Set first, because OnObjectsChanged judges the positions by the new orientation.
    m_bHorizontal = horizontal;
    OnObjectsChanged();
}

void CDockPageObjToolBar::RepositionAll()
{
    const std::vector<PageObjectView*> objects = Objects();
    // All old positions are collected before the first move, as each new one depends on the gap to
    // the object before it.
    std::vector<dock_bar::Item> items;
    for (PageObjectView* object : objects)
        items.push_back({PositionOf(object), LogicalRect(object).size(), QRect()});
    const std::vector<QPoint> positions = dock_bar::TurnedPositions(items, m_bHorizontal);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        MoveTo(objects[i], positions[i]);
        if (QWidget* widget = WidgetOf(objects[i]))
            widget->update();
    }
}

// Keeps the length it is given but takes the thickness from the largest object, so a resize cannot
// change the size across the bar.
void CDockPageObjToolBar::CommitSize(DockState state, QSize size)
{
    const QSize frame = FrameSize();
    QSize stored = size;
    switch (state) {
    case DockState::Horizontal:
        stored.setHeight(m_tallestObject + frame.height());
        break;
    case DockState::Vertical:
        stored.setWidth(m_widestObject + frame.width());
        break;
    case DockState::Floating: {
        stored.setHeight(m_tallestObject + 1);
        const std::vector<PageObjectView*> objects = Objects();
        const QWidget* first = objects.empty() ? nullptr : WidgetOf(objects.front());
        const QWidget* last = objects.empty() ? nullptr : WidgetOf(objects.back());
        // Spans from the first object's left edge to the last one's right edge plus 2: a first at
        // x 3 and a last at 83, 40 wide, give 122. It relies on the list order matching the order
        // on the bar, which MoveInList maintains; with no objects the given width stays.
        if (first && last)
            stored.setWidth(last->x() + last->width() - first->x() + 2);
        break;
    }
    }
    SetStoredSize(state, stored);
    NotifySizedOrMoved();
}

void CDockPageObjToolBar::resizeEvent(QResizeEvent* event)
{
    // The base class handles the new size first; the axis check then runs on the result.
    CDockPage::resizeEvent(event);
    OnObjectsChanged();
    update();
}
