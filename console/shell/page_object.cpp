/*
 * Implements the behaviour common to the controls on a page: placing, painting, label fitting and
 * telling a click from a drag. A left press arms a flag; a move past the threshold clears it and
 * posts the ids of the object and its parent to the main window, while a release that finds it
 * still set is a click. The ids come from a process-wide table that drops a window's entry when
 * the window is destroyed, so an id kept too long finds null instead of a dead pointer.
 */
#include "console/shell/page_object.h"

#include "console/services/console_services.h"
#include "console/shell/size_info.h"
#include "platform/message_target.h"
#include "support/syserrx.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <unordered_map>

namespace {

// A press becomes a drag once the pointer has moved more than this many pixels either way.
constexpr int kDragThreshold = 4;

// The two maps mirror each other, so an entry is added to or erased from both together.
struct WindowIdTable {
    std::unordered_map<std::uint32_t, QWidget*> windows;
    std::unordered_map<const QWidget*, std::uint32_t> ids;
    std::uint32_t last = 0;
};

WindowIdTable& IdTable()
{
    static WindowIdTable table;
    return table;
}

QColor ToColor(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

}  // namespace

std::uint32_t PageWindowIds::IdOf(QWidget* window)
{
    if (!window)
        return 0;
    WindowIdTable& table = IdTable();
    if (const auto known = table.ids.find(window); known != table.ids.end())
        return known->second;
    // After the counter wraps, 0 and ids still in use are passed over: from 4294967295 the next
    // value is 0, which is refused, then 1, or 2 if 1 still has a window.
    do
        ++table.last;
    while (table.last == 0 || table.windows.contains(table.last));
    const std::uint32_t id = table.last;
    table.windows.emplace(id, window);
    table.ids.emplace(window, id);
    // The erased pointer serves only as a map key. If its entry stayed, a new window allocated at
    // the same address would be given the old id.
    QObject::connect(window, &QObject::destroyed, [id]() {
        WindowIdTable& ids = IdTable();
        if (const auto gone = ids.windows.find(id); gone != ids.windows.end()) {
            ids.ids.erase(gone->second);
            ids.windows.erase(gone);
        }
    });
    return id;
}

QWidget* PageWindowIds::Find(std::uint32_t id)
{
    const WindowIdTable& table = IdTable();
    const auto found = table.windows.find(id);
    return found != table.windows.end() ? found->second : nullptr;
}

PageObject::PageObject(SizeInfo* sizeInfo, QWidget* parent)
    : QWidget(parent), m_pSizeInfo(sizeInfo), m_objectId(PageWindowIds::IdOf(this))
{
}

PageObject::~PageObject() = default;

// The cast also answers null when the id belongs to a window that is not a page object, such as a
// page.
PageObject* PageObject::FromId(std::uint32_t id)
{
    return qobject_cast<PageObject*>(PageWindowIds::Find(id));
}

COLORREF PageObject::GetFaceColor() const
{
    const QColor face = QGuiApplication::palette().color(QPalette::Button);
    return RGB(static_cast<std::uint8_t>(face.red()), static_cast<std::uint8_t>(face.green()),
               static_cast<std::uint8_t>(face.blue()));
}

COLORREF PageObject::GetAltFaceColor() const
{
    // The qualified call bypasses overrides, so a subclass that changes only its face colour keeps
    // the base colour here.
    return PageObject::GetFaceColor();
}

void PageObject::SetPosition(QPoint position)
{
    m_position = position;
    QPoint device = position;
    if (syserr_detail::check(m_pSizeInfo != nullptr, __FILE__, __LINE__, "verify(%s) failure", "m_pSizeInfo"))
        m_pSizeInfo->ToDevicePosition(this, device);
    move(device);
    raise();
    show();
}

void PageObject::GetPosition(int& x, int& y) const
{
    x = m_position.x();
    y = m_position.y();
}

bool PageObject::ShrinkFontToFit(const QFont& font, const QString& text, bool byWidth, QSize available,
                                 QSize& out) const
{
    const auto fits = [&](const QFontMetrics& metrics) {
        return byWidth ? metrics.horizontalAdvance(text) <= available.width()
                       : metrics.height() <= available.height();
    };
    if (fits(QFontMetrics(font, this)))
        return true;

    // The font's height as this window draws it, whether it was given in pixels or in points.
    int pixelSize = font.pixelSize();
    // A font given in points reports a pixel size of -1; 9 points at 96 dpi become 12 pixels.
    if (pixelSize <= 0)
        pixelSize = static_cast<int>(std::lround(font.pointSizeF() * logicalDpiY() / 72.0));
    int stretch = font.stretch() > 0 ? font.stretch() : int(QFont::Unstretched);

    QFont trial(font);
    bool fitted = false;
    // Only one of the two values shrinks, and at least one step is taken because the unchanged
    // font has already failed. By height, 12 pixels are followed by 11, then 10, until the text
    // fits.
    do {
        if (byWidth)
            trial.setStretch(std::max(--stretch, 1));
        else
            trial.setPixelSize(std::max(--pixelSize, 1));
        fitted = fits(QFontMetrics(trial, this));
    } while (!fitted && pixelSize > 1 && stretch > 1);

    // When fitting by width, the height given back is still the starting pixel size.
    out = QSize(QFontMetrics(trial, this).averageCharWidth(), pixelSize);
    return false;
}

void PageObject::StartDrag()
{
    platform::MessageTarget* mainWindow = ConsoleServices::Shell().MainWindow();
    if (!mainWindow)
        return;
    auto* record = new (std::nothrow) PageObjectDragRecord;
    if (!SYSERR_ASSERT(record != nullptr))
        return;
    record->objectId = m_objectId;
    record->pageId = PageWindowIds::IdOf(parentWidget());
    // A successful post hands the record to the receiver; after a refused one it still belongs
    // here and must be deleted.
    if (!mainWindow->Post(WM_USER_DRAG_PAGE_OBJECT, 1, reinterpret_cast<platform::LPARAM>(record)))
        delete record;
}

void PageObject::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToColor(GetFaceColor()));
}

void PageObject::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    raise();
}

void PageObject::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragArmed = true;
    m_buttonDown = event->position().toPoint();
    // Accepting the press keeps the pointer with this object until the release, wherever it
    // moves, as a capture would.
    event->accept();
}

void PageObject::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragArmed && event->buttons().testFlag(Qt::LeftButton)) {
        const QPoint moved = event->position().toPoint() - m_buttonDown;
        // Each axis is tested alone and the limit itself is not enough: a move of (4, 4) is still
        // a click, (5, 0) starts a drag.
        if (std::abs(moved.x()) > kDragThreshold || std::abs(moved.y()) > kDragThreshold) {
            // Disarming first keeps further moves from posting a second drag and the release from
            // counting as a click.
            m_dragArmed = false;
            StartDrag();
        }
    }
    event->accept();
}

void PageObject::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (m_dragArmed) {
        m_dragArmed = false;
        OnObjectClicked();
    }
}

bool PageObject::event(QEvent* event)
{
    // The pointer no longer belongs to this object: a pending press is dropped.
    if (event->type() == QEvent::Hide || event->type() == QEvent::WindowDeactivate)
        m_dragArmed = false;
    return QWidget::event(event);
}
